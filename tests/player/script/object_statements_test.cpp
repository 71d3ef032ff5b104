// The statements that show, hide, check, activate, stack, colour and
// transform an object of the current screen, and the two that read an
// object's number and a point's angle, run as script lines over the
// headless scene: pixels in the window, queued events and the records.

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/media_records.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/screen_opening.h"
#include "player/script/variables.h"
#include "player/toolbox/gworld.h"
#include "statements_fixture.h"

namespace object_statements_test {
namespace {

using namespace displaytest;
using queuetest::QueuedSummary;
using tbx::MakeRect;

constexpr std::uint32_t kWhite = 0xFFFFFF;
// The effect cases expect this id back from the record once a script line has named "Dissolve",
// since SetUp files the media under it.
constexpr std::uint16_t kDissolveId = 30;

// Sums the three channels against 3 * 128 = 384, so a mean below 128 counts as dark. 0x7F7F7F sums
// to 381 and is dark; 0x808080 sums to 384 and is not.
bool Dark(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 128; }

// Everything a command may change about one object: its record's bytes
// and its instance's fields.
struct ObjectSnapshot {
    std::vector<std::uint8_t> record;
    lv6::ObjectInstance instance;
    // The record is compared byte for byte, but the instance by the fields named here. A command
    // that changes another instance field needs that field added, or the change goes unnoticed.
    friend bool operator==(const ObjectSnapshot& a, const ObjectSnapshot& b) {
        const lv6::ObjectInstance& x = a.instance;
        const lv6::ObjectInstance& y = b.instance;
        return a.record == b.record && x.shown == y.shown && x.active == y.active && x.checked == y.checked &&
               x.offsetX == y.offsetX && x.offsetY == y.offsetY && x.rotation == y.rotation && x.scale == y.scale &&
               x.skewX == y.skewX && x.skewY == y.skewY;
    }
};

// A grey scene holding "Box", a red square (20, 20, 60, 60) framed in
// blue, painted into the window; "Dissolve" names an effect media.
class ObjectStatementsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so its failure has
        // to be looked for here before the scene is built on.
        ASSERT_FALSE(HasFatalFailure());
        AddMedia(kDissolveId, lv6::kMediaEffect).SetName("Dissolve");
        box = AddNamedObject("Box", MakeRect(20, 20, 60, 60));
        boxInstance = InstanceOfObject(box);
        PaintWindow();
        recorder.Clear();
    }

    // The scene composed and copied whole to the window.
    static void PaintWindow() {
        // Compose first: the blit copies what the scene holds at that moment. The scoped port
        // makes the window the target of the copy.
        lv6::RedrawScreenRect(lv6::SceneRect);
        tbx::ScopedPort window(lv6::PlayerPort);
        lv6::BlitSceneToWindow(lv6::SceneRect, tbx::Point{0, 0});
    }
    static lv6::ObjectRecord& Record(std::int16_t object) { return lv6::ObjectListAt(object); }
    // Takes an object index and looks the instance index up on each call, because stacking
    // commands move an object's instance within the list.
    static lv6::ObjectInstance& Instance(std::int16_t object) {
        return lv6::ObjectInstanceAt(InstanceOfObject(object));
    }
    static ObjectSnapshot Snapshot(std::int16_t object) {
        const lv6::ObjectRecord& r = Record(object);
        ObjectSnapshot s;
        // The bytes are copied out, so later writes to the record leave the snapshot as it was.
        s.record.assign(std::begin(r.bytes), std::end(r.bytes));
        s.instance = Instance(object);
        return s;
    }
    // Builds the expected queue from (kind, object) pairs with an empty text. Comparing it whole
    // with Queued() also catches a surplus event or a wrong order.
    static std::vector<QueuedSummary> Events(std::initializer_list<std::pair<std::int16_t, std::int16_t>> list) {
        std::vector<QueuedSummary> out;
        for (const auto& [kind, object] : list) out.push_back({kind, object, ""});
        return out;
    }
    // A scene change the window has not seen yet shows whether a command
    // copied the object to the window.
    void RecolourUnseen(std::uint32_t rgb) const { Record(box).SetBackColor(ColorOf(rgb)); }
    // Puts 30 and 7 into the show effect. Without them a record already holding 65535 and 100
    // would let ExpectNoEffect pass for a command that wrote nothing.
    static void ResetEffects(std::int16_t object) {
        Record(object).SetShowTransition(kDissolveId);
        Record(object).SetShowTransitionSetting(7);
    }
    // 65535 and 100 are what a bare "Show Box" stores too: no effect media, and the default
    // setting. Call ResetEffects before the command for this to prove anything.
    static void ExpectNoEffect(std::int16_t object, const std::string& line) {
        EXPECT_EQ(Record(object).ShowTransition(), 65535) << line;
        EXPECT_EQ(Record(object).ShowTransitionSetting(), 100) << line;
    }

