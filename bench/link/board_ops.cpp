/*
 * Turns board operations into lettered orders sent through the order layer, and turns the answers
 * back into points, points per second and milliamperes. Settings come from KorG; a question fills
 * BufferReceptionG, then KorReponseRecue tells whether the board answered this time. Board number
 * 0 addresses the boards together, and the per-board answers are then read in a loop from 1 to 8.
 * Moves and stops share ProchainDepartG, the position planned for each axis, so a stop has to
 * refresh it before the next move is planned. KorErreurG holds the latched error, and position
 * orders are not sent while it is set.
 */
#include "bench/link/board_ops.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "bench/link/board_table.h"
#include "bench/link/can_link.h"
#include "bench/link/order_layer.h"
#include "bench/rte/clock.h"

namespace {

constexpr double kMaParPasCourant = 12.21;
constexpr double kDelaiRecherche = 60.0;
constexpr unsigned kCourantBrutMax = 4095;

bool Gen1() { return KorG.generation() == 1; }
bool NumeroValide(int board) { return board >= 1 && board <= KorConfCartes::kCartesMax; }

std::uint8_t Haut(int v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }
std::uint8_t Bas(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

// The low byte comes first here, and the 16-bit cast restores the sign: 0xFE then 0xFF gives
// 0xFFFE, which is -2.
int Signe16(std::uint8_t bas, std::uint8_t haut) { return static_cast<std::int16_t>(bas | haut << 8); }

// The settings in a table loaded from a file are not checked: shift counts
// are kept in range so a wild value gives a wild byte, never undefined code.
unsigned Decale(unsigned valeur, std::int32_t compte) { return valeur << (static_cast<unsigned>(compte) & 31u); }

// The board holds its current limit as 12 bits centred on 2048 (about 25 A
// either way): a wilder value from a file is held at the nearest end.
unsigned CourantBrut(std::int32_t amperes) {
    // 6 A gives 2048 + 6000 / 12.21 = 2539.4, sent as 2539.
    const double brut = 2048.0 + amperes * 1000.0 / kMaParPasCourant;
    // Both ends are tested before the cast, because converting a double outside the range of
    // unsigned is undefined. -200 A falls below zero here and is sent as 0.
    if (!(brut >= 0.0)) return 0;
    if (brut >= kCourantBrutMax) return kCourantBrutMax;
    return static_cast<unsigned>(brut);
}

void ChargerUneCarte(int n) {
    // A read-only view on the live record of KorG, not a copy.
    KorCarteLue c = KorG.carte(n);
    const bool codeur = c.typeCapteur() == 2;
    // The board gets limits 8 points wider than the table's, held within the sensor's range: 4000
    // becomes 4008, but 4090 stops at 4095 without an encoder. A low limit of 5 would give -3 and
    // is sent as 0.
    int haute = c.buteeHaute() + 8;
    const int plafond = codeur ? 32000 : 4095;
    if (haute > plafond) haute = plafond;
    int basse = c.buteeBasse() - 8;
    if (basse < 0) basse = 0;

    const std::uint8_t h[7] = {Bas(c.param1()),      Bas(c.kp()),         Bas(c.ki()),
                               Bas(c.kd()),          Bas(c.tolerance8()), Haut(c.tolerance16()),
                               Bas(c.tolerance16())};
    KorOrdreCompose(n, 'H', 7, h);

    // One bit per motor type from bit 0, one per sensor type from bit 3, and the direction in bit
    // 7. Motor 1, sensor 2 and direction 1 give 2 + 32 + 128 = 162.
    const unsigned mode = Decale(1, c.typeMoteur()) + Decale(8, c.typeCapteur()) + Decale(c.sensMoteur(), 7);
    const unsigned courant = CourantBrut(c.courantMax());
    const std::uint8_t i[7] = {static_cast<std::uint8_t>(mode & 0xFF),
                               static_cast<std::uint8_t>((courant >> 8) & 0xFF),
                               static_cast<std::uint8_t>(courant & 0xFF),
                               Haut(haute), Bas(haute), Haut(basse), Bas(basse)};
    KorOrdreCompose(n, 'I', 7, i);

    if (!Gen1()) {
        const std::uint8_t kv = Bas(c.kv());
        KorOrdreCompose(n, 'Y', 1, &kv);
    }
    // Limits are inhibited only on an encoder axis whose table entry says so; other sensors get
    // "L" whatever buteesActives holds.
    KorOrdreSimple(n, codeur && c.buteesActives() == 0 ? 'M' : 'L');
    KorOrdreSimple(n, c.asservi() == 1 ? 'O' : 'P');
}

// Sends the order, then notes the power flag in the table. With board 0 the flag goes to record 0
// and those of boards 1 to 8 stay as they were. The range test keeps carte() from throwing.
void Puissance(int board, int letter, int flag) {
    KorOrdreSimple(board, letter);
    if (board >= 0 && board <= KorConfCartes::kCartesMax) KorG.carte(board).setPuissance(flag);
}

}  // namespace

// The bits are tested from the most active state down, so 0x09 (moving and at rest together) gives
// kEtatMouvement. With none of the three set the axis is stopped outside its tolerance.
int KorEtatDepuisStatut(int statut) {
    if (statut & kBitMouvement) return kEtatMouvement;
    if (statut & kBitFinMouvement) return kEtatFinMouvement;
    if (statut & kBitRepos) return kEtatRepos;
    return kEtatStabilise;
}

// For 2539: 491 * 12.21 / 100 = 59.95, rounded to 60, so 6000 mA. floor(x + 0.5) is what sends
// halves upward for negative currents too.
int KorCourantGen0EnMA(int brut) {
    return static_cast<int>(std::floor((brut - 2048) * kMaParPasCourant / 100.0 + 0.5)) * 100;
}

// 0xF6 is -10 as a signed byte, so -1000 mA.
int KorCourantGen1EnMA(std::uint8_t octet) { return static_cast<std::int8_t>(octet) * 100; }

// 4096 is one point per period and gives 454.
int KorVitesseEnPtsParSeconde(int brut24) { return static_cast<int>(brut24 / 4096.0 * kPeriodesParSeconde); }

// Settings go to all eight records' boards first, present or not; then come a stop, a 0.1 s pause,
// the reset and its own stop, and power last, so the motors are not powered by this sequence
// before their settings are sent.
void KorChargerCarte() {
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) ChargerUneCarte(n);
    KorStopper(1);
    Delay(0.1);
    KorDeplanter();
    KorMettrePuissance(0);
}

