#pragma once
// The command editor's conditions box: what starts the command (its
// trigger) and, with the tall setting, the object and variable conditions
// it carries.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "player/model/command_records.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

// The captions of the box's controls.
inline constexpr std::int16_t kConditionsList = 2001;
// The object states a condition tests.
inline constexpr std::int16_t kObjectStateList = 2002;
// The triggers' names, by trigger number.
inline constexpr std::int16_t kTriggerNameList = 8010;

// The trigger kinds that show a value control.
inline constexpr std::int16_t kTriggerKindEventName = 2;
inline constexpr std::int16_t kTriggerKindKey = 4;
inline constexpr std::int16_t kTriggerKindTicks = 5;
// A key is a named event "Key-" followed by the key.
inline constexpr const char* kKeyEventPrefix = "Key-";

// What the trigger popup and its value control show: kind 2 an event name,
// 4 a key, 5 a timer in ticks; other kinds no value control.
struct TriggerDescriptionRecord {
    std::int16_t kind = 0;
    char caption[256] = {};
    char valueText[256] = {};
    std::int32_t number = 0;
};
extern TriggerDescriptionRecord TriggerDescription;

// Operators 1 to 6; entry 0 (and any other) empty.
extern const std::array<const char*, 7> ConditionOperatorTexts;
// The states an object condition can test (what the runtime knows).
inline constexpr std::array<std::int16_t, 8> kConditionObjectStates{1, 2, 4, 5, 7, 8, 10, 11};

enum class ConditionsControl : std::int16_t {
    TriggerIcon,
    TriggerPopup,
    KindIcon,
    KindField,
    KindText,
    ObjectCheckBox,
    ObjectPopup,
    ObjectStateText,
    ObjectStatePopup,
    VariableCheckBox,
    VariablePopup,
    OperatorText,
    OperatorPopup,
    ValueField,
};

// One piece the last drawing put in the box: icons keep their number,
// check boxes their state, the others 0; the text it showed.
struct DrawnConditionsControl {
    ConditionsControl control = ConditionsControl::TriggerIcon;
    tbx::Rect rect;
    std::int16_t value = 0;
    std::string text;
};

struct ConditionsPanelRects {
    tbx::Rect triggerIcon;
    tbx::Rect triggerPopup;
    tbx::Rect kindIcon;
    tbx::Rect kindField;
    tbx::Rect kindText;
    tbx::Rect objectCheckBox;
    tbx::Rect objectPopup;
    tbx::Rect objectStateText;
    tbx::Rect objectStatePopup;
    tbx::Rect variableCheckBox;
    tbx::Rect variablePopup;
    tbx::Rect operatorPopup;
    tbx::Rect valueField;
    // In drawing order.
    std::vector<DrawnConditionsControl> drawn;
};
const ConditionsPanelRects& ConditionsPanelLayout();

void LayoutConditionsPanel(tbx::Rect box);
// Into the current port, from EditedCommand and TriggerDescription.
void DrawConditionsPanel(tbx::Rect box);
// The description from the command's trigger, event name and timer.
void FillTriggerDescription(const CommandRecord& command);
// A press at a point of the window's port on one of the box's controls
// as last laid out: true when a control took it (changed or not).
bool ConditionsPanelPress(tbx::Point where);

// Back to a zero description and no layout.
void ResetConditionsPanel();

}  // namespace lv6
