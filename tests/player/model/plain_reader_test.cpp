/*
 * Writes plain scenario files of chosen versions and byte orders, reads them through
 * ReadPlainScenario, and checks what lands in the global scenario, the settings, the message boxes
 * and the recorded seam calls. A test takes a TestScenario, turns it into bytes, often cuts or
 * spoils them, and passes them to Read, which stores them as a new numbered file. The reader works
 * on globals such as TheScenario, PlayerSettings, PlayerMode and EditZoom, so a second reading in
 * the same test usually follows NewScenario(false) and a reset of the settings it checks.
 * PlayerMode has to suit the player document flag in the file before the reading starts, or the
 * file is refused. The base fixture covers scenario content and failures; a derived one switches
 * to the editing modes for the window, scroll and zoom data at the end of the file.
 */
#include "player/model/plain_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "player/model/command_records.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/packed_reader.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/model/window_skin_settings.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/scripted_user.h"
#include "support/player/damaged_files.h"
#include "support/player/scenario_digest.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

namespace plain_reader_test {
namespace {

using namespace lv6;
using lv6test::TestEditingState;
using lv6test::TestRect;
using lv6test::TestScenario;

// A line "@ n" opens group n, and the "id: text" lines below it belong to that group. Tests
// compare these texts word for word: entry 4 of group 23 names the media folder of files before
// 4003, and entry 20 of group 7003 is the frame in which ^0 becomes the file name, with the reason
// on the next line.
constexpr const char* kMessages =
    "@ 23\n"
    "1: Folder\n"
    "4: Media\n"
    "@ 999\n"
    "5: Normal\n"
    "@ 7000\n"
    "17: Needs a newer version\n"
    "@ 7003\n"
    "1: File error #\n"
    "6: End of file\n"
    "8: File not found\n"
    "12: Damaged\n"
    "14: A folder\n"
    "20: \"^0\" cannot be opened.\n";

// A command of a type whose old parameters above 9999 named variables.
lv6test::TestCommand VolumeCommand() {
    lv6test::TestCommand volume;
    volume.name = "Louder";
    volume.type = 11;
    volume.id = 20;
    volume.ownerId = 1;
    // The third value is the one that changes: 10005 is expected back as 0x40000006 before version
    // 6000 and as 10005 from then on. The fourth, 20, lies below the threshold and must stay 20 in
    // every version.
    volume.params = {4, 0, 10005, 20, 1, 1, 1, 0, 0};
    return volume;
}

// The small scenario with what the older forms change on reading: a
// global object, objects on layers 3 and 0, a command with a variable
// parameter, points off the integer grid.
TestScenario PlainScenario(bool bigEndian, std::int16_t version, std::uint8_t playerDocument = 1) {
    // The tests rely on these additions by position. The volume command lands at index 3, and the
    // object moved to layer 3 decides how many layers the older versions end up with. The default
    // flag of 1 goes with the PlayerMode of 1 that the base fixture sets.
    TestScenario s = lv6test::SmallScenario(bigEndian, version);
    s.header.playerDocument = playerDocument;
    s.objects[0].global = 1;
    s.objects[1].layer = 3;
    s.commands.push_back(VolumeCommand());
    return s;
}

// Base fixture: puts the globals into a known state, writes numbered files and reads them with
// checks that hold for success and failure alike. Tests look at the recorder and the boxes after
// ReadSpec returns, and these then hold the last reading alone.
class PlainReaderTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        ASSERT_TRUE(LoadMessageTableText(kMessages));
        StartScreenOverride = -1;
        // Mode 1 accepts only files whose player document flag is 1, which is what PlainScenario
        // writes by default. Tests in modes 0 and 2 must pass a flag of 0.
        PlayerMode = 1;
        NewScenario(false);
    }
    // These globals outlive the fixture, so a mode, zoom or start screen left by one test would
    // change how the next one reads.
    void TearDown() override {
        StartScreenOverride = -1;
        PlayerMode = 0;
        EditZoom = 1.0f;
        lv6test::ScenarioTest::TearDown();
    }

