/*
 * Loads a database file into memory and answers script searches on it with script lists.
 * SelectDatabaseFile opens the file, reads header, columns and rows through FileBytes into one
 * shared table, and keeps the file number as the mark that a database is selected. SearchDatabase
 * turns the wanted names into column numbers and the query into row numbers, then has a list
 * filled with the cells, row by row. Selecting has to come before searching, and searches look at
 * the table in memory, not at the file. Queries joined by && or || are split recursively and their
 * partial answers merged by Combine.
 */
#include "player/script/ldb_database.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "player/model/define_lines.h"
#include "player/model/last_os_error.h"
#include "player/model/number_text.h"
#include "player/script/expressions.h"
#include "player/script/script_lists.h"
#include "player/script/script_text.h"
#include "player/script/string_expressions.h"
#include "player/toolbox/mac_files.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace ldb_database_impl {
namespace {

// Also returned for a count above kLdbMaxCount, not just for a header that fails its check.
constexpr tbx::OSErr kBadHeader = -50;

// The two fields do not change together: closing the file resets fileRef but leaves the table,
// which the column, row and cell accessors go on serving until another file is read or
// ResetLdbDatabase runs.
struct DatabaseState {
    LdbTable table;
    std::uint16_t fileRef = kNoDatabaseFile;
};

// The one shared state, built on first use, so it does not depend on the order in which static
// objects are set up.
DatabaseState& State() {
    static DatabaseState state;
    return state;
}

// The file read in blocks: a cell at a time through FSRead would cost a
// system call per field.
class FileBytes {
public:
    explicit FileBytes(std::int16_t refNum) : refNum_(refNum) {}

    // Has to run before the first Read: it goes back to the file's start and records the size,
    // without which Left would give 0.
    tbx::OSErr Start() {
        tbx::OSErr err = tbx::SetFPos(refNum_, tbx::fsFromStart, 0);
        if (err != tbx::noErr) return err;
        std::int32_t size = 0;
        err = tbx::GetEOF(refNum_, &size);
        size_ = size;
        return err;
    }

    // Bytes after the ones read so far.
    std::int64_t Left() const { return std::max<std::int64_t>(size_ - consumed_, 0); }

    // `n` bytes into `out`, or skipped when out is null.
    tbx::OSErr Read(char* out, std::size_t n) {
        // Hands out what the buffer still holds and refills it as often as needed. With 40 bytes
        // left and 100 wanted, 40 are copied, the buffer is refilled and 60 more follow. Skipped
        // bytes count as consumed too, which keeps Left right.
        while (n > 0) {
            if (next_ == end_) {
                const tbx::OSErr err = Refill();
                if (err != tbx::noErr) return err;
            }
            const std::size_t take = std::min(n, end_ - next_);
            if (out != nullptr) {
                std::memcpy(out, buffer_.data() + next_, take);
                out += take;
            }
            next_ += take;
            consumed_ += static_cast<std::int64_t>(take);
            n -= take;
        }
        return tbx::noErr;
    }

    tbx::OSErr ReadBytes(std::uint8_t* out, std::size_t n) { return Read(reinterpret_cast<char*>(out), n); }

    tbx::OSErr ReadU8(std::uint32_t& value) {
        std::uint8_t b = 0;
        const tbx::OSErr err = ReadBytes(&b, 1);
        value = b;
        return err;
    }
    tbx::OSErr ReadU16(std::uint32_t& value) {
        std::uint8_t b[2] = {};
        const tbx::OSErr err = ReadBytes(b, 2);
        // The high byte comes first: the bytes 1 and 44 give 300.
        value = static_cast<std::uint32_t>(b[0]) << 8 | b[1];
        return err;
    }
    tbx::OSErr ReadU32(std::uint32_t& value) {
        std::uint8_t b[4] = {};
        const tbx::OSErr err = ReadBytes(b, 4);
        // Each byte is widened to unsigned before the shift; as a plain int, a first byte of 128
        // or more would be shifted into the sign bit.
        value = static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
                static_cast<std::uint32_t>(b[2]) << 8 | b[3];
        return err;
    }

