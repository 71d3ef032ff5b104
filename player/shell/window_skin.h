#pragma once
// The window skin: its picture, drawn under every screen, and the window cut to it.
//
// The settings (title bar, enabled, key colour, media id, bounds) are the
// model's WindowSkin record (player/model/window_skin_settings.h); the
// picture loaded from the skin media lives here, beside it. A picture
// media's file is either a plain picture or, with the packed-pictures
// setting and the media's packed flag on, a packed picture file ("ClVd")
// that the media runtime's reader rebuilds.

#include <cstdint>

#include "player/model/offscreens.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"

namespace lv6 {

// Loads the picture media into the skin picture. 0 and nothing changed when
// no media has the id. Otherwise the id becomes the skin's and the answer is
// 0 or an error code; an error clears the skin (the title bar stays). A
// packed file whose sizes do not hold together answers 0 and keeps the
// previous picture; an offscreen that cannot be made answers 0 with none.
tbx::OSErr LoadWindowSkin(std::uint16_t mediaId);
// Loads the skin's media again and refreshes the scene window and the
// inspector palette; 0 when the media no longer exists.
tbx::OSErr ReloadWindowSkin();

// The whole picture scaled into the rectangle of the world: a copy, or,
// after DrawWindowSkinInEditView asked for it, transparent on the key
// colour. The request is cleared by every call.
void DrawWindowSkin(tbx::GWorldPtr world, const tbx::Rect& rect);
// As DrawWindowSkin, transparent when the skin is enabled.
void DrawWindowSkinInEditView(tbx::GWorldPtr world, const tbx::Rect& rect);

bool HasWindowSkin();
// The picture's world; null when none is loaded.
tbx::GWorldPtr GetWindowSkinOffscreen();
// Drops the picture; the bounds become empty.
void DisposeSkinPicture();
// The picture and the settings; the title bar stays.
void ClearWindowSkin();

// With the skin enabled and a picture loaded: the window loses its frame
// and is cut to the picture's pixels that are not the key colour (its
// whole rectangle when every pixel is), redrawn; true. Otherwise the window
// is left as it is; false. For the player window when it is made and
// whenever the skin changes while playing.
bool CutWindowToSkin(tbx::HWND window);

// The start-up state: no picture, the settings' own start-up state, no
// transparent request.
void ResetWindowSkin();

}  // namespace lv6
