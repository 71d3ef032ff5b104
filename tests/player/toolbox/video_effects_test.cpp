/*
 * Checks how transition effects are read from their atom files, which of them can be drawn, and
 * what a drawn frame looks like pixel by pixel. The description tests build bytes with the writer
 * helpers, damage some of them, and pass them to the reader. The frame tests fill an old and a new
 * picture with pixels that encode their own picture, column and row, draw one frame at a given
 * progress, and turn the target back into letters to compare with a sketch. Expected results
 * therefore show where each pixel came from, not just its colour. Each test builds its own worlds,
 * and the random ones use fixed seeds, so a failure repeats.
 */
#include "player/toolbox/video_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "player/data/tools/writer/effect_description_writer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/region.h"

namespace video_effects_test {
namespace {

using lv6write::AtomBytes;
using lv6write::AtomContainerBytes;
using lv6write::BigEndian32;
using lv6write::EffectDescriptionBytes;
using lv6write::TestAtom;
using tbx::EffectDescription;
using tbx::MakeRect;
using tbx::Rect;

// Packs four letters with the first in the highest byte, the order in which they stand in a file:
// "what" gives 0x77686174. The array of five admits a four-letter literal with its terminator and
// turns other lengths away at compile time. The casts through unsigned char keep a byte above 0x7F
// from spreading its sign over the higher letters.
constexpr std::uint32_t Code(const char (&c)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c[3]));
}

// For codes held in a table as plain pointers, whose length the type no longer carries. It reads
// exactly four bytes and does not stop at a zero, so a code of four zero bytes works, but a
// shorter string would be read past its end.
std::uint32_t CodeOf(const char* c) {
    return Code({c[0], c[1], c[2], c[3], '\0'});
}

// Keeps the string's length, so zero bytes inside the data reach the reader too.
bool Read(const std::string& bytes, EffectDescription* d) {
    return tbx::ReadEffectDescription(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), d);
}

// A literal passed as `data` ends at its first zero byte. Binary data must come from BigEndian32
// or from a string built with an explicit length, as the 16-bit parameter below is.
TestAtom Leaf(const char (&type)[5], std::string data, std::uint32_t id = 1) {
    return TestAtom{Code(type), id, std::move(data), {}};
}

// Carries no data of its own: a parent's content is its children, which the writer lays out one
// after another behind its header.
TestAtom Parent(const char (&type)[5], std::vector<TestAtom> children) {
    return TestAtom{Code(type), 1, {}, std::move(children)};
}

// ---------------------------------------------------------------------------
// Description files.

TEST(EffectDescriptionFiles, TheWriterLaysOutTheContainerBigEndian) {
    // The -1 stands for an absent direction, so the expected bytes hold no 'dire' atom at all.
    const std::string bytes = EffectDescriptionBytes(Code("dslv"), 21, -1);
    // The lengths of 24 are spelled out because the literals are full of zero bytes. Each atom is
    // a 20-byte header and 4 bytes of data, hence the size 0x18; the wipe 21 is the closing 0x15.
    const std::string expected = std::string(12, '\0') +
                                 // 'what': size 24, type, id 1, reserved, no children, reserved, data
                                 std::string("\0\0\0\x18what\0\0\0\x01\0\0\0\0\0\0\0\0dslv", 24) +
                                 std::string("\0\0\0\x18wpID\0\0\0\x01\0\0\0\0\0\0\0\0\0\0\0\x15", 24);
    EXPECT_EQ(bytes, expected);
    // A parent counts its children and its size covers them.
    const std::string parent = AtomBytes(Parent("prnt", {Leaf("what", "abcd"), Leaf("kids", "")}));
    EXPECT_EQ(parent.substr(0, 4), std::string("\0\0\0\x40", 4));  // 20 + 24 + 20
    // The child count is 16 bits wide at offset 14, after the size, type and id of four bytes each
    // and two reserved bytes.
    EXPECT_EQ(parent.substr(14, 2), std::string("\0\x02", 2));
}

