#include "player/model/script_records.h"

#include <gtest/gtest.h>

#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/define_lines.h"
#include "player/model/last_os_error.h"
#include "player/model/media_records.h"
#include "player/model/scenario.h"
#include "player/model/window_skin_settings.h"
#include "support/player/record_fixture.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace script_records_test {

namespace {

using namespace lv6;
using lv6test::RecordFixture;

class ScriptsTest : public lv6test::ScenarioTest {
protected:
    static std::uint16_t NewScript(const std::string& text) {
        const std::uint16_t id = AddScriptRecord()->Id();
        EXPECT_TRUE(SetScriptText(id, text));
        return id;
    }
};

TEST_F(ScriptsTest, TextsBelongToTheirRecords) {
    const std::uint16_t a = NewScript("Beep");
    const std::uint16_t b = AddScriptRecord()->Id();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(GetScriptText(a), std::optional<std::string>("Beep"));
    EXPECT_EQ(GetScriptText(b), std::nullopt);
    EXPECT_EQ(GetScriptText(9), std::nullopt);
    EXPECT_EQ(ScriptListAt(0).Length(), 4u);

    // Up to the first zero; at most 32767 characters.
    EXPECT_TRUE(SetScriptText(b, std::string("ab\0cd", 5)));
    EXPECT_EQ(GetScriptText(b), std::optional<std::string>("ab"));
    EXPECT_FALSE(SetScriptText(b, std::string(32768, 'x')));
    EXPECT_EQ(GetScriptText(b), std::optional<std::string>("ab"));
    EXPECT_TRUE(SetScriptText(b, std::string(32767, 'x')));
    EXPECT_FALSE(SetScriptText(9, "x"));
    EXPECT_TRUE(SetScriptText(a, ""));
    EXPECT_EQ(GetScriptText(a), std::optional<std::string>(""));

    const std::int32_t copy = DuplicateScript(b);
    EXPECT_EQ(copy, 2);
    EXPECT_EQ(GetScriptText(static_cast<std::uint16_t>(copy))->size(), 32767u);
    EXPECT_EQ(DuplicateScript(77), -1);
    EXPECT_EQ(ScriptListCount(), 3);
    DeleteScript(b);
    EXPECT_EQ(FindScriptIndex(b), -1);
    EXPECT_EQ(FindScriptIndex(static_cast<std::uint16_t>(copy)), 1);
    // The freed id is the next one.
    EXPECT_EQ(AddScriptRecord()->Id(), 1);
    DeleteScript(77);
    EXPECT_EQ(ScriptListCount(), 3);
}

TEST_F(ScriptsTest, StreamRecordsInBothByteOrders) {
    for (const bool big : {false, true}) {
        NewScenario(false);
        ReadAs(6005, big);
        // A zero byte inside the text: a blank in its place, the full
        // length kept. Texts convert from Mac Roman up to that zero.
        const std::string text("Caf\x8E\0\x8E!", 7);
        MemoryStream stream = StreamOf(lv6test::ScriptBytes({0x0102, text}, big) + lv6test::ScriptBytes({0x0304, ""}, big));
        ASSERT_EQ(ReadScriptRecordFromStream(stream), 0);
        ASSERT_EQ(ReadScriptRecordFromStream(stream), 0);
        EXPECT_EQ(ScriptListAt(0).Id(), 0x0102);
        EXPECT_EQ(ScriptListAt(0).Length(), 7u);
        EXPECT_EQ(GetScriptText(0x0102), std::optional<std::string>(big ? "Caf\xE9 \x8E!" : "Caf\x8E \x8E!"));
        // An empty script has no text, and its id is converted too.
        EXPECT_EQ(ScriptListAt(1).Id(), 0x0304);
        EXPECT_EQ(GetScriptText(0x0304), std::nullopt);
        EXPECT_EQ(ReadScriptRecordFromStream(stream), 1);
    }
}

TEST_F(ScriptsTest, AStoredLengthPastTheStreamIsRefused) {
    for (const std::uint32_t length : {0xFFFFFFFFu, 0xFFFFFFFDu, 0x80000000u, 11u}) {
        NewScenario(false);
        ReadAs(6005, false);
        RecordFixture f(32, false);
        f.U16(0, 1).U32(24, length);
        MemoryStream stream = StreamOf(f.Str() + "only ten b");
        EXPECT_EQ(ReadScriptRecordFromStream(stream), 1) << length;
        EXPECT_EQ(GetScriptText(1), std::nullopt);
    }
}

TEST_F(ScriptsTest, PlainFileRecordsOfEachVersion) {
    for (const bool big : {false, true}) {
        // Version 5000: a 24-byte record, the length in the word at 8.
        NewScenario(false);
        ReadAs(5000, big);
        RecordFixture old(24, big);
        old.U16(0, 3).U16(8, 5).U16(10, 0x0A0B);
        std::int16_t ref = OpenFileOf(old.Str() + "Beep!" + "rest");
        ASSERT_EQ(ReadScriptRecord(ref), tbx::noErr);
        EXPECT_EQ(FileBytesLeft(ref), 4);
        EXPECT_EQ(ScriptListAt(0).Id(), 3);
        EXPECT_EQ(ScriptListAt(0).Length(), 5u);
        EXPECT_EQ(ScriptListAt(0).Get<std::uint16_t>(10), 0x0A0B);
        EXPECT_EQ(GetScriptText(3), std::optional<std::string>("Beep!"));

        // Version 6004: 32 bytes, still the word at 8; the field at 24 is
        // not read.
        NewScenario(false);
        ReadAs(6004, big);
        RecordFixture mid(32, big);
        mid.U16(0, 4).U16(8, 3).U32(24, 999);
        ASSERT_EQ(ReadScriptRecord(OpenFileOf(mid.Str() + "Go\x8E")), tbx::noErr);
        EXPECT_EQ(ScriptListAt(0).Length(), 3u);
        EXPECT_EQ(GetScriptText(4), std::optional<std::string>(big ? "Go\xE9" : "Go\x8E"));

        // Version 6005: the 32-bit field gives the packed size; the text
        // is unpacked.
        NewScenario(false);
        ReadAs(6005, big);
        const std::string text = "Set X = 1\rSet Y = 2\r";
        const std::string packed = lv6test::PackBody(text, big);
        RecordFixture current(32, big);
        current.U16(0, 5).U16(8, 1).U32(24, static_cast<std::uint32_t>(packed.size()));
        ref = OpenFileOf(current.Str() + packed + "next");
        ASSERT_EQ(ReadScriptRecord(ref), tbx::noErr);
        EXPECT_EQ(FileBytesLeft(ref), 4);
        EXPECT_EQ(ScriptListAt(0).Length(), text.size());
        EXPECT_EQ(GetScriptText(5), std::optional<std::string>(text));

        // A block that does not unpack leaves a record without text and
        // the reading goes on.
        NewScenario(false);
        ReadAs(6005, big);
        RecordFixture bad(32, big);
        bad.U16(0, 6).U32(24, 12);
        ref = OpenFileOf(bad.Str() + std::string(12, '\x7F') + "next");
        EXPECT_EQ(ReadScriptRecord(ref), tbx::noErr);
        EXPECT_EQ(FileBytesLeft(ref), 4);
        EXPECT_EQ(ScriptListAt(0).Id(), 6);
        EXPECT_EQ(ScriptListAt(0).Length(), 0u);
        EXPECT_EQ(GetScriptText(6), std::nullopt);
    }
    // A packed size past the file's end is refused before anything is
    // allocated for it.
    NewScenario(false);
    ReadAs(6005, false);
    RecordFixture huge(32, false);
    huge.U16(0, 7).U32(24, 0xFFFFFFFE);
    EXPECT_EQ(ReadScriptRecord(OpenFileOf(huge.Str() + "short")), tbx::eofErr);
    EXPECT_EQ(ReadScriptRecord(OpenFileOf("tiny")), tbx::eofErr);
}

TEST_F(ScriptsTest, WritingADefinitionsScriptWritesItsSubstitutedText) {
    const std::uint16_t plain = NewScript("Beep");
    const std::uint16_t main = NewScript("Move SPEED");
    const std::uint16_t definitions = NewScript("#DEFINE SPEED 10");
    CommandRecord* command = AddCommandRecord(kCommandDefineScript, false);
    command->SetParam1(main);
    command->SetParam2(definitions);

    MemoryStream stream;
    ASSERT_EQ(WriteScriptRecord(stream, FindScriptIndex(plain)), 0);
    ASSERT_EQ(WriteScriptRecord(stream, FindScriptIndex(main)), 0);
    EXPECT_EQ(stream.size, 32 + 4 + 32 + 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.data.get()) + 68, 8), std::string("Move 10\0", 8));
    // The record in memory keeps its own length.
    EXPECT_EQ(ScriptListAt(FindScriptIndex(main)).Length(), 10u);

    NewScenario(false);
    ReadAs(6005, false);
    ASSERT_EQ(ReadScriptRecordFromStream(stream), 0);
    ASSERT_EQ(ReadScriptRecordFromStream(stream), 0);
    EXPECT_EQ(GetScriptText(plain), std::optional<std::string>("Beep"));
    EXPECT_EQ(ScriptListAt(1).Length(), 8u);
    EXPECT_EQ(GetScriptText(main), std::optional<std::string>("Move 10 "));
}

