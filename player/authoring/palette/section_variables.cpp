/*
 * Lays out, draws and hit-tests a palette section with icon palettes, one variable's name and
 * value, and a script list pane that appears only while scriptListShown is set. One file-wide
 * state object holds the control rectangles, the pane's tables and the id of its scroll bar.
 * Drawing and presses in the open section both recompute the rectangles from the section's current
 * place, so they agree on where a control lies. The bar is created and disposed separately from
 * drawing, and its value decides which list entries the pane shows.
 */
#include "player/authoring/palette/section_variables.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/authoring/palette/icon_lists.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/palette_input.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/number_text.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/skin_controls.h"
#include "player/model/variables.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace section_variables_impl {
namespace {

VariablesSectionState g_variables;

constexpr std::int16_t kVariablesSectionIndex = 4;
constexpr std::int16_t kVariablesCaptionList = 14;
constexpr std::int16_t kVariablesBaseHeight = 340;
constexpr std::int16_t kScriptPaneExtraHeight = 95;
// Larger than kScriptPaneExtraHeight by 22, so a shown pane also takes the last 22 rows of the
// base height. With icon lists of height e the section is 435 + e high and the pane starts at row
// 318 + e, the last row of the scripts group, whose bottom is 319 + e.
constexpr std::int16_t kScriptPaneRows = 117;

// Icons of the section's controls.
constexpr std::int16_t kNewVariableIcon = 69;
constexpr std::int16_t kDeleteVariableIcon = 70;
constexpr std::int16_t kScriptTypeIcon = 16;
constexpr std::int16_t kObjectScriptTypeIcon = 26;
constexpr std::int16_t kScriptPaneSwitchIcon = 168;
constexpr std::int16_t kScriptsButtonIcon = 233;
constexpr std::int16_t kScriptGroupButtonIcon = 146;
constexpr int kScriptRowHighlightColour = 34;

std::string VariablesCaption(std::int16_t entry) { return GetMessageText(entry, kVariablesCaptionList); }

bool ScriptPaneShown() { return g_variables.scriptListShown != 0; }

// VariablePaletteRow must be a valid index of the variable list by the time this is called.
const VariableRecord& ShownVariableRecord() { return VariableListAt(VariablePaletteRow); }

// A slot that takes a row and holds something: the table starts all zero.
bool ScriptEntryUsed(const ScriptListEntry& e) {
    // Kind 0 alone does not count, since an untouched slot has it too; a name or a selection makes
    // such a slot used. Kind -1 is empty whatever else the slot holds.
    return e.kind != kScriptListEmptyKind && (!e.name.empty() || e.kind != 0 || e.selected != 0);
}

// Searches from the end, so the result is one past the last used slot and gaps before it are
// included: with only slots 0 and 4 in use it returns 5. The scroll range needs this, because the
// bar's value is a slot index.
std::int32_t UsedScriptEntries() {
    for (std::int32_t i = kScriptListSlots - 1; i >= 0; --i)
        if (ScriptEntryUsed(g_variables.entries[static_cast<std::size_t>(i)])) return i + 1;
    return 0;
}

// Counts whole rows. LayoutScriptListPane makes the list 117 - 30 - 15 = 72 high, which is 3 rows
// of 22 with 6 pixels left over. That layout has to run first, as the list rectangle is read from
// the state.
std::int32_t ScriptListRows() { return (g_variables.list.bottom - g_variables.list.top) / kScriptListRowHeight; }

const ScriptListGroup& CurrentScriptGroup() {
    // Clamped so that an out-of-range group still gives an existing element: -1 becomes 0 and 250
    // becomes 100.
    const auto index = static_cast<std::size_t>(std::clamp<int>(g_variables.currentGroup, 0, kScriptListSlots - 1));
    return g_variables.groups[index];
}

void LayOutVariablesFromSection() {
    // A local copy, because LayoutVariablesSection overwrites its argument with the outer group.
    Rect r = GetPaletteSectionRect(kVariablesSectionIndex, true);
    LayoutVariablesSection(r);
}

// Every variable by its name; the choice becomes the shown variable, which
// the scenario does not keep.
void PickShownVariable() {
    std::vector<std::string> names;
    for (std::int16_t i = 0; i <= TheScenario.LastVariableIndex; ++i) names.emplace_back(VariableListAt(i).Name());
    // Items count from 1 in the order of the names, so item 3 selects row 2. Zero or less leaves
    // the shown variable as it is.
    const int chosen = PalettePopup(g_variables.variablePopup, PalettePopupItems(names));
    if (chosen <= 0) return;
    VariablePaletteRow = static_cast<std::int16_t>(chosen - 1);
    RedrawPaletteRect(Rect{}, 1);
}

}  // namespace
}  // namespace section_variables_impl