    // The counter goes up before the name is built, so the first file is scenario1.lv6 and files_
    // stays the number of the last one written. Named depends on that.
    std::string Write(const std::string& bytes) {
        return dir.Write("scenario" + std::to_string(++files_) + ".lv6", bytes);
    }
    static tbx::FSSpec SpecAt(const std::string& path) {
        tbx::FSSpec spec;
        // A non-fatal check, since fatal ones need a function returning void. On failure the test
        // is marked failed and the spec is still returned.
        EXPECT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
        return spec;
    }
    // Every reading ends with the dialog closed and the file too.
    bool ReadSpec(const tbx::FSSpec& spec) {
        // Cleared here so that the counts below, and those the test makes afterwards, belong to
        // this reading only. A test that needs boxes from an earlier reading must copy them first.
        seams.Clear();
        user.boxes.clear();
        const bool ok = ReadPlainScenario(spec);
        // None of these checks depends on ok: a refused or cut file must also leave no file open
        // and the progress window closed.
        EXPECT_EQ(tbx::OpenFileCount(), 0);
        EXPECT_FALSE(seams.calls.empty());
        // front and back are undefined on an empty vector, and the check above does not stop the
        // function.
        if (!seams.calls.empty()) {
            EXPECT_EQ(seams.calls.front(), "OpenLoadProgress 17");
            EXPECT_EQ(seams.calls.back(), "CloseLoadProgress");
        }
        // Together with the last call being the close, a count of one rules out an early close
        // followed by a second one.
        EXPECT_EQ(seams.CountOf("CloseLoadProgress"), 1u);
        EXPECT_EQ(watcher.boxesUnderProgress, 0);
        return ok;
    }
    bool Read(const std::string& bytes) { return ReadSpec(SpecAt(Write(bytes))); }
    int files() const { return files_; }
    // The message of the last file written.
    std::string Named(const std::string& reason) const {
        // Right only until the next Write: after the second file, Named("Damaged") gives
        // "scenario2.lv6" in quotes, then the fixed words, a line break and Damaged.
        return "\"scenario" + std::to_string(files_) + ".lv6\" cannot be opened.\n" + reason;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : user.boxes) texts.push_back(b.text);
        return texts;
    }

    // Notes, for each box, whether the progress window was closed by then:
    // a box under it is one the person cannot read.
    struct ProgressWatchingUser final : tbx::UserBackend {
        ProgressWatchingUser(tbx::ScriptedUser& user, lv6test::SeamRecorder& seams) : user(user), seams(seams) {}
        int ShowMessageBox(const tbx::MessageBoxRequest& request) override {
            // The window counts as open while there are more opens than closes. One open and no
            // close at the time of a box adds to boxesUnderProgress; one of each does not.
            // ReadSpec expects the total to stay 0.
            const auto opened = seams.CountOf("OpenLoadProgress 17");
            if (opened > 0 && seams.CountOf("CloseLoadProgress") < opened) ++boxesUnderProgress;
            // Passed on so that the box is still recorded in user.boxes and gets its scripted
            // answer.
            return user.ShowMessageBox(request);
        }
        void SetCursorShape(tbx::CursorShape shape) override { user.SetCursorShape(shape); }
        void SetCursorVisible(bool visible) override { user.SetCursorVisible(visible); }
        void Beep() override { user.Beep(); }
        bool IsKeyDown(tbx::Key key) override { return user.IsKeyDown(key); }
        tbx::Point PointerPosition() override { return user.PointerPosition(); }
        tbx::ScreenMetrics Screen() override { return user.Screen(); }
        tbx::ScriptedUser& user;
        lv6test::SeamRecorder& seams;
        int boxesUnderProgress = 0;
    };

    // The order of these three matters: watcher keeps references to user and to the recorder of
    // the base class, and userScope takes watcher. Members are destroyed in reverse, so the scope
    // ends while the backend it was given still exists.
    tbx::ScriptedUser user;
    ProgressWatchingUser watcher{user, seams};
    tbx::ScopedUserBackend userScope{watcher};

private:
    int files_ = 0;
};

// --- Every version and byte order ---------------------------------------------------

class PlainReaderFormsTest : public PlainReaderTest,
                             public ::testing::WithParamInterface<std::tuple<bool, std::int16_t>> {};

