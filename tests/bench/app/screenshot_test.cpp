// The welcome window, the desk, the link window and the board dialogs in real
// windows under a virtual X server (skipped when xvfb-run is missing): the
// pictures are for a person to look at, and what a person reads at known
// places of them is checked, so that a blank or broken window fails.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/bench/damaged_files.h"
#include "support/own_folders.h"
#include "support/screen_picture.h"
#include "support/xvfb.h"

namespace app_screenshot_test {
namespace {

using testsupport::Box;
using testsupport::FindInPath;
using testsupport::RunUnderXvfb;
using testsupport::ScreenPicture;

// Places of the desk (panel 6 of FKdx), in its client area.
constexpr Box kDeskAngle{670, 14, 166, 36};           // inside the banner's readout, clear of its frame
constexpr Box kDeskRoundedAngle{254, 152, 176, 72};   // inside the rounded angle's own box
constexpr Box kDeskArmHint{32, 392, 408, 64};
constexpr Box kDeskLinkHint{480, 352, 390, 104};
constexpr Box kDeskSwitch{480, 124, 190, 44};
constexpr Box kDeskSetPoint{32, 340, 238, 40};
constexpr Box kDeskCalibration{690, 212, 160, 120};
constexpr int kPresentLampX = 702, kPresentLampY = 136;
constexpr int kServoLampX = 702, kServoLampY = 168;
constexpr int kReadoutGreen = 0x7cf29a;

// The message dialog (panel 3 of FenGen): its heading, and its text box as
// the resource lays it out (the dialog grows below it for a longer text).
constexpr Box kMessageHeading{12, 6, 436, 18};
constexpr Box kMessageText{12, 26, 436, 44};

// The welcome window's version button: the label under its icon.
constexpr Box kVersionLabel{26, 396, 96, 20};

// The link window (panel 3 of FKdx).
constexpr Box kLinkPort{104, 108, 80, 30};
constexpr Box kLinkChoice{20, 60, 390, 40};
constexpr Box kLinkConnecting{20, 146, 390, 44};

bool LampOn(QRgb c) { return qGreen(c) > 150 && qRed(c) < 130 && qBlue(c) < 130; }
bool LampOff(QRgb c) { return qGreen(c) < 110 && qRed(c) < 60 && qBlue(c) < 60; }

// Digits in a readout: ink, much of it in the readout's own colour when given.
void ExpectDigits(const ScreenPicture& p, const Box& b, const std::string& where, int colour = -1) {
    EXPECT_GE(p.Ink(b), 120) << where << ": no digits in the readout";
    if (colour >= 0) {
        EXPECT_GE(p.Count(b, ScreenPicture::Near(colour, 40)), 60) << where << ": digits not in their colour";
    }
}

void ExpectNotBlank(const ScreenPicture& p, const std::string& where) {
    ASSERT_TRUE(p.Loaded()) << where << " missing";
    // Text, pictures and frames all over a real window; a blank one has none.
    EXPECT_GE(p.CellsWithInk(6, 4), 16) << where << " looks blank or half drawn";
}

class AppScreenshot : public ::testing::Test {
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

TEST_F(AppScreenshot, TheWelcomeWindowTheDeskAndTheDialogsShowWhatAPersonReads) {
    const char* pictures[] = {"welcome.png", "welcome_hover.png", "welcome_dimmed.png", "desk.png",
                              "desk_inactive.png", "link_choosing.png", "link_connecting.png", "hardware.png",
                              "servo.png"};
    for (const char* f : pictures) std::filesystem::remove(out + "/" + f);
    ASSERT_EQ(RunUnderXvfb(xvfb, {KDX_BENCH_TOUR, "screenshot", KDX_PANELS_DIR, out}), 0);
    for (const char* f : pictures) ExpectNotBlank(Picture(f), f);

    // The version label reads dark on light as the window opens, under the
    // mouse and while the window is dimmed behind the version box.
    const ScreenPicture welcome = Picture("welcome.png");
    EXPECT_EQ(welcome.Width(), 640);
    EXPECT_EQ(welcome.Height(), 424);
    for (const char* f : {"welcome.png", "welcome_hover.png"}) {
        const ScreenPicture p = Picture(f);
        EXPECT_GE(p.Ink(kVersionLabel), 40) << f << ": no version label";
        EXPECT_GE(p.TextContrast(kVersionLabel), 4.5) << f << ": version label hard to read";
    }
    const ScreenPicture dimmed = Picture("welcome_dimmed.png");
    EXPECT_GE(dimmed.Ink(kVersionLabel, 0.15), 40) << "dimmed: no version label";
    EXPECT_GE(dimmed.TextContrast(kVersionLabel), 3.0) << "dimmed: version label hard to read";
    // Hovered, the button is drawn lighter or darker than at rest: the
    // pointer really was on it.
    EXPECT_FALSE(Picture("welcome_hover.png").SameAs(kVersionLabel, welcome, kVersionLabel));

    // The desk: both angles, the present lamp on and the servo lamp off, the hints.
    const ScreenPicture desk = Picture("desk.png");
    EXPECT_EQ(desk.Width(), 900);
    EXPECT_EQ(desk.Height(), 600);
    ExpectDigits(desk, kDeskAngle, "desk angle", kReadoutGreen);
    ExpectDigits(desk, kDeskRoundedAngle, "desk rounded angle", kReadoutGreen);
    EXPECT_TRUE(LampOn(desk.At(kPresentLampX, kPresentLampY))) << ScreenPicture::Describe(desk.At(kPresentLampX, kPresentLampY));
    EXPECT_TRUE(LampOff(desk.At(kServoLampX, kServoLampY))) << ScreenPicture::Describe(desk.At(kServoLampX, kServoLampY));
    EXPECT_GE(desk.Ink(kDeskArmHint), 200);
    EXPECT_GE(desk.Ink(kDeskLinkHint), 200);
    // Inactive behind a window: the angle still reads; the rounded one is gone, box and all.
    const ScreenPicture inactive = Picture("desk_inactive.png");
    ExpectDigits(inactive, kDeskAngle, "inactive desk angle");
    EXPECT_GE(inactive.TextContrast(kDeskAngle), 4.5);
    EXPECT_LE(inactive.Ink(kDeskRoundedAngle, 0.1), 0);

    // The link window: the port stays as it was when the connection starts,
    // and the connecting text shows where the choice's hint was.
    const ScreenPicture choosing = Picture("link_choosing.png"), connecting = Picture("link_connecting.png");
    EXPECT_TRUE(connecting.SameAs(kLinkPort, choosing, kLinkPort)) << "something is drawn over the port field";
    EXPECT_GE(choosing.Ink(kLinkPort), 30) << "no port number";
    EXPECT_GE(choosing.Ink(kLinkChoice), 100);
    EXPECT_EQ(connecting.Ink(kLinkChoice, 0.1), 0);
    EXPECT_GE(connecting.Ink(kLinkConnecting), 150) << "no connecting text";
    EXPECT_GE(connecting.TextContrast(kLinkConnecting), 4.5);

    EXPECT_EQ(Picture("hardware.png").Width(), 700);
    EXPECT_EQ(Picture("hardware.png").Height(), 426);
    EXPECT_EQ(Picture("servo.png").Height(), 398);
}

// The program on the simulated bench, driven as a person drives it: connect,
// servo defaults, jog, a set-point, the menu and the calibration window;
// then a board lost while the servo window is open.
TEST_F(AppScreenshot, OnTheSimulatedBenchTheDeskFollowsTheArmAndKeepsItsAngleUnderEveryWindow) {
    char work[] = "/tmp/kdx-tour-XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    const char* pictures[] = {"tour_welcome.png", "tour_desk_first.png", "tour_link.png", "tour_desk_connected.png",
                              "tour_servo.png", "tour_desk_jogged.png", "tour_setpoint.png", "tour_desk_60.png", "tour_menu.png",
                              "tour_calibration.png", "tour_desk_lost.png"};
    const char* messages[] = {"tour_damaged_conf.png", "tour_damaged_dyn.png", "tour_damaged_text.png"};
    for (const char* f : pictures) std::filesystem::remove(out + "/" + f);
    for (const char* f : messages) std::filesystem::remove(out + "/" + f);
    // A teacher's settings cut short, random acquisition settings, and an
    // exercise text with no page in it.
    std::string conf(1164, '\0');
    for (std::size_t i = 0; i < conf.size(); ++i) conf[i] = static_cast<char>(i % 7);
    conf.resize(600);
    const std::string dyn = testsupport::NoiseText(216, 5);
    const std::string folder = work;
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    };
    auto read = [&](const char* name) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    write("Kordax.kdxcnf", conf);
    write("Kordax2.dyncnf", dyn);
    write("TP_ASS1.KDX", "Une page sans fin de page\r\n");

