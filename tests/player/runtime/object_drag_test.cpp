// Dragging an object (with what it carries and its children) and the player
// window, with a mouse that a script moves once per loop turn.

#include "player/runtime/object_drag.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "commands_fixture.h"
#include "display_fixture.h"
#include "player/model/object_records.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "support/player/counted_waits.h"
#include "support/player/stop_request.h"

namespace object_drag_test {
namespace {

using cmdtest::Object;

// The motion turn of every loop turn moves the scripted pointer to its next
// place; past the last one the button goes up. A watchdog lets go of the
// button should the loop not end on its own.
class ScriptedServices : public lv6test::RuntimeRecorder {
public:
    void RunMotions() override {
        lv6test::RuntimeRecorder::RunMotions();
        if (onTurn) onTurn();
    }
    std::function<void()> onTurn;
};

class DragTest : public cmdtest::CommandsTest {
protected:
    void SetUp() override {
        cmdtest::CommandsTest::SetUp();
        lv6::SetRuntimeServices(&scripted);
    }
    void TearDown() override {
        lv6::SetRuntimeServices(nullptr);
        cmdtest::CommandsTest::TearDown();
    }

    // Screen Home with the objects, shown with a media loaded (media-less
    // objects need a non-empty loaded-media table).
    void Open(std::vector<lv6test::TestObject> objects) {
        lv6test::TestScenario s = cmdtest::TwoScreens();
        s.layers.push_back(lv6test::TestLayer{1, "Top", 0, 0, 1});
        s.objects = std::move(objects);
        Load(s);
        ShowScreen(0);
        lv6::LastLoadedMediaIndex = 0;
        lv6::LoadedMediaTable[0].mediaId = 4321;
    }

    // The pointer goes to each place (window coordinates) in turn, one per
    // loop turn, from a press at `press`.
    void Script(tbx::Point press, std::vector<tbx::Point> places) {
        turns = 0;
        user.pointer = Global(press);
        user.SetKeyDown(tbx::Key::MouseButton, true);
        scripted.onTurn = [this, places = std::move(places)] {
            if (afterMove) afterMove();
            if (turns < places.size()) {
                user.pointer = Global(places[turns]);
            } else {
                user.SetKeyDown(tbx::Key::MouseButton, false);
            }
            if (++turns > 1000) {
                ADD_FAILURE() << "the drag loop did not end when the button went up";
                user.SetKeyDown(tbx::Key::MouseButton, false);
            }
        };
    }
    tbx::Point Global(tbx::Point local) const {
        return tbx::Point{static_cast<std::int16_t>(local.v + window.position.v),
                          static_cast<std::int16_t>(local.h + window.position.h)};
    }

    static tbx::Rect Bounds(std::uint16_t id) { return lv6::ObjectListAt(IndexOfObject(id)).Bounds(); }
    static std::int16_t Instance(std::uint16_t id) { return lv6::InstanceIndexOfObject(IndexOfObject(id)); }

    static lv6test::TestObject At(std::uint16_t id, std::int16_t top, std::int16_t left, std::int16_t bottom,
                                  std::int16_t right, std::uint16_t layer = 1) {
        lv6test::TestObject o = Object(id, 1);
        o.bounds = {top, left, bottom, right};
        o.layer = layer;
        return o;
    }

