// kordax-linkcheck: opens the RS-232 link to the boards of a configuration
// file (or to the bench's single default board), probes them and prints what
// each one answers. A file the bench would refuse is refused here too, and
// left as it is: a check changes nothing.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/link/board_table.h"
#include "bench/link/error_texts.h"
#include "bench/link/order_layer.h"
#include "bench/link/rs232_link.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/rs232.h"

namespace {

// Exit statuses.
constexpr int kToutRepond = 0;
constexpr int kLiaisonEnDefaut = 1;
constexpr int kCommandeIncorrecte = 2;
constexpr int kConfigurationRefusee = 3;

void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: kordax-linkcheck [FILE.kdxcnf]\n"
                 "Opens the serial ports of the boards the configuration file marks present\n"
                 "(without FILE, the bench's board 1 on COM2), probes each board and prints\n"
                 "what it answers.\n"
                 "Exit status: 0 every present board answered without an error (or none is\n"
                 "present), 1 a port did not open or a board did not answer, 2 a wrong\n"
                 "command line, 3 the configuration file is refused (missing, unreadable, not\n"
                 "%zu bytes long, or a field out of its range).\n",
                 KorConfCartes::kTaille);
}

void ConfigurationDuBanc() {
    KorDefautsConf();
    KorCarte c = KorG.carte(1);
    c.setNom("KORDAX");
    c.setPort(2);
    c.setPresent(1);
    KorG.setGeneration(1);
}

// What is wrong with a file the bench refuses, "" for one it loads.
std::string Refus(const std::string& fileName, const KorConfExamen& examen) {
    const std::string taille = std::to_string(KorConfCartes::kTaille);
    switch (examen.etat) {
        case KorConfEtat::kLue: return "";
        case KorConfEtat::kAbsente:
            if (examen.erreur == ENOENT) return fileName + ": no such file";
            if (examen.erreur == EISDIR) return fileName + ": a folder, not a configuration file";
            if (examen.erreur != 0) return fileName + ": cannot be read: " + std::strerror(examen.erreur);
            return fileName + ": empty, where a configuration file holds " + taille + " bytes";
        case KorConfEtat::kEndommagee:
            if (!examen.champ.empty())
                return fileName + ": a field out of its range (" + rte::Cp1252ToUtf8(examen.champ) +
                       "): the bench refuses it";
            return fileName + ": " + std::to_string(examen.taille) + " bytes, where a configuration file holds " +
                   taille + " bytes: the bench refuses it";
    }
    return "";
}

std::string Nom(int n) { return rte::Cp1252ToUtf8(KorG.carte(n).nom()); }

// Each present board whose port did not open, with the device and the
// system's reason, as the bench says it.
void PortsNonOuverts() {
    const std::vector<int>& ports = RsPortsNonOuverts();
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        const int port = KorG.carte(n).port();
        if (!KorCartePresente(n) || std::find(ports.begin(), ports.end(), port) == ports.end()) continue;
        const rte::ComOpenFailure echec = rte::LastComOpenFailure(port);
        std::printf("board %d \"%s\": its serial port COM%d does not open", n, Nom(n).c_str(), port);
        if (!echec.device.empty()) {
            std::printf(": %s: %s", echec.device.c_str(), rte::Cp1252ToUtf8(rte::ComOpenFailureReason(echec.error)).c_str());
        }
        std::printf("\n");
    }
}

const char* TexteStatut(int code) {
    return code == 0 ? "none" : (code >= 300 ? "link" : "board");
}

// The latched code with its text, as the bench's error dialog words it.
std::string Erreur(int code) {
    std::string texte;
    KorTexteErreur(code, texte);
    return "error " + std::to_string(code) + " (" + TexteStatut(code) + "): " + rte::Cp1252ToUtf8(texte);
}

// Asks board n its position, status and set-point and prints them; an
// answer that latched an error is said instead (what was read is not
// the board's), and false is returned.
bool Interroger(int n, bool gen1) {
    auto repondu = [n, gen1](int lettre) {
        const int code = KorErreur();
        if (code == 0) return true;
        std::printf("board %d: no valid answer to \"%c\": %s\n", n, lettre, Erreur(code).c_str());
        // The only question whose answer's length depends on the generation.
        if (lettre == 'B')
            std::printf("board %d: a board of generation %d answers it with %d bytes: is the file's generation the "
                        "board's?\n",
                        n, gen1 ? 0 : 1, gen1 ? 6 : 5);
        return false;
    };
    KorQuestion(n, 'C', 2);
    if (!repondu('C')) return false;
    const int position = KorReponse16(n);
    KorQuestion(n, 'F', 1);
    if (!repondu('F')) return false;
    const int statut = BufferReceptionG[n][0];
    KorQuestion(n, 'B', gen1 ? 5 : 6);
    if (!repondu('B')) return false;
    const uint8_t* b = BufferReceptionG[n];
    const int consigne = gen1 ? static_cast<int16_t>(b[1] | b[2] << 8) : static_cast<int16_t>(b[2] | b[3] << 8);
    std::printf("board %d: position %d points, set-point %d points, status 0x%02X (power supply %s)\n", n, position,
                consigne, statut, (statut & 0x10) ? "present" : "absent");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* fichier = nullptr;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (options && (a == "-h" || a == "--help")) {
            Usage(stdout);
            return kToutRepond;
        }
        if (options && a == "--") {
            options = false;
        } else if (options && a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "kordax-linkcheck: unknown option %s\n", a.c_str());
            Usage(stderr);
            return kCommandeIncorrecte;
        } else if (fichier) {
            std::fprintf(stderr, "kordax-linkcheck: one configuration file at most\n");
            Usage(stderr);
            return kCommandeIncorrecte;
        } else {
            fichier = argv[i];
        }
    }
    if (fichier) {
        const std::string refus = Refus(fichier, KorExaminerConf(fichier, &KorG));
        if (!refus.empty()) {
            std::fprintf(stderr, "kordax-linkcheck: %s; nothing is probed\n", refus.c_str());
            return kConfigurationRefusee;
        }
    } else {
        ConfigurationDuBanc();
    }
    const bool gen1 = KorG.generation() == 1;
    int presents = 0;
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        if (!KorCartePresente(n)) continue;
        ++presents;
        std::printf("board %d \"%s\" on COM%d, generation %d\n", n, Nom(n).c_str(), KorG.carte(n).port(),
                    gen1 ? 1 : 0);
    }
    if (presents == 0) {
        std::printf("no board is marked present: nothing to probe\n");
        return kToutRepond;
    }
    const int r = KorInitCom(kLiaisonRs232);
    if (r >= 1 && r <= 8) {
        // Nothing was sent: there is no latched error to speak of.
        PortsNonOuverts();
        std::printf("link not open: no board was asked anything\n");
        KorQuitter();
        return kLiaisonEnDefaut;
    }
    if (r > 8) {
        std::printf("board %d: no valid answer to the probe: %s\n", r - 8, Erreur(KorErreur()).c_str());
    } else {
        std::printf("link open: the probe found every present board\n");
        bool tous = true;
        for (int n = 1; tous && n <= KorConfCartes::kCartesMax; ++n) {
            if (KorCartePresente(n)) tous = Interroger(n, gen1);
        }
        if (tous) std::printf("every present board answered without an error\n");
    }
    const int code = KorErreur();
    std::printf("latched error: %d (%s)\n", code, TexteStatut(code));
    KorQuitter();
    return r == 0 && code == 0 ? kToutRepond : kLiaisonEnDefaut;
}
