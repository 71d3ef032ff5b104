/*
 * Browses folders for media files in a child window of the editor, as an indented tree or as a
 * grid of previews. The chosen source folder is listed into one flat vector in which children come
 * after their parent, and a folder inside it is read when it is first opened. Drawing goes through
 * an offscreen the size of the window, and presses repeat the same geometry to find the item under
 * the point. Previews are made when a cell is first drawn; those put off are queued and finished
 * one at a time by ImageViewIdle. Code that inserts or removes items must keep the parent indexes
 * and the queued indexes in step, as both point into that vector.
 */
#include "player/authoring/media/image_view.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "player/model/blit.h"
#include "player/model/file_paths.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/media_files.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/skin_controls.h"
#include "player/model/text_ops.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/text.h"

namespace lv6 {

namespace image_view_impl {
namespace {

// A sub-window of the frame's client, as the media browser is.
constexpr std::uint32_t kImageExStyle = 0x350;
constexpr std::uint32_t kImageStyle = 0x300;
constexpr std::int16_t kImageWindowsMenuList = 134;
constexpr std::int16_t kImageMenuItem = 8;
constexpr int kImageBarWidth = 16;
constexpr int kImageHeaderHeight = 30;
constexpr std::int16_t kImageIconSourceA = 234;
constexpr std::int16_t kImageIconSourceB = 235;
constexpr std::int16_t kImageIconGrid = 123;
constexpr std::int16_t kImageToggleOn = 2;
constexpr std::int16_t kImageToggleOff = 0;
// Rows without a parent are indented by 20 and each level below by 15 more: 20, 35, 50. The
// triangle and the text are both placed from the indent.
constexpr int kImageIndentTop = 20;
constexpr int kImageIndentStep = 15;
constexpr int kImageCellGap = 5;
// Added to the cell's side to get the step from one grid row to the next; the gap of 5 is the step
// between columns.
constexpr int kImageLabelRoom = 15;
constexpr int kImageLabelHeight = 16;
// Cells with a smaller side get no name under them.
constexpr std::int32_t kImageLabelMinimum = 70;
constexpr int kImageLabelTextSize = 7;
constexpr std::int32_t kImagePendingStep = 10;
// A stored place smaller than this, or out of reach, takes the default.

ImageViewState g_imageView;

// Empty without a port, so the layout code can be called when there is no window.
Rect ImageBounds() { return g_imageView.port ? GetPortBounds(g_imageView.port) : Rect{}; }

bool IsImageWindow(tbx::HWND window) {
    return g_imageView.window != 0 && EditorFrame::WindowOf(window) == g_imageView.window;
}

// The previews are disposed of before the items that hold them go.
void DisposeImageItems(std::vector<ImageViewItem>& list) {
    for (ImageViewItem& item : list) DisposeOffscreen(item.preview);
    list.clear();
}

// The lists go with the window: their previews are large.
void ForgetImageWindow() {
    DisposeImageItems(g_imageView.items);
    DisposeImageItems(g_imageView.sourcesA);
    DisposeImageItems(g_imageView.sourcesB);
    // Queued indexes point into the items just dropped, so they go too.
    g_imageView.pendingPreviews.clear();
    g_imageView.leftOut = 0;
    if (g_imageView.bar != -1) DeleteScroller(g_imageView.bar);
    // -1 marks that there is no bar, so a second call does not delete it again.
    g_imageView.bar = -1;
    DisposeOffscreen(g_imageView.offscreen);
    g_imageView.offscreenBounds = Rect{};
    g_imageView.offscreenFailed = false;
    // Which source list is chosen, the grid mode and the cell size are not touched here and still
    // hold when the window is opened again.
    g_imageView.window = 0;
    g_imageView.port = nullptr;
}

std::string ImageSortKey(const std::string& name) {
    std::string key = name;
    FoldUpperCase(key);
    return key;
}

// A file whose type has a media kind.
bool IsImageMediaFile(const std::string& hostPath, const std::string& nativeName) {
    tbx::FSSpec spec;
    if (tbx::FSSpecFromHostPath(hostPath, spec) != tbx::noErr) return false;
    // The last four bytes of the name: ".png" for photo.png, "jpeg" for photo.jpeg. A shorter name
    // is passed whole.
    const std::string_view extension = nativeName.size() >= 4 ? std::string_view(nativeName).substr(nativeName.size() - 4)
                                                              : std::string_view(nativeName);
    std::uint32_t fileType = 0;
    if (!FileTypeFromExtension(spec, extension, fileType, 1)) return false;
    std::uint16_t kind = kMediaKindUnknown;
    FileTypeToMediaKind(fileType, kind);
    return kind != kMediaKindUnknown;
}

ImageViewItem ImageSourceItem(const std::string& hostFolder, std::string name) {
    ImageViewItem item;
    // The argument is a host path and the stored one is native; ShowImageViewSource converts it
    // back before listing.
    item.path = tbx::NativePathFromHost(hostFolder);
    item.displayName = std::move(name);
    item.folder = 1;
    return item;
}

std::vector<ImageViewItem>& ChosenImageSources() {
    return g_imageView.usesSourcesA ? g_imageView.sourcesA : g_imageView.sourcesB;
}

std::string ImageLastNameOf(const std::string& hostPath) {
    // For /home/media this leaves media. For / nothing is left after the slash, so the whole path
    // serves as the name.
    const std::size_t slash = hostPath.find_last_of('/');
    const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    return tbx::NativePathFromHost(name.empty() ? hostPath : name);
}

// The parent of each item that has one before it; a parent at or after
// its item, or past the list, counts as none.
std::int16_t ImageParentOf(std::size_t index) {
    const std::int16_t parent = g_imageView.items[index].parent;
    // An accepted parent is lower than its item, which lets one forward pass settle parents before
    // their children.
    return parent >= 0 && static_cast<std::size_t>(parent) < index ? parent : std::int16_t{-1};
}

// Cuts a folder's entries to the room the list has left, counting those
// left out.
void KeepWhatFits(std::vector<ImageViewItem>& entries) {
    const std::size_t held = g_imageView.items.size();
    // Compared before subtracting, as the sizes are unsigned and would wrap. With room for 3 and 5
    // entries, 3 stay and leftOut grows by 2.
    const std::size_t room = held < kImageViewItemLimit ? kImageViewItemLimit - held : 0;
    if (entries.size() <= room) return;
    g_imageView.leftOut += static_cast<std::int32_t>(entries.size() - room);
    for (std::size_t i = room; i < entries.size(); ++i) DisposeOffscreen(entries[i].preview);
    entries.resize(room);
}

// Which items have children and which are hidden, in one pass: a child
// follows its parent.
struct ImageTreeFacts {
    std::vector<std::uint8_t> hasChildren;
    std::vector<std::uint8_t> hidden;
};

ImageTreeFacts CollectImageTreeFacts() {
    const std::size_t count = g_imageView.items.size();
    ImageTreeFacts facts{std::vector<std::uint8_t>(count, 0), std::vector<std::uint8_t>(count, 0)};
    for (std::size_t i = 0; i < count; ++i) {
        const std::int16_t parent = ImageParentOf(i);
        if (parent < 0) continue;
        const auto p = static_cast<std::size_t>(parent);
        facts.hasChildren[p] = 1;
        // The parent's own flag is already settled, and the child takes it over. An open folder
        // inside a closed one therefore still hides its contents.
        facts.hidden[i] = facts.hidden[p] || !g_imageView.items[p].expanded;
    }
    return facts;
}

// A folder not read yet may have children: it shows a closed triangle.
bool ShowsImageTriangle(const ImageTreeFacts& facts, std::size_t index) {
    const ImageViewItem& item = g_imageView.items[index];
    // Once it has been read, a folder with no listed entries loses its triangle.
    return facts.hasChildren[index] || (item.folder && !item.childrenRead);
}

// The content without its top and bottom frame lines. DrawImageViewContent shrinks it by the same
// amounts, so presses and the scroll range match what is drawn.
Rect ShrunkImageContent() {
    Rect k;
    GetImageViewContentRect(&k);
    k.top = static_cast<std::int16_t>(k.top + 1);
    k.bottom = static_cast<std::int16_t>(k.bottom - 1);
    return k;
}

void ImageThemeFore(int n) {
    const tbx::RGBColor c = ThemeColor(n);
    tbx::RGBForeColor(&c);
}

void ImageThemeBack(int n) {
    const tbx::RGBColor c = ThemeColor(n);
    tbx::RGBBackColor(&c);
}

void DrawImageTreeRows(const Rect& k, std::int32_t v) {
    const ImageTreeFacts facts = CollectImageTreeFacts();
    const int width = k.right - k.left;
    // Content starts 1 below the top edge and moves up by the scroll value. It is kept in 32 bits,
    // as a long list goes past what the 16-bit fields of a Rect can hold.
    std::int32_t top = k.top + 1 - v;
    for (std::size_t i = 0; i < g_imageView.items.size(); ++i) {
        ImageViewItem& item = g_imageView.items[i];
        if (facts.hidden[i]) continue;
        const std::int16_t parent = ImageParentOf(i);
        // Stored on the item because ImageTreePress finds the triangle by it. Rows scrolled off
        // above get theirs too, since children further down build on it.
        item.indent = static_cast<std::int16_t>(
            parent < 0 ? kImageIndentTop : g_imageView.items[static_cast<std::size_t>(parent)].indent + kImageIndentStep);
        const LongRect row(1, top, width - 1, top + kImageViewRowHeight - 1);
        top += kImageViewRowHeight;
        // Rows past the bottom show nothing; their indents are not needed.
        if (row.top >= k.bottom) break;
        if (!row.Intersects(k)) continue;
        const Rect r = row.ToRect();
        // Later tests win: the selected colour covers the folder's, and a marked folder covers
        // both and changes the text colour as well.
        int back = 9;
        if (item.folder) back = 30;
        if (item.selected) back = 34;
        int fore = 8;
        if (item.folder && item.marked) {
            back = 37;
            fore = 9;
        }
        ImageThemeBack(back);
        ImageThemeFore(fore);
        tbx::EraseRect(&r);
        Rect text = r;
        text.left = static_cast<std::int16_t>(r.left + item.indent + 10);
        DrawTextInRect(0, &text, 0, item.displayName, 0, 0, -1);
        if (ShowsImageTriangle(facts, i)) {
            // ImageTreePress tests the same span of 15 from the same left edge; the two have to
            // change together.
            const int left = r.left + item.indent - 8;
            DrawSkinTriangle(tbx::MakeRect(left, r.top + 2, left + 15, r.top + 17), item.expanded ? 2 : 0);
        } else if (item.marked) {
            ImageThemeFore(8);
            tbx::MoveTo(r.left + 10, r.bottom - 1);
            tbx::LineTo(r.right - 10, r.bottom - 1);
        }
        // The theme colours are undone after each row, so later drawing starts from black on
        // white.
        tbx::ForeColor(tbx::blackColor);
        tbx::BackColor(tbx::whiteColor);
    }
}

void DrawImageGridCells(const Rect& k, std::int32_t v) {
    const std::int32_t side = g_imageView.thumbSize;
    const int columns = ImageGridColumns(k.right - k.left, side);
    const std::int32_t y0 = k.top + 1 - v;
    tbx::GWorldPtr windowWorld = nullptr;
    tbx::GDHandle windowDevice = nullptr;
    // Making a preview switches to the preview's world, and the drawing has to come back to this
    // one.
    tbx::GetGWorld(&windowWorld, &windowDevice);
    const Rect previewBounds = tbx::MakeRect(0, 0, kImagePreviewSide, kImagePreviewSide);
    int k_ = 0;
    for (std::size_t i = 0; i < g_imageView.items.size(); ++i) {
        ImageViewItem& item = g_imageView.items[i];
        // Folders have no cell and take no number, so k_ counts files alone. ImageGridPress and
        // ImageViewIdle count the same way.
        if (item.folder) continue;
        const LongRect cell = ImageGridCell(k_++, columns, side, y0);
        if (!cell.Intersects(k)) {
            // Cells go row by row, so once one starts below the view the rest do too. One above
            // the view is just passed over.
            if (k.bottom <= cell.top) break;
            continue;
        }
        const Rect r = cell.ToRect();
        // Made the first time the cell comes into view and kept on the item. When no offscreen can
        // be had, the cell stays without a preview and the next draw tries again.
        if (!item.preview) {
            if (NewOffscreen(item.preview, previewBounds, 0)) {
                tbx::SetGWorld(item.preview.world, nullptr);
                MakeImageItemPreview(item, previewBounds, static_cast<std::int32_t>(i));
                tbx::SetGWorld(windowWorld, windowDevice);
            }
        }
        if (item.preview) CopyPortBits(item.preview.world, windowWorld, &previewBounds, &r, 0, nullptr);
        if (side >= kImageLabelMinimum) {
            const Rect label = tbx::MakeRect(r.left, r.bottom, r.right, r.bottom + kImageLabelHeight);
            std::string name = item.displayName;
            // Font and size are set first, as TruncString measures with those of the current port.
            tbx::TextFont(tbx::applFont);
            tbx::TextSize(kImageLabelTextSize);
            tbx::TruncString(label.right - label.left, name, tbx::truncMiddle);
            DrawTextInRect(kImageLabelTextSize, &label, 3, name, 0, 0, -1);
        }
        if (item.selected) {
            tbx::ForeColor(tbx::blueColor);
            tbx::PenSize(2, 2);
            tbx::FrameRect(&r);
            tbx::ForeColor(tbx::blackColor);
            tbx::PenSize(1, 1);
            DrawHighlightOverlay(&r);
        }
    }
}

// Content height: rows shown, or grid rows of files; the note of the
// entries left out below them.
std::int32_t ImageContentHeight();

std::int32_t ImageItemsHeight() {
    if (!g_imageView.thumbMode) {
        const ImageTreeFacts facts = CollectImageTreeFacts();
        const auto shown = std::count(facts.hidden.begin(), facts.hidden.end(), std::uint8_t{0});
        return static_cast<std::int32_t>(shown) * kImageViewRowHeight;
    }
    const Rect k = ShrunkImageContent();
    const int columns = ImageGridColumns(k.right - k.left, g_imageView.thumbSize);
    const auto files = std::count_if(g_imageView.items.begin(), g_imageView.items.end(),
                                     [](const ImageViewItem& item) { return item.folder == 0; });
    // Rounded up: 10 files in 3 columns give (10 + 2) / 3 = 4 rows. With cells of 100 the height
    // is 3 + 4 * 115 = 463, in the steps that ImageGridCell uses.
    const std::int32_t rows = static_cast<std::int32_t>((files + columns - 1) / columns);
    return rows == 0 ? 0 : 3 + rows * (g_imageView.thumbSize + kImageLabelRoom);
}

std::int32_t ImageContentHeight() {
    // The note counts as one more row, so the bar can bring it into view.
    return ImageItemsHeight() + (g_imageView.leftOut > 0 ? kImageViewRowHeight : 0);
}

void DrawImageLeftOutNote(const Rect& k, std::int32_t v) {
    const std::string note = ImageViewLeftOutNote();
    if (note.empty()) return;
    // Placed right after the items in either mode, so it scrolls along with them.
    const std::int32_t top = k.top + 1 - v + ImageItemsHeight();
    const LongRect row(1, top, k.right - k.left - 1, top + kImageViewRowHeight - 1);
    if (!row.Intersects(k)) return;
    const Rect r = row.ToRect();
    ImageThemeBack(9);
    ImageThemeFore(8);
    tbx::EraseRect(&r);
    Rect text = r;
    text.left = static_cast<std::int16_t>(r.left + 10);
    DrawTextInRect(0, &text, 0, note, 0, 0, -1);
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
}

// Asks for a later repaint, where RedrawImageView draws at once.
void InvalidateImageView(const Rect& rect) {
    if (g_imageView.window) EditorWindows().InvalidateWindowRect(g_imageView.window, rect);
}

void RedrawImageView() {
    if (!g_imageView.port) return;
    // The bar goes first: shorter content can lower its value, and the drawing starts from that
    // value.
    PlaceImageViewBar();
    DrawImageViewWindow(ImageBounds());
}

void PaintImageView(tbx::HWND window) {
    tbx::PaintInfo paint;
    // Paired with the end call whether the window is ours or not, so that the paint request is
    // answered.
    tbx::BeginHostPaint(window, &paint);
    if (IsImageWindow(window) && g_imageView.port) DrawImageViewWindow(paint.paintRect);
    tbx::EndHostPaint(window, paint);
}

tbx::Point ImagePointOf(tbx::LPARAM lParam) {
    return tbx::Point{static_cast<std::int16_t>(tbx::HighWord(lParam)), static_cast<std::int16_t>(tbx::LowWord(lParam))};
}

WheelBars ImageViewWheel(tbx::HWND window) {
    if (!IsImageWindow(window) || !g_imageView.port) return {};
    return {g_imageView.port, {g_imageView.bar}};
}

tbx::LRESULT ImageViewWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    // False until the window and its port are stored, so messages sent during creation do not act
    // on the state.
    const bool ours = IsImageWindow(window) && g_imageView.port;
    switch (message) {
        case tbx::WM_PAINT: PaintImageView(window); return 0;
        case tbx::WM_LBUTTONDOWN:
        case tbx::WM_LBUTTONDBLCLK:
            if (ours) ImageViewPress(ImagePointOf(lParam));
            return 0;
        case tbx::WM_SIZE:
            if (ours) {
                // The bar's place and range follow the new size before the repaint reads the
                // scroll value.
                PlaceImageViewBar();
                InvalidateImageView(ImageBounds());
            }
            return 0;
        case tbx::WM_CLOSE:
            tbx::DestroyHostWindow(window);
            return 0;
        case tbx::WM_DESTROY:
            if (IsImageWindow(window)) {
                // Forgotten first, so the menus are updated when the window already counts as
                // closed.
                ForgetImageWindow();
                UpdateMenus();
            }
            return 0;
        default: return tbx::DefHostWindowProc(window, message, wParam, lParam);
    }
}

void RegisterImageViewClass() {
    tbx::WindowClass imageClass;
    imageClass.name = kImageViewWindowClassName;
    imageClass.procedure = &ImageViewWindowProc;
    // Refused when it is registered already, which is as good.
    RegisterScrolledWindowClass(imageClass, ImageViewWheel);
}

Rect ImageViewPlace(const Rect& stored, const Rect& client) { return PlaceEditorWindow(stored, client, {200, 150, 420, 360}); }

void ChooseImageSource(bool listA) {
    g_imageView.usesSourcesA = listA ? 1 : 0;
    // The old index belonged to the other list, so the new one starts at its first source.
    g_imageView.sourceIndex = 0;
    ShowImageViewSource();
}

void ImagePopupPress(const Rect& popup) {
    std::vector<ImageViewItem>& sources = ChosenImageSources();
    if (sources.empty()) return;
    std::vector<tbx::MenuEntry> entries;
    // Entries are numbered from 1, which leaves results below 1 to mean that nothing was chosen.
    for (std::size_t n = 0; n < sources.size(); ++n)
        entries.push_back({tbx::MenuEntryKind::Item, sources[n].displayName, static_cast<int>(n + 1), {}});
    // The popup's rectangle is in port coordinates and the menu is placed on the screen, so the
    // client area's screen position is added.
    const Rect client = tbx::GetHostClientScreenRect(tbx::GetHostWindowOfPort(g_imageView.port));
    tbx::PopupMenuRequest request;
    request.entries = entries;
    request.where =
        tbx::Point{static_cast<std::int16_t>(client.top + popup.bottom), static_cast<std::int16_t>(client.left + popup.left)};
    request.owner = g_imageView.port;
    const int chosen = tbx::TrackPopupMenu(request);
    // Choosing the current source again does not read its folder anew.
    if (chosen < 1 || chosen - 1 == g_imageView.sourceIndex) return;
    g_imageView.sourceIndex = static_cast<std::int16_t>(chosen - 1);
    ShowImageViewSource();
}

// Needs the header laid out. True whenever the point is on a control, even if nothing changes, so
// that the caller does not try the press on the content.
bool ImageHeaderPress(tbx::Point where) {
    const auto& h = g_imageView.header;
    if (tbx::PtInRect(where, h[kImageToggleA])) {
        if (!g_imageView.usesSourcesA) ChooseImageSource(true);
        return true;
    }
    if (tbx::PtInRect(where, h[kImageToggleB])) {
        if (g_imageView.usesSourcesA) ChooseImageSource(false);
        return true;
    }
    if (tbx::PtInRect(where, h[kImagePopup])) {
        ImagePopupPress(h[kImagePopup]);
        return true;
    }
    if (tbx::PtInRect(where, h[kImageGridToggle])) {
        // Just the way of drawing changes: the items, the selection and the open folders stay.
        g_imageView.thumbMode = g_imageView.thumbMode ? 0 : 1;
        RedrawImageView();
        return true;
    }
    return false;
}

void SelectImageAlone(std::size_t index) {
    for (std::size_t i = 0; i < g_imageView.items.size(); ++i) g_imageView.items[i].selected = i == index ? 1 : 0;
}

void ImageTreePress(tbx::Point where, const Rect& k) {
    // Undoes the drawing's offset of 1 and its scroll. With no scroll, a press at k.top itself
    // gives -1, which the division truncates to row 0.
    const std::int32_t row = (where.v - k.top - 1 + GetImageViewScroll()) / kImageViewRowHeight;
    const ImageTreeFacts facts = CollectImageTreeFacts();
    std::int32_t shown = -1;
    for (std::size_t i = 0; i < g_imageView.items.size(); ++i) {
        // Hidden items are passed over before the count goes up, so shown numbers the visible rows
        // from 0. A press below the last row matches nothing and keeps the selection.
        if (facts.hidden[i] || ++shown != row) continue;
        ImageViewItem& item = g_imageView.items[i];
        // For a row without a parent this is 1 + 20 - 8 = 13, so a press from 13 up to 27 opens or
        // closes it and one elsewhere in the row selects it.
        const int triangle = 1 + item.indent - 8;
        if (ShowsImageTriangle(facts, i) && where.h >= triangle && where.h < triangle + 15) {
            // Reading the children inserts into the vector and can move its storage. The next line
            // therefore looks the item up again by index instead of using the reference.
            if (!item.expanded) ReadImageItemChildren(static_cast<std::int16_t>(i));
            g_imageView.items[i].expanded = g_imageView.items[i].expanded ? 0 : 1;
        } else {
            SelectImageAlone(i);
        }
        RedrawImageView();
        return;
    }
}

void ImageGridPress(tbx::Point where, const Rect& k) {
    const int columns = ImageGridColumns(k.right - k.left, g_imageView.thumbSize);
    const std::int32_t y0 = k.top + 1 - GetImageViewScroll();
    int n = 0;
    for (std::size_t i = 0; i < g_imageView.items.size(); ++i) {
        if (g_imageView.items[i].folder) continue;
        const LongRect cell = ImageGridCell(n++, columns, g_imageView.thumbSize, y0);
        // Cells run downward, so no later one can hold the point either.
        if (where.v < cell.top) break;
        // The gaps between cells and the names under them belong to no cell, and a press there
        // selects nothing.
        if (where.h < cell.left || where.h >= cell.right || where.v >= cell.bottom) continue;
        SelectImageAlone(i);
        RedrawImageView();
        return;
    }
}

}  // namespace
}  // namespace image_view_impl

