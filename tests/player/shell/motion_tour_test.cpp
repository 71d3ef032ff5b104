// The player program in a real window under a virtual X server (skipped
// when xvfb-run or xdotool is missing): a screen whose opening sets one
// object moving straight to the right, one leftward and up, one along a
// looping path and one as a bouncing pulse, and an object shaped as a triangle far past its rectangle moving
// over a keyed picture and a shaped picture with alpha; an object dragged
// by the mouse and the window dragged by another, with the X server's test
// input. The tour compares the player's scene and window with a fresh
// composition at every look. The pictures stay in the build's
// tests/screenshots/player/motion_tour folder for a person to look at.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "player/data/tools/writer/scenario_writer.h"
#include "support/player/scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/temp_dir.h"
#include "support/own_folders.h"
#include "support/xvfb.h"
#include "tests/player/shell/motion_tour_scene.h"

// Its own namespace: the tours' checks are compiled as one batch.
namespace motion_tour_test {

namespace motion_tour_test {
namespace {

using namespace motion_tour_scene;

enum : std::uint16_t { kTypeMotionBasic = 12, kTypeMotionMouse = 13, kTypeMotionPath = 23, kTypeMotionPulse = 24,
                       kTypeDragWindow = 33 };
enum : std::uint16_t { kScopeObject = 1, kScopeScreen = 3 };
enum : std::uint16_t { kTriggerMouseDown = 4, kTriggerNamed = 26 };

int Distance(QRgb a, QRgb b) { return lv6test::ColourDistance(a, b); }

std::string FileUrl(const std::string& path) { return "file:///C:" + path + "###"; }

lv6write::TestObject Object(std::uint16_t id, const std::string& name, lv6write::TestRect bounds) {
    lv6write::TestObject o;
    o.id = id;
    o.name = name;
    o.ownerId = 1;
    o.mediaId = id;
    o.bounds = bounds;
    o.blend = 0;
    return o;
}

lv6write::TestCommand Command(std::uint16_t id, std::uint16_t type, std::uint16_t target) {
    lv6write::TestCommand c;
    c.name = "Commande " + std::to_string(id);
    c.id = id;
    c.type = type;
    c.params = {0, target, 0, 0, 0, 0, 0, 0, 0};
    return c;
}

// Run when the screen opens.
lv6write::TestCommand OnOpen(lv6write::TestCommand c) {
    c.scope = kScopeScreen;
    c.ownerId = 1;
    c.trigger = kTriggerNamed;
    c.eventName = "Open screen";
    return c;
}

lv6write::TestCommand OnMouseDown(lv6write::TestCommand c, std::uint16_t objectId) {
    c.scope = kScopeObject;
    c.ownerId = objectId;
    c.trigger = kTriggerMouseDown;
    return c;
}

// The picture as a media of that id, its file in the folder.
void AddPicture(lv6write::TestScenario& s, const std::string& folder, std::uint16_t id, const std::string& name,
                const QImage& picture, bool alpha = false) {
    const std::string path = folder + "/" + name + ".png";
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    lv6write::TestMedia m;
    m.id = id;
    m.name = name;
    m.kind = 1;
    m.location = FileUrl(path);
    m.bounds = {0, 0, static_cast<std::int16_t>(picture.height()), static_cast<std::int16_t>(picture.width())};
    m.useAlpha = alpha ? 1 : 0;
    s.media.push_back(m);
}

QImage Filled(int width, int height, QRgb rgb) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(rgb));
    return picture;
}

// A right triangle from the corner, `side` pixels along the top and left
// edges, as a shape path.
lv6write::TestPath Triangle(std::uint16_t id, float side) {
    lv6write::TestPath path;
    path.id = id;
    path.points = {{0.0f, 0.0f}, {side, 0.0f}, {0.0f, side}, {0.0f, 0.0f}};
    path.kinds = {1, 2, 2, 4};
    return path;
}

void WriteMotionScenario(const std::string& folder, const std::string& file) {
    lv6write::TestScenario s;
    s.width = kSceneWidth;
    s.height = kSceneHeight;
    s.header.startScreen = 1;
    const std::pair<const char*, QRgb> pictures[] = {
        {"pulse", kPulseRgb}, {"straight", kStraightRgb}, {"path", kPathRgb}, {"handle", kHandleRgb},
        {"drag", kDragRgb}};
    std::uint16_t id = 1;
    for (const auto& [name, rgb] : pictures) AddPicture(s, folder, id++, name, Filled(40, 40, rgb));
    // Stripes of the key colour and of its own; half-transparent with alpha.
    QImage keyed(60, 60, QImage::Format_RGB32);
    for (int v = 0; v < 60; ++v)
        for (int h = 0; h < 60; ++h) keyed.setPixel(h, v, (h / 6 + v / 6) % 2 ? kKeyedRgb : kKeyRgb);
    AddPicture(s, folder, 6, "keyed", keyed);
    AddPicture(s, folder, 7, "over", Filled(60, 60, kOverRgb));
    QImage alpha(60, 60, QImage::Format_ARGB32);
    alpha.fill(QColor::fromRgba((0x80u << 24) | kAlphaRgb));
    AddPicture(s, folder, 8, "alpha", alpha, true);
    AddPicture(s, folder, 9, "back", Filled(40, 40, kBackRgb));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    lv6test::AddOneScreen(s, {0xEEEE, 0xEEEE, 0xEEEE});

    lv6write::TestObject floor = Object(10, "Sol", kFloor);
    floor.mediaId = 65535;
    floor.backColor = lv6write::WideColor(kFloorRgb);
    lv6write::TestObject keyedObject = Object(11, "Cle", kKeyed);
    keyedObject.mediaId = 6;
    keyedObject.transparent = 1;
    keyedObject.backColor = lv6write::WideColor(kKeyRgb);
    lv6write::TestObject over = Object(12, "Dessus", kOver);
    over.mediaId = 7;
    lv6write::TestObject alphaObject = Object(13, "Alpha", kAlpha);
    alphaObject.mediaId = 8;
    alphaObject.pathId = 3;
    lv6write::TestObject triangle = Object(14, "Triangle", kTriangle);
    triangle.mediaId = 65535;
    triangle.pathId = 2;
    triangle.backColor = lv6write::WideColor(kTriangleRgb);
    // Those lie under the others: the pulse lies lowest of these, the
    // dragged object highest.
    lv6write::TestObject back = Object(15, "Retour", kBack);
    back.mediaId = 9;
    s.objects = {floor, keyedObject, over, alphaObject, triangle,
                 Object(1, "Pulse", kPulse), Object(2, "Droit", kStraight), Object(3, "Chemin", kPath), back,
                 Object(4, "Poignee", kHandle), Object(5, "Glisse", kDrag)};

    lv6write::TestPath path;
    path.id = 1;
    path.points = {{0.0f, 0.0f}, {240.0f, 80.0f}, {480.0f, 0.0f}};
    path.segmentSteps = 100;
    s.paths = {path, Triangle(2, kTriangleSide), Triangle(3, 60)};

    // "to" (h, v) in 150 steps.
    lv6write::TestCommand straight = Command(1, kTypeMotionBasic, 2);
    straight.params[0] = 1;
    straight.params[2] = 150;
    straight.params[3] = kStraightTargetLeft;
    straight.params[4] = kStraight.top;
    // Two ticks a point, looping.
    lv6write::TestCommand along = Command(2, kTypeMotionPath, 3);
    along.params[2] = 2;
    along.params[3] = 1;
    along.params[6] = 1;
    // Angle 30, power 80, bouncing at the scene's edges.
    lv6write::TestCommand pulse = Command(3, kTypeMotionPulse, 1);
    pulse.params[2] = 30;
    pulse.params[3] = 80;
    pulse.params[5] = 1;
    // Free drag, nothing carried.
    lv6write::TestCommand drag = Command(4, kTypeMotionMouse, 5);
    drag.params[0] = 1;
    // The triangle in 200 steps.
    lv6write::TestCommand across = Command(6, kTypeMotionBasic, 14);
    across.params[0] = 1;
    across.params[2] = 200;
    across.params[3] = kTriangleTargetLeft;
    across.params[4] = kTriangle.top;
    // Leftward and up in 150 steps.
    lv6write::TestCommand backward = Command(7, kTypeMotionBasic, 15);
    backward.params[0] = 1;
    backward.params[2] = 150;
    backward.params[3] = kBackTargetLeft;
    backward.params[4] = kBackTargetTop;
    s.commands = {OnOpen(straight), OnOpen(along), OnOpen(pulse), OnMouseDown(drag, 5),
                  OnMouseDown(Command(5, kTypeDragWindow, 4), 4), OnOpen(across), OnOpen(backward)};
    std::ofstream(folder + "/" + file, std::ios::binary) << lv6write::PackedScenarioBytes(s);
}

struct Shot {
    QImage image;
    int left = 0;
    int top = 0;
    QRgb At(int h, int v) const { return image.pixel(left + h, top + v) & 0xFFFFFF; }
    // Bounds (left, top, right, bottom) of the scene's pixels of that
    // colour; left -1 when there are none.
    std::array<int, 4> Find(QRgb rgb) const {
        std::array<int, 4> box{-1, -1, -1, -1};
        for (int v = 0; v < 480; ++v)
            for (int h = 0; h < 640; ++h) {
                if (Distance(At(h, v), rgb) > 6) continue;
                if (box[0] < 0) box = {h, v, h + 1, v + 1};
                box = {std::min(box[0], h), std::min(box[1], v), std::max(box[2], h + 1), std::max(box[3], v + 1)};
            }
        return box;
    }
};

TEST(PlayerMotionTour, ObjectsMoveStraightAlongAPathAndBounceAndAreDraggedWithTheWindow) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    WriteMotionScenario(dir.path(), "motion.lvp");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/motion_tour";
    std::filesystem::create_directories(out);
    for (int i = 0; i < 4; ++i) std::filesystem::remove(out + "/motion_" + std::to_string(i) + ".png");
    std::filesystem::remove(out + "/client.txt");

