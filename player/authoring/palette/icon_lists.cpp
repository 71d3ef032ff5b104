/*
 * Chooses and draws the icon of an action command and lays out the inspector's icon grids. Drawing
 * a command settles aliases first, then takes the skin icon numbered by its type, or, for a script
 * definition, looks its three keys up in the two lists held in g_lists. Both palettes walk a
 * PaletteGrid, and the command palette hands the same grid from the built-in types on to the
 * primary list. Records may own pictures, so these have to be disposed before the list storage is
 * freed.
 */
#include "player/authoring/palette/icon_lists.h"

#include <algorithm>

#include "player/model/number_utils.h"
#include "player/model/command_records.h"
#include "player/model/interface_drawing.h"
#include "player/model/rects.h"
#include "player/model/skin_controls.h"

namespace lv6 {

namespace {

IconListsState g_lists;

// Skin icon numbers in the order the palette shows them; moving an entry moves its cell.
constexpr std::array<std::int16_t, kCommandPaletteTypeCount> kPaletteTypes = {
    0,  1,  2,  3,  4,  7,   8,  6,  183, 37, 21, 9,   10, 11, 28, 25, 185, 35,  17, 184,
    36, 12, 22, 13, 23, 24,  14, 15, 186, 19, 182, 29, 18, 20, 27, 30, 31,  33, 180, 181,
};

constexpr int kIconSide = 18;
constexpr int kPaletteCellWidth = 22;
constexpr int kPaletteCellHeight = 20;
constexpr int kIconsPerListRow = 10;

// When several records share the same keys the lowest index wins. The result points into the list,
// so it must not be kept once the list is freed or changed.
const IconRecord* FindByKeys(const IconList& list, std::uint32_t key1, std::uint32_t key2, std::uint32_t key3) {
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const IconRecord& r = list.At(i);
        if (r.key1 == key1 && r.key2 == key2 && r.key3 == key3) return &r;
    }
    return nullptr;
}

// The icon of a command's type: for type 254 the icon its keys find.
void DrawTypeIcon(const CommandRecord& command, const Rect& rect) {
    if (command.Type() == kCommandDefineScript)
        DrawIconByKeys(static_cast<std::uint32_t>(command.P(4)), static_cast<std::uint32_t>(command.P(5)),
                       static_cast<std::uint32_t>(command.P(6)), rect);
    else
        DrawSkinIconCentered(static_cast<std::int16_t>(command.Type()), rect);
}

void DisposePictures(IconList& list) {
    for (std::int32_t i = 0; i < list.Count(); ++i) DisposeOffscreen(list.At(i).picture);
}

// Rounds up to whole rows: 21 icons give (21 + 9) / 10 = 3 rows, and an empty list gives 0.
std::int32_t ListRows(std::int32_t count) { return (count + kIconsPerListRow - 1) / kIconsPerListRow; }

// The palette's cells, walked left to right and row by row.
class PaletteGrid {
public:
    // A group from 0 to 240 starts its cells at x 8 and has (240 - 5 - 8) / 22 = 10 columns, so
    // lastColumn_ is 9.
    explicit PaletteGrid(const Rect& group)
        : x0_(group.left + 8), y0_(group.top + 10), lastColumn_((group.right - 5 - x0_) / kPaletteCellWidth - 1) {}

    // False once the cell lies past 16-bit coordinates.
    bool IconRect(Rect& out) const {
        const std::int32_t left = x0_ + kPaletteCellWidth * column_;
        const std::int32_t top = y0_ + kPaletteCellHeight * row_;
        // Tested in 32 bits before the rectangle is made, since a Rect holds 16-bit coordinates.
        if (top + kPaletteCellHeight > 32767 || left + kPaletteCellWidth > 32767) return false;
        const Rect cell = tbx::MakeRect(left, top, left + kPaletteCellWidth, top + kPaletteCellHeight);
        FitRectInRect(tbx::MakeRect(0, 0, kIconSide, kIconSide), cell, out);
        return true;
    }
    void Next() {
        // In a group too narrow for one cell lastColumn_ is -1 or less, so each step starts a new
        // row and one icon per row is still drawn.
        if (++column_ > lastColumn_) {
            column_ = 0;
            ++row_;
        }
    }

private:
    std::int32_t x0_;
    std::int32_t y0_;
    std::int32_t lastColumn_;
    std::int32_t column_ = 0;
    std::int32_t row_ = 0;
};

// The grid comes by reference and is left after the last icon drawn, so the records continue
// wherever the caller's walk had stopped.
void DrawRecordIcons(const IconList& list, PaletteGrid& grid) {
    for (std::int32_t i = 0; i < list.Count(); ++i, grid.Next()) {
        Rect icon;
        if (!grid.IconRect(icon)) return;
        const IconRecord& r = list.At(i);
        if (r.iconNumber != kOwnPictureIcon)
            DrawSkinIcon(r.iconNumber, icon);
        else if (r.picture)
            DrawIconWorldAt(r.picture, Point{icon.top, icon.left});
        else
            DrawSkinIcon(kMissingIcon, icon);
    }
}

}  // namespace

