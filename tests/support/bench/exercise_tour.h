#pragma once
// What the exercise tours share: a student who accepts each offer to place
// the arm, and the exercise window at rest on a page.

#include <string>

#include "bench/app/block_diagram.h"
#include "bench/app/desk.h"
#include "bench/app/exercise_framework.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/ui/scripted_user.h"

namespace testsupport {

class PlacingStudent : public ScriptedUser {
public:
    void Idle() override {
        namespace uisim = rte::ui::sim;
        const int top = uisim::TopPopup();
        if (top && top == uisim::FindPanel("FKdx.uir", kdx_positionnement::kPanneau) && top != placed_ &&
            uisim::Press(top, kdx_positionnement::kBouton) == uisim::Result::kOk)
            placed_ = top;
        if (top != placed_) placed_ = 0;
        ScriptedUser::Idle();
    }

private:
    int placed_ = 0;
};

// The exercise window (panel `number` of "FKdxTps.uir") on `page` with
// nothing over it and nothing dimmed: its handle, else 0.
inline int ExerciseAtRest(int number, int page) {
    namespace uisim = rte::ui::sim;
    const int w = uisim::FindPanel("FKdxTps.uir", number);
    int dimmed = 1;
    if (!w || !uisim::PanelShown(w) || uisim::TopPopup() != 0) return 0;
    if (GetPanelAttribute(w, ATTR_DIMMED, &dimmed) < 0 || dimmed || NumPageG != page) return 0;
    return w;
}

// From the desk: exercise `button` of the exercise menu, in its window
// (panel `number` of "FKdxTps.uir"), walked with its next button to `page`,
// each page at rest before the press.
inline void OpenExerciseOnPage(ScriptedUser& user, int button, int number, int next, int page) {
    user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kExercices);
    user.Press("FKdx.uir", kdx_bureau::kPanneauExercices, button);
    for (int p = 2; p <= page; ++p) {
        user.Do("page " + std::to_string(p - 1), [=] { return ExerciseAtRest(number, p - 1) != 0; });
        user.Press("FKdxTps.uir", number, next);
    }
}

}  // namespace testsupport