    const int status = RunUnderXvfb(xvfb, {KDX_SIM, "--", KDX_BENCH_TOUR, "desk", KDX_PANELS_DIR, out, work});
    // Both kept aside as they were; the exit wrote the settings of the run.
    const std::string confAside = read("Kordax.kdxcnf.endommage"), dynAside = read("Kordax2.dyncnf.endommage");
    const std::size_t confSaved = read("Kordax.kdxcnf").size(), dynSaved = read("Kordax2.dyncnf").size();
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(confAside, conf);
    EXPECT_EQ(dynAside, dyn);
    EXPECT_EQ(confSaved, 1164u);
    EXPECT_EQ(dynSaved, 216u);
    for (const char* f : pictures) {
        const ScreenPicture p = Picture(f);
        ExpectNotBlank(p, f);
        if (std::string(f) == "tour_welcome.png") continue;
        EXPECT_EQ(p.Width(), 900) << f;
        EXPECT_EQ(p.Height(), 600) << f;
        // The angle reads on the desk and above every window it opens.
        ExpectDigits(p, kDeskAngle, f);
    }

    const ScreenPicture first = Picture("tour_desk_first.png");
    EXPECT_TRUE(LampOff(first.At(kPresentLampX, kPresentLampY)));
    EXPECT_TRUE(LampOff(first.At(kServoLampX, kServoLampY)));
    ExpectDigits(first, kDeskRoundedAngle, "first rounded angle", kReadoutGreen);
    for (const char* f : {"tour_desk_jogged.png", "tour_desk_60.png"}) {
        const ScreenPicture p = Picture(f);
        EXPECT_TRUE(LampOn(p.At(kPresentLampX, kPresentLampY))) << f;
        EXPECT_TRUE(LampOn(p.At(kServoLampX, kServoLampY))) << f;
        ExpectDigits(p, kDeskAngle, f, kReadoutGreen);
        ExpectDigits(p, kDeskRoundedAngle, f, kReadoutGreen);
    }
    // The readouts follow the arm: 0 at first, 60 at the end.
    const ScreenPicture sixty = Picture("tour_desk_60.png");
    EXPECT_FALSE(sixty.SameAs(kDeskAngle, first, kDeskAngle));
    EXPECT_FALSE(sixty.SameAs(kDeskRoundedAngle, first, kDeskRoundedAngle));
    // Connected in open loop: the present lamp alone.
    const ScreenPicture connected = Picture("tour_desk_connected.png");
    EXPECT_TRUE(LampOn(connected.At(kPresentLampX, kPresentLampY)));
    EXPECT_TRUE(LampOff(connected.At(kServoLampX, kServoLampY)));
    // The hints follow the link's state: three states, three wordings.
    for (const Box& hint : {kDeskArmHint, kDeskLinkHint}) {
        EXPECT_FALSE(connected.SameAs(hint, first, hint));
        EXPECT_FALSE(sixty.SameAs(hint, first, hint));
        EXPECT_FALSE(sixty.SameAs(hint, connected, hint));
        EXPECT_GE(connected.Ink(hint), 200);
    }
    EXPECT_GE(sixty.Ink(kDeskArmHint), 200);
    EXPECT_GE(sixty.Ink(kDeskLinkHint), 200);

