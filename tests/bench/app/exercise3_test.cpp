// Exercise 3 on the simulated arm in front of a scripted user: the 31 pages
// forward and back with what each shows and sends to the board, the step of
// the experiment pages, the gain dialogs, the refused step, and the exit.

#include <array>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/app/block_diagram.h"
#include "bench/app/exercise3.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/program_start.h"
#include "bench/app/response_acquisition.h"
#include "bench/app/response_graph.h"
#include "bench/app/response_record.h"
#include "bench/app/response_settings.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/dialog_fixture.h"
#include "bench/link/hover.h"
#include "bench/link/units.h"
#include "bench/rte/ui/callbacks.h"
#include "bench/sim/sim_board.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace exercise3_test {

namespace {

namespace fs = std::filesystem;
namespace uisim = rte::ui::sim;
using namespace kdx_tp3;

const char* const kFichier = "FKdxTps.uir";
const int kGroupe[] = {16, 27, 28, 29, 31};
// The controls whose visibility the pages set, and the quit button.
const int kSuivis[] = {kPrecedent, kSuivant, kQuitter, kBoutonGain, kBoutonKp, kBoutonKi, kBoutonKd, 16, 27, 28, 29,
                       31, kKp, kKi, kKd, kF1, kDomaine, kCourbes};

const std::string kEtiquetteF1 = "Echelon 30\xB0\n(F1)";

// The page table of the exercise, as a person reads it: heading, gains
// group/KP/KI/KD shown, controls shown and hidden, the gain button's label
// and top, the step's top (0: not shown), the gains written (nullopt:
// kept), loading the boards, bringing the arm to 0°.
struct Ligne {
    const char* titre;
    int groupe, kp, ki, kd;
    std::vector<int> montres, caches;
    const char* gain;
    int hautGain, hautF1;
    bool ecrit;
    std::optional<int> gkp, gki, gkd;
    bool charge, place;
};
using G = std::optional<int>;
const G _ = std::nullopt;

const char* const T1 = "AMELIORATION DES CARACTERISTIQUES DE LA CHAINE FONCTIONNELLE";
const char* const TP = "1 - INFLUENCE DE L'ACTION PROPORTIONNELLE";
const char* const TD = "2 - ACTION PROPORTIONNELLE ET DERIVEE";
const char* const TI = "3 - ACTION PROPORTIONNELLE ET INTEGRALE";
const char* const TS = "4 - AMELIORATION DE LA MARGE DE STABILITE";
const char* const TR = "5 - AMELIORATION DE LA PRECISION";
const char* const TC = "6 - REALISATION D'UNE CORRECTION COMPLETE";

const std::vector<Ligne> kTable = {
    {T1, 0, 0, 0, 0, {22}, {7, 21, 23, 9, 12, 10, 11}, nullptr, 0, 0, false, _, _, _, false, false},
    {"Description du TP", 0, 0, 0, 0, {6, 7}, {22, 9, 21, 23}, nullptr, 0, 0, false, _, _, _, false, false},
    {TP, 1, 1, 0, 0, {}, {23}, "Modifier K__P", 300, 400, true, 50, 0, 0, true, true},
    {TP, 1, 1, 0, 0, {6}, {9, 21}, nullptr, 0, 0, false, _, _, _, false, false},
    {TD, 1, 1, 0, 1, {}, {23}, "Modifier K__D", 300, 400, true, 150, 0, 0, true, true},
    {TD, 1, 1, 0, 1, {6}, {9, 21}, nullptr, 0, 0, false, _, _, _, false, false},
    {TI, 1, 1, 1, 0, {}, {23}, "Modifier K__I", 300, 400, true, 150, 0, 0, true, true},
    {TI, 1, 1, 1, 0, {6}, {9, 21}, nullptr, 0, 0, false, _, _, _, false, false},
    {TS, 1, 1, 1, 1, {}, {9, 23}, nullptr, 0, 340, true, 200, 0, 0, true, true},
    {TS, 1, 1, 1, 1, {6}, {9, 21}, nullptr, 0, 0, false, _, _, _, false, false},
    {TS, 1, 1, 1, 1, {}, {23}, "Modifier K__P", 300, 400, false, _, _, _, false, true},
    {TS, 1, 1, 1, 1, {6}, {9, 21}, nullptr, 0, 0, false, _, _, _, false, false},
    {TS, 1, 1, 1, 1, {}, {9, 23}, nullptr, 0, 340, true, 100, 0, 0, true, true},
    {TS, 1, 1, 1, 1, {6}, {9, 21}, nullptr, 0, 0, false, _, _, _, false, false},
    {TS, 1, 1, 1, 1, {}, {23}, "Modifier K__D", 300, 400, false, _, _, _, true, true},
    {TS, 1, 1, 1, 1, {6}, {9, 21}, nullptr, 0, 0, false, _, _, _, false, false},
    {TR, 1, 1, 1, 1, {}, {9, 23}, nullptr, 0, 340, true, 100, 0, 0, true, true},
    {TR, 1, 1, 1, 1, {6}, {9, 21}, nullptr, 0, 0, false, _, _, _, false, false},
    {TR, 1, 1, 1, 1, {}, {23}, "Modifier K__P", 300, 400, false, _, _, _, true, true},
    {TR, 1, 1, 1, 1, {6}, {9, 21}, nullptr, 0, 0, false, _, _, _, false, false},
    {TR, 1, 1, 1, 1, {}, {9, 23}, nullptr, 0, 340, true, 100, 0, 0, true, true},
    {TR, 1, 1, 1, 1, {6}, {9, 21}, nullptr, 0, 0, false, _, _, _, false, false},
    {TR, 1, 1, 1, 1, {}, {23}, "Modifier K__I", 325, 405, true, 100, _, _, true, true},
    {TR, 1, 1, 1, 1, {6}, {9, 21}, nullptr, 0, 0, false, _, _, _, false, false},
    {TC, 0, 0, 0, 0, {}, {12, 10, 11, 9, 21, 23}, nullptr, 0, 0, true, 100, 0, 0, true, false},
    {TC, 1, 1, 1, 1, {12, 10, 11}, {23}, nullptr, 0, 370, false, _, _, _, false, true},
    {TC, 1, 1, 1, 1, {}, {12, 10, 11, 21}, nullptr, 0, 0, false, _, _, _, false, false},
    {TC, 0, 0, 0, 0, {}, {12, 10, 11, 21, 23}, nullptr, 0, 0, true, 100, 0, 0, true, false},
    {TC, 1, 1, 1, 1, {12, 10, 11}, {23}, nullptr, 0, 370, false, _, _, _, false, true},
    {TC, 1, 1, 1, 1, {6}, {12, 10, 11, 21}, nullptr, 0, 0, false, _, _, _, false, false},
    {" - FIN DU TP", 0, 0, 0, 0, {}, {12, 10, 11, 21, 23, 6}, nullptr, 0, 0, false, _, _, _, false, false},
};

struct Ordre {
    char lettre;
    std::vector<std::uint8_t> octets;
};

// The orders a board received, from the bytes the host wrote.
std::vector<Ordre> Ordres(const std::vector<std::uint8_t>& fil) {
    std::vector<Ordre> ordres;
    for (std::size_t i = 0; i < fil.size();) {
        const int n = sim::OrderParamCount(fil[i], KorG.generation());
        Ordre o{static_cast<char>(fil[i]), {}};
        ++i;
        for (int k = 0; k < n && i < fil.size(); ++k, ++i) o.octets.push_back(fil[i]);
        ordres.push_back(o);
    }
    return ordres;
}

struct Gains {
    int kp = 0, ki = 0, kd = 0;
    bool operator==(const Gains&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Gains& g) {
    return os << "KP " << g.kp << " KI " << g.ki << " KD " << g.kd;
}
// The gains of each "H" order (servo settings) in the orders.
std::vector<Gains> GainsEnvoyes(const std::vector<Ordre>& ordres) {
    std::vector<Gains> g;
    for (const Ordre& o : ordres) {
        if (o.lettre == 'H' && o.octets.size() == 7) g.push_back({o.octets[1], o.octets[2], o.octets[3]});
    }
    return g;
}

// What a person sees of the window once a page is shown, and what the
// board got meanwhile.
struct Vue {
    int numero = 0;
    std::string titre, domaine, texte;
    std::map<int, int> visibles;
    std::string etiquetteGain, etiquetteF1;
    int hautGain = 0, hautF1 = 0;
    int etiquetteCourbes = -1;
    Gains affiches;
    std::vector<Ordre> ordres;
    int consigne = 0;
    double angle = 0;
};

class Exercise3 : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        user->SetWatchdog(400000, 120.0);
        NumPageG = 0;
        KorDynG = KorDynReponse();
        KorDynChargeParam("absent.dyncnf");  // the settings a run starts from
        KorDynRazGraphe();
        KorDynRazAcquisition();
        GenSurvolReinitialiser();
        KdxTitreG = "KORDAX";
        fs::create_directory("RazIra");
        fs::copy_file(fs::path(KDX_DATA_DIR) / "TP_ASS3.KDX", "TP_ASS3.KDX");
        pages = LirePages();
        ASSERT_EQ(pages.size(), 31u);
    }
    void TearDown() override {
        NumPageG = 0;
        KorDynG = KorDynReponse();
        DialogFixture::TearDown();
    }

