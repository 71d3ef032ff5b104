// Stop requests from outside (SIGINT, SIGTERM, SIGHUP): the bench program
// under the board simulator ends with its exit sequence and status 0, the
// simulator serving the board until then; a stop inside a window that put in
// settings of its own saves the user's; the engine serves the request in
// every kind of loop, merges a repeated request and gives way to an
// insistent one.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/app/program_start.h"
#include "bench/app/response_record.h"
#include "bench/app/response_settings.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/link/units.h"
#include "bench/rte/temp_folder.h"
#include "support/bench/servo_settings.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using testsupport::Describe;
using testsupport::ExitedWith;
using testsupport::Process;
constexpr auto kDeadline = testsupport::kDefaultDeadline;

// A program folder of its own beside the tests (on their file system, so the
// program is linked in rather than copied), removed afterwards.
class ProgramFolder {
public:
    ProgramFolder() {
        std::string pattern = (fs::current_path() / "stop_request_XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ProgramFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

    // The program placed in the folder, with the library its launcher loads
    // when it has one; its folder is where it keeps its files.
    std::string Place(const std::string& program) const {
        const fs::path library = fs::path(program).parent_path() / "libkordax_programme.so";
        if (fs::exists(library)) Link(library.string());
        return Link(program);
    }

private:
    std::string Link(const std::string& file) const {
        const std::string to = *this / fs::path(file).filename().string();
        std::error_code error;
        fs::create_hard_link(file, to, error);
        if (error) fs::copy_file(file, to, error);
        return to;
    }

public:

private:
    std::string path_;
};

// The bench's own first-run configuration with board 1 present (on COM2,
// generation 1, where the simulator serves its default board).
void WriteConfigWithBoard1(const std::string& folder) {
    rte_test::CurrentFolderGuard here(folder);
    KorRazTable();
    KdxInitConf();
    KorChargerConf(kKdxFichierConf);
    KorCarte c = KorG.carte(1);
    c.setPresent(1);
    KorSauverConf(kKdxFichierConf);
    KorRazTable();
}

std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The last orders of the log, one a line, for a failure's message.
std::string Tail(const std::vector<std::string>& orders, std::size_t count = 12) {
    std::string tail;
    for (std::size_t i = orders.size() > count ? orders.size() - count : 0; i < orders.size(); ++i)
        tail += orders[i] + "\n";
    return tail;
}

std::vector<std::string> SimAndProgram(const std::string& log, const std::vector<std::string>& command) {
    std::vector<std::string> argv = {KDX_SIM, "--log", log, "--"};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

const std::vector<std::string> kEnvironment = {"QT_QPA_PLATFORM=offscreen",
                                               std::string("KORDAX_PANELS=") + KDX_PANELS_DIR};

// The bench under the simulator, sent SIGTERM once it says it is ready:
// it ends with its exit sequence, status 0.
void TermWhenReady(Process& sim) {
    ASSERT_GT(sim.pid(), 0);
    ASSERT_TRUE(sim.WaitFor("ready ")) << sim.output();
    const pid_t bench = sim.NumberAfter("ready ");
    ASSERT_GT(bench, 0);
    ASSERT_EQ(kill(bench, SIGTERM), 0);
    const auto status = sim.Wait();
    EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status) << "\n" << sim.output();
}

// ---- The bench at its desk, board 1 loaded, stopped in the ways it can be.

enum class Stop { kTermToProgram, kHangUpToSimulator, kCtrlCInTheTerminal };

struct DeskCase {
    const char* name;
    Stop stop;
};

void PrintTo(const DeskCase& c, std::ostream* os) { *os << c.name; }

class StopAtTheDesk : public testing::TestWithParam<DeskCase> {};

TEST_P(StopAtTheDesk, SavesTheSettingsStopsTheAxesCutsThePowerAndEndsWithStatus0) {
    ProgramFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string program = folder.Place(KDX_STOP_HELPER);
    WriteConfigWithBoard1(folder.path());
    const auto stamp = fs::file_time_type::clock::now() - 1h;
    fs::last_write_time(folder / kKdxFichierConf, stamp);
    const std::string log = folder / "orders.log";

    int master = -1;
    std::string tty;
    if (GetParam().stop == Stop::kCtrlCInTheTerminal) {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        tty = ptsname(master);
    }
    struct CloseMaster {
        int fd;
        ~CloseMaster() {
            if (fd >= 0) close(fd);
        }
    } closeMaster{master};

    Process sim(SimAndProgram(log, {program, "bench"}), kEnvironment, tty);
    ASSERT_GT(sim.pid(), 0);
    ASSERT_TRUE(sim.WaitFor("ready ")) << sim.output();
    const pid_t bench = sim.NumberAfter("ready ");
    ASSERT_GT(bench, 0);
    switch (GetParam().stop) {
        case Stop::kTermToProgram: ASSERT_EQ(kill(bench, SIGTERM), 0); break;
        case Stop::kHangUpToSimulator: ASSERT_EQ(kill(sim.pid(), SIGHUP), 0); break;
        case Stop::kCtrlCInTheTerminal: {
            // The terminal's interrupt character: SIGINT to its foreground
            // group, the simulator and the program alike.
            const char interrupt = 0x03;
            ASSERT_EQ(write(master, &interrupt, 1), 1);
            break;
        }
    }
    const auto status = sim.Wait();
    EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status) << "\n" << sim.output();

    const auto orders = Lines(log);
    ASSERT_GE(orders.size(), 3u) << "the simulator's log holds too few orders";
    EXPECT_EQ(orders.front(), "1 G");
    // The last orders the board took: the stop (flag 0), then the power cut.
    EXPECT_EQ(orders[orders.size() - 2], "1 E 00") << Tail(orders) << sim.output();
    EXPECT_EQ(orders.back(), "1 K") << Tail(orders);
    EXPECT_TRUE(fs::exists(folder / kKdxFichierParamDyn));
    EXPECT_GT(fs::last_write_time(folder / kKdxFichierConf), stamp);
}

INSTANTIATE_TEST_SUITE_P(, StopAtTheDesk,
                         testing::Values(DeskCase{"SigtermToTheProgram", Stop::kTermToProgram},
                                         DeskCase{"SighupToTheSimulator", Stop::kHangUpToSimulator},
                                         DeskCase{"CtrlCInTheTerminal", Stop::kCtrlCInTheTerminal}),
                         [](const testing::TestParamInfo<DeskCase>& info) { return info.param.name; });

// A stop asks nothing, not even about a save that fails: with the board
// configuration made read-only, the bench still ends with its exit
// sequence and status 0, says on its error output which file was not
// saved and why, and leaves the file as it was.
TEST(StopWithASaveThatFails, SaysItOnTheErrorOutputAndStillEnds) {
    ProgramFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string program = folder.Place(KDX_STOP_HELPER);
    WriteConfigWithBoard1(folder.path());
    const std::string conf = folder / kKdxFichierConf;
    std::ifstream in(conf, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in), {}};
    fs::permissions(conf, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string log = folder / "orders.log";

    std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
    for (const std::string& a : SimAndProgram(log, {program, "bench"})) command.push_back(a);
    Process sim(command, kEnvironment);
    ASSERT_NO_FATAL_FAILURE(TermWhenReady(sim));

    EXPECT_NE(sim.output().find("CONFIGURATION CARTES KOR :\nFichier de configuration non enregistré : Kordax.kdxcnf\n"
                                "L'écriture a échoué (accès refusé)"),
              std::string::npos)
        << sim.output();
    std::ifstream after(conf, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);
    const auto orders = Lines(log);
    ASSERT_GE(orders.size(), 2u);
    EXPECT_EQ(orders.back(), "1 K") << Tail(orders);
    fs::permissions(conf, fs::perms::owner_write, fs::perm_options::add);
}

// ---- A stop inside a window that put in settings of its own (an exercise,
// the torque sweep, a calibration not validated): what is saved is what the
// user had set, byte for byte.

std::string FileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Where two images differ: "offset: was -> now", the first few.
std::string Differences(const std::string& was, const std::string& now) {
    std::ostringstream out;
    if (was.size() != now.size()) out << "size " << was.size() << " -> " << now.size() << "; ";
    int shown = 0;
    for (std::size_t i = 0; i < was.size() && i < now.size() && shown < 8; ++i) {
        if (was[i] == now[i]) continue;
        out << i << ": " << int(static_cast<unsigned char>(was[i])) << " -> "
            << int(static_cast<unsigned char>(now[i])) << "; ";
        ++shown;
    }
    return out.str();
}

// The user's settings as the servo window and the response window save
// them: board 1 present in closed loop with its own gains, speed and
// tolerances; an acquisition of 1000 ms with more channels ticked than the
// exercises show, a load and a plane of its own.
void WriteUserSettings(const std::string& folder) {
    rte_test::CurrentFolderGuard here(folder);
    KorRazTable();
    KdxInitConf();
    KorChargerConf(kKdxFichierConf);
    testsupport::BenchServoSettings(1, 120);
    KorCarte c = KorG.carte(1);
    c.setPresent(1);
    c.setKi(2);
    c.setKd(5);
    c.setVitesseMax(static_cast<int>(1.2 * c.ptsParRadian()));
    c.setTolerance16(KorPasEnPts(1, 5.0));
    c.setTolerance8(KorPasEnPts(1, 2.0));
    // Saved by the running bench, the table notes the boards powered.
    KorG.carte(0).setPuissance(1);
    KorSauverConf(kKdxFichierConf);
    KorRazTable();

    KorDynG = KorDynReponse();
    KorDynChargeParam("no such file");  // the defaults
    for (int voie : {kKorDynConsigne, kKorDynPosition, kKorDynCommande, kKorDynVoie6}) KorDynG.setAffichee(voie, 1);
    KorDynG.setCouleur(kKorDynCourant, 0x123456);
    KorDynG.setCouleurFond(0xEEEEDD);
    KorDynG.setDuree(1000);
    KorDynG.setDecalage(40);
    KorDynG.setCharge(1);
    KorDynG.setPlan(1);
    KorDynSauveParam(kKdxFichierParamDyn);
    KorDynG = KorDynReponse();
}

// The parameter orders ('H') board 1 took, in order: their KP byte.
std::vector<int> GainsLoaded(const std::vector<std::string>& orders) {
    std::vector<int> kp;
    for (const std::string& o : orders) {
        if (o.rfind("1 H ", 0) == 0 && o.size() >= 9) kp.push_back(std::stoi(o.substr(7, 2), nullptr, 16));
    }
    return kp;
}

struct WindowCase {
    const char* name;
    const char* window;
    int borrowedKp;  // the KP the window loads onto the board; 0: none
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class StopInABorrowingWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(StopInABorrowingWindow, SavesTheUsersSettingsByteForByteAndLoadsNothingMore) {
    ProgramFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string program = folder.Place(KDX_STOP_HELPER);
    for (const char* text : {"TP_ASS1.KDX", "TP_ASS2.KDX", "TP_ASS3.KDX"})
        fs::copy_file(std::string(KDX_DATA_DIR) + "/" + text, folder / text);
    WriteUserSettings(folder.path());
    const std::string conf = FileBytes(folder / kKdxFichierConf);
    const std::string dyn = FileBytes(folder / kKdxFichierParamDyn);
    ASSERT_EQ(conf.size(), KorConfCartes::kTaille);
    ASSERT_EQ(dyn.size(), static_cast<std::size_t>(kKorDynTailleParam));
    const std::string log = folder / "orders.log";

    std::vector<std::string> command = {program, "bench"};
    if (*GetParam().window) command.push_back(GetParam().window);
    Process sim(SimAndProgram(log, command), kEnvironment, "", std::chrono::seconds(120));
    ASSERT_NO_FATAL_FAILURE(TermWhenReady(sim));

    const std::string confSaved = FileBytes(folder / kKdxFichierConf);
    const std::string dynSaved = FileBytes(folder / kKdxFichierParamDyn);
    EXPECT_TRUE(confSaved == conf) << "Kordax.kdxcnf, at " << Differences(conf, confSaved);
    EXPECT_TRUE(dynSaved == dyn) << "Kordax2.dyncnf, at " << Differences(dyn, dynSaved);

    // The window's settings did reach the board; the stop put the user's
    // back in the table only: it loaded nothing more before its stop and
    // power cut.
    const auto orders = Lines(log);
    ASSERT_GE(orders.size(), 3u) << "the simulator's log holds too few orders";
    const auto gains = GainsLoaded(orders);
    ASSERT_FALSE(gains.empty());
    EXPECT_EQ(gains.front(), 120);
    EXPECT_EQ(gains.back(), GetParam().borrowedKp ? GetParam().borrowedKp : 120);
    EXPECT_EQ(orders[orders.size() - 2], "1 E 00") << Tail(orders) << sim.output();
    EXPECT_EQ(orders.back(), "1 K") << Tail(orders);
}

INSTANTIATE_TEST_SUITE_P(, StopInABorrowingWindow,
                         testing::Values(WindowCase{"AtTheDesk", "", 0},
                                         WindowCase{"Exercise1", "tp1", 100},
                                         WindowCase{"Exercise2", "tp2", 150},
                                         WindowCase{"Exercise3Page3", "tp3", 50},
                                         WindowCase{"Exercise3OfferToPlaceTheArm", "tp3-placing", 50},
                                         WindowCase{"TorqueWindow", "torque", 100},
                                         WindowCase{"CalibrationPastStep1", "calibration", 0}),
                         [](const testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

// A window left by its own button gives its loan back for good: a stop
// later saves what the user set after it.
TEST(StopAfterABorrowingWindow, SavesWhatTheUserValidatedSince) {
    ProgramFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string program = folder.Place(KDX_STOP_HELPER);
    WriteUserSettings(folder.path());
    Process sim(SimAndProgram(folder / "orders.log", {program, "bench", "torque-then-servo"}), kEnvironment, "",
                std::chrono::seconds(120));
    ASSERT_NO_FATAL_FAILURE(TermWhenReady(sim));
    rte_test::CurrentFolderGuard here(folder.path());
    KorRazTable();
    KorChargerConf(kKdxFichierConf);
    EXPECT_EQ(KorG.carte(1).kp(), 130);
    KorRazTable();
}

// ---- A stop during an acquisition, the board silent from the stop on (the
// helper leaves its answers unread): the stop order goes out first and alone,
// the answers are awaited no longer than the stop's budget, and the program
// ends with status 0, its last orders the stop and the power cut.
TEST(StopDuringAnAcquisition, StopsTheArmFirstAndWaitsForASilentBoardNoLongerThanItsBudget) {
    ProgramFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string program = folder.Place(KDX_STOP_HELPER);
    WriteUserSettings(folder.path());
    const std::string log = folder / "orders.log";
    Process sim(SimAndProgram(log, {program, "bench", "acquisition"}), kEnvironment, "", std::chrono::seconds(120));
    ASSERT_GT(sim.pid(), 0);
    ASSERT_TRUE(sim.WaitFor("ready ")) << sim.output();
    const pid_t bench = sim.NumberAfter("ready ");
    ASSERT_GT(bench, 0);
    const auto stoppedAt = Clock::now();
    ASSERT_EQ(kill(bench, SIGTERM), 0);
    const auto status = sim.Wait();
    const auto took = Clock::now() - stoppedAt;
    EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status) << "\n" << sim.output();

    std::string wrote;
    double awaited = 0;
    std::istringstream output(sim.output());
    for (std::string line; std::getline(output, line);) {
        if (line.rfind("stop: wrote ", 0) == 0) wrote += (wrote.empty() ? "" : " ") + line.substr(12);
        if (line.rfind("stop: awaited ", 0) == 0) awaited += std::atof(line.c_str() + 14);
    }
    // A stop that comes while an order's bytes go out lets that order end
    // first: its last bytes may come before the stop's, but no order begins.
    const std::string stop = "45 00 4B";
    ASSERT_GE(wrote.size(), stop.size()) << sim.output();
    EXPECT_EQ(wrote.substr(wrote.size() - stop.size()), stop) << sim.output();
    const std::string rest = wrote.size() > stop.size() ? wrote.substr(0, wrote.size() - stop.size() - 1) : "";
    EXPECT_LE(awaited, kKorAttenteReponsesArret + 0.005) << sim.output();
    const auto orders = Lines(log);
    ASSERT_GE(orders.size(), 3u) << "the simulator's log holds too few orders";
    EXPECT_EQ(orders[orders.size() - 2], "1 E 00") << Tail(orders);
    EXPECT_EQ(orders.back(), "1 K") << Tail(orders);
    if (!rest.empty()) {
        // The order under way, as the board took it: its letter's code and
        // its bytes; what went out after the stop is a part of its end.
        std::istringstream fields(orders[orders.size() - 3]);
        std::string board, letter, bytes, byte;
        fields >> board >> letter;
        char code[8];
        std::snprintf(code, sizeof code, "%02X", letter.size() == 1 ? static_cast<unsigned char>(letter[0]) : 0);
        bytes = letter.size() == 1 ? code : letter.substr(1);
        while (fields >> byte) bytes += " " + byte;
        EXPECT_LT(rest.size(), bytes.size()) << "an order began after the stop: " << rest << "\n" << Tail(orders);
        EXPECT_EQ(bytes.substr(bytes.size() - std::min(bytes.size(), rest.size())), rest) << Tail(orders);
    }
    // The simulator's own end included, on a machine however busy.
    EXPECT_LT(took, std::chrono::seconds(10));
}

// ---- The real program, stopped at its welcome window.

// The children of a process: as its threads list them, at once, where the
// system does (a whole scan of /proc can take long enough on a busy machine
// for a stop meant "at once" to come late), else from every process's parent.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    bool listed = false;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(parent) + "/task", error)) {
        std::ifstream list(task.path() / "children");
        listed = listed || list.is_open();
        for (pid_t child = 0; list >> child;) children.push_back(child);
    }
    if (listed) return children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("PPid:", 0) == 0) {
                if (std::atoi(line.c_str() + 5) == parent) children.push_back(std::stoi(name));
                break;
            }
        }
    }
    return children;
}

