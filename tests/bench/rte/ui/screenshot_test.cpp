// The sample panel and a file dialog in real windows under a virtual X
// server (skipped when xvfb-run is missing): pictures for a person to look
// at, and what they show at known places checked, so that a blank or broken
// window fails; the file dialog speaks French.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/own_folders.h"
#include "support/screen_picture.h"
#include "support/xvfb.h"

namespace ui_screenshot_test {
namespace {

using testsupport::Box;
using testsupport::FindInPath;
using testsupport::RunUnderXvfb;
using testsupport::ScreenPicture;

// Places of the sample panel (UiTest 01), in its client area.
constexpr Box kGraph{330, 8, 322, 236};
constexpr Box kCanvas{330, 252, 322, 140};
constexpr Box kNotes{18, 256, 296, 102};
constexpr int kLedX = 293, kLedY = 109;   // the "Alim." lamp, in the settings group
constexpr int kSwatchX = 102, kSwatchY = 383;

TEST(Screenshot, TheSamplePanelAndAFileDialogInRealWindows) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = testsupport::PictureFolder(KDX_SCREENSHOT_DIR);
    std::filesystem::create_directories(out);
    for (const char* f : {"sample_panel.png", "file_dialog.png", "file_dialog.txt", "file_dialog_list.txt",
                          "file_dialog_overwrite.txt"})
        std::filesystem::remove(out + "/" + f);

    // The helper draws on the virtual screen, not on the headless platform of the tests.
    ASSERT_EQ(RunUnderXvfb(xvfb, {KDX_BENCH_TOUR, "ui-screenshot", KDX_UI_TEST_PANELS, out}), 0);

    const ScreenPicture panel(out + "/sample_panel.png");
    ASSERT_TRUE(panel.Loaded());
    EXPECT_EQ(panel.Width(), 664);
    EXPECT_EQ(panel.Height(), 444);
    EXPECT_GE(panel.CellsWithInk(6, 4), 20);
    // The response's green position curve, the canvas's yellow base, the
    // notes' text, the lamp on and the colour swatch in their colours.
    EXPECT_GE(panel.Count(kGraph, ScreenPicture::Near(0x008000, 70)), 150);
    EXPECT_GE(panel.Count(kCanvas, ScreenPicture::Near(0xFFFF00, 30)), 1500);
    EXPECT_GE(panel.Ink(kNotes), 300);
    EXPECT_GE(panel.TextContrast(kNotes), 7.0);
    const QRgb led = panel.At(kLedX, kLedY);
    EXPECT_TRUE(qGreen(led) > 150 && qRed(led) < 130) << ScreenPicture::Describe(led);
    EXPECT_TRUE(ScreenPicture::Near(0x008000, 20)(panel.At(kSwatchX, kSwatchY)))
        << ScreenPicture::Describe(panel.At(kSwatchX, kSwatchY));

    // The file dialog: Qt's own labels in French, none left in English.
    const ScreenPicture dialog(out + "/file_dialog.png");
    ASSERT_TRUE(dialog.Loaded());
    EXPECT_GE(dialog.CellsWithInk(4, 4), 10);
    // Its file list, empty in a folder without curves, fills the middle.
    const Box list{dialog.Width() / 4, dialog.Height() / 4, dialog.Width() / 2, dialog.Height() / 2};
    EXPECT_GE(dialog.Count(list, ScreenPicture::Near(0xFFFFFF, 4)), list.w * list.h * 95 / 100);
    std::ifstream in(out + "/file_dialog.txt");
    std::stringstream texts;
    texts << in.rdbuf();
    const std::string shown = texts.str();
    for (const char* french : {"CHARGER UNE REPONSE", "Voir dans :", "&Nom de fichier :", "Fichiers de type :",
                               "Ordinateur", "&Charger", "&Annuler", "Dossier parent"})
        EXPECT_NE(shown.find(french), std::string::npos) << french << " not shown; the dialog shows:\n" << shown;
    for (const char* english : {"Look in", "File name", "Files of type", "Computer", "Parent Directory", "Cancel"})
        EXPECT_EQ(shown.find(english), std::string::npos) << english << " shown; the dialog shows:\n" << shown;

    // A folder of files: sizes, kinds and dates in French, every column as
    // wide as what it holds.
    std::ifstream listIn(out + "/file_dialog_list.txt");
    std::stringstream listTexts;
    listTexts << listIn.rdbuf();
    const std::string rows = listTexts.str();
    for (const char* french : {"Anciennes courbes\t\tDossier", "vide.dyn\t1 octet\tCourbe de réponse",
                               "300 octets\tinconnu", "64\u00A0Ko", "3,0\u00A0Mo"})
        EXPECT_NE(rows.find(french), std::string::npos) << french << " not in the list:\n" << rows;
    for (const char* english : {"bytes", "KiB", "MiB", "unknown", "Folder", "Dec ", "Jan "})
        EXPECT_EQ(rows.find(english), std::string::npos) << english << " in the list:\n" << rows;
    std::istringstream lines(rows);
    int columns = 0;
    for (std::string line; std::getline(lines, line);) {
        int shownWidth = 0, needed = 0;
        if (std::sscanf(line.c_str(), "width %d %d", &shownWidth, &needed) != 2) continue;
        ++columns;
        EXPECT_GE(shownWidth, needed) << "column " << columns << " cut";
    }
    EXPECT_EQ(columns, 4);

    // A save over a file that is there, its name typed with its extension
    // in capitals: one question, the engine's in the print dialog's words
    // (the file dialog asks nothing of its own), naming the file as it is
    // on the disk, and "Non" gives the dialog back with the name typed.
    std::ifstream overwriteIn(out + "/file_dialog_overwrite.txt");
    std::stringstream overwrite;
    overwrite << overwriteIn.rdbuf();
    EXPECT_EQ(overwrite.str(), "question: " + out + "/courbes/vide.dyn existe.\nVoulez-vous l'\u00e9craser\u00a0?\n"
                               "again: VIDE.DYN\n");
}

}  // namespace
}  // namespace ui_screenshot_test
