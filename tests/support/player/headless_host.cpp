/*
 * Drives the engine's hooks turn by turn against an undisplayed window and a fake clock. Scheduled
 * input waits in pending_, sorted by time; Turn advances the clock, passes at most one due item to
 * DeliverItem, then lets the idle hook decide whether the run goes on. DeliverItem updates the
 * scripted user before it fills CurrentEvent and calls the item's hook, so the hook sees all three
 * in agreement. Run, RunFor and RunUntil share the loop in RunTurns, while Pump has its own
 * without failures.
 */
#include "support/player/headless_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "player/model/ticks.h"
#include "player/runtime/player_state.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"

namespace lv6test {

HeadlessHost::HeadlessHost(int width, int height, int depth)
    : HeadlessHost(HostOptions{width, height, depth}) {}

HeadlessHost::HeadlessHost(const HostOptions& options)
    : installedClock_(clock_),
      installedUser_(user_),
      window_(tbx::MakeRect(0, 0, options.width, options.height), true),
      turnMilliseconds_(options.turnMilliseconds) {
    // The resets come before the assignments below, which they would otherwise be free to undo.
    lv6::ResetHostBinding();
    lv6::ResetPlayerState();
    // Placed before the recording host is attached: only later moves count.
    tbx::MoveWindow(&window_, options.left, options.top);
    window_.host = &windowHost_;
    if (!tbx::AttachPortPixels(&window_, 32)) {
        ADD_FAILURE() << "headless host: no pixels for a window of " << options.width << " x " << options.height;
    }
    // The player window's class brush is black until the first screen shows.
    tbx::FillPixMap(window_.pixMap, 0xFF000000);

    // These globals hold the address of a member, so the host has to stay where it was made; its
    // deleted copy operations see to that.
    lv6::PlayerPort = &window_;
    lv6::PlayerWindow = &window_;
    lv6::ExecWindow = &window_;
    lv6::PlayerDC = tbx::GetPortHDC(&window_);
    lv6::SceneRect = window_.portRect;
    lv6::SceneWidth = static_cast<std::int16_t>(options.width);
    lv6::SceneHeight = static_cast<std::int16_t>(options.height);
    lv6::SceneDepth = static_cast<std::int16_t>(options.depth);
    lv6::ScenePixelFormat = lv6::ScenePixelFormatForDepth(lv6::SceneDepth);
    tbx::SetPort(&window_);
}

HeadlessHost::~HeadlessHost() {
    // Runs in the destructor's body, while the window and its pixels still exist. It does nothing
    // when a dump was already saved.
    DumpIfFailed();
    lv6::ResetHostBinding();
    lv6::ResetPlayerState();
}

std::int64_t HeadlessHost::Now() const { return clock_.MonotonicMilliseconds(); }

// Steps one millisecond at a time, to stop as soon as the target tick is reached. No turns run
// meanwhile, so input that falls due waits for the next Turn.
void HeadlessHost::PassTicks(int n) {
    const std::int32_t target = lv6::TickCount() + n;
    while (lv6::TickCount() < target) clock_.Advance(1);
}

std::uint32_t HeadlessHost::Pixel(int h, int v) const { return tbx::ReadPixel(window_.pixMap, h, v); }

tbx::Rect HeadlessHost::UpdateBounds() const { return tbx::RegionBounds(window_.updateRgn); }

bool HeadlessHost::SavePng(const std::string& path) const {
    return window_.pixMap &&
           tbx::WriteImageFile(window_.pixMap, window_.portRect, path, tbx::ImageFileFormat::Png) == tbx::noErr;
}

std::string HeadlessHost::DumpIfFailed(const std::string& label) {
    if (dumped_ || !::testing::Test::HasFailure()) return "";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "outside_a_test";
    if (!label.empty()) name += "-" + label;
    // Parameterised tests have slashes in their names, which would read as folders:
    // "Sizes/Port.Draws/0" becomes "Sizes_Port.Draws_0".
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    }
    const char* folder = std::getenv("LV6_HOST_DUMPS");
    const std::filesystem::path dir = folder && *folder ? folder : "host_dumps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::string path = (dir / (name + ".png")).string();
    if (!SavePng(path)) {
        std::fprintf(stderr, "headless host: could not save the window's pixels to %s\n", path.c_str());
        return "";
    }
    // Set only after a successful save, so a failed attempt can be repeated, at the latest by the
    // destructor.
    dumped_ = true;
    std::fprintf(stderr, "headless host: the window's pixels of the failed test are in %s\n", path.c_str());
    return path;
}