// The signals a process has handlers for (or ignores): the mask of
// /proc/<pid>/status's SigCgt (or SigIgn) line.
unsigned long long SignalMask(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1), nullptr, 16);
    }
    return 0;
}

bool Has(unsigned long long mask, int sig) { return (mask >> (sig - 1)) & 1; }

TEST(StopAtTheWelcome, KordaxEndsWithStatus0WritingNoSettingsAndSendingNoOrder) {
    ProgramFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string program = folder.Place(KDX_KORDAX);
    const std::string log = folder / "orders.log";
    Process sim(SimAndProgram(log, {program}), kEnvironment);
    ASSERT_GT(sim.pid(), 0);

    // Once the program takes the stop signals, it is past its first lines.
    pid_t kordax = 0;
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
        const auto children = ChildrenOf(sim.pid());
        if (!children.empty() && Has(SignalMask(children.front(), "SigCgt"), SIGTERM)) {
            kordax = children.front();
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_GT(kordax, 0) << "Kordax never took SIGTERM";
    const auto caught = SignalMask(kordax, "SigCgt");
    EXPECT_TRUE(Has(caught, SIGINT));
    EXPECT_TRUE(Has(caught, SIGHUP));
    ASSERT_EQ(kill(kordax, SIGTERM), 0);

    const auto status = sim.Wait();
    EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status) << "\n" << sim.output();
    // Nothing was loaded, so nothing is written over; no port was opened.
    EXPECT_FALSE(fs::exists(folder / kKdxFichierConf));
    EXPECT_FALSE(fs::exists(folder / kKdxFichierParamDyn));
    EXPECT_TRUE(fs::exists(log));
    EXPECT_TRUE(Lines(log).empty());
}

