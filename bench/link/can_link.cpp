/*
 * Sends lettered orders to the boards over CAN and checks their answers by polling the
 * controller's registers. CanInitCom resets the card, allocates the message objects and probes the
 * boards; later orders rely on the object numbers that this allocation order gives. An order is
 * built in the shared TamponEmissionG, then its object gets the identifier, the data and the
 * transmit request, in that order. Answers arrive in one object per board, found through
 * ObjetReponseG, and are copied to BufferReceptionG. Alarm frames have an object of their own,
 * polled by CanSurveilleAlarmeKor.
 */
#include "bench/link/can_link.h"

#include <algorithm>
#include <cstring>

#include "bench/link/board_table.h"
#include "bench/rte/clock.h"
#include "bench/rte/registers.h"
#include "bench/rte/termination.h"

namespace {

// These two numbers must match the allocation order in CanRazCommunication, which hands out
// objects from 1 upward: the second is the one-byte order, the third the order with data.
constexpr int kObjetSimple = 2;
constexpr int kObjetCompose = 3;
constexpr int kObjetAlarme = 15;
constexpr int kObjetsMax = 15;
constexpr double kAttenteMax = 1.0;
constexpr int kLecturesMax = 20;

constexpr int kRegControle = 0x00, kRegEtat = 0x01, kRegInterface = 0x02;
constexpr std::uint8_t kTxOk = 0x08, kBusOff = 0x80;

int ProchainObjetG = 1;
// Indexed by board number, so entry 0 stays unused. A value of 0 means the board has no receive
// object, and CanRecevoirReponses skips it.
int ObjetReponseG[9] = {};
bool CanPretG = false;
std::uint8_t TamponEmissionG[8] = {};
// What the module wrote into each object, so that an order changes only the
// board bits and the length.
std::uint16_t IdentifiantG[kObjetsMax + 1] = {};
// The high nibble is the data length. CanChargerDonnees takes the length from this copy, so it
// must be kept equal to the object's register.
std::uint8_t ConfigurationG[kObjetsMax + 1] = {};

bool CarteMemoire() {
    const int s = KorG.selecteurCan();
    return s >= 10 && s <= 13;
}

std::uint32_t BaseCarte() {
    switch (KorG.selecteurCan()) {
        case 1: return 0x2A0;
        case 2: return 0x2B0;
        case 3: return 0x380;
        case 4: return 0x3A0;
        case 5: return 0x3B0;
        case 10: return 0xC0000;
        case 11: return 0xC8000;
        case 12: return 0xD0000;
        case 13: return 0xD8000;
        default: return 0x280;
    }
}

int RegObjet(int objet, int decalage) { return objet * 0x10 + decalage; }

void CanEcrireRegistre(int registre, std::uint8_t valeur) {
    const std::uint32_t base = BaseCarte();
    if (CarteMemoire()) {
        WriteToPhysicalMemory(base + static_cast<std::uint32_t>(registre), &valeur, 1);
    } else {
        // Port access takes two steps: the register number goes to the base port, then the value
        // passes through base + 2. Nothing else may select a register between the two.
        CVI_outp(static_cast<int>(base), static_cast<unsigned char>(registre));
        CVI_outp(static_cast<int>(base + 2), valeur);
    }
}

std::uint8_t CanLireRegistre(int registre) {
    const std::uint32_t base = BaseCarte();
    if (CarteMemoire()) {
        // Preset so that a read that stores nothing yields 0xFF, which the presence check in
        // CanInitControleur rejects.
        std::uint8_t valeur = 0xFF;
        ReadFromPhysicalMemory(base + static_cast<std::uint32_t>(registre), &valeur, 1);
        return valeur;
    }
    CVI_outp(static_cast<int>(base), static_cast<unsigned char>(registre));
    return CVI_inp(static_cast<int>(base + 2));
}

void ReinitialiserCarte() {
    const std::uint32_t base = BaseCarte();
    if (CarteMemoire()) {
        const std::uint8_t zero = 0, un = 1;
        // On a memory card the reset is a level held at 0 and then released to 1, with a pause
        // after each write; a port card needs a single write.
        WriteToPhysicalMemory(base + 0x100, &zero, 1);
        Delay(0.1);
        WriteToPhysicalMemory(base + 0x100, &un, 1);
        Delay(0.1);
    } else {
        CVI_outp(static_cast<int>(base + 6), 0);
        Delay(0.02);
    }
}

bool UneCartePresente() {
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n)
        if (KorCartePresente(n)) return true;
    return false;
}

