/*
 * Exercises the undo and redo snapshots of the scenario lists by saving, changing the lists,
 * restoring and comparing. A snapshot is taken before a change; the newest is held in memory and
 * goes to the undo file when the next one comes, so file sizes lag one save behind. The scenario,
 * the settings and the snapshot store are globals, which is why the fixture sets them up and
 * resets them around each test. The later tests cover redo, the size cap, the per-process file
 * names and the fast file that takes the lists when no undo file can be made.
 */
#include <sys/stat.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "player/model/layers.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/script_records.h"
#include "player/model/snapshot_files.h"
#include "player/model/string_records.h"
#include "player/toolbox/system_folders.h"
#include "support/player/scenario_fixture.h"

namespace snapshot_files_test {
namespace {

using lv6::TheScenario;

class SnapshotFilesTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        // This comes before CreateUndoFile because the snapshot file paths are built under the
        // preferences folder; set later, the file would be made outside the test's directory.
        tbx::SetPreferencesFolderOverride(dir.path() + "/prefs");
        lv6::ResetSnapshotFiles();
        lv6::PlayerSettings.Set(lv6::settings::UndoOption, std::uint8_t{1});
        lv6::PlayerSettings.Set(lv6::settings::SnapshotSwitch, std::int16_t{1});
        // Room enough that the small snapshots of most tests are not dropped; the test of the cap
        // lowers it to 1.
        lv6::PlayerSettings.Set(lv6::settings::UndoCapMegabytes, std::uint32_t{10});
        lv6::CreateUndoFile();
    }
    void TearDown() override {
        // The files are closed and deleted while the folder override still holds; once it is
        // cleared, the paths no longer lead to the test's directory.
        lv6::DisposeUndoFile();
        lv6::DeleteSnapshotFile();
        lv6::ResetSnapshotFiles();
        tbx::SetPreferencesFolderOverride("");
        ScenarioTest::TearDown();
    }

    // Gives -1 when stat fails, so that the tests can tell a missing file (-1) from one that
    // exists and is empty (0).
    static long FileSize(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
    }

    static lv6::StringRecord& AddString(const std::string& text) {
        lv6::StringRecord* r = lv6::AddStringRecord();
        r->SetText(text);
        return *r;
    }

    static std::string StringText(int index) { return std::string(TheScenario.Strings.At(index).Text()); }

    static void AddPath(std::int16_t lastPoint) {
        lv6::PathRecord* p = lv6::AddPathRecord();
        p->SetLastPoint(lastPoint);
    }
};

TEST_F(SnapshotFilesTest, WithTheOptionOffNothingIsTakenOrWritten) {
    lv6::PlayerSettings.Set(lv6::settings::UndoOption, std::uint8_t{0});
    AddString("kept");
    lv6::SaveUndoSnapshot(0x220, 0);
    // Saved twice on purpose: after a single save the undo file would be empty even with the
    // option on, as the newest snapshot waits in memory.
    lv6::SaveUndoSnapshot(0x220, 0);
    EXPECT_EQ(lv6::UndoSnapshotCount(), 0);
    EXPECT_FALSE(lv6::CanUndo());
    EXPECT_EQ(FileSize(lv6::UndoFilePath()), 0);
    EXPECT_EQ(FileSize(lv6::FastFilePath()), -1);
    // With nothing to undo, a restore leaves the lists as they are.
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(StringText(0), "kept");
}

TEST_F(SnapshotFilesTest, TheNewestSnapshotStaysInMemoryUntilTheNext) {
    // The undo label is read from the message table, so the test loads the entry it expects to get
    // back.
    ASSERT_TRUE(lv6::LoadMessageTableText("@ 998\n1: Undo\n"));
    AddString("first");
    lv6::SaveUndoSnapshot(0x20, 0);
    EXPECT_EQ(FileSize(lv6::UndoFilePath()), 0);
    EXPECT_TRUE(lv6::CanUndo());
    EXPECT_EQ(lv6::GetUndoLabel(), "Undo");
    lv6::SaveUndoSnapshot(0x20, 0);
    // An i16 last index and one string record.
    EXPECT_EQ(FileSize(lv6::UndoFilePath()), 2 + static_cast<long>(lv6::kStringRecordSize));
    // The count covers the snapshot written to the file and the one still in memory.
    EXPECT_EQ(lv6::UndoSnapshotCount(), 2);
}

