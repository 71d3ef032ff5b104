#pragma once
// A virtual X server of the caller's own (Xvfb, on the first display number
// free), for a program started beside it to run on a real window system.
// It can be paused as a display too busy to answer is: every call of the
// program that waits for an answer from it then waits until it goes on.

#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/xvfb.h"

namespace testsupport {

class VirtualDisplay {
public:
    VirtualDisplay() {
        const std::string xvfb = FindInPath("Xvfb");
        if (xvfb.empty()) return;
        // The server writes its number on the descriptor once it listens.
        server_ = std::make_unique<Process>(std::vector<std::string>{
            "/bin/sh", "-c", "exec \"$0\" -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null", xvfb});
        if (server_->pid() > 0 && server_->WaitFor("\n") && !server_->output().empty() &&
            server_->output()[0] >= '0' && server_->output()[0] <= '9')
            name_ = ":" + std::to_string(server_->NumberAfter(""));
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay() { Resume(); }

    // Empty when Xvfb is not installed or did not start.
    const std::string& Name() const { return name_; }
    void Pause() {
        if (!name_.empty()) ::kill(server_->pid(), SIGSTOP);
    }
    void Resume() {
        if (!name_.empty()) ::kill(server_->pid(), SIGCONT);
    }

private:
    std::unique_ptr<Process> server_;
    std::string name_;
};

}  // namespace testsupport
