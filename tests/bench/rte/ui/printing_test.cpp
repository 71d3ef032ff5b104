// Printing a panel into a PDF file.

#include <fstream>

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
