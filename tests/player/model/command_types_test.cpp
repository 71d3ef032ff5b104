/*
 * Checks the defaults, names, ids, owned records and XML words of the player's command types. Most
 * tests add records with AddCommandRecord, whose second argument asks for the string, path or
 * script records that some types own, and then read the result through the record's getters. The
 * tests share the global scenario: the document size set in TheScenario before a call can end up
 * in the new record, and ids depend on the commands already in the list. The expected defaults are
 * kept apart from the code under test, as a table of differences laid over one common set.
 */
#include "player/model/command_types.h"

#include <gtest/gtest.h>

#include <map>

#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/scenario.h"
#include "player/model/script_records.h"
#include "player/model/string_records.h"
#include "support/player/scenario_fixture.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace command_types_test {

namespace {

using namespace lv6;

// Loads a small message table on top of the scenario fixture. The names tested follow the rule
// message number = type + 1: type 0 reads message 1, "Go to screen", and type 16 reads message 17,
// "Script". Message 3 is left out on purpose for the empty name of type 2, so adding it here would
// break that check.
class CommandTypesTest : public lv6test::ScenarioTest {
protected:
    // The base set-up runs first. A failed ASSERT here is fatal, so the test body does not run
    // without its message texts.
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        ASSERT_TRUE(LoadMessageTableText("@ 102\n1: Go to screen\n5: Object\n17: Script\n24: Path motion\n"));
    }
};

// The defaults of the command types, restated from the type table: every
// value that differs from the common defaults, by field name. "width" and
// "height" stand for the document size.
struct Expected {
    // Also serves as the argument to AddCommandRecord, and is printed with the parameter checks so
    // that a failure names its row.
    std::uint16_t type;
    // Keys are "param1" to "param9", "real", "trigger" and "blend". A misspelt key would only add
    // an unused entry to the map, and the intended field would be checked against the common
    // default.
    std::map<std::string, double> fields;
};

