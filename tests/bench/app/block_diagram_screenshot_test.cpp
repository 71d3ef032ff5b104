// The block diagram window on the simulated bench under a virtual X server
// (skipped when xvfb-run is missing): a person watches the loop while the
// arm goes to 60°, opens the set-point window from it, points at its
// document button, then opens the documents window and meets the arm
// positioning popup. The pictures are for a person to look at; what the
// diagram shows is checked at known places, so that a blank or broken
// window, a missing value or a lost label fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/own_folders.h"
#include "support/screen_picture.h"
#include "support/xvfb.h"

namespace block_diagram_screenshot_test {
namespace {

using testsupport::Box;
using testsupport::FindInPath;
using testsupport::RunUnderXvfb;
using testsupport::ScreenPicture;

// Panel 14 sits at (20, 58) of panel 13's client area, without a frame.
constexpr int kX = 20, kY = 58;
constexpr Box Diagram(int x, int y, int w, int h) { return Box{kX + x, kY + y, w, h}; }

// Inside the value boxes, clear of their borders.
constexpr Box kSetPointDegrees = Diagram(18, 94, 56, 18);
constexpr Box kSetPointPoints = Diagram(18, 126, 56, 18);
constexpr Box kError = Diagram(182, 88, 48, 18);
constexpr Box kPositionPoints = Diagram(228, 166, 56, 18);
constexpr Box kPositionDegrees = Diagram(632, 164, 56, 18);
// Block texts, the loop's lines and arrowheads, an organ's name.
constexpr Box kCorrector = Diagram(272, 92, 76, 40);
constexpr Box kSensor = Diagram(444, 172, 88, 36);
constexpr Box kTitle = Diagram(16, 8, 340, 22);
constexpr Box kErrorLine = Diagram(180, 111, 70, 2);
constexpr Box kReturnLine = Diagram(200, 189, 200, 2);
constexpr Box kHeadIntoCorrector = Diagram(258, 106, 10, 12);
constexpr Box kHeadIntoComparator = Diagram(152, 130, 12, 10);
constexpr Box kBoardName = Diagram(150, 41, 176, 16);
constexpr int kLine = 0x1f3b63;
constexpr int kOrgan = 0x8a5300;
// Panel 13: the document button's label, under its icon; where the
// set-point window's banner comes (top 380, centred).
constexpr Box kDocumentLabel{340, 334, 140, 22};
constexpr Box kSetPointBanner{140, 404, 280, 40};

bool Dark(QRgb c) { return ScreenPicture::Luminance(c) < 0.1; }

void ExpectValue(const ScreenPicture& p, const Box& b, const std::string& what) {
    EXPECT_GE(p.Ink(b), 25) << what << ": no digits";
    EXPECT_GE(p.TextContrast(b), 7.0) << what << ": digits hard to read";
}

class BlockDiagramScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb = FindInPath("xvfb-run");
        if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
        std::filesystem::create_directories(out);
    }
    ScreenPicture Picture(const std::string& file) const { return ScreenPicture(out + "/" + file); }

    std::string xvfb;
    const std::string out = testsupport::PictureFolder(KDX_SCREENSHOT_DIR);
};

