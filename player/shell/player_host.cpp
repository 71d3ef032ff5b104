/*
 * Runs a loaded scenario in its own windows, from the first window to the last clean-up.
 * PlayerMain sets up the statement channel, the windows, their ports and the engine, stays in
 * RunMessageLoop until a turn reports the end, then takes everything down. Each turn shows a
 * message to the engine as an event record before dispatching it to a window procedure, which
 * passes input on through the C_Event calls. The procedures end a run through StopAfterDispatch
 * and QuitRequested; PlayerRunning holds events back from the engine, and PlayerEnded silences the
 * procedures altogether.
 */
#include "player/shell/player_host.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "player/model/file_paths.h"
#include "player/model/input_state.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/model/window_skin_settings.h"
#include "player/runtime/idle_wake.h"
#include "player/runtime/input_events.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/shell/player_interface.h"
#include "player/shell/program_entry.h"
#include "player/shell/window_skin.h"
#include "player/toolbox/child_channel.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/media_support.h"
#include "player/toolbox/user.h"

namespace lv6 {

// Null in a run without a backdrop. Otherwise it is the parent given to the player and debug
// windows.
tbx::HWND BackdropWindow = nullptr;
tbx::HWND ExecHostWindow = nullptr;
tbx::HWND DebugWindow = nullptr;
// While this is 1 the three window procedures answer 0 to everything. PlayerMain clears it at the
// start and sets it on every way out.
std::uint8_t PlayerEnded = 0;
// Asks the loop to end. The turn reads it before dispatching, so a flag set by a window procedure
// during a dispatch is seen on the next turn that gets a window message.
std::uint8_t StopAfterDispatch = 0;

namespace {

constexpr const char* kBackdropClass = "Main Window";
constexpr const char* kPlayerClass = "Exec Window";
constexpr const char* kDebugClass = "Debug Window";
constexpr int kPlayerIconResource = 100;
constexpr std::uint32_t kCaptionedStyle = tbx::WS_CAPTION | tbx::WS_SYSMENU | tbx::WS_MINIMIZEBOX;
// A player sends another a statement through the channel and this message
// asks the player window to take it in; the other is how a caller
// recognises a player window.
constexpr std::uint32_t kRunChannelStatement = tbx::WM_USER + 100;
constexpr std::uint32_t kIdentifyPlayer = tbx::WM_USER + 101;
// The longest statement run; the rest is cut off, both in the channel and before execution.
constexpr std::size_t kStatementLength = 255;
constexpr int kDebugWidth = 188;
constexpr int kDebugHeight = 200;
constexpr int kDebugMinimumSize = 200;

constexpr const char* kChannelCaption = "Child player error :";
constexpr const char* kNoChannelText = "Could not create file-mapping object.\n Sorry no Child Player available.";
constexpr const char* kNoChildChannelText = "Could not create file-mapping object.\n Sorry I can't be a Child player.";

// Mac modifier bits of the event record.
constexpr std::uint16_t kButtonUpBit = 0x0080;
constexpr std::uint16_t kShiftBit = 0x0200;
constexpr std::uint16_t kOptionBit = 0x0800;
constexpr std::uint16_t kControlBit = 0x1000;

std::unique_ptr<tbx::ChannelServer> g_channel;
// The drawing context of the player window's port, also handed to the engine. It becomes null when
// that port goes.
tbx::HDC g_playerDC = nullptr;
std::function<void()> g_turnHook;
// Set only together with a hook; it shortens the loop's sleep and keeps it from reporting rest.
bool g_turnHookEveryTick = false;
// Kept between turns: a null event keeps the last event's other fields.
EventRecord g_loopEvent;

// Serves statements from other players under this player's name. g_channel is left set only when
// the channel listens, so elsewhere a null channel means there is none.
void OpenChannel() {
    g_channel = std::make_unique<tbx::ChannelServer>();
    g_channel->keepCharacters = kStatementLength;
    g_channel->onStatement = [](const std::string& statement) {
        Services().ExecuteStatement(std::string_view(statement).substr(0, kStatementLength));
    };
    switch (g_channel->Open(PlayerName)) {
        case tbx::ChannelOpenResult::Listening:
            // The service reads g_channel each time it is called, so it has to be unhooked before
            // the channel is freed.
            tbx::SetSentMessageService([] { g_channel->Service(); }, g_channel->fd());
            return;
        case tbx::ChannelOpenResult::NameTaken:
            // A live player serves this name: this one runs without.
            break;
        case tbx::ChannelOpenResult::Failed: {
            tbx::MessageBoxRequest request;
            request.text = ChildPlayerMode ? kNoChildChannelText : kNoChannelText;
            request.caption = kChannelCaption;
            tbx::User().ShowMessageBox(request);
            break;
        }
    }
    // Reached when the name was taken or the opening failed; the listening case has returned.
    g_channel.reset();
}

void CloseChannel() {
    if (!g_channel) return;
    // Unhooked first, so that the service cannot run with a null channel.
    tbx::SetSentMessageService({}, -1);
    g_channel.reset();
}

// Escape ends the run when the setting allows it, and in player modes 0 and 2 whatever the
// setting.
bool EscapeMayEndRun() {
    return PlayerSettings.Get(settings::EscapeQuits) != 0 || PlayerMode == 0 || PlayerMode == 2;
}

// The class brush of the backdrop: the colour as the window system's
// 8-bit components hold it.
tbx::RGBColor EightBitColor(tbx::RGBColor color) {
    // Keeps the high byte and repeats it in the low one: 0x1234 becomes 0x12 * 0x101 = 0x1212, and
    // 0xFFFF stays as it is.
    const auto narrow = [](std::uint16_t c) { return static_cast<std::uint16_t>((c >> 8) * 0x101); };
    return tbx::RGBColor{narrow(color.red), narrow(color.green), narrow(color.blue)};
}

// The background of the current screen; before the first run, the first
// screen's.
tbx::RGBColor CurrentScreenBackground() {
    std::int16_t index = ThePlayerState.currentScreen;
    if (index < 0 || index > TheScenario.LastScreenIndex) index = 0;
    // A scenario without screens gives black, and the list is not touched. This has to come before
    // ScreenListAt, as index 0 would not exist.
    if (TheScenario.LastScreenIndex < 0) return tbx::RGBColor{0, 0, 0};
    return EightBitColor(ScreenListAt(index).Background());
}

// Picks the first that applies: a backdrop makes the player a plain popup; an enabled skin that is
// present does the same, even when a title bar is asked for; otherwise the title bar setting
// decides.
std::uint32_t PlayerWindowStyle(bool backdrop) {
    if (backdrop) return tbx::WS_POPUP | tbx::WS_CLIPCHILDREN;
    std::uint32_t style = HasWindowTitleBar() ? kCaptionedStyle : tbx::WS_POPUP;
    if (IsWindowSkinEnabled() && PlayerShell().HasWindowSkin()) style = tbx::WS_POPUP;
    return style | tbx::WS_CLIPCHILDREN;
}

void BeepUnlessUnregistered(const char* className) {
    // A class that cannot be unregistered just causes a beep, and the clean-up goes on.
    if (!tbx::UnregisterWindowClass(className)) SystemBeep();
}

std::uint16_t EventModifiers(std::uint32_t message) {
    tbx::UserBackend& user = tbx::User();
    std::uint16_t modifiers = 0;
    // A button message speaks for itself; for the others the present state of the button is asked.
    // A WM_LBUTTONUP thus counts as up whatever the key state says.
    const bool buttonDown = message == tbx::WM_LBUTTONDOWN || message == tbx::WM_LBUTTONDBLCLK ||
                            (message != tbx::WM_LBUTTONUP && user.IsKeyDown(tbx::Key::MouseButton));
    // The bit means the button is up, so it is set when no button is down.
    if (!buttonDown) modifiers |= kButtonUpBit;
    if (user.IsKeyDown(tbx::Key::Shift)) modifiers |= kShiftBit;
    if (user.IsKeyDown(tbx::Key::Alt)) modifiers |= kOptionBit;
    if (user.IsKeyDown(tbx::Key::Control)) modifiers |= kControlBit;
    return modifiers;
}

// The window message as the movie controllers want it.
void WindowMessageToEvent(const tbx::MSG& message, EventRecord& event) {
    // Messages without a case stay null events, but still carry their time, place and modifiers.
    std::uint16_t what = kNullEvent;
    std::uint32_t detail = 0;
    switch (message.message) {
        case tbx::WM_LBUTTONDOWN:
        case tbx::WM_LBUTTONDBLCLK:
            what = kMouseDown;
            break;
        case tbx::WM_LBUTTONUP:
            what = kMouseUp;
            break;
        case tbx::WM_KEYDOWN: {
            what = kKeyDown;
            const MappedKey key = MapVirtualKey(static_cast<int>(message.wParam), tbx::IsNamedKey(message.lParam));
            // The character goes in the low byte and the virtual key in the one above it: the
            // Return key, 13 in both, gives 0x0D0D.
            detail = static_cast<std::uint8_t>(key.character) | ((message.wParam & 0xFF) << 8);
            break;
        }
        case tbx::WM_PAINT:
            what = kUpdateEvt;
            break;
        default:
            break;
    }
    event.SetWhat(what);
    event.SetMessage(detail);
    // Milliseconds to ticks of 1/60 s: 5000 ms is 300 ticks. The product is formed in 64 bits,
    // because 60 times a 32-bit time would overflow after about 20 hours.
    event.SetWhen(static_cast<std::uint32_t>(static_cast<std::uint64_t>(message.time) * 60 / 1000));
    event.SetWhere(message.pt);
    event.SetModifiers(EventModifiers(message.message));
}

// A turn without a message sleeps until the idle turn has work again: the
// next tick of the 1/60 s clock while something goes on, the time of what
// waits, or until an event comes on a still screen. The guard only bounds
// what nothing announces.
constexpr std::int64_t kLongestIdleWaitMilliseconds = 1000;

int MillisecondsToIdleWork(std::int32_t ticks) {
    if (ticks == kNoIdleWorkDue) return static_cast<int>(kLongestIdleWaitMilliseconds);
    // At least 1 ms, so that work already due does not give a zero or negative wait, and at most
    // the guard's 1000 ms.
    return static_cast<int>(std::clamp<std::int64_t>(MillisecondsToTick(ticks), 1, kLongestIdleWaitMilliseconds));
}

// Begin and end are called even when the engine is not running, so the paint request is answered
// and does not come back. The engine is asked to draw only during a run.
void PaintForEngine(tbx::HWND window, bool debug) {
    tbx::PaintInfo paint;
    tbx::BeginHostPaint(window, &paint);
    if (PlayerRunning) {
        if (debug)
            C_Event_DebugUpdate(&paint.paintRect);
        else
            C_Event_Update(&paint.paintRect);
    }
    tbx::EndHostPaint(window, paint);
}

// A window's port goes with the window: the engine must not draw into it
// while the run is taken down.
void ForgetPortOf(tbx::HWND window) {
    const tbx::GrafPtr port = tbx::GetNativeWindowPort(window);
    if (!port) return;
    if (PlayerPort == port) PlayerPort = nullptr;
    if (PlayerWindow == port) PlayerWindow = nullptr;
    if (ExecWindow == port) ExecWindow = nullptr;
    if (DebugPort == port) DebugPort = nullptr;
    // Clears the engine's copy together with this one, so that TakeDownWindows does not release a
    // context whose port is gone.
    if (g_playerDC && tbx::PortOfHDC(g_playerDC) == port) g_playerDC = PlayerDC = nullptr;
}

tbx::LRESULT DefaultIfAlive(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    // The message just handled may have destroyed the window, as WM_CLOSE does; the default
    // procedure must not be given a dead handle.
    return tbx::IsHostWindow(window) ? tbx::DefHostWindowProc(window, message, wParam, lParam) : 0;
}

// Undoes whatever was set up, after a finished run as well as after a failed preparation. Windows
// go before their classes, since a class with living windows cannot be unregistered.
void TakeDownWindows(bool backdropRegistered, bool debugRegistered) {
    // The global can outlive the window: a person may have closed it during the run, so the handle
    // is checked too.
    if (ExecHostWindow && tbx::IsHostWindow(ExecHostWindow)) {
        if (const tbx::GrafPtr port = tbx::GetNativeWindowPort(ExecHostWindow)) {
            // The context belongs to the port, so it is released before the port is destroyed, and
            // the port before its window.
            if (g_playerDC) tbx::ReleaseDC(port, g_playerDC);
            tbx::DestroyPortAssociation(port);
        }
        tbx::DestroyHostWindow(ExecHostWindow);
    }
    if (BackdropWindow && tbx::IsHostWindow(BackdropWindow)) {
        if (const tbx::GrafPtr port = tbx::GetNativeWindowPort(BackdropWindow)) tbx::DestroyPortAssociation(port);
        tbx::DestroyHostWindow(BackdropWindow);
    }
    if (DebugWindow && tbx::IsHostWindow(DebugWindow)) tbx::DestroyHostWindow(DebugWindow);

    if (backdropRegistered) BeepUnlessUnregistered(kBackdropClass);
    BeepUnlessUnregistered(kPlayerClass);
    if (debugRegistered) BeepUnlessUnregistered(kDebugClass);

    ExecHostWindow = DebugWindow = BackdropWindow = nullptr;
    ExecWindow = nullptr;
    g_playerDC = nullptr;
}

}  // namespace

void ProbeMediaComponents() {
    // Stores 1 or 0 for each known component file, at the same index as in the list.
    for (std::size_t i = 0; i < tbx::kMediaComponentFiles.size(); ++i)
        ComponentPresent[i] = tbx::CurrentMediaProvider().HasComponent(tbx::kMediaComponentFiles[i]) ? 1 : 0;
}

// Turns a virtual key into the character the engine expects, plus a code for a modifier key
// pressed alone. The named flag is needed because the codes overlap: 0x25 is the left arrow
// (character 28) when named, and the character '%' when not.
MappedKey MapVirtualKey(int virtualKey, bool named) {
    if (named) {
        // The function keys' characters follow one another, so F3 gives kF1KeyCharacter + 2.
        if (virtualKey >= tbx::VK_F1 && virtualKey < tbx::VK_F1 + kFunctionKeyCharacters)
            return {static_cast<char>(kF1KeyCharacter + (virtualKey - tbx::VK_F1)), 0};
        switch (virtualKey) {
            case tbx::VK_LEFT: return {28, 0};
            case tbx::VK_RIGHT: return {29, 0};
            case tbx::VK_UP: return {30, 0};
            case tbx::VK_DOWN: return {31, 0};
            case tbx::VK_HOME: return {static_cast<char>(kHomeKeyCharacter), 0};
            case tbx::VK_END: return {static_cast<char>(kEndKeyCharacter), 0};
            case tbx::VK_INSERT: return {static_cast<char>(kInsertKeyCharacter), 0};
            case tbx::VK_PRIOR: return {static_cast<char>(kPageUpKeyCharacter), 0};
            case tbx::VK_NEXT: return {static_cast<char>(kPageDownKeyCharacter), 0};
            case tbx::VK_DELETE: return {static_cast<char>(kDeleteKeyCharacter), 0};
            // A named key with no event of its own (F13 and on).
            default: return {0, 0};
        }
    }
    switch (virtualKey) {
        case tbx::VK_TAB: return {9, 0};
        case tbx::VK_RETURN: return {13, 0};
        // The second value is a code and not a bit mask: 1 for Shift, 2 for Alt, 3 for Control.
        // The character is 0.
        case tbx::VK_SHIFT: return {0, 1};
        case tbx::VK_CONTROL: return {0, 3};
        // Alt types nothing: its own event, as Shift and Control.
        case tbx::VK_MENU: return {0, 2};
        case tbx::VK_ESCAPE: return {27, 0};
        // A character key: the character.
        default: return {static_cast<char>(virtualKey & 0xFF), 0};
    }
}

tbx::Rect PlayerWindowFrame(int documentWidth, int documentHeight, std::uint32_t style) {
    // The document's size alone is centred: 800 by 600 on a 1920 by 1080 screen starts at (560,
    // 240). Borders and caption are added to the right and bottom afterwards, so they do not move
    // the corner.
    const int x = (tbx::GetSystemMetrics(tbx::SM_CXSCREEN) - documentWidth) / 2;
    const int y = (tbx::GetSystemMetrics(tbx::SM_CYSCREEN) - documentHeight) / 2;
    int width = documentWidth;
    int height = documentHeight;
    // WS_CAPTION is made of more than one bit, so it is compared as a whole; a plain border alone
    // would pass a test for non-zero.
    if ((style & tbx::WS_POPUP) == 0 && (style & tbx::WS_CAPTION) == tbx::WS_CAPTION) {
        width += 2 * tbx::GetSystemMetrics(tbx::SM_CXBORDER);
        height += tbx::GetSystemMetrics(tbx::SM_CYBORDER) + tbx::GetSystemMetrics(tbx::SM_CYCAPTION);
    }
    // The fields are in the order top, left, bottom, right.
    return tbx::Rect{static_cast<std::int16_t>(y), static_cast<std::int16_t>(x),
                     static_cast<std::int16_t>(y + height), static_cast<std::int16_t>(x + width)};
}

// One round of the loop: the hook, at most one message, the engine's idle work, then sleep if
// there was no message. False means the run is over.
bool RunMessageLoopTurn() {
    if (g_turnHook) g_turnHook();
    tbx::MSG message;
    const bool got = tbx::PeekHostMessage(&message, true);
    // A thread message still counts as got, so the turn does not sleep after it and the next
    // message is fetched at once.
    if (!got || message.hwnd == nullptr) {
        // A thread message belongs to no procedure: it is dropped.
        g_loopEvent.SetWhat(kNullEvent);
        C_Player_MCEvent(&g_loopEvent);
    } else {
        WindowMessageToEvent(message, g_loopEvent);
        // The engine sees the event before the window procedure does.
        C_Player_MCEvent(&g_loopEvent);
        // The last message still reaches its window before the script is stopped. The idle work is
        // left out, as the run is ending.
        if (StopAfterDispatch) {
            tbx::DispatchHostMessage(message);
            Services().StopScriptLines();
            return false;
        }
        tbx::DispatchHostMessage(message);
    }
    char text[256] = {};
    // Any answer other than 1 ends the loop.
    if (C_Player_Idle(&g_loopEvent, text) != 1) return false;
    // With a message handled there may be more waiting, so the turn returns without sleeping.
    if (got) {
        tbx::NoteHostRest(false);
        return true;
    }
    const std::int32_t ticks = TicksUntilIdleWork();
    // Rest is reported only when no idle work is due and no hook needs every tick.
    tbx::NoteHostRest(ticks == kNoIdleWorkDue && !g_turnHookEveryTick);
    const int wait = MillisecondsToIdleWork(ticks);
    // 17 ms is about one tick of 1/60 s, so a hook that wants each tick is not held up by a long
    // wait.
    tbx::WaitForHostEvent(g_turnHookEveryTick ? std::min(wait, 17) : wait);
    return true;
}

void RunMessageLoop() {
    while (RunMessageLoopTurn()) {
    }
}

void SetMessageLoopTurnHook(std::function<void()> hook, TurnHookPace pace) {
    g_turnHook = std::move(hook);
    // An empty hook clears the flag whatever pace is passed, so removing the hook also brings back
    // the long sleeps.
    g_turnHookEveryTick = g_turnHook && pace == TurnHookPace::EveryTick;
}

// Does not return until the run is over. The scenario has to be loaded before, as its size, depth
// and screens are read here. Every return closes the channel first, which also unhooks its
// service.
void PlayerMain(const PlayerMainOptions& options) {
    PlayerEnded = 0;
    ProbeMediaComponents();
    BackdropWindow = DebugWindow = nullptr;
    const tbx::RGBColor backdropColor = EightBitColor(options.windowColor);

    OpenChannel();

    const int documentWidth = TheScenario.DocumentWidth;
    const int documentHeight = TheScenario.DocumentHeight;
    const bool backdrop = options.backdrop != 0;
    if (backdrop) {
        tbx::WindowClass backdropClass;
        backdropClass.name = kBackdropClass;
        backdropClass.procedure = &BackdropWindowProc;
        backdropClass.background = backdropColor;
        backdropClass.arrowCursor = false;
        // Nothing but the channel exists yet, so that is all there is to undo.
        if (!tbx::RegisterWindowClass(backdropClass)) {
            CloseChannel();
            PlayerEnded = 1;
            return;
        }
        // Covers the screen and is created disabled, so it takes no input while the scenario plays
        // in front of it.
        BackdropWindow = tbx::CreateHostWindow(0, kBackdropClass, PlayerName,
                                               tbx::WS_POPUP | tbx::WS_VISIBLE | tbx::WS_DISABLED, 0, 0,
                                               tbx::GetSystemMetrics(tbx::SM_CXSCREEN),
                                               tbx::GetSystemMetrics(tbx::SM_CYSCREEN), nullptr);
        tbx::ShowHostWindow(BackdropWindow, tbx::SW_SHOWNORMAL);
        tbx::UpdateHostWindow(BackdropWindow);
    }

    tbx::FSSpec programFolder;
    std::string moduleFolder;
    GetProgramFolder(programFolder, moduleFolder);
    moduleFolder += "/Modules/Player_RKW";
    tbx::Rect prepared{};
    if (!C_Player_Prepare(nullptr, moduleFolder.c_str(), PlayerName.c_str(), "", 1, options.urlMediaMode,
                          options.debugWindow, &prepared, options.screenRecording)) {
        SystemBeep();
        CloseChannel();
        // The debug class is registered further down, so it must not be unregistered here.
        TakeDownWindows(backdrop, false);
        PlayerEnded = 1;
        return;
    }

    tbx::WindowClass playerClass;
    playerClass.name = kPlayerClass;
    playerClass.procedure = &ExecWindowProc;
    playerClass.background = tbx::RGBColor{0, 0, 0};
    playerClass.iconResource = kPlayerIconResource;
    playerClass.arrowCursor = false;
    tbx::RegisterWindowClass(playerClass);

    // The style is settled before the frame, because a caption makes the outer rectangle larger.
    const std::uint32_t style = PlayerWindowStyle(backdrop);
    const tbx::Rect frame = PlayerWindowFrame(documentWidth, documentHeight, style);
    ExecHostWindow = tbx::CreateHostWindow(0, kPlayerClass, PlayerName, style, frame.left, frame.top,
                                           frame.right - frame.left, frame.bottom - frame.top, BackdropWindow);
    // A position of -1 in either direction keeps the centred place. Otherwise the window is moved
    // and its size read back unchanged.
    if (WindowPositionX != -1 && WindowPositionY != -1) {
        const tbx::Rect placed = tbx::GetHostWindowRect(ExecHostWindow);
        tbx::MoveHostWindow(ExecHostWindow, WindowPositionX, WindowPositionY, placed.right - placed.left,
                            placed.bottom - placed.top, true);
    }
    tbx::UpdateHostWindow(ExecHostWindow);
    // The system's request to stop closes the player window as a person
    // would, also one that comes while the run starts.
    tbx::PostCloseOnTerminationRequest(ExecHostWindow);
    const tbx::GrafPtr playerPort = tbx::CreatePortAssociation(ExecHostWindow, 1);
    ExecWindow = playerPort;
    g_playerDC = tbx::GetDC(playerPort);
    // The class starts out black; the colour of the current screen replaces that before the window
    // is shown.
    tbx::SetClassBackground(ExecHostWindow, CurrentScreenBackground());
    // A scenario with a skin plays in a frameless window cut to its outline.
    if (PlayerShell().HasWindowSkin()) CutWindowToSkin(ExecHostWindow);
    tbx::ShowHostWindow(ExecHostWindow, tbx::SW_SHOWNORMAL);

    // Stays null without a debug window, and is passed to the engine that way.
    tbx::GrafPtr debugPort = nullptr;
    const bool debug = options.debugWindow != 0;
    if (debug) {
        tbx::WindowClass debugClass;
        debugClass.name = kDebugClass;
        debugClass.procedure = &DebugWindowProc;
        debugClass.background = tbx::RGBColor{65535, 65535, 65535};
        tbx::RegisterWindowClass(debugClass);
        DebugWindow = tbx::CreateHostWindow(tbx::WS_EX_TOOLWINDOW, kDebugClass, "Debug", tbx::WS_THICKFRAME, 0, 0,
                                            kDebugWidth, kDebugHeight, BackdropWindow);
        tbx::ShowHostWindow(DebugWindow, tbx::SW_SHOWNORMAL);
        tbx::SetHostWindowTopmost(DebugWindow, true);
        tbx::UpdateHostWindow(DebugWindow);
        debugPort = tbx::CreatePortAssociation(DebugWindow, 1);
    }

    // Cleared before the engine starts, because opening the first screen may set it, and the loop
    // is then skipped.
    QuitAfterLaunch = 0;
    const tbx::Rect sceneRect{0, 0, static_cast<std::int16_t>(documentHeight),
                              static_cast<std::int16_t>(documentWidth)};
    if (!C_Player_Initialize(playerPort, g_playerDC, ExecHostWindow, nullptr, nullptr, options.screenDepthFlag,
                             &sceneRect, TheScenario.DocumentDepth, debugPort))
        SystemBeep();

    // From here on the procedures pass paints and input to the engine.
    PlayerRunning = 1;
    StopAfterDispatch = 0;
    // A window closed while the first screen opened (a stop request, the
    // person) leaves nothing for the loop to wait on.
    if (!QuitAfterLaunch && tbx::IsHostWindow(ExecHostWindow)) RunMessageLoop();

    // Cleared before the windows go, so the messages of their destruction do not reach an engine
    // being taken down.
    PlayerRunning = 0;
    tbx::PostCloseOnTerminationRequest(nullptr);
    tbx::SendHostMessage(static_cast<tbx::HWND>(PlayerNativeWindow), tbx::WM_CLOSE, 0, 0);
    CloseChannel();
    C_Player_Terminate(1, 1);
    TakeDownWindows(backdrop, debug);
    // Set last: until here the procedures still have to act on WM_CLOSE and WM_DESTROY, among
    // other things to forget the ports.
    PlayerEnded = 1;
}

// The player window's procedure. Most cases end in the default procedure; those that return at
// once have dealt with the message completely.
tbx::LRESULT ExecWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    if (PlayerEnded) return 0;
    switch (message) {
        case tbx::WM_DESTROY:
            // However the window went, the run ends: the flag stops the loop and QuitRequested
            // tells the engine. The ports are forgotten at once, since the window is going.
            StopAfterDispatch = 1;
            QuitRequested = 1;
            ForgetPortOf(window);
            break;
        case tbx::WM_SIZE:
            tbx::InvalidateHostRect(window, nullptr, false);
            // The backdrop goes with the scene: away while the scene is
            // minimised (it would cover the screen with nothing to bring the
            // scene back), back below it when the scene is given back.
            if (BackdropWindow)
                tbx::ShowHostWindow(BackdropWindow, wParam == tbx::SIZE_MINIMIZED ? tbx::SW_HIDE : tbx::SW_SHOWNORMAL);
            break;
        case tbx::WM_PAINT:
            PaintForEngine(window, false);
            break;
        case tbx::WM_CLOSE:
            // WM_DESTROY is handled inside this call, so the window is gone when it returns and
            // DefaultIfAlive then answers 0.
            tbx::DestroyHostWindow(window);
            QuitRequested = 1;
            break;
        case tbx::WM_NOTIFY: {
            const auto* notify = reinterpret_cast<const tbx::NotifyMessage*>(lParam);
            if (!notify) break;
            // A text control shows its input here before using it. Escape marks the run as ending,
            // and 0 lets the control go on with the message.
            if (notify->header.code == tbx::EN_MSGFILTER) {
                if (notify->message == tbx::WM_KEYDOWN && notify->wParam == tbx::VK_ESCAPE && EscapeMayEndRun())
                    StopAfterDispatch = 1;
                return 0;
            }
            // A link is followed when the button goes down; when it comes up, the text selections
            // are hidden.
            if (notify->header.code == tbx::EN_LINK) {
                if (notify->message == tbx::WM_LBUTTONUP)
                    Services().HideTextSelections();
                else if (notify->message == tbx::WM_LBUTTONDOWN)
                    Services().OnTextLinkClick(notify->rangeStart, notify->rangeEnd);
            }
            break;
        }
        case tbx::WM_KEYDOWN:
            if (PlayerRunning) {
                const MappedKey key = MapVirtualKey(static_cast<int>(wParam), tbx::IsNamedKey(lParam));
                // A false answer from the engine ends the run. The 1 returned below keeps the key
                // from the default procedure.
                if (!C_Event_Keyboard(key.character, key.modifiers)) StopAfterDispatch = 1;
                return 1;
            }
            break;
        case tbx::WM_TIMER:
            return 0;
        case tbx::WM_MOUSEMOVE:
            if (PlayerRunning) C_Event_MouseMove();
            break;
        case tbx::WM_LBUTTONDOWN:
            if (PlayerRunning) C_Event_MouseDown();
            break;
        case tbx::WM_LBUTTONUP:
            if (PlayerRunning) C_Event_MouseUp();
            break;
        case tbx::WM_RBUTTONDOWN:
            if (PlayerRunning) C_Event_MouseDownRight();
            break;
        case tbx::WM_RBUTTONUP:
            if (PlayerRunning) C_Event_MouseUpRight();
            break;
        case kRunChannelStatement:
            // The message carries no statement itself; it prompts the channel to take in what is
            // waiting. Without a channel it does nothing.
            if (g_channel) g_channel->Service();
            break;
        case kIdentifyPlayer:
            return static_cast<tbx::LRESULT>(tbx::kPlayerIdentification);
        default:
            break;
    }
    return DefaultIfAlive(window, message, wParam, lParam);
}

