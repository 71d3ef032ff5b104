/*
 * Turns the scenario's media into a filtered list of ids, lays that list out as rows or as a grid
 * of cells, and keeps small pictures of the media in a cache. BuildMediaBrowserList fills the
 * shared list, and the row count, the drawing and the hit test rebuild it before they read it. A
 * grid cell asks the cache for its picture; on a miss the cell is rendered into one offscreen and
 * copied into a recorded picture. InitMediaBrowser must have made the offscreens first, or no
 * thumbnail is produced. The scroll bar holds the position, which each drawing pass copies into
 * MediaBrowserFirstRow.
 */
#include "player/authoring/media/media_browser.h"

#include <algorithm>
#include <string>

#include "player/model/input_state.h"
#include "player/model/interface_resources.h"
#include "player/model/media_files.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/number_utils.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/offscreens.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/skin_controls.h"
#include "player/model/text_ops.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/text.h"

namespace lv6 {

// A slot is free only when it has the id 65535 and no picture, and counts as a hit only when the
// id matches and a picture is there. It owns its picture, which CellsFreeSlot kills.
std::array<MediaThumbnailSlot, kMediaThumbnailSlots> MediaThumbnailCache;
// Valid entries are ids[0] to ids[last]; last is -1 when nothing passes the filter.
MediaBrowserListState MediaBrowserList;
// The list row at the top of the area, counted in rows and not in entries: with four columns, row
// 2 starts at entry 8.
std::int16_t MediaBrowserFirstRow = 0;

namespace {

constexpr std::uint16_t kCellsFreeId = 65535;
constexpr int kCellsRowHeight = 22;
// Taken from the bottom of the cell: the 70 by 86 cell of mode 3 keeps a 70 by 70 picture part.
constexpr int kCellsLabelHeight = 16;
constexpr int kCellsKeywordList = 109;

// The medium is rendered into the first offscreen; the second is the port in which the copy is
// recorded as a picture. Both have the same bounds, so the copy is one to one.
struct CellsOffscreens {
    Offscreen cell;
    Offscreen recording;
    Rect bounds{};
};
CellsOffscreens g_cellsOffscreens;

bool CellsOffscreensReady() { return g_cellsOffscreens.cell && g_cellsOffscreens.recording; }

std::int16_t CellsMode() { return PlayerSettings.Get(settings::MediaBrowserMode); }
bool CellsListMode() { return CellsMode() == 1; }

// In mode 2 the name appears from size 61 and the kind badge from size 51, so cells of 51 to 60
// pixels have a badge but no name.
bool CellsShowsLabels() {
    const std::int16_t mode = CellsMode();
    if (mode == 3) return true;
    return mode == 2 && PlayerSettings.Get(settings::MediaCellSize) > 60;
}

bool CellsShowsBadges() {
    const std::int16_t mode = CellsMode();
    if (mode == 3) return true;
    return mode == 2 && PlayerSettings.Get(settings::MediaCellSize) > 50;
}

// The dial has no icon of its own: it wears the slider's.
std::int16_t CellsKindIcon(std::uint16_t kind) {
    return static_cast<std::int16_t>(kind == kMediaDial ? 92 : 84 + kind);
}

// Related kinds share one flag, so images, animated images and HTML are switched together. A kind
// without a case is hidden, so a new kind has to be added here before it can be listed.
bool CellsKindShown(std::uint16_t kind) {
    auto flag = [](std::size_t n) { return PlayerSettings.Get(settings::BrowseKinds, n) != 0; };
    switch (kind) {
        case kMediaImage:
        case kMediaAnimatedImage:
        case kMediaHtml: return flag(0);
        case kMediaText:
        case kMediaDatabase: return flag(1);
        case kMediaSound: return flag(2);
        case kMediaMovie: return flag(3);
        case kMediaSprite: return flag(4);
        case kMediaButton: return flag(5);
        case kMediaEffect:
        case kMediaFilter: return flag(6);
        case kMediaSlider:
        case kMediaDial: return flag(7);
        case kMediaDocument: return PlayerSettings.Get(settings::BrowsePlainTexts) != 0;
        default: return false;
    }
}

// Media past the cache's slot count are not listed. The -1 for a scenario without media makes the
// list loop run zero times.
std::int16_t CellsLastMedia() {
    if (!HasMediaBlock()) return -1;
    return static_cast<std::int16_t>(std::min<int>(TheScenario.LastMediaIndex, kMediaThumbnailSlots - 1));
}

// Keywords 1 and 2 are texts of the message table; an absent line is empty
// and an empty text must not pass for one (it would hide every media an
// empty filter should show).
bool CellsIsKeywordLine(std::string_view text, std::int16_t line) {
    if (text.empty()) return false;
    const std::string keyword = GetMessageText(line, kCellsKeywordList);
    return !keyword.empty() && EqualTextNoCase(text, keyword);
}

// ASCII letters folded, every other byte signed, so that bytes above 127
// come before all ASCII; a prefix comes first.
int CellsCompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto fold = [](char c) {
            // Both 'a' and 'A' give 65, while the byte 0xE9 reads as -23 and so sorts before them.
            return static_cast<int>(static_cast<signed char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c));
        };
        const int x = fold(a[i]);
        const int y = fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// A file type without a known extension gives an empty key, which sorts before all others.
std::string CellsTypeKey(std::int16_t mediaIndex) {
    std::string extension;
    if (!ExtensionFromFileType(MediaListAt(mediaIndex).FileType(), extension)) extension.clear();
    return extension;
}

Rect CellsArea() {
    Rect area;
    GetMediaBrowserCellRect(&area);
    return area;
}

// Zero when the area is narrower than one cell or the cell width is not positive; callers that
// divide by it must check.
int CellsColumns() { return LastMediaColumn() + 1; }

// The drawing is skipped for a cell the clip leaves out (a scroll draws
// one strip of the area).
bool CellsClippedOut(const Rect& cell, const Rect& clipBounds) {
    Rect common;
    return !tbx::SectRect(cell, clipBounds, &common);
}

// The selection frame and the name are drawn over the thumbnail at each pass and are not part of
// the cached picture, so selecting a medium does not need a new thumbnail.
void CellsDrawGridCell(const Rect& cell, std::uint16_t mediaId, std::int16_t mediaIndex) {
    DrawMediaThumbnail(mediaId, cell);
    if (mediaIndex < 0) return;
    const MediaRecord& media = MediaListAt(mediaIndex);
    const bool labels = CellsShowsLabels();
    if (media.BrowserSelected()) {
        Rect frame = cell;
        // The frame is drawn around the picture part only, on the border RenderMediaCell made: in
        // a 70 by 86 cell it runs from 2 to 68 both ways.
        if (labels) {
            frame.bottom = static_cast<std::int16_t>(frame.bottom - kCellsLabelHeight);
            tbx::InsetRect(&frame, 2, 2);
        }
        tbx::PenSize(2, 2);
        tbx::ForeColor(tbx::blueColor);
        tbx::FrameRect(&frame);
        tbx::ForeColor(tbx::blackColor);
        tbx::PenSize(1, 1);
        DrawHighlightOverlay(&frame);
    }
    if (labels) {
        const Rect label = tbx::MakeRect(cell.left, cell.bottom - kCellsLabelHeight, cell.right, cell.bottom);
        std::string name(media.Name());
        // TruncString measures with the port's current font, so font, size and face must be set
        // before the name is cut.
        tbx::TextFont(tbx::applFont);
        tbx::TextSize(7);
        tbx::TextFace(tbx::normal);
        tbx::TruncString(label.right - label.left, name, tbx::truncMiddle);
        DrawTextInRect(7, &label, 3, name, 0, 0, -1);
    }
}

void CellsDrawListRow(const Rect& row, std::int16_t mediaIndex) {
    const MediaRecord& media = MediaListAt(mediaIndex);
    const int width = row.right - row.left;
    if (media.BrowserSelected()) {
        // EraseRect fills with the background colour, so that colour is changed just for the fill
        // and set back to white for what is drawn after it.
        const RGBColor selected = ThemeColor(7);
        tbx::RGBBackColor(&selected);
        tbx::EraseRect(&row);
        tbx::BackColor(tbx::whiteColor);
    } else {
        EraseToBackground(row);
    }
    const int iconRight = row.left + 22;
    DrawSkinIconCentered(CellsKindIcon(media.Kind()), tbx::MakeRect(row.left, row.top, iconRight, row.bottom));
    // The name gets a third of the row, 200 pixels at most: a row 300 wide ends the name column
    // 122 pixels from its left, one 900 wide at 222. Narrower rows give the name all the space
    // after the icon.
    const int nameRight = width >= 280 ? iconRight + std::min(width / 3, 200) : row.right;
    Rect name = tbx::MakeRect(iconRight, row.top, nameRight, row.bottom);
    tbx::InsetRect(&name, 4, 2);
    DrawTextInRect(0, &name, 0, media.Name(), 0, 0, -1);
    if (width > 280) {
        std::string location;
        if (PlayerSettings.Get(settings::MediaShowFileLocation)) GetMediaFileURL(mediaIndex, location);
        else GetMediaInternetURL(mediaIndex, location);
        Rect column = tbx::MakeRect(nameRight, row.top, row.right, row.bottom);
        tbx::InsetRect(&column, 4, 2);
        column.left = static_cast<std::int16_t>(column.left + 3);
        // Cut in the middle to what is left after the indent, so that the
        // end cut of the caption never takes the file's name.
        tbx::TextFont(tbx::applFont);
        tbx::TextSize(8);
        tbx::TextFace(tbx::normal);
        tbx::TruncString(column.right - column.left, location, tbx::truncMiddle);
        DrawTextInRect(0, &column, 0, location, 0, 0, -1);
    }
    const RGBColor lines = ThemeColor(6);
    tbx::RGBForeColor(&lines);
    // The line above a row lies on the same pixels as the line at the bottom of the row before it,
    // so neighbours share one line. The first row starts one pixel below the area's top, which
    // leaves room for its upper line.
    tbx::MoveTo(row.left, row.top - 1);
    tbx::LineTo(row.right, row.top - 1);
    tbx::MoveTo(row.left, row.bottom - 1);
    tbx::LineTo(row.right, row.bottom - 1);
    tbx::MoveTo(iconRight, row.top);
    tbx::LineTo(iconRight, row.bottom - 1);
    tbx::MoveTo(nameRight - 1, row.top);
    tbx::LineTo(nameRight - 1, row.bottom - 1);
    tbx::ForeColor(tbx::blackColor);
}

void CellsFreeSlot(MediaThumbnailSlot& slot) {
    // The picture goes first, since overwriting the slot loses its handle.
    if (slot.picture) tbx::KillPicture(slot.picture);
    slot = MediaThumbnailSlot{};
}

}  // namespace

