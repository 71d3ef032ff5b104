// The inspector palette: its section rectangles as the open flags and the
// selection make them, the redraw cycle that does nothing without a window
// and repaints everything with one, the scroll clamp, the scene depth, and
// the palette window in the editing frame over model host windows: Windows
// > Inspector palette opens and closes it, a press on a header toggles its
// section and re-ranges the bar, the bar scrolls it, a restore redraws it,
// and its shown flag brings it back with the next scenario opened.
#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/palette/palette.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/stage/scene_window.h"
#include "player/data/tools/writer/plain_scenario_writer.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/snapshot_files.h"
#include "player/model/string_records.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/user.h"
#include "support/player/colour_distance.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

namespace palette_test {
namespace {

using lv6::Palette;
using lv6::PlayerSettings;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

constexpr std::uint32_t kMarker = 0x00CC00;
// The palette's place: its window at (700, 20).
const Rect kPlace = MakeRect(700, 20, 951, 491);

using palettefix::At;

using PaletteUser = palettefix::PaletteUser;

class PaletteTest : public palettefix::PaletteFrameTest {
protected:
    void SetUp() override {
        PaletteFrameTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(lv6::Interface.tabFrame);
    }
    static tbx::GrafPtr Port() { return Palette().port; }
    // The header's own colour on row `row` of its 23.
    static std::uint32_t HeaderRow(int row) {
        const Rect r = lv6::Interface.tabFrame.world->portRect;
        return At(lv6::Interface.tabFrame.pixMap(), r.left, r.top + row);
    }
    // Whether the window shows a header from window row `top`: the frame
    // picture's rows left of its arrow, and not on the row above (the
    // picture is a row short of the header's 23).
    static bool HeaderAt(int top) {
        const tbx::PixMap* pixels = Port()->pixMap;
        return At(pixels, 2, top + 2) == HeaderRow(2) && At(pixels, 2, top + 18) == HeaderRow(18) &&
               (top == 0 || lv6test::ColourDistance(At(pixels, 2, top - 1), HeaderRow(10)) > 60);
    }
    static Rect PortRect() { return lv6::GetWindowPortBounds(Port()); }
    void PressAt(int h, int v) {
        const Rect client = tbx::GetHostClientScreenRect(Window());
        user_.pointer = tbx::Point{static_cast<std::int16_t>(client.top + v), static_cast<std::int16_t>(client.left + h)};
        tbx::PostHostMessage(Window(), tbx::WM_LBUTTONDOWN, 0x0001, tbx::MakeLParam(h, v));
        Drain();
    }
    void OpenPalette() {
        lv6::DocumentOpen = 1;
        lv6::EditorCommand(lv6::kMenuPalette);
        Drain();
        ASSERT_NE(Port(), nullptr);
    }

