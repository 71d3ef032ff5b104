/*
 * Runs the statements that act on the player as a whole: the place, style and shape of its window,
 * the cursor, alerts, waiting, and system restart or shutdown. Bodies with arguments read them
 * through CommandArgs and return early when one fails. BeginDragScene, MoveScene and EndDragScene
 * work together through g_drag, which changes what MoveScene's arguments mean. Changing the skin
 * goes through hooks that are installed from outside with SystemWindowSkinHooks. Registration must
 * follow that of the built-in statements, since it replaces the bodies of two of them.
 */
#include "player/script/system_statements.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "player/model/display_modes.h"
#include "player/model/input_state.h"
#include "player/model/media_records.h"
#include "player/model/message_boxes.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/model/window_skin_settings.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/object_commands.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_instances.h"
#include "player/script/command_args.h"
#include "player/script/functions.h"
#include "player/script/script_runner.h"
#include "player/script/statement_registry.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/power.h"
#include "player/toolbox/user.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace system_statements_impl {
namespace {

constexpr std::int16_t kResetCode = 74;
constexpr std::int16_t kMoveSceneCode = 148;
constexpr std::int16_t kBeginFullScreenCode = 149;
constexpr std::int16_t kEndFullScreenCode = 150;
constexpr std::int16_t kBeginDragSceneCode = 184;
constexpr std::int16_t kEndDragSceneCode = 185;
constexpr std::int16_t kAlertCode = 199;
constexpr std::int16_t kRestartSystemCode = 201;
constexpr std::int16_t kShutDownSystemCode = 202;
constexpr std::int16_t kShowCursorCode = 220;
constexpr std::int16_t kSetCursorCode = 221;
constexpr std::int16_t kChangeSkinFromFileCode = 225;
constexpr std::int16_t kChangeSkinFromMediaCode = 226;
constexpr std::int16_t kSetPlayerTitleVisibleCode = 233;
constexpr std::int16_t kSetPlayerCloseButtonVisibleCode = 234;
constexpr std::int16_t kResetPlayerToDefautSettingsCode = 237;
constexpr std::int16_t kLockExitCode = 243;
constexpr std::int16_t kSleepCode = 249;
constexpr std::int16_t kCenterScreenCode = 263;

constexpr std::int16_t kFirstCursorResource = 2000;
constexpr std::uint16_t kNoSuchMedia = 4;
constexpr std::uint16_t kNotAPicture = 5;
constexpr std::int16_t kTextOfCaller = -1;

// The drag in progress: the distance from the window's corner to the pointer, and whether it
// applies. Outside code sees it read-only through CurrentSceneDrag.
SceneDrag g_drag;

// Any hook may be empty, so each is tested before it is called.
WindowSkinHooks& Hooks() {
    static WindowSkinHooks hooks;
    return hooks;
}

// Window places are 16-bit on the screen: farther ones stop at the edge of
// that range rather than wrap to the other side.
int ScreenCoordinate(std::int64_t value) {
    // Callers that add offsets do so in 64 bits, so the sum cannot overflow before it is clamped
    // here: 40000 becomes 32767 and -40000 becomes -32768.
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}

// Null when there is no player window, so callers test the result.
tbx::HWND PlayerHostWindow() { return PlayerWindow ? tbx::GetHostWindowOfPort(PlayerWindow) : nullptr; }

// The player window's content to (h, v) on the screen, left where it is in
// the stacking order, and its scene painted again.
void PlaceSceneWindow(std::int64_t h, std::int64_t v) {
    if (!PlayerWindow) return;
    tbx::MoveWindow(PlayerWindow, ScreenCoordinate(h), ScreenCoordinate(v));
    tbx::InvalRect(PlayerWindow, SceneRect);
}

void Alert(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({3, 4})) return;
    std::int32_t kind = 0;
    // The arguments are read in the order 3, 2, 1. When both the kind and the caption are bad, the
    // kind ends the statement before the caption is evaluated.
    if (!args.Truncated(3, kind)) return;
    std::string message;
    if (!args.String(2, message)) return;
    std::string caption;
    if (!args.String(1, caption)) return;
    // Kind 1 has no answer to give, so a fourth argument is ignored. Any other number asks with OK
    // and Cancel.
    if (kind == 1) {
        AlertOk(message.c_str(), caption.c_str());
        return;
    }
    const bool ok = AlertOkCancel(kTextOfCaller, message.c_str(), caption.c_str());
    if (args.Count() < 4) return;
    // The variable is looked up only after the box has closed. If none is found, the answer is
    // dropped; otherwise it gets 1 for OK and 0 for Cancel.
    const std::int32_t variable = args.FindVariableArgument(4);
    if (variable >= 0) VariableListAt(static_cast<std::int16_t>(variable)).SetCurrentValue(ok ? 1 : 0);
}

void Sleep(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int32_t ticks = 0;
    if (!args.Truncated(1, ticks)) return;
    // A plain wait: unlike the steps of a sound fade, it does not service the sounds itself.
    DelayTicks(ticks);
}

