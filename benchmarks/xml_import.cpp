// Imports a generated XML scenario with ImportXmlScenario and compares the
// time with ReadPackedScenario of the same scenario written by the test-side
// scenario writer, in the same run: 500 screens, 10,000 objects on them and
// 20,000 commands that name their target objects, screens and media by name.
// The commands both reads make are compared, so the two files hold one
// scenario.
//
//   bench-xml-import [runs]

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "goal.h"
#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/screens.h"
#include "player/model/message_table.h"
#include "player/model/packed_reader.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/text_ops.h"
#include "player/model/xml_import.h"
#include "player/model/xml_reader.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/system_folders.h"
#include "support/player/scenario_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Sorts its own copy, so the caller's figures stay in run order. With an even count it takes the
// upper middle value: for four runs, index 2, the third smallest. The vector must not be empty;
// main makes at least one run.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// These counts bound the ids: 500 × 20 objects × 2 commands give command ids 0 to 19,999, which
// fit the 16-bit ids in Generate and the signed 16-bit index in Commands. Forty objects a screen
// would make 40,000 commands, beyond the 32,767 that index can reach.
constexpr int kScreens = 500;
constexpr int kObjectsPerScreen = 20;
constexpr int kCommandsPerObject = 2;
constexpr int kMedia = 100;

std::string Name(const char* stem, int i) { return stem + std::to_string(i); }

// Who each command names: an object, a screen or a media made before it.
int TargetObject(int object) { return (object * 7919) % (object + 1); }
// The modulus keeps the target within 0 to the screen itself, so its name is already in the XML
// when a command uses it. Screen 40 gives 1240 % 41 = 10; screen 29 gives 899 % 30 = 29, its own
// number.
int TargetScreen(int screen) { return (screen * 31) % (screen + 1); }
int TargetMedia(int command) { return (command * 13) % kMedia; }

// The scenario both files hold, and its XML text.
struct Generated {
    lv6test::TestScenario packed;
    std::string xml;
};

// Builds both forms in one pass, so a change to one side needs its counterpart on the other. The
// packed side holds target numbers where the XML holds names; equal commands after both reads
// therefore show that the names led to the same records.
Generated Generate() {
    Generated g;
    lv6test::TestScenario& s = g.packed;
    std::string& x = g.xml;
    x = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<scenario>\n"
        "<scenarioGlobals><hSize>640</hSize><vSize>480</vSize><colors>32</colors></scenarioGlobals>\n";
    for (int m = 0; m < kMedia; ++m) {
        lv6test::TestMedia media;
        media.name = Name("media", m);
        media.kind = m % 2 ? 7 : 3;
        media.id = static_cast<std::uint16_t>(m);
        s.media.push_back(media);
        x += "<media><name>" + media.name + "</name><type>" + (m % 2 ? "effect" : "audio") + "</type></media>\n";
    }
    s.sequences.push_back({"chapter", 0});
    x += "<sequence><name>chapter</name></sequence>\n";
    int object = 0;
    int command = 0;
    for (int screen = 0; screen < kScreens; ++screen) {
        lv6test::TestScreen sc;
        sc.name = Name("screen", screen);
        sc.id = static_cast<std::uint16_t>(screen);
        s.screens.push_back(sc);
        x += "<screen>\n  <name>" + sc.name + "</name>\n";
        for (int k = 0; k < kObjectsPerScreen; ++k, ++object) {
            lv6test::TestObject o;
            o.name = Name("object", object);
            o.id = static_cast<std::uint16_t>(object);
            o.ownerId = static_cast<std::uint16_t>(screen);
            // The same box as the text's rectangle, with each pair of numbers the other way round:
            // 10,20 here is 20,10 there, and 60,120 is 120,60.
            o.bounds = {10, 20, 60, 120};
            s.objects.push_back(o);
            x += "  <object>\n    <name>" + o.name + "</name><where>inScreen</where><rectangle>20,10,120,60</rectangle>\n";
            for (int c = 0; c < kCommandsPerObject; ++c, ++command) {
                lv6test::TestCommand t;
                t.id = static_cast<std::uint16_t>(command);
                t.ownerId = static_cast<std::uint16_t>(object);
                t.name = Name("command", command);
                x += "    <command type=\"";
                if (c == 0) {
                    t.type = 4;
                    // The target numbers come from the same functions that make the names in the
                    // text. Object 10 has command 20 here: 79190 % 11 = 1 and 260 % 100 = 60, so
                    // the packed side holds 1 and 60 and the XML says object1 and media60.
                    t.params = {2, TargetObject(object), TargetMedia(command), 30, 1, 1, 1, 0, 0};
                    x += "objectBasic\"><name>" + t.name + "</name><where>onObject</where><event>Mouse up</event>"
                         "<targetObject>" + Name("object", TargetObject(object)) + "</targetObject><action>hide</action>"
                         "<effect>" + Name("media", TargetMedia(command)) + ",30,true</effect>";
                } else if (object % 2) {
                    // An object's second command depends on its parity, giving 5,000 of this kind
                    // and 5,000 of the next. The target is counted from the screen, so the odd
                    // objects of one screen share it.
                    t.type = 0;
                    t.params = {3, TargetScreen(screen), 0, -1, 80, 0, 1, 0, 0};
                    x += "gotoScreen\"><name>" + t.name + "</name><where>onObject</where><event>Mouse up</event>"
                         "<toScreen>" + Name("screen", TargetScreen(screen)) + "</toScreen>";
                } else {
                    t.type = 9;
                    t.params = {2, TargetMedia(command), 1, 1, 1, 1, 1, 0, 0};
                    x += "soundBasic\"><name>" + t.name + "</name><where>onObject</where><event>Mouse up</event>"
                         "<audioMedia>" + Name("media", TargetMedia(command)) + "</audioMedia><action>loop</action>"
                         "<synchronise>true</synchronise>";
                }
                x += "</command>\n";
                s.commands.push_back(t);
            }
            x += "  </object>\n";
        }
        x += "</screen>\n";
    }
    x += "</scenario>\n";
    return g;
}

