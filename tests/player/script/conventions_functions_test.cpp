/*
 * Evaluates single script expressions and checks two results for each: the value and the script
 * error left pending. Test bodies first fill the shared engine state (variables, screens, objects,
 * media, layers, lists), then pass a table of cases to Check, which runs them in order over that
 * same state. What one case creates therefore stays for the next, and list ids or layer indexes
 * depend on the order of calls. Some functions report trouble through the last error code instead
 * of a pending error, so those tests read that code separately.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conventions_fixture.h"
#include "player/model/layers.h"
#include "player/model/text_styles.h"
#include "player/toolbox/region.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"

namespace conventions_functions_test {
namespace {

using namespace lv6;

// The error defaults to 0, so a case written with only two fields also asserts that the evaluation
// leaves no error pending.
struct EvalCase {
    std::string text;
    double value;
    std::int16_t error = 0;
};

class FunctionsTest : public lv6test::ConventionsTest {
protected:
    // The last error code is set to 0 here because Check clears only the pending script error, and
    // several tests compare the code with 0 before setting it themselves.
    void SetUp() override {
        ConventionsTest::SetUp();
        tbx::SetUserBackend(&user);
        SetLastErrorCode(0);
    }
    // The backend is a raw pointer to the member user, so it must be withdrawn before the fixture
    // is destroyed. Resetting the script object to 65535 keeps an object index from one test out
    // of the next.
    void TearDown() override {
        tbx::SetUserBackend(nullptr);
        SetCurrentScriptObject(65535);
        ConventionsTest::TearDown();
    }

    // A pending error survives until it is cleared, and the first one stays, so each case must
    // start from a cleared error. EXPECT lets the remaining cases run after a failure, and the
    // expression text tells which one failed.
    void Check(const std::vector<EvalCase>& cases) {
        for (const EvalCase& c : cases) {
            ClearScriptError();
            EXPECT_DOUBLE_EQ(Eval(c.text), c.value) << c.text;
            EXPECT_EQ(PendingScriptError(), c.error) << c.text;
        }
    }

    // An object of the current screen with a rectangular shape region,
    // shown (an instance) or not.
    std::int16_t AddShape(std::uint16_t screen, std::string_view name, Rect bounds, bool shown = true) {
        // Bounds go in as top, left, bottom, right. The region handle passes to the record through
        // Reset, and nothing here disposes of it afterwards.
        const std::int16_t object = AddObject(screen, name);
        ObjectRecord& record = ObjectListAt(object);
        record.SetBounds(bounds);
        tbx::RgnHandle region = tbx::NewRgn();
        tbx::RectRgn(region, bounds);
        record.shapeRegion.Reset(region);
        // The order of these calls matters: an instance added later lies in front, which is what
        // the ObjectBefore and ObjectBehind cases rely on.
        if (shown) AddInstance(object);
        return object;
    }

    // Key states are set on this object and then read by CtrlDown, ShiftDown and AltDown through
    // the installed backend.
    tbx::ScriptedUser user;
};

// The variable "realistic" begins with the function name "real", so its 9 shows that a whole
// variable name wins over a function prefix. The constants follow from the cases: real is 2 and
// string is 4, hence 4 + 1 = 5.
TEST_F(FunctionsTest, NamesAreFoldedAndTheFirstFunctionBeginningTheOperandIsTaken) {
    AddVariable("realistic", 9);
    Check({
        {"Cos(0)", 1},
        {"cos(0)", 1},
        {"COS(0)", 1},
        {"Rand(5)", 0},
        {"real", 2},
        {"string + 1", 5},
        // No name of that spelling: read as the function it begins with.
        {"reals", 2},
        {"Integer5", 0},
        // A variable's name is tried first.
        {"realistic", 9},
        // Words of the table without a value.
        {"GetIndexFromElement(1)", 0},
        {"MainWindow", 0},
    });
    // Rand(1, 6) includes both ends and Cos(0) adds 1, so the sum lies between 2 and 7. The roll
    // is random, so it is repeated, and ASSERT stops at the first bad one rather than reporting up
    // to 200.
    for (int i = 0; i < 200; ++i) {
        const double roll = Eval("Rand(1, 6) + Cos(0)");
        ASSERT_GE(roll, 2);
        ASSERT_LE(roll, 7);
        ASSERT_EQ(roll, static_cast<int>(roll));
    }
}

TEST_F(FunctionsTest, Error3KeepsTheOperandAsItsDetailText) {
    Check({{"CreateList(7, 1)", 0, 3}});
    EXPECT_EQ(ScriptErrorDetailText(), "CreateList#1");
    // The refused call counts as 0 and the rest of the expression is still worked out: 1 + 0 = 1,
    // with error 3 left pending.
    Check({{"1 + IsPointInObject(Box, 10)", 1, 3}});
    EXPECT_EQ(ScriptErrorDetailText(), "IsPointInObject#1");
    // A second call while 3 is pending does not replace the first's text.
    ClearScriptError();
    Eval("FindLayerByName() + LayerExist()");
    EXPECT_EQ(PendingScriptError(), 3);
    EXPECT_EQ(ScriptErrorDetailText().substr(0, 15), "FindLayerByName");
}

// The first argument picks the kind of list, 2 (real) for numbers or 4 (string) for texts, and the
// rest become its elements. A type alone gives an empty list. In a text list the number 12 is
// stored as "12" and its numeric value stays 0.
TEST_F(FunctionsTest, CreateListMakesListsOfNumbersOrTexts) {
    AddTextVariable("s", "from a variable");
    // Both vectors must have the same length, because the loop below is bounded by values but also
    // indexes texts. The side a list does not use is spelled out as 0 or "".
    const struct {
        const char* text;
        std::vector<double> values;
        std::vector<std::string> texts;
    } cases[] = {
        {"CreateList", {}, {}},
        {"CreateList()", {}, {}},
        {"CreateList(real, 1, 2, 1+2)", {1, 2, 3}, {"", "", ""}},
        {"CreateList(2)", {}, {}},
        {"CreateList(string, \"a b\", \"c\" ++ \"d\", s)", {0, 0, 0}, {"a b", "cd", "from a variable"}},
        {"CreateList(4.0, 12)", {0}, {"12"}},
    };
    // Ids start at 2 and no list is destroyed here, so the six cases receive 2 to 7. A wrong id
    // would shift the later ones, so the check in the loop is an ASSERT.
    std::int32_t expectedId = 2;
    for (const auto& c : cases) {
        ClearScriptError();
        const double id = Eval(c.text);
        EXPECT_EQ(PendingScriptError(), 0) << c.text;
        ASSERT_EQ(id, expectedId++) << c.text;
        const auto listId = static_cast<std::int32_t>(id);
        // The count must be right before the elements are read, since the loop dereferences each
        // element without a null test.
        ASSERT_EQ(ScriptListCount(listId), static_cast<std::int32_t>(c.values.size())) << c.text;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const ListElement* element = ScriptListElementAt(listId, static_cast<std::int32_t>(i));
            EXPECT_EQ(element->value, c.values[i]) << c.text << " element " << i;
            EXPECT_EQ(element->text, c.texts[i]) << c.text << " element " << i;
        }
    }
    // A refused type makes no list.
    Check({{"CreateList(7, 1)", 0, 3}, {"CreateList(0)", 0, 3}});
    // Six lists from the table and none from the two refused calls. Id 4 is the third case with
    // its three elements, 4.9 is cut to 4, and an unknown id counts as -1 where an empty list
    // counts as 0.
    EXPECT_EQ(ScriptListTableCount(), 6);
    Check({{"GetListCount(4)", 3}, {"GetListCount(4.9)", 3}, {"GetListCount(2)", 0}, {"GetListCount(99)", -1}});
}

// The first line is the leading run of elements with the same top, and the total is divided by its
// length, dropping the remainder. Tops 1, 1, 2, 2, 3 give 5 / 2 = 2. Tops 1, 2, 1, 2 have a
// leading run of one, so 4 / 1 = 4.
TEST_F(FunctionsTest, LdbLineCountDividesByTheFirstLinesLength) {
    // Builds a list whose elements differ only in their top and returns its id as text, ready to
    // be joined into an expression.
    const auto listOfTops = [](std::vector<std::int16_t> tops) {
        const std::int32_t id = CreateScriptList();
        for (std::int16_t top : tops) {
            ListElement element;
            element.rect.top = top;
            AppendListEntry(id, element);
        }
        return std::to_string(id);
    };
    // The lists are all created while this table is being built, before Check evaluates the first
    // case. They take ids 2 to 6, so 99 is unknown.
    Check({
        {"ldb_getlinecount(" + listOfTops({1, 1, 1, 2, 2, 2}) + ")", 2},
        {"ldb_getlinecount(" + listOfTops({1, 1, 2, 2, 3}) + ")", 2},
        {"ldb_getlinecount(" + listOfTops({5, 5, 5}) + ")", 1},
        {"ldb_getlinecount(" + listOfTops({1, 2, 1, 2}) + ")", 4},
        {"ldb_getlinecount(" + listOfTops({}) + ")", 0},
        {"ldb_getlinecount(99)", 0},
        // No database is selected in this player.
        {"ldb_search(\"select\", \"names\")", -1},
        {"ldb_search(\"select\")", -1, 3},
    });
}

TEST_F(FunctionsTest, CreateLayerNamesTheLayerWithin29Characters) {
    // A new layer goes to the end of the list, so the count before the call is the index that the
    // call returns.
    const std::int16_t before = LayerListCount();
    const double plain = Eval("CreateLayer");
    const double named = Eval("CreateLayer(Background)");
    const double longName = Eval("CreateLayer(ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789)");
    EXPECT_EQ(plain, before);
    EXPECT_EQ(named, before + 1);
    EXPECT_EQ(longName, before + 2);
    EXPECT_EQ(LayerListAt(static_cast<std::int16_t>(plain)).Name().substr(0, 6), "Layer ");
    EXPECT_EQ(LayerListAt(static_cast<std::int16_t>(named)).Name(), "Background");
    // The 26 letters plus "012" make the 29 characters that are kept; the other seven digits are
    // dropped.
    const LayerRecord& cut = LayerListAt(static_cast<std::int16_t>(longName));
    EXPECT_EQ(cut.Name(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012");
    // The byte after the name field is the current-layer mark, untouched.
    EXPECT_EQ(cut.Current(), 1);

    // An argument that names a text variable is replaced by its text, so "which" looks for
    // Background. A name that is not found gives -1, while a missing argument gives 0 with error
    // 3.
    AddTextVariable("which", "Background");
    Check({
        {"FindLayerByName(Background)", named},
        {"FindLayerByName(background)", named},
        {"FindLayerByName(which)", named},
        {"FindLayerByName(Nothing)", -1},
        {"LayerExist(which)", 1},
        {"LayerExist(Nothing)", 0},
        {"FindLayerByName()", 0, 3},
        {"LayerExist", 0, 3},
    });
}

// Points are given as h, v, and the right and bottom edges lie outside. Box spans h 10 to 59 and v
// 10 to 49, so 59.9, 49.9 is cut to 59, 49 and is inside, while h 60 is not. ObjectOverlap with
// one argument answers 0 without an error, unlike IsPointInObject.
TEST_F(FunctionsTest, ObjectTestsOnTheCurrentScreen) {
    const std::uint16_t screen = AddCurrentScreen("Intro");
    // top, left, bottom, right
    AddShape(screen, "Box", Rect{10, 10, 50, 60});
    AddShape(screen, "Ball", Rect{40, 50, 80, 90});
    AddShape(screen, "Far", Rect{200, 200, 220, 220});
    // Ghost has the same bounds as Box, so any difference in the answers comes from its having no
    // instance.
    AddShape(screen, "Ghost", Rect{10, 10, 50, 60}, false);
    AddShape(screen, "Outside", Rect{500, 700, 520, 720}, false);
    // Corner reaches ten pixels into the 640 by 480 document at its bottom right, which is enough
    // to count as in the screen. Below starts exactly at v 480 and so has no part inside.
    AddShape(screen, "Corner", Rect{470, 630, 490, 650}, false);
    AddShape(screen, "Below", Rect{480, 0, 490, 10}, false);
    TheScenario.DocumentWidth = 640;
    TheScenario.DocumentHeight = 480;
    AddTextVariable("which", "Ball");
    Check({
        {"IsPointInObject(Box, 20, 30)", 1},
        {"IsPointInObject(Box, 59.9, 49.9)", 1},
        {"IsPointInObject(Box, 60, 30)", 0},
        {"IsPointInObject(Box, 30, 9)", 0},
        {"IsPointInObject(which, 55, 45)", 1},
        {"IsPointInObject(Ghost, 20, 30)", -1},
        {"IsPointInObject(Box, 10)", 0, 3},
        {"ObjectOverlap(Box, Ball)", 1},
        {"ObjectOverlap(Box, which)", 1},
        {"ObjectOverlap(Box, Far)", 0},
        {"ObjectOverlap(Box, Ghost)", 0},
        {"ObjectOverlap(Box)", 0},
        {"ObjectBefore(Ball, Box)", 1},
        {"ObjectBefore(Box, Ball)", 0},
        {"ObjectBehind(Box, Ball)", 1},
        {"ObjectBehind(Ball, Box)", 0},
        {"ObjectBehind(Box, Box)", 0},
        {"ObjectBehind(Box, Nobody)", 0},
        // Scenario objects, shown or not.
        {"ObjectExist(Ghost)", 1},
        {"ObjectExist(which)", 1},
        {"ObjectExist(Nobody)", 0},
        {"ObjectInScreen(Box)", 1},
        {"ObjectInScreen(Outside)", 0},
        {"ObjectInScreen(Corner)", 1},
        {"ObjectInScreen(Below)", 0},
        {"ObjectInScreen(Nobody)", 0},
    });
}

TEST_F(FunctionsTest, AnErrorWhileFindingAnObjectByValueEndsTheCall) {
    const std::uint16_t screen = AddCurrentScreen("Intro");
    AddShape(screen, "Box", Rect{10, 10, 50, 60});
    std::string dim = "t, 3";
    // The array has three elements, so index 9 is out of range.
    Dim(dim);
    // The argument's own evaluation raises 4 first, which stays the code,
    // and the call answers 0.
    Check({
        {"ObjectOverlap(t[9], Box)", 0, 4},
        {"ObjectExist(t[9])", 0, 4},
        {"ObjectInScreen(t[9])", 0, 4},
        {"FindText(t[9], \"x\")", 0, 4},
    });
}

// With an object the answer is relative to its top left corner: h 25 - 10 = 15 and v 30 - 10 = 20
// for Box. It is -1 when the point is outside the object, as with Far, or when the object is not
// shown, as with Ghost.
TEST_F(FunctionsTest, TheEventPointAbsoluteOrInsideAnObject) {
    const std::uint16_t screen = AddCurrentScreen("Intro");
    AddShape(screen, "Box", Rect{10, 10, 50, 60});
    AddShape(screen, "Far", Rect{200, 200, 220, 220});
    AddShape(screen, "Ghost", Rect{10, 10, 50, 60}, false);
    ThePlayerState.eventPoint = tbx::Point{30, 25};  // v, h
    Check({
        {"LastEventMouseH", 25},
        {"LastEventMouseV", 30},
        {"LastEventMouseH()", 25},
        {"LastEventMouseH(Box)", 15},
        {"LastEventMouseV(Box)", 20},
        {"LastEventMouseH(Far)", -1},
        {"LastEventMouseV(Ghost)", -1},
    });
}

TEST_F(FunctionsTest, KeysScriptObjectAndStatus) {
    const std::uint16_t screen = AddCurrentScreen("Intro");
    const std::int16_t box = AddShape(screen, "Box", Rect{10, 10, 50, 60});
    Check({{"CtrlDown", 0}, {"ShiftDown", 0}, {"AltDown", 0}, {"IsObjectScript", 0}, {"LastErrorCode", 0}});
    user.SetKeyDown(tbx::Key::Control, true);
    user.SetKeyDown(tbx::Key::Alt, true);
    SetCurrentScriptObject(static_cast<std::uint16_t>(box));
    SetLastErrorCode(14);
    Check({{"CtrlDown", 1}, {"ShiftDown", 0}, {"AltDown", 1}, {"IsObjectScript", 1}, {"LastErrorCode", 14}});
    // FindText wants two arguments; with two, no text control holds the text.
    Check({{"FindText(Box)", 0}});
    // The wrong argument count shows up only in the last error code; Check has just confirmed that
    // no script error is pending.
    EXPECT_EQ(GetLastErrorCode(), 5);
    SetLastErrorCode(0);
    Check({{"FindText(Box, \"word\")", 0}, {"FindText(Nobody, \"word\")", 0}});
    EXPECT_EQ(GetLastErrorCode(), 0);
}

// Both starting values differ from 0, so the final 0 proves that the line ran and that the code
// was cleared before it did.
TEST_F(FunctionsTest, LastErrorCodeIsClearedWhenAScriptStarts) {
    AddVariable("seen", -1);
    SetLastErrorCode(5);
    PrepareLinesFromText("seen = LastErrorCode");
    RunPreparedLines(65535, -1, -1, "");
    EXPECT_EQ(VariableListAt(IndexOfName("seen")).CurrentValue(), 0);
}

TEST_F(FunctionsTest, ExistenceOfVariablesScreensStylesEffectsAndFiles) {
    const std::uint16_t screen = AddCurrentScreen("Intro");
    const std::int16_t box = AddObject(screen, "Box");
    AddInstance(box);
    std::string dim = "tab, 3";
    Dim(dim);
    AddVariable("Box#_#&n", 1);
    std::string style = "Heading";
    ASSERT_NE(NewStyle(style), nullptr);
    // Both are media, but only the one of the effect kind satisfies EffectExist, so Bang answers
    // 0.
    AddMedia("Fade", kMediaEffect, 50);
    AddMedia("Bang", kMediaSound, 51);
    const std::string file = dir.Write("data.txt", "twelve bytes");
    AddTextVariable("path", file);
    AddTextVariable("missing", dir / "none.txt");
    AddTextVariable("screenName", "Intro");
    AddTextVariable("effectName", "Fade");
    // Must come before the cases: &n is looked up as Box#_#&n through the current script object,
    // while a bare n matches no variable.
    SetCurrentScriptObject(static_cast<std::uint16_t>(box));
    Check({
        {"VarExist(tab[1])", 1},
        {"VarExist(tab[2])", 1},
        {"VarExist(tab[0])", 0},
        {"VarExist(tab[)", 1},
        {"VarExist(&n)", 1},
        {"VarExist(n)", 0},
        {"ScreenExist(\"intro\")", 1},
        {"ScreenExist(screenName)", 1},
        {"ScreenExist(\"Outro\")", 0},
        {"StyleExist(\"Heading\")", 1},
        {"StyleExist(\"Body\")", 0},
        {"EffectExist(Fade)", 1},
        {"EffectExist(effectName)", 1},
        {"EffectExist(Bang)", 0},
        {"FileExist(path)", 1},
        {"FileExist(missing)", 0},
        {"GetFileSize(path)", 12},
        {"GetFileSize(missing)", 0},
    });
}

// Height is the bottom of the natural bounds and width the right, as both start at 0. The
// lower-case text in "which" still finds Picture, and quotes allow a name with a space.
TEST_F(FunctionsTest, MediaSizesComeFromTheMediaRecord) {
    const std::int16_t picture = AddMedia("Picture", kMediaImage, 60);
    MediaListAt(picture).SetNaturalBounds(Rect{0, 0, 120, 200});
    const std::int16_t banner = AddMedia("My Banner", kMediaImage, 61);
    MediaListAt(banner).SetNaturalBounds(Rect{0, 0, 30, 400});
    AddTextVariable("which", "picture");
    Check({
        {"GetMediaWidth(Picture)", 200},
        {"GetMediaHeight(Picture)", 120},
        {"GetMediaWidth(which)", 200},
        {"GetMediaWidth(\"My Banner\")", 400},
        {"GetMediaHeight(\"My Banner\")", 30},
    });
    EXPECT_EQ(GetLastErrorCode(), 0);
}

TEST_F(FunctionsTest, AMissingMediaSizeSetsTheStatus) {
    Check({{"GetMediaWidth(Nothing)", 0}});
    EXPECT_EQ(GetLastErrorCode(), 1);
    // Without this reset, the 1 left by the width call would let the height check pass by itself.
    SetLastErrorCode(0);
    Check({{"GetMediaHeight(\"Nothing\")", 0}});
    EXPECT_EQ(GetLastErrorCode(), 1);
}

}  // namespace
}  // namespace conventions_functions_test
