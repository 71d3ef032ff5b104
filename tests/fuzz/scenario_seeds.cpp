// Writes inputs of fuzz-scenario-records built by the test-side scenario
// writer: every list and record form reached from the first run, in each
// byte order and format version, whole, cut short and refused. With
// --large, also the large scenarios of the benchmark (too big to fuzz
// with, but worth a digest).
//
//   fuzz-scenario-seeds DIR [--large]

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/player/scenario_writer.h"

namespace {

using namespace lv6test;

int g_written = 0;

void Write(const std::string& dir, const std::string& name, char mode, const std::string& payload) {
    std::ofstream(dir + "/" + name, std::ios::binary) << mode << payload;
    ++g_written;
}

// The first byte of a packed-body input: byte order in bit 0, the version
// 5999 + n in bits 1 to 3, load progress in bit 7.
char BodyMode(bool big, std::int16_t version) {
    return static_cast<char>((big ? 1 : 0) | (((version - 5999) & 7) << 1));
}

// One record of each kind the stream mode reads, each after its kind byte.
std::string StreamRecords(const TestScenario& s, bool big) {
    std::string out(1, big ? '\1' : '\0');
    auto add = [&out](int kind, const std::string& bytes) {
        out += static_cast<char>(kind);
        out += bytes;
    };
    add(0, ObjectBytes(s.objects[0], big));
    add(1, ScreenBytes(s.screens[0], big));
    add(2, SequenceBytes(s.sequences[0], big));
    add(3, VariableBytes(s.variables[0], big));
    add(4, StringBytes(s.strings[0], big));
    add(5, PathBytes(s.paths[0], big));
    add(6, LayerBytes(s.layers[0], big));
    add(7, StyleBytes(s.styles[0], big));
    add(12, MediaBytes(s.media[0], big));
    add(13, CommandBytes(s.commands[0], big));
    add(14, ScriptBytes(s.scripts[0], big));
    add(15, FolderBytes(s.folders[0], big));
    add(16, SkinBytes(s.skin, big));
    add(0, ObjectBytes(s.objects[1], big));
    return out;
}

// A plain file of version 6005 holding the records of eight kinds, read
// in that order.
std::string FileRecords(const TestScenario& s, bool big) {
    std::string out(1, static_cast<char>(7 | (big ? 8 : 0)));
    const int kinds[8] = {0, 1, 2, 3, 4, 6, 7, 11};
    for (const int k : kinds) out += static_cast<char>(k);
    for (int round = 0; round < 2; ++round) {
        TestObject object = s.objects[0];
        object.children.clear();
        out += ObjectBytes(object, big);
        out += ScreenBytes(s.screens[0], big);
        out += SequenceBytes(s.sequences[0], big);
        out += VariableBytes(s.variables[0], big);
        out += StringBytes(s.strings[0], big);
        out += LayerBytes(s.layers[0], big);
        out += StyleBytes(s.styles[0], big);
        out += FolderBytes(s.folders[0], big);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz-scenario-seeds DIR [--large]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool large = argc > 2 && std::string(argv[2]) == "--large";
    for (const bool big : {false, true}) {
        const std::string order = big ? "big" : "little";
        for (std::int16_t version = 6000; version <= 6005; ++version) {
            const TestScenario s = SmallScenario(big, version);
            const std::string name = order + "-" + std::to_string(version);
            Write(dir, "packed-" + name, 3, PackedScenarioBytes(s));
            const std::string body = BodyBytes(s);
            Write(dir, "body-" + name, 4, std::string(1, BodyMode(big, version)) + body);
            for (const std::size_t cut : {std::size_t{3}, std::size_t{7}, std::size_t{500}, body.size() - 180}) {
                Write(dir, "cut-" + std::to_string(cut) + "-" + name, 3,
                      PackedScenarioWithBody(s.header, body.substr(0, cut)));
            }
        }
        const TestScenario s = SmallScenario(big, 6005);
        Write(dir, "stream-" + order, 1, StreamRecords(s, big));
        Write(dir, "file-" + order, 2, FileRecords(s, big));
        for (const std::int16_t version : {5999, 6006}) {
            TestScenario refused = s;
            refused.header.version = version;
            Write(dir, "version-" + std::to_string(version) + "-" + order, 3, PackedScenarioBytes(refused));
        }
        // Bytes after the skin block, and none of it.
        const std::string body = BodyBytes(s);
        Write(dir, "trailing-" + order, 3, PackedScenarioWithBody(s.header, body + "trailing"));
        Write(dir, "no-skin-" + order, 3, PackedScenarioWithBody(s.header, body.substr(0, body.size() - 11)));
    }
    TestScenario single;
    single.header.version = 6000;
    single.commands.resize(1);
    single.commands[0].id = 42;
    Write(dir, "single-command", 3, PackedScenarioBytes(single));
    TestScenario tooMany;
    tooMany.media.resize(3002);
    for (std::size_t i = 0; i < tooMany.media.size(); ++i) tooMany.media[i].id = static_cast<std::uint16_t>(i);
    Write(dir, "media-past-the-block", 3, PackedScenarioBytes(tooMany));
    // Lists long enough for their growth to show.
    Write(dir, "many-records", 3, PackedScenarioBytes(ManyRecordsScenario(60)));
    Write(dir, "many-records-big", 3, [] {
        TestScenario s = ManyRecordsScenario(45);
        s.header.bigEndian = true;
        return PackedScenarioBytes(s);
    }());
    if (large) {
        Write(dir, "large", 3, PackedScenarioBytes(LargeScenario()));
        Write(dir, "many-records-10000", 3, PackedScenarioBytes(ManyRecordsScenario(10000)));
    }
    std::printf("%d inputs written to %s\n", g_written, dir.c_str());
    return 0;
}
