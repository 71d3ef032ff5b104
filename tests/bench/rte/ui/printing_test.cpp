// Printing a panel into a PDF file.

#include <cerrno>
#include <fstream>
#include <iterator>

#include "bench/rte/whole_files.h"
#include "ui_fixture.h"

namespace {

using Printing = UiTest;

bool IsPdf(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string head(5, '\0');
    return f.read(head.data(), 5) && head == "%PDF-" && std::filesystem::file_size(path) > 500;
}

TEST_F(Printing, PrintsThePanelWhereTheUserSaysOrIntoTheFileGiven) {
    TempFolder dir;
    const int p = LoadSample();
    DisplayPanel(p);
    const double x[] = {0, 1, 2};
    PlotXY(p, 13, x, x, 3, VAL_DOUBLE, VAL_DOUBLE, 0, 0, 0, 1, VAL_RED);

    const std::string chosen = dir / "dialog.pdf";
    user.PrintTo(chosen);
    EXPECT_EQ(PrintPanel(p, "", PRINT_SCALE_TO_PAGE, PRINT_FULL_PANEL, 1), 0);
    EXPECT_TRUE(IsPdf(chosen));
    ASSERT_EQ(user.popups().size(), 1u);
    EXPECT_TRUE(user.popups()[0].printDialog);

    // A file name prints there without asking.
    const std::string named = dir / "named.pdf";
    EXPECT_EQ(PrintPanel(p, named, PRINT_AS_IS, PRINT_FULL_PANEL, 1), 0);
    EXPECT_TRUE(IsPdf(named));
    EXPECT_EQ(user.popups().size(), 1u);
}

TEST_F(Printing, ACancelledDialogPrintsNothing) {
    TempFolder dir;
    const int p = NewPanel(0, "x", 0, 0, 50, 50);
    user.CancelPrint();
    EXPECT_EQ(PrintPanel(p, "", PRINT_AS_IS, PRINT_FULL_PANEL, 1), UIE_CANCELLED);
    EXPECT_EQ(PrintPanel(0, "", PRINT_AS_IS, PRINT_FULL_PANEL, 0), UIE_BAD_PANEL_HANDLE);
    EXPECT_EQ(PrintPanel(p, "/nonexistent-folder/x.pdf", PRINT_AS_IS, PRINT_FULL_PANEL, 0), UIE_FILE_ERROR);
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A print into a PDF file that the disk refuses (full from some step of
// the save on: the file's creation, a byte, the flush, the close, the
// rename) leaves the file that was there byte for byte, and says which
// file and why; one that goes through replaces it whole.
TEST_F(Printing, APdfTheDiskRefusesLeavesTheOldFileAndSaysWhich) {
    TempFolder dir;
    const int p = LoadSample();
    DisplayPanel(p);
    const std::string named = dir / "named.pdf";
    const std::string old = "an older print";
    std::ofstream(named, std::ios::binary) << old;
    rte::SetWriteFault(std::nullopt);
    ASSERT_EQ(PrintPanel(p, named, PRINT_AS_IS, PRINT_FULL_PANEL, 0), 0);
    const std::size_t steps = rte::WriteStepsTaken();
    const std::size_t size = Bytes(named).size();
    ASSERT_EQ(steps, size + 4);
    std::string file;
    EXPECT_EQ(GetPrintFileError(&file), 0);
    EXPECT_EQ(file, "");
    for (std::size_t step : {std::size_t{0}, std::size_t{1}, size / 2, size + 1, size + 2, size + 3}) {
        SCOPED_TRACE(step);
        std::ofstream(named, std::ios::binary | std::ios::trunc) << old;
        rte::SetWriteFault(rte::WriteFault{step, ENOSPC});
        EXPECT_EQ(PrintPanel(p, named, PRINT_AS_IS, PRINT_FULL_PANEL, 0), UIE_FILE_ERROR);
        rte::SetWriteFault(std::nullopt);
        EXPECT_EQ(Bytes(named), old);
        EXPECT_EQ(GetPrintFileError(&file), ENOSPC);
        EXPECT_EQ(file, named);
    }
    EXPECT_EQ(PrintPanel(p, named, PRINT_AS_IS, PRINT_FULL_PANEL, 0), 0);
    EXPECT_TRUE(IsPdf(named));
    EXPECT_EQ(GetPrintFileError(&file), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(Printing, PrintAttributes) {
    int v = 0;
    EXPECT_EQ(SetPrintAttribute(ATTR_PRINT_WIDTH, 180), 0);
    GetPrintAttribute(ATTR_PRINT_WIDTH, &v);
    EXPECT_EQ(v, 180);
    EXPECT_EQ(SetPrintAttributeEx(ATTR_PRINT_GREYSCALE, 1), 0);
    GetPrintAttribute(ATTR_PRINT_GREYSCALE, &v);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(SetPrintAttribute(1299, 0), UIE_BAD_ATTRIBUTE);
    SetPrintAttribute(ATTR_PRINT_WIDTH, -1);
    SetPrintAttribute(ATTR_PRINT_GREYSCALE, 0);
}

}  // namespace
