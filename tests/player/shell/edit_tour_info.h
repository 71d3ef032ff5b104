#pragma once
// What a tour of the editor notes for its test: one "key values" line each,
// read back as the values under their key (a key noted twice gathers both).

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace edit_tour_info {

inline std::map<std::string, std::vector<std::string>> ReadInfo(const std::string& file) {
    std::map<std::string, std::vector<std::string>> info;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, word;
        words >> key;
        while (words >> word) info[key].push_back(word);
    }
    return info;
}

}  // namespace edit_tour_info
