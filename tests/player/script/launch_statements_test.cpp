// The launch statements over the recording process backend: the argument
// vectors and folders handed over, quitting only after a start, the child
// player's command line and its looks on the fake clock, and statements
// sent through the channel to a player of this process.

#include "player/script/launch_statements.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "player/data/tools/writer/scenario_writer.h"
#include "player/runtime/launch_commands.h"
#include "player/runtime/player_state.h"
#include "player/toolbox/child_channel.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/processes.h"
#include "player/toolbox/system_folders.h"
#include "statements_fixture.h"
#include "support/player/temp_dir.h"

// POSIX leaves it to the program to declare environ. KeptProcesses hands it to posix_spawn, so a
// child inherits what ScopedVariable has set by then.
extern char** environ;

namespace launch_statements_test {
namespace {

using Request = tbx::RecordingProcesses::Request;
using Words = std::vector<std::string>;

// Runs script lines against a backend that records each request, and a clock that counts waits
// without sleeping. Both are put in place by member initializers, so they already stand when SetUp
// runs. The two files written in SetUp are stubs that give the statements paths to find.
class LaunchStatementsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        // One test below rewrites PATH for the whole process. An unset PATH leaves savedPath_
        // empty, and TearDown then unsets the variable again instead of setting it to an empty
        // text.
        const char* path = std::getenv("PATH");
        if (path) savedPath_ = path;
        // The stub lies in bin, so a relative scenario such as Child.lvp is expected as
        // bin/Child.lvp under the temporary folder. The mode matters too: the search along PATH
        // passes over a file that is not executable.
        program = dir.Write("bin/LV6Player", "#!/bin/sh\n");
        ::chmod(program.c_str(), 0755);
        tool = dir.Write("tools/tool", "#!/bin/sh\n");
        ::chmod(tool.c_str(), 0755);
        tbx::SetProgramFileOverride(program);
        tbx::SetChannelFolderOverride(dir / "channels");
        // These are globals that outlive a test. They are cleared here and again in TearDown, so a
        // quit asked for by one test is not seen by the next.
        lv6::QuitRequested = 0;
        lv6::ResetLaunchCommands();
    }
    void TearDown() override {
        if (savedPath_) ::setenv("PATH", savedPath_->c_str(), 1);
        else ::unsetenv("PATH");
        tbx::SetChannelFolderOverride("");
        tbx::SetProgramFileOverride("");
        lv6::QuitRequested = 0;
        lv6::ResetLaunchCommands();
        StatementsTest::TearDown();
    }

    // Adds the quotes and escapes nothing. A quote inside the text would end the script's literal
    // early, which is why the cases splice quotes in with _34.
    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
    // A space goes in front of a word once some text is there, so {"a", "b"} gives "a b". An empty
    // first word would leave no space behind it.
    static std::string Joined(const Words& words) {
        std::string text;
        for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
        return text;
    }

    lv6test::TempDir dir;
    std::string program;
    std::string tool;
    tbx::RecordingProcesses processes;
    // Declared after the backend it refers to, and therefore destroyed before it. The clock and
    // its scope below keep the same order.
    tbx::ScopedProcessBackend useProcesses{processes};
    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};

private:
    std::optional<std::string> savedPath_;
};

