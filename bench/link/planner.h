#pragma once
// The trapezoid motion planner: synchronised four-phase moves of every
// closed-loop axis, sent ramp by ramp, with deferred braking for
// pass-through moves.

#include "bench/link/board_ops.h"

struct KorProfil {
    double durees[5] = {};        // seconds; phases 1 to 4
    double accels[5][9] = {};     // points/s², by phase and board
    double vitesses[5][9] = {};   // start speeds, points/s
    int axeLimiteVitesse = 0;
    int axeLimiteAccel = 0;
};

constexpr double kSecondesParPeriode = 0.00220000000264;
constexpr double kVitesseEnUnitesCarte = 9.0112;     // points/s -> board speed
constexpr double kAccelEnUnitesCarte = 0.019825;    // points/s² -> board acceleration

void KorRampe(double duration, const double accelerations[9], const double speeds[9]);
void KorCalculerTrapeze(const int displacements[9], double percent, KorProfil& profile,
                        double* totalDuration);
void KorTransmettrePas(KorProfil& profile);
void KorMouvementDepuis(const int starts[9], int targets[9], double percent, double* totalDuration);
void KorMouvementVers(int targets[9], double percent, double* totalDuration);
void KorMouvementAxe(int board, int target, double percent, double* totalDuration);
void KorMouvementRelatifAxe(int board, int displacement, double percent, double* totalDuration);
void KorPasserPar(int targets[9], double percent, double* totalDuration);
void KorAttendreArret(double timeOut, int level);
void KorBloquerMouvement();
void KorLibererMouvement();
void KorReporterFreinage(KorProfil& profile);
void KorEnchainerFreinage(KorProfil& profile);
int KorArrondir(double value);

// The displacement a pending braking still adds to a board (0 when none).
int KorDeplacementFreinage(int board);
// Forgets the pending braking and the blocked copy (program start state).
void KorRazPlanificateur();
