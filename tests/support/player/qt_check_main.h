#pragma once
// The main of the checks that run the player's Qt backends in a window
// system (offscreen or a virtual X display): the first argument names the
// folder for their pictures, and whatever happens a check ends within a
// minute.

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>
#include <string>

#include "player/toolbox/qt_backends.h"

namespace lv6test {

inline int RunQtChecks(int argc, char** argv, std::string& pictures) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) pictures = argv[1];
    if (!tbx::InstallQtBackends()) return 2;
    QTimer::singleShot(60000, [] { std::_Exit(3); });
    return RUN_ALL_TESTS();
}

}  // namespace lv6test