// Absent parameters come out as -1, and the order of atoms decides between duplicates. The walk
// goes down into a parent before it moves to the next sibling, and it does not end at the code: a
// 'dire' after the 'what' still counts.
TEST(EffectDescriptionFiles, ReadsTheCodeAndParametersWhereverTheyLie) {
    struct Case {
        const char* what;
        std::string bytes;
        std::uint32_t type;
        std::int32_t wipeId;
        std::int32_t direction;
    };
    // In the nested case the order met is name, 'slid', 'dslv', 'dire', so the code is 'slid' and
    // the direction 1. In the 16-bit case the bytes 00 77 give 0x77, and the later 101 is passed
    // over.
    const std::vector<Case> cases = {
        {"written description", EffectDescriptionBytes(Code("smpt"), 2, tbx::kEffectFromBottom), Code("smpt"), 2,
         tbx::kEffectFromBottom},
        {"no parameters", EffectDescriptionBytes(Code("dslv")), Code("dslv"), -1, -1},
        {"first 'what' wins over a later one",
         AtomContainerBytes({Leaf("what", "push"), Leaf("what", "dslv")}), Code("push"), -1, -1},
        {"nested atoms walked in order: the nested 'what' comes first",
         AtomContainerBytes({Parent("grp1", {Leaf("name", "xx"), Parent("grp2", {Leaf("what", "slid")})}),
                             Leaf("what", "dslv"), Leaf("dire", BigEndian32(1))}),
         Code("slid"), -1, 1},
        {"the first parameter of each type wins, a 16-bit one too",
         AtomContainerBytes({Leaf("wpID", std::string("\0\x77", 2)), Leaf("what", "smp2"),
                             Leaf("wpID", BigEndian32(101))}),
         Code("smp2"), 0x77, -1},
        {"leaf data may hold anything past the 4 bytes",
         AtomContainerBytes({Leaf("what", "dslvEXTRA")}), Code("dslv"), -1, -1},
        {"an empty parameter is absent", AtomContainerBytes({Leaf("what", "smpt"), Leaf("wpID", "")}), Code("smpt"),
         -1, -1},
        {"no container header", AtomBytes(Leaf("what", "push")) + AtomBytes(Leaf("dire", BigEndian32(4))),
         Code("push"), -1, 4},
    };
    for (const Case& c : cases) {
        EffectDescription d;
        // A value that no case expects, so a reader that returns true without setting the type is
        // caught.
        d.type = 0xDEADBEEF;
        ASSERT_TRUE(Read(c.bytes, &d)) << c.what;
        EXPECT_EQ(d.type, c.type) << c.what;
        EXPECT_EQ(d.wipeId, c.wipeId) << c.what;
        EXPECT_EQ(d.direction, c.direction) << c.what;
    }
}

// Overwrites the four bytes at `at` and leaves the length alone. An atom's size is its first
// field, so `at` is the offset of the atom itself: 12 for the first one behind the container
// header, and 36 for the second in a file whose first atom takes 24 bytes.
std::string WithSize(std::string bytes, std::size_t at, std::uint32_t size) {
    const std::string s = BigEndian32(size);
    bytes.replace(at, 4, s);
    return bytes;
}

TEST(EffectDescriptionFiles, RefusesBrokenContainersAndLeavesTheDescription) {
    // The 'what' last, so that no cut short of the end is a whole container.
    const std::string good = AtomContainerBytes({Leaf("wpID", BigEndian32(1)), Leaf("what", "dslv")});
    // Twenty levels of parents around the 'what', past the walk's limit.
    TestAtom nest = Leaf("what", "dslv");
    // Each turn wraps a copy of the nest so far, so the 'what' ends up under twenty parents.
    for (int i = 0; i < 20; ++i) nest = Parent("deep", {nest});
    std::string wrongCount = AtomContainerBytes({Parent("grp1", {Leaf("what", "dslv"), Leaf("name", "x")})});
    // Offset 12 skips the container header, and 15 is the low byte of the 16-bit child count at
    // offset 14 of the atom. The sizes stay right, so the count alone is wrong.
    wrongCount[12 + 15] = 3;  // says three children, holds two
    struct Case {
        const char* what;
        std::string bytes;
    };
    // `good` is 60 bytes long: 12 of container header and two atoms of 24. A size of 25 at offset
    // 36 thus ends one byte past the end, and 19 is one less than an atom's header. A size of zero
    // would never move a walk forward, and 0xFFFFFFFF added to the offset 12 in 32 bits would wrap
    // round to 11, which looks like a place inside the file.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"the container header alone", std::string(12, '\0')},
        {"no 'what' atom", AtomContainerBytes({Leaf("wpID", BigEndian32(1))})},
        {"a 'what' of two bytes", AtomContainerBytes({Leaf("what", "ds")})},
        {"a size of zero", WithSize(good, 12, 0)},
        {"a size below the header", WithSize(good, 12, 19)},
        {"a size past the end", WithSize(good, 12, 1000)},
        {"the second atom's size past the end", WithSize(good, 36, 25)},
        {"the largest size", WithSize(good, 12, 0xFFFFFFFFu)},
        {"a child count that does not match", wrongCount},
        {"trailing bytes", good + "xyz"},
        {"nested past the limit", AtomContainerBytes({nest})},
        {"text", "this is not an effect description at all, just words"},
    };
    for (const Case& c : cases) {
        EffectDescription d;
        // The marker must survive: a refused file may not leave a half-read description behind.
        d.type = 0x1234;
        EXPECT_FALSE(Read(c.bytes, &d)) << c.what;
        EXPECT_EQ(d.type, 0x1234u) << c.what;
    }
    // Every cut of a good file short of its end is refused.
    for (std::size_t n = 0; n < good.size(); ++n) {
        // The cut at 36 bytes is a whole container with a 'wpID' alone, and it is refused for its
        // missing code. With the 'what' first, that same cut would have been a valid file.
        EffectDescription d;
        EXPECT_FALSE(Read(good.substr(0, n), &d)) << "cut at " << n;
    }
    // Sixteen levels are still read.
    TestAtom shallow = Leaf("what", "dslv");
    // Together with the twenty refused above, this places the limit at sixteen levels or a little
    // more, without fixing the exact number.
    for (int i = 0; i < 16; ++i) shallow = Parent("deep", {shallow});
    EffectDescription d;
    EXPECT_TRUE(Read(AtomContainerBytes({shallow}), &d));
    // Null pointers are refused on either side, even when the bytes are good or the stated size is
    // not zero.
    EXPECT_FALSE(Read(good, nullptr));
    EXPECT_FALSE(tbx::ReadEffectDescription(nullptr, 10, &d));
}

