#pragma once
// The tools write their files as the player does (player/toolbox/
// whole_files.h): whole, or the old file left as it was. Pictures go
// through the toolbox's picture writer, which writes them the same way.

#include <filesystem>
#include <string>
#include <string_view>

#include "player/toolbox/whole_files.h"

namespace lv6tools {

// Why the toolbox's write failed, in a tool's words.
inline const char* WriteFailure(tbx::OSErr error) {
    switch (error) {
        case tbx::dskFulErr: return "the disk is full";
        case tbx::permErr: return "permission denied";
        case tbx::vLckdErr: return "read-only file system";
        case tbx::fnfErr:
        case tbx::dirNFErr: return "no such folder";
        case tbx::dupFNErr: return "a folder has its name";
        case tbx::bdNamErr: return "name too long";
        default: return "input/output error";
    }
}

inline bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    const tbx::OSErr e = tbx::WriteWholeFile(path.string(), bytes);
    if (e == tbx::noErr) return true;
    error = "cannot write " + path.string() + ": " + WriteFailure(e);
    return false;
}

}  // namespace lv6tools
