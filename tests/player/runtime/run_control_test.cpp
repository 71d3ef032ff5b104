// The order of a run's start and stop, what each leaves between its steps,
// and runs that follow one another or start over one another.

#include <algorithm>
#include <map>

#include "player/model/input_state.h"
#include "player/model/media_records.h"
#include "player/model/screens.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/clock.h"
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
    std::int16_t historyDepth = 0;
    std::int16_t lastEvent = 0;
    std::int16_t currentScreen = 0;
    std::int16_t lastMediaSlot = 0;
    bool panelRegion = false;
    std::vector<std::string> queued;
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
    s.historyDepth = ScreenHistoryDepth();
    s.lastEvent = LastEventIndex;
    s.currentScreen = ThePlayerState.currentScreen;
    s.lastMediaSlot = LastLoadedMediaIndex;
    s.panelRegion = ObjectListAt(ObjectIndexFromId(1)).shapeRegion.Get() != nullptr;
    s.queued = QueuedEvents();
    return s;
}

// The calls of the run itself, without those the instance release and the
// screen opening make on their own.
std::vector<std::string> RunCalls(const std::vector<std::string>& calls) {
    static const char* const kOthers[] = {"DestroyTextControls", "DestroyHtmlObjectWindows", "FreeAllPathTables",
                                          "CreateTextControl",   "CreateHtmlObjectWindow",   "ShowObjectWindows",
                                          "RefreshObjectWindows", "TraceCommandInDebugWindow"};
    std::vector<std::string> own;
    for (const std::string& c : calls) {
        bool other = false;
        for (const char* o : kOthers) other = other || c.rfind(o, 0) == 0;
        if (!other) own.push_back(c);
    }
    return own;
}

class RunControlTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        lv6test::TestScenario s = RunScenario();
        s.commands.push_back(ProbeCommand(5, "Close scenario"));
        Load(s);
        // The probe's "Close scenario" is seen under the event's name.
        ProbeCommandsIntoCalls();
        services.onCall = [this](std::string_view call) { seen[std::string(call)] = Capture(user); };
    }

    // Live counts of what a run makes and must give back.
    struct Live {
        int worlds, regions, gdi;
        friend bool operator==(const Live&, const Live&) = default;
    };
    static Live LiveNow() { return {tbx::LiveGWorldCount(), tbx::LiveRegionCount(), tbx::LiveGdiObjectCount()}; }

    tbx::ScriptedUser user;
    tbx::ScopedUserBackend userScope{user};
    tbx::FakeClock clock{90000};
    tbx::ScopedClock clockScope{clock};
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
    // Left by a run of another scenario: an instance that would hide the
    // panel when given back, a kept one of the banner, a history, a queued
    // event.
    ObjectInstance stale;
    stale.objectIndex = 0;
    stale.shown = 0;
    AppendObjectInstance(TheInstanceList, stale);
    LastInstanceIndex = 0;
    ObjectInstance keptBanner;
    keptBanner.objectIndex = 3;
    keptBanner.x = 77;
    AppendObjectInstance(KeptInstanceList, keptBanner);
    InitialObjectStates.resize(9);
    PushScreenHistory(0);
    PushScreenHistory(1);
    EventQueue[0] = QueuedEvent{};
    EventQueue[0].kind = kEventNamed;
    std::snprintf(EventQueue[0].name, sizeof EventQueue[0].name, "Stale");
    LastEventIndex = 0;
    clock.Advance(5000);
    services.Clear();

    ASSERT_TRUE(StartScenario(1, 0xFFFFFFFF, 1));

    EXPECT_EQ(RunCalls(services.calls),
              (std::vector<std::string>{"ClearArrayTable", "DeleteScriptLists", "ClearListIdTable",
                                        "SaveUndoSnapshot 544 0", "ClearPathMotionTable", "StartDownloadQueue",
                                        "InitSoundChannels", "OpenNoteAllocator", "InitScriptVocabulary",
                                        "StartScreenRecording", "DrawWindowSkin", "ResetDebugWindowForScreen"}));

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
    // Offscreens after the download queue; the variables' initial values and
    // the emptied history after the offscreens, before the sound channels.
    const RunState& downloads = seen.at("StartDownloadQueue");
    EXPECT_FALSE(downloads.offscreens);
    EXPECT_EQ(downloads.score, -3.25);
    EXPECT_EQ(downloads.historyDepth, 2);
    const RunState& sound = seen.at("InitSoundChannels");
    EXPECT_TRUE(sound.offscreens);
    EXPECT_EQ(sound.score, 12.5);
    EXPECT_EQ(sound.lives, 3.0);
    EXPECT_EQ(sound.historyDepth, 0);
    // The initial states between the note allocator and the script
    // vocabulary, the queue emptied there too.
    EXPECT_EQ(seen.at("OpenNoteAllocator").initialStates, 9u);
    EXPECT_EQ(seen.at("OpenNoteAllocator").lastEvent, 0);
    EXPECT_EQ(seen.at("InitScriptVocabulary").initialStates, 4u);
    EXPECT_EQ(seen.at("InitScriptVocabulary").lastEvent, -1);
    // The instance lists are emptied after the recorder starts, before the
    // screen opens: nothing of the other run is given back or kept.
    EXPECT_EQ(seen.at("StartScreenRecording").instanceCount, 1);
    EXPECT_EQ(seen.at("StartScreenRecording").currentScreen, -1);
    EXPECT_FALSE(ObjectListAt(0).Hidden());
    ASSERT_EQ(TheInstanceList.Count(), 1);
    EXPECT_EQ(TheInstanceList.At(0).objectIndex, 3);
    EXPECT_EQ(TheInstanceList.At(0).x, 0);
    // The first screen opens, then is composed and shown: its objects are
    // shown before "Open scenario" is queued.
    const RunState& composed = seen.at("ResetDebugWindowForScreen");
    EXPECT_EQ(composed.currentScreen, 1);
    EXPECT_EQ(composed.queued, std::vector<std::string>{"1 3"});
    EXPECT_EQ(ThePlayerState.currentScreen, 1);
    EXPECT_EQ(ThePlayerState.currentSequence, 0);
    EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{"1 3", "26 -1 \"Open scenario\""}));
    EXPECT_EQ(tbx::ReadPixel(window.pixMap, 80, 50), 0xFF00FFFFu);
    EXPECT_EQ(tbx::ReadPixel(window.pixMap, 180, 140), kUnpaintedWindow);
    EXPECT_EQ(ThePlayerState.sceneStartTick, static_cast<std::uint32_t>(TickCount()));

    EXPECT_EQ(TheRunSnapshot.lastObjectIndex, 3);
    EXPECT_EQ(TheRunSnapshot.lastStringIndex, 1);
    EXPECT_EQ(TheRunSnapshot.lastCommandIndex, 4);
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
    // Only the scene waits for its paint, not the whole player window.
    EXPECT_EQ(tbx::RegionBounds(window.updateRgn), SceneRect);
    EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{"1 0", "1 1", "1 2", "1 3", "26 -1 \"Open scenario\""}));

    StopScenario(1, 1);
    EXPECT_FALSE(services.Called("StopDownloadQueue 1"));
    // A script downloads without the queue: its download ends with the run.
    EXPECT_TRUE(services.Called("EndScriptDownload"));
    EXPECT_EQ(tbx::Display().changeCount(), 0);
}