// ---- A stop sent at once after the start, as soon as the program takes the
// stop signals (its first line, before its window system starts): the
// program ends by its own exit, status 0 and not the signal's death, within
// a second, having written nothing and opened no port.

struct StartCase {
    const char* name;
    const char* program;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StopAtOnceAfterTheStart : public testing::TestWithParam<StartCase> {};

TEST_P(StopAtOnceAfterTheStart, EndsByItsOwnExitWithinASecondHavingDoneNothing) {
    ProgramFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string program = folder.Place(GetParam().program);
    const std::string log = folder / "orders.log";
    Process sim(SimAndProgram(log, {program}), kEnvironment);
    ASSERT_GT(sim.pid(), 0);
    pid_t started = 0;
    const auto end = Clock::now() + kDeadline;
    while (!started && Clock::now() < end) {
        const auto children = ChildrenOf(sim.pid());
        if (!children.empty() && Has(SignalMask(children.front(), "SigCgt"), SIGTERM)) started = children.front();
    }
    ASSERT_GT(started, 0) << "the program never took SIGTERM";
    const auto at = Clock::now();
    ASSERT_EQ(kill(started, SIGTERM), 0);
    // The simulator ends with the program it started, and says how it ended.
    const auto status = sim.Wait();
    const auto took = Clock::now() - at;
    EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status) << "\n" << sim.output();
    EXPECT_LT(took, 1s);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.path())) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{fs::path(program).filename().string(), "libkordax_programme.so",
                                               "orders.log"}));
    EXPECT_TRUE(Lines(log).empty());
}

