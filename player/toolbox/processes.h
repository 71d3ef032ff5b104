#pragma once
// Starting programs and handing documents to the desktop's opener and to
// the printer. Programs start with posix_spawn and an argument vector, so
// no name or argument is read by a shell; documents open with "xdg-open"
// and print with "lp", the target as one argument. Tests install the
// recording backend.

#include <string>
#include <vector>

namespace tbx {

class ProcessBackend {
public:
    virtual ~ProcessBackend() = default;
    // Texts are of this system (UTF-8). argv[0] is the program's path (an
    // executable file, never looked up on PATH); `folder` the working
    // directory ("" the current one). True when the program started; it is
    // not waited for, and collected when it ends.
    virtual bool StartProgram(const std::vector<std::string>& argv, const std::string& folder) = 0;
    // The path of an existing document, handed over made absolute. True
    // when the opener or the printing program accepted it: it ended with
    // status 0, or was still running after a moment's wait.
    virtual bool OpenDocument(const std::string& path) = 0;
    virtual bool PrintDocument(const std::string& path) = 0;
};

// A regular file this user may run: what the real backend starts as a
// program. Never looked up on PATH.
bool IsProgramFile(const std::string& path);

// The real backend.
ProcessBackend& PosixProcesses();
// The backend in use (the real one unless replaced); null puts it back.
ProcessBackend& Processes();
void SetProcessBackend(ProcessBackend* backend);

class RecordingProcesses final : public ProcessBackend {
public:
    struct Request {
        enum Kind { Start, Open, Print } kind;
        std::vector<std::string> argv;  // Start: the vector; else the path alone
        std::string folder;
    };
    bool StartProgram(const std::vector<std::string>& argv, const std::string& folder) override {
        requests.push_back({Request::Start, argv, folder});
        return succeed;
    }
    bool OpenDocument(const std::string& path) override {
        requests.push_back({Request::Open, {path}, {}});
        return succeed;
    }
    bool PrintDocument(const std::string& path) override {
        requests.push_back({Request::Print, {path}, {}});
        return succeed;
    }
    std::vector<Request> requests;
    bool succeed = true;
};

class ScopedProcessBackend {
public:
    explicit ScopedProcessBackend(ProcessBackend& backend) { SetProcessBackend(&backend); }
    ~ScopedProcessBackend() { SetProcessBackend(nullptr); }
    ScopedProcessBackend(const ScopedProcessBackend&) = delete;
    ScopedProcessBackend& operator=(const ScopedProcessBackend&) = delete;
};

}  // namespace tbx
