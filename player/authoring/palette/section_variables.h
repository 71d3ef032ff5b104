#pragma once
// Section 4 of the palette: the command palette and the secondary icon
// group, the shown variable, the scripts group and the script list pane.
// The section binds no action of its own: a press only picks the shown
// variable (VariablePaletteRow) or moves the pane's bar.

#include <array>
#include <cstdint>
#include <string>

#include "player/model/ports_clip.h"

namespace lv6 {

class VariableRecord;

inline constexpr int kScriptListSlots = 101;
// The pane's rows.
inline constexpr std::int16_t kScriptListRowHeight = 22;
// Kinds of a script list entry: the icon of command type 16 or 26; an
// empty slot takes no row.
inline constexpr std::int16_t kScriptListScriptKind = 17;
inline constexpr std::int16_t kScriptListObjectScriptKind = 27;
inline constexpr std::int16_t kScriptListEmptyKind = -1;

struct ScriptListEntry {
    std::string name;  // up to 255 characters
    std::int16_t kind = 0;
    std::int16_t selected = 0;
};

struct ScriptListGroup {
    std::string name;
    std::uint8_t showButton = 0;
};

struct VariablesSectionState {
    // The section's controls, in offscreen coordinates, as last laid out.
    Rect header, outerGroup, commandGroup, secondaryGroup, variablesGroup;
    Rect newButton, deleteButton, variablePopup, nameField, valueArea;
    Rect scriptsGroup, scriptIcon, objectScriptIcon, paneSwitch, checkBox, scriptsButton;
    // The pane's.
    Rect groupPopup, groupButton, list, listBar;
    // ScriptListShown. Nothing in the player sets it or fills the tables:
    // the pane stays hidden and empty unless a test provides them.
    std::uint8_t scriptListShown = 0;
    std::array<ScriptListEntry, kScriptListSlots> entries{};
    std::array<ScriptListGroup, kScriptListSlots> groups{};
    std::int16_t currentGroup = 0;
    // The pane's bar (owner kind 9); -1 none.
    std::int16_t bar = -1;
};

VariablesSectionState& VariablesSection();
// Deletes the bar and puts every value back to its start (tests).
void ResetVariablesSection();

// 340 + the icon lists' height, 95 more while the pane is shown.
std::int16_t GetVariablesSectionHeight();
bool CanShowVariablesSection();
// Lays the controls out in r (the whole section) and leaves in r the
// inside of its outer group.
void LayoutVariablesSection(Rect& r);
// The section's last 117 rows.
Rect GetScriptListPaneRect();
// Also keeps the bar at its place and its range on the entries in use.
void LayoutScriptListPane();
void DrawVariablesSection();
void DrawScriptListPane();
void DrawScriptListRows();
// The whole list is redrawn, whatever the rows and direction.
void ScrollScriptListRows(std::int16_t rows, bool up);

// "=" and the initial value at DecimalCount decimals for a real variable,
// the text value for a string.
std::string VariableValueText(const VariableRecord& variable);

// The script list pane's bar (owner kind 9), made and disposed with the
// palette window, and its callback (ScrollPaletteSectionList).
void CreateVariablesListBar();
void DisposeVariablesListBar();
void ScrollVariablesList(std::int32_t change);
// A press at a point of the offscreen inside the open section: true when
// one of its controls took it.
bool VariablesSectionMouseDown(tbx::Point where);

}  // namespace lv6
