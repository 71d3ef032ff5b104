// TEMPORARY stub: replaced by the outline's own code.
#include "player/authoring/outline/outline.h"

namespace lv6 {

OutlineItemList OutlineItems;
std::int16_t OutlineFirstVisible = 0;
std::int16_t OutlineLastVisible = -1;

void RefreshOutline(std::int16_t) {}
void BuildOutlineItems() { OutlineItems.last = -1; }
void UpdateOutlineScrollRange(std::int16_t) {}
void ComputeOutlineVisibleRows() {}
void DrawOutlineRows(Rect) {}
void DrawOutlineRow(Rect, std::int16_t, std::int16_t) {}
void RedrawOutlineContent() {}
std::int16_t GetOutlineSelectedScreen() { return -1; }
void GetCommandDisplayName(std::uint16_t, std::string& text) { text = "???"; }
bool ObjectHasCommands(std::int16_t) { return false; }
bool ScreenHasChildren(std::int16_t) { return false; }
bool SequenceHasChildren(std::int16_t) { return false; }
void OpenOutlineWindow() {}
void CloseOutlineWindow() {}
bool OutlineWindowIsOpen() { return false; }

}  // namespace lv6
