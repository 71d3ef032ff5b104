// A 20000-line, 1 MB text table read through the script's statements:
// FindDBFileLine matching on the last line, and GetDBFileString on random
// lines. Each call checks the file and uses the table kept from an earlier
// call while the file is unchanged. The floor is what loading the table
// at each call would cost at the least: reading the file's bytes as many
// times with the same File Manager calls, in the same run. Goals, each
// printed as "goal: <what> : met" or "... : not met": FindDBFileLine at
// most twice the floor (a search of the kept table, all of its lines
// scanned, costs no more than two reads of the file), and 1000
// GetDBFileString at most a tenth of the file read 1000 times. Printed
// too, without a goal: the search of a table changed before each call
// (read again, line index and all), and the parts of each call that are
// not the table's: finding the media's file from its path (the path as
// written, confirmed by the stamp's look; the full resolution, which a call
// pays only when no file is there, is printed beside it), and its stamp.
//
//   bench-text-table [rounds]

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/scenario.h"
#include "player/model/variables.h"
#include "player/runtime/media_loading.h"
#include "player/script/script_context.h"
#include "player/script/script_errors.h"
#include "player/script/script_runner.h"
#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"
#include "player/toolbox/file_snapshot.h"
#include "player/toolbox/mac_files.h"
#include "timing.h"
#include "goal.h"

namespace {

constexpr int kLines = 20000;
constexpr int kCellReads = 1000;

// Lines of 52 bytes: a key, three fields of padding and a number.
std::string TableBytes() {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(kLines) * 53);
    char line[64];
    for (int k = 0; k < kLines; ++k) {
        std::snprintf(line, sizeof line, "key%05d\tname of row %05d\tsome padding text\t%06d%s", k, k, k * 7,
                      k + 1 < kLines ? "\r" : "");
        bytes += line;
    }
    return bytes;
}

void AddVariable(const char* name, std::uint8_t type) {
    lv6::VariableRecord r;
    r.SetName(name);
    r.SetValueType(type);
    r.SetPersistent(1);
    r.SetId(static_cast<std::uint16_t>(100 + lv6::TheScenario.LastVariableIndex));
    if (lv6::AppendVariableRecord(r)) ++lv6::TheScenario.LastVariableIndex;
}

std::int16_t IndexOf(const char* name) {
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastVariableIndex; ++i)
        if (lv6::VariableListAt(i).Name() == name) return i;
    return -1;
}

bool Run(const std::string& line) {
    lv6::ClearScriptError();
    lv6::ExecuteStatement(line);
    return !lv6::ScriptErrorPending();
}

// The floor: the whole file read into a buffer of its size.
std::size_t ReadWhole(const tbx::FSSpec& spec, std::vector<char>& buffer) {
    std::int16_t ref = 0;
    if (tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref) != tbx::noErr) return 0;
    std::int32_t size = 0;
    tbx::GetEOF(ref, &size);
    buffer.resize(static_cast<std::size_t>(size));
    std::int32_t count = size;
    tbx::FSRead(ref, &count, buffer.data());
    tbx::FSClose(ref);
    return static_cast<std::size_t>(count);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;

    char folder[] = "/tmp/bench-text-table-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string path = std::string(folder) + "/table.txt";
    const std::string bytes = TableBytes();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    tbx::FSSpec spec;
    if (tbx::FSSpecFromHostPath(path, spec) != tbx::noErr) return 1;

    lv6::ResetScenarioState();
    lv6::NewScenario(false);
    lv6::InitScriptVocabulary();
    lv6::ResetScriptContext();
    lv6::RegisterEngineStatements();
    lv6::MediaRecord& media = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
    media.Clear();
    media.SetName("Table");
    media.SetId(1);
    media.SetKind(lv6::kMediaText);
    const std::int16_t tableIndex = lv6::TheScenario.LastMediaIndex;
    lv6::SetMediaFileSpec(tableIndex, spec);
    AddVariable("n", 0);
    AddVariable("v", 1);

    std::printf("table: %d lines, %zu bytes\n", kLines, bytes.size());
    std::vector<char> buffer;
    std::size_t sink = 0;

    // The search, matching the last line only.
    if (!Run("FindDBFileLine \"Table\", \"key19999\", n, 0, True") ||
        lv6::VariableListAt(IndexOf("n")).CurrentValue() != kLines - 1) {
        std::printf("the search did not find the last line\n");
        return 1;
    }
    const double find = bench_timing::Time("FindDBFileLine, match on the last line", rounds, [] {
        Run("FindDBFileLine \"Table\", \"key19999\", n, 0, True");
    });
    const double findFloor = bench_timing::Time("floor: the file read once", rounds, [&] {
        sink += ReadWhole(spec, buffer);
    });
    // A new modification time before each call: the table is read again.
    timespec touched[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    bench_timing::Time("FindDBFileLine, the file changed each time", rounds, [&] {
        ++touched[1].tv_sec;
        utimensat(AT_FDCWD, path.c_str(), touched, 0);
        Run("FindDBFileLine \"Table\", \"key19999\", n, 0, True");
    });

    // Random cells.
    std::mt19937 random(35);
    std::vector<std::string> lines;
    for (int k = 0; k < kCellReads; ++k) {
        lines.push_back("GetDBFileString \"Table\", " + std::to_string(random() % kLines) + ", 3, v");
    }
    if (!Run(lines.front())) return 1;
    const int cellRounds = std::max(1, rounds / 10);
    const double cells = bench_timing::Time("1000 GetDBFileString on random lines", cellRounds, [&] {
        for (const std::string& line : lines) Run(line);
    });
    const double cellsFloor = bench_timing::Time("floor: the file read 1000 times", cellRounds, [&] {
        for (int k = 0; k < kCellReads; ++k) sink += ReadWhole(spec, buffer);
    });
    // What each call costs before the cell: the media's file found from its
    // path, then the file's stamp looked at.
    const double resolutions = bench_timing::Time("part: 1000 media files found as written", cellRounds, [&] {
        for (int k = 0; k < kCellReads; ++k) sink += lv6::MediaFileAsWritten(tableIndex).size();
    });
    bench_timing::Time("not paid here: 1000 full resolutions", cellRounds, [&] {
        for (int k = 0; k < kCellReads; ++k) sink += lv6::ResolvedMediaFile(tableIndex).hostPath.size();
    });
    const double checks = bench_timing::Time("part: 1000 file stamps", cellRounds, [&] {
        tbx::FileStamp stamp;
        for (int k = 0; k < kCellReads; ++k) sink += tbx::StampFile(spec, stamp) == tbx::noErr;
    });

    std::printf("FindDBFileLine / floor:  %.2f\n", find / findFloor);
    std::printf("GetDBFileString / floor: %.2f (finding the files %.2f, their stamps %.2f)\n", cells / cellsFloor,
                resolutions / cellsFloor, checks / cellsFloor);
    std::printf("(%zu bytes read)\n", sink);
    bench_goal::Report(find / findFloor <= 2.0, "FindDBFileLine at most 2 times the floor (%.2f)", find / findFloor);
    bench_goal::Report(cells / cellsFloor <= 0.1, "1000 GetDBFileString at most 0.1 times the file read 1000 times (%.3f)",
                       cells / cellsFloor);
    std::remove(path.c_str());
    rmdir(folder);
    return 0;
}
