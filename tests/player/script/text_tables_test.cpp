// Tables kept in text files, read through GetDBFileString and
// FindDBFileLine over files written for each test, and the back end's
// field cutting and matching on their own.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conventions_fixture.h"
#include "support/player/stop_request.h"
#include "support/player/temp_dir.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/runtime/player_state.h"
#include "player/script/text_table_cache.h"
#include "player/script/text_table_stream.h"
#include "player/script/text_tables.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/system_folders.h"

namespace text_tables_test {
namespace {

using namespace lv6;

class TextTableTest : public lv6test::ConventionsTest {
protected:
    void SetUp() override {
        ConventionsTest::SetUp();
        ResetTextTables();
        AddTextVariable("v", "before");
        AddVariable("n", 0);
    }
    void TearDown() override {
        ResetTextTables();
        ConventionsTest::TearDown();
    }

    // A text media named `name` whose file (TablePath) holds the bytes.
    std::int16_t Table(const std::string& name, const std::string& bytes) {
        const std::int16_t media = AddMedia(name, kMediaText, static_cast<std::uint16_t>(300 + nextId_++));
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir.Write(name + ".txt", bytes), spec), tbx::noErr);
        SetMediaFileSpec(media, spec);
        return media;
    }
    std::string Cell(const std::string& table, int line, int field) {
        EXPECT_EQ(Line("GetDBFileString \"" + table + "\", " + std::to_string(line) + ", " + std::to_string(field) +
                       ", v"),
                  0);
        return Variable("v").TextValue();
    }
    std::string TablePath(const std::string& name) const { return dir / (name + ".txt"); }
    // A text media whose location holds the host path, whatever is there.
    std::int16_t TableStoredAt(const std::string& name, const std::string& hostPath) {
        const std::int16_t media = AddMedia(name, kMediaText, static_cast<std::uint16_t>(300 + nextId_++));
        std::string url;
        PathToFileURL(tbx::NativePathFromHost(hostPath), url);
        ReplaceMediaFileURL(media, url);
        return media;
    }
    // The table files read for one cell.
    std::int64_t ReadsForCell(const std::string& table, int line, int field) {
        const std::int64_t before = TextTableFileReads();
        Cell(table, line, field);
        return TextTableFileReads() - before;
    }
    // Tables of any size read in pieces of that many bytes from now on.
    static void ReadInPieces(std::size_t piece) {
        SetTextTableBudget(0);
        SetTextTablePieceBytes(piece);
    }
    double Find(const std::string& table, const std::string& pattern, int field, bool restart) {
        EXPECT_EQ(Line("FindDBFileLine \"" + table + "\", \"" + pattern + "\", n, " + std::to_string(field) + ", " +
                       (restart ? "True" : "False")),
                  0);
        return Variable("n").CurrentValue();
    }

private:
    int nextId_ = 0;
};

TEST_F(TextTableTest, CellsByLineAndField) {
    Table("Grid", "a\tb\rc\td");
    Table("Ends", "x\t\ty\r");
    Table("Feeds", "a\nb\tc\r\nd\n");
    struct Case {
        const char* table;
        int line, field;
        const char* cell;
    };
    const Case cases[] = {
        {"Grid", 1, 1, "d"},
        {"Grid", 0, 0, "a"},
        {"Grid", 2, 0, "out of range"},
        {"Grid", -1, 0, "out of range"},
        {"Grid", 0, 2, ""},  // past the last separator
        {"Grid", 0, -1, ""},
        {"Ends", 0, 1, ""},  // adjacent tabs
        {"Ends", 0, 2, "y"},
        {"Ends", 1, 0, ""},  // the empty line after the last CR
        {"Ends", 2, 0, "out of range"},
        {"Feeds", 0, 0, "ab"},
        {"Feeds", 0, 1, "c"},
        {"Feeds", 1, 0, "d"},
        {"Feeds", 1, 1, ""},
    };
    // Kept whole, then read in pieces.
    for (const std::size_t piece : {0, 3}) {
        if (piece > 0) ReadInPieces(piece);
        for (const Case& c : cases) {
            EXPECT_EQ(Cell(c.table, c.line, c.field), c.cell) << c.table << " " << c.line << " " << c.field;
        }
    }
    // Field 0 of a line without tabs is the whole line.
    Table("Plain", "one whole line\rnext");
    EXPECT_EQ(Cell("Plain", 0, 0), "one whole line");
}

TEST_F(TextTableTest, CellsAreCutTo100CharactersAndKeepTheValueType) {
    const std::string longCell(4500, 'w');
    Table("Wide", "k\t" + longCell + "\tz");
    EXPECT_EQ(Cell("Wide", 0, 1), std::string(100, 'w'));
    // A line is read far past 4099 characters: the field after the long one
    // is whole.
    EXPECT_EQ(Cell("Wide", 0, 2), "z");
    // A real variable takes the text and stays real.
    ASSERT_EQ(Line("GetDBFileString \"Wide\", 0, 2, n"), 0);
    EXPECT_EQ(Variable("n").TextValue(), "z");
    EXPECT_EQ(Variable("n").ValueType(), 0);
}

TEST_F(TextTableTest, OnlyTheFirst99SeparatorsCount) {
    std::string line = "f0";
    for (int k = 1; k <= 120; ++k) line += "\tf" + std::to_string(k);
    Table("Tabs", line);
    EXPECT_EQ(Cell("Tabs", 0, 98), "f98");
    EXPECT_EQ(Cell("Tabs", 0, 100), "");
    EXPECT_EQ(Cell("Tabs", 0, 150), "");
    // Field 99 runs to the line's end, tabs and all.
    std::string rest = "f99";
    for (int k = 100; k <= 120; ++k) rest += "\tf" + std::to_string(k);
    EXPECT_EQ(TextTableCell(line, 0, 99), rest);
    EXPECT_EQ(Cell("Tabs", 0, 99), rest.substr(0, 100));
}

// One step of a search sequence: the position carries from step to step.
struct SearchStep {
    const char* table;
    const char* pattern;
    int field;
    bool restart;
    int line;
};

