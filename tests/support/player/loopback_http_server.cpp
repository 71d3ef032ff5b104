/*
 * Runs a small HTTP server inside the test process. The constructor opens a listening socket and
 * starts a thread in Run, which gives each accepted connection a thread of its own in Answer.
 * Answer reads one request, logs it, copies the reply set for its path and sends it in the way the
 * reply's fields choose. The mutex guards the replies, the request log and the released paths,
 * while the stop flag and the count of held answers are atomics. Waits are cut into short steps
 * that look at Stopping, so the destructor can join all the threads.
 */
#include "support/player/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace lv6test {

// The socket is already listening when the constructor returns, so a client may connect at once,
// even before the thread first polls.
LoopbackHttpServer::LoopbackHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port; getsockname below reads back which one it gave.
    address.sin_port = 0;
    // A constructor that throws gets no destructor call, so the listener is closed here by hand.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 8) != 0) {
        ::close(listener_);
        throw std::runtime_error("bind or listen failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Set before the thread starts, since the threads read it without a lock.
    deadline_ = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    thread_ = std::thread([this] { Run(); });
}

// The accepting thread is joined first: it alone adds to clients_, so the list can no longer grow
// while its threads are joined. The listener is closed last because Run polls it.
LoopbackHttpServer::~LoopbackHttpServer() {
    stop_ = true;
    thread_.join();
    for (std::thread& client : clients_) client.join();
    ::close(listener_);
}

// A second call for a path replaces its reply; an answer that has already taken its copy goes on
// with the old one.
void LoopbackHttpServer::Serve(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = std::move(reply);
}

// The path stays released, so later held replies for it go out without waiting.
void LoopbackHttpServer::Release(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    released_.insert(path);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttpServer::Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

bool LoopbackHttpServer::Stopping() const { return stop_ || std::chrono::steady_clock::now() >= deadline_; }

void LoopbackHttpServer::Run() {
    while (!Stopping()) {
        pollfd p{listener_, POLLIN, 0};
        // The 50 ms timeout bounds how long a stop can go unnoticed while no client connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // A stalled or slowly read reply must not hold up the next request.
        clients_.emplace_back([this, client] {
            Answer(client);
            ::close(client);
        });
    }
}

// Sends all the bytes or returns false when the client is gone or the server stops. A client that
// reads slowly only makes the loop poll again.
bool LoopbackHttpServer::SendAll(int client, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (Stopping()) return false;
        pollfd p{client, POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        // Without MSG_NOSIGNAL a client that left would raise SIGPIPE and could end the test
        // process. MSG_DONTWAIT makes send take what fits now instead of blocking past a stop.
        const ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Bytes that arrive are read and dropped; a read of 0 means that the client closed its side.
void LoopbackHttpServer::HoldOpen(int client) {
    char buffer[512];
    while (!Stopping()) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        if (::read(client, buffer, sizeof buffer) <= 0) return;
    }
}

// Each early return sends nothing more, and the calling thread then closes the connection.
void LoopbackHttpServer::Answer(int client) {
    std::string request;
    char buffer[2048];
    // The blank line ends the headers; a request body is not waited for.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) return;
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t space = request.find(' ');
    // In "GET /a HTTP/1.0" the spaces are at 3 and 6, so the path is the 2 characters from 4,
    // "/a".
    const std::size_t end = request.find(' ', space + 1);
    const std::string path = space == std::string::npos ? "" : request.substr(space + 1, end - space - 1);
    Reply reply{404, "not found", -1, ""};
    {
        // The reply is copied under the lock, so that a slow send does not block Serve or other
        // answers.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
        auto it = replies_.find(path);
        if (it != replies_.end()) reply = it->second;
    }
    if (reply.held) {
        ++heldBack_;
        bool released = false;
        while (!released && !Stopping()) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                released = released_.count(path) != 0;
            }
            // Sleeps with the mutex free, so that Release can take it.
            if (!released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        --heldBack_;
        if (!released) return;
    }
    // This case comes first: a chunked reply ignores the announced length, location, stall and
    // pace.
    if (reply.chunked) {
        std::string all = "HTTP/1.1 " + std::to_string(reply.status) +
                          " X\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n"
                          "Connection: close\r\n\r\n";
        static const char* hex = "0123456789abcdef";
        for (std::size_t at = 0; at < reply.body.size(); at += 100) {
            const std::size_t n = std::min<std::size_t>(100, reply.body.size() - at);
            std::string size;
            // Builds the size in hex from its lowest digit up: 100 gives "4", then "64". A body of
            // 250 bytes goes out as chunks of 64, 64 and 32 in hex.
            for (std::size_t v = n; v > 0; v >>= 4) size.insert(size.begin(), hex[v & 15]);
            all += size + "\r\n" + reply.body.substr(at, n) + "\r\n";
        }
        // A chunk of size zero ends the body.
        all += "0\r\n\r\n";
        SendAll(client, all);
        return;
    }
    const long length = reply.announcedLength >= 0 ? reply.announcedLength : static_cast<long>(reply.body.size());
    std::string head = "HTTP/1.0 " + std::to_string(reply.status) + " X\r\nContent-Type: application/octet-stream\r\n";
    head += "Content-Length: " + std::to_string(length) + "\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (reply.stallAfter >= 0) {
        // Capped at the body's size; 0 sends the headers alone and then stalls.
        const std::size_t before = std::min<std::size_t>(static_cast<std::size_t>(reply.stallAfter), reply.body.size());
        if (SendAll(client, head + reply.body.substr(0, before))) HoldOpen(client);
        return;
    }
    if (reply.paceBytes > 0) {
        if (!SendAll(client, head)) return;
        // The last slice may be shorter: 10 bytes at a pace of 4 go as 4, 4 and 2.
        for (std::size_t at = 0; at < reply.body.size(); at += static_cast<std::size_t>(reply.paceBytes)) {
            if (!SendAll(client, reply.body.substr(at, static_cast<std::size_t>(reply.paceBytes)))) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.paceMs));
        }
        return;
    }
    SendAll(client, head + reply.body);
}

}  // namespace lv6test
