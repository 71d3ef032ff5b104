// The commands that copy and restyle objects, open Internet addresses, save
// pictures of the player window and make an object's movie ready, run
// through the dispatcher on the small headless scene.

#include "player/runtime/scene_output_commands.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "player/model/command_records.h"
#include "player/model/record_list.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/motion_paths.h"
#include "player/model/string_records.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/media_downloads.h"
#include "player/runtime/scene_copy.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/pict_format.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/printing.h"
#include "player/toolbox/shell.h"
#include "player/toolbox/user.h"
#include "support/player/loopback_http_server.h"
#include "support/player/picture_reader.h"
#include "support/player/script_variables.h"

namespace scene_output_commands_test {
namespace {

using namespace lv6;
using lv6test::FileBytes;
using lv6test::ReadPicture;
using displaytest::ColorOf;
using displaytest::kBlue;
using displaytest::kGreen;
using displaytest::kGrey;
using displaytest::kRed;
using displaytest::NearColor;

// The type numbers the dispatcher selects a handler by. The tests add a record with one of them
// and execute it, so the parameter order in a test is the order the handler reads.
constexpr std::uint16_t kObjectParameterType = 7;
constexpr std::uint16_t kInternetType = 19;
constexpr std::uint16_t kPrintType = 30;
constexpr std::uint16_t kScreenshotType = 31;
constexpr std::uint16_t kOpenMovieType = 35;
constexpr std::uint16_t kDuplicateType = 37;

// What a movie controller draws over the scene in the window: a square the
// scene offscreen never holds.
const tbx::Rect kControllerSquare = tbx::MakeRect(170, 120, 190, 140);

// The recorder, with the movie controllers drawn into the window.
class ControllerPainter final : public lv6test::RuntimeRecorder {
public:
    // Paints straight into the window's pixels and never into the scene offscreen. A picture that
    // contains the green square was therefore taken from the window, after the controllers were
    // drawn. The call is logged even when there is no window to paint.
    void DrawMovieControllers() override {
        calls.push_back("DrawMovieControllers");
        if (!PlayerPort) return;
        for (int v = kControllerSquare.top; v < kControllerSquare.bottom; ++v)
            for (int h = kControllerSquare.left; h < kControllerSquare.right; ++h)
                tbx::WritePixel(PlayerPort->pixMap, h, v, 0xFF000000 | kGreen);
    }
};

// Equality lets whole event lists be compared at once, and the stream operator makes a mismatch
// readable in the test output.
struct Queued {
    std::int16_t kind;
    std::int16_t object;
    bool operator==(const Queued&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Queued& q) { return out << "{" << q.kind << ", " << q.object << "}"; }

// LastEventIndex is the index of the last event, not a count, so the loop includes it. A negative
// value gives an empty list.
std::vector<Queued> QueuedEvents() {
    std::vector<Queued> out;
    for (std::int16_t i = 0; i <= LastEventIndex; ++i) out.push_back({EventQueue[i].kind, EventQueue[i].object});
    return out;
}

// Base of the fixtures below. It adds the window painter to the display fixture and sets a
// document of 200 x 150, the size that pictures cut to the window come out at.
class SceneOutputCommandTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        // Drops the calls logged while the display was set up, so tests can compare the complete
        // list.
        painter.Clear();
        TheScenario.DocumentWidth = 200;
        TheScenario.DocumentHeight = 150;
    }
    void TearDown() override {
        // Reset here as well as in the test that sets it, because a fatal assertion could leave
        // that test early.
        UrlMediaMode = 0;
        // The painter is a member of this class and is destroyed before the base fixture's
        // members, so the services must not point at it any longer.
        SetRuntimeServices(&recorder);
        displaytest::DisplayTest::TearDown();
    }

    // Appends a command and executes it at once by the index AddCommand returns. Some handlers
    // read a value from the text or the real number, so these can be passed too.
    static bool Run(std::uint16_t type, std::initializer_list<std::int32_t> params, const std::string& text = {},
                    double real = 0) {
        return ExecuteCommand(AddCommand(type, params, text, real), 0, -1, {});
    }
    // Commands name objects by id, while the fixture's helpers work with list indexes.
    static std::uint16_t IdOf(std::int16_t objectIndex) { return ObjectListAt(objectIndex).Id(); }

    ControllerPainter painter;
};

// --- Screenshots -----------------------------------------------------------------

struct FormatCase {
    // The value the command passes as its last parameter to choose the format.
    std::int32_t value;
    const char* extension;
    const char* filter;
    int tolerance;  // JPEG is lossy
    bool (*looksRight)(const std::vector<std::uint8_t>&);
};

// The size is tested first, so an empty or very short file gives false without reading past its
// end. The same holds for the two checks below.
bool IsJpeg(const std::vector<std::uint8_t>& b) { return b.size() > 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }
// TIFF allows both byte orders: "II" is followed by 42 with the low byte first, "MM" by 42 with
// the high byte first.
bool IsTiff(const std::vector<std::uint8_t>& b) {
    return b.size() > 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                            (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42));
}
bool IsBmp(const std::vector<std::uint8_t>& b) { return b.size() > 2 && b[0] == 'B' && b[1] == 'M'; }
bool IsPict(const std::vector<std::uint8_t>& b) { return tbx::LooksLikePict(b.data(), b.size()); }

// Only the JPEG row needs a tolerance. The other formats must give back the exact colours.
const FormatCase kFormats[] = {
    {0, "jpg", "Jpeg file (.jpg)", 24, IsJpeg},
    {1, "tiff", "Tiff file (.tiff)", 0, IsTiff},
    {2, "bmp", "Bmp file (.bmp)", 0, IsBmp},
    {3, "pct", "Pct file (.pct)", 0, IsPict},
};

