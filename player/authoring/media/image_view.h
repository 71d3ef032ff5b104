#pragma once
// The image view (Windows > Images): folders of pictures on disk as a tree
// or a grid of previews. Two source lists name where it looks: A the
// opened scenario's folder and its "Data" folder, B the person's home,
// documents and pictures folders.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "player/authoring/outline/long_rect.h"
#include "player/model/offscreens.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

inline constexpr std::size_t kImageViewWindowRect = 13;
inline constexpr const char* kImageViewWindowClassName = "Vantiro_Base_Images";
inline constexpr std::int32_t kImageViewDefaultThumbSize = 70;
inline constexpr int kImageViewRowHeight = 20;
inline constexpr int kImagePreviewSide = 110;
// Longer paths are left out of the lists.
inline constexpr std::size_t kImageViewPathLimit = 999;
// The items' parents are 16-bit indices: entries of a folder past this
// many items in all are left out, and the view says how many.
inline constexpr std::size_t kImageViewItemLimit = 32767;

struct ImageViewItem {
    std::string path;  // native
    std::string displayName;
    std::uint8_t folder = 0;
    std::uint8_t expanded = 0;
    std::uint8_t selected = 0;
    std::int16_t parent = -1;
    std::int16_t indent = 0;
    Offscreen preview;
    tbx::FSSpec fileSpec;  // filled when the preview waits
    std::uint8_t marked = 0;
    // A folder's children are read at its first expansion.
    bool childrenRead = false;
};

// The header's rectangles, in the order of the layout.
enum : std::size_t { kImageToggleA = 0, kImageToggleB = 1, kImagePopup = 2, kImageGridToggle = 3 };

struct ImageViewState {
    std::vector<ImageViewItem> items;
    std::vector<ImageViewItem> sourcesA;
    std::vector<ImageViewItem> sourcesB;
    std::uint8_t usesSourcesA = 1;
    std::int16_t sourceIndex = 0;
    std::uint8_t thumbMode = 0;
    std::int32_t thumbSize = kImageViewDefaultThumbSize;
    std::vector<std::int32_t> pendingPreviews;
    // Entries of the folders read that the list had no room for.
    std::int32_t leftOut = 0;
    EditorWindow window = 0;
    CGrafPtr port = nullptr;
    Offscreen offscreen;
    Rect offscreenBounds{};
    bool offscreenFailed = false;
    std::int16_t bar = -1;
    std::array<Rect, 4> header{};
};

ImageViewState& ImageView();

void OpenImageViewWindow();
void CloseImageViewWindow();
bool ImageViewWindowIsOpen();
// One deferred preview made, at an idle turn of the editor.
void ImageViewIdle();
// Previews are left to make.
bool ImageViewHasIdleWork();
// Forgets the window without closing it (its bar deleted), and the lists.
void ResetImageView();

// The lists' entries for the folders that exist, then the chosen entry's
// contents in ImageViewItems.
void FillImageViewSources();
void ShowImageViewSource();
// Subfolders and media files of a host folder as items of the parent
// (folders first, names case-ignored).
std::vector<ImageViewItem> ListImageFolder(const std::string& hostFolder, std::int16_t parent);
// Reads a folder's children into the list after it, once.
void ReadImageItemChildren(std::int16_t index);
// The line under the content when entries were left out; empty otherwise.
std::string ImageViewLeftOutNote();

void ScrollImageViewWindow(std::int32_t delta);
void DrawImageViewWindow(const Rect& rect);
void LayoutImageViewHeader();
void DrawImageViewHeader();
void DrawImageViewContent();
void GetImageViewBarRect(Rect* rect);
Rect GetImageViewContentRect(Rect* rect);
std::int32_t GetImageViewScroll();
void GetImageViewSourceCaption(std::string& caption);
bool HasChildImageItems(std::int16_t index);
bool IsImageItemHidden(std::int16_t index);
std::int16_t ImageItemCount(const std::vector<ImageViewItem>& list);
// An index past the end gives the last item; null for an empty list.
ImageViewItem* ImageItemAt(std::vector<ImageViewItem>& list, std::int32_t index);
ImageViewItem* LastImageItem(std::vector<ImageViewItem>& list);
void MakeImageItemPreview(ImageViewItem& item, const Rect& rect, std::int32_t index, bool defer = true);
void DeferImagePreview(const tbx::FSSpec& spec, const Rect& rect, std::int32_t index);

// The grid's columns for a content width: at least one.
int ImageGridColumns(int contentWidth, std::int32_t side);
// The k-th file's cell, with y0 the grid's top.
LongRect ImageGridCell(int k, int columns, std::int32_t side, std::int32_t y0);
// Pixels of content past the content rectangle's height (the bar's range).
std::int32_t ImageViewScrollRange();
// Places the bar, its range and value kept inside it.
void PlaceImageViewBar();
void ImageViewPress(tbx::Point where);

}  // namespace lv6
