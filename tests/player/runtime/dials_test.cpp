// Dials reached the way the player reaches them: through the runtime's
// service seams, installed here as the dial functions, from the mouse
// entry points, the hit test and the drawing of objects by media kind.
#include "player/runtime/dials.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "player/model/number_utils.h"
#include "player/model/variables.h"
#include "player/runtime/input_events.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_display.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"

namespace dials_test {
namespace {

using namespace displaytest;
using tbx::MakeRect;
using tbx::Rect;

// The seams the lead wires to the dial functions.
class DialServices : public lv6test::RuntimeRecorder {
public:
    void TrackDial(std::int16_t instanceIndex) override {
        RuntimeRecorder::TrackDial(instanceIndex);
        lv6::TrackDial(instanceIndex);
    }
    void UpdateDialLook(std::int16_t objectIndex) override {
        RuntimeRecorder::UpdateDialLook(objectIndex);
        lv6::UpdateDialLook(objectIndex);
    }
    void DrawDial(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId,
                  const tbx::Rect& rect) override {
        RuntimeRecorder::DrawDial(instanceIndex, mediaIndex, objectId, rect);
        lv6::DrawDial(instanceIndex, mediaIndex, objectId, rect);
    }
};

constexpr int kFrame = 40;  // one frame of the strip, square
constexpr std::uint32_t kKey = kMagenta;
constexpr std::uint32_t kOrange = 0xFF8000;
constexpr std::uint32_t kDarkRed = 0x800000;
constexpr std::uint32_t kCyan = 0x00FFFF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// The faces of the looks 1, 2, 3, and the top-left quadrant of their knobs.
constexpr std::uint32_t kFaces[3] = {kWhite, kCyan, 0x804000};
constexpr std::uint32_t kKnobTopLeft[3] = {kRed, kDarkRed, kOrange};

// Quadrants of a knob clockwise from the top left; the top left one is
// coded by the look.
std::uint32_t Quadrant(int clockwise, int look) {
    const std::uint32_t others[4] = {0, kGreen, kBlue, kYellow};
    return clockwise % 4 == 0 ? kKnobTopLeft[look - 1] : others[clockwise % 4];
}

// Knob frames: quadrants in the middle 20 x 20, the key colour around;
// face frames: the look's colour. Opaque unless `clearAround`, which
// leaves the knob's surround and the face's right half without alpha.
std::uint32_t Strip(int h, int v, bool clearAround) {
    const int frame = h / kFrame;
    const int x = h % kFrame;
    if (frame >= 3) {
        if (clearAround && x >= kFrame / 2) return kGreen;  // alpha 0
        return 0xFF000000u | kFaces[frame - 3];
    }
    const bool inner = x >= 10 && x < 30 && v >= 10 && v < 30;
    if (!inner) return clearAround ? 0u : 0xFF000000u | kKey;
    const bool right = x >= 20;
    const bool below = v >= 20;
    const int clockwise = below ? (right ? 2 : 3) : (right ? 1 : 0);
    return 0xFF000000u | Quadrant(clockwise, frame + 1);
}

// The dial object: 80 x 80 about (90, 80), its 40 x 40 frames drawn
// centred in it at (70, 60)-(110, 100); the knob's quadrants at the
// middle 20 x 20, sampled 5 pixels inside each.
constexpr Rect kBox{40, 50, 120, 130};
constexpr int kSampleH[4] = {85, 95, 95, 85};
constexpr int kSampleV[4] = {75, 75, 85, 85};

class DialsTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        lv6::InitMediaRuntime();
        lv6::VariableRecord* variable = lv6::AddVariableRecord("Knob");
        ASSERT_NE(variable, nullptr);
        variableIndex = lv6::TheScenario.LastVariableIndex;
    }

