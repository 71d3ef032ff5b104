#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 at a port the system picks, for the
// tests of the web reads. It answers each request from a table of paths,
// keeps the requests it saw, and stops when destroyed (or by itself after
// a minute).

#include <atomic>
#include <map>
#include <mutex>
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
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Serve(const std::string& path, Reply reply);
    int port() const { return port_; }
    std::string Url(const std::string& path) const;
    // The raw request texts received so far.
    std::vector<std::string> Requests();

private:
    void Run();
    void Answer(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace lv6test
