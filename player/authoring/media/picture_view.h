#pragma once
// The picture view: the image media selected in the media browser at its
// natural size, scrolled by two bars.

#include <cstdint>

#include "player/model/offscreens.h"
#include "player/shell/window_layer.h"

namespace lv6 {

// Its place and size: entry of settings::WindowRects.
inline constexpr std::size_t kPictureViewWindowRect = 7;
inline constexpr char kPictureViewWindowClassName[] = "LV6PictureView";
// Our texts: the title and the header's words.
inline constexpr std::int16_t kPictureViewTextList = 9030;
inline constexpr int kPictureViewHeaderHeight = 30;

struct PictureViewState {
    EditorWindow window = 0;
    CGrafPtr port = nullptr;
    // The picture at its natural size, its top-left at (0, 0); none when
    // it could not be read.
    Offscreen picture;
    Rect pictureBounds;
    std::int16_t vBar = -1;
    std::int16_t hBar = -1;
    std::int16_t mediaIndex = -1;
    bool unreadable = false;
};
PictureViewState& PictureView();

// The media drawn into a new picture offscreen; false, the view empty,
// when its file gives no picture.
bool LoadPictureViewMedia(std::int16_t mediaIndex);

void GetPictureViewVBarRect(Rect* rect);
void GetPictureViewHBarRect(Rect* rect);
// Where the picture is shown: below the header, beside the bars.
Rect GetPictureViewDestination();
// Minimum, maximum and value of a bar, each only when asked for; a range
// of one step reports its minimum.
void GetPictureViewVScroll(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* value);
void GetPictureViewHScroll(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* value);
// The visible part of the picture into the window.
void DrawPictureView();
void ScrollPictureWindow(std::int32_t delta);
// The header, the picture and the bars (ranged to the window's size).
void DrawPictureViewWindow();
// A press in port coordinates: the bars track it.
void PictureViewPress(tbx::Point where);

// Media > Show Picture: the window made or brought to the front on the
// browser's selected image; a beep for another kind or none.
void ShowPictureView();

bool PictureViewIsOpen();

void ClosePictureView();

// Forgets the window without closing it (its bars deleted, the picture
// freed).
void ResetPictureView();

}  // namespace lv6