using namespace image_view_impl;

ImageViewState& ImageView() { return g_imageView; }

void OpenImageViewWindow() {
    EditorWindowSystem& windows = EditorWindows();
    // A second call raises the window that is there, with its list as it was.
    if (g_imageView.window) {
        windows.BringToFront(g_imageView.window);
        return;
    }
    RegisterImageViewClass();
    const Rect client = EditorClientArea();
    const Rect place = ImageViewPlace(PlayerSettings.Get(settings::WindowRects, kImageViewWindowRect), client);
    const auto [window, port] = CreateEditorChildWindow(
        kImageExStyle, kImageViewWindowClassName, GetMessageText(kImageMenuItem, kImageWindowsMenuList), kImageStyle, place);
    if (!window) return;
    // Window and port are stored before the bar's rectangle is worked out, since ImageBounds is
    // empty without the port.
    g_imageView.window = window;
    g_imageView.port = port;
    Rect bar;
    GetImageViewBarRect(&bar);
    g_imageView.bar = CreateScroller(0, 0, 0, bar, kScrollOwnerImageView, kScrollerVertical);
    SetScrollerLine(g_imageView.bar, kScrollerPixelLine);
    // Comes after the bar is made, because filling the list sets the bar's value and range.
    FillImageViewSources();
    windows.ShowWindow(window, true);
    InvalidateImageView(ImageBounds());
    UpdateMenus();
}