// --- Thumbnails -----------------------------------------------------------------

void InitMediaBrowser() {
    // A second start without a disposal in between must not leak.
    DisposeMediaBrowser();
    // The offscreens take the cell size of this moment. After a change of mode or cell size this
    // has to run again, or cached pictures of the old size are stretched into the new cells.
    g_cellsOffscreens.bounds = tbx::MakeRect(0, 0, MediaCellWidth(), MediaCellHeight());
    const bool made = NewOffscreen(g_cellsOffscreens.cell, g_cellsOffscreens.bounds, TheScenario.DocumentDepth) &&
                      NewOffscreen(g_cellsOffscreens.recording, g_cellsOffscreens.bounds, TheScenario.DocumentDepth);
    // Both offscreens are needed, so if one fails the other is released too. The browser still
    // works then, with rows, names and selection but no thumbnails.
    if (!made) {
        SystemBeep();
        DisposeOffscreen(g_cellsOffscreens.cell);
        DisposeOffscreen(g_cellsOffscreens.recording);
    }
}

// Empties the cache along with the offscreens but leaves the list and the scroll position, which
// ResetMediaBrowser clears as well.
void DisposeMediaBrowser() {
    for (MediaThumbnailSlot& slot : MediaThumbnailCache) CellsFreeSlot(slot);
    DisposeOffscreen(g_cellsOffscreens.cell);
    DisposeOffscreen(g_cellsOffscreens.recording);
    g_cellsOffscreens.bounds = Rect{};
}

