// The file statements run as script lines in the headless player, over
// files each test makes in a folder of its own, and the dialogs answered
// by a script.

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "player/model/variables.h"
#include "player/script/file_statements.h"
#include "player/script/system_variables.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/mac_files.h"
#include "statements_fixture.h"
#include "support/player/temp_dir.h"

namespace file_statements_test {
namespace {

using namespace lv6;

// Tests drive statements through Do, which expects no script error and hands back FileError, so
// the two kinds of failure stay apart: Line's result for a badly formed line, FileError for a file
// that could not be used. Results come back through three script variables made in SetUp: "ref"
// for the file reference number, "n" for numbers and "t" for text.
class FileStatementsTest : public lv6test::StatementsTest {
protected:
    // The count of open files is taken before a test opens its own, so later checks compare with
    // this start and not with zero.
    void SetUp() override {
        StatementsTest::SetUp();
        FileError = 0;
        openAtStart = tbx::OpenFileCount();
        AddNumber("ref", 0);
        AddNumber("n", 0);
        AddText("t", "");
    }
    // Script files are closed here even when a failed ASSERT ended the test early; otherwise they
    // would still be counted when the next test takes its openAtStart.
    void TearDown() override {
        CloseScriptFiles();
        FileError = 0;
        StatementsTest::TearDown();
    }

    // The last argument is 200 plus the last variable index before the addition, so it changes as
    // the list grows and texts added one after another do not share it.
    static std::int16_t AddText(std::string_view name, std::string_view text) {
        return lv6test::AppendTestVariable(name, 0, 1, text, 1,
                                           static_cast<std::uint16_t>(200 + TheScenario.LastVariableIndex));
    }
    // The record is looked up by name at every call, so no reference is held across a later
    // addition to the variable list.
    static VariableRecord& Var(std::string_view name) {
        return VariableListAt(lv6test::IndexOfVariableName(name));
    }
    static double Value(std::string_view name) { return Var(name).CurrentValue(); }
    static std::string Text(std::string_view name) { return Var(name).TextValue(); }

    // A file of the test's folder as a script writes it: quoted.
    std::string Quoted(const std::string& relative) const { return "\"" + dir / relative + "\""; }
    // Runs the line, which must raise nothing; FileError after it.
    static int Do(const std::string& line) {
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. FileError is
        // not cleared first, so a test that must prove that the line itself set the code gives it
        // a known value beforehand.
        EXPECT_EQ(Line(line), 0) << line;
        return FileError;
    }
    // Opens the file into "ref".
    void Open(const std::string& relative) { ASSERT_EQ(Do("OpenFile " + Quoted(relative) + ", ref"), 0) << relative; }

    // The fixture object is new for every test, so the folder is too. It outlives TearDown, which
    // closes the script's files before the folder object is destroyed.
    lv6test::TempDir dir;
    int openAtStart = 0;
};

// Built byte by byte because a plain string literal would end at its first zero when turned into a
// std::string.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

TEST_F(FileStatementsTest, NumberRecordAndByteMakeTheDocumentedFile) {
    // The second argument must be there, but it may name a variable that does not exist: nothing
    // called "ignored" was added and the line still succeeds.
    ASSERT_EQ(Do("CreateFile " + Quoted("data.bin") + ", ignored"), 0);
    Open("data.bin");
    EXPECT_EQ(Do("WriteNumData ref, 1.5"), 0);
    EXPECT_EQ(Do("WriteStringData ref, \"ab\""), 0);
    EXPECT_EQ(Do("WriteByteData ref, 300"), 0);
    EXPECT_EQ(Do("GetEndOfFile ref, n"), 0);
    // 8 bytes for the number, 255 for the text record and 1 for the byte make 264. The position
    // equals the length because the writes ran on from the start.
    EXPECT_EQ(Value("n"), 264);
    EXPECT_EQ(Do("GetFilePos ref, n"), 0);
    EXPECT_EQ(Value("n"), 264);
    EXPECT_EQ(Do("CloseFile ref"), 0);

    // 1.5 is 0x3FF8000000000000, least significant byte first.
    std::string expected = Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F});
    expected += "ab";
    // The record is 255 bytes whatever the text's length: 2 letters and 253 zeros. The last byte
    // is 300 - 256 = 44.
    expected += std::string(253, '\0');
    expected += static_cast<char>(44);
    EXPECT_EQ(lv6test::ReadFileText(dir / "data.bin"), expected);