    // The board lost in the servo window: the desk reads as it did with no
    // board (both lamps off, the switch off, the set-point and calibration
    // buttons dimmed, the hints of that state), not as the frozen
    // servo-controlled desk of before.
    const ScreenPicture lost = Picture("tour_desk_lost.png");
    EXPECT_TRUE(LampOff(lost.At(kPresentLampX, kPresentLampY))) << ScreenPicture::Describe(lost.At(kPresentLampX, kPresentLampY));
    EXPECT_TRUE(LampOff(lost.At(kServoLampX, kServoLampY))) << ScreenPicture::Describe(lost.At(kServoLampX, kServoLampY));
    for (const Box& b : {kDeskArmHint, kDeskLinkHint, kDeskSwitch, kDeskSetPoint, kDeskCalibration}) {
        EXPECT_TRUE(lost.SameAs(b, first, b)) << b.x << "," << b.y;
        EXPECT_FALSE(lost.SameAs(b, sixty, b)) << b.x << "," << b.y;
    }

    // The damaged files' messages: each under its heading, its whole text
    // in its box (the box and the dialog grown to it: the last line drawn
    // below where the box used to end, and clear of its bottom edge), the
    // button below the text, and nothing else.
    for (const char* f : messages) {
        SCOPED_TRACE(f);
        const ScreenPicture m = Picture(f);
        ASSERT_TRUE(m.Loaded());
        EXPECT_EQ(m.Width(), 460);
        EXPECT_GE(m.Ink(kMessageHeading), 60) << "no heading";
        EXPECT_GE(m.TextContrast(kMessageHeading), 4.5);
        const int grown = m.Height() - 105;
        const bool threeLines = std::string(f) != "tour_damaged_text.png";
        EXPECT_EQ(grown > 0, threeLines) << m.Height();
        const int boxBottom = kMessageText.y + kMessageText.h + grown;
        if (threeLines) {
            EXPECT_GE(m.Ink(Box{kMessageText.x + 4, kMessageText.y + kMessageText.h - 6, 400, grown + 2}), 60);
        }
        EXPECT_EQ(m.Ink(Box{kMessageText.x + 4, boxBottom - 5, 400, 3}, 0.1), 0) << "a line cut at the box's edge";
        EXPECT_GE(m.Ink(Box{352, 75 + grown, 96, 26}), 40) << "no button below the text";
        EXPECT_EQ(m.Ink(Box{12, 75 + grown, 330, m.Height() - 75 - grown}, 0.1), 0) << "something beside the button";
    }

