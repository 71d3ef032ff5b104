// The palette's commands and variables section: its height and groups as
// the icon lists make them, the delete button dimmed over the built-in
// variables, the value text, the scripts group by the header mode, the
// script list pane's rows and bar, drawn headless into a world of its own
// over a fixture interface whose icons are solid colours; then, in the
// palette window, the variable popup that picks the shown variable, the
// controls that take no action, and the pane's bar tracked at the scroll.
#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/palette/section_variables.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/palette/icon_lists.h"
#include "player/authoring/palette/palette.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_fixture.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/variables.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"

namespace palette_variables_test {
namespace {

using lv6::Palette;
using lv6::VariablesSection;
using tbx::MakeRect;
using tbx::Rect;

constexpr std::uint32_t kWhite = 0xFFFFFF;
// Sections 0 to 3 closed: section 4 starts below their headers.
constexpr int kTop = 4 * 23;

std::uint32_t Theme(int n) { return drawfix::ThemeFixtureColor(n); }
std::uint32_t IconColour(int n) {
    return static_cast<std::uint32_t>((n * 3) & 255) << 16 | static_cast<std::uint32_t>(n & 255) << 8 | 0x40u;
}

void ResetGlobals() {
    lv6::VariablePaletteRow = 0;
    lv6::DecimalCount = 2;
    lv6::DocumentModeByte = 0;
    lv6::PlayerSettings.Set(lv6::settings::ScriptsGroupFlag, std::uint8_t{0});
}

// The section drawn into a white world of the palette's width over the
// fixture interface (no header pictures: the header draws nothing).
class VariablesDrawTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        editorfix::ResetEditor();
        ResetGlobals();
        lv6::UnloadInterfaceResources();
        drawfix::WriteCells(dir, "TeskCheckBox.pct", 4, 16, 16);
        drawfix::WriteCells(dir, "TeskPopupMenu.pct", 3, 12, 20);
        drawfix::WriteCells(dir, "TeskPictCheckBox.pct", 4, 24, 24);
        drawfix::WriteCells(dir, "TeskPictButton.pct", 2, 24, 24);
        drawfix::WritePicture(dir, "TeskImages.pct", 20 * 18, 13 * 18, [](int x, int y) {
            if (x % 18 < 2 || x % 18 > 15 || y % 18 < 2 || y % 18 > 15) return drawfix::kKey;
            return IconColour((y / 18) * 20 + x / 18);
        });
        drawfix::WritePicture(dir, "TeskThemeColors.pct", lv6::kThemeColorCount * lv6::kThemeCell, lv6::kThemeCell,
                              [](int x, int) { return Theme(x / lv6::kThemeCell); });
        ASSERT_EQ(lv6::LoadInterfaceResourcesFrom(dir.path()), 6);
        ASSERT_TRUE(lv6::LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt"));
        lv6::InitVariableList();
        Palette().sectionOpen = {0, 0, 0, 0, 1, 0};
        ASSERT_TRUE(world.valid());
        Draw();
    }
    void TearDown() override {
        tbx::SetPort(nullptr);
        editorfix::ResetEditor();
        ResetGlobals();
        lv6::UnloadInterfaceResources();
        lv6::UnloadMessageTable();
        ScenarioTest::TearDown();
    }

