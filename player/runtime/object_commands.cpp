/*
 * Carries out the commands that act on objects, layers, the screen clock, messages, variables,
 * Flash movies and preloading. A handler copies its command record, resolves the target object
 * where it needs one, and returns quietly when that fails; the first parameter usually selects the
 * action. State is split between the object record, which holds bounds, transitions and media, and
 * the instance, which holds the shown, active and checked flags. Changes of state are announced
 * through the event queue instead of running their commands here.
 */
#include "player/runtime/object_commands.h"

#include <cmath>
#include <limits>
#include <string>

#include "player/model/command_records.h"
#include "player/model/display_modes.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/number_text.h"
#include "player/model/object_records.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/variables.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_moves.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/screen_timers.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/ports.h"

namespace lv6 {

namespace {

// The layer commands store this as both the effect and its setting, so that their objects appear
// and vanish without an effect.
constexpr std::uint16_t kNoTransition = 0xFFFF;


ObjectInstance& InstanceOf(const ObjectTarget& target) { return ObjectInstanceAt(target.instance); }

std::int16_t VariableIndexOfParameter(std::int32_t value) { return VariableIndexFromId(CommandIdParameter(value)); }

// The string's text, "" when no string has the id.
std::string StringTextOfParameter(std::int32_t value, bool* found = nullptr) {
    // An id with no string and a string with no text both give \"\"; a caller that must tell them
    // apart passes found.
    const std::int16_t index = StringIndexFromId(CommandIdParameter(value));
    if (found) *found = index >= 0;
    return index >= 0 ? std::string(StringListAt(index).Text()) : std::string();
}

void PostObjectEvent(std::int16_t kind, std::int16_t objectIndex) {
    PostEvent(0, kind, objectIndex, "", 0, 0, 0, 0, nullptr);
}

// --- Show, hide, activation, check marks -------------------------------------

void ShowWithStoredTransition(const ObjectTarget& target, const CommandRecord& command, bool show) {
    ObjectRecord& object = ObjectListAt(target.object);
    // The command's effect is written into the object record before the call that shows or hides
    // it. It stays there afterwards, so later shows such as ShowAgainWhenShown use it too.
    const auto effect = static_cast<std::uint16_t>(command.Param3());
    const auto duration = static_cast<std::uint16_t>(command.Param4());
    const std::uint8_t option = command.Param5() == 1 ? 1 : 0;
    if (show) {
        object.SetShowTransition(effect);
        object.SetShowTransitionSetting(duration);
        ShowObjectInstance(target.instance, option, 1, 1);
    } else {
        object.SetHideTransition(effect);
        object.SetHideTransitionSetting(duration);
        HideObjectInstance(target.instance, option, 1, 1);
    }
}

void SetActive(const ObjectTarget& target, bool active) {
    InstanceOf(target).active = active ? 1 : 0;
    // Posted even when the object was already in the requested state.
    PostObjectEvent(active ? kEventActivation : kEventDeactivation, target.object);
}

// Shown again through the object's own show transition, no event.
void ShowAgainWhenShown(const ObjectTarget& target) {
    if (InstanceOf(target).shown) ShowObjectInstance(target.instance, 0, 0, 1);
}

void SetChecked(const ObjectTarget& target, bool checked) {
    InstanceOf(target).checked = checked ? 1 : 0;
    // The mark is kept in the instance and in the record, and both must change together.
    ObjectListAt(target.object).SetChecked(checked ? 1 : 0);
    PostObjectEvent(checked ? kEventChecked : kEventUnchecked, target.object);
    ShowAgainWhenShown(target);
}

// --- Screen layers --------------------------------------------------------------

bool IsLayerIndex(std::int32_t layer) { return layer >= 0 && layer < LayerListCount(); }

// Instances may be added while events run, so the walk reads the list
// afresh at every step.
void ShowLayer(std::int16_t layer) {
    for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) {
        const std::int16_t objectIndex = ObjectInstanceAt(i).objectIndex;
        if (!IsObjectIndex(objectIndex) || ObjectListAt(objectIndex).Layer() != layer) continue;
        // Marked visible before the object is shown, so that it is drawn with its layer already
        // on.
        LayerListAt(layer).SetVisible(1);
        ObjectRecord& object = ObjectListAt(objectIndex);
        object.SetShowTransition(kNoTransition);
        object.SetShowTransitionSetting(kNoTransition);
        ShowObjectInstance(i, 0, 1, 0);
        // The instance is looked up again after the show instead of being held in a reference
        // across it.
        ObjectInstanceAt(i).active = 1;
        PostObjectEvent(kEventActivation, objectIndex);
    }
    KeepScenePicture();
}

void HideLayer(std::int16_t layer) {
    for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) {
        const std::int16_t objectIndex = ObjectInstanceAt(i).objectIndex;
        if (!IsObjectIndex(objectIndex) || ObjectListAt(objectIndex).Layer() != layer) continue;
        ObjectRecord& object = ObjectListAt(objectIndex);
        object.SetHideTransition(kNoTransition);
        object.SetHideTransitionSetting(kNoTransition);
        HideObjectInstance(i, 0, 1, 0);
        ObjectInstanceAt(i).active = 0;
        PostObjectEvent(kEventDeactivation, objectIndex);
    }
    // The reverse order of ShowLayer: the objects are hidden first and the layer is switched off
    // once, after the walk.
    LayerListAt(layer).SetVisible(0);
    KeepScenePicture();
}