// Board bits of an order: every present board for 0, else the board's own
// bit when it is present.
std::uint8_t BitsCartes(int carte) {
    std::uint8_t bits = 0;
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n)
        if ((carte == 0 || carte == n) && KorCartePresente(n)) bits |= static_cast<std::uint8_t>(1u << (n - 1));
    return bits;
}

int CanInitControleur(int bitsA, int bitsB, int masque) {
    ReinitialiserCarte();
    // Both registers must hold these exact values just after the reset, otherwise no controller is
    // taken to be there and the setup stops before it starts.
    if (CanLireRegistre(kRegInterface) != 0x61 || CanLireRegistre(kRegControle) != 0x01) return -1;
    CanEcrireRegistre(kRegControle, static_cast<std::uint8_t>(bitsA | 0x43 | bitsB));
    CanEcrireRegistre(kRegEtat, 0);
    CanEcrireRegistre(kRegInterface, 0x41);
    // The 11-bit mask is split like an identifier: 0x7FF gives 0xFF and 0xE0, so every bit is
    // compared and a reply object accepts only its own board's identifier.
    CanEcrireRegistre(0x06, static_cast<std::uint8_t>(masque >> 3));
    CanEcrireRegistre(0x07, static_cast<std::uint8_t>((masque & 7) << 5));
    for (int r = 0x08; r <= 0x0B; ++r) CanEcrireRegistre(r, 0xFF);
    CanEcrireRegistre(0x0C, 0xE0);
    CanEcrireRegistre(0x0D, 0);
    CanEcrireRegistre(0x0E, 0);
    CanEcrireRegistre(0x0F, 0);
    CanEcrireRegistre(0x2F, 0x4A);
    CanEcrireRegistre(0x3F, 0xC0);
    CanEcrireRegistre(0x4F, 0x3A);
    // Puts each object out of service with known contents, and resets the copies to match, before
    // any object is allocated.
    for (int k = 1; k <= kObjetsMax; ++k) {
        CanEcrireRegistre(RegObjet(k, 0), 0x55);
        CanEcrireRegistre(RegObjet(k, 1), 0x55);
        CanEcrireRegistre(RegObjet(k, 6), 0);
        CanEcrireRegistre(RegObjet(k, 2), 0xFF);
        CanEcrireRegistre(RegObjet(k, 3), 0xFF);
        CanEcrireRegistre(RegObjet(k, 4), 0xFF);
        CanEcrireRegistre(RegObjet(k, 5), 0xF8);
        for (int i = 0; i < 8; ++i) CanEcrireRegistre(RegObjet(k, 7 + i), 0xFF);
        IdentifiantG[k] = 0x7FF;
        ConfigurationG[k] = 0;
    }
    // The mask written at 0x0C compares only the top three identifier bits for this object, so
    // frames 0x200 to 0x2FF land here whatever the low bits say.
    CanEcrireRegistre(RegObjet(kObjetAlarme, 0), 0x95);
    CanEcrireRegistre(RegObjet(kObjetAlarme, 2), 0x40);
    IdentifiantG[kObjetAlarme] = 0x200;
    ProchainObjetG = 1;
    return 0;
}

