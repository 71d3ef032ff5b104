/*
 * Makes, keeps and takes down the list of object instances that the current screen draws and
 * animates. BuildScreenInstances walks the objects in order and either takes an instance back from
 * KeptInstanceList or fills a new one from the object and its media; ReleaseScreenInstances writes
 * the changed state back into the objects and sets the lasting instances aside for the next build.
 * A place in TheInstanceList is also a place in the stacking order, index 0 being the back.
 * LastInstanceIndex runs beside the list's count and has to be brought up to date after a change
 * of length. The run-start states are saved separately, one per object index, and put back into
 * the object records, not into live instances.
 */
#include "player/runtime/screen_instances.h"

#include <algorithm>
#include <utility>

#include "player/model/media_records.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/scene_copy.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/ports.h"

namespace lv6 {

std::vector<InitialObjectState> InitialObjectStates;
std::int32_t LastTextControlResult = 0;
std::int32_t LastHtmlWindowResult = 0;

namespace {

constexpr std::int16_t kScreenInstanceGrowth = 10;
constexpr std::int16_t kNoVariableId = -1;

bool IsWalkedObject(std::int32_t index) { return index >= 0 && index <= LastWalkedObjectIndex(); }

// Every-screen and sequence objects keep their instance across screens.
bool StaysAcrossScreens(const ObjectRecord& object) { return object.Global() == 1 || object.OwnerIsSequence() != 0; }

// Without a current screen the answer is kNoId, so ScreenListAt is not asked for a screen that
// does not exist.
std::uint16_t CurrentScreenIdForInstances() {
    return HasCurrentScreen() ? ScreenListAt(ThePlayerState.currentScreen).Id() : kNoId;
}

// An empty list gives -1, the value the other methods take to mean no instance.
void SyncLastInstanceIndex() { LastInstanceIndex = static_cast<std::int16_t>(TheInstanceList.Count() - 1); }

// A variable for a slider or dial whose media names none (or names one
// that does not exist): zeroed, global, the next id above every other.
std::int16_t NewControlVariable(const MediaRecord& media) {
    // Zero is a valid id, so highest alone cannot tell an empty list from one whose only id is 0;
    // this flag does. Ids 3 and 7 give the new variable 8, while no variables at all give it 0.
    bool any = false;
    std::uint16_t highest = 0;
    for (std::int32_t i = 0; i <= TheScenario.LastVariableIndex; ++i) {
        const std::uint16_t id = VariableListAt(static_cast<std::int16_t>(i)).Id();
        if (!any || id > highest) highest = id;
        any = true;
    }
    VariableRecord record;
    record.SetId(any ? static_cast<std::uint16_t>(highest + 1) : 0);
    record.SetInitialValue(media.Value());
    record.SetCurrentValue(media.Value());
    record.SetPersistent(1);
    // When the record cannot be added, LastVariableIndex stays as it was and the slider or dial is
    // left with variable index -1.
    if (!AppendVariableRecord(record, kScreenInstanceGrowth)) return -1;
    return ++TheScenario.LastVariableIndex;
}

// Finds the variable a slider or dial works on and sets it to the media's value, overwriting what
// an existing variable held. This happens each time an instance is filled; an instance taken back
// from KeptInstanceList is not filled again, so its variable keeps its value from screen to
// screen.
std::int16_t BindControlVariable(const MediaRecord& media) {
    const std::int16_t id = media.VariableId();
    const std::int16_t index = id == kNoVariableId ? -1 : VariableIndexFromId(static_cast<std::uint16_t>(id));
    if (index < 0) return NewControlVariable(media);
    VariableRecord& variable = VariableListAt(index);
    variable.SetInitialValue(media.Value());
    variable.SetCurrentValue(media.Value());
    return index;
}

// Sets an instance to its starting state from the object record, then adds what its kind of media
// needs. It is more than a copy: it can create a text control or HTML window and reset or append a
// variable, so it should run once for each instance made. BuildScreenInstances asks for the region
// origin; AddObjectInstance does not, and the two origin fields then keep the values the instance
// was constructed with.
void FillScreenInstance(ObjectInstance& instance, std::int16_t objectIndex, bool withRegionOrigin) {
    const ObjectRecord& object = ObjectListAt(objectIndex);
    instance.objectIndex = objectIndex;
    instance.shown = object.Hidden() == 0 ? 1 : 0;
    instance.active = object.Active();
    instance.checked = object.Checked();
    instance.playing = 0;

    instance.offsetX = instance.offsetY = kUnsetTransform;
    // A rotation of 0 is stored as unset, like the other transforms, and not as an angle.
    instance.rotation = object.Rotation() != 0 ? static_cast<std::int16_t>(object.Rotation()) : kUnsetTransform;
    instance.scale = kUnsetTransform;
    instance.skewX = instance.skewY = kUnsetTransform;
    instance.centreX = instance.centreY = 0;

    instance.mediaIndex = LookupMediaIndex(object.MediaId());

    const tbx::Rect rect = object.Bounds();
    const tbx::Rect crop = object.CropRect();
    instance.rect = rect;
    // The distance from the crop's corner to the object's corner: a top of 50 with a crop top of
    // 20 gives 30, and a crop that starts below the object's top gives a negative number.
    instance.cropOffsetV = static_cast<std::int16_t>(rect.top - crop.top);
    instance.cropOffsetH = static_cast<std::int16_t>(rect.left - crop.left);
    if (withRegionOrigin) {
        instance.regionOriginTop = static_cast<std::int16_t>(rect.top - object.RegionOffsetV());
        instance.regionOriginLeft = static_cast<std::int16_t>(rect.left - object.RegionOffsetH());
    }

    // The clock is read once so that madeTick and lastStepTick start out equal.
    const std::uint32_t now = static_cast<std::uint32_t>(TickCount());
    instance.madeTick = now;
    instance.motionKind = 0;
    instance.steps = 1;
    instance.lastStepTick = now;
    instance.moving = 0;
    instance.motionPoint = tbx::Point{};
    instance.motionTarget = tbx::Point{};

    // The kind flags are cleared before the return below, so an object without media ends up as
    // none of the kinds.
    instance.visualState = -1;
    instance.button = 0;
    instance.movie = instance.directToScreen = instance.controller = 0;
    instance.slider = 0;
    instance.dial = 0;
    if (instance.mediaIndex < 0) return;

    const MediaRecord& media = MediaListAt(instance.mediaIndex);
    switch (media.Kind()) {
        case kMediaButton:
            instance.button = 1;
            instance.visualState = instance.active ? 1 : 6;
            break;
        case kMediaMovie:
            instance.movie = 1;
            instance.directToScreen = media.DirectToScreen();
            instance.controller = media.Controller();
            break;
        case kMediaText:
            // The result goes into a single global, so with several text objects on a screen only
            // the last creation's result remains. This call takes the object's id, whereas the
            // HTML one below takes its index.
            LastTextControlResult = Services().CreateTextControl(instance.mediaIndex, object.Id(), media.Controller());
            break;
        case kMediaHtml:
            LastHtmlWindowResult = Services().CreateHtmlObjectWindow(instance.mediaIndex, objectIndex, media.Controller());
            break;
        case kMediaSlider:
            instance.slider = 1;
            instance.sliderFlag = media.CheckMode();
            instance.sliderMin = media.MinValue();
            instance.sliderMax = media.MaxValue();
            instance.sliderVariable = BindControlVariable(media);
            break;
        case kMediaDial:
            instance.dial = 1;
            instance.visualState = 1;
            instance.dialMin = media.MinValue();
            // The angles are fixed at a full turn; only the value range comes from the media.
            instance.dialStartAngle = 0;
            instance.dialMax = media.MaxValue();
            instance.dialEndAngle = 360;
            instance.dialVariable = BindControlVariable(media);
            break;
        default: break;
    }
}

// The stacking moves show the object at once: recomposed into the scene,
// then that rectangle copied to the window.
void RepaintStackedObject(std::int16_t objectIndex) {
    RedrawAndShowObject(objectIndex);
}

// LastInstanceIndex and the list's count are changed in separate steps, so an index has to satisfy
// both.
bool IsInstanceIndex(std::int32_t index) {
    return index >= 0 && index <= LastInstanceIndex && index < TheInstanceList.Count();
}

}  // namespace

std::int16_t LookupMediaIndex(std::uint16_t mediaId) { return mediaId == kNoId ? -1 : MediaIndexFromId(mediaId); }

void BuildScreenInstances() {
    // The release must come first: it reads the old list to write states back and to refill
    // KeptInstanceList, which the loop below takes from. If the old list is already gone, the
    // instances kept by the earlier release are still there to use.
    if (!TheInstanceList.Empty() || LastInstanceIndex >= 0) ReleaseScreenInstances();
    LastInstanceIndex = -1;
    const std::uint16_t screenId = CurrentScreenIdForInstances();
    for (std::int32_t i = 0; i <= LastWalkedObjectIndex(); ++i) {
        const std::int16_t objectIndex = static_cast<std::int16_t>(i);
        if (!ObjectBelongsToScreen(objectIndex, screenId)) continue;
        // A lasting object with nothing kept, as on its first showing, falls through and gets a
        // new instance. Kept ones are appended at their object's turn, so the order that stacking
        // moves gave them on the last screen is not carried over.
        if (StaysAcrossScreens(ObjectListAt(objectIndex))) {
            bool kept = false;
            for (std::int32_t k = 0; k < KeptInstanceList.Count(); ++k) {
                const ObjectInstance& instance = KeptInstanceList.Items()[k];
                if (instance.objectIndex != objectIndex) continue;
                AppendObjectInstance(TheInstanceList, instance, kScreenInstanceGrowth);
                kept = true;
            }
            if (kept) {
                SyncLastInstanceIndex();
                continue;
            }
        }
        ObjectInstance instance;
        FillScreenInstance(instance, objectIndex, true);
        AppendObjectInstance(TheInstanceList, instance, kScreenInstanceGrowth);
        SyncLastInstanceIndex();
    }
}

void ReleaseScreenInstances() {
    // With no objects there is no record to write back to, so the list is simply emptied.
    if (LastWalkedObjectIndex() < 0) {
        DestroyInstanceList(TheInstanceList);
        LastInstanceIndex = -1;
        return;
    }
    // The old kept list goes before the loop refills it, so an instance lasts only if it was in
    // the list of the screen being left.
    DestroyInstanceList(KeptInstanceList);
    const std::int32_t last = LastWalkedInstanceIndex();
    for (std::int32_t k = 0; k <= last; ++k) {
        const ObjectInstance& instance = TheInstanceList.Items()[k];
        if (!IsWalkedObject(instance.objectIndex)) continue;
        ObjectRecord& object = ObjectListAt(instance.objectIndex);
        object.SetHidden(instance.shown ? 0 : 1);
        object.SetActive(instance.active);
        object.SetChecked(instance.checked);
        // This has to follow the write-back above, which would otherwise overwrite the restored
        // values. It changes only the object record; the instance kept below still holds its state
        // as played.
        if (object.AutoReset()) RestoreInitialObjectState(instance.objectIndex);
        if (StaysAcrossScreens(object)) AppendObjectInstance(KeptInstanceList, instance, kScreenInstanceGrowth);
    }
    DestroyInstanceList(TheInstanceList);
    LastInstanceIndex = -1;
    Services().DestroyTextControls();
    Services().DestroyHtmlObjectWindows();
    Services().FreeAllPathTables();
}

std::int16_t AddObjectInstance(std::int16_t objectIndex) {
    if (!ObjectBelongsToScreen(objectIndex, CurrentScreenIdForInstances())) return -1;
    ObjectInstance instance;
    FillScreenInstance(instance, objectIndex, false);
    // The count before and after shows whether the append took place, and a failed one is reported
    // as -1.
    const std::int16_t before = TheInstanceList.Count();
    AppendObjectInstance(TheInstanceList, instance, kScreenInstanceGrowth);
    if (TheInstanceList.Count() == before) return -1;
    SyncLastInstanceIndex();
    return LastInstanceIndex;
}

void RemoveObjectInstance(std::int16_t instanceIndex, std::int16_t objectIndex) {
    ReleaseObjectMediaSlot(objectIndex);
    // An index outside the list, such as -1 for an object without an instance, skips the erase,
    // but the media slot is still released and the renumbering below still runs.
    if (IsInstanceIndex(instanceIndex)) {
        EraseObjectInstance(TheInstanceList, instanceIndex);
        --LastInstanceIndex;
    }
    const std::int32_t last = LastWalkedInstanceIndex();
    for (std::int32_t k = 0; k <= last; ++k) {
        ObjectInstance& instance = TheInstanceList.Items()[k];
        // Deleting object 4 turns instances of objects 5 and 7 into 4 and 6, while one of object 3
        // stays as it is.
        if (instance.objectIndex > objectIndex) --instance.objectIndex;
    }
}

void SaveInitialObjectStates() {
    // Swapping with an empty vector gives back the storage too, which clear would not.
    std::vector<InitialObjectState>().swap(InitialObjectStates);
    const std::int32_t count = LastWalkedObjectIndex() + 1;
    InitialObjectStates.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i) {
        ObjectRecord& object = ObjectListAt(static_cast<std::int16_t>(i));
        // Made again when the object's media loads.
        object.shapeRegion.Reset();
        // Done before the state is read, so the saved checked value is 0 and a later restore
        // unchecks the object.
        object.SetChecked(0);
        InitialObjectState state;
        state.rect = object.Bounds();
        state.shown = object.Hidden() == 0 ? 1 : 0;
        state.active = object.Active();
        state.checked = object.Checked();
        state.foreColor = object.ForeColor();
        state.backColor = object.BackColor();
        state.transparent = object.Transparent();
        state.ink = object.Ink();
        state.blend = object.Blend();
        state.frame = object.Frame();
        state.mediaId = object.MediaId();
        state.hasText = object.HasText();
        state.textId = object.TextId();
        InitialObjectStates.push_back(state);
    }
    // Instances kept from before this save are dropped, so a later build does not take them up in
    // place of fresh ones.
    DestroyInstanceList(KeptInstanceList);
}