TEST(EffectDescriptionFiles, SurvivesCorruptedBytes) {
    // Random damage to a nested description: never a crash or a read past
    // the end (the sanitizer build watches), and what is read is a code
    // that was in the bytes.
    const std::string good = AtomContainerBytes(
        {Parent("grp1", {Leaf("name", "effect"), Parent("grp2", {Leaf("what", "smpt"), Leaf("wpID", BigEndian32(21))})}),
         Leaf("dire", BigEndian32(3))});
    // One generator feeds all the rounds and the noise after them, so adding or removing a call
    // changes every later round.
    std::mt19937 random(23);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < changes; ++k) bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
        // The remainder is below the present size, so the cut always removes something and may
        // leave nothing.
        if (round % 3 == 0) bytes.resize(random() % bytes.size());
        std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());  // no slack after the end
        EffectDescription d;
        if (tbx::ReadEffectDescription(exact.data(), exact.size(), &d)) {
            // Turns the code back into its four bytes, high byte first as in the file, so that it
            // can be searched for in the damaged bytes.
            const std::string code{static_cast<char>(d.type >> 24), static_cast<char>(d.type >> 16),
                                   static_cast<char>(d.type >> 8), static_cast<char>(d.type)};
            EXPECT_NE(bytes.find(code), std::string::npos);
        }
    }
    std::vector<std::uint8_t> noise(4096);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    EffectDescription d;
    EXPECT_FALSE(tbx::ReadEffectDescription(noise.data(), noise.size(), &d));
}

// A pattern number belongs to its own code: 1 is good for 'smpt' and not for 'smp2', while 101 is
// the reverse. -1, no pattern given, is accepted for both.
TEST(EffectDescriptionFiles, OnlyTheCodesWithARendererAreSupported) {
    struct Case {
        const char* code;
        std::int32_t wipeId;
        std::int32_t direction;
        bool supported;
    };
    // 'dslv' takes any pattern number, since it has no use for one, and an unknown direction such
    // as 9 does not make 'push' unsupported. Codes are compared with their case, so "DSLV" is
    // refused.
    const Case cases[] = {
        {"dslv", -1, -1, true},  {"dslv", 7, -1, true},     {"smpt", -1, -1, true}, {"smpt", 1, -1, true},
        {"smpt", 2, 4, true},    {"smpt", 21, -1, true},    {"smpt", 22, -1, true}, {"smpt", 3, -1, false},
        {"smpt", 101, -1, false}, {"smp2", -1, -1, true},   {"smp2", 101, -1, true}, {"smp2", 119, -1, true},
        {"smp2", 1, -1, false},  {"push", -1, 9, true},     {"slid", -1, 1, true},  {"blur", -1, -1, false},
        {"DSLV", -1, -1, false}, {"\0\0\0\0", -1, -1, false},
    };
    for (const Case& c : cases) {
        EffectDescription d;
        d.type = CodeOf(c.code);
        d.wipeId = c.wipeId;
        d.direction = c.direction;
        EXPECT_EQ(tbx::EffectSupported(d), c.supported) << c.code << " " << c.wipeId;
    }
}

// ---------------------------------------------------------------------------
// Frames.

constexpr std::uint32_t kOldTag = 0x11;
// The tags differ from each other and from 0x40, the red of the grey that targets are filled with,
// so an untouched pixel cannot pass for one of a picture.
constexpr std::uint32_t kNewTag = 0xEE;

// A picture whose every pixel tells which picture and which place it is:
// red the picture's tag, green the column, blue the row.
std::uint32_t Tagged(std::uint32_t tag, int x, int y) {
    // Nothing masks the arguments, so columns and rows must stay below 256, or a column would
    // spill into the tag. Column 1, row 0 of the new picture is 0xFFEE0100.
    return 0xFF000000u | (tag << 16) | (static_cast<std::uint32_t>(x) << 8) | static_cast<std::uint32_t>(y);
}

// The tags count from the top-left pixel, while the writing goes through the world's own
// coordinates. A world whose bounds start at (-200, -100) still has column 0, row 0 in its corner.
void FillTagged(tbx::GWorldPtr world, std::uint32_t tag) {
    tbx::PixMap* pm = world->pixMap;
    for (int y = 0; y < pm->height; ++y)
        for (int x = 0; x < pm->width; ++x) tbx::WritePixel(pm, pm->bounds.left + x, pm->bounds.top + y, Tagged(tag, x, y));
}

