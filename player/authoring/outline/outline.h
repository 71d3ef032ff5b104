#pragma once
// The outline window: the scenario as a tree of rows (page 0) and the
// screen map (page 1, screen_overview.h), behind the shell's tab strip and
// its skinned bar (owner kind 1).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "player/model/ports_clip.h"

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

// The window, from the Windows menu; its shown flag is kept in the
// settings with the other editing windows'.
void OpenOutlineWindow();
void CloseOutlineWindow();
bool OutlineWindowIsOpen();

}  // namespace lv6
