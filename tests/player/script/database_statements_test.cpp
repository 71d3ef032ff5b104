// Tests of the database statements: the file's header test and its
// refusals (the previous table kept, no file left open), the table view's
// accessors, queries and their combinations, and the statements in scripts.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/file_paths.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/variables.h"
#include "player/runtime/runtime_services.h"
#include "player/script/engine_services.h"
#include "player/script/ldb_database.h"
#include "player/script/script_lists.h"
#include "player/toolbox/mac_files.h"
#include "statements_fixture.h"
#include "support/player/ldb_writer.h"
#include "support/player/temp_dir.h"

namespace database_statements_test {
namespace {

using lv6test::LdbFile;
using lv6test::MakeLdbFile;

// A table whose cells try the numeric reading: blanks, signs, decimals,
// leading zeros, text after the number, and texts that are no number.
LdbFile People() {
    // The row numbers 0 to 6 and these values are what the query tests expect, so adding, moving
    // or editing a row changes their answers. Read as numbers the ages are 30, 10, 5, 5, 0, 20 and
    // 5: three rows share 5 in different spellings, and "abc" counts as 0.
    return MakeLdbFile({"Name", "Age", "City"}, {
                                                    {"Ann", "30", "Paris"},
                                                    {"bob", "10", "Lyon"},
                                                    {"Cid", "5.0", "paris"},
                                                    {"Dee", "05", "Nice"},
                                                    {"Eve", "abc", "Rome"},
                                                    {"Fay", "20", "Parma"},
                                                    {"Gus", "5", "Oslo"},
                                                });
}

// Starts each test with no table and no error, and checks at the end that no file stayed open. A
// refused or failed selection shows in LastOSError and in the database state, not in the
// statement's own result, so the tests look at both.
class DatabaseStatementsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        lv6::ResetLdbDatabase();
        lv6::LastOSError = 0;
        // Taken after the reset, so a database file still selected from before is not part of the
        // baseline.
        openBefore = tbx::OpenFileCount();
    }
    void TearDown() override {
        // A test may end with its database selected, and a selected database holds its file open.
        // The reset has to come before the count below, or such a test would fail there.
        lv6::ResetLdbDatabase();
        lv6::DeleteScriptLists();
        EXPECT_EQ(tbx::OpenFileCount(), openBefore);
        StatementsTest::TearDown();
    }

    // The check is not fatal, so the path comes back even when the write failed. Writing the same
    // name again replaces what the next selection reads, as the loops below rely on.
    std::string Write(const std::string& name, const LdbFile& file) {
        const std::string path = dir / name;
        EXPECT_TRUE(file.WriteTo(path));
        return path;
    }
    // Selects through the statement; the error it leaves.
    std::int16_t Select(const std::string& path) { return Line("ldb_select_db \"" + path + "\""); }

    // The rows of a query answer, as the rectangle tops of the first
    // element of each.
    static std::vector<int> RowsOf(std::int32_t list) {
        std::vector<int> rows;
        // A list holds its rows one after another, k elements for each. With two columns and three
        // rows, n is 6 and the loop reads elements 0, 2 and 4. The test k > 0 matters because a
        // step of 0 would not end.
        const std::int32_t k = lv6::LdbElementsPerRow(list);
        const std::int32_t n = lv6::ScriptListCount(list);
        for (std::int32_t i = 0; k > 0 && i < n; i += k) rows.push_back(lv6::ScriptListElementAt(list, i)->rect.top);
        return rows;
    }
    // The texts come flat, row after row, with the requested columns in order inside each row.
    static std::vector<std::string> TextsOf(std::int32_t list) {
        std::vector<std::string> texts;
        for (std::int32_t i = 0; i < lv6::ScriptListCount(list); ++i)
            texts.push_back(lv6::ScriptListElementAt(list, i)->text);
        return texts;
    }
    // Rows answered for a query, with the first column requested.
    static std::vector<int> Query(const std::string& query) {
        // The ";" is needed: a column name without one after it is not taken, and the answer would
        // then hold no element to read the rows from.
        const std::int32_t list = lv6::SearchDatabase(lv6::LdbColumnAt(0).name + ";", query);
        // Rows count from 0, so {-1} can only mean a query that failed, while {} is a query that
        // worked and matched no row.
        if (list < 0) return {-1};
        std::vector<int> rows = RowsOf(list);
        // The rows are copied out first; destroying the list here is what lets callers expect an
        // empty list table afterwards.
        lv6::DestroyScriptList(list);
        return rows;
    }

