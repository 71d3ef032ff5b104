#pragma once
// What the run tests share: a recorder of the runtime's services that also
// notes the undo snapshot and lets a test look at the program's state at a
// chosen call, a scenario read from a packed file, and every module the run
// touches put back around each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "player/model/command_records.h"
#include "player/model/display_modes.h"
#include "player/model/object_records.h"
#include "player/model/packed_reader.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/run_control.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/toolbox/display.h"
#include "player/toolbox/file_spec.h"
#include "support/player/runtime_recorder.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"
#include "support/player/seam_recorder.h"

namespace runtest {

// Calls `onCall` with the call's text after noting it, for the calls a run
// makes, so that a test sees the state between two steps.
class ProbingRecorder : public lv6test::RuntimeRecorder {
public:
    std::function<void(std::string_view)> onCall;

#define RUNTEST_PROBED(name)                  \
    void name() override {                    \
        lv6test::RuntimeRecorder::name();     \
        if (onCall) onCall(#name);            \
    }
    RUNTEST_PROBED(StartDownloadQueue)
    RUNTEST_PROBED(InitSoundChannels)
    RUNTEST_PROBED(TerminateSoundChannels)
    RUNTEST_PROBED(OpenNoteAllocator)
    RUNTEST_PROBED(CloseNoteAllocator)
    RUNTEST_PROBED(ClearPathMotionTable)
    RUNTEST_PROBED(StartScreenRecording)
    RUNTEST_PROBED(InitScriptVocabulary)
    RUNTEST_PROBED(ClearArrayTable)
    RUNTEST_PROBED(DeleteScriptLists)
    RUNTEST_PROBED(ClearListIdTable)
    RUNTEST_PROBED(RestoreUndoSnapshot)
    RUNTEST_PROBED(ResetDebugWindowForScreen)
#undef RUNTEST_PROBED

    void StopDownloadQueue(std::uint8_t flag) override {
        lv6test::RuntimeRecorder::StopDownloadQueue(flag);
        if (onCall) onCall("StopDownloadQueue");
    }
};

// A command type without a handler of the runtime's own: the probe gives it
// one, so that a test sees when the commands of a named event run and what
// the program's state is then.
inline constexpr std::uint16_t kProbeCommandType = 30;
// A probe command of sequence 1 (every screen of RunScenario) waiting for
// the named event.
lv6test::TestCommand ProbeCommand(std::uint16_t id, const std::string& eventName);
// Until the next reset of the command execution, every probe command that
// runs calls `ran` with the event's name.
void InstallProbeCommands(std::function<void(std::string_view)> ran);
void RemoveProbeCommands();

// The queued events, oldest first, as "kind object" with the name quoted
// after them when there is one: "26 -1 \"Open scenario\"".
std::vector<std::string> QueuedEvents();
// Offscreens the loaded media hold.
int LoadedMediaOffscreens();

// The model's seams, the undo snapshot noted among the runtime's calls.
class OrderedSeams : public lv6test::SeamRecorder {
public:
    explicit OrderedSeams(std::vector<std::string>& calls) : calls_(calls) {}
    void SaveUndoSnapshot(std::uint32_t mask, std::uint16_t id) override {
        lv6test::SeamRecorder::SaveUndoSnapshot(mask, id);
        calls_.push_back("SaveUndoSnapshot " + std::to_string(mask) + " " + std::to_string(id));
    }

private:
    std::vector<std::string>& calls_;
};

// Ids in list order.
std::vector<std::uint16_t> ObjectIds();
std::vector<std::uint16_t> StringIds();
std::vector<std::uint16_t> StyleIds();
std::vector<std::uint16_t> CommandIds();
std::vector<std::uint16_t> PathIds();
std::vector<std::uint16_t> MediaIds();
std::vector<std::uint16_t> ScreenIds();
std::vector<std::uint16_t> Children(const lv6::IdList& list);
std::vector<std::uint16_t> ObjectChildren(std::uint16_t objectId);
double CurrentValueOf(std::uint16_t variableId);
double InitialValueOf(std::uint16_t variableId);

// Screens Home (1, white) and Away (2, cyan) in one sequence; on Home the objects Panel
// (1, holding 2 and 3), Button (2), Label (3) and Banner (4, every screen);
// strings 1 and 2, styles 1 and 2, path 1, media 4, variables Score (7)
// and Lives (8) whose current values differ from their initial ones;
// commands: a group (1) of screen Home holding command 2, an alias (3) of
// command 4, command 4 of object 2.
lv6test::TestScenario RunScenario();

// The fixture window's pixels until something is shown in it.
inline constexpr std::uint32_t kUnpaintedWindow = 0xFF102030u;

class RunTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Empties the scenario and reads the packed file of `s`.
    void Load(const lv6test::TestScenario& s);
    // Probe commands note "Command <event name>" among the calls and call
    // the recorder's onCall with the event's name.
    void ProbeCommandsIntoCalls();
    // StartScenario, then the calls forgotten.
    void StartQuietly(std::int16_t screenIndex = 0, std::uint8_t switchDepth = 0);

    ProbingRecorder services;
    OrderedSeams orderedSeams{services.calls};
    // Wider and taller than the scene at its top left corner.
    tbx::GrafPort window{tbx::MakeRect(0, 0, 200, 150), true};
};

}  // namespace runtest