// One scenario is written in the form of the given version, and the expectations branch where that
// form lacks a field or stores it differently. The values that do not branch must survive every
// version and both byte orders.
TEST_P(PlainReaderFormsTest, ScenarioReadsBackWithTheConversionsOfItsVersion) {
    const auto [bigEndian, v] = GetParam();
    TestEditingState editing;
    // Read as a path count, it would ask for far more paths than follow.
    editing.unusedWord = 0x0123;
    ASSERT_TRUE(Read(lv6test::PlainScenarioBytes(PlainScenario(bigEndian, v), editing)));
    EXPECT_TRUE(user.boxes.empty());
    const Scenario& s = TheScenario;
    EXPECT_EQ(s.ByteOrderFlag, bigEndian ? 1 : 0);
    EXPECT_EQ(ScenarioFormatVersion(), v);
    EXPECT_EQ(s.DocumentWidth, 800);
    EXPECT_EQ(s.DocumentHeight, 600);
    EXPECT_EQ(s.DocumentDepth, 16);
    // The document size is kept twice, in the scenario and in the settings, and both copies have
    // to follow the file.
    EXPECT_EQ(PlayerSettings.Get(settings::DocumentWidth), 800);
    EXPECT_EQ(PlayerSettings.Get(settings::DocumentHeight), 600);
    EXPECT_EQ(PlayerSettings.Get(settings::DocumentDepth), 16);
    // The file's own start screen, since SetUp left the override at -1.
    EXPECT_EQ(s.StartScreenId, 11);

    // The lists store the index of their last entry, so 1 means two records and -1 an empty list.
    // The count checks before indexed access are fatal, which keeps a short list from being read
    // past its end.
    ASSERT_EQ(s.LastMediaIndex, 1);
    EXPECT_EQ(MediaListAt(0).Name(), "Backdrop");
    EXPECT_EQ(MediaListAt(0).Location(), "file:///C:/Lumivo/Data/backdrop.png###");
    EXPECT_EQ(MediaListAt(0).Id(), 4);
    EXPECT_EQ(MediaListAt(0).NaturalBounds(), (Rect{0, 0, 480, 640}));
    EXPECT_EQ(MediaListAt(0).KeepExternal(), v >= 6000 ? 1 : 0);
    EXPECT_EQ(MediaListAt(1).Value(), 50);
    EXPECT_EQ(MediaListAt(1).MaxValue(), 100);
    // The frame grid came with version 4005.
    EXPECT_EQ(MediaListAt(1).FrameGrid(6), v >= 4005 ? -7 : 0);

    ASSERT_EQ(s.LastVariableIndex, 7);
    EXPECT_EQ(VariableListAt(7).Name(), "Score");
    EXPECT_EQ(VariableListAt(7).Id(), 7);
    // 12.5 and -3.25 are exact in binary, so plain equality is enough for them.
    EXPECT_EQ(VariableListAt(7).InitialValue(), 12.5);
    EXPECT_EQ(VariableListAt(7).CurrentValue(), -3.25);
    EXPECT_EQ(VariableListAt(7).TextValue(), "twelve");

    ASSERT_EQ(s.StyleListLastIndex, 0);
    EXPECT_EQ(StyleListAt(0).Name(), "Title");
    EXPECT_EQ(StyleListAt(0).Alignment(), -1);

    ASSERT_EQ(s.LastCommandIndex, 3);
    EXPECT_EQ(CommandListAt(0).Name(), "Next screen");
    EXPECT_EQ(CommandListAt(0).Param2(), 12);
    EXPECT_EQ(CommandListAt(0).Param4(), -1);
    const CommandRecord& run = CommandListAt(1);
    EXPECT_EQ(run.Type(), 16);
    EXPECT_EQ(run.Scope(), kScopeScreen);
    EXPECT_EQ(run.OwnerId(), 11);
    EXPECT_EQ(run.EventName(), "Go");
    EXPECT_EQ(run.TextParam(), "unused text");
    EXPECT_EQ(run.ConditionValue(), 2.5);
    // This is 2 to the power 30, plus 1. A float has 24 significant bits and would round it to
    // 1073741824, so the check also shows that the value passes through at double precision.
    EXPECT_EQ(run.RealParam(), 1073741825.0);
    // Older commands keep 16-bit parameters, and knew no operator before 5000.
    EXPECT_EQ(run.Param8(), v >= 6000 ? 0x40000008 : 8);
    // -2 fits in a signed 16-bit word and comes back whole in every version, while 0x40000008
    // above keeps only its low half, 0x0008, in the older ones.
    EXPECT_EQ(run.Param9(), -2);
    EXPECT_EQ(run.ConditionOperator(), v >= 5000 ? 4 : 1);
    // 10000 + id named a variable before 6000.
    EXPECT_EQ(CommandListAt(3).Param3(), v >= 6000 ? 10005 : 0x40000006);
    EXPECT_EQ(CommandListAt(3).Param4(), 20);

    ASSERT_EQ(s.LastObjectIndex, 1);
    const ObjectRecord& button = ObjectListAt(0);
    EXPECT_EQ(button.Name(), "Button");
    EXPECT_EQ(button.Bounds(), (Rect{10, 20, 110, 220}));
    EXPECT_EQ(button.BackColor(), (RGBColor{0xFFFF, 0xEEEE, 0xDDDD}));
    EXPECT_EQ(button.Global(), v >= 4002 ? 1 : 0);
    EXPECT_EQ(IdListCount(button.children), v >= 5000 ? 1 : 0);
    // The count check above does not stop the test, so the count is asked for again before the
    // first child is read.
    if (v >= 5000 && IdListCount(button.children) == 1) {
        EXPECT_EQ(IdListAt(button.children, 0), 2);
    }
    EXPECT_EQ(ObjectListAt(1).TextId(), 20);
    EXPECT_EQ(ObjectListAt(1).Layer(), 3);

    ASSERT_EQ(s.LastScreenIndex, 0);
    EXPECT_EQ(ScreenListAt(0).Name(), "Welcome");
    EXPECT_EQ(ScreenListAt(0).Background(), (RGBColor{0x1111, 0x2222, 0x3333}));
    ASSERT_EQ(s.LastSequenceIndex, 0);
    EXPECT_EQ(SequenceListAt(0).Name(), "Main");

    ASSERT_EQ(s.LastPathIndex, 0);
    const PathRecord& path = PathListAt(0);
    EXPECT_EQ(path.Id(), 5);
    EXPECT_EQ(path.LastPoint(), 2);
    // Integer points before 6000.
    EXPECT_EQ(path.PointX(0), v >= 6000 ? 1.5f : 1.0f);
    EXPECT_EQ(path.PointY(1), v >= 6000 ? -50.25f : -50.0f);
    // The older forms are expected to drop the fraction toward zero: 1.5 becomes 1, and -50.25
    // becomes -50, where rounding down would give -51. 100 has no fraction and is the same in
    // both.
    EXPECT_EQ(path.PointX(1), 100.0f);
    EXPECT_EQ(path.SegmentSteps(), 30);

    ASSERT_EQ(s.LastStringIndex, 1);
    EXPECT_EQ(StringListAt(0).Text(), "Hello");
    EXPECT_EQ(StringListAt(0).StyleId(), 2);
    EXPECT_EQ(StringListAt(1).Text(), "http://example.org/");

    ASSERT_EQ(ScriptListCount(), 1);
    // Compared as an optional, so a script that is missing fails the check instead of being
    // dereferenced. Script lines are separated by a carriage return.
    EXPECT_EQ(GetScriptText(5), std::optional<std::string>("Set Score = 1\rGotoScreen Next"));

    // Folders are stored from version 4003. Before that the reader has to supply one itself, and
    // its name must be entry 4 of group 23 in kMessages.
    if (v >= 4003) {
        ASSERT_EQ(MediaFolderListCount(), 2);
        EXPECT_EQ(MediaFolderListAt(0).Name(), "Pictures");
        EXPECT_EQ(MediaFolderListAt(1).Name(), "Sounds");
    } else {
        // One folder named by the message table.
        ASSERT_EQ(MediaFolderListCount(), 1);
        EXPECT_EQ(MediaFolderListAt(0).Name(), "Media");
    }

    // Layers are stored from version 6000. Before that their number follows from the objects: the
    // highest layer in use is 3, set by PlainScenario, so the base layer and three more make 4.
    if (v >= 6000) {
        // The base layer, then the two stored.
        ASSERT_EQ(s.Layers.Count(), 3);
        EXPECT_EQ(LayerListAt(1).Name(), "Base");
        EXPECT_EQ(LayerListAt(2).Name(), "Top");
    } else {
        // As many after the base layer as the highest object layer.
        EXPECT_EQ(s.Layers.Count(), 4);
    }

    // The skin block came with version 4005. The number in the recorded call is the byte order, 1
    // for big-endian, so the older versions have to be checked for both spellings.
    if (v >= 4005) {
        EXPECT_TRUE(seams.Called(std::string("ReadWindowSkinSettings ") + (bigEndian ? "1" : "0")));
        EXPECT_EQ(WindowSkin.titleBar, 1);
        EXPECT_EQ(WindowSkin.enabled, 1);
        EXPECT_EQ(WindowSkin.keyColor, (RGBColor{0xFFFF, 0, 0xFFFF}));
        EXPECT_EQ(WindowSkin.mediaId, 4);
    } else {
        EXPECT_FALSE(seams.Called("ReadWindowSkinSettings 0"));
        EXPECT_FALSE(seams.Called("ReadWindowSkinSettings 1"));
        EXPECT_EQ(WindowSkin.enabled, 0);
    }
    // The player reads no editing state.
    EXPECT_FALSE(seams.Called("ReadGuides 0"));
    // PlayerMode is 1 here, so the editing state that was written after the lists has to be left
    // alone, even for versions that carry it.
    EXPECT_FALSE(seams.Called("ReadGuides 1"));
    EXPECT_TRUE(seams.Called("ApplySceneDepth 0"));
}

