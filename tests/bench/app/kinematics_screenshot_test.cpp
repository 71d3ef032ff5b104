// The kinematics window on the simulated bench under a virtual X server: a
// person sends the arm to 60°, switches the views on, saves the move over a
// teacher's file, its name typed in capitals (answering the question
// "Non", then "Oui"), loads it back and steps it (skipped when xvfb-run is
// missing). The pictures are for a person to look at; on the 60° one the
// arm is found from its pixels alone, at the angle the window shows, with
// its pin at c along it; the question boxes show their whole text and
// "Non" as the default button.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "kinematics_geometry.h"
#include "support/own_folders.h"
#include "support/screen_picture.h"
#include "support/screen_question.h"
#include "support/xvfb.h"

namespace kinematics_screenshot_test {
namespace {

using testsupport::Box;
using testsupport::FindInPath;
using testsupport::RunUnderXvfb;
using testsupport::ScreenPicture;

// Panel 1 of FKdxCine: the canvas, the values, the speed panel's place.
constexpr int kCanvasX = 10;
constexpr int kCanvasY = 52;
constexpr Box kCanvas{kCanvasX, kCanvasY, 560, 400};
// The drawing's coordinate at the canvas's left edge (its xCoordAtOrigin).
constexpr int kCanvasOriginX = -24;
constexpr Box kValues{752, 74, 84, 154};
constexpr Box kSpeeds{10, 488, 880, 96};

bool Near(int colour, int wanted) {
    const int dr = ((colour >> 16) & 0xFF) - ((wanted >> 16) & 0xFF);
    const int dg = ((colour >> 8) & 0xFF) - ((wanted >> 8) & 0xFF);
    const int db = (colour & 0xFF) - (wanted & 0xFF);
    return std::abs(dr) <= 24 && std::abs(dg) <= 24 && std::abs(db) <= 24;
}

TEST(KinematicsScreenshot, APersonMovesTheArmToSixtyDegreesAndTheDrawingAgreesWithTheValues) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = testsupport::PictureFolder(KDX_SCREENSHOT_DIR);
    std::filesystem::create_directories(out);
    char work[] = "/tmp/kdx-kinematics-XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    const char* pictures[] = {"kinematics_live.png", "kinematics_move_dialog.png", "kinematics_60.png",
                              "kinematics_views.png", "kinematics_file.png", "kinematics_back_live.png"};
    for (const char* f : pictures) std::filesystem::remove(out + "/" + f);
    std::filesystem::remove(out + "/kinematics_60.txt");

    for (const char* f : {"kinematics_overwrite.txt", "kinematics_overwrite_non.png", "kinematics_overwrite_non.txt",
                          "kinematics_overwrite_oui.png", "kinematics_overwrite_oui.txt"})
        std::filesystem::remove(out + "/" + f);

    const int status = RunUnderXvfb(xvfb, {KDX_SIM, "--", KDX_BENCH_TOUR, "kinematics", KDX_PANELS_DIR, out, work});
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);
    for (const char* f : pictures) {
        const ScreenPicture p(out + "/" + f);
        ASSERT_TRUE(p.Loaded()) << f;
        EXPECT_EQ(p.Width(), 900) << f;
        EXPECT_EQ(p.Height(), 680) << f;
        EXPECT_GE(p.CellsWithInk(6, 4), 16) << f << " looks blank or half drawn";
        // The mechanism and its values, readable.
        EXPECT_GE(p.Count(kCanvas, [](QRgb c) { return Near(static_cast<int>(c & 0xFFFFFF), 0xFF0000); }), 300) << f;
        EXPECT_GE(p.Ink(kValues), 60) << f;
        EXPECT_GE(p.TextContrast(kValues), 4.5) << f;
    }

    double theta = 0;
    std::ifstream(out + "/kinematics_60.txt") >> theta;
    EXPECT_NEAR(theta, 60.0, 3.0);
    const ScreenPicture at60(out + "/kinematics_60.png");
    const kinematics_test::ArmSeen seen = kinematics_test::SeeArm(
        [&](int x, int y) { return static_cast<int>(at60.At(kCanvasX - kCanvasOriginX + x, kCanvasY + y) & 0xFFFFFF); },
        kCanvas.w + kCanvasOriginX, kCanvas.h, theta, Near);
    ASSERT_GE(seen.angles.size(), 200u);
    EXPECT_NEAR(kinematics_test::MeanAngle(seen), theta, 1.0);
    EXPECT_LE(kinematics_test::FarthestFromLine(seen, theta), 3.5);
    EXPECT_GE(seen.pinOnCircle, 40);
    EXPECT_NEAR(seen.pinX, kinematics_test::PinX(theta), 1.5);
    EXPECT_NEAR(seen.pinY, kinematics_test::PinY(theta), 1.5);
    EXPECT_EQ(seen.redOverPin, 0);

    // The speed panel shows its values in file mode only; live, its place
    // holds a hint.
    const ScreenPicture file(out + "/kinematics_file.png"), live(out + "/kinematics_60.png");
    EXPECT_GE(file.Ink(kSpeeds), 300);
    EXPECT_FALSE(file.SameAs(kSpeeds, live, kSpeeds));

    // The move saved over a teacher's file, its name typed in capitals: the
    // file kept on "Non", replaced on "Oui", no file of another case made;
    // each time the question on the screen in the print dialog's words,
    // naming the file as it is on the disk, read whole, "Non" the button
    // Return presses.
    std::stringstream answers;
    answers << std::ifstream(out + "/kinematics_overwrite.txt").rdbuf();
    EXPECT_EQ(answers.str(), "non: kept\noui: replaced\nfiles: montee_60.mvt\n");
    for (const char* answer : {"non", "oui"}) {
        SCOPED_TRACE(answer);
        const std::string question = std::string(work) + "/RazIra/montee_60.mvt existe.\nVoulez-vous l'\u00e9craser\u00a0?";
        testsupport::ExpectScreenQuestion(out + "/kinematics_overwrite_" + answer, question);
    }
}

}  // namespace
}  // namespace kinematics_screenshot_test
