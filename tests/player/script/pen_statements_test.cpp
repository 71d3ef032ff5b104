// The pen statements run as script lines over the headless window: the pen
// kept between lines, its modes and colours, shapes, the window saved into
// and restored from the scene, and drawing into an image target.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "player/model/media_records.h"
#include "player/model/scenario.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/script/pen_statements.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "statements_fixture.h"

namespace pen_statements_test {
namespace {

using displaytest::kGrey;
using displaytest::kRed;
using tbx::MakeRect;

// The colour without its alpha byte, as the pixel readers here return it. The alpha is added only
// where the picture is written.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Starts each test with a fresh pen and a window painted from the scene. Pen statements draw into
// the window and not into the scene, so a drawing is lost at the next copy from the scene unless
// SaveRect has stored it there.
class PenStatementsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before going on.
        ASSERT_FALSE(HasFatalFailure());
        // The pen is global state. Without a reset here and in TearDown, a test would draw with
        // the size, mode and place left by the one before.
        lv6::ResetPenStatements();
        Repaint();
    }
    void TearDown() override {
        lv6::ResetPenStatements();
        StatementsTest::TearDown();
    }
    // The window painted again from the scene, as an update does.
    static void Repaint() {
        ComposeScene();
        lv6::BlitSceneToWindow(lv6::SceneRect, tbx::Point{0, 0});
    }
    // Red pixels of the window within the rectangle.
    int RedPixelsIn(const tbx::Rect& r) const {
        // The right and bottom edges are left out, so the rectangle 0, 0, 200, 150 counts columns
        // 0 to 199 and rows 0 to 149.
        int n = 0;
        for (int v = r.top; v < r.bottom; ++v) {
            for (int h = r.left; h < r.right; ++h) n += WindowPixel(h, v) == kRed ? 1 : 0;
        }
        return n;
    }
    // A shown 40 x 40 white picture object "Pic" at (100, 40), loaded.
    void AddPictureObject() {
        AddMedia(5, lv6::kMediaImage);
        // The picture is written for the last media record, so this must follow AddMedia directly.
        WritePicture(lv6::TheScenario.LastMediaIndex, 40, 40, [](int, int) { return 0xFF000000 | kWhite; });
        const std::int16_t pic = AddObject(MakeRect(100, 40, 140, 80), 5);
        lv6::ObjectListAt(pic).SetName("Pic");
        AddInstance(pic);
        // The slots are built once the record, picture and instance are all in place. The check
        // after it guards PicturePixel, which uses the slot number as an index.
        lv6::BuildScreenMediaSlots(1);
        ASSERT_GE(lv6::FindMediaSlot(5), 0);
        Repaint();
    }
    // Reads the loaded copy of the picture and not the window, and drops the alpha byte.
    // AddPictureObject must have run, and media 5 must still be loaded.
    static std::uint32_t PicturePixel(int h, int v) {
        return tbx::ReadPixel(lv6::LoadedMediaTable[lv6::FindMediaSlot(5)].offscreen.pixMap(), h, v) & 0xFFFFFF;
    }
};

TEST_F(PenStatementsTest, ThePenCarriesFromLineToLine) {
    // Run gives -1 for a script without an error, while Line gives the error number, 0 for none.
    // LineTo takes a place and Line a distance, so the second line goes from (100, 10) to (100,
    // 60).
    ASSERT_EQ(Run("PenColor 255,0,0\rMoveTo 10,10\rLineTo 100,10\rLine 0,50"), -1);
    EXPECT_EQ(WindowPixel(10, 10), kRed);
    EXPECT_EQ(WindowPixel(55, 10), kRed);
    EXPECT_EQ(WindowPixel(100, 10), kRed);
    EXPECT_EQ(WindowPixel(100, 60), kRed);
    EXPECT_EQ(WindowPixel(9, 10), kGrey);
    EXPECT_EQ(WindowPixel(55, 11), kGrey);
    EXPECT_EQ(WindowPixel(100, 61), kGrey);
    // A Point holds the vertical part first, so this is 100 across and 60 down.
    EXPECT_EQ(lv6::ThePenState.location, (tbx::Point{60, 100}));
    // The player port's own pen is back to normal between commands.
    tbx::SetPort(lv6::PlayerPort);
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    EXPECT_EQ(fore, (tbx::RGBColor{0, 0, 0}));
}

