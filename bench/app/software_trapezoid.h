#pragma once
// Trapezoid moves of axis 1 that do not hold the window asking for them:
// the acceleration and cruise ramps go out at once, the braking ramp is
// left pending and sent on time by the window loops that poll
// KdxTermineTrapeze on every turn.

#include "bench/link/planner.h"

// 1 when no braking ramp is pending (its initial value), 0 while the
// braking ramp of the last start has not been sent.
extern int KdxDerRampeEnvoyeeG;

// How long before the end of the cruise the braking ramp goes out (s).
inline constexpr double kKdxAvanceFreinage = 0.1;

// Starts a move of axis 1 to `target` (points, bounded to the soft limits);
// returns at once. Nothing moves when board 1 is absent or in open loop.
void KdxLanceTrapeze(int target);
// Sends the pending braking ramp once its instant has come.
void KdxTermineTrapeze();

// The profile and the braking instant of the last start (for the windows
// that show a move, and for tests).
const KorProfil& KdxProfilTrapeze();
double KdxInstantFreinage();
// Back to the program-start state: nothing pending.
void KdxRazTrapeze();
