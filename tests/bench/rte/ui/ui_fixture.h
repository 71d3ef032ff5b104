#pragma once
// A clean layer with the test panels and a scripted user for each test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/rte/ui/callbacks.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"
#include "support/ui/scripted_user.h"

// Sample panel (UiTest 01) control ids.
inline constexpr int kOk = 2, kCancel = 3, kKp = 4, kPosition = 5, kLoop = 6, kName = 7, kStatus = 8, kNotes = 9,
                     kLoad = 10, kLed = 11, kColor = 12, kGraph = 13, kCanvas = 14, kTimer = 15, kPicture = 16,
                     kMeasure = 18, kSettings = 30;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        rte::ui::SetPanelDirectory(KDX_UI_TEST_PANELS);
        rte::ui::ClearCallbackRegistry();
        user.SetWatchdog(20000, 10.0);
    }
    void TearDown() override { rte::ui::ClearCallbackRegistry(); }

    // Registers the callbacks the sample panel (UiTest 01) names; each
    // writes "<name> <control> <event>" into the log.
    void RegisterSampleCallbacks() {
        for (const char* name : {"UiTestSwitch", "UiTestTick", "UiTestGraph", "UiTestButton"}) {
            rte::ui::RegisterCallback(name, [this, n = std::string(name)](int, int control, int event, void*, int, int) {
                log.push_back(n + " " + std::to_string(control) + " " + std::to_string(event));
                return 0;
            });
        }
    }

    int LoadSample(int parent = 0) {
        RegisterSampleCallbacks();
        return LoadPanel(parent, "UiTest.uir", 1);
    }

    testsupport::ScriptedUser user;
    std::vector<std::string> log;
};

// A folder of its own for a test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kdx-ui-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
