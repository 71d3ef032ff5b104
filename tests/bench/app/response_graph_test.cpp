// The graph window on records made by hand: curves, axes, the zero and
// reference lines, the cursor and its values, the analysis text, printing,
// saving, the last curve, and curve files from outside that hold anything.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <utility>

#include "bench/rte/cp1252.h"
#include "bench/rte/paths.h"
#include "bench/rte/whole_files.h"
#include "response_fixture.h"

namespace response_graph_test {
namespace {

using namespace kor_dyn_graphe;

// A person who notes what the window shows when the print starts.
class PrintWatcher : public testsupport::ScriptedUser {
public:
    // Notes the state before handing over to the base class, which still gives the scripted
    // printer answer. A control whose attribute cannot be read stays at -1, so it cannot pass for
    // a hidden one (0).
    rte::ui::PrintChoice ChoosePrinter(bool showDialog, const std::string& pdfFile) override {
        const int g = uisim::FindPanel("FenDyn.uir", kPanneau);
        for (int id : kCachesImpression) {
            int v = -1;
            GetCtrlAttribute(g, id, ATTR_VISIBLE, &v);
            visibleAtPrint[id] = v;
        }
        // A count and not a flag: the test expects exactly 1, so a second print request under the
        // wait cursor would show as well.
        if (GetWaitCursorState()) ++waitCursorAtPrint;
        return ScriptedUser::ChoosePrinter(showDialog, pdfFile);
    }
    std::map<int, int> visibleAtPrint;
    int waitCursorAtPrint = 0;
};

// Tests build a record in KorDynG, queue the user's steps, and only then call Show, because the
// steps play while the window runs. Controls have to be read inside those steps: once Show is
// back, the panel is gone and only the captured values and the globals are left to check.
class GraphWindow : public ResponseFixture {
protected:
    // A step of +1000 from 1000, peak 2100 at 100 ms, on the 5 % band's
    // edge (within it) from 150 ms, at rest on 2000 from 200 ms.
    static int ExamplePosition(int i) {
        if (i == 0) return 1000;
        // Both slopes meet at the peak: i = 10 gives 1000 + 1100 = 2100. Then i = 15 gives 2100 -
        // 50 = 2050, which is 2000 plus 5 % of the 1000-point step, and i = 20 gives 2000, so the
        // rest level follows without a jump.
        if (i <= 10) return 1000 + 110 * i;
        if (i <= 20) return 2100 - 10 * (i - 10);
        return 2000;
    }
    // The board goes into the table first, since the conversions to degrees need its points per
    // radian. The default 40 samples run from 0 to 390 ms.
    static void Example(int n = 40) {
        BoardOneInTable();
        StepRecord(n, 1000, 2000, ExamplePosition);
    }
    // The plots of graph 9 by handle, with their axis.
    static std::map<int, int> Plots(int g) {
        std::map<int, int> plots;
        // Handles are found by probing: one that is not on the graph makes the call return an
        // error and is skipped. The map is sorted by handle, which the trapezoid test relies on to
        // look at the last two plots. A handle of 64 or more would be missed.
        for (int h = 1; h < 64; ++h) {
            int axis = 0;
            if (GetPlotAttribute(g, kGraphe, h, ATTR_PLOT_YAXIS, &axis) == 0) plots[h] = axis;
        }
        return plots;
    }
    static void Range(int g, int axis, int* mode, double* lo, double* hi) { GetAxisScalingMode(g, kGraphe, axis, mode, lo, hi); }
    // Returns once the script has quit the window, so a test that queues no way out would leave it
    // open. `identification` is the caller's permission for the identification button.
    void Show(int identification = 1, const std::string& file = "") { KorDynFenetreCourbes(0, file, identification); }
};

TEST_F(GraphWindow, SetPointAndPositionOnTheLeftAxisWithTheirReferenceLineAndNoRightAxis) {
    Example();
    std::map<int, int> plots;
    int leftMode = -1, rightMode = -1;
    double lo = 0, hi = 0, rlo = 0, rhi = 0;
    int plotColour = -1;
    OnTheGraph([&](int g) {
        plots = Plots(g);
        Range(g, VAL_LEFT_YAXIS, &leftMode, &lo, &hi);
        Range(g, VAL_RIGHT_YAXIS, &rightMode, &rlo, &rhi);
        GetCtrlAttribute(g, kGraphe, ATTR_PLOT_BGCOLOR, &plotColour);
    });
    Show();
    // Position, set-point, then the reference line at the first position.
    ASSERT_EQ(plots.size(), 3u);
    EXPECT_EQ(KorDynPlotG[kKorDynPosition], 1);
    EXPECT_EQ(KorDynPlotG[kKorDynConsigne], 2);
    EXPECT_EQ(KorDynPlotZeroCourbesG, 3);
    // With no channel on the right axis, no zero line is drawn for it.
    EXPECT_EQ(KorDynPlotZeroCourantG, 0);
    for (const auto& [h, axis] : plots) EXPECT_EQ(axis, VAL_LEFT_YAXIS) << h;
    EXPECT_EQ(leftMode, VAL_MANUAL);
    // The range is the samples' extremes, 1000 and 2100, widened by 50 points on each side.
    EXPECT_DOUBLE_EQ(lo, 1000 - 50);
    EXPECT_DOUBLE_EQ(hi, 2100 + 50);
    EXPECT_EQ(rightMode, VAL_AUTOSCALE);
    EXPECT_EQ(plotColour, 0xFFFFFF);
    EXPECT_EQ(KorDynMinVoie(kKorDynPosition), 1000);
    EXPECT_EQ(KorDynMaxVoie(kKorDynPosition), 2100);
    EXPECT_EQ(FKorDynGraphG, 0);
}

TEST_F(GraphWindow, RightAxisChannelsAreScaledTo230AndTheCommandDrawnAsRead) {
    Example();
    KorDynReponse& r = KorDynG;
    for (int v : {kKorDynCommande, kKorDynCourant, kKorDynVitesseAxe, kKorDynVoie6}) r.setAffichee(v, 1);
    for (int i = 0; i < r.echantillons(); ++i) {
        // The command's extremes, 200 and -40, differ from a 230 peak on purpose: if it were
        // scaled like the current, its maximum would no longer read 200.
        r.setEchantillon(kKorDynCommande, i, i < 10 ? 200 : -40);
        r.setEchantillon(kKorDynCourant, i, i < 10 ? 1150 : -575);   // factor 0.2
        r.setEchantillon(kKorDynVoie6, i, 0);                         // all zero: factor 1
    }
    std::map<int, int> plots;
    int mode = -1;
    double lo = 0, hi = 0;
    OnTheGraph([&](int g) {
        plots = Plots(g);
        Range(g, VAL_RIGHT_YAXIS, &mode, &lo, &hi);
    });
    Show();
    for (int v : {kKorDynCommande, kKorDynCourant, kKorDynVitesseAxe, kKorDynVoie6}) {
        // Asserted before the lookup, because operator[] on the map would quietly add an entry for
        // a handle that does not exist.
        ASSERT_GT(KorDynPlotG[v], 0) << v;
        EXPECT_EQ(plots[KorDynPlotG[v]], VAL_RIGHT_YAXIS) << v;
    }
    ASSERT_GT(KorDynPlotZeroCourantG, 0);
    EXPECT_EQ(plots[KorDynPlotZeroCourantG], VAL_RIGHT_YAXIS);
    // The largest magnitude is brought to 230: 230 / 1150 = 0.2, and -575 * 0.2 = -115. A channel
    // of zeros has no peak to divide by, hence its factor of 1.
    EXPECT_DOUBLE_EQ(KorDynFacteurVoie(kKorDynCourant), 0.2);
    EXPECT_DOUBLE_EQ(KorDynFacteurVoie(kKorDynVoie6), 1.0);
    EXPECT_EQ(KorDynMaxVoie(kKorDynCourant), 230);
    EXPECT_EQ(KorDynMinVoie(kKorDynCourant), -115);
    EXPECT_EQ(KorDynMaxVoie(kKorDynCommande), 200);
    // The axis speed was computed, smoothed and scaled to a 230 peak.
    EXPECT_EQ(std::max(std::abs(KorDynMaxVoie(kKorDynVitesseAxe)), std::abs(KorDynMinVoie(kKorDynVitesseAxe))), 230);
    EXPECT_EQ(r.echantillon(kKorDynVitesseAxe, 0), 0);
    EXPECT_EQ(mode, VAL_MANUAL);
    // The range covers the lowest of the command (-40), the scaled current (-115), the scaled
    // speed and the zero line, less a margin of 10. At the top the peak is 230 plus the same
    // margin.
    EXPECT_DOUBLE_EQ(lo, std::min({-40, -115, KorDynMinVoie(kKorDynVitesseAxe), 0}) - 10.0);
    EXPECT_DOUBLE_EQ(hi, 230 + 10.0);
}

TEST_F(GraphWindow, TheCursorStartsHalfWayOnTheFirstShownChannelWithItsValues) {
    // An odd count, so that sample 20 is the exact middle of 0 to 40.
    Example(41);
    int plot = 0, index = -1, indexControl = -1, time = -1;
    double setPoint = 0, position = 0;
    std::string setPointUnit, commandUnit;
    int precision = -1;
    OnTheGraph([&](int g) {
        GetGraphCursorIndex(g, kGraphe, 1, &plot, &index);
        indexControl = Val(g, kIndice);
        time = Val(g, kTemps);
        setPoint = Real(g, kValeur[kKorDynConsigne]);
        position = Real(g, kValeur[kKorDynPosition]);
        setPointUnit = Label(g, kValeur[kKorDynConsigne]);
        commandUnit = Label(g, kValeur[kKorDynCommande]);
        precision = Attr(g, kValeur[kKorDynPosition], ATTR_PRECISION);
    });
    Show();
    // The cursor rides on the set-point even though the position's curve is drawn first and has
    // the lower handle.
    EXPECT_EQ(plot, KorDynPlotG[kKorDynConsigne]);
    // 41 / 2 = 20 in whole numbers, and samples 10 ms apart put that at 200 ms. The position there
    // is 2100 - 100 = 2000, equal to the set-point.
    EXPECT_EQ(index, 20);
    EXPECT_EQ(indexControl, 20);
    EXPECT_EQ(time, 200);
    EXPECT_NEAR(setPoint, KorPosEnDegres(1, 2000), 1e-9);
    EXPECT_NEAR(position, KorPosEnDegres(1, 2000), 1e-9);
    EXPECT_EQ(U(setPointUnit), "°");
    EXPECT_EQ(commandUnit, "volts");
    EXPECT_EQ(precision, 1);
}

TEST_F(GraphWindow, RawUnitsShowTheSamplesAsTheyAre) {
    Example();
    KorDynG.setUnites(1);
    KorDynG.setAffichee(kKorDynCourant, 1);
    // Put at sample 20 because the cursor starts there: 40 / 2. No other sample of the current is
    // set, so the box can only show 2111 by reading this one.
    KorDynG.setEchantillon(kKorDynCourant, 20, 2111);
    double position = 0, courant = 0;
    std::string unit, name;
    OnTheGraph([&](int g) {
        position = Real(g, kValeur[kKorDynPosition]);
        courant = Real(g, kValeur[kKorDynCourant]);
        unit = Label(g, kValeur[kKorDynPosition]);
        name = Text(g, kNomVoie6);
    });
    Show();
    EXPECT_EQ(position, 2000);
    EXPECT_EQ(courant, 2111);
    EXPECT_EQ(unit, "pts");
    EXPECT_EQ(U(name), "Entrée ANA");
}

TEST_F(GraphWindow, TheChannelsNotRecordedVanishAgainstThePanel) {
    Example();
    // A colour of its own for a channel that is not shown, to prove that the window does not use
    // it.
    KorDynG.setCouleur(kKorDynCommande, 0x123456);
    // All starting values differ, so a control that was not read cannot compare equal to the
    // panel's colour by accident.
    int panelColour = -1, swatch = -2, box = -3, recordedSwatch = -4, modelVisible = -1;
    OnTheGraph([&](int g) {
        GetPanelAttribute(g, ATTR_BACKCOLOR, &panelColour);
        swatch = Val(g, kCouleur[kKorDynCommande]);
        box = Attr(g, kValeur[kKorDynCommande], ATTR_TEXT_BGCOLOR);
        recordedSwatch = Val(g, kCouleur[kKorDynPosition]);
        modelVisible = Attr(g, kValeur[kKorDynModele], ATTR_VISIBLE);
    });
    Show();
    EXPECT_EQ(swatch, panelColour);
    EXPECT_EQ(box, panelColour);
    EXPECT_EQ(recordedSwatch, 0x008000);
    EXPECT_EQ(modelVisible, 0);
}

TEST_F(GraphWindow, TheAnalysisTextShowsOnRequestAndGoesWhenTheGraphIsCommitted) {
    Example(50);
    struct Seen {
        int textVisible, buttonDimmed;
    };
    std::vector<Seen> seen;
    // Queues one more look each time it is called; the three looks fall before the button, after
    // it, and after the cursor is let go. Returning false makes the user try again until the
    // window is there.
    auto look = [&] {
        user->Do("look", [&] {
            const int g = Graph();
            if (!g) return false;
            seen.push_back({Attr(g, kTexteAnalyse, ATTR_VISIBLE), Attr(g, kAnalyse, ATTR_DIMMED)});
            return true;
        });
    };
    std::string text;
    look();
    user->Press("FenDyn.uir", kPanneau, kAnalyse);
    look();
    user->Do("read the text", [&] {
        text = Text(Graph(), kTexteAnalyse);
        return true;
    });
    // At 300 ms both curves are at rest on 2000, so the drop lands on a real sample; letting go
    // commits the graph, which takes the text away.
    user->DragGraphCursor("FenDyn.uir", kPanneau, kGraphe, 300, 2000);
    look();
    user->Press("FenDyn.uir", kPanneau, kQuitter);
    Show();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].textVisible, 0);
    EXPECT_EQ(seen[0].buttonDimmed, 0);
    EXPECT_EQ(seen[1].textVisible, 1);
    EXPECT_EQ(seen[1].buttonDimmed, 1);
    EXPECT_EQ(seen[2].textVisible, 0);
    EXPECT_EQ(seen[2].buttonDimmed, 0);
    // The overshoot is (2100 - 2000) / 1000 = 10.0 %, reached at sample 10. The response time is
    // that of sample 15, at 2050, the first from which the position stays within 50 points of
    // 2000; the band's edge counts as inside.
    EXPECT_EQ(U(text), "1er dépassement   :  10.0 % à 100 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : 150 ms.");
    // Kept in tenths of a percent: 100 stands for the 10.0 % of the text.
    EXPECT_EQ(KorDynG.depassement(), 100);
    EXPECT_EQ(KorDynG.tempsDepassement(), 100);
}

