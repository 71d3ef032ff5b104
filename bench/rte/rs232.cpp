/*
 * Gives the engine's serial calls a table of open ports, each holding a device and a read timeout.
 * OpenComConfig gets the device from the current provider, by default the termios one, and the
 * other calls find it by port number. Devices wait with poll on non-blocking descriptors, while
 * ComRd repeats short reads until its count or its deadline is reached. The port calls record
 * their outcome in g_lastError, which ReturnRS232Err reads, so it must be asked before the next
 * call replaces it. The reason for a failed open is kept apart, per port.
 */
#include "bench/rte/rs232.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

#include "bench/rte/clock.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/link_traffic.h"
#include "bench/rte/termination.h"

namespace rte {
namespace {

// A rate outside the list gets the same constant as 19200: 14400, for instance, gives B19200.
speed_t BaudConstant(long baud) {
    switch (baud) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return B19200;
    }
}

// A signal that interrupts the wait (a stop request, a child's end) says
// nothing of the line: the wait goes on for what is left of it.
int PollAgainOnSignal(pollfd& p, int ms) {
    using Steady = std::chrono::steady_clock;
    // The end is fixed once, so signals cannot stretch the wait: interrupted after 300 ms of 1000,
    // it resumes for about 700.
    const Steady::time_point end = Steady::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r >= 0 || errno != EINTR) return r;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Steady::now()).count();
        ms = left > 0 ? static_cast<int>(left) : 0;
    }
}

// Owns the descriptor and closes it when destroyed. The descriptor is expected to be non-blocking,
// since Write relies on EAGAIN to notice a full output queue.
class TermiosDevice final : public SerialDevice {
public:
    explicit TermiosDevice(int fd) : fd_(fd) {}
    ~TermiosDevice() override { ::close(fd_); }

    int Write(const std::uint8_t* data, int count) override {
        int done = 0;
        while (done < count) {
            ssize_t n = ::write(fd_, data + done, static_cast<size_t>(count - done));
            if (n > 0) {
                done += static_cast<int>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p{fd_, POLLOUT, 0};
                // Each wait for room lasts at most one second. If the queue stays full, the bytes
                // already accepted are reported, or -1 when there were none.
                if (PollAgainOnSignal(p, 1000) <= 0) return done > 0 ? done : -1;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                return done > 0 ? done : -1;
            }
        }
        return done;
    }

    int Read(std::uint8_t* data, int max, double waitSeconds) override {
        // A stop request ends the wait, even one that came just before it.
        pollfd p[2] = {{fd_, POLLIN, 0}, {TerminationWaitFd(), POLLIN, 0}};
        // With no descriptor for stop requests, the line alone is watched.
        const nfds_t count = p[1].fd >= 0 ? 2 : 1;
        // Rounding up keeps a short wait from becoming none: 0.0004 s gives 1 ms, not 0.
        int ms = waitSeconds <= 0 ? 0 : static_cast<int>(std::ceil(waitSeconds * 1000.0));
        int r = ::poll(p, count, ms);
        // Unlike PollAgainOnSignal, a signal ends this wait with 0 bytes, which lets ComRd serve a
        // stop before it reads again.
        if (r < 0) return errno == EINTR ? 0 : -1;
        if (r == 0) return 0;
        // Data is tested before hang-up, so bytes received before the line dropped are still
        // delivered.
        if (p[0].revents & POLLIN) {
            ssize_t n = ::read(fd_, data, static_cast<size_t>(max));
            if (n > 0) return static_cast<int>(n);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
            // This also covers a read of 0 bytes after poll announced input, which means end of
            // file.
            return -1;
        }
        if (p[0].revents == 0) return 0;  // woken by the stop request
        return -1;  // hang-up or error without data
    }

    int Status() override {
        // No event is requested because poll reports hang-up, error and a bad descriptor
        // regardless.
        pollfd p{fd_, 0, 0};
        if (PollAgainOnSignal(p, 0) < 0) return 1;
        return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) ? 1 : 0;
    }

    int DiscardInput() override {
        // The line discipline's queue goes at once; reading what is left also
        // covers devices that are not terminals.
        const bool terminal = ::tcflush(fd_, TCIFLUSH) == 0;
        const int rest = SerialDevice::DiscardInput();
        // The result counts the bytes read away, not those dropped by tcflush. Once the flush has
        // worked, a failed read no longer makes the call fail.
        return terminal || rest >= 0 ? std::max(rest, 0) : -1;
    }

private:
    int fd_;
};

// Closes a descriptor that could not be set up, keeping the reason why.
std::nullptr_t CloseKeepingErrno(int fd) {
    // close may overwrite errno, which OpenComConfig stores as the reason for the failed open.
    const int why = errno;
    ::close(fd);
    errno = why;
    return nullptr;
}

