// The sample panel in a real window under a virtual X server, saved as a
// picture for a person to look at (skipped when xvfb-run is missing).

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

// Width and height from a PNG file's header, or 0 and 0.
void PngSize(const std::string& file, int* width, int* height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    *width = *height = 0;
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return;
    *width = h[16] << 24 | h[17] << 16 | h[18] << 8 | h[19];
    *height = h[20] << 24 | h[21] << 16 | h[22] << 8 | h[23];
}

TEST(Screenshot, TheSamplePanelInARealWindow) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = KDX_SCREENSHOT_DIR "/sample_panel.png";
    std::filesystem::create_directories(KDX_SCREENSHOT_DIR);
    std::filesystem::remove(out);

    std::vector<std::string> args = {xvfb, "-a", "-s", "-screen 0 1024x768x24", KDX_SCREENSHOT_HELPER,
                                     KDX_UI_TEST_PANELS, out};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The helper draws on the virtual screen, not on the headless platform of the tests.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.emplace_back(*e);
    }
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, xvfb.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    int width = 0, height = 0;
    PngSize(out, &width, &height);
    EXPECT_EQ(width, 664);
    EXPECT_EQ(height, 444);
    // A real picture of a filled panel, not a blank one.
    EXPECT_GT(std::filesystem::file_size(out), 15000u);
}

}  // namespace
