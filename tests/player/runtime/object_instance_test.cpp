/*
 * Exercises the growable list of object instances, the flash watch list each instance carries, and
 * the update that picks a button's look. The list tests mostly build a local InstanceList, while
 * the lookup by object and the button tests work on the shared TheInstanceList, whose last index
 * they set by hand in LastInstanceIndex. A button test appends its instances, sets the hovered
 * object and the mouse button, calls UpdateButtonState, then reads the result from the instance,
 * the object record and the event queue. Since that state outlives a test, the fixtures reset it
 * before and after each one.
 */
#include "player/runtime/object_instance.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/player_state.h"
#include "player/toolbox/scripted_user.h"
#include "support/player/scenario_fixture.h"

// Apart from the other files of the suite, which build as one unit.
namespace object_instance_test {
namespace {

using namespace lv6;

// Other fields keep their defaults. LookTable relies on this: the untouched neighbour instance
// must still have its default visualState of -1.
ObjectInstance InstanceOfObject(std::int16_t objectIndex) {
    ObjectInstance instance;
    instance.objectIndex = objectIndex;
    return instance;
}

FlashWatchEntry WatchNamed(const std::string& variable, std::int16_t target) {
    FlashWatchEntry entry;
    entry.variableName = variable;
    entry.path = "/clip/" + variable;
    entry.targetVariable = target;
    return entry;
}

// Flattens the list to its object indices, so one comparison checks order and count together after
// inserts and erases.
std::vector<std::int16_t> ObjectOrder(InstanceList& list) {
    std::vector<std::int16_t> order;
    for (std::int32_t i = 0; i < list.Count(); ++i) order.push_back(list.Items()[i].objectIndex);
    return order;
}

class InstanceListTest : public ::testing::Test {
protected:
    // TheInstanceList and LastInstanceIndex are global, so entries left by an earlier test would
    // shift the indices expected here.
    void SetUp() override { ResetInstanceLists(); }
    void TearDown() override { ResetInstanceLists(); }
};

TEST_F(InstanceListTest, ListsGrowByTenAndLookupsHoldToTheLastInstance) {
    InstanceList list;
    for (std::int16_t i = 0; i < 10; ++i) AppendObjectInstance(list, InstanceOfObject(i));
    EXPECT_EQ(list.Capacity(), 10);
    // The eleventh append finds all ten places taken, so the capacity goes from 10 to 20.
    AppendObjectInstance(list, InstanceOfObject(10));
    EXPECT_EQ(list.Count(), 11);
    EXPECT_EQ(list.Capacity(), 20);

    EXPECT_EQ(ObjectInstanceAt(list, 3).objectIndex, 3);
    // With 11 instances the valid indices are 0 to 10. Index 11, one past the end, and 5000 both
    // give the last instance instead of failing.
    EXPECT_EQ(ObjectInstanceAt(list, 11).objectIndex, 10);
    EXPECT_EQ(ObjectInstanceAt(list, 5000).objectIndex, 10);
    EXPECT_EQ(&ObjectInstanceAt(list, 5000), &LastObjectInstance(list));

    // The second insert counts positions after the first: 99 has moved object 4 to index 5, so 98
    // lands between 3 and 4. That makes 13 instances, and erasing index 12 removes the last,
    // object 10.
    InsertObjectInstance(list, 0, InstanceOfObject(99));
    InsertObjectInstance(list, 5, InstanceOfObject(98));
    EraseObjectInstance(list, 12);
    EXPECT_EQ(ObjectOrder(list), (std::vector<std::int16_t>{99, 0, 1, 2, 3, 98, 4, 5, 6, 7, 8, 9}));

    // A capacity below the count would drop instances; it keeps them.
    GrowInstanceList(list, 5);
    EXPECT_EQ(list.Count(), 12);
    GrowInstanceList(list, 40);
    // Asking for 40 gives exactly 40, not a step of ten, and the order survives the move: 98 is
    // still at index 5.
    EXPECT_EQ(list.Capacity(), 40);
    EXPECT_EQ(ObjectOrder(list).size(), 12u);
    EXPECT_EQ(ObjectInstanceAt(list, 5).objectIndex, 98);

    DestroyInstanceList(list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
}

TEST_F(InstanceListTest, InsertingFillsAFullListPastItsCapacity) {
    InstanceList list;
    for (std::int16_t i = 0; i < 10; ++i) AppendObjectInstance(list, InstanceOfObject(i));
    // Index 10 equals the count, so this insert acts as an append. The list is full, so it must
    // grow before it can store the instance.
    InsertObjectInstance(list, 10, InstanceOfObject(50));
    EXPECT_EQ(list.Capacity(), 20);
    EXPECT_EQ(LastObjectInstance(list).objectIndex, 50);
    DestroyInstanceList(list);
}

TEST_F(InstanceListTest, TheFirstInstanceOfAnObjectIsFound) {
    // Object 4 is in the list twice, at 0 and 2, so the expected 0 shows that the lowest index
    // wins.
    for (std::int16_t object : {4, 7, 4, 2}) AppendObjectInstance(TheInstanceList, InstanceOfObject(object));
    // The lookup is bounded by this index rather than by the list's count, so it has to match the
    // four appended instances.
    LastInstanceIndex = 3;
    EXPECT_EQ(InstanceIndexOfObject(4), 0);
    EXPECT_EQ(InstanceIndexOfObject(2), 3);
    EXPECT_EQ(InstanceIndexOfObject(5), -1);
    // The walk stops at the last index the owners keep.
    LastInstanceIndex = 2;
    // Object 2 is still stored at index 3, but a last index of 2 ends the search before it.
    EXPECT_EQ(InstanceIndexOfObject(2), -1);
}

TEST_F(InstanceListTest, WatchListsGrowByTenAndKeepTheirEntries) {
    FlashWatchList watches;
    for (int i = 0; i < 11; ++i) AddFlashWatch(watches, WatchNamed("v" + std::to_string(i), static_cast<std::int16_t>(i)));
    EXPECT_EQ(watches.count, 11);
    EXPECT_EQ(watches.capacity, 20);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(watches.entries[static_cast<std::size_t>(i)].variableName, "v" + std::to_string(i));
        EXPECT_EQ(watches.entries[static_cast<std::size_t>(i)].targetVariable, i);
    }
}

// Assignment must copy the watch entries themselves. If both instances shared them, the edit and
// the added watch on the copy would show up in the original.
TEST_F(InstanceListTest, AnInstanceOwnsItsWatches) {
    ObjectInstance original = InstanceOfObject(1);
    AddFlashWatch(original.flashWatches, WatchNamed("score", 9));

    ObjectInstance copy;
    AssignObjectInstance(copy, original);
    copy.flashWatches.entries[0].lastValue = "12";
    AddFlashWatch(copy.flashWatches, WatchNamed("level", 10));
    EXPECT_EQ(original.flashWatches.count, 1);
    EXPECT_EQ(original.flashWatches.entries[0].lastValue, "");
    EXPECT_EQ(copy.flashWatches.count, 2);

    // Assigning an instance to itself must keep its watches; releasing the target's entries before
    // reading the source would lose both.
    AssignObjectInstance(copy, copy);
    EXPECT_EQ(copy.flashWatches.count, 2);

    DestroyObjectInstance(copy);
    EXPECT_EQ(copy.flashWatches.count, 0);
    EXPECT_EQ(copy.flashWatches.capacity, 0);
    EXPECT_TRUE(copy.flashWatches.entries.empty());
    EXPECT_EQ(original.flashWatches.count, 1);
}

TEST_F(InstanceListTest, WatchesMoveWithTheirInstanceThroughGrowthInsertAndErase) {
    InstanceList list;
    ObjectInstance watcher = InstanceOfObject(5);
    AddFlashWatch(watcher.flashWatches, WatchNamed("score", 9));
    AddFlashWatch(watcher.flashWatches, WatchNamed("lives", 11));
    AppendObjectInstance(list, InstanceOfObject(0));
    AppendObjectInstance(list, watcher);
    // Past the capacity: the storage is made again and every instance moves.
    for (std::int16_t i = 10; i < 30; ++i) AppendObjectInstance(list, InstanceOfObject(i));
    // The list begins 0, 5 and becomes 1, 0, 5 after the insert. Erasing index 1 removes object 0,
    // which leaves the watcher at index 1.
    InsertObjectInstance(list, 0, InstanceOfObject(1));
    EraseObjectInstance(list, 1);
    // Taken after the last change to the list, because growth, inserts and erases can move
    // instances and leave an older reference stale.
    const ObjectInstance& moved = ObjectInstanceAt(list, 1);
    ASSERT_EQ(moved.objectIndex, 5);
    ASSERT_EQ(moved.flashWatches.count, 2);
    EXPECT_EQ(moved.flashWatches.entries[0].variableName, "score");
    EXPECT_EQ(moved.flashWatches.entries[1].variableName, "lives");
    EXPECT_EQ(moved.flashWatches.entries[1].targetVariable, 11);
    DestroyInstanceList(list);
}

// --- The look of buttons ------------------------------------------------------

class ButtonStateTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        ResetInstanceLists();
        ResetPlayerState();
        ResetEventQueueModule();
        AddMedia(10, 1);  // a check button
        AddMedia(11, 0);  // a push button
        // Three records give object indices 0 to 2, enough for the button's object 2 and its
        // neighbour's object 0.
        for (int i = 0; i < 3; ++i) ASSERT_NE(AddObjectRecord(0, Rect{0, 0, 20, 20}, false, false), nullptr);
    }
    void TearDown() override {
        ResetInstanceLists();
        ResetPlayerState();
        ResetEventQueueModule();
        lv6test::ScenarioTest::TearDown();
    }

