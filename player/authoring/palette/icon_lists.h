#pragma once
// How an action command's icon is chosen and drawn, wherever commands are
// shown, and the command palette grids of the inspector. Two icon lists
// give icons to commands of type 254 (found by three keys) and extend the
// palette; nothing in the player adds a record to either, so both stay
// empty unless a test fills them.

#include <array>
#include <cstdint>

#include "player/model/offscreens.h"
#include "player/model/record_list.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

// Icons with a fixed role.
inline constexpr std::int16_t kAliasMarkIcon = 38;
inline constexpr std::int16_t kMissingAliasIcon = 39;
inline constexpr std::int16_t kMissingIcon = 219;
// A record's icon number that draws the record's own picture.
inline constexpr std::int16_t kOwnPictureIcon = 1000;

inline constexpr int kCommandPaletteTypeCount = 40;

struct IconRecord {
    std::int16_t iconNumber = 0;
    Offscreen picture;  // 18 × 18; may be null
    std::uint32_t key1 = 0;
    std::uint32_t key2 = 0;
    std::uint32_t key3 = 0;
};

using IconList = RecordList<IconRecord>;

struct IconListsState {
    IconList primary;
    IconList secondary;
    // Each palette type plus 1, in palette order; zeros until the palette
    // is first drawn.
    std::array<std::int16_t, kCommandPaletteTypeCount> commandPaletteTypes{};
};

IconListsState& IconLists();
// Disposes every record's picture and empties both lists and the palette
// table (tests).
void ResetIconLists();

// The primary list's records follow the built-in types in the command
// palette; the secondary list's form a palette group of their own.
IconList& PrimaryIconList();
IconList& SecondaryIconList();

std::int16_t GetIconRecordCount(const IconList& list);
// Past the count, the last record. Callers ask only a list that is not
// empty.
IconRecord& IconRecordAt(IconList& list, std::int16_t index);
IconRecord& LastIconRecord(IconList& list);
// Frees the list's storage (pictures are the caller's).
void ClearIconList(IconList& list);
// Each record's picture disposed, then the list freed: the primary list,
// then the secondary. Called when the scenario is disposed.
void DisposeIconLists();

// The icon of the first record with the three keys, the secondary list
// searched before the primary; 219 when none has them. A record that draws
// its own picture answers -1 and writes its picture (maybe null) to
// *picture, which is written in no other case.
std::int16_t FindIconByKeys(Offscreen* picture, std::uint32_t key1, std::uint32_t key2, std::uint32_t key3);
// What FindIconByKeys finds, fitted and centred in rect: a record's own
// picture at rect's top-left corner at its 18 × 18 size, icon 219 for a
// record without one.
void DrawIconByKeys(std::uint32_t key1, std::uint32_t key2, std::uint32_t key3, tbx::Rect rect);

// One command's icon, an 18 × 18 cell fitted and centred in rect, into the
// current port: index -1 draws the fallback icon alone (callers pass the
// command's type); an alias draws its target's icon under icon 38, or 39
// under 38 when its target is missing. With tint, a command selected in the
// editor (for an alias, the alias itself) is highlighted, unless it is an
// alias without a target.
void DrawCommandIcon(std::int16_t fallbackIcon, tbx::Rect rect, std::int16_t commandIndex, bool tintIfSelected);

void FillCommandPaletteTypes();
// The height the two lists add to the palette: 20 a row of 10 icons for
// the primary list (its share, also written to *primaryShare), and for a
// secondary list that is not empty 20 a row plus 30 for its group. Held
// to 16 bits.
std::int16_t MeasureIconListsHeight(std::int16_t* primaryShare);
// The palette grids inside a group box of the inspector, into the current
// port: 22 × 20 cells from 8 in and 10 down, as many columns as fit 5
// pixels short of the right edge (at least one per row). The command
// palette holds the 40 built-in types followed by the primary list; the
// secondary palette the secondary list alone.
void DrawCommandPalette(tbx::Rect group);
void DrawSecondaryIconPalette(tbx::Rect group);

}  // namespace lv6