TEST_F(TextTableTest, SearchSequences) {
    // Written a line a CR, so each ends with an empty line.
    Table("Numbers", "5\r15\r25\r");
    Table("Bounds", "10\r15\r25\r");
    Table("Unended", "5\r15\r25");
    Table("Cities", "Lyon\tx\rParis\ty");
    Table("Tail", "k\rm\rm");
    Table("Other", "a\rb\rc\rb");
    Table("Three", "z\ry\rz");
    const std::vector<std::vector<SearchStep>> sequences = {
        // >10 three times, then again from the start after the failure.
        {{"Numbers", ">10", 0, true, 1},
         {"Numbers", ">10", 0, false, 2},
         {"Numbers", ">10", 0, false, -1},
         {"Numbers", ">10", 0, false, 1}},
        {{"Numbers", "<10", 0, true, 0}, {"Numbers", "=25", 0, false, 2}, {"Numbers", "=5", 0, false, -1}},
        // Without the empty last line, a match on the last line puts the
        // position past it: the next search starts again at 0.
        {{"Unended", ">10", 0, true, 1}, {"Unended", ">10", 0, false, 2}, {"Unended", ">10", 0, false, 1}},
        // Both bounds left out.
        {{"Bounds", "10<>25", 0, true, 1}, {"Bounds", "10<>25", 0, false, -1}},
        // Equal with case folded, or contained as written.
        {{"Cities", "PARIS", 0, true, 1}},
        {{"Cities", "ar", 0, true, 1}},
        {{"Cities", "AR", 0, true, -1}},
        {{"Cities", "y", 1, true, 1}, {"Cities", "x", 1, true, 0}},
        // After a match on the line before the last, the last is examined.
        {{"Tail", "m", 0, true, 1}, {"Tail", "m", 0, false, 2}},
        // One position for every table: Tail's match at 2 starts Other at 3.
        {{"Tail", "m", 0, true, 1}, {"Tail", "m", 0, false, 2}, {"Other", "b", 0, false, 3}},
        // A position past the other table's last line starts it again at 0.
        {{"Tail", "m", 0, true, 1}, {"Tail", "m", 0, false, 2}, {"Cities", "Lyon", 0, false, 0}},
        // Just past it too.
        {{"Tail", "m", 0, true, 1}, {"Tail", "m", 0, false, 2}, {"Three", "z", 0, false, 0}},
    };
    // Kept whole, then read in pieces.
    for (const std::size_t piece : {0, 2}) {
        if (piece > 0) ReadInPieces(piece);
        for (std::size_t s = 0; s < sequences.size(); ++s) {
            for (std::size_t k = 0; k < sequences[s].size(); ++k) {
                const SearchStep& step = sequences[s][k];
                EXPECT_EQ(Find(step.table, step.pattern, step.field, step.restart), step.line)
                    << "piece " << piece << " sequence " << s << " step " << k << " " << step.pattern;
            }
        }
    }
}

TEST_F(TextTableTest, FieldMatching) {
    struct Case {
        const char* pattern;
        std::string field;
        bool matches;
    };
    const Case cases[] = {
        {">10", "15", true},     {">10", "10", false},    {">10", "abc", false},  // no number: 0
        {"<5", "abc", true},     {"=2.5", "2.50kg", true}, {"=-3", "-3", true},
        {">1.5", "1.6", true},   {">1.5", ".9", false},    {"-3<>3", "-1", true},
        {"-3<>3", "3", false},   {"\xE9", "E", true},         {"Rue", "rue de Lyon", false},
        {"de L", "rue de Lyon", true}, {"", "anything", true}, {"=0", "", true},
        {">1e3", "5", true},  // the exponent is no part of the number: 1
        {"=1e999999", "1", true},
        {">0", "1" + std::string(400, '0'), true},  // past a double's range
        {"AB", std::string("ab\0xyz", 6), true},   // names compare up to a NUL
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextTableFieldMatches(c.pattern, c.field), c.matches) << c.pattern << " on " << c.field;
    }
}

TEST_F(TextTableTest, ATextPast32767BytesIsReadWhole) {
    // 4000 lines of 10 bytes: the last ones start past byte 32767.
    std::string bytes;
    for (int k = 0; k < 4000; ++k) {
        char line[32];
        std::snprintf(line, sizeof line, "%04d\tr%03d\r", k, k % 1000);
        bytes += line;
    }
    bytes += "last\tend";
    ASSERT_GT(bytes.size(), 40000u);
    Table("Big", bytes);
    EXPECT_EQ(Cell("Big", 3999, 0), "3999");
    EXPECT_EQ(Cell("Big", 4000, 1), "end");
    EXPECT_EQ(Cell("Big", 4001, 0), "out of range");
    EXPECT_EQ(Find("Big", "end", 1, true), 4000);
    EXPECT_EQ(Find("Big", "r999", 1, true), 999);
    EXPECT_EQ(Find("Big", "r999", 1, false), 1999);
}

TEST_F(TextTableTest, LinesPast32767AreNotAddressed) {
    const std::string bytes = std::string(32767, '\r') + "top\rbeyond";
    EXPECT_EQ(TextTableLastLine(bytes), 32767);
    Table("Deep", bytes);
    EXPECT_EQ(Cell("Deep", 32767, 0), "top");
    EXPECT_EQ(Find("Deep", "top", 0, true), 32767);
    // The next line exists but has no index: the search fails and starts over.
    EXPECT_EQ(Find("Deep", "beyond", 0, false), -1);
    EXPECT_EQ(TextTableSearchPosition(), 0);
}

TEST_F(TextTableTest, AMissingFileAnswersOutOfRangeAndNoLine) {
    Table("Here", "a\rb");
    EXPECT_EQ(Find("Here", "b", 0, true), 1);
    const std::int16_t gone = AddMedia("Gone", kMediaText, 399);
    tbx::FSSpec spec;
    ASSERT_EQ(tbx::FSSpecFromHostPath(dir / "gone.txt", spec), tbx::fnfErr);
    SetMediaFileSpec(gone, spec);
    LastOSError = 0;
    EXPECT_EQ(Cell("Gone", 0, 0), "out of range");
    EXPECT_EQ(LastOSError, tbx::fnfErr);
    EXPECT_EQ(Find("Gone", "a", 0, false), -1);
    // The position of the earlier search is left for the next.
    EXPECT_EQ(TextTableSearchPosition(), 2);
    EXPECT_EQ(Find("Gone", "a", 0, true), -1);
    EXPECT_EQ(TextTableSearchPosition(), 0);
    // An empty file is one empty line.
    Table("Empty", "");
    EXPECT_EQ(Cell("Empty", 0, 0), "");
    EXPECT_EQ(Cell("Empty", 1, 0), "out of range");
}