TEST_F(SnapshotFilesTest, ARunPutsBackThePathsAndStringsItChanged) {
    AddString("before");
    AddPath(3);
    // The mask names the lists to keep: 0x20 is the strings and 0x200 the paths, so 0x220 takes
    // both.
    lv6::SaveUndoSnapshot(0x220, 0);
    TheScenario.Strings.At(0).SetText("changed by a script");
    // A record added after the snapshot has to go again, since a restore puts back the whole list,
    // its length included.
    AddString("made while playing");
    TheScenario.Paths.At(0).SetLastPoint(7);
    lv6::RestoreUndoSnapshot();
    ASSERT_EQ(TheScenario.Strings.Count(), 1);
    EXPECT_EQ(StringText(0), "before");
    ASSERT_EQ(TheScenario.Paths.Count(), 1);
    EXPECT_EQ(TheScenario.Paths.At(0).LastPoint(), 3);
    EXPECT_FALSE(lv6::CanUndo());
    EXPECT_TRUE(seams.CallsStartingWith("UpdateMenus").size() >= 2);
}

TEST_F(SnapshotFilesTest, OlderSnapshotsComeBackFromTheFileNewestFirst) {
    for (const char* text : {"one", "two", "three"}) {
        // Only the first round adds a record. The list stays at one string, so the snapshots all
        // have the same size.
        if (TheScenario.Strings.Empty()) AddString(text);
        TheScenario.Strings.At(0).SetText(text);
        // After the loop "one" and "two" are in the file and "three" is still in memory.
        lv6::SaveUndoSnapshot(0x20, 0);
    }
    TheScenario.Strings.At(0).SetText("four");
    // The first restore takes "three" from memory; the other two read the file from its end
    // backwards.
    for (const char* expected : {"three", "two", "one"}) {
        lv6::RestoreUndoSnapshot();
        EXPECT_EQ(StringText(0), expected);
    }
    EXPECT_EQ(lv6::UndoSnapshotCount(), 0);
    // A snapshot taken after the restores is written where they were.
    lv6::SaveUndoSnapshot(0x20, 0);
    // The second save pushes the first into the file. Had the restores left the write position
    // behind "one" and "two", the file would now be three snapshots long instead of one.
    lv6::SaveUndoSnapshot(0x20, 0);
    EXPECT_EQ(FileSize(lv6::UndoFilePath()), 2 + static_cast<long>(lv6::kStringRecordSize));
}

TEST_F(SnapshotFilesTest, ADeletedObjectComesBackWithItsChildrenScriptsAndStrings) {
    // The two masks differ by 0x200 alone, the bit of the paths, so the same steps show the paths
    // coming back in one round and staying changed in the other.
    for (const std::uint32_t mask : {0x425u, 0x625u}) {
        SCOPED_TRACE(mask);
        lv6::NewScenario(false);
        lv6::ObjectRecord* parent = lv6::AddObjectRecord(0, tbx::Rect{10, 20, 30, 40}, false, false);
        ASSERT_NE(parent, nullptr);
        // The id is copied out now because the record goes with DeleteObjectRecord; after the
        // restore the object is looked up again by this id, not through the old pointer.
        const std::uint16_t parentId = parent->Id();
        lv6::AppendIdListEntry(parent->children, 42, 4);
        lv6::AppendIdListEntry(parent->children, 43, 4);
        lv6::ScriptRecord* script = lv6::AddScriptRecord();
        const std::uint16_t scriptId = script->Id();
        ASSERT_TRUE(lv6::SetScriptText(scriptId, "If a[1]>2 Then\rShow \"x\"\r"));
        AddString("label");
        AddPath(2);

        lv6::SaveUndoSnapshot(mask, static_cast<std::int16_t>(parentId));
        lv6::DeleteObjectRecord(parentId, false);
        ASSERT_LT(lv6::ObjectIndexFromId(parentId), 0);
        ASSERT_TRUE(lv6::SetScriptText(scriptId, "changed"));
        TheScenario.Strings.At(0).SetText("changed");
        TheScenario.Paths.At(0).SetLastPoint(9);

        lv6::RestoreUndoSnapshot();
        const std::int16_t index = lv6::ObjectIndexFromId(parentId);
        ASSERT_GE(index, 0);
        const lv6::ObjectRecord& back = TheScenario.Objects.At(index);
        EXPECT_EQ(back.Bounds(), (tbx::Rect{10, 20, 30, 40}));
        ASSERT_EQ(back.children.count, 2);
        EXPECT_EQ(back.children.ids[0], 42);
        EXPECT_EQ(back.children.ids[1], 43);
        // The text has to come back byte for byte, quotes and carriage returns included. A script
        // that cannot be found reads as empty and fails here too.
        EXPECT_EQ(lv6::GetScriptText(scriptId).value_or(""), "If a[1]>2 Then\rShow \"x\"\r");
        EXPECT_EQ(StringText(0), "label");
        // The paths are in the snapshot only when the mask names them.
        EXPECT_EQ(TheScenario.Paths.At(0).LastPoint(), mask == 0x625u ? 2 : 9);
    }
}