// The versions sit around the points where the form changes: 4002 brings the global flag, 4004 and
// 4500 lie on either side of 4005, 5000 brings children and the condition operator, 5999 and 6000
// are neighbours across the largest change, and 6005 is the last version accepted. With both byte
// orders that makes 18 runs.
INSTANTIATE_TEST_SUITE_P(EveryOrderAndVersion, PlainReaderFormsTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values<std::int16_t>(3000, 4002, 4004, 4500, 5000, 5001, 5999,
                                                                            6000, 6005)));

// The lines of the digest that describe the lists and the skin, record by
// record, without the capacities that the two readers grow differently.
// Two things differ by design and are left out: the base layer's name,
// which takes the layer counter of the moment it is made, and the word
// at 8 of a script record, the text length of the plain forms before 6005.
std::string ListDigest() {
    static const std::regex capacity(" capacity [0-9]+");
    // regex_match has to cover the whole line, hence the trailing wildcard. The space or bracket
    // after the name keeps a longer word that merely starts like a list name from matching.
    static const std::regex kept(
        "^(media|media folders|variables|styles|commands|objects|screens|sequences|paths|strings|scripts|layers|skin)"
        "[ \\[].*");
    // This and the next line change the loaded scenario itself, so the digest should be the last
    // thing taken from a reading.
    LayerListAt(0).SetName("");
    for (std::int16_t i = 0; i < ScriptListCount(); ++i) ScriptListAt(i).Set<std::uint16_t>(8, 0);
    std::istringstream in(lv6test::ScenarioDigest(true));
    std::string out, line;
    while (std::getline(in, line))
        if (std::regex_match(line, kept)) out += std::regex_replace(line, capacity, "") + "\n";
    return out;
}

// The same TestScenario is written in both forms, each is read into a new scenario, and the two
// digests must be equal. Versions below 6000 stay out because their plain forms convert or lose
// values, such as the fractions of path points.
TEST_F(PlainReaderTest, FromVersion6000TheListsAreThoseOfThePackedTwin) {
    for (const bool big : {false, true}) {
        for (const std::int16_t v : {std::int16_t{6000}, std::int16_t{6003}, std::int16_t{6005}}) {
            const TestScenario s = PlainScenario(big, v);
            NewScenario(false);
            ASSERT_TRUE(Read(lv6test::PlainScenarioBytes(s))) << v;
            // Kept as text now, because the packed reading that follows replaces the global
            // scenario.
            const std::string plain = ListDigest();
            NewScenario(false);
            // Calls the packed reader directly: the dialog and open file checks of ReadSpec are
            // meant for the plain reader.
            ASSERT_TRUE(ReadPackedScenario(SpecAt(Write(lv6test::PackedScenarioBytes(s))))) << v;
            EXPECT_EQ(plain, ListDigest()) << big << " " << v;
        }
    }
}

// --- Header ----------------------------------------------------------------------

TEST_F(PlainReaderTest, HeaderOptionsGoToTheSettingsAndTheStartScreenYieldsToTheCommandLine) {
    TestScenario s = PlainScenario(false, 5001);
    s.header.framedWindow = 1;
    s.header.escapeQuits = 0;
    // Set opposite to the 0 in the header, so that a reader taking the header's value would show
    // up below.
    PlayerSettings.Set(settings::EscapeQuits, std::uint8_t{1});
    const std::string file = lv6test::PlainScenarioBytes(s);
    // Wider than 16 bits on purpose: only the low half, 3, is expected as the start screen.
    StartScreenOverride = 0x10003;
    ASSERT_TRUE(Read(file));
    EXPECT_EQ(TheScenario.StartScreenId, 3);
    EXPECT_EQ(PlayerSettings.Get(settings::FramedWindow), 1);
    EXPECT_EQ(PlayerSettings.Get(settings::WindowColor), (RGBColor{0x1200, 0x3400, 0x5600}));
    // Unlike the packed file, the plain one leaves Escape to the settings.
    EXPECT_EQ(PlayerSettings.Get(settings::EscapeQuits), 1);
    EXPECT_NE(TheScenario.FilePath.find("scenario"), std::string::npos);
    // The same bytes read again without the override give 11, which shows that the 3 came from the
    // override and not from the file.
    NewScenario(false);
    StartScreenOverride = -1;
    ASSERT_TRUE(Read(file));
    EXPECT_EQ(TheScenario.StartScreenId, 11);
}