// The two sources and a target for one test. Without bounds of its own the target gets the size of
// the sources; a test passes bounds when the target must be smaller or larger than they are. The
// pointers that tests take with get() are used only while this object lives.
struct Pictures {
    Pictures(int w, int h, int depth = 32, const Rect& targetBounds = Rect{})
        : oldWorld(MakeRect(0, 0, w, h), depth),
          newWorld(MakeRect(0, 0, w, h), depth),
          target(EmptyRect(targetBounds) ? MakeRect(0, 0, w, h) : targetBounds, depth) {
        FillTagged(oldWorld.get(), kOldTag);
        FillTagged(newWorld.get(), kNewTag);
        // A frame that leaves a pixel alone shows this grey, which Letters prints as '-'.
        tbx::FillPixMap(target.pixels(), 0xFF404040u);
    }
    tbx::ScopedGWorld oldWorld;
    tbx::ScopedGWorld newWorld;
    tbx::ScopedGWorld target;
};

// The defaults of -1 are the values the reader gives for absent parameters, so Effect("push") is a
// description with nothing but its code.
EffectDescription Effect(const char (&code)[5], std::int32_t wipeId = -1, std::int32_t direction = -1) {
    EffectDescription d;
    d.type = Code(code);
    d.wipeId = wipeId;
    d.direction = direction;
    return d;
}

// The target's pixels as letters: lower case from the old picture, upper
// case from the new, the letter its source column ('a' + x), or its source
// row when `rows`; '-' for a pixel from neither.
std::string Letters(const tbx::PixMap* pm, const Rect& area, bool rows = false) {
    // `area` is in the coordinates of the pixel map, which may be negative. The letters run out
    // after 26, so pictures must be narrower than that, or lower when rows are shown.
    std::string out;
    for (int v = area.top; v < area.bottom; ++v) {
        for (int h = area.left; h < area.right; ++h) {
            const std::uint32_t p = tbx::ReadPixel(pm, h, v);
            const std::uint32_t tag = (p >> 16) & 255;
            const char index = static_cast<char>(rows ? p & 255 : (p >> 8) & 255);
            // The tag is compared exactly, so a mixed pixel normally prints as '-'. These sketches
            // suit effects that move or uncover pixels, and a dissolve only at its two ends.
            out += tag == kOldTag ? static_cast<char>('a' + index) : tag == kNewTag ? static_cast<char>('A' + index) : '-';
        }
        out += '\n';
    }
    return out;
}

// Ends each row with a newline, the last one too, as Letters does; without it no comparison would
// match.
std::string Lines(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* r : rows) (out += r) += '\n';
    return out;
}

// At progress 0.5 a wipe, a barn door or an iris leaves both pictures in place and moves only the
// edge between them. A push moves both pictures, and a slide moves the new one over an old one
// that stands still.
TEST(EffectFrames, EachEffectHalfWayPlacesBothPicturesAroundItsEdge) {
    struct Case {
        const char* what;
        EffectDescription effect;
        int w, h;
        bool rows;  // letters by source row
        std::string expected;
    };
    // With eight columns the edge has gone four. The push from the right shows the old picture's
    // last four columns and then the new one's first four, "efghABCD", whereas the slide keeps the
    // old columns where they were, "abcdABCD". The barn doors open two columns to each side of the
    // middle, and the 8 x 4 iris box is 4 x 2. Vertical movements are shown by source row, because
    // column letters would look the same wherever a row came from.
    const Case cases[] = {
        {"wipe from the left", Effect("smpt", 1), 8, 2, false, Lines({"ABCDefgh", "ABCDefgh"})},
        {"wipe without a pattern", Effect("smpt"), 8, 1, false, Lines({"ABCDefgh"})},
        {"wipe from the right", Effect("smpt", 1, tbx::kEffectFromRight), 8, 1, false, Lines({"abcdEFGH"})},
        {"wipe from the top", Effect("smpt", 2), 2, 6, true, Lines({"AA", "BB", "CC", "dd", "ee", "ff"})},
        {"wipe from the bottom", Effect("smpt", 2, tbx::kEffectFromBottom), 2, 6, true,
         Lines({"aa", "bb", "cc", "DD", "EE", "FF"})},
        {"vertical barn doors", Effect("smpt", 21), 8, 2, false, Lines({"abCDEFgh", "abCDEFgh"})},
        {"horizontal barn doors", Effect("smpt", 22), 2, 8, true,
         Lines({"aa", "bb", "CC", "DD", "EE", "FF", "gg", "hh"})},
        {"iris box", Effect("smp2", 101), 8, 4, false, Lines({"abcdefgh", "abCDEFgh", "abCDEFgh", "abcdefgh"})},
        {"push from the right (default)", Effect("push"), 8, 1, false, Lines({"efghABCD"})},
        {"push from the left", Effect("push", -1, tbx::kEffectFromLeft), 8, 1, false, Lines({"EFGHabcd"})},
        {"push from the top", Effect("push", -1, tbx::kEffectFromTop), 1, 4, true, Lines({"C", "D", "a", "b"})},
        {"push from the bottom", Effect("push", -1, tbx::kEffectFromBottom), 1, 4, true, Lines({"c", "d", "A", "B"})},
        {"push with an unknown side", Effect("push", -1, 9), 8, 1, false, Lines({"efghABCD"})},
        {"slide from the right (default)", Effect("slid"), 8, 1, false, Lines({"abcdABCD"})},
        {"slide from the left", Effect("slid", -1, tbx::kEffectFromLeft), 8, 1, false, Lines({"EFGHefgh"})},
        {"slide from the top", Effect("slid", -1, tbx::kEffectFromTop), 1, 4, true, Lines({"C", "D", "c", "d"})},
        {"slide from the bottom", Effect("slid", -1, tbx::kEffectFromBottom), 1, 4, true, Lines({"a", "b", "A", "B"})},
    };
    for (const Case& c : cases) {
        // Fresh worlds for each case, so that pixels left by the case before cannot make up for
        // missing ones.
        Pictures p(c.w, c.h);
        const Rect all = MakeRect(0, 0, c.w, c.h);
        ASSERT_TRUE(tbx::DrawEffectFrame(c.effect, p.oldWorld.get(), p.newWorld.get(), c.w, c.h, p.target.get(), all, 0.5))
            << c.what;
        EXPECT_EQ(Letters(p.target.pixels(), all, c.rows), c.expected) << c.what;
    }
}

