/*
 * These tests drive the text object code in the headless host and judge it by the strings it
 * expands and the pixels it leaves. A test first describes styles, strings, objects, media and
 * variables in an authored scenario; Play then packs and reads it, lets the test alter the loaded
 * records, and starts the run, which renders the texts into the scene offscreen. Authored data
 * must therefore be complete before Play, and later changes go to the lv6 records. Some tests then
 * draw again by hand, into a port of their own or between BeginSceneDrawing and EndSceneDrawing.
 * Expected pixels mostly come from a second text of the same box size, or from a second
 * composition, so that no picture files are needed.
 */
#include "player/runtime/text_objects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/run_control.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/locale_time.h"
#include "player/toolbox/pixels.h"
#include "support/player/headless_host.h"
#include "support/player/quarter_turn.h"
#include "support/player/runtime_recorder.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

namespace text_objects_test {
namespace {

using lv6test::TestColor;
using lv6test::TestRect;
using tbx::MakeRect;

// 0xRRGGBB
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kBlack = 0x000000;

using lv6write::WideColor;

// The arguments run left, top, width, height, while TestRect is filled top, left, bottom, right.
// Box(10, 20, 30, 40) thus gives top 20, left 10, bottom 60, right 40. The sums are narrowed to 16
// bits, so right and bottom must stay within 32767.
TestRect Box(int left, int top, int width, int height) {
    return TestRect{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
                    static_cast<std::int16_t>(top + height), static_cast<std::int16_t>(left + width)};
}

tbx::Rect RectOf(const TestRect& r) { return MakeRect(r.left, r.top, r.right, r.bottom); }

// Where ink lies in a rectangle: the bounds and the centre of the pixels
// that pass the test; count 0 when none does.
struct Ink {
    // right and bottom are the last inked column and row, not one past them as in a Rect, so the
    // ink is right - left + 1 pixels wide.
    int left = 0, top = 0, right = -1, bottom = -1;
    int count = 0;
    double centreH = 0, centreV = 0;
};

// Visits the half-open rectangle row by row, in the coordinates of the pixel map. left and top
// start at the far edges so that the first inked pixel lowers them; with no ink they stay there
// and right and bottom stay -1, so callers look at count before trusting the bounds. Starting
// right and bottom at -1 expects coordinates of 0 or more.
Ink InkOf(const tbx::PixMap* pixels, const tbx::Rect& r, const std::function<bool(std::uint32_t)>& isInk) {
    Ink ink;
    ink.left = r.right;
    ink.top = r.bottom;
    for (int v = r.top; v < r.bottom; ++v) {
        for (int h = r.left; h < r.right; ++h) {
            // The mask drops the top byte, so a test can compare with the 0xRRGGBB constants
            // directly.
            if (!isInk(tbx::ReadPixel(pixels, h, v) & 0xFFFFFF)) continue;
            ++ink.count;
            ink.left = std::min(ink.left, h), ink.right = std::max(ink.right, h);
            ink.top = std::min(ink.top, v), ink.bottom = std::max(ink.bottom, v);
            ink.centreH += h, ink.centreV += v;
        }
    }
    // Turns the sums into means; without ink the centre stays 0 and nothing is divided by zero.
    if (ink.count) ink.centreH /= ink.count, ink.centreV /= ink.count;
    return ink;
}

// The three channels must sum to less than 384. The grey of the screen, 3 x 128, is exactly 384
// and does not count, and neither does white. Pure red, green or blue sums to 255 and does count,
// so over a red background this finds the background as well as the letters.
bool Dark(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 128; }

// The script engine's answers to string expressions, each expression noted.
class ExpressionServices : public lv6test::RuntimeRecorder {
public:
    std::string EvalStringExpr(std::string_view text) override {
        expressions.emplace_back(text);
        return answer;
    }
    std::vector<std::string> expressions;
    std::string answer;
};

// A 320 x 240 scenario of one grey screen, "Home" in the sequence
// "Lessons", whose text objects are added by the tests, read from its
// packed file and played in the headless host.
class TextObjectsTest : public lv6test::ScenarioTest {
protected:
    // Style 1 is added by SetUp and is what AddText uses by default; the tests give their own
    // styles other ids.
    enum : std::uint16_t { kPlainStyle = 1 };

    // The runtime is reset before the new host is made, so each test starts without the state of
    // the one before. The host and the scenario both take their depth from the field, which a
    // derived fixture must therefore set in its constructor, before this runs.
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6test::ResetRuntime();
        lv6::ResetTextObjects();
        host = std::make_unique<lv6test::HeadlessHost>(320, 240, depth);
        scenario.width = 320;
        scenario.height = 240;
        scenario.depth = static_cast<std::int16_t>(depth);
        scenario.header.startScreen = 1;
        // The 1 is the screen's id, named by the header as the start screen and by AddText as the
        // owner; the 10 ties the screen to the sequence declared next.
        scenario.screens = {lv6test::TestScreen{"Home", 1, 10, Box(0, 0, 320, 240), WideColor(kGrey)}};
        scenario.sequences = {lv6test::TestSequence{"Lessons", 10}};
        scenario.folders = {lv6test::TestFolder{1, "Media", 1}};
        scenario.layers = {lv6test::TestLayer{1, "Base", 1, 0, 1}};
        AddStyle(kPlainStyle, 14, 0);
    }
    // The order matters: the dump needs the host and the final picture, and the run is stopped and
    // the runtime reset while the host still exists. A test whose scenario did not start has no
    // run to stop.
    void TearDown() override {
        host->DumpIfFailed();
        if (lv6::ThePlayerState.running) lv6::StopScenario(1, 0);
        lv6test::ResetRuntime();
        lv6::ResetTextObjects();
        host.reset();
        lv6test::ScenarioTest::TearDown();
    }

