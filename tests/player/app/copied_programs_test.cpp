// A copy of the program folder (bin/) in a folder of its own: every program
// and library in it finds the project's shared libraries inside the copy,
// none names a folder of the build, and none takes another library of that
// name from LD_LIBRARY_PATH; the copied player plays a scenario that ends
// itself, and the programs start quietly without a runtime folder
// variable. Their command lines and their start without a display. The
// build's own folder is never touched: other tests run from it meanwhile.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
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

// The RUNPATH and RPATH entries that `readelf -d` shows, each with its
// kind.
std::vector<std::pair<std::string, std::string>> SearchPaths(const std::string& readelf, const fs::path& file) {
    std::vector<std::pair<std::string, std::string>> entries;
    const std::optional<std::string> out = OutputOf({readelf, "-d", file.string()});
    if (!out) return {{"", "(readelf failed)"}};
    std::istringstream lines(*out);
    for (std::string line; std::getline(lines, line);) {
        const std::string kind = line.find("(RUNPATH)") != std::string::npos ? "RUNPATH"
                                 : line.find("(RPATH)") != std::string::npos  ? "RPATH"
                                                                              : "";
        const std::size_t open = line.find('['), close = line.rfind(']');
        if (kind.empty() || open == std::string::npos || close == std::string::npos) continue;
        std::stringstream list(line.substr(open + 1, close - open - 1));
        for (std::string entry; std::getline(list, entry, ':');) entries.emplace_back(kind, entry);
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
        // Searched before LD_LIBRARY_PATH: as an RPATH, not a RUNPATH.
        for (const auto& [kind, path] : SearchPaths(readelf, entry.path()))
            EXPECT_TRUE(kind == "RPATH" && path.rfind("$ORIGIN", 0) == 0 && path.find(build) == std::string::npos)
                << "searches " << path << " (" << kind << ")";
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
    for (const char* program : {"LV6Player", "Dezuravo/Dezuravo_KORDAX", "liblv6program.so", "liblv6player.so",
                                "liblv6_toolbox.so", "lv6-make-presentation", "Kordax", "kordax-bras", "kordax-sim"})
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

// What a program of the copy answers to --help (its standard error with
// its output), under the environment given.
struct HelpAnswer {
    std::optional<int> status;
    std::string text;
};
HelpAnswer HelpOf(const std::string& program, const std::vector<std::string>& environment) {
    std::vector<std::string> command = {"/usr/bin/env"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.insert(command.end(), {"/bin/sh", "-c", "exec \"$0\" --help 2>&1", program});
    testsupport::Process process(command);
    HelpAnswer answer;
    answer.status = process.Wait();
    answer.text = process.output();
    return answer;
}

// A folder named by LD_LIBRARY_PATH holds a decoy under the name of each
// library of the programs': each still loads its own, from its file's
// folder (a link to it elsewhere does not move that), or for the copy one
// folder down from the folder above; so do the libraries they need.
TEST_F(CopiedProgramsTest, NoProgramTakesALibraryOfItsOwnFromLdLibraryPath) {
    const fs::path decoys = dir.MakeFolder("decoys");
    for (const char* name : {"libkordax_programme.so", "liblv6program.so", "liblv6_toolbox.so", "liblv6player.so"})
        fs::copy_file(KDX_DECOY_LIBRARY, decoys / name);
    fs::create_symlink(copy / "Kordax", decoys / "Kordax");
    fs::create_symlink(copy / "LV6Player", decoys / "LV6Player");
    const struct {
        fs::path program;
        const char* usage;
    } cases[] = {
        {copy / "Kordax", "Utilisation : Kordax "},
        {copy / "kordax-bras", "Utilisation : kordax-bras "},
        {copy / "LV6Player", "usage: LV6Player "},
        {copy / "Dezuravo/Dezuravo_KORDAX", "usage: Dezuravo_KORDAX "},
        {copy / "lv6-make-presentation", "usage: lv6-make-presentation "},
        {decoys / "Kordax", "Utilisation : Kordax "},
        {decoys / "LV6Player", "usage: LV6Player "},
    };
    // The decoys announce themselves where nothing keeps them out.
    const HelpAnswer taken = HelpOf("/bin/true", {"LD_PRELOAD=" + (decoys / "liblv6program.so").string()});
    ASSERT_TRUE(testsupport::ExitedWith(taken.status, 97)) << testsupport::Describe(taken.status) << taken.text;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.string());
        const HelpAnswer answer = HelpOf(c.program.string(), {"LD_LIBRARY_PATH=" + decoys.string()});
        EXPECT_TRUE(testsupport::ExitedWith(answer.status, 0)) << testsupport::Describe(answer.status) << answer.text;
        EXPECT_EQ(answer.text.rfind(c.usage, 0), 0u) << answer.text;
    }
}

// The processes under pid, itself included.
std::vector<pid_t> ProcessTree(pid_t pid) {
    std::vector<pid_t> tree = {pid};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        std::ifstream children("/proc/" + std::to_string(tree[i]) + "/task/" + std::to_string(tree[i]) + "/children");
        for (pid_t child; children >> child;) tree.push_back(child);
    }
    return tree;
}

