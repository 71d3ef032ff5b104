#include "player/toolbox/qt_application.h"

#include <unistd.h>

#include <QApplication>

#include <cstdio>

#include "player/toolbox/system_folders.h"

namespace tbx {
namespace {

// The program's name once it checked for a display: the window system's
// failure to start then ends it with a word of its own.
std::string g_displayCheckedBy;
QtMessageHandler g_messagesBeforeStart = nullptr;

void SayNoDisplay(const char* why) {
    std::fprintf(stderr, "%s: needs a display for its windows (%s)\n", g_displayCheckedBy.c_str(), why);
    std::fflush(stderr);
}

// Qt's messages while it starts, passed on; its fatal one (no display that
// answers, no window system at all) ends the process with status 1.
void EndOnFailedQtStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    g_messagesBeforeStart(type, context, message);
    if (type != QtFatalMsg) return;
    SayNoDisplay("the window system did not start: see above");
    ::_exit(1);
}

}  // namespace

bool CheckDisplay(const std::string& programName) {
    g_displayCheckedBy = programName.empty() ? "LV6Player" : programName;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    SayNoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return false;
}

void NewQtApplication() {
    ProvideRuntimeFolder();
    static int argc = 1;
    static char name[] = "LV6Player";
    static char* argv[] = {name, nullptr};
    const bool checked = !g_displayCheckedBy.empty();
    if (checked) g_messagesBeforeStart = qInstallMessageHandler(EndOnFailedQtStart);
    new QApplication(argc, argv);
    if (checked) qInstallMessageHandler(g_messagesBeforeStart);
}

}  // namespace tbx
