/*
 * Carries orders to the axis boards over the link that TypeComG selects, RS-232 or CAN. Simple
 * orders, orders with parameters and questions all pass through KorOrdreComposeAvecReponse, which
 * marks the addressed boards as waiting, sends, then hands over to the link's reception. Callers
 * then check KorErreur or KorReponseRecue before decoding BufferReceptionG with the KorReponse
 * functions. KorInitCom has to come first: while TypeComG is 0, orders and ramps go nowhere.
 */
#include "bench/link/order_layer.h"

#include <algorithm>
#include <cstring>

#include "bench/link/board_table.h"
#include "bench/link/can_link.h"
#include "bench/link/rs232_link.h"
#include "bench/rte/clock.h"
#include "bench/rte/termination.h"

int TypeComG = 0;
int KorErreurG = 0;
std::uint8_t BufferReceptionG[9][8] = {};
int ProchainDepartG[9] = {};
double InstantFinMouvementG = 0.0;
int LancerMouvementG = 1;
int FreinagePrevuG = 0;

namespace {
// Indexed by board number from 1: cleared before an order goes out, set by KorNoterReponse.
bool g_reponseRecue[9] = {};
double g_instantQuestion = -1.0;
bool g_attentesBornees = false;
double g_finAttentes = 0.0;
}  // namespace

// The bound is kept as an instant, so time spent on one answer is taken from the next: of 0.25 s,
// 0.1 s of waiting leaves 0.15 s. A negative duration counts as 0.
void KorBornerAttentes(double seconds) {
    g_attentesBornees = true;
    g_finAttentes = Timer() + std::max(seconds, 0.0);
}

// With 0.05 s left, a delay of 0.1 s becomes 0.05 s; past the bound it is 0. Once a bound is set,
// the delay must not be negative, or std::clamp's limits would cross.
double KorDelaiReponse(double delay) {
    if (!g_attentesBornees) return delay;
    return std::clamp(g_finAttentes - Timer(), 0.0, delay);
}

double KorInstantDerniereQuestion() { return g_instantQuestion; }

int KorInitCom(int typeLiaison) {
    // An unknown type keeps the link selected earlier, which is then opened again.
    if (typeLiaison == kLiaisonRs232 || typeLiaison == kLiaisonCan) TypeComG = typeLiaison;
    InstantFinMouvementG = Timer();
    KorOublierCartesPerdues();
    if (TypeComG == kLiaisonRs232) return RsInit();
    if (TypeComG == kLiaisonCan) return CanInitCom();
    return 0;
}

void KorQuitter() {
    if (TypeComG == kLiaisonRs232) RsQuitter();
}

void KorOrdreComposeAvecReponse(int board, int letter, int count, const std::uint8_t* bytes,
                                int answerLength) {
    // Between two exchanges: a stop that has come goes before the next order.
    rte::ServeTermination();
    if (count < 0) count = 0;
    // Cleared before sending, so that the answer to an earlier order cannot pass for this one's.
    KorAttendreReponses(board);
    if (TypeComG == kLiaisonRs232) {
        RsViderEntree(board);
        RsEmission(board, letter);
        for (int i = 0; i < count; ++i) RsEmission(board, bytes[i]);
        g_instantQuestion = Timer();
        // One more than the data bytes, for the status that ends the answer: a 2-byte question
        // waits for 3.
        RsReceptionMessage(board, answerLength + 1);
    } else if (TypeComG == kLiaisonCan) {
        g_instantQuestion = Timer();
        CanOrdreProtege(board, letter, count, bytes, answerLength + 1);
    }
}

void KorOrdreSimple(int board, int letter) { KorOrdreComposeAvecReponse(board, letter, 0, nullptr, 0); }

void KorOrdreCompose(int board, int letter, int count, const std::uint8_t* bytes) {
    KorOrdreComposeAvecReponse(board, letter, count, bytes, 0);
}

void KorQuestion(int board, int letter, int answerLength) {
    KorOrdreComposeAvecReponse(board, letter, 0, nullptr, answerLength);
}