    lv6test::TempDir dir;
    int openBefore = 0;
};

TEST_F(DatabaseStatementsTest, TheHeaderWantsOneLetterInPlaceAndTheCheckByte) {
    struct Case {
        // One of 'L', 'd' or 'b' in its own place and in its own case is enough: "xdx" passes,
        // "lDB" does not.
        const char* letters;
        std::uint8_t check;
        // The second byte must be the first plus 10, kept to one byte: 250 + 10 = 260 gives 4, and
        // 0xF6 + 10 = 256 gives 0. For 0x21 the match is 0x2B, so 0x2C is refused for being one
        // too many.
        int second;  // -1: check + 10
        bool accepted;
    } cases[] = {
        {"Ldb", 0x21, -1, true},   {"Lxx", 0x21, -1, true},  {"xdx", 0x21, -1, true},
        {"xxb", 0x21, -1, true},   {"xxx", 0x21, -1, false}, {"lDB", 0x21, -1, false},
        {"Ldb", 250, 4, true},
        {"Ldb", 0xF6, 0, true},    {"Ldb", 0x21, 0x21, false}, {"Ldb", 0x21, 0x2C, false},
        {"Ldb", 0x7F, 0x89, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.letters) + " " + std::to_string(c.check) + " " + std::to_string(c.second));
        // Empties the table left by the case before. Without it a refused case would still show
        // that case's row instead of the 0 expected below.
        lv6::ResetLdbDatabase();
        LdbFile file = MakeLdbFile({"Name"}, {{"Ann"}});
        for (int i = 0; i < 3; ++i) file.letters[i] = c.letters[i];
        file.check = c.check;
        file.secondCheck = c.second;
        ASSERT_EQ(Select(Write("h.ldb", file)), 0);
        EXPECT_EQ(lv6::LastOSError, c.accepted ? 0 : -50);
        EXPECT_EQ(lv6::DatabaseSelected(), c.accepted);
        EXPECT_EQ(lv6::LdbRowCount(), c.accepted ? 1 : 0);
        // An accepted file stays open for as long as it is selected; a refused one is closed again
        // before the statement ends.
        EXPECT_EQ(tbx::OpenFileCount(), openBefore + (c.accepted ? 1 : 0));
    }
}

TEST_F(DatabaseStatementsTest, AWholeFileBecomesTheTable) {
    LdbFile file = MakeLdbFile({"Name", "Age"}, {{"Ann", "30"}, {"", "x"}});
    // Attributes are signed 32-bit values, so this pattern must come back as -2.
    file.columns[1].attribute = 0xFFFFFFFE;
    ASSERT_EQ(Select(Write("a.ldb", file)), 0);
    EXPECT_EQ(lv6::LastOSError, 0);
    ASSERT_EQ(lv6::LdbColumnCount(), 2);
    EXPECT_EQ(lv6::LdbColumnAt(0).name, "Name");
    EXPECT_EQ(lv6::LdbColumnAt(1).attribute, -2);
    ASSERT_EQ(lv6::LdbRowCount(), 2);
    EXPECT_EQ(lv6::LdbCellAt(0, 1), "30");
    EXPECT_EQ(lv6::LdbCellAt(1, 0), "");
    // Past the end: the last one.
    EXPECT_EQ(lv6::LdbColumnAt(5).name, "Age");
    // Row 9 of a two-row table gives row 1, whose second cell is "x".
    EXPECT_EQ(lv6::LdbRowAt(9)[1], "x");
    // Row and column are limited separately: row 0 stays, and column 7 becomes column 1.
    EXPECT_EQ(lv6::LdbCellAt(0, 7), "30");
    EXPECT_EQ(lv6::SelectedDatabaseFile() != lv6::kNoDatabaseFile, true);
}

