// The player's host: keys as typed, the player window's frame and style,
// the message loop's turns over the model queue, the window procedures'
// guards and the child channel, on runs of written scenarios.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/packed_reader.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/player_state.h"
#include "player/shell/player_host.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/child_channel.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/host_windows_internal.h"
#include "shell_fixture.h"
#include "support/player/toolkit_keys.h"

namespace player_host_test {
namespace {

using namespace lv6;
using lv6test::OneScreenScenario;
using lv6test::ShellTest;

constexpr std::uint32_t kCaptioned = tbx::WS_CAPTION | tbx::WS_SYSMENU | tbx::WS_MINIMIZEBOX;

// Each key as the toolkit gives it, through the window layer's key-down
// message and the player window's procedure, to the named events it posts:
// a named key by its name, a character key as "Key-" and what it typed,
// whatever named key shares its code (VK_LEFT is '%', VK_F1 'p'). A
// character the input method composed comes with no key of its own.
TEST_F(ShellTest, EachKeyAsTypedPostsItsOwnEvent) {
    namespace key = lv6test::toolkit_key;
    struct Case {
        int toolkitKey;
        std::u32string typed;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {key::Left, U"", {"Left arrow"}},
        {key::Up, U"", {"Up arrow"}},
        {key::Right, U"", {"Right arrow"}},
        {key::Down, U"", {"Down arrow"}},
        {key::Insert, U"", {"Insert"}},
        {key::Delete, U"\x7f", {"Delete"}},
        {key::Home, U"", {"Home"}},
        {key::End, U"", {"End"}},
        {key::PageUp, U"", {"Page up"}},
        {key::PageDown, U"", {"Page down"}},
        {key::F1, U"", {"F1"}},
        {key::F1 + 4, U"", {"F5"}},
        {key::F1 + 11, U"", {"F12"}},
        {key::F1 + 12, U"", {}},  // F13 has no event
        {'%', U"%", {"Key-%"}},
        {'&', U"&", {"Key-&"}},
        {'\'', U"'", {"Key-'"}},
        {'(', U"(", {"Key-("}},
        {'-', U"-", {"Key--"}},
        {'.', U".", {"Key-."}},
        {'$', U"$", {"Key-$"}},
        {'#', U"#", {"Key-#"}},
        {'!', U"!", {"Key-!"}},
        {'P', U"p", {"Key-P"}},
        {'P', U"P", {"Key-P"}},  // with Shift
        {key::Eacute, U"\u00e9", {"Key-\xE9"}},
        {key::Eacute, U"\u00c9", {"Key-\xC9"}},
        // The keypad: digits and signs with Num Lock, moving keys without.
        {'5', U"5", {"Key-5"}},
        {'*', U"*", {"Key-*"}},
        {key::Enter, U"\r", {"Return"}},
        {key::Clear, U"", {}},
        {key::Tab, U"\t", {"Tab"}},
        {key::Return, U"\r", {"Return"}},
        {key::Escape, U"\x1b", {"Escape"}},
        {' ', U" ", {"Key- "}},
        {key::Shift, U"", {"Maj"}},
        {key::Control, U"", {"Ctrl"}},
        {key::Alt, U"", {"Alt"}},
        // Composed: a dead key and the next, AltGr; the text names the key
        // (the N key that typed ñ), in Windows-1252.
        {0, U"\u00f1", {"Key-\xF1"}},
        {'N', U"\u00f1", {"Key-\xF1"}},
        {0, U"\u00fc", {"Key-\xFC"}},
        {0, U"'", {"Key-'"}},
        {0, U"^", {"Key-^"}},
        {0, U"\u00b4", {"Key-\xB4"}},
        {key::Euro, U"\u20ac", {"Key-\x80"}},
        {0, U"\u0153", {"Key-\x9C"}},
        {0, U"\u0107", {}},  // ć: not in the scenario's character set
        {key::DeadTilde, U"", {}},
        {key::AltGr, U"", {}},
    };
    PlayerMode = 1;
    PlayerRunning = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolkitKey);
        lv6::EmptyEventQueue();
        const tbx::HostKey typed = tbx::HostKeyOfToolkitKey(c.toolkitKey, c.typed);
        if (typed.virtualKey != 0) {
            EXPECT_EQ(ExecWindowProc(nullptr, tbx::WM_KEYDOWN, static_cast<tbx::WPARAM>(typed.virtualKey),
                                     tbx::KeyDownLParam(typed, false)),
                      1);
        }
        std::vector<std::string> posted;
        for (std::int16_t i = 0; i <= lv6::LastEventIndex; ++i) posted.emplace_back(lv6::EventQueue[i].name);
        EXPECT_EQ(posted, c.names);
    }
    PlayerRunning = 0;
}

