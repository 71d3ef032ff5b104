#pragma once
// The scene window's class: it paints the stage copy with its rulers, the
// two scroll bars and the docked tool strip; a press on a bar scrolls, one
// on the stage view goes to the stage, one on the docked tools to the
// tools, keys go to the stage; a new size lays the bars out again; its
// close box hides it, and the tools window with it (it is made once).

#include <cstdint>

#include "player/toolbox/host_windows.h"

namespace lv6 {

inline constexpr const char* kSceneWindowClassName = "Vantiro_Base_Screen";

// Registers the class unless it is registered.
void RegisterSceneWindowClass();
tbx::LRESULT SceneWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam);
// The event record's modifier bits (shift 0x0200, option 0x0800, control
// 0x1000) of a mouse message's key flags and the keyboard.
std::int16_t SceneWindowModifiers(tbx::WPARAM mouseKeys);
// The same bits for a key's message (tbx::KeyHeldWith).
std::int16_t KeyboardModifiers(tbx::LPARAM keyDown);

}  // namespace lv6