    // A dial of the values and angles showing a strip written as a file,
    // with its slot loaded; answers its instance.
    std::int16_t AddDial(std::int16_t minimum, std::int16_t maximum, bool clearAround = false, bool shown = true,
                         Rect box = kBox) {
        lv6::MediaRecord& media = AddMedia(++mediaId, lv6::kMediaDial);
        media.SetUseAlpha(clearAround ? 1 : 0);
        const std::int16_t mediaIndex = lv6::TheScenario.LastMediaIndex;
        WritePicture(mediaIndex, 6 * kFrame, kFrame, [clearAround](int h, int v) { return Strip(h, v, clearAround); });
        lv6::MediaListAt(mediaIndex).SetNaturalBounds(MakeRect(0, 0, kFrame, kFrame));
        const std::int16_t object = AddObject(box, mediaId);
        const std::int16_t instance = AddInstance(object, shown);
        lv6::ObjectInstance& dial = Dial(instance);
        dial.visualState = 1;
        dial.dialMin = minimum;
        dial.dialMax = maximum;
        dial.dialStartAngle = 0;
        dial.dialEndAngle = 360;
        dial.dialVariable = variableIndex;
        lv6::BuildScreenMediaSlots(1);
        EXPECT_GE(lv6::FindMediaSlot(mediaId), 0);
        return instance;
    }
    static lv6::ObjectInstance& Dial(std::int16_t instance) { return lv6::ObjectInstanceAt(instance); }
    static lv6::ObjectRecord& ObjectOf(std::int16_t instance) { return lv6::ObjectListAt(Dial(instance).objectIndex); }

    double Value() const { return lv6::VariableListAt(variableIndex).CurrentValue(); }
    void SetValue(double v) { lv6::VariableListAt(variableIndex).SetCurrentValue(v); }
    // The pointer at a point of the player window.
    void PointAt(int h, int v) {
        const tbx::Point origin = host.WindowOrigin();
        host.user().pointer =
            tbx::Point{static_cast<std::int16_t>(origin.v + v), static_cast<std::int16_t>(origin.h + h)};
    }
    void Press(bool down) { host.user().SetKeyDown(tbx::Key::MouseButton, down); }
    std::size_t Redraws() const { return dials.CallsStartingWith("DrawDial").size(); }

    // The four quadrants read clockwise from the top left show the knob
    // turned by quarter turns (clockwise) in the look.
    static void ExpectKnobTurned(int quarterTurns, int look) {
        for (int q = 0; q < 4; ++q) {
            const std::uint32_t expected = Quadrant((q - quarterTurns + 8) % 4, look);
            EXPECT_TRUE(NearColor(ScenePixel(kSampleH[q], kSampleV[q]), expected, 2)) << "quadrant " << q;
        }
    }

    DialServices dials;
    std::int16_t variableIndex = -1;
    std::uint16_t mediaId = 40;
};

TEST_F(DialsTest, TheMouseAngleBecomesTheValueWithinTheAnglesAndTheValues) {
    // Pointer places about the centre (90, 80) by their angle.
    struct Place {
        int h, v;
    };
    const Place up{90, 45}, right{125, 80}, down{90, 115}, left{55, 80};
    struct Case {
        const char* name;
        std::int16_t minimum, maximum, startAngle, endAngle;
        Place mouse;
        double old;
        double value;
    };
    const Case cases[] = {
        {"90 degrees of 0-100", 0, 100, 0, 360, right, 0, 25},
        {"180 degrees of 0-100", 0, 100, 0, 360, down, 0, 50},
        {"0 degrees of 10-110, held to the minimum", 10, 110, 0, 360, up, 50, 10},
        {"180 degrees of 10-110: the minimum is not added", 10, 110, 0, 360, down, 0, 50},
        {"270 degrees of -50-50, held to the maximum", -50, 50, 0, 360, left, 0, 50},
        {"outside the angles the old value", 0, 100, 0, 180, left, 33.4, 33.4},
        {"equal values", 30, 30, 0, 360, right, 0, 30},
        {"equal angles at that angle: the minimum", 10, 90, 90, 90, right, 50, 10},
        {"equal angles elsewhere: the old value", 10, 90, 90, 90, down, 50, 50},
    };
    const std::int16_t instance = AddDial(0, 100);
    Press(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lv6::ObjectInstance& dial = Dial(instance);
        dial.dialMin = c.minimum;
        dial.dialMax = c.maximum;
        dial.dialStartAngle = c.startAngle;
        dial.dialEndAngle = c.endAngle;
        SetValue(c.old);
        PointAt(c.mouse.h, c.mouse.v);
        dials.Clear();
        lv6::TrackDial(instance);
        EXPECT_EQ(Value(), c.value);
        EXPECT_EQ(Dial(instance).visualState, 2);
        // Redrawn exactly when the rounded value changed.
        EXPECT_EQ(Redraws() > 0, lv6::RoundToLong(c.old) != lv6::RoundToLong(c.value));
    }
    // The button up: hovered, and the same value is no redraw.
    Press(false);
    PointAt(right.h, right.v);
    Dial(instance).dialStartAngle = 0;
    Dial(instance).dialEndAngle = 360;
    Dial(instance).dialMin = 0;
    Dial(instance).dialMax = 100;
    SetValue(25);
    dials.Clear();
    lv6::TrackDial(instance);
    EXPECT_EQ(Value(), 25);
    EXPECT_EQ(Dial(instance).visualState, 3);
    EXPECT_EQ(Redraws(), 0u);
}

