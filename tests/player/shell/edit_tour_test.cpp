// LV6Player --edit on a plain scenario, in a real window under a virtual X
// server (skipped when xvfb-run is missing): the editing frame shows its
// menu bar and the scene window shows the stage, the screen's colour over
// the scene and the margin's checker beside it. Then, with xdotool, a
// scene of every kind of object at zoom -2 with guides, grid and rulers,
// edited as a person does: a click, a handle drag, Object > Edit path, a
// point drag, Edit > Undo, the motion command's path overlay and Edit > Undo
// of the handle drag. Then the inspector palette: its six headers, a
// section opened by its header, the palette scrolled by its bar, and a
// hint in the tip window; two objects selected on the stage, the values
// they share in its section 0, and its ink popup changing both and the
// stage; a text object's style in section 1, sections 3, 4 and 5 opened
// and scrolled into view, and the layer list moved by its bar. Then the
// outline: its rows, a sequence unfolded by its triangle, the screen map's
// framed thumbnails and one of them picking the scene window's screen; and
// the media browser: its grid of thumbnails, its list mode from the popup, a
// row selected by a click and the palette's section 2 showing it; a large
// picture at its size and scrolled by its bar, a database's table in its
// framed cells under its headers, a sound's uses with their icons and one
// picked, and the scenario's folder in the image view as a tree, then as a
// grid of previews. Then the
// command editor opened from the outline: a gotoScreen's header and a
// click on its toggle, a script typed into, undone and its help shown; the
// parameter panels of eight command types, a mode chosen in a popup, a
// slider dragged and a motion path shown on the stage. Then the objects'
// tags over the grid, the palette stopping above the tip window, the
// Media items offered by the selection, the uses counted as listed and the
// script help's code box clear of the line above it. The pictures stay
// in the build's tests/screenshots/player/edit_tour folder.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "player/authoring/commands/command_panels.h"
#include "player/data/tools/writer/plain_scenario_writer.h"
#include "player/model/media_records.h"
#include "support/player/colour_distance.h"
#include "support/player/damaged_files.h"
#include "support/player/ldb_writer.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "support/xvfb.h"
#include "tests/player/shell/edit_tour_info.h"
#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_views_scene.h"

namespace edit_tour_test {
namespace {

using edit_tour_info::ReadInfo;

constexpr QRgb kScreenRgb = 0x3366CC;
constexpr int kWidth = 320;
constexpr int kHeight = 200;
// The tools window's place, clear of the scene windows the tours look at.
constexpr lv6write::TestRect kToolsAside{300, 900, 554, 957};
// The sections run's layers in the file, after the base layer that the
// layer list never shows: four more than its five rows.
constexpr int kLayers = 9;

// What the frame tour saw: the scene window's client corner, its scroll
// and view, the margin's two colours, the menu titles and the picture.
struct FrameShot {
    int left = -1, top = -1, h = 0, v = 0;
    int viewLeft = 0, viewTop = 0, viewRight = 0, viewBottom = 0;
    std::string white, checker, titles;
    QImage shot;
    // Stage point (x, y) shows at window point (x - h, y - v).
    QRgb At(int x, int y) const { return shot.pixel(left + x - h, top + y - v) & 0xFFFFFF; }
    bool InView(int x, int y) const {
        return x - h >= viewLeft && x - h < viewRight && y - v >= viewTop && y - v < viewBottom;
    }
};

// The scenario of one screen opened for editing (at the zoom) under the
// virtual X server until the scene's top-left corner shows `colour`, the
// scene window wide enough to show the margin right of the scene; the
// picture stays in the folder named. False (with the failure said) when the
// run failed.
bool RunFrameTour(const std::string& xvfb, lv6write::TestScenario s, const std::string& folder, QRgb colour,
                  FrameShot& seen, float zoom = 1.0f) {
    lv6test::TempDir dir;
    s.header.playerDocument = 0;
    lv6write::TestEditingState editing;
    editing.zoom = zoom;
    editing.windowRects[1] = lv6write::TestRect{20, 40, 20 + 320, 40 + 460};
    editing.windowRects[6] = kToolsAside;
    const std::string file = dir.Write("edited.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::string out = std::string(LV6_TOUR_DIR) + "/" + folder;
    std::filesystem::create_directories(out);
    std::filesystem::remove(out + "/edit_frame.png");
    std::filesystem::remove(out + "/edit_frame.txt");

    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(colour));
    const int status = testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, file, out, hex});
    EXPECT_EQ(status, 0);
    std::ifstream info(out + "/edit_frame.txt");
    info >> seen.left >> seen.top >> seen.h >> seen.v >> seen.viewLeft >> seen.viewTop >> seen.viewRight >>
        seen.viewBottom >> seen.white >> seen.checker;
    std::getline(info >> std::ws, seen.titles);
    seen.shot = QImage(QString::fromStdString(out + "/edit_frame.png"));
    EXPECT_GE(seen.left, 0);
    EXPECT_GE(seen.top, 0);
    EXPECT_FALSE(seen.shot.isNull());
    return status == 0 && seen.left >= 0 && seen.top >= 0 && !seen.shot.isNull();
}

TEST(PlayerEditTour, TheFrameHasItsMenusAndTheSceneWindowShowsTheStage) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    lv6write::TestScenario s;
    s.width = kWidth;
    s.height = kHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    FrameShot seen;
    ASSERT_TRUE(RunFrameTour(xvfb, s, "edit_tour", kScreenRgb, seen));
    EXPECT_EQ(seen.titles, "File Edit View Object Media Windows");

    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{kWidth / 2, kHeight / 2}, std::pair{kWidth - 3, 40}}) {
        ASSERT_TRUE(seen.InView(x, y)) << x << "," << y;
        EXPECT_LE(lv6test::ColourDistance(seen.At(x, y), kScreenRgb), 6)
            << x << "," << y << " " << std::hex << seen.At(x, y);
    }
    // Right of the scene: the margin's checker, its two colours side by side.
    ASSERT_TRUE(seen.InView(kWidth + 6, 40));
    const QRgb one = seen.At(kWidth + 5, 40), two = seen.At(kWidth + 6, 40), below = seen.At(kWidth + 5, 41);
    const QRgb a = static_cast<QRgb>(std::stoul(seen.white, nullptr, 16));
    const QRgb b = static_cast<QRgb>(std::stoul(seen.checker, nullptr, 16));
    ASSERT_NE(a, b);
    EXPECT_TRUE((one == a && two == b) || (one == b && two == a)) << std::hex << one << " " << two;
    EXPECT_EQ(two, below);
}

// The scene of one screen with string 1, the text, in style 1: black, of
// the size, smoothed or not.
lv6write::TestScenario OneScreenWithText(const std::string& text, std::uint16_t size, bool smoothed) {
    lv6write::TestScenario s;
    s.width = kWidth;
    s.height = kHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    lv6write::TestStyle style;
    style.name = "Words";
    style.id = 1;
    style.size = size;
    style.color = lv6write::WideColor(0);
    style.objectColor = 0;
    style.antiAliased = smoothed ? 1 : 0;
    s.styles = {style};
    s.strings = {lv6write::TestString{1, text, 1}};
    return s;
}

// A smoothed text object of 8,000 pixels a side over the whole scene: the
// editor opens on it, its stage shows the object's colour over the scene
// and into the margin, and the letters of its text.
TEST(PlayerEditTour, ALargeTextObjectShowsOnTheStage) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    constexpr QRgb kObjectRgb = 0xF0E0A0;
    // Three empty lines first: the tour waits for the object's colour at
    // the scene's top-left corner.
    lv6write::TestScenario s =
        OneScreenWithText("\r\r\rWords of a text object far larger than the scene it lies on.", 24, true);
    lv6write::TestObject object = lv6test::ObjectOnScreen(1, "large", 65535, lv6write::TestRect{0, 0, 8000, 8000});
    object.hasText = 1;
    object.textId = 1;
    object.backColor = lv6write::WideColor(kObjectRgb);
    s.objects = {object};
    FrameShot seen;
    ASSERT_TRUE(RunFrameTour(xvfb, s, "edit_tour_large_text", kObjectRgb, seen));

    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{kWidth - 3, 40}, std::pair{kWidth + 6, 40}}) {
        ASSERT_TRUE(seen.InView(x, y)) << x << "," << y;
        EXPECT_LE(lv6test::ColourDistance(seen.At(x, y), kObjectRgb), 6)
            << x << "," << y << " " << std::hex << seen.At(x, y);
    }
    // The first line of words, below the three empty ones.
    int letters = 0;
    for (int y = 90; y < 140; ++y)
        for (int x = 0; x < 300; ++x) letters += lv6test::ColourDistance(seen.At(x, y), 0) < 120;
    EXPECT_GT(letters, 100);
}

// Three strips 16,000 pixels long, at 300 % and 400 %, where their zoomed
// ends pass the stage's last 16-bit coordinate: a plain rectangle, a text
// and a text turned half round each show their colour across the view, and
// the text its letters.
TEST(PlayerEditTour, ObjectsZoomedPastSixteenBitsShowAtThreeAndFourHundredPercent) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    constexpr QRgb kStripRgb[] = {0xF0E0A0, 0xA0E0F0, 0xE0A0F0};
    constexpr int kStrip = 20;
    lv6write::TestScenario s = OneScreenWithText("Words along a strip far longer than the stage.", 12, false);
    for (int i = 0; i < 3; ++i) {
        lv6write::TestObject strip = lv6test::ObjectOnScreen(
            static_cast<std::uint16_t>(i + 1), "strip " + std::to_string(i + 1), 65535,
            lv6write::TestRect{static_cast<std::int16_t>(kStrip * i), 0, static_cast<std::int16_t>(kStrip * (i + 1)),
                               16000});
        strip.backColor = lv6write::WideColor(kStripRgb[i]);
        strip.hasText = i > 0 ? 1 : 0;
        strip.textId = i > 0 ? 1 : 65535;
        strip.rotation = i == 2 ? 180 : 0;
        s.objects.push_back(strip);
    }
    for (const float zoom : {3.0f, 4.0f}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        FrameShot seen;
        ASSERT_TRUE(RunFrameTour(xvfb, s, "edit_tour_zoomed_strips", kStripRgb[0], seen, zoom));
        const int height = static_cast<int>(kStrip * zoom);
        for (int i = 0; i < 3; ++i) {
            // A corner of the strip in the scene, clear of the letters.
            const int y = height * (i + 1) - 3;
            for (const int x : {3, 150, kWidth - 3}) {
                ASSERT_TRUE(seen.InView(x, y)) << x << "," << y;
                EXPECT_LE(lv6test::ColourDistance(seen.At(x, y), kStripRgb[i]), 6)
                    << "strip " << i << " at " << x << "," << y << " " << std::hex << seen.At(x, y);
            }
        }
        int letters = 0;
        for (int y = height; y < 2 * height; ++y)
            for (int x = 0; x < kWidth; ++x) letters += lv6test::ColourDistance(seen.At(x, y), 0) < 120;
        EXPECT_GT(letters, 50);
    }
}

// --- The editing tour ---------------------------------------------------

namespace scene = edit_tour_scene;

std::string FileUrl(const std::string& path) { return "file:///C:" + path + "###"; }

QImage Filled(int width, int height, QRgb rgb) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(rgb));
    return image;
}

lv6write::TestMedia Media(std::uint16_t id, std::uint16_t kind, const std::string& path, const QImage& picture) {
    lv6write::TestMedia m;
    m.id = id;
    m.name = "media " + std::to_string(id);
    m.kind = kind;
    m.location = FileUrl(path);
    m.bounds = {0, 0, static_cast<std::int16_t>(picture.height()), static_cast<std::int16_t>(picture.width())};
    EXPECT_TRUE(picture.save(QString::fromStdString(path))) << path;
    return m;
}

// A media of a file the test writes as it is.
lv6write::TestMedia FileMedia(std::uint16_t id, std::uint16_t kind, const std::string& name, const std::string& path,
                              const std::string& bytes) {
    lv6write::TestMedia m;
    m.id = id;
    m.name = name;
    m.kind = kind;
    m.location = FileUrl(path);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(static_cast<bool>(file)) << path;
    return m;
}

// A second of silence, 8-bit mono at 8000 Hz.
std::string WavBytes() {
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    const auto u16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    constexpr std::uint32_t kSamples = 8000;
    return "RIFF" + u32(36 + kSamples) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000) + u16(1) +
           u16(8) + "data" + u32(kSamples) + std::string(kSamples, static_cast<char>(0x80));
}

// The large picture: blocks of the scene's colours, so that any scroll
// changes what a point of the view shows.
QImage LargePicture() {
    using namespace scene;
    QImage image(kLargeWidth, kLargeHeight, QImage::Format_RGB32);
    for (int y = 0; y < kLargeHeight; ++y)
        for (int x = 0; x < kLargeWidth; ++x) image.setPixel(x, y, 0xFF000000u | LargeBlockRgb(x, y));
    return image;
}

// Columns as wide as their attributes, more rows than the view shows.
lv6test::LdbFile TourDatabase() {
    using namespace scene;
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < kDatabaseRows; ++r)
        rows.push_back({"Player " + std::to_string(r + 1), std::to_string(100 - r), std::to_string(r % 7)});
    lv6test::LdbFile file = lv6test::MakeLdbFile({"Name", "Score", "Level"}, rows);
    for (std::size_t c = 0; c < file.columns.size(); ++c) file.columns[c].attribute = kDatabaseWidths[c];
    return file;
}

lv6write::TestObject Object(std::uint16_t id, std::uint16_t mediaId, const lv6write::TestRect& bounds) {
    lv6write::TestObject o;
    o.id = id;
    o.name = "object " + std::to_string(id);
    o.ownerId = 1;
    o.mediaId = mediaId;
    o.bounds = bounds;
    o.backColor = lv6write::WideColor(0xFFFFFF);
    o.blend = 0;
    return o;
}

std::string GuideSlot(std::int16_t position, std::uint8_t orientation) {
    const auto word = static_cast<std::uint16_t>(position);
    return std::string{static_cast<char>(word & 0xFF), static_cast<char>(word >> 8), static_cast<char>(orientation),
                       '\0'};
}

// Every kind the stage paints, on one screen; the pictures beside it.
std::string WriteEditScenario(const std::string& folder) {
    using namespace scene;
    QImage keyed = Filled(60, 40, kKeyedRgb);
    for (int y = 10; y < 30; ++y)
        for (int x = 15; x < 45; ++x) keyed.setPixel(x, y, kKeyRgb);
    QImage alpha(60, 40, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 30; ++x) alpha.setPixel(x, y, 0xFF000000u | kAlphaRgb);
    QImage tile = Filled(20, 20, kTileLeftRgb);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) tile.setPixel(x, y, kTileRightRgb);
    QImage cells(3 * 30, 30, QImage::Format_RGB32);
    for (int cell = 0; cell < 3; ++cell)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) cells.setPixel(cell * 30 + x, y, kCellRgbs[cell]);

    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kSceneWidth;
    s.height = kSceneHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    lv6write::TestMedia alphaMedia = Media(3, 1, folder + "/alpha.png", alpha);
    alphaMedia.useAlpha = 1;
    lv6write::TestMedia tiles = Media(4, 1, folder + "/tile.png", tile);
    tiles.imageFrame = 4;
    lv6write::TestMedia grid = Media(6, 11, folder + "/cells.png", cells);
    grid.frameGrid = {0, 3, 30, 30, 3, 0, 20};
    lv6write::TestMedia html;
    html.id = 7;
    html.name = "page";
    html.kind = 12;
    html.location = FileUrl(folder + "/page.html");
    std::ofstream(folder + "/page.html") << "<html><body>Page</body></html>";
    s.media = {Media(1, 1, folder + "/copy.png", Filled(60, 40, kCopyRgb)), Media(2, 1, folder + "/keyed.png", keyed),
               alphaMedia, tiles, Media(5, 8, folder + "/slider.png", Filled(120, 20, kSliderRgb)), grid, html};

    lv6write::TestObject keyedObject = Object(2, 2, kKeyed);
    keyedObject.transparent = 1;
    keyedObject.backColor = lv6write::WideColor(kKeyRgb);
    lv6write::TestObject rotated = Object(4, 1, kRotated);
    rotated.rotation = 90;
    lv6write::TestObject text = Object(8, 65535, kText);
    text.hasText = 1;
    text.textId = 1;
    text.backColor = lv6write::WideColor(kTextBackRgb);
    lv6write::TestObject linked = Object(10, 65535, kLinked);
    linked.linkedObjectId = kCopyId;
    linked.backColor = lv6write::WideColor(0x808080);
    lv6write::TestObject locked = Object(11, 65535, kLocked);
    // The reader puts a base layer before the file's: "Verrou" is layer 2.
    locked.layer = 2;
    locked.backColor = lv6write::WideColor(0x404040);
    s.objects = {Object(kCopyId, 1, kCopy), keyedObject, Object(3, 3, kAlpha), rotated, Object(5, 4, kTiled),
                 Object(6, 5, kSlider), Object(7, 6, kFrameGrid), text, Object(9, 7, kHtml), linked, locked};
    s.layers = {lv6write::TestLayer{1, "Fond", 1, 0, 1}, lv6write::TestLayer{1, "Verrou", 0, 1, 1}};
    lv6write::TestStyle style;
    style.id = 1;
    style.name = "Texte";
    style.size = 24;
    style.color = lv6write::WideColor(0x000000);
    s.styles = {style};
    s.strings = {lv6write::TestString{1, "Bonjour", 1}};

    // A screen command (its icon in the scene's corner) and the motion
    // along the path, both on the screen.
    lv6write::TestCommand shown;
    shown.name = "Montrer";
    shown.id = 1;
    shown.type = 1;
    shown.scope = 3;
    shown.ownerId = 1;
    lv6write::TestCommand motion = shown;
    motion.name = "Chemin";
    motion.id = 2;
    motion.type = 23;
    motion.params[6] = kMotionPathId;
    s.commands = {shown, motion};
    lv6write::TestPath path;
    path.id = kMotionPathId;
    path.points = {{kMotionPoints[0][0], kMotionPoints[0][1]}, {kMotionPoints[1][0], kMotionPoints[1][1]}};
    // The last point's first handle (drawn in black) just right of it.
    path.handles = {{kMotionHandles[0], kMotionHandles[1], kMotionHandles[2], kMotionHandles[3]}, {620, 440, 0, 0}};
    path.segmentSteps = 10;
    s.paths = {path};

    lv6write::TestEditingState editing;
    editing.guides = GuideSlot(kGuideX, 0) + GuideSlot(kGuideY, 1);
    for (int slot = 2; slot < 101; ++slot) editing.guides += GuideSlot(-10000, 0);
    editing.windowRects[1] = lv6write::TestRect{20, 20, 20 + 340, 20 + 420};
    editing.windowRects[6] = kToolsAside;
    editing.zoom = kZoom;
    // The margin's top-left corner in view beside the rulers.
    editing.scrollVertical = editing.laterScrollVertical = -30;
    editing.scrollHorizontal = editing.laterScrollHorizontal = -30;
    const std::string file = folder + "/edited.lv6";
    std::ofstream(file, std::ios::binary) << lv6write::PlainScenarioBytes(s, editing);
    return file;
}

