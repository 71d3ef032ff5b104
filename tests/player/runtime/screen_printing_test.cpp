/*
 * Checks that printing a rectangle of the screen brings the window up to date, clips the rectangle
 * to it and puts that part at the top left of a PDF page, as large as the page allows. The fixture
 * paints a scene of coloured quarters, leaves the window black and installs printers that record
 * their jobs, so a test prints first and then reads the job's drawing size, page rectangle and
 * pixels. Jobs collect in one list held by the fixture, which the table-driven tests clear between
 * cases. Other tests cover overlays, the print dialog and the text entry naming the default
 * printer.
 */
#include "player/runtime/screen_printing.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "player/runtime/runtime_services.h"
#include "player/toolbox/printing.h"
#include "support/player/pdf_pages.h"
#include "support/player/temp_dir.h"

namespace screen_printing_test {
namespace {

using namespace displaytest;
using tbx::MakeRect;

// Bare paper, without an alpha byte to match what PagePixel returns.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The scene, not yet in the window (which is black): grey, with a red top
// left quarter and a blue bottom right one. Printed on A4 at 72 dots an
// inch: 595 x 842 device pixels, 565 x 812 used.
class ScreenPrintingTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        tbx::PixMap* scene = lv6::SceneOffscreen.pixMap();
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on
        // without a scene.
        ASSERT_NE(scene, nullptr);
        for (int v = 0; v < 150; ++v) {
            for (int h = 0; h < 200; ++h) {
                // A chain of two choices: (50, 50) is red, (150, 100) is blue, and the other two
                // quarters, such as (150, 50), fall through to grey.
                const std::uint32_t color = h < 100 && v < 75 ? kRed : h >= 100 && v >= 75 ? kBlue : kGrey;
                tbx::WritePixel(scene, h, v, 0xFF000000 | color);
            }
        }
        // No part of the scene is black, so a black pixel later means that the scene did not reach
        // the window.
        tbx::FillPixMap(host.window().pixMap, 0xFF000000);
        printers.defaultEntry = "Bureau,cups,usb://bureau";
    }

    // The EXPECT records a wrong count and goes on; at(0) then throws on an empty list instead of
    // reading past its end. The reference points into printers.jobs, so it must not be used after
    // that list is cleared.
    const tbx::PdfPrinters::Job& OnlyJob() const {
        EXPECT_EQ(printers.jobs.size(), 1u);
        return printers.jobs.at(0);
    }
    std::uint32_t PagePixel(int h, int v) const { return OnlyJob().pages.at(0).Pixel(h, v) & 0xFFFFFF; }

    // The order of these members matters: the printers take the directory's path and the backend
    // scope takes the printers. Destruction runs the other way round, so the scope ends before the
    // printers it refers to, and the directory goes last.
    lv6test::TempDir printed;
    tbx::PdfPrinters printers{printed.path()};
    tbx::ScopedPrinterBackend usePrinters{printers};
};

TEST_F(ScreenPrintingTest, TheDefaultPrinterPrintsTheWindowUpToDateAtThePagesTopLeft) {
    // Larger than the window: the whole window and nothing more.
    lv6::PrintScreenToDefaultPrinter(MakeRect(-50, -40, 400, 300));
    const tbx::PdfPrinters::Job& job = OnlyJob();
    EXPECT_EQ(job.printer, "Bureau");
    EXPECT_EQ(job.driver, "cups");
    EXPECT_EQ(job.port, "usb://bureau");
    EXPECT_EQ(job.name, "screensh");
    EXPECT_TRUE(job.ended);
    EXPECT_EQ(lv6test::PdfPageCount(job.pdfPath), 1);
    ASSERT_EQ(job.drawings.size(), 1u);
    // The rectangle asked for is 450 x 340; what lies outside the 200 x 150 window is cut off
    // before scaling.
    EXPECT_EQ(job.drawings[0].sourceWidth, 200);
    EXPECT_EQ(job.drawings[0].sourceHeight, 150);
    // 565 wide, 150 × 565 / 200 high.
    EXPECT_EQ(job.drawings[0].pageRect, MakeRect(0, 0, 565, 423));
    // The scene went to the window first: nothing of the black is printed.
    EXPECT_EQ(WindowPixel(50, 50), kRed);
    // The quarters meet at window (100, 75), which is page (282, 211). The points (270, 200) and
    // (300, 230) lie close on either side, so a wrong scale or offset would show in them.
    EXPECT_TRUE(NearColor(PagePixel(5, 5), kRed, 4));
    EXPECT_TRUE(NearColor(PagePixel(270, 200), kRed, 4));
    EXPECT_TRUE(NearColor(PagePixel(300, 230), kBlue, 4));
    EXPECT_TRUE(NearColor(PagePixel(560, 418), kBlue, 4));
    EXPECT_TRUE(NearColor(PagePixel(500, 100), kGrey, 4));
    EXPECT_TRUE(NearColor(PagePixel(100, 400), kGrey, 4));
    // Just right of column 565 and just below row 423, where the drawing ends.
    EXPECT_EQ(PagePixel(570, 10), kWhite);
    EXPECT_EQ(PagePixel(10, 430), kWhite);
}

