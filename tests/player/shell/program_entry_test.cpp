// The player program's entry: the command line and its options, the three
// sources of the document in their order, the media gate with its boxes and
// its installer, and whole runs of a written scenario on model windows.

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/last_os_error.h"
#include "player/model/message_table.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/snapshot_files.h"
#include "player/runtime/player_state.h"
#include "player/shell/player_host.h"
#include "player/shell/load_progress.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/capabilities.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/media_support.h"
#include "player/toolbox/text_encoding.h"
#include "shell_fixture.h"
#include "support/player/damaged_files.h"

namespace program_entry_test {
namespace {

using namespace lv6;
using lv6test::OneScreenScenario;
using lv6test::ShellTest;

// --- The command line ---------------------------------------------------------

struct CommandLineCase {
    const char* label;
    std::vector<std::string> arguments;
    std::string path;
    // An empty optional means the option must be reported as not given; the loop then leaves the
    // value itself unchecked. The start screen below works the same way.
    std::optional<std::string> childName;
    std::optional<std::int32_t> startScreen;
    // Both places stay -1 when the line has no "==" option, so a line without one expects -1, -1.
    // With "==-1,20" the same -1 comes from the line itself.
    std::int16_t x;
    std::int16_t y;
    std::size_t documents = 1;  // the arguments that name a document
};

// Each case goes through ParseCommandLine alone, which refuses nothing: a split path or a start
// screen without digits still gives a result here. Refusing is left to CheckProgramArguments,
// tested further down.
TEST(CommandLine, OptionsAndPathOfEachForm) {
    // The path has 305 characters: the slash, 300 letters and the extension. That is past the 255
    // at which a child's name is cut, so the long path case shows that the path itself is kept
    // whole.
    const std::string longPath = "/" + std::string(300, 'a') + ".lvp";
    // An argument that begins with a marker is an option, and others name documents, except after
    // "-=": there plain arguments join the name with a blank until the next option. So "-=My",
    // "Kid", "--4" gives the name MY KID, start screen 4 and still one document.
    const std::vector<CommandLineCase> cases = {
        {"a child's line", {"C:\\SHOWS\\A.LVP", "==10,20", "--3", "-=KID"}, "C:\\SHOWS\\A.LVP", "KID", 3, 10, 20},
        {"a path with a blank", {"/my shows/a.lvp", "--2"}, "/my shows/a.lvp", std::nullopt, 2, -1, -1},
        // A path is one argument: one split by the caller's shell names two
        // documents, which the program refuses.
        {"a path split by the caller's shell", {"/my", "shows/a.lvp", "--2"}, "/my", std::nullopt, 2, -1, -1, 2},
        {"quotes are part of the name", {"/a \"best\" show.lvp"}, "/a \"best\" show.lvp", std::nullopt, std::nullopt,
         -1, -1},
        {"lower case keeps the path's case, not the name's", {"c:\\shows\\a.lvp", "==10,20", "--3", "-=kid"},
         "c:\\shows\\a.lvp", "KID", 3, 10, 20},
        // Arguments are UTF-8; the name becomes the model's Windows-1252,
        // upper case without accents.
        {"accents in UTF-8", {"/films/\xC3\xA9t\xC3\xA9/d\xC3\xA9mo.lvp", "-=zo\xC3\xA9"},
         "/films/\xC3\xA9t\xC3\xA9/d\xC3\xA9mo.lvp", "ZOE", std::nullopt, -1, -1},
        {"a name runs to the next option", {"a.lvp", "-=My", "Kid", "--4"}, "a.lvp", "MY KID", 4, -1, -1},
        {"one number places both", {"A.LVP", "==300"}, "A.LVP", std::nullopt, std::nullopt, 300, 300},
        {"a signed place", {"A.LVP", "==-1,20"}, "A.LVP", std::nullopt, std::nullopt, -1, 20},
        {"a signed screen", {"A.LVP", "---1"}, "A.LVP", std::nullopt, -1, -1, -1},
        {"no digits read as 0", {"A.LVP", "--X"}, "A.LVP", std::nullopt, 0, -1, -1},
        // Only a whole argument is an option.
        {"markers inside a file name", {"/films/my--demo.lvp"}, "/films/my--demo.lvp", std::nullopt, std::nullopt, -1, -1},
        {"markers inside arguments", {"my--demo.lvp", "x==1", "a-=b"}, "my--demo.lvp", std::nullopt, std::nullopt, -1,
         -1, 3},
        {"options alone", {"-=KID"}, "", "KID", std::nullopt, -1, -1, 0},
        {"options before the path", {"==10,20", "--4", "a.lvp"}, "a.lvp", std::nullopt, 4, 10, 20},
        {"the first of an option counts", {"a.lvp", "--4", "--5", "==1,2", "==3,4"}, "a.lvp", std::nullopt, 4, 1, 2},
        {"empty", {}, "", std::nullopt, std::nullopt, -1, -1, 0},
        // A path is the file's real name whatever its length; the name is
        // cut to its 255 characters.
        {"a long path", {longPath, "--7", "-=NAME"}, longPath, "NAME", 7, -1, -1},
        {"a long name", {"a.lvp", "-=" + std::string(300, 'n')}, "a.lvp", std::string(255, 'N'), std::nullopt, -1, -1},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.label);
        const CommandLineOptions options = ParseCommandLine(c.arguments);
        EXPECT_EQ(options.documentPath, c.path);
        // The path is the first document argument, but the others are kept and counted. "/my"
        // followed by "shows/a.lvp" gives the path "/my" and a count of 2, by which the split can
        // be noticed.
        EXPECT_EQ(options.documentArguments.size(), c.documents);
        EXPECT_EQ(options.hasChildName, c.childName.has_value());
        if (c.childName) {
            EXPECT_EQ(options.childName, *c.childName);
        }
        EXPECT_EQ(options.hasStartScreen, c.startScreen.has_value());
        if (c.startScreen) {
            EXPECT_EQ(options.startScreen, *c.startScreen);
        }
        EXPECT_EQ(options.windowX, c.x);
        EXPECT_EQ(options.windowY, c.y);
    }
}

struct EditArgumentCase {
    const char* label;
    std::vector<std::string> arguments;
    // What TakeEditArgument must return: whether it found and removed a whole "--edit".
    bool edit;
    // The arguments that must be left, in their first order.
    std::vector<std::string> rest;
    // What ParseCommandLine makes of the arguments left. An "--edit" or "--editor" that stays is
    // read as a start screen without digits, which gives 0.
    std::optional<std::int32_t> startScreen;
};

// TakeEditArgument has to run before ParseCommandLine, because the parser knows no edit option. In
// the case "twice" the first "--edit" is removed, the second starts with "--" and has no digits
// after it, and so start screen 0 comes out.
TEST(CommandLine, TheFirstEditArgumentIsTakenOffBeforeTheLineIsRead) {
    const std::vector<EditArgumentCase> cases = {
        {"alone", {"--edit"}, true, {}, std::nullopt},
        {"before the file", {"--edit", "/my shows/a.lv6"}, true, {"/my shows/a.lv6"}, std::nullopt},
        {"after the file, beside a start screen", {"a.lv6", "--2", "--edit"}, true, {"a.lv6", "--2"}, 2},
        // Only the first: a second is read as the line reads it.
        {"twice", {"--edit", "--edit", "a.lv6"}, true, {"--edit", "a.lv6"}, 0},
        {"no edit", {"a.lvp", "--3"}, false, {"a.lvp", "--3"}, 3},
        {"not a whole argument", {"--editor", "my--edit.lv6"}, false, {"--editor", "my--edit.lv6"}, 0},
        {"a different case", {"--EDIT", "a.lvp"}, false, {"--EDIT", "a.lvp"}, 0},
        {"empty", {}, false, {}, std::nullopt},
    };
    for (const EditArgumentCase& c : cases) {
        SCOPED_TRACE(c.label);
        // TakeEditArgument removes the argument in place, so it works on a copy of the constant
        // case.
        std::vector<std::string> arguments = c.arguments;
        EXPECT_EQ(TakeEditArgument(arguments), c.edit);
        EXPECT_EQ(arguments, c.rest);
        const CommandLineOptions options = ParseCommandLine(arguments);
        EXPECT_EQ(options.hasStartScreen, c.startScreen.has_value());
        if (c.startScreen) {
            EXPECT_EQ(options.startScreen, *c.startScreen);
        }
    }
    // The path is the argument left.
    std::vector<std::string> arguments = {"--3", "--edit", "/my shows/a.lv6"};
    ASSERT_TRUE(TakeEditArgument(arguments));
    EXPECT_EQ(ParseCommandLine(arguments).documentPath, "/my shows/a.lv6");
}

// CheckProgramArguments judges the line from left to right and the first thing that decides it
// wins. With "a.lvp", "b.lvp", "--help" the second document is met before the usage is asked for,
// so the line is refused; with "--help" in the middle the usage wins.
TEST(CommandLine, TheUsageAndUnknownOptionsAreAnsweredBeforeAnythingStarts) {
    using Kind = ProgramRequest::Kind;
    // The check is stricter than the parser: "--X" is refused here, though ParseCommandLine reads
    // it as screen 0. Signed numbers and bare markers such as "--" and "-=" still run. A lone "-"
    // counts as a document, unless it follows "-=" and so belongs to the name.
    const struct {
        std::vector<std::string> arguments;
        Kind kind;
        // Empty unless the request is refused; the refusal quotes the argument, or both documents,
        // as they were given.
        const char* refusal;
    } cases[] = {
        // Every form a player or a person gives runs.
        {{}, Kind::run, ""},
        {{"/shows/a.lvp", "==10,20", "--3", "-=KID"}, Kind::run, ""},
        {{"a.lvp", "---1", "--+2", "--", "==-1,-2", "-=", "-=My"}, Kind::run, ""},
        {{"a.lvp", "-=My", "Kid"}, Kind::run, ""},
        {{"--edit", "/my shows/a.lv6"}, Kind::run, ""},
        {{"a.lv6", "--2", "--edit"}, Kind::run, ""},
        {{"my--demo.lvp"}, Kind::run, ""},
        {{"x==1", "--2"}, Kind::run, ""},
        {{"-"}, Kind::run, ""},
        {{"./-x.lvp", "-=My", "Kid", "-"}, Kind::run, ""},
        {{"--edit"}, Kind::run, ""},
        // The usage, wherever it is asked, before a later mistake.
        {{"--help"}, Kind::usage, ""},
        {{"a.lvp", "-h", "--bogus"}, Kind::usage, ""},
        {{"--edit", "--help"}, Kind::usage, ""},
        // A mistake before it is refused.
        {{"--bogus", "--help"}, Kind::refused, "unknown option --bogus"},
        {{"-x"}, Kind::refused, "unknown option -x"},
        {{"a.lvp", "--X"}, Kind::refused, "unknown option --X"},
        {{"--EDIT", "a.lvp"}, Kind::refused, "unknown option --EDIT"},
        {{"--editor"}, Kind::refused, "unknown option --editor"},
        {{"-help"}, Kind::refused, "unknown option -help"},
        {{"--edit", "--edit", "a.lv6"}, Kind::refused, "--edit is given once"},
        // One document at most, wherever "--edit" and the options stand.
        {{"a.lvp", "b.lvp"}, Kind::refused, "more than one scenario: \"a.lvp\" and \"b.lvp\""},
        {{"/my", "shows/a.lvp", "--2"}, Kind::refused, "more than one scenario: \"/my\" and \"shows/a.lvp\""},
        {{"--edit", "a.lv6", "b.lv6"}, Kind::refused, "more than one scenario: \"a.lv6\" and \"b.lv6\""},
        {{"a.lv6", "--edit", "b.lv6"}, Kind::refused, "more than one scenario: \"a.lv6\" and \"b.lv6\""},
        {{"a.lvp", "-=KID", "--3", "b.lvp"}, Kind::refused, "more than one scenario: \"a.lvp\" and \"b.lvp\""},
        {{"a.lvp", "-", "c.lvp"}, Kind::refused, "more than one scenario: \"a.lvp\" and \"-\""},
        // In the line's order with the usage and the unknown options.
        {{"a.lvp", "b.lvp", "--help"}, Kind::refused, "more than one scenario: \"a.lvp\" and \"b.lvp\""},
        {{"a.lvp", "--help", "b.lvp"}, Kind::usage, ""},
        {{"a.lvp", "-x", "b.lvp"}, Kind::refused, "unknown option -x"},
    };
    for (const auto& c : cases) {
        // These cases have no label, so the joined arguments serve as the trace of a failure.
        std::string line;
        for (const std::string& a : c.arguments) line += a + " ";
        SCOPED_TRACE(line);
        const ProgramRequest request = CheckProgramArguments(c.arguments);
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.refusal, c.refusal);
    }
    // The usage names the program as it was started.
    const std::string usage = ProgramUsage("Dezuravo_KORDAX");
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(usage.rfind("usage: Dezuravo_KORDAX [SCENARIO.lvp", 0), 0u) << usage;
    EXPECT_NE(usage.find("Dezuravo_KORDAX.lvp"), std::string::npos) << usage;
}

