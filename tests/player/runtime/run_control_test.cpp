// The order of a run's start and stop, what each leaves between its steps,
// and runs that follow one another or start over one another.

#include <algorithm>
#include <map>

#include "player/model/input_state.h"
#include "player/model/media_records.h"
#include "player/model/screens.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/region.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"
#include "run_fixture.h"

namespace runtest {
namespace {

using namespace lv6;

// What the run's steps change, read at one moment.
struct RunState {
    float editZoom = 0;
    float sceneZoom = 0;
    std::uint8_t running = 0;
    std::uint8_t refresh = 0;
    std::int16_t objectMark = 0, stringMark = 0, styleMark = 0, childMark = 0;
    std::int16_t runtimeIds = 0;
    bool aliasExpanded = false;
    bool groupFlattened = false;
    int displayDepth = 0;
    bool fullScreen = false;
    bool offscreens = false;
    double score = 0;
    double lives = 0;
    std::size_t initialStates = 0;
    std::int16_t lastInstance = 0;
    std::int16_t instanceCount = 0;
    std::int16_t lastObjectIndex = 0;
    std::int16_t objectCount = 0;
    std::int16_t decimals = 0;
    bool panelHidden = false;
    std::size_t cursorChanges = 0;
    int cursorCount = 0;
};

RunState Capture(const tbx::ScriptedUser& user) {
    RunState s;
    s.editZoom = EditZoom;
    s.sceneZoom = SceneZoom;
    s.running = ThePlayerState.running;
    s.refresh = ThePlayerState.screenRefresh;
    s.objectMark = TheScenario.Objects.snapshotMark;
    s.stringMark = TheScenario.Strings.snapshotMark;
    s.styleMark = TheScenario.Styles.snapshotMark;
    s.childMark = TheScenario.Objects.At(0).children.snapshotMark;
    s.runtimeIds = TheScenario.RuntimeObjectIds.count;
    s.aliasExpanded = CommandListAt(CommandIndexFromId(3)).Type() != kCommandAlias;
    s.groupFlattened = CommandListAt(CommandIndexFromId(2)).Scope() == kScopeScreen;
    s.displayDepth = tbx::Display().Current().bitsPerPixel;
    s.fullScreen = IsFullScreen();
    s.offscreens = SceneOffscreen.world != nullptr;
    s.score = CurrentValueOf(7);
    s.lives = CurrentValueOf(8);
    s.initialStates = InitialObjectStates.size();
    s.lastInstance = LastInstanceIndex;
    s.instanceCount = TheInstanceList.Count();
    s.lastObjectIndex = TheScenario.LastObjectIndex;
    s.objectCount = TheScenario.Objects.Count();
    s.decimals = DecimalCount;
    s.panelHidden = ObjectListAt(ObjectIndexFromId(1)).Hidden() != 0;
    s.cursorChanges = user.cursors.size();
    s.cursorCount = tbx::CursorDisplayCount();
    return s;
}

// The calls of the run itself, without those the instance release makes
// on its own.
std::vector<std::string> RunCalls(const std::vector<std::string>& calls) {
    std::vector<std::string> own;
    for (const std::string& c : calls)
        if (c != "DestroyTextControls" && c != "DestroyHtmlObjectWindows" && c != "FreeAllPathTables" &&
            c.rfind("ReleaseObjectMediaSlot", 0) != 0)
            own.push_back(c);
    return own;
}

class RunControlTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        Load(RunScenario());
        services.onCall = [this](std::string_view call) { seen[std::string(call)] = Capture(user); };
        services.onNamedEvent = [this](std::string_view name) { seen[std::string(name)] = Capture(user); };
    }

    // Live counts of what a run makes and must give back.
    struct Live {
        int worlds, regions, gdi;
        friend bool operator==(const Live&, const Live&) = default;
    };
    static Live LiveNow() { return {tbx::LiveGWorldCount(), tbx::LiveRegionCount(), tbx::LiveGdiObjectCount()}; }

    tbx::ScriptedUser user;
    tbx::ScopedUserBackend userScope{user};
    std::map<std::string, RunState> seen;
};

