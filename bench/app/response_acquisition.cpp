#include "bench/app/response_acquisition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "bench/app/curve_files.h"
#include "bench/app/response_graph.h"
#include "bench/app/response_record.h"
#include "bench/app/response_texts.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/message_panels.h"
#include "bench/link/order_layer.h"
#include "bench/link/planner.h"
#include "bench/link/units.h"
#include "bench/rte/clock.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/numeric.h"
#include "bench/rte/termination.h"
#include "bench/rte/ui/userint.h"

namespace {

constexpr int kPeriodeMs = 10;
constexpr int kEcartMinMs = kPeriodeMs / 2;
constexpr int kMaxEchantillons = KorDynReponse::kEchantillonsMax;
constexpr double kDeuxPi = 6.283185308;

// End of the sinusoid generator's current period (seconds of Timer()).
double gFinPeriodeSinus = 0;
std::vector<double> gInstants;
std::function<void(int, int)> gProgression;
std::function<void()> gFinEnregistrement;

int Borne32(long long v) {
    constexpr long long lo = std::numeric_limits<std::int32_t>::min();
    constexpr long long hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(std::clamp(v, lo, hi));
}

// Whole milliseconds of the engine's clock: the acquisition's time unit.
long long EnMs(double secondes) { return static_cast<long long>(std::trunc(1000.0 * secondes)); }
// "Now" of the acquisition.
long long Maintenant() { return EnMs(Timer()); }

bool Affichee(int voie) { return KorDynG.affichee(voie) != 0; }

void Message(const char* titre, const std::string& texte) {
    GenAfficheErreur(rte::Utf8ToCp1252(titre), texte, "", "__Valider", 0, "");
}

// When a sample's reading was made: as its first order went out, which
// the board answers at once. Stamped before the order was written, a wait
// the machine put in between would draw the reading early; stamped when
// the answer was read, one it put after would draw it late.
class Datation {
public:
    Datation() : avant_(Timer()) {}
    // The sample's first exchange is over: the later ones do not date it.
    void Repondu() {
        if (ordre_ < 0) ordre_ = KorInstantDerniereQuestion();
    }
    // No order of its own (no board): when the sample began.
    double Instant() const { return ordre_ >= avant_ ? ordre_ : avant_; }

private:
    double avant_;
    double ordre_ = -1;
};

// The last board reading.
struct Lecture {
    int commande = 0;
    int consigne = 0;
    int position = 0;
};

// The excitation, and what it leaves to do while the samples go on.
struct Excitation {
    KorProfil profil;
    double instantFreinage = 0;
    bool freinageEnAttente = false;
};

// Fills sample i (but its time) from the last reading, with the readings
// of the current and of the analog input done now; false when one of those
// got no answer, and the sample is then no measurement.
bool Remplir(int i, const Lecture& l, Datation& quand) {
    KorDynReponse& r = KorDynG;
    const int axe = r.axe();
    const bool gen1 = KorG.generation() == 1;
    const bool physique = r.unitesPhysiques();
    if (Affichee(kKorDynPosition)) r.setEchantillon(kKorDynPosition, i, l.position);
    if (Affichee(kKorDynConsigne)) r.setEchantillon(kKorDynConsigne, i, l.consigne);
    if (Affichee(kKorDynCommande)) {
        // Generation-1 boards answer the command without its sign.
        r.setEchantillon(kKorDynCommande, i, gen1 && l.position > l.consigne ? -l.commande : l.commande);
    }
    if (Affichee(kKorDynCourant)) {
        int courant = 0;
        if (!gen1) {
            courant = KorLireCourant(axe);
        } else {
            KorLireAnaAxe(axe, 6, &courant);
            if (physique) courant = KordaxCourantEnMA(courant);
        }
        quand.Repondu();
        if (!KorReponseRecue(axe)) return false;
        r.setEchantillon(kKorDynCourant, i, courant);
    }
    if (Affichee(kKorDynVoie6)) {
        int brut = 0;
        KorLireAnaAxe(axe, 7, &brut);
        quand.Repondu();
        if (!KorReponseRecue(axe)) return false;
        r.setEchantillon(kKorDynVoie6, i, physique ? KorDynVitesseMoteur(brut) : brut);
    }
    return true;
}

void Exciter(Excitation& e, const Lecture& derniere) {
    KorDynReponse& r = KorDynG;
    const int axe = r.axe();
    switch (r.typeReponse()) {
        case kKorDynSinus:
            r.setSinusPeriodesRestantes(r.sinusNombrePeriodes());
            KorPositionDesireeAxe(axe, r.sinusCentre());
            break;
        case kKorDynTrapeze: {
            int deplacements[9] = {};
            if (r.axeValide()) deplacements[axe] = r.amplitudeEchelon();
            double total = 0;
            KorCalculerTrapeze(deplacements, 100, e.profil, &total);
            const KorProfil& p = e.profil;
            r.setTempsAcceleration(1000.0 * p.durees[1]);
            r.setTempsAccelCroisiere(1000.0 * (p.durees[1] + p.durees[3]));
            r.setVitesseCroisiere(r.axeValide() ? p.vitesses[3][axe] : 0.0);
            if (KorG.generation() != 1) {
                KorTransmettrePas(e.profil);
            } else {
                KorRampe(p.durees[1], p.accels[1], p.vitesses[1]);
                KorRampe(p.durees[3], p.accels[3], p.vitesses[3]);
                e.instantFreinage = Timer() + p.durees[1] + p.durees[2];
                e.freinageEnAttente = true;
            }
            break;
        }
        default:
            KorPositionDesireeAxe(axe, Borne32(static_cast<long long>(derniere.consigne) + r.amplitudeEchelon()));
            break;
    }
}

// What runs on every turn of the wait once the axis has been excited.
void Entretenir(Excitation& e) {
    switch (KorDynG.typeReponse()) {
        case kKorDynTrapeze:
            if (e.freinageEnAttente && Timer() >= e.instantFreinage) {
                e.freinageEnAttente = false;
                KorRampe(e.profil.durees[4], e.profil.accels[4], e.profil.vitesses[4]);
            }
            break;
        case kKorDynSinus: KorDynGenererSinus(); break;
        default: break;
    }
}

}  // namespace