// 6006 is one past the last accepted version. At the other end even 100 has to read, with the
// conversions of the oldest forms.
TEST_F(PlainReaderTest, VersionsAboveTheLastAreRefusedAndThereIsNoLowerBound) {
    ASSERT_FALSE(Read(lv6test::PlainScenarioBytes(PlainScenario(false, 6006))));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Named("Needs a newer version")});
    // In the box of every other file that cannot be opened.
    EXPECT_EQ(user.boxes[0].caption, "Error");
    EXPECT_EQ(user.boxes[0].icon, tbx::MessageIcon::Warning);
    // The header checked alone has no name to give.
    user.boxes.clear();
    // Takes no argument: it judges the header that the refused reading left behind, so it must run
    // before NewScenario.
    EXPECT_FALSE(CheckScenarioHeader());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Needs a newer version"});
    EXPECT_EQ(user.boxes[0].icon, tbx::MessageIcon::Warning);
    // The refusal comes before the first list, so the media list is still empty.
    EXPECT_EQ(TheScenario.LastMediaIndex, -1);

    // A version older than any form still reads, in the oldest forms.
    NewScenario(false);
    ASSERT_TRUE(Read(lv6test::PlainScenarioBytes(PlainScenario(true, 100))));
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(TheScenario.LastObjectIndex, 1);
}

// The eight cases are all pairs of mode and flag: modes 1 and 3 need a flag of 1, modes 0 and 2 a
// flag of 0. A mismatch returns false without a box, so a caller learns of it only from the
// result.
TEST_F(PlainReaderTest, PlayerDocumentFlagMustFitTheModeAndIsRefusedSilently) {
    struct Case {
        std::int16_t mode;
        std::uint8_t flag;
        bool reads;
    };
    for (const Case& c : {Case{1, 0, false}, Case{3, 0, false}, Case{0, 1, false}, Case{2, 1, false},
                          Case{1, 1, true}, Case{3, 1, true}, Case{0, 0, true}, Case{2, 0, true}}) {
        PlayerMode = c.mode;
        // Without a new scenario, a refused case could still show the media of the case before it,
        // and the check for -1 would fail.
        NewScenario(false);
        EXPECT_EQ(Read(lv6test::PlainScenarioBytes(PlainScenario(false, 6002, c.flag))), c.reads)
            << c.mode << " " << int{c.flag};
        EXPECT_TRUE(user.boxes.empty());
        EXPECT_EQ(TheScenario.LastMediaIndex, c.reads ? 1 : -1);
    }
}

// --- Failures ----------------------------------------------------------------------

TEST_F(PlainReaderTest, FileErrorsAreReportedAndEndTheReading) {
    tbx::FSSpec missing;
    // The result is not checked, unlike in SpecAt, because the file does not exist. The spec still
    // carries the name that the box must show.
    tbx::FSSpecFromHostPath(dir / "absent.lv6", missing);
    EXPECT_FALSE(ReadSpec(missing));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"\"absent.lv6\" cannot be opened.\nFile not found"});
    // The folder is not made by Write and has no number, so Named cannot build its message and
    // only the end of the text is compared.
    EXPECT_FALSE(ReadSpec(SpecAt(dir.MakeFolder("folder.lv6"))));
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts().front().find("cannot be opened.\nA folder"), std::string::npos) << BoxTexts().front();

    // The document size is three 16-bit words and ends at byte 538, where the media count begins.
    // A cut at 534 therefore leaves one word of the size, a cut at 538 leaves no count, and 538 +
    // 2 + 200 ends inside the first media record.
    const std::string whole = lv6test::PlainScenarioBytes(PlainScenario(false, 6001));
    // Cut in the header, in the document size, in a list count, in a record.
    for (const std::size_t cut : {std::size_t{100}, std::size_t{534}, std::size_t{538}, std::size_t{538 + 2 + 200}}) {
        NewScenario(false);
        EXPECT_FALSE(Read(whole.substr(0, cut))) << cut;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Named("End of file")}) << cut;
        EXPECT_FALSE(seams.Called("ApplySceneDepth 0"));
    }
}

// A document past 16,384 pixels a side, or of a negative side, is a
// damaged file: refused before any list, its size taken nowhere.
TEST_F(PlainReaderTest, DocumentsOfNoSaneSizeAreDamaged) {
    // Both sides have the same limit and are tried one at a time, so that a check on the width
    // alone would not pass. 16384 is the last side that reads, 16385 the first refused; zero is
    // allowed, and -32768 is the lowest value the field can hold.
    struct Case {
        std::int16_t width;
        std::int16_t height;
        bool reads;
    } cases[] = {
        {16384, 16384, true}, {0, 0, true},        {32000, 32000, false}, {16385, 480, false},
        {640, 16385, false},  {-1, 480, false},    {640, -32768, false},
    };
    for (const Case& c : cases) {
        NewScenario(false);
        // None of the refused cases is 800 wide, so a width stored before the refusal would be
        // noticed in the settings.
        PlayerSettings.Set(settings::DocumentWidth, std::int16_t{800});
        TestScenario s = PlainScenario(false, 6004);
        s.width = c.width;
        s.height = c.height;
        // Taken after NewScenario, so it is the width of a new scenario that a refusal must leave
        // in place.
        const std::int16_t widthBefore = TheScenario.DocumentWidth;
        const std::string path = Write(lv6test::PlainScenarioBytes(s));
        EXPECT_EQ(ReadSpec(SpecAt(path)), c.reads) << c.width << " x " << c.height;
        if (c.reads) {
            EXPECT_TRUE(user.boxes.empty());
            EXPECT_EQ(TheScenario.DocumentWidth, c.width);
            EXPECT_EQ(TheScenario.DocumentHeight, c.height);
            continue;
        }
        const std::string name = path.substr(path.find_last_of('/') + 1);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"\"" + name + "\" cannot be opened.\nDamaged"}) << c.width;
        EXPECT_EQ(TheScenario.DocumentWidth, widthBefore) << c.width;
        EXPECT_EQ(PlayerSettings.Get(settings::DocumentWidth), 800) << c.width;
        EXPECT_EQ(TheScenario.LastMediaIndex, -1) << c.width;
        EXPECT_FALSE(seams.Called("ApplySceneDepth 0")) << c.width;
    }
}