    // Black Arial in its own colour, not smooth.
    lv6test::TestStyle& AddStyle(std::uint16_t id, std::uint16_t size, std::int16_t alignment) {
        lv6test::TestStyle style;
        style.name = "Style" + std::to_string(id);
        style.id = id;
        style.size = size;
        style.alignment = alignment;
        style.color = WideColor(kBlack);
        style.objectColor = 0;
        style.antiAliased = 0;
        scenario.styles.push_back(style);
        // The reference points into the vector, so the next AddStyle may leave it dangling.
        // Callers finish changing one style before they add another.
        return scenario.styles.back();
    }
    // A string and a text object of the screen showing it, white behind
    // black; both take the next id. The object's id.
    std::uint16_t AddText(const std::string& text, const TestRect& bounds, std::uint16_t styleId = kPlainStyle) {
        // Ids start at 1 and follow the order of adding, which is what lets ObjectOf index by id -
        // 1. Clearing both the strings and the objects makes the numbering start again at 1.
        const auto id = static_cast<std::uint16_t>(scenario.objects.size() + 1);
        scenario.strings.push_back(lv6test::TestString{id, text, styleId});
        lv6test::TestObject object;
        object.name = "Text" + std::to_string(id);
        object.id = id;
        object.ownerId = 1;
        object.hasText = 1;
        object.textId = id;
        object.bounds = bounds;
        // Blue differs from the black of the styles, so the drawn colour tells which of the two
        // was used.
        object.foreColor = WideColor(kBlue);
        object.backColor = WideColor(kWhite);
        object.blend = 0;
        scenario.objects.push_back(object);
        return id;
    }
    // Gives the authored object, not the loaded record. Changes made here reach the runtime only
    // through a later Play.
    lv6test::TestObject& ObjectOf(std::uint16_t id) { return scenario.objects[id - 1]; }
    void AddVariable(std::uint16_t id, const std::string& name, double value, const std::string& text) {
        lv6test::TestVariable v;
        v.id = id;
        v.name = name;
        v.initialValue = v.currentValue = value;
        v.textValue = text;
        // A variable without text is a number, type 0; one with text is type 1. A text variable
        // cannot be given an empty value through this helper.
        v.valueType = text.empty() ? 0 : 1;
        scenario.variables.push_back(v);
    }
    // A text media whose file, and that file's ".wtx" companion, hold the
    // texts given, in the temp folder.
    void AddTextMedia(std::uint16_t id, const std::string& name, const std::string& wtx) {
        // Notice becomes Notice.txt and Notice.txt.wtx. The two hold different words, so drawing
        // the wrong one of them would show in the pixels.
        const std::string file = dir / (name + ".txt");
        std::ofstream(file, std::ios::binary) << "plain";
        std::ofstream(file + ".wtx", std::ios::binary) << wtx;
        lv6test::TestMedia media;
        media.name = name;
        media.location = "file:///" + file;
        media.kind = 2;
        media.id = id;
        scenario.media.push_back(media);
    }

    // Reads the scenario, lets `change` act on the records, and starts the
    // run on the screen: every text is rendered and composed.
    void Play(const std::function<void()>& change = {}) {
        // The read comes first because `change` works on the loaded records, and the start comes
        // last because it renders with whatever they then hold. ASSERT_TRUE leaves the function it
        // stands in, so Play returns nothing and a failed start ends Play, not the calling test.
        ReadWrittenScenario(scenario);
        if (change) change();
        host->user().screen.depth = depth;
        ASSERT_TRUE(lv6::StartScenario(0, 0, 0));
    }
    static std::int16_t IndexOf(std::uint16_t id) { return lv6::ObjectIndexFromId(id); }
    static const tbx::PixMap* Scene() { return lv6::SceneOffscreen.pixMap(); }
    // Searches the authored bounds of the object, so the area stays put even if a test draws the
    // object elsewhere. The result is in scene coordinates, not relative to the object.
    Ink SceneInk(std::uint16_t id, const std::function<bool(std::uint32_t)>& isInk = Dark) {
        return InkOf(Scene(), RectOf(ObjectOf(id).bounds), isInk);
    }
    // The object's pixels, row by row.
    std::vector<std::uint32_t> ScenePixels(std::uint16_t id) {
        // The list holds colours without positions, so two objects at different places compare
        // equal when they look alike. Their boxes must have the same size for the comparison to
        // mean anything.
        const tbx::Rect r = RectOf(ObjectOf(id).bounds);
        std::vector<std::uint32_t> out;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) out.push_back(tbx::ReadPixel(Scene(), h, v) & 0xFFFFFF);
        return out;
    }
    // Works on its own copy, since the expansion rewrites the string in place. The returned index
    // is that of the media a text refers to, or -1 when it names none.
    static std::string Expanded(std::string text, std::int16_t* mediaIndex = nullptr) {
        const std::int16_t index = lv6::ExpandTextPlaceholders(text, lv6::kStringTextLimit);
        if (mediaIndex) *mediaIndex = index;
        return text;
    }

    // Bits per pixel of the host, the scenario and the screen alike.
    int depth = 32;
    std::unique_ptr<lv6test::HeadlessHost> host;
    ExpressionServices services;
    lv6test::TestScenario scenario;
};