TEST(EffectFrames, TheIrisCircleIsADiscThatEndsCoveringTheCorners) {
    Pictures p(8, 8);
    const Rect all = MakeRect(0, 0, 8, 8);
    // All frames go to the same target, which afterwards holds the last one drawn.
    const auto shape = [&](double progress) {
        tbx::DrawEffectFrame(Effect("smp2", 119), p.oldWorld.get(), p.newWorld.get(), 8, 8, p.target.get(), all, progress);
        std::string out;
        for (char c : Letters(p.target.pixels(), all)) out += c == '\n' ? '\n' : (c >= 'A' && c <= 'Z' ? '#' : '.');
        return out;
    };
    EXPECT_EQ(shape(0.5), Lines({"........", "...##...", "..####..", ".######.", ".######.", "..####..", "...##...",
                                 "........"}));
    // Near the end only the very corners are left.
    EXPECT_EQ(shape(0.85), Lines({".######.", "########", "########", "########", "########", "########", "########",
                                  ".######."}));
    // The new pixels keep their places.
    EXPECT_EQ(tbx::ReadPixel(p.target.pixels(), 1, 0), Tagged(kNewTag, 1, 0));
}

// The size of 7 x 5 is odd in both directions, so effects that open from the middle have no whole
// half to work with and must still reach both edges.
TEST(EffectFrames, EveryEffectStartsAndEndsOnTheExactPictures) {
    const EffectDescription effects[] = {Effect("dslv"),      Effect("smpt", 1),      Effect("smpt", 2),
                                         Effect("smpt", 21),  Effect("smpt", 22),     Effect("smp2", 101),
                                         Effect("smp2", 119), Effect("push"),         Effect("slid", -1, 2)};
    const Rect all = MakeRect(0, 0, 7, 5);
    const std::string oldLetters = Lines({"abcdefg", "abcdefg", "abcdefg", "abcdefg", "abcdefg"});
    const std::string newLetters = Lines({"ABCDEFG", "ABCDEFG", "ABCDEFG", "ABCDEFG", "ABCDEFG"});
    for (const EffectDescription& e : effects) {
        Pictures p(7, 5);
        struct End {
            double progress;
            const std::string& letters;
            tbx::GWorldPtr from;
        };
        // Progress below 0 counts as 0, above 1 as 1, and a value that is not a number as 0. The
        // order alternates between old and new, so each frame has to replace every pixel of the
        // one before, and a call that drew nothing would be noticed.
        const End ends[] = {{0.0, oldLetters, p.oldWorld.get()},
                            {1.0, newLetters, p.newWorld.get()},
                            {-3.0, oldLetters, p.oldWorld.get()},
                            {7.5, newLetters, p.newWorld.get()},
                            {std::numeric_limits<double>::quiet_NaN(), oldLetters, p.oldWorld.get()}};
        for (const End& end : ends) {
            ASSERT_TRUE(tbx::DrawEffectFrame(e, p.oldWorld.get(), p.newWorld.get(), 7, 5, p.target.get(), all, end.progress));
            EXPECT_EQ(Letters(p.target.pixels(), all), end.letters) << e.type << " at " << end.progress;
            // Letters shows the tag and the column only; this compares the row and the top byte as
            // well.
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x)
                    ASSERT_EQ(tbx::ReadPixel(p.target.pixels(), x, y), tbx::ReadPixel(end.from->pixMap, x, y));
        }
    }
}