int KordaxCourantEnMA(int raw) {
    return static_cast<int>(50 * RoundRealToNearestInteger(2.2 * (raw - 2050.0) / 50.0));
}

int KorDynVitesseMoteur(int raw) { return static_cast<int>(RoundRealToNearestInteger((raw - 2077.0) * 0.155)); }

int KorDynAcquerir() {
    KorDynReponse& r = KorDynG;
    const int axe = r.axe();
    gInstants.clear();
    gInstants.reserve(kMaxEchantillons);

    Lecture l;
    Datation premiere;
    KorLireCCP(axe, &l.commande, &l.consigne, &l.position);
    premiere.Repondu();
    bool lue = !KorCartePresente(axe) || KorReponseRecue(axe);
    r.setPositionInitiale(l.position);
    r.setPositionCible(Borne32(static_cast<long long>(l.consigne) + r.amplitudeEchelon()));
    // A sample whose board did not answer is not kept, and ends the
    // acquisition: the samples before it are all readings.
    lue = lue && Remplir(0, l, premiere);
    int i = lue ? 1 : 0;
    if (lue) {
        r.setEchantillon(kKorDynTemps, 0, 0);
        gInstants.push_back(premiere.Instant());
    }

    const long long t0 = Maintenant();
    const long long fin = t0 + r.duree();
    const long long declenchement = t0 + r.decalage();
    long long prochain = t0 + kPeriodeMs;
    long long dernierSuivi = t0;
    Excitation excitation;
    bool excitee = false;

    auto echantillon = [&] {
        // The wait; after the excitation it also keeps the excitation going.
        long long maintenant;
        do {
            // Nothing else of the window system runs here: a stop is served
            // between two exchanges, whatever the wait panel shows.
            rte::ServeTermination();
            if (excitee) Entretenir(excitation);
            maintenant = Maintenant();
            // Only with plenty of time to spare before the next sample:
            // telling the person takes a millisecond or two, and keeps the
            // window system busy a little longer.
            if (gProgression && prochain - maintenant >= 6 && maintenant - dernierSuivi >= 500) {
                dernierSuivi = maintenant;
                gProgression(static_cast<int>(maintenant - t0), r.duree());
                maintenant = Maintenant();
            }
        } while (maintenant < prochain);
        // A sample is stamped with the instant it is read: a wait that ran
        // late (the machine busy elsewhere) leaves a gap in the curve, not
        // a later reading drawn at an earlier instant.
        Datation quand;
        if (Affichee(kKorDynConsigne) || Affichee(kKorDynPosition) || Affichee(kKorDynCommande)) {
            KorLireCCP(axe, &l.commande, &l.consigne, &l.position);
            quand.Repondu();
            lue = !KorCartePresente(axe) || KorReponseRecue(axe);
        }
        lue = lue && Remplir(i, l, quand);
        if (!lue) return;
        const double instant = quand.Instant();
        const long long lu = EnMs(instant);
        r.setEchantillon(kKorDynTemps, i, Borne32(lu - t0));
        gInstants.push_back(instant);
        ++i;
        // The next reading a period after this one was due; but when that
        // falls within half a period of this one (it came late), the schedule
        // starts again a period after it: never two readings with one time,
        // nor so close that a speed over them would be mostly the clock's
        // millisecond steps.
        prochain += kPeriodeMs;
        if (prochain < lu + kEcartMinMs) prochain = lu + kPeriodeMs;
    };

    while (lue && Maintenant() < declenchement && KorErreur() == 0 && i < kMaxEchantillons) echantillon();
    Exciter(excitation, l);
    excitee = true;
    while (lue && Maintenant() < fin && KorErreur() == 0 && i < kMaxEchantillons) echantillon();

    if (gFinEnregistrement) gFinEnregistrement();
    int resultat = lue && KorErreur() == 0 ? 1 : 0;
    if (i == kMaxEchantillons) {
        Message("ACQUISITION COURBES :",
                KorDynTexte("Nombre de mesures limites atteintes : %4d, régler votre période et durée.",
                            kMaxEchantillons));
        resultat = 0;
    }
    r.setNombreEchantillons(i);
    // The last sample but one; with a single sample, that one.
    const int finale = r.echantillon(kKorDynPosition, i >= 2 ? i - 2 : 0);
    r.setPositionFinale(finale);
    r.setDeplacement(Borne32(static_cast<long long>(finale) - r.positionInitiale()));
    r.setDepassement(0);
    r.setTempsDepassement(0);
    return resultat;
}

