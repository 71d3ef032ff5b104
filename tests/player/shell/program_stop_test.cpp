// The player program itself, started as a desktop session starts it (the
// offscreen platform, no sound server): a stop from the system while a
// message box or the open dialog is up ends it as Escape does, with status
// 0 and its own files removed; while a link document waits for a server
// that never answers, or the scenario named is refused, it ends at once
// with 1, as no scenario was opened; and a missing sound server goes
// unmentioned.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "player/data/tools/writer/scenario_writer.h"
#include "player/toolbox/child_channel.h"
#include "support/child_process.h"
#include "support/player/loopback_http_server.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"

namespace program_stop_test {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kGenerous = std::chrono::seconds(60);

// One screen whose opening runs a script: it notes a step, shows a message
// box that nobody answers, then notes the next step and tells the test.
void WriteBoxScenario(const std::string& path) {
    lv6write::TestScenario s;
    s.width = 200;
    s.height = 150;
    s.header.startScreen = 1;
    s.sequences = {lv6write::TestSequence{"Suite", 1}};
    lv6write::TestScreen screen;
    screen.name = "Main";
    screen.id = 1;
    screen.sequenceId = 1;
    screen.bounds = {0, 0, 150, 200};
    screen.background = lv6write::WideColor(0x336699);
    s.screens = {screen};
    lv6write::TestVariable step;
    step.name = "Step";
    step.id = 201;
    s.variables = {step};
    s.scripts = {lv6write::TestScript{
        1, "Step = 1\r"
           "Alert(\"Stop\", \"This box stays up until someone answers it.\", 1)\r"
           "Step = 2\r"
           "SendPlayerMessage(\"Parent\", \"Answered\")"}};
    s.commands = {lv6write::ScriptWhenScreenOpens("Box", 1, 1)};
    std::ofstream(path, std::ios::binary) << lv6write::PackedScenarioBytes(s);
}

// One screen of many smoothed text objects, each as large as the scene and
// in a large type: drawing them all takes seconds, in the player and in the
// editor alike, and stays as slow when only what is seen is drawn. An
// 8-bit scene keeps the player's pictures of them small.
void WriteSlowScreenScenario(const std::string& path) {
    lv6write::TestScenario s;
    s.depth = 8;
    s.header.startScreen = 1;
    lv6test::AddOneScreen(s, lv6write::WideColor(0xFFFFFF));
    lv6write::TestStyle style;
    style.name = "Large";
    style.id = 1;
    style.size = 96;
    style.antiAliased = 1;
    s.styles = {style};
    std::string words;
    while (words.size() < 900) words += "Lorem ipsum dolor sit amet ";
    constexpr int kObjects = 300;
    for (int i = 0; i < kObjects; ++i) {
        const auto id = static_cast<std::uint16_t>(i + 1);
        s.strings.push_back(lv6write::TestString{id, words, 1});
        const auto shift = static_cast<std::int16_t>(i % 40);
        lv6write::TestObject text = lv6test::ObjectOnScreen(
            id, "Text" + std::to_string(i), 65535,
            {shift, shift, static_cast<std::int16_t>(s.height - shift), static_cast<std::int16_t>(s.width - shift)});
        text.hasText = 1;
        text.textId = id;
        s.objects.push_back(text);
    }
    std::ofstream(path, std::ios::binary) << lv6write::PackedScenarioBytes(s);
}

class ProgramStopTest : public ::testing::Test {
protected:
    void SetUp() override {
        run_ = dir.MakeFolder("run");
        std::filesystem::permissions(run_, std::filesystem::perms::owner_all);
        config_ = dir.MakeFolder("config");
        // The program's environment is the test's own, these replaced.
        Set("QT_QPA_PLATFORM", "offscreen");
        Set("XDG_CONFIG_HOME", config_);
        Set("XDG_RUNTIME_DIR", run_);
        // A sound server that is not there, whatever this machine has.
        Set("PULSE_SERVER", "unix:" + dir / "no-sound-server");
        tbx::SetChannelFolderOverride(run_ + "/lv6player");
        parent.onStatement = [this](const std::string& statement) { heard.push_back(statement); };
        ASSERT_EQ(parent.Open("Parent"), tbx::ChannelOpenResult::Listening);
    }
    void TearDown() override {
        parent.Close();
        tbx::SetChannelFolderOverride("");
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    void Set(const std::string& name, const std::string& value) {
        const char* before = std::getenv(name.c_str());
        saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    // The program with its output and errors read together.
    std::unique_ptr<testsupport::Process> Start(const std::vector<std::string>& arguments) {
        std::vector<std::string> args = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", LV6_PLAYER_PROGRAM};
        args.insert(args.end(), arguments.begin(), arguments.end());
        return std::make_unique<testsupport::Process>(args, std::vector<std::string>{}, "", std::chrono::seconds(60));
    }

    std::string SnapshotFile(const char* name, pid_t pid) const {
        return config_ + "/LV6Player/" + name + "." + std::to_string(pid);
    }

    // Asks the player named KID for its step until it has answered 1 three
    // times running: between two lines the window system's events are taken
    // in at two places, and after them the next line shows the box, whose
    // loop serves the third. False when that never came.
    bool BoxIsUp() {
        const auto deadline = SteadyClock::now() + kGenerous;
        int ones = 0;
        while (ones < 3) {
            if (SteadyClock::now() > deadline) return false;
            heard.clear();
            if (!tbx::SendChannelStatement("KID", "SendPlayerMessage(\"Parent\", \"Step \" ++ Step)", 5000)) {
                ::poll(nullptr, 0, 50);  // not listening yet
                continue;
            }
            ones = heard == std::vector<std::string>{"Step 1"} ? ones + 1 : 0;
        }
        return true;
    }

    static bool ExistsWithin(const std::string& path) {
        const auto deadline = SteadyClock::now() + kGenerous;
        while (!std::filesystem::exists(path)) {
            if (SteadyClock::now() > deadline) return false;
            ::poll(nullptr, 0, 20);
        }
        return true;
    }

    lv6test::TempDir dir;
    tbx::ChannelServer parent;
    std::vector<std::string> heard;

private:
    std::string run_;
    std::string config_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ProgramStopTest, SigtermWhileAMessageBoxIsUpEndsThePlayerWithZeroAndItsFilesGone) {
    const std::string scenario = dir / "box.lvp";
    WriteBoxScenario(scenario);
    const auto player = Start({scenario, "-=KID"});
    ASSERT_GT(player->pid(), 0);
    ASSERT_TRUE(BoxIsUp()) << "the box never showed:\n" << player->output();
    EXPECT_TRUE(std::filesystem::exists(SnapshotFile("LV6_UndoFile", player->pid())));

    heard.clear();
    ASSERT_EQ(::kill(player->pid(), SIGTERM), 0);
    const std::optional<int> status = player->Wait();
    EXPECT_TRUE(testsupport::ExitedWith(status, 0)) << testsupport::Describe(status) << "\n" << player->output();
    // The script ended with the box: nothing after it ran.
    parent.Service();
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_UndoFile", player->pid())));
    EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_FastFile", player->pid())));
    // No sound server here: that is normal and goes unsaid.
    EXPECT_EQ(player->output().find("pa_context_connect"), std::string::npos) << player->output();
    EXPECT_EQ(player->output().find("PulseAudio"), std::string::npos) << player->output();
}

TEST_F(ProgramStopTest, SigtermWhileTheOpenDialogIsUpEndsThePlayerWithZeroAndItsFilesGone) {
    // No scenario on the command line nor beside the program: the dialog.
    const auto player = Start({});
    ASSERT_GT(player->pid(), 0);
    // The fast file is made once the program watches for stops, before
    // the document is chosen.
    ASSERT_TRUE(ExistsWithin(SnapshotFile("LV6_FastFile", player->pid()))) << player->output();

    ASSERT_EQ(::kill(player->pid(), SIGTERM), 0);
    const std::optional<int> status = player->Wait();
    EXPECT_TRUE(testsupport::ExitedWith(status, 0)) << testsupport::Describe(status) << "\n" << player->output();
    EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_UndoFile", player->pid())));
    EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_FastFile", player->pid())));
}

// The scenario named cannot be opened: its message comes up, or is about
// to; the stop ends the player, which says that nothing was opened.
TEST_F(ProgramStopTest, AStopWhileTheNamedScenarioIsRefusedEndsWithOne) {
    const auto player = Start({dir / "absent.lvp"});
    ASSERT_GT(player->pid(), 0);
    ASSERT_TRUE(ExistsWithin(SnapshotFile("LV6_FastFile", player->pid()))) << player->output();

    ASSERT_EQ(::kill(player->pid(), SIGTERM), 0);
    const std::optional<int> status = player->Wait();
    EXPECT_TRUE(testsupport::ExitedWith(status, 1)) << testsupport::Describe(status) << "\n" << player->output();
    EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_FastFile", player->pid())));
}

// The server takes the request and keeps its answer back: without the stop
// the player would wait for it for many seconds.
TEST_F(ProgramStopTest, AStopWhileALinkDocumentWaitsForItsServerEndsThePlayerAtOnceWithOne) {
    lv6test::LoopbackHttpServer server;
    server.Serve("/held/show.lvp", lv6test::LoopbackHttpServer::Reply::Held({200, "never sent"}));
    const std::string link = dir / "remote.lvu";
    std::ofstream(link, std::ios::binary) << server.Url("/held/show.lvp") << "\r\n";
    const std::pair<int, const char*> stops[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    std::size_t asked = 0;
    for (const auto& [signal, name] : stops) {
        SCOPED_TRACE(name);
        const auto player = Start({link});
        ASSERT_GT(player->pid(), 0);
        // The wait window is up before the server is asked.
        const auto deadline = SteadyClock::now() + kGenerous;
        while (server.Requests().size() == asked && SteadyClock::now() < deadline) ::poll(nullptr, 0, 20);
        ASSERT_EQ(server.Requests().size(), asked + 1) << "the server was never asked:\n" << player->output();
        ++asked;

        const auto stoppedAt = SteadyClock::now();
        ASSERT_EQ(::kill(player->pid(), signal), 0);
        const std::optional<int> status = player->Wait();
        const auto took = SteadyClock::now() - stoppedAt;
        EXPECT_TRUE(testsupport::ExitedWith(status, 1)) << testsupport::Describe(status) << "\n" << player->output();
        EXPECT_LT(took, std::chrono::seconds(3));
        EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_UndoFile", player->pid())));
        EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_FastFile", player->pid())));
    }
}

// A stop while a screen of many slow objects is drawn, in the player (from
// the run's start, when the screen's objects are made and composed) and in
// the editor (from its start, when the document is read and its stage,
// thumbnail and palette drawn): the drawing ends early and the program with
// it, as after any stop.
TEST_F(ProgramStopTest, AStopWhileALargeScreenIsDrawnIsAnsweredWithinASecond) {
    const std::string scenario = dir / "crowded.lvp";
    WriteSlowScreenScenario(scenario);
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        // Made once the program watches for stops, just before the drawing.
        const char* marker;
        int signal;
    };
    const Case cases[] = {
        {"player, SIGTERM", {scenario}, "LV6_UndoFile", SIGTERM},
        {"player, SIGHUP", {scenario}, "LV6_UndoFile", SIGHUP},
        {"editor, SIGTERM", {"--edit", scenario}, "LV6_FastFile", SIGTERM},
        {"editor, SIGINT", {"--edit", scenario}, "LV6_FastFile", SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto program = Start(c.arguments);
        ASSERT_GT(program->pid(), 0);
        ASSERT_TRUE(ExistsWithin(SnapshotFile(c.marker, program->pid()))) << program->output();

        const auto stoppedAt = SteadyClock::now();
        ASSERT_EQ(::kill(program->pid(), c.signal), 0);
        const std::optional<int> status = program->Wait();
        const auto took = SteadyClock::now() - stoppedAt;
        EXPECT_TRUE(testsupport::ExitedWith(status, 0)) << testsupport::Describe(status) << "\n" << program->output();
        EXPECT_LT(took, std::chrono::seconds(1))
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_FastFile", program->pid())));
    }
}

}  // namespace
}  // namespace program_stop_test
