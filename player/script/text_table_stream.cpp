#include "player/script/text_table_stream.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "player/script/text_table_cache.h"
#include "player/script/text_table_lines.h"
#include "player/script/text_table_search.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace text_table_stream_impl {
namespace {

std::size_t g_piece = kTextTablePiece;
std::size_t g_peak = 0;

// The lines of a file read in pieces, handed on in runs of whole lines:
// a run ends at the last line end read so far, and the line begun after
// it is carried to the next run, at most its addressed part.
class LineRuns {
public:
    explicit LineRuns(tbx::FilePieces& file) : file_(file) {}

    // The next run; false after the last line or on a read error.
    bool Next(std::string_view& lines);
    // The indices of the run's first and last lines: the last counted when
    // no search through the run has told it (SetLast).
    std::int64_t First() const { return first_; }
    std::int64_t Last() {
        if (last_ < first_) last_ = first_ + CountTextTableLineEnds(std::string_view(data_.get(), run_));
        return last_;
    }
    void SetLast(std::int64_t last) { last_ = last; }
    tbx::OSErr Result() const { return result_; }

private:
    void Reserve(std::size_t needed);
    // A carried line is kept to its kept part (KeptTextTableLine): what it
    // has past that is dropped as it comes, but for the bytes before its
    // end, which are no part of the line read either.
    void CutCarried();

    tbx::FilePieces& file_;
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    // The length of the run handed on, and with the line end after it what
    // the next run lets go of.
    std::size_t run_ = 0;
    std::size_t consumed_ = 0;
    bool ended_ = false;
    std::int64_t first_ = 0;
    std::int64_t last_ = -1;
    tbx::OSErr result_ = tbx::noErr;
};

void LineRuns::Reserve(std::size_t needed) {
    if (needed <= capacity_) return;
    // Room for a carried line as long as a piece from the start; past that
    // a little more each time, never past the longest carried line.
    const std::size_t grown = capacity_ == 0 ? 2 * g_piece : capacity_ + capacity_ / 2;
    const std::size_t capacity = std::max(needed, std::min(grown, kTextTableKeptLineBytes + g_piece));
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
    g_peak = std::max(g_peak, capacity_);
}

void LineRuns::CutCarried() {
    size_ = std::min(size_, kTextTableKeptLineBytes);
}

bool LineRuns::Next(std::string_view& lines) {
    if (ended_) return false;
    if (consumed_ > 0) {
        first_ = Last() + 1;
        std::memmove(data_.get(), data_.get() + consumed_, size_ - consumed_);
        size_ -= consumed_;
        consumed_ = 0;
        CutCarried();
    }
    for (;;) {
        Reserve(size_ + g_piece);
        char* const fresh = data_.get() + size_;
        std::size_t got = 0;
        result_ = file_.Read(fresh, g_piece, got);
        if (result_ != tbx::noErr) {
            ended_ = true;
            return false;
        }
        if (got == 0) {
            // The file's end ends the last line.
            ended_ = true;
            run_ = size_;
            lines = std::string_view(data_.get(), run_);
            last_ = first_;
            return true;
        }
        const char* lastEnd = static_cast<const char*>(::memrchr(fresh, '\r', got));
        size_ += got;
        if (!lastEnd) {
            CutCarried();
            continue;
        }
        run_ = static_cast<std::size_t>(lastEnd - data_.get());
        consumed_ = run_ + 1;
        lines = std::string_view(data_.get(), run_);
        last_ = -1;
        return true;
    }
}

}  // namespace
}  // namespace text_table_stream_impl

tbx::OSErr StreamedTextTableCell(tbx::FilePieces& file, std::int32_t line, std::int32_t field, std::string& out) {
    out = kTextTableOutOfRange;
    if (line < 0 || line > kTextTableLastLine) return tbx::noErr;
    text_table_stream_impl::LineRuns runs(file);
    std::string_view lines;
    while (runs.Next(lines)) {
        if (line > runs.Last()) continue;
        out = TextTableCell(lines, static_cast<std::int32_t>(line - runs.First()), field);
        break;
    }
    CountTextTableRead(file.Done());
    if (runs.Result() != tbx::noErr) out = kTextTableOutOfRange;
    return runs.Result();
}

tbx::OSErr StreamedTextTableSearch(tbx::FilePieces& file, std::int32_t field, std::string_view pattern,
                                   std::int32_t from, std::int32_t& found) {
    found = -1;
    // The first match before line `from`: the answer when there is no line
    // `from`, the search then starting at line 0.
    std::int32_t before = -1;
    bool fromExists = false;
    text_table_stream_impl::LineRuns runs(file);
    std::string_view lines;
    // A search through a whole run tells where it ends: the run's lines
    // are then not counted apart.
    std::int64_t runLast = -1;
    while (found < 0 && runs.Next(lines) && runs.First() <= kTextTableLastLine) {
        const auto first = static_cast<std::int32_t>(runs.First());
        if (first < from) {
            if (before < 0) {
                before = FirstMatchingTextTableLine(lines, first, first, from - 1, field, pattern, runLast);
                if (runLast >= 0) runs.SetLast(runLast);
            }
            if (runs.Last() < from) continue;
        }
        fromExists = true;
        found = FirstMatchingTextTableLine(lines, first, std::max(first, from), kTextTableLastLine, field, pattern,
                                           runLast);
        if (runLast >= 0) runs.SetLast(runLast);
        // Lines past the last one with an index are not read.
        if (found < 0 && runs.Last() >= kTextTableLastLine) break;
    }
    CountTextTableRead(file.Done());
    if (runs.Result() != tbx::noErr) {
        found = -1;
        return runs.Result();
    }
    if (!fromExists) found = before;
    return tbx::noErr;
}

void SetTextTablePieceBytes(std::size_t bytes) { text_table_stream_impl::g_piece = bytes ? bytes : kTextTablePiece; }

std::size_t TextTableStreamPeak() { return text_table_stream_impl::g_peak; }

void ForgetTextTableStreamPeak() { text_table_stream_impl::g_peak = 0; }

}  // namespace lv6