// --- The three sources ------------------------------------------------------------

class SourcesTest : public ShellTest {
protected:
    // A scenario recognisable by its width.
    std::string WriteWide(const std::string& relative, std::int16_t width) {
        // Height and colour are the same for each file, so DocumentWidth after an open tells which
        // file was read. Returns the path of the file written.
        return WriteScenario(relative, OneScreenScenario(width, 100, 0xFFFFFF));
    }
};

TEST_F(SourcesTest, CommandLineOpensItsDocumentWithItsOptions) {
    WriteWide("shows/a.lvp", 321);
    // The same name in capitals is another file here: the line's own case
    // must be the one opened.
    WriteWide("shows/A.LVP", 123);
    // The whole path of an open is checked at once: the document is read, and the options end up
    // in the player's globals. The "-=" option sets both PlayerName and ChildPlayerMode.
    ASSERT_TRUE(OpenDocumentFromCommandLine({dir.path() + "/shows/a.lvp", "==10,20", "--3", "-=kid"}));
    EXPECT_EQ(TheScenario.DocumentWidth, 321);
    EXPECT_EQ(PlayerName, "KID");
    EXPECT_EQ(ChildPlayerMode, 1);
    EXPECT_EQ(StartScreenOverride, 3);
    // The start screen reaches two places: the override kept from the line and the start screen of
    // the opened scenario.
    EXPECT_EQ(TheScenario.StartScreenId, 3);
    EXPECT_EQ(WindowPositionX, 10);
    EXPECT_EQ(WindowPositionY, 20);
    EXPECT_EQ(DocumentOpen, 1);
    EXPECT_EQ(DocumentHasFile, 1);
    // The spec must carry the exact spelling given, since a file that differs from it only in case
    // lies beside it.
    EXPECT_EQ(DocumentFileSpec().hostPath, dir / "shows/a.lvp");
}