    // Board 1 on COM2 with the bench's settings and `kp`, its sensor
    // calibrated on the arm, the arm at 0° in the horizontal plane (its
    // weight would pull it a little lower each time the boards are loaded
    // again, and past the exercise's lower limit); saved as the
    // configuration file with the response settings; the wire cleared.
    sim::SimBoard& Connected(int kp = 150) {
        sim::SimBoard* b = Board(1, 2);
        ServoSettings(1, kp);
        CalibrateOnArm(1, *b);
        b->Arm().SetVerticalPlane(false);
        b->Arm().SetAngleDegrees(0.0);
        KorCarte c = KorG.carte(1);
        c.setNom("KORDAX");
        KorSauverConf(kKdxFichierConf);
        KorDynSauveParam(kKdxFichierParamDyn);
        EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorChargerCarte();
        sim_.ClearWire();
        board = b;
        return *b;
    }

    // The pages of the exercise's text as the text box shows them.
    static std::vector<std::string> LirePages() {
        std::ifstream in("TP_ASS3.KDX", std::ios::binary);
        const std::string octets{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::string> lues;
        std::string page;
        std::size_t debut = 0;
        while (debut < octets.size()) {
            const std::size_t fin = octets.find("\r\n", debut);
            const std::string ligne = octets.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
            debut = fin == std::string::npos ? octets.size() : fin + 2;
            if (ligne == "$") break;
            if (ligne == "#") {
                lues.push_back(page);
                page.clear();
            } else {
                page += ligne + "\n";
            }
        }
        return lues;
    }

    static int Fenetre() { return uisim::FindPanel(kFichier, kPanneau); }
    static int Dialogue() { return uisim::FindPanel(kFichier, kPanneauGain); }
    static bool Utilisable(int w) {
        int grise = 1;
        return w && uisim::PanelShown(w) && uisim::TopPopup() == 0 && GetPanelAttribute(w, ATTR_DIMMED, &grise) == 0 &&
               !grise;
    }
    static std::string Texte(int panel, int control) {
        std::string v;
        GetCtrlVal(panel, control, &v);
        return v;
    }
    static std::string Etiquette(int panel, int control) {
        std::string v;
        GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, &v);
        return v;
    }