void ResetMediaBrowser() {
    DisposeMediaBrowser();
    MediaBrowserList = MediaBrowserListState{};
    MediaBrowserFirstRow = 0;
}

// The next drawing of this medium misses the cache and renders it again, so this is also the way
// to refresh a thumbnail after its medium has changed.
void ForgetMediaThumbnail(std::uint16_t mediaId) {
    if (mediaId == kCellsFreeId) return;
    for (MediaThumbnailSlot& slot : MediaThumbnailCache)
        if (slot.mediaId == mediaId) CellsFreeSlot(slot);
}

// The medium is rendered first and only the finished pixels are recorded, so the picture holds one
// bitmap and not the preview's separate drawing calls. Nothing is reported on failure; the caller
// has to look in the cache again.
void MakeMediaThumbnail(std::uint16_t mediaId) {
    if (mediaId == kCellsFreeId) return;
    // Ids are reused (the lowest free one): a deleted media's picture would
    // otherwise stand for the new one.
    ForgetMediaThumbnail(mediaId);
    if (!CellsOffscreensReady()) return;
    // A medium that already had a picture finds room even in a full cache, because its own slot
    // was freed above. A new one goes without.
    const std::int16_t free = FindFreeThumbnailSlot();
    if (free < 0) return;
    const Rect bounds = g_cellsOffscreens.bounds;

    tbx::GWorldPtr keptWorld = nullptr;
    tbx::GDHandle keptDevice = nullptr;
    // The early returns all lie above this point; from here on every path reaches the SetGWorld at
    // the end that puts the caller's port back.
    tbx::GetGWorld(&keptWorld, &keptDevice);
    tbx::SetGWorld(g_cellsOffscreens.cell.world, nullptr);
    RenderMediaCell(bounds, mediaId);

    tbx::SetGWorld(g_cellsOffscreens.recording.world, nullptr);
    tbx::PicHandle picture = tbx::OpenPicture(&bounds);
    if (picture) {
        MediaThumbnailSlot& slot = MediaThumbnailCache[static_cast<std::size_t>(free)];
        slot.mediaId = mediaId;
        slot.picture = picture;
        // Set after OpenPicture, the clip becomes part of the recording and limits the picture to
        // the cell. ResetClip comes after ClosePicture so that the wide clip is not recorded too.
        tbx::ClipRect(bounds);
        tbx::CopyBits(g_cellsOffscreens.cell.pixMap(), g_cellsOffscreens.recording.pixMap(), &bounds, &bounds,
                      tbx::srcCopy, nullptr);
        tbx::ClosePicture();
        ResetClip();
    }
    tbx::SetGWorld(keptWorld, keptDevice);
}

