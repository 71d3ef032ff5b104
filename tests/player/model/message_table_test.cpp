/*
 * Checks that message text in a small line format is parsed into one shared table, that entries
 * are found by list and number, and that the message boxes show them. Text goes in through
 * LoadMessageTableText or LoadMessageTableFile and comes back through GetMessageText, or through
 * ReadMessageLine from a raw position. Because the table is global, the fixture loads it before a
 * test and unloads it afterwards, while the plain tests load and unload it themselves. The box
 * test puts a scripted user in place of a real one, so answers are queued beforehand and the boxes
 * shown are inspected afterwards.
 */
#include "player/model/message_table.h"

#include <gtest/gtest.h>

#include "player/model/message_boxes.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/system_folders.h"
#include "support/player/temp_dir.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace message_table_test {

namespace {

using namespace lv6;

// A small table of our own, in the resource format.
const char* const kFixture =
    "# fixture\n"
    "@ 7\n"
    "1: first\n"
    "3: third\n"
    "\n"
    "@ 999\n"
    "2: Screen \n"
    "5: D\xC3\xA9" "faut\n"  // UTF-8 in the file
    "@ 7000\n"
    "12: No picture.\n"
    "20: Two\\nlines\n"
    "21: Undo\\tCtrl+Z \\\\t\n"
    "@ 1000\n"
    "3: Quit now?\n"
    "@ 10000\n"
    "1: last list\n"
    "2: last entry\n";

class MessageTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here makes gtest skip the test body, so no fixture test runs against a
        // table that did not load.
        ASSERT_TRUE(LoadMessageTableText(kFixture, &error)) << error;
    }
    void TearDown() override { UnloadMessageTable(); }
};

