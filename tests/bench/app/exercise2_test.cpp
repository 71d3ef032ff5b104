// Exercise 2 in front of a student on the simulated arm (fake clock): every
// page forward and back with what it shows and what it sends to the board,
// the experiments with their loads, planes and steps, the unstable page and
// its stop, the alternating pages, F1 where there is no experiment, the
// exit; and the text of each page within its window.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bench/app/block_diagram.h"
#include "bench/app/exercise2.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/program_start.h"
#include "bench/app/response_acquisition.h"
#include "bench/app/response_graph.h"
#include "bench/app/response_record.h"
#include "bench/app/response_settings.h"
#include "bench/app/response_window.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/dialog_fixture.h"
#include "bench/link/hover.h"
#include "bench/link/order_layer.h"
#include "bench/link/serial_tap.h"
#include "bench/link/units.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/ui/callbacks.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace exercise2_test {

namespace {

namespace uisim = rte::ui::sim;
namespace fs = std::filesystem;
using namespace kdx_tp2;

const char* const kPanneaux = "FKdxTps.uir";

int Window() { return uisim::FindPanel(kPanneaux, kPanneau); }

std::string Text(int panel, int control) {
    std::string v;
    GetCtrlVal(panel, control, &v);
    return v;
}

// ---- What goes to the board ------------------------------------------------------------------

// An order as the board gets it, with what the exercise window showed when
// its last byte left.
struct Order {
    std::uint8_t letter = 0;
    std::vector<std::uint8_t> params;
    int pageShown = -1;     // the page number display, -1 without a window
    std::string text;       // the text box
    std::string status;     // the status message
};

// The simulated boards, with every order written to them kept.
class OrderSpy : public testsupport::SerialTap {
public:
    explicit OrderSpy(sim::InProcessBench& bench) : SerialTap(bench) {}
    std::vector<Order> orders;

    // Gains (KP, KI, KD) of the "H" orders from order `from` on.
    std::vector<std::vector<int>> Gains(std::size_t from = 0) const {
        std::vector<std::vector<int>> g;
        for (std::size_t i = from; i < orders.size(); ++i)
            if (orders[i].letter == 'H') g.push_back({orders[i].params[1], orders[i].params[2], orders[i].params[3]});
        return g;
    }

protected:
    int Write(rte::SerialDevice& inner, const std::uint8_t* data, int count) override {
        Parse& parse = parses_[&inner];
        for (int i = 0; i < count; ++i) Take(parse, data[i]);
        return inner.Write(data, count);
    }
    void Opened(rte::SerialDevice& inner) override { parses_[&inner] = Parse{}; }

private:
    // An order being read off one port.
    struct Parse {
        Order current;
        int left = 0;
    };
    void Take(Parse& parse, std::uint8_t byte) {
        if (parse.left == 0) {
            parse.current = Order();
            parse.current.letter = byte;
            parse.left = std::max(0, sim::OrderParamCount(byte, KorG.generation()));
        } else {
            parse.current.params.push_back(byte);
            --parse.left;
        }
        if (parse.left > 0) return;
        const int w = Window();
        if (w) {
            GetCtrlVal(w, kNumeroPage, &parse.current.pageShown);
            parse.current.text = Text(w, kTexte);
            parse.current.status = Text(w, kMessage);
        }
        orders.push_back(parse.current);
    }
    std::map<const rte::SerialDevice*, Parse> parses_;
};

// A gain order as it left: KP, KI, KD, the page number shown, whether the
// text box showed anything, the status message.
struct Sent {
    std::vector<int> gains;
    int page;
    bool text;
    std::string status;
    bool operator==(const Sent&) const = default;
};
void PrintTo(const Sent& s, std::ostream* os) {
    *os << "{" << s.gains[0] << "/" << s.gains[1] << "/" << s.gains[2] << " page " << s.page << (s.text ? " text" : " no text")
        << " \"" << s.status << "\"}";
}

// ---- The student ------------------------------------------------------------------------------

// A student who, beside the script, accepts each offer to place the arm,
// reads each response graph and closes it, and reads and acknowledges each
// message.
class Student : public testsupport::ScriptedUser {
public:
    struct Placement {
        int page;
        std::string label;
    };
    struct Acquisition {
        int page;
        int kind, amplitude, load, plane, axis;
        int setPointFrom, setPointTo, positionFrom, positionTo;
        std::string title;
        std::string analysis;   // UTF-8
    };
    struct Message {
        int page;
        std::string title, text;
    };
    std::vector<Placement> placements;
    std::vector<Acquisition> acquisitions;
    std::vector<Message> messages;