    ScriptedServices scripted;
    std::size_t turns = 0;
    std::function<void()> afterMove;
};

TEST_F(DragTest, HorizontalOnlyFollowsTheMouseAcrossAndNeverChangesTheTop) {
    Open({At(1, 20, 20, 40, 50)});
    std::vector<std::int16_t> tops;
    afterMove = [&] { tops.push_back(Bounds(1).top); };
    Script({30, 25}, {{35, 30}, {60, 45}, {10, 70}});

    const tbx::Point answer = lv6::DragObject(0, 0, -1, 0, 0, 1, 0, Instance(1), -1);

    // The grab (5 right of the left edge) is kept: the last mouse h 70 puts
    // the left at 65.
    EXPECT_EQ(Bounds(1), tbx::MakeRect(65, 20, 95, 40));
    for (const std::int16_t top : tops) EXPECT_EQ(top, 20);
    EXPECT_EQ(answer, (tbx::Point{20, 65}));
    EXPECT_GE(turns, 4u);
}

TEST_F(DragTest, VerticalOnlyKeepsTheLeft) {
    Open({At(1, 20, 20, 40, 50)});
    Script({30, 25}, {{60, 45}});
    lv6::DragObject(0, 0, -1, 0, 0, 0, 1, Instance(1), -1);
    EXPECT_EQ(Bounds(1), tbx::MakeRect(20, 50, 50, 70));
}

// Keep inside a bounding object less the margin: the mouse goes far out on
// every side; the object stays inside at every turn and ends on the side.
TEST_F(DragTest, KeepInsideHoldsTheObjectInTheBoundingObjectLessTheMargin) {
    struct Case {
        const char* name;
        tbx::Point to;        // last mouse place
        tbx::Rect expected;   // final rectangle
    };
    // Bounding object (10, 10, 150, 110) with margin 5: (15, 15, 145, 105);
    // the dragged object is 20 wide, 10 high, grabbed at its top-left.
    const std::vector<Case> cases = {
        {"left", {50, -100}, tbx::MakeRect(15, 50, 35, 60)},
        {"up", {-100, 50}, tbx::MakeRect(50, 15, 70, 25)},
        {"right", {50, 300}, tbx::MakeRect(125, 50, 145, 60)},
        {"down", {300, 50}, tbx::MakeRect(50, 95, 70, 105)},
        {"up and left", {-50, -50}, tbx::MakeRect(15, 15, 35, 25)},
        {"down and right", {500, 500}, tbx::MakeRect(125, 95, 145, 105)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        lv6::SetRuntimeServices(&scripted);
        Open({At(1, 10, 10, 110, 150, 0), At(2, 40, 40, 50, 60)});
        const tbx::Rect inside = tbx::MakeRect(15, 15, 145, 105);
        afterMove = [&] {
            const tbx::Rect r = Bounds(2);
            EXPECT_TRUE(r.left >= inside.left && r.top >= inside.top && r.right <= inside.right &&
                        r.bottom <= inside.bottom)
                << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        };
        Script({40, 40}, {{45, 47}, c.to});
        const tbx::Point answer = lv6::DragObject(0, 0, Instance(1), 5, 1, 0, 0, Instance(2), -1);
        EXPECT_EQ(Bounds(2), c.expected);
        // Relative to the bounds' top-left (15, 15).
        EXPECT_EQ(answer, (tbx::Point{static_cast<std::int16_t>(c.expected.top - 15),
                                      static_cast<std::int16_t>(c.expected.left - 15)}));
        afterMove = nullptr;
    }
}

// Without keep inside the object goes where the mouse takes it, yet the
// answer is still measured from the bounding object less the margin.
TEST_F(DragTest, TheAnswerIsRelativeToTheBoundsEvenWithoutKeepInside) {
    Open({At(1, 30, 20, 100, 120, 0), At(2, 40, 40, 50, 60)});
    Script({40, 40}, {{5, 3}});
    const tbx::Point answer = lv6::DragObject(0, 0, Instance(1), 4, 0, 0, 0, Instance(2), -1);
    EXPECT_EQ(Bounds(2), tbx::MakeRect(3, 5, 23, 15));
    EXPECT_EQ(answer, (tbx::Point{5 - 34, 3 - 24}));
}

TEST_F(DragTest, WithoutItsMediaLoadedNothingIsDraggedAndTheAnswerIsZero) {
    Open({At(1, 20, 20, 40, 50)});
    lv6::LastLoadedMediaIndex = -1;
    Script({30, 25}, {{60, 45}});
    EXPECT_EQ(lv6::DragObject(0, 0, -1, 0, 0, 0, 0, Instance(1), -1), tbx::Point{});
    EXPECT_EQ(Bounds(1), tbx::MakeRect(20, 20, 50, 40));
    EXPECT_EQ(turns, 0u);
}

// Object 2 lies inside the dragged one above it and shares its layer: both
// rules find it, and it still moves by the drag's offset, once. Object 3
// shares only the layer, object 4 lies inside but below the dragged one in
// the stacking order and on another layer: 3 moves, 4 stays. Object 5 is a
// child of the dragged one and carried too; object 6 is a child whose own
// child list leads back to the dragged object.
TEST_F(DragTest, CarriedObjectsAndChildrenMoveOnceByTheDragsOffset) {
    lv6test::TestObject below = At(4, 25, 25, 30, 30, 0);
    lv6test::TestObject dragged = At(1, 20, 20, 60, 80);
    dragged.children = {5, 6};
    lv6test::TestObject cyclic = At(6, 100, 100, 110, 110, 0);
    cyclic.children = {1};
    Open({below, dragged, At(2, 30, 30, 40, 40), At(3, 100, 10, 110, 20), At(5, 22, 60, 32, 70), cyclic});

    Script({30, 30}, {{40, 33}, {50, 37}});
    lv6::DragObject(1, 1, -1, 0, 0, 0, 0, Instance(1), -1);

    // 7 right, 20 down in two moves.
    EXPECT_EQ(Bounds(1), tbx::MakeRect(27, 40, 87, 80));
    EXPECT_EQ(Bounds(2), tbx::MakeRect(37, 50, 47, 60));
    EXPECT_EQ(Bounds(3), tbx::MakeRect(17, 120, 27, 130));
    EXPECT_EQ(Bounds(4), tbx::MakeRect(25, 25, 30, 30));
    EXPECT_EQ(Bounds(5), tbx::MakeRect(67, 42, 77, 52));
    EXPECT_EQ(Bounds(6), tbx::MakeRect(107, 120, 117, 130));
}

// The dragged object and one carried with it are shaped as triangles
// reaching far past their rectangles: each move repaints where their
// shapes were and are, and the scene and the window then show what a
// fresh composition shows.
TEST_F(DragTest, ShapesReachingPastTheirRectanglesLeaveNoTrace) {
    Open({At(3, 0, 0, 100, 120, 0), At(1, 20, 20, 40, 40), At(2, 60, 100, 75, 115)});
    ASSERT_TRUE(lv6::CreateSceneOffscreens());
    // The window shows the scene: it needs pixels of its own.
    ASSERT_TRUE(tbx::AttachPortPixels(&window, 32));
    lv6::PlayerDC = tbx::GetPortHDC(&window);
    displaytest::AddTriangleShapePath(90, 70);
    ASSERT_FALSE(HasFatalFailure());
    for (const std::uint16_t id : {1, 2}) {
        lv6::ObjectListAt(IndexOfObject(id)).SetVertexPathId(90);
        lv6::ObjectListAt(IndexOfObject(id)).SetBackColor(tbx::RGBColor{0xC000, 0x2000, 0x2000});
        lv6::BuildObjectRegion(IndexOfObject(id));
    }
    lv6::RedrawAndShowSceneRect(lv6::SceneRect);
    const auto scene = [] {
        std::vector<std::uint32_t> pixels;
        for (int v = 0; v < 120; ++v)
            for (int h = 0; h < 160; ++h) pixels.push_back(tbx::ReadPixel(lv6::SceneOffscreen.pixMap(), h, v));
        return pixels;
    };
    const std::vector<std::uint32_t> before = scene();

    Script({25, 25}, {{30, 40}, {45, 70}, {60, 75}});
    lv6::DragObject(1, 0, -1, 0, 0, 0, 0, Instance(1), -1);
    ASSERT_EQ(Bounds(1), tbx::MakeRect(70, 55, 90, 75));
    const std::vector<std::uint32_t> dragged = scene();
    std::vector<std::uint32_t> shown;
    for (int v = 0; v < 120; ++v)
        for (int h = 0; h < 160; ++h) shown.push_back(tbx::ReadPixel(window.pixMap, h, v));
    lv6::RedrawWholeScene();
    const std::vector<std::uint32_t> fresh = scene();
    int unlikeScene = 0, unlikeWindow = 0, moved = 0;
    for (std::size_t k = 0; k < fresh.size(); ++k) {
        unlikeScene += dragged[k] != fresh[k];
        unlikeWindow += (shown[k] & 0xFFFFFF) != (fresh[k] & 0xFFFFFF);
        moved += before[k] != fresh[k];
    }
    EXPECT_GT(moved, 1000) << "the shapes moved";
    EXPECT_EQ(unlikeScene, 0) << "pixels of the scene unlike a fresh composition";
    EXPECT_EQ(unlikeWindow, 0) << "pixels of the window unlike a fresh composition";
}

TEST_F(DragTest, ContainedObjectsAreCarriedOnlyWithThatRule) {
    Open({At(1, 20, 20, 60, 80), At(2, 30, 30, 40, 40), At(3, 100, 10, 110, 20)});
    Script({30, 30}, {{40, 40}});
    lv6::DragObject(0, 1, -1, 0, 0, 0, 0, Instance(1), -1);
    EXPECT_EQ(Bounds(2), tbx::MakeRect(40, 40, 50, 50));  // inside: carried
    EXPECT_EQ(Bounds(3), tbx::MakeRect(10, 100, 20, 110));  // not inside: stays
}

// 210 objects qualify; the list carries the first 201 found.
TEST_F(DragTest, AtMost201ObjectsAreCarriedInTheOrderFound) {
    std::vector<lv6test::TestObject> objects{At(1, 0, 0, 10, 10)};
    for (std::uint16_t id = 2; id <= 211; ++id) objects.push_back(At(id, 50, 50, 52, 52));
    Open(objects);
    Script({5, 5}, {{8, 9}});
    lv6::DragObject(1, 0, -1, 0, 0, 0, 0, Instance(1), -1);
    for (std::uint16_t id = 2; id <= 211; ++id) {
        SCOPED_TRACE(id);
        const tbx::Rect expected = id <= 202 ? tbx::MakeRect(54, 53, 56, 55) : tbx::MakeRect(50, 50, 52, 52);
        EXPECT_EQ(Bounds(id), expected);
    }
}

TEST_F(DragTest, ThePeriodicTasksRunInsideTheLoopUntilTheButtonIsUp) {
    Open({At(1, 20, 20, 40, 50)});
    // The mouse stays still: still the loop turns until the button is up.
    Script({30, 25}, {{30, 25}, {30, 25}, {30, 25}});
    lv6::DragObject(0, 0, -1, 0, 0, 0, 0, Instance(1), -1);
    EXPECT_EQ(turns, 4u);
    EXPECT_EQ(scripted.motionSteps, 4);
    EXPECT_EQ(Bounds(1), tbx::MakeRect(20, 20, 50, 40));
}

// A turn that found the pointer where it was waits for the window system's
// next event, no longer than to the next tick (the periodic tasks keep
// their pace), instead of looking again at once; a stop asked for by the
// system ends the drag as the button let go does, so that the player can
// end while a hand holds the button.
TEST_F(DragTest, HeldStillItWaitsAtMostATickAndAStopEndsIt) {
    struct Case {
        const char* what;
        std::vector<tbx::Point> places;
        int stopAt;  // the wait at which the system asks for a stop, 0 none
        std::size_t turns;
        int waits;
        bool downAfter;
    };
    const Case cases[] = {
        {"moved at every turn, then let go", {{35, 30}, {40, 35}, {45, 40}}, 0, 4, 1, false},
        {"held still, then a stop", std::vector<tbx::Point>(100, tbx::Point{30, 25}), 5, 5, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open({At(1, 20, 20, 40, 50)});
        lv6test::CountedWaits backend;
        std::optional<lv6test::ScopedStopRequest> stop;
        backend.onWait = [&](int waits) {
            if (waits == c.stopAt) stop.emplace();
        };
        Script({30, 25}, c.places);
        lv6::DragObject(0, 0, -1, 0, 0, 0, 0, Instance(1), -1);
        EXPECT_EQ(turns, c.turns);
        EXPECT_EQ(backend.waits, c.waits);
        EXPECT_LE(backend.longest, 17);
        EXPECT_EQ(user.IsKeyDown(tbx::Key::MouseButton), c.downAfter);
        user.SetKeyDown(tbx::Key::MouseButton, false);
    }
}

// The window follows the mouse's travel; one waiting message goes through
// per turn, and the sound, movie and motion services run each turn.
TEST_F(DragTest, TheWindowDragMovesThePlayerWindowByTheMousesTravel) {
    Open({At(1, 20, 20, 40, 50)});
    window.position = tbx::Point{80, 100};
    tbx::ResetHostWindows();
    for (int i = 0; i < 3; ++i) tbx::PostThreadMessage(tbx::WM_USER + i, 0, 0);

    std::vector<std::size_t> waiting;
    std::vector<tbx::Point> places;
    const int soundIdlesBefore = scripted.soundIdles;
    const int movieIdlesBefore = scripted.movieIdles;
    user.pointer = tbx::Point{90, 130};  // screen coordinates, inside the window
    user.SetKeyDown(tbx::Key::MouseButton, true);
    const std::vector<tbx::Point> route = {{95, 140}, {120, 170}, {105, 110}};
    turns = 0;
    scripted.onTurn = [&] {
        waiting.push_back(tbx::PendingHostMessages());
        places.push_back(tbx::WindowPosition(&window));
        if (turns < route.size()) {
            user.pointer = route[turns];
        } else {
            user.SetKeyDown(tbx::Key::MouseButton, false);
        }
        if (++turns > 1000) {
            ADD_FAILURE() << "the window drag did not end";
            user.SetKeyDown(tbx::Key::MouseButton, false);
        }
    };

    lv6::ActDragWindow(0);

    // Pointer travel (+15, -20) from (90, 130): the window from (80, 100)
    // to (95, 80).
    EXPECT_EQ(tbx::WindowPosition(&window), (tbx::Point{95, 80}));
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[1], (tbx::Point{85, 110}));
    EXPECT_EQ(places[2], (tbx::Point{110, 140}));
    EXPECT_EQ(waiting, (std::vector<std::size_t>{2, 1, 0, 0}));
    EXPECT_EQ(scripted.soundIdles - soundIdlesBefore, 4);
    EXPECT_EQ(scripted.movieIdles - movieIdlesBefore, 4);
    tbx::ResetHostWindows();
}

// The window drag too: a turn that took no message and moved nothing waits
// for the next event, at most to the next tick, and a stop from the system
// ends it with the button still held.
TEST_F(DragTest, TheWindowDragHeldStillWaitsAtMostATickAndAStopEndsIt) {
    struct Case {
        const char* what;
        std::vector<tbx::Point> route;  // screen coordinates
        int stopAt;                     // the wait that brings a stop, 0 none
        std::size_t turns;
        int waits;
        bool downAfter;
    };
    const Case cases[] = {
        {"moved at every turn, then let go", {{95, 140}, {120, 170}}, 0, 3, 1, false},
        {"held still, then a stop", std::vector<tbx::Point>(100, tbx::Point{90, 130}), 5, 5, 5, true},
    };
    Open({At(1, 20, 20, 40, 50)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.position = tbx::Point{80, 100};
        tbx::ResetHostWindows();
        lv6test::CountedWaits backend;
        std::optional<lv6test::ScopedStopRequest> stop;
        backend.onWait = [&](int waits) {
            if (waits == c.stopAt) stop.emplace();
        };
        user.pointer = tbx::Point{90, 130};
        user.SetKeyDown(tbx::Key::MouseButton, true);
        turns = 0;
        scripted.onTurn = [&] {
            if (turns < c.route.size())
                user.pointer = c.route[turns];
            else
                user.SetKeyDown(tbx::Key::MouseButton, false);
            ++turns;
        };
        lv6::ActDragWindow(0);
        EXPECT_EQ(turns, c.turns);
        EXPECT_EQ(backend.waits, c.waits);
        EXPECT_LE(backend.longest, 17);
        EXPECT_EQ(user.IsKeyDown(tbx::Key::MouseButton), c.downAfter);
        user.SetKeyDown(tbx::Key::MouseButton, false);
    }
    tbx::ResetHostWindows();
}

}  // namespace
}  // namespace object_drag_test