// --- Scripted input ---------------------------------------------------------

void HeadlessHost::Schedule(const HostInput& item) {
    // upper_bound places the item after those of equal time: with 10, 20, 20, 30 pending, a new 20
    // goes just before 30. ClickAt relies on this to keep move, press and release in order.
    const auto after = std::upper_bound(pending_.begin(), pending_.end(), item.at,
                                        [](std::int64_t at, const HostInput& other) { return at < other.at; });
    pending_.insert(after, item);
}

void HeadlessHost::MoveAt(std::int64_t at, int h, int v) {
    HostInput item;
    item.at = at;
    item.kind = HostInputKind::Move;
    item.h = h;
    item.v = v;
    Schedule(item);
}

void HeadlessHost::LeftDownAt(std::int64_t at) { Schedule(HostInput{at, HostInputKind::LeftDown}); }
void HeadlessHost::LeftUpAt(std::int64_t at) { Schedule(HostInput{at, HostInputKind::LeftUp}); }
void HeadlessHost::RightDownAt(std::int64_t at) { Schedule(HostInput{at, HostInputKind::RightDown}); }
void HeadlessHost::RightUpAt(std::int64_t at) { Schedule(HostInput{at, HostInputKind::RightUp}); }

void HeadlessHost::KeyAt(std::int64_t at, char character, short modifierCode) {
    HostInput item;
    item.at = at;
    item.kind = HostInputKind::Key;
    item.character = character;
    item.modifierCode = modifierCode;
    Schedule(item);
}

// The three items take three turns, one each. With 17 ms turns from time 0 and nothing else
// pending, a click at 100 moves at 102, presses at 119 and releases at 136.
void HeadlessHost::ClickAt(std::int64_t at, int h, int v) {
    MoveAt(at, h, v);
    LeftDownAt(at);
    LeftUpAt(at);
}

// A key hook's answer is dropped here, so a false one does not end a run.
void HeadlessHost::Deliver(const HostInput& item) {
    DeliverItem(item);
    ReleaseKeyModifiers();
}

// The button bit is inverted: it is set while the button is up. Shift held with the button up
// gives 0x0280.
std::uint16_t HeadlessHost::ModifierBits() {
    std::uint16_t bits = 0;
    if (!user_.IsKeyDown(tbx::Key::MouseButton)) bits |= kBtnStateBit;
    if (user_.IsKeyDown(tbx::Key::Shift)) bits |= kShiftKeyBit;
    if (user_.IsKeyDown(tbx::Key::Alt)) bits |= kOptionKeyBit;
    if (user_.IsKeyDown(tbx::Key::Control)) bits |= kControlKeyBit;
    return bits;
}

void HeadlessHost::FillEvent(std::uint16_t what, std::uint32_t message, std::uint16_t modifiers) {
    lv6::CurrentEvent.SetWhat(what);
    lv6::CurrentEvent.SetMessage(message);
    lv6::CurrentEvent.SetWhen(static_cast<std::uint32_t>(lv6::TickCount()));
    lv6::CurrentEvent.SetWhere(user_.pointer);
    lv6::CurrentEvent.SetModifiers(modifiers);
}

// A key item holds its modifier keys down for the rest of its turn only:
// the host's key mapping reports a modifier key as a keystroke of its own.
void HeadlessHost::ReleaseKeyModifiers() {
    // All three are released whoever pressed them, so a modifier set through user() lasts no
    // longer than the next turn.
    user_.SetKeyDown(tbx::Key::Shift, false);
    user_.SetKeyDown(tbx::Key::Alt, false);
    user_.SetKeyDown(tbx::Key::Control, false);
}