using namespace section_variables_impl;

VariablesSectionState& VariablesSection() { return g_variables; }

void ResetVariablesSection() {
    // Has to come first: the fresh state holds -1 for the bar, and the id needed to delete the
    // scroller would be lost.
    DisposeVariablesListBar();
    g_variables = VariablesSectionState{};
}

std::int16_t GetVariablesSectionHeight() {
    // Summed in 32 bits and clamped before narrowing, so very tall icon lists cannot wrap the
    // height round to a negative one. Icon lists 60 high give 400, or 495 with the pane shown.
    const std::int32_t height = (ScriptPaneShown() ? kVariablesBaseHeight + kScriptPaneExtraHeight : kVariablesBaseHeight) + MeasureIconListsHeight(nullptr);
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(height, -32768, 32767));
}

bool CanShowVariablesSection() { return true; }

void LayoutVariablesSection(Rect& r) {
    std::int16_t p1 = 0;
    // Two measures push the controls down: p1 moves the end of the command group and the start of
    // the secondary one, and e moves everything from the secondary group's bottom on. With p1 = 20
    // and e = 60 the command group ends at T + 164, the secondary group runs from T + 175 to T +
    // 204 and the variables group starts at T + 222.
    const std::int16_t e = MeasureIconListsHeight(&p1);
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    VariablesSectionState& s = g_variables;
    s.header = tbx::MakeRect(L, T, R, B - 3);
    s.outerGroup = tbx::MakeRect(L + 3, T + 14, R - 3, B - 1);
    s.commandGroup = tbx::MakeRect(L + 5, T + 45, R - 5, T + 144 + p1);
    s.secondaryGroup = tbx::MakeRect(L + 5, T + 155 + p1, R - 5, T + 144 + e);
    s.variablesGroup = tbx::MakeRect(L + 5, T + 162 + e, R - 5, T + 273 + e);
    s.newButton = tbx::MakeRect(L + 10, T + 172 + e, L + 28, T + 190 + e);
    s.deleteButton = tbx::MakeRect(L + 31, T + 172 + e, L + 49, T + 190 + e);
    s.variablePopup = tbx::MakeRect(L + 55, T + 172 + e, R - 10, T + 190 + e);
    s.nameField = tbx::MakeRect(L + 55, T + 197 + e, R - 10, T + 217 + e);
    s.valueArea = tbx::MakeRect(L + 55, T + 222 + e, R - 10, T + 268 + e);
    s.scriptsGroup = tbx::MakeRect(L + 5, T + 287 + e, R - 5, T + 319 + e);
    s.scriptIcon = tbx::MakeRect(L + 10, T + 294 + e, L + 28, T + 312 + e);
    s.objectScriptIcon = tbx::MakeRect(L + 33, T + 294 + e, L + 51, T + 312 + e);
    s.paneSwitch = tbx::MakeRect(L + 84, T + 294 + e, L + 102, T + 312 + e);
    s.checkBox = tbx::MakeRect(L + 117, T + 294 + e, R - 45, T + 310 + e);
    s.scriptsButton = tbx::MakeRect(R - 33, T + 294 + e, R - 15, T + 312 + e);
    r = s.outerGroup;
}

Rect GetScriptListPaneRect() {
    Rect p = GetPaletteSectionRect(kVariablesSectionIndex, true);
    // Measured from the bottom edge, so the icon lists' height does not enter here.
    p.top = static_cast<std::int16_t>(p.bottom - kScriptPaneRows);
    return p;
}

