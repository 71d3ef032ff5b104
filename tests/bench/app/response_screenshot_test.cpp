// The response windows on the simulated bench under a virtual X server: a
// person acquires a step, a trapezoid and a sinusoid, reads the analysis and
// saves the curve; the pictures are for a person to look at (skipped when
// xvfb-run is missing).

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + program;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

void PngSize(const std::string& file, int* width, int* height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    *width = *height = 0;
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return;
    *width = h[16] << 24 | h[17] << 16 | h[18] << 8 | h[19];
    *height = h[20] << 24 | h[21] << 16 | h[22] << 8 | h[23];
}

// Runs a command under a virtual X server with the window system's own
// platform; its exit status.
int RunUnderXvfb(const std::string& xvfb, const std::vector<std::string>& command) {
    std::vector<std::string> args = {xvfb, "-a", "-s", "-screen 0 1024x768x24"};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.emplace_back(*e);
    }
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, xvfb.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(ResponseScreenshot, APersonAcquiresSeesAnalysesAndSavesAStepOfTheSimulatedArm) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = KDX_SCREENSHOT_DIR;
    std::filesystem::create_directories(out);
    char work[] = "/tmp/kdx-response-XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    const char* pictures[] = {"response_window.png", "response_window_set.png", "response_step_graph.png",
                              "response_step_analysis.png", "response_step_cursor.png", "response_trapezoid_graph.png",
                              "response_trapezoid_analysis.png", "response_sinus_dialog.png", "response_sinus_graph.png"};
    for (const char* f : pictures) std::filesystem::remove(out + "/" + f);

    const int status = RunUnderXvfb(xvfb, {KDX_SIM, "--", KDX_RESPONSE_TOUR, KDX_PANELS_DIR, out, work});
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);
    for (const char* f : pictures) {
        int width = 0, height = 0;
        PngSize(out + "/" + f, &width, &height);
        // The response window holds its picture: far more than a blank panel.
        EXPECT_GT(std::filesystem::file_size(out + "/" + f), 20000u) << f;
        // The graph window is a window of its own over the response window.
        const bool graph = std::string(f).find("_graph") != std::string::npos ||
                           std::string(f).find("_analysis") != std::string::npos ||
                           std::string(f).find("_cursor") != std::string::npos;
        EXPECT_EQ(width, graph ? 960 : 900) << f;
        EXPECT_EQ(height, graph ? 640 : 612) << f;
    }
}

}  // namespace