    void Draw() {
        tbx::FillPixMap(world.pixels(), 0xFF000000u | kWhite);
        lv6::DrawVariablesSection();
    }
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(world.pixels(), h, v) & 0xFFFFFF; }
    // The icon whose colour is at (h, v), -1 for none.
    int IconAt(int h, int v) const {
        const std::uint32_t c = At(h, v);
        const int n = static_cast<int>((c >> 8) & 255);
        return c == IconColour(n) ? n : -1;
    }
    int IconIn(const Rect& r) const { return IconAt((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // The rows where a group box's frame crosses column h: its dark line
    // over its light one, 2 rows below its top and 2 above its bottom.
    std::vector<int> FrameRows(int h) const {
        std::vector<int> rows;
        for (int v = 0; v + 1 < 1000; ++v)
            if (At(h, v) == Theme(14) && At(h, v + 1) == Theme(15)) rows.push_back(v);
        return rows;
    }
    static void AddIcons(lv6::IconList& list, int count, int firstIcon) {
        for (int k = 0; k < count; ++k) {
            lv6::IconRecord r;
            r.iconNumber = static_cast<std::int16_t>(firstIcon + k);
            r.key3 = static_cast<std::uint32_t>(k);
            ASSERT_NE(list.Append(r, 10), nullptr);
        }
    }
    // Palette cell k of a group box of the section's width at `top`.
    int CellIcon(int top, int k) const { return IconAt(5 + 8 + 22 * (k % 10) + 11, top + 10 + 20 * (k / 10) + 10); }
    // Whether the pixels inside r (inset by 2) are those of the text area
    // drawn alone with that text.
    bool ValueAreaShows(const Rect& r, const std::string& text) const {
        tbx::ScopedGWorld reference(MakeRect(0, 0, 246, 1000), 32);
        {
            tbx::ScopedPort port(reference.get());
            tbx::FillPixMap(reference.pixels(), 0xFF000000u | kWhite);
            lv6::DrawTextAreaField(&r, text, "", 0, -1);
        }
        for (int v = r.top + 2; v < r.bottom - 2; ++v)
            for (int h = r.left + 2; h < r.right - 2; ++h)
                if ((tbx::ReadPixel(reference.pixels(), h, v) & 0xFFFFFF) != At(h, v)) return false;
        return true;
    }

    tbx::ScopedTestFont font_;
    tbx::ScopedGWorld world{MakeRect(0, 0, 246, 1000), 32};
    tbx::ScopedPort port{world.get()};
};

TEST_F(VariablesDrawTest, EmptyListsGiveThreeHundredFortyAndTheFortyBuiltInIconsInFourRows) {
    EXPECT_EQ(lv6::GetPaletteSectionHeight(4), 340);
    EXPECT_EQ(lv6::GetPaletteSectionRect(4, true), MakeRect(0, kTop, 246, kTop + 340));
    const lv6::VariablesSectionState& s = VariablesSection();
    EXPECT_EQ(s.commandGroup, MakeRect(5, kTop + 45, 241, kTop + 144));
    // Outer, command, variables and scripts groups, top and bottom; no
    // secondary group.
    const int t = kTop;
    EXPECT_EQ(FrameRows(120), (std::vector<int>{t + 16, t + 47, t + 142, t + 164, t + 271, t + 289, t + 317, t + 337}));
    for (int k = 0; k < 40; ++k) EXPECT_GE(CellIcon(t + 45, k), 0) << k;
    EXPECT_EQ(CellIcon(t + 45, 0), 0);
    EXPECT_EQ(CellIcon(t + 45, 40), -1);
    // The scripts group's icons; the new button's.
    EXPECT_EQ(IconIn(s.scriptIcon), 16);
    EXPECT_EQ(IconIn(s.objectScriptIcon), 26);
    EXPECT_EQ(IconIn(s.newButton), 69);
    // The shipped table gives every caption the section shows.
    for (const std::int16_t entry : {1, 2, 3, 4, 5, 7, 8}) EXPECT_NE(lv6::GetMessageText(entry, 14), "") << entry;
}

TEST_F(VariablesDrawTest, PrimaryAndSecondaryListsMoveTheGroupsDown) {
    AddIcons(lv6::PrimaryIconList(), 3, 100);
    AddIcons(lv6::SecondaryIconList(), 12, 120);
    std::int16_t p1 = 0;
    ASSERT_EQ(lv6::MeasureIconListsHeight(&p1), 90);
    ASSERT_EQ(p1, 20);
    EXPECT_EQ(lv6::GetPaletteSectionHeight(4), 430);
    Draw();
    const lv6::VariablesSectionState& s = VariablesSection();
    const int t = kTop;
    EXPECT_EQ(s.secondaryGroup, MakeRect(5, t + 175, 241, t + 234));
    EXPECT_EQ(s.variablesGroup.top, t + 252);
    EXPECT_EQ(FrameRows(120), (std::vector<int>{t + 16, t + 47, t + 162, t + 177, t + 232, t + 254, t + 361, t + 379,
                                                t + 407, t + 427}));
    // The primary records after the forty types; the secondary ones in
    // their own group, two rows.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(CellIcon(t + 45, 40 + k), 100 + k) << k;
    EXPECT_EQ(CellIcon(t + 45, 43), -1);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(CellIcon(t + 175, k), 120 + k) << k;
    EXPECT_EQ(CellIcon(t + 175, 12), -1);
}

TEST_F(VariablesDrawTest, TheDeleteButtonIsDimmedOverTheBuiltInVariables) {
    ASSERT_NE(lv6::AddVariableRecord("Score"), nullptr);
    ASSERT_EQ(lv6::TheScenario.LastVariableIndex, 7);
    struct Case {
        std::int16_t shown;
        bool dimmed;
    };
    for (const Case& c : {Case{1, true}, Case{6, true}, Case{7, false}, Case{30, false}}) {
        lv6::VariablePaletteRow = c.shown;
        Draw();
        EXPECT_EQ(IconIn(VariablesSection().deleteButton) == 70, !c.dimmed) << c.shown;
        EXPECT_EQ(IconIn(VariablesSection().newButton), 69) << c.shown;
    }
}

TEST_F(VariablesDrawTest, TheValueAreaShowsTheTextOrTheInitialValueAtTheDecimals) {
    lv6::VariableRecord* real = lv6::AddVariableRecord("Speed");
    ASSERT_NE(real, nullptr);
    lv6::VariableRecord* text = lv6::AddVariableRecord("Title");
    ASSERT_NE(text, nullptr);
    text->SetValueType(1);
    text->SetTextValue("Hello");
    text->SetInitialValue(9.0);
    struct Case {
        double initial;
        std::int16_t decimals;
        const char* want;
    };
    for (const Case& c : {Case{3.5, 2, "=3.50"}, Case{4.0, 2, "=4"}, Case{-7.891, 1, "=-7.9"}, Case{2.125, 3, "=2.125"}}) {
        lv6::VariableListAt(7).SetInitialValue(c.initial);
        lv6::DecimalCount = c.decimals;
        EXPECT_EQ(lv6::VariableValueText(lv6::VariableListAt(7)), c.want);
    }
    EXPECT_EQ(lv6::VariableValueText(lv6::VariableListAt(8)), "Hello");

    // What the area shows is the shown variable's.
    lv6::DecimalCount = 2;
    lv6::VariableListAt(7).SetInitialValue(3.5);
    lv6::VariablePaletteRow = 7;
    Draw();
    const Rect area = VariablesSection().valueArea;
    EXPECT_EQ(area, MakeRect(55, kTop + 222, 236, kTop + 268));
    EXPECT_TRUE(ValueAreaShows(area, "=3.50"));
    EXPECT_FALSE(ValueAreaShows(area, "=3.5"));
    lv6::VariablePaletteRow = 8;
    Draw();
    EXPECT_TRUE(ValueAreaShows(area, "Hello"));
}

TEST_F(VariablesDrawTest, HeaderModesOneAndTwoHideTheScriptsGroup) {
    const int t = kTop;
    struct Case {
        std::uint8_t mode;
        bool shown;
    };
    for (const Case& c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{4, true}, Case{0, true}, Case{7, true}}) {
        lv6::DocumentModeByte = c.mode;
        Draw();
        const std::vector<int> rows = FrameRows(120);
        EXPECT_EQ(rows, c.shown ? (std::vector<int>{t + 16, t + 47, t + 142, t + 164, t + 271, t + 289, t + 317, t + 337})
                                : (std::vector<int>{t + 16, t + 47, t + 142, t + 164, t + 271, t + 337}))
            << int{c.mode};
        EXPECT_EQ(IconIn(VariablesSection().scriptIcon), c.shown ? 16 : -1) << int{c.mode};
        EXPECT_EQ(IconIn(VariablesSection().scriptsButton), c.shown ? 233 : -1) << int{c.mode};
    }
}

TEST_F(VariablesDrawTest, TheShownPaneListsTheEntriesThatTakeARow) {
    lv6::VariablesSectionState& s = VariablesSection();
    s.scriptListShown = 1;
    EXPECT_EQ(lv6::GetPaletteSectionHeight(4), 435);
    s.entries[0] = {"Intro", lv6::kScriptListScriptKind, 1};
    s.entries[1] = {"gone", lv6::kScriptListEmptyKind, 1};
    s.entries[2] = {"Door", lv6::kScriptListObjectScriptKind, 0};
    s.groups[0] = {"All", 1};
    Draw();
    // The pane is the section's last 117 rows.
    const int bottom = kTop + 435;
    EXPECT_EQ(lv6::GetScriptListPaneRect(), MakeRect(0, bottom - 117, 246, bottom));
    const Rect list = s.list;
    EXPECT_EQ(list, MakeRect(5, bottom - 87, 225, bottom - 15));
    const auto rowIcon = [&](int row) { return IconAt(list.left + 11, list.top + 22 * row + 11); };
    EXPECT_EQ(rowIcon(0), 16);
    EXPECT_EQ(rowIcon(1), 26);
    EXPECT_EQ(rowIcon(2), -1);
    // The selected entry's name area in theme 34, inset 2 and 3.
    EXPECT_EQ(At(list.left + 22 + 2, list.top + 3), Theme(34));
    EXPECT_EQ(At(list.left + 22 + 1, list.top + 3), kWhite);
    EXPECT_EQ(At(list.left + 22 + 2, list.top + 22 + 3), kWhite);
    // The list framed; the group's button under its flag.
    EXPECT_EQ(At(list.left, list.top + 30), 0x000000u);
    EXPECT_EQ(IconIn(s.groupButton), 146);
    s.groups[0].showButton = 0;
    Draw();
    EXPECT_EQ(IconIn(s.groupButton), -1);
}

TEST_F(VariablesDrawTest, TheBarRangesOverTheEntriesInUseAndItsValueIsTheFirstRow) {
    lv6::VariablesSectionState& s = VariablesSection();
    s.scriptListShown = 1;
    const std::int16_t kinds[] = {17, 27, 0, 17, 27, 0};
    for (int i = 0; i < 6; ++i) s.entries[static_cast<std::size_t>(i)] = {"S" + std::to_string(i), kinds[i], 0};
    lv6::CreateVariablesListBar();
    ASSERT_TRUE(lv6::ScrollerIdExists(s.bar));
    // Six entries, three rows.
    EXPECT_EQ(lv6::GetScrollerMax(s.bar), 3);
    EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(lv6::ScrollerIndexFromId(s.bar))].ownerKind, 9);
    Draw();
    EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(lv6::ScrollerIndexFromId(s.bar))].rect,
              MakeRect(225, kTop + 435 - 87, 241, kTop + 435 - 15));
    const auto rowIcon = [&](int row) { return IconAt(s.list.left + 11, s.list.top + 22 * row + 11); };
    lv6::SetScrollerValue(s.bar, 1);
    Draw();
    EXPECT_EQ(rowIcon(0), 26);
    EXPECT_EQ(rowIcon(1), -1);
    EXPECT_EQ(rowIcon(2), 16);
    // The callback redraws the rows into the current port.
    lv6::SetScrollerValue(s.bar, 3);
    lv6::ScrollVariablesList(-2);
    EXPECT_EQ(rowIcon(0), 16);
    EXPECT_EQ(rowIcon(1), 26);

    // With the pane hidden the callback draws no rows.
    s.scriptListShown = 0;
    tbx::FillPixMap(world.pixels(), 0xFF000000u | kWhite);
    lv6::ScrollVariablesList(-1);
    EXPECT_EQ(At(s.list.left, s.list.top + 30), kWhite);
    EXPECT_EQ(rowIcon(0), -1);
    s.scriptListShown = 1;

    // Fewer entries than rows: no range.
    for (int i = 2; i < 6; ++i) s.entries[static_cast<std::size_t>(i)] = {};
    lv6::LayoutScriptListPane();
    EXPECT_EQ(lv6::GetScrollerMax(s.bar), 0);
    lv6::DisposeVariablesListBar();
    EXPECT_EQ(s.bar, -1);
}