TEST_F(ScriptsTest, DefinitionLines) {
    ClearDefineLines();
    SplitDefineText("first\r\rthird /* note\r  _comment\r/* only a comment\r\nlast");
    ASSERT_EQ(CountDefineLines(), 3);
    EXPECT_EQ(GetDefineLine(0), "first");
    EXPECT_EQ(GetDefineLineNumber(0), 0);
    EXPECT_EQ(GetDefineLine(1), "third ");
    EXPECT_EQ(GetDefineLineNumber(1), 2);
    EXPECT_EQ(GetDefineLine(2), "last");
    EXPECT_EQ(GetDefineLineNumber(2), 5);
    EXPECT_EQ(GetDefineLine(9), "last");
    // A second text is appended after the first.
    SplitDefineText(std::string("again\0ignored", 13));
    ASSERT_EQ(CountDefineLines(), 4);
    EXPECT_EQ(GetDefineLine(3), "again");
    ClearDefineLines();
    EXPECT_EQ(CountDefineLines(), 0);
    EXPECT_EQ(GetDefineLine(0), "");

    // A line keeps 999 characters; the one arriving at the limit is
    // dropped and the rest starts the next line.
    SplitDefineText(std::string(999, 'a') + "Xbcd");
    ASSERT_EQ(CountDefineLines(), 2);
    EXPECT_EQ(GetDefineLine(0), std::string(999, 'a'));
    EXPECT_EQ(GetDefineLine(1), "bcd");
    EXPECT_EQ(GetDefineLineNumber(1), 1);
}