TEST_F(LaunchStatementsTest, ProgramsStartWithTheirParametersAsSeparateArguments) {
    // Script text that joins a quote character between two literals. With it the third case's
    // parameter evaluates to -o "my file.txt" ; $(id), which must split into four words.
    const std::string q = " ++ _34 ++ ";
    struct Case {
        std::string line;
        Words argv;
    };
    // Blanks and tabs both separate words, and a run of them makes no empty word: "-v", two
    // spaces, "two", a tab, "words" gives three. The semicolon and $(id) arrive as plain words,
    // since no shell reads them.
    const Case cases[] = {
        {"LaunchApp(" + Quoted(tool) + ", False, False)", {tool}},
        {"LaunchApp(" + Quoted(tool) + ", False, False, " + Quoted("-v  two\twords") + ")", {tool, "-v", "two", "words"}},
        // The quotes come from character codes: a literal ends at its quote.
        {"LaunchApp(" + Quoted(tool) + ", False, x, " + Quoted("-o ") + q + Quoted("my file.txt") + q + Quoted(" ; $(id)") +
             ")",
         {tool, "-o", "my file.txt", ";", "$(id)"}},
        // A backslash before no quote is a character (the rules before a
        // quote are the splitter's own tests').
        {"LaunchApp(" + Quoted(tool) + ", False, x, " + Quoted("C:\\dir\\ a") + q + Quoted("b c") + q + ")",
         {tool, "C:\\dir\\", "ab c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The recorder keeps adding to its list, so without this requests[0] would still be the
        // first case's request.
        processes.requests.clear();
        EXPECT_EQ(Line(c.line), 0);
        ASSERT_EQ(processes.requests.size(), 1u);
        EXPECT_EQ(processes.requests[0].kind, Request::Start);
        EXPECT_EQ(processes.requests[0].argv, c.argv);
        // The program starts in its own folder, not in the player's bin.
        EXPECT_EQ(processes.requests[0].folder, dir / "tools");
    }
    EXPECT_EQ(lv6::QuitRequested, 0);
}

TEST_F(LaunchStatementsTest, DocumentsOpenAndPrintDirectly) {
    const std::string guide = dir.Write("docs/guide.pdf", "%PDF");
    EXPECT_EQ(Line("LaunchDoc(" + Quoted(guide) + ", True)"), 0);
    // No file of this name was written, yet the print request below is recorded. The statement
    // passes the path on without looking whether the document exists.
    EXPECT_EQ(Line("PrintDoc(" + Quoted(dir / "docs/absent.pdf") + ", x)"), 0);
    ASSERT_EQ(processes.requests.size(), 2u);
    EXPECT_EQ(processes.requests[0].kind, Request::Open);
    EXPECT_EQ(processes.requests[0].argv, Words{guide});
    EXPECT_EQ(processes.requests[1].kind, Request::Print);
    EXPECT_EQ(processes.requests[1].argv, Words{dir / "docs/absent.pdf"});
    // LaunchDoc was given True, which makes LaunchApp quit the player. For a document it does not.
    EXPECT_EQ(lv6::QuitRequested, 0);
}

TEST_F(LaunchStatementsTest, WrongCountsStartNothing) {
    // LoadChildScene is used elsewhere with two, three or five arguments, and the rows here refuse
    // one, four and six. The plain literals are wrapped in std::string because a braced list in a
    // range for needs one element type.
    for (const std::string& line : {"LaunchApp(\"" + tool + "\", True)", "LaunchApp(\"" + tool + "\", True, x, y, z)",
                                   std::string("LaunchDoc(\"a.pdf\")"), std::string("PrintDoc(\"a.pdf\", x, y)"),
                                   std::string("LoadChildScene(\"Kid\")"),
                                   std::string("LoadChildScene(\"Kid\", \"Child.lvp\", 1, 2)"),
                                   std::string("LoadChildScene(\"Kid\", \"Child.lvp\", 1, 2, 3, 4)"),
                                   std::string("SendPlayerMessage(\"Kid\")"),
                                   std::string("SendPlayerMessage(\"Kid\", \"a = 1\", x)")}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Line(line), 2);
    }
    EXPECT_TRUE(processes.requests.empty());
    // No wait either: the count is checked before a child is started or looked for.
    EXPECT_EQ(clock.waitCount(), 0);
}

TEST_F(LaunchStatementsTest, ThePlayerQuitsOnlyWhenAskedInWordsAndTheProgramStarted) {
    struct Case {
        std::string path;
        std::string flag;
        bool starts;
        bool quits;
    };
    // The flag is compared as written, in any case, and not evaluated: 1 and the quoted "True" do
    // not quit. The literal is cut after \xFB because the e that follows is a hex digit and would
    // join the escape. In the last row the backend would accept a start, but the program is not
    // found, so the player stays.
    const Case cases[] = {
        {tool, "True", true, true},
        {tool, "true", true, true},
        {tool, "TRUE", true, true},
        {tool, "Tr\xFB" "e", true, true},
        {tool, "False", true, false},
        {tool, "1", true, false},
        {tool, "\"True\"", true, false},
        {tool, "true", false, false},
        {"no_such_program_anywhere", "true", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + c.flag + (c.starts ? "" : " (refused)"));
        // Both flags stay set once a case has quit, so each case has to begin from zero.
        lv6::QuitRequested = 0;
        lv6::ResetLaunchCommands();
        processes.succeed = c.starts;
        // The line gives 0 in the refused and the not found case as well: a failed start is no
        // script error.
        EXPECT_EQ(Line("LaunchApp(" + Quoted(c.path) + ", " + c.flag + ", False)"), 0);
        EXPECT_EQ(lv6::QuitRequested, c.quits ? 1 : 0);
        EXPECT_EQ(lv6::QuitAfterLaunch, c.quits ? 1 : 0);
    }
}

TEST_F(LaunchStatementsTest, AChildPlayerGetsItsScenarioPlaceScreenAndName) {
    // The closing slash is kept because the expected paths are built by plain joining, folder +
    // "Child.lvp".
    const std::string folder = dir / "bin/";
    struct Case {
        std::string line;
        Words arguments;
        std::string joined;
    };
    // The third argument is the screen, the fourth and fifth are the place. Left out, they count
    // as -1, so "--" followed by -1 reads "---1". Numbers lose their fraction toward zero: -1.5,
    // 10.7, -3.7 give "---1" and "==10,-3". A drive letter path counts as absolute, just as one
    // with a leading slash.
    const Case cases[] = {
        {"LoadChildScene(\"Kid\", \"Child.lvp\")",
         {folder + "Child.lvp", "==-1,-1", "---1", "-=Kid"},
         folder + "Child.lvp ==-1,-1 ---1 -=Kid"},
        {"LoadChildScene(\"Kid\", \"Child.lvp\", 2.9)",
         {folder + "Child.lvp", "==-1,-1", "--2", "-=Kid"},
         folder + "Child.lvp ==-1,-1 --2 -=Kid"},
        {"LoadChildScene(\"Two Words\", \"Sub\\Child one.lvp\", -1.5, 10.7, -3.7)",
         {folder + "Sub\\Child one.lvp", "==10,-3", "---1", "-=Two Words"},
         folder + "Sub\\Child one.lvp ==10,-3 ---1 -=Two Words"},
        // An absolute scenario is not put behind the program's folder.
        {"LoadChildScene(\"Kid\", \"/data/Child.lvp\")", {"/data/Child.lvp", "==-1,-1", "---1", "-=Kid"},
         "/data/Child.lvp ==-1,-1 ---1 -=Kid"},
        {"LoadChildScene(\"Kid\", \"C:\\data\\Child.lvp\", 0, 0, 0)",
         {"C:\\data\\Child.lvp", "==0,0", "--0", "-=Kid"}, "C:\\data\\Child.lvp ==0,0 --0 -=Kid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        processes.requests.clear();
        EXPECT_EQ(Line(c.line), 0);
        ASSERT_EQ(processes.requests.size(), 1u);
        // The first word of argv is the program itself, and the row's arguments follow it.
        Words expected{program};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(processes.requests[0].argv, expected);
        EXPECT_EQ(processes.requests[0].folder, dir / "bin");
        // Joined by single spaces, "-=Two Words" can no longer be told from two words. That is why
        // the separate arguments are compared first and this line only in addition.
        EXPECT_EQ(Joined(Words(processes.requests[0].argv.begin() + 1, processes.requests[0].argv.end())), c.joined);
    }
}

TEST_F(LaunchStatementsTest, AChildIsLookedForThirtyTimesFiveMillisecondsApart) {
    EXPECT_EQ(Line("LoadChildScene(\"Kid\", \"Child.lvp\")"), 0);
    // No child answers here, so all the looks fail. The waits lie between the looks: thirty looks
    // need 29 waits, together 145 milliseconds.
    EXPECT_EQ(clock.waitCount(), 29);
    EXPECT_EQ(clock.waitedMilliseconds(), 29 * 5);

    // A child that answers ends the looks at once.
    tbx::ChannelServer child;
    // Opened as KID while the statement asks for Kid: channel names match whatever their case.
    ASSERT_EQ(child.Open("KID"), tbx::ChannelOpenResult::Listening);
    EXPECT_EQ(Line("LoadChildScene(\"Kid\", \"Child.lvp\")"), 0);
    // The clock counts on from the first statement, so an unchanged 29 means the first look
    // succeeded and no wait followed. The program was still started a second time, which is the
    // second request.
    EXPECT_EQ(clock.waitCount(), 29);
    EXPECT_EQ(processes.requests.size(), 2u);
}

TEST_F(LaunchStatementsTest, APlayerThatCannotStartItselfStartsTheOneOnThePath) {
    // The folder's name holds a space, which must survive both the splitting of PATH and the
    // handing over as one argument.
    const std::string onPath = dir.Write("path bin/LV6Player", "#!/bin/sh\n");
    ::chmod(onPath.c_str(), 0755);
    // Not executable, and a relative folder: neither is taken.
    dir.Write("first/LV6Player", "data");
    ::setenv("PATH", ((dir / "first") + ":relative:" + (dir / "path bin")).c_str(), 1);
    // The backend refuses both starts but records them, so the list shows what was tried and in
    // which order.
    processes.succeed = false;
    EXPECT_EQ(Line("LoadChildScene(\"Kid\", \"Child.lvp\", 3)"), 0);
    ASSERT_EQ(processes.requests.size(), 2u);
    EXPECT_EQ(processes.requests[0].argv[0], program);
    // The scenario stays behind the first program's folder even for the second try. Only the
    // program and the folder it starts in change to those found on the PATH.
    const Words rest{dir / "bin/Child.lvp", "==-1,-1", "--3", "-=Kid"};
    Words second{onPath};
    second.insert(second.end(), rest.begin(), rest.end());
    EXPECT_EQ(processes.requests[1].argv, second);
    EXPECT_EQ(processes.requests[1].folder, dir / "path bin");
    // Neither started: no child to look for.
    EXPECT_EQ(clock.waitCount(), 0);

    ::setenv("PATH", (dir / "first").c_str(), 1);
    // Now PATH holds just the folder whose LV6Player is not executable. Nothing is found there, so
    // the refused first start remains the one request.
    processes.requests.clear();
    EXPECT_EQ(Line("LoadChildScene(\"Kid\", \"Child.lvp\")"), 0);
    EXPECT_EQ(processes.requests.size(), 1u);
    EXPECT_EQ(clock.waitCount(), 0);
}

TEST_F(LaunchStatementsTest, AStatementSentToAPlayerRunsInItsOwnContextAndTheScriptGoesOn) {
    AddNumber("Score", 0);
    AddNumber("Counter", 0);
    // This thread's own channel: the statement runs at once, as a message
    // a window sends itself.
    tbx::ChannelServer self;
    std::vector<std::string> ran;
    // The handler keeps the text before it runs it, so ran shows what came through the channel
    // apart from what the statement then did.
    self.onStatement = [&](const std::string& statement) {
        ran.push_back(statement);
        lv6::ExecuteReceivedStatement(statement);
    };
    ASSERT_EQ(self.Open("Me"), tbx::ChannelOpenResult::Listening);
    EXPECT_EQ(Run("Counter = 1\rSendPlayerMessage(\"me\", \"Score = 7\")\rCounter = Counter + 1\r"
                  "SendPlayerMessage(\"Nobody\", \"Score = 9\")\rCounter = Counter + 1"),
              -1);
    // The statement for Nobody reached no handler, so Score stays 7 and does not become 9.
    EXPECT_EQ(ran, Words{"Score = 7"});
    EXPECT_EQ(lv6::VariableListAt(lv6test::IndexOfVariableName("Score")).CurrentValue(), 7);
    // Counter goes 1, 2, 3. It gets to 3 only if the script went on after both sends, the
    // delivered one and the one without a receiver.
    EXPECT_EQ(lv6::VariableListAt(lv6test::IndexOfVariableName("Counter")).CurrentValue(), 3);
    EXPECT_EQ(lv6::PendingScriptError(), 0);
}

TEST_F(LaunchStatementsTest, WithoutASafeChannelFolderNothingIsSent) {
    tbx::ChannelServer self;
    std::vector<std::string> ran;
    self.onStatement = [&](const std::string& statement) { ran.push_back(statement); };
    ASSERT_EQ(self.Open("Me"), tbx::ChannelOpenResult::Listening);
    // At 0755 other users can enter the folder, and the sender then drops the statement without a
    // script error. The change of mode is asserted because a failed one would test nothing. Back
    // at 0700 the same line is delivered, so the mode alone made the difference.
    ASSERT_EQ(::chmod((dir / "channels").c_str(), 0755), 0);
    EXPECT_EQ(Line("SendPlayerMessage(\"Me\", \"Score = 1\")"), 0);
    EXPECT_TRUE(ran.empty());
    ASSERT_EQ(::chmod((dir / "channels").c_str(), 0700), 0);
    EXPECT_EQ(Line("SendPlayerMessage(\"Me\", \"Score = 1\")"), 0);
    EXPECT_EQ(ran, Words{"Score = 1"});
}


// --- A real child player ---

#ifdef LV6_PLAYER_PROGRAM

using SteadyClock = std::chrono::steady_clock;
// An upper bound for a child that starts slowly. A wait that succeeds ends as soon as its
// condition holds, so a large value costs time only when a test fails.
constexpr auto kGenerous = std::chrono::seconds(60);

// Starts programs for real and keeps them, so that every one is ended.
class KeptProcesses final : public tbx::ProcessBackend {
public:
    ~KeptProcesses() override {
        // All children are told first and collected afterwards, so they shut down side by side and
        // not one after another.
        for (const pid_t pid : pids) ::kill(pid, SIGTERM);
        for (const pid_t pid : pids) {
            // Nothing of a child is worth waiting long for.
            const auto deadline = SteadyClock::now() + std::chrono::seconds(3);
            // With WNOHANG the call gives 0 while the child still runs, its pid once it is
            // collected and -1 on an error, so the last two end the loop. The poll without
            // descriptors is a pause of 20 milliseconds.
            while (::waitpid(pid, nullptr, WNOHANG) == 0) {
                if (SteadyClock::now() > deadline) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, nullptr, 0);
                    break;
                }
                ::poll(nullptr, 0, 20);
            }
        }
    }
    bool StartProgram(const std::vector<std::string>& argv, const std::string& folder) override {
        std::vector<char*> args;
        // posix_spawn takes pointers to writable text, so the words are copied. The copy must not
        // change once the pointers are taken, and argv must not be empty, since copy[0] names the
        // program.
        std::vector<std::string> copy = argv;
        for (std::string& a : copy) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The folder is changed in the child alone; the test process stays where it is.
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        pid_t pid = -1;
        const bool started = ::posix_spawn(&pid, copy[0].c_str(), &actions, nullptr, args.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // A pid still at -1 must stay out of the list: kill(-1, SIGTERM) would go to every process
        // this user may signal.
        if (started) pids.push_back(pid);
        return started;
    }
    bool OpenDocument(const std::string&) override { return false; }
    bool PrintDocument(const std::string&) override { return false; }
    std::vector<pid_t> pids;
};

// An environment variable set for the test's while.
class ScopedVariable {
public:
    // The old value is copied before setenv, which may make the pointer from getenv invalid. The
    // name is kept as a bare pointer and must outlive this object; the callers pass literals.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// The child's scenario: when its screen opens, a script counts in two
// lines until it is told to stop (telling the parent once it has counted
// one), then reports what it counted and what it was sent meanwhile.
void WriteChildScenario(const std::string& path) {
    lv6write::TestScenario s;
    s.width = 200;
    s.height = 150;
    s.header.startScreen = 1;
    s.sequences = {lv6write::TestSequence{"Suite", 1}};
    lv6write::TestScreen screen;
    screen.name = "Main";
    screen.id = 1;
    screen.sequenceId = 1;
    // Top, left, bottom, right: a height of 150 and a width of 200, as in the scenario above.
    screen.bounds = {0, 0, 150, 200};
    screen.background = lv6write::WideColor(0x336699);
    s.screens = {screen};
    std::uint16_t id = 200;
    // The id is raised before use, so the five variables get 201 to 205.
    for (const char* name : {"Counter", "Lines", "Stop", "Noise", "Diff"}) {
        lv6write::TestVariable v;
        v.name = name;
        v.id = ++id;
        s.variables.push_back(v);
    }
    // Counter and Lines rise by one in neighbouring lines, so a line lost to an incoming statement
    // would leave Diff other than 0. Done is sent last: once the parent sees it, Heard, Loops and
    // Result have been sent before.
    s.scripts = {lv6write::TestScript{
        1, "StartLoop\rIf Stop = 1\rExitLoop\rEnd\rCounter = Counter + 1\rLines = Lines + 1\r"
           "If Lines = 1\rSendPlayerMessage(\"Parent\", \"Started = 1\")\rEnd\rEndLoop\r"
           "Diff = Counter - Lines\r"
           "SendPlayerMessage(\"Parent\", \"Heard = \" ++ Noise)\r"
           "SendPlayerMessage(\"Parent\", \"Loops = \" ++ Counter)\r"
           "SendPlayerMessage(\"Parent\", \"Result = \" ++ Diff)\r"
           "SendPlayerMessage(\"Parent\", \"Done = 1\")"}};
    s.commands = {lv6write::ScriptWhenScreenOpens("Count", 1, 1)};
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a child is started on it.
    std::ofstream(path, std::ios::binary) << lv6write::PackedScenarioBytes(s);
}

class LaunchRealChildTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        const std::string run = dir.MakeFolder("run");
        ::chmod(run.c_str(), 0700);
        // Set before a child starts, because a child gets its environment at that moment.
        runtime.emplace("XDG_RUNTIME_DIR", run);
        config.emplace("XDG_CONFIG_HOME", dir.MakeFolder("config"));
        // The same folder the child finds through its environment.
        tbx::SetChannelFolderOverride(run + "/lv6player");
        tbx::SetProgramFileOverride(LV6_PLAYER_PROGRAM);
        // All start at -1, so an arrived value can be told from none. Result is expected to be 0,
        // which a start at 0 could not prove.
        for (const char* name : {"Score", "Echo", "Started", "Heard", "Loops", "Result", "Done"}) AddNumber(name, -1);
        parent.onStatement = [](const std::string& statement) { lv6::ExecuteReceivedStatement(statement); };
        // The parent must listen before the child starts, because the child's script soon sends to
        // it.
        ASSERT_EQ(parent.Open("Parent"), tbx::ChannelOpenResult::Listening);
    }
    void TearDown() override {
        // Asked first: a player ends at once when it is told to close.
        if (!processes->pids.empty()) tbx::SendChannelStatement("Kid", "ClosePlayer", 5000);
        parent.Close();
        // Ends the children before their folders go.
        processes.reset();
        tbx::SetChannelFolderOverride("");
        tbx::SetProgramFileOverride("");
        StatementsTest::TearDown();
    }

    static double Value(const char* name) {
        return lv6::VariableListAt(lv6test::IndexOfVariableName(name)).CurrentValue();
    }
    // Serves our channel until the condition holds or the while is over.
    bool ServeUntil(const std::function<bool()>& done) {
        const auto deadline = SteadyClock::now() + kGenerous;
        while (!done()) {
            if (SteadyClock::now() > deadline) return false;
            // Waits 50 milliseconds at most, so the condition and the deadline are looked at again
            // even when nothing arrives.
            pollfd p{parent.fd(), POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) parent.Service();
        }
        return true;
    }

    lv6test::TempDir dir;
    std::optional<ScopedVariable> runtime;
    std::optional<ScopedVariable> config;
    // Built in place at once, because the next member's initializer already takes a reference to
    // what it holds.
    std::optional<KeptProcesses> processes{std::in_place};
    tbx::ScopedProcessBackend useProcesses{*processes};
    tbx::ChannelServer parent;
};