void LayoutScriptListPane() {
    const Rect p = GetScriptListPaneRect();
    VariablesSectionState& s = g_variables;
    s.groupPopup = tbx::MakeRect(p.left + 5, p.top + 5, p.right - 30, p.top + 23);
    s.groupButton = tbx::MakeRect(p.right - 25, p.top + 5, p.right - 5, p.top + 23);
    s.list = tbx::MakeRect(p.left + 5, p.top + 30, p.right - 21, p.bottom - 15);
    s.listBar = tbx::MakeRect(p.right - 21, p.top + 30, p.right - 5, p.bottom - 15);
    // The rectangles above are set even without a bar, because CreateVariablesListBar takes the
    // new scroller's place from listBar.
    if (s.bar < 0) return;
    SetScrollerRect(s.bar, s.listBar);
    SetScrollerMin(s.bar, 0);
    // The highest position puts the last used slot on the bottom row: 10 used slots and 3 visible
    // rows give 7. When the slots fit, the maximum is 0 rather than negative.
    SetScrollerMax(s.bar, std::max<std::int32_t>(0, UsedScriptEntries() - ScriptListRows()));
}

void DrawVariablesSection() {
    LayOutVariablesFromSection();
    if (IsPaletteSectionOpen(kVariablesSectionIndex)) {
        const VariablesSectionState& s = g_variables;
        DrawGroupBox(&s.outerGroup, "");
        DrawGroupBox(&s.commandGroup, VariablesCaption(1));
        DrawCommandPalette(s.commandGroup);
        if (!SecondaryIconList().Empty()) {
            DrawGroupBox(&s.secondaryGroup, VariablesCaption(8));
            DrawSecondaryIconPalette(s.secondaryGroup);
        }
        DrawGroupBox(&s.variablesGroup, VariablesCaption(2));
        DrawSkinIconButton(&s.newButton, 0, kNewVariableIcon);
        // The seven built-in variables cannot be deleted.
        DrawSkinIconButton(&s.deleteButton, VariablePaletteRow < kBuiltInVariableCount ? 4 : 0, kDeleteVariableIcon);
        const VariableRecord& shown = ShownVariableRecord();
        const std::string name(shown.Name());
        DrawSkinPopupMenu(&s.variablePopup, name);
        DrawValueField(&s.nameField, name, VariablesCaption(4), 0, -1);
        DrawTextAreaField(&s.valueArea, VariableValueText(shown), VariablesCaption(5), 0, -1);
        // This mode governs the scripts group only; the pane drawn after it depends on
        // scriptListShown alone.
        if (TestHeaderModeB()) {
            DrawGroupBox(&s.scriptsGroup, VariablesCaption(7));
            DrawSkinIcon(kScriptTypeIcon, s.scriptIcon);
            DrawSkinIcon(kObjectScriptTypeIcon, s.objectScriptIcon);
            DrawSkinIconToggle(&s.paneSwitch, ScriptPaneShown() ? 2 : 0, kScriptPaneSwitchIcon);
            DrawSkinToggle(&s.checkBox, PlayerSettings.Get(settings::ScriptsGroupFlag) ? 2 : 0, VariablesCaption(3), 0);
            DrawSkinIconButton(&s.scriptsButton, 0, kScriptsButtonIcon);
        }
        DrawScriptListPane();
    }
    // Drawn last and for a closed section too, where it is the only thing drawn.
    DrawPaletteSectionHeader(kVariablesSectionIndex);
}

void DrawScriptListPane() {
    if (!ScriptPaneShown()) return;
    // Must precede the rows, which use the list rectangle and the bar's range set here.
    LayoutScriptListPane();
    // The clip the palette had comes back, rather than none.
    PushClip();
    tbx::ClipRect(GetScriptListPaneRect());
    const ScriptListGroup& group = CurrentScriptGroup();
    if (group.showButton) DrawSkinIconButton(&g_variables.groupButton, 0, kScriptGroupButtonIcon);
    DrawSkinPopupMenu(&g_variables.groupPopup, group.name);
    DrawScriptListRows();
    PopClip();
}