    PaletteUser user_;
    tbx::ScopedUserBackend useUser_{user_};
};

TEST_F(PaletteTest, TheSectionsLieOneBelowTheOtherAsTheirFlagsSay) {
    // As they start: only section 0 open, nothing selected.
    struct Case {
        std::int32_t index;
        bool whole;
        Rect want;
    };
    for (const Case& c : {Case{0, true, MakeRect(0, 0, 246, 330)}, Case{0, false, MakeRect(0, 0, 246, 23)},
                          Case{1, true, MakeRect(0, 330, 246, 353)}, Case{2, true, MakeRect(0, 353, 246, 376)},
                          Case{3, true, MakeRect(0, 376, 246, 399)}, Case{4, true, MakeRect(0, 399, 246, 422)},
                          Case{5, true, MakeRect(0, 422, 246, 445)}, Case{6, true, MakeRect(0, 445, 246, 468)}}) {
        EXPECT_EQ(lv6::GetPaletteSectionRect(c.index, c.whole), c.want) << c.index << " " << c.whole;
    }
    EXPECT_FALSE(lv6::IsPaletteSectionOpen(6));
    EXPECT_FALSE(lv6::IsPaletteSectionOpen(-1));
    EXPECT_EQ(lv6::GetPaletteSectionHeight(6), 340);
    EXPECT_EQ(lv6::GetPaletteSectionHeight(-1), 340);
    // Nothing selected in the media browser: a kind box of 10.
    EXPECT_EQ(lv6::GetPaletteSectionHeight(2), 220);

    // Section 1 open: whole it is 270 high, its header alone 23; the later
    // ones move down by 247.
    Palette().sectionOpen[1] = 1;
    EXPECT_EQ(lv6::GetPaletteSectionRect(1, true), MakeRect(0, 330, 246, 600));
    EXPECT_EQ(lv6::GetPaletteSectionRect(1, false), MakeRect(0, 330, 246, 353));
    EXPECT_EQ(lv6::GetPaletteSectionRect(2, true), MakeRect(0, 600, 246, 623));
    // Section 0 closed: a header.
    Palette().sectionOpen[0] = 0;
    EXPECT_EQ(lv6::GetPaletteSectionRect(0, true), MakeRect(0, 0, 246, 23));
    EXPECT_EQ(lv6::GetPaletteSectionRect(1, true), MakeRect(0, 23, 246, 293));
}

TEST_F(PaletteTest, OneSelectedObjectWithACurvedPathMakesSectionZeroTaller) {
    // Point kinds 3 and 5 are curve points.
    const auto pathOf = [](std::uint8_t kind) -> std::uint16_t {
        lv6::PathRecord* path = lv6::AddPathRecord();
        if (!path) return lv6::kNoId;
        path->SetLastPoint(2);
        for (int i = 0; i <= 2; ++i) {
            path->SetPoint(i, 10.0f * i, 5.0f);
            path->SetPointKind(i, i == 1 ? kind : 1);
        }
        return path->Id();
    };
    const auto screen = static_cast<std::uint16_t>(screenId_);
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint8_t, bool>> objects;  // the path's middle point kind (0 no path), selected
        bool single;
    };
    const std::vector<Case> cases = {
        {"one curved, selected", {{3, true}}, true},
        {"kind 5", {{5, true}}, true},
        {"one curved, another not selected", {{3, true}, {3, false}}, true},
        {"two curved, both selected", {{3, true}, {5, true}}, false},
        {"a straight path", {{1, true}}, false},
        {"no path", {{0, true}}, false},
        {"curved, not selected", {{3, false}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Disposing the objects disposes their paths.
        lv6::DisposeObjectList();
        lv6::InitObjectList(true);
        // A new object takes the selection: the flags are set once all are
        // made.
        for (std::size_t i = 0; i < c.objects.size(); ++i)
            ASSERT_NE(lv6::AddObjectRecord(screen, MakeRect(0, 0, 10, 10), false, false), nullptr);
        for (std::size_t i = 0; i < c.objects.size(); ++i) {
            const std::uint16_t path = c.objects[i].first ? pathOf(c.objects[i].first) : lv6::kNoId;
            lv6::ObjectRecord& object = lv6::ObjectListAt(static_cast<std::int16_t>(i));
            object.SetVertexPathId(path);
            object.SetSelected(c.objects[i].second ? 1 : 0);
        }
        lv6::EditorScreenId = screenId_;
        EXPECT_EQ(lv6::HasSingleCurvedPath(), c.single);
        const int shift = c.single ? 37 : 0;
        EXPECT_EQ(lv6::GetPaletteSectionRect(0, true), MakeRect(0, 0, 246, 330 + shift));
        EXPECT_EQ(lv6::GetPaletteSectionRect(3, true), MakeRect(0, 376 + shift, 246, 399 + shift));
        EXPECT_EQ(lv6::GetPaletteSectionRect(5, true), MakeRect(0, 422 + shift, 246, 445 + shift));
        // Not on the editor's screen: nothing counts.
        lv6::EditorScreenId = static_cast<std::int16_t>(screenId_ + 1);
        EXPECT_FALSE(lv6::HasSingleCurvedPath());
    }
}

TEST_F(PaletteTest, WithoutAWindowTheRedrawsDoNothing) {
    Palette().scroll = 50;
    Palette().sectionOpen[3] = 1;
    lv6::RedrawPaletteRect(MakeRect(0, 0, 246, 400), 1);
    lv6::UpdatePaletteSelection();
    lv6::RedrawPaletteForScreen();
    // Nothing drawn: no offscreen made, no height remembered, no clamp.
    EXPECT_FALSE(Palette().offscreen);
    EXPECT_EQ(Palette().rememberedHeights, (std::array<std::int16_t, 3>{}));
    EXPECT_EQ(Palette().scroll, 50);
    EXPECT_EQ(lv6::GetPaletteOffscreenBounds(), Rect{});
    EXPECT_FALSE(authoring.InspectorPaletteExists());
}

TEST_F(PaletteTest, WindowsInspectorPaletteOpensAToolWindowOfTheSixHeadersAndClosesIt) {
    lv6::DocumentOpen = 1;
    lv6::UpdateMenus();
    EXPECT_TRUE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuPalette));
    EXPECT_FALSE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuPalette));
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuPalette));
    Drain();
    ASSERT_NE(Port(), nullptr);
    EXPECT_TRUE(authoring.InspectorPaletteExists());
    EXPECT_TRUE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuPalette));
    // A floating tool window over the frame, at its place, as tall as the
    // content: 262 wide, the bar in the last 16 columns.
    EXPECT_FALSE(tbx::IsHostSubWindow(Window()));
    EXPECT_EQ(tbx::HostWindowExStyle(Window()) & tbx::WS_EX_TOOLWINDOW, tbx::WS_EX_TOOLWINDOW);
    EXPECT_EQ(tbx::HostWindowClassName(Window()), lv6::kPaletteWindowClassName);
    const Rect outer = tbx::GetHostWindowRect(Window());
    EXPECT_EQ(outer.left, 700);
    EXPECT_EQ(outer.top, 20);
    EXPECT_EQ(PortRect(), MakeRect(0, 0, 262, 445));
    const std::int16_t bar = Palette().scrollBar;
    ASSERT_TRUE(lv6::ScrollerIdExists(bar));
    EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(lv6::ScrollerIndexFromId(bar))].rect,
              MakeRect(246, 0, 262, 445));
    EXPECT_EQ(lv6::GetScrollerMax(bar), 0);
    // The offscreen holds every section whole.
    EXPECT_EQ(lv6::GetPaletteOffscreenBounds(), MakeRect(0, 0, 246, 330 + 270 + 220 + 315 + 340 + 320));
    // The first drawing found section 0 resized and stopped there.
    EXPECT_EQ(Palette().rememberedHeights, (std::array<std::int16_t, 3>{330, 0, 0}));

    for (const int top : {0, 330, 353, 376, 399, 422}) EXPECT_TRUE(HeaderAt(top)) << top;
    EXPECT_FALSE(HeaderAt(200));

    // A paint puts the palette back whatever the port held.
    tbx::FillPixMap(Port()->pixMap, 0xFF000000u | kMarker);
    tbx::InvalidateHostRect(Window(), nullptr, false);
    Drain();
    EXPECT_TRUE(HeaderAt(422));
    EXPECT_NE(At(Port()->pixMap, 250, 20), kMarker);

    // Again: closed and forgotten.
    const tbx::HWND window = Window();
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuPalette));
    Drain();
    EXPECT_FALSE(tbx::IsHostWindow(window));
    EXPECT_EQ(Port(), nullptr);
    EXPECT_FALSE(lv6::ScrollerIdExists(bar));
    EXPECT_FALSE(Palette().offscreen);
    EXPECT_FALSE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuPalette));

    // A place past the screen's right edge (the default layout's is the
    // edge itself, narrower than the window): pulled onto the screen.
    PlayerSettings.Set(settings::WindowRects, MakeRect(900, 20, 1151, 491), lv6::kPaletteWindowRect);
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuPalette));
    Drain();
    ASSERT_NE(Port(), nullptr);
    EXPECT_EQ(tbx::GetHostWindowRect(Window()).right, 1024);
    EXPECT_EQ(PortRect(), MakeRect(0, 0, 262, 445));
}

