// Text objects on the stage, drawn into a world of the test's own standing
// for the stage: the text rectangle each kind of object takes at the zoom,
// the font size and picture of each zoom and smoothing, the colour chosen
// by the style's flag, alignment, the placeholders of the edited screen and
// the clock, what a missing string or style, a key colour, "&" and an empty
// rectangle give, and a turned object's zoomed frame. Rectangles and
// colours are asserted, never glyph shapes.
#include "player/authoring/stage/stage_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/runtime/path_geometry.h"
#include "player/runtime/player_state.h"
#include "player/shell/program_entry.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/locale_time.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/region.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/text.h"
#include "player/toolbox/user.h"
#include "support/player/quarter_turn.h"
#include "support/player/scenario_fixture.h"

namespace stage_text_test {
namespace {

using lv6::StageText;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

// Plain 0xRRGGBB values. No fore, back or style colour used below equals this grey, so outside the
// letters a pixel that still holds it has not been drawn on.
constexpr std::uint32_t kGround = 0x404040;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// Widens each 8-bit part to 16 bits by repeating its byte: 0xC0 * 0x101 gives 0xC0C0 and 0xFF
// gives 0xFFFF. Whichever byte of the part is kept, a drawn pixel reads back as the same 0xRRGGBB
// and can be compared for equality.
tbx::RGBColor Wide(std::uint32_t rgb) {
    const auto c = [rgb](int shift) { return static_cast<std::uint16_t>(((rgb >> shift) & 0xFF) * 0x101); };
    return tbx::RGBColor{c(16), c(8), c(0)};
}

// The bounds of the pixels that pass the test (empty when none does).
struct Area {
    // The right and bottom edges are exclusive, as in Rect. An Area without pixels comes out of
    // AreaOf inside out, so look at count before trusting the edges or width(); rect() does that
    // itself.
    int left = 0, top = 0, right = 0, bottom = 0, count = 0;
    Rect rect() const { return count ? MakeRect(left, top, right, bottom) : Rect{}; }
    int width() const { return right - left; }
};

// Sets up a scenario of one sequence and one screen and makes a 32-bit world current as the
// drawing target. The tests add styles and text objects, call DrawStageTextObject, then look both
// at the pixels of the target and at what StageText() recorded of that draw. The record is shared
// by successive draws, so it has to be read before the next one.
class StageTextTest : public lv6test::ScenarioTest {
protected:
    // The records are made after the base fixture's own set-up, and the target becomes current
    // last. A failed ASSERT leaves SetUp early, and googletest then skips the test body.
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_TRUE(target.valid());
        ASSERT_NE(lv6::AddSequenceRecord("Lessons"), nullptr);
        lv6::ScreenRecord* screen = lv6::AddScreenRecord(MakeRect(0, 0, 640, 480), false);
        ASSERT_NE(screen, nullptr);
        screen->SetName("Home");
        // AddText hangs its objects on this screen, and the placeholder test expects its values to
        // be the ones shown.
        lv6::EditorScreenId = static_cast<std::int16_t>(screen->Id());
        // Records are named by id but the player state holds indexes, so both indexes are looked
        // up here for comparison with currentScreen and currentSequence.
        screenIndex = lv6::ScreenIndexFromId(screen->Id());
        sequenceIndex = lv6::SequenceIndexFromId(screen->SequenceId());
        ASSERT_GE(sequenceIndex, 0);
        lv6::TheScenario.DocumentDepth = 32;
        // With the setting on, the style's own flag decides whether a text is smoothed. The zoom
        // test shows that both are needed.
        lv6::PlayerSettings.Set(settings::SmoothText, std::uint8_t{1});
        // StageText() outlives a single test, so what an earlier one recorded is dropped before
        // drawing starts.
        lv6::ResetStageText();
        tbx::FillPixMap(target.pixels(), 0xFF000000u | kGround);
        // Remembers the world that was current so that TearDown can put it back. The target is a
        // member and is destroyed only after TearDown, and must not still be the current world
        // then.
        tbx::GetGWorld(&savedWorld, &savedDevice);
        tbx::SetGWorld(target.get(), nullptr);
    }
    // Puts the world back first, then clears the globals that drawing has changed. The scratch
    // region's handle is set to null once disposed of, so that later code does not meet a dead
    // handle.
    void TearDown() override {
        tbx::SetGWorld(savedWorld, savedDevice);
        lv6::ResetStageText();
        tbx::DisposeRgn(lv6::ScratchRegion);
        lv6::ScratchRegion = nullptr;
        lv6::EditorScreenId = -1;
        lv6::ThePlayerState.currentScreen = -1;
        lv6::ThePlayerState.currentSequence = -1;
        ScenarioTest::TearDown();
    }