class ScreenshotCommandTest : public SceneOutputCommandTest {
protected:
    void SetUp() override {
        SceneOutputCommandTest::SetUp();
        // Red in the scene at (120, 60)-(160, 100); the controller square
        // is only ever in the window.
        AddInstance(AddObject(tbx::MakeRect(120, 60, 160, 100)));
        // Composes the scene offscreen only. The window stays black until a command brings it up
        // to date, and tests use that to prove that nothing was drawn.
        ComposeScene();
    }
    // The rectangle (100, 50)-(400, 300): cut to the window, 100 x 100.
    static bool ShootRect(std::int32_t format, const std::string& path, std::int32_t ask = 0) {
        // Left, top and right are integer parameters and the bottom travels as the real number.
        // The window ends at (200, 150), so 200 - 100 = 100 columns and 150 - 50 = 100 rows
        // remain.
        return Run(kScreenshotType, {0, 0, ask, 1, 100, 50, 400, format}, path, 300.9);
    }
    // The clipped area read back: the scene's grey and red, and the square
    // the window alone holds.
    static void ExpectClippedWindowArea(const ReadPicture& picture, int tolerance) {
        // A fatal assertion here leaves only this helper. The test that called it goes on, already
        // marked as failed.
        ASSERT_TRUE(picture.drawn);
        ASSERT_EQ(picture.Width(), 100);
        ASSERT_EQ(picture.Height(), 100);
        // Positions count from the cut's corner at (100, 50). So (40, 30) is window point (140,
        // 80) in the red object, (80, 80) is (180, 130) in the controller square, and (60, 80) is
        // (160, 130), beside both.
        EXPECT_TRUE(NearColor(picture.Pixel(5, 5), kGrey, tolerance));
        EXPECT_TRUE(NearColor(picture.Pixel(40, 30), kRed, tolerance));
        EXPECT_TRUE(NearColor(picture.Pixel(80, 80), kGreen, tolerance));
        EXPECT_TRUE(NearColor(picture.Pixel(60, 80), kGrey, tolerance));
    }
};

TEST_F(ScreenshotCommandTest, EachFormatHoldsTheWindowAreaCutToTheWindow) {
    for (const FormatCase& f : kFormats) {
        SCOPED_TRACE(f.extension);
        const std::string path = dir / (std::string("shot.") + f.extension);
        // The expectations below compare whole lists, so what the previous format logged has to go
        // first.
        host.user().visibility.clear();
        painter.Clear();
        LastOSError = 0;
        // The command answers false although the file is written, so the result says nothing about
        // success. That is read from the file itself.
        EXPECT_FALSE(ShootRect(f.value, path));
        // The file did not exist yet: its spec's -43 is kept, and accepted.
        EXPECT_EQ(LastOSError, tbx::fnfErr);
        const std::vector<std::uint8_t> bytes = FileBytes(path);
        EXPECT_TRUE(f.looksRight(bytes));
        ExpectClippedWindowArea(ReadPicture(path), f.tolerance);
        // The window was brought up to date first, and the pointer hidden
        // while the picture was taken.
        EXPECT_EQ(painter.calls, (std::vector<std::string>{"DrawMovieControllers"}));
        // One hide followed by one show. The display count of 0 below confirms that they balance.
        EXPECT_EQ(host.user().visibility, (std::vector<bool>{false, true}));
        EXPECT_EQ(tbx::CursorDisplayCount(), 0);
    }
}

// Tests the pixels on both sides of the edges, where an offset of one would show. Less the corner
// at (100, 50), the red object covers columns 20 to 59 and rows 10 to 49, and the green square 70
// to 89 both ways.
TEST_F(ScreenshotCommandTest, OurPictReaderReadsThePctFileExactly) {
    const std::string path = dir / "exact.pct";
    ShootRect(3, path);
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    tbx::DecodedImage image;
    ASSERT_TRUE(tbx::ReadPict(bytes.data(), bytes.size(), image));
    ASSERT_EQ(image.width, 100);
    ASSERT_EQ(image.height, 100);
    // The image is stored row by row, so a pixel lies at v * width + h. The top byte is left out
    // of the comparison.
    const auto at = [&](int h, int v) { return image.argb[static_cast<std::size_t>(v * image.width + h)] & 0xFFFFFF; };
    EXPECT_EQ(at(19, 9), kGrey);
    EXPECT_EQ(at(20, 10), kRed);
    EXPECT_EQ(at(59, 49), kRed);
    EXPECT_EQ(at(60, 50), kGrey);
    EXPECT_EQ(at(70, 70), kGreen);
    EXPECT_EQ(at(89, 89), kGreen);
    EXPECT_EQ(at(99, 99), kGrey);
}

