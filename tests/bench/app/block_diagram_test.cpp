// The block diagram window, arm positioning and the documents window, on a
// simulated arm in front of a scripted user.

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/app/block_diagram.h"
#include "bench/app/set_point_window.h"
#include "desk_fixture.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace block_diagram_test {

namespace {

class BlockDiagram : public DeskFixture {
protected:
    // A window standing for the exercise page that asks for the arm.
    int Parent() {
        // The tests look at this panel's dimming to see whether it is blocked during the popup and
        // released after it.
        const int p = NewPanel(0, "Exercice", VAL_AUTO_CENTER, VAL_AUTO_CENTER, 400, 600);
        DisplayPanel(p);
        return p;
    }
    // Lets the arm run on the clock, reading it as a window loop does.
    void Run(double seconds) {
        // Time here is the simulated clock, moved on by 5 ms a turn, so Run(2.0) makes up to about
        // 400 readings. Without the Advance the loop would have nothing of its own to end it.
        const double end = Timer() + seconds;
        while (Timer() < end) {
            KorLirePositionAxe(1);
            clock_.Advance(0.005);
        }
    }
    // Board 1 tuned with an integral gain, so that the arm settles on its
    // set-point against gravity, and the arm resting at `armPoints`.
    sim::SimBoard& Tuned() {
        sim::SimBoard& b = Connected(true, true, 1500);
        KorG.carte(1).setKi(kIntegral);
        KorChargerCarte();
        return b;
    }
    // Puts the arm and its set-point on the same value, then gives the loop two seconds to settle.
    // The wire is cleared last, so what a test later finds there comes from the call under test.
    void Rest(sim::SimBoard& b, int armPoints) {
        b.Arm().SetAngleFromPoints(armPoints);
        KorPositionDesireeAxe(1, armPoints);
        Run(2.0);
        sim_.ClearWire();
    }
    static constexpr int kIntegral = 50;
    // Gives 0 while the popup is not loaded, which the tests use to check that it never opened or
    // has been closed.
    static int Popup() { return uisim::FindPanel("FKdx.uir", kdx_positionnement::kPanneau); }
    static std::string Label(int panel, int control) {
        std::string s;
        GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, &s);
        return U(s);
    }
};

// ---- The diagram's values -------------------------------------------------------------------

TEST_F(BlockDiagram, TheDiagramShowsTheSetPointTheErrorAndThePositionOfOneReading) {
    using namespace kdx_schema;
    sim::SimBoard& b = Connected(true, true, 1500);
    const int diagram = LoadPanel(0, "FKdx.uir", kPanneauSchema);
    ASSERT_GT(diagram, 0);
    struct Case {
        const char* what;
        int setPoint;
    };
    // The arm still at 1500 when it is read: the error is the set-point's distance.
    const Case cases[] = {{"above the arm", 1900}, {"below the arm: negative error", 1100}, {"on the arm", 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The arm is put back for each case, because the set-point of the case before may have
        // pulled it away from 1500.
        b.Arm().SetAngleFromPoints(1500);
        KorPositionDesireeAxe(1, c.setPoint);
        // Setting the desired position sends bytes of its own; they are dropped here so that the
        // wire check sees the diagram's reading alone.
        sim_.ClearWire();
        KdxAffSchemaBloc(diagram);
        const int s = Val(diagram, kConsignePoints), p = Val(diagram, kPositionPoints);
        EXPECT_EQ(s, c.setPoint);
        EXPECT_NEAR(p, 1500, 1);
        EXPECT_EQ(p, b.Position());
        // Set-point minus position, so the sign tells the direction: about +400 for 1900 and about
        // -400 for 1100.
        EXPECT_EQ(Val(diagram, kEcartPoints), s - p);
        // At 2470 points per radian a degree is about 43 points, so 0.05 degrees allows about two
        // points.
        EXPECT_NEAR(Real(diagram, kConsigneDegres), KorPosEnDegres(1, s), 0.05);
        EXPECT_NEAR(Real(diagram, kPositionDegres), KorPosEnDegres(1, p), 0.05);
        // One question to the board, nothing else.
        EXPECT_EQ(Wire(2), Bytes("B"));
    }
    // Without a board, zeros.
    KorG.carte(1).setPresent(0);
    // An absent board overwrites the three values with zeros, whereas a reading that gets no
    // answer, in the next test, leaves them standing.
    KdxAffSchemaBloc(diagram);
    for (int control : {kConsignePoints, kEcartPoints, kPositionPoints}) EXPECT_EQ(Val(diagram, control), 0);
    DiscardPanel(diagram);
}

TEST_F(BlockDiagram, AReadingThatGetsNoAnswerLeavesTheDiagramAsItWas) {
    using namespace kdx_schema;
    Connected(true, true, 1500);
    const int diagram = LoadPanel(0, "FKdx.uir", kPanneauSchema);
    ASSERT_GT(diagram, 0);
    // A set-point away from the arm makes the set-point, the error and the position all differ
    // from zero, so a diagram reset to zeros could not pass for an unchanged one.
    KorPositionDesireeAxe(1, 1900);
    KdxAffSchemaBloc(diagram);
    const int controls[] = {kConsignePoints, kEcartPoints, kPositionPoints};
    std::vector<int> before;
    for (int control : controls) before.push_back(Val(diagram, control));
    const double degrees = Real(diagram, kPositionDegres);
    // Another answer left last, then the link gone.
    int courant = 0;
    // This reading leaves an answer of another kind behind. If the diagram took the last answer
    // received for its own, the position would change and the comparison below would fail.
    KorLireAnaAxe(1, 6, &courant);
    sim_.Unplug(2);
    KdxAffSchemaBloc(diagram);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Val(diagram, controls[i]), before[i]) << controls[i];
    EXPECT_EQ(Real(diagram, kPositionDegres), degrees);
    EXPECT_NE(KorErreurG, 0);
    DiscardPanel(diagram);
}