// A process of the tree has made its Qt application (the platform plugin
// is loaded, so whatever Qt's start prints is printed or on its way) and
// takes SIGTERM, which it answers once that start is over.
bool SomeProcessStartedQt(pid_t pid) {
    for (pid_t process : ProcessTree(pid)) {
        const std::string proc = "/proc/" + std::to_string(process);
        std::ifstream maps(proc + "/maps"), status(proc + "/status");
        const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        if (mapped.find("libqoffscreen") == std::string::npos) continue;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1)
                return true;
    }
    return false;
}

std::string UserName() {
    const passwd* user = getpwuid(geteuid());
    return user ? user->pw_name : std::to_string(geteuid());
}

// Where runtime-<user> lies before the start: nothing, a folder others may
// read, or a link to a folder of ours (never to be taken: another user
// could have put it there).
enum class Before { kNothing, kOpenFolder, kLink };

struct QuietStartCase {
    const char* name;
    std::vector<std::string> command;  // programs of the copy by name; "@" the scenario
    bool endsByItself;
    Before before;
};

void PrintTo(const QuietStartCase& c, std::ostream* os) { *os << c.name; }

class QuietStart : public CopiedProgramsTest, public ::testing::WithParamInterface<QuietStartCase> {};

// Qt's start says "XDG_RUNTIME_DIR not set" where the variable is unset (su,
// ssh, a service); each program names the folder Qt would take first,
// made as Qt wants it (0700, ours), so none says it.
TEST_P(QuietStart, WithoutTheRuntimeVariableTheStartSaysNothingOfIt) {
    const QuietStartCase& c = GetParam();
    const std::string own = std::string("quiet-") + c.name;
    const std::string tmp = dir.MakeFolder(own + "/tmp");
    const fs::path runtime = fs::path(tmp) / ("runtime-" + UserName());
    const std::string target = dir.MakeFolder(own + "/elsewhere");
    ASSERT_EQ(chmod(target.c_str(), 0700), 0);
    if (c.before == Before::kOpenFolder) {
        ASSERT_EQ(mkdir(runtime.c_str(), 0755), 0);
        ASSERT_EQ(chmod(runtime.c_str(), 0755), 0);  // whatever the umask
    }
    if (c.before == Before::kLink) fs::create_directory_symlink(target, runtime);

    std::vector<std::string> command = {"/usr/bin/env", "-u", "XDG_RUNTIME_DIR", "TMPDIR=" + tmp,
                                        "XDG_CONFIG_HOME=" + dir.MakeFolder(own + "/config"), "QT_QPA_PLATFORM=offscreen",
                                        "/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
    for (const std::string& part : c.command)
        command.push_back(part == "@" ? WriteSelfEndingScenario(dir) : fs::exists(copy / part) ? (copy / part).string() : part);
    testsupport::Process program(command);
    ASSERT_GT(program.pid(), 0);
    if (!c.endsByItself) {
        // The stop signals are taken before Qt starts: under a link, what Qt
        // says of it is waited for too, a stop may come before it otherwise.
        ASSERT_TRUE(program.WaitUntil([&](const std::string& output) {
            return SomeProcessStartedQt(program.pid()) &&
                   (c.before != Before::kLink || output.find("XDG_RUNTIME_DIR not set") != std::string::npos);
        })) << program.output();
        ASSERT_EQ(kill(program.pid(), SIGTERM), 0);
    }
    const std::optional<int> status = program.Wait();
    ASSERT_TRUE(status) << program.output();
    if (c.endsByItself) {
        EXPECT_TRUE(testsupport::ExitedWith(status, 0)) << testsupport::Describe(status);
    }

    struct stat st {};
    if (c.before == Before::kLink) {
        // Not taken: Qt says why, and nothing of the program lands there.
        EXPECT_NE(program.output().find("XDG_RUNTIME_DIR not set"), std::string::npos) << program.output();
        EXPECT_TRUE(fs::is_empty(target));
        return;
    }
    EXPECT_EQ(program.output().find("XDG_RUNTIME_DIR"), std::string::npos) << program.output();
    EXPECT_EQ(program.output().find("runtime directory"), std::string::npos) << program.output();
    ASSERT_EQ(lstat(runtime.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

INSTANTIATE_TEST_SUITE_P(
    , QuietStart,
    ::testing::Values(QuietStartCase{"Player", {"LV6Player", "@"}, true, Before::kNothing},
                      QuietStartCase{"PlayerOverAnOpenFolder", {"LV6Player", "@"}, true, Before::kOpenFolder},
                      QuietStartCase{"PlayerBesideALink", {"LV6Player", "@"}, true, Before::kLink},
                      QuietStartCase{"BenchUnderTheSimulator", {"kordax-sim", "--", "Kordax"}, false, Before::kNothing},
                      QuietStartCase{"BenchOverAnOpenFolder", {"kordax-sim", "--", "Kordax"}, false, Before::kOpenFolder},
                      QuietStartCase{"BenchBesideALink", {"kordax-sim", "--", "Kordax"}, false, Before::kLink},
                      QuietStartCase{"ArmTestPanel", {"kordax-sim", "--", "kordax-bras"}, false, Before::kNothing}),
    [](const ::testing::TestParamInfo<QuietStartCase>& info) { return std::string(info.param.name); });

// --- Every program's command line ------------------------------------------------

// Each file under the folder with its size and modification time.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> TreeOf(const fs::path& root) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        std::error_code error;
        const std::uintmax_t size = entry.is_regular_file() ? entry.file_size(error) : 0;
        tree[fs::relative(entry.path(), root).string()] = {size, entry.last_write_time(error)};
    }
    return tree;
}

struct Answer {
    std::optional<int> status;
    std::string out;
    std::string err;
};

struct ProgramCase {
    const char* program;  // in the copy
    const char* usage;    // what its usage's first line starts with
    std::vector<std::string> alsoRefused;  // another line it refuses, past the options
    // For a program with windows: its lines that open them, and what it says
    // with no display named, and with one named that does not answer.
    std::vector<std::vector<std::string>> windowLines = {};
    const char* noDisplay = "";
    const char* deadDisplay = "";
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.program; }

class CommandLines : public CopiedProgramsTest, public ::testing::WithParamInterface<ProgramCase> {
protected:
    // The program of the copy with these arguments, in an empty folder of
    // its own, with empty home, settings and temporary folders, and no
    // display: the answers need none.
    Answer Run(const std::vector<std::string>& arguments, const std::string& display = "") {
        const std::string errors = dir / "errors.txt";
        std::vector<std::string> command = {"/usr/bin/env",    "-C",        work,
                                            "-u",              "DISPLAY",   "-u",
                                            "WAYLAND_DISPLAY", "-u",        "QT_QPA_PLATFORM",
                                            "HOME=" + home,    "TMPDIR=" + tmp, "XDG_CONFIG_HOME=" + config,
                                            "KDX_ERRORS=" + errors};
        if (!display.empty()) command.push_back("DISPLAY=" + display);
        command.insert(command.end(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$KDX_ERRORS\"",
                                       (copy / GetParam().program).string()});
        command.insert(command.end(), arguments.begin(), arguments.end());
        testsupport::Process process(command);
        Answer answer;
        answer.status = process.Wait();
        answer.out = process.output();
        answer.err = lv6test::ReadFileText(errors);
        return answer;
    }
    void ExpectNothingWritten(const std::string& what) {
        for (const std::string& folder : {work, home, tmp, config})
            EXPECT_TRUE(fs::is_empty(folder)) << what << " wrote into " << folder;
        EXPECT_TRUE(TreeOf(copy) == before) << what << " changed the program folder";
    }
    void SetUp() override {
        CopiedProgramsTest::SetUp();
        const std::string own = std::string("lines-") + fs::path(GetParam().program).filename().string();
        work = dir.MakeFolder(own + "/work");
        home = dir.MakeFolder(own + "/home");
        tmp = dir.MakeFolder(own + "/tmp");
        config = dir.MakeFolder(own + "/config");
        before = TreeOf(copy);
    }

    std::string work, home, tmp, config;
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> before;
};

TEST_P(CommandLines, HelpPrintsTheUsageAndAnUnknownOptionIsRefusedWithIt) {
    const std::string usage = GetParam().usage;
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const Answer answer = Run({help});
        EXPECT_TRUE(testsupport::ExitedWith(answer.status, 0)) << testsupport::Describe(answer.status) << answer.err;
        EXPECT_EQ(answer.out.rfind(usage, 0), 0u) << answer.out;
        EXPECT_EQ(answer.err, "");
        ExpectNothingWritten(help);
    }
    const Answer answer = Run({"--bogus"});
    EXPECT_TRUE(testsupport::ExitedWith(answer.status, 2)) << testsupport::Describe(answer.status);
    EXPECT_EQ(answer.out, "");
    EXPECT_NE(answer.err.find("--bogus"), std::string::npos) << answer.err;
    EXPECT_NE(answer.err.find("\n" + usage), std::string::npos) << answer.err;
    ExpectNothingWritten("--bogus");

    const Answer other = Run(GetParam().alsoRefused);
    EXPECT_TRUE(testsupport::ExitedWith(other.status, 2)) << testsupport::Describe(other.status);
    EXPECT_NE(other.err.find(usage), std::string::npos) << other.err;
    ExpectNothingWritten("a line past the options");
}

const ProgramCase kKordax{
    "Kordax", "Utilisation : Kordax ", {"Kordax.kdxcnf"}, {{}},
    "Kordax : ce programme a besoin d'un affichage pour ses fenêtres (ni DISPLAY ni WAYLAND_DISPLAY n'est défini)\n",
    "Kordax : ce programme a besoin d'un affichage pour ses fenêtres (le système de fenêtres n'a pas démarré, voir "
    "ci-dessus)\n"};
const ProgramCase kKordaxBras{"kordax-bras", "Utilisation : kordax-bras ", {"--can", "a.kdxcnf", "b.kdxcnf"},
                              {{}, {"--can", "a.kdxcnf"}},
                              "kordax-bras : ce programme a besoin d'un affichage pour ses fenêtres (ni DISPLAY ni "
                              "WAYLAND_DISPLAY n'est défini)\n",
                              "kordax-bras : ce programme a besoin d'un affichage pour ses fenêtres (le système de "
                              "fenêtres n'a pas démarré, voir ci-dessus)\n"};
const ProgramCase kPlayer{
    "LV6Player", "usage: LV6Player ", {"a.lvp", "b.lvp"}, {{}, {"a.lvp", "==10,20", "---1", "-=My", "Kid"}, {"--edit"}},
    "LV6Player: needs a display for its windows (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
    "LV6Player: needs a display for its windows (the window system did not start: see above)\n"};
const ProgramCase kPresentation{
    "Dezuravo/Dezuravo_KORDAX", "usage: Dezuravo_KORDAX ", {"--edit", "a.lv6", "b.lv6"}, {{}},
    "Dezuravo_KORDAX: needs a display for its windows (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
    "Dezuravo_KORDAX: needs a display for its windows (the window system did not start: see above)\n"};

std::string ParamName(const ::testing::TestParamInfo<ProgramCase>& info) {
    std::string name = fs::path(info.param.program).filename().string();
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    , CommandLines,
    ::testing::Values(kKordax, kKordaxBras, ProgramCase{"kordax-sim", "usage: kordax-sim ", {"--load", "4"}}, kPlayer,
                      kPresentation, ProgramCase{"lv6-make-presentation", "usage: lv6-make-presentation ", {"d.txt"}},
                      ProgramCase{"lv6-make-script-demo", "usage: lv6-make-script-demo ", {"a", "b"}},
                      ProgramCase{"lv6-make-interface-pictures", "usage: lv6-make-interface-pictures ", {}}),
    ParamName);

// A display number no X server of this machine serves.
std::string DeadDisplay() {
    for (int number = 4711;; ++number) {
        std::error_code error;
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(number), error) && !error)
            return ":" + std::to_string(number);
    }
}