    // Once the window shows `page` and waits for the person, `regard` reads
    // it; a request to bring the arm to 0° meanwhile is accepted.
    void Sur(int page, std::function<void(int w)> regard) {
        user->Do("page " + std::to_string(page), [this, page, regard] {
            const int popup = uisim::FindPanel("FKdx.uir", kdx_positionnement::kPanneau);
            if (popup && uisim::PanelShown(popup)) {
                if (uisim::Press(popup, kdx_positionnement::kBouton) == uisim::Result::kOk) ++placements;
                return false;
            }
            const int w = Fenetre();
            if (!Utilisable(w) || NumPageG != page) return false;
            regard(w);
            return true;
        });
    }
    // Presses a button of the window from a clean wire.
    void Presser(int control) {
        user->Do("press " + std::to_string(control), [this, control] {
            const int w = Fenetre();
            if (!Utilisable(w)) return false;
            sim_.ClearWire();
            return uisim::Press(w, control) == uisim::Result::kOk;
        });
    }
    void F1() {
        user->Do("F1", [this] {
            const int w = Fenetre();
            if (!Utilisable(w)) return false;
            sim_.ClearWire();
            return uisim::PressShortcut(w, "F1") == uisim::Result::kOk;
        });
    }
    // The graph of the step, read then closed.
    void SurLeGraphe(std::function<void(int g)> regard) {
        user->Do("look at the graph", [regard] {
            const int g = uisim::FindPanel("FenDyn.uir", kor_dyn_graphe::kPanneau);
            if (!g || !uisim::PanelShown(g) || uisim::TopPopup() != g) return false;
            regard(g);
            return true;
        });
        user->Press("FenDyn.uir", kor_dyn_graphe::kPanneau, kor_dyn_graphe::kQuitter);
    }
    // The gain dialog as it opens: its label, maximum and value, the window
    // behind it dimmed; then `valeur` typed and confirmed.
    struct VueDialogue {
        std::string etiquette;
        int maximum = -1, minimum = -1, valeur = -1;
        int fenetreGrisee = -1;
        int boutons = 0;
    };
    void Saisir(double valeur, VueDialogue* vu) {
        user->Do("look at the gain dialog", [vu] {
            const int d = Dialogue();
            if (!d || !uisim::PanelShown(d)) return false;
            vu->etiquette = Etiquette(d, kGainValeur);
            vu->maximum = Attr(d, kGainValeur, ATTR_MAX_VALUE);
            vu->minimum = Attr(d, kGainValeur, ATTR_MIN_VALUE);
            vu->valeur = Val(d, kGainValeur);
            GetPanelAttribute(Fenetre(), ATTR_DIMMED, &vu->fenetreGrisee);
            return true;
        });
        user->Enter(kFichier, kPanneauGain, kGainValeur, valeur);
        user->Do("confirm from a clean wire", [this] {
            const int d = Dialogue();
            if (!d) return false;
            sim_.ClearWire();
            return uisim::Press(d, kGainValider) == uisim::Result::kOk;
        });
    }
    void Quitter() { user->Press(kFichier, kPanneau, kQuitter); }
    void Executer() {
        EXPECT_EQ(KdxTp3(), 0);
        EXPECT_TRUE(user->ScriptDone()) << user->StepsLeft() << " steps left";
    }

