/*
 * Runs short script texts against a headless window and reads pixels back to tell when the runner
 * redraws the screen of its own accord. The fixture replaces statement 193 with a body that just
 * clears the refresh switch, so a redraw seen after a run comes from the runner and not from that
 * statement. Statement bodies are global, so teardown registers the engine's again.
 */
#include <string>

#include <gtest/gtest.h>

#include "player/runtime/player_state.h"
#include "player/script/script_context.h"
#include "player/script/script_runner.h"
#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"
#include "player/runtime/display_fixture.h"

namespace runner_refresh_test {
namespace {

using namespace lv6;

class RunnerRefreshTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ResetScriptContext();
        InitScriptVocabulary();
        RegisterEngineStatements();
        // Stands for SetScreenRefresh false, whose body comes with the
        // screen commands.
        RegisterStatement(193, [](std::string&) { ThePlayerState.screenRefresh = 0; });
        RegisterNoBodyStatement(5);
    }
    void TearDown() override {
        RegisterEngineStatements();
        ResetScriptContext();
        DisplayTest::TearDown();
    }
    static void Run(std::string_view text) {
        PrepareLinesFromText(text);
        RunPreparedLines(65535, -1, -1, "");
    }
};

TEST_F(RunnerRefreshTest, ARefreshLeftOffIsSwitchedBackOnAndTheScreenRedrawnOnce) {
    Run("Show a");
    EXPECT_EQ(ThePlayerState.screenRefresh, 1);
    EXPECT_NE(WindowPixel(20, 20), displaytest::kGrey);  // nothing drawn by a plain script

    // The two pixels lie near opposite corners, so grey in both shows a redraw of more than the
    // area around one of them.
    Run("SetScreenRefresh false\rShow a");
    EXPECT_EQ(ThePlayerState.screenRefresh, 1);
    EXPECT_EQ(WindowPixel(20, 20), displaytest::kGrey);
    EXPECT_EQ(WindowPixel(199, 149), displaytest::kGrey);
}

TEST_F(RunnerRefreshTest, RefreshScreenPutsTheSwitchBackAsItWas) {
    ThePlayerState.screenRefresh = 0;
    RefreshScreen();
    EXPECT_EQ(ThePlayerState.screenRefresh, 0);
    EXPECT_EQ(WindowPixel(100, 75), displaytest::kGrey);
}

}  // namespace
}  // namespace runner_refresh_test