TEST_F(DialsTest, APressOnTheDialTurnsItThroughTheHitTestAndShowsTheNewAngle) {
    const std::int16_t instance = AddDial(0, 100);
    ObjectOf(instance).SetTransparent(1);
    ObjectOf(instance).SetBackColor(ColorOf(kKey));
    ComposeScene();
    ExpectKnobTurned(0, 1);
    PointAt(125, 80);
    Press(true);
    EXPECT_EQ(lv6::ObjectAtPoint(At(125, 80)), Dial(instance).objectIndex);
    EXPECT_EQ(dials.CountOf("TrackDial 0"), 1u);
    EXPECT_EQ(Value(), 25);
    // The redraw reached the window: pressed face, knob a quarter turned.
    EXPECT_TRUE(NearColor(WindowPixel(72, 62), kFaces[1], 2));
    EXPECT_TRUE(NearColor(WindowPixel(95, 75), Quadrant(0, 2), 2));
    // Without the button the hit test leaves the value alone.
    Press(false);
    PointAt(90, 115);
    EXPECT_EQ(lv6::ObjectAtPoint(At(125, 80)), Dial(instance).objectIndex);
    EXPECT_EQ(Value(), 25);
}

TEST_F(DialsTest, TheLookFollowsTheMouseAndOnlyAShownDialIsRedrawn) {
    const std::int16_t shown = AddDial(0, 100);
    ObjectOf(shown).SetTransparent(1);
    ObjectOf(shown).SetBackColor(ColorOf(kKey));
    ComposeScene();
    struct Step {
        const char* name;
        int h, v;
        bool button;
        std::int16_t look;
        bool redrawn;
    };
    const Step steps[] = {
        {"onto the dial", 60, 60, false, 3, true},
        {"still on it", 61, 60, false, 3, false},
        {"pressed", 61, 60, true, 2, true},
        {"off it, pressed", 10, 10, true, 1, true},
        {"off it", 10, 10, false, 1, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        PointAt(s.h, s.v);
        Press(s.button);
        dials.Clear();
        lv6::UpdateDialLook(Dial(shown).objectIndex);
        EXPECT_EQ(Dial(shown).visualState, s.look);
        EXPECT_EQ(Redraws() > 0, s.redrawn);
        // The face's corner and the knob's top-left quadrant of the look.
        EXPECT_TRUE(NearColor(WindowPixel(72, 62), kFaces[s.look - 1], 2));
        EXPECT_TRUE(NearColor(WindowPixel(85, 75), kKnobTopLeft[s.look - 1], 2));
    }

    const std::int16_t hidden = AddDial(0, 100, false, false, MakeRect(150, 10, 190, 50));
    PointAt(170, 30);
    dials.Clear();
    lv6::UpdateDialLook(Dial(hidden).objectIndex);
    EXPECT_EQ(Dial(hidden).visualState, 3);
    EXPECT_EQ(Redraws(), 0u);
    EXPECT_EQ(Dial(hidden).shown, 0);
    EXPECT_EQ(WindowPixel(170, 30), WindowPixel(5, 5));

    // Not a dial: its look stays.
    AddMedia(++mediaId, lv6::kMediaImage);
    const std::int16_t picture = AddInstance(AddObject(MakeRect(0, 130, 20, 150), mediaId));
    PointAt(10, 140);
    lv6::UpdateDialLook(Dial(picture).objectIndex);
    EXPECT_EQ(Dial(picture).visualState, -1);
}

TEST_F(DialsTest, TheMouseEntryPointsUpdateTheLook) {
    const std::int16_t instance = AddDial(0, 100);
    ComposeScene();
    host.onMouseDown = [] { lv6::HandleMouseDown(); };
    host.onMouseMove = [] { lv6::HandleMouseMove(); };
    // Entering the dial is not a move on it: the second move is.
    host.Deliver({0, lv6test::HostInputKind::Move, 60, 60});
    host.Deliver({0, lv6test::HostInputKind::Move, 61, 60});
    EXPECT_EQ(Dial(instance).visualState, 3);
    host.Deliver({0, lv6test::HostInputKind::LeftDown, 61, 60});
    EXPECT_EQ(Dial(instance).visualState, 2);
    host.Deliver({0, lv6test::HostInputKind::Move, 10, 10});
    EXPECT_EQ(Dial(instance).visualState, 1);
    EXPECT_EQ(dials.CountOf("UpdateDialLook " + std::to_string(Dial(instance).objectIndex)), 3u);
}

TEST_F(DialsTest, TheKnobIsDrawnTurnedToTheValueOverTheUnturnedFace) {
    const std::int16_t instance = AddDial(0, 100);
    ObjectOf(instance).SetTransparent(1);
    ObjectOf(instance).SetBackColor(ColorOf(kKey));
    struct Case {
        double value;
        int quarterTurns;
    };
    for (const Case c : {Case{0, 0}, Case{25, 1}, Case{50, 2}, Case{75, 3}, Case{100, 0}, Case{24.6, 1}}) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        SetValue(c.value);
        ComposeScene();
        ExpectKnobTurned(c.quarterTurns, 1);
        // The face is not turned, and fills the frame centred in the box.
        for (const auto& [h, v] : {std::pair{70, 60}, std::pair{109, 60}, std::pair{70, 99}, std::pair{109, 99}})
            EXPECT_TRUE(NearColor(ScenePixel(h, v), kFaces[0], 2)) << h << "," << v;
        for (const auto& [h, v] : {std::pair{69, 80}, std::pair{110, 80}, std::pair{90, 59}, std::pair{90, 100}})
            EXPECT_EQ(ScenePixel(h, v), kGrey) << h << "," << v;
    }
    // Each look its own face and knob.
    SetValue(25);
    for (std::int16_t look = 1; look <= 3; ++look) {
        SCOPED_TRACE(testing::Message() << "look " << look);
        Dial(instance).visualState = look;
        ComposeScene();
        ExpectKnobTurned(1, look);
        EXPECT_TRUE(NearColor(ScenePixel(72, 62), kFaces[look - 1], 2));
    }
    // Not keyed, the knob's frame covers the face.
    ObjectOf(instance).SetTransparent(0);
    Dial(instance).visualState = 1;
    ComposeScene();
    EXPECT_TRUE(NearColor(ScenePixel(72, 62), kKey, 2));
    ExpectKnobTurned(1, 1);
}