bool HeadlessHost::DeliverItem(const HostInput& item) {
    // Recorded before the hook runs, so the hook already finds its own item last in deliveries().
    deliveries_.push_back(Delivery{item, Now()});
    const auto call = [](const std::function<void()>& hook) {
        if (hook) hook();
    };
    switch (item.kind) {
        case HostInputKind::Move:
            // Converts window to screen coordinates; Point takes v first. With the window at (100,
            // 80) and its port starting at 0, h 10 and v 20 become h 110 and v 100.
            user_.pointer = tbx::Point{static_cast<std::int16_t>(item.v - window_.portRect.top + window_.position.v),
                                       static_cast<std::int16_t>(item.h - window_.portRect.left + window_.position.h)};
            FillEvent(lv6::kNullEvent, 0, ModifierBits());
            call(onMouseMove);
            return true;
        case HostInputKind::LeftDown:
            // The key state changes before ModifierBits reads it, so a press is reported with the
            // button bit clear.
            user_.SetKeyDown(tbx::Key::MouseButton, true);
            FillEvent(lv6::kMouseDown, 0, ModifierBits());
            call(onMouseDown);
            return true;
        case HostInputKind::LeftUp:
            user_.SetKeyDown(tbx::Key::MouseButton, false);
            FillEvent(lv6::kMouseUp, 0, ModifierBits());
            call(onMouseUp);
            return true;
        // The event record knows one button, the left one.
        case HostInputKind::RightDown:
            FillEvent(lv6::kNullEvent, 0, ModifierBits());
            call(onRightMouseDown);
            return true;
        case HostInputKind::RightUp:
            FillEvent(lv6::kNullEvent, 0, ModifierBits());
            call(onRightMouseUp);
            return true;
        case HostInputKind::Key:
            user_.SetKeyDown(tbx::Key::Shift, item.modifierCode == 1);
            user_.SetKeyDown(tbx::Key::Alt, item.modifierCode == 2);
            user_.SetKeyDown(tbx::Key::Control, item.modifierCode == 3);
            // The cast keeps characters above 127 from being sign-extended: '\xE9' gives 0xE9, not
            // 0xFFFFFFE9.
            FillEvent(lv6::kKeyDown, static_cast<unsigned char>(item.character), ModifierBits());
            return onKey ? onKey(item.character, item.modifierCode) : true;
    }
    return true;
}

// --- Idle turns -------------------------------------------------------------

int HeadlessHost::Turn() {
    clock_.Advance(turnMilliseconds_);
    bool keyEndedRun = false;
    if (!pending_.empty() && pending_.front().at <= Now()) {
        // Copied and removed before delivery, because the hook may schedule more input and so
        // change pending_.
        const HostInput item = pending_.front();
        pending_.erase(pending_.begin());
        keyEndedRun = !DeliverItem(item);
    } else {
        FillEvent(lv6::kNullEvent, 0, ModifierBits());
    }
    // Runs even when the key hook has ended the run, and with the item's modifier keys still down;
    // only afterwards is the answer forced to 0.
    int answer = onIdle ? onIdle() : 1;
    ReleaseKeyModifiers();
    if (keyEndedRun) answer = 0;
    ended_ = answer == 0;
    return answer;
}

// A limit of 0 means no limit, so callers pass at least one positive limit. Without `done`, an
// answer of 0 is the expected end; with it, an answer of 0 before the state comes is a failure.
int HeadlessHost::RunTurns(int maxTurns, std::int64_t maxMilliseconds, const std::function<bool()>& done) {
    const std::int64_t start = Now();
    int turns = 0;
    for (;;) {
        const bool outOfTurns = maxTurns > 0 && turns >= maxTurns;
        // Checked between turns, so the last one may overshoot: a limit of 100 ms with 17 ms turns
        // allows six, ending at 102.
        const bool outOfTime = maxMilliseconds > 0 && Now() - start >= maxMilliseconds;
        if (outOfTurns || outOfTime) {
            ADD_FAILURE() << "headless host: " << (done ? "the awaited state did not come" : "the run did not end")
                          << " within " << (outOfTurns ? std::to_string(maxTurns) + " turns" : std::to_string(maxMilliseconds) + " ms")
                          << " (" << turns << " turns, " << Now() - start << " ms of fake time)";
            return turns;
        }
        const int answer = Turn();
        ++turns;
        // Tested before the answer, so a state reached in the very turn that ends the run still
        // counts.
        if (done && done()) return turns;
        if (answer == 0) {
            if (done) ADD_FAILURE() << "headless host: the run ended after " << turns << " turns, before the awaited state";
            return turns;
        }
    }
}

// Raised to at least 1, since RunTurns would take 0 as unlimited.
int HeadlessHost::Run(int maxTurns) { return RunTurns(std::max(maxTurns, 1), 0, nullptr); }

int HeadlessHost::RunFor(std::int64_t milliseconds) {
    return RunTurns(0, std::max<std::int64_t>(milliseconds, 1), nullptr);
}

int HeadlessHost::RunUntil(const std::function<bool()>& done, int maxTurns) {
    // An empty `done` becomes one that holds at once, giving a single turn; passed on as it is, it
    // would turn this into a plain Run.
    return RunTurns(std::max(maxTurns, 1), 0, done ? done : [] { return true; });
}

int HeadlessHost::Pump(int turns) {
    int ran = 0;
    while (ran < turns) {
        ++ran;
        if (Turn() == 0) break;
    }
    return ran;
}

}  // namespace lv6test
