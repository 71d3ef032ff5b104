#pragma once
// The record a save of several files leaves beside them before its first
// rename (bench/rte/whole_files.cpp): for each file, where it is, the
// hidden names of its new bytes and of its kept old bytes, whether it was
// there, and the size and digest of what each holds. A start after a
// killed save reads it to put back only the files that save renamed over,
// and only while they still hold what it wrote.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rte::journal {

// What a file holds: its size and the SHA-256 of its bytes (hex).
struct Contents {
    std::uint64_t size = 0;
    std::string digest;
    bool operator==(const Contents&) const = default;
};

Contents ContentsOf(std::string_view bytes);
// What the regular file at `path` holds (not followed through a link);
// nothing when it is not there, is not a regular file or cannot be read.
std::optional<Contents> FileContents(const std::string& path);

struct Entry {
    std::string place;  // the file: its name in the record's folder, or its whole path elsewhere
    std::string temp;   // the hidden name of its new bytes, beside it
    std::string kept;   // the hidden name of its old bytes, beside it; "" when none are kept
    bool existed = false;
    Contents written;   // what the save puts in it
    Contents old;       // what the kept old bytes hold (with `kept`)
    bool operator==(const Entry&) const = default;
};

// The record's bytes, ending with a digest of all before it, so that one
// cut at any length (or damaged) reads as nothing.
std::string Encode(const std::vector<Entry>& entries);
std::optional<std::vector<Entry>> Decode(std::string_view bytes);

}  // namespace rte::journal