void CloseImageViewWindow() {
    if (!g_imageView.window) return;
    const tbx::HWND handle = EditorFrame::HandleOf(g_imageView.window);
    if (tbx::IsHostWindow(handle)) {
        // Read before the close, while the window still has a rectangle. An empty one is not
        // stored.
        const Rect place = tbx::GetHostWindowRect(handle);
        if (!tbx::EmptyRect(place)) PlayerSettings.Set(settings::WindowRects, place, kImageViewWindowRect);
    }
    // The window's procedure destroys it, which forgets it.
    EditorWindows().CloseWindow(g_imageView.window);
    // Still set if closing sent no WM_DESTROY; the state is then cleaned up here.
    if (g_imageView.window) {
        ForgetImageWindow();
        UpdateMenus();
    }
}

bool ImageViewWindowIsOpen() { return g_imageView.port != nullptr; }

bool ImageViewHasIdleWork() { return !g_imageView.pendingPreviews.empty(); }

void ImageViewIdle() {
    if (g_imageView.pendingPreviews.empty()) return;
    // One preview a call keeps the idle work short. It leaves the queue before it is drawn, so an
    // item that cannot be drawn does not hold up the rest.
    const std::int32_t index = g_imageView.pendingPreviews.front();
    g_imageView.pendingPreviews.erase(g_imageView.pendingPreviews.begin());
    if (index < 0 || static_cast<std::size_t>(index) >= g_imageView.items.size()) return;
    ImageViewItem& item = g_imageView.items[static_cast<std::size_t>(index)];
    if (!item.preview) return;
    {
        // MakeImageItemPreview draws into the current port, so the preview's own is set for the
        // call.
        tbx::ScopedPort kept(item.preview.world);
        MakeImageItemPreview(item, tbx::MakeRect(0, 0, kImagePreviewSide, kImagePreviewSide), index, false);
    }
    if (!g_imageView.port || !g_imageView.thumbMode) return;
    // The item's cell, where the grid puts it now.
    const Rect k = ShrunkImageContent();
    const int columns = ImageGridColumns(k.right - k.left, g_imageView.thumbSize);
    // The cell's number is the count of files before the item: with two folders ahead of two
    // files, index 3 is cell 1.
    int n = 0;
    for (std::int32_t i = 0; i < index; ++i)
        if (!g_imageView.items[static_cast<std::size_t>(i)].folder) ++n;
    const LongRect cell = ImageGridCell(n, columns, g_imageView.thumbSize, k.top + 1 - GetImageViewScroll());
    if (cell.Intersects(k)) InvalidateImageView(cell.ToRect());
}