// Checks the expansion alone, without drawing: a sign followed by a known name is replaced,
// whatever the case of its letters, and anything else comes back as it was.
TEST_F(TextObjectsTest, OnlyAWholeTextIsAPlaceholder) {
    AddVariable(10, "Greeting", 0, "Bonjour");
    AddVariable(11, "Count", 3, "");
    AddVariable(12, "Ratio", 2.5, "");
    AddTextMedia(5, "Notice", "");
    Play();
    struct Case {
        const char* text;
        const char* shown;
        std::int16_t media;
    };
    // A word before the name or a single space after it is enough to keep the text literal, and so
    // is a name nobody has. A media reference keeps its text too, and is reported through the
    // index instead: 0 for Notice, the one media here. The number 3 shows no decimals while 2.5
    // shows two.
    const Case cases[] = {
        {"#screenname", "Home", -1},
        {"#SEQUENCENAME", "Lessons", -1},
        {"Welcome to #ScreenName", "Welcome to #ScreenName", -1},
        {"#ScreenName ", "#ScreenName ", -1},
        {"#Greeting", "Bonjour", -1},
        {"#count", "3", -1},
        {"#Ratio", "2.50", -1},
        {"#Nobody", "#Nobody", -1},
        {"&Nothing", "&Nothing", -1},
        {"&notice", "&notice", 0},
        {"Plain text", "Plain text", -1},
        {"", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int16_t media = 99;
        EXPECT_EQ(Expanded(c.text, &media), c.shown);
        EXPECT_EQ(media, c.media);
    }
    // The number follows the scripts' decimals setting.
    lv6::DecimalCount = 1;
    EXPECT_EQ(Expanded("#Ratio"), "2.5");
    // A built-in variable gives its live value: whole seconds on the screen.
    host->PassTicks(180);
    // 180 ticks at sixty a second make 3 seconds.
    EXPECT_EQ(Expanded("#ScreenTime"), "3");
}

TEST_F(TextObjectsTest, DatesAndTimesComeFromTheClockInTheUserFormat) {
    // The time zone belongs to the whole process, so the old one is kept and put back at the end.
    // It is copied into a string because setenv may invalidate what getenv returned, and the null
    // pointer is kept apart so that a variable that was not set is removed again rather than set
    // to nothing.
    const char* tz = std::getenv("TZ");
    const std::string savedTz = tz ? tz : "";
    ::setenv("TZ", "UTC0", 1);
    tbx::SetLocaleOverride("en_US");
    Play();
    // 2023-11-14 14:05:09 UTC.
    host->clock().SetWallSeconds(1699970709);
    // Non-fatal checks are used throughout, so a mismatch still reaches the lines below that
    // restore the locale and the zone. The hours count to 24 with no AM or PM, even under en_US.
    EXPECT_EQ(Expanded("#Time"), "14:05");
    EXPECT_EQ(Expanded("#longtime"), "14:05:09");
    EXPECT_EQ(Expanded("#Date"), "11/14/23");
    EXPECT_EQ(Expanded("#LongDate"), "Tuesday, November 14, 2023");
    tbx::SetLocaleOverride("");
    tz ? ::setenv("TZ", savedTz.c_str(), 1) : ::unsetenv("TZ");
}

// The @ sign is taken off and the rest goes to the engine, whose answer becomes the text.
TEST_F(TextObjectsTest, AnExpressionTextShowsTheScriptEnginesValueCutAtTheWorkLimit) {
    Play();
    services.answer = "Total 12";
    EXPECT_EQ(Expanded("@Score ++ 2"), "Total 12");
    // Fatal, because the next line reads the first entry. The scenario has no texts, so starting
    // it added no expression of its own.
    ASSERT_EQ(services.expressions.size(), 1u);
    EXPECT_EQ(services.expressions[0], "Score ++ 2");

    services.answer = std::string(300, 'x');
    // Both directions are cut at 255 characters: of the 400 sent the engine receives 255, and of
    // its 300 in reply 255 are kept.
    EXPECT_EQ(Expanded("@" + std::string(400, 'y')), std::string(255, 'x'));
    EXPECT_EQ(services.expressions.back(), std::string(255, 'y'));
}

// A carriage return gains a line feed unless one already follows, so \r\r becomes two full line
// ends. A line feed on its own is left alone. The function itself is tried before any scenario
// runs, then the expansion that goes through it.
TEST_F(TextObjectsTest, LoneCarriageReturnsGetALineFeed) {
    const struct {
        std::string text, normal;
    } cases[] = {
        {"One\rTwo", "One\r\nTwo"},
        {"One\r\nTwo", "One\r\nTwo"},
        {"\r\r", "\r\n\r\n"},
        {"End\r", "End\r\n"},
        {"\nOnly", "\nOnly"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        lv6::NormalizeLineEnds(text);
        EXPECT_EQ(text, c.normal);
    }
    Play();
    // After a placeholder's value as well.
    EXPECT_EQ(Expanded("A\rB"), "A\r\nB");
}

// Looks at the drawn result instead of the string: the same two words take two lines when a
// carriage return parts them and one when a space does.
TEST_F(TextObjectsTest, ALoneCarriageReturnBreaksTheDrawnLine) {
    const std::uint16_t broken = AddText("Un\rDeux", Box(10, 10, 200, 60));
    const std::uint16_t joined = AddText("Un Deux", Box(10, 80, 200, 60));
    Play();
    // Bands of rows holding ink, from the top.
    const auto bands = [&](std::uint16_t id) {
        // Goes down one row at a time and counts each change from an empty row to an inked one.
        // Lines count separately only if an empty row lies between them, which holds here as
        // neither word has letters reaching below the line.
        const tbx::Rect r = RectOf(ObjectOf(id).bounds);
        int count = 0;
        bool inBand = false;
        for (int v = r.top; v < r.bottom; ++v) {
            const bool ink = InkOf(Scene(), MakeRect(r.left, v, r.right, v + 1), Dark).count > 0;
            if (ink && !inBand) ++count;
            inBand = ink;
        }
        return count;
    };
    EXPECT_EQ(bands(broken), 2);
    EXPECT_EQ(bands(joined), 1);
}

// The three boxes have one size, so their pixels can be compared directly. The literal must show
// ink first, or two blank boxes would pass as equal.
TEST_F(TextObjectsTest, APlaceholderIsDrawnAsItsValue) {
    const std::uint16_t placeholder = AddText("#screenname", Box(10, 10, 120, 30));
    const std::uint16_t literal = AddText("Home", Box(10, 50, 120, 30));
    const std::uint16_t among = AddText("#screenname here", Box(10, 90, 120, 30));
    Play();
    EXPECT_GT(SceneInk(literal).count, 0);
    EXPECT_EQ(ScenePixels(placeholder), ScenePixels(literal));
    EXPECT_NE(ScenePixels(among), ScenePixels(literal));
}

// Each alignment gets a short text, which shows where a line is placed, and a long one in a box 80
// pixels wide, which must wrap. The boxes are spaced so that none overlaps another and the last
// long one ends at 232, within the 240 rows.
TEST_F(TextObjectsTest, AlignmentsPlaceTheLinesAndEveryOneWraps) {
    const std::int16_t alignments[] = {0, 1, 2, -1};
    std::vector<std::uint16_t> short_, long_;
    for (int i = 0; i < 4; ++i) {
        const auto style = static_cast<std::uint16_t>(20 + i);
        AddStyle(style, 14, alignments[i]);
        short_.push_back(AddText("Ab", Box(10, 10 + 28 * i, 200, 24), style));
        long_.push_back(AddText("Un deux trois", Box(220, 10 + 56 * i, 80, 54), style));
    }
    Play();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "alignment " << alignments[i]);
        const Ink ink = SceneInk(short_[i]);
        ASSERT_GT(ink.count, 0);
        const TestRect box = ObjectOf(short_[i]).bounds;
        const double centre = (box.left + box.right) / 2.0;
        // Value 1 centres and -1 sets the text to the right; 0 and 2 both fall to the default case
        // and must start at the left. The centred ink adds 1 because its right edge is inclusive:
        // columns 100 to 109 span 100 to 110 and have their centre at 105.
        switch (alignments[i]) {
            case 1: EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, centre, 2.0); break;
            case -1: EXPECT_GE(ink.right, box.right - 4); break;
            default:
                EXPECT_LE(ink.left, box.left + 3);
                EXPECT_LT(ink.right, centre);
                break;
        }
        // Two lines or more: taller than the short text's one.
        const Ink wrapped = SceneInk(long_[i]);
        EXPECT_GT(wrapped.bottom - wrapped.top, 2 * (ink.bottom - ink.top));
    }
}