TEST_F(SnapshotFilesTest, ASingleObjectBlockPutsTheRecordBackAtItsIndexAndAnUnknownIdHoldsNothing) {
    lv6::ObjectRecord* object = lv6::AddObjectRecord(0, tbx::Rect{1, 2, 3, 4}, false, false);
    const std::uint16_t id = object->Id();
    // With this mask the second argument is the id of the one object whose record is kept, not the
    // whole list.
    lv6::SaveUndoSnapshot(lv6::kSnapshotObject, static_cast<std::int16_t>(id));
    TheScenario.Objects.At(0).SetBounds(tbx::Rect{50, 60, 70, 80});
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(TheScenario.Objects.At(0).Bounds(), (tbx::Rect{1, 2, 3, 4}));

    // Index -1 alone: four bytes in the file once the next snapshot comes.
    lv6::SaveUndoSnapshot(lv6::kSnapshotObject, 999);
    // No object has the id 999, so there is no record to store after the index. The second save is
    // there to push the first into the file.
    lv6::SaveUndoSnapshot(lv6::kSnapshotObject, 999);
    EXPECT_EQ(FileSize(lv6::UndoFilePath()), 4);
    TheScenario.Objects.At(0).SetBounds(tbx::Rect{50, 60, 70, 80});
    lv6::RestoreUndoSnapshot();
    // One restore for the snapshot in memory and one for that in the file. An index of -1 puts
    // nothing back: the bounds stay as set and no record is added.
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(TheScenario.Objects.At(0).Bounds(), (tbx::Rect{50, 60, 70, 80}));
    EXPECT_EQ(TheScenario.Objects.Count(), 1);
}

TEST_F(SnapshotFilesTest, LayersAreStoredAsACount) {
    lv6::DisposeLayerList();
    lv6::SaveUndoSnapshot(lv6::kSnapshotLayers, 0);
    lv6::SaveUndoSnapshot(lv6::kSnapshotLayers, 0);
    std::ifstream file(lv6::UndoFilePath(), std::ios::binary);
    // Starts as ones, so that the zeros checked below must have come from the file.
    char bytes[2] = {1, 1};
    file.read(bytes, 2);
    ASSERT_EQ(file.gcount(), 2);
    // An empty list stored as an i16 last index would be -1, two 0xFF bytes; two zeros show that a
    // count is written.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    // Added after the snapshot of the empty list, so the restore has to remove it.
    lv6::AddLayer();
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(TheScenario.Layers.Count(), 0);
}

TEST_F(SnapshotFilesTest, AShortSnapshotIsDroppedAndTheListsStay) {
    AddString("old");
    lv6::SaveUndoSnapshot(0x20, 0);
    TheScenario.Strings.At(0).SetText("newer");
    lv6::SaveUndoSnapshot(0x20, 0);
    lv6::RestoreUndoSnapshot();  // the pending one: "newer"
    ASSERT_EQ(StringText(0), "newer");
    // The older one in the file loses its tail.
    ASSERT_EQ(truncate(lv6::UndoFilePath().c_str(), 100), 0);
    TheScenario.Strings.At(0).SetText("current");
    lv6::RestoreUndoSnapshot();
    ASSERT_EQ(TheScenario.Strings.Count(), 1);
    // The failed restore must neither empty the list nor leave it half filled.
    EXPECT_EQ(StringText(0), "current");
    // The short snapshot is used up although nothing came back, so the next undo does not meet it
    // again.
    EXPECT_EQ(lv6::UndoSnapshotCount(), 0);
    // Only the undo that came back can be redone.
    EXPECT_EQ(lv6::RedoSnapshotCount(), 1);
}