TEST(EffectFrames, CrossDissolveHalfWayIsTheMeanOfEachComponent) {
    // Fifteen columns: a group of eight, one of four and single pixels,
    // whatever the processor does in groups.
    const int w = 15;
    const int h = 3;
    tbx::ScopedGWorld a(MakeRect(0, 0, w, h), 32);
    tbx::ScopedGWorld b(MakeRect(0, 0, w, h), 32);
    tbx::ScopedGWorld target(MakeRect(0, 0, w, h), 32);
    std::mt19937 random(5);
    std::vector<std::uint32_t> oldPixels, newPixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = static_cast<std::uint32_t>(random());
            std::uint32_t q = static_cast<std::uint32_t>(random());
            // Black and white with a full top byte: the widest mix in three components and none in
            // the fourth.
            if (x == 0) p = 0xFF000000u, q = 0xFFFFFFFFu;   // the extremes
            // Neighbouring components go from one extreme to the other in opposite directions, so
            // a carry or borrow from one into the next would show. Half way, each of the four is
            // 128.
            if (x == 1) p = 0x00FF00FFu, q = 0xFF00FF00u;
            tbx::WritePixel(a.pixels(), x, y, p);
            tbx::WritePixel(b.pixels(), x, y, q);
            oldPixels.push_back(p);
            newPixels.push_back(q);
        }
    const Rect all = MakeRect(0, 0, w, h);
    // The reference in plain arithmetic: `weight` is the new picture's share out of 256, and
    // halves round up. For 0 and 255 at weight 64 it gives 63.75, which becomes 64.
    const auto mix = [](std::uint32_t p, std::uint32_t q, std::uint32_t weight) {
        std::uint32_t out = 0;
        for (int shift = 0; shift <= 24; shift += 8) {
            const double v = ((p >> shift) & 255) * (256.0 - weight) / 256.0 + ((q >> shift) & 255) * weight / 256.0;
            out |= static_cast<std::uint32_t>(std::floor(v + 0.5)) << shift;
        }
        return out;
    };
    ASSERT_TRUE(tbx::DrawEffectFrame(Effect("dslv"), a.get(), b.get(), w, h, target.get(), all, 0.5));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = oldPixels[static_cast<std::size_t>(y * w + x)];
            const std::uint32_t q = newPixels[static_cast<std::size_t>(y * w + x)];
            const std::uint32_t got = tbx::ReadPixel(target.pixels(), x, y);
            // The added 1 makes the integer division round a half up: 0 and 255 meet at 128, not
            // 127. The top byte is mixed like the colours.
            for (int shift = 0; shift <= 24; shift += 8)
                ASSERT_EQ((got >> shift) & 255, (((p >> shift) & 255) + ((q >> shift) & 255) + 1) / 2)
                    << x << "," << y << " shift " << shift;
        }
    // The column of extremes: the colours give 128, or 0x80, and the top byte stays 255 because
    // both pictures have it full.
    EXPECT_EQ(tbx::ReadPixel(target.pixels(), 0, 0), 0xFF808080u);
    // A quarter of the way: three parts old, one part new.
    ASSERT_TRUE(tbx::DrawEffectFrame(Effect("dslv"), a.get(), b.get(), w, h, target.get(), all, 0.25));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(tbx::ReadPixel(target.pixels(), x, y),
                      mix(oldPixels[static_cast<std::size_t>(y * w + x)], newPixels[static_cast<std::size_t>(y * w + x)], 64))
                << x << "," << y;
}

TEST(EffectFrames, DrawsAtTheDestinationInsideALargerTargetAndOnlyThere) {
    // The sources are worlds whose coordinates do not start at zero: their
    // top-left pixels are what is drawn.
    tbx::ScopedGWorld a(MakeRect(-200, -100, -190, -96), 32);
    tbx::ScopedGWorld b(MakeRect(50, 60, 62, 66), 32);
    FillTagged(a.get(), kOldTag);
    FillTagged(b.get(), kNewTag);
    // A target whose own coordinates start at (-10, -5).
    tbx::ScopedGWorld target(MakeRect(-10, -5, 20, 15), 32);
    tbx::FillPixMap(target.pixels(), 0xFF404040u);
    // 8 x 4 of the sources into a larger destination: the rest of it stays.
    const Rect destination = MakeRect(-3, 2, 12, 10);
    ASSERT_TRUE(tbx::DrawEffectFrame(Effect("smpt", 1), a.get(), b.get(), 8, 4, target.get(), destination, 0.5));
    // The window starts two columns to the left of the frame and one row above it, so a border of
    // untouched pixels shows all round. The edge is after four columns, half of the frame's 8 and
    // not of the destination's 15.
    EXPECT_EQ(Letters(target.pixels(), MakeRect(-5, 1, 7, 7)),
              Lines({"------------", "--ABCDefgh--", "--ABCDefgh--", "--ABCDefgh--", "--ABCDefgh--", "------------"}));
    for (int v = -5; v < 15; ++v)
        for (int h = -10; h < 20; ++h)
            if (!(h >= -3 && h < 5 && v >= 2 && v < 6)) {
                ASSERT_EQ(tbx::ReadPixel(target.pixels(), h, v), 0xFF404040u) << h << "," << v;
            }
}

