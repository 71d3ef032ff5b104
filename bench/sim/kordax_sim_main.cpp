// kordax-sim: serves simulated axis boards on pseudo-terminals, either until
// stopped (SIGINT, SIGTERM, SIGHUP) or for the life of one command started
// with the ports in its environment (KORDAX_COM<n>). A stop signal is passed
// on to the command, and the boards are served until it has ended, so that
// its exit orders still reach them. With --can the boards are on a simulated
// CAN bus instead, and the card is served on a socket named by KORDAX_CAN.
// While it serves, it takes load and plane changes on its standard input
// (sim_console.h): the arms run on them from their next servo period.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/rte/whole_files.h"
#include "bench/sim/can_bus.h"
#include "bench/sim/can_socket_server.h"
#include "bench/sim/pty_bench.h"
#include "bench/sim/sim_console.h"
#include "bench/sim/sim_options.h"

extern char** environ;

namespace {

// The program's environment with KORDAX_COM<n> set for every board.
std::vector<std::string> ChildEnvironment(const std::map<int, std::string>& devices) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [port, name] : devices) {
            const std::string key = "KORDAX_COM" + std::to_string(port) + "=";
            if (entry.compare(0, key.size(), key) == 0) replaced = true;
        }
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [port, name] : devices) env.push_back("KORDAX_COM" + std::to_string(port) + "=" + name);
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

int RunCommand(std::vector<std::string> command, std::vector<std::string> env, const sigset_t& signals) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    // The command gets the terminal's stop on a background read back.
    sigset_t defaults = signals;
    sigaddset(&defaults, SIGTTIN);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    auto argv = Pointers(command);
    auto envp = Pointers(env);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        std::fprintf(stderr, "kordax-sim: cannot start %s: %s\n", argv[0], std::strerror(rc));
        return 127;
    }
    // Wait for the command; a stop signal sent to us is passed on to it.
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
            continue;
        }
        if (done < 0 && errno != EINTR) return 127;
        const timespec tick{0, 50 * 1000 * 1000};
        siginfo_t info{};
        const int sig = sigtimedwait(&signals, &info, &tick);
        // What the terminal sends (Ctrl-C, a hang-up) reaches the whole
        // foreground group, the command included: it is not sent twice.
        if (sig > 0 && info.si_code != SI_KERNEL) kill(pid, sig);
    }
}

// Once the host has stopped writing: what the serving thread has not read
// yet is still on the line.
void LetTheLineSettle(const sim::PtyBench& bench, const std::vector<int>& ports) {
    auto total = [&] {
        std::size_t n = 0;
        for (int port : ports) n += bench.Wire(port).size();
        return n;
    };
    std::size_t before = total();
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::size_t now = total();
        if (now == before) return;
        before = now;
    }
}

// One line per order a board took: its board number, the order letter and
// its parameter bytes in hexadecimal ("1 E 00"); a byte that starts no order
// the board knows is written "1 ?5A". Written whole: a log that was there
// stays as it was until the new one is complete.
bool WriteOrderLog(const std::string& file, const sim::PtyBench& bench, const sim::SimOptions& options) {
    std::ostringstream out;
    for (const auto& b : options.boards) {
        const std::vector<std::uint8_t> wire = bench.Wire(b.comPort);
        for (std::size_t i = 0; i < wire.size();) {
            const int letter = wire[i];
            const int count = sim::OrderParamCount(letter, b.generation);
            char text[8];
            if (count < 0) {
                std::snprintf(text, sizeof text, "?%02X", letter);
                out << b.board << ' ' << text << '\n';
                ++i;
                continue;
            }
            out << b.board << ' ' << static_cast<char>(letter);
            ++i;
            for (int k = 0; k < count && i < wire.size(); ++k, ++i) {
                std::snprintf(text, sizeof text, " %02X", wire[i]);
                out << text;
            }
            out << '\n';
        }
    }
    return rte::WriteWholeNativeFile(file, out.str()) == 0;
}

