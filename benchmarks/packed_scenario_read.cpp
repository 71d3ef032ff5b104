// Reads packed scenarios with ReadPackedScenario and compares the time
// with decoding the same body alone, in the same run: a large scenario
// (2000 screens, 3000 media, 20000 objects and as many commands as a list
// holds) and one with many records in every list (new ids and current
// marks, whose cost grows with a list). The files come from the test-side
// scenario writer, compiled in.
//
//   bench-packed-scenario [runs] [records of the second scenario]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "player/model/packed_block.h"
#include "player/model/packed_reader.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/mac_files.h"
#include "support/player/scenario_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The file's bytes in one read, as the reader takes its body.
std::vector<char> ReadBytes(const std::string& path) {
    std::vector<char> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    std::fseek(f, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    std::fclose(f);
    return bytes;
}

struct Times {
    std::vector<double> bytes, decode, read, ratio;
};

// False when the scenario did not read back whole.
bool TimeScenario(const char* title, const lv6test::TestScenario& scenario, int runs) {
    const std::string body = lv6test::BodyBytes(scenario);
    const std::string file = lv6test::PackedScenarioWithBody(scenario.header, body);
    const std::string path = "/tmp/lv6-bench-scenario-" + std::to_string(getpid()) + ".lvp";
    std::ofstream(path, std::ios::binary) << file;
    tbx::FSSpec spec;
    if (tbx::FSSpecFromHostPath(path, spec) != tbx::noErr) {
        std::fprintf(stderr, "cannot make the file\n");
        return false;
    }
    auto last = [](std::size_t n) { return static_cast<std::int16_t>(n - 1); };
    auto builtIn = [](std::size_t n) { return static_cast<std::int16_t>(n + 6); };
    const lv6test::TestScenario& s = scenario;

    Times t;
    double disposeMs = 0;
    lv6::PlayerMode = 1;
    for (int run = 0; run < runs; ++run) {
        Clock::time_point start = Clock::now();
        const std::vector<char> bytes = ReadBytes(path);
        t.bytes.push_back(Milliseconds(Clock::now() - start));

        start = Clock::now();
        lv6::MemoryStream stream;
        const bool decoded = lv6::UnpackHuffmanBlockToStream(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 36,
                                                             bytes.size() - 36, stream, 0);
        t.decode.push_back(Milliseconds(Clock::now() - start));

        lv6::ResetScenarioState();
        lv6::NewScenario(false);
        start = Clock::now();
        const bool ok = lv6::ReadPackedScenario(spec);
        t.read.push_back(Milliseconds(Clock::now() - start));
        t.ratio.push_back(t.read.back() / t.decode.back());
        const lv6::Scenario& r = lv6::TheScenario;
        if (!decoded || !ok || r.LastCommandIndex != last(s.commands.size()) ||
            r.LastObjectIndex != last(s.objects.size()) || r.LastScreenIndex != last(s.screens.size()) ||
            r.LastMediaIndex != last(s.media.size()) || r.LastVariableIndex != builtIn(s.variables.size()) ||
            r.LastStringIndex != last(s.strings.size()) || r.LastPathIndex != last(s.paths.size()) ||
            r.Layers.Count() != static_cast<std::int16_t>(s.layers.size() + 1) ||
            r.MediaFolders.Count() != static_cast<std::int16_t>(s.folders.size())) {
            std::fprintf(stderr, "the scenario did not read back whole\n");
            std::remove(path.c_str());
            return false;
        }
        if (run == 0) {
            start = Clock::now();
            lv6::DisposeScenario(false);
            disposeMs = Milliseconds(Clock::now() - start);
        }
    }
    std::remove(path.c_str());

    std::printf("%s: %zu screens, %zu media, %zu objects, %zu commands, %zu scripts, %zu strings, %zu variables, "
                "%zu styles, %zu paths, %zu layers, %zu media folders\n",
                title, s.screens.size(), s.media.size(), s.objects.size(), s.commands.size(), s.scripts.size(),
                s.strings.size(), s.variables.size(), s.styles.size(), s.paths.size(), s.layers.size(), s.folders.size());
    std::printf("  file %.1f MB, decoded body %.1f MB; median of %d runs\n", file.size() / 1e6, body.size() / 1e6, runs);
    std::printf("  reading the file's bytes:   %8.2f ms\n", Median(t.bytes));
    std::printf("  decoding the body alone:    %8.2f ms\n", Median(t.decode));
    std::printf("  ReadPackedScenario:         %8.2f ms  (%.2f x the decoding of the same run)\n", Median(t.read),
                Median(t.ratio));
    std::printf("  DisposeScenario afterwards: %8.2f ms\n", disposeMs);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int many = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 32000) : 10000;
    if (!TimeScenario("large scenario", lv6test::LargeScenario(), runs)) return 1;
    if (!TimeScenario("many records in every list", lv6test::ManyRecordsScenario(many), runs)) return 1;
    return 0;
}
