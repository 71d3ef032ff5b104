// The statements that make objects while playing, copy one under a new
// name and delete what was made, run as script lines over the headless
// scene with a second screen: records, the list of objects made while
// playing, LastErrorCode, queued events and window pixels; and the run's
// stop taking it all away again.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/command_records.h"
#include "player/model/motion_paths.h"
#include "player/model/player_settings.h"
#include "player/model/record_list.h"
#include "player/model/string_records.h"
#include "player/runtime/object_copies.h"
#include "player/runtime/object_moves.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/screen_opening.h"
#include "player/script/variables.h"
#include "player/toolbox/gworld.h"
#include "statements_fixture.h"

namespace object_creation_test {
namespace {

using namespace displaytest;
using queuetest::QueuedSummary;
using tbx::MakeRect;

// Put into LastErrorCode before a statement runs. The statements tested here set codes from 1 to
// 4, so finding this value afterwards means that the statement left the code alone.
constexpr std::uint16_t kUntouched = 77;
constexpr std::uint32_t kMadeColour = kGreen;

// Looks the index up afresh on each call. Indexes shift when an earlier object is deleted, so an
// index kept across a deletion may point at another object, while an id or a name does not.
std::int16_t ObjectNamed(const std::string& name) {
    return lv6::ObjectIndexFromId(lv6::ObjectIdFromName(name));
}

// Tells whether the object is on the list of those made while playing. DeleteObject refuses an
// object that is not on it, and the stop of a run empties it.
bool Listed(std::uint16_t id) { return lv6::IdListHolds(lv6::TheScenario.RuntimeObjectIds, id); }

// A missing string gives a marker rather than an empty text, so a text object made without a text,
// which has an empty string of its own, is not mistaken for one with no string at all.
std::string StringText(std::uint16_t id) {
    const std::int16_t index = lv6::StringIndexFromId(id);
    return index < 0 ? std::string("<none>") : lv6::StringListAt(index).Text();
}

// A copy of the raw record, for comparing before and after. The child list is not part of these
// bytes and needs a comparison of its own.
std::vector<std::uint8_t> Bytes(const lv6::ObjectRecord& r) { return {std::begin(r.bytes), std::end(r.bytes)}; }

// The lowest id no object carries.
std::uint16_t LowestUnusedId() {
    // Ask for this before the creating statement runs: it is then the id the new object is
    // expected to get. Asked afterwards, it would already skip that object.
    for (std::uint16_t id = 0;; ++id) {
        if (lv6::ObjectIndexFromId(id) < 0) return id;
    }
}

int CommandsOwnedBy(std::uint16_t objectId) {
    int n = 0;
    // The bound is the index of the last command, not a count, so the loop includes it. The scope
    // is checked along with the owner id, because an owner id alone does not say what kind of
    // owner it names.
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastCommandIndex; ++i) {
        const lv6::CommandRecord& c = lv6::CommandListAt(i);
        if (c.Scope() == lv6::kScopeObject && c.OwnerId() == objectId) ++n;
    }
    return n;
}

// "Main" (open, grey) holds "Box", a red square (20, 20, 60, 60); "Second"
// is a blue screen. New objects are green.
class ObjectCreationTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. This stops the rest
        // from running on a scene that was not set up.
        ASSERT_FALSE(HasFatalFailure());
        // The setting outlives a test, so its value is kept here and put back in TearDown.
        savedBackColour = lv6::PlayerSettings.Get(lv6::settings::NewObjectBackColor);
        lv6::PlayerSettings.Set(lv6::settings::NewObjectBackColor, ColorOf(kMadeColour));
        lv6::ScreenRecord* second = lv6::AddScreenRecord(MakeRect(0, 0, 200, 150), false);
        ASSERT_NE(second, nullptr);
        second->SetName("Second");
        second->SetBackground(ColorOf(kBlue));
        secondId = second->Id();
        mainId = lv6::ScreenListAt(0).Id();
        box = AddNamedObject("Box", MakeRect(20, 20, 60, 60));
        std::string dim = "t, 3";
        lv6::Dim(dim);
        PaintWindow();
        // Done last, after the objects and the window are ready, so that the events and the error
        // code a test sees come from its own script lines and not from the preparation.
        lv6::EmptyEventQueue();
        lv6::SetLastErrorCode(kUntouched);
    }
    void TearDown() override {
        lv6::PlayerSettings.Set(lv6::settings::NewObjectBackColor, savedBackColour);
        StatementsTest::TearDown();
    }

    // Redraws the whole scene and copies it to the window at the same place. The window's port is
    // made current just for the copy, within this function.
    static void PaintWindow() {
        lv6::RedrawScreenRect(lv6::SceneRect);
        tbx::ScopedPort window(lv6::PlayerPort);
        lv6::BlitSceneToWindow(lv6::SceneRect, tbx::Point{0, 0});
    }
    std::uint32_t CentrePixel(const tbx::Rect& r) const { return WindowPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    tbx::RGBColor savedBackColour;
    // The screens are kept as ids, which is what an object's owner field holds, while box is an
    // index into the object list. That index stays good because objects made by the tests are
    // added after it.
    std::uint16_t mainId = 0;
    std::uint16_t secondId = 0;
    std::int16_t box = -1;
};

