/*
 * Tests how a bench command line is split into words, turned into a started program and followed
 * through an integer handle until that handle is retired. The FakeProcessesTest cases install a
 * recording backend, which shows the exact words and window state handed over and lets a test
 * decide when a program ends. The RealProcesses cases send the same calls through the real backend
 * to small system programs. Open handles are counted for the whole program, so a test that leaves
 * one open would upset the counts checked by later ones.
 */
#include "bench/rte/processes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "bench/rte/recording_process_backend.h"
#include "bench/rte/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

TEST(SplitCommandLine, BlanksSeparateAndQuotesGroup) {
    struct Case {
        const char* line;
        Words words;
    };
    // Quotes group without ending a word, so a"b c"d is the one word ab cd, and an empty pair
    // still makes a word. A quote left open runs to the end of the line. Shell characters are
    // plain text, cut only at blanks.
    const Case cases[] = {
        {"Dezuravo\\Dezuravo_KORDAX.exe", {"Dezuravo\\Dezuravo_KORDAX.exe"}},
        {"  prog   a\tb  ", {"prog", "a", "b"}},
        {"\"Mes Programmes\\prog.exe\" -x \"deux mots\"", {"Mes Programmes\\prog.exe", "-x", "deux mots"}},
        {"prog a\"b c\"d", {"prog", "ab cd"}},
        {"prog \"\" end", {"prog", "", "end"}},
        {"prog \"open quote", {"prog", "open quote"}},
        {"prog ;rm $(x) `y` | z > f", {"prog", ";rm", "$(x)", "`y`", "|", "z", ">", "f"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(rte::SplitCommandLine(c.line), c.words) << c.line;
}

// The order of the members matters: the folder must exist before the guard enters it, and the fake
// before it is installed. Destruction runs backwards, so the fake is taken out of use while it
// still exists.
class FakeProcessesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tree.Path().empty());
        // The file has no suffix but is executable, so the .exe names launched below reach it only
        // if the suffix is dropped.
        tree.File("Dezuravo/Dezuravo_KORDAX", 0755);
    }
    rte_test::TempFolder tree;
    rte_test::CurrentFolderGuard inside{tree.Path()};
    rte::RecordingProcessBackend fake;
    rte::ScopedProcessBackend use{fake};
};

TEST_F(FakeProcessesTest, LaunchResolvesTheProgramAndFollowsItToItsEnd) {
    int handle = -1;
    ASSERT_EQ(LaunchExecutableEx("Dezuravo\\Dezuravo_KORDAX.exe", rte::kWindowNormal, &handle), 0);
    ASSERT_NE(handle, -1);
    ASSERT_EQ(fake.Launches().size(), 1u);
    // The backend gets the name already resolved: "\" became "/" and .exe is gone.
    EXPECT_EQ(fake.Launches()[0].argv, Words{"Dezuravo/Dezuravo_KORDAX"});
    EXPECT_EQ(fake.Launches()[0].windowState, rte::kWindowNormal);
    EXPECT_EQ(ExecutableHasTerminated(handle), 0);

    EXPECT_EQ(TerminateExecutable(handle), 0);
    // The request is recorded by the fake, which from then on reports the program as ended; the
    // handle stays known until it is retired.
    EXPECT_TRUE(fake.Launches()[0].terminateAsked);
    EXPECT_NE(ExecutableHasTerminated(handle), 0);
    EXPECT_EQ(RetireExecutableHandle(handle), 0);
    EXPECT_TRUE(fake.Launches()[0].released);
    EXPECT_EQ(rte::OpenExecutableHandleCount(), 0);
    // a retired handle is no longer known
    EXPECT_NE(ExecutableHasTerminated(handle), 0);
    EXPECT_LT(RetireExecutableHandle(handle), 0);
}

TEST_F(FakeProcessesTest, AProgramThatEndsByItselfIsSeenEnded) {
    int first = -1, second = -1;
    ASSERT_EQ(LaunchExecutableEx("Dezuravo\\Dezuravo_KORDAX.exe", 1, &first), 0);
    ASSERT_EQ(LaunchExecutableEx("Dezuravo\\Dezuravo_KORDAX.exe", 1, &second), 0);
    EXPECT_NE(first, second);
    // Launches are numbered from 0, so this ends the second program and leaves the first running.
    // The handles are then retired in the opposite order, the first while its program still runs.
    fake.End(1);
    EXPECT_EQ(ExecutableHasTerminated(first), 0);
    EXPECT_NE(ExecutableHasTerminated(second), 0);
    EXPECT_EQ(fake.RunningCount(), 1);
    EXPECT_EQ(RetireExecutableHandle(second), 0);
    EXPECT_EQ(RetireExecutableHandle(first), 0);
}

