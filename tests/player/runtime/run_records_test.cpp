// What a run adds to the scenario's lists goes with its stop; what it
// deleted stays deleted without leaving blank records behind; the records
// of the start keep their order.

#include <ostream>
#include <string>

#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/command_types.h"
#include "player/model/screens.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "run_fixture.h"

namespace runtest {
namespace {

using namespace lv6;

// The scenario is loaded here but not started, so each test can note the ids or alter a list first
// and then call StartQuietly itself.
class RunRecordsTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        Load(RunScenario());
    }
};

// A command the run makes.
std::uint16_t NewRunCommand(std::uint16_t type) {
    // A failed add gives kNoId, so a caller can pass the result on without a null check of its
    // own.
    CommandRecord* made = AddCommandRecord(type, false);
    return made ? made->Id() : kNoId;
}

// Membership is written on the member alone, as its scope and owner id; the group's record is not
// touched. The lookup result is used unchecked, so commandId must name a command in the list.
void PutInGroup(std::uint16_t commandId, std::uint16_t groupId) {
    CommandRecord& r = CommandListAt(CommandIndexFromId(commandId));
    r.SetScope(kScopeGroupMember);
    r.SetOwnerId(groupId);
}

TEST_F(RunRecordsTest, RecordsMadeWhilePlayingAreGoneAfterTheStop) {
    // The ids are taken before the start, so that anything the start itself might leave in these
    // lists would show as a difference after the stop.
    const std::vector<std::uint16_t> objects = ObjectIds(), strings = StringIds(), styles = StyleIds(),
                                     paths = PathIds(), media = MediaIds(), screens = ScreenIds();
    StartQuietly();
    // Unlike the other lists, the commands are noted once the run has begun: the stop is held to
    // the list as it stood then.
    const std::vector<std::uint16_t> commands = CommandIds();

    // A script copies screen Home (objects, their text, its commands) and
    // makes an object, a string, a style, a path, a media and a group of
    // commands of its own.
    const std::uint16_t copy = DuplicateScreenRecord(1, 1);
    ASSERT_NE(copy, kNoId);
    // The mark and the RuntimeObjectIds entry below are set by the test itself, in the place of
    // the script that would make these records.
    ScreenListAt(ScreenIndexFromId(copy)).SetMadeWhilePlaying(1);
    ObjectRecord* made = AddObjectRecord(1, tbx::MakeRect(5, 5, 25, 25), false, false);
    ASSERT_NE(made, nullptr);
    AppendIdListEntry(TheScenario.RuntimeObjectIds, made->Id(), 10);
    // The four objects of the scenario hold instances 0 to 3, so the new one must be number 4.
    ASSERT_EQ(AddObjectInstance(TheScenario.LastObjectIndex), 4);
    ASSERT_NE(AddStringRecord(), nullptr);
    std::string styleName = "Made";
    ASSERT_NE(NewStyle(styleName), nullptr);
    ASSERT_NE(AddPathRecord(), nullptr);
    // The media slot is taken by hand: raising the last index from 0 to 1 first makes the
    // reference point at the slot after the scenario's own media.
    MediaRecord& slot = MediaListAt(++TheScenario.LastMediaIndex);
    slot.SetId(50);
    slot.SetName("Made");
    const std::uint16_t group = NewRunCommand(kCommandGroup);
    PutInGroup(NewRunCommand(0), group);
    PutInGroup(NewRunCommand(0), group);
    // These three checks make sure the screen copy brought records of its own. With 4 objects at
    // the start and one made by hand, the count must pass 5; with 4 commands and the three of the
    // group, it must pass 7. Otherwise the stop would have less to remove than the test means to
    // try.
    ASSERT_GT(TheScenario.Objects.Count(), static_cast<std::int16_t>(objects.size() + 1));
    ASSERT_GT(TheScenario.Strings.Count(), static_cast<std::int16_t>(strings.size() + 1));
    ASSERT_GT(TheScenario.Commands.Count(), static_cast<std::int16_t>(commands.size() + 3));

    StopScenario(1, 1);

    EXPECT_EQ(ObjectIds(), objects);
    EXPECT_EQ(StringIds(), strings);
    EXPECT_EQ(StyleIds(), styles);
    EXPECT_EQ(PathIds(), paths);
    EXPECT_EQ(MediaIds(), media);
    EXPECT_EQ(ScreenIds(), screens);
    EXPECT_EQ(CommandIds(), commands);
    // Each list has a last index stored apart from its count. The stop has to bring both back
    // together, or loops that run to the last index would miss records or go past the end.
    EXPECT_EQ(TheScenario.LastObjectIndex, TheScenario.Objects.Count() - 1);
    EXPECT_EQ(TheScenario.LastStringIndex, TheScenario.Strings.Count() - 1);
    EXPECT_EQ(TheScenario.StyleListLastIndex, TheScenario.Styles.Count() - 1);
    EXPECT_EQ(TheScenario.LastPathIndex, TheScenario.Paths.Count() - 1);
    EXPECT_EQ(TheScenario.LastCommandIndex, TheScenario.Commands.Count() - 1);
    // The made lists hold exactly what was there; the added media's slot is
    // clear for the next run.
    EXPECT_EQ(TheScenario.Objects.Capacity(), 4);
    EXPECT_EQ(TheScenario.Strings.Capacity(), 2);
    EXPECT_EQ(MediaIndexFromId(50), -1);
    EXPECT_EQ(MediaListAt(1).Id(), kNoId);
    EXPECT_EQ(TheScenario.RuntimeObjectIds.count, 0);
    EXPECT_EQ(ObjectChildren(1), (std::vector<std::uint16_t>{2, 3}));
}