    Vue Lire(int w) {
        Vue v;
        v.numero = Val(w, kNumeroPage);
        v.titre = Texte(w, kTitre);
        v.domaine = Texte(w, kDomaine);
        v.texte = Texte(w, kTexte);
        for (int c : kSuivis) v.visibles[c] = Attr(w, c, ATTR_VISIBLE);
        if (v.visibles[kBoutonGain]) {
            v.etiquetteGain = Etiquette(w, kBoutonGain);
            v.hautGain = Attr(w, kBoutonGain, ATTR_TOP);
        }
        if (v.visibles[kF1]) {
            v.etiquetteF1 = Etiquette(w, kF1);
            v.hautF1 = Attr(w, kF1, ATTR_TOP);
        }
        v.etiquetteCourbes = Attr(w, kCourbes, ATTR_LABEL_VISIBLE);
        v.affiches = {Val(w, kKp), Val(w, kKi), Val(w, kKd)};
        v.ordres = Ordres(Wire(2));
        v.consigne = board->SetPoint();
        v.angle = board->Arm().AngleDegrees();
        return v;
    }
    // From page 1 to `page` with the next button.
    void Aller(int page) {
        for (int p = 1; p < page; ++p) {
            Sur(p, [](int) {});
            Presser(kSuivant);
        }
    }
    // Reads every page from `debut` to `fin`, moving with next or previous.
    void Parcourir(int debut, int fin, std::vector<Vue>& vues) {
        const int sens = fin >= debut ? 1 : -1;
        for (int page = debut;; page += sens) {
            Sur(page, [this, &vues](int w) { vues.push_back(Lire(w)); });
            if (page == fin) break;
            Presser(sens > 0 ? kSuivant : kPrecedent);
        }
    }

    std::vector<std::string> pages;
    sim::SimBoard* board = nullptr;
    int placements = 0;
};

// What the table says the window shows and the board gets, page after page,
// from the visibility left by the pages before and the gains they wrote.
class Modele {
public:
    Modele() {
        for (int c : kSuivis) visibles_[c] = 1;
        visibles_[kPrecedent] = 0;
    }
    void Verifier(int page, const Vue& v, const std::string& texte, bool ordresVus, int consigne) {
        SCOPED_TRACE("page " + std::to_string(page));
        const Ligne& l = kTable[static_cast<std::size_t>(page - 1)];
        for (int c : kGroupe) visibles_[c] = l.groupe;
        visibles_[kKp] = l.kp;
        visibles_[kKi] = l.ki;
        visibles_[kKd] = l.kd;
        for (int c : l.caches) visibles_[c] = 0;
        for (int c : l.montres) visibles_[c] = 1;
        if (l.gain) visibles_[kBoutonGain] = 1;
        if (l.hautF1) visibles_[kF1] = 1;
        if (l.gkp) gains_.kp = *l.gkp;
        if (l.gki) gains_.ki = *l.gki;
        if (l.gkd) gains_.kd = *l.gkd;

        EXPECT_EQ(v.numero, page);
        EXPECT_EQ(v.titre, l.titre);
        if (page == 1) {
            EXPECT_EQ(v.domaine, "Domaine d'\xE9tude : Correction des syst\xE8mes asservis");
        }
        EXPECT_EQ(v.texte, texte);
        for (int c : kSuivis) EXPECT_EQ(v.visibles.at(c), visibles_[c]) << "control " << c;
        if (l.gain) {
            EXPECT_EQ(v.etiquetteGain, l.gain);
            EXPECT_EQ(v.hautGain, l.hautGain);
        }
        if (l.hautF1) {
            EXPECT_EQ(v.etiquetteF1, kEtiquetteF1);
            EXPECT_EQ(v.hautF1, l.hautF1);
        }
        // The displays follow board 1's gains.
        EXPECT_EQ(v.affiches, gains_);
        if (ordresVus) {
            const std::vector<Gains> envoyes = GainsEnvoyes(v.ordres);
            EXPECT_EQ(envoyes, l.charge ? std::vector<Gains>{gains_} : std::vector<Gains>{});
        }
        // The arm stays within a degree of 0°, where it stood: nothing moves it.
        EXPECT_EQ(v.consigne, consigne);
        if (l.place) {
            EXPECT_LE(std::abs(v.consigne - KorPosEnPts(1, 0.0)), KorPasEnPts(1, 1.0));
        }
        EXPECT_NEAR(v.angle, 0.0, 0.5);
    }
    Gains gains_{150, 0, 0};

private:
    std::map<int, int> visibles_;
};

