/*
 * Starts outside programs from a command line and follows them through small integer handles.
 * LaunchExecutableEx splits the line, converts the words, starts the program through the current
 * backend and files the process under a new handle. The later calls look that handle up and go to
 * the backend that started the process. One mutex guards the table of handles and the choice of
 * backend, so a swap cannot fall between a start and its entry in the table.
 */
#include "bench/rte/processes.h"

#include <climits>
#include <map>
#include <mutex>

#include "bench/rte/cp1252.h"
#include "bench/rte/paths.h"
#include "bench/rte/termination.h"

namespace rte {
namespace {

// The backend is kept beside the id because a ProcessId has a meaning only for the backend that
// gave it.
struct Running {
    ProcessBackend* backend;
    ProcessId process;
};

struct HandleTable {
    std::mutex mutex;
    ProcessBackend* backend = nullptr;  // nullptr: the real one
    std::map<int, Running> handles;
    int next = 1;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

ProcessBackend& BackendOf(HandleTable& t) { return t.backend ? *t.backend : PosixProcessBackend(); }

// Call with the mutex held, and insert the entry before letting it go: the number is picked, not
// reserved. Numbers run from 1 to INT_MAX and then wrap to 1, passing over those in use, so 0 and
// -1 are not given out. With 1 and 2 given and 1 retired, the next is 3.
int NewHandle(HandleTable& t) {
    while (t.handles.count(t.next)) t.next = t.next == INT_MAX ? 1 : t.next + 1;
    const int handle = t.next;
    t.next = t.next == INT_MAX ? 1 : t.next + 1;
    return handle;
}

}  // namespace

// The line "C:\My tools\a.exe" -x "" gives three words, the last one empty. A quote may open
// inside a word, and one left unclosed runs to the end of the line.
std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;  // "" is an empty word
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

int OpenExecutableHandleCount() {
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    return static_cast<int>(t.handles.size());
}

ProcessBackend& CurrentProcessBackend() {
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    return BackendOf(t);
}

void SetProcessBackend(ProcessBackend* backend) {
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    ProcessBackend& next = backend ? *backend : PosixProcessBackend();
    for (auto it = t.handles.begin(); it != t.handles.end();) {
        // Handles of the backend being installed are kept, so setting the same backend again loses
        // nothing.
        if (it->second.backend != &next) {
            it->second.backend->Release(it->second.process);
            it = t.handles.erase(it);
        } else {
            ++it;
        }
    }
    t.backend = backend;
}

}  // namespace rte

int LaunchExecutableEx(const char* fileName, int windowState, int* handle) {
    if (handle) *handle = -1;
    if (!fileName || !handle) return rte::kProcessBadArgument;
    std::vector<std::string> argv = rte::SplitCommandLine(fileName);
    // A line that begins with "" yields an empty first word, which names no program.
    if (argv.empty() || argv.front().empty()) return rte::kProcessBadArgument;
    // A stop that has come goes before a program is started: its routine
    // would not know of it.
    rte::ServeTermination();
    // Conversion comes after the split, and only the program's name is treated as a path;
    // arguments just change encoding.
    argv.front() = rte::NativePath(argv.front());
    for (std::size_t i = 1; i < argv.size(); ++i) argv[i] = rte::Cp1252ToUtf8(argv[i]);

    rte::HandleTable& t = rte::Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    rte::ProcessBackend& backend = rte::BackendOf(t);
    rte::ProcessId process = 0;
    const int result = backend.Start(argv, windowState, &process);
    // A positive answer is turned into kProcessStartFailed, so callers see either 0 or a negative
    // value.
    if (result != rte::kProcessOk) return result < 0 ? result : rte::kProcessStartFailed;
    const int h = rte::NewHandle(t);
    t.handles[h] = {&backend, process};
    *handle = h;
    return rte::kProcessOk;
}

int ExecutableHasTerminated(int handle) {
    rte::HandleTable& t = rte::Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.handles.find(handle);
    if (it == t.handles.end()) return 1;
    return it->second.backend->HasEnded(it->second.process) ? 1 : 0;
}

int TerminateExecutable(int handle) {
    rte::HandleTable& t = rte::Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.handles.find(handle);
    if (it == t.handles.end()) return rte::kProcessInvalidHandle;
    // The handle stays in the table after this; RetireExecutableHandle is what drops it.
    return it->second.backend->Terminate(it->second.process);
}

int RetireExecutableHandle(int handle) {
    rte::HandleTable& t = rte::Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.handles.find(handle);
    if (it == t.handles.end()) return rte::kProcessInvalidHandle;
    it->second.backend->Release(it->second.process);
    t.handles.erase(it);
    return rte::kProcessOk;
}
