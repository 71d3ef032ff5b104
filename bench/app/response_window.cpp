/*
 * Runs the response window and its sinusoid dialog as loops that poll for user events. KorDynVisu
 * loads the settings into KorDynG, fills the controls from it and, after a commit in its window,
 * fits the step amplitude to the soft limits and copies the controls back, so that the record is
 * ready to be saved on the way out. The step amplitude lives outside the record, in
 * KorDynAmplitudeFenetreG, and is held in points even when degrees are shown. Timer callbacks stay
 * suspended while the window is open.
 */
#include "bench/app/response_window.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "bench/app/curve_files.h"
#include "bench/app/program_start.h"
#include "bench/app/response_acquisition.h"
#include "bench/app/response_graph.h"
#include "bench/app/response_record.h"
#include "bench/app/response_settings.h"
#include "bench/app/response_texts.h"
#include "bench/app/servo_params_window.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/hover.h"
#include "bench/link/message_panels.h"
#include "bench/link/units.h"
#include "bench/link/window_close.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/ui/userint.h"

using namespace kor_dyn_fenetre;

// The response window's panel, 0 when it is closed. KorDynDimmedAffichage acts on it, so it must
// be set before that call.
int FKorDynG = 0;
// In points, whatever unit is shown. KorDynVisu does not reset it on opening, so it carries over
// from one opening to the next until KorDynRazFenetre.
int KorDynAmplitudeFenetreG = 0;