    // Index of the object's record, not of its instance; the helpers above take this one.
    std::int16_t box = -1;
    std::int16_t boxInstance = -1;
};

// --- Show and Hide -------------------------------------------------------------

TEST_F(ObjectStatementsTest, ShowStoresTheEffectAndShowsWithTheShownEvent) {
    struct Case {
        const char* line;
        std::uint16_t effect;
        std::uint16_t value;
        // What Line returns for the script line: 0 on success, otherwise the code of the pending
        // error.
        std::int16_t error;
    };
    // The setting drops its fraction and is kept in 16 bits: 20.9 gives 20, and -3.9 gives -3,
    // stored as 65536 - 3 = 65533. A name that matches no media, such as Sparkle, stores 65535 as
    // the effect but keeps the given setting.
    const Case cases[] = {
        {"Show Box", 65535, 100, 0},
        {"Show Box, Dissolve, 20", kDissolveId, 20, 0},
        // The name as written first, folded, then the argument's value.
        {"Show Box, dissolve, 20.9", kDissolveId, 20, 0},
        {"Show Box, \"Diss\" ++ \"olve\", -3.9", kDissolveId, 65533, 0},
        {"Show Box, Sparkle, 20", 65535, 20, 0},
        // A failing value still shows; the error stays pending.
        {"Show Box, Dissolve, t[9]", kDissolveId, 0, 4},
        {"Show \"B\" ++ \"ox\"", 65535, 100, 0},
    };
    // An array of size 3, so that reading t[9] in the cases fails with error 4.
    std::string dim = "t, 3";
    lv6::Dim(dim);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Hidden before the window is painted, so (40, 40) starts out grey. The red set after that
        // painting can reach the window only if the command both shows the box and draws it
        // afresh.
        Instance(box).shown = 0;
        lv6::EmptyEventQueue();
        RecolourUnseen(kGreen);
        PaintWindow();
        RecolourUnseen(kRed);
        ASSERT_EQ(WindowPixel(40, 40), kGrey);
        EXPECT_EQ(Line(c.line), c.error);
        EXPECT_EQ(Record(box).ShowTransition(), c.effect);
        EXPECT_EQ(Record(box).ShowTransitionSetting(), c.value);
        EXPECT_EQ(Instance(box).shown, 1);
        EXPECT_EQ(WindowPixel(40, 40), kRed);
        EXPECT_EQ(Queued(), Events({{lv6::kEventObjectShown, box}}));
    }
}

