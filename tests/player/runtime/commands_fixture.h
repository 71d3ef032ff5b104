#pragma once
// What the command tests share: scenarios read from packed files the tests
// write, the runtime's services recorded, a scripted user for boxes and
// beeps, a window to play in, and test handlers that note every command
// they are handed with the target it runs with.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/model/command_records.h"
#include "player/model/object_records.h"
#include "player/model/packed_reader.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/run_control.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/screen_timers.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"
#include "support/player/runtime_recorder.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

namespace cmdtest {

// One command a test handler was handed.
struct RanCommand {
    std::uint16_t id = 0;
    std::int32_t param2 = 0;   // as CommandParam2 answered
    std::int16_t object = -1;
    std::int32_t eventParam = 0;
    std::string name;
    bool operator==(const RanCommand&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RanCommand& r) {
    return out << "{id " << r.id << ", param2 " << r.param2 << ", object " << r.object << ", p " << r.eventParam
               << ", \"" << r.name << "\"}";
}

inline std::vector<RanCommand> Ran;

inline bool NoteCommand(std::int16_t commandIndex, std::int32_t eventParam, std::int16_t objectIndex,
                        std::string_view eventName) {
    Ran.push_back({lv6::CommandListAt(commandIndex).Id(), lv6::CommandParam2(commandIndex), objectIndex, eventParam,
                   std::string(eventName)});
    return false;
}

// Notes the command and reports a change of screen.
inline bool NoteCommandAndAnswer(std::int16_t commandIndex, std::int32_t eventParam, std::int16_t objectIndex,
                                 std::string_view eventName) {
    NoteCommand(commandIndex, eventParam, objectIndex, eventName);
    return true;
}

// A command of the test types: 4 (object-targeting) and 9 (not).
inline lv6test::TestCommand Command(std::uint16_t id, std::uint16_t type, std::uint16_t scope, std::uint16_t owner,
                                    std::uint16_t trigger, std::int32_t param2 = 0, std::string eventName = {}) {
    lv6test::TestCommand c;
    c.name = "Command " + std::to_string(id);
    c.id = id;
    c.type = type;
    c.scope = scope;
    c.ownerId = owner;
    c.trigger = trigger;
    c.params[1] = param2;
    c.eventName = std::move(eventName);
    return c;
}

inline lv6test::TestObject Object(std::uint16_t id, std::uint16_t screenId, std::string name = {}) {
    lv6test::TestObject o;
    o.name = name.empty() ? "Object " + std::to_string(id) : std::move(name);
    o.id = id;
    o.ownerId = screenId;
    o.bounds = {static_cast<std::int16_t>(id * 10), 10, static_cast<std::int16_t>(id * 10 + 8), 40};
    return o;
}

inline lv6test::TestScreen Screen(std::uint16_t id, std::uint16_t sequenceId, std::string name) {
    lv6test::TestScreen s;
    s.name = std::move(name);
    s.id = id;
    s.sequenceId = sequenceId;
    s.bounds = {0, 0, 120, 160};
    s.background = {0xFFFF, 0xFFFF, 0xFFFF};
    return s;
}

// Screens Home (1) and Away (2) in sequence Main (1); no objects or
// commands yet.
inline lv6test::TestScenario TwoScreens() {
    lv6test::TestScenario s;
    s.header.startScreen = 1;
    s.width = 160;
    s.height = 120;
    s.screens = {Screen(1, 1, "Home"), Screen(2, 1, "Away")};
    s.sequences = {lv6test::TestSequence{"Main", 1}};
    s.layers = {lv6test::TestLayer{1, "Base", 1, 0, 1}};
    return s;
}

class CommandsTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        ResetModules();
        BindHost();
    }
    void TearDown() override {
        ResetModules();
        Ran.clear();
        lv6test::ScenarioTest::TearDown();
    }

    // The test's window as the player window, its scene of 160 x 120.
    void BindHost() {
        Ran.clear();
        window.position = tbx::Point{};
        lv6::PlayerWindow = lv6::ExecWindow = lv6::PlayerPort = &window;
        lv6::SceneRect = tbx::MakeRect(0, 0, 160, 120);
        lv6::SceneWidth = 160;
        lv6::SceneHeight = 120;
        lv6::SceneDepth = 32;
        lv6::ScenePixelFormat = lv6::ScenePixelFormatForDepth(lv6::SceneDepth);
        tbx::SetPort(&window);
    }
    // Between the cases of one test: the run stopped, every module as new.
    void StartAfresh() {
        lv6::StopScenario(0, 0);
        ResetModules();
        BindHost();
    }

    static void ResetModules() {
        lv6test::ResetRuntime();
        lv6::ResetCommandExecution();
        lv6::ResetEventQueueModule();
        lv6::ResetScreenOpening();
        lv6::ResetScreenTimers();
        lv6::ResetLoadedMedia();
        lv6::ResetPlayerState();
        lv6::ResetHostBinding();
        lv6::QuitRequested = 0;
    }

    // Writes the scenario as a packed file of the temp folder.
    std::string Write(const lv6test::TestScenario& s, const std::string& name) {
        return dir.Write(name, lv6test::PackedScenarioBytes(s));
    }
    // Empties the scenario and reads the file of `s`.
    void Load(const lv6test::TestScenario& s, const std::string& name = "first.lvp") {
        lv6::NewScenario(false);
        tbx::FSSpec spec;
        ASSERT_EQ(tbx::FSSpecFromHostPath(Write(s, name), spec), tbx::noErr);
        ASSERT_TRUE(lv6::ReadPackedScenario(spec));
    }
    // The screen becomes current with its instances, without a run.
    static void ShowScreen(std::int16_t screenIndex) {
        lv6::ThePlayerState.currentScreen = screenIndex;
        lv6::ThePlayerState.currentSequence =
            lv6::SequenceIndexFromId(lv6::ScreenListAt(screenIndex).SequenceId());
        lv6::BuildScreenInstances();
    }
    // A run started on the screen, its calls forgotten.
    void Start(std::int16_t screenIndex = 0, std::uint8_t switchDepth = 0) {
        ASSERT_TRUE(lv6::StartScenario(screenIndex, 0, switchDepth));
        services.Clear();
        Ran.clear();
    }
    static std::int16_t IndexOfObject(std::uint16_t id) { return lv6::ObjectIndexFromId(id); }
    static std::int16_t IndexOfCommand(std::uint16_t id) { return lv6::CommandIndexFromId(id); }
    static void Link(std::uint16_t objectId, std::uint16_t toId) {
        lv6::ObjectListAt(IndexOfObject(objectId)).SetLinkedObjectId(toId);
    }

    lv6test::RuntimeRecorder services;
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend installedUser{user};
    tbx::GrafPort window{tbx::MakeRect(0, 0, 160, 120), true};
};

}  // namespace cmdtest
