// The player program itself, started as a desktop session starts it (the
// offscreen platform, no sound server): a stop from the system from the
// first instant of its start on, and while a message box or the open
// dialog is up, ends it as Escape does, with status
// 0 and its own files removed; while a link document waits for a server
// that never answers, or the scenario named is refused, it ends with 1, as
// no scenario was opened; a stop while a large screen is drawn, or while
// the first screen of a large scene opens, ends the drawing early, and one
// while a panorama loads ends the load; a stop while its window is made on
// a real display that does not answer (an X server of the test's own,
// paused) ends it all the same; and a missing sound server goes
// unmentioned.

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "player/data/tools/writer/scenario_writer.h"
#include "player/toolbox/child_channel.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/panorama_file.h"
#include "player/toolbox/whole_files.h"
#include "player/toolbox/work_steps.h"
#include "support/child_process.h"
#include "support/player/loopback_http_server.h"
#include "support/player/panorama_writer.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "support/virtual_display.h"

namespace program_stop_test {
namespace {

using SteadyClock = std::chrono::steady_clock;
// A program that spends no processor time for this long while it is awaited
// has ended or waits for what does not come.
constexpr auto kStalled = std::chrono::seconds(30);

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

// A 4 x 4 picture of four colours, as a 24-bit BMP file.
void WriteTilePicture(const std::string& path) {
    std::string bytes = "BM";
    const auto le = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    constexpr std::uint32_t kPixelBytes = 4 * 4 * 3;
    le(54 + kPixelBytes, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(4, 4);
    le(4, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(kPixelBytes, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    const std::uint32_t colours[4] = {0x3366CC, 0xCC3366, 0x66CC33, 0xFFCC00};
    for (int v = 0; v < 4; ++v)
        for (int h = 0; h < 4; ++h) le(colours[(h / 2 + v / 2 * 2) % 4], 3);
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the script before the first screen is drawn.
lv6write::TestCommand RunBeforeDrawing(std::int32_t scriptId) {
    lv6write::TestCommand tell = lv6write::ScriptWhenScreenOpens("Tell", 1, scriptId);
    tell.eventName = "Before screen draw";
    return tell;
}

// Slow to draw (SlowDrawingScenario) each time it is drawn: composed, then
// repainted whole when it opens, then in part by a motion turn (a small
// object on top leaping away in one step). It tells its parent "Drawing"
// just before it is composed.
lv6write::TestScenario TiledScenarioThatTells() {
    lv6write::TestScenario s = lv6test::SlowDrawingScenario(80);
    lv6write::TestObject leaper = lv6test::ObjectOnScreen(1000, "Leaper", 65535, {0, 0, 20, 20});
    leaper.backColor = lv6write::WideColor(0xC02020);
    s.objects.push_back(leaper);
    s.scripts = {lv6write::TestScript{1, "SendPlayerMessage(\"Parent\", \"Drawing\")"},
                 lv6write::TestScript{2, "RefreshScreen"}};
    // "To" (600, 440) in one step, before the script whose statement lets
    // the motions run.
    lv6write::TestCommand leap = lv6write::ScriptWhenScreenOpens("Leap", 2, 0);
    leap.type = 12;
    leap.params = {1, 1000, 1, 600, 440, 0, 0, 0, 0};
    s.commands = {RunBeforeDrawing(1), leap, lv6write::ScriptWhenScreenOpens("Refresh", 3, 2)};
    return s;
}

// The large random scene whose first screen, before it is composed, tells
// its parent "Drawing" and waits two seconds, so that a stop sent then
// comes before the composition whatever the machine's load (it ends the
// wait).
lv6write::TestScenario LargeSceneThatTells() {
    lv6write::TestScenario s = lv6test::LargeRandomScenario();
    s.scripts = {lv6write::TestScript{1, "SendPlayerMessage(\"Parent\", \"Drawing\")\rSleep(120)"}};
    s.commands = {RunBeforeDrawing(1)};
    return s;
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
        // The program says when it comes to rest.
        Set(tbx::kRestNotesVariable, "1");
        tbx::SetChannelFolderOverride(run_ + "/lv6player");
        parent.onStatement = [this](const std::string& statement) { heard.push_back(statement); };
        ASSERT_EQ(parent.Open("Parent"), tbx::ChannelOpenResult::Listening);
    }
    void TearDown() override {
        parent.Close();
        tbx::SetChannelFolderOverride("");
        // The last change first: a name set twice gets its first value back.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

    void Set(const std::string& name, const std::string& value) {
        const char* before = std::getenv(name.c_str());
        saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    // The program with its output and errors read together.
    std::unique_ptr<testsupport::Process> Start(const std::vector<std::string>& arguments,
                                                const std::string& program = LV6_PLAYER_PROGRAM) {
        std::vector<std::string> args = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        return std::make_unique<testsupport::Process>(args, std::vector<std::string>{}, "", std::chrono::seconds(60));
    }

    std::string SnapshotFile(const char* name, pid_t pid) const {
        return config_ + "/LV6Player/" + name + "." + std::to_string(pid);
    }
    // The journal of a process's writes in making.
    std::string WriteJournal(pid_t pid) const { return SnapshotFile("LV6_Writing", pid); }
    std::string ChannelSocket(const char* name) const { return run_ + "/lv6player/" + name + ".sock"; }

    // Waits until `done` holds for as long as the program works on, however
    // loaded the machine: false once it has spent no processor time for
    // kStalled with `done` still false (it ended, or waits for what does
    // not come).
    static bool WhileItWorks(testsupport::Process& program, const std::function<bool()>& done) {
        long long spent = -2;
        auto since = SteadyClock::now();
        const auto stalled = [&] {
            if (const long long now = program.CpuMilliseconds(); now != spent) {
                spent = now;
                since = SteadyClock::now();
            }
            return SteadyClock::now() - since > kStalled;
        };
        bool ready = false;
        // Each wait of the program's ends at its own deadline: it is taken
        // again while the program works.
        while (!program.WaitUntil([&](const std::string&) { return (ready = done()) || stalled(); })) {
        }
        return ready;
    }

    // Asks the player named KID for its step until it has answered 1 three
    // times running: between two lines the window system's events are taken
    // in at two places, and after them the next line shows the box, whose
    // loop serves the third. False when that never came.
    bool BoxIsUp(testsupport::Process& player) {
        int ones = 0;
        return WhileItWorks(player, [&] {
            heard.clear();
            // Not listening yet: asked again.
            if (tbx::SendChannelStatement("KID", "SendPlayerMessage(\"Parent\", \"Step \" ++ Step)", 5000))
                ones = heard == std::vector<std::string>{"Step 1"} ? ones + 1 : 0;
            return ones >= 3;
        });
    }

    // Serves the channel until the player has said the statement.
    bool Heard(testsupport::Process& player, const std::string& statement) {
        const bool said = WhileItWorks(player, [&] {
            parent.Service();
            return std::find(heard.begin(), heard.end(), statement) != heard.end();
        });
        heard.clear();
        return said;
    }

    // Until the program has spent that many more milliseconds of the
    // processor, its own measure of how far its work went.
    static bool Spent(testsupport::Process& program, long long milliseconds) {
        const long long until = program.CpuMilliseconds() + milliseconds;
        return WhileItWorks(program, [&] { return program.CpuMilliseconds() >= until; });
    }

    static bool Made(testsupport::Process& program, const std::string& path) {
        return WhileItWorks(program, [&] { return std::filesystem::exists(path); });
    }

    static bool AtRest(testsupport::Process& program) {
        return WhileItWorks(program, [&] { return program.output().find(tbx::kRestNote) != std::string::npos; });
    }

    // The work steps from the stop to its hearing, as the program told
    // them; none when it did not. On a machine so loaded that the stretch
    // between two looks outlasted the forced end's wait, the steps up to
    // the forced end: a work that listens is past no more of them.
    static std::optional<std::int64_t> StepsPastTheStop(const std::string& output) {
        for (const std::string_view said : {tbx::kStopHeardNote, tbx::kStopUnheardNote}) {
            const std::size_t at = output.find(said);
            if (at == std::string::npos) continue;
            long long heard = 0, came = 0;
            const std::string note = output.substr(at + said.size());
            if (std::sscanf(note.c_str(), "%lld after step %lld", &heard, &came) != 2) return std::nullopt;
            return heard - came;
        }
        return std::nullopt;
    }

    lv6test::TempDir dir;
    tbx::ChannelServer parent;
    std::vector<std::string> heard;

private:
    std::string run_;
    std::string config_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The process runs the program (the shell that starts it is gone).
bool RunsProgram(pid_t pid, const std::string& program) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    return std::filesystem::read_symlink(proc + "/exe", error) == std::filesystem::canonical(program, error);
}

// It runs the program and takes SIGTERM: the first instant a stop can reach
// the program's own code (before it, the system's loader maps the start
// and the C library).
bool TakesStops(pid_t pid, const std::string& program) {
    if (!RunsProgram(pid, program)) return false;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// A stop from the first instant of the program on ends it by its own end,
// with status 0 and its files gone, never by the signal's default action:
// while the system loads its libraries (half of its start), Qt, the fonts,
// the sound output, the texts and pictures start, the scenario is read and
// the window made. The program takes the stops within the first quarter of
// the processor time that its whole start takes (measured first, by the
// same program left to come to rest, or to its open dialog: a measure of
// how far its start went that does not depend on the machine's load); the
// stops come as soon as it takes them, then at parts of that time. For the
// player, a child player, the player with no scenario (the open dialog
// comes), the presentation's copy of the player, the editor, and the
// player named a scenario that is not there.
TEST_F(ProgramStopTest, AStopFromTheFirstInstantEndsTheProgramByItsOwnEnd) {
    const std::string scenario = dir / "plain.lvp";
    std::ofstream(scenario, std::ios::binary)
        << lv6write::PackedScenarioBytes(lv6test::OneScreenScenario(200, 150, lv6write::WideColor(0x336699)));
    struct Mode {
        const char* what;
        std::string program;
        std::vector<std::string> arguments;
        // Sixteenths of the whole start at which the stops come (0: as soon
        // as the program takes them).
        std::vector<int> sixteenths;
        // The end of its start: at rest (the player, or the message of a
        // scenario refused, waits for the person), or this snapshot file
        // made (the open dialog is next).
        const char* madeLast;
        // Its status when stopped there.
        int endStatus = 0;
    };
    const Mode modes[] = {
        {"player", LV6_PLAYER_PROGRAM, {scenario}, {0, 1, 2, 4, 8, 12}, nullptr},
        {"child player", LV6_PLAYER_PROGRAM, {scenario, "==10,20", "--1", "-=KID"}, {0, 2, 9}, nullptr},
        {"player with the open dialog", LV6_PLAYER_PROGRAM, {}, {0, 3, 11}, "LV6_FastFile"},
        {"presentation", LV6_PRESENTATION_PROGRAM, {}, {0, 1, 7}, nullptr},
        {"editor", LV6_PLAYER_PROGRAM, {"--edit", scenario}, {0, 2, 10}, nullptr},
        // Stopped while its refusal is up, it ends with 1; before the
        // scenario is looked for, nothing was refused.
        {"player named a missing scenario", LV6_PLAYER_PROGRAM, {dir / "absent.lvp"}, {0, 1}, nullptr, 1},
    };
    const std::pair<int, const char*> stops[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        const auto started = [&](testsupport::Process& program) {
            return mode.madeLast ? std::filesystem::exists(SnapshotFile(mode.madeLast, program.pid()))
                                 : program.output().find(tbx::kRestNote) != std::string::npos;
        };
        long long whole = -1;
        {
            const auto program = Start(mode.arguments, mode.program);
            ASSERT_GT(program->pid(), 0);
            ASSERT_TRUE(WhileItWorks(*program, [&] { return started(*program); })) << program->output();
            whole = program->CpuMilliseconds();
            ASSERT_EQ(::kill(program->pid(), SIGTERM), 0);
            EXPECT_TRUE(testsupport::ExitedWith(program->Wait(), mode.endStatus)) << program->output();
        }
        for (std::size_t k = 0; k < mode.sixteenths.size(); ++k) {
            const auto& [signal, name] = stops[k % std::size(stops)];
            const long long at = whole * mode.sixteenths[k] / 16;
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(at) + " of " + std::to_string(whole) +
                         " ms of processor time");
            const auto program = Start(mode.arguments, mode.program);
            ASSERT_GT(program->pid(), 0);
            // Looked at without a pause: before it takes stops, only the
            // system's loading of the program and the C library runs, as
            // for any program.
            const auto until = SteadyClock::now() + kStalled;
            while (!TakesStops(program->pid(), mode.program) && SteadyClock::now() < until) std::this_thread::yield();
            ASSERT_TRUE(TakesStops(program->pid(), mode.program)) << program->output();
            if (at == 0) {
                // Before the libraries of its work are loaded, most of them.
                EXPECT_LE(4 * program->CpuMilliseconds(), whole) << "it takes stops only after "
                                                                 << program->CpuMilliseconds() << " ms";
            } else {
                const auto reached = [&] { return program->CpuMilliseconds() >= at || started(*program); };
                ASSERT_TRUE(WhileItWorks(*program, reached)) << program->output();
            }
            ASSERT_EQ(::kill(program->pid(), signal), 0);
            const std::optional<int> status = program->Wait();
            EXPECT_TRUE(testsupport::ExitedWith(status, 0))
                << testsupport::Describe(status) << "\n" << program->output();
            EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_UndoFile", program->pid())));
            EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_FastFile", program->pid())));
            EXPECT_FALSE(std::filesystem::exists(ChannelSocket("KID")));
        }
    }
}

TEST_F(ProgramStopTest, SigtermWhileAMessageBoxIsUpEndsThePlayerWithZeroAndItsFilesGone) {
    const std::string scenario = dir / "box.lvp";
    WriteBoxScenario(scenario);
    const auto player = Start({scenario, "-=KID"});
    ASSERT_GT(player->pid(), 0);
    ASSERT_TRUE(BoxIsUp(*player)) << "the box never showed:\n" << player->output();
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
    ASSERT_TRUE(Made(*player, SnapshotFile("LV6_FastFile", player->pid()))) << player->output();

    ASSERT_EQ(::kill(player->pid(), SIGTERM), 0);
    const std::optional<int> status = player->Wait();
    EXPECT_TRUE(testsupport::ExitedWith(status, 0)) << testsupport::Describe(status) << "\n" << player->output();
    EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_UndoFile", player->pid())));
    EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_FastFile", player->pid())));
}

// The scenario named cannot be opened: its message is up, the player at
// rest waiting for the person; the stop ends the player, which says that
// nothing was opened.
TEST_F(ProgramStopTest, AStopWhileTheNamedScenarioIsRefusedEndsWithOne) {
    const auto player = Start({dir / "absent.lvp"});
    ASSERT_GT(player->pid(), 0);
    ASSERT_TRUE(AtRest(*player)) << "its refusal never came up:\n" << player->output();
    EXPECT_TRUE(std::filesystem::exists(SnapshotFile("LV6_FastFile", player->pid())));

    ASSERT_EQ(::kill(player->pid(), SIGTERM), 0);
    const std::optional<int> status = player->Wait();
    EXPECT_TRUE(testsupport::ExitedWith(status, 1)) << testsupport::Describe(status) << "\n" << player->output();
    EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_FastFile", player->pid())));
}

// The server takes the request and keeps its answer back until its own
// end: the player that ends while the answer is still held back ended by
// the stop, not by the server.
TEST_F(ProgramStopTest, AStopWhileALinkDocumentWaitsForItsServerEndsThePlayerWithOne) {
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
        ASSERT_TRUE(WhileItWorks(*player, [&] { return server.Requests().size() > asked; }))
            << "the server was never asked:\n" << player->output();
        ASSERT_EQ(server.Requests().size(), asked + 1);
        ++asked;

        ASSERT_EQ(::kill(player->pid(), signal), 0);
        const std::optional<int> status = player->Wait();
        EXPECT_TRUE(testsupport::ExitedWith(status, 1)) << testsupport::Describe(status) << "\n" << player->output();
        EXPECT_EQ(server.HeldBack(), static_cast<int>(asked)) << "the server gave up before the player ended";
        EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_UndoFile", player->pid())));
        EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_FastFile", player->pid())));
    }
}

// A stop while the player makes its window on a display that does not
// answer (its server paused, as a server too busy to answer holds a
// window's making for seconds): the player cannot hear it there, and ends
// all the same, with status 0, its own file and its channel's socket gone.
// The server is paused once the player is connected and watches for stops,
// the stop sent once its channel is open, just before its windows are
// made; a player that got as far as its rest before the pause (a loaded
// machine may let it) is not the case: it is started again.
TEST_F(ProgramStopTest, AStopWhileTheDisplayHoldsTheWindowsMakingEndsThePlayer) {
    testsupport::VirtualDisplay display;
    if (display.Name().empty()) GTEST_SKIP() << display.Problem();
    Set("DISPLAY", display.Name());
    Set("QT_QPA_PLATFORM", "xcb");
    const std::string scenario = dir / "plain.lvp";
    std::ofstream(scenario, std::ios::binary)
        << lv6write::PackedScenarioBytes(lv6test::OneScreenScenario(200, 150, lv6write::WideColor(0x336699)));
    bool held = false;
    for (int attempt = 0; attempt < 5 && !held; ++attempt) {
        const auto player = Start({scenario, "-=KID"});
        ASSERT_GT(player->pid(), 0);
        const std::string fast = SnapshotFile("LV6_FastFile", player->pid());
        ASSERT_TRUE(Made(*player, fast)) << player->output();
        display.Pause();
        ASSERT_TRUE(Made(*player, ChannelSocket("KID"))) << player->output();
        held = player->output().find(tbx::kRestNote) == std::string::npos;
        ASSERT_EQ(::kill(player->pid(), SIGTERM), 0);
        if (!held) {
            display.Resume();
            player->Wait();
            continue;
        }
        const std::optional<int> status = player->Wait();
        EXPECT_TRUE(testsupport::ExitedWith(status, 0)) << testsupport::Describe(status) << "\n" << player->output();
        EXPECT_FALSE(std::filesystem::exists(fast));
        EXPECT_FALSE(std::filesystem::exists(ChannelSocket("KID")));
        display.Resume();
    }
    EXPECT_TRUE(held) << "the player came to rest before the display was paused, five times";
}

// A stop while a panorama loads ends the player: as the tiles of the
// largest node a panorama may have decode, in the most tiles it may have;
// and as the sample tables of a million tiles are read. The player tells
// the work step its stop came at and the one it was heard at: between
// them, no more than two stretches between its loops' looks at a stop,
// whatever the machine does. What it spends on the processor from the
// stop on, held against the whole load (made in the same test by the same
// program left alone until its script said the media was loaded), catches
// work that counts no steps: a load that misses the stop spends most of
// the load after it. The program's own end, timed after that load, is not
// load work: on a fast machine it costs about as much as a load of sample
// tables. The stop comes once it has spent a twentieth of the load.
TEST_F(ProgramStopTest, AStopWhileAPanoramaLoadsEndsThePlayer) {
    const std::string scenario = dir / "pano.lvp";
    std::ofstream(scenario, std::ios::binary) << lv6write::PackedScenarioBytes(lv6test::PanoramaLoadingScenario());
    dir.MakeFolder("Data");
    lv6test::TestPanoramaOptions tables = lv6test::OneTileNamedOverTestPanorama(1024, 1024, 1024, 1024);
    tables.codec = "rawvideo";
    const struct {
        const char* what;
        lv6test::TestPanoramaOptions options;
    } cases[] = {
        {"tiles decoding",
         lv6test::OneTileNamedOverTestPanorama(tbx::kLargestPanoramaWidth, tbx::kLargestPanoramaHeight, 64, 64)},
        {"sample tables read", tables},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        ASSERT_TRUE(lv6test::WriteTestPanorama(dir / "Data/pano.mov", c.options, &error)) << error;
        long long whole = -1, ending = -1;
        {
            const auto player = Start({scenario});
            ASSERT_GT(player->pid(), 0);
            ASSERT_TRUE(Heard(*player, "Loading")) << player->output();
            const long long before = player->CpuMilliseconds();
            ASSERT_TRUE(Heard(*player, "Loaded")) << player->output();
            const long long loaded = player->CpuMilliseconds();
            whole = loaded - before;
            ASSERT_EQ(::kill(player->pid(), SIGTERM), 0);
            const std::optional<int> status = player->Wait();
            EXPECT_TRUE(testsupport::ExitedWith(status, 0)) << testsupport::Describe(status) << "\n" << player->output();
            ending = player->CpuMilliseconds() - loaded;
        }
        const auto player = Start({scenario});
        ASSERT_GT(player->pid(), 0);
        ASSERT_TRUE(Heard(*player, "Loading")) << player->output();
        ASSERT_TRUE(Spent(*player, whole / 20)) << player->output();
        const long long before = player->CpuMilliseconds();
        ASSERT_EQ(::kill(player->pid(), SIGTERM), 0);
        const std::optional<int> status = player->Wait();
        EXPECT_TRUE(testsupport::ExitedWith(status, 0)) << testsupport::Describe(status) << "\n" << player->output();
        const long long stopped = player->CpuMilliseconds() - before;
        EXPECT_LT(2 * (stopped - ending), whole)
            << stopped << " ms of processor time from the stop on, " << ending << " ms for the end alone after the load, "
            << whole << " ms for the whole load";
        const std::optional<std::int64_t> past = StepsPastTheStop(player->output());
        ASSERT_TRUE(past) << "the load did not hear the stop\n" << player->output();
        EXPECT_GE(*past, 0) << player->output();
        EXPECT_LE(*past, 2 * tbx::kStepsBetweenStopChecks) << player->output();
        // The load was not over, and nothing was said against the file.
        parent.Service();
        EXPECT_TRUE(heard.empty()) << heard.front();
        heard.clear();
        EXPECT_EQ(player->output().find("pano.mov"), std::string::npos) << player->output();
    }
}

// A stop while a screen of many slow objects is drawn, in the player (from
// the run's start, when the screen's objects are made and composed; and,
// on a screen whose time goes to drawing alone, from just before it is
// composed, repainted and repainted in part by a motion), in the editor
// (from its start, when the document is read and its stage, thumbnail and
// palette drawn), and while the first screen of a large scene opens, just
// before it is composed and shown: the drawing ends early and the program
// with it, as after any stop. What the program spends on the processor
// from the stop on (the object being drawn, then its end) is held against
// the whole drawing, made in the same test by the same program left alone
// until it says it rests; how soon on the clock is bench-program-stop's to
// say.
TEST_F(ProgramStopTest, AStopWhileALargeScreenIsDrawnEndsTheDrawingEarly) {
    // Its drawing takes over a second of the processor; the editor's, of
    // more objects, too: its own end costs more.
    const std::string scenario = dir / "slow.lvp";
    std::ofstream(scenario, std::ios::binary) << lv6write::PackedScenarioBytes(lv6test::SlowScreenScenario(16));
    const std::string crowded = dir / "crowded.lvp";
    std::ofstream(crowded, std::ios::binary) << lv6write::PackedScenarioBytes(lv6test::SlowScreenScenario(40));
    // Quick to read and load, slow to draw: its time goes to the player's
    // drawing loops, where the other's goes to rendering its texts as it
    // loads them.
    const std::string tiled = dir / "tiled.lvp";
    std::ofstream(tiled, std::ios::binary) << lv6write::PackedScenarioBytes(TiledScenarioThatTells());
    dir.MakeFolder("Data");
    WriteTilePicture(dir / "Data/tile.bmp");
    const std::string large = dir / "large.lvp";
    std::ofstream(large, std::ios::binary) << lv6write::PackedScenarioBytes(LargeSceneThatTells());
    struct Mode {
        const char* what;
        std::vector<std::string> arguments;
        // Made once the program watches for stops, just before the drawing;
        // none: the screen tells when it is about to be composed.
        const char* marker;
        std::vector<std::pair<int, const char*>> stops;
        // The whole drawing costs more than this many times what the
        // program spends from the stop on. Drawn three times over, a loop
        // that misses the stop costs a third of it.
        int times;
    };
    const auto ready = [this](const Mode& mode, testsupport::Process& program) {
        return mode.marker ? Made(program, SnapshotFile(mode.marker, program.pid())) : Heard(program, "Drawing");
    };
    const Mode modes[] = {
        {"player", {scenario}, "LV6_UndoFile", {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}}, 4},
        {"player drawing", {tiled}, nullptr, {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}}, 10},
        {"editor", {"--edit", crowded}, "LV6_FastFile", {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}}, 4},
        {"player's large first screen", {large}, nullptr, {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}}, 10},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        long long whole = -1;
        {
            const auto program = Start(mode.arguments);
            ASSERT_GT(program->pid(), 0);
            ASSERT_TRUE(ready(mode, *program)) << program->output();
            const long long before = program->CpuMilliseconds();
            ASSERT_TRUE(AtRest(*program)) << "it never came to rest:\n" << program->output();
            whole = program->CpuMilliseconds() - before;
            ASSERT_EQ(::kill(program->pid(), SIGTERM), 0);
            const std::optional<int> status = program->Wait();
            EXPECT_TRUE(testsupport::ExitedWith(status, 0)) << testsupport::Describe(status) << "\n" << program->output();
        }
        for (const auto& [signal, name] : mode.stops) {
            SCOPED_TRACE(name);
            const auto program = Start(mode.arguments);
            ASSERT_GT(program->pid(), 0);
            ASSERT_TRUE(ready(mode, *program)) << program->output();
            const long long before = program->CpuMilliseconds();
            ASSERT_EQ(::kill(program->pid(), signal), 0);
            const std::optional<int> status = program->Wait();
            EXPECT_TRUE(testsupport::ExitedWith(status, 0)) << testsupport::Describe(status) << "\n" << program->output();
            const long long stopped = program->CpuMilliseconds() - before;
            EXPECT_LT(mode.times * stopped, whole) << stopped << " ms of processor time from the stop on, " << whole
                                          << " ms for the whole drawing";
            EXPECT_FALSE(std::filesystem::exists(SnapshotFile("LV6_FastFile", program->pid())));
        }
    }
}

// A picture of the screen that a script downloads again from a slow server
// of the test's own: a stop from the system while it arrives ends the
// player as any stop does, and the picture is the one it was, byte for
// byte, with nothing of the download beside it. Killed outright instead,
// the player leaves the download's hidden file beside the picture, and the
// next player to start removes it and nothing else.
TEST_F(ProgramStopTest, AStopDuringADownloadLeavesThePictureItReplacesAsItWas) {
    namespace fs = std::filesystem;
    lv6test::LoopbackHttpServer server;
    std::string body(2'400'000, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    // Some 200 KB a second: the picture takes over ten.
    server.Serve("/pic.bmp", lv6test::LoopbackHttpServer::Reply::Paced(body, 4096, 20));
    lv6write::TestScenario s;
    s.width = 200;
    s.height = 150;
    s.header.startScreen = 1;
    s.media = {lv6write::DataFolderMedia(1, "pic", "pic.bmp", 1)};
    s.media[0].bounds = {0, 0, 4, 4};
    s.objects = {lv6test::ObjectOnScreen(1, "Pic", 1, {10, 10, 14, 14})};
    lv6test::AddOneScreen(s, lv6write::WideColor(0x336699));
    s.scripts = {lv6write::TestScript{1, "DownloadMediaFile(pic, \"" + server.Url("/pic.bmp") + "\")"}};
    s.commands = {lv6write::ScriptWhenScreenOpens("Fetch", 1, 1)};
    const std::string scenario = dir / "fetch.lvp";
    std::ofstream(scenario, std::ios::binary) << lv6write::PackedScenarioBytes(s);
    const std::string picture = dir / "Data/pic.bmp";
    dir.MakeFolder("Data");
    WriteTilePicture(picture);
    const std::string before = lv6test::ReadFileText(picture);
    ASSERT_FALSE(before.empty());

    // The download's hidden file of that player, once it holds more than
    // the writes kept back (its first bytes are on the disk).
    const auto hiddenOf = [&](pid_t pid) -> std::string {
        std::error_code gone;
        for (const auto& entry : fs::directory_iterator(dir / "Data", gone)) {
            const std::string name = entry.path().filename().string();
            const std::uintmax_t size = entry.file_size(gone);
            if (!gone && tbx::WriterOfHiddenName(name) == pid && size >= 64 * 1024) return entry.path().string();
        }
        return {};
    };
    // The download came in: into its hidden file, or (were it written in
    // place) over the picture.
    const auto underWay = [&](pid_t pid) { return !hiddenOf(pid).empty() || lv6test::ReadFileText(picture) != before; };
    const auto onlyThePicture = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "Data")) names.push_back(entry.path().filename().string());
        return names == std::vector<std::string>{"pic.bmp"};
    };