void DrawMediaThumbnail(std::uint16_t mediaId, const Rect& rect) {
    if (mediaId == kCellsFreeId) return;
    std::int16_t slot = FindMediaThumbnail(mediaId);
    // Thumbnails are made when first drawn. The second lookup is needed because MakeMediaThumbnail
    // returns nothing and may have failed, in which case the cell stays without a picture.
    if (slot < 0) {
        MakeMediaThumbnail(mediaId);
        slot = FindMediaThumbnail(mediaId);
    }
    if (slot < 0) return;
    tbx::DrawPicture(MediaThumbnailCache[static_cast<std::size_t>(slot)].picture, &rect);
}

std::int16_t FindMediaThumbnail(std::uint16_t mediaId) {
    for (std::size_t i = 0; i < MediaThumbnailCache.size(); ++i)
        if (MediaThumbnailCache[i].mediaId == mediaId && MediaThumbnailCache[i].picture)
            return static_cast<std::int16_t>(i);
    return -1;
}

std::int16_t FindFreeThumbnailSlot() {
    for (std::size_t i = 0; i < MediaThumbnailCache.size(); ++i)
        if (MediaThumbnailCache[i].mediaId == kCellsFreeId && !MediaThumbnailCache[i].picture)
            return static_cast<std::int16_t>(i);
    return -1;
}

