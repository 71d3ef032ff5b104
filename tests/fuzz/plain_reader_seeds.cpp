// Writes inputs of fuzz-plain-reader from the test-side plain writer: the
// small scenario in every version the target chooses, both byte orders,
// playing and editing, whole and cut short.
//
//   fuzz-plain-seeds DIR

#include <cstdint>
#include <fstream>
#include <string>

#include "support/player/scenario_writer.h"

namespace {

using namespace lv6test;

constexpr std::int16_t kVersions[16] = {0,    3000, 4002, 4003, 4004, 4005, 4500, 5000,
                                        5001, 5002, 5003, 5999, 6000, 6004, 6005, 6006};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    int written = 0;
    for (int v = 1; v < 16; ++v) {
        for (const bool big : {false, true}) {
            for (const int mode : {0, 1}) {
                TestScenario s = SmallScenario(big, kVersions[v]);
                s.header.playerDocument = mode == 1 ? 1 : 0;
                TestEditingState editing;
                editing.zoom = 0.0f;
                editing.windowRects[0] = {0, 0, 5, 5};
                const std::string body = PlainBodyBytes(s, editing);
                const char choice = static_cast<char>((big ? 1 : 0) | (v << 1) | (mode << 5));
                const std::string name = dir + "/plain-" + std::to_string(kVersions[v]) + (big ? "-be" : "-le") +
                                         "-mode" + std::to_string(mode);
                std::ofstream(name, std::ios::binary) << choice << body;
                std::ofstream(name + "-cut", std::ios::binary) << choice << body.substr(0, body.size() / 2);
                written += 2;
            }
        }
    }
    return written > 0 ? 0 : 1;
}
