/*
 * Shows the current response record in a modal window: loads the panel, has the analysis written
 * into the record, draws the curves, fixes the axes, then polls events until the window closes.
 * Each curve passes through KorDynTraceXY, which keeps its extremes and plot handle in globals;
 * the axis scaling and the cursor callbacks read them later, so drawing comes before both.
 * Right-axis channels other than the command are multiplied by a factor for drawing, while the
 * values beside the graph come unscaled from the record. The two callbacks keep the graph cursor
 * and the index control on the same sample.
 */
#include "bench/app/response_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "bench/app/curve_files.h"
#include "bench/app/identification.h"
#include "bench/app/response_analysis.h"
#include "bench/app/response_record.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_table.h"
#include "bench/link/hover.h"
#include "bench/link/message_panels.h"
#include "bench/link/units.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/ui/userint.h"

using namespace kor_dyn_graphe;

int FKorDynGraphG = 0;
int KorDynPlotG[8] = {};
int KorDynPlotZeroCourantG = 0;
int KorDynPlotZeroCourbesG = 0;

namespace {

const char* const kFichierPanneaux = "FenDyn.uir";

// Extremes of the values as plotted: for a channel drawn by TracerAEchelle they are scaled values,
// not those of the record.
struct Extremes {
    int min = 0;
    int max = 0;
};
Extremes gExtremes[8];
// Drawing multipliers, 1 until TracerAEchelle sets one. They outlive the window, so a channel not
// redrawn keeps its previous factor.
double gFacteurs[8] = {1, 1, 1, 1, 1, 1, 1, 1};

// Uses the bounded count, so a record holding a count of 5000 is still walked over 2000 samples.
int N() { return KorDynG.echantillons(); }
bool Affichee(int voie) { return KorDynG.affichee(voie) != 0; }
// 0 for an empty record too, which keeps the clamps on 0..Dernier() valid and lets the first
// sample slot be read.
int Dernier() { return std::max(N() - 1, 0); }

std::vector<int> Voie(int voie) {
    std::vector<int> v(static_cast<std::size_t>(N()));
    for (int i = 0; i < N(); ++i) v[static_cast<std::size_t>(i)] = KorDynG.echantillon(voie, i);
    return v;
}

// A real value of a file as a plotted integer: truncated, within 32 bits.
int Entier(double v) {
    // Infinities go to the matching 32-bit limit; NaN fails both comparisons and gives 0.
    if (!std::isfinite(v)) return v > 0 ? std::numeric_limits<std::int32_t>::max()
                                        : (v < 0 ? std::numeric_limits<std::int32_t>::min() : 0);
    // Clamped before the cast, because converting a double outside the int range is undefined: 3e9
    // becomes 2147483647, and -2.7 becomes -2.
    const double t = std::trunc(v);
    return static_cast<int>(std::clamp(t, -2147483648.0, 2147483647.0));
}

// A straight line of the helper curves (zero and reference lines).
int Ligne(const int x[], const int y[], int count, int couleur, int style) {
    // Returns the plot handle, positive on success. These lines bypass KorDynTraceXY, so they
    // neither widen the axes nor count as a channel's curve for the cursor.
    return PlotXY(FKorDynGraphG, kGraphe, x, y, count, VAL_INTEGER, VAL_INTEGER, PLOT_THIN_LINE, POINT_EMPTY_SQUARE,
                  style, 1, couleur);
}

// A right-axis channel drawn so that its largest magnitude reaches 230.
void TracerAEchelle(int voie, const std::vector<int>& echantillons) {
    // For samples peaking at a magnitude of 460 the factor is 0.5, and a sample of -300 is drawn
    // at -150.
    const double f = KorDynFacteurEchelle(echantillons);
    gFacteurs[voie] = f;
    std::vector<int> travail(echantillons.size());
    for (std::size_t i = 0; i < echantillons.size(); ++i) travail[i] = Entier(echantillons[i] * f);
    // The scaled copy is passed on, so the extremes kept for the right axis match what is drawn.
    KorDynTraceXY(voie, travail);
    if (KorDynPlotG[voie] > 0) SetPlotAttribute(FKorDynGraphG, kGraphe, KorDynPlotG[voie], ATTR_PLOT_YAXIS, VAL_RIGHT_YAXIS);
}

// Sets up the displays beside the curves. With raw units the precisions and labels stay as the
// panel file has them.
void PreparerValeurs(int identificationAllowed) {
    const int p = FKorDynGraphG;
    const KorDynReponse& r = KorDynG;
    // Identification needs a step with both set-point and position shown, physical units and the
    // caller's permission; otherwise its button is dimmed.
    const bool identifiable = r.typeReponse() == kKorDynEchelon && Affichee(kKorDynPosition) &&
                              Affichee(kKorDynConsigne) && identificationAllowed != 0 && r.unitesPhysiques();
    SetCtrlAttribute(p, kIdentifier, ATTR_DIMMED, identifiable ? 0 : 1);
    if (r.unitesPhysiques()) {
        const std::string degres = rte::Utf8ToCp1252("°");
        SetCtrlAttribute(p, kValeur[kKorDynConsigne], ATTR_PRECISION, 1);
        SetCtrlAttribute(p, kValeur[kKorDynConsigne], ATTR_LABEL_TEXT, degres);
        SetCtrlAttribute(p, kValeur[kKorDynPosition], ATTR_PRECISION, 1);
        SetCtrlAttribute(p, kValeur[kKorDynPosition], ATTR_LABEL_TEXT, degres);
        SetCtrlAttribute(p, kValeur[kKorDynCommande], ATTR_PRECISION, 1);
        SetCtrlAttribute(p, kValeur[kKorDynCommande], ATTR_LABEL_TEXT, "volts");
        SetCtrlAttribute(p, kValeur[kKorDynVitesseAxe], ATTR_PRECISION, 2);
        SetCtrlAttribute(p, kValeur[kKorDynVitesseAxe], ATTR_LABEL_TEXT, "rad/s");
        SetCtrlAttribute(p, kValeur[kKorDynCourant], ATTR_LABEL_TEXT, "mA");
        SetCtrlAttribute(p, kValeur[kKorDynVoie6], ATTR_LABEL_TEXT, "rad/s");
        SetCtrlVal(p, kNomVoie6, "Vit. Moteur");
    }
    SetCtrlVal(p, kCouleur[kKorDynConsigne], r.couleur(kKorDynConsigne));
    SetCtrlVal(p, kCouleur[kKorDynModele], r.couleur(kKorDynModele));
    // The model channel's swatch, value and group start hidden, whatever the record's drawing
    // settings say.
    SetCtrlAttribute(p, kCouleur[kKorDynModele], ATTR_VISIBLE, 0);
    SetCtrlAttribute(p, kValeur[kKorDynModele], ATTR_VISIBLE, 0);
    SetCtrlAttribute(p, kGroupeModele, ATTR_VISIBLE, 0);
    for (int voie = kKorDynPosition; voie <= kKorDynVoie6; ++voie) SetCtrlVal(p, kCouleur[voie], r.couleur(voie));
    // The displays of the channels not recorded vanish against the panel.
    int fond = VAL_LT_GRAY;
    GetPanelAttribute(p, ATTR_BACKCOLOR, &fond);
    // Runs after the swatches have received their colours, since it paints over those of the
    // channels that are not shown.
    for (int voie = kKorDynConsigne; voie <= kKorDynVoie6; ++voie) {
        if (Affichee(voie)) continue;
        SetCtrlVal(p, kCouleur[voie], fond);
        SetCtrlAttribute(p, kValeur[voie], ATTR_TEXT_BGCOLOR, fond);
    }
}

// The first channel from 1 to 7 that is shown; 0 when none.
int PremiereVoieAffichee() {
    // Lowest number first, so the set-point, then the position, is preferred as the curve that
    // carries the cursor.
    for (int voie = 1; voie <= 7; ++voie) {
        if (Affichee(voie)) return voie;
    }
    return 0;
}

bool EstUneVoie(int plot) {
    // Channels not drawn hold 0 in KorDynPlotG, so a plot of 0 would otherwise match one of them.
    if (plot <= 0) return false;
    for (int voie = 1; voie <= 7; ++voie) {
        if (KorDynPlotG[voie] == plot) return true;
    }
    return false;
}

// The sample whose time is nearest to x.
int IndiceLePlusProche(double x) {
    // The strict comparison keeps the earliest of equally near samples: with times 0, 10, 20 and x
    // = 15 the result is 1. An empty record gives 0.
    int meilleur = 0;
    double ecart = std::numeric_limits<double>::infinity();
    for (int i = 0; i < N(); ++i) {
        const double d = std::fabs(KorDynG.temps(i) - x);
        if (d < ecart) {
            ecart = d;
            meilleur = i;
        }
    }
    return meilleur;
}

void MontrerBoutons(int p, int visible) {
    for (int id : kCachesImpression) SetCtrlAttribute(p, id, ATTR_VISIBLE, visible);
    // Forces the redraw now, so that the change is on screen before the caller goes on to print.
    ProcessDrawEvents();
}

// The controls are hidden just for the printout; they and the normal cursor are back before a
// print failure is dealt with.
void Imprimer(int p) {
    SetWaitCursor(1);
    MontrerBoutons(p, 0);
    SetPrintAttribute(ATTR_PRINT_GREYSCALE, 0);
    PrintPanel(p, "", PRINT_SCALE_TO_PAGE, PRINT_FULL_PANEL, 1);
    MontrerBoutons(p, 1);
    SetWaitCursor(0);
    GenSignalerEchecImpression();
}

void Sauver() {
    const std::string fichier = KorDynChoisirFichier("SAUVEZ LA REPONSE COURANTE", FILE_BUTTON_SAVE);
    // An empty name means no file was chosen, and nothing is saved.
    if (!fichier.empty()) KorDynSauverCourbe(fichier);
}

// Looks the handler up at each event, so a replacement takes effect at once. An empty one is
// skipped, as calling an empty std::function throws.
int BpIdent(int panel, int control, int event, void* data, int d1, int d2) {
    const KorDynCallback& f = KorDynIdentification();
    return f ? f(panel, control, event, data, d1, d2) : 0;
}

}  // namespace

