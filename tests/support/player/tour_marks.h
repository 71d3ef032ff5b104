#pragma once
// What a tour's pictures must show at known points, written by a test for
// the tour program that waits for it before each picture: one mark a line,
// "<picture> <h> <v> <rrggbb>" for a colour shown there, with " absent"
// for a colour that must not show there.

#include <QColor>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace lv6test {

// A point of a picture and the colour it shows there, within `tolerance`
// on every channel; with `absent`, a colour it must be farther than
// `tolerance` from.
struct Mark {
    int h = 0, v = 0;
    QRgb rgb = 0;
    int tolerance = 6;
    bool absent = false;
};

using PictureMarks = std::map<int, std::vector<Mark>>;

inline bool WriteMarks(const std::string& file, const PictureMarks& marks) {
    std::ofstream out(file, std::ios::trunc);
    for (const auto& [picture, list] : marks)
        for (const Mark& m : list)
            out << picture << " " << m.h << " " << m.v << " " << std::hex << (m.rgb & 0xFFFFFF) << std::dec << " "
                << m.tolerance << (m.absent ? " absent" : "") << "\n";
    return static_cast<bool>(out);
}

inline PictureMarks ReadMarks(const std::string& file) {
    PictureMarks marks;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int picture = 0;
        Mark m;
        unsigned rgb = 0;
        std::string absent;
        if (!(words >> picture >> m.h >> m.v >> std::hex >> rgb >> std::dec >> m.tolerance)) continue;
        m.rgb = rgb;
        m.absent = (words >> absent) && absent == "absent";
        marks[picture].push_back(m);
    }
    return marks;
}

}  // namespace lv6test