    // Arial, black in its own colour, not smoothed.
    static lv6::StyleRecord& AddStyle(std::uint16_t size, std::int16_t alignment = 0) {
        std::string name = "Style";
        lv6::StyleRecord* style = lv6::NewStyle(name);
        EXPECT_NE(style, nullptr);
        style->SetSize(size);
        // 0 sets lines to the left, 1 centres them and -1 sets them to the right, as the alignment
        // test checks.
        style->SetAlignment(alignment);
        style->SetColor(Wide(kBlack));
        // 0 keeps the style's own colour; 1 would take the object's fore colour instead.
        style->SetObjectColor(0);
        style->SetAntiAliased(0);
        return *style;
    }
    // A text object of the edited screen showing the text in the style,
    // black on white; its index.
    static std::int16_t AddText(const std::string& text, const Rect& bounds, std::uint16_t styleId) {
        lv6::StringRecord* string = lv6::AddStringRecord();
        // An EXPECT, because ASSERT_NE expands to a plain return and cannot stand in a function
        // that returns a value.
        EXPECT_NE(string, nullptr);
        string->SetText(text);
        string->SetStyleId(styleId);
        lv6::ObjectRecord* object =
            lv6::AddObjectRecord(static_cast<std::uint16_t>(lv6::EditorScreenId), bounds, false, false);
        EXPECT_NE(object, nullptr);
        object->SetHasText(1);
        object->SetTextId(string->Id());
        object->SetBounds(bounds);
        // The crop rectangle serves as the frame of a turned object. Here it equals the bounds, so
        // a test that only sets a rotation turns the text within its own rectangle.
        object->SetCropRect(bounds);
        // Blue, while AddStyle gives black: letters drawn in the wrong one of the two colours can
        // be told apart.
        object->SetForeColor(Wide(kBlue));
        object->SetBackColor(Wide(kWhite));
        object->SetInk(0);
        object->SetBlend(0);
        object->SetTransparent(0);
        object->SetRotation(0);
        // Without a region nothing masks the text; the masking test puts one in.
        object->shapeRegion.Reset();
        // The object just added is the last one, so the last index is its own. It has to be read
        // before another object is added.
        return lv6::TheScenario.LastObjectIndex;
    }

    // Reads the target, whichever world is current, and drops the top byte that FillPixMap was
    // given as 0xFF, so that results compare with the constants above.
    std::uint32_t Pixel(int h, int v) const { return tbx::ReadPixel(target.pixels(), h, v) & 0xFFFFFF; }
    // Finds the tightest rectangle round the pixels in r that pass the test, and how many there
    // are. It reads the target alone; the test of the cut picture compares its two worlds with its
    // own loop.
    template <typename Test>
    Area AreaOf(const Rect& r, Test test) const {
        // Starts inside out, with left at r's right edge and right at its left, so that the first
        // hit sets the four edges through min and max.
        Area a{r.right, r.bottom, r.left, r.top, 0};
        // Keeps the scan within the target, so a caller may pass a rectangle that reaches past it
        // without reading outside the pixels.
        for (int v = std::max<int>(r.top, kTop); v < std::min<int>(r.bottom, kBottom); ++v) {
            for (int h = std::max<int>(r.left, kLeft); h < std::min<int>(r.right, kRight); ++h) {
                if (!test(Pixel(h, v))) continue;
                ++a.count;
                // One is added because the edge is exclusive: a single hit at h = 5 gives left 5
                // and right 6, a width of 1.
                a.left = std::min(a.left, h), a.right = std::max(a.right, h + 1);
                a.top = std::min(a.top, v), a.bottom = std::max(a.bottom, v + 1);
            }
        }
        return a;
    }
    // Counts as ink whatever is neither white nor ground, so it fits texts on AddText's white
    // back. On a coloured back the whole rectangle would count.
    Area Ink(const Rect& r) const {
        return AreaOf(r, [](std::uint32_t c) { return c != kWhite && c != kGround; });
    }
    // Scans the whole target, not just the object's rectangle, so a pixel drawn outside the
    // expected place widens the result and fails the comparison.
    Area NotGround() const {
        return AreaOf(MakeRect(kLeft, kTop, kRight, kBottom), [](std::uint32_t c) { return c != kGround; });
    }
    // Row by row from the top left corner: pixel (h, v) is at (v - kTop) * (kRight - kLeft) + (h -
    // kLeft). The turning test indexes it that way.
    std::vector<std::uint32_t> AllPixels() const {
        std::vector<std::uint32_t> out;
        for (int v = kTop; v < kBottom; ++v)
            for (int h = kLeft; h < kRight; ++h) out.push_back(Pixel(h, v));
        return out;
    }

