#pragma once
// The object and screen statements over the display fixture's scene: a
// 200 x 150 headless player window on one grey screen "Main", the script
// engine's tables filled, helpers to add named objects with instances, run
// single lines or whole scripts, and read the queue.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/object_records.h"
#include "player/model/screens.h"
#include "player/runtime/display_fixture.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/player_state.h"
#include "player/runtime/queue_fixture.h"
#include "player/script/functions.h"
#include "player/script/pen_statements.h"
#include "player/script/script_context.h"
#include "player/script/script_errors.h"
#include "player/script/script_runner.h"
#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"
#include "support/player/script_variables.h"

namespace lv6test {

class StatementsTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        lv6::ResetScriptContext();
        lv6::InitScriptVocabulary();
        lv6::RegisterEngineStatements();
        lv6::ClearScriptError();
        lv6::SetLastErrorCode(0);
        lv6::ScreenListAt(0).SetName("Main");
    }
    void TearDown() override {
        lv6::RegisterEngineStatements();
        lv6::ResetScriptContext();
        // A drawing target outlives screens and runs: one test's would
        // reach the next.
        lv6::ResetPenStatements();
        DisplayTest::TearDown();
    }

    // A named object of the current screen with a shown, active instance;
    // its object index.
    static std::int16_t AddNamedObject(std::string_view name, const tbx::Rect& bounds, bool shown = true) {
        const std::int16_t object = AddObject(bounds);
        lv6::ObjectListAt(object).SetName(name);
        AddInstance(object, shown);
        return object;
    }
    static std::int16_t InstanceOfObject(std::int16_t objectIndex) {
        for (std::int16_t i = 0; i <= lv6::LastInstanceIndex; ++i) {
            if (lv6::ObjectInstanceAt(i).objectIndex == objectIndex) return i;
        }
        return -1;
    }
    static std::int16_t AddNumber(std::string_view name, double value) {
        return lv6test::AppendTestVariable(name, value, 0, {}, 1,
                                           static_cast<std::uint16_t>(200 + lv6::TheScenario.LastVariableIndex));
    }

    // One line run as the runner does; the pending error it leaves.
    static std::int16_t Line(std::string_view line) {
        lv6::ClearScriptError();
        lv6::ExecuteStatement(line);
        return lv6::PendingScriptError();
    }
    // A whole script run as an object's: RunScript's answer (-1 nothing,
    // -2 load, else a screen index). Lines are separated by "\r".
    static std::int16_t Run(std::string_view text, std::int16_t objectIndex = -1) {
        lv6::PrepareLinesFromText(text);
        return lv6::RunPreparedLines(65535, -1, objectIndex, "");
    }

    static std::vector<queuetest::QueuedSummary> Queued() { return queuetest::Queued(); }
};

}  // namespace lv6test
