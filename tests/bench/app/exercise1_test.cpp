// Exercise 1 on the simulated arm in front of a scripted user: a walk
// through every page forward and back, the open-loop guard of page 14, the
// quiz and its markers, the step and the speed trapezoids, a shorter text,
// a missing text and the exit.

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "bench/app/bench_drawings.h"
#include "bench/app/desk.h"
#include "bench/link/order_layer.h"
#include "bench/rte/ui/canvas_list.h"
#include "exercise1_fixture.h"
#include "support/bench/damaged_files.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace exercise1_test {

namespace {

using namespace kdx_tp1;
using rte::ui::CanvasOp;
using rte::ui::CanvasOpKind;
using rte::ui::CanvasPen;

// Only gives these tests their own suite name; the simulated arm, the scripted user and the
// message log come from the fixture.
class Exercise1 : public Exercise1Fixture {};

// ---- The walk ------------------------------------------------------------------------------------

// The page controls that come and go.
constexpr int kVaEtVient[] = {kSuivant, kPrecedent, kAngleCible, kEnvoyer, kAsservir, kSchema,
                              kF1,      kDomaine,   kCourbes,    kLegendeCible};

// What one page must look like when the script reaches it. Walk::Check compares the open window
// with one row, so a change to a page's controls, heading or panels is made in the tables and not
// in the test body.
struct Vue {
    int page;
    const char* titre;
    // A set of control numbers, because Check asks only whether a control belongs to it; the order
    // written in the rows has no meaning.
    std::set<int> montres;  // of kVaEtVient; the others hidden
    bool etatBras;
    // Two shown states and not a flag: pages 9 and 10 name the organs, pages 11 to 14 show the
    // same diagram without the names.
    int schema;             // 0 hidden, 1 with the organs' names, 2 without
    bool puissance;         // axis 1 powered, its loop closed
};

// Headings shared by neighbouring pages: kFonction for 4 to 8, kOrganique for 9 and 10, kChaine
// for 11 to 13, kDirecte for 14, kTrapeze for 16 and 17.
const char* const kFonction = "2 - FONCTION D'UN SYSTEME ASSERVI EN POSITION.";
const char* const kOrganique = "3 - SCHEMA ORGANIQUE, grandeurs d'entrée et de sortie";
const char* const kChaine = "4 - DESCRIPTION DE LA CHAINE FONCTIONNELLE";
const char* const kDirecte = "4 - CHAINE D'ACTION DIRECTE ET CHAINE DE RETOUR";
const char* const kTrapeze = "5 - SOLLICITATIONS EN TRAPEZE DE VITESSE";

// Forward, each page reached by what it asks for (the quiz on 3, the
// buttons on 6 and 7, F1 on 15); page 3 as it opens, before the quiz.
const Vue kAller[] = {
    {1, "DECOUVERTE D'UNE CHAINE FONCTIONNELLE ASSERVIE", {kSuivant, kDomaine}, false, 0, false},
    {2, "Description TP :", {kSuivant, kPrecedent}, false, 0, false},
    {3, "1 - DESCRIPTION DE LA CHAINE FONCTIONNELLE MECANIQUE.", {kPrecedent, kSchema}, false, 0, false},
    {4, kFonction, {kSuivant, kPrecedent}, false, 0, false},
    {5, kFonction, {kSuivant, kPrecedent}, true, 0, false},
    {6, kFonction, {kPrecedent, kAsservir}, true, 0, false},
    {7, kFonction, {kPrecedent, kLegendeCible, kAngleCible, kEnvoyer}, true, 0, true},
    {8, kFonction, {kSuivant, kPrecedent}, true, 0, true},
    {9, kOrganique, {kSuivant, kPrecedent}, false, 1, true},
    {10, kOrganique, {kSuivant, kPrecedent}, false, 1, true},
    {11, kChaine, {kSuivant, kPrecedent}, false, 2, true},
    {12, kChaine, {kSuivant, kPrecedent}, false, 2, true},
    {13, kChaine, {kSuivant, kPrecedent}, false, 2, true},
    {14, kDirecte, {kSuivant, kPrecedent}, false, 2, true},
    {15, "5 - SOLLICITATIONS", {kPrecedent, kF1}, false, 0, true},
    {16, kTrapeze, {kSuivant, kPrecedent, kF1, kCourbes}, false, 0, true},
    {17, kTrapeze, {kSuivant, kPrecedent, kCourbes}, false, 0, true},
    {18, "FIN DU PREMIER TP SUR LES ASSERVISSEMENTS", {kPrecedent}, false, 0, true},
};

// Back from 18 with the previous button: what a page leaves shown stays.
const Vue kRetour[] = {
    {17, kTrapeze, {kSuivant, kPrecedent, kCourbes}, false, 0, true},
    {16, kTrapeze, {kSuivant, kPrecedent, kF1, kCourbes}, false, 0, true},
    {15, "5 - SOLLICITATIONS", {kPrecedent, kF1, kCourbes}, false, 0, true},
    {14, kDirecte, {kSuivant, kPrecedent}, false, 2, true},
    {13, kChaine, {kSuivant, kPrecedent}, false, 2, true},
    {12, kChaine, {kSuivant, kPrecedent}, false, 2, true},
    {11, kChaine, {kSuivant, kPrecedent}, false, 2, true},
    {10, kOrganique, {kSuivant, kPrecedent}, false, 1, true},
    {9, kOrganique, {kSuivant, kPrecedent}, false, 1, true},
    {8, kFonction, {kSuivant, kPrecedent}, true, 0, true},
    {7, kFonction, {kPrecedent, kLegendeCible, kAngleCible, kEnvoyer}, true, 0, true},
    {6, kFonction, {kPrecedent, kAsservir}, true, 0, false},
    {5, kFonction, {kSuivant, kPrecedent}, true, 0, false},
    {4, kFonction, {kSuivant, kPrecedent}, false, 0, false},
    {3, "1 - DESCRIPTION DE LA CHAINE FONCTIONNELLE MECANIQUE.", {kPrecedent, kSchema}, false, 0, false},
    {2, "Description TP :", {kSuivant, kPrecedent}, false, 0, false},
    {1, "DECOUVERTE D'UNE CHAINE FONCTIONNELLE ASSERVIE", {kSuivant, kDomaine}, false, 0, false},
};

// The page area as the panel file lays it out.
struct Mise {
    // Names starting with h are heights, those starting with t are tops. The order matters: MiseDe
    // fills the structure by position.
    int hCadre, hZone, hTexte, tZone, tTexte, tTitre, tNumero, tTrait, tRepere;
};
// Reads the layout of whichever panel it is given, so that a copy fresh from the panel file and
// the window in use are measured the same way and can be subtracted.
Mise MiseDe(int p) {
    auto a = [p](int c, int attr) { return DialogFixture::Attr(p, c, attr); };
    return {a(kCadre, ATTR_HEIGHT), a(kZoneTexte, ATTR_HEIGHT), a(kTexte, ATTR_HEIGHT), a(kZoneTexte, ATTR_TOP),
            a(kTexte, ATTR_TOP),    a(kTitre, ATTR_TOP),        a(kNumeroPage, ATTR_TOP), a(kTrait, ATTR_TOP),
            a(kRepere, ATTR_TOP)};
}

// Adds to the suite the one check that the forward and the backward walk share, so a page is held
// to the same rules from either side.
class Walk : public Exercise1 {
protected:
    // Runs inside a script step, while KdxTp1() has the window open. `fichier` is the layout of an
    // untouched panel and `textes` the pages of the text file; `v` is the row expected for this
    // visit.
    void Check(int w, const Vue& v, const Mise& fichier, const std::vector<std::string>& textes) {
        SCOPED_TRACE("page " + std::to_string(v.page));
        EXPECT_EQ(Val(w, kNumeroPage), v.page);
        EXPECT_EQ(Text(w, kTitre), v.titre);
        // Pages count from 1 and the vector from 0: page 1 is textes[0], page 18 is textes[17].
        EXPECT_EQ(Text(w, kTexte), textes[static_cast<std::size_t>(v.page - 1)]);
        // Goes through the whole list and not just the row's set, so a control that should have
        // been hidden by the page turn fails as surely as one that is missing.
        for (int c : kVaEtVient) EXPECT_EQ(Attr(w, c, ATTR_VISIBLE), v.montres.count(c) ? 1 : 0) << "control " << c;
        EXPECT_EQ(Attr(w, kQuitter, ATTR_VISIBLE), 1);
        // The quit button must be the active control after a page turn too, although the press
        // that led here was often on another button.
        EXPECT_EQ(GetActiveCtrl(w), kQuitter);
        EXPECT_EQ(Shown(ArmState()), v.etatBras);
        EXPECT_EQ(Shown(Diagram()), v.schema != 0);
        if (v.schema) {
            EXPECT_EQ(Attr(Diagram(), kdx_schema::kOrganes, ATTR_VISIBLE), v.schema == 1 ? 1 : 0);
        }
        // The words are compared only on the pages that show the arm's state: 5 and 6 read NON
        // ASSERVI, 7 and 8 ASSERVI.
        if (v.page >= 5 && v.page <= 8) {
            EXPECT_EQ(Text(ArmState(), kEtatAsservi), v.puissance ? "ASSERVI" : "NON ASSERVI");
        }
        // The live values of the turn before: the arm's angle and the diagram's position.
        EXPECT_NEAR(Real(ArmState(), kEtatAngle), KorPosEnDegres(1, board->Position()), 0.5);
        // Compared on pages where the panels are hidden too: the readings must go on being
        // refreshed there. The margins leave room for an arm that moves between the refresh and
        // this check.
        EXPECT_NEAR(Val(Diagram(), kdx_schema::kPositionPoints), board->Position(), 20);
        EXPECT_EQ(board->Powered(), v.puissance);
        EXPECT_EQ(board->LoopClosed(), v.puissance);
        EXPECT_EQ(KorErreurG, 0);

        // The page area gives the block diagram its room, and takes it back.
        const Mise m = MiseDe(w);
        // As 0 or 1 it switches the shifts below on or off, so one set of lines covers both
        // layouts. With the diagram the text box starts 20 higher and is 160 shorter, which lifts
        // its bottom edge by 180; the zone around it ends 175 higher.
        const int s = v.schema ? 1 : 0;
        EXPECT_EQ(m.hCadre, fichier.hCadre - 200 * s);
        // Without the diagram the progress line is back where the panel file puts it. With the
        // diagram its place is checked against the diagram's lower edge further down.
        if (!v.schema) {
            EXPECT_EQ(m.tTrait, fichier.tTrait);
            // Compared with the line's top and not with the bar's own top in the file: the bar
            // must lie level with the line it fills.
            EXPECT_EQ(m.tRepere, fichier.tTrait);
        }
        EXPECT_EQ(m.hZone, fichier.hZone - 155 * s);
        EXPECT_EQ(m.hTexte, fichier.hTexte - 160 * s);
        EXPECT_EQ(m.tZone, fichier.tZone - 20 * s);
        EXPECT_EQ(m.tTexte, fichier.tTexte - 20 * s);
        EXPECT_EQ(m.tTitre, fichier.tTitre - 20 * s);
        EXPECT_EQ(m.tNumero, fichier.tNumero - 20 * s);
        // The shortened box may not hold a whole page, so it gets a vertical scroll bar; at full
        // height the bar must go away again.
        EXPECT_EQ(Attr(w, kTexte, ATTR_SCROLL_BARS), v.schema ? SCROLL_BARS_VERTICAL : SCROLL_BARS_NONE);
        if (v.schema) {
            int haut = 0, gauche = 0;
            GetPanelAttribute(Diagram(), ATTR_TOP, &haut);
            GetPanelAttribute(Diagram(), ATTR_LEFT, &gauche);
            EXPECT_EQ(haut, kSchemaHaut);
            EXPECT_EQ(gauche, kSchemaGauche);
            // Nothing of the page under the diagram; the progress line and
            // its bar just below it, above the buttons.
            for (int c : {kCadre, kZoneTexte, kTexte}) {
                // Top plus height is the lower edge; it may touch the diagram's top but not pass
                // it.
                EXPECT_LE(Attr(w, c, ATTR_TOP) + Attr(w, c, ATTR_HEIGHT), kSchemaHaut) << "control " << c;
            }
            // The height is read from the panel itself, so a diagram of another size still has to
            // leave room for the line and the bar.
            int hauteur = 0;
            GetPanelAttribute(Diagram(), ATTR_HEIGHT, &hauteur);
            for (int c : {kTrait, kRepere}) {
                EXPECT_GE(Attr(w, c, ATTR_TOP), kSchemaHaut + hauteur) << "control " << c;
                EXPECT_LE(Attr(w, c, ATTR_TOP) + Attr(w, c, ATTR_HEIGHT), Attr(w, kQuitter, ATTR_TOP)) << "control " << c;
            }
        }
        // The bar shows how far the text has gone.
        EXPECT_EQ(Attr(w, kRepere, ATTR_VISIBLE), 1);
        EXPECT_EQ(Attr(w, kRepere, ATTR_WIDTH), Attr(w, kTrait, ATTR_WIDTH) * v.page / 18);
        // The button is shared by pages 15 and 16 and moved between them, so its place must be
        // right on the way back as well.
        if (v.montres.count(kF1)) {
            EXPECT_EQ(Label(w, kF1), "Bras à 60°\n(F1)");
            EXPECT_EQ(Attr(w, kF1, ATTR_TOP), v.page == 15 ? 230 : 200);
        }
    }
};

// The whole visit is queued first as script steps; KdxTp1() then plays it and returns once the
// window is left. Checks inside the steps see the live window, those after the call see what the
// steps noted and what leaving restored.
TEST_F(Walk, EveryPageForwardThenBackShowsItsTextHeadingButtonsPanelsAndBoardState) {
    Connected();
    const std::vector<std::string> textes = PagesOf("TP_ASS1.KDX");
    // The tables, the progress bar's share and the indexes below all count on 18 pages, so any
    // other number stops the test here.
    ASSERT_EQ(textes.size(), 18u);
    // The panel is loaded here by the test itself, before KdxTp1() is called, so the callbacks are
    // registered by name first.
    rte::ui::RegisterCallback("FTp1KdxEnvoyerPos", FTp1KdxEnvoyerPos);
    rte::ui::RegisterCallback("FTp1KdxBpAsservir", FTp1KdxBpAsservir);
    rte::ui::RegisterCallback("FTp1KdxDessinerSchema", FTp1KdxDessinerSchema);
    rte::ui::RegisterCallback("FTp1KdxBpF1", FTp1KdxBpF1);
    rte::ui::RegisterCallback("FTp1KdxAfficheCourbes", FTp1KdxAfficheCourbes);
    // A copy loaded only to measure the layout before any page has changed it; it is discarded
    // before the exercise opens its own.
    const int modele = LoadPanel(0, "FKdxTps.uir", kPanneau);
    ASSERT_GT(modele, 0);
    const Mise fichier = MiseDe(modele);
    DiscardPanel(modele);

    // Filled by steps that run inside KdxTp1() and read after it, so these must live in the test's
    // own scope.
    std::string domaine, titreFenetre;
    // Neither 0 nor 1, so a step that did not run cannot pass for a hidden frame.
    int frameSchema = -1, frameEtat = -1;
    // 19 places so that a page number is its own index; place 0 stays empty.
    std::vector<std::vector<std::uint8_t>> fils(19);
    // Each page's orders to the board on the way forward, from the press that led to it.
    auto regarder = [&](const Vue& v, bool aller) {
        // The row and the direction are copied into the step because they are parameters of this
        // lambda, gone by the time the script runs. The rest is held by reference to the test's
        // locals.
        OnPage(v.page, [&, v, aller](int w) {
            Check(w, v, fichier, textes);
            // Taken before the wire is cleared at the end of the step, so a page's slot holds what
            // was sent between the look at the previous page and this one. What the quiz might
            // send would therefore land in page 4's slot.
            if (aller) fils[static_cast<std::size_t>(v.page)] = Wire(2);
            // Page 1 is seen twice, at the start and at the end of the way back; the second visit
            // overwrites the first, so the values checked after the run are those of the return.
            if (v.page == 1) {
                domaine = Text(w, kDomaine);
                GetPanelAttribute(w, ATTR_TITLE, &titreFenetre);
                GetPanelAttribute(Diagram(), ATTR_FRAME_VISIBLE, &frameSchema);
                GetPanelAttribute(ArmState(), ATTR_FRAME_VISIBLE, &frameEtat);
            }
            if (v.page == 7) {
                // The angle offered on page 7 is left as it is, which is why the move read in page
                // 8's slot is the one to 60°.
                EXPECT_DOUBLE_EQ(Real(w, kAngleCible), 60.0);
            }
            sim_.ClearWire();
        });
    };
    for (const Vue& v : kAller) {
        regarder(v, true);
        // Queues what leads out of the page just looked at. Pages 3, 6, 7 and 15 open without a
        // next button, so each needs its own action; the others take the plain one.
        switch (v.page) {
            case 3:
                QuizRight();
                // The next button of page 3 is hidden until the quiz is done; pressing it before
                // this check would leave the reason for a failure unclear.
                OnPage(3, [](int w) { EXPECT_EQ(Attr(w, kSuivant, ATTR_VISIBLE), 1); });
                Next();
                break;
            case 6: user->Press("FKdxTps.uir", kPanneau, kAsservir); break;
            case 7: user->Press("FKdxTps.uir", kPanneau, kEnvoyer); break;
            case 15:
                // The run shows its curves in front of the exercise; OnTheGraph deals with them
                // before page 16 can be looked at.
                user->PressShortcut("FKdxTps.uir", kPanneau, "F1");
                OnTheGraph();
                break;
            // The last page has nothing to press; the way back starts from it.
            case 18: break;
            default: Next();
        }
    }
    for (const Vue& v : kRetour) {
        // The press comes before the look, because the table of the way back starts at page 17
        // while the window still shows 18.
        Previous();
        regarder(v, false);
    }
    // Empties the wire just before leaving, so that what is read after the run holds only the
    // orders of the exit.
    ClearWireNow();
    Quit();
    EXPECT_EQ(KdxTp1(), 0);
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_TRUE(messages.empty());

    EXPECT_EQ(domaine, "Domaine d'étude : Schéma fonctionnel d'un système asservi");
    EXPECT_EQ(titreFenetre, KdxTitreG);
    EXPECT_EQ(frameSchema, 0);
    EXPECT_EQ(frameEtat, 0);

    // The board orders of the pages that give some: open loop with no
    // power (P, R 0, K), the loop closed by its button (J, O, E 1, G, E 0)
    // and by page 7 (J, O, E 0), the move to 60°, power for pages 13 to 15.
    const std::string bo = {'P', 'R', '\0', 'K'};
    // The R order carries a zero byte, so the sequence is built from a list of characters; a plain
    // string literal would end at that byte and lose the K.
    EXPECT_TRUE(Holds(fils[5], bo));
    EXPECT_TRUE(Holds(fils[6], bo));
    EXPECT_TRUE(Holds(fils[7], std::string{'J', 'O', 'E', '\x01', 'G', 'E', '\0', 'J', 'O', 'E', '\0'}));
    // The target travels as two bytes, high one first: a target of 0x0123 points would be sent as
    // D, 0x01, 0x23.
    const int cible = KorPosEnPts(1, 60.0);
    EXPECT_TRUE(Holds(fils[8], std::string{'D', static_cast<char>(cible >> 8), static_cast<char>(cible & 0xFF)}));
    EXPECT_TRUE(Holds(fils[13], "J"));
    EXPECT_TRUE(Holds(fils[14], "J"));
    EXPECT_TRUE(Holds(fils[15], "JO"));
    // Opening: the exercise's gains loaded, then the loop opened and the power cut.
    EXPECT_GE(Where(fils[1], "H"), 0);
    // A sequence that is absent gives a negative position, which would sort before any other. Both
    // are therefore also checked for presence, one above and one below.
    EXPECT_LT(Where(fils[1], "H"), Where(fils[1], bo));
    EXPECT_TRUE(Holds(fils[1], bo));
    // Page 16 is not in the list because its slot also holds the step run from page 15, and page 8
    // because it is the one reached by a move.
    for (int p : {2, 3, 4, 9, 10, 11, 12, 17, 18}) {
        SCOPED_TRACE(p);
        for (char o : {'J', 'K', 'O', 'P'}) EXPECT_FALSE(Holds(fils[static_cast<std::size_t>(p)], std::string(1, o)));
    }
    // The arm placed at 0° for the step of page 15 and at 10° for the trapezoids of 16.
    ASSERT_FALSE(positionings.empty());
    EXPECT_EQ(positionings.front(), "Bras à 0°");
    // Searched for anywhere in the list: other positionings may come between the first step and
    // the trapezoids, and only the very first one has a fixed place.
    EXPECT_NE(std::find(positionings.begin(), positionings.end(), "Bras à 10°"), positionings.end());

    // Leaving: the power of axis 1 cut before the bench's settings come back from its files.
    const auto sortie = Wire(2);
    const auto coupe = Where(sortie, "K");
    const auto gains = Where(sortie, "H");
    // Both orders must have been found before their places are compared; a missing cut would
    // otherwise count as an early one.
    ASSERT_GE(coupe, 0);
    ASSERT_GE(gains, 0);
    EXPECT_LT(coupe, gains);
    // The gain is checked in the program's own settings and then on the board, as one could be
    // restored without the other.
    EXPECT_EQ(KorG.carte(1).kp(), kKpBanc);
    EXPECT_EQ(board->Kp(), kKpBanc);
    // The cut lasts only for the change of settings: the bench ends powered, as it does when no
    // exercise has been opened.
    EXPECT_TRUE(board->Powered());
    EXPECT_EQ(KorDynG.duree(), kDureeBanc);
    // Page 0 and panel handles of 0 are the closed state, from which the window can be opened
    // again.
    EXPECT_EQ(NumPageG, 0);
    EXPECT_EQ(Window(), 0);
    EXPECT_EQ(ArmState(), 0);
    EXPECT_EQ(Diagram(), 0);
}

// The settings are noted during page 1 because leaving puts the bench's own back; read after
// KdxTp1() they would tell nothing about the entry. The starting values of -1 match none of the
// expected ones.
TEST_F(Exercise1, OnEntryTheExerciseSettingsAreLoadedAndTheArmIsLeftUnpoweredInOpenLoop) {
    sim::SimBoard& b = Connected();
    int kp = -1, ki = -1, duree = -1, charge = -1, plan = -1;
    OnPage(1, [&](int) {
        kp = b.Kp();
        ki = b.Ki();
        duree = KorDynG.duree();
        charge = KorDynG.charge();
        plan = KorDynG.plan();
    });
    Quit();
    EXPECT_EQ(KdxTp1(), 0);
    EXPECT_EQ(kp, 100);
    EXPECT_EQ(ki, 0);
    EXPECT_EQ(duree, 2000);
    EXPECT_EQ(charge, 1);
    EXPECT_EQ(plan, 0);
}

// A run whose acquisition settings file is missing (a fresh folder) or
// damaged (put aside at the start): TP 1, Quitter, Quitter. The exercise's
// leave reads the settings back and finds no file: the defaults it puts in
// leave nothing of the exercise's (its one mass), so the run saves the very
// file it saves without the exercise.
TEST_F(Exercise1, WithoutAGoodSettingsFileTheRunSavesTheSameSettingsWithOrWithoutTheExercise) {
    KdxEnregistrerCallbacks();
    Connected();
    KorQuitter();  // the run opens the link itself
    // As many bytes as a good settings file has, so it is the content and not the length that
    // makes the file bad.
    const std::vector<std::uint8_t> noise = testsupport::Noise(216, 9);
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        std::vector<std::uint8_t> saved[2];
        for (const bool withTheExercise : {false, true}) {
            // A new run: the record at zero, nothing held from the last one.
            KorDynG = KorDynReponse();
            KorOublierReglagesRetenus();
            KdxRazBureau();
            messages.clear();
            // The copy put aside by a damaged run goes too, so each of the four runs starts from
            // the same folder.
            std::filesystem::remove(kKdxFichierParamDyn);
            std::filesystem::remove(std::string(kKdxFichierParamDyn) + ".endommage");
            if (damaged) {
                std::ofstream(kKdxFichierParamDyn, std::ios::binary)
                    .write(reinterpret_cast<const char*>(noise.data()), static_cast<std::streamsize>(noise.size()));
                // The damaged file raises one message at the start; its answer is queued before
                // the run so that the script does not stall on it.
                Acknowledge();
            }
            // A step whose function returns false is tried again. This one waits until the desk
            // exists, is shown and has no popup over it, so that the next press does not come too
            // early.
            auto atTheDesk = [this](const char* step) {
                user->Do(step, [] {
                    const int desk = uisim::FindPanel("FKdx.uir", kdx_bureau::kPanneau);
                    return desk && uisim::PanelShown(desk) && uisim::TopPopup() == 0;
                });
            };
            atTheDesk("at the desk");
            if (withTheExercise) {
                user->Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kExercices);
                user->Press("FKdx.uir", kdx_bureau::kPanneauExercices, kdx_bureau::kExercice1);
                OnPage(1);
                Quit();
                atTheDesk("back at the desk");
            }
            user->Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kQuitter);
            // Plays the steps queued above, from the opening of the desk to its quit button.
            KdxLancerBanc(0);
            EXPECT_TRUE(user->ScriptDone());
            EXPECT_EQ(messages.size(), damaged ? 1u : 0u);
            // The flag serves as index: saved[0] is the run without the exercise, saved[1] the run
            // with it.
            saved[withTheExercise] = ReadFile(kKdxFichierParamDyn);
        }
        // Checked before the comparison and the reading at byte 176, which needs a file of full
        // length.
        ASSERT_EQ(saved[1].size(), 216u);
        EXPECT_EQ(saved[1], saved[0]);
        // On entry the exercise sets the load to 1, so a 1 here would be its setting left behind.
        EXPECT_EQ(rte::GetLe32(&saved[1][176]), 0);  // the load: not "1 masses (650g)"
    }
    // The desk's state outlives the run, so it is put back for the tests that follow in the same
    // program.
    KdxRazBureau();
}