// Returns a reference to a function-local static: assigning through it replaces the handler, and
// the default is in place from the first call.
KorDynCallback& KorDynIdentification() {
    static KorDynCallback identification = KdxIdentification;
    return identification;
}

// A hidden channel leaves its extremes and plot handle untouched. The samples are passed in rather
// than read from the record so that a scaled copy can be drawn.
void KorDynTraceXY(int channel, const std::vector<int>& samples) {
    if (channel < 0 || channel > 7 || !Affichee(channel)) return;
    // The shorter of record and vector, so that PlotXY reads past the end of neither array.
    const int n = std::min(N(), static_cast<int>(samples.size()));
    // Starts inverted so that the first sample replaces both ends; with no samples the pair stays
    // inverted.
    Extremes e{1000000, -1000000};
    for (int i = 0; i < n; ++i) {
        e.min = std::min(e.min, samples[static_cast<std::size_t>(i)]);
        e.max = std::max(e.max, samples[static_cast<std::size_t>(i)]);
    }
    gExtremes[channel] = e;
    const std::vector<int> temps = Voie(kKorDynTemps);
    const KorDynReponse& r = KorDynG;
    // On failure PlotXY returns a negative code, which is stored as is; hence the tests for a
    // handle above 0 before it is used.
    KorDynPlotG[channel] = PlotXY(FKorDynGraphG, kGraphe, temps.data(), samples.data(), n, VAL_INTEGER, VAL_INTEGER,
                                  r.styleTrace(channel), r.stylePoint(channel), r.styleLigne(channel), 1,
                                  r.couleur(channel));
}