TEST_F(PaletteTest, ARedrawOfAnyAreaRepaintsAndCopiesTheWholePalette) {
    OpenPalette();
    for (const Rect& area : {Rect{}, MakeRect(0, 0, 5, 5), MakeRect(0, 400, 246, 445)}) {
        tbx::FillPixMap(Port()->pixMap, 0xFF000000u | kMarker);
        tbx::FillPixMap(Palette().offscreen.pixMap(), 0xFF000000u | kMarker);
        lv6::RedrawPaletteRect(area, 0);
        for (const int top : {0, 330, 422}) EXPECT_TRUE(HeaderAt(top)) << top;
        EXPECT_NE(At(Port()->pixMap, 100, 200), kMarker);
        const Rect bounds = lv6::GetPaletteOffscreenBounds();
        EXPECT_NE(At(Palette().offscreen.pixMap(), 100, bounds.bottom - 1), kMarker);
    }
}

TEST_F(PaletteTest, AResizedSectionClampsTheScrollToTheContentBelowTheWindow) {
    OpenPalette();
    // Each case draws with the heights forgotten (section 0 found resized)
    // or all remembered (no clamp), in a window of the height given.
    struct Case {
        int windowHeight;
        bool forgotten;
        std::int16_t before, after;
    };
    // The content is 445 high.
    for (const Case& c : {Case{700, true, 50, 0}, Case{300, true, 400, 145}, Case{300, true, 100, 100},
                          Case{300, false, 400, 400}}) {
        SCOPED_TRACE(std::to_string(c.windowHeight) + " " + std::to_string(c.before));
        lv6::EditorWindows().SizeWindow(Palette().window, 262 + Palette().frameWidth,
                                        c.windowHeight + Palette().frameHeight);
        Drain();
        ASSERT_EQ(PortRect().bottom, c.windowHeight);
        Palette().rememberedHeights = c.forgotten ? std::array<std::int16_t, 3>{} : std::array<std::int16_t, 3>{330, 23, 23};
        Palette().scroll = c.before;
        lv6::DrawPaletteSections(lv6::GetPaletteOffscreenBounds());
        EXPECT_EQ(Palette().scroll, c.after);
    }
}

