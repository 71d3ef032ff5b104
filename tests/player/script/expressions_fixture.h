#pragma once
// A fresh scenario, runtime and script context for the variable and
// expression suites, with helpers to make variables, screens, objects and
// instances of the current screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/variables.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/script/expressions.h"
#include "player/script/script_context.h"
#include "player/script/script_errors.h"
#include "player/script/variables.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"
#include "support/player/script_variables.h"

namespace lv6test {

class ExpressionsTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ResetRuntime();
        lv6::ResetScriptContext();
        lv6::ClearArrayTable();
        lv6::ClearScriptError();
    }
    void TearDown() override {
        lv6::ClearArrayTable();
        lv6::ResetScriptContext();
        ScenarioTest::TearDown();
    }
    void StartOver() {
        TearDown();
        SetUp();
    }

    static std::int16_t AddVariable(std::string_view name, double value, std::uint8_t kept = 1) {
        return lv6test::AppendTestVariable(name, value, 0, {}, kept,
                                           static_cast<std::uint16_t>(200 + lv6::TheScenario.LastVariableIndex));
    }
    static std::int16_t IndexOfName(std::string_view name) { return lv6test::IndexOfVariableName(name); }
    // A screen made current; its id.
    static std::uint16_t AddCurrentScreen(std::string_view name) {
        lv6::ScreenRecord* screen = lv6::AddScreenRecord(lv6::Rect{}, false);
        EXPECT_NE(screen, nullptr);
        screen->SetName(name);
        lv6::ThePlayerState.currentScreen = lv6::TheScenario.LastScreenIndex;
        return screen->Id();
    }
    // An object of the screen; its object index.
    static std::int16_t AddObject(std::uint16_t screenId, std::string_view name) {
        lv6::ObjectRecord* object = lv6::AddObjectRecord(screenId, lv6::Rect{}, false, false);
        EXPECT_NE(object, nullptr);
        object->SetName(name);
        return lv6::TheScenario.LastObjectIndex;
    }
    // Shows the object on the current screen; its instance index.
    static std::int16_t AddInstance(std::int16_t objectIndex) {
        lv6::ObjectInstance instance;
        instance.objectIndex = objectIndex;
        lv6::AppendObjectInstance(lv6::TheInstanceList, instance);
        return ++lv6::LastInstanceIndex;
    }
    static double Eval(std::string_view text) {
        std::string copy(text);
        return lv6::EvalNumericExpr(copy);
    }
};

}  // namespace lv6test