// --- Flash ------------------------------------------------------------------------

// The Flash handler of the object's movie, null when there is none.
void* FlashHandlerOf(const ObjectTarget& target) {
    // Three things must hold: the instance is flagged as a movie, its media has a slot, and that
    // slot really contains a movie.
    if (!InstanceOf(target).movie) return nullptr;
    const std::int16_t slot = FindMediaSlot(ObjectListAt(target.object).MediaId());
    if (slot < 0 || !LoadedMediaTable[slot].movie) return nullptr;
    return tbx::FindFlashMediaHandler(LoadedMediaTable[slot].movie);
}

std::int32_t RoundedToInt32(double value) {
    // Only NaN differs from itself; it becomes 0.
    if (!(value == value)) return 0;
    const double rounded = std::round(value);  // halves away from zero
    // The limits are tested before the cast, because converting a double outside the 32-bit range
    // is undefined. So 2.5 gives 3, -2.5 gives -3, and 1e12 gives 2147483647.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

void ActObjectBasic(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target) return;
    switch (command.Param1()) {
    case 1: ShowWithStoredTransition(target, command, true); break;
    case 2: ShowWithStoredTransition(target, command, false); break;
    // The toggles, here and in cases 7 and 11, read the instance's present flag and ask for its
    // opposite.
    case 3: ShowWithStoredTransition(target, command, !InstanceOf(target).shown); break;
    case 5: SetActive(target, true); break;
    case 6: SetActive(target, false); break;
    case 7: SetActive(target, !InstanceOf(target).active); break;
    case 9: SetChecked(target, true); break;
    case 10: SetChecked(target, false); break;
    case 11: SetChecked(target, !InstanceOf(target).checked); break;
    case 13:
        // A text object is refreshed through its own routine; any other is shown again, and then
        // only if it is visible now.
        if (ObjectListAt(target.object).HasText()) {
            RefreshTextObject(target.instance);
        } else {
            ShowAgainWhenShown(target);
        }
        break;
    default: break;
    }
}

