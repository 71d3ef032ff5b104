// Text tables read through the script's statements.
//
// A 20000-line, 1 MB table, kept between calls: FindDBFileLine matching on
// the last line, and GetDBFileString on random lines. Each call checks the
// file and uses the table kept from an earlier call while the file is
// unchanged. The floor is what loading the table at each call would cost
// at the least: reading the file's bytes as many times with the same File
// Manager calls. Each round times a call and its floor one after the
// other, in the processor time the program spends (its time waiting while
// other programs run is no cost of its own), so that a machine busy with
// something else weighs on both alike; the figure held against a goal is
// the median of the rounds' ratios.
// Goals: FindDBFileLine at most twice the floor (a search of the kept
// table, all of its lines scanned, costs no more than two reads of the
// file), and 1000 GetDBFileString within one tick of the player (1/60 s)
// of processor time: a script that reads a thousand cells holds the screen
// no longer than a frame. The cells' ratio to their floor (the file read
// 1000 times) is printed without a goal: most of a call is the look at the
// file that each call owes (its stamp, one system call, whose cost is the
// machine's and not the table's). Printed too: the search of a table
// changed before each call (read again, line index and all), and the parts
// of each call that are not the table's: finding the media's file from its
// path (the full resolution, which a call pays only when no file is there,
// printed beside it), and its stamp.
//
// A 256 MB table, four times the kept tables' budget, of 26,843 lines of
// 10,000 bytes (every line has an index, so a search that finds nothing
// reads it all): FindDBFileLine matching on the last line, or on none, and
// GetDBFileString of the last line, each against the file read once in
// pieces of the size the table is read in. Goals: each call at most 1.5
// times that read, and the process's memory peak grown by at most 16 MB
// over the calls (a call holds a piece and a line; the file is written in
// pieces too).
//
//   bench-text-table [rounds]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
#include "player/script/text_table_stream.h"
#include "player/toolbox/file_snapshot.h"
#include "player/toolbox/mac_files.h"
#include "timing.h"
#include "goal.h"

namespace {

constexpr int kLines = 20000;
constexpr int kCellReads = 1000;
// One tick of the player's clock.
constexpr double kTickMs = 1000.0 / 60.0;
constexpr int kLargeLines = 26843;
constexpr std::size_t kLargeLineBytes = 10000;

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

bool WriteFile(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = write(file);
    return std::fclose(file) == 0 && written;
}

// Lines of kLargeLineBytes: a key, a field of padding and a number, written
// a line at a time.
bool WriteLargeTable(std::FILE* file) {
    std::string line;
    for (int k = 0; k < kLargeLines; ++k) {
        char key[32];
        std::snprintf(key, sizeof key, "row%05d\t", k);
        line = key;
        line.resize(kLargeLineBytes - 8, 'p');
        std::snprintf(key, sizeof key, "\t%06d%s", k, k + 1 < kLargeLines ? "\r" : "");
        line += key;
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) return false;
    }
    return true;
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

std::int16_t AddTextMedia(const char* name, std::uint16_t id, const tbx::FSSpec& spec) {
    lv6::MediaRecord& media = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
    media.Clear();
    media.SetName(name);
    media.SetId(id);
    media.SetKind(lv6::kMediaText);
    lv6::SetMediaFileSpec(lv6::TheScenario.LastMediaIndex, spec);
    return lv6::TheScenario.LastMediaIndex;
}

// The floor of the kept table: the whole file read into a buffer of its size.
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

// The floor of the large table: the whole file read once into one piece.
std::size_t ReadInPieces(const std::string& path, std::vector<char>& piece) {
    tbx::FilePieces file;
    tbx::FileStamp stamp;
    if (file.Open(path, stamp) != tbx::noErr) return 0;
    piece.resize(lv6::kTextTablePiece);
    std::size_t got = 0;
    while (file.Read(piece.data(), piece.size(), got) == tbx::noErr && got > 0) {
    }
    return static_cast<std::size_t>(file.Done());
}

// The processor time this thread has spent, its own and the system's for it.
double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void PrintSpread(const char* label, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s min %.3f  p50 %.3f  max %.3f ms of processor time\n", label, ms.front(), ms[ms.size() / 2],
                ms.back());
}

// Runs `f` `rounds` times and prints the spread of its processor time.
void Spread(const char* label, int rounds, const std::function<void()>& f) {
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        const double t = CpuMs();
        f();
        ms.push_back(CpuMs() - t);
    }
    PrintSpread(label, ms);
}