    // A counted text read whole, of which `keep` characters stay.
    tbx::OSErr ReadText(std::size_t length, std::size_t keep, std::string& text) {
        // What is not kept is still read past, so the next field starts at the right byte. With
        // length 40 and keep 30, 30 characters are stored and 10 skipped.
        text.resize(std::min(length, keep));
        tbx::OSErr err = Read(text.data(), text.size());
        if (err == tbx::noErr && length > text.size()) err = Read(nullptr, length - text.size());
        return err;
    }

private:
    // Called when the buffer is used up, so overwriting it loses nothing. FSRead changes count to
    // the bytes it got and reports eofErr for a short last block; that block is still used, and
    // the end of the file is passed on once no byte came.
    tbx::OSErr Refill() {
        std::int32_t count = static_cast<std::int32_t>(buffer_.size());
        const tbx::OSErr err = tbx::FSRead(refNum_, &count, buffer_.data());
        if (err != tbx::noErr && err != tbx::eofErr) return err;
        if (count <= 0) return tbx::eofErr;
        next_ = 0;
        end_ = static_cast<std::size_t>(count);
        return tbx::noErr;
    }

    // Borrowed: this class does not close the file.
    std::int16_t refNum_;
    std::array<char, 1 << 16> buffer_{};
    // The unread part of the buffer runs from next_ up to end_. Both start at 0, so the first Read
    // refills.
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    std::int64_t size_ = 0;
    // Counts bytes handed out or skipped, not bytes fetched into the buffer, so Left includes what
    // is still waiting there.
    std::int64_t consumed_ = 0;
};

// A count from the file: below 1 is none, above the table's limit or more
// than the rest of the file can hold refuses the file.
tbx::OSErr CheckCount(std::uint32_t raw, std::int64_t minimumBytesEach, std::int64_t bytesLeft, std::int32_t& count) {
    // Read as signed, so a raw value with the top bit set is negative and counts as none.
    const std::int32_t value = static_cast<std::int32_t>(raw);
    count = value < 1 ? 0 : value;
    if (count > kLdbMaxCount) return kBadHeader;
    // Checked before the caller reserves memory, so a short file cannot ask for a huge table. The
    // product is taken in 64 bits to rule out overflow. With 5 bytes each, 1000 columns need 5000
    // bytes, and 4999 left give eofErr.
    if (static_cast<std::int64_t>(count) * minimumBytesEach > bytesLeft) return tbx::eofErr;
    return tbx::noErr;
}

// Expects a started file and an empty table, as columns and rows are appended. On an error the
// table may be half filled, which is why ReadDatabaseTable passes a fresh one.
tbx::OSErr ReadTable(FileBytes& file, LdbTable& table) {
    std::array<std::uint8_t, kLdbHeaderSize> header{};
    tbx::OSErr err = file.ReadBytes(header.data(), header.size());
    if (err != tbx::noErr) return err;
    if (!LdbHeaderAccepted(header.data())) return kBadHeader;
    const auto u32At = [&](std::size_t at) {
        return static_cast<std::uint32_t>(header[at]) << 24 | static_cast<std::uint32_t>(header[at + 1]) << 16 |
               static_cast<std::uint32_t>(header[at + 2]) << 8 | header[at + 3];
    };
    // A column is at least its length byte and attribute, a cell its length.
    std::int32_t columnCount = 0;
    err = CheckCount(u32At(12), 5, file.Left(), columnCount);
    if (err != tbx::noErr) return err;
    table.columns.reserve(static_cast<std::size_t>(columnCount));
    for (std::int32_t c = 0; c < columnCount; ++c) {
        LdbColumn column;
        std::uint32_t length = 0;
        if ((err = file.ReadU8(length)) != tbx::noErr) return err;
        if ((err = file.ReadText(length, kLdbNameLength, column.name)) != tbx::noErr) return err;
        std::uint32_t attribute = 0;
        if ((err = file.ReadU32(attribute)) != tbx::noErr) return err;
        column.attribute = static_cast<std::int32_t>(attribute);
        table.columns.push_back(std::move(column));
    }
    std::int32_t rowCount = 0;
    // The row count stands before the column count in the header but is checked after the columns
    // were read: its minimum depends on their number, and Left must no longer include them. With 3
    // columns a row takes at least 6 bytes.
    err = CheckCount(u32At(8), 2 * static_cast<std::int64_t>(columnCount), file.Left(), rowCount);
    if (err != tbx::noErr) return err;
    table.rows.reserve(static_cast<std::size_t>(rowCount));
    for (std::int32_t r = 0; r < rowCount; ++r) {
        // Each row gets exactly one cell per column; FillList and EvalComparison index the cells
        // by column number without a check of their own.
        LdbRow row(static_cast<std::size_t>(columnCount));
        for (std::string& cell : row) {
            std::uint32_t length = 0;
            if ((err = file.ReadU16(length)) != tbx::noErr) return err;
            if ((err = file.ReadText(length, kLdbCellLength, cell)) != tbx::noErr) return err;
        }
        table.rows.push_back(std::move(row));
    }
    return tbx::noErr;
}

// --- Queries ---

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds A to Z and nothing else, so accented letters have to match byte for byte.
bool SameNoAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

std::string Trimmed(std::string_view text) {
    std::string s(text);
    TrimWhiteSpace(s);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The longest decimal number at the start (blanks first skipped, as the
// C library reads); 0 when the text does not begin with one. Hexadecimal,
// infinities and NaN are no decimal numbers.
double LeadingNumber(std::string_view text) {
    // For example "  -12.5kg" gives -12.5, "3em" gives 3 and "kg" gives 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    // The sign is taken off here and put back at the end, so ReadDouble is given the digits
    // without one.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together: ".5" and "5." are numbers, a lone
    // "." is not.
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is looked at with a separate index and taken in once a digit is found, so a
        // number followed by a word starting with "e" keeps its value.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    double value = 0;
    ReadDouble(text.data() + start, text.data() + i, value, std::chars_format::general);
    return negative ? -value : value;
}

// The order matters: IsNumeric takes everything up to Less as numeric, so a new numeric operation
// has to go before IsNot.
enum class Operation { GreaterEqual, LessEqual, NotEqual, Equal, Greater, Less, IsNot, Is, Contains, ContainNot };

struct OperatorRow {
    std::string_view text;
    Operation operation;
};

// The first found anywhere in the text decides, in this order. The text
// operators stand in double quotes and the query is cut around the quoted
// word: cut at the bare word, the column would keep a quote and name no
// column, and the value would begin with one.
constexpr std::array<OperatorRow, 10> kOperators = {{
    {">=", Operation::GreaterEqual},
    {"<=", Operation::LessEqual},
    {"!=", Operation::NotEqual},
    {"==", Operation::Equal},
    {">", Operation::Greater},
    {"<", Operation::Less},
    {"\"ISNOT\"", Operation::IsNot},
    {"\"IS\"", Operation::Is},
    {"\"CONTAINS\"", Operation::Contains},
    {"\"CONTAINNOT\"", Operation::ContainNot},
}};

bool IsNumeric(Operation op) { return op <= Operation::Less; }

// The numeric operations set the value against the cell: "column > 20"
// takes the cells below 20.
bool NumericMatch(Operation op, double value, double cell) {
    switch (op) {
        case Operation::GreaterEqual: return value >= cell;
        case Operation::LessEqual: return value <= cell;
        case Operation::NotEqual: return value != cell;
        case Operation::Equal: return value == cell;
        case Operation::Greater: return value > cell;
        case Operation::Less: return value < cell;
        default: return false;
    }
}

// IS and ISNOT ignore ASCII case, while CONTAINS and CONTAINNOT compare exactly. An empty value is
// contained in every cell.
bool TextMatch(Operation op, const std::string& value, const std::string& cell) {
    switch (op) {
        case Operation::IsNot: return !SameNoAsciiCase(value, cell);
        case Operation::Is: return SameNoAsciiCase(value, cell);
        case Operation::Contains: return cell.find(value) != std::string::npos;
        case Operation::ContainNot: return cell.find(value) == std::string::npos;
        default: return false;
    }
}

// A query's answer while it is worked out: the script list that stands
// for it (its elements are filled in once, at the end) and the rows it
// holds, in order, each once. Every row brings one element per requested
// column, so counts of elements are rows times that number, and the rules
// that combine two answers can walk rows instead of elements.
struct Answer {
    // -1 means that there is no answer, for example because the column is unknown. A list with no
    // rows is an answer that matched nothing, and Combine treats the two differently.
    std::int32_t listId = -1;
    std::vector<std::int32_t> rows;
};

// With no requested columns this is 0 however many rows matched.
std::int64_t ElementCount(const Answer& answer, std::size_t perRow) {
    return static_cast<std::int64_t>(answer.rows.size()) * static_cast<std::int64_t>(perRow);
}

// One element per requested column of each row.
void FillList(std::int32_t listId, const std::vector<std::int32_t>& rows, const std::vector<std::int32_t>& columns) {
    const LdbTable& table = State().table;
    std::vector<ListElement> elements;
    elements.reserve(rows.size() * columns.size());
    for (const std::int32_t row : rows) {
        const LdbRow& cells = table.rows[static_cast<std::size_t>(row)];
        for (const std::int32_t column : columns) {
            ListElement& element = elements.emplace_back();
            element.text = cells[static_cast<std::size_t>(column)];
            // The row number travels with the element, so that LdbElementsPerRow can see where one
            // row ends.
            element.rect.top = static_cast<std::int16_t>(row);
        }
    }
    AppendListEntries(listId, std::move(elements));
}

std::int32_t ColumnNamed(const std::string& name) {
    const LdbTable& table = State().table;
    // The first column of that name wins.
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        if (SameNoAsciiCase(table.columns[c].name, name)) return static_cast<std::int32_t>(c);
    return -1;
}

Answer EvalComparison(std::string text) {
    if (!StripOuterParens(text)) return {};
    TrimWhiteSpace(text);
    const OperatorRow* found = nullptr;
    std::size_t split = std::string::npos;
    // Each operator is searched for in the whole text before the next is tried, so ">=" has to
    // come before ">". A query of "Price" >= 20 is cut into "Price" and 20; cut at ">", the value
    // would begin with "=".
    for (const OperatorRow& row : kOperators) {
        split = text.find(row.text);
        if (split != std::string::npos) {
            found = &row;
            break;
        }
    }
    if (found == nullptr) return {};
    const std::string columnPart = Trimmed(std::string_view(text).substr(0, split));
    const std::string valuePart = Trimmed(std::string_view(text).substr(split + found->text.size()));

    const std::int32_t column = ColumnNamed(EvalStringExprNested(columnPart));
    // Leaving before CreateScriptList means that an unanswered comparison has no list to destroy.
    if (column < 0) return {};
    const Operation op = found->operation;
    std::string value;
    double number = 0;
    if (IsNumeric(op)) {
        // The value is turned into text and read back, so it goes through the same LeadingNumber
        // as the cells it is compared with.
        value = DoubleToText(EvalNumericExprNested(valuePart), 6);
        number = LeadingNumber(value);
    } else {
        value = EvalStringExprNested(valuePart);
    }

    const LdbTable& table = State().table;
    Answer answer;
    answer.listId = CreateScriptList();
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::string& cell = table.rows[r][static_cast<std::size_t>(column)];
        const bool match = IsNumeric(op) ? NumericMatch(op, number, LeadingNumber(cell)) : TextMatch(op, value, cell);
        if (match) answer.rows.push_back(static_cast<std::int32_t>(r));
    }
    return answer;
}

// Marks the answer's rows in a vector as long as the table, so that RowsWhere tests a row by its
// index instead of searching the other answer.
std::vector<bool> RowSet(const Answer& answer) {
    std::vector<bool> set(State().table.rows.size(), false);
    for (const std::int32_t row : answer.rows) set[static_cast<std::size_t>(row)] = true;
    return set;
}

// The rows of `from` that are (or are not) in `set`, in their order.
std::vector<std::int32_t> RowsWhere(const Answer& from, const std::vector<bool>& set, bool wanted) {
    std::vector<std::int32_t> rows;
    rows.reserve(from.rows.size());
    for (const std::int32_t row : from.rows)
        if (set[static_cast<std::size_t>(row)] == wanted) rows.push_back(row);
    return rows;
}

// Takes over the lists of both answers and lets at most one live on: its own new one or that of
// the side it returns. A side without an answer drops out, even for &&, and the other stands
// alone.
Answer Combine(Answer a, Answer b, bool both, std::size_t perRow) {
    if (a.listId == -1) return b;
    if (b.listId == -1) return a;
    const std::int64_t countA = ElementCount(a, perRow);
    const std::int64_t countB = ElementCount(b, perRow);
    if (countA == 0 || countB == 0) {
        // With one side empty, && gives the empty side and || the other, so an existing list is
        // reused and the spare one destroyed.
        Answer& empty = countA == 0 ? a : b;
        Answer& other = countA == 0 ? b : a;
        if (both) {
            DestroyScriptList(other.listId);
            return std::move(empty);
        }
        DestroyScriptList(empty.listId);
        return std::move(other);
    }
    Answer result;
    result.listId = CreateScriptList();
    if (both) {
        // The side with fewer elements is walked and sets the order; on a tie it is b. With a
        // holding rows 1, 4, 7 and b holding 7, 4 the result is 7, 4.
        if (countB > countA) result.rows = RowsWhere(a, RowSet(b), true);
        else result.rows = RowsWhere(b, RowSet(a), true);
    } else {
        // The rows of a come first, then those of b that a lacks: 2, 5 and 1, 5 give 2, 5, 1. As
        // a.rows is moved from here, the set is built from result.rows.
        result.rows = std::move(a.rows);
        const std::vector<bool> inA = RowSet(Answer{-1, result.rows});
        const std::vector<std::int32_t> more = RowsWhere(b, inA, false);
        result.rows.insert(result.rows.end(), more.begin(), more.end());
    }
    DestroyScriptList(a.listId);
    DestroyScriptList(b.listId);
    return result;
}

Answer EvalQueryRows(std::string text, std::size_t perRow) {
    // The blanks around an "&&" or "||" would otherwise keep the parts'
    // parentheses from being seen as outer ones.
    TrimWhiteSpace(text);
    StripOuterParens(text);
    if (text.find("&&") == std::string::npos && text.find("||") == std::string::npos)
        return EvalComparison(std::move(text));
    // Quotes are not considered.
    int depth = 0;
    // Cuts at the first && or || outside parentheses and leaves the rest to the second call, so
    // neither binds tighter: a && b || c is taken as a && (b || c). Parentheses are needed for
    // another grouping.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        else if (text[i] == ')') --depth;
        if (depth != 0) continue;
        const bool both = text.compare(i, 2, "&&") == 0;
        if (!both && text.compare(i, 2, "||") != 0) continue;
        Answer a = EvalQueryRows(text.substr(0, i), perRow);
        Answer b = EvalQueryRows(text.substr(i + 2), perRow);
        return Combine(std::move(a), std::move(b), both, perRow);
    }
    // Reached when every && or || stands inside parentheses that are not outer ones, as in (a &&
    // b) > 3: there is no answer.
    return {};
}

}  // namespace
}  // namespace ldb_database_impl

