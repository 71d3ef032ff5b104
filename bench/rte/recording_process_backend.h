#pragma once
// A process backend for tests: starts nothing, records every start and
// document open, and lets the test decide when a program ends.

#include <cstddef>
#include <string>
#include <vector>

#include "bench/rte/process_backend.h"

namespace rte {

class RecordingProcessBackend final : public ProcessBackend {
public:
    struct Launch {
        std::vector<std::string> argv;
        int windowState = 0;
        bool started = false;         // false when the start was made to fail
        bool ended = false;
        bool terminateAsked = false;
        bool released = false;
    };
    struct Document {
        std::string path;
        int windowState = 0;
    };

    int Start(const std::vector<std::string>& argv, int windowState, ProcessId* process) override;
    bool HasEnded(ProcessId process) override;
    int Terminate(ProcessId process) override;
    void Release(ProcessId process) override;
    int OpenDocument(const std::string& path, int windowState) override;

    // Every start asked for, in order (ProcessId = index in this list).
    const std::vector<Launch>& Launches() const { return launches_; }
    const std::vector<Document>& Documents() const { return documents_; }
    // Later starts answer `result` (kProcessOk lets them succeed again).
    void SetStartResult(int result) { startResult_ = result; }
    // Later document opens answer `result`.
    void SetDocumentResult(int result) { documentResult_ = result; }
    // Whether a terminate request ends the program (default yes).
    void SetEndOnTerminate(bool end) { endOnTerminate_ = end; }
    // Whether later programs end as soon as they start (default no).
    void SetEndAtStart(bool end) { endAtStart_ = end; }
    // The program of launch `index` ends by itself.
    void End(std::size_t index);
    // Programs started and not yet ended.
    int RunningCount() const;

private:
    std::vector<Launch> launches_;
    std::vector<Document> documents_;
    int startResult_ = kProcessOk;
    int documentResult_ = kProcessOk;
    bool endOnTerminate_ = true;
    bool endAtStart_ = false;
};

}  // namespace rte