TEST_F(DatabaseStatementsTest, CountsBelowOneGiveAnEmptyTable) {
    // As signed 32-bit numbers the last two are -1 and -2147483648. They count as below one and
    // give an empty table, unlike a count such as 32768, which is refused as too large.
    for (const std::int64_t count : {std::int64_t{0}, std::int64_t{0xFFFFFFFF}, std::int64_t{0x80000000}}) {
        SCOPED_TRACE(count);
        LdbFile noColumns = MakeLdbFile({}, {});
        noColumns.columnCount = count;
        noColumns.rowCount = count;
        ASSERT_EQ(Select(Write("e.ldb", noColumns)), 0);
        EXPECT_EQ(lv6::LastOSError, 0);
        EXPECT_TRUE(lv6::DatabaseSelected());
        EXPECT_EQ(lv6::LdbColumnCount(), 0);
        EXPECT_EQ(lv6::LdbRowCount(), 0);
        // With no last column to fall back on, the accessors answer an empty name and an empty
        // cell.
        EXPECT_EQ(lv6::LdbColumnAt(0).name, "");
        EXPECT_EQ(lv6::LdbCellAt(0, 0), "");
    }
    // Rows of no column hold no cell, so they need no byte.
    LdbFile rowsOnly = MakeLdbFile({}, {});
    // Three rows of no column take 3 x 0 cells, so the check that the rows fit in the rest of the
    // file passes with nothing left to read.
    rowsOnly.rowCount = 3;
    ASSERT_EQ(Select(Write("r.ldb", rowsOnly)), 0);
    EXPECT_EQ(lv6::LastOSError, 0);
    EXPECT_EQ(lv6::LdbRowCount(), 3);
    EXPECT_TRUE(lv6::LdbRowAt(2).empty());
}

TEST_F(DatabaseStatementsTest, LongNamesAndCellsAreReadWholeAndCut) {
    const std::string name(255, 'n');
    const std::string cell(1500, 'c');
    // The last cell has exactly the 999 characters that are kept, so it must come back uncut,
    // while the 1500 of the first lose their end.
    LdbFile file = MakeLdbFile({name, "Next"}, {{cell, "after"}, {"x", std::string(999, 'k')}});
    ASSERT_EQ(Select(Write("l.ldb", file)), 0);
    ASSERT_EQ(lv6::LastOSError, 0);
    EXPECT_EQ(lv6::LdbColumnAt(0).name, std::string(199, 'n'));
    // The attribute follows the name in the file. It reads right only if all 255 characters of the
    // name were passed over, not just the 199 kept; the cell "after" checks the same for a cut
    // cell.
    EXPECT_EQ(lv6::LdbColumnAt(0).attribute, 1);
    EXPECT_EQ(lv6::LdbColumnAt(1).name, "Next");
    EXPECT_EQ(lv6::LdbCellAt(0, 0), std::string(999, 'c'));
    EXPECT_EQ(lv6::LdbCellAt(0, 1), "after");
    EXPECT_EQ(lv6::LdbCellAt(1, 1), std::string(999, 'k'));
}