// The programs with windows started where there is no display: one line
// says so, in the program's language, and they end with status 1 (not
// the window system's abort), having written nothing.
class WithoutADisplay : public CommandLines {};

TEST_P(WithoutADisplay, TheProgramSaysSoInOneLineAndEndsWithStatus1) {
    const ProgramCase& c = GetParam();
    for (const std::vector<std::string>& line : c.windowLines) {
        std::string text;
        for (const std::string& a : line) text += a + " ";
        SCOPED_TRACE(text);
        const Answer answer = Run(line);
        EXPECT_TRUE(testsupport::ExitedWith(answer.status, 1)) << testsupport::Describe(answer.status) << answer.err;
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(answer.err, c.noDisplay);
        ExpectNothingWritten(text);
    }
    // A display named that does not answer: the window system's reason,
    // then the program's line.
    const Answer answer = Run(c.windowLines.front(), DeadDisplay());
    EXPECT_TRUE(testsupport::ExitedWith(answer.status, 1)) << testsupport::Describe(answer.status) << answer.err;
    const std::string said = c.deadDisplay;
    EXPECT_TRUE(answer.err.size() > said.size() && answer.err.compare(answer.err.size() - said.size(), said.size(),
                                                                     said) == 0)
        << answer.err;
}

INSTANTIATE_TEST_SUITE_P(, WithoutADisplay, ::testing::Values(kKordax, kKordaxBras, kPlayer, kPresentation),
                         ParamName);