TEST_F(ScreenshotCommandTest, WithoutARectangleTheWholeDocumentCutToTheWindow) {
    for (const auto& [width, height, expectW, expectH] :
         std::vector<std::tuple<int, int, int, int>>{{120, 90, 120, 90}, {640, 480, 200, 150}}) {
        // A document of 120 x 90 lies within the window and keeps its size, while 640 x 480 is cut
        // to 200 x 150.
        SCOPED_TRACE(width);
        TheScenario.DocumentWidth = static_cast<std::int16_t>(width);
        TheScenario.DocumentHeight = static_cast<std::int16_t>(height);
        const std::string path = dir / ("doc" + std::to_string(width) + ".bmp");
        // The rectangle's values are read only when param4 is 1.
        Run(kScreenshotType, {0, 0, 0, 0, 100, 50, 400, 2}, path, 300);
        const ReadPicture picture(path);
        ASSERT_TRUE(picture.drawn);
        EXPECT_EQ(picture.Width(), expectW);
        EXPECT_EQ(picture.Height(), expectH);
        // The next probe is 15 in from the right and 20 up from the bottom. At 200 x 150 that is
        // (185, 130), in the controller square. At 120 x 90 it is (105, 70), plain background left
        // of the red object.
        EXPECT_EQ(picture.Pixel(10, 10), kGrey);
        // The window's own square, when the area reaches it.
        EXPECT_EQ(picture.Pixel(expectW - 15, expectH - 20), expectW == 200 ? kGreen : kGrey);
    }
}

TEST_F(ScreenshotCommandTest, AskingProposesTheFormatsNameAndFilter) {
    tbx::ScriptedDialogs dialogs;
    // Installed for this scope only. A request is recorded and answered from the queue, so a
    // choice has to be queued before the command runs.
    tbx::ScopedDialogBackend installed(dialogs);
    for (const FormatCase& f : kFormats) {
        SCOPED_TRACE(f.extension);
        dialogs.requests.clear();
        const std::string chosen = dir / (std::string("chosen.") + f.extension);
        dialogs.QueueChoice(chosen);
        // A value the command has to overwrite, so the 0 expected below cannot be left over from
        // earlier.
        LastOSError = -1;
        // Asked for by param3, or by an empty path.
        if (f.value % 2 == 0) {
            // Formats 0 and 2 come this way. The typed path must have no effect, since the picture
            // is expected in the chosen file.
            ShootRect(f.value, "ignored/typed.path", 1);
        } else {
            ShootRect(f.value, "");
        }
        ASSERT_EQ(dialogs.requests.size(), 1u);
        const tbx::FileDialogRequest& request = dialogs.requests.front();
        EXPECT_EQ(request.kind, tbx::FileDialogKind::Save);
        EXPECT_EQ(request.initialName, std::string("screeenshot.") + f.extension);
        // Fatal, because front() on an empty list is undefined.
        ASSERT_FALSE(request.filters.empty());
        EXPECT_EQ(request.filters.front().description, f.filter);
        // The chosen file did not exist: the dialog's -43 is cleared.
        EXPECT_EQ(LastOSError, 0);
        EXPECT_TRUE(f.looksRight(FileBytes(chosen)));
        ExpectClippedWindowArea(ReadPicture(chosen), f.tolerance);
    }
}

TEST_F(ScreenshotCommandTest, ACancelledDialogEndsBeforeAnythingIsDrawn) {
    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend installed(dialogs);
    dialogs.QueueCancel();
    LastOSError = -1;
    // Format 1 has a table row, so the command gets as far as the dialog and it is the cancel that
    // ends it.
    ShootRect(1, "");
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(LastOSError, 0);
    // Still the black of a window nothing was copied to.
    EXPECT_EQ(WindowPixel(10, 10), displaytest::kBlack);
    EXPECT_EQ(painter.CountOf("DrawMovieControllers"), 0u);
    // The pointer was never hidden, so no show is owed either.
    EXPECT_TRUE(host.user().visibility.empty());
}

TEST_F(ScreenshotCommandTest, ATypedPathOverAnExistingFileIsWrittenAndAMissingFolderEndsTheCommand) {
    const std::string existing = dir / "old.bmp";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the command looks at it.
    std::ofstream(existing) << "old";
    LastOSError = -1;
    ShootRect(2, existing);
    // An existing file gives no -43, so the -1 set above is replaced by 0, unlike the shot to a
    // new file.
    EXPECT_EQ(LastOSError, 0);
    EXPECT_TRUE(IsBmp(FileBytes(existing)));

    painter.Clear();
    // The first shot brought the scene into the window. Without blackening it again, the check
    // below would find grey even if the second command drew nothing.
    tbx::FillPixMap(host.window().pixMap, 0xFF000000);
    const std::string nowhere = dir / "no such folder/shot.bmp";
    ShootRect(2, nowhere);
    EXPECT_EQ(LastOSError, tbx::dirNFErr);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    EXPECT_EQ(WindowPixel(10, 10), displaytest::kBlack);
    EXPECT_EQ(painter.CountOf("DrawMovieControllers"), 0u);
}

// The table has rows 0 to 3. The values tried lie just past its end, further off and before its
// start, and each must be refused before a dialog opens or the window is touched.
TEST_F(ScreenshotCommandTest, AFormatWithoutATableRowWritesNothingAndAsksNothing) {
    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend installed(dialogs);
    for (const std::int32_t format : {7, 4, -1}) {
        SCOPED_TRACE(format);
        // Adding 1 keeps the minus sign out of the name: -1 gives "bad0.pic".
        const std::string typed = dir / ("bad" + std::to_string(format + 1) + ".pic");
        ShootRect(format, typed);
        ShootRect(format, "", 1);
        EXPECT_FALSE(std::filesystem::exists(typed));
    }
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_EQ(painter.CountOf("DrawMovieControllers"), 0u);
    EXPECT_EQ(WindowPixel(10, 10), displaytest::kBlack);
}

