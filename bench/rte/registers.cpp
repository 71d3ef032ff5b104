/*
 * Carries single-byte port and memory accesses to a card, either through the hardware itself or
 * through a socket. The four engine calls at the end ask CurrentRegisterProvider for the provider
 * in use, then hand it one byte at a time. A provider set by SetRegisterProvider comes first, then
 * the one named by the environment. Both providers here remember a failure and stop trying, so
 * later reads give 0xFF without new system calls.
 */
#include "bench/rte/registers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "bench/rte/link_traffic.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
// Port instructions and ioperm come from sys/io.h on x86. Elsewhere Grant refuses, while memory
// access through /dev/mem is still compiled in.
#define KDX_HAVE_PORT_IO 1
#else
#define KDX_HAVE_PORT_IO 0
#endif

namespace rte {
namespace {

// The real card. Every refusal is said once: a missing card must not flood
// the terminal with one line per register access.
class IsaProvider final : public RegisterProvider {
public:
    void OutPort(unsigned port, std::uint8_t value) override {
        if (!Grant(port)) return;
#if KDX_HAVE_PORT_IO
        outb(value, static_cast<unsigned short>(port));
#else
        (void)value;
#endif
    }
    std::uint8_t InPort(unsigned port) override {
        if (!Grant(port)) return 0xFF;
#if KDX_HAVE_PORT_IO
        return inb(static_cast<unsigned short>(port));
#else
        return 0xFF;
#endif
    }
    void WriteMemory(std::uint32_t address, std::uint8_t value) override {
        if (volatile std::uint8_t* p = Map(address)) *p = value;
    }
    std::uint8_t ReadMemory(std::uint32_t address) override {
        volatile std::uint8_t* p = Map(address);
        return p ? *p : 0xFF;
    }

private:
    // Asks for rights one port at a time and remembers those granted, so ioperm runs once per
    // port. The first refusal stops further requests, but ports granted earlier go on working. A
    // number above 0xFFFF is turned down without setting that flag; a negative port from CVI_outp
    // becomes such a number through the cast to unsigned.
    bool Grant(unsigned port) {
        if (port > 0xFFFF) return false;
        if (granted_.count(port)) return true;
        if (portsRefused_) return false;
#if KDX_HAVE_PORT_IO
        if (ioperm(port, 1, 1) == 0) {
            granted_.insert(port);
            return true;
        }
        Say("ioperm", std::strerror(errno));
#else
        Say("ioperm", "pas de ports d'entrée-sortie sur ce processeur");
#endif
        portsRefused_ = true;
        return false;
    }

    // Maps the whole page around an address once and keeps it for later accesses. With 4096-byte
    // pages, 0xD0123 lies in page 0xD0000 at offset 0x123. Pages already mapped are looked up
    // before the refusal flag, so they stay usable after another mapping has failed.
    volatile std::uint8_t* Map(std::uint32_t address) {
        const long pageSize = sysconf(_SC_PAGESIZE);
        const std::uint32_t page = address & ~static_cast<std::uint32_t>(pageSize - 1);
        if (auto it = pages_.find(page); it != pages_.end())
            return it->second + (address - page);
        if (memoryRefused_) return nullptr;
        // O_SYNC asks for an uncached mapping, so that register accesses are not answered from the
        // processor's cache.
        if (memFd_ < 0) memFd_ = open("/dev/mem", O_RDWR | O_SYNC | O_CLOEXEC);
        // When the open failed, no other call is made, so errno still holds its reason for Say.
        void* m = memFd_ < 0 ? MAP_FAILED
                             : mmap(nullptr, pageSize, PROT_READ | PROT_WRITE, MAP_SHARED,
                                    memFd_, static_cast<off_t>(page));
        if (m == MAP_FAILED) {
            Say("/dev/mem", std::strerror(errno));
            memoryRefused_ = true;
            return nullptr;
        }
        auto* base = static_cast<volatile std::uint8_t*>(m);
        pages_[page] = base;
        return base + (address - page);
    }

    void Say(const char* what, const char* reason) {
        // Ports and memory share this flag: whichever fails first is the one reported.
        if (said_) return;
        said_ = true;
        std::fprintf(stderr, "Kordax: carte CAN inaccessible (%s) : %s\n", what, reason);
    }