TEST_F(PenStatementsTest, PenSizeAndMoveShapeTheLine) {
    ASSERT_EQ(Run("PenColor 255,0,0\rPenSize 3,2\rMoveTo 10,10\rMove 5,5\rLine 10,0"), -1);
    // The pen hangs to the right of and below its place. The line runs from 15 to 25 across, so a
    // pen 3 wide covers columns 15 to 27, and a pen 2 high covers rows 15 and 16: 13 * 2 = 26
    // pixels.
    EXPECT_EQ(RedPixelsIn(MakeRect(0, 0, 200, 150)), (10 + 3) * 2);
    EXPECT_EQ(WindowPixel(15, 15), kRed);
    EXPECT_EQ(WindowPixel(27, 16), kRed);
    EXPECT_EQ(WindowPixel(28, 16), kGrey);
}

// Colour parts are rounded and then stored times 256: 255 gives 65280, 127.4 gives 127 * 256, and
// 0.6 gives 256. A part of 256 would make 65536, one more than 16 bits hold, and reads back as 0.
// PenColor leaves the mode alone, and PenMode the colour.
TEST_F(PenStatementsTest, ColoursAndModesAsStored) {
    const struct {
        const char* line;
        tbx::RGBColor colour;
        std::int16_t mode;
    } cases[] = {
        {"PenColor 255,0,0", {65280, 0, 0}, 2},
        {"PenColor 256,0,0", {0, 0, 0}, 2},
        {"PenColor 0.6,127.4,1", {256, 127 * 256, 256}, 2},
        {"PenMode Invert", {38400, 38400, 38400}, 2},
        {"PenMode blend", {38400, 38400, 38400}, 32},
        {"PenMode Fancy", {38400, 38400, 38400}, 0},
    };
    for (const auto& c : cases) {
        lv6::InitPenState();
        // From the inverting pen, so that a word falling back to 0 shows.
        ASSERT_EQ(Line("PenMode Invert"), 0);
        EXPECT_EQ(Line(c.line), 0) << c.line;
        EXPECT_EQ(lv6::ThePenState.colour, c.colour) << c.line;
        EXPECT_EQ(lv6::ThePenState.mode, c.mode) << c.line;
    }
}

TEST_F(PenStatementsTest, InvertTwiceRestoresTheWindow) {
    ASSERT_EQ(Run("PenMode Invert\rMoveTo 10,20\rLineTo 50,20"), -1);
    EXPECT_NE(WindowPixel(30, 20), kGrey);
    // No PenMode is needed here, because the pen keeps its mode from one run to the next as well
    // as from line to line.
    ASSERT_EQ(Run("MoveTo 10,20\rLineTo 50,20"), -1);
    EXPECT_EQ(WindowPixel(30, 20), kGrey);
    EXPECT_EQ(WindowPixel(10, 20), kGrey);
}

TEST_F(PenStatementsTest, TheQuarterArcLiesTopRight) {
    ASSERT_EQ(Run("PenColor 255,0,0\rFrameArc 0,0,100,100,0,90"), -1);
    // Angles start at twelve o'clock and go clockwise, so 0 and 90 give the quarter above and to
    // the right of the centre (50, 50). The rectangles stay two pixels off the centre lines, where
    // the ends of the arc lie.
    EXPECT_GT(RedPixelsIn(MakeRect(52, 0, 100, 48)), 50);
    EXPECT_EQ(RedPixelsIn(MakeRect(0, 0, 48, 100)), 0);
    EXPECT_EQ(RedPixelsIn(MakeRect(0, 52, 100, 100)), 0);
    // Nothing inside the arc.
    EXPECT_EQ(RedPixelsIn(MakeRect(55, 20, 80, 45)), 0);
}