TEST_F(Exercise3, EveryPageForwardThenBackShowsAndSendsWhatItsRowSays) {
    sim::SimBoard& b = Connected();
    std::vector<Vue> avant, arriere;
    Parcourir(1, 31, avant);
    Presser(kPrecedent);
    Parcourir(30, 1, arriere);
    Quitter();
    Executer();
    ASSERT_EQ(avant.size(), 31u);
    ASSERT_EQ(arriere.size(), 30u);

    Modele m;
    const int consigne = avant[0].consigne;
    for (int page = 1; page <= 31; ++page) {
        const Vue& v = avant[static_cast<std::size_t>(page - 1)];
        // The window's start loads the boards before page 1.
        m.Verifier(page, v, pages[static_cast<std::size_t>(page - 1)], page > 1, consigne);
    }
    for (int page = 30; page >= 1; --page)
        m.Verifier(page, arriere[static_cast<std::size_t>(30 - page)], pages[static_cast<std::size_t>(page - 1)], true,
                   consigne);
    EXPECT_EQ(placements, 0);
    EXPECT_NEAR(b.Arm().AngleDegrees(), 0.0, 0.5);
    EXPECT_TRUE(messages.empty());
}

// Pages 3 and 5 set their gains, then ask for the arm at 0°: the gains
// panel shows the page's gains while the request waits, not the page's
// before.
TEST_F(Exercise3, ThePagesGainsShowBeforeTheArmIsPlaced) {
    Connected();
    // The arm a little away, so that the page asks for it at 0°.
    auto ailleurs = [this] {
        user->Do("send the arm to 3°", [] {
            KorPositionDesireeAxe(1, KorPosEnPts(1, 3.0));
            return true;
        });
        user->Do("wait for the arm past 2°", [this] { return KorPosEnDegres(1, board->Position()) > 2.0; });
    };
    std::vector<std::array<int, 3>> pendant;
    auto lireSousLaDemande = [this, &pendant] {
        user->Do("read the gains under the request", [this, &pendant] {
            const int popup = uisim::FindPanel("FKdx.uir", kdx_positionnement::kPanneau);
            if (!popup || !uisim::PanelShown(popup)) return false;
            const int w = Fenetre();
            pendant.push_back({Val(w, kKp), Val(w, kKi), Val(w, kKd)});
            return uisim::Press(popup, kdx_positionnement::kBouton) == uisim::Result::kOk;
        });
    };
    Aller(2);
    Sur(2, [](int) {});
    ailleurs();
    Presser(kSuivant);
    lireSousLaDemande();
    Sur(3, [](int) {});
    F1();
    SurLeGraphe([](int) {});
    Sur(4, [](int) {});
    ailleurs();
    Presser(kSuivant);
    lireSousLaDemande();
    Sur(5, [](int) {});
    Quitter();
    Executer();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(pendant.size(), 2u);
    EXPECT_EQ(pendant[0], (std::array<int, 3>{50, 0, 0}));
    EXPECT_EQ(pendant[1], (std::array<int, 3>{150, 0, 0}));
}