// As in a packed file: a name that fills its field, in the current and
// the older record forms, makes the file damaged; one byte less reads.
TEST_F(PlainReaderTest, ANameFillingItsFieldWithoutTerminatorIsDamaged) {
    // Each kind of record is tried in a version from 6000 on and in an earlier one, since the two
    // are laid out differently and the terminator has to be checked in both.
    struct Case {
        const char* field;
        std::int16_t version;
        std::size_t size;
        bool command;
    };
    for (const Case& c : {Case{"object", 6004, 32, false}, Case{"object", 4004, 32, false},
                          Case{"command", 6004, 32, true}, Case{"command", 5000, 32, true}}) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.version));
        // 31 letters and the terminator fill the 32-byte field exactly. A long run of one letter
        // can also be found again in the bytes of the file.
        const std::string longest(c.size - 1, 'Q');
        TestScenario s = PlainScenario(false, c.version);
        (c.command ? s.commands[0].name : s.objects[1].name) = longest;
        const std::string file = lv6test::PlainScenarioBytes(s);
        NewScenario(false);
        ASSERT_TRUE(Read(file));
        EXPECT_EQ(c.command ? CommandListAt(0).Name() : ObjectListAt(1).Name(), longest);

        // An empty result means the name was not found in the bytes; the fatal check then stops
        // the test instead of reading an empty file.
        const std::string endless = lv6test::WithoutTerminatorAfter(file, longest);
        ASSERT_FALSE(endless.empty());
        NewScenario(false);
        EXPECT_FALSE(Read(endless));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Named("Damaged")});
    }
}

// Tells two failures apart by their message. A last index one too high must be refused as damaged
// before a record is read; the highest allowed one passes that check and then fails with end of
// file, because no records follow.
TEST_F(PlainReaderTest, CountsBeyondAListsCapacityAreRefusedBeforeAnyRecord) {
    const lv6test::TestHeader header = PlainScenario(false, 6000).header;
    auto shortOf = [](std::int16_t v) { return lv6test::Short(v, false); };
    // The count of list n (0 media, ... 6 sequences, 7 paths) after n empty lists.
    auto fileWith = [&](int list, std::int16_t last) {
        // Counts are stored as last indexes, so an empty list is the single word -1. For the
        // commands, at position 3, the file is the header, the three words of the document size,
        // three times -1 and then the index under test.
        std::string out = lv6test::PlainHeaderBytes(header) + shortOf(640) + shortOf(480) + shortOf(32);
        for (int i = 0; i < list; ++i) out += shortOf(-1);
        return out + shortOf(last);
    };
    struct Case {
        const char* list;
        int position;
        std::int16_t fits;
    };
    // The last index that just fits: beyond it a damaged file, at it the
    // records the file lacks.
    for (const Case& c : {Case{"media", 0, 3000}, Case{"variables", 1, 32759}, Case{"styles", 2, 32766},
                          Case{"commands", 3, 32766}, Case{"screens", 5, 2000}, Case{"sequences", 6, 500},
                          Case{"paths", 7, 32766}}) {
        // The sum is an int and needs the cast. The largest case, 32766 + 1, is 32767 and just
        // fits in 16 bits, so it does not turn negative and pass for an empty list.
        NewScenario(false);
        EXPECT_FALSE(Read(fileWith(c.position, static_cast<std::int16_t>(c.fits + 1)))) << c.list;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Named("Damaged")}) << c.list;
        EXPECT_EQ(TheScenario.LastMediaIndex, -1);
        NewScenario(false);
        EXPECT_FALSE(Read(fileWith(c.position, c.fits))) << c.list;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Named("End of file")}) << c.list;
    }
}

// --- Progress -----------------------------------------------------------------------

TEST_F(PlainReaderTest, ProgressNamesEachStepInOrder) {
    auto stepsOf = [this](std::int16_t v) {
        NewScenario(false);
        // Non-fatal because the lambda returns a value, which the fatal checks do not allow.
        EXPECT_TRUE(Read(lv6test::PlainScenarioBytes(PlainScenario(false, v)))) << v;
        return seams.CallsStartingWith("AdvanceLoadProgress");
    };
    // Compared letter for letter and in order, so a change to a step's wording or position in the
    // reader has to be made here as well.
    const std::vector<std::string> expected = {
        "AdvanceLoadProgress 1 Reading the file header. | Opening file ...",
        "AdvanceLoadProgress 1 Reading screen parameters. | Opening file ...",
        "AdvanceLoadProgress 1 Reading media list. | Opening file ...",
        "AdvanceLoadProgress 1 Reading variable list. | Opening file ...",
        "AdvanceLoadProgress 1 Reading style list. | Opening file ...",
        "AdvanceLoadProgress 1 Reading command list. | Opening file ...",
        "AdvanceLoadProgress 1 Reading object list. | Opening file ...",
        "AdvanceLoadProgress 1 Reading screen list. | Opening file ...",
        "AdvanceLoadProgress 1 Reading sequence list. | Opening file ...",
        "AdvanceLoadProgress 1 Reading path list. | Opening file ...",
        "AdvanceLoadProgress 1 Reading string list. | Opening file ...",
        "AdvanceLoadProgress 1 Reading scripts. | Opening file ...",
        "AdvanceLoadProgress 1 Reading media folder list. | Opening file ...",
        "AdvanceLoadProgress 1 Reading layer data. | Opening file ...",
        "AdvanceLoadProgress 1 Organize readed data. | Opening file ...",
        "AdvanceLoadProgress 1 Terminate . | Opening file ...",
    };
    EXPECT_EQ(stepsOf(6005), expected);
    // Version 3000 stores neither media folders nor layers, yet it must announce the same steps:
    // they do not depend on what the file holds.
    EXPECT_EQ(stepsOf(3000), expected);
}