class HostTest : public ShellTest {
protected:
    void TearDown() override {
        SetMessageLoopTurnHook(nullptr);
        SetPlayerShell(nullptr);
        ShellTest::TearDown();
    }

    // Reads the scenario as the program would have.
    void Load(const lv6test::TestScenario& s) {
        const std::string path = WriteScenario("run" + std::to_string(++loads_) + ".lvp", s);
        tbx::FSSpec spec;
        ASSERT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
        NewScenario(false);
        ASSERT_TRUE(ReadPackedScenario(spec));
        PlayerMode = 1;
    }

    // Runs PlayerMain with a hook called at the start of every turn (its
    // number from 1); a run that outlives `limit` turns fails the test.
    int Run(const std::function<void(int)>& onTurn, PlayerMainOptions options = {}, int limit = 500) {
        int turn = 0;
        SetMessageLoopTurnHook([&] {
            ++turn;
            if (turn > limit) throw std::runtime_error("the loop did not end");
            if (onTurn) onTurn(turn);
        });
        PlayerMain(options);
        SetMessageLoopTurnHook(nullptr);
        return turn;
    }

private:
    int loads_ = 0;
};

TEST_F(HostTest, FrameCentredFromTheDocumentSize) {
    struct Case {
        int width, height;
        std::uint32_t style;
        tbx::Rect frame;
    };
    const std::vector<Case> cases = {
        {640, 480, tbx::WS_POPUP, {144, 192, 624, 832}},
        // Wider by both borders, higher by a border and the caption; same place.
        {640, 480, kCaptioned, {144, 192, 644, 834}},
        {641, 481, tbx::WS_POPUP, {143, 191, 624, 832}},
        // Halves truncated toward zero on a document larger than the screen.
        {1101, 801, tbx::WS_POPUP, {-16, -38, 785, 1063}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerWindowFrame(c.width, c.height, c.style), c.frame) << c.width << "x" << c.height;
    user.screen.width = 800;
    user.screen.height = 600;
    EXPECT_EQ(PlayerWindowFrame(640, 480, tbx::WS_POPUP), (tbx::Rect{60, 80, 540, 720}));
}

TEST_F(HostTest, PlayerWindowTakesItsStyleFromTheSkinSettings) {
    struct SkinShell final : PlayerShellServices {
        bool HasWindowSkin() override { return true; }
    } skinShell;
    struct Case {
        const char* label;
        std::uint8_t titleBar;
        bool skin;
        std::uint32_t style;
        tbx::Rect frame;
        tbx::Rect client;
    };
    const std::vector<Case> cases = {
        {"title bar", 1, false, kCaptioned | tbx::WS_CLIPCHILDREN, {144, 192, 644, 834}, {164, 193, 644, 833}},
        {"no title bar", 0, false, tbx::WS_POPUP | tbx::WS_CLIPCHILDREN, {144, 192, 624, 832}, {144, 192, 624, 832}},
        {"skin over the title bar", 1, true, tbx::WS_POPUP | tbx::WS_CLIPCHILDREN, {144, 192, 624, 832},
         {144, 192, 624, 832}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = OneScreenScenario(640, 480, 0x808080);
        s.skin.titleBar = c.titleBar;
        s.skin.present = true;
        s.skin.enabled = c.skin ? 1 : 0;
        Load(s);
        SetPlayerShell(c.skin ? &skinShell : nullptr);
        std::uint32_t style = 0;
        tbx::Rect frame{}, client{};
        std::string title;
        Run([&](int turn) {
            if (turn != 1) return;
            style = tbx::HostWindowStyle(ExecHostWindow) & ~tbx::WS_VISIBLE;
            frame = tbx::GetHostWindowRect(ExecHostWindow);
            client = tbx::GetHostClientScreenRect(ExecHostWindow);
            title = tbx::HostWindowTitle(ExecHostWindow);
            tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(client, c.client);
        EXPECT_EQ(title, PlayerName);
    }
}

TEST_F(HostTest, PlaceFromTheCommandLineMovesTheWindowKeepingItsSize) {
    struct Case {
        std::int16_t x, y;
        tbx::Rect frame;
    };
    for (const Case& c : {Case{10, 20, {20, 10, 500, 650}}, Case{-1, 20, {144, 192, 624, 832}},
                          Case{10, -1, {144, 192, 624, 832}}}) {
        Load(OneScreenScenario(640, 480, 0));
        WindowPositionX = c.x;
        WindowPositionY = c.y;
        tbx::Rect frame{};
        Run([&](int) {
            frame = tbx::GetHostWindowRect(ExecHostWindow);
            tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(frame, c.frame) << c.x << "," << c.y;
    }
}

TEST_F(HostTest, QuietTurnsGiveNullEventsAndSleepUntilSomethingIsDue) {
    Load(OneScreenScenario(160, 120, 0));
    // How long each quiet turn slept, on the fake clock.
    std::vector<std::int64_t> times;
    std::vector<int> idles;
    std::size_t eventsBefore = 0;
    Run([&](int turn) {
        if (turn == 2) eventsBefore = services.movieEvents.size();
        if (turn >= 2) {
            times.push_back(clock.MonotonicMilliseconds());
            idles.push_back(services.downloadIdles);
        }
        // Half a second from now, a named event is due.
        if (turn == 5) PostEvent(0, kEventNamed, -1, "Later", 30, 0, 0, 0, nullptr);
        // Held down, the mouse is watched at every tick.
        if (turn == 9) user.SetKeyDown(tbx::Key::MouseButton, true);
        if (turn == 12) tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
    });
    // Turns 2 to 11 had no message: one null event and one idle call each.
    ASSERT_GE(services.movieEvents.size(), eventsBefore + 10);
    for (std::size_t i = eventsBefore; i < eventsBefore + 10; ++i) EXPECT_EQ(services.movieEvents[i].What(), 0);
    ASSERT_EQ(times.size(), 11u);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_EQ(idles[i] - idles[i - 1], 1) << i;
    std::vector<std::int64_t> slept;
    for (std::size_t i = 1; i < times.size(); ++i) slept.push_back(times[i] - times[i - 1]);
    // A still screen: nothing due (the "On Idle" each turn posts waits for
    // nobody here), each turn sleeps the whole guard.
    for (std::size_t i : {0, 1, 2}) EXPECT_EQ(slept[i], 1000) << i;
    // Turn 5 posted the event: it sleeps until the tick the event is due
    // at, the next turn runs it, and the screen is still again.
    EXPECT_GT(slept[3], 483);
    EXPECT_LE(slept[3], 501);
    for (std::size_t i : {4, 5, 6}) EXPECT_EQ(slept[i], 1000) << i;
    // With the mouse held, until the next tick and no longer.
    for (std::size_t i : {7, 8, 9}) {
        EXPECT_GE(slept[i], 1) << i;
        EXPECT_LE(slept[i], 17) << i;
    }
}

TEST_F(HostTest, ThreadMessageIsDroppedAsANullEvent) {
    Load(OneScreenScenario(160, 120, 0));
    std::size_t pendingAfter = 99;
    std::size_t eventsAt3 = 0;
    std::int64_t clockAt3 = 0, clockAt4 = 0;
    Run([&](int turn) {
        if (turn == 3) {
            tbx::PostThreadMessage(tbx::WM_USER + 7, 1, 2);
            eventsAt3 = services.movieEvents.size();
            clockAt3 = clock.MonotonicMilliseconds();
        }
        if (turn == 4) {
            pendingAfter = tbx::PendingHostMessages();
            clockAt4 = clock.MonotonicMilliseconds();
            tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
        }
    });
    ASSERT_GT(services.movieEvents.size(), eventsAt3);
    EXPECT_EQ(services.movieEvents[eventsAt3].What(), 0);
    EXPECT_EQ(pendingAfter, 0u);
    // A turn that took a message does not wait.
    EXPECT_EQ(clockAt4, clockAt3);
}

TEST_F(HostTest, WindowMessagesBecomeEventRecords) {
    Load(OneScreenScenario(160, 120, 0));
    std::size_t mark = 0;
    std::uint32_t upMilliseconds = 0;
    Run([&](int turn) {
        if (turn == 2) {
            mark = services.movieEvents.size();
            user.pointer = tbx::Point{300, 400};
            user.SetKeyDown(tbx::Key::Shift, true);
            tbx::PostHostMessage(ExecHostWindow, tbx::WM_LBUTTONDOWN, 0, 0);
        }
        if (turn == 3) {
            user.SetKeyDown(tbx::Key::Shift, false);
            tbx::PostHostMessage(ExecHostWindow, tbx::WM_KEYDOWN, tbx::VK_LEFT, tbx::kNamedKeyFlag);
        }
        if (turn == 4) {
            upMilliseconds = clock.Milliseconds32();
            tbx::PostHostMessage(ExecHostWindow, tbx::WM_LBUTTONUP, 0, 0);
        }
        if (turn == 5) tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
    });
    ASSERT_GE(services.movieEvents.size(), mark + 3);
    const EventRecord& down = services.movieEvents[mark];
    EXPECT_EQ(down.What(), kMouseDown);
    EXPECT_EQ(down.Where(), (tbx::Point{300, 400}));
    EXPECT_EQ(down.Modifiers() & 0x0080, 0);       // the button is down
    EXPECT_EQ(down.Modifiers() & 0x0200, 0x0200);  // shift
    const EventRecord& key = services.movieEvents[mark + 1];
    EXPECT_EQ(key.What(), kKeyDown);
    EXPECT_EQ(key.Message() & 0xFF, 28u);
    EXPECT_EQ(key.Modifiers() & 0x0200, 0);
    const EventRecord& up = services.movieEvents[mark + 2];
    EXPECT_EQ(up.What(), kMouseUp);
    EXPECT_EQ(up.Modifiers() & 0x0080, 0x0080);
    // Ticks of the message's time.
    EXPECT_EQ(up.When(), static_cast<std::uint32_t>(static_cast<std::uint64_t>(upMilliseconds) * 60 / 1000));
}

TEST_F(HostTest, StopAfterDispatchEndsAtTheNextWindowedMessageWithoutIdle) {
    Load(OneScreenScenario(160, 120, 0));
    int idlesBefore = -1;
    int stopsSeen = -1;
    const int turns = Run([&](int turn) {
        if (turn == 3) {
            StopAfterDispatch = 1;
            // Quiet turns go on: the flag counts only for a windowed message.
        }
        if (turn == 6) {
            stopsSeen = services.scriptStops;
            idlesBefore = services.downloadIdles;
            tbx::PostHostMessage(ExecHostWindow, tbx::WM_MOUSEMOVE, 0, 0);
        }
    });
    EXPECT_EQ(turns, 6);
    EXPECT_EQ(stopsSeen, 0);
    EXPECT_EQ(services.scriptStops, 1);
    EXPECT_EQ(services.downloadIdles, idlesBefore);
}

TEST_F(HostTest, EscapeInATextObjectStopsOnlyWhenTheSettingsAllow) {
    static tbx::NotifyMessage escape;
    escape.header.code = tbx::EN_MSGFILTER;
    escape.message = tbx::WM_KEYDOWN;
    escape.wParam = tbx::VK_ESCAPE;
    for (const std::uint8_t escapeQuits : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(escapeQuits));
        auto s = OneScreenScenario(160, 120, 0);
        s.header.escapeQuits = escapeQuits;
        Load(s);
        std::uint8_t flagAfter = 9;
        const int turns = Run([&](int turn) {
            if (turn == 2)
                tbx::PostHostMessage(ExecHostWindow, tbx::WM_NOTIFY, 0, reinterpret_cast<tbx::LPARAM>(&escape));
            if (turn == 3) flagAfter = StopAfterDispatch;
            if (turn == 5) tbx::PostHostMessage(ExecHostWindow, tbx::WM_MOUSEMOVE, 0, 0);
            if (turn == 6) tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(flagAfter, escapeQuits);
        // Allowed: the loop ends at the next windowed message.
        EXPECT_EQ(turns, escapeQuits ? 5 : 6);
    }
}

TEST_F(HostTest, EscapeKeyEndsTheRunWhenTheSettingsAllow) {
    auto s = OneScreenScenario(160, 120, 0);
    s.header.escapeQuits = 1;
    Load(s);
    const int turns = Run([&](int turn) {
        if (turn == 2) tbx::PostHostMessage(ExecHostWindow, tbx::WM_KEYDOWN, tbx::VK_ESCAPE, 0);
    });
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_GE(services.CountOf("DestroyTextControls"), 1u);
}

TEST_F(HostTest, QuitDuringLaunchSkipsTheLoop) {
    Load(OneScreenScenario(160, 120, 0));
    std::string debugTitle;
    tbx::Rect debugFrame{};
    std::uint32_t debugStyle = 0, debugExStyle = 0;
    services.onInitDebugWindow = [&] {
        debugTitle = tbx::HostWindowTitle(DebugWindow);
        debugFrame = tbx::GetHostWindowRect(DebugWindow);
        debugStyle = tbx::HostWindowStyle(DebugWindow);
        debugExStyle = tbx::HostWindowExStyle(DebugWindow);
        QuitAfterLaunch = 1;
    };
    PlayerMainOptions options;
    options.debugWindow = 1;
    EXPECT_EQ(Run(nullptr, options), 0);
    EXPECT_EQ(debugTitle, "Debug");
    // Asked for 188 wide; the window keeps its own minimum tracking size.
    EXPECT_EQ(debugFrame, (tbx::Rect{0, 0, 200, 200}));
    EXPECT_EQ(debugStyle & tbx::WS_THICKFRAME, tbx::WS_THICKFRAME);
    EXPECT_EQ(debugExStyle & tbx::WS_EX_TOOLWINDOW, tbx::WS_EX_TOOLWINDOW);
    EXPECT_EQ(PlayerEnded, 1);
    EXPECT_EQ(DebugWindow, nullptr);
    EXPECT_EQ(tbx::FindHostWindow("Debug Window", "Debug"), nullptr);
}

TEST_F(HostTest, AWindowClosedWhileTheFirstScreenOpensEndsTheRunWithoutTheLoop) {
    // The first screen's opening runs a script that lets a close through
    // (a stop request, a person's click on the frame); the start then drops
    // the quit request it made.
    auto s = OneScreenScenario(160, 120, 0);
    s.scripts = {lv6test::TestScript{1, "Beep"}};
    s.commands = {lv6test::ScriptWhenScreenOpens("Opening", 1, 1)};
    Load(s);
    int scripts = 0;
    services.onRunScript = [&scripts](std::uint16_t, std::int16_t, std::int16_t, std::int16_t, std::string_view) {
        ++scripts;
        tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
        tbx::MSG m;
        while (tbx::PeekHostMessage(&m, true)) tbx::DispatchHostMessage(m);
        return std::int16_t{-1};
    };
    EXPECT_EQ(Run(nullptr, {}, 50), 0);
    EXPECT_EQ(scripts, 1);
    EXPECT_EQ(PlayerEnded, 1);
    EXPECT_EQ(ExecHostWindow, nullptr);
}

TEST_F(HostTest, BackdropCloseEndsTheRun) {
    Load(OneScreenScenario(160, 120, 0));
    PlayerMainOptions options;
    options.backdrop = 1;
    const int turns = Run(
        [&](int turn) {
            if (turn == 3) tbx::PostHostMessage(BackdropWindow, tbx::WM_CLOSE, 0, 0);
        },
        options);
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(QuitRequested, 1);
}

// The backdrop goes with the scene window: away while the window system
// has the scene minimised (also when the scene is resized meanwhile), back
// when it gives the scene back.
TEST_F(HostTest, TheBackdropIsAwayWhileTheSceneIsMinimised) {
    Load(OneScreenScenario(160, 120, 0));
    PlayerMainOptions options;
    options.backdrop = 1;
    std::vector<bool> shown;
    Run(
        [&](int turn) {
            const auto note = [&] { shown.push_back(tbx::IsHostWindowVisible(BackdropWindow)); };
            if (turn == 1) {
                note();
                tbx::detail::HostWindowMinimised(ExecHostWindow, true);
                note();
                tbx::MoveHostWindow(ExecHostWindow, 10, 20, 200, 150, true);
                note();
            } else if (turn == 2) {
                tbx::detail::HostWindowMinimised(ExecHostWindow, false);
                note();
                tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
            }
        },
        options);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true}));
}

TEST_F(HostTest, ProceduresAnswerAfterTheEndAndOutsideTheRun) {
    Load(OneScreenScenario(160, 120, 0));
    tbx::LRESULT identify = 0, keyRunning = 0, timer = 7;
    tbx::MinMaxInfo info;
    tbx::LRESULT minMax = 0;
    PlayerMainOptions options;
    options.debugWindow = 1;
    static tbx::NotifyMessage link;
    link.header.code = tbx::EN_LINK;
    link.message = tbx::WM_LBUTTONDOWN;
    link.rangeStart = 4;
    link.rangeEnd = 9;
    Run(
        [&](int turn) {
            if (turn != 1) return;
            identify = tbx::SendHostMessage(ExecHostWindow, tbx::WM_USER + 101, 0, 0);
            keyRunning = tbx::SendHostMessage(ExecHostWindow, tbx::WM_KEYDOWN, 'A', 0);
            timer = tbx::SendHostMessage(ExecHostWindow, tbx::WM_TIMER, 1, 0);
            minMax = tbx::SendHostMessage(DebugWindow, tbx::WM_GETMINMAXINFO, 0, reinterpret_cast<tbx::LPARAM>(&info));
            tbx::SendHostMessage(ExecHostWindow, tbx::WM_NOTIFY, 0, reinterpret_cast<tbx::LPARAM>(&link));
            tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
        },
        options);
    EXPECT_EQ(identify, static_cast<tbx::LRESULT>(tbx::kPlayerIdentification));
    EXPECT_EQ(keyRunning, 1);
    EXPECT_EQ(timer, 0);
    EXPECT_EQ(minMax, 1);
    EXPECT_EQ(info.minTrackSize, (tbx::Point{200, 200}));
    EXPECT_TRUE(services.Called("OnTextLinkClick 4 9"));

    // Ended: every message answers 0, even the identification.
    EXPECT_EQ(ExecWindowProc(nullptr, tbx::WM_USER + 101, 0, 0), 0);
    EXPECT_EQ(DebugWindowProc(nullptr, tbx::WM_GETMINMAXINFO, 0, reinterpret_cast<tbx::LPARAM>(&info)), 0);
    // Not ended and not running: a key is left to the default handling.
    PlayerEnded = 0;
    EXPECT_EQ(ExecWindowProc(nullptr, tbx::WM_KEYDOWN, 'A', 0), 0);
    EXPECT_EQ(BackdropWindowProc(nullptr, tbx::WM_KEYDOWN, 'A', 0), 1);
}

TEST_F(HostTest, StatementFromAnotherPlayerRunsCutTo255) {
    Load(OneScreenScenario(160, 120, 0));
    PlayerName = "STAGE";
    const std::string statement = "Set Score = 1 " + std::string(300, 'x');
    std::atomic<bool> sent{false};
    std::atomic<bool> accepted{false};
    std::thread sender;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    Run(
        [&](int turn) {
            if (turn == 2)
                sender = std::thread([&] {
                    accepted = tbx::SendChannelStatement("STAGE", statement.substr(0, 1999));
                    sent = true;
                });
            if (turn > 2 && (sent || std::chrono::steady_clock::now() > deadline))
                tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
        },
        {}, 100000000);
    sender.join();
    EXPECT_TRUE(accepted);
    ASSERT_EQ(services.statements.size(), 1u);
    EXPECT_EQ(services.statements[0], statement.substr(0, 255));
    EXPECT_TRUE(user.boxes.empty());
}

TEST_F(HostTest, ChannelThatCannotBeMadeIsReportedAndTheRunGoesOn) {
    // A folder others may write into is refused.
    const std::string open = dir.MakeFolder("open-channels");
    ::chmod(open.c_str(), 0777);
    tbx::SetChannelFolderOverride(open);
    for (const std::uint8_t child : {std::uint8_t{0}, std::uint8_t{1}}) {
        Load(OneScreenScenario(160, 120, 0));
        ChildPlayerMode = child;
        user.boxes.clear();
        const int turns = Run([&](int turn) {
            if (turn == 2) tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(turns, 2);
        ASSERT_EQ(user.boxes.size(), 1u);
        EXPECT_EQ(user.boxes[0].caption, "Child player error :");
        EXPECT_EQ(user.boxes[0].text, child ? "Could not create file-mapping object.\n Sorry I can't be a Child player."
                                            : "Could not create file-mapping object.\n Sorry no Child Player available.");
        EXPECT_EQ(user.boxes[0].buttons, tbx::MessageButtons::Ok);
    }
}

TEST_F(HostTest, NameServedByAnotherPlayerLeavesThisOneWithoutChannelSilently) {
    tbx::ChannelServer other;
    ASSERT_EQ(other.Open("Player"), tbx::ChannelOpenResult::Listening);
    Load(OneScreenScenario(160, 120, 0));
    PlayerName = "Player";
    Run([&](int turn) {
        if (turn == 2) tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_TRUE(other.listening());
}

}  // namespace
}  // namespace player_host_test