TEST_F(ObjectCreationTest, CreateMakesTheObjectWhereItsArgumentsSay) {
    // The rectangles below are filled in field order, top first, whereas MakeRect takes left
    // first. Mixing the two up gives a rectangle that is mirrored but still looks plausible.
    struct Case {
        const char* line;
        const char* name;
        tbx::Rect rect;  // top, left, bottom, right
        bool onSecond;
        bool hasText;
        const char* text;
    };
    // The corner is truncated before the size is added, and the sum is truncated again. For Cut
    // the left edge 5.5 becomes 5, and 5 + 10.6 = 15.6 gives a right edge of 15, not 16. For Neg
    // the right edge is -10 + 2.5 = -7.5, which becomes -7, where truncating the width first would
    // give -8. An unknown screen name falls back to the current screen, and CreateObject accepts a
    // seventh argument without using it.
    const Case cases[] = {
        // Five arguments: the current screen; the sums truncated after
        // adding, toward zero.
        {"CreateObject \"Cut\", 5.5, 10, 10.6, 20", "Cut", {10, 5, 30, 15}, false, false, ""},
        {"CreateObject \"Neg\", -10, 100.9, 2.5, 3.3", "Neg", {100, -10, 103, -7}, false, false, ""},
        {"CreateObject \"There\", 30, 70, 20, 20, second", "There", {70, 30, 90, 50}, true, false, ""},
        {"CreateObject \"Valued\", 30, 70, 20, 20, \"Sec\" ++ \"ond\"", "Valued", {70, 30, 90, 50}, true, false, ""},
        {"CreateObject \"Lost\", 100, 70, 20, 20, \"Nowhere\"", "Lost", {70, 100, 90, 120}, false, false, ""},
        {"CreateObject \"Seventh\", 160, 70, 20, 20, \"Main\", \"unused\"", "Seventh", {70, 160, 90, 180}, false, false, ""},
        {"CreateTextObject \"Blank\", 120, 20, 30, 20, \"Main\"", "Blank", {20, 120, 40, 150}, false, true, ""},
        {"CreateTextObject \"Five\", 160, 20, 30, 20", "Five", {20, 160, 40, 190}, false, true, ""},
        {"CreateTextObject \"Greeting\", 70, 100, 60, 30, \"Main\", \"Hel\" ++ \"lo\"", "Greeting", {100, 70, 130, 130}, false, true, "Hello"},
        {"CreateTextObject \"Far\", 0, 0, 10, 10, \"Second\", \"away\"", "Far", {0, 0, 10, 10}, true, true, "away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        lv6::EmptyEventQueue();
        const std::uint16_t freeId = LowestUnusedId();
        // The objects of earlier rows remain, so the count is taken anew for each row and must
        // grow by exactly one.
        const std::int16_t before = lv6::ObjectListCount();
        ASSERT_EQ(Line(c.line), 0);
        ASSERT_EQ(lv6::ObjectListCount(), before + 1);
        const std::int16_t made = ObjectNamed(c.name);
        ASSERT_EQ(made, lv6::TheScenario.LastObjectIndex);
        const lv6::ObjectRecord& r = lv6::ObjectListAt(made);
        EXPECT_EQ(r.Id(), freeId);
        EXPECT_EQ(r.Bounds(), c.rect);
        EXPECT_EQ(r.OwnerId(), c.onSecond ? secondId : mainId);
        EXPECT_EQ(r.HasText(), c.hasText ? 1 : 0);
        if (c.hasText) {
            EXPECT_EQ(StringText(r.TextId()), c.text);
        } else {
            // A plain object owns no string, whereas a text object has one even when its text is
            // empty.
            EXPECT_EQ(r.TextId(), lv6::kNoId);
        }
        EXPECT_TRUE(Listed(r.Id()));
        EXPECT_EQ(lv6::GetLastErrorCode(), kUntouched);
        const std::int16_t instance = InstanceOfObject(made);
        if (c.onSecond) {
            // An object for a screen that is not open gets a record but no instance, and so there
            // is nothing to show and no event.
            EXPECT_EQ(instance, -1);
            EXPECT_TRUE(Queued().empty());
        } else {
            ASSERT_EQ(instance, lv6::LastInstanceIndex);
            EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{{lv6::kEventObjectShown, made, ""}}));
            EXPECT_EQ(r.ShowTransition(), lv6::kNoId);
            EXPECT_EQ(r.ShowTransitionSetting(), 100);
            // The object at -10 ends at -7 and has no pixel in the window. The others are probed
            // near their lower left corner, inside the rectangle, since its bottom edge is not
            // part of it.
            if (c.rect.left >= 0) {
                EXPECT_EQ(WindowPixel(c.rect.left + 1, c.rect.bottom - 2), kMadeColour);
            }
        }
    }
}

