#pragma once
// Serves a simulated CAN card on a Unix-domain socket, one request per
// register access (the protocol of bench/rte/registers.h), from a thread of
// its own. The bus moves on the engine's clock, which must be the system's.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "bench/sim/can_bus.h"

namespace sim {

class CanSocketServer {
public:
    explicit CanSocketServer(SimCanCard& card) : card_(card) {}
    ~CanSocketServer();
    CanSocketServer(const CanSocketServer&) = delete;
    CanSocketServer& operator=(const CanSocketServer&) = delete;

    // Binds the socket (a file left at the path is replaced) and starts
    // serving; false with the system's reason otherwise.
    bool Start(const std::string& path, std::string& error);
    // Stops serving and removes the socket.
    void Stop();
    long Requests() const { return requests_; }
    // Runs `f` between two requests, the bus brought up to now: for changes
    // made from another thread (the arms' load).
    void WithBus(const std::function<void(CanBus&)>& f);

private:
    void Serve();
    SimCanCard& card_;
    std::mutex mutex_;
    std::string path_;
    int listenFd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<long> requests_{0};
    std::thread thread_;
};

}  // namespace sim