void KorDeplanter() {
    if (TypeComG == kLiaisonCan && KorErreurG >= 400) CanRazCommunication();
    // Cleared before the order so that the test below sees only an error raised by "G" itself; the
    // stop is skipped when there is one.
    KorErreurG = 0;
    KorOrdreSimple(0, 'G');
    if (KorErreurG == 0) KorStopper(0);
}

void KorMettrePuissance(int board) { Puissance(board, 'J', 1); }
void KorCouperPuissance(int board) { Puissance(board, 'K', 0); }
void KorAsservir(int board) { KorOrdreSimple(board, 'O'); }
void KorDesasservir(int board) { KorOrdreSimple(board, 'P'); }
void KorResetCodeur(int board) { KorOrdreSimple(board, 'N'); }
void KorActiverButees(int board) { KorOrdreSimple(board, 'L'); }
void KorInhiberButees(int board) { KorOrdreSimple(board, 'M'); }

// The two bytes answered become the planned position of each axis, so the next move starts from
// where the board says it stops. The end-of-movement time is taken once the exchange is over.
void KorStopper(int flag) {
    const std::uint8_t octet = Bas(flag);
    KorOrdreComposeAvecReponse(0, 'E', 1, &octet, 2);
    InstantFinMouvementG = Timer();
    // A board that did not answer keeps the position it was planned at.
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        if (KorReponseRecue(n) || !KorCartePresente(n)) ProchainDepartG[n] = KorReponse16(n);
    }
    FreinagePrevuG = 0;
}

