#pragma once
// Files the editor cannot read, written at test time into a folder: each
// with its name and a part of the reason its message gives.

#include <string>
#include <vector>

#include "support/player/temp_dir.h"

namespace lv6test {

// `bytes` with the terminator that follows the first `text` overwritten,
// so that the text fills its field as no writer leaves it (`text` being
// the longest the field holds); empty when no terminator follows it.
inline std::string WithoutTerminatorAfter(std::string bytes, const std::string& text) {
    const std::size_t at = bytes.find(text);
    if (at == std::string::npos || at + text.size() >= bytes.size() || bytes[at + text.size()] != '\0') return {};
    bytes[at + text.size()] = text.back();
    return bytes;
}

struct DamagedFile {
    std::string name;
    std::string path;
    std::string reason;
};

// Empty, cut in half (of `whole`, a plain scenario), text, 0xFF bytes, a
// folder named as a scenario, a missing file, a sound and `whole` stamped
// with a version newer than any the player reads.
inline std::vector<DamagedFile> WriteDamagedFiles(const TempDir& dir, const std::string& whole) {
    std::string newer = whole;
    // The header's version, little-endian in every file: 6006.
    newer[2] = '\x76';
    newer[3] = '\x17';
    return {
        {"empty.lv6", dir.Write("empty.lv6", ""), "ends before"},
        {"cut.lv6", dir.Write("cut.lv6", whole.substr(0, whole.size() / 2)), "ends before"},
        {"notes.lv6", dir.Write("notes.lv6", std::string(700, 'n')), "not a scenario"},
        {"ones.lv6", dir.Write("ones.lv6", std::string(3000, '\xFF')), "not a scenario"},
        {"folder.lv6", dir.MakeFolder("folder.lv6"), "folder"},
        {"missing.lv6", dir.path() + "/missing.lv6", "cannot be found"},
        {"sound.wav", dir.Write("sound.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)), "not a scenario"},
        {"newer.lv6", dir.Write("newer.lv6", newer), "newer version"},
    };
}

}  // namespace lv6test
