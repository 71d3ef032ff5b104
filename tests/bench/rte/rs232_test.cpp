#include "bench/rte/rs232.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>

#include "bench/rte/clock.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/termination.h"
#include "temp_folder.h"

namespace {

// A pseudo-terminal pair whose slave is reached as COM port `port`.
struct PtyPort {
    int master = -1;
    int port;
    std::string name;
    explicit PtyPort(int port) : port(port) {
        int slave = -1;
        char path[128];
        if (openpty(&master, &slave, path, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
        ::close(slave);
        name = path;
        setenv(("KORDAX_COM" + std::to_string(port)).c_str(), path, 1);
    }
    ~PtyPort() {
        unsetenv(("KORDAX_COM" + std::to_string(port)).c_str());
        if (master >= 0) ::close(master);
    }
    void Send(const std::string& s) { ASSERT_EQ(::write(master, s.data(), s.size()), (ssize_t)s.size()); }
    // What the port wrote, up to n bytes; a fault ends the wait after half a
    // minute, far past what a loaded machine takes, instead of holding the
    // test until CTest kills it.
    std::string Receive(size_t n) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        std::string out;
        while (out.size() < n) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p{master, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char b[64];
            ssize_t r = ::read(master, b, std::min(sizeof b, n - out.size()));
            if (r <= 0) break;
            out.append(b, static_cast<size_t>(r));
        }
        return out;
    }
};

class Rs232 : public ::testing::Test {
protected:
    void TearDown() override { rte::CloseAllComPorts(); }
};

TEST_F(Rs232, PortNamesComeFromTheEnvironmentOrDefaultToTtyS) {
    unsetenv("KORDAX_COM7");
    EXPECT_EQ(rte::ComDeviceName(7), "/dev/ttyS6");
    setenv("KORDAX_COM7", "/tmp/x", 1);
    EXPECT_EQ(rte::ComDeviceName(7), "/tmp/x");
    unsetenv("KORDAX_COM7");
}

TEST_F(Rs232, MissingDeviceIsAnOpenFailure) {
    setenv("KORDAX_COM9", "/nonexistent/tty", 1);
    EXPECT_LT(OpenComConfig(9, "", 19200, 0, 8, 1, 512, 512), 0);
    EXPECT_FALSE(rte::ComPortIsOpen(9));
    EXPECT_LT(GetComStat(9), 0);
    EXPECT_LT(ComWrtByte(9, 'G'), 0);
    unsetenv("KORDAX_COM9");
}

// What a message can say of a port that does not open: the device tried,
// from the environment or the default, and the system's own reason.
TEST_F(Rs232, APortThatDoesNotOpenKeepsTheDeviceTriedAndWhy) {
    rte_test::TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    folder.File("notes.txt", 0644, "not a serial port");
    struct Case {
        int port;
        std::string named;   // KORDAX_COM<port>; empty: not set
        std::string tried;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {11, folder / "ttyUSB0", folder / "ttyUSB0", ENOENT, "périphérique introuvable"},
        {12, folder / "notes.txt", folder / "notes.txt", ENOTTY, "ce n'est pas un port série"},
        {13, folder.Path(), folder.Path(), EISDIR, "un dossier porte ce nom"},
        {200, "", "/dev/ttyS199", ENOENT, "périphérique introuvable"},
    };
    for (const Case& c : cases) {
        const std::string variable = "KORDAX_COM" + std::to_string(c.port);
        if (c.named.empty()) unsetenv(variable.c_str());
        else setenv(variable.c_str(), c.named.c_str(), 1);
        EXPECT_EQ(OpenComConfig(c.port, "", 19200, 0, 8, 1, 512, 512), rte::kComOpenFailed) << c.tried;
        const rte::ComOpenFailure failure = rte::LastComOpenFailure(c.port);
        EXPECT_EQ(failure.device, c.tried);
        EXPECT_EQ(failure.error, c.error) << c.tried;
        EXPECT_EQ(rte::Cp1252ToUtf8(rte::ComOpenFailureReason(failure.error)), c.reason) << c.tried;
        unsetenv(variable.c_str());
    }
    // A name given to the opening is the one tried.
    EXPECT_LT(OpenComConfig(14, (folder / "ttyACM0").c_str(), 19200, 0, 8, 1, 512, 512), 0);
    EXPECT_EQ(rte::LastComOpenFailure(14).device, folder / "ttyACM0");
    EXPECT_EQ(rte::Cp1252ToUtf8(rte::ComOpenFailureReason(EXDEV)), "erreur système n° " + std::to_string(EXDEV));
    // Once the port opens, there is nothing more to say about it.
    PtyPort pty(11);
    ASSERT_EQ(OpenComConfig(11, "", 19200, 0, 8, 1, 512, 512), 0);
    EXPECT_TRUE(rte::LastComOpenFailure(11).device.empty());
}

TEST_F(Rs232, BytesTravelBothWaysThroughAPseudoTerminal) {
    PtyPort pty(4);
    ASSERT_EQ(OpenComConfig(4, "", 19200, 0, 8, 1, 512, 512), 0);
    ASSERT_EQ(SetComTime(4, 1.0), 0);
    EXPECT_EQ(GetComStat(4), 0);
    EXPECT_EQ(ComWrtByte(4, 'C'), 1);
    EXPECT_EQ(ComWrtByte(4, 0x1FF), 1);  // only the low byte goes out
    EXPECT_EQ(pty.Receive(2), std::string("C\xFF", 2));
    pty.Send(std::string("\x10\x02p", 3));
    char buf[2];
    EXPECT_EQ(ComRd(4, buf, 2), 2);
    EXPECT_EQ(ReturnRS232Err(), 0);
    EXPECT_EQ(buf[0], 0x10);
    EXPECT_EQ(ComRdByte(4), 'p');
}

TEST_F(Rs232, ReadTimesOutWithWhatCameAndAnError) {
    PtyPort pty(5);
    ASSERT_EQ(OpenComConfig(5, "", 19200, 0, 8, 1, 512, 512), 0);
    SetComTime(5, 0.5);  // ample for the byte that does come
    pty.Send("a");
    char buf[3];
    const double t0 = Timer();
    EXPECT_EQ(ComRd(5, buf, 3), 1);
    EXPECT_EQ(ReturnRS232Err(), rte::kComTimeout);
    EXPECT_GE(Timer() - t0, 0.5);
    SetComTime(5, 0.05);
    EXPECT_EQ(ComRdByte(5), rte::kComTimeout);
}

TEST_F(Rs232, FlushDropsWhatCameAndThePortGoesOn) {
    PtyPort pty(7);
    ASSERT_EQ(OpenComConfig(7, "", 19200, 0, 8, 1, 512, 512), 0);
    SetComTime(7, 5.0);
    pty.Send("abc");
    ASSERT_EQ(ComRdByte(7), 'a');  // one write reaches the port whole
    EXPECT_EQ(FlushInQ(7), 0);
    EXPECT_EQ(ReturnRS232Err(), 0);
    SetComTime(7, 0.05);
    EXPECT_EQ(ComRdByte(7), rte::kComTimeout);
    SetComTime(7, 5.0);
    pty.Send("z");
    EXPECT_EQ(ComRdByte(7), 'z');
    EXPECT_EQ(FlushInQ(7), 0);  // nothing to drop
    CloseCom(7);
    EXPECT_EQ(FlushInQ(7), rte::kComNotOpen);
}

TEST_F(Rs232, ReopeningAnOpenPortAndClosingEverything) {
    PtyPort pty(6);
    ASSERT_EQ(OpenComConfig(6, "", 19200, 0, 8, 1, 512, 512), 0);
    ASSERT_EQ(OpenComConfig(6, "", 19200, 0, 8, 1, 512, 512), 0);
    EXPECT_TRUE(rte::ComPortIsOpen(6));
    rte::CloseAllComPorts();
    EXPECT_FALSE(rte::ComPortIsOpen(6));
    EXPECT_LT(CloseCom(6), 0);
}

TEST_F(Rs232, AVanishedPeerShowsInThePortStatus) {
    auto pty = std::make_unique<PtyPort>(8);
    ASSERT_EQ(OpenComConfig(8, "", 19200, 0, 8, 1, 512, 512), 0);
    EXPECT_EQ(GetComStat(8), 0);
    ::close(pty->master);
    pty->master = -1;
    EXPECT_NE(GetComStat(8), 0);
}

// A signal that comes while the status is read (a stop request, a child
// that ended) is no hang-up: taken for one, the line would be dropped for
// good, and with it the orders that stop the axes on the way out. Signals
// come every few microseconds here, as the stop requests' handler takes
// them, so that many of the reads are interrupted; the reads go on until
// thousands of signals have come, however quick the machine.
namespace {
volatile sig_atomic_t signalsTaken = 0;
}

TEST_F(Rs232, ASignalWhileTheStatusIsReadIsNoHangUp) {
    PtyPort pty(10);
    ASSERT_EQ(OpenComConfig(10, "", 19200, 0, 8, 1, 512, 512), 0);
    struct sigaction taken{}, before{};
    signalsTaken = 0;
    taken.sa_handler = [](int) { signalsTaken = signalsTaken + 1; };
    taken.sa_flags = SA_RESTART;
    sigemptyset(&taken.sa_mask);
    ASSERT_EQ(sigaction(SIGALRM, &taken, &before), 0);
    const itimerval often{{0, 20}, {0, 20}}, never{};
    ASSERT_EQ(setitimer(ITIMER_REAL, &often, nullptr), 0);
    int hangUps = 0;
    int reads = 0;
    for (; reads < 2000000 && signalsTaken < 3000; ++reads) hangUps += GetComStat(10) != 0 ? 1 : 0;
    setitimer(ITIMER_REAL, &never, nullptr);
    sigaction(SIGALRM, &before, nullptr);
    EXPECT_GE(signalsTaken, 3000) << "in " << reads << " reads";
    EXPECT_EQ(hangUps, 0);
    EXPECT_EQ(ComWrtByte(10, 'C'), 1);
    EXPECT_EQ(pty.Receive(1), "C");
}

// A device that answers from a script, on the fake clock.
class ScriptedDevice : public rte::SerialDevice {
public:
    explicit ScriptedDevice(std::deque<uint8_t>* in) : in_(in) {}
    int Write(const uint8_t*, int count) override { return count; }
    int Read(uint8_t* data, int max, double wait) override {
        if (in_->empty()) {
            rte::CurrentClock().Sleep(wait);
            return 0;
        }
        int n = 0;
        while (n < max && !in_->empty()) {
            data[n++] = in_->front();
            in_->pop_front();
        }
        return n;
    }
    int Status() override { return 0; }
private:
    std::deque<uint8_t>* in_;
};

class ScriptedProvider : public rte::SerialProvider {
public:
    std::deque<uint8_t> input;
    std::unique_ptr<rte::SerialDevice> Open(int port, const std::string&, const rte::SerialSettings& s) override {
        lastBaud = s.baudRate;
        if (port != 3) return nullptr;
        return std::make_unique<ScriptedDevice>(&input);
    }
    long lastBaud = 0;
};

TEST_F(Rs232, TestProviderTimesOutOnTheFakeClockWithoutRealWaiting) {
    rte::FakeClock fake;
    rte::ScopedClock useClock(fake);
    ScriptedProvider provider;
    rte::SetSerialProvider(&provider);
    EXPECT_LT(OpenComConfig(2, "", 19200, 0, 8, 1, 512, 512), 0);
    ASSERT_EQ(OpenComConfig(3, "", 19200, 0, 8, 1, 512, 512), 0);
    EXPECT_EQ(provider.lastBaud, 19200);
    SetComTime(3, 1.0);
    const double t0 = Timer();
    EXPECT_EQ(ComRdByte(3), rte::kComTimeout);
    EXPECT_NEAR(Timer() - t0, 1.0, 0.01);
    provider.input = {'x', 'y'};
    EXPECT_EQ(ComRdByte(3), 'x');
    rte::SetSerialProvider(nullptr);
}

// A device that sends without end: each read gets as much as it asks.
class BabblingDevice : public rte::SerialDevice {
public:
    int Write(const uint8_t*, int count) override { return count; }
    int Read(uint8_t* data, int max, double) override {
        std::fill(data, data + max, 'b');
        read += max;
        return max;
    }
    int Status() override { return 0; }
    long read = 0;
};

TEST_F(Rs232, FlushOfATestDeviceReadsWithoutWaiting) {
    rte::FakeClock fake;
    rte::ScopedClock useClock(fake);
    ScriptedProvider provider;
    rte::SetSerialProvider(&provider);
    ASSERT_EQ(OpenComConfig(3, "", 19200, 0, 8, 1, 512, 512), 0);
    SetComTime(3, 1.0);
    provider.input = {'a', 'b', 'c'};
    const double t0 = fake.Peek();
    EXPECT_EQ(FlushInQ(3), 0);
    EXPECT_TRUE(provider.input.empty());
    EXPECT_LT(fake.Peek() - t0, 0.01);
    provider.input = {'d'};
    EXPECT_EQ(ComRdByte(3), 'd');
    rte::SetSerialProvider(nullptr);

    // A line that never falls quiet still lets the flush return.
    BabblingDevice babbler;
    EXPECT_GT(babbler.DiscardInput(), 0);
    EXPECT_GT(babbler.read, 0);
}

// ---- The engine's waits and a stop request: a board gone silent, or a
// Delay, does not hold the program's exit back.

constexpr double kLongWait = 20.0;
std::chrono::steady_clock::time_point gWaitBegun;

void NoteRoutine() {
    const bool soon = std::chrono::steady_clock::now() - gWaitBegun < std::chrono::duration<double>(kLongWait / 2);
    std::fputs(soon ? "routine ran within the wait\n" : "routine ran once the wait was over\n", stderr);
}

// Each in a process of its own, as a stop request ends it: the request
// comes from another thread shortly after `wait` begins; the exit routine
// must run within the wait, long before the wait would end by itself.
template <typename Wait>
void StopDuring(Wait wait) {
    gWaitBegun = std::chrono::steady_clock::now();
    rte::InstallTerminationHandlers(NoteRoutine);
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::raise(SIGTERM);
    }).detach();
    wait();
    std::fputs("the wait ended by itself\n", stderr);
    std::_Exit(3);
}

