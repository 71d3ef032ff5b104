#pragma once
// The debug window's live trace beside the scene: the current screen, the
// free memory, the queued events and the time of an idle turn as bars with
// their peaks, the last named event and the last traced command, and every
// variable with its value under a skinned scroll bar.
//
// Everything draws into the debug port (DebugPort, given to
// C_Player_Initialize) and does nothing without one. The engine calls in
// only when the debug flag (DebugMode) is set.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"

namespace lv6 {

inline constexpr int kIdleSampleCount = 9;
inline constexpr std::int16_t kDebugMessageList = 6001;

struct DebugWindowState {
    tbx::GrafPtr savedPort = nullptr;
    tbx::Rect bounds;
    std::string screenName;
    std::string lastCommand;  // emptied once shown
    std::string shownCommand;
    std::string shownEvent;
    std::array<double, kIdleSampleCount> idleSamples{};  // milliseconds
    std::int16_t sampleIndex = 0;
    double idleAverage = 0.0;
    double idlePeak = 0.0;
    // The start of the idle turn (milliseconds), then its length.
    double idleTurn = 0.0;
    std::int16_t queueNow = -1;
    std::int16_t queuePeak = 0;
    std::uint32_t lastDrawing = 0;  // tick
    std::int16_t scrollBar = -1;
    std::int16_t firstRow = 0;
};

extern DebugWindowState DebugWindowData;

// Forgets everything, the shown texts and the scroll bar's id among it (the
// bar itself stays in the scroller table).
void ResetDebugWindow();

// The engine's test for its hooks: the debug flag is set and the window
// has a port.
bool IsDebugWindowActive();

// Makes the scroll bar and clears the idle statistics.
void InitDebugWindow();
void DisposeDebugWindow();
// A screen opened: its name, fresh peaks, the whole window redrawn.
void ResetDebugWindowForScreen();
void TraceCommandInDebugWindow(std::string_view name);
void BeginIdleTiming();
void EndIdleTiming();
// Unforced, at most once every 30 ticks; force != 0 draws at once.
void DrawDebugWindow(std::uint8_t force);
// Erases the rectangle of the window, then draws the window forced.
void RedrawDebugRect(const tbx::Rect& rect);
// A press in the scroll bar's column is tracked by the bar.
void DebugWindowMouseDown();
void DebugWindowKey(char character, std::int16_t modifiers);
// The scroll bar's callback.
void ScrollDebugWindow(std::int32_t change);

}  // namespace lv6
