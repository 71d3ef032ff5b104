#pragma once
// Every exchange with the axis boards: link selection, orders with or without
// parameter and answer bytes, the reception buffers and the latched error.

#include <cstdint>

// Ramp table built by the planner: 8 rows of bytes, column n for board n.
using KorTableRampes = std::uint8_t[8][9];

// Link types.
constexpr int kLiaisonRs232 = 1;
constexpr int kLiaisonCan = 2;

extern int TypeComG;                       // 0 until KorInitCom, then 1 or 2
extern int KorErreurG;                     // latched error, 0 when none
extern std::uint8_t BufferReceptionG[9][8];  // data bytes of each board's last answer

// Motion state shared with the planner and the board operations.
extern int ProchainDepartG[9];
extern double InstantFinMouvementG;
extern int LancerMouvementG;
extern int FreinagePrevuG;

int KorInitCom(int typeLiaison);
void KorQuitter();
void KorOrdreSimple(int board, int letter);
void KorOrdreCompose(int board, int letter, int count, const std::uint8_t* bytes);
void KorQuestion(int board, int letter, int answerLength);
void KorOrdreComposeAvecReponse(int board, int letter, int count, const std::uint8_t* bytes,
                                int answerLength);
// The engine clock once the last order's bytes had gone out (-1 before any):
// a board takes a reading as its order arrives, however late the program
// then reads the answer.
double KorInstantDerniereQuestion();
// From now on the answers of every order are awaited, all together, for at
// most `seconds` more: an exit that a silent board must not hold back.
void KorBornerAttentes(double seconds);
// What a stop asked from outside gives the boards to answer, all its orders
// together: with the rest of its exit, well within a second.
inline constexpr double kKorAttenteReponsesArret = 0.25;
// How long the links wait for one answer: `delay`, or what is left of the
// bound once one is set.
double KorDelaiReponse(double delay);
void KorEnvoieRampes(const KorTableRampes& table);
void KorDepartRampes();
void KorErreurCarte(int board, int letter);
// The latched code, after looking for news when none is: the CAN card's
// alarms, or a serial line that hung up (nothing is sent or read).
int KorErreur();

// Whether a board's serial line hung up since the link was opened, and the
// loss told to the person: the orders to its boards then go nowhere
// without latching the loss again, until the link is opened again.
bool KorLiaisonPerdue();
void KorPerteLiaisonSignalee();

// The error base latched for a board error letter.
int KorBaseErreurLettre(int letter);
// Latches a code whatever is latched already.
void KorPoserErreur(int code);
// Latches a code only when none is latched, so the first one stays.
void KorPoserErreurSiAucune(int code);

// Whether board n answered the last order it was sent whole: every data byte
// and a status (RS-232) or echo (CAN) that belongs to that order. When it did
// not, its reception buffer holds an older answer, which is no reading: the
// callers keep their last good value. False for an absent board; for board 0,
// whether every present board did.
bool KorReponseRecue(int board);
// Marks the addressed present boards as waiting for an answer (the links'
// receptions), and one board's answer as come whole.
void KorAttendreReponses(int board);
void KorNoterReponse(int board);

// Little-endian answer values of a board's reception buffer.
int KorReponse16(int board);          // signed 16-bit from byte 0
unsigned KorReponseU16(int board);    // unsigned 16-bit from byte 0
int KorReponse24(int board);          // signed 24-bit from byte 0

// Back to the state of program start (link unselected, nothing latched).
void KorRazOrdres();