// Each undo keeps what it replaced, single-record blocks by their record:
// redo puts the steps back newest undo first, and each redo is an undo
// step again; a new snapshot forgets what was left to redo.
TEST_F(SnapshotFilesTest, RedoPutsBackWhatEachUndoReplacedUntilANewChange) {
    lv6::AddObjectRecord(0, tbx::Rect{1, 2, 3, 4}, false, false);
    lv6::ObjectRecord* second = lv6::AddObjectRecord(0, tbx::Rect{5, 6, 7, 8}, false, false);
    const auto id = static_cast<std::int16_t>(second->Id());
    const auto bounds = [] {
        return std::vector<tbx::Rect>{TheScenario.Objects.At(0).Bounds(), TheScenario.Objects.At(1).Bounds()};
    };
    const std::vector<tbx::Rect> start = bounds();
    lv6::SaveUndoSnapshot(lv6::kSnapshotObject, id);
    TheScenario.Objects.At(1).SetBounds(tbx::Rect{10, 10, 20, 20});
    const std::vector<tbx::Rect> moved = bounds();
    // The first step kept one record and this one keeps the whole list, so both kinds of block go
    // through undo and redo in one run.
    lv6::SaveUndoSnapshot(lv6::kSnapshotObjects, 0);
    TheScenario.Objects.At(0).SetBounds(tbx::Rect{30, 30, 40, 40});
    TheScenario.Objects.At(1).SetBounds(tbx::Rect{50, 50, 60, 60});
    const std::vector<tbx::Rect> both = bounds();
    EXPECT_FALSE(lv6::CanRedo());

    // The first undo goes from both to moved and keeps both for redo; the second goes from moved
    // to start and keeps moved. Redo then takes them in reverse, moved first.
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(bounds(), moved);
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(bounds(), start);
    EXPECT_FALSE(lv6::CanUndo());
    EXPECT_TRUE(lv6::CanRedo());
    lv6::RestoreRedoSnapshot();
    EXPECT_EQ(bounds(), moved);
    lv6::RestoreRedoSnapshot();
    EXPECT_EQ(bounds(), both);
    EXPECT_FALSE(lv6::CanRedo());
    // One redo too many changes nothing.
    lv6::RestoreRedoSnapshot();
    EXPECT_EQ(bounds(), both);
    // The redone steps are undone again, in order.
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(bounds(), moved);
    EXPECT_EQ(lv6::RedoSnapshotCount(), 1);

    // The undo above left one step to redo, the way to both. Saving a new snapshot drops it, so
    // the redo below has no effect.
    lv6::SaveUndoSnapshot(lv6::kSnapshotObject, id);
    TheScenario.Objects.At(1).SetBounds(tbx::Rect{70, 70, 80, 80});
    EXPECT_FALSE(lv6::CanRedo());
    lv6::RestoreRedoSnapshot();
    EXPECT_EQ(TheScenario.Objects.At(1).Bounds(), (tbx::Rect{70, 70, 80, 80}));
    lv6::RestoreUndoSnapshot();
    // The undo returns to the state at the last save, which was moved.
    EXPECT_EQ(bounds(), moved);
    // The option off: nothing to redo, as nothing to undo.
    lv6::PlayerSettings.Set(lv6::settings::UndoOption, std::uint8_t{0});
    EXPECT_FALSE(lv6::CanRedo());
}