TEST_F(PenStatementsTest, ShapesOfFourNumbersOrOfAnObject) {
    // Hidden, so that a repaint leaves its place grey.
    AddNamedObject("Button1", MakeRect(20, 30, 60, 70), false);
    // Three pixels tell the shapes apart: the centre is red only when the shape is filled, the
    // corner only for rectangles, and the side for each full outline or filling. Numbers are
    // rounded, so 20.4 and 29.6 mean 20 and 30. An arc given an object needs no angles and goes
    // all the way round, but given four numbers alone it is refused with 2. An unknown object
    // draws nothing and gives no error.
    const struct {
        const char* line;
        std::int16_t error;
        bool centre, corner, side;  // red at (40, 50), (20, 30), (20, 50)
    } cases[] = {
        {"FrameArc Button1", 0, false, false, true},
        {"FrameOval 20,30,60,70", 0, false, false, true},
        {"PaintOval Button1", 0, true, false, true},
        {"PaintArc Button1", 0, true, false, true},
        {"FrameRect Button1", 0, false, true, true},
        {"PaintRect 20.4,29.6,60,70", 0, true, true, true},
        {"PaintArc 20,30,60,70,0,90.9", 0, false, false, false},
        {"FrameArc 20,30,60,70", 2, false, false, false},
        {"FrameRect 20,30,60", 2, false, false, false},
        {"PaintRect NoSuchThing", 0, false, false, false},
    };
    for (const auto& c : cases) {
        Repaint();
        lv6::InitPenState();
        ASSERT_EQ(Line("PenColor 255,0,0"), 0);
        EXPECT_EQ(Line(c.line), c.error) << c.line;
        EXPECT_EQ(WindowPixel(40, 50) == kRed, c.centre) << c.line;
        EXPECT_EQ(WindowPixel(20, 30) == kRed, c.corner) << c.line;
        EXPECT_EQ(WindowPixel(20, 50) == kRed, c.side) << c.line;
        // Equal counts mean that no red pixel lies outside the bounds of the shape.
        EXPECT_EQ(RedPixelsIn(MakeRect(0, 0, 200, 150)), RedPixelsIn(MakeRect(20, 30, 60, 70))) << c.line;
    }
    // The wedge from 6 to 9 o'clock.
    Repaint();
    ASSERT_EQ(Run("PenColor 255,0,0\rPaintArc 20,30,60,70,180,90.9"), -1);
    // The centre is (40, 50) and rows count downwards, so this pixel is below and to the left. The
    // next two lie in the neighbouring quarters.
    EXPECT_EQ(WindowPixel(30, 60), kRed);
    EXPECT_EQ(WindowPixel(50, 60), kGrey);
    EXPECT_EQ(WindowPixel(30, 40), kGrey);
}

TEST_F(PenStatementsTest, SaveRectKeepsDrawingThroughARepaint) {
    // The rectangle reaches past the window on all sides, which must give no error and still save
    // what lies inside.
    ASSERT_EQ(Run("PenColor 255,0,0\rMoveTo 10,10\rLineTo 190,10\rSaveRect -10,-10,5000,5000"), -1);
    EXPECT_EQ(ScenePixel(100, 10), kRed);
    // The scene is only copied to the window here, without ComposeScene, so that the test sees it
    // just as SaveRect left it.
    lv6::BlitSceneToWindow(lv6::SceneRect, tbx::Point{0, 0});
    EXPECT_EQ(WindowPixel(100, 10), kRed);
    EXPECT_EQ(WindowPixel(100, 11), kGrey);

    // Only the rectangle saved survives.
    ASSERT_EQ(Run("MoveTo 10,50\rLineTo 190,50\rSaveRect 0,40,100,60"), -1);
    lv6::BlitSceneToWindow(lv6::SceneRect, tbx::Point{0, 0});
    EXPECT_EQ(WindowPixel(50, 50), kRed);
    EXPECT_EQ(WindowPixel(150, 50), kGrey);
}

TEST_F(PenStatementsTest, RestoreRectRemovesDrawing) {
    // RestoreRect copies the scene back over the window, and the scene never received the line.
    // Only the part up to 100 across goes, so 50 turns grey and 150 stays red.
    ASSERT_EQ(Run("PenColor 255,0,0\rMoveTo 10,10\rLineTo 190,10\rRestoreRect 0,0,100,20"), -1);
    EXPECT_EQ(WindowPixel(50, 10), kGrey);
    EXPECT_EQ(WindowPixel(150, 10), kRed);
    ASSERT_EQ(Line("RestoreRect -5,-5,900,900"), 0);
    EXPECT_EQ(RedPixelsIn(MakeRect(0, 0, 200, 150)), 0);
}

