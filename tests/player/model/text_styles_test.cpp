/*
 * Checks the scenario's list of text styles: the defaults and ids of new styles, the lookups by
 * name and id, and the 92-byte stored record in both byte orders. Styles are appended to a list
 * held in the global TheScenario, whose last index is -1 when it is empty, so the indexes expected
 * in a test follow from the calls before them.
 */
#include "player/model/text_styles.h"

#include <gtest/gtest.h>

#include "player/model/message_table.h"
#include "player/model/scenario.h"
#include "support/player/record_fixture.h"
#include "support/player/scenario_fixture.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace text_styles_test {

namespace {

using namespace lv6;
using lv6test::RecordFixture;

class TextStylesTest : public lv6test::ScenarioTest {};

TEST_F(TextStylesTest, NewStyleDefaults) {
    std::string name = "Titre_2!";
    StyleRecord* s = NewStyle(name);
    ASSERT_NE(s, nullptr);
    // NewStyle cleans the name in the caller's own string, dropping the exclamation mark, which is
    // why the tests pass variables.
    EXPECT_EQ(name, "Titre_2");
    EXPECT_EQ(s->Name(), "Titre_2");
    EXPECT_EQ(s->Id(), 0);
    EXPECT_EQ(s->FontName(), "Arial");
    EXPECT_EQ(s->Size(), 14);
    EXPECT_EQ(s->Alignment(), 0);
    EXPECT_EQ(s->Color(), (RGBColor{0, 0, 0}));
    EXPECT_EQ(s->ObjectColor(), 1);
    EXPECT_EQ(s->AntiAliased(), 1);
    EXPECT_EQ(s->Bold() + s->Italic() + s->Underline() + s->bytes[91], 0);
    EXPECT_EQ(TheScenario.StyleListLastIndex, 0);
    std::string longName(60, 'L');
    // The name has 42 bytes in the record, so 41 characters and a terminator.
    EXPECT_EQ(NewStyle(longName)->Name(), std::string(41, 'L'));
}

TEST_F(TextStylesTest, IdsAndLookups) {
    for (const char* n : {"a", "b", "c"}) {
        std::string name = n;
        NewStyle(name);
    }
    // The ids were 0, 1 and 2. Moving the last to 3 leaves a gap, and the next style takes 2
    // rather than 4.
    StyleListAt(2).SetId(3);
    std::string next = "L\xE9gende";
    EXPECT_EQ(NewStyle(next)->Id(), 2);
    std::string twin = "L\xE9gende";
    NewStyle(twin);
    // The search ignores case and folds é. Two styles have this name now, and the first one's id
    // is returned.
    EXPECT_EQ(StyleIdFromName("LEGENDE"), 2);
    // A missing name gives 65535, while a missing id gives the index -1.
    EXPECT_EQ(StyleIdFromName("none"), 65535);
    EXPECT_EQ(StyleIndexFromId(3), 2);
    EXPECT_EQ(StyleIndexFromId(99), -1);
    // An index past the end is brought back to the last style, here 4 of five.
    EXPECT_EQ(StyleListAt(50).Id(), StyleListAt(4).Id());
    DisposeStyleList();
    EXPECT_EQ(TheScenario.StyleListLastIndex, -1);
    EXPECT_EQ(StyleIdFromName("LEGENDE"), 65535);
}

TEST_F(TextStylesTest, DefaultStyleNamedFromTheMessageTable) {
    InitStyleList(true);
    ASSERT_EQ(TheScenario.StyleListLastIndex, 0);
    EXPECT_EQ(StyleListAt(0).Name(), "Normal");
    UnloadMessageTable();
    InitStyleList(true);
    // Without a message table the default style is still made, but its name is empty.
    EXPECT_EQ(StyleListAt(0).Name(), "");
    InitStyleList(false);
    EXPECT_EQ(TheScenario.StyleListLastIndex, -1);
}

TEST_F(TextStylesTest, StoredStylesInBothByteOrders) {
    for (const bool big : {false, true}) {
        NewScenario(false);
        ReadAs(6000, big);
        RecordFixture f(92, big);
        // à is 0x88 in Mac Roman and 0xE0 in Windows-1252. The big-endian record holds Mac text,
        // and both must read as 0xE0.
        f.Text(0, big ? "Citation \x88" : "Citation \xE0")
            .Text(42, "Times")
            .U16(74, 12)
            .U16(76, 14)
            .I16(78, -1)
            .Color(80, 0x1111, 0x2222, 0x3333)
            .U8(86, 0)
            .U8(87, 1)
            .U8(88, 1)
            .U8(89, 0)
            .U8(90, 1)
            .U8(91, 0x5A);
        ASSERT_EQ(ReadStyleFromFile(OpenFileOf(f.Str())), tbx::noErr);
        MemoryStream s = StreamOf(f.Str());
        ASSERT_EQ(ReadStyleFromStream(s), 0);
        // Entry 0 was read from the file and entry 1 from the stream, and both must hold the same
        // values.
        for (std::int16_t i = 0; i <= 1; ++i) {
            const StyleRecord& r = StyleListAt(i);
            EXPECT_EQ(r.Name(), "Citation \xE0");
            EXPECT_EQ(r.FontName(), "Times");
            // The stored id, not the new one.
            EXPECT_EQ(r.Id(), 12);
            EXPECT_EQ(r.Size(), 14);
            EXPECT_EQ(r.Alignment(), -1);
            EXPECT_EQ(r.Color(), (RGBColor{0x1111, 0x2222, 0x3333}));
            EXPECT_EQ(r.ObjectColor(), 0);
            EXPECT_EQ(r.Bold(), 1);
            EXPECT_EQ(r.Underline(), 1);
            EXPECT_EQ(r.bytes[91], 0x5A);
        }
    }
    MemoryStream out;
    ASSERT_EQ(WriteStyleToStream(out, 1), 0);
    ASSERT_EQ(out.size, 92);
    const StyleRecord before = StyleListAt(1);
    // The style was written while the big-endian setting held, yet it reads back as little-endian,
    // so writing does not follow the order set for reading.
    ReadAs(6000, false);
    ASSERT_EQ(ReadStyleFromStream(out), 0);
    EXPECT_EQ(StyleListAt(2).bytes, before.bytes);
    // A short read: the new style stays with its defaults, the result says so.
    MemoryStream shortStream = StreamOf("Nom");
    // Three bytes of the 92 are there.
    EXPECT_EQ(ReadStyleFromStream(shortStream), 1);
    EXPECT_EQ(TheScenario.StyleListLastIndex, 3);
    EXPECT_EQ(StyleListAt(3).FontName(), "Arial");
}

}  // namespace

}  // namespace text_styles_test