TEST_F(GraphWindow, MovingTheCursorShowsTheValuesOfItsSample) {
    Example();
    int index = -1, time = -1;
    double position = 0;
    // The peak of the position. The set-point is at 2000 at that time, so the point aimed at
    // belongs to the position curve.
    user->DragGraphCursor("FenDyn.uir", kPanneau, kGraphe, 100, 2100);
    user->Do("read", [&] {
        const int g = Graph();
        index = Val(g, kIndice);
        time = Val(g, kTemps);
        position = Real(g, kValeur[kKorDynPosition]);
        return true;
    });
    user->Press("FenDyn.uir", kPanneau, kQuitter);
    Show();
    EXPECT_EQ(index, 10);
    EXPECT_EQ(time, 100);
    EXPECT_NEAR(position, KorPosEnDegres(1, 2100), 1e-9);
}

TEST_F(GraphWindow, ACursorLetGoOnAHelperLineGoesToTheSampleAtItsTime) {
    Example();
    KorDynG.setAffichee(kKorDynCommande, 1);   // brings the zero line of the right axis
    int index = -1, plot = 0;
    // The far end of the reference line (390 ms, 1000 points) is the nearest point.
    user->DragGraphCursor("FenDyn.uir", kPanneau, kGraphe, 395, 1000);
    user->Do("read", [&] {
        const int g = Graph();
        index = Val(g, kIndice);
        int i = 0;
        GetGraphCursorIndex(g, kGraphe, 1, &plot, &i);
        return true;
    });
    user->Press("FenDyn.uir", kPanneau, kQuitter);
    Show();
    // The last of the 40 samples, at 390 ms; the 395 ms asked for lies beyond the record.
    EXPECT_EQ(index, 39);
    // The cursor does not stay on the helper line, which has no channel values to show: it goes
    // back to a channel's curve.
    EXPECT_EQ(plot, KorDynPlotG[kKorDynConsigne]);
}