TEST_F(BlockDiagram, TheSoftLimitsReadInDegrees) {
    Connected();
    KorCarte c = KorG.carte(1);
    c.setOffset(120);
    // 2470 points per radian: (4085 - 120) and (5 - 120) points from the zero.
    EXPECT_NEAR(KdxButeeHauteDegres(), 91.9748, 1e-3);
    EXPECT_NEAR(KdxButeeBasseDegres(), -2.6676, 1e-3);
    // The limit is changed after a first call, so a value kept from that call would show: 2000
    // points are (2000 - 120) / 2470 radians, about 43.6 degrees.
    c.setButeeHaute(2000);
    EXPECT_NEAR(KdxButeeHauteDegres(), KorPosEnDegres(1, 2000), 1e-9);
}

// ---- Arm positioning ------------------------------------------------------------------------

TEST_F(BlockDiagram, WithinOneDegreeBothBoundsIncludedThePositioningAsksNothing) {
    Connected();
    const int target = KorPosEnPts(1, 30.0);
    // 2470 points per radian make 43.1 points per degree, which becomes 43. The offsets below
    // stand exactly on both bounds and in the middle.
    ASSERT_EQ(KorPasEnPts(1, 1.0), 43);
    const int parent = Parent();
    for (int off : {-43, 0, 43}) {
        SCOPED_TRACE(off);
        KorPositionDesireeAxe(1, target + off);
        sim_.ClearWire();
        KdxPositionnerBras(parent, 30);
        EXPECT_EQ(Popup(), 0);
        EXPECT_TRUE(user->popups().empty());
        EXPECT_TRUE(Wire(2).empty());
        // The desired position keeps its offset: within the tolerance the arm is left where it was
        // asked to be, not drawn to the exact target.
        EXPECT_EQ(KorProchainePositionAxe(1), target + off);
    }
    EXPECT_EQ(PanelAttr(parent, ATTR_DIMMED), 0);
}

