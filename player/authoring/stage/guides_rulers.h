#pragma once
// The edit view's drawing aids. Guides are lines at scenario positions,
// kept in a fixed table of 101 slots that a plain scenario file carries;
// they and the grid of dots are drawn into the stage at the end of each
// render. The rulers are two interface pictures drawn along the top and the
// left of the scene window's view after each copy of the stage, with a box
// in the corner where they meet.

#include <array>
#include <cstdint>

#include "player/toolbox/file_spec.h"

namespace lv6 {

inline constexpr int kGuideSlots = 101;
inline constexpr int kGuideTableSize = 4 * kGuideSlots;
inline constexpr std::int16_t kNoGuide = -10000;

// The table as the file holds it, 4 bytes a slot: the position (a scenario
// coordinate, in the host's order once read), the orientation (0 a
// vertical line at x = position, any other value a horizontal one) and a
// spare byte that nothing reads.
struct GuideTable {
    std::int16_t Position(int slot) const;
    void SetPosition(int slot, std::int16_t position);
    std::uint8_t Orientation(int slot) const;
    void SetOrientation(int slot, std::uint8_t orientation);

    std::array<std::uint8_t, kGuideTableSize> bytes{};
};

GuideTable& Guides();
// Every slot empty, its other bytes 0: the table at start.
void ResetGuides();
// Every position -10000; orientation and spare bytes stay.
void ClearGuides();
// The 404-byte block at the file's position. Only a whole block replaces the
// table; byte-order words 1 and 2 then swap each position. The read's code.
tbx::OSErr ReadGuides(std::int16_t refNum, std::int16_t byteOrderFlag);

// Into the current port (the stage): the guides across the scene and its
// margins, then the grid's dots over the scene, as the settings ask.
void DrawGuidesAndGrid();
// Into the scene window, when the settings show the rulers.
void DrawStageRulers();

}  // namespace lv6