// "key values" lines.
struct Picture {
    QImage image;
    // The scene window's client on the screen and the scroll values.
    int left = 0, top = 0, h = 0, v = 0;
    QRgb At(int x, int y) const { return image.pixel(left + x - h, top + y - v) & 0xFFFFFF; }
    bool Near(int x, int y, QRgb rgb, int tolerance = 40) const {
        return lv6test::ColourDistance(At(x, y), rgb) <= tolerance;
    }
    // Whether any pixel of the stage rectangle (left top right bottom, right
    // and bottom out) is near the colour.
    bool AnyIn(int l, int t, int r, int b, QRgb rgb, int tolerance = 40) const {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                if (Near(x, y, rgb, tolerance)) return true;
        return false;
    }
    int Differing(int l, int t, int r, int b, QRgb rgb) const {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += lv6test::ColourDistance(At(x, y), rgb) > 60;
        return n;
    }
};

class PlayerEditTourSteps : public ::testing::Test {
protected:
    Picture Shot(const std::string& name) {
        Picture p;
        p.image = QImage(QString::fromStdString(out + "/edit_" + name + ".png"));
        const std::vector<int> at = Ints(name);
        if (at.size() == 4) p.left = at[0], p.top = at[1], p.h = at[2], p.v = at[3];
        EXPECT_FALSE(p.image.isNull()) << name;
        EXPECT_EQ(at.size(), 4u) << name;
        return p;
    }
    std::vector<int> Ints(const std::string& key) {
        std::vector<int> values;
        for (const std::string& word : info[key]) values.push_back(std::stoi(word));
        return values;
    }
    // The editing tour's scene written and the tour program run on it in
    // the mode under a virtual X server, into LV6_TOUR_DIR/<folder> (its
    // pictures <prefix><name>.png and its info file removed first); the
    // info read. The program's status; -1 without xvfb-run or xdotool.
    int RunSceneTour(const std::string& folder, const std::string& prefix, const std::vector<std::string>& names,
                     const std::string& mode, const std::string& infoName) {
        if (testsupport::FindInPath("xvfb-run").empty() || testsupport::FindInPath("xdotool").empty()) return -1;
        lv6test::TempDir dir;
        return RunTourOn(WriteEditScenario(dir.path()), scene::kScreenRgb, folder, prefix, names, mode, infoName);
    }
    // RunSceneTour, which must end well and leave each picture named; the
    // test skipped without xvfb-run or xdotool. The caller stops when
    // IsSkipped() or HasFatalFailure().
    void RunSceneTourWhole(const std::string& folder, const std::string& prefix, const std::vector<std::string>& names,
                           const std::string& mode, const std::string& infoName) {
        const int status = RunSceneTour(folder, prefix, names, mode, infoName);
        if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
        ASSERT_FALSE(HasFailure());
        ASSERT_EQ(status, 0);
        for (const std::string& name : names)
            EXPECT_TRUE(std::filesystem::exists(out + "/" + prefix + name + ".png")) << name;
    }
    // The same on a scenario file of the test's own, whose screen has that
    // colour.
    int RunTourOn(const std::string& file, QRgb screen, const std::string& folder, const std::string& prefix,
                  const std::vector<std::string>& names, const std::string& mode, const std::string& infoName) {
        const std::string xvfb = testsupport::FindInPath("xvfb-run");
        if (xvfb.empty() || testsupport::FindInPath("xdotool").empty()) return -1;
        out = std::string(LV6_TOUR_DIR) + "/" + folder;
        std::filesystem::create_directories(out);
        for (const std::string& name : names) std::filesystem::remove(out + "/" + prefix + name + ".png");
        std::filesystem::remove(out + "/" + infoName);
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(screen));
        const int status = testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, file, out, colour, mode});
        info = ReadInfo(out + "/" + infoName);
        return status;
    }

    std::string out;
    std::map<std::string, std::vector<std::string>> info;
};

lv6write::TestRect Half(const lv6write::TestRect& r) {
    return {static_cast<std::int16_t>(r.top / 2), static_cast<std::int16_t>(r.left / 2),
            static_cast<std::int16_t>(r.bottom / 2), static_cast<std::int16_t>(r.right / 2)};
}

TEST_F(PlayerEditTourSteps, EveryObjectShowsAtZoomMinusTwoAndTheStageIsEditedWithThePointer) {
    using namespace scene;
    const int status = RunSceneTour("edit_tour", "edit_",
                                    {"stage", "click", "handle", "path", "point", "undo", "command_path", "object_undo"},
                                    "tour", "edit_tour.txt");
    if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(status, 0);

    {
        SCOPED_TRACE("edit_stage.png");
        const Picture p = Shot("stage");
        ASSERT_FALSE(p.image.isNull());
        std::string menus;
        for (const std::string& word : info["menus"]) menus += (menus.empty() ? "" : " ") + word;
        EXPECT_EQ(menus, "File Edit View Object Media Windows");
        // The screen's colour where nothing lies (the rulers hide the
        // scene's first 13 pixels), the margin's checker right of the scene.
        for (const auto& [x, y] : {std::pair{300, 20}, std::pair{150, 230}, std::pair{20, 90}})
            EXPECT_TRUE(p.Near(x, y, kScreenRgb, 6)) << x << "," << y << " " << std::hex << p.At(x, y);
        ASSERT_EQ(info["checker"].size(), 2u);
        const QRgb a = static_cast<QRgb>(std::stoul(info["checker"][0], nullptr, 16));
        const QRgb b = static_cast<QRgb>(std::stoul(info["checker"][1], nullptr, 16));
        const QRgb one = p.At(kSceneWidth / 2 + 10, 40), two = p.At(kSceneWidth / 2 + 11, 40);
        EXPECT_TRUE((one == a && two == b) || (one == b && two == a)) << std::hex << one << " " << two;
        EXPECT_EQ(two, p.At(kSceneWidth / 2 + 10, 41));
        // The guides across scene and margin, a grid dot and not beside it.
        for (const auto& [x, y] : {std::pair{Stage(kGuideX), 20}, std::pair{Stage(kGuideX), kSceneHeight / 2 + 10},
                                   std::pair{300, Stage(kGuideY)}, std::pair{kSceneWidth / 2 + 10, Stage(kGuideY)},
                                   std::pair{27 * kGridStep, 2 * kGridStep}})
            EXPECT_TRUE(p.Near(x, y, kGuideRgb, 6)) << x << "," << y << " " << std::hex << p.At(x, y);
        EXPECT_TRUE(p.Near(27 * kGridStep + 1, 2 * kGridStep, kScreenRgb, 6));
        // The screen commands' icons in the scene's corner, 9-pixel cells 2
        // pixels in.
        EXPECT_GT(p.Differing(2, 2, 11, 11, kScreenRgb), 10);
        EXPECT_GT(p.Differing(11, 2, 20, 11, kScreenRgb), 10);
        // The pictures: copied, keyed (the key shows the screen), alpha
        // (its clear half shows the screen), turned a quarter, tiled, the
        // slider's, the frame grid's first cell.
        const lv6write::TestRect copy = Half(kCopy), keyedRect = Half(kKeyed), alphaRect = Half(kAlpha);
        EXPECT_TRUE(p.Near(CentreH(copy), CentreV(copy), kCopyRgb)) << std::hex << p.At(CentreH(copy), CentreV(copy));
        EXPECT_TRUE(p.Near(keyedRect.left + 3, keyedRect.top + 3, kKeyedRgb));
        EXPECT_TRUE(p.Near(CentreH(keyedRect), CentreV(keyedRect), kScreenRgb, 6))
            << std::hex << p.At(CentreH(keyedRect), CentreV(keyedRect));
        EXPECT_TRUE(p.Near(alphaRect.left + 5, CentreV(alphaRect), kAlphaRgb))
            << std::hex << p.At(alphaRect.left + 5, CentreV(alphaRect));
        EXPECT_TRUE(p.Near(alphaRect.right - 5, CentreV(alphaRect), kScreenRgb, 6))
            << std::hex << p.At(alphaRect.right - 5, CentreV(alphaRect));
        const lv6write::TestRect turned = Half(kRotated);
        EXPECT_TRUE(p.Near(CentreH(turned), CentreV(turned), kCopyRgb));
        // Turned a quarter inside its rectangle: a band 30 pixels wide
        // about the middle (its label over its lower part), the object's
        // white area beside it.
        EXPECT_TRUE(p.Near(CentreH(turned), turned.top + 4, kCopyRgb)) << std::hex
            << p.At(CentreH(turned), turned.top + 4);
        EXPECT_TRUE(p.Near(CentreH(turned) - 13, turned.top + 4, kCopyRgb));
        EXPECT_TRUE(p.Near(turned.left + 3, turned.top + 4, 0xFFFFFF)) << std::hex
            << p.At(turned.left + 3, turned.top + 4);
        EXPECT_TRUE(p.Near(turned.right - 3, turned.top + 4, 0xFFFFFF));
        const lv6write::TestRect tiled = Half(kTiled);
        EXPECT_TRUE(p.AnyIn(tiled.left, tiled.top, tiled.right, tiled.bottom, kTileLeftRgb));
        EXPECT_TRUE(p.AnyIn(tiled.left, tiled.top, tiled.right, tiled.bottom, kTileRightRgb));
        const lv6write::TestRect slider = Half(kSlider), cells = Half(kFrameGrid);
        EXPECT_TRUE(p.AnyIn(slider.left, slider.top, slider.right, slider.bottom, kSliderRgb));
        EXPECT_TRUE(p.Near(CentreH(cells), CentreV(cells), kCellRgbs[0]));
        // The text's white area (its label hides the text until the
        // overlays go), the HTML object's placeholder, the linked and locked
        // objects' areas.
        const lv6write::TestRect textRect = Half(kText), page = Half(kHtml);
        EXPECT_TRUE(p.Near(textRect.right - 3, textRect.bottom - 3, kTextBackRgb));
        EXPECT_GT(p.Differing(page.left, page.top, page.right, page.bottom, kScreenRgb), 100);
        // Their labels lie over their lower parts.
        EXPECT_TRUE(p.Near(CentreH(Half(kLinked)), Half(kLinked).top + 3, 0x808080));
        EXPECT_TRUE(p.Near(CentreH(Half(kLocked)), Half(kLocked).top + 3, 0x404040));
        // The rulers: the corner box (white, framed in black) where they
        // meet, and the strips' marks.
        const std::vector<int> view = Ints("view");
        ASSERT_EQ(view.size(), 4u);
        const auto window = [&](int x, int y) { return p.image.pixel(p.left + x, p.top + y) & 0xFFFFFF; };
        EXPECT_EQ(window(view[0] - 7, view[1] - 7), 0xFFFFFFu);
        EXPECT_EQ(window(view[0] - 1, view[1] - 7), 0x000000u);
        EXPECT_EQ(window(view[0] - 7, view[1] - 1), 0x000000u);
        int marks = 0;
        for (int x = view[0]; x < view[2]; ++x) marks += window(x, view[1] - 3) != window(view[0], view[1] - 3);
        EXPECT_GT(marks, 5);
    }
    {
        SCOPED_TRACE("edit_click.png: the copy selected, its handles inverted");
        const Picture p = Shot("click");
        EXPECT_EQ(Ints("selected"), std::vector<int>{1});
        // The bottom-right handle the drag takes, and the top-right one:
        // inverted inside the copy and outside it.
        const std::vector<int> handle = Ints("handle_rect");
        ASSERT_EQ(handle.size(), 4u);
        EXPECT_EQ(handle, (std::vector<int>{Stage(kCopy.right) - 3, Stage(kCopy.bottom) - 3, Stage(kCopy.right) + 3,
                                            Stage(kCopy.bottom) + 3}));
        const lv6write::TestRect copy = Half(kCopy);
        EXPECT_TRUE(p.Near(copy.right - 2, copy.top + 1, ~kCopyRgb & 0xFFFFFF)) << std::hex
            << p.At(copy.right - 2, copy.top + 1);
        EXPECT_TRUE(p.Near(copy.right + 1, copy.top - 2, ~kScreenRgb & 0xFFFFFF, 6));
        EXPECT_TRUE(p.Near(copy.right - 5, copy.top + 5, kCopyRgb));
    }
    {
        SCOPED_TRACE("edit_handle.png: the copy resized by its handle, undoable");
        const Picture p = Shot("handle");
        EXPECT_EQ(Ints("bounds"), (std::vector<int>{kCopy.top, kCopy.left, kCopy.bottom + 2 * kHandleDv,
                                                     kCopy.right + 2 * kHandleDh}));
        EXPECT_EQ(Ints("can_undo"), std::vector<int>{1});
        const int right = Stage(kCopy.right) + kHandleDh, bottom = Stage(kCopy.bottom) + kHandleDv;
        // Red to the new right edge, its handle moved there; the screen
        // beyond.
        const int top = Stage(kCopy.top);
        EXPECT_TRUE(p.Near(right - 5, top + 8, kCopyRgb)) << std::hex << p.At(right - 5, top + 8);
        EXPECT_TRUE(p.Near(right - 2, top + 1, ~kCopyRgb & 0xFFFFFF));
        EXPECT_TRUE(p.Near(right + 5, top + 20, kScreenRgb, 6));
        EXPECT_EQ(Ints("moved_handle"), (std::vector<int>{right - 3, bottom - 3, right + 3, bottom + 3}));
    }
    const int right = Stage(kCopy.right) + kHandleDh, bottom = Stage(kCopy.bottom) + kHandleDv;
    const int left = Stage(kCopy.left), top = Stage(kCopy.top);
    const QRgb anchor = 0x756441, chosen = 0x000075;
    {
        // The last point of a path (here the bottom-left corner) gets no
        // square.
        SCOPED_TRACE("edit_path.png: the copy's path squares at its corners, no handles");
        const Picture p = Shot("path");
        EXPECT_EQ(Ints("editing_path"), std::vector<int>{1});
        for (const auto& [x, y] : {std::pair{left, top}, std::pair{right, top}, std::pair{right, bottom}})
            EXPECT_TRUE(p.Near(x + 2, y + 2, anchor, 6) || p.Near(x + 1, y + 1, anchor, 6))
                << x << "," << y << " " << std::hex << p.At(x + 2, y + 2);
        EXPECT_TRUE(p.Near(CentreH(Half(kCopy)), CentreV(Half(kCopy)), kCopyRgb));
    }
    {
        SCOPED_TRACE("edit_point.png: the top-left point dragged, its square selected");
        const Picture p = Shot("point");
        const std::vector<int> point = Ints("point_start");
        ASSERT_EQ(point.size(), 3u);
        EXPECT_EQ(point[1], left);
        EXPECT_EQ(point[2], top);
        EXPECT_EQ(Ints("point_at"), (std::vector<int>{left + kPointDh, top + kPointDv}));
        EXPECT_TRUE(p.Near(left + kPointDh + 2, top + kPointDv + 2, chosen, 6));
        EXPECT_FALSE(p.Near(left + 2, top + 2, anchor, 6) || p.Near(left + 2, top + 2, chosen, 6));
    }
    {
        SCOPED_TRACE("edit_undo.png: Edit > Undo puts the point back");
        const Picture p = Shot("undo");
        EXPECT_EQ(Ints("undo_at"), (std::vector<int>{left, top}));
        EXPECT_TRUE(p.Near(left + 2, top + 2, anchor, 6) || p.Near(left + 2, top + 2, chosen, 6))
            << std::hex << p.At(left + 2, top + 2);
        EXPECT_FALSE(p.Near(left + kPointDh + 2, top + kPointDv + 2, chosen, 6));
    }
    {
        SCOPED_TRACE("edit_command_path.png: the motion's path, its points' squares and dots");
        const Picture p = Shot("command_path");
        EXPECT_EQ(Ints("editing_command_path"), std::vector<int>{1});
        for (const auto& point : kMotionPoints) {
            const int x = Stage(static_cast<int>(point[0])), y = Stage(static_cast<int>(point[1]));
            EXPECT_TRUE(p.Near(x, y, 0xFFFF00, 90)) << x << "," << y << " " << std::hex << p.At(x, y);
        }
        // The motion's positions as red dots along the segment, inside the
        // box of its points and handles, clear of the squares.
        const int x0 = Stage(static_cast<int>(kMotionPoints[0][0])), y0 = Stage(static_cast<int>(kMotionPoints[0][1]));
        const int x1 = Stage(static_cast<int>(kMotionPoints[1][0])), y1 = Stage(static_cast<int>(kMotionPoints[1][1]));
        int dots = 0;
        for (int y = y0 + 3; y < y1 - 3; ++y)
            for (int x = x0 + 3; x < x1 - 3; ++x) dots += p.Near(x, y, 0xDD0806, 60);
        EXPECT_GE(dots, 8);
        // A path mode keeps the View menu's aids but not the selection:
        // the text's letters show, the copy's handles are gone.
        const lv6write::TestRect textRect = Half(kText);
        EXPECT_GT(p.Differing(textRect.left, textRect.top, textRect.right, textRect.bottom, kTextBackRgb), 30);
        EXPECT_TRUE(p.Near(textRect.right - 3, textRect.bottom - 3, kTextBackRgb));
        EXPECT_TRUE(p.Near(right - 5, top + 8, kCopyRgb));
        EXPECT_FALSE(p.Near(right - 2, top + 1, ~kCopyRgb & 0xFFFFFF));
    }
    {
        SCOPED_TRACE("edit_object_undo.png: Edit > Undo takes the handle drag back");
        const Picture p = Shot("object_undo");
        EXPECT_EQ(Ints("undone_bounds"), (std::vector<int>{kCopy.top, kCopy.left, kCopy.bottom, kCopy.right}));
        EXPECT_TRUE(p.Near(Stage(kCopy.right) - 5, top + 8, kCopyRgb));
        EXPECT_TRUE(p.Near(right - 5, top + 8, kScreenRgb, 6)) << std::hex << p.At(right - 5, top + 8);
    }
}