void ResetImageView() {
    // Puts the window's state away first; the lines after it bring back the defaults of the
    // choices that ForgetImageWindow keeps.
    ForgetImageWindow();
    g_imageView.usesSourcesA = 1;
    g_imageView.sourceIndex = 0;
    g_imageView.thumbMode = 0;
    g_imageView.thumbSize = kImageViewDefaultThumbSize;
    g_imageView.header = {};
}

// Builds a list without touching the view's state. Entries with too long a path and files without
// a media kind are dropped and not counted in leftOut; a folder is listed whatever it holds.
std::vector<ImageViewItem> ListImageFolder(const std::string& hostFolder, std::int16_t parent) {
    std::vector<std::pair<std::string, ImageViewItem>> found;
    for (const tbx::FolderEntry& entry : tbx::FolderEntriesOf(hostFolder)) {
        const std::string hostPath = hostFolder + "/" + entry.name;
        ImageViewItem item;
        item.path = tbx::NativePathFromHost(hostPath);
        if (item.path.size() > kImageViewPathLimit) continue;
        item.displayName = tbx::NativePathFromHost(entry.name);
        if (!entry.folder && !IsImageMediaFile(hostPath, item.displayName)) continue;
        item.folder = entry.folder ? 1 : 0;
        item.parent = parent;
        // The key is a string of its own, so moving the item into the pair does not disturb it.
        found.emplace_back(ImageSortKey(item.displayName), std::move(item));
    }
    // Folders come first, then the folded names decide. Names that fold alike are ordered by their
    // exact text, so the result does not hang on the order in which the folder gave them.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.second.folder != b.second.folder) return a.second.folder > b.second.folder;
        if (a.first != b.first) return a.first < b.first;
        return a.second.displayName < b.second.displayName;
    });
    std::vector<ImageViewItem> items;
    items.reserve(found.size());
    for (auto& [key, item] : found) items.push_back(std::move(item));
    return items;
}