// An empty map means that the type has the common defaults throughout. The type numbers have gaps,
// so a row's position is not its type. In rows 30 and 31, -1001 and -1002 are markers that the
// test replaces with the document width and height; no other default may use these values in those
// two fields.
const std::vector<Expected> kTable = {
    {0, {{"param3", 0}, {"param4", -1}, {"param5", 80}, {"param6", 0}}},
    {1, {{"param3", 0}, {"param4", -1}, {"param5", 80}, {"param6", 0}}},
    {2, {{"param4", -1}, {"param5", 80}, {"param6", 0}}},
    {3, {}},
    {4, {{"param3", -1}, {"param4", 80}, {"param5", 0}}},
    {5, {}},
    {6, {{"param3", 0}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"param7", 0}, {"param8", 0}, {"param9", 0}, {"real", 0}}},
    {7, {{"param3", 65280}, {"param4", 65280}, {"param5", 65280}, {"param6", 0}, {"param7", 0}, {"real", 0},
         {"param8", 0}, {"param9", 0}, {"blend", 100}}},
    {8, {}},
    {9, {{"param2", -1}, {"param3", 0}}},
    {10, {{"param2", -1}, {"param3", 150}, {"param4", 0}, {"param5", 0}}},
    {11, {{"param2", -1}, {"param3", 150}, {"param4", 0}, {"param5", 0}}},
    {12, {{"param2", -1}, {"param3", 10}, {"param4", 0}, {"param5", 0}, {"param7", 0}}},
    {13, {{"trigger", 4}, {"param2", -1}, {"param3", 0}, {"param4", -1}, {"param5", 0}, {"param6", 0}, {"param7", 0}}},
    {14, {}},
    {15, {}},
    {16, {}},
    {17, {{"param1", 5}, {"param2", -1}, {"param3", 0}, {"param5", 0}, {"param6", 0}, {"param7", 0}, {"real", 180},
          {"param8", 0}, {"param9", 45}}},
    {18, {}},
    {19, {}},
    {20, {{"param3", 0}}},
    {21, {{"param2", -1}, {"param3", 0}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"param7", 0}, {"param8", 0}, {"param9", 0}}},
    {22, {{"param2", -1}, {"param3", 10}, {"param4", 0}}},
    {23, {{"param2", -1}, {"param3", 1}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"real", 1}, {"param8", 0}}},
    {24, {{"param2", -1}, {"param3", 45}, {"param4", 10}, {"param5", 0}, {"param6", 1}, {"param7", 0}}},
    {25, {{"param2", -1}, {"param3", 0}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"param7", 0}, {"param8", 0}, {"param9", 0}, {"real", 0}}},
    {26, {{"trigger", 65535}}},
    {27, {{"param1", 2}, {"param2", -1}, {"param3", 0}}},
    {28, {{"param2", -1}, {"param3", 0}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"param7", 0}, {"param8", 0}, {"param9", 0}, {"real", 0}}},
    {29, {}},
    {30, {{"param2", -1}, {"param3", 1}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"param7", -1001}, {"real", -1002}}},
    {31, {{"param2", -1}, {"param3", 1}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"param7", -1001}, {"real", -1002}}},
    {33, {{"param2", -1}, {"param3", 0}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"param7", 0}, {"real", 0}}},
    {35, {{"param2", -1}, {"param3", 0}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"param7", 0}, {"real", 0}}},
    {36, {{"param2", -1}, {"param3", 0}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"param7", 0}, {"param8", 0}, {"param9", 0}, {"real", 0}}},
    {37, {{"param2", -1}, {"param3", 0}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"param7", 0}, {"param8", 0}, {"param9", 0}, {"real", 0}}},
    {100, {}},
    {180, {{"param2", -1}, {"param3", 0}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"param7", 0}, {"param8", 0}, {"param9", 0}, {"real", 0}}},
    {181, {{"param1", 2}, {"param2", -1}, {"param3", 0}}},
    {182, {}},
    {183, {{"param3", 0}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"param7", 0}, {"param8", 0}, {"param9", 0}, {"real", 0}}},
    {184, {{"param2", -1}, {"param3", -1}, {"param4", -1}, {"param5", 0}, {"param6", -1}, {"param7", -1}, {"real", 1},
           {"param8", 0}, {"param9", 0}}},
    {185, {{"param2", -1}, {"param3", 0}, {"param4", 0}, {"param5", 0}, {"param6", 0}, {"param7", 0}, {"param8", 0}, {"param9", 0}, {"real", 0}}},
    {186, {}},
    {254, {}},
};

// Builds the full expectation for each row in two layers and compares it with a fresh record. Type
// 10, for example, gets param2 = -1, param3 = 150, param4 = 0 and param5 = 0 from its row, while
// param6 = 1, trigger = 6 and blend = 1 stay from the common set.
TEST_F(CommandTypesTest, EveryTypeStartsWithItsDefaults) {
    TheScenario.DocumentWidth = 1024;
    TheScenario.DocumentHeight = 768;
    // A type added to the program's table fails here until it gets a row in kTable.
    ASSERT_EQ(CommandTypes().size(), kTable.size());
    for (const Expected& e : kTable) {
        // Each row starts from a new scenario, because the id check below expects 0, the first
        // free id of an empty command list.
        NewScenario(false);
        // Set again after NewScenario, so that the size in force when the record is added is the
        // one the markers are turned into.
        TheScenario.DocumentWidth = 1024;
        TheScenario.DocumentHeight = 768;
        const CommandRecord* r = AddCommandRecord(e.type, false);
        ASSERT_NE(r, nullptr);
        std::map<std::string, double> want = {{"param1", 1}, {"param2", 0}, {"param3", 1}, {"param4", 1},
                                              {"param5", 1}, {"param6", 1}, {"param7", 1}, {"param8", 0},
                                              {"param9", 0}, {"real", 0},   {"trigger", 6}, {"blend", 1}};
        // The row's values overwrite the common ones, so this must come before the markers are
        // replaced.
        for (const auto& [field, value] : e.fields) want[field] = value;
        // For types 30 and 31 this gives param7 = 1024 and, on the next line, real = 768.
        if (want["param7"] == -1001) want["param7"] = 1024;
        if (want["real"] == -1002) want["real"] = 768;
        // Param counts from 1, not 0.
        for (int n = 1; n <= 9; ++n)
            EXPECT_EQ(r->Param(n), want["param" + std::to_string(n)]) << "type " << e.type << " param" << n;
        EXPECT_EQ(r->RealParam(), want["real"]) << "type " << e.type;
        EXPECT_EQ(r->Trigger(), want["trigger"]) << "type " << e.type;
        EXPECT_EQ(r->Blend(), want["blend"]) << "type " << e.type;
        // The common part.
        EXPECT_EQ(r->Type(), e.type);
        EXPECT_EQ(r->Id(), 0);
        EXPECT_EQ(r->Scope(), kScopeObject);
        EXPECT_EQ(r->TimerValue(), 0);
        EXPECT_EQ(r->EventName(), "");
        EXPECT_EQ(r->TextParam(), "");
        EXPECT_EQ(r->ConditionVariableId(), 65535);
        EXPECT_EQ(r->ConditionValue(), 0.0);
        EXPECT_EQ(r->ConditionOperator(), 1);
        EXPECT_EQ(r->ConditionObjectId(), 65535);
        EXPECT_EQ(r->ConditionObjectState(), 1);
        EXPECT_EQ(r->RectParam(), (Rect{0, 0, 0, 0}));
        // One check for four flags: the sum is 0 when all of them are clear, but a failure does
        // not tell which one was set.
        EXPECT_EQ(r->Trace() + r->OutlineFlag1() + r->OutlineFlag2() + r->Selected(), 0);
        EXPECT_EQ(r->SpareFlag(), 1);
        EXPECT_EQ(r->Enabled(), 1);
    }
}