TEST_F(ObjectStatementsTest, HideStoresTheHideEffectAndHidesWithTheHiddenEvent) {
    // The bare form writes the same defaults as Show, 65535 and 100, into the hide fields.
    const struct {
        const char* line;
        std::uint16_t effect;
        std::uint16_t value;
    } cases[] = {{"Hide Box", 65535, 100}, {"Hide Box, Dissolve, 5", kDissolveId, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Instance(box).shown = 1;
        PaintWindow();
        lv6::EmptyEventQueue();
        ASSERT_EQ(WindowPixel(40, 40), kRed);
        EXPECT_EQ(Line(c.line), 0);
        EXPECT_EQ(Record(box).HideTransition(), c.effect);
        EXPECT_EQ(Record(box).HideTransitionSetting(), c.value);
        // Hiding with Dissolve must not spill into the show effect; the two are separate fields of
        // the record.
        EXPECT_EQ(Record(box).ShowTransition(), 65535);
        EXPECT_EQ(Instance(box).shown, 0);
        EXPECT_EQ(WindowPixel(40, 40), kGrey);
        EXPECT_EQ(Queued(), Events({{lv6::kEventObjectHidden, box}}));
    }
}

TEST_F(ObjectStatementsTest, WithTheScreenRefreshOffShowAndHideOnlyStoreTheirEffects) {
    // With this flag at 0 the lines still succeed and store their effect, but the shown field, the
    // event queue and the window stay as they were.
    lv6::ThePlayerState.screenRefresh = 0;
    Instance(box).shown = 0;
    EXPECT_EQ(Line("Show Box, Dissolve, 20"), 0);
    EXPECT_EQ(Record(box).ShowTransition(), kDissolveId);
    EXPECT_EQ(Record(box).ShowTransitionSetting(), 20);
    EXPECT_EQ(Instance(box).shown, 0);
    // Set by hand, as the Show above left it at 0 and Hide needs a shown object for its lack of
    // effect to be visible.
    Instance(box).shown = 1;
    EXPECT_EQ(Line("Hide Box, Dissolve, 9"), 0);
    EXPECT_EQ(Record(box).HideTransitionSetting(), 9);
    EXPECT_EQ(Instance(box).shown, 1);
    EXPECT_TRUE(Queued().empty());
    // Still the red painted in SetUp: the shown field was changed by hand since, but nothing was
    // drawn.
    EXPECT_EQ(WindowPixel(40, 40), kRed);
}

TEST_F(ObjectStatementsTest, ShowVRComposesTheSceneOnlyAndPutsTheFlagBack) {
    // Both starting values are tried, since a command that simply left the flag at a fixed value
    // would pass with one of them.
    for (const std::uint8_t before : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(before));
        Instance(box).shown = 0;
        // Painted while the box is hidden, so scene and window are both grey at (40, 40).
        // Afterwards the scene must have turned red and the window must not.
        PaintWindow();
        lv6::EmptyEventQueue();
        ResetEffects(box);
        lv6::ThePlayerState.openingScreen = before;
        EXPECT_EQ(Line("ShowVR Box"), 0);
        EXPECT_EQ(lv6::ThePlayerState.openingScreen, before);
        ExpectNoEffect(box, "ShowVR");
        EXPECT_EQ(Instance(box).shown, 1);
        EXPECT_EQ(ScenePixel(40, 40), kRed);
        // The panorama draws itself in the window; the player copies nothing.
        EXPECT_EQ(WindowPixel(40, 40), kGrey);
        EXPECT_EQ(Queued(), Events({{lv6::kEventObjectShown, box}}));
    }
}

// --- Check marks and activation -------------------------------------------------

TEST_F(ObjectStatementsTest, MarkAndUnMarkSetTheStatePostTheEventAndRedrawOnlyAShownObject) {
    // Each command runs on a shown and on a hidden box: state and event are the same in both, and
    // only the redraw differs.
    const struct {
        const char* line;
        bool shown;
        std::uint8_t checked;
        std::int16_t event;
    } cases[] = {
        {"Mark Box", true, 1, lv6::kEventChecked},
        {"UnMark Box", true, 0, lv6::kEventUnchecked},
        {"Mark Box", false, 1, lv6::kEventChecked},
        {"UnMark Box", false, 0, lv6::kEventUnchecked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << (c.shown ? " shown" : " hidden"));
        Instance(box).shown = c.shown ? 1 : 0;
        // Record and instance each keep a check state. Both start at the opposite of the expected
        // value, so a command that updates just one of them fails.
        Instance(box).checked = 1 - c.checked;
        Record(box).SetChecked(1 - c.checked);
        RecolourUnseen(kRed);
        PaintWindow();
        lv6::EmptyEventQueue();
        ResetEffects(box);
        // Set after the painting, so the window still holds red or, for the hidden box, grey.
        // Yellow there means that the command redrew the object.
        RecolourUnseen(kYellow);
        EXPECT_EQ(Line(c.line), 0);
        EXPECT_EQ(Instance(box).checked, c.checked);
        EXPECT_EQ(Record(box).Checked(), c.checked);
        ExpectNoEffect(box, c.line);
        EXPECT_EQ(Instance(box).shown, c.shown ? 1 : 0);
        EXPECT_EQ(WindowPixel(40, 40), c.shown ? kYellow : kGrey);
        // The redraw posts nothing of its own.
        EXPECT_EQ(Queued(), Events({{c.event, box}}));
    }
}

TEST_F(ObjectStatementsTest, ActiveAndInactivePostTheirEventsWithoutARedraw) {
    const struct {
        const char* line;
        std::uint8_t active;
        std::int16_t event;
    } cases[] = {{"Inactive Box", 0, lv6::kEventDeactivation}, {"Active Box", 1, lv6::kEventActivation}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts from the opposite state, so the expected value has to come from the command.
        Instance(box).active = 1 - c.active;
        lv6::EmptyEventQueue();
        // The new colour is in the record but not in the window; the red found at the end of each
        // pass shows that no redraw took place.
        RecolourUnseen(kYellow);
        EXPECT_EQ(Line(c.line), 0);
        EXPECT_EQ(Instance(box).active, c.active);
        EXPECT_EQ(Queued(), Events({{c.event, box}}));
        EXPECT_EQ(WindowPixel(40, 40), kRed);
    }
}