// --- In the palette window --------------------------------------------------

using PressUser = palettefix::PaletteUser;

class VariablesInputTest : public palettefix::PaletteFrameTest {
protected:
    void SetUp() override {
        PaletteFrameTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        lv6::InitVariableList();
        for (const char* name : {"Score", "Lives"}) ASSERT_NE(lv6::AddVariableRecord(name), nullptr);
        Palette().sectionOpen = {0, 0, 0, 0, 1, 0};
        // Made, not changed.
        lv6::TheScenario.ScenarioChanged = 0;
    }
    void TearDown() override {
        ResetGlobals();
        PaletteFrameTest::TearDown();
    }

    void OpenPalette() {
        lv6::DocumentOpen = 1;
        lv6::EditorCommand(lv6::kMenuPalette);
        Drain();
        ASSERT_NE(Palette().port, nullptr);
    }
    // A press at the window's point over an offscreen point.
    void PressOver(tbx::Point offscreen) {
        const int h = offscreen.h;
        const int v = offscreen.v - Palette().scroll;
        const Rect client = tbx::GetHostClientScreenRect(Window());
        user_.pointer = tbx::Point{static_cast<std::int16_t>(client.top + v), static_cast<std::int16_t>(client.left + h)};
        tbx::PostHostMessage(Window(), tbx::WM_LBUTTONDOWN, 0x0001, tbx::MakeLParam(h, v));
        Drain();
    }
    static tbx::Point Centre(const Rect& r) {
        return tbx::Point{static_cast<std::int16_t>((r.top + r.bottom) / 2), static_cast<std::int16_t>((r.left + r.right) / 2)};
    }

