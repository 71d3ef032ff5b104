/*
 * Exercises the slider routines on one slider built by hand: a media record, an object, a variable
 * and an object instance tied together by ids and indices. The base fixture is enough for the
 * position and tracking tables, which read results back from the variable. A second fixture adds a
 * painted six-frame strip and the scene offscreen, so drawing can be checked pixel by pixel. A
 * third puts the object on a running screen and looks at what reaches the window. Each fixture's
 * SetUp runs the one below it first, because it builds on the records made there.
 */
#include "player/runtime/sliders.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/offscreens.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/variables.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/user.h"
#include "support/player/headless_host.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"

namespace {

using namespace lv6;
using tbx::Rect;

// Ties the media record, the object and the loaded strip together. The test without a media slot
// breaks that tie by giving the slot this id plus 1.
constexpr std::uint16_t kSliderMediaId = 30;
constexpr std::uint16_t kSliderObjectId = 300;
// The strip: six frames 10 wide and 20 high.
constexpr Rect kStripBounds{0, 0, 20, 60};
// Frames 0 to 5 (minimum end, thumb, maximum end, then pressed).
constexpr std::uint32_t kFrameRgb[6] = {0xFF0000, 0x00C000, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};
// The same grey as the background the redraw fixture gives its screen (0x4040 a channel), so an
// unpainted scene pixel compares equal whether the test cleared the scene or the screen was
// recomposed.
constexpr std::uint32_t kSceneRgb = 0x404040;
// Frame width 10: L 50..60, H 240..250, a track of 170.
constexpr Rect kAcross{100, 50, 120, 250};
// L rows 10..20, H rows 200..210.
constexpr Rect kDown{10, 300, 210, 320};

// Holds a single slider at instance 0, across and with the range 0 to 100 until a test changes it.
// The helpers return references to the live records, so a change made through them is seen by the
// next slider call.
class SlidersTest : public lv6test::ScenarioTest {
protected:
    // The runtime is reset before any record is added, and the instance comes last because it
    // stores the indices of the object, media and variable just appended.
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6test::ResetRuntime();
        // Moving the last index on is what appends the record; Clear then wipes the entry before
        // its fields are set.
        MediaRecord& media = MediaListAt(++TheScenario.LastMediaIndex);
        media.Clear();
        media.SetId(kSliderMediaId);
        media.SetKind(kMediaSlider);
        media.SetNaturalBounds(kStripBounds);
        media.SetVariableId(-1);
        ObjectRecord* object = AddObjectRecord(0, kAcross, false, false);
        ASSERT_NE(object, nullptr);
        object->SetId(kSliderObjectId);
        object->SetMediaId(kSliderMediaId);
        object->SetInk(0);
        object->SetBlend(0);
        object->SetTransparent(0);
        VariableRecord* variable = AddVariableRecord("Level");
        ASSERT_NE(variable, nullptr);
        variableIndex = TheScenario.LastVariableIndex;

        // The instance is filled in directly, with no screen opened to create it. sliderFlag 1
        // means across and 0 means down, and sliderVariable is an index into the variable list,
        // not an id.
        ObjectInstance instance;
        instance.objectIndex = TheScenario.LastObjectIndex;
        instance.mediaIndex = TheScenario.LastMediaIndex;
        instance.shown = 1;
        instance.active = 1;
        instance.slider = 1;
        instance.sliderFlag = 1;
        instance.sliderMin = 0;
        instance.sliderMax = 100;
        instance.sliderVariable = variableIndex;
        AppendObjectInstance(TheInstanceList, instance);
        LastInstanceIndex = 0;
    }
    // Slot 0 is loaded only by the drawing fixtures, so the plain tests skip the block. The
    // offscreen is disposed before the slot is overwritten, since the slot holds the only handle
    // to it here.
    void TearDown() override {
        if (LastLoadedMediaIndex >= 0) {
            DisposeOffscreen(LoadedMediaTable[0].offscreen);
            LoadedMediaTable[0] = LoadedMediaSlot{};
            LastLoadedMediaIndex = -1;
        }
        lv6test::ResetRuntime();
        lv6test::ScenarioTest::TearDown();
    }

