#pragma once
// What the queue and input tests share: a one-screen scenario played in
// the headless host, whose commands are of three test types (one notes
// that it ran, one floods the queue, one opens the current screen again),
// and short views of the queue.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "player/model/command_records.h"
#include "player/model/packed_reader.h"
#include "player/model/scenario.h"
#include "player/model/ticks.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/player_state.h"
#include "player/runtime/run_control.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/file_spec.h"
#include "support/player/headless_host.h"
#include "support/player/runtime_recorder.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

namespace queuetest {

// The kind, object and name of a queued record.
struct QueuedSummary {
    std::int16_t kind;
    std::int16_t object;
    std::string name;
    friend bool operator==(const QueuedSummary&, const QueuedSummary&) = default;
    friend std::ostream& operator<<(std::ostream& out, const QueuedSummary& s) {
        return out << s.kind << " " << s.object << " \"" << s.name << "\"";
    }
};

inline std::vector<QueuedSummary> Queued() {
    std::vector<QueuedSummary> queued;
    for (std::int16_t i = 0; i <= lv6::LastEventIndex; ++i)
        queued.push_back({lv6::EventQueue[i].kind, lv6::EventQueue[i].object, lv6::EventQueue[i].name});
    return queued;
}

inline QueuedSummary Named(const std::string& name) { return {lv6::kEventNamed, -1, name}; }

inline std::vector<std::int32_t> QueuedParams() {
    std::vector<std::int32_t> params;
    for (std::int16_t i = 0; i <= lv6::LastEventIndex; ++i) params.push_back(lv6::EventQueue[i].param1);
    return params;
}

// Object indices of the scenario: a button (cursor 3) at (20, 20, 40, 60)
// and a plain pad (cursor 5) at (20, 80, 40, 120).
enum : std::int16_t { kButton = 0, kPad = 1 };
// Command indices.
enum : std::int16_t {
    kReopenAt = 0,  // opens the screen again; run by index
    kFloodAt = 1,   // posts param1 "Media started" events (param1 1..n); by index
    kTickAt = 2,    // notes the named event "Tick"
    kPingAt = 3,    // notes the button's named event "Ping"
    kDownAt = 4,    // notes a press on the button
    kHelloAt = 5,   // notes the named event "Hello"
    kStillAt = 6,   // notes "Mouse still down" on the button
    kScriptAt = 7,  // the button's object script (script 9)
    kAgainAt = 8,   // opens the screen again on the named event "Again"
};
inline constexpr std::uint16_t kNoteCommand = 242;
inline constexpr std::uint16_t kFloodCommand = 243;
inline constexpr std::uint16_t kReopenCommand = 244;

// "name object eventParam eventName" of every command the test types ran.
inline std::vector<std::string>& RunLog() {
    static std::vector<std::string> log;
    return log;
}

inline void NoteQueueCommand(std::int16_t commandIndex, std::int32_t eventParam, std::int16_t objectIndex,
                             std::string_view eventName) {
    RunLog().push_back(lv6::CommandListAt(commandIndex).Name() + " " + std::to_string(objectIndex) + " " +
                       std::to_string(eventParam) + " " + std::string(eventName));
}

inline bool NoteCommandRan(std::int16_t commandIndex, std::int32_t eventParam, std::int16_t objectIndex,
                           std::string_view eventName) {
    NoteQueueCommand(commandIndex, eventParam, objectIndex, eventName);
    return false;
}

inline bool FloodCommandRan(std::int16_t commandIndex, std::int32_t eventParam, std::int16_t objectIndex,
                            std::string_view eventName) {
    NoteQueueCommand(commandIndex, eventParam, objectIndex, eventName);
    const std::int32_t count = lv6::CommandListAt(commandIndex).Param1();
    for (std::int32_t k = 1; k <= count; ++k) lv6::PostEvent(0, lv6::kEventMediaStarted, -1, "", 0, 0, k, 0, nullptr);
    return false;
}

inline bool ReopenCommandRan(std::int16_t commandIndex, std::int32_t eventParam, std::int16_t objectIndex,
                             std::string_view eventName) {
    NoteQueueCommand(commandIndex, eventParam, objectIndex, eventName);
    lv6::OpenScreen(lv6::ThePlayerState.currentScreen, 0);
    return false;
}

inline lv6test::TestCommand QueueCommand(const std::string& name, std::uint16_t type, std::uint16_t scope,
                                         std::uint16_t trigger, std::string eventName = {}, std::int32_t param1 = 1) {
    lv6test::TestCommand c;
    c.name = name;
    c.type = type;
    c.scope = scope;
    c.ownerId = 1;  // the screen or the button
    c.trigger = trigger;
    c.eventName = std::move(eventName);
    c.params[0] = param1;
    return c;
}

inline lv6test::TestScenario QueueScenario() {
    using namespace lv6test;
    TestScenario s;
    s.header.startScreen = 1;
    s.width = 160;
    s.height = 120;
    TestScreen home;
    home.name = "Home";
    home.id = 1;
    home.sequenceId = 1;
    home.bounds = {0, 0, 120, 160};
    home.background = {0, 0, 0xFFFF};
    s.screens = {home};
    s.sequences = {TestSequence{"Main", 1}};
    s.layers = {TestLayer{1, "Base", 1, 0, 1}};
    TestMedia button;
    button.name = "Button";
    button.kind = 6;
    button.id = 1;
    button.bounds = {0, 0, 20, 40};
    s.media = {button};
    TestObject b;
    b.name = "Button";
    b.id = 1;
    b.ownerId = 1;
    b.mediaId = 1;
    b.bounds = {20, 20, 40, 60};
    b.cursor = 3;
    TestObject pad = b;
    pad.name = "Pad";
    pad.id = 2;
    pad.mediaId = 65535;
    pad.bounds = {20, 80, 40, 120};
    pad.cursor = 5;
    s.objects = {b, pad};
    using lv6::kScopeObject;
    using lv6::kScopeScreen;
    s.commands = {
        QueueCommand("reopen", kReopenCommand, kScopeScreen, lv6::kEventNone),
        QueueCommand("flood", kFloodCommand, kScopeScreen, lv6::kEventNone, {}, 100),
        QueueCommand("tick", kNoteCommand, kScopeScreen, lv6::kEventNamed, "Tick"),
        QueueCommand("ping", kNoteCommand, kScopeObject, lv6::kEventNamed, "Ping"),
        QueueCommand("down", kNoteCommand, kScopeObject, lv6::kEventMouseDown),
        QueueCommand("hello", kNoteCommand, kScopeScreen, lv6::kEventNamed, "Hello"),
        QueueCommand("still", kNoteCommand, kScopeObject, lv6::kEventMouseStillDown),
        QueueCommand("script", 26, kScopeObject, lv6::kEventNone, {}, 9),
        QueueCommand("again", kReopenCommand, kScopeScreen, lv6::kEventNamed, "Again"),
    };
    for (std::size_t k = 0; k < s.commands.size(); ++k) s.commands[k].id = static_cast<std::uint16_t>(k + 1);
    return s;
}

// The scenario running on its screen in the host, the queue, the log and
// the service calls emptied.
class QueueRunTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6test::ResetRuntime();
        lv6::SetCommandHandler(kNoteCommand, NoteCommandRan, false);
        lv6::SetCommandHandler(kFloodCommand, FloodCommandRan, false);
        lv6::SetCommandHandler(kReopenCommand, ReopenCommandRan, false);
        ReadWrittenScenario(QueueScenario());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(lv6::StartScenario(0, 0, 0));
        lv6::EmptyEventQueue();
        RunLog().clear();
        services.Clear();
    }
    void TearDown() override {
        host.DumpIfFailed();
        if (lv6::ThePlayerState.running) lv6::StopScenario(1, 0);
        lv6test::ResetRuntime();
        RunLog().clear();
        lv6test::ScenarioTest::TearDown();
    }

    void PassTicks(int n) { host.PassTicks(n); }

    lv6test::HeadlessHost host{160, 120};
    lv6test::RuntimeRecorder services;
};

}  // namespace queuetest
