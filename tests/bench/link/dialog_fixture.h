/*
 * Prepares a bench test that opens dialogs: a simulated link, an empty current folder, the
 * program's panels and a user who acts from a script. A test queues the user's reactions first,
 * then calls the code that opens the dialog, and afterwards checks the messages collected. The
 * tear-down goes the opposite way, with the user and the folder guard released before the link.
 */
#pragma once
// Boards on the in-process simulator, a scripted user in front of the
// program's own panels, and a temporary folder that is the current folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/link/message_panels.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/temp_folder.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/simulated_link.h"
#include "support/bench/message_dialog.h"
#include "support/ui/scripted_user.h"

class DialogFixture : public SimulatedLink {
protected:
    void SetUp() override {
        SimulatedLink::SetUp();
        ASSERT_FALSE(folder.Path().empty());
        // Relative file names used by a test land in the temporary folder from here on.
        here = std::make_unique<rte_test::CurrentFolderGuard>(folder.Path());
        rte::ui::SetPanelDirectory(KDX_PANELS_DIR);
        GenWaitReinitialiser();
        user = std::make_unique<testsupport::ScriptedUser>();
        user->SetWatchdog(20000, 20.0);
    }
    void TearDown() override {
        user.reset();
        here.reset();
        SimulatedLink::TearDown();
    }

    using Message = testsupport::BenchMessage;
    // The next message dialog: read it, then press its button.
    void Acknowledge() { testsupport::AcknowledgeBenchMessage(*user, messages); }

public:
    // What a control shows, read back.
    static int Val(int panel, int control) {
        int v = 0;
        GetCtrlVal(panel, control, &v);
        return v;
    }
    static double Real(int panel, int control) {
        double v = 0;
        GetCtrlVal(panel, control, &v);
        return v;
    }
    static int Attr(int panel, int control, int attribute) {
        // Starts at -1, so a read that leaves the value alone does not look like an attribute of
        // 0.
        int v = -1;
        GetCtrlAttribute(panel, control, attribute, &v);
        return v;
    }

protected:
    static std::vector<std::uint8_t> ReadFile(const std::string& path) {
        // A file that cannot be opened gives an empty vector, just as an empty file does.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string U(const std::string& cp1252) { return rte::Cp1252ToUtf8(cp1252); }
    static std::string C(const std::string& utf8) { return rte::Utf8ToCp1252(utf8); }

    // Declared before the guard that stands in it, so that it is destroyed after it.
    rte_test::TempFolder folder;
    std::unique_ptr<rte_test::CurrentFolderGuard> here;
    std::unique_ptr<testsupport::ScriptedUser> user;
    std::vector<Message> messages;
};