void KorDynAfficherValeursCurseur(int index) {
    const int p = FKorDynGraphG;
    const KorDynReponse& r = KorDynG;
    const int i = std::clamp(index, 0, Dernier());
    const int axe = r.axe();
    SetCtrlVal(p, kTemps, r.temps(i));
    const bool physique = r.unitesPhysiques();
    auto angle = [&](int voie) {
        const int v = r.echantillon(voie, i);
        if (physique) {
            SetCtrlVal(p, kValeur[voie], KorPosEnDegres(axe, v));
        } else {
            SetCtrlVal(p, kValeur[voie], v);
        }
    };
    if (Affichee(kKorDynConsigne)) angle(kKorDynConsigne);
    if (Affichee(kKorDynPosition)) angle(kKorDynPosition);
    if (Affichee(kKorDynCommande)) {
        // Full command 255 reads as 24 V, so 128 shows as 12.0 and -255 as -24.0. Raw units show
        // the integer itself.
        const int c = r.echantillon(kKorDynCommande, i);
        if (physique) {
            SetCtrlVal(p, kValeur[kKorDynCommande], c / 255.0 * 24.0);
        } else {
            SetCtrlVal(p, kValeur[kKorDynCommande], c);
        }
    }
    if (Affichee(kKorDynCourant)) SetCtrlVal(p, kValeur[kKorDynCourant], r.echantillon(kKorDynCourant, i));
    if (Affichee(kKorDynPosition) && Affichee(kKorDynVitesseAxe)) {
        const int v = r.echantillon(kKorDynVitesseAxe, i);
        // The board is looked up just for physical units, which guarantee an axis from 1 to 8.
        // With 250 points per radian, 500 points per second shows as 2.00; a ratio of 0 leaves the
        // display unchanged instead of dividing by it.
        const int ptsParRadian = physique ? KorG.carte(axe).ptsParRadian() : 0;
        if (physique && ptsParRadian != 0) {
            SetCtrlVal(p, kValeur[kKorDynVitesseAxe], static_cast<double>(v) / ptsParRadian);
        } else if (!physique) {
            SetCtrlVal(p, kValeur[kKorDynVitesseAxe], v);
        }
    }
    if (Affichee(kKorDynVoie6)) SetCtrlVal(p, kValeur[kKorDynVoie6], r.echantillon(kKorDynVoie6, i));
    // Written without testing whether the channel is shown; PreparerValeurs hides this display
    // when the window opens.
    angle(kKorDynModele);
}

