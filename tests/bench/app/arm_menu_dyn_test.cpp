// The arm test panel's response item: the program hands in the response
// window, which opens for the chosen axis with amplitudes in points.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/app/response_window.h"
#include "bench/link/arm_test_panel.h"
#include "response_fixture.h"

namespace arm_menu_dyn_test {
namespace {

using namespace kor_dyn_fenetre;

class ArmMenuDyn : public ResponseFixture {
protected:
    void TearDown() override {
        // The registration is made by the test body, so it is taken back here, before the base
        // fixture's own teardown, and does not carry over to a later test.
        KorBrasEnregistrerDynVisu(nullptr);
        ResponseFixture::TearDown();
    }
};

TEST_F(ArmMenuDyn, TheResponseItemOpensTheWindowInRawUnitsOverAHiddenArmPanel) {
    Connected();
    // Cleared first so that the folder check at the end proves this run made it. A missing folder
    // is fine here, but one with content makes this throw.
    std::filesystem::remove("RazIra");
    KorBrasEnregistrerDynVisu(KorDynVisu);
    std::vector<std::string> units;
    // -1 matches neither expected value, so a look that never succeeds fails the checks below.
    int dataType = -1, armShown = -1;
    user->ChooseMenuItem("FenBras.uir", 4, 20).Press("FenBras.uir", 1, 2);
    user->Do("look at the response window", [&] {
        const int w = Window();
        // This guard comes before any reading, so an answer of false leaves the units list empty.
        if (!w || !uisim::PanelShown(w) || uisim::TopPopup() != w) return false;
        for (int k = 0; k < 6; ++k) {
            std::string u;
            // Relies on the six unit controls having consecutive ids: k = 4 reads kUnite1 + 4, the
            // one expected in "(pts/s)".
            GetCtrlVal(w, kUnite1 + k, &u);
            units.push_back(u);
        }
        dataType = Attr(w, kAmplitude, ATTR_DATA_TYPE);
        armShown = uisim::PanelShown(uisim::FindPanel("FenBras.uir", 4)) ? 1 : 0;
        return true;
    });
    user->Press("FenDyn.uir", kPanneau, kQuitter);
    user->Do("the arm panel is back", [] { return uisim::PanelShown(uisim::FindPanel("FenBras.uir", 4)); });
    user->ChooseMenuItem("FenBras.uir", 4, 30).AnswerConfirm(true);
    // The user's steps are queued above, before this call, and fill the locals by reference, so
    // the checks come after it.
    KorBrasMenu(0, kLiaisonRs232, "BrasMenu.kdxcnf");
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_EQ(units, (std::vector<std::string>{"(pts)", "(pts)", "(pts)", "(pts)", "(pts/s)", "(pts)"}));
    EXPECT_EQ(dataType, VAL_INTEGER);
    EXPECT_EQ(armShown, 0);
    EXPECT_TRUE(std::filesystem::is_directory("RazIra"));
    EXPECT_TRUE(std::filesystem::exists("MenuBras.dyncnf"));
}

}  // namespace
}  // namespace arm_menu_dyn_test
