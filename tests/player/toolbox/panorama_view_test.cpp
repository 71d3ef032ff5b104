#include "player/toolbox/panorama_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace panorama_view_test {
namespace {

using tbx::PanoramaAngles;
using tbx::PanoramaNode;

constexpr double kRadians = std::numbers::pi / 180;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::uint32_t kUntouched = 0x12345678u;

// A cylinder painted at each pixel centre from its pan and tilt, as a
// reader would hand it over: left column maxPan, top row maxTilt, rows
// linear in tan(tilt).
PanoramaNode Cylinder(int width, int height, float minPan, float maxPan, float minTilt, float maxTilt,
                      const std::function<std::uint32_t(double pan, double tilt)>& paint) {
    PanoramaNode node;
    node.minPan = minPan;
    node.maxPan = maxPan;
    node.minTilt = minTilt;
    node.maxTilt = maxTilt;
    node.minFieldOfView = 5;
    node.maxFieldOfView = 90;
    node.picture.width = width;
    node.picture.height = height;
    node.picture.pixels.resize(static_cast<std::size_t>(width) * height);
    const double top = std::tan(maxTilt * kRadians);
    const double bottom = std::tan(minTilt * kRadians);
    for (int y = 0; y < height; ++y) {
        const double tilt = std::atan(top - (y + 0.5) / height * (top - bottom)) / kRadians;
        for (int x = 0; x < width; ++x) {
            const double pan = maxPan - (x + 0.5) / width * (maxPan - minPan);
            node.picture.pixels[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | paint(pan, tilt);
        }
    }
    node.loaded = true;
    return node;
}

// One of eight hues by 45-degree sector centred on 0, 45, ... (pan grows
// to the left), in three bands: above 15 degrees, between, below -15.
std::uint32_t SectorColour(double pan, double tilt) {
    static const std::uint32_t hues[8] = {0xC00000, 0x00C000, 0x0000C0, 0xC0C000,
                                          0x00C0C0, 0xC000C0, 0x604020, 0x206040};
    const int sector = static_cast<int>(std::floor(std::fmod(pan + 22.5 + 720, 360) / 45)) % 8;
    const std::uint32_t band = tilt > 15 ? 0x3F3F3F : (tilt < -15 ? 0 : 0x1F1F1F);
    return hues[sector] | band;
}

PanoramaNode SectorCylinder() { return Cylinder(512, 128, 0, 360, -40, 40, SectorColour); }

// A box's pixels, each word kUntouched until drawn.
struct Box {
    int width;
    int height;
    int rowWords;
    std::vector<std::uint32_t> words;
    Box(int w, int h, int row = 0)
        : width(w), height(h), rowWords(row ? row : w), words(static_cast<std::size_t>(rowWords) * h, kUntouched) {}
    void Render(const PanoramaNode& node, const PanoramaAngles& view) {
        tbx::RenderPanoramaView(node, view, words.data(), rowWords, width, height);
    }
    std::uint32_t At(int h, int v) const { return words[static_cast<std::size_t>(v) * rowWords + h]; }
};

std::uint32_t Rgb(std::uint32_t argb) { return argb & 0xFFFFFFu; }

TEST(PanoramaView, TheBoxCentreShowsTheColourOfTheViewsAngle) {
    const PanoramaNode node = SectorCylinder();
    struct Case {
        float pan;
        float tilt;
    };
    const Case cases[] = {{0, 0}, {90, 0}, {180, 0}, {270, 0}, {45, 22}, {315, -22}, {135, 22}, {225, -22}};
    for (const Case& c : cases) {
        const PanoramaAngles view = tbx::ConstrainPanoramaView(node, {c.pan, c.tilt, 30}, 64, 48);
        ASSERT_FLOAT_EQ(view.pan, c.pan);
        ASSERT_FLOAT_EQ(view.tilt, c.tilt);
        Box box(64, 48, 80);
        box.Render(node, view);
        EXPECT_EQ(box.At(32, 24), 0xFF000000u | SectorColour(c.pan, c.tilt)) << c.pan << " " << c.tilt;
        // Every pixel drawn opaque, and none past the box's width.
        for (int v = 0; v < box.height; ++v) {
            EXPECT_EQ(box.At(0, v) >> 24, 0xFFu);
            EXPECT_EQ(box.At(63, v) >> 24, 0xFFu);
            EXPECT_EQ(box.At(64, v), kUntouched);
        }
    }
}

TEST(PanoramaView, AFullCircleJoinsAcrossItsSeam) {
    // The picture's left half one colour, its right half another: looking
    // at pan 0 the view's left half shows the picture's right end (pans
    // just above 0) and its right half the picture's left end.
    const std::uint32_t leftHalf = 0x2040C0;
    const std::uint32_t rightHalf = 0xE0A020;
    const PanoramaNode node =
        Cylinder(512, 128, 0, 360, -40, 40, [&](double pan, double) { return pan > 180 ? leftHalf : rightHalf; });
    struct Case {
        float pan;
        std::uint32_t viewLeft;
        std::uint32_t viewRight;
    };
    const Case cases[] = {{0, rightHalf, leftHalf}, {180, leftHalf, rightHalf}, {359.9f, rightHalf, leftHalf}};
    for (const Case& c : cases) {
        Box box(64, 48);
        box.Render(node, {c.pan, 0, 30});
        for (int v = 0; v < box.height; v += 6)
            for (int h = 0; h < box.width; ++h) {
                if (h >= 31 && h <= 32) continue;  // the columns that mix both
                EXPECT_EQ(Rgb(box.At(h, v)), h < 31 ? c.viewLeft : c.viewRight) << c.pan << " at " << h << ", " << v;
            }
    }
}

TEST(PanoramaView, ConstrainingKeepsTheViewWithinTheNode) {
    PanoramaNode full = SectorCylinder();
    full.defaultPan = 123;
    full.defaultTilt = -7;
    full.defaultFieldOfView = 33;
    full.minFieldOfView = 10;
    full.maxFieldOfView = 50;
    PanoramaNode partial = full;
    partial.minPan = 30;
    partial.maxPan = 150;
    partial.minTilt = -20;
    partial.maxTilt = 20;
    PanoramaNode flat = full;  // a tilt range narrower than the widest field
    flat.minTilt = -10;
    flat.maxTilt = 10;
    PanoramaNode aroundZero = partial;
    aroundZero.minPan = -60;
    aroundZero.maxPan = 60;
    struct Case {
        const char* what;
        const PanoramaNode* node;
        PanoramaAngles asked;
        int boxWidth;
        PanoramaAngles expected;
    };
    const Case cases[] = {
        {"pan past 360 wraps", &full, {365, 0, 30}, 100, {5, 0, 30}},
        {"negative pan wraps", &full, {-10, 0, 30}, 100, {350, 0, 30}},
        {"two turns", &full, {720, 0, 30}, 100, {0, 0, 30}},
        {"NaN takes the defaults", &full, {kNaN, kNaN, kNaN}, 100, {123, -7, 33}},
        {"NaN pan alone", &full, {kNaN, 4, 20}, 100, {123, 4, 20}},
        {"field above the node's", &full, {10, 0, 80}, 100, {10, 0, 50}},
        {"field below the node's", &full, {10, 0, 2}, 100, {10, 0, 10}},
        {"field no taller than the tilt range", &flat, {10, 0, 45}, 100, {10, 0, 20}},
        {"tilt keeps the top edge in", &full, {10, 80, 30}, 100, {10, 25, 30}},
        {"tilt keeps the bottom edge in", &full, {10, -80, 40}, 100, {10, -20, 40}},
        // A square box at tilt 0 reaches half the field either side.
        {"pan below the limits", &partial, {0, 0, 40}, 100, {50, 0, 40}},
        {"pan above the limits", &partial, {170, 0, 40}, 100, {130, 0, 40}},
        {"pan within the limits", &partial, {100, 0, 40}, 100, {100, 0, 40}},
        {"pan of another turn", &aroundZero, {350, 0, 20}, 100, {-10, 0, 20}},
        // 700 x 100 at 40 degrees reaches 69 either side: wider than 150 - 30.
        {"view wider than the limits is centred", &partial, {20, 0, 40}, 700, {90, 0, 40}},
    };
    for (const Case& c : cases) {
        const PanoramaAngles got = tbx::ConstrainPanoramaView(*c.node, c.asked, c.boxWidth, 100);
        EXPECT_NEAR(got.pan, c.expected.pan, 1e-3) << c.what;
        EXPECT_NEAR(got.tilt, c.expected.tilt, 1e-3) << c.what;
        EXPECT_NEAR(got.fieldOfView, c.expected.fieldOfView, 1e-3) << c.what;
    }
    // A relative move of +10 from 355.
    PanoramaAngles view = tbx::ConstrainPanoramaView(full, {355, 0, 30}, 100, 100);
    view.pan += 10;
    EXPECT_FLOAT_EQ(tbx::ConstrainPanoramaView(full, view, 100, 100).pan, 5);
}

TEST(PanoramaView, APartialViewTiltedStillShowsOnlyThePicture) {
    // Tilted, the view's corners on the far side reach further in pan than
    // its middle row: the clamp keeps them in, touching the limit.
    PanoramaNode node = Cylinder(360, 128, 30, 150, -40, 40, SectorColour);
    const int width = 160, height = 100;
    for (float tilt : {-20.0f, 0.0f, 20.0f})
        for (float pan : {0.0f, 200.0f}) {
            const PanoramaAngles view = tbx::ConstrainPanoramaView(node, {pan, tilt, 40}, width, height);
            double nearest = 1e9;
            for (int h : {0, width - 1})
                for (int v : {0, height / 2, height - 1}) {
                    double x = 0, y = 0;
                    ASSERT_TRUE(tbx::PanoramaPicturePointAt(node, view, width, height, h, v, &x, &y))
                        << pan << " " << tilt << " at " << h << ", " << v;
                    nearest = std::min({nearest, x, node.picture.width - x});
                }
            EXPECT_LT(nearest, 1.0) << pan << " " << tilt;
        }
}

// A picture whose red is its column and green its row: what a rendered
// pixel shows tells where it sampled.
PanoramaNode Ramp(float minPan, float maxPan) {
    PanoramaNode node = Cylinder(256, 256, minPan, maxPan, -45, 45, [](double, double) { return 0u; });
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            node.picture.pixels[static_cast<std::size_t>(y) * 256 + x] =
                0xFF000000u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8;
    return node;
}

TEST(PanoramaView, RenderedPixelsFollowTheExactMappingWithinAPixel) {
    const PanoramaNode full = Ramp(0, 360);
    const PanoramaNode partial = Ramp(0, 90);
    struct Case {
        const PanoramaNode* node;
        PanoramaAngles view;
    };
    const Case cases[] = {
        {&full, {10, 0, 60}},  {&full, {100, 25, 40}}, {&full, {200, -30, 30}}, {&full, {350, 10, 70}},
        {&full, {0, 0, 90}},   {&full, {75, 38, 12}},  {&partial, {45, 0, 90}}, {&partial, {20, -20, 50}},
    };
    // A width of no whole number of 8-pixel runs: the runs' ends are
    // sampled one by one.
    const int width = 157, height = 120;
    for (const Case& c : cases) {
        Box box(width, height);
        box.Render(*c.node, c.view);
        int checked = 0;
        double worst = 0;
        for (int v = 0; v < height; ++v)
            for (int h = 0; h < width; ++h) {
                double x = 0, y = 0;
                if (!tbx::PanoramaPicturePointAt(*c.node, c.view, width, height, h, v, &x, &y)) continue;
                // The columns at a full circle's seam mix 255 and 0.
                if (x < 1.5 || x > 254.5) continue;
                const double sampledX = x - 0.5;
                const double sampledY = std::clamp(y - 0.5, 0.0, 255.0);
                const std::uint32_t got = box.At(h, v);
                worst = std::max({worst, std::abs(static_cast<double>((got >> 16) & 255) - sampledX),
                                  std::abs(static_cast<double>((got >> 8) & 255) - sampledY)});
                ++checked;
            }
        EXPECT_GT(checked, width * height / 2) << c.view.pan << " " << c.view.tilt << " " << c.view.fieldOfView;
        EXPECT_LE(worst, 0.9) << c.view.pan << " " << c.view.tilt << " " << c.view.fieldOfView;
    }
}

TEST(PanoramaView, BesideAPartialCylinderShowsItsNearestColumn) {
    // 90 degrees of pan in a view 106 degrees wide: 8 degrees either side
    // lie past the picture's left (red 0) and right (red 255) columns.
    const PanoramaNode node = Ramp(0, 90);
    const PanoramaAngles view{45, 0, 90};
    const int width = 160, height = 120;
    Box box(width, height);
    box.Render(node, view);
    int left = 0, right = 0;
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) {
            double x = 0, y = 0;
            if (tbx::PanoramaPicturePointAt(node, view, width, height, h, v, &x, &y)) continue;
            if (h < width / 2) {
                EXPECT_EQ((box.At(h, v) >> 16) & 255, 0u) << h << ", " << v;
                ++left;
            } else {
                EXPECT_EQ((box.At(h, v) >> 16) & 255, 255u) << h << ", " << v;
                ++right;
            }
        }
    EXPECT_GT(left, 10 * height);
    EXPECT_GT(right, 10 * height);
}

TEST(PanoramaView, AboveAndBelowTheCylinderShowItsNearestRow) {
    const PanoramaNode node = Ramp(0, 360);
    // Unconstrained: the view's top and bottom rows lie past the picture.
    const PanoramaAngles view{90, 0, 120};
    Box box(40, 90);
    box.Render(node, view);
    double x = 0, y = 0;
    EXPECT_FALSE(tbx::PanoramaPicturePointAt(node, view, 40, 90, 20, 0, &x, &y));
    EXPECT_FALSE(tbx::PanoramaPicturePointAt(node, view, 40, 90, 20, 89, &x, &y));
    EXPECT_EQ((box.At(20, 0) >> 8) & 255, 0u);
    EXPECT_EQ((box.At(20, 89) >> 8) & 255, 255u);
    EXPECT_FALSE(tbx::PanoramaPicturePointAt(node, view, 40, 90, -1, 45, &x, &y));
    EXPECT_FALSE(tbx::PanoramaPicturePointAt(node, view, 40, 90, 40, 45, &x, &y));
}

TEST(PanoramaView, HotSpotsAreReadFromTheirOwnSmallerPicture) {
    PanoramaNode node = SectorCylinder();
    // Half the picture's size: 5 over pan 80-100, 7 over 170-190, both
    // over tilt -10 to 10.
    tbx::PanoramaHotSpotPicture& spots = node.hotSpots;
    spots.width = 256;
    spots.height = 64;
    spots.ids.assign(256 * 64, 0);
    const double top = std::tan(40 * kRadians);
    for (int y = 0; y < spots.height; ++y) {
        const double tilt = std::atan(top - (y + 0.5) / spots.height * 2 * top) / kRadians;
        for (int x = 0; x < spots.width; ++x) {
            const double pan = 360 - (x + 0.5) / spots.width * 360;
            std::uint8_t id = 0;
            if (std::abs(tilt) < 10 && pan > 80 && pan < 100) id = 5;
            if (std::abs(tilt) < 10 && pan > 170 && pan < 190) id = 7;
            spots.ids[static_cast<std::size_t>(y) * spots.width + x] = id;
        }
    }
    struct Case {
        PanoramaAngles view;
        int h;
        int v;
        std::uint32_t expected;
    };
    // 64 x 48 at 30 degrees: column 8 looks 14.7 degrees left of the pan.
    const Case cases[] = {
        {{90, 0, 30}, 32, 24, 5},   {{180, 0, 30}, 32, 24, 7},  {{0, 0, 30}, 32, 24, 0},
        {{75, 0, 30}, 8, 24, 5},    {{75, 0, 30}, 56, 24, 0},   {{90, 20, 30}, 32, 24, 0},
        {{90, 20, 30}, 32, 47, 5},  {{90, 0, 30}, -1, 24, 0},   {{90, 0, 30}, 32, 48, 0},
        {{90, 45, 30}, 32, 24, 0},  // above the picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(tbx::PanoramaHotSpotAt(node, c.view, 64, 48, c.h, c.v), c.expected)
            << c.view.pan << " " << c.view.tilt << " at " << c.h << ", " << c.v;
    node.hotSpots = {};
    EXPECT_EQ(tbx::PanoramaHotSpotAt(node, {90, 0, 30}, 64, 48, 32, 24), 0u);
}

// A cube of six faces of side x side side by side, each pixel painted by
// its face and place on it.
PanoramaNode Cube(int side, const std::function<std::uint32_t(int face, int x, int y)>& paint) {
    PanoramaNode node;
    node.shape = tbx::PanoramaShape::cube;
    node.minTilt = -90;
    node.maxTilt = 90;
    node.picture.width = 6 * side;
    node.picture.height = side;
    node.picture.pixels.resize(static_cast<std::size_t>(6 * side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < 6 * side; ++x)
            node.picture.pixels[static_cast<std::size_t>(y) * 6 * side + x] = paint(x / side, x % side, y);
    node.loaded = true;
    return node;
}

// A colour of its own for each face and part of a face.
std::uint32_t FacePart(int face, int part) {
    return 0xFF000000u | (0x20u + face * 0x28u) << 16 | (0x30u + part * 0x40u);
}

TEST(PanoramaView, ACubeShowsEachFaceAsSeenFromTheCentre) {
    // Six 32 x 32 faces, each in four quadrants of its own.
    const int side = 32;
    const auto colour = FacePart;
    const PanoramaNode node =
        Cube(side, [](int face, int x, int y) { return FacePart(face, (y >= side / 2) * 2 + (x >= side / 2)); });
    EXPECT_TRUE(tbx::PanoramaIsFullCircle(node));
    struct Case {
        const char* face;
        int index;
        PanoramaAngles view;
        bool turned;  // seen half a turn round
    };
    const Case cases[] = {
        {"front", 0, {0, 0, 60}, false},   {"right", 1, {-90, 0, 60}, false}, {"right", 1, {270, 0, 60}, false},
        {"back", 2, {180, 0, 60}, false},  {"left", 3, {90, 0, 60}, false},   {"top", 4, {0, 90, 60}, false},
        {"top", 4, {180, 90, 60}, true},   {"bottom", 5, {0, -90, 60}, false}, {"bottom", 5, {180, -90, 60}, true},
    };
    for (const Case& c : cases) {
        Box box(64, 64);
        box.Render(node, c.view);
        const int quadrantAt[4][2] = {{16, 16}, {47, 16}, {16, 47}, {47, 47}};
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(box.At(quadrantAt[q][0], quadrantAt[q][1]), colour(c.index, c.turned ? 3 - q : q))
                << c.face << " at " << c.view.pan << ", " << c.view.tilt << " quadrant " << q;
        double x = 0, y = 0;
        ASSERT_TRUE(tbx::PanoramaPicturePointAt(node, c.view, 64, 64, 32, 32, &x, &y));
        EXPECT_NEAR(x, c.index * side + side / 2, 1.0) << c.face;
        EXPECT_NEAR(y, side / 2, 1.0) << c.face;
    }
}

// Looking up or down from the front, the top and bottom faces join the
// front face along its top and bottom edges and have the right face on
// their right; turned a quarter facing the left face.
TEST(PanoramaView, TheTopAndBottomFacesJoinTheSideFacesLookingUpAndDown) {
    // Six 64 x 64 faces, each in four triangles coloured by their nearest
    // edge: 0 top, 1 right, 2 bottom, 3 left.
    const int side = 64;
    const auto colour = FacePart;
    const PanoramaNode node = Cube(side, [](int face, int x, int y) {
        const double across = (x + 0.5) / side * 2 - 1;
        const double down = (y + 0.5) / side * 2 - 1;
        return FacePart(face, std::abs(down) >= std::abs(across) ? (down > 0 ? 2 : 0) : (across > 0 ? 1 : 3));
    });
    enum { kFront, kRight, kBack, kLeft, kTop, kBottom };
    enum { kTopEdge, kRightEdge, kBottomEdge, kLeftEdge };
    struct Spot {
        int h, v;
        int face, edge;
    };
    struct Case {
        const char* what;
        float pan, tilt;
        Spot spots[5];  // the centre, right, left, top and bottom of the view
    };
    const Case cases[] = {
        {"up, facing the front",
         0,
         60,
         {{32, 32, kTop, kBottomEdge},
          {56, 32, kTop, kRightEdge},
          {8, 32, kTop, kLeftEdge},
          {32, 4, kTop, kTopEdge},
          {32, 60, kFront, kTopEdge}}},
        {"down, facing the front",
         0,
         -60,
         {{32, 32, kBottom, kTopEdge},
          {56, 32, kBottom, kRightEdge},
          {8, 32, kBottom, kLeftEdge},
          {32, 4, kFront, kBottomEdge},
          {32, 60, kBottom, kBottomEdge}}},
        {"up, facing the left",
         90,
         60,
         {{32, 32, kTop, kLeftEdge},
          {56, 32, kTop, kBottomEdge},
          {8, 32, kTop, kTopEdge},
          {32, 4, kTop, kRightEdge},
          {32, 60, kLeft, kTopEdge}}},
        {"down, facing the left",
         90,
         -60,
         {{32, 32, kBottom, kLeftEdge},
          {56, 32, kBottom, kTopEdge},
          {8, 32, kBottom, kBottomEdge},
          {32, 4, kLeft, kBottomEdge},
          {32, 60, kBottom, kRightEdge}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box box(64, 64);
        box.Render(node, {c.pan, c.tilt, 90});
        for (const Spot& s : c.spots) {
            EXPECT_EQ(box.At(s.h, s.v), colour(s.face, s.edge)) << "at " << s.h << ", " << s.v;
            // The hot spots lie where the pixels do.
            double x = 0, y = 0;
            ASSERT_TRUE(tbx::PanoramaPicturePointAt(node, {c.pan, c.tilt, 90}, 64, 64, s.h, s.v, &x, &y));
            const std::size_t under = static_cast<std::size_t>(y) * 6 * side + static_cast<std::size_t>(x);
            ASSERT_LT(under, node.picture.pixels.size());
            EXPECT_EQ(node.picture.pixels[under], colour(s.face, s.edge)) << "picture point of " << s.h << ", " << s.v;
        }
    }
}

TEST(PanoramaView, CubePixelsFollowTheExactMappingWithinAPixel) {
    // Faces of 256 x 256: red the column within the face, green the row,
    // blue the face.
    const int side = 256;
    const PanoramaNode node = Cube(side, [](int face, int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 |
               static_cast<std::uint32_t>(face * 40);
    });
    const PanoramaAngles views[] = {{0, 0, 60},   {45, 30, 90},   {130, -45, 70}, {200, 80, 100},
                                    {300, -89, 50}, {359, 10, 120}, {90, 60, 30}};
    // A width of no whole number of 8-pixel runs: the runs' ends are
    // sampled one by one.
    const int width = 157, height = 120;
    for (const PanoramaAngles& view : views) {
        SCOPED_TRACE(testing::Message() << view.pan << " " << view.tilt << " " << view.fieldOfView);
        Box box(width, height);
        box.Render(node, view);
        int checked = 0;
        double worst = 0;
        for (int v = 0; v < height; ++v)
            for (int h = 0; h < width; ++h) {
                double x = 0, y = 0;
                ASSERT_TRUE(tbx::PanoramaPicturePointAt(node, view, width, height, h, v, &x, &y));
                const std::uint32_t got = box.At(h, v);
                const double across = x - side * std::floor(x / side);
                // Along the faces' edges neighbouring faces meet.
                if (across < 1.5 || across > side - 1.5 || y < 1.5 || y > side - 1.5) continue;
                EXPECT_EQ(static_cast<int>(got & 255), static_cast<int>(x / side) * 40) << "at " << h << ", " << v;
                worst = std::max({worst, std::abs(static_cast<double>((got >> 16) & 255) - (across - 0.5)),
                                  std::abs(static_cast<double>((got >> 8) & 255) - (y - 0.5))});
                ++checked;
            }
        EXPECT_GT(checked, width * height / 2);
        EXPECT_LE(worst, 0.9);
    }
}

TEST(PanoramaView, WhatCannotBeDrawnLeavesThePixels) {
    const PanoramaNode good = SectorCylinder();
    PanoramaNode unloaded = good;
    unloaded.loaded = false;
    PanoramaNode short_ = good;
    short_.picture.pixels.resize(100);
    PanoramaNode noPanRange = good;
    noPanRange.maxPan = noPanRange.minPan;
    PanoramaNode emptyCube;
    emptyCube.shape = tbx::PanoramaShape::cube;
    emptyCube.picture.width = 5;
    emptyCube.picture.height = 1;
    emptyCube.picture.pixels.assign(5, 0xFFFFFFFFu);
    emptyCube.loaded = true;
    struct Case {
        const char* what;
        const PanoramaNode* node;
        PanoramaAngles view;
    };
    const Case cases[] = {
        {"not loaded", &unloaded, {0, 0, 30}},
        {"fewer pixels than its size", &short_, {0, 0, 30}},
        {"no pan range", &noPanRange, {0, 0, 30}},
        {"a cube narrower than six faces", &emptyCube, {0, 0, 30}},
        {"NaN pan", &good, {kNaN, 0, 30}},
        {"NaN field", &good, {0, 0, kNaN}},
    };
    for (const Case& c : cases) {
        Box box(16, 12);
        box.Render(*c.node, c.view);
        EXPECT_EQ(std::count(box.words.begin(), box.words.end(), kUntouched), 16 * 12) << c.what;
    }
}

}  // namespace
}  // namespace panorama_view_test