    // 640 by 420 pixels. The origin lies 20 pixels inside the world, so drawing that strays a
    // little to the left of or above zero still shows.
    static constexpr int kLeft = -20, kTop = -20, kRight = 620, kBottom = 400;
    tbx::ScopedTestFont font;
    tbx::ScopedGWorld target{MakeRect(kLeft, kTop, kRight, kBottom), 32};
    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    std::int16_t screenIndex = -1;
    std::int16_t sequenceIndex = -1;
};

// Checks an order of precedence: a rotation wins over the path, the path counts only when the
// object takes it as its shape and the id is found, and otherwise the bounds are used. The chosen
// rectangle is scaled afterwards.
TEST_F(StageTextTest, TheTextRectangleIsTheFrameOfATurnedObjectThePathsBoundsOrTheRectangleAtTheZoom) {
    lv6::PathRecord* path = lv6::AddPathRecord();
    ASSERT_NE(path, nullptr);
    const struct {
        int kind;
        float x, y;
    } points[] = {{1, 0, 0}, {3, 8, 0}, {0, 8, 8}, {0, 0, 8}, {3, 40, 0}, {0, 40, 40}, {0, 80, 40}};
    for (int i = 0; i < 7; ++i) {
        path->SetPoint(i, points[i].x, points[i].y);
        path->SetPointKind(i, static_cast<std::uint8_t>(points[i].kind));
    }
    // Takes the index of the last point, not the number of points: seven points give 6.
    path->SetLastPoint(6);
    const std::uint16_t pathId = path->Id();
    // The expected rectangle comes from the runtime's own path geometry. The two checks after it
    // make sure it is not empty, since an empty one would make the path case prove little.
    Rect pathRect = lv6::GetPathPointsBounds(*path);
    ASSERT_GT(tbx::RectWidth(pathRect), 0);
    ASSERT_GT(tbx::RectHeight(pathRect), 0);
    // A path's points count from the object's top left corner, so its bounds are moved by the
    // (100, 50) where the object stands.
    tbx::OffsetRect(&pathRect, 100, 50);

    const Rect bounds = MakeRect(100, 50, 220, 110);
    // Ten pixels larger than the bounds on each side, so the result shows which of the two
    // rectangles was taken.
    const Rect frame = MakeRect(90, 40, 230, 120);
    const std::uint16_t style = AddStyle(14).Id();
    struct Case {
        const char* name;
        std::uint16_t angle;
        std::uint16_t inPath;
        std::uint16_t pathId;
        Rect unzoomed;
    };
    const Case cases[] = {
        {"turned: its frame, whatever its path", 30, 1, pathId, frame},
        {"in its path's shape", 0, 1, pathId, pathRect},
        {"a path id naming no path", 0, 1, 999, bounds},
        {"a path not taken as its shape", 0, 0, pathId, bounds},
    };
    for (const float zoom : {1.0f, 2.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at zoom " + std::to_string(zoom));
            lv6::EditZoom = zoom;
            const std::int16_t index = AddText("Text", bounds, style);
            lv6::ObjectRecord& object = lv6::ObjectListAt(index);
            object.SetRotation(c.angle);
            object.SetCropRect(frame);
            object.SetTextInPath(c.inPath);
            object.SetVertexPathId(c.pathId);
            lv6::DrawStageTextObject(index);
            // Scaled after the choice. At zoom 2 the frame (90, 40, 230, 120) becomes (180, 80,
            // 460, 240), and the whole picture is then (0, 0, 280, 160): the same size, but
            // starting at zero.
            const Rect expected = lv6::StageScaleRect(c.unzoomed);
            EXPECT_EQ(StageText().textRect, expected);
            EXPECT_EQ(StageText().wholePicture, MakeRect(0, 0, tbx::RectWidth(expected), tbx::RectHeight(expected)));
        }
    }
}

// A positive zoom multiplies the point size and a negative one divides it: 14 points become 28 at
// 2 and 7 at -2. Smoothing multiplies both the points and the picture's sides by four, and happens
// only when the setting and the style's flag are both on.
TEST_F(StageTextTest, TheFontAndPictureFollowTheZoomAndFourTimesWhenSmoothed) {
    const Rect bounds = MakeRect(40, 30, 240, 90);
    struct Case {
        float zoom;
        std::uint8_t setting;
        std::uint8_t antiAliased;
        int fontHeight;  // -MulDiv(points, 96, 72)
        int scale;
    };
    const Case cases[] = {
        {1.0f, 1, 0, -19, 1},   // 14 points
        {2.0f, 1, 0, -37, 1},   // 28
        {2.0f, 1, 1, -149, 4},  // 112
        {2.0f, 0, 1, -37, 1},   // the setting off: not smoothed
        {1.0f, 1, 1, -75, 4},   // 56
        {-2.0f, 1, 0, -9, 1},   // 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " setting " << int{c.setting} << " smooth "
                                          << int{c.antiAliased});
        // Refilled for each case. Otherwise the larger rectangle left by zoom 2 would still count
        // in NotGround when a smaller zoom is checked.
        tbx::FillPixMap(target.pixels(), 0xFF000000u | kGround);
        lv6::EditZoom = c.zoom;
        lv6::PlayerSettings.Set(settings::SmoothText, c.setting);
        lv6::StyleRecord& style = AddStyle(14);
        style.SetAntiAliased(c.antiAliased);
        const std::int16_t index = AddText("Zoomed text", bounds, style.Id());
        lv6::DrawStageTextObject(index);
        const Rect zoomed = lv6::StageScaleRect(bounds);
        // The points are turned into pixels at 96 to the inch and rounded to the nearest: 14
        // points are 18.67, so -19, and 112 points are 149.33, so -149.
        EXPECT_EQ(StageText().lastFontHeight, c.fontHeight);
        // With smoothing at zoom 2 the 200 by 60 object is 400 by 120 on the stage, and its
        // picture is 1600 by 480.
        EXPECT_EQ(StageText().lastPictureRect,
                  MakeRect(0, 0, c.scale * tbx::RectWidth(zoomed), c.scale * tbx::RectHeight(zoomed)));
        EXPECT_FALSE(StageText().picture) << "the picture is disposed of";
        // The copy lays the picture, reduced, over the zoomed rectangle alone.
        EXPECT_EQ(NotGround().rect(), zoomed);
    }
}