// --- The tools ---------------------------------------------------------------

// The pixels of a rectangle of a picture (left, top, right, bottom).
std::vector<QRgb> Area(const QImage& image, int left, int top, int right, int bottom) {
    std::vector<QRgb> pixels;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) pixels.push_back(image.valid(x, y) ? image.pixel(x, y) & 0xFFFFFF : 0);
    return pixels;
}

int Differing(const std::vector<QRgb>& a, const std::vector<QRgb>& b) {
    int n = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n + static_cast<int>(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
}

// The tour waits for each state in the program and on the screen before
// its picture; the test checks what the program held after each.
TEST_F(PlayerEditTourSteps, TheAuthorZoomsTurnsAidsOnMovesTheCopyAndDragsEveryPathPoint) {
    using namespace scene;
    const std::vector<std::string> names = {"stage",  "aids",         "move",      "nudge",    "undo",    "path",
                                            "corner", "command_path", "zoom_tool", "zoom_key", "zoom_box"};
    RunSceneTourWhole("edit_gestures", "edit_gestures_", names, "gestures", "edit_gestures.txt");
    if (IsSkipped() || HasFatalFailure()) return;

    // The copy moved twice its stage drag, one unit ten more, the undo
    // took the nudge back; each move one undo step.
    const auto moved = [](int dh, int dv) {
        return std::vector<int>{kCopy.top + dv, kCopy.left + dh, kCopy.bottom + dv, kCopy.right + dh};
    };
    EXPECT_EQ(Ints("stage_bounds"), moved(0, 0));
    EXPECT_EQ(Ints("move_bounds"), moved(40, 20));
    EXPECT_EQ(Ints("nudge_bounds"), moved(50, 20));
    EXPECT_EQ(Ints("undo_bounds"), moved(40, 20));
    ASSERT_EQ(Ints("move_undo").size(), 1u);
    EXPECT_EQ(Ints("nudge_undo")[0], Ints("move_undo")[0] + 1);
    EXPECT_EQ(Ints("undo_undo")[0], Ints("move_undo")[0]);
    // The path of four corners, its last one dragged.
    ASSERT_EQ(Ints("corner_start").size(), 3u);
    EXPECT_EQ(Ints("corner_start")[0], 3);
    EXPECT_EQ(Ints("corner_start")[1], Stage(kCopy.left + 40));
    EXPECT_EQ(Ints("corner_start")[2], Stage(kCopy.bottom + 20));
    // 100 % by the magnifier, 50 % by Ctrl+minus, 200 % from the box.
    EXPECT_EQ(Ints("zoom_tool_zoom"), std::vector<int>{1});
    EXPECT_EQ(Ints("zoom_key_zoom"), std::vector<int>{-2});
    EXPECT_EQ(Ints("zoom_box_zoom"), std::vector<int>{2});
}

// The editor's keys typed through the X server: Ctrl+A, Shift+Right,
// Ctrl+Z and Ctrl+Y on the stage; Escape typed into the outline after
// Edit > Undo while a path is edited; the outline's arrow keys; a name
// typed into the palette. The tour waits for each state, pixels included,
// before its picture.
TEST_F(PlayerEditTourSteps, TheEditorTakesItsKeysWhicheverWindowHasThem) {
    using namespace scene;
    const std::vector<std::string> names = {"stage", "select_all", "nudge_all", "undo_key", "redo_key", "copy_alone",
                                            "path",  "point",      "outline",   "menu_undo", "escape",  "outline_keys",
                                            "name"};
    RunSceneTourWhole("edit_keys", "edit_keys_", names, "keys", "edit_keys.txt");
    if (IsSkipped() || HasFatalFailure()) return;

    const auto moved = [](int dh) {
        return std::vector<int>{kCopy.top, kCopy.left + dh, kCopy.bottom, kCopy.right + dh};
    };
    EXPECT_EQ(Ints("select_all_all_selected"), std::vector<int>{1});
    EXPECT_EQ(Ints("nudge_all_bounds"), moved(10));
    EXPECT_EQ(Ints("undo_key_bounds"), moved(0));
    EXPECT_EQ(Ints("redo_key_bounds"), moved(10));
    // One undo step for the move; Redo made it again.
    ASSERT_EQ(Ints("nudge_all_undo").size(), 2u);
    EXPECT_EQ(Ints("undo_key_undo"), (std::vector<int>{Ints("nudge_all_undo")[0] - 1, 1}));
    EXPECT_EQ(Ints("redo_key_undo"), Ints("nudge_all_undo"));
    EXPECT_EQ(Ints("copy_alone_all_selected"), std::vector<int>{0});
    EXPECT_EQ(Ints("copy_alone_copy_selected"), std::vector<int>{1});
    EXPECT_EQ(Ints("point_editing_path"), (std::vector<int>{1, 1}));
    EXPECT_EQ(Ints("menu_undo_editing_path"), (std::vector<int>{1, 0}));
    EXPECT_EQ(Ints("menu_undo_outline_keys"), std::vector<int>{1});
    EXPECT_EQ(Ints("escape_editing_path"), (std::vector<int>{0, 0}));
    EXPECT_EQ(Ints("outline_keys_outline_selected"), std::vector<int>{1});
    // The name's box showed what the name became, the characters no name
    // holds refused as they were typed.
    EXPECT_EQ(info["name_box"], std::vector<std::string>{"Tile\u00e9"});
    EXPECT_EQ(info["name_copy"], std::vector<std::string>{"Tile\u00e9"});
    EXPECT_TRUE(std::filesystem::exists(out + "/edit_keys_name_box.png"));
}

TEST(PlayerEditTools, TheToolsFloatBesideTheSceneAnswerPressesAndDockInTheStrip) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    s.screens[0].name = "First";
    lv6write::TestScreen second = s.screens[0];
    second.name = "Second";
    second.id = 2;
    second.background = lv6write::WideColor(0x66CC33);
    s.screens.push_back(second);
    lv6write::TestEditingState editing;
    // The scene window wide enough for the docked strip's 526 pixels; the
    // tools window right of it.
    editing.windowRects[1] = lv6write::TestRect{40, 20, 40 + 300, 20 + 600};
    editing.windowRects[6] = lv6write::TestRect{120, 700, 374, 757};
    const std::string file = dir.Write("tools.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::string out = std::string(LV6_TOUR_DIR) + "/edit_tour";
    std::filesystem::create_directories(out);
    const char* const shots[] = {"window", "press", "next", "docked"};
    for (const char* name : shots) std::filesystem::remove(out + "/edit_tools_" + std::string(name) + ".png");
    std::filesystem::remove(out + "/edit_tools.txt");

    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(kScreenRgb));
    EXPECT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, file, out, colour, "tools"}), 0);
    const auto info = ReadInfo(out + "/edit_tools.txt");
    const auto ints = [&](const std::string& key) {
        std::vector<int> values;
        const auto found = info.find(key);
        if (found != info.end())
            for (const std::string& word : found->second) values.push_back(std::stoi(word));
        return values;
    };
    std::map<std::string, QImage> shot;
    for (const char* name : shots) {
        shot[name] = QImage(QString::fromStdString(out + "/edit_tools_" + name + ".png"));
        ASSERT_FALSE(shot[name].isNull()) << name;
    }

    // A top-level tool window of the frame at its own place on the screen,
    // not a sub-window of the frame's client; its client under a 19-pixel
    // caption and a 1-pixel border.
    EXPECT_EQ(ints("floating"), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(ints("tools_frame"), (std::vector<int>{700, 120, 757, 354}));
    const std::vector<int> client = ints("tools_client");
    ASSERT_EQ(client, (std::vector<int>{701, 140, 756, 354}));
    // A button's cell (own-window rectangle) in a picture.
    const auto cell = [&](const char* name, int l, int t, int r, int b) {
        return Area(shot[name], client[0] + l, client[1] + t, client[0] + r, client[1] + b);
    };
    // Tool 3 pressed: its cell and tool 1's (let up) change, tool 10's not.
    EXPECT_EQ(ints("tool"), std::vector<int>{3});
    EXPECT_GT(Differing(cell("window", 26, 43, 51, 62), cell("press", 26, 43, 51, 62)), 20);
    EXPECT_GT(Differing(cell("window", 1, 1, 25, 20), cell("press", 1, 1, 25, 20)), 20);
    EXPECT_EQ(Differing(cell("window", 26, 1, 51, 20), cell("press", 26, 1, 51, 20)), 0);
    // Next: the second screen, whose title the scene window shows; previous
    // is no longer dimmed and next is.
    std::string title;
    for (const std::string& word : info.count("title") ? info.at("title") : std::vector<std::string>{}) title += word;
    EXPECT_EQ(title, "Second");
    EXPECT_GT(Differing(cell("press", 1, 85, 25, 104), cell("next", 1, 85, 25, 104)), 20);
    EXPECT_GT(Differing(cell("press", 26, 85, 51, 104), cell("next", 26, 85, 51, 104)), 20);
    EXPECT_EQ(Differing(cell("press", 26, 43, 51, 62), cell("next", 26, 43, 51, 62)), 0);

    // Docked: the tools window gone from its place (one flat colour there),
    // the buttons in the scene window's strip from (2, 2): each icon's
    // tile as in the tools window, at the same place in its button.
    EXPECT_EQ(ints("tools_shown"), std::vector<int>{0});
    const std::vector<QRgb> aside = cell("docked", 0, 0, 55, 214);
    EXPECT_EQ(std::count(aside.begin(), aside.end(), aside.front()), static_cast<long>(aside.size()));
    const std::vector<int> docked = ints("docked_client");
    ASSERT_EQ(docked.size(), 4u);
    struct Button {
        int ownLeft, ownTop, dockedLeft, pressed;
    };
    for (const Button& b : {Button{0, 0, 2, 0}, Button{25, 0, 27, 0}, Button{0, 21, 52, 0}, Button{25, 42, 132, 1}}) {
        SCOPED_TRACE(std::to_string(b.dockedLeft));
        // The icon's 18-pixel box 3 pixels into the button's 24-pixel cell
        // (one more down and right when pressed), its tile 2 further in.
        const int in = 3 + 2 + b.pressed;
        const std::vector<QRgb> own =
            cell("press", b.ownLeft + in, b.ownTop + in, b.ownLeft + in + 14, b.ownTop + in + 14);
        const std::vector<QRgb> strip =
            Area(shot["docked"], docked[0] + b.dockedLeft + in, docked[1] + 2 + in, docked[0] + b.dockedLeft + in + 14,
                 docked[1] + 2 + in + 14);
        EXPECT_GT(std::count(own.begin(), own.end(), QRgb{0xFFFFFF}), 10);
        EXPECT_EQ(Differing(own, strip), 0);
    }
}

// --- The inspector palette ------------------------------------------------

TEST_F(PlayerEditTourSteps, ThePaletteShowsItsHeadersOpensASectionScrollsAndSetsAHint) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    lv6write::TestEditingState editing;
    editing.windowRects[1] = lv6write::TestRect{20, 20, 20 + 300, 20 + 400};
    const std::string file = dir.Write("edited.lv6", lv6write::PlainScenarioBytes(s, editing));
    out = std::string(LV6_TOUR_DIR) + "/edit_tour";
    std::filesystem::create_directories(out);
    const std::vector<std::string> names = {"palette", "palette_open", "palette_scrolled", "palette_tip", "palette_hint"};
    for (const std::string& name : names) std::filesystem::remove(out + "/edit_" + name + ".png");
    std::filesystem::remove(out + "/edit_palette.txt");

    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(kScreenRgb));
    EXPECT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, file, out, colour, "palette"}), 0);
    info = ReadInfo(out + "/edit_palette.txt");
    ASSERT_EQ(info["header_rgb"].size(), 2u);
    const QRgb row2 = static_cast<QRgb>(std::stoul(info["header_rgb"][0], nullptr, 16));
    const QRgb row8 = static_cast<QRgb>(std::stoul(info["header_rgb"][1], nullptr, 16));

    // The palette's client (left top right bottom) and scroll in a picture.
    struct Palette {
        QImage image;
        int left = 0, top = 0, right = 0, bottom = 0, scroll = 0;
        QRgb At(int h, int row) const { return image.pixel(left + h, top + row - scroll) & 0xFFFFFF; }
        bool Shows(int row) const { return top + row - scroll >= top && top + row - scroll < bottom; }
    };
    const auto shot = [&](const std::string& name) {
        Palette p;
        p.image = QImage(QString::fromStdString(out + "/edit_" + name + ".png"));
        const std::vector<int> at = Ints(name);
        EXPECT_FALSE(p.image.isNull()) << name;
        EXPECT_EQ(at.size(), 5u) << name;
        if (at.size() == 5) p.left = at[0], p.top = at[1], p.right = at[2], p.bottom = at[3], p.scroll = at[4];
        return p;
    };
    // A header from offscreen row `top`: the picture's rows 2 and 8, and
    // not the row above it.
    const auto header = [&](const Palette& p, int top) {
        const bool rows = lv6test::ColourDistance(p.At(2, top + 2), row2) <= 6 &&
                          lv6test::ColourDistance(p.At(2, top + 8), row8) <= 6;
        return rows && (top == p.scroll || lv6test::ColourDistance(p.At(2, top - 1), row8) > 60);
    };
    {
        SCOPED_TRACE("edit_palette.png: Windows > Inspector palette, six headers");
        const Palette p = shot("palette");
        ASSERT_FALSE(p.image.isNull());
        EXPECT_EQ(p.right - p.left, 262);
        EXPECT_EQ(p.bottom - p.top, 445);
        for (const int top : {0, 330, 353, 376, 399, 422})
            EXPECT_TRUE(header(p, top)) << top << " " << std::hex << p.At(2, top + 2);
        // Section 0 open and empty: the background, no header.
        EXPECT_FALSE(header(p, 200));
        EXPECT_GT(lv6test::ColourDistance(p.At(100, 200), row8), 60);
    }
    int scrollRange = 0;
    {
        SCOPED_TRACE("edit_palette_open.png: section 3 opened by its header");
        const Palette p = shot("palette_open");
        ASSERT_FALSE(p.image.isNull());
        EXPECT_EQ(Ints("section3_open"), std::vector<int>{1});
        // As tall as the screen lets it be: the content (737) goes on below.
        EXPECT_EQ(p.bottom, 768);
        scrollRange = 737 - (p.bottom - p.top);
        EXPECT_GT(scrollRange, 0);
        EXPECT_TRUE(header(p, 376));
        EXPECT_TRUE(p.Shows(376 + 315 + 8));
        EXPECT_TRUE(header(p, 376 + 315)) << std::hex << p.At(2, 376 + 315 + 2);
        EXPECT_FALSE(header(p, 376 + 100));
    }
    {
        SCOPED_TRACE("edit_palette_scrolled.png: its bar's lower arrow held");
        const Palette p = shot("palette_scrolled");
        ASSERT_FALSE(p.image.isNull());
        EXPECT_GT(p.scroll, 0);
        EXPECT_LE(p.scroll, scrollRange);
        EXPECT_TRUE(header(p, 376 + 315)) << std::hex << p.At(2, 376 + 315 + 2);
        // The headers moved up by the scroll.
        EXPECT_TRUE(header(p, 376));
        EXPECT_TRUE(header(p, 330));
    }
    {
        SCOPED_TRACE("edit_palette_hint.png: the pointer on section 1's header sets its hint in the tip window");
        const Palette tip = shot("palette_tip"), hint = shot("palette_hint");
        ASSERT_FALSE(tip.image.isNull());
        ASSERT_FALSE(hint.image.isNull());
        ASSERT_EQ(info["text_rgb"].size(), 1u);
        const QRgb text = static_cast<QRgb>(std::stoul(info["text_rgb"][0], nullptr, 16));
        // The tip's text colour inside the tip window where it showed
        // nothing before.
        const std::vector<int> tipRect = Ints("tip");
        ASSERT_EQ(tipRect.size(), 4u);
        EXPECT_GT(tipRect[2] - tipRect[0], 100);
        int count = 0;
        for (int v = std::max(tipRect[1], 0); v < std::min(tipRect[3], hint.image.height()); ++v)
            for (int h = std::max(tipRect[0], 0); h < std::min(tipRect[2], hint.image.width()); ++h) {
                const QRgb now = hint.image.pixel(h, v) & 0xFFFFFF;
                count += now != (tip.image.pixel(h, v) & 0xFFFFFF) && lv6test::ColourDistance(now, text) <= 60;
            }
        EXPECT_GE(count, 20);
        const std::vector<int> noted = Ints("hint");
        ASSERT_EQ(noted.size(), 5u);
        EXPECT_GE(noted[0], 20);
    }
}


// --- The palette's sections -------------------------------------------------