TEST(MessageTableEmpty, EveryLookupIsEmptyWithoutATable) {
    UnloadMessageTable();
    for (std::int16_t list : {0, 7, 999, 7000, 10000})
        for (std::int16_t entry : {0, 1, 2, 50}) EXPECT_EQ(GetMessageText(entry, list), "");
    // The buffer starts non-empty, so an empty result proves that the lookup wrote a terminator
    // and did not just leave the buffer alone.
    char buffer[8] = "garbage";
    GetMessageText(1, 7000, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}

TEST_F(MessageTableTest, EntryNIsTheNthLineOfItsList) {
    struct Case {
        std::int16_t entry, list;
        const char* text;
    };
    // Entries below 1 read as entry 1, so 0 and -4 both give "first". Entry 2 of list 7 is a gap
    // in the numbering and reads as empty, as do entries past a list's end and lists that are
    // absent. The trailing space of "Screen " survives, the two UTF-8 bytes C3 A9 become the
    // single byte E9, and an escaped backslash before t stays a backslash and a t, not a tab.
    const Case cases[] = {
        {1, 7, "first"},  {0, 7, "first"},       {2, 7, ""},          {3, 7, "third"},
        {4, 7, ""},       {2, 999, "Screen "},   {5, 999, "D\xE9" "faut"}, {12, 7000, "No picture."},
        {20, 7000, "Two\nlines"}, {21, 7000, "Undo\tCtrl+Z \\t"},
        {3, 1000, "Quit now?"}, {1, 10000, "last list"}, {2, 10000, "last entry"},
        {3, 10000, ""},   {1, 8, ""},            {1, -1, ""},         {1, 20000, ""},
        {-4, 7, "first"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetMessageText(c.entry, c.list), c.text) << c.list << "/" << c.entry;
}

TEST_F(MessageTableTest, ReadingALineMovesThePositionOn) {
    // Positions count from 1, hence the position - 1 when indexing the text below. After entry 1
    // is read, the position stands on the lone carriage return that represents the missing entry
    // 2.
    std::int32_t position = MessageTable.firstPosition[7];
    std::string line;
    EXPECT_FALSE(ReadMessageLine(1, position, line));
    EXPECT_EQ(line, "first");
    EXPECT_EQ(MessageTable.text.substr(static_cast<std::size_t>(position - 1), 1), "\r");  // the empty entry 2
    // Reading on from the last list reaches the end of the text.
    position = MessageTable.firstPosition[10000];
    // A true result reports that the end of the text was reached: the last list has two entries,
    // so asking for the ninth runs out.
    EXPECT_TRUE(ReadMessageLine(9, position, line));
    EXPECT_EQ(line, "");
    // A start beyond the text must also report the end.
    position = MessageTable.length + 5;
    EXPECT_TRUE(ReadMessageLine(1, position, line));
}

TEST_F(MessageTableTest, LinesStopAt255Characters) {
    // The 45 characters past the limit are dropped, and entry 2 must still be found after the
    // overlong line.
    const std::string longLine(300, 'L');
    ASSERT_TRUE(LoadMessageTableText("@ 1\n1: " + longLine + "\n2: next\n"));
    EXPECT_EQ(GetMessageText(1, 1), std::string(255, 'L'));
    EXPECT_EQ(GetMessageText(2, 1), "next");
    char small[6];
    GetMessageText(2, 1, small, sizeof small);
    EXPECT_STREQ(small, "next");
    // Six bytes hold five characters and the terminator, so the text is cut to fit.
    GetMessageText(1, 1, small, sizeof small);
    EXPECT_STREQ(small, "LLLLL");
}

TEST(MessageTableText, MalformedTablesAreRefusedAndKeepThePreviousOne) {
    ASSERT_TRUE(LoadMessageTableText("@ 5\n1: kept\n"));
    // In order: an entry before any list, descending entries, a repeated list, a list number above
    // 10000, a list that is not a number, a missing colon, entry 0, an entry number that is too
    // big, and a carriage return, which the loaded text uses as its own line end.
    const char* const bad[] = {
        "1: before any list\n",
        "@ 5\n2: b\n1: a\n",
        "@ 5\n@ 5\n",
        "@ 10001\n",
        "@ x\n",
        "@ 5\nno colon\n",
        "@ 5\n0: zero\n",
        "@ 5\n99999: big\n",
        "@ 5\n1: carriage\rreturn\n",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(LoadMessageTableText(text, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(GetMessageText(1, 5), "kept");
    EXPECT_FALSE(LoadMessageTableFile("/nonexistent/messages.txt"));
    UnloadMessageTable();
}

TEST(ShippedMessageTable, HoldsTheTextsThePlayerAsksFor) {
    // The program's table is laid out beside the programs of the build.
    std::string error;
    ASSERT_TRUE(LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt", &error)) << error;
    // Pairs are list first, then entry, the reverse of GetMessageText's argument order, so the
    // loop swaps them.
    const std::pair<int, int> needed[] = {
        {23, 1},   {23, 4},   {998, 1},  {999, 1},  {999, 2},  {999, 4},  {999, 5},  {999, 7},  {1000, 1},
        {6500, 2}, {6500, 10}, {6500, 21}, {6500, 22}, {7000, 1}, {7000, 5}, {7000, 6}, {7000, 12}, {7000, 16},
        {7000, 17}, {7000, 20}, {7003, 1}, {7003, 11}, {102, 1}, {102, 38}, {102, 101}, {102, 255},
        {6001, 6}, {997, 2},
    };
    for (const auto& [list, entry] : needed)
        EXPECT_NE(GetMessageText(static_cast<std::int16_t>(entry), static_cast<std::int16_t>(list)), "")
            << list << "/" << entry;
    // Default names are followed by a number.
    EXPECT_EQ(GetMessageText(2, 999).back(), ' ');
    UnloadMessageTable();
}

TEST(ShippedMessageTable, ALanguageWithoutTextsFallsBackToEnglish) {
    // The table path is built from the folder of the program file, so overriding that file
    // redirects the lookup.
    tbx::SetProgramFileOverride(std::string(LV6_RUNTIME_DIR) + "/LV6Player");
    EXPECT_EQ(MessageTablePath(1), std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-fr.txt");
    EXPECT_TRUE(LoadMessagesForLanguage(1));
    EXPECT_EQ(GetMessageText(8, 7003), "The file cannot be found.");
    tbx::SetProgramFileOverride("/nonexistent/LV6Player");
    // Unloading first makes the check on MessageTable.loaded meaningful, since a refused load
    // would otherwise leave the earlier table in place.
    UnloadMessageTable();
    EXPECT_FALSE(LoadMessagesForLanguage(0));
    EXPECT_FALSE(MessageTable.loaded);
    tbx::SetProgramFileOverride("");
}

TEST_F(MessageTableTest, BoxesShowTheirEntries) {
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend use(user);
    // ShowMessage takes its text from list 7000, while AlertOkCancel below looks up entry 3 in
    // list 1000 and then ignores the text passed to it.
    EXPECT_EQ(ShowMessage(12), tbx::kAnswerOk);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, "No picture.");
    // An error, titled and marked as the file errors are.
    EXPECT_EQ(user.boxes[0].caption, "Error");
    EXPECT_EQ(user.boxes[0].icon, tbx::MessageIcon::Warning);
    EXPECT_EQ(user.boxes[0].buttons, tbx::MessageButtons::Ok);
    EXPECT_FALSE(user.boxes[0].overMainWindow);

    user.QueueAnswer(tbx::kAnswerOk);
    user.QueueAnswer(tbx::kAnswerCancel);
    user.QueueAnswer(tbx::kAnswerNo);
    EXPECT_TRUE(AlertOkCancel(3, "ignored", nullptr));
    EXPECT_EQ(user.boxes[1].text, "Quit now?");
    EXPECT_EQ(user.boxes[1].caption, "  ");
    EXPECT_EQ(user.boxes[1].icon, tbx::MessageIcon::Warning);
    EXPECT_EQ(user.boxes[1].buttons, tbx::MessageButtons::OkCancel);
    EXPECT_FALSE(AlertOkCancel(-1, "Own text", "Title"));
    EXPECT_EQ(user.boxes[2].text, "Own text");
    EXPECT_EQ(user.boxes[2].caption, "Title");
    // 65535 converts to -1 as a 16-bit value, which selects the caller's own text. The queued
    // answer is No, and that counts as false just as Cancel does.
    EXPECT_FALSE(AlertOkCancel(static_cast<std::int16_t>(65535), "Any other answer", nullptr));

    EXPECT_EQ(AlertOk("Careful", nullptr), tbx::kAnswerOk);
    EXPECT_EQ(user.boxes.back().caption, "Error ...");
    EXPECT_EQ(user.boxes.back().icon, tbx::MessageIcon::Warning);
}

}  // namespace

}  // namespace message_table_test
