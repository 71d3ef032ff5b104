/*
 * Checks how variable and string records are added, looked up, deleted, read and written in the
 * global scenario. Both fixtures build on ScenarioTest, which supplies the scenario, the recorded
 * seam calls and the stream and file helpers. ReadAs sets the format version and byte order for
 * the reads that follow, so it has to come before them. Byte images are laid out by hand with
 * RecordFixture, read through the stream and file readers, and compared field by field.
 */
#include "player/model/variables.h"

#include <gtest/gtest.h>

#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/string_records.h"
#include "support/player/record_fixture.h"
#include "support/player/scenario_fixture.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace variables_strings_test {

namespace {

using namespace lv6;
using lv6test::RecordFixture;

class VariablesTest : public lv6test::ScenarioTest {};

// A new scenario already holds seven variables with ids 0 to 6, each id equal to its index, so the
// first one added gets id 7.
TEST_F(VariablesTest, BuiltInVariables) {
    const std::vector<std::string> names = {"MouseH", "MouseV", "ScreenTime", "SceneTime", "DeltaH", "DeltaV", "Random"};
    for (std::int16_t i = 0; i < 7; ++i) {
        const VariableRecord& v = VariableListAt(i);
        EXPECT_EQ(v.Name(), names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(v.Id(), i);
        EXPECT_EQ(v.ValueType(), 0);
        EXPECT_EQ(v.Persistent(), 1);
        EXPECT_EQ(v.InitialValue(), 0.0);
    }
    // Lookup ignores case. 65535 is the answer for a name that no variable has.
    EXPECT_EQ(VariableIdFromName("screentime"), 2);
    EXPECT_EQ(VariableIdFromName("nothing"), 65535);
    VariableRecord* added = AddVariableRecord("Score #2");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Id(), 7);
    // The # is dropped from the stored name, so "Score #2" becomes "Score 2" and then shares its
    // name with the next record added.
    EXPECT_EQ(added->Name(), "Score 2");
    EXPECT_EQ(TheScenario.ScenarioChanged, 1);
    // Names need not be unique.
    EXPECT_EQ(AddVariableRecord("Score 2")->Id(), 8);
    // With two records of the same name the lookup gives the first in the list: 7, not 8.
    EXPECT_EQ(VariableIdFromName("SCORE 2"), 7);
}

TEST_F(VariablesTest, DeletingFreesTheId) {
    AddVariableRecord("Seven");
    seams.Clear();
    // Eight records stand at indexes 0 to 7. Removing id 3 shifts the later ones down, so id 7 is
    // then found at index 6, and the next record added takes the freed id 3 rather than 8.
    DeleteVariableRecord(3);
    EXPECT_EQ(seams.calls, (std::vector<std::string>{"RefreshOutline 0", "UpdateMenus"}));
    EXPECT_EQ(TheScenario.LastVariableIndex, 6);
    EXPECT_EQ(VariableIndexFromId(3), -1);
    EXPECT_EQ(VariableIndexFromId(7), 6);
    EXPECT_EQ(AddVariableRecord("New")->Id(), 3);
    seams.Clear();
    // Ids that name no variable change nothing and reach no seam, so neither the outline nor the
    // menus are refreshed.
    DeleteVariableRecord(65535);
    DeleteVariableRecord(40);
    EXPECT_TRUE(seams.calls.empty());
    std::string name = "kept";
    GetVariableName(40, name);
    EXPECT_EQ(name, "kept");
    GetVariableName(3, name);
    EXPECT_EQ(name, "New");
}

// The 1072-byte form. The flag picks the byte order and the text encoding together: é is 0x8E in
// Mac Roman and 0xE9 in Windows text. The literals are split after the escape because a following
// e would be read as another hex digit.
RecordFixture VariableBytes(bool big) {
    RecordFixture f(1072, big);
    f.F64(0, 1.5)
        .F64(8, -2.25)
        .Text(16, big ? "Dur\x8E" "e" : "Dur\xE9" "e")
        .U16(58, 31)
        .Text(60, big ? "r\x8F" "gle" : "r\xE8" "gle")
        .U8(1060, 1)
        .U8(1061, 0x61)
        .Rect(1062, 1, 2, 3, 4)
        .U8(1070, 0)
        .U8(1071, 0x71);
    return f;
}

TEST_F(VariablesTest, RecordsInEveryFormAndByteOrder) {
    for (const bool big : {false, true}) {
        // Starting over in each pass leaves just the seven built-in variables, so the three
        // records read land at indexes 7, 8 and 9 both times.
        NewScenario(false);
        ReadAs(6000, big);
        MemoryStream s = StreamOf(VariableBytes(big).Str());
        ASSERT_EQ(ReadVariableRecordFromStream(s), 0);
        ASSERT_EQ(ReadVariableRecord(OpenFileOf(VariableBytes(big).Str())), tbx::noErr);
        // The 176-byte form of version 5000.
        ReadAs(5000, big);
        // The text field is shorter here, 102 bytes from 60 to 161, which moves the type and
        // rectangle forward. The 0xEE filler at the end must not show up in a field.
        RecordFixture old(176, big);
        old.F64(0, 1.5)
            .F64(8, -2.25)
            .Text(16, big ? "Dur\x8E" "e" : "Dur\xE9" "e")
            .U16(58, 31)
            .Text(60, big ? "r\x8F" "gle" : "r\xE8" "gle")
            .U8(162, 1)
            .Rect(164, 1, 2, 3, 4)
            .Fill(172, 4, 0xEE);
        ASSERT_EQ(ReadVariableRecord(OpenFileOf(old.Str())), tbx::noErr);
        ASSERT_EQ(TheScenario.LastVariableIndex, 9);
        for (std::int16_t i = 7; i <= 9; ++i) {
            const VariableRecord& v = VariableListAt(i);
            EXPECT_EQ(v.InitialValue(), 1.5);
            EXPECT_EQ(v.CurrentValue(), -2.25);
            EXPECT_EQ(v.Name(), "Dur\xE9" "e");
            EXPECT_EQ(v.Id(), 31);
            EXPECT_EQ(v.TextValue(), "r\xE8" "gle");
            EXPECT_EQ(v.ValueType(), 1);
            EXPECT_EQ(v.RectValue(), (Rect{1, 2, 3, 4}));
        }
        // Reserved bytes kept; the old form is always persistent.
        EXPECT_EQ(VariableListAt(7).bytes[1061], 0x61);
        EXPECT_EQ(VariableListAt(7).bytes[1071], 0x71);
        EXPECT_EQ(VariableListAt(7).Persistent(), 0);
        EXPECT_EQ(VariableListAt(9).Persistent(), 1);
    }
}

TEST_F(VariablesTest, TextsWithoutTerminatorAreCut) {
    ReadAs(5000, false);
    RecordFixture old(176, false);
    // Both fields are filled to the last byte. One byte of each is given up for the terminator, so
    // 42 bytes yield 41 characters and 102 yield 101.
    old.Fill(16, 42, 'n').Fill(60, 102, 't');
    ASSERT_EQ(ReadVariableRecord(OpenFileOf(old.Str())), tbx::noErr);
    EXPECT_EQ(LastVariableRecord().Name(), std::string(41, 'n'));
    EXPECT_EQ(LastVariableRecord().TextValue(), std::string(101, 't'));
    // The stream reader takes the 1072-byte form although version 5000 is set. Its text field of
    // 1000 bytes keeps 999 characters.
    MemoryStream s = StreamOf(RecordFixture(1072, false).Fill(0, 1072, 'x').Str());
    ASSERT_EQ(ReadVariableRecordFromStream(s), 0);
    EXPECT_EQ(LastVariableRecord().TextValue(), std::string(999, 'x'));
    MemoryStream out;
    ASSERT_EQ(WriteVariableRecord(out, TheScenario.LastVariableIndex), 0);
    EXPECT_EQ(out.size, 1072);
    MemoryStream shortStream = StreamOf("abc");
    EXPECT_EQ(ReadVariableRecordFromStream(shortStream), 1);
}

class StringsTest : public lv6test::ScenarioTest {};

TEST_F(StringsTest, AddDuplicateDelete) {
    StringRecord* a = AddStringRecord();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Id(), 0);
    EXPECT_EQ(a->Text(), "");
    EXPECT_EQ(a->StyleId(), 0);
    a->SetText("Bonjour");
    a->SetStyleId(3);
    const std::int32_t copy = DuplicateStringRecord(0);
    ASSERT_EQ(copy, 1);
    EXPECT_EQ(StringListAt(1).Text(), "Bonjour");
    EXPECT_EQ(StringListAt(1).StyleId(), 3);
    EXPECT_EQ(DuplicateStringRecord(9), -1);
    // 65535 stands for no string, so the lookup answers -1 even when a record carries that id.
    StringListAt(1).SetId(65535);
    EXPECT_EQ(StringIndexFromId(65535), -1);
    DeleteStringRecord(0);
    EXPECT_EQ(TheScenario.LastStringIndex, 0);
    DeleteStringRecord(42);
    EXPECT_EQ(TheScenario.LastStringIndex, 0);
}