    // The queued events as "kind object".
    static std::vector<std::string> Queued() {
        std::vector<std::string> queued;
        // LastEventIndex is the index of the last event, not a count, hence the inclusive bound;
        // an empty queue has it below zero and the loop does not run.
        for (std::int32_t i = 0; i <= LastEventIndex; ++i)
            queued.push_back(std::to_string(EventQueue[i].kind) + " " + std::to_string(EventQueue[i].object));
        return queued;
    }

    static void AddMedia(std::uint16_t id, std::uint8_t checkMode) {
        // The index is raised before use, so the order of the calls in SetUp decides the places:
        // the check button gets media index 0 and the push button 1, as ButtonOfObject2 expects.
        MediaRecord& m = MediaListAt(++TheScenario.LastMediaIndex);
        m.Clear();
        m.SetId(id);
        m.SetKind(kMediaButton);
        m.SetCheckMode(checkMode);
    }
    // The button instance of object 2, behind one of object 0.
    static ObjectInstance& ButtonOfObject2(bool checkButton, bool checked, bool active) {
        // This puts the button at instance index 1 while its object index is 2, so code that mixes
        // up the two indices fails the tests.
        AppendObjectInstance(TheInstanceList, InstanceOfObject(0));
        ObjectInstance button = InstanceOfObject(2);
        button.button = 1;
        button.mediaIndex = checkButton ? 0 : 1;
        button.checked = checked ? 1 : 0;
        button.active = active ? 1 : 0;
        button.visualState = 1;
        AppendObjectInstance(TheInstanceList, button);
        LastInstanceIndex = 1;
        // The checked flag lives in both the instance and the object record. They start equal so
        // that a later difference can only come from the update.
        ObjectListAt(2).SetChecked(button.checked);
        // The reference points into the list's storage and is taken after both appends. It must
        // not be used once the list is reset or grows.
        return ObjectInstanceAt(1);
    }