    ObjectInstance& Slider() { return ObjectInstanceAt(0); }
    ObjectRecord& SliderObject() { return ObjectListAt(Slider().objectIndex); }
    double Value() const { return VariableListAt(variableIndex).CurrentValue(); }
    void SetValue(double v) { VariableListAt(variableIndex).SetCurrentValue(v); }
    // Leaves the variable alone, so the value may lie outside the new range until a slider routine
    // holds it there.
    void SetRange(std::int16_t minimum, std::int16_t maximum) {
        Slider().sliderMin = minimum;
        Slider().sliderMax = maximum;
    }
    // Bounds and direction flag have to change together. Nothing turns the slider back, which is
    // why the tables list their across cases before the down ones.
    void MakeVertical() {
        SliderObject().SetBounds(kDown);
        Slider().sliderFlag = 0;
    }
    // The pointer at a point of the player window.
    void PointAt(int h, int v) {
        // The pointer is kept in screen coordinates, so the window's origin is added. Tests can
        // then use the same numbers as the slider's rectangles; note that a Point takes v before
        // h.
        const tbx::Point origin = host.WindowOrigin();
        host.user().pointer = tbx::Point{static_cast<std::int16_t>(origin.v + v), static_cast<std::int16_t>(origin.h + h)};
    }
    void Press(bool down) { host.user().SetKeyDown(tbx::Key::MouseButton, down); }

    lv6test::HeadlessHost host;
    std::int16_t variableIndex = -1;
};

// Rectangles are written top, left, bottom, right: {100, 50, 120, 60} covers rows 100 to 119 and
// columns 50 to 59. The scale is pixels per unit: 170 / 100 = 1.7, 170 / 170 = 1.0 for -50..120,
// and 0 for an empty range.
struct GeometryCase {
    bool horizontal;
    std::int16_t minimum, maximum;
    double value;
    Rect low, high, thumb;
    float scale;
    double stored;  // the variable afterwards
};

// The thumb's near edge is the end of L plus the distance from the minimum times the scale: 60 +
// 50 x 1.7 = 145. For 7 the sum is 71.9 across, giving 72, but 31.9 down, giving 31. A value of
// 6.6 lands on 72 as 7 does, although 60 + 6.6 x 1.7 is only 71.22, and the variable still keeps
// its 6.6.
TEST_F(SlidersTest, GeometryPlacesTheThumbAlongTheTrack) {
    const GeometryCase cases[] = {
        // At the minimum the thumb touches L, at the maximum H.
        {true, 0, 100, 0, {100, 50, 120, 60}, {100, 240, 120, 250}, {100, 60, 120, 70}, 1.7f, 0},
        {true, 0, 100, 100, {100, 50, 120, 60}, {100, 240, 120, 250}, {100, 230, 120, 240}, 1.7f, 100},
        {true, 0, 100, 50, {100, 50, 120, 60}, {100, 240, 120, 250}, {100, 145, 120, 155}, 1.7f, 50},
        // 11.9 rounds across, truncates down.
        {true, 0, 100, 7, {100, 50, 120, 60}, {100, 240, 120, 250}, {100, 72, 120, 82}, 1.7f, 7},
        {true, 0, 100, 6.6, {100, 50, 120, 60}, {100, 240, 120, 250}, {100, 72, 120, 82}, 1.7f, 6.6},
        // Out of range: held to it and written back.
        {true, 0, 100, 150, {100, 50, 120, 60}, {100, 240, 120, 250}, {100, 230, 120, 240}, 1.7f, 100},
        {true, 0, 100, -20, {100, 50, 120, 60}, {100, 240, 120, 250}, {100, 60, 120, 70}, 1.7f, 0},
        {true, -50, 120, -50, {100, 50, 120, 60}, {100, 240, 120, 250}, {100, 60, 120, 70}, 1.0f, -50},
        {true, -50, 120, 20, {100, 50, 120, 60}, {100, 240, 120, 250}, {100, 130, 120, 140}, 1.0f, 20},
        // An empty range: the thumb at the minimum end.
        {true, 40, 40, 70, {100, 50, 120, 60}, {100, 240, 120, 250}, {100, 60, 120, 70}, 0.0f, 40},
        {false, 0, 100, 0, {10, 300, 20, 320}, {200, 300, 210, 320}, {20, 300, 30, 320}, 1.7f, 0},
        {false, 0, 100, 100, {10, 300, 20, 320}, {200, 300, 210, 320}, {190, 300, 200, 320}, 1.7f, 100},
        {false, 0, 100, 7, {10, 300, 20, 320}, {200, 300, 210, 320}, {31, 300, 41, 320}, 1.7f, 7},
        {false, 40, 40, 10, {10, 300, 20, 320}, {200, 300, 210, 320}, {20, 300, 30, 320}, 0.0f, 40},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE((c.horizontal ? "across, " : "down, ") + std::to_string(c.minimum) + ".." +
                     std::to_string(c.maximum) + " at " + std::to_string(c.value));
        if (!c.horizontal) MakeVertical();
        SetRange(c.minimum, c.maximum);
        SetValue(c.value);
        Rect low, high, thumb;
        // No case expects -1, so a call that left the scale unset would fail.
        float scale = -1;
        SliderGeometry(0, low, high, thumb, scale);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        EXPECT_EQ(thumb, c.thumb);
        EXPECT_FLOAT_EQ(scale, c.scale);
        EXPECT_EQ(Value(), c.stored);
    }
}