using CommandKey = std::tuple<int, int, int, int, int, int, int, int, std::string>;

// Copies the model's command list into plain values, names included, so that the keys of one read
// outlast the reset before the next. Comparing two such vectors also compares the order.
// Parameters after the fourth do not enter the key.
std::vector<CommandKey> Commands() {
    std::vector<CommandKey> keys;
    for (std::int32_t i = 0; i < lv6::CommandListCount(); ++i) {
        const lv6::CommandRecord& c = lv6::CommandListAt(static_cast<std::int16_t>(i));
        keys.emplace_back(c.Type(), c.Scope(), c.OwnerId(), c.Trigger(), c.Param1(), c.Param2(), c.Param3(),
                          c.Param4(), c.Name());
    }
    return keys;
}

// Compares counts, not contents. The index fields are zero-based, so a full read ends at screen
// 499, object 9,999 and media 99, while the command list gives a count, 20,000.
bool Whole() {
    const lv6::Scenario& r = lv6::TheScenario;
    return r.LastScreenIndex == kScreens - 1 && r.LastObjectIndex == kScreens * kObjectsPerScreen - 1 &&
           lv6::CommandListCount() == kScreens * kObjectsPerScreen * kCommandsPerObject &&
           r.LastMediaIndex == kMedia - 1;
}

// The records the import makes, made by the model's batch adds the import
// uses, in the same order, without reading or naming anything (the name
// check from a set of the names made): what the import costs beyond them
// is its own.
double AddRecordsAlone() {
    lv6::ResetScenarioState();
    const Clock::time_point start = Clock::now();
    lv6::NewScenario(true);
    for (int m = 0; m < kMedia; ++m) lv6::AddMediaFromFile(tbx::FSSpec{}, lv6::kMediaKindUnknown, 0, 1);
    lv6::AddSequenceRecord("");
    std::unordered_set<std::string> names;
    const auto folded = [](std::string_view name) {
        std::string key(name);
        lv6::FoldUpperCase(key);
        return key;
    };
    // The batch asks this lambda whether a name is taken; both sides are folded to upper case, so
    // names differing in case alone count as one. It holds the set by reference, which is declared
    // first and so outlives the batch.
    lv6::ObjectRecordBatch objects([&](std::int16_t, std::string_view name) { return names.count(folded(name)) > 0; });
    lv6::CommandRecordBatch commands;
    for (int screen = 0; screen < kScreens; ++screen) {
        lv6::AddScreenRecord(tbx::Rect{0, 0, 32, 32}, true);
        for (int k = 0; k < kObjectsPerScreen; ++k) {
            // Add is given no name, so the one the record got is read back at once; without this
            // insert the lambda would call that name free for the next object.
            if (objects.Add(65535, tbx::Rect{0, 0, 32, 32}, true, true))
                names.insert(folded(lv6::LastObjectRecord().Name()));
            for (int c = 0; c < kCommandsPerObject; ++c)
                commands.Add(static_cast<std::uint16_t>(c == 0 ? 4 : 9), true);
        }
    }
    return Milliseconds(Clock::now() - start);
}

