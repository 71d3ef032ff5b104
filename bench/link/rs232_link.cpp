#include "bench/link/rs232_link.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "bench/link/board_table.h"
#include "bench/rte/rs232.h"
#include "bench/rte/termination.h"

namespace {

constexpr double kDelaiLecture = 1.0;

// Every port this link opened, whether or not its board answered: all are
// closed when the link closes, even those of boards marked absent since.
std::set<int> g_portsOuverts;
// The ports that did not open at the last start of the link, in board order.
std::vector<int> g_portsNonOuverts;

// Ports whose line hung up (the board unplugged): the link to their boards
// is lost until it is opened again. Nothing more is sent or awaited there;
// the loss latches its error on each order until it has been told, then the
// orders to those boards go nowhere without a word (one message a loss).
std::map<int, bool> g_portsPerdus;  // port, told

bool PortPerdu(int port) { return g_portsPerdus.count(port) != 0; }

// A line that hung up while its answer was awaited: lost, as when the
// emission finds it so, and told the same way.
void PerdreEnLecture(int port, int board) {
    g_portsPerdus.emplace(port, false);
    KorPoserErreur(300 + board);
}

// The boards an order addresses: the one named, or every present board for 0.
template <typename F>
void PourChaqueCarte(int board, F&& f) {
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        if ((board == 0 || board == n) && KorCartePresente(n)) f(n);
    }
}

}  // namespace

int RsInit() {
    KorErreurG = 0;
    g_portsPerdus.clear();
    g_portsNonOuverts.clear();
    DisableBreakOnLibraryErrors();
    int echec = 0;
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        if (!KorCartePresente(n)) continue;
        const int port = KorG.carte(n).port();
        if (OpenComConfig(port, "", 19200, 0, 8, 1, 512, 512) >= 0) {
            g_portsOuverts.insert(port);
            SetComTime(port, kDelaiLecture);
            SetXMode(port, 0);
            SetCTSMode(port, 0);
        } else {
            echec = n;
            if (std::find(g_portsNonOuverts.begin(), g_portsNonOuverts.end(), port) == g_portsNonOuverts.end())
                g_portsNonOuverts.push_back(port);
        }
    }
    EnableBreakOnLibraryErrors();
    if (echec != 0) return echec;
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        if (!KorCartePresente(n)) continue;
        // A stop that has come goes before the probe, as before any order.
        rte::ServeTermination();
        RsViderEntree(n);
        RsEmission(n, 'G');
        RsReceptionMessage(n, 1);
        if (KorErreurG != 0) return 8 + n;
    }
    return 0;
}

void RsQuitter() {
    for (int port : g_portsOuverts) CloseCom(port);
    g_portsOuverts.clear();
    g_portsPerdus.clear();
}

const std::vector<int>& RsPortsNonOuverts() { return g_portsNonOuverts; }

bool RsLiaisonPerdue() { return !g_portsPerdus.empty(); }

void RsPerteSignalee() {
    for (auto& [port, dite] : g_portsPerdus) dite = true;
}

void RsSurveillerLignes() {
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        const int port = KorG.carte(n).port();
        if (!KorCartePresente(n) || !g_portsOuverts.count(port) || PortPerdu(port)) continue;
        if (GetComStat(port) == 0) continue;
        g_portsPerdus.emplace(port, false);
        KorPoserErreur(300 + n);
        return;
    }
}

void RsViderEntree(int board) {
    PourChaqueCarte(board, [](int n) { FlushInQ(KorG.carte(n).port()); });
}

void RsEmission(int board, int byte) {
    // A line that hangs up does not come back: no use polling it again.
    bool perdue = false, dite = true;
    PourChaqueCarte(board, [&](int n) {
        const int port = KorG.carte(n).port();
        if (!PortPerdu(port) && GetComStat(port) != 0) g_portsPerdus.emplace(port, false);
        if (PortPerdu(port)) {
            perdue = true;
            dite = dite && g_portsPerdus[port];
        }
    });
    if (perdue && !dite) {
        KorPoserErreur(300 + board);
        return;
    }
    // A write error is not reported: the answer's time-out will tell.
    PourChaqueCarte(board, [&](int n) {
        if (!PortPerdu(KorG.carte(n).port())) ComWrtByte(KorG.carte(n).port(), byte);
    });
}

void RsReceptionMessage(int board, int length) {
    PourChaqueCarte(board, [&](int n) {
        const int port = KorG.carte(n).port();
        KorAttendreReponses(n);
        // The emission said the loss; no answer comes from there.
        if (PortPerdu(port)) return;
        bool horsDelai = false;
        SetComTime(port, KorDelaiReponse(kDelaiLecture));
        if (length > 1) {
            int donnees = length - 1;
            if (donnees > 8) donnees = 8;
            horsDelai = ComRd(port, reinterpret_cast<char*>(BufferReceptionG[n]), donnees) < donnees;
            if (horsDelai && ReturnRS232Err() == rte::kComReadFailed) {
                PerdreEnLecture(port, board);
                return;
            }
        }
        SetComTime(port, KorDelaiReponse(kDelaiLecture));
        const int statut = ComRdByte(port);
        const int erreurLib = ReturnRS232Err();
        // The port gave an end of file or an error, not a character.
        if (statut < 0 && erreurLib == rte::kComReadFailed) {
            PerdreEnLecture(port, board);
            return;
        }
        if (statut < 0) horsDelai = true;
        if (statut < 'a' || statut > 'p') {
            KorPoserErreurSiAucune(320 + n);
        } else if (statut != 'p') {
            KorErreurCarte(board, statut);
        }
        if (erreurLib != 0) KorPoserErreurSiAucune(310 + board);
        if (!horsDelai && erreurLib == 0 && statut >= 'a' && statut <= 'p') KorNoterReponse(n);
        // What comes after an answer that fell short belongs to no exchange.
        if (horsDelai) FlushInQ(port);
    });
}

void RsEnvoieRampes(const KorTableRampes& table) {
    static constexpr int kLignesGen0[] = {0, 1, 2, 3, 5, 6, 7};
    static constexpr int kLignesGen1[] = {0, 1, 2, 3, 4, 5, 6, 7};
    const bool gen1 = KorG.generation() == 1;
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        if (!KorCartePresente(n)) continue;
        RsViderEntree(n);
        RsEmission(n, 'A');
        if (gen1) {
            for (int ligne : kLignesGen1) RsEmission(n, table[ligne][n]);
        } else {
            for (int ligne : kLignesGen0) RsEmission(n, table[ligne][n]);
        }
        RsReceptionMessage(n, 1);
    }
}

void RsRazLiaison() {
    RsQuitter();
    g_portsNonOuverts.clear();
}