TEST_F(RunControlTest, StopClosesTheScenarioFirstThenReleasesAndPutsBack) {
    UrlMediaMode = 1;
    SceneDepth = 16;
    EditZoom = 2.0f;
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
              (std::vector<std::string>{"Command Close scenario", "StopDownloadQueue 0", "EndScriptDownload",
                                        "CloseNoteAllocator", "TerminateSoundChannels", "ClearArrayTable",
                                        "DeleteScriptLists", "RestoreUndoSnapshot"}));
    // The instances go between the download queue and the note allocator.
    const int released = services.IndexOf("DestroyTextControls");
    EXPECT_GT(released, services.IndexOf("StopDownloadQueue 0"));
    EXPECT_LT(released, services.IndexOf("CloseNoteAllocator"));

    // "Close scenario" commands see the last screen as it was: instances,
    // loaded media and object regions.
    const RunState& closing = seen.at("Close scenario");
    EXPECT_EQ(closing.instanceCount, 4);
    EXPECT_TRUE(closing.offscreens);
    EXPECT_EQ(closing.running, 1);
    EXPECT_GE(closing.lastMediaSlot, 0);
    EXPECT_TRUE(closing.panelRegion);
    // The media and the regions go before the instances.
    const RunState& downloads = seen.at("StopDownloadQueue");
    EXPECT_EQ(downloads.lastMediaSlot, -1);
    EXPECT_FALSE(downloads.panelRegion);
    EXPECT_EQ(downloads.instanceCount, 4);
    // Instances written back before the offscreens go.
    EXPECT_EQ(seen.at("CloseNoteAllocator").instanceCount, 0);
    EXPECT_TRUE(seen.at("CloseNoteAllocator").panelHidden);
    EXPECT_TRUE(seen.at("CloseNoteAllocator").offscreens);
    EXPECT_FALSE(seen.at("TerminateSoundChannels").offscreens);
    EXPECT_EQ(seen.at("TerminateSoundChannels").lastObjectIndex, 4);
    // Last index and initial states come back after the sound channels go,
    // the arrow cursor after them.
    EXPECT_TRUE(seen.at("TerminateSoundChannels").panelHidden);
    EXPECT_EQ(seen.at("TerminateSoundChannels").cursorChanges, 0u);
    EXPECT_LT(seen.at("TerminateSoundChannels").cursorCount, 0);
    const RunState& emptying = seen.at("ClearArrayTable");
    EXPECT_EQ(emptying.lastObjectIndex, 3);
    EXPECT_FALSE(emptying.panelHidden);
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
    ASSERT_NE(AddScreenRecord(tbx::Rect{0, 0, 120, 160}, false), nullptr);
    ASSERT_EQ(TheScenario.Objects.Count(), 0);
    services.Clear();
    ASSERT_TRUE(StartScenario(0, 0, 0));
    EXPECT_EQ(ThePlayerState.currentScreen, 0);
    EXPECT_EQ(TheInstanceList.Count(), 0);
    EXPECT_EQ(LastInstanceIndex, -1);
    EXPECT_TRUE(TheRunSnapshot.children.empty());
    EXPECT_EQ(QueuedEvents(), std::vector<std::string>{"26 -1 \"Open scenario\""});
    StopScenario(1, 1);
    EXPECT_EQ(TheScenario.Objects.Count(), 0);
    EXPECT_EQ(TheScenario.LastObjectIndex, -1);
}