// The reader's walk over the text with callbacks that do nothing.
double WalkAlone(const std::string& xml) {
    // The prolog call and the parser take a writable pointer, so they work on a copy, made before
    // the clock starts; the caller's text stays whole for the next run.
    std::string text = xml;
    const Clock::time_point start = Clock::now();
    lv6::BlankXmlProlog(text.data(), static_cast<std::int32_t>(text.size()));
    lv6::XmlStream stream(lv6::XmlCallbacks{[](std::string_view, std::string_view) {}, [](std::string_view, std::string_view) {}});
    stream.ParseXmlText(text.data(), static_cast<std::int32_t>(text.size()));
    return Milliseconds(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    lv6::PlayerMode = 1;
    lv6::DocumentOpen = 0;
    // A new scenario may make the snapshot files: never in the user's folder.
    const std::string preferences = "/tmp/lv6-bench-xml-prefs-" + std::to_string(getpid());
    mkdir(preferences.c_str(), 0700);
    tbx::SetPreferencesFolderOverride(preferences);
    lv6::LoadMessageTableText("@ 999\n1: Object\n2: Screen\n@ 102\n1: Go to screen\n");

    const Generated g = Generate();
    const std::string stem = "/tmp/lv6-bench-xml-" + std::to_string(getpid());
    const std::string xmlPath = stem + ".xml";
    const std::string packedPath = stem + ".lvp";
    const std::string packedFile = lv6test::PackedScenarioBytes(g.packed);
    // The unnamed streams end with their statements, which flushes and closes both files before
    // anything reads them.
    std::ofstream(xmlPath, std::ios::binary) << g.xml;
    std::ofstream(packedPath, std::ios::binary) << packedFile;
    tbx::FSSpec xmlSpec;
    tbx::FSSpec packedSpec;
    if (tbx::FSSpecFromHostPath(xmlPath, xmlSpec) != tbx::noErr ||
        tbx::FSSpecFromHostPath(packedPath, packedSpec) != tbx::noErr) {
        std::fprintf(stderr, "cannot make the files\n");
        return 1;
    }

    std::vector<double> xmlMs, packedMs, ratio, addMs, walkMs;
    bool same = true;
    for (int run = 0; run < runs; ++run) {
        lv6::ResetScenarioState();
        Clock::time_point start = Clock::now();
        const bool imported = lv6::ImportXmlScenario(xmlSpec, false);
        xmlMs.push_back(Milliseconds(Clock::now() - start));
        if (!imported || !Whole()) {
            std::fprintf(stderr, "the XML scenario did not import whole\n");
            return 1;
        }
        // Must be copied before the reset below, which gives the model over to the second read.
        const std::vector<CommandKey> fromXml = Commands();

        lv6::ResetScenarioState();
        // Prepared before the clock starts, so the packed figure covers ReadPackedScenario alone;
        // the import's figure covers whatever ImportXmlScenario does within its call.
        lv6::NewScenario(false);
        start = Clock::now();
        const bool read = lv6::ReadPackedScenario(packedSpec);
        packedMs.push_back(Milliseconds(Clock::now() - start));
        if (!read || !Whole()) {
            std::fprintf(stderr, "the packed scenario did not read back whole\n");
            return 1;
        }
        // Compared before AddRecordsAlone replaces the loaded scenario. Once one run differs, same
        // stays false and later runs skip the comparison.
        same = same && Commands() == fromXml;
        // Taken within a run, from two reads close together in time; the median of these may
        // differ from the ratio of the two medians printed.
        ratio.push_back(xmlMs.back() / packedMs.back());
        addMs.push_back(AddRecordsAlone());
        walkMs.push_back(WalkAlone(g.xml));
    }
    std::remove(xmlPath.c_str());
    std::remove(packedPath.c_str());
    lv6::ResetScenarioState();
    std::error_code ignored;
    std::filesystem::remove_all(preferences, ignored);

    std::printf("%d screens, %d objects, %d commands naming their targets and media, %d media\n", kScreens,
                kScreens * kObjectsPerScreen, kScreens * kObjectsPerScreen * kCommandsPerObject, kMedia);
    std::printf("  XML file %.1f MB, packed file %.1f MB; median of %d runs\n", g.xml.size() / 1e6,
                packedFile.size() / 1e6, runs);
    std::printf("  ImportXmlScenario:   %8.2f ms\n", Median(xmlMs));
    std::printf("  ReadPackedScenario:  %8.2f ms\n", Median(packedMs));
    std::printf("  ratio:               %8.2f x\n", Median(ratio));
    bench_goal::Report(Median(ratio) <= 5, "ImportXmlScenario at most 5 times ReadPackedScenario, median (%.2f)",
                       Median(ratio));
    // Timed in separate passes with their own medians, so the two need not add up to the import's
    // time.
    std::printf("  of which, measured apart:\n");
    std::printf("    the reader's walk over the text alone:              %8.2f ms\n", Median(walkMs));
    std::printf("    the same records by the model's batch adds alone:   %8.2f ms\n", Median(addMs));
    std::printf("  commands of both reads %s\n", same ? "equal" : "DIFFER");
    // The status tells whether the two reads agreed; a missed time goal does not enter this
    // expression.
    return same ? 0 : 1;
}
