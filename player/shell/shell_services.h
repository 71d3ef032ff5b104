#pragma once
// The program's runtime services: the script engine's, with what the shell
// provides to the runtime (the debug window, the window skin under every
// screen). The authoring windows add theirs in a subclass.

#include "player/script/engine_services.h"

namespace lv6 {

class PlayerRuntimeServices : public ScriptRuntimeServices {
public:
    void DrawWindowSkin() override;

    bool DebugWindowOpen() override;
    void ResetDebugWindowForScreen() override;
    void TraceCommandInDebugWindow(std::string_view name) override;
    void BeginIdleTiming() override;
    void EndIdleTiming() override;
    void DrawDebugWindow(std::uint8_t flag) override;
    void InitDebugWindow() override;
    void DisposeDebugWindow() override;
    void DebugWindowMouseDown() override;
    void DebugWindowKey(char character, std::int16_t modifiers) override;
    void RedrawDebugRect(const tbx::Rect& rect) override;
};

// The script engine with these services: what the program and the
// player library install.
void InstallPlayerRuntimeServices();

}  // namespace lv6