TEST_F(BlockDiagram, OneDegreeAndAPointAwayThePopupAsksAndTheArmEndsOnTheTarget) {
    // 44 is the first whole point outside the tolerance, tried on both sides; 900 points, about 21
    // degrees, make a long move.
    for (int off : {44, -44, 900}) {
        SCOPED_TRACE(off);
        // Each turn opens its own link and closes it with KorQuitter at the end, so ramps and
        // errors of one distance do not reach the next.
        ResetLinkState();
        sim::SimBoard& b = Tuned();
        const int target = KorPosEnPts(1, 30.0);
        Rest(b, target + off);
        const int parent = Parent();
        std::string label;
        int parentDimmed = -1, modal = -1, movedBeforePress = -1;
        // A step that returns false is tried again, so this one waits for the popup to be shown.
        // The values are stored in locals because the popup is gone by the time the checks run.
        user->Do("read the request", [&] {
            const int p = Popup();
            if (!p || !uisim::PanelShown(p)) return false;
            label = Label(p, kdx_positionnement::kBouton);
            parentDimmed = PanelAttr(parent, ATTR_DIMMED);
            modal = uisim::TopPopup() == p;
            movedBeforePress = b.RampsReceived() > 0 || !Wire(2).empty();
            return true;
        });
        // No cancel: a close request leaves it up.
        user->Close("FKdx.uir", kdx_positionnement::kPanneau);
        user->Wait(3);
        // The press can only succeed if the popup outlived the close request before it, so
        // ScriptDone below confirms both.
        user->Press("FKdx.uir", kdx_positionnement::kPanneau, kdx_positionnement::kBouton);
        // The call returns only after the popup has been answered, which is why the whole script
        // is queued before it.
        KdxPositionnerBras(parent, 30);
        EXPECT_EQ(label, "Bras à 30°");
        EXPECT_EQ(parentDimmed, 1);
        EXPECT_EQ(modal, 1);
        EXPECT_EQ(movedBeforePress, 0);
        EXPECT_TRUE(user->ScriptDone());
        // A planned move, then the exact target as the desired position.
        EXPECT_GE(b.RampsReceived(), 1);
        const auto w = Wire(2);
        // The position goes out high byte first: 1500, which is 0x05DC, would be sent as 'D',
        // 0x05, 0xDC.
        const std::vector<std::uint8_t> exact = {'D', std::uint8_t(target >> 8), std::uint8_t(target & 0xFF)};
        // The frame is searched for anywhere in the traffic, as the bytes of the planned move and
        // of the readings are on the same wire.
        EXPECT_NE(std::search(w.begin(), w.end(), exact.begin(), exact.end()), w.end());
        EXPECT_EQ(b.SetPoint(), target);
        EXPECT_EQ(KorProchainePositionAxe(1), target);
        // The integral holds the arm on the target, hunting a few points
        // around it against the motor's dry friction.
        double sum = 0;
        // The average shows that the arm is centred on the target, and the farthest reading bounds
        // the hunting: 8 points are a little under 0.2 degrees.
        int samples = 0, farthest = 0;
        for (const double end = Timer() + 6.0; Timer() < end; clock_.Advance(0.005)) {
            const int p = KorLirePositionAxe(1);
            sum += p;
            ++samples;
            farthest = std::max(farthest, std::abs(p - target));
        }
        EXPECT_NEAR(sum / samples, target, 1.0);
        EXPECT_LE(farthest, 8);
        EXPECT_EQ(KorErreurG, 0);
        EXPECT_EQ(Popup(), 0);
        EXPECT_EQ(PanelAttr(parent, ATTR_DIMMED), 0);
        EXPECT_EQ(GetWaitCursorState(), 0);
        EXPECT_TRUE(user->popups().empty());
        DiscardPanel(parent);
        KorQuitter();
    }
}

TEST_F(BlockDiagram, WithoutAServoedArmThePressOnlySaysSoAndNothingGoesOnTheWire) {
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "open loop" : "absent");
        ResetLinkState();
        messages.clear();
        // Absent with its loop closed, or present with its loop open.
        sim::SimBoard& b = Connected(!present, true, 1500);
        // The desired position is given while the board still counts as present, and only then is
        // the absent case marked. The 1500 is what must still be found after the refused press.
        KorPositionDesireeAxe(1, 1500);
        if (!present) KorG.carte(1).setPresent(0);
        sim_.ClearWire();
        const int parent = Parent();
        const int armBefore = b.Position();
        user->Press("FKdx.uir", kdx_positionnement::kPanneau, kdx_positionnement::kBouton);
        int popupUnderMessage = -1;
        // Queued before Acknowledge, so it runs while the message is still up and can tell whether
        // the popup stays open beneath it.
        user->Do("look under the message", [&] {
            const int m = uisim::FindPanel("FenGen.uir", 3);
            if (!m || !uisim::PanelShown(m)) return false;
            popupUnderMessage = uisim::PanelShown(Popup());
            return true;
        });
        Acknowledge();
        KdxPositionnerBras(parent, 60);
        // Fatal, because the next two lines index the first message.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "DEFAUT");
        EXPECT_EQ(messages[0].text, "KORDAX n'est ni présent ni asservi!!!");
        EXPECT_EQ(popupUnderMessage, 1);
        EXPECT_TRUE(Wire(2).empty());
        EXPECT_EQ(b.RampsReceived(), 0);
        EXPECT_EQ(KorProchainePositionAxe(1), 1500);
        sim_.Sync();
        EXPECT_NEAR(b.Position(), armBefore, 1);
        EXPECT_EQ(Popup(), 0);
        EXPECT_EQ(PanelAttr(parent, ATTR_DIMMED), 0);
        EXPECT_TRUE(user->ScriptDone());
        DiscardPanel(parent);
        KorQuitter();
    }
}