INSTANTIATE_TEST_SUITE_P(, StopAtOnceAfterTheStart,
                         testing::Values(StartCase{"Kordax", KDX_KORDAX}, StartCase{"KordaxBras", KDX_BRAS}),
                         [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// ---- kordax-bras's start with the stop request coming right after each
// thing it does outside itself in turn (its configuration written, its port
// opened, each answer read): from the request on nothing more is opened,
// written or replaced, but for the exit's own orders once a port is open
// (stop, power cut). Whatever the instant of the stop, not only at once.

struct ArmPanelRun {
    std::optional<int> status;
    std::string output;
};

ArmPanelRun RunArmPanel(const std::vector<std::string>& options) {
    ProgramFolder folder;
    if (folder.path().empty()) return {};
    const std::string program = folder.Place(KDX_STOP_HELPER);
    std::vector<std::string> command = {program, "bras"};
    command.insert(command.end(), options.begin(), options.end());
    Process sim(SimAndProgram(folder / "orders.log", command), kEnvironment);
    const auto status = sim.Wait();
    return {status, sim.output()};
}

TEST(StopDuringTheArmPanelsStart, AfterEachStepNothingMoreBeginsButTheExitsOwnOrders) {
    const ArmPanelRun whole = RunArmPanel({});
    ASSERT_TRUE(ExitedWith(whole.status, 0)) << Describe(whole.status) << "\n" << whole.output;
    const std::size_t at = whole.output.find("acts ");
    ASSERT_NE(at, std::string::npos) << whole.output;
    const int acts = std::atoi(whole.output.c_str() + at + 5);
    // Its configuration, its port, the answers of the probe and of the load.
    ASSERT_GE(acts, 8) << whole.output;
    for (int k = 1; k <= acts; ++k) {
        SCOPED_TRACE("the stop after step " + std::to_string(k));
        const ArmPanelRun run = RunArmPanel({"--stop-after", std::to_string(k)});
        EXPECT_TRUE(ExitedWith(run.status, 0)) << Describe(run.status) << "\n" << run.output;
        std::string after, wrote, begun;
        int portsOpen = -1;
        std::istringstream output(run.output);
        for (std::string line; std::getline(output, line);) {
            if (line.rfind("stop after: ", 0) == 0) {
                after = line.substr(12);
                const std::size_t open = line.find("ports open: ");
                if (open != std::string::npos) portsOpen = std::atoi(line.c_str() + open + 12);
            } else if (line.rfind("stop: wrote ", 0) == 0) {
                wrote += (wrote.empty() ? "" : " ") + line.substr(12);
            } else if (line.rfind("stop: ", 0) == 0) {
                begun += line + "\n";
            }
        }
        ASSERT_FALSE(after.empty()) << run.output;
        EXPECT_EQ(begun, "") << after;
        EXPECT_EQ(wrote, portsOpen > 0 ? "45 00 4B" : "") << after << "\n" << run.output;
    }
}

// ---- The engine: where a request is served, repeats and insistence.

std::vector<std::string> Waiting(const std::string& where, const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {KDX_STOP_HELPER, "wait", where};
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

struct LoopCase {
    const char* name;
    const char* where;
    int signal;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class StopInALoop : public testing::TestWithParam<LoopCase> {};

TEST_P(StopInALoop, RunsTheRoutineThereAndEndsWithStatus0) {
    Process p(Waiting(GetParam().where), kEnvironment);
    ASSERT_GT(p.pid(), 0);
    ASSERT_TRUE(p.WaitFor("ready ")) << p.output();
    ASSERT_EQ(kill(p.pid(), GetParam().signal), 0);
    const auto status = p.Wait();
    EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status) << "\n" << p.output();
    EXPECT_NE(p.output().find("routine\n"), std::string::npos) << p.output();
}

INSTANTIATE_TEST_SUITE_P(, StopInALoop,
                         testing::Values(LoopCase{"WindowLoopSigterm", "events", SIGTERM},
                                         LoopCase{"ModalPopupSigint", "popup", SIGINT},
                                         LoopCase{"RedrawOnlySighup", "redraw", SIGHUP},
                                         LoopCase{"PanelLoadsOnlySigterm", "panels", SIGTERM}),
                         [](const testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

TEST(StopRequests, ARepeatWithinTheGraceTimeIsTheSameRequest) {
    Process p(Waiting("events", {"--grace", "600", "--slow"}), kEnvironment);
    ASSERT_GT(p.pid(), 0);
    ASSERT_TRUE(p.WaitFor("ready ")) << p.output();
    ASSERT_EQ(kill(p.pid(), SIGTERM), 0);
    ASSERT_TRUE(p.WaitFor("routine begins")) << p.output();
    // As a session does, and a terminal with a parent passing it on.
    ASSERT_EQ(kill(p.pid(), SIGHUP), 0);
    ASSERT_EQ(kill(p.pid(), SIGTERM), 0);
    p.Input("\n");
    const auto status = p.Wait();
    EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status) << "\n" << p.output();
    EXPECT_NE(p.output().find("routine ends"), std::string::npos) << p.output();
}

TEST(StopRequests, ARepeatPastTheGraceTimeEndsTheProgramAtOnce) {
    Process p(Waiting("events", {"--grace", "0", "--slow"}), kEnvironment);
    ASSERT_GT(p.pid(), 0);
    ASSERT_TRUE(p.WaitFor("ready ")) << p.output();
    ASSERT_EQ(kill(p.pid(), SIGTERM), 0);
    ASSERT_TRUE(p.WaitFor("routine begins")) << p.output();
    ASSERT_EQ(kill(p.pid(), SIGINT), 0);
    const auto status = p.Wait();
    ASSERT_TRUE(status) << p.output();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << Describe(status);
    EXPECT_EQ(p.output().find("routine ends"), std::string::npos) << p.output();
}

// Before the program has loaded anything, its routine has nothing to do:
// a request ends it at once, by its own exit, wherever it waits.
TEST(StopRequests, BeforeAnythingIsLoadedARequestEndsTheProgramAtOnceWithoutTheRoutine) {
    for (const char* where : {"events", "popup"}) {
        SCOPED_TRACE(where);
        Process p(Waiting(where, {"--at-once"}), kEnvironment);
        ASSERT_GT(p.pid(), 0);
        ASSERT_TRUE(p.WaitFor("ready ")) << p.output();
        ASSERT_EQ(kill(p.pid(), SIGTERM), 0);
        const auto status = p.Wait();
        EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status) << "\n" << p.output();
        EXPECT_EQ(p.output().find("routine"), std::string::npos) << p.output();
    }
}

TEST(StopRequests, ASignalIgnoredAtStartStaysIgnored) {
    Process p(Waiting("events", {"--ignore-hup"}), kEnvironment);
    ASSERT_GT(p.pid(), 0);
    ASSERT_TRUE(p.WaitFor("ready ")) << p.output();
    EXPECT_TRUE(Has(SignalMask(p.pid(), "SigIgn"), SIGHUP));
    EXPECT_FALSE(Has(SignalMask(p.pid(), "SigCgt"), SIGHUP));
    EXPECT_TRUE(Has(SignalMask(p.pid(), "SigCgt"), SIGTERM));
    ASSERT_EQ(kill(p.pid(), SIGTERM), 0);
    const auto status = p.Wait();
    EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status) << "\n" << p.output();
}

}  // namespace