class TermiosProvider final : public SerialProvider {
public:
    std::unique_ptr<SerialDevice> Open(int port, const std::string& deviceName,
                                       const SerialSettings& s) override {
        std::string path = deviceName.empty() ? ComDeviceName(port) : deviceName;
        // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the line from
        // becoming the program's controlling terminal.
        int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return nullptr;
        termios tio{};
        if (::tcgetattr(fd, &tio) != 0) return CloseKeepingErrno(fd);
        ::cfmakeraw(&tio);
        // CLOCAL ignores the modem control lines, so a three-wire cable works; CREAD turns the
        // receiver on.
        tio.c_cflag |= CLOCAL | CREAD;
        // Settings left by an earlier user of the port are cleared before the requested ones are
        // added. Parity 1 is odd, 2 is even, and other values mean none.
        tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
        tio.c_cflag |= s.dataBits == 7 ? CS7 : CS8;
        if (s.parity == 1) tio.c_cflag |= PARENB | PARODD;
        if (s.parity == 2) tio.c_cflag |= PARENB;
        if (s.stopBits == 2) tio.c_cflag |= CSTOPB;
        // Without software flow control, bytes 0x11 and 0x13 pass as ordinary data.
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        // With both at zero a read returns at once with what is there; waiting is left to poll.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::cfsetispeed(&tio, BaudConstant(s.baudRate));
        ::cfsetospeed(&tio, BaudConstant(s.baudRate));
        if (::tcsetattr(fd, TCSANOW, &tio) != 0) return CloseKeepingErrno(fd);
        ::tcflush(fd, TCIOFLUSH);
        return std::make_unique<TermiosDevice>(fd);
    }
};

struct OpenPort {
    std::unique_ptr<SerialDevice> device;
    double timeout = 10.0;  // the engine's default until SetComTime
};

struct PortTable {
    std::map<int, OpenPort> ports;
    ~PortTable() { ports.clear(); }
};

PortTable& Table() {
    static PortTable table;  // closes every port still open at exit
    return table;
}

std::map<int, ComOpenFailure> g_openFailures;
SerialProvider* g_provider = nullptr;
// Shared by all ports: a success on one port wipes the error left by another.
int g_lastError = 0;
int g_breakOnErrors = 1;

constexpr int kMaxPort = 1000;

// The pointer stays good while other ports are opened or closed, since map nodes do not move, but
// not once this port is erased.
OpenPort* Find(int port) {
    auto it = Table().ports.find(port);
    return it == Table().ports.end() ? nullptr : &it->second;
}

int Fail(int code) {
    g_lastError = code;
    return code;
}

}  // namespace

// Reads without waiting until nothing is left or at least 65536 bytes have gone. An error after
// some bytes still returns their count; -1 means that the first read failed.
int SerialDevice::DiscardInput() {
    // A device that never stops sending still lets the caller go on.
    constexpr int kMaxDiscarded = 1 << 16;
    std::uint8_t sink[256];
    int dropped = 0;
    while (dropped < kMaxDiscarded) {
        const int n = Read(sink, sizeof sink, 0.0);
        if (n < 0) return dropped > 0 ? dropped : -1;
        if (n == 0) break;
        dropped += n;
    }
    return dropped;
}

// Port 1 uses KORDAX_COM1 if it is set and not empty, otherwise /dev/ttyS0: ports count from 1,
// devices from 0.
std::string ComDeviceName(int port) {
    std::string var = "KORDAX_COM" + std::to_string(port);
    if (const char* v = std::getenv(var.c_str()); v && *v) return v;
    return "/dev/ttyS" + std::to_string(port - 1);
}

ComOpenFailure LastComOpenFailure(int port) {
    const auto it = g_openFailures.find(port);
    return it == g_openFailures.end() ? ComOpenFailure{} : it->second;
}

std::string ComOpenFailureReason(int error) {
    const char* reason = nullptr;
    switch (error) {
        // Zero means that the provider gave no device and left errno untouched.
        case 0: reason = "le port ne s'ouvre pas"; break;
        case ENOENT:
        case ENOTDIR: reason = "périphérique introuvable"; break;
        case ENXIO:
        case ENODEV: reason = "aucun matériel derrière ce périphérique"; break;
        case ENOTTY: reason = "ce n'est pas un port série"; break;
        case EACCES:
        case EPERM: reason = "accès refusé"; break;
        case EBUSY: reason = "port déjà utilisé"; break;
        case EIO: reason = "erreur d'entrée-sortie du port"; break;
        case EISDIR: reason = "un dossier porte ce nom"; break;
        case EINVAL: reason = "réglages refusés par le port"; break;
        case ENAMETOOLONG: reason = "nom trop long"; break;
        case EMFILE:
        case ENFILE: reason = "trop de fichiers ouverts"; break;
        default: return Utf8ToCp1252("erreur système n° ") + std::to_string(error);
    }
    return Utf8ToCp1252(reason);
}

SerialProvider& TermiosSerialProvider() {
    static TermiosProvider provider;
    return provider;
}