// No file has the lower-case spelling the test builds, so the open has to fall back to a search
// that ignores case, folder by folder along the path.
TEST_F(SourcesTest, LowerCaseLineFindsTheFileWhateverItsCase) {
    WriteWide("Shows/Show.LVP", 222);
    std::string line = dir.path() + "/SHOWS/SHOW.LVP";
    // The temp folder's own name is found ignoring case too.
    for (char& c : line)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    ASSERT_TRUE(OpenDocumentFromCommandLine({line}));
    EXPECT_EQ(TheScenario.DocumentWidth, 222);
}

// The files hold the same kind of scenario that opens elsewhere under ".lvp", so it is the
// extension, in either case, that has them refused.
TEST_F(SourcesTest, OlderDocumentsAreRefusedSilentlyButTheChildNameStays) {
    for (const char* name : {"X.LV6", "x.lv5", "X.Lv4"}) {
        SCOPED_TRACE(name);
        WriteWide(name, 300);
        EXPECT_FALSE(OpenDocumentFromCommandLine({dir / name, "-=kid"}));
        EXPECT_EQ(DocumentOpen, 0);
    }
    EXPECT_TRUE(user.boxes.empty());
    // The options are stored before the document is judged, so child mode is on although no
    // document was opened.
    EXPECT_EQ(ChildPlayerMode, 1);
}

TEST_F(SourcesTest, LinkDocumentGoesThroughTheDownloader) {
    const std::string link = dir.Write("Remote.LVU", "http://example.invalid/show.lvp\r\n");
    // Until downloads exist a link document fails without a message.
    EXPECT_FALSE(OpenDocumentFromCommandLine({link}));
    EXPECT_TRUE(user.boxes.empty());

    const std::string local = WriteWide("cache/show.lvp", 444);
    std::vector<std::string> asked;
    // The downloader gets the link document's path and fills the spec with a local file. When it
    // returns true the open goes on with that file instead of the link, which is how width 444
    // arrives.
    SetLinkDocumentDownloader([&](const std::string& path, tbx::FSSpec& spec) {
        asked.push_back(path);
        return tbx::FSSpecFromHostPath(local, spec) == tbx::noErr;
    });
    ASSERT_TRUE(OpenDocumentFromCommandLine({link, "--2"}));
    // Comparing the whole list also proves that the downloader was asked exactly once. The path it
    // gets is in the native form, not the host path given on the line.
    EXPECT_EQ(asked, std::vector<std::string>{tbx::NativePathFromHost(link)});
    EXPECT_EQ(TheScenario.DocumentWidth, 444);
}

// The command line's bytes are the file's real name (UTF-8), in an accented
// folder too, and found whatever the case of its letters.
TEST_F(SourcesTest, AccentedPathsOpenByTheirRealName) {
    const std::string demo = WriteWide("films \xC3\xA9t\xC3\xA9/d\xC3\xA9mo.lvp", 432);  // films été/démo.lvp
    // The second spelling is in capitals, accented letters included (\xC3\x89 against \xC3\xA9),
    // so the search must fold more than A to Z. Both spellings must lead to the name as it was
    // written on disk.
    for (const std::string& given : {demo, dir / "FILMS \xC3\x89T\xC3\x89/D\xC3\x89MO.LVP"}) {
        SCOPED_TRACE(given);
        // Each round starts from a new scenario, so that the width checked below comes from this
        // round's open and not from the one before.
        NewScenario(false);
        ASSERT_TRUE(OpenDocumentFromCommandLine({given, "-=d\xC3\xA9mo"}));
        EXPECT_EQ(TheScenario.DocumentWidth, 432);
        EXPECT_EQ(DocumentFileSpec().hostPath, demo);
        EXPECT_EQ(PlayerName, "DEMO");
    }
    EXPECT_TRUE(user.boxes.empty());
}

// The name holds both "--" and "==1", yet the argument does not begin with a marker. If markers
// were sought inside it, the start screen or the window's place would no longer be -1.
TEST_F(SourcesTest, MarkersInsideAFileNameAreNoOptions) {
    WriteWide("my--demo==1.lvp", 246);
    ASSERT_TRUE(OpenDocumentFromCommandLine({dir / "my--demo==1.lvp"}));
    EXPECT_EQ(TheScenario.DocumentWidth, 246);
    EXPECT_EQ(StartScreenOverride, -1);
    EXPECT_EQ(WindowPositionX, -1);
}

// A link document is fetched under a wait window; when nothing comes, the
// message names the link document.
TEST_F(SourcesTest, LinkDocumentWaitsInAWindowAndSaysWhenTheServerDoesNotAnswer) {
    // The boxes are compared with the English texts, so the table must be loaded before the first
    // open.
    ASSERT_TRUE(LoadMessageTableFile(LV6_MESSAGES_EN));
    const std::string link = dir.Write("Remote.lvu", "http://127.0.0.1:9/show.lvp\r\n");
    bool waitShown = false;
    SetLinkDocumentDownloader([&](const std::string&, tbx::FSSpec&) {
        // The wait window exists only during the download, so it has to be looked at from inside
        // the downloader. The check for boxes here shows that the message comes after the attempt,
        // not before it.
        waitShown = LoadProgressWindow() != nullptr && tbx::IsHostWindowVisible(LoadProgressWindow());
        EXPECT_TRUE(user.boxes.empty());
        return false;
    });
    EXPECT_FALSE(OpenDocumentFromCommandLine({link}));
    EXPECT_TRUE(waitShown);
    // The wait window must be gone after a failed download too.
    EXPECT_EQ(LoadProgressWindow(), nullptr);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text,
              "\"Remote.lvu\" cannot be opened.\nThe server does not answer, or it has no such scenario.");

    // A link document that is not there is not asked for.
    user.boxes.clear();
    // Cleared so that it serves as a witness: the downloader would set it again if it were called
    // for the absent link.
    waitShown = false;
    EXPECT_FALSE(OpenDocumentFromCommandLine({dir / "Absent.lvu"}));
    EXPECT_FALSE(waitShown);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, "\"Absent.lvu\" cannot be opened.\nThe file cannot be found.");
}