void DrawScriptListRows() {
    const VariablesSectionState& s = g_variables;
    const Rect list = s.list;
    Rect inside = list;
    tbx::InsetRect(&inside, 1, 1);
    tbx::EraseRect(&inside);
    // The bar's value is the first slot to show, and without a live bar the list starts at slot 0.
    // A value of 5 with 3 visible rows covers slots 5 to 7; the end is held at slot 100, the last
    // of the table.
    const std::int32_t first = ScrollerIdExists(s.bar) ? GetScrollerValue(s.bar) : 0;
    const std::int32_t last = std::min<std::int32_t>(first + ScriptListRows() - 1, kScriptListSlots - 1);
    int top = list.top;
    for (std::int32_t i = std::max<std::int32_t>(first, 0); i <= last; ++i) {
        const ScriptListEntry& entry = s.entries[static_cast<std::size_t>(i)];
        // Skipped without advancing top, so the next entry closes up into this place.
        if (entry.kind == kScriptListEmptyKind) continue;
        const Rect icon = tbx::MakeRect(list.left, top, list.left + 22, top + kScriptListRowHeight);
        if (entry.kind == kScriptListScriptKind) DrawSkinIconCentered(kScriptTypeIcon, icon);
        if (entry.kind == kScriptListObjectScriptKind) DrawSkinIconCentered(kObjectScriptTypeIcon, icon);
        const Rect nameArea = tbx::MakeRect(list.left + 22, top, list.right, top + kScriptListRowHeight);
        if (entry.selected) {
            Rect highlight = nameArea;
            tbx::InsetRect(&highlight, 2, 3);
            const RGBColor colour = ThemeColor(kScriptRowHighlightColour);
            tbx::RGBForeColor(&colour);
            tbx::PaintRect(&highlight);
            // White is for the name on the highlight. Black is set again after the text, so the
            // colour does not carry over to the next row or the list's frame.
            tbx::ForeColor(tbx::whiteColor);
        }
        Rect text = nameArea;
        tbx::InsetRect(&text, 5, 3);
        DrawTextInRect(0, &text, 0, entry.name, 0, 0, -1);
        tbx::ForeColor(tbx::blackColor);
        top += kScriptListRowHeight;
    }
    // Framed after the rows, because their icons start at the list's very edge and could cover the
    // line.
    tbx::FrameRect(&list);
    if (s.bar < 0) return;
    SetScrollerRect(s.bar, s.listBar);
    DrawScroller(s.bar, GetScrollerTrackedPart(s.bar));
}

// The rows are drawn from the bar's current value, so the bar must already hold its new position
// when this is called.
void ScrollScriptListRows(std::int16_t /*rows*/, bool /*up*/) {
    LayoutScriptListPane();
    PushClip();
    DrawScriptListRows();
    PopClip();
}

std::string VariableValueText(const VariableRecord& variable) {
    // Any type other than 1 takes the numeric form below.
    if (variable.ValueType() == 1) return std::string(variable.TextValue());
    return "=" + DoubleToText(variable.InitialValue(), DecimalCount);
}

void CreateVariablesListBar() {
    if (g_variables.bar >= 0) return;
    LayOutVariablesFromSection();
    // The first pass finds no bar and only supplies listBar for the new scroller; the second, once
    // the id is stored, gives the bar its range.
    LayoutScriptListPane();
    g_variables.bar = CreateScroller(0, 0, 0, g_variables.listBar, kScrollOwnerPaletteList, kScrollerVertical);
    LayoutScriptListPane();
}

void DisposeVariablesListBar() {
    // The scroller may already be gone, so the id is checked before the delete. The -1 set
    // afterwards makes a second call do nothing and lets CreateVariablesListBar make a new bar.
    if (g_variables.bar >= 0 && ScrollerIdExists(g_variables.bar)) DeleteScroller(g_variables.bar);
    g_variables.bar = -1;
}

void ScrollVariablesList(std::int32_t change) {
    // A hidden pane's rows would land over whatever the section shows there.
    if (ScriptPaneShown() && IsPaletteSectionOpen(kVariablesSectionIndex))
        ScrollScriptListRows(static_cast<std::int16_t>(std::abs(change)), change < 0);
    RedrawPaletteRect(g_variables.groupPopup, 1);
}

bool VariablesSectionMouseDown(tbx::Point where) {
    if (!IsPaletteSectionOpen(kVariablesSectionIndex)) return false;
    LayOutVariablesFromSection();
    if (tbx::PtInRect(where, g_variables.variablePopup)) {
        // The press counts as taken even if the popup closes without a choice.
        PickShownVariable();
        return true;
    }
    if (ScriptPaneShown() && g_variables.bar >= 0) {
        // Brings the bar's range up to date as well as its rectangle before tracking starts.
        LayoutScriptListPane();
        if (tbx::PtInRect(where, g_variables.listBar)) {
            TrackPaletteListBar(g_variables.bar);
            return true;
        }
    }
    // The buttons, the switch and the check box have no action.
    return false;
}

}  // namespace lv6