TEST_F(ObjectCreationTest, RefusedCommandsAddAndDeleteNothing) {
    // Two kinds of failure are kept apart. A line that cannot be evaluated, or has a wrong number
    // of arguments, raises a script error and leaves LastErrorCode alone. A line that is well
    // formed but refused raises no script error and sets LastErrorCode instead.
    struct Case {
        const char* line;
        std::int16_t scriptError;
        std::uint16_t lastError;
    };
    // The codes are 1 for an empty name, 2 for a name already taken, 3 for deleting an object that
    // was not made while playing, and 4 for an object that does not exist. Names are compared
    // without regard to case, so "box" and "BOX" both collide with Box.
    const Case cases[] = {
        {"CreateObject \"box\", 1, 1, 5, 5", 0, 2},
        {"CreateTextObject \"BOX\", 1, 1, 5, 5, \"Second\", \"x\"", 0, 2},
        {"CreateObject \"A\", 1, 1, 5", 2, kUntouched},
        {"CreateObject \"A\", 1, 1, 5, 5, \"Main\", \"x\", 9", 2, kUntouched},
        {"CreateObject \"A\", t[9], 1, 5, 5", 4, kUntouched},
        {"CreateObject \"A\", 1, 1, 5, 5, t[9]", 4, kUntouched},
        {"CreateTextObject \"A\", 1, 1, 5, 5, \"Main\", t[9]", 4, kUntouched},
        {"DeleteObject Box", 0, 3},
        {"DeleteObject Missing", 0, 4},
        {"DeleteObject t[9]", 4, kUntouched},
        {"DeleteObject", 2, kUntouched},
        // A taken name from a missing source: the missing source wins.
        {"DuplicateObject Missing, \"Box\"", 0, 4},
        {"DuplicateObject Missing, \"Fresh\"", 0, 4},
        {"DuplicateObject Box, \"bOx\"", 0, 2},
        {"DuplicateObject Box, \"\"", 0, 1},
        {"DuplicateObject Box, \"Fresh\", t[9]", 4, kUntouched},
        {"DuplicateObject Box, \"Fresh\", 0, t[9]", 4, kUntouched},
        {"DuplicateObject Box", 2, kUntouched},
        {"DuplicateObject Box, \"Fresh\", 0, \"Main\", 1", 2, kUntouched},
    };
    const std::vector<std::uint8_t> boxBytes = Bytes(lv6::ObjectListAt(box));
    const std::int16_t objects = lv6::ObjectListCount();
    // Counted as well as the objects, because a text object brings a string with it: a refusal
    // that came after the string was added would leave that string behind.
    const std::int16_t strings = lv6::TheScenario.LastStringIndex;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Set again for every row, since a code left by the row before could otherwise pass for
        // the result of this one.
        lv6::SetLastErrorCode(kUntouched);
        EXPECT_EQ(Line(c.line), c.scriptError);
        EXPECT_EQ(lv6::GetLastErrorCode(), c.lastError);
        EXPECT_EQ(lv6::ObjectListCount(), objects);
        EXPECT_EQ(lv6::TheScenario.LastStringIndex, strings);
        EXPECT_EQ(lv6::IdListCount(lv6::TheScenario.RuntimeObjectIds), 0);
        // The index of the last instance is 0 as long as Box is the only object on the screen.
        EXPECT_EQ(lv6::LastInstanceIndex, 0);
        EXPECT_TRUE(Queued().empty());
    }
    EXPECT_EQ(Bytes(lv6::ObjectListAt(box)), boxBytes);
    EXPECT_EQ(CentrePixel(MakeRect(20, 20, 60, 60)), kRed);
}