TEST_F(PlayerEditTourSteps, TwoSelectedObjectsShowWhatTheyShareAndTheInkPopupChangesBoth) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    // Two pictures of one size on one row: the same top, width and height,
    // lefts apart; the second's colours its own.
    constexpr QRgb kFirstRgb = 0xD02020, kSecondRgb = 0x20A040;
    constexpr QRgb kForeRgb = 0x2040FF, kBackRgb = 0xFFD000;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    s.media = {Media(1, 1, dir.path() + "/first.png", Filled(80, 60, kFirstRgb)),
               Media(2, 1, dir.path() + "/second.png", Filled(80, 60, kSecondRgb))};
    lv6write::TestObject first = Object(1, 1, lv6write::TestRect{40, 40, 100, 120});
    lv6write::TestObject second = Object(2, 2, lv6write::TestRect{40, 160, 100, 240});
    second.foreColor = lv6write::WideColor(kForeRgb);
    second.backColor = lv6write::WideColor(kBackRgb);
    // Below them, clear of the tools, a text in the second style; the first
    // style differs from it in name, font, bold and alignment.
    lv6write::TestObject text = Object(3, 65535, lv6write::TestRect{120, 190, 160, 300});
    text.hasText = 1;
    text.textId = 1;
    text.backColor = lv6write::WideColor(0xF0E8C0);
    s.objects = {first, second, text};
    lv6write::TestStyle plain;
    plain.id = 1;
    plain.name = "Plain";
    plain.color = lv6write::WideColor(0x000000);
    lv6write::TestStyle title = plain;
    title.id = 2;
    title.name = "Title";
    title.fontName = "Courier New";
    title.size = 20;
    title.bold = 1;
    title.alignment = 1;
    s.styles = {plain, title};
    s.strings = {lv6write::TestString{1, "Hello", 2}};
    // More layers than the list's five rows show, names of their own widths.
    for (const char* name : {"Sky", "Far hills", "Trees", "Houses and roads", "People", "Cars", "Birds in flight",
                             "Clouds", "Sun"})
        s.layers.push_back(lv6write::TestLayer{1, name, 0, 0, 1});
    ASSERT_EQ(static_cast<int>(s.layers.size()), kLayers);
    lv6write::TestEditingState editing;
    editing.windowRects[1] = lv6write::TestRect{20, 20, 20 + 300, 20 + 400};
    const std::string file = dir.Write("edited.lv6", lv6write::PlainScenarioBytes(s, editing));
    out = std::string(LV6_TOUR_DIR) + "/edit_tour";
    std::filesystem::create_directories(out);
    for (const char* name :
         {"selected", "palette", "ink", "style", "text", "screen", "layers", "commands", "window"})
        std::filesystem::remove(out + "/edit_sections_" + std::string(name) + ".png");
    std::filesystem::remove(out + "/edit_sections.txt");

    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(kScreenRgb));
    EXPECT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, file, out, colour, "sections"}), 0);
    info = ReadInfo(out + "/edit_sections.txt");
    const auto image = [&](const std::string& name) {
        const QImage shot(QString::fromStdString(out + "/edit_sections_" + name + ".png"));
        EXPECT_FALSE(shot.isNull()) << name;
        return shot;
    };
    const auto near = [](const QImage& shot, int h, int v, QRgb rgb, int tolerance) {
        if (shot.isNull() || h < 0 || v < 0 || h >= shot.width() || v >= shot.height()) return false;
        return lv6test::ColourDistance(shot.pixel(h, v) & 0xFFFFFF, rgb) <= tolerance;
    };
    {
        SCOPED_TRACE("edit_sections_selected.png: a click and a shift-click select both");
        const QImage shot = image("selected");
        EXPECT_EQ(Ints("selected_selected"), std::vector<int>{1});
        const std::vector<int> c = Ints("selected_centres");
        ASSERT_EQ(c.size(), 4u);
        EXPECT_TRUE(near(shot, c[0], c[1], kFirstRgb, 40));
        EXPECT_TRUE(near(shot, c[2], c[3], kSecondRgb, 40));
    }
    {
        SCOPED_TRACE("edit_sections_palette.png: section 0 shows their shared values");
        const QImage shot = image("palette");
        // Left apart (no common value), top 40, 80 x 60, ink 0 (entry 1).
        EXPECT_EQ(Ints("palette_values"), (std::vector<int>{-10000, 40, 80, 60, 1}));
        const std::vector<int> p = Ints("palette_palette");
        ASSERT_EQ(p.size(), 5u);
        // The swatches show the last selected object's colours: the fore
        // one over the back one's top-left corner.
        const int l = p[0], t = p[1] - p[4];
        EXPECT_TRUE(near(shot, l + 45, t + 153, kForeRgb, 12)) << std::hex << shot.pixel(l + 45, t + 153);
        EXPECT_TRUE(near(shot, l + 60, t + 168, kBackRgb, 12)) << std::hex << shot.pixel(l + 60, t + 168);
        EXPECT_TRUE(near(shot, l + 38, t + 146, kForeRgb, 12));
        // The width field shows a value, the left field is empty: the
        // field's text colour only in the first.
        int widthText = 0, leftText = 0;
        for (int v = t + 56; v < t + 70; ++v)
            for (int h = 0; h < 30; ++h) {
                widthText += near(shot, l + 124 + h, v, 0x000000, 120);
                leftText += near(shot, l + 39 + h, v, 0x000000, 120);
            }
        EXPECT_GT(widthText, 5);
        EXPECT_EQ(leftText, 0);
        EXPECT_EQ(Ints("palette_inks"), (std::vector<int>{0, 0}));
    }
    {
        SCOPED_TRACE("edit_sections_ink.png: the ink popup's fourth ink on both objects and the stage");
        const QImage before = image("palette"), shot = image("ink");
        EXPECT_EQ(Ints("ink_inks"), (std::vector<int>{4, 4}));
        const std::vector<int> values = Ints("ink_values");
        ASSERT_EQ(values.size(), 5u);
        EXPECT_EQ(values[4], 4);
        const std::vector<int> c = Ints("ink_centres");
        ASSERT_EQ(c.size(), 4u);
        // Not copy: each picture inverted where it showed before.
        EXPECT_TRUE(near(shot, c[0], c[1], 0xFFFFFF - kFirstRgb, 40)) << std::hex << shot.pixel(c[0], c[1]);
        EXPECT_TRUE(near(shot, c[2], c[3], 0xFFFFFF - kSecondRgb, 40)) << std::hex << shot.pixel(c[2], c[3]);
        EXPECT_TRUE(near(before, c[0], c[1], kFirstRgb, 40));
        // The ink menu's caption changed.
        const std::vector<int> p = Ints("ink_palette");
        ASSERT_EQ(p.size(), 5u);
        int changed = 0;
        for (int v = p[1] - p[4] + 208; v < p[1] - p[4] + 222; ++v)
            for (int h = p[0] + 41; h < p[0] + 100; ++h)
                changed += !before.isNull() && (before.pixel(h, v) & 0xFFFFFF) != (shot.pixel(h, v) & 0xFFFFFF);
        EXPECT_GT(changed, 5);
    }

    // The palette in a picture: offscreen point (h, row) shows at
    // (left + h, top + row), top being the client's less the scroll.
    struct Slice {
        QImage image;
        std::vector<int> client{0, 0, 0, 0};
        int left = 0, top = 0, scroll = 0;
        bool valid = false;
        QRgb At(int h, int row) const {
            const int x = left + h, y = top + row;
            return image.valid(x, y) ? image.pixel(x, y) & 0xFFFFFF : 0;
        }
        // The offscreen rectangle lies inside the window's client.
        bool Shows(const std::vector<int>& r) const {
            return left + r[0] >= client[0] && top + r[1] >= client[1] && left + r[2] <= client[2] &&
                   top + r[3] <= client[3];
        }
    };
    const auto slice = [&](const std::string& name) {
        Slice p;
        p.image = image(name);
        const std::vector<int> at = Ints(name + "_palette");
        EXPECT_EQ(at.size(), 5u) << name;
        if (at.size() != 5u) return p;
        p.client = {at[0], at[1], at[2], at[3]};
        p.left = at[0], p.top = at[1] - at[4], p.scroll = at[4];
        p.valid = !p.image.isNull() && p.image.rect().contains(QRect(at[0], at[1], at[2] - at[0], at[3] - at[1]));
        return p;
    };
    // An offscreen rectangle (left top right bottom) noted with a shot, in
    // view in its picture.
    const auto rect = [&](const Slice& p, const std::string& key) {
        const std::vector<int> r = Ints(key);
        EXPECT_EQ(r.size(), 4u) << key;
        if (r.size() != 4u) return std::vector<int>{0, 0, 0, 0};
        EXPECT_TRUE(p.Shows(r)) << key;
        return r;
    };
    // The pixels of an offscreen rectangle that two shots of one scroll
    // show differently.
    const auto changedIn = [](const Slice& a, const Slice& b, const std::vector<int>& r, int dv = 0) {
        int n = 0;
        for (int row = r[1]; row < r[3]; ++row)
            for (int h = r[0]; h < r[2]; ++h) n += a.At(h, row + dv) != b.At(h, row);
        return n;
    };
    // The pixels of a rectangle near a colour.
    const auto nearIn = [](const Slice& p, const std::vector<int>& r, QRgb rgb, int tolerance) {
        int n = 0;
        for (int row = r[1]; row < r[3]; ++row)
            for (int h = r[0]; h < r[2]; ++h) n += lv6test::ColourDistance(p.At(h, row), rgb) <= tolerance;
        return n;
    };
    // The same screen pixels in an earlier shot, whatever its scroll.
    const auto before = [](const Slice& earlier, const Slice& later, int h, int row) {
        return earlier.At(h, row + later.top - earlier.top);
    };
    {
        SCOPED_TRACE("edit_sections_style.png, edit_sections_text.png: section 1 opened on the first style, then "
                     "the text object clicked and its style shown");
        const Slice style = slice("style"), text = slice("text");
        ASSERT_TRUE(style.valid && text.valid);
        EXPECT_EQ(Ints("style_style_index"), std::vector<int>{0});
        EXPECT_EQ(Ints("text_style_index"), std::vector<int>{1});
        EXPECT_EQ(Ints("text_selection"), (std::vector<int>{0, 0, 1}));
        // One place and scroll: the controls' pixels compare one to one.
        ASSERT_EQ(Ints("style_palette"), Ints("text_palette"));
        ASSERT_EQ(Ints("style_name_field"), Ints("text_name_field"));
        // Another name, font, bold on, centred: those controls changed, and
        // the toggles that stayed off did not.
        for (const char* control : {"name_field", "font_menu", "bold", "align_left", "align_centre"})
            EXPECT_GT(changedIn(style, text, rect(text, std::string("text_") + control)), 10) << control;
        // Inside: a skin cell is wider than its rectangle, so the left
        // neighbour's look reaches over the edge.
        for (const char* control : {"italic", "align_right"}) {
            std::vector<int> inside = rect(text, std::string("text_") + control);
            inside = {inside[0] + 3, inside[1] + 3, inside[2] - 3, inside[3] - 3};
            EXPECT_EQ(changedIn(style, text, inside), 0) << control;
        }
        // Not the empty look of a missing style: the name and the font
        // written in their fields.
        EXPECT_GT(nearIn(text, rect(text, "text_name_field"), 0x000000, 120), 5);
        EXPECT_GT(nearIn(text, rect(text, "text_font_menu"), 0x000000, 120), 5);
    }
    {
        SCOPED_TRACE("edit_sections_screen.png: section 3 opened by its header, the palette's thumb dragged to the "
                     "bar's end");
        const Slice earlier = slice("text"), p = slice("screen");
        ASSERT_TRUE(earlier.valid && p.valid);
        EXPECT_GT(p.scroll, 0);
        EXPECT_EQ(Ints("screen_scroll_max"), std::vector<int>{p.scroll});
        // The swatch's inside in the screen's colour, which the same
        // screen pixels did not show before the section opened.
        std::vector<int> swatch = rect(p, "screen_swatch");
        swatch = {swatch[0] + 3, swatch[1] + 3, swatch[2] - 3, swatch[3] - 3};
        const int area = (swatch[2] - swatch[0]) * (swatch[3] - swatch[1]);
        EXPECT_EQ(nearIn(p, swatch, kScreenRgb, 12), area);
        int already = 0;
        for (int row = swatch[1]; row < swatch[3]; ++row)
            for (int h = swatch[0]; h < swatch[2]; ++h)
                already += lv6test::ColourDistance(before(earlier, p, h, row), kScreenRgb) <= 12;
        EXPECT_LT(already, area / 4);
        // The list's first row names its layer.
        const std::vector<int> list = rect(p, "screen_layer_list");
        EXPECT_GT(nearIn(p, {list[0] + 44, list[1], list[2] - 38, list[1] + 22}, 0x000000, 120), 10);
    }
    {
        SCOPED_TRACE("edit_sections_layers.png: the layer list's lower arrow pressed");
        const Slice earlier = slice("screen"), p = slice("layers");
        ASSERT_TRUE(earlier.valid && p.valid);
        ASSERT_EQ(Ints("screen_palette"), Ints("layers_palette"));
        // Ten layers with the base one, five rows: the bar goes to 4 (the
        // press may step more than once).
        const std::vector<int> bar = Ints("layers_layer_bar");
        ASSERT_EQ(bar.size(), 3u);
        EXPECT_EQ(bar[1], 4);
        EXPECT_EQ(bar[2], kLayers + 1);
        EXPECT_EQ(Ints("screen_layer_bar"), (std::vector<int>{0, 4, kLayers + 1}));
        const int moved = bar[0];
        ASSERT_GE(moved, 1);
        ASSERT_LE(moved, 4);
        // Row k now shows the layer row k + moved showed: the rows are
        // those rows moved up, and each one changed.
        const std::vector<int> list = rect(p, "layers_layer_list");
        for (int k = 0; k < 5; ++k) {
            const std::vector<int> row = {list[0], list[1] + 22 * k, list[2] - 16, list[1] + 22 * (k + 1)};
            EXPECT_GT(changedIn(earlier, p, row), 5) << k;
            if (k + moved < 5) {
                EXPECT_EQ(changedIn(earlier, p, row, 22 * moved), 0) << k;
            }
        }
    }
    {
        SCOPED_TRACE("edit_sections_commands.png: section 4 opened by its header, the thumb dragged to the end");
        const Slice earlier = slice("layers"), p = slice("commands");
        ASSERT_TRUE(earlier.valid && p.valid);
        EXPECT_GT(p.scroll, earlier.scroll);
        EXPECT_EQ(Ints("commands_scroll_max"), std::vector<int>{p.scroll});
        // Each marked icon's own pixel, which the same screen pixels around
        // it did not show before.
        for (const char* icon : {"commands_icon_0", "commands_icon_9", "commands_icon_30", "commands_icon_39"}) {
            const std::vector<int> mark = Ints(icon);
            ASSERT_EQ(mark.size(), 3u) << icon;
            const QRgb rgb = static_cast<QRgb>(mark[2]);
            EXPECT_TRUE(p.Shows({mark[0] - 4, mark[1] - 4, mark[0] + 5, mark[1] + 5})) << icon;
            EXPECT_LE(lv6test::ColourDistance(p.At(mark[0], mark[1]), rgb), 12)
                << icon << " " << std::hex << p.At(mark[0], mark[1]);
            int changed = 0;
            for (int row = mark[1] - 4; row <= mark[1] + 4; ++row)
                for (int h = mark[0] - 4; h <= mark[0] + 4; ++h) changed += before(earlier, p, h, row) != p.At(h, row);
            EXPECT_GT(changed, 10) << icon;
        }
    }
    {
        SCOPED_TRACE("edit_sections_window.png: section 5 opened by its header, the thumb dragged to the end");
        const Slice earlier = slice("commands"), p = slice("window");
        ASSERT_TRUE(earlier.valid && p.valid);
        EXPECT_GT(p.scroll, earlier.scroll);
        EXPECT_EQ(Ints("window_scroll_max"), std::vector<int>{p.scroll});
        // No skin: the empty preview's frame in black on its four sides,
        // where the same screen pixels showed something else before.
        const std::vector<int> r = rect(p, "window_preview");
        int frame = 0, black = 0, blackBefore = 0;
        const auto look = [&](int h, int row) {
            ++frame;
            black += lv6test::ColourDistance(p.At(h, row), 0x000000) <= 12;
            blackBefore += lv6test::ColourDistance(before(earlier, p, h, row), 0x000000) <= 12;
        };
        for (int h = r[0]; h < r[2]; ++h) look(h, r[1]), look(h, r[3] - 1);
        for (int row = r[1] + 1; row < r[3] - 1; ++row) look(r[0], row), look(r[2] - 1, row);
        EXPECT_EQ(black, frame);
        EXPECT_LT(blackBefore, frame / 2);
        // The width field shows the scene's width.
        EXPECT_GT(nearIn(p, rect(p, "window_width_field"), 0x000000, 120), 5);
    }
}

// --- The outline ------------------------------------------------------------

