#pragma once
// Damaged files as the bench's tests make them: the same noise from the same
// seed on every run, and a folder that refuses to rename what it holds, as
// one the user cannot write does (root renames anywhere: the refusal comes
// through the settings files' rename seam, for as long as the object lives).
// Saves that fail as a full disk, a file-size limit, a broken disk or a
// folder the user cannot write would, through the writer's seam.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/link/settings_files.h"
#include "bench/rte/whole_files.h"

namespace testsupport {

inline std::vector<std::uint8_t> Noise(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    return bytes;
}

inline std::string NoiseText(std::size_t size, unsigned seed) {
    const std::vector<std::uint8_t> bytes = Noise(size, seed);
    return {bytes.begin(), bytes.end()};
}

class RefusedRenames {
public:
    explicit RefusedRenames(int error = EACCES) {
        error_ = error;
        count_ = 0;
        KorSetRenommage(&Refuse);
    }
    ~RefusedRenames() { KorSetRenommage(nullptr); }
    RefusedRenames(const RefusedRenames&) = delete;
    RefusedRenames& operator=(const RefusedRenames&) = delete;
    // The renames tried since it was made.
    int Count() const { return count_; }

private:
    static int Refuse(const std::string&, const std::string&) {
        ++count_;
        return error_;
    }
    static inline int count_ = 0;
    static inline int error_ = EACCES;
};

// Every save fails at its step `steps` (rte::SetWriteFault) with `error`,
// for as long as the object lives: 0 is a folder that takes no new file.
class FailingWrites {
public:
    FailingWrites(std::size_t steps, int error) { rte::SetWriteFault(rte::WriteFault{steps, error}); }
    ~FailingWrites() { rte::SetWriteFault(std::nullopt); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;
};

// The steps of a save of files of these sizes through the whole-file
// writer (rte::WriteFault counts them): of several files, the creation of
// its record; each file's creation, its bytes, its flush and its close;
// then the keeping aside of the old bytes of the first `kept` files (those
// there before the save, the last one aside); then the writing of the
// record (of several files); then one rename each.
struct SaveSteps {
    SaveSteps(const std::vector<std::size_t>& sizes, std::size_t kept) : sizes(sizes) {
        const std::size_t record = sizes.size() > 1 ? 1 : 0;
        keeps = record;
        for (std::size_t size : sizes) {
            starts.push_back(keeps);
            keeps += 1 + size + 2;
        }
        recordWritten = keeps + kept;
        renames = recordWritten + record;
        total = renames + sizes.size();
    }
    // The file a fault at `step` falls on: a fault on the record is one of
    // the first file's save.
    std::size_t Failed(std::size_t step) const {
        if (step >= renames) return step - renames;
        if (step >= recordWritten) return 0;
        if (step >= keeps) return step - keeps;
        std::size_t failed = 0;
        for (std::size_t s = 0; s < starts.size(); ++s)
            if (step >= starts[s]) failed = s;
        return failed;
    }

    std::vector<std::size_t> sizes;
    std::vector<std::size_t> starts;  // each file's creation
    std::size_t keeps = 0;            // the first keeping aside
    std::size_t recordWritten = 0;    // the writing of the record, of several files
    std::size_t renames = 0;          // the first rename
    std::size_t total = 0;
};

}  // namespace testsupport