TEST_F(Exercise3, TheStepOfPage3AcquiresThirtyDegreesWithKp50AndOpensPage4WithItsCurves) {
    sim::SimBoard& b = Connected();
    // The hover as the desk's menu leaves it: nothing under the mouse.
    const int menu = NewPanel(0, "menu", 0, 0, 100, 100);
    DisplayPanel(menu);
    SetActivePanel(menu);
    const int rien[] = {0};
    GenSurvolBp(menu, 0, 0, rien);
    DiscardPanel(menu);
    Aller(3);
    Vue page3;
    Sur(3, [&](int w) { page3 = Lire(w); });
    F1();
    std::string titre;
    int fenetreGrisee = -1;
    SurLeGraphe([&](int g) {
        GetPanelAttribute(g, ATTR_TITLE, &titre);
        GetPanelAttribute(Fenetre(), ATTR_DIMMED, &fenetreGrisee);
    });
    Vue page4;
    KorDynReponse releve;
    int kp = -1;
    Sur(4, [&](int w) {
        page4 = Lire(w);
        releve = KorDynG;
        kp = b.Kp();
    });
    Quitter();
    Executer();

    EXPECT_EQ(page3.affiches, (Gains{50, 0, 0}));
    // A 30° position step of axis 1 with KP 50, in the vertical plane with
    // two masses as the exercise writes them.
    EXPECT_EQ(U(titre),
              " Echelon de position de  30.0\xC2\xB0, avec KP = 50, KI = 0 et KD = 0, plan vertical et 2 masses (1300g).");
    EXPECT_EQ(fenetreGrisee, 1);
    EXPECT_EQ(releve.axe(), 1);
    EXPECT_EQ(releve.typeReponse(), kKorDynEchelon);
    EXPECT_EQ(releve.amplitudeEchelon(), KorPasEnPts(1, 30.0));
    EXPECT_EQ(releve.duree(), 2000);
    EXPECT_EQ(releve.positionCible(), page3.consigne + KorPasEnPts(1, 30.0));
    EXPECT_GE(releve.nombreEchantillons(), 70);
    // The slowest step of the exercise has settled within its 2000 ms: the
    // page's figures are there to read.
    EXPECT_EQ(U(releve.analyse()).rfind("1er dépassement", 0), 0u) << U(releve.analyse());
    // The step is one set-point order; the arm ends near 30° on page 4,
    // with its curves button and without the step's buttons.
    std::vector<int> consignes;
    for (const Ordre& o : page4.ordres) {
        if (o.lettre == 'D') consignes.push_back(o.octets[0] << 8 | o.octets[1]);
    }
    EXPECT_EQ(consignes, std::vector<int>{page3.consigne + KorPasEnPts(1, 30.0)});
    EXPECT_EQ(page4.consigne, page3.consigne + KorPasEnPts(1, 30.0));
    EXPECT_NEAR(page4.angle, 30.0, 2.5);
    EXPECT_EQ(page4.titre, "1 - INFLUENCE DE L'ACTION PROPORTIONNELLE");
    EXPECT_EQ(page4.texte, pages[3]);
    EXPECT_EQ(page4.visibles[kCourbes], 1);
    // Its label shows only under the mouse, which is elsewhere.
    EXPECT_EQ(page4.etiquetteCourbes, 0);
    EXPECT_EQ(page4.visibles[kF1], 0);
    EXPECT_EQ(page4.visibles[kBoutonGain], 0);
    EXPECT_EQ(page4.visibles[kSuivant], 1);
    EXPECT_TRUE(GainsEnvoyes(page4.ordres).empty());
    EXPECT_EQ(kp, 50);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Exercise3, BackFromPage4ThePage3ReloadsKp50BeforeBringingTheArmBack) {
    sim::SimBoard& b = Connected();
    Aller(3);
    Sur(3, [](int) {});
    VueDialogue dialogue;
    Presser(kBoutonGain);
    Saisir(80, &dialogue);
    F1();
    std::string titre;
    SurLeGraphe([&](int g) { GetPanelAttribute(g, ATTR_TITLE, &titre); });
    Sur(4, [](int) {});
    Presser(kPrecedent);
    // While the arm is offered to go back to 0°, the page is drawn and KP 50
    // is on the board already.
    Vue pendantPlacement;
    int kpPendantPlacement = -1;
    user->Do("the arm to 0 degrees", [&] {
        const int popup = uisim::FindPanel("FKdx.uir", kdx_positionnement::kPanneau);
        if (!popup || !uisim::PanelShown(popup)) return false;
        pendantPlacement = Lire(Fenetre());
        kpPendantPlacement = b.Kp();
        return uisim::Press(popup, kdx_positionnement::kBouton) == uisim::Result::kOk;
    });
    // With so soft a gain the simulated arm passes the exercise's lower limit
    // (-0.5°) on its way down: the window shows the board's error.
    Acknowledge();
    Vue retour;
    int kp = -1;
    Sur(3, [&](int w) {
        retour = Lire(w);
        kp = b.Kp();
    });
    Quitter();
    Executer();

    EXPECT_EQ(dialogue.valeur, 50);
    EXPECT_NE(U(titre).find("avec KP = 80, KI = 0 et KD = 0"), std::string::npos) << U(titre);
    EXPECT_EQ(pendantPlacement.numero, 3);
    EXPECT_EQ(pendantPlacement.titre, "1 - INFLUENCE DE L'ACTION PROPORTIONNELLE");
    EXPECT_EQ(pendantPlacement.texte, pages[2]);
    EXPECT_EQ(pendantPlacement.visibles[kCourbes], 0);
    EXPECT_EQ(pendantPlacement.hautF1, 400);
    EXPECT_EQ(GainsEnvoyes(pendantPlacement.ordres), (std::vector<Gains>{{50, 0, 0}}));
    EXPECT_EQ(kpPendantPlacement, 50);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "ERREUR KOR 40 : ");
    EXPECT_EQ(messages[0].text, "butee basse atteinte.");
    EXPECT_EQ(retour.affiches, (Gains{50, 0, 0}));
    EXPECT_EQ(kp, 50);
}

