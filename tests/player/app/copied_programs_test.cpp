// A copy of the program folder (bin/) in a folder of its own: every program
// and library in it finds the project's shared libraries inside the copy,
// none names a folder of the build, and the copied player plays a scenario
// that ends itself. The build's own folder is never touched: other tests
// run from it meanwhile.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "support/xvfb.h"

namespace copied_programs_test {
namespace {

namespace fs = std::filesystem;

bool IsElfFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, 4) && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

// What a program prints on its standard output, or nothing when it did not
// end well within the deadline.
std::optional<std::string> OutputOf(const std::vector<std::string>& command) {
    testsupport::Process process(command);
    const std::optional<int> status = process.Wait();
    if (!testsupport::ExitedWith(status, 0)) return std::nullopt;
    return process.output();
}

// The RUNPATH and RPATH entries that `readelf -d` shows.
std::vector<std::string> SearchPaths(const std::string& readelf, const fs::path& file) {
    std::vector<std::string> entries;
    const std::optional<std::string> out = OutputOf({readelf, "-d", file.string()});
    if (!out) return {"(readelf failed)"};
    std::istringstream lines(*out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(RUNPATH)") == std::string::npos && line.find("(RPATH)") == std::string::npos) continue;
        const std::size_t open = line.find('['), close = line.rfind(']');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::stringstream list(line.substr(open + 1, close - open - 1));
        for (std::string entry; std::getline(list, entry, ':');) entries.push_back(entry);
    }
    return entries;
}

// Each library `ldd` lists, with where it resolves ("not found" when it
// does not).
std::map<std::string, std::string> ResolvedLibraries(const std::string& ldd, const fs::path& file) {
    std::map<std::string, std::string> libraries;
    const std::optional<std::string> out = OutputOf({ldd, file.string()});
    if (!out) return {{"(ldd failed)", "not found"}};
    std::istringstream lines(*out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t arrow = line.find(" => ");
        if (arrow == std::string::npos) continue;
        const std::size_t start = line.find_first_not_of(" \t");
        std::string where = line.substr(arrow + 4);
        where = where.substr(0, where.find(" ("));
        libraries[line.substr(start, arrow - start)] = where;
    }
    return libraries;
}

// One copy for the suite: the folder holds every program with its
// debugging information.
class CopiedProgramsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new lv6test::TempDir;
        std::error_code error;
        fs::copy(KDX_RUNTIME_DIR, fs::path(folder->path()) / "bin",
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        copyError = error ? error.message() : std::string();
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(copyError.empty()) << copyError; }

    static inline lv6test::TempDir* folder = nullptr;
    static inline std::string copyError;
    const lv6test::TempDir& dir = *folder;
    const fs::path copy = fs::path(folder->path()) / "bin";
};

TEST_F(CopiedProgramsTest, EveryProgramAndLibraryFindsTheProjectLibrariesInsideTheCopy) {
    const std::string readelf = testsupport::FindInPath("readelf");
    const std::string ldd = testsupport::FindInPath("ldd");
    if (readelf.empty() || ldd.empty()) GTEST_SKIP() << "readelf or ldd is not installed";
    const std::string build = fs::canonical(KDX_BUILD_DIR).string();
    const std::string inside = fs::canonical(copy).string() + "/";

    std::set<std::string> seen;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(copy)) {
        if (!entry.is_regular_file() || !IsElfFile(entry.path())) continue;
        const std::string name = fs::relative(entry.path(), copy).string();
        seen.insert(name);
        SCOPED_TRACE(name);
        for (const std::string& path : SearchPaths(readelf, entry.path()))
            EXPECT_TRUE(path.rfind("$ORIGIN", 0) == 0 && path.find(build) == std::string::npos)
                << "searches " << path;
        for (const auto& [library, where] : ResolvedLibraries(ldd, entry.path())) {
            EXPECT_NE(where, "not found") << library;
            if (library.rfind("liblv6", 0) != 0) continue;
            std::error_code error;
            const std::string real = fs::weakly_canonical(where, error).string();
            EXPECT_EQ(real.rfind(inside, 0), 0u) << library << " => " << where;
        }
    }
    // The walk reached the programs, the copy of the player one folder
    // down, the tools and the libraries.
    for (const char* program : {"LV6Player", "Dezuravo/Dezuravo_KORDAX", "liblv6player.so", "liblv6_toolbox.so",
                                "lv6-make-presentation", "Kordax", "kordax-bras", "kordax-sim"})
        EXPECT_EQ(seen.count(program), 1u) << program;
}

// A scenario whose opening stops the run: the player ends by itself.
std::string WriteSelfEndingScenario(const lv6test::TempDir& dir) {
    lv6write::TestScenario s;
    s.width = 120;
    s.height = 80;
    s.header.startScreen = 1;
    lv6test::AddOneScreen(s, lv6write::WideColor(0x336699));
    lv6write::TestCommand stop;
    stop.name = "Fin";
    stop.id = 1;
    stop.type = 3;   // stop
    stop.scope = 3;  // the screen
    stop.ownerId = 1;
    stop.trigger = 26;
    stop.eventName = "Open scenario";
    s.commands = {stop};
    const std::string path = dir / "ends.lvp";
    std::ofstream(path, std::ios::binary) << lv6write::PackedScenarioBytes(s);
    return path;
}

TEST_F(CopiedProgramsTest, TheCopiedPlayerAndItsCopyOneFolderDownPlayAndEnd) {
    const std::string scenario = WriteSelfEndingScenario(dir);
    const std::string config = dir.MakeFolder("config");
    for (const char* program : {"LV6Player", "Dezuravo/Dezuravo_KORDAX"}) {
        SCOPED_TRACE(program);
        testsupport::Process player({(copy / program).string(), scenario},
                                    {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config});
        const std::optional<int> status = player.Wait();
        EXPECT_TRUE(testsupport::ExitedWith(status, 0)) << testsupport::Describe(status);
    }
}

}  // namespace
}  // namespace copied_programs_test
