#pragma once
// The four scene-sized offscreens of a run: the composed scene, the two
// work buffers of transitions and the picture kept before a screen change;
// the drawing bracket that makes the scene the current port, the erase to
// the screen's colour, and the copy of a scene rectangle to the window.

#include <cstdint>

#include "player/model/offscreens.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/region.h"

namespace lv6 {

extern Offscreen SceneOffscreen;             // the screen's own depth
extern Offscreen TransitionSourceOffscreen;  // ScenePixelFormat
extern Offscreen TransitionTargetOffscreen;
extern Offscreen PreviousSceneOffscreen;
// Kept from the creation for the device copies.
extern tbx::HDC SceneDC;
// Result of the last offscreen, movie or path call.
extern std::int16_t LastGraphicsErr;
// Given to every scene offscreen's creation.
extern std::uint32_t OffscreenCreationFlags;

// Sets SceneRect and makes the four, releasing any held first. False when
// one could not be made: what was made is released and the out-of-memory
// message shown.
bool CreateSceneOffscreens();
void ReleaseSceneOffscreens();

// Makes the scene offscreen the current port (one save slot; no nesting).
// With a region: the skin is drawn through it, then the clip opens wide.
void BeginSceneDrawing(tbx::RgnHandle clip);
void EndSceneDrawing();
// The whole scene in the current screen's background colour, back colour
// white, the skin over it; the scene stays the current port.
void EraseSceneOffscreen();
// The scene into PreviousSceneOffscreen, the start of the next transition.
void KeepScenePicture();
// A scene rectangle to the same place in the window; nothing when it
// starts above or left of the scene, cut to the scene's right and bottom.
void ShowSceneRect(tbx::Rect rect);
// The current port's clip from -32767 to 32767 on both axes.
void ClipToMaxRect();

// Releases the four and clears the values (tests).
void ResetSceneOffscreens();

}  // namespace lv6
