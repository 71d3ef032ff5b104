// Feeds outside bytes to the menu file reader as a whole file, and to the
// comment cut as one line. Besides the sanitizers' checks, the menu read
// must keep its own promises: items and separators numbered 1, 2, 3 ... in
// order up to 32767, submenus no deeper than 99, texts no longer than a
// line, and a cut line without trailing blanks.
//
//   build-fuzz/fuzz/fuzz-menu-file -max_total_time=300 -max_len=4096 corpus/

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/runtime/popup_menus.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void Walk(const std::vector<tbx::MenuEntry>& entries, int depth, int& last) {
    Check(depth <= lv6::kMenuDepthLimit);
    for (const tbx::MenuEntry& e : entries) {
        Check(e.text.size() <= lv6::kMenuLineLength);
        if (e.kind == tbx::MenuEntryKind::Submenu) {
            Check(e.number == 0);
            Walk(e.entries, depth + 1, last);
            continue;
        }
        Check(e.entries.empty());
        Check(e.number == last + 1 && e.number <= lv6::kMenuLastNumber);
        last = e.number;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto menu = lv6::ReadMenuDescription(bytes)) {
        int last = 0;
        Walk(*menu, 0, last);
    }
    std::string line(bytes);
    const std::size_t length = lv6::StripMenuLineComment(line);
    Check(length == line.size() && length <= size);
    if (!line.empty()) {
        const char end = line.back();
        Check(end != ' ' && end != '\t' && end != '\n' && end != '\x03');
    }
    return 0;
}
