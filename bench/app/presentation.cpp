/*
 * Tracks at most one outside program through a single handle, from launch to release. The desk has
 * to call the watch repeatedly, since nothing here signals the program's end.
 */
#include "bench/app/presentation.h"

#include "bench/rte/cp1252.h"
#include "bench/rte/processes.h"
#include "bench/rte/ui/userint.h"

namespace {

// -1 means none held; any other value still has to be retired.
int g_presentation = -1;

}  // namespace

void KdxLancerPresentation(int desk, int button) {
    // Dimmed before the launch, as a second start would overwrite the only handle.
    SetCtrlAttribute(desk, button, ATTR_DIMMED, 1);
    int handle = -1;
    if (LaunchExecutableEx(kKdxPresentation, 1, &handle) == 0) {
        g_presentation = handle;
        return;
    }
    // Nothing was started, so nothing will ever end and give the button back.
    g_presentation = -1;
    SetCtrlAttribute(desk, button, ATTR_DIMMED, 0);
    MessagePopup(rte::Utf8ToCp1252("Lancement de la présentation"),
                 rte::Utf8ToCp1252("Impossible de lancer la présentation ''") + kKdxPresentation +
                     rte::Utf8ToCp1252("'' :\n   - vérifier la présence du programme."));
}

void KdxSurveillerPresentation(int desk, int button) {
    if (g_presentation == -1 || ExecutableHasTerminated(g_presentation) == 0) return;
    SetCtrlAttribute(desk, button, ATTR_DIMMED, 0);
    RetireExecutableHandle(g_presentation);
    g_presentation = -1;
}

void KdxTerminerPresentation() {
    // The handle is kept, so the watch can still see the end and restore the button.
    if (g_presentation != -1) TerminateExecutable(g_presentation);
}

void KdxAbandonnerPresentation() {
    if (g_presentation == -1) return;
    // A program that has already ended is only retired.
    if (ExecutableHasTerminated(g_presentation) == 0) TerminateExecutable(g_presentation);
    RetireExecutableHandle(g_presentation);
    g_presentation = -1;
}

int KdxPresentationHandle() { return g_presentation; }
