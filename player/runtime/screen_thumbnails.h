#pragma once
// The editing windows' reduced pictures of screens: one cached per screen,
// made by rendering the screen at full size and shrinking its document
// area into 180 x 180, drawn in a frame that marks the current screen.

#include <cstdint>

#include "player/model/offscreens.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

class SceneRuntimeServices;

// Set from each thumbnail made (all of a scenario share the document's
// proportions); the outline's screen overview lays its cells out by them.
// The values before the first thumbnail are the outline's own defaults.
inline std::int16_t ScreenThumbnailWidth = 180;
inline std::int16_t ScreenThumbnailHeight = 190;
inline std::int16_t ScreenThumbnailCellWidth = 230;
inline std::int16_t ScreenThumbnailCellHeight = 230;

// -1 when the screen has no entry.
std::int16_t FindThumbnailIndex(std::uint16_t screenId);
// An id that names no screen gets no entry; a screen that has one keeps it,
// its pixels rendered anew.
void MakeScreenThumbnail(std::uint16_t screenId);
// Then the whole outline window is invalidated, through the player shell.
void RefreshScreenThumbnail(std::uint16_t screenId);
// The same from a render of the screen at full size that its caller holds
// already, on the working rectangle of the thumbnails' own render (the
// document and 200 pixels around it); from a render of its own otherwise.
void RefreshScreenThumbnailFrom(const Offscreen& render, std::uint16_t screenId);
// Into the current port, its top-left corner at the point.
void DrawScreenThumbnail(tbx::Point topLeft, std::uint16_t screenId);
void RemoveScreenThumbnail(std::uint16_t screenId);
void ClearThumbnailCache();

// The screen's background, then each of its objects on a visible layer, in
// list order, as the runtime draws them: what renders a thumbnail until the
// editing windows install their stage renderer (RuntimeServices).
void RenderScreenStandIn(const Offscreen& work, std::uint16_t screenId);

// The cache as it stands (tests and the outline): entries in list order,
// null past the end.
std::int16_t ScreenThumbnailCount();
std::int16_t ScreenThumbnailCapacity();
const Offscreen* ScreenThumbnailAt(std::int16_t index);

// The model's scene-runtime seam answering the three thumbnail calls;
// installed by the program at start.
SceneRuntimeServices& ScreenThumbnailServices();
void InstallScreenThumbnailServices();

// Empty cache, the sizes back to their defaults (tests).
void ResetScreenThumbnails();

}  // namespace lv6