    // The windows over the desk are there, their blue banners where the desk
    // centres them (the link window at 95 from the left, the set-point
    // window at 105).
    auto banner = [](QRgb c) { return qBlue(c) > qRed(c) + 40 && qBlue(c) > 90 && ScreenPicture::Luminance(c) < 0.3; };
    EXPECT_GE(Picture("tour_link.png").Count(Box{110, 192, 400, 36}, banner), 8000);
    EXPECT_GE(Picture("tour_setpoint.png").Count(Box{120, 152, 520, 36}, banner), 10000);
}

}  // namespace

namespace presentation_tour {
namespace {

// The presentation started from the desk: its window over the desk, centred
// on the screen, then gone when the desk turns to its menu.
TEST(PresentationScreenshot, ThePresentationShowsOverTheDeskAndEndsWhenTheDeskTurnsAway) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = testsupport::PictureFolder(KDX_SCREENSHOT_DIR);
    std::filesystem::create_directories(out);
    char work[] = "/tmp/kdx-presentation-XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    std::filesystem::copy(KDX_PRESENTATION_DIR, std::string(work) + "/Dezuravo",
                          std::filesystem::copy_options::recursive);
    // The player's copy finds the library of its work and the toolbox
    // library in the folder above, as in the program folder.
    for (const char* library : {"liblv6program.so", "liblv6_toolbox.so"})
        std::filesystem::copy_file(std::string(KDX_PRESENTATION_DIR) + "/../" + library,
                                   std::string(work) + "/" + library);
    for (const char* f : {"presentation_over_desk.png", "presentation_ended.png"}) std::filesystem::remove(out + "/" + f);

    const int status = RunUnderXvfb(xvfb, {KDX_BENCH_TOUR, "presentation", KDX_PANELS_DIR, out, work});
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);

    const ScreenPicture over(out + "/presentation_over_desk.png"), ended(out + "/presentation_ended.png");
    ASSERT_TRUE(over.Loaded());
    ASSERT_TRUE(ended.Loaded());
    // The presentation's window, captioned, its frame at (192, 144): the
    // client area below the caption (no window manager draws it here) at
    // (193, 164) shows the blue title band across the top (above the
    // title's letters) and the page below with text on it.
    auto band = [](QRgb c) { return qBlue(c) > qRed(c) + 40 && qBlue(c) > 90 && qRed(c) < 90; };
    const Box top{193, 166, 640, 16};
    EXPECT_GE(over.Count(top, band), 640 * 16 * 95 / 100);
    EXPECT_GE(over.Ink(Box{211, 280, 350, 200}), 500) << "no text on the presentation's page";
    // The desk still shows around it; once ended, the desk shows there again.
    EXPECT_FALSE(over.SameAs(top, ended, top));
    EXPECT_LT(ended.Count(top, band), 640 * 16 / 2);
    EXPECT_TRUE(over.SameAs(Box{0, 0, 150, 140}, ended, Box{0, 0, 150, 140}));
}

}  // namespace
}  // namespace presentation_tour
}  // namespace app_screenshot_test