// The target's bounds, the clip region and the visible region each cut something different here,
// and only pixels inside all of them are drawn. What is cut off must not shift the rest: a pixel
// shows the same source place as it would in an uncut frame.
TEST(EffectFrames, KeepsToTheTargetsBoundsClipAndVisibleRegions) {
    Pictures p(8, 4, 32, MakeRect(0, 0, 6, 4));
    tbx::GrafPtr port = p.target.get();
    // Half the destination lies off the target's right edge and above it.
    const Rect destination = MakeRect(2, -1, 10, 3);
    tbx::RgnHandle clip = tbx::NewRgn();
    tbx::SetRectRgn(clip, 0, 0, 5, 4);
    // The region is copied into the port, so the same handle can be reshaped for the visible
    // region and then disposed of.
    tbx::CopyRgn(clip, port->clipRgn);
    tbx::SetRectRgn(clip, 0, 1, 6, 4);
    tbx::CopyRgn(clip, port->visRgn);
    tbx::DisposeRgn(clip);
    ASSERT_TRUE(tbx::DrawEffectFrame(Effect("push"), p.oldWorld.get(), p.newWorld.get(), 8, 4, port, destination, 0.5));
    // Rows from source row 2 on land at 1 and 2; columns 2-4 only.
    EXPECT_EQ(Letters(p.target.pixels(), MakeRect(0, 0, 6, 4)), Lines({"------", "--efg-", "--efg-", "------"}));
    // The destination starts at (2, -1), so this is column 0, row 2 of the frame. The push has
    // moved the old picture four columns to the left, which brings its column 4 here.
    EXPECT_EQ(tbx::ReadPixel(p.target.pixels(), 2, 1), Tagged(kOldTag, 4, 2));
    EXPECT_EQ(tbx::ReadPixel(p.target.pixels(), 4, 2), Tagged(kOldTag, 6, 3));
}

TEST(EffectFrames, CutsTheAreaToTheSourcesAndTheDestination) {
    Pictures p(8, 4, 32, MakeRect(0, 0, 12, 6));
    // Asked for more than the sources hold and a destination of 6 x 3.
    ASSERT_TRUE(tbx::DrawEffectFrame(Effect("smpt", 1), p.oldWorld.get(), p.newWorld.get(), 100, 100, p.target.get(),
                                     MakeRect(1, 1, 7, 4), 0.5));
    EXPECT_EQ(Letters(p.target.pixels(), MakeRect(0, 0, 12, 6)),
              Lines({"------------", "-ABCdef-----", "-ABCdef-----", "-ABCdef-----", "------------", "------------"}));
    // Nothing to draw is not a failure.
    EXPECT_TRUE(tbx::DrawEffectFrame(Effect("dslv"), p.oldWorld.get(), p.newWorld.get(), 0, 4, p.target.get(),
                                     MakeRect(0, 0, 8, 4), 0.5));
}

TEST(EffectFrames, SixteenBitWorldsMixTheirFiveBitComponents) {
    const int w = 5;
    tbx::ScopedGWorld a(MakeRect(0, 0, w, 1), 16);
    tbx::ScopedGWorld b(MakeRect(0, 0, w, 1), 16);
    tbx::ScopedGWorld target(MakeRect(0, 0, w, 1), 16);
    const std::uint16_t oldWords[w] = {0x0000, 0x7FFF, 0x1234, 0x001F, 0x03E0};
    const std::uint16_t newWords[w] = {0x7FFF, 0x7FFF, 0x4321, 0x7C00, 0x0001};
    auto* pa = reinterpret_cast<std::uint16_t*>(a.pixels()->baseAddr);
    auto* pb = reinterpret_cast<std::uint16_t*>(b.pixels()->baseAddr);
    const auto* out = reinterpret_cast<const std::uint16_t*>(target.pixels()->baseAddr);
    // The words go straight into memory, without a conversion through colours. With a single row,
    // the distance between rows does not matter.
    for (int x = 0; x < w; ++x) pa[x] = oldWords[x], pb[x] = newWords[x];
    const Rect all = MakeRect(0, 0, w, 1);
    ASSERT_TRUE(tbx::DrawEffectFrame(Effect("dslv"), a.get(), b.get(), w, 1, target.get(), all, 0.5));
    // Each component is five bits, and the three lie at shifts 0, 5 and 10. For 0 and 31 the mean
    // is (0 + 31 + 1) / 2 = 16.
    for (int x = 0; x < w; ++x)
        for (int shift = 0; shift <= 10; shift += 5)
            EXPECT_EQ((out[x] >> shift) & 31, (((oldWords[x] >> shift) & 31) + ((newWords[x] >> shift) & 31) + 1) / 2)
                << x << " shift " << shift;
    // 0.4 of five columns is exactly two, so the edge falls between pixels and no rounding enters
    // the expected words.
    ASSERT_TRUE(tbx::DrawEffectFrame(Effect("smpt", 1), a.get(), b.get(), w, 1, target.get(), all, 0.4));
    const std::uint16_t wiped[w] = {newWords[0], newWords[1], oldWords[2], oldWords[3], oldWords[4]};
    for (int x = 0; x < w; ++x) EXPECT_EQ(out[x], wiped[x]) << x;
    ASSERT_TRUE(tbx::DrawEffectFrame(Effect("push", -1, tbx::kEffectFromLeft), a.get(), b.get(), w, 1, target.get(), all, 0.4));
    // The new picture enters by its right end: its last two words come first, and the old
    // picture's first three follow, moved two places to the right.
    const std::uint16_t pushed[w] = {newWords[3], newWords[4], oldWords[0], oldWords[1], oldWords[2]};
    for (int x = 0; x < w; ++x) EXPECT_EQ(out[x], pushed[x]) << x;
}

