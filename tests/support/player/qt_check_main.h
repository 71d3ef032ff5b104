#pragma once
// The main of the checks that run the player's Qt backends in a window
// system (offscreen or a virtual X display): the first argument names the
// folder their pictures are published into (they are written in a folder
// of the run's own, see support/own_folders.h), and whatever happens a
// check ends within a few minutes. Also the loop those checks run their
// windows with: for a while, or until what a check asserts holds.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "player/toolbox/host_windows.h"
#include "player/toolbox/qt_backends.h"
#include "support/own_folders.h"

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

// The loop of a program until `done` holds, within a generous deadline (a
// loaded machine can map and paint a window late); whether it came to
// hold.
template <typename Done>
inline bool RunHostLoopUntil(Done done, int deadlineMilliseconds = 30000) {
    QElapsedTimer elapsed;
    elapsed.start();
    tbx::MSG m;
    for (;;) {
        while (tbx::PeekHostMessage(&m, true)) tbx::DispatchHostMessage(m);
        if (done()) return true;
        if (elapsed.elapsed() > deadlineMilliseconds) return false;
        tbx::WaitForHostEvent(16);
    }
}

// The loop until the screen inside the area shows the same picture on
// three looks in a row: every paint that was due has reached it.
inline bool RunHostLoopUntilAtRest(const QRect& area) {
    QImage last;
    int same = 0;
    QElapsedTimer sinceLook;
    return RunHostLoopUntil([&] {
        if (sinceLook.isValid() && sinceLook.elapsed() < 50) return false;
        sinceLook.start();
        const QImage now =
            QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        same = !now.isNull() && now == last ? same + 1 : 0;
        last = now;
        return same >= 2;
    });
}

inline int RunQtChecks(int argc, char** argv, std::string& pictures) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) pictures = testsupport::PictureFolder(argv[1]);
    if (!tbx::InstallQtBackends()) return 2;
    // Beyond every check's own deadlines: only a check that hangs meets it.
    QTimer::singleShot(300000, [] { std::_Exit(3); });
    return RUN_ALL_TESTS();
}

}  // namespace lv6test