TEST_F(StageTextTest, TheStylesColourUnlessItsFlagGivesTheObjects) {
    const Rect bounds = MakeRect(10, 10, 210, 70);
    for (const std::uint8_t objectColour : {0, 1}) {
        SCOPED_TRACE(int{objectColour});
        tbx::FillPixMap(target.pixels(), 0xFF000000u | kGround);
        lv6::StyleRecord& style = AddStyle(14);
        style.SetColor(Wide(kRed));
        style.SetObjectColor(objectColour);
        const std::int16_t index = AddText("Coloured text", bounds, style.Id());
        lv6::DrawStageTextObject(index);
        // The style is red and the object blue. The texts here are not smoothed, so letters have
        // the exact colour and the count of the other one must be zero.
        const std::uint32_t expected = objectColour ? kBlue : kRed;
        const std::uint32_t other = objectColour ? kRed : kBlue;
        EXPECT_EQ(StageText().textColor, Wide(expected));
        EXPECT_GT(AreaOf(bounds, [&](std::uint32_t c) { return c == expected; }).count, 0);
        EXPECT_EQ(AreaOf(bounds, [&](std::uint32_t c) { return c == other; }).count, 0);
    }
    // Whatever fore colour the target had, the letters keep theirs.
    tbx::FillPixMap(target.pixels(), 0xFF000000u | kGround);
    // A copy between pixel maps can be tinted by the fore colour of the world it goes to, so the
    // target gets a strong green to show that the drawing guards against it.
    const tbx::RGBColor green{0, 0xFFFF, 0};
    tbx::RGBForeColor(&green);
    lv6::DrawStageTextObject(AddText("Coloured text", bounds, AddStyle(14).Id()));
    EXPECT_GT(AreaOf(bounds, [](std::uint32_t c) { return c == kBlack; }).count, 0);
    // The shift is done before the comparison, so this sets the green byte against the red one.
    // Ground, white and black have the two equal and do not count, while a tint such as 0x00FF00
    // does.
    EXPECT_EQ(AreaOf(bounds, [](std::uint32_t c) { return (c & 0xFF00) > (c & 0xFF0000) >> 8; }).count, 0);
    tbx::RGBColor after;
    tbx::GetForeColor(&after);
    // The drawing must also leave the target's own fore colour as it found it.
    EXPECT_EQ(after, green);
}

TEST_F(StageTextTest, EachLineIsPlacedByTheStylesAlignment) {
    const Rect bounds = MakeRect(20, 20, 420, 120);
    for (const std::int16_t alignment : {0, 1, -1}) {
        SCOPED_TRACE(alignment);
        tbx::FillPixMap(target.pixels(), 0xFF000000u | kGround);
        // The carriage return breaks the line. The first line is much shorter than the second, so
        // the three alignments put it in clearly different places. Its letters leave no blank row
        // within them, which the split below relies on; the dot of an "i" there would end the band
        // too soon.
        const std::int16_t index = AddText("ab\rthe second line is longer", bounds, AddStyle(14, alignment).Id());
        lv6::DrawStageTextObject(index);
        // The lines as bands of rows with ink, split at the first blank row.
        const Area all = Ink(bounds);
        ASSERT_GT(all.count, 0);
        // Walks down from the first row with ink to the first row without, which is the gap
        // between the two lines.
        int split = all.top;
        while (split < all.bottom && Ink(MakeRect(bounds.left, split, bounds.right, split + 1)).count > 0) ++split;
        const Area first = Ink(MakeRect(bounds.left, all.top, bounds.right, split));
        const Area second = Ink(MakeRect(bounds.left, split, bounds.right, all.bottom));
        ASSERT_GT(first.count, 0);
        ASSERT_GT(second.count, 0);
        ASSERT_LT(first.width(), second.width());
        for (const Area& line : {first, second}) {
            if (alignment == 0) {
                EXPECT_NEAR(line.left, bounds.left, 3);
            } else if (alignment == -1) {
                EXPECT_NEAR(line.right, bounds.right, 3);
            } else {
                // The sum of the edges is twice the middle, so nothing has to be halved: the
                // bounds give 20 + 420 = 440, and a difference of 4 in the sum is 2 pixels in the
                // middle.
                EXPECT_NEAR(line.left + line.right, bounds.left + bounds.right, 4);
            }
        }
    }
    // A line too long for the width wraps between words.
    tbx::FillPixMap(target.pixels(), 0xFF000000u | kGround);
    const Rect narrow = MakeRect(20, 20, 120, 200);
    lv6::DrawStageTextObject(AddText("words that wrap in a narrow box", narrow, AddStyle(14).Id()));
    // The letters are 19 pixels high at 14 points, so ink taller than 38 pixels shows that the
    // text was broken into several lines.
    EXPECT_GT(Ink(narrow).bottom - Ink(narrow).top, 2 * 19);
    EXPECT_LE(Ink(narrow).right, narrow.right);
}

// A placeholder is replaced only when it is the whole text. Case does not matter, and words before
// it, a "!" after it or an unknown name leave the text as written.
TEST_F(StageTextTest, AWholePlaceholderShowsTheEditedScreensValueAndTheScreenStaysCurrent) {
    const Rect bounds = MakeRect(10, 10, 300, 60);
    const std::uint16_t style = AddStyle(14).Id();
    // Set to something other than the edited screen, so that the change can be seen. Only the
    // first case starts from these numbers; the later ones check that the edited screen is still
    // current, since drawing does not put the old values back.
    lv6::ThePlayerState.currentScreen = 7;
    lv6::ThePlayerState.currentSequence = 5;
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"#ScreenName", "Home"},
        {"#sequencename", "Lessons"},
        {"Welcome to #ScreenName", "Welcome to #ScreenName"},
        {"#ScreenName!", "#ScreenName!"},
        {"#NoSuchVariable", "#NoSuchVariable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        lv6::DrawStageTextObject(AddText(c.text, bounds, style));
        EXPECT_EQ(StageText().text, c.shown);
        EXPECT_EQ(lv6::ThePlayerState.currentScreen, screenIndex);
        EXPECT_EQ(lv6::ThePlayerState.currentSequence, sequenceIndex);
    }
}

