// Hover highlighting of picture buttons (GenSurvolBp and its variants).

#include <gtest/gtest.h>

#include <vector>

#include "bench/link/hover.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"
#include "support/ui/scripted_user.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace hover_test {

namespace {

// Loads a fresh panel for each test and places the mouse through a scripted user. A test then
// calls one of the hover variants and reads back the cursor, the labels and the state. The state
// is -1 until a variant has run, 0 when nothing is hovered, and otherwise the place of the hovered
// control in the list passed, counted from 1.
class Hover : public ::testing::Test {
protected:
    void SetUp() override {
        rte::ui::SetPanelDirectory(KDX_LINK_TEST_PANELS);
        // The hover state is kept per variant outside the fixture, so without this a test would
        // start from what its predecessor left.
        GenSurvolReinitialiser();
        panel = LoadPanel(0, "Survol.uir", 1);
        ASSERT_GT(panel, 0);
        DisplayPanel(panel);
        // Every label shown, a cursor nobody would set, to see what the calls change.
        for (int id : {2, 3, 4, 5, 6}) SetCtrlAttribute(panel, id, ATTR_LABEL_VISIBLE, 1);
        SetMouseCursor(CURSOR_CROSS);
    }
    void TearDown() override { GenSurvolReinitialiser(); }

    void MouseOn(int control, int x, int y) { user.SetMouseOn(panel, control, x, y, false); }
    void MouseAway() { user.SetMouseOn(panel, 0, 230, 130, false); }
    int Cursor() {
        int c = 0;
        GetMouseCursor(&c);
        return c;
    }
    std::vector<int> Labels() {
        std::vector<int> v;
        for (int id : {2, 3, 4, 5}) {
            int shown = -1;
            GetCtrlAttribute(panel, id, ATTR_LABEL_VISIBLE, &shown);
            v.push_back(shown);
        }
        return v;
    }

    testsupport::ScriptedUser user;
    int panel = 0;
    // A control's id is one more than its place here: state 2 means control 3.
    const int list[4] = {2, 3, 4, 5};
};

TEST_F(Hover, TheFirstCallAppliesTheDefaultCursorAndHidesTheLabelsWithNothingHovered) {
    MouseAway();
    // Four controls are searched but only the first two labels are hidden. Going from state -1 to
    // 0 counts as a change, so the cursor is set though nothing is hovered.
    GenSurvolBp(panel, 4, 2, list);
    EXPECT_EQ(Cursor(), CURSOR_DEFAULT);
    EXPECT_EQ(Labels(), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kBp), 0);
}

TEST_F(Hover, AHoveredControlGetsTheHoverCursorAndItsLabelAndChangesApplyOnlyOnAChange) {
    MouseOn(3, 5, 5);
    GenSurvolBp(panel, 4, 4, list);
    EXPECT_EQ(Cursor(), CURSOR_POINTING_HAND);
    EXPECT_EQ(Labels(), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kBp), 2);
    // Same control: nothing is rewritten.
    SetCtrlAttribute(panel, 2, ATTR_LABEL_VISIBLE, 1);
    SetMouseCursor(CURSOR_CROSS);
    GenSurvolBp(panel, 4, 4, list);
    EXPECT_EQ(Cursor(), CURSOR_CROSS);
    EXPECT_EQ(Labels(), (std::vector<int>{1, 1, 0, 0}));
    // Straight to another control: old label hidden, new one shown, hover cursor.
    MouseOn(5, 1, 1);
    GenSurvolBp(panel, 4, 4, list);
    EXPECT_EQ(Cursor(), CURSOR_POINTING_HAND);
    EXPECT_EQ(Labels(), (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kBp), 4);
}

TEST_F(Hover, BoundsAreInclusiveOnAllFourSides) {
    // Control 5 spans 0 to 40 across and 0 to 30 down in its own coordinates, so 40, 30 is still
    // inside and 41, 5 is not.
    struct Case {
        int x, y;
        int found;
    } cases[] = {{0, 0, 1}, {40, 30, 1}, {40, 0, 1}, {0, 30, 1}, {-1, 5, 0}, {5, -1, 0}, {41, 5, 0}, {5, 31, 0}};
    const int one[] = {5};
    for (const Case& c : cases) {
        // Each case starts from -1 again, so a 0 comes from this call and not from the case
        // before.
        GenSurvolReinitialiser();
        MouseOn(5, c.x, c.y);
        GenSurvolBp(panel, 1, 1, one);
        EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kBp), c.found) << c.x << "," << c.y;
    }
}

TEST_F(Hover, TheFirstListedOfOverlappingControlsWins) {
    MouseOn(4, 5, 5);   // inside 2 (10..50) and 4 (40..80)
    const int fourFirst[] = {4, 2, 3};
    // The state is 1 after both calls but means control 4 here and control 2 below: it holds a
    // place in the list, not an id.
    GenSurvolBp(panel, 3, 3, fourFirst);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kBp), 1);
    GenSurvolBp(panel, 4, 4, list);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kBp), 1);   // list 2, 3, 4, 5: control 2
}