using namespace ldb_database_impl;

bool LdbHeaderAccepted(const std::uint8_t* header) {
    const bool letter = header[1] == 'L' || header[2] == 'd' || header[3] == 'b';
    // The sum is cut to one byte before comparing: a header[0] of 250 asks for 4.
    return letter && header[4] == static_cast<std::uint8_t>(header[0] + 10);
}

// Reads into a fresh table and moves it over on success, so a failed read leaves the caller's
// table as it was. The file stays open for the caller to close.
tbx::OSErr ReadDatabaseTable(std::int16_t refNum, LdbTable& table) {
    FileBytes file(refNum);
    tbx::OSErr err = file.Start();
    if (err != tbx::noErr) return err;
    LdbTable fresh;
    err = ReadTable(file, fresh);
    if (err == tbx::noErr) table = std::move(fresh);
    return err;
}

tbx::OSErr ReadDatabaseFile(std::int16_t refNum) { return ReadDatabaseTable(refNum, State().table); }

std::uint16_t SelectedDatabaseFile() { return State().fileRef; }

bool DatabaseSelected() { return State().fileRef != kNoDatabaseFile; }

// The previous file is closed first, so after a failure no database is selected, although the old
// table is still in memory. The file number is stored once the whole table was read; otherwise the
// file is closed here. LastOSError is set on success as well.
tbx::OSErr SelectDatabaseFile(const tbx::FSSpec& spec) {
    CloseDatabaseFile();
    std::int16_t refNum = 0;
    tbx::OSErr err = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &refNum);
    if (err == tbx::noErr) {
        err = ReadDatabaseFile(refNum);
        if (err == tbx::noErr) {
            State().fileRef = static_cast<std::uint16_t>(refNum);
        } else {
            tbx::FSClose(refNum);
        }
    }
    LastOSError = err;
    return err;
}