TEST(EffectFrames, MixedDepthsConvertThroughColours) {
    // 32-bit pictures into 16-bit and 8-bit targets, and 8-bit pictures
    // into a 32-bit target.
    const std::uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu, red = 0xFFFF0000u, blue = 0xFF0000FFu;
    for (int sourceDepth : {32, 8, 16}) {
        for (int targetDepth : {32, 16, 8}) {
            // Only conversions between different depths are wanted here.
            if (sourceDepth == targetDepth) continue;
            tbx::ScopedGWorld a(MakeRect(0, 0, 4, 1), sourceDepth);
            tbx::ScopedGWorld b(MakeRect(0, 0, 4, 1), sourceDepth);
            tbx::ScopedGWorld target(MakeRect(0, 0, 4, 1), targetDepth);
            for (int x = 0; x < 4; ++x) {
                // The four colours come back unchanged from each of the depths, so the wipe can be
                // checked for exact values after the conversion.
                tbx::WritePixel(a.pixels(), x, 0, x % 2 ? red : black);
                tbx::WritePixel(b.pixels(), x, 0, x % 2 ? blue : white);
            }
            const Rect all = MakeRect(0, 0, 4, 1);
            ASSERT_TRUE(tbx::DrawEffectFrame(Effect("smpt", 1), a.get(), b.get(), 4, 1, target.get(), all, 0.5));
            // The edge is after two of the four columns: the new picture's white and blue, then
            // the old one's black and red.
            const std::uint32_t wiped[4] = {white, blue, black, red};
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(tbx::ReadPixel(target.pixels(), x, 0), wiped[x]) << sourceDepth << " to " << targetDepth;
            ASSERT_TRUE(tbx::DrawEffectFrame(Effect("dslv"), a.get(), b.get(), 4, 1, target.get(), all, 0.5));
            // Black and white meet at grey, as the target can hold it.
            tbx::ScopedGWorld grey(MakeRect(0, 0, 1, 1), targetDepth);
            // Writing the grey into a world of the target's depth gives the value that depth can
            // hold, so the expected pixel needs no table of roundings.
            tbx::WritePixel(grey.pixels(), 0, 0, 0xFF808080u);
            EXPECT_EQ(tbx::ReadPixel(target.pixels(), 0, 0), tbx::ReadPixel(grey.pixels(), 0, 0))
                << sourceDepth << " to " << targetDepth;
        }
    }
}

// A refusal must come before the first pixel is written. The cases share one target, so a case
// that drew anything would show up in the check that follows it.
TEST(EffectFrames, RefusesWhatItCannotDrawAndLeavesTheTargetAndPort) {
    Pictures p(4, 2);
    const Rect all = MakeRect(0, 0, 4, 2);
    tbx::ScopedGWorld other(MakeRect(0, 0, 1, 1), 32);
    // Makes `other` the current port for the whole test, so the last check can tell whether
    // drawing changed it.
    tbx::ScopedPort keep(other.get());
    tbx::GWorldPtr o = p.oldWorld.get();
    tbx::GWorldPtr n = p.newWorld.get();
    tbx::GrafPort bare(MakeRect(0, 0, 4, 2));  // a port without pixels
    struct Case {
        const char* what;
        EffectDescription effect;
        // These are ports and not worlds, so that the port without pixels can take any of the
        // three places.
        tbx::GrafPtr from;
        tbx::GrafPtr to;
        tbx::GrafPtr target;
    };
    // The last case has the target as its own new picture: a push would overwrite pixels that it
    // still has to read.
    const Case cases[] = {
        {"unknown code", Effect("zoom"), o, n, p.target.get()},
        {"unknown pattern", Effect("smpt", 5), o, n, p.target.get()},
        {"no old picture", Effect("dslv"), nullptr, n, p.target.get()},
        {"no new picture", Effect("dslv"), o, nullptr, p.target.get()},
        {"no target", Effect("dslv"), o, n, nullptr},
        {"a target without pixels", Effect("dslv"), o, n, &bare},
        {"a source without pixels", Effect("dslv"), &bare, n, p.target.get()},
        {"the target as a source", Effect("push"), o, p.target.get(), p.target.get()},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(tbx::DrawEffectFrame(c.effect, c.from, c.to, 4, 2, c.target, all, 0.5)) << c.what;
        EXPECT_EQ(Letters(p.target.pixels(), all), Lines({"----", "----"})) << c.what;
    }
    // A frame drawn into a world that is not current makes nothing current.
    ASSERT_TRUE(tbx::DrawEffectFrame(Effect("dslv"), o, n, 4, 2, p.target.get(), all, 0.5));
    EXPECT_EQ(tbx::GetPort(), other.get());
}

}  // namespace
}  // namespace video_effects_test
