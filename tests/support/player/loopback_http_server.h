#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 at a port the system picks, for the
// tests of the web reads. It answers each request from a table of paths,
// one thread per connection, keeps the requests it saw, and stops when
// destroyed (or by itself after a minute).

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace lv6test {

class LoopbackHttpServer {
public:
    struct Reply {
        Reply(int status_ = 200, std::string body_ = {}, long announcedLength_ = -1, std::string location_ = {})
            : status(status_), body(std::move(body_)), announcedLength(announcedLength_), location(std::move(location_)) {}
        int status = 200;
        std::string body;
        // Announce this length but close after the body (a broken transfer).
        long announcedLength = -1;
        std::string location;  // a redirect target
        // Sent in chunks without a length (HTTP/1.1).
        bool chunked = false;
        // Send only this many bytes of the body, then hold the connection
        // open without a word until the client leaves or the server stops.
        long stallAfter = -1;
        // Send the body in slices of this many bytes, one every paceMs, as
        // a slow link would (0: all at once).
        long paceBytes = 0;
        int paceMs = 0;
        // Say nothing, not even the headers, until Release(path) is called
        // (a server slow to answer); the server's stop ends the wait.
        bool held = false;

        static Reply Chunked(std::string body) {
            Reply r(200, std::move(body));
            r.chunked = true;
            return r;
        }
        static Reply Stalled(std::string body, long sentBeforeStall) {
            Reply r(200, std::move(body));
            r.stallAfter = sentBeforeStall;
            return r;
        }
        static Reply Held(Reply reply) {
            reply.held = true;
            return reply;
        }
        static Reply Paced(std::string body, long bytes, int milliseconds) {
            Reply r(200, std::move(body));
            r.paceBytes = bytes;
            r.paceMs = milliseconds;
            return r;
        }
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Serve(const std::string& path, Reply reply);
    // Lets the held replies of that path go on.
    void Release(const std::string& path);
    int port() const { return port_; }
    std::string Url(const std::string& path) const;
    // The raw request texts received so far.
    std::vector<std::string> Requests();
    // Held answers not given yet: neither released nor given up by the
    // server's stop, whether or not the client still waits for them.
    int HeldBack() const { return heldBack_; }

private:
    void Run();
    void Answer(int client);
    bool SendAll(int client, const std::string& bytes);
    void HoldOpen(int client);
    bool Stopping() const;

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> heldBack_{0};
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> requests_;
    std::set<std::string> released_;
    std::thread thread_;
    std::vector<std::thread> clients_;  // only the accepting thread adds to it
    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace lv6test
