// The printer service: the PDF printers of the tests (the file written, the
// page picture kept, the scripted dialog), the choice of backend, and the
// system's printers refusing what they do not have.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/printing.h"
#include "player/toolbox/system_folders.h"
#include "support/player/pdf_pages.h"
#include "support/player/temp_dir.h"
#include "support/player/whole_write_sweep.h"

namespace printing_test {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// A PDF text string of ASCII letters: its byte order mark, then each
// letter as a big-endian 16-bit unit.
std::string Utf16Text(const std::string& ascii) {
    std::string text = "\xFE\xFF";
    for (char c : ascii) text += std::string{'\0', c};
    return text;
}

// Each component within a few steps: the page is drawn smoothly.
::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected) {
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > 6 || e - a > 6)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// A 40 x 20 picture whose bounds start at (10, 5): red on its left half,
// blue on its right, and transparent.
class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(picture.valid());
        for (int v = 5; v < 25; ++v) {
            for (int h = 10; h < 50; ++h) tbx::WritePixel(picture.pixels(), h, v, (h < 30 ? kRed : kBlue) & 0xFFFFFF);
        }
    }

    lv6test::TempDir dir;
    tbx::ScopedGWorld picture{tbx::MakeRect(10, 5, 50, 25), 32};
};

TEST_F(PrintingTest, APdfPrinterWritesTheDocumentAndKeepsThePage) {
    tbx::PdfPrinters printers(dir.path(), 300, 200);
    std::unique_ptr<tbx::PrinterDevice> printer = printers.OpenPrinter("Bureau", "cups", "usb://Bureau");
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->PageWidth(), 300);
    EXPECT_EQ(printer->PageHeight(), 200);
    ASSERT_TRUE(printer->StartDocument("screensh"));
    ASSERT_TRUE(printer->StartPage());
    // The picture's right half, three times its size, away from the corner.
    printer->DrawPicture(picture.pixels(), tbx::MakeRect(30, 5, 50, 25), tbx::MakeRect(100, 50, 160, 110));
    ASSERT_TRUE(printer->EndPage());
    ASSERT_TRUE(printer->EndDocument());
    printer.reset();

    ASSERT_EQ(printers.jobs.size(), 1u);
    const tbx::PdfPrinters::Job& job = printers.jobs[0];
    EXPECT_EQ(job.printer, "Bureau");
    EXPECT_EQ(job.driver, "cups");
    EXPECT_EQ(job.port, "usb://Bureau");
    EXPECT_EQ(job.name, "screensh");
    EXPECT_TRUE(job.ended);
    EXPECT_EQ(job.pagesEnded, 1);
    EXPECT_EQ(lv6test::PdfPageCount(job.pdfPath), 1);
    EXPECT_NE(lv6test::ReadFileText(job.pdfPath).find("/Title (" + Utf16Text("screensh") + ")"), std::string::npos);

    ASSERT_EQ(job.pages.size(), 1u);
    const tbx::PagePicture& page = job.pages[0];
    ASSERT_EQ(page.width, 300);
    ASSERT_EQ(page.height, 200);
    // Blue and opaque inside, nothing of the red half, white around.
    EXPECT_TRUE(Near(page.Pixel(105, 55), kBlue));
    EXPECT_TRUE(Near(page.Pixel(130, 80), kBlue));
    EXPECT_TRUE(Near(page.Pixel(155, 105), kBlue));
    EXPECT_EQ(page.Pixel(95, 80), kWhite);
    EXPECT_EQ(page.Pixel(165, 80), kWhite);
    EXPECT_EQ(page.Pixel(130, 45), kWhite);
    EXPECT_EQ(page.Pixel(130, 115), kWhite);
    EXPECT_EQ(page.Pixel(0, 0), kWhite);
    ASSERT_EQ(job.drawings.size(), 1u);
    EXPECT_EQ(job.drawings[0].sourceWidth, 20);
    EXPECT_EQ(job.drawings[0].sourceHeight, 20);
    EXPECT_EQ(job.drawings[0].pageRect, tbx::MakeRect(100, 50, 160, 110));
}

TEST_F(PrintingTest, EachPageIsInTheFileAndKeptOnItsOwn) {
    tbx::PdfPrinters printers(dir.path(), 100, 100);
    std::unique_ptr<tbx::PrinterDevice> printer = printers.OpenPrinter("P", "d", "p");
    ASSERT_TRUE(printer->StartDocument("two"));
    ASSERT_TRUE(printer->StartPage());
    printer->DrawPicture(picture.pixels(), tbx::MakeRect(10, 5, 30, 25), tbx::MakeRect(0, 0, 50, 50));
    // A page is ended before the next one starts.
    EXPECT_FALSE(printer->StartPage());
    ASSERT_TRUE(printer->EndPage());
    ASSERT_TRUE(printer->StartPage());
    ASSERT_TRUE(printer->EndPage());
    ASSERT_TRUE(printer->EndDocument());
    printer.reset();
    const tbx::PdfPrinters::Job& job = printers.jobs.at(0);
    EXPECT_EQ(lv6test::PdfPageCount(job.pdfPath), 2);
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_TRUE(Near(job.pages[0].Pixel(25, 25), kRed));
    EXPECT_EQ(job.pages[1].Pixel(25, 25), kWhite);
}