TEST_F(GraphWindow, ATypedIndexMovesTheCursorWithinTheSamples) {
    Example(40);
    std::vector<std::pair<int, int>> seen;   // control 13, cursor index
    // 7 is taken as typed; 500 is past the end and is brought back to 39, the last sample. Both
    // the control and the cursor must show the corrected index, or the two would disagree.
    for (double typed : {7.0, 500.0}) {
        user->Enter("FenDyn.uir", kPanneau, kIndice, typed);
        user->Do("read", [&] {
            const int g = Graph();
            int plot = 0, i = -1;
            GetGraphCursorIndex(g, kGraphe, 1, &plot, &i);
            seen.emplace_back(Val(g, kIndice), i);
            return true;
        });
    }
    user->Press("FenDyn.uir", kPanneau, kQuitter);
    Show();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(7, 7));
    EXPECT_EQ(seen[1], std::make_pair(39, 39));
}

TEST_F(GraphWindow, WithNoChannelShownTheWindowStillOpensAndCloses) {
    Example();
    KorDynG.setAffichee(kKorDynConsigne, 0);
    KorDynG.setAffichee(kKorDynPosition, 0);
    std::map<int, int> plots;
    int mode = -1;
    double lo = 0, hi = 0;
    OnTheGraph([&](int g) {
        plots = Plots(g);
        Range(g, VAL_LEFT_YAXIS, &mode, &lo, &hi);
    });
    Show();
    // The reference line goes too: it is drawn with the curves of the left axis and not on its
    // own.
    EXPECT_TRUE(plots.empty());
    EXPECT_EQ(mode, VAL_AUTOSCALE);   // the empty range is not taken
}