TEST_F(ScreenshotCommandTest, ExportAnswersTheFirstFailingStep) {
    tbx::FSSpec good;
    tbx::FSSpecFromHostPath(dir / "export.tiff", good);
    // The picture is taken from the window, which is still black at this point, so the scene is
    // copied there first.
    ShowSceneRect(SceneRect);
    EXPECT_EQ(ExportScreenPicture(tbx::MakeRect(0, 0, 50, 40), good, 1), tbx::noErr);
    EXPECT_EQ(ReadPicture(good.hostPath).Width(), 50);

    tbx::FSSpec unwritable;
    tbx::FSSpecFromHostPath(dir / "missing/export.tiff", unwritable);
    EXPECT_NE(ExportScreenPicture(tbx::MakeRect(0, 0, 50, 40), unwritable, 1), tbx::noErr);

    tbx::FSSpec outside;
    tbx::FSSpecFromHostPath(dir / "outside.tiff", outside);
    // This rectangle lies wholly outside the 200 x 150 window, so nothing is left to export. The
    // next call has a good area but a format without a row. Neither may leave a file.
    EXPECT_NE(ExportScreenPicture(tbx::MakeRect(300, 300, 400, 400), outside, 1), tbx::noErr);
    EXPECT_NE(ExportScreenPicture(tbx::MakeRect(0, 0, 50, 40), outside, 9), tbx::noErr);
    EXPECT_FALSE(std::filesystem::exists(outside.hostPath));
}

// --- Printing ----------------------------------------------------------------------

TEST_F(ScreenshotCommandTest, PrintGoesThroughTheDialogOrToTheDefaultPrinterWithTheCommandsArea) {
    tbx::PdfPrinters printers(dir.path());
    // A printer entry holds several parts separated by commas. The jobs below are expected under
    // the first part, "Desk".
    printers.defaultEntry = "Desk,cups,usb";
    // The backend is kept as a plain pointer to a local object, so it has to be taken out again
    // before the test returns.
    tbx::SetPrinterBackend(&printers);
    struct Case {
        const char* what;
        std::int32_t dialog;
        std::int32_t useRect;
        const char* printer;
        int width;
        int height;
    };
    // Larger than the window, so the case that prints the document shows the cut to 200 x 150.
    TheScenario.DocumentWidth = 640;
    TheScenario.DocumentHeight = 480;
    // Only the dialog value 1 opens the dialog. Both 0 and 2 go straight to the default printer.
    const Case cases[] = {
        {"the dialog, the rectangle", 1, 1, "Office", 100, 100},
        {"the default printer, the rectangle", 0, 1, "Desk", 100, 100},
        {"the default printer, the document", 2, 0, "Desk", 200, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printers.jobs.clear();
        // Queued only when a dialog will take it. An unused choice would stay in the queue and
        // answer the later dialog in place of the cancel.
        if (c.dialog == 1) printers.QueueChoice("Office");
        EXPECT_FALSE(Run(kPrintType, {0, 0, c.dialog, c.useRect, 100, 50, 400}, {}, 300.9));
        ASSERT_EQ(printers.jobs.size(), 1u);
        const tbx::PdfPrinters::Job& job = printers.jobs.front();
        EXPECT_EQ(job.printer, c.printer);
        ASSERT_EQ(job.drawings.size(), 1u);
        EXPECT_EQ(job.drawings[0].sourceWidth, c.width);
        EXPECT_EQ(job.drawings[0].sourceHeight, c.height);
    }
    printers.jobs.clear();
    printers.QueueCancel();
    Run(kPrintType, {0, 0, 1, 0});
    // The list of dialogs is never cleared in this test: one came from the first case and one is
    // the cancelled one.
    EXPECT_EQ(printers.dialogs.size(), 2u);
    EXPECT_TRUE(printers.jobs.empty());
    tbx::SetPrinterBackend(nullptr);
}

// --- Object parameters ------------------------------------------------------------

TEST_F(SceneOutputCommandTest, ObjectParameterRestylesTheObjectAndDropsItsShowTransitionForGood) {
    const std::int16_t object = AddObject(tbx::MakeRect(20, 20, 80, 60));
    AddInstance(object);
    ObjectRecord& record = ObjectListAt(object);
    // Any values other than 65535 would do here. They show that the command itself writes the
    // 65535 expected below.
    record.SetShowTransition(12);
    record.SetShowTransitionSetting(40);
    ComposeScene();
    ShowSceneRect(SceneRect);
    // The frame's width comes from a variable.
    lv6test::AppendTestVariable("Width", 3, 1, {}, 1, 77);

    // After the object's id come the background's three channels, the foreground's red and green,
    // the frame and the ink 36. The foreground's blue is the real number, and the text "true"
    // makes the object transparent. The frame value 0x40000001 + 77 refers to the variable
    // appended above with 77, whose value 3 becomes the frame.
    CommandRecord& c = CommandListAt(AddCommand(kObjectParameterType,
                                                {0, IdOf(object), 0, 0xFFFF, 0, 0x1111, 0x2222, 0x40000001 + 77, 36},
                                                "true", 13106.5));
    // The blend has its own field in the record and is not among the parameters.
    c.SetBlend(50);
    EXPECT_FALSE(ExecuteCommand(TheScenario.LastCommandIndex, 0, -1, {}));
    EXPECT_EQ(record.Ink(), 36);
    EXPECT_EQ(record.Blend(), 50);
    EXPECT_EQ(record.Transparent(), 1);
    EXPECT_EQ(record.Frame(), 3);
    EXPECT_EQ(record.BackColor(), (tbx::RGBColor{0, 0xFFFF, 0}));
    // The blue channel is rounded, not cut: 13106.5 becomes 13107.
    EXPECT_EQ(record.ForeColor(), (tbx::RGBColor{0x1111, 0x2222, 13107}));
    EXPECT_EQ(record.ShowTransition(), 65535);
    EXPECT_EQ(record.ShowTransitionSetting(), 65535);
    // Restyling puts nothing in the queue, so no script reacts to it as to an object being shown.
    EXPECT_TRUE(QueuedEvents().empty());

    // Opaque again with an empty text, redrawn at once in the new colour.
    Run(kObjectParameterType, {0, IdOf(object), 0, 0xFFFF, 0, 0, 0, 0, 8});
    EXPECT_EQ(record.Transparent(), 0);
    // The test copies nothing to the window after the command, so the green here proves that the
    // command did. The point (10, 10) lies outside the object and keeps the background.
    EXPECT_EQ(WindowPixel(50, 40), kGreen);
    EXPECT_EQ(WindowPixel(10, 10), kGrey);
}

TEST_F(SceneOutputCommandTest, ObjectParameterRendersATextObjectsTextAgain) {
    const std::int16_t object = AddObject(tbx::MakeRect(20, 20, 120, 60));
    StringRecord* text = AddStringRecord();
    ASSERT_NE(text, nullptr);
    text->SetText("MMMMMMMMMMMM");
    ObjectListAt(object).SetHasText(1);
    ObjectListAt(object).SetTextId(text->Id());
    // The text is drawn into the object's media here, in the old colours. Changing the record
    // alone would leave that picture as it is.
    AttachObjectMedia(AddInstance(object));
    ComposeScene();
    ShowSceneRect(SceneRect);
    // A point inside the object, 10 pixels from its right and bottom edges, where the ground
    // around the text shows.
    const std::uint32_t before = WindowPixel(110, 50);

    Run(kObjectParameterType, {0, IdOf(object), 0, 0xFFFF, 0, 0, 0, 0, 8});
    EXPECT_NE(WindowPixel(110, 50), before);
    EXPECT_EQ(WindowPixel(110, 50), kGreen);
}

TEST_F(SceneOutputCommandTest, ObjectParameterWithoutATargetOnTheScreenChangesNothing) {
    const std::int16_t object = AddObject(tbx::MakeRect(20, 20, 80, 60));
    // The whole record is copied out, so a change to any field is noticed, not only to those the
    // command is known to set.
    const std::vector<std::uint8_t> before(std::begin(ObjectListAt(object).bytes), std::end(ObjectListAt(object).bytes));
    // The object exists but has no instance on the screen. The next command names an id that no
    // object has.
    Run(kObjectParameterType, {0, IdOf(object), 0, 0xFFFF, 0, 0, 0, 0, 8}, "true");
    Run(kObjectParameterType, {0, 999, 0, 0xFFFF, 0, 0, 0, 0, 8}, "true");
    const std::vector<std::uint8_t> after(std::begin(ObjectListAt(object).bytes), std::end(ObjectListAt(object).bytes));
    EXPECT_EQ(after, before);
}

// --- Internet ----------------------------------------------------------------------

TEST_F(SceneOutputCommandTest, InternetOpensAWebAddressThroughTheShell) {
    // Records the requests in place of opening anything, and is installed for this test only.
    tbx::RecordingShell shell;
    tbx::ScopedShellBackend installed(shell);
    StringRecord* address = AddStringRecord();
    ASSERT_NE(address, nullptr);
    address->SetText("www.example.org/page");
    const std::uint16_t id = address->Id();

    Run(kInternetType, {1, id});
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].kind, tbx::ShellTarget::WebAddress);
    EXPECT_EQ(shell.requests[0].target, "http://www.example.org/page");

    // No string, or a mode that is neither 1 nor 2: nothing.
    Run(kInternetType, {1, 4321});
    Run(kInternetType, {3, id});
    Run(kInternetType, {0, id});
    // Still the one request from the first command, so none of the three after it reached the
    // shell.
    EXPECT_EQ(shell.requests.size(), 1u);
}

