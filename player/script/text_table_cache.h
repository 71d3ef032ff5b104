#pragma once
// The text tables read from files, kept between calls so that a table is
// read once per change of its file. At each call the file's stamp
// (identity, size, modification and change times) is held against the one
// the kept table was read with; any difference reads the file again, so a
// change by any program is seen at the next call (file_snapshot.h says the
// one change a stamp cannot show). The kept tables hold at most a budget of
// bytes together, the least recently used let go first. A file larger than
// the budget is never held whole: it is left open for the call to read in
// pieces (text_table_stream.h).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "player/script/text_table_lines.h"
#include "player/toolbox/file_snapshot.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

// What the kept tables may hold together: bytes, line indices and names.
inline constexpr std::size_t kTextTableBudget = std::size_t{64} << 20;

// A table for one call: kept in memory, or its file open to be read in
// pieces; neither when the file cannot be read.
struct OpenedTextTable {
    std::shared_ptr<const TextTableText> kept;
    std::unique_ptr<tbx::FilePieces> file;
};

// The table in the file, read now or kept from an earlier call on the
// same file unchanged, or the file opened when larger than the budget.
// LastOSError keeps the result (noErr when there is a table): a file past
// the 32-bit sizes is refused with fileBoundsErr.
OpenedTextTable LoadTextTableFile(const tbx::FSSpec& spec);
// LoadTextTableFile of the media's file (ResolvedMediaFile), found with no
// look at the disk beyond the stamp when the file is at its stored path as
// written.
OpenedTextTable LoadMediaTextTable(std::int16_t mediaIndex);

// Lets go of every kept table and of the media paths kept to find them,
// and puts the budget back at kTextTableBudget.
void ForgetTextTables();

// Counts a read of a table file of that many bytes.
void CountTextTableRead(std::int64_t bytes);

// Tests: another budget (the kept tables are trimmed to it at once), what
// the kept tables hold, and how many times a table file was read (whole or
// in pieces) and how many bytes.
void SetTextTableBudget(std::size_t bytes);
std::size_t KeptTextTableBytes();
std::int64_t TextTableFileReads();
std::int64_t TextTableBytesRead();

}  // namespace lv6
