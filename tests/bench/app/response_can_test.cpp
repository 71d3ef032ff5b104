// A step response acquired over the CAN link: the simulated card and board on
// one bus, on the engine's fake clock.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "bench/app/response_acquisition.h"
#include "bench/app/response_settings.h"
#include "bench/rte/registers.h"
#include "bench/sim/can_bus.h"
#include "response_fixture.h"

namespace response_can_test {
namespace {

// The simulated card stands in as the engine's register provider, so the engine's own CAN code
// runs against a board living on bus_.
class AcquisitionCan : public ResponseFixture {
protected:
    void SetUp() override {
        // Cleared before the base set-up, so a value inherited from the calling shell is already
        // gone when that runs.
        unsetenv("KORDAX_CAN");
        ResponseFixture::SetUp();
        KorG.setSelecteurCan(0);
        rte::SetRegisterProvider(&card_);
    }
    void TearDown() override {
        // card_ dies with the fixture after this method, so the provider is unhooked here;
        // otherwise the engine would keep a dangling pointer.
        rte::SetRegisterProvider(nullptr);
        ResponseFixture::TearDown();
    }

    // Declared before card_, which is built on it and must be destroyed first.
    sim::CanBus bus_;
    sim::SimCanCard card_{bus_, 0};
};

TEST_F(AcquisitionCan, AStepIsSampledEvery10msAndTheArmFollowsIt) {
    KorG.setGeneration(1);
    KorCarte c = KorG.carte(1);
    c.setNom("KORDAX");
    c.setPresent(1);
    c.setPtsParRadian(2470);
    ServoSettings(1);
    sim::SimBoard& b = bus_.AddBoard(1, 1);
    b.Arm().SetAngleFromPoints(1500);
    ASSERT_EQ(KorInitCom(kLiaisonCan), 0);
    KorChargerCarte();
    ASSERT_EQ(KorErreurG, 0);
    // Half a second on the fake clock at 5 ms a pass: about a hundred position readings before the
    // step.
    for (double end = Timer() + 0.5; Timer() < end;) {
        KorLirePositionAxe(1);
        clock_.Advance(0.005);
    }

    // Loaded before the setters below, so that their values win over whatever the load leaves.
    KorDynChargeParam("absent.dyncnf");
    KorDynG.setAxe(1);
    KorDynG.setUnites(0);
    KorDynG.setTypeReponse(kKorDynEchelon);
    KorDynG.setDuree(1000);
    KorDynG.setDecalage(0);
    KorDynG.setAmplitudeEchelon(500);
    const int setPointBefore = b.SetPoint();
    ASSERT_EQ(KorDynAcquerir(), 1);

    const int n = KorDynG.nombreEchantillons();
    // 1000 ms at 10 ms is 100 intervals; two extra samples at the ends are tolerated.
    EXPECT_GE(n, 100);
    EXPECT_LE(n, 102);
    for (int i = 0; i < n; ++i) ASSERT_EQ(KorDynG.echantillon(kKorDynTemps, i), 10 * i) << i;
    EXPECT_EQ(b.SetPoint(), setPointBefore + 500);
    EXPECT_EQ(KorDynG.positionCible(), setPointBefore + 500);
    EXPECT_NEAR(KorDynG.positionFinale(), setPointBefore + 500, 30);
    // The samples are the board's own readings, not a stale buffer.
    EXPECT_GT(KorDynG.echantillon(kKorDynPosition, n / 2), KorDynG.echantillon(kKorDynPosition, 0) + 200);
    EXPECT_EQ(KorErreurG, 0);
}

}  // namespace
}  // namespace response_can_test