// --- Editing state -----------------------------------------------------------------

class PlainEditingStateTest : public PlainReaderTest {
protected:
    void SetUp() override {
        PlainReaderTest::SetUp();
        // Comes after the base SetUp, which sets mode 1. Mode 0 reads the editing state but needs
        // files with a flag of 0, hence the third argument of PlainScenario in these tests.
        PlayerMode = 0;
        for (std::size_t i = 0; i < kWindowRectCount; ++i)
            PlayerSettings.Set(settings::WindowRects, Before(i), i);
        PlayerSettings.Set(settings::SceneScrollVertical, std::int16_t{-1});
        PlayerSettings.Set(settings::SceneScrollHorizontal, std::int16_t{-1});
    }
    static Rect Before(std::size_t i) {
        // Values in the settings before a reading. Before(3) is {4, 3, 203, 303}, while Stored(3)
        // is {43, 53, 443, 653}; the two never agree for the same index, so a check can tell
        // whether a window was taken from the file.
        const auto n = static_cast<std::int16_t>(i);
        return Rect{static_cast<std::int16_t>(n + 1), n, static_cast<std::int16_t>(200 + n), static_cast<std::int16_t>(300 + n)};
    }
    static Rect Stored(std::size_t i) {
        const auto n = static_cast<std::int16_t>(i);
        return Rect{static_cast<std::int16_t>(40 + n), static_cast<std::int16_t>(50 + n), static_cast<std::int16_t>(440 + n),
                    static_cast<std::int16_t>(650 + n)};
    }
    // Every window usable but for the few a test spoils.
    static TestEditingState Editing() {
        // The scroll position occurs twice in the file, and the pairs differ, 7 and 8 against 70
        // and 80, so that a test can see which one was used last.
        TestEditingState e;
        for (std::size_t i = 0; i < kWindowRectCount; ++i) {
            const Rect r = Stored(i);
            e.windowRects[i] = TestRect{r.top, r.left, r.bottom, r.right};
        }
        e.shownFlags[0] = 1;
        e.shownFlags[11] = 1;
        e.scrollVertical = 7;
        e.scrollHorizontal = 8;
        e.zoom = 2.5f;
        e.laterScrollVertical = 70;
        e.laterScrollHorizontal = 80;
        return e;
    }
    static Rect RectAt(std::size_t i) { return PlayerSettings.Get(settings::WindowRects, i); }
    // Holds only while the settings still have the values from SetUp, so it cannot follow a
    // reading that took the windows.
    static void ExpectUntouched() {
        for (std::size_t i = 0; i < kWindowRectCount; ++i) EXPECT_EQ(RectAt(i), Before(i)) << i;
        EXPECT_EQ(PlayerSettings.Get(settings::SceneScrollVertical), -1);
    }
};

TEST_F(PlainEditingStateTest, EditingModesReadGuidesWindowsAndZoom) {
    for (const std::int16_t mode : {std::int16_t{0}, std::int16_t{2}}) {
        PlayerMode = mode;
        NewScenario(false);
        ASSERT_TRUE(Read(lv6test::PlainScenarioBytes(PlainScenario(false, 6004, 0), Editing()))) << mode;
        EXPECT_TRUE(seams.Called("ReadGuides 0"));
        for (std::size_t i = 0; i < kWindowRectCount; ++i) EXPECT_EQ(RectAt(i), Stored(i)) << i;
        // The shown flags go to consecutive bytes from 112: flag 0 to byte 112 and flag 11 to byte
        // 123.
        EXPECT_EQ(PlayerSettings.bytes[112], 1);
        EXPECT_EQ(PlayerSettings.bytes[123], 1);
        EXPECT_EQ(EditZoom, 2.5f);
        // The words after the zoom are the last to land.
        EXPECT_EQ(PlayerSettings.Get(settings::SceneScrollVertical), 70);
        EXPECT_EQ(PlayerSettings.Get(settings::SceneScrollHorizontal), 80);
        const auto depth = std::find(seams.calls.begin(), seams.calls.end(), "ApplySceneDepth 0");
        ASSERT_NE(depth, seams.calls.end());
        // The refresh must follow the depth change directly. The entry after it is read just
        // below, so its existence is checked first; rfind at position 0 compares only the start
        // and leaves the rectangle in the call open.
        ASSERT_NE(depth + 1, seams.calls.end());
        EXPECT_EQ(depth[1].rfind("InvalidateSceneRect", 0), 0u);
        // Put back so that the second mode has to load the windows itself and cannot pass on those
        // of the first.
        for (std::size_t i = 0; i < kWindowRectCount; ++i) PlayerSettings.Set(settings::WindowRects, Before(i), i);
    }
}