TEST_F(StageTextTest, DatePlaceholdersReadTheClock) {
    const char* tz = std::getenv("TZ");
    // Copied into a string, because the pointer from getenv may no longer be good once setenv has
    // changed the variable.
    const std::string savedTz = tz ? tz : "";
    ::setenv("TZ", "UTC0", 1);
    tbx::SetLocaleOverride("en_US");
    tbx::FakeClock clock;
    // Drawing reads this clock while useClock lives, so the expected dates and times are fixed.
    tbx::ScopedClock useClock(clock);
    // 2023-11-14 14:05:09 UTC.
    clock.SetWallSeconds(1699970709);
    const std::uint16_t style = AddStyle(14).Id();
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"#Date", "11/14/23"},
        {"#LongDate", "Tuesday, November 14, 2023"},
        {"#Time", "14:05"},
        {"#LongTime", "14:05:09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The times come out on the 24-hour clock, 14:05 and not 2:05 PM, although the locale is
        // en_US.
        lv6::DrawStageTextObject(AddText(c.text, MakeRect(10, 10, 400, 60), style));
        EXPECT_EQ(StageText().text, c.shown);
    }
    tbx::SetLocaleOverride("");
    // Looks at the pointer and not at the saved string, since a variable that was not set and one
    // that was empty both save an empty string. The first has to be removed again, not set to
    // nothing.
    tz ? ::setenv("TZ", savedTz.c_str(), 1) : ::unsetenv("TZ");
}

TEST_F(StageTextTest, WithoutItsStringOrStyleOrAnEmptyRectangleNothingIsDrawnNorSaid) {
    // Takes the place of the real user, so a message box is kept in boxes and can be counted, with
    // nobody needed to close it.
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend useUser(user);
    const std::vector<std::uint32_t> untouched = AllPixels();
    const std::uint16_t style = AddStyle(14).Id();

    const std::int16_t noString = AddText("Text", MakeRect(10, 10, 200, 60), style);
    lv6::ObjectListAt(noString).SetTextId(999);
    const std::int16_t noId = AddText("Text", MakeRect(10, 10, 200, 60), style);
    lv6::ObjectListAt(noId).SetTextId(65535);
    const std::int16_t noStyle = AddText("Text", MakeRect(10, 10, 200, 60), 999);
    // No width but 30 pixels of height: one empty side is enough for nothing to be drawn.
    const std::int16_t zeroSize = AddText("Text", MakeRect(50, 50, 50, 80), style);
    // 3 x 3 at a quarter: truncated to nothing.
    const std::int16_t truncated = AddText("Text", MakeRect(40, 40, 43, 43), style);
    // Red, so that even one pixel filled for the truncated object would show against the ground.
    lv6::ObjectListAt(truncated).SetBackColor(Wide(kRed));

    for (const std::int16_t index : {noString, noId, noStyle, zeroSize, truncated}) {
        SCOPED_TRACE(index);
        // -4 divides by four. The object's edges 40 and 43 both become 10, because 10.75 is cut
        // down, and the rectangle has no size left.
        lv6::EditZoom = index == truncated ? -4.0f : 1.0f;
        lv6::DrawStageTextObject(index);
        EXPECT_EQ(StageText().lastPictureRect, Rect{});
    }
    // An index one past the last object is passed as well and must also draw nothing.
    lv6::DrawStageTextObject(static_cast<std::int16_t>(lv6::TheScenario.LastObjectIndex + 1));
    EXPECT_TRUE(AllPixels() == untouched);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(user.boxes.empty()) << user.boxes.front().text;
}

// Black on white, drawn with and without the key. With it, the white pixels are left out of the
// copy and the ground shows between the letters.
TEST_F(StageTextTest, AKeyedTextLeavesItsBackColourOut) {
    const Rect bounds = MakeRect(30, 30, 230, 90);
    const std::uint16_t style = AddStyle(14).Id();
    for (const std::uint8_t transparent : {0, 1}) {
        SCOPED_TRACE(int{transparent});
        tbx::FillPixMap(target.pixels(), 0xFF000000u | kGround);
        const std::int16_t index = AddText("Keyed text", bounds, style);
        lv6::ObjectListAt(index).SetTransparent(transparent);
        lv6::DrawStageTextObject(index);
        const int white = AreaOf(bounds, [](std::uint32_t c) { return c == kWhite; }).count;
        const int ground = AreaOf(bounds, [](std::uint32_t c) { return c == kGround; }).count;
        const int black = AreaOf(bounds, [](std::uint32_t c) { return c == kBlack; }).count;
        EXPECT_GT(black, 0);
        if (transparent) {
            EXPECT_EQ(white, 0);
            // The two colours must add up to the full 200 by 60, 12000 pixels, so a pixel of some
            // third colour fails the test. This holds because the text is not smoothed.
            EXPECT_EQ(ground + black, tbx::RectWidth(bounds) * tbx::RectHeight(bounds));
        } else {
            EXPECT_EQ(ground, 0);
            EXPECT_EQ(white + black, tbx::RectWidth(bounds) * tbx::RectHeight(bounds));
        }
    }
}