TEST_F(PlayerEditTourSteps, TheOutlineUnfoldsASequenceAndItsScreenMapPicksTheScreen) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    s.sequences = {lv6write::TestSequence{"Act one", 1}, lv6write::TestSequence{"Act two", 2}};
    // Screen n covered by a picture of its own colour.
    const QRgb pictures[] = {0xC03030, 0x30A040, 0x3050C0, 0xC0A020};
    for (std::uint16_t n = 1; n <= 4; ++n) {
        lv6write::TestScreen screen;
        screen.name = "Screen " + std::to_string(n);
        screen.id = n;
        screen.sequenceId = n <= 2 ? 1 : 2;
        screen.bounds = {0, 0, static_cast<std::int16_t>(kHeight), static_cast<std::int16_t>(kWidth)};
        screen.background = lv6write::WideColor(kScreenRgb);
        s.screens.push_back(screen);
        s.media.push_back(Media(n, 1, dir.path() + "/screen" + std::to_string(n) + ".png",
                                Filled(kWidth, kHeight, pictures[n - 1])));
        lv6write::TestObject picture = Object(n, n, {0, 0, static_cast<std::int16_t>(kHeight), static_cast<std::int16_t>(kWidth)});
        picture.ownerId = n;
        s.objects.push_back(picture);
    }
    lv6write::TestEditingState editing;
    // The outline down the left, the scene window right of it.
    editing.windowRects[0] = lv6write::TestRect{0, 0, 700, 250};
    editing.windowRects[1] = lv6write::TestRect{20, 270, 20 + 300, 270 + 400};
    editing.windowRects[6] = kToolsAside;
    const std::string file = dir.Write("outline.lv6", lv6write::PlainScenarioBytes(s, editing));
    out = std::string(LV6_TOUR_DIR) + "/edit_tour";
    std::filesystem::create_directories(out);
    const std::vector<std::string> names = {"outline", "outline_folded", "outline_unfolded", "outline_map",
                                            "outline_pick"};
    for (const std::string& name : names) std::filesystem::remove(out + "/edit_" + name + ".png");
    std::filesystem::remove(out + "/edit_outline.txt");

    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(kScreenRgb));
    EXPECT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, file, out, colour, "outline"}), 0);
    info = ReadInfo(out + "/edit_outline.txt");
    ASSERT_EQ(info["outline_rgb"].size(), 4u);
    const auto rgb = [&](int i) { return static_cast<QRgb>(std::stoul(info["outline_rgb"][i], nullptr, 16)); };
    const QRgb sequenceRow = rgb(0), screenRow = rgb(1), plainFrame = rgb(2), currentFrame = rgb(3);
    ASSERT_GT(lv6test::ColourDistance(plainFrame, currentFrame), 60);

    // A picture with the outline's client (left top right bottom).
    struct Shot {
        QImage image;
        std::vector<int> client;
        QRgb At(int h, int v) const { return image.pixel(client[0] + h, client[1] + v) & 0xFFFFFF; }
    };
    const auto shot = [&](const std::string& name) {
        Shot p;
        p.image = QImage(QString::fromStdString(out + "/edit_" + name + ".png"));
        p.client = Ints(name);
        EXPECT_FALSE(p.image.isNull()) << name;
        EXPECT_EQ(p.client.size(), 4u) << name;
        if (p.client.size() != 4u) p.client = {0, 0, 0, 0};
        return p;
    };
    const std::vector<int> rows = Ints("outline_state");
    ASSERT_EQ(rows.size(), 4u);
    const int tab = rows[3];
    ASSERT_GT(tab, 0);
    // Row k's background right of its name, and whether its icon column
    // holds anything but the background.
    const auto rowRgb = [&](const Shot& p, int k) { return p.At(200, tab + 20 * k + 10); };
    const auto marked = [&](const Shot& p, int k, int from, int to) {
        int n = 0;
        for (int v = tab + 20 * k + 2; v < tab + 20 * k + 18; ++v)
            for (int h = from; h < to; ++h) n += lv6test::ColourDistance(p.At(h, v), rowRgb(p, k)) > 60;
        return n;
    };
    // Two sequences, each unfolded on its two screens (every screen holds
    // its picture object, so each has a triangle).
    const std::vector<QRgb> unfolded = {sequenceRow, screenRow, screenRow, sequenceRow, screenRow, screenRow, 0xFFFFFF};
    const auto rowsShow = [&](const Shot& p, const std::vector<QRgb>& want) {
        for (int k = 0; k < static_cast<int>(want.size()); ++k)
            EXPECT_LE(lv6test::ColourDistance(rowRgb(p, k), want[k]), 6) << "row " << k << " " << std::hex << rowRgb(p, k);
    };
    {
        SCOPED_TRACE("edit_outline.png: Windows > Outline");
        const Shot p = shot("outline");
        EXPECT_EQ(rows[0], 5);
        ASSERT_GT(lv6test::ColourDistance(sequenceRow, screenRow), 6);
        rowsShow(p, unfolded);
        for (int k = 0; k < 6; ++k) {
            const int indent = k == 0 || k == 3 ? 20 : 30;
            EXPECT_GT(marked(p, k, indent, indent + 18), 10) << "the kind icon of row " << k;
            EXPECT_GT(marked(p, k, indent - 20, indent - 2), 10) << "the triangle of row " << k;
            EXPECT_GT(marked(p, k, indent + 24, 190), 10) << "the name of row " << k;
        }
    }
    // The second sequence's triangle (row 3): its pixels, and the first
    // sequence's, against an earlier picture.
    const auto changed = [&](const Shot& a, const Shot& b, int k) {
        int n = 0;
        for (int v = tab + 20 * k; v < tab + 20 * k + 20; ++v)
            for (int h = 0; h < 18; ++h) n += a.At(h, v) != b.At(h, v);
        return n;
    };
    {
        SCOPED_TRACE("edit_outline_folded.png: the second sequence's triangle clicked");
        const Shot before = shot("outline"), p = shot("outline_folded");
        EXPECT_EQ(Ints("outline_folded_state")[0], 3);
        rowsShow(p, {sequenceRow, screenRow, screenRow, sequenceRow, 0xFFFFFF});
        EXPECT_GT(changed(before, p, 3), 5);
        EXPECT_EQ(changed(before, p, 0), 0);
    }
    {
        SCOPED_TRACE("edit_outline_unfolded.png: clicked again, its screens back under it");
        const Shot before = shot("outline"), folded = shot("outline_folded"), p = shot("outline_unfolded");
        EXPECT_EQ(Ints("outline_unfolded_state")[0], 5);
        rowsShow(p, unfolded);
        EXPECT_GT(changed(folded, p, 3), 5);
        EXPECT_EQ(changed(before, p, 3), 0);
    }
    // Screen n's thumbnail in a picture: its frame's band 2 pixels left of
    // it, and its middle.
    const auto frameAt = [&](const Shot& p, const std::string& name, int n) {
        const std::vector<int> at = Ints(name + "_thumb" + std::to_string(n));
        EXPECT_EQ(at.size(), 2u) << name << " " << n;
        return at.size() == 2u ? p.At(at[0] - 2, at[1] + 20) : 0u;
    };
    const auto middleAt = [&](const Shot& p, const std::string& name, int n) {
        const std::vector<int> at = Ints(name + "_thumb" + std::to_string(n));
        return at.size() == 2u ? p.At(at[0] + 40, at[1] + 30) : 0u;
    };
    {
        SCOPED_TRACE("edit_outline_map.png: the Screen map tab clicked");
        const Shot p = shot("outline_map");
        EXPECT_EQ(Ints("outline_map_state")[1], 1);
        EXPECT_EQ(Ints("outline_map_state")[2], 1);
        // The screen the scene window shows wears the selection's frame.
        EXPECT_LE(lv6test::ColourDistance(frameAt(p, "outline_map", 1), currentFrame), 6);
        EXPECT_LE(lv6test::ColourDistance(frameAt(p, "outline_map", 2), plainFrame), 6);
        // Every thumbnail shows its own screen's picture, shown in the scene
        // window or not.
        for (int n = 1; n <= 4; ++n)
            EXPECT_LE(lv6test::ColourDistance(middleAt(p, "outline_map", n), pictures[n - 1]), 12) << "screen " << n;
    }
    {
        SCOPED_TRACE("edit_outline_pick.png: the second screen's thumbnail clicked");
        const Shot p = shot("outline_pick");
        EXPECT_EQ(Ints("outline_pick_state")[2], 2);
        EXPECT_LE(lv6test::ColourDistance(frameAt(p, "outline_pick", 1), plainFrame), 6);
        EXPECT_LE(lv6test::ColourDistance(frameAt(p, "outline_pick", 2), currentFrame), 6);
        EXPECT_LE(lv6test::ColourDistance(middleAt(p, "outline_pick", 1), pictures[0]), 12);
        EXPECT_LE(lv6test::ColourDistance(middleAt(p, "outline_pick", 2), pictures[1]), 12);
        // The scene window shows the second screen's picture.
        const std::vector<int> scene = Ints("outline_pick_scene");
        ASSERT_EQ(scene.size(), 2u);
        EXPECT_LE(lv6test::ColourDistance(p.image.pixel(scene[0] + 100, scene[1] + 80) & 0xFFFFFF, pictures[1]), 12);
    }
}

// --- The media browser --------------------------------------------------------

TEST_F(PlayerEditTourSteps, TheMediaBrowserShowsThumbnailsThenRowsAndItsSelectionReachesThePalette) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    const QRgb* const colours = scene::kSmallRgbs;
    const char* const names[] = {"Red", "Green", "Blue"};
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    for (int i = 0; i < 3; ++i) {
        lv6write::TestMedia m = Media(static_cast<std::uint16_t>(i + 1), 1,
                                      dir.path() + "/" + names[i] + ".png", Filled(60, 40, colours[i]));
        m.name = names[i];
        s.media.push_back(m);
    }
    // A picture larger than any view of it, a sound an object and a command
    // use, and a database: entries 3 to 5.
    s.media.push_back(Media(scene::kLargeMediaId, 1, dir.path() + "/Large.png", LargePicture()));
    s.media.back().name = "Large";
    s.media.push_back(FileMedia(scene::kSoundMediaId, lv6::kMediaSound, "Chime", dir.path() + "/Chime.wav", WavBytes()));
    s.media.push_back(FileMedia(scene::kDatabaseMediaId, lv6::kMediaDatabase, "Scores", dir.path() + "/Scores.ldb",
                                TourDatabase().Bytes()));
    s.objects.push_back(Object(1, scene::kSoundMediaId, {100, 100, 140, 140}));
    lv6write::TestCommand play;
    play.name = "Chime";
    play.id = 1;
    play.type = 9;
    play.scope = 3;
    play.ownerId = 1;
    play.params[1] = scene::kSoundMediaId;
    s.commands = {play};
    lv6write::TestEditingState editing;
    editing.windowRects[1] = lv6write::TestRect{20, 20, 320, 320};
    // Below the scene window, wide enough for a one-row header.
    editing.windowRects[2] = lv6write::TestRect{340, 20, 640, 560};
    // The windows the Media and Windows items open, clear of the browser:
    // the picture view, the table view, the icon list and the image view
    // (over the table view, opened after it).
    editing.windowRects[7] = lv6write::TestRect{20, 600, 320, 960};
    editing.windowRects[5] = lv6write::TestRect{340, 600, 640, 960};
    editing.windowRects[10] = lv6write::TestRect{20, 340, 320, 580};
    editing.windowRects[13] = lv6write::TestRect{340, 600, 690, 960};
    const std::string file = dir.Write("browsed.lv6", lv6write::PlainScenarioBytes(s, editing));
    out = std::string(LV6_TOUR_DIR) + "/edit_tour";
    std::filesystem::create_directories(out);
    const char* const shots[] = {"grid",     "list",  "select", "palette",   "media",  "picture",
                                 "scrolled", "table", "uses",   "uses_pick", "images", "images_grid"};
    for (const char* name : shots) std::filesystem::remove(out + "/edit_browser_" + std::string(name) + ".png");
    std::filesystem::remove(out + "/edit_browser.txt");

    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(kScreenRgb));
    EXPECT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, file, out, colour, "browser"}), 0);
    info = ReadInfo(out + "/edit_browser.txt");
    std::map<std::string, QImage> image;
    for (const char* name : shots) {
        image[name] = QImage(QString::fromStdString(out + "/edit_browser_" + name + ".png"));
        EXPECT_FALSE(image[name].isNull()) << name;
    }
    // A screen pixel at a point of the browser's (or the palette's) client.
    const auto at = [](const QImage& shot, const std::vector<int>& origin, int h, int v) -> QRgb {
        if (shot.isNull() || origin.size() < 2 || !shot.valid(origin[0] + h, origin[1] + v)) return 0xFF000000u;
        return shot.pixel(origin[0] + h, origin[1] + v) & 0xFFFFFF;
    };
    // How many pixels of the client rectangle lie near the colour.
    const auto count = [&](const QImage& shot, const std::vector<int>& origin, const std::vector<int>& r, QRgb rgb,
                           int tolerance) {
        int n = 0;
        if (r.size() != 4) return -1;
        for (int v = r[1]; v < r[3]; ++v)
            for (int h = r[0]; h < r[2]; ++h) n += lv6test::ColourDistance(at(shot, origin, h, v), rgb) <= tolerance;
        return n;
    };
    const auto cell = [&](const std::string& shot, int i) { return Ints(shot + "_cell_" + std::to_string(i)); };
    {
        SCOPED_TRACE("edit_browser_grid.png: Windows > Media browser, a thumbnail per picture");
        EXPECT_EQ(Ints("grid_mode"), std::vector<int>{2});
        const std::vector<int> browser = Ints("grid_browser");
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(names[i]);
            const std::vector<int> r = cell("grid", i);
            ASSERT_EQ(r.size(), 4u);
            EXPECT_EQ(r[2] - r[0], 40);
            EXPECT_EQ(r[1], cell("grid", 0)[1]);
            EXPECT_LE(lv6test::ColourDistance(at(image["grid"], browser, (r[0] + r[2]) / 2, (r[1] + r[3]) / 2), colours[i]), 40)
                << std::hex << at(image["grid"], browser, (r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
        }
    }
    {
        SCOPED_TRACE("edit_browser_list.png: the mode popup's list: a row of 22 per media, its name in it");
        EXPECT_EQ(Ints("list_mode"), std::vector<int>{1});
        const std::vector<int> browser = Ints("list_browser");
        const char* const listed[] = {"Red", "Green", "Blue", "Large", "Chime", "Scores"};
        EXPECT_TRUE(cell("list", 6).empty());
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(listed[i]);
            const std::vector<int> r = cell("list", i), g = cell("grid", i);
            ASSERT_EQ(r.size(), 4u);
            ASSERT_EQ(g.size(), 4u);
            EXPECT_EQ(r[3] - r[1], 22);
            EXPECT_EQ(r[1], cell("list", 0)[1] + 22 * i);
            // The thumbnail is gone from where the grid showed it.
            if (i < 3) {
                EXPECT_GT(lv6test::ColourDistance(at(image["list"], browser, (g[0] + g[2]) / 2, (g[1] + g[3]) / 2), colours[i]), 60);
            }
            // The name, dark, right of the icon column.
            EXPECT_GT(count(image["list"], browser, {r[0] + 24, r[1] + 2, r[0] + 120, r[3] - 2}, 0x000000, 120), 5);
        }
    }
    {
        SCOPED_TRACE("edit_browser_select.png: a click on the second row selects it alone, highlighted");
        const std::vector<int> browser = Ints("select_browser");
        const std::vector<std::string> highlight = info["select_highlight"];
        ASSERT_EQ(highlight.size(), 1u);
        const QRgb rgb = static_cast<QRgb>(std::stoul(highlight[0], nullptr, 16));
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Ints("select_selected_" + std::to_string(i)), std::vector<int>{i == 1 ? 1 : 0});
            const std::vector<int> r = cell("select", i);
            ASSERT_EQ(r.size(), 4u);
            // Right of the name, inside the row's lines.
            const std::vector<int> band = {r[0] + 150, r[1] + 2, r[2] - 4, r[3] - 3};
            const int area = (band[2] - band[0]) * (band[3] - band[1]);
            const int lit = count(image["select"], browser, band, rgb, 0);
            if (i == 1) EXPECT_GT(lit, area / 2) << area;
            else EXPECT_EQ(lit, 0);
            // The list before the click had none.
            EXPECT_EQ(count(image["list"], Ints("list_browser"), band, rgb, 0), 0);
        }
    }
    {
        SCOPED_TRACE("edit_browser_media.png: section 2 opened by its header names the selected media");
        EXPECT_EQ(Ints("media_kind"), std::vector<int>{1});
        const std::vector<int> palette = Ints("media_palette"), field = Ints("media_name_field");
        ASSERT_EQ(palette.size(), 3u);
        ASSERT_EQ(field.size(), 4u);
        const std::vector<int> origin = {palette[0], palette[1] - palette[2]};
        const std::vector<int> inside = {field[0] + 3, field[1] + 3, field[2] - 3, field[3] - 3};
        EXPECT_GT(count(image["media"], origin, inside, 0x000000, 120), 5);
        // Closed, the section showed no field there.
        const std::vector<int> before = Ints("palette_palette");
        ASSERT_EQ(before.size(), 3u);
        int differing = 0;
        for (int v = inside[1]; v < inside[3]; ++v)
            for (int h = inside[0]; h < inside[2]; ++h)
                differing += at(image["palette"], {before[0], before[1] - before[2]}, h, v) != at(image["media"], origin, h, v);
        EXPECT_GT(differing, 5);
    }
    const auto rgbOf = [this](const std::string& key) -> QRgb {
        const std::vector<std::string> words = info[key];
        return words.size() == 1 ? static_cast<QRgb>(std::stoul(words[0], nullptr, 16)) : 0xFF000000u;
    };
    {
        SCOPED_TRACE("edit_browser_picture.png and _scrolled.png: Media > Show Picture, then a page down");
        const std::vector<int> window = Ints("picture_window"), origin = Ints("picture_origin");
        const std::vector<int> scroll = Ints("scrolled_scroll");
        ASSERT_EQ(window.size(), 4u);
        ASSERT_EQ(origin.size(), 2u);
        ASSERT_EQ(scroll.size(), 1u);
        EXPECT_GT(scroll[0], 0);
        // Where the picture shows is where the view says it draws it, and
        // by as much as its bar says.
        const std::vector<int> destination = Ints("picture_destination");
        ASSERT_EQ(destination.size(), 4u);
        EXPECT_EQ(origin[0], destination[0]);
        EXPECT_EQ(origin[1], destination[1]);
        EXPECT_EQ(Ints("scrolled_bar"), scroll);
        EXPECT_EQ(Ints("scrolled_window"), window);
        // The view's area below its header, clear of the bars.
        const int width = window[2] - window[0] - 16 - origin[0], height = window[3] - window[1] - 16 - origin[1];
        ASSERT_GT(width, scene::kLargeBlock);
        ASSERT_GT(height, scene::kLargeBlock / 2);
        const std::vector<int> view = {window[0] + origin[0], window[1] + origin[1]};
        int checked = 0;
        for (int y = 4; y < height - 2; y += 23)
            for (int x = 4; x < width - 2; x += 31) {
                // Block edges blur under a scaled or dithered copy.
                if (x % scene::kLargeBlock < 3 || (y + scroll[0]) % scene::kLargeBlock < 3 || y % scene::kLargeBlock < 3)
                    continue;
                ++checked;
                EXPECT_LE(lv6test::ColourDistance(at(image["picture"], view, x, y), scene::LargeBlockRgb(x, y)), 24)
                    << x << "," << y;
                EXPECT_LE(lv6test::ColourDistance(at(image["scrolled"], view, x, y),
                                                  scene::LargeBlockRgb(x, y + scroll[0])), 24)
                    << x << "," << y << " scrolled " << scroll[0];
            }
        EXPECT_GT(checked, 20);
    }
    {
        SCOPED_TRACE("edit_browser_table.png: Media > Show Table, its grid in theme 5 under its headers");
        const std::vector<int> window = Ints("table_window");
        ASSERT_EQ(window.size(), 4u);
        const QRgb line = rgbOf("table_lines");
        const QImage& p = image["table"];
        const int width = window[2] - window[0] - 16, height = window[3] - window[1] - 16;
        // Rows and columns of the screen's client where the line colour
        // runs for most of a cell's length.
        std::vector<int> rows, columns;
        for (int v = 0; v < height; ++v) {
            int run = 0, longest = 0;
            for (int h = 0; h < width; ++h) longest = std::max(longest, run = at(p, window, h, v) == line ? run + 1 : 0);
            if (longest >= 50) rows.push_back(v);
        }
        for (int h = 0; h < width; ++h) {
            int run = 0, longest = 0;
            for (int v = 0; v < height; ++v) longest = std::max(longest, run = at(p, window, h, v) == line ? run + 1 : 0);
            if (longest >= 50) columns.push_back(h);
        }
        // Each cell framed: a cell's last line beside the next one's first.
        // Three rows of 18 and the columns' widths, 120, 60 and 60, from
        // the first data cell's corner (x0, y0).
        const std::set<int> rowSet(rows.begin(), rows.end()), columnSet(columns.begin(), columns.end());
        const auto framed = [](const std::set<int>& lines, int from, const std::vector<int>& sizes) {
            for (const int size : sizes) {
                if (!lines.count(from) || !lines.count(from + size - 1)) return false;
                from += size;
            }
            return true;
        };
        int y0 = -1, x0 = -1;
        for (const int v : rows)
            if (y0 < 0 && framed(rowSet, v, {18, 18, 18})) y0 = v;
        const std::vector<int> widths(std::begin(scene::kDatabaseWidths), std::end(scene::kDatabaseWidths));
        for (const int h : columns)
            if (x0 < 0 && framed(columnSet, h, widths)) x0 = h;
        ASSERT_GT(y0, 0);
        ASSERT_GT(x0, 0);
        // The column headers' names above the first row, the row headers'
        // numbers left of the first column, dark.
        EXPECT_GT(count(p, window, {x0 + 2, y0 - 16, x0 + 100, y0 - 2}, 0x000000, 120), 5);
        EXPECT_GT(count(p, window, {2, y0 + 2, x0 - 2, y0 + 16}, 0x000000, 120), 2);
    }
    {
        SCOPED_TRACE("edit_browser_uses.png and _uses_pick.png: Media > Show Uses, a row clicked");
        const std::vector<int> window = Ints("uses_window"), separators = Ints("uses_separators");
        ASSERT_EQ(window.size(), 4u);
        // The object showing the sound, the command playing it.
        ASSERT_EQ(separators.size(), 2u);
        EXPECT_EQ(Ints("uses_pick_separators"), separators);
        const QRgb selected = rgbOf("uses_selected");
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(row);
            const int bottom = separators[static_cast<std::size_t>(row)];
            EXPECT_EQ(bottom, separators[0] + 22 * row);
            // The name's part of the band inside the highlight's inset, left
            // of the bar.
            const std::vector<int> band = {5 + 30 + 2, bottom - 21 + 3, window[2] - window[0] - 25 - 2, bottom - 3};
            // Its icon: more than a flat colour in the cell left of the name.
            std::set<QRgb> icon;
            for (int v = band[1]; v < band[3]; ++v)
                for (int h = 6; h < 5 + 24; ++h) icon.insert(at(image["uses"], window, h, v));
            EXPECT_GE(icon.size(), 3u);
            const int area = (band[2] - band[0]) * (band[3] - band[1]);
            EXPECT_EQ(count(image["uses"], window, band, selected, 0), 0);
            const int lit = count(image["uses_pick"], window, band, selected, 0);
            if (row == 1) EXPECT_GT(lit, area / 3) << area;
            else EXPECT_EQ(lit, 0);
        }
    }
    {
        SCOPED_TRACE("edit_browser_images.png: Windows > Images, the scenario's folder as a tree");
        const std::vector<int> window = Ints("images_window"), content = Ints("images_content");
        ASSERT_EQ(window.size(), 4u);
        ASSERT_EQ(content.size(), 4u);
        // The preferences folder the run writes beside the scenario first,
        // then the media files by name: Blue, Chime, Green, Large, Red and
        // Scores; rows of 20 from just inside the content's top.
        EXPECT_EQ(Ints("images_items"), std::vector<int>{7});
        const int top = content[1] + 2;
        for (int row = 0; row < 8; ++row) {
            SCOPED_TRACE(row);
            const int v = top + 20 * row;
            // Only the folder has a triangle (left of its name, at the
            // indent of 20 less 8), and every item a name.
            const int triangle = count(image["images"], window, {12, v + 2, 27, v + 17}, 0x000000, 120);
            const int name = count(image["images"], window, {30, v + 2, 30 + 100, v + 18}, 0x000000, 120);
            if (row == 0) EXPECT_GT(triangle, 3);
            else EXPECT_EQ(triangle, 0);
            if (row < 7) EXPECT_GT(name, 5);
            else EXPECT_EQ(name, 0);
        }
    }
    {
        SCOPED_TRACE("edit_browser_images_grid.png: the grid toggle, a preview per picture in its file's cell");
        const std::vector<int> window = Ints("images_grid_window");
        ASSERT_EQ(window.size(), 4u);
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(names[c]);
            const std::vector<int> r = Ints("images_grid_file_cell_" + std::to_string(c));
            ASSERT_EQ(r.size(), 4u);
            EXPECT_EQ(r[2] - r[0], 70);
            // The picture fitted in the cell's middle, white about it.
            const std::vector<int> middle = {(r[0] + r[2]) / 2 - 8, (r[1] + r[3]) / 2 - 5, (r[0] + r[2]) / 2 + 8,
                                             (r[1] + r[3]) / 2 + 5};
            EXPECT_EQ(count(image["images_grid"], window, middle, colours[c], 24), 16 * 10);
            EXPECT_EQ(count(image["images_grid"], window, {r[0] + 1, r[1] + 1, r[0] + 3, r[1] + 3}, colours[c], 24), 0);
            // The tree showed no preview there.
            EXPECT_EQ(count(image["images"], window, middle, colours[c], 24), 0);
        }
    }
}

