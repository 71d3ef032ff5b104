#include "player/runtime/input_events.h"

// Placeholder bodies until this file is written.
namespace lv6 {

void HandleMouseDown() {}
void HandleMouseUp() {}
void HandleRightMouseDown() {}
void HandleRightMouseUp() {}
void HandleMouseMove() {}
int HandleKeyboard(std::uint8_t /*character*/, std::int16_t /*modifierCode*/) { return -1; }
void UpdateHoverCursor() {}
std::int16_t HyperTextLinkCallback(std::int16_t /*action*/, const unsigned char* /*text*/) { return -1; }
void InstallHyperTextCallback(void* /*mediaHandler*/) {}
void RemoveHyperTextCallback(void* /*mediaHandler*/) {}
void ResetInputEvents() {}

}  // namespace lv6