// Times `measured` then `floor` in processor time, round after round;
// prints each one's spread and the median of the rounds' ratios, and
// answers that median (and the median of `measured`'s times, when asked).
double RatioOfRounds(const char* measuredLabel, const char* floorLabel, int rounds,
                     const std::function<void()>& measured, const std::function<void()>& floor,
                     double* measuredMedian = nullptr) {
    std::vector<double> ms, floorMs, ratios;
    for (int r = 0; r < rounds; ++r) {
        double t = CpuMs();
        measured();
        ms.push_back(CpuMs() - t);
        t = CpuMs();
        floor();
        floorMs.push_back(CpuMs() - t);
        ratios.push_back(ms.back() / floorMs.back());
    }
    PrintSpread(measuredLabel, ms);
    PrintSpread(floorLabel, floorMs);
    const double ratio = bench_timing::Median(ratios);
    std::printf("%-44s median of the rounds' ratios %.3f\n", "", ratio);
    if (measuredMedian) *measuredMedian = bench_timing::Median(ms);
    return ratio;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;

    char folder[] = "/tmp/bench-text-table-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string path = std::string(folder) + "/table.txt";
    const std::string largePath = std::string(folder) + "/large.txt";
    const std::string bytes = TableBytes();
    tbx::FSSpec spec;
    tbx::FSSpec largeSpec;
    const auto writeTable = [&](std::FILE* file) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    };
    if (!WriteFile(path, writeTable) || tbx::FSSpecFromHostPath(path, spec) != tbx::noErr) return 1;

    lv6::ResetScenarioState();
    lv6::NewScenario(false);
    lv6::InitScriptVocabulary();
    lv6::ResetScriptContext();
    lv6::RegisterEngineStatements();
    const std::int16_t tableIndex = AddTextMedia("Table", 1, spec);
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
    const double find = RatioOfRounds(
        "FindDBFileLine, match on the last line", "floor: the file read once", rounds,
        [] { Run("FindDBFileLine \"Table\", \"key19999\", n, 0, True"); }, [&] { sink += ReadWhole(spec, buffer); });
    // A new modification time before each call: the table is read again.
    timespec touched[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    Spread("FindDBFileLine, the file changed each time", rounds, [&] {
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
    const int cellRounds = std::max(3, rounds / 5);
    double cellsMs = 0;
    RatioOfRounds(
        "1000 GetDBFileString on random lines", "floor: the file read 1000 times", cellRounds,
        [&] {
            for (const std::string& line : lines) Run(line);
        },
        [&] {
            for (int k = 0; k < kCellReads; ++k) sink += ReadWhole(spec, buffer);
        },
        &cellsMs);
    // What each call costs before the cell: the media's file found from its
    // path, then the file's stamp looked at.
    Spread("part: 1000 media files found as written", cellRounds, [&] {
        for (int k = 0; k < kCellReads; ++k) sink += lv6::MediaFileAsWritten(tableIndex).size();
    });
    Spread("not paid here: 1000 full resolutions", cellRounds, [&] {
        for (int k = 0; k < kCellReads; ++k) sink += lv6::ResolvedMediaFile(tableIndex).hostPath.size();
    });
    Spread("part: 1000 file stamps", cellRounds, [&] {
        tbx::FileStamp stamp;
        for (int k = 0; k < kCellReads; ++k) sink += tbx::StampFile(spec, stamp) == tbx::noErr;
    });
    std::remove(path.c_str());

    // The large table.
    const long peakBefore = PeakKilobytes();
    if (!WriteFile(largePath, WriteLargeTable) || tbx::FSSpecFromHostPath(largePath, largeSpec) != tbx::noErr) {
        std::printf("the large table could not be written in %s\n", folder);
        std::remove(largePath.c_str());
        rmdir(folder);
        return 1;
    }
    AddTextMedia("Large", 2, largeSpec);
    const std::string last = std::to_string(kLargeLines - 1);
    const std::string findLast = "FindDBFileLine \"Large\", \"row" + last + "\", n, 0, True";
    if (!Run(findLast) || lv6::VariableListAt(IndexOf("n")).CurrentValue() != kLargeLines - 1 ||
        !Run("GetDBFileString \"Large\", " + last + ", 2, v") ||
        lv6::VariableListAt(IndexOf("v")).TextValue() != "0" + last) {
        std::printf("the large table's last line was not found\n");
        return 1;
    }
    std::printf("large table: %d lines, %zu bytes\n", kLargeLines, kLargeLines * kLargeLineBytes - 1);
    const int largeRounds = std::max(3, rounds / 5);
    std::vector<char> piece;
    const auto floor = [&] { sink += ReadInPieces(largePath, piece); };
    const double largeFind = RatioOfRounds("large: FindDBFileLine, match on the last line",
                                           "floor: the file read once in pieces", largeRounds,
                                           [&] { Run(findLast); }, floor);
    const double largeMiss = RatioOfRounds("large: FindDBFileLine, no match", "floor: the file read once in pieces",
                                           largeRounds, [] { Run("FindDBFileLine \"Large\", \"absent\", n, 1, True"); },
                                           floor);
    const double largeCell =
        RatioOfRounds("large: GetDBFileString of the last line", "floor: the file read once in pieces", largeRounds,
                      [&] { Run("GetDBFileString \"Large\", " + last + ", 2, v"); }, floor);
    const double grown = static_cast<double>(PeakKilobytes() - peakBefore) / 1024.0;
    std::printf("memory peak: %.1f MB before the large table, grown by %.1f MB\n", peakBefore / 1024.0, grown);
    std::remove(largePath.c_str());
    rmdir(folder);

    std::printf("(%zu bytes read)\n", sink);
    bench_goal::Report(find <= 2.0, "FindDBFileLine at most 2 times the floor (%.2f)", find);
    bench_goal::Report(cellsMs <= kTickMs, "1000 GetDBFileString within a tick, %.1f ms of processor time (%.2f)",
                       kTickMs, cellsMs);
    const double largest = std::max({largeFind, largeMiss, largeCell});
    bench_goal::Report(largest <= 1.5,
                       "a call on a 256 MB table at most 1.5 times one read of the file (%.2f, %.2f, %.2f)",
                       largeFind, largeMiss, largeCell);
    bench_goal::Report(grown <= 16.0, "the memory peak grown by at most 16 MB over the 256 MB table's calls (%.1f)",
                       grown);
    return 0;
}