// --- The command editor -----------------------------------------------------

// Opened by a double-click on its outline row, a gotoScreen shows its icon,
// name, toggles and both boxes; a click on its enabled toggle changes the
// toggle's cell and the record. The script command opened the same way
// shows the tool row and the caret's line; keys typed by the X server
// colour the keyword, Ctrl+Z takes the typing back, a comment line is red,
// the help toggle shows the topics and a topic picked in the list shows
// its code block's background at the block's margins. A double-click on
// the gotoScreen's icon on the stage opens it again.
// Then the parameter panels, each opened from its outline row: the
// controls laid where their panels place them, drawn there (popups,
// boxes, sliders, radios, swatches), the gotoScreen's mode chosen in its
// popup hiding the named screen's popup, the steps slider dragged to its
// end moving its thumb, and the motion path's points on the stage with
// the two path sliders in its panel, gone once another command opens.
TEST_F(PlayerEditTourSteps, TheOutlineOpensCommandsInTheEditorWhichChangesThem) {
    using namespace scene;
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    lv6write::TestCommand go;
    go.name = "Go on";
    go.id = kGotoCommandId;
    go.type = 0;
    go.scope = 3;
    go.ownerId = kEditedScreenId;
    // To the named screen: its popup shows until another mode is chosen.
    go.params[0] = 3;
    go.params[1] = kEditedScreenId;
    s.commands = {go, lv6write::ScriptWhenScreenOpens("Count", kScriptCommandId, kScriptRecordId, kEditedScreenId)};
    s.scripts = {lv6write::TestScript{kScriptRecordId, ""}};
    for (const std::uint16_t type : kPanelTypes) {
        lv6write::TestCommand c = go;
        c.name = "Type " + std::to_string(type);
        c.id = PanelCommandId(type);
        c.type = type;
        c.params = {1, 0, 0, 0, 0, 0, 0, 0, 0};
        switch (type) {
            case 7:
                for (int i = 0; i < 3; ++i) c.params[static_cast<std::size_t>(2 + i)] = kBackColourWords[i];
                for (int i = 0; i < 2; ++i) c.params[static_cast<std::size_t>(5 + i)] = kForeColourWords[i];
                break;
            case 12: c.params = {1, 0, kStepsBefore, 10, 20, 0, 0, 0, 0}; break;
            case 23:
                // Loop on, no collision message.
                c.params = {1, 0, 10, 1, 0, 0, kPanelPathId, 0, 0};
                c.realParam = kPathAnchor;
                break;
            case 25: c.params = {5, 0, 3, 4, 0, 0, 0, 0, 0}; break;
            case 31:
                // The file named in the text, the rectangle its own.
                c.params = {1, 0, 0, 1, 10, 20, 300, 0, 0};
                c.realParam = 200;
                c.textParam = "shot.jpg";
                break;
            case 184: c.params = {2, 0, 0, 0, 0, 0, 0, 0, 0}; break;
            default: break;
        }
        s.commands.push_back(c);
    }
    lv6write::TestPath path;
    path.id = kPanelPathId;
    // Each point's handles on itself: straight segments.
    for (const auto& point : kPanelPathPoints) {
        path.points.push_back({point[0], point[1]});
        const auto h = static_cast<std::int16_t>(point[0]), v = static_cast<std::int16_t>(point[1]);
        path.handles.push_back({h, v, h, v});
    }
    path.segmentSteps = 10;
    s.paths = {path};
    lv6write::TestEditingState editing;
    // The outline down the left, the editor right of it, the scene window
    // below the editor.
    editing.windowRects[0] = lv6write::TestRect{0, 0, 700, 250};
    editing.windowRects[4] = lv6write::TestRect{10, 270, 10 + 460, 270 + 620};
    editing.windowRects[1] = lv6write::TestRect{490, 270, 490 + 200, 270 + 300};
    editing.windowRects[6] = kToolsAside;
    const std::string file = dir.Write("commands.lv6", lv6write::PlainScenarioBytes(s, editing));
    out = std::string(LV6_TOUR_DIR) + "/edit_tour";
    std::filesystem::create_directories(out);
    const std::vector<std::string> names = {"outline",  "goto",     "toggle",   "script",   "typed",     "undo",
                                            "comment",  "help_shown", "help",   "stage",    "mode",      "panel_7",
                                            "panel_9",  "panel_12", "drag",     "panel_23", "panel_25",  "panel_31",
                                            "panel_184"};
    for (const std::string& name : names) std::filesystem::remove(out + "/edit_command_" + name + ".png");
    std::filesystem::remove(out + "/edit_command.txt");
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(kScreenRgb));
    EXPECT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, file, out, colour, "command"}), 0);
    info = ReadInfo(out + "/edit_command.txt");

    const auto rgb = [this](const std::string& key) {
        EXPECT_EQ(info[key].size(), 1u) << key;
        return info[key].empty() ? QRgb{0} : static_cast<QRgb>(std::stoul(info[key][0], nullptr, 16));
    };
    const QRgb keyword = rgb("keyword"), comment = rgb("comment"), code = rgb("code"), selected = rgb("selected");
    ASSERT_NE(keyword, comment);
    // Edited index and id, the gotoScreen's enabled flag in its record, the
    // two commands' indexes.
    const std::vector<int> indexes = Ints("outline_edited");
    ASSERT_EQ(indexes.size(), 5u);
    const int gotoIndex = indexes[3], scriptIndex = indexes[4];
    EXPECT_EQ(indexes, (std::vector<int>{-1, -1, 1, gotoIndex, scriptIndex}));
    EXPECT_EQ(Ints("goto_edited"), (std::vector<int>{gotoIndex, kGotoCommandId, 1, gotoIndex, scriptIndex}));
    EXPECT_EQ(Ints("enabled_before"), (std::vector<int>{1, 1}));
    EXPECT_EQ(Ints("toggle_edited"), (std::vector<int>{gotoIndex, kGotoCommandId, 0, gotoIndex, scriptIndex}));
    EXPECT_EQ(Ints("script_edited"), (std::vector<int>{scriptIndex, kScriptCommandId, 0, gotoIndex, scriptIndex}));
    EXPECT_EQ(info["typed_text"], (std::vector<std::string>{"If", "x", "=", "1"}));
    EXPECT_TRUE(info["undo_text"].empty());
    EXPECT_EQ(info["comment_text"], (std::vector<std::string>{"__", "note"}));
    // The gotoScreen's icon on the stage opens it again; the script left
    // is stored.
    EXPECT_EQ(Ints("stage_edited"), (std::vector<int>{gotoIndex, kGotoCommandId, 0, gotoIndex, scriptIndex}));
    EXPECT_EQ(info["stage_stored"], (std::vector<std::string>{"__", "note"}));

    struct Shot {
        QImage image;
        QRgb At(int h, int v) const { return image.valid(h, v) ? image.pixel(h, v) & 0xFFFFFF : 0; }
    };
    const auto load = [this](const std::string& name) {
        Shot p{QImage(QString::fromStdString(out + "/edit_command_" + name + ".png"))};
        EXPECT_FALSE(p.image.isNull()) << name;
        return p;
    };
    // A rectangle of the editor on the screen (left top right bottom).
    const auto rect = [this](const std::string& key) {
        std::vector<int> r = Ints(key);
        EXPECT_EQ(r.size(), 4u) << key;
        r.resize(4);
        return r;
    };
    // The colours seen inside a rectangle: a blank piece shows one.
    const auto colours = [](const Shot& p, const std::vector<int>& r) {
        std::set<QRgb> seen;
        for (int v = r[1]; v < r[3]; ++v)
            for (int h = r[0]; h < r[2]; ++h) seen.insert(p.At(h, v));
        return seen.size();
    };
    const auto differing = [](const Shot& a, const Shot& b, const std::vector<int>& r) {
        int n = 0;
        for (int v = r[1]; v < r[3]; ++v)
            for (int h = r[0]; h < r[2]; ++h) n += a.At(h, v) != b.At(h, v);
        return n;
    };
    // The columns (left, right + 1) of the pixels near a colour in a
    // rectangle; (-1, -1) for none.
    const auto columns = [](const Shot& p, QRgb colour, int tolerance, const std::vector<int>& r) {
        std::pair<int, int> found{-1, -1};
        for (int v = r[1]; v < r[3]; ++v)
            for (int h = r[0]; h < r[2]; ++h) {
                if (lv6test::ColourDistance(p.At(h, v), colour) > tolerance) continue;
                if (found.first < 0 || h < found.first) found.first = h;
                found.second = std::max(found.second, h + 1);
            }
        return found;
    };
    constexpr int kNear = 60;

    const Shot gotoShot = load("goto"), toggled = load("toggle");
    {
        SCOPED_TRACE("edit_command_goto.png");
        for (const char* piece : {"icon", "enabled", "second_flag", "conditions", "content"})
            EXPECT_GE(colours(gotoShot, rect(std::string("goto_") + piece)), 2u) << piece;
        // The conditions box tall: as high as the content box is, or more.
        const std::vector<int> conditions = rect("goto_conditions"), content = rect("goto_content");
        EXPECT_GT(conditions[3] - conditions[1], 60);
        EXPECT_GT(content[3] - content[1], 60);
        // No tool row for a gotoScreen.
        const std::vector<int> tool = rect("goto_tool_first");
        EXPECT_EQ(tool[2] - tool[0], 0);
    }
    {
        SCOPED_TRACE("edit_command_toggle.png");
        // The enabled toggle's cell changed, the icon and the other toggle not.
        EXPECT_EQ(rect("toggle_enabled"), rect("goto_enabled"));
        EXPECT_GT(differing(gotoShot, toggled, rect("goto_enabled")), 5);
        EXPECT_EQ(differing(gotoShot, toggled, rect("goto_icon")), 0);
        EXPECT_EQ(differing(gotoShot, toggled, rect("goto_second_flag")), 0);
    }
    {
        SCOPED_TRACE("edit_command_stage.png");
        // The gotoScreen as the toggle left it.
        const Shot p = load("stage");
        EXPECT_EQ(rect("stage_icon"), rect("goto_icon"));
        for (const char* piece : {"icon", "enabled", "second_flag"})
            EXPECT_EQ(differing(toggled, p, rect(std::string("goto_") + piece)), 0) << piece;
    }
    {
        SCOPED_TRACE("edit_command_script.png");
        const Shot p = load("script");
        for (const char* piece : {"icon", "tool_first", "tool_last", "caret_caption", "caret_number"})
            EXPECT_GE(colours(p, rect(std::string("script_") + piece)), 2u) << piece;
        EXPECT_GT(differing(gotoShot, p, rect("script_icon")), 5) << "the script's icon is not the gotoScreen's";
    }
    const std::vector<int> band = rect("typed_band");
    {
        SCOPED_TRACE("edit_command_typed.png");
        const Shot p = load("typed");
        // "If" in the keyword colour, and the rest of the line after it in
        // black.
        const auto coloured = columns(p, keyword, kNear, band);
        const auto dark = columns(p, 0x000000, kNear, band);
        ASSERT_GE(coloured.first, band[0]);
        ASSERT_GE(dark.first, band[0]);
        EXPECT_LT(coloured.second, dark.first);
        EXPECT_EQ(columns(p, comment, kNear, band).first, -1);
    }
    {
        SCOPED_TRACE("edit_command_undo.png");
        EXPECT_EQ(columns(load("undo"), keyword, kNear, band).first, -1);
    }
    {
        SCOPED_TRACE("edit_command_comment.png");
        const Shot p = load("comment");
        EXPECT_GE(columns(p, comment, kNear, band).first, band[0]);
        EXPECT_EQ(columns(p, keyword, kNear, band).first, -1);
    }
    {
        SCOPED_TRACE("edit_command_help_shown.png");
        const Shot p = load("help_shown");
        const std::vector<int> list = rect("help_shown_topics");
        ASSERT_GT(list[3] - list[1], 2 * 16);
        // The first topic selected.
        EXPECT_EQ(p.At(list[0] + 3, list[1] + 2), selected);
    }
    {
        SCOPED_TRACE("edit_command_help.png");
        const Shot p = load("help");
        const std::vector<int> list = rect("help_topics"), pane = rect("help_help_text");
        // The second row selected, the first not.
        EXPECT_EQ(p.At(list[0] + 3, list[1] + 16 + 2), selected);
        EXPECT_NE(p.At(list[0] + 3, list[1] + 2), selected);
        // The code block's box: 10 pixels left of its text, which stands 25
        // in from the pane's margin of 5 (inside the pane's frame line), and
        // no further right than as much past the margin on the other side.
        const auto box = columns(p, code, 0, pane);
        EXPECT_NEAR(box.first, pane[0] + 5 + 25 - 10, 1);
        EXPECT_GT(box.second, box.first + 50);
        EXPECT_LE(box.second, pane[2] - 5 - 25 + 10);
    }

    // --- The parameter panels ---
    // A laid control as the tour noted it: kind, rectangle on the screen,
    // state, text.
    struct Laid {
        int kind = 0;
        std::vector<int> rect;
        int state = 0;
        std::string text;
    };
    const auto laidOf = [this](const std::string& shot) {
        std::vector<Laid> laid;
        const std::vector<int> count = Ints(shot + "_controls");
        if (count.size() != 1) return laid;
        for (int i = 0; i < count[0]; ++i) {
            const std::vector<int> c = Ints(shot + "_control_" + std::to_string(i));
            if (c.size() != 6) continue;
            std::string text;
            for (const std::string& word : info[shot + "_text_" + std::to_string(i)])
                text += (text.empty() ? "" : " ") + word;
            laid.push_back({c[0], {c[1], c[2], c[3], c[4]}, c[5], text});
        }
        return laid;
    };
    // A control the panel places at (left, top, right, bottom) from its
    // content box's top-left corner; a right of 0 or less counts from the
    // box's right edge. Kind 0 and state -1: any.
    struct Expected {
        int kind, left, top, right, bottom, state;
    };
    const auto find = [](const std::vector<Laid>& laid, const std::vector<int>& panel, const Expected& e) -> const Laid* {
        const std::vector<int> r = {panel[0] + e.left, panel[1] + e.top, e.right <= 0 ? panel[2] + e.right : panel[0] + e.right,
                                    panel[1] + e.bottom};
        for (const Laid& c : laid)
            if (c.rect == r && (e.kind == 0 || c.kind == e.kind)) return &c;
        return nullptr;
    };
    using K = lv6::PanelControlKind;
    const auto radio = [](int i, int state) {
        const int left = 200 + 20 * ((i - 1) % 3), top = 80 + 20 * ((i - 1) / 3);
        return Expected{0, left, top, left + 20, top + 20, state};
    };
    constexpr int kRow1 = 10, kRow2 = 35, kRow3 = 60, kRow4 = 85, kRow5 = 110;
    const struct {
        const char* shot;
        int type;
        std::vector<Expected> controls;
    } panels[] = {
        {"stage", 0,
         {{K::kPanelModePopup, 100, kRow1, 260, kRow1 + 20, -1},
          {K::kPanelScreenPopup, 100, kRow2, 260, kRow2 + 20, -1},
          {K::kPanelCheckBox, 100, 65, 280, 81, -1}}},
        {"panel_7", 7,
         {{K::kPanelTargetPopup, 100, kRow1, 260, kRow1 + 20, -1},
          {0, 110, 48, 130, 68, -1},
          {0, 100, 38, 120, 58, -1},
          {0, 160, 43, 260, 59, 0},
          {0, 100, 101, 190, 119, -1}}},
        {"panel_9", 9,
         {{K::kPanelModePopup, 100, kRow1, 260, kRow1 + 20, -1},
          {K::kPanelSoundPopup, 100, kRow2, 260, kRow2 + 20, -1},
          {K::kPanelCheckBox, 100, 65, 280, 81, 0},
          {K::kPanelCheckBox, 100, 86, 280, 102, 0}}},
        {"panel_12", 12,
         {{K::kPanelModePopup, 100, kRow1, 260, kRow1 + 20, -1},
          {K::kPanelTargetPopup, 100, kRow2, 260, kRow2 + 20, -1},
          {K::kPanelSlider, 100, kRow3, 260, kRow3 + 20, kStepsBefore},
          {K::kPanelNumberField, 100, kRow4, 260, kRow4 + 20, -1},
          {K::kPanelNumberField, 100, kRow5, 260, kRow5 + 20, -1},
          {K::kPanelCheckBox, 100, 142, 260, 158, 0}}},
        {"drag", 12, {{K::kPanelSlider, 100, kRow3, 260, kRow3 + 20, kStepsDragged}}},
        {"panel_23", 23,
         {{K::kPanelTargetPopup, 100, kRow1, 260, kRow1 + 20, -1},
          {K::kPanelSlider, 100, kRow2, 260, kRow2 + 20, 10},
          {K::kPanelCheckBox, 10, 60, 190, 76, 2},
          {K::kPanelCheckBox, 10, 123, 190, 139, 0},
          {0, 100, 169, 260, 189, -1},
          {0, 100, 194, 260, 214, -1},
          radio(1, 0), radio(2, 0), radio(3, 0), radio(4, 0), radio(5, 2), radio(6, 0), radio(7, 0), radio(8, 0),
          radio(9, 0)}},
        {"panel_25", 25,
         {{K::kPanelModePopup, 100, kRow1, 260, kRow1 + 20, -1},
          {K::kPanelTargetPopup, 100, kRow2, 260, kRow2 + 20, -1},
          {K::kPanelNumberField, 100, 60, 190, 80, -1},
          {K::kPanelNumberField, 100, 85, 190, 105, -1}}},
        {"panel_31", 31,
         {{0, 100, 68, 170, 88, -1},
          {0, 100, 10, -60, 30, -1},
          {K::kPanelCheckBox, 100, 42, 200, 58, 0},
          {0, 80, 180, 180, 196, 2},
          {K::kPanelGroupBox, 20, 95, -20, 165, -1}}},
        {"panel_184", 184,
         {{0, 100, kRow1, 260, kRow1 + 20, -1},
          {K::kPanelTargetPopup, 100, kRow2, 260, kRow2 + 20, -1},
          {K::kPanelGroupBox, 10, 70, -10, 210, -1},
          {0, 100, 155, 190, 171, 2},
          {K::kPanelStringField, 100, 176, 260, 196, -1}}},
    };
    std::map<std::string, Shot> shots;
    for (const auto& panel : panels) {
        SCOPED_TRACE(std::string("edit_command_") + panel.shot + ".png");
        const std::vector<int> command = Ints(std::string(panel.shot) + "_command");
        ASSERT_EQ(command.size(), 7u);
        EXPECT_EQ(command[0], panel.type);
        const std::vector<int> box = rect(std::string(panel.shot) + "_panel");
        const std::vector<Laid> laid = laidOf(panel.shot);
        shots[panel.shot] = load(panel.shot);
        for (const Expected& e : panel.controls) {
            SCOPED_TRACE(testing::Message() << "control of kind " << e.kind << " at " << e.left << "," << e.top);
            const Laid* c = find(laid, box, e);
            EXPECT_NE(c, nullptr);
            if (!c) continue;
            if (e.state >= 0) {
                EXPECT_EQ(c->state, e.state);
            }
            // Drawn where it is laid: more than the background's colour.
            EXPECT_GE(colours(shots[panel.shot], c->rect), 2u);
        }
    }
    // Where a panel's control lies on the screen, from its content box.
    const auto at = [&](const std::string& shot, int h, int v) {
        const std::vector<int> box = rect(shot + "_panel");
        return shots[shot].At(box[0] + h, box[1] + v);
    };
    const auto placed = [&](const std::string& shot, const Expected& e) {
        const std::vector<int> box = rect(shot + "_panel");
        return std::vector<int>{box[0] + e.left, box[1] + e.top, box[0] + e.right, box[1] + e.bottom};
    };
    {
        SCOPED_TRACE("edit_command_panel_7.png: the back swatch red, the fore swatch green over its corner");
        EXPECT_LE(lv6test::ColourDistance(at("panel_7", 125, 63), 0xFF0000), 40) << std::hex << at("panel_7", 125, 63);
        EXPECT_LE(lv6test::ColourDistance(at("panel_7", 110, 48), 0x00FF00), 40) << std::hex << at("panel_7", 110, 48);
        // Inside both: the fore swatch, drawn last.
        EXPECT_LE(lv6test::ColourDistance(at("panel_7", 113, 51), 0x00FF00), 40) << std::hex << at("panel_7", 113, 51);
    }
    {
        SCOPED_TRACE("edit_command_panel_9.png: without sound media the sound popup names none");
        const std::vector<Laid> laid = laidOf("panel_9");
        const Laid* sound = find(laid, rect("panel_9_panel"), {K::kPanelSoundPopup, 100, kRow2, 260, kRow2 + 20, -1});
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->text.empty());
    }
    {
        SCOPED_TRACE("edit_command_panel_12.png: the scenario's numbers in their fields");
        const std::vector<Laid> laid = laidOf("panel_12");
        const std::vector<int> box = rect("panel_12_panel");
        const Laid* h = find(laid, box, {K::kPanelNumberField, 100, kRow4, 260, kRow4 + 20, -1});
        const Laid* v = find(laid, box, {K::kPanelNumberField, 100, kRow5, 260, kRow5 + 20, -1});
        ASSERT_NE(h, nullptr);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(h->text, "10");
        EXPECT_EQ(v->text, "20");
    }
    {
        SCOPED_TRACE("edit_command_mode.png: mode 1 chosen in the popup hides the named screen's popup");
        const std::vector<int> before = Ints("stage_command");
        ASSERT_EQ(before.size(), 7u);
        EXPECT_EQ(before[1], 3);
        const std::vector<int> command = Ints("mode_command");
        ASSERT_EQ(command.size(), 7u);
        EXPECT_EQ(command[1], 1);
        const std::vector<Laid> laid = laidOf("mode");
        const std::vector<int> box = rect("mode_panel");
        EXPECT_EQ(find(laid, box, {K::kPanelScreenPopup, 100, kRow2, 260, kRow2 + 20, -1}), nullptr);
        ASSERT_NE(find(laid, box, {K::kPanelModePopup, 100, kRow1, 260, kRow1 + 20, -1}), nullptr);
        const Shot p = load("mode");
        const Expected popup{0, 100, kRow2, 260, kRow2 + 20, -1}, mode{0, 100, kRow1, 260, kRow1 + 20, -1},
            box2{0, 100, 65, 280, 81, -1};
        // Most of the popup's place shows what lies behind it now.
        EXPECT_GT(differing(shots["stage"], p, placed("stage", popup)), 160 * 20 / 2);
        EXPECT_GT(differing(shots["stage"], p, placed("stage", mode)), 5) << "the popup names the new mode";
        EXPECT_EQ(differing(shots["stage"], p, placed("stage", box2)), 0);
    }
    {
        SCOPED_TRACE("edit_command_drag.png: the steps slider dragged to its end, its thumb there");
        const std::vector<int> command = Ints("drag_command");
        ASSERT_EQ(command.size(), 7u);
        EXPECT_EQ(command[3] & 0xFFFF, kStepsDragged);
        // The track (its value field at the right left out): the thumb gone
        // from a fifth of the way and shown in the last fifth.
        const std::vector<int> slider = placed("panel_12", {0, 100, kRow3, 260, kRow3 + 20, -1});
        const int track = slider[2] - 35 - slider[0];
        const Shot p = load("drag");
        EXPECT_GT(differing(shots["panel_12"], p, {slider[0], slider[1], slider[0] + track / 3, slider[3]}), 40);
        EXPECT_GT(differing(shots["panel_12"], p, {slider[0] + track * 4 / 5, slider[1], slider[0] + track, slider[3]}), 40);
    }
    {
        SCOPED_TRACE("edit_command_panel_23.png: the path on the stage, the anchor's radio on");
        EXPECT_EQ(Ints("panel_23_path_editing"), std::vector<int>{1});
        const std::vector<int> command = Ints("panel_23_command");
        ASSERT_EQ(command.size(), 7u);
        EXPECT_EQ(command[6], static_cast<int>(kPathAnchor));
        const std::vector<int> points = Ints("panel_23_path_points");
        ASSERT_EQ(points.size(), 4u);
        for (int i = 0; i < 2; ++i)
            EXPECT_LE(lv6test::ColourDistance(shots["panel_23"].At(points[2 * i], points[2 * i + 1]), 0xFFFF00), 90)
                << i << " " << std::hex << shots["panel_23"].At(points[2 * i], points[2 * i + 1]);
        // The on radio is not drawn as the off ones.
        const std::vector<int> on = placed("panel_23", radio(5, 2)), off = placed("panel_23", radio(4, 0));
        int unlike = 0;
        for (int v = 0; v < 20; ++v)
            for (int h = 0; h < 20; ++h)
                unlike += shots["panel_23"].At(on[0] + h, on[1] + v) != shots["panel_23"].At(off[0] + h, off[1] + v);
        EXPECT_GT(unlike, 20);
        // Another command opened leaves the path.
        EXPECT_EQ(Ints("panel_25_path_editing"), std::vector<int>{0});
        for (int i = 0; i < 2; ++i)
            EXPECT_GT(lv6test::ColourDistance(shots["panel_25"].At(points[2 * i], points[2 * i + 1]), 0xFFFF00), 90) << i;
    }
    {
        SCOPED_TRACE("edit_command_panel_31.png: the format named, the file's name in its field");
        const std::vector<Laid> laid = laidOf("panel_31");
        const std::vector<int> box = rect("panel_31_panel");
        const Laid* format = find(laid, box, {0, 100, 68, 170, 88, -1});
        const Laid* file = find(laid, box, {0, 100, 10, -60, 30, -1});
        ASSERT_NE(format, nullptr);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(format->text, "JPG");
        EXPECT_EQ(file->text, "shot.jpg");
        // The own rectangle kept: its bottom the real parameter.
        const Laid* bottom = find(laid, box, {0, 230, 135, 290, 155, -1});
        ASSERT_NE(bottom, nullptr);
        EXPECT_EQ(bottom->text, "200");
    }
}