    void Idle() override {
        const int top = uisim::TopPopup();
        if (top != done_) done_ = 0;
        if (top && top != done_) {
            if (top == uisim::FindPanel("FKdx.uir", kdx_positionnement::kPanneau)) {
                std::string label;
                GetCtrlAttribute(top, kdx_positionnement::kBouton, ATTR_LABEL_TEXT, &label);
                if (Accept(top, kdx_positionnement::kBouton)) placements.push_back({NumPageG, rte::Cp1252ToUtf8(label)});
            } else if (top == uisim::FindPanel("FenDyn.uir", kor_dyn_graphe::kPanneau)) {
                const KorDynReponse& r = KorDynG;
                const int last = r.echantillons() - 1;
                Acquisition a{NumPageG,
                              r.typeReponse(),
                              r.amplitudeEchelon(),
                              r.charge(),
                              r.plan(),
                              r.axe(),
                              r.echantillon(kKorDynConsigne, 0),
                              r.echantillon(kKorDynConsigne, last),
                              r.echantillon(kKorDynPosition, 0),
                              r.echantillon(kKorDynPosition, last),
                              rte::Cp1252ToUtf8(r.titre()),
                              rte::Cp1252ToUtf8(r.analyse())};
                if (Accept(top, kor_dyn_graphe::kQuitter)) acquisitions.push_back(a);
            } else if (top == uisim::FindPanel("FenGen.uir", 3)) {
                std::string title, text;
                GetCtrlAttribute(top, 4, ATTR_LABEL_TEXT, &title);
                GetCtrlVal(top, 4, &text);
                if (Accept(top, 2)) messages.push_back({NumPageG, rte::Cp1252ToUtf8(title), rte::Cp1252ToUtf8(text)});
            }
        }
        ScriptedUser::Idle();
    }

private:
    bool Accept(int panel, int control) {
        if (uisim::Press(panel, control) != uisim::Result::kOk) return false;
        done_ = panel;
        return true;
    }
    int done_ = 0;
};

// ---- What a page shows ------------------------------------------------------------------------

const int kSuivis[] = {kPrecedent, kSuivant, kF1, kCourbes, kArreterOscillations, kDomaine};
const int kGroupeGains[] = {kGainsCadre, kGainsTitre, kGainsKp, kGainsKi, kGainsKd, kKp, kKi, kKd};

struct View {
    int page = 0;
    std::string heading, domain, text;
    std::map<int, int> shown;
    int gainsShown = -1;   // 1 all shown, 0 all hidden, -1 mixed
    std::string f1;
    int f1Top = -1;
    int kp = -1, ki = -1, kd = -1;              // the displays
    std::vector<int> boardGains;                // KP, KI, KD on the board
    std::vector<std::vector<int>> gainsSent;    // "H" orders since the view before
    std::vector<std::string> placements;        // since the view before
    std::size_t acquisitions = 0;               // acquisitions so far
    double setPoint = 0, arm = 0, angleShown = 0;  // degrees
    int next16 = 0, next17 = 0;
    int bar = -1;   // pixels of the progress bar's colour along its line
};

// The progress bar: its line at the window's bottom, as long as the text.
constexpr int kBarY = 539, kBarLength = 740;

int BarPixels(int window, const std::string& file) {
    if (SavePanelPicture(window, file) != 0) return -1;
    const QImage picture(QString::fromStdString(file));
    int n = 0;
    for (int x = 0; x < picture.width(); ++x)
        if ((picture.pixel(x, kBarY) & 0xFFFFFF) == 0x3D6FA8) ++n;
    return n;
}

// The pages of the text as the file holds them, line ends as a text box shows them.
std::vector<std::string> PagesOfTheText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> pages;
    std::string page;
    std::size_t at = 0;
    while (at < all.size() && all[at] != '$') {
        const std::size_t end = all.find("\r\n", at);
        if (end == std::string::npos) break;
        const std::string line = all.substr(at, end - at);
        at = end + 2;
        if (line == "#") {
            pages.push_back(page);
            page.clear();
        } else {
            page += line + "\n";
        }
    }
    return pages;
}

