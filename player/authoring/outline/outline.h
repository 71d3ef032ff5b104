#pragma once
// The outline window: the scenario as a tree of rows (page 0) and the
// screen map (page 1, screen_overview.h), behind the shell's tab strip and
// its skinned bar (owner kind 1).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "player/model/ports_clip.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/host_windows.h"

namespace lv6 {

struct OutlineItem {
    // 1 sequence, 2 screen, 3 screen object, 4 sequence object, 5 command
    // of a screen object, 6 of a sequence object, 7 of a sequence, 8 of a
    // screen, 9 object on every screen, 10 command of such an object.
    std::uint16_t kind = 0;
    std::uint16_t id = 0;
    std::uint8_t expanded = 0;
    std::uint8_t selected = 0;
    std::uint8_t hasChildren = 0;
    // Window x of the row's icon, and where its selection bar ends.
    std::int16_t indent = 0;
    std::int16_t width = 0;
};

inline constexpr int kOutlineItemSlots = 6001;

struct OutlineItemList {
    std::array<OutlineItem, kOutlineItemSlots> items{};
    // -1 empty.
    std::int16_t last = -1;
};

extern OutlineItemList OutlineItems;
extern std::int16_t OutlineFirstVisible;
extern std::int16_t OutlineLastVisible;

// Nothing without the outline window; page 0 rebuilds the items.
void RefreshOutline(std::int16_t page);
void BuildOutlineItems();
inline constexpr std::int16_t GetOutlineRowHeight() { return 20; }
void UpdateOutlineScrollRange(std::int16_t page);
void ComputeOutlineVisibleRows();
void DrawOutlineRows(Rect content);
void DrawOutlineRow(Rect row, std::int16_t k, std::int16_t item);
void RedrawOutlineContent();
// The screen index of the first selected screen row; -1 none.
std::int16_t GetOutlineSelectedScreen();
// "???" for an alias whose target is gone.
void GetCommandDisplayName(std::uint16_t id, std::string& text);
bool ObjectHasCommands(std::int16_t objectIndex);
bool ScreenHasChildren(std::int16_t screenIndex);
bool SequenceHasChildren(std::int16_t sequenceIndex);

// Its entry in settings::EditWindowsShown.
inline constexpr std::size_t kOutlineShownFlag = 0;
// Where its place is kept in settings::WindowRects.
inline constexpr std::size_t kOutlineWindowRect = 0;
inline constexpr const char* kOutlineWindowClassName = "Vantiro_Base_Outline";

// The window, from the Windows menu; its shown flag is kept in the
// settings with the other editing windows'.
void OpenOutlineWindow();
void CloseOutlineWindow();
bool OutlineWindowIsOpen();
// Closes the window, empties the items and frees the owner index (tests).
void ResetOutline();

// The record behind an item: its expanded-in-outline flag flipped, its
// selected-in-outline flag set; false when the record is gone.
bool ToggleOutlineExpanded(const OutlineItem& item);
bool SelectOutlineRecord(const OutlineItem& item);
// Every record's selected-in-outline byte cleared.
void ClearOutlineSelection();

// The item of the row under a point of the outline's port on page 0 (as
// last drawn), -1 none; the disclosure triangle's area of a row.
std::int16_t OutlineItemAt(tbx::Point where);
Rect OutlineTriangleArea(const Rect& row, const OutlineItem& item);

// Shows page 0 (rows) or 1 (screen map): the items rebuilt for page 0, the
// scroll back to the top, the window redrawn.
void SetOutlinePage(std::int16_t page);
// A press in the outline's port: a tab, the bar, a triangle, a row (shift
// adds it to the selection) or a thumbnail of the screen map.
void OutlinePress(tbx::Point where, bool shift);
// A key on page 0, from the row last pressed or reached (else the first
// selected): Up and Down select the row above or below (Shift adds it),
// Page Up and Page Down a page away, Home and End the first and last;
// Left folds an unfolded row or goes to the row that holds it, Right
// unfolds a folded row or goes to its first row. The row stays in view.
void OutlineKeyDown(const tbx::HostKey& key, bool shift);
// Edit > Select All with the rows shown: every row selected, the palette
// following as after a press.
void SelectAllOutlineRows();

}  // namespace lv6
