#pragma once
// The expression fixture with the statement table filled, the script lists
// emptied, and helpers to run statement lines and make media.

#include <string>
#include <string_view>

#include "expressions_fixture.h"
#include "player/model/media_records.h"
#include "player/model/seams.h"
#include "player/script/functions.h"
#include "player/script/script_lists.h"
#include "player/script/script_runner.h"
#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"

namespace lv6test {

class ConventionsTest : public ExpressionsTest {
protected:
    void SetUp() override {
        ExpressionsTest::SetUp();
        lv6::InitScriptVocabulary();
        lv6::RegisterEngineStatements();
        lv6::ClearListIdTable();
        lv6::DecimalCount = 2;
    }
    void TearDown() override {
        lv6::DeleteScriptLists();
        lv6::DecimalCount = 2;
        ExpressionsTest::TearDown();
    }
    void StartOver() {
        TearDown();
        SetUp();
    }

    // Runs one line as the runner does; the pending error it leaves.
    static std::int16_t Line(std::string_view line) {
        lv6::ClearScriptError();
        lv6::ExecuteStatement(line);
        return lv6::PendingScriptError();
    }

    static std::int16_t AddTextVariable(std::string_view name, std::string_view text) {
        return lv6test::AppendTestVariable(name, 0, 1, text, 1,
                                           static_cast<std::uint16_t>(200 + lv6::TheScenario.LastVariableIndex));
    }
    static lv6::VariableRecord& Variable(std::string_view name) {
        const std::int16_t index = IndexOfName(name);
        EXPECT_GE(index, 0) << name;
        return lv6::VariableListAt(index < 0 ? 0 : index);
    }

    // A media at the end of the list; its index.
    static std::int16_t AddMedia(std::string_view name, std::uint16_t kind, std::uint16_t id) {
        lv6::MediaRecord& media = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
        media.Clear();
        media.SetName(name);
        media.SetId(id);
        media.SetKind(kind);
        media.SetVariableId(-1);
        return lv6::TheScenario.LastMediaIndex;
    }
};

}  // namespace lv6test
