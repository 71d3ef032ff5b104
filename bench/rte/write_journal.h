#pragma once
// The record a save of several files leaves in each folder it writes to
// (bench/rte/whole_files.cpp), whole and flushed before its first rename:
// the save it belongs to and where it comes among the saves made in that
// folder, and for each file of that folder, by its name there: its rank
// among the save's renames, the hidden names of its new bytes and of its
// kept old bytes, whether it was there, and the size and digest of what
// each holds. A start after a killed save reads it to finish the save or
// put back what it changed (bench/rte/killed_saves.cpp).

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
// Whether that file holds `c` (and `c` was known): its size is compared
// before any byte is read.
bool Holds(const std::string& path, const Contents& c);

struct Entry {
    std::uint64_t rank = 0;  // its place among the save's renames, from 0
    std::string name;        // the file; an earlier version's record may name a file of another folder
    std::string temp;        // the hidden name of its new bytes, beside it
    std::string kept;        // the hidden name of its old bytes, beside it; "" when none are kept
    bool existed = false;
    Contents written;        // what the save puts in it
    Contents old;            // what the kept old bytes hold (with `kept`)
    bool operator==(const Entry&) const = default;
};

struct Record {
    // 1: a record of an earlier version, which says nothing of the save
    // but its files (all of them, each folder's); the fields up to `files`
    // are then 0.
    int version = 2;
    // The save, the same in each of its records: its writer, the number of
    // its first hidden name and when it began (ns of the system's clock).
    std::uint64_t pid = 0, first = 0, began = 0;
    // Above that of every record in the save's folders when it was made:
    // the later of two saves has the greater one.
    std::uint64_t sequence = 0;
    std::uint64_t files = 0;     // the files of the whole save, every folder's
    std::vector<Entry> entries;  // those of this record's folder
    bool operator==(const Record&) const = default;
};

// The record's bytes, ending with a digest of all before it, so that one
// cut at any length (or damaged) reads as nothing.
std::string Encode(const Record& record);
// A record of either version, or nothing.
std::optional<Record> Decode(std::string_view bytes);

}  // namespace rte::journal
