// The launch, media-document and mail commands: which file each hands over
// and how (a program's argument vector and folder, a document to open or
// print, a mail address), the search for a bare name, paths written the
// Windows way, and quitting only after a program started. The process and
// shell backends record the requests.

#include "player/runtime/launch_commands.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "player/model/media_files.h"
#include "player/toolbox/processes.h"
#include "player/toolbox/shell.h"
#include "player/toolbox/text_encoding.h"

namespace launch_commands_test {
namespace {

using Request = tbx::RecordingProcesses::Request;

// These type numbers are written into the command records that the helpers below build, so the
// dispatcher chooses the handler from them as it would in a loaded scenario.
constexpr std::uint16_t kLaunchType = 15;
constexpr std::uint16_t kMailType = 182;
constexpr std::uint16_t kMediaDocumentType = 186;

// The scenario's Windows-style text for a host path.
std::string Windows(const std::string& hostPath) {
    // Only the separators are turned round here. The letters keep their case, so a test that wants
    // a case mismatch has to spell it in the part it appends.
    std::string text = tbx::NativePathFromHost(hostPath);
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

// Each test runs with its own program folder, current folder and PATH folder. The working folder
// and PATH belong to the whole process, so SetUp saves both and TearDown puts them back. Starts,
// opens, prints and mail requests end in the two recorders, and no real program runs.
class LaunchTest : public cmdtest::CommandsTest {
protected:
    void SetUp() override {
        cmdtest::CommandsTest::SetUp();
        char here[4096];
        // The old working folder has to be read before the chdir below, or TearDown would have
        // nothing to return to.
        ASSERT_TRUE(::getcwd(here, sizeof here));
        savedFolder_ = here;
        const char* path = std::getenv("PATH");
        // An unset PATH and an empty one both leave savedPath_ empty. This flag keeps them apart,
        // so that TearDown can remove the variable instead of setting it to an empty text.
        hadPath_ = path != nullptr;
        savedPath_ = path ? path : "";
        programFolder = dir.MakeFolder("Program");
        currentFolder = dir.MakeFolder("Current");
        pathFolder = dir.MakeFolder("Path Bin");
        // The PATH set after this has three entries: a folder that does not exist, an empty entry
        // between the two colons, and the folder "Path Bin". A search has to get past the first
        // two to reach the programs there.
        ASSERT_EQ(::chdir(currentFolder.c_str()), 0);
        ::setenv("PATH", ((dir / "missing bin") + "::" + pathFolder).c_str(), 1);
        // The program folder is stored in the toolbox's native path form and closed with a
        // backslash, so a file name can follow it directly.
        lv6::ModuleFolderPath = tbx::NativePathFromHost(programFolder) + "\\";
        lv6::ResetLaunchCommands();
    }
    void TearDown() override {
        if (hadPath_)
            ::setenv("PATH", savedPath_.c_str(), 1);
        else
            ::unsetenv("PATH");
        // Without this step the next test in the process would start inside a folder that belongs
        // to this one.
        EXPECT_EQ(::chdir(savedFolder_.c_str()), 0);
        lv6::ResetLaunchCommands();
        cmdtest::CommandsTest::TearDown();
    }

    // A scenario of one screen with the commands, media and strings.
    void LoadWith(std::vector<lv6test::TestCommand> commands, std::vector<lv6test::TestMedia> media = {},
                  std::vector<lv6test::TestString> strings = {}) {
        // The three lists are replaced, not extended, so the ids a test passes are the only
        // commands, media and strings in the loaded scenario.
        lv6test::TestScenario s = cmdtest::TwoScreens();
        s.commands = std::move(commands);
        s.media = std::move(media);
        s.strings = std::move(strings);
        Load(s);
    }
    static lv6test::TestCommand Launch(std::uint16_t id, std::int32_t param1, std::string path) {
        lv6test::TestCommand c = cmdtest::Command(id, kLaunchType, 1, 1, 6);
        // The first parameter selects what happens to the file: 1 starts it and quits, 2 starts
        // it, 4 opens it and 5 prints it. The path travels separately, as the text parameter.
        c.params[0] = param1;
        c.textParam = std::move(path);
        return c;
    }
    static lv6test::TestCommand MediaDocument(std::uint16_t id, std::int32_t param1, std::int32_t mediaId) {
        lv6test::TestCommand c = cmdtest::Command(id, kMediaDocumentType, 1, 1, 6);
        // Here 1 opens the document and 2 prints it, a different numbering from the launch rows.
        // The third parameter is the id of the media, not its index in the list.
        c.params[0] = param1;
        c.params[2] = mediaId;
        return c;
    }
    static lv6test::TestMedia Document(std::uint16_t id, std::string location) {
        lv6test::TestMedia m;
        m.name = "Document " + std::to_string(id);
        m.id = id;
        m.kind = 13;
        // The location is one text: a file URL that may be followed by "###" and an internet
        // address.
        m.location = std::move(location);
        return m;
    }
    // Runs the command through the dispatcher; its answer.
    static bool Run(std::uint16_t commandId) {
        // ExecuteCommand takes a position in the command list, so the id is translated first.
        return lv6::ExecuteCommand(IndexOfCommand(commandId), 0, -1, "");
    }
    std::string Program(const std::string& relative) { return dir.Write(relative, "#!/bin/sh\n"); }
    // A start that quits sets both flags, so a single one left standing already counts as
    // quitting.
    static bool Quitting() { return lv6::QuitRequested != 0 || lv6::QuitAfterLaunch != 0; }

    std::string programFolder, currentFolder, pathFolder;
    // Each recorder is declared before the scoped object that installs it. Members are destroyed
    // in reverse order, so the backend is uninstalled while its recorder still exists.
    tbx::RecordingProcesses processes;
    tbx::ScopedProcessBackend installedProcesses{processes};
    tbx::RecordingShell shell;
    tbx::ScopedShellBackend installedShell{shell};

private:
    std::string savedFolder_, savedPath_;
    bool hadPath_ = false;
};

TEST_F(LaunchTest, EachLaunchRowHandsTheFoundFileOverItsOwnWay) {
    const std::string tool = Program("Program/tool");
    struct Case {
        std::int32_t param1;
        bool requested;
        Request::Kind kind;
        bool quits;
    };
    // The values 3, 0 and 6 lie between and just outside the ones in use and must request nothing.
    // Their kind is only a filler and is not compared.
    for (const Case c : {
             Case{1, true, Request::Start, true},
             Case{2, true, Request::Start, false},
             Case{4, true, Request::Open, false},
             Case{5, true, Request::Print, false},
             Case{3, false, Request::Start, false},
             Case{0, false, Request::Start, false},
             Case{6, false, Request::Start, false},
         }) {
        SCOPED_TRACE("param1 " + std::to_string(c.param1));
        LoadWith({Launch(1, c.param1, "tool")});
        // The recorder and the quit flags outlive one pass of the loop. Row 1 sets both flags, so
        // without this reset row 2 would seem to quit as well.
        processes.requests.clear();
        lv6::QuitRequested = 0;
        lv6::ResetLaunchCommands();
        // The row's answer is false whatever happened.
        EXPECT_FALSE(Run(1));
        if (!c.requested) {
            EXPECT_TRUE(processes.requests.empty());
        } else {
            ASSERT_EQ(processes.requests.size(), 1u);
            const Request& r = processes.requests[0];
            EXPECT_EQ(r.kind, c.kind);
            // The file is the first element of the argument vector for opening and printing too,
            // as a full host path although the row names only "tool".
            EXPECT_EQ(r.argv, std::vector<std::string>{tool});
            if (c.kind == Request::Start) {
                EXPECT_EQ(r.folder, programFolder);
            }
        }
        EXPECT_EQ(lv6::QuitRequested, c.quits ? 1 : 0);
        EXPECT_EQ(lv6::QuitAfterLaunch, c.quits ? 1 : 0);
    }
}

// Three files share one name, and each step removes the one found in the step before. The next
// place in the search order then has to answer, until none is left and the call fails.
TEST_F(LaunchTest, ABareNameIsSearchedInTheProgramFolderTheCurrentFolderThenPath) {
    namespace fs = std::filesystem;
    const std::string inProgram = Program("Program/tool");
    const std::string inCurrent = Program("Current/tool");
    const std::string inPath = Program("Path Bin/tool");
    // A folder of that name is not a program.
    dir.MakeFolder("Current/other");
    const std::string other = Program("Path Bin/other");
    struct Step {
        const char* what;
        std::string remove;
        std::string expected;  // "" nothing found
    };
    for (const Step& s : {
             Step{"all three", "", inProgram},
             Step{"no longer in the program folder", inProgram, inCurrent},
             Step{"only on PATH", inCurrent, inPath},
             Step{"nowhere", inPath, ""},
         }) {
        SCOPED_TRACE(s.what);
        if (!s.remove.empty()) fs::remove(s.remove);
        processes.requests.clear();
        // The second argument asks to quit after the start and the third is the direct mode. The
        // result is true exactly when a file was found, as the recorder accepts each start here.
        EXPECT_EQ(lv6::LaunchProgram("tool", false, false), !s.expected.empty());
        if (s.expected.empty()) {
            EXPECT_TRUE(processes.requests.empty());
        } else {
            ASSERT_EQ(processes.requests.size(), 1u);
            EXPECT_EQ(processes.requests[0].argv, std::vector<std::string>{s.expected});
            // The program starts in the folder it was found in, so the expected folder moves from
            // Program to Current to "Path Bin" along with the file.
            EXPECT_EQ(processes.requests[0].folder, fs::path(s.expected).parent_path().string());
        }
    }
    processes.requests.clear();
    // The search passes over the folder Current/other and goes on to PATH, where a file of that
    // name exists.
    EXPECT_TRUE(lv6::LaunchProgram("other", false, false));
    ASSERT_EQ(processes.requests.size(), 1u);
    EXPECT_EQ(processes.requests[0].argv[0], other);

    // Without a program folder the search starts in the current one.
    const std::string again = Program("Current/tool");
    // The program folder holds a "tool" again as well. If the emptied ModuleFolderPath were still
    // searched, this file would win over the one in the current folder.
    Program("Program/tool");
    lv6::ModuleFolderPath.clear();
    processes.requests.clear();
    EXPECT_TRUE(lv6::OpenDocumentFile("tool", false));
    ASSERT_EQ(processes.requests.size(), 1u);
    EXPECT_EQ(processes.requests[0].argv[0], again);
}

TEST_F(LaunchTest, WindowsPathsFindTheirFilesWhateverTheCaseAndTheMissingExe) {
    const std::string myTool = Program("Program/Sub Folder/MyTool");
    const std::string setup = Program("Program/Setup.exe");
    const std::string relative = Program("Current/Local/Runner");
    const std::string onPath = Program("Path Bin/helper");
    const std::string odd = Program("Program/run; rm -rf $(id) `x`");
    struct Case {
        std::string path;
        std::string expected;
    };
    // Names are matched to the disk without regard to case, and ".exe" is dropped when only the
    // shorter name exists: "mytool.EXE" finds MyTool, while setup.exe finds Setup.exe with its
    // ending. A drive letter is ignored, and relative paths start at the current folder. The last
    // name is full of shell characters and must still arrive as one argument.
    for (const Case& c : {
             Case{Windows(dir.path()) + "\\PROGRAM\\sub folder\\mytool.EXE", myTool},
             Case{"C:" + Windows(dir.path()) + "\\Program\\Sub Folder\\MyTool", myTool},
             Case{Windows(dir.path()) + "\\program\\setup.exe", setup},
             Case{"local\\RUNNER.exe", relative},
             Case{"..\\Current\\Local\\Runner", relative},
             Case{"HELPER.Exe", onPath},
             Case{"RUN; RM -RF $(ID) `X`", odd},
         }) {
        SCOPED_TRACE(c.path);
        processes.requests.clear();
        EXPECT_TRUE(lv6::LaunchProgram(c.path, false, false));
        ASSERT_EQ(processes.requests.size(), 1u);
        EXPECT_EQ(processes.requests[0].argv, std::vector<std::string>{c.expected});
    }
    // A path with a folder part must name a file; it is not searched for.
    processes.requests.clear();
    // MyTool does exist under Program/Sub Folder, but a relative path with a folder part is
    // resolved against the current folder alone, so it fails. Quitting is asked for in these
    // calls, which makes the check of the flags below meaningful.
    for (const std::string& missing : {Windows(dir.path()) + "\\Program\\absent.exe", std::string("Sub Folder\\MyTool"),
                                      std::string("")})
        EXPECT_FALSE(lv6::LaunchProgram(missing, true, false)) << missing;
    EXPECT_TRUE(processes.requests.empty());
    EXPECT_FALSE(Quitting());
}

TEST_F(LaunchTest, ParametersArriveAsSeparateLiteralArguments) {
    const std::string tool = Program("Program/tool");
    processes.requests.clear();
    // No shell sees this text: $(id) and the semicolon stay literal. The empty pair of quotes
    // becomes an empty argument, the single byte E9 arrives as a UTF-8 é, and a"b c"d joins into
    // the one word "ab cd".
    const std::string parameters = "-v  \"two words\"\t\"; rm -rf /\" $(id) C:\\data\\x.txt \"\" caf\xE9 a\"b c\"d";
    EXPECT_TRUE(lv6::LaunchProgramWithParameters("tool", false, false, parameters));
    ASSERT_EQ(processes.requests.size(), 1u);
    EXPECT_EQ(processes.requests[0].argv,
              (std::vector<std::string>{tool, "-v", "two words", "; rm -rf /", "$(id)", "C:\\data\\x.txt", "",
                                        "café", "ab cd"}));
}

TEST_F(LaunchTest, TheParameterTextSplitsAtBlanksOutsideQuotes) {
    using Words = std::vector<std::string>;
    struct Case {
        std::string text;
        Words words;
    };
    for (const Case& c : {
             Case{"", {}},
             Case{"  \t ", {}},
             Case{" a  b\tc ", {"a", "b", "c"}},
             Case{"\"\"", {""}},
             Case{"\"a b\" c", {"a b", "c"}},
             Case{"x\"y z\"", {"xy z"}},
             Case{"\"unclosed quote ", {"unclosed quote "}},
             Case{"back\\slash \\\"q\"", {"back\\slash", "\"q"}},
             Case{"a\\\\\"b c\" C:\\dir\\ x", {"a\\b c", "C:\\dir\\", "x"}},
             Case{"\"C:\\dir\\\\\" \\\\\\\"q", {"C:\\dir\\", "\\\"q"}},
             Case{"\"a\"\"b\" \"say \"\"hi\"\"\"", {"a\"b", "say \"hi\""}},
             Case{"a;b|c&d>e", {"a;b|c&d>e"}},
         })
        EXPECT_EQ(lv6::SplitLaunchParameters(c.text), c.words) << "[" << c.text << "]";
}

// In direct mode a path is translated and handed over without a check that the file exists. A bare
// name still goes through the search, and an empty name is still refused.
TEST_F(LaunchTest, DirectHandsAPathOverAsTranslatedAndStillSearchesABareName) {
    const std::string inProgram = Program("Program/tool");
    const std::string docs = dir.MakeFolder("Docs");
    const std::string guide = dir.Write("Docs/Guide.PDF", "%PDF");
    processes.requests.clear();
    EXPECT_TRUE(lv6::LaunchProgram("tool", false, true));
    EXPECT_TRUE(lv6::OpenDocumentFile(Windows(docs) + "\\guide.pdf", true));
    // Nothing called absent.pdf exists, yet the call succeeds and the recorder receives the
    // translated path. The existing Guide.PDF, by contrast, is handed over in the spelling it has
    // on disk.
    EXPECT_TRUE(lv6::PrintDocumentFile(Windows(docs) + "\\absent.pdf", true));
    EXPECT_FALSE(lv6::OpenDocumentFile("", true));
    // Four calls were made but only three requests arrive, because the empty name never reached
    // the backend.
    ASSERT_EQ(processes.requests.size(), 3u);
    EXPECT_EQ(processes.requests[0].argv, std::vector<std::string>{inProgram});
    EXPECT_EQ(processes.requests[0].folder, std::filesystem::path(inProgram).parent_path().string());
    EXPECT_EQ(processes.requests[1].kind, Request::Open);
    EXPECT_EQ(processes.requests[1].argv, std::vector<std::string>{guide});
    EXPECT_EQ(processes.requests[2].kind, Request::Print);
    EXPECT_EQ(processes.requests[2].argv, std::vector<std::string>{docs + "/absent.pdf"});
}

TEST_F(LaunchTest, ThePlayerQuitsOnlyAfterAProgramStarted) {
    Program("Program/tool");
    struct Case {
        const char* what;
        std::string path;
        bool quitAfterStart;
        bool starts;
        bool quits;
    };
    // Both quit flags need two things at once: the caller asked for it and the backend reported a
    // start. The third case finds the file but has its start refused, and the fourth fails before
    // the backend is asked.
    for (const Case& c : {
             Case{"started, quit asked", "tool", true, true, true},
             Case{"started, no quit asked", "tool", false, true, false},
             Case{"refused by the system", "tool", true, false, false},
             Case{"not found", "absent", true, true, false},
         }) {
        SCOPED_TRACE(c.what);
        lv6::QuitRequested = 0;
        lv6::ResetLaunchCommands();
        // This is the answer the recording backend gives to a start, so false plays a system that
        // refuses.
        processes.succeed = c.starts;
        lv6::LaunchProgramWithParameters(c.path, c.quitAfterStart, false, "x");
        EXPECT_EQ(lv6::QuitRequested, c.quits ? 1 : 0);
        EXPECT_EQ(lv6::QuitAfterLaunch, c.quits ? 1 : 0);
    }
    lv6::ResetLaunchCommands();
    EXPECT_EQ(lv6::QuitAfterLaunch, 0);
}

TEST_F(LaunchTest, AMediaDocumentIsItsFilePartWithOrWithoutAnInternetPart) {
    const std::string guide = dir.Write("Docs/Guide.pdf", "%PDF");
    const std::string notes = dir.Write("Docs/notes.txt", "notes");
    std::string plainLocation, webLocation, bareLocation;
    // The folder and file name are spelled in another case than on disk, so the expected path
    // shows that a document's location gets the same lenient matching as a program path.
    lv6::PathToFileURL(Windows(dir.path()) + "\\DOCS\\guide.PDF", plainLocation);
    lv6::PathToFileURL(Windows(notes), webLocation);
    lv6::PathToFileURL(Windows(notes), bareLocation);
    // Media 7 has an empty internet part, media 8 a filled one and media 9 no separator at all; in
    // each the file part is used. Commands 6, 7 and 8 carry an unused first parameter, an unknown
    // media id and the id -1, and request nothing.
    LoadWith({MediaDocument(1, 1, 7), MediaDocument(2, 2, 7), MediaDocument(3, 1, 8), MediaDocument(4, 2, 8),
              MediaDocument(5, 1, 9), MediaDocument(6, 3, 7), MediaDocument(7, 1, 99), MediaDocument(8, 1, -1)},
             {Document(7, plainLocation + "###"), Document(8, webLocation + "###http://example.org/notes.txt"),
              Document(9, bareLocation)});
    struct Case {
        std::uint16_t command;
        bool requested;
        Request::Kind kind;
        std::string path;
    };
    for (const Case& c : {
             Case{1, true, Request::Open, guide},
             Case{2, true, Request::Print, guide},
             Case{3, true, Request::Open, notes},
             Case{4, true, Request::Print, notes},
             Case{5, true, Request::Open, notes},
             Case{6, false, Request::Open, ""},
             Case{7, false, Request::Open, ""},
             Case{8, false, Request::Open, ""},
         }) {
        SCOPED_TRACE("command " + std::to_string(c.command));
        processes.requests.clear();
        EXPECT_FALSE(Run(c.command));
        if (!c.requested) {
            EXPECT_TRUE(processes.requests.empty());
            continue;
        }
        ASSERT_EQ(processes.requests.size(), 1u);
        EXPECT_EQ(processes.requests[0].kind, c.kind);
        EXPECT_EQ(processes.requests[0].argv, std::vector<std::string>{c.path});
    }
    EXPECT_FALSE(Quitting());
}

TEST_F(LaunchTest, AMailCommandOpensTheStringAsAMailAddress) {
    // The last argument is the id of a string. Only string 3 is loaded below, so the second
    // command points at one that does not exist.
    lv6test::TestCommand mail = cmdtest::Command(1, kMailType, 1, 1, 6, 3);
    lv6test::TestCommand missing = cmdtest::Command(2, kMailType, 1, 1, 6, 4);
    LoadWith({mail, missing}, {}, {{3, "someone@example.org?subject=caf\xE9; rm -rf $(id)", 0}});
    EXPECT_FALSE(Run(1));
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].kind, tbx::ShellTarget::MailAddress);
    // The text gets the "mailto:" prefix and its byte E9 becomes a UTF-8 é. Blanks, the semicolon
    // and the brackets pass through without escaping.
    EXPECT_EQ(shell.requests[0].target, "mailto:someone@example.org?subject=café; rm -rf $(id)");
    EXPECT_FALSE(Run(2));
    // The count is still one, so the command with the missing string asked for nothing instead of
    // opening an empty address.
    EXPECT_EQ(shell.requests.size(), 1u);
    EXPECT_TRUE(processes.requests.empty());
}

}  // namespace
}  // namespace launch_commands_test