// On the track the pointer stands for the thumb's centre, so half a thumb and the end of L come
// off first. At h 105 with -50..120 that is (105 - 5 - 60) / 1.0 - 50 = -10.
struct TrackCase {
    bool horizontal;
    std::int16_t minimum, maximum;
    double value;
    int h, v;  // the pointer
    double after;
};

// A press on H or L moves the value by one, a press between them sets it from the position, and
// the result is held to the range afterwards. That order shows in 150 on L: 149 is held to 100,
// where holding first would have given 99.
TEST_F(SlidersTest, TrackingStepsOnTheEndsAndFollowsThePointerOnTheTrack) {
    const TrackCase cases[] = {
        {true, 0, 100, 50, 245, 110, 51},   // on H
        {true, 0, 100, 50, 55, 110, 49},    // on L
        {true, 0, 100, 50, 150, 110, 50},   // the thumb's centre at 50
        {true, 0, 100, 50, 65, 110, 0},
        {true, 0, 100, 50, 235, 110, 100},
        {true, 0, 100, 50, 239, 110, 100},  // 102 held to the maximum
        {true, 0, 100, 50, 61, 110, 0},     // -2 held to the minimum
        {true, 0, 100, 50, 77, 110, 7},     // 12 / 1.7 rounds to 7
        {true, 0, 100, 100, 245, 110, 100}, // at the maximum, H keeps it
        {true, 0, 100, 0, 55, 110, 0},
        {true, 0, 100, 150, 245, 110, 100},
        {true, 0, 100, 150, 55, 110, 100},  // 150 - 1, held
        {true, -50, 120, 0, 105, 110, -10},
        {true, 40, 40, 40, 150, 110, 40},   // an empty range tracks to its minimum
        {true, 40, 40, 70, 245, 110, 40},
        {true, 40, 40, 10, 55, 110, 40},
        {false, 0, 100, 50, 310, 205, 51},
        {false, 0, 100, 50, 310, 15, 49},
        {false, 0, 100, 50, 310, 110, 50},
        {false, 0, 100, 50, 310, 195, 100},
        {false, 0, 100, 50, 5, 110, 50},    // the vertical reads only v
    };
    // The button stays down through the whole table, yet one TrackSlider call makes one step: 50
    // on H becomes 51 and the call returns.
    Press(true);
    for (const TrackCase& c : cases) {
        SCOPED_TRACE((c.horizontal ? "across, " : "down, ") + std::to_string(c.minimum) + ".." +
                     std::to_string(c.maximum) + " from " + std::to_string(c.value) + " at " + std::to_string(c.h) +
                     "," + std::to_string(c.v));
        if (!c.horizontal) MakeVertical();
        SetRange(c.minimum, c.maximum);
        SetValue(c.value);
        PointAt(c.h, c.v);
        TrackSlider(0);
        EXPECT_EQ(Value(), c.after);
    }
}

