#pragma once
// The main of the checks that run the player's Qt backends in a window
// system (offscreen or a virtual X display): the first argument names the
// folder for their pictures, and whatever happens a check ends within a
// minute. Also the loop those checks run their windows with.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "player/toolbox/host_windows.h"
#include "player/toolbox/qt_backends.h"

namespace lv6test {

// The loop of a program for a while: every message dispatched, then a
// tick's wait.
inline void RunHostLoopFor(int milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    tbx::MSG m;
    while (elapsed.elapsed() < milliseconds) {
        while (tbx::PeekHostMessage(&m, true)) tbx::DispatchHostMessage(m);
        tbx::WaitForHostEvent(16);
    }
}

inline int RunQtChecks(int argc, char** argv, std::string& pictures) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) pictures = argv[1];
    if (!tbx::InstallQtBackends()) return 2;
    QTimer::singleShot(60000, [] { std::_Exit(3); });
    return RUN_ALL_TESTS();
}

}  // namespace lv6test