    // Opening again puts the position back at byte 0, so the reads follow the order of the writes.
    Open("data.bin");
    EXPECT_EQ(Do("ReadNumData ref, n"), 0);
    EXPECT_EQ(Value("n"), 1.5);
    EXPECT_EQ(Do("ReadStringData ref, t"), 0);
    EXPECT_EQ(Text("t"), "ab");
    EXPECT_EQ(Do("ReadByteData ref, n"), 0);
    EXPECT_EQ(Value("n"), 44);
    // At the end: nothing is stored.
    EXPECT_EQ(Do("ReadByteData ref, n"), tbx::eofErr);
    EXPECT_EQ(Value("n"), 44);
    EXPECT_EQ(Do("CloseFile ref"), 0);
    EXPECT_EQ(tbx::OpenFileCount(), openAtStart);
}

TEST_F(FileStatementsTest, NumbersReadBackExactly) {
    dir.Write("n.bin", "");
    Open("n.bin");
    // -0.1 has no exact binary form, 1e300 is far beyond integers and -2147483649 is one below the
    // 32-bit minimum; a detour through text, float or a 32-bit integer would change at least one
    // of them.
    const double values[] = {-0.1, 1e300, -2147483649.0, 0.0};
    for (double v : values) {
        // The value goes straight into the variable, so the script's own parsing of numbers has no
        // part in the comparison.
        Var("n").SetCurrentValue(v);
        EXPECT_EQ(Do("WriteNumData ref, n"), 0);
    }
    EXPECT_EQ(Do("SetFilePos ref, 0"), 0);
    for (double v : values) {
        // A value that is not in the list, so a read that stored nothing cannot pass on what the
        // round before left.
        Var("n").SetCurrentValue(12345);
        EXPECT_EQ(Do("ReadNumData ref, n"), 0);
        EXPECT_EQ(Value("n"), v);
    }
}

// -2.9 becomes -2, and -2 modulo 256 is 254; rounding would give 253. 4294967297 is 2^32 + 1 and
// leaves 1, where a clamp to 2147483647 would leave 255; its negative leaves 255, where a clamp
// would leave 0.
TEST_F(FileStatementsTest, ABytesValueIsTruncatedThenTakenModulo256) {
    const struct {
        const char* value;
        int byte;
    } cases[] = {
        {"-1", 255}, {"2.9", 2}, {"-2.9", 254}, {"255", 255}, {"256", 0}, {"-256", 0},
        // Past the 32-bit range the whole value counts, not a clamp of it.
        {"4294967297", 1}, {"-4294967297", 255},
    };
    for (const auto& c : cases) {
        // The file is emptied for every case, and the comparison below covers its length too, so
        // exactly one byte must have been written.
        dir.Write("b.bin", "");
        Open("b.bin");
        EXPECT_EQ(Do(std::string("WriteByteData ref, ") + c.value), 0) << c.value;
        EXPECT_EQ(Do("CloseFile ref"), 0);
        EXPECT_EQ(lv6test::ReadFileText(dir / "b.bin"), std::string(1, static_cast<char>(c.byte))) << c.value;
    }
}

