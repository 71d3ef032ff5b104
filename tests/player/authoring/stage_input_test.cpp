// The stage's gestures in the recording frame, driven by the scripted user
// through the drag loop's ticks, with the window scrolled so that window
// and stage points differ: a click and a shift-click by the objects'
// placed regions, the eight handles at half size with one snapshot per
// drag and its undo, Object > Edit path, a point drag with the other
// selected points, the marquee, and Escape.
#include "player/authoring/stage/stage_input.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/stage/scene_window.h"
#include "player/authoring/stage/tools_window.h"
#include "player/toolbox/host_windows.h"
#include "player/model/command_types.h"
#include "player/model/snapshot_files.h"
#include "player/shell/editor_frame.h"
#include "player/toolbox/region.h"
#include "player/toolbox/system_folders.h"
#include "stage_gesture_fixture.h"
#include "support/player/counted_waits.h"
#include "support/player/stop_request.h"
#include "support/player/toolkit_keys.h"

namespace stage_input_test {
namespace {

using lv6::ObjectListAt;
using stagefix::PathPointSpec;
using stagefix::Pt;
using tbx::MakeRect;
using tbx::Rect;

// The scroll position of every case: stage = window + (30, 20).
constexpr int kScrollH = 30;
constexpr int kScrollV = 20;

tbx::Point Window(int stageH, int stageV) { return Pt(stageH - kScrollH, stageV - kScrollV); }

class StageInputTest : public stagefix::StageGestureTest {
protected:
    std::vector<bool> Selection(const std::vector<std::int16_t>& objects) const {
        std::vector<bool> selected;
        for (const std::int16_t i : objects) selected.push_back(ObjectListAt(i).Selected() != 0);
        return selected;
    }
    // Snapshots in the undo file of the test folder.
    void UseUndoFile() {
        lv6::SetModelLists(nullptr);
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
    }
    void RefreshRegions() {
        tbx::SetPort(lv6::WindowLayer.scenePort);
        lv6::RefreshScreenObjectRegions();
        authoring.calls.clear();
    }
};

TEST_F(StageInputTest, AClickSelectsTheTopmostObjectByItsPlacedRegionAndShiftAddsOrRemoves) {
    ShowScreen(1.0f, kScrollH, kScrollV);
    const std::int16_t lower = AddObject(MakeRect(100, 100, 300, 300), "Wall");
    // On top, but its triangle leaves the lower right of its rectangle.
    const std::int16_t upper = AddObject(MakeRect(150, 150, 350, 350), "Roof");
    GivePath(upper, {{0, 0, 1}, {200, 0, 2}, {0, 200, 2}, {0, 0, 4}});
    // Above both in the list, but owned by another screen.
    lv6::ScreenRecord* other = lv6::AddScreenRecord(Rect{}, false);
    ASSERT_NE(other, nullptr);
    const std::int16_t elsewhere = AddObject(MakeRect(100, 100, 400, 400), "Elsewhere");
    ObjectListAt(elsewhere).SetOwnerId(other->Id());
    RefreshRegions();

    struct Case {
        const char* what;
        tbx::Point stage;
        std::int16_t modifiers;
        std::vector<bool> selected;  // lower, upper, elsewhere
    };
    const Case cases[] = {
        {"inside the triangle", Pt(200, 200), 0, {false, true, false}},
        {"in the rectangle past the triangle", Pt(280, 280), 0, {true, false, false}},
        {"shift adds", Pt(200, 200), lv6::kStageShiftKey, {true, true, false}},
        {"shift again removes", Pt(200, 200), lv6::kStageShiftKey, {true, false, false}},
        {"nothing under it", Pt(420, 60), 0, {false, false, false}},
        {"past the triangle over nothing else", Pt(330, 330), 0, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        authoring.calls.clear();
        Press(Window(c.stage.h, c.stage.v), {}, c.modifiers);
        EXPECT_EQ(Selection({lower, upper, elsewhere}), c.selected);
        EXPECT_EQ(authoring.CountOf("UpdatePaletteSelection"), 1u);
        EXPECT_EQ(authoring.CountOf("RenderStage"), 1u);
    }
    // Edit path follows the selection in the menus.
    Press(Window(200, 200), {});
    EXPECT_TRUE(windows.enabled[13214]);
    Press(Window(420, 60), {});
    EXPECT_FALSE(windows.enabled[13214]);
}

TEST_F(StageInputTest, AHandleDragAtHalfSizeMovesItsEdgesInScenarioUnits) {
    struct Case {
        const char* what;
        tbx::Point handle;  // stage
        tbx::Point by;      // stage pixels
        Rect bounds;
    };
    // (100, 50) to (300, 250) is (50, 25) to (150, 125) at half size.
    const Case cases[] = {
        {"top left", Pt(50, 25), Pt(10, 6), MakeRect(120, 62, 300, 250)},
        {"top right", Pt(150, 25), Pt(10, 6), MakeRect(100, 62, 320, 250)},
        {"bottom right", Pt(150, 125), Pt(10, 6), MakeRect(100, 50, 320, 262)},
        {"bottom left", Pt(50, 125), Pt(10, 6), MakeRect(120, 50, 300, 262)},
        {"top", Pt(100, 25), Pt(10, 6), MakeRect(100, 62, 300, 250)},
        {"right", Pt(150, 75), Pt(10, 6), MakeRect(100, 50, 320, 250)},
        {"bottom", Pt(100, 125), Pt(10, 6), MakeRect(100, 50, 300, 262)},
        {"left", Pt(50, 75), Pt(10, 6), MakeRect(120, 50, 300, 250)},
        {"the left edge stops short of the right", Pt(50, 75), Pt(200, 0), MakeRect(299, 50, 300, 250)},
        {"back where it started", Pt(150, 125), Pt(0, 0), MakeRect(100, 50, 300, 250)},
    };
    ShowScreen(-2.0f, kScrollH, kScrollV);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int16_t index = AddObject(MakeRect(100, 50, 300, 250), "Door");
        ObjectListAt(index).SetSelected(1);
        // Three steps, the last one where the drag ends.
        const tbx::Point start = Window(c.handle.h, c.handle.v);
        Press(start, {Pt(start.h + c.by.h / 2 + 1, start.v), Pt(start.h + 40, start.v + 30),
                      Pt(start.h + c.by.h, start.v + c.by.v)});
        EXPECT_EQ(ObjectListAt(index).Bounds(), c.bounds);
        ObjectListAt(index).SetSelected(0);
        ObjectListAt(index).SetOwnerId(999);  // out of the later cases' way
    }
}

TEST_F(StageInputTest, OneDragTakesOneSnapshotAndUndoTakesTheWholeDragBack) {
    UseUndoFile();
    ShowScreen(-2.0f, kScrollH, kScrollV);
    const std::int16_t index = AddObject(MakeRect(100, 50, 300, 250), "Door");
    ObjectListAt(index).SetSelected(1);
    RefreshRegions();
    const tbx::Point start = Window(150, 125);
    Press(start, {Pt(start.h + 5, start.v + 2), Pt(start.h + 5, start.v + 2), Pt(start.h + 21, start.v + 11)});
    EXPECT_EQ(ObjectListAt(index).Bounds(), MakeRect(100, 50, 342, 272));
    EXPECT_EQ(lv6::UndoSnapshotCount(), 1);
    // A step where the pointer stayed is not drawn again.
    EXPECT_EQ(authoring.CountOf("RenderStage"), 2u);
    // The region follows the rectangle.
    EXPECT_EQ(tbx::RegionBounds(ObjectListAt(index).shapeRegion.Get()), MakeRect(50, 25, 171, 136));

    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(ObjectListAt(index).Bounds(), MakeRect(100, 50, 300, 250));
    EXPECT_EQ(lv6::UndoSnapshotCount(), 0);

    // A press on a handle that does not move takes no snapshot.
    Press(start, {});
    EXPECT_EQ(lv6::UndoSnapshotCount(), 0);
}

TEST_F(StageInputTest, ALockedObjectShowsNoHandlesToDrag) {
    UseUndoFile();
    ShowScreen(-2.0f, kScrollH, kScrollV);
    const std::int16_t index = AddObject(MakeRect(100, 50, 300, 250), "Door");
    ObjectListAt(index).SetSelected(1);
    ObjectListAt(index).SetEditorFlag(1);
    RefreshRegions();
    const tbx::Point start = Window(149, 124);
    Press(start, {Pt(start.h + 20, start.v + 10)});
    EXPECT_EQ(ObjectListAt(index).Bounds(), MakeRect(100, 50, 300, 250));
    EXPECT_EQ(lv6::UndoSnapshotCount(), 0);
    // Taken as a click on the object.
    EXPECT_TRUE(ObjectListAt(index).Selected());
}

TEST_F(StageInputTest, EditPathEntersOnTheFirstSelectedObjectAndLeavesItAsItWas) {
    ShowScreen(-2.0f, kScrollH, kScrollV);
    const std::int16_t index = AddObject(MakeRect(100, 50, 300, 250), "Door");
    const std::int16_t paths = lv6::PathListCount();
    // Nothing selected: nothing to edit.
    lv6::ToggleObjectPathEditing();
    EXPECT_FALSE(lv6::IsEditingPath());

    Press(Window(100, 75), {});
    ASSERT_TRUE(ObjectListAt(index).Selected());
    authoring.calls.clear();
    lv6::ToggleObjectPathEditing();
    ASSERT_TRUE(lv6::IsEditingPath());
    EXPECT_EQ(Editing().objectId, ObjectListAt(index).Id());
    EXPECT_EQ(lv6::CountPathEditStates(), 0);
    const lv6::PathRecord& edit = Editing().edit.path;
    EXPECT_EQ(edit.LastPoint(), 3);
    const std::array<tbx::Point, 4> corners = {Pt(50, 25), Pt(150, 25), Pt(150, 125), Pt(50, 125)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(EditPoint(i), corners[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(edit.PointKind(i), i == 0 ? 1 : 2) << i;
    }
    EXPECT_TRUE(windows.checked[13214]);
    EXPECT_EQ(authoring.CountOf("FitToolsWindowToLayout"), 1u);
    EXPECT_EQ(authoring.CountOf("InvalidateToolsRect 0,0,0,0 whole"), 1u);
    EXPECT_EQ(authoring.CountOf("RenderStage"), 1u);

    lv6::ToggleObjectPathEditing();
    EXPECT_FALSE(lv6::IsEditingPath());
    EXPECT_FALSE(windows.checked[13214]);
    EXPECT_EQ(ObjectListAt(index).VertexPathId(), lv6::kNoId);
    EXPECT_EQ(lv6::PathListCount(), paths);
    EXPECT_EQ(authoring.CountOf("SetCurrentTool 1"), 1u);
}

TEST_F(StageInputTest, DraggingASelectedBodyMovesTheUnlockedSelectionInScenarioUnits) {
    UseUndoFile();
    ShowScreen(-2.0f, kScrollH, kScrollV);
    const std::int16_t door = AddObject(MakeRect(100, 50, 300, 250), "Door");
    const std::int16_t window = AddObject(MakeRect(400, 50, 500, 150), "Window");
    const std::int16_t locked = AddObject(MakeRect(400, 300, 500, 400), "Locked");
    const std::int16_t other = AddObject(MakeRect(100, 300, 200, 400), "Other");
    for (const std::int16_t i : {door, window, locked}) ObjectListAt(i).SetSelected(1);
    ObjectListAt(locked).SetEditorFlag(1);
    RefreshRegions();
    // The door's body at (100, 75) on the stage, clear of its handles.
    const tbx::Point start = Window(100, 75);
    Press(start, {Pt(start.h + 4, start.v + 1), Pt(start.h + 4, start.v + 1), Pt(start.h + 15, start.v + 7)});
    EXPECT_EQ(ObjectListAt(door).Bounds(), MakeRect(130, 64, 330, 264));
    EXPECT_EQ(ObjectListAt(window).Bounds(), MakeRect(430, 64, 530, 164));
    EXPECT_EQ(ObjectListAt(locked).Bounds(), MakeRect(400, 300, 500, 400));
    EXPECT_EQ(ObjectListAt(other).Bounds(), MakeRect(100, 300, 200, 400));
    // One undo step, the regions and the palette following.
    EXPECT_EQ(lv6::UndoSnapshotCount(), 1);
    EXPECT_EQ(tbx::RegionBounds(ObjectListAt(door).shapeRegion.Get()), MakeRect(65, 32, 165, 132));
    EXPECT_GE(authoring.CountOf("UpdatePaletteSelection"), 1u);
    EXPECT_EQ(Selection({door, window, locked, other}), (std::vector<bool>{true, true, true, false}));
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(ObjectListAt(door).Bounds(), MakeRect(100, 50, 300, 250));
    EXPECT_EQ(ObjectListAt(window).Bounds(), MakeRect(400, 50, 500, 150));

    // With Shift held the move keeps to the axis it went further on.
    RefreshRegions();
    user.SetKeyDown(tbx::Key::Shift, true);
    Press(start, {Pt(start.h + 3, start.v + 10)});
    user.SetKeyDown(tbx::Key::Shift, false);
    EXPECT_EQ(ObjectListAt(door).Bounds(), MakeRect(100, 70, 300, 270));

    // A press that does not move leaves one object selected, as a click.
    RefreshRegions();
    Press(Window(100, 85), {});
    EXPECT_EQ(Selection({door, window, locked, other}), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(lv6::UndoSnapshotCount(), 1);
    // An unselected object is selected by the press and moved by the drag.
    RefreshRegions();
    const tbx::Point otherStart = Window(75, 175);
    Press(otherStart, {Pt(otherStart.h - 5, otherStart.v)});
    EXPECT_EQ(Selection({door, other}), (std::vector<bool>{false, true}));
    EXPECT_EQ(ObjectListAt(other).Bounds(), MakeRect(90, 300, 190, 400));
}

// A drag held still waits for the window system's next event (the hand
// backend's waits) rather than looking at the pointer on the clock, and a
// stop asked for by the system ends it with the button still down.
TEST_F(StageInputTest, ADragHeldStillWaitsForThePointerAndAStopEndsIt) {
    ShowScreen(1.0f, kScrollH, kScrollV);
    const std::int16_t door = AddObject(MakeRect(100, 50, 300, 250), "Door");
    ObjectListAt(door).SetSelected(1);
    RefreshRegions();
    struct Case {
        const char* what;
        int upAt, stopAt;
        bool downAfter;
    };
    for (const Case c : {Case{"let go after 20 waits", 20, 0, false}, Case{"a stop at the fifth wait", 0, 5, true}}) {
        SCOPED_TRACE(c.what);
        // The hand holds still: after `upAt` waits it lets go, or the
        // system asks for a stop at `stopAt`.
        lv6test::CountedWaits hand;
        std::optional<lv6test::ScopedStopRequest> stop;
        hand.onWait = [&](int waits) {
            if (waits == c.upAt) user.SetKeyDown(tbx::Key::MouseButton, false);
            if (waits == c.stopAt) stop.emplace();
        };
        const int clockWaits = clock.waits;
        user.pointer = Window(150, 100);
        user.SetKeyDown(tbx::Key::MouseButton, true);
        lv6::StageMouseDown(user.pointer, 0);
        EXPECT_EQ(hand.waits, c.upAt + c.stopAt);
        EXPECT_EQ(clock.waits, clockWaits);
        EXPECT_EQ(user.IsKeyDown(tbx::Key::MouseButton), c.downAfter);
        EXPECT_EQ(ObjectListAt(door).Bounds(), MakeRect(100, 50, 300, 250));
        user.SetKeyDown(tbx::Key::MouseButton, false);
    }
}

// Each key as the toolkit gives it, to the stage's action: the arrows
// move the selection (ten units with Shift), Ctrl with +, =, - and 0
// zooms; a character whose code is an arrow's, or a named key whose code
// is a sign's (Insert is '-', Delete '.'), does neither.
TEST_F(StageInputTest, KeysAsTypedNudgeTheSelectionOrZoomAndNothingElse) {
    namespace key = lv6test::toolkit_key;
    UseUndoFile();
    ShowScreen(1.0f, kScrollH, kScrollV);
    const std::int16_t door = AddObject(MakeRect(100, 50, 300, 250), "Door");
    const std::int16_t locked = AddObject(MakeRect(400, 300, 500, 400), "Locked");
    ObjectListAt(door).SetSelected(1);
    ObjectListAt(locked).SetSelected(1);
    ObjectListAt(locked).SetEditorFlag(1);
    constexpr std::int16_t kShift = lv6::kStageShiftKey, kControl = lv6::kStageControlKey;
    struct Case {
        int toolkitKey;
        std::u32string typed;
        std::int16_t modifiers;
        int dh, dv;      // the move of the selection
        float zoom;      // after the key
    };
    const Case cases[] = {
        {key::Left, U"", 0, -1, 0, 1.0f},
        {key::Down, U"", 0, 0, 1, 1.0f},
        {key::Right, U"", kShift, 10, 0, 1.0f},
        {key::Up, U"", kShift, 0, -10, 1.0f},
        {'%', U"%", kShift, 0, 0, 1.0f},
        {'&', U"&", kShift, 0, 0, 1.0f},
        {'\'', U"'", 0, 0, 0, 1.0f},
        {'(', U"(", kShift, 0, 0, 1.0f},
        {key::Home, U"", 0, 0, 0, 1.0f},
        {key::PageDown, U"", 0, 0, 0, 1.0f},
        {key::F1, U"", 0, 0, 0, 1.0f},
        {'+', U"+", kControl, 0, 0, 2.0f},
        {'=', U"=", kControl, 0, 0, 3.0f},
        {'-', U"-", kControl, 0, 0, 2.0f},
        {'0', U"0", kControl, 0, 0, 1.0f},
        {key::Insert, U"", kControl, 0, 0, 1.0f},
        {key::Delete, U"\x7f", kControl, 0, 0, 1.0f},
        {key::Left, U"", kControl, 0, 0, 1.0f},
        {'-', U"-", kControl, 0, 0, -2.0f},
        {'+', U"+", 0, 0, 0, -2.0f},
    };
    Rect bounds = ObjectListAt(door).Bounds();
    int steps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolkitKey);
        authoring.calls.clear();
        const float zoomBefore = lv6::EditZoom;
        const bool moves = c.dh != 0 || c.dv != 0;
        const bool taken = moves || c.zoom != zoomBefore;
        EXPECT_EQ(lv6::StageKeyDown(tbx::HostKeyOfToolkitKey(c.toolkitKey, c.typed), c.modifiers), taken);
        tbx::OffsetRect(&bounds, c.dh, c.dv);
        EXPECT_EQ(ObjectListAt(door).Bounds(), bounds);
        EXPECT_EQ(ObjectListAt(locked).Bounds(), MakeRect(400, 300, 500, 400));
        EXPECT_EQ(lv6::EditZoom, c.zoom);
        // One undo step for each move.
        if (moves) ++steps;
        EXPECT_EQ(lv6::UndoSnapshotCount(), steps);
        EXPECT_EQ(authoring.CountOf("UpdatePaletteSelection"), moves ? 1u : 0u);
        if (moves || !taken) {
            EXPECT_EQ(authoring.CountOf("RenderStage"), moves ? 1u : 0u);
        }
    }
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(ObjectListAt(door).Bounds(), MakeRect(109, 51, 309, 251));

    // While a path is edited the arrows leave the objects alone.
    lv6::ToggleObjectPathEditing();
    ASSERT_TRUE(lv6::IsEditingPath());
    EXPECT_FALSE(lv6::StageKeyDown({tbx::VK_LEFT, true}, 0));
    EXPECT_EQ(ObjectListAt(door).Bounds(), MakeRect(109, 51, 309, 251));
}

TEST_F(StageInputTest, TheZoomToolZoomsInWhereItClicksAndOutWithShiftOrAlt) {
    ShowScreen(1.0f, kScrollH, kScrollV);
    const std::int16_t door = AddObject(MakeRect(100, 50, 300, 250), "Door");
    RefreshRegions();
    lv6::Tools().currentTool = lv6::kStageZoomTool;
    const tbx::Point at = Window(200, 150);
    Press(at, {});
    EXPECT_EQ(lv6::EditZoom, 2.0f);
    EXPECT_EQ(lv6::WindowToStage(at), Pt(400, 300));
    // Not a selecting click.
    EXPECT_FALSE(ObjectListAt(door).Selected());
    Press(at, {}, lv6::kStageShiftKey);
    EXPECT_EQ(lv6::EditZoom, 1.0f);
    EXPECT_EQ(lv6::WindowToStage(at), Pt(200, 150));
    Press(at, {}, lv6::kStageOptionKey);
    EXPECT_EQ(lv6::EditZoom, -2.0f);
    lv6::Tools().currentTool = 1;
}

TEST_F(StageInputTest, TheLastCornerOfAnObjectWithoutAPathIsDraggedAndStored) {
    ShowScreen(-2.0f, kScrollH, kScrollV);
    const std::int16_t index = AddObject(MakeRect(100, 50, 300, 250), "Door");
    ObjectListAt(index).SetSelected(1);
    lv6::ToggleObjectPathEditing();
    ASSERT_TRUE(lv6::IsEditingPath());
    // The bottom-left corner, point 3, the last of the four.
    const tbx::Point start = Window(50, 125);
    Press(start, {Pt(start.h - 4, start.v + 5), Pt(start.h - 10, start.v + 10)});
    EXPECT_EQ(EditPoint(3), Pt(40, 135));
    EXPECT_EQ(EditPoint(2), Pt(150, 125));
    EXPECT_EQ(lv6::CountPathEditStates(), 1);
    lv6::ToggleObjectPathEditing();
    ASSERT_NE(ObjectListAt(index).VertexPathId(), lv6::kNoId);
    const lv6::PathRecord& stored = lv6::PathListAt(lv6::PathIndexFromId(ObjectListAt(index).VertexPathId()));
    EXPECT_EQ(stored.PointX(3), -20);
    EXPECT_EQ(stored.PointY(3), 220);
}

class PathGestureTest : public StageInputTest {
protected:
    // A square path of (100, 50) to (300, 250) at natural size, edited.
    void EditSquarePath() {
        ShowScreen(1.0f, kScrollH, kScrollV);
        object = AddObject(MakeRect(100, 50, 300, 250), "Door");
        pathId = GivePath(object, {{0, 0, 1}, {200, 0, 2}, {200, 200, 2}, {0, 200, 2}, {0, 0, 4}});
        ObjectListAt(object).SetSelected(1);
        lv6::ToggleObjectPathEditing();
        ASSERT_TRUE(lv6::IsEditingPath());
        authoring.calls.clear();
    }
    static std::vector<int> SelectedPoints() {
        std::vector<int> points;
        for (int i = 0; i <= Editing().edit.path.LastPoint(); ++i)
            if (Editing().edit.selected[static_cast<std::size_t>(i)]) points.push_back(i);
        return points;
    }

    std::int16_t object = -1;
    std::uint16_t pathId = lv6::kNoId;
};

TEST_F(PathGestureTest, ClicksOnSquaresSelectTheirPointsAndShiftAdds) {
    EditSquarePath();
    struct Case {
        const char* what;
        tbx::Point stage;
        std::int16_t modifiers;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"a square", Pt(102, 51), 0, {0}},
        {"another square", Pt(298, 48), 0, {1}},
        {"shift adds", Pt(300, 250), lv6::kStageShiftKey, {1, 2}},
        {"shift on a selected point keeps it", Pt(300, 250), lv6::kStageShiftKey, {1, 2}},
        {"a selected point keeps the others", Pt(300, 50), 0, {1, 2}},
        {"the bottom-left square", Pt(100, 250), 0, {3}},
        {"empty stage", Pt(200, 150), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Press(Window(c.stage.h, c.stage.v), {}, c.modifiers);
        EXPECT_EQ(SelectedPoints(), c.selected);
        // No object selection changed, nothing pushed.
        EXPECT_TRUE(ObjectListAt(object).Selected());
        EXPECT_EQ(lv6::CountPathEditStates(), 0);
    }
}

TEST_F(PathGestureTest, ADragMovesTheSelectedPointsTogetherWithOnePushThatUndoTakesBack) {
    EditSquarePath();
    Press(Window(100, 50), {});
    Press(Window(300, 50), {}, lv6::kStageShiftKey);
    ASSERT_EQ(SelectedPoints(), (std::vector<int>{0, 1}));
    authoring.calls.clear();

    const tbx::Point start = Window(300, 50);
    Press(start, {Pt(start.h + 3, start.v + 1), Pt(start.h + 9, start.v + 2), Pt(start.h + 15, start.v + 5)});
    EXPECT_EQ(EditPoint(0), Pt(115, 55));
    EXPECT_EQ(EditPoint(1), Pt(315, 55));
    EXPECT_EQ(EditPoint(2), Pt(300, 250));
    EXPECT_EQ(lv6::CountPathEditStates(), 1);
    EXPECT_EQ(authoring.CountOf("RenderStage"), 3u);
    // The object's region is the moved figure's.
    EXPECT_FALSE(tbx::PtInRgn(Pt(102, 52), ObjectListAt(object).shapeRegion.Get()));
    EXPECT_TRUE(tbx::PtInRgn(Pt(200, 150), ObjectListAt(object).shapeRegion.Get()));
    // The scene window back at its origin after the drag.
    EXPECT_EQ(lv6::WindowLayer.scenePort->portRect.left, 0);

    // A second drag, from the moved square.
    const tbx::Point again = Window(115, 55);
    Press(again, {Pt(again.h, again.v + 10)});
    EXPECT_EQ(EditPoint(0), Pt(115, 65));
    EXPECT_EQ(lv6::CountPathEditStates(), 2);

    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(EditPoint(0), Pt(115, 55));
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(EditPoint(0), Pt(100, 50));
    EXPECT_EQ(EditPoint(1), Pt(300, 50));
    EXPECT_EQ(lv6::CountPathEditStates(), 0);

    // Ending after one more drag stores it.
    Press(Window(300, 50), {Pt(Window(300, 50).h - 50, Window(300, 50).v + 20)});
    EXPECT_TRUE(lv6::EditorKeyDown({tbx::VK_ESCAPE, false}, 0));
    EXPECT_FALSE(lv6::IsEditingPath());
    const lv6::PathRecord& stored = lv6::PathListAt(lv6::PathIndexFromId(pathId));
    EXPECT_EQ(stored.PointX(0), -50);
    EXPECT_EQ(stored.PointY(0), 20);
    EXPECT_EQ(stored.PointX(1), 150);
    EXPECT_EQ(stored.PointY(1), 20);
    EXPECT_EQ(stored.PointX(2), 200);
    // Escape is not taken once the mode is off, nor another key.
    EXPECT_FALSE(lv6::EditorKeyDown({tbx::VK_ESCAPE, false}, 0));
    lv6::ToggleObjectPathEditing();
    EXPECT_FALSE(lv6::EditorKeyDown({'A', false}, 0));
    EXPECT_FALSE(lv6::StageKeyDown({'A', false}, 0));
    EXPECT_TRUE(lv6::IsEditingPath());
}

TEST_F(PathGestureTest, TheMarqueeSelectsThePointsInsideItAndShiftKeepsTheOthers) {
    EditSquarePath();
    Press(Window(100, 50), {});
    ASSERT_EQ(SelectedPoints(), (std::vector<int>{0}));
    authoring.marquees.clear();

    // From empty stage up and left over points 1 and 2 (right edge at 300).
    const tbx::Point start = Window(320, 260);
    Press(start, {Pt(start.h - 30, start.v - 40), Pt(start.h - 20, start.v - 230)});
    EXPECT_EQ(SelectedPoints(), (std::vector<int>{1, 2}));
    EXPECT_EQ(authoring.marquees, (std::vector<std::string>{"290,220,320,260", "300,30,320,260", "none"}));
    EXPECT_EQ(lv6::CountPathEditStates(), 0);

    // With shift, over the bottom-left point.
    const tbx::Point corner = Window(90, 240);
    Press(corner, {Pt(corner.h + 20, corner.v + 20)}, lv6::kStageShiftKey);
    EXPECT_EQ(SelectedPoints(), (std::vector<int>{1, 2, 3}));
    // A click on empty stage clears the selection.
    Press(Window(200, 150), {});
    EXPECT_EQ(SelectedPoints(), (std::vector<int>{}));
}

// The scene window's second press of a double-click: on a command's icon,
// placed at the zoom, it opens the command; elsewhere, and as a plain
// press, it is the press it was.
TEST_F(StageInputTest, ADoubleClickOnACommandsIconOpensTheCommand) {
    ShowScreen(2.0f, kScrollH, kScrollV);
    lv6::PlayerSettings.Set(lv6::settings::StageOptions, std::uint8_t{1}, lv6::settings::ShowCommandIcons);
    const std::int16_t wall = AddObject(MakeRect(100, 100, 300, 300), "Wall");
    lv6::CommandRecord* command = lv6::AddCommandRecord(5, false);
    ASSERT_NE(command, nullptr);
    command->SetScope(lv6::kScopeObject);
    command->SetOwnerId(ObjectListAt(wall).Id());
    const std::int16_t commandIndex = lv6::TheScenario.LastCommandIndex;
    RefreshRegions();
    const tbx::HWND scene = lv6::EditorFrame::HandleOf(lv6::WindowLayer.sceneWindow);
    const auto send = [scene](std::uint32_t message, int stageH, int stageV) {
        const tbx::Point at = Window(stageH, stageV);
        lv6::SceneWindowProc(scene, message, 0, tbx::MakeLParam(at.h, at.v));
    };

    struct Case {
        const char* what;
        std::uint32_t message;
        int h, v;  // stage point
        bool opens;
    };
    // At zoom 2 the wall covers stage 200..600, its first icon 202..220.
    const Case cases[] = {
        {"a plain press on the icon", tbx::WM_LBUTTONDOWN, 211, 211, false},
        {"a double-click inside the wall past its icons", tbx::WM_LBUTTONDBLCLK, 400, 400, false},
        {"a double-click where zoom 1 would place the icon", tbx::WM_LBUTTONDBLCLK, 111, 111, false},
        {"a double-click on the icon", tbx::WM_LBUTTONDBLCLK, 211, 211, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::CloseCommandEditor();
        ObjectListAt(wall).SetSelected(0);
        send(c.message, c.h, c.v);
        EXPECT_EQ(lv6::EditedCommandIndex, c.opens ? commandIndex : -1);
        // A press selects the wall; the opening double-click leaves the
        // selection to the press before it.
        EXPECT_EQ(ObjectListAt(wall).Selected() != 0, !c.opens && c.h > 200);
    }
}

}  // namespace
}  // namespace stage_input_test