class Exercise2 : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        user.reset();
        student = new Student();
        user.reset(student);
        user->SetWatchdog(400000, 120.0);
        rte::SetSerialProvider(&spy);
        GenSurvolReinitialiser();
        KorDynG = KorDynReponse();
        KorDynRazGraphe();
        KorDynRazAcquisition();
        KorDynRazFenetre();
        KdxTitreG = "KORDAX";
        NumPageG = 0;
        EchelonTp2Page16G = 60;
        EchelonTp2Page17G = 60;
        fs::create_directory("RazIra");
        fs::copy_file(fs::path(KDX_DATA_DIR) / "TP_ASS2.KDX", "TP_ASS2.KDX");
        pages = PagesOfTheText("TP_ASS2.KDX");
        // What the window registers, for the tests that load its panel alone.
        rte::ui::RegisterCallback("FTp2KdxBpF1", FTp2KdxBpF1);
        rte::ui::RegisterCallback("FTp2KdxArreterOscillations", FTp2KdxArreterOscillations);
        rte::ui::RegisterCallback("FTp2KdxAfficheCourbes", FTp2KdxAfficheCourbes);
    }
    void TearDown() override {
        NumPageG = 0;
        KorDynG = KorDynReponse();
        DialogFixture::TearDown();
    }

    // Board 1 on COM2, calibrated on its arm (0° level), with KP `kp` in the
    // configuration file and a response duration of 333 ms in the response
    // settings file; loaded, the arm at `degrees`.
    sim::SimBoard& Connected(double degrees = 20.0, int kp = 120) {
        sim::SimBoard* b = Board(1, 2);
        ServoSettings(1, kp);
        CalibrateOnArm(1, *b);
        b->Arm().SetAngleDegrees(degrees);
        KorCarte c = KorG.carte(1);
        c.setNom("KORDAX");
        KorSauverConf(kKdxFichierConf);
        KorDynChargeParam("absent.dyncnf");  // the settings a run starts from
        KorDynG.setDuree(333);
        KorDynSauveParam(kKdxFichierParamDyn);
        EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorChargerCarte();
        spy.orders.clear();
        board = b;
        return *b;
    }

    // The masses and the plane the page asks for, set by the student in
    // the few seconds it takes.
    void Arm(int masses, bool horizontal) {
        user->Do("set the arm", [this, masses, horizontal] {
            board->Arm().SetLoad(masses);
            board->Arm().SetVerticalPlane(!horizontal);
            clock_.Advance(3.0);
            return true;
        });
    }

    // Once the window idles on `page`, what it shows goes into `into`.
    void Look(int page, std::vector<View>& into) {
        user->Do("look at page " + std::to_string(page), [this, page, &into] {
            const int w = Window();
            int dimmed = 1;
            if (!w || !uisim::PanelShown(w) || uisim::TopPopup() != 0) return false;
            if (GetPanelAttribute(w, ATTR_DIMMED, &dimmed) < 0 || dimmed) return false;
            if (NumPageG != page || Val(w, kNumeroPage) != page) return false;
            View v;
            v.page = page;
            v.heading = Text(w, kTitre);
            v.domain = Text(w, kDomaine);
            v.text = Text(w, kTexte);
            for (int c : kSuivis) v.shown[c] = Attr(w, c, ATTR_VISIBLE);
            int shown = 0;
            for (int c : kGroupeGains) shown += Attr(w, c, ATTR_VISIBLE);
            v.gainsShown = shown == 0 ? 0 : (shown == static_cast<int>(std::size(kGroupeGains)) ? 1 : -1);
            GetCtrlAttribute(w, kF1, ATTR_LABEL_TEXT, &v.f1);
            v.f1Top = Attr(w, kF1, ATTR_TOP);
            v.kp = Val(w, kKp);
            v.ki = Val(w, kKi);
            v.kd = Val(w, kKd);
            v.boardGains = {board->Kp(), board->Ki(), board->Kd()};
            v.gainsSent = spy.Gains(seenOrders);
            seenOrders = spy.orders.size();
            for (std::size_t i = seenPlacements; i < student->placements.size(); ++i)
                v.placements.push_back(student->placements[i].label);
            seenPlacements = student->placements.size();
            v.acquisitions = student->acquisitions.size();
            v.setPoint = KorPosEnDegres(1, board->SetPoint());
            v.arm = KorPosEnDegres(1, board->Position());
            v.angleShown = Real(w, kAngle);
            v.next16 = EchelonTp2Page16G;
            v.next17 = EchelonTp2Page17G;
            v.bar = BarPixels(w, folder / "page.png");
            into.push_back(v);
            return true;
        });
    }
    void Next() { user->Press(kPanneaux, kPanneau, kSuivant); }
    void Previous() { user->Press(kPanneaux, kPanneau, kPrecedent); }
    void F1() { user->PressShortcut(kPanneaux, kPanneau, "F1"); }
    void Quit() { user->Press(kPanneaux, kPanneau, kQuitter); }

    OrderSpy spy{sim_};
    Student* student = nullptr;
    sim::SimBoard* board = nullptr;
    std::vector<std::string> pages;
    std::size_t seenOrders = 0, seenPlacements = 0;
};

// The experiments: masses, plane (1 horizontal), step in degrees.
struct Experiment {
    int page, masses, plane, degrees;
};
const Experiment kExperiments[] = {
    {3, 0, 0, 60},  {5, 2, 0, 45},  {7, 0, 0, 45},  {8, 2, 0, 45},  {9, 2, 1, 45},  {10, 0, 1, 45}, {11, 2, 0, 30},
    {12, 0, 0, 30}, {13, 0, 1, 30}, {14, 2, 1, 30}, {15, 0, 0, 60}, {16, 1, 0, 60}, {17, 0, 1, 60},
};
const Experiment* ExperimentOf(int page) {
    for (const Experiment& e : kExperiments)
        if (e.page == page) return &e;
    return nullptr;
}

