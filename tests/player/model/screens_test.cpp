/*
 * Tests the screen and sequence tables of the global scenario: adding, naming, duplicating and
 * deleting records, and reading and writing them in both byte orders. Records are looked up by id
 * but stored by index, and since deletion moves later records down, an index is good only until
 * the next deletion. NewScreen and NewObject build the starting state, FakeCommands stands in for
 * the command list, and ScreenBytes makes the stored form that ExpectStoredScreen checks after
 * reading.
 */
#include "player/model/screens.h"

#include <map>

#include <gtest/gtest.h>

#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/string_records.h"
#include "player/model/text_ops.h"
#include "support/player/record_fixture.h"
#include "support/player/scenario_fixture.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace screens_test {

namespace {

using namespace lv6;
using lv6test::RecordFixture;

class ScreensTest : public lv6test::ScenarioTest {
protected:
    // AddScreenRecord takes no sequence argument, so the current sequence is set first. The result
    // is the screen's id, not its index.
    static std::uint16_t NewScreen(std::uint16_t sequence = 0) {
        TheScenario.CurrentSequenceId = sequence;
        ScreenRecord* r = AddScreenRecord(Rect{0, 0, 480, 640}, false);
        EXPECT_NE(r, nullptr);
        return r ? r->Id() : kNoId;
    }
    // Returns the list index, unlike NewScreen, so it goes straight into ObjectListAt. The name is
    // copied first because MakeUniqueObjectName may change the string it is given.
    static std::int16_t NewObject(const std::string& name, std::uint16_t owner, bool ofSequence = false) {
        ObjectRecord* r = AddObjectRecord(owner, Rect{1, 2, 3, 4}, false, false);
        EXPECT_NE(r, nullptr);
        // Owner id 0 may mean screen 0 or sequence 0; this flag tells which.
        r->SetOwnerIsSequence(ofSequence ? 1 : 0);
        std::string n = name;
        MakeUniqueObjectName(TheScenario.LastObjectIndex, n);
        return TheScenario.LastObjectIndex;
    }
};

TEST_F(ScreensTest, AddedScreens) {
    ASSERT_NE(AddSequenceRecord("Main"), nullptr);
    const ScreenRecord* first = AddScreenRecord(Rect{0, 0, 480, 640}, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Id(), 0);
    // The default name counts from 1 while ids count from 0, so id 0 is Screen1.
    EXPECT_EQ(first->Name(), "Screen1");
    EXPECT_EQ(first->SequenceId(), 0);
    EXPECT_EQ(first->Bounds(), (Rect{0, 0, 480, 640}));
    EXPECT_EQ(first->Word38(), 1);
    EXPECT_EQ(first->Word40(), 70);
    EXPECT_EQ(first->Background(), (RGBColor{0x1111, 0x2222, 0x3333}));
    EXPECT_EQ(first->MadeWhilePlaying(), 0);
    const ScreenRecord* second = AddScreenRecord(Rect{}, true);
    EXPECT_EQ(second->Id(), 1);
    EXPECT_EQ(second->Name(), "Screen2");
    EXPECT_EQ(TheScenario.LastScreenIndex, 1);
    // The player refreshes no thumbnail; the editor does when asked.
    EXPECT_FALSE(seams.Called("RefreshScreenThumbnail 0"));
    // Mode 0 is the editor. Of the two adds that follow, only the one passing true, which makes
    // screen 2, asks for a thumbnail.
    PlayerMode = 0;
    AddScreenRecord(Rect{}, true);
    AddScreenRecord(Rect{}, false);
    EXPECT_EQ(seams.CallsStartingWith("RefreshScreenThumbnail"), (std::vector<std::string>{"RefreshScreenThumbnail 2"}));
    // Unused slots hold 65535, so a plain search for it would hit the first of them; the lookup
    // must answer -1 instead.
    EXPECT_EQ(ScreenIndexFromId(65535), -1);
    EXPECT_EQ(ScreenIndexFromId(1), 1);
    EXPECT_EQ(ScreenIdFromName("SCREEN2"), 1);
    EXPECT_EQ(ScreenIdFromName("nope"), 65535);
}

TEST_F(ScreensTest, TablesRefuseRecordsPastTheirLastSlot) {
    // Fills slots 0 to 2000. Ids are given from 0 upward, so in a full table each id equals its
    // index.
    for (int i = 0; i < kScreenTableSize; ++i) ASSERT_NE(AddScreenRecord(Rect{}, false), nullptr) << i;
    EXPECT_EQ(TheScenario.LastScreenIndex, 2000);
    EXPECT_EQ(ScreenListAt(2000).Id(), 2000);
    EXPECT_EQ(AddScreenRecord(Rect{}, false), nullptr);
    EXPECT_EQ(TheScenario.LastScreenIndex, 2000);
    ReadAs(6000, false);
    // Id 5000 is used by no screen, so the record is refused for want of a slot and not for its
    // id.
    MemoryStream s = StreamOf(RecordFixture(60, false).U16(22, 5000).Str());
    // Each way in reports a full table differently: 1 from a stream, an error code from a file,
    // and 65535 from duplication.
    EXPECT_EQ(ReadScreenRecordFromStream(s), 1);
    EXPECT_EQ(ReadScreenRecord(OpenFileOf(RecordFixture(60, false).Str())), kRecordRefusedErr);
    EXPECT_EQ(DuplicateScreenRecord(0, 0), 65535);

    // All 501 sequences may share one name, since sequence names are not made unique as screen
    // names are.
    for (int i = 0; i < kSequenceTableSize; ++i) ASSERT_NE(AddSequenceRecord("S"), nullptr) << i;
    EXPECT_EQ(AddSequenceRecord("S"), nullptr);
    EXPECT_EQ(TheScenario.LastSequenceIndex, 500);
    MemoryStream q = StreamOf(RecordFixture(54, false).Str());
    EXPECT_EQ(ReadSequenceRecordFromStream(q), 1);
}

TEST_F(ScreensTest, UniqueScreenNames) {
    NewScreen();
    NewScreen();
    std::string a = "Intro";
    // Screens 0 and 1 become Intro and Intro_1, the names that the cases below run into.
    MakeUniqueScreenName(0, a);
    std::string b = "Intro_1";
    MakeUniqueScreenName(1, b);
    struct Case {
        std::string given;
        std::string stored;
    };
    // Numbered candidates keep what the filter took out.
    for (const Case& c : {Case{"Intro", "Intro_2"}, Case{"intro_1", "intro_3"}, Case{"In#tro", "In#tro_1"},
                          Case{"Menu", "Menu"}, Case{std::string(25, 'z'), std::string(21, 'z')}}) {
        // The screens stay from case to case. Intro becomes Intro_2 first, so intro_1 finds 1 and
        // 2 taken, drops its own number and becomes intro_3, keeping its lower case.
        const std::uint16_t id = NewScreen();
        const std::int16_t index = ScreenIndexFromId(id);
        std::string name = c.given;
        MakeUniqueScreenName(index, name);
        // The result is also written back to the caller's string, cut to the 21 characters the
        // field holds.
        EXPECT_EQ(name, c.stored) << c.given;
        EXPECT_EQ(ScreenListAt(index).Name(), c.stored);
    }
    // A clash of a long name: the candidate fits the field.
    NewScreen();
    std::string name(25, 'z');
    MakeUniqueScreenName(TheScenario.LastScreenIndex, name);
    // The name is shortened to 19 characters so that it and the suffix fill the 21 of the field.
    EXPECT_EQ(name, std::string(19, 'z') + "_1");
}

// Commands of the command list as the duplication sees them.
class FakeCommands : public lv6test::SeamRecorder {
public:
    // Keyed by the id of the copied command, which is the original id plus 100.
    std::map<std::uint16_t, std::uint16_t> triggers;
    std::vector<std::uint16_t> CommandIdsOwnedBy(std::uint16_t scope, std::uint16_t ownerId) override {
        // The base is still called so that the recorder notes the call; its result is not used.
        lv6test::SeamRecorder::CommandIdsOwnedBy(scope, ownerId);
        // Scope 3 stands for a screen here. Other scopes own nothing, so only the screen's
        // commands are copied through this list.
        return scope == 3 ? std::vector<std::uint16_t>{10, 11, 12} : std::vector<std::uint16_t>{};
    }
    std::uint16_t DuplicateCommandRecord(std::uint16_t id) override {
        lv6test::SeamRecorder::DuplicateCommandRecord(id);
        return static_cast<std::uint16_t>(id + 100);
    }
    std::uint16_t CommandTrigger(std::uint16_t id) override { return triggers[id]; }
};

// Builds a screen with commands, text, a shape and a parent object, duplicates it into another
// sequence, and checks what the copy owns, what it shares and what stays behind.
TEST_F(ScreensTest, DuplicatingAScreenCopiesItsCommandsAndObjects) {
    FakeCommands commands;
    // One trigger of 5, which the copy must change, and two others, which it must keep.
    commands.triggers = {{110, 5}, {111, 32}, {112, 26}};
    ASSERT_NE(AddSequenceRecord("One"), nullptr);
    ASSERT_NE(AddSequenceRecord("Two"), nullptr);
    const std::uint16_t source = NewScreen(0);
    std::string sourceName = "Quiz";
    MakeUniqueScreenName(0, sourceName);
    ScreenListAt(0).SetBackground(RGBColor{1, 2, 3});
    const std::int16_t withText = NewObject("Question", source);
    const std::int16_t withPath = NewObject("Shape", source);
    const std::int16_t parent = NewObject("Group", source);
    // Owned by sequence 0, whose number equals the source screen's id. A copy that compared the
    // owner id alone would take it along.
    NewObject("Banner", 0, /*ofSequence=*/true);
    // The text and the shape are records of their own, which the objects name by id, so copying an
    // object's bytes alone would leave both objects sharing them.
    StringRecord* text = AddStringRecord();
    text->SetText("Combien ?");
    text->SetStyleId(4);
    ObjectListAt(withText).SetHasText(1);
    ObjectListAt(withText).SetTextId(text->Id());
    PathRecord* shape = AddPathRecord();
    shape->SetLastPoint(0);
    shape->SetPoint(0, 12.5f, 7.0f);
    ObjectListAt(withPath).SetVertexPathId(shape->Id());
    ToggleObjectChild(parent, ObjectListAt(withText).Id());
    // Forgets the calls made while building the screen.
    commands.Clear();

    const std::uint16_t copy = DuplicateScreenRecord(source, 1);
    ASSERT_EQ(copy, 1);
    const ScreenRecord& screen = ScreenListAt(ScreenIndexFromId(copy));
    EXPECT_EQ(screen.Name(), "Quiz_1");
    EXPECT_EQ(screen.SequenceId(), 1);
    EXPECT_EQ(screen.Background(), (RGBColor{1, 2, 3}));
    // Each call gives the command, scope 3, the new screen's id 1 and the trigger. The trigger 5
    // of command 110 has become 26, while 32 and 26 are passed on unchanged.
    EXPECT_EQ(commands.CallsStartingWith("PlaceCommand"),
              (std::vector<std::string>{"PlaceCommand 110 3 1 26", "PlaceCommand 111 3 1 32", "PlaceCommand 112 3 1 26"}));

    // Three objects of the screen copied, not the sequence's.
    ASSERT_EQ(TheScenario.LastObjectIndex, 6);
    // The copied objects are entered in the list of runtime ids, in the order they were made.
    EXPECT_EQ(TheScenario.RuntimeObjectIds.count, 3);
    // The originals are at 0 to 2 and Banner at 3, so copy i belongs to original i - 4.
    for (std::int16_t i = 4; i <= 6; ++i) {
        const ObjectRecord& made = ObjectListAt(i);
        const ObjectRecord& original = ObjectListAt(static_cast<std::int16_t>(i - 4));
        EXPECT_EQ(made.OwnerId(), copy);
        EXPECT_EQ(made.Id(), i);
        EXPECT_EQ(IdListAt(TheScenario.RuntimeObjectIds, i - 4), i);
        // These names hold no underscore, so find gives npos and substr keeps the whole name:
        // Shape becomes Shape_1.
        EXPECT_EQ(made.Name(), original.Name().substr(0, original.Name().find('_')) + "_1");
        EXPECT_EQ(made.Bounds(), original.Bounds());
        EXPECT_TRUE(commands.Called("CopyObjectCommands " + std::to_string(original.Id()) + " " + std::to_string(i)));
    }
    const ObjectRecord& textCopy = ObjectListAt(4);
    // The copy has a string record of its own with the same text and style, so changing one
    // object's text leaves the other alone.
    EXPECT_NE(textCopy.TextId(), ObjectListAt(withText).TextId());
    const StringRecord& copiedText = StringListAt(StringIndexFromId(textCopy.TextId()));
    EXPECT_EQ(copiedText.Text(), "Combien ?");
    EXPECT_EQ(copiedText.StyleId(), 4);
    const ObjectRecord& pathCopy = ObjectListAt(5);
    EXPECT_NE(pathCopy.VertexPathId(), ObjectListAt(withPath).VertexPathId());
    EXPECT_EQ(PathListAt(PathIndexFromId(pathCopy.VertexPathId())).PointX(0), 12.5f);
    // Child ids are copied as they are (they name the original children).
    EXPECT_EQ(ObjectListAt(6).children, ObjectListAt(parent).children);

    // An unknown source id gives 65535.
    EXPECT_EQ(DuplicateScreenRecord(77, 0), 65535);
}

TEST_F(ScreensTest, DeletingAScreen) {
    ASSERT_NE(AddSequenceRecord("Seq"), nullptr);
    const std::uint16_t doomed = NewScreen();
    const std::uint16_t kept = NewScreen();
    NewObject("OnScreen", doomed);
    // Shares its owner id 0 with the doomed screen but belongs to the sequence, so it must
    // survive.
    NewObject("OfSequence", 0, /*ofSequence=*/true);
    NewObject("Elsewhere", kept);
    // An object whose id names nothing goes all the same.
    ObjectListAt(NewObject("Odd", doomed)).SetId(65535);
    // The editor's mode, in which deleting a screen also removes its thumbnail.
    PlayerMode = 0;
    seams.Clear();
    DeleteScreenRecord(doomed);
    EXPECT_EQ(TheScenario.LastScreenIndex, 0);
    EXPECT_EQ(ScreenListAt(0).Id(), kept);
    // The kept screen has moved down to 0, and the slot it left is marked unused.
    EXPECT_EQ(ScreenListAt(1).Id(), 65535);
    ASSERT_EQ(TheScenario.LastObjectIndex, 1);
    EXPECT_EQ(ObjectListAt(0).Name(), "OfSequence");
    EXPECT_EQ(ObjectListAt(1).Name(), "Elsewhere");
    EXPECT_TRUE(seams.Called("DeleteScreenCommands 0"));
    EXPECT_TRUE(seams.Called("RemoveScreenThumbnail 0"));
    seams.Clear();
    // The id is gone, so a second deletion does nothing and calls no service.
    DeleteScreenRecord(doomed);
    EXPECT_TRUE(seams.calls.empty());
    // While playing, no thumbnail.
    PlayerMode = 3;
    DeleteScreenRecord(kept);
    EXPECT_FALSE(seams.Called("RemoveScreenThumbnail 1"));
    EXPECT_EQ(TheScenario.LastScreenIndex, -1);
}

// Only screens marked as made while playing are removed; the others close up in their old order.
TEST_F(ScreensTest, ScreensMadeWhilePlayingGoWhenTheRunStops) {
    const std::uint16_t a = NewScreen();
    const std::uint16_t b = NewScreen();
    const std::uint16_t c = NewScreen();
    const std::uint16_t d = NewScreen();
    // The two marked screens are neighbours. Once b is removed c slides into its slot, so a pass
    // that simply moved on would miss it.
    for (const std::uint16_t id : {b, c}) ScreenListAt(ScreenIndexFromId(id)).SetMadeWhilePlaying(1);
    NewObject("OnB", b);
    EXPECT_TRUE(IsRuntimeScreen(b));
    EXPECT_FALSE(IsRuntimeScreen(a));
    // An id that names no screen is not a runtime one.
    EXPECT_FALSE(IsRuntimeScreen(99));
    DeleteRuntimeScreens();
    EXPECT_EQ(TheScenario.LastScreenIndex, 1);
    EXPECT_EQ(ScreenListAt(0).Id(), a);
    EXPECT_EQ(ScreenListAt(1).Id(), d);
    // The screen goes; its objects are the run stop's to remove.
    EXPECT_EQ(TheScenario.LastObjectIndex, 0);
    EXPECT_TRUE(seams.Called("DeleteScreenCommands " + std::to_string(b)));
    EXPECT_TRUE(seams.Called("DeleteScreenCommands " + std::to_string(c)));
}

TEST_F(ScreensTest, Sequences) {
    SequenceRecord* s = AddSequenceRecord("Part #1");
    ASSERT_NE(s, nullptr);
    // The # is filtered out before the name is stored.
    EXPECT_EQ(s->Name(), "Part 1");
    EXPECT_EQ(s->Id(), 0);
    EXPECT_EQ(s->OutlineFlag1(), 1);
    EXPECT_EQ(TheScenario.CurrentSequenceId, 0);
    EXPECT_EQ(TheScenario.ScenarioChanged, 1);
    // A name already in use is accepted, and the new sequence becomes the current one. The lookup
    // by name ignores case and answers the first match, id 0.
    AddSequenceRecord("Part 1");
    EXPECT_EQ(TheScenario.CurrentSequenceId, 1);
    EXPECT_EQ(SequenceIdFromName("PART 1"), 0);
    EXPECT_EQ(SequenceIdFromName("none"), 65535);
    EXPECT_EQ(SequenceIndexFromId(65535), -1);
    EXPECT_EQ(SequenceIndexFromId(1), 1);
    std::string clean = "Ok_1";
    EXPECT_TRUE(IsCleanName(clean));
    std::string dirty = "N\xB0 1";
    // A false answer also cleans the string in place, taking out the 0xB0 byte.
    EXPECT_FALSE(IsCleanName(dirty));
    EXPECT_EQ(dirty, "N 1");
}

// Builds the 60 stored bytes of a screen in either byte order. Big-endian records carry the
// accented letter in Mac Roman, 0x83, the others in Windows coding, 0xC9. The literals are split
// because the c after the escape is itself a hex digit. Values such as 0x0102 have two unequal
// bytes, so a missed swap shows.
RecordFixture ScreenBytes(bool big, std::uint16_t id) {
    RecordFixture f(60, big);
    f.Text(0, big ? "\x83" "cran" : "\xC9" "cran")  // Écran
        .U16(22, id)
        .U16(24, 3)
        .Rect(26, 1, 2, 300, 400)
        .U8(34, 1)
        .U8(35, 0x35)
        .U16(38, 0x0102)
        .U16(40, 0x0304)
        .Color(42, 0xAA00, 0xBB00, 0xCC00)
        .U16(48, 1)
        .U16(54, 0x0506)
        .U8(56, 1)
        .U8(57, 1)
        .U8(58, 1)
        .U8(59, 0x59);
    return f;
}

// Expects the same values whichever byte order was stored, so the numbers must have been swapped
// and the name converted to 0xC9.
void ExpectStoredScreen(const ScreenRecord& r, std::uint16_t id) {
    EXPECT_EQ(r.Name(), "\xC9" "cran");
    EXPECT_EQ(r.Id(), id);
    EXPECT_EQ(r.SequenceId(), 3);
    EXPECT_EQ(r.Bounds(), (Rect{1, 2, 300, 400}));
    // Read from the raw bytes to show that this byte also survives the reading.
    EXPECT_EQ(r.bytes[35], 0x35);
    EXPECT_EQ(r.Word38(), 0x0102);
    EXPECT_EQ(r.Word40(), 0x0304);
    EXPECT_EQ(r.Background(), (RGBColor{0xAA00, 0xBB00, 0xCC00}));
    EXPECT_EQ(r.Get<std::uint16_t>(48), 1);
    EXPECT_EQ(r.Get<std::uint16_t>(54), 0x0506);
    EXPECT_EQ(r.OutlineFlag2(), 1);
    EXPECT_EQ(r.OutlineFlag3(), 1);
}

TEST_F(ScreensTest, ScreenRecordsFromStreamsAndFiles) {
    for (const bool big : {false, true}) {
        // Empties the table for each byte order, since the indexes below count from 0.
        NewScenario(false);
        ReadAs(6005, big);
        MemoryStream s = StreamOf(ScreenBytes(big, 7).Str());
        ASSERT_EQ(ReadScreenRecordFromStream(s), 0);
        ExpectStoredScreen(ScreenListAt(0), 7);
        EXPECT_EQ(ScreenListAt(0).MadeWhilePlaying(), 1);
        EXPECT_EQ(ScreenListAt(0).bytes[59], 0x59);

        // Version 5000 stores 58 bytes and no made-while-playing flag.
        ReadAs(5000, big);
        // Two cut records back to back: the second reads correctly only if the first read took
        // exactly 58 bytes. The cut drops byte 58, where the made-while-playing flag is.
        const std::int16_t ref =
            OpenFileOf(ScreenBytes(big, 8).Str().substr(0, 58) + ScreenBytes(big, 9).Str().substr(0, 58));
        ASSERT_EQ(ReadScreenRecord(ref), tbx::noErr);
        ASSERT_EQ(ReadScreenRecord(ref), tbx::noErr);
        ExpectStoredScreen(ScreenListAt(1), 8);
        ExpectStoredScreen(ScreenListAt(2), 9);
        EXPECT_EQ(ScreenListAt(2).MadeWhilePlaying(), 0);
        EXPECT_EQ(ReadScreenRecord(ref), tbx::eofErr);

        ReadAs(6000, big);
        const std::int16_t full = OpenFileOf(ScreenBytes(big, 10).Str());
        ASSERT_EQ(ReadScreenRecord(full), tbx::noErr);
        // Index 4 and not 3, because the read that met the end of the file has already used index
        // 3.
        EXPECT_EQ(ScreenListAt(4).MadeWhilePlaying(), 1);
        EXPECT_EQ(FileBytesLeft(full), 0);
    }
}

// Writes the table as one run of records, reads it back into a new scenario, and then tries last
// indexes that must be refused.
TEST_F(ScreensTest, ScreenTableInOneBlock) {
    ReadAs(6005, false);
    for (std::uint16_t id : {4, 5, 6}) {
        MemoryStream s = StreamOf(ScreenBytes(false, id).Str());
        ASSERT_EQ(ReadScreenRecordFromStream(s), 0);
    }
    MemoryStream table;
    ASSERT_EQ(WriteScreenTable(table), 0);
    // Three records of 60 bytes with no header or count, so the reader has to be told how many
    // there are.
    EXPECT_EQ(table.size, 180);
    MemoryStream one;
    // The argument is an index, so this writes the screen with id 5.
    ASSERT_EQ(WriteScreenRecord(one, 1), 0);
    EXPECT_EQ(one.size, 60);
    // A copy and not a reference, since the new scenario below clears the table.
    const ScreenRecord second = ScreenListAt(1);

    NewScenario(false);
    // The second argument is the last index, not the count: 2 reads three records.
    ASSERT_EQ(ReadScreenTable(table, 2), 0);
    EXPECT_EQ(TheScenario.LastScreenIndex, 2);
    EXPECT_EQ(ScreenListAt(1).bytes, second.bytes);
    ASSERT_EQ(ReadScreenRecordAt(one, 0), 0);
    EXPECT_EQ(ScreenListAt(0).Id(), 5);
    // Rewinds the stream so that the next read fails for its size alone: last index 3 needs 240
    // bytes and there are 180.
    table.readPosition = 0;
    EXPECT_EQ(ReadScreenTable(table, 3), 1);      // more than the stream holds
    EXPECT_EQ(ReadScreenTable(table, 2001), 1);   // more than the table holds
    // The refused reads have left the last index as it was.
    EXPECT_EQ(TheScenario.LastScreenIndex, 2);
    MemoryStream empty;
    // A last index of -1 is an empty table. It needs no bytes, so an empty stream will do, and it
    // clears what was there.
    EXPECT_EQ(ReadScreenTable(empty, -1), 0);
    EXPECT_EQ(TheScenario.LastScreenIndex, -1);
}

TEST_F(ScreensTest, SequenceRecordsAndTheCurrentSequence) {
    for (const bool big : {false, true}) {
        NewScenario(false);
        ReadAs(5000, big);
        // A stored sequence takes 54 bytes with its id at 42. The outline bytes at 52 and 53
        // differ, so mixing them up would show.
        auto bytes = [big](std::uint16_t id) {
            RecordFixture f(54, big);
            f.Text(0, "Chapitre").U16(42, id).U16(44, 0x0102).U16(50, 9).U8(52, 0).U8(53, 1);
            return f.Str();
        };
        const std::int16_t ref = OpenFileOf(bytes(5) + bytes(7));
        ASSERT_EQ(ReadSequenceRecord(ref), tbx::noErr);
        ASSERT_EQ(ReadSequenceRecord(ref), tbx::noErr);
        const SequenceRecord& r = SequenceListAt(1);
        EXPECT_EQ(r.Name(), "Chapitre");
        EXPECT_EQ(r.Id(), 7);
        EXPECT_EQ(r.Get<std::uint16_t>(44), 0x0102);
        EXPECT_EQ(r.Get<std::uint16_t>(50), 9);
        EXPECT_EQ(r.OutlineFlag1(), 0);
        EXPECT_EQ(r.OutlineFlag2(), 1);
        // The ids the new sequences were given are gone: the current
        // sequence is one that exists.
        EXPECT_EQ(TheScenario.CurrentSequenceId, 5);

        MemoryStream s = StreamOf(bytes(0));
        ASSERT_EQ(ReadSequenceRecordFromStream(s), 0);
        // With a stored id of 0 the current sequence is now the one just read, at index 2, and no
        // longer 5.
        EXPECT_EQ(SequenceIndexFromId(TheScenario.CurrentSequenceId), 2);
        MemoryStream out;
        ASSERT_EQ(WriteSequenceRecord(out, 0), 0);
        // Reads over an existing slot, so the sequence at index 2 takes on the id 5 of the one
        // written from index 0.
        ASSERT_EQ(ReadSequenceRecordAt(out, 2), 0);
        EXPECT_EQ(SequenceListAt(2).Id(), 5);
    }
}

}  // namespace

}  // namespace screens_test
