#pragma once
// Variables of the scenario as the script engine's tests make and find
// them: appended at the end of the variable list, looked up by their
// stored name.

#include <cstdint>
#include <string_view>

#include "player/model/scenario.h"
#include "player/model/variables.h"

namespace lv6test {

// A variable at the end of the list; its index.
inline std::int16_t AppendTestVariable(std::string_view name, double value, std::uint8_t valueType,
                                       std::string_view text, std::uint8_t kept, std::uint16_t id) {
    lv6::VariableRecord r;
    r.SetName(name);
    r.SetCurrentValue(value);
    r.SetValueType(valueType);
    r.SetTextValue(text);
    r.SetPersistent(kept);
    r.SetId(id);
    lv6::AppendVariableRecord(r);
    return ++lv6::TheScenario.LastVariableIndex;
}

// Index of the first variable with exactly that stored name, -1.
inline std::int16_t IndexOfVariableName(std::string_view name) {
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastVariableIndex; ++i)
        if (lv6::VariableListAt(i).Name() == name) return i;
    return -1;
}

}  // namespace lv6test
