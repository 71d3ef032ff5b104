// The script help: which text a title finds (the walk's levels, the last
// match winning), the markup laid out as blocks (compared with the same
// blocks drawn one by one), its limits, the topic list's rows, files that
// hold no help, and our own help document.
#include "player/authoring/commands/help_viewer.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/commands/wrapped_text.h"
#include "player/model/interface_resources.h"
#include "player/script/script_vocabulary.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"
#include "player/toolbox/text.h"

namespace help_viewer_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

constexpr std::uint32_t kWhite = 0xFFFFFF;
// Slots in the interface theme, which SetUp fills with distinct colours. A block drawn with the
// wrong slot therefore shows up as differing pixels.
constexpr int kCodeBack = 6, kText = 8, kRow = 9, kBlue = 10, kNoteBack = 11, kRed = 12, kSelectedRow = 34;

// Spreads 0xRRGGBB over 16-bit channels. Multiplying by 257 repeats the byte, so 0x33 becomes
// 0x3333 and a later shift right by 8 gives back exactly 0x33.
tbx::RGBColor Colour(std::uint32_t rgb) {
    return {static_cast<std::uint16_t>(((rgb >> 16) & 255) * 257), static_cast<std::uint16_t>(((rgb >> 8) & 255) * 257),
            static_cast<std::uint16_t>((rgb & 255) * 257)};
}

// Title and text go in as they are, without escaping, so a test can pass entities, braces or child
// elements straight to the reader.
std::string Topic(const std::string& title, const std::string& text) {
    return "<topic><title>" + title + "</title><text>" + text + "</text></topic>";
}

// One block as the layout should draw it: margins moved in by inset.
struct Block {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int fore = -1;  // theme colour; -1 black
    // Theme colour of the box behind the text; -1 means no box, and then neither the 2 pixels of
    // clearance nor a background is used.
    int back = -1;
    std::int16_t size = 10;
    // Pixels added to the pane's own 5 on both sides, so an inset of 25 makes the text 50 pixels
    // narrower and can change where it wraps.
    int inset = 0;
};