// ---- The block diagram window ---------------------------------------------------------------

class BlockDiagramWindow : public BlockDiagram {
protected:
    // These look the panels up again at each call and give 0 once they are closed. The handles
    // exist only while KdxSchemaBloc runs, so the scripted steps ask for them from inside the
    // window's loop.
    static int Frame() { return uisim::FindPanel("FKdx.uir", kdx_schema::kPanneau); }
    static int Diagram() { return uisim::FindPanel("FKdx.uir", kdx_schema::kPanneauSchema); }
    static int SetPointWindow() { return uisim::FindPanel("FKdx.uir", kdx_consigne::kPanneau); }
};

TEST_F(BlockDiagramWindow, ItOpensWithTheDiagramInsideAndTheLiveValuesAndCloses) {
    using namespace kdx_schema;
    sim::SimBoard& b = Connected(true, true, 1500);
    KorPositionDesireeAxe(1, 1700);
    KdxTitreG = "KORDAX essai";
    std::string title;
    int frameless = -1, labelShown = -1, active = -1, setPoint = 0, error = 0, position = 0, organs = -1;
    // Waits until both the frame and the diagram inside it are shown, then copies everything in
    // one go, so that the error and the position come from the same display.
    user->Do("look at the window", [&] {
        const int f = Frame(), d = Diagram();
        if (!f || !d || !uisim::PanelShown(f) || !uisim::PanelShown(d)) return false;
        GetPanelAttribute(f, ATTR_TITLE, &title);
        GetPanelAttribute(d, ATTR_FRAME_VISIBLE, &frameless);
        labelShown = Attr(f, kSchemaOrganique, ATTR_LABEL_VISIBLE);
        active = GetActivePanel() == f;
        setPoint = Val(d, kConsignePoints);
        error = Val(d, kEcartPoints);
        position = Val(d, kPositionPoints);
        organs = Attr(d, kOrganes, ATTR_VISIBLE);
        return true;
    });
    user->Press("FKdx.uir", kPanneau, kFermer);
    KdxSchemaBloc();
    EXPECT_EQ(title, "KORDAX essai");
    EXPECT_EQ(frameless, 0);
    EXPECT_EQ(labelShown, 0);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(organs, 1);
    EXPECT_EQ(setPoint, 1700);
    // Compared with the position on the screen rather than with the board's, since the arm has
    // moved on by the time the window closes.
    EXPECT_EQ(error, setPoint - position);
    EXPECT_GE(position, 1500 - 2);
    EXPECT_LE(position, b.Position());   // the loop pulls the arm up meanwhile
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Diagram(), 0);
    EXPECT_TRUE(user->ScriptDone());
}

