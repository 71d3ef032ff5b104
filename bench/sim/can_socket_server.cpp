/*
 * Lets another process reach the simulated card through a stream socket, with one thread polling
 * the listener and its clients. A request is six bytes: an operation letter, a four-byte address
 * with the low byte first, and a value; the reply is one byte. Serve and WithBus take the same
 * mutex, so the card and its bus are used by one thread at a time.
 */
#include "bench/sim/can_socket_server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "bench/rte/clock.h"

namespace sim {
namespace {

// A stream may deliver a request in pieces, so this loops until all n bytes are in. A closed
// connection or an error gives false.
bool ReadAll(int fd, std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        const ssize_t r = recv(fd, p, n, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace

CanSocketServer::~CanSocketServer() { Stop(); }

bool CanSocketServer::Start(const std::string& path, std::string& error) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which the copy below includes.
    if (path.size() >= sizeof addr.sun_path) {
        error = std::strerror(ENAMETOOLONG);
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // bind fails when the file already exists, such as one left by an earlier run.
    unlink(path.c_str());
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd_, 4) != 0) {
        // The reason is taken before close, which may change errno.
        error = std::strerror(errno);
        if (listenFd_ >= 0) close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    path_ = path;
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void CanSocketServer::Stop() {
    stop_ = true;
    // The thread is joined before the listener is closed, so Serve never polls a closed
    // descriptor. A second call, or one without a start, finds nothing to do.
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) {
        close(listenFd_);
        listenFd_ = -1;
        unlink(path_.c_str());
    }
}

void CanSocketServer::WithBus(const std::function<void(CanBus&)>& f) {
    // The mutex is not recursive: f must not call WithBus or Stop's caller would wait on a thread
    // that cannot finish.
    std::lock_guard lock(mutex_);
    CanBus& bus = card_.Bus();
    bus.AdvanceTo(std::max(bus.Now(), rte::CurrentClock().Now()));
    f(bus);
}

void CanSocketServer::Serve() {
    std::vector<int> clients;
    while (!stop_) {
        std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
        for (int c : clients) fds.push_back({c, POLLIN, 0});
        // The 50 ms timeout bounds how long Stop waits for an idle thread to notice stop_.
        if (poll(fds.data(), fds.size(), 50) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            const int c = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) clients.push_back(c);
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            const int c = fds[i].fd;
            std::uint8_t q[6];
            bool ok = ReadAll(c, q, sizeof q);
            if (ok) {
                // Bytes 82 02 00 00 give port 0x282. The top byte is widened first, since shifting
                // it as an int could overflow.
                const std::uint32_t a = q[1] | (q[2] << 8) | (q[3] << 16) | (static_cast<std::uint32_t>(q[4]) << 24);
                std::uint8_t answer = q[5];
                std::unique_lock lock(mutex_);
                switch (q[0]) {
                    case 'o': card_.OutPort(a, q[5]); break;
                    case 'i': answer = card_.InPort(a); break;
                    case 'w': card_.WriteMemory(a, q[5]); break;
                    case 'r': answer = card_.ReadMemory(a); break;
                    default: answer = 0xFF; break;
                }
                // Released before sending, so a slow client does not hold up WithBus.
                lock.unlock();
                ++requests_;
                ok = send(c, &answer, 1, MSG_NOSIGNAL) == 1;
            }
            if (!ok) {
                close(c);
                // Changes only clients; the loop runs over fds, which is rebuilt on the next
                // round.
                std::erase(clients, c);
            }
        }
    }
    for (int c : clients) close(c);
}

}  // namespace sim