// The wheel over the palette moves it three 16-pixel lines a notch, held
// to its bar's range, the window showing it from there.
TEST_F(PaletteTest, TheWheelScrollsThePalette) {
    OpenPalette();
    PressAt(60, 376 + 10);
    ASSERT_TRUE(lv6::IsPaletteSectionOpen(3));
    const std::int32_t most = lv6::GetScrollerMax(Palette().scrollBar);
    ASSERT_GT(most, 0);
    const Rect client = tbx::GetHostClientScreenRect(Window());
    const tbx::LPARAM where = tbx::MakeLParam(client.left + 100, client.top + 100);
    tbx::PostHostMessage(Window(), tbx::WM_MOUSEWHEEL, tbx::MakeWheelWParam(0, -120), where);
    Drain();
    const std::int16_t scroll = Palette().scroll;
    EXPECT_EQ(scroll, std::min<std::int32_t>(most, 48));
    EXPECT_EQ(lv6::GetScrollerValue(Palette().scrollBar), scroll);
    EXPECT_TRUE(HeaderAt(691 - scroll));
    tbx::PostHostMessage(Window(), tbx::WM_MOUSEWHEEL, tbx::MakeWheelWParam(0, 120), where);
    Drain();
    EXPECT_EQ(Palette().scroll, 0);
    EXPECT_TRUE(HeaderAt(691));
}