TEST_F(FakeProcessesTest, ArgumentsAreWordsInUtf8AndOnlyTheProgramNameIsResolved) {
    int handle = -1;
    // The accented letter is one Windows-1252 byte, E9, and must arrive as the two UTF-8 bytes C3
    // A9. The quoted argument stays one word without its quotes, and Doc\x keeps its "\" because
    // an argument need not be a path.
    ASSERT_EQ(LaunchExecutableEx("dezuravo\\DEZURAVO_KORDAX.EXE \"Sc\xE9nario 1.lvp\" Doc\\x", 0, &handle), 0);
    EXPECT_EQ(fake.Launches().back().argv,
              (Words{"Dezuravo/Dezuravo_KORDAX", "Sc\xC3\xA9nario 1.lvp", "Doc\\x"}));
    EXPECT_EQ(fake.Launches().back().windowState, 0);
    RetireExecutableHandle(handle);
}

TEST_F(FakeProcessesTest, AFailedStartGivesNoHandle) {
    fake.SetStartResult(rte::kProcessNotFound);
    // Starts at 7 so that the -1 checked below can only have been stored by the failed call.
    int handle = 7;
    EXPECT_EQ(LaunchExecutableEx("Dezuravo\\Dezuravo_KORDAX.exe", 1, &handle), rte::kProcessNotFound);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(rte::OpenExecutableHandleCount(), 0);
    // The attempt is recorded even though nothing started.
    EXPECT_FALSE(fake.Launches().back().started);

    EXPECT_EQ(LaunchExecutableEx(nullptr, 1, &handle), rte::kProcessBadArgument);
    EXPECT_EQ(LaunchExecutableEx("prog", 1, nullptr), rte::kProcessBadArgument);
    EXPECT_EQ(LaunchExecutableEx("   ", 1, &handle), rte::kProcessBadArgument);
    // This line splits into an empty word and x: there are words, but no program name.
    EXPECT_EQ(LaunchExecutableEx("\"\" x", 1, &handle), rte::kProcessBadArgument);
    EXPECT_EQ(handle, -1);
}

TEST_F(FakeProcessesTest, UnknownHandlesCountAsEnded) {
    // -1 is what a failed start leaves behind. Since an unknown handle counts as ended, a loop
    // that waits for the end stops at once instead of turning forever.
    for (const int handle : {-1, 0, 12345}) {
        EXPECT_NE(ExecutableHasTerminated(handle), 0);
        EXPECT_EQ(TerminateExecutable(handle), rte::kProcessInvalidHandle);
        EXPECT_EQ(RetireExecutableHandle(handle), rte::kProcessInvalidHandle);
    }
}

TEST(ProcessBackend, ReplacingTheBackendReleasesItsHandles) {
    // Declared outside the inner block so that its record can still be read once it is no longer
    // the backend in use.
    rte::RecordingProcessBackend fake;
    int handle = -1;
    {
        rte::ScopedProcessBackend use(fake);
        // The handle is deliberately not retired: leaving the block has to release it and bring
        // the count back to 0.
        ASSERT_EQ(LaunchExecutableEx("/opt/prog", 1, &handle), 0);
        EXPECT_EQ(&rte::CurrentProcessBackend(), &fake);
    }
    EXPECT_EQ(&rte::CurrentProcessBackend(), &rte::PosixProcessBackend());
    EXPECT_TRUE(fake.Launches()[0].released);
    EXPECT_EQ(rte::OpenExecutableHandleCount(), 0);
    EXPECT_NE(ExecutableHasTerminated(handle), 0);
}

// Real processes, through the real backend.

bool WaitForEnd(int handle, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    // The steady clock keeps the limit right if the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ExecutableHasTerminated(handle)) {
        // Looked at only after the program was seen running, so false means it was still running
        // when last asked and the limit had passed.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(RealProcesses, AShortProgramEndsAndIsRetired) {
    int handle = -1;
    ASSERT_EQ(LaunchExecutableEx("/bin/true", rte::kWindowNormal, &handle), 0);
    EXPECT_TRUE(WaitForEnd(handle));
    EXPECT_NE(ExecutableHasTerminated(handle), 0);  // stays ended once seen
    EXPECT_EQ(TerminateExecutable(handle), 0);      // nothing left to end
    EXPECT_EQ(RetireExecutableHandle(handle), 0);
    EXPECT_EQ(rte::OpenExecutableHandleCount(), 0);
}