// The example of the bench's usage, run as it is written from another
// folder, PATH without the program's: the simulator starts the bench. Its
// folder's name needs quoting in the shell.
TEST_F(CopiedProgramsTest, TheBenchsUsageGivesAnExampleThatRunsFromAnyFolder) {
    const fs::path folder = dir.MakeFolder("the bench's \"own\" $folder");
    for (const char* file : {"Kordax", "kordax-sim", "libkordax_programme.so"})
        fs::copy_file(copy / file, folder / file);
    const std::optional<std::string> usage = OutputOf({(folder / "Kordax").string(), "--help"});
    ASSERT_TRUE(usage);
    std::string example = usage->substr(0, usage->size() - 1);
    example = example.substr(example.rfind('\n') + 1);
    example = example.substr(example.find_first_not_of(' '));
    SCOPED_TRACE(example);
    testsupport::Process run({"/usr/bin/env", "-C", dir.MakeFolder("elsewhere"), "PATH=/usr/bin:/bin", "/bin/sh", "-c",
                              example + " --help"});
    const std::optional<int> status = run.Wait();
    EXPECT_TRUE(testsupport::ExitedWith(status, 0)) << testsupport::Describe(status) << run.output();
    EXPECT_NE(run.output().find("Utilisation : Kordax [-h | --help]"), std::string::npos) << run.output();
}

}  // namespace
}  // namespace copied_programs_test