TEST_F(PaletteTest, APressOnAHeaderTogglesItsSectionAndReRangesTheBar) {
    OpenPalette();
    const std::int16_t bar = Palette().scrollBar;
    // Section 3 opened: 315 high, section 4 below it at 691; the window
    // grows to the screen's bottom, the bar ranges over the rest.
    PressAt(60, 376 + 10);
    EXPECT_TRUE(lv6::IsPaletteSectionOpen(3));
    const int height = 768 - tbx::GetHostClientScreenRect(Window()).top;
    ASSERT_LT(height, 737);
    ASSERT_GT(height, 691 + 23);
    EXPECT_EQ(PortRect(), MakeRect(0, 0, 262, height));
    EXPECT_EQ(lv6::GetScrollerMax(bar), 737 - height);
    for (const int top : {0, 330, 353, 376, 691}) EXPECT_TRUE(HeaderAt(top)) << top;
    EXPECT_FALSE(HeaderAt(400));

    // The bar's second arrow, held a few reads: the palette shown that
    // many rows down.
    user_.held = 3;
    user_.reads = 0;
    PressAt(254, height - 8);
    const std::int16_t scroll = Palette().scroll;
    EXPECT_GT(scroll, 0);
    EXPECT_LE(scroll, 737 - height);
    EXPECT_EQ(lv6::GetScrollerValue(bar), scroll);
    EXPECT_TRUE(HeaderAt(691 - scroll));
    EXPECT_TRUE(HeaderAt(376 - scroll));

    // Pressing inside an open section changes nothing.
    PressAt(60, 500);
    EXPECT_TRUE(lv6::IsPaletteSectionOpen(3));

    // Closed again by its header where it now shows: back to 445 high, the
    // scroll kept inside the bar's range of nothing.
    PressAt(60, 376 - scroll + 10);
    EXPECT_FALSE(lv6::IsPaletteSectionOpen(3));
    EXPECT_EQ(PortRect(), MakeRect(0, 0, 262, 445));
    EXPECT_EQ(Palette().scroll, 0);
    EXPECT_EQ(lv6::GetScrollerMax(bar), 0);
    EXPECT_TRUE(HeaderAt(399));

    // Section 0's header closes it.
    PressAt(60, 5);
    EXPECT_FALSE(lv6::IsPaletteSectionOpen(0));
    EXPECT_TRUE(HeaderAt(23));
    EXPECT_EQ(PortRect().bottom, 6 * 23);
}

// Its sections opened, the palette grows down to the bottom of the
// screen's area left to windows (a panel takes the rest), or to the tip
// window's top when that is shown below it, never over it; the bar reaches
// what is left below, and a tip window closed lets it grow again.
TEST_F(PaletteTest, OpenedSectionsKeepThePaletteAboveThePanelAndTheTipWindow) {
    user_.screen.workBottom = 700;
    constexpr std::size_t kTipPlace = 8;
    PlayerSettings.Set(settings::WindowRects, MakeRect(700, 560, 951, 640), kTipPlace);
    const auto bottom = [] { return lv6::EditorWindows().WindowScreenRect(Palette().window).bottom; };
    const auto tip = [] { return lv6::EditorWindows().WindowScreenRect(lv6::TipWindow().handle); };
    OpenPalette();
    lv6::EditorCommand(lv6::kMenuTipWindow);
    Drain();
    ASSERT_TRUE(lv6::TipWindowIsOpen());
    ASSERT_EQ(tip().top, 560);
    ASSERT_LT(bottom(), 560);
    struct Step {
        const char* what;
        bool tipShown;
        int bottom;
    };
    const Step steps[] = {{"the tip window shown below", true, 560},
                          {"the tip window closed", false, 700},
                          {"the tip window shown again", true, 560}};
    // Sections 3 and 5 opened: 737 + 297 high, more than either room.
    PressAt(60, 376 + 10);
    PressAt(60, 691 - Palette().scroll + 23 + 10);
    ASSERT_TRUE(lv6::IsPaletteSectionOpen(3));
    ASSERT_TRUE(lv6::IsPaletteSectionOpen(5));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (lv6::TipWindowIsOpen() != s.tipShown) lv6::EditorCommand(lv6::kMenuTipWindow);
        Drain();
        ASSERT_EQ(lv6::TipWindowIsOpen(), s.tipShown);
        EXPECT_EQ(bottom(), s.bottom);
        const int height = PortRect().bottom;
        EXPECT_EQ(lv6::GetScrollerMax(Palette().scrollBar), 737 + 297 - height);
        EXPECT_TRUE(HeaderAt(0));
    }
}

TEST_F(PaletteTest, TheHeaderUnderAPointIsFoundAtTheScroll) {
    struct Case {
        std::int16_t scroll;
        tbx::Point where;  // v, h
        std::int16_t header;
    };
    for (const Case& c : {Case{0, {0, 0}, 0}, Case{0, {22, 245}, 0}, Case{0, {23, 10}, -1}, Case{0, {329, 10}, -1},
                          Case{0, {330, 10}, 1}, Case{0, {444, 10}, 5}, Case{0, {445, 10}, -1},
                          Case{0, {400, 246}, -1}, Case{0, {400, -1}, -1}, Case{0, {-1, 10}, -1},
                          Case{50, {280, 10}, 1}, Case{50, {279, 10}, -1}, Case{50, {394, 10}, 5}}) {
        Palette().scroll = c.scroll;
        EXPECT_EQ(lv6::PaletteHeaderAt(c.where), c.header) << c.scroll << " " << c.where.v << "," << c.where.h;
    }
    // The pointer's moves keep the header it is on.
    Palette().scroll = 0;
    lv6::PalettePointerMoved(tbx::Point{340, 10});
    EXPECT_EQ(Palette().hoveredHeader, 1);
    lv6::PalettePointerMoved(tbx::Point{200, 10});
    EXPECT_EQ(Palette().hoveredHeader, -1);
}

