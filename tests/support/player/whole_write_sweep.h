#pragma once
// The sweep of a whole-file write through the writer's seam: the write is
// run once to count its steps (the making of the hidden file, each write,
// the flush, the close, the naming), then again for each step, which is
// stopped or made to fail. At that step, before it goes on, what a forced
// end or a kill would leave is looked at: the file holds its old bytes or
// the new ones whole, a forced end would take every hidden file with it,
// and a kill would leave none that its journal does not list for the next
// start. Once the write is over, the file holds the old bytes or the new
// ones, and nothing else of the write is left.

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/toolbox/forced_end.h"
#include "player/toolbox/whole_files.h"
#include "support/player/temp_dir.h"

namespace lv6test {

// The names of the writer's hidden files in a folder.
inline std::vector<std::string> HiddenFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (tbx::WriterOfHiddenName(e->d_name)) names.push_back(folder + "/" + e->d_name);
        ::closedir(d);
    }
    return names;
}

// This process's journal, in the preferences folder.
inline std::string OwnWriteJournal(const std::string& preferences) {
    return preferences + "/LV6_Writing." + std::to_string(::getpid());
}

// The paths a journal lists.
inline std::vector<std::string> JournalEntries(const std::string& journal) {
    const std::string bytes = ReadFileText(journal);
    std::vector<std::string> entries;
    for (std::size_t at = 0, end; (end = bytes.find('\0', at)) != std::string::npos; at = end + 1)
        entries.push_back(bytes.substr(at, end - at));
    return entries;
}

struct WholeWrite {
    std::string target;                 // the file written, its whole path
    std::optional<std::string> before;  // its bytes before the write; none: no file
    std::string after;                  // its bytes once written whole
    std::string preferences;            // where the journal lies
};

// The file is as it was, or written whole.
inline void ExpectOldOrNew(const WholeWrite& w) {
    const bool there = ::access(w.target.c_str(), F_OK) == 0;
    if (!there) {
        EXPECT_FALSE(w.before.has_value()) << w.target << " is gone";
        return;
    }
    const std::string now = ReadFileText(w.target);
    EXPECT_TRUE((w.before && now == *w.before) || now == w.after)
        << w.target << " holds " << now.size() << " bytes, neither its old " << (w.before ? w.before->size() : 0)
        << " nor the new " << w.after.size();
}

// What a forced end or a kill would leave now.
inline void ExpectNothingCutLeft(const WholeWrite& w) {
    ExpectOldOrNew(w);
    const std::vector<std::string> removed = tbx::FilesRemovedOnForcedEnd();
    const std::vector<std::string> listed = JournalEntries(OwnWriteJournal(w.preferences));
    const std::string folder = w.target.substr(0, w.target.rfind('/'));
    for (const std::string& hidden : HiddenFilesIn(folder)) {
        EXPECT_NE(std::find(removed.begin(), removed.end(), hidden), removed.end())
            << "a forced end would leave " << hidden;
        EXPECT_NE(std::find(listed.begin(), listed.end(), hidden), listed.end())
            << "a kill would leave " << hidden << " unlisted";
    }
    EXPECT_EQ(std::find(removed.begin(), removed.end(), w.target), removed.end())
        << "a forced end would remove the file itself";
}

// Once the write is over: nothing of it but the file.
inline void ExpectNothingLeftOver(const WholeWrite& w) {
    const std::string folder = w.target.substr(0, w.target.rfind('/'));
    EXPECT_TRUE(HiddenFilesIn(folder).empty()) << "a hidden file stayed in " << folder;
    EXPECT_NE(::access(OwnWriteJournal(w.preferences).c_str(), F_OK), 0) << "the journal stayed";
}

// The steps a write of the target takes when nothing fails.
inline std::size_t CountWriteSteps(const std::string& target, const std::function<void()>& write) {
    std::size_t steps = 0;
    tbx::SetWholeFileStepHook([&](tbx::WholeFileStep, const std::string& file) {
        if (file == target) ++steps;
        return 0;
    });
    write();
    tbx::SetWholeFileStepHook(nullptr);
    return steps;
}

// For each step of the write: `reset` puts the file back as before, then
// the write runs with that step failing with `error`, or with `atStep`
// called there when given (a stop: the write goes on); `afterwards` checks
// what the write said. `steps` as CountWriteSteps gave it.
inline void SweepWholeWrite(const WholeWrite& w, std::size_t steps, int error, const std::function<void()>& reset,
                            const std::function<void()>& write, const std::function<void(std::size_t)>& afterwards,
                            const std::function<void()>& atStep = nullptr) {
    ASSERT_GT(steps, 2u) << "the write took no steps through the seam";
    for (std::size_t k = 0; k < steps; ++k) {
        SCOPED_TRACE("step " + std::to_string(k) + " of " + std::to_string(steps));
        reset();
        std::size_t step = 0;
        bool reached = false;
        tbx::SetWholeFileStepHook([&](tbx::WholeFileStep, const std::string& file) {
            if (file != w.target || step++ != k) return 0;
            reached = true;
            ExpectNothingCutLeft(w);
            if (atStep) {
                atStep();
                return 0;
            }
            return error;
        });
        write();
        tbx::SetWholeFileStepHook(nullptr);
        EXPECT_TRUE(reached);
        ExpectOldOrNew(w);
        ExpectNothingLeftOver(w);
        afterwards(k);
    }
}

}  // namespace lv6test
