#include "player/script/screen_statements.h"

#include <cstdint>
#include <string>
#include <vector>

#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/text_ops.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/navigation_commands.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/script/command_args.h"
#include "player/script/functions.h"
#include "player/script/script_errors.h"
#include "player/script/script_runner.h"
#include "player/script/statement_registry.h"
#include "player/toolbox/ports.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace screen_statements_impl {
namespace {

constexpr std::int16_t kGotoScreenCode = 85;
constexpr std::int16_t kRefreshScreenCode = 105;
constexpr std::int16_t kLoadScenarioCode = 159;
constexpr std::int16_t kSetScreenRefreshCode = 193;
constexpr std::int16_t kReturnToStackCode = 203;
constexpr std::int16_t kSaveScreenToStackCode = 204;
constexpr std::int16_t kCreateNewScreenCode = 209;
constexpr std::int16_t kDeleteScreenCode = 210;
constexpr std::int16_t kDuplicateScreenCode = 211;

constexpr std::uint16_t kNone = 65535;
constexpr std::uint16_t kBookBackward = 1;
constexpr std::uint16_t kBookForward = 2;
constexpr std::uint16_t kDefaultDuration = 50;
constexpr std::int16_t kNoScreenError = 16;

// LastErrorCode of the screen-making statements.
enum : std::uint16_t { kScreenDone = 0, kEmptyName = 1, kNameUsed = 2, kNotMadeWhilePlaying = 3, kNoSuchScreen = 4 };

// The name field's capacity: a longer name is cut before it is looked up
// or checked, so the screen made is the one the checks were about and the
// same long name finds it again.
constexpr std::size_t kScreenNameLength = ScreenRecord::kNameSize - 1;

bool ScreenName(const CommandArgs& args, std::int32_t k, std::string& name) {
    if (!args.String(k, name)) return false;
    if (name.size() > kScreenNameLength) name.resize(kScreenNameLength);
    return true;
}

// The transition arguments at `first` (transition), first + 1 (duration)
// and first + 2 (margin). False when an evaluation raised an error; what
// was set before stays set.
bool ReadTransition(const CommandArgs& args, std::int32_t first, bool& pageTurn) {
    PendingTransition.bookDirection = kNone;
    PendingTransition.duration = kDefaultDuration;
    pageTurn = false;
    if (args.Count() >= first) {
        std::string value;
        if (!args.String(first, value)) return false;
        if (EqualTextNoCase(value, "@book")) {
            pageTurn = true;
            PendingTransition.bookDirection = kBookForward;
        } else {
            std::int32_t effect = EffectMediaIdFromName(args.Text(first));
            if (effect < 0) effect = EffectMediaIdFromName(value);
            PendingTransition.effect = effect < 0 ? kNone : static_cast<std::uint16_t>(effect);
        }
    }
    if (args.Count() >= first + 1) {
        std::int32_t duration = 0;
        if (!args.Truncated(first + 1, duration)) return false;
        PendingTransition.duration = static_cast<std::uint16_t>(Low16(duration));
    }
    std::int32_t margin = 0;
    if (args.Count() >= first + 2 && !args.Truncated(first + 2, margin)) return false;
    PendingTransition.margin = static_cast<std::uint16_t>(Low16(margin));
    return true;
}

// The runner ends the script and carries the change out.
void SignalChange(std::int16_t target) {
    PendingTransition.target = static_cast<std::uint16_t>(target);
    SetScriptError(kGotoScreenRequest);
}

std::uint16_t CurrentScreenSequenceId() {
    const std::int16_t current = ThePlayerState.currentScreen;
    return IsScreenIndex(current) ? ScreenListAt(current).SequenceId() : kNone;
}

std::int16_t FirstScreenMatching(const std::string& name) {
    for (std::int16_t i = 0; i <= TheScenario.LastScreenIndex; ++i) {
        if (MatchEventName(name, ScreenListAt(i).Name()) == 0) return i;
    }
    return -1;
}

void GotoScreen(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({1, 3, 4})) return;
    bool pageTurn = false;
    if (!ReadTransition(args, 2, pageTurn)) return;
    std::string name;
    if (!args.String(1, name)) return;
    const std::int16_t current = ThePlayerState.currentScreen;