void ActObjectPosition(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target) return;
    const tbx::Rect oldRect = ObjectListAt(target.object).Bounds();
    tbx::Rect newRect = oldRect;
    const auto add = [](std::int16_t a, int b) { return static_cast<std::int16_t>(a + b); };
    // Four flags choose which of left, top, width and height change. A new left or top carries the
    // opposite edge along, so the size is kept unless it is set as well.
    if (command.Param3() == 1) {
        newRect.left = ResolveNumericParameter(command.Param7());
        newRect.right = add(newRect.left, oldRect.right - oldRect.left);
    }
    if (command.Param4() == 1) {
        // The top comes from the real-number parameter, so it is rounded to an integer before
        // being resolved like the others.
        newRect.top = ResolveNumericParameter(RoundedToInt32(command.RealParam()));
        newRect.bottom = add(newRect.top, oldRect.bottom - oldRect.top);
    }
    // Sizes come after positions, since they are measured from the new left and top. For an object
    // from 10 to 110, a left of 50 first gives 50 to 150, and a width of 30 then makes it 50 to
    // 80.
    if (command.Param5() == 1) newRect.right = add(newRect.left, ResolveNumericParameter(command.Param8()));
    if (command.Param6() == 1) newRect.bottom = add(newRect.top, ResolveNumericParameter(command.Param9()));
    // Both rectangles are handed over, so that attached objects can follow the change.
    MoveObjectAndAttached(target.instance, oldRect, newRect);
}

void ActObjectLayer(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target) return;
    switch (command.Param1()) {
    // Both repaint the object's rectangle themselves.
    case 1: SendInstanceToBack(target.instance); break;
    case 2: BringInstanceToFront(target.instance); break;
    case 4:
        // One step in the instance list: instance 3 changes places with 4 here, and with 2 in case
        // 5. The repaint is asked for separately.
        SwapInstances(target.instance, static_cast<std::int16_t>(target.instance + 1));
        RedrawAndShowObject(target.object);
        break;
    case 5:
        SwapInstances(target.instance, static_cast<std::int16_t>(target.instance - 1));
        RedrawAndShowObject(target.object);
        break;
    default: break;
    }
}

void ActScreen(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const std::int32_t value = CommandParam2(commandIndex);
    switch (command.Param1()) {
    case 1: SetScreenClock(value); break;
    case 2: MoveScreenClockBack(value); break;
    case 3: MoveScreenClockForward(value); break;
    case 5: EnterFullScreen(); break;
    case 6: LeaveFullScreen(); break;
    case 8:
        if (IsLayerIndex(command.Param4())) ShowLayer(static_cast<std::int16_t>(command.Param4()));
        break;
    case 9:
        if (IsLayerIndex(command.Param4())) HideLayer(static_cast<std::int16_t>(command.Param4()));
        break;
    default: break;
    }
    // A separate switch, not one of the actions: the reset can follow any of them, and also runs
    // when the first parameter matches none.
    if (command.Param3() == 1) ResetScreenObjects();
}

void ResetScreenObjects() {
    // The states must be restored first, because the regions rebuilt below are meant to follow the
    // restored rectangles.
    RestoreInitialObjectStates();
    // The shapes go back with the rectangles, else objects would be
    // drawn and hit where they were moved to.
    for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) BuildObjectRegion(ObjectInstanceAt(i).objectIndex);
    RedrawScreenRect(SceneRect);
    // Marks the scene's part of the window for an update after the scene itself has been redrawn.
    tbx::InvalRect(PlayerWindow, SceneRect);
}

void ActMessage(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const auto delay = static_cast<std::int16_t>(command.Param3());
    const std::uint8_t repost = command.Param4() == 1 ? 1 : 0;
    switch (command.Param1()) {
    case 1: {
        // The script engine reads the last message through LastEventName;
        // the posting leaves it cut as queued.
        const std::string text = CommandListAt(commandIndex).TextParam();
        LastEventName = text;
        PostEvent(0, kEventNamed, -1, text, delay, repost, 0, 0, nullptr);
        break;
    }
    case 2: {
        const ObjectTarget target = CommandTarget(commandIndex);
        // Addressed to one object, and unlike case 1 it leaves LastEventName alone.
        if (target) PostEvent(0, kEventNamed, target.object, command.TextParam(), delay, repost, 0, 0, nullptr);
        break;
    }
    case 4:
        // An empty name cancels nothing.
        if (!command.TextParam().empty()) CancelRepeat(command.TextParam());
        break;
    default: break;
    }
}