// May be called with nothing open. Clearing fileRef keeps a second call from closing the same
// number again.
void CloseDatabaseFile() {
    DatabaseState& state = State();
    if (state.fileRef == kNoDatabaseFile) return;
    tbx::FSClose(static_cast<std::int16_t>(state.fileRef));
    state.fileRef = kNoDatabaseFile;
}

void ResetLdbDatabase() {
    CloseDatabaseFile();
    State().table = LdbTable{};
}

std::int32_t LdbColumnCount() { return static_cast<std::int32_t>(State().table.columns.size()); }

// An index out of range is moved to the nearest column, so -1 gives the first. An empty table
// needs its own return, as there would be no valid range to clamp to; the static blank keeps the
// returned reference alive.
const LdbColumn& LdbColumnAt(std::int32_t index) {
    static const LdbColumn none;
    const auto& columns = State().table.columns;
    if (columns.empty()) return none;
    return columns[static_cast<std::size_t>(std::clamp<std::int32_t>(index, 0, LdbColumnCount() - 1))];
}

std::int32_t LdbRowCount() { return static_cast<std::int32_t>(State().table.rows.size()); }

const LdbRow& LdbRowAt(std::int32_t index) {
    static const LdbRow none;
    const auto& rows = State().table.rows;
    if (rows.empty()) return none;
    return rows[static_cast<std::size_t>(std::clamp<std::int32_t>(index, 0, LdbRowCount() - 1))];
}