TEST_F(DialsTest, TheWorkWorldIsReusedAt32BitsWhateverItWas) {
    AddDial(0, 100);
    // A 16-bit work world, as a 16-bit scene makes it.
    lv6::DisposeOffscreen(lv6::RotationOffscreen);
    ASSERT_TRUE(lv6::NewMediaOffscreen(lv6::RotationOffscreen, MakeRect(0, 0, 200, 200), 16));
    const tbx::GWorldPtr world = lv6::RotationOffscreen.world;
    const int worlds = tbx::LiveGWorldCount();
    SetValue(50);
    ComposeScene();
    ComposeScene();
    ExpectKnobTurned(2, 1);
    EXPECT_EQ(lv6::RotationOffscreen.world, world);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
    ASSERT_NE(lv6::RotationOffscreen.pixMap(), nullptr);
    EXPECT_EQ(lv6::RotationOffscreen.pixMap()->pixelSize, 32);
    EXPECT_EQ(lv6::RotationOffscreen.pixMap()->bounds, MakeRect(0, 0, kFrame, kFrame));
    EXPECT_EQ(lv6::RotationOffscreen.world->portRect, MakeRect(0, 0, kFrame, kFrame));
    EXPECT_TRUE(lv6::RotationOffscreen.pixMap()->locked);
    EXPECT_EQ(tbx::QTUpdateGWorld(&lv6::RotationOffscreen.world, tbx::k32BGRAPixelFormat,
                                  &lv6::RotationOffscreen.pixMap()->bounds, nullptr, nullptr, 0),
              0u);
    const Rect empty{};
    EXPECT_EQ(tbx::QTUpdateGWorld(&lv6::RotationOffscreen.world, tbx::k32BGRAPixelFormat, &empty, nullptr, nullptr, 0),
              tbx::gwFlagErr);
    EXPECT_EQ(lv6::RotationOffscreen.pixMap()->bounds, MakeRect(0, 0, kFrame, kFrame));

    // Without the work world the face is still drawn, the knob not.
    lv6::DisposeOffscreen(lv6::RotationOffscreen);
    ComposeScene();
    EXPECT_TRUE(NearColor(ScenePixel(85, 75), kFaces[0], 2));
}