// --- Drawing ------------------------------------------------------------------

class SliderDrawingTest : public SlidersTest {
protected:
    // The scene offscreens must exist before their world can become the drawing target, and the
    // slot must carry the media's id for DrawSlider to find the strip.
    void SetUp() override {
        SlidersTest::SetUp();
        ASSERT_TRUE(CreateSceneOffscreens());
        tbx::SetGWorld(SceneOffscreen.world, nullptr);
        LoadedMediaSlot& slot = LoadedMediaTable[0];
        slot = LoadedMediaSlot{};
        ASSERT_TRUE(NewOffscreen(slot.offscreen, kStripBounds, 32));
        slot.mediaId = kSliderMediaId;
        slot.contentKind = kMediaSlider;
        // Makes slot 0 count as loaded, and is also what tells the base TearDown to dispose the
        // strip.
        LastLoadedMediaIndex = 0;
        for (int frame = 0; frame < 6; ++frame) PaintFrame(frame, 0xFF000000u | kFrameRgb[frame]);
    }
    // The port goes back to the window first, so the runtime is not reset while the scene's world
    // is still the drawing target.
    void TearDown() override {
        tbx::SetPort(&host.window());
        SlidersTest::TearDown();
    }

    // Columns are relative to the frame and toColumn is excluded: frame 1 with 0 to 5 paints strip
    // columns 10 to 14, the left half of the thumb.
    static void PaintFrame(int frame, std::uint32_t argb, int fromColumn = 0, int toColumn = 10) {
        for (int v = 0; v < 20; ++v)
            for (int h = fromColumn; h < toColumn; ++h)
                tbx::WritePixel(LoadedMediaTable[0].offscreen.pixMap(), frame * 10 + h, v, argb);
    }
    // Clears the scene, draws the slider into its object's rectangle.
    void Draw() {
        // Clearing before each drawing means a grey pixel afterwards was not painted by this call,
        // rather than left from the one before.
        tbx::FillPixMap(SceneOffscreen.pixMap(), 0xFF000000u | kSceneRgb);
        DrawSlider(0, Slider().mediaIndex, kSliderObjectId, SliderObject().Bounds());
    }
    static std::uint32_t Scene(int h, int v) { return tbx::ReadPixel(SceneOffscreen.pixMap(), h, v) & 0xFFFFFF; }
};

struct PressCase {
    const char* what;
    bool down;
    int h, v;
    std::uint32_t low, thumb, high;
};

// A pressed part takes the frame three further on: L goes from 0 to 3, the thumb from 1 to 4, H
// from 2 to 5. Only the part under the pointer changes, so a press on the bare track or outside
// leaves all three as they were.
TEST_F(SliderDrawingTest, TheThreePartsComeFromTheirFramesAndAPressedPartFromItsPressedFrame) {
    SetValue(50);  // the thumb at 145..155
    const PressCase cases[] = {
        {"button up over the thumb", false, 150, 110, kFrameRgb[0], kFrameRgb[1], kFrameRgb[2]},
        {"pressed on the thumb", true, 150, 110, kFrameRgb[0], kFrameRgb[4], kFrameRgb[2]},
        {"pressed on H", true, 245, 110, kFrameRgb[0], kFrameRgb[1], kFrameRgb[5]},
        {"pressed on L", true, 50, 100, kFrameRgb[3], kFrameRgb[1], kFrameRgb[2]},
        {"pressed on the track", true, 100, 110, kFrameRgb[0], kFrameRgb[1], kFrameRgb[2]},
        {"pressed outside", true, 20, 110, kFrameRgb[0], kFrameRgb[1], kFrameRgb[2]},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.what);
        Press(c.down);
        PointAt(c.h, c.v);
        Draw();
        // First and last row, with the first and last column of each part below, so a part one
        // pixel too small fails.
        for (int v : {100, 119}) {
            EXPECT_EQ(Scene(50, v), c.low);
            EXPECT_EQ(Scene(59, v), c.low);
            EXPECT_EQ(Scene(145, v), c.thumb);
            EXPECT_EQ(Scene(154, v), c.thumb);
            EXPECT_EQ(Scene(240, v), c.high);
            EXPECT_EQ(Scene(249, v), c.high);
            // The columns just outside each part keep the scene's grey: the track between the
            // parts is not painted at all.
            for (int h : {49, 60, 144, 155, 239, 250}) EXPECT_EQ(Scene(h, v), kSceneRgb) << h << "," << v;
        }
        EXPECT_EQ(Scene(150, 99), kSceneRgb);
        EXPECT_EQ(Scene(150, 120), kSceneRgb);
    }
}