TEST_F(GraphWindow, PrintingHidesTheButtonsMeanwhileAndShowsThemAllAfter) {
    Example();
    // The old user is destroyed before the new one is built. A single reset with the new object
    // would construct it first, and for a moment two users would exist together.
    user.reset();
    // Owned by `user`; this pointer only keeps access to the notes that the base type does not
    // have.
    auto* watcher = new PrintWatcher;
    user.reset(watcher);
    // The limits set by the fixture went with the old user, so they are given again.
    user->SetWatchdog(200000, 30.0);
    const std::string pdf = folder / "courbe.pdf";
    user->PrintTo(pdf);
    user->Press("FenDyn.uir", kPanneau, kImprimer);
    std::map<int, int> after;
    user->Do("look after the print", [&] {
        for (int id : kCachesImpression) after[id] = Attr(Graph(), id, ATTR_VISIBLE);
        return true;
    });
    user->Press("FenDyn.uir", kPanneau, kQuitter);
    Show();
    // Checked first, because the loop below would pass on an empty map if the printer had not been
    // asked for.
    ASSERT_EQ(watcher->visibleAtPrint.size(), std::size(kCachesImpression));
    for (const auto& [id, v] : watcher->visibleAtPrint) EXPECT_EQ(v, 0) << id;
    for (const auto& [id, v] : after) EXPECT_EQ(v, 1) << id;   // control 12 included
    EXPECT_EQ(watcher->waitCursorAtPrint, 1);
    EXPECT_GT(ReadFile(pdf).size(), 1000u);
    // The wait cursor seen during the print has been taken down again.
    EXPECT_EQ(GetWaitCursorState(), 0);
}

