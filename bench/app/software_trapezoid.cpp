#include "bench/app/software_trapezoid.h"

#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/rte/clock.h"
#include "bench/rte/ui/userint.h"

int KdxDerRampeEnvoyeeG = 1;

namespace {

KorProfil g_profil;
double g_instantFreinage = 0;
// Where the acceleration and cruise ramps leave axis 1 in the plan. When the
// plan says otherwise by the time the braking is due, a stop, a desired
// position or a reload of the boards came in between and the move is over:
// its braking would push the axis on from wherever that left it.
int g_prochainApresCroisiere = 0;

bool Axe1Asservi() { return KorCartePresente(1) && KorG.carte(1).asservi() != 0; }

void EnvoyerFreinage() {
    if (KorProchainePositionAxe(1) == g_prochainApresCroisiere)
        KorRampe(g_profil.durees[4], g_profil.accels[4], g_profil.vitesses[4]);
    KdxDerRampeEnvoyeeG = 1;
}

}  // namespace

void KdxLanceTrapeze(int target) {
    if (!Axe1Asservi()) {
        KdxDerRampeEnvoyeeG = 1;
        return;
    }
    // A move still braking must brake before the next one is planned from
    // its end, or the axis would keep cruising past it.
    if (KdxDerRampeEnvoyeeG == 0) EnvoyerFreinage();

    KorCarteLue c = KorG.carte(1);
    if (target > c.buteeHaute()) {
        target = c.buteeHaute();
    } else if (target < c.buteeBasse()) {
        target = c.buteeBasse();
    }
    int deplacements[9] = {};
    deplacements[1] = target - KorProchainePositionAxe(1);
    double duree = 0;
    KorCalculerTrapeze(deplacements, 100.0, g_profil, &duree);
    KorRampe(g_profil.durees[1], g_profil.accels[1], g_profil.vitesses[1]);
    KorRampe(g_profil.durees[3], g_profil.accels[3], g_profil.vitesses[3]);
    g_instantFreinage = Timer() + g_profil.durees[1] + g_profil.durees[2] + g_profil.durees[3] - kKdxAvanceFreinage;
    g_prochainApresCroisiere = KorProchainePositionAxe(1);
    KdxDerRampeEnvoyeeG = 0;
    // The loops that send the braking may be resting: one turns at its instant.
    WakeEventLoopAt(g_instantFreinage);
}

void KdxTermineTrapeze() {
    if (!Axe1Asservi() || KdxDerRampeEnvoyeeG != 0 || g_instantFreinage > Timer()) return;
    EnvoyerFreinage();
}

const KorProfil& KdxProfilTrapeze() { return g_profil; }
double KdxInstantFreinage() { return g_instantFreinage; }

void KdxRazTrapeze() {
    g_profil = KorProfil();
    g_instantFreinage = 0;
    g_prochainApresCroisiere = 0;
    KdxDerRampeEnvoyeeG = 1;
}