// Drawing puts the thumb for 7 at column 71, where SliderGeometry answers 72 for the same value.
// Both results are pinned, so sharing one rounding between them would break a test.
TEST_F(SliderDrawingTest, TheDrawnThumbTruncatesItsEdgeAndTheValueIsHeldToTheRange) {
    SetValue(7);  // 60 + 11.9
    Draw();
    EXPECT_EQ(Scene(71, 110), kFrameRgb[1]);
    EXPECT_EQ(Scene(80, 110), kFrameRgb[1]);
    EXPECT_EQ(Scene(81, 110), kSceneRgb);
    EXPECT_EQ(Scene(70, 110), kSceneRgb);

    SetValue(150);
    Draw();
    EXPECT_EQ(Value(), 100);
    EXPECT_EQ(Scene(230, 110), kFrameRgb[1]);
    EXPECT_EQ(Scene(239, 110), kFrameRgb[1]);
    EXPECT_EQ(Scene(229, 110), kSceneRgb);

    // The variable still holds 100 from the step before; drawing with the empty range writes 40
    // back and puts the thumb against L.
    SetRange(40, 40);
    Draw();
    EXPECT_EQ(Value(), 40);
    EXPECT_EQ(Scene(60, 110), kFrameRgb[1]);
    EXPECT_EQ(Scene(69, 110), kFrameRgb[1]);
    EXPECT_EQ(Scene(70, 110), kSceneRgb);
}

// A frame is 10 wide and 20 high but a part is now 20 wide and 10 high. Opposite corners of L are
// read to show that the frame fills the part. The thumb starts at row 20 + 85 = 105.
TEST_F(SliderDrawingTest, AVerticalSliderStacksItsParts) {
    MakeVertical();
    SetValue(50);  // rows 105..115
    Draw();
    EXPECT_EQ(Scene(300, 10), kFrameRgb[0]);
    EXPECT_EQ(Scene(319, 19), kFrameRgb[0]);
    EXPECT_EQ(Scene(310, 105), kFrameRgb[1]);
    EXPECT_EQ(Scene(310, 114), kFrameRgb[1]);
    EXPECT_EQ(Scene(310, 200), kFrameRgb[2]);
    EXPECT_EQ(Scene(310, 209), kFrameRgb[2]);
    for (int v : {9, 20, 104, 115, 199, 210}) EXPECT_EQ(Scene(310, v), kSceneRgb) << v;
}