// Three identical texts differ only in style. Both styles are green, so blue can come only from
// the object, either because objectColor asks for it or because style 99 does not exist.
TEST_F(TextObjectsTest, TheTextTakesTheStyleColourOrTheObjectsForeColour) {
    lv6test::TestStyle& own = AddStyle(30, 18, 0);
    own.color = WideColor(kGreen);
    lv6test::TestStyle& objects = AddStyle(31, 18, 0);
    objects.color = WideColor(kGreen);
    objects.objectColor = 1;
    const std::uint16_t styled = AddText("MM", Box(10, 10, 100, 30), 30);
    const std::uint16_t coloured = AddText("MM", Box(10, 50, 100, 30), 31);
    // No style: the device context's font in the object's colour.
    const std::uint16_t unstyled = AddText("MM", Box(10, 90, 100, 30), 99);
    Play();
    // Compares exact colours, which works because these styles are not smoothed and the strokes
    // contain pixels of the pure colour.
    const auto is = [](std::uint32_t colour) { return [colour](std::uint32_t p) { return p == colour; }; };
    EXPECT_GT(SceneInk(styled, is(kGreen)).count, 0);
    EXPECT_EQ(SceneInk(styled, is(kBlue)).count, 0);
    EXPECT_GT(SceneInk(coloured, is(kBlue)).count, 0);
    EXPECT_EQ(SceneInk(coloured, is(kGreen)).count, 0);
    EXPECT_GT(SceneInk(unstyled, is(kBlue)).count, 0);
}

// Measures instead of drawing. A 12 point font at scale 4 must have the same extent as a 48 point
// font at scale 1, since 4 x 12 is 48; a small one is only near a quarter of that, because its
// widths are rounded to whole pixels.
TEST_F(TextObjectsTest, StyleFontsScaleTheirPointsAtNinetySixDotsAnInch) {
    AddStyle(40, 12, 0);
    AddStyle(41, 48, 0);
    AddStyle(42, 12, 0).bold = 1;
    Play();
    tbx::ScopedGWorld port(MakeRect(0, 0, 10, 10), 32);
    ASSERT_TRUE(port.valid());
    tbx::HDC dc = tbx::GetPortHDC(port.get());
    // The text must be four characters long, as the length is passed as 4. The font belongs to the
    // caller: the old one is selected back before the deletion, since a font should not be deleted
    // while a device context holds it.
    const auto extent = [&](std::uint16_t style, std::int16_t scale, const char* text = "MMMM") {
        tbx::HFONT font = lv6::CreateStyleFont(dc, style, scale);
        EXPECT_NE(font, nullptr);
        tbx::HGDIOBJ old = tbx::SelectObject(dc, font);
        tbx::SIZE size;
        tbx::GetTextExtentPoint32A(dc, text, 4, &size);
        tbx::SelectObject(dc, old);
        tbx::DeleteObject(font);
        return size;
    };
    const tbx::SIZE small = extent(40, 1);
    const tbx::SIZE fourTimes = extent(40, 4);
    const tbx::SIZE large = extent(41, 1);
    EXPECT_EQ(fourTimes.cx, large.cx);
    EXPECT_EQ(fourTimes.cy, large.cy);
    EXPECT_NEAR(large.cx, 4 * small.cx, 4);
    // Bold letters of this family are wider where their strokes are.
    EXPECT_GT(extent(42, 1, "rrrr").cx, extent(40, 1, "rrrr").cx);
    EXPECT_EQ(lv6::CreateStyleFont(dc, 99, 1), nullptr);
}

TEST_F(TextObjectsTest, ASmoothTextIsDrawnFourTimesLargerThenReduced) {
    lv6test::TestStyle& smooth = AddStyle(50, 10, 0);
    smooth.antiAliased = 1;
    const std::uint16_t id = AddText("Ab", Box(20, 20, 30, 17), 50);
    Play();
    // Four times the box of 30 x 17.
    EXPECT_EQ(lv6::LastTextWorkRect(), MakeRect(0, 0, 120, 68));
    EXPECT_GT(SceneInk(id).count, 0);

    // Not smooth: the work offscreen is the text's own size.
    lv6::StyleListAt(lv6::FindTextStyleIndex(50)).SetAntiAliased(0);
    // From here the text is rendered straight into a port of the object's size, with its own
    // corner at 0, 0. RenderTextObject takes no port, so the one wanted must be current. The style
    // was changed on the loaded record, which spares a second start.
    tbx::ScopedGWorld port(MakeRect(0, 0, 30, 17), 32);
    tbx::ScopedPort current(port.get());
    lv6::RenderTextObject(IndexOf(id));
    EXPECT_EQ(lv6::LastTextWorkRect(), MakeRect(0, 0, 30, 17));
}

TEST_F(TextObjectsTest, AnObjectTooWideToQuadrupleRendersAtItsOwnSize) {
    lv6test::TestStyle& smooth = AddStyle(50, 14, 0);
    // Four times 8200 is 32800, past 32767, the largest 16-bit coordinate. The smoothing asked for
    // here is therefore not done by enlarging, and the work height stays 24 instead of 96.
    smooth.antiAliased = 1;
    AddText("Ab", Box(10, 10, 8200, 24), 50);
    Play();
    // At its own size, and only the 310 pixels the scene shows, with a
    // pixel more for the slot and one for the work picture.
    EXPECT_EQ(lv6::LastTextWorkRect(), MakeRect(0, 0, 312, 24));
    EXPECT_GT(InkOf(Scene(), MakeRect(10, 10, 60, 34), Dark).count, 0);
}

