// The statements that stack one object against another, add and move
// layers, link children, read an origin and set an object's alpha, picture
// strip, rotation centre and shape vertices, run as script lines over the
// headless scene.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/record_list.h"
#include "player/model/variables.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/path_geometry.h"
#include "player/runtime/player_state.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "statements_fixture.h"

namespace layer_statements_test {
namespace {

using displaytest::ColorOf;
using displaytest::kBlue;
using displaytest::kGreen;
using displaytest::kGrey;
using displaytest::kRed;
using displaytest::kYellow;
using tbx::MakeRect;

// The helpers build objects, layers and media slots straight in the player's global lists. A test
// then runs a line and reads those lists, the last error code or the pixels of the window. Line
// gives the script's error, Lec the separate code that some statements set while the line itself
// gives 0.
class LayerStatementsTest : public lv6test::StatementsTest {
protected:
    // The back colour makes the object recognizable by its pixels. It also joins the instance
    // list, behind those made before it, so the order of the calls is the stacking order to begin
    // with.
    static std::int16_t Painted(std::string_view name, const tbx::Rect& bounds, std::uint32_t colour,
                                bool shown = true) {
        const std::int16_t object = AddNamedObject(name, bounds, shown);
        lv6::ObjectListAt(object).SetBackColor(ColorOf(colour));
        return object;
    }
    // The objects' names in instance order.
    static std::string Order() {
        // The last name is the object on top, so "B,A" means A covers B. The loop includes
        // LastInstanceIndex itself, which is an index and not a count.
        std::string names;
        for (std::int16_t i = 0; i <= lv6::LastInstanceIndex; ++i) {
            if (!names.empty()) names += ",";
            names += lv6::ObjectListAt(lv6::ObjectInstanceAt(i).objectIndex).Name();
        }
        return names;
    }
    static std::int16_t NamedLayer(std::string_view name, bool visible = true) {
        const std::int16_t layer = lv6::AddLayer();
        // A negative index means no layer was added. ASSERT cannot be used here, as it returns
        // without a value and this function has one to give.
        EXPECT_GE(layer, 0);
        lv6::LayerListAt(layer).SetName(name);
        lv6::LayerListAt(layer).SetVisible(visible ? 1 : 0);
        return layer;
    }
    static std::int16_t Lec() { return lv6::GetLastErrorCode(); }
    static tbx::Rect Bounds(std::int16_t object) { return lv6::ObjectListAt(object).Bounds(); }
    // The whole scene composed and copied to the window, as a screen's
    // opening leaves it.
    static void ShowWholeScene() {
        // Composing fills the scene and refreshing copies it to the window. WindowPixel sees the
        // result of the second step only, so both are needed before a test looks at it.
        ComposeScene();
        lv6::RefreshScreen();
    }
    // A loaded slot of the media; its picture, when asked, is width x
    // height painted by columns: paint(h).
    static lv6::LoadedMediaSlot& AddSlot(std::uint16_t mediaId, int width = 0, int height = 0,
                                         std::uint32_t (*paint)(int) = nullptr) {
        // The index is raised first, so the table's entries are taken in the order of the calls
        // and the tests can name them as slots 0 to 3.
        const std::int16_t k = ++lv6::LastLoadedMediaIndex;
        lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[k];
        slot.mediaId = mediaId;
        if (width > 0) {
            EXPECT_TRUE(lv6::NewMediaOffscreen(slot.offscreen, MakeRect(0, 0, width, height), 32));
            // A failed EXPECT goes on, so the offscreen is tested again before pixels are written
            // to it. A caller that asks for a width must also give paint, which is called without
            // a test.
            if (slot.offscreen) {
                for (int v = 0; v < height; ++v) {
                    for (int h = 0; h < width; ++h) tbx::WritePixel(slot.offscreen.pixMap(), h, v, paint(h));
                }
            }
        }
        return slot;
    }
};

// --- Stacking ----------------------------------------------------------------

TEST_F(LayerStatementsTest, SendFrontOfAndBehindOfPlaceTheObjectNextToTheTargetAfterTakingItOut) {
    struct Case {
        const char* line;
        const char* order;
    };
    // The target's position counts after the object is out. SendFrontOf(A, C) takes A from A,B,C,
    // leaving B,C, and puts it after C: B,C,A. SendBehindOf(A, C) puts it before C: B,A,C. An
    // index taken too early would be one off in both.
    const Case cases[] = {
        {"SendFrontOf(A, B)", "B,A,C"},
        {"SendBehindOf(C, A)", "C,A,B"},
        {"SendBehindOf(A, C)", "B,A,C"},
        {"SendFrontOf(A, C)", "B,C,A"},
        {"SendFrontOf(C, A)", "A,C,B"},
        {"SendBehindOf(B, A)", "B,A,C"},
        {"SendFrontOf(B, A)", "A,B,C"},
        // Next to itself: where it was.
        {"SendFrontOf(B, B)", "A,B,C"},
        {"SendBehindOf(A, A)", "A,B,C"},
        // Names by value once the text names no object.
        {"SendFrontOf(\"A\", \"C\")", "B,C,A"},
        {"SendBehindOf(C, \"A\" ++ \"\")", "C,A,B"},
    };
    const std::int16_t objects[] = {Painted("A", MakeRect(10, 10, 40, 40), kRed),
                                    Painted("B", MakeRect(20, 20, 50, 50), kGreen),
                                    Painted("C", MakeRect(30, 30, 60, 60), kBlue)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Only the instances are rebuilt, so each case starts again from A,B,C with the same
        // objects.
        lv6::ResetInstanceLists();
        for (const std::int16_t object : objects) AddInstance(object);
        EXPECT_EQ(Line(c.line), 0);
        EXPECT_EQ(Order(), c.order);
        // Still three instances: the object was neither lost nor put in twice.
        EXPECT_EQ(lv6::LastInstanceIndex, 2);
    }
}

TEST_F(LayerStatementsTest, AMissingObjectOrTargetRaises13AndAWrongCount2) {
    Painted("A", MakeRect(10, 10, 40, 40), kRed);
    // Hidden, so that a refused line which showed it all the same would be noticed below.
    Painted("B", MakeRect(20, 20, 50, 50), kGreen, false);
    struct Case {
        const char* line;
        std::int16_t error;
    };
    const Case cases[] = {
        {"SendFrontOf(Ghost, A)", 13}, {"SendFrontOf(A, Ghost)", 13}, {"SendBehindOf(Ghost, Ghost)", 13},
        {"SendBehindOf(A)", 2},        {"SendFrontOf(A, B, B)", 2},   {"SendFrontOf", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Line(c.line), c.error);
        EXPECT_EQ(Order(), "A,B");
        // The refused lines leave the second instance hidden; a successful send would show the
        // object it moves.
        EXPECT_EQ(lv6::ObjectInstanceAt(1).shown, 0);
    }
}

TEST_F(LayerStatementsTest, AHiddenObjectSentInFrontIsShownOverTheTargetInTheWindow) {
    Painted("A", MakeRect(10, 10, 60, 60), kRed, false);
    Painted("B", MakeRect(40, 40, 90, 90), kGreen);
    ShowWholeScene();
    // The point (50, 50) lies in both rectangles, (20, 20) in A alone and (80, 80) in B alone.
    // While A is hidden the first shows B and the second the background.
    ASSERT_EQ(WindowPixel(50, 50), kGreen);
    ASSERT_EQ(WindowPixel(20, 20), kGrey);

    EXPECT_EQ(Line("SendFrontOf(A, B)"), 0);
    EXPECT_EQ(Order(), "B,A");
    EXPECT_EQ(lv6::ObjectInstanceAt(1).shown, 1);
    // The window is read without another ShowWholeScene: the statement itself has to bring the
    // change there.
    EXPECT_EQ(WindowPixel(50, 50), kRed);
    EXPECT_EQ(WindowPixel(20, 20), kRed);
    EXPECT_EQ(WindowPixel(80, 80), kGreen);

    // Back behind: the overlap is the target's again, A stays shown.
    EXPECT_EQ(Line("SendBehindOf(A, B)"), 0);
    EXPECT_EQ(Order(), "A,B");
    EXPECT_EQ(WindowPixel(50, 50), kGreen);
    EXPECT_EQ(WindowPixel(20, 20), kRed);
    EXPECT_TRUE(Queued().empty());
}

// --- Layers ------------------------------------------------------------------

TEST_F(LayerStatementsTest, DeleteLayerAddsANamedCurrentLayerEvenWhenTheNameIsTaken) {
    // Whatever the name says, the statement adds a layer. Indices start at 0, so the count before
    // the call is the index of the new one.
    const std::int16_t before = lv6::LayerListCount();
    EXPECT_EQ(Line("DeleteLayer(\"Front\")"), 0);
    ASSERT_EQ(lv6::LayerListCount(), before + 1);
    const std::int16_t added = static_cast<std::int16_t>(before);
    EXPECT_EQ(lv6::LayerListAt(added).Name(), "Front");
    EXPECT_EQ(lv6::LayerListAt(added).Current(), 1);
    EXPECT_EQ(lv6::LayerListAt(added).Visible(), 1);
    EXPECT_EQ(lv6::LayerListAt(added).Locked(), 0);
    // New objects go to it.
    EXPECT_EQ(lv6::PickCurrentLayer(), added);

    // The argument is a string expression; nothing is deleted.
    EXPECT_EQ(Line("DeleteLayer(\"Fr\" ++ \"ont\")"), 0);
    ASSERT_EQ(lv6::LayerListCount(), before + 2);
    EXPECT_EQ(lv6::LastLayerRecord().Name(), "Front");
    // The newest layer takes over as the current one and the flag of the one before is cleared,
    // although both are named Front.
    EXPECT_EQ(lv6::LayerListAt(added).Current(), 0);
    EXPECT_EQ(lv6::PickCurrentLayer(), added + 1);

    EXPECT_EQ(Line("DeleteLayer(\"a\", \"b\")"), 2);
    EXPECT_EQ(Line("DeleteLayer"), 2);
    // The two lines with a wrong count added nothing.
    EXPECT_EQ(lv6::LayerListCount(), before + 2);
}

TEST_F(LayerStatementsTest, SetObjectLayerLooksUpBothThenReports4Or5) {
    const std::int16_t a = Painted("A", MakeRect(10, 10, 40, 40), kRed);
    const std::int16_t top = NamedLayer("Top");
    const std::int16_t other = NamedLayer("Other");
    struct Case {
        const char* line;
        std::int16_t lec;
        std::int16_t layer;  // of A afterwards
    };
    // Each row starts from the layer the row before left, so the failing rows must keep Top. The
    // object is reported before the layer: with both missing the code is 4. Layer names match in
    // any case, as "other" shows.
    const Case cases[] = {
        {"SetObjectLayer(A, Top)", 0, top},
        {"SetObjectLayer(A, other)", 0, other},
        {"SetObjectLayer(\"A\", \"T\" ++ \"op\")", 0, top},
        {"SetObjectLayer(Ghost, Other)", 4, top},
        {"SetObjectLayer(A, Nowhere)", 5, top},
        {"SetObjectLayer(Ghost, Nowhere)", 4, top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared for each row, or a code left by an earlier one could pass as this row's.
        lv6::SetLastErrorCode(0);
        EXPECT_EQ(Line(c.line), 0);
        EXPECT_EQ(Lec(), c.lec);
        EXPECT_EQ(lv6::ObjectListAt(a).Layer(), c.layer);
    }
    EXPECT_EQ(Line("SetObjectLayer(A)"), 2);
}

TEST_F(LayerStatementsTest, SetObjectLayerRefreshesTheScreenEvenWithRefreshOff) {
    Painted("A", MakeRect(10, 10, 60, 60), kRed);
    NamedLayer("Shown");
    NamedLayer("Hidden", false);
    ShowWholeScene();
    ASSERT_EQ(WindowPixel(30, 30), kRed);
    // With the switch off, a change in the window can come only from a refresh the statement makes
    // itself.
    lv6::ThePlayerState.screenRefresh = 0;

    // On an invisible layer the object vanishes from the window, and its place shows the
    // background.
    EXPECT_EQ(Line("SetObjectLayer(A, Hidden)"), 0);
    EXPECT_EQ(WindowPixel(30, 30), kGrey);
    EXPECT_EQ(Line("SetObjectLayer(A, Shown)"), 0);
    EXPECT_EQ(WindowPixel(30, 30), kRed);
    // The statement has refreshed without leaving the switch on.
    EXPECT_EQ(lv6::ThePlayerState.screenRefresh, 0);
}

TEST_F(LayerStatementsTest, MoveLayerMovesTheLayersObjectsWithTheirChildren) {
    const std::int16_t layer = NamedLayer("Moving");
    const std::int16_t other = NamedLayer("Still");
    const std::int16_t a = Painted("A", MakeRect(10, 10, 40, 40), kRed);
    const std::int16_t b = Painted("B", MakeRect(100, 10, 130, 40), kGreen);
    const std::int16_t child = Painted("Child", MakeRect(10, 80, 30, 100), kBlue);
    const std::int16_t d = Painted("D", MakeRect(150, 80, 170, 100), kYellow);
    // A and D are on the moving layer, B and Child on the other one. Child can therefore move only
    // because it is linked to A, and B must stay.
    lv6::ObjectListAt(a).SetLayer(static_cast<std::uint16_t>(layer));
    lv6::ObjectListAt(d).SetLayer(static_cast<std::uint16_t>(layer));
    lv6::ObjectListAt(b).SetLayer(static_cast<std::uint16_t>(other));
    lv6::ObjectListAt(child).SetLayer(static_cast<std::uint16_t>(other));
    lv6::ToggleObjectChild(a, lv6::ObjectListAt(child).Id());
    ShowWholeScene();
    recorder.Clear();

    // Numbers truncate toward zero.
    EXPECT_EQ(Line("MoveLayer(Moving, 20.9, -5.9)"), 0);
    EXPECT_EQ(Lec(), 0);
    // The numbers become 20 and -5, so A goes from 10, 10, 40, 40 to 30, 5, 60, 35. Child moves by
    // the same amount from 10, 80 to 30, 75.
    EXPECT_EQ(Bounds(a), MakeRect(30, 5, 60, 35));
    EXPECT_EQ(Bounds(d), MakeRect(170, 75, 190, 95));
    EXPECT_EQ(Bounds(child), MakeRect(30, 75, 50, 95));
    EXPECT_EQ(Bounds(b), MakeRect(100, 10, 130, 40));
    EXPECT_EQ(lv6::ThePlayerState.screenRefresh, 1);
    // This point lay in A before the move and is free now, so the old place was repainted as well
    // as the new.
    EXPECT_EQ(WindowPixel(15, 20), kGrey);
    EXPECT_EQ(WindowPixel(55, 30), kRed);
    EXPECT_EQ(WindowPixel(45, 90), kBlue);
    EXPECT_EQ(WindowPixel(185, 90), kYellow);
    EXPECT_EQ(WindowPixel(110, 20), kGreen);

    // By value; a missing layer moves nothing.
    EXPECT_EQ(Line("MoveLayer(\"Mov\" ++ \"ing\", 0, 5)"), 0);
    EXPECT_EQ(Bounds(a), MakeRect(30, 10, 60, 40));
    EXPECT_EQ(Line("MoveLayer(Nowhere, 10, 10)"), 0);
    EXPECT_EQ(Lec(), 5);
    // Neither a missing layer nor, below, a wrong count moves anything; the first sets code 5, the
    // second is a script error.
    EXPECT_EQ(Bounds(a), MakeRect(30, 10, 60, 40));
    EXPECT_EQ(Line("MoveLayer(Moving, 10)"), 2);
    EXPECT_EQ(Bounds(a), MakeRect(30, 10, 60, 40));
}

TEST_F(LayerStatementsTest, MoveLayerMovesAChildOnTheSameLayerOnceWithItsParent) {
    const std::int16_t layer = NamedLayer("Moving");
    const std::int16_t parent = Painted("Parent", MakeRect(10, 10, 40, 40), kRed);
    const std::int16_t child = Painted("Child", MakeRect(60, 10, 80, 30), kBlue);
    const std::int16_t grandchild = Painted("Grandchild", MakeRect(100, 10, 120, 30), kGreen);
    // All three are on the layer and also linked in a chain. Moving every object of the layer
    // along with its children would shift Child twice and Grandchild three times.
    for (std::int16_t object : {parent, child, grandchild}) {
        lv6::ObjectListAt(object).SetLayer(static_cast<std::uint16_t>(layer));
    }
    lv6::ToggleObjectChild(parent, lv6::ObjectListAt(child).Id());
    lv6::ToggleObjectChild(child, lv6::ObjectListAt(grandchild).Id());
    ShowWholeScene();

    EXPECT_EQ(Line("MoveLayer(Moving, 10, 20)"), 0);
    // One shift of 10 and 20 for each: Child goes from 60, 10 to 70, 30 and Grandchild from 100,
    // 10 to 110, 30.
    EXPECT_EQ(Bounds(parent), MakeRect(20, 30, 50, 60));
    EXPECT_EQ(Bounds(child), MakeRect(70, 30, 90, 50));
    EXPECT_EQ(Bounds(grandchild), MakeRect(110, 30, 130, 50));
    EXPECT_EQ(WindowPixel(80, 40), kBlue);
    EXPECT_EQ(WindowPixel(120, 40), kGreen);
    EXPECT_EQ(WindowPixel(100, 60), kGrey);
}

TEST_F(LayerStatementsTest, MoveLayerOfAnUnusedLayerOnlyRefreshesTheScreen) {
    const std::int16_t a = Painted("A", MakeRect(10, 10, 60, 60), kRed);
    NamedLayer("Empty");
    ShowWholeScene();
    // A change the window has not seen yet.
    lv6::ObjectListAt(a).SetBackColor(ColorOf(kGreen));
    // Still red, which shows that the new colour has not reached the window before the statement
    // runs.
    ASSERT_EQ(WindowPixel(30, 30), kRed);
    lv6::ThePlayerState.screenRefresh = 0;

    EXPECT_EQ(Line("MoveLayer(Empty, 30, 30)"), 0);
    EXPECT_EQ(Lec(), 0);
    EXPECT_EQ(Bounds(a), MakeRect(10, 10, 60, 60));
    // No object moved, yet the window has caught up with the colour. The refresh does not depend
    // on finding something to move.
    EXPECT_EQ(WindowPixel(30, 30), kGreen);
    // The switch is put back as it was.
    EXPECT_EQ(lv6::ThePlayerState.screenRefresh, 0);
}

// --- Children ----------------------------------------------------------------

TEST_F(LayerStatementsTest, SetObjectChildTogglesAndKeepsTheModelsRefusals) {
    const std::int16_t a = Painted("A", MakeRect(10, 10, 30, 30), kRed);
    const std::int16_t b = Painted("B", MakeRect(40, 10, 60, 30), kGreen);
    const std::int16_t c = Painted("C", MakeRect(70, 10, 90, 30), kBlue);
    // Looks for the child's id in the parent's own list, so a link through a third object does not
    // count as held.
    const auto holds = [](std::int16_t parent, std::int16_t child) {
        return lv6::IdListHolds(lv6::ObjectListAt(parent).children, lv6::ObjectListAt(child).Id());
    };
    struct Case {
        const char* line;
        std::int16_t lec;
        bool aHoldsB, aHoldsC, bHoldsA, bHoldsC;
    };
    // The rows build on each other's links. A refusal is silent, with error and code both 0, while
    // a missing parent gives 4 and a missing child 5, the parent first. Near the end A is refused
    // C while B still holds it; once B has let it go, the same line succeeds.
    const Case cases[] = {
        {"SetObjectChild(A, B)", 0, true, false, false, false},
        // The child cannot hold its parent.
        {"SetObjectChild(B, A)", 0, true, false, false, false},
        {"SetObjectChild(B, C)", 0, true, false, false, true},
        // C has a parent already; A holds C through B.
        {"SetObjectChild(A, C)", 0, true, false, false, true},
        {"SetObjectChild(C, A)", 0, true, false, false, true},
        {"SetObjectChild(A, A)", 0, true, false, false, true},
        {"SetObjectChild(Ghost, C)", 4, true, false, false, true},
        {"SetObjectChild(Ghost, Ghost)", 4, true, false, false, true},
        {"SetObjectChild(A, Ghost)", 5, true, false, false, true},
        // A second time: taken out.
        {"SetObjectChild(\"A\", \"B\")", 0, false, false, false, true},
        {"SetObjectChild(A, C)", 0, false, false, false, true},
        {"SetObjectChild(B, C)", 0, false, false, false, false},
        {"SetObjectChild(A, C)", 0, false, true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        lv6::SetLastErrorCode(0);
        EXPECT_EQ(Line(k.line), 0);
        EXPECT_EQ(Lec(), k.lec);
        EXPECT_EQ(holds(a, b), k.aHoldsB);
        EXPECT_EQ(holds(a, c), k.aHoldsC);
        EXPECT_EQ(holds(b, a), k.bHoldsA);
        EXPECT_EQ(holds(b, c), k.bHoldsC);
    }
    EXPECT_EQ(Line("SetObjectChild(A)"), 2);
}

// --- Origin --------------------------------------------------------------------

TEST_F(LayerStatementsTest, GetObjectOriginFindsPlainVariableNamesOnly) {
    const std::int16_t a = Painted("A", MakeRect(10, 10, 30, 30), kRed);
    // Set by hand to two unlike numbers, one of them negative, so that exchanged variables would
    // show.
    lv6::ObjectInstanceAt(InstanceOfObject(a)).regionOriginLeft = 7;
    lv6::ObjectInstanceAt(InstanceOfObject(a)).regionOriginTop = -9;
    const std::int16_t x = AddNumber("Px", 100);
    const std::int16_t y = AddNumber("Py", 100);
    // Taken as a name as it stands, "&" and all.
    const std::int16_t amp = AddNumber("&q", 100);
    struct Case {
        const char* line;
        std::int16_t error;
        double x, y, amp;
    };
    // The first variable gets the left, the second the top, and names match in any case: with py,
    // PX the 7 goes to Py and the -9 to Px. Both variables are found before either is written, so
    // with Px and Nope Px keeps its 100.
    const Case cases[] = {
        {"GetObjectOrigin(A, Px, Py)", 0, 7, -9, 100},
        {"GetObjectOrigin(\"A\", py, PX)", 0, -9, 7, 100},
        {"GetObjectOrigin(A, &q, Py)", 0, 100, -9, 7},
        {"GetObjectOrigin(A, Nope, Py)", 19, 100, 100, 100},
        {"GetObjectOrigin(A, Px, Nope)", 19, 100, 100, 100},
        // A missing object: nothing, not even the variables' test.
        {"GetObjectOrigin(Ghost, Px, Py)", 0, 100, 100, 100},
        {"GetObjectOrigin(Ghost, Nope, Nope)", 0, 100, 100, 100},
        {"GetObjectOrigin(A, Px)", 2, 100, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Put back to 100 for each row, so that a variable left alone can be told from one that
        // was written.
        for (const std::int16_t v : {x, y, amp}) lv6::VariableListAt(v).SetCurrentValue(100);
        EXPECT_EQ(Line(c.line), c.error);
        EXPECT_EQ(lv6::VariableListAt(x).CurrentValue(), c.x);
        EXPECT_EQ(lv6::VariableListAt(y).CurrentValue(), c.y);
        EXPECT_EQ(lv6::VariableListAt(amp).CurrentValue(), c.amp);
    }
}

// --- Media slots -----------------------------------------------------------------

TEST_F(LayerStatementsTest, SetObjectAlphaSwitchesEverySlotOfTheObjectsMedia) {
    AddMedia(7, lv6::kMediaImage);
    AddMedia(8, lv6::kMediaImage);
    const std::int16_t picture = Painted("Pic", MakeRect(10, 10, 30, 30), kRed);
    lv6::ObjectListAt(picture).SetMediaId(7);
    Painted("Plain", MakeRect(40, 10, 60, 30), kGreen);
    // Slots 0 and 3 belong to the picture's media, slot 1 to another, and slot 2 has none.
    AddSlot(7);
    AddSlot(8);
    AddSlot(65535);
    AddSlot(7);
    struct Case {
        const char* line;
        std::int16_t error;
        std::uint8_t alpha[4];
    };
    // Anything but zero switches on. The test is made before a fraction is dropped, since 0.5
    // would otherwise become 0 and switch off. Rows carry on from the state the last one left, so
    // the failing ones repeat it.
    const Case cases[] = {
        {"SetObjectAlpha(Pic, 0.5)", 0, {1, 0, 0, 1}},
        {"SetObjectAlpha(Pic, 0)", 0, {0, 0, 0, 0}},
        {"SetObjectAlpha(\"Pic\", -3)", 0, {1, 0, 0, 1}},
        // No media matches the slots without one.
        {"SetObjectAlpha(Plain, 1)", 0, {1, 0, 1, 1}},
        {"SetObjectAlpha(Plain, 0)", 0, {1, 0, 0, 1}},
        {"SetObjectAlpha(Ghost, 0)", 13, {1, 0, 0, 1}},
        {"SetObjectAlpha(Pic)", 2, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Line(c.line), c.error);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(lv6::LoadedMediaTable[k].useAlpha, c.alpha[k]) << "slot " << k;
    }
}

TEST_F(LayerStatementsTest, StripStatementsTouchOnlyTheObjectsStripSlots) {
    // Media 7 is a strip and media 8 a plain picture, so of the four slots only 0 and 3 may
    // change.
    AddMedia(7, lv6::kMediaAnimatedImage);
    AddMedia(8, lv6::kMediaImage);
    const std::int16_t strip = Painted("Strip", MakeRect(10, 10, 30, 30), kRed);
    lv6::ObjectListAt(strip).SetMediaId(7);
    const std::int16_t picture = Painted("Picture", MakeRect(40, 10, 60, 30), kRed);
    lv6::ObjectListAt(picture).SetMediaId(8);
    Painted("Plain", MakeRect(70, 10, 90, 30), kGreen);
    AddSlot(7);
    AddSlot(8);
    AddSlot(65535);
    AddSlot(7);
    struct Case {
        const char* line;
        std::int16_t error;
        std::int16_t frame[4];
        std::uint8_t running[4];
    };
    // The phase is cut to 16 bits: 3.9 gives 3 and 65537 gives 1. Setting it leaves the running
    // flag alone, and starting or ending leaves the frame alone. Unlike with SetObjectAlpha, an
    // object without media does not reach slot 2 here.
    const Case cases[] = {
        {"SetSpritePhase(Strip, 3.9)", 0, {3, 0, 0, 3}, {0, 0, 0, 0}},
        {"SpriteStart(Strip)", 0, {3, 0, 0, 3}, {1, 0, 0, 1}},
        {"SpriteEnd(\"Strip\")", 0, {3, 0, 0, 3}, {0, 0, 0, 0}},
        // The second argument is not even evaluated.
        {"SpriteStart(Strip, 1/)", 0, {3, 0, 0, 3}, {1, 0, 0, 1}},
        {"SetSpritePhase(Strip, 65537)", 0, {1, 0, 0, 1}, {1, 0, 0, 1}},
        // Pictures and objects without media have no strip.
        {"SetSpritePhase(Picture, 5)", 0, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"SpriteEnd(Picture)", 0, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"SetSpritePhase(Plain, 5)", 0, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"SpriteEnd(Plain)", 0, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"SetSpritePhase(Ghost, 2)", 13, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"SpriteStart(Ghost)", 13, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"SpriteEnd(Ghost)", 13, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"SpriteEnd(Strip, 1)", 2, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"SpriteStart(Strip, 1, 2)", 2, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"SetSpritePhase(Strip)", 2, {1, 0, 0, 1}, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Line(c.line), c.error);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(lv6::LoadedMediaTable[k].frameGrid.currentFrame, c.frame[k]) << "slot " << k;
            EXPECT_EQ(lv6::LoadedMediaTable[k].animationRunning, c.running[k]) << "slot " << k;
        }
    }
}

TEST_F(LayerStatementsTest, SetSpritePhaseShowsTheFrameInTheWindow) {
    AddMedia(7, lv6::kMediaAnimatedImage);
    // The strip keys out the back colour: blue, which it does not hold.
    const std::int16_t strip = Painted("Strip", MakeRect(100, 20, 120, 40), kBlue);
    lv6::ObjectListAt(strip).SetMediaId(7);
    lv6::ObjectListAt(strip).SetTransparent(1);
    // The object had no media when its instance was made, so the instance is linked to the media's
    // record by hand.
    lv6::ObjectInstanceAt(0).mediaIndex = lv6::LookupMediaIndex(7);
    // Two 20 x 20 frames side by side: red, then green.
    lv6::LoadedMediaSlot& slot =
        AddSlot(7, 40, 20, [](int h) -> std::uint32_t { return h < 20 ? 0xFFFF0000u : 0xFF00FF00u; });
    slot.frameGrid = lv6::FrameGrid{0, 2, 20, 20, 2, 0, 0};
    ShowWholeScene();
    ASSERT_EQ(WindowPixel(110, 30), kRed);

    EXPECT_EQ(Line("SetSpritePhase(Strip, 1)"), 0);
    // Phase 1 takes columns 20 to 39 of the strip, the green ones. The window shows them without
    // another ShowWholeScene, so the statement repaints the object itself.
    EXPECT_EQ(WindowPixel(110, 30), kGreen);
    EXPECT_EQ(Line("SetSpritePhase(Strip, 0)"), 0);
    EXPECT_EQ(WindowPixel(110, 30), kRed);
}

// --- Rotation centre -------------------------------------------------------------

TEST_F(LayerStatementsTest, SetImageRotPosEvaluatesBeforeLookingTheObjectUp) {
    const std::int16_t a = Painted("A", MakeRect(10, 10, 30, 30), kRed);
    const std::int16_t i = InstanceOfObject(a);
    struct Case {
        const char* line;
        std::int16_t error;
        std::int16_t h, v;
    };
    // Fractions go toward zero, and the result is cut to 16 bits: 70000 less 65536 is 4464. The
    // failing rows keep the centre set before them.
    const Case cases[] = {
        {"SetImageRotPos(A, 12.9, -3.9)", 0, 12, -3},
        {"SetImageRotPos(\"A\", 70000, 5)", 0, 4464, 5},
        {"SetImageRotPos(Ghost, 1, 2)", 13, 4464, 5},
        {"SetImageRotPos(A, 1)", 2, 4464, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Line(c.line), c.error);
        EXPECT_EQ(lv6::ObjectInstanceAt(i).centreX, c.h);
        EXPECT_EQ(lv6::ObjectInstanceAt(i).centreY, c.v);
    }
    // A faulty number wins over the missing object.
    const std::int16_t numberError = Line("SetImageRotPos(A, 1/, 2)");
    ASSERT_NE(numberError, 0);
    ASSERT_NE(numberError, 13);
    EXPECT_EQ(Line("SetImageRotPos(Ghost, 1/, 2)"), numberError);
    // The faulty lines have not touched the centre, which is still that of the second row.
    EXPECT_EQ(lv6::ObjectInstanceAt(i).centreX, 4464);
}

// --- Vertices --------------------------------------------------------------------

class MoveVertexTest : public LayerStatementsTest {
protected:
    void SetUp() override {
        LayerStatementsTest::SetUp();
        AddTrianglePath(40);
        // 80 x 60, its path the triangle (0, 0), (60, 0), (0, 60), closed.
        shape = Painted("Shape", MakeRect(20, 20, 100, 80), kRed);
        lv6::ObjectListAt(shape).SetVertexPathId(40);
        // The region made for the object without a path has to go first; building it again then
        // follows the triangle.
        lv6::DisposeObjectRegion(shape);
        lv6::BuildObjectRegion(shape);
    }
    // Looked up by id on each call, so the tests read the record that the statement changes and
    // not a copy from before.
    static lv6::PathRecord& Path() { return lv6::PathListAt(lv6::PathIndexFromId(40)); }
    static tbx::Point Vertex(int n) {
        // A tbx::Point holds the vertical part first, so y comes before x here and in the points
        // the tests compare with.
        return tbx::Point{static_cast<std::int16_t>(Path().PointY(n)), static_cast<std::int16_t>(Path().PointX(n))};
    }
    std::int16_t shape = -1;
};

TEST_F(MoveVertexTest, TheVertexIsClampedIntoTheObjectsRectangle) {
    struct Case {
        const char* line;
        int vertex;
        int h, v;  // of that vertex afterwards
    };
    // The numbers count from the object's corner. The rectangle is 80 wide and 60 high, so the
    // last places are 79 and 59: 80, 60 is just outside and becomes 79, 59, while negative numbers
    // become 0.
    const Case cases[] = {
        {"MoveVertex(Shape, 1, 30.9, 10.9)", 1, 30, 10},
        {"MoveVertex(Shape, 1, 500, 500)", 1, 79, 59},
        {"MoveVertex(Shape, 2, -500, -500)", 2, 0, 0},
        {"MoveVertex(Shape, 2, 1000, -3)", 2, 79, 0},
        {"MoveVertex(\"Shape\", 0, -1, 59)", 0, 0, 59},
        {"MoveVertex(Shape, 0, 80, 60)", 0, 79, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        lv6::SetLastErrorCode(0);
        EXPECT_EQ(Line(c.line), 0);
        EXPECT_EQ(Lec(), 0);
        EXPECT_EQ(Vertex(c.vertex), (tbx::Point{static_cast<std::int16_t>(c.v), static_cast<std::int16_t>(c.h)}));
    }
}

TEST_F(MoveVertexTest, MissingObjectsPathsAndVerticesChangeNothing) {
    const std::int16_t plain = Painted("Plain", MakeRect(120, 20, 140, 40), kGreen);
    const std::int16_t lost = Painted("Lost", MakeRect(120, 60, 140, 80), kGreen);
    // There is no path 41 in this test. An object whose path is missing gives the same code 4 as a
    // missing object, while Plain, which has no path set, gives none.
    lv6::ObjectListAt(lost).SetVertexPathId(41);
    (void)plain;
    struct Case {
        const char* line;
        std::int16_t error;
        std::int16_t lec;
    };
    const Case cases[] = {
        {"MoveVertex(Ghost, 1, 5, 5)", 0, 4},
        {"MoveVertex(Lost, 1, 5, 5)", 0, 4},
        {"MoveVertex(Plain, 1, 5, 5)", 0, 0},
        // Past the last point, or below the first.
        {"MoveVertex(Shape, 4, 5, 5)", 0, 0},
        {"MoveVertex(Shape, -1, 5, 5)", 0, 0},
        {"MoveVertex(Shape, 1, 5)", 2, 0},
    };
    // The closed triangle has four points, 0 to 3, which makes 4 the first number past the end.
    // All of them are compared, so a change to a neighbour of the wrong number would be seen too.
    const std::vector<tbx::Point> before = {Vertex(0), Vertex(1), Vertex(2), Vertex(3)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        lv6::SetLastErrorCode(0);
        EXPECT_EQ(Line(c.line), c.error);
        EXPECT_EQ(Lec(), c.lec);
        const std::vector<tbx::Point> after = {Vertex(0), Vertex(1), Vertex(2), Vertex(3)};
        EXPECT_EQ(after, before);
    }
}

TEST_F(MoveVertexTest, TheRebuiltShapeIsRedisplayedWithoutAnEvent) {
    ShowWholeScene();
    // (70, 50) lies outside the triangle, (30, 60) inside.
    ASSERT_EQ(WindowPixel(70, 50), kGrey);
    // From the object's corner at 20, 20 the two points are (50, 30) and (10, 40). The long side
    // runs where both parts add up to 60: 80 is outside, 50 inside.
    ASSERT_EQ(WindowPixel(30, 60), kRed);
    // Emptied so that whatever is found in the queue at the end would come from the statement.
    lv6::EmptyEventQueue();

    // The third vertex to the far corner: the triangle turns about.
    EXPECT_EQ(Line("MoveVertex(Shape, 2, 79, 59)"), 0);
    // The third side now runs from the corner to (79, 59). At 50 across it is about 37 down, so
    // (50, 30) lies above it and inside, while (10, 40) lies below and outside.
    EXPECT_EQ(WindowPixel(70, 50), kRed);
    EXPECT_EQ(WindowPixel(30, 60), kGrey);
    // The region is in the same coordinates as the window; this is the point (70, 50) again,
    // vertical part first.
    EXPECT_TRUE(tbx::PtInRgn(tbx::Point{50, 70}, lv6::ObjectListAt(shape).shapeRegion.Get()));
    EXPECT_TRUE(Queued().empty());
}

// A 40 x 40 object shaped as a triangle reaching 160 pixels past its
// corner: a vertex brought into the rectangle takes most of the shape away,
// and what it took is repainted as the screen, in the scene and in the
// window, for a plain object and for a text object alike.
TEST_F(MoveVertexTest, WhereTheOldShapeReachedIsRepaintedWithTheNew) {
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text object" : "plain object");
        lv6::ResetInstanceLists();
        // Each round needs a path of its own, since the statement changes the path it is given.
        const std::uint16_t pathId = text ? 42 : 41;
        AddTrianglePath(pathId, 160);
        const std::int16_t wide = Painted(text ? "WideText" : "Wide", MakeRect(20, 10, 60, 50), kBlue);
        lv6::ObjectListAt(wide).SetVertexPathId(pathId);
        if (text) {
            lv6::ObjectListAt(wide).SetHasText(1);
            // The text object gets a slot without media, tied to it by its index.
            AddSlot(65535).objectIndex = wide;
        }
        lv6::BuildObjectRegion(wide);
        ShowWholeScene();
        // From the corner at 20, 10 this is (130, 10), and 140 is less than 160, so it lies inside
        // the old triangle. The next point is (5, 130), inside with 135.
        ASSERT_EQ(WindowPixel(150, 20), kBlue) << "the shape reaches far past the rectangle";
        ASSERT_EQ(WindowPixel(25, 140), kBlue);

        // Only the vertex named is brought into the rectangle. The third one stays 160 down, so
        // the new shape still reaches below the object.
        EXPECT_EQ(Line(text ? "MoveVertex(WideText, 1, 30, 0)" : "MoveVertex(Wide, 1, 30, 0)"), 0);
        // The new triangle: (0, 0), (30, 0), (0, 160) from the corner.
        const auto inNew = [](int h, int v) { return h >= 20 && v >= 10 && 160 * (h - 20) + 30 * (v - 10) < 4800; };
        int stale = 0;
        int missing = 0;
        for (int v = 0; v < 150; ++v) {
            for (int h = 0; h < 200; ++h) {
                const bool blue = WindowPixel(h, v) == kBlue;
                const bool sceneBlue = ScenePixel(h, v) == kBlue;
                // The edge's pixels go either way.
                if (std::abs(160 * (h - 20) + 30 * (v - 10) - 4800) < 200) continue;
                // A pixel is stale if either the scene or the window still shows blue outside, and
                // missing if either lacks it inside. A fault in just one of the two is therefore
                // counted.
                stale += (blue || sceneBlue) && !inNew(h, v);
                missing += (!blue || !sceneBlue) && inNew(h, v);
            }
        }
        EXPECT_EQ(stale, 0) << "pixels of the old shape left";
        EXPECT_EQ(missing, 0) << "pixels of the new shape not shown";
        EXPECT_EQ(WindowPixel(150, 20), kGrey);
        // Takes away the slot of the text object, whose index would otherwise stay in the table
        // after this test's objects are gone.
        lv6::ResetLoadedMedia();
    }
}

TEST_F(MoveVertexTest, AHiddenShapeIsShownAgainButAHiddenTextObjectIsOnlyRendered) {
    lv6::ObjectInstanceAt(InstanceOfObject(shape)).shown = 0;
    const std::int16_t text = Painted("Text", MakeRect(120, 20, 180, 80), kGreen, false);
    // Shares path 40 with the shape, so both lines below change the same vertex, one after the
    // other.
    lv6::ObjectListAt(text).SetVertexPathId(40);
    lv6::ObjectListAt(text).SetHasText(1);

    EXPECT_EQ(Line("MoveVertex(Shape, 1, 10, 10)"), 0);
    EXPECT_EQ(lv6::ObjectInstanceAt(InstanceOfObject(shape)).shown, 1);
    EXPECT_EQ(Line("MoveVertex(Text, 1, 20, 20)"), 0);
    // With text the object stays hidden, but the vertex checked next has moved to (20, 20), so the
    // statement did its work on the path.
    EXPECT_EQ(lv6::ObjectInstanceAt(InstanceOfObject(text)).shown, 0);
    EXPECT_EQ(Vertex(1), (tbx::Point{20, 20}));
    EXPECT_TRUE(Queued().empty());
}

}  // namespace
}  // namespace layer_statements_test
