// Turns, repaints of part of the scene and the other ways an object moves
// or changes, each compared pixel by pixel with a fresh composition of the
// same state: shapes reaching past their rectangles (moved, and changed or
// sized in place), keyed and alpha pictures under other objects, the still
// layer's port, still objects over the movers and their changes, and
// seeded mixes of all of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "motion_fixture.h"
#include "player/model/layers.h"
#include "player/model/motion_paths.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_copies.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_moves.h"
#include "player/runtime/path_geometry.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/still_layer.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"

namespace motion_repaint_test {
namespace {

using displaytest::ColorOf;
using motiontest::MotionTest;
using tbx::MakeRect;
using tbx::Rect;

constexpr std::uint32_t kKey = 0xFF00FF;

class RepaintTest : public MotionTest {
public:
    // For the tables of changes.
    using MotionTest::AddLinePath;
    using MotionTest::InstanceOf;
    using MotionTest::Mover;
    using MotionTest::StartPath;
    using MotionTest::StartPulse;
    using MotionTest::StartStraight;
    void Compose() {
        ComposeScene();
        lv6::ShowSceneRect(lv6::SceneRect);
    }
    static void ShapeObjectAsTriangle(std::int16_t object, float side) { ShapeAsTriangle(object, side); }
    // The path that shapes the object.
    static lv6::PathRecord& ShapeOf(const Mover& m) {
        return lv6::PathListAt(lv6::PathIndexFromId(lv6::ObjectListAt(m.object).VertexPathId()));
    }

protected:
    void SetUp() override {
        MotionTest::SetUp();
        lv6::ThePlayerState.screenRefresh = 1;
    }