namespace {

const char* const kFichierPanneaux = "FenDyn.uir";

KorDynReponse& R() { return KorDynG; }

// The board record fields of the record's axis; zeros for a curve whose
// axis is not a board.
struct Axe {
    bool valide = false;
    bool present = false;
    bool asservi = false;
    std::string nom;
    int kp = 0, ki = 0, kd = 0, kv = 0;
    int basse = 0, haute = 0;
};

Axe LireAxe() {
    Axe a;
    const int n = R().axe();
    // Boards are numbered from 1. Outside the range the blank Axe goes back: not present and not
    // servoed, which greys the motion controls, and both limits at 0.
    if (n < 1 || n > KorConfCartes::kCartesMax) return a;
    KorCarteLue c = KorG.carte(n);
    a.valide = true;
    a.present = c.present() != 0;
    a.asservi = c.asservi() != 0;
    a.nom = c.nom();
    a.kp = c.kp();
    a.ki = c.ki();
    a.kd = c.kd();
    a.kv = c.kv();
    a.basse = c.buteeBasse();
    a.haute = c.buteeHaute();
    return a;
}

// Differences of limits and positions are computed in 64 bits and saturated here rather than
// wrapped: 3000000000 becomes 2147483647.
int Borne32(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

void Message(const char* titre, const char* texte) {
    GenAfficheErreur(rte::Utf8ToCp1252(titre), rte::Utf8ToCp1252(texte), "", "__Valider", 0, "");
}

void Titre(int p) {
    const Axe a = LireAxe();
    // The board's name is Windows-1252, and KorDynTexte converts its whole result from UTF-8, so
    // the name must be turned into UTF-8 first or its accents would be converted wrongly.
    const std::string nom = KorDynUtf8(a.nom);
    if (R().unitesPhysiques()) {
        SetPanelAttribute(p, ATTR_TITLE,
                          KorDynTexte("VISUALISATION REPONSE AXE : %s, avec KP = %d, KI = %d, et KD = %d.", nom.c_str(),
                                      a.kp, a.ki, a.kd));
    } else {
        SetPanelAttribute(p, ATTR_TITLE,
                          KorDynTexte("VISUALISATION REPONSE AXE : %s, avec KP = %d, KI = %d, KD = %d et KV = %d.",
                                      nom.c_str(), a.kp, a.ki, a.kd, a.kv));
    }
}

void RemplirFenetre(int p) {
    const KorDynReponse& r = R();
    // Control identifiers must be consecutive within a family, since they are computed from the
    // channel. Channels 1 to 6 have a box to show them; channel 7 has styles but no box filled
    // here, so its shown flag stays as the settings gave it.
    for (int voie = 1; voie <= 6; ++voie) SetCtrlVal(p, kAffichee1 + voie - 1, r.affichee(voie) != 0 ? 1 : 0);
    for (int voie = 1; voie <= 7; ++voie) {
        SetCtrlVal(p, kCouleur1 + voie - 1, r.couleur(voie));
        SetCtrlVal(p, kStyleTrace1 + voie - 1, r.styleTrace(voie));
        SetCtrlVal(p, kStyleLigne1 + voie - 1, r.styleLigne(voie));
        SetCtrlVal(p, kStylePoint1 + voie - 1, r.stylePoint(voie));
    }
    SetCtrlVal(p, kCouleurFond, r.couleurFond());
    SetCtrlVal(p, kDuree, r.duree());
    SetCtrlVal(p, kDecalage, r.decalage());
    if (!r.unitesPhysiques()) {
        // The data type is set before the value because SetCtrlVal takes an argument of the
        // control's type: an int for points, a double for degrees.
        SetCtrlAttribute(p, kAmplitude, ATTR_DATA_TYPE, VAL_INTEGER);
        SetCtrlVal(p, kAmplitude, KorDynAmplitudeFenetreG);
        const char* const unites[] = {"(pts)", "(pts)", "(pts)", "(pts)", "(pts/s)", "(pts)"};
        for (int k = 0; k < 6; ++k) SetCtrlVal(p, kUnite1 + k, unites[k]);
        SetCtrlVal(p, kNomVoie6, rte::Utf8ToCp1252("Entrée ANA"));
    } else {
        SetCtrlAttribute(p, kAmplitude, ATTR_DATA_TYPE, VAL_DOUBLE);
        SetCtrlVal(p, kAmplitude, KorPasEnDegres(r.axe(), KorDynAmplitudeFenetreG));
        const char* const unites[] = {"(°)", "(°)", "(volts)", "(mA)", "(rad/s)", "(rad/s)"};
        for (int k = 0; k < 6; ++k) SetCtrlVal(p, kUnite1 + k, rte::Utf8ToCp1252(unites[k]));
        SetCtrlVal(p, kNomVoie6, "Moteur");
    }
    SetCtrlVal(p, kCharge, r.charge());
    SetCtrlVal(p, kPlan, r.plan());
    // These controls are hidden and not shown again here; that is enough because KorDynVisu loads
    // a new panel at each opening, with the units already set.
    if (!r.unitesPhysiques()) {
        for (int id : {kUniteAmplitude, kUniteVisee, kUnitePrevue, kCharge, kPlan}) SetCtrlAttribute(p, id, ATTR_VISIBLE, 0);
    }
}

// The reverse of RemplirFenetre, except for the step amplitude, which stays in
// KorDynAmplitudeFenetreG, and the units, which the window does not change.
void CopierDansLaReponse(int p) {
    KorDynReponse& r = R();
    int v = 0;
    for (int voie = 1; voie <= 6; ++voie) {
        GetCtrlVal(p, kAffichee1 + voie - 1, &v);
        r.setAffichee(voie, v);
    }
    for (int voie = 1; voie <= 7; ++voie) {
        GetCtrlVal(p, kCouleur1 + voie - 1, &v);
        r.setCouleur(voie, v);
        GetCtrlVal(p, kStyleTrace1 + voie - 1, &v);
        r.setStyleTrace(voie, v);
        GetCtrlVal(p, kStyleLigne1 + voie - 1, &v);
        r.setStyleLigne(voie, v);
        GetCtrlVal(p, kStylePoint1 + voie - 1, &v);
        r.setStylePoint(voie, v);
    }
    GetCtrlVal(p, kCouleurFond, &v);
    r.setCouleurFond(v);
    GetCtrlVal(p, kDuree, &v);
    r.setDuree(v);
    GetCtrlVal(p, kDecalage, &v);
    r.setDecalage(v);
    GetCtrlVal(p, kCharge, &v);
    r.setCharge(v);
    GetCtrlVal(p, kPlan, &v);
    r.setPlan(v);
}

// The step amplitude kept within what the soft limits leave from where the
// queued ramps take the axis.
void MajAmplitude(int p) {
    const Axe a = LireAxe();
    const int axe = R().axe();
    // With limits of -2000 and 2000 and a next position of 1500, the amplitude may run from -3500
    // to 500: a wanted 1000 is cut to 500 and the target shown is 2000.
    const long long prochaine = KorProchainePositionAxe(axe);
    const int bas = Borne32(a.basse - prochaine);
    const int haut = Borne32(a.haute - prochaine);
    // Zero is not necessarily allowed: from a next position of 2500 with an upper limit of 2000,
    // the highest amplitude is -500, which brings the axis back to the limit.
    if (KorDynAmplitudeFenetreG < bas) KorDynAmplitudeFenetreG = bas;
    if (KorDynAmplitudeFenetreG > haut) KorDynAmplitudeFenetreG = haut;
    const int visee = Borne32(prochaine + KorDynAmplitudeFenetreG);
    if (R().unitesPhysiques()) {
        SetCtrlAttribute(p, kAmplitude, ATTR_INCR_VALUE, 1.0);
        SetCtrlAttribute(p, kAmplitude, ATTR_MIN_VALUE, KorPasEnDegres(axe, bas));
        SetCtrlAttribute(p, kAmplitude, ATTR_MAX_VALUE, KorPasEnDegres(axe, haut));
        SetCtrlVal(p, kAmplitude, KorPasEnDegres(axe, KorDynAmplitudeFenetreG));
        SetCtrlAttribute(p, kPositionPrevue, ATTR_PRECISION, 1);
        SetCtrlVal(p, kPositionPrevue, KorPosEnDegres(axe, static_cast<int>(prochaine)));
        SetCtrlAttribute(p, kPositionVisee, ATTR_PRECISION, 1);
        SetCtrlVal(p, kPositionVisee, KorPosEnDegres(axe, visee));
    } else {
        SetCtrlAttribute(p, kAmplitude, ATTR_MIN_VALUE, bas);
        SetCtrlAttribute(p, kAmplitude, ATTR_MAX_VALUE, haut);
        SetCtrlVal(p, kAmplitude, KorDynAmplitudeFenetreG);
        SetCtrlVal(p, kPositionPrevue, static_cast<int>(prochaine));
        SetCtrlVal(p, kPositionVisee, visee);
    }
}

// Negating INT_MIN would overflow an int, so it gives INT_MAX instead.
int Oppose(int v) { return v == INT_MIN ? INT_MAX : -v; }

void ChargerUneReponse(int p) {
    const std::string fichier = KorDynChoisirFichier("CHARGER UNE REPONSE", FILE_BUTTON_LOAD);
    // A damaged file has been said; the record and the last curve stay.
    if (!fichier.empty() && KorDynChargerCourbe(fichier) == KorDynChargement::kEndommagee) return;
    // The sample count decides, whether a file was read or none was chosen: with an empty name
    // nothing is loaded, and the curve already in the record is shown if it has samples.
    if (R().echantillons() != 0) {
        KorDynFenetreCourbes(p, fichier, 1);
    } else {
        Message("Charger tracé :", "Courbe introuvable !");
    }
    KorDynSauverCourbe(kKorDynDerniereCourbe);
}

// ---- The sinusoid dialog ------------------------------------------------------------------

void LimiterAmplitudeSinus(int d) {
    namespace s = kor_dyn_sinus;
    KorDynReponse& r = R();
    const Axe a = LireAxe();
    const int axe = r.axe();
    // The sinusoid swings equally both ways, so the nearer limit decides: with limits of -2000 and
    // 3000 and a centre of 1000, the distances are 2000 and 3000 and the amplitude may reach 2000.
    // The 64-bit subtraction keeps extreme values from overflowing.
    const int limite =
        Borne32(std::min(static_cast<long long>(a.haute) - r.sinusCentre(), static_cast<long long>(r.sinusCentre()) - a.basse));
    if (r.sinusAmplitude() > limite) r.setSinusAmplitude(limite);
    if (r.unitesPhysiques()) {
        SetCtrlAttribute(d, s::kAmplitude, ATTR_DATA_TYPE, VAL_DOUBLE);
        SetCtrlAttribute(d, s::kAmplitude, ATTR_MAX_VALUE, KorPasEnDegres(axe, limite));
        SetCtrlVal(d, s::kAmplitude, KorPasEnDegres(axe, r.sinusAmplitude()));
    } else {
        SetCtrlAttribute(d, s::kAmplitude, ATTR_DATA_TYPE, VAL_INTEGER);
        SetCtrlAttribute(d, s::kAmplitude, ATTR_MAX_VALUE, limite);
        SetCtrlVal(d, s::kAmplitude, r.sinusAmplitude());
    }
}

void RemplirSinus(int d) {
    namespace s = kor_dyn_sinus;
    const KorDynReponse& r = R();
    const Axe a = LireAxe();
    const int axe = r.axe();
    if (!r.unitesPhysiques()) {
        SetCtrlAttribute(d, s::kUniteCentre, ATTR_VISIBLE, 0);
        SetCtrlAttribute(d, s::kUniteAmplitude, ATTR_VISIBLE, 0);
    }
    SetCtrlVal(d, s::kPeriode, r.sinusPeriode());
    SetCtrlVal(d, s::kNombrePeriodes, r.sinusNombrePeriodes());
    if (r.unitesPhysiques()) {
        SetCtrlAttribute(d, s::kCentre, ATTR_DATA_TYPE, VAL_DOUBLE);
        SetCtrlAttribute(d, s::kCentre, ATTR_MAX_VALUE, KorPosEnDegres(axe, a.haute));
        SetCtrlAttribute(d, s::kCentre, ATTR_MIN_VALUE, KorPosEnDegres(axe, a.basse));
        SetCtrlVal(d, s::kCentre, KorPosEnDegres(axe, r.sinusCentre()));
    } else {
        SetCtrlAttribute(d, s::kCentre, ATTR_DATA_TYPE, VAL_INTEGER);
        SetCtrlAttribute(d, s::kCentre, ATTR_MAX_VALUE, a.haute);
        SetCtrlAttribute(d, s::kCentre, ATTR_MIN_VALUE, a.basse);
        SetCtrlVal(d, s::kCentre, r.sinusCentre());
    }
    // The amplitude comes last, as its maximum depends on the centre; this call also sets its type
    // and value.
    LimiterAmplitudeSinus(d);
}

void LireSinus(int d) {
    namespace s = kor_dyn_sinus;
    KorDynReponse& r = R();
    int v = 0;
    GetCtrlVal(d, s::kPeriode, &v);
    r.setSinusPeriode(v);
    GetCtrlVal(d, s::kNombrePeriodes, &v);
    r.setSinusNombrePeriodes(v);
    if (r.unitesPhysiques()) {
        // The variable must match the data type RemplirSinus gave the control. The centre is a
        // position and the amplitude a displacement, hence two different conversions, which must
        // not be swapped.
        double degres = 0;
        GetCtrlVal(d, s::kCentre, &degres);
        r.setSinusCentre(KorPosEnPts(r.axe(), degres));
        GetCtrlVal(d, s::kAmplitude, &degres);
        r.setSinusAmplitude(KorPasEnPts(r.axe(), degres));
    } else {
        GetCtrlVal(d, s::kCentre, &v);
        r.setSinusCentre(v);
        GetCtrlVal(d, s::kAmplitude, &v);
        r.setSinusAmplitude(v);
    }
}

}  // namespace

void KorDynDimmedAffichage() {
    const Axe a = LireAxe();
    // Just the controls that start a motion or tell where it would go are greyed without a servoed
    // board; loading, viewing and saving curves remain possible.
    const int grise = a.present && a.asservi ? 0 : 1;
    for (int id : {kEchelon, kTrapeze, kSinus, kTextePrevue, kTexteVisee, kPositionPrevue, kPositionVisee, kUniteAmplitude,
                   kUniteVisee, kUnitePrevue, kAmplitude})
        SetCtrlAttribute(FKorDynG, id, ATTR_DIMMED, grise);
}

// Returns true only when the values were confirmed; a cancel, a close, a failed load or a vanished
// panel gives false. The parent is dimmed meanwhile, and each way out must undim it.
bool KorDynSaisirSinus(int parent) {
    namespace s = kor_dyn_sinus;
    // The callbacks are registered by name, so this comes before LoadPanel, which ties the names
    // in the panel file to functions.
    KorDynEnregistrerCallbacks();
    SetPanelAttribute(parent, ATTR_DIMMED, 1);
    const int d = LoadPanel(parent, kFichierPanneaux, s::kPanneau);
    if (d <= 0) {
        std::fprintf(stderr, "Kordax: the sinusoid dialog cannot be loaded (%s)\n", GetUIErrorString(d));
        SetPanelAttribute(parent, ATTR_DIMMED, 0);
        return false;
    }
    RemplirSinus(d);
    SetPanelAttribute(d, ATTR_CLOSE_ITEM_VISIBLE, 1);
    SetActivePanel(d);
    DisplayPanel(d);
    const int survol[] = {s::kValider, s::kAnnuler};
    bool valide = false;
    for (;;) {
        GenSurvolBp(d, 2, 0, survol);
        KorBrasGereErreur();
        int panneau = 0, controle = 0;
        // A first argument of 0 means do not wait, so the loop keeps turning and the hover and
        // error handling above run without user input.
        const int evenement = GetUserEvent(0, &panneau, &controle);
        // Closed: as its cancel button.
        if (evenement == EVENT_CLOSE && panneau == d) break;
        if (evenement == EVENT_COMMIT && panneau == d) {
            if (controle == s::kAnnuler) break;
            if (controle == s::kValider) {
                LireSinus(d);
                valide = true;
                break;
            }
        }
        int visible = 0;
        // The handle no longer names a panel, so this path leaves without the focus change and the
        // DiscardPanel below.
        if (GetPanelAttribute(d, ATTR_VISIBLE, &visible) < 0) {  // discarded behind our back
            SetPanelAttribute(parent, ATTR_DIMMED, 0);
            return false;
        }
    }
    // The focus leaves the entry fields before the panel goes, for the same reason as in
    // KorDynVisu.
    SetActiveCtrl(d, s::kAnnuler);
    DiscardPanel(d);
    SetPanelAttribute(parent, ATTR_DIMMED, 0);
    return valide;
}

// A new centre changes the room left for the amplitude, so the fields are read back before the
// limit is worked out: with limits of -2000 and 2000, moving the centre from 0 to 1500 lowers the
// maximum from 2000 to 500.
int FDynSinusMajAmp(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    LireSinus(panel);
    LimiterAmplitudeSinus(panel);
    return 0;
}

int ParamAxes(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    SetPanelAttribute(panel, ATTR_DIMMED, 1);
    KdxGererParamAsser(panel, VAL_AUTO_CENTER, VAL_AUTO_CENTER);
    // The servo state may have changed in the parameters window, so the greying is worked out
    // again.
    KorDynDimmedAffichage();
    SetPanelAttribute(panel, ATTR_DIMMED, 0);
    return 0;
}

void KorDynVisu(int parent, const std::string& settingsFile, const std::string& pictureFile, int axis, int units) {
    // Paired with ResumeTimerCallbacks on each return below; a new way out needs it too.
    SuspendTimerCallbacks();
    KorDynEnregistrerCallbacks();
    const int p = LoadPanel(parent, kFichierPanneaux, kPanneau);
    if (p <= 0) {
        std::fprintf(stderr, "Kordax: the response window cannot be loaded (%s)\n", GetUIErrorString(p));
        ResumeTimerCallbacks();
        return;
    }
    FKorDynG = p;
    KorDynChargeParam(settingsFile);
    // The axis and units must be in the record before the controls are filled: the title, the
    // control types, the conversions and the limits all depend on them.
    R().setAxe(axis);
    R().setUnites(units);
    DisplayImageFile(p, kImage, pictureFile);
    for (int id : {kDerniereCourbe, kSauver, kCharger, kParametres}) SetCtrlAttribute(p, id, ATTR_LABEL_VISIBLE, 0);
    RemplirFenetre(p);
    Titre(p);
    // RemplirFenetre shows the amplitude as it was left; this then fits it to the present limits
    // and position.
    MajAmplitude(p);
    KorDynDimmedAffichage();
    SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, 1);
    InstallPopup(p);

