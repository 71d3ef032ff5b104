// The real process backend: programs the test writes report the arguments,
// the folder and the inheritance they started with; a stand-in opener and
// printing program first on PATH stand for the desktop's, so nothing real
// opens or prints.

#include "player/toolbox/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/player/temp_dir.h"

namespace processes_test {
namespace {

using lv6test::TempDir;

// The file a test program writes, once it is complete ("END" last).
std::optional<std::string> WaitForReport(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(path);
        if (in) {
            std::stringstream content;
            content << in.rdbuf();
            const std::string text = content.str();
            if (text.size() >= 4 && text.compare(text.size() - 4, 4, "END\n") == 0) return text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A program that writes to `report`: its folder, its process id, each
// argument in brackets (argv[0] first), then `extra` lines, then END.
std::string WriteReporter(const TempDir& dir, const std::string& name, const std::string& report,
                          const std::string& extra = {}) {
    const std::string program =
        dir.Write(name, "#!/bin/sh\n"
                        "{ pwd; echo $$; printf '[%s]\\n' \"$0\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; " +
                            extra + " echo END; } > '" + report + ".tmp' && mv '" + report + ".tmp' '" + report + "'\n");
    EXPECT_EQ(::chmod(program.c_str(), 0755), 0);
    return program;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// 'Z' for a child that ended and was not collected; 0 once it is gone.
char ProcessState(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string text;
    if (!std::getline(in, text)) return 0;
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

// The children of this process, alive or not yet collected, whose command
// line mentions `mention`: a start takes effect before the call that made
// it returns, so this tells at once whether a refused call started one.
std::vector<pid_t> ChildrenMentioning(const std::string& mention) {
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    while (dirent* entry = ::readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string text;
        if (!std::getline(stat, text)) continue;
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        if (!(fields >> state >> parent) || parent != ::getpid()) continue;
        std::ifstream cmdline("/proc/" + pid + "/cmdline", std::ios::binary);
        std::stringstream words;
        words << cmdline.rdbuf();
        std::string line = words.str();
        for (char& c : line)
            if (c == '\0') c = ' ';
        if (line.find(mention) != std::string::npos) found.push_back(static_cast<pid_t>(std::stoi(pid)));
    }
    ::closedir(proc);
    return found;
}

// Ends what a faulty start left running, so that no test leaves a child.
void EndChildren(const std::vector<pid_t>& children) {
    for (pid_t child : children) ::kill(child, SIGKILL);
}

TEST(PosixProcesses, ArgumentsArriveLiterallyInTheGivenFolderAndTheChildIsCollected) {
    TempDir dir;
    const std::string report = dir / "report.txt";
    const std::string program = WriteReporter(dir, "reporter", report);
    const std::string folder = dir.MakeFolder("work place");
    const std::string hostile = "; rm -rf " + (dir / "victim") + " $(touch " + (dir / "pwned") + ") `id` 'q\" |&>";
    dir.Write("victim/keep.txt", "kept");

    ASSERT_TRUE(tbx::PosixProcesses().StartProgram({program, hostile, "", "two words", "é"}, folder));
    const std::optional<std::string> text = WaitForReport(report);
    ASSERT_TRUE(text);
    const std::vector<std::string> lines = Lines(*text);
    ASSERT_EQ(lines.size(), 8u) << *text;
    EXPECT_EQ(lines[0], folder);
    EXPECT_EQ(lines[2], "[" + program + "]");
    EXPECT_EQ(lines[3], "[" + hostile + "]");
    EXPECT_EQ(lines[4], "[]");
    EXPECT_EQ(lines[5], "[two words]");
    EXPECT_EQ(lines[6], "[é]");
    EXPECT_FALSE(FileExists(dir / "pwned"));
    EXPECT_TRUE(FileExists(dir / "victim/keep.txt"));

    // Ended and collected: no zombie stays behind.
    const std::string pid = lines[1];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ProcessState(pid) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ProcessState(pid), 0) << "process " << pid;
}

TEST(PosixProcesses, WithoutAFolderTheChildStartsInTheCurrentOneAndARelativeProgramIsFoundFromThere) {
    TempDir dir;
    const std::string report = dir / "report.txt";
    WriteReporter(dir, "bin/reporter", report);
    char here[4096];
    ASSERT_TRUE(::getcwd(here, sizeof here));
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    // The program is named from the current folder, the child starts in
    // another one: the file checked is the one started.
    const bool started = tbx::PosixProcesses().StartProgram({"bin/reporter"}, dir.MakeFolder("elsewhere"));
    const bool startedHere = started && WaitForReport(report).has_value();
    std::remove(report.c_str());
    const bool startedAgain = tbx::PosixProcesses().StartProgram({"bin/reporter", "x"}, "");
    ASSERT_EQ(::chdir(here), 0);
    EXPECT_TRUE(startedHere);
    ASSERT_TRUE(startedAgain);
    const std::optional<std::string> text = WaitForReport(report);
    ASSERT_TRUE(text);
    EXPECT_EQ(Lines(*text)[0], dir.path());
}

TEST(PosixProcesses, TheChildGetsTheStandardStreamsOnlyAndDefaultSignals) {
    TempDir dir;
    const std::string report = dir / "report.txt";
    constexpr int kInheritable = 57;
    const std::string program =
        WriteReporter(dir, "reporter", report,
                      "if [ -e /proc/$$/fd/" + std::to_string(kInheritable) +
                          " ]; then echo fd-open; else echo fd-closed; fi;"
                          // Read by the shell itself: a command it forked would find it in
                          // the middle of the fork, its signals blocked for that moment.
                          " while read -r key value; do case \"$key\" in SigIgn:|SigBlk:) echo \"$key $value\";;"
                          " esac; done < /proc/$$/status;");
    // Left open across exec and a signal ignored and blocked here, as a
    // window system's connection and a program's own handling would be.
    const int fd = ::open(dir.Write("open.txt", "x").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, kInheritable), kInheritable);
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGUSR1, &ignore, &previous), 0);
    sigset_t blocked, previousMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previousMask), 0);