// Draws into the current port. A labelled cell of 70 by 86 gets its frame from 2 to 68 and leaves
// 64 by 64 pixels, from 3 to 67, for the preview. The label strip is only blanked here, as
// CellsDrawGridCell writes the name. An id without a medium gives an empty frame.
void RenderMediaCell(const Rect& cell, std::uint16_t mediaId) {
    const std::int16_t mediaIndex = MediaIndexFromId(mediaId);
    const bool labels = CellsShowsLabels();
    Rect r = cell;
    if (labels) r.bottom = static_cast<std::int16_t>(r.bottom - kCellsLabelHeight);
    tbx::EraseRect(&r);
    tbx::BackColor(tbx::whiteColor);
    tbx::InsetRect(&r, 2, 2);
    const RGBColor frame = ThemeColor(6);
    tbx::RGBForeColor(&frame);
    tbx::FrameRect(&r);
    tbx::ForeColor(tbx::blackColor);
    tbx::InsetRect(&r, 1, 1);
    if (mediaIndex >= 0) DrawMediaPreview(mediaIndex, r);
    if (CellsListMode()) return;
    if (labels) {
        const Rect label = tbx::MakeRect(cell.left, cell.bottom - kCellsLabelHeight, cell.right, cell.bottom);
        tbx::EraseRect(&label);
        tbx::BackColor(tbx::whiteColor);
    }
    if (CellsShowsBadges()) {
        // An 18 pixel square in the frame's upper left corner, drawn after the preview so that it
        // lies on top.
        const Rect badge = tbx::MakeRect(cell.left + 2, cell.top + 2, cell.left + 20, cell.top + 20);
        const RGBColor back = ThemeColor(7);
        tbx::RGBBackColor(&back);
        tbx::EraseRect(&badge);
        tbx::ForeColor(tbx::blackColor);
        tbx::BackColor(tbx::whiteColor);
        tbx::FrameRect(&badge);
        if (mediaIndex >= 0) DrawSkinIconCentered(CellsKindIcon(MediaListAt(mediaIndex).Kind()), badge);
    }
}

// --- The list ---------------------------------------------------------------------

bool IsMediaFilterKeyword(std::string_view text) {
    if (CellsIsKeywordLine(text, 1) || CellsIsKeywordLine(text, 2)) return true;
    return CellsCompareNoCase(text, "!*") == 0 || CellsCompareNoCase(text, "!.*") == 0;
}

bool MatchMediaFilterKeyword(std::string_view keyword, std::int16_t mediaIndex) {
    if (CellsIsKeywordLine(keyword, 1)) {
        const std::uint16_t id = MediaListAt(mediaIndex).Id();
        const std::int16_t lastObject = LastWalkedObjectIndex();
        for (std::int16_t i = 0; i <= lastObject; ++i)
            if (ObjectListAt(i).MediaId() == id && IsObjectOnScreen(i, TheScenario.CurrentScreenId)) return true;
        return false;
    }
    if (CellsIsKeywordLine(keyword, 2)) return !IsMediaInUse(mediaIndex);
    return true;
}