int CanAllouerObjet(int identifiant, int masqueDirection, int longueur, int codeControle) {
    // Objects are never given back; only a new controller setup or CanRazModule restarts the
    // count. A refused request returns 0, which is no valid object number.
    if (ProchainObjetG >= 16 || identifiant < 0 || identifiant >= 0x800) return 0;
    if (masqueDirection != 0xFF && masqueDirection != 0xF7) return 0;
    if (longueur < 0 || longueur > 8) return 0;
    if (codeControle != 0xD7 && codeControle != 0xE7 && codeControle != 0xDB && codeControle != 0xEB) return 0;
    const int k = ProchainObjetG;
    CanEcrireRegistre(RegObjet(k, 0), 0x7F);
    CanEcrireRegistre(RegObjet(k, 1), 0x55);
    CanEcrireRegistre(RegObjet(k, 2), static_cast<std::uint8_t>(identifiant >> 3));
    CanEcrireRegistre(RegObjet(k, 3), static_cast<std::uint8_t>((identifiant & 7) << 5));
    CanEcrireRegistre(RegObjet(k, 4), 0);
    CanEcrireRegistre(RegObjet(k, 5), 0);
    // Length 8 gives 0x8B with mask 0xFF (transmit) and 0x83 with mask 0xF7, whose cleared bit 3
    // makes the object a receiver.
    const auto configuration = static_cast<std::uint8_t>(((longueur << 4) | 0x0F) & masqueDirection & 0xFB);
    CanEcrireRegistre(RegObjet(k, 6), configuration);
    CanEcrireRegistre(RegObjet(k, 0), static_cast<std::uint8_t>(codeControle & 0xB7));
    IdentifiantG[k] = static_cast<std::uint16_t>(identifiant);
    ConfigurationG[k] = configuration;
    ++ProchainObjetG;
    return k;
}

// Ends the initialization state that CanInitControleur entered, so the controller joins the bus.
// It comes after the allocations, when the objects are ready.
void CanDemarrerControleur() { CanEcrireRegistre(kRegControle, 0x0E); }

void CanFixerIdentifiant(int objet, int carte) {
    // The object is made invalid while its identifier changes and valid again at the end, so the
    // controller never uses a half-written identifier.
    CanEcrireRegistre(RegObjet(objet, 0), 0x7F);
    // The top three bits keep the kind of order, the low eight say which boards it is for. For
    // object 3 and boards 1 and 3, 0x300 becomes 0x305, written as 0x60 and 0xA0.
    const int identifiant = (IdentifiantG[objet] & 0x700) | BitsCartes(carte);
    IdentifiantG[objet] = static_cast<std::uint16_t>(identifiant);
    CanEcrireRegistre(RegObjet(objet, 2), static_cast<std::uint8_t>(identifiant >> 3));
    CanEcrireRegistre(RegObjet(objet, 3), static_cast<std::uint8_t>((identifiant & 7) << 5));
    CanEcrireRegistre(RegObjet(objet, 0), 0xBF);
}

void CanChargerDonnees(int objet) {
    const int longueur = ConfigurationG[objet] >> 4;
    // Marks the object as being updated so that it is not sent with mixed data; the write after
    // the loop lifts this and flags the data as new.
    CanEcrireRegistre(RegObjet(objet, 1), 0xFB);
    for (int i = 0; i < 8; ++i) CanEcrireRegistre(RegObjet(objet, 7 + i), i < longueur ? TamponEmissionG[i] : 0);
    CanEcrireRegistre(RegObjet(objet, 1), 0xF6);
}

void CanEmettreObjet(int objet) {
    if (!UneCartePresente()) return;
    // Clears the success flag of the previous transmission first; otherwise the loop below would
    // end at once on an old result.
    CanEcrireRegistre(kRegEtat, static_cast<std::uint8_t>(~kTxOk));
    CanEcrireRegistre(RegObjet(objet, 1), 0x6F);
    const double debut = Timer();
    const double attente = KorDelaiReponse(kAttenteMax);
    while (!(CanLireRegistre(kRegEtat) & kTxOk)) {
        rte::ServeTermination();
        if (Timer() - debut > attente) {
            // Withdraws the request, so that a frame that found no taker does not go out later.
            CanEcrireRegistre(RegObjet(objet, 1), 0x55);
            KorPoserErreurSiAucune(410);
            return;
        }
    }
}

void CanEmettreOrdreSimple(int carte, int lettre) {
    TamponEmissionG[0] = static_cast<std::uint8_t>(lettre);
    CanFixerIdentifiant(kObjetSimple, carte);
    CanChargerDonnees(kObjetSimple);
    CanEmettreObjet(kObjetSimple);
}