TEST_F(RunControlTest, StartResetsTheServicesThenOpensTheFirstScreen) {
    UrlMediaMode = 1;
    ScreenRecording = 1;
    SceneDepth = 16;
    EditZoom = 2.0f;
    SceneZoom = 0.5f;
    DecimalCount = 5;
    ThePlayerState.screenRefresh = 0;
    AppendIdListEntry(TheScenario.RuntimeObjectIds, 9, 10);
    // Left by a run of another scenario.
    AppendObjectInstance(TheInstanceList, ObjectInstance{});
    LastInstanceIndex = 0;
    InitialObjectStates.resize(9);
    services.onOpenScreen = [this](std::int16_t, std::uint8_t) { seen["OpenScreen"] = Capture(user); };
    services.Clear();

    ASSERT_TRUE(StartScenario(1, 0xFFFFFFFF, 1));

    EXPECT_EQ(services.calls, (std::vector<std::string>{
                                  "ClearArrayTable", "DeleteScriptLists", "ClearListIdTable", "SaveUndoSnapshot 544 0",
                                  "ClearPathMotionTable", "StartDownloadQueue", "InitMediaRuntime",
                                  "ClearScreenHistory", "InitSoundChannels", "OpenNoteAllocator", "ResetEventQueue",
                                  "InitScriptVocabulary", "StartScreenRecording", "StartRunClocks", "OpenScreen 1 1",
                                  "ComposeAndShowScreen 1 -1 -1 0", "PostEvent 26 -1 \"Open scenario\""}));

    // Marks, run state and zoom before the registries are emptied.
    const RunState& emptying = seen.at("ClearArrayTable");
    EXPECT_EQ(emptying.objectMark, 1);
    EXPECT_EQ(emptying.stringMark, 1);
    EXPECT_EQ(emptying.styleMark, 1);
    EXPECT_EQ(emptying.childMark, 1);
    EXPECT_EQ(emptying.running, 1);
    EXPECT_EQ(emptying.refresh, 1);
    EXPECT_EQ(emptying.editZoom, 1.0f);
    EXPECT_EQ(emptying.sceneZoom, 1.0f);
    EXPECT_EQ(emptying.runtimeIds, 0);
    EXPECT_FALSE(emptying.aliasExpanded);
    // Aliases and groups are resolved before the path motions go, the depth
    // switched after.
    EXPECT_TRUE(seen.at("ClearPathMotionTable").aliasExpanded);
    EXPECT_TRUE(seen.at("ClearPathMotionTable").groupFlattened);
    EXPECT_EQ(seen.at("ClearPathMotionTable").displayDepth, 32);
    EXPECT_EQ(seen.at("ClearPathMotionTable").decimals, 2);
    EXPECT_EQ(seen.at("StartDownloadQueue").displayDepth, 16);
    // Offscreens after the media runtime, variables after the offscreens.
    EXPECT_FALSE(seen.at("InitMediaRuntime").offscreens);
    EXPECT_EQ(seen.at("InitMediaRuntime").score, -3.25);
    EXPECT_TRUE(seen.at("ClearScreenHistory").offscreens);
    EXPECT_EQ(seen.at("ClearScreenHistory").score, 12.5);
    EXPECT_EQ(seen.at("ClearScreenHistory").lives, 3.0);
    // The initial states between the note allocator and the event queue.
    EXPECT_EQ(seen.at("OpenNoteAllocator").initialStates, 9u);
    EXPECT_EQ(seen.at("ResetEventQueue").initialStates, 4u);
    // The instance list is emptied after the clocks, before the screen opens.
    EXPECT_EQ(seen.at("StartRunClocks").instanceCount, 1);
    EXPECT_EQ(seen.at("OpenScreen").instanceCount, 0);
    EXPECT_EQ(seen.at("OpenScreen").lastInstance, -1);

    EXPECT_EQ(TheRunSnapshot.lastObjectIndex, 3);
    EXPECT_EQ(TheRunSnapshot.lastStringIndex, 1);
    EXPECT_EQ(TheRunSnapshot.lastCommandIndex, 3);
    EXPECT_EQ(TheRunSnapshot.lastPathIndex, 0);
    EXPECT_EQ(TheRunSnapshot.pathCount, 1);
    EXPECT_EQ(TheRunSnapshot.lastMediaIndex, 0);
    EXPECT_EQ(TheRunSnapshot.lastStyleIndex, 1);
    EXPECT_EQ(TheRunSnapshot.editZoom, 2.0f);
    EXPECT_EQ(TheRunSnapshot.depthSwitched, 1);
    EXPECT_EQ(TheScenario.Objects.savedCount, 4);
    EXPECT_EQ(TheScenario.Strings.savedCount, 2);
    EXPECT_EQ(TheScenario.Styles.savedCount, 2);
    EXPECT_EQ(ObjectListAt(0).children.savedCount, 2);
    EXPECT_EQ(ThePlayerState.running, 1);
    EXPECT_EQ(DecimalCount, 2);
    // The whole window waits for its paint.
    EXPECT_EQ(tbx::RegionBounds(window.updateRgn), window.portRect);
    // Full screen covers the player window with the scene.
    EnterFullScreen();
    EXPECT_EQ(tbx::WindowPosition(&window), (tbx::Point{0, 0}));
    EXPECT_EQ(tbx::Display().Current().width, 160);
    EXPECT_EQ(tbx::Display().Current().height, 120);
}