void KorDynGenererSinus() {
    KorDynReponse& r = KorDynG;
    const int axe = r.axe();
    if (!KorCartePresente(axe) || KorG.carte(axe).asservi() == 0 || r.sinusPeriodesRestantes() < 0) return;
    const double periode = r.sinusPeriode() / 1000.0;
    // A period of 0 or less has no phase: nothing is sent.
    if (!(periode > 0)) return;
    const double t = Timer();
    if (t > gFinPeriodeSinus) {
        gFinPeriodeSinus = t + periode;
        r.setSinusPeriodesRestantes(r.sinusPeriodesRestantes() - 1);
    }
    const double valeur =
        r.sinusCentre() + r.sinusAmplitude() * std::sin((gFinPeriodeSinus - t) * (-kDeuxPi) / periode);
    if (!std::isfinite(valeur)) return;
    KorPositionDesireeAxe(axe, Borne32(static_cast<long long>(std::trunc(valeur))));
}

std::string KorDynTexteType(int responseKind) {
    switch (responseKind) {
        case kKorDynEchelon: return " Echelon de position";
        case kKorDynTrapeze: return rte::Utf8ToCp1252(" Trapèze de vitesse");
        default: return " Commande sinuosidale";
    }
}

std::string KorDynTextePlan(int plane) {
    switch (plane) {
        case 0: return "plan vertical";
        case 1: return "plan horizontal";
        default: return "";
    }
}

std::string KorDynTexteCharge(int load) {
    static const char* const kCharges[] = {"0 masse (0g)", "1 masses (650g)", "2 masses (1300g)", "3 masses (1950g)"};
    return load >= 0 && load <= 3 ? kCharges[load] : "";
}