    if (args.IsWord(1, "Next")) {
        const std::int16_t next = NextScreenInSequence(current, CurrentScreenSequenceId());
        if (next >= 0) {
            SignalChange(next);
            return;
        }
        // None: "Next" is then a screen's name like any other.
    } else if (args.IsWord(1, "Previous")) {
        const std::int16_t previous = PreviousScreenInSequence(current, CurrentScreenSequenceId());
        if (previous >= 0 && pageTurn) PendingTransition.bookDirection = kBookBackward;
        // Without a previous screen the request names none: the script
        // still ends and the runner changes nothing, so no page turn may
        // wait for the next screen change made otherwise.
        if (previous < 0) PendingTransition.bookDirection = kNone;
        SignalChange(previous);
        return;
    }

    const std::int16_t found = FirstScreenMatching(name);
    if (found < 0) {
        SetScriptError(kNoScreenError);
        return;
    }
    if (pageTurn) PendingTransition.bookDirection = found > current ? kBookForward : kBookBackward;
    SignalChange(found);
}

void ReturnToStack(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({0, 2, 3})) return;
    bool pageTurn = false;
    if (!ReadTransition(args, 1, pageTurn)) return;
    const std::int16_t target = PopScreenHistory();
    if (target < 0) return;
    SignalChange(target);
}

void SaveScreenToStack(std::string&) { PushScreenHistory(ThePlayerState.currentScreen); }

void LoadScenario(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    if (!args.String(1, ScenarioLoadRequest.fileName)) return;
    if (!args.String(2, ScenarioLoadRequest.screenName)) return;
    SetScriptError(kLoadScenarioRequest);
}

// The sequence a screen-making statement names, the scenario's current one
// when none bears the name.
bool SequenceArgument(const CommandArgs& args, std::int32_t k, std::uint16_t& sequenceId) {
    std::string name;
    if (!args.String(k, name)) return false;
    sequenceId = SequenceIdFromName(name);
    if (sequenceId == kNone) sequenceId = TheScenario.CurrentSequenceId;
    return true;
}

void CreateNewScreen(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({1, 2})) return;
    std::string name;
    if (!ScreenName(args, 1, name)) return;
    SetLastErrorCode(kScreenDone);
    if (ScreenIdFromName(name) != kNone) {
        SetLastErrorCode(kNameUsed);
        return;
    }
    if (name.empty()) {
        SetLastErrorCode(kEmptyName);
        return;
    }
    ScreenRecord* screen = AddScreenRecord(tbx::Rect{}, false);
    if (!screen) return;
    screen->SetMadeWhilePlaying(1);
    screen->SetName(name);
    if (args.Count() < 2) return;
    // A failed evaluation leaves the screen made, in the current sequence.
    std::uint16_t sequenceId = kNone;
    if (!SequenceArgument(args, 2, sequenceId)) return;
    screen->SetSequenceId(sequenceId);
}

// The open screen's instances and media slots name objects by index:
// moves them down past each object that is about to leave the list.
void ForgetObjectsOfScreen(std::uint16_t screenId) {
    std::vector<std::int16_t> leaving;
    for (std::int16_t i = 0; i <= TheScenario.LastObjectIndex; ++i) {
        const ObjectRecord& object = ObjectListAt(i);
        if (object.OwnerIsSequence() == 0 && object.OwnerId() == screenId) leaving.push_back(i);
    }
    // From the last, so each index still names the object it named.
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) RemoveObjectInstance(-1, *it);
}