void ReadImageItemChildren(std::int16_t index) {
    auto& items = g_imageView.items;
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
    ImageViewItem& folder = items[static_cast<std::size_t>(index)];
    if (!folder.folder || folder.childrenRead) return;
    // Set before reading, so a folder that yields nothing is not read again at the next press.
    folder.childrenRead = true;
    std::vector<ImageViewItem> children = ListImageFolder(tbx::HostPathFromNative(folder.path), index);
    // Cut before counting, as the shift below has to equal the number of items inserted.
    KeepWhatFits(children);
    if (children.empty()) return;
    // If folder 2 gets 3 children, they take places 3 to 5. A parent index of 4 becomes 7 and a
    // queued 6 becomes 9, while indexes up to 2 stay.
    const auto count = static_cast<std::int32_t>(children.size());
    // Items after the folder move down: their parents and waiting previews
    // follow them.
    for (ImageViewItem& item : items)
        if (item.parent > index) item.parent = static_cast<std::int16_t>(item.parent + count);
    for (std::int32_t& pending : g_imageView.pendingPreviews)
        if (pending > index) pending += count;
    // Inserting right after the folder keeps parents ahead of their children. References into
    // items, folder among them, must not be used past this point.
    items.insert(items.begin() + index + 1, std::make_move_iterator(children.begin()),
                 std::make_move_iterator(children.end()));
}

