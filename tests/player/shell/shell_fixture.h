#pragma once
// What the shell's tests run the player program on: model windows (no host
// backend), a fake clock, a scripted user, scripted open dialogs, a
// recording desktop opener and recording runtime services, with the
// program file, the preferences and the child channels in a temp folder.
// Every module the program touches is put back before and after a test.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/runtime/player_state.h"
#include "player/shell/player_host.h"
#include "player/shell/player_interface.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/child_channel.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/media_support.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/shell.h"
#include "player/toolbox/system_folders.h"
#include "support/player/runtime_recorder.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"

namespace lv6test {

using lv6write::WideColor;

// One sequence, one screen of that colour, one layer: enough to play.
inline TestScenario OneScreenScenario(std::int16_t width, std::int16_t height, std::uint32_t background) {
    TestScenario s;
    s.width = width;
    s.height = height;
    s.depth = 32;
    s.header.startScreen = 1;
    s.sequences = {TestSequence{"Main", 0}};
    TestScreen screen;
    screen.name = "First";
    screen.id = 1;
    screen.sequenceId = 0;
    screen.bounds = {0, 0, height, width};
    screen.background = WideColor(background);
    s.screens = {screen};
    s.layers = {TestLayer{1, "Base", 1, 0, 1}};
    return s;
}

// The runtime services the host reaches: the movie controllers' events,
// the statements of other players, the stop of a script's lines, the
// debug window's opening and the text controls' notifications.
class HostRecorder final : public RuntimeRecorder {
public:
    void DispatchMovieControllerEvent(const void* eventRecord) override {
        lv6::EventRecord event;
        std::memcpy(event.bytes.data(), eventRecord, event.bytes.size());
        movieEvents.push_back(event);
    }
    void ExecuteStatement(std::string_view statement) override { statements.emplace_back(statement); }
    void StopScriptLines() override { ++scriptStops; }
    void InitDebugWindow() override {
        calls.emplace_back("InitDebugWindow");
        if (onInitDebugWindow) onInitDebugWindow();
    }
    void HideTextSelections() override { calls.emplace_back("HideTextSelections"); }
    void OnTextLinkClick(std::int32_t start, std::int32_t end) override {
        calls.push_back("OnTextLinkClick " + std::to_string(start) + " " + std::to_string(end));
    }

    std::vector<lv6::EventRecord> movieEvents;
    std::vector<std::string> statements;
    int scriptStops = 0;
    std::function<void()> onInitDebugWindow;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEverything();
        tbx::SetProgramFileOverride(dir / "bin/LV6Player");
        tbx::SetPreferencesFolderOverride(dir / "prefs");
        // The channels' folder must be ours alone.
        const std::string channels = dir.MakeFolder("channels");
        std::filesystem::permissions(channels, std::filesystem::perms::owner_all);
        tbx::SetChannelFolderOverride(channels);
        ASSERT_TRUE(lv6::LoadMessageTableText("@ 7000\n1: Message\n"));
    }
    void TearDown() override {
        ResetEverything();
        tbx::SetProgramFileOverride("");
        tbx::SetPreferencesFolderOverride("");
        tbx::SetChannelFolderOverride("");
        lv6::UnloadMessageTable();
    }

    // Writes a packed scenario under the temp folder; its host path.
    std::string WriteScenario(const std::string& relative, const TestScenario& s) const {
        return dir.Write(relative, PackedScenarioBytes(s));
    }

    static void ResetEverything() {
        tbx::SetHostBackend(nullptr);
        tbx::ResetHostWindows();
        tbx::SetMediaProvider(nullptr);
        lv6::ResetPlayerHost();
        lv6::ResetProgramEntry();
        lv6::ResetPlayerInterface();
        lv6::ResetScenarioState();
        ResetRuntime();
        lv6::ResetHostBinding();
        lv6::PlayerSettings = lv6::PlayerSettingsBlock();
        lv6::PlayerMode = 0;
        lv6::QuitRequested = 0;
    }

    TempDir dir;
    tbx::FakeClock clock;
    tbx::ScopedClock scopedClock{clock};
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend scopedUser{user};
    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend scopedDialogs{dialogs};
    tbx::RecordingShell shell;
    tbx::ScopedShellBackend scopedShell{shell};
    HostRecorder services;
};

}  // namespace lv6test