TEST_F(Hover, DimmedAndInvisibleControlsAreNeverHoveredExceptDimmedOnesForcedInV1) {
    MouseOn(3, 5, 5);
    SetCtrlAttribute(panel, 3, ATTR_DIMMED, 1);
    GenSurvolBp(panel, 4, 4, list);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kBp), 0);
    GenSurvolBpV1(panel, 4, 4, list, 0);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kV1), 0);
    GenSurvolBpV1(panel, 4, 4, list, 1);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kV1), 2);
    SetCtrlAttribute(panel, 3, ATTR_VISIBLE, 0);
    // Control 3 is now invisible as well as dimmed, and a last argument of 1 does not bring it
    // back.
    GenSurvolBpV2(panel, 4, 4, list, 1);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kV2), 0);
    // The variants keep states of their own.
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kV1), 2);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kMultiFen), -1);
}

TEST_F(Hover, V1CountsOnlyOperableControlsUnlessForced) {
    const int indicator[] = {6};
    MouseOn(6, 10, 10);
    // The plain variant finds control 6 as it is; V1 finds it only when its last argument is 1.
    GenSurvolBp(panel, 1, 1, indicator);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kBp), 1);
    GenSurvolBpV1(panel, 1, 1, indicator, 0);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kV1), 0);
    GenSurvolBpV1(panel, 1, 1, indicator, 1);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kV1), 1);
}

TEST_F(Hover, LabelCountZeroHidesNoLabelButShowsTheHoveredOne) {
    // Hidden beforehand, so that the 1 read for control 4 can only come from the hover call. It
    // stays shown after the mouse leaves because a label count of 0 gives the call nothing to
    // hide.
    SetCtrlAttribute(panel, 4, ATTR_LABEL_VISIBLE, 0);
    MouseOn(4, 30, 25);   // only inside 4
    GenSurvolBp(panel, 4, 0, list);
    EXPECT_EQ(Cursor(), CURSOR_POINTING_HAND);
    EXPECT_EQ(Labels(), (std::vector<int>{1, 1, 1, 1}));
    MouseAway();
    GenSurvolBp(panel, 4, 0, list);
    EXPECT_EQ(Cursor(), CURSOR_DEFAULT);
    EXPECT_EQ(Labels(), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(Hover, OnlyTheActivePanelIsHighlightedExceptByMultiFen) {
    const int other = NewPanel(0, "autre", 0, 0, 50, 50);
    // Showing a second panel takes the active place from the first; the next three calls then
    // leave state and cursor untouched, even with a last argument of 1.
    DisplayPanel(other);
    MouseOn(2, 5, 5);
    GenSurvolBp(panel, 4, 4, list);
    GenSurvolBpV1(panel, 4, 4, list, 1);
    GenSurvolBpV2(panel, 4, 4, list, 1);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kBp), -1);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kV1), -1);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kV2), -1);
    EXPECT_EQ(Cursor(), CURSOR_CROSS);
    GenSurvolBpMultiFen(panel, 4, 4, list);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kMultiFen), 1);
    EXPECT_EQ(Cursor(), CURSOR_POINTING_HAND);
}

TEST_F(Hover, TheSwitchOffLeavesEverythingAsItWas) {
    MouseOn(2, 5, 5);
    GenSurvolBp(panel, 4, 4, list);
    SetMouseCursor(CURSOR_CROSS);
    GenActiverSurvol(0x100);   // only the low byte counts: off
    MouseOn(3, 5, 5);
    GenSurvolBp(panel, 4, 4, list);
    GenSurvolBpMultiFen(panel, 4, 4, list);
    EXPECT_EQ(Cursor(), CURSOR_CROSS);
    EXPECT_EQ(Labels(), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kBp), 1);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kMultiFen), -1);
    GenActiverSurvol(1);
    // The state stayed at 1 while the switch was off, so control 3, at place 2, is a change and is
    // picked up at once.
    GenSurvolBp(panel, 4, 4, list);
    EXPECT_EQ(GenSurvolEtat(GenSurvolVariante::kBp), 2);
}

TEST_F(Hover, TheStateCarriesOverToTheNextWindow) {
    MouseOn(2, 5, 5);
    GenSurvolBp(panel, 4, 4, list);
    // Another window whose first hovered control has the same list position.
    const int next = LoadPanel(0, "Survol.uir", 1);
    DisplayPanel(next);
    // Place 1 is already stored from the first panel, so the call below sees no change. The label
    // is hidden first so that a write would show.
    SetCtrlAttribute(next, 2, ATTR_LABEL_VISIBLE, 0);
    user.SetMouseOn(next, 2, 5, 5, false);
    GenSurvolBp(next, 4, 4, list);
    int shown = -1;
    GetCtrlAttribute(next, 2, ATTR_LABEL_VISIBLE, &shown);
    EXPECT_EQ(shown, 0);   // nothing applied until the mouse leaves it
}

TEST_F(Hover, EffaceLabelHidesEveryListedLabel) {
    // The count of 3 stops before control 5, whose label stays shown.
    GenEffaceLabel(panel, 3, list);
    EXPECT_EQ(Labels(), (std::vector<int>{0, 0, 0, 1}));
}

}  // namespace

}  // namespace hover_test