std::string KorDynComposerTitre() {
    const KorDynReponse& r = KorDynG;
    const int axe = r.axe();
    int kp = 0, ki = 0, kd = 0;
    std::string nom;
    if (r.axeValide()) {
        KorCarteLue c = KorG.carte(axe);
        kp = c.kp();
        ki = c.ki();
        kd = c.kd();
        nom = KorDynUtf8(c.nom());
    }
    const std::string type = KorDynUtf8(KorDynTexteType(r.typeReponse()));
    const bool sinus = r.typeReponse() != kKorDynEchelon && r.typeReponse() != kKorDynTrapeze;
    if (r.unitesPhysiques()) {
        const std::string plan = KorDynTextePlan(r.plan());
        const std::string charge = KorDynTexteCharge(r.charge());
        if (sinus) {
            return KorDynTexte("%s position %5.1f°, avec KP = %d, KI = %d et KD = %d, %s et %s.", type.c_str(),
                               KorPosEnDegres(axe, r.sinusCentre()), kp, ki, kd, plan.c_str(), charge.c_str());
        }
        return KorDynTexte("%s de %5.1f°, avec KP = %d, KI = %d et KD = %d, %s et %s.", type.c_str(),
                           KorPasEnDegres(axe, r.amplitudeEchelon()), kp, ki, kd, plan.c_str(), charge.c_str());
    }
    if (sinus) {
        return KorDynTexte("%s : %s position %4d pts, avec KP = %d, KI = %d et KD = %d.", nom.c_str(), type.c_str(),
                           r.sinusCentre(), kp, ki, kd);
    }
    return KorDynTexte("%s : %s de %4d pts, avec KP = %d, KI = %d et KD = %d.", nom.c_str(), type.c_str(),
                       r.amplitudeEchelon(), kp, ki, kd);
}

void KorDynDeclenche(int panel, int amplitude, int identificationAllowed) {
    KorDynReponse& r = KorDynG;
    // An absent board answers nothing: its readings would be zeros drawn,
    // analysed and kept as a flat curve. Said as the link says it.
    if (r.axeValide() && !KorCartePresente(r.axe())) {
        const std::string nom = KorG.carte(r.axe()).nom();
        Message(" DEFAUT : ", " La carte " + nom + rte::Utf8ToCp1252(" est considerée comme absente."));
        return;
    }
    if (!r.axeValide() || KorG.carte(r.axe()).asservi() == 0) {
        const std::string nom = r.axeValide() ? KorG.carte(r.axe()).nom() : std::string();
        Message(" DEFAUT : ", KorDynTexte("%s n'est pas asservi !!!; reglez les parametres. ", KorDynUtf8(nom).c_str()));
        return;
    }
    // A period of 0 or less has no sinusoid to play.
    if (r.typeReponse() == kKorDynSinus && r.sinusPeriode() <= 0) {
        Message(" DEFAUT : ",
                KorDynTexte("La période de la sinusoïde (%d ms) doit être positive ; réglez-la.", r.sinusPeriode()));
        return;
    }
    SetPanelAttribute(panel, ATTR_DIMMED, 1);
    SetWaitCursor(1);
    ProcessDrawEvents();
    r.setAmplitudeEchelon(amplitude);

    // The wait panel tells how far the recording has gone, unless one is
    // already up for someone else.
    const bool attente = GenWaitPanneau() == -1;
    if (attente) {
        GenWait(panel, KorDynTexte("Acquisition en cours (%.1f s)…", r.duree() / 1000.0));
        GenWaitAvancement(0.0);
        ProcessDrawEvents();
        KorDynSuivreAcquisition(
            [panel](int ecoule, int duree) {
                GenWait(panel,
                        KorDynTexte("Acquisition en cours : %.1f s sur %.1f s", ecoule / 1000.0, duree / 1000.0));
                GenWaitAvancement(duree > 0 ? static_cast<double>(ecoule) / duree : 1.0);
                ProcessDrawEvents();
            },
            [panel] {
                GenFermerWait();
                SetPanelAttribute(panel, ATTR_DIMMED, 1);
            });
    }
    const int resultat = KorDynAcquerir();
    if (attente) KorDynSuivreAcquisition(nullptr, nullptr);
    if (resultat != 0) {
        r.setTitre(KorDynComposerTitre());
        SetWaitCursor(0);
        KorDynFenetreCourbes(panel, "", identificationAllowed);
        KorDynSauverCourbe(kKorDynDerniereCourbe);
    }
    SetWaitCursor(0);
    SetPanelAttribute(panel, ATTR_DIMMED, 0);
}

const std::vector<double>& KorDynInstantsLecture() { return gInstants; }

void KorDynSuivreAcquisition(std::function<void(int, int)> progress, std::function<void()> done) {
    gProgression = std::move(progress);
    gFinEnregistrement = std::move(done);
}

void KorDynRazAcquisition() {
    gFinPeriodeSinus = 0;
    gInstants.clear();
    gProgression = nullptr;
    gFinEnregistrement = nullptr;
}