// A medium must pass the kind flags, then the keyword or name filter, then the folder test.
// Entries stay in the order of the media list unless a sort word is set.
void BuildMediaBrowserList() {
    MediaBrowserList.last = -1;
    const std::string filter = PlayerSettings.Get(settings::MediaBrowserFilter);
    // A keyword takes the place of the name search, so a filter that is exactly one of these words
    // is never looked for in names.
    const bool keyword = IsMediaFilterKeyword(filter);
    std::string foldedFilter = filter;
    FoldUpperCase(foldedFilter);
    const std::int16_t folder = CurrentMediaFolderIndex();
    const std::int16_t lastMedia = CellsLastMedia();
    for (std::int16_t i = 0; i <= lastMedia; ++i) {
        const MediaRecord& media = MediaListAt(i);
        if (!CellsKindShown(media.Kind())) continue;
        if (keyword) {
            if (!MatchMediaFilterKeyword(filter, i)) continue;
        } else if (!foldedFilter.empty()) {
            std::string name(media.Name());
            FoldUpperCase(name);
            // The filter may stand anywhere in the name, and both are folded so that case does not
            // matter.
            if (FindSubstring(foldedFilter, name) < 0) continue;
        }
        // Compared as unsigned 16-bit values: a folder index of -1 becomes 65535 and matches
        // records that hold this number.
        if (media.FolderIndex() != static_cast<std::uint16_t>(folder)) continue;
        ++MediaBrowserList.last;
        MediaBrowserList.ids[static_cast<std::size_t>(MediaBrowserList.last)] = media.Id();
    }
    // Sorting waits until the list is complete, because it works on the entries up to last.
    if (CellsCompareNoCase(filter, "!*") == 0) SortMediaByName();
    else if (CellsCompareNoCase(filter, "!.*") == 0) SortMediaByType();
}

void SortMediaByName() {
    // The elements are the two-byte ids, hence the size 2. An empty list has last at -1 and so
    // passes a count of 0.
    HeapSort(MediaBrowserList.ids.data(), static_cast<std::uint32_t>(MediaBrowserList.last + 1), 2, CompareMediaNames);
}

void SortMediaByType() {
    HeapSort(MediaBrowserList.ids.data(), static_cast<std::uint32_t>(MediaBrowserList.last + 1), 2, CompareMediaTypes);
}

// The sort moves bare ids, so each comparison looks up both media again to reach their names.
int CompareMediaNames(const void* a, const void* b) {
    const std::int16_t x = MediaIndexFromId(*static_cast<const std::uint16_t*>(a));
    const std::int16_t y = MediaIndexFromId(*static_cast<const std::uint16_t*>(b));
    if (x < 0 || y < 0) return 0;
    return CellsCompareNoCase(MediaListAt(x).Name(), MediaListAt(y).Name());
}

// Orders by file extension alone; media of the same type compare as equal, whatever their names.
int CompareMediaTypes(const void* a, const void* b) {
    const std::int16_t x = MediaIndexFromId(*static_cast<const std::uint16_t*>(a));
    const std::int16_t y = MediaIndexFromId(*static_cast<const std::uint16_t*>(b));
    if (x < 0 || y < 0) return 0;
    return CellsCompareNoCase(CellsTypeKey(x), CellsTypeKey(y));
}

// --- Layout -----------------------------------------------------------------------

std::int16_t MediaCellWidth() {
    // In list mode the 20 only sizes the offscreens, since rows take the full width of the area.
    // Mode 2 has square cells, with one setting for both width and height.
    switch (CellsMode()) {
        case 1: return 20;
        case 2: return PlayerSettings.Get(settings::MediaCellSize);
        case 3: return 70;
        default: return 64;
    }
}

std::int16_t MediaCellHeight() {
    switch (CellsMode()) {
        case 1: return kCellsRowHeight;
        case 2: return PlayerSettings.Get(settings::MediaCellSize);
        case 3: return 86;
        default: return 80;
    }
}

// Only whole columns count: an area 300 wide with cells of 70 gives 300 / 70 - 1 = 3, so four
// columns and 20 unused pixels. An area narrower than a cell gives -1. The width check also
// prevents a division by zero when the size setting is 0.
std::int16_t LastMediaColumn() {
    if (CellsListMode()) return 0;
    const int w = MediaCellWidth();
    if (w <= 0) return -1;
    const Rect area = CellsArea();
    return static_cast<std::int16_t>((area.right - area.left) / w - 1);
}

