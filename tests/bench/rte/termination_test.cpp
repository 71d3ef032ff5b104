// A stop request that has come goes before anything new outside the
// program: a file written, moved or put back, a folder made, a serial port
// opened, a program started. The routine runs instead (its own saves go
// through) and the program ends with status 0. Each case in a process of its
// own, as the stop ends it; the seams say on the error output whatever began
// after the request.

#include "bench/rte/termination.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "bench/rte/folders.h"
#include "bench/rte/process_backend.h"
#include "bench/rte/processes.h"
#include "bench/rte/rs232.h"
#include "bench/rte/temp_folder.h"
#include "bench/rte/whole_files.h"

namespace termination_test {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The routine saves a file of its own, as the bench's exit saves its settings.
std::string gRoutineFile;

void Routine() {
    const int e = rte::WriteWholeFile(gRoutineFile, "the routine's");
    std::fprintf(stderr, "routine saved: %d\n", e);
}

void Began(const char* what) { std::fprintf(stderr, "began: %s\n", what); }

// The request as it comes from outside once the program works (it no
// longer ends at once).
void Request() {
    rte::InstallTerminationHandlers(Routine);
    ::raise(SIGTERM);
}

// The writer's calls that would change what the folder holds, said unless
// they are the routine's own save or a save taking its new bytes away.
std::string gLeftover;
bool gRequestWhileFlushing = false;

int RenameSaying(const char* from, const char* to) {
    if (std::string(to).find("routine") == std::string::npos) Began("rename");
    return std::rename(from, to);
}
int UnlinkSaying(const char* path) {
    if (std::string(path).find(gLeftover) != std::string::npos) Began("leftover removed");
    return ::unlink(path);
}
int SyncMaybeRequesting(int fd) {
    if (gRequestWhileFlushing && !rte::TerminationRequested()) Request();
    return ::fsync(fd);
}

class OpeningSaid final : public rte::SerialProvider {
public:
    std::unique_ptr<rte::SerialDevice> Open(int, const std::string&, const rte::SerialSettings&) override {
        Began("port opened");
        return nullptr;
    }
};

class StartSaid final : public rte::ProcessBackend {
public:
    int Start(const std::vector<std::string>&, int, rte::ProcessId* process) override {
        Began("program started");
        *process = 1;
        return rte::kProcessOk;
    }
    bool HasEnded(rte::ProcessId) override { return true; }
    int Terminate(rte::ProcessId) override { return rte::kProcessOk; }
    void Release(rte::ProcessId) override {}
    int OpenDocument(const std::string&, int) override {
        Began("document opened");
        return rte::kProcessOk;
    }
};

// A process that has ended, for a leftover its writer left.
pid_t EndedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

struct Case {
    const char* name;
    std::function<void(const rte_test::TempFolder&)> act;  // in the process the stop ends
    std::function<void(const rte_test::TempFolder&)> check;  // afterwards
    const char* said = "";                                   // also on the error output
};

TEST(TerminationDeathTest, ARequestThatHasComeGoesBeforeAnythingNewOutsideTheProgram) {
    // The process that the stop ends is a copy of this one, folder and all.
    GTEST_FLAG_SET(death_test_style, "fast");
    OpeningSaid opening;
    StartSaid starting;
    const std::string leftover = ".f.txt.ecriture-" + std::to_string(EndedProcess()) + "-1";
    gLeftover = leftover;
    const Case cases[] = {
        {"a file written",
         [](const rte_test::TempFolder& f) {
             Request();
             rte::WriteWholeFile(f / "f.txt", "new");
         },
         [](const rte_test::TempFolder& f) { EXPECT_EQ(ReadFile(f / "f.txt"), "old"); },
         "n'est pas enregistré, il reste tel qu'il était"},
        {"a file whose new bytes were on their way to the disk",
         [](const rte_test::TempFolder& f) {
             gRequestWhileFlushing = true;
             rte::WriteWholeFiles({{f / "f.txt", "new"}, {f / "g.txt", "new"}});
         },
         [](const rte_test::TempFolder& f) {
             EXPECT_EQ(ReadFile(f / "f.txt"), "old");
             EXPECT_FALSE(fs::exists(f / "g.txt"));
         },
         "g.txt n'est pas enregistré"},
        {"the leftovers of an earlier run put back or removed",
         [](const rte_test::TempFolder& f) {
             Request();
             rte::RemoveWriteLeftovers(f.Path());
         },
         [&leftover](const rte_test::TempFolder& f) { EXPECT_TRUE(fs::exists(f / leftover)); }},
        {"a folder made",
         [](const rte_test::TempFolder& f) {
             Request();
             MakeDir((f / "RazIra").c_str());
         },
         [](const rte_test::TempFolder& f) { EXPECT_FALSE(fs::exists(f / "RazIra")); }},
        {"a serial port opened",
         [&opening](const rte_test::TempFolder&) {
             rte::SetSerialProvider(&opening);
             Request();
             OpenComConfig(2, "", 19200, 0, 8, 1, 512, 512);
         },
         {}},
        {"a program started",
         [&starting](const rte_test::TempFolder&) {
             rte::SetProcessBackend(&starting);
             Request();
             int handle = -1;
             LaunchExecutableEx("Dezuravo\\Dezuravo_KORDAX.exe", 1, &handle);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rte_test::TempFolder folder;
        ASSERT_FALSE(folder.Path().empty());
        folder.File("f.txt", 0644, "old");
        folder.File(leftover, 0644, "x");
        gRoutineFile = folder / "routine.txt";
        EXPECT_EXIT(
            {
                rte::WriteCalls calls;
                calls.sync = SyncMaybeRequesting;
                calls.rename = RenameSaying;
                calls.unlink = UnlinkSaying;
                rte::SetWriteCalls(calls);
                c.act(folder);
                std::fputs("the act went on\n", stderr);
                std::_Exit(3);
            },
            testing::ExitedWithCode(0), AllOf(HasSubstr("routine saved: 0\n"), HasSubstr(c.said), Not(HasSubstr("began"))));
        if (c.check) c.check(folder);
        EXPECT_EQ(ReadFile(gRoutineFile), "the routine's");
        // Nothing of the save left behind, hidden or not.
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "f.txt" || name == "routine.txt" || name == leftover) << name;
        }
    }
}

}  // namespace
}  // namespace termination_test