TEST_F(ScriptsTest, SkinBlocks) {
    MediaRecord& skin = MediaListAt(++TheScenario.LastMediaIndex);
    skin.SetId(0x0102);
    for (const std::int16_t flag : {0, 1, 2}) {
        InitWindowSkin();
        const bool big = flag != 0;
        lv6test::TestSkin block;
        block.titleBar = 1;
        block.present = true;
        block.enabled = 1;
        block.keyColor = {0x0102, 0x0304, 0x0506};
        block.mediaId = 0x0102;
        MemoryStream stream = StreamOf(lv6test::SkinBytes(block, big));
        ASSERT_TRUE(ReadWindowSkinSettingsPacked(stream, flag));
        EXPECT_EQ(stream.readPosition, 11);
        EXPECT_TRUE(HasWindowTitleBar());
        EXPECT_TRUE(IsWindowSkinEnabled());
        EXPECT_EQ(GetWindowSkinKeyColor(), (RGBColor{0x0102, 0x0304, 0x0506})) << flag;
        EXPECT_EQ(GetWindowSkinMediaId(), 0x0102) << flag;
    }

    // No skin: two bytes, enabled 0, the colour and media as they were.
    lv6test::TestSkin none;
    MemoryStream stream = StreamOf(lv6test::SkinBytes(none, false));
    ASSERT_TRUE(ReadWindowSkinSettingsPacked(stream, 0));
    EXPECT_EQ(stream.readPosition, 2);
    EXPECT_FALSE(HasWindowTitleBar());
    EXPECT_FALSE(IsWindowSkinEnabled());
    EXPECT_EQ(GetWindowSkinKeyColor(), (RGBColor{0x0102, 0x0304, 0x0506}));
    EXPECT_EQ(GetWindowSkinMediaId(), 0x0102);

    // Cut short: false, the enabled byte and the colour kept.
    WindowSkin.enabled = 1;
    lv6test::TestSkin other;
    other.present = true;
    other.keyColor = {9, 9, 9};
    other.mediaId = 0x0102;
    stream = StreamOf(lv6test::SkinBytes(other, false).substr(0, 8));
    EXPECT_FALSE(ReadWindowSkinSettingsPacked(stream, 0));
    EXPECT_TRUE(IsWindowSkinEnabled());
    EXPECT_EQ(GetWindowSkinKeyColor(), (RGBColor{0x0102, 0x0304, 0x0506}));

    // A media id no media has is kept as none.
    other.mediaId = 77;
    stream = StreamOf(lv6test::SkinBytes(other, false));
    ASSERT_TRUE(ReadWindowSkinSettingsPacked(stream, 0));
    EXPECT_EQ(GetWindowSkinMediaId(), kNoId);

    // From a plain file, the same block.
    const std::int16_t ref = OpenFileOf(lv6test::SkinBytes(other, true) + "\x01");
    EXPECT_TRUE(ReadWindowSkinSettings(ref, 1));
    EXPECT_EQ(GetWindowSkinKeyColor(), (RGBColor{9, 9, 9}));
    EXPECT_FALSE(ReadWindowSkinSettings(ref, 1));
    EXPECT_EQ(LastOSError, tbx::eofErr);

    // Clearing keeps the title bar.
    WindowSkin.titleBar = 1;
    ClearWindowSkinSettings();
    EXPECT_TRUE(HasWindowTitleBar());
    EXPECT_FALSE(IsWindowSkinEnabled());
    EXPECT_EQ(GetWindowSkinMediaId(), kNoId);
    EXPECT_EQ(GetWindowSkinKeyColor(), (RGBColor{0, 0, 0}));
}

}  // namespace

}  // namespace script_records_test