TEST_F(ObjectCreationTest, LongNamesKeepThirtyCharactersAndLongTextsTwoHundredFiftyFive) {
    // Forty characters, of which the first thirty are kept. The digits at the end make it visible
    // if more of the name survives.
    const std::string forty = std::string(30, 'n') + "0123456789";
    EXPECT_EQ(Line("CreateTextObject \"" + forty + "\", 1, 1, 5, 5, \"Main\", \"" + std::string(300, 'x') + "\""), 0);
    const std::int16_t made = ObjectNamed(std::string(30, 'n'));
    ASSERT_GE(made, 0);
    EXPECT_EQ(lv6::ObjectListAt(made).Name(), std::string(30, 'n'));
    EXPECT_EQ(StringText(lv6::ObjectListAt(made).TextId()), std::string(255, 'x'));

    // What the object would keep is taken: the name is refused.
    const std::int16_t objects = lv6::ObjectListCount();
    // The name differs from the existing one only in case and after the thirtieth character. It
    // has to be cut before it is compared: comparing the full names would let two objects end up
    // with the same stored name.
    EXPECT_EQ(Line("CreateObject \"" + std::string(30, 'N') + "abcdefghij\", 1, 1, 5, 5"), 0);
    EXPECT_EQ(lv6::GetLastErrorCode(), 2);
    // The code is already 2 from the line before, so without this the next check would pass even
    // if DuplicateObject set nothing.
    lv6::SetLastErrorCode(kUntouched);
    EXPECT_EQ(Line("DuplicateObject Box, \"" + std::string(30, 'n') + "z\""), 0);
    EXPECT_EQ(lv6::GetLastErrorCode(), 2);
    EXPECT_EQ(lv6::ObjectListCount(), objects);

    EXPECT_EQ(Line("DuplicateObject Box, \"" + std::string(300, 'c') + "\""), 0);
    EXPECT_GE(ObjectNamed(std::string(30, 'c')), 0);
}

TEST_F(ObjectCreationTest, AnObjectMadeForAnotherScreenShowsWhenThatScreenOpens) {
    ASSERT_EQ(Line("CreateObject \"Later\", 50, 40, 30, 20, \"Second\""), 0);
    const std::uint16_t id = lv6::ObjectListAt(ObjectNamed("Later")).Id();
    // The point is inside the new object's rectangle, but Main is still open, so its grey
    // background shows there.
    EXPECT_EQ(WindowPixel(65, 50), kGrey);

    // The second screen, at index 1. Opening it builds the instances from the object records, and
    // this is where the object made earlier first gets one.
    lv6::OpenScreen(1, 0);
    PaintWindow();
    std::int16_t object = -1;
    const std::int16_t instance = lv6::FindInstanceByObjectId(id, &object);
    ASSERT_GE(instance, 0);
    EXPECT_EQ(object, ObjectNamed("Later"));
    EXPECT_EQ(lv6::ObjectInstanceAt(instance).shown, 1);
    EXPECT_EQ(WindowPixel(65, 50), kMadeColour);
    EXPECT_EQ(WindowPixel(10, 10), kBlue);

    lv6::OpenScreen(0, 0);
    PaintWindow();
    // Going back to Main drops the instance, while the record remains. The null pointer says that
    // the object's index is not wanted.
    EXPECT_EQ(lv6::FindInstanceByObjectId(id, nullptr), -1);
    EXPECT_EQ(WindowPixel(65, 50), kGrey);
}

