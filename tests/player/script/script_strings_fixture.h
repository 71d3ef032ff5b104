#pragma once
// A fresh scenario and script context for the string and assignment
// suites, with helpers to make variables, a named screen and an object.

#include <cstdint>
#include <string>
#include <string_view>

#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/variables.h"
#include "player/script/script_context.h"
#include "player/script/script_errors.h"
#include "player/script/string_expressions.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"
#include "support/player/script_variables.h"

namespace lv6test {

class ScriptStringsTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ResetRuntime();
        lv6::ResetScriptContext();
        lv6::ClearScriptError();
        lv6::DecimalCount = 2;
    }
    void TearDown() override {
        lv6::DecimalCount = 2;
        lv6::ResetScriptContext();
        ScenarioTest::TearDown();
    }

    // A fresh scenario and context within one test, for tables of cases.
    void StartOver() {
        TearDown();
        SetUp();
    }

    // A kept variable at the end of the list; its index.
    static std::int16_t AddVariable(std::string_view name, double value, std::uint8_t valueType = 0,
                                    std::string_view text = {}, std::uint16_t id = 0) {
        return lv6test::AppendTestVariable(name, value, valueType, text, 1,
                                           id ? id : static_cast<std::uint16_t>(100 + lv6::TheScenario.LastVariableIndex));
    }

    // Index of the first variable with exactly that stored name, -1.
    static std::int16_t IndexOfName(std::string_view name) { return lv6test::IndexOfVariableName(name); }
};

}  // namespace lv6test