// The history and the current screen hold screen indices: those past the
// removed screen move down, and going back to the removed one is dropped.
void ForgetScreenIndex(std::int16_t removed) {
    std::vector<std::int16_t> history;
    for (std::int16_t index = PopScreenHistory(); index >= 0; index = PopScreenHistory()) history.push_back(index);
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (*it == removed) continue;
        PushScreenHistory(*it > removed ? static_cast<std::int16_t>(*it - 1) : *it);
    }
    if (removed < ThePlayerState.currentScreen) --ThePlayerState.currentScreen;
}

void DeleteScreen(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::string name;
    if (!ScreenName(args, 1, name)) return;
    SetLastErrorCode(kScreenDone);
    const std::uint16_t id = ScreenIdFromName(name);
    const std::int16_t index = ScreenIndexFromId(id);
    if (index < 0) {
        SetLastErrorCode(kNoSuchScreen);
        return;
    }
    // The open screen's instances would name deleted objects: it stays.
    if (!IsRuntimeScreen(id) || index == ThePlayerState.currentScreen) {
        SetLastErrorCode(kNotMadeWhilePlaying);
        return;
    }
    ForgetObjectsOfScreen(id);
    DeleteScreenRecord(id);
    ForgetScreenIndex(index);
}

void DuplicateScreen(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({2, 3})) return;
    std::string source;
    std::string copyName;
    if (!ScreenName(args, 1, source)) return;
    if (!ScreenName(args, 2, copyName)) return;
    SetLastErrorCode(kScreenDone);
    const std::uint16_t sourceId = ScreenIdFromName(source);
    if (sourceId == kNone) {
        SetLastErrorCode(kNoSuchScreen);
        return;
    }
    if (ScreenIdFromName(copyName) != kNone) {
        SetLastErrorCode(kNameUsed);
        return;
    }
    if (copyName.empty()) {
        SetLastErrorCode(kEmptyName);
        return;
    }
    std::uint16_t sequenceId = TheScenario.CurrentSequenceId;
    if (args.Count() == 3 && !SequenceArgument(args, 3, sequenceId)) return;
    const std::uint16_t copyId = DuplicateScreenRecord(sourceId, sequenceId);
    const std::int16_t copy = ScreenIndexFromId(copyId);
    if (copy < 0) return;
    ScreenListAt(copy).SetMadeWhilePlaying(1);
    ScreenListAt(copy).SetName(copyName);
}

void RefreshScreenStatement(std::string&) { RefreshScreen(); }

void SetScreenRefresh(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    if (!args.IsWord(1, "true")) {
        ThePlayerState.screenRefresh = 0;
        return;
    }
    if (ThePlayerState.screenRefresh != 0) return;
    ThePlayerState.screenRefresh = 1;
    // What was drawn while it was off reaches the window now.
    const tbx::GrafPtr saved = tbx::GetPort();
    if (PlayerPort) {
        tbx::SetPort(PlayerPort);
        tbx::ClipRect(SceneRect);
    }
    BlitSceneToWindow(SceneRect, tbx::Point{SceneRect.top, SceneRect.left});
    tbx::SetPort(saved);
}

}  // namespace
}  // namespace screen_statements_impl

void RegisterScreenStatements() {
    using namespace screen_statements_impl;
    RegisterStatement(kGotoScreenCode, GotoScreen);
    RegisterStatement(kRefreshScreenCode, RefreshScreenStatement);
    RegisterStatement(kLoadScenarioCode, LoadScenario);
    RegisterStatement(kSetScreenRefreshCode, SetScreenRefresh);
    RegisterStatement(kReturnToStackCode, ReturnToStack);
    RegisterStatement(kSaveScreenToStackCode, SaveScreenToStack);
    RegisterStatement(kCreateNewScreenCode, CreateNewScreen);
    RegisterStatement(kDeleteScreenCode, DeleteScreen);
    RegisterStatement(kDuplicateScreenCode, DuplicateScreen);
}

}  // namespace lv6