    PressUser user_;
    tbx::ScopedUserBackend useUser_{user_};
    tbx::ScriptedPopupMenus menus_;
    tbx::ScopedPopupMenuBackend useMenus_{menus_};
};

TEST_F(VariablesInputTest, ThePopupPicksTheShownVariableAndChangesNothingElse) {
    OpenPalette();
    ASSERT_EQ(lv6::VariablePaletteRow, 1);
    const Rect popup = VariablesSection().variablePopup;
    ASSERT_EQ(popup, MakeRect(55, kTop + 172, 236, kTop + 190));

    // "Lives", the ninth, then back to "MouseV".
    menus_.QueueChoice(9);
    PressOver(Centre(popup));
    ASSERT_EQ(menus_.requests.size(), 1u);
    std::vector<std::string> offered;
    for (const tbx::MenuEntry& e : menus_.requests[0].entries) offered.push_back(e.text);
    EXPECT_EQ(offered, (std::vector<std::string>{"MouseH", "MouseV", "ScreenTime", "SceneTime", "DeltaH", "DeltaV",
                                                 "Random", "Score", "Lives"}));
    EXPECT_EQ(lv6::VariablePaletteRow, 8);
    menus_.QueueChoice(2);
    PressOver(Centre(popup));
    EXPECT_EQ(lv6::VariablePaletteRow, 1);
    // Dismissed: kept.
    PressOver(Centre(popup));
    EXPECT_EQ(menus_.requests.size(), 3u);
    EXPECT_EQ(lv6::VariablePaletteRow, 1);
    EXPECT_EQ(lv6::TheScenario.ScenarioChanged, 0);
}

