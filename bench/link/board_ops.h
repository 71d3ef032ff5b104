#pragma once
// Board operations: short sequences of orders with the scalings that turn
// board values into points, points per second and milliamperes.

#include <cstdint>

// Servo periods of the boards per second (one period is 2.2 ms).
constexpr double kPeriodesParSeconde = 454.545454;

// Motion states of a closed-loop axis, from its status byte.
constexpr int kEtatRepos = 0;       // at rest within the static tolerance
constexpr int kEtatStabilise = 1;   // stopped outside the static tolerance
constexpr int kEtatFinMouvement = 2; // its last ramp is running
constexpr int kEtatMouvement = 3;   // ramps still to run

// Status byte bits of order "F".
constexpr int kBitRepos = 0x01;
constexpr int kBitFinMouvement = 0x02;
constexpr int kBitMouvement = 0x08;
constexpr int kBitAlimentation = 0x10;

// Result of a homing that ran out of time.
constexpr int kInitCodeurDelaiEcoule = -1;

// A read whose board did not answer (KorReponseRecue false afterwards) gives
// no value: the reads that fill out-parameters leave them as they were, and
// those that return a value return what the board's reception buffer held
// from an older answer, which the caller must not show or keep.
void KorChargerCarte();
void KorDeplanter();
void KorMettrePuissance(int board);
void KorCouperPuissance(int board);
void KorAsservir(int board);
void KorDesasservir(int board);
void KorResetCodeur(int board);
void KorActiverButees(int board);
void KorInhiberButees(int board);
void KorStopper(int flag);
void KorPositionDesiree(const int positions[9]);
void KorPositionDesireeAxe(int board, int position);
void KorLirePosition(int out[9]);
int KorLirePositionAxe(int board);
int KorLireCodeur(int board);
void KorLireCCP(int board, int* command, int* setPoint, int* position);
int KorLireCourant(int board);
int KorLireVitesse(int board);
int KorAlimPuissanceOK(int board);
int KorEtatMouvement(int* board);
void KorLireTor(int board, int* input1, int* input2);
void KorLireAnaAxe(int board, int channel, int* value);
void KorLireAna(int channel, int out[9]);
void KorCommanderEnBO(int board, int command);
// Homes an encoder axis; 0 when done, kInitCodeurDelaiEcoule when one of
// its two 60 s searches ran out (the sequence still completes).
int KorInitCodeur(int board);
int KorProchainePositionAxe(int board);
void KorProchainePosition(int out[9]);
double KorInstantFinMouvement();

// The motion state a status byte gives for a closed-loop axis.
int KorEtatDepuisStatut(int statut);
// Generation-0 current answer (12-bit raw centred on 2048) in mA, rounded
// to the nearest 100 mA, halves upward.
int KorCourantGen0EnMA(int brut);
// Generation-1 current byte (the current in steps of 100 mA, as a signed
// byte) in mA.
int KorCourantGen1EnMA(std::uint8_t octet);
// Speed answer (signed 24-bit, 1/4096 point per servo period) in points/s,
// truncated toward zero.
int KorVitesseEnPtsParSeconde(int brut24);