namespace image_view_impl {
namespace {

// 32767 as 32,767.
std::string WithThousands(std::size_t n) {
    std::string digits = std::to_string(n);
    // Works from the right: 1234567 becomes 1234,567 and then 1,234,567. A group of three or fewer
    // digits at the front gets no comma before it.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

}  // namespace
}  // namespace image_view_impl

std::string ImageViewLeftOutNote() {
    const std::int32_t n = g_imageView.leftOut;
    if (n <= 0) return {};
    // One entry left out reads "1 entry not shown", and 1200 read "1,200 entries not shown".
    return WithThousands(static_cast<std::size_t>(n)) + (n == 1 ? " entry" : " entries") +
           " not shown: the view lists " + WithThousands(kImageViewItemLimit) + " at most.";
}

void FillImageViewSources() {
    DisposeImageItems(g_imageView.sourcesA);
    DisposeImageItems(g_imageView.sourcesB);
    tbx::FSSpec scenario;
    std::string folder;
    const tbx::OSErr err = MakeFSSpecFromPath(TheScenario.FilePath, scenario);
    // fnfErr is accepted because the spec still names the folder when the file itself is not
    // there. A scenario without a path gives no folder, and this list stays empty.
    if (!TheScenario.FilePath.empty() && (err == tbx::noErr || err == tbx::fnfErr))
        GetScenarioFolderPath(scenario, folder);
    if (!folder.empty()) {
        // Trailing slashes go, so that the last name is not empty and a subfolder's name can be
        // appended after one slash. A lone / is kept.
        std::string host = tbx::HostPathFromNative(folder);
        while (host.size() > 1 && host.back() == '/') host.pop_back();
        g_imageView.sourcesA.push_back(ImageSourceItem(host, ImageLastNameOf(host)));
        // The first folder called Data, whatever its case, becomes a second source.
        for (const tbx::FolderEntry& entry : tbx::FolderEntriesOf(host))
            if (entry.folder && EqualTextNoCase(entry.name, "Data")) {
                g_imageView.sourcesA.push_back(ImageSourceItem(host + "/" + entry.name, tbx::NativePathFromHost(entry.name)));
                break;
            }
    }
    // Two of these folders can have the same path, which is then offered once.
    std::vector<std::string> seen;
    for (const std::string& host :
         {tbx::ExistingHomeFolderPath(), tbx::ExistingDocumentsFolderPath(), tbx::ExistingPicturesFolderPath()}) {
        if (host.empty() || std::find(seen.begin(), seen.end(), host) != seen.end()) continue;
        seen.push_back(host);
        g_imageView.sourcesB.push_back(ImageSourceItem(host, ImageLastNameOf(host)));
    }
    g_imageView.sourceIndex = 0;
    ShowImageViewSource();
}

void ShowImageViewSource() {
    // Items, queue and leftOut belong to the old source. KeepWhatFits measures the room from the
    // items and adds to leftOut, so both have to be cleared before it runs.
    DisposeImageItems(g_imageView.items);
    g_imageView.pendingPreviews.clear();
    g_imageView.leftOut = 0;
    if (ImageViewItem* source = ImageItemAt(ChosenImageSources(), g_imageView.sourceIndex)) {
        std::vector<ImageViewItem> entries = ListImageFolder(tbx::HostPathFromNative(source->path), -1);
        KeepWhatFits(entries);
        g_imageView.items = std::move(entries);
    }
    // The new list starts at its top. Without a bar there is no value to set.
    if (g_imageView.bar != -1) SetScrollerValue(g_imageView.bar, 0);
    RedrawImageView();
}

// The distance is not needed, as the whole view is composed again from the bar's current value.
void ScrollImageViewWindow(std::int32_t) {
    if (g_imageView.port) DrawImageViewWindow(ImageBounds());
}

// The offscreen is composed in full each time; rect limits just the final copy to the window.
void DrawImageViewWindow(const Rect& rect) {
    if (!g_imageView.window || !g_imageView.port) return;
    const Rect bounds = ImageBounds();
    // A window made larger would copy past an offscreen of its old size.
    if (g_imageView.offscreenBounds != bounds) {
        DisposeOffscreen(g_imageView.offscreen);
        g_imageView.offscreenFailed = false;
        g_imageView.offscreenBounds = bounds;
    }
    // A failure is remembered, so the allocation is not tried again at each draw until the bounds
    // change.
    if (!g_imageView.offscreen && !g_imageView.offscreenFailed)
        g_imageView.offscreenFailed = !NewOffscreen(g_imageView.offscreen, bounds, 0);
    tbx::ScopedPort kept(g_imageView.port);
    tbx::GWorldPtr keptWorld = nullptr;
    tbx::GDHandle keptDevice = nullptr;
    tbx::GetGWorld(&keptWorld, &keptDevice);
    if (g_imageView.offscreen) {
        tbx::SetGWorld(g_imageView.offscreen.world, nullptr);
        SaveDrawingState();
        EraseToBackground(bounds);
        DrawImageViewHeader();
        DrawImageViewContent();
        Rect bar;
        GetImageViewBarRect(&bar);
        // The bar is drawn into the offscreen as well, since the copy would otherwise cover it
        // with background.
        SetScrollerRect(g_imageView.bar, bar);
        DrawScroller(g_imageView.bar, kScrollerNoPart);
        RestoreDrawingState();
        // The window's world is put back before the copy, so that the copy goes into the port with
        // its own world current.
        tbx::SetGWorld(keptWorld, keptDevice);
        BlitImage(g_imageView.offscreen.world, g_imageView.port, &rect, &rect, kBlitCopy, 0, nullptr);
    }
    ResetClip();
    tbx::SetGWorld(keptWorld, keptDevice);
}

void LayoutImageViewHeader() {
    const Rect b = ImageBounds();
    auto& h = g_imageView.header;
    h[kImageToggleA] = tbx::MakeRect(b.left + 5, b.top + 4, b.left + 23, b.top + 22);
    h[kImageToggleB] = tbx::MakeRect(b.left + 26, b.top + 4, b.left + 44, b.top + 22);
    // The maximum keeps the right edge from passing the left: a port 70 wide gives max(60, 48) =
    // 60, an empty popup.
    h[kImagePopup] = tbx::MakeRect(b.left + 60, b.top + 4, std::max(b.left + 60, b.right - 22), b.top + 22);
    h[kImageGridToggle] = tbx::MakeRect(b.right - 20, b.top + 4, b.right - 2, b.top + 22);
}

void DrawImageViewHeader() {
    LayoutImageViewHeader();
    const auto& h = g_imageView.header;
    // The two source toggles show opposite states, as one flag decides both.
    DrawSkinIconToggle(&h[kImageToggleA], g_imageView.usesSourcesA ? kImageToggleOn : kImageToggleOff, kImageIconSourceA);
    DrawSkinIconToggle(&h[kImageToggleB], g_imageView.usesSourcesA ? kImageToggleOff : kImageToggleOn, kImageIconSourceB);
    std::string caption;
    GetImageViewSourceCaption(caption);
    DrawSkinPopupMenu(&h[kImagePopup], caption);
    DrawSkinIconToggle(&h[kImageGridToggle], g_imageView.thumbMode ? kImageToggleOn : kImageToggleOff, kImageIconGrid);
    tbx::ForeColor(tbx::blackColor);
}

void DrawImageViewContent() {
    Rect k;
    GetImageViewContentRect(&k);
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
    tbx::EraseRect(&k);
    tbx::FrameRect(&k);
    // The frame is already drawn; the clip set inside it keeps partly scrolled rows and cells off
    // the frame lines and the header.
    k.top = static_cast<std::int16_t>(k.top + 1);
    k.bottom = static_cast<std::int16_t>(k.bottom - 1);
    tbx::ClipRect(k);
    const std::int32_t v = GetImageViewScroll();
    if (g_imageView.thumbMode)
        DrawImageGridCells(k, v);
    else
        DrawImageTreeRows(k, v);
    DrawImageLeftOutNote(k, v);
    // The bar is drawn next and lies outside this clip.
    ResetClip();
}

void GetImageViewBarRect(Rect* rect) {
    if (!rect) return;
    const Rect b = ImageBounds();
    *rect = tbx::MakeRect(b.right - kImageBarWidth, b.top + kImageHeaderHeight, b.right, b.bottom);
}

Rect GetImageViewContentRect(Rect* rect) {
    const Rect b = ImageBounds();
    // A port narrower than the bar gives an empty width instead of a negative one.
    const Rect k = tbx::MakeRect(b.left, b.top + kImageHeaderHeight, std::max<int>(b.left, b.right - kImageBarWidth), b.bottom);
    if (rect) *rect = k;
    return k;
}

std::int32_t GetImageViewScroll() { return g_imageView.bar == -1 ? 0 : std::max(0, GetScrollerValue(g_imageView.bar)); }

void GetImageViewSourceCaption(std::string& caption) {
    const ImageViewItem* entry = ImageItemAt(ChosenImageSources(), g_imageView.sourceIndex);
    caption = entry ? entry->displayName : std::string();
}

bool HasChildImageItems(std::int16_t index) {
    // -1 is the parent of the items without one, so it has to be refused here or it would match
    // them.
    if (index < 0) return false;
    return std::any_of(g_imageView.items.begin(), g_imageView.items.end(),
                       [index](const ImageViewItem& item) { return item.parent == index; });
}

bool IsImageItemHidden(std::int16_t index) {
    // An index without an item counts as hidden.
    if (index < 0 || static_cast<std::size_t>(index) >= g_imageView.items.size()) return true;
    // Parents come before their items, so the walk ends.
    for (std::int16_t parent = ImageParentOf(static_cast<std::size_t>(index)); parent >= 0;
         parent = ImageParentOf(static_cast<std::size_t>(parent)))
        if (!g_imageView.items[static_cast<std::size_t>(parent)].expanded) return true;
    return false;
}

std::int16_t ImageItemCount(const std::vector<ImageViewItem>& list) { return static_cast<std::int16_t>(list.size()); }

// Clamps an index out of range: in a list of 3, index 7 gives the last item and -1 the first. Null
// means an empty list. The pointer holds until the vector changes.
ImageViewItem* ImageItemAt(std::vector<ImageViewItem>& list, std::int32_t index) {
    if (list.empty()) return nullptr;
    if (index < 0) index = 0;
    return &list[std::min<std::size_t>(static_cast<std::size_t>(index), list.size() - 1)];
}

ImageViewItem* LastImageItem(std::vector<ImageViewItem>& list) { return list.empty() ? nullptr : &list.back(); }

void MakeImageItemPreview(ImageViewItem& item, const Rect& rect, std::int32_t index, bool defer) {
    // Draws into the current port. A result of 2 puts the item in the queue; after other results
    // there is nothing more to do.
    if (DrawFilePreview(item.path, rect, defer ? 1 : 0) != 2) return;
    tbx::FSSpec spec;
    if (MakeFSSpecFromPath(item.path, spec) == tbx::noErr) DeferImagePreview(spec, rect, index);
}

void DeferImagePreview(const tbx::FSSpec& spec, const Rect&, std::int32_t index) {
    // The index is used to store the spec on the item, so it is checked first. The rectangle is
    // not kept: ImageViewIdle draws at the full preview size.
    if (index < 0 || static_cast<std::size_t>(index) >= g_imageView.items.size()) return;
    CopyFSSpec(&g_imageView.items[static_cast<std::size_t>(index)].fileSpec, &spec);
    auto& pending = g_imageView.pendingPreviews;
    // Grown by ten at a time, as the array of the scripts grows.
    if (pending.size() == pending.capacity()) pending.reserve(pending.capacity() + kImagePendingStep);
    pending.push_back(index);
}

int ImageGridColumns(int contentWidth, std::int32_t side) {
    // Content 404 wide with cells of 100 gives 402 / 105 = 3 columns. There is at least 1, as the
    // cell and row sums divide by this number.
    return std::max(1, (contentWidth - 2) / static_cast<int>(side + kImageCellGap));
}

// Cell 4 of 3 columns, with a side of 100 and y0 at 31, is in column 1 and row 1: left 105 + 3 =
// 108, top 31 + 3 + 115 = 149.
LongRect ImageGridCell(int k, int columns, std::int32_t side, std::int32_t y0) {
    const std::int32_t left = (k % columns) * (side + kImageCellGap) + 3;
    const std::int32_t top = y0 + 3 + (k / columns) * (side + kImageLabelRoom);
    return LongRect(left, top, left + side, top + side);
}

std::int32_t ImageViewScrollRange() {
    const Rect k = ShrunkImageContent();
    // Content 463 high in a view of 300 can scroll by 163; content that fits gives 0.
    return std::max<std::int32_t>(0, ImageContentHeight() - (k.bottom - k.top));
}

void PlaceImageViewBar() {
    if (g_imageView.bar == -1) return;
    Rect bar;
    GetImageViewBarRect(&bar);
    SetScrollerRect(g_imageView.bar, bar);
    const std::int32_t most = ImageViewScrollRange();
    SetScrollerMin(g_imageView.bar, 0);
    SetScrollerMax(g_imageView.bar, most);
    // A value of 400 comes down to 163 when the range shrinks to that, so the view does not stay
    // beyond the end of its content.
    SetScrollerValue(g_imageView.bar, std::clamp(GetScrollerValue(g_imageView.bar), 0, most));
}

void ImageViewPress(tbx::Point where) {
    if (!g_imageView.port) return;
    Rect bar;
    GetImageViewBarRect(&bar);
    if (tbx::PtInRect(where, bar)) {
        // The range is brought up to date before tracking, so the drag works with the current
        // content height.
        PlaceImageViewBar();
        tbx::ScopedPort kept(g_imageView.port);
        ScrollerMouseDown(g_imageView.bar);
        return;
    }
    // The header test reads the stored rectangles, so they are laid out from the present bounds
    // first.
    LayoutImageViewHeader();
    if (ImageHeaderPress(where)) return;
    // The shrunk rectangle is the one the items are drawn in; a press on the top or bottom frame
    // line does nothing.
    const Rect k = ShrunkImageContent();
    if (!tbx::PtInRect(where, k)) return;
    if (g_imageView.thumbMode)
        ImageGridPress(where, k);
    else
        ImageTreePress(where, k);
}

}  // namespace lv6