// A start screen id that names no screen falls back on the first screen in
// the screen order (sequences as listed, each one's screens as listed),
// then on the first screen of the list.
TEST_F(RunControlTest, TheStartScreenIsTheOneNamedElseTheFirstInTheScreenOrder) {
    NewScenario(false);
    SequenceRecord* first = AddSequenceRecord("First");
    ASSERT_NE(first, nullptr);
    const std::uint16_t firstId = first->Id();
    SequenceRecord* second = AddSequenceRecord("Second");
    ASSERT_NE(second, nullptr);
    const std::uint16_t secondId = second->Id();
    for (int i = 0; i < 3; ++i) ASSERT_NE(AddScreenRecord(tbx::Rect{0, 0, 120, 160}, false), nullptr);
    const std::int16_t base = static_cast<std::int16_t>(TheScenario.LastScreenIndex - 2);
    ScreenListAt(base).SetSequenceId(secondId);
    ScreenListAt(static_cast<std::int16_t>(base + 1)).SetSequenceId(firstId);
    ScreenListAt(static_cast<std::int16_t>(base + 2)).SetSequenceId(firstId);

    TheScenario.StartScreenId = ScreenListAt(static_cast<std::int16_t>(base + 2)).Id();
    EXPECT_EQ(ScenarioStartScreen(), base + 2);
    TheScenario.StartScreenId = 999;
    EXPECT_EQ(ScenarioStartScreen(), base + 1);
    for (std::int16_t i = 0; i <= TheScenario.LastScreenIndex; ++i) ScreenListAt(i).SetSequenceId(0xBEEF);
    EXPECT_EQ(ScenarioStartScreen(), 0);
    DisposeScreenList();
    InitScreenList();
    EXPECT_EQ(ScenarioStartScreen(), -1);
}

TEST_F(RunControlTest, TwoRunsInARowStartFromTheInitialValuesWithEmptyRegistries) {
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
    EXPECT_EQ(seen.at("InitSoundChannels").score, 12.5);
    EXPECT_EQ(seen.at("InitSoundChannels").lives, 3.0);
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
    StartQuietly(0, 1);
    const Live firstRun = LiveNow();
    const int firstRunMedia = LoadedMediaOffscreens();
    ASSERT_GE(firstRun.worlds, before.worlds + 4 + firstRunMedia);
    ASSERT_EQ(TheInstanceList.Count(), 4);

    // The script's load: the screen's instances and media released, the
    // file read.
    ReleaseScreenInstances();
    ReleaseScreenMediaSlots(0);
    ASSERT_GT(KeptInstanceList.Count(), 0);  // Banner, on every screen
    lv6test::TestScenario other = RunScenario();
    other.objects.pop_back();  // no Banner
    other.objects.pop_back();  // no Label
    other.strings.pop_back();
    Load(other);
    StartQuietly(0, 0);

    // The same scene offscreens and media runtime, the new screen's media.
    EXPECT_EQ(LiveNow().worlds, firstRun.worlds - firstRunMedia + LoadedMediaOffscreens());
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
    // No screen opened, composed or shown, no event queued.
    EXPECT_EQ(ThePlayerState.currentScreen, -1);
    EXPECT_EQ(LastEventIndex, -1);
    EXPECT_EQ(tbx::ReadPixel(window.pixMap, 80, 50), kUnpaintedWindow);
    EXPECT_TRUE(tbx::EmptyRgn(window.updateRgn));
    EXPECT_EQ(SceneOffscreen.world, nullptr);
    EXPECT_EQ(TheInstanceList.Count(), 0);

    // The stop that follows ends it, without closing a scenario that never
    // opened.
    services.Clear();
    StopScenario(1, 1);
    EXPECT_FALSE(services.Called("Command Close scenario"));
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