// What a page shows when it arrives.
struct Shows {
    int page;
    const char* heading;
    int previous, next, f1, curves, stop, gains, domain;
    const char* f1Label;   // UTF-8; null: not checked
    int f1Top;
};
const char* const k60 = "Bras à 60°\n(F1)";
const char* const k45 = "Bras à 45°\n(F1)";
const char* const k30 = "Bras à 30°\n(F1)";
const char* const kStep = "Echelon\n(F1)";
const char* const kT1 = "STABILITE, PRECISION, RAPIDITE D'UN SYSTEME ASSERVI";
const char* const kT2 = "DESCRIPTION DU TP";
const char* const kT3 = "1 - REPONSE D'UN SYSTEME ASSERVI";
const char* const kT5 = "2 - STABILITE";
const char* const kT11 = "3 - PRECISION";
const char* const kT15 = "4 - RAPIDITE";
const char* const kT18 = "FIN DU TP";

// Forward, F1 pressed on each experiment page before going on.
const Shows kForward[] = {
    {1, kT1, 0, 1, 0, 0, 0, 0, 1, nullptr, 0},   {2, kT2, 1, 1, 0, 0, 0, 0, 0, nullptr, 0},
    {3, kT3, 1, 1, 1, 0, 0, 0, 0, k60, 220},     {4, kT3, 1, 1, 0, 1, 0, 0, 0, nullptr, 0},
    {5, kT5, 1, 1, 1, 0, 0, 0, 0, k45, 280},     {6, kT5, 1, 1, 0, 0, 1, 1, 0, nullptr, 0},
    {7, kT5, 1, 1, 1, 0, 0, 1, 0, k45, 280},     {8, kT5, 1, 1, 1, 0, 0, 1, 0, k45, 280},
    {9, kT5, 1, 1, 1, 0, 0, 1, 0, k45, 280},     {10, kT5, 1, 1, 1, 0, 0, 0, 0, k45, 210},
    {11, kT11, 1, 1, 1, 0, 0, 0, 0, k30, 280},   {12, kT11, 1, 1, 1, 0, 0, 0, 0, k30, 230},
    {13, kT11, 1, 1, 1, 0, 0, 0, 0, k30, 230},   {14, kT11, 1, 1, 1, 0, 0, 0, 0, k30, 230},
    {15, kT15, 1, 1, 1, 0, 0, 0, 0, k60, 280},   {16, kT15, 1, 1, 1, 0, 0, 0, 0, kStep, 220},
    {17, kT15, 1, 1, 1, 0, 0, 0, 0, kStep, 220}, {18, kT18, 1, 0, 0, 0, 0, 0, 0, nullptr, 0},
};
// Back from page 18, without any experiment.
const Shows kBackward[] = {
    {17, kT15, 1, 1, 1, 0, 0, 0, 0, kStep, 220}, {16, kT15, 1, 1, 1, 0, 0, 0, 0, kStep, 220},
    {15, kT15, 1, 1, 1, 0, 0, 0, 0, k60, 280},   {14, kT11, 1, 1, 1, 0, 0, 0, 0, k30, 230},
    {13, kT11, 1, 1, 1, 0, 0, 0, 0, k30, 230},   {12, kT11, 1, 1, 1, 0, 0, 0, 0, k30, 230},
    {11, kT11, 1, 1, 1, 0, 0, 0, 0, k30, 280},   {10, kT5, 1, 1, 1, 0, 0, 0, 0, k45, 210},
    {9, kT5, 1, 1, 1, 0, 0, 1, 0, k45, 280},     {8, kT5, 1, 1, 1, 0, 0, 1, 0, k45, 280},
    {7, kT5, 1, 1, 1, 0, 0, 1, 0, k45, 280},     {6, kT5, 1, 1, 0, 0, 1, 1, 0, nullptr, 0},
    {5, kT5, 1, 1, 1, 0, 0, 0, 0, k45, 280},     {4, kT3, 1, 1, 0, 0, 0, 0, 0, nullptr, 0},
    {3, kT3, 1, 1, 1, 0, 0, 0, 0, k60, 220},     {2, kT2, 1, 1, 0, 0, 0, 0, 0, nullptr, 0},
    {1, kT1, 0, 1, 0, 0, 0, 0, 1, nullptr, 0},
};

void ExpectShows(const View& v, const Shows& s, const std::vector<std::string>& pages) {
    SCOPED_TRACE("page " + std::to_string(s.page));
    EXPECT_EQ(rte::Cp1252ToUtf8(v.heading), s.heading);
    ASSERT_GE(pages.size(), static_cast<std::size_t>(s.page));
    EXPECT_EQ(v.text, pages[static_cast<std::size_t>(s.page - 1)]);
    EXPECT_EQ(v.shown.at(kPrecedent), s.previous);
    EXPECT_EQ(v.shown.at(kSuivant), s.next);
    EXPECT_EQ(v.shown.at(kF1), s.f1);
    EXPECT_EQ(v.shown.at(kCourbes), s.curves);
    EXPECT_EQ(v.shown.at(kArreterOscillations), s.stop);
    EXPECT_EQ(v.gainsShown, s.gains);
    EXPECT_EQ(v.shown.at(kDomaine), s.domain);
    EXPECT_NEAR(v.angleShown, v.arm, 0.5);
    // The progress bar follows the page number, full on the last page.
    EXPECT_EQ(v.bar, kBarLength * s.page / kPages);
    if (s.domain) {
        EXPECT_EQ(rte::Cp1252ToUtf8(v.domain), "Domaine d'étude : Performances d'un système asservi");
    }
    if (s.f1Label) {
        EXPECT_EQ(rte::Cp1252ToUtf8(v.f1), s.f1Label);
        EXPECT_EQ(v.f1Top, s.f1Top);
    }
}

