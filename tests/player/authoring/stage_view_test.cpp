// The edit zoom as the author changes it (steps, the stage, the scroll
// position kept on the same scenario point, the regions and the path
// modes following), the View menu's aids turned on and off with the
// stage drawn again, and the menu's marks.
#include "player/authoring/stage/stage_view.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/stage_render.h"
#include "player/model/command_records.h"
#include "player/model/interface_resources.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/region.h"
#include "stage_gesture_fixture.h"

namespace stage_view_test {
namespace {

using lv6::ObjectListAt;
using stagefix::Pt;
using tbx::MakeRect;
using tbx::Rect;

class StageViewTest : public stagefix::StageGestureTest {
protected:
    void SetUp() override {
        StageGestureTest::SetUp();
        lv6::DocumentOpen = 1;
    }
    static std::uint32_t StagePixel(int h, int v) {
        const lv6::Offscreen& stage = lv6::EditStage().stage;
        return tbx::ReadPixel(stage.pixMap(), h, v) & 0xFFFFFF;
    }
    static tbx::Rect StageRect() { return lv6::EditStage().stage.world->portRect; }
    static std::int16_t HScroll() {
        std::int16_t h = 0;
        lv6::GetSceneHScroll(nullptr, nullptr, &h);
        return h;
    }
    static std::int16_t VScroll() {
        std::int16_t v = 0;
        lv6::GetSceneVScroll(nullptr, nullptr, &v);
        return v;
    }
};

TEST_F(StageViewTest, TheZoomStepsThroughTheOfferedZoomsAndStopsAtTheEnds) {
    struct Case {
        float from;
        int step;
        std::optional<float> to;
    };
    const Case cases[] = {
        {1.0f, 1, 2.0f},     {2.0f, 1, 3.0f},   {3.0f, 1, 4.0f},   {4.0f, 1, std::nullopt},
        {1.0f, -1, -2.0f},   {-2.0f, -1, -3.0f}, {-3.0f, -1, -4.0f}, {-4.0f, -1, std::nullopt},
        // A zoom read from a file between two offered ones.
        {1.5f, 1, 2.0f},     {1.5f, -1, 1.0f},  {-2.5f, 1, -2.0f}, {-2.5f, -1, -3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " by " << c.step);
        lv6::EditZoom = c.from;
        EXPECT_EQ(lv6::SteppedEditZoom(c.step), c.to);
    }
    // A scenario whose stage would be too large at 400 % stops before it.
    lv6::TheScenario.DocumentWidth = 4000;
    lv6::TheScenario.DocumentHeight = 3000;
    lv6::EditZoom = 2.0f;
    EXPECT_FALSE(lv6::EditZoomFits(4.0f));
    EXPECT_TRUE(lv6::EditZoomFits(-4.0f));
    EXPECT_EQ(lv6::SteppedEditZoom(1), std::nullopt);
    EXPECT_FALSE(lv6::SetEditZoom(4.0f));
    EXPECT_EQ(lv6::EditZoom, 2.0f);
}

// A wide document's stage cannot be made at every zoom: the zoom box dims
// those, a choice of one changes nothing, and Ctrl+= or Ctrl+plus stops at
// the largest that can; natural size, which a document opens at, always
// can, and Ctrl+0 comes back to it.
TEST_F(StageViewTest, OnlyTheZoomsTheStageCanBeMadeAtAreOffered) {
    struct Case {
        std::int16_t width;
        std::int16_t height;
        const char* offered;  // per item, 25 % to 400 %: '+' enabled, '.' dimmed
        float largest;
    };
    const Case cases[] = {
        {640, 480, "+++++++", 4.0f},
        {8000, 600, "++++++.", 3.0f},
        {16384, 600, "++++...", 1.0f},
        // Natural size, which it opens at, over 64 million pixels already.
        {8000, 8000, "++++...", 1.0f},
    };
    tbx::ScopedGWorld tools{MakeRect(0, 0, 100, 30), 32};
    tbx::ScriptedPopupMenus popups;
    tbx::ScopedPopupMenuBackend usePopups(popups);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        lv6::TheScenario.DocumentWidth = c.width;
        lv6::TheScenario.DocumentHeight = c.height;
        lv6::EditZoom = 1.0f;
        std::string offered;
        for (const tbx::MenuEntry& e : lv6::EditZoomMenu()) offered.push_back(e.enabled ? '+' : '.');
        EXPECT_EQ(offered, c.offered);

        // The box's menu: a dimmed zoom chosen is none; an offered one is taken.
        for (int item = 1; item <= 7; ++item) {
            lv6::EditZoom = 1.0f;
            popups.QueueChoice(item);
            lv6::ChooseEditZoom(tools.get(), MakeRect(2, 0, 24, 40));
            const bool taken = c.offered[item - 1] == '+';
            EXPECT_EQ(lv6::EditZoom, taken ? lv6::kEditZooms[item - 1] : 1.0f) << item;
            EXPECT_EQ(popups.requests.back().entries.at(static_cast<std::size_t>(item - 1)).enabled, taken) << item;
        }

        for (const int key : {'=', '+'}) {
            lv6::EditZoom = 1.0f;
            for (int press = 0; press < 5; ++press)
                EXPECT_TRUE(lv6::StageKeyDown(tbx::HostKey{key, false}, lv6::kStageControlKey));
            EXPECT_EQ(lv6::EditZoom, c.largest) << static_cast<char>(key);
        }
        // Back to natural size from half of it.
        lv6::EditZoom = -2.0f;
        EXPECT_TRUE(lv6::StageKeyDown(tbx::HostKey{'0', false}, lv6::kStageControlKey));
        EXPECT_EQ(lv6::EditZoom, 1.0f);
    }
}

TEST_F(StageViewTest, ANewZoomRemakesTheStageAndKeepsTheAnchoredScenarioPointInPlace) {
    ShowScreen(1.0f, 100, 60);
    const std::int16_t index = AddObject(MakeRect(100, 50, 300, 250), "Door");
    tbx::SetPort(lv6::WindowLayer.scenePort);
    lv6::RefreshScreenObjectRegions();
    ASSERT_EQ(StageRect(), MakeRect(-200, -200, 840, 680));
    Rect view;
    lv6::GetSceneViewRect(&view);
    // The window point (150, 90) shows the scenario point (250, 150).
    const tbx::Point anchor = Pt(150, 90);
    authoring.calls.clear();

    ASSERT_TRUE(lv6::SetEditZoom(2.0f, anchor));
    EXPECT_EQ(lv6::EditZoom, 2.0f);
    EXPECT_EQ(StageRect(), MakeRect(-200, -200, 1480, 1160));
    EXPECT_EQ(lv6::WindowToStage(anchor), Pt(500, 300));
    // The scroll range reaches the larger stage's far edge.
    std::int16_t minimum = 0, maximum = 0;
    lv6::GetSceneHScroll(&minimum, &maximum, nullptr);
    EXPECT_EQ(maximum, 1280 + 200 - (view.right - view.left));
    // The regions are the zoomed ones, the stage drawn, the zoom box too.
    EXPECT_EQ(tbx::RegionBounds(ObjectListAt(index).shapeRegion.Get()), MakeRect(200, 100, 600, 500));
    EXPECT_EQ(authoring.CountOf("RenderStage"), 1u);
    EXPECT_EQ(authoring.CountOf("InvalidateToolsRect 0,0,0,0 whole"), 1u);

    // Without an anchor the view's centre stays; the same zoom is no change.
    const tbx::Point centre = Pt((view.left + view.right) / 2, (view.top + view.bottom) / 2);
    const tbx::Point before = lv6::WindowToStage(centre);
    ASSERT_TRUE(lv6::SetEditZoom(-2.0f));
    const tbx::Point after = lv6::WindowToStage(centre);
    EXPECT_NEAR(after.h, before.h / 4, 1);
    EXPECT_NEAR(after.v, before.v / 4, 1);
    EXPECT_EQ(StageRect(), MakeRect(-200, -200, 520, 440));
    EXPECT_FALSE(lv6::SetEditZoom(-2.0f));
}

TEST_F(StageViewTest, TheStageRenderedAfterAZoomShowsTheSceneAtItsNewSize) {
    const tbx::RGBColor colour{0x2000, 0x8000, 0x4000};
    lv6::ScreenListAt(lv6::ScreenIndexFromId(static_cast<std::uint16_t>(screenId))).SetBackground(colour);
    ASSERT_GT(lv6::LoadInterfaceResourcesFrom(LV6_RUNTIME_DIR "/Modules/Interface"), 0);
    ShowScreen(1.0f);
    const std::uint32_t scene = 0x208040;
    lv6::RenderStage(-1);
    // Right of the half-size scene's edge, inside the whole one.
    EXPECT_EQ(StagePixel(400, 300), scene);
    ASSERT_TRUE(lv6::SetEditZoom(-2.0f));
    EXPECT_NE(StagePixel(400, 300), scene);
    EXPECT_EQ(StagePixel(310, 230), scene);
    ASSERT_TRUE(lv6::SetEditZoom(2.0f));
    EXPECT_EQ(StagePixel(1270, 950), scene);
    EXPECT_NE(StagePixel(1290, 970), scene);
    lv6::UnloadInterfaceResources();
}

TEST_F(StageViewTest, PathEditingFollowsTheZoomWithItsUndoStack) {
    ShowScreen(1.0f);
    // Without a path, unchanged: its corners at each zoom, and it ends
    // without a path even where the half-size corners were cut.
    const std::int16_t plain = AddObject(MakeRect(101, 51, 301, 251), "Door");
    ASSERT_TRUE(lv6::BeginPathEditing(plain));
    ASSERT_TRUE(lv6::SetEditZoom(-2.0f));
    EXPECT_EQ(EditPoint(0), Pt(50, 25));
    EXPECT_TRUE(lv6::IsPathEditDefaultRect());
    ASSERT_TRUE(lv6::SetEditZoom(1.0f));
    EXPECT_EQ(EditPoint(2), Pt(301, 251));
    lv6::EndPathEditing();
    EXPECT_EQ(ObjectListAt(plain).VertexPathId(), lv6::kNoId);

    // A moved point scales, and so does the state the undo brings back.
    const std::int16_t shaped = AddObject(MakeRect(100, 50, 300, 250), "Window");
    GivePath(shaped, {{0, 0, 1}, {200, 0, 2}, {100, 200, 2}, {0, 0, 4}});
    ASSERT_TRUE(lv6::BeginPathEditing(shaped));
    lv6::PushPathEditState();
    Editing().edit.path.SetPoint(1, 320, 60);
    ASSERT_TRUE(lv6::SetEditZoom(2.0f));
    EXPECT_EQ(EditPoint(1), Pt(640, 120));
    EXPECT_EQ(EditPoint(2), Pt(400, 500));
    lv6::UndoPathEdit();
    EXPECT_EQ(EditPoint(1), Pt(600, 100));
    Editing().edit.path.SetPoint(1, 660, 120);
    lv6::EndPathEditing();
    const lv6::PathRecord& stored = lv6::PathListAt(lv6::PathIndexFromId(ObjectListAt(shaped).VertexPathId()));
    EXPECT_EQ(stored.PointX(1), 230.0f);
    EXPECT_EQ(stored.PointY(1), 10.0f);
}

TEST_F(StageViewTest, TheCommandPathFollowsTheZoomAndStoresOnlyWhatMoved) {
    ShowScreen(1.0f);
    lv6::PathRecord* path = lv6::AddPathRecord();
    ASSERT_NE(path, nullptr);
    path->SetLastPoint(1);
    path->SetPoint(0, 50.5f, 40);
    path->SetPoint(1, 101, 51);
    path->SetFirstHandle(0, Pt(71, 81));
    const std::uint16_t pathId = path->Id();
    lv6::CommandRecord* motion = lv6::AddCommandRecord(lv6::kMotionPathCommandType, false);
    ASSERT_NE(motion, nullptr);
    motion->SetP(6, pathId);
    ASSERT_TRUE(lv6::BeginCommandPathEditing(lv6::TheScenario.LastCommandIndex));
    lv6::EditedCommandPath().SetPoint(1, 120, 60);

    ASSERT_TRUE(lv6::SetEditZoom(-2.0f));
    EXPECT_EQ(lv6::EditedCommandPath().PointX(0), 25.25f);
    EXPECT_EQ(lv6::EditedCommandPath().PointX(1), 60.0f);
    EXPECT_EQ(lv6::EditedCommandPath().FirstHandle(0), Pt(35, 40));
    // Back at full size, what was left alone is exactly as stored.
    ASSERT_TRUE(lv6::SetEditZoom(1.0f));
    EXPECT_EQ(lv6::EditedCommandPath().FirstHandle(0), Pt(71, 81));
    lv6::EndCommandPathEditing(true);
    const lv6::PathRecord& stored = lv6::PathListAt(lv6::PathIndexFromId(pathId));
    EXPECT_EQ(stored.PointX(0), 50.5f);
    EXPECT_EQ(stored.PointX(1), 120.0f);
    EXPECT_EQ(stored.PointY(1), 60.0f);
    EXPECT_EQ(stored.FirstHandle(0), Pt(71, 81));
}

TEST_F(StageViewTest, EachViewMenuItemFlipsItsSettingMarksItselfAndRedraws) {
    using namespace lv6::settings;
    struct Case {
        std::int32_t item;
        lv6::ViewAid aid;
        bool stageDrawn;
    };
    const Case cases[] = {
        {13505, lv6::ViewAid::Guides, true},       {13506, lv6::ViewAid::Grid, true},
        {13507, lv6::ViewAid::Rulers, true},       {13509, lv6::ViewAid::Frames, true},
        {13510, lv6::ViewAid::Labels, true},       {13511, lv6::ViewAid::Markers, true},
        {13512, lv6::ViewAid::CommandIcons, true}, {13513, lv6::ViewAid::Links, true},
        {13514, lv6::ViewAid::MediaContent, true}, {13516, lv6::ViewAid::Undo, false},
        {13517, lv6::ViewAid::TallConditions, false},
    };
    ShowScreen(1.0f);
    const auto settingsBefore = lv6::PlayerSettings.bytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(lv6::ViewAidOfItem(c.item), c.aid);
        const bool was = lv6::ViewAidOn(c.aid);
        authoring.calls.clear();
        ASSERT_TRUE(lv6::ViewMenuCommand(c.item));
        EXPECT_EQ(lv6::ViewAidOn(c.aid), !was);
        EXPECT_EQ(windows.checked[c.item], !was);
        EXPECT_EQ(authoring.CountOf("RenderStage"), c.stageDrawn ? 1u : 0u);
        ASSERT_TRUE(lv6::ViewMenuCommand(c.item));
        EXPECT_EQ(lv6::ViewAidOn(c.aid), was);
        EXPECT_EQ(windows.checked[c.item], was);
    }
    // Each item touched its own byte only, and is back.
    EXPECT_EQ(lv6::PlayerSettings.bytes, settingsBefore);
    EXPECT_FALSE(lv6::ViewMenuCommand(13504));
    EXPECT_FALSE(lv6::ViewMenuCommand(13401));