TEST_F(PlainEditingStateTest, UnusableWindowRectanglesGetTheirOwnValueBack) {
    // The cases mark the limits on both sides: a width of 10 is refused and 11 taken, a height of
    // 3000 refused and 2999 taken. A refused window keeps its earlier setting while its neighbours
    // still change. Indexes 4 and 11 are taken as they are, even when empty or tiny.
    TestEditingState e = Editing();
    e.windowRects[0] = {10, 10, 100, 20};     // 10 wide
    e.windowRects[1] = {0, 0, 2999, 11};      // 11 wide, 2999 high
    e.windowRects[2] = {0, 0, 3000, 100};     // 3000 high
    e.windowRects[4] = {0, 0, 0, 0};          // not tested
    e.windowRects[9] = {50, 50, 40, 400};     // upside down
    e.windowRects[11] = {0, 0, 5, 5};         // not tested
    e.windowRects[12] = {0, 0, 100, -5000};   // tested, beyond the saved eleven
    ASSERT_TRUE(Read(lv6test::PlainScenarioBytes(PlainScenario(false, 6000, 0), e)));
    EXPECT_EQ(RectAt(0), Before(0));
    EXPECT_EQ(RectAt(1), (Rect{0, 0, 2999, 11}));
    EXPECT_EQ(RectAt(2), Before(2));
    EXPECT_EQ(RectAt(3), Stored(3));
    EXPECT_EQ(RectAt(4), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(RectAt(9), Before(9));
    EXPECT_EQ(RectAt(11), (Rect{0, 0, 5, 5}));
    EXPECT_EQ(RectAt(12), Before(12));
}

TEST_F(PlainEditingStateTest, ZeroZoomBecomesOne) {
    TestEditingState e = Editing();
    e.zoom = 0.0f;
    // Neither 0 nor 1, so the 1 expected afterwards can only have been set by the reading.
    EditZoom = 3.0f;
    ASSERT_TRUE(Read(lv6test::PlainScenarioBytes(PlainScenario(false, 6005, 0), e)));
    EXPECT_EQ(EditZoom, 1.0f);
}

TEST_F(PlainEditingStateTest, CutEditingStateStillReadsTheScenario) {
    // Counted from the end, the file holds two scroll words (4 bytes), the zoom (4 bytes) and the
    // window block (128 bytes). Cutting 2 bytes spoils the scroll words, 6 the zoom, 8 + 60 the
    // block, and 8 + 128 removes the block entirely.
    const std::string whole = lv6test::PlainScenarioBytes(PlainScenario(false, 6001, 0), Editing());
    const std::size_t end = whole.size();
    struct Case {
        std::size_t cut;       // bytes left off the end
        bool windows, zoom, refreshed;
    };
    // Without the last words, in the zoom, in the window block, without it.
    for (const Case& c : {Case{2, true, true, true}, Case{6, true, false, false}, Case{8 + 60, false, false, false},
                          Case{8 + 128, false, false, false}}) {
        NewScenario(false);
        for (std::size_t i = 0; i < kWindowRectCount; ++i) PlayerSettings.Set(settings::WindowRects, Before(i), i);
        PlayerSettings.Set(settings::SceneScrollVertical, std::int16_t{-1});
        EditZoom = 1.0f;
        // A shortage in this part is no error: the lists are complete by then, so the reading
        // succeeds without a box. What was read before the cut stays, but a block that is only
        // partly there changes no window, and a cut zoom also skips the refresh.
        ASSERT_TRUE(Read(whole.substr(0, end - c.cut))) << c.cut;
        EXPECT_TRUE(user.boxes.empty());
        EXPECT_EQ(TheScenario.LastMediaIndex, 1);
        EXPECT_EQ(RectAt(5), c.windows ? Stored(5) : Before(5)) << c.cut;
        EXPECT_EQ(EditZoom, c.zoom ? 2.5f : 1.0f) << c.cut;
        EXPECT_EQ(seams.Called("ApplySceneDepth 0"), c.refreshed) << c.cut;
        // The scroll words of the block stay when the later ones are cut.
        if (c.windows) {
            // Holds for the 2-byte cut too, where one of the two later words is still whole: they
            // count only as a pair.
            EXPECT_EQ(PlayerSettings.Get(settings::SceneScrollVertical), 7);
        }
    }
}

TEST_F(PlainEditingStateTest, BigEndianFilesAndPlayingModesKeepTheEditingState) {
    // A big-endian file: the guides, not the windows.
    ASSERT_TRUE(Read(lv6test::PlainScenarioBytes(PlainScenario(true, 6003, 0), Editing())));
    EXPECT_TRUE(seams.Called("ReadGuides 1"));
    ExpectUntouched();
    EXPECT_EQ(EditZoom, 1.0f);
    // The scene is still refreshed although the windows and the zoom were passed over.
    EXPECT_TRUE(seams.Called("ApplySceneDepth 0"));

    // Guides only from 5001, windows only from 6000.
    NewScenario(false);
    // 5000 and 5999 are the last versions below each limit. 5999 has guides but no windows, which
    // shows that the two limits are separate.
    ASSERT_TRUE(Read(lv6test::PlainScenarioBytes(PlainScenario(false, 5000, 0), Editing())));
    EXPECT_FALSE(seams.Called("ReadGuides 0"));
    NewScenario(false);
    ASSERT_TRUE(Read(lv6test::PlainScenarioBytes(PlainScenario(false, 5999, 0), Editing())));
    EXPECT_TRUE(seams.Called("ReadGuides 0"));
    ExpectUntouched();

    // Playing: neither.
    for (const std::int16_t mode : {std::int16_t{1}, std::int16_t{3}}) {
        PlayerMode = mode;
        NewScenario(false);
        // The flag is 1 here because modes 1 and 3 would refuse the file otherwise, and the checks
        // below would pass without anything having been read.
        ASSERT_TRUE(Read(lv6test::PlainScenarioBytes(PlainScenario(false, 6005, 1), Editing())));
        EXPECT_FALSE(seams.Called("ReadGuides 0"));
        ExpectUntouched();
        EXPECT_EQ(EditZoom, 1.0f);
    }
}

TEST_F(PlainEditingStateTest, ReadOnlyFilesOpenInTheEditingModes) {
    // Permission bits do not hold root back, so the file would open for writing and the test would
    // show nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root opens read-only files for writing";
    const std::string path = Write(lv6test::PlainScenarioBytes(PlainScenario(false, 6000, 0), Editing()));
    // Done after the file is written. Mode 0444 leaves reading only, so a reader that insisted on
    // write access in the editing modes would fail here.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(ReadSpec(SpecAt(path)));
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(TheScenario.LastObjectIndex, 1);
}

}  // namespace
}  // namespace plain_reader_test