TEST_F(SceneOutputCommandTest, ADownloadRefusedLeavesTheMediaAndTheScreenAsTheyWere) {
    tbx::RecordingShell shell;
    tbx::ScopedShellBackend installed(shell);
    // Another script download holds the downloader: the command is refused.
    lv6test::LoopbackHttpServer server;
    // The reply stalls, so this download is still under way when the command asks for its own.
    server.Serve("/slow", lv6test::LoopbackHttpServer::Reply::Stalled(std::string(4000, 'x'), 10));
    tbx::FSSpec busyFile;
    tbx::FSSpecFromHostPath(dir / "busy.bin", busyFile);
    ASSERT_EQ(DownloadUrlToFile(server.Url("/slow"), busyFile, FourCharCode("BINA")), 0);
    AddMedia(40, kMediaImage);
    WritePicture(TheScenario.LastMediaIndex, 20, 20, [](int, int) { return 0xFF000000 | kBlue; });
    const std::int16_t instance = AddInstance(AddObject(tbx::MakeRect(10, 10, 30, 30), 40));
    AttachObjectMedia(instance);
    const std::int16_t slots = LastLoadedMediaIndex;
    // The slot count and the world's address are the evidence: loading the media again would
    // change one or the other.
    const tbx::GWorldPtr picture = LoadedMediaTable[FindMediaSlot(40)].offscreen.world;
    StringRecord* address = AddStringRecord();
    address->SetText("http://example.org/new.png");
    painter.Clear();

    // Mode 2 downloads into a media: the string's id gives the address and 40 is the media to
    // replace.
    Run(kInternetType, {2, address->Id(), 40});
    EXPECT_EQ(LastLoadedMediaIndex, slots);
    EXPECT_EQ(LoadedMediaTable[FindMediaSlot(40)].offscreen.world, picture);
    EXPECT_TRUE(painter.calls.empty());
    EXPECT_TRUE(shell.requests.empty());
    // The scene was never shown in this test, so black means that the refused command redrew
    // nothing.
    EXPECT_EQ(WindowPixel(20, 20), displaytest::kBlack);
    // Ends the stalled download while the local server that feeds it still exists.
    ResetMediaDownloads();
}