TEST_F(Exercise3, TheGainButtonOpensTheDialogOfItsPageAndTheValueReachesTheBoardAtOnce) {
    sim::SimBoard& b = Connected();
    struct Cas {
        int page;
        const char* etiquette;
        int maximum;
        int avant;     // the gain the dialog starts from
        double saisi;  // what the person types
        Gains apres;
        std::vector<Gains> retour;  // sent when the page is shown again from the next one
    };
    const std::vector<Cas> cas = {
        // Beyond the maximum: the control keeps 250. The page starts again from KP 50.
        {3, "KP :", 250, 50, 300, {250, 0, 0}, {{50, 0, 0}}},
        {5, "KD :", 60, 0, 45, {150, 0, 45}, {{150, 0, 0}}},
        {7, "KI :", 30, 0, 45, {150, 30, 0}, {{150, 0, 0}}},
        // The pages that keep the gains keep the person's too.
        {11, "KP :", 250, 200, 120, {120, 0, 0}, {}},
        {15, "KD :", 60, 0, 60, {100, 0, 60}, {{100, 0, 60}}},
        {19, "KP :", 250, 100, 180, {180, 0, 0}, {{180, 0, 0}}},
        {23, "KI :", 30, 0, 12, {100, 12, 0}, {{100, 12, 0}}},
    };
    std::vector<VueDialogue> dialogues(cas.size());
    std::vector<Vue> apres(cas.size()), retours(cas.size());
    std::vector<int> carte(cas.size());
    int page = 1;
    for (std::size_t i = 0; i < cas.size(); ++i) {
        while (page < cas[i].page) {
            Sur(page, [](int) {});
            Presser(kSuivant);
            ++page;
        }
        Sur(page, [](int) {});
        Presser(kBoutonGain);
        Saisir(cas[i].saisi, &dialogues[i]);
        // The next turn of the window: the board has the value, the display shows it.
        user->Do("the board at once", [this, &b, &carte, i] {
            const int w = Fenetre();
            if (!Utilisable(w)) return false;
            carte[i] = b.Kp() * 10000 + b.Ki() * 100 + b.Kd();
            return true;
        });
        Sur(page, [&, i](int w) { apres[i] = Lire(w); });
        Presser(kSuivant);
        Sur(page + 1, [](int) {});
        Presser(kPrecedent);
        Sur(page, [&, i](int w) { retours[i] = Lire(w); });
    }
    // A page without a gain of its own: the callback does nothing.
    Presser(kSuivant);
    int dialoguesOuverts = -1;
    Sur(24, [&](int w) {
        dialoguesOuverts = FTp3KdxBpPID(w, kBoutonGain, EVENT_COMMIT, nullptr, 0, 0) == 0 && Dialogue() == 0 ? 0 : 1;
    });
    Quitter();
    Executer();

    for (std::size_t i = 0; i < cas.size(); ++i) {
        const Cas& c = cas[i];
        SCOPED_TRACE("page " + std::to_string(c.page));
        EXPECT_EQ(dialogues[i].etiquette, c.etiquette);
        EXPECT_EQ(dialogues[i].maximum, c.maximum);
        EXPECT_EQ(dialogues[i].minimum, 0);
        EXPECT_EQ(dialogues[i].valeur, c.avant);
        EXPECT_EQ(dialogues[i].fenetreGrisee, 1);
        EXPECT_EQ(GainsEnvoyes(apres[i].ordres), std::vector<Gains>{c.apres});
        EXPECT_EQ(carte[i], c.apres.kp * 10000 + c.apres.ki * 100 + c.apres.kd);
        EXPECT_EQ(apres[i].affiches, c.apres);
        EXPECT_EQ(GainsEnvoyes(retours[i].ordres), c.retour);
    }
    EXPECT_EQ(dialoguesOuverts, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Exercise3, TheLastSectionsButtonsSetEachGainAndItsStepEndsOnTheNextPage) {
    sim::SimBoard& b = Connected();
    Aller(26);
    struct Cas {
        int bouton;
        double saisi;
        const char* etiquette;
        int maximum;
    };
    const Cas cas[] = {{kBoutonKp, 220, "KP :", 250}, {kBoutonKi, 4, "KI :", 30}, {kBoutonKd, 50, "KD :", 60}};
    std::vector<VueDialogue> vus(3);
    for (int i = 0; i < 3; ++i) {
        Sur(26, [](int) {});
        Presser(cas[i].bouton);
        Saisir(cas[i].saisi, &vus[static_cast<std::size_t>(i)]);
    }
    Vue page26;
    Sur(26, [&](int w) { page26 = Lire(w); });
    F1();
    std::string titre;
    SurLeGraphe([&](int g) { GetPanelAttribute(g, ATTR_TITLE, &titre); });
    Vue page27;
    int kp = -1;
    Sur(27, [&](int w) {
        page27 = Lire(w);
        kp = b.Kp() * 10000 + b.Ki() * 100 + b.Kd();
    });
    Quitter();
    Executer();

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(vus[static_cast<std::size_t>(i)].etiquette, cas[i].etiquette);
        EXPECT_EQ(vus[static_cast<std::size_t>(i)].maximum, cas[i].maximum);
    }
    EXPECT_EQ(page26.affiches, (Gains{220, 4, 50}));
    EXPECT_NE(U(titre).find("avec KP = 220, KI = 4 et KD = 50"), std::string::npos) << U(titre);
    EXPECT_EQ(page27.visibles[kCourbes], 1);
    for (int c : {kBoutonKp, kBoutonKi, kBoutonKd, kF1}) EXPECT_EQ(page27.visibles[c], 0) << c;
    EXPECT_NEAR(page27.angle, 30.0, 2.5);
    EXPECT_EQ(kp, 2200450);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Exercise3, AStepRefusedInOpenLoopStillMovesOnWithTheCurvesButton) {
    Connected();
    Aller(3);
    Sur(3, [](int) { KorG.carte(1).setAsservi(0); });
    F1();
    Acknowledge();
    Vue page4;
    Sur(4, [&](int w) { page4 = Lire(w); });
    Quitter();
    Executer();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, " DEFAUT : ");
    EXPECT_EQ(page4.visibles[kCourbes], 1);
    EXPECT_EQ(page4.texte, pages[3]);
    EXPECT_EQ(KorDynG.nombreEchantillons(), 0);
}

