// SendScreenTo over the small headless window: the files it writes read
// back, the dialogs it asks, the printers it prints on, and the pointer it
// leaves shown.

#include "player/script/capture_statements.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/last_os_error.h"
#include "player/runtime/player_state.h"
#include "player/script/system_variables.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pict_format.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/printing.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/user.h"
#include "statements_fixture.h"
#include "support/player/pdf_pages.h"
#include "support/player/script_variables.h"
#include "support/player/picture_reader.h"
#include "support/player/stop_request.h"
#include "support/player/whole_write_sweep.h"

namespace capture_statements_test {
namespace {

using namespace lv6;
using lv6test::FileBytes;
using lv6test::ReadPicture;
using displaytest::kGreen;
using displaytest::kGrey;
using displaytest::kRed;
using displaytest::NearColor;

// The window's update in order; a movie controller's square drawn in the
// window only, never in the scene.
class WindowUpdates final : public lv6test::RuntimeRecorder {
public:
    // Right and bottom are exclusive. In a picture whose corner is the window's point (100, 50),
    // the square covers (70, 70) up to (90, 90).
    static constexpr int kLeft = 170, kTop = 120, kRight = 190, kBottom = 140;
    // The calls are logged by name, so a test can compare their order as well as their presence.
    void InvalidateTextControls() override { calls.push_back("InvalidateTextControls"); }
    void UpdateTextControls() override { calls.push_back("UpdateTextControls"); }
    void InvalidateHtmlObjectWindows() override { calls.push_back("InvalidateHtmlObjectWindows"); }
    void UpdateHtmlObjectWindows() override { calls.push_back("UpdateHtmlObjectWindows"); }
    // Besides logging the call it paints the square, pixel by pixel, straight into the window's
    // port. The green can show up in a picture only if the picture is taken from the window after
    // this call.
    void DrawMovieControllers() override {
        calls.push_back("DrawMovieControllers");
        // Without a port the call is still logged, but there is nothing to draw on.
        if (!PlayerPort) return;
        for (int v = kTop; v < kBottom; ++v)
            for (int h = kLeft; h < kRight; ++h)
                tbx::WritePixel(PlayerPort->pixMap, h, v, 0xFF000000 | kGreen);
    }
};

// The size is tested first, so an empty or very short file is simply no JPEG and nothing past its
// end is read. The same holds for the TIFF and BMP tests.
bool IsJpeg(const std::vector<std::uint8_t>& b) { return b.size() > 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }
// TIFF allows both byte orders: "II" stores the number 42 with its low byte first, "MM" with its
// high byte first.
bool IsTiff(const std::vector<std::uint8_t>& b) {
    return b.size() > 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                            (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42));
}
bool IsBmp(const std::vector<std::uint8_t>& b) { return b.size() > 2 && b[0] == 'B' && b[1] == 'M'; }
bool IsPict(const std::vector<std::uint8_t>& b) { return tbx::LooksLikePict(b.data(), b.size()); }

// Sets up a 200 x 150 document with one red box on grey, and a recorder that adds a green square
// during the window's update. The three colours let a test tell scene, box and window-only drawing
// apart in a picture.
class CaptureStatementsTest : public lv6test::StatementsTest {
protected:
    // The document size and the box must be in place before ComposeScene draws them. The recorder
    // is made last, so composing the scene leaves nothing in its log.
    void SetUp() override {
        StatementsTest::SetUp();
        TheScenario.DocumentWidth = 200;
        TheScenario.DocumentHeight = 150;
        // Red in the scene at (120, 60)-(160, 100).
        AddNamedObject("Box", tbx::MakeRect(120, 60, 160, 100));
        ComposeScene();
        updates = std::make_unique<WindowUpdates>();
    }
    // The tests keep their printers in local variables, so the pointer to them is dropped first.
    // The update recorder is destroyed next, and the base fixture's own recorder is put in its
    // place before the base teardown runs.
    void TearDown() override {
        tbx::SetPrinterBackend(nullptr);
        updates.reset();
        SetRuntimeServices(&recorder);
        StatementsTest::TearDown();
    }
    // Only joins the name to the test's directory; it neither creates nor checks anything.
    std::string PathOf(std::string_view name) const { return dir / std::string(name); }
    // Nothing inside is escaped, so the text itself must not contain a quotation mark.
    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

