// The player program in real windows under a virtual X server (skipped when
// xvfb-run is missing): the bench's presentation, played by a program that
// poses as its copy, shows its first screen centred on the screen, its texts
// drawn by the player over its pictures, and its buttons go forward and
// back through a cross-dissolve and stop the run; a faulty script line
// shows its error box over the window; the screenshot command saves what
// the window shows. The pictures stay in the build's
// tests/screenshots/player folder for a person to look at.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "player/data/tools/presentation/presentation_description.h"
#include "player/data/tools/presentation/presentation_layout.h"
#include "player/data/tools/presentation/presentation_maker.h"
#include "player/data/tools/presentation/presentation_pictures.h"
#include "player/data/tools/writer/scenario_writer.h"
#include "player/toolbox/text_encoding.h"
#include "support/player/scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/temp_dir.h"
#include "support/own_folders.h"
#include "support/xvfb.h"

// Its own namespace: the tours' checks are compiled as one batch.
namespace program_tour_test {

namespace program_tour_test {
namespace {

// A 640 × 480 document on the 1024 × 768 virtual screen, in a captioned
// window whose frame is at (192, 144): with no window manager to draw the
// caption, the client shows at (193, 164).
const QRect kWindow(193, 164, 640, 480);
// The upper part of the window, above any button row.
const QRect kUpper(193, 164, 640, 300);

QImage Picture(const std::string& file) {
    QImage image(QString::fromStdString(file));
    return image.convertToFormat(QImage::Format_RGB32);
}

int DistinctColours(const QImage& image, const QRect& box) {
    std::set<QRgb> colours;
    for (int y = box.top(); y <= box.bottom(); y += 3) {
        for (int x = box.left(); x <= box.right(); x += 3) colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

bool Same(const QImage& a, const QImage& b, const QRect& box) {
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
        }
    }
    return true;
}

QRgb Opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

bool Inside(const tbx::Rect& r, int h, int v) { return h >= r.left && h < r.right && v >= r.top && v < r.bottom; }

// The screen as the tool laid it out: its picture, where its texts lie and
// in which colours.
struct ExpectedScreen {
    QImage picture;
    lv6present::ScreenLayout layout;
};

// The shot shows the screen exactly: its picture wherever no text or button
// lies, and in each text's place only the text's colour on the colour under
// it, with glyphs there. The title's white glyphs lie in its place and
// nowhere else in the band.
void ExpectShowsScreen(const QImage& shot, const ExpectedScreen& screen, const std::string& name) {
    SCOPED_TRACE(name);
    std::vector<tbx::Rect> covered;
    for (const lv6present::PlacedText& t : screen.layout.texts) covered.push_back(t.rect);
    for (const auto b : {lv6present::Button::Previous, lv6present::Button::Next, lv6present::Button::Quit})
        covered.push_back(lv6present::ButtonRect(b));
    int notPicture = 0;
    for (int v = 0; v < kWindow.height(); ++v) {
        for (int h = 0; h < kWindow.width(); ++h) {
            if (std::any_of(covered.begin(), covered.end(), [&](const tbx::Rect& r) { return Inside(r, h, v); }))
                continue;
            notPicture += shot.pixel(kWindow.left() + h, kWindow.top() + v) != screen.picture.pixel(h, v);
        }
    }
    EXPECT_EQ(notPicture, 0) << "pixels that are not the screen's picture";
    for (const lv6present::PlacedText& t : screen.layout.texts) {
        const QRgb ink = Opaque(lv6present::StyleOf(t.role).color), under = Opaque(t.background);
        int glyphs = 0, other = 0;
        for (int v = t.rect.top; v < t.rect.bottom; ++v) {
            for (int h = t.rect.left; h < t.rect.right; ++h) {
                const QRgb p = shot.pixel(kWindow.left() + h, kWindow.top() + v);
                glyphs += p == ink;
                other += p != ink && p != under;
            }
        }
        EXPECT_GT(glyphs, 20) << "no glyphs of \"" << tbx::Cp1252ToUtf8(t.text) << "\"";
        EXPECT_EQ(other, 0) << "\"" << tbx::Cp1252ToUtf8(t.text) << "\"";
    }
    const tbx::Rect title = screen.layout.texts.at(0).rect;
    int whiteInTitle = 0, whiteElsewhere = 0;
    for (int v = 0; v < lv6present::kBandBottom; ++v) {
        for (int h = 0; h < kWindow.width(); ++h) {
            const bool white = shot.pixel(kWindow.left() + h, kWindow.top() + v) == Opaque(0xFFFFFF);
            (Inside(title, h, v) ? whiteInTitle : whiteElsewhere) += white;
        }
    }
    EXPECT_GT(whiteInTitle, 300) << "the title's white letters";
    EXPECT_EQ(whiteElsewhere, 0);
}

// A shot in the middle of the change from one screen to the other: where
// the two differ, most pixels are neither the old screen's nor the new
// one's but lie between the two.
void ExpectBetween(const QImage& during, const QImage& from, const QImage& to, const std::string& name) {
    SCOPED_TRACE(name);
    int differ = 0, neither = 0, between = 0;
    for (int y = kWindow.top(); y <= kWindow.bottom(); ++y) {
        for (int x = kWindow.left(); x <= kWindow.right(); ++x) {
            const QRgb a = from.pixel(x, y), b = to.pixel(x, y), d = during.pixel(x, y);
            if (a == b) continue;
            ++differ;
            if (d == a || d == b) continue;
            ++neither;
            const auto inRange = [](int c, int p, int q) { return c >= std::min(p, q) - 1 && c <= std::max(p, q) + 1; };
            between += inRange(qRed(d), qRed(a), qRed(b)) && inRange(qGreen(d), qGreen(a), qGreen(b)) &&
                       inRange(qBlue(d), qBlue(a), qBlue(b));
        }
    }
    ASSERT_GT(differ, 2000) << "the two screens look alike";
    EXPECT_GT(neither, differ / 2) << "the shot is not between the two screens";
    EXPECT_GT(between, neither * 9 / 10) << "colours outside the two screens'";
}

TEST(PlayerProgramTour, ThePresentationPlaysCentredAndItsButtonsGoForwardBackAndStop) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR);
    std::filesystem::create_directories(out);
    for (int i = 0; i < 6; ++i) {
        std::filesystem::remove(out + "/player_" + std::to_string(i) + ".png");
        std::filesystem::remove(out + "/player_during_" + std::to_string(i) + ".png");
    }