    const int status = testsupport::RunUnderXvfb(xvfb, {LV6_MOTION_TOUR, dir.path() + "/motion.lvp", out});
    ASSERT_EQ(status, 0);

    int left = -1, top = -1, movedLeft = -1, movedTop = -1;
    std::ifstream(out + "/client.txt") >> left >> top >> movedLeft >> movedTop;
    ASSERT_GE(left, 0);
    ASSERT_GE(top, 0);
    Shot shots[4];
    for (int i = 0; i < 4; ++i) {
        shots[i].image = QImage(QString::fromStdString(out + "/motion_" + std::to_string(i) + ".png"))
                             .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shots[i].image.isNull()) << i;
        shots[i].left = i < 3 ? left : movedLeft;
        shots[i].top = i < 3 ? top : movedTop;
    }

    // Mid-motion: the straight object on its way (top unchanged), further
    // on in the second picture; the path and pulse objects elsewhere
    // between the two pictures.
    const auto straight0 = shots[0].Find(kStraightRgb);
    const auto straight1 = shots[1].Find(kStraightRgb);
    ASSERT_GE(straight0[0], 0);
    ASSERT_GE(straight1[0], 0);
    EXPECT_EQ(straight0[1], kStraight.top);
    EXPECT_GT(straight0[0], kStraight.left);
    EXPECT_GT(straight1[0], straight0[0]);
    EXPECT_LT(straight1[0], kStraightTargetLeft);
    const auto path0 = shots[0].Find(kPathRgb);
    const auto path1 = shots[1].Find(kPathRgb);
    ASSERT_GE(path0[0], 0);
    ASSERT_GE(path1[0], 0);
    EXPECT_NE(path0, path1);
    const auto pulse0 = shots[0].Find(kPulseRgb);
    const auto pulse1 = shots[1].Find(kPulseRgb);
    ASSERT_GE(pulse0[0], 0);
    ASSERT_GE(pulse1[0], 0);
    EXPECT_NE(pulse0, pulse1);
    // Bouncing keeps the pulse inside the scene.
    for (const auto& box : {pulse0, pulse1}) {
        EXPECT_GE(box[0], 0);
        EXPECT_LE(box[2], 640);
    }

    // The object moving leftward and up shows whole, once, wholly off its
    // start, and in the second picture wholly off its place in the first:
    // what it left behind was repainted, where it started and where the
    // first picture had it.
    std::array<int, 4> back[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("motion_" + std::to_string(i) + ".png");
        back[i] = shots[i].Find(kBackRgb);
        ASSERT_GE(back[i][0], 0);
        EXPECT_EQ(back[i][2] - back[i][0], 40);
        EXPECT_EQ(back[i][3] - back[i][1], 40);
        EXPECT_LE(back[i][2], kBack.left);
        EXPECT_LT(back[i][1], kBack.top);
        int stale = 0;
        for (int v = kBack.top; v < kBack.bottom; ++v)
            for (int h = kBack.left; h < kBack.right; ++h) stale += Distance(shots[i].At(h, v), kBackRgb) <= 6;
        EXPECT_EQ(stale, 0) << "pixels of it left where it started";
    }
    EXPECT_LT(back[1][0], back[0][0]);
    EXPECT_LT(back[1][1], back[0][1]);
    int stale = 0;
    for (int v = back[0][1]; v < back[0][3]; ++v)
        for (int h = back[0][0]; h < back[0][2]; ++h) stale += Distance(shots[1].At(h, v), kBackRgb) <= 6;
    EXPECT_EQ(stale, 0) << "pixels of it left where the first picture had it";

    // The triangle shows whole, far past its 30-pixel rectangle, and leaves
    // nothing behind it as it moves (while it lies within the scene).
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("motion_" + std::to_string(i) + ".png");
        const auto box = shots[i].Find(kTriangleRgb);
        ASSERT_GE(box[0], kTriangle.left);
        if (box[0] + kTriangleSide > kSceneWidth) continue;
        EXPECT_GE(box[2] - box[0], kTriangleSide - 20);
        EXPECT_LE(box[2] - box[0], kTriangleSide + 1);
        EXPECT_GE(box[3] - box[1], kTriangleSide - 20);
        EXPECT_LE(box[3] - box[1], kTriangleSide + 1);
    }

    // The dragged object where the mouse left it, its old place repainted.
    for (int i = 2; i < 4; ++i) {
        SCOPED_TRACE("motion_" + std::to_string(i) + ".png");
        EXPECT_LE(Distance(shots[i].At(CentreH(kDrag) + kDragDh, CentreV(kDrag) + kDragDv), kDragRgb), 4);
        EXPECT_GT(Distance(shots[i].At(CentreH(kDrag), CentreV(kDrag)), kDragRgb), 40);
    }
    EXPECT_LE(Distance(shots[1].At(CentreH(kDrag), CentreV(kDrag)), kDragRgb), 4);

    // The window moved by the mouse's travel; in it the straight motion has
    // arrived and the handle is where it was in the scene.
    EXPECT_EQ(movedLeft - left, kWindowDh);
    EXPECT_EQ(movedTop - top, kWindowDv);
    EXPECT_LE(Distance(shots[3].At(kStraightTargetLeft + 20, kStraight.top + 20), kStraightRgb), 4);
    EXPECT_LE(Distance(shots[3].At(CentreH(kHandle), CentreV(kHandle)), kHandleRgb), 4);
}

}  // namespace
}  // namespace motion_tour_test

}  // namespace motion_tour_test