// A text object reaching past the scene, composed from a slot and a work
// picture that hold only what the scene shows: every pixel is the one a
// scene large enough to hold all of it shows, smoothed or not, turned or
// not, and again once the object has moved to show another part of it.
TEST_F(TextObjectsTest, ALargeTextComposedByWhatTheSceneShowsHasTheSamePixelsAsTheWholeOne) {
    std::string words;
    // A carriage return after every sixth word, a space after the others, gives a block of many
    // lines.
    for (int i = 0; i < 50; ++i) words += "word" + std::to_string(i) + (i % 6 == 5 ? "\r" : " ");
    lv6test::TestStyle& smooth = AddStyle(50, 16, 1);
    smooth.antiAliased = 1;
    AddStyle(51, 16, 1);
    // The object spans 150 to 570 across and 100 to 430 down. A 600 x 460 scene holds all of it,
    // while a 320 x 240 one shows only its top-left 170 x 140 pixels.
    const TestRect bounds = Box(150, 100, 420, 330);
    // The same 420 x 330 size, now hanging over the top-left of the scene, so that the opposite
    // part of the text is seen.
    const tbx::Rect moved = MakeRect(-120, -90, 300, 240);
    const tbx::Rect small = MakeRect(0, 0, 320, 240);
    // The scene's pixels within the small scene after the first
    // composition, then after the moved object's drawing.
    const auto compose = [&](int width, int height) {
        // Does by hand what TearDown and SetUp do between tests, since one test plays the scenario
        // eight times at two sizes.
        if (lv6::ThePlayerState.running) lv6::StopScenario(1, 0);
        lv6test::ResetRuntime();
        lv6::ResetTextObjects();
        // One host at a time: the old one takes its backends away.
        host.reset();
        host = std::make_unique<lv6test::HeadlessHost>(width, height, depth);
        scenario.width = static_cast<std::int16_t>(width);
        scenario.height = static_cast<std::int16_t>(height);
        scenario.screens[0].bounds = Box(0, 0, width, height);
        Play();
        std::vector<std::uint32_t> out;
        const auto read = [&] {
            for (int v = small.top; v < small.bottom; ++v)
                for (int h = small.left; h < small.right; ++h) out.push_back(tbx::ReadPixel(Scene(), h, v) & 0xFFFFFF);
        };
        read();
        // Wipes the first composition with the grey of the screen, so that the second reading
        // shows the moved text alone.
        tbx::FillPixMap(lv6::SceneOffscreen.pixMap(), 0xFF808080u);
        lv6::BeginSceneDrawing(nullptr);
        lv6::DrawTextObject(IndexOf(1), moved);
        lv6::EndSceneDrawing();
        read();
        return out;
    };
    for (const std::uint16_t style : {50, 51}) {
        for (const std::uint16_t angle : {0, 30}) {
            SCOPED_TRACE(testing::Message() << "style " << style << " angle " << angle);
            // Empties both lists together so that the new text gets id 1 again, the id that
            // compose draws.
            scenario.strings.clear();
            scenario.objects.clear();
            AddText(words, bounds, style);
            ObjectOf(1).rotation = angle;
            const std::vector<std::uint32_t> whole = compose(600, 460);
            const std::vector<std::uint32_t> cut = compose(320, 240);
            // Read right after the small composition, so it tells of the last rendering there,
            // that of the moved object.
            const tbx::Rect workPart = lv6::LastTextWorkRect();
            ASSERT_EQ(whole.size(), cut.size());
            int differing = 0, letters = 0;
            for (std::size_t i = 0; i < whole.size(); ++i) {
                // Counts all differences but reports the first three. The list holds two pictures
                // of 320 x 240 one after the other, which is how an index gives its column, its
                // row and whether the object had moved.
                if (cut[i] != whole[i] && ++differing <= 3)
                    ADD_FAILURE() << "pixel " << i % 320 << ", " << (i / 320) % 240 << (i >= whole.size() / 2 ? " moved" : "")
                                  << ": " << std::hex << cut[i] << " for " << whole[i];
                // Guards against a pass with two empty pictures, which would match perfectly.
                letters += Dark(cut[i]);
            }
            EXPECT_EQ(differing, 0);
            EXPECT_GT(letters, 500);
            if (angle == 0) {
                // The moved object shows its part from (120, 90) to its
                // bottom-right corner: the slot holds that and a pixel more,
                // the work picture the slot's and a pixel more of its own.
                const int scale = style == 50 ? 4 : 1;
                // For the smooth style this is 475, 355 to 1680, 1320; for the other 118, 88 to
                // 420, 330.
                EXPECT_EQ(workPart, MakeRect(119 * scale - 1, 89 * scale - 1, 420 * scale, 330 * scale))
                    << workPart.left << " " << workPart.top << " " << workPart.right << " " << workPart.bottom;
            }
        }
    }
}

// Calls RenderStyledText directly, since it rewrites the rectangle it is given: a left or top
// below 0 becomes 0 while right and bottom stay.
TEST_F(TextObjectsTest, ANegativeLeftOrTopIsRenderedFromZero) {
    AddStyle(60, 14, 1);
    AddText("H", Box(10, 10, 60, 24), 60);
    Play();
    const std::int16_t stringIndex = lv6::FindStringRecordById(1);
    ASSERT_GE(stringIndex, 0);
    const tbx::RGBColor black{0, 0, 0};
    const tbx::RGBColor white{65535, 65535, 65535};
    // Each call uses a fresh white port, so the dark pixels are those of its letter alone. `after`
    // hands back the rectangle as the rendering left it.
    const auto render = [&](tbx::Rect r, tbx::Rect& after) {
        tbx::ScopedGWorld port(MakeRect(0, 0, 80, 30), 32);
        tbx::FillPixMap(port.pixels(), 0xFFFFFFFF);
        tbx::ScopedPort current(port.get());
        EXPECT_TRUE(lv6::RenderStyledText(r, black, white, stringIndex, nullptr, false));
        after = r;
        return InkOf(port.pixels(), MakeRect(0, 0, 80, 30), Dark);
    };
    tbx::Rect after;
    const Ink reference = render(MakeRect(0, 0, 60, 24), after);
    ASSERT_GT(reference.count, 0);
    // The 60-pixel work is laid into 0..55: the centred letter moves by
    // the squeeze, not by the five pixels left of 0.
    const Ink moved = render(MakeRect(-5, -3, 55, 24), after);
    EXPECT_EQ(after, MakeRect(0, 0, 55, 24));
    // A letter starting at column 24 of the 60 would land at 24 x 55 / 60 = 22. Cutting five
    // columns off the left would put it at 19, outside the tolerance.
    EXPECT_NEAR(moved.left, reference.left * 55.0 / 60.0, 1.5);
}