// Counts whole rows only; a row cut off at the bottom is left out here but still drawn by
// DrawMediaBrowserList.
std::int16_t VisibleMediaRows() {
    const int h = MediaCellHeight();
    if (h <= 0) return 0;
    const Rect area = CellsArea();
    return static_cast<std::int16_t>(std::max(0, (area.bottom - area.top) / h));
}

// Row and column count from the visible top left, not from the start of the list. The one pixel
// added to the top has its counterpart in MediaBrowserEntryAt; change both together.
void GetMediaCellRect(std::int16_t row, std::int16_t column, Rect* rect) {
    if (!rect) return;
    const Rect area = CellsArea();
    if (CellsListMode()) {
        const int top = area.top + 1 + kCellsRowHeight * row;
        *rect = tbx::MakeRect(area.left, top, area.right, top + kCellsRowHeight);
        return;
    }
    const int w = MediaCellWidth();
    const int h = MediaCellHeight();
    const int left = area.left + w * column;
    const int top = area.top + 1 + h * row;
    *rect = tbx::MakeRect(left, top, left + w, top + h);
}

// Rebuilds the list as a side effect, so the result fits the current filter. Ten media in four
// columns give 9 / 4 = 2. An empty list gives -1 in list mode and 0 in the grid.
std::int16_t LastMediaRow() {
    BuildMediaBrowserList();
    if (CellsListMode()) return MediaBrowserList.last;
    const int columns = CellsColumns();
    if (columns <= 0 || MediaBrowserList.last < 0) return 0;
    return static_cast<std::int16_t>(MediaBrowserList.last / columns);
}

// --- Drawing ----------------------------------------------------------------------

void DrawMediaCell(const Rect& cell, std::int16_t listIndex) {
    // Reads the list as it stands without rebuilding it, so the caller must have built it
    // beforehand.
    if (listIndex < 0 || listIndex > MediaBrowserList.last) return;
    const std::uint16_t mediaId = MediaBrowserList.ids[static_cast<std::size_t>(listIndex)];
    const std::int16_t mediaIndex = MediaIndexFromId(mediaId);
    if (CellsListMode()) {
        if (mediaIndex >= 0) CellsDrawListRow(cell, mediaIndex);
        return;
    }
    CellsDrawGridCell(cell, mediaId, mediaIndex);
}

void DrawMediaBrowserList() {
    BuildMediaBrowserList();
    const int rows = VisibleMediaRows();
    const int lastColumn = LastMediaColumn();
    const Rect area = CellsArea();
    EraseToBackground(area);
    std::int16_t value = 0;
    // The bar decides the position: a first row changed without setting the bar is overwritten
    // here.
    GetMediaBrowserScroll(nullptr, nullptr, &value);
    // Without a bar the value reads -1: start at the first row.
    MediaBrowserFirstRow = std::max<std::int16_t>(value, 0);

    // Should no region be available, the whole area stands in for the clip and no visible cell is
    // skipped.
    Rect clipBounds = area;
    if (RgnHandle clip = tbx::NewRgn()) {
        tbx::GetClip(clip);
        clipBounds = tbx::RegionBounds(clip);
        tbx::DisposeRgn(clip);
    }
    const int columns = lastColumn + 1;
    // Runs one past the whole rows to draw the partly visible one at the bottom.
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // With first row 2 and four columns, the cell in visible row 1, column 3 shows entry
            // (2 + 1) * 4 + 3 = 15.
            const int index = (MediaBrowserFirstRow + r) * columns + c;
            if (index > MediaBrowserList.last) break;
            Rect cell;
            GetMediaCellRect(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c), &cell);
            if (CellsClippedOut(cell, clipBounds)) continue;
            DrawMediaCell(cell, static_cast<std::int16_t>(index));
        }
    }
    tbx::ForeColor(tbx::blackColor);
}