void RestoreInitialObjectState(std::int16_t objectIndex) {
    // Objects appended after the save have no entry here and are left as they are; after
    // ClearInitialObjectStates that holds for every object.
    if (objectIndex < 0 || objectIndex >= static_cast<std::int32_t>(InitialObjectStates.size())) return;
    if (!IsWalkedObject(objectIndex)) return;
    const InitialObjectState& state = InitialObjectStates[static_cast<std::size_t>(objectIndex)];
    ObjectRecord& object = ObjectListAt(objectIndex);
    object.SetBounds(state.rect);
    object.SetHidden(state.shown ? 0 : 1);
    object.SetActive(state.active);
    object.SetChecked(state.checked);
    object.SetForeColor(state.foreColor);
    object.SetBackColor(state.backColor);
    object.SetTransparent(state.transparent);
    object.SetInk(state.ink);
    object.SetBlend(state.blend);
    object.SetFrame(state.frame);
    object.SetMediaId(state.mediaId);
    object.SetHasText(state.hasText);
    object.SetTextId(state.textId);
}

void RestoreInitialObjectStates() {
    for (std::int32_t i = 0; i <= LastWalkedObjectIndex(); ++i) RestoreInitialObjectState(static_cast<std::int16_t>(i));
    // Kept instances still carry the state they had while playing, so they go too, and the objects
    // start again from the restored records.
    DestroyInstanceList(KeptInstanceList);
}