TEST_F(GraphWindow, SavingFromTheGraphWritesTheCurveAndItsTable) {
    Example();
    const std::string file = folder / "RazIra/essai.dyn";
    user->ChooseFile(file);
    user->Press("FenDyn.uir", kPanneau, kSauver);
    user->Press("FenDyn.uir", kPanneau, kQuitter);
    Show();
    // Only the file dialog: neither the curve nor its table existed, so there was no overwrite
    // question.
    ASSERT_EQ(user->popups().size(), 1u);
    const auto& request = user->popups()[0].file;
    EXPECT_EQ(request.title, "SAUVEZ LA REPONSE COURANTE");
    EXPECT_EQ(request.buttonLabel, FILE_BUTTON_SAVE);
    EXPECT_EQ(request.fileSpec, "*.dyn");
    EXPECT_TRUE(request.restrictExtension);
    EXPECT_FALSE(request.allowMakeDirectory);
    EXPECT_EQ(std::filesystem::path(request.directory).filename(), "RazIra");
    const auto bytes = ReadFile(file);
    // The file is the record's bytes as they are, with no header or conversion, so its size is
    // that of the record.
    ASSERT_EQ(bytes.size(), 65168u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), KorDynG.octets.begin()));
    EXPECT_TRUE(std::filesystem::exists(folder / "RazIra/essai.Txt"));
}

