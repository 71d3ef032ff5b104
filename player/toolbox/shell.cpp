#include "player/toolbox/shell.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tbx {
namespace {

// Opens nothing and says so.
RecordingShell MakeHeadless() {
    RecordingShell shell;
    shell.succeed = false;
    return shell;
}

RecordingShell& HeadlessShell() {
    static RecordingShell shell = MakeHeadless();
    return shell;
}

ShellBackend* g_shellBackend = nullptr;

}  // namespace

bool DesktopShell::Open(ShellTarget kind, const std::string& target) {
    if (target.empty()) return false;
    std::string argument = target;
    // A relative document path that starts with "-" would read as an option.
    if (kind == ShellTarget::Document && argument[0] == '-') argument = "./" + argument;
    if (argument[0] == '-') return false;
    // startDetached runs the program directly with this argument list and
    // leaves no child behind to reap.
    return QProcess::startDetached(QString::fromStdString(opener_), QStringList{QString::fromStdString(argument)});
}

ShellBackend& Shell() { return g_shellBackend ? *g_shellBackend : HeadlessShell(); }

void SetShellBackend(ShellBackend* backend) {
    g_shellBackend = backend;
    if (!backend) HeadlessShell() = MakeHeadless();
}

}  // namespace tbx