TEST_F(FileStatementsTest, RecordsAreReadWhereThePositionIs) {
    std::string content = "12345678";
    content += "hello";
    content += std::string(250, '\0');
    content += std::string(255, 'z');
    dir.Write("r.bin", content);
    Open("r.bin");
    EXPECT_EQ(Do("SetFilePos ref, 8"), 0);
    EXPECT_EQ(Do("ReadStringData ref, t"), 0);
    EXPECT_EQ(Text("t"), "hello");
    EXPECT_EQ(Do("GetFilePos ref, n"), 0);
    // 8 + 255: the position moves on by the whole record, not by the five letters of the text.
    EXPECT_EQ(Value("n"), 263);
    // A record without a zero byte is read whole.
    EXPECT_EQ(Do("ReadStringData ref, t"), 0);
    EXPECT_EQ(Text("t"), std::string(255, 'z'));
    // Starting at byte 0 the record runs to its first zero.
    EXPECT_EQ(Do("SetFilePos ref, 0.9"), 0);
    // 0.9 was cut to 0, so these 255 bytes take in the eight digits, "hello" and zeros. Records
    // have no alignment of their own; a read starts wherever the position stands.
    EXPECT_EQ(Do("ReadStringData ref, t"), 0);
    EXPECT_EQ(Text("t"), "12345678hello");
}

TEST_F(FileStatementsTest, ALongTextFillsOneRecordAndNoMore) {
    AddText("long", std::string(300, 'q'));
    dir.Write("l.bin", "");
    Open("l.bin");
    EXPECT_EQ(Do("WriteStringData ref, long"), 0);
    EXPECT_EQ(Do("CloseFile ref"), 0);
    // Of the 300 letters the last 45 are dropped, and a full record has no closing zero.
    EXPECT_EQ(lv6test::ReadFileText(dir / "l.bin"), std::string(255, 'q'));
}

TEST_F(FileStatementsTest, FailuresLeaveTheirCodeAndStoreNothing) {
    dir.Write("short.bin", "abc");
    dir.Write("there.bin", "x");

    // 77 is a marker: a failed open must leave the variable as it was, not put 0 or a stale number
    // there.
    Var("ref").SetCurrentValue(77);
    EXPECT_EQ(Do("OpenFile " + Quoted("missing.bin") + ", ref"), tbx::fnfErr);
    EXPECT_EQ(Value("ref"), 77);
    EXPECT_EQ(Do("DeleteFile " + Quoted("missing.bin")), tbx::fnfErr);
    EXPECT_EQ(Do("CreateFile " + Quoted("there.bin") + ", 0"), tbx::dupFNErr);
    EXPECT_EQ(lv6test::ReadFileText(dir / "there.bin"), "x");
    // A missing folder is the conversion's own code, and nothing is made.
    EXPECT_EQ(Do("CreateFile " + Quoted("nofolder/new.bin") + ", 0"), tbx::dirNFErr);
    EXPECT_FALSE(std::filesystem::exists(dir / "nofolder"));

    Open("short.bin");
    Var("n").SetCurrentValue(5);
    // A number needs 8 bytes and the file has 3. The partial read must not reach the variable.
    EXPECT_EQ(Do("ReadNumData ref, n"), tbx::eofErr);
    EXPECT_EQ(Value("n"), 5);
    // Back to the start, so the text read below meets all three bytes wherever the failed read
    // left the position.
    EXPECT_EQ(Do("SetFilePos ref, 0"), 0);
    Var("t").SetTextValue("kept");
    EXPECT_EQ(Do("ReadStringData ref, t"), tbx::eofErr);
    EXPECT_EQ(Text("t"), "kept");
    EXPECT_EQ(Do("SetFilePos ref, -1"), tbx::posErr);
    EXPECT_EQ(Do("SetFilePos ref, 10"), tbx::eofErr);
    EXPECT_EQ(Do("GetFilePos ref, n"), 0);
    // The file is 3 bytes long, and the position stands at its end after the refused move to 10.
    EXPECT_EQ(Value("n"), 3);

    // The reference number is truncated toward zero and keeps its low 16 bits.
    EXPECT_EQ(Do("GetEndOfFile ref + 65536.9, n"), 0);
    // With 65536 added and the .9 cut off, the low 16 bits are those of ref again, so the same
    // file is found.
    EXPECT_EQ(Value("n"), 3);

    EXPECT_EQ(Do("CloseFile ref"), 0);
    const struct {
        const char* line;
    } closed[] = {{"CloseFile ref"},         {"WriteNumData ref, 1"}, {"ReadNumData ref, n"},
                  {"WriteStringData ref, 1"}, {"ReadStringData ref, t"}, {"WriteByteData ref, 1"},
                  {"ReadByteData ref, n"},   {"GetEndOfFile ref, n"},  {"GetFilePos ref, n"},
                  {"SetFilePos ref, 0"}};
    // Markers again: none of the reads and queries on the closed file may change n or t.
    Var("n").SetCurrentValue(5);
    Var("t").SetTextValue("kept");
    for (const auto& c : closed) {
        // Cleared every time, so the code seen is the one this line set and not the one left by
        // the line before.
        FileError = 0;
        EXPECT_EQ(Do(c.line), tbx::rfNumErr) << c.line;
    }
    EXPECT_EQ(Value("n"), 5);
    EXPECT_EQ(Text("t"), "kept");

    EXPECT_EQ(Do("DeleteFile " + Quoted("short.bin")), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "short.bin"));
}