TEST_F(StringsTest, CopyObjectString) {
    ObjectRecord* source = AddObjectRecord(0, Rect{}, false, false);
    ObjectRecord* target = AddObjectRecord(0, Rect{}, false, false);
    StringRecord* text = AddStringRecord();
    text->SetText("Titre");
    source->SetHasText(1);
    source->SetTextId(text->Id());
    target->SetTextId(text->Id());
    // Both objects name string 0 beforehand. The copy gives the target a string record of its own,
    // with id 1, instead of leaving the text shared.
    CopyObjectString(0, 1);
    EXPECT_EQ(TheScenario.LastStringIndex, 1);
    EXPECT_EQ(ObjectListAt(1).TextId(), 1);
    EXPECT_EQ(StringListAt(1).Text(), "Titre");
    // A text id that names no string: the source loses its text flag.
    ObjectListAt(0).SetTextId(50);
    CopyObjectString(0, 1);
    EXPECT_EQ(ObjectListAt(0).HasText(), 0);
    EXPECT_EQ(TheScenario.LastStringIndex, 1);
    EXPECT_EQ(ObjectListAt(1).TextId(), 1);
}

TEST_F(StringsTest, RecordsInEveryFormAndByteOrder) {
    for (const bool big : {false, true}) {
        NewScenario(false);
        ReadAs(6000, big);
        RecordFixture f(1004, big);
        // The two bytes of each number differ, so a read in the wrong byte order would show:
        // 0x0203 would come out as 0x0302.
        f.U16(0, 0x0203).Text(2, big ? "na\x8Fve" : "na\xEFve").U16(1002, 0x0405);
        MemoryStream s = StreamOf(f.Str());
        ASSERT_EQ(ReadStringRecordFromStream(s), 0);
        ASSERT_EQ(ReadStringRecord(OpenFileOf(f.Str())), tbx::noErr);
        ReadAs(5000, big);
        RecordFixture old(260, big);
        old.U16(0, 0x0203).Text(2, big ? "na\x8Fve" : "na\xEFve").U16(258, 0x0405);
        ASSERT_EQ(ReadStringRecord(OpenFileOf(old.Str())), tbx::noErr);
        ASSERT_EQ(TheScenario.LastStringIndex, 2);
        for (std::int16_t i = 0; i <= 2; ++i) {
            EXPECT_EQ(StringListAt(i).Id(), 0x0203);
            EXPECT_EQ(StringListAt(i).StyleId(), 0x0405);
        }
        // Mac Roman 0x8F is è; read as Windows text 0xEF is ï.
        EXPECT_EQ(StringListAt(0).Text(), big ? "na\xE8ve" : "na\xEFve");
        EXPECT_EQ(StringListAt(2).Text(), StringListAt(0).Text());
    }
    MemoryStream out;
    ASSERT_EQ(WriteStringRecord(out, 0), 0);
    EXPECT_EQ(out.size, 1004);
}

}  // namespace

}  // namespace variables_strings_test
