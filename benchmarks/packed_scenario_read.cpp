// Reads a large packed scenario (2000 screens, 3000 media, 20000 objects
// and as many commands as the format holds) and compares the time with
// reading the file's bytes alone. The file comes from the test-side
// scenario writer, compiled in.
//
//   bench-packed-scenario [runs]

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

// The list sizes asked for; a list's last index is a 16-bit value in the
// file, so no list holds more than 32767 records.
constexpr int kScreens = 2000;
constexpr int kMedia = 3000;
constexpr int kObjects = 20000;
constexpr int kCommandsAsked = 50000;
constexpr int kCommands = std::min(kCommandsAsked, 32767);
constexpr int kScripts = 2000;
constexpr int kStrings = 2000;
constexpr int kSequences = 40;

lv6test::TestScenario LargeScenario() {
    lv6test::TestScenario s;
    s.header.version = 6005;
    for (int i = 0; i < kSequences; ++i) s.sequences.push_back({"Sequence" + std::to_string(i), static_cast<std::uint16_t>(i)});
    for (int i = 0; i < kScreens; ++i) {
        lv6test::TestScreen screen;
        screen.name = "Screen" + std::to_string(i);
        screen.id = static_cast<std::uint16_t>(i);
        screen.sequenceId = static_cast<std::uint16_t>(i % kSequences);
        screen.bounds = {0, 0, 480, 640};
        screen.background = {0xFFFF, 0xFFFF, static_cast<std::uint16_t>(i)};
        s.screens.push_back(screen);
    }
    for (int i = 0; i < kMedia; ++i) {
        lv6test::TestMedia m;
        m.name = "Media" + std::to_string(i);
        m.location = "file:///C:/Lumivo/Data/media" + std::to_string(i) + ".png###";
        m.kind = static_cast<std::uint16_t>(1 + i % 12);
        m.id = static_cast<std::uint16_t>(i);
        m.bounds = {0, 0, static_cast<std::int16_t>(i % 480), static_cast<std::int16_t>(i % 640)};
        s.media.push_back(m);
    }
    for (int i = 0; i < kObjects; ++i) {
        lv6test::TestObject o;
        o.name = "Object" + std::to_string(i);
        o.id = static_cast<std::uint16_t>(i);
        o.ownerId = static_cast<std::uint16_t>(i % kScreens);
        o.mediaId = static_cast<std::uint16_t>(i % kMedia);
        o.bounds = {static_cast<std::int16_t>(i % 400), static_cast<std::int16_t>(i % 600), 480, 640};
        if (i % 10 == 0) o.children = {static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 2)};
        s.objects.push_back(o);
    }
    for (int i = 0; i < kCommands; ++i) {
        lv6test::TestCommand c;
        c.name = "Command" + std::to_string(i);
        c.id = static_cast<std::uint16_t>(i);
        c.type = static_cast<std::uint16_t>(i < kScripts ? 16 : i % 30);
        c.scope = 1;
        c.ownerId = static_cast<std::uint16_t>(i % kObjects);
        c.params = {i < kScripts ? i : 1, i % kObjects, 10, 0, 0, 0, 1, 0, 0};
        s.commands.push_back(c);
    }
    for (int i = 0; i < kScripts; ++i) {
        std::string text;
        for (int line = 0; line < 8; ++line) text += "Set Score = Score + " + std::to_string(line) + "\r";
        s.scripts.push_back({static_cast<std::uint16_t>(i), text});
    }
    for (int i = 0; i < kStrings; ++i) s.strings.push_back({static_cast<std::uint16_t>(i), "Text number " + std::to_string(i), 0});
    return s;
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

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const lv6test::TestScenario scenario = LargeScenario();
    const std::string body = lv6test::BodyBytes(scenario);
    const std::string file = lv6test::PackedScenarioWithBody(scenario.header, body);
    const std::string path = "/tmp/lv6-bench-scenario-" + std::to_string(getpid()) + ".lvp";
    std::ofstream(path, std::ios::binary) << file;
    tbx::FSSpec spec;
    if (tbx::FSSpecFromHostPath(path, spec) != tbx::noErr) {
        std::fprintf(stderr, "cannot make the file\n");
        return 1;
    }

    std::vector<double> bytesTimes;
    std::vector<double> decodeTimes;
    std::vector<double> readTimes;
    double disposeMs = 0;
    lv6::PlayerMode = 1;
    for (int run = 0; run < runs; ++run) {
        Clock::time_point start = Clock::now();
        const std::vector<char> bytes = ReadBytes(path);
        bytesTimes.push_back(Milliseconds(Clock::now() - start));

        start = Clock::now();
        lv6::MemoryStream stream;
        const bool decoded = lv6::UnpackHuffmanBlockToStream(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 36,
                                                             bytes.size() - 36, stream, 0);
        decodeTimes.push_back(Milliseconds(Clock::now() - start));

        lv6::ResetScenarioState();
        lv6::NewScenario(false);
        start = Clock::now();
        const bool ok = lv6::ReadPackedScenario(spec);
        readTimes.push_back(Milliseconds(Clock::now() - start));
        if (!decoded || !ok || lv6::TheScenario.LastCommandIndex != kCommands - 1 ||
            lv6::TheScenario.LastObjectIndex != kObjects - 1 || lv6::TheScenario.LastScreenIndex != kScreens - 1 ||
            lv6::TheScenario.LastMediaIndex != kMedia - 1) {
            std::fprintf(stderr, "the scenario did not read back whole\n");
            std::remove(path.c_str());
            return 1;
        }
        // Disposing is not what is measured, and it walks every object's
        // links once per object: only the first run does it.
        if (run == 0) {
            start = Clock::now();
            lv6::DisposeScenario(false);
            disposeMs = Milliseconds(Clock::now() - start);
        }
    }
    std::remove(path.c_str());

    const double bytesMs = Median(bytesTimes);
    const double readMs = Median(readTimes);
    std::printf("scenario: %d screens, %d media, %d objects, %d commands (of %d asked: the file's last index is 16-bit), "
                "%d scripts, %d strings\n",
                kScreens, kMedia, kObjects, kCommands, kCommandsAsked, kScripts, kStrings);
    std::printf("file %.1f MB, decoded body %.1f MB; median of %d runs\n", file.size() / 1e6, body.size() / 1e6, runs);
    std::printf("reading the file's bytes:   %8.2f ms\n", bytesMs);
    std::printf("decoding the body alone:    %8.2f ms\n", Median(decodeTimes));
    std::printf("ReadPackedScenario:         %8.2f ms  (%.1f x the bytes read)\n", readMs, readMs / bytesMs);
    std::printf("DisposeScenario afterwards: %8.2f ms\n", disposeMs);
    return 0;
}