// A curve saved under a name typed in another case (Caps Lock on) over a
// teacher's curve and its table, the table in a case of its own: the one
// question names both files as they are on the disk. "Non" leaves both
// byte for byte and gives the dialog back; "Oui" to the name typed without
// its extension replaces both, and no file of another case is made.
TEST_F(GraphWindow, ASaveNamedInAnotherCaseAsksAboutTheCurveAndTheTableItReplaces) {
    Example();
    const std::string curve = folder / "RazIra/s1000a30.dyn", table = folder / "RazIra/s1000a30.txt";
    // The old curve has the size of a real one, so only its content can tell whether it was
    // replaced.
    const std::vector<std::uint8_t> teachersCurve(65168, 7), teachersTable{'t', 'a', 'b', 'l', 'e'};
    for (const auto& [file, bytes] : {std::pair{curve, teachersCurve}, {table, teachersTable}})
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    // The answers are used up in order: the name, "Non" to the question, then a cancel for the
    // dialog that comes back.
    user->ChooseFile(folder / "RazIra/S1000A30.DYN").AnswerOverwrite(false).CancelFileDialog();
    user->Press("FenDyn.uir", kPanneau, kSauver);
    std::vector<std::uint8_t> curveAtNon, tableAtNon;
    user->Do("look at the files after \"Non\"", [&] {
        curveAtNon = ReadFile(curve);
        tableAtNon = ReadFile(table);
        return true;
    });
    user->ChooseFile(folder / "RazIra/S1000a30").AnswerOverwrite(true);
    user->Press("FenDyn.uir", kPanneau, kSauver);
    user->Press("FenDyn.uir", kPanneau, kQuitter);
    Show();
    EXPECT_EQ(curveAtNon, teachersCurve);
    EXPECT_EQ(tableAtNon, teachersTable);
    // Dialog, question and dialog again for the first save; dialog and question for the second.
    // The questions are therefore at 1 and 4.
    ASSERT_EQ(user->popups().size(), 5u);
    // Built from the paths on the disk, not from the capitals typed, with the no-break space
    // French puts before the question mark.
    const std::string question = curve + " existe.\n" + table + " existe.\nVoulez-vous les \u00e9craser\u00a0?";
    for (std::size_t i : {1u, 4u}) {
        EXPECT_EQ(user->popups()[i].kind, "overwrite");
        EXPECT_EQ(user->popups()[i].title, "SAUVEZ LA REPONSE COURANTE");
        EXPECT_EQ(rte::Cp1252ToUtf8(user->popups()[i].message), question);
    }
    // The dialog given back after "Non" proposes the name that was typed, in the case it was
    // typed.
    EXPECT_EQ(user->popups()[2].file.fileSpec, "S1000A30.DYN");
    const auto bytes = ReadFile(curve);
    ASSERT_EQ(bytes.size(), 65168u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), KorDynG.octets.begin()));
    EXPECT_EQ(rte::OctetsOf(ReadFile(table)), KorDynTexteTableau());
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder / "RazIra")) {
        const std::string name = e.path().filename().string();
        // The first eight characters are compared without case, so on a file system that tells
        // cases apart a stray S1000A30.DYN would be collected too and break the comparison below.
        if (rte::SameNameIgnoringCase(name.substr(0, 8), "s1000a30")) names.insert(name);
    }
    EXPECT_EQ(names, (std::set<std::string>{"s1000a30.dyn", "s1000a30.txt"}));
}