// While playing, the scenario's current screen is the one shown.
TEST_F(ObjectCreationTest, WithoutAScreenOfThatNameTheObjectGoesToTheOpenScreen) {
    lv6::OpenScreen(1, 0);
    PaintWindow();
    // One line names no screen and the other a screen that does not exist. Both must go to the
    // screen that is open now, which is Second, and not to the first screen of the scenario.
    for (const char* line : {"CreateObject \"Open\", 10, 10, 20, 20", "CreateObject \"Stray\", 40, 10, 20, 20, Nowhere"}) {
        SCOPED_TRACE(line);
        ASSERT_EQ(Line(line), 0);
        const std::int16_t made = lv6::TheScenario.LastObjectIndex;
        EXPECT_EQ(lv6::ObjectListAt(made).OwnerId(), secondId);
        EXPECT_GE(InstanceOfObject(made), 0);
    }
    EXPECT_EQ(WindowPixel(20, 20), kMadeColour);
    EXPECT_EQ(WindowPixel(50, 20), kMadeColour);
    EXPECT_EQ(WindowPixel(5, 5), kBlue);
}

TEST_F(ObjectCreationTest, DeleteObjectRemovesAMadeObjectByNameOrValue) {
    // The object can be named directly or by an expression that gives its name. The second round
    // makes Temp again, which works only if the first deletion has freed the name.
    for (const char* line : {"DeleteObject Temp", "DeleteObject \"Te\" ++ \"mp\""}) {
        SCOPED_TRACE(line);
        ASSERT_EQ(Line("CreateObject \"Temp\", 100, 40, 40, 40"), 0);
        // The index is read before the deletion, because the event for the hidden object carries
        // the index the object had while it still existed.
        const std::int16_t made = ObjectNamed("Temp");
        const std::uint16_t id = lv6::ObjectListAt(made).Id();
        ASSERT_EQ(WindowPixel(120, 60), kMadeColour);
        lv6::EmptyEventQueue();

        EXPECT_EQ(Line(line), 0);
        EXPECT_EQ(lv6::GetLastErrorCode(), kUntouched);
        EXPECT_EQ(lv6::ObjectIndexFromId(id), -1);
        EXPECT_FALSE(Listed(id));
        EXPECT_EQ(lv6::FindInstanceByObjectId(id, nullptr), -1);
        // Only the instance of Box is left, so no empty entry stays behind in the instance list.
        EXPECT_EQ(lv6::LastInstanceIndex, 0);
        EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{{lv6::kEventObjectHidden, made, ""}}));
        EXPECT_EQ(WindowPixel(120, 60), kGrey);
    }
}

// Deleting an object with no instance still moves the later objects'
// instances down with the object list.
TEST_F(ObjectCreationTest, DeletingAnObjectOfAnotherScreenKeepsLaterInstancesOnTheirObjects) {
    // Away is made first and so comes before Here and Third in the object list, but it has no
    // instance. Deleting it moves both of them down by one index, and the index stored in their
    // instances has to follow.
    ASSERT_EQ(Line("CreateObject \"Away\", 0, 0, 10, 10, \"Second\""), 0);
    ASSERT_EQ(Line("CreateObject \"Here\", 100, 40, 40, 40"), 0);
    ASSERT_EQ(Line("CreateObject \"Third\", 150, 40, 40, 40"), 0);
    const std::uint16_t here = lv6::ObjectIdFromName("Here");
    const std::uint16_t third = lv6::ObjectIdFromName("Third");

    EXPECT_EQ(Line("DeleteObject Away"), 0);
    for (const std::uint16_t id : {here, third}) {
        std::int16_t object = -1;
        const std::int16_t instance = lv6::FindInstanceByObjectId(id, &object);
        ASSERT_GE(instance, 0);
        // Compares the index stored in the instance with a fresh lookup by id. If the stored one
        // had not been lowered, the instance of Here would now point at Third.
        EXPECT_EQ(object, lv6::ObjectIndexFromId(id));
    }
    EXPECT_EQ(Line("DeleteObject Here"), 0);
    // With Here gone, the last instance belongs to Third, whose index has dropped a second time.
    EXPECT_EQ(lv6::ObjectInstanceAt(lv6::LastInstanceIndex).objectIndex, lv6::ObjectIndexFromId(third));
    EXPECT_EQ(WindowPixel(120, 60), kGrey);
    EXPECT_EQ(WindowPixel(170, 60), kMadeColour);
}

