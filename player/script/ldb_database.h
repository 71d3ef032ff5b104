#pragma once
// The scenario database: one table read from a ".ldb" file (big-endian:
// check bytes and letters, row and column counts, named columns, rows of
// counted cells), kept in memory while a script queries it. Query answers
// are script lists holding one element per requested column of each
// matching row, the row's index in the element's rectangle top.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/toolbox/file_spec.h"

namespace lv6 {

inline constexpr std::size_t kLdbNameLength = 199;
inline constexpr std::size_t kLdbCellLength = 999;
// Counts are 16-bit in the table.
inline constexpr std::int32_t kLdbMaxCount = 32767;
inline constexpr std::uint16_t kNoDatabaseFile = 65535;
inline constexpr std::size_t kLdbHeaderSize = 16;

struct LdbColumn {
    std::string name;  // at most kLdbNameLength characters
    std::int32_t attribute = 0;
};
// Cells in column order, each at most kLdbCellLength characters.
using LdbRow = std::vector<std::string>;

struct LdbTable {
    std::vector<LdbColumn> columns;
    std::vector<LdbRow> rows;
};

// The header test: one of the three letters in its place, and the fifth
// byte the first plus 10 in 8 bits.
bool LdbHeaderAccepted(const std::uint8_t* header);

// Reads the file from its start into a new table, which replaces the
// selected one only when the whole file was read. 0, -50 for a header that
// fails the test or a count above 32767, -39 for a count the rest of the
// file cannot hold, or the first failed read's code.
tbx::OSErr ReadDatabaseFile(std::int16_t refNum);
// The same read into the caller's table, which is left as it was unless
// the whole file was read; the selected table stays.
tbx::OSErr ReadDatabaseTable(std::int16_t refNum, LdbTable& table);

// The selected file: its reference stays open until closed or replaced.
std::uint16_t SelectedDatabaseFile();
bool DatabaseSelected();
// Closes the previous file, opens the new one and reads it. The result is
// also LastOSError; on any failure no database is selected.
tbx::OSErr SelectDatabaseFile(const tbx::FSSpec& spec);
// Closes the file; the table stays in memory.
void CloseDatabaseFile();
// Run start and stop: the file closed, the table emptied.
void ResetLdbDatabase();

// Accessors of the table view. Past the end: the last one; an empty
// table answers an empty column, row or cell.
std::int32_t LdbColumnCount();
const LdbColumn& LdbColumnAt(std::int32_t index);
std::int32_t LdbRowCount();
const LdbRow& LdbRowAt(std::int32_t index);
const std::string& LdbCellAt(std::int32_t row, std::int32_t column);

// ldb_search's answer: a list id, or -1 (with LastOSError -43 when no
// database is selected).
std::int32_t SearchDatabase(std::string_view columnsText, std::string_view queryText);
// The rows matching the query, one element per requested column (table
// indices); a list id or -1.
std::int32_t EvalQuery(std::string text, const std::vector<std::int32_t>& columns);

// Elements of each row of a query answer, as ldb_getlinecount counts
// them; 0 for an empty or unknown list.
std::int32_t LdbElementsPerRow(std::int32_t listId);

}  // namespace lv6