    // Declared before userScope, which refers to it: members are destroyed in reverse order, so
    // the scope ends while the user still exists.
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend userScope{user};
};

// One row of LookTable: the inputs from checkButton to toggle, then the expected results. In the
// rows, look 1 is normal, 2 held, 3 hovered, 4 checked, 5 checked and hovered, 6 inactive.
struct ButtonCase {
    const char* name;
    bool checkButton, checked, active, hovered, mouseDown, toggle;
    std::int16_t look;
    bool checkedAfter;
    const char* posted;  // the event queued, "" for none
};

// A flip needs a check button, the hover, the mouse button down and toggle together. The look
// follows the new checked value: a press that checks gives 5, one that unchecks gives 2. Being
// inactive forces look 6 but does not stop the flip or its event, 17 for checking and 18 for
// unchecking.
TEST_F(ButtonStateTest, LookTable) {
    const ButtonCase cases[] = {
        {"normal", true, false, true, false, false, false, 1, false, ""},
        {"checked", true, true, true, false, false, false, 4, true, ""},
        {"hovered", true, false, true, true, false, false, 3, false, ""},
        {"checked and hovered", true, true, true, true, false, false, 5, true, ""},
        {"held without a press", true, false, true, true, true, false, 2, false, ""},
        {"checked, held without a press", true, true, true, true, true, false, 2, true, ""},
        {"press checks", true, false, true, true, true, true, 5, true, "17 2"},
        {"press unchecks", true, true, true, true, true, true, 2, false, "18 2"},
        {"press on a push button", false, false, true, true, true, true, 2, false, ""},
        {"press elsewhere", true, false, true, false, true, true, 1, false, ""},
        {"hovered and inactive", true, false, false, true, false, false, 6, false, ""},
        {"checked, hovered and inactive", true, true, false, true, false, false, 6, true, ""},
        {"inactive under a press still flips", true, false, false, true, true, true, 6, true, "17 2"},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the next case would append behind the old instances, and index 1 would
        // still be the first case's button.
        ResetInstanceLists();
        ResetEventQueueModule();
        ObjectInstance& button = ButtonOfObject2(c.checkButton, c.checked, c.active);
        // UpdateButtonState returns the look from before the call, so a fixed start of 3 gives the
        // same expected return in every row, whatever the new look.
        button.visualState = 3;
        // In the rows without hover the pointer is over object 0, the neighbour, rather than over
        // nothing.
        ThePlayerState.hoveredObject = c.hovered ? 2 : 0;
        user.SetKeyDown(tbx::Key::MouseButton, c.mouseDown);

        EXPECT_EQ(UpdateButtonState(1, c.toggle), 3);
        EXPECT_EQ(button.visualState, c.look);
        EXPECT_EQ(button.checked, c.checkedAfter ? 1 : 0);
        EXPECT_EQ(ObjectListAt(2).Checked(), c.checkedAfter ? 1 : 0);
        EXPECT_EQ(Queued(), std::string(c.posted).empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{c.posted});
        // The other instance is never touched.
        EXPECT_EQ(ObjectInstanceAt(0).visualState, -1);
    }
}