// Must follow the drawing of the curves, whose extremes it reads. With the set-point from 1000 to
// 3000 and the position from 980 to 3120, the left axis runs from 930 to 3170.
void KorDynEchelleAxes() {
    int lo[8], hi[8];
    for (int voie = 1; voie <= 7; ++voie) {
        if (Affichee(voie)) {
            lo[voie] = gExtremes[voie].min;
            hi[voie] = gExtremes[voie].max;
        } else {
            // An inverted pair, so that min and max let the shown channels decide.
            lo[voie] = 100000;
            hi[voie] = -10000;
        }
    }
    // A range that comes out empty (neither channel shown) is refused: the
    // axis then keeps scaling itself.
    SetAxisScalingMode(FKorDynGraphG, kGraphe, VAL_LEFT_YAXIS, VAL_MANUAL,
                       std::min(lo[kKorDynConsigne], lo[kKorDynPosition]) - 50.0,
                       std::max(hi[kKorDynConsigne], hi[kKorDynPosition]) + 50.0);
    bool droite = false;
    int bas = 100000, haut = -10000;
    // Relies on command, current, axis speed and channel 6 having consecutive numbers. Extremes of
    // 0..255 and -230..115 give an axis from -240 to 265.
    for (int voie = kKorDynCommande; voie <= kKorDynVoie6; ++voie) {
        droite = droite || Affichee(voie);
        bas = std::min(bas, lo[voie]);
        haut = std::max(haut, hi[voie]);
    }
    if (droite) SetAxisScalingMode(FKorDynGraphG, kGraphe, VAL_RIGHT_YAXIS, VAL_MANUAL, bas - 10.0, haut + 10.0);
}

// The factor must be the one the measured speed was just drawn with, or the two curves cannot be
// compared: at 0.5 a cruise speed of 400 is drawn at 200.
void KorDynTracerVitesseTheorique(double speedFactor) {
    const KorDynReponse& r = KorDynG;
    const int couleur = r.couleur(kKorDynVitesseAxe);
    const int zeroX[2] = {r.temps(0), r.temps(Dernier())};
    const int zeroY[2] = {0, 0};
    const int zero = Ligne(zeroX, zeroY, 2, couleur, LINE_SOLID);
    if (zero > 0) SetPlotAttribute(FKorDynGraphG, kGraphe, zero, ATTR_PLOT_YAXIS, VAL_RIGHT_YAXIS);
    const int palier = Entier(r.vitesseCroisiere() * speedFactor);
    // The second and third corners are the ends of acceleration and of cruise; the descent lasts
    // as long as the rise. From 0 with times 200 and 700, the corners fall at 0, 200, 700 and 900
    // ms.
    const int x[4] = {r.temps(0), Entier(r.tempsAcceleration()), Entier(r.tempsAccelCroisiere()),
                      Entier(r.tempsAcceleration() + r.tempsAccelCroisiere() - r.temps(0))};
    const int y[4] = {0, palier, palier, 0};
    const int profil = Ligne(x, y, 4, couleur, LINE_SOLID);
    if (profil > 0) SetPlotAttribute(FKorDynGraphG, kGraphe, profil, ATTR_PLOT_YAXIS, VAL_RIGHT_YAXIS);
}

