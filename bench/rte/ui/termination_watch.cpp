#include "bench/rte/ui/termination_watch.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>

namespace rte::ui {
namespace {

QPointer<QSocketNotifier> g_notifier;

// Called by the toolkit as its application object is made (or at once).
void Watch() {
    const int fd = rte::TerminationWakeFd();
    if (fd < 0 || g_notifier) return;
    g_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(g_notifier.data(), &QSocketNotifier::activated, g_notifier.data(), [] {
        if (!rte::TerminationRequested()) return;
        // The routine may process events itself: the pipe stays readable and
        // must not call it again.
        g_notifier->setEnabled(false);
        rte::ServeTermination();
    });
}

}  // namespace

void EndOnStopRequests(rte::TerminationRoutine routine) {
    rte::InstallTerminationHandlers(routine);
    qAddPreRoutine(Watch);
}

}  // namespace rte::ui