TEST_F(CommandTypesTest, NamesComeFromTheMessageTable) {
    EXPECT_EQ(AddCommandRecord(0, false)->Name(), "Go to screen");
    EXPECT_EQ(AddCommandRecord(16, false)->Name(), "Script");
    // The fixture's message table holds no "Alias", so this name cannot have come from there.
    const CommandRecord* alias = AddCommandRecord(100, false);
    EXPECT_EQ(alias->Name(), "Alias");
    // Until it is changed an alias stands for the command whose id is 1.
    EXPECT_EQ(alias->Param1(), 1);
    // No text for the type: an empty name.
    EXPECT_EQ(AddCommandRecord(2, false)->Name(), "");
    // A type outside the table takes the common defaults.
    const CommandRecord* other = AddCommandRecord(50, false);
    // The unknown number is kept as the record's type; only the defaults fall back.
    EXPECT_EQ(other->Type(), 50);
    EXPECT_EQ(other->Param3(), 1);
    EXPECT_EQ(other->Trigger(), 6);
}

// Ids 0 and 2 are taken by hand, so the next new command gets the gap, 1, and the one after it
// gets 3.
TEST_F(CommandTypesTest, NewIdsFillTheGapsAndOnlyTheNewCommandIsSelected) {
    AddCommandRecord(3, false)->SetId(0);
    AddCommandRecord(3, false)->SetId(2);
    // Selected by hand so that the later check can see the selection being cleared by adding a
    // command.
    CommandListAt(0).SetSelected(1);
    EXPECT_EQ(AddCommandRecord(3, false)->Id(), 1);
    EXPECT_EQ(AddCommandRecord(3, false)->Id(), 3);
    EXPECT_EQ(CommandListAt(0).Selected(), 0);
    // This is the index of the last command, not a count: four commands give 3.
    EXPECT_EQ(TheScenario.LastCommandIndex, 3);
}