IconListsState& IconLists() { return g_lists; }

void ResetIconLists() {
    // Disposed first, because assigning a fresh state would drop the records that lead to the
    // pictures.
    DisposeIconLists();
    g_lists = IconListsState{};
}

IconList& PrimaryIconList() { return g_lists.primary; }
IconList& SecondaryIconList() { return g_lists.secondary; }

std::int16_t GetIconRecordCount(const IconList& list) { return list.Count(); }
IconRecord& IconRecordAt(IconList& list, std::int16_t index) { return list.At(index); }
IconRecord& LastIconRecord(IconList& list) { return list.Last(); }
void ClearIconList(IconList& list) { list.FreeStorage(); }

void DisposeIconLists() {
    for (IconList* list : {&g_lists.primary, &g_lists.secondary}) {
        // The records are the way to their pictures, so this has to come before the storage is
        // freed.
        DisposePictures(*list);
        ClearIconList(*list);
    }
}

std::int16_t FindIconByKeys(Offscreen* picture, std::uint32_t key1, std::uint32_t key2, std::uint32_t key3) {
    const IconRecord* match = FindByKeys(g_lists.secondary, key1, key2, key3);
    if (!match) match = FindByKeys(g_lists.primary, key1, key2, key3);
    if (!match) return kMissingIcon;
    if (match->iconNumber != kOwnPictureIcon) return match->iconNumber;
    if (picture) *picture = match->picture;
    // The -1 tells the caller to use *picture, as no skin icon number applies.
    return -1;
}

void DrawIconByKeys(std::uint32_t key1, std::uint32_t key2, std::uint32_t key3, Rect rect) {
    Offscreen picture;
    const std::int16_t icon = FindIconByKeys(&picture, key1, key2, key3);
    if (icon != -1)
        DrawSkinIconCentered(icon, rect);
    else if (picture)
        DrawIconWorldAt(picture, Point{rect.top, rect.left});
    else
        DrawSkinIconCentered(kMissingIcon, rect);
}

void DrawCommandIcon(std::int16_t fallbackIcon, Rect rect, std::int16_t commandIndex, bool tintIfSelected) {
    if (commandIndex < 0) {
        DrawSkinIconCentered(fallbackIcon, rect);
        return;
    }
    const CommandRecord& command = CommandListAt(commandIndex);
    if (command.Type() != kCommandAlias) {
        DrawTypeIcon(command, rect);
    } else {
        // A chosen alias takes its target's icon, but the selection test below still asks the
        // alias, held in command.
        const std::int16_t target = ResolveAliasCommand(commandIndex);
        if (target < 0) {
            DrawSkinIconCentered(kMissingAliasIcon, rect);
            DrawSkinIconCentered(kAliasMarkIcon, rect);
            return;
        }
        DrawTypeIcon(CommandListAt(target), rect);
        // Drawn after the target's icon so that the mark lies on top of it.
        DrawSkinIconCentered(kAliasMarkIcon, rect);
    }
    if (tintIfSelected && command.Selected()) DrawHighlightOverlay(&rect);
}

void FillCommandPaletteTypes() {
    // The table holds each type plus 1, so type 0 is stored as 1 and a 0 still means unfilled;
    // DrawCommandPalette takes the 1 off again.
    for (std::size_t i = 0; i < kPaletteTypes.size(); ++i)
        g_lists.commandPaletteTypes[i] = static_cast<std::int16_t>(kPaletteTypes[i] + 1);
}

std::int16_t MeasureIconListsHeight(std::int16_t* primaryShare) {
    // With 12 primary and 5 secondary records the share is 2 rows, 40 pixels, and the total 40 +
    // 20 + 30 = 90. The ten icons a row are fixed here, while PaletteGrid counts its columns from
    // the group's width: the two agree for a group 233 to 254 pixels wide.
    const std::int32_t primary = kPaletteCellHeight * ListRows(g_lists.primary.Count());
    if (primaryShare) *primaryShare = HeldToInt16(primary);
    std::int32_t height = primary;
    if (!g_lists.secondary.Empty()) height += kPaletteCellHeight * ListRows(g_lists.secondary.Count()) + 30;
    return HeldToInt16(height);
}

void DrawCommandPalette(Rect group) {
    FillCommandPaletteTypes();
    PaletteGrid grid(group);
    for (std::int16_t entry : g_lists.commandPaletteTypes) {
        Rect icon;
        // Later cells lie no higher than this one, so the primary list is left out too.
        if (!grid.IconRect(icon)) return;
        DrawSkinIcon(static_cast<std::int16_t>(entry - 1), icon);
        grid.Next();
    }
    DrawRecordIcons(g_lists.primary, grid);
}

void DrawSecondaryIconPalette(Rect group) {
    FillCommandPaletteTypes();
    PaletteGrid grid(group);
    DrawRecordIcons(g_lists.secondary, grid);
}

}  // namespace lv6