// --- Scrolling, and the windows' places and close boxes -------------------

// A screen larger than its window, its top-left corner at the view's, the
// outline of forty sequences down the left and the tools
// window's place over it: the wheel, Shift and the wheel, a click and a
// hold on an arrow, the thumb dragged both ways and the wheel over the
// outline scroll; the tools window opens beside the others and Alt+F4 hides
// it; Windows > Scene hides the scene window behind the outline and shows
// it; the palette comes back whole after Alt+F4; the media browser
// maximised keeps clear of the palette.
TEST_F(PlayerEditTourSteps, TheWindowsScrollOpenBesideEachOtherAndClose) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = 1200;
    s.height = 1600;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    for (std::uint16_t n = 2; n <= 40; ++n) {
        s.sequences.push_back(lv6write::TestSequence{"Act " + std::to_string(n), n});
        lv6write::TestScreen screen = s.screens[0];
        screen.name = "Screen " + std::to_string(n);
        screen.id = n;
        screen.sequenceId = n;
        s.screens.push_back(screen);
    }
    lv6write::TestEditingState editing;
    editing.windowRects[0] = lv6write::TestRect{0, 0, 600, 250};
    editing.windowRects[1] = lv6write::TestRect{10, 260, 470, 760};
    editing.windowRects[2] = lv6write::TestRect{480, 260, 720, 700};
    editing.windowRects[3] = lv6write::TestRect{40, 762, 520, 1024};
    // Over the outline.
    editing.windowRects[6] = lv6write::TestRect{102, 119, 356, 176};
    editing.shownFlags[0] = 1;
    const std::string file = dir.Write("windows.lv6", lv6write::PlainScenarioBytes(s, editing));
    out = std::string(LV6_TOUR_DIR) + "/edit_tour";
    std::filesystem::create_directories(out);
    const std::vector<std::string> names = {"open",          "wheel",        "across",         "arrow_click",
                                            "arrow_held",    "thumb_down",   "thumb_up",       "outline_wheel",
                                            "tools_closed",  "scene_hidden", "scene_shown",    "palette",
                                            "palette_closed", "palette_again", "browser",       "browser_max"};
    for (const std::string& name : names) std::filesystem::remove(out + "/edit_windows_" + name + ".png");
    std::filesystem::remove(out + "/edit_windows.txt");

    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(kScreenRgb));
    EXPECT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, file, out, colour, "windows"}), 0);
    info = ReadInfo(out + "/edit_windows.txt");
    std::map<std::string, QImage> shot;
    for (const std::string& name : names) {
        shot[name] = QImage(QString::fromStdString(out + "/edit_windows_" + name + ".png"));
        ASSERT_FALSE(shot[name].isNull()) << name;
    }
    const auto rect = [&](const std::string& key) {
        const std::vector<int> r = Ints(key);
        return r.size() == 4 ? r : std::vector<int>{0, 0, 0, 0};
    };
    const auto disjoint = [](const std::vector<int>& a, const std::vector<int>& b) {
        return a[2] <= b[0] || b[2] <= a[0] || a[3] <= b[1] || b[3] <= a[1];
    };
    // The screen's colour at a point of the scene window's client, in a
    // picture.
    const std::vector<int> scene = rect("open_scene");
    const auto screenAt = [&](const std::string& name, int h, int v) {
        return lv6test::ColourDistance(shot[name].pixel(scene[0] + 1 + h, scene[1] + 20 + v) & 0xFFFFFF, kScreenRgb) <= 40;
    };

    {
        SCOPED_TRACE("edit_windows_open.png: the tools window beside the outline and the scene window");
        const std::vector<int> tools = rect("open_tools"), outline = rect("open_outline");
        EXPECT_NE(tools, (std::vector<int>{119, 102, 176, 356}));
        EXPECT_TRUE(disjoint(tools, outline));
        EXPECT_TRUE(disjoint(tools, scene));
        EXPECT_EQ(Ints("open_scroll"), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_TRUE(screenAt("open", 5, 5));
    }
    {
        SCOPED_TRACE("edit_windows_wheel.png, _across.png, _arrow_click.png: a notch, Shift and a notch, a click");
        // A notch away from the person: 48 pixels of the margin above the
        // screen's top edge come into view.
        EXPECT_EQ(Ints("wheel_scroll"), (std::vector<int>{0, -48, 0, 0}));
        EXPECT_FALSE(screenAt("wheel", 60, 40));
        EXPECT_TRUE(screenAt("wheel", 60, 56));
        EXPECT_EQ(Ints("across_scroll"), (std::vector<int>{-48, -48, 0, -48}));
        EXPECT_FALSE(screenAt("across", 40, 60));
        EXPECT_TRUE(screenAt("across", 56, 60));
        // The down arrow clicked once: one line of 16 pixels.
        EXPECT_EQ(Ints("arrow_click_scroll"), (std::vector<int>{-48, -32, -48, -48}));
        EXPECT_FALSE(screenAt("arrow_click", 60, 24));
        EXPECT_TRUE(screenAt("arrow_click", 60, 40));
    }
    {
        // The pace the lines come at is the scroll bars' own test's, on the
        // fake clock.
        SCOPED_TRACE("edit_windows_arrow_held.png: ten lines held");
        const std::vector<int> scroll = Ints("arrow_held_scroll");
        ASSERT_EQ(scroll.size(), 4u);
        EXPECT_GE(scroll[1] - scroll[3], 10 * 16);
        EXPECT_TRUE(screenAt("arrow_held", 60, 5));
    }
    for (const char* name : {"thumb_down", "thumb_up"}) {
        SCOPED_TRACE(std::string("edit_windows_") + name + ".png: the thumb stays under the pointer");
        const std::string key = name;
        const std::vector<int> thumb = rect(key + "_thumb"), target = Ints(key + "_target");
        ASSERT_EQ(target.size(), 1u);
        EXPECT_GE(target[0], thumb[1]);
        EXPECT_LT(target[0], thumb[3]);
        const std::vector<int> scroll = Ints(key + "_scroll");
        ASSERT_EQ(scroll.size(), 4u);
        if (key == "thumb_up")
            EXPECT_LT(scroll[1], scroll[3] - 200);
        else
            EXPECT_GT(scroll[1], scroll[3] + 200);
        // The thumb is drawn there: its middle is not the track's colour
        // above and below it.
        const QImage& image = shot[name];
        const int h = (thumb[0] + thumb[2]) / 2;
        EXPECT_NE(image.pixel(h, (thumb[1] + thumb[3]) / 2), image.pixel(h, thumb[1] - 20));
    }
    EXPECT_EQ(Ints("outline_wheel_value"), std::vector<int>{3});
    {
        SCOPED_TRACE("edit_windows_tools_closed.png: Alt+F4 hides the tools window");
        EXPECT_EQ(Ints("tools_closed_shown"), std::vector<int>{0});
        const std::vector<int> was = rect("tools_closed_was");
        const std::vector<QRgb> there = Area(shot["tools_closed"], was[0] + 2, was[1] + 22, was[2] - 2, was[3] - 2);
        const std::vector<QRgb> before = Area(shot["outline_wheel"], was[0] + 2, was[1] + 22, was[2] - 2, was[3] - 2);
        EXPECT_GT(Differing(there, before), 200);
    }
    {
        SCOPED_TRACE("edit_windows_scene_hidden.png, _scene_shown.png: Windows > Scene behind the outline");
        EXPECT_EQ(Ints("scene_hidden_shown"), std::vector<int>{0});
        EXPECT_FALSE(screenAt("scene_hidden", 200, 200));
        EXPECT_EQ(Ints("scene_shown_shown"), std::vector<int>{1});
        EXPECT_TRUE(screenAt("scene_shown", 200, 200));
    }
    {
        SCOPED_TRACE("edit_windows_palette_again.png: reopened after Alt+F4, every header whole");
        for (const char* name : {"palette", "palette_again"}) {
            const std::string key = name;
            const std::vector<int> client = Ints(key + "_palette_client"), tops = Ints(key + "_header_tops"),
                                   height = Ints(key + "_header_height");
            ASSERT_EQ(client.size(), 5u);
            ASSERT_EQ(tops.size(), 6u);
            ASSERT_EQ(height.size(), 1u);
            EXPECT_LE(client[1] + tops[5] + height[0] - client[4], client[3]) << name;
            // Each header's row 2 the same colour in the picture.
            const QRgb first = shot[name].pixel(client[0] + 2, client[1] + tops[0] + 2 - client[4]);
            for (int top : tops) EXPECT_EQ(shot[name].pixel(client[0] + 2, client[1] + top + 2 - client[4]), first) << name;
        }
        EXPECT_TRUE(Ints("palette_closed_palette_client").empty());
    }
    {
        SCOPED_TRACE("edit_windows_browser_max.png: maximised, clear of the palette");
        const std::vector<int> browser = rect("browser_max_browser_client"), palette = rect("browser_max_palette");
        const std::vector<int> popup = rect("browser_max_browser_popup");
        EXPECT_GT(browser[2] - browser[0], rect("browser_browser")[2] - rect("browser_browser")[0]);
        EXPECT_TRUE(disjoint(browser, palette));
        EXPECT_TRUE(disjoint(popup, palette));
        EXPECT_LE(popup[2], palette[0]);
    }
}

