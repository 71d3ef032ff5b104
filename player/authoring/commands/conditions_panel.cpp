/*
 * Shows the trigger of EditedCommand and, below it, its optional object and variable conditions,
 * and turns presses on them into changes of the command. DrawConditionsPanel lays out the
 * rectangles in g_conditions from the given box, then draws from them, and ConditionsPanelPress
 * tests points against those same rectangles, so a press is matched to the latest layout. The
 * trigger row does not read the command directly: it works from TriggerDescription, which
 * FillTriggerDescription must refresh whenever the trigger, event name or timer changes. The
 * handlers here do that inside the ChangeEditedCommand callback, next to the write itself.
 * Condition rows read EditedCommand afresh at each drawing and press.
 */
#include "player/authoring/commands/conditions_panel.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_input.h"
#include "player/model/interface_drawing.h"
#include "player/model/message_table.h"
#include "player/model/number_text.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/skin_controls.h"
#include "player/model/variables.h"
#include "player/runtime/event_queue.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/user.h"

namespace lv6 {

// What the trigger row shows, derived from a command by FillTriggerDescription. Its kind also
// decides the width of the value field, whether that field takes presses and how typed text is
// read, so a stale copy would misdirect input as well as drawing.
TriggerDescriptionRecord TriggerDescription;
// The index is the operator code stored in the command: code 3 is "<=", code 6 is ">". Entry 0 is
// a blank for code 0, which the popup does not offer. Reordering the texts would change the
// meaning of stored commands.
const std::array<const char*, 7> ConditionOperatorTexts{"", "=", "<>", "<=", ">=", "<", ">"};

namespace conditions_panel_impl {
namespace {

// The rectangles of the last layout together with the list of pieces drawn in them. Drawing,
// presses and popup placement all share this one copy.
ConditionsPanelRects g_conditions;

constexpr std::int16_t kTriggerTallIcon = 164;
constexpr std::int16_t kTriggerShortIcon = 99;
constexpr std::int16_t kTriggerEventNameIcon = 100;
constexpr std::int16_t kTriggerTicksIcon = 102;
constexpr std::int16_t kTriggerKeyIcon = 103;
constexpr std::int16_t kConditionsCaptionColour = 40;
// As an object or variable id this means the condition is switched off; as a trigger it is shown
// under the caption of kEventNone.
constexpr std::uint16_t kNoConditionId = 0xFFFF;
constexpr std::int16_t kConditionOwnObjectList = 999;
constexpr std::int16_t kConditionOwnObjectEntry = 4;
// Event names are cut to 30 characters when posted: a longer one would
// never match.
constexpr std::size_t kTriggerEventNameLength = 30;

// Every kind a command can wait for, in the popup's order.
constexpr EventKind kTriggerKinds[] = {
    kEventObjectShown,      kEventObjectHidden,   kEventMouseDown,         kEventDoubleClick,
    kEventMouseUp,          kEventMouseIn,        kEventMouseOut,          kEventMouseMovedInside,
    kEventMouseStillDown,   kEventActivation,     kEventDeactivation,      kEventChecked,
    kEventUnchecked,        kEventMediaStarted,   kEventMediaStopped,      kEventMotionStarted,
    kEventMotionEnded,      kEventNamed,          kEventReceivedCollision, kEventEndOfInput,
    kEventScreenTime,       kEventNone,           kEventRightMouseDown,    kEventRightMouseUp,
    kEventStripAnimation,
};

bool TallConditionsBoxOn() { return PlayerSettings.Get(settings::TallConditionsBox) != 0; }

// Both drawing and pressing ask this, so rows that are not drawn take no presses. The setting is
// read at each call, so a change of it counts from the next drawing or press.
bool ShowsConditionRows() { return TallConditionsBoxOn() && EditedCommand.Type() != kCommandScript; }

std::string ConditionsCaption(std::int16_t entry) { return GetMessageText(entry, kConditionsList); }

// Cuts the text to 255 bytes so that the closing zero always fits. The view need not be
// zero-terminated, which is why the length is copied and the end written by hand.
void CopyDescriptionText(char (&to)[256], std::string_view text) {
    const std::size_t n = text.size() < sizeof to - 1 ? text.size() : sizeof to - 1;
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

// Adds to the record of what was drawn, in drawing order. DrawConditionsPanel empties the list
// first, so it holds the pieces of one drawing.
void NoteConditionsPiece(ConditionsControl control, const tbx::Rect& rect, std::int16_t value, std::string text) {
    g_conditions.drawn.push_back(DrawnConditionsControl{control, rect, value, std::move(text)});
}

void DrawConditionsIcon(ConditionsControl control, const tbx::Rect& rect, std::int16_t icon) {
    DrawSkinIconCentered(icon, rect);
    NoteConditionsPiece(control, rect, icon, {});
}

void DrawConditionsPopup(ConditionsControl control, const tbx::Rect& rect, const std::string& text) {
    DrawSkinPopupMenu(&rect, text);
    NoteConditionsPiece(control, rect, 0, text);
}

void DrawConditionsField(ConditionsControl control, const tbx::Rect& rect, const std::string& text) {
    DrawValueField(&rect, text, "", 0, -1);
    NoteConditionsPiece(control, rect, 0, text);
}

void DrawConditionsText(ConditionsControl control, const tbx::Rect& rect, const std::string& text) {
    DrawTextInRect(0, &rect, 0, text, 0, 0, kConditionsCaptionColour);
    NoteConditionsPiece(control, rect, 0, text);
}

void DrawConditionsCheckBox(ConditionsControl control, const tbx::Rect& rect, bool on, const std::string& caption) {
    // The toggle's drawing state is 2 for on and 0 for off, and the same number goes into the
    // drawn record.
    const std::int16_t state = on ? 2 : 0;
    DrawSkinToggle(&rect, state, caption, 0);
    NoteConditionsPiece(control, rect, state, caption);
}

// An object's command names its own object by list 999 entry 4.
bool ConditionIsOwnObject(std::uint16_t objectId) {
    // The scope has to be tested as well as the id: for a command of another scope, OwnerId need
    // not name an object, and an equal number would be a coincidence.
    return EditedCommand.Scope() == kScopeObject && objectId == EditedCommand.OwnerId();
}

std::string ObjectConditionName(std::uint16_t objectId) {
    return ConditionIsOwnObject(objectId) ? GetMessageText(kConditionOwnObjectEntry, kConditionOwnObjectList) : GetObjectName(objectId);
}

std::string ConditionVariableName(std::uint16_t id) {
    std::string name;
    GetVariableName(id, name);
    return name;
}

std::string ConditionOperatorText(std::uint16_t op) {
    // A stored code past the table gives an empty text instead of reading beyond the array.
    return op < ConditionOperatorTexts.size() ? ConditionOperatorTexts[op] : "";
}

// The trigger icon and popup are drawn for every trigger. The kind then adds an icon and a value
// field, and for ticks a caption after the field as well. Other kinds leave the rest of the row
// blank, although its rectangles are laid.
void DrawTriggerRow() {
    const ConditionsPanelRects& r = g_conditions;
    DrawConditionsIcon(ConditionsControl::TriggerIcon, r.triggerIcon, TallConditionsBoxOn() ? kTriggerTallIcon : kTriggerShortIcon);
    DrawConditionsPopup(ConditionsControl::TriggerPopup, r.triggerPopup, TriggerDescription.caption);
    switch (TriggerDescription.kind) {
    case kTriggerKindEventName:
        DrawConditionsIcon(ConditionsControl::KindIcon, r.kindIcon, kTriggerEventNameIcon);
        DrawConditionsField(ConditionsControl::KindField, r.kindField, TriggerDescription.valueText);
        break;
    case kTriggerKindKey:
        DrawConditionsIcon(ConditionsControl::KindIcon, r.kindIcon, kTriggerKeyIcon);
        DrawConditionsField(ConditionsControl::KindField, r.kindField, TriggerDescription.valueText);
        break;
    case kTriggerKindTicks:
        DrawConditionsIcon(ConditionsControl::KindIcon, r.kindIcon, kTriggerTicksIcon);
        DrawConditionsField(ConditionsControl::KindField, r.kindField, IntegerToText(TriggerDescription.number));
        DrawConditionsText(ConditionsControl::KindText, r.kindText, ConditionsCaption(1));
        break;
    default: break;
    }
}

// Each check box is drawn always, its controls only while the id is not kNoConditionId.
// PressConditionRows repeats these tests, so the two must change together.
void DrawConditionRows() {
    const ConditionsPanelRects& r = g_conditions;
    const std::uint16_t objectId = EditedCommand.ConditionObjectId();
    DrawConditionsCheckBox(ConditionsControl::ObjectCheckBox, r.objectCheckBox, objectId != kNoConditionId, ConditionsCaption(3));
    if (objectId != kNoConditionId) {
        DrawConditionsPopup(ConditionsControl::ObjectPopup, r.objectPopup, ObjectConditionName(objectId));
        DrawConditionsText(ConditionsControl::ObjectStateText, r.objectStateText, ConditionsCaption(5));
        DrawConditionsPopup(ConditionsControl::ObjectStatePopup, r.objectStatePopup,
                  GetMessageText(static_cast<std::int16_t>(EditedCommand.ConditionObjectState()), kObjectStateList));
    }
    const std::uint16_t variableId = EditedCommand.ConditionVariableId();
    DrawConditionsCheckBox(ConditionsControl::VariableCheckBox, r.variableCheckBox, variableId != kNoConditionId, ConditionsCaption(4));
    if (variableId != kNoConditionId) {
        DrawConditionsPopup(ConditionsControl::VariablePopup, r.variablePopup, ConditionVariableName(variableId));
        DrawConditionsText(ConditionsControl::OperatorText, r.operatorPopup, ConditionsCaption(6));
        DrawConditionsPopup(ConditionsControl::OperatorPopup, r.operatorPopup, ConditionOperatorText(EditedCommand.ConditionOperator()));
        DrawConditionsField(ConditionsControl::ValueField, r.valueField,
                  DoubleToText(EditedCommand.ConditionValue(), DecimalCount));
    }
}

// --- Input ---------------------------------------------------------------------

void RefuseConditionInput() { tbx::User().Beep(); }

// The trigger and what only that trigger means: the event name goes with
// the named event, the timer with the screen time.
void SetCommandTrigger(CommandRecord& c, std::uint16_t trigger) {
    // The trigger is written first, then the values that belong to other triggers are cleared.
    // Going from a named event to the screen time, for example, drops the name but keeps the timer
    // value. The description comes last because it reads all three.
    c.SetTrigger(trigger);
    if (trigger != kEventNamed) c.SetEventName("");
    if (trigger != kEventScreenTime) c.SetTimerValue(0);
    FillTriggerDescription(c);
}

// Each menu entry carries the event kind as its number, so the value returned is the new trigger
// and not a position in the list. Zero or less means nothing was chosen, and picking the current
// trigger leaves the command untouched.
void ChooseTrigger() {
    std::vector<tbx::MenuEntry> items;
    for (const EventKind kind : kTriggerKinds)
        items.push_back({tbx::MenuEntryKind::Item, GetMessageText(kind, kTriggerNameList), kind, {}});
    const int chosen = CommandEditorPopup(g_conditions.triggerPopup, items);
    if (chosen <= 0 || chosen == EditedCommand.Trigger()) return;
    ChangeEditedCommand([chosen](CommandRecord& c) { SetCommandTrigger(c, static_cast<std::uint16_t>(chosen)); });
}

// Sets the name and refills the description in the same change, since the name alone decides
// whether the row shows a key or a plain event.
void SetCommandEventName(const std::string& name) {
    ChangeEditedCommand([&name](CommandRecord& c) {
        c.SetEventName(name);
        FillTriggerDescription(c);
    });
}

// Reads the typed value by the kind of the current description. A dismissed editor or an unchanged
// value leaves the command as it was; a value that cannot be stored beeps and is dropped.
void EditTriggerValue() {
    const tbx::Rect& field = g_conditions.kindField;
    switch (TriggerDescription.kind) {
    case kTriggerKindEventName: {
        const std::optional<std::string> typed =
            CommandEditorEditText(field, TriggerDescription.valueText, kTriggerEventNameLength);
        // An empty name is accepted here, unlike an empty key below.
        if (typed && *typed != EditedCommand.EventName()) SetCommandEventName(*typed);
        break;
    }
    case kTriggerKindKey: {
        // The field shows the key without its prefix, so the prefix is taken off the length limit
        // and put back before storing. With "Key-" that leaves 30 - 4 = 26 characters, and typing
        // F1 stores "Key-F1".
        const std::size_t prefix = std::strlen(kKeyEventPrefix);
        const std::optional<std::string> typed =
            CommandEditorEditText(field, TriggerDescription.valueText, kTriggerEventNameLength - prefix);
        if (!typed) break;
        // No key would leave a plain event named "Key-".
        if (typed->empty()) {
            RefuseConditionInput();
            break;
        }
        const std::string name = kKeyEventPrefix + *typed;
        if (name != EditedCommand.EventName()) SetCommandEventName(name);
        break;
    }
    case kTriggerKindTicks: {
        const std::optional<double> typed = CommandEditorEditNumber(field, IntegerToText(TriggerDescription.number));
        if (!typed) break;
        // The timer is an unsigned 16-bit word, so only whole numbers from 0 to 65535 pass: 12.5,
        // -1 and 65536 are refused. The test has to come before the cast, which would otherwise
        // cut or wrap the number. A NaN is refused too, as it never equals its own floor.
        if (*typed != std::floor(*typed) || *typed < 0 || *typed > 65535) {
            RefuseConditionInput();
            break;
        }
        const auto ticks = static_cast<std::uint16_t>(*typed);
        if (ticks == EditedCommand.TimerValue()) break;
        ChangeEditedCommand([ticks](CommandRecord& c) {
            c.SetTimerValue(ticks);
            FillTriggerDescription(c);
        });
        break;
    }
    default: break;
    }
}

// The editor screen's objects, in list order.
std::vector<std::uint16_t> ConditionScreenObjectIds() {
    std::vector<std::uint16_t> ids;
    // With no screen in the editor the list is empty. The test must precede the cast, which would
    // turn -1 into 65535 and look for that screen.
    if (EditorScreenId == -1) return ids;
    const auto screen = static_cast<std::uint16_t>(EditorScreenId);
    for (std::int16_t i = 0; i < ObjectListCount(); ++i)
        if (ObjectBelongsToScreen(i, screen)) ids.push_back(ObjectListAt(i).Id());
    return ids;
}

// Turns the object condition on, moves it to another object or, given kNoConditionId, turns it
// off. Turning it off leaves the stored state alone, so a known state is still there when the
// condition is switched on again.
void SetConditionObject(std::uint16_t objectId) {
    ChangeEditedCommand([objectId](CommandRecord& c) {
        c.SetConditionObjectId(objectId);
        // A state the runtime does not know never holds.
        bool known = false;
        for (const std::int16_t state : kConditionObjectStates) known |= c.ConditionObjectState() == state;
        if (objectId != kNoConditionId && !known) c.SetConditionObjectState(static_cast<std::uint16_t>(kConditionObjectStates[0]));
    });
}

// Switching on needs an object to start with: an object's command takes its own object, others the
// first object of the editor screen. Without one there is nothing to refer to, so the press beeps
// and the condition stays off.
void ToggleObjectCondition() {
    if (EditedCommand.ConditionObjectId() != kNoConditionId) {
        SetConditionObject(kNoConditionId);
        return;
    }
    if (EditedCommand.Scope() == kScopeObject) {
        SetConditionObject(EditedCommand.OwnerId());
        return;
    }
    const std::vector<std::uint16_t> ids = ConditionScreenObjectIds();
    if (ids.empty()) {
        RefuseConditionInput();
        return;
    }
    SetConditionObject(ids.front());
}

// Fills ids and names side by side, so that the popup's position, counted from 1, finds the id at
// chosen - 1. The two lists must grow together.
void ChooseConditionObject() {
    std::vector<std::uint16_t> ids;
    std::vector<std::string> names;
    const bool own = EditedCommand.Scope() == kScopeObject;
    if (own) {
        ids.push_back(EditedCommand.OwnerId());
        names.push_back(GetMessageText(kConditionOwnObjectEntry, kConditionOwnObjectList));
    }
    for (const std::uint16_t id : ConditionScreenObjectIds()) {
        // The own object already heads the list under its special name; without this it would
        // appear a second time when it is on the editor screen.
        if (own && id == EditedCommand.OwnerId()) continue;
        ids.push_back(id);
        names.push_back(GetObjectName(id));
    }
    const int chosen = CommandEditorPopup(g_conditions.objectPopup, CommandEditorPopupItems(names));
    if (chosen <= 0 || chosen > static_cast<int>(ids.size())) return;
    const std::uint16_t id = ids[static_cast<std::size_t>(chosen - 1)];
    if (id != EditedCommand.ConditionObjectId()) SetConditionObject(id);
}

// As with the triggers, the entries carry the state value itself, so the number returned is stored
// as it is.
void ChooseObjectState() {
    std::vector<tbx::MenuEntry> items;
    for (const std::int16_t state : kConditionObjectStates)
        items.push_back({tbx::MenuEntryKind::Item, GetMessageText(state, kObjectStateList), state, {}});
    const int chosen = CommandEditorPopup(g_conditions.objectStatePopup, items);
    if (chosen <= 0 || chosen == EditedCommand.ConditionObjectState()) return;
    ChangeEditedCommand([chosen](CommandRecord& c) { c.SetConditionObjectState(static_cast<std::uint16_t>(chosen)); });
}

void SetConditionVariable(std::uint16_t variableId) {
    ChangeEditedCommand([variableId](CommandRecord& c) {
        c.SetConditionVariableId(variableId);
        // Operators run from 1 to 6. A command that never had a variable condition may hold
        // another code, which would draw as a blank popup, so it starts as 1, "=". A valid
        // operator is kept when the variable changes.
        if (variableId != kNoConditionId && (c.ConditionOperator() < 1 || c.ConditionOperator() > 6)) c.SetConditionOperator(1);
    });
}

void ToggleVariableCondition() {
    if (EditedCommand.ConditionVariableId() != kNoConditionId) {
        SetConditionVariable(kNoConditionId);
        return;
    }
    // LastVariableIndex is the index of the last variable, not a count: below 0 there are no
    // variables, and VariableListAt(0) would have nothing to return.
    if (TheScenario.LastVariableIndex < 0) {
        RefuseConditionInput();
        return;
    }
    SetConditionVariable(VariableListAt(0).Id());
}

// The popup counts from 1 and the variable list from 0. With LastVariableIndex 4 there are five
// names, choices 1 to 5 are accepted, and choice 5 takes the variable at index 4.
void ChooseConditionVariable() {
    std::vector<std::string> names;
    for (std::int16_t i = 0; i <= TheScenario.LastVariableIndex; ++i) names.emplace_back(VariableListAt(i).Name());
    const int chosen = CommandEditorPopup(g_conditions.variablePopup, CommandEditorPopupItems(names));
    if (chosen <= 0 || chosen > TheScenario.LastVariableIndex + 1) return;
    const std::uint16_t id = VariableListAt(static_cast<std::int16_t>(chosen - 1)).Id();
    if (id != EditedCommand.ConditionVariableId()) SetConditionVariable(id);
}

void ChooseOperator() {
    // Leaving out the blank entry 0 makes the popup's position equal to the operator code: the
    // second entry, "<>", is position 2 and code 2.
    const std::vector<std::string> texts(ConditionOperatorTexts.begin() + 1, ConditionOperatorTexts.end());
    const int chosen = CommandEditorPopup(g_conditions.operatorPopup, CommandEditorPopupItems(texts));
    if (chosen <= 0 || chosen == EditedCommand.ConditionOperator()) return;
    ChangeEditedCommand([chosen](CommandRecord& c) { c.SetConditionOperator(static_cast<std::uint16_t>(chosen)); });
}

// Opens the editor with the same text that DrawConditionRows puts in the field, formatted by
// DecimalCount. The command changes only when a number was entered and it differs from the stored
// one.
void EditConditionValue() {
    const std::optional<double> typed =
        CommandEditorEditNumber(g_conditions.valueField, DoubleToText(EditedCommand.ConditionValue(), DecimalCount));
    if (!typed || *typed == EditedCommand.ConditionValue()) return;
    const double value = *typed;
    ChangeEditedCommand([value](CommandRecord& c) { c.SetConditionValue(value); });
}

// Returns whether a control was hit, not whether the command changed: a dismissed popup or a
// refused input still counts as a taken press.
bool PressConditionRows(tbx::Point where) {
    const ConditionsPanelRects& r = g_conditions;
    // The popups and the value field have rectangles even while their condition is off. Without
    // these two flags a press on the empty space there would open a control that is not drawn.
    const bool object = EditedCommand.ConditionObjectId() != kNoConditionId;
    const bool variable = EditedCommand.ConditionVariableId() != kNoConditionId;
    if (tbx::PtInRect(where, r.objectCheckBox)) ToggleObjectCondition();
    else if (object && tbx::PtInRect(where, r.objectPopup)) ChooseConditionObject();
    else if (object && tbx::PtInRect(where, r.objectStatePopup)) ChooseObjectState();
    else if (tbx::PtInRect(where, r.variableCheckBox)) ToggleVariableCondition();
    else if (variable && tbx::PtInRect(where, r.variablePopup)) ChooseConditionVariable();
    else if (variable && tbx::PtInRect(where, r.operatorPopup)) ChooseOperator();
    else if (variable && tbx::PtInRect(where, r.valueField)) EditConditionValue();
    else return false;
    return true;
}

}  // namespace
}  // namespace conditions_panel_impl

using namespace conditions_panel_impl;

const ConditionsPanelRects& ConditionsPanelLayout() { return g_conditions; }

// Sets the rectangles only and leaves the drawn list alone. All of them are set, including those
// of controls that will not be drawn. The kind in TriggerDescription must be current, as it
// decides the field's width: in a box from 0 to 300, an event name gets 190 to 295, a key or ticks
// 190 to 240.
void LayoutConditionsPanel(tbx::Rect box) {
    const int l = box.left, t = box.top, r = box.right;
    ConditionsPanelRects& c = g_conditions;
    c.triggerIcon = tbx::MakeRect(l + 5, t + 10, l + 25, t + 30);
    c.triggerPopup = tbx::MakeRect(l + 30, t + 10, l + 160, t + 30);
    c.kindIcon = tbx::MakeRect(l + 165, t + 10, l + 185, t + 30);
    // Only an event name takes the row's width; a key and the ticks are short.
    c.kindField = TriggerDescription.kind == kTriggerKindEventName ? tbx::MakeRect(l + 190, t + 10, r - 5, t + 30)
                                                                   : tbx::MakeRect(l + 190, t + 10, l + 240, t + 30);
    c.kindText = tbx::MakeRect(l + 245, t + 10, r - 5, t + 30);
    c.objectCheckBox = tbx::MakeRect(l + 30, t + 37, l + 100, t + 53);
    c.objectPopup = tbx::MakeRect(l + 100, t + 35, l + 200, t + 55);
    c.objectStateText = tbx::MakeRect(l + 206, t + 37, l + 220, t + 53);
    c.objectStatePopup = tbx::MakeRect(l + 220, t + 35, r - 5, t + 55);
    c.variableCheckBox = tbx::MakeRect(l + 30, t + 62, l + 100, t + 78);
    c.variablePopup = tbx::MakeRect(l + 100, t + 60, l + 200, t + 80);
    c.operatorPopup = tbx::MakeRect(l + 202, t + 60, l + 243, t + 80);
    c.valueField = tbx::MakeRect(l + 245, t + 60, r - 5, t + 80);
}

// The layout comes first because the drawing routines take their places from g_conditions.
// Clearing the record before drawing keeps pieces of the previous drawing out of it, such as
// condition rows that are no longer shown.
void DrawConditionsPanel(tbx::Rect box) {
    LayoutConditionsPanel(box);
    g_conditions.drawn.clear();
    DrawTriggerRow();
    if (ShowsConditionRows()) DrawConditionRows();
}

// Builds a fresh record and assigns it whole at the end, so a kind, text or number left from the
// previous trigger cannot survive into the new one.
void FillTriggerDescription(const CommandRecord& command) {
    TriggerDescriptionRecord d;
    const std::uint16_t trigger = command.Trigger();
    // The trigger is unsigned but list entries are signed: 0xFFFF would become -1, so it is mapped
    // to kEventNone first. Other values above 32767 turn negative and, like 0, give an empty
    // caption.
    const std::int16_t entry = trigger == kNoConditionId ? static_cast<std::int16_t>(kEventNone) : static_cast<std::int16_t>(trigger);
    CopyDescriptionText(d.caption, entry > 0 ? GetMessageText(entry, kTriggerNameList) : std::string());
    if (trigger == kEventNamed) {
        const std::string name = command.EventName();
        const std::string_view prefix = kKeyEventPrefix;
        // A key event is a named event whose name has something after the prefix: "Key-A" is shown
        // as the key "A". The name "Key-" alone is not longer than the prefix and stays a plain
        // event name.
        const bool key = name.size() > prefix.size() && std::string_view(name).substr(0, prefix.size()) == prefix;
        d.kind = key ? kTriggerKindKey : kTriggerKindEventName;
        CopyDescriptionText(d.valueText, key ? std::string_view(name).substr(prefix.size()) : std::string_view(name));
    } else if (trigger == kEventScreenTime) {
        d.kind = kTriggerKindTicks;
        d.number = command.TimerValue();
    }
    TriggerDescription = d;
}

// Returns true when a control of the panel took the press, whether or not the command changed.
// With no command being edited nothing is taken. The trigger popup answers for every trigger, the
// value field only for the kinds that draw one.
bool ConditionsPanelPress(tbx::Point where) {
    if (EditedCommandIndex < 0 || EditedCommand.Type() == kCommandObjectScript) return false;
    const ConditionsPanelRects& r = g_conditions;
    if (tbx::PtInRect(where, r.triggerPopup)) {
        ChooseTrigger();
        return true;
    }
    const bool valueControl = TriggerDescription.kind == kTriggerKindEventName ||
                              TriggerDescription.kind == kTriggerKindKey || TriggerDescription.kind == kTriggerKindTicks;
    if (valueControl && tbx::PtInRect(where, r.kindField)) {
        EditTriggerValue();
        return true;
    }
    return ShowsConditionRows() && PressConditionRows(where);
}

// Empties the rectangles and the drawn list along with the description, so no control of an
// earlier drawing can be hit until the panel is laid out again.
void ResetConditionsPanel() {
    TriggerDescription = TriggerDescriptionRecord{};
    g_conditions = ConditionsPanelRects{};
}

}  // namespace lv6