// The provider is not owned, and ports already open keep the device they have.
void SetSerialProvider(SerialProvider* provider) { g_provider = provider; }

void CloseAllComPorts() { Table().ports.clear(); }

bool ComPortIsOpen(int port) { return Find(port) != nullptr; }

}  // namespace rte

using namespace rte;

int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize) {
    if (port < 1 || port > kMaxPort) return Fail(kComInvalidPort);
    // A stop that has come goes before a port is opened.
    ServeTermination();
    // Opening a port that is open already starts it afresh.
    Table().ports.erase(port);
    SerialSettings s{baudRate, parity, dataBits, stopBits, inputQueueSize, outputQueueSize};
    SerialProvider& provider = g_provider ? *g_provider : TermiosSerialProvider();
    const std::string name = deviceName ? deviceName : "";
    // Cleared so that a provider which fails without setting errno is not blamed for an older
    // error.
    errno = 0;
    auto device = provider.Open(port, name, s);
    if (!device) {
        g_openFailures[port] = {name.empty() ? ComDeviceName(port) : name, errno};
        return Fail(kComOpenFailed);
    }
    g_openFailures.erase(port);
    Table().ports[port].device = std::move(device);
    g_lastError = 0;
    return 0;
}

int CloseCom(int port) {
    if (Table().ports.erase(port) == 0) return Fail(kComNotOpen);
    g_lastError = 0;
    return 0;
}

int SetComTime(int port, double timeoutSeconds) {
    OpenPort* p = Find(port);
    if (!p) return Fail(kComNotOpen);
    // A negative timeout becomes 0, which makes ComRd take what has already arrived and return.
    p->timeout = timeoutSeconds < 0 ? 0 : timeoutSeconds;
    g_lastError = 0;
    return 0;
}

int SetXMode(int port, int) {
    if (!Find(port)) return Fail(kComNotOpen);
    g_lastError = 0;
    return 0;
}

int SetCTSMode(int port, int) {
    if (!Find(port)) return Fail(kComNotOpen);
    g_lastError = 0;
    return 0;
}

int GetComStat(int port) {
    OpenPort* p = Find(port);
    if (!p) return Fail(kComNotOpen);
    g_lastError = 0;
    return p->device->Status();
}

int ComWrtByte(int port, int byte) {
    OpenPort* p = Find(port);
    if (!p) return Fail(kComNotOpen);
    std::uint8_t b = static_cast<std::uint8_t>(byte);
    // Counted before the write, so a failed attempt counts as well.
    CountLinkWrite();
    if (p->device->Write(&b, 1) != 1) return Fail(kComWriteFailed);
    g_lastError = 0;
    return 1;
}

// Returns the number of bytes read, which may be short; g_lastError tells why. If 8 are asked and
// 3 come before the deadline, the answer is 3 with kComTimeout. The timeout covers the whole call
// and does not restart with each byte.
int ComRd(int port, char* buffer, int count) {
    OpenPort* p = Find(port);
    if (!p) return Fail(kComNotOpen);
    if (count <= 0) {
        g_lastError = 0;
        return 0;
    }
    Clock& clock = CurrentClock();
    const double deadline = clock.Now() + p->timeout;
    int got = 0;
    for (;;) {
        // The answer of a board gone silent must not hold a stop back.
        ServeTermination();
        const double left = deadline - clock.Now();
        int n = p->device->Read(reinterpret_cast<std::uint8_t*>(buffer) + got, count - got,
                                left > 0 ? left : 0);
        if (n < 0) {
            g_lastError = kComReadFailed;
            return got;
        }
        got += n;
        if (got == count) {
            g_lastError = 0;
            return got;
        }
        // This tests the time left before the read, so the loop gives up only after a read made
        // with no wait left. Bytes that were queued at the deadline are thus still collected.
        if (left <= 0) {
            g_lastError = kComTimeout;
            return got;
        }
    }
}

int FlushInQ(int port) {
    OpenPort* p = Find(port);
    if (!p) return Fail(kComNotOpen);
    if (p->device->DiscardInput() < 0) return Fail(kComReadFailed);
    g_lastError = 0;
    return 0;
}

int ComRdByte(int port) {
    char c = 0;
    int n = ComRd(port, &c, 1);
    // The cast keeps high bytes positive: 0xE9 is returned as 233, not -23 where char is signed.
    if (n == 1) return static_cast<std::uint8_t>(c);
    return g_lastError != 0 ? g_lastError : kComTimeout;
}

int ReturnRS232Err() { return g_lastError; }

// Answers the previous setting, so a caller can put it back afterwards.
int DisableBreakOnLibraryErrors() {
    int was = g_breakOnErrors;
    g_breakOnErrors = 0;
    return was;
}

int EnableBreakOnLibraryErrors() {
    int was = g_breakOnErrors;
    g_breakOnErrors = 1;
    return was;
}