// Each refused file leaves the table that was there, selects nothing and
// keeps no file open.
TEST_F(DatabaseStatementsTest, ARefusedFileKeepsThePreviousTable) {
    const std::string good = Write("good.ldb", People());
    struct Case {
        const char* what;
        LdbFile file;
        // -50 answers a header that is not acceptable: letters, check byte or counts. -39 answers
        // data that ends before what the header or a length announces.
        std::int16_t code;
    };
    std::vector<Case> cases;
    {
        LdbFile f = People();
        f.letters[0] = 'x', f.letters[1] = 'x', f.letters[2] = 'x';
        cases.push_back({"no letter", f, -50});
    }
    {
        LdbFile f = People();
        f.secondCheck = f.check + 11;
        cases.push_back({"check byte", f, -50});
    }
    {
        LdbFile f = People();
        // Leaves only the first 10 bytes of the file, which end inside the header.
        f.cutBytes = f.Bytes().size() - 10;
        cases.push_back({"short header", f, -39});
    }
    {
        LdbFile f = People();
        f.columnCount = 32768;
        cases.push_back({"too many columns", f, -50});
    }
    {
        LdbFile f = People();
        f.rowCount = 40000;
        cases.push_back({"too many rows", f, -50});
    }
    {
        LdbFile f = MakeLdbFile({"A"}, {});
        // A column takes at least a length byte and a 4-byte attribute, which makes 3 x 5 = 15.
        // The one column written takes 1 + 1 + 4 = 6.
        f.columnCount = 3;  // 6 bytes left, 3 columns need 15
        cases.push_back({"columns past the end", f, -39});
    }
    {
        LdbFile f = MakeLdbFile({"A", "B"}, {{"1", "2"}});
        // A cell takes at least its 2-byte length, so 2 rows of 2 cells need 8 bytes. The row
        // written has two cells of 2 + 1 bytes.
        f.rowCount = 2;  // two rows need 8 bytes, 6 are left
        cases.push_back({"rows past the end", f, -39});
    }
    {
        LdbFile f = People();
        // This count is still within the limit, so the refusal comes from the missing data, with
        // -39 and not -50.
        f.rowCount = 32767;
        cases.push_back({"huge lying row count", f, -39});
    }
    {
        LdbFile f = People();
        // The last cell is "Oslo"; its length still says 4 but only "Os" is left.
        f.cutBytes = 2;  // inside the last cell
        cases.push_back({"cut in a cell", f, -39});
    }
    {
        LdbFile f = MakeLdbFile({"A"}, {{"x"}, {"y"}, {"z"}});
        f.cutBytes = 2;  // the last cell's text and half its length
        cases.push_back({"cut in a length", f, -39});
    }
    {
        LdbFile f = MakeLdbFile({std::string(40, 'a')}, {{"1"}});
        f.cutBytes = 5 + 4 + 10;  // inside the name
        // With no row announced, the shortened name is the only thing left that can refuse the
        // file.
        f.rowCount = 0;
        cases.push_back({"cut in a name", f, -39});
    }
    {
        LdbFile f = MakeLdbFile({"A"}, {{"1"}});
        f.rows[0][0] = std::string(300, 'z');
        // The length says 300, and 200 characters remain.
        f.cutBytes = 100;
        cases.push_back({"cell longer than the file", f, -39});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the good table, selected again, so the seven rows checked after
        // the refusal are really the ones that were kept.
        ASSERT_EQ(Select(good), 0);
        // From the second case on, LastOSError still holds the -43 of the last search, so this
        // also shows that a good selection clears it.
        ASSERT_EQ(lv6::LastOSError, 0);
        ASSERT_TRUE(lv6::DatabaseSelected());
        ASSERT_EQ(Select(Write("bad.ldb", c.file)), 0);
        EXPECT_EQ(lv6::LastOSError, c.code);
        EXPECT_FALSE(lv6::DatabaseSelected());
        // The good file is closed as well: a refused selection ends the previous one, and only its
        // table stays in memory.
        EXPECT_EQ(tbx::OpenFileCount(), openBefore);
        EXPECT_EQ(lv6::LdbRowCount(), 7);
        EXPECT_EQ(lv6::LdbColumnAt(2).name, "City");
        EXPECT_EQ(lv6::LdbCellAt(6, 0), "Gus");
        // The kept table is not enough for a search. With no file selected it fails with -43, the
        // same code a missing file gives.
        EXPECT_EQ(lv6::SearchDatabase("Name;", "*"), -1);
        EXPECT_EQ(lv6::LastOSError, -43);
    }
    // A missing file: the open's code, nothing selected.
    ASSERT_EQ(Select(good), 0);
    ASSERT_EQ(Select(dir / "none.ldb"), 0);
    EXPECT_EQ(lv6::LastOSError, -43);
    EXPECT_FALSE(lv6::DatabaseSelected());
    EXPECT_EQ(lv6::LdbRowCount(), 7);
}

TEST_F(DatabaseStatementsTest, SelectingAgainClosesTheFirstFile) {
    const std::string first = Write("first.ldb", People());
    const std::string second = Write("second.ldb", MakeLdbFile({"Word"}, {{"one"}, {"two"}}));
    ASSERT_EQ(Select(first), 0);
    EXPECT_EQ(tbx::OpenFileCount(), openBefore + 1);
    ASSERT_EQ(Select(second), 0);
    // One more than the baseline and not two: the first file was closed when the second was
    // selected.
    EXPECT_EQ(tbx::OpenFileCount(), openBefore + 1);
    EXPECT_EQ(lv6::LdbCellAt(1, 0), "two");
    ASSERT_EQ(Select(first), 0);
    EXPECT_EQ(tbx::OpenFileCount(), openBefore + 1);
    EXPECT_EQ(lv6::LdbRowCount(), 7);

    // Closed: the table stays, the searches answer -1.
    ASSERT_EQ(Line("ldb_close_db"), 0);
    EXPECT_EQ(tbx::OpenFileCount(), openBefore);
    EXPECT_FALSE(lv6::DatabaseSelected());
    EXPECT_EQ(lv6::LdbRowCount(), 7);
    // Cleared so that the -43 below can only come from the search.
    lv6::LastOSError = 0;
    EXPECT_EQ(lv6::SearchDatabase("Name;", "*"), -1);
    EXPECT_EQ(lv6::LastOSError, -43);
    // Closing with nothing selected is accepted and must not lower the count of open files again.
    ASSERT_EQ(Line("ldb_close_db"), 0);
    EXPECT_EQ(tbx::OpenFileCount(), openBefore);

    // The run's reset closes the file and empties the table.
    ASSERT_EQ(Select(first), 0);
    lv6::ResetLdbDatabase();
    EXPECT_EQ(tbx::OpenFileCount(), openBefore);
    EXPECT_EQ(lv6::LdbRowCount(), 0);
    EXPECT_EQ(lv6::LdbColumnCount(), 0);
}