// A file the editor cannot read, named on the command line: one message
// naming it and why, in front of everything (the screen shows the box as
// it draws itself, no progress window left), then the frame with nothing
// open and File > Open to choose.
TEST_F(PlayerEditTourSteps, AFileTheEditorCannotReadIsRefusedByAMessageInFront) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    lv6test::TempDir dir;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    const std::vector<lv6test::DamagedFile> cases = lv6test::WriteDamagedFiles(dir, lv6write::PlainScenarioBytes(s));
    out = std::string(LV6_TOUR_DIR) + "/edit_tour";
    std::filesystem::create_directories(out);
    for (const lv6test::DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"/edit_damaged_box.png", "/edit_damaged_after.png", "/edit_damaged.txt"})
            std::filesystem::remove(out + name);
        EXPECT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, c.path, out, "000000", "damaged"}), 0);
        info = ReadInfo(out + "/edit_damaged.txt");
        std::string text;
        for (const std::string& word : info["box_text"]) text += (text.empty() ? "" : " ") + word;
        EXPECT_EQ(text.rfind("\"" + c.name + "\" cannot be opened.|", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // Every file that cannot be opened says so in the same box: a file
        // of another version too.
        EXPECT_EQ(info["box_title"], std::vector<std::string>{"Error"});
        EXPECT_EQ(Ints("box_warns"), std::vector<int>{1});
        EXPECT_EQ(Ints("box_hidden_pixels"), std::vector<int>{0});
        EXPECT_EQ(Ints("progress_shown"), std::vector<int>{0});
        EXPECT_EQ(Ints("boxes"), std::vector<int>{1});
        EXPECT_EQ(Ints("document_open"), std::vector<int>{0});
        EXPECT_EQ(Ints("open_enabled"), std::vector<int>{1});
        EXPECT_FALSE(QImage(QString::fromStdString(out + "/edit_damaged_box.png")).isNull());
        EXPECT_FALSE(QImage(QString::fromStdString(out + "/edit_damaged_after.png")).isNull());
    }
}

// The script editor as a person types in it: four lines, one Ctrl+Z that
// takes back at most the last one, Ctrl+Y that puts it back coloured, and
// the colouring toggle that shows the text plain at once.
TEST_F(PlayerEditTourSteps, TheScriptEditorUndoesALineAtATimeRedoesAndShowsPlainTextWhenColouringGoesOff) {
    using namespace scene;
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    s.commands = {lv6write::ScriptWhenScreenOpens("Count", kScriptCommandId, kScriptRecordId, kEditedScreenId)};
    s.scripts = {lv6write::TestScript{kScriptRecordId, ""}};
    lv6write::TestEditingState editing;
    editing.windowRects[0] = lv6write::TestRect{0, 0, 700, 250};
    editing.windowRects[4] = lv6write::TestRect{10, 270, 10 + 460, 270 + 620};
    editing.windowRects[1] = lv6write::TestRect{490, 270, 490 + 200, 270 + 300};
    editing.windowRects[6] = kToolsAside;
    const std::string file = dir.Write("script.lv6", lv6write::PlainScenarioBytes(s, editing));
    out = std::string(LV6_TOUR_DIR) + "/edit_tour";
    std::filesystem::create_directories(out);
    const std::vector<std::string> names = {"outline", "script", "lines", "undo", "redo", "plain"};
    for (const std::string& name : names) std::filesystem::remove(out + "/edit_script_" + name + ".png");
    std::filesystem::remove(out + "/edit_script.txt");
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(kScreenRgb));
    // The tour waits for each state in the real windows (the text, and the
    // words' colours in the band's pixels) and fails past its deadline.
    EXPECT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, file, out, colour, "script"}), 0);
    info = ReadInfo(out + "/edit_script.txt");
    const std::vector<std::string> four = {"If", "x", "=", "1|Beep|End|Beep"};
    EXPECT_EQ(info["lines_text"], four);
    EXPECT_EQ(info["redo_text"], four);
    EXPECT_EQ(info["plain_text"], four);
    // One undo: the first three lines whole, the fourth's typing gone.
    const std::vector<std::string> undone = info["undo_text"];
    ASSERT_EQ(undone.size(), 4u);
    EXPECT_EQ(undone[3].rfind("1|Beep|End", 0), 0u) << undone[3];
    EXPECT_NE(undone[3], "1|Beep|End|Beep");
    // Colouring on: both word colours in the band; off: neither.
    const std::vector<int> coloured = Ints("redo_colours");
    ASSERT_EQ(coloured.size(), 3u);
    EXPECT_EQ(coloured[0], 1);
    EXPECT_GT(coloured[1], 10);
    EXPECT_GT(coloured[2], 10);
    EXPECT_EQ(Ints("plain_colours"), (std::vector<int>{0, 0, 0}));
    for (const std::string& name : names)
        EXPECT_TRUE(std::filesystem::exists(out + "/edit_script_" + name + ".png")) << name;
}

// In the real windows: a small picture's label hangs under it and leaves
// its pixels alone; two selected objects named apart leave the palette's
// name field empty, one fills it; the tools' next button moves the screen
// map's highlighted frame with no press in the outline.
TEST_F(PlayerEditTourSteps, LabelsLeaveTheObjectVisibleTheNameFieldShowsTheSharedNameAndTheMapFollowsTheTools) {
    using namespace scene;
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    constexpr QRgb kSmallRgb = 0xC02020, kOtherRgb = 0x20A040;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    s.sequences = {lv6write::TestSequence{"Suite", 1}};
    for (std::uint16_t n = 1; n <= 2; ++n) {
        lv6write::TestScreen screen;
        screen.name = "Screen " + std::to_string(n);
        screen.id = n;
        screen.sequenceId = 1;
        screen.bounds = {0, 0, static_cast<std::int16_t>(kHeight), static_cast<std::int16_t>(kWidth)};
        screen.background = lv6write::WideColor(kScreenRgb);
        s.screens.push_back(screen);
    }
    s.media = {Media(1, 1, dir.path() + "/small.png", Filled(60, 24, kSmallRgb)),
               Media(2, 1, dir.path() + "/other.png", Filled(60, 40, kOtherRgb))};
    lv6write::TestObject small = Object(1, 1, lv6write::TestRect{40, 40, 64, 100});
    small.name = "Small";
    lv6write::TestObject other = Object(2, 2, lv6write::TestRect{40, 160, 80, 220});
    other.name = "Other";
    s.objects = {small, other};
    lv6write::TestEditingState editing;
    editing.windowRects[0] = lv6write::TestRect{0, 0, 700, 250};
    editing.windowRects[1] = lv6write::TestRect{20, 270, 20 + 300, 270 + 400};
    // The tools under the scene window, clear of the palette on the right.
    editing.windowRects[6] = lv6write::TestRect{450, 300, 450 + 254, 300 + 57};
    const std::string file = dir.Write("objects.lv6", lv6write::PlainScenarioBytes(s, editing));
    out = std::string(LV6_TOUR_DIR) + "/edit_tour";
    std::filesystem::create_directories(out);
    const std::vector<std::string> names = {"labels", "selected", "palette", "one", "outline", "map", "next"};
    for (const std::string& name : names) std::filesystem::remove(out + "/edit_objects_" + name + ".png");
    std::filesystem::remove(out + "/edit_objects.txt");
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(kScreenRgb));
    // Each state is waited for in the real windows (pixels on the screen
    // and the editor's state); past its deadline the tour fails.
    EXPECT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, file, out, colour, "objects"}), 0);
    info = ReadInfo(out + "/edit_objects.txt");
    EXPECT_EQ(info["palette_name"], (std::vector<std::string>{"[]"}));
    EXPECT_EQ(Ints("palette_name_ink"), (std::vector<int>{0}));
    EXPECT_EQ(info["one_name"], (std::vector<std::string>{"[Small]"}));
    const std::vector<int> ink = Ints("one_name_ink");
    ASSERT_EQ(ink.size(), 1u);
    EXPECT_GT(ink[0], 5);
    EXPECT_EQ(Ints("map_state"), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Ints("next_state"), (std::vector<int>{2, 0, 1}));
    for (const std::string& name : names)
        EXPECT_TRUE(std::filesystem::exists(out + "/edit_objects_" + name + ".png")) << name;
}

// In the real windows: the objects' tags drawn last and whole, beside each
// other, over the grid and clear of the objects; the palette's sections
// opened, it stops above the tip window; the Media items offered by what
// the browser's selection is; the uses window's count agrees with its rows;
// the script help's first code box leaves the line above it whole.
TEST_F(PlayerEditTourSteps, TagsThePaletteOverTheTipTheMediaItemsAndTheScriptHelpShowWhole) {
    namespace views = edit_tour_views_scene;
    if (testsupport::FindInPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(views::kScreenRgb));
    lv6write::TestMedia button = Media(1, 1, dir.path() + "/button.png", Filled(150, 40, views::kButtonRgb));
    button.name = views::kButtonPictureName;
    lv6write::TestMedia text = Media(2, 1, dir.path() + "/text.png", Filled(138, 25, views::kTextRgb));
    text.name = "Text";
    lv6write::TestMedia effect;
    effect.id = 3;
    effect.name = views::kEffectName;
    effect.kind = lv6::kMediaEffect;
    s.media = {button, text, effect};
    lv6write::TestObject outer = Object(1, 1, views::kButton);
    outer.name = views::kButtonName;
    lv6write::TestObject inner = Object(2, 2, views::kText);
    inner.name = views::kTextName;
    inner.active = 0;
    s.objects = {outer, inner};
    s.commands = {lv6write::ScriptWhenScreenOpens("Count", views::kScriptCommandId, views::kScriptRecordId,
                                                  views::kScreenId)};
    s.scripts = {lv6write::TestScript{views::kScriptRecordId, ""}};
    lv6write::TestEditingState editing;
    editing.windowRects[1] = views::kSceneWindow;
    editing.windowRects[2] = views::kBrowserWindow;
    editing.windowRects[3] = views::kPaletteWindow;
    editing.windowRects[4] = views::kCommandEditorWindow;
    editing.windowRects[8] = views::kTipWindow;
    // The media browser, the palette and the tip window shown.
    editing.shownFlags[2] = 1;
    editing.shownFlags[3] = 1;
    editing.shownFlags[8] = 1;
    const std::string file = dir.Write("views.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::vector<std::string> names = {"stage", "palette", "effect", "uses", "help"};
    // Each state is waited for in the real windows (pixels on the screen
    // and the editor's state); past its deadline the tour fails.
    EXPECT_EQ(RunTourOn(file, views::kScreenRgb, "edit_tour", "edit_views_", names, "views", "edit_views.txt"), 0);
    const auto rgbOf = [this](const std::string& key) -> QRgb {
        const std::vector<std::string> words = info[key];
        return words.size() == 1 ? static_cast<QRgb>(std::stoul(words[0], nullptr, 16)) : 0xFF000000u;
    };
    {
        SCOPED_TRACE("edit_views_stage.png: the tags under the button, over the grid");
        const Picture p = Shot("views_stage");
        ASSERT_FALSE(p.image.isNull());
        const QRgb label = rgbOf("label_rgb"), grid = rgbOf("grid_rgb");
        ASSERT_NE(label, 0xFF000000u);
        // A label's last row, under its letters, is its ground alone. The
        // button's box runs from 2 in and 2 under its bottom-left corner,
        // 12 high; the text object's, whose own place (2 under its bottom,
        // 4 above the button's) meets it, starts a pixel right of it on its
        // own row.
        const auto groundEnd = [&p, label](int x, int y) {
            while (x < 400 && p.Near(x, y, label, 6)) ++x;
            return x;
        };
        const int buttonTop = views::kButton.bottom + 2, textTop = views::kText.bottom + 2;
        const int buttonEnd = groundEnd(views::kButton.left + 2, buttonTop + 11);
        EXPECT_GT(buttonEnd - views::kButton.left, 40);
        const int textEnd = groundEnd(buttonEnd + 1, textTop + 11);
        EXPECT_GT(textEnd - buttonEnd, 30);
        // Whole: no grid dot in either box, nor the button's or the screen's
        // colour.
        for (const auto& box : {std::vector<int>{views::kButton.left + 2, buttonTop, buttonEnd, buttonTop + 12},
                                std::vector<int>{buttonEnd + 1, textTop, textEnd, textTop + 12}}) {
            SCOPED_TRACE(box[0]);
            EXPECT_FALSE(p.AnyIn(box[0], box[1], box[2], box[3], grid, 30));
            EXPECT_FALSE(p.AnyIn(box[0], box[1], box[2], box[3], views::kButtonRgb, 30));
            EXPECT_FALSE(p.AnyIn(box[0], box[1], box[2], box[3], views::kScreenRgb, 30));
        }
        // The text object's marker (inactive) after its label, and not on
        // the object: its bottom-right corner shows its colour and the
        // grid's dots over it, nothing else.
        EXPECT_FALSE(p.AnyIn(textEnd + 3, textTop + 3, textEnd + 9, textTop + 9, views::kScreenRgb, 30));
        int other = 0;
        for (int y = views::kText.bottom - 18; y < views::kText.bottom - 2; ++y)
            for (int x = views::kText.right - 20; x < views::kText.right - 2; ++x)
                other += !p.Near(x, y, views::kTextRgb, 30) && !p.Near(x, y, grid, 30);
        EXPECT_EQ(other, 0);
        // The grid beside them.
        EXPECT_TRUE(p.AnyIn(200, 100, 240, 140, grid, 30));
    }
    {
        SCOPED_TRACE("edit_views_palette.png: section 3 opened, the palette stops above the tip window");
        const std::vector<int> palette = Ints("palette_frame"), tip = Ints("tip_frame"), client = Ints("tip_client");
        ASSERT_EQ(palette.size(), 4u);
        ASSERT_EQ(tip.size(), 4u);
        ASSERT_EQ(client.size(), 4u);
        EXPECT_EQ(tip[1], views::kTipWindow.top);
        EXPECT_LE(palette[3], tip[1]);
        EXPECT_GT(palette[3], tip[1] - 40);
        const std::vector<int> range = Ints("palette_range");
        ASSERT_EQ(range.size(), 1u);
        EXPECT_GT(range[0], 0);
        // The tip window shows, its ground along its middle row unchanged
        // from the first picture.
        const QImage before(QString::fromStdString(out + "/edit_views_stage.png"));
        const QImage after(QString::fromStdString(out + "/edit_views_palette.png"));
        ASSERT_FALSE(before.isNull());
        ASSERT_FALSE(after.isNull());
        const int v = (client[1] + client[3]) / 2;
        int same = 0, total = 0;
        for (int h = client[0] + 2; h < client[2] - 2; h += 4, ++total) same += before.pixel(h, v) == after.pixel(h, v);
        EXPECT_EQ(same, total);
    }
    {
        SCOPED_TRACE("edit_views_effect.png: an effect selected: Show Uses only");
        EXPECT_EQ(Ints("effect_items"), (std::vector<int>{0, 0, 1}));
    }
    {
        SCOPED_TRACE("edit_views_uses.png: the button picture's uses: one, one row");
        EXPECT_EQ(Ints("uses_count"), std::vector<int>{1});
        EXPECT_EQ(Ints("uses_separators").size(), 1u);
    }
    {
        SCOPED_TRACE("edit_views_help.png: the line above the first code box whole");
        const std::vector<int> line = Ints("help_line");
        ASSERT_EQ(line.size(), 2u);
        EXPECT_GT(line[0], 200);
        EXPECT_EQ(line[1], 0);
    }
    for (const std::string& name : names)
        EXPECT_TRUE(std::filesystem::exists(out + "/edit_views_" + name + ".png")) << name;
}

}  // namespace
}  // namespace edit_tour_test

#include "tests/player/shell/edit_tour_demo_keys_test.h"