// CreateFile over a file that is there refuses (-48) and leaves it whole:
// records then written from its start replace as many as they are, and
// those past them stay as they were; deleting the file first starts anew.
TEST_F(FileStatementsTest, RecordsWrittenOverAnOlderFileKeepItsLaterOnes) {
    AddText("rec", "new");
    // A failed ASSERT leaves just the function it stands in, here the lambda or Open, and the test
    // itself goes on. Opening places the position at byte 0, so the records go over the oldest
    // ones first.
    const auto writeRecords = [&](int count) {
        Open("records.bin");
        for (int i = 0; i < count; ++i) ASSERT_EQ(Do("WriteStringData ref, rec"), 0);
        ASSERT_EQ(Do("CloseFile ref"), 0);
    };
    std::string old;
    for (int i = 0; i < 4; ++i) old += "old" + std::string(252, '\0');
    dir.Write("records.bin", old);
    EXPECT_EQ(Do("CreateFile " + Quoted("records.bin") + ", 0"), tbx::dupFNErr);
    writeRecords(3);
    const std::string bytes = lv6test::ReadFileText(dir / "records.bin");
    // ASSERT, because substr below would throw if the file were shorter than three records.
    // Writing 3 * 255 = 765 bytes over 1020 leaves the length alone, as opening does not cut the
    // file.
    ASSERT_EQ(bytes.size(), 4u * 255);
    EXPECT_EQ(bytes.substr(0, 3 * 255), std::string("new" + std::string(252, '\0')) + "new" + std::string(252, '\0') +
                                              "new" + std::string(252, '\0'));
    EXPECT_EQ(bytes.substr(3 * 255), "old" + std::string(252, '\0'));

    EXPECT_EQ(Do("DeleteFile " + Quoted("records.bin")), 0);
    EXPECT_EQ(Do("CreateFile " + Quoted("records.bin") + ", 0"), 0);
    writeRecords(3);
    // With the old file deleted there is no fourth record left, so the length is 765 and not 1020.
    EXPECT_EQ(lv6test::ReadFileText(dir / "records.bin").size(), 3u * 255);
}

TEST_F(FileStatementsTest, FilesOfThePlayerAreNotTheScriptsToTouch) {
    const std::string path = dir.Write("player.bin", "payload");
    tbx::FSSpec spec;
    ASSERT_EQ(tbx::NativePathNameToFSSpec(path, spec), tbx::noErr);
    std::int16_t players = 0;
    // Opened through the toolbox and not by OpenFile: the number is valid and writable there, yet
    // the script statements must refuse it because no script opened it.
    ASSERT_EQ(tbx::FSpOpenDF(spec, tbx::fsRdWrPerm, &players), tbx::noErr);
    Var("ref").SetCurrentValue(players);
    EXPECT_EQ(Do("WriteStringData ref, \"x\""), tbx::rfNumErr);
    EXPECT_EQ(Do("CloseFile ref"), tbx::rfNumErr);
    CloseScriptFiles();
    // CloseScriptFiles must pass over this file too, so one more than at the start is still open.
    // The test has to close it itself, as TearDown will not.
    EXPECT_EQ(tbx::OpenFileCount(), openAtStart + 1);
    EXPECT_EQ(tbx::FSClose(players), tbx::noErr);
    EXPECT_EQ(lv6test::ReadFileText(path), "payload");
}