void ResetMediaBrowserScroll() {
    if (!WindowLayer.mediaBrowserPort) return;
    // The highest first row that still fills the area: with last row 9 and four visible rows it is
    // 9 - 3 = 6, showing rows 6 to 9. A list that fits entirely gives 0 or less and is held at 0.
    int maximum = LastMediaRow() - (VisibleMediaRows() - 1);
    if (maximum < 0) maximum = 0;
    // A filter or folder with fewer entries can leave the old position past the end, so it is
    // pulled back before it goes to the bar.
    if (MediaBrowserFirstRow > maximum) MediaBrowserFirstRow = static_cast<std::int16_t>(maximum);
    SetMediaBrowserScroll(0, maximum, MediaBrowserFirstRow);
    InvalidateMediaBrowserRect(CellsArea(), false, true);
}

// Shifts the pixels already on screen and redraws only the strip uncovered. The bar must hold its
// new value before this call, because the redraw takes the first row from it. The row count is
// positive, and towardEnd alone gives the direction.
void ScrollMediaBrowser(std::int32_t rows, bool towardEnd) {
    const int move = rows * MediaCellHeight();
    if (move <= 0) return;
    const Rect area = CellsArea();
    Rect strip = area;
    // Two list rows toward the end move the content up by 44 pixels and uncover the bottom 44. A
    // move larger than the area is limited to the area.
    if (towardEnd) strip.top = static_cast<std::int16_t>(std::max<int>(area.top, area.bottom - move));
    else strip.bottom = static_cast<std::int16_t>(std::min<int>(area.bottom, area.top + move));
    // Made before the window is scrolled, so that a failure leaves the screen unchanged instead of
    // shifted with a stale strip.
    RgnHandle uncovered = tbx::NewRgn();
    if (!uncovered) return;
    EditorWindows().ScrollWindow(WindowLayer.mediaBrowserWindow, area, 0, towardEnd ? -move : move);
    tbx::RectRgn(uncovered, strip);
    if (WindowLayer.mediaBrowserPort) {
        tbx::GrafPtr saved = tbx::GetPort();
        tbx::SetPort(WindowLayer.mediaBrowserPort);
        PushClip();
        // DrawMediaBrowserList reads this clip back and skips cells outside it; PopClip then
        // restores the port's former clip.
        tbx::SetClip(uncovered);
        DrawMediaBrowserList();
        PopClip();
        tbx::SetPort(saved);
    }
    tbx::DisposeRgn(uncovered);
}

// The reverse of GetMediaCellRect: gives the list index under the point, or -1 where there is no
// entry.
std::int16_t MediaBrowserEntryAt(Point where) {
    const Rect area = CellsArea();
    // The pixel row above the first cell is refused here, since -1 divided by the cell height
    // would round to 0 and pass for the first row.
    if (!tbx::PtInRect(where, area) || where.v < area.top + 1) return -1;
    const int lastColumn = LastMediaColumn();
    // Also keeps the divisions below from a zero cell size, as a width of 0 gives -1 here and mode
    // 2 uses the same number for the height.
    if (lastColumn < 0) return -1;
    const int w = MediaCellWidth();
    const int h = MediaCellHeight();
    const int row = (where.v - area.top - 1) / h;
    const int column = CellsListMode() ? 0 : (where.h - area.left) / w;
    // The unused strip at the right belongs to no cell: with four columns of 70 in 300 pixels, a
    // point 290 from the left gives column 4 and is refused.
    if (column > lastColumn) return -1;
    BuildMediaBrowserList();
    // In list mode this reduces to the row: 50 pixels below the area's top is (50 - 1) / 22 = 2,
    // and with first row 5 the entry is 7.
    const int index = (std::max<int>(MediaBrowserFirstRow, 0) + row) * (lastColumn + 1) + column;
    return index > MediaBrowserList.last ? std::int16_t{-1} : static_cast<std::int16_t>(index);
}

}  // namespace lv6
