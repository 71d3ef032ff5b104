#pragma once
// The window skin as a scenario file gives it: whether the player window
// has a title bar, whether the scenario asks for a window shaped by a
// picture, the key colour cut out of that picture and the picture media.
// Both scenario readers read the skin block:
//
//   u8 title bar, u8 skin present; when present: u8 enabled, three u16
//   key colour components, u16 media id (the words in the file's byte
//   order: reversed when the byte-order flag is 1 or 2)
//
// The picture itself is loaded by the player shell.

#include <cstdint>

#include "player/model/memory_stream.h"
#include "player/model/record_image.h"

namespace lv6 {

struct WindowSkinRecord {
    RGBColor keyColor{0, 0, 0};
    std::uint8_t enabled = 0;
    std::uint8_t titleBar = 0;
    // Natural bounds of the loaded picture; empty when none.
    Rect bounds{0, 0, 0, 0};
    // 65535 when none.
    std::uint16_t mediaId = kNoId;
};

extern WindowSkinRecord WindowSkin;

// From an open plain scenario file; each read's result goes to
// LastOSError. True when the last read succeeded.
bool ReadWindowSkinSettings(std::int16_t refNum, std::int16_t byteOrderFlag);
// From the packed reader's stream; true when no read fell short. A block
// cut short leaves the enabled byte and the key colour as they were.
bool ReadWindowSkinSettingsPacked(MemoryStream& stream, std::int16_t byteOrderFlag);

// 65535 is stored when no media has the id.
void SetWindowSkinMediaId(std::uint16_t id);
std::uint16_t GetWindowSkinMediaId();
bool IsWindowSkinEnabled();
bool HasWindowTitleBar();
RGBColor GetWindowSkinKeyColor();
Rect GetWindowSkinBounds();
// Not enabled, no media, key colour black; the title bar stays.
void ClearWindowSkinSettings();
// The state at start-up.
void InitWindowSkin();

}  // namespace lv6