TEST_F(StageTextTest, AnAmpersandIsDrawnAsWritten) {
    const std::uint16_t style = AddStyle(20).Id();
    const Rect plain = MakeRect(10, 10, 300, 60);
    const Rect marked = MakeRect(10, 100, 300, 150);
    lv6::DrawStageTextObject(AddText("WW", plain, style));
    lv6::DrawStageTextObject(AddText("W&W", marked, style));
    // This only shows that the text kept its "&" up to the drawing. The width of the ink below
    // shows that it was drawn too.
    EXPECT_EQ(StageText().text, "W&W");
    // Taken as a prefix mark the "&" would vanish and the second W stand
    // where it stands in "WW".
    EXPECT_GE(Ink(marked).width(), Ink(plain).width() + 8);
}

TEST_F(StageTextTest, ATurnedTextLandsInItsFrameAtTheZoom) {
    const Rect bounds = MakeRect(50, 40, 110, 70);
    lv6::EditZoom = 2.0f;
    const std::int16_t index = AddText("Turned", bounds, AddStyle(10).Id());
    // The back is blue so that the rectangle of the picture itself can be measured, whatever
    // letters lie in it.
    lv6::ObjectListAt(index).SetBackColor(Wide(kBlue));
    lv6::ObjectListAt(index).SetRotation(180);
    lv6::DrawStageTextObject(index);
    // Half a turn lays the picture over its own frame.
    const Area blue = AreaOf(MakeRect(kLeft, kTop, kRight, kBottom), [](std::uint32_t c) { return c == kBlue; });
    // The bounds (50, 40, 110, 70) with each edge doubled. The frame is written out here, not
    // taken from StageScaleRect, so the scaling is checked as well.
    const Rect zoomed = MakeRect(100, 80, 220, 140);
    EXPECT_NEAR(blue.left, zoomed.left, 1);
    EXPECT_NEAR(blue.top, zoomed.top, 1);
    EXPECT_NEAR(blue.right, zoomed.right, 1);
    EXPECT_NEAR(blue.bottom, zoomed.bottom, 1);
    // What was drawn is just the blue rectangle with the letters inside it, and nothing lies
    // beyond.
    EXPECT_EQ(NotGround().rect(), blue.rect());
}

// A quarter or half turn moves whole pixels: a turned text shows, at each
// pixel, the unturned text's pixel the turn takes there, and nothing past
// its frame, at each zoom. A turned drawing one pixel wider, or shifted
// by one, shows at the frame's edges. (A smoothed text's turn samples its
// four-times picture where the unturned copy reduces it: not compared.)
TEST_F(StageTextTest, AQuarterOrHalfTurnMovesTheUnturnedTextsPixels) {
    // Square, of even sides at each zoom.
    const Rect bounds = MakeRect(100, 60, 200, 160);
    struct Case {
        float zoom;
        std::uint16_t angle;
    };
    for (const Case c : {Case{1.0f, 90}, Case{1.0f, 180}, Case{1.0f, 270}, Case{2.0f, 90}, Case{2.0f, 180}}) {
        SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " angle " << c.angle);
        lv6::EditZoom = c.zoom;
        const std::int16_t index = AddText("Turn\rme:", bounds, AddStyle(18).Id());
        lv6::ObjectListAt(index).SetBackColor(Wide(0xFFFFC0));
        // 100 by 100, or 200 by 200 at zoom 2. Being square, the frame is the same rectangle after
        // a quarter turn, so one frame serves both drawings.
        const Rect frame = lv6::StageScaleRect(bounds);
        tbx::FillPixMap(target.pixels(), 0xFF000000u | kGround);
        // The object is first drawn without a rotation and its pixels are kept; then the same
        // object is turned and drawn again on a fresh ground.
        lv6::DrawStageTextObject(index);
        const std::vector<std::uint32_t> unturned = AllPixels();
        const auto unturnedAt = [&](int h, int v) {
            return unturned[static_cast<std::size_t>((v - kTop) * (kRight - kLeft) + (h - kLeft))];
        };

        lv6::ObjectListAt(index).SetRotation(c.angle);
        tbx::FillPixMap(target.pixels(), 0xFF000000u | kGround);
        lv6::DrawStageTextObject(index);
        int differing = 0, letters = 0;
        // Goes 4 pixels past the frame on each side, where only ground may be found.
        for (int v = frame.top - 4; v < frame.bottom + 4; ++v)
            for (int h = frame.left - 4; h < frame.right + 4; ++h) {
                // Point takes v first and h second, the reverse of the order used elsewhere here.
                const bool inside = tbx::PtInRect(tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}, frame);
                // Asks which unturned pixel lands at (h, v) after the turn. Outside the frame the
                // point is passed through only to give the pair a value; the wanted colour there
                // is the ground.
                const auto [fromH, fromV] = inside ? lv6test::QuarterTurnedFrom(frame, c.angle, h, v) : std::pair{h, v};
                const std::uint32_t want = inside ? unturnedAt(fromH, fromV) : kGround;
                // The counter goes up for each wrong pixel, but only the first three are reported
                // one by one; the check after the loops gives the total.
                if (Pixel(h, v) != want && ++differing <= 3)
                    ADD_FAILURE() << "at (" << h << ", " << v << ") " << std::hex << Pixel(h, v) << " for " << want;
                letters += inside && want == kBlack;
            }
        EXPECT_EQ(differing, 0);
        // Without letters both drawings could be the same plain square and would agree. This makes
        // sure there was text to compare.
        EXPECT_GT(letters, 100);
    }
}

