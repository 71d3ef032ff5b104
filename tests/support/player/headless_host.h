#pragma once
// The host of the runtime's tests: what the player's own host gives the
// engine (a window of the scene size with pixels, the host binding, the
// current event, one idle call per turn), without a display and on a fake
// clock. A test sets the hooks to the engine's entry points, schedules
// input at fake-clock times and runs turns until the idle hook answers 0.
//
// While it lives the host installs its FakeClock and ScriptedUser; it
// resets the host binding and the player state when made and when gone.
// Its window is made current when the host is made. One host at a time:
// the second's end would uninstall the first's clock and user.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "player/toolbox/clock.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/scripted_user.h"

namespace lv6test {

struct HostOptions {
    int width = 640;
    int height = 480;
    // SceneDepth; the window's own pixels are always 32-bit.
    int depth = 32;
    // Screen place of the window's content.
    int left = 100;
    int top = 80;
    int turnMilliseconds = 17;
};

enum class HostInputKind { Move, LeftDown, LeftUp, RightDown, RightUp, Key };

struct HostInput {
    // Due at this many fake-clock milliseconds after the host was made.
    std::int64_t at = 0;
    HostInputKind kind = HostInputKind::Move;
    // Move: where the pointer goes, in window coordinates.
    int h = 0;
    int v = 0;
    // Key: the character and the modifier code (1 shift, 2 alt, 3 control,
    // anything else none), as the host's key mapping gives them.
    char character = 0;
    short modifierCode = 0;
};

// Bits of EventRecord::Modifiers.
inline constexpr std::uint16_t kBtnStateBit = 0x0080;  // the button is up
inline constexpr std::uint16_t kShiftKeyBit = 0x0200;
inline constexpr std::uint16_t kOptionKeyBit = 0x0800;
inline constexpr std::uint16_t kControlKeyBit = 0x1000;

class HeadlessHost {
public:
    HeadlessHost() : HeadlessHost(HostOptions{}) {}
    explicit HeadlessHost(const HostOptions& options);
    HeadlessHost(int width, int height, int depth = 32);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // --- Clock and user ---------------------------------------------------
    tbx::FakeClock& clock() { return clock_; }
    tbx::ScriptedUser& user() { return user_; }
    // Fake-clock milliseconds since the host was made.
    std::int64_t Now() const;
    // Moves the fake clock on until the tick count has grown by n.
    void PassTicks(int n);

    // --- The window -------------------------------------------------------
    tbx::GrafPort& window() { return window_; }
    tbx::Point WindowOrigin() const { return window_.position; }
    // The window's pixel at (h, v) as 0xAARRGGBB; opaque black until drawn.
    std::uint32_t Pixel(int h, int v) const;
    // Bounds of the window's update region, (0, 0, 0, 0) when empty.
    tbx::Rect UpdateBounds() const;
    // What the window was told through its WindowHost.
    int updateRequests() const { return windowHost_.updates; }
    const std::vector<std::pair<int, int>>& moves() const { return windowHost_.moves; }
    const std::vector<bool>& fullScreenChanges() const { return windowHost_.fullScreen; }
    // Writes the window's pixels as a PNG file; false when it cannot.
    bool SavePng(const std::string& path) const;
    // When the running test has failed: saves the pixels under
    // $LV6_HOST_DUMPS (else host_dumps/ in the working folder), named after
    // the test and the label, once; answers the file written, or "". The
    // destructor calls it too.
    std::string DumpIfFailed(const std::string& label = "");

    // --- Scripted input ---------------------------------------------------
    // Items are delivered in time order (equal times in the order given),
    // at most one per turn, as the player's own loop takes one message per
    // turn. Delivering one sets the user's pointer and key states, fills
    // CurrentEvent and calls the matching hook.
    void Schedule(const HostInput& item);
    void MoveAt(std::int64_t at, int h, int v);
    void LeftDownAt(std::int64_t at);
    void LeftUpAt(std::int64_t at);
    void RightDownAt(std::int64_t at);
    void RightUpAt(std::int64_t at);
    void KeyAt(std::int64_t at, char character, short modifierCode = 0);
    // A move to (h, v) and a left press and release, all at `at`.
    void ClickAt(std::int64_t at, int h, int v);
    std::size_t PendingInput() const { return pending_.size(); }
    // Delivers an item now, outside the turns.
    void Deliver(const HostInput& item);

    struct Delivery {
        HostInput item;
        std::int64_t deliveredAt = 0;
    };
    const std::vector<Delivery>& deliveries() const { return deliveries_; }

    std::function<void()> onMouseDown;
    std::function<void()> onMouseUp;
    std::function<void()> onRightMouseDown;
    std::function<void()> onRightMouseUp;
    std::function<void()> onMouseMove;
    // False ends the run after that turn's idle call.
    std::function<bool(char, short)> onKey;

    // --- Idle turns -------------------------------------------------------
    // A turn: the clock moves on by the turn length, the first due item is
    // delivered (else CurrentEvent becomes a null event), then the idle hook
    // runs. Without a hook the turn answers 1.
    std::function<int()> onIdle;
    void SetTurnMilliseconds(int milliseconds) { turnMilliseconds_ = milliseconds; }
    int turnMilliseconds() const { return turnMilliseconds_; }
    // One turn; answers what the idle hook answered (0 also when a key hook
    // answered false).
    int Turn();
    // Turns until one answers 0; answers how many ran. A test failure when
    // maxTurns (Run) or the fake-time limit (RunFor) pass first.
    int Run(int maxTurns = 10000);
    int RunFor(std::int64_t milliseconds);
    // Turns until `done` holds after a turn; a test failure when maxTurns
    // pass first or the run ends before.
    int RunUntil(const std::function<bool()>& done, int maxTurns = 10000);
    // Exactly `turns` turns unless one answers 0 first; no failure.
    int Pump(int turns);
    // The last turn answered 0.
    bool ended() const { return ended_; }

private:
    struct RecordingWindowHost final : tbx::WindowHost {
        void WindowMoved(int h, int v) override { moves.emplace_back(h, v); }
        void FullScreenChanged(bool on) override { fullScreen.push_back(on); }
        void UpdateRequested() override { ++updates; }
        std::vector<std::pair<int, int>> moves;
        std::vector<bool> fullScreen;
        int updates = 0;
    };

    bool DeliverItem(const HostInput& item);
    void ReleaseKeyModifiers();
    void FillEvent(std::uint16_t what, std::uint32_t message, std::uint16_t modifiers);
    std::uint16_t ModifierBits();
    int RunTurns(int maxTurns, std::int64_t maxMilliseconds, const std::function<bool()>& done);

    mutable tbx::FakeClock clock_;
    tbx::ScriptedUser user_;
    tbx::ScopedClock installedClock_;
    tbx::ScopedUserBackend installedUser_;
    RecordingWindowHost windowHost_;
    tbx::GrafPort window_;
    std::vector<HostInput> pending_;
    std::vector<Delivery> deliveries_;
    int turnMilliseconds_;
    bool ended_ = false;
    bool dumped_ = false;
};

}  // namespace lv6test
