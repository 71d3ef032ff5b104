// A run with the undo option on puts back the paths and strings changed
// while it played, through the model's own undo file.

#include <string>

#include <gtest/gtest.h>

#include "player/model/motion_paths.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/snapshot_files.h"
#include "player/model/string_records.h"
#include "player/runtime/run_control.h"
#include "player/toolbox/system_folders.h"
#include "run_fixture.h"

namespace undo_run_test {
namespace {

using lv6::TheScenario;

// Checks that stopping a run restores the strings and paths changed during it when the undo option
// is on, and leaves them changed when it is off. SetUp loads a scenario, creates the undo file and
// forwards the runtime's restore call to the model. Each test then starts a run, edits the model
// as a playing script might, stops, and compares the records with what they held before the start.
class UndoRunTest : public runtest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        tbx::SetPreferencesFolderOverride(dir.path() + "/prefs");
        Load(runtest::RunScenario());
        // The model's own undo file, the runtime's restore through it.
        lv6::SetModelLists(nullptr);
        // The runtime asks for the restore through its services, so a stop that never asks leaves
        // the edits in place and the first test fails.
        services.onCall = [](std::string_view call) {
            if (call == "RestoreUndoSnapshot") lv6::RestoreUndoSnapshot();
        };
        lv6::PlayerSettings.Set(lv6::settings::UndoOption, std::uint8_t{1});
        lv6::PlayerSettings.Set(lv6::settings::SnapshotSwitch, std::int16_t{1});
        lv6::CreateUndoFile();
    }
    void TearDown() override {
        // Cleared first, so that no later call in the teardown can reach the undo file once it is
        // disposed of.
        services.onCall = nullptr;
        lv6::DisposeUndoFile();
        lv6::ResetSnapshotFiles();
        tbx::SetPreferencesFolderOverride("");
        RunTest::TearDown();
    }
};

TEST_F(UndoRunTest, StopPutsBackThePathsAndStringsTheRunChanged) {
    ASSERT_GE(TheScenario.Strings.Count(), 2);
    ASSERT_GE(TheScenario.Paths.Count(), 1);
    // Held as a string of its own, so the SetText below cannot change the expected value.
    const std::string text = std::string(TheScenario.Strings.At(0).Text());
    const std::int16_t lastPoint = TheScenario.Paths.At(0).LastPoint();
    const int strings = TheScenario.Strings.Count();

    StartQuietly();
    EXPECT_TRUE(lv6::CanUndo());
    TheScenario.Strings.At(0).SetText("changed while playing");
    TheScenario.Paths.At(0).SetLastPoint(static_cast<std::int16_t>(lastPoint + 5));
    // A deletion changes the count as well as the contents, so the restore has to bring back a
    // whole record.
    lv6::DeleteStringRecord(TheScenario.Strings.At(1).Id());
    lv6::StopScenario(1, 0);

    ASSERT_EQ(TheScenario.Strings.Count(), strings);
    EXPECT_EQ(std::string(TheScenario.Strings.At(0).Text()), text);
    EXPECT_EQ(TheScenario.Paths.At(0).LastPoint(), lastPoint);
    EXPECT_FALSE(lv6::CanUndo());
}

TEST_F(UndoRunTest, WithTheOptionOffTheRunTouchesNoFile) {
    // SetUp has already created the undo file and left the snapshot switch on, so the option alone
    // makes the difference here.
    lv6::PlayerSettings.Set(lv6::settings::UndoOption, std::uint8_t{0});
    StartQuietly();
    TheScenario.Strings.At(0).SetText("kept after the run");
    lv6::StopScenario(1, 0);
    EXPECT_EQ(std::string(TheScenario.Strings.At(0).Text()), "kept after the run");
    EXPECT_FALSE(lv6::CanUndo());
}

}  // namespace
}  // namespace undo_run_test