TEST_F(PenStatementsTest, ATargetTakesTheDrawingUntilItIsGone) {
    AddPictureObject();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* line : {"SelectDrawingTarget Pic", "PenColor 255,0,0", "MoveTo 0,5", "LineTo 39,5"}) {
        ASSERT_EQ(Line(line), 0) << line;
    }
    EXPECT_EQ(lv6::ScriptDrawTarget, lv6::ObjectListAt(0).Id());
    // Drawing into a target counts from the corner of the picture. Its pixel (20, 5) belongs to
    // the window pixel (120, 45), as the object stands at (100, 40).
    EXPECT_EQ(PicturePixel(20, 5), kRed);
    // The window shows it only when the object is drawn again.
    EXPECT_EQ(WindowPixel(120, 45), kWhite);
    // The window pen is left as it was.
    EXPECT_EQ(lv6::ThePenState.location, (tbx::Point{0, 0}));
    EXPECT_EQ(lv6::ThePenState.colour, (tbx::RGBColor{38400, 38400, 38400}));
    EXPECT_EQ(tbx::GetPort(), lv6::PlayerPort);
    Repaint();
    EXPECT_EQ(WindowPixel(120, 45), kRed);

    // The picture unloaded, as a screen change without it does.
    lv6::ReleaseScreenMediaSlots(0);
    // The first statement that finds the picture gone drops the target and draws in the window.
    // The colour is set again because the earlier PenColor went to the target's pen and the window
    // pen never turned red.
    ASSERT_EQ(Run("PenColor 255,0,0\rMoveTo 0,100\rLineTo 30,100"), -1);
    EXPECT_EQ(lv6::ScriptDrawTarget, -1);
    EXPECT_EQ(WindowPixel(15, 100), kRed);
}

TEST_F(PenStatementsTest, AnErrorLeavesPenAndPortsAlone) {
    // The array has 3 elements, so t[9] fails while the arguments are read. It stands in different
    // positions below, because a statement must have all its values before it touches the pen or
    // the port.
    ASSERT_EQ(Run("Dim t, 3\rPenSize 3,3\rMoveTo 10,10"), -1);
    const lv6::PenState before = lv6::ThePenState;
    tbx::GrafPtr other = lv6::SceneOffscreen.world;
    // A port other than the player's is made current, so that a statement which switches ports and
    // then fails without switching back is noticed.
    tbx::SetPort(other);
    for (const char* line : {"LineTo t[9], 50", "PaintRect 0,0,t[9],50", "PenColor 255,t[9],0", "PenMode",
                             "FrameArc 0,0,50,50,t[9],90", "SaveRect 0,0,t[9],50", "DeskTopColor 0,0",
                             "DeskTopColor 0,t[9],0"}) {
        EXPECT_NE(Line(line), 0) << line;
        EXPECT_EQ(tbx::GetPort(), other) << line;
        EXPECT_EQ(lv6::ThePenState.location, before.location) << line;
        EXPECT_EQ(lv6::ThePenState.width, before.width) << line;
        EXPECT_EQ(lv6::ThePenState.colour, before.colour) << line;
    }
    tbx::SetPort(lv6::PlayerPort);
    EXPECT_EQ(RedPixelsIn(MakeRect(0, 0, 200, 150)), 0);
    EXPECT_EQ(WindowPixel(30, 30), kGrey);
    EXPECT_EQ(Line("DeskTopColor 0,0,0"), 0);
    EXPECT_EQ(WindowPixel(30, 30), kGrey);
}

TEST_F(PenStatementsTest, PickPenColorTakesThePixelUnderTheMouse) {
    ASSERT_EQ(Run("PenColor 255,0,0\rPaintRect 10,10,30,30\rPenColor 0,0,255"), -1);
    // The pointer is given in screen coordinates, vertical part first, so the window origin is
    // added to reach (20, 20) inside the red square. The pen is blue by then, so a red result can
    // only come from the pixel.
    host.user().pointer = tbx::Point{static_cast<std::int16_t>(host.WindowOrigin().v + 20),
                                     static_cast<std::int16_t>(host.WindowOrigin().h + 20)};
    ASSERT_EQ(Line("PickPenColor whatever, it, says"), 0);
    // Only the high byte of red is compared, so the test does not depend on how the low byte is
    // filled.
    EXPECT_EQ(lv6::ThePenState.colour.red >> 8, 255);
    EXPECT_EQ(lv6::ThePenState.colour.green, 0);
    EXPECT_EQ(lv6::ThePenState.colour.blue, 0);
}

TEST_F(PenStatementsTest, RunStartResetsThePenButNotTheTarget) {
    ASSERT_EQ(Run("PenSize 4,4\rMoveTo 7,7\rPenMode Invert"), -1);
    // Any number will do as the target, since nothing is drawn after it and it is only compared.
    lv6::ScriptDrawTarget = 123;
    lv6::InitScriptVocabulary();
    EXPECT_EQ(lv6::ThePenState.width, 1);
    EXPECT_EQ(lv6::ThePenState.location, (tbx::Point{0, 0}));
    EXPECT_EQ(lv6::ThePenState.mode, 0);
    EXPECT_EQ(lv6::ScriptDrawTarget, 123);
}

}  // namespace
}  // namespace pen_statements_test