TEST_F(BlockDiagramWindow, ItsSetPointButtonOpensTheSetPointWindowOverTheDimmedPanelsAndATrapezoidEndsThere) {
    using namespace kdx_schema;
    sim::SimBoard& b = Tuned();
    // Starting from rest at 1000, well below 60 degrees, gives the trapezoid room for its full
    // course.
    Rest(b, 1000);
    const int target = KorPosEnPts(1, 60.0);
    int frameDimmed = -1, diagramDimmed = -1, top = -1, afterFrame = -1, afterDiagram = -1;
    user->Press("FKdx.uir", kPanneau, kConsigne);
    user->Do("look at the set-point window", [&] {
        const int w = SetPointWindow();
        if (!w || !uisim::PanelShown(w)) return false;
        frameDimmed = PanelAttr(Frame(), ATTR_DIMMED);
        diagramDimmed = PanelAttr(Diagram(), ATTR_DIMMED);
        GetPanelAttribute(w, ATTR_TOP, &top);
        return true;
    });
    // The target is typed before the send button is pressed, and both steps act on the window that
    // the step above has already seen open.
    user->Enter("FKdx.uir", kdx_consigne::kPanneau, kdx_consigne::kCibleDegres, 60.0);
    user->Press("FKdx.uir", kdx_consigne::kPanneau, kdx_consigne::kEnvoyerTrapeze);
    // The braking ramp goes out from the diagram's loop; the diagram follows.
    double shownSetPoint = 0, shownAngle = 0;
    // Each try moves the clock by 2 ms. The step holds until the last ramp has been sent, none is
    // running or waiting, and the diagram itself shows the arm within half a degree; the tests
    // above for an unfinished move keep a passing glimpse of 60 degrees from ending it early.
    user->Do("wait for the arm", [&] {
        clock_.Advance(0.002);
        if (KdxDerRampeEnvoyeeG == 0 || b.RampRunning() || b.RampsWaiting() > 0) return false;
        afterFrame = PanelAttr(Frame(), ATTR_DIMMED);
        afterDiagram = PanelAttr(Diagram(), ATTR_DIMMED);
        shownSetPoint = Real(Diagram(), kConsigneDegres);
        shownAngle = Real(Diagram(), kPositionDegres);
        return std::fabs(shownAngle - 60.0) < 0.5;
    });
    user->Press("FKdx.uir", kPanneau, kFermer);
    KdxSchemaBloc();
    EXPECT_EQ(frameDimmed, 1);
    EXPECT_EQ(diagramDimmed, 1);
    EXPECT_EQ(top, 380);
    EXPECT_EQ(afterFrame, 0);
    EXPECT_EQ(afterDiagram, 0);
    // A trapezoid is three ramps: speeding up, steady speed and braking.
    EXPECT_EQ(b.RampsReceived(), 3);
    EXPECT_NEAR(b.SetPoint(), target, 1);
    EXPECT_NEAR(shownSetPoint, 60.0, 0.05);
    EXPECT_NEAR(shownAngle, 60.0, 0.5);
    EXPECT_EQ(SetPointWindow(), 0);
    EXPECT_TRUE(user->ScriptDone());
}

TEST_F(BlockDiagramWindow, ClosingTheSetPointWindowSendsNothingAndAWindowCloseEndsLikeItsButton) {
    using namespace kdx_schema;
    Connected(true, true, 1500);
    user->Press("FKdx.uir", kPanneau, kConsigne);
    user->Press("FKdx.uir", kdx_consigne::kPanneau, kdx_consigne::kFermer);
    int undimmed = -1;
    // Returns false until the set-point window is gone, so the dimming is read only after control
    // is back with the diagram.
    user->Do("look after", [&] {
        if (SetPointWindow()) return false;
        undimmed = PanelAttr(Frame(), ATTR_DIMMED) == 0 && PanelAttr(Diagram(), ATTR_DIMMED) == 0;
        return true;
    });
    user->Close("FKdx.uir", kPanneau);
    KdxSchemaBloc();
    EXPECT_EQ(undimmed, 1);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Diagram(), 0);
    // The diagram keeps reading the board while it is open, so the wire is not empty. A set-point
    // would start with 'D', and that letter or a ramp's would fail here.
    for (std::uint8_t byte : Wire(2)) EXPECT_TRUE(byte == 'B' || byte == 'C') << byte;
    EXPECT_TRUE(user->ScriptDone());
}

TEST_F(BlockDiagramWindow, TheDocumentButtonReportsTheMissingOrganicDiagram) {
    // The recorder takes the place of the real process calls, so no viewer is started. It is
    // declared before the scope object, which is destroyed first and so does not outlive the
    // backend it refers to.
    rte::RecordingProcessBackend processes;
    rte::ScopedProcessBackend use(processes);
    Connected();
    user->Press("FKdx.uir", kdx_schema::kPanneau, kdx_schema::kSchemaOrganique);
    user->Press("FKdx.uir", kdx_schema::kPanneau, kdx_schema::kFermer);
    KdxSchemaBloc();
    ASSERT_EQ(user->popups().size(), 1u);
    EXPECT_EQ(U(user->popups()[0].title), "Ouverture fichier PDF");
    // Only the quoted path is looked for, leaving the rest of the message's wording free.
    EXPECT_NE(U(user->popups()[0].message).find("''ALire\\SchemaOrganique.pdf''"), std::string::npos);
    EXPECT_TRUE(processes.Documents().empty());
}

// ---- The documents window -------------------------------------------------------------------