// Each step undoes its object settings before the next, so transparency, blend and alpha are seen
// one at a time.
TEST_F(SliderDrawingTest, InkTransparencyAndAlphaApplyToEveryPart) {
    SetValue(50);
    // A transparent object keys out its back colour: the thumb's left half.
    SliderObject().SetTransparent(1);
    // The key is pure green, 0x00FF00, while the thumb's own frame is 0x00C000. Only the repainted
    // half matches the key and lets the scene through.
    SliderObject().SetBackColor(tbx::RGBColor{0, 0xFFFF, 0});
    PaintFrame(1, 0xFF00FF00u, 0, 5);
    Draw();
    EXPECT_EQ(Scene(146, 110), kSceneRgb);
    EXPECT_EQ(Scene(152, 110), kFrameRgb[1]);
    EXPECT_EQ(Scene(55, 110), kFrameRgb[0]);
    SliderObject().SetTransparent(0);
    PaintFrame(1, 0xFF000000u | kFrameRgb[1]);

    // Blend by the object's blend value (x 256 in the op colour).
    SliderObject().SetInk(32);
    // 128 of 256 is an even mix: red comes to (255 + 64) / 2 = 159 and blue to 64 / 2 = 32, give
    // or take 2 for rounding.
    SliderObject().SetBlend(128);
    Draw();
    const std::uint32_t mixed = Scene(55, 110);
    EXPECT_NEAR(static_cast<int>(mixed >> 16), (0xFF + 0x40) / 2, 2);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0x40 / 2, 2);
    SliderObject().SetInk(0);

    // With alpha: a clear frame leaves the scene, an opaque one covers it.
    MediaListAt(Slider().mediaIndex).SetUseAlpha(1);
    // The flag is set on the media record and on the loaded slot alike. Frame 2 keeps its opaque
    // alpha and so covers the scene, while the thumb's alpha of 0x80 mixes blue about half and
    // half with the grey.
    LoadedMediaTable[0].useAlpha = 1;
    PaintFrame(0, 0x00FF0000u);
    PaintFrame(1, 0x800000FFu);
    Draw();
    EXPECT_EQ(Scene(55, 110), kSceneRgb);
    EXPECT_EQ(Scene(245, 110), kFrameRgb[2]);
    const std::uint32_t half = Scene(150, 110);
    EXPECT_NEAR(static_cast<int>(half & 0xFF), (0xFF + 0x40) / 2, 2);
    EXPECT_NEAR(static_cast<int>(half >> 16), 0x40 / 2, 2);

    // The object's shape cuts the parts under alpha as without it.
    tbx::RgnHandle shape = tbx::NewRgn();
    // The region ends at column 200, so H at 240 is cut away while the thumb at 145 stays inside
    // and must look just as it did before.
    tbx::RectRgn(shape, tbx::MakeRect(0, 0, 200, 200));
    SliderObject().shapeRegion.Reset(shape);
    Draw();
    EXPECT_EQ(Scene(245, 110), kSceneRgb);
    EXPECT_EQ(Scene(150, 110), half);
}

// The two lookups fail one at a time: first the slot carries another media's id, then, with the
// slot put right, the object id is unknown.
TEST_F(SliderDrawingTest, NothingIsDrawnWithoutTheMediaSlotOrTheObject) {
    SetValue(50);
    LoadedMediaTable[0].mediaId = kSliderMediaId + 1;
    Draw();
    EXPECT_EQ(Scene(55, 110), kSceneRgb);
    EXPECT_EQ(Scene(150, 110), kSceneRgb);
    LoadedMediaTable[0].mediaId = kSliderMediaId;
    tbx::FillPixMap(SceneOffscreen.pixMap(), 0xFF000000u | kSceneRgb);
    // Called directly because Draw() passes the object's real id.
    DrawSlider(0, Slider().mediaIndex, kSliderObjectId + 1, SliderObject().Bounds());
    EXPECT_EQ(Scene(55, 110), kSceneRgb);
}

// --- Redrawing through the screen -----------------------------------------------

// The slider on a current screen: a redraw recomposes its rectangle and
// copies it to the window, which the test paints over before each step.
class SliderRedrawTest : public SliderDrawingTest {
protected:
    // Sequence and screen are the first of their lists, hence the current indices 0. The object is
    // made to belong to that screen, so that recomposing the screen includes the slider.
    void SetUp() override {
        SliderDrawingTest::SetUp();
        ASSERT_NE(AddSequenceRecord("Main"), nullptr);
        ScreenRecord* screen = AddScreenRecord(Rect{0, 0, 480, 640}, false);
        ASSERT_NE(screen, nullptr);
        screen->SetBackground(tbx::RGBColor{0x4040, 0x4040, 0x4040});
        SliderObject().SetOwnerId(screen->Id());
        SliderObject().SetOwnerIsSequence(0);
        ThePlayerState.running = 1;
        ThePlayerState.currentScreen = 0;
        ThePlayerState.currentSequence = 0;
    }
    // The mark colour is in neither the frames nor the background, so a pixel that still shows it
    // was not copied to the window.
    void PaintWindow() { tbx::FillPixMap(host.window().pixMap, 0xFF000000u | kMarkRgb); }
    std::uint32_t Window(int h, int v) { return host.Pixel(h, v) & 0xFFFFFF; }

