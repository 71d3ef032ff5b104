#include "player/runtime/run_control.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "player/model/command_records.h"
#include "player/model/display_modes.h"
#include "player/model/input_state.h"
#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/navigation_commands.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/toolbox/ports.h"

namespace lv6 {

RunSnapshot TheRunSnapshot;

namespace {

// A start not yet ended by a stop (a refused one included): the stop has a
// snapshot to go back to, and a start over it keeps what the first start
// saved of the world outside the scenario.
bool RunControlHeld = false;
// The start made no offscreens and opened nothing.
bool RunControlRefused = false;

// The last index a list may take back: never past its records, since a
// script may have deleted some during the run.
std::int16_t RunControlLastWithin(std::int16_t saved, std::int32_t count) {
    return static_cast<std::int16_t>(std::min<std::int32_t>(saved, count - 1));
}

// Only a list that grew is cut back to its count at the start.
template <typename List, typename SetCapacity>
void RunControlCutBack(List& list, SetCapacity setCapacity) {
    list.snapshotMark = 0;
    if (list.Count() > list.savedCount) setCapacity(list.savedCount);
}

template <typename List>
void RunControlMark(List& list) {
    list.snapshotMark = 1;
    list.savedCount = list.Count();
}

void SnapshotChildLists() {
    TheRunSnapshot.children.clear();
    RecordList<ObjectRecord>& objects = TheScenario.Objects;
    TheRunSnapshot.children.reserve(static_cast<std::size_t>(objects.Count()));
    for (std::int32_t i = 0; i < objects.Count(); ++i) {
        ObjectRecord& object = objects.At(i);
        MarkIdListCount(object.children);
        IdList copy;
        CopyIdList(copy, object.children);
        TheRunSnapshot.children.emplace_back(object.Id(), std::move(copy));
    }
}

// A child removed during the run comes back, and the list holds exactly
// the ids it held at the start, whatever moved in between; an object
// deleted during the run stays deleted, so no list names it.
void RestoreChildLists() {
    RecordList<ObjectRecord>& objects = TheScenario.Objects;
    std::unordered_map<std::uint16_t, std::size_t> savedOf;
    for (std::size_t k = 0; k < TheRunSnapshot.children.size(); ++k)
        savedOf.emplace(TheRunSnapshot.children[k].first, k);
    std::unordered_set<std::uint16_t> present;
    for (std::int32_t i = 0; i < objects.Count(); ++i) present.insert(objects.At(i).Id());

    for (std::int32_t i = 0; i < objects.Count(); ++i) {
        ObjectRecord& object = objects.At(i);
        const auto saved = savedOf.find(object.Id());
        if (saved == savedOf.end()) {
            RestoreIdListCount(object.children);
            continue;
        }
        CopyIdList(object.children, TheRunSnapshot.children[saved->second].second);
        for (std::int32_t c = object.children.count - 1; c >= 0; --c)
            if (!present.contains(object.children.ids[static_cast<std::size_t>(c)]))
                RemoveIdListEntryAt(object.children, c);
        object.children.snapshotMark = 0;
    }
    TheRunSnapshot.children.clear();
}

void ResetVariablesToInitialValues() {
    const std::int32_t last = std::min<std::int32_t>(TheScenario.LastVariableIndex, TheScenario.Variables.Count() - 1);
    for (std::int32_t i = 0; i <= last; ++i) {
        VariableRecord& v = VariableListAt(static_cast<std::int16_t>(i));
        v.SetCurrentValue(v.InitialValue());
    }
}

// Records appended while playing sit above the saved last index; deleting
// only ever the last one keeps every record of the start where it was,
// however many members a deleted group took with it.
void DeleteRunCommands() {
    const std::int16_t saved = TheRunSnapshot.lastCommandIndex;
    RecordList<CommandRecord>& commands = TheScenario.Commands;
    while (TheScenario.LastCommandIndex > saved) {
        const std::int16_t last = RunControlLastWithin(TheScenario.LastCommandIndex, commands.Count());
        if (last <= saved) break;
        const std::int16_t before = commands.Count();
        DeleteCommandRecordAt(last);
        if (commands.Count() == before) break;
    }
    TheScenario.LastCommandIndex = RunControlLastWithin(saved, commands.Count());
}

void CutBackRunPaths() {
    if (TheScenario.Paths.Count() > TheRunSnapshot.pathCount) SetPathListCapacity(TheRunSnapshot.pathCount);
    TheScenario.LastPathIndex = RunControlLastWithin(TheRunSnapshot.lastPathIndex, TheScenario.Paths.Count());
}

void ClearRunMedia() {
    for (std::int32_t i = TheRunSnapshot.lastMediaIndex + 1; i <= TheScenario.LastMediaIndex; ++i)
        TheScenario.Media.ClearSlot(i);
    TheScenario.LastMediaIndex = TheRunSnapshot.lastMediaIndex;
}

void EmptyInstanceLists() {
    DestroyInstanceList(TheInstanceList);
    DestroyInstanceList(KeptInstanceList);
    LastInstanceIndex = -1;
}

void EmptyRunRegistries() {
    FreeIdListStorage(TheScenario.RuntimeObjectIds);
    Services().ClearArrayTable();
}

}  // namespace

void MarkObjectListCount() { RunControlMark(TheScenario.Objects); }

void RestoreObjectListCount() { RunControlCutBack(TheScenario.Objects, SetObjectListCapacity); }

void MarkIdListCount(IdList& list) {
    list.snapshotMark = 1;
    list.savedCount = list.count;
}

void RestoreIdListCount(IdList& list) {
    list.snapshotMark = 0;
    if (list.count > list.savedCount) SetIdListCapacity(list, list.savedCount);
}

void MarkStringListCount() { RunControlMark(TheScenario.Strings); }

void RestoreStringListCount() { RunControlCutBack(TheScenario.Strings, SetStringListCapacity); }

void MarkStyleListCount() { RunControlMark(TheScenario.Styles); }

void RestoreStyleListCount() { RunControlCutBack(TheScenario.Styles, SetStyleListCapacity); }

std::int16_t ScenarioStartScreen() {
    const std::int16_t start = ScreenIndexFromId(TheScenario.StartScreenId);
    if (start >= 0) return start;
    // A start screen deleted or never set leaves the scenario playable.
    for (std::int32_t s = 0; s <= TheScenario.LastSequenceIndex; ++s) {
        const std::int16_t first = FirstScreenOfSequence(static_cast<std::int16_t>(s));
        if (first >= 0) return first;
    }
    return TheScenario.LastScreenIndex >= 0 ? 0 : -1;
}

bool StartScenario(std::int16_t screenIndex, std::uint32_t /*reserved*/, std::uint8_t switchDepth) {
    RuntimeServices& services = Services();
    const bool overRun = RunControlHeld;
    RunControlHeld = true;
    RunControlRefused = false;

    MarkObjectListCount();
    SnapshotChildLists();
    TheRunSnapshot.lastObjectIndex = TheScenario.LastObjectIndex;
    MarkStringListCount();
    TheRunSnapshot.lastStringIndex = TheScenario.LastStringIndex;
    TheRunSnapshot.lastCommandIndex = TheScenario.LastCommandIndex;
    TheRunSnapshot.lastPathIndex = TheScenario.LastPathIndex;
    TheRunSnapshot.pathCount = TheScenario.Paths.Count();
    TheRunSnapshot.lastMediaIndex = TheScenario.LastMediaIndex;
    MarkStyleListCount();
    TheRunSnapshot.lastStyleIndex = TheScenario.StyleListLastIndex;

    ThePlayerState.screenRefresh = 1;
    ThePlayerState.running = 1;

    // Over a run the zoom is already the playing 1.0: the one to put back
    // is what the first start saved.
    if (!overRun) TheRunSnapshot.editZoom = EditZoom;
    EditZoom = 1.0f;
    SceneZoom = 1.0f;

    EmptyRunRegistries();
    services.DeleteScriptLists();
    services.ResetScriptRunState();
    services.ClearListIdTable();
    DecimalCount = 2;

    ModelLists().SaveUndoSnapshot(0x220, 0);
    ExpandAliasCommands();
    FlattenCommandGroups();
    services.ClearPathMotionTable();

    // The saved depth must stay the one from before the first run.
    if (overRun && TheRunSnapshot.depthSwitched) RestoreScreenDepth();
    TheRunSnapshot.depthSwitched = switchDepth;
    if (switchDepth) SetScreenDepth(SceneDepth);

    if (UrlMediaMode) services.StartDownloadQueue();
    InitMediaRuntime();

    if (!CreateSceneOffscreens()) {
        // Nothing is drawn; the stop that follows finds no stale states or
        // instances of an earlier run.
        ClearInitialObjectStates();
        EmptyInstanceLists();
        RunControlRefused = true;
        ThePlayerState.running = 0;
        QuitRequested = 1;
        return false;
    }
    SetFullScreenTarget(PlayerWindow, SceneRect);

    ResetVariablesToInitialValues();
    ClearScreenHistory();
    services.InitSoundChannels();
    services.OpenNoteAllocator();
    ClearInitialObjectStates();
    SaveInitialObjectStates();
    ResetEventQueue();
    services.InitScriptVocabulary();
    if (ScreenRecording) services.StartScreenRecording();
    StartRunClocks();

    EmptyInstanceLists();
    OpenScreen(screenIndex, 1);
    ComposeAndShowScreen(screenIndex, -1, -1, 0);
    PostEvent(0, kEventNamed, -1, "Open scenario", 0, 0, 0, 0, nullptr);
    if (ExecWindow) tbx::InvalRect(ExecWindow, ExecWindow->portRect);
    return true;
}

void StopScenario(std::uint8_t /*closing*/, std::uint8_t downloadFlag) {
    // Without a start there is no snapshot: cutting lists back to it would
    // empty them.
    if (!RunControlHeld) return;
    RuntimeServices& services = Services();

    // A refused run never opened its scenario, so it does not close it.
    if (!RunControlRefused) RunNamedEventCommands("Close scenario");
    ReleaseScreenMediaSlots(0);
    if (UrlMediaMode) services.StopDownloadQueue(downloadFlag);
    // In every mode: a script may download without the queue.
    services.EndScriptDownload();
    ReleaseScreenInstances();
    services.CloseNoteAllocator();
    ReleaseSceneOffscreens();
    services.TerminateSoundChannels();

    TheScenario.LastObjectIndex = RunControlLastWithin(TheRunSnapshot.lastObjectIndex, TheScenario.Objects.Count());
    RestoreInitialObjectStates();
    DisposeMediaRuntime();
    SetArrowCursor();
    ForceShowCursor();
    if (TheRunSnapshot.depthSwitched) RestoreScreenDepth();
    LeaveFullScreen();

    DeleteRunCommands();
    DeleteRuntimeScreens();

    RestoreObjectListCount();
    RestoreChildLists();
    TheScenario.LastObjectIndex = RunControlLastWithin(TheRunSnapshot.lastObjectIndex, TheScenario.Objects.Count());

    RestoreStringListCount();
    RestoreStyleListCount();
    TheScenario.LastStringIndex = RunControlLastWithin(TheRunSnapshot.lastStringIndex, TheScenario.Strings.Count());
    TheScenario.StyleListLastIndex = RunControlLastWithin(TheRunSnapshot.lastStyleIndex, TheScenario.Styles.Count());
    CutBackRunPaths();
    ClearRunMedia();

    EditZoom = TheRunSnapshot.editZoom;

    EmptyRunRegistries();
    ClearInitialObjectStates();
    DestroyInstanceList(KeptInstanceList);
    services.DeleteScriptLists();
    services.ResetScriptRunState();
    DecimalCount = 2;
    services.RestoreUndoSnapshot();

    TheRunSnapshot.depthSwitched = 0;
    ThePlayerState.running = 0;
    RunControlHeld = false;
    RunControlRefused = false;
}

void ResetRunControl() {
    TheRunSnapshot = RunSnapshot{};
    RunControlHeld = false;
    RunControlRefused = false;
}

}  // namespace lv6