void CanEmettreOrdreCompose(int carte, int lettre, int nombre, const std::uint8_t* octets) {
    // The letter takes the first of the eight bytes, which leaves seven for data.
    nombre = std::clamp(nombre, 0, 7);
    const auto configuration = static_cast<std::uint8_t>(((nombre + 1) << 4) | (ConfigurationG[kObjetCompose] & 0x0F));
    // The length must be updated before CanChargerDonnees reads it. With three data bytes the
    // configuration 0x8B becomes 0x4B, four bytes with the letter.
    ConfigurationG[kObjetCompose] = configuration;
    CanEcrireRegistre(RegObjet(kObjetCompose, 6), configuration);
    std::memset(TamponEmissionG, 0, sizeof TamponEmissionG);
    TamponEmissionG[0] = static_cast<std::uint8_t>(lettre);
    for (int i = 0; i < nombre; ++i) TamponEmissionG[1 + i] = octets[i];
    CanFixerIdentifiant(kObjetCompose, carte);
    CanChargerDonnees(kObjetCompose);
    CanEmettreObjet(kObjetCompose);
}

void CanRecevoirReponses(int carte, int lettre, int longueur) {
    // Counted over all boards of the call, not per board, so frames that keep coming cannot hold
    // the loop for ever.
    int lectures = 0;
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        if ((carte != 0 && carte != n) || !KorCartePresente(n)) continue;
        KorAttendreReponses(n);
        const int objet = ObjetReponseG[n];
        if (objet == 0) continue;
        const double debut = Timer();
        const double attente = KorDelaiReponse(kAttenteMax);
        std::uint8_t controle1 = CanLireRegistre(RegObjet(objet, 1));
        // Flags are two-bit fields: binary 10 means set and 01 means clear, hence the comparison
        // with 2.
        bool nouvelle = (controle1 & 3) == 2;
        while (!nouvelle && Timer() - debut <= attente) {
            rte::ServeTermination();
            controle1 = CanLireRegistre(RegObjet(objet, 1));
            nouvelle = (controle1 & 3) == 2;
        }
        if (!nouvelle) {
            KorPoserErreurSiAucune(440 + n);
        } else {
            int dlc = 0;
            while (nouvelle && lectures < kLecturesMax) {
                ++lectures;
                dlc = CanLireRegistre(RegObjet(objet, 6)) >> 4;
                if (dlc != longueur) KorPoserErreurSiAucune(420 + n);
                // The new-data flag is cleared before the bytes are copied. A frame that arrives
                // during the copy sets it again, and the test after the copy catches it; clearing
                // afterwards would hide a mixed copy.
                CanEcrireRegistre(RegObjet(objet, 1), 0xFD);
                // A length code of 9 to 15 still brings 8 bytes.
                const int octets = std::min(dlc, 8);
                for (int i = 0; i < 8; ++i)
                    BufferReceptionG[n][i] = i < octets ? CanLireRegistre(RegObjet(objet, 7 + i)) : 0;
                controle1 = CanLireRegistre(RegObjet(objet, 1));
                nouvelle = (controle1 & 3) == 2;
                if (nouvelle) KorPoserErreurSiAucune(430 + n);
            }
            const bool perdue = ((controle1 >> 2) & 3) == 2;
            if (perdue) KorPoserErreurSiAucune(430 + n);
            // The board repeats the order's letter as the last byte: for the probe 'W' with length
            // 2, byte 0 is the answer and byte 1 must be 'W'.
            const bool echo = longueur >= 1 && longueur <= 8 && BufferReceptionG[n][longueur - 1] == lettre;
            if (longueur >= 1 && longueur <= 8 && !echo) KorPoserErreurSiAucune(430 + n);
            // Still new data after the last read: that copy was overwritten.
            if (dlc == longueur && echo && !nouvelle) KorNoterReponse(n);
            CanEcrireRegistre(kRegEtat, 0xEF);
        }
        // Empties the flags after a timeout too, so a late or lost frame is not taken for the
        // answer to the next order.
        CanEcrireRegistre(RegObjet(objet, 1), 0x55);
    }
}