// ---- Page 14's guard -----------------------------------------------------------------------------

TEST_F(Exercise1, TwentySecondsOnPage14CutThePowerOnceAndPage15AsksToReleaseThePushButton) {
    sim::SimBoard& b = Connected();
    WalkTo(14);
    // Each starts at the opposite of what is expected, so a step that did not run makes its check
    // fail.
    bool avant = false, apres = true, encore = true;
    std::vector<std::uint8_t> filGarde;
    user->Do("20 s go by on page 14", [&] {
        avant = b.Powered();
        // Cleared before the clock moves, so the K counted below can only come from the guard.
        sim_.ClearWire();
        clock_.Advance(20.0);
        return true;
    });
    Acknowledge();
    // Lets the window turn on after the cut: a guard that fired again would add a second K or
    // another message.
    user->Wait(300);
    OnPage(14, [&](int) {
        apres = b.Powered();
        // What the exercise believes about the power is compared along with what the board does;
        // the two must change together.
        encore = KdxTp1PuissanceTenue() != 0;
        filGarde = Wire(2);
    });
    Next();
    // Answers the request to release the push button, which comes before page 15 powers the axis
    // again.
    Acknowledge();
    bool page15 = false;
    OnPage(15, [&](int) { page15 = b.Powered() && b.LoopClosed() && KdxTp1PuissanceTenue() == 1; });
    Quit();
    EXPECT_EQ(KdxTp1(), 0);

    EXPECT_TRUE(avant);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, "Passage en boucle ouverte");
    EXPECT_EQ(messages[0].text, "Le logiciel a coupé la puissance pour éviter l'échauffement du moteur électrique.");
    EXPECT_FALSE(apres);
    EXPECT_FALSE(encore);
    // Cut once, then the loop turned on without a word more.
    EXPECT_EQ(std::count(filGarde.begin(), filGarde.end(), 'K'), 1);
    EXPECT_EQ(messages[1].title, "");
    EXPECT_EQ(messages[1].text,
              "Lachez le bouton poussoir mesure avant de continuer\nle logiciel remettra la puissance pour la suite "
              "du TP.");
    EXPECT_TRUE(page15);
}