// The content of a companion file is drawn without being expanded, and no more than 32000
// characters of it: 31990 control bytes leave room for ten letters, A to J.
TEST_F(TextObjectsTest, AMediaTextDrawsItsWtxFileAsStoredUpToItsLimit) {
    AddVariable(11, "Count", 3, "");
    AddTextMedia(5, "Notice", "#Count");
    // Zero-width control bytes up to the limit, then letters across it.
    AddTextMedia(6, "Long", std::string(31990, '\x01') + "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    AddTextMedia(7, "Mark", "A & B");
    const std::uint16_t notice = AddText("&Notice", Box(10, 10, 140, 24));
    const std::uint16_t count = AddText("#Count", Box(10, 40, 140, 24));
    // The trailing space keeps this text from being a placeholder, so it shows the literal letters
    // that the file of Notice must show too.
    const std::uint16_t asIs = AddText("#Count ", Box(10, 70, 140, 24));
    // Found despite the small l, since media names are matched without regard to case. The two
    // texts below it, one with K and one without, fix the cut to the exact letter.
    const std::uint16_t cut = AddText("&long", Box(160, 10, 150, 24));
    const std::uint16_t first = AddText("ABCDEFGHIJ", Box(160, 40, 150, 24));
    const std::uint16_t more = AddText("ABCDEFGHIJK", Box(160, 70, 150, 24));
    const std::uint16_t mark = AddText("&Mark", Box(160, 100, 150, 24));
    const std::uint16_t markText = AddText("A & B", Box(160, 130, 150, 24));
    Play();
    EXPECT_GT(SceneInk(notice).count, 0);
    EXPECT_EQ(ScenePixels(notice), ScenePixels(asIs));
    EXPECT_NE(ScenePixels(notice), ScenePixels(count));
    EXPECT_GT(SceneInk(cut).count, 0);
    EXPECT_EQ(ScenePixels(cut), ScenePixels(first));
    EXPECT_NE(ScenePixels(cut), ScenePixels(more));
    EXPECT_EQ(ScenePixels(mark), ScenePixels(markText));
}

// Tells two failures apart: a known media without its file leaves the box empty, while a name no
// media has leaves the text as it stands, sign included.
TEST_F(TextObjectsTest, AMissingWtxFileDrawsNothingAndAnUnknownMediaTheTextItself) {
    AddTextMedia(5, "Notice", "Hello");
    const std::uint16_t known = AddText("&Notice", Box(10, 10, 140, 24));
    const std::uint16_t unknown = AddText("&Nothing", Box(10, 40, 140, 24));
    const std::uint16_t plain = AddText("Nothing", Box(10, 70, 140, 24));
    ReadWrittenScenario(scenario);
    // Removed between the read and the start, as the start is what renders the text. This is why
    // the test does not go through Play.
    ASSERT_EQ(std::remove((dir / "Notice.txt.wtx").c_str()), 0);
    ASSERT_TRUE(lv6::StartScenario(0, 0, 0));
    EXPECT_EQ(SceneInk(known).count, 0);
    // The sign is drawn: the name starts further right.
    const Ink sign = SceneInk(unknown);
    const Ink name = SceneInk(plain);
    ASSERT_GT(name.count, 0);
    EXPECT_GT(sign.right, name.right + 5);
    EXPECT_GT(sign.count, name.count);
}

// The name Away serves to match the reference; the file is looked for as away.txt.wtx, from the
// last part of the location, in the module folder.
TEST_F(TextObjectsTest, AWtxFileIsFoundInTheMediaFolderByTheMediasFileName) {
    // Authored elsewhere: the media names a folder this system lacks.
    lv6test::TestMedia media;
    media.name = "Away";
    media.location = "file:///C:/Authoring/Texts/away.txt";
    media.kind = 2;
    media.id = 5;
    scenario.media.push_back(media);
    dir.Write("media/away.txt.wtx", "Count");
    const std::uint16_t found = AddText("&Away", Box(10, 10, 140, 24));
    const std::uint16_t same = AddText("Count", Box(10, 40, 140, 24));
    // The folder is set once the scenario has been read and before the text is rendered. It ends
    // with a backslash, as a native folder path.
    Play([&] { lv6::ModuleFolderPath = tbx::NativePathFromHost(dir / "media") + "\\"; });
    EXPECT_GT(SceneInk(found).count, 0);
    EXPECT_EQ(ScenePixels(found), ScenePixels(same));
}

// Both boxes have a red background and one is made transparent on its loaded record.
TEST_F(TextObjectsTest, TransparencyLeavesTheBackColourOut) {
    const std::uint16_t keyed = AddText("M", Box(10, 10, 60, 40));
    const std::uint16_t opaque = AddText("M", Box(90, 10, 60, 40));
    for (const std::uint16_t id : {keyed, opaque}) ObjectOf(id).backColor = WideColor(kRed);
    Play([&] { lv6::ObjectListAt(IndexOf(keyed)).SetTransparent(1); });
    const auto isBlack = [](std::uint32_t p) { return p == kBlack; };
    EXPECT_GT(SceneInk(keyed, isBlack).count, 0);
    EXPECT_GT(SceneInk(opaque, isBlack).count, 0);
    const auto isRed = [](std::uint32_t p) { return p == kRed; };
    EXPECT_EQ(SceneInk(keyed, isRed).count, 0);
    // Each point lies five pixels in from the right and bottom of its box, well away from the
    // letter at the top left. There the keyed text must show the grey screen and the opaque one
    // its own red.
    EXPECT_EQ(tbx::ReadPixel(Scene(), 65, 45) & 0xFFFFFF, kGrey);
    EXPECT_EQ(tbx::ReadPixel(Scene(), 145, 45) & 0xFFFFFF, kRed);
}

// A small letter in the top-left corner of a square box works as a pointer: at 90 degrees it must
// lie top right, at 180 bottom right, at 270 bottom left, so the turn is clockwise.
TEST_F(TextObjectsTest, ARotatedTextTurnsAboutItsCentre) {
    const struct {
        std::uint16_t degrees;
        int h, v;  // the side of the centre the ink lies on
    } cases[] = {{0, -1, -1}, {90, 1, -1}, {180, 1, 1}, {270, -1, 1}};
    AddStyle(70, 20, 0);
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(AddText("M", Box(10 + 75 * i, 20, 60, 60), 70));
        ObjectOf(ids.back()).rotation = cases[i].degrees;
    }
    // Turned and keyed: its red background stays out.
    const std::uint16_t keyed = AddText("M", Box(10, 100, 60, 60), 70);
    ObjectOf(keyed).rotation = 90;
    ObjectOf(keyed).backColor = WideColor(kRed);
    Play([&] { lv6::ObjectListAt(IndexOf(keyed)).SetTransparent(1); });
    // Dark would count red pixels too, so the check below for no red is what makes this ink the
    // letter's.
    const Ink keyedInk = SceneInk(keyed);
    EXPECT_GT(keyedInk.count, 20);
    EXPECT_GT(keyedInk.centreH, 40 + 8);
    EXPECT_EQ(SceneInk(keyed, [](std::uint32_t p) { return p == kRed; }).count, 0);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << cases[i].degrees << " degrees");
        const Ink ink = SceneInk(ids[i]);
        ASSERT_GT(ink.count, 20);
        const TestRect box = ObjectOf(ids[i]).bounds;
        // Multiplying by the expected side lets one comparison serve both directions: 12 pixels
        // left of the centre with side -1 gives 12, which passes.
        EXPECT_GT(cases[i].h * (ink.centreH - (box.left + box.right) / 2.0), 8);
        EXPECT_GT(cases[i].v * (ink.centreV - (box.top + box.bottom) / 2.0), 8);
    }
}