bool CanTesterCarte(int carte) {
    // A silent board must not pass on what an earlier probe left.
    BufferReceptionG[carte][0] = 0;
    CanOrdreProtege(carte, 'W', 0, nullptr, 2);
    return BufferReceptionG[carte][0] == 'U';
}

}  // namespace

int CanRazCommunication() {
    const int resultat = CanInitControleur(0, 0, 0x7FF);
    if (resultat != 0) return resultat;
    CanAllouerObjet(0x100, 0xFF, 0, 0xD7);
    CanAllouerObjet(0x300, 0xFF, 1, 0xD7);
    CanAllouerObjet(0x400, 0xFF, 8, 0xD7);
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n)
        ObjetReponseG[n] = CanAllouerObjet(0x500 + (1 << (n - 1)), 0xF7, 8, 0xD7);
    CanDemarrerControleur();
    Delay(0.1);
    return resultat;
}

int CanInitCom() {
    // A stop that has come goes before the card is touched.
    rte::ServeTermination();
    KorErreurG = 0;
    CanPretG = false;
    if (CanRazCommunication() != 0) return -1;
    // Set before the probes, so alarms are watched even when a board stays silent and the function
    // returns early.
    CanPretG = true;
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        if (!KorCartePresente(n)) continue;
        rte::ServeTermination();
        if (!CanTesterCarte(n)) return 8 + n;
    }
    return 0;
}

void CanOrdreProtege(int board, int letter, int count, const std::uint8_t* bytes, int answerLength) {
    if (count == 0) CanEmettreOrdreSimple(board, letter);
    else CanEmettreOrdreCompose(board, letter, count, bytes);
    if (answerLength != -1) CanRecevoirReponses(board, letter, answerLength);
}

void CanEnvoieRampe(const KorTableRampes& table) {
    // Row 4 of the table is not sent; the other seven rows and the letter fill the eight bytes of
    // a frame.
    static constexpr int kLignes[] = {0, 1, 2, 3, 5, 6, 7};
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        if (!KorCartePresente(n)) continue;
        std::uint8_t octets[7];
        for (int i = 0; i < 7; ++i) octets[i] = table[kLignes[i]][n];
        CanEmettreOrdreCompose(n, 'A', 7, octets);
    }
    // Answers are collected after all the ramps are out, so one board's reply does not delay the
    // next board's ramp.
    CanRecevoirReponses(0, 'A', 1);
}

void CanSurveilleAlarmeKor() {
    if (!UneCartePresente() || !CanPretG) return;
    if (CanLireRegistre(kRegEtat) & kBusOff) {
        KorPoserErreurSiAucune(400);
        return;
    }
    if ((CanLireRegistre(RegObjet(kObjetAlarme, 1)) & 3) != 2) return;
    const int carte = CanLireRegistre(RegObjet(kObjetAlarme, 7));
    const int lettre = CanLireRegistre(RegObjet(kObjetAlarme, 8));
    // With an error already latched the alarm is dropped, but its object is still released below.
    if (carte >= 1 && carte <= KorConfCartes::kCartesMax && KorCartePresente(carte) && KorErreurG == 0)
        KorErreurCarte(carte, lettre);
    // Released only after both bytes are read; until the flags are cleared, the same alarm would
    // be seen again at the next poll.
    CanEcrireRegistre(RegObjet(kObjetAlarme, 0), 0xFD);
    CanEcrireRegistre(RegObjet(kObjetAlarme, 1), 0x55);
}

// Clears only the program's own state and leaves the card as it is; CanInitCom must run again
// before orders are sent.
void CanRazModule() {
    ProchainObjetG = 1;
    std::memset(ObjetReponseG, 0, sizeof ObjetReponseG);
    CanPretG = false;
    std::memset(TamponEmissionG, 0, sizeof TamponEmissionG);
    std::memset(IdentifiantG, 0, sizeof IdentifiantG);
    std::memset(ConfigurationG, 0, sizeof ConfigurationG);
}