// The new record's id is stored in a parameter that depends on the type: param3 for type 29,
// param2 for types 19 and 182, param7 for type 23 and param1 for types 16 and 26.
TEST_F(CommandTypesTest, OwnedRecordsAreMadeWhenAsked) {
    const CommandRecord* variables = AddCommandRecord(29, true);
    // Stops the test on a negative index, before the next line uses it to reach into the string
    // list.
    ASSERT_GE(StringIndexFromId(static_cast<std::uint16_t>(variables->Param3())), 0);
    EXPECT_EQ(StringListAt(StringIndexFromId(static_cast<std::uint16_t>(variables->Param3()))).Text(), "0");
    const CommandRecord* internet = AddCommandRecord(19, true);
    EXPECT_EQ(StringListAt(StringIndexFromId(static_cast<std::uint16_t>(internet->Param2()))).Text(), "http://");
    const CommandRecord* mail = AddCommandRecord(182, true);
    ASSERT_GE(StringIndexFromId(static_cast<std::uint16_t>(mail->Param2())), 0);
    EXPECT_EQ(StringListAt(StringIndexFromId(static_cast<std::uint16_t>(mail->Param2()))).Text(), "");
    // Three string records have been made, so the last index is 2.
    EXPECT_EQ(TheScenario.LastStringIndex, 2);

    const CommandRecord* path = AddCommandRecord(23, true);
    EXPECT_GE(PathIndexFromId(static_cast<std::uint16_t>(path->Param7())), 0);
    // The ids are copied out as plain numbers, so the checks below need no pointer to either
    // record.
    const std::int32_t script = AddCommandRecord(16, true)->Param1();
    const std::int32_t objectScript = AddCommandRecord(26, true)->Param1();
    EXPECT_EQ(ScriptListCount(), 2);
    EXPECT_NE(script, objectScript);
    EXPECT_GE(FindScriptIndex(static_cast<std::uint16_t>(objectScript)), 0);
    // A new script record counts in the list but has no text yet, which is reported as nullopt and
    // not as an empty string.
    EXPECT_EQ(GetScriptText(static_cast<std::uint16_t>(script)), std::nullopt);

    // Without: no record, the parameters keep their defaults.
    const CommandRecord* bare = AddCommandRecord(29, false);
    EXPECT_EQ(bare->Param3(), 1);
    // Type 254 owns nothing: even when asked, it keeps param1 = 1, and the script and string
    // totals stay as they were.
    const CommandRecord* define = AddCommandRecord(254, true);
    EXPECT_EQ(define->Param1(), 1);
    EXPECT_EQ(ScriptListCount(), 2);
    EXPECT_EQ(TheScenario.LastStringIndex, 2);
}

// The size is read when the command is added. Changing it between the two calls shows that the
// second record gets 1280 by 720 and not the earlier 640 by 480.
TEST_F(CommandTypesTest, PrintCommandsTakeTheDocumentSizeOfTheirMoment) {
    TheScenario.DocumentWidth = 640;
    TheScenario.DocumentHeight = 480;
    EXPECT_EQ(AddCommandRecord(30, false)->Param7(), 640);
    TheScenario.DocumentWidth = 1280;
    TheScenario.DocumentHeight = 720;
    const CommandRecord* shot = AddCommandRecord(31, false);
    EXPECT_EQ(shot->Param7(), 1280);
    EXPECT_EQ(shot->RealParam(), 720.0);
}

TEST_F(CommandTypesTest, XmlWords) {
    struct Case {
        const char* word;
        // Holds nullopt where the word must not match a type.
        std::optional<std::uint16_t> type;
    };
    // Letter case is ignored, but the whole word must match: "goto" is not accepted for
    // "gotoScreen".
    for (const Case& c : {Case{"gotoScreen", 0}, Case{"GOTOSCREEN", 0}, Case{"objectBasic", 4}, Case{"objectScript", 26},
                          Case{"variables", 29}, Case{"alphaChannel", 180}, Case{"mail", 182}, Case{"group", std::nullopt},
                          Case{"printScene", std::nullopt}, Case{"", std::nullopt}, Case{"goto", std::nullopt}}) {
        EXPECT_EQ(CommandTypeFromXmlWord(c.word), c.type) << c.word;
    }
    // For both types checked here the kind is the type plus 1.
    EXPECT_EQ(CommandXmlKind(0), 1);
    EXPECT_EQ(CommandXmlKind(182), 183);
    // Every type with a word is found by it.
    for (const CommandTypeInfo& info : CommandTypes()) {
        // Types without a word are skipped, since the empty word finds no type. The round trip
        // also needs the words to be unique: if two types shared one, the lookup could return only
        // one of them.
        if (!info.xmlWord.empty()) {
            EXPECT_EQ(CommandTypeFromXmlWord(info.xmlWord), info.type);
        }
    }
}

}  // namespace

}  // namespace command_types_test