// Holds two pictures of the same size: the viewer under test draws into world, the expected blocks
// go into reference, and the tests compare the two. The loaded help and the theme are globals of
// the viewer, so they are reset around each test.
class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.valid());
        ASSERT_TRUE(reference.valid());
        lv6::FreeHelpFile();
        // Must be read before the loop below overwrites the slots, since TearDown writes this copy
        // back for whatever runs next in the process.
        savedTheme = lv6::Interface.theme;
        const std::array<std::pair<int, std::uint32_t>, 7> theme = {{{kCodeBack, 0x33CC33},
                                                                     {kText, 0x101010},
                                                                     {kRow, 0xDDDDDD},
                                                                     {kBlue, 0x0000CC},
                                                                     {kNoteBack, 0xEEDD00},
                                                                     {kRed, 0xCC0000},
                                                                     {kSelectedRow, 0x3366FF}}};
        for (const auto& [n, rgb] : theme) lv6::Interface.theme[static_cast<std::size_t>(n)] = Colour(rgb);
        Clear();
    }
    void TearDown() override {
        lv6::FreeHelpFile();
        lv6::Interface.theme = savedTheme;
    }

    void Clear() {
        // The top byte is set here for a 32-bit picture, and the comparisons mask it off, so it
        // has no part in whether two pixels count as equal.
        tbx::FillPixMap(world.pixels(), 0xFF000000u | kWhite);
        tbx::FillPixMap(reference.pixels(), 0xFF000000u | kWhite);
    }
    // Makes a document with the single topic "T". Loading selects the first topic, so a test can
    // measure or draw straight away without choosing one.
    bool Load(const std::string& text) { return lv6::LoadHelpText("<help>" + Topic("T", text) + "</help>"); }
    // A topic of that text alone, drawn on a clear page.
    void ShowPage(const std::string& text) {
        lv6::FreeHelpFile();
        Clear();
        // A failed ASSERT returns from this helper alone, not from the test that called it, which
        // is why callers look at HasFatalFailure afterwards.
        ASSERT_TRUE(Load(text));
        lv6::DrawHelpText(pane, 0);
    }

    // The tops of the blocks as the pane lays them out from `top`, one
    // under the other, a block on a box standing the box's 2 pixels clear
    // of the blocks around it; the last entry is the bottom of the last.
    std::vector<int> LaidTops(const std::vector<Block>& blocks, int top) const {
        // Example with blocks that each measure 12 high, from a top of 40: plain, boxed, plain.
        // The first stands at 40 to 52, the boxed one at 54 to 66, and the third at 68 to 80, so
        // the answer is 40, 54, 68, 80.
        std::vector<int> tops;
        int below = 0;
        for (const Block& b : blocks) {
            const int around = b.back < 0 ? 0 : 2;
            top += below + around;
            tops.push_back(top);
            // The sides fix the width the text wraps in; the bottom is a placeholder that
            // measuring replaces with the real one. With the pane at 20 to 380 and an inset of 25,
            // the text runs from 50 to 350.
            Rect r = MakeRect(pane.left + 5 + b.inset, top, pane.right - 5 - b.inset, top + 1);
            EXPECT_TRUE(lv6::MeasureWrappedText(r, b.text, b.bold, b.italic, b.underline, b.size)) << b.text;
            top = r.bottom;
            // The clearance under a box is carried to the next round, so two boxes in a row stand
            // 4 pixels apart: 2 below the first and 2 above the second.
            below = around;
        }
        // Includes the clearance below a final box, so the last entry can lie 2 pixels under the
        // last text.
        tops.push_back(top + below);
        return tops;
    }
    void DrawBlock(const Block& b, int top) {
        // Sends the drawing to the reference picture for the length of this call; the fixture's
        // own port stays on world, where the viewer draws.
        tbx::ScopedPort into(reference.get());
        Rect r = MakeRect(pane.left + 5 + b.inset, top, pane.right - 5 - b.inset, top + 1);
        const tbx::RGBColor fore = b.fore < 0 ? tbx::RGBColor{0, 0, 0} : lv6::ThemeColor(b.fore);
        const tbx::RGBColor back = lv6::ThemeColor(b.back);
        // A null background is what tells a block without a box from one with a box. The font
        // styles and size must be the ones LaidTops measured with, or the text would not fill the
        // height reserved for it.
        EXPECT_TRUE(lv6::DrawWrappedText(r, b.text, b.bold, b.italic, b.underline, fore, b.back < 0 ? nullptr : &back,
                                         b.size, pane))
            << b.text;
    }
    // The blocks drawn one under the other into the reference picture, as
    // the pane lays them out; answers the last bottom.
    int DrawReference(const std::vector<Block>& blocks, int scroll = 0) {
        // The first block starts 10 pixels under the pane's top, moved up by the scroll: with the
        // pane at 30 and a scroll of 35 it starts at 5, above the pane.
        const std::vector<int> tops = LaidTops(blocks, pane.top - scroll + 10);
        for (std::size_t i = 0; i < blocks.size(); ++i) DrawBlock(blocks[i], tops[i]);
        return tops.back();
    }
    // Starting from 10 instead of a place in the pane makes the last bottom a height that already
    // holds the 10 pixels above the first block. The 40 below the last one is left to the caller.
    int MeasureReference(const std::vector<Block>& blocks) { return LaidTops(blocks, 10).back(); }
    int Differences() const {
        // Covers the whole picture and not just the pane, so a pixel drawn outside the pane counts
        // as a difference too.
        int n = 0;
        for (int v = 0; v < 400; ++v)
            for (int h = 0; h < 400; ++h)
                n += (tbx::ReadPixel(world.pixels(), h, v) & 0xFFFFFF) != (tbx::ReadPixel(reference.pixels(), h, v) & 0xFFFFFF);
        return n;
    }
    std::uint32_t Pixel(int h, int v) const { return tbx::ReadPixel(world.pixels(), h, v) & 0xFFFFFF; }
    int PixelsOtherThan(const Rect& r, std::uint32_t colour) const {
        int n = 0;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) n += Pixel(h, v) != colour;
        return n;
    }
    // Anything that is not white counts, boxes as well as letters, so this tells whether something
    // was drawn and not whether text can be read.
    int InkIn(const Rect& r) const {
        int n = 0;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) n += Pixel(h, v) != kWhite;
        return n;
    }

    tbx::ScopedTestFont font;
    tbx::ScopedGWorld world{MakeRect(0, 0, 400, 400), 32};
    tbx::ScopedGWorld reference{MakeRect(0, 0, 400, 400), 32};
    // Takes its picture from world, so it must be declared after it: members are built in order of
    // declaration and destroyed in reverse.
    tbx::ScopedPort port{world.get()};
    // 360 wide and 350 high, with a margin left on every side of the 400 by 400 picture, so that
    // drawing which spills over the pane has somewhere to show.
    const Rect pane = MakeRect(20, 30, 380, 380);
    std::array<tbx::RGBColor, lv6::kThemeColorCount> savedTheme{};
};