void ClearInitialObjectStates() { std::vector<InitialObjectState>().swap(InitialObjectStates); }

void BringInstanceToFront(std::int16_t instanceIndex) {
    if (!IsInstanceIndex(instanceIndex)) return;
    // Taken by value, because the erase on the next line removes the entry it came from. One erase
    // and one append leave the length unchanged, so LastInstanceIndex needs no update.
    ObjectInstance moved = TheInstanceList.Items()[instanceIndex];
    EraseObjectInstance(TheInstanceList, instanceIndex);
    AppendObjectInstance(TheInstanceList, moved, kScreenInstanceGrowth);
    RepaintStackedObject(moved.objectIndex);
}

void SendInstanceToBack(std::int16_t instanceIndex) {
    if (!IsInstanceIndex(instanceIndex)) return;
    ObjectInstance moved = TheInstanceList.Items()[instanceIndex];
    EraseObjectInstance(TheInstanceList, instanceIndex);
    // Index 0 is drawn first and so lies behind the rest: sending C back in the order A, B, C
    // gives C, A, B.
    InsertObjectInstance(TheInstanceList, 0, moved);
    RepaintStackedObject(moved.objectIndex);
}

void MoveInstanceForward(std::int16_t instanceIndex) {
    if (!IsInstanceIndex(instanceIndex)) return;
    // For the frontmost instance the second index is clamped back onto the first and the swap does
    // nothing: with a last index of 3, a 4 becomes 3.
    SwapInstances(instanceIndex, static_cast<std::int16_t>(instanceIndex + 1));
    RepaintStackedObject(TheInstanceList.Items()[instanceIndex].objectIndex);
}

void MoveInstanceBackward(std::int16_t instanceIndex) {
    if (!IsInstanceIndex(instanceIndex)) return;
    SwapInstances(instanceIndex, static_cast<std::int16_t>(instanceIndex - 1));
    RepaintStackedObject(TheInstanceList.Items()[instanceIndex].objectIndex);
}

void SwapInstances(std::int16_t a, std::int16_t b) {
    const std::int32_t last = LastWalkedInstanceIndex();
    // An empty list must return here, since std::clamp requires its upper limit not to be below
    // its lower one.
    if (last < 0) return;
    const std::int32_t i = std::clamp<std::int32_t>(a, 0, last);
    const std::int32_t j = std::clamp<std::int32_t>(b, 0, last);
    if (i == j) return;
    std::swap(TheInstanceList.Items()[i], TheInstanceList.Items()[j]);
}

// The instance lists and LastInstanceIndex are not touched here; emptying those is the work of
// ReleaseScreenInstances.
void ResetScreenInstances() {
    ClearInitialObjectStates();
    LastTextControlResult = 0;
    LastHtmlWindowResult = 0;
}

}  // namespace lv6