void KorEnvoieRampes(const KorTableRampes& table) {
    rte::ServeTermination();
    if (TypeComG == kLiaisonRs232) RsEnvoieRampes(table);
    else if (TypeComG == kLiaisonCan) CanEnvoieRampe(table);
}

// Board 0 addresses every present board, so a single order starts them together.
void KorDepartRampes() { KorOrdreSimple(0, 'X'); }

bool KorLiaisonPerdue() { return TypeComG == kLiaisonRs232 && RsLiaisonPerdue(); }

void KorPerteLiaisonSignalee() {
    if (TypeComG == kLiaisonRs232) RsPerteSignalee();
}

int KorBaseErreurLettre(int letter) {
    switch (letter) {
        case 'a': return 10;
        case 'c': return 20;
        case 'd': return 30;
        case 'e': return 40;
        case 'f': return 50;
        case 'g': return 60;
        case 'h': return 70;
        case 'i': return 80;
        case 'm': return 90;
        case 'j': return 100;
        case 'o': return 110;
        case 'b': return 120;
        default: return 130;
    }
}

// The bases are ten apart, leaving the units digit for the board: letter 'c' from board 3 gives
// 23, an unlisted letter 133.
void KorErreurCarte(int board, int letter) { KorErreurG = KorBaseErreurLettre(letter) + board; }

void KorPoserErreur(int code) { KorErreurG = code; }

void KorPoserErreurSiAucune(int code) {
    if (KorErreurG == 0) KorErreurG = code;
}

int KorErreur() {
    if (KorErreurG == 0 && TypeComG == kLiaisonCan) CanSurveilleAlarmeKor();
    // A line that hung up (the board unplugged) is seen here, at every turn
    // of a window, rather than at the next order, which may never come.
    if (KorErreurG == 0 && TypeComG == kLiaisonRs232) RsSurveillerLignes();
    return KorErreurG;
}

bool KorReponseRecue(int board) {
    if (board == 0) {
        for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
            if (KorCartePresente(n) && !g_reponseRecue[n]) return false;
        }
        // Also reached when no board is present.
        return true;
    }
    return board >= 1 && board <= KorConfCartes::kCartesMax && KorCartePresente(board) && g_reponseRecue[board];
}

void KorAttendreReponses(int board) {
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        if ((board == 0 || board == n) && KorCartePresente(n)) g_reponseRecue[n] = false;
    }
}

void KorNoterReponse(int board) {
    if (board >= 1 && board <= KorConfCartes::kCartesMax) g_reponseRecue[board] = true;
}

int KorReponse16(int board) {
    const std::uint8_t* b = BufferReceptionG[board];
    // The cast restores the sign: bytes FE FF make 65534, returned as -2.
    return static_cast<std::int16_t>(b[0] | b[1] << 8);
}

unsigned KorReponseU16(int board) {
    const std::uint8_t* b = BufferReceptionG[board];
    return static_cast<unsigned>(b[0] | b[1] << 8);
}

int KorReponse24(int board) {
    const std::uint8_t* b = BufferReceptionG[board];
    std::int32_t v = b[0] | b[1] << 8 | b[2] << 16;
    // Bit 23 is the sign: FF FF FF makes 16777215, less 16777216 gives -1.
    if (v & 0x800000) v -= 0x1000000;
    return v;
}

void KorRazOrdres() {
    RsRazLiaison();
    CanRazModule();
    TypeComG = 0;
    KorErreurG = 0;
    std::memset(BufferReceptionG, 0, sizeof BufferReceptionG);
    std::memset(g_reponseRecue, 0, sizeof g_reponseRecue);
    std::memset(ProchainDepartG, 0, sizeof ProchainDepartG);
    InstantFinMouvementG = 0.0;
    LancerMouvementG = 1;
    FreinagePrevuG = 0;
    // g_finAttentes can keep its old value, being read only while this flag is set.
    g_attentesBornees = false;
}