TEST_F(LaunchRealChildTest, AChildPlayerRunsWhatItIsSentWhileItsScriptGoesOn) {
    const std::string scenario = dir / "child.lvp";
    WriteChildScenario(scenario);
    EXPECT_EQ(Line("LoadChildScene(\"Kid\", \"" + scenario + "\")"), 0);
    ASSERT_EQ(processes->pids.size(), 1u);
    ASSERT_TRUE(ServeUntil([] { return Value("Started") == 1; })) << "the child player's script never started";

    // The child has written the file by the time the send returns.
    const std::string shot = dir / "shot.bmp";
    // The pieces with _34 put quotes inside the message, so the child receives SendScreenTo(file,
    // "...shot.bmp", bmp) with its path quoted.
    EXPECT_EQ(Line("SendPlayerMessage(\"Kid\", \"SendScreenTo(file, \" ++ _34 ++ \"" + shot +
                   "\" ++ _34 ++ \", bmp)\")"),
              0);
    EXPECT_TRUE(std::filesystem::exists(shot));

    // The child sends to us while we wait for it.
    EXPECT_EQ(Line("SendPlayerMessage(\"Kid\", \"SendPlayerMessage(\" ++ _34 ++ \"Parent\" ++ _34 ++ \", \" ++ "
                   "_34 ++ \"Echo = 5\" ++ _34 ++ \")\")"),
              0);
    // Read without ServeUntil. The value can be there only because the parent ran the child's
    // statement while it waited for its own send to finish.
    EXPECT_EQ(Value("Echo"), 5);

    // Nobody of that name: back before the two minutes a statement sent
    // waits for its answer.
    const auto start = SteadyClock::now();
    EXPECT_EQ(Line("SendPlayerMessage(\"Nobody\", \"Score = 1\")"), 0);
    EXPECT_LT(SteadyClock::now() - start, std::chrono::minutes(2));
    EXPECT_EQ(Value("Score"), -1);

    // Statements sent while the child's script runs cost it no line (all
    // of the above came in while it ran as well).
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Line("SendPlayerMessage(\"Kid\", \"Noise = Noise + 1\")"), 0);
    EXPECT_EQ(Line("SendPlayerMessage(\"Kid\", \"Stop = 1\")"), 0);
    ASSERT_TRUE(ServeUntil([] { return Value("Done") == 1; })) << "the child's script never ended";
    // Twenty sends, each adding one to Noise: a lost or a doubled statement would give another
    // number.
    EXPECT_EQ(Value("Heard"), 20);
    // Without this check a loop that never counted would pass as well, since Result would be 0
    // there too.
    EXPECT_GT(Value("Loops"), 0);
    EXPECT_EQ(Value("Result"), 0);
}

#endif  // LV6_PLAYER_PROGRAM

}  // namespace
}  // namespace launch_statements_test