// A quarter or half turn moves whole pixels: a turned text shows, at each
// pixel of its square, the pixel an unturned copy beside it shows where the
// turn takes it from, and nothing past its square. A turned drawing one
// pixel wider, or shifted by one, shows at the square's edges.
TEST_F(TextObjectsTest, AQuarterOrHalfTurnMovesTheUnturnedTextsPixels) {
    const std::uint16_t unturned = AddText("Turn\rme:", Box(20, 40, 60, 60));
    const std::uint16_t angles[] = {90, 180, 270};
    std::vector<std::uint16_t> turned;
    for (int i = 0; i < 3; ++i) {
        turned.push_back(AddText("Turn\rme:", Box(100 + 72 * i, 40, 60, 60)));
        ObjectOf(turned.back()).rotation = angles[i];
    }
    Play();
    const tbx::Rect from = RectOf(ObjectOf(unturned).bounds);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << angles[i] << " degrees");
        const tbx::Rect frame = RectOf(ObjectOf(turned[i]).bounds);
        int differing = 0, letters = 0;
        // Goes four pixels past the square on each side to catch a drawing that spills over. The
        // squares stand 12 pixels apart, so the margins do not reach a neighbour.
        for (int v = frame.top - 4; v < frame.bottom + 4; ++v)
            for (int h = frame.left - 4; h < frame.right + 4; ++h) {
                const bool inside = h >= frame.left && h < frame.right && v >= frame.top && v < frame.bottom;
                std::uint32_t want = kGrey;
                if (inside) {
                    // The helper names the source pixel within the turned square itself; taking
                    // off that square's corner and adding the unturned copy's moves it onto the
                    // copy.
                    const auto [fromH, fromV] = lv6test::QuarterTurnedFrom(frame, angles[i], h, v);
                    want = tbx::ReadPixel(Scene(), from.left + fromH - frame.left, from.top + fromV - frame.top) & 0xFFFFFF;
                }
                const std::uint32_t got = tbx::ReadPixel(Scene(), h, v) & 0xFFFFFF;
                if (got != want && ++differing <= 3)
                    ADD_FAILURE() << "at (" << h << ", " << v << ") " << std::hex << got << " for " << want;
                // Counts the wanted letter pixels inside the square, so that a blank original
                // cannot pass.
                letters += inside && Dark(want);
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(letters, 50);
    }
}

// Draws the same object twice with the same record, whose rotation stays 90. With an instance the
// letter lies to the right of the centre; once the instance is gone it is back at the top left.
TEST_F(TextObjectsTest, ATextThatNoInstanceShowsIsDrawnUnturned) {
    AddStyle(70, 20, 0);
    const std::uint16_t id = AddText("M", Box(20, 20, 60, 60), 70);
    ObjectOf(id).rotation = 90;
    Play();
    const std::int16_t object = IndexOf(id);
    const tbx::Rect rect = RectOf(ObjectOf(id).bounds);
    const auto drawAgain = [&] {
        // The scene is filled with white before each drawing, or the letter of the previous one
        // would still be counted.
        tbx::FillPixMap(lv6::SceneOffscreen.pixMap(), 0xFFFFFFFF);
        lv6::BeginSceneDrawing(nullptr);
        lv6::DrawTextObject(object, rect);
        lv6::EndSceneDrawing();
        return SceneInk(id);
    };
    const double centreH = (rect.left + rect.right) / 2.0;
    EXPECT_GT(drawAgain().centreH, centreH + 8);

    const std::int16_t instance = lv6::InstanceIndexOfObject(object);
    ASSERT_GE(instance, 0);
    lv6::EraseObjectInstance(lv6::TheInstanceList, instance);
    // The erasing leaves the index of the last instance to the caller, and the lookup below must
    // no longer find the object.
    --lv6::LastInstanceIndex;
    ASSERT_LT(lv6::InstanceIndexOfObject(object), 0);
    const Ink ink = drawAgain();
    ASSERT_GT(ink.count, 20);
    EXPECT_LT(ink.centreH, centreH - 8);
    EXPECT_LT(ink.centreV, (rect.top + rect.bottom) / 2.0 - 8);
}

TEST_F(TextObjectsTest, AccentedLettersOfWindows1252AreDrawnAsThemselves) {
    // é è à ç « » and their plain letters, with a character the code page
    // leaves undefined (drawn as a stand-in) for comparison.
    const std::string letters[] = {"\xE9", "\xE8", "e", "\xE0", "a", "\xE7", "c", "\xAB", "\xBB", "\x81"};
    AddStyle(80, 24, 0);
    std::vector<std::uint16_t> ids;
    // Ten boxes of 32 pixels fill the width of the scene exactly.
    for (int i = 0; i < 10; ++i) ids.push_back(AddText(letters[i], Box(32 * i, 20, 32, 40), 80));
    Play();
    // Names the places in `letters`, so both lists must keep the same order.
    enum { eAcute, eGrave, e, aGrave, a, cCedilla, c, open, close, undefined };
    const auto ink = [&](int i) { return SceneInk(ids[i]); };
    for (int i : {eAcute, eGrave, aGrave, cCedilla, open, close}) {
        SCOPED_TRACE(letters[i]);
        EXPECT_GT(ink(i).count, 0);
        EXPECT_NE(ScenePixels(ids[i]), ScenePixels(ids[undefined]));
    }
    // Accents above, the cedilla below.
    EXPECT_LT(ink(eAcute).top, ink(e).top - 2);
    EXPECT_LT(ink(eGrave).top, ink(e).top - 2);
    EXPECT_NE(ScenePixels(ids[eAcute]), ScenePixels(ids[eGrave]));
    EXPECT_LT(ink(aGrave).top, ink(a).top - 2);
    EXPECT_GT(ink(cCedilla).bottom, ink(c).bottom + 2);
    EXPECT_NE(ScenePixels(ids[open]), ScenePixels(ids[close]));
}