    const bool started = tbx::PosixProcesses().StartProgram({program}, dir.path());

    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGUSR1, &previous, nullptr);
    ::close(kInheritable);
    ::close(fd);
    ASSERT_TRUE(started);
    const std::optional<std::string> text = WaitForReport(report);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("fd-closed\n"), std::string::npos) << *text;
    for (const std::string& line : Lines(*text)) {
        if (line.rfind("SigIgn:", 0) == 0) {
            EXPECT_EQ(std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGUSR1 - 1)), 0u) << line;
        }
        if (line.rfind("SigBlk:", 0) == 0) {
            EXPECT_EQ(std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGUSR2 - 1)), 0u) << line;
        }
    }
    EXPECT_NE(text->find("SigIgn:"), std::string::npos);
    EXPECT_NE(text->find("SigBlk:"), std::string::npos);
}

TEST(PosixProcesses, WhatCannotStartIsRefused) {
    TempDir dir;
    // Each would wait long, so that one started by mistake is still there
    // to be seen as this process's child right after the call.
    const std::string waiter = "#!/bin/sh\nexec tail -f \"$0\" >/dev/null\n";
    const std::string program = dir.Write("waiter", waiter);
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    const std::string plain = dir.Write("plain.txt", waiter);
    struct Case {
        const char* what;
        std::vector<std::string> argv;
        std::string folder;
    };
    for (const Case& c : {
             Case{"no argument vector", {}, ""},
             Case{"an empty program path", {""}, ""},
             Case{"a missing program", {dir / "missing"}, ""},
             Case{"a file that is not executable", {plain}, ""},
             Case{"a folder", {dir.path()}, ""},
             Case{"a missing working folder", {program}, dir / "no such folder"},
             Case{"a name left to PATH", {"tail", "-f", plain}, ""},
         }) {
        EXPECT_FALSE(tbx::PosixProcesses().StartProgram(c.argv, c.folder)) << c.what;
        const std::vector<pid_t> started = ChildrenMentioning(dir.path());
        EXPECT_TRUE(started.empty()) << c.what << ": a program started";
        EndChildren(started);
    }
    // The check sees a child that did start. Its command line reads empty
    // while it passes from the shell to tail, so it is looked for again
    // until it shows (a loaded machine can hold it there a while).
    ASSERT_TRUE(tbx::PosixProcesses().StartProgram({program}, ""));
    std::vector<pid_t> started = ChildrenMentioning(dir.path());
    for (int tries = 0; started.empty() && tries < 3000; ++tries) {
        ::usleep(10000);
        started = ChildrenMentioning(dir.path());
    }
    EXPECT_EQ(started.size(), 1u);
    EndChildren(started);
}