TEST_F(SourcesTest, UnreadableCommandLineDocumentIsDisposedOf) {
    dir.Write("broken.lvp", std::string(36, '\0') + "not a packed body");
    // Both flags are set beforehand, so that finding them 0 afterwards proves that the failed open
    // cleared them.
    DocumentOpen = DocumentHasFile = 1;
    EXPECT_FALSE(OpenDocumentFromCommandLine({dir / "broken.lvp"}));
    EXPECT_EQ(DocumentOpen, 0);
    EXPECT_EQ(DocumentHasFile, 0);
    // A last index of -1 means that the table is empty: no screens and no variables are left from
    // the failed read.
    EXPECT_EQ(TheScenario.LastScreenIndex, -1);
    EXPECT_EQ(TheScenario.LastVariableIndex, -1);
}

// The document is sought beside the program under the program's name, cut at ".EXE" ignoring case.
// "Demo.exe.bin" gives "Demo", finds "demo.lvp" and sets the player's name to DEMO.
TEST_F(SourcesTest, ProgramNamesItsDocument) {
    struct Case {
        const char* program;
        const char* document;
        const char* playerName;
    };
    // In the last case the program's name has 32 characters. Cut to 31 it ends in ".ex", so no
    // ".EXE" is found and the document must be named with that remainder.
    const std::vector<Case> cases = {
        {"DEMO", "DEMO.lvp", "DEMO"},
        {"demo", "demo.LVP", "DEMO"},
        {"DEMO.EXE", "DEMO.lvp", "DEMO"},
        {"Demo.exe.bin", "demo.lvp", "DEMO"},
        // Cut to 31 characters before ".EXE" is sought: the extension's
        // start stays in the name.
        {"abcdefghijklmnopqrstuvwxyz01.exe", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01.EX.lvp", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01.EX"},
    };
    // The number gives each case its own folder and its own width, 501 to 505. Without that, names
    // that differ only in case could find the document of another case.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string folder = "prog" + std::to_string(++n);
        WriteWide(folder + "/" + c.document, static_cast<std::int16_t>(500 + n));
        // Only the path of the program matters: no program file is written there.
        tbx::SetProgramFileOverride(dir / (folder + "/" + c.program));
        // Put back in each round, so that the name checked below was set by this round's call.
        PlayerName = "Player";
        ASSERT_TRUE(OpenDocumentNamedAfterProgram());
        EXPECT_EQ(PlayerName, c.playerName);
        EXPECT_EQ(TheScenario.DocumentWidth, 500 + n);
        EXPECT_EQ(DocumentOpen, 1);
    }
}

// The player's name changes only once a document is found. Here none is, so "Player" stays, and
// the failure shows in LastOSError rather than in a box.
TEST_F(SourcesTest, ProgramWithoutItsDocumentKeepsTheDefaultName) {
    tbx::SetProgramFileOverride(dir / "bin/DEMO");
    PlayerName = "Player";
    EXPECT_FALSE(OpenDocumentNamedAfterProgram());
    EXPECT_EQ(PlayerName, "Player");
    EXPECT_NE(LastOSError, 0);
    EXPECT_TRUE(user.boxes.empty());
}

// The file exists, so the program's name is taken before the read is tried, and it stays when the
// read fails. This differs from the case above, where no file is found.
TEST_F(SourcesTest, ProgramDocumentThatFailsToReadKeepsTheProgramsName) {
    dir.Write("bin/DEMO.lvp", std::string(36, '\0'));
    tbx::SetProgramFileOverride(dir / "bin/DEMO");
    EXPECT_FALSE(OpenDocumentNamedAfterProgram());
    EXPECT_EQ(PlayerName, "DEMO");
    EXPECT_EQ(DocumentOpen, 0);
}

TEST_F(SourcesTest, DialogChoosesTheDocument) {
    const std::string chosen = WriteWide("picked/One.lvp", 333);
    dialogs.QueueCancel();
    EXPECT_FALSE(OpenDocumentFromDialog());
    // A file that is no scenario is refused after the choice was made, and the dialog is not shown
    // again by the same call. That is why three calls make exactly three requests below.
    dialogs.QueueChoice(dir.Write("picked/notes.txt", "text"));
    EXPECT_FALSE(OpenDocumentFromDialog());
    dialogs.QueueChoice(chosen);
    ASSERT_TRUE(OpenDocumentFromDialog());
    EXPECT_EQ(TheScenario.DocumentWidth, 333);
    EXPECT_EQ(DocumentHasFile, 1);
    EXPECT_EQ(dialogs.requests.size(), 3u);
}

TEST_F(SourcesTest, DialogLinkDocumentIsDownloaded) {
    const std::string link = dir.Write("picked/Remote.lvu", "http://example.invalid/a.lvp");
    dialogs.QueueChoice(link);
    // No downloader is set yet, so the chosen link document cannot be turned into a scenario.
    EXPECT_FALSE(OpenDocumentFromDialog());

    const std::string local = WriteWide("cache/a.lvp", 345);
    std::vector<std::string> asked;
    SetLinkDocumentDownloader([&](const std::string& path, tbx::FSSpec& spec) {
        asked.push_back(path);
        return tbx::FSSpecFromHostPath(local, spec) == tbx::noErr;
    });
    dialogs.QueueChoice(link);
    ASSERT_TRUE(OpenDocumentFromDialog());
    EXPECT_EQ(asked, std::vector<std::string>{tbx::NativePathFromHost(link)});
    EXPECT_EQ(TheScenario.DocumentWidth, 345);
}

// --- The media gate --------------------------------------------------------------------

class FakeMedia final : public tbx::MediaProvider {
public:
    tbx::OSErr Gestalt(tbx::OSType selector, std::int32_t* response) override {
        // The QuickTime version gets the movie answers; any other selector gets those for
        // panoramas.
        const bool movies = selector == tbx::gestaltQuickTimeVersion;
        const tbx::OSErr err = movies ? moviesErr : panoramasErr;
        *response = movies ? movieVersion : panoramaVersion;
        // The version is written even when an error is returned. A gate that ignored the error
        // would therefore see a good version and pass.
        return err;
    }
    bool HasComponent(std::string_view name) override { return name == "QuickTimeVR.qtx"; }
    tbx::OSErr EnterMovies() override {
        // Counts the calls, so that a test can tell how many times the gate looked for the
        // toolkit.
        ++entered;
        return enterResult;
    }
    // The default versions are high enough to pass the gate; a test lowers one or sets an error to
    // make it fail.
    std::int32_t movieVersion = 0x07000000;
    std::int32_t panoramaVersion = 0x02000000;
    tbx::OSErr moviesErr = 0;
    tbx::OSErr panoramasErr = 0;
    tbx::OSErr enterResult = 0;
    int entered = 0;
};

