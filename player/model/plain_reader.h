#pragma once
// The plain scenario file: the unpacked form the authoring tool keeps, of
// any format version up to 6005. A 532-byte header (its first 36 bytes as
// in the packed file), i16 width, height and depth, then each list as an
// i16 last index and that many + 1 records in the file form of the
// version: media, variables, styles, commands, objects, screens,
// sequences, (below 6000 one word nothing reads), paths, strings, scripts,
// media folders (from 4003), layers (from 6000); then the skin block (from
// 4005), the guides (from 5001) and the editing state (from 6000): the
// first 128 settings bytes, the f32 edit zoom and the two scroll words.
// Fields are big-endian with Mac Roman texts when the byte-order word is 2.

#include <array>
#include <cstdint>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

inline constexpr std::int16_t kLastPlainVersion = 6005;
inline constexpr std::int16_t kPlainReadSteps = 17;
// The editing windows' rectangles at the head of the settings.
inline constexpr std::size_t kWindowRectCount = 14;

// Reads the file into the scenario its caller has just emptied
// (NewScenario). False, after the message the failure calls for, when the
// file could not be read; what was read stays for the caller to dispose.
// The message names the file and comes once the progress window is gone;
// a count no list can hold is a damaged file. The editing state is read
// only in the editing modes (0 and 2).
bool ReadPlainScenario(tbx::FSSpec spec);
// The last ReadPlainScenario was refused, silently, for a player-document
// flag that does not fit the mode.
bool PlainReadRefusedForTheMode();
// Refuses, silently, a player document in an editing mode and any other
// file in a playing mode; copies the window options into the settings;
// refuses a version above 6005 (message 17); sets the byte-order flag.
bool CheckScenarioHeader();
// Puts back, from `before`, each editing window's rectangle that is now
// narrower or lower than 11 pixels or wider or higher than 2999 (windows
// 4, 5, 11 and 13 are not tested).
void ValidateWindowRects(const std::array<tbx::Rect, kWindowRectCount>& before);

}  // namespace lv6