// "Label" has a text, a shape path, a child (Box) and two commands of its
// own.
class DuplicateObjectTest : public ObjectCreationTest {
protected:
    void SetUp() override {
        ObjectCreationTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        label = AddNamedObject("Label", MakeRect(100, 20, 180, 80));
        lv6::ObjectRecord& r = lv6::ObjectListAt(label);
        lv6::StringRecord* string = lv6::AddStringRecord();
        ASSERT_NE(string, nullptr);
        string->SetText("Copy me");
        r.SetHasText(1);
        r.SetTextId(string->Id());
        AddTrianglePath(7);
        r.SetVertexPathId(7);
        // A value other than the one a copy is expected to have, so the test can tell a reset
        // transition from one that was merely carried over.
        r.SetShowTransition(12);
        lv6::ToggleObjectChild(label, lv6::ObjectListAt(box).Id());
        ASSERT_EQ(lv6::IdListCount(r.children), 1);
        for (std::uint16_t k = 0; k < 2; ++k) {
            lv6::CommandRecord c;
            c.SetId(static_cast<std::uint16_t>(500 + k));
            c.SetType(4);
            c.SetScope(lv6::kScopeObject);
            c.SetOwnerId(r.Id());
            ASSERT_NE(lv6::AppendCommandRecord(c), nullptr);
            // The index of the last command is advanced by hand after each append. CommandsOwnedBy
            // counts only up to it and would miss the new commands otherwise.
            ++lv6::TheScenario.LastCommandIndex;
        }
        // The region is built after the path is set, so that it follows the triangle and not just
        // the rectangle.
        lv6::BuildObjectRegion(label);
        PaintWindow();
        lv6::EmptyEventQueue();
    }
    std::int16_t label = -1;
};

TEST_F(DuplicateObjectTest, TheCopyHasItsOwnTextPathAndNoChildrenAndCommandsOnlyForZero) {
    struct Case {
        const char* line;
        const char* name;
        int commands;
    };
    // The optional third argument decides about the commands: they are copied only when it is
    // given and is exactly zero. Leaving it out copies none, the expression 2 - 2 counts as zero,
    // and 0.5 does not, so the value is not truncated before the test.
    const Case cases[] = {
        {"DuplicateObject Label, \"Two\"", "Two", 0},
        {"DuplicateObject Label, \"Zero\", 0", "Zero", 2},
        {"DuplicateObject \"La\" ++ \"bel\", \"ByValue\", 2 - 2", "ByValue", 2},
        {"DuplicateObject Label, \"One\", 1", "One", 0},
        {"DuplicateObject Label, \"Here\", 0.5, \"Main\"", "Here", 0},
    };
    const lv6::ObjectRecord& source = lv6::ObjectListAt(label);
    const std::uint16_t sourceId = source.Id();
    const std::vector<std::uint8_t> sourceBytes = Bytes(source);
    // Copied by value, since the raw bytes leave the child list out and a later change to the
    // source would also show through a reference.
    const lv6::IdList sourceChildren = source.children;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        lv6::EmptyEventQueue();
        const std::uint16_t freeId = LowestUnusedId();
        ASSERT_EQ(Line(c.line), 0);
        EXPECT_EQ(lv6::GetLastErrorCode(), kUntouched);
        const std::int16_t made = ObjectNamed(c.name);
        ASSERT_EQ(made, lv6::TheScenario.LastObjectIndex);
        const lv6::ObjectRecord& copy = lv6::ObjectListAt(made);
        // Read again from the list for each row instead of through the reference taken before the
        // copy was added, since adding a record may move the others.
        const lv6::ObjectRecord& now = lv6::ObjectListAt(label);
        EXPECT_EQ(copy.Id(), freeId);
        EXPECT_TRUE(Listed(copy.Id()));
        EXPECT_EQ(copy.Bounds(), now.Bounds());
        EXPECT_EQ(copy.OwnerId(), mainId);
        EXPECT_EQ(lv6::IdListCount(copy.children), 0);
        // The copy must have a string of its own with the same text. If both shared one id,
        // deleting the copy would take the source's text with it.
        EXPECT_NE(copy.TextId(), now.TextId());
        EXPECT_EQ(StringText(copy.TextId()), "Copy me");
        EXPECT_NE(copy.VertexPathId(), now.VertexPathId());
        const std::int16_t path = lv6::PathIndexFromId(copy.VertexPathId());
        ASSERT_GE(path, 0);
        // The points themselves were copied, not just a new id assigned: the last point has index
        // 3 and the corner at 60 is in place.
        EXPECT_EQ(lv6::PathListAt(path).LastPoint(), 3);
        EXPECT_EQ(lv6::PathListAt(path).PointX(1), 60.0f);
        EXPECT_EQ(CommandsOwnedBy(copy.Id()), c.commands);
        // Still two, so the commands were added for the copy and not handed over from the source.
        EXPECT_EQ(CommandsOwnedBy(sourceId), 2);
        EXPECT_EQ(copy.ShowTransition(), lv6::kNoId);
        EXPECT_EQ(copy.ShowTransitionSetting(), 100);
        ASSERT_EQ(InstanceOfObject(made), lv6::LastInstanceIndex);
        EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{{lv6::kEventObjectShown, made, ""}}));
        // The source is as it was, its child list too.
        EXPECT_EQ(Bytes(now), sourceBytes);
        EXPECT_TRUE(now.children == sourceChildren);
    }
    // The copies' strings and paths are their own: deleting one leaves
    // the source's.
    EXPECT_EQ(Line("DeleteObject Zero"), 0);
    EXPECT_EQ(StringText(lv6::ObjectListAt(label).TextId()), "Copy me");
    EXPECT_GE(lv6::PathIndexFromId(7), 0);
    EXPECT_EQ(CommandsOwnedBy(sourceId), 2);
}

