#pragma once
// A simulator of a tour's own, serving board 1 on one serial port, which
// the tour can end by its pid while the program uses it (a tour run under
// kordax-sim cannot end that one: its window system goes with it).

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/child_process.h"

namespace testsupport {

// Starts `simulator` serving board 1 on COM`port` and points that port at
// it; nullptr, after saying why, when it does not start.
inline std::unique_ptr<Process> StartOwnSimulator(const std::string& simulator, int port) {
    auto sim = std::make_unique<Process>(std::vector<std::string>{simulator, "--board", "1:" + std::to_string(port)});
    const std::string key = "KORDAX_COM" + std::to_string(port) + "=";
    if (sim->pid() <= 0 || !sim->WaitUntil([&](const std::string& out) {
            const std::size_t at = out.find(key);
            return at != std::string::npos && out.find('\n', at) != std::string::npos;
        })) {
        std::fprintf(stderr, "the tour's own simulator did not start:\n%s\n", sim->output().c_str());
        return nullptr;
    }
    const std::string& out = sim->output();
    const std::size_t from = out.find(key) + key.size();
    setenv(key.substr(0, key.size() - 1).c_str(), out.substr(from, out.find('\n', from) - from).c_str(), 1);
    return sim;
}

}  // namespace testsupport