TEST_F(ScreenPrintingTest, OnlyThePartInsideTheWindowIsPrintedWithItsProportions) {
    // A point on the page, not in the window, and the colour expected there.
    struct Sample {
        int h, v;
        std::uint32_t color;
    };
    struct Case {
        const char* what;
        tbx::Rect rect;
        int width, height;
        tbx::Rect onPage;
        std::vector<Sample> samples;
    };
    // Width and height are those of the part inside the window. The first case keeps (100, 75) to
    // (200, 150), which is 100 x 75 at a scale of 5.65. In the last, 20 x 150 is left and 812 /
    // 150 = 5.41 sets the scale: 20 columns become 108, and the red ends at page row 406, between
    // the samples at 400 and 420.
    const Case cases[] = {
        {"over the bottom right corner", MakeRect(100, 75, 300, 250), 100, 75, MakeRect(0, 0, 565, 423),
         {{5, 5, kBlue}, {560, 418, kBlue}, {570, 200, kWhite}}},
        {"across the middle", MakeRect(50, 40, 150, 110), 100, 70, MakeRect(0, 0, 565, 395),
         {{5, 5, kRed}, {270, 190, kRed}, {300, 5, kGrey}, {5, 390, kGrey}, {560, 390, kBlue}, {10, 400, kWhite}}},
        // Tall and thin: the page's height sets the scale.
        {"a thin column over the left edge", MakeRect(-30, 0, 20, 150), 20, 150, MakeRect(0, 0, 108, 812),
         {{50, 10, kRed}, {50, 400, kRed}, {50, 420, kGrey}, {50, 800, kGrey}, {115, 100, kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // PagePixel goes through OnlyJob, which expects a single job, so the job of the case
        // before has to go.
        printers.jobs.clear();
        lv6::PrintScreenToDefaultPrinter(c.rect);
        ASSERT_EQ(printers.jobs.size(), 1u);
        const tbx::PdfPrinters::Job& job = printers.jobs[0];
        ASSERT_EQ(job.drawings.size(), 1u);
        EXPECT_EQ(job.drawings[0].sourceWidth, c.width);
        EXPECT_EQ(job.drawings[0].sourceHeight, c.height);
        EXPECT_EQ(job.drawings[0].pageRect, c.onPage);
        for (const Sample& s : c.samples) {
            const std::uint32_t got = PagePixel(s.h, s.v);
            // Paper that nothing was drawn on must be exactly white; printed colours are allowed a
            // small difference.
            if (s.color == kWhite) {
                EXPECT_EQ(got, kWhite) << s.h << "," << s.v;
            } else {
                EXPECT_TRUE(NearColor(got, s.color, 4)) << s.h << "," << s.v;
            }
        }
    }
}

TEST_F(ScreenPrintingTest, NothingOfTheWindowNothingPrinted) {
    // The right and bottom edges of a rectangle are outside it. The first one starts at column
    // 200, just past the window's last column, and the second lies within the window but is 0
    // wide.
    lv6::PrintScreenToDefaultPrinter(MakeRect(200, 0, 300, 150));
    lv6::PrintScreenToDefaultPrinter(MakeRect(50, 50, 50, 100));
    // The printer was opened, and no document started on it.
    ASSERT_EQ(printers.jobs.size(), 2u);
    for (const tbx::PdfPrinters::Job& job : printers.jobs) {
        EXPECT_FALSE(job.started);
        EXPECT_TRUE(job.pages.empty());
        EXPECT_EQ(lv6test::PdfPageCount(job.pdfPath), -1);
    }
}

// What the text and HTML windows and the movie controllers put over the
// scene is in the window, so it is printed.
class OverlayServices : public lv6test::RuntimeRecorder {
public:
    // The pixels are borrowed: the window must outlive this object.
    explicit OverlayServices(tbx::PixMap* window) : window_(window) {}
    void InvalidateTextControls() override { calls.push_back("InvalidateTextControls"); }
    void UpdateTextControls() override { calls.push_back("UpdateTextControls"); }
    void InvalidateHtmlObjectWindows() override { calls.push_back("InvalidateHtmlObjectWindows"); }
    void UpdateHtmlObjectWindows() override { calls.push_back("UpdateHtmlObjectWindows"); }
    // A controller bar along the bottom of the window.
    void DrawMovieControllers() override {
        calls.push_back("DrawMovieControllers");
        // Rows 130 to 149 over the full width, so the bar hides the bottom of the grey and blue
        // quarters.
        for (int v = 130; v < 150; ++v)
            for (int h = 0; h < 200; ++h) tbx::WritePixel(window_, h, v, 0xFF000000 | kMagenta);
    }

private:
    tbx::PixMap* window_;
};

TEST_F(ScreenPrintingTest, TheWindowsOverTheSceneAreRepaintedAndPrinted) {
    // The object is handed to nobody; constructing it is enough for the printing code to call it.
    OverlayServices overlays(host.window().pixMap);
    lv6::PrintScreenToDefaultPrinter(MakeRect(0, 0, 200, 150));
    // Comparing the whole list fixes the order as well as the calls: each kind of window is
    // invalidated before it is updated, and the controllers are drawn last, over the rest.
    EXPECT_EQ(overlays.calls, (std::vector<std::string>{"InvalidateTextControls", "UpdateTextControls",
                                                        "InvalidateHtmlObjectWindows", "UpdateHtmlObjectWindows",
                                                        "DrawMovieControllers"}));
    // Window row 140 is page row 140 × 565 / 200 = 395.
    EXPECT_TRUE(NearColor(PagePixel(100, 395), kMagenta, 4));
    EXPECT_TRUE(NearColor(PagePixel(5, 5), kRed, 4));
}

TEST_F(ScreenPrintingTest, TheDialogPrintsOnTheChosenPrinterAndCancelledPrintsNothing) {
    printers.QueueCancel();
    lv6::PrintScreenWithDialog(MakeRect(0, 0, 200, 150));
    EXPECT_TRUE(printers.jobs.empty());
    // The window was left as it was.
    EXPECT_EQ(WindowPixel(50, 50), kBlack);
    ASSERT_EQ(printers.dialogs.size(), 1u);
    const tbx::PrintDialogRequest& asked = printers.dialogs[0];
    EXPECT_EQ(asked.fromPage, 0);
    EXPECT_EQ(asked.toPage, 9999);
    EXPECT_EQ(asked.minPage, 1);
    EXPECT_EQ(asked.maxPage, 1000);
    EXPECT_EQ(asked.copies, 1);
    EXPECT_TRUE(asked.collate);

    printers.QueueChoice("Atelier");
    lv6::PrintScreenWithDialog(MakeRect(0, 0, 200, 150));
    // Two print calls and no clearing between them: a single job confirms that the cancelled call
    // added none.
    const tbx::PdfPrinters::Job& job = OnlyJob();
    EXPECT_EQ(job.printer, "Atelier");
    EXPECT_EQ(job.name, "screensh");
    EXPECT_EQ(lv6test::PdfPageCount(job.pdfPath), 1);
    EXPECT_TRUE(NearColor(PagePixel(300, 230), kBlue, 4));
}

TEST_F(ScreenPrintingTest, TheDefaultPrinterEntryNeedsItsThreeParts) {
    const std::string longName(100, 'N');
    struct Case {
        std::optional<std::string> entry;
        bool printed;
        std::string printer, driver, port;
    };
    // Of the 120 characters 119 hold text. A name of 100 and ",cups," take 106, which leaves 13 of
    // the 20 letters of the port. A name of 114 and ",cups" fill all 119, so no port is left and
    // nothing is printed.
    const Case cases[] = {
        {"Bureau,cups,lp", true, "Bureau", "cups", "lp"},
        {"Bureau", false, "", "", ""},
        {"Bureau,cups", false, "", "", ""},
        // Separators in a row count as one: "lp" is the driver, no port.
        {"Bureau,,lp", false, "", "", ""},
        {std::nullopt, false, "", "", ""},         // no default printer: ",,,"
        {",,,", false, "", "", ""},
        // The name keeps its spaces; driver and port end at one.
        {"HP LaserJet 4,winspool,Ne00: etc", true, "HP LaserJet 4", "winspool", "Ne00:"},
        {"Bureau, cups , lp", true, "Bureau", "cups", "lp"},
        // The entry is read into 120 characters, its end included.
        {longName + ",cups,lp", true, longName, "cups", "lp"},
        {longName + ",cups," + std::string(20, 'p'), true, longName, "cups", std::string(13, 'p')},
        {std::string(114, 'N') + ",cups,lp", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.value_or("(none)"));
        printers.jobs.clear();
        printers.defaultEntry = c.entry;
        lv6::PrintScreenToDefaultPrinter(MakeRect(0, 0, 200, 150));
        // An incomplete entry stops before a printer is opened, so there is not even an unstarted
        // job as there is for an empty rectangle.
        if (!c.printed) {
            EXPECT_TRUE(printers.jobs.empty());
            continue;
        }
        ASSERT_EQ(printers.jobs.size(), 1u);
        EXPECT_EQ(printers.jobs[0].printer, c.printer);
        EXPECT_EQ(printers.jobs[0].driver, c.driver);
        EXPECT_EQ(printers.jobs[0].port, c.port);
        EXPECT_TRUE(printers.jobs[0].ended);
    }
}

}  // namespace
}  // namespace screen_printing_test