    const int survol[] = {kDerniereCourbe, kSauver, kCharger, kParametres, kQuitter, kTrapeze, kEchelon, kSinus};
    // A loss told by a window over this one (the graph) leaves nothing to
    // measure here either; one told before it opened leaves its curves.
    const bool perdueAvant = KorCartePerdue(R().axe());
    bool fin = false;
    while (!fin) {
        GenSurvolBp(p, 8, 4, survol);
        if (KorBrasGereErreur() != 0) fin = true;
        if (!perdueAvant && KorCartePerdue(R().axe())) fin = true;
        int panneau = 0, controle = 0;
        int evenement = GetUserEvent(0, &panneau, &controle);
        // With the same updates as every commit.
        GenFermetureCommeBouton(panneau, p, kQuitter, evenement, controle);
        if (evenement == EVENT_COMMIT && panneau == p) {
            // The title is rebuilt at each commit because the gains it shows are read from the
            // board record, which may have changed since.
            Titre(p);
            switch (controle) {
                case kQuitter: fin = true; break;
                case kEchelon:
                    R().setTypeReponse(kKorDynEchelon);
                    KorDynDeclenche(p, KorDynAmplitudeFenetreG, 1);
                    // The sign flips after the launch, so repeated clicks go back and forth: 1000,
                    // then -1000. MajAmplitude below still trims the new value to what the limits
                    // leave.
                    KorDynAmplitudeFenetreG = Oppose(KorDynAmplitudeFenetreG);
                    break;
                case kSinus:
                    R().setTypeReponse(kKorDynSinus);
                    // The motion is launched only if the dialog was confirmed. The step amplitude
                    // then restarts from 0, before MajAmplitude fits it to the limits.
                    if (KorDynSaisirSinus(p)) {
                        KorDynDeclenche(p, 0, 0);
                        KorDynAmplitudeFenetreG = 0;
                    }
                    break;
                case kTrapeze:
                    R().setTypeReponse(kKorDynTrapeze);
                    KorDynDeclenche(p, KorDynAmplitudeFenetreG, 1);
                    KorDynAmplitudeFenetreG = Oppose(KorDynAmplitudeFenetreG);
                    break;
                case kDerniereCourbe: KorDynChargerDerniereCourbe(p, 1); break;
                case kCharger: ChargerUneReponse(p); break;
                case kSauver: {
                    const std::string fichier = KorDynChoisirFichier("SAUVER LA REPONSE COURANTE", FILE_BUTTON_SAVE);
                    if (!fichier.empty()) KorDynSauverCourbe(fichier);
                    break;
                }
                case kAmplitude:
                    // The entry is read in the unit shown and kept in points.
                    if (R().unitesPhysiques()) {
                        double degres = 0;
                        GetCtrlVal(p, kAmplitude, &degres);
                        KorDynAmplitudeFenetreG = KorPasEnPts(R().axe(), degres);
                    } else {
                        GetCtrlVal(p, kAmplitude, &KorDynAmplitudeFenetreG);
                    }
                    break;
                default: break;
            }
            // Done after the action, so that the range starts from the position the new motion
            // leads to. The copy then puts the controls' values in the record, over whatever the
            // action left in those fields.
            MajAmplitude(p);
            CopierDansLaReponse(p);
        }
        int visible = 0;
        if (GetPanelAttribute(p, ATTR_VISIBLE, &visible) < 0) {  // discarded behind our back
            FKorDynG = 0;
            // The panel is gone but the record still holds the values of the last copy, so the
            // settings can be saved.
            KorDynSauveParam(settingsFile);
            ResumeTimerCallbacks();
            return;
        }
    }
    // An entry field that still has the focus would hand its text back as
    // the window goes; the focus leaves it first.
    SetActiveCtrl(p, kQuitter);
    DiscardPanel(p);
    // Cleared once the panel is discarded, so that the handle does not outlive it.
    FKorDynG = 0;
    KorDynSauveParam(settingsFile);
    ResumeTimerCallbacks();
}

void KdxFenetreReponse() { KorDynVisu(0, kKdxFichierParamDyn, kKorDynImageFond, 1, 0); }

// Called before both panel loads, so that KorDynSaisirSinus can also be opened from a window other
// than this one.
void KorDynEnregistrerCallbacks() {
    rte::ui::RegisterCallback("ParamAxes", ParamAxes);
    rte::ui::RegisterCallback("FDynSinusMajAmp", FDynSinusMajAmp);
    KorDynEnregistrerCallbacksGraphe();
}

void KorDynRazFenetre() {
    // This forgets the handle without discarding the panel; closing it is left to KorDynVisu.
    FKorDynG = 0;
    KorDynAmplitudeFenetreG = 0;
}