    // The rectangle 100, 50, 300, 250 on the 200 x 150 window: 100 x 100
    // once cut, the scene's grey and red and the window's own square in it.
    static void ExpectCutWindowArea(const ReadPicture& picture, int tolerance) {
        // A failed ASSERT returns from this helper only, which is enough to keep the pixel reads
        // below from running on a picture that was not drawn.
        ASSERT_TRUE(picture.drawn);
        ASSERT_EQ(picture.Width(), 100);
        ASSERT_EQ(picture.Height(), 100);
        // Picture points are window points less (100, 50): (40, 30) is (140, 80) inside the red
        // box, and (80, 80) is (180, 130) inside the green square. (60, 80) is (160, 130), below
        // the box and left of the square. All four lie away from colour edges, where JPEG would
        // blur them.
        EXPECT_TRUE(NearColor(picture.Pixel(5, 5), kGrey, tolerance));
        EXPECT_TRUE(NearColor(picture.Pixel(40, 30), kRed, tolerance));
        EXPECT_TRUE(NearColor(picture.Pixel(80, 80), kGreen, tolerance));
        EXPECT_TRUE(NearColor(picture.Pixel(60, 80), kGrey, tolerance));
    }

    std::unique_ptr<WindowUpdates> updates;
};

// A row pairs the format word as the script writes it with the test that recognises the resulting
// file. Extension and word can differ in capitals.
struct FormatCase {
    const char* word;
    const char* extension;
    int tolerance;  // JPEG is lossy
    bool (*looksRight)(const std::vector<std::uint8_t>&);
};

// The words are written in mixed case to show that case does not matter. Only JPEG gets a
// tolerance; the other three must return exact colours.
const FormatCase kFormats[] = {
    {"jpg", "jpg", 24, IsJpeg},
    {"TIFF", "tiff", 0, IsTiff},
    {"Bmp", "bmp", 0, IsBmp},
    {"pct", "pct", 0, IsPict},
};

TEST_F(CaptureStatementsTest, EachFormatHoldsTheUpdatedWindowAreaCutToTheWindow) {
    for (const FormatCase& f : kFormats) {
        SCOPED_TRACE(f.word);
        const std::string path = PathOf(std::string("shot.") + f.extension);
        updates->Clear();
        host.user().visibility.clear();
        // Blackens the window first. Grey and red can then be in the picture only if the capture
        // draws the scene again before it copies the pixels.
        tbx::FillPixMap(host.window().pixMap, 0xFF000000);
        // The four numbers are left, top, width and height. 100 + 200 and 50 + 200 give the far
        // corner (300, 250), which the window cuts to (200, 150) and so to 100 x 100.
        EXPECT_EQ(Line("SendScreenTo file, " + Quoted(path) + ", 100, 50, 200, 200, " + f.word), 0);
        // The path was new, and the failed search for it is what stays in LastOSError although the
        // picture is saved. FileError is where the outcome of a save is found.
        EXPECT_EQ(LastOSError, tbx::fnfErr);
        EXPECT_TRUE(f.looksRight(FileBytes(path)));
        ExpectCutWindowArea(ReadPicture(path), f.tolerance);
        // The order counts: text controls and HTML windows are invalidated before they are
        // updated, and the movie controllers are drawn last, over the rest.
        EXPECT_EQ(updates->calls, (std::vector<std::string>{"InvalidateTextControls", "UpdateTextControls",
                                                            "InvalidateHtmlObjectWindows", "UpdateHtmlObjectWindows",
                                                            "DrawMovieControllers"}));
        // One hide followed by one show, so the pointer is out of the way during the capture and
        // back afterwards.
        EXPECT_EQ(host.user().visibility, (std::vector<bool>{false, true}));
    }
}

TEST_F(CaptureStatementsTest, ThePictFileReadsBackExactly) {
    const std::string path = PathOf("exact.pct");
    ASSERT_EQ(Line("SendScreenTo file, " + Quoted(path) + ", 100, 50, 200, 200, pct"), 0);
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    tbx::DecodedImage image;
    ASSERT_TRUE(tbx::ReadPict(bytes.data(), bytes.size(), image));
    ASSERT_EQ(image.width, 100);
    ASSERT_EQ(image.height, 100);
    // Pixels are stored row by row, so (h, v) is at v * width + h. The mask drops the alpha byte,
    // leaving a value that can be compared with the colour constants.
    const auto at = [&](int h, int v) { return image.argb[static_cast<std::size_t>(v * image.width + h)] & 0xFFFFFF; };
    // These points sit on the corners. The box at (120, 60)-(160, 100) becomes (20, 10)-(60, 50)
    // in the picture, so (19, 9) is still grey, (20, 10) and (59, 49) are its first and last red
    // points, and (60, 50) is grey again. An area shifted by one pixel would fail here.
    EXPECT_EQ(at(19, 9), kGrey);
    EXPECT_EQ(at(20, 10), kRed);
    EXPECT_EQ(at(59, 49), kRed);
    EXPECT_EQ(at(60, 50), kGrey);
    EXPECT_EQ(at(70, 70), kGreen);
    EXPECT_EQ(at(99, 99), kGrey);
}

TEST_F(CaptureStatementsTest, TheRectangleIsLeftTopWidthHeightTruncatedAndCutAtTheWindow) {
    // The expected size and the window point that must appear in the picture's top-left corner.
    struct Case {
        const char* numbers;
        int width;
        int height;
        int left;  // the window's point at the picture's top-left corner
        int top;
    };
    // With 10.9 and 100.9 the corner becomes 10 and the width 100, so the right side is 110;
    // truncating the sum 111.8 instead would give 111 and a width of 101. From 150, 100 the far
    // corner (250, 200) is cut to (200, 150), leaving 50 x 50. From -30, -40 the area ends at
    // (130, 110) and starts at 0, 0 after the cut.
    const Case cases[] = {
        // (20, 10, 70, 110) as top, left, bottom, right.
        {"10, 20, 100, 50", 100, 50, 10, 20},
        // Each side truncated, the sums from the truncated corner.
        {"10.9, 20.9, 100.9, 50.9", 100, 50, 10, 20},
        {"150, 100, 100, 100", 50, 50, 150, 100},
        {"-30, -40, 160, 150", 130, 110, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbers);
        const std::string path = PathOf("area.bmp");
        // All rows use one path. Removing the file first means that a picture found afterwards was
        // written by this row.
        std::filesystem::remove(path);
        ASSERT_EQ(Line("SendScreenTo file, " + Quoted(path) + ", " + c.numbers + ", bmp"), 0);
        const ReadPicture picture(path);
        ASSERT_TRUE(picture.drawn);
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_EQ(picture.Height(), c.height);
        // Differences are counted and checked once, so a shifted picture gives a single failure
        // and not one for each pixel. The comparison can be exact because BMP loses nothing.
        int differing = 0;
        for (int v = 0; v < picture.Height(); ++v)
            for (int h = 0; h < picture.Width(); ++h)
                if (picture.Pixel(h, v) != WindowPixel(c.left + h, c.top + v)) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(CaptureStatementsTest, WithoutARectangleTheWholeDocumentIsTaken) {
    const std::string path = PathOf("whole.bmp");
    // Smaller than the 200 x 150 window on purpose: the picture's size then shows that the
    // document, not the window, sets the area.
    TheScenario.DocumentWidth = 120;
    TheScenario.DocumentHeight = 90;
    ASSERT_EQ(Line("SendScreenTo file, " + Quoted(path) + ", bmp"), 0);
    const ReadPicture picture(path);
    ASSERT_TRUE(picture.drawn);
    EXPECT_EQ(picture.Width(), 120);
    EXPECT_EQ(picture.Height(), 90);
}

TEST_F(CaptureStatementsTest, TheFormatIsARawWordOnly) {
    // A string variable holding a valid format word. If the format were evaluated, the row "fmt"
    // would produce a TIFF.
    lv6test::AppendTestVariable("fmt", 0, 1, "tiff", 1, 190);
    for (const char* word : {"png", "fmt", "\"tiff\"", "tif"}) {
        SCOPED_TRACE(word);
        const std::string path = PathOf("raw.out");
        std::filesystem::remove(path);
        ASSERT_EQ(Line("SendScreenTo file, " + Quoted(path) + ", 0, 0, 50, 50, " + word), 0);
        // A word that is not recognised as written raises no error and falls back to JPEG. That
        // covers the quoted "tiff" and the shortened tif as well.
        EXPECT_TRUE(IsJpeg(FileBytes(path)));
    }
}

TEST_F(CaptureStatementsTest, TheDialogProposesTheFormatsNameAndFilter) {
    // A row holds the script line, what the dialog must propose, the name the user accepts and the
    // test for the file that is written.
    struct Case {
        const char* line;
        const char* name;
        const char* description;
        const char* pattern;
        const char* accepted;  // the name the user accepts
        bool (*looksRight)(const std::vector<std::uint8_t>&);
    };
    // What is proposed and what is written are separate matters. The bmp and pct rows get the TIFF
    // name and filter in the dialog, but the file holds the format given in the line. Destination
    // and "dialog" may be bare or quoted, in any case.
    const Case cases[] = {
        {"SendScreenTo file", "screeenshot.jpg", "Jpeg file (.jpg)", "*.jpg", "a.jpg", IsJpeg},
        {"SendScreenTo FILE, DIALOG, tiff", "screeenshot.tiff", "Tiff file (.tiff)", "*.tiff", "b.tiff", IsTiff},
        {"SendScreenTo File, dialog, 0, 0, 80, 60, bmp", "screeenshot.tiff", "Tiff file (.tiff)", "*.tiff", "c.bmp", IsBmp},
        {"SendScreenTo \"file\", \"Dialog\", pct", "screeenshot.tiff", "Tiff file (.tiff)", "*.tiff", "d.pct", IsPict},
        {"SendScreenTo file, \"dialog\"", "screeenshot.jpg", "Jpeg file (.jpg)", "*.jpg", "e.jpg", IsJpeg},
    };
    // Declared before the object that installs it, so it is destroyed after that one and stays
    // valid as long as it is installed.
    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend installed(dialogs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        dialogs.requests.clear();
        const std::string chosen = PathOf(c.accepted);
        // The choice is queued before the line runs, because the dialog is asked while the
        // statement executes.
        dialogs.QueueChoice(chosen);
        ASSERT_EQ(Line(c.line), 0);
        // Guards the call to front() below, and shows that the user is asked exactly once.
        ASSERT_EQ(dialogs.requests.size(), 1u);
        const tbx::FileDialogRequest& request = dialogs.requests.front();
        EXPECT_EQ(request.kind, tbx::FileDialogKind::Save);
        EXPECT_EQ(request.initialName, c.name);
        ASSERT_EQ(request.filters.size(), 1u);
        EXPECT_EQ(request.filters[0].description, c.description);
        EXPECT_EQ(request.filters[0].patterns, (std::vector<std::string>{c.pattern}));
        EXPECT_TRUE(c.looksRight(FileBytes(chosen)));
    }
}

TEST_F(CaptureStatementsTest, ACancelledDialogEndsBeforeTheWindowIsTouched) {
    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend installed(dialogs);
    dialogs.QueueCancel();
    // Black serves as the marker: if it is still there after the line, the window was not redrawn.
    tbx::FillPixMap(host.window().pixMap, 0xFF000000);
    EXPECT_EQ(Line("SendScreenTo file, dialog, tiff"), 0);
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(WindowPixel(10, 10), displaytest::kBlack);
    // No update calls and no change of the pointer's visibility: the dialog is answered before the
    // capture prepares anything on the screen.
    EXPECT_TRUE(updates->calls.empty());
    EXPECT_TRUE(host.user().visibility.empty());
}

TEST_F(CaptureStatementsTest, AnExistingFileIsOverwrittenAndAnyOtherPathFailureEndsQuietly) {
    const std::string existing = PathOf("old.bmp");
    // The temporary stream is closed at the end of this statement, so the old file is complete on
    // disk before the capture starts.
    std::ofstream(existing) << "old";
    ASSERT_EQ(Line("SendScreenTo file, " + Quoted(existing) + ", bmp"), 0);
    // An existing file is found, so LastOSError is noErr here, where a new path leaves fnfErr.
    EXPECT_EQ(LastOSError, tbx::noErr);
    EXPECT_TRUE(IsBmp(FileBytes(existing)));

    // The successful capture above has logged its updates and drawn the window. Both are reset so
    // that the checks below concern the failing path only.
    updates->Clear();
    tbx::FillPixMap(host.window().pixMap, 0xFF000000);
    const std::string nowhere = PathOf("no such folder/shot.bmp");
    EXPECT_EQ(Line("SendScreenTo file, " + Quoted(nowhere) + ", bmp"), 0);
    EXPECT_EQ(LastOSError, tbx::dirNFErr);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    // The missing folder is noticed before the window is updated, so the black is still there and
    // no update is logged.
    EXPECT_EQ(WindowPixel(10, 10), displaytest::kBlack);
    EXPECT_TRUE(updates->calls.empty());
}

// A picture over an earlier one is written whole: a full disk, or a stop,
// at any step of its file leaves the earlier picture byte for byte or the
// new one whole, and a failure shows in FileError.
TEST_F(CaptureStatementsTest, AnEarlierPictureIsReplacedWholeOrNotAtAll) {
    const std::string path = PathOf("earlier.bmp");
    const std::string earlier = "an earlier picture";
    // Puts the earlier file back and sets FileError to 99, a value that none of the checks below
    // expect. A result found there afterwards must come from the save itself.
    const auto reset = [&] {
        std::ofstream(path, std::ios::binary) << earlier;
        FileError = 99;
    };
    const auto shoot = [&] { EXPECT_EQ(Line("SendScreenTo file, " + Quoted(path) + ", bmp"), 0); };
    reset();
    // This run is undisturbed and serves two purposes: it tells how many steps the sweeps must
    // cover, and it leaves the complete new picture, which is read next as the reference.
    const std::size_t steps = lv6test::CountWriteSteps(path, shoot);
    EXPECT_EQ(FileError, tbx::noErr);
    const std::string shot = lv6test::ReadFileText(path);
    ASSERT_TRUE(IsBmp(FileBytes(path)));

    const lv6test::WholeWrite w{path, earlier, shot, tbx::PreferencesFolderPath()};
    // Repeats the save with a full disk at each step. After a failure the script must find
    // dskFulErr, and the file must still hold the earlier bytes.
    lv6test::SweepWholeWrite(w, steps, ENOSPC, reset, shoot, [&](std::size_t) {
        EXPECT_EQ(FileError, tbx::dskFulErr);
        EXPECT_EQ(lv6test::ReadFileText(path), earlier);
    });
    // Held in an optional so that the last callback of the sweep can start the stop request and
    // the run itself can end it.
    std::optional<lv6test::ScopedStopRequest> stop;
    lv6test::SweepWholeWrite(
        w, steps, 0, reset,
        [&] {
            shoot();
            // The request ends with the run it was meant for, so it is no longer active when the
            // next one is prepared.
            stop.reset();
        },
        [&](std::size_t) { EXPECT_EQ(FileError, tbx::noErr); }, [&] { stop.emplace(); });
    // FileError is shared by the whole program, so it is set back for the tests that follow.
    FileError = 0;
}

// A script reads what became of the picture in FileError: 0 once written,
// otherwise why not; printing leaves it alone.
TEST_F(CaptureStatementsTest, TheSaveLeavesItsOutcomeInFileError) {
    namespace fs = std::filesystem;
    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend installed(dialogs);
    const std::string written = PathOf("written.bmp");
    const std::string folderNamed = PathOf("folder.bmp");
    fs::create_directory(folderNamed);
    // Treats a file as a folder: the first row below writes written.bmp, and only then does this
    // path lie beneath a file. The order of the rows therefore matters.
    const std::string underAFile = PathOf("written.bmp/shot.bmp");
    struct Case {
        std::string line;
        std::int16_t fileError;
    };
    // The expected codes tell the reasons apart: a missing folder and a file used as a folder both
    // give dirNFErr, the name of an existing folder gives dupFNErr, an area wholly outside the
    // window gives paramErr, and a cancelled dialog gives -128. None of these raises a script
    // error.
    const Case cases[] = {
        {"SendScreenTo file, " + Quoted(written) + ", bmp", tbx::noErr},
        {"SendScreenTo file, " + Quoted(PathOf("no such folder/shot.bmp")) + ", bmp", tbx::dirNFErr},
        {"SendScreenTo file, " + Quoted(underAFile) + ", bmp", tbx::dirNFErr},
        {"SendScreenTo file, " + Quoted(folderNamed) + ", bmp", tbx::dupFNErr},
        // Nothing of the area lies in the window.
        {"SendScreenTo file, " + Quoted(PathOf("outside.bmp")) + ", 500, 500, 10, 10, bmp", tbx::paramErr},
        {"SendScreenTo file, dialog, bmp", -128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // 99 is no expected outcome, so a row passes only if the statement has set FileError
        // itself, including the 0 for success.
        FileError = 99;
        if (c.line.find("dialog") != std::string::npos) dialogs.QueueCancel();
        EXPECT_EQ(Line(c.line), 0);
        EXPECT_EQ(FileError, c.fileError);
    }
    // The rows after the first have all failed, and none of them has harmed the written picture,
    // replaced the folder or left a file for the area outside the window.
    EXPECT_TRUE(IsBmp(FileBytes(written)));
    EXPECT_TRUE(fs::is_directory(folderNamed));
    EXPECT_FALSE(fs::exists(PathOf("outside.bmp")));

    tbx::PdfPrinters printers(dir.path());
    printers.defaultEntry = "Desk,cups,usb";
    tbx::SetPrinterBackend(&printers);
    FileError = 99;
    EXPECT_EQ(Line("SendScreenTo printer, \"Somewhere\""), 0);
    // The 99 is still there, so printing does not report through FileError.
    EXPECT_EQ(FileError, 99);
    FileError = 0;
}

// A folder that may not be written to: all but the superuser are refused.
TEST_F(CaptureStatementsTest, AFolderThatMayNotBeWrittenToLeavesPermErr) {
    namespace fs = std::filesystem;
    const fs::path locked = fs::path(PathOf("locked"));
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Permission bits do not bind the superuser, so an actual write is tried. If it succeeds, the
    // refusal cannot be tested under this account.
    const bool refused = !std::ofstream(locked / "probe");
    FileError = 99;
    if (refused) {
        EXPECT_EQ(Line("SendScreenTo file, " + Quoted((locked / "shot.bmp").string()) + ", bmp"), 0);
    }
    // The result is copied and the permissions are given back before anything can leave the test.
    // GTEST_SKIP returns at once, and a folder left without write permission could not be emptied
    // by an ordinary user.
    const std::int16_t got = FileError;
    FileError = 0;
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
    if (!refused) GTEST_SKIP() << "the superuser writes in any folder";
    EXPECT_EQ(got, tbx::permErr);
    EXPECT_FALSE(fs::exists(locked / "shot.bmp"));
}

// No row needs a queued answer, because the errors must arise before a dialog, a print job or a
// window update begins.
TEST_F(CaptureStatementsTest, BadCountsDestinationsAndEmptyTargetsRaiseErrorsAndDoNothing) {
    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend installed(dialogs);
    tbx::PdfPrinters printers(dir.path());
    printers.defaultEntry = "Desk,cups,usb";
    tbx::SetPrinterBackend(&printers);
    const std::string path = PathOf("never.jpg");
    struct Case {
        std::string line;
        std::int16_t error;
    };
    // Error 2 is about the count: no arguments, three of the four numbers, or one argument too
    // many after the format. Error 3 is about the content: an unknown destination or an empty
    // target.
    const Case cases[] = {
        {"SendScreenTo", 2},
        {"SendScreenTo file, " + Quoted(path) + ", 1, 2, 3", 2},
        {"SendScreenTo file, " + Quoted(path) + ", 1, 2, 3, 4, jpg, 9", 2},
        {"SendScreenTo disk, " + Quoted(path), 3},
        // Only A to Z are folded.
        {"SendScreenTo \"f\xEFle\", " + Quoted(path), 3},
        {"SendScreenTo file, \"\"", 3},
        {"SendScreenTo printer, \"\"", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Line(c.line), c.error);
    }
    // The rows share one path, so a single check at the end covers them all.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_TRUE(printers.dialogs.empty());
    EXPECT_TRUE(printers.jobs.empty());
    EXPECT_TRUE(updates->calls.empty());
}

TEST_F(CaptureStatementsTest, AStringDestinationIsEvaluated) {
    // The destination is evaluated as a string, so a variable can supply it, and "FILE" also shows
    // that its case is ignored. The format word, in contrast, is not evaluated.
    lv6test::AppendTestVariable("where", 0, 1, "FILE", 1, 190);
    const std::string path = PathOf("evaluated.tiff");
    ASSERT_EQ(Line("SendScreenTo where, " + Quoted(path) + ", tiff"), 0);
    EXPECT_TRUE(IsTiff(FileBytes(path)));
}

TEST_F(CaptureStatementsTest, PrintingGoesThroughTheDialogOrTheDefaultPrinter) {
    tbx::PdfPrinters printers(dir.path());
    printers.defaultEntry = "Desk,cups,usb";
    tbx::SetPrinterBackend(&printers);
    // Larger than the window, so the first row shows that a whole document is cut to the window as
    // well: 640 x 480 becomes 200 x 150.
    TheScenario.DocumentWidth = 640;
    TheScenario.DocumentHeight = 480;
    struct Case {
        const char* line;
        bool dialog;
        const char* printer;
        int width;
        int height;
    };
    // The two printers have different names so that the job tells which way was taken: "Office" is
    // chosen in the dialog, "Desk" is the default. The last row's area from (150, 100) is cut to
    // 50 x 50.
    const Case cases[] = {
        {"SendScreenTo printer", true, "Office", 200, 150},
        {"SendScreenTo Printer, DIALOG, 10, 20, 100, 50", true, "Office", 100, 50},
        // Any other target only means the default printer; the format is
        // not used.
        {"SendScreenTo PRINTER, \"Somewhere\", 150, 100, 100, 100, bmp", false, "Desk", 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        printers.jobs.clear();
        printers.dialogs.clear();
        // A choice is queued only for the rows that ask; the last row must get by without a
        // dialog.
        if (c.dialog) printers.QueueChoice("Office");
        ASSERT_EQ(Line(c.line), 0);
        EXPECT_EQ(printers.dialogs.size(), c.dialog ? 1u : 0u);
        // Needed before front(), and proof that one line makes one job.
        ASSERT_EQ(printers.jobs.size(), 1u);
        const tbx::PdfPrinters::Job& job = printers.jobs.front();
        EXPECT_EQ(job.printer, c.printer);
        ASSERT_EQ(job.drawings.size(), 1u);
        EXPECT_EQ(job.drawings[0].sourceWidth, c.width);
        EXPECT_EQ(job.drawings[0].sourceHeight, c.height);
        EXPECT_EQ(lv6test::PdfPageCount(job.pdfPath), 1);
    }
    printers.jobs.clear();
    // A cancelled print dialog is no script error and starts no job.
    printers.QueueCancel();
    ASSERT_EQ(Line("SendScreenTo printer, dialog"), 0);
    EXPECT_TRUE(printers.jobs.empty());
}

TEST_F(CaptureStatementsTest, ACaptureLeavesAHiddenPointerShownAndThePortAsItWas) {
    // The counts cover a visible pointer, one that is hidden once and one that is hidden several
    // times.
    for (const int hides : {0, 1, 3}) {
        SCOPED_TRACE(hides);
        while (tbx::CursorDisplayCount() < 0) tbx::ShowCursor(true);
        for (int i = 0; i < hides; ++i) tbx::ShowCursor(false);
        tbx::ScopedPort keep;
        // An offscreen world is made the current port, so that it differs from the window the
        // capture works on. keep puts the port from before back at the end of the round.
        tbx::ScopedGWorld other(tbx::MakeRect(0, 0, 10, 10), 32);
        tbx::SetPort(other.get());
        const std::string path = PathOf("pointer" + std::to_string(hides) + ".jpg");
        ASSERT_EQ(Line("SendScreenTo file, " + Quoted(path)), 0);
        EXPECT_TRUE(IsJpeg(FileBytes(path)));
        // The count is 0 even after three hides. The capture thus does more than undo its own
        // hide, which would have left -3.
        EXPECT_EQ(tbx::CursorDisplayCount(), 0);
        EXPECT_EQ(tbx::GetPort(), other.get());
    }
}

}  // namespace
}  // namespace capture_statements_test