TEST(MediaGate, VersionsThatPass) {
    struct Case {
        std::int32_t movies;
        std::int32_t panoramas;
        tbx::OSErr moviesErr;
        tbx::OSErr panoramasErr;
        bool passes;
    };
    // The first two rows mark the limit for movies: a high word of 0x0500 passes and 0x04FF does
    // not, whatever the low word holds. For panoramas 0x0200 passes and 0x01FF fails. 0x80000000
    // has the high word -32768 when signed, so it is below the limit.
    const std::vector<Case> cases = {
        {0x05000000, 0x02000000, 0, 0, true},
        {0x04FFFFFF, 0x02000000, 0, 0, false},
        {0x05000000, 0x01FF0000, 0, 0, false},
        {0x7FFF0000, 0x7FFF0000, 0, 0, true},
        // The high word is read as a signed number.
        {static_cast<std::int32_t>(0x80000000u), 0x02000000, 0, 0, false},
        {0x07000000, 0x02000000, tbx::gestaltUndefSelectorErr, 0, false},
        {0x07000000, 0x02000000, 0, tbx::gestaltUndefSelectorErr, false},
    };
    // One object serves all rows, so each row sets all four values and nothing carries over from
    // the row before.
    FakeMedia media;
    tbx::SetMediaProvider(&media);
    for (const Case& c : cases) {
        media.movieVersion = c.movies;
        media.panoramaVersion = c.panoramas;
        media.moviesErr = c.moviesErr;
        media.panoramasErr = c.panoramasErr;
        EXPECT_EQ(HasMediaToolkit(), c.passes) << std::hex << c.movies << " " << c.panoramas;
    }
    // The provider is a local object, so it must be taken out before the test ends and the pointer
    // dangles.
    tbx::SetMediaProvider(nullptr);
    // This layer's own answers pass.
    EXPECT_TRUE(HasMediaToolkit());
}

// ProbeMediaComponents fills the eight bytes of ComponentPresent, 1 for a component that is there.
// The first part asks this layer, whose answers follow the capabilities table; the second asks a
// provider that replaces them.
TEST(MediaGate, OwnComponentsAreTheOnesThisLayerProvides) {
    tbx::Capabilities table;
    table.mpeg4 = true;
    table.music = false;
    tbx::SetSystemCapabilities(&table);
    ProbeMediaComponents();
    EXPECT_EQ(ComponentPresent, (std::array<std::uint8_t, 8>{0, 1, 1, 1, 0, 0, 0, 1}));
    tbx::SetSystemCapabilities(nullptr);
    FakeMedia media;
    tbx::SetMediaProvider(&media);
    ProbeMediaComponents();
    // FakeMedia knows the single name "QuickTimeVR.qtx", so the one byte set shows that this
    // component has the last place, index 7.
    EXPECT_EQ(ComponentPresent, (std::array<std::uint8_t, 8>{0, 0, 0, 0, 0, 0, 0, 1}));
    tbx::SetMediaProvider(nullptr);
    // The array is global and would otherwise carry the fake answers into later tests.
    ComponentPresent.fill(0);
}

// Each test starts with a toolkit that is too old and with a PATH of two empty folders. The tests
// put an installer or a shortcut there and queue the answers to the boxes in the order in which
// the gate will ask.
class GateTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        tbx::SetMediaProvider(&media);
        // High word 0x0400 is below the 0x0500 the gate wants, so the first look fails unless a
        // test changes it.
        media.movieVersion = 0x04000000;
        const char* path = std::getenv("PATH");
        // Copied into a string before PATH is changed, because setenv may make the pointer from
        // getenv invalid. The two new folders keep an installer on the real PATH from being found.
        savedPath_ = path ? path : "";
        ::setenv("PATH", (dir.MakeFolder("path1") + ":" + dir.MakeFolder("path2")).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", savedPath_.c_str(), 1);
        ShellTest::TearDown();
    }

    static constexpr const char* kNeedText =
        "QuickTime is needed to use this presentation. Would you like to install it ?";
    static constexpr const char* kRunningText =
        "QuickTime installation is running. Please wait until completion and click OK.";

    void ExpectNeedBox(const tbx::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, kNeedText);
        EXPECT_EQ(box.caption, "");
        EXPECT_EQ(box.buttons, tbx::MessageButtons::OkCancel);
        EXPECT_EQ(box.icon, tbx::MessageIcon::Error);
        EXPECT_FALSE(box.overMainWindow);
    }
    void ExpectRunningBox(const tbx::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, kRunningText);
        EXPECT_EQ(box.caption, "");
        EXPECT_EQ(box.buttons, tbx::MessageButtons::Ok);
        EXPECT_EQ(box.icon, tbx::MessageIcon::Information);
        EXPECT_FALSE(box.overMainWindow);
    }

    FakeMedia media;

private:
    std::string savedPath_;
};

TEST_F(GateTest, CancelEndsTheProgramBeforeAnyDocument) {
    user.QueueAnswer(tbx::kAnswerCancel);
    // The file named here does not exist. If the program had gone on to the document, a second box
    // would have told so; a single box and PlayerMode still 0 show that it stopped at the gate.
    EXPECT_EQ(PlayerProgramMain({dir / "a.lvp"}), 0);
    ASSERT_EQ(user.boxes.size(), 1u);
    ExpectNeedBox(user.boxes[0]);
    EXPECT_TRUE(shell.requests.empty());
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_EQ(PlayerMode, 0);
}

// The person agrees to install, but neither folder of PATH holds an installer or a shortcut to
// one. The program ends with 0, without the running box, since nothing was started.
TEST_F(GateTest, MissingInstallerEndsTheProgramWithoutAnotherBox) {
    user.QueueAnswer(tbx::kAnswerOk);
    EXPECT_EQ(PlayerProgramMain({}), 0);
    EXPECT_EQ(user.boxes.size(), 1u);
    EXPECT_TRUE(shell.requests.empty());
    EXPECT_EQ(InstallerStarted, 0);
}

TEST_F(GateTest, InstallerStartsOnceAndTheGateAsksAgain) {
    // The installer lies in the second folder, so the search has to go on past the empty first
    // one.
    const std::string installer = dir.Write("path2/QuickTimeInstaller.exe", "installer");
    // OK to install, OK when it runs; still too old: OK again goes straight
    // to the running box; then Cancel.
    for (int answer : {tbx::kAnswerOk, tbx::kAnswerOk, tbx::kAnswerOk, tbx::kAnswerOk, tbx::kAnswerCancel})
        user.QueueAnswer(answer);
    EXPECT_EQ(PlayerProgramMain({}), 0);
    ASSERT_EQ(user.boxes.size(), 5u);
    ExpectNeedBox(user.boxes[0]);
    ExpectRunningBox(user.boxes[1]);
    ExpectNeedBox(user.boxes[2]);
    ExpectRunningBox(user.boxes[3]);
    ExpectNeedBox(user.boxes[4]);
    // Two of the three need boxes were answered with OK, yet the installer was opened once.
    // InstallerStarted, set by the first start, makes the second round skip the launch.
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].kind, tbx::ShellTarget::Document);
    EXPECT_EQ(shell.requests[0].target, installer);
    EXPECT_EQ(InstallerStarted, 1);
    // The toolkit is entered once per look: before each of the three need boxes.
    EXPECT_EQ(media.entered, 3);
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(GateTest, ShortcutToTheInstallerIsFoundWhenTheInstallerIsNot) {
    const std::string link = dir.Write("path1/QuickTimeInstaller.exe.lnk", "link");
    user.QueueAnswer(tbx::kAnswerOk);
    user.QueueAnswer(tbx::kAnswerOk);
    user.QueueAnswer(tbx::kAnswerCancel);
    EXPECT_EQ(PlayerProgramMain({}), 0);
    ASSERT_EQ(shell.requests.size(), 1u);
    // The shortcut's own path is handed to the shell; it is not resolved to its target first.
    EXPECT_EQ(shell.requests[0].target, link);
}

