#include "player/runtime/input_events.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/player_settings.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "support/player/headless_host.h"
#include "support/player/runtime_recorder.h"

namespace {

using namespace lv6;

struct QueuedSummary {
    std::int16_t kind;
    std::int16_t object;
    std::string name;
    friend bool operator==(const QueuedSummary&, const QueuedSummary&) = default;
    friend std::ostream& operator<<(std::ostream& out, const QueuedSummary& s) {
        return out << s.kind << " " << s.object << " \"" << s.name << "\"";
    }
};

std::vector<QueuedSummary> Queued() {
    std::vector<QueuedSummary> queued;
    for (std::int16_t i = 0; i <= LastEventIndex; ++i)
        queued.push_back({EventQueue[i].kind, EventQueue[i].object, EventQueue[i].name});
    return queued;
}

QueuedSummary Named(const std::string& name) { return {kEventNamed, -1, name}; }

class InputEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEventQueueModule();
        ResetInputEvents();
        ResetInstanceLists();
        keptEscapeQuits = PlayerSettings.Get(settings::EscapeQuits);
        keptMode = PlayerMode;
    }
    void TearDown() override {
        PlayerSettings.Set(settings::EscapeQuits, keptEscapeQuits);
        PlayerMode = keptMode;
        QuitRequested = 0;
        ResetEventQueueModule();
        ResetInputEvents();
        ResetInstanceLists();
    }

    void PassTicks(int n) {
        const std::int32_t target = TickCount() + n;
        while (TickCount() < target) host.clock().Advance(1);
    }

    lv6test::HeadlessHost host{160, 120};
    lv6test::RuntimeRecorder services;
    std::uint8_t keptEscapeQuits = 0;
    std::int16_t keptMode = 0;
};

TEST_F(InputEventsTest, KeysPostTheirNamesThenTheModifier) {
    struct Case {
        char character;
        std::int16_t modifier;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {'a', 0, {"Key-a"}},
        {'a', 1, {"Key-a", "Maj"}},
        {'Z', 2, {"Key-Z", "Alt"}},
        {'\t', 3, {"Tab", "Ctrl"}},
        {'\r', 0, {"Return"}},
        {28, 0, {"Left arrow"}},
        {29, 0, {"Right arrow"}},
        {30, 0, {"Up arrow"}},
        {31, 4, {"Down arrow"}},
        {'\xE9', 0, {"Key-\xE9"}},
        {' ', 0, {"Key- "}},
        {0, 1, {"Maj"}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        EmptyEventQueue();
        EXPECT_EQ(HandleKeyboard(static_cast<std::uint8_t>(c.character), c.modifier), 1);
        std::vector<QueuedSummary> expected;
        for (const std::string& name : c.names) expected.push_back(Named(name));
        EXPECT_EQ(Queued(), expected) << int(static_cast<std::uint8_t>(c.character)) << " " << c.modifier;
        for (std::int16_t i = 0; i <= LastEventIndex; ++i) EXPECT_EQ(EventQueue[i].delay, 0);
    }
}

TEST_F(InputEventsTest, EscapeEndsTheRunUnlessTheProgramKeepsIt) {
    struct Case {
        std::uint8_t escapeQuits;
        std::int16_t mode;
        bool quits;
    };
    const Case cases[] = {{1, 1, true}, {0, 1, false}, {0, 0, true}, {0, 3, true}, {1, 0, true}};
    for (const Case& c : cases) {
        EmptyEventQueue();
        QuitRequested = 0;
        services.Clear();
        PlayerSettings.Set(settings::EscapeQuits, c.escapeQuits);
        PlayerMode = c.mode;
        const std::string label = std::to_string(c.escapeQuits) + " " + std::to_string(c.mode);

        EXPECT_EQ(HandleKeyboard(27, 1), c.quits ? 0 : 1) << label;
        if (c.quits) {
            EXPECT_EQ(QuitRequested, 1) << label;
            EXPECT_TRUE(Queued().empty()) << label;
            EXPECT_TRUE(services.Called("DestroyTextControls")) << label;
            EXPECT_TRUE(services.Called("DestroyHtmlObjectWindows")) << label;
            EXPECT_EQ(PlayerIdle(), 0) << label;
            EXPECT_TRUE(Queued().empty()) << label;
        } else {
            EXPECT_EQ(QuitRequested, 0) << label;
            EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{Named("Escape"), Named("Maj")})) << label;
            EXPECT_FALSE(services.Called("DestroyTextControls")) << label;
        }
    }
}

TEST_F(InputEventsTest, EveryInputReadsTheMouseAndStampsTheActivity) {
    const std::vector<std::pair<const char*, std::function<void()>>> bodies = {
        {"down", HandleMouseDown},
        {"up", HandleMouseUp},
        {"right down", HandleRightMouseDown},
        {"right up", HandleRightMouseUp},
        {"move", HandleMouseMove},
        {"key", [] { HandleKeyboard('k', 0); }},
    };
    int h = 10;
    for (const auto& [label, body] : bodies) {
        PassTicks(5);
        host.Deliver({0, lv6test::HostInputKind::Move, h, 20});
        ThePlayerState.mousePoint = tbx::Point{0, 0};
        body();
        EXPECT_EQ(ThePlayerState.lastActivityTick, static_cast<std::uint32_t>(TickCount())) << label;
        EXPECT_EQ(ThePlayerState.mousePoint, (tbx::Point{20, static_cast<std::int16_t>(h)})) << label;
        h += 7;
    }
}

TEST_F(InputEventsTest, EveryMoveIsAGlobalMouseMoveWithItsPoint) {
    host.onMouseMove = HandleMouseMove;
    host.Deliver({0, lv6test::HostInputKind::Move, 30, 40});
    host.Deliver({0, lv6test::HostInputKind::Move, 30, 40});
    host.Deliver({0, lv6test::HostInputKind::Move, 31, 45});
    ASSERT_EQ(Queued(), std::vector<QueuedSummary>(3, Named("Global mouse move")));
    EXPECT_EQ(EventQueue[0].point, (tbx::Point{40, 30}));
    EXPECT_EQ(EventQueue[2].point, (tbx::Point{45, 31}));
}

TEST_F(InputEventsTest, RightButtonEventsGoToTheObjectAlreadyUnderTheMouse) {
    HandleRightMouseDown();
    HandleRightMouseUp();
    EXPECT_TRUE(Queued().empty());

    ThePlayerState.hoveredObject = 3;
    HandleRightMouseDown();
    HandleRightMouseUp();
    HandleRightMouseDown();
    HandleRightMouseUp();
    EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{{kEventRightMouseDown, 3, ""},
                                                    {kEventRightMouseUp, 3, ""},
                                                    {kEventRightMouseDown, 3, ""}}));
}

TEST_F(InputEventsTest, AHypertextLinkBecomesANamedEvent) {
    InstallHyperTextCallback(this);
    ASSERT_EQ(services.hyperTextProc, &HyperTextLinkCallback);
    const unsigned char link[] = "\x0Bnext page!!";
    EXPECT_EQ(services.hyperTextProc(67, link), 0);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(services.hyperTextProc(68, link), 0);
    EXPECT_EQ(Queued(), std::vector<QueuedSummary>{Named("next page!!")});
    RemoveHyperTextCallback(this);
    EXPECT_EQ(services.hyperTextProc, nullptr);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"SetHyperTextProc handler proc", "SetHyperTextProc handler none"}));
}

}  // namespace