TEST_F(FileStatementsTest, FilesLeftOpenAreClosedWithTheRun) {
    dir.Write("a.bin", "a");
    dir.Write("b.bin", "b");
    Open("a.bin");
    // A second variable, so that opening b.bin does not overwrite the number of a.bin.
    AddNumber("other", 0);
    ASSERT_EQ(Do("OpenFile " + Quoted("b.bin") + ", other"), 0);
    EXPECT_EQ(tbx::OpenFileCount(), openAtStart + 2);
    CloseScriptFiles();
    EXPECT_EQ(tbx::OpenFileCount(), openAtStart);
    // ref still holds the number from before the closing, which no longer gives access to the
    // file.
    EXPECT_EQ(Do("ReadByteData ref, n"), tbx::rfNumErr);
}

// As root the permission bits do not stop writing; the file system's checks
// drop to another user's for the opening thread alone.
class UnprivilegedFileChecks {
public:
    // Does nothing unless the process runs as root; another user is already held by the permission
    // bits.
    UnprivilegedFileChecks() {
        if (::geteuid() != 0) return;
        ::setfsuid(65534);
        // setfsuid reports no failure: it returns the previous id either way. A second call with
        // -1, which is no valid id, changes nothing and returns the id now in force, which shows
        // whether the first call worked.
        dropped_ = static_cast<int>(::setfsuid(static_cast<uid_t>(-1))) == 65534;
    }
    ~UnprivilegedFileChecks() {
        if (::geteuid() == 0) ::setfsuid(0);
    }
    // True for an ordinary user without any change, and for root only if the id really changed.
    bool Usable() const { return ::geteuid() != 0 || dropped_; }

private:
    bool dropped_ = false;
};

TEST_F(FileStatementsTest, AReadOnlyFileOpensForReadingAndRefusesWrites) {
    const std::string path = dir.Write("ro.bin", "abc");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // The other user must be able to pass through the folder, or the open would fail on the folder
    // and not test the file's own mode.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    {
        UnprivilegedFileChecks checks;
        // The skip returns from the test, and the destructor of checks puts the id back on that
        // way out as well. The scope ends right after the open, since the later statements work on
        // a file already open.
        if (!checks.Usable()) GTEST_SKIP() << "the file system checks cannot be dropped to another user";
        Open("ro.bin");
    }
    EXPECT_EQ(Do("WriteNumData ref, 1"), tbx::wrPermErr);
    EXPECT_EQ(Do("WriteByteData ref, 1"), tbx::wrPermErr);
    EXPECT_EQ(Do("ReadByteData ref, n"), 0);
    // The refused writes did not move the position: the first byte is still the next one read.
    EXPECT_EQ(Value("n"), 'a');
    EXPECT_EQ(Do("CloseFile ref"), 0);
    EXPECT_EQ(lv6test::ReadFileText(path), "abc");
}

