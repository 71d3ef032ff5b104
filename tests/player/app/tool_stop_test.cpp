// The tools of bin/ that write files, stopped at each step of their writes
// (the tool sends itself the signal there, LV6_TOOL_STOP_AT_STEP): stopped
// by SIGTERM, SIGINT or SIGHUP, a tool leaves its folder as it was (status
// 1, "stopped") or, when the stop came once the set had taken its place,
// as a whole run leaves it (status 0), and nothing hidden beside its files
// nor a journal of its writes. Killed outright, it leaves the old set byte
// for byte or the new one whole, the hidden files it had in making go with
// the next start's clean-up of the player, and the next run of the tool
// leaves what a whole run leaves.

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "player/toolbox/system_folders.h"
#include "player/toolbox/whole_files.h"
#include "support/child_process.h"
#include "support/player/temp_dir.h"

namespace tool_stop_test {
namespace {

namespace fs = std::filesystem;

// What a folder holds: each file by its path in the folder with its
// bytes, each folder (the folder itself as ".") with "/".
using Tree = std::map<std::string, std::string>;

Tree TreeOf(const fs::path& root) {
    Tree tree;
    if (!fs::exists(root)) return tree;
    tree["."] = "/";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            tree[name] = "/";
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            tree[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return tree;
}

// Every entry of `part` is in `tree`, as it is in `part`.
bool Holds(const Tree& tree, const Tree& part) {
    for (const auto& [name, bytes] : part) {
        const auto it = tree.find(name);
        if (it == tree.end() || it->second != bytes) return false;
    }
    return true;
}

// The names whose entries differ, one a line: none when the trees are one.
std::string Differences(const Tree& a, const Tree& b) {
    std::string names;
    for (const auto& [name, bytes] : a)
        if (const auto it = b.find(name); it == b.end() || it->second != bytes) names += name + "\n";
    for (const auto& [name, bytes] : b)
        if (a.find(name) == a.end()) names += name + "\n";
    return names;
}

std::vector<std::string> HiddenIn(const Tree& tree) {
    std::vector<std::string> hidden;
    for (const auto& [name, bytes] : tree)
        if (fs::path(name).filename().string()[0] == '.' && name != ".") hidden.push_back(name);
    return hidden;
}

void LayTree(const Tree& tree, const fs::path& root) {
    for (const auto& [name, bytes] : tree) {
        if (bytes == "/")
            fs::create_directories(root / name);
        else
            std::ofstream(root / name, std::ios::binary) << bytes;
    }
}

struct ToolCase {
    const char* name;
    const char* program;
    // Lays the old set in the folder (nothing: none) and gives the tool's
    // arguments that write the new one there.
    std::function<std::vector<std::string>(const lv6test::TempDir& dir, const fs::path& folder)> prepare;
    // Killed there, the set is neither: the tool's own naming of a set of
    // fixed names, one rename after the other, each file whole (steps from
    // this one on are stopped only by the stop signals).
    long killedUpTo = 0;
    // The steps stopped at, the last past the tool's last; none: each one.
    std::vector<long> steps = {};
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kOldDescription =
    "scenario Show\n"
    "screen One\ntitle The first screen\ntext Old words.\n"
    "screen Two\ntitle The second screen\nbullet Old point.\n";
// The texts are the player's: the pictures change with the drawing and
// the marks of the paragraphs.
constexpr const char* kNewDescription =
    "scenario Show\n"
    "screen One\ntitle The first screen\ndrawing arm\ntext New words.\n"
    "screen Two\ntitle The second screen\nstep New point.\n";

class ToolStopTest : public ::testing::TestWithParam<ToolCase> {
protected:
    struct Run {
        std::optional<int> status;
        std::string output;
    };

    void SetUp() override { config = dir.MakeFolder("config"); }
    void TearDown() override { tbx::SetPreferencesFolderOverride(""); }

    Run RunTool(const std::vector<std::string>& arguments, const std::string& stopAt = "") {
        std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1",
                                            std::string(KDX_RUNTIME_DIR) + "/" + GetParam().program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config};
        if (!stopAt.empty()) env.push_back("LV6_TOOL_STOP_AT_STEP=" + stopAt);
        testsupport::Process tool(command, env);
        Run run;
        run.status = tool.Wait();
        run.output = tool.output();
        lastPid = tool.pid();
        return run;
    }

    // The journals of writes the tools left.
    std::vector<std::string> Journals() const {
        std::vector<std::string> journals;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(config + "/LV6Player", error))
            if (entry.path().filename().string().rfind("LV6_Writing.", 0) == 0) journals.push_back(entry.path());
        return journals;
    }

    lv6test::TempDir dir;
    std::string config;
    pid_t lastPid = -1;
};

TEST_P(ToolStopTest, AStopAtEachWriteLeavesTheOldSetOrTheNewOneAndNothingHidden) {
    const ToolCase& c = GetParam();
    const fs::path old = fs::path(dir.path()) / "old";
    const std::vector<std::string> arguments = c.prepare(dir, old);
    const Tree before = TreeOf(old);
    // What a whole run makes of the old set.
    const auto argumentsFor = [&](const fs::path& folder) {
        std::vector<std::string> a = arguments;
        for (std::string& s : a)
            if (s.rfind(old.string(), 0) == 0) s = folder.string() + s.substr(old.string().size());
        return a;
    };
    const fs::path whole = fs::path(dir.path()) / "whole";
    LayTree(before, whole);
    const Run made = RunTool(argumentsFor(whole));
    ASSERT_TRUE(testsupport::ExitedWith(made.status, 0)) << testsupport::Describe(made.status) << made.output;
    const Tree after = TreeOf(whole);
    ASSERT_NE(after, before);
    ASSERT_TRUE(HiddenIn(after).empty());

    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGKILL};
    long step = 1;
    for (std::size_t k = 0;; ++k, ++step) {
        if (!c.steps.empty()) {
            if (k == c.steps.size()) {
                ADD_FAILURE() << "the tool writes past step " << c.steps.back();
                break;
            }
            step = c.steps[k];
        }
        const int signal = step <= c.killedUpTo || c.killedUpTo == 0 ? signals[step % 4] : signals[step % 3];
        SCOPED_TRACE("signal " + std::to_string(signal) + " at write step " + std::to_string(step));
        const fs::path folder = fs::path(dir.path()) / ("run" + std::to_string(step));
        LayTree(before, folder);
        const Run run = RunTool(argumentsFor(folder), std::to_string(step) + "," + std::to_string(signal));
        // Past its last step: the tool ran whole.
        if (run.output.find("stop sent at write step") == std::string::npos) {
            EXPECT_TRUE(testsupport::ExitedWith(run.status, 0)) << run.output;
            EXPECT_EQ(Differences(TreeOf(folder), after), "");
            break;
        }
        const Tree left = TreeOf(folder);
        if (signal != SIGKILL) {
            ASSERT_TRUE(run.status) << run.output;
            if (testsupport::ExitedWith(run.status, 1)) {
                EXPECT_NE(run.output.find("stopped"), std::string::npos) << run.output;
                EXPECT_EQ(Differences(left, before), "") << run.output;
            } else {
                EXPECT_TRUE(testsupport::ExitedWith(run.status, 0)) << testsupport::Describe(run.status) << run.output;
                EXPECT_EQ(Differences(left, after), "") << run.output;
            }
            EXPECT_EQ(HiddenIn(left), std::vector<std::string>{});
            EXPECT_EQ(Journals(), std::vector<std::string>{});
        } else {
            ASSERT_TRUE(run.status && WIFSIGNALED(*run.status) && WTERMSIG(*run.status) == SIGKILL)
                << testsupport::Describe(run.status) << run.output;
            tbx::SetPreferencesFolderOverride(config + "/LV6Player");
            tbx::RemoveWriteLeftovers();
            const Tree cleaned = TreeOf(folder);
            EXPECT_EQ(HiddenIn(cleaned), std::vector<std::string>{});
            EXPECT_EQ(Journals(), std::vector<std::string>{});
            EXPECT_TRUE(Holds(cleaned, before) || Holds(cleaned, after));
            // What a tool killed before its set took its place made goes
            // with the next run.
            const Run again = RunTool(argumentsFor(folder));
            EXPECT_TRUE(testsupport::ExitedWith(again.status, 0)) << again.output;
            EXPECT_EQ(Differences(TreeOf(folder), after), "");
        }
        fs::remove_all(folder);
    }
    // It wrote something: a scenario and a picture at least.
    EXPECT_GT(step, 10);
}

std::vector<std::string> PresentationOver(const lv6test::TempDir& dir, const fs::path& folder, bool withOld) {
    const std::string oldText = dir.Write("old.txt", kOldDescription);
    const std::string newText = dir.Write("new.txt", kNewDescription);
    if (withOld) {
        testsupport::Process tool({std::string(KDX_RUNTIME_DIR) + "/lv6-make-presentation", oldText, folder.string()},
                                  {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + dir.path() + "/config"});
        EXPECT_TRUE(testsupport::ExitedWith(tool.Wait(), 0)) << tool.output();
    }
    return {newText, folder.string()};
}

INSTANTIATE_TEST_SUITE_P(
    , ToolStopTest,
    ::testing::Values(
        // Its screens change, its buttons and effect stay.
        ToolCase{"PresentationOverAnOlderOne", "lv6-make-presentation",
                 [](const lv6test::TempDir& dir, const fs::path& folder) { return PresentationOver(dir, folder, true); }},
        // Each of its seven files at a step, the first and the scenario at
        // each.
        ToolCase{"PresentationIntoAFolderToMake", "lv6-make-presentation",
                 [](const lv6test::TempDir& dir, const fs::path& folder) {
                     return PresentationOver(dir, folder / "deeper", false);
                 },
                 0,
                 {1, 2, 3, 4, 5, 8, 12, 18, 24, 29, 31, 32, 33, 34, 35, 36}},
        // The old set: a demonstration whose menu file said other words.
        ToolCase{"ScriptDemoOverAnOlderOne", "lv6-make-script-demo",
                 [](const lv6test::TempDir& dir, const fs::path& folder) {
                     testsupport::Process tool({std::string(KDX_RUNTIME_DIR) + "/lv6-make-script-demo", folder.string()},
                                               {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + dir.path() + "/config"});
                     EXPECT_TRUE(testsupport::ExitedWith(tool.Wait(), 0)) << tool.output();
                     std::ofstream(folder / "Data/colours.txt", std::ios::binary) << "Black\rWhite\r";
                     return std::vector<std::string>{folder.string()};
                 }},
        // The old pictures, and a file of someone else's.
        ToolCase{"InterfacePictures", "lv6-make-interface-pictures",
                 [](const lv6test::TempDir&, const fs::path& folder) {
                     fs::create_directories(folder);
                     for (const auto& entry : fs::directory_iterator(KDX_SOURCE_INTERFACE))
                         std::ofstream(folder / entry.path().filename(), std::ios::binary) << "old picture";
                     std::ofstream(folder / "notes.txt") << "mine";
                     return std::vector<std::string>{folder.string()};
                 },
                 // Their making and their naming, at their first files,
                 // their middle and their last.
                 64,
                 {1, 2, 3, 4, 5, 6, 31, 32, 33, 34, 62, 63, 64, 65, 66, 67, 68, 69, 70, 110, 111, 112, 157, 158, 159,
                  160, 161}}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tool_stop_test
