// kordax-linkcheck: opens the RS-232 link to the boards of a configuration
// file (or to the bench's single default board), probes them and prints what
// each one answers.

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"

namespace {

void ConfigurationDuBanc() {
    KorChargerConf("");  // no file: the built-in defaults for every board
    KorCarte c = KorG.carte(1);
    c.setNom("KORDAX");
    c.setPort(2);
    c.setPresent(1);
    KorG.setGeneration(1);
}

const char* TexteStatut(int code) {
    return code == 0 ? "none" : (code >= 300 ? "link" : "board");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")))) {
        std::fprintf(stderr, "usage: %s [configuration.kdxcnf]\n", argv[0]);
        return 2;
    }
    if (argc == 2) {
        KorChargerConf(argv[1]);
    } else {
        ConfigurationDuBanc();
    }
    const bool gen1 = KorG.generation() == 1;
    int presents = 0;
    for (int n = 1; n <= 8; ++n) {
        if (!KorCartePresente(n)) continue;
        ++presents;
        std::printf("board %d \"%s\" on COM%d, generation %d\n", n, KorG.carte(n).nom().c_str(),
                    KorG.carte(n).port(), gen1 ? 1 : 0);
    }
    if (presents == 0) {
        std::printf("no board is marked present: nothing to probe\n");
        return 0;
    }
    const int r = KorInitCom(kLiaisonRs232);
    if (r >= 1 && r <= 8) {
        std::printf("board %d: its serial port does not open\n", r);
    } else if (r > 8) {
        std::printf("board %d: no valid answer to the probe (error %d)\n", r - 8, KorErreurG);
    } else {
        std::printf("link open: every present board answered its probe\n");
    }
    if (r == 0) {
        for (int n = 1; n <= 8; ++n) {
            if (!KorCartePresente(n)) continue;
            KorQuestion(n, 'C', 2);
            const int position = KorReponse16(n);
            KorQuestion(n, 'F', 1);
            const int statut = BufferReceptionG[n][0];
            KorQuestion(n, 'B', gen1 ? 5 : 6);
            const uint8_t* b = BufferReceptionG[n];
            const int consigne = gen1 ? static_cast<int16_t>(b[1] | b[2] << 8)
                                      : static_cast<int16_t>(b[2] | b[3] << 8);
            std::printf("board %d: position %d points, set-point %d points, status 0x%02X "
                        "(power supply %s)\n",
                        n, position, consigne, statut, (statut & 0x10) ? "present" : "absent");
        }
    }
    const int code = KorErreur();
    std::printf("latched error: %d (%s)\n", code, TexteStatut(code));
    KorQuitter();
    return r == 0 && code == 0 ? 0 : 1;
}