// --- Movies -----------------------------------------------------------------------

class OpenMovieCommandTest : public SceneOutputCommandTest {
protected:
    // A movie media shown as its still picture (no movie opened), on an
    // object at (20, 20); the object's index.
    std::int16_t AddStillMovieObject(std::uint16_t mediaId, bool direct, bool controller) {
        MediaRecord& media = AddMedia(mediaId, kMediaMovie);
        const std::int16_t mediaIndex = TheScenario.LastMediaIndex;
        // Makes the attach below load only the still picture, which leaves the slot without a
        // movie for the command to open.
        media.SetPosterOnly(1);
        media.SetDirectToScreen(direct ? 1 : 0);
        media.SetController(controller ? 1 : 0);
        media.SetNaturalBounds(tbx::MakeRect(0, 0, 48, 48));
        const std::string file = media.Name() + ".mov";
        // The fake movie is registered under the file's name. The file written next holds no movie
        // data, but it has to exist, since the spec of a missing file gives -43 and not noErr.
        movies.Add(file, tbx::FakeMovieScript{.width = 48, .height = 48, .frameCount = 20});
        std::ofstream(dir / file) << "scripted";
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir / file, spec), tbx::noErr);
        SetMediaFileSpec(mediaIndex, spec);
        const std::int16_t object = AddObject(tbx::MakeRect(20, 20, 68, 68), mediaId);
        const std::int16_t instance = AddInstance(object);
        // Set before the media is attached, so the instance already agrees with the media when its
        // slot is filled.
        ObjectInstanceAt(instance).controller = controller ? 1 : 0;
        AttachObjectMedia(instance);
        return object;
    }
    // Returns a reference into the table, so a test can take it before the command and see the
    // movie appear in it. The media must have a slot, because the index found is used unchecked.
    static LoadedMediaSlot& SlotOf(std::uint16_t mediaId) { return LoadedMediaTable[FindMediaSlot(mediaId)]; }

    tbx::FakeMovies movies;
};

TEST_F(OpenMovieCommandTest, AWindowMovieGetsItsControllerShownOrHidden) {
    struct Case {
        bool controller;
        std::uint32_t flagsSeen;  // visible
        int barBelow;
    };
    // Raised before each use, so the two rounds work on media 61 and 62 with a slot each and
    // cannot find the other's movie.
    std::uint16_t mediaId = 60;
    for (const Case c : {Case{true, 1, 16}, Case{false, 0, 16}}) {
        SCOPED_TRACE(c.controller);
        const std::int16_t object = AddStillMovieObject(++mediaId, true, c.controller);
        LoadedMediaSlot& slot = SlotOf(mediaId);
        ASSERT_EQ(slot.movie, nullptr);
        Run(kOpenMovieType, {0, IdOf(object)});
        ASSERT_NE(slot.movie, nullptr);
        // A movie shown in the window gets a controller in both cases. What the setting decides is
        // whether it is visible.
        ASSERT_NE(slot.controller, nullptr);
        EXPECT_EQ(tbx::MCGetVisible(slot.controller), c.flagsSeen == 1);
        tbx::Rect bounds;
        tbx::MCGetControllerBoundsRect(slot.controller, &bounds);
        EXPECT_EQ(bounds.top, slot.movieBox.top);
        // The bar adds 16 below the movie even when it is hidden, so the bounds alone do not tell
        // whether it shows.
        EXPECT_EQ(bounds.bottom, slot.movieBox.bottom + c.barBelow);
        // The action writes its answer through the pointer passed as an integer. Starting with
        // false means that the true expected below was written by it.
        bool keys = false;
        tbx::MCDoAction(slot.controller, tbx::mcActionGetKeysEnabled, reinterpret_cast<std::intptr_t>(&keys));
        EXPECT_TRUE(keys);
        EXPECT_EQ(slot.panoramaTrack, nullptr);
        EXPECT_EQ(slot.contentKind, kMediaMovie);
        EXPECT_EQ(tbx::GetMovieTime(slot.movie, nullptr), 0);
        tbx::Rect box;
        tbx::GetMovieBox(slot.movie, &box);
        EXPECT_EQ(box, slot.movieBox);
    }
}

TEST_F(OpenMovieCommandTest, AMovieInItsPictureHasTheBoxOfThePictureAndNoController) {
    // The controller is asked for, yet none may be made, since this movie is not drawn directly to
    // the window.
    const std::int16_t object = AddStillMovieObject(70, false, true);
    Run(kOpenMovieType, {0, IdOf(object)});
    LoadedMediaSlot& slot = SlotOf(70);
    ASSERT_NE(slot.movie, nullptr);
    EXPECT_EQ(slot.controller, nullptr);
    tbx::Rect box;
    tbx::GetMovieBox(slot.movie, &box);
    // The box is in the picture's own coordinates and starts at (0, 0), not at the object's place
    // (20, 20) in the window.
    EXPECT_EQ(box, tbx::MakeRect(0, 0, 48, 48));

    // A slot that has its movie keeps it.
    const tbx::Movie opened = slot.movie;
    Run(kOpenMovieType, {0, IdOf(object)});
    EXPECT_EQ(slot.movie, opened);
}