    // Gives the object a triangle `side` pixels along its top and left
    // edges as its shape.
    static void ShapeAsTriangle(std::int16_t object, float side) {
        const auto id = static_cast<std::uint16_t>(700 + object);
        AddTrianglePath(id, side);
        lv6::ObjectListAt(object).SetVertexPathId(id);
        lv6::BuildObjectRegion(object);
    }
    // A mover showing a picture of the media kind in a slot of its own:
    // stripes of the key colour, green and half-transparent blue.
    Mover AddPictureMover(const Rect& bounds, std::uint16_t mediaId, std::uint16_t kind,
                          std::uint32_t key = kKey) {
        const int w = tbx::RectWidth(bounds);
        const int h = tbx::RectHeight(bounds);
        lv6::MediaRecord& media = AddMedia(mediaId, kind);
        media.SetNaturalBounds(MakeRect(0, 0, w, h));
        lv6::LoadedMediaSlot& slot = AddPictureSlot(mediaId, w, h, [key](int x, int y) -> std::uint32_t {
            switch ((x / 6 + y / 6) % 3) {
                case 0: return 0xFF000000u | key;
                case 1: return 0xFF000000u | displaytest::kGreen;
                default: return 0x800000FFu;
            }
        });
        slot.frameGrid = lv6::FrameGrid{0, 1, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h), 1, 0, 1};
        return AddMover(bounds, mediaId);
    }
    void ExpectLikeAFreshComposition(const std::string& when) {
        const Unlike unlike = UnlikeAFreshComposition();
        EXPECT_EQ(unlike.scene, 0) << "pixels of the scene unlike a fresh composition " << when;
        EXPECT_EQ(unlike.window, 0) << "pixels of the window unlike a fresh composition " << when;
        EXPECT_EQ(unlike.uncovered, 0) << "pixels of the uncovered window unlike a fresh composition " << when;
    }
    // Turns, each compared with a fresh composition.
    void TurnsLikeAFreshComposition(int turns) {
        for (int t = 0; t < turns; ++t) {
            Turn();
            ExpectLikeAFreshComposition("after turn " + std::to_string(t));
        }
    }
    // The scene and the window once uncovered: a repaint that shows
    // nothing itself leaves the window to the update.
    void ExpectSceneLikeAFreshComposition(const std::string& when) {
        const Unlike unlike = UnlikeAFreshComposition();
        EXPECT_EQ(unlike.scene, 0) << "pixels of the scene unlike a fresh composition " << when;
        EXPECT_EQ(unlike.uncovered, 0) << "pixels of the uncovered window unlike a fresh composition " << when;
    }
};

// --- A shape reaching past its rectangle ------------------------------------------

// A 20 x 20 object shaped as a triangle of 90 pixels a side, between an
// object under it and one over it, moved or changed each way the player
// moves or changes an object.
struct ShapedChange {
    const char* name;
    std::function<void(RepaintTest&, const RepaintTest::Mover& shaped, const RepaintTest::Mover& parent)> make;
    int turns;
};

void PrintTo(const ShapedChange& c, std::ostream* os) { *os << c.name; }

class ShapedObjectTest : public RepaintTest, public ::testing::WithParamInterface<ShapedChange> {};

TEST_P(ShapedObjectTest, IsRepaintedWhereverItsShapeReaches) {
    const Mover under = AddMover(MakeRect(0, 0, 120, 100));
    lv6::ObjectListAt(under.object).SetBackColor(ColorOf(0x2040C0));
    const Mover parent = AddMover(MakeRect(170, 5, 190, 25));
    lv6::ObjectListAt(parent.object).SetBackColor(ColorOf(0xE0C020));
    const Mover shaped = AddMover(MakeRect(20, 20, 40, 40));
    lv6::ObjectListAt(shaped.object).SetFrame(2);
    ShapeAsTriangle(shaped.object, 90);
    AddChild(parent.object, shaped.object);
    const Mover over = AddMover(MakeRect(60, 40, 110, 70));
    lv6::ObjectListAt(over.object).SetBackColor(ColorOf(0x20A040));
    Compose();
    ASSERT_EQ(ScenePixel(25, 90), displaytest::kRed) << "the shape reaches below the rectangle";

    GetParam().make(*this, shaped, parent);
    ExpectLikeAFreshComposition("after the change");
    TurnsLikeAFreshComposition(GetParam().turns);
}

const ShapedChange kShapedChanges[] = {
    {"Straight", [](RepaintTest& f, const RepaintTest::Mover& m, const RepaintTest::Mover&) { f.StartStraight(m, 120, 60, 4); }, 4},
    {"Pulse", [](RepaintTest& f, const RepaintTest::Mover& m, const RepaintTest::Mover&) { f.StartPulse(m, 9, 6, 101, true); }, 6},
    {"Path",
     [](RepaintTest& f, const RepaintTest::Mover& m, const RepaintTest::Mover&) {
         f.StartPath(m, RepaintTest::AddLinePath({{0, 0}, {80, 30}, {20, 70}}, 3), true, false);
     },
     5},
    {"CarriedByItsParent",
     [](RepaintTest& f, const RepaintTest::Mover&, const RepaintTest::Mover& p) { f.StartStraight(p, 130, 45, 4); }, 4},
    {"MovedAsAChildOutsideATurn",
     [](RepaintTest&, const RepaintTest::Mover& m, const RepaintTest::Mover&) {
         lv6::MoveChildObject(lv6::ObjectListAt(m.object).Id(), 50, 30);
     },
     0},
    {"MovedByACommand",
     [](RepaintTest&, const RepaintTest::Mover& m, const RepaintTest::Mover&) {
         lv6::MoveObjectAndAttached(m.instance, MakeRect(20, 20, 40, 40), MakeRect(70, 35, 90, 55));
     },
     0},
    {"Hidden", [](RepaintTest&, const RepaintTest::Mover& m, const RepaintTest::Mover&) { lv6::HideObjectInstance(m.instance, 0, 0, 0); }, 0},
    {"ShownAgain",
     [](RepaintTest& f, const RepaintTest::Mover& m, const RepaintTest::Mover&) {
         f.InstanceOf(m).shown = 0;
         f.Compose();
         lv6::ShowObjectInstance(m.instance, 0, 0, 0);
     },
     0},
    {"RedrawnInPlace",
     [](RepaintTest&, const RepaintTest::Mover& m, const RepaintTest::Mover&) {
         lv6::ObjectListAt(m.object).SetBackColor(ColorOf(0xC06020));
         lv6::RedrawAndShowObject(m.object);
     },
     0},
    // Its shape changed where it stands: a vertex brought in, so that most
    // of the old shape is given up, or taken further out.
    {"VertexBroughtIn",
     [](RepaintTest&, const RepaintTest::Mover& m, const RepaintTest::Mover&) {
         lv6::SetPathPoint(RepaintTest::ShapeOf(m), 1, displaytest::At(19, 0));
         lv6::RebuildAndShowObjectShape(m.instance);
     },
     2},
    {"VertexTakenOut",
     [](RepaintTest&, const RepaintTest::Mover& m, const RepaintTest::Mover&) {
         lv6::SetPathPoint(RepaintTest::ShapeOf(m), 2, displaytest::At(60, 120));
         lv6::RebuildAndShowObjectShape(m.instance);
     },
     0},
    // Sized as the script sizes it, its shape scaled with it, smaller and
    // larger; and sized as the position command sizes it, its shape kept.
    {"SizedDownWithItsShape",
     [](RepaintTest&, const RepaintTest::Mover& m, const RepaintTest::Mover&) {
         lv6::ScalePathRecord(RepaintTest::ShapeOf(m), 0.5, 0.25);
         lv6::MoveObjectAndAttached(m.instance, MakeRect(20, 20, 40, 40), MakeRect(20, 20, 30, 25));
     },
     0},
    {"SizedUpWithItsShape",
     [](RepaintTest&, const RepaintTest::Mover& m, const RepaintTest::Mover&) {
         lv6::ScalePathRecord(RepaintTest::ShapeOf(m), 1.5, 1.0);
         lv6::MoveObjectAndAttached(m.instance, MakeRect(20, 20, 40, 40), MakeRect(20, 20, 50, 40));
     },
     0},
    {"SizedByACommand",
     [](RepaintTest&, const RepaintTest::Mover& m, const RepaintTest::Mover&) {
         lv6::MoveObjectAndAttached(m.instance, MakeRect(20, 20, 40, 40), MakeRect(25, 20, 31, 70));
     },
     0},
};

INSTANTIATE_TEST_SUITE_P(Changes, ShapedObjectTest, ::testing::ValuesIn(kShapedChanges),
                         [](const ::testing::TestParamInfo<ShapedChange>& info) { return std::string(info.param.name); });

// --- Keyed pictures under other objects -------------------------------------------

// A keyed picture (the transparent flag, keyed on the object's back
// colour, or ink 36, keyed on white) under another object: a repaint of a
// part of it, and turns of an object crossing both, draw it only where
// they repaint.
struct KeyedCase {
    const char* name;
    std::uint16_t kind;
    bool transparentFlag;
    std::uint16_t ink;
};

void PrintTo(const KeyedCase& c, std::ostream* os) { *os << c.name; }

class KeyedPictureTest : public RepaintTest, public ::testing::WithParamInterface<KeyedCase> {};

TEST_P(KeyedPictureTest, IsDrawnOnlyWithinTheAreaRepainted) {
    const KeyedCase& c = GetParam();
    const std::uint32_t key = c.transparentFlag ? kKey : 0xFFFFFF;
    const Mover keyed = AddPictureMover(MakeRect(20, 20, 110, 100), 40, c.kind, key);
    lv6::ObjectRecord& record = lv6::ObjectListAt(keyed.object);
    record.SetTransparent(c.transparentFlag ? 1 : 0);
    record.SetInk(c.ink);
    record.SetBackColor(ColorOf(kKey));
    const Mover over = AddMover(MakeRect(50, 40, 150, 120));
    lv6::ObjectListAt(over.object).SetFrame(3);
    const Mover mover = AddMover(MakeRect(0, 110, 20, 130));
    lv6::ObjectListAt(mover.object).SetBackColor(ColorOf(0x8020A0));
    Compose();
    ASSERT_NE(ScenePixel(22, 22), key) << "the key colour is left out";
    ASSERT_EQ(ScenePixel(28, 22), displaytest::kGreen);
    ASSERT_EQ(ScenePixel(80, 60), displaytest::kRed) << "the object over it";

    lv6::RedrawAndShowSceneRect(MakeRect(20, 20, 45, 45));
    ExpectLikeAFreshComposition("after a repaint of part of it");
    StartStraight(mover, 120, 0, 4);
    TurnsLikeAFreshComposition(4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KeyedPictureTest,
                         ::testing::Values(KeyedCase{"ImageFlag", lv6::kMediaImage, true, tbx::srcCopy},
                                           KeyedCase{"ImageInk", lv6::kMediaImage, false, tbx::transparent},
                                           KeyedCase{"AnimatedImageFlag", lv6::kMediaAnimatedImage, true, tbx::srcCopy},
                                           KeyedCase{"ButtonFlag", lv6::kMediaButton, true, tbx::srcCopy},
                                           KeyedCase{"MovieFlag", lv6::kMediaMovie, true, tbx::srcCopy}),
                         [](const ::testing::TestParamInfo<KeyedCase>& info) { return std::string(info.param.name); });

// --- Alpha pictures on shaped objects ----------------------------------------------

// A picture with alpha is laid where the object's shape lies and nowhere
// else, as the object's other pictures are: composed, repainted in part or
// by turns of an object passing by, it looks the same.
class AlphaPictureTest : public RepaintTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(AlphaPictureTest, IsCutByTheShapeHoweverItIsDrawn) {
    const Mover alpha = AddPictureMover(MakeRect(20, 20, 80, 80), 41, GetParam());
    lv6::LoadedMediaTable[lv6::LastLoadedMediaIndex].useAlpha = 1;
    lv6::MediaListAt(InstanceOf(alpha).mediaIndex).SetUseAlpha(1);
    ShapeAsTriangle(alpha.object, 60);
    const Mover mover = AddMover(MakeRect(70, 0, 90, 20));
    lv6::ObjectListAt(mover.object).SetBackColor(ColorOf(0x20C0C0));
    Compose();
    // Inside the triangle the picture; past its long side, in the
    // rectangle, what lies under the object.
    EXPECT_EQ(ScenePixel(24, 28), displaytest::kGreen);
    EXPECT_EQ(ScenePixel(75, 75), displaytest::kGrey);

    lv6::RedrawAndShowSceneRect(MakeRect(50, 50, 90, 90));
    ExpectLikeAFreshComposition("after a repaint past the shape");
    // Down the rectangle's right side, past the triangle.
    StartStraight(mover, 70, 120, 4);
    TurnsLikeAFreshComposition(4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AlphaPictureTest,
                         ::testing::Values(lv6::kMediaImage, lv6::kMediaAnimatedImage, lv6::kMediaButton,
                                           lv6::kMediaMovie),
                         [](const ::testing::TestParamInfo<std::uint16_t>& info) {
                             switch (info.param) {
                                 case lv6::kMediaImage: return std::string("Image");
                                 case lv6::kMediaAnimatedImage: return std::string("AnimatedImage");
                                 case lv6::kMediaButton: return std::string("Button");
                                 default: return std::string("Movie");
                             }
                         });

// --- The still layer's port --------------------------------------------------------

// What a repaint draws after the still objects finds the port as their
// drawing would have left it, whether it drew them or copied them from the
// still layer.
struct PortState {
    tbx::RGBColor fore, back, op;
    tbx::PenState pen;
    Rect clip;
};

PortState CurrentPortState() {
    PortState s{};
    tbx::GetForeColor(&s.fore);
    tbx::GetBackColor(&s.back);
    tbx::GetOpColor(&s.op);
    tbx::GetPenState(&s.pen);
    tbx::RgnHandle clip = tbx::NewRgn();
    tbx::GetClip(clip);
    s.clip = tbx::RegionBounds(clip);
    tbx::DisposeRgn(clip);
    return s;
}

// A port state no drawing leaves.
void UnusualPort(tbx::RgnHandle area) {
    const tbx::RGBColor fore = ColorOf(0x123456), op = ColorOf(0x654321);
    tbx::RGBForeColor(&fore);
    tbx::OpColor(&op);
    tbx::BackColor(tbx::whiteColor);
    tbx::PenSize(3, 2);
    tbx::PenMode(tbx::srcXor);
    tbx::SetClip(area);
}

TEST_F(RepaintTest, TheStillLayerLeavesThePortAsDrawingTheStillObjectsDoes) {
    const struct Still {
        const char* name;
        bool transparent;
        int frame;
        std::uint16_t ink;
        bool layerShown;
    } stills[] = {
        {"plain", false, 0, tbx::srcCopy, true},
        {"blend", false, 0, tbx::blend, true},
        {"framed", false, 2, tbx::srcCopy, true},
        {"transparent", true, 0, tbx::srcCopy, true},
        {"transparent framed", true, 1, tbx::blend, true},
        {"on a hidden layer", false, 1, tbx::blend, false},
    };
    // Each still alone under the area, then each over a blend one.
    for (const bool overBlend : {false, true}) {
        for (const Still& still : stills) {
            SCOPED_TRACE(std::string(still.name) + (overBlend ? " over a blend one" : ""));
            lv6::ResetInstanceLists();
            lv6::ReleaseStillLayer();
            if (overBlend) {
                const Mover below = AddMover(MakeRect(0, 0, 100, 100));
                lv6::ObjectListAt(below.object).SetInk(tbx::blend);
                lv6::ObjectListAt(below.object).SetBlend(77);
            }
            const Mover held = AddMover(MakeRect(20, 20, 80, 80));
            lv6::ObjectRecord& record = lv6::ObjectListAt(held.object);
            record.SetTransparent(still.transparent ? 1 : 0);
            record.SetFrame(static_cast<std::uint16_t>(still.frame));
            record.SetInk(still.ink);
            record.SetBlend(200);
            if (!still.layerShown) {
                const std::int16_t layer = lv6::AddLayer();
                lv6::LayerListAt(layer).SetVisible(0);
                record.SetLayer(static_cast<std::uint16_t>(layer));
            }
            const Mover mover = AddMover(MakeRect(40, 40, 60, 60));
            tbx::RgnHandle area = tbx::NewRgn();
            tbx::RectRgn(area, MakeRect(30, 30, 70, 70));

            // Drawn, as a repaint draws the instances under the mover.
            lv6::BeginSceneDrawing(area);
            UnusualPort(area);
            for (std::int16_t k = 0; k < mover.instance; ++k) {
                const lv6::ObjectInstance& instance = lv6::ObjectInstanceAt(k);
                tbx::Rect reach;
                const lv6::ObjectRecord& object = lv6::ObjectListAt(instance.objectIndex);
                if (lv6::ObjectReachMeetsArea(object.Bounds(), object.shapeRegion.Get(), area,
                                              tbx::RegionBounds(area), reach))
                    lv6::DrawInstanceInRegion(k, area, instance.objectIndex);
            }
            const PortState drawn = CurrentPortState();
            lv6::EndSceneDrawing();

            // Copied from the still layer.
            ASSERT_EQ(lv6::PrepareStillLayer(mover.instance), mover.instance);
            lv6::BeginSceneDrawing(area);
            UnusualPort(area);
            lv6::CopyStillLayer(area);
            const PortState copied = CurrentPortState();
            lv6::EndSceneDrawing();
            tbx::DisposeRgn(area);

            EXPECT_EQ(copied.op, drawn.op);
            EXPECT_EQ(copied.fore, drawn.fore);
            EXPECT_EQ(copied.clip, drawn.clip);
            EXPECT_EQ(copied.back, drawn.back);
            EXPECT_TRUE(copied.pen == drawn.pen);
        }
    }
}

// --- Objects over the movers: the top layer ------------------------------------------

// Still objects over movers of every kind (plain, a picture, shaped,
// framed) bouncing about under them and out again: the turns look like a
// fresh composition whether the object in the middle of the three over
// them may be copied from the top layer with the others (a plain copy of
// its own, framed, shaped, on a hidden layer, hidden) or not (transparent,
// blended, xor), which leaves only the one above it to the layer.
struct OverCase {
    const char* name;
    std::function<void(RepaintTest&, const RepaintTest::Mover& middle)> make;
    bool allHeld;
};

void PrintTo(const OverCase& c, std::ostream* os) { *os << c.name; }

class OverMoversTest : public RepaintTest, public ::testing::WithParamInterface<OverCase> {};

TEST_P(OverMoversTest, TurnsUnderThemLookLikeAFreshComposition) {
    const Mover floor = AddMover(MakeRect(0, 0, 200, 150));
    lv6::ObjectListAt(floor.object).SetBackColor(ColorOf(0x405060));
    const Mover movers[] = {AddMover(MakeRect(20, 20, 44, 44)), AddPictureMover(MakeRect(150, 100, 180, 124), 50, lv6::kMediaImage),
                            AddMover(MakeRect(60, 110, 80, 130)), AddMover(MakeRect(120, 10, 150, 30))};
    lv6::ObjectListAt(movers[0].object).SetBackColor(ColorOf(0xC02020));
    ShapeAsTriangle(movers[2].object, 40);
    lv6::ObjectListAt(movers[3].object).SetFrame(3);
    const Mover low = AddMover(MakeRect(10, 10, 110, 80));
    lv6::ObjectListAt(low.object).SetBackColor(ColorOf(0x20A040));
    const Mover middle = AddMover(MakeRect(90, 60, 170, 140));
    lv6::ObjectListAt(middle.object).SetBackColor(ColorOf(0xE0C020));
    const Mover high = AddMover(MakeRect(100, 0, 200, 50));
    lv6::ObjectListAt(high.object).SetFrame(2);
    ShapeAsTriangle(high.object, 100);
    GetParam().make(*this, middle);
    Compose();
    const double speeds[4][2] = {{7, 5}, {-6, -4}, {5, -7}, {-8, 6}};
    for (int k = 0; k < 4; ++k) StartPulse(movers[k], speeds[k][0], speeds[k][1], 101, true);

    const int composed = lv6::TopLayerCompositions();
    TurnsLikeAFreshComposition(10);
    // Composed once for the turns, of all three or of the top one alone.
    EXPECT_EQ(lv6::TopLayerCompositions(), composed + 1);
    EXPECT_EQ(lv6::PrepareTopLayer(movers[3].instance), GetParam().allHeld ? low.instance : high.instance);

    // A repaint that changes nothing takes nothing from the layer, which
    // no longer shows what is over the movers.
    lv6::ObjectListAt(high.object).SetBackColor(ColorOf(0x8020A0));
    lv6::RedrawScreenRects({MakeRect(90, 0, 200, 110), MakeRect(0, 0, 60, 40)}, -1);
    ExpectSceneLikeAFreshComposition("after a repaint of the changed object");
    (void)floor;
}

const OverCase kOverCases[] = {
    {"Plain", [](RepaintTest&, const RepaintTest::Mover&) {}, true},
    {"Framed", [](RepaintTest&, const RepaintTest::Mover& m) { lv6::ObjectListAt(m.object).SetFrame(4); }, true},
    {"Shaped", [](RepaintTest&, const RepaintTest::Mover& m) { RepaintTest::ShapeObjectAsTriangle(m.object, 70); }, true},
    {"OnAHiddenLayer",
     [](RepaintTest&, const RepaintTest::Mover& m) {
         const std::int16_t layer = lv6::AddLayer();
         lv6::LayerListAt(layer).SetVisible(0);
         lv6::ObjectListAt(m.object).SetLayer(static_cast<std::uint16_t>(layer));
     },
     true},
    {"Hidden", [](RepaintTest& f, const RepaintTest::Mover& m) { f.InstanceOf(m).shown = 0; }, true},
    {"Transparent", [](RepaintTest&, const RepaintTest::Mover& m) { lv6::ObjectListAt(m.object).SetTransparent(1); }, false},
    {"Blended",
     [](RepaintTest&, const RepaintTest::Mover& m) {
         lv6::ObjectListAt(m.object).SetInk(tbx::blend);
         lv6::ObjectListAt(m.object).SetBlend(120);
     },
     false},
    {"Xor", [](RepaintTest&, const RepaintTest::Mover& m) { lv6::ObjectListAt(m.object).SetInk(tbx::srcXor); }, false},
};

INSTANTIATE_TEST_SUITE_P(Middles, OverMoversTest, ::testing::ValuesIn(kOverCases),
                         [](const ::testing::TestParamInfo<OverCase>& info) { return std::string(info.param.name); });

// A still object over the movers, shaped, changed between two turns once
// the top layer holds it, each way a script or a command changes an
// object in place: the turns after it show it as it is now, never as the
// layer had it. Its shape changed by a vertex that leaves the shape's
// corner, and so the object's record, as they were.
struct TopChange {
    const char* name;
    std::function<void(RepaintTest&, const RepaintTest::Mover& over)> make;
};

void PrintTo(const TopChange& c, std::ostream* os) { *os << c.name; }

class TopObjectChangeTest : public RepaintTest, public ::testing::WithParamInterface<TopChange> {};

TEST_P(TopObjectChangeTest, TurnsAfterItShowTheObjectAsItIsNow) {
    const Mover floor = AddMover(MakeRect(0, 0, 200, 150));
    lv6::ObjectListAt(floor.object).SetBackColor(ColorOf(0x405060));
    const Mover movers[] = {AddMover(MakeRect(60, 40, 84, 64)), AddMover(MakeRect(110, 90, 134, 114)),
                            AddMover(MakeRect(20, 100, 40, 120))};
    lv6::ObjectListAt(movers[0].object).SetBackColor(ColorOf(0xC02020));
    const Mover over = AddMover(MakeRect(50, 30, 150, 130));
    lv6::ObjectListAt(over.object).SetBackColor(ColorOf(0xE0C020));
    lv6::ObjectListAt(over.object).SetFrame(2);
    ShapeAsTriangle(over.object, 100);
    const Mover above = AddMover(MakeRect(150, 0, 200, 40));
    Compose();
    const double speeds[3][2] = {{5, 4}, {-4, -5}, {6, -3}};
    for (int k = 0; k < 3; ++k) StartPulse(movers[k], speeds[k][0], speeds[k][1], 101, true);
    const int composed = lv6::TopLayerCompositions();
    TurnsLikeAFreshComposition(3);
    ASSERT_EQ(lv6::TopLayerCompositions(), composed + 1) << "the top layer holds the object";

    GetParam().make(*this, over);
    ExpectSceneLikeAFreshComposition("after the change");
    TurnsLikeAFreshComposition(8);
    (void)above;
}

const TopChange kTopChanges[] = {
    {"Recoloured",
     [](RepaintTest&, const RepaintTest::Mover& m) {
         lv6::ObjectListAt(m.object).SetBackColor(ColorOf(0x20A0A0));
         lv6::RedrawAndShowObject(m.object);
     }},
    {"Reframed",
     [](RepaintTest&, const RepaintTest::Mover& m) {
         lv6::ObjectListAt(m.object).SetFrame(5);
         lv6::RedrawAndShowObject(m.object);
     }},
    {"MadeTransparent",
     [](RepaintTest&, const RepaintTest::Mover& m) {
         lv6::ObjectListAt(m.object).SetTransparent(1);
         lv6::RedrawAndShowObject(m.object);
     }},
    {"ReshapedInPlace",
     [](RepaintTest&, const RepaintTest::Mover& m) {
         const std::int16_t corner = lv6::ObjectListAt(m.object).RegionOffsetH();
         lv6::SetPathPoint(RepaintTest::ShapeOf(m), 1, displaytest::At(30, 0));
         lv6::RebuildAndShowObjectShape(m.instance);
         ASSERT_EQ(lv6::ObjectListAt(m.object).RegionOffsetH(), corner) << "the record as it was";
     }},
    {"Hidden", [](RepaintTest&, const RepaintTest::Mover& m) { lv6::HideObjectInstance(m.instance, 0, 0, 0); }},
    {"OnAHiddenLayer",
     [](RepaintTest&, const RepaintTest::Mover& m) {
         const std::int16_t layer = lv6::AddLayer();
         lv6::LayerListAt(layer).SetVisible(0);
         lv6::ObjectListAt(m.object).SetLayer(static_cast<std::uint16_t>(layer));
         lv6::RedrawAndShowObject(m.object);
     }},
    {"MovedByACommand",
     [](RepaintTest&, const RepaintTest::Mover& m) {
         const Rect old = lv6::ObjectListAt(m.object).Bounds();
         lv6::MoveObjectAndAttached(m.instance, old, MakeRect(30, 20, 130, 120));
     }},
    {"SentBehindTheMovers", [](RepaintTest&, const RepaintTest::Mover& m) { lv6::SendInstanceToBack(m.instance); }},
};

INSTANTIATE_TEST_SUITE_P(Changes, TopObjectChangeTest, ::testing::ValuesIn(kTopChanges),
                         [](const ::testing::TestParamInfo<TopChange>& info) { return std::string(info.param.name); });

// A repaint that copies the objects over the movers from the top layer,
// and leaves out a mover they hide, leaves the scene and its port as one
// that draws them all: each object's drawing leaves the port with its own
// blend, and the last drawn where the area lies is the one that counts.
TEST_F(RepaintTest, TheTopLayerLeavesTheSceneAndItsPortAsDrawingTheirObjectsDoes) {
    const struct Top {
        const char* name;
        bool lastOnHiddenLayer;
        bool lastAway;  // the last lies away from the area
    } tops[] = {{"all drawn", false, false}, {"the last on a hidden layer", true, false}, {"the last away", false, true}};
    for (const Top& top : tops) {
        SCOPED_TRACE(top.name);
        lv6::ResetInstanceLists();
        lv6::ReleaseStillLayer();
        const Mover floor = AddMover(MakeRect(0, 0, 200, 150));
        const Mover hidden = AddMover(MakeRect(30, 30, 50, 50));
        const Mover shown = AddMover(MakeRect(100, 100, 130, 130));
        lv6::ObjectListAt(hidden.object).SetBlend(77);
        lv6::ObjectListAt(shown.object).SetBlend(33);
        const Mover over = AddMover(MakeRect(10, 10, 90, 90));
        lv6::ObjectListAt(over.object).SetBlend(200);
        lv6::ObjectListAt(over.object).SetFrame(2);
        const Mover last = AddMover(top.lastAway ? MakeRect(160, 0, 200, 20) : MakeRect(20, 20, 60, 60));
        lv6::ObjectListAt(last.object).SetBlend(150);
        if (top.lastOnHiddenLayer) {
            const std::int16_t layer = lv6::AddLayer();
            lv6::LayerListAt(layer).SetVisible(0);
            lv6::ObjectListAt(last.object).SetLayer(static_cast<std::uint16_t>(layer));
        }
        const std::vector<Rect> rects = {MakeRect(25, 25, 55, 55), MakeRect(95, 95, 135, 135)};
        const auto repaint = [&](std::int16_t highest) {
            Compose();
            tbx::GWorldPtr savedWorld = nullptr;
            tbx::GDHandle savedDevice = nullptr;
            tbx::GetGWorld(&savedWorld, &savedDevice);
            tbx::SetGWorld(lv6::SceneOffscreen.world, nullptr);
            tbx::RgnHandle area = tbx::NewRgn();
            tbx::RectRgn(area, lv6::SceneRect);
            UnusualPort(area);
            tbx::DisposeRgn(area);
            tbx::SetGWorld(savedWorld, savedDevice);
            lv6::RedrawScreenRects(rects, floor.instance, highest);
            tbx::SetGWorld(lv6::SceneOffscreen.world, nullptr);
            const PortState state = CurrentPortState();
            tbx::SetGWorld(savedWorld, savedDevice);
            std::vector<std::uint32_t> pixels;
            for (int v = 0; v < 150; ++v)
                for (int h = 0; h < 200; ++h) pixels.push_back(ScenePixel(h, v));
            return std::make_pair(state, pixels);
        };
        const auto [drawn, drawnPixels] = repaint(-1);
        const int composed = lv6::TopLayerCompositions();
        const auto [copied, copiedPixels] = repaint(shown.instance);
        EXPECT_EQ(lv6::TopLayerCompositions(), composed + 1) << "the top layer took part";
        EXPECT_EQ(copiedPixels, drawnPixels);
        EXPECT_EQ(copied.op, drawn.op);
        EXPECT_EQ(copied.fore, drawn.fore);
        EXPECT_EQ(copied.clip, drawn.clip);
        EXPECT_EQ(copied.back, drawn.back);
        EXPECT_TRUE(copied.pen == drawn.pen);
    }
}

// Movers side by side whose places fill their box, under and over still
// objects and with a picture among them: the turn repaints and shows that
// box, like a fresh composition, and nothing of the window beyond it.
TEST_F(RepaintTest, ATurnWhosePlacesFillTheirBoxShowsItLikeAFreshComposition) {
    const Mover under = AddMover(MakeRect(0, 20, 200, 130));
    lv6::ObjectListAt(under.object).SetBackColor(ColorOf(0x2040C0));
    std::vector<Mover> block;
    for (int k = 0; k < 16; ++k) {
        const int left = 40 + (k % 4) * 20;
        const int top = 30 + (k / 4) * 20;
        block.push_back(k == 5 ? AddPictureMover(MakeRect(left, top, left + 20, top + 20), 60, lv6::kMediaImage)
                               : AddMover(MakeRect(left, top, left + 20, top + 20)));
        lv6::ObjectListAt(block.back().object).SetBackColor(ColorOf(0x101010u * static_cast<std::uint32_t>(1 + k % 15)));
        lv6::ObjectListAt(block.back().object).SetFrame(static_cast<std::uint16_t>(k % 3));
    }
    const Mover over = AddMover(MakeRect(70, 60, 110, 90));
    lv6::ObjectListAt(over.object).SetBackColor(ColorOf(0x20A040));
    Compose();
    for (const Mover& m : block) {
        const Rect r = BoundsOf(m.object);
        StartStraight(m, r.left + 12, r.top + 4, 4);
    }
    // A mark beyond the box that only a copy of the scene to the window
    // would wipe out.
    const auto mark = [this](std::uint32_t argb) { tbx::WritePixel(host.window().pixMap, 5, 5, argb); };
    for (int t = 0; t < 4; ++t) {
        mark(0xFF123456u);
        Turn();
        EXPECT_EQ(WindowPixel(5, 5), 0x123456u) << "turn " << t;
        mark(0xFF000000u | ScenePixel(5, 5));
        ExpectLikeAFreshComposition("after turn " + std::to_string(t));
    }
}

// --- Seeded mixes ----------------------------------------------------------------------

// What the seeded mixes draw their scenes and changes from.
class SeededTest : public RepaintTest {
protected:
    static constexpr std::uint16_t kInks[] = {tbx::srcCopy, tbx::srcOr,       tbx::srcXor,     tbx::srcBic,
                                              tbx::blend,   tbx::transparent, tbx::ditherCopy, tbx::addMax};
    std::uint32_t seed_ = 0;
    std::int16_t layer_ = -1;

    int Next(int below) {
        seed_ = seed_ * 1103515245u + 12345u;
        return static_cast<int>((seed_ >> 8) % static_cast<std::uint32_t>(below));
    }
    bool Chance(int percent) { return Next(100) < percent; }
    Rect SomeRect(int minSize, int maxSize) {
        const int w = minSize + Next(maxSize - minSize);
        const int h = minSize + Next(maxSize - minSize);
        const int left = Next(220) - 20;
        const int top = Next(170) - 20;
        return MakeRect(left, top, left + w, top + h);
    }
    std::uint32_t SomeColour() { return static_cast<std::uint32_t>(Next(0x1000000)); }
    // No shape of its own, a triangle within its rectangle, or one reaching
    // far past it.
    void ShapeSomehow(std::int16_t object, const Rect& bounds) {
        switch (Next(3)) {
            case 0: break;
            case 1: ShapeAsTriangle(object, static_cast<float>(tbx::RectWidth(bounds))); break;
            default: ShapeAsTriangle(object, static_cast<float>(tbx::RectWidth(bounds) * (2 + Next(3)))); break;
        }
    }
    // An object of any ink, shape and colours, with a picture (keyed,
    // alpha or plain) of a media kind or none, sometimes on the layer.
    Mover AddSomeObject(std::uint16_t mediaId) {
        static constexpr std::uint16_t kKinds[] = {lv6::kMediaImage, lv6::kMediaAnimatedImage, lv6::kMediaButton,
                                                   lv6::kMediaMovie};
        const Rect bounds = SomeRect(10, 70);
        Mover m{};
        if (Chance(45)) {
            m = AddPictureMover(bounds, mediaId, kKinds[Next(4)]);
            if (Chance(35)) {
                lv6::LoadedMediaTable[lv6::LastLoadedMediaIndex].useAlpha = 1;
                lv6::MediaListAt(InstanceOf(m).mediaIndex).SetUseAlpha(1);
            }
        } else {
            m = AddMover(bounds);
        }
        lv6::ObjectRecord& record = lv6::ObjectListAt(m.object);
        record.SetInk(kInks[Next(8)]);
        record.SetBlend(static_cast<std::uint16_t>(Next(256)));
        record.SetTransparent(Chance(30) ? 1 : 0);
        record.SetBackColor(Chance(30) ? ColorOf(kKey) : ColorOf(SomeColour()));
        record.SetForeColor(ColorOf(SomeColour()));
        record.SetFrame(static_cast<std::uint16_t>(Chance(40) ? Next(4) : 0));
        if (Chance(15)) record.SetLayer(static_cast<std::uint16_t>(layer_));
        ShapeSomehow(m.object, bounds);
        return m;
    }
    // Straight, bouncing or along a path.
    void StartSomeMotion(const Mover& m) {
        switch (Next(3)) {
            case 0: StartStraight(m, Next(200) - 20, Next(150) - 20, 3 + Next(8)); break;
            case 1: StartPulse(m, Next(21) - 10, Next(21) - 10, 95 + Next(7), Chance(70)); break;
            default:
                StartPath(m, AddLinePath({{0, 0}, {static_cast<float>(Next(120) - 60), static_cast<float>(Next(90) - 45)},
                                          {static_cast<float>(Next(120) - 60), static_cast<float>(Next(90) - 45)}},
                                         2 + Next(4)),
                          Chance(70), Chance(50), 1 + Next(2));
                break;
        }
    }
    // A vertex of its shape moved, or its size changed, where it stands: as
    // the script moves a vertex and sizes an object (its shape scaled with
    // it), or as the position command sizes it (its shape kept).
    void ChangeShapeInPlace(const Mover& m) {
        const lv6::ObjectRecord& record = lv6::ObjectListAt(m.object);
        const bool shaped = record.VertexPathId() != 65535;
        const Rect old = record.Bounds();
        if (shaped && Chance(50)) {
            // Within the rectangle, where the script puts a vertex.
            lv6::SetPathPoint(ShapeOf(m), 1 + Next(2),
                              displaytest::At(Next(tbx::RectWidth(old)), Next(tbx::RectHeight(old))));
            lv6::RebuildAndShowObjectShape(m.instance);
            return;
        }
        const Rect sized = MakeRect(old.left, old.top, old.left + 5 + Next(80), old.top + 5 + Next(80));
        if (shaped && Chance(70)) {
            lv6::ScalePathRecord(ShapeOf(m), static_cast<double>(tbx::RectWidth(sized)) / tbx::RectWidth(old),
                                 static_cast<double>(tbx::RectHeight(sized)) / tbx::RectHeight(old));
        }
        lv6::MoveObjectAndAttached(m.instance, old, sized);
    }
};

// Objects of every ink and shape kind, with and without pictures (keyed,
// alpha, plain), frames and blends, some on a layer; some of them moving
// straight, along paths or bouncing, carrying children; between the turns
// shapes and sizes changed in place, partial repaints of one or several
// rectangles, objects shown, hidden and changed, the layer hidden and
// shown. Every turn, change and repaint is compared with a fresh
// composition.
class SeededMixTest : public SeededTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(SeededMixTest, EveryTurnAndRepaintLooksLikeAFreshComposition) {
    seed_ = GetParam();
    layer_ = lv6::AddLayer();
    std::vector<Mover> objects;
    const int count = 10 + Next(8);
    for (int i = 0; i < count; ++i) objects.push_back(AddSomeObject(static_cast<std::uint16_t>(200 + i)));
    for (const Mover& m : objects) {
        if (Chance(60)) continue;
        StartSomeMotion(m);
        if (Chance(30)) AddChild(m.object, objects[static_cast<std::size_t>(Next(count))].object);
    }
    Compose();
    ExpectLikeAFreshComposition("at the start");

    for (int t = 0; t < 12; ++t) {
        SCOPED_TRACE("turn " + std::to_string(t));
        Turn();
        ExpectLikeAFreshComposition("after the turn");
        if (Chance(40)) {
            ChangeShapeInPlace(objects[static_cast<std::size_t>(Next(count))]);
            ExpectLikeAFreshComposition("after the shape changed");
        }
        const Mover& some = objects[static_cast<std::size_t>(Next(count))];
        switch (Next(6)) {
            case 0: lv6::RedrawAndShowSceneRect(SomeRect(5, 80)); break;
            case 1: {
                std::vector<Rect> rects;
                for (int k = 1 + Next(5); k > 0; --k) rects.push_back(SomeRect(5, 60));
                lv6::RedrawScreenRects(rects, static_cast<std::int16_t>(Next(count + 1) - 1));
                break;
            }
            case 2:
                if (InstanceOf(some).shown)
                    lv6::HideObjectInstance(some.instance, 0, 0, 0);
                else
                    lv6::ShowObjectInstance(some.instance, 0, 0, 0);
                break;
            case 3:
                lv6::ObjectListAt(some.object).SetForeColor(ColorOf(SomeColour()));
                lv6::RedrawAndShowObject(some.object);
                break;
            case 4:
                lv6::LayerListAt(layer_).SetVisible(lv6::LayerListAt(layer_).Visible() ? 0 : 1);
                lv6::RedrawAndShowSceneRect(lv6::SceneRect);
                break;
            default: continue;
        }
        ExpectSceneLikeAFreshComposition("after the change");
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededMixTest, ::testing::Range<std::uint32_t>(1, 13));

// Movers of every kind between objects under them and still objects over
// them, most of these plain (a copy of their own, opaque, without a
// picture: the top layer's), some framed, shaped past their rectangles, on
// the layer or hidden. Between the turns objects are recoloured, re-inked,
// framed, shown and hidden, stacked anew, copied and deleted, stopped and
// started, moved, sized and reshaped; the layer and the screen's
// background change; parts of the scene are repainted with any instances
// taken as the changing ones. Every turn, change and repaint is compared
// with a fresh composition.
class SeededStackMixTest : public SeededTest, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    // By object index; the copies made while playing, which may be deleted.
    std::vector<std::int16_t> objects_;
    std::vector<std::int16_t> copies_;
    std::uint16_t nextMediaId_ = 200;

    static Mover Live(std::int16_t object) { return Mover{object, lv6::InstanceIndexOfObject(object)}; }
    std::int16_t SomeObject() { return objects_[static_cast<std::size_t>(Next(static_cast<int>(objects_.size())))]; }

    Mover AddOne() {
        const Mover m = AddSomeObject(nextMediaId_++);
        objects_.push_back(m.object);
        return m;
    }
    // Opaque, a copy of its own, without a picture.
    void AddPlainStill() {
        const Rect bounds = SomeRect(10, 90);
        const Mover m = AddMover(bounds);
        lv6::ObjectRecord& record = lv6::ObjectListAt(m.object);
        record.SetBackColor(ColorOf(SomeColour()));
        record.SetForeColor(ColorOf(SomeColour()));
        record.SetFrame(static_cast<std::uint16_t>(Chance(40) ? Next(4) : 0));
        if (Chance(15)) record.SetLayer(static_cast<std::uint16_t>(layer_));
        ShapeSomehow(m.object, bounds);
        if (Chance(10)) InstanceOf(m).shown = 0;
        objects_.push_back(m.object);
    }
    void StartMoving(const Mover& m) {
        StartSomeMotion(m);
        InstanceOf(m).collisionTest = Chance(30) ? 1 : 0;
    }
    void Build() {
        for (int k = 2 + Next(6); k > 0; --k) {
            const Mover m = AddOne();
            if (Chance(20)) StartMoving(m);
        }
        for (int k = 2 + Next(8); k > 0; --k) StartMoving(AddOne());
        for (int k = 2 + Next(7); k > 0; --k) {
            if (Chance(80)) {
                AddPlainStill();
            } else {
                AddOne();
            }
        }
        for (int k = Next(3); k > 0; --k) AddChild(SomeObject(), SomeObject());
    }

    // As the copy command copies an object without a picture, a little
    // aside, and shows the copy.
    void CopyObject(std::int16_t object) {
        if (lv6::ObjectListAt(object).MediaId() != 65535) return;
        Rect bounds = BoundsOf(object);
        tbx::OffsetRect(&bounds, Next(41) - 20, Next(41) - 20);
        const std::int16_t made = lv6::CopyObjectWhilePlaying(object, bounds, "");
        ASSERT_GE(made, 0);
        const std::int16_t instance = lv6::AddObjectInstance(made);
        ASSERT_GE(instance, 0);
        lv6::AttachObjectMedia(instance);
        lv6::ShowObjectInstance(instance, 0, 1, 1);
        objects_.push_back(made);
        copies_.push_back(made);
    }
    // As the script deletes an object it made: hidden, its instance and
    // record gone, the later objects one index down.
    void DeleteSomeCopy() {
        if (copies_.empty()) return;
        const std::int16_t object = copies_[static_cast<std::size_t>(Next(static_cast<int>(copies_.size())))];
        const std::int16_t instance = lv6::InstanceIndexOfObject(object);
        if (instance >= 0) lv6::HideObjectInstance(instance, 0, 1, 1);
        lv6::RemoveObjectInstance(instance, object);
        lv6::DeleteObjectRecord(lv6::ObjectListAt(object).Id(), false);
        for (std::vector<std::int16_t>* list : {&objects_, &copies_}) {
            std::erase(*list, object);
            for (std::int16_t& k : *list) k = static_cast<std::int16_t>(k > object ? k - 1 : k);
        }
    }
    void Restack(std::int16_t instance) {
        switch (Next(4)) {
            case 0: lv6::BringInstanceToFront(instance); break;
            case 1: lv6::SendInstanceToBack(instance); break;
            case 2: lv6::MoveInstanceForward(instance); break;
            default: lv6::MoveInstanceBackward(instance); break;
        }
    }
    // A plain copy of its own, or another ink.
    void ReInk(std::int16_t object) {
        lv6::ObjectRecord& record = lv6::ObjectListAt(object);
        const bool plain = Chance(50);
        record.SetInk(plain ? std::uint16_t{tbx::srcCopy} : kInks[Next(8)]);
        record.SetTransparent(!plain && Chance(50) ? 1 : 0);
        lv6::RedrawAndShowObject(object);
    }
    // Parts of the scene repainted with the instances from one to another
    // taken as those that change, as a turn takes its movers.
    void RepaintParts() {
        std::vector<Rect> rects;
        for (int k = 1 + Next(6); k > 0; --k) rects.push_back(SomeRect(5, 90));
        const int count = lv6::LastInstanceIndex + 1;
        auto lowest = static_cast<std::int16_t>(Next(count + 1) - 1);
        auto highest = lowest < 0 ? lowest : static_cast<std::int16_t>(lowest + Next(count - lowest));
        lv6::RedrawScreenRects(rects, lowest, highest);
    }
    void ChangeSomething() {
        const std::int16_t object = SomeObject();
        const Mover m = Live(object);
        lv6::ObjectRecord& record = lv6::ObjectListAt(object);
        switch (Next(13)) {
            case 0:
                record.SetBackColor(ColorOf(SomeColour()));
                lv6::RedrawAndShowObject(object);
                break;
            case 1: ReInk(object); break;
            case 2:
                record.SetFrame(static_cast<std::uint16_t>(Next(4)));
                lv6::RedrawAndShowObject(object);
                break;
            case 3:
                if (InstanceOf(m).shown)
                    lv6::HideObjectInstance(m.instance, 0, 0, 0);
                else
                    lv6::ShowObjectInstance(m.instance, 0, 0, 0);
                break;
            case 4: Restack(m.instance); break;
            case 5: CopyObject(object); break;
            case 6: DeleteSomeCopy(); break;
            case 7:
                if (InstanceOf(m).moving)
                    InstanceOf(m).moving = 0;
                else
                    StartMoving(m);
                break;
            case 8: {
                const Rect old = BoundsOf(object);
                Rect moved = old;
                tbx::OffsetRect(&moved, Next(81) - 40, Next(81) - 40);
                lv6::MoveObjectAndAttached(m.instance, old, moved);
                break;
            }
            case 9: ChangeShapeInPlace(m); break;
            case 10:
                lv6::LayerListAt(layer_).SetVisible(lv6::LayerListAt(layer_).Visible() ? 0 : 1);
                lv6::RedrawAndShowSceneRect(lv6::SceneRect);
                break;
            case 11:
                lv6::ScreenListAt(0).SetBackground(ColorOf(SomeColour()));
                lv6::RedrawAndShowSceneRect(lv6::SceneRect);
                break;
            default: RepaintParts(); break;
        }
    }
};

TEST_P(SeededStackMixTest, EveryTurnAndRepaintLooksLikeAFreshComposition) {
    seed_ = GetParam();
    layer_ = lv6::AddLayer();
    Build();
    Compose();
    ExpectLikeAFreshComposition("at the start");

    for (int t = 0; t < 16; ++t) {
        SCOPED_TRACE("turn " + std::to_string(t));
        lv6::ResetEventQueue();
        Turn();
        ExpectLikeAFreshComposition("after the turn");
        for (int k = Next(3); k > 0; --k) {
            ChangeSomething();
            ExpectSceneLikeAFreshComposition("after the change");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededStackMixTest, ::testing::Range<std::uint32_t>(1, 25));

}  // namespace
}  // namespace motion_repaint_test