TEST_F(ButtonStateTest, ACheckButtonPressedTwicePostsOncePerPress) {
    ObjectInstance& button = ButtonOfObject2(true, false, true);
    ThePlayerState.hoveredObject = 2;
    // Each press is followed by the turns that see the button held and the
    // turns after its release; only the presses flip it.
    const struct {
        // Traced from unchecked: the first press checks and shows 5, holding shows 2, release
        // returns to 5. The second press unchecks and shows 2, holding keeps 2, and release shows
        // 3, plain hover.
        bool down, toggle;
        std::int16_t look;
        std::uint8_t checked;
    } turns[] = {
        {true, true, 5, 1}, {true, false, 2, 1}, {false, false, 5, 1},
        {true, true, 2, 0}, {true, false, 2, 0}, {false, false, 3, 0},
    };
    for (const auto& t : turns) {
        user.SetKeyDown(tbx::Key::MouseButton, t.down);
        UpdateButtonState(1, t.toggle);
        EXPECT_EQ(button.visualState, t.look);
        EXPECT_EQ(button.checked, t.checked);
        EXPECT_EQ(ObjectListAt(2).Checked(), t.checked);
    }
    // Six turns leave two events, since holding and releasing post nothing.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"17 2", "18 2"}));
}

TEST_F(ButtonStateTest, TheIndexIsHeldToTheList) {
    ObjectInstance& button = ButtonOfObject2(false, false, true);
    ThePlayerState.hoveredObject = 2;
    // Two instances exist, so index 40 is held to 1, the button. The call returns its starting
    // look 1 and, with the pointer over it, sets look 3.
    EXPECT_EQ(UpdateButtonState(40, false), 1);
    EXPECT_EQ(button.visualState, 3);
}

}  // namespace
}  // namespace object_instance_test