void ActVariables(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const std::int16_t variable = VariableIndexOfParameter(CommandParam2(commandIndex));
    if (variable < 0) return;
    bool found = false;
    const std::string expression = StringTextOfParameter(command.Param3(), &found);
    // A missing string leaves the variable as it was, whereas a string that exists but is empty
    // still goes to the evaluator.
    if (!found) return;
    const double value = Services().EvalNumericExpr(expression);
    // The engine may have changed the list while evaluating.
    const std::int16_t again = VariableIndexOfParameter(CommandParam2(commandIndex));
    if (again >= 0) VariableListAt(again).SetCurrentValue(value);
}

void ActAlphaChannel(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target) return;
    const std::int16_t slot = FindMediaSlot(ObjectListAt(target.object).MediaId());
    if (slot < 0) return;
    // The flag belongs to the slot, so it holds for other objects that use the same media too;
    // just the target is redrawn at once.
    LoadedMediaTable[slot].useAlpha = command.Param1() == 1 ? 1 : 0;
    RedrawAndShowObject(target.object);
}

void ActFlash(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target) return;
    void* handler = FlashHandlerOf(target);
    if (!handler) return;
    const std::string name = command.TextParam();
    switch (command.Param1()) {
    case 1: {
        const std::int16_t variable = VariableIndexOfParameter(command.Param4());
        if (variable < 0) return;
        const VariableRecord& record = VariableListAt(variable);
        // With parameter 5 at 1 the variable's text is sent as it stands; otherwise its number is
        // written out with the current count of decimals.
        const std::string value = command.Param5() == 1 ? std::string(record.TextValue())
                                                        : DoubleToText(record.CurrentValue(), DecimalCount);
        tbx::FlashMediaSetFlashVariable(handler, StringTextOfParameter(command.Param3()), name, value, true);
        break;
    }
    case 2: {
        const std::int16_t variable = VariableIndexOfParameter(command.Param4());
        if (variable < 0) return;
        const std::string path = StringTextOfParameter(command.Param3());
        std::string value;
        // A failed read counts as empty text, so the variable is overwritten and does not keep its
        // old content.
        if (!tbx::FlashMediaGetFlashVariable(handler, path, name, &value)) value.clear();
        VariableRecord& record = VariableListAt(variable);
        record.SetTextValue(value);
        if (command.Param5() != 1) record.SetCurrentValue(TextToDouble(value));
        const std::string eventName = StringTextOfParameter(command.Param6());
        // Without an event name the command is a single read. With one, the watch joins the
        // instance's list and PollFlashWatches keeps the variable up to date.
        if (eventName.empty()) return;
        FlashWatchEntry watch;
        watch.path = path;
        // Starts from the value just read, which gives later polls something to compare against.
        watch.lastValue = value;
        watch.variableName = name;
        watch.eventName = eventName;
        // The id is kept, not the list index, so the watch still finds its variable if positions
        // in the list change. The signed field holds the same 16 bits, and polling casts them
        // back.
        watch.targetVariable = static_cast<std::int16_t>(record.Id());
        AddFlashWatch(InstanceOf(target).flashWatches, watch);
        break;
    }
    case 3:
        // The last argument runs opposite to the parameter: 3 is passed on as 7.
        tbx::FlashMediaDoButtonActions(handler, name, command.Param7(), 10 - command.Param8());
        break;
    default: break;
    }
}

void ActPreloadMedia(std::int16_t commandIndex) {
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target) return;
    const std::uint16_t mediaId = ObjectListAt(target.object).MediaId();
    // An id with no media record is turned away here, so the slot loader is asked just for media
    // that exists.
    if (mediaId == 0xFFFF || MediaIndexFromId(mediaId) < 0) return;
    PreloadMediaSlot(mediaId, 1);
}

}  // namespace lv6