TEST_F(OpenMovieCommandTest, NothingForAnObjectWithoutAMovieOrOffTheScreen) {
    AddMedia(80, kMediaImage);
    WritePicture(TheScenario.LastMediaIndex, 10, 10, [](int, int) { return 0xFF000000 | kBlue; });
    const std::int16_t picture = AddObject(tbx::MakeRect(0, 0, 10, 10), 80);
    AttachObjectMedia(AddInstance(picture));
    // Shares media 81 with the object made on the next line, which does get an instance. The slot
    // is therefore loaded, and only the missing instance can stop the command.
    const std::int16_t offScreen = AddObject(tbx::MakeRect(0, 0, 10, 10), 81);
    AddStillMovieObject(81, true, true);
    Run(kOpenMovieType, {0, IdOf(picture)});
    // Its media's slot is another object's: it has no instance itself.
    Run(kOpenMovieType, {0, IdOf(offScreen)});
    EXPECT_EQ(SlotOf(80).movie, nullptr);
    EXPECT_EQ(SlotOf(81).movie, nullptr);
}

// In URL media mode a streaming media shows the crossed box until it comes
// (a movie drawn into its picture only when it has an address) and is
// opened from its address when it has one, which waits for the downloads.
TEST_F(OpenMovieCommandTest, StreamingMediaInUrlModeShowTheCrossedBoxAndWaitForTheirAddress) {
    struct Case {
        const char* what;
        bool urlMode;
        bool direct;
        bool address;
        bool crossed;
        bool opened;
    };
    // Opening waits only when URL mode and an address come together. The last case has an address
    // too, but with the mode off the movie is opened from its file at once.
    const Case cases[] = {
        {"in the window, no address", true, true, false, true, true},
        {"in the window, an address", true, true, true, true, false},
        {"in its picture, no address", true, false, false, false, true},
        {"in its picture, an address", true, false, true, true, false},
        {"not in URL mode", false, true, true, false, true},
    };
    std::uint16_t mediaId = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int16_t object = AddStillMovieObject(++mediaId, c.direct, true);
        const std::int16_t mediaIndex = TheScenario.LastMediaIndex;
        // Set only after the media was attached, so its still picture is already loaded and a
        // crossed box found later was drawn by the command.
        MediaListAt(mediaIndex).SetStreaming(1);
        if (c.address) ReplaceMediaInternetURL(mediaIndex, "http://example.org/clip.mov");
        // On only while the command runs. The next round attaches its media with the mode off
        // again.
        UrlMediaMode = c.urlMode ? 1 : 0;
        LastOSError = 0;
        Run(kOpenMovieType, {0, IdOf(object)});
        UrlMediaMode = 0;
        LoadedMediaSlot& slot = SlotOf(mediaId);
        EXPECT_EQ(slot.movie != nullptr, c.opened);
        if (!c.opened) {
            // The command does report an error for the address it cannot open yet, which is how a
            // waiting media differs from one that failed silently.
            EXPECT_EQ(LastOSError, tbx::couldNotResolveDataRef);
        }
        ASSERT_TRUE(slot.offscreen);
        const auto pixel = [&](int h, int v) { return tbx::ReadPixel(slot.offscreen.pixMap(), h, v) & 0xFFFFFF; };
        // The picture is 48 x 48. One diagonal runs through equal coordinates such as (10, 10),
        // the other through pairs that add up to 47, such as (37, 10). The point (24, 5) lies
        // between them and must be white.
        if (c.crossed) {
            EXPECT_EQ(pixel(0, 20), displaytest::kBlack);   // the frame
            EXPECT_EQ(pixel(10, 10), displaytest::kBlack);  // top-left to bottom-right
            EXPECT_EQ(pixel(37, 10), displaytest::kBlack);  // top-right to bottom-left
            EXPECT_EQ(pixel(24, 5), 0xFFFFFFu);             // erased
        } else {
            // The movie's first frame as its picture.
            EXPECT_EQ(pixel(24, 5), tbx::FakeFrameColor(0) & 0xFFFFFF);
            // This point lies on a diagonal of the crossed box, so the frame's colour here shows
            // that no box was drawn.
            EXPECT_EQ(pixel(10, 10), tbx::FakeFrameColor(0) & 0xFFFFFF);
        }
    }
}

// --- Copies while playing ----------------------------------------------------------

class DuplicateCommandTest : public SceneOutputCommandTest {
protected:
    void SetUp() override {
        SceneOutputCommandTest::SetUp();
        source = AddObject(tbx::MakeRect(10, 10, 70, 70));
        child = AddObject(tbx::MakeRect(0, 0, 5, 5));
        // Ids 0 and 2: the lowest free one is 1.
        ObjectListAt(source).SetId(0);
        // With the source at 0, this leaves 1 as a gap. A copy numbered after the highest id would
        // get 3 and fail the test.
        ObjectListAt(child).SetId(2);
        ObjectListAt(source).SetName("Source");
        ObjectListAt(child).SetName("Child");
        StringRecord* text = AddStringRecord();
        ASSERT_NE(text, nullptr);
        text->SetText("Hello");
        ObjectListAt(source).SetHasText(1);
        ObjectListAt(source).SetTextId(text->Id());
        // Gives the source a string, a shape path and a child, so a test can see which of them the
        // copy gets for itself.
        AddTrianglePath(7);
        ObjectListAt(source).SetVertexPathId(7);
        ToggleObjectChild(source, IdOf(child));
        AttachObjectMedia(AddInstance(source));
        ComposeScene();
        ShowSceneRect(SceneRect);
        // Last, so that events queued while the source was put on the screen are not taken for the
        // copy's.
        ResetEventQueueModule();
    }
    // Goes from name to id to index. Tests use it to find a copy without knowing which id it was
    // given.
    static std::int16_t ObjectNamed(const std::string& name) { return ObjectIndexFromId(ObjectIdFromName(name)); }