TEST_F(TextTableTest, StatementErrors) {
    Table("Grid", "a\tb");
    struct Case {
        const char* line;
        std::int16_t error;
    };
    const Case cases[] = {
        {"GetDBFileString \"Missing\", 2, 3, v", 14},
        {"GetDBFileString \"Grid\", 0, 0, nobody", 19},
        {"GetDBFileString \"Grid\", 0, 0", 2},
        {"GetDBFileString \"Grid\", 0, 0, v, v", 2},
        {"FindDBFileLine \"Missing\", \"a\", n, 0, True", 14},
        {"FindDBFileLine \"Grid\", \"a\", nobody, 0, True", 19},
        {"FindDBFileLine \"Grid\", \"a\", n, 0", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Line(c.line), c.error) << c.line;
        EXPECT_EQ(Variable("v").TextValue(), "before") << c.line;
        EXPECT_EQ(Variable("n").CurrentValue(), 0) << c.line;
    }
}

// Lines of every length from 0 to 300, runs of empty lines among them: each
// line is found where a plain split puts it, whatever block it starts in.
TEST_F(TextTableTest, LinesAreFoundAcrossLongAndEmptyRuns) {
    std::vector<std::string> lines;
    std::uint32_t seed = 35;
    for (int k = 0; k < 3000; ++k) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t length = (seed >> 16) % 4 == 0 ? 0 : (seed >> 8) % 301;
        lines.push_back(std::to_string(k) + "\t" + std::string(length, static_cast<char>('a' + k % 26)));
        if (k % 500 == 0) lines.insert(lines.end(), 300, "");
    }
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) text += (k ? "\r" : "") + lines[k];
    EXPECT_EQ(TextTableLastLine(text), static_cast<std::int32_t>(lines.size() - 1));
    const TextTableText table(text);
    EXPECT_EQ(table.LastLine(), TextTableLastLine(text));
    for (std::size_t k = 0; k < lines.size(); k += 7) {
        const std::size_t tab = lines[k].find('\t');
        const std::string second = tab == std::string::npos ? "" : lines[k].substr(tab + 1);
        ASSERT_EQ(TextTableCell(text, static_cast<std::int32_t>(k), 1), second) << k;
        ASSERT_EQ(TextTableCell(table, static_cast<std::int32_t>(k), 1), second) << k;
    }
    EXPECT_EQ(TextTableCell(text, static_cast<std::int32_t>(lines.size()), 0), "out of range");
    EXPECT_EQ(TextTableCell(table, static_cast<std::int32_t>(lines.size()), 0), "out of range");
}

// The table split the plain way: lines at each CR with the line feeds
// dropped, then field n between tab n and tab n + 1 among the first 99.
std::vector<std::string> PlainLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\r') {
            lines.emplace_back();
        } else if (c != '\n') {
            lines.back().push_back(c);
        }
    }
    return lines;
}

std::string PlainField(const std::string& line, int n) {
    std::vector<std::size_t> tabs;
    for (std::size_t i = 0; i < line.size() && tabs.size() < 99; ++i)
        if (line[i] == '\t') tabs.push_back(i);
    if (n < 0 || n > static_cast<int>(tabs.size())) return {};
    const std::size_t start = n == 0 ? 0 : tabs[static_cast<std::size_t>(n - 1)] + 1;
    const std::size_t end = n < static_cast<int>(tabs.size()) ? tabs[static_cast<std::size_t>(n)] : line.size();
    return line.substr(start, end - start);
}

// The line a search from the position finds in a plain split, or -1.
int PlainSearch(const std::string& text, int field, const std::string& pattern, int from) {
    const std::vector<std::string> lines = PlainLines(text);
    const int last = std::min(static_cast<int>(lines.size()) - 1, static_cast<int>(kTextTableLastLine));
    if (from > last) from = 0;
    for (int k = from; k <= last; ++k)
        if (TextTableFieldMatches(pattern, PlainField(lines[static_cast<std::size_t>(k)], field))) return k;
    return -1;
}

// Numbers drawn the same way on every machine.
class Draws {
public:
    explicit Draws(std::uint32_t seed) : seed_(seed) {}
    // One below `bound`.
    std::uint32_t operator()(std::uint32_t bound) {
        seed_ = seed_ * 1103515245u + 12345u;
        return (seed_ >> 8) % bound;
    }

private:
    std::uint32_t seed_;
};

// The searches look at the lines where the text sought may stand, through
// vectors of each width the processor has; each must find what the plain
// split finds.
class TextTableScanTest : public TextTableTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        TextTableTest::SetUp();
        SetTextTableScanWidth(GetParam());
    }
    void TearDown() override {
        SetTextTableScanWidth(64);
        TextTableTest::TearDown();
    }
};

TEST_P(TextTableScanTest, TextsSoughtAcrossFeedsFoldsAndBlockEdges) {
    // Lines of 40 bytes put a key across every 64-byte block edge in turn.
    std::string keys;
    for (int k = 0; k < 200; ++k) {
        char line[48];
        std::snprintf(line, sizeof line, "pad%02d\tkey%05d\tsome more text here\r", k % 7, k * 3);
        keys += line;
    }
    const std::string longField(300, 'a');
    struct Case {
        const char* what;
        std::string text;
        std::string pattern;
        int field;
        int line;
    };
    const std::vector<Case> cases = {
        {"CR LF lines", "key1\tx\r\nkey2\ty\r\nkey3\tz\r\n", "key2", 0, 1},
        {"a feed inside the text sought", "abc\rab\ncd\rabcd", "abcd", 0, 1},
        {"feeds on both sides", "x\r\n\nab\n\r", "ab", 0, 1},
        {"folded, the whole field", "x\r\xE9t\xE9\rPARIS", "ETE", 0, 1},
        {"folded, the whole field, later", "paris\rPari\rParis", "PARIS", 0, 0},
        {"folded is no part of a field", "parisien\rparis", "PARIS", 0, 1},
        {"folded up to a NUL", std::string("x\rab\0xyz", 8), "AB", 0, 1},
        {"in another field only", "x\tkey\rkey\tx", "key", 0, 1},
        {"tabs in field 99", std::string(99, '\t') + "a\tb", "a\tb", 99, 0},
        {"tabs in no other field", std::string(98, '\t') + "a\tb", "a\tb", 98, -1},
        {"past 255 characters, folded", "b\r" + longField, std::string(300, 'A'), 0, 1},
        {"a pattern with a CR", "a\rb", "a\rb", 0, -1},
        {"a pattern with a feed", "a\nb\rab", "a\nb", 0, -1},
        {"an empty pattern", "a\rb", "", 0, 0},
        {"numbers still line by line", "5\r15\r25", ">10", 0, 1},
        {"in the last bytes", keys + "tail\tkey99999", "key99999", 1, 200},
        {"each block edge", keys, "key00597", 1, 199},
        {"nowhere", keys, "key00598", 1, -1},
        // The first feed of a text after a long run without one, on a
        // 64-byte step's first byte (the place before it is the previous
        // step's) and within a later step; lines are counted on after it.
        {"a first feed on a step's first byte", std::string(61, 'x') + "\rab\ncd\r" + keys, "abcd", 0, 1},
        {"a first feed within a later step", std::string(100, 'x') + "\rab\ncd\r" + keys, "abcd", 0, 1},
        {"lines counted past a first feed", std::string(61, 'x') + "\rab\ncd\r" + keys, "key00597", 1, 201},
        {"an empty text", "", "a", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindTextTableLineIn(c.text, c.field, c.pattern, true), c.line);
        EXPECT_EQ(PlainSearch(c.text, c.field, c.pattern, 0), c.line) << "the case itself is wrong";
    }
    // Every key of the block-edge table, each in its place.
    for (int k = 0; k < 200; ++k) {
        char key[16];
        std::snprintf(key, sizeof key, "KEY%05d", k * 3);
        ASSERT_EQ(FindTextTableLineIn(keys, 1, key, true), k) << key;
    }
}