    for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(name);
        const auto player = Start({scenario});
        ASSERT_GT(player->pid(), 0);
        ASSERT_TRUE(WhileItWorks(*player, [&] { return underWay(player->pid()); }))
            << "the download never came in:\n" << player->output();
        EXPECT_TRUE(fs::exists(WriteJournal(player->pid())));
        ASSERT_EQ(::kill(player->pid(), signal), 0);
        const std::optional<int> status = player->Wait();
        EXPECT_TRUE(testsupport::ExitedWith(status, 0)) << testsupport::Describe(status) << "\n" << player->output();
        EXPECT_EQ(lv6test::ReadFileText(picture), before);
        EXPECT_TRUE(onlyThePicture());
        EXPECT_FALSE(fs::exists(WriteJournal(player->pid())));
        EXPECT_FALSE(fs::exists(SnapshotFile("LV6_FastFile", player->pid())));
    }

    const auto killed = Start({scenario});
    ASSERT_GT(killed->pid(), 0);
    std::string left;
    ASSERT_TRUE(WhileItWorks(*killed, [&] { return underWay(killed->pid()); })) << killed->output();
    left = hiddenOf(killed->pid());
    ASSERT_EQ(::kill(killed->pid(), SIGKILL), 0);
    killed->Wait();
    EXPECT_EQ(lv6test::ReadFileText(picture), before);
    ASSERT_TRUE(fs::exists(left));
    ASSERT_TRUE(fs::exists(WriteJournal(killed->pid())));
    // Not the player's: kept by the next one.
    const std::string stranger = dir.Write("Data/.pic.bmp.lv6part-" + std::to_string(killed->pid()) + "-9999", "x");

    const auto next = Start({scenario});
    ASSERT_GT(next->pid(), 0);
    ASSERT_TRUE(WhileItWorks(*next, [&] { return underWay(next->pid()); })) << next->output();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::exists(WriteJournal(killed->pid())));
    EXPECT_TRUE(fs::exists(stranger));
    ASSERT_EQ(::kill(next->pid(), SIGTERM), 0);
    EXPECT_TRUE(testsupport::ExitedWith(next->Wait(), 0)) << next->output();
    EXPECT_EQ(lv6test::ReadFileText(picture), before);
    fs::remove(stranger);
    EXPECT_TRUE(onlyThePicture());
}

}  // namespace
}  // namespace program_stop_test
