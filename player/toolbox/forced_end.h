#pragma once
// The end of a program that does not hear a stop in time. The program hears
// a stop request between two steps of its work, but a call of the window
// system that waits for the display (a window made on a busy server) cannot
// listen, nor can a step that is long by nature, and either may hold it for
// seconds. Once armed, a thread of its own ends the process when a request
// has waited kUnheardStopMilliseconds, having first done what the program's
// own end does that outlives the process: the files it keeps for itself
// (its snapshots, its channel's socket) and the hidden files of the writes
// it is in the middle of (a download, a copy, an exported picture, each
// written beside the file it replaces, whole_files.h) are removed, and the
// status is the one the program would have ended with. The rest of its end
// (the run's records put back, the windows taken down) is in memory only
// and goes with the process.

#include <cstdint>
#include <string>
#include <vector>

namespace tbx {

inline constexpr int kUnheardStopMilliseconds = 400;

// Arms the watch for the rest of the process; later calls do nothing. The
// program's main arms it, a test process does not: there a stop is never
// ended this way.
void EndProcessOnUnheardStops();

// The status a stop ends the program with, when the watch ends it: 0 until
// set.
void SetStopExitStatus(int status);

// Removed by a forced end while this lives: the file at the path when noted
// (its device and inode), never one put there since. A path where no file
// is notes nothing.
class RemovedOnForcedEnd {
public:
    RemovedOnForcedEnd() = default;
    explicit RemovedOnForcedEnd(const std::string& hostPath) { Note(hostPath); }
    ~RemovedOnForcedEnd() { Forget(); }
    RemovedOnForcedEnd(const RemovedOnForcedEnd&) = delete;
    RemovedOnForcedEnd& operator=(const RemovedOnForcedEnd&) = delete;

    // Replaces what was noted.
    void Note(const std::string& hostPath);
    void Forget();

private:
    std::uint64_t id_ = 0;
};

// The files a forced end would remove if it came now, for the tests that
// look at what it would leave.
std::vector<std::string> FilesRemovedOnForcedEnd();

namespace detail {
// From the stop signals' handler: only what a handler may do.
void StopRequestCame();
}  // namespace detail

}  // namespace tbx
