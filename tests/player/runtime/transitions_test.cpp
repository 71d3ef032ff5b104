// Transitions from the kept picture to the scene: the effect media's
// frames paced on the fake clock and read back from the window between
// them, the falls back on the plain copy, the split's two halves and the
// page turn a script leaves for the next composition.

#include "player/runtime/screen_transitions.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/data/tools/writer/effect_description_writer.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/scenario.h"
#include "player/model/ticks.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/pixels.h"
#include "support/player/headless_host.h"
#include "support/player/runtime_recorder.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"
#include "support/player/stop_request.h"

namespace transitions_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

// The half widths and step count of the split tests meet the float steps
// that fall short of the far edge (101 / 21 × 21 < 101).
constexpr int kWidth = 202;
constexpr int kHeight = 16;
constexpr std::uint32_t kOld = 0xFF0000C8;
constexpr std::uint32_t kNew = 0xFF640000;
// Half of each: exact in 8-bit components.
constexpr std::uint32_t kHalfWay = 0xFF320064;

// A picture that shows where each pixel came from.
std::uint32_t Pattern(int h, int v) {
    return 0xFF000000u | static_cast<std::uint32_t>(h) << 16 | static_cast<std::uint32_t>(v * 9) << 8 | 0x11u;
}

// The services with a look at each step between two frames.
class StepRecorder : public lv6test::RuntimeRecorder {
public:
    std::function<void()> onStep;
    void DrawDebugWindow(std::uint8_t flag) override {
        lv6test::RuntimeRecorder::DrawDebugWindow(flag);
        if (onStep) onStep();
    }
    int Steps() const { return static_cast<int>(CountOf("DrawDebugWindow 0")); }
};

// A window system whose every immediate show takes `frameMilliseconds` of
// the fake clock, as drawing a frame takes time on a real machine; it
// notes the centre pixel of what it was asked to show.
class FrameBackend final : public tbx::HostBackend {
public:
    explicit FrameBackend(tbx::FakeClock& clock) : clock_(clock) {}
    void WindowCreated(tbx::HWND) override {}
    void WindowDestroyed(tbx::HWND) override {}
    void WindowChanged(tbx::HWND) override {}
    void ShowPixels(tbx::HWND, const Rect&) override { ++laterShows; }
    void ShowPixelsNow(tbx::HWND window, const Rect& rect) override {
        const tbx::GrafPtr port = tbx::GetNativeWindowPort(window);
        shownNow.push_back(tbx::ReadPixel(port->pixMap, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        clock_.Advance(frameMilliseconds);
    }
    void PumpEvents(int) override {}

    int frameMilliseconds = 0;
    int laterShows = 0;
    std::vector<std::uint32_t> shownNow;

private:
    tbx::FakeClock& clock_;
};

tbx::LRESULT WindowProcedure(tbx::HWND window, std::uint32_t message, tbx::WPARAM w, tbx::LPARAM l) {
    return tbx::DefHostWindowProc(window, message, w, l);
}

class TransitionsTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6test::ResetRuntime();
        lv6::ResetScreenTransitions();
        ASSERT_TRUE(lv6::CreateSceneOffscreens());
        tbx::FillPixMap(lv6::PreviousSceneOffscreen.pixMap(), kOld);
        tbx::FillPixMap(lv6::SceneOffscreen.pixMap(), kNew);
        tbx::FillPixMap(host.window().pixMap, kOld);
        ASSERT_EQ(tbx::ReadPixel(lv6::SceneOffscreen.pixMap(), 3, 3), kNew);
        services.debugWindowOpen = true;
        openFiles_ = tbx::OpenFileCount();
    }
    void TearDown() override {
        EXPECT_EQ(tbx::OpenFileCount(), openFiles_);
        // The host's own window again before the window system's goes.
        lv6::PlayerPort = &host.window();
        lv6::PlayerDC = tbx::GetPortHDC(&host.window());
        tbx::SetHostBackend(nullptr);
        lv6::ResetScreenTransitions();
        lv6test::ResetRuntime();
        lv6test::ScenarioTest::TearDown();
    }