TEST_F(BlockDiagramScreenshot, TheLiveLoopItsSetPointWindowTheDocumentsAndThePositioningPopupShow) {
    char work[] = "/tmp/kdx-diagram-XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    const char* diagrams[] = {"diagram_rest.png", "diagram_setpoint.png", "diagram_60.png", "diagram_functional.png",
                              "diagram_hover.png"};
    const char* others[] = {"documents.png", "documents_desk.png", "positioning.png"};
    for (const char* f : diagrams) std::filesystem::remove(out + "/" + f);
    for (const char* f : others) std::filesystem::remove(out + "/" + f);

    const int status = RunUnderXvfb(xvfb, {KDX_SIM, "--", KDX_BENCH_TOUR, "block-diagram", KDX_PANELS_DIR, out, work});
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);

    for (const char* f : diagrams) {
        SCOPED_TRACE(f);
        const ScreenPicture p = Picture(f);
        ASSERT_TRUE(p.Loaded());
        EXPECT_EQ(p.Width(), 780);
        EXPECT_EQ(p.Height(), 740);
        EXPECT_GE(p.CellsWithInk(6, 4), 18) << "blank or half drawn";
        // The loop reads as one: blocks with their names, lines, arrowheads,
        // and every value in its box.
        EXPECT_GE(p.Ink(kTitle), 150);
        EXPECT_GE(p.Ink(kCorrector), 80);
        EXPECT_GE(p.Ink(kSensor), 50);
        EXPECT_GE(p.Count(kErrorLine, ScreenPicture::Near(kLine, 40)), 130);
        EXPECT_GE(p.Count(kReturnLine, ScreenPicture::Near(kLine, 40)), 380);
        ExpectValue(p, kSetPointDegrees, "set-point in degrees");
        ExpectValue(p, kSetPointPoints, "set-point in points");
        ExpectValue(p, kError, "error");
        ExpectValue(p, kPositionPoints, "position in points");
        ExpectValue(p, kPositionDegrees, "position in degrees");
        // The organs' names show unless the exercise hides them.
        const int organInk = p.Count(kBoardName, ScreenPicture::Near(kOrgan, 60));
        if (std::string(f) == "diagram_functional.png") {
            EXPECT_EQ(organInk, 0);
        } else {
            EXPECT_GE(organInk, 25);
        }
    }
    const ScreenPicture rest = Picture("diagram_rest.png"), moved = Picture("diagram_60.png");
    // Live: the values changed with the arm, the drawing did not.
    EXPECT_FALSE(moved.SameAs(kSetPointDegrees, rest, kSetPointDegrees));
    EXPECT_FALSE(moved.SameAs(kPositionDegrees, rest, kPositionDegrees));
    EXPECT_TRUE(moved.SameAs(kCorrector, rest, kCorrector));
    // The arrowheads: dark where the lines end, in the live window.
    EXPECT_GE(moved.Count(kHeadIntoCorrector, Dark), 30);
    EXPECT_GE(moved.Count(kHeadIntoComparator, Dark), 30);

    // The set-point window comes under the diagram, over the notes.
    EXPECT_GE(Picture("diagram_setpoint.png").Count(kSetPointBanner, Dark), 3000);
    EXPECT_LE(moved.Count(kSetPointBanner, Dark), 400);   // the notes' text only
    // The document button's label only under the mouse.
    EXPECT_EQ(moved.Ink(kDocumentLabel, 0.15), 0);
    const ScreenPicture hover = Picture("diagram_hover.png");
    EXPECT_GE(hover.Ink(kDocumentLabel), 60);
    EXPECT_GE(hover.TextContrast(kDocumentLabel), 4.5);

    // The documents window: five labelled documents and the close button.
    const ScreenPicture docs = Picture("documents.png");
    ASSERT_TRUE(docs.Loaded());
    EXPECT_EQ(docs.Width(), 500);
    EXPECT_EQ(docs.Height(), 410);
    for (int i = 0; i < 5; ++i) {
        const Box label{64, 112 + 50 * i, 200, 24};
        EXPECT_GE(docs.Ink(label), 80) << "document " << i + 3;
        EXPECT_GE(docs.TextContrast(label), 4.5) << "document " << i + 3;
    }
    EXPECT_GE(docs.Ink(Box{376, 368, 90, 22}), 30) << "close button";
    const ScreenPicture desk = Picture("documents_desk.png");
    ASSERT_TRUE(desk.Loaded());
    EXPECT_EQ(desk.Width(), 900);
    EXPECT_GE(desk.CellsWithInk(6, 4), 18);

    // The positioning popup reads its request.
    const ScreenPicture popup = Picture("positioning.png");
    ASSERT_TRUE(popup.Loaded());
    EXPECT_EQ(popup.Width(), 400);
    const Box request{110, 138, 180, 32};
    EXPECT_GE(popup.Ink(request), 150);
    EXPECT_GE(popup.TextContrast(request), 4.5);
}

}  // namespace
}  // namespace block_diagram_screenshot_test
