// The message dialog in a real window under a window manager (openbox;
// skipped when it, xvfb-run or xdotool is missing): raised as the window
// before it closes, it shows its whole text without a scroll bar, becomes
// the active window, and Return typed on the keyboard answers it.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/own_folders.h"
#include "support/xvfb.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace message_focus_test {

namespace {

using testsupport::FindInPath;

TEST(MessageFocus, TheMessageAfterAWindowClosesTakesTheKeyboardAndShowsItsWholeText) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (FindInPath("openbox").empty()) GTEST_SKIP() << "no window manager (openbox) is installed";
    if (FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    const testsupport::OwnFolder out("kdx-message-focus");
    const std::string results = out / "message_focus.txt", ready = out / "wm-ready";
    const int status = testsupport::RunUnderXvfb(
        xvfb, testsupport::UnderWindowManager(ready, {KDX_BENCH_TOUR, "message-focus", KDX_PANELS_DIR, results}));
    std::ifstream in(results);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "active 1 scroll 0 first-line-in 1 last-line-in 1 answer 1");
    EXPECT_EQ(status, 0);
}

}  // namespace

}  // namespace message_focus_test