void ShowCursorStatement(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    double flag = 0;
    if (!args.Number(1, flag)) return;
    // Compared without truncation, so 0.5 shows the cursor; only 0 itself hides it.
    if (flag == 0)
        ForceHideCursor();
    else
        ForceShowCursor();
}

void SetCursor(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int32_t number = 0;
    if (!args.Truncated(1, number)) return;
    // Script cursor 3 is resource 2003. The sum is made in 64 bits because a number near the top
    // of the int range would overflow in 32.
    const std::int64_t resource = std::int64_t{kFirstCursorResource} + number;
    // Past the int range no resource can have the number anyway.
    if (resource <= std::numeric_limits<int>::max()) SetCursorResource(static_cast<int>(resource));
}

void LockExit(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int32_t flag = 0;
    if (!args.Truncated(1, flag)) return;
    // Only the low byte is kept: 256 stores 0 and -1 stores 255.
    PlayerSettings.Set(settings::EscapeQuits, static_cast<std::uint8_t>(flag & 0xFF));
}

// Remembers where in the window the pointer took hold, so that the same spot stays under it. With
// the pointer at 500 and the corner at 450 the offset is 50, and a later MoveScene to 600 puts the
// corner at 550.
void BeginDragScene(std::string&) {
    const tbx::Point mouse = tbx::User().PointerPosition();
    const tbx::Point corner = tbx::WindowPosition(PlayerWindow);
    g_drag.offsetH = mouse.h - corner.h;
    g_drag.offsetV = mouse.v - corner.v;
    g_drag.dragging = 1;
}

// Clears the offsets together with the flag, so the next MoveScene places the window directly
// again.
void EndDragScene(std::string&) { g_drag = SceneDrag{}; }

void MoveScene(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int32_t h = 0;
    std::int32_t v = 0;
    if (!args.Truncated(1, h) || !args.Truncated(2, v)) return;
    // During a drag the arguments are taken as the pointer's position and the stored offset is
    // subtracted. Otherwise they give the window's own place, shifted by the left and top of its
    // port rectangle.
    if (g_drag.dragging) {
        PlaceSceneWindow(std::int64_t{h} - g_drag.offsetH, std::int64_t{v} - g_drag.offsetV);
    } else if (PlayerWindow) {
        PlaceSceneWindow(std::int64_t{h} + PlayerWindow->portRect.left, std::int64_t{v} + PlayerWindow->portRect.top);
    }
}

void CenterScreen(std::string&) {
    // Half the space left over: a document 800 wide on a screen of 1920 starts at 560. One wider
    // than the screen gets a negative place and overhangs both sides equally.
    const int left = (tbx::GetSystemMetrics(tbx::SM_CXSCREEN) - TheScenario.DocumentWidth) / 2;
    const int top = (tbx::GetSystemMetrics(tbx::SM_CYSCREEN) - TheScenario.DocumentHeight) / 2;
    if (!PlayerWindow) return;
    tbx::MoveWindow(PlayerWindow, ScreenCoordinate(left), ScreenCoordinate(top));
    // Repaints the whole port, where PlaceSceneWindow repaints only SceneRect.
    tbx::InvalRect(PlayerWindow, PlayerWindow->portRect);
}

void SetPlayerTitleVisible(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int32_t number = 0;
    if (!args.Truncated(1, number)) return;
    // Only the low byte counts, so 256 hides the title just as 0 does.
    const bool wanted = (number & 0xFF) != 0;
    const tbx::HWND window = PlayerHostWindow();
    if (!window) return;
    const std::uint32_t style = tbx::HostWindowStyle(window);
    // WS_CAPTION is more than one bit, and a window may have only its border bit set. Comparing
    // with the whole mask keeps that from passing as a title bar.
    const bool captioned = (style & tbx::WS_CAPTION) == tbx::WS_CAPTION;
    // A frameless window is a popup to the host: the two bits go together.
    if (captioned && !wanted) tbx::SetHostWindowStyle(window, (style & ~tbx::WS_CAPTION) | tbx::WS_POPUP);
    // When the window is already as wanted, neither branch runs and its style is not set again.
    if (!captioned && wanted) tbx::SetHostWindowStyle(window, (style & ~tbx::WS_POPUP) | tbx::WS_CAPTION);
}

// The media named as written, else by the argument's value; -1 when none.
std::int32_t NamedMediaId(const CommandArgs& args, std::int32_t k, bool& failed) {
    // Tells the two kinds of -1 apart: true when the argument's evaluation failed, false when it
    // worked but no media has the name. Only in the second case does the caller set an error code
    // of its own.
    failed = false;
    std::int32_t id = LookupMediaIdByName(args.Text(k));
    if (id >= 0) return id;
    std::string name;
    if (!args.String(k, name)) {
        failed = true;
        return -1;
    }
    return LookupMediaIdByName(name);
}

// A script colour component as a 16-bit one: the truncated number × 256,
// its low 16 bits kept.
std::uint16_t KeyComponent(std::int32_t value) {
    // 1 becomes 256 and 255 becomes 65280, while 256 wraps to 0. The product is unsigned so that
    // negative numbers wrap in a defined way: -1 also gives 65280.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) * 256u);
}

