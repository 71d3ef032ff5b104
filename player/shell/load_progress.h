#pragma once
// The two displays of a scenario being read: the load progress dialog of
// the plain reader (two lines of text and a bar) and the progress window of
// the packed reader (a shaped window painted from "p_rogress_bar.png" of
// the data folder, its bar filled in 17 steps). Both let the window system
// paint while the file is read; input stays queued for the message loop.

#include <cstdint>
#include <string_view>

#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/region.h"

namespace lv6 {

void OpenLoadProgress(std::int32_t total);
bool AdvanceLoadProgress(std::int32_t steps, std::string_view secondLine, std::string_view firstLine);
void CloseLoadProgress();
// The dialog's window, null when closed; its steps done.
tbx::HWND LoadProgressWindow();
std::int32_t LoadProgressDone();

// 0, or -1 when the class cannot be registered.
int RegisterProgressWindowClass();
void ShowProgressWindow();
void DrawProgressWindow();
void DestroyProgressWindow();
void ReleaseProgressPictures();
tbx::HWND ProgressWindow();

// The full look's part shown at a step: columns from the left (horizontal)
// or rows from the bottom (vertical), for a window or picture of that size.
int ProgressColumns(int width, int step);
int ProgressRows(int step);

// The union of the horizontal runs of pixels that are not the key colour,
// over the picture's rows from its top to its bottom less `leaveOutRows`,
// into `out`; false (out emptied) without a picture or when every pixel
// is the key colour.
bool BuildRegionFromPicture(tbx::GWorldPtr picture, tbx::RGBColor key, int leaveOutRows, tbx::RgnHandle out);

// The shell's side of the model's seams: the two progress displays, the
// window skin settings.
void InstallPlayerShellServices();
void ResetLoadProgress();

}  // namespace lv6
