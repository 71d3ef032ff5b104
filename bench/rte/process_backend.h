#pragma once
// What the engine's process and document calls stand on: a backend that
// starts programs and opens documents. The real one spawns processes; tests
// install a RecordingProcessBackend, as they install a fake clock.

#include <string>
#include <vector>

namespace rte {

// Results of the process and document calls.
enum ProcessResult : int {
    kProcessOk = 0,
    kProcessBadArgument = -1,     // no name, no handle pointer, empty command line
    kProcessNotFound = -2,        // the program file does not exist
    kProcessNotExecutable = -3,
    kProcessStartFailed = -4,
    kProcessInvalidHandle = -5,
    kProcessTerminateFailed = -6,
    kDocumentNotFound = -7,
    kDocumentViewerFailed = -8,   // no viewer, or the viewer refused the file
};

// How a started program's window should show. Only hints on this system.
enum WindowState : int {
    kWindowHidden = 0,
    kWindowNormal = 1,
    kWindowMinimized = 2,
    kWindowMaximized = 3,
};

// A backend's own name for a process it started.
using ProcessId = long;

class ProcessBackend {
public:
    virtual ~ProcessBackend() = default;
    // Starts the program argv[0] (a native path) with its arguments, without
    // a shell. kProcessOk and *process, or a negative ProcessResult.
    virtual int Start(const std::vector<std::string>& argv, int windowState, ProcessId* process) = 0;
    // True once the process has ended.
    virtual bool HasEnded(ProcessId process) = 0;
    // Asks the process to end; kProcessOk (also when it had already ended).
    virtual int Terminate(ProcessId process) = 0;
    // The engine forgets the process: collected now if it has ended, or as
    // soon as it ends.
    virtual void Release(ProcessId process) = 0;
    // Opens an existing document (native path) with the program the desktop
    // associates with its type. kProcessOk or a negative ProcessResult.
    virtual int OpenDocument(const std::string& path, int windowState) = 0;
};

// posix_spawn for programs, xdg-open for documents.
ProcessBackend& PosixProcessBackend();

// The backend behind the engine calls (the real one unless replaced).
ProcessBackend& CurrentProcessBackend();
// Replaces the backend (nullptr puts the real one back). Handles given out
// by the previous backend are released and become invalid.
void SetProcessBackend(ProcessBackend* backend);

// Installs a backend for the life of a scope.
class ScopedProcessBackend {
public:
    explicit ScopedProcessBackend(ProcessBackend& backend) { SetProcessBackend(&backend); }
    ~ScopedProcessBackend() { SetProcessBackend(nullptr); }
    ScopedProcessBackend(const ScopedProcessBackend&) = delete;
    ScopedProcessBackend& operator=(const ScopedProcessBackend&) = delete;
};

}  // namespace rte