TEST_F(RunControlTest, StartWithItsSwitchesOffLeavesDownloadsRecordingAndDisplayAlone) {
    ExecWindow = nullptr;
    services.Clear();
    ASSERT_TRUE(StartScenario(0, 0, 0));
    EXPECT_FALSE(services.Called("StartDownloadQueue"));
    EXPECT_FALSE(services.Called("StartScreenRecording"));
    EXPECT_EQ(tbx::Display().changeCount(), 0);
    EXPECT_TRUE(tbx::EmptyRgn(window.updateRgn));
    EXPECT_EQ(services.CallsStartingWith("PostEvent"), std::vector<std::string>{"PostEvent 26 -1 \"Open scenario\""});

    StopScenario(1, 1);
    EXPECT_FALSE(services.Called("StopDownloadQueue 1"));
    EXPECT_EQ(tbx::Display().changeCount(), 0);
}

TEST_F(RunControlTest, StopClosesTheScenarioFirstThenReleasesAndPutsBack) {
    UrlMediaMode = 1;
    SceneDepth = 16;
    EditZoom = 2.0f;
    BuildInstancesOnOpen();
    StartQuietly(0, 1);
    ASSERT_EQ(TheInstanceList.Count(), 4);
    // The run hides the panel, adds an object, plays full screen, hides the
    // cursor and asks for five decimals.
    TheInstanceList.At(0).shown = 0;
    ASSERT_NE(AddObjectRecord(1, tbx::MakeRect(0, 0, 10, 10), false, false), nullptr);
    AppendIdListEntry(TheScenario.RuntimeObjectIds, ObjectListAt(4).Id(), 10);
    tbx::MoveWindow(&window, 30, 20);
    EnterFullScreen();
    ForceHideCursor();
    DecimalCount = 5;
    services.Clear();
    seen.clear();
    user.cursors.clear();

    StopScenario(1, 0);

    EXPECT_EQ(RunCalls(services.calls),
              (std::vector<std::string>{"RunNamedEventCommands Close scenario", "ReleaseScreenMediaSlots 0",
                                        "StopDownloadQueue 0", "CloseNoteAllocator", "TerminateSoundChannels",
                                        "DisposeMediaRuntime", "ClearArrayTable", "DeleteScriptLists",
                                        "RestoreUndoSnapshot", "ClearDatabaseTables"}));
    // The instances go between the download queue and the note allocator.
    const int released = services.IndexOf("DestroyTextControls");
    EXPECT_GT(released, services.IndexOf("StopDownloadQueue 0"));
    EXPECT_LT(released, services.IndexOf("CloseNoteAllocator"));

    // "Close scenario" commands see the last screen as it was.
    const RunState& closing = seen.at("Close scenario");
    EXPECT_EQ(closing.instanceCount, 4);
    EXPECT_TRUE(closing.offscreens);
    EXPECT_EQ(closing.running, 1);
    EXPECT_EQ(seen.at("ReleaseScreenMediaSlots").instanceCount, 4);
    // Instances written back before the offscreens go.
    EXPECT_EQ(seen.at("CloseNoteAllocator").instanceCount, 0);
    EXPECT_TRUE(seen.at("CloseNoteAllocator").panelHidden);
    EXPECT_TRUE(seen.at("CloseNoteAllocator").offscreens);
    EXPECT_FALSE(seen.at("TerminateSoundChannels").offscreens);
    EXPECT_EQ(seen.at("TerminateSoundChannels").lastObjectIndex, 4);
    // Last index and initial states back before the media runtime goes;
    // the cursor after it.
    EXPECT_EQ(seen.at("DisposeMediaRuntime").lastObjectIndex, 3);
    EXPECT_FALSE(seen.at("DisposeMediaRuntime").panelHidden);
    EXPECT_EQ(seen.at("DisposeMediaRuntime").cursorChanges, 0u);
    EXPECT_LT(seen.at("DisposeMediaRuntime").cursorCount, 0);
    const RunState& emptying = seen.at("ClearArrayTable");
    ASSERT_EQ(emptying.cursorChanges, 1u);
    EXPECT_EQ(user.cursors.back(), tbx::CursorShape::Arrow);
    EXPECT_GE(emptying.cursorCount, 0);
    EXPECT_EQ(emptying.displayDepth, 32);
    EXPECT_FALSE(emptying.fullScreen);
    EXPECT_EQ(emptying.objectCount, 4);
    EXPECT_EQ(emptying.editZoom, 2.0f);
    EXPECT_EQ(emptying.runtimeIds, 0);
    EXPECT_EQ(emptying.initialStates, 4u);
    EXPECT_EQ(emptying.decimals, 5);
    EXPECT_EQ(seen.at("DeleteScriptLists").initialStates, 0u);
    EXPECT_EQ(seen.at("RestoreUndoSnapshot").decimals, 2);

    EXPECT_EQ(ThePlayerState.running, 0);
    EXPECT_EQ(TheScenario.Objects.snapshotMark, 0);
    EXPECT_EQ(TheScenario.Strings.snapshotMark, 0);
    EXPECT_EQ(TheScenario.Styles.snapshotMark, 0);
    EXPECT_EQ(ObjectListAt(0).children.snapshotMark, 0);
    EXPECT_EQ(TheScenario.LastObjectIndex, 3);
    EXPECT_EQ(KeptInstanceList.Count(), 0);
    // The window is where it was before full screen.
    EXPECT_EQ(tbx::WindowPosition(&window), (tbx::Point{20, 30}));
}