    const int status = testsupport::RunUnderXvfb(
        xvfb, {LV6_PROGRAM_TOUR, LV6_PRESENTATION_PROGRAM, out, "Suivant", "Suivant", "Précédent", "Quitter"});
    ASSERT_EQ(status, 0);

    QImage shots[4];
    for (int i = 0; i < 4; ++i) {
        shots[i] = Picture(out + "/player_" + std::to_string(i) + ".png");
        ASSERT_EQ(shots[i].width(), 1024) << i;
        ASSERT_EQ(shots[i].height(), 768) << i;
        // The window shows a drawn screen; around it the bare screen.
        EXPECT_GE(DistinctColours(shots[i], kWindow), 8) << "player_" << i << " looks blank";
        EXPECT_EQ(shots[i].pixel(20, 20), shots[i].pixel(1000, 740)) << i;
        EXPECT_EQ(shots[i].pixel(kWindow.left() + 5, kWindow.top() - 3), shots[i].pixel(20, 20)) << i;
        EXPECT_NE(shots[i].pixel(kWindow.left() + 5, kWindow.top() + 3), shots[i].pixel(20, 20)) << i;
        EXPECT_NE(shots[i].pixel(kWindow.center()), shots[i].pixel(20, 20)) << i;
    }
    // Each "Suivant" shows another screen; "Précédent" gives the second back.
    EXPECT_FALSE(Same(shots[0], shots[1], kUpper));
    EXPECT_FALSE(Same(shots[1], shots[2], kUpper));
    EXPECT_TRUE(Same(shots[1], shots[3], kUpper));

    // Once a change is over, the window shows the new screen exactly.
    lv6present::PresentationDescription description;
    std::vector<lv6present::ScreenLayout> layouts;
    std::string error;
    ASSERT_TRUE(lv6present::ReadDescription(KDX_PRESENTATION_DESCRIPTION, description, error) &&
                lv6present::LayOutPresentation(description, layouts, error))
        << error;
    const std::string data = std::filesystem::path(LV6_PRESENTATION_PROGRAM).parent_path() / "Data";
    const auto expected = [&](int index) {
        return ExpectedScreen{Picture(data + "/" + lv6present::ScreenPictureName(index)),
                              layouts.at(static_cast<std::size_t>(index))};
    };
    const int screenOfShot[4] = {0, 1, 2, 1};
    for (int i = 0; i < 4; ++i) ExpectShowsScreen(shots[i], expected(screenOfShot[i]), "player_" + std::to_string(i));