// Row and column are clamped one after the other: in a table of 5 rows and 3 columns, row 9 and
// column -1 give the first cell of the last row.
const std::string& LdbCellAt(std::int32_t row, std::int32_t column) {
    static const std::string none;
    const LdbRow& cells = LdbRowAt(row);
    if (cells.empty()) return none;
    const std::int32_t last = static_cast<std::int32_t>(cells.size()) - 1;
    return cells[static_cast<std::size_t>(std::clamp<std::int32_t>(column, 0, last))];
}

// Returns the id of a list of cells, or -1 when no database is selected or the query has no
// answer.
std::int32_t SearchDatabase(std::string_view columnsText, std::string_view queryText) {
    if (!DatabaseSelected()) {
        LastOSError = tbx::fnfErr;
        return -1;
    }
    const std::string columnsWanted = Trimmed(columnsText);
    const std::string query = Trimmed(queryText);

    std::vector<std::string> names;
    names.reserve(State().table.columns.size());
    for (const LdbColumn& column : State().table.columns) names.push_back(Trimmed(column.name));
    // Text after the last ";" names no column.
    std::vector<std::int32_t> columns;
    std::string part;
    for (const char c : columnsWanted) {
        if (c != ';') {
            part += c;
            continue;
        }
        // Each name is itself a string expression. An unknown name adds no column, a repeated one
        // adds its column again, and columns with equal names are all taken.
        const std::string name = EvalStringExprNested(Trimmed(part));
        for (std::size_t i = 0; i < names.size(); ++i)
            if (SameNoAsciiCase(names[i], name)) columns.push_back(static_cast<std::int32_t>(i));
        part.clear();
    }

    // Takes every row in table order without going through the query evaluation.
    if (query == "*") {
        const std::int32_t listId = CreateScriptList();
        std::vector<std::int32_t> rows(State().table.rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = static_cast<std::int32_t>(r);
        FillList(listId, rows, columns);
        return listId;
    }
    return EvalQuery(query, columns);
}

// The columns have to be valid for the current table, as FillList does not check them. The list is
// filled here, once the rows are final; the lists made for partial answers are destroyed while
// still empty.
std::int32_t EvalQuery(std::string text, const std::vector<std::int32_t>& columns) {
    const Answer answer = EvalQueryRows(std::move(text), columns.size());
    if (answer.listId >= 0) FillList(answer.listId, answer.rows, columns);
    return answer.listId;
}

// Counts the elements at the start that carry the same row number: rows 4, 4, 4, 9 give 3. A list
// that holds a single row gives its full length, an empty one 0.
std::int32_t LdbElementsPerRow(std::int32_t listId) {
    const std::int32_t n = ScriptListCount(listId);
    if (n <= 0) return 0;
    const std::int16_t top = ScriptListElementAt(listId, 0)->rect.top;
    std::int32_t k = 0;
    while (k < n && ScriptListElementAt(listId, k)->rect.top == top) ++k;
    return k;
}

}  // namespace lv6