tbx::LRESULT DebugWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    if (PlayerEnded) return 0;
    switch (message) {
        case tbx::WM_DESTROY:
            ForgetPortOf(window);
            break;
        case tbx::WM_PAINT:
            PaintForEngine(window, true);
            break;
        case tbx::WM_GETMINMAXINFO:
            // Sets the smallest size the debug window can be dragged to. A null pointer is passed
            // over.
            if (auto* info = reinterpret_cast<tbx::MinMaxInfo*>(lParam))
                info->minTrackSize = tbx::Point{kDebugMinimumSize, kDebugMinimumSize};
            return 1;
        case tbx::WM_KEYDOWN:
            if (PlayerRunning) {
                const MappedKey key = MapVirtualKey(static_cast<int>(wParam), tbx::IsNamedKey(lParam));
                C_Event_DebugKeyboard(key.character, key.modifiers);
                return 1;
            }
            break;
        case tbx::WM_LBUTTONDOWN:
            if (PlayerRunning) C_Event_DebugMouseDown();
            break;
        default:
            break;
    }
    return DefaultIfAlive(window, message, wParam, lParam);
}

tbx::LRESULT BackdropWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    if (PlayerEnded) return 0;
    switch (message) {
        case tbx::WM_PAINT: {
            // The class brush paints the colour.
            tbx::PaintInfo paint;
            tbx::BeginHostPaint(window, &paint);
            tbx::EndHostPaint(window, paint);
            return 0;
        }
        // Closing the backdrop asks for the end of the run as closing the player window does, but
        // leaves StopAfterDispatch alone.
        case tbx::WM_CLOSE:
            tbx::DestroyHostWindow(window);
            QuitRequested = 1;
            return 0;
        case tbx::WM_KEYDOWN: {
            const MappedKey key = MapVirtualKey(static_cast<int>(wParam), tbx::IsNamedKey(lParam));
            // The engine's answer is not used here, unlike in ExecWindowProc, and the key counts
            // as handled even when no run is on.
            if (PlayerRunning) C_Event_Keyboard(key.character, key.modifiers);
            return 1;
        }
        case tbx::WM_MOUSEMOVE:
            if (PlayerRunning) C_Event_MouseMove();
            break;
        case tbx::WM_LBUTTONDOWN:
        // Button presses on the backdrop stop here and reach neither the engine nor the default
        // procedure.
        case tbx::WM_LBUTTONUP:
            return 0;
        default:
            break;
    }
    return DefaultIfAlive(window, message, wParam, lParam);
}

// Puts the host's globals back for a fresh start. The window handles are just forgotten, not
// destroyed, so a run has to be over before this is called.
void ResetPlayerHost() {
    CloseChannel();
    g_turnHook = nullptr;
    g_loopEvent = EventRecord();
    g_playerDC = nullptr;
    BackdropWindow = ExecHostWindow = DebugWindow = nullptr;
    PlayerEnded = 0;
    StopAfterDispatch = 0;
    QuitAfterLaunch = 0;
    PlayerRunning = 0;
    ComponentPresent.fill(0);
}

}  // namespace lv6