TEST_F(Exercise3, QuittingCutsThePowerThenPutsBackTheFilesGains) {
    KorDynG.setDuree(333);
    sim::SimBoard& b = Connected(90);
    Aller(11);
    Sur(11, [](int) {});
    Presser(kBoutonGain);
    VueDialogue vu;
    Saisir(120, &vu);
    int pendant = 0, dureePendant = 0;
    Sur(11, [&](int) {
        pendant = b.Kp();
        dureePendant = KorDynG.duree();
    });
    Presser(kQuitter);
    Executer();
    const std::vector<Ordre> ordres = Ordres(Wire(2));
    std::size_t i = 0;
    while (i < ordres.size() && ordres[i].lettre == 'C') ++i;
    ASSERT_LT(i, ordres.size());
    EXPECT_EQ(ordres[i].lettre, 'K');
    EXPECT_EQ(pendant, 120);
    EXPECT_EQ(b.Kp(), 90);
    EXPECT_EQ(KorG.carte(1).kp(), 90);
    EXPECT_TRUE(b.Powered());
    EXPECT_EQ(dureePendant, 2000);
    EXPECT_EQ(KorDynG.duree(), 333);
    EXPECT_EQ(NumPageG, 0);
    EXPECT_EQ(Fenetre(), 0);
}

// A text cut before the last page would show blank pages over their
// experiments: it is refused as damaged, and the board is left alone.
TEST_F(Exercise3, ATextCutBeforeItsLastPageIsRefusedAndTheBoardLeftAlone) {
    std::ifstream in("TP_ASS3.KDX", std::ios::binary);
    const std::string entier{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    const std::size_t dernierePage = entier.rfind("#\r\n", entier.rfind("#\r\n$") - 1) + 3;
    const struct {
        const char* what;
        std::string octets;
    } cases[] = {
        {"cut at 5000 bytes", entier.substr(0, 5000)},
        {"cut in the middle of the last page", entier.substr(0, dernierePage + 40)},
        {"cut just after page 30", entier.substr(0, dernierePage)},
        {"page 31 gone, its end kept", entier.substr(0, dernierePage) + "$\r\n"},
    };
    sim::SimBoard& b = Connected(90);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream("TP_ASS3.KDX", std::ios::binary | std::ios::trunc) << c.octets;
        messages.clear();
        sim_.ClearWire();
        Acknowledge();
        EXPECT_EQ(KdxTp3(), -1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Fichier de texte du TP endommagé : TP_ASS3.KDX");
        EXPECT_EQ(Fenetre(), 0);
        EXPECT_EQ(NumPageG, 0);
        // Nothing but readings of the position went to the board.
        for (const Ordre& o : Ordres(Wire(2))) EXPECT_EQ(o.lettre, 'C');
        EXPECT_EQ(b.Kp(), 90);
    }
    // The whole text opens.
    messages.clear();
    std::ofstream("TP_ASS3.KDX", std::ios::binary | std::ios::trunc) << entier;
    Sur(1, [](int) {});
    Presser(kQuitter);
    EXPECT_EQ(KdxTp3(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Exercise3, APageWithoutItsFunctionSaysSo) {
    rte::ui::RegisterCallback("FTp3KdxBpF1", FTp3KdxBpF1);
    rte::ui::RegisterCallback("FTp3KdxBpPID", FTp3KdxBpPID);
    rte::ui::RegisterCallback("FTp3KdxBpKP", FTp3KdxBpKP);
    rte::ui::RegisterCallback("FTp3KdxBpKI", FTp3KdxBpKI);
    rte::ui::RegisterCallback("FTp3KdxBpKD", FTp3KdxBpKD);
    rte::ui::RegisterCallback("FTp3KdxAfficheCourbes", FTp3KdxAfficheCourbes);
    const int p = LoadPanel(0, kFichier, kPanneau);
    ASSERT_GT(p, 0);
    DisplayPanel(p);
    SetCtrlVal(p, kNumeroPage, 31);
    Acknowledge();
    PageSuivanteTp3(p);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "ERREUR");
    EXPECT_EQ(messages[0].text, "Page 32 TP demandée inexistante!!!");
    EXPECT_EQ(Val(p, kNumeroPage), 32);
    EXPECT_EQ(NumPageG, 32);
    // Only a commit opens a dialog.
    NumPageG = 3;
    EXPECT_EQ(FTp3KdxBpPID(p, kBoutonGain, EVENT_LEFT_CLICK, nullptr, 0, 0), 0);
    EXPECT_EQ(FTp3KdxBpKD(p, kBoutonKd, EVENT_VAL_CHANGED, nullptr, 0, 0), 0);
    EXPECT_EQ(Dialogue(), 0);
    DiscardPanel(p);
    NumPageG = 0;
}

}  // namespace

}  // namespace exercise3_test
