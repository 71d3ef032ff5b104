// Board start-up and its worded failures, the latched-error dialog and its
// recovery, and the hardware and servo dialogs, on simulated boards.

#include "bench/link/board_dialogs.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/rte/rs232.h"
#include "bench/rte/ui/callbacks.h"
#include "dialog_fixture.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace board_dialogs_test {

namespace {

namespace uisim = rte::ui::sim;
using namespace kor_dialogues;

// The name is relative, yet the tests read the file back as folder / kConf, so the fixture has to
// make relative names resolve inside its own folder.
const char* const kConf = "Essai.kdxcnf";

// A test builds its boards with Board(), saves the table, queues the user's answers, and only then
// calls the dialog, because the call does not return until the dialog has been answered. What the
// user saw is then in messages or popups(), what reached the boards is in Wire().
class BoardDialogs : public DialogFixture {
protected:
    // Saves the table as the configuration file the dialogs work on.
    void SaveConf() { KorSauverConf(kConf); }
    // Looks through all the bytes written to the port, arguments as well as order letters: a gain
    // of 72 would also count as an 'H'. A test that relies on it has to clear the wire first and
    // use settings whose bytes differ from the letter.
    bool Sent(int port, std::uint8_t letter) const {
        const auto w = Wire(port);
        return std::find(w.begin(), w.end(), letter) != w.end();
    }
};

// Sentence common to the serial failures. A start-up that could not open its ports adds one
// "\nPort ..." line per port to it, while a bare result code, as in the table of wordings below,
// shows it alone.
const char* const kSerie = "Adressage voie SERIE incorrecte, tous les axes sont consideres comme absents.";

// The table is emptied after the save, so a board that is present at the end can only have come
// from the file that the start-up read.
TEST_F(BoardDialogs, AStartOnBoardsThatAnswerLoadsThem) {
    Board(1, 2);
    ServoSettings(1);
    SaveConf();
    KorRazTable();
    EXPECT_EQ(KorBrasInitCartes(kLiaisonRs232, kConf), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(KorCartePresente(1));
    EXPECT_TRUE(Sent(2, 'H'));   // gains
    EXPECT_TRUE(Sent(2, 'J'));   // power on
    EXPECT_TRUE(sim_.BoardAt(2)->Powered());
    EXPECT_EQ(KorErreur(), 0);
}

// One port that fails is enough to lose all the boards: board 2 sits on a working COM3 and is
// still marked absent. The false given to Board() puts the board in the table with no simulated
// board behind its port.
TEST_F(BoardDialogs, ABoardOnAPortThatDoesNotOpenMakesEveryBoardAbsent) {
    Board(1, 5, 1, false);   // nothing behind COM5
    Board(2, 3);
    SaveConf();
    // Taken before the start-up, so that the comparison at the end shows whether marking the
    // boards absent reached the disk.
    const auto file = ReadFile(folder / kConf);
    Acknowledge();
    EXPECT_EQ(KorBrasInitCartes(kLiaisonRs232, kConf), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "DEFAUT INITIALISATION CARTES KOR :");
    // The port that did not open is named, with its device and why.
    EXPECT_EQ(messages[0].text, std::string(kSerie) + "\nPort 5 : " + rte::ComDeviceName(5) + " : périphérique introuvable");
    // Goes through the numbers 1 to 8 and not just the two boards in use, since the failure has to
    // leave no board present at all.
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(KorCartePresente(n)) << n;
    // The port of board 2 could have carried its gains; none may go out once the start-up has
    // failed elsewhere.
    EXPECT_FALSE(Sent(3, 'H'));
    // Marked absent in memory only.
    EXPECT_EQ(ReadFile(folder / kConf), file);
}

// On the system's own serial ports: each port that does not open is named
// with the device its variable maps it to and the system's reason, under the
// sentence of the start-up failure.
TEST_F(BoardDialogs, EachPortThatDoesNotOpenIsNamedWithItsDeviceAndWhy) {
    // Without a provider the ports are the system's own, so the reasons in the message come from
    // real open attempts. The simulator has to be put back before the test ends.
    rte::SetSerialProvider(nullptr);
    // This path is never created, which gives the "not found" reason. The next one is an ordinary
    // file: it exists but is no serial port, which gives the other reason.
    const std::string missing = folder / "ttyUSB0";
    const std::string plain = folder / "notes.txt";
    std::ofstream(plain) << "not a serial port";
    setenv("KORDAX_COM5", missing.c_str(), 1);
    setenv("KORDAX_COM6", plain.c_str(), 1);
    Board(1, 5, 1, false);
    Board(2, 6, 1, false);
    Board(3, 5, 1, false);   // a port named once
    SaveConf();
    Acknowledge();
    EXPECT_EQ(KorBrasInitCartes(kLiaisonRs232, kConf), 1);
    // The variables and the provider belong to the whole process. They are restored before the
    // first ASSERT, which would leave the test at once on failure and let the next tests inherit
    // them.
    unsetenv("KORDAX_COM5");
    unsetenv("KORDAX_COM6");
    rte::SetSerialProvider(&sim_);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "DEFAUT INITIALISATION CARTES KOR :");
    EXPECT_EQ(messages[0].text, std::string(kSerie) + "\nPort 5 : " + missing + " : périphérique introuvable" +
                                    "\nPort 6 : " + plain + " : ce n'est pas un port série");
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(KorCartePresente(n)) << n;
}

// Contrast with a port that does not open: here the link is good, so only the silent board is
// lost. Two messages follow, the failure and its consequence, hence two acknowledgements queued
// beforehand.
TEST_F(BoardDialogs, ASilentBoardIsWordedMarkedAbsentAndTheOthersAreReset) {
    Board(1, 2);
    Board(2, 3)->SetSilent(true);
    KorG.carte(2).setNom("Poignet");
    SaveConf();
    Acknowledge();
    Acknowledge();
    EXPECT_EQ(KorBrasInitCartes(kLiaisonRs232, kConf), 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, "DEFAUT INITIALISATION CARTES KOR :");
    EXPECT_EQ(messages[0].text, "Voie SERIE correcte, la carte Poignet ne repond pas, est-elle branchée ??? ");
    EXPECT_EQ(messages[1].title, "INITIALISATION CARTES KOR :");
    EXPECT_EQ(messages[1].text, " La carte Poignet est considerée comme absente.");
    EXPECT_TRUE(KorCartePresente(1));
    // The zero is appended as a character because a string built from a literal stops at its first
    // zero byte. The bytes read as G for the probe, G for the reset, then E with argument 0 for
    // the stop; an 'H' here would mean that gains had been loaded.
    EXPECT_FALSE(KorCartePresente(2));
    // Board 1 was probed, then reset and stopped, never loaded.
    EXPECT_EQ(Wire(2), Bytes(std::string("GGE") + '\0'));
    // The silence of board 2 has been told to the user, so no error may stay latched for the next
    // dialog to report again.
    EXPECT_EQ(KorErreur(), 0);
}

// Calls the reporting function with made-up results, with no start-up behind them. Results 9 to 16
// name a board, the result less 8, so 9 is board 1, "Axe 1". The table also holds a CAN failure, a
// link kind with no wording, and 17, which is past the known results and leaves the boards
// present.
TEST_F(BoardDialogs, EachRangeOfStartResultsHasItsWording) {
    struct Cas {
        int link, result;
        const char* title;   // nullptr: no message
        const char* text;
        // True when both boards must end absent. A result that names one board is false here, and
        // the loop checks that board apart.
        bool allAbsent;
    };
    const Cas cases[] = {
        {kLiaisonRs232, 3, "DEFAUT INITIALISATION CARTES KOR :", kSerie, true},
        {kLiaisonCan, -1, "DEFAUT INITIALISATION CARTES KOR :",
         "Problème connection carte CAN, tous les axes sont consideres comme absents.", true},
        {3, 2, nullptr, nullptr, true},
        {kLiaisonCan, 9, "DEFAUT INITIALISATION CARTES KOR :",
         "Connection CAN correcte, la carte Axe 1 ne repond pas, est-elle branchée ??? ", false},
        {kLiaisonRs232, 17, "DEFAUT INITIALISATION CARTES KOR :",
         " Probleme N° 17 inconnu, relancer le programme.. ", false},
    };
    for (const Cas& c : cases) {
        // The previous case may have marked boards absent, and the messages add up from call to
        // call, so both are started afresh each time.
        KorRazTable();
        Board(1, 2, 1, false);
        Board(2, 3, 1, false);
        messages.clear();
        if (c.title) Acknowledge();
        // A result that names a board brings a second message, saying that the board is considered
        // absent, and that one has to be acknowledged too.
        if (c.result >= 9 && c.result <= 16) Acknowledge();
        KorBrasSignalerEchecInit(c.link, c.result);
        if (!c.title) {
            EXPECT_TRUE(messages.empty()) << c.result;
        } else {
            ASSERT_FALSE(messages.empty()) << c.result;
            EXPECT_EQ(messages[0].title, c.title) << c.result;
            EXPECT_EQ(messages[0].text, c.text) << c.result;
        }
        // Board 2 is named by none of the cases, so it goes absent only with all the others. Board
        // 1 also goes absent when the result names it.
        EXPECT_EQ(!KorCartePresente(2), c.allAbsent) << c.result;
        EXPECT_EQ(!KorCartePresente(1), c.allAbsent || (c.result >= 9 && c.result <= 16)) << c.result;
        // An acknowledgement left in the script would mean that fewer messages appeared than the
        // case calls for.
        EXPECT_TRUE(user->ScriptDone()) << c.result;
    }
}

// With nothing latched the call returns 0 and opens no panel, so it can be made without first
// testing for an error.
TEST_F(BoardDialogs, NoLatchedErrorShowsNothing) {
    EXPECT_EQ(KorBrasGereErreur(), 0);
    EXPECT_EQ(uisim::FindPanel("FenGen.uir", 3), 0);
}

TEST_F(BoardDialogs, ALatchedBoardErrorIsShownThenCleared) {
    Board(1, 2);
    Board(2, 3);
    Board(3, 4);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    // Latches the error by hand while the boards are healthy, so the recovery succeeds. The last
    // digit of the code is the board: 63 is shown as a fault of "Axe 3".
    KorPoserErreur(63);
    // Opening the link has already sent its probes. They are wiped so that a 'G' found later
    // belongs to the recovery.
    sim_.ClearWire();
    Acknowledge();
    EXPECT_EQ(KorBrasGereErreur(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "ERREUR KOR 63 : ");
    EXPECT_EQ(messages[0].text, "Carte Axe 3 : erreur de poursuite excessive.");
    EXPECT_EQ(KorErreur(), 0);
    EXPECT_TRUE(Sent(4, 'G'));   // the boards were reset
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(KorCartePresente(n));
}

// Board 2 falls silent after the link was opened, so the recovery's own reset fails as well. The
// second message tells that outcome, and then even board 1, which still answers, is marked absent.
TEST_F(BoardDialogs, ALinkErrorThatSurvivesTheResetMakesEveryBoardAbsent) {
    Board(1, 2);
    sim::SimBoard* deux = nullptr;
    ASSERT_NE(deux = Board(2, 3), nullptr);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    deux->SetSilent(true);
    KorPoserErreur(312);
    Acknowledge();
    Acknowledge();
    EXPECT_EQ(KorBrasGereErreur(), 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, "ERREUR KOR 312 : ");
    EXPECT_EQ(messages[0].text, "Carte Axe 2 : reponse recu incomplete.");
    EXPECT_EQ(messages[1].title, "COMMUNICATION CARTES KOR :");
    EXPECT_EQ(messages[1].text, "Dialogue toujours impossible, tous les axes sont consideres comme absents.");
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(KorCartePresente(n)) << n;
    // The error is cleared even when the recovery fails; the absent boards are what remains of it.
    EXPECT_EQ(KorErreur(), 0);
}

// Same kind of error as 312, this time on board 1, which answers the reset. A single
// acknowledgement is queued because no second message may appear.
TEST_F(BoardDialogs, ALinkErrorThatTheResetClearsIsShownOnce) {
    Board(1, 2);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorPoserErreur(311);
    Acknowledge();
    EXPECT_EQ(KorBrasGereErreur(), 1);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(KorCartePresente(1));
}

TEST_F(BoardDialogs, ALateAnswerIsShownOnceAndEveryBoardStaysPresent) {
    sim::SimBoard* un = Board(1, 2);
    Board(2, 3);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    // Puts the arm away from zero, so that a position that was really read can be told from the
    // zeros the array starts with.
    un->Arm().SetAngleFromPoints(1000);
    Delay(0.01);
    // The answer comes, but too late for the read that asked for it. Error 321 is therefore
    // latched by the link itself here and not by KorPoserErreur.
    un->DelayNextAnswer(1.5);
    int positions[9] = {};
    KorLirePosition(positions);
    ASSERT_EQ(KorErreur(), 321);
    Acknowledge();
    EXPECT_EQ(KorBrasGereErreur(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "ERREUR KOR 321 : ");
    EXPECT_EQ(KorErreur(), 0);
    for (int n = 1; n <= 2; ++n) EXPECT_TRUE(KorCartePresente(n)) << n;
    // Reads again after the recovery: the value has to be the board's present position and not
    // something decoded from the answer that arrived late.
    KorLirePosition(positions);
    EXPECT_EQ(positions[1], un->Position());
    EXPECT_EQ(KorBrasGereErreur(), 0);
}

TEST_F(BoardDialogs, YesSavesTheEditsAndNoReloadsTheFile) {
    Board(1, 2, 1, false);
    SaveConf();
    // Edits the table in memory only. The file still lacks this gain, so what it holds afterwards
    // shows which button was obeyed.
    KorG.carte(1).setKp(77);
    user->AnswerGeneric(1);
    EXPECT_EQ(KorBrasValiderConf(kConf), 1);
    ASSERT_EQ(user->popups().size(), 1u);
    const auto& p = user->popups()[0].generic;
    EXPECT_EQ(p.title, " CONFIGURATION PARAMETRES ");
    EXPECT_EQ(U(p.message), "Voulez vous sauver ces paramètres ?");
    EXPECT_EQ(p.buttons[0], "OUI");
    EXPECT_EQ(p.buttons[1], "NON");
    EXPECT_EQ(p.buttons[2], "");
    EXPECT_FALSE(p.withResponse);
    EXPECT_EQ(p.alignment, 3);
    // The keyboard follows the two buttons: Enter stands for "OUI" and Escape for "NON", so
    // leaving with Escape drops the edits.
    EXPECT_EQ(p.enterButton, 1);
    EXPECT_EQ(p.escapeButton, 2);
    // The file is the table's bytes and nothing more, so the two can be compared whole.
    EXPECT_EQ(ReadFile(folder / kConf), std::vector<std::uint8_t>(KorG.octets.begin(), KorG.octets.end()));

    // The file now holds 77. Answering "NON" has to bring that value back over the 12 and return
    // 0.
    KorG.carte(1).setKp(12);
    user->AnswerGeneric(2);
    EXPECT_EQ(KorBrasValiderConf(kConf), 0);
    EXPECT_EQ(KorG.carte(1).kp(), 77);
}

// "NON" puts the saved file back over the edits; a board whose link was
// lost since the link was opened stays absent, whatever the file says,
// until the link is opened again.
TEST_F(BoardDialogs, NoAfterALostLinkReloadsTheFileWithoutTheLostBoard) {
    Board(1, 2);
    SaveConf();
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    sim_.Unplug(2);
    // A read on the unplugged port is what latches the error. The dialog then shows it, finds the
    // reset failing too and marks the board lost, hence two acknowledgements.
    KorLirePositionAxe(1);
    Acknowledge();
    Acknowledge();
    EXPECT_EQ(KorBrasGereErreur(), 1);
    ASSERT_FALSE(KorCartePresente(1));
    // Sets the board present again by hand, as an edit would, while the file says present as well.
    // Neither may bring back a board whose link is lost.
    KorG.carte(1).setPresent(1);
    KorG.carte(1).setKp(12);
    user->AnswerGeneric(2);
    EXPECT_EQ(KorBrasValiderConf(kConf), 0);
    EXPECT_FALSE(KorCartePresente(1));
    // The file was saved without servo settings, so a gain of 0 proves that the reload took place
    // even though the board stayed absent.
    EXPECT_EQ(KorG.carte(1).kp(), 0);
    sim_.Replug(2);
    // Opening the link again is what ends the loss, and the file's present flag counts once more.
    EXPECT_EQ(KorBrasInitCartes(kLiaisonRs232, kConf), 0);
    EXPECT_TRUE(KorCartePresente(1));
}

// A window's leave puts the file's settings back on the boards. After a
// board was lost (told then), the link is not opened again: that board
// stays absent without a word more, and the others take the file's
// settings.
TEST_F(BoardDialogs, PuttingTheFileBackAfterALostBoardTellsNothingMoreAndLoadsTheOthers) {
    sim::SimBoard* un = Board(1, 2);
    sim::SimBoard* deux = Board(2, 3);
    KorG.carte(2).setNom("Poignet");
    ServoSettings(1, 120);
    SaveConf();
    deux->SetSilent(true);
    Acknowledge();
    Acknowledge();
    EXPECT_EQ(KorBrasInitCartes(kLiaisonRs232, kConf), 1);
    ASSERT_EQ(messages.size(), 2u);
    ASSERT_FALSE(KorCartePresente(2));
    // A window's own gains meanwhile.
    KorG.carte(1).setKp(33);
    KorChargerCarte();
    // Makes sure the board really runs with 33 before the call, so that the 120 found afterwards
    // can only come from the file.
    ASSERT_EQ(un->Kp(), 33);
    sim_.ClearWire();
    EXPECT_EQ(KorBrasReprendreCartes(kLiaisonRs232, kConf), 0);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_FALSE(KorCartePresente(2));
    EXPECT_TRUE(KorCartePerdue(2));
    // The lost board is not even probed: nothing at all goes out on its port, which is why there
    // is no new failure to tell.
    EXPECT_TRUE(Wire(3).empty());
    EXPECT_TRUE(Sent(2, 'H'));
    EXPECT_EQ(un->Kp(), 120);
    EXPECT_TRUE(un->Powered());
    EXPECT_EQ(KorG.carte(1).kp(), 120);
}

// The dialogs, with a timer panel beside them whose ticks are counted.
class ConfigDialogs : public BoardDialogs {
protected:
    void SetUp() override {
        BoardDialogs::SetUp();
        // Counts timer ticks alone, since the panel's callback is called for other events too. It
        // writes to this fixture, so the counts start from zero in each test.
        rte::ui::RegisterCallback("MinuterieTick", [this](int, int, int event, void*, int, int) {
            if (event == EVENT_TIMER_TICK) ++ticks;
            return 0;
        });
        // The timer panel lives with the test's own panels. The directory is switched for this one
        // load and then set back, or the dialogs under test would not find theirs.
        rte::ui::SetPanelDirectory(KDX_LINK_TEST_PANELS);
        timerPanel = LoadPanel(0, "Minuterie.uir", 1);
        rte::ui::SetPanelDirectory(KDX_PANELS_DIR);
        ASSERT_GT(timerPanel, 0);
        DisplayPanel(timerPanel);
    }
    // On the open dialog: a tick fired now is dropped.
    void TickWhileOpen(const std::string& resource, int number) {
        // Fires the timers only once the dialog is the top popup; fired earlier, the tick would be
        // delivered normally. The wait that follows leaves time for a wrongly delivered tick to
        // show before the count is noted.
        user->Do("tick while the dialog is open", [resource, number] {
            const int d = uisim::FindPanel(resource, number);
            if (!d || uisim::TopPopup() != d) return false;
            uisim::FireAllTimers();
            return true;
        });
        user->Wait(3);
        user->Do("count the ticks", [this] {
            ticksWhileOpen = ticks;
            return true;
        });
    }
    // After the dialog: a tick is delivered again.
    void ExpectTicksResumed() {
        // One fresh tick is fired and the events are pumped. The total must be exactly 1: a 2
        // would mean that the tick fired under the dialog had been kept for later instead of
        // dropped.
        uisim::FireAllTimers();
        int p = 0, c = 0;
        for (int i = 0; i < 3; ++i) GetUserEvent(0, &p, &c);
        EXPECT_EQ(ticks, 1);
    }
    // The configuration file as a table.
    KorConfCartes SavedConf() const {
        KorConfCartes t;
        const auto bytes = ReadFile(folder / kConf);
        EXPECT_EQ(bytes.size(), KorConfCartes::kTaille);
        // Copies no more than the shorter of the two, so a file of the wrong length fails the
        // check above without running past the table.
        std::copy_n(bytes.begin(), std::min(bytes.size(), t.octets.size()), t.octets.begin());
        return t;
    }
    int timerPanel = 0;
    int ticks = 0;
    // Starts at -1 so that a script that never reached the count is not mistaken for 0 ticks.
    int ticksWhileOpen = -1;
};

TEST_F(ConfigDialogs, MarkingABoardAbsentReloadsTheBoardsWithoutReopeningTheLink) {
    Board(1, 2);
    Board(2, 3);
    SaveConf();
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    sim_.ClearWire();
    int canDimmed = -1, portDimmed = -1;
    std::string name;
    user->Do("look at the dialog", [&] {
        const int d = uisim::FindPanel("FenBras.uir", 2);
        if (!d || !uisim::PanelShown(d)) return false;
        // On a serial link the CAN choice is greyed while the port fields stay open to edits.
        GetCtrlAttribute(d, kMaterielCan, ATTR_DIMMED, &canDimmed);
        GetCtrlAttribute(d, kMaterielPort[0], ATTR_DIMMED, &portDimmed);
        GetCtrlVal(d, kMaterielNom[1], &name);
        return true;
    });
    TickWhileOpen("FenBras.uir", 2);
    // The control arrays start at 0 and the boards at 1, so index 1 is board 2 and index 0 is
    // board 1.
    user->Enter("FenBras.uir", 2, kMaterielPresent[1], 0);
    user->EnterText("FenBras.uir", 2, kMaterielNom[0], "Epaule");
    user->Press("FenBras.uir", 2, kMaterielValider);
    user->AnswerGeneric(1);
    KorBrasConfigurerMateriel(0, kLiaisonRs232, kConf);

    EXPECT_EQ(canDimmed, 1);
    EXPECT_EQ(portDimmed, 0);
    EXPECT_EQ(name, "Axe 2");
    EXPECT_EQ(ticksWhileOpen, 0);
    ExpectTicksResumed();
    EXPECT_EQ(uisim::FindPanel("FenBras.uir", 2), 0);

    EXPECT_FALSE(KorCartePresente(2));
    EXPECT_EQ(KorG.carte(1).nom(), "Epaule");
    // Each port was opened once, by KorInitCom. A count of 2 would mean that the link had been
    // restarted for a change that only takes a board away.
    EXPECT_EQ(sim_.OpenCount(2), 1);
    EXPECT_EQ(sim_.OpenCount(3), 1);
    EXPECT_TRUE(Sent(2, 'H'));
    EXPECT_FALSE(Sent(3, 'H'));
    const KorConfCartes saved = SavedConf();
    EXPECT_EQ(saved.carte(2).present(), 0);
    EXPECT_EQ(saved.carte(1).nom(), "Epaule");
}

// The opposite case: the port of an absent board was never opened, so loading the boards is not
// enough and the link has to start again to reach it.
TEST_F(ConfigDialogs, ABoardThatBecomesPresentRestartsTheLink) {
    Board(1, 2);
    Board(2, 3);
    KorG.carte(2).setPresent(0);
    SaveConf();
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    ASSERT_EQ(sim_.OpenCount(3), 0);
    user->Enter("FenBras.uir", 2, kMaterielPresent[1], 1);
    user->Press("FenBras.uir", 2, kMaterielValider);
    user->AnswerGeneric(1);
    KorBrasConfigurerMateriel(0, kLiaisonRs232, kConf);
    EXPECT_EQ(sim_.OpenCount(3), 1);
    EXPECT_TRUE(KorCartePresente(2));
    EXPECT_TRUE(Sent(3, 'H'));
    EXPECT_TRUE(sim_.BoardAt(3)->Powered());
}

// After "NON" the boards still hold what the file says, so nothing needs sending and the wire must
// stay empty.
TEST_F(ConfigDialogs, NoAfterEditingReloadsTheFileAndLoadsNoBoard) {
    Board(1, 2);
    SaveConf();
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    sim_.ClearWire();
    user->Enter("FenBras.uir", 2, kMaterielMoteur[0], 2);
    user->Press("FenBras.uir", 2, kMaterielValider);
    user->AnswerGeneric(2);
    KorBrasConfigurerMateriel(0, kLiaisonRs232, kConf);
    EXPECT_EQ(KorG.carte(1).typeMoteur(), 0);
    EXPECT_TRUE(Wire(2).empty());
}

TEST_F(ConfigDialogs, OnlyTheValidateButtonEndsTheHardwareDialog) {
    Board(1, 2, 1, false);
    SaveConf();
    user->Enter("FenBras.uir", 2, kMaterielGeneration, 0);   // a commit, not the end
    user->Do("still open", [] { return uisim::FindPanel("FenBras.uir", 2) != 0; });
    user->Press("FenBras.uir", 2, kMaterielValider);
    user->AnswerGeneric(1);
    KorBrasConfigurerMateriel(0, 2, kConf);
    EXPECT_EQ(KorG.generation(), 0);
    EXPECT_TRUE(user->ScriptDone());
}

TEST_F(ConfigDialogs, TheServoDialogEditsTheGainsAndReloadsTheBoards) {
    Board(1, 2);
    ServoSettings(1, 150);
    SaveConf();
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    sim_.ClearWire();
    int kpShown = -1, tolShown = -1;
    user->Do("look at the dialog", [&] {
        const int d = uisim::FindPanel("FenBras.uir", 11);
        if (!d || !uisim::PanelShown(d)) return false;
        GetCtrlVal(d, kAsserKp[0], &kpShown);
        GetCtrlVal(d, kAsserTolerance16[0], &tolShown);
        return true;
    });
    TickWhileOpen("FenBras.uir", 11);
    user->Enter("FenBras.uir", 11, kAsserKp[0], 90);
    user->Enter("FenBras.uir", 11, kAsserButeeHaute[0], 4000);
    user->Press("FenBras.uir", 11, kAsserValider);
    user->AnswerGeneric(1);
    KorBrasReglerAsservissement(0, kConf);
    EXPECT_EQ(kpShown, 150);
    EXPECT_EQ(tolShown, 431);
    EXPECT_EQ(ticksWhileOpen, 0);
    EXPECT_EQ(KorG.carte(1).kp(), 90);
    EXPECT_EQ(KorG.carte(1).buteeHaute(), 4000);
    // The tolerance was shown but not edited, so it has to come through the dialog unchanged.
    EXPECT_EQ(KorG.carte(1).tolerance16(), 431);
    // The new gain went to the board: "H" then servo parameter 1 and KP.
    const auto w = Wire(2);
    const auto h = std::find(w.begin(), w.end(), 'H');
    // Checks that at least two bytes follow the letter before h[2] is read.
    ASSERT_TRUE(h != w.end() && w.end() - h > 2);
    EXPECT_EQ(h[2], 90);
    EXPECT_EQ(SavedConf().carte(1).kp(), 90);
    ExpectTicksResumed();
}

// Closing the message from its window frame must not cut the recovery short: the boards are reset
// and the call returns 1, as after its button.
TEST_F(BoardDialogs, AnErrorMessageClosedByItsWindowEndsLikeItsButtonAndTheRecoveryGoesOn) {
    Board(1, 2);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorPoserErreur(61);
    sim_.ClearWire();
    user->Do("the message shows", [] {
        const int m = uisim::FindPanel("FenGen.uir", 3);
        return m && uisim::PanelShown(m) && uisim::TopPopup() == m;
    });
    user->Close("FenGen.uir", 3);
    EXPECT_EQ(KorBrasGereErreur(), 1);
    EXPECT_EQ(uisim::FindPanel("FenGen.uir", 3), 0);
    EXPECT_EQ(KorErreur(), 0);
    EXPECT_TRUE(Sent(2, 'G'));   // the boards were reset
    EXPECT_TRUE(user->ScriptDone());
}

// The hardware and servo dialogs have no cancel: a request to close them
// changes nothing, and only their validate button ends them.
TEST_F(ConfigDialogs, TheDialogsWithoutACancelStayWhenAskedToClose) {
    constexpr int kHardware = 2, kServo = 11;
    struct Case {
        int panel;
        int validate;
        std::function<void()> run;
    };
    const Case cases[] = {
        {kHardware, kMaterielValider, [] { KorBrasConfigurerMateriel(0, kLiaisonRs232, kConf); }},
        {kServo, kAsserValider, [] { KorBrasReglerAsservissement(0, kConf); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Board(1, 2, 1, false);
        SaveConf();
        int stillOpen = -1;
        user->Close("FenBras.uir", c.panel);
        user->Wait(5);
        // Notes what it sees and returns true either way, so the script always goes on to the
        // validate button. Whether the dialog had stayed open is judged after the call has
        // returned.
        user->Do("look at the dialog", [&] {
            const int d = uisim::FindPanel("FenBras.uir", c.panel);
            stillOpen = d && uisim::PanelShown(d) && uisim::TopPopup() == d;
            return true;
        });
        user->Press("FenBras.uir", c.panel, c.validate);
        user->AnswerGeneric(2);
        c.run();
        EXPECT_EQ(stillOpen, 1);
        EXPECT_EQ(uisim::FindPanel("FenBras.uir", c.panel), 0);
        EXPECT_TRUE(user->ScriptDone());
    }
}

}  // namespace

}  // namespace board_dialogs_test
