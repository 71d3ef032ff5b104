/*
 * Checks the byte layout behind the player's settings. Values go in through typed field constants
 * with Set, and the tests read the raw bytes array, so a field that moves or changes width fails
 * here even when Set and Get still agree. The optional last argument picks an element of an array
 * field.
 */
#include "player/model/player_settings.h"

#include <gtest/gtest.h>

// Its own namespace: the player's model tests are compiled as one batch.
namespace settings_block_test {

namespace {

using namespace lv6;

TEST(PlayerSettingsBlock, FieldsLieLittleEndianAtTheirOffsets) {
    PlayerSettingsBlock s;
    s.Set(settings::EscapeQuits, std::uint8_t{1});
    s.Set(settings::DocumentWidth, std::int16_t{0x1234});
    s.Set(settings::UndoCapMegabytes, std::uint32_t{0x0A0B0C0D});
    s.Set(settings::WindowRects, Rect{1, 2, 3, -4}, 6);
    s.Set(settings::WindowColor, RGBColor{0x0102, 0x0304, 0x0506});
    s.Set(settings::HelpPaneShare, 0.4f);
    EXPECT_EQ(s.bytes[2160], 1);
    EXPECT_EQ(s.bytes[172], 0x34);
    EXPECT_EQ(s.bytes[173], 0x12);
    EXPECT_EQ(s.bytes[2168], 0x0D);
    EXPECT_EQ(s.bytes[2171], 0x0A);
    // Slot 6 is the tools window: offset 48, top, left, bottom, right.
    EXPECT_EQ(s.bytes[48], 1);
    EXPECT_EQ(s.bytes[50], 2);
    EXPECT_EQ(s.bytes[52], 3);
    // -4 is 0xFFFC, so the low byte FC comes before FF.
    EXPECT_EQ(s.bytes[54], 0xFC);
    EXPECT_EQ(s.bytes[55], 0xFF);
    EXPECT_EQ(s.bytes[780], 0x02);
    EXPECT_EQ(s.bytes[785], 0x05);
    EXPECT_EQ(s.bytes[2183], 0x3E);  // 0.4f is 0x3ECCCCCD
    EXPECT_EQ(s.Get(settings::WindowRects, 6), (Rect{1, 2, 3, -4}));
    EXPECT_EQ(s.Get(settings::DocumentWidth), 0x1234);
}

TEST(PlayerSettingsBlock, TextsAreCutAndPaddedWithinTheirField) {
    PlayerSettingsBlock s;
    s.bytes.fill(0xAA);
    s.Set(settings::ScriptFontName, std::string(60, 'F'));
    // The field has 41 bytes from 2117: 40 characters and the closing zero.
    EXPECT_EQ(s.Get(settings::ScriptFontName), std::string(40, 'F'));
    EXPECT_EQ(s.bytes[2117 + 40], 0);
    EXPECT_EQ(s.bytes[2158], 0xAA);  // the next field is untouched
    s.Set(settings::RecentTexts, "third", 2);
    EXPECT_EQ(s.Get(settings::RecentTexts, 2), "third");
    // Elements are 256 bytes apart, so element 2 starts 512 bytes in.
    EXPECT_EQ(s.bytes[837 + 512], 't');
    EXPECT_EQ(s.bytes[837 + 512 + 255], 0);
}

TEST(PlayerSettingsBlock, AnIndexPastTheFieldStaysOnItsLastElement) {
    PlayerSettingsBlock s;
    s.Set(settings::StageOptions, std::uint8_t{9}, 40);
    // Index 40 lands on the last option, at 207, and 208 stays zero.
    EXPECT_EQ(s.bytes[207], 9);
    EXPECT_EQ(s.bytes[208], 0);
}

}  // namespace

}  // namespace settings_block_test
