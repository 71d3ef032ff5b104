// Popups and dialogs stay above the window they belong to: run on a virtual
// X server under a window manager (openbox; skipped when it, xvfb-run or
// xdotool is missing), a click on the window behind each kind of dialog
// leaves the dialog on top, the active window, transient for that window
// and modal to it.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/own_folders.h"
#include "support/xvfb.h"

namespace stacking_test {
namespace {

using testsupport::FindInPath;

TEST(Stacking, AClickOnTheWindowBehindLeavesEachDialogOnTop) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (FindInPath("openbox").empty()) GTEST_SKIP() << "no window manager (openbox) is installed";
    if (FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    const testsupport::OwnFolder out("kdx-stacking");
    const std::string results = out / "stacking.txt", ready = out / "wm-ready";
    ASSERT_EQ(testsupport::RunUnderXvfb(
                  xvfb, testsupport::UnderWindowManager(ready, {KDX_BENCH_TOUR, "ui-stacking", KDX_UI_TEST_PANELS, results})),
              0);
    std::ifstream in(results);
    std::map<std::string, std::string> lines;
    for (std::string line; std::getline(in, line);) lines[line.substr(0, line.find(' '))] = line;
    for (const char* kind : {"child-popup", "message-popup", "message-box"}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(lines.count(kind), 1u);
        EXPECT_EQ(lines[kind], std::string(kind) + " transient 1 modal 1 front 1");
    }
}

}  // namespace
}  // namespace stacking_test