TEST(Rs232StopDeathTest, ASilentBoardsAnswerAndADelayServeAStopRequest) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StopDuring([] {
                    PtyPort silent(15);
                    if (OpenComConfig(15, "", 19200, 0, 8, 1, 512, 512) != 0) return;
                    SetComTime(15, kLongWait);
                    char answer = 0;
                    ComRd(15, &answer, 1);
                }),
                testing::ExitedWithCode(0), "routine ran within the wait");
    EXPECT_EXIT(StopDuring([] { Delay(kLongWait); }), testing::ExitedWithCode(0), "routine ran within the wait");
}

// A request that came just before a serial wait began (between the check
// and the wait) ends that wait at once: the wait listens for it too.
TEST(Rs232StopDeathTest, AReadBegunAfterTheRequestReturnsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            rte::InstallTerminationHandlers(NoteRoutine);
            PtyPort silent(16);
            auto device = rte::TermiosSerialProvider().Open(16, "", rte::SerialSettings{});
            if (!device) std::_Exit(4);
            ::raise(SIGTERM);
            const auto begun = std::chrono::steady_clock::now();
            std::uint8_t answer = 0;
            const int got = device->Read(&answer, 1, kLongWait);
            const auto waited = std::chrono::steady_clock::now() - begun;
            std::fprintf(stderr, "got %d after %lld ms\n", got,
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
            std::_Exit(got == 0 && waited < std::chrono::duration<double>(kLongWait / 2) ? 0 : 3);
        },
        testing::ExitedWithCode(0), "got 0");
}

}  // namespace