    // The settings are the ones the stage and the editor read.
    lv6::ToggleViewAid(lv6::ViewAid::Grid);
    EXPECT_NE(lv6::PlayerSettings.Get(ShowGrid), 0);
    lv6::ToggleViewAid(lv6::ViewAid::Labels);
    EXPECT_NE(lv6::PlayerSettings.Get(StageOptions, ShowLayerLabels), 0);
    lv6::ToggleViewAid(lv6::ViewAid::Undo);
    EXPECT_NE(lv6::PlayerSettings.Get(UndoOption), 0);
    lv6::ToggleViewAid(lv6::ViewAid::TallConditions);
    EXPECT_NE(lv6::PlayerSettings.Get(TallConditionsBox), 0);
}

TEST_F(StageViewTest, TheGridAndRulersShowAtOnce) {
    const tbx::RGBColor colour{0x2000, 0x8000, 0x4000};
    lv6::ScreenListAt(lv6::ScreenIndexFromId(static_cast<std::uint16_t>(screenId))).SetBackground(colour);
    lv6::PlayerSettings.Set(lv6::settings::GuideColor, tbx::RGBColor{0xFF00, 0x0000, 0x8000});
    lv6::PlayerSettings.Set(lv6::settings::GridStep, std::int16_t{10});
    lv6::PlayerSettings.Set(lv6::settings::ShowGrid, std::uint8_t{0});
    ShowScreen(1.0f);
    EXPECT_EQ(StagePixel(22, 22), 0x208040u);
    lv6::ToggleViewAid(lv6::ViewAid::Grid);
    // A dot every 11 pixels with a step of 10, none between.
    EXPECT_EQ(StagePixel(22, 22), 0xFF0080u);
    EXPECT_EQ(StagePixel(23, 22), 0x208040u);
    lv6::ToggleViewAid(lv6::ViewAid::Grid);
    EXPECT_EQ(StagePixel(22, 22), 0x208040u);

    Rect before;
    lv6::GetSceneViewRect(&before);
    lv6::ToggleViewAid(lv6::ViewAid::Rulers);
    Rect after;
    lv6::GetSceneViewRect(&after);
    EXPECT_EQ(after.top, before.top + 13);
    EXPECT_EQ(after.left, before.left + 13);
    // The ranges follow the smaller view.
    std::int16_t maximum = 0;
    lv6::GetSceneHScroll(nullptr, &maximum, nullptr);
    EXPECT_EQ(maximum, 640 + 200 - (after.right - after.left));
}