void KorDynFenetreCourbes(int parent, const std::string& fileName, int identificationAllowed) {
    // The callback names are bound before the panel that refers to them is loaded.
    KorDynEnregistrerCallbacksGraphe();
    // Handles left from an earlier window mean nothing on the new panel, and a channel not drawn
    // this time must read 0.
    std::fill(std::begin(KorDynPlotG), std::end(KorDynPlotG), 0);
    KorDynPlotZeroCourbesG = 0;
    KorDynPlotZeroCourantG = 0;
    const int p = LoadPanel(parent, kFichierPanneaux, kPanneau);
    // Leaves before the parent is dimmed, so a failed load does not leave it disabled.
    if (p <= 0) {
        std::fprintf(stderr, "Kordax: the graph window cannot be loaded (%s)\n", GetUIErrorString(p));
        return;
    }
    // Set before the first curve, because the drawing helpers take the panel from this global.
    FKorDynGraphG = p;
    for (int id : {kSauver, kImprimer, kIdentifier}) SetCtrlAttribute(p, id, ATTR_LABEL_VISIBLE, 0);
    if (GenTailleEcranInferieurTaillePanel(525, 800) == 1) {
        MessagePopup(rte::Utf8ToCp1252("Résolution écran :"),
                     rte::Utf8ToCp1252("La résolution de votre écran est insuffisante pour un affichage\n"
                                       "correcte de la fenêtre suivante.\n"
                                       "Une résolution SVGA:800x600 est conseillée."));
    }
    KorDynReponse& r = KorDynG;
    const int n = N();
    SetCtrlVal(p, kFichier, fileName);
    SetPanelAttribute(p, ATTR_TITLE, r.titre());
    // The title over the curves too, so that it goes on paper with them.
    SetCtrlAttribute(p, kGraphe, ATTR_LABEL_TEXT, r.titre());
    SetCtrlAttribute(p, kIdentification, ATTR_VISIBLE, 0);
    SetCtrlAttribute(p, kTexteAnalyse, ATTR_VISIBLE, 0);
    SetCtrlAttribute(p, kAnalyse, ATTR_DIMMED, 0);
    SetCtrlAttribute(p, kGraphe, ATTR_PLOT_BGCOLOR, r.couleurFond());
    SetAxisScalingMode(p, kGraphe, VAL_XAXIS, VAL_AUTOSCALE, 0, 0);
    SetCtrlAttribute(p, kIndice, ATTR_MIN_VALUE, 0);
    SetCtrlAttribute(p, kIndice, ATTR_MAX_VALUE, Dernier());

    // Zero line of the right axis, in the colour of the first of current,
    // command and channel 6 that is shown.
    if (Affichee(kKorDynCourant) || Affichee(kKorDynCommande) || Affichee(kKorDynVoie6)) {
        const int couleur = Affichee(kKorDynCourant)    ? r.couleur(kKorDynCourant)
                            : Affichee(kKorDynCommande) ? r.couleur(kKorDynCommande)
                                                        : r.couleur(kKorDynVoie6);
        const int x[2] = {r.temps(0), r.temps(Dernier())};
        const int y[2] = {0, 0};
        KorDynPlotZeroCourantG = Ligne(x, y, 2, couleur, LINE_DASH_DOT);
        if (KorDynPlotZeroCourantG > 0)
            SetPlotAttribute(p, kGraphe, KorDynPlotZeroCourantG, ATTR_PLOT_YAXIS, VAL_RIGHT_YAXIS);
    }

    // Runs before the text box is filled, as the analysis writes the text read back just below.
    // Kinds other than step and trapezoid take the sinusoid's text.
    switch (r.typeReponse()) {
        case kKorDynEchelon: KorDynAnalyserEchelon(); break;
        case kKorDynTrapeze: KorDynAnalyserTrapeze(); break;
        default: KorDynTexteSinus(); break;
    }
    ResetTextBox(p, kTexteAnalyse, r.analyse());

    KorDynTraceXY(kKorDynPosition, Voie(kKorDynPosition));
    KorDynTraceXY(kKorDynConsigne, Voie(kKorDynConsigne));

    // Reference line at the first position (or set-point).
    const int reference = Affichee(kKorDynPosition) ? kKorDynPosition : (Affichee(kKorDynConsigne) ? kKorDynConsigne : 0);
    if (reference != 0) {
        const int x[2] = {r.temps(0), r.temps(Dernier())};
        const int y[2] = {r.echantillon(reference, 0), r.echantillon(reference, 0)};
        KorDynPlotZeroCourbesG = Ligne(x, y, 2, r.couleur(reference), LINE_DASH_DOT);
    }

    if (Affichee(kKorDynCommande)) {
        // Drawn unscaled, unlike the other right-axis channels, so the command is moved to that
        // axis here.
        KorDynTraceXY(kKorDynCommande, Voie(kKorDynCommande));
        if (KorDynPlotG[kKorDynCommande] > 0)
            SetPlotAttribute(p, kGraphe, KorDynPlotG[kKorDynCommande], ATTR_PLOT_YAXIS, VAL_RIGHT_YAXIS);
    }
    if (Affichee(kKorDynCourant)) TracerAEchelle(kKorDynCourant, Voie(kKorDynCourant));
    if (Affichee(kKorDynPosition) && Affichee(kKorDynVitesseAxe)) {
        // Fills channel 5 of the record from the positions, so it must come before the channel is
        // copied; the drawing then sets the factor the planned profile needs.
        KorDynCalculerVitesses();
        TracerAEchelle(kKorDynVitesseAxe, Voie(kKorDynVitesseAxe));
        if (r.typeReponse() == kKorDynTrapeze) KorDynTracerVitesseTheorique(gFacteurs[kKorDynVitesseAxe]);
    }
    if (Affichee(kKorDynVoie6)) TracerAEchelle(kKorDynVoie6, Voie(kKorDynVoie6));

    PreparerValeurs(identificationAllowed);
    KorDynEchelleAxes();

    SetPanelAttribute(parent, ATTR_DIMMED, 1);
    SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, 1);
    InstallPopup(p);

    // 2000 samples start the cursor at index 1000; 0 or 1 sample starts it at 0.
    const int milieu = n / 2;
    if (const int voie = PremiereVoieAffichee(); voie != 0 && KorDynPlotG[voie] > 0)
        SetGraphCursorIndex(p, kGraphe, 1, KorDynPlotG[voie], milieu);
    SetCtrlVal(p, kIndice, milieu);
    KorDynAfficherValeursCurseur(milieu);

    const int survol[] = {kSauver, kImprimer, kIdentifier, kQuitter, kAnalyse};
    bool fin = false;
    // GetUserEvent(0) does not wait, so button hover and board errors are checked on each pass
    // even when the user does nothing. A board error ends the loop once the pass is done.
    while (!fin) {
        GenSurvolBp(p, 5, 3, survol);
        if (KorBrasGereErreur() != 0) fin = true;
        int panneau = 0, controle = 0;
        const int evenement = GetUserEvent(0, &panneau, &controle);
        // Closed: as its quit button.
        if (evenement == EVENT_CLOSE && panneau == p) fin = true;
        if (evenement == EVENT_COMMIT && panneau == p) {
            switch (controle) {
                case kQuitter: fin = true; break;
                case kImprimer: Imprimer(p); break;
                // The analysis button dims itself while its text is visible; a click on the graph
                // hides the text and enables the button again.
                case kAnalyse:
                    SetCtrlAttribute(p, kAnalyse, ATTR_DIMMED, 1);
                    SetCtrlAttribute(p, kTexteAnalyse, ATTR_VISIBLE, 1);
                    break;
                case kSauver: Sauver(); break;
                case kGraphe:
                    SetCtrlAttribute(p, kTexteAnalyse, ATTR_VISIBLE, 0);
                    SetCtrlAttribute(p, kAnalyse, ATTR_DIMMED, 0);
                    break;
                default: break;
            }
        }
        int visible = 0;
        if (GetPanelAttribute(p, ATTR_VISIBLE, &visible) < 0) break;  // discarded behind our back
    }
    DiscardPanel(p);
    // The plot handles are not cleared here; the next opening or KorDynRazGraphe does that.
    FKorDynGraphG = 0;
    SetPanelAttribute(parent, ATTR_DIMMED, 0);
}