TEST_F(GraphWindow, TheIdentificationButtonWorksOnlyForAStepInDegreesWithBothChannels) {
    struct Case {
        int kind, units, setPoint, allowed, dimmed;
    };
    // The first row is the one that enables the button. Each other row changes a single condition:
    // raw units, the set-point hidden, no permission from the caller, then the two other kinds of
    // response.
    const Case cases[] = {
        {kKorDynEchelon, 0, 1, 1, 0}, {kKorDynEchelon, 1, 1, 1, 1}, {kKorDynEchelon, 0, 0, 1, 1},
        {kKorDynEchelon, 0, 1, 0, 1}, {kKorDynTrapeze, 0, 1, 1, 1}, {kKorDynSinus, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // Rebuilt for each case: it puts back the kind, the units and the shown channels, so
        // nothing carries over from the row before.
        Example();
        KorDynG.setTypeReponse(c.kind);
        KorDynG.setUnites(c.units);
        KorDynG.setAffichee(kKorDynConsigne, c.setPoint);
        int dimmed = -1;
        OnTheGraph([&](int g) { dimmed = Attr(g, kIdentifier, ATTR_DIMMED); });
        Show(c.allowed);
        EXPECT_EQ(dimmed, c.dimmed) << c.kind << " " << c.units << " " << c.setPoint << " " << c.allowed;
    }
}

TEST_F(GraphWindow, ATrapezoidDrawsItsPlannedSpeedOverTheMeasuredOne) {
    BoardOneInTable();
    // The error shrinks from the first sample on; after the planned end
    // (500 ms) a larger one does not count.
    StepRecord(60, 1000, 1600, [](int i) { return i == 55 ? 0 : 1000 + 10 * i; }, kKorDynTrapeze);
    KorDynReponse& r = KorDynG;
    r.setAffichee(kKorDynVitesseAxe, 1);
    // The plan ends at 100 + 400 = 500 ms, so sample 55, at 550 ms with an error of 1600 points,
    // falls outside it.
    r.setTempsAcceleration(100.0);
    r.setTempsAccelCroisiere(400.0);
    r.setVitesseCroisiere(1000.0);
    std::map<int, int> plots;
    OnTheGraph([&](int g) { plots = Plots(g); });
    Show();
    // Position, set-point, reference, speed, then the zero line and the
    // four-point profile of the plan, both on the right axis.
    ASSERT_EQ(plots.size(), 6u);
    // The map is in handle order, so its last two entries are the plots drawn last.
    EXPECT_EQ(plots.rbegin()->second, VAL_RIGHT_YAXIS);
    EXPECT_EQ(std::next(plots.rbegin())->second, VAL_RIGHT_YAXIS);
    // At sample 1 the error is 1600 - 1010 = 590 points; 590 / 2470 rad is 13.7°. Sample 0 does
    // not count for more, since set-point and position are both 1000 there.
    EXPECT_EQ(U(r.analyse()), "\n Erreur dynamique maximum :\n 13.7° au temps 10 ms.");
}

TEST_F(GraphWindow, TheLastCurveMissingIsSaidTwice) {
    // One answer for each message, queued beforehand: the reading reports the missing file, then
    // the caller reports that there is no curve.
    Acknowledge();
    Acknowledge();
    KorDynChargerDerniereCourbe(0, 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, "Charger tracé :");
    EXPECT_EQ(messages[0].text, "Fichier RazIra/CbDyn.tmp inexistant !!!");
    EXPECT_EQ(messages[1].title, "Dernier tracé :");
    EXPECT_EQ(messages[1].text, "Courbe introuvable !");
}

TEST_F(GraphWindow, ADamagedLastCurveIsSaidAsDamagedAndNothingIsShown) {
    Example();
    // A full copy, to show afterwards that a refused file leaves the record in memory untouched.
    const KorDynReponse before = KorDynG;
    // A file with nothing in it and one far too short for a record.
    for (const char* bytes : {"", "pas une courbe"}) {
        SCOPED_TRACE(bytes);
        std::ofstream("RazIra/CbDyn.tmp", std::ios::binary) << bytes;
        // The list grows over the rounds, and each round counts its own messages.
        messages.clear();
        Acknowledge();
        KorDynChargerDerniereCourbe(0, 1);
        // One message only, unlike the missing file, which is also followed by "Courbe introuvable
        // !".
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "Charger tracé :");
        EXPECT_EQ(messages[0].text, "Fichier de courbe endommagé : RazIra/CbDyn.tmp");
        EXPECT_EQ(Graph(), 0);
        EXPECT_TRUE(KorDynG.octets == before.octets);
    }
}

TEST_F(GraphWindow, TheLastCurveShowsWhatTheFileHolds) {
    Example();
    KorDynG.setTitre("Courbe d'essai");
    KorDynSauverCourbe(kKorDynDerniereCourbe);
    // Emptied after the save, so that what the window shows can only have come from the file.
    KorDynG = KorDynReponse();
    std::string title;
    OnTheGraph([&](int g) { GetPanelAttribute(g, ATTR_TITLE, &title); });
    KorDynChargerDerniereCourbe(0, 1);
    EXPECT_EQ(title, "Courbe d'essai");
    EXPECT_EQ(KorDynG.echantillons(), 40);
}