TEST_F(GateTest, InstallerThatCannotBeOpenedEndsTheProgram) {
    dir.Write("path1/QuickTimeInstaller.exe", "installer");
    // The installer is found and the request is made, but the shell reports failure.
    // InstallerStarted then stays 0, and the running box is not shown.
    shell.succeed = false;
    user.QueueAnswer(tbx::kAnswerOk);
    EXPECT_EQ(PlayerProgramMain({}), 0);
    EXPECT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(InstallerStarted, 0);
}

TEST_F(GateTest, InstalledToolkitLetsTheProgramGoOnToTheDocument) {
    dir.Write("path1/QuickTimeInstaller.exe", "installer");
    user.QueueAnswer(tbx::kAnswerOk);
    user.QueueAnswer(tbx::kAnswerOk);
    // The person installs while the running box is up.
    int opened = 0;
    // Stands in for the shell and raises the movie version at the moment the installer is opened.
    // The gate sees the new version at its next look, after the running box is answered. A local
    // class cannot use the test's variables directly, hence the two pointers.
    struct Upgrading final : tbx::ShellBackend {
        FakeMedia* media = nullptr;
        int* opened = nullptr;
        bool Open(tbx::ShellTarget, const std::string&) override {
            ++*opened;
            media->movieVersion = 0x07000000;
            return true;
        }
    } upgrading;
    upgrading.media = &media;
    upgrading.opened = &opened;
    // Takes the place of the fixture's shell until the test ends, so launches are counted in the
    // local counter and not in the fixture's list.
    tbx::ScopedShellBackend scoped(upgrading);
    dialogs.QueueCancel();
    EXPECT_EQ(PlayerProgramMain({}), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(user.boxes.size(), 2u);
    // Past the gate: no command line, no document beside the program, the
    // dialog cancelled.
    EXPECT_EQ(dialogs.requests.size(), 1u);
    // PlayerMode is set only past the gate; after a cancel at the gate it is still 0.
    EXPECT_EQ(PlayerMode, 1);
}

// --- Whole runs ----------------------------------------------------------------------

class ProgramRunTest : public ShellTest {
protected:
    void TearDown() override {
        // The hook holds this fixture and, through the test's function, references to the test's
        // locals. It must be gone before they are used again by a later loop.
        SetMessageLoopTurnHook(nullptr);
        ShellTest::TearDown();
    }
    // A hook that gives up on a run that does not end.
    void GuardTurns(int limit, std::function<void(int)> onTurn) {
        // Counting starts over at each call, so a test that runs the program several times calls
        // this before each run.
        turns_ = 0;
        // The limit and the function are copied into the hook, since both are parameters that end
        // with this call while the hook lives on.
        SetMessageLoopTurnHook([this, limit, onTurn] {
            ++turns_;
            if (onTurn) onTurn(turns_);
            // The test's own step runs first, so it still gets the turn past the limit. With a
            // limit of 10 the exception comes at turn 11 and breaks out of a loop that would
            // otherwise hang the tests.
            if (turns_ > limit) throw std::runtime_error("the loop did not end");
        });
    }
    int turns() const { return turns_; }

private:
    int turns_ = 0;
};

TEST_F(ProgramRunTest, CancelInTheOpenDialogEndsWithZero) {
    dialogs.QueueCancel();
    GuardTurns(10, nullptr);
    EXPECT_EQ(PlayerProgramMain({}), 0);
    EXPECT_EQ(dialogs.requests.size(), 1u);
    // No turn at all: without a document the message loop is never entered.
    EXPECT_EQ(turns(), 0);
    EXPECT_EQ(DocumentOpen, 0);
    EXPECT_TRUE(user.boxes.empty());
}

// A scenario named on the command line that cannot be opened: a message
// that names the file and says why, then the open dialog; cancelled, the
// program ends with status 1.
TEST_F(ProgramRunTest, UnopenableCommandLineScenarioSaysWhyThenAsks) {
    ASSERT_TRUE(LoadMessageTableFile(LV6_MESSAGES_EN));
    const std::string whole = lv6test::PackedScenarioBytes(OneScreenScenario(200, 100, 0x000000));
    auto newer = OneScreenScenario(200, 100, 0x000000);
    // A version above what this player reads, in a file that is otherwise whole, so the version
    // alone causes the refusal.
    newer.header.version = 6006;
    // A screen name that fills its field.
    auto named = OneScreenScenario(200, 100, 0x000000);
    const std::string longest(21, 'Q');
    named.screens[0].name = longest;
    // Takes the terminator after the name out of the unpacked body, so a reader that looks for the
    // end of the name runs on past its field. The result is packed again below, so the damage lies
    // in the scenario's data and not in the packing.
    const std::string endless = lv6test::WithoutTerminatorAfter(lv6test::BodyBytes(named), longest);
    // An empty result would mean that the name was not found and the case would test something
    // else.
    ASSERT_FALSE(endless.empty());
    struct Case {
        const char* label;
        std::string path;
        std::string message;  // empty: none
    };
    // Paths are UTF-8, but the messages are in the model's Windows-1252: the accented letter is
    // \xC3\xA9 in the path and \xE9 in the text. The last file holds the bytes of a whole
    // scenario, so only its extension has it refused.
    const std::vector<Case> cases = {
        {"missing, accented", dir / "films/d\xC3\xA9mo.lvp", "\"d\xE9mo.lvp\" cannot be opened.\nThe file cannot be found."},
        {"a folder", dir.MakeFolder("Folder.lvp"), "\"Folder.lvp\" cannot be opened.\nThis is a folder, not a file."},
        {"cut short", dir.Write("cut.lvp", whole.substr(0, whole.size() / 2)),
         "\"cut.lvp\" cannot be opened.\nThe file is damaged."},
        {"no scenario", dir.Write("notes.lvp", std::string(300, 'x')),
         "\"notes.lvp\" cannot be opened.\nThe file is not a scenario."},
        {"a name with no end", dir.Write("endless.lvp", lv6test::PackedScenarioWithBody(named.header, endless)),
         "\"endless.lvp\" cannot be opened.\nThe file is damaged."},
        {"newer", WriteScenario("newer.lvp", newer),
         "\"newer.lvp\" cannot be opened.\nThis file was made by a newer version of the player and cannot be read."},
        {"shorter than a header", dir.Write("short.lvp", "LV"),
         "\"short.lvp\" cannot be opened.\nThe file ends before all its data could be read."},
        {"an older document, refused without a word", dir.Write("old.lv6", whole), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one test, so state, boxes and dialog requests are cleared for the counts
        // below to belong to this run.
        ResetEverything();
        user.boxes.clear();
        dialogs.requests.clear();
        // After the refusal the program goes on to the dialog, so each run needs a cancel waiting.
        dialogs.QueueCancel();
        GuardTurns(10, nullptr);
        // Cancelling the dialog alone ends with 0; it is the failed scenario from the command line
        // that makes the status 1.
        EXPECT_EQ(PlayerProgramMain({c.path}), 1);
        if (c.message.empty()) {
            EXPECT_TRUE(user.boxes.empty());
        } else {
            ASSERT_EQ(user.boxes.size(), 1u);
            EXPECT_EQ(user.boxes[0].text, c.message);
            // One box for them all, a file of another version included.
            EXPECT_EQ(user.boxes[0].caption, "Error");
            EXPECT_EQ(user.boxes[0].icon, tbx::MessageIcon::Warning);
        }
        // Then the open dialog, for another scenario.
        EXPECT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(turns(), 0);
        EXPECT_EQ(DocumentOpen, 0);
    }
}

TEST_F(ProgramRunTest, AnotherScenarioPlayedAfterARefusedOneEndsWithZero) {
    const std::string good = WriteScenario("good.lvp", OneScreenScenario(200, 100, 0x000000));
    dialogs.QueueChoice(good);
    GuardTurns(200, [&](int turn) {
        // Closing the window is the way to end a run that plays; the close is posted from inside
        // the loop, since the window does not exist before it.
        if (turn == 2) tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
    });
    // The status is 0 because a scenario was played in the end, although the one named on the line
    // was missing and had its box.
    EXPECT_EQ(PlayerProgramMain({dir / "absent.lvp"}), 0);
    EXPECT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(TheScenario.DocumentWidth, 200);
}

// Shows the order of the sources: the line's document is refused, the one named after the program
// is then found, and the dialog is never reached.
TEST_F(ProgramRunTest, RefusedCommandLineFallsToTheProgramsDocument) {
    WriteScenario("X.LV6", OneScreenScenario(300, 200, 0x000000));
    WriteScenario("bin/LV6PLAYER.lvp", OneScreenScenario(320, 240, 0x102030));
    std::string title;
    GuardTurns(200, [&](int turn) {
        // The title is read during the run because the window is gone once the program returns.
        if (turn == 1) title = tbx::HostWindowTitle(ExecHostWindow);
        if (turn == 2) tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(PlayerProgramMain({dir / "X.LV6", "-=kid"}), 0);
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_EQ(TheScenario.DocumentWidth, 320);
    // The program's name replaced the child's; child mode stays.
    EXPECT_EQ(title, "LV6PLAYER");
    EXPECT_EQ(ChildPlayerMode, 1);
}

TEST_F(ProgramRunTest, WrittenScenarioPlaysUntilItsWindowIsClosed) {
    auto s = OneScreenScenario(640, 480, 0x336699);
    // Expected back in DocumentModeByte after the run.
    s.header.optionCode = 3;
    s.header.windowColor = lv6test::WideColor(0x123456);
    const std::string path = WriteScenario("shows/Small.lvp", s);

    tbx::Rect frame{};
    tbx::RGBColor background{};
    bool visible = false;
    GuardTurns(500, [&](int turn) {
        // The window's measures are kept on the first turn; after the run ExecHostWindow is null
        // and there is nothing left to ask.
        if (turn == 1) {
            frame = tbx::GetHostWindowRect(ExecHostWindow);
            background = tbx::ClassBackground(ExecHostWindow);
            visible = tbx::IsHostWindowVisible(ExecHostWindow);
        }
        if (turn == 5) tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(PlayerProgramMain({path, "==10,20"}), 0);

    EXPECT_EQ(PlayerMode, 1);
    EXPECT_EQ(DocumentModeByte, 3);
    EXPECT_EQ(frame.left, 10);
    EXPECT_EQ(frame.top, 20);
    // The frame is exactly as large as the document, so the window has no border or title that
    // adds to it.
    EXPECT_EQ(frame.right - frame.left, 640);
    EXPECT_EQ(frame.bottom - frame.top, 480);
    EXPECT_TRUE(visible);
    // The player's window takes the screen's colour, 0x336699, not the header's window colour.
    // Each byte is repeated to make 16 bits: 0x33 becomes 0x3333.
    EXPECT_EQ(background, (tbx::RGBColor{0x3333, 0x6666, 0x9999}));
    // The close was taken at turn 5 and the loop ended at once after it.
    EXPECT_GE(turns(), 5);
    EXPECT_LE(turns(), 7);
    EXPECT_EQ(PlayerEnded, 1);
    EXPECT_EQ(ExecHostWindow, nullptr);
    EXPECT_EQ(tbx::FindHostWindow("Exec Window", "Player"), nullptr);
    // Any box is an error in this run, and its text is put in the report to tell why.
    for (const auto& box : user.boxes) ADD_FAILURE() << box.caption << ": " << box.text;
}

TEST_F(ProgramRunTest, BackdropFromTheHeaderCoversTheScreenInTheWindowColour) {
    auto s = OneScreenScenario(320, 200, 0xFFFFFF);
    // This header field is what brings up the backdrop window behind the player.
    s.header.framedWindow = 1;
    // The low bytes are chosen to differ from the high ones. Just the high byte counts and is
    // repeated, so 0x12FF becomes 0x1212 and 0x5600 becomes 0x5656.
    s.header.windowColor = lv6test::TestColor{0x12FF, 0x34FF, 0x5600};
    const std::string path = WriteScenario("Backdrop.lvp", s);
    tbx::Rect backdropFrame{}, playerFrame{};
    tbx::RGBColor colour{};
    std::uint32_t backdropStyle = 0, playerStyle = 0;
    tbx::HWND parent = nullptr;
    GuardTurns(200, [&](int turn) {
        if (turn != 1) return;
        // A failure here leaves this function, not the test. The close is then never posted, and
        // the turn limit ends the run.
        ASSERT_NE(BackdropWindow, nullptr);
        backdropFrame = tbx::GetHostWindowRect(BackdropWindow);
        playerFrame = tbx::GetHostWindowRect(ExecHostWindow);
        colour = tbx::ClassBackground(BackdropWindow);
        backdropStyle = tbx::HostWindowStyle(BackdropWindow);
        playerStyle = tbx::HostWindowStyle(ExecHostWindow);
        parent = tbx::HostWindowParent(ExecHostWindow);
        tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(PlayerProgramMain({path}), 0);
    // The order is top, left, bottom, right: the backdrop covers the model screen of 1024 by 768.
    EXPECT_EQ(backdropFrame, (tbx::Rect{0, 0, 768, 1024}));
    EXPECT_EQ(colour, (tbx::RGBColor{0x1212, 0x3434, 0x5656}));
    EXPECT_EQ(backdropStyle, tbx::WS_POPUP | tbx::WS_VISIBLE | tbx::WS_DISABLED);
    // Visibility is masked out, so the test does not depend on whether the window is already shown
    // at the first turn.
    EXPECT_EQ(playerStyle & ~tbx::WS_VISIBLE, tbx::WS_POPUP | tbx::WS_CLIPCHILDREN);
    EXPECT_NE(parent, nullptr);
    // Without a place on the line the window is centred: (768 - 200) / 2 = 284 from the top and
    // (1024 - 320) / 2 = 352 from the left, then 200 down and 320 across.
    EXPECT_EQ(playerFrame, (tbx::Rect{284, 352, 484, 672}));
    EXPECT_EQ(BackdropWindow, nullptr);
}

TEST_F(ProgramRunTest, TerminationRequestClosesThePlayerWindow) {
    const std::string path = WriteScenario("Term.lvp", OneScreenScenario(200, 100, 0x000000));
    GuardTurns(200, [&](int turn) {
        // The signal is raised in the loop's own thread and handled before raise returns. The loop
        // has to notice the request by itself within a few turns.
        if (turn == 3) std::raise(SIGTERM);
    });
    EXPECT_EQ(PlayerProgramMain({path}), 0);
    EXPECT_LE(turns(), 6);
    EXPECT_EQ(QuitRequested, 1);
}

// Each way a person, a script or the system ends the player.
struct WayOut {
    const char* name;
    // Called once, from the hook on turn 3, while the player's window is up.
    std::function<void()> take;
};

TEST_F(ProgramRunTest, EveryWayOutRemovesTheSnapshotFiles) {
    const std::vector<WayOut> ways = {
        {"Escape", [] { tbx::PostHostMessage(ExecHostWindow, tbx::WM_KEYDOWN, tbx::VK_ESCAPE, 0); }},
        {"the window closed", [] { tbx::PostHostMessage(ExecHostWindow, tbx::WM_CLOSE, 0, 0); }},
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGINT", [] { std::raise(SIGINT); }},
        // What the script's ClosePlayer leaves for the loop.
        {"ClosePlayer", [] { QuitRequested = 1; }},
    };
    auto s = OneScreenScenario(200, 100, 0x000000);
    // Lets the Escape key end the player, which the first way depends on.
    s.header.escapeQuits = 1;
    const std::string path = WriteScenario("Ways.lvp", s);
    // Five whole runs in one process: a quit or stop request left over from one would end the next
    // too early, before the files are seen on turn 2.
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        bool filesWhileRunning = false;
        GuardTurns(200, [&](int turn) {
            if (turn == 2)
                filesWhileRunning = std::filesystem::exists(UndoFilePath()) && std::filesystem::exists(FastFilePath());
            if (turn == 3) way.take();
        });
        EXPECT_EQ(PlayerProgramMain({path}), 0);
        EXPECT_LE(turns(), 6);
        // Without this check the two below would also pass if the files had never been made.
        EXPECT_TRUE(filesWhileRunning);
        EXPECT_FALSE(std::filesystem::exists(UndoFilePath()));
        EXPECT_FALSE(std::filesystem::exists(FastFilePath()));
        EXPECT_EQ(PlayerEnded, 1);
    }
}

// The person picks a file as the session ends: the request came while the
// dialog was up.
class StoppedWhileChoosing final : public tbx::DialogBackend {
public:
    explicit StoppedWhileChoosing(std::string chosen) : chosen_(std::move(chosen)) {}
    std::optional<std::string> Run(const tbx::FileDialogRequest&) override {
        // Raised before the choice is returned, so the program gets a valid file with the stop
        // already pending.
        std::raise(SIGTERM);
        return chosen_;
    }

private:
    std::string chosen_;
};

TEST_F(ProgramRunTest, AStopRequestDuringTheOpenDialogEndsWithZeroWithoutPlaying) {
    // The chosen scenario is whole and would play, so the stop alone accounts for the missing
    // window and the zero turns.
    StoppedWhileChoosing choosing(WriteScenario("Chosen.lvp", OneScreenScenario(200, 100, 0x000000)));
    tbx::ScopedDialogBackend scoped(choosing);
    GuardTurns(10, nullptr);
    EXPECT_EQ(PlayerProgramMain({}), 0);
    EXPECT_EQ(turns(), 0);
    EXPECT_EQ(ExecHostWindow, nullptr);
    EXPECT_FALSE(std::filesystem::exists(UndoFilePath()));
    EXPECT_FALSE(std::filesystem::exists(FastFilePath()));
    // The stop is the program's own business: the next program starts afresh.
    EXPECT_FALSE(tbx::StopRequested());
}

// The session ends while the message about the named scenario is up: the
// box is answered as the window system closes it, and nothing was played.
class StoppedAtTheMessage final : public tbx::UserBackend {
public:
    // Wraps the fixture's user, who must outlive it. Boxes are still recorded there, and the calls
    // other than the box are passed on unchanged.
    explicit StoppedAtTheMessage(tbx::ScriptedUser& user) : user_(user) {}
    int ShowMessageBox(const tbx::MessageBoxRequest& request) override {
        std::raise(SIGTERM);
        // Called so that the box is recorded; its answer is dropped in favour of the cancel below.
        user_.ShowMessageBox(request);
        return tbx::kAnswerCancel;
    }
    void SetCursorShape(tbx::CursorShape shape) override { user_.SetCursorShape(shape); }
    void SetCursorVisible(bool visible) override { user_.SetCursorVisible(visible); }
    void Beep() override { user_.Beep(); }
    bool IsKeyDown(tbx::Key key) override { return user_.IsKeyDown(key); }
    tbx::Point PointerPosition() override { return user_.PointerPosition(); }
    tbx::ScreenMetrics Screen() override { return user_.Screen(); }

private:
    tbx::ScriptedUser& user_;
};

TEST_F(ProgramRunTest, AStopAtTheCannotBeOpenedMessageEndsWithOne) {
    ASSERT_TRUE(LoadMessageTableFile(LV6_MESSAGES_EN));
    StoppedAtTheMessage stopping(user);
    tbx::ScopedUserBackend scoped(stopping);
    // The window system's dialog opens no more once the stop came.
    dialogs.QueueCancel();
    GuardTurns(10, nullptr);
    // The status is 1, not 0 as for a stop in the dialog, because a scenario named on the line had
    // already failed to open.
    EXPECT_EQ(PlayerProgramMain({dir / "absent.lvp"}), 1);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, "\"absent.lvp\" cannot be opened.\nThe file cannot be found.");
    EXPECT_EQ(turns(), 0);
    EXPECT_FALSE(std::filesystem::exists(UndoFilePath()));
    EXPECT_FALSE(std::filesystem::exists(FastFilePath()));
}

// A server that never answers: the stop ends the wait, with no message
// after it, and the link's scenario is not played.
TEST_F(ProgramRunTest, AStopWhileALinkDocumentWaitsEndsWithOneAndNoMessage) {
    ASSERT_TRUE(LoadMessageTableFile(LV6_MESSAGES_EN));
    const std::string link = dir.Write("Remote.lvu", "http://127.0.0.1:9/show.lvp\r\n");
    SetLinkDocumentDownloader([&](const std::string&, tbx::FSSpec&) {
        // The downloader fails just as it does for a silent server, where a message follows. Here
        // the stop is already pending, and that must keep the box away.
        std::raise(SIGTERM);
        return false;
    });
    GuardTurns(10, nullptr);
    EXPECT_EQ(PlayerProgramMain({link}), 1);
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(turns(), 0);
    // The wait window is taken down on this way out as well.
    EXPECT_EQ(LoadProgressWindow(), nullptr);
}

}  // namespace
}  // namespace program_entry_test