TEST_F(VariablesInputTest, TheButtonsTheSwitchAndTheCheckBoxTakeNoAction) {
    OpenPalette();
    lv6::VariablePaletteRow = 8;
    lv6::RedrawPaletteRect(Rect{}, 1);
    const lv6::VariablesSectionState& s = VariablesSection();
    for (const Rect& r : {s.newButton, s.deleteButton, s.nameField, s.valueArea, s.paneSwitch, s.checkBox,
                          s.scriptsButton, s.scriptIcon}) {
        EXPECT_FALSE(lv6::VariablesSectionMouseDown(Centre(r)));
        PressOver(Centre(r));
    }
    EXPECT_TRUE(menus_.requests.empty());
    EXPECT_EQ(lv6::TheScenario.LastVariableIndex, 8);
    EXPECT_EQ(lv6::VariablePaletteRow, 8);
    EXPECT_EQ(lv6::PlayerSettings.Get(lv6::settings::ScriptsGroupFlag), 0);
    EXPECT_EQ(s.scriptListShown, 0);
    EXPECT_EQ(lv6::TheScenario.ScenarioChanged, 0);
}

TEST_F(VariablesInputTest, ThePanesBarTracksAtTheScrollAndTheWindowShowsTheRowsItMoved) {
    lv6::VariablesSectionState& s = VariablesSection();
    s.scriptListShown = 1;
    for (int i = 0; i < 10; ++i) s.entries[static_cast<std::size_t>(i)] = {"Script " + std::to_string(i), 17, 0};
    // Section 0 open too: taller than the screen, so the palette scrolls.
    Palette().sectionOpen[0] = 1;
    OpenPalette();
    ASSERT_TRUE(lv6::ScrollerIdExists(s.bar));
    EXPECT_EQ(lv6::GetScrollerMax(s.bar), 7);
    const std::int16_t scroll = static_cast<std::int16_t>(lv6::GetScrollerMax(Palette().scrollBar));
    ASSERT_GT(scroll, 20);
    Palette().scroll = scroll;
    lv6::RedrawPaletteRect(Rect{}, 1);
    ASSERT_EQ(Palette().scroll, scroll);
    const Rect bar = s.listBar;
    ASSERT_EQ(bar.bottom, lv6::GetPaletteSectionRect(4, true).bottom - 15);
    ASSERT_LE(bar.bottom - scroll, lv6::GetWindowPortBounds(Palette().port).bottom);
    // The bar's second arrow, held two reads: two steps down.
    user_.held = 2;
    user_.reads = 0;
    PressOver(tbx::Point{static_cast<std::int16_t>(bar.bottom - 8), static_cast<std::int16_t>(bar.left + 8)});
    EXPECT_EQ(lv6::GetScrollerValue(s.bar), 2);
    // The origin is back, and the window shows the offscreen at the scroll.
    EXPECT_EQ(Palette().port->portRect.top, 0);
    const tbx::PixMap* window = Palette().port->pixMap;
    const tbx::PixMap* offscreen = Palette().offscreen.pixMap();
    for (const int v : {s.list.top + 5, s.list.top + 30, bar.top + 20})
        for (const int h : {s.list.left + 11, s.list.left + 60, bar.left + 8})
            EXPECT_EQ(tbx::ReadPixel(window, h, v - scroll) & 0xFFFFFF, tbx::ReadPixel(offscreen, h, v) & 0xFFFFFF)
                << h << ", " << v;
    // A press where the bar was, the pane hidden, does not reach it.
    s.scriptListShown = 0;
    lv6::RedrawPaletteRect(Rect{}, 1);
    EXPECT_FALSE(lv6::VariablesSectionMouseDown(tbx::Point{static_cast<std::int16_t>(bar.top + 20),
                                                           static_cast<std::int16_t>(bar.left + 8)}));
}

}  // namespace
}  // namespace palette_variables_test