TEST(RealProcesses, ARunningProgramIsTerminated) {
    int handle = -1;
    ASSERT_EQ(LaunchExecutableEx("/bin/sleep 30", rte::kWindowNormal, &handle), 0);
    EXPECT_EQ(ExecutableHasTerminated(handle), 0);
    EXPECT_EQ(TerminateExecutable(handle), 0);
    EXPECT_TRUE(WaitForEnd(handle));
    EXPECT_EQ(RetireExecutableHandle(handle), 0);
}

TEST(RealProcesses, ARetiredProgramRunsOn) {
    rte_test::TempFolder tree;
    int handle = -1;
    ASSERT_EQ(LaunchExecutableEx("/bin/sleep 0.2", 1, &handle), 0);
    // Retired while the sleep is most likely still running: retiring does not require the program
    // to have ended.
    EXPECT_EQ(RetireExecutableHandle(handle), 0);
    // a later start still works and the engine holds just its handle
    ASSERT_EQ(LaunchExecutableEx(("/usr/bin/touch " + tree / "later").c_str(), 1, &handle), 0);
    EXPECT_TRUE(WaitForEnd(handle));
    EXPECT_TRUE(fs::exists(tree / "later"));
    // The one handle is that of touch, which has ended but counts until it is retired; the sleep's
    // went with its retirement.
    EXPECT_EQ(rte::OpenExecutableHandleCount(), 1);
    EXPECT_EQ(RetireExecutableHandle(handle), 0);
}

TEST(RealProcesses, ArgumentsReachTheProgramWithoutAShell) {
    rte_test::TempFolder tree;
    // "/" binds tighter than "+", so each path is complete before it is joined to the line. Only
    // the first name holds a blank and needs quotes.
    const std::string line = "/usr/bin/touch \"" + tree / "deux mots" + "\" " + tree / "$(id);x";
    int handle = -1;
    ASSERT_EQ(LaunchExecutableEx(line.c_str(), 1, &handle), 0);
    ASSERT_TRUE(WaitForEnd(handle));
    RetireExecutableHandle(handle);
    EXPECT_TRUE(fs::exists(tree / "deux mots"));
    EXPECT_TRUE(fs::exists(tree / "$(id);x"));
    // A file named deux would mean that the quoted name had been cut at its blank.
    EXPECT_FALSE(fs::exists(tree / "deux"));
}

TEST(RealProcesses, TheProgramIsFoundInAnyCaseAndWithoutItsSuffix) {
    rte_test::TempFolder tree;
    fs::create_directories(tree / "Dezuravo");
    // The link gives a real program the bench's name. Its argument is relative, so the file it
    // makes also shows that the program runs in the current folder.
    fs::create_symlink("/usr/bin/touch", tree / "Dezuravo/Dezuravo_KORDAX");
    rte_test::CurrentFolderGuard inside(tree.Path());
    int handle = -1;
    ASSERT_EQ(LaunchExecutableEx("DEZURAVO\\dezuravo_kordax.exe started", 1, &handle), 0);
    ASSERT_TRUE(WaitForEnd(handle));
    RetireExecutableHandle(handle);
    EXPECT_TRUE(fs::exists(tree / "started"));
}

TEST(RealProcesses, StartFailures) {
    rte_test::TempFolder tree;
    tree.File("notes.txt", 0644);
    tree.File("empty", 0755);  // executable bit, nothing to run
    tree.Folder("Folder");
    int handle = 5;
    // Each cause has its own code: no such file, then a file without the executable bit or a
    // folder, then a file that has the bit but cannot be run.
    EXPECT_EQ(LaunchExecutableEx((tree / "missing.exe").c_str(), 1, &handle), rte::kProcessNotFound);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(LaunchExecutableEx((tree / "notes.txt").c_str(), 1, &handle), rte::kProcessNotExecutable);
    EXPECT_EQ(LaunchExecutableEx((tree / "Folder").c_str(), 1, &handle), rte::kProcessNotExecutable);
    EXPECT_EQ(LaunchExecutableEx((tree / "empty").c_str(), 1, &handle), rte::kProcessStartFailed);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(rte::OpenExecutableHandleCount(), 0);
}

}  // namespace
