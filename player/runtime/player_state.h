#pragma once
// The program-wide values of a run: the run state the runtime keeps
// (PlayerState), the screen change a script asked for (PendingTransition),
// and what the host bound the engine to (window, port, scene size, modes,
// the current event). Each group can be reset, so that tests do not depend
// on their order.

#include <cstdint>
#include <string>

#include "player/model/record_image.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"

namespace lv6 {

struct PlayerState {
    std::uint8_t running = 0;
    std::int16_t currentScreen = -1;
    std::int16_t currentSequence = -1;
    std::uint32_t screenStartTick = 0;
    std::uint32_t sceneStartTick = 0;
    std::uint32_t lastActivityTick = 0;  // LastInputTick
    // The object whose command runs, -1 none.
    std::int16_t eventObject = -1;
    std::int16_t hoveredObject = -1;
    std::int16_t previousHoveredObject = -1;
    tbx::Point mousePoint;
    // The point recorded with the event being run.
    tbx::Point eventPoint;
    std::int16_t currentCursor = 128;
    std::uint8_t cursorVisible = 1;
    // While "Before screen draw" commands run: no transitions.
    std::uint8_t openingScreen = 0;
    std::uint8_t screenHasObjectScripts = 0;
    // Off: showing, hiding and re-rendering text objects do nothing.
    std::uint8_t screenRefresh = 1;
};

extern PlayerState ThePlayerState;
// Set by the stop command and by Escape; the next idle turn answers 0.
extern std::uint8_t QuitRequested;

void ResetPlayerState();

// The screen change requested by the running script. A page turn (book
// direction 1 or 2) is the next composition's split, of `duration` steps
// on the scene inset by `margin`; that composition clears it.
struct PendingTransitionRecord {
    std::uint16_t target = 65535;
    std::uint16_t bookDirection = 65535;  // 1 backward, 2 forward
    std::uint16_t effect = 65535;         // effect media id
    std::uint16_t duration = 50;
    std::uint16_t margin = 0;
};
extern PendingTransitionRecord PendingTransition;

// The host's event, 16 bytes in the toolbox layout: kind, message, time
// stamp in ticks, mouse point (v, h), modifiers.
class EventRecord : public RecordImage<16> {
public:
    LV6_FIELD(std::uint16_t, What, 0)
    LV6_FIELD(std::uint32_t, Message, 2)
    LV6_FIELD(std::uint32_t, When, 6)
    LV6_FIELD(Point, Where, 10)
    LV6_FIELD(std::uint16_t, Modifiers, 14)
};
static_assert(sizeof(EventRecord::bytes) == 16);

// Event kinds of EventRecord::What.
enum : std::uint16_t { kNullEvent = 0, kMouseDown = 1, kMouseUp = 2, kKeyDown = 3, kKeyUp = 4, kUpdateEvt = 6 };

// --- Host binding ----------------------------------------------------------

extern std::string ModuleFolderPath;  // at most 511 characters
extern std::uint8_t KeepMediaSpecs;
extern std::uint8_t UrlMediaMode;
extern std::uint8_t DebugMode;
extern std::uint8_t ScreenRecording;
extern tbx::GrafPtr PlayerPort;
extern tbx::HDC PlayerDC;
extern tbx::WindowRef PlayerWindow;
// The shell's player window ("Exec Window").
extern tbx::WindowRef ExecWindow;
extern tbx::Rect SceneRect;
extern std::int16_t SceneWidth;
extern std::int16_t SceneHeight;
extern std::int16_t SceneDepth;
extern tbx::OSType ScenePixelFormat;
extern EventRecord CurrentEvent;
extern std::string PlayerName;

// 8 for depth 8, 'L565' for 16, 'BGRA' for 32, 'L555' otherwise.
tbx::OSType ScenePixelFormatForDepth(std::int16_t depth);
using tbx::k16LE565PixelFormat;

void ResetHostBinding();

}  // namespace lv6