// The run's commands go from the last one down: a group takes the members
// it holds with it, and nothing of the start goes, wherever the run put a
// group's members.
struct GroupLayout {
    // It also becomes the end of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    // Makes the run's commands; the ids of the start stay.
    void (*make)();
};

// GoogleTest finds this by argument-dependent lookup, which needs it in the namespace of the type;
// a failure then prints the layout's name and not its raw bytes.
void PrintTo(const GroupLayout& layout, std::ostream* os) { *os << layout.name; }

class RunCommandGroupsTest : public RunRecordsTest, public ::testing::WithParamInterface<GroupLayout> {};

// The lambdas capture nothing, so they convert to plain function pointers. Declarators in one
// declaration are initialised from left to right, so the order of the names in each layout is the
// order in which its commands are made.
const GroupLayout kGroupLayouts[] = {
    {"MembersBeforeTheGroup",
     [] {
         const std::uint16_t a = NewRunCommand(0), b = NewRunCommand(0), g = NewRunCommand(kCommandGroup);
         PutInGroup(a, g);
         PutInGroup(b, g);
     }},
    {"MembersAfterTheGroup",
     [] {
         const std::uint16_t g = NewRunCommand(kCommandGroup), a = NewRunCommand(0), b = NewRunCommand(0);
         PutInGroup(a, g);
         PutInGroup(b, g);
     }},
    {"MembersOnBothSides",
     [] {
         // The four commands of the start are at 0 to 3, so these are a at 4, g at 5, b at 6 and a
         // loose one at 7. Going down, g takes a from below itself, and the stop must not then
         // count one more command off and reach index 3.
         const std::uint16_t a = NewRunCommand(0), g = NewRunCommand(kCommandGroup), b = NewRunCommand(0);
         PutInGroup(a, g);
         PutInGroup(b, g);
         NewRunCommand(0);
     }},
    {"NestedGroupsLast",
     [] {
         // The outer group is last and holds b and the inner group, which holds a, so taking the
         // outer one has to clear all four.
         const std::uint16_t a = NewRunCommand(0), b = NewRunCommand(0), inner = NewRunCommand(kCommandGroup),
                             outer = NewRunCommand(kCommandGroup);
         PutInGroup(a, inner);
         PutInGroup(b, outer);
         PutInGroup(inner, outer);
     }},
    {"AGroupHoldingACommandOfTheStart",
     [] {
         const std::uint16_t g = NewRunCommand(kCommandGroup);
         // Command 4 belongs to the start but now has a group of the run as its owner. Removing
         // that group must leave it in the list; only its id is compared afterwards, not its scope
         // or owner.
         PutInGroup(4, g);
         NewRunCommand(0);
     }},
};

TEST_P(RunCommandGroupsTest, OnlyTheRunsCommandsGo) {
    StartQuietly();
    const std::vector<std::uint16_t> commands = CommandIds();
    // The final check of the last index, 3, rests on this count.
    ASSERT_EQ(commands.size(), 4u);
    GetParam().make();
    ASSERT_GT(TheScenario.Commands.Count(), 4);

    StopScenario(1, 1);
    EXPECT_EQ(CommandIds(), commands);
    EXPECT_EQ(TheScenario.LastCommandIndex, 3);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RunCommandGroupsTest, ::testing::ValuesIn(kGroupLayouts),
                         [](const ::testing::TestParamInfo<GroupLayout>& info) { return info.param.name; });