TEST_F(SnapshotFilesTest, PastTheCapTheOldestGoAndTheNewestStillComeBackInOrder) {
    lv6::PlayerSettings.Set(lv6::settings::UndoCapMegabytes, std::uint32_t{1});
    // About 300 KB a snapshot.
    for (int i = 0; i < 300; ++i) AddString("filler");
    // An i16 last index, then 300 records. Three such snapshots fit under the cap of 1048576 bytes
    // and a fourth passes it.
    const long snapshotSize = 2 + 300 * static_cast<long>(lv6::kStringRecordSize);
    for (int n = 0; n < 8; ++n) {
        TheScenario.Strings.At(0).SetText("state " + std::to_string(n));
        lv6::SaveUndoSnapshot(0x20, 0);
        // The file may pass the cap, but by no more than one snapshot.
        EXPECT_LE(FileSize(lv6::UndoFilePath()), 1048576 + snapshotSize);
    }
    EXPECT_LT(lv6::UndoSnapshotCount(), 8);
    EXPECT_GE(lv6::UndoSnapshotCount(), 3);
    TheScenario.Strings.At(0).SetText("current");
    // The last state saved was "state 7", so the restores must count down from there without a
    // gap, whatever was dropped at the old end.
    int expected = 7;
    while (lv6::CanUndo()) {
        lv6::RestoreUndoSnapshot();
        ASSERT_EQ(TheScenario.Strings.Count(), 300);
        EXPECT_EQ(StringText(0), "state " + std::to_string(expected));
        --expected;
    }
    EXPECT_GE(expected, 0);  // some were dropped
    // The counter ends one below the last state restored. At most 4 means that states 7, 6 and 5
    // came back; at least 0 means that "state 0" did not.
    EXPECT_LE(expected, 4);
}

TEST_F(SnapshotFilesTest, EachProcessKeepsItsOwnFilesAndThoseOfEndedProcessesGo) {
    const std::string prefs = dir.path() + "/prefs";
    // pid 1 always runs; no process has an id above the kernel's limit.
    const std::string running = prefs + "/LV6_UndoFile.1";
    const std::string ended = prefs + "/LV6_FastFile.99999999";
    const std::string other = prefs + "/LV6_FastFile.notes";
    // One byte in each, so that a size of 1 later shows a file left alone.
    for (const std::string& path : {running, ended, other}) std::ofstream(path) << "x";
    // Creating the file also clears out old ones by the process id at the end of their names:
    // 99999999 has ended and goes, 1 is running and stays, and "notes" is no id and stays.
    lv6::CreateSnapshotFile();
    EXPECT_EQ(FileSize(running), 1);
    EXPECT_EQ(FileSize(ended), -1);
    EXPECT_EQ(FileSize(other), 1);
    EXPECT_EQ(lv6::FastFilePath(), prefs + "/LV6_FastFile." + std::to_string(tbx::CurrentProcessId()));
    EXPECT_EQ(FileSize(lv6::FastFilePath()), 0);
    lv6::DeleteSnapshotFile();
    EXPECT_EQ(FileSize(lv6::FastFilePath()), -1);
}

TEST_F(SnapshotFilesTest, WithoutAnUndoFileTheListsGoToTheFastFile) {
    lv6::DisposeUndoFile();
    // A folder in the undo file's place: the file cannot be made.
    ASSERT_EQ(mkdir(lv6::UndoFilePath().c_str(), 0755), 0);
    // A folder with something in it cannot be removed by a plain delete, so it keeps blocking the
    // path.
    std::ofstream(lv6::UndoFilePath() + "/inside") << "x";
    lv6::CreateUndoFile();
    lv6::CreateSnapshotFile();
    AddString("dumped");
    // Without an undo file the lists are written at once and nothing is kept for undo, hence the
    // count of 0 below.
    lv6::SaveUndoSnapshot(0x220, 0);
    EXPECT_EQ(lv6::UndoSnapshotCount(), 0);
    EXPECT_FALSE(lv6::CanUndo());
    // Eight lists: the media and the others' i16 last indexes, one string.
    const long size = FileSize(lv6::FastFilePath());
    EXPECT_GT(size, static_cast<long>(lv6::kStringRecordSize));
    std::ifstream file(lv6::FastFilePath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("dumped"), std::string::npos);
    // Nothing is dumped while the message loop runs.
    lv6::PlayerRunning = 1;
    // Deleted and made again to start from an empty file; a size of 0 after the save then proves
    // that nothing was written.
    lv6::DeleteSnapshotFile();
    lv6::CreateSnapshotFile();
    lv6::SaveUndoSnapshot(0x220, 0);
    // The flag is a global, so it is put back for the tests that follow.
    lv6::PlayerRunning = 0;
    EXPECT_EQ(FileSize(lv6::FastFilePath()), 0);
    // rmdir takes only an empty folder, so the file inside goes first.
    std::remove((lv6::UndoFilePath() + "/inside").c_str());
    rmdir(lv6::UndoFilePath().c_str());
}

}  // namespace
}  // namespace snapshot_files_test
