/*
 * Sweeps axis 1 step by step, turns the motor current at each stop into a torque and plots it
 * against a computed one. One global record holds the settings, the points and the plot handles;
 * loading, saving, drawing and sweeping all work on it. A measurement passes from the window loop
 * to the settings dialog, then to the sweep, which moves the arm, reads the point and redraws. The
 * window copies the board table before imposing its own servo settings and puts it back on
 * leaving. Panel controls and record are separate copies, so the settings are read back before a
 * save or a measurement.
 */
#include "bench/app/torque_measurement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "bench/app/borrowed_settings.h"
#include "bench/app/program_start.h"
#include "bench/app/response_acquisition.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/document_openers.h"
#include "bench/link/hover.h"
#include "bench/link/message_panels.h"
#include "bench/link/order_layer.h"
#include "bench/link/planner.h"
#include "bench/link/units.h"
#include "bench/link/window_close.h"
#include "bench/rte/clock.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/numeric.h"
#include "bench/rte/paths.h"
#include "bench/rte/ui/userint.h"
#include "bench/rte/whole_files.h"

using namespace kdx_couple;

KdxImageMesureCouple KdxMesureCouple;

namespace {

const char* const kFichierPanneaux = "FKdx.uir";
const char* const kDossierAide = "ALire\\";
const char* const kDossierMesures = "RazIra";
const char* const kModeleFichier = "*.mescm";

// The mechanism (the kinematics model's geometry) and the motor.
constexpr double kPi = 3.141592654;
constexpr double kA = 0.0695;  // m, the motor body's pivot B from the arm's pivot A
constexpr double kB = 0.081;   // m
constexpr double kC = 0.082;   // m, from A to the nut's pin C on the arm
constexpr double kG = 9.81;
// One turn of the screw is 2π × 0.00063662 = 0.004 m, a lead of 4 mm.
constexpr double kS = 0.0006366197722844561;  // m of screw travel per radian
constexpr double kConstanteCouple = 55.5;      // mN·m per A

constexpr double kDureeMesure = 1.0;    // s of current readings per point
constexpr double kStabilisation = 1.0;  // s held before a point is read
// The first move may start from wherever the arm stands, while each later one covers a single
// step, hence the shorter wait after it.
constexpr double kAttentePremier = 10.0;
constexpr double kAttenteSuivants = 5.0;
constexpr int kVoieCourant = 6;

// The panel's settings dialog position under the window.
constexpr int kReglagesHaut = 120;
constexpr int kReglagesGauche = 300;

// The order counts: the first kSurvolEtiquettes entries are the buttons whose labels are hidden
// when the window opens. The window loop passes the full length, 9, by hand, so it must change
// with this list.
const int kSurvol[] = {kCharger, kSauver, kMesurer, kImprimer, kDocument, kFermer, kCouleurTheorique, kCouleurMesure,
                       kCouleurFond};
constexpr int kSurvolEtiquettes = 5;

// Panel of the open window, 0 when there is none; the sweep draws into it.
int gFenetre = 0;
// Emptied at the start of each torque reading, so it holds the raw values of the last point only.
std::vector<double> gLectures;
std::function<void(int)> gSuivi;

KdxImageMesureCouple& M() { return KdxMesureCouple; }

// Title and text are UTF-8 literals and are converted for the panel; the detail, a file path here,
// is passed on as it came.
void Message(const char* titre, const char* texte, const std::string& detail = "") {
    GenAfficheErreur(rte::Utf8ToCp1252(titre), rte::Utf8ToCp1252(texte), detail, "__Valider", 0, "");
}

int Entier(int p, int controle) {
    int v = 0;
    GetCtrlVal(p, controle, &v);
    return v;
}

// Measuring needs board 1 present and in closed loop, saving needs at least one point. The window
// loop calls this on every turn, so the buttons follow a board that drops out or a sweep that has
// just ended.
void Griser(int p) {
    const bool asservi = KorCartePresente(1) && KorG.carte(1).asservi() != 0;
    SetCtrlAttribute(p, kMesurer, ATTR_DIMMED, asservi ? 0 : 1);
    SetCtrlAttribute(p, kSauver, ATTR_DIMMED, M().nombrePoints() == 0 ? 1 : 0);
}

// The step has no control in this window: it comes from the settings dialog or from a loaded file,
// and is left alone here.
void LireReglagesFenetre(int p) {
    KdxImageMesureCouple& m = M();
    m.setCouleurFond(Entier(p, kCouleurFond));
    m.setSansTheorique(Entier(p, kSansTheorique));
    m.setChargeA(Entier(p, kChargeA));
    m.setChargeB(Entier(p, kChargeB));
    m.setCouleurMesure(Entier(p, kCouleurMesure));
    m.setCouleurTheorique(Entier(p, kCouleurTheorique));
}

// The record's settings back in the window; the graph's ground follows its
// colour control, so that what the control says is what the curves lie on.
void EcrireReglagesFenetre(int p) {
    const KdxImageMesureCouple& m = M();
    SetCtrlVal(p, kCouleurFond, m.couleurFond());
    SetCtrlVal(p, kSansTheorique, m.sansTheorique());
    SetCtrlVal(p, kChargeA, m.chargeA());
    SetCtrlVal(p, kChargeB, m.chargeB());
    SetCtrlVal(p, kCouleurMesure, m.couleurMesure());
    SetCtrlVal(p, kCouleurTheorique, m.couleurTheorique());
    SetCtrlAttribute(p, kGraphe, ATTR_PLOT_BGCOLOR, m.couleurFond());
}

// Plots points 0 to n - 1 of both curves over what the graph holds and
// keeps their handles.
void Tracer(int p, int n) {
    KdxImageMesureCouple& m = M();
    // The point accessors throw beyond index 179, so the count is bounded before it drives the
    // loop. With no point the handles in the record stay as they were.
    n = std::clamp(n, 0, KdxImageMesureCouple::kPointsMax);
    if (n == 0) return;
    std::vector<double> angles(static_cast<std::size_t>(n)), theorique(angles.size()), mesure(angles.size());
    for (int i = 0; i < n; ++i) {
        const auto j = static_cast<std::size_t>(i);
        angles[j] = m.angle(i);
        theorique[j] = m.coupleTheorique(i);
        mesure[j] = m.coupleMesure(i);
    }
    m.setPlotTheorique(PlotXY(p, kGraphe, angles.data(), theorique.data(), n, VAL_DOUBLE, VAL_DOUBLE,
                              PLOT_CONNECTED_POINTS, POINT_LARGE_SOLID_CIRCLE, LINE_SOLID, 1, m.couleurTheorique()));
    m.setPlotMesure(PlotXY(p, kGraphe, angles.data(), mesure.data(), n, VAL_DOUBLE, VAL_DOUBLE, PLOT_CONNECTED_POINTS,
                           POINT_LARGE_SOLID_CIRCLE, LINE_SOLID, 1, m.couleurMesure()));
}

// Deletes every plot rather than the two handles of the record, which may have come from a file.
// The deletion is not drawn by itself, so the graph changes once, at the refresh; an empty record
// leaves it blank.
void Retracer(int p) {
    DeleteGraphPlot(p, kGraphe, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    if (M().nombrePoints() != 0) Tracer(p, M().nombrePoints());
    RefreshGraph(p, kGraphe);
}

// Both curves are plotted from the same angles, so index k names the same point whichever curve
// the cursor lies on. With no point, or when the cursor cannot be read, the three fields keep
// their values.
void ValeursCurseur(int p) {
    const KdxImageMesureCouple& m = M();
    const int n = std::clamp(m.nombrePoints(), 0, KdxImageMesureCouple::kPointsMax);
    if (n == 0) return;
    int plot = 0, k = 0;
    if (GetGraphCursorIndex(p, kGraphe, 1, &plot, &k) < 0) return;
    k = std::clamp(k, 0, n - 1);
    SetCtrlVal(p, kAngleCurseur, m.angle(k));
    SetCtrlVal(p, kMesureCurseur, m.coupleMesure(k));
    SetCtrlVal(p, kTheoriqueCurseur, m.coupleTheorique(k));
}

void MontrerCommandes(int p, int visible) {
    for (int id : kCachesImpression) SetCtrlAttribute(p, id, ATTR_VISIBLE, visible);
    // Has the change painted at once; otherwise the panel could be printed with its controls still
    // showing.
    ProcessDrawEvents();
}

void Imprimer(int p) {
    SetWaitCursor(1);
    MontrerCommandes(p, 0);
    SetPrintAttributeEx(ATTR_PRINT_GREYSCALE, 0);
    PrintPanel(p, "", PRINT_SCALE_TO_PAGE, PRINT_FULL_PANEL, 1);
    MontrerCommandes(p, 1);
    SetWaitCursor(0);
    // A print failure is reported last, once the controls and the normal cursor are back.
    GenSignalerEchecImpression();
}

// Returns an empty path when the popup is cancelled or fails, which the callers take as nothing to
// do.
std::string ChoisirFichier(const char* titre, int bouton, int creerDossier) {
    std::string chemin;
    const int choix = FileSelectPopup(kDossierMesures, kModeleFichier, kModeleFichier, titre, bouton, 0, 1, 1,
                                      creerDossier, &chemin);
    return choix > 0 ? chemin : std::string();
}

void Sauver(int p) {
    const std::string chemin = ChoisirFichier("SAUVER LA MESURE COURANTE", FILE_BUTTON_SAVE, 1);
    if (chemin.empty()) return;
    // The file must hold the settings as the window shows them, so they are read again just before
    // the write.
    LireReglagesFenetre(p);
    KdxSauverMesureCouple(chemin);
}

void Charger(int p) {
    const std::string chemin = ChoisirFichier("CHARGER DES MESURES", FILE_BUTTON_LOAD, 0);
    if (chemin.empty()) return;
    // The record changes only on kLue, so the refusals below leave the measurement, the window and
    // the curves as they were.
    switch (KdxLireMesureCouple(chemin, M())) {
        case KdxLectureCouple::kLue:
            EcrireReglagesFenetre(p);
            Retracer(p);
            break;
        case KdxLectureCouple::kNonOuverte:
            Message("CHARGER DES MESURES :", "Le fichier ne peut pas être ouvert : aucune mesure n'a été chargée.",
                    chemin);
            break;
        case KdxLectureCouple::kTropCourte:
        case KdxLectureCouple::kNombreInvalide:
            Message("CHARGER DES MESURES :",
                    "Ce fichier n'est pas une mesure de couple valide : il n'a pas été chargé.", chemin);
            break;
    }
}

// One point of the sweep: the arm brought to the angle and held, then read.
void Amener(double degres, double attente) {
    const int cible = KorPosEnPts(1, degres);
    double duree = 0;
    KorMouvementAxe(1, cible, 100, &duree);
    KorAttendreArret(attente, 0);
    // The target is given again as a plain desired position, which holds the arm there while it
    // settles and while the point is read.
    KorPositionDesireeAxe(1, cible);
    Delay(kStabilisation);
}

// The torque of the median current over one second of readings; false when
// a reading got no answer, which ends the readings.
bool MesurerCouple(double* couple) {
    gLectures.clear();
    const double debut = Timer();
    bool lue = true;
    // Tries at least one reading, then stops at the first missing answer, after kDureeMesure, or
    // at kKdxLecturesMax readings, whichever comes first.
    do {
        int brut = 0;
        KorLireAnaAxe(1, kVoieCourant, &brut);
        lue = KorReponseRecue(1);
        if (lue) gLectures.push_back(brut);
    } while (lue && Timer() - debut < kDureeMesure && static_cast<int>(gLectures.size()) < kKdxLecturesMax);
    // Stays 0 when no reading was answered; the caller learns of that from the return value, not
    // from the torque.
    double mediane = 0;
    if (!gLectures.empty()) Median(gLectures.data(), static_cast<int>(gLectures.size()), &mediane);
    // The median may fall between two readings and is cut toward zero: 100.5 gives 100. The
    // current is in mA and the constant per A, hence the division: 200 mA gives 55.5 × 200 / 1000
    // = 11.1 mN·m.
    const int courant = KordaxCourantEnMA(static_cast<int>(std::trunc(mediane)));
    *couple = kConstanteCouple * courant / 1000.0;
    return lue;
}

// The angle and torque of point k, read where the arm is held; false when a
// read got no answer, and the point is then not taken.
bool LirePoint(int k) {
    KdxImageMesureCouple& m = M();
    const int position = KorLirePositionAxe(1);
    double couple = 0;
    // The reply to the position read must be tested before the current readings start, since they
    // ask for replies of their own. Nothing is written to the record until both reads have
    // succeeded.
    if (!KorReponseRecue(1) || !MesurerCouple(&couple)) return false;
    m.setAngle(k, KorPosEnDegres(1, position));
    m.setCoupleMesure(k, couple);
    // Computed at the angle actually read, not the one asked for, so that both torques belong to
    // the same abscissa.
    m.setCoupleTheorique(k, KdxCoupleTheorique(m.angle(k)));
    return true;
}

void Balayage(double pas) {
    KdxImageMesureCouple& m = M();
    const int p = gFenetre;
    Amener(0.0, kAttentePremier);
    // A link that dies ends the sweep at the last point read; the error it
    // latched ends it as any board error does.
    bool lu = LirePoint(0);
    // k is both the number of points taken and the index of the next one. It grows only after a
    // successful read, so a failure leaves it at the last good point.
    int k = lu ? 1 : 0;
    // Each new pair of curves holds every point so far: the pair it replaces
    // goes, so that the graph does not pile up plots as the points come.
    int theorique = 0, mesure = 0;
    // Point k lies at k × pas. A step of 5 allows k up to 18, so 19 points ending at 90°; a step
    // of 4 gives 90 / 4 = 22.5, so the last point is 22, at 88°.
    while (lu && KorErreur() == 0 && k <= 90.0 / pas && k < KdxImageMesureCouple::kPointsMax) {
        Amener(k * pas, kAttenteSuivants);
        if (!LirePoint(k)) break;
        ++k;
        if (theorique > 0) DeleteGraphPlot(p, kGraphe, theorique, VAL_DELAYED_DRAW);
        if (mesure > 0) DeleteGraphPlot(p, kGraphe, mesure, VAL_DELAYED_DRAW);
        Tracer(p, k);
        theorique = m.plotTheorique();
        mesure = m.plotMesure();
        RefreshGraph(p, kGraphe);
        // The sweep keeps control until it ends, so the new point has to be painted from here.
        ProcessDrawEvents();
        if (gSuivi) gSuivi(k);
    }
    // The count enters the record only at the end. After a board error it goes back to 0, which
    // greys the save button and makes the next redraw clear the partial curves.
    m.setNombrePoints(k);
    if (KorErreur() != 0) {
        // The curves drawn so far stay; the window's loop shows the error.
        m.setNombrePoints(0);
        return;
    }
    // A step beyond 90° takes point 0 alone, which the loop never drew.
    if (k == 1) {
        Tracer(p, k);
        RefreshGraph(p, kGraphe);
    }
    // A step of 0.5 comes here: points 0 to 179 fill the record, the last one at 89.5°, before 90°
    // is reached.
    if (k == KdxImageMesureCouple::kPointsMax)
        Message("ACQUISITION COUPLE :", "Nombre de mesures limites atteintes, régler votre période et durée.");
}

// Runs the settings dialog in its own event loop. The record takes the fields only when the
// measurement is launched; closing leaves it unchanged. The sweep runs inside the launch branch,
// and the dialog is discarded after it.
void Reglages(int p) {
    const int d = LoadPanel(p, kFichierPanneaux, kPanneauReglages);
    if (d <= 0) {
        std::fprintf(stderr, "Kordax: the torque settings dialog cannot be loaded (%s)\n", GetUIErrorString(d));
        return;
    }
    KdxImageMesureCouple& m = M();
    SetPanelPos(d, kReglagesHaut, kReglagesGauche);
    SetCtrlVal(d, kReglagesSansTheorique, m.sansTheorique());
    SetCtrlVal(d, kReglagesChargeA, m.chargeA());
    SetCtrlVal(d, kReglagesChargeB, m.chargeB());
    SetCtrlVal(d, kReglagesPas, m.pas());
    SetPanelAttribute(d, ATTR_CLOSE_ITEM_VISIBLE, 1);
    SetActivePanel(d);
    DisplayPanel(d);
    const int survol[] = {kReglagesLancer, kReglagesFermer};
    for (;;) {
        GenSurvolBp(d, 2, 0, survol);
        KorBrasGereErreur();
        int panneau = 0, controle = 0;
        const int evenement = GetUserEvent(0, &panneau, &controle);
        // Closed: as its close button, nothing measured.
        if (evenement == EVENT_CLOSE && panneau == d) break;
        if (evenement == EVENT_COMMIT && panneau == d) {
            if (controle == kReglagesFermer) break;
            if (controle == kReglagesLancer) {
                // Hidden rather than discarded, because its fields are still to be read below; the
                // graph behind it is uncovered for the sweep.
                HidePanel(d);
                SetWaitCursor(1);
                ProcessDrawEvents();
                m.setSansTheorique(Entier(d, kReglagesSansTheorique));
                m.setChargeA(Entier(d, kReglagesChargeA));
                m.setChargeB(Entier(d, kReglagesChargeB));
                double pas = 0;
                GetCtrlVal(d, kReglagesPas, &pas);
                m.setPas(pas);
                EcrireReglagesFenetre(p);
                ProcessDrawEvents();
                // The old curves go before the sweep, which starts with no handles of its own and
                // would not remove them.
                DeleteGraphPlot(p, kGraphe, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
                Balayage(m.pas());
                SetWaitCursor(0);
                break;
            }
        }
        int visible = 0;
        if (GetPanelAttribute(d, ATTR_VISIBLE, &visible) < 0) return;  // discarded behind our back
    }
    SetActiveCtrl(d, kReglagesFermer);
    DiscardPanel(d);
}

// The dedicated servo settings of board 1: a proportional loop alone,
// slow moves, wide tolerances.
void ReglerCarte() {
    KorCarte c = KorG.carte(1);
    const double ppr = c.ptsParRadian();
    c.setKp(100);
    c.setKi(0);
    c.setKd(0);
    c.setKv(0);
    // Speed and acceleration are set in radians and converted to whole points: at 1000 points per
    // radian they would be 500 and 7700.
    c.setVitesseMax(static_cast<int>(0.5 * ppr));
    c.setAccelMax(static_cast<int>(7.7 * ppr));
    c.setTolerance16(KorPasEnPts(1, 10.0));
    c.setTolerance8(KorPasEnPts(1, 10.0));
    // Comes last, so that the load finds all the settings above already in the table.
    KorChargerCarte();
}

}  // namespace

KdxLectureCouple KdxLireMesureCouple(const std::string& path, KdxImageMesureCouple& record) {
    std::FILE* f = std::fopen(rte::NativePath(path).c_str(), "rb");
    if (!f) return KdxLectureCouple::kNonOuverte;
    // Read into a local record first: the caller's one is replaced only after both checks, never
    // by part of a file.
    KdxImageMesureCouple lu;
    const std::size_t n = std::fread(lu.octets.data(), 1, lu.octets.size(), f);
    std::fclose(f);
    if (n < lu.octets.size()) return KdxLectureCouple::kTropCourte;
    // The count later bounds loops over the points, so one outside the table must not get in. 180
    // is valid as a count, although the last index is 179.
    if (lu.nombrePoints() < 0 || lu.nombrePoints() > KdxImageMesureCouple::kPointsMax)
        return KdxLectureCouple::kNombreInvalide;
    record = lu;
    return KdxLectureCouple::kLue;
}

bool ChargerMesCm(const std::string& path, KdxImageMesureCouple& record) {
    return KdxLireMesureCouple(path, record) == KdxLectureCouple::kLue;
}

bool KdxEcrireMesureCouple(const std::string& path, const KdxImageMesureCouple& record, int* erreur) {
    const int e = rte::WriteWholeFile(path, rte::OctetsOf(record.octets));
    if (erreur) *erreur = e;
    return e == 0;
}

bool KdxSauverMesureCouple(const std::string& path) {
    int erreur = 0;
    if (KdxEcrireMesureCouple(path, M(), &erreur)) return true;
    GenAfficheEchecSauvegarde("SAUVER LA MESURE :", rte::Utf8ToCp1252("Mesure non enregistrée : ") + path,
                              rte::WriteFailureReason(erreur));
    return false;
}

// The screw runs from pivot B to pin C, and alpha is its direction. The load's moment about A, in
// N·m, divided by the lever arm kC × sin(alpha - theta), gives the force along the screw; kS turns
// it into a motor torque. From 0° to 90° that sine is negative, hence the leading minus. With
// loads of 1000 and 220 at 0°, the moment is 2.158 N·m, the lever arm 0.0387 m and the result
// about 35.5 mN·m.
double KdxCoupleTheorique(double degrees) {
    const KdxImageMesureCouple& m = M();
    if (m.sansTheorique() != 0) return 0.0;
    const double theta = kPi * degrees / 180.0;
    const double alpha = std::atan((kC * std::sin(theta) - kB) / (kC * std::cos(theta) + kA));
    const double poids = (m.chargeA() / 1000.0) * (m.chargeB() / 1000.0) * kG * std::cos(theta);
    return -1000.0 * (kS * poids) / (kC * std::sin(alpha - theta));
}

// Ignores the missing-answer flag: the torque then comes from the readings obtained before the
// failure, or from a median of 0 if there were none.
double KdxCoupleMesure() {
    double couple = 0;
    MesurerCouple(&couple);
    return couple;
}

const std::vector<double>& KdxCoupleLectures() { return gLectures; }

void KdxCoupleSuivreBalayage(std::function<void(int points)> progress) { gSuivi = std::move(progress); }

void KdxRazMesureCouple() {
    KdxMesureCouple = KdxImageMesureCouple();
    gFenetre = 0;
    gLectures.clear();
    gSuivi = nullptr;
}

int FKdxModifConfCouple(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    LireReglagesFenetre(panel);
    // The redraw applies the curve colours from the record but not the ground, which is set here.
    SetCtrlAttribute(panel, kGraphe, ATTR_PLOT_BGCOLOR, M().couleurFond());
    Retracer(panel);
    return 0;
}

void KdxMesuresCoupleGererFen() {
    // Registered before the panel is loaded, so that the name is already known when LoadPanel ties
    // controls to their callbacks.
    rte::ui::RegisterCallback("FKdxModifConfCouple", FKdxModifConfCouple);
    const int p = LoadPanel(0, kFichierPanneaux, kPanneau);
    // A failed load leaves before any board setting is touched, so there is nothing to put back.
    if (p <= 0) {
        std::fprintf(stderr, "Kordax: the torque window cannot be loaded (%s)\n", GetUIErrorString(p));
        return;
    }
    gFenetre = p;
    SetPanelAttribute(p, ATTR_TITLE, KdxTitreG);
    KdxImageMesureCouple& m = M();
    m.setNombrePoints(0);
    m.setSansTheorique(0);
    // With this factor at 0 the theoretical torque is 0 at every angle, until a load is entered.
    m.setChargeA(0);
    m.setChargeB(220);
    m.setPas(5.0);
    for (int i = 0; i < kSurvolEtiquettes; ++i) SetCtrlAttribute(p, kSurvol[i], ATTR_LABEL_VISIBLE, 0);
    Griser(p);
    SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, 1);
    DisplayPanel(p);

    // Must be copied before ReglerCarte alters the table. The lambda given to emprunt keeps its
    // own copy, while rendre refers to this one and is used only within this function.
    const KorConfCartes sauvegarde = KorG;
    const KdxEmpruntReglages emprunt([sauvegarde] { KorRestaurerConf(sauvegarde); });
    // The table is restored first and loaded second; the other way round the boards would receive
    // the measurement settings again.
    auto rendre = [&sauvegarde] {
        KorRestaurerConf(sauvegarde);
        KorChargerCarte();
    };
    ReglerCarte();

    for (;;) {
        GenSurvolBp(p, 9, kSurvolEtiquettes, kSurvol);
        Griser(p);
        ValeursCurseur(p);
        // The arm's link lost, and just told: nothing here can be measured
        // any more, so the window closes, as the response window does.
        if (KorBrasGereErreur() && KorCartePerdue(1)) break;
        int panneau = 0, controle = 0;
        int evenement = GetUserEvent(0, &panneau, &controle);
        // Lets the close box leave by the same path as the close button, through the test on
        // kFermer below.
        GenFermetureCommeBouton(panneau, p, kFermer, evenement, controle);
        if (evenement == EVENT_COMMIT && panneau == p) {
            if (controle == kFermer) break;
            switch (controle) {
                case kDocument: GenOuvrirPdf(kDossierAide, "MesureCoupleStatique.pdf"); break;
                case kImprimer: Imprimer(p); break;
                case kMesurer:
                    // Dimmed because the dialog's loop handles only its own panel. The settings
                    // are read first since the launch writes the whole record back to this window:
                    // colours not yet read would be overwritten.
                    SetPanelAttribute(p, ATTR_DIMMED, 1);
                    LireReglagesFenetre(p);
                    Reglages(p);
                    SetPanelAttribute(p, ATTR_DIMMED, 0);
                    break;
                case kSauver: Sauver(p); break;
                case kCharger: Charger(p); break;
                default: break;
            }
        }
        int visible = 0;
        if (GetPanelAttribute(p, ATTR_VISIBLE, &visible) < 0) {  // discarded behind our back
            // The panel is gone but the boards still carry the measurement settings, so they are
            // put back here too; only the calls on p are left out.
            gFenetre = 0;
            rendre();
            return;
        }
    }
    rendre();
    SetActiveCtrl(p, kFermer);
    DiscardPanel(p);
    gFenetre = 0;
}
