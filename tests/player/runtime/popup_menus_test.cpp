// Menu files read into menus: line preparation, numbering through the
// submenus, the limits, and the menu shown at the player port's point with
// the scripted popup menus answering.
#include "player/runtime/popup_menus.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/runtime/player_state.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/popup_menu.h"
#include "support/player/headless_host.h"
#include "support/player/temp_dir.h"

namespace popup_menus_test {
namespace {

using tbx::MenuEntry;
using tbx::MenuEntryKind;

// Items "n:text", separators "n:-", submenus "title{...}", space-separated.
std::string Describe(const std::vector<MenuEntry>& entries) {
    // Each level builds its own string, so a space goes only between neighbours. A submenu prints
    // no number because its title takes none, while the entries inside it carry on the same count:
    // "A{B{1:C} 2:D} 3:E".
    std::string out;
    for (const MenuEntry& e : entries) {
        if (!out.empty()) out += ' ';
        switch (e.kind) {
            case MenuEntryKind::Item: out += std::to_string(e.number) + ":" + e.text; break;
            case MenuEntryKind::Separator: out += std::to_string(e.number) + ":-"; break;
            case MenuEntryKind::Submenu: out += e.text + "{" + Describe(e.entries) + "}"; break;
        }
    }
    return out;
}

std::string Read(const std::string& bytes) {
    const auto entries = lv6::ReadMenuDescription(bytes);
    // A refused file gives "(none)", which keeps it apart from an accepted file without entries,
    // whose description is the empty string.
    return entries ? Describe(*entries) : "(none)";
}

// n submenus, one inside the other, with an item at the bottom.
std::string Nested(int n) {
    // Nested(2) gives "S{", "S{", "X", "}", "}", each ended by CR, so the depth is the only thing
    // that varies between the limit cases.
    std::string file;
    for (int i = 0; i < n; ++i) file += "S{\r";
    file += "X\r";
    for (int i = 0; i < n; ++i) file += "}\r";
    return file;
}

TEST(MenuFiles, LinesArePreparedAndNumberedThroughEverySubmenu) {
    struct Case {
        const char* what;
        std::string file;
        std::string menu;
    };
    // 300 characters exceed the 254 limit by 46. The excess is dropped rather than carried into
    // another item, so the following B is still number 2.
    const std::string longLine(300, 'w');
    // Numbers follow file order, whatever the depth. Separators and items left without text use
    // one up too: after "A", "(-----" and "(anything", B is number 4. A brace takes effect
    // anywhere in its line and the text after it is lost, so "t{z" opens t and u becomes its item
    // 1.
    const Case cases[] = {
        {"an item, a submenu, an item", "A\rB{\rC\r}\rD", "1:A B{2:C} 3:D"},
        {"CR LF as CR", "A\r\nB{\r\nC\r\n}\r\nD\r\n", "1:A B{2:C} 3:D"},
        {"LF alone", "A\nB{\nC\n}\nD\n", "1:A B{2:C} 3:D"},
        {"nested, numbers go on after", "A{\rB{\rC\r}\rD\r}\rE", "A{B{1:C} 2:D} 3:E"},
        {"blanks are removed, quoted ones stay", "two words\r\"two words\"\rMy Menu {\r}", "1:twowords 2:\"two words\" MyMenu{}"},
        {"a comment or blanks alone still take a number", "A\r// nothing\r \t\x03\rB", "1:A 2: 3: 4:B"},
        {"empty lines are ignored", "A\r\r\r\n\nB", "1:A 2:B"},
        {"a // inside quotes stays", "\"a//b\" // c\rx// y", "1:\"a//b\" 2:x"},
        {"separators and parenthesised items", "A\r(-----\r(anything\rB", "1:A 2:- 3:    4:B"},
        {"a closing brace at the top is ignored", "}\rA\r}", "1:A"},
        {"a brace anywhere", "x}y\rt{z\ru", "t{1:u}"},
        {"the last line without an end, a submenu left open", "A{\rB", "A{1:B}"},
        {"trailing blanks, tabs and 3", "A \x03\t", "1:A"},
        {"a line is cut at 254 characters", longLine + "\rB", "1:" + longLine.substr(0, 254) + " 2:B"},
        {"nothing", "", ""},
        {"99 submenus deep", Nested(99), "(shown)"},
        {"100 submenus deep", Nested(100), "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string menu = Read(c.file);
        // "(shown)" is a marker, not a description: for 99 levels it is enough that the file was
        // accepted.
        if (c.menu == "(shown)")
            EXPECT_NE(menu, "(none)");
        else
            EXPECT_EQ(menu, c.menu);
    }
    // Unbalanced braces nest no deeper than the open ones.
    EXPECT_EQ(Read("A{\r}\r}\r}\rB"), "A{} 1:B");
}

TEST(MenuFiles, NumberingStopsAt32767) {
    std::string file;
    // Three items more than a signed 16-bit number can count.
    for (int i = 0; i < 32770; ++i) file += "x\r";
    file += "S{\r}\r";
    const auto entries = lv6::ReadMenuDescription(file);
    ASSERT_TRUE(entries.has_value());
    // 32767 numbered items plus the submenu. The three surplus items are dropped, yet the submenu
    // after them is kept, since it needs no number.
    ASSERT_EQ(entries->size(), 32768u);
    EXPECT_EQ((*entries)[32766].number, 32767);
    EXPECT_EQ((*entries)[32767].kind, MenuEntryKind::Submenu);
}

TEST(MenuFiles, StripMenuLineCommentCutsTheCommentOutsideQuotesAndTrims) {
    struct Case {
        std::string line, stripped;
    };
    // Quotes toggle, so "//" counts as a comment only after an even number of them, and an
    // unclosed quote protects the rest of the line. Trimming works on the end alone: leading and
    // inner blanks stay.
    const Case cases[] = {
        {"abc  // x", "abc"},
        {"\"a // b\" // c", "\"a // b\""},
        {"a\"b\"c//d", "a\"b\"c"},
        {"\"open // x", "\"open // x"},
        {"a/b/ c", "a/b/ c"},
        {"abc \t\x03\n", "abc"},
        {"//", ""},
        {"  x  y  ", "  x  y"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The call shortens its argument in place and returns the new length, so it needs a copy
        // of the const case.
        std::string line = c.line;
        EXPECT_EQ(lv6::StripMenuLineComment(line), c.stripped.size());
        EXPECT_EQ(line, c.stripped);
    }
}

class MenuFileShowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(tbx::FSSpecFromHostPath(dir.Write("menu.txt", "A\rB{\rC\r}\rD\r"), spec), tbx::noErr); }

    lv6test::HeadlessHost host{200, 150};
    lv6test::TempDir dir;
    tbx::ScriptedPopupMenus menus;
    // Must stay declared after menus: members are destroyed in reverse order, so the backend
    // outlives the object that refers to it.
    tbx::ScopedPopupMenuBackend installed{menus};
    tbx::FSSpec spec;
};

TEST_F(MenuFileShowTest, ShowsTheMenuAtThePortsPointOnTheScreenAndAnswersTheChoice) {
    // Number 2 is C, inside submenu B, so the answer is the running number and not a position in
    // the top level.
    menus.QueueChoice(2);
    // Neither 0 nor a number in this menu, so a result that was not written would show.
    std::int16_t item = -5;
    lv6::ShowPopupMenuFromFile(tbx::Point{30, 40}, spec, item);
    EXPECT_EQ(item, 2);
    ASSERT_EQ(menus.requests.size(), 1u);
    EXPECT_EQ(Describe(menus.requests[0].entries), "1:A B{2:C} 3:D");
    // Points are vertical first: 30 is added to the origin's v and 40 to its h.
    const tbx::Point origin = host.WindowOrigin();
    EXPECT_EQ(menus.requests[0].where, (tbx::Point{static_cast<std::int16_t>(origin.v + 30),
                                                   static_cast<std::int16_t>(origin.h + 40)}));
    EXPECT_EQ(menus.requests[0].owner, lv6::ExecWindow);
    EXPECT_EQ(tbx::OpenFileCount(), 0);

    // Dismissed: 0.
    item = 3;
    // The only queued choice was used by the first call, so this menu is answered without one.
    lv6::ShowPopupMenuFromFile(tbx::Point{30, 40}, spec, item);
    EXPECT_EQ(item, 0);
}

TEST_F(MenuFileShowTest, AMissingFileATooDeepOneOrAnEmptyOneShowsNoMenu) {
    tbx::FSSpec missing;
    // The result is not asserted here, unlike for the other two, because the file does not exist.
    tbx::FSSpecFromHostPath(dir / "none.txt", missing);
    tbx::FSSpec deep;
    ASSERT_EQ(tbx::FSSpecFromHostPath(dir.Write("deep.txt", Nested(100)), deep), tbx::noErr);
    tbx::FSSpec empty;
    ASSERT_EQ(tbx::FSSpecFromHostPath(dir.Write("empty.txt", "\r\n\r\n"), empty), tbx::noErr);
    for (const tbx::FSSpec* file : {&missing, &deep, &empty}) {
        // A choice is ready each time, so a menu shown by mistake would answer 1 instead of 0.
        menus.QueueChoice(1);
        std::int16_t item = 7;
        lv6::ShowPopupMenuFromFile(tbx::Point{0, 0}, *file, item);
        EXPECT_EQ(item, 0);
        // With no menu to use it, the choice would remain queued for the next file.
        menus.choices.clear();
    }
    EXPECT_TRUE(menus.requests.empty());
    EXPECT_EQ(tbx::OpenFileCount(), 0);
}

}  // namespace
}  // namespace popup_menus_test