// --- Stacking and Refresh ----------------------------------------------------------

TEST_F(ObjectStatementsTest, BringToFrontAndSendBehindRestackAndRepaintTheOverlap) {
    // Added after Box, so it lies above it. They overlap from (40, 40) to (60, 60): (50, 50) is in
    // both, (30, 30) in Box alone and (70, 70) in Cover alone.
    const std::int16_t cover = AddNamedObject("Cover", MakeRect(40, 40, 80, 80));
    Record(cover).SetBackColor(ColorOf(kGreen));
    PaintWindow();
    ASSERT_EQ(WindowPixel(50, 50), kGreen);

    EXPECT_EQ(Line("BringToFront Box"), 0);
    // The instance list runs from back to front: the last index is the frontmost object and index
    // 0 the rearmost.
    EXPECT_EQ(InstanceOfObject(box), lv6::LastInstanceIndex);
    EXPECT_EQ(WindowPixel(50, 50), kRed);
    EXPECT_EQ(WindowPixel(70, 70), kGreen);

    EXPECT_EQ(Line("SendBehind Box"), 0);
    EXPECT_EQ(InstanceOfObject(box), 0);
    EXPECT_EQ(WindowPixel(50, 50), kGreen);
    EXPECT_EQ(WindowPixel(30, 30), kRed);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(ObjectStatementsTest, RefreshDrawsWhileTheScreenRefreshIsOffAndLeavesItOff) {
    // Run with the flag off and on, to show that Refresh draws either way and puts back the value
    // it found.
    for (const std::uint8_t refresh : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(refresh));
        RecolourUnseen(kRed);
        PaintWindow();
        lv6::EmptyEventQueue();
        // An effect id no media carries: kept, and drawn as a plain copy.
        Record(box).SetShowTransition(4242);
        Record(box).SetShowTransitionSetting(7);
        RecolourUnseen(kYellow);
        lv6::ThePlayerState.screenRefresh = refresh;
        EXPECT_EQ(Line("Refresh Box"), 0);
        EXPECT_EQ(lv6::ThePlayerState.screenRefresh, refresh);
        EXPECT_EQ(WindowPixel(40, 40), kYellow);
        // Refresh keeps the stored effect and setting, unlike the check mark, appearance and
        // transform commands, which put 65535 and 100 there.
        EXPECT_EQ(Record(box).ShowTransition(), 4242);
        EXPECT_EQ(Record(box).ShowTransitionSetting(), 7);
        EXPECT_TRUE(Queued().empty());
    }
    // Without Refresh the other commands only change their fields.
    lv6::ThePlayerState.screenRefresh = 0;
    EXPECT_EQ(Line("SetObjectBackColor Box, 0, 0, 255"), 0);
    // The field changes at once, 255 * 256 = 65280 for blue, while the window keeps the yellow of
    // the last pass above.
    EXPECT_EQ(Record(box).BackColor(), (tbx::RGBColor{0, 0, 65280}));
    EXPECT_EQ(WindowPixel(40, 40), kYellow);
}

// --- Border, colours and ink --------------------------------------------------------

