/*
 * Plays the part of the operating system by keeping a list of launches and a list of opened
 * documents. Start appends an entry and hands out its index as the process id; the other process
 * calls use that index to read or mark the entry. Entries are not removed here, so an id stays
 * good after its process has ended or been released.
 */
#include "bench/rte/recording_process_backend.h"

namespace rte {

int RecordingProcessBackend::Start(const std::vector<std::string>& argv, int windowState, ProcessId* process) {
    Launch launch;
    launch.argv = argv;
    launch.windowState = windowState;
    launch.started = startResult_ == kProcessOk;
    // A failed start counts as ended from the outset.
    launch.ended = !launch.started || endAtStart_;
    launches_.push_back(launch);
    // The failed launch stays in the list and takes up an index: after one failure, the first
    // success gets id 1.
    if (!launch.started) return startResult_;
    *process = static_cast<ProcessId>(launches_.size() - 1);
    return kProcessOk;
}

bool RecordingProcessBackend::HasEnded(ProcessId process) {
    // The sign is tested before the cast, which would turn a negative id into a huge index.
    if (process < 0 || static_cast<std::size_t>(process) >= launches_.size()) return true;
    return launches_[static_cast<std::size_t>(process)].ended;
}

int RecordingProcessBackend::Terminate(ProcessId process) {
    if (process < 0 || static_cast<std::size_t>(process) >= launches_.size()) return kProcessInvalidHandle;
    Launch& launch = launches_[static_cast<std::size_t>(process)];
    launch.terminateAsked = true;
    if (endOnTerminate_) launch.ended = true;
    return kProcessOk;
}

void RecordingProcessBackend::Release(ProcessId process) {
    // An unknown id is ignored; a known one is marked, leaving its ended state as it was.
    if (process < 0 || static_cast<std::size_t>(process) >= launches_.size()) return;
    launches_[static_cast<std::size_t>(process)].released = true;
}

int RecordingProcessBackend::OpenDocument(const std::string& path, int windowState) {
    documents_.push_back({path, windowState});
    return documentResult_;
}

void RecordingProcessBackend::End(std::size_t index) {
    if (index < launches_.size()) launches_[index].ended = true;
}

int RecordingProcessBackend::RunningCount() const {
    int running = 0;
    for (const Launch& launch : launches_) running += launch.started && !launch.ended;
    return running;
}

}  // namespace rte