TEST_F(RunRecordsTest, RecordsDeletedWhilePlayingLeaveNoBlankRecords) {
    StartQuietly();
    // The script deletes Button (with its command 4), string 2, style 1 and
    // the path.
    DeleteObjectRecord(2, false);
    DeleteStringRecord(2);
    // RemoveAt is followed by lowering the last index by hand, which keeps the two in step as the
    // run would leave them.
    TheScenario.Styles.RemoveAt(0);
    --TheScenario.StyleListLastIndex;
    DeletePathRecord(1);
    ASSERT_EQ(TheScenario.Objects.Count(), 3);
    // The last index has gone from 3 to 2, which shows that command 4 went with its object before
    // the stop had any part in it.
    ASSERT_EQ(TheScenario.LastCommandIndex, 2);

    StopScenario(1, 1);

    EXPECT_EQ(ObjectIds(), (std::vector<std::uint16_t>{1, 3, 4}));
    EXPECT_EQ(TheScenario.LastObjectIndex, 2);
    EXPECT_EQ(StringIds(), (std::vector<std::uint16_t>{1}));
    EXPECT_EQ(TheScenario.LastStringIndex, 0);
    EXPECT_EQ(StyleIds(), (std::vector<std::uint16_t>{2}));
    EXPECT_EQ(TheScenario.StyleListLastIndex, 0);
    EXPECT_EQ(TheScenario.Paths.Count(), 0);
    EXPECT_EQ(TheScenario.LastPathIndex, -1);
    EXPECT_EQ(CommandIds(), (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_EQ(TheScenario.LastCommandIndex, 2);
    // Button stays deleted: no child list names it.
    EXPECT_EQ(ObjectChildren(1), (std::vector<std::uint16_t>{3}));
}

// Each object gets back the child list it had at the start, found by its
// id, whatever the run did to the lists and to the objects' places.
struct ChildCase {
    const char* name;
    // Runs between the start and the stop, when the child lists have already been saved.
    void (*during)();
    std::vector<std::uint16_t> panel;  // Panel's children after the stop
};

// Without it a failure would print the bytes of the whole case, the vector's included.
void PrintTo(const ChildCase& c, std::ostream* os) { *os << c.name; }

class RunChildListsTest : public RunRecordsTest, public ::testing::WithParamInterface<ChildCase> {};

// The reference points into the object's record, so don't keep it across a change to the object
// list. Each call looks the object up again by id, which must exist.
IdList& ChildrenOf(std::uint16_t objectId) { return ObjectListAt(ObjectIndexFromId(objectId)).children; }

const ChildCase kChildCases[] = {
    {"AChildRemoved", [] { RemoveIdListEntryAt(ChildrenOf(1), 0); }, {2, 3}},
    {"AChildAdded", [] { AppendIdListEntry(ChildrenOf(1), 4, 10); }, {2, 3}},
    {"OneRemovedOneAdded",
     [] {
         // Panel's list goes from {2, 3} to {3} to {3, 4}. Its count is again 2, so a restore that
         // compared counts alone would see nothing to put back.
         RemoveIdListEntryAt(ChildrenOf(1), 0);
         AppendIdListEntry(ChildrenOf(1), 4, 10);
     },
     {2, 3}},
    {"EveryChildRemoved",
     [] {
         // Index 0 twice is right: the second child moves down when the first one goes.
         RemoveIdListEntryAt(ChildrenOf(1), 0);
         RemoveIdListEntryAt(ChildrenOf(1), 0);
     },
     {2, 3}},
    {"AnObjectBeforeThemDeleted",
     [] {
         // Label (holding Banner) moves down a place.
         DeleteObjectRecord(2, false);
         // Label is now at index 1, not 2, and its own list is emptied as well. A restore by place
         // would hand lists to the wrong objects; Panel expects {3} because the deleted Button
         // must not come back.
         RemoveIdListEntryAt(ChildrenOf(3), 0);
     },
     {3}},
};

TEST_P(RunChildListsTest, EachObjectGetsItsOwnListBack) {
    // Done before the start so that it belongs to the saved state: a second object with a list of
    // its own shows whether lists get mixed up.
    AppendIdListEntry(ChildrenOf(3), 4, 10);
    StartQuietly();
    GetParam().during();

    StopScenario(1, 1);
    EXPECT_EQ(ObjectChildren(1), GetParam().panel);
    EXPECT_EQ(ObjectChildren(3), (std::vector<std::uint16_t>{4}));
    EXPECT_EQ(ObjectChildren(4), std::vector<std::uint16_t>{});
    // No mark and no saved list may outlast the stop, or the next run would begin with state from
    // this one.
    for (std::int32_t i = 0; i < TheScenario.Objects.Count(); ++i)
        EXPECT_EQ(ObjectListAt(static_cast<std::int16_t>(i)).children.snapshotMark, 0);
    EXPECT_TRUE(TheRunSnapshot.children.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RunChildListsTest, ::testing::ValuesIn(kChildCases),
                         [](const ::testing::TestParamInfo<ChildCase>& info) { return info.param.name; });

// The mark and restore of one list: a list that grew goes back to its
// count at the mark, storage and all; one that shrank keeps its records.
struct MarkedList {
    // The three lists hold different record types, so the tests reach them through these
    // functions. Counts and capacities are functions too, because they must be read at the moment
    // of each check.
    const char* name;
    void (*mark)();
    void (*restore)();
    std::int16_t (*count)();
    std::int16_t (*capacity)();
    // Reads the list's snapshotMark, which is 1 from the mark until the restore and 0 after it.
    std::int16_t (*mark_of)();
    void (*grow)();
    void (*shrink)();
};

// The initialisers follow the order of the fields. Count, capacity and mark_of share one type, so
// swapping two of them would still compile and test the wrong thing.
const MarkedList kMarkedLists[] = {
    {"Objects", MarkObjectListCount, RestoreObjectListCount, [] { return TheScenario.Objects.Count(); },
     [] { return TheScenario.Objects.Capacity(); }, [] { return TheScenario.Objects.snapshotMark; },
     [] { AppendObjectRecord(ObjectRecord{}, 10); }, [] { TheScenario.Objects.RemoveAt(0); }},
    {"Strings", MarkStringListCount, RestoreStringListCount, [] { return TheScenario.Strings.Count(); },
     [] { return TheScenario.Strings.Capacity(); }, [] { return TheScenario.Strings.snapshotMark; },
     [] { AppendStringRecord(StringRecord{}); }, [] { TheScenario.Strings.RemoveAt(0); }},
    {"Styles", MarkStyleListCount, RestoreStyleListCount, [] { return TheScenario.Styles.Count(); },
     [] { return TheScenario.Styles.Capacity(); }, [] { return TheScenario.Styles.snapshotMark; },
     [] { AppendStyleRecord(StyleRecord{}); }, [] { TheScenario.Styles.RemoveAt(0); }},
};

void PrintTo(const MarkedList& list, std::ostream* os) { *os << list.name; }

class RunListMarksTest : public RunRecordsTest, public ::testing::WithParamInterface<MarkedList> {};

TEST_P(RunListMarksTest, AGrownListIsCutBackToItsMarkedCount) {
    const MarkedList& list = GetParam();
    const std::int16_t start = list.count();
    list.mark();
    EXPECT_EQ(list.mark_of(), 1);
    // For the objects this takes the count from 4 to 15, and the restore has to bring both count
    // and capacity back to 4.
    for (int i = 0; i < 11; ++i) list.grow();
    ASSERT_EQ(list.count(), start + 11);
    list.restore();
    EXPECT_EQ(list.mark_of(), 0);
    EXPECT_EQ(list.count(), start);
    EXPECT_EQ(list.capacity(), start);
}

TEST_P(RunListMarksTest, AShrunkListKeepsItsCount) {
    const MarkedList& list = GetParam();
    const std::int16_t start = list.count();
    // An empty list has no record for shrink to remove.
    ASSERT_GT(start, 0);
    list.mark();
    list.shrink();
    // Read after the removal, so the last check shows that the restore itself leaves the storage
    // of a shorter list alone.
    const std::int16_t capacity = list.capacity();
    list.restore();
    EXPECT_EQ(list.mark_of(), 0);
    EXPECT_EQ(list.count(), start - 1);
    EXPECT_EQ(list.capacity(), capacity);
}

INSTANTIATE_TEST_SUITE_P(Lists, RunListMarksTest, ::testing::ValuesIn(kMarkedLists),
                         [](const ::testing::TestParamInfo<MarkedList>& info) { return info.param.name; });

// Id lists stand on their own, so this needs neither the fixture nor a loaded scenario.
TEST(RunIdListMarks, AGrownIdListIsCutBackAndAShrunkOneKept) {
    IdList grown;
    AppendIdListEntry(grown, 5, 10);
    MarkIdListCount(grown);
    EXPECT_EQ(grown.snapshotMark, 1);
    EXPECT_EQ(grown.savedCount, 1);
    AppendIdListEntry(grown, 6, 10);
    // The list holds {5, 6} against a marked count of 1, so 6 is dropped and the storage is
    // trimmed to one entry.
    RestoreIdListCount(grown);
    EXPECT_EQ(grown.snapshotMark, 0);
    EXPECT_EQ(Children(grown), std::vector<std::uint16_t>{5});
    EXPECT_EQ(grown.capacity, 1);

    IdList shrunk;
    AppendIdListEntry(shrunk, 5, 10);
    AppendIdListEntry(shrunk, 6, 10);
    MarkIdListCount(shrunk);
    // The count falls to 1, below the marked 2. The restore by count cannot bring 5 back, and 6
    // stays; getting whole child lists back is the work of the stop, tested above.
    RemoveIdListEntryAt(shrunk, 0);
    RestoreIdListCount(shrunk);
    EXPECT_EQ(Children(shrunk), std::vector<std::uint16_t>{6});
}

}  // namespace
}  // namespace runtest