TEST_F(Exercise1, LeavingPage14BeforeTwentySecondsKeepsThePowerAndPage15SaysNothing) {
    sim::SimBoard& b = Connected();
    WalkTo(14);
    user->Do("19.9 s go by on page 14", [&] {
        sim_.ClearWire();
        // Counts the time already spent on the page: if 0.3 s have gone by, the clock moves 19.6
        // s, so the page has lasted 19.9 s in all and stays just under the limit.
        clock_.Advance(19.9 - (Timer() - KdxTp1DebutPage14()));
        return true;
    });
    Next();
    bool tenue = false;
    std::vector<std::uint8_t> fil;
    OnPage(15, [&](int) {
        tenue = b.Powered() && KdxTp1PuissanceTenue() == 1;
        fil = Wire(2);
    });
    Quit();
    EXPECT_EQ(KdxTp1(), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(tenue);
    // The power being on at page 15 would not be enough, since that page can give it back; the
    // absence of K shows it was not cut in between.
    EXPECT_FALSE(Holds(fil, "K"));
}

// The link lost on page 14 (the line unplugged, told): no motor is powered
// any more, so 20 s later nothing is cut and nothing is said.
TEST_F(Exercise1, TheLinkLostOnPage14LeavesTheGuardNothingToCutOrSay) {
    Connected();
    WalkTo(14);
    user->Do("unplug the arm", [this] {
        sim_.Unplug(2);
        return true;
    });
    // The loss of the link is told in two messages, the KOR error and then the state of the
    // boards, so two answers are queued.
    Acknowledge();
    Acknowledge();
    user->Do("20 s go by on page 14", [this] {
        clock_.Advance(20.0);
        return true;
    });
    user->Wait(300);
    OnPage(14);
    Quit();
    EXPECT_EQ(KdxTp1(), 0);
    // A guard that still acted after the loss would have added a third message.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title.rfind("ERREUR KOR 30", 0), 0u) << messages[0].title;
    EXPECT_EQ(messages[1].title, "COMMUNICATION CARTES KOR :");
}

// The guard has cut the power, then the link is lost: page 15 has no power
// to give back and asks for no push button to be released; bringing the
// arm to 0° says, as for any absent board, that it cannot.
TEST_F(Exercise1, AfterTheGuardAndALostLinkPage15AsksForNoRelease) {
    Connected();
    WalkTo(14);
    user->Do("20 s go by on page 14", [this] {
        clock_.Advance(20.0);
        return true;
    });
    // Answers the guard's message first: the cut must be over before the line is unplugged, or
    // this would be the previous case again.
    Acknowledge();
    user->Do("unplug the arm", [this] {
        sim_.Unplug(2);
        return true;
    });
    Acknowledge();
    Acknowledge();
    Next();
    // The move to 0° opens its own window, which has to be closed by hand here; the arm cannot get
    // there without a link.
    user->Press("FKdx.uir", kdx_positionnement::kPanneau, kdx_positionnement::kBouton);
    Acknowledge();
    OnPage(15);
    Quit();
    EXPECT_EQ(KdxTp1(), 0);
    // Four messages in this order: the cut, the two about the link, the failed move. A request to
    // release the button would make a fifth.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].title, "Passage en boucle ouverte");
    EXPECT_EQ(messages[1].title.rfind("ERREUR KOR 30", 0), 0u) << messages[1].title;
    EXPECT_EQ(messages[2].title, "COMMUNICATION CARTES KOR :");
    EXPECT_EQ(messages[3].title, "DEFAUT");
    EXPECT_EQ(messages[3].text, "KORDAX n'est ni présent ni asservi!!!");
}

// ---- The quiz ------------------------------------------------------------------------------------

TEST_F(Exercise1, APerfectQuizCongratulatesRestartsWithItsValuesThenContinues) {
    Connected();
    WalkTo(3);
    user->Press("FKdxTps.uir", kPanneau, kSchema);
    std::string bouton;
    int exerciceGrise = -1, dessin = 0;
    // Retried until the quiz is shown; only then do its label, its drawing and the dimmed window
    // behind it mean anything.
    user->Do("look at the quiz", [&] {
        const int q = Quiz();
        if (!Shown(q)) return false;
        bouton = Label(q, kQuizValider);
        exerciceGrise = PanelAttr(Window(), ATTR_DIMMED);
        dessin = static_cast<int>(rte::ui::GetCanvasDisplayList(q, kQuizCanevas).size());
        return true;
    });
    SetAnswers(kAnswers);
    user->Press("FKdxTps.uir", kPanneauQuiz, kQuizValider);
    // The first button starts the quiz again, the second goes on; both popups are the same, and
    // only the answer differs.
    user->AnswerGeneric(GENERIC_POPUP_BUTTON1);
    std::vector<int> apresRecommencer;
    user->Do("read the answers", [&] {
        const int q = Quiz();
        if (!Shown(q)) return false;
        // The rings are numbered backwards: marker 1 is control 10 and marker 9 is control 2, so
        // counting down gives the answers in marker order.
        for (int c = 10; c >= 2; --c) apresRecommencer.push_back(Val(q, c));
        return true;
    });
    SetAnswers(kAnswers);
    user->Press("FKdxTps.uir", kPanneauQuiz, kQuizValider);
    user->AnswerGeneric(GENERIC_POPUP_BUTTON2);
    OnPage(3, [](int w) { EXPECT_EQ(Attr(w, kSuivant, ATTR_VISIBLE), 1); });
    Quit();
    EXPECT_EQ(KdxTp1(), 0);
    EXPECT_TRUE(user->ScriptDone());

    EXPECT_EQ(bouton, "Valider Schéma");
    EXPECT_EQ(exerciceGrise, 1);
    EXPECT_GT(dessin, 0);
    // After a perfect quiz a restart does not keep the student's answers: it puts in the quiz's
    // own starting values, unlike the restart after an error.
    EXPECT_EQ(apresRecommencer, std::vector<int>(std::begin(kRestart), std::end(kRestart)));
    ASSERT_EQ(user->popups().size(), 2u);
    for (const auto& p : user->popups()) {
        EXPECT_EQ(p.kind, "generic");
        EXPECT_EQ(p.title, "RESULTAT");
        EXPECT_EQ(U(p.message), "Félicitations, Vous n'avez fait aucune erreur !!!");
        EXPECT_EQ(p.generic.buttons[0], "__Recommencer");
        EXPECT_EQ(p.generic.buttons[1], "__Continuer");
        // Enter starts again and Escape goes on, so the keys follow the two buttons in order.
        EXPECT_EQ(p.generic.enterButton, GENERIC_POPUP_BUTTON1);
        EXPECT_EQ(p.generic.escapeButton, GENERIC_POPUP_BUTTON2);
    }
    EXPECT_EQ(Quiz(), 0);
}

TEST_F(Exercise1, OneWrongAnswerCountsOneErrorYesKeepsTheAnswersNoClosesTheQuiz) {
    Connected();
    WalkTo(3);
    user->Press("FKdxTps.uir", kPanneau, kSchema);
    // Marker 5 (ring 6) named the motor instead of the added masses.
    int faux[9];
    std::copy(std::begin(kAnswers), std::end(kAnswers), faux);
    // Index 4 is marker 5, held by control 10 - 4 = 6.
    faux[4] = 3;
    SetAnswers(faux);
    user->Press("FKdxTps.uir", kPanneauQuiz, kQuizValider);
    user->AnswerGeneric(GENERIC_POPUP_BUTTON1);
    std::vector<int> gardees;
    int suivantPendant = -1;
    user->Do("read the answers", [&] {
        const int q = Quiz();
        // The quiz stays shown under the result, so the popup must be gone too before the kept
        // answers are read.
        if (!Shown(q) || uisim::TopPopup() != 0) return false;
        for (int c = 10; c >= 2; --c) gardees.push_back(Val(q, c));
        // With an error and a new try chosen, the next button must still be hidden; it comes only
        // when the quiz is closed.
        suivantPendant = Attr(Window(), kSuivant, ATTR_VISIBLE);
        return true;
    });
    user->Press("FKdxTps.uir", kPanneauQuiz, kQuizValider);
    user->AnswerGeneric(GENERIC_POPUP_BUTTON2);
    // Declining a new try opens the way as well: a student with errors can go on.
    OnPage(3, [](int w) { EXPECT_EQ(Attr(w, kSuivant, ATTR_VISIBLE), 1); });
    Quit();
    EXPECT_EQ(KdxTp1(), 0);

    EXPECT_EQ(gardees, std::vector<int>(std::begin(faux), std::end(faux)));
    EXPECT_EQ(suivantPendant, 0);
    ASSERT_EQ(user->popups().size(), 2u);
    for (const auto& p : user->popups()) {
        EXPECT_EQ(p.title, "RESULTAT");
        EXPECT_EQ(p.message, "Vous avez fait 1 erreurs !!!\nVoulez-vous recommencer ?");
        EXPECT_EQ(p.generic.buttons[0], "__Oui");
        EXPECT_EQ(p.generic.buttons[1], "__Non");
    }
    EXPECT_EQ(Quiz(), 0);
}

// Calls the check directly on a quiz panel loaded by hand, without the exercise around it. The
// popup's answer is queued before the call, which waits for it.
TEST_F(Exercise1, TheQuizCountsEveryWrongAnswer) {
    const int q = LoadPanel(0, "FKdxTps.uir", kPanneauQuiz);
    ASSERT_GT(q, 0);
    struct Case {
        int faux;   // rings made wrong, from 10 down
        const char* texte;
    };
    for (const Case c : {Case{2, "Vous avez fait 2 erreurs !!!\nVoulez-vous recommencer ?"},
                         Case{9, "Vous avez fait 9 erreurs !!!\nVoulez-vous recommencer ?"}}) {
        // Adding 1 modulo 9 gives another answer that stays between 0 and 8, an 8 turning into 0.
        // With two wrong, controls 10 and 9 are changed and 8 down to 2 stay right.
        for (int i = 0; i < 9; ++i) SetCtrlVal(q, 10 - i, i < c.faux ? (kAnswers[i] + 1) % 9 : kAnswers[i]);
        user->AnswerGeneric(GENERIC_POPUP_BUTTON1);
        EXPECT_EQ(ValiderSchemaTp1(q), 0);
        ASSERT_FALSE(user->popups().empty());
        EXPECT_EQ(user->popups().back().message, c.texte);
    }
    DiscardPanel(q);
}

// The markers over the drawing, as the table of the drawing places them.
TEST_F(Exercise1, TheMarkersAreNumberedCirclesDotsLinesAndArrowHeadsInRed) {
    const int q = LoadPanel(0, "FKdxTps.uir", kPanneauQuiz);
    ASSERT_GT(q, 0);
    DessinerReperesTp1(q);
    const std::vector<CanvasOp> ops = rte::ui::GetCanvasDisplayList(q, kQuizCanevas);

    struct M {
        // The centre of the circle, 15 in radius. The line starts on its edge: marker 1 is at x =
        // 90 and its line starts at 105.
        int x, y;
        int dotTop, dotLeft;  // -1: none
        int x1, y1, x2, y2;
        std::vector<::Point> head;  // none when empty
    };
    const M m[] = {
        {90, 270, 280, 148, 105, 270, 150, 282, {}},
        {307, 220, 280, 305, 307, 235, 307, 282, {}},
        {355, 200, 264, 353, 355, 215, 355, 265, {}},
        {390, 175, 212, 427, 401, 186, 430, 215, {}},
        {580, 120, 154, 542, 569, 131, 544, 156, {}},
        {350, 377, 367, 286, 335, 377, 289, 370, {}},
        {221, 230, -1, -1, 221, 245, 221, 262, {{224, 263}, {218, 263}, {221, 275}}},
        {365, 330, -1, -1, 365, 315, 365, 300, {{368, 300}, {362, 300}, {365, 288}}},
        {170, 362, -1, -1, 185, 362, 249, 362, {{250, 365}, {250, 359}, {262, 362}}},
    };
    // The numbers come first, all nine, then the shapes marker by marker: circle, dot if any,
    // line, arrow head if any.
    std::vector<CanvasOp> attendu;
    const CanvasPen blanc{0xFFFFFF, VAL_TRANSPARENT, 1, LINE_SOLID};
    const CanvasPen rouge{0xFF0000, 0xFF0000, 1, LINE_SOLID};
    // Each number is centred in a 100 by 100 box around the marker's centre: for marker 1 at (90,
    // 270), top 220 and left 40.
    for (int i = 0; i < 9; ++i)
        attendu.push_back(rte::ui::TextOp(std::to_string(i + 1), "NIAppMetaFont",
                                          MakeRect(m[i].y - 50, m[i].x - 50, 100, 100), ALIGN_CENTER, blanc));
    for (const M& r : m) {
        attendu.push_back(rte::ui::OvalOp(MakeRect(r.y - 15, r.x - 15, 30, 30), DRAW_FRAME, rouge));
        // The dot is 5 wide and sits on the end of the line: marker 1's, at left 148 and top 280,
        // is centred on (150, 282). Markers 7 to 9 end in an arrow head instead.
        if (r.dotTop >= 0)
            attendu.push_back(rte::ui::OvalOp(MakeRect(r.dotTop, r.dotLeft, 5, 5), DRAW_FRAME_AND_INTERIOR, rouge));
        attendu.push_back(rte::ui::LineOp(MakePoint(r.x1, r.y1), MakePoint(r.x2, r.y2), rouge));
        if (!r.head.empty()) attendu.push_back(rte::ui::PolyOp(r.head, 1, DRAW_FRAME_AND_INTERIOR, rouge));
    }
    EXPECT_EQ(ops, attendu);
    DiscardPanel(q);
}

// ---- Step and trapezoids -------------------------------------------------------------------------

struct Acquisition {
    int type = 0, charge = -1, plan = -1, amplitude = 0, deplacement = 0;
    bool rampe = false;  // the set-point passed through values between its ends
    std::string analyse;  // UTF-8
};

// To be called while the curves of the run are shown, with at least one sample recorded: it reads
// the first and the last.
Acquisition Lire() {
    const KorDynReponse& r = KorDynG;
    // Filled by position, so the order follows the fields; `rampe` starts false and is worked out
    // below. The analysis is turned into UTF-8 to be compared with the accented text of this file.
    Acquisition a{r.typeReponse(), r.charge(), r.plan(), r.amplitudeEchelon(), r.deplacement(), false,
                  rte::Cp1252ToUtf8(r.analyse())};
    const int n = r.nombreEchantillons();
    const int debut = r.echantillon(kKorDynConsigne, 0), fin = r.echantillon(kKorDynConsigne, n - 1);
    for (int i = 0; i < n; ++i) {
        const int s = r.echantillon(kKorDynConsigne, i);
        // A step holds only two set-points: 0, 0, 100, 100 leaves `rampe` false. A trapezoid goes
        // through values between them: 0, 40, 100 sets it.
        if (s != debut && s != fin) a.rampe = true;
    }
    return a;
}

TEST_F(Exercise1, F1OnPage15StepsTheArmBy60DegreesThenPage16AlternatesTrapezoidsOfPlusAndMinus60) {
    Connected();
    WalkTo(15);
    std::vector<Acquisition> acq;
    std::vector<int> pages;
    // One press and one note of the run. The page is noted on the graph, before the window turns:
    // the first run is still page 15's, and page 16 follows only afterwards.
    auto presser = [&] {
        user->PressShortcut("FKdxTps.uir", kPanneau, "F1");
        OnTheGraph([&] {
            acq.push_back(Lire());
            pages.push_back(NumPageG);
        });
    };
    presser();
    OnPage(16);
    for (int i = 0; i < 3; ++i) {
        presser();
        OnPage(16);
    }
    Quit();
    EXPECT_EQ(KdxTp1(), 0);
    EXPECT_TRUE(messages.empty());

    // The 60° in board points, worked out by the program's own conversion, so the expected
    // amplitudes follow the axis settings.
    const int pas = KorPasEnPts(1, 60.0);
    ASSERT_EQ(acq.size(), 4u);
    EXPECT_EQ(pages, (std::vector<int>{15, 16, 16, 16}));
    struct Attendu {
        int type, amplitude;
        bool rampe;
    };
    const Attendu attendus[] = {{kKorDynEchelon, pas, false},
                                {kKorDynTrapeze, pas, true},
                                {kKorDynTrapeze, -pas, true},
                                {kKorDynTrapeze, pas, true}};
    for (std::size_t i = 0; i < acq.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(acq[i].type, attendus[i].type);
        EXPECT_EQ(acq[i].amplitude, attendus[i].amplitude);
        // On entry the load is 1; the runs are recorded with 2.
        EXPECT_EQ(acq[i].charge, 2);
        EXPECT_EQ(acq[i].plan, 0);
        EXPECT_EQ(acq[i].rampe, attendus[i].rampe);
        // The arm followed: most of the way, in the set-point's direction.
        EXPECT_GT(acq[i].deplacement * (attendus[i].amplitude > 0 ? 1 : -1), pas * 8 / 10);
        // The travel must lie between 80 and 120 percent of the request. With a step of 1000
        // points, a request of -1000 accepts -900, but +900 fails the check above because the sign
        // is applied first.
        EXPECT_LT(std::abs(acq[i].deplacement), pas * 12 / 10);
    }
    // The step has settled within the exercise's recording: its figures
    // are there to read.
    EXPECT_EQ(acq[0].analyse.rfind("1er dépassement", 0), 0u) << acq[0].analyse;
    // The direction turns after each trapezoid: +60, -60 and +60 have been run, so the next one
    // would be -60.
    EXPECT_DOUBLE_EQ(KdxTp1DeplacementTrapeze(), -60.0);
}

TEST_F(Exercise1, TheTrapezoidsDirectionCarriesOverToTheNextOpeningOfTheWindow) {
    Connected();
    WalkTo(16);
    user->PressShortcut("FKdxTps.uir", kPanneau, "F1");
    OnTheGraph();
    OnPage(16);
    Quit();
    EXPECT_EQ(KdxTp1(), 0);
    // Without this the second opening would prove nothing: it must start from a direction already
    // turned by the first.
    ASSERT_DOUBLE_EQ(KdxTp1DeplacementTrapeze(), -60.0);

    WalkTo(16);
    int amplitude = 0;
    user->PressShortcut("FKdxTps.uir", kPanneau, "F1");
    OnTheGraph([&] { amplitude = KorDynG.amplitudeEchelon(); });
    OnPage(16);
    Quit();
    EXPECT_EQ(KdxTp1(), 0);
    // A first trapezoid in a fresh program goes up; here it goes down, because closing the window
    // does not reset the direction.
    EXPECT_EQ(amplitude, -KorPasEnPts(1, 60.0));
}

// ---- Other texts ---------------------------------------------------------------------------------

// A text without its last page would leave the exercise's end untold: it is
// refused as cut, and the board left alone.
TEST_F(Exercise1, WithoutItsLastPageTheTextIsRefusedAsCut) {
    sim::SimBoard& b = Connected();
    std::ifstream in("TP_ASS1.KDX", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reading ends before the same file is written again.
    in.close();
    const auto fin = all.rfind("#\r\n$");
    // `fin` is the end mark of the last page, so a search starting just before it finds the end
    // mark of the page before, where the last page's text begins.
    const auto avant = all.rfind("#\r\n", fin - 1);
    ASSERT_NE(avant, std::string::npos);
    // Keeps the three characters of that mark and puts the closing $ line back: the file is well
    // formed and only one page short, so the refusal cannot come from a broken ending.
    std::ofstream("TP_ASS1.KDX", std::ios::binary) << all.substr(0, avant + 3) << "$\r\n";
    const int kp = b.Kp();
    Acknowledge();
    EXPECT_EQ(KdxTp1(), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Fichier de texte du TP endommagé : TP_ASS1.KDX");
    EXPECT_EQ(Window(), 0);
    // The gain is unchanged because the text is checked before the exercise loads its settings.
    EXPECT_EQ(b.Kp(), kp);
}

TEST_F(Exercise1, WithoutItsTextTheWindowClosesWithItsPanelsAndTheBoardIsLeftAlone) {
    sim::SimBoard& b = Connected();
    std::filesystem::remove("TP_ASS1.KDX");
    const int kp = b.Kp();
    // The refusal is a message, and its answer has to be queued before KdxTp1() is called.
    Acknowledge();
    EXPECT_EQ(KdxTp1(), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Impossible de lire le fichier texte du TP !!!");
    EXPECT_EQ(Window(), 0);
    EXPECT_EQ(ArmState(), 0);
    EXPECT_EQ(Diagram(), 0);
    EXPECT_EQ(NumPageG, 0);
    // Nothing but the idle turns' readings went to the board.
    for (char o : {'H', 'J', 'K', 'P'}) EXPECT_FALSE(Holds(Wire(2), std::string(1, o)));
    EXPECT_EQ(b.Kp(), kp);
    EXPECT_TRUE(b.Powered());
}

}  // namespace

}  // namespace exercise1_test