TEST_F(TextObjectsTest, TheTextAreaIsInsetByTheFrameOrTakenFromThePathsBounds) {
    const std::uint16_t id = AddText("M", Box(10, 10, 100, 60));
    // Two curves whose centres are (40, 20) and (77.5, 42.5).
    lv6test::TestPath path;
    path.id = 3;
    // Seven points make two cubic curves that share the fourth. The centre is the mean of a
    // curve's four points, so the second has (40 + 3 x 90) / 4 = 77.5 and (20 + 3 x 50) / 4 =
    // 42.5. The text area runs between the two centres, in coordinates of the object.
    path.points = {{40, 20}, {40, 20}, {40, 20}, {40, 20}, {90, 50}, {90, 50}, {90, 50}};
    scenario.paths = {path};
    Play([] {
        lv6::PathRecord& record = lv6::PathListAt(lv6::PathIndexFromId(3));
        // One starting point followed by six curve points, set on the loaded record before the
        // first rendering.
        const std::uint8_t kinds[] = {1, 3, 3, 3, 3, 3, 3};
        for (int i = 0; i < 7; ++i) record.SetPointKind(i, kinds[i]);
    });
    const struct {
        const char* name;
        std::uint16_t frame;
        bool inPath;
        int inkLeft, inkTop;   // at least
        int inkRight;          // below
        int erasedFrom;        // the first erased column and row
    } cases[] = {
        {"plain", 0, false, 0, 0, 30, 0},
        {"frame", 6, false, 6, 6, 36, 6},
        {"path", 0, true, 40, 20, 78, 0},
        {"path and frame", 4, true, 44, 24, 78, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lv6::ObjectRecord& object = lv6::ObjectListAt(IndexOf(id));
        // Each case changes the loaded record and renders again without a new start. All three
        // fields are set each time, so nothing carries over from the case before; 65535 is the id
        // of no path here.
        object.SetFrame(c.frame);
        object.SetTextInPath(c.inPath ? 1 : 0);
        object.SetVertexPathId(c.inPath ? 3 : 65535);
        tbx::ScopedGWorld port(MakeRect(0, 0, 100, 60), 32);
        // Green appears in neither the text nor its background, so a pixel still green was not
        // touched by the rendering.
        tbx::FillPixMap(port.pixels(), 0xFF000000 | kGreen);
        tbx::ScopedPort current(port.get());
        lv6::RenderTextObject(IndexOf(id));
        const Ink ink = InkOf(port.pixels(), MakeRect(0, 0, 100, 60), [](std::uint32_t p) { return p == kBlack; });
        ASSERT_GT(ink.count, 0);
        EXPECT_GE(ink.left, c.inkLeft);
        EXPECT_GE(ink.top, c.inkTop);
        EXPECT_LT(ink.right, c.inkRight);
        // With the lower limit above, this holds the letter to within four pixels of the area's
        // left edge.
        EXPECT_LE(ink.left, c.inkLeft + 4);
        // The background fills the object inside its frame only.
        const int e = c.erasedFrom;
        // The bottom-left pixel inside the frame: for a frame of 6 it is (6, 53), and (5, 53)
        // beside it must still be green. Without a frame there is no column to the left to read,
        // hence the condition. A path narrows the text but not the fill.
        EXPECT_EQ(tbx::ReadPixel(port.pixels(), e, 59 - e) & 0xFFFFFF, kWhite);
        if (e > 0) {
            EXPECT_EQ(tbx::ReadPixel(port.pixels(), e - 1, 59 - e) & 0xFFFFFF, kGreen);
        }
    }
}

TEST_F(TextObjectsTest, RenderingLeavesNoFontOrOffscreenBehind) {
    lv6test::TestStyle& smooth = AddStyle(50, 14, 0);
    smooth.antiAliased = 1;
    const std::uint16_t id = AddText("Ab", Box(10, 10, 80, 24), 50);
    Play();
    tbx::ScopedGWorld port(MakeRect(0, 0, 80, 24), 32);
    tbx::ScopedPort current(port.get());
    // Counted once the port exists, so that it is in both counts. The style is smooth, so the
    // rendering has to make an enlarged font and a work offscreen and give both back.
    const int fonts = tbx::LiveGdiObjectCount();
    const int worlds = tbx::LiveGWorldCount();
    lv6::RenderTextObject(IndexOf(id));
    EXPECT_EQ(tbx::LiveGdiObjectCount(), fonts);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
    // Shows that the rendering really drew, since one that did nothing would leave the counts
    // unchanged as well.
    EXPECT_GT(InkOf(port.pixels(), MakeRect(0, 0, 80, 24), Dark).count, 0);
}

// The same scene in 256 colours: the text is laid by the dithered
// transparent copy.
class IndexedTextObjectsTest : public TextObjectsTest {
protected:
    // Set in the constructor because SetUp already builds the host and the scenario with it.
    IndexedTextObjectsTest() { depth = 8; }
};

// The keyed text is smooth and the opaque one is not. Only pixels of exact black or red are
// counted, so the mixed colours of the smooth edges do not matter.
TEST_F(IndexedTextObjectsTest, TextsAreKeyedOntoAnIndexedScene) {
    lv6test::TestStyle& smooth = AddStyle(50, 14, 0);
    smooth.antiAliased = 1;
    const std::uint16_t keyed = AddText("MM", Box(10, 10, 80, 30), 50);
    const std::uint16_t opaque = AddText("MM", Box(100, 10, 80, 30));
    for (const std::uint16_t id : {keyed, opaque}) ObjectOf(id).backColor = WideColor(kRed);
    Play([&] { lv6::ObjectListAt(IndexOf(keyed)).SetTransparent(1); });
    // Makes sure the scene really has 8 bits per pixel; on a deeper one the checks below would say
    // nothing about indexed colours.
    ASSERT_EQ(tbx::GetPixDepth(tbx::GetGWorldPixMap(lv6::SceneOffscreen.world)), 8);
    const auto isBlack = [](std::uint32_t p) { return p == kBlack; };
    const auto isRed = [](std::uint32_t p) { return p == kRed; };
    EXPECT_GT(SceneInk(keyed, isBlack).count, 0);
    EXPECT_EQ(SceneInk(keyed, isRed).count, 0);
    EXPECT_GT(SceneInk(opaque, isBlack).count, 0);
    EXPECT_GT(SceneInk(opaque, isRed).count, 0);
}

}  // namespace
}  // namespace text_objects_test
