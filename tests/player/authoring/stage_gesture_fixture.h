#pragma once
// A screen shown in the scene window of the recording frame, with the
// editor's authoring services noting what the stage asks of the tools and
// the palette; objects and paths made to measure; and a clock that plays a
// drag for the scripted user, one pointer place per tick of the drag loop,
// then lets the button up.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/media/screen_media_palette.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/stage_input.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/snapshot_files.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/system_folders.h"
#include "support/player/scenario_fixture.h"
#include "support/player/window_layer_recorder.h"

namespace stagefix {

struct PathPointSpec {
    float x;
    float y;
    std::uint8_t kind;
};

class GestureAuthoring : public lv6::EditorAuthoringServices {
public:
    void FitToolsWindowToLayout() override { calls.push_back("FitToolsWindowToLayout"); }
    void SetCurrentTool(std::int16_t tool) override { calls.push_back("SetCurrentTool " + std::to_string(tool)); }
    void InvalidateToolsRect(const tbx::Rect& rect, bool whole) override {
        calls.push_back("InvalidateToolsRect " + windowfix::RectText(rect) + (whole ? " whole" : ""));
    }
    void UpdatePaletteSelection() override { calls.push_back("UpdatePaletteSelection"); }
    void RenderStage(std::int16_t leftOut) override {
        calls.push_back("RenderStage");
        const lv6::PathEditingState& editing = lv6::PathEditing();
        marquees.push_back(editing.marqueeShown ? windowfix::RectText(editing.marquee) : "none");
        EditorAuthoringServices::RenderStage(leftOut);
    }
    std::size_t CountOf(std::string_view call) const {
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }
    std::vector<std::string> calls;
    // The marquee at each render.
    std::vector<std::string> marquees;
};

// Each wait moves the pointer to the next place; once they are all
// played, the next wait lets the button up.
class DragClock final : public tbx::Clock {
public:
    explicit DragClock(tbx::ScriptedUser& user) : user_(user) {}
    std::uint32_t Milliseconds32() override { return static_cast<std::uint32_t>(1000 + elapsed_); }
    std::int64_t MonotonicMilliseconds() override { return elapsed_; }
    std::int64_t WallSeconds() override { return 1700000000 + elapsed_ / 1000; }
    void Wait(std::int64_t milliseconds) override {
        elapsed_ += std::max<std::int64_t>(milliseconds, 1);
        ++waits;
        if (!places.empty()) {
            user_.pointer = places.front();
            places.pop_front();
        } else {
            user_.SetKeyDown(tbx::Key::MouseButton, false);
        }
        if (waits > 10000) {
            ADD_FAILURE() << "the drag never ended";
            user_.SetKeyDown(tbx::Key::MouseButton, false);
        }
    }

    std::deque<tbx::Point> places;
    int waits = 0;

private:
    tbx::ScriptedUser& user_;
    std::int64_t elapsed_ = 0;
};

inline tbx::Point Pt(int h, int v) { return tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}; }

class StageGestureTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ResetAll();
        lv6::SetEditorWindows(&windows);
        lv6::SetAuthoring(&authoring);
        screenId = editorfix::MakeEditedDocument();
        ASSERT_GE(screenId, 0);
    }
    void TearDown() override {
        tbx::SetPort(nullptr);
        ResetAll();
        lv6::SetEditorWindows(nullptr);
        lv6::SetAuthoring(&seams);
        lv6::SetModelLists(&seams);
        lv6::DisposeUndoFile();
        tbx::SetPreferencesFolderOverride("");
        lv6::DocumentOpen = 0;
        lv6::PlayerMode = 1;
        ScenarioTest::TearDown();
    }
    static void ResetAll() { editorfix::ResetEditor(); }

    // The screen in a 500 × 400 scene window at the zoom (no tool strip,
    // no rulers), scrolled to (h, v).
    void ShowScreen(float zoom, int h = 0, int v = 0) {
        lv6::EditZoom = zoom;
        lv6::PlayerSettings.Set(lv6::settings::WindowRects, tbx::MakeRect(0, 0, 500, 400), 1);
        lv6::ShowScreenInSceneWindow(screenId, false);
        ASSERT_NE(lv6::WindowLayer.scenePort, nullptr);
        lv6::SetSceneHScroll(-1000, 1000, static_cast<std::int16_t>(h));
        lv6::SetSceneVScroll(-1000, 1000, static_cast<std::int16_t>(v));
        authoring.calls.clear();
    }

    // An unselected, unlocked object of the screen, its bounds in scenario
    // units.
    std::int16_t AddObject(const tbx::Rect& bounds, const char* name) {
        lv6::ObjectRecord* object =
            lv6::AddObjectRecord(static_cast<std::uint16_t>(screenId), bounds, false, false);
        EXPECT_NE(object, nullptr);
        if (!object) return -1;
        object->SetBounds(bounds);
        object->SetName(name);
        object->SetSelected(0);
        object->SetEditorFlag(0);
        object->SetVertexPathId(lv6::kNoId);
        object->SetTextInPath(0);
        return lv6::TheScenario.LastObjectIndex;
    }
    // A stored path (object-relative, scenario units) given to the object;
    // its id.
    static std::uint16_t GivePath(std::int16_t objectIndex, std::initializer_list<PathPointSpec> points) {
        lv6::PathRecord* path = lv6::AddPathRecord();
        EXPECT_NE(path, nullptr);
        if (!path) return lv6::kNoId;
        int i = 0;
        for (const PathPointSpec& p : points) {
            path->SetPoint(i, p.x, p.y);
            path->SetPointKind(i, p.kind);
            ++i;
        }
        path->SetLastPoint(static_cast<std::int16_t>(i - 1));
        lv6::ObjectListAt(objectIndex).SetVertexPathId(path->Id());
        return path->Id();
    }

    // A press at the window point; the drag then passes the places.
    void Press(tbx::Point window, std::initializer_list<tbx::Point> places, std::int16_t modifiers = 0) {
        user.pointer = window;
        user.SetKeyDown(tbx::Key::MouseButton, true);
        clock.places.assign(places.begin(), places.end());
        lv6::StageMouseDown(window, modifiers);
        // A click comes back before its button is up.
        user.SetKeyDown(tbx::Key::MouseButton, false);
    }

    static lv6::PathEditingState& Editing() { return lv6::PathEditing(); }
    static tbx::Point EditPoint(int i) {
        const lv6::PathRecord& path = Editing().edit.path;
        return Pt(static_cast<int>(path.PointX(i)), static_cast<int>(path.PointY(i)));
    }

    windowfix::RecordingWindows windows;
    GestureAuthoring authoring;
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend useUser{user};
    DragClock clock{user};
    tbx::ScopedClock useClock{clock};
    std::int16_t screenId = -1;
};

}  // namespace stagefix