// Reads the orders typed on the standard input while the boards are served,
// until it ends or `stop` is set; `apply` puts a load or plane order on every
// arm and tells what they carry now.
class Console {
public:
    explicit Console(std::function<void(const sim::ConsoleOrder&)> apply)
        : apply_(std::move(apply)), thread_([this] { Read(); }) {}
    ~Console() {
        stop_ = true;
        thread_.join();
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

private:
    void Read() {
        std::string pending;
        char buffer[256];
        while (!stop_) {
            pollfd p{0, POLLIN, 0};
            const int r = poll(&p, 1, 100);
            if (r < 0 && errno != EINTR) return;
            if (r <= 0) continue;
            if (p.revents & POLLNVAL) return;
            const ssize_t n = read(0, buffer, sizeof buffer);
            if (n == 0) return;  // no more input: the boards are served on as they are
            if (n < 0) {
                // In the background of its terminal the read fails (the stop
                // it would get is ignored): it tries again once brought back.
                if (errno == EIO) std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (errno == EIO || errno == EINTR || errno == EAGAIN) continue;
                return;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, eol);
                pending.erase(0, eol + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                Handle(line);
            }
        }
    }
    void Handle(const std::string& line) {
        const sim::ConsoleOrder order = sim::ParseConsoleLine(line);
        switch (order.kind) {
            case sim::ConsoleOrder::Kind::None: return;
            case sim::ConsoleOrder::Kind::Help: std::fputs(sim::ConsoleHelp(), stdout); break;
            case sim::ConsoleOrder::Kind::Invalid: std::printf("kordax-sim: %s\n", order.reason.c_str()); break;
            default: apply_(order); break;
        }
        std::fflush(stdout);
    }

    std::function<void(const sim::ConsoleOrder&)> apply_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void TellLoad(int board, const sim::ArmModel& arm) {
    std::printf("board %d: %s\n", board, sim::DescribeArmLoad(arm).c_str());
}

int ServeCan(const sim::SimOptions& options, const sigset_t& signals) {
    sim::CanBus bus;
    for (const auto& b : options.boards) {
        sim::SimBoard& board = bus.AddBoard(b.board, b.generation, sim::SimArmParams(options, b.board));
        board.Arm().SetLoad(options.load);
        board.Arm().SetVerticalPlane(!options.horizontal);
    }
    bus.KeepFrames(false);
    sim::SimCanCard card(bus, options.canSelector);
    card.KeepAccesses(false);
    sim::CanSocketServer server(card);
    const std::string path = "/tmp/kordax-can-" + std::to_string(getpid()) + ".sock";
    std::string error;
    if (!server.Start(path, error)) {
        std::fprintf(stderr, "kordax-sim: cannot serve the CAN card on %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    for (const auto& b : options.boards)
        std::printf("board %d generation %d on the CAN bus\n", b.board, b.generation);
    std::printf("KORDAX_CAN=%s\n", path.c_str());
    std::fflush(stdout);

    int status = 0;
    {
        Console console([&](const sim::ConsoleOrder& order) {
            server.WithBus([&](sim::CanBus& bus) {
                for (const auto& b : options.boards) {
                    sim::SimBoard* board = bus.Board(b.board);
                    if (!board) continue;
                    sim::ApplyConsoleOrder(order, board->Arm());
                    TellLoad(b.board, board->Arm());
                }
            });
        });
        if (!options.command.empty()) {
            std::vector<std::string> env;
            for (char** e = environ; e && *e; ++e)
                if (std::strncmp(*e, "KORDAX_CAN=", 11) != 0) env.push_back(*e);
            env.push_back("KORDAX_CAN=" + path);
            status = RunCommand(options.command, env, signals);
        } else {
            int sig = 0;
            sigwait(&signals, &sig);
        }
    }
    server.Stop();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = sim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "kordax-sim: %s\n%s\n", error.c_str(), sim::SimUsage());
        return 2;
    }
    if (options->help) {
        std::printf("%s\n", sim::SimHelp());
        return 0;
    }

    // The stop signals are taken synchronously; the serving thread inherits
    // the mask, so only this thread sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Started in the background of a terminal, reading the orders must not
    // stop the whole simulator.
    signal(SIGTTIN, SIG_IGN);

    // What a simulator killed while it wrote its log left beside it goes.
    if (!options->log.empty()) {
        const std::size_t slash = options->log.rfind('/');
        rte::RemoveWriteLeftovers(slash == std::string::npos ? "" : slash == 0 ? "/" : options->log.substr(0, slash));
    }

    if (options->can) return ServeCan(*options, signals);

    sim::PtyBench bench(options->paced);
    std::map<int, std::string> devices;
    for (const auto& b : options->boards) {
        if (!bench.AddBoard(b.comPort, b.generation, sim::SimArmParams(*options, b.board))) {
            std::fprintf(stderr, "kordax-sim: no pseudo-terminal for COM%d\n", b.comPort);
            return 1;
        }
        bench.WithBoard(b.comPort, [&](sim::SimBoard& board) {
            board.Arm().SetLoad(options->load);
            board.Arm().SetVerticalPlane(!options->horizontal);
        });
        devices[b.comPort] = bench.DeviceName(b.comPort);
    }
    if (!bench.Start()) {
        std::fprintf(stderr, "kordax-sim: cannot start serving\n");
        return 1;
    }
    for (const auto& b : options->boards) {
        std::printf("board %d generation %d on COM%d: %s\n", b.board, b.generation, b.comPort,
                    devices[b.comPort].c_str());
    }
    for (const auto& [port, name] : devices) std::printf("KORDAX_COM%d=%s\n", port, name.c_str());
    std::fflush(stdout);

    int status = 0;
    {
        Console console([&](const sim::ConsoleOrder& order) {
            for (const auto& b : options->boards) {
                bench.WithBoard(b.comPort, [&](sim::SimBoard& board) {
                    sim::ApplyConsoleOrder(order, board.Arm());
                    TellLoad(b.board, board.Arm());
                });
            }
        });
        if (!options->command.empty()) {
            status = RunCommand(options->command, ChildEnvironment(devices), signals);
        } else {
            int sig = 0;
            sigwait(&signals, &sig);
        }
    }
    if (!options->log.empty()) {
        std::vector<int> ports;
        for (const auto& b : options->boards) ports.push_back(b.comPort);
        LetTheLineSettle(bench, ports);
        if (!WriteOrderLog(options->log, bench, *options)) {
            std::fprintf(stderr, "kordax-sim: cannot write %s\n", options->log.c_str());
            if (status == 0) status = 1;
        }
    }
    bench.Stop();
    return status;
}