TEST_F(DuplicateObjectTest, ACopyForAnotherScreenWaitsThere) {
    ASSERT_EQ(Line("DuplicateObject Label, \"Moved\", 1, Second"), 0);
    const std::int16_t made = ObjectNamed("Moved");
    ASSERT_GE(made, 0);
    EXPECT_EQ(lv6::ObjectListAt(made).OwnerId(), secondId);
    // The copy belongs to a screen that is not open, so it has a record and a place on the list
    // but no instance and no event until that screen opens.
    EXPECT_EQ(InstanceOfObject(made), -1);
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(Listed(lv6::ObjectListAt(made).Id()));

    lv6::OpenScreen(1, 0);
    EXPECT_GE(lv6::FindInstanceByObjectId(lv6::ObjectListAt(made).Id(), nullptr), 0);
}

TEST_F(DuplicateObjectTest, ASourceWhoseStringIsGoneStaysAsItWasAndTheCopyHasNoText) {
    // No string has this id, so the source claims a text that cannot be found. The copy then drops
    // the claim altogether instead of taking over an id that leads nowhere, and no string is added
    // for it.
    lv6::ObjectListAt(label).SetTextId(999);
    const std::vector<std::uint8_t> sourceBytes = Bytes(lv6::ObjectListAt(label));
    const std::int16_t strings = lv6::TheScenario.LastStringIndex;
    ASSERT_EQ(Line("DuplicateObject Label, \"Bare\""), 0);
    EXPECT_EQ(Bytes(lv6::ObjectListAt(label)), sourceBytes);
    const lv6::ObjectRecord& copy = lv6::ObjectListAt(ObjectNamed("Bare"));
    EXPECT_EQ(copy.HasText(), 0);
    EXPECT_EQ(copy.TextId(), lv6::kNoId);
    EXPECT_EQ(lv6::TheScenario.LastStringIndex, strings);
}

