#pragma once
// Every file the bench writes is whole or untouched: it is written to a
// temporary file beside it, every write, the flush to the disk and the close
// checked, and renamed over it only then. A save of several files (a curve
// and its text table) renames none of them until all are whole. Names are
// bench file names (Windows-1252, "\" or "/"), mapped through NativePath.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rte {

// A buffer of octets (a record, a vector) as the bytes of a file.
template <typename Octets>
std::string_view OctetsOf(const Octets& octets) {
    return {reinterpret_cast<const char*>(octets.data()), octets.size()};
}

struct WholeFile {
    std::string path;
    std::string_view bytes;  // the caller's, for the length of the call
    bool native = false;     // `path` is already the system's name (UTF-8), not a bench name
};

struct WriteOutcome {
    int error = 0;              // 0: every file replaced; else the errno of the step that failed
    std::size_t failed = 0;     // the file of that step, by index
    std::size_t replaced = 0;   // files replaced, from the first: only a rename that fails after
                                // another one went through leaves some
    bool ok() const { return error == 0; }
};

// Writes each file whole, or leaves every one as it was. A file that has no
// write permission at all, for anyone, is not replaced (EACCES), nor is a
// folder (EISDIR); a device is written in place, having no whole to keep.
// A file replaced keeps its permissions.
WriteOutcome WriteWholeFiles(const std::vector<WholeFile>& files);
// One file: 0, or the errno of the step that failed.
int WriteWholeFile(const std::string& path, std::string_view bytes);
// The same with the system's name of the file (a name a file dialog gave).
int WriteWholeNativeFile(const std::string& nativePath, std::string_view bytes);

// Why a write failed, as the bench says it ("disque plein", "accès
// refusé", ...), in Windows-1252.
std::string WriteFailureReason(int error);

// Test seam: the writes fail as a full disk or a broken one would. A save
// takes steps: for each file, the creation of its temporary file, one step
// per byte, the flush and the close; then one per rename. Once `steps` of
// them have gone through, the next one fails with `error` (a write takes
// the bytes up to it first, as a disk filling up does). nullopt: no fault.
struct WriteFault {
    std::size_t steps;
    int error;
};
void SetWriteFault(std::optional<WriteFault> fault);
// The steps taken since the fault was last set (or cleared): a save made
// with no fault, then swept from 0 to this, fails at each of its steps.
std::size_t WriteStepsTaken();

}  // namespace rte