    std::int16_t source = -1;
    std::int16_t child = -1;
};

TEST_F(DuplicateCommandTest, TheCopyShowsAtItsPlaceWithItsOwnStringPathAndNoChildren) {
    // The last two parameters are the copy's left and top. The size is kept: the source is 60 x
    // 60, so the copy ends at (180, 145).
    Run(kDuplicateType, {0, IdOf(source), 0, 120, 85}, "Copy");
    const std::int16_t made = ObjectNamed("Copy");
    ASSERT_EQ(made, TheScenario.LastObjectIndex);
    const ObjectRecord& copy = ObjectListAt(made);
    const ObjectRecord& original = ObjectListAt(source);
    EXPECT_EQ(copy.Id(), 1);
    EXPECT_EQ(copy.Bounds(), tbx::MakeRect(120, 85, 180, 145));
    EXPECT_EQ(copy.BackColor(), original.BackColor());
    EXPECT_EQ(copy.OwnerId(), original.OwnerId());
    EXPECT_EQ(IdListCount(copy.children), 0);
    EXPECT_EQ(IdListCount(original.children), 1);
    // The copy has its own string record with the same words, so changing the text of one does not
    // change the other. The same goes for the shape path below.
    EXPECT_NE(copy.TextId(), original.TextId());
    EXPECT_EQ(StringListAt(StringIndexFromId(copy.TextId())).Text(), "Hello");
    EXPECT_NE(copy.VertexPathId(), original.VertexPathId());
    EXPECT_GE(PathIndexFromId(copy.VertexPathId()), 0);
    EXPECT_EQ(copy.ShowTransition(), 65535);
    // The setting of a copy becomes 100, whereas the object parameter command sets it to 65535.
    // Only the transition itself is 65535 in both.
    EXPECT_EQ(copy.ShowTransitionSetting(), 100);
    // Objects made while playing are listed by id, so they can be told from those of the document.
    const IdList& made_ids = TheScenario.RuntimeObjectIds;
    ASSERT_EQ(made_ids.count, 1);
    EXPECT_EQ(made_ids.ids[0], copy.Id());

    const std::int16_t instance = InstanceIndexOfObject(made);
    ASSERT_EQ(instance, LastInstanceIndex);
    EXPECT_EQ(ObjectInstanceAt(instance).shown, 1);
    // The event carries the object's list index, not its id, which is 1.
    EXPECT_EQ(QueuedEvents(), (std::vector<Queued>{{kEventObjectShown, made}}));
    // The copy's shape path is the triangle over its top-left half.
    EXPECT_EQ(WindowPixel(123, 135), kRed);
    EXPECT_EQ(WindowPixel(175, 140), kGrey);
    // The same place in the source, 3 across and 50 down, is still red: the copy was added and the
    // source not moved.
    EXPECT_EQ(WindowPixel(13, 60), kRed);
}

TEST_F(DuplicateCommandTest, NamesStayUnique) {
    struct Case {
        const char* what;
        std::string name;
        bool made;
    };
    const std::string thirty(30, 'n');
    // Thirty characters is the longest name kept. A longer one is cut before it is compared, so
    // "xyz" at the end does not make it different.
    ObjectListAt(child).SetName(thirty);
    const std::vector<Case> cases = {
        {"another object's name, other case and accents", "sourc\xE9", false},
        {"a name whose first 30 characters are taken", thirty + "xyz", false},
        {"an empty name: the source's is kept", "", true},
        {"an empty name once an object has one", "", false},
        {"a free name", "Free", true},
    };
    // The cases depend on their order. The third succeeds because no object has an empty name yet,
    // then the loop gives the child one, and the same empty name is refused in the fourth.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int16_t before = ObjectListCount();
        Run(kDuplicateType, {0, IdOf(source), 0, 100, 100}, c.name);
        EXPECT_EQ(ObjectListCount(), before + (c.made ? 1 : 0));
        if (c.made && c.name.empty()) {
            // Two objects are now called "Source": the check for uniqueness applies to the name in
            // the command, not to one taken over from the source.
            EXPECT_EQ(ObjectListAt(TheScenario.LastObjectIndex).Name(), "Source");
            // From now on an object has an empty name.
            ObjectListAt(child).SetName("");
        }
    }
}

TEST_F(DuplicateCommandTest, ALongNameIsCutAndAMissingSourceCopiesNothing) {
    Run(kDuplicateType, {0, IdOf(source), 0, 100, 100}, std::string(40, 'L'));
    EXPECT_EQ(ObjectListAt(TheScenario.LastObjectIndex).Name(), std::string(30, 'L'));
    const std::int16_t count = ObjectListCount();
    Run(kDuplicateType, {0, 999, 0, 100, 100}, "Ghost");
    // Too large for a 16-bit id. Cut to 16 bits it would be 4464, which no object has either, so
    // nothing is copied in any case.
    Run(kDuplicateType, {0, 70000, 0, 100, 100}, "Ghost");
    EXPECT_EQ(ObjectListCount(), count);
}

}  // namespace
}  // namespace scene_output_commands_test