TEST_F(RunControlTest, AScenarioWithoutObjectsStillOpensAndPostsItsEvent) {
    NewScenario(false);
    ASSERT_EQ(TheScenario.Objects.Count(), 0);
    BuildInstancesOnOpen();
    services.Clear();
    ASSERT_TRUE(StartScenario(0, 0, 0));
    EXPECT_EQ(TheInstanceList.Count(), 0);
    EXPECT_EQ(LastInstanceIndex, -1);
    EXPECT_TRUE(TheRunSnapshot.children.empty());
    EXPECT_TRUE(services.Called("PostEvent 26 -1 \"Open scenario\""));
    StopScenario(1, 1);
    EXPECT_EQ(TheScenario.Objects.Count(), 0);
    EXPECT_EQ(TheScenario.LastObjectIndex, -1);
}

TEST_F(RunControlTest, TwoRunsInARowStartFromTheInitialValuesWithEmptyRegistries) {
    BuildInstancesOnOpen();
    StartQuietly();
    VariableListAt(VariableIndexFromId(7)).SetCurrentValue(99);
    VariableListAt(VariableIndexFromId(8)).SetCurrentValue(-1);
    AppendIdListEntry(TheScenario.RuntimeObjectIds, 3, 10);
    DecimalCount = 4;
    StopScenario(1, 1);
    const std::vector<std::uint16_t> commandsAfterFirst = CommandIds();

    services.Clear();
    seen.clear();
    ASSERT_TRUE(StartScenario(0, 0, 0));
    EXPECT_EQ(seen.at("ClearScreenHistory").score, 12.5);
    EXPECT_EQ(seen.at("ClearScreenHistory").lives, 3.0);
    for (const char* registry : {"ClearArrayTable", "DeleteScriptLists", "ClearListIdTable"})
        EXPECT_EQ(services.CountOf(registry), 1u) << registry;
    EXPECT_EQ(TheScenario.RuntimeObjectIds.count, 0);
    EXPECT_EQ(TheScenario.RuntimeObjectIds.capacity, 0);
    EXPECT_EQ(DecimalCount, 2);
    EXPECT_EQ(TheInstanceList.Count(), 4);
    EXPECT_EQ(InitialObjectStates.size(), 4u);
    // Aliases stay expanded: the second run has the first's commands.
    EXPECT_EQ(CommandIds(), commandsAfterFirst);
    EXPECT_EQ(ThePlayerState.running, 1);
    StopScenario(1, 1);
    EXPECT_EQ(ThePlayerState.running, 0);
}

TEST_F(RunControlTest, AStopWithoutAStartTouchesNothing) {
    const std::vector<std::uint16_t> objects = ObjectIds();
    services.Clear();
    StopScenario(1, 1);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(ObjectIds(), objects);
    EXPECT_EQ(TheScenario.LastObjectIndex, 3);
    EXPECT_EQ(TheScenario.LastStringIndex, 1);
}

