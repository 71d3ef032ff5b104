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
        if (xvfb.empty()) {
            problem_ = "Xvfb is not installed";
            return;
        }
        // The server writes its number on the descriptor once it listens.
        server_ = std::make_unique<Process>(std::vector<std::string>{
            "/bin/sh", "-c", "exec \"$0\" -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null", xvfb});
        if (server_->pid() <= 0) {
            problem_ = "Xvfb could not be started";
        } else if (!server_->WaitFor("\n")) {
            problem_ = "Xvfb did not give its display within " + std::to_string(kDefaultDeadline.count()) + " s";
        } else if (server_->output()[0] < '0' || server_->output()[0] > '9') {
            problem_ = "Xvfb gave no display number";
        } else {
            name_ = ":" + std::to_string(server_->NumberAfter(""));
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay() { Resume(); }

    // Empty when there is no server: Problem() says why (Xvfb is not
    // installed, or did not answer in time).
    const std::string& Name() const { return name_; }
    const std::string& Problem() const { return problem_; }
    void Pause() {
        if (!name_.empty()) ::kill(server_->pid(), SIGSTOP);
    }
    void Resume() {
        if (!name_.empty()) ::kill(server_->pid(), SIGCONT);
    }

private:
    std::unique_ptr<Process> server_;
    std::string name_;
    std::string problem_;
};

}  // namespace testsupport