// The run's stop has no database step of its own: the engine's reset of
// what scripts keep for a run closes the file and empties the table.
TEST_F(DatabaseStatementsTest, TheRunStopClosesAndEmptiesTheDatabaseThroughTheEngine) {
    // The destructor uninstalls the engine even when a fatal check leaves the test early, so the
    // next test does not inherit it.
    struct Engine {
        Engine() { lv6::InstallScriptEngine(); }
        ~Engine() { lv6::UninstallScriptEngine(); }
    } engine;
    ASSERT_EQ(Select(Write("people.ldb", People())), 0);
    ASSERT_TRUE(lv6::DatabaseSelected());
    ASSERT_EQ(tbx::OpenFileCount(), openBefore + 1);
    // Goes through the installed services, as the run's stop does, and not through
    // ResetLdbDatabase directly, so it fails if the engine no longer includes the database in its
    // reset.
    lv6::Services().ResetScriptRunState();
    EXPECT_FALSE(lv6::DatabaseSelected());
    EXPECT_EQ(tbx::OpenFileCount(), openBefore);
    EXPECT_EQ(lv6::LdbRowCount(), 0);
    EXPECT_EQ(lv6::LdbColumnCount(), 0);
}

TEST_F(DatabaseStatementsTest, ColumnsAreNamedUpToEachSemicolon) {
    // The blanks around " Age " and the second "Name" are deliberate: names are compared without
    // case or outer blanks, and one requested name can bring several columns.
    ASSERT_EQ(Select(Write("p.ldb", MakeLdbFile({"Name", " Age ", "Name"}, {{"Ann", "30", "A2"}}))), 0);
    struct Case {
        const char* columns;
        // Requested names come first in order, then the table's columns under each name:
        // "Name;Age;" reads columns 0 and 2, then 1.
        std::vector<std::string> texts;
    } cases[] = {
        {"Name;Age;", {"Ann", "A2", "30"}},  // every column of an equal name
        {"Name;Age", {"Ann", "A2"}},         // no ";" after Age
        {"age;", {"30"}},
        {" AGE ;", {"30"}},
        {"Nope;", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        const std::int32_t list = lv6::SearchDatabase(c.columns, "*");
        // A request that names no column still answers a list, only an empty one; it is not the -1
        // of a failed search.
        ASSERT_GE(list, 0);
        EXPECT_EQ(TextsOf(list), c.texts);
        lv6::DestroyScriptList(list);
    }
}

TEST_F(DatabaseStatementsTest, EveryRowForAStar) {
    ASSERT_EQ(Select(Write("p.ldb", MakeLdbFile({"Name", "Age"}, {{"Ann", "30"}, {"Bob", "10"}, {"Cid", "5"}}))),
              0);
    // Blanks around the star do not matter, and the one after the last ";" adds no column.
    const std::int32_t list = lv6::SearchDatabase(" Name;Age; ", " * ");
    ASSERT_GE(list, 0);
    ASSERT_EQ(lv6::ScriptListCount(list), 6);
    EXPECT_EQ(lv6::LdbElementsPerRow(list), 2);
    EXPECT_EQ(RowsOf(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(TextsOf(list), (std::vector<std::string>{"Ann", "30", "Bob", "10", "Cid", "5"}));
    const lv6::ListElement* element = lv6::ScriptListElementAt(list, 3);
    // Element 3 is the "10" of row 1. Only its text and the top of its rectangle carry data; the
    // number is not put in value.
    EXPECT_EQ(element->value, 0);
    EXPECT_EQ(element->rect.left, 0);
    EXPECT_EQ(element->rect.bottom, 0);
    EXPECT_EQ(element->rect.right, 0);
}

TEST_F(DatabaseStatementsTest, ComparisonsOverThePeople) {
    ASSERT_EQ(Select(Write("p.ldb", People())), 0);
    using Rows = std::vector<int>;
    struct Case {
        // "Age > 20" asks whether 20 is greater than the cell, so it keeps the ages 10, 5, 5, 0
        // and 5, which are rows 1, 2, 3, 4 and 6. In the same way 10 + 0.0000001 is written as
        // 10.000000, which is not greater than 10, so row 1 is left out.
        const char* query;
        // IS and ISNOT ignore case, so "BOB" finds "bob". CONTAINS and CONTAINNOT do not: "Par"
        // finds Paris and Parma but not "paris".
        Rows rows;
    } cases[] = {
        // Ages: 30, 10, 5.0, 05, abc (0), 20, 5. The value stands left.
        {"Age > 20", {1, 2, 3, 4, 6}},
        {"Age < 20", {0}},
        {"Age >= 20", {1, 2, 3, 4, 5, 6}},
        {"Age <= 10", {0, 1, 5}},
        {"Age == 5", {2, 3, 6}},
        {"Age != 5", {0, 1, 4, 5}},
        {"Age == 0", {4}},
        {"age==30", {0}},
        {"(((Age == 30)))", {0}},
        // The value is written with 6 decimals before it is compared.
        {"Age == 20 / 4", {2, 3, 6}},
        {"Age > 10 + 0.0000001", {2, 3, 4, 6}},
        {"Name \"IS\" \"BOB\"", {1}},
        {"Name \"ISNOT\" \"bob\"", {0, 2, 3, 4, 5, 6}},
        {"City \"CONTAINS\" \"aris\"", {0, 2}},
        {"City \"CONTAINS\" \"Par\"", {0, 5}},
        {"City \"CONTAINNOT\" \"Par\"", {1, 2, 3, 4, 6}},
        // The first operator of the table found anywhere decides: ">="
        // here, whose column part names no column.
        {"Name \"IS\" \"a>=b\"", {-1}},
        {"Name\"IS\"\"bob\"", {1}},
        {"Name \"IS\" Gus", {6}},
        {"City \"CONTAINS\" \"\"", {0, 1, 2, 3, 4, 5, 6}},
        // Nothing that parses, or no such column.
        {"Age ~ 3", {-1}},
        {"(Age == 5", {-1}},
        {"Nope == 1", {-1}},
        {"", {-1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(Query(c.query), c.rows);
    }
    // No list is left behind but the answers.
    EXPECT_EQ(lv6::ScriptListTableCount(), 0);
}

TEST_F(DatabaseStatementsTest, CellsAreReadAsTheirLongestDecimalStart) {
    ASSERT_EQ(Select(Write("n.ldb", MakeLdbFile({"V"}, {{"12abc"},
                                                         {" 12"},
                                                         {"+12.0e0"},
                                                         {"0x10"},
                                                         {"inf"},
                                                         {"1e"},
                                                         {"-3"},
                                                         {".5"},
                                                         {"12."},
                                                         {"1e400"}}))),
              0);
    EXPECT_EQ(Query("V == 12"), (std::vector<int>{0, 1, 2, 8}));
    // "0x10" stops after its 0 and "inf" has no digit to start with, so both read as 0.
    EXPECT_EQ(Query("V == 0"), (std::vector<int>{3, 4}));
    // An exponent without digits is dropped, and "1e" reads as 1.
    EXPECT_EQ(Query("V == 1"), (std::vector<int>{5}));
    EXPECT_EQ(Query("V == -3"), (std::vector<int>{6}));
    EXPECT_EQ(Query("V == 0.5"), (std::vector<int>{7}));
    // The value stands left, so this asks for cells above 13. The overflowing "1e400" still counts
    // as a large number.
    EXPECT_EQ(Query("V < 13"), (std::vector<int>{9}));
}

TEST_F(DatabaseStatementsTest, AndAndOrFollowTheirRules) {
    ASSERT_EQ(Select(Write("p.ldb", People())), 0);
    using Rows = std::vector<int>;
    struct Case {
        // For "(Age == 5 || Age == 30) && City \"CONTAINS\" \"aris\"" the left side has four rows,
        // 2, 3, 6 and 0, and the right has two, 0 and 2. The shorter right side is walked, so the
        // answer is 0, 2 and not 2, 0. Without the parentheses the || splits first, and the &&
        // applies to Age == 30 alone.
        const char* query;
        Rows rows;
    } cases[] = {
        // A failed side answers the other.
        {"Nope == 1 && Age == 5", {2, 3, 6}},
        {"Age == 5 || Nope == 1", {2, 3, 6}},
        {"Nope == 1 || Nope == 2", {-1}},
        // An empty side: AND is empty, OR the other side.
        {"Age == 99 && Age == 5", {}},
        {"Age == 5 && Age == 99", {}},
        {"Age == 99 || Age == 5", {2, 3, 6}},
        {"Age == 5 || Age == 99", {2, 3, 6}},
        // OR: the left side's rows, then the right's not in it.
        {"Age == 5 || Age > 20", {2, 3, 6, 1, 4}},
        // AND: the smaller side walked when the other has more elements.
        {"Age > 20 && Age == 5", {2, 3, 6}},
        {"Age == 5 && City \"CONTAINS\" \"s\"", {2, 6}},
        // The first && or || outside parentheses splits.
        {"(Age == 5 || Age == 30) && City \"CONTAINS\" \"aris\"", {0, 2}},
        {"Age == 5 || Age == 30 && City \"CONTAINS\" \"aris\"", {2, 3, 6, 0}},
        {"((Age == 5) && (Name \"IS\" \"gus\")) || Age == 30", {6, 0}},
        {"(Age == 5 && Age == 30", {-1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(Query(c.query), c.rows);
        // The lists made for the two sides must be gone too, including when the answer is one of
        // them or the query failed.
        EXPECT_EQ(lv6::ScriptListTableCount(), 0);
    }
}

// The answers are lists made and destroyed as the rules say, so their ids
// follow: both sides first, then the combination.
TEST_F(DatabaseStatementsTest, CombinedAnswersTakeTheIdsOfTheirLists) {
    ASSERT_EQ(Select(Write("p.ldb", People())), 0);
    ASSERT_EQ(lv6::ScriptListTableCount(), 0);
    struct Case {
        const char* query;
        // With the list table empty the first list made here gets id 2, so two sides take 2 and 3
        // and their combination 4. A side that fails makes no list. Three terms split at the first
        // ||: 2 for the left, 3 and 4 for the last two, 5 for their union and 6 for the whole.
        std::int32_t id;
    } cases[] = {
        {"Age == 5 && Age > 20", 4},    {"Age == 5 || Age == 30", 4}, {"Age == 99 && Age == 5", 2},
        {"Age == 99 || Age == 5", 3},   {"Nope == 1 || Age == 5", 2}, {"Age == 5 || Nope == 1", 2},
        {"Age==5||Age==30||Age==20", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const std::int32_t list = lv6::SearchDatabase("Name;", c.query);
        EXPECT_EQ(list, c.id);
        EXPECT_EQ(lv6::ScriptListTableCount(), 1);
        // Needed for the next case: its ids start at 2 again only if the table is empty.
        lv6::DestroyScriptList(list);
    }
}

TEST_F(DatabaseStatementsTest, TheElementsOfARowFollowTheRequestedColumns) {
    ASSERT_EQ(Select(Write("p.ldb", People())), 0);
    // City comes before Name here although the table has them the other way round, so the texts
    // show that the request sets the order.
    const std::int32_t list = lv6::SearchDatabase("City;Name;", "Age == 5 || Age == 30");
    ASSERT_GE(list, 0);
    EXPECT_EQ(TextsOf(list),
              (std::vector<std::string>{"paris", "Cid", "Nice", "Dee", "Oslo", "Gus", "Paris", "Ann"}));
    EXPECT_EQ(RowsOf(list), (std::vector<int>{2, 3, 6, 0}));
}

// --- In scripts ---

class DatabaseScriptsTest : public DatabaseStatementsTest {
protected:
    void SetUp() override {
        DatabaseStatementsTest::SetUp();
        // The scripts below write their results into n, rows and v, so these must exist before a
        // line runs.
        AddNumber("n", 0);
        AddNumber("rows", 0);
        AddNumber("v", 0);
        // Its text is the name of a media, which lets a statement given "holder" find that media
        // through the variable's value.
        lv6::VariableListAt(AddNumber("holder", 0)).SetTextValue("Stock");
        path = Write("p.ldb", People());
    }
    static std::string TextOf(const char* name) {
        return lv6::VariableListAt(lv6test::IndexOfVariableName(name)).TextValue();
    }
    static double ValueOf(const char* name) {
        return lv6::VariableListAt(lv6test::IndexOfVariableName(name)).CurrentValue();
    }
    // Appends a database media that points at the file and returns its index. The id is fixed at
    // 40, so a second one in the same test would share it.
    std::int16_t AddDatabaseMedia(const std::string& name, const std::string& file) {
        lv6::MediaRecord& m = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
        m.Clear();
        m.SetId(40);
        m.SetKind(lv6::kMediaDatabase);
        m.SetName(name);
        tbx::FSSpec spec;
        EXPECT_EQ(lv6::MakeFSSpecFromPath(file, spec), 0);
        lv6::SetMediaFileSpec(lv6::TheScenario.LastMediaIndex, spec);
        return lv6::TheScenario.LastMediaIndex;
    }

    // The People file, written by SetUp but not selected; each test selects it in its own way.
    std::string path;
};

TEST_F(DatabaseScriptsTest, AScriptSelectsSearchesAndReadsItsRows) {
    // The columns and the query are given to ldb_search without quotes, and the lines of the
    // script are separated by "\r".
    ASSERT_EQ(Run("ldb_select_db \"" + path + "\"\r" +
                  "n = ldb_search(City;Name;, Age == 5)\r"
                  "rows = ldb_getlinecount(n)\r"
                  "ldb_getlineelement n, 2, 1, v"),
              -1);
    EXPECT_EQ(lv6::PendingScriptError(), 0);
    EXPECT_EQ(ValueOf("rows"), 3);
    EXPECT_EQ(TextOf("v"), "Gus");
    // The line past the last row copies nothing.
    ASSERT_EQ(Line("ldb_getlineelement n, 3, 0, v"), 0);
    EXPECT_EQ(TextOf("v"), "Gus");
    ASSERT_EQ(Line("ldb_getlineelement n, -1, 0, v"), 0);
    ASSERT_EQ(Line("ldb_getlineelement n, 0, 9, v"), 0);
    EXPECT_EQ(TextOf("v"), "Gus");
    ASSERT_EQ(Line("ldb_getlineelement n, 1, 0, v"), 0);
    EXPECT_EQ(TextOf("v"), "Nice");
    // A missing variable only notes it.
    lv6::SetLastErrorCode(0);
    // The statement itself answers 0 and the script can go on; the 4 is found only in
    // LastErrorCode.
    ASSERT_EQ(Line("ldb_getlineelement n, 1, 0, nothere"), 0);
    EXPECT_EQ(lv6::GetLastErrorCode(), 4);
    // Wrong counts.
    EXPECT_EQ(Line("ldb_getlineelement n, 1, 0"), 2);
    // A wrong number of arguments is different: the statement itself returns the error 2.
    EXPECT_EQ(Line("ldb_select_db"), 2);
    EXPECT_EQ(Line("ldb_select_mediadb a, b"), 2);
}

TEST_F(DatabaseScriptsTest, AMediaIsFoundAsWrittenThenByValue) {
    AddDatabaseMedia("Stock", path);
    const std::string other = Write("o.ldb", MakeLdbFile({"Word"}, {{"one"}}));

    ASSERT_EQ(Line("ldb_select_mediadb Stock"), 0);
    EXPECT_TRUE(lv6::DatabaseSelected());
    EXPECT_EQ(lv6::LdbRowCount(), 7);

    // Selects a one-row table in between, so the seven rows below can only come from a new
    // selection of the media.
    ASSERT_EQ(Select(other), 0);
    // No media is called "holder", so the statement goes on to the variable's text, "Stock".
    ASSERT_EQ(Line("ldb_select_mediadb holder"), 0);
    EXPECT_EQ(lv6::LdbRowCount(), 7);
    EXPECT_EQ(tbx::OpenFileCount(), openBefore + 1);

    // No such media: LastErrorCode 1, the selection as it was.
    lv6::SetLastErrorCode(0);
    ASSERT_EQ(Line("ldb_select_mediadb Elsewhere"), 0);
    EXPECT_EQ(lv6::GetLastErrorCode(), 1);
    // Unlike a file that is refused, an unknown media leaves the current database selected and
    // searchable.
    EXPECT_TRUE(lv6::DatabaseSelected());
    EXPECT_EQ(lv6::LdbRowCount(), 7);
}

}  // namespace
}  // namespace database_statements_test