// A script that loads another scenario starts its run over the running one,
// without a stop.
TEST_F(RunControlTest, AStartOverAStartReleasesWhatTheFirstRunHeld) {
    const Live before = LiveNow();
    SceneDepth = 16;
    EditZoom = 2.0f;
    BuildInstancesOnOpen();
    StartQuietly(0, 1);
    const Live firstRun = LiveNow();
    ASSERT_EQ(firstRun.worlds, before.worlds + 4);
    ASSERT_EQ(TheInstanceList.Count(), 4);

    // The script's load: the screen's instances released, the file read.
    ReleaseScreenInstances();
    ASSERT_GT(KeptInstanceList.Count(), 0);  // Banner, on every screen
    lv6test::TestScenario other = RunScenario();
    other.objects.pop_back();  // no Banner
    other.objects.pop_back();  // no Label
    other.strings.pop_back();
    Load(other);
    StartQuietly(0, 0);

    EXPECT_EQ(LiveNow().worlds, firstRun.worlds);
    EXPECT_EQ(TheInstanceList.Count(), 2);
    EXPECT_EQ(KeptInstanceList.Count(), 0);
    EXPECT_EQ(InitialObjectStates.size(), 2u);
    EXPECT_EQ(TheRunSnapshot.lastObjectIndex, 1);
    EXPECT_EQ(TheRunSnapshot.children.size(), 2u);
    // What the first start saved of the world outside the scenario.
    EXPECT_EQ(TheRunSnapshot.editZoom, 2.0f);
    EXPECT_EQ(tbx::Display().Current().bitsPerPixel, 32);

    StopScenario(1, 1);
    EXPECT_EQ(EditZoom, 2.0f);
    EXPECT_EQ(tbx::Display().Current().bitsPerPixel, 32);
    EXPECT_EQ(TheScenario.Objects.Count(), 2);
    NewScenario(false);
    EXPECT_EQ(LiveNow(), before);
}

TEST_F(RunControlTest, AStartOverAStartKeepsTheDepthTheFirstSaved) {
    SceneDepth = 16;
    StartQuietly(0, 1);
    SceneDepth = 8;
    StartQuietly(0, 1);
    EXPECT_EQ(tbx::Display().Current().bitsPerPixel, 8);
    StopScenario(1, 1);
    EXPECT_EQ(tbx::Display().Current().bitsPerPixel, 32);
}

TEST_F(RunControlTest, ARefusedStartDrawsNothingAndAsksToQuit) {
    const Live before = LiveNow();
    const std::vector<std::uint16_t> objects = ObjectIds();
    EditZoom = 2.0f;
    SceneWidth = 0;  // no offscreen can be made
    services.Clear();

    EXPECT_FALSE(StartScenario(0, 0, 0));
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(ThePlayerState.running, 0);
    EXPECT_EQ(user.boxes.size(), 1u);
    EXPECT_FALSE(services.Called("OpenScreen 0 1"));
    EXPECT_FALSE(services.Called("ComposeAndShowScreen 0 -1 -1 0"));
    EXPECT_TRUE(services.CallsStartingWith("PostEvent").empty());
    EXPECT_TRUE(tbx::EmptyRgn(window.updateRgn));
    EXPECT_EQ(LiveNow(), before);

    // The stop that follows ends it, without closing a scenario that never
    // opened.
    services.Clear();
    StopScenario(1, 1);
    EXPECT_FALSE(services.Called("RunNamedEventCommands Close scenario"));
    EXPECT_TRUE(services.Called("DisposeMediaRuntime"));
    EXPECT_TRUE(services.Called("RestoreUndoSnapshot"));
    EXPECT_EQ(ObjectIds(), objects);
    EXPECT_EQ(TheScenario.LastObjectIndex, 3);
    EXPECT_EQ(TheScenario.Objects.snapshotMark, 0);
    EXPECT_EQ(EditZoom, 2.0f);
    EXPECT_EQ(ThePlayerState.running, 0);
    EXPECT_EQ(LiveNow(), before);
}

TEST_F(RunControlTest, ARefusedStartOverARunReleasesTheFirstRunsOffscreensAndInstances) {
    const Live before = LiveNow();
    BuildInstancesOnOpen();
    StartQuietly();
    ASSERT_EQ(TheInstanceList.Count(), 4);
    SceneHeight = 0;
    EXPECT_FALSE(StartScenario(0, 0, 0));
    EXPECT_EQ(TheInstanceList.Count(), 0);
    EXPECT_EQ(LastInstanceIndex, -1);
    EXPECT_TRUE(InitialObjectStates.empty());
    StopScenario(1, 1);
    NewScenario(false);
    EXPECT_EQ(LiveNow(), before);
}

}  // namespace
}  // namespace runtest