// The shared copy as the copy action command uses it: another place, the
// source's name when none is given, the crop moved with the object.
TEST_F(DuplicateObjectTest, TheSharedCopyTakesAPlaceAndKeepsTheSourceNameWhenGivenNone) {
    lv6::ObjectListAt(label).SetCropRect(MakeRect(110, 30, 170, 70));
    // The rectangle moves from (100, 20) to (10, 90), a shift of -90 and 70. The crop shifts by
    // the same amount, from (110, 30) to (20, 100), and keeps its size.
    const std::int16_t made = lv6::CopyObjectWhilePlaying(label, MakeRect(10, 90, 90, 150), "");
    ASSERT_EQ(made, lv6::TheScenario.LastObjectIndex);
    const lv6::ObjectRecord& copy = lv6::ObjectListAt(made);
    // An empty name keeps the source's, so two objects now share the name Label. DuplicateObject
    // refuses this case, so the rule about names belongs to the statement and not to the copying.
    EXPECT_EQ(copy.Name(), "Label");
    EXPECT_EQ(copy.Bounds(), MakeRect(10, 90, 90, 150));
    EXPECT_EQ(copy.CropRect(), MakeRect(20, 100, 80, 140));
    EXPECT_EQ(lv6::IdListCount(copy.children), 0);
    EXPECT_TRUE(Listed(copy.Id()));
    // A source index below zero or one past the last object gives -1. The count itself is the
    // first index that is out of range.
    EXPECT_EQ(lv6::CopyObjectWhilePlaying(-1, MakeRect(0, 0, 1, 1), "x"), -1);
    EXPECT_EQ(lv6::CopyObjectWhilePlaying(lv6::ObjectListCount(), MakeRect(0, 0, 1, 1), "x"), -1);
}

// The written queue scenario started and stopped for real, with the
// script engine ready.
class RunStopTest : public queuetest::QueueRunTest {
protected:
    void SetUp() override {
        QueueRunTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The context is reset before the vocabulary and the statements are registered, and a
        // leftover error is cleared last, so the first script line starts without one.
        lv6::ResetScriptContext();
        lv6::InitScriptVocabulary();
        lv6::RegisterEngineStatements();
        lv6::ClearScriptError();
    }
    void TearDown() override {
        lv6::RegisterEngineStatements();
        lv6::ResetScriptContext();
        QueueRunTest::TearDown();
    }
};

TEST_F(RunStopTest, TheStopRemovesWhatWasMadeWhilePlaying) {
    const std::int16_t objects = lv6::ObjectListCount();
    const std::int16_t lastString = lv6::TheScenario.LastStringIndex;
    const std::int16_t lastCommand = lv6::TheScenario.LastCommandIndex;
    // Counted before the script lines run. The copy of the button is made with a third argument of
    // 0 and so must add this many commands.
    const std::int16_t buttonCommands = static_cast<std::int16_t>(CommandsOwnedBy(1));
    for (const char* line : {"CreateObject \"Made\", 100, 60, 20, 20", "CreateTextObject \"Said\", 100, 90, 40, 20, Home, \"hi\"",
                             "DuplicateObject Button, \"Twin\", 0", "CreateObject \"Gone\", 0, 0, 5, 5",
                             "DeleteObject Gone"}) {
        lv6::ClearScriptError();
        // The lines run directly here, so a pending error is cleared before each one and read back
        // after it.
        lv6::ExecuteStatement(line);
        ASSERT_EQ(lv6::PendingScriptError(), 0) << line;
    }
    // Four objects are made and Gone is deleted again, which leaves three. They are counted before
    // the stop, since otherwise a stop that had nothing to remove would pass as well.
    ASSERT_EQ(lv6::ObjectListCount(), objects + 3);
    ASSERT_EQ(lv6::IdListCount(lv6::TheScenario.RuntimeObjectIds), 3);
    ASSERT_EQ(lv6::TheScenario.LastCommandIndex, lastCommand + buttonCommands);

    // The stop has to take away the strings and copied commands along with the objects, which is
    // why the last indexes of both lists are compared with those from before the script lines.
    lv6::StopScenario(1, 0);
    EXPECT_EQ(lv6::ObjectListCount(), objects);
    EXPECT_EQ(lv6::TheScenario.LastObjectIndex, objects - 1);
    EXPECT_EQ(lv6::IdListCount(lv6::TheScenario.RuntimeObjectIds), 0);
    EXPECT_EQ(lv6::TheScenario.LastStringIndex, lastString);
    EXPECT_EQ(lv6::TheScenario.LastCommandIndex, lastCommand);
    // The names must be free again too, so that a new run can make objects under the same ones.
    for (const char* name : {"Made", "Said", "Twin"}) EXPECT_EQ(lv6::ObjectIdFromName(name), lv6::kNoId) << name;
}

}  // namespace
}  // namespace object_creation_test