// Curve files come from outside: whatever they hold, the window opens,
// draws and closes without reading or writing out of bounds, and the board
// table is not asked about boards that are not there.
// Values no acquisition gives but a file may hold: the ones the windows
// index or divide with are refused when the file is read; the others load
// and show without fault.
TEST_F(GraphWindow, MalformedCurveFilesAreRefusedOrShowWithoutFault) {
    struct Case {
        const char* what;
        // Applied to a sound example record, so that a refusal can only come from what this
        // function changed.
        std::function<void(KorDynReponse&)> spoil;
        bool refused;
    };
    const Case cases[] = {
        {"count 2001", [](KorDynReponse& r) { r.setNombreEchantillons(2001); }, true},
        {"count -5", [](KorDynReponse& r) { r.setNombreEchantillons(-5); }, true},
        {"axis 0", [](KorDynReponse& r) { r.setAxe(0); }, true},
        {"axis 9", [](KorDynReponse& r) { r.setAxe(9); }, true},
        {"texts without terminator",
         [](KorDynReponse& r) { std::fill(r.octets.begin() + 64356, r.octets.begin() + 64356 + 500, 'A'); std::fill(r.octets.begin() + 64880, r.octets.begin() + 65136, 'B'); },
         true},
        {"repeated time stamps",
         [](KorDynReponse& r) {
             // The speed channel is shown so that the speed gets computed, which is where the time
             // between samples is a divisor.
             r.setAffichee(kKorDynVitesseAxe, 1);
             // Samples go in pairs: 0 and 1 at 0 ms, 2 and 3 at 10 ms. Each odd sample is
             // therefore 0 ms after the one before it.
             for (int i = 0; i < 40; ++i) r.setEchantillon(kKorDynTemps, i, 10 * (i / 2));
         },
         false},
        {"wild values",
         [](KorDynReponse& r) {
             r.setAffichee(kKorDynVitesseAxe, 1);
             r.setAffichee(kKorDynCourant, 1);
             r.setTypeReponse(kKorDynTrapeze);
             r.setTempsAcceleration(1e300);
             r.setVitesseCroisiere(-1e300);
             for (int i = 0; i < 40; ++i) {
                 // Neighbours at the two ends of the int range: their difference does not fit in
                 // 32 bits. The minimum is written as a subtraction because 2147483648 is not an
                 // int literal.
                 r.setEchantillon(kKorDynPosition, i, i % 2 ? 2147483647 : -2147483647 - 1);
                 r.setEchantillon(kKorDynCourant, i, i % 2 ? 2147483647 : -2147483647 - 1);
                 r.setEchantillon(kKorDynTemps, i, i);
             }
         },
         false},
        {"a step of wild positions",
         [](KorDynReponse& r) {
             r.setPositionInitiale(-2147483647 - 1);
             r.setPositionFinale(2147483647);
             // At odds with the two positions above, whose true difference is far beyond an int.
             r.setDeplacement(-1);
             r.setPositionCible(-2147483647 - 1);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Before Example, which then fills in board 1 again for the conversions.
        ResetLinkState();
        Example();
        c.spoil(KorDynG);
        KorDynSauverCourbe(kKorDynDerniereCourbe);
        KorDynG = KorDynReponse();
        std::string title, analysis;
        // The script has to match the outcome: a refusal leaves a message to acknowledge, an
        // accepted file a window to close. With the wrong one the steps would not be used up,
        // which ScriptDone checks below.
        if (c.refused) {
            Acknowledge();
        } else {
            OnTheGraph([&](int g) {
                GetPanelAttribute(g, ATTR_TITLE, &title);
                analysis = Text(g, kTexteAnalyse);
            });
        }
        KorDynChargerDerniereCourbe(0, 1);
        EXPECT_EQ(KorErreurG, 0);
        EXPECT_TRUE(user->ScriptDone());
        if (c.refused) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, "Fichier de courbe endommagé : RazIra/CbDyn.tmp");
            // The record was emptied after the save, so it must still be blank: nothing of the
            // refused file got in.
            EXPECT_TRUE(KorDynG.octets == KorDynReponse().octets);
            continue;
        }
        EXPECT_TRUE(messages.empty());
        // 256 and 500 bytes are the lengths of the two text areas that the case without
        // terminators fills; a longer string would have run on into the neighbouring bytes.
        EXPECT_LE(title.size(), 256u);
        EXPECT_LE(analysis.size(), 500u);
        if (std::string(c.what) == "repeated time stamps") {
            // An odd sample shares its time with the one before, so the speed there is 0 instead
            // of a division by zero.
            for (int i = 1; i < 38; i += 2) EXPECT_EQ(KorDynVitesseAxe(i), 0) << i;
        }
    }
}

}  // namespace
}  // namespace response_graph_test