// Each case is drawn twice, once from markup by the viewer and once block by block from the
// expected list, and the pictures must match pixel for pixel. The measured height is checked
// against the same list, so drawing and measuring cannot drift apart unnoticed.
TEST_F(HelpViewerTest, MarkupLaysOutTheBlocksItNames) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Block> blocks;
    };
    // Blocks carry over what the tags left behind. Text stays black (-1) until a tag colours it,
    // and closing a colour, link or note gives the text colour, not black. Insets add up, so a 20
    // inside a 20 gives 40, but one closing tag returns to 0. That is why "rest" stands at the
    // pane's margins and is still red.
    const Case cases[] = {
        {"a bold tag starts a second block", "one{b}two{/b}", {{"one"}, {"two", true}}},
        {"a line after text: the next text right below", "first{Line}second", {{"first"}, {"second"}}},
        {"a line after a tag: an empty line first", "{b}{Line}after", {{"\r\nafter", true}}},
        {"code: its background, 25 in, then the pane's margins",
         "before{code}inside{/code}after",
         {{"before"}, {"inside", false, false, false, -1, kCodeBack, 10, 25}, {"after"}}},
        {"size 14, then 10 again", "{size=14}big{/size}small", {{"big", false, false, false, -1, -1, 14}, {"small"}}},
        {"an unknown colour leaves it", "{color=green}word", {{"word"}}},
        {"colour names, any case; closing to the text colour",
         "{COLOR=Red}warm{/color}plain{color=blue}cold{color=black}dark",
         {{"warm", false, false, false, kRed}, {"plain", false, false, false, kText},
          {"cold", false, false, false, kBlue}, {"dark", false, false, false, kText}}},
        {"entities show as angle brackets", "&001;tag&002;", {{"<tag>"}}},
        {"an ampersand is the help's own", "fish & chips", {{"fish && chips"}}},
        {"italic and underline", "{i}{u}both{/u}{/i}", {{"both", false, true, true}}},
        {"a link: bold, underlined, blue, 20 in", "{DocLink}see{/DocLink}after",
         {{"see", true, false, true, kBlue, -1, 10, 20}, {"after", false, false, false, kText}}},
        {"boxes nest, and any closing tag goes back to the pane's margins",
         "{coment}note{atention}alert{/atention}rest{/coment}",
         {{"note", false, false, false, kText, kNoteBack, 10, 20},
          {"alert", false, false, false, kRed, -1, 10, 40},
          {"rest", false, false, false, kRed, -1, 10, 0}}},
        {"code inside code: 50 in", "{code}{code}deep{/code}out", {{"deep", false, false, false, -1, kCodeBack, 10, 50}, {"out"}}},
        {"braces and line ends are not text", "a}b\r\nc", {{"abc"}}},
        {"size and colour without a value, or sizes out of range, change nothing",
         "{size}{color}{size=0}{size=97}{size=1x}plain", {{"plain"}}},
        {"a long tag means nothing and the text after it goes on",
         "{" + std::string(40, 'b') + "}x{bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb=red}y", {{"x"}, {"y"}}},
        {"an unknown tag is skipped", "{blink}text{/blink}", {{"text"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(c.text);
        // Without a loaded page the comparisons below would only add misleading failures.
        if (HasFatalFailure()) return;
        DrawReference(c.blocks);
        EXPECT_EQ(Differences(), 0);
        // Two blank pictures would also show no differences, so this makes sure that something was
        // drawn.
        EXPECT_GT(InkIn(pane), 0);
        // A pass that reaches the end of its text adds 40 pixels below the last block.
        EXPECT_EQ(lv6::MeasureHelpText(pane), MeasureReference(c.blocks) + 40);
    }
}

// Each block's text shows whole on the page: no box, its own above or
// below, nor another's, covers a pixel of it. Every block is drawn alone at
// its place and the page must show its text's pixels as they are there.
TEST_F(HelpViewerTest, NoBoxCoversTheTextAroundIt) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Block> blocks;
    };
    const Block code1{"Show Box /* gqpj", false, false, false, -1, kCodeBack, 10, 25};
    const Block code2{"__ A line gqpj", false, false, false, -1, kCodeBack, 10, 25};
    // The literals are split after \xC9 because a hex escape takes in as many hex digits as
    // follow, and the "c" of "clat" is one. Where a space follows, the escape ends by itself.
    const Case cases[] = {
        {"descenders above a code box, capitals and accents below it",
         "A line starting with \"_\" is gqpj{Line}{code}Show Box /* gqpj{Line}__ A line gqpj{/code}\xC9" "clat \"Q\"",
         {{"A line starting with \"_\" is gqpj"}, code1, code2, {"\xC9" "clat \"Q\""}}},
        {"a note's box between two lines", "gqpj{coment}\xC9 note gqpj{/coment}\xC9 after",
         {{"gqpj"},
          {"\xC9 note gqpj", false, false, false, kText, kNoteBack, 10, 20},
          {"\xC9 after", false, false, false, kText}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(c.text);
        if (HasFatalFailure()) return;
        // Places are worked out for the whole list once, so that a block drawn alone below still
        // lands where it stands among its neighbours.
        const std::vector<int> tops = LaidTops(c.blocks, pane.top + 10);
        for (std::size_t i = 0; i < c.blocks.size(); ++i) {
            const Block& b = c.blocks[i];
            SCOPED_TRACE(b.text);
            // Wiped for every block, so that the reference holds this block and nothing that a
            // neighbour could have painted over it.
            tbx::FillPixMap(reference.pixels(), 0xFF000000u | kWhite);
            DrawBlock(b, tops[i]);
            // What the block's text stands on: the page, or its box.
            const tbx::RGBColor box = lv6::ThemeColor(b.back);
            // Brings the 16-bit channels back to 0xRRGGBB by taking their high bytes: the code
            // box's 0x3333, 0xCCCC, 0x3333 becomes 0x33CC33, which can be compared with a pixel.
            const std::uint32_t under = b.back < 0 ? kWhite
                                                   : (static_cast<std::uint32_t>(box.red >> 8) << 16) |
                                                         (static_cast<std::uint32_t>(box.green >> 8) << 8) |
                                                         static_cast<std::uint32_t>(box.blue >> 8);
            int text = 0, covered = 0;
            for (int v = pane.top; v < pane.bottom; ++v)
                for (int h = pane.left; h < pane.right; ++h) {
                    const std::uint32_t alone = tbx::ReadPixel(reference.pixels(), h, v) & 0xFFFFFF;
                    // Leaves out the ground the text stands on and the white page around a box, so
                    // what remains is the pixels of the letters.
                    if (alone == under || alone == kWhite) continue;
                    ++text;
                    covered += Pixel(h, v) != alone;
                }
            // If the block had drawn next to nothing, a covered count of 0 would prove nothing.
            EXPECT_GT(text, 20);
            EXPECT_EQ(covered, 0);
        }
    }
}

TEST_F(HelpViewerTest, ALineAfterATagAddsAnEmptyLineAndAfterTextNone) {
    ASSERT_TRUE(Load("{b}text"));
    const int plain = lv6::MeasureHelpText(pane);
    lv6::FreeHelpFile();
    ASSERT_TRUE(Load("{b}{Line}text"));
    const int spaced = lv6::MeasureHelpText(pane);
    lv6::FreeHelpFile();
    ASSERT_TRUE(Load("head{Line}text"));
    const int twoLines = lv6::MeasureHelpText(pane);
    // One line measures 10 above, its own height and 40 below, so taking off 50 leaves the line.
    // With a line of 12, plain is 62 and both other texts must measure 74.
    const int line = plain - 50;
    ASSERT_GT(line, 5);
    EXPECT_EQ(spaced, plain + line);
    EXPECT_EQ(twoLines, plain + line);
}

// The opening brace of the broken tag has already ended the run "two", so both blocks are drawn;
// the pass then stops before its usual finish.
TEST_F(HelpViewerTest, UnclosedBraceEndsThePassWithWhatWasDrawn) {
    ASSERT_TRUE(Load("one{b}two{/b"));
    lv6::DrawHelpText(pane, 0);
    DrawReference({{"one"}, {"two", true}});
    EXPECT_EQ(Differences(), 0);
    // No 40 below the last block.
    EXPECT_EQ(lv6::MeasureHelpText(pane), MeasureReference({{"one"}, {"two", true}}));
}

TEST_F(HelpViewerTest, HeightOfTagsAloneIsFortyAndOfNoTextZero) {
    ASSERT_TRUE(Load("{b}{/b}{code}{/code}"));
    // Just 40 and not 50: with no text laid out, the 10 pixels above a first block are not counted
    // either.
    EXPECT_EQ(lv6::MeasureHelpText(pane), 40);

    // A selected title that the document does not hold, and no selection.
    ASSERT_TRUE(Load("words"));
    // Writes over the title in the list while the document keeps "T", so the search for the
    // selected title finds no match.
    std::strcpy(lv6::HelpTopicAt(0).title, "Elsewhere");
    EXPECT_EQ(lv6::MeasureHelpText(pane), 0);
    lv6::DrawHelpText(pane, 0);
    EXPECT_EQ(InkIn(pane), 0);
    lv6::ChooseHelpTopic(-1);
    EXPECT_EQ(lv6::MeasureHelpText(pane), 0);
}

TEST_F(HelpViewerTest, ScrollMovesTheBlocksUpAndDrawingStopsBelowThePane) {
    std::string text;
    std::vector<Block> blocks;
    for (int i = 0; i < 60; ++i) {
        // The closing {Line} makes each row a block of its own, and since it follows text it adds
        // no empty line between rows.
        text += "row " + std::to_string(i) + "{Line}";
        blocks.push_back({"row " + std::to_string(i)});
    }
    ASSERT_TRUE(Load(text));
    lv6::DrawHelpText(pane, 35);
    DrawReference(blocks, 35);
    EXPECT_EQ(Differences(), 0);
    EXPECT_EQ(lv6::MeasureHelpText(pane), MeasureReference(blocks) + 40);
    // Makes sure the rows run past the bottom of the pane; otherwise the picture could not show
    // that drawing stops there.
    EXPECT_GT(lv6::MeasureHelpText(pane), pane.bottom - pane.top);
}

// A topic far taller than 32,767 pixels measures its whole height, and
// scrolled by all of it past the pane, shows its last rows at the bottom.
TEST_F(HelpViewerTest, ATopicTallerThanAShortRectMeasuresAndScrollsToItsEnd) {
    constexpr int kRows = 2400;
    std::string text;
    for (int i = 0; i < kRows; ++i) text += "row " + std::to_string(i) + "{Line}";
    ASSERT_TRUE(Load(text));
    // Measures a single row and takes off the 10 above it, which leaves the height of one line for
    // the sums below.
    const int lineHeight = MeasureReference({{"row 0"}}) - 10;
    ASSERT_GT(lineHeight, 0);
    const std::int32_t height = lv6::MeasureHelpText(pane);
    EXPECT_EQ(height, 10 + kRows * lineHeight + 40);
    // Guards the point of the test: 2400 rows pass this limit only if a line is at least 14 high,
    // which gives 33,650, while 13 would give 31,250.
    ASSERT_GT(height, 32767);

    // The help bar's range, as the editor sets it.
    const std::int32_t scroll = height - (pane.bottom - pane.top);
    lv6::DrawHelpText(pane, scroll);
    std::vector<Block> shown;
    // Where row 0 would stand, far above the picture. With lines of 14 the height is 33,650, the
    // scroll 33,300 and this -33,260.
    const std::int32_t firstTop = pane.top - scroll + 10;
    int first = kRows;
    // Goes up from the last row for as long as a row's bottom is still below the pane's top, and
    // so ends on the first row in view. With lines of 14 that is row 2377, from 18 to 32 across
    // the pane's top at 30. The reference then needs 23 rows and no far-off coordinates.
    for (int i = kRows - 1; i >= 0 && firstTop + (i + 1) * lineHeight > pane.top; --i) first = i;
    for (int i = first; i < kRows; ++i) shown.push_back({"row " + std::to_string(i)});
    ASSERT_FALSE(shown.empty());
    // Drawn from the first row in view, placed where the page puts it.
    DrawReference(shown, pane.top + 10 - (firstTop + first * lineHeight));
    EXPECT_EQ(Differences(), 0);
    // The last row stands 40 pixels above the pane's bottom, with ink.
    const int lastTop = pane.bottom - 40 - lineHeight;
    EXPECT_GT(InkIn(MakeRect(pane.left, lastTop, pane.right, lastTop + lineHeight)), 0);
    EXPECT_EQ(InkIn(MakeRect(pane.left, pane.bottom - 38, pane.right, pane.bottom)), 0);
}

TEST_F(HelpViewerTest, LongRunsAreFlushedAndLongTextsCut) {
    std::string words;
    while (words.size() < 6000) words += "word ";
    ASSERT_TRUE(Load(words));
    // The long run must come out as two blocks, cut at the limit even inside a word. Two are
    // enough as long as the limit is at least half of the 6000 characters and below all of them.
    const std::vector<Block> split = {{words.substr(0, lv6::kHelpRunLimit)}, {words.substr(lv6::kHelpRunLimit)}};
    EXPECT_EQ(lv6::MeasureHelpText(pane), MeasureReference(split) + 40);

    lv6::FreeHelpFile();
    ASSERT_TRUE(Load(std::string(70000, 'x') + "&001;"));
    // Called for its side effect: measuring is what looks up the selected topic and fills
    // HelpTopicText.
    lv6::MeasureHelpText(pane);
    EXPECT_EQ(lv6::HelpTopicText.size(), lv6::kHelpTopicTextLimit);
    // The entity comes after 70,000 other characters, so a "<" here would mean that the text
    // beyond the limit had got in.
    EXPECT_EQ(lv6::HelpTopicText.find('<'), std::string::npos);
}

TEST_F(HelpViewerTest, TheTitleFindsTheTextAfterItsLastMatch) {
    struct Case {
        const char* name;
        std::string document;
        std::string title;
        std::string text;
    };
    // An expected "" means that the walk emptied the text, while "stale" means that it left it
    // alone. The two differ: a title that matched and was then followed by another, or by a text
    // with children, gives "", and a title found nowhere gives "stale".
    const Case cases[] = {
        {"the next text element", Topic("A", "alpha") + Topic("B", "beta"), "B", "beta"},
        {"a text further on, at another depth", "<t><title>A</title></t><x><y><text>deep</text></y></x>", "A", "deep"},
        {"the last matching title in document order wins",
         "<g><title>A</title><text>first</text><text>not this</text></g>" + Topic("A", "second"), "A", "second"},
        {"another title between clears the match", "<title>A</title><title>B</title><text>of B</text>", "A", ""},
        {"a title is compared whole, case included", Topic("Alpha", "x") + Topic("alp", "y"), "alp", "y"},
        {"a text element with children counts as empty", "<title>A</title><text><b>x</b></text>", "A", ""},
        {"entities", Topic("A", "a &001;b&002; &002;&002;"), "A", "a <b> >>"},
        {"a title the document does not hold", Topic("A", "alpha"), "Z", "stale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lv6::FreeHelpFile();
        // Sets the viewer's globals directly instead of loading, so the walk is tested without the
        // topic list and its selection.
        lv6::HelpFile = "<help>" + c.document + "</help>";
        lv6::ShownHelpTitle = c.title;
        lv6::HelpTopicText = "stale";
        EXPECT_TRUE(lv6::WalkHelpFile(lv6::CollectHelpTopicText));
        EXPECT_EQ(lv6::HelpTopicText, c.text);
    }
}

// What the walk visits: an element's name, "+" when it has children.
std::vector<std::string> g_visits;
// A null text is how the walk reports an element with children. The callback has no parameter for
// a context, so it writes to a global list that each case must clear first.
int Record(std::string_view name, const std::string* text) {
    g_visits.push_back(std::string(name) + (text ? "" : "+"));
    return name == "stop" || name == "halt" ? 1 : 0;
}

TEST_F(HelpViewerTest, ANonZeroAnswerEndsOnlyItsOwnLevel) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> visits;
    };
    // In the second case "a" answers 0 and its children are walked; "stop" answers 1, so its
    // sibling "b" is skipped, but "c" one level up is still visited. A parent is asked before its
    // children, so "halt" loses both its children and the siblings after it.
    const Case cases[] = {
        {"document order, parents first", "<a><b>1</b><c><d>2</d></c></a><e>3</e>", {"a+", "b", "c+", "d", "e"}},
        {"a leaf ends its list; the parent's goes on", "<a><stop>1</stop><b>2</b></a><c>3</c>", {"a+", "stop", "c"}},
        {"a parent ends its list before its children", "<halt><b>1</b></halt><c>3</c><d>4</d>", {"halt+"}},
        {"nested parent stopping", "<a><halt><x>1</x></halt><y>2</y></a><z>3</z>", {"a+", "halt+", "z"}},
        {"no element at all", "plain words", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_visits.clear();
        lv6::XmlCursor cursor;
        // The walk answers true even when the callback ended a level: stopping early is not a
        // failure to read.
        EXPECT_TRUE(lv6::WalkXmlElements(&cursor, c.text.data(), static_cast<std::int32_t>(c.text.size()), Record));
        EXPECT_EQ(g_visits, c.visits);
    }
}

TEST_F(HelpViewerTest, DeepNestingIsWalkedWithoutExhaustingTheStack) {
    constexpr int kDepth = 5000;
    std::string text;
    // The reader finds a closing tag by its name: each level has its own.
    for (int i = 0; i < kDepth; ++i) text += "<n" + std::to_string(i) + ">";
    text += Topic("Deep", "found");
    for (int i = kDepth - 1; i >= 0; --i) text += "</n" + std::to_string(i) + ">";
    ASSERT_TRUE(lv6::LoadHelpText(text));
    // Loading has to get down through all 5000 levels to list this title, and measuring below has
    // to do so again to find its text.
    EXPECT_EQ(lv6::CountHelpTopics(), 1);
    lv6::MeasureHelpText(pane);
    EXPECT_EQ(lv6::HelpTopicText, "found");
}

TEST_F(HelpViewerTest, FilesWithoutHelpGiveNoTopicsAndAnEmptyView) {
    const std::string whole = "<help>" + Topic("A", "alpha") + Topic("B", "beta") + "</help>";
    // The cut document keeps 55 of its 110 characters, which is exactly "<help>" and the whole
    // first topic. It still counts as no help, since the outer element is not closed.
    const std::string cases[] = {"Not a help file at all, {b}only{/b} words.", whole.substr(0, whole.size() / 2), "", "<help></help>"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        Clear();
        EXPECT_FALSE(lv6::LoadHelpText(text));
        EXPECT_EQ(lv6::CountHelpTopics(), 0);
        EXPECT_EQ(lv6::MeasureHelpText(pane), 0);
        lv6::DrawHelpText(pane, 0);
        lv6::DrawHelpTopicList(pane, 0);
        EXPECT_EQ(InkIn(MakeRect(0, 0, 400, 400)), 0);
    }
    EXPECT_FALSE(lv6::LoadHelpFileFrom("/nonexistent/help.xml"));
    EXPECT_EQ(lv6::CountHelpTopics(), 0);
}

TEST_F(HelpViewerTest, LoadingListsTitlesCutAndSelectsTheFirst) {
    const std::string longTitle(250, 't');
    // The titles come from any depth and need no text: "Three" stands in another element without
    // one and is listed all the same.
    ASSERT_TRUE(lv6::LoadHelpText("<?xml version=\"1.0\"?>\n<help>" + Topic("One", "1") + Topic(longTitle, "long") +
                                  "<x><title>Three</title></x></help>"));
    ASSERT_EQ(lv6::CountHelpTopics(), 3);
    EXPECT_STREQ(lv6::HelpTopicAt(0).title, "One");
    EXPECT_EQ(std::string(lv6::HelpTopicAt(1).title), longTitle.substr(0, 199));
    EXPECT_STREQ(lv6::HelpTopicAt(2).title, "Three");
    // There are three topics, and an index past the end answers the last one.
    EXPECT_STREQ(lv6::HelpTopicAt(7).title, "Three");
    EXPECT_STREQ(lv6::LastHelpTopic().title, "Three");
    EXPECT_EQ(lv6::HelpTopicAt(0).selected, 1);
    EXPECT_EQ(lv6::HelpTopicAt(1).selected + lv6::HelpTopicAt(2).selected, 0);

    // A title cut to 199 characters still finds its text.
    lv6::ChooseHelpTopic(1);
    // Choosing a topic also takes the mark off the one chosen before, so at most one row is
    // selected.
    EXPECT_EQ(lv6::HelpTopicAt(0).selected + lv6::HelpTopicAt(2).selected, 0);
    lv6::MeasureHelpText(pane);
    EXPECT_EQ(lv6::HelpTopicText, "long");
}

TEST_F(HelpViewerTest, TheSelectedTitleIsTakenOnlyWhenItChanges) {
    ASSERT_TRUE(lv6::LoadHelpText("<help>" + Topic("First", "1") + Topic("Second", "2") + "</help>"));
    // Differs from the selected "First" in case alone, which does not count as a change, so the
    // caller keeps its own spelling.
    std::string shown = "FIRST";
    EXPECT_FALSE(lv6::TakeSelectedHelpTitle(shown));  // case ignored
    EXPECT_EQ(shown, "FIRST");
    lv6::ChooseHelpTopic(1);
    EXPECT_TRUE(lv6::TakeSelectedHelpTitle(shown));
    EXPECT_EQ(shown, "Second");
    EXPECT_FALSE(lv6::TakeSelectedHelpTitle(shown));
    // There are two topics, so this choice selects none; no title is taken and the caller's stays
    // as it was.
    lv6::ChooseHelpTopic(5);
    EXPECT_FALSE(lv6::TakeSelectedHelpTitle(shown));
    EXPECT_EQ(shown, "Second");

    // The document is searched again only on a change: a text changed in
    // memory shows once another topic was chosen in between.
    lv6::ChooseHelpTopic(0);
    lv6::MeasureHelpText(pane);
    EXPECT_EQ(lv6::HelpTopicText, "1");
    // The selected title is still the one the text was found for, so measuring does not search
    // again and this marker survives.
    lv6::HelpTopicText = "kept";
    lv6::MeasureHelpText(pane);
    EXPECT_EQ(lv6::HelpTopicText, "kept");
}

TEST_F(HelpViewerTest, TopicListDrawsTheRowsThatFit) {
    std::string document = "<help>";
    for (int i = 0; i < 40; ++i) document += Topic("Topic " + std::to_string(i), "t");
    ASSERT_TRUE(lv6::LoadHelpText(document + "</help>"));
    lv6::ChooseHelpTopic(12);
    // Room for ten rows of 16 pixels.
    const Rect list = MakeRect(50, 100, 250, 260);  // 160 high
    lv6::DrawHelpTopicList(list, 10);
    const std::uint32_t row = 0xDDDDDD, selected = 0x3366FF;
    // Rows 10 to 19 fit whole; 20 starts at the bottom, clipped away.
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const int top = list.top + 16 * k;
        // Topic 12 is chosen and the list starts at 10, so the selected row is the third one, k =
        // 2.
        EXPECT_EQ(Pixel(list.left + 2, top + 1), k == 2 ? selected : row);
        EXPECT_EQ(Pixel(list.right - 3, top + 14), k == 2 ? selected : row);
        EXPECT_EQ(Pixel(list.left + 1, top + 8), kWhite);  // inset by 1
        // Pixels inside the row that differ from its own background can only come from the title.
        EXPECT_GT(PixelsOtherThan(MakeRect(list.left + 6, top + 2, list.right - 6, top + 14), k == 2 ? selected : row), 0)
            << "no title";
    }
    // Row 20 would begin exactly at the list's bottom, so ink here would mean that a row was drawn
    // past the clip.
    EXPECT_EQ(InkIn(MakeRect(0, list.bottom, 400, 400)), 0);
    EXPECT_EQ(InkIn(MakeRect(0, 0, 400, list.top)), 0);
    // The clip is open again.
    tbx::RgnHandle clip = tbx::NewRgn();
    tbx::GetClip(clip);
    // A clip still set to the list would have its left side at 50; a wide open one reaches far
    // into the negative.
    EXPECT_LE(tbx::RegionBounds(clip).left, -30000);
    tbx::DisposeRgn(clip);

    // No bar (-1) starts at the first topic; a short list ends at its count.
    Clear();
    lv6::ChooseHelpTopic(1);
    lv6::DrawHelpTopicList(list, -1);
    EXPECT_EQ(Pixel(list.left + 2, list.top + 1), row);
    EXPECT_EQ(Pixel(list.left + 2, list.top + 16 + 1), selected);
    EXPECT_EQ(Pixel(list.left + 2, list.top + 32 + 1), row);
    Clear();
    // Topics 37, 38 and 39 are the last of the 40, so three rows are drawn and the page stays
    // white from the fourth on.
    lv6::DrawHelpTopicList(list, 37);
    EXPECT_EQ(Pixel(list.left + 2, list.top + 16 * 2 + 1), row);
    EXPECT_EQ(InkIn(MakeRect(0, list.top + 16 * 3, 400, 400)), 0);
}

// --- Our help document ---------------------------------------------------

// "name =", "name[i] =", "name += ..." and "name -= ...".
bool IsAssignment(const std::string& line) {
    // For "list[2] += 1" the index passes the name, jumps behind the "]", skips the space and the
    // "+", and stops on the "=".
    std::size_t i = 0;
    const auto letter = [&line](std::size_t k) {
        const char c = line[k];
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= '0' && c <= '9');
    };
    while (i < line.size() && letter(i)) ++i;
    if (i == 0) return false;
    // A bracket that is not closed moves the index to the end of the line, so the last test
    // answers false.
    if (i < line.size() && line[i] == '[') i = line.find(']', i) == std::string::npos ? line.size() : line.find(']', i) + 1;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
    return i < line.size() && line[i] == '=';
}