TEST_F(StageTextTest, TheObjectsRegionPlacedAtTheZoomMasksTheText) {
    lv6::EditZoom = 2.0f;
    const std::int16_t index = AddText("Masked text", MakeRect(50, 40, 250, 100), AddStyle(14).Id());
    // Made at the edit zoom: the left half of the zoomed object.
    const tbx::RgnHandle half = tbx::NewRgn();
    // The region counts from the object's top left corner and is already in zoomed pixels. The
    // object is 400 by 120 at zoom 2 and stands at (100, 80), so the region's left half is placed
    // at (100, 80, 300, 200) and is not scaled again.
    tbx::RectRgn(half, MakeRect(0, 0, 200, 120));
    lv6::ObjectListAt(index).shapeRegion.Reset(half);
    lv6::DrawStageTextObject(index);
    EXPECT_EQ(NotGround().rect(), MakeRect(100, 80, 300, 200));
}

// A text object larger than the world it is drawn into: drawn whole into a
// world that holds all of it (the picture of the whole rectangle), and cut
// to the small world's reach, every pixel the small world shows is the
// same, at each zoom, smoothed or not, turned or not, with a clip or not.
TEST_F(StageTextTest, ALargeTextCutToWhatShowsHasTheSamePixelsAsTheWholeOne) {
    // Starts to the left of and above the small world and ends beyond it on the right and below,
    // so each side of the picture has something to cut off at zoom 1 and at zoom 2.
    const Rect bounds = MakeRect(-70, -40, 330, 260);
    std::string words;
    // Breaks the line after each seventh word, so the text has both forced breaks and lines that
    // may have to wrap.
    for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + (i % 7 == 6 ? "\r" : " ");
    struct Case {
        float zoom;
        std::uint8_t smooth;
        std::uint16_t angle;
        bool clipped;
    };
    const Case cases[] = {
        {1.0f, 0, 0, false}, {1.0f, 1, 0, false}, {2.0f, 0, 0, false}, {2.0f, 1, 0, false},
        {1.0f, 0, 30, false}, {1.0f, 1, 30, false}, {2.0f, 0, 30, false}, {2.0f, 1, 300, false},
        {2.0f, 1, 0, true},  {1.0f, 1, 30, true},
    };
    const Rect small = MakeRect(-20, -20, 180, 130);
    const Rect clip = MakeRect(10, 5, 150, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " smooth " << int{c.smooth} << " angle " << c.angle
                                          << (c.clipped ? " clipped" : ""));
        lv6::EditZoom = c.zoom;
        lv6::StyleRecord& style = AddStyle(16, 1);
        style.SetAntiAliased(c.smooth);
        const std::int16_t index = AddText(words, bounds, style.Id());
        lv6::ObjectListAt(index).SetRotation(c.angle);
        lv6::ObjectListAt(index).SetBackColor(Wide(0xFFFFC0));

        const Rect zoomed = lv6::StageScaleRect(bounds);
        // The margin of 200 has to hold the turned object too. At zoom 2 it is 800 by 600, and
        // turned by 300 degrees about its middle it is about 993 high, which is some 197 more
        // above and below. A larger object or another angle may need more.
        tbx::ScopedGWorld whole(MakeRect(zoomed.left - 200, zoomed.top - 200, zoomed.right + 200, zoomed.bottom + 200),
                                32);
        ASSERT_TRUE(whole.valid());
        tbx::FillPixMap(whole.pixels(), 0xFF000000u | kGround);
        tbx::SetGWorld(whole.get(), nullptr);
        lv6::DrawStageTextObject(index);
        // Kept as a copy, because the second draw overwrites what StageText() holds.
        const Rect wholePicture = StageText().wholePicture;
        EXPECT_EQ(StageText().lastPictureRect, wholePicture) << "the whole world reaches all of it";

        tbx::ScopedGWorld cut(small, 32);
        ASSERT_TRUE(cut.valid());
        tbx::FillPixMap(cut.pixels(), 0xFF000000u | kGround);
        tbx::SetGWorld(cut.get(), nullptr);
        // ClipRect acts on the current world, so it comes after SetGWorld and leaves the whole
        // world unclipped.
        if (c.clipped) tbx::ClipRect(clip);
        lv6::DrawStageTextObject(index);
        // The target is made current again before the two local worlds are destroyed at the end of
        // the round.
        tbx::SetGWorld(target.get(), nullptr);
        const Rect part = StageText().lastPictureRect;
        // Less than half of the whole picture shows that it was really cut down and not made in
        // full and then clipped.
        EXPECT_LT(tbx::RectWidth(part) * tbx::RectHeight(part),
                  tbx::RectWidth(wholePicture) * tbx::RectHeight(wholePicture) / 2);
        // Only an unturned object's part can be worked out by simply moving the reach; for a
        // turned one just the size is checked.
        if (c.angle == 0) {
            const int scale = c.smooth ? 4 : 1;
            const Rect reach = c.clipped ? clip : small;
            // The part is given in the picture's own pixels, counted from the object's top left
            // corner. At zoom 2 the object starts at (-140, -80), so smoothed and without a clip
            // the small world (-20, -20, 180, 130) gives (480, 240, 1280, 840) out of a picture of
            // 3200 by 2400.
            EXPECT_EQ(part, MakeRect((reach.left - zoomed.left) * scale, (reach.top - zoomed.top) * scale,
                                     (reach.right - zoomed.left) * scale, (reach.bottom - zoomed.top) * scale));
        }

        int differing = 0, letters = 0, outside = 0;
        for (int v = small.top; v < small.bottom; ++v) {
            for (int h = small.left; h < small.right; ++h) {
                const std::uint32_t got = tbx::ReadPixel(cut.pixels(), h, v) & 0xFFFFFF;
                const bool inClip = !c.clipped || tbx::PtInRect(tbx::Point{static_cast<std::int16_t>(v),
                                                                           static_cast<std::int16_t>(h)}, clip);
                // The whole world was drawn without a clip, so outside the clip it is no measure;
                // there the small world must still show the ground.
                if (!inClip) {
                    outside += got != kGround;
                    continue;
                }
                // Both worlds use the stage's coordinates, so the same h and v name the same spot
                // in each.
                const std::uint32_t expected = tbx::ReadPixel(whole.pixels(), h, v) & 0xFFFFFF;
                if (got != expected && ++differing <= 3)
                    ADD_FAILURE() << "at (" << h << ", " << v << ") " << std::hex << got << " for " << expected;
                letters += got != 0xFFFFC0 && got != kGround;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(outside, 0) << "nothing lands outside the clip";
        EXPECT_GT(letters, 200) << "the text shows in the small world";
    }
}

// Where the picture cannot be made, the object shows its placeholder box
// and the message comes once for each object, however often it is drawn;
// a large object whose visible part fits is drawn without a word.
TEST_F(StageTextTest, APictureRefusedShowsThePlaceholderAndSaysSoOncePerObject) {
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend useUser(user);
    // Supplies the wording that the box is later compared with.
    ASSERT_TRUE(lv6::LoadMessageTableText("@ 7000\n12: Not enough memory to make a picture.\n"));
    const std::uint16_t style = AddStyle(14).Id();
    const std::int16_t first = AddText("First text", MakeRect(20, 20, 220, 120), style);
    const std::int16_t second = AddText("Second text", MakeRect(240, 20, 440, 120), style);
    // Three times the target's pixels in all: the whole picture of this
    // one would not be allowed, its visible part is.
    const std::int16_t large = AddText("Large text", MakeRect(-4000, -3000, 4000, 3000), style);

    // Exactly the target's pixels at four bytes each, 1075200 bytes. The whole picture of the
    // large object, 8000 by 6000, would take 192000000.
    const std::int64_t allowed = 640 * 420 * 4;
    const std::int64_t kept = tbx::SetPixelBytesLimit(allowed);
    lv6::DrawStageTextObject(large);
    EXPECT_TRUE(user.boxes.empty());
    // The target's reach counted from the object's corner at (-4000, -3000): -20 + 4000 = 3980 and
    // -20 + 3000 = 2980. The part is 640 by 420, which just fits the limit.
    EXPECT_EQ(StageText().lastPictureRect, MakeRect(3980, 2980, 4620, 3400));
    EXPECT_EQ(NotGround().count, (kRight - kLeft) * (kBottom - kTop)) << "the large object covers the world";

    tbx::FillPixMap(target.pixels(), 0xFF000000u | kGround);
    // 100 bytes are 25 pixels, far too few for either 200 by 100 object.
    tbx::SetPixelBytesLimit(100);
    // The two objects take turns, so remembering only the last object told of would not be enough:
    // it would bring up six boxes.
    for (int round = 0; round < 3; ++round) {
        lv6::DrawStageTextObject(first);
        lv6::DrawStageTextObject(second);
    }
    // The limit and the message table are put back before the checks, as a failed ASSERT below
    // would leave the test at once.
    tbx::SetPixelBytesLimit(kept);
    lv6::UnloadMessageTable();
    ASSERT_EQ(user.boxes.size(), 2u);
    EXPECT_EQ(user.boxes[0].text, "Not enough memory to make a picture.");
    // The large object had recorded a part, so this also shows that a refused draw clears the
    // record.
    EXPECT_EQ(StageText().lastPictureRect, Rect{});
    EXPECT_FALSE(StageText().picture);
    // The box's frame and one diagonal, in black on the ground.
    for (const auto& [h, v] : {std::pair{20, 20}, {219, 20}, {20, 119}, {120, 70}, {240, 50}, {340, 70}})
        EXPECT_EQ(Pixel(h, v), kBlack) << h << ", " << v;
    // Inside the first box but off both diagonals, which cross h = 60 near v = 40 and v = 100: the
    // placeholder is outlined and not filled.
    EXPECT_EQ(Pixel(60, 30), kGround);

    // The scenario's next object is told of once too; a copy of an object
    // starts untold.
    lv6::ObjectRecord copy = lv6::ObjectListAt(first);
    // The mark is kept in the object's own record and is not carried over by copying it, so a
    // duplicated object can still give its own message.
    EXPECT_TRUE(lv6::ObjectListAt(first).pictureRefusalTold.set);
    EXPECT_FALSE(copy.pictureRefusalTold.set);
}

}  // namespace
}  // namespace stage_text_test
