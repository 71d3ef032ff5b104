#pragma once
// What the writer of whole files (whole_files.cpp) and the start that
// judges the saves it left behind (killed_saves.cpp) share: the writer's
// hidden names beside the files it writes, and the system calls that go
// through the test seam. Inside the layer only.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "bench/rte/whole_files.h"

namespace rte::hidden {

// The words of the hidden names ".<name>.<word>-<pid>-<n>": new bytes,
// old bytes kept aside, the record of a save of several files (whole and
// flushed: its renames may have begun) and that record while it is being
// written (no rename yet). The mark of a file that was not there is only
// found: the writer of earlier versions left it.
inline constexpr const char* kNewBytes = "ecriture";
inline constexpr const char* kOldBytes = "ancien";
inline constexpr const char* kNoBytes = "absent";
inline constexpr const char* kRecord = "journal";
inline constexpr const char* kDraft = "brouillon";

// A hidden name of the writer's, read back.
struct Hidden {
    std::string name;
    pid_t pid = 0;               // the process that made it
    unsigned long long n = 0;    // its number: the process numbers its names in the order it makes them
    const char* word = nullptr;  // one of the words above
    std::string file;            // the file it is beside, "" when the name left it out
};

// The hidden name `name`, or nothing when it is not exactly of that form.
std::optional<Hidden> ReadHidden(const std::string& name);

// The system calls of the writer's (SetWriteCalls).
const WriteCalls& Calls();
// errno, or EIO when a call failed without setting it.
int Errno();
// Removes a name (one already gone counts): 0 or the errno.
int Remove(const std::string& path);
// The flush of a folder ("" is the current one), for the names made,
// renamed or removed in it; some file systems cannot (EINVAL).
int FlushFolder(const std::string& folder);
// The whole of a file: 0 or the errno.
int ReadWhole(const std::string& path, std::string* bytes);
// The greatest sequence among the records in the native folder, 0 when
// there is none.
std::uint64_t LastSequence(const std::string& folder);

}  // namespace rte::hidden