void KorPositionDesireeAxe(int board, int position) {
    if (KorErreurG != 0 || !KorCartePresente(board)) return;
    // The plan is noted before the order leaves. The position goes high byte first, the reverse of
    // Signe16: 4000 is sent as 0x0F, 0xA0.
    ProchainDepartG[board] = position;
    const std::uint8_t octets[2] = {Haut(position), Bas(position)};
    KorOrdreCompose(board, 'D', 2, octets);
}

void KorPositionDesiree(const int positions[9]) {
    if (KorErreurG != 0) return;
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        // The error is tested again for each axis, so one latched during the loop holds back the
        // remaining orders. positions[0] is not used.
        if (KorCartePresente(n)) KorPositionDesireeAxe(n, positions[n]);
    }
}

void KorLirePosition(int out[9]) {
    KorQuestion(0, 'C', 2);
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        if (!KorCartePresente(n)) out[n] = 0;
        else if (KorReponseRecue(n)) out[n] = KorReponse16(n);
    }
}

int KorLirePositionAxe(int board) {
    if (!KorCartePresente(board)) return 0;
    KorQuestion(board, 'C', 2);
    return KorReponse16(board);
}

int KorLireCodeur(int board) {
    if (Gen1() || !KorCartePresente(board)) return 0;
    KorQuestion(board, 'Z', 2);
    // Read as unsigned, so a count above 32767 stays positive.
    return static_cast<int>(KorReponseU16(board));
}

void KorLireCCP(int board, int* command, int* setPoint, int* position) {
    if (!KorCartePresente(board)) {
        *command = *setPoint = *position = 0;
        return;
    }
    // Points into the reception buffer, so the bytes read after the question are those of the new
    // answer.
    const std::uint8_t* b = BufferReceptionG[board];
    if (Gen1()) {
        KorQuestion(board, 'B', 5);
        if (!KorReponseRecue(board)) return;
        *command = b[0];
        *setPoint = Signe16(b[1], b[2]);
        *position = Signe16(b[3], b[4]);
    } else {
        // Generation 0 sends a sign byte before the command's magnitude, which shifts the rest by
        // one: 1 then 120 means -120. Generation 1 gives the command as a single unsigned byte.
        KorQuestion(board, 'B', 6);
        if (!KorReponseRecue(board)) return;
        *command = b[0] == 0 ? b[1] : -b[1];
        *setPoint = Signe16(b[2], b[3]);
        *position = Signe16(b[4], b[5]);
    }
}

int KorLireCourant(int board) {
    if (!NumeroValide(board)) return 0;
    if (Gen1()) {
        KorQuestion(board, 'S', 1);
        return KorCourantGen1EnMA(BufferReceptionG[board][0]);
    }
    KorQuestion(board, 'S', 2);
    return KorCourantGen0EnMA(KorReponse16(board));
}

int KorLireVitesse(int board) {
    if (!NumeroValide(board)) return 0;
    KorQuestion(board, 'T', 3);
    return KorVitesseEnPtsParSeconde(KorReponse24(board));
}

int KorAlimPuissanceOK(int board) {
    if (!NumeroValide(board)) return 0;
    KorQuestion(board, 'F', 1);
    return (BufferReceptionG[board][0] & kBitAlimentation) ? 1 : 0;
}

// Gives the most active state among the present closed-loop boards that answered, and the board it
// comes from. With board 2 at state 1 and boards 5 and 7 at state 3, it gives 3 and board 5, as a
// tie keeps the lower number. When all are at rest the board is 0; the pointer may be null.
int KorEtatMouvement(int* board) {
    KorQuestion(0, 'F', 1);
    int etat = kEtatRepos;
    int carte = 0;
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        // A board that did not answer has no state to give: an older status
        // could end a wait, or run it to its time-out over the link's error.
        if (!KorCartePresente(n) || KorG.carte(n).asservi() == 0 || !KorReponseRecue(n)) continue;
        const int e = KorEtatDepuisStatut(BufferReceptionG[n][0]);
        if (e > etat) {
            etat = e;
            carte = n;
        }
    }
    if (board) *board = carte;
    return etat;
}