TEST_F(FileStatementsTest, TheDialogsAnswerTheirOwnCodes) {
    const std::string existing = dir.Write("chosen.txt", "x");
    tbx::ScriptedDialogs dialogs;
    // Declared after dialogs, so it is destroyed first and the installed backend never outlives
    // the object it refers to.
    tbx::ScopedDialogBackend installed(dialogs);
    Var("t").SetTextValue("before");

    dialogs.QueueCancel();
    // These two dialogs give -1 for a cancel and 0 for a choice. The second argument must be
    // present, but "anything" need not be a variable.
    EXPECT_EQ(Do("ChooseOpenFile t, anything"), -1);
    EXPECT_EQ(Text("t"), "before");
    dialogs.QueueChoice(existing);
    EXPECT_EQ(Do("ChooseOpenFile t, anything"), 0);
    EXPECT_EQ(Text("t"), tbx::NativePathFromHost(existing));
    // The cancelled dialog was recorded too, so the chosen one is at index 1. ASSERT guards the
    // indexing below.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].kind, tbx::FileDialogKind::Open);
    EXPECT_TRUE(dialogs.requests[1].overMainWindow);
    EXPECT_TRUE(dialogs.requests[1].filters.empty());
    EXPECT_TRUE(dialogs.requests[1].fileMustExist);

    Var("t").SetTextValue("before");
    dialogs.QueueCancel();
    EXPECT_EQ(Do("ChooseCreateFile t, anything"), -1);
    EXPECT_EQ(Text("t"), "before");
    const std::string fresh = dir / "fresh.txt";
    dialogs.QueueChoice(fresh);
    EXPECT_EQ(Do("ChooseCreateFile t, anything"), 0);
    EXPECT_EQ(Text("t"), tbx::NativePathFromHost(fresh));
    ASSERT_EQ(dialogs.requests.size(), 4u);
    EXPECT_EQ(dialogs.requests[3].kind, tbx::FileDialogKind::Save);
    EXPECT_TRUE(dialogs.requests[3].filters.empty());
    EXPECT_EQ(dialogs.requests[3].initialName, "");

    // The folder dialog is the other way round: 1 chosen, 0 cancelled.
    Var("t").SetTextValue("before");
    dialogs.QueueCancel();
    EXPECT_EQ(Do("ChooseFolder t"), 0);
    EXPECT_EQ(Text("t"), "before");
    dialogs.QueueChoice(dir.path());
    EXPECT_EQ(Do("ChooseFolder t"), 1);
    EXPECT_EQ(Text("t"), tbx::NativePathFromHost(dir.path()));
    ASSERT_EQ(dialogs.requests.size(), 6u);
    EXPECT_EQ(dialogs.requests[5].kind, tbx::FileDialogKind::Folder);
    EXPECT_TRUE(dialogs.requests[5].overMainWindow);
}

TEST_F(FileStatementsTest, ScriptErrorsComeBeforeAnyFileOrDialog) {
    dir.Write("there.bin", "x");
    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend installed(dialogs);
    const std::string there = Quoted("there.bin");
    // Error 2 is a wrong number of arguments, error 19 a variable that does not exist. The lines
    // name an existing file where they can, so an open made before the arguments were checked
    // would succeed and show in the count.
    const struct {
        std::string line;
        std::int16_t error;
    } cases[] = {
        {"CreateFile " + Quoted("new.bin"), 2},
        {"OpenFile " + there, 2},
        {"OpenFile " + there + ", ref, n", 2},
        {"CloseFile", 2},
        {"DeleteFile " + there + ", x", 2},
        {"WriteNumData ref", 2},
        {"ChooseFolder t, x", 2},
        {"ChooseOpenFile t", 2},
        {"ChooseCreateFile t", 2},
        {"OpenFile " + there + ", nothere", 19},
        {"ReadNumData ref, nothere", 19},
        {"ReadStringData ref, nothere", 19},
        {"ReadByteData ref, nothere", 19},
        {"GetEndOfFile ref, nothere", 19},
        {"GetFilePos ref, nothere", 19},
        {"ChooseOpenFile nothere, x", 19},
        {"ChooseCreateFile nothere, x", 19},
        {"ChooseFolder nothere", 19},
    };
    for (const auto& c : cases) {
        // A choice stands ready, so a dialog opened too early would go through and be recorded in
        // requests.
        dialogs.QueueChoice(dir / "there.bin");
        // 123 shows that a script error leaves FileError alone. Line is called directly below
        // because Do expects no script error.
        FileError = 123;
        EXPECT_EQ(Line(c.line), c.error) << c.line;
        EXPECT_EQ(FileError, 123) << c.line;
        EXPECT_TRUE(dialogs.requests.empty()) << c.line;
        EXPECT_EQ(tbx::OpenFileCount(), openAtStart) << c.line;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "new.bin"));
}

}  // namespace
}  // namespace file_statements_test