void ExpectAcquisition(const Student::Acquisition& a, const Experiment& e) {
    SCOPED_TRACE("acquisition on page " + std::to_string(a.page));
    EXPECT_EQ(a.page, e.page);
    EXPECT_EQ(a.kind, kKorDynEchelon);
    EXPECT_EQ(a.axis, 1);
    EXPECT_EQ(a.amplitude, KorPasEnPts(1, e.degrees));
    EXPECT_EQ(a.load, e.masses);
    EXPECT_EQ(a.plane, e.plane);
    // From the arm at 0°, the set-point steps by the amplitude and the arm follows.
    EXPECT_NEAR(a.setPointFrom, KorPosEnPts(1, 0.0), KorPasEnPts(1, 1.0));
    EXPECT_NEAR(a.positionFrom, KorPosEnPts(1, 0.0), KorPasEnPts(1, 3.0));
    EXPECT_EQ(a.setPointTo - a.setPointFrom, a.amplitude);
    EXPECT_GT(a.positionTo - a.positionFrom, a.amplitude * 3 / 4);
    EXPECT_NE(a.title.find(KorDynTexteCharge(e.masses)), std::string::npos) << a.title;
    EXPECT_NE(a.title.find(KorDynTextePlan(e.plane)), std::string::npos) << a.title;
    // Settled within the exercise's 2000 ms: the figures the page asks the
    // student to read are there.
    EXPECT_EQ(a.analysis.rfind("1er dépassement", 0), 0u) << a.analysis;
}

// ---- The walk ---------------------------------------------------------------------------------

