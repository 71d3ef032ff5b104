// Reads packed scenarios with ReadPackedScenario and compares the time
// with decoding the same body alone, in the same run: a large scenario
// (2000 screens, 3000 media, 20000 objects and as many commands as a list
// holds) and one with many records in every list (new ids and current
// marks, whose cost grows with a list). The files come from the test-side
// scenario writer, compiled in.
//
// A phase may work in memory the process has given back, and on a virtual
// machine a page touched for the first time can cost tens of microseconds:
// the page faults of each phase are printed beside its time, and the first
// run, in fresh memory, apart. The decoded body of the first phase stays
// while ReadPackedScenario runs; --free-decoded frees it first.
//
//   bench-packed-scenario [runs] [records of the second scenario] [--free-decoded]

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "goal.h"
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

// Page faults so far: on a virtual machine a first touch of fresh memory
// can cost more than the work done in it.
long PageFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}

struct Times {
    std::vector<double> bytes, decode, read, ratio, decodeFaults, readFaults;
};

// False when the scenario did not read back whole.
bool TimeScenario(const char* title, const lv6test::TestScenario& scenario, int runs, bool freeDecoded) {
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

        long faults = PageFaults();
        start = Clock::now();
        lv6::MemoryStream stream;
        const bool decoded = lv6::UnpackHuffmanBlockToStream(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 36,
                                                             bytes.size() - 36, stream, 0);
        t.decode.push_back(Milliseconds(Clock::now() - start));
        t.decodeFaults.push_back(static_cast<double>(PageFaults() - faults));
        if (freeDecoded) lv6::ResetMemoryStream(stream);

        lv6::ResetScenarioState();
        lv6::NewScenario(false);
        faults = PageFaults();
        start = Clock::now();
        const bool ok = lv6::ReadPackedScenario(spec);
        t.read.push_back(Milliseconds(Clock::now() - start));
        t.readFaults.push_back(static_cast<double>(PageFaults() - faults));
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
    std::printf("  decoding the body alone:    %8.2f ms  (%.0f page faults)\n", Median(t.decode), Median(t.decodeFaults));
    std::printf("  ReadPackedScenario:         %8.2f ms  (%.0f page faults; %.2f x the decoding of the same run)\n",
                Median(t.read), Median(t.readFaults), Median(t.ratio));
    std::printf("  each run, decoding and ReadPackedScenario (the first in fresh memory):");
    for (std::size_t i = 0; i < t.read.size(); ++i) std::printf(" %.0f/%.0f", t.decode[i], t.read[i]);
    std::printf(" ms\n");
    std::printf("  DisposeScenario afterwards: %8.2f ms\n", disposeMs);
    bench_goal::Report(Median(t.ratio) <= 1.5, "%s: ReadPackedScenario at most 1.5 times the decoding, median (%.2f)",
                       title, Median(t.ratio));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto option = std::find(args.begin(), args.end(), "--free-decoded");
    const bool freeDecoded = option != args.end();
    if (freeDecoded) args.erase(option);
    const int runs = args.size() > 0 ? std::max(1, std::atoi(args[0].c_str())) : 5;
    const int many = args.size() > 1 ? std::clamp(std::atoi(args[1].c_str()), 1, 32000) : 10000;
    if (freeDecoded) std::printf("the decoded body of the first phase is freed before ReadPackedScenario runs\n");
    if (!TimeScenario("large scenario", lv6test::LargeScenario(), runs, freeDecoded)) return 1;
    if (!TimeScenario("many records in every list", lv6test::ManyRecordsScenario(many), runs, freeDecoded)) return 1;
    return 0;
}