TEST_F(ObjectStatementsTest, AppearanceCommandsStoreTheirValuesAndRedrawAtOnce) {
    struct Case {
        const char* line;
        // Each command writes different fields, so each case brings its own check of the record,
        // run after the line.
        std::function<void(const lv6::ObjectRecord&)> check;
        std::uint32_t centre;  // the window at (40, 40)
    };
    const auto rgb = [](std::uint16_t r, std::uint16_t g, std::uint16_t b) { return tbx::RGBColor{r, g, b}; };
    // In the second case 255.9 * 256 = 65510.4 gives 65510, -1 * 256 = -256 wraps to 65280, and
    // 256 * 256 = 65536 wraps to 0. The window shows the high byte of each channel, hence
    // 0xFFFF00. The border width is rounded instead: 2.5 gives 3.
    const Case cases[] = {
        {"SetObjectBackColor Box, 255, 128, 0",
         [&](const lv6::ObjectRecord& r) { EXPECT_EQ(r.BackColor(), rgb(65280, 32768, 0)); }, 0xFF8000},
        // × 256 truncated, 16 bits kept.
        {"SetObjectBackColor Box, 255.9, -1, 256",
         [&](const lv6::ObjectRecord& r) { EXPECT_EQ(r.BackColor(), rgb(65510, 65280, 0)); }, 0xFFFF00},
        {"SetObjectForeColor Box, 0, 255, 0",
         [&](const lv6::ObjectRecord& r) { EXPECT_EQ(r.ForeColor(), rgb(0, 65280, 0)); }, kRed},
        {"SetObjectBorder Box, 2.5", [](const lv6::ObjectRecord& r) { EXPECT_EQ(r.Frame(), 3); }, kRed},
        {"SetObjectInk Box, 36, 0",
         [](const lv6::ObjectRecord& r) {
             // Ink 36 also turns on the transparent flag, and the grey scene shows through where
             // the red back colour was.
             EXPECT_EQ(r.Ink(), 36);
             EXPECT_EQ(r.Transparent(), 1);
         },
         kGrey},
        // Only an exact 36 keys out the back colour.
        {"SetObjectInk Box, 36.4, 127.5",
         [](const lv6::ObjectRecord& r) {
             // 36.4 is stored as 36, yet the flag is decided by the value before rounding and
             // stays 0. The blend rounds its half up, 127.5 to 128.
             EXPECT_EQ(r.Ink(), 36);
             EXPECT_EQ(r.Blend(), 128);
             EXPECT_EQ(r.Transparent(), 0);
         },
         kRed},
        {"SetObjectInk Box, 35.6, 0",
         [](const lv6::ObjectRecord& r) {
             // Rounding up to 36 does not count as an exact 36 either.
             EXPECT_EQ(r.Ink(), 36);
             EXPECT_EQ(r.Transparent(), 0);
         },
         kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Colour, flag and ink are put back because an earlier case would otherwise show at the
        // centre. The fore colour and border width may carry over: they do not reach (40, 40),
        // which is 20 pixels from each edge.
        Record(box).SetBackColor(ColorOf(kRed));
        Record(box).SetTransparent(0);
        Record(box).SetInk(0);
        ResetEffects(box);
        PaintWindow();
        EXPECT_EQ(Line(c.line), 0);
        c.check(Record(box));
        ExpectNoEffect(box, c.line);
        EXPECT_EQ(WindowPixel(40, 40), c.centre);
    }
    EXPECT_TRUE(Queued().empty());
}

TEST_F(ObjectStatementsTest, TheBorderTakesTheForeColourAtItsWidth) {
    EXPECT_EQ(Line("SetObjectForeColor Box, 0, 255, 0"), 0);
    EXPECT_EQ(Line("SetObjectBorder Box, 2.5"), 0);
    // 2.5 rounds to a width of 3, drawn inwards from the left edge at 20: columns 20 to 22 are
    // green and 23 is the red fill again.
    EXPECT_EQ(WindowPixel(20, 40), kGreen);
    EXPECT_EQ(WindowPixel(22, 40), kGreen);
    EXPECT_EQ(WindowPixel(23, 40), kRed);
}

// --- Image transforms ---------------------------------------------------------------

class ImageStatementsTest : public ObjectStatementsTest {
protected:
    void SetUp() override {
        ObjectStatementsTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Quarters of a 10 x 10 picture: red, green above; blue, yellow below.
        AddMedia(5, lv6::kMediaImage);
        // Splits the picture at 5 both ways. The object is 60 x 60, so each quarter covers 30 x 30
        // pixels of the window: (110, 50) falls in the red one and (150, 90) in the yellow one.
        WritePicture(lv6::TheScenario.LastMediaIndex, 10, 10, [](int h, int v) {
            if (v < 5) return 0xFF000000 | (h < 5 ? kRed : kGreen);
            return 0xFF000000 | (h < 5 ? kBlue : kYellow);
        });
        pic = AddObject(MakeRect(100, 40, 160, 100), 5);
        Record(pic).SetName("Pic");
        AddInstance(pic);
        // Built once the object has its instance and media, and before the painting that needs the
        // picture.
        lv6::BuildScreenMediaSlots(1);
        PaintWindow();
    }
    std::int16_t pic = -1;
};

TEST_F(ImageStatementsTest, TransformsStoreTheirRoundedValues) {
    constexpr std::int16_t kUnset = lv6::kUnsetTransform;
    // Halves round away from zero: 2.5 gives 3 and -3.5 gives -4. A turn that rounds to 0 is
    // stored as kUnset, while 360 is kept as it is. The scale keeps 16 bits, so 65636 - 65536
    // leaves 100.
    const struct {
        const char* line;
        std::int16_t offsetX, offsetY, rotation, scale, skewX, skewY;
    } cases[] = {
        {"ScrollImage Pic, 2.5, -3.5", 3, -4, kUnset, kUnset, kUnset, kUnset},
        {"RotateImage Pic, 90.4", kUnset, kUnset, 90, kUnset, kUnset, kUnset},
        {"RotateImage Pic, 360", kUnset, kUnset, 360, kUnset, kUnset, kUnset},
        {"RotateImage Pic, 0.4", kUnset, kUnset, kUnset, kUnset, kUnset, kUnset},
        {"ZoomImage Pic, 150", kUnset, kUnset, kUnset, 150, kUnset, kUnset},
        {"ZoomImage Pic, 65636", kUnset, kUnset, kUnset, 100, kUnset, kUnset},
        {"SkewImage Pic, 10, -20", kUnset, kUnset, kUnset, kUnset, 10, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Held across the script line, which works because the transform commands leave the
        // instance at its place in the list.
        lv6::ObjectInstance& instance = Instance(pic);
        instance.offsetX = instance.offsetY = instance.rotation = kUnset;
        instance.scale = instance.skewX = instance.skewY = kUnset;
        // Starts the turn at 45, so that the 0.4 case shows kUnset being written and not merely
        // left over from the reset. The 11 is the length of "RotateImage".
        if (std::strncmp(c.line, "RotateImage", 11) == 0) instance.rotation = 45;
        ResetEffects(pic);
        EXPECT_EQ(Line(c.line), 0);
        EXPECT_EQ(instance.offsetX, c.offsetX);
        EXPECT_EQ(instance.offsetY, c.offsetY);
        EXPECT_EQ(instance.rotation, c.rotation);
        EXPECT_EQ(instance.scale, c.scale);
        EXPECT_EQ(instance.skewX, c.skewX);
        EXPECT_EQ(instance.skewY, c.skewY);
        ExpectNoEffect(pic, c.line);
    }
    // The queue is not emptied between cases, so this one check covers them all.
    EXPECT_TRUE(Queued().empty());
}

TEST_F(ImageStatementsTest, ATurnIsDrawnAtOnceAndATurnOfNoneDrawsThePictureUpright) {
    ASSERT_EQ(WindowPixel(110, 50), kRed);
    ASSERT_EQ(WindowPixel(150, 90), kYellow);
    EXPECT_EQ(Line("RotateImage Pic, 180"), 0);
    // Half a turn swaps the diagonal quarters, which tells it from a mirroring along one axis.
    EXPECT_EQ(WindowPixel(110, 50), kYellow);
    EXPECT_EQ(WindowPixel(150, 90), kRed);
    // An angle of 0 must undo the earlier 180 and redraw at once, not leave the turned picture
    // standing.
    EXPECT_EQ(Line("RotateImage Pic, 0"), 0);
    EXPECT_EQ(WindowPixel(110, 50), kRed);
    EXPECT_EQ(WindowPixel(150, 90), kYellow);
}

// --- Text ---------------------------------------------------------------------------

class TextStatementsTest : public ObjectStatementsTest {
protected:
    void SetUp() override {
        ObjectStatementsTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The records are linked by id: the label names the string and the string names the style.
        // Text can be drawn only when the whole chain is in place, before the first painting.
        lv6::StyleRecord style;
        style.SetName("Plain");
        style.SetFontName("Arial");
        style.SetId(1);
        style.SetSize(14);
        style.SetColor(tbx::RGBColor{0, 0, 0});
        ASSERT_NE(lv6::AppendStyleRecord(style), nullptr);
        lv6::StringRecord* string = lv6::AddStringRecord();
        ASSERT_NE(string, nullptr);
        string->SetStyleId(1);
        stringId = string->Id();
        label = AddObject(MakeRect(80, 20, 180, 50));
        Record(label).SetName("Label");
        Record(label).SetHasText(1);
        Record(label).SetTextId(stringId);
        Record(label).SetBackColor(ColorOf(kWhite));
        AddInstance(label);
        lv6::BuildScreenMediaSlots(1);
        PaintWindow();
    }
    static std::string StringText(std::uint16_t id) {
        // Takes a string id, which must first be turned into a list index; the two are not
        // interchangeable.
        return std::string(lv6::StringListAt(lv6::StringIndexFromId(id)).Text());
    }
    // Counts over a half-open rectangle: the right column and bottom row are left out.
    int DarkPixels(const tbx::Rect& r) const {
        int n = 0;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) n += Dark(WindowPixel(h, v)) ? 1 : 0;
        return n;
    }
    std::uint16_t stringId = 0;
    std::int16_t label = -1;
};

TEST_F(TextStatementsTest, SetObjectTextReplacesTheStringAndRendersItAgain) {
    // One pixel in from the label's edges on each side, so that a line along the edge is not
    // counted as text.
    const tbx::Rect inside = MakeRect(81, 21, 179, 49);
    ASSERT_EQ(DarkPixels(inside), 0);
    EXPECT_EQ(Line("SetObjectText Label, \"WW\" ++ \"WW\""), 0);
    EXPECT_EQ(StringText(stringId), "WWWW");
    // A loose lower bound: it proves that text was drawn without depending on the exact shapes of
    // the font.
    EXPECT_GT(DarkPixels(inside), 20);

    // At most 255 characters.
    EXPECT_EQ(Line("SetObjectText Label, \"" + std::string(300, 'x') + "\""), 0);
    // The 300 characters are cut without an error, as the line above returns 0.
    EXPECT_EQ(StringText(stringId), std::string(255, 'x'));
}

TEST_F(TextStatementsTest, SetObjectTextLeavesAnObjectWithoutItsStringAlone) {
    // Box has no text id; the label's id is made to name no string.
    const ObjectSnapshot boxBefore = Snapshot(box);
    EXPECT_EQ(Line("SetObjectText Box, \"new\""), 0);
    EXPECT_TRUE(Snapshot(box) == boxBefore);
    // The record now points at an id that no string has. The command must neither fail nor write
    // to the string the label used before.
    Record(label).SetTextId(stringId + 50);
    EXPECT_EQ(Line("SetObjectText Label, \"new\""), 0);
    EXPECT_EQ(StringText(stringId), "");
    // An error in the text changes nothing.
    Record(label).SetTextId(stringId);
    std::string dim = "t, 3";
    lv6::Dim(dim);
    // The text is evaluated before anything is stored, so the failing t[9] reports 4 and the
    // string stays empty.
    EXPECT_EQ(Line("SetObjectText Label, t[9]"), 4);
    EXPECT_EQ(StringText(stringId), "");
}

TEST_F(TextStatementsTest, TheRedrawOfATextObjectRendersItsText) {
    // Written straight into the string record, past the command, so nothing is drawn yet and the
    // window still has no dark pixels.
    lv6::StringListAt(lv6::StringIndexFromId(stringId)).SetText("WWWW");
    const tbx::Rect inside = MakeRect(81, 21, 179, 49);
    ASSERT_EQ(DarkPixels(inside), 0);
    lv6::ThePlayerState.screenRefresh = 0;
    EXPECT_EQ(Line("Refresh Label"), 0);
    EXPECT_GT(DarkPixels(inside), 20);
    // Near the lower right corner, beyond the text: the label's white background has to be intact
    // there.
    EXPECT_EQ(WindowPixel(178, 48), kWhite);
}

// --- Numbers and angles -------------------------------------------------------------

TEST_F(ObjectStatementsTest, GetObjectNumberStoresTheObjectIndex) {
    const std::int16_t other = AddNamedObject("Other", MakeRect(100, 100, 120, 120));
    // -1 is no object's index, so a result must have been stored by the command.
    AddNumber("n", -1);
    EXPECT_EQ(Line("GetObjectNumber n, Other"), 0);
    EXPECT_EQ(lv6::VariableListAt(lv6test::IndexOfVariableName("n")).CurrentValue(), other);
    // Run is given box as the object the script belongs to, and MySelf resolves to it.
    EXPECT_EQ(Run("GetObjectNumber n, MySelf", box), -1);
    EXPECT_EQ(lv6::VariableListAt(lv6test::IndexOfVariableName("n")).CurrentValue(), box);

    // A missing object is looked up first: no error for the missing variable.
    EXPECT_EQ(Line("GetObjectNumber nothing, Missing"), 0);
    EXPECT_EQ(Line("GetObjectNumber n, Missing"), 0);
    EXPECT_EQ(lv6::VariableListAt(lv6test::IndexOfVariableName("n")).CurrentValue(), box);
    // With the object found, the missing variable is now reached and gives error 19.
    EXPECT_EQ(Line("GetObjectNumber nothing, Box"), 19);
}

TEST_F(ObjectStatementsTest, AngleFromCenterMeasuresClockwiseFromTwelveWithTheCornerAt45) {
    // 40 wide, 80 high, centred on (100, 80).
    AddNamedObject("Tall", MakeRect(80, 40, 120, 120));
    const std::int16_t a = AddNumber("a", -1);
    // The offsets are measured against the half width 20 and half height 40, so the corner (120,
    // 40) gives 45 although its plain angle would be about 26.6. Points outside the rectangle are
    // fine. Coordinates are rounded first: (119.6, 39.5) becomes (120, 40).
    const struct {
        const char* point;
        double angle;
    } cases[] = {
        {"100, 10", 0},     {"150, 80", 90},    {"100, 140", 180}, {"50, 80", 270},
        {"120, 40", 45},    {"80, 120", 225},   {"120, 120", 135}, {"80, 40", 315},
        {"119.6, 39.5", 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        // Reset to a value outside the angles expected, so that a line which stores nothing cannot
        // pass on the previous result.
        lv6::VariableListAt(a).SetCurrentValue(-1);
        EXPECT_EQ(Line(std::string("AngleFromCenter Tall, ") + c.point + ", a"), 0);
        EXPECT_EQ(lv6::VariableListAt(a).CurrentValue(), c.angle);
    }
    EXPECT_EQ(Line("AngleFromCenter Tall, 1, 2, nothing"), 19);
    // The object is looked up before the variable, so the missing object ends the line quietly and
    // "nothing" raises no error.
    EXPECT_EQ(Line("AngleFromCenter Missing, 1, 2, nothing"), 0);
}

// --- Errors, missing objects ------------------------------------------------------

TEST_F(ObjectStatementsTest, WrongCountsMissingObjectsAndFailedValuesChangeNothing) {
    std::string dim = "t, 3";
    lv6::Dim(dim);
    AddNumber("n", 5);
    // Three groups: a wrong number of arguments gives 2, a missing object gives 0, and a failing
    // value gives 4. In the last group the valid values beside t[9] must not be stored either, so
    // the commands evaluate all of them before writing. Show differs, as it goes ahead with a
    // failed setting.
    const struct {
        const char* line;
        std::int16_t error;
    } cases[] = {
        {"Show Box, Dissolve", 2},
        {"Show", 2},
        {"Hide Box, Dissolve, 1, 2", 2},
        {"ShowVR Box, 1", 2},
        {"Mark Box, 1", 2},
        {"UnMark", 2},
        {"Active Box, 1", 2},
        {"Inactive", 2},
        {"BringToFront Box, 1", 2},
        {"SendBehind", 2},
        {"Refresh Box, 1", 2},
        {"SetObjectText Box", 2},
        {"SetObjectBorder Box", 2},
        {"SetObjectForeColor Box, 1, 2", 2},
        {"SetObjectBackColor Box, 1, 2, 3, 4", 2},
        {"SetObjectInk Box, 36", 2},
        {"ScrollImage Box, 1", 2},
        {"RotateImage Box, 1, 2", 2},
        {"ZoomImage Box", 2},
        {"SkewImage Box, 1", 2},
        {"GetObjectNumber n", 2},
        {"AngleFromCenter Box, 1, 2", 2},
        {"Show Missing", 0},
        {"Hide Missing, Dissolve, 3", 0},
        {"ShowVR Missing", 0},
        {"Mark Missing", 0},
        {"Inactive Missing", 0},
        {"SendBehind Missing", 0},
        {"Refresh Missing", 0},
        {"SetObjectBorder Missing, 4", 0},
        {"SetObjectBackColor Missing, 1, 2, 3", 0},
        {"SetObjectInk Missing, 36, 0", 0},
        {"RotateImage Missing, 30", 0},
        {"SetObjectBorder Box, t[9]", 4},
        {"SetObjectForeColor Box, 255, t[9], 0", 4},
        {"SetObjectBackColor Box, 255, 255, t[9]", 4},
        {"SetObjectInk Box, 36, t[9]", 4},
        {"ScrollImage Box, 3, t[9]", 4},
        {"RotateImage Box, t[9]", 4},
        {"SkewImage Box, t[9], 3", 4},
        {"AngleFromCenter Box, t[9], 2, n", 4},
    };
    // Hidden, so that a Show which wrongly went through would alter the snapshot, the window and
    // the queue.
    Instance(box).shown = 0;
    PaintWindow();
    // Taken once for all cases: none may change the box, and a change made by one would keep
    // failing in those after it.
    const ObjectSnapshot before = Snapshot(box);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Line(c.line), c.error);
        EXPECT_TRUE(Snapshot(box) == before);
        EXPECT_EQ(InstanceOfObject(box), 0);
        EXPECT_EQ(WindowPixel(40, 40), kGrey);
        EXPECT_TRUE(Queued().empty());
        // Guards the lines that name n as their result: they must leave its 5 alone when they
        // fail.
        EXPECT_EQ(lv6::VariableListAt(lv6test::IndexOfVariableName("n")).CurrentValue(), 5);
    }
}

}  // namespace
}  // namespace object_statements_test
