#pragma once
// Tables larger than the kept tables' budget (text_table_cache.h), read
// for each call in pieces from the file's start, as far as the answer
// needs and never twice: at most one read of the file a call. A call holds
// one piece and the line it ends inside (at most what is kept of that
// line, kTextTableKeptLineBytes), never the table.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/toolbox/file_snapshot.h"

namespace lv6 {

// What a read asks the file for at once.
inline constexpr std::size_t kTextTablePiece = std::size_t{1} << 20;

// Field n of the line into `out`, "out of range" when there is no such
// line. The read's result: noErr, or its error (`out` is then "out of
// range").
tbx::OSErr StreamedTextTableCell(tbx::FilePieces& file, std::int32_t line, std::int32_t field, std::string& out);
// The first line from line `from` on whose field n matches; when the table
// has no line `from`, the first from line 0; -1 when none does. The read's
// result as above (`found` is then -1).
tbx::OSErr StreamedTextTableSearch(tbx::FilePieces& file, std::int32_t field, std::string_view pattern,
                                   std::int32_t from, std::int32_t& found);

// Tests: another piece size (0 puts kTextTablePiece back), and the most
// bytes the reads in pieces have held at once since the last call of
// ForgetTextTableStreamPeak.
void SetTextTablePieceBytes(std::size_t bytes);
std::size_t TextTableStreamPeak();
void ForgetTextTableStreamPeak();

}  // namespace lv6