TEST_F(Exercise2, AStudentWalksEveryPageForwardWithItsExperimentsThenBackAndQuits) {
    Connected(20.0);
    std::vector<View> forward, pressed, backward, stopped;
    // Forward: on each experiment page the student sets the arm as asked
    // and presses F1 (twice on page 9, three times on page 16).
    for (int page = 1; page <= kPages; ++page) {
        Look(page, forward);
        if (const Experiment* e = ExperimentOf(page)) {
            Arm(e->masses, e->plane == 1);
            const int presses = page == 9 ? 2 : (page == 16 ? 3 : 1);
            for (int i = 0; i < presses; ++i) {
                F1();
                Look(page, pressed);
            }
        }
        if (page < kPages) Next();
    }
    // Back to page 1; on page 6 the student stops the oscillations.
    for (int page = kPages - 1; page >= 1; --page) {
        Previous();
        Look(page, backward);
        if (page == 6) {
            user->Press(kPanneaux, kPanneau, kArreterOscillations);
            Look(6, stopped);
        }
    }
    Quit();
    EXPECT_EQ(KdxTp2(), 0);

    ASSERT_EQ(forward.size(), std::size(kForward));
    ASSERT_EQ(backward.size(), std::size(kBackward));
    ASSERT_EQ(stopped.size(), 1u);
    for (std::size_t i = 0; i < forward.size(); ++i) ExpectShows(forward[i], kForward[i], pages);
    for (std::size_t i = 0; i < backward.size(); ++i) ExpectShows(backward[i], kBackward[i], pages);
    auto arriving = [&](std::vector<View>& views, int page) -> const View& {
        return *std::find_if(views.begin(), views.end(), [page](const View& v) { return v.page == page; });
    };

    // Gains: the exercise's on entry; page 6's unstable ones, loaded each
    // time it shows and KI cut by the stop; the stable ones back whichever
    // way page 6 is left. Pages 8 and 9 only write the table.
    const std::vector<std::vector<int>> none, stable = {{150, 0, 0}}, unstable = {{100, 60, 0}};
    for (const View& v : forward) {
        SCOPED_TRACE("forward to page " + std::to_string(v.page));
        EXPECT_EQ(v.gainsSent, v.page == 1 ? stable : v.page == 6 ? unstable : v.page == 7 ? stable : none);
        EXPECT_EQ(v.boardGains, v.page == 6 ? unstable[0] : stable[0]);
    }
    for (const View& v : pressed) EXPECT_EQ(v.gainsSent, none) << "F1 on page " << v.page;
    for (const View& v : backward) {
        SCOPED_TRACE("back to page " + std::to_string(v.page));
        EXPECT_EQ(v.gainsSent, v.page == 6 ? unstable : v.page == 5 ? stable : none);
        EXPECT_EQ(v.boardGains, v.page == 6 ? unstable[0] : stable[0]);
    }
    EXPECT_EQ(stopped[0].gainsSent, (std::vector<std::vector<int>>{{100, 0, 0}}));
    EXPECT_EQ(stopped[0].boardGains, (std::vector<int>{100, 0, 0}));
    // The gains shown: page 6's as loaded, KI still 60 after the stop; the
    // stable ones on pages 7 to 9.
    for (const View* v : std::vector<const View*>{&arriving(forward, 6), &arriving(backward, 6), &stopped[0]})
        EXPECT_EQ(std::vector<int>({v->kp, v->ki, v->kd}), unstable[0]);
    for (int page : {7, 8, 9}) {
        for (const View* v : std::vector<const View*>{&arriving(forward, page), &arriving(backward, page)})
            EXPECT_EQ(std::vector<int>({v->kp, v->ki, v->kd}), stable[0]) << page;
    }

    // The arm placed at 0° on arriving at each experiment page, the arm
    // standing where the step before left it; page 6 asks for 45° when the
    // arm stands elsewhere (back from page 7).
    const std::vector<std::string> zero = {"Bras à 0°"}, nothing;
    for (const View& v : forward) EXPECT_EQ(v.placements, ExperimentOf(v.page) ? zero : nothing) << v.page;
    for (const View& v : backward) {
        const std::vector<std::string> asked =
            v.page == 17 || v.page == 5 ? zero : v.page == 6 ? std::vector<std::string>{"Bras à 45°"} : nothing;
        EXPECT_EQ(v.placements, asked) << "back to page " << v.page;
    }

    // F1: one step per experiment from the arm at 0°, placed first when it
    // stands elsewhere (the second press on page 9); page 16 alternates a
    // step and a return to 0° without acquisition. The F1 and curves
    // buttons show after each press.
    std::vector<Experiment> expected;
    for (const Experiment& e : kExperiments) {
        expected.push_back(e);
        if (e.page == 9 || e.page == 16) expected.push_back(e);
    }
    ASSERT_EQ(student->acquisitions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ExpectAcquisition(student->acquisitions[i], expected[i]);
    ASSERT_EQ(pressed.size(), expected.size() + 1);
    std::size_t acquired = 0;
    for (std::size_t i = 0; i < pressed.size(); ++i) {
        const View& v = pressed[i];
        SCOPED_TRACE("press " + std::to_string(i) + " on page " + std::to_string(v.page));
        EXPECT_EQ(v.shown.at(kF1), 1);
        EXPECT_EQ(v.shown.at(kCourbes), 1);
        const bool back = v.page == 16 && i > 0 && pressed[i - 1].page == 16 && pressed[i - 1].next16 < 0;
        if (!back) ++acquired;
        EXPECT_EQ(v.acquisitions, acquired);
        EXPECT_EQ(v.placements, i > 0 && pressed[i - 1].page == 9 && v.page == 9 ? zero : nothing);
    }
    // Page 16: step, back to 0° (the set-point there, the arm within a
    // degree), step; page 17 starts from its own value.
    std::vector<const View*> on16;
    for (const View& v : pressed)
        if (v.page == 16) on16.push_back(&v);
    ASSERT_EQ(on16.size(), 3u);
    EXPECT_EQ(on16[0]->next16, -60);
    EXPECT_NEAR(on16[0]->setPoint, 60.0, 0.1);
    EXPECT_EQ(on16[1]->next16, 60);
    EXPECT_NEAR(on16[1]->setPoint, 0.0, 0.1);
    EXPECT_NEAR(on16[1]->arm, 0.0, 2.0);
    EXPECT_EQ(on16[2]->next16, -60);
    EXPECT_EQ(on16[2]->next17, 60);
    EXPECT_EQ(pressed.back().page, 17);
    EXPECT_EQ(pressed.back().next17, -60);
    EXPECT_EQ(backward.back().acquisitions, expected.size());

    // When each gain order left: the exercise's as the status said so; page
    // 6's once its text showed; the stable ones back with the text box
    // emptied and page 6's number still shown, before the next page showed
    // anything; the configuration file's once the window had gone.
    std::vector<Sent> sent;
    for (const Order& o : spy.orders)
        if (o.letter == 'H')
            sent.push_back({{o.params[1], o.params[2], o.params[3]}, o.pageShown, !o.text.empty(), o.status});
    const Sent init{stable[0], 1, false, "PATIENCE !!! : DIALOGUE AVEC LA CARTE KOR."};
    const Sent shown6{unstable[0], 6, true, ""}, left6{stable[0], 6, false, ""}, cut{{100, 0, 0}, 6, true, ""};
    const Sent file{{120, 0, 0}, -1, false, ""};
    EXPECT_EQ(sent, (std::vector<Sent>{init, shown6, left6, shown6, cut, left6, file}));

    EXPECT_TRUE(student->messages.empty());
    // The exit: the files' settings back on the board and in the record.
    EXPECT_EQ(board->Kp(), 120);
    EXPECT_EQ(KorDynG.duree(), 333);
    EXPECT_EQ(Window(), 0);
    EXPECT_EQ(NumPageG, 0);
}

TEST_F(Exercise2, ThePagesThatAlternateKeepWhereTheyWereWhenTheExerciseOpensAgain) {
    Connected(0.0);
    // Left by an earlier visit: page 16 due to bring the arm back, page 17
    // due for a step.
    EchelonTp2Page16G = -60;
    EchelonTp2Page17G = 60;
    std::vector<View> seen;
    for (int page = 2; page <= 16; ++page) Next();
    Look(16, seen);
    Arm(1, false);
    F1();
    Look(16, seen);
    F1();
    Look(16, seen);
    Next();
    Arm(0, true);
    F1();
    Look(17, seen);
    Quit();
    EXPECT_EQ(KdxTp2(), 0);

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].next16, -60);
    // Back to 0° first: the arm stands there already, nothing is acquired.
    EXPECT_EQ(seen[1].acquisitions, 0u);
    EXPECT_EQ(seen[1].next16, 60);
    EXPECT_NEAR(seen[1].setPoint, 0.0, 0.1);
    EXPECT_EQ(seen[2].acquisitions, 1u);
    EXPECT_EQ(seen[2].next16, -60);
    EXPECT_EQ(seen[3].acquisitions, 2u);
    EXPECT_EQ(seen[3].next17, -60);
    ASSERT_EQ(student->acquisitions.size(), 2u);
    ExpectAcquisition(student->acquisitions[0], {16, 1, 0, 60});
    ExpectAcquisition(student->acquisitions[1], {17, 0, 1, 60});
    // The values stay as the presses left them after the exit.
    EXPECT_EQ(EchelonTp2Page16G, -60);
    EXPECT_EQ(EchelonTp2Page17G, -60);
}