TEST_P(TextTableScanTest, SearchesFindWhatThePlainSplitFinds) {
    // Bytes that matter to the scan, most of them often.
    const std::string alphabet = std::string("\r\n\t\0", 4) + "aAeE\xE9\xE8\xC9kK19 ";
    Draws next(47);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t length = next(4) == 0 ? next(20) : next(600);
        const auto any = [&] { return alphabet[next(static_cast<std::uint32_t>(alphabet.size()))]; };
        for (std::size_t k = 0; k < length; ++k) text += any();
        std::string pattern;
        if (!text.empty() && next(3) != 0) {
            // A piece of the text, its letters' case or accents changed now and then.
            const std::size_t at = next(static_cast<std::uint32_t>(text.size()));
            pattern = text.substr(at, 1 + next(6));
            for (char& c : pattern) {
                if (next(4) != 0) continue;
                if (c == 'a') c = 'A';
                else if (c == 'e') c = '\xE9';
                else if (c == 'E') c = 'e';
                else if (c == 'k') c = 'K';
            }
        } else {
            for (std::size_t k = 1 + next(3); k > 0; --k) pattern += any();
        }
        const int field = static_cast<int>(next(4)) - 1;
        const bool restart = next(3) != 0;
        const int from = restart ? 0 : TextTableSearchPosition();
        const int expected = PlainSearch(text, field, pattern, from);
        // Over the text as it is, and every other round over a kept table,
        // whose line index gives the search position's line.
        const int found = round % 2 == 0 ? FindTextTableLineIn(text, field, pattern, restart)
                                         : FindTextTableLineIn(TextTableText(text), field, pattern, restart);
        ASSERT_EQ(found, expected) << "round " << round << " field " << field << " from " << from;
        ASSERT_EQ(TextTableSearchPosition(), found + 1);
    }
}

// In long texts of filler, the bytes sought often stand only where the
// samples that choose the scan's anchors do not look, so that fewer anchors
// are looked for; words with feeds in them hide the text sought too.
TEST_P(TextTableScanTest, SearchesOfBytesTheSamplesMissFindWhatThePlainSplitFinds) {
    const std::string alphabet = "\naAeE\xE9kK19";
    Draws next(91);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        std::vector<std::string> words;
        const std::size_t length = 2000 + next(6000);
        while (text.size() < length) {
            if (next(20) == 0) {
                std::string word;
                for (std::size_t k = 1 + next(8); k > 0; --k)
                    word += alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
                words.push_back(word);
                text += word;
            } else {
                text += std::string(1 + next(60), 'x');
            }
            text += next(3) == 0 ? '\r' : '\t';
        }
        // A piece of a word without its feeds, its case changed now and
        // then; or a word that is nowhere.
        std::string pattern = "k9\xE9";
        if (!words.empty() && next(5) != 0) {
            const std::string& word = words[next(static_cast<std::uint32_t>(words.size()))];
            pattern = word.substr(next(static_cast<std::uint32_t>(word.size())));
            std::erase(pattern, '\n');
            if (pattern.empty()) pattern = "e";
            if (next(3) == 0) {
                for (char& c : pattern) c = c == 'a' ? 'A' : c == 'K' ? 'k' : c;
            }
        }
        const int field = static_cast<int>(next(4)) - 1;
        const int expected = PlainSearch(text, field, pattern, 0);
        const int found = round % 2 == 0 ? FindTextTableLineIn(text, field, pattern, true)
                                         : FindTextTableLineIn(TextTableText(text), field, pattern, true);
        ASSERT_EQ(found, expected) << "round " << round << " field " << field << " pattern " << pattern;
    }
}

// A text that ends on the last byte of a page, before a page that may not
// be read, is searched and cut up within its own bytes (reading past it
// stops the test).
TEST_P(TextTableScanTest, ATextEndingAtAPageEdgeIsReadWithinItsBytes) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* pages = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(::mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    char* const edge = static_cast<char*>(pages) + page;
    std::string rows;
    for (int k = 0; k < 60; ++k) rows += "key" + std::to_string(k) + "\tvalue " + std::to_string(k * 7) + "\r";
    // The text sought last of all, after a feed, or nowhere; lengths across
    // the scans' blocks.
    for (const std::string tail : {"key60\tlast", "key60\tla\nst", "key60\tlast\r", "k"}) {
        for (std::size_t cut : {0u, 1u, 63u, 64u, 65u, 127u, 200u, 1000u}) {
            const std::string whole = rows.substr(0, std::min(cut, rows.size())) + tail;
            SCOPED_TRACE(testing::PrintToString(whole.substr(whole.size() > 20 ? whole.size() - 20 : 0)));
            char* const start = edge - whole.size();
            std::memcpy(start, whole.data(), whole.size());
            const std::string_view text(start, whole.size());
            const int last = static_cast<int>(PlainLines(whole).size()) - 1;
            for (const char* pattern : {"last", "key60", "absent", "value 7", ">400"}) {
                const int field = std::string_view(pattern) == "key60" ? 0 : 1;
                EXPECT_EQ(FindTextTableLineIn(text, field, pattern, true), PlainSearch(whole, field, pattern, 0))
                    << pattern;
            }
            EXPECT_EQ(TextTableLastLine(text), std::count(whole.begin(), whole.end(), '\r'));
            EXPECT_EQ(TextTableCell(text, last, 1), PlainField(PlainLines(whole).back(), 1));
        }
    }
    ::munmap(pages, 2 * page);
}