TEST_F(BlockDiagram, EachDocumentButtonReportsItsMissingManualAndTheWindowStays) {
    using namespace kdx_documents;
    rte::RecordingProcessBackend processes;
    rte::ScopedProcessBackend use(processes);
    // Control numbers paired with the file each button should open; the checks below rely on the
    // same order.
    const std::pair<int, const char*> documents[] = {{3, "MaxonRE035G.pdf"}, {4, "LexiqueMoteurCC.pdf"},
                                                     {5, "MCB-PMR411.pdf"}, {6, "ManuelKordax.pdf"},
                                                     {7, "CarteAxeKordax.pdf"}};
    // The presses are queued one after another on the same window, so a window that closed after
    // its first missing file would stop the script at the second button.
    for (const auto& [control, name] : documents) user->Press("FKdx.uir", kPanneau, control);
    int stillOpen = -1;
    user->Do("look", [&] {
        stillOpen = uisim::PanelShown(uisim::FindPanel("FKdx.uir", kPanneau));
        return true;
    });
    user->Press("FKdx.uir", kPanneau, kFermer);
    KdxDoc(0, VAL_AUTO_CENTER, 200);
    // The count must hold before the loop below indexes the five popups.
    ASSERT_EQ(user->popups().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& p = user->popups()[i];
        EXPECT_EQ(p.kind, "message");
        EXPECT_EQ(U(p.title), "Ouverture fichier PDF");
        EXPECT_NE(U(p.message).find(std::string("''Doc\\") + documents[i].second + "''"), std::string::npos)
            << U(p.message);
    }
    EXPECT_EQ(stillOpen, 1);
    EXPECT_EQ(uisim::FindPanel("FKdx.uir", kPanneau), 0);
    EXPECT_TRUE(processes.Documents().empty());
}

TEST_F(BlockDiagram, APresentDocumentGoesToTheViewerAndAWindowCloseEndsTheWindow) {
    rte::RecordingProcessBackend processes;
    rte::ScopedProcessBackend use(processes);
    // With the file present under Doc, the same button 6 that reported it missing in the test
    // above must hand it to the viewer and raise no message.
    folder.File("Doc/ManuelKordax.pdf");
    user->Press("FKdx.uir", kdx_documents::kPanneau, 6);
    user->Close("FKdx.uir", kdx_documents::kPanneau);
    KdxDoc(0, VAL_AUTO_CENTER, 200);
    EXPECT_TRUE(user->popups().empty());
    ASSERT_EQ(processes.Documents().size(), 1u);
    EXPECT_NE(processes.Documents()[0].path.find("ManuelKordax.pdf"), std::string::npos);
    EXPECT_EQ(uisim::FindPanel("FKdx.uir", kdx_documents::kPanneau), 0);
}

// ---- From the desk ----------------------------------------------------------------------------

TEST_F(BlockDiagramWindow, TheDeskOpensTheDocumentsAndTheMeasurementMenuTheBlockDiagram) {
    // One script crosses the whole desk: documents, back to the desk, measurement menu, block
    // diagram, and back to the desk to quit. It is queued first because KdxBureau returns only
    // when the desk is left.
    Connected();
    int docLeft = -1, deskDimmed = -1, deskHidden = -1;
    user->Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kDocuments);
    user->Do("look at the documents", [&] {
        const int w = uisim::FindPanel("FKdx.uir", kdx_documents::kPanneau);
        if (!w || !uisim::PanelShown(w)) return false;
        GetPanelAttribute(w, ATTR_LEFT, &docLeft);
        // The desk stays visible but dimmed behind the documents window, while for the block
        // diagram it is hidden altogether, which the later step checks.
        deskDimmed = PanelAttr(DeskPanel(), ATTR_DIMMED);
        return true;
    });
    user->Press("FKdx.uir", kdx_documents::kPanneau, kdx_documents::kFermer);
    user->Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kMesures);
    user->Press("FKdx.uir", kdx_bureau::kPanneauMesures, kdx_bureau::kMesuresSchemaBloc);
    user->Do("look at the block diagram", [&] {
        if (!Frame() || !uisim::PanelShown(Frame())) return false;
        deskHidden = !uisim::PanelShown(DeskPanel());
        return true;
    });
    user->Press("FKdx.uir", kdx_schema::kPanneau, kdx_schema::kFermer);
    // This step has to find the desk again after the diagram closes, before Quit is allowed to end
    // it.
    AtTheDesk([](int) { return true; });
    Quit();
    KdxBureau(0);
    EXPECT_EQ(docLeft, 200);
    EXPECT_EQ(deskDimmed, 1);
    EXPECT_EQ(deskHidden, 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(user->popups().empty());
    EXPECT_TRUE(user->ScriptDone());
}

}  // namespace

}  // namespace block_diagram_test
