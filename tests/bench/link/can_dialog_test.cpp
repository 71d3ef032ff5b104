// Starting the boards over CAN, with and without a card.

#include <gtest/gtest.h>

#include <cstdlib>

#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/rte/registers.h"
#include "bench/sim/can_bus.h"
#include "dialog_fixture.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace can_dialog_test {

namespace {

const char* const kCanConf = "EssaiCan.kdxcnf";

class CanStart : public DialogFixture {
protected:
    void SetUp() override {
        // With no provider installed, the link takes its card from the socket this variable names;
        // left set, the test without a card could find one.
        unsetenv("KORDAX_CAN");
        DialogFixture::SetUp();
    }
    void TearDown() override {
        // The card is a local of the test body and is already destroyed here, so the pointer to it
        // is dropped before the base tear-down runs.
        rte::SetRegisterProvider(nullptr);
        DialogFixture::TearDown();
    }
};

TEST_F(CanStart, WithoutACardTheBoardsAreAbsentAndTheProgramGoesOn) {
    Board(1, 2);
    Board(3, 4);
    KorSauverConf(kCanConf);
    // Queued before the call, because the dialog opens inside KorBrasInitCartes and has to be
    // answered there.
    Acknowledge();
    EXPECT_EQ(KorBrasInitCartes(kLiaisonCan, kCanConf), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "DEFAUT INITIALISATION CARTES KOR :");
    EXPECT_EQ(messages[0].text, "Problème connection carte CAN, tous les axes sont consideres comme absents.");
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(KorCartePresente(n)) << n;
    // Orders and polls go on without a word.
    KorQuestion(0, 'C', 2);
    // Board 1 was in the saved table, yet the order raises no error and no second dialog.
    KorOrdreSimple(1, 'G');
    EXPECT_EQ(KorErreur(), 0);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(CanStart, OnTheSimulatedBusTheBoardsAreLoaded) {
    sim::CanBus bus;
    sim::SimCanCard card(bus, 12);
    rte::SetRegisterProvider(&card);
    // Must match the selector given to the simulated card.
    KorG.setSelecteurCan(12);
    Board(1, 2);
    ServoSettings(1);
    sim::SimBoard& b = bus.AddBoard(1, 1);
    KorSauverConf(kCanConf);
    // Wiped after the save, so that the board's presence and its gain of 150 have to come back
    // from the file.
    KorRazTable();
    EXPECT_EQ(KorBrasInitCartes(kLiaisonCan, kCanConf), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(KorCartePresente(1));
    EXPECT_TRUE(b.Powered());
    EXPECT_EQ(b.Kp(), 150);
    EXPECT_EQ(KorErreur(), 0);
}

}  // namespace

}  // namespace can_dialog_test
