#include "player/toolbox/processes.h"

namespace tbx {
namespace {

class NoProcesses final : public ProcessBackend {
public:
    bool StartProgram(const std::vector<std::string>&, const std::string&) override { return false; }
    bool OpenDocument(const std::string&) override { return false; }
    bool PrintDocument(const std::string&) override { return false; }
};

ProcessBackend* g_backend = nullptr;

}  // namespace

ProcessBackend& PosixProcesses() {
    static NoProcesses backend;
    return backend;
}

ProcessBackend& Processes() { return g_backend ? *g_backend : PosixProcesses(); }

void SetProcessBackend(ProcessBackend* backend) { g_backend = backend; }

}  // namespace tbx