void KorDynChargerDerniereCourbe(int panel, int identificationAllowed) {
    SetWaitCursor(1);
    const KorDynChargement chargement = KorDynChargerCourbe(kKorDynDerniereCourbe);
    // The normal cursor is restored ahead of the message and of the modal window.
    SetWaitCursor(0);
    // A damaged last curve has been said: nothing else is shown.
    if (chargement == KorDynChargement::kEndommagee) return;
    // The sample count, not the load result, decides that there is no curve.
    if (KorDynG.echantillons() == 0) {
        GenAfficheErreur(rte::Utf8ToCp1252("Dernier tracé :"), "Courbe introuvable !", "", "__Valider", 0, "");
        return;
    }
    KorDynFenetreCourbes(panel, "", identificationAllowed);
}

int GereCurseur(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int plot = 0, index = 0;
    GetGraphCursorIndex(panel, control, 1, &plot, &index);
    const int voie = PremiereVoieAffichee();
    // On a zero, reference or profile line the index counts that line's few
    // points, not the samples: the cursor goes to the sample at its time.
    if (!EstUneVoie(plot) && voie != 0 && KorDynPlotG[voie] > 0) {
        // On the four-point speed profile, index 2 is the end of cruise; at 700 ms with samples
        // every 5 ms the cursor moves to sample 140 of the first shown channel.
        double x = 0, y = 0;
        GetGraphCursor(panel, control, 1, &x, &y);
        index = IndiceLePlusProche(x);
        plot = KorDynPlotG[voie];
        SetGraphCursorIndex(panel, control, 1, plot, index);
    }
    if (voie != 0 && plot > 0) KorDynPlotG[voie] = plot;
    // Brings the index into the record before it reaches the control and the values.
    index = std::clamp(index, 0, Dernier());
    SetCtrlVal(panel, kIndice, index);
    KorDynAfficherValeursCurseur(index);
    return 0;
}