// Line ends counted a vector at a time, whatever the length and the place
// of the text, as one at a time.
TEST_P(TextTableScanTest, LineEndsAreCountedAtEveryPlace) {
    std::string bytes;
    for (int k = 0; k < 5000; ++k) bytes += k % 7 == 0 ? '\r' : k % 5 == 0 ? '\n' : static_cast<char>('\x80' + k % 90);
    for (const std::size_t start : {0, 1, 31, 63}) {
        for (std::size_t length = 0; start + length <= bytes.size(); length += length < 200 ? 1 : 97) {
            const std::string_view text = std::string_view(bytes).substr(start, length);
            ASSERT_EQ(CountTextTableLineEnds(text), std::count(text.begin(), text.end(), '\r'))
                << start << " " << length;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachScan, TextTableScanTest, ::testing::Values(64, 32, 16));

TEST_F(TextTableTest, TheBackEndOverAText) {
    const std::string text = "a\tb\rc\n\td\r";
    EXPECT_EQ(TextTableLastLine(text), 2);
    EXPECT_EQ(TextTableLastLine(""), 0);
    std::string out;
    ASSERT_TRUE(TextTableLine(text, 1, out));
    EXPECT_EQ(out, "c\td");
    ASSERT_TRUE(TextTableLine(text, 2, out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(TextTableLine(text, 3, out));
    TextTableField(1, "c\td", out);
    EXPECT_EQ(out, "d");
    TextTableField(-1, "c\td", out);
    EXPECT_EQ(out, "");
}

// --- Tables kept between calls ----------------------------------------------

TEST_F(TextTableTest, ATableIsReadOncePerChangeOfItsFile) {
    Table("Kept", "a\tb\rc\td");
    const std::int64_t reads = TextTableFileReads();
    EXPECT_EQ(Cell("Kept", 1, 1), "d");
    EXPECT_EQ(Find("Kept", "c", 0, true), 1);
    LastOSError = tbx::ioErr;
    EXPECT_EQ(Cell("Kept", 0, 1), "b");
    EXPECT_EQ(LastOSError, tbx::noErr);
    EXPECT_EQ(TextTableFileReads(), reads + 1);
}

// Kept tables answer each for its own file whatever the call before used,
// and two paths to one file both see a change made through either.
TEST_F(TextTableTest, KeptTablesAnswerForTheFileTheirPathNamesNow) {
    Table("First", "a\tfirst");
    Table("Second", "a\tsecond");
    ASSERT_EQ(::link(TablePath("First").c_str(), (dir / "Linked.txt").c_str()), 0);
    TableStoredAt("Linked", dir / "Linked.txt");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::int64_t reads = TextTableFileReads();
        EXPECT_EQ(Cell("First", 0, 1), "first");
        EXPECT_EQ(Cell("Linked", 0, 1), "first");
        EXPECT_EQ(Cell("Second", 0, 1), "second");
        EXPECT_EQ(Cell("First", 0, 1), "first");
        if (round > 0) {
            EXPECT_EQ(TextTableFileReads(), reads) << "not kept";
        }
    }
    ASSERT_TRUE(lv6test::SetModificationTime(TablePath("First"), 1000000000));
    EXPECT_EQ(Cell("First", 0, 1), "first");
    // In place, to the same size and modification time: the change time
    // alone tells.
    const std::int64_t changed = lv6test::ChangeTime(TablePath("First"));
    dir.Write("Linked.txt", "a\tFIRST");
    ASSERT_TRUE(lv6test::SetModificationTime(dir / "Linked.txt", 1000000000, changed));
    EXPECT_EQ(Cell("First", 0, 1), "FIRST");
    EXPECT_EQ(Cell("Linked", 0, 1), "FIRST");
}

// Another program's change to a kept table's file is seen at the next call,
// whatever the change leaves as it was.
TEST_F(TextTableTest, AChangeByAnotherWriterIsSeenAtTheNextCall) {
    constexpr std::int64_t kWritten = 1000000000;
    // Each change gets the table's file name in the folder and its change
    // time when kept.
    using Change = std::function<void(const std::string&, std::int64_t)>;
    struct Case {
        const char* what;
        Change change;
        const char* cell;  // line 1, field 1 after the change
    };
    const Case cases[] = {
        {"rewritten longer", [&](const std::string& file, std::int64_t) { dir.Write(file, "a\tb\rc\tlonger"); },
         "longer"},
        {"rewritten to the same size, another modification time",
         [&](const std::string& file, std::int64_t) {
             ASSERT_TRUE(lv6test::SetModificationTime(dir.Write(file, "a\tb\rc\te"), kWritten + 60));
         },
         "e"},
        // As a copy that keeps the times of its source does.
        {"rewritten to the same size, the modification time put back",
         [&](const std::string& file, std::int64_t changed) {
             ASSERT_TRUE(lv6test::SetModificationTime(dir.Write(file, "a\tb\rc\te"), kWritten, changed));
         },
         "e"},
        {"replaced by another file of the same size and times",
         [&](const std::string& file, std::int64_t) {
             const std::string other = dir.Write("other.txt", "a\tb\rc\te");
             ASSERT_TRUE(lv6test::SetModificationTime(other, kWritten));
             ASSERT_EQ(std::rename(other.c_str(), (dir / file).c_str()), 0);
         },
         "e"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Changed" + std::to_string(n++);
        Table(name, "a\tb\rc\td");
        ASSERT_TRUE(lv6test::SetModificationTime(TablePath(name), kWritten));
        EXPECT_EQ(ReadsForCell(name, 1, 1), 1);
        EXPECT_EQ(ReadsForCell(name, 1, 1), 0) << "not kept";
        c.change(name + ".txt", lv6test::ChangeTime(TablePath(name)));
        EXPECT_EQ(Cell(name, 1, 1), c.cell);
    }
}

// Each call reads the file that a lookup of the media's path finds then:
// the file at the path as written, else one named so but for case (the
// first in byte order), whatever an earlier call found.
TEST_F(TextTableTest, EachCallReadsTheFileTheLookupFindsThen) {
    dir.MakeFolder("F");
    TableStoredAt("Moved", dir / "F/Moved.txt");
    const auto remove = [&](const std::string& file) { ASSERT_EQ(std::remove((dir / file).c_str()), 0); };
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* cell;  // line 0, field 1 after the change
    };
    const Step steps[] = {
        {"named so but for case", [&] { dir.Write("F/moved.TXT", "a\tlower"); }, "lower"},
        {"another before it in byte order", [&] { dir.Write("F/MOVED.txt", "a\tupper"); }, "upper"},
        {"the file as written appears", [&] { dir.Write("F/Moved.txt", "a\twritten"); }, "written"},
        {"the file as written removed", [&] { remove("F/Moved.txt"); }, "upper"},
        {"a file as written in a folder put in place of the first",
         [&] {
             ASSERT_EQ(std::rename((dir / "F").c_str(), (dir / "Old").c_str()), 0);
             dir.Write("F/Moved.txt", "a\tnew folder");
         },
         "new folder"},
        {"no file of that name left", [&] { remove("F/Moved.txt"); }, "out of range"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(Cell("Moved", 0, 1), step.cell);
    }
}

// The file of a media is found again when its location or the modes that
// choose its copy change.
TEST_F(TextTableTest, EachCallReadsTheCopyTheMediaModesChoose) {
    const std::int16_t media = Table("Own", "a\town");
    const std::string other = dir.Write("other.txt", "a\tother");
    dir.Write("media/Own.txt", "a\tmedia folder");
    dir.Write("prefs/TQR_Cache/Own", "a\tcache copy");
    tbx::SetPreferencesFolderOverride(dir / "prefs");
    ReplaceMediaInternetURL(media, "http://example.invalid/Own.txt");
    const auto locate = [&](const std::string& hostPath) {
        std::string url;
        PathToFileURL(tbx::NativePathFromHost(hostPath), url);
        ASSERT_EQ(Line("SetMediaFileURL \"Own\", \"" + url + "\""), 0);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* cell;
    };
    const Step steps[] = {
        {"its own file", [] {}, "own"},
        {"another location", [&] { locate(other); }, "other"},
        {"its own location again", [&] { locate(TablePath("Own")); }, "own"},
        {"a media folder", [&] { ModuleFolderPath = tbx::NativePathFromHost(dir / "media") + "\\"; }, "media folder"},
        {"media files kept where they are", [] { KeepMediaSpecs = 1; }, "own"},
        {"URL media", [] { UrlMediaMode = 1; }, "cache copy"},
        {"no mode", [] { UrlMediaMode = KeepMediaSpecs = 0; ModuleFolderPath.clear(); }, "own"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(Cell("Own", 0, 1), step.cell);
    }
    tbx::SetPreferencesFolderOverride("");
}

// A kept table that another program cuts short is read again: the lines it
// lost are out of range and no search finds them.
TEST_F(TextTableTest, AKeptTableCutShortIsReadAgain) {
    std::string bytes;
    for (int k = 0; k < 3000; ++k) bytes += "key" + std::to_string(k) + "\tvalue" + std::to_string(k) + "\r";
    Table("Cut", bytes);
    EXPECT_EQ(Cell("Cut", 2500, 1), "value2500");
    EXPECT_EQ(Find("Cut", "key2999", 0, true), 2999);
    // "key0\tvalue0\rkey1\tval"
    ASSERT_EQ(::truncate(TablePath("Cut").c_str(), 20), 0);
    EXPECT_EQ(Cell("Cut", 2500, 1), "out of range");
    EXPECT_EQ(Cell("Cut", 1, 1), "val");
    EXPECT_EQ(Find("Cut", "key2999", 0, true), -1);
    ASSERT_EQ(::truncate(TablePath("Cut").c_str(), 0), 0);
    EXPECT_EQ(Cell("Cut", 0, 0), "");
    EXPECT_EQ(Cell("Cut", 1, 0), "out of range");
}

// The kept tables stay within their budget, the least recently used let go
// first; a table larger than the budget is read at each call and takes
// nothing of it.
TEST_F(TextTableTest, KeptTablesStayWithinTheirBudget) {
    // A little over 10,000 bytes kept each, with the line index and the path.
    for (const char* name : {"A", "B", "C"}) Table(name, std::string("a\t") + std::string(9998, 'x'));
    Table("Huge", std::string(30000, 'h'));
    constexpr std::size_t kBudget = 25000;
    SetTextTableBudget(kBudget);
    struct Step {
        const char* table;
        std::int64_t reads;
    };
    const Step steps[] = {
        {"A", 1}, {"B", 1}, {"A", 0},
        {"C", 1},  // B, the least recently used, goes
        {"A", 0}, {"C", 0},
        {"B", 1},  // now A goes
        {"Huge", 1}, {"Huge", 1},
        {"C", 0}, {"B", 0}, {"A", 1},
    };
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        EXPECT_EQ(ReadsForCell(steps[k].table, 0, 0), steps[k].reads) << "step " << k << " " << steps[k].table;
        EXPECT_LE(KeptTextTableBytes(), kBudget) << "step " << k;
    }
    EXPECT_GT(KeptTextTableBytes(), 20000u);
}

// --- Tables larger than the budget ------------------------------------------

// A table larger than the budget is read for each call in pieces, as far as
// the answer needs and never past one read of the file, and nothing of it
// is kept: a piece and the line it ends inside is all a call holds.
TEST_F(TextTableTest, ATableLargerThanTheBudgetIsReadInPiecesAtEachCall) {
    constexpr std::size_t kPiece = 4096;
    SetTextTableBudget(64 << 10);
    SetTextTablePieceBytes(kPiece);
    std::string bytes;
    for (int k = 0; k < 3000; ++k)
        bytes += "key" + std::to_string(k) + "\tvalue" + std::to_string(k) + "\t" + std::string(80, 'p') + "\r";
    bytes += "last\tend";
    ASSERT_GT(bytes.size(), 4 * (64u << 10));
    Table("Large", bytes);
    const auto whole = static_cast<std::int64_t>(bytes.size());
    const auto startOf = [&](const std::string& key) { return static_cast<std::int64_t>(bytes.find(key)); };
    const auto found = [&](const char* pattern, int field, bool restart) {
        return std::to_string(static_cast<int>(Find("Large", pattern, field, restart)));
    };
    struct Step {
        const char* what;
        std::function<std::string()> call;
        std::string answer;
        std::int64_t leastBytes, mostBytes;
    };
    const Step steps[] = {
        {"a cell far down", [&] { return Cell("Large", 2500, 1); }, "value2500", startOf("key2500"), whole},
        {"a cell in the first piece", [&] { return Cell("Large", 3, 1); }, "value3", 1, kPiece},
        {"a search to the last line", [&] { return found("end", 1, true); }, "3000", whole, whole},
        {"a search that stops early", [&] { return found("key2", 0, true); }, "2", 1, kPiece},
        {"a search continued", [&] { return found("key29", 0, false); }, "29", 1, kPiece},
        {"a search that finds nothing", [&] { return found("absent", 0, true); }, "-1", whole, whole},
        {"a line past the last", [&] { return Cell("Large", 3001, 0); }, "out of range", whole, whole},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::int64_t reads = TextTableFileReads();
        const std::int64_t read = TextTableBytesRead();
        LastOSError = tbx::ioErr;
        EXPECT_EQ(step.call(), step.answer);
        EXPECT_EQ(LastOSError, tbx::noErr);
        EXPECT_EQ(TextTableFileReads(), reads + 1);
        EXPECT_GE(TextTableBytesRead() - read, step.leastBytes);
        EXPECT_LE(TextTableBytesRead() - read, step.mostBytes);
        EXPECT_EQ(KeptTextTableBytes(), 0u);
    }
    EXPECT_GT(TextTableStreamPeak(), 0u);
    EXPECT_LE(TextTableStreamPeak(), 2 * kPiece);
}

// A table read in pieces is read no further than its last line with an
// index, whatever follows.
TEST_F(TextTableTest, AReadInPiecesStopsAtTheLastLineWithAnIndex) {
    constexpr std::size_t kPiece = 4096;
    ReadInPieces(kPiece);
    std::string bytes;
    for (int k = 0; k < 40000; ++k) bytes += "r" + std::to_string(k) + "\r";
    Table("Many", bytes);
    const auto reachable = static_cast<std::int64_t>(bytes.find("r32768\r") + kPiece);
    const struct {
        const char* pattern;
        int line;
    } searches[] = {{"absent", -1}, {"r32767", 32767}, {"r32768", -1}};
    for (const auto& search : searches) {
        const std::int64_t read = TextTableBytesRead();
        EXPECT_EQ(Find("Many", search.pattern, 0, true), search.line) << search.pattern;
        EXPECT_LE(TextTableBytesRead() - read, reachable) << search.pattern;
    }
}

// One call in a run of calls over several tables: a cell, or a search that
// carries the search position to the next.
struct TableCall {
    std::size_t table;
    bool search;
    int line, field;
    std::string pattern;
    bool restart;
};

// The answers of a run of calls over texts: each cell, each line found and
// the search position after it.
using TextAnswer = std::function<std::string(const std::string& text, std::int16_t media, const TableCall&)>;

std::vector<std::string> RunCalls(const std::vector<std::string>& texts, const std::vector<std::int16_t>& media,
                                  const std::vector<TableCall>& calls, const std::function<void()>& setUp,
                                  const TextAnswer& answer) {
    ResetTextTables();
    setUp();
    std::vector<std::string> answers;
    for (const TableCall& call : calls) answers.push_back(answer(texts[call.table], media[call.table], call));
    return answers;
}

// Texts of many shapes, read whole and in pieces of several sizes, answer
// a long run of cells and searches as the text itself does.
TEST_F(TextTableTest, ReadsInPiecesAnswerAsTheWholeText) {
    std::vector<std::string> texts = {
        "a\tb\rc\td",                                  // CR, the last line unended
        "a\tb\nc\td\n",                                // LF alone: one line
        "key1\tx\r\nkey2\ty\r\nkey3\tz\r\n",           // CRLF, ended
        "a\tb\n\rc\td\n\r",                            // LF CR
        "",                                            // no byte
        "\r\r\r",                                      // empty lines only
        "\t\t\tx\r\tb\t\r\t\r\t\t",                    // empty fields
        "5\r15\r25\r10\r",                             // numbers
        "Paris\tParisien\r\xE9t\xE9\tETE\rparis\r",    // folded and contained
        std::string(30, '\t') + "a\tb" + std::string(90, '\t') + "c\r" + std::string(99, '\t') + "x\ty",
        std::string(33000, '\r') + "deep\tz",           // lines past 32767
    };
    Draws next(91);
    const std::string alphabet = std::string("\r\r\n\t\t") + "aAeE\xE9kK1925 .-";
    for (int k = 0; k < 30; ++k) {
        std::string text;
        for (std::size_t n = next(4) == 0 ? next(40) : next(1500); n > 0; --n)
            text += alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
        texts.push_back(text);
    }
    std::vector<std::int16_t> media;
    for (std::size_t t = 0; t < texts.size(); ++t) media.push_back(Table("Sweep" + std::to_string(t), texts[t]));

    std::vector<TableCall> calls;
    for (int k = 0; k < 700; ++k) {
        TableCall call;
        call.table = next(static_cast<std::uint32_t>(texts.size()));
        const std::string& text = texts[call.table];
        const int lines = std::min<int>(static_cast<int>(std::count(text.begin(), text.end(), '\r')), 32766);
        call.search = next(2) == 0;
        call.line = static_cast<int>(next(static_cast<std::uint32_t>(lines + 3))) - 1;
        call.field = next(8) == 0 ? 99 : static_cast<int>(next(5)) - 1;
        call.restart = next(3) == 0;
        const std::uint32_t kind = next(6);
        if (kind == 0 && !text.empty()) {
            // A piece of the text, a letter's case changed now and then.
            call.pattern = text.substr(next(static_cast<std::uint32_t>(text.size())), 1 + next(5));
            if (next(3) == 0)
                for (char& c : call.pattern) c = c == 'a' ? 'A' : c == 'e' ? '\xE9' : c;
        } else if (kind == 1) {
            const char* numeric[] = {">5", "<1", "=1", "1<>9", "=0", ">-1"};
            call.pattern = numeric[next(6)];
        } else if (kind == 2) {
            call.pattern = "";
        } else {
            call.pattern = std::string(1, alphabet[5 + next(static_cast<std::uint32_t>(alphabet.size()) - 5)]);
        }
        calls.push_back(call);
    }

    const auto found = [](std::int32_t line) {
        return std::to_string(line) + " then " + std::to_string(TextTableSearchPosition());
    };
    const std::vector<std::string> expected =
        RunCalls(texts, media, calls, [] {}, [&](const std::string& text, std::int16_t, const TableCall& call) {
            return call.search ? found(FindTextTableLineIn(text, call.field, call.pattern, call.restart))
                               : TextTableCell(text, call.line, call.field);
        });
    const TextAnswer throughTheMedia = [&](const std::string&, std::int16_t table, const TableCall& call) {
        if (call.search)
            return found(FindTextTableLine(table, static_cast<std::int16_t>(call.field), call.pattern, call.restart));
        std::string cell;
        GetTextTableCell(table, cell, static_cast<std::int16_t>(call.line), static_cast<std::int16_t>(call.field));
        return cell;
    };
    // Kept whole, then read in pieces of each size.
    for (const std::size_t piece : {0, 5, 61, 4096}) {
        SCOPED_TRACE("piece " + std::to_string(piece));
        const auto inPieces = [piece] {
            if (piece > 0) ReadInPieces(piece);
        };
        const std::vector<std::string> answers = RunCalls(texts, media, calls, inPieces, throughTheMedia);
        EXPECT_EQ(KeptTextTableBytes() == 0, piece > 0);
        for (std::size_t k = 0; k < calls.size(); ++k) {
            const TableCall& call = calls[k];
            ASSERT_EQ(answers[k], expected[k]) << "call " << k << " on text " << call.table << ": "
                                               << (call.search ? "search " + call.pattern : "cell")
                                               << " line " << call.line << " field " << call.field;
        }
    }
}

// Of a line longer than kTextTableLineBytes only that many bytes are read,
// whether the table is kept or read in pieces: a field that starts past
// them is out of range, as a line that does not exist, and no search finds
// its line by it; one that starts within them is read to their end. A line
// as long as the read part is read whole: a field missing at its end is
// empty, as on any line.
TEST_F(TextTableTest, AFieldPastTheReadPartOfItsLineIsOutOfRange) {
    const std::string fill(kTextTableLineBytes - 7, 'x');
    const std::string zs(kTextTableLineBytes - 4, 'z');
    // Line 0: "near" ends on the last byte read, the rest spans many pieces.
    // Line 2: its second tab is the last byte read. Line 3: as long as the
    // read part, its last byte a tab.
    const std::string text = "k0\t" + fill + "near\tfar" + std::string(100000, 'y') + "\tfarther\rk1\tnext\t3\r" +
                             "k2\t" + zs + "\t7\r" + "k3\t" + zs + "\t";
    const std::int16_t media = Table("Long", text);
    struct Call {
        int line, field;  // a search's line: where it starts
        const char* pattern;  // null for a cell
        std::string answer;
    };
    const Call calls[] = {
        {0, 1, nullptr, fill + "near"},
        {0, 2, nullptr, "out of range"},
        {0, 3, nullptr, "out of range"},
        {1, 1, nullptr, "next"},
        {1, 3, nullptr, ""},
        {2, 1, nullptr, zs},
        {2, 2, nullptr, "out of range"},
        {3, 2, nullptr, ""},
        {3, 3, nullptr, ""},
        {0, 1, "near", "0"},
        {0, 1, "far", "-1"},
        {0, 2, "far", "-1"},
        {0, 1, "next", "1"},
        // An empty field would be below 5: the fields past the read part
        // of lines 0 and 2 are not.
        {0, 2, "<5", "1"},
        {2, 2, "<5", "3"},
    };
    const auto answer = [&](const Call& call) {
        const auto field = static_cast<std::int16_t>(call.field);
        if (call.pattern) {
            // The search starts at the call's line: after a match on the
            // line before.
            if (call.line > 0) FindTextTableLine(media, 0, "k" + std::to_string(call.line - 1), true);
            return std::to_string(FindTextTableLine(media, field, call.pattern, call.line == 0));
        }
        std::string cell;
        GetTextTableCell(media, cell, static_cast<std::int16_t>(call.line), field);
        return cell;
    };
    for (const std::size_t piece : {0, 4096, 1 << 20}) {
        SCOPED_TRACE("piece " + std::to_string(piece));
        ResetTextTables();
        if (piece > 0) ReadInPieces(piece);
        for (const Call& call : calls) {
            SCOPED_TRACE("line " + std::to_string(call.line) + " field " + std::to_string(call.field) +
                         (call.pattern ? std::string(" pattern ") + call.pattern : std::string()));
            EXPECT_EQ(answer(call), call.answer);
            if (call.pattern) continue;
            EXPECT_EQ(TextTableCell(text, call.line, call.field), call.answer);
        }
        if (piece > 0) {
            EXPECT_LE(TextTableStreamPeak(), kTextTableKeptLineBytes + piece);
        }
    }
    // Through the statement, as for a line that does not exist.
    EXPECT_EQ(Cell("Long", 2, 2), "out of range");
    EXPECT_EQ(Cell("Long", 4, 0), "out of range");
}

// A file whose size is past the File Manager's 32-bit counts has no table
// (as a file that cannot be read); one of the largest size they reach is
// read as far as a call needs. Sparse files: no disk space taken.
TEST_F(TextTableTest, AFilePastThe32BitSizesIsRefused) {
    Table("Edge", "a\tb\rc\td\r");
    ASSERT_EQ(::truncate(TablePath("Edge").c_str(), std::int64_t{INT32_MAX}), 0);
    const std::int64_t read = TextTableBytesRead();
    EXPECT_EQ(Cell("Edge", 1, 1), "d");
    EXPECT_EQ(LastOSError, tbx::noErr);
    EXPECT_EQ(Find("Edge", "c", 0, true), 1);
    EXPECT_LE(TextTableBytesRead() - read, 2 * static_cast<std::int64_t>(kTextTablePiece));

    ASSERT_EQ(::truncate(TablePath("Edge").c_str(), std::int64_t{INT32_MAX} + 1), 0);
    const std::int64_t reads = TextTableFileReads();
    EXPECT_EQ(Cell("Edge", 1, 1), "out of range");
    EXPECT_EQ(LastOSError, tbx::fileBoundsErr);
    // As for a file that cannot be read, the search position is left.
    EXPECT_EQ(Find("Edge", "c", 0, false), -1);
    EXPECT_EQ(LastOSError, tbx::fileBoundsErr);
    EXPECT_EQ(TextTableSearchPosition(), 2);
    EXPECT_EQ(TextTableFileReads(), reads);
}

// A search through a large table that finds nothing would read the file to
// its end: a stop request ends it at once, as a file that cannot be read.
TEST_F(TextTableTest, AStopRequestEndsAReadInPieces) {
    Table("Vast", "a\tb\rc\td\r");
    ASSERT_EQ(::truncate(TablePath("Vast").c_str(), std::int64_t{INT32_MAX}), 0);
    EXPECT_EQ(Find("Vast", "c", 0, true), 1);
    const std::int64_t read = TextTableBytesRead();
    {
        const lv6test::ScopedStopRequest stop;
        EXPECT_EQ(Find("Vast", "absent", 0, false), -1);
        EXPECT_EQ(LastOSError, tbx::ioErr);
        EXPECT_EQ(Cell("Vast", 20000, 0), "out of range");
        EXPECT_EQ(LastOSError, tbx::ioErr);
    }
    EXPECT_LE(TextTableBytesRead() - read, 2 * static_cast<std::int64_t>(kTextTablePiece));
    EXPECT_EQ(TextTableSearchPosition(), 2);
    EXPECT_EQ(Cell("Vast", 0, 1), "b");
}

}  // namespace
}  // namespace text_tables_test