    // A media of the kind whose file holds the bytes (none: no file at
    // all); answers its id.
    std::uint16_t AddMedia(std::uint16_t kind, const std::string* bytes) {
        const std::int16_t index = ++lv6::TheScenario.LastMediaIndex;
        lv6::MediaRecord& m = lv6::MediaListAt(index);
        m.Clear();
        const auto id = static_cast<std::uint16_t>(30 + index);
        m.SetId(id);
        m.SetKind(kind);
        m.SetName("Effect " + std::to_string(index));
        m.SetVariableId(-1);
        const std::string name = "effect" + std::to_string(index) + ".qfx";
        const std::string path = bytes ? dir.Write(name, *bytes) : dir / name;
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(path, spec);
        lv6::SetMediaFileSpec(index, spec);
        return id;
    }
    std::uint16_t AddDissolve() {
        const std::string bytes = lv6write::EffectDescriptionBytes(lv6::FourCharCode("dslv"));
        return AddMedia(lv6::kMediaEffect, &bytes);
    }

    void Show(const Rect& rect, std::int32_t effect, std::int16_t duration) {
        lv6::ShowWithTransition(lv6::SceneOffscreen.world, lv6::PlayerPort, rect, rect,
                                static_cast<std::int16_t>(effect), duration, 0);
    }
    void ShowWhole(std::int32_t effect, std::int16_t duration) { Show(lv6::SceneRect, effect, duration); }

    // Makes a window of the window system the player window, shown through
    // the backend.
    void UseHostWindow() {
        tbx::SetHostBackend(&backend);
        tbx::WindowClass c;
        c.name = "Transition Test";
        c.procedure = WindowProcedure;
        ASSERT_TRUE(tbx::RegisterWindowClass(c));
        tbx::HWND window = tbx::CreateHostWindow(0, "Transition Test", "", tbx::WS_POPUP | tbx::WS_VISIBLE, 0, 0,
                                                 kWidth, kHeight, nullptr);
        ASSERT_NE(window, nullptr);
        tbx::GrafPtr port = tbx::CreatePortAssociation(window, 0);
        ASSERT_TRUE(port && port->pixMap);
        tbx::FillPixMap(port->pixMap, kOld);
        lv6::PlayerPort = port;
        lv6::PlayerDC = tbx::GetPortHDC(port);
    }

    std::uint32_t WindowPixel(int h, int v) const { return tbx::ReadPixel(lv6::PlayerPort->pixMap, h, v); }
    // The first pixel of the window that differs from the scene, as text;
    // "" when the window shows the scene.
    std::string WindowDifference() const {
        for (int v = 0; v < kHeight; ++v)
            for (int h = 0; h < kWidth; ++h)
                if (WindowPixel(h, v) != tbx::ReadPixel(lv6::SceneOffscreen.pixMap(), h, v))
                    return "(" + std::to_string(h) + ", " + std::to_string(v) + ")";
        return "";
    }

    lv6test::HeadlessHost host{kWidth, kHeight};
    StepRecorder services;
    FrameBackend backend{host.clock()};
    int openFiles_ = 0;
};

// --- Effects ----------------------------------------------------------------