// The reverse path of GereCurseur: an index entered in the control moves the graph cursor and
// refreshes the values.
int GereIndiceTps(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    SetActiveCtrl(panel, kGraphe);
    int plot = 0, ancien = 0;
    GetGraphCursorIndex(panel, kGraphe, 1, &plot, &ancien);
    int index = 0;
    GetCtrlVal(panel, control, &index);
    const int borne = std::clamp(index, 0, Dernier());
    // Writes back just a corrected index: with 2000 samples, 2500 becomes 1999 and -3 becomes 0.
    if (borne != index) SetCtrlVal(panel, control, borne);
    if (plot > 0 && SetGraphCursorIndex(panel, kGraphe, 1, plot, borne) < 0) {
        // Reached when the cursor's plot refuses the index, as a two-point line does for 800; the
        // cursor then moves to the first shown channel's curve.
        const int voie = PremiereVoieAffichee();
        if (voie != 0 && KorDynPlotG[voie] > 0) SetGraphCursorIndex(panel, kGraphe, 1, KorDynPlotG[voie], borne);
    }
    KorDynAfficherValeursCurseur(borne);
    return 0;
}

// Still answers after the window has closed. A channel outside 0..7 gives 0 here, and the neutral
// factor 1 from KorDynFacteurVoie.
int KorDynMinVoie(int channel) { return channel >= 0 && channel <= 7 ? gExtremes[channel].min : 0; }
int KorDynMaxVoie(int channel) { return channel >= 0 && channel <= 7 ? gExtremes[channel].max : 0; }
double KorDynFacteurVoie(int channel) { return channel >= 0 && channel <= 7 ? gFacteurs[channel] : 1.0; }

void KorDynEnregistrerCallbacksGraphe() {
    rte::ui::RegisterCallback("GereCurseur", GereCurseur);
    rte::ui::RegisterCallback("GereIndiceTps", GereIndiceTps);
    rte::ui::RegisterCallback("BpIdent", BpIdent);
}

// Forgets the handles without closing a panel; the callback names and the identification handler
// stay as they are.
void KorDynRazGraphe() {
    FKorDynGraphG = 0;
    std::fill(std::begin(KorDynPlotG), std::end(KorDynPlotG), 0);
    KorDynPlotZeroCourantG = 0;
    KorDynPlotZeroCourbesG = 0;
    std::fill(std::begin(gExtremes), std::end(gExtremes), Extremes{});
    std::fill(std::begin(gFacteurs), std::end(gFacteurs), 1.0);
}