TEST_F(PaletteTest, TheSceneDepthReopensTheSceneWindowWhenItDiffersOrIsForced) {
    lv6::DocumentOpen = 1;
    lv6::ShowScreenInSceneWindow(screenId_, false);
    Drain();
    ASSERT_TRUE(lv6::WindowLayer.sceneWindowMade);
    const tbx::HWND scene = lv6::EditorFrame::HandleOf(lv6::WindowLayer.sceneWindow);
    struct Case {
        std::int16_t scenario, preferred;
        bool force, refitted;
    };
    for (const Case& c : {Case{32, 32, false, false}, Case{32, 32, true, true}, Case{16, 32, false, true}}) {
        SCOPED_TRACE(std::to_string(c.scenario) + " " + std::to_string(c.force));
        // A size that the fit never gives.
        lv6::EditorWindows().SizeWindow(lv6::WindowLayer.sceneWindow, 301, 203);
        Drain();
        TheScenario.DocumentDepth = c.scenario;
        PlayerSettings.Set(settings::DocumentDepth, c.preferred);
        lv6::ApplySceneDepth(c.force);
        Drain();
        EXPECT_EQ(TheScenario.DocumentDepth, c.preferred);
        const Rect r = tbx::GetHostWindowRect(scene);
        EXPECT_EQ(r.right - r.left != 301 || r.bottom - r.top != 203, c.refitted);
        EXPECT_TRUE(lv6::IsSceneWindowShown());
        EXPECT_EQ(lv6::EditorScreenId, screenId_);
    }
}

TEST_F(PaletteTest, ARestoreOfTheUndoSnapshotRedrawsThePalette) {
    editorfix::UseModelUndoFile(dir.path() + "/prefs");
    OpenPalette();
    lv6::AddStringRecord()->SetText("before");
    lv6::SaveUndoSnapshot(0x20, 0);
    TheScenario.Strings.At(0).SetText("changed");
    tbx::FillPixMap(Port()->pixMap, 0xFF000000u | kMarker);
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(std::string(TheScenario.Strings.At(0).Text()), "before");
    EXPECT_TRUE(HeaderAt(330));
    EXPECT_NE(At(Port()->pixMap, 100, 200), kMarker);
}

TEST_F(PaletteTest, TheShownFlagIsKeptAndReopensThePaletteWithTheNextScenario) {
    OpenPalette();
    PlayerSettings.Set(settings::EditWindowsShown, std::uint8_t{0}, lv6::kPaletteShownFlag);
    authoring.KeepEditingWindowsShown();
    EXPECT_EQ(PlayerSettings.bytes[115], 1);
    authoring.CloseEditingWindows();
    EXPECT_FALSE(authoring.InspectorPaletteExists());
    authoring.KeepEditingWindowsShown();
    EXPECT_EQ(PlayerSettings.bytes[115], 0);

    // A plain scenario brings its flags: 115 set, the palette opens.
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    lv6test::AddOneScreen(s, lv6write::WideColor(0x336699));
    for (const std::uint8_t flag : {std::uint8_t{0}, std::uint8_t{1}}) {
        lv6write::TestEditingState editing;
        editing.shownFlags[3] = flag;
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(dir.Write("shown" + std::to_string(flag) + ".lv6", lv6write::PlainScenarioBytes(s, editing)),
                                spec);
        ASSERT_TRUE(lv6::OpenEditorDocument(spec));
        Drain();
        EXPECT_EQ(authoring.InspectorPaletteExists(), flag == 1);
        EXPECT_EQ(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuPalette), flag == 1);
    }
}

}  // namespace
}  // namespace palette_test
