#pragma once
// What the exercise tours share: a student who accepts each offer to place
// the arm, and the exercise window at rest on a page.

#include "bench/app/block_diagram.h"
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

}  // namespace testsupport