// Every "&...;" whose inside is letters, digits or "#".
std::vector<std::string> Entities(const std::string& text) {
    std::vector<std::string> found;
    // Goes on from the character after the "&" and not from the end of a match, so in "&a&b;" the
    // broken first one does not hide "&b;".
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1)) {
        // The cast is needed because isalnum takes no negative values other than EOF, and where
        // char is signed an accented letter would be one.
        std::size_t end = at + 1;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '#')) ++end;
        // Needs at least one character between "&" and ";", so a lone ampersand as in "fish &
        // chips" is not reported.
        if (end > at + 1 && end < text.size() && text[end] == ';') found.push_back(text.substr(at, end - at + 1));
    }
    return found;
}

std::string ReadShippedHelp() {
    // Binary mode keeps the bytes and line ends as they are in the file. A file that cannot be
    // opened gives an empty string, which the test checks for before anything else.
    std::ifstream in(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/script-help-en.xml", std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Lines of the text's "code" blocks, split at its "Line" tags.
std::vector<std::string> CodeLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while ((at = text.find("{code}", at)) != std::string::npos) {
        const std::size_t end = text.find("{/code}", at);
        if (end == std::string::npos) break;
        // 6 is the length of "{code}", so the block starts right behind its tag and ends before
        // the closing one.
        std::string block = text.substr(at + 6, end - at - 6);
        // Both forms of the tag become a line end. The search starts over after each replacement
        // and ends because "\n" holds no tag.
        for (const char* tag : {"{Line}", "{/Line}"})
            for (std::size_t found; (found = block.find(tag)) != std::string::npos;)
                block.replace(found, std::strlen(tag), "\n");
        std::istringstream split(block);
        for (std::string line; std::getline(split, line);) {
            // Drops the indentation, so a line can be judged by its first word, and leaves out
            // lines that are blank.
            const std::size_t first = line.find_first_not_of(" \t\r");
            if (first != std::string::npos) lines.push_back(line.substr(first));
        }
        at = end;
    }
    return lines;
}

TEST_F(HelpViewerTest, OurDocumentHasClosedNonEmptyTopicsAndCodeOfTheLanguage) {
    const std::string document = ReadShippedHelp();
    ASSERT_FALSE(document.empty());
    ASSERT_TRUE(lv6::LoadHelpText(document));
    ASSERT_GE(lv6::CountHelpTopics(), 8);
    // Must come before the calls of FindCommandCode below. The checks from here on are EXPECTs,
    // which do not return early, so the reset at the end is reached even when some of them fail.
    lv6::InitScriptVocabulary();

    // Every tag in use somewhere, no entity but the two of the markup.
    for (const char* tag : {"{b}", "{size=", "{Line}", "{color=blue}", "{color=red}", "{color=black}", "{i}", "{u}",
                            "{code}", "{coment}", "{atention}", "{DocLink}"})
        EXPECT_NE(document.find(tag), std::string::npos) << tag;
    const std::vector<std::string> entities = Entities(document);
    EXPECT_FALSE(entities.empty());
    for (const std::string& entity : entities) EXPECT_TRUE(entity == "&001;" || entity == "&002;") << entity;
    // Tries the scanner on a known text, since one that missed other kinds of entity would let the
    // loop above pass for nothing.
    EXPECT_EQ(Entities("a &amp; b &001; &#38;"), (std::vector<std::string>{"&amp;", "&001;", "&#38;"}));

    for (std::int32_t i = 0; i < lv6::CountHelpTopics(); ++i) {
        const std::string title = lv6::HelpTopicAt(i).title;
        SCOPED_TRACE(title);
        lv6::ChooseHelpTopic(i);
        // Tags without text measure 40, so more than that means the topic shows at least one
        // block.
        EXPECT_GT(lv6::MeasureHelpText(pane), 40);
        // Refers to the viewer's own text, which the measuring above has just filled for this
        // topic.
        const std::string& text = lv6::HelpTopicText;
        int depth = 0;
        for (char c : text) {
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            // A "{" inside a tag would give 2 and a "}" without its opening would give -1; a tag
            // left open at the end fails the check after the loop.
            EXPECT_TRUE(depth == 0 || depth == 1);
        }
        EXPECT_EQ(depth, 0);
        for (const std::string& line : CodeLines(text)) {
            // The command is what stands before the first space, bracket or comma; a line with
            // none of these is taken whole.
            const std::string word = line.substr(0, line.find_first_of(" (,"));
            const bool comment = line.rfind("__", 0) == 0 || line.rfind("/*", 0) == 0;
            // A line of example code must start with a word the vocabulary knows, assign to a
            // name, or be a comment, so a misspelt command in the help fails here.
            EXPECT_TRUE(lv6::FindCommandCode(word) != 0 || IsAssignment(line) || comment) << line;
        }
    }
    lv6::ResetScriptVocabulary();
}

}  // namespace
}  // namespace help_viewer_test