void ChangeSkinFromMedia(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({1, 4})) return;
    bool failed = false;
    const std::int32_t id = NamedMediaId(args, 1, failed);
    if (failed) return;
    // The range test comes before the cast to 16 bits, which would otherwise turn an id such as
    // 65537 into 1. An unknown name and an id without a record both end as a negative index.
    const std::int16_t mediaIndex = id >= 0 && id < 65535 ? LookupMediaIndex(static_cast<std::uint16_t>(id)) : -1;
    if (mediaIndex < 0) {
        SetLastErrorCode(kNoSuchMedia);
        return;
    }
    if (MediaListAt(mediaIndex).Kind() != kMediaImage) {
        SetLastErrorCode(kNotAPicture);
        return;
    }
    // The current key colour serves when the script gives only the media.
    tbx::RGBColor key = GetWindowSkinKeyColor();
    if (args.Count() == 4) {
        std::int32_t red = 0;
        std::int32_t green = 0;
        std::int32_t blue = 0;
        // Read before the skin is loaded, so a bad colour leaves the present skin in place.
        if (!args.Truncated(2, red) || !args.Truncated(3, green) || !args.Truncated(4, blue)) return;
        key = tbx::RGBColor{KeyComponent(red), KeyComponent(green), KeyComponent(blue)};
    }
    const WindowSkinHooks& hooks = Hooks();
    // The load hook returns 0 for success. Without the hook, or on another result, the window
    // keeps its shape and no error code is set here.
    if (!hooks.load || hooks.load(static_cast<std::uint16_t>(id)) != 0) return;
    // With skins switched off the new one is loaded, but the window is neither reshaped nor
    // refreshed.
    if (!IsWindowSkinEnabled()) return;
    if (const tbx::HWND window = PlayerHostWindow()) {
        const tbx::RgnHandle shape = tbx::NewRgn();
        const tbx::GWorldPtr picture = hooks.picture ? hooks.picture() : nullptr;
        const bool cut = hooks.buildRegion && hooks.buildRegion(picture, key, 0, shape);
        // A picture that is all key colour leaves the window whole.
        tbx::SetHostWindowRegion(window, cut ? shape : nullptr, true);
        // The region is created here and disposed of here, whether or not it was used to shape the
        // window.
        tbx::DisposeRgn(shape);
    }
    RefreshScreen();
}

void ChangeSkinFromFile(std::string& arguments) {
    CommandArgs args(arguments);
    args.Accept(4);
}

// Evaluated for its errors only.
void EvaluateOneNumber(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    double value = 0;
    args.Number(1, value);
}

// Only the player asks; while authoring the line does nothing. A refused
// request is left unreported to the script (the service says it once).
void RestartSystem(std::string&) {
    if (PlayerMode == 1) tbx::Reboot(true);
}

void ShutDownSystem(std::string&) {
    if (PlayerMode == 1) tbx::PowerOff(true);
}

void Reset(std::string&) { ResetScreenObjects(); }

}  // namespace
}  // namespace system_statements_impl

// Returned by reference so that the caller can install its hooks in place.
WindowSkinHooks& SystemWindowSkinHooks() { return system_statements_impl::Hooks(); }

const SceneDrag& CurrentSceneDrag() { return system_statements_impl::g_drag; }

// Ends a drag only; the installed skin hooks stay.
void ResetSystemStatements() { system_statements_impl::g_drag = SceneDrag{}; }

void RegisterSystemStatements() {
    using namespace system_statements_impl;
    RegisterStatement(kResetCode, Reset);
    RegisterStatement(kMoveSceneCode, MoveScene);
    RegisterStatement(kBeginFullScreenCode, [](std::string&) { EnterFullScreen(); });
    RegisterStatement(kEndFullScreenCode, [](std::string&) { LeaveFullScreen(); });
    RegisterStatement(kBeginDragSceneCode, BeginDragScene);
    RegisterStatement(kEndDragSceneCode, EndDragScene);
    RegisterStatement(kAlertCode, Alert);
    // This and the next line replace the bodies that RegisterBuiltIns gave codes 201 and 202.
    RegisterStatement(kRestartSystemCode, RestartSystem);
    RegisterStatement(kShutDownSystemCode, ShutDownSystem);
    RegisterStatement(kShowCursorCode, ShowCursorStatement);
    RegisterStatement(kSetCursorCode, SetCursor);
    RegisterStatement(kChangeSkinFromFileCode, ChangeSkinFromFile);
    RegisterStatement(kChangeSkinFromMediaCode, ChangeSkinFromMedia);
    RegisterStatement(kSetPlayerTitleVisibleCode, SetPlayerTitleVisible);
    // Covers the four codes 234 to 237, so the two constants must remain the ends of an unbroken
    // run.
    for (std::int16_t code = kSetPlayerCloseButtonVisibleCode; code <= kResetPlayerToDefautSettingsCode; ++code)
        RegisterStatement(code, EvaluateOneNumber);
    RegisterStatement(kLockExitCode, LockExit);
    RegisterStatement(kSleepCode, Sleep);
    RegisterStatement(kCenterScreenCode, CenterScreen);
}

}  // namespace lv6
