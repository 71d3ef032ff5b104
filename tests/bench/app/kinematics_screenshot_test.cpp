// The kinematics window on the simulated bench under a virtual X server: a
// person sends the arm to 60°, switches the views on, saves the move over a
// teacher's file (answering the question "Non", then "Oui"), loads it back
// and steps it (skipped when xvfb-run is missing). The pictures are for a
// person to look at; on the 60° one the arm is found from its pixels
// alone, at the angle the window shows, with its pin at c along it; the
// question boxes show their whole text and "Non" as the default button.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "kinematics_geometry.h"
#include "support/screen_picture.h"
#include "support/xvfb.h"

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

// A question box as the tour saw it (app_kinematics_tour writes it).
struct Question {
    Box label{};
    std::map<std::string, Box> buttons;
    std::string defaultButton;
    std::string text;
};

Question ReadQuestion(const std::string& file) {
    Question q;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line) && line != "--";) {
        std::istringstream fields(line);
        std::string what;
        Box b{};
        int isDefault = 0;
        fields >> what;
        if (what != "label") fields >> isDefault;
        fields >> b.x >> b.y >> b.w >> b.h;
        if (what == "label") {
            q.label = b;
        } else {
            q.buttons[what] = b;
            if (isDefault) q.defaultButton = what;
        }
    }
    std::stringstream rest;
    rest << in.rdbuf();
    q.text = rest.str();
    return q;
}

// Runs of rows of the box that hold ink: its lines of text.
int InkBands(const ScreenPicture& p, const Box& b) {
    int bands = 0;
    bool inBand = false;
    for (int y = b.y; y < b.y + b.h; ++y) {
        const bool ink = p.Ink(Box{b.x, y, b.w, 1}) > 0;
        if (ink && !inBand) ++bands;
        inBand = ink;
    }
    return bands;
}

TEST(KinematicsScreenshot, APersonMovesTheArmToSixtyDegreesAndTheDrawingAgreesWithTheValues) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = KDX_SCREENSHOT_DIR;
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

    const int status = RunUnderXvfb(xvfb, {KDX_SIM, "--", KDX_KINEMATICS_TOUR, KDX_PANELS_DIR, out, work});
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

    // The move saved over a teacher's file: the file kept on "Non",
    // replaced on "Oui"; each time the question on the screen in the print
    // dialog's words, read whole, "Non" the button Return presses.
    std::stringstream answers;
    answers << std::ifstream(out + "/kinematics_overwrite.txt").rdbuf();
    EXPECT_EQ(answers.str(), "non: kept\noui: replaced\n");
    for (const char* answer : {"non", "oui"}) {
        SCOPED_TRACE(answer);
        const std::string name = out + "/kinematics_overwrite_" + answer;
        const Question q = ReadQuestion(name + ".txt");
        EXPECT_EQ(q.text, std::string(work) + "/RazIra/montee_60.mvt existe.\nVoulez-vous l'\u00e9craser\u00a0?");
        ASSERT_EQ(q.buttons.count("Oui"), 1u);
        ASSERT_EQ(q.buttons.count("Non"), 1u);
        EXPECT_EQ(q.defaultButton, "Non");
        const ScreenPicture box(name + ".png");
        ASSERT_TRUE(box.Loaded());
        EXPECT_GE(box.Ink(q.label), 300);
        EXPECT_GE(box.TextContrast(q.label), 4.5);
        EXPECT_GE(InkBands(box, q.label), 2) << "the path and the question, each on its line";
        for (const char* button : {"Oui", "Non"}) EXPECT_GE(box.Ink(q.buttons.at(button)), 20) << button;
        // The default button's frame in the style's highlight.
        auto blue = [](QRgb c) { return qBlue(c) > qRed(c) + 40; };
        EXPECT_GE(box.Count(q.buttons.at("Non"), blue), 40);
        EXPECT_LE(box.Count(q.buttons.at("Oui"), blue), 4);
    }
}

}  // namespace
