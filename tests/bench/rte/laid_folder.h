#pragma once
// A folder as a killed writer left it, taken once and laid again as often as
// a test needs: each name with its bytes and the file it is (two names of
// one file are two links to it). And the report of a sweep's wrong cases.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace rte_test {

struct Laid {
    std::string name, bytes;
    ino_t file = 0;
};

inline std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

inline std::vector<Laid> TakeFolder(const std::string& folder) {
    std::vector<Laid> laid;
    for (const std::string& name : NamesIn(folder)) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        ::lstat(path.c_str(), &st);
        std::ifstream in(path, std::ios::binary);
        laid.push_back({name, {std::istreambuf_iterator<char>(in), {}}, st.st_ino});
    }
    return laid;
}

// Everything in the folder goes first.
inline void LayFolder(const std::string& folder, const std::vector<Laid>& laid) {
    for (const std::string& name : NamesIn(folder)) std::filesystem::remove_all(folder + "/" + name);
    for (auto it = laid.begin(); it != laid.end(); ++it) {
        const auto same = std::find_if(laid.begin(), it, [&](const Laid& l) { return l.file == it->file; });
        if (same != it) {
            ::link((folder + "/" + same->name).c_str(), (folder + "/" + it->name).c_str());
        } else {
            std::ofstream(folder + "/" + it->name, std::ios::binary | std::ios::trunc) << it->bytes;
        }
    }
}

// How many cases of a sweep went wrong, and the first of them.
inline std::string FirstWrong(const std::vector<std::string>& wrong) {
    std::string text = std::to_string(wrong.size()) + " wrong, the first:";
    for (std::size_t i = 0; i < std::min<std::size_t>(wrong.size(), 12); ++i) text += "\n  " + wrong[i];
    return text;
}

}  // namespace rte_test