TEST_F(TransitionsTest, WhatNamesNoEffectWeDrawIsAPlainCopyAtOnce) {
    const std::string dissolve = lv6write::EffectDescriptionBytes(lv6::FourCharCode("dslv"));
    const std::string unknown = lv6write::EffectDescriptionBytes(lv6::FourCharCode("zzzz"));
    const std::string empty;
    const std::string noEffect = "not an atom container";
    struct Case {
        const char* what;
        std::function<std::int32_t()> effect;
    };
    const std::vector<Case> cases = {
        {"no effect", [] { return -1; }},
        {"no media of that id", [] { return 999; }},
        {"a picture media", [&] { return AddMedia(lv6::kMediaImage, &dissolve); }},
        {"an empty file", [&] { return AddMedia(lv6::kMediaEffect, &empty); }},
        {"a missing file", [&] { return AddMedia(lv6::kMediaEffect, nullptr); }},
        {"an unknown code", [&] { return AddMedia(lv6::kMediaEffect, &unknown); }},
        {"bytes that hold no effect", [&] { return AddMedia(lv6::kMediaEffect, &noEffect); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tbx::FillPixMap(lv6::PlayerPort->pixMap, kOld);
        services.Clear();
        const std::int64_t before = host.Now();
        ShowWhole(c.effect(), 60);
        EXPECT_EQ(WindowDifference(), "");
        EXPECT_EQ(host.Now(), before);
        EXPECT_EQ(services.Steps(), 0);
    }

    // The same duration with an effect we draw takes its time.
    const std::int64_t before = host.Now();
    ShowWhole(AddDissolve(), 60);
    EXPECT_EQ(WindowDifference(), "");
    EXPECT_GE(host.Now() - before, 1000);
}

TEST_F(TransitionsTest, FramesAreStepsOfTheFirstFramesTimeWithTheWaitCountedFromEachFramesStart) {
    UseHostWindow();
    const std::uint16_t dissolve = AddDissolve();
    struct Case {
        std::int16_t duration;
        int frameMilliseconds;  // what drawing one frame takes, whole ticks
        int steps;              // frames after the timed first one
    };
    for (const Case c : {Case{10, 0, 11}, Case{10, 50, 4}, Case{9, 50, 4}, Case{2, 100, 1}, Case{0, 0, 1},
                         Case{-1, 0, 0}}) {
        SCOPED_TRACE("duration " + std::to_string(c.duration) + ", frame ms " + std::to_string(c.frameMilliseconds));
        tbx::FillPixMap(lv6::PlayerPort->pixMap, kOld);
        services.Clear();
        services.motionSteps = 0;
        backend.shownNow.clear();
        backend.frameMilliseconds = c.frameMilliseconds;
        // From a tick's boundary a frame's time is whole ticks.
        host.clock().Advance(50 - host.Now() % 50);
        const std::int32_t start = lv6::TickCount();

        ShowWhole(dissolve, c.duration);

        EXPECT_EQ(services.Steps(), c.steps);
        // The periodic services run at each step too.
        EXPECT_EQ(services.motionSteps, c.steps);
        // The timed frame, each step's, and the final copy, each shown at once.
        ASSERT_EQ(static_cast<int>(backend.shownNow.size()), c.steps + 2);
        EXPECT_EQ(backend.shownNow.front(), kOld);
        EXPECT_EQ(backend.shownNow.back(), kNew);
        const int frameTicks = c.frameMilliseconds * 60 / 1000;
        const int dt = frameTicks < 1 ? 1 : frameTicks;
        // The timed frame and the final copy take their time, each step dt.
        EXPECT_EQ(lv6::TickCount() - start, 2 * frameTicks + c.steps * dt);
        EXPECT_EQ(WindowDifference(), "");
    }
}

TEST_F(TransitionsTest, EveryStepShowsTheWindowHalfWayAtHalfTheDuration) {
    const std::uint16_t dissolve = AddDissolve();
    std::vector<std::uint32_t> seen;
    services.onStep = [&] { seen.push_back(WindowPixel(kWidth / 2, kHeight / 2)); };

    ShowWhole(dissolve, 10);

    ASSERT_EQ(seen.size(), 11u);
    EXPECT_EQ(seen.front(), kOld);
    EXPECT_EQ(seen[5], kHalfWay);
    // Each step a little more of the new picture.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i] & 0xFF, seen[i - 1] & 0xFF) << i;
    EXPECT_EQ(WindowDifference(), "");
}

TEST_F(TransitionsTest, AnObjectsEffectDrawsItsRectangleOnlyAndEndsOnTheScene) {
    const std::uint16_t dissolve = AddDissolve();
    const Rect object = MakeRect(30, 4, 60, 12);
    int checked = 0;
    services.onStep = [&] {
        if (services.Steps() != 3) return;
        ++checked;
        EXPECT_EQ(WindowPixel(30, 4), kHalfWay);
        EXPECT_EQ(WindowPixel(59, 11), kHalfWay);
        for (const auto& [h, v] : {std::pair{29, 4}, std::pair{60, 11}, std::pair{30, 3}, std::pair{59, 12}})
            EXPECT_EQ(WindowPixel(h, v), kOld) << h << ", " << v;
    };

    Show(object, dissolve, 4);

    EXPECT_EQ(checked, 1);
    EXPECT_EQ(WindowPixel(30, 4), kNew);
    EXPECT_EQ(WindowPixel(59, 11), kNew);
    EXPECT_EQ(WindowPixel(29, 4), kOld);
    EXPECT_EQ(WindowPixel(60, 11), kOld);
    EXPECT_EQ(lv6::TransitionSourceRect, object);
    EXPECT_EQ(lv6::TransitionDestinationRect, object);
}

TEST_F(TransitionsTest, TheDebugWindowIsDrawnBetweenFramesOnlyWhenOpen) {
    const std::uint16_t dissolve = AddDissolve();
    services.debugWindowOpen = false;
    ShowWhole(dissolve, 4);
    EXPECT_EQ(services.Steps(), 0);
    EXPECT_EQ(services.motionSteps, 5);
}

TEST(ReadFileToHandleTest, HoldsTheWholeFileOrNothing) {
    lv6test::TempDir dir;
    const int openBefore = tbx::OpenFileCount();
    const auto read = [&](const std::string& path) {
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(path, spec);
        return lv6::ReadFileToHandle(spec);
    };
    std::string bytes(70000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    const auto whole = read(dir.Write("whole.bin", bytes));
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::string(whole->begin(), whole->end()), bytes);
    EXPECT_FALSE(read(dir.Write("empty.bin", "")));
    EXPECT_FALSE(read(dir / "missing.bin"));
    EXPECT_FALSE(read(dir.MakeFolder("folder")));
    EXPECT_EQ(tbx::OpenFileCount(), openBefore);
}

// A stop asked for ends an effect's frames and a split's squeeze at the
// next frame: the waits between frames end at once then, and the frames
// left would keep the program's end waiting.
TEST_F(TransitionsTest, AStopAskedForEndsTheFramesAtTheNext) {
    const std::uint16_t dissolve = AddDissolve();
    struct Case {
        const char* what;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"an effect", [&] { ShowWhole(dissolve, 60); }},
        {"a split",
         [] {
             lv6::SplitTransition(lv6::SceneOffscreen.world, lv6::PlayerPort, lv6::SceneRect, lv6::SceneRect, 1, 40);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<lv6test::ScopedStopRequest> stop;
        services.Clear();
        services.onStep = [&stop] {
            if (!stop) stop.emplace();
        };
        c.show();
        services.onStep = nullptr;
        EXPECT_EQ(services.Steps(), 1);
    }
}

// --- The split ----------------------------------------------------------------

TEST_F(TransitionsTest, TheSplitDrawsHalfTheStepsRoundedUpPlusOneFramesPerHalf) {
    struct Case {
        std::int16_t steps;
        int framesPerHalf;
    };
    // No steps at all would divide the band's width by zero.
    for (const Case c : {Case{5, 4}, Case{4, 3}, Case{1, 2}, Case{0, 2}, Case{-3, 2}}) {
        SCOPED_TRACE("steps " + std::to_string(c.steps));
        tbx::FillPixMap(lv6::PlayerPort->pixMap, kOld);
        services.Clear();
        const std::int32_t start = lv6::TickCount();
        lv6::SplitTransition(lv6::SceneOffscreen.world, lv6::PlayerPort, lv6::SceneRect, lv6::SceneRect, 1, c.steps);
        EXPECT_EQ(services.Steps(), 2 * c.framesPerHalf);
        // One tick each.
        EXPECT_EQ(lv6::TickCount() - start, 2 * c.framesPerHalf);
        EXPECT_EQ(WindowDifference(), "");
    }
}

TEST_F(TransitionsTest, BothKindsOfSplitEndOnTheScenePixelForPixel) {
    for (int v = 0; v < kHeight; ++v)
        for (int h = 0; h < kWidth; ++h) tbx::WritePixel(lv6::SceneOffscreen.pixMap(), h, v, Pattern(h, v));
    struct Case {
        std::int16_t kind;
        // After the first half: which half shows the scene.
        bool leftFirst;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{0, false}}) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        tbx::FillPixMap(lv6::PlayerPort->pixMap, kOld);
        services.Clear();
        int checked = 0;
        services.onStep = [&] {
            // The last frame of the first half (42 steps: 22 frames a half).
            if (services.Steps() != 22) return;
            ++checked;
            const int scene = c.leftFirst ? 0 : kWidth - 1;
            const int old = c.leftFirst ? kWidth - 1 : 0;
            EXPECT_EQ(WindowPixel(scene, 5), Pattern(scene, 5));
            EXPECT_EQ(WindowPixel(old, 5), kOld);
        };
        lv6::SplitTransition(lv6::SceneOffscreen.world, lv6::PlayerPort, lv6::SceneRect, lv6::SceneRect, c.kind, 42);
        EXPECT_EQ(checked, 1);
        EXPECT_EQ(WindowDifference(), "");
    }
}

TEST_F(TransitionsTest, TheSplitSqueezesTheOldHalfAndStretchesTheNewOne) {
    // Kind 1 at the middle frame of each half (4 steps: 3 frames a half).
    const int half = kWidth / 2;
    std::vector<std::vector<std::uint32_t>> rows;
    services.onStep = [&] {
        std::vector<std::uint32_t> row;
        for (int h = 0; h < kWidth; ++h) row.push_back(WindowPixel(h, 8));
        rows.push_back(row);
    };
    lv6::SplitTransition(lv6::SceneOffscreen.world, lv6::PlayerPort, lv6::SceneRect, lv6::SceneRect, 1, 4);
    ASSERT_EQ(rows.size(), 6u);
    // First half, band at 50: the new picture left of it, the old squeezed
    // into the rest of the left half, the right half as it was.
    const int x = half / 2;
    EXPECT_EQ(rows[1][x - 1], kNew);
    EXPECT_EQ(rows[1][x], kOld);
    EXPECT_EQ(rows[1][half], kOld);
    // Second half: the new right half stretched over the old one up to 50
    // past the middle.
    EXPECT_EQ(rows[4][half], kNew);
    EXPECT_EQ(rows[4][half + x - 1], kNew);
    EXPECT_EQ(rows[4][half + x], kOld);
    EXPECT_EQ(rows[4][0], kNew);
}

// --- The page turn a script asked for -------------------------------------

TEST_F(TransitionsTest, APendingPageTurnIsTheSplitOfTheInsetSceneOnce) {
    lv6test::TestScenario s;
    s.width = kWidth;
    s.height = kHeight;
    lv6test::TestScreen screen;
    screen.name = "Only";
    screen.id = 1;
    screen.background = lv6test::TestColor{0x6464, 0, 0};
    s.screens.push_back(screen);
    ReadWrittenScenario(s);
    lv6::ThePlayerState.currentScreen = 0;
    lv6::PendingTransition.target = 0;
    lv6::PendingTransition.bookDirection = 1;
    lv6::PendingTransition.duration = 3;
    lv6::PendingTransition.margin = 2;
    bool leftFirst = false;
    services.onStep = [&] {
        if (services.Steps() == 3) leftFirst = WindowPixel(2, 8) == kNew && WindowPixel(kWidth - 3, 8) == kOld;
    };

    lv6::ComposeAndShowScreen(0, -1, -1, 0);

    EXPECT_TRUE(leftFirst);
    // Steps 3 make 4, two a half: three frames a half.
    EXPECT_EQ(services.Steps(), 6);
    EXPECT_EQ(WindowPixel(1, 1), kOld);
    EXPECT_EQ(WindowPixel(2, 2), kNew);
    EXPECT_EQ(WindowPixel(kWidth - 3, kHeight - 3), kNew);
    EXPECT_EQ(WindowPixel(kWidth - 2, kHeight - 3), kOld);
    EXPECT_EQ(lv6::PendingTransition.bookDirection, 65535);
    EXPECT_EQ(lv6::PendingTransition.target, 65535);
    EXPECT_EQ(lv6::PendingTransition.margin, 0);

    // Used once: the next composition is the plain copy of the whole scene.
    services.Clear();
    lv6::ComposeAndShowScreen(0, -1, -1, 0);
    EXPECT_EQ(services.Steps(), 0);
    EXPECT_EQ(WindowPixel(1, 1), kNew);
}

}  // namespace
}  // namespace transitions_test
