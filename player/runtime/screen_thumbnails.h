#pragma once
// The editing windows' reduced pictures of screens: one cached per screen,
// made by rendering the screen at full size and shrinking its document
// area into 180 x 180, drawn in a frame that marks the current screen.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

std::int16_t FindThumbnailIndex(std::uint16_t screenId);
void MakeScreenThumbnail(std::uint16_t screenId);
void RefreshScreenThumbnail(std::uint16_t screenId);
void DrawScreenThumbnail(tbx::Point topLeft, std::uint16_t screenId);
void RemoveScreenThumbnail(std::uint16_t screenId);
void ClearThumbnailCache();

}  // namespace lv6
