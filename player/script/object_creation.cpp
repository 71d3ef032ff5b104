#include "player/script/object_creation.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "player/model/command_records.h"
#include "player/model/object_records.h"
#include "player/model/record_list.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/string_records.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_copies.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_moves.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/script/command_args.h"
#include "player/script/functions.h"
#include "player/script/script_errors.h"
#include "player/script/statement_registry.h"
#include "player/script/variables.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace object_creation_impl {
namespace {

constexpr std::int16_t kCreateTextObjectCode = 170;
constexpr std::int16_t kCreateObjectCode = 171;
constexpr std::int16_t kDeleteObjectCode = 174;
constexpr std::int16_t kDuplicateObjectCode = 179;

constexpr std::size_t kMadeNameLength = 30;
constexpr std::int16_t kRuntimeIdGrowth = 10;
constexpr std::uint16_t kMadeEffectSetting = 100;

constexpr std::uint16_t kEmptyName = 1;
constexpr std::uint16_t kNameTaken = 2;
constexpr std::uint16_t kNotMadeWhilePlaying = 3;
constexpr std::uint16_t kNoSuchObject = 4;

std::string KeptName(std::string name) {
    if (name.size() > kMadeNameLength) name.resize(kMadeNameLength);
    return name;
}

// The name is checked as the object will keep it, so that two long names
// that differ only past the cut cannot both be made.
bool NameTaken(const std::string& keptName) { return ObjectIdFromName(keptName) != kNoId; }

// The screen shown while playing; the scenario's own before any is open.
std::uint16_t CurrentScenarioScreen() {
    return HasCurrentScreen() ? ScreenListAt(ThePlayerState.currentScreen).Id() : TheScenario.CurrentScreenId;
}

// The screen named as written, else by the argument's value, else the
// current one. False when evaluating the value failed.
bool ScreenOfArgument(const CommandArgs& args, std::int32_t k, std::uint16_t& screenId) {
    screenId = ScreenIdFromName(args.Text(k));
    if (screenId == kNoId) {
        std::string value;
        if (!args.String(k, value)) return false;
        screenId = ScreenIdFromName(value);
    }
    if (screenId == kNoId) screenId = CurrentScenarioScreen();
    return true;
}

// An object of the whole list by the argument as written, else by its
// value; -1 when none or when the evaluation failed (pending error).
std::int32_t ScenarioObjectOfArgument(const CommandArgs& args, std::int32_t k) {
    std::int32_t object = FindScenarioObject(args.Text(k));
    if (object >= 0) return object;
    std::string value;
    if (!args.String(k, value)) return -1;
    return FindScenarioObject(value);
}

std::int16_t TruncatedField(double value) { return Low16(TruncatedValue(value)); }

// A new object of the open screen gets its instance and media and shows
// at once, without its own show effect.
void ShowMadeObject(std::int16_t objectIndex) {
    const std::int16_t instance = AddObjectInstance(objectIndex);
    if (instance < 0) return;
    AttachObjectMedia(instance);
    ObjectRecord& object = ObjectListAt(objectIndex);
    object.SetShowTransition(kNoId);
    object.SetShowTransitionSetting(kMadeEffectSetting);
    ShowObjectInstance(instance, 0, 1, 1);
}

void CreateObjectOfKind(std::string& arguments, bool withText) {
    CommandArgs args(arguments);
    if (!args.Accept({5, 6, 7})) return;
    std::string name;
    if (!args.String(1, name)) return;
    double values[4] = {};
    for (std::int32_t k = 2; k <= 5; ++k) {
        if (!args.Number(k, values[k - 2])) return;
    }
    const std::int16_t left = TruncatedField(values[0]);
    const std::int16_t top = TruncatedField(values[1]);
    // The sums in floating point: left 5.5 and width 10.6 end at 15.
    const tbx::Rect bounds{top, left, TruncatedField(top + values[3]), TruncatedField(left + values[2])};
    std::string text;
    if (args.Count() == 7 && !args.String(7, text)) return;

    name = KeptName(std::move(name));
    const bool taken = NameTaken(name);
    std::uint16_t screenId = CurrentScenarioScreen();
    if (args.Count() >= 6 && !ScreenOfArgument(args, 6, screenId)) return;
    if (taken) {
        SetLastErrorCode(kNameTaken);
        return;
    }

    if (!AddObjectRecord(screenId, bounds, false, false)) return;
    const std::int16_t index = TheScenario.LastObjectIndex;
    if (withText) {
        if (StringRecord* string = AddStringRecord()) {
            string->SetText(text);
            ObjectListAt(index).SetHasText(1);
            ObjectListAt(index).SetTextId(string->Id());
        }
    }
    ObjectRecord& object = ObjectListAt(index);
    object.SetBounds(bounds);
    object.SetCropRect(bounds);
    object.SetName(name);
    object.SetOwnerId(screenId);
    AppendIdListEntry(TheScenario.RuntimeObjectIds, object.Id(), kRuntimeIdGrowth);
    ShowMadeObject(index);
}

void CreateTextObject(std::string& arguments) { CreateObjectOfKind(arguments, true); }
void CreateObject(std::string& arguments) { CreateObjectOfKind(arguments, false); }

void DeleteObject(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    const std::int32_t found = ScenarioObjectOfArgument(args, 1);
    if (found < 0) {
        if (!ScriptErrorPending()) SetLastErrorCode(kNoSuchObject);
        return;
    }
    const auto objectIndex = static_cast<std::int16_t>(found);
    const std::uint16_t id = ObjectListAt(objectIndex).Id();
    IdList& made = TheScenario.RuntimeObjectIds;
    const auto end = made.ids.begin() + made.count;
    const auto at = std::find(made.ids.begin(), end, id);
    if (at == end) {
        SetLastErrorCode(kNotMadeWhilePlaying);
        return;
    }
    RemoveIdListEntryAt(made, static_cast<std::int32_t>(at - made.ids.begin()));
    const std::int16_t instance = FindInstanceByObjectId(id, nullptr);
    if (instance >= 0) HideObjectInstance(instance, 0, 1, 1);
    // Also without an instance: the instances and media slots of later
    // objects follow the object list down.
    RemoveObjectInstance(instance, objectIndex);
    DeleteObjectRecord(id, false);
}

void DuplicateObject(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({2, 3, 4})) return;
    const std::int32_t source = ScenarioObjectOfArgument(args, 1);
    if (ScriptErrorPending()) return;
    std::string name;
    if (!args.String(2, name)) return;
    name = KeptName(std::move(name));
    const bool taken = NameTaken(name);
    if (source < 0 || taken) {
        SetLastErrorCode(source < 0 ? kNoSuchObject : kNameTaken);
        return;
    }
    if (name.empty()) {
        SetLastErrorCode(kEmptyName);
        return;
    }
    // Every argument is read before anything is added, so that a failed
    // evaluation leaves the scenario as it was.
    bool copyCommands = false;
    if (args.Count() >= 3) {
        double flag = 0;
        if (!args.Number(3, flag)) return;
        copyCommands = flag == 0;
    }
    std::uint16_t screenId = kNoId;
    if (args.Count() == 4 && !ScreenOfArgument(args, 4, screenId)) return;

    const auto sourceIndex = static_cast<std::int16_t>(source);
    const ObjectRecord kept = ObjectListAt(sourceIndex);
    const std::int16_t index = CopyObjectWhilePlaying(sourceIndex, kept.Bounds(), name);
    if (index < 0) return;
    if (copyCommands) CopyObjectCommands(kept.Id(), ObjectListAt(index).Id());
    // Copying the text may clear a flag of the source; its children and
    // region were never touched.
    ObjectListAt(sourceIndex).bytes = kept.bytes;
    if (screenId != kNoId) {
        ObjectRecord& copy = ObjectListAt(index);
        copy.SetOwnerId(screenId);
        copy.SetOwnerIsSequence(0);
    }
    ShowMadeObject(index);
}

}  // namespace
}  // namespace object_creation_impl

void RegisterObjectCreationStatements() {
    using namespace object_creation_impl;
    RegisterStatement(kCreateTextObjectCode, CreateTextObject);
    RegisterStatement(kCreateObjectCode, CreateObject);
    RegisterStatement(kDeleteObjectCode, DeleteObject);
    RegisterStatement(kDuplicateObjectCode, DuplicateObject);
}

}  // namespace lv6
