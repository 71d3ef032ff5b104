#include "player/script/text_table_cache.h"

#include <iterator>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

#include "player/model/last_os_error.h"
#include "player/runtime/media_loading.h"
#include "player/toolbox/file_snapshot.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace text_table_cache_impl {
namespace {

struct KeptTable {
    std::string path;
    tbx::FileStamp stamp;
    std::shared_ptr<const TextTableText> table;
    std::size_t footprint = 0;
};

// Most recently used first.
struct KeptTables {
    std::list<KeptTable> order;
    std::unordered_map<std::string, std::list<KeptTable>::iterator> byPath;
    std::size_t bytes = 0;
    std::size_t budget = kTextTableBudget;
    std::int64_t reads = 0;
    std::int64_t bytesRead = 0;
};

KeptTables g_kept;

void Drop(std::list<KeptTable>::iterator kept) {
    g_kept.bytes -= kept->footprint;
    g_kept.byPath.erase(kept->path);
    g_kept.order.erase(kept);
}

void TrimToBudget() {
    while (g_kept.bytes > g_kept.budget && !g_kept.order.empty()) Drop(std::prev(g_kept.order.end()));
}

void Keep(const std::string& path, const tbx::FileStamp& stamp, std::shared_ptr<const TextTableText> table) {
    const std::size_t footprint = table->Footprint() + path.size();
    if (footprint > g_kept.budget) return;
    g_kept.order.push_front(KeptTable{path, stamp, std::move(table), footprint});
    g_kept.byPath[path] = g_kept.order.begin();
    g_kept.bytes += footprint;
    TrimToBudget();
}

// The table in the file at the host path, whose stamp was just taken.
OpenedTextTable LoadStamped(const std::string& hostPath, tbx::OSErr stamped, const tbx::FileStamp& now) {
    OpenedTextTable opened;
    LastOSError = stamped;
    // The table used last, when the file is the one it was read from as it
    // was then (by its identity, whatever path names it): no look-up.
    if (stamped == tbx::noErr && !g_kept.order.empty() && g_kept.order.front().stamp == now) {
        opened.kept = g_kept.order.front().table;
        return opened;
    }
    const auto found = g_kept.byPath.find(hostPath);
    if (found != g_kept.byPath.end()) {
        if (LastOSError == tbx::noErr && found->second->stamp == now) {
            g_kept.order.splice(g_kept.order.begin(), g_kept.order, found->second);
            opened.kept = found->second->table;
            return opened;
        }
        Drop(found->second);
    }
    if (LastOSError != tbx::noErr) return opened;
    // The size that decides is the one of the file opened, whatever the
    // path names by now.
    auto file = std::make_unique<tbx::FilePieces>();
    tbx::FileStamp read;
    LastOSError = file->Open(hostPath, read);
    if (LastOSError != tbx::noErr) return opened;
    if (file->Left() > static_cast<std::int64_t>(g_kept.budget)) {
        opened.file = std::move(file);
        return opened;
    }
    std::string bytes;
    LastOSError = file->ReadRest(bytes);
    if (LastOSError != tbx::noErr) return opened;
    CountTextTableRead(file->Done());
    opened.kept = std::make_shared<const TextTableText>(std::move(bytes));
    Keep(hostPath, read, opened.kept);
    return opened;
}

}  // namespace
}  // namespace text_table_cache_impl

OpenedTextTable LoadTextTableFile(const tbx::FSSpec& spec) {
    tbx::FileStamp now;
    const tbx::OSErr stamped = tbx::StampFile(spec, now);
    return text_table_cache_impl::LoadStamped(spec.hostPath, stamped, now);
}

OpenedTextTable LoadMediaTextTable(std::int16_t mediaIndex) {
    // A file at the media's path as written is the one its resolution
    // settles on: the stamp that checks the kept table confirms the
    // resolution too. Anything else (no file there, a lookup of another
    // kind) is resolved in full, as at every call.
    const std::string& written = MediaFileAsWritten(mediaIndex);
    if (!written.empty()) {
        tbx::FileStamp now;
        if (tbx::StampFile(written, now) == tbx::noErr) return text_table_cache_impl::LoadStamped(written, tbx::noErr, now);
    }
    return LoadTextTableFile(ResolvedMediaFile(mediaIndex));
}

void ForgetTextTables() {
    using namespace text_table_cache_impl;
    ForgetMediaFilesAsWritten();
    g_kept.order.clear();
    g_kept.byPath.clear();
    g_kept.bytes = 0;
    g_kept.budget = kTextTableBudget;
}

void SetTextTableBudget(std::size_t bytes) {
    text_table_cache_impl::g_kept.budget = bytes;
    text_table_cache_impl::TrimToBudget();
}

std::size_t KeptTextTableBytes() { return text_table_cache_impl::g_kept.bytes; }

void CountTextTableRead(std::int64_t bytes) {
    ++text_table_cache_impl::g_kept.reads;
    text_table_cache_impl::g_kept.bytesRead += bytes;
}

std::int64_t TextTableFileReads() { return text_table_cache_impl::g_kept.reads; }

std::int64_t TextTableBytesRead() { return text_table_cache_impl::g_kept.bytesRead; }

}  // namespace lv6
