/*
 * Checks command records through their whole life: finding ids, deleting and copying commands with
 * what they own, preparing aliases and groups for a run, applying script definitions, and reading
 * current and older layouts in both byte orders. Commands name each other by id, while the list is
 * addressed by index, so the tests keep converting between the two. All of them work on the shared
 * TheScenario, where Add appends at the end and a deletion closes the gap. Loops over several
 * cases start a new scenario each time, so that the record under test is again at index 0.
 */
#include "player/model/command_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "player/model/command_types.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/script_records.h"
#include "player/model/string_records.h"
#include "support/player/record_fixture.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace command_records_test {

namespace {

using namespace lv6;
using lv6test::RecordFixture;

class CommandRecordsTest : public lv6test::ScenarioTest {
protected:
    // A command of the type with the given id, scope and owner; its index.
    static std::int16_t Add(std::uint16_t type, std::uint16_t id, std::uint16_t scope = kScopeObject,
                            std::uint16_t owner = 0, bool owned = false) {
        // With owned set, the command also gets the records its type needs, such as the path named
        // by param7 of type 23 or the string named by param3 of type 29.
        CommandRecord* r = AddCommandRecord(type, owned);
        // An ASSERT cannot be used here, because it returns without a value and this function has
        // to return one.
        EXPECT_NE(r, nullptr);
        r->SetId(id);
        r->SetScope(scope);
        r->SetOwnerId(owner);
        // The record was appended, so the last index is its own. It holds only until a command
        // before it is deleted, while the id stays valid.
        return TheScenario.LastCommandIndex;
    }
    // The id must exist: an unknown one gives index -1, which would go straight into
    // CommandListAt.
    static CommandRecord& Command(std::uint16_t id) { return CommandListAt(CommandIndexFromId(id)); }
    static std::vector<std::uint16_t> Ids() {
        std::vector<std::uint16_t> ids;
        for (std::int16_t i = 0; i <= TheScenario.LastCommandIndex; ++i) ids.push_back(CommandListAt(i).Id());
        return ids;
    }
    static std::uint16_t NewScript(const std::string& text) {
        ScriptRecord* s = AddScriptRecord();
        const std::uint16_t id = s->Id();
        SetScriptText(id, text);
        return id;
    }
};

TEST_F(CommandRecordsTest, TheTwoParameterNamesReadTheSameBytes) {
    CommandRecord r;
    // The 13 slots of 32 bits hold differing values, so each named parameter shows which slot it
    // reads. Param1 to param7 are slots 0 to 6, the real number takes slots 7 and 8, param8 and
    // param9 are slots 9 and 10, and the rectangle fills 11 and 12. Its top and bottom are the low
    // halves of those two slots.
    for (int n = 0; n < 13; ++n) r.SetP(n, 1000 + n);
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(r.Param(n), 1000 + n - 1);
    EXPECT_EQ(r.Param8(), 1009);
    EXPECT_EQ(r.Param9(), 1010);
    EXPECT_EQ(r.RectParam().top, 1011);
    EXPECT_EQ(r.RectParam().bottom, 1012);
    r.SetRealParam(2.5);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(2.5);
    // The 64-bit real number spans two slots with its low half first.
    EXPECT_EQ(static_cast<std::uint32_t>(r.P(7)), static_cast<std::uint32_t>(bits));
    EXPECT_EQ(static_cast<std::uint32_t>(r.P(8)), static_cast<std::uint32_t>(bits >> 32));
    r.SetParam9(-5);
    EXPECT_EQ(r.P(10), -5);
}

TEST_F(CommandRecordsTest, IdsAndLookups) {
    EXPECT_EQ(FindFreeCommandId(), 0);
    EXPECT_EQ(CommandIndexFromId(0), -1);
    // Ids 0, 1 and 3 are taken, so the free id is the gap at 2 and not one past the highest.
    Add(3, 0);
    Add(3, 1);
    Add(3, 3);
    Add(3, 0);
    // The new last record does not count.
    EXPECT_EQ(FindFreeCommandId(), 2);
    EXPECT_TRUE(IsCommandIdUsed(3));
    EXPECT_FALSE(IsCommandIdUsed(2));
    EXPECT_EQ(CommandIndexFromId(3), 2);
    EXPECT_EQ(CommandIndexFromId(65535), -1);

    const std::int16_t group = Add(kCommandGroup, 10, kScopeScreen, 4);
    const std::int16_t member = Add(9, 11, kScopeGroupMember, 10);
    const std::int16_t orphan = Add(9, 12, kScopeGroupMember, 99);
    const std::int16_t plain = Add(9, 13, kScopeObject, 7);
    EXPECT_EQ(GroupCommandIndex(member), group);
    EXPECT_EQ(GroupCommandIndex(orphan), -1);
    // A member's owner is looked up through its group: command 11 names group 10, and that group
    // belongs to 4. The orphan's group 99 does not exist, so the answer is -1.
    EXPECT_EQ(CommandOwnerId(member), 4);
    EXPECT_EQ(CommandOwnerId(orphan), -1);
    EXPECT_EQ(CommandOwnerId(plain), 7);

    const std::int16_t alias = Add(kCommandAlias, 14);
    // An alias holds its target's id in param1, here 13, but resolving it gives an index, here 7.
    // A param1 of -1 means no target.
    CommandListAt(alias).SetParam1(13);
    EXPECT_EQ(ResolveAliasCommand(alias), plain);
    EXPECT_EQ(ResolveAliasCommand(plain), plain);
    CommandListAt(alias).SetParam1(-1);
    EXPECT_EQ(ResolveAliasCommand(alias), -1);
    EXPECT_EQ(CommandIdsOwnedBy(kScopeGroupMember, 10), std::vector<std::uint16_t>{11});
}

TEST_F(CommandRecordsTest, DeletingATargetClearsEveryAliasToIt) {
    Add(9, 1);
    const std::int16_t a = Add(kCommandAlias, 2);
    const std::int16_t b = Add(kCommandAlias, 3);
    CommandListAt(a).SetParam1(1);
    CommandListAt(b).SetParam1(1);
    // IsAliasTarget takes an index and DeleteCommandRecord takes an id. Both calls mean the same
    // command, which has id 1 and stands at index 0.
    EXPECT_TRUE(IsAliasTarget(0));
    DeleteCommandRecord(1);
    EXPECT_EQ(Ids(), (std::vector<std::uint16_t>{2, 3}));
    // The aliases stay in the list but lose their target. Ids are reused, so an alias still
    // holding 1 could later point at an unrelated command.
    EXPECT_EQ(Command(2).Param1(), -1);
    EXPECT_EQ(Command(3).Param1(), -1);
    EXPECT_EQ(TheScenario.LastCommandIndex, 1);
    // An id that names nothing does nothing.
    DeleteCommandRecord(40);
    EXPECT_EQ(Ids(), (std::vector<std::uint16_t>{2, 3}));
}

TEST_F(CommandRecordsTest, DeletingAGroupTakesEveryMemberWhereverItStands) {
    // This member stands before its group. A search that began at the group would miss it, and
    // removing it moves the group down by one index.
    Add(9, 1, kScopeGroupMember, 5);
    Add(9, 2);
    Add(kCommandGroup, 5, kScopeObject, 3);
    Add(kCommandGroup, 6, kScopeGroupMember, 5);  // a group inside the group
    Add(9, 7, kScopeGroupMember, 6);
    Add(9, 8, kScopeGroupMember, 5);
    Add(9, 9, kScopeGroupMember, 77);
    // Group 5 takes 1, 6 and 8 directly and 7 by way of group 6. Command 9 names a group that does
    // not exist, so it stays along with 2.
    DeleteCommandRecord(5);
    EXPECT_EQ(Ids(), (std::vector<std::uint16_t>{2, 9}));
    EXPECT_EQ(TheScenario.LastCommandIndex, 1);
}

TEST_F(CommandRecordsTest, GroupsHoldingThemselvesAreDeletedOnce) {
    // A group named as its own group, and two groups holding each other.
    Add(kCommandGroup, 1, kScopeGroupMember, 1);
    Add(9, 2, kScopeGroupMember, 1);
    Add(kCommandGroup, 3, kScopeGroupMember, 4);
    Add(kCommandGroup, 4, kScopeGroupMember, 3);
    Add(9, 5, kScopeGroupMember, 4);
    Add(9, 6);
    DeleteCommandRecord(1);
    EXPECT_EQ(Ids(), (std::vector<std::uint16_t>{3, 4, 5, 6}));
    // The members of 4 are 3 and 5, and the member of 3 is 4 again. The deletion has to end in
    // spite of this circle and take each command once.
    DeleteCommandRecord(4);
    EXPECT_EQ(Ids(), (std::vector<std::uint16_t>{6}));
}

TEST_F(CommandRecordsTest, DuplicatesOwnTheirOwnRecords) {
    const auto path = static_cast<std::uint16_t>(CommandListAt(Add(23, 0, kScopeObject, 1, true)).Param7());
    const std::uint16_t copy = DuplicateCommandRecord(0);
    EXPECT_EQ(copy, 1);
    EXPECT_EQ(TheScenario.LastCommandIndex, 1);
    const std::uint16_t copyPath = static_cast<std::uint16_t>(Command(copy).Param7());
    // A copy needs its own path. If both commands named the same one, deleting the copy would take
    // the path from the original.
    EXPECT_NE(copyPath, path);
    EXPECT_GE(PathIndexFromId(copyPath), 0);
    DeleteCommandRecord(copy);
    EXPECT_GE(PathIndexFromId(path), 0);
    EXPECT_EQ(PathIndexFromId(copyPath), -1);

    const std::int16_t variables = Add(29, 5, kScopeObject, 1, true);
    const std::uint16_t formula = static_cast<std::uint16_t>(CommandListAt(variables).Param3());
    ASSERT_GE(StringIndexFromId(formula), 0);
    DeleteCommandRecord(5);
    // The string came with the command, so it has to go with it; otherwise it would stay in the
    // list with no command naming it.
    EXPECT_EQ(StringIndexFromId(formula), -1);

    const std::int16_t script = Add(16, 6, kScopeObject, 1);
    CommandListAt(script).SetParam1(NewScript("Beep"));
    const std::uint16_t scriptCopy = DuplicateCommandRecord(6);
    const auto copiedScript = static_cast<std::uint16_t>(Command(scriptCopy).Param1());
    // The script is copied under a new id with the same text, so editing one command's script
    // leaves the other's alone.
    EXPECT_NE(copiedScript, Command(6).Param1());
    EXPECT_EQ(GetScriptText(copiedScript), std::optional<std::string>("Beep"));
    // An unknown id gives 65535, which serves as "no id" in the 16-bit id type.
    EXPECT_EQ(DuplicateCommandRecord(99), 65535);

    // A flash command owns its strings by its action.
    const std::int16_t flash = Add(184, 8, kScopeObject, 1);
    const auto s1 = AddStringRecord()->Id();
    const auto s2 = AddStringRecord()->Id();
    CommandListAt(flash).SetParam3(s1);
    CommandListAt(flash).SetParam6(s2);
    CommandListAt(flash).SetParam1(1);
    // Param1 is the action. With 1 only one of the two strings counts as owned, although both
    // parameters are filled; with 2 the deletion takes both strings.
    EXPECT_EQ(OwnedRecordsOf(CommandListAt(flash)).size(), 1u);
    CommandListAt(flash).SetParam1(2);
    DeleteCommandRecord(8);
    EXPECT_EQ(StringIndexFromId(s1), -1);
    EXPECT_EQ(StringIndexFromId(s2), -1);
}

TEST_F(CommandRecordsTest, AnExpandedAliasDoesNotTakeItsTargetsRecordsWithIt) {
    const std::int16_t target = Add(16, 1, kScopeObject, 1);
    const std::uint16_t script = NewScript("Beep");
    CommandListAt(target).SetParam1(script);
    CommandListAt(Add(kCommandAlias, 2, kScopeObject, 2)).SetParam1(1);
    // Expanding copies the target's type and parameters, so both commands now name one script.
    // From those fields alone a deletion could not tell which command owns it.
    ExpandAliasCommands();
    ASSERT_EQ(Command(2).Type(), 16);
    ASSERT_EQ(Command(2).Param1(), script);
    // The alias goes; the script its target still runs stays.
    DeleteCommandRecord(2);
    EXPECT_GE(FindScriptIndex(script), 0);
    DeleteCommandRecord(1);
    EXPECT_EQ(FindScriptIndex(script), -1);
}

TEST_F(CommandRecordsTest, ObjectAndScreenCommandsGoWithTheirOwner) {
    // The number 4 is used as object, screen, sequence and group id at once, so only the scope
    // tells these owners apart.
    Add(9, 1, kScopeObject, 4);
    Add(9, 2, kScopeScreen, 4);
    Add(9, 3, kScopeSequence, 4);
    Add(kCommandGroup, 4, kScopeObject, 4);
    Add(9, 5, kScopeGroupMember, 4);
    Add(9, 6, kScopeObject, 5);
    // Commands 1 and 4 belong to the object, and 5 goes because its group, 4, goes. Command 6
    // belongs to another object.
    DeleteObjectCommands(4);
    EXPECT_EQ(Ids(), (std::vector<std::uint16_t>{2, 3, 6}));
    DeleteScreenCommands(4);
    EXPECT_EQ(Ids(), (std::vector<std::uint16_t>{3, 6}));
}

TEST_F(CommandRecordsTest, DeletingAnObjectDeletesItsCommands) {
    ObjectRecord* object = AddObjectRecord(0, Rect{0, 0, 10, 10}, false, false);
    const std::uint16_t objectId = object->Id();
    Add(9, 1, kScopeObject, objectId);
    // The neighbouring object id shows that only commands of the deleted object go.
    Add(9, 2, kScopeObject, static_cast<std::uint16_t>(objectId + 1));
    DeleteObjectRecord(objectId, false);
    EXPECT_EQ(Ids(), std::vector<std::uint16_t>{2});
}

TEST_F(CommandRecordsTest, CopyingAnObjectsCommands) {
    const std::int16_t self = Add(4, 1, kScopeObject, 7);
    CommandListAt(self).SetParam2(7);
    const std::int16_t other = Add(4, 2, kScopeObject, 7);
    CommandListAt(other).SetParam2(8);
    const std::int16_t notTarget = Add(9, 3, kScopeObject, 7);
    CommandListAt(notTarget).SetParam2(7);
    Add(kCommandGroup, 4, kScopeObject, 7);
    Add(9, 5, kScopeGroupMember, 4);
    Add(9, 6, kScopeObject, 8);
    CopyObjectCommands(7, 20);
    // Six commands stand at 0 to 5 and four copies follow at 6 to 9 in the same order. The group's
    // member is not copied, because its owner is the group and not the object.
    ASSERT_EQ(TheScenario.LastCommandIndex, 9);
    EXPECT_EQ(CommandIdsOwnedBy(kScopeObject, 20).size(), 4u);
    const CommandRecord& selfCopy = CommandListAt(6);
    EXPECT_EQ(selfCopy.OwnerId(), 20);
    // The original acted on its own object, 7, so the copy has to act on object 20. A target that
    // was another object, such as 8, stays as it is.
    EXPECT_EQ(selfCopy.Param2(), 20);
    EXPECT_EQ(CommandListAt(7).Param2(), 8);
    // Not an object-target kind: param2 is not a target.
    EXPECT_EQ(CommandListAt(8).Param2(), 7);
    // The copied group holds nothing.
    EXPECT_EQ(CommandListAt(9).Type(), kCommandGroup);
    EXPECT_TRUE(CommandIdsOwnedBy(kScopeGroupMember, CommandListAt(9).Id()).empty());
}

TEST_F(CommandRecordsTest, DuplicatingAScreenCopiesItsCommandsThroughTheModel) {
    // The duplicate goes into the current sequence, so one is made first.
    ASSERT_NE(AddSequenceRecord("Seq"), nullptr);
    ScreenRecord* screen = AddScreenRecord(Rect{0, 0, 10, 10}, false);
    const std::uint16_t screenId = screen->Id();
    const std::int16_t timed = Add(9, 1, kScopeScreen, screenId);
    CommandListAt(timed).SetTrigger(32);
    Add(9, 2, kScopeScreen, screenId);
    const std::uint16_t copy = DuplicateScreenRecord(screenId, TheScenario.CurrentSequenceId);
    ASSERT_NE(copy, 65535);
    const std::vector<std::uint16_t> copied = CommandIdsOwnedBy(kScopeScreen, copy);
    // This has to stop the test on a mismatch, since the lines below index both entries.
    ASSERT_EQ(copied.size(), 2u);
    // Trigger 32 is carried over unchanged, and the copies keep the order of the originals.
    EXPECT_EQ(Command(copied[0]).Trigger(), 32);
    // Any other trigger becomes the named event.
    EXPECT_EQ(Command(copied[1]).Trigger(), 26);
}

TEST_F(CommandRecordsTest, RunPreparationExpandsAliasesAndFlattensGroups) {
    const std::int16_t target = Add(4, 1, kScopeObject, 7);
    // The target acts on its own owner, 7. That is why the expanded alias, owned by 9, must end
    // with 9 in param2 and not 7.
    CommandListAt(target).SetParam2(7);
    CommandListAt(target).SetTrigger(8);
    const std::int16_t alias = Add(kCommandAlias, 2, kScopeObject, 9);
    CommandListAt(alias).SetParam1(1);
    const std::int16_t none = Add(kCommandAlias, 3, kScopeObject, 9);
    CommandListAt(none).SetParam1(-1);
    const std::int16_t toAlias = Add(kCommandAlias, 4, kScopeObject, 9);
    CommandListAt(toAlias).SetParam1(5);
    const std::int16_t later = Add(kCommandAlias, 5, kScopeObject, 9);
    CommandListAt(later).SetParam1(-1);
    const std::int16_t otherTarget = Add(4, 6, kScopeObject, 7);
    CommandListAt(otherTarget).SetParam2(3);
    CommandListAt(Add(kCommandAlias, 7, kScopeObject, 9)).SetParam1(6);

    Add(kCommandGroup, 10, kScopeScreen, 30);
    Add(9, 11, kScopeGroupMember, 10);
    Add(9, 12, kScopeGroupMember, 99);

    ExpandAliasCommands();
    FlattenCommandGroups();
    const CommandRecord& expanded = Command(2);
    EXPECT_EQ(expanded.Type(), 4);
    EXPECT_EQ(expanded.OwnerId(), 9);
    EXPECT_EQ(expanded.Param2(), 9);
    EXPECT_EQ(expanded.Trigger(), 8);
    // An alias without a target has nothing to copy, so it stays an alias after the preparation.
    EXPECT_EQ(Command(3).Type(), kCommandAlias);
    // Its target was still an alias when it was expanded.
    EXPECT_EQ(Command(4).Type(), kCommandAlias);
    // Target 6 acts on object 3, which is not its owner, so the number is copied unchanged.
    EXPECT_EQ(Command(7).Param2(), 3);
    // Flattening gives a member its group's scope and owner, so it can be found without the group.
    // Command 12 has no such group and keeps its own scope.
    EXPECT_EQ(Command(11).Scope(), kScopeScreen);
    EXPECT_EQ(Command(11).OwnerId(), 30);
    EXPECT_EQ(Command(12).Scope(), kScopeGroupMember);
}

TEST_F(CommandRecordsTest, ScriptDefinitions) {
    struct Case {
        const char* definitions;
        const char* script;
        const char* result;
    };
    // Only whole words are replaced, so SPEEDY stays while SPEED in brackets changes. The keyword
    // must be in capitals, and a name without a value is removed, which leaves two blanks. After a
    // tab a bare name still works, but a name with a value changes nothing. Values keep their
    // inner blanks and lose those at the end. A comment is cut off the value, unless its opening
    // stands inside quotes.
    const Case cases[] = {
        {"#DEFINE SPEED 10", "Move SPEED SPEEDY (SPEED)", "Move 10 SPEEDY (10)"},
        {"#define SPEED 10", "Move SPEED", "Move SPEED"},
        {"#DEFINE DEBUG", "Trace DEBUG here", "Trace  here"},
        {"#DEFINE\tDEBUG", "Trace DEBUG here", "Trace  here"},
        {"#DEFINE\tSPEED 10", "Move SPEED", "Move SPEED"},
        {"  #DEFINE   A   one two  \r\n#DEFINE B 2 /* comment\r_#DEFINE C 3", "A B C", "one two 2 C"},
        {"#DEFINE WHO \"a /* b\"", "Say WHO", "Say \"a /* b\""},
    };
    for (const Case& c : cases) {
        NewScenario(false);
        const std::int16_t command = Add(kCommandDefineScript, 1);
        // Param1 names the script to change and param2 the script that holds the definitions, both
        // by id.
        CommandListAt(command).SetParam1(NewScript(c.script));
        CommandListAt(command).SetParam2(NewScript(c.definitions));
        EXPECT_EQ(ApplyScriptDefines(1), std::optional<std::string>(c.result)) << c.definitions;
    }
    std::int32_t found = 0;
    // The scenario of the last case is still loaded, so its command and its text "Say WHO" serve
    // the remaining checks.
    EXPECT_TRUE(FindDefineScriptCommand(static_cast<std::uint16_t>(CommandListAt(0).Param1()), found));
    // The value found is the command's id, 1, and not its index, which is 0. A failed search sets
    // it to -1 and does not leave the old value.
    EXPECT_EQ(found, 1);
    EXPECT_FALSE(FindDefineScriptCommand(99, found));
    EXPECT_EQ(found, -1);

    // No command, no script text: none; no definitions: the script itself.
    EXPECT_EQ(ApplyScriptDefines(9), std::nullopt);
    CommandListAt(0).SetParam2(-1);
    EXPECT_EQ(ApplyScriptDefines(1), std::optional<std::string>("Say WHO"));
    CommandListAt(0).SetParam1(-1);
    EXPECT_EQ(ApplyScriptDefines(1), std::nullopt);
}

TEST_F(CommandRecordsTest, DefinitionsMayLengthenTheScriptWithoutLimit) {
    // Far more than twice the script's length plus 10000 bytes.
    std::string script;
    for (int i = 0; i < 200; ++i) script += "X ";
    // Definition lines hold at most 999 characters.
    const std::string value(500, 'v');
    const std::int16_t command = Add(kCommandDefineScript, 1);
    CommandListAt(command).SetParam1(NewScript(script));
    CommandListAt(command).SetParam2(NewScript("#DEFINE X " + value));
    const std::optional<std::string> result = ApplyScriptDefines(1);
    ASSERT_TRUE(result);
    // Each of the 200 names grows from 1 to 500 characters and keeps its blank, so 400 bytes
    // become 100200.
    EXPECT_EQ(result->size(), 200u * 501u);
    EXPECT_EQ(result->substr(0, 501), value + " ");
}

TEST_F(CommandRecordsTest, RecordsFromABigEndianFile) {
    lv6test::TestCommand c;
    c.name = "D\x8E" "part";      // Départ in Mac Roman
    c.eventName = "\x8E" "t\x8E";  // été, kept as stored
    c.textParam = "text\x8E";
    c.type = 12;
    // The two bytes differ, so a missed or doubled swap would show as 0x0302.
    c.id = 0x0203;
    c.scope = 3;
    c.ownerId = 0x0405;
    c.trigger = 26;
    c.conditionValue = -1.5;
    c.conditionOperator = 5;
    c.params = {1, -2, 70000, 0x40000003, 5, 6, 7, -8, 9};
    c.realParam = 0.125;
    c.rectParam = {1, 2, 3, 4};
    c.enabled = 0;
    for (const bool big : {false, true}) {
        NewScenario(false);
        ReadAs(6000, big);
        // The stream holds one whole record of 408 bytes and then 407 bytes of another, so the
        // second read has to fail.
        MemoryStream stream = StreamOf(lv6test::CommandBytes(c, big) + lv6test::CommandBytes(c, big).substr(0, 407));
        ASSERT_EQ(ReadCommandRecordFromStream(stream), 0);
        const CommandRecord& r = CommandListAt(0);
        // Only the name is converted from Mac Roman, and only in a big-endian file; the event name
        // and the text keep their stored bytes.
        EXPECT_EQ(r.Name(), big ? "D\xE9part" : "D\x8Epart");
        EXPECT_EQ(r.EventName(), "\x8Et\x8E");
        EXPECT_EQ(r.TextParam(), "text\x8E");
        EXPECT_EQ(r.Type(), 12);
        EXPECT_EQ(r.Id(), 0x0203);
        EXPECT_EQ(r.Scope(), 3);
        EXPECT_EQ(r.OwnerId(), 0x0405);
        EXPECT_EQ(r.ConditionValue(), -1.5);
        EXPECT_EQ(r.ConditionOperator(), 5);
        EXPECT_EQ(r.Param2(), -2);
        EXPECT_EQ(r.Param3(), 70000);
        EXPECT_EQ(r.Param4(), 0x40000003);
        EXPECT_EQ(r.Param8(), -8);
        EXPECT_EQ(r.Param9(), 9);
        EXPECT_EQ(r.RealParam(), 0.125);
        EXPECT_EQ(r.Enabled(), 0);
        // Never converted: the rectangle keeps the writer's order.
        EXPECT_EQ(r.RectParam(), big ? (Rect{256, 512, 768, 1024}) : (Rect{1, 2, 3, 4}));
        // One byte short.
        EXPECT_EQ(ReadCommandRecordFromStream(stream), 1);
        // From a plain file of version 6000 the same.
        NewScenario(false);
        ReadAs(6000, big);
        ASSERT_EQ(ReadCommandRecord(OpenFileOf(lv6test::CommandBytes(c, big))), tbx::noErr);
        EXPECT_EQ(CommandListAt(0).Param3(), 70000);
    }
}

// An old command record (plain files before 6000), written from its layout.
RecordFixture OldCommand(bool big, std::size_t size) {
    RecordFixture f(size, big);
    f.F64(0, 4.0).F64(8, 10005.0).Text(16, "Old\x8E").Text(48, "Evt");
    f.Text(80, std::string(31, 't'));
    // type, id, scope, timer, owner, trigger, variable, blend, object, state
    const std::uint16_t words[10] = {11, 7, 1, 0, 3, 6, 65535, 1, 65535, 1};
    // Ten words from 112 end at 132, where nine 16-bit parameters begin; those end at 150, where
    // the rectangle starts.
    for (std::size_t i = 0; i < 10; ++i) f.U16(112 + 2 * i, words[i]);
    const std::int16_t params[9] = {1, 2, 10003, 9999, -5, 10010, 10, 11, 12};
    for (std::size_t i = 0; i < 9; ++i) f.I16(132 + 2 * i, params[i]);
    f.Rect(150, 1, 2, 3, 4);
    f.U8(158, 1).U8(162, 1).U8(163, 1);
    f.U16(164, 4);
    if (size == 424) f.Text(166, "the long text parameter");
    return f;
}

TEST_F(CommandRecordsTest, OldRecordsAreConverted) {
    for (const bool big : {false, true}) {
        struct Case {
            std::int16_t version;
            std::size_t size;
        };
        // The versions stand on both sides of two borders: the condition operator is taken from
        // the file from 5000 on, and the long text with its larger record from 5002 on. Version
        // 5999 is the last before the new layout.
        for (const Case& c : {Case{4999, 168}, Case{5001, 168}, Case{5002, 424}, Case{5999, 424}}) {
            NewScenario(false);
            ReadAs(c.version, big);
            ASSERT_EQ(ReadCommandRecord(OpenFileOf(OldCommand(big, c.size).Str())), tbx::noErr) << c.version;
            const CommandRecord& r = CommandListAt(0);
            EXPECT_EQ(r.Name(), big ? "Old\xE9" : "Old\x8E");
            EXPECT_EQ(r.EventName(), "Evt");
            EXPECT_EQ(r.Type(), 11);
            EXPECT_EQ(r.Id(), 7);
            EXPECT_EQ(r.OwnerId(), 3);
            EXPECT_EQ(r.ConditionValue(), 4.0);
            // The file holds 4 in each case, but a version below 5000 gets 1 whatever is stored
            // there.
            EXPECT_EQ(r.ConditionOperator(), c.version < 5000 ? 1 : 4) << c.version;
            // The short field was written with 31 characters and gives 30. Longer records take the
            // text from offset 166 instead.
            EXPECT_EQ(r.TextParam(), c.version < 5002 ? std::string(30, 't') : "the long text parameter") << c.version;
            EXPECT_EQ(r.Param1(), 1);
            // Sound volume: param3 and param4 held old references.
            EXPECT_EQ(r.Param3(), kVariableReferenceBase + 3);
            // An old reference is 10000 plus a number, so 9999 is a plain value. Param6 holds
            // 10010 and stays too, because this type converts only param3 and param4.
            EXPECT_EQ(r.Param4(), 9999);
            EXPECT_EQ(r.Param5(), -5);
            EXPECT_EQ(r.Param6(), 10010);
            EXPECT_EQ(r.Param9(), 12);
            EXPECT_EQ(r.RealParam(), 10005.0);
            EXPECT_EQ(r.Trace(), 1);
            EXPECT_EQ(r.Selected(), 0);
            EXPECT_EQ(r.SpareFlag(), 1);
            EXPECT_EQ(r.Enabled(), 1);
        }
    }
}

TEST_F(CommandRecordsTest, OldVariableReferencesByType) {
    struct Case {
        std::uint16_t type;
        std::vector<int> converted;
        bool real;
    };
    // Nothing in a value shows whether 10003 is a reference or a plain number, so the command type
    // decides which parameters are converted. Type 4 converts none.
    const Case cases[] = {{11, {3, 4}, false}, {24, {3, 4}, false}, {25, {3, 4}, false}, {12, {4, 5}, false},
                          {6, {7, 8, 9}, true}, {17, {7, 8, 9}, true}, {28, {3}, false}, {36, {3}, false},
                          {20, {2}, false},     {4, {}, false}};
    for (const Case& c : cases) {
        CommandRecord r;
        r.SetType(c.type);
        for (int n = 1; n <= 9; ++n) r.SetParam(n, 10000 + n);
        r.SetRealParam(12000.0);
        ConvertOldVariableRefs(r);
        for (int n = 1; n <= 9; ++n) {
            const bool converts = std::find(c.converted.begin(), c.converted.end(), n) != c.converted.end();
            EXPECT_EQ(r.Param(n), converts ? kVariableReferenceBase + n : 10000 + n) << c.type << " param" << n;
        }
        // Where the real number is converted, 12000 loses 10000 and gains 1073741825, which gives
        // 1073743825. A double holds this exactly.
        EXPECT_EQ(r.RealParam(), c.real ? 2000.0 + 1073741825.0 : 12000.0) << c.type;
    }
}

TEST_F(CommandRecordsTest, TheWholeListThroughAStream) {
    Add(9, 4, kScopeScreen, 2);
    Add(16, 5);
    CommandListAt(1).SetName("Second");
    MemoryStream stream;
    ASSERT_EQ(WriteCommandTable(stream), 0);
    // The first command is written once more after the table, so the stream holds three records,
    // 1224 bytes in all.
    ASSERT_EQ(WriteCommandRecord(stream, 0), 0);
    EXPECT_EQ(stream.size, 3 * 408);
    InitCommandList();
    // The second argument is the last index and not a count: 1 reads two records and leaves the
    // third unread.
    ASSERT_EQ(ReadCommandTable(stream, 1), 0);
    EXPECT_EQ(Ids(), (std::vector<std::uint16_t>{4, 5}));
    EXPECT_EQ(CommandListAt(1).Name(), "Second");
    // This reads the third record over index 1, so "Second" gives way to another copy of command
    // 4.
    ASSERT_EQ(ReadCommandRecordAt(stream, 1), 0);
    EXPECT_EQ(CommandListAt(1).Id(), 4);
    // More than the stream holds: refused before anything is allocated.
    stream.readPosition = 0;
    // A last index of 3 asks for four records, 1632 bytes, where only 1224 are left after the
    // rewind. Refused reads leave the list as it was, as the final check shows.
    EXPECT_EQ(ReadCommandTable(stream, 3), 1);
    EXPECT_EQ(ReadCommandTable(stream, -2), 1);
    EXPECT_EQ(Ids(), (std::vector<std::uint16_t>{4, 4}));
}

}  // namespace

}  // namespace command_records_test