TEST_F(DialsTest, AlphaLaysFaceAndKnobByTheirAlpha) {
    const std::int16_t instance = AddDial(0, 100, true);
    SetValue(75);
    ComposeScene();
    ExpectKnobTurned(3, 1);
    // Left half of the face opaque, right half and the knob's surround clear.
    EXPECT_TRUE(NearColor(ScenePixel(72, 62), kFaces[0], 2));
    EXPECT_TRUE(NearColor(ScenePixel(72, 97), kFaces[0], 2));
    EXPECT_TRUE(NearColor(ScenePixel(107, 62), kGrey, 2));
    EXPECT_TRUE(NearColor(ScenePixel(107, 97), kGrey, 2));
    // The object's shape cuts the face under alpha as without it.
    tbx::RgnHandle shape = tbx::NewRgn();
    tbx::RectRgn(shape, MakeRect(0, 80, 200, 150));
    ObjectOf(instance).shapeRegion.Reset(shape);
    ComposeScene();
    EXPECT_TRUE(NearColor(ScenePixel(72, 62), kGrey, 2));
    EXPECT_TRUE(NearColor(ScenePixel(72, 97), kFaces[0], 2));
}

TEST_F(DialsTest, EqualValuesDrawTheKnobAtTheMinimumAngle) {
    const std::int16_t instance = AddDial(50, 50);
    ObjectOf(instance).SetTransparent(1);
    ObjectOf(instance).SetBackColor(ColorOf(kKey));
    Dial(instance).dialStartAngle = 90;
    Dial(instance).dialEndAngle = 270;
    for (const double value : {50.0, 0.0, 1e9}) {
        SCOPED_TRACE(value);
        SetValue(value);
        ComposeScene();
        ExpectKnobTurned(1, 1);
    }
    // Equal angles: every value at that angle.
    Dial(instance).dialMin = 0;
    Dial(instance).dialMax = 100;
    Dial(instance).dialStartAngle = 180;
    Dial(instance).dialEndAngle = 180;
    SetValue(30);
    ComposeScene();
    ExpectKnobTurned(2, 1);
}

TEST_F(DialsTest, ADialLargerThanItsObjectIsScaledDownIntoIt) {
    // 40 x 40 frames into a 20 x 20 object: quadrants of 5 x 5 at the
    // middle 10 x 10.
    AddDial(0, 100, false, true, MakeRect(10, 10, 30, 30));
    SetValue(25);
    ComposeScene();
    const int h[4] = {17, 22, 22, 17};
    const int v[4] = {17, 17, 22, 22};
    for (int q = 0; q < 4; ++q) {
        EXPECT_TRUE(NearColor(ScenePixel(h[q], v[q]), Quadrant((q + 3) % 4, 1), 2)) << "quadrant " << q;
    }
    EXPECT_TRUE(NearColor(ScenePixel(11, 11), kKey, 2));
    EXPECT_EQ(ScenePixel(31, 20), kGrey);
    EXPECT_EQ(ScenePixel(20, 31), kGrey);
}

}  // namespace
}  // namespace dials_test