TEST_F(Exercise2, F1OnAPageWithoutExperimentSaysTheMoveIsImpossibleThenShowsItsButtons) {
    Connected(20.0);
    const int w = LoadPanel(0, kPanneaux, kPanneau);
    ASSERT_GT(w, 0);
    DisplayPanel(w);
    struct Case {
        int page;
        int event;
        bool said;
    };
    const Case cases[] = {
        {1, EVENT_COMMIT, true},       {2, EVENT_COMMIT, true},  {4, EVENT_COMMIT, true},
        {6, EVENT_COMMIT, true},       {18, EVENT_COMMIT, true}, {0, EVENT_COMMIT, true},
        {3, EVENT_LEFT_CLICK, false},  {4, EVENT_LEFT_CLICK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " event " + std::to_string(c.event));
        student->messages.clear();
        spy.orders.clear();
        SetCtrlAttribute(w, kF1, ATTR_VISIBLE, 0);
        SetCtrlAttribute(w, kCourbes, ATTR_VISIBLE, 0);
        NumPageG = c.page;
        EXPECT_EQ(FTp2KdxBpF1(w, kF1, c.event, nullptr, 0, 0), 0);
        if (c.said) {
            ASSERT_EQ(student->messages.size(), 1u);
            EXPECT_EQ(student->messages[0].title, "ERREUR BRAS");
            EXPECT_EQ(student->messages[0].text, "MOUVEMENT IMPOSSIBLE");
        } else {
            EXPECT_TRUE(student->messages.empty());
        }
        EXPECT_EQ(Attr(w, kF1, ATTR_VISIBLE), c.said ? 1 : 0);
        EXPECT_EQ(Attr(w, kCourbes, ATTR_VISIBLE), c.said ? 1 : 0);
        EXPECT_TRUE(spy.orders.empty());
        EXPECT_TRUE(student->acquisitions.empty());
        EXPECT_TRUE(student->placements.empty());
    }
    DiscardPanel(w);
}

TEST_F(Exercise2, OnTheInstabilityPageTheArmSwingsAboutFortyFiveDegreesUntilTheStopButton) {
    // No mass on the arm: brought to 45° on the stable setting, then KP 100
    // and KI 60 loaded. The arm does not stay where it was put: it swings
    // about 45° and goes on swinging; the stop button lets it settle.
    Connected(0.0);
    Next();
    Next();
    Next();
    Next();
    Next();
    auto watch = [this](const std::string& what, double& lo, double& hi) {
        auto turns = std::make_shared<int>(0);
        user->Do(what, [this, turns, &lo, &hi] {
            const int w = Window();
            if (!w || NumPageG != 6 || uisim::TopPopup() != 0) return false;
            clock_.Advance(0.02);
            // 30 s of the engine's clock; the last 10 s are kept.
            if (++*turns > 1000) {
                lo = std::min(lo, Real(w, kAngle));
                hi = std::max(hi, Real(w, kAngle));
            }
            return *turns >= 1500;
        });
    };
    double lo = 1e9, hi = -1e9, lo0 = 1e9, hi0 = -1e9;
    watch("watch the arm", lo, hi);
    user->Press(kPanneaux, kPanneau, kArreterOscillations);
    watch("watch the arm once stopped", lo0, hi0);
    Quit();
    EXPECT_EQ(KdxTp2(), 0);
    EXPECT_LT(lo, 45.0);
    EXPECT_GT(hi, 45.0);
    EXPECT_GT(hi - lo, 0.4);
    EXPECT_NEAR(lo0, 45.0, 1.0);
    EXPECT_LT(hi0 - lo0, 0.1);
}