    // In the middle of each change, a picture between the two screens.
    for (int click = 1; click <= 3; ++click) {
        const std::string name = "player_during_" + std::to_string(click);
        const QImage during = Picture(out + "/" + name + ".png");
        ASSERT_FALSE(during.isNull()) << name << " was not saved";
        ExpectBetween(during, shots[click - 1], shots[click], name);
    }
}

// A scenario of one 640 × 480 screen holding one picture, "Bouton", whose
// object script runs on a click: the second line of its section asks for a
// screen the scenario does not have.
void WriteFaultyScriptScenario(const std::string& folder, const std::string& file) {
    QImage picture(200, 80, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    ASSERT_TRUE(picture.save(QString::fromStdString(folder + "/bouton.png")));
    lv6write::TestScenario s;
    s.width = 640;
    s.height = 480;
    s.header.startScreen = 1;
    lv6write::TestMedia m;
    m.name = "bouton";
    m.location = "file:///C:" + folder + "/bouton.png###";
    m.kind = 1;
    m.id = 1;
    m.bounds = {0, 0, 80, 200};
    s.media = {m};
    lv6test::AddOneScreen(s, {0xEEEE, 0xEEEE, 0xEEEE});
    lv6write::TestObject button;
    button.name = "Bouton";
    button.id = 1;
    button.ownerId = 1;
    button.bounds = {200, 220, 280, 420};
    button.mediaId = 1;
    s.objects = {button};
    lv6write::TestCommand script;
    script.name = "Script du bouton";
    script.id = 1;
    script.type = 26;
    script.scope = 1;
    script.ownerId = 1;
    script.trigger = 4;
    script.params = {1, 0, 0, -1, -1, 0, 0, 0, 0};
    s.commands = {script};
    s.scripts = {lv6write::TestScript{1, std::string("OnMouseClic\rx = 1\rGotoScreen Ailleurs\rEndOn") + '\0'}};
    std::ofstream(folder + "/" + file, std::ios::binary) << lv6write::PackedScenarioBytes(s);
}

TEST(PlayerProgramTour, AFaultyScriptLineShowsTheErrorBoxNamingItsLine) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    lv6test::TempDir dir;
    WriteFaultyScriptScenario(dir.path(), "faulty.lvp");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/script_error";
    std::filesystem::create_directories(out);
    std::filesystem::remove(out + "/player_box_0.png");

    const int status = testsupport::RunUnderXvfb(xvfb, {LV6_PROGRAM_TOUR, dir.path() + "/faulty.lvp", out, "Bouton"});
    ASSERT_EQ(status, 0);

    std::ifstream textFile(out + "/player_box_0.txt");
    const std::string text((std::istreambuf_iterator<char>(textFile)), std::istreambuf_iterator<char>());
    // The failing line's place in the kept section (the section line
    // itself is not kept), five blanks and its text.
    EXPECT_NE(text.find("\nLine : 1     GotoScreen Ailleurs\n"), std::string::npos) << text;
    // The box over the player's window: something drawn beyond the window's
    // grey page and the button's blue.
    const QImage box = Picture(out + "/player_box_0.png");
    ASSERT_FALSE(box.isNull());
    EXPECT_GE(DistinctColours(box, kWindow), 12) << "no box over the window";
    const QImage before = Picture(out + "/player_0.png");
    EXPECT_FALSE(Same(before, box, kWindow));
}

// A coloured picture on the screen, in document coordinates.
struct Patch {
    const char* name;
    QRect rect;
    QColor colour;
};

// Two pictures and two buttons on a grey page; clicking "Photo" saves the
// whole document as a BMP, "Cadre" a rectangle reaching past every edge of
// the window.
const Patch kPatches[] = {
    {"Rouge", QRect(30, 40, 220, 140), QColor(210, 30, 40)},
    {"Vert", QRect(380, 60, 200, 180), QColor(30, 170, 60)},
    {"Photo", QRect(40, 330, 160, 90), QColor(40, 80, 220)},
    {"Cadre", QRect(420, 330, 160, 90), QColor(240, 200, 20)},
};
const QColor kPage(0xDD, 0xDD, 0xDD);

void WriteScreenshotScenario(const std::string& folder, const std::string& file) {
    lv6write::TestScenario s;
    s.width = 640;
    s.height = 480;
    s.header.startScreen = 1;
    lv6test::AddOneScreen(s, {0xDDDD, 0xDDDD, 0xDDDD});
    std::uint16_t id = 1;
    for (const Patch& p : kPatches) {
        QImage picture(p.rect.size(), QImage::Format_RGB32);
        picture.fill(p.colour);
        const std::string picturePath = folder + "/" + p.name + ".png";
        ASSERT_TRUE(picture.save(QString::fromStdString(picturePath)));
        const auto top = static_cast<std::int16_t>(p.rect.top()), left = static_cast<std::int16_t>(p.rect.left());
        const auto bottom = static_cast<std::int16_t>(top + p.rect.height());
        const auto right = static_cast<std::int16_t>(left + p.rect.width());
        lv6write::TestMedia m;
        m.name = p.name;
        m.location = "file:///C:" + picturePath + "###";
        m.kind = 1;
        m.id = id;
        m.bounds = {0, 0, static_cast<std::int16_t>(p.rect.height()), static_cast<std::int16_t>(p.rect.width())};
        s.media.push_back(m);
        lv6write::TestObject object;
        object.name = p.name;
        object.id = id;
        object.ownerId = 1;
        object.bounds = {top, left, bottom, right};
        object.mediaId = id;
        s.objects.push_back(object);
        ++id;
    }
    const auto shot = [&](std::uint16_t commandId, std::uint16_t owner, const std::string& path,
                          std::array<std::int32_t, 9> params, double bottom) {
        lv6write::TestCommand c;
        c.name = "Photo " + std::to_string(commandId);
        c.id = commandId;
        c.type = 31;
        c.scope = 1;
        c.ownerId = owner;
        c.trigger = 4;
        c.textParam = path;
        c.params = params;
        c.realParam = bottom;
        s.commands.push_back(c);
    };
    // No dialog, the path given, BMP.
    shot(1, 3, "C:" + folder + "/document.bmp", {1, 0, 0, 0, 0, 0, 0, 2, 0}, 0);
    shot(2, 4, "C:" + folder + "/cadre.bmp", {1, 0, 0, 1, -50, -50, 900, 2, 0}, 700);
    std::ofstream(folder + "/" + file, std::ios::binary) << lv6write::PackedScenarioBytes(s);
}

// Where the window lies on the screen's picture: everything that is not the
// bare screen. A scenario played from the command line gets no caption.
QRect WindowOnScreen(const QImage& screen) {
    const QRgb bare = screen.pixel(0, 0);
    int left = screen.width(), top = screen.height(), right = -1, bottom = -1;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (screen.pixel(x, y) == bare) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The saved picture is the window's client area as the window system showed
// it after the click: compared on a grid and at each patch's centre and
// corners, with each patch's colour where it lies.
void ExpectShowsWindow(const QImage& saved, const QImage& screen, const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(saved.isNull()) << "not saved or unreadable";
    ASSERT_EQ(saved.size(), QSize(640, 480));
    ASSERT_FALSE(screen.isNull());
    const QRect window = WindowOnScreen(screen);
    ASSERT_EQ(window.size(), QSize(640, 480)) << "the window on the screen";
    std::vector<QPoint> points;
    for (int y = 0; y < 480; y += 24)
        for (int x = 0; x < 640; x += 32) points.emplace_back(x, y);
    points.emplace_back(639, 479);
    for (const Patch& p : kPatches) {
        const QRect inner = p.rect.adjusted(2, 2, -2, -2);
        points.insert(points.end(), {p.rect.center(), inner.topLeft(), inner.bottomRight()});
        EXPECT_LE(lv6test::ColourDistance(saved.pixel(p.rect.center()), p.colour.rgb()), 2) << p.name;
        // Just outside the patch, the page: no shift of the picture.
        EXPECT_LE(lv6test::ColourDistance(saved.pixel(p.rect.left() - 3, p.rect.center().y()), kPage.rgb()), 2)
            << p.name;
        EXPECT_LE(lv6test::ColourDistance(saved.pixel(p.rect.right() + 3, p.rect.center().y()), kPage.rgb()), 2)
            << p.name;
    }
    int differ = 0;
    for (const QPoint& pt : points) {
        const QRgb a = saved.pixel(pt), b = screen.pixel(window.topLeft() + pt);
        if (lv6test::ColourDistance(a, b) > 2) {
            if (++differ <= 5)
                ADD_FAILURE() << "at (" << pt.x() << ", " << pt.y() << ") saved " << std::hex << a << ", window " << b;
        }
    }
    EXPECT_EQ(differ, 0) << "of " << points.size() << " points";
}

TEST(PlayerProgramTour, TheScreenshotCommandSavesWhatTheWindowShows) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    lv6test::TempDir dir;
    WriteScreenshotScenario(dir.path(), "photo.lvp");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/screenshot";
    std::filesystem::create_directories(out);
    for (int i = 0; i < 3; ++i) std::filesystem::remove(out + "/player_" + std::to_string(i) + ".png");

    const int status =
        testsupport::RunUnderXvfb(xvfb, {LV6_PROGRAM_TOUR, dir.path() + "/photo.lvp", out, "Photo", "Cadre"});
    ASSERT_EQ(status, 0);

    ExpectShowsWindow(Picture(dir.path() + "/document.bmp"), Picture(out + "/player_1.png"), "document.bmp");
    // Clipped to the window, not filled out to the asked rectangle.
    ExpectShowsWindow(Picture(dir.path() + "/cadre.bmp"), Picture(out + "/player_2.png"), "cadre.bmp");
}

}  // namespace
}  // namespace program_tour_test

}  // namespace program_tour_test