TEST_F(StageViewTest, TheZoomItemsAreGreyedWhereTheyWouldDoNothing) {
    ShowScreen(1.0f);
    struct Case {
        float zoom;
        bool in, out, actual;
    };
    const Case cases[] = {{1.0f, true, true, false}, {4.0f, false, true, true}, {-4.0f, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        lv6::SetEditZoom(c.zoom);
        lv6::UpdateViewMenu();
        EXPECT_EQ(windows.enabled[lv6::kMenuZoomIn], c.in);
        EXPECT_EQ(windows.enabled[lv6::kMenuZoomOut], c.out);
        EXPECT_EQ(windows.enabled[lv6::kMenuActualSize], c.actual);
    }
    ASSERT_TRUE(lv6::ViewMenuCommand(lv6::kMenuActualSize));
    EXPECT_EQ(lv6::EditZoom, 1.0f);
    ASSERT_TRUE(lv6::ViewMenuCommand(lv6::kMenuZoomIn));
    EXPECT_EQ(lv6::EditZoom, 2.0f);
    ASSERT_TRUE(lv6::ViewMenuCommand(lv6::kMenuZoomOut));
    ASSERT_TRUE(lv6::ViewMenuCommand(lv6::kMenuZoomOut));
    EXPECT_EQ(lv6::EditZoom, -2.0f);
    // No document: nothing to zoom.
    lv6::DocumentOpen = 0;
    lv6::UpdateViewMenu();
    EXPECT_FALSE(windows.enabled[lv6::kMenuZoomIn]);
}

}  // namespace
}  // namespace stage_view_test