TEST_F(PrintingTest, ADocumentNeverEndedLeavesNoFile) {
    tbx::PdfPrinters printers(dir.path());
    std::unique_ptr<tbx::PrinterDevice> printer = printers.OpenPrinter("P", "d", "p");
    ASSERT_TRUE(printer->StartDocument("dropped"));
    ASSERT_TRUE(printer->StartPage());
    printer->DrawPicture(picture.pixels(), tbx::MakeRect(10, 5, 50, 25), tbx::MakeRect(0, 0, 40, 20));
    printer.reset();
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_FALSE(printers.jobs[0].ended);
    EXPECT_FALSE(std::filesystem::exists(printers.jobs[0].pdfPath));
    // Nothing is drawn before a page starts.
    printer = printers.OpenPrinter("P", "d", "p");
    ASSERT_TRUE(printer->StartDocument("early"));
    printer->DrawPicture(picture.pixels(), tbx::MakeRect(10, 5, 50, 25), tbx::MakeRect(0, 0, 40, 20));
    EXPECT_TRUE(printers.jobs[1].drawings.empty());
}

TEST_F(PrintingTest, TheDialogAnswersFromItsScriptThenCancels) {
    tbx::PdfPrinters printers(dir.path());
    printers.QueueCancel();
    printers.QueueChoice("Atelier");
    tbx::PrintDialogRequest request;
    request.copies = 2;
    EXPECT_EQ(printers.RunPrintDialog(request), nullptr);
    std::unique_ptr<tbx::PrinterDevice> chosen = printers.RunPrintDialog(request);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(printers.RunPrintDialog(request), nullptr);
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].printer, "Atelier");
    ASSERT_EQ(printers.dialogs.size(), 3u);
    EXPECT_EQ(printers.dialogs[0].copies, 2);
}

TEST_F(PrintingTest, APrinterNeedsItsThreeParts) {
    tbx::PdfPrinters printers(dir.path());
    EXPECT_EQ(printers.OpenPrinter("", "cups", "lp"), nullptr);
    EXPECT_EQ(printers.OpenPrinter("P", "", "lp"), nullptr);
    EXPECT_EQ(printers.OpenPrinter("P", "cups", ""), nullptr);
    EXPECT_TRUE(printers.jobs.empty());
}

// Printing to a file replaces one there only once the document ended: a
// document dropped before its end, or a step of the file that fails, leaves
// the earlier file as it was.
TEST_F(PrintingTest, PrintingToAFileReplacesItOnlyWhenTheDocumentEnds) {
    const std::string path = dir / "printed.pdf";
    const std::string earlier = "an earlier print";
    const auto reset = [&] { std::ofstream(path, std::ios::binary) << earlier; };
    bool ended = false;
    const auto print = [&](bool end) {
        std::unique_ptr<tbx::PrinterDevice> printer = tbx::QtPrinterToFile(path);
        ended = false;
        if (!printer->StartDocument("Screen") || !printer->StartPage()) return;
        printer->DrawPicture(picture.pixels(), picture.pixels()->bounds, tbx::MakeRect(0, 0, 400, 200));
        if (!printer->EndPage()) return;
        EXPECT_EQ(lv6test::ReadFileText(path), earlier) << "replaced before the document ended";
        if (end) ended = printer->EndDocument();
    };
    reset();
    print(false);
    EXPECT_EQ(lv6test::ReadFileText(path), earlier);
    const std::size_t steps = lv6test::CountWriteSteps(path, [&] { print(true); });
    ASSERT_TRUE(ended);
    const std::string printed = lv6test::ReadFileText(path);
    EXPECT_EQ(printed.rfind("%PDF", 0), 0u);

    const lv6test::WholeWrite w{path, earlier, printed, tbx::PreferencesFolderPath()};
    lv6test::SweepWholeWrite(w, steps, ENOSPC, reset, [&] { print(true); }, [&](std::size_t) {
        EXPECT_FALSE(ended);
        EXPECT_EQ(lv6test::ReadFileText(path), earlier);
    });
}

TEST(PrinterService, HeadlessUntilABackendIsInstalled) {
    EXPECT_EQ(tbx::Printers().RunPrintDialog({}), nullptr);
    EXPECT_FALSE(tbx::Printers().DefaultPrinterEntry().has_value());
    EXPECT_EQ(tbx::Printers().OpenPrinter("P", "cups", "P"), nullptr);

    lv6test::TempDir dir;
    tbx::PdfPrinters printers(dir.path());
    printers.defaultEntry = "Bureau,cups,Bureau";
    {
        tbx::ScopedPrinterBackend scoped(printers);
        EXPECT_EQ(&tbx::Printers(), &printers);
        EXPECT_EQ(tbx::Printers().DefaultPrinterEntry(), "Bureau,cups,Bureau");
    }
    EXPECT_NE(&tbx::Printers(), &printers);
    EXPECT_FALSE(tbx::Printers().DefaultPrinterEntry().has_value());
}

// The system's printers, whatever this machine has: no printer of that
// name, and no driver but the printing system's.
TEST(PrinterService, TheSystemRefusesUnknownPrintersAndDrivers) {
    EXPECT_EQ(tbx::QtPrinters().OpenPrinter("no printer of this name", "cups", "x"), nullptr);
    if (const auto entry = tbx::QtPrinters().DefaultPrinterEntry()) {
        const std::string name = entry->substr(0, entry->find(','));
        EXPECT_EQ(*entry, name + ",cups," + name);
        EXPECT_EQ(tbx::QtPrinters().OpenPrinter(name, "winspool", name), nullptr);
    }
}

}  // namespace
}  // namespace printing_test