void KorLireTor(int board, int* input1, int* input2) {
    if (Gen1() || !NumeroValide(board)) {
        *input1 = *input2 = 0;
        return;
    }
    KorQuestion(board, 'U', 1);
    if (!KorReponseRecue(board)) return;
    *input1 = BufferReceptionG[board][0] & 0x01;
    *input2 = (BufferReceptionG[board][0] >> 1) & 0x01;
}

void KorLireAnaAxe(int board, int channel, int* value) {
    if (!NumeroValide(board)) {
        *value = 0;
        return;
    }
    const std::uint8_t canal = Bas(channel);
    KorOrdreComposeAvecReponse(board, 'V', 1, &canal, 2);
    if (KorReponseRecue(board)) *value = KorReponse16(board);
}

void KorLireAna(int channel, int out[9]) {
    const std::uint8_t canal = Bas(channel);
    KorOrdreComposeAvecReponse(0, 'V', 1, &canal, 2);
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        // An absent board's entry is still filled from its buffer; only a present board that
        // stayed silent keeps its previous value.
        if (KorReponseRecue(n) || !KorCartePresente(n)) out[n] = KorReponse16(n);
    }
}

// Leaves closed loop before driving, and does not return to it: the caller must restore it. The
// letter carries the sign, so -300 is sent as "R" with 255, and 0 goes out as "R" with 0.
void KorCommanderEnBO(int board, int command) {
    KorDesasservir(board);
    // The board takes one magnitude byte: larger commands saturate at full
    // scale instead of wrapping (256 would otherwise drive 0).
    long long magnitude = std::llabs(static_cast<long long>(command));
    if (magnitude > 255) magnitude = 255;
    const std::uint8_t octet = static_cast<std::uint8_t>(magnitude);
    KorOrdreCompose(board, command > 0 ? 'Q' : 'R', 1, &octet);
}

// Drives towards input 2, then the opposite way towards input 1, resetting the encoder at the end
// of each search; the last reset sets the final zero. A sensor other than an encoder gives 0 with
// no order sent.
int KorInitCodeur(int board) {
    if (!NumeroValide(board) || KorG.carte(board).typeCapteur() != 2) return 0;
    const int commande = KorG.carte(board).commandeOrigine();
    int entree1 = 0;
    int entree2 = 0;
    bool delaiEcoule = false;

    // Drives the axis until an end switch shows (the inputs keep their last
    // reading, so a switch already seen ends the search at once).
    auto rechercher = [&](int sens, const int& entree) {
        KorCommanderEnBO(board, sens);
        const double debut = Timer();
        while (!entree) {
            // A silent board leaves the inputs unchanged, so this is the loop's way out. Each
            // search has its own 60 s, two minutes at worst.
            if (Timer() - debut > kDelaiRecherche) {
                delaiEcoule = true;
                break;
            }
            KorLireTor(board, &entree1, &entree2);
        }
        KorCommanderEnBO(board, 0);
        KorResetCodeur(board);
    };
    KorResetCodeur(board);
    KorInhiberButees(board);
    rechercher(commande, entree2);
    // Negating the smallest int would overflow; the largest int replaces it and saturates to 255
    // all the same.
    rechercher(commande == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -commande,
               entree1);

    // Limits and closed loop, both taken off by the searches, come back as the table asks, even
    // after a time-out.
    if (KorG.carte(board).buteesActives() != 0) KorActiverButees(board);
    if (KorG.carte(board).asservi() != 0) KorAsservir(board);
    return delaiEcoule ? kInitCodeurDelaiEcoule : 0;
}

int KorProchainePositionAxe(int board) { return NumeroValide(board) ? ProchainDepartG[board] : 0; }

// Fills entries 1 to 8; out[0] is left alone.
void KorProchainePosition(int out[9]) {
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) out[n] = ProchainDepartG[n];
}

double KorInstantFinMouvement() { return InstantFinMouvementG; }