    static constexpr std::uint32_t kMarkRgb = 0x123456;
};

struct RedrawCase {
    const char* what;
    double value;
    int h, v;
    bool redrawn;
    double after;
};

// What counts is whether the stored value differs, not whether a part is pressed. At 100 on H, 101
// is held back to 100 and nothing is copied; 150 on H becomes 100, which is a change and is
// redrawn.
TEST_F(SliderRedrawTest, TrackingRedrawsOnlyWhenTheValueChanged) {
    const RedrawCase cases[] = {
        {"held on H at the maximum", 100, 245, 110, false, 100},
        {"held on L at the minimum", 0, 55, 110, false, 0},
        {"on the thumb where it is", 50, 150, 110, false, 50},
        {"on H", 50, 245, 110, true, 51},
        {"on H beyond the maximum", 150, 245, 110, true, 100},
        {"on the track", 50, 65, 110, true, 0},
    };
    Press(true);
    for (const RedrawCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetValue(c.value);
        PointAt(c.h, c.v);
        PaintWindow();
        TrackSlider(0);
        EXPECT_EQ(Value(), c.after);
        if (!c.redrawn) {
            EXPECT_EQ(Window(55, 110), kMarkRgb);
            EXPECT_EQ(Window(150, 110), kMarkRgb);
            continue;
        }
        // The new picture in the window: the part under the pressed
        // pointer in its pressed frame, the thumb at the new value.
        const Rect high{100, 240, 120, 250};
        const tbx::Point pointer{static_cast<std::int16_t>(c.v), static_cast<std::int16_t>(c.h)};
        // Truncated as the drawing does it: a value of 51 gives 60 + 86.7, column 146.
        const int thumbLeft = static_cast<int>(60 + c.after * 1.7f);
        const Rect drawnThumb{100, static_cast<std::int16_t>(thumbLeft), 120, static_cast<std::int16_t>(thumbLeft + 10)};
        EXPECT_EQ(Window(55, 110), kFrameRgb[0]);
        EXPECT_EQ(Window(245, 110), tbx::PtInRect(pointer, high) ? kFrameRgb[5] : kFrameRgb[2]);
        // The pressed frame is chosen by the thumb's new place. In the track case the pointer at
        // 65 ends up inside the thumb at 60 to 70, so the thumb appears pressed.
        EXPECT_EQ(Window(thumbLeft, 110), tbx::PtInRect(pointer, drawnThumb) ? kFrameRgb[4] : kFrameRgb[1]);
        // At the minimum the thumb touches L and at the maximum it touches H, so there is no bare
        // track to read on that side.
        if (thumbLeft > 60) {
            EXPECT_EQ(Window(thumbLeft - 1, 110), kSceneRgb) << thumbLeft;
        }
        if (thumbLeft + 10 < 240) {
            EXPECT_EQ(Window(thumbLeft + 10, 110), kSceneRgb) << thumbLeft;
        }
        EXPECT_EQ(Window(20, 110), kMarkRgb) << "only the slider's rectangle";
    }
}

// The object's index is enough to find its instance, and both flags must be set for a redraw. Each
// is cleared on its own, the other being set.
TEST_F(SliderRedrawTest, AnObjectsSliderIsRedrawnOnlyWhenShown) {
    SetValue(50);
    PaintWindow();
    RedrawSliderOfObject(Slider().objectIndex);
    EXPECT_EQ(Window(150, 110), kFrameRgb[1]);

    Slider().shown = 0;
    PaintWindow();
    RedrawSliderOfObject(Slider().objectIndex);
    EXPECT_EQ(Window(150, 110), kMarkRgb);

    Slider().shown = 1;
    Slider().slider = 0;
    PaintWindow();
    RedrawSliderOfObject(Slider().objectIndex);
    EXPECT_EQ(Window(150, 110), kMarkRgb);
}

}  // namespace