    std::set<unsigned> granted_;
    // Keyed by page start; volatile keeps the compiler from merging or dropping accesses to the
    // registers.
    std::map<std::uint32_t, volatile std::uint8_t*> pages_;
    int memFd_ = -1;
    bool portsRefused_ = false;
    bool memoryRefused_ = false;
    bool said_ = false;
};

// Each access is one request followed by one answer on the same stream. Writes wait for their
// answer byte too: left unread, it would be taken for the answer to the next read.
class SocketProvider final : public RegisterProvider {
public:
    explicit SocketProvider(std::string path) : path_(std::move(path)) {}
    ~SocketProvider() override {
        if (fd_ >= 0) close(fd_);
    }
    void OutPort(unsigned port, std::uint8_t value) override { Ask('o', port, value); }
    std::uint8_t InPort(unsigned port) override { return Ask('i', port, 0); }
    void WriteMemory(std::uint32_t address, std::uint8_t value) override { Ask('w', address, value); }
    std::uint8_t ReadMemory(std::uint32_t address) override { return Ask('r', address, 0); }

private:
    std::uint8_t Ask(char kind, std::uint32_t address, std::uint8_t value) {
        if (!Connect()) return 0xFF;
        // Writing 0x5A at 0x000D0123 sends 77 23 01 0D 00 5A in hexadecimal, 77 being the letter
        // w.
        const std::uint8_t request[6] = {static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(address),
                                         static_cast<std::uint8_t>(address >> 8),
                                         static_cast<std::uint8_t>(address >> 16),
                                         static_cast<std::uint8_t>(address >> 24), value};
        std::uint8_t answer = 0xFF;
        if (!WriteAll(request, sizeof request) || !ReadAll(&answer, 1)) {
            // errno is 0 when the peer closed the connection in good order, and EPIPE then
            // supplies a reason to print.
            Fail(std::strerror(errno ? errno : EPIPE));
            return 0xFF;
        }
        return answer;
    }
    bool Connect() {
        if (fd_ >= 0) return true;
        if (failed_) return false;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The path needs room for its final zero, so a length equal to the field's size is already
        // too long.
        if (path_.size() >= sizeof addr.sun_path) {
            Fail(std::strerror(ENAMETOOLONG));
            return false;
        }
        std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            Fail(std::strerror(errno));
            return false;
        }
        return true;
    }
    bool WriteAll(const std::uint8_t* p, std::size_t n) {
        while (n > 0) {
            // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error; without it SIGPIPE
            // would by default end the program.
            const ssize_t w = send(fd_, p, n, MSG_NOSIGNAL);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }
    bool ReadAll(std::uint8_t* p, std::size_t n) {
        // recv leaves errno alone when it returns 0, so an old value would otherwise be reported
        // as the reason.
        errno = 0;
        while (n > 0) {
            const ssize_t r = recv(fd_, p, n, 0);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            p += r;
            n -= static_cast<std::size_t>(r);
        }
        return true;
    }
    // The card is gone for good: said once, then every read is 0xFF.
    void Fail(const char* reason) {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        failed_ = true;
        std::fprintf(stderr, "Kordax: carte CAN inaccessible (%s) : %s\n", path_.c_str(), reason);
    }

    std::string path_;
    int fd_ = -1;
    bool failed_ = false;
};

// Not owned: whoever sets a provider must keep it alive until it is replaced.
RegisterProvider* g_provider = nullptr;

}  // namespace

std::unique_ptr<RegisterProvider> SocketRegisterProvider(const std::string& path) {
    return std::make_unique<SocketProvider>(path);
}

RegisterProvider& IsaRegisterProvider() {
    static IsaProvider provider;
    return provider;
}

void SetRegisterProvider(RegisterProvider* provider) { g_provider = provider; }

RegisterProvider* CurrentRegisterProvider() {
    if (g_provider) return g_provider;
    // The real card is touched only when asked by name.
    const char* v = std::getenv("KORDAX_CAN");
    if (!v || !*v) return nullptr;
    if (std::string(v) == "isa") return &IsaRegisterProvider();
    // One connection per socket named, kept for the life of the program.
    static std::map<std::string, std::unique_ptr<RegisterProvider>> sockets;
    // A provider that has failed stays in the map, so naming the same socket again does not
    // reconnect.
    auto& p = sockets[v];
    if (!p) p = SocketRegisterProvider(v);
    return p.get();
}

}  // namespace rte

using namespace rte;

// The write is counted even when there is no provider.
int CVI_outp(int port, unsigned char value) {
    rte::CountLinkWrite();
    if (RegisterProvider* p = CurrentRegisterProvider()) p->OutPort(static_cast<unsigned>(port), value);
    return value;
}

unsigned char CVI_inp(int port) {
    RegisterProvider* p = CurrentRegisterProvider();
    return p ? p->InPort(static_cast<unsigned>(port)) : 0xFF;
}

// A block counts as one link write whatever its length, and an empty one is not counted. The
// provider is fetched once, so the whole block goes to the same card.
int WriteToPhysicalMemory(unsigned int physicalAddress, const void* source, unsigned int count) {
    RegisterProvider* p = CurrentRegisterProvider();
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    if (count > 0) rte::CountLinkWrite();
    for (unsigned int i = 0; p && i < count; ++i) p->WriteMemory(physicalAddress + i, bytes[i]);
    return 1;
}

// With no provider the buffer is filled with 0xFF, so the caller does not read stale bytes.
int ReadFromPhysicalMemory(unsigned int physicalAddress, void* destination, unsigned int count) {
    RegisterProvider* p = CurrentRegisterProvider();
    auto* bytes = static_cast<std::uint8_t*>(destination);
    for (unsigned int i = 0; i < count; ++i)
        bytes[i] = p ? p->ReadMemory(physicalAddress + i) : 0xFF;
    return 1;
}