TEST_F(Exercise2, TheStopButtonCutsTheIntegralGainOnTheBoardsOnlyOnACommit) {
    sim::SimBoard& b = Connected(0.0);
    KorCarte c = KorG.carte(1);
    c.setKp(100);
    c.setKi(60);
    KorChargerCarte();
    spy.orders.clear();
    EXPECT_EQ(FTp2KdxArreterOscillations(0, kArreterOscillations, EVENT_LEFT_CLICK, nullptr, 0, 0), 0);
    EXPECT_TRUE(spy.orders.empty());
    EXPECT_EQ(FTp2KdxArreterOscillations(0, kArreterOscillations, EVENT_COMMIT, nullptr, 0, 0), 0);
    EXPECT_EQ(spy.Gains(), (std::vector<std::vector<int>>{{100, 0, 0}}));
    EXPECT_EQ(KorG.carte(1).ki(), 0);
    EXPECT_EQ(b.Ki(), 0);
    EXPECT_EQ(b.Kp(), 100);
    EXPECT_TRUE(b.Powered());
}

// The text box shows no scroll bar and does not wrap: each line of each
// page must fit its width, and each page its height.
TEST_F(Exercise2, EveryPageOfTheTextFitsTheTextBox) {
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(kPages));
    const int w = LoadPanel(0, kPanneaux, kPanneau);
    ASSERT_GT(w, 0);
    const int width = Attr(w, kTexte, ATTR_WIDTH), height = Attr(w, kTexte, ATTR_HEIGHT);
    DiscardPanel(w);
    // The text box's font, and the margin its document keeps on each side.
    QFont font("Liberation Sans");
    font.setPointSize(10);
    ASSERT_EQ(QFontInfo(font).family(), "Liberation Sans");
    const QFontMetrics metrics(font);
    constexpr int kMarge = 4;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const QStringList lines = QString::fromStdString(rte::Cp1252ToUtf8(pages[p])).split('\n', Qt::SkipEmptyParts);
        int count = 0;
        for (std::size_t at = 0; (at = pages[p].find('\n', at)) != std::string::npos; ++at) ++count;
        EXPECT_LE(count * metrics.lineSpacing() + 2 * kMarge, height) << count << " lines";
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line) + 2 * kMarge, width) << line.toStdString();
    }
}

}  // namespace

// The simulator ended on page 3: the loss is told once (its error, then
// every axis absent). The angle box keeps the last angle read, not one
// decoded from no answer. F1 then shows the experiment cannot run, dimmed,
// and two presses acquire nothing; leaving puts the file's settings back
// without opening the lost link again, and so without a word more.
TEST_F(Exercise2, AfterTheArmIsUnpluggedF1IsDimmedAndLeavingTellsNothingMore) {
    Connected(0.0);
    Next();
    Next();
    std::vector<View> seen;
    Look(3, seen);
    user->Do("end the simulator", [this] {
        sim_.Unplug(2);
        return true;
    });
    std::vector<uisim::Result> presses;
    int f1Dimmed = -1;
    user->Do("press F1 twice", [&] {
        const int w = Window();
        if (!w || uisim::TopPopup() != 0 || student->messages.size() < 2) return false;
        f1Dimmed = Attr(w, kF1, ATTR_DIMMED);
        for (int i = 0; i < 2; ++i) presses.push_back(uisim::PressShortcut(w, "F1"));
        return true;
    });
    Look(3, seen);
    Quit();
    EXPECT_EQ(KdxTp2(), 0);
    ASSERT_TRUE(user->ScriptDone());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].angleShown, seen[0].arm, 0.5);
    EXPECT_NE(seen[0].angleShown, KorPosEnDegres(1, 0));  // what a board that never answers gives
    EXPECT_EQ(seen[1].angleShown, seen[0].angleShown);
    EXPECT_EQ(f1Dimmed, 1);
    EXPECT_EQ(presses, (std::vector<uisim::Result>{uisim::Result::kDimmed, uisim::Result::kDimmed}));
    EXPECT_TRUE(student->acquisitions.empty());
    ASSERT_EQ(student->messages.size(), 2u);
    EXPECT_EQ(student->messages[0].title.rfind("ERREUR KOR 30", 0), 0u) << student->messages[0].title;
    EXPECT_EQ(student->messages[1].title, "COMMUNICATION CARTES KOR :");
    // The file's gains back, the lost board still absent.
    EXPECT_EQ(KorG.carte(1).kp(), 120);
    EXPECT_FALSE(KorCartePresente(1));
    EXPECT_EQ(Window(), 0);
}

}  // namespace exercise2_test