// What the script's child-player search and StartProgram both take for a
// program: a regular file this user may run, named by its path.
TEST(PosixProcesses, AProgramFileIsARegularFileThisUserMayRun) {
    TempDir dir;
    const std::string runnable = dir.Write("runnable", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(runnable.c_str(), 0755), 0);
    const std::string plain = dir.Write("plain", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(plain.c_str(), 0644), 0);
    const std::string folder = dir.MakeFolder("folder");
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const std::string link = dir / "link";
    ASSERT_EQ(::symlink(runnable.c_str(), link.c_str()), 0);
    struct Case {
        const char* what;
        std::string path;
        bool program;
    };
    for (const Case& c : {
             Case{"an executable file", runnable, true},
             Case{"a link to one", link, true},
             Case{"a file without the execute bit", plain, false},
             Case{"a folder with it", folder, false},
             Case{"a missing file", dir / "missing", false},
             Case{"an empty path", "", false},
             Case{"a bare name, never looked up on PATH", "sh", false},
         })
        EXPECT_EQ(tbx::IsProgramFile(c.path), c.program) << c.what;
}

// PATH with the test's own folder first, for the length of a test.
class HelpersOnPath : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        saved_ = path ? path : "";
        hadPath_ = path != nullptr;
        ::setenv("PATH", (helpers_.path() + ":" + saved_).c_str(), 1);
    }
    void TearDown() override {
        if (hadPath_)
            ::setenv("PATH", saved_.c_str(), 1);
        else
            ::unsetenv("PATH");
    }
    // A stand-in for `name` that reports its arguments, runs `then` and
    // ends with `status`.
    std::string Helper(const std::string& name, int status, const std::string& then = {}) {
        const std::string report = helpers_ / (name + ".txt");
        const std::string program = helpers_.Write(
            name, "#!/bin/sh\n{ echo $#; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; echo END; } > '" + report +
                      ".tmp' && mv '" + report + ".tmp' '" + report + "'\n" + then + "exit " + std::to_string(status) +
                      "\n");
        EXPECT_EQ(::chmod(program.c_str(), 0755), 0);
        return report;
    }
    TempDir helpers_;
    TempDir documents_;

private:
    std::string saved_;
    bool hadPath_ = false;
};

TEST_F(HelpersOnPath, DocumentsGoToTheOpenerAndThePrinterAsOneAbsoluteArgument) {
    const std::string opened = Helper("xdg-open", 0);
    const std::string printed = Helper("lp", 0);
    const std::string document = documents_.Write("a; rm -rf $(id) `x` 'q\".pdf", "%PDF");
    // Named through another folder: the helper sees the file's own path.
    const std::string roundabout = documents_.MakeFolder("sub") + "/../" + "a; rm -rf $(id) `x` 'q\".pdf";

    ASSERT_TRUE(tbx::PosixProcesses().OpenDocument(roundabout));
    ASSERT_TRUE(tbx::PosixProcesses().PrintDocument(document));
    EXPECT_EQ(WaitForReport(opened).value_or(""), "1\n[" + document + "]\nEND\n");
    EXPECT_EQ(WaitForReport(printed).value_or(""), "1\n[" + document + "]\nEND\n");
}

TEST_F(HelpersOnPath, TheHelpersVerdictCounts) {
    const std::string document = documents_.Write("doc.txt", "text");
    struct Case {
        const char* what;
        int status;
        std::string then;
        bool accepted;
    };
    for (const Case& c : {
             Case{"ended with 0", 0, "", true},
             Case{"ended with an error", 4, "", false},
             Case{"still running after the wait", 0, "sleep 3\n", true},
         }) {
        Helper("xdg-open", c.status, c.then);
        Helper("lp", c.status, c.then);
        EXPECT_EQ(tbx::PosixProcesses().OpenDocument(document), c.accepted) << c.what;
        EXPECT_EQ(tbx::PosixProcesses().PrintDocument(document), c.accepted) << c.what;
    }
}

TEST_F(HelpersOnPath, AMissingDocumentOrHelperOpensNothing) {
    // An opener started by mistake would still be running, a child of this
    // process, right after the call.
    Helper("xdg-open", 0, "exec tail -f \"$0\" >/dev/null\n");
    for (const std::string& document : {documents_ / "missing.pdf", std::string()}) {
        EXPECT_FALSE(tbx::PosixProcesses().OpenDocument(document)) << document;
        const std::vector<pid_t> started = ChildrenMentioning(helpers_.path());
        EXPECT_TRUE(started.empty()) << document << ": the opener started";
        EndChildren(started);
    }

    ::setenv("PATH", documents_.path().c_str(), 1);
    const std::string document = documents_.Write("doc.txt", "text");
    EXPECT_FALSE(tbx::PosixProcesses().OpenDocument(document));
    EXPECT_FALSE(tbx::PosixProcesses().PrintDocument(document));
}

}  // namespace
}  // namespace processes_test
