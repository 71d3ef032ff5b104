/*
 * Runs the list statements as script lines and compares the stored elements with what each line
 * should leave. Line returns the pending script error, while some failures appear only in the last
 * error code, so tests read both where they differ. Ids start at 2 on an empty table, which is why
 * many lines name list 2 literally; this holds only if the test creates its lists in the expected
 * order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conventions_fixture.h"
#include "player/runtime/runtime_services.h"
#include "player/script/engine_services.h"

namespace conventions_lists_test {
namespace {

using namespace lv6;

class ScriptListsTest : public lv6test::ConventionsTest {
protected:
    // The values of the list's elements in order.
    static std::vector<double> Values(std::int32_t id) {
        // An unknown id has a count of -1, so the loop never runs and the result is empty, just as
        // for an empty list. Use ScriptListCount to tell the two apart.
        std::vector<double> values;
        for (std::int32_t i = 0; i < ScriptListCount(id); ++i) values.push_back(ScriptListElementAt(id, i)->value);
        return values;
    }
    static std::vector<std::string> Texts(std::int32_t id) {
        std::vector<std::string> texts;
        for (std::int32_t i = 0; i < ScriptListCount(id); ++i) texts.push_back(ScriptListElementAt(id, i)->text);
        return texts;
    }
    // A list of numbers built through the statements.
    std::int32_t ListOf(std::initializer_list<double> values) {
        const std::int32_t id = CreateScriptList();
        // The variable "item" is reused when it exists, so a second call in the same test does not
        // add a duplicate. One variable can feed the whole list because AddToList copies its
        // value.
        const std::int16_t v = IndexOfName("item") >= 0 ? IndexOfName("item") : AddVariable("item", 0);
        for (double value : values) {
            VariableListAt(v).SetCurrentValue(value);
            EXPECT_EQ(Line("AddToList " + std::to_string(id) + ", item"), 0);
        }
        return id;
    }
};

// A new id is one more than the highest id in the table, or 2 when there is none. With 2 and 3
// present, destroying 3 frees it for reuse, but destroying 2 leaves a gap and the next id is 4.
TEST_F(ScriptListsTest, IdsStartAt2AndTheHighestIsGivenAgain) {
    EXPECT_EQ(CreateScriptList(), 2);
    EXPECT_EQ(CreateScriptList(), 3);
    DestroyScriptList(3);
    EXPECT_EQ(CreateScriptList(), 3);
    DestroyScriptList(2);
    EXPECT_EQ(CreateScriptList(), 4);
    EXPECT_EQ(ScriptListCount(2), -1);
    EXPECT_EQ(ScriptListCount(3), 0);
    // Past the table's first growth step.
    for (int i = 0; i < 25; ++i) CreateScriptList();
    // Lists 3 and 4 plus the 25 new ones, 5 to 29, make 27, so the next id is 30 although fewer
    // lists exist.
    EXPECT_EQ(ScriptListTableCount(), 27);
    EXPECT_EQ(CreateScriptList(), 30);
}

TEST_F(ScriptListsTest, ElementsAreCopiesOfTheVariableWhenAdded) {
    const std::int16_t v = AddVariable("v", 1.5);
    VariableListAt(v).SetTextValue("first");
    VariableListAt(v).SetRectValue(Rect{1, 2, 3, 4});
    const std::int32_t id = CreateScriptList();
    EXPECT_EQ(Line("AddToList " + std::to_string(id) + ", v"), 0);
    // Changing all three fields after the add shows that the element holds its own copy.
    VariableListAt(v).SetCurrentValue(9);
    VariableListAt(v).SetTextValue("changed");
    VariableListAt(v).SetRectValue(Rect{});
    const ListElement* element = ScriptListElementAt(id, 0);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->value, 1.5);
    EXPECT_EQ(element->text, "first");
    EXPECT_EQ(element->rect, (Rect{1, 2, 3, 4}));
    // And back into another variable, all three fields.
    const std::int16_t w = AddVariable("w", 0);
    EXPECT_EQ(Line("GetElementAtIndex " + std::to_string(id) + ", 0, w"), 0);
    EXPECT_EQ(VariableListAt(w).CurrentValue(), 1.5);
    EXPECT_EQ(VariableListAt(w).TextValue(), "first");
    EXPECT_EQ(VariableListAt(w).RectValue(), (Rect{1, 2, 3, 4}));
}

// Inserting accepts 0 up to the count, where index 3 of three elements appends; removing and
// reading stop at the count less one. Fractions are cut, so 1.9 acts as 1. An index out of range
// changes nothing and sets neither kind of error.
TEST_F(ScriptListsTest, InsertRemoveAndReadFollowTheirIndexRanges) {
    const struct {
        const char* line;  // on the list 2 holding 10, 20, 30; x is 99
        std::vector<double> after;
        double x;
    } cases[] = {
        {"InsertInList 2, 0, x", {99, 10, 20, 30}, 99},
        {"InsertInList 2, 1.9, x", {10, 99, 20, 30}, 99},
        {"InsertInList 2, 3, x", {10, 20, 30, 99}, 99},
        {"InsertInList 2, 4, x", {10, 20, 30}, 99},
        {"InsertInList 2, -1, x", {10, 20, 30}, 99},
        {"RemoveFromIndex 2, 0", {20, 30}, 99},
        {"RemoveFromIndex 2, 2", {10, 20}, 99},
        {"RemoveFromIndex 2, 3", {10, 20, 30}, 99},
        {"RemoveFromIndex 2, -1", {10, 20, 30}, 99},
        {"GetElementAtIndex 2, 1, x", {10, 20, 30}, 20},
        {"GetElementAtIndex 2, 3, x", {10, 20, 30}, 99},
        {"GetLastElement 2, x", {10, 20, 30}, 30},
        {"ClearList 2", {}, 99},
        {"SortList 2", {10, 20, 30}, 99},
        // Unknown lists are silent.
        {"InsertInList 7, 0, x", {10, 20, 30}, 99},
        {"GetLastElement 7, x", {10, 20, 30}, 99},
        {"ClearList 7", {10, 20, 30}, 99},
        {"DestroyList 7", {10, 20, 30}, 99},
    };
    for (const auto& c : cases) {
        // Restarting empties the list table and the scenario, so each case gets id 2 again with
        // 10, 20, 30, whatever the previous line did.
        StartOver();
        const std::int32_t id = ListOf({10, 20, 30});
        ASSERT_EQ(id, 2);
        const std::int16_t xi = AddVariable("x", 99);
        EXPECT_EQ(Line(c.line), 0) << c.line;
        EXPECT_EQ(Values(2), c.after) << c.line;
        EXPECT_EQ(VariableListAt(xi).CurrentValue(), c.x) << c.line;
        EXPECT_EQ(GetLastErrorCode(), 0) << c.line;
    }
}

TEST_F(ScriptListsTest, GetLastElementOfAnEmptyListLeavesTheVariable) {
    const std::int16_t x = AddVariable("x", 5);
    const std::int32_t id = CreateScriptList();
    EXPECT_EQ(Line("GetLastElement " + std::to_string(id) + ", x"), 0);
    EXPECT_EQ(VariableListAt(x).CurrentValue(), 5);
}

// The remaining list keeps id 3 although the table now holds one entry: an id is not a position.
// The -1 shows that list 2 is gone and not just emptied.
TEST_F(ScriptListsTest, DestroyListRemovesItAndItsId) {
    ListOf({1});
    ListOf({2, 3});
    EXPECT_EQ(Line("DestroyList 2"), 0);
    EXPECT_EQ(ScriptListCount(2), -1);
    EXPECT_EQ(Values(3), (std::vector<double>{2, 3}));
    EXPECT_EQ(ScriptListTableCount(), 1);
}

// A missing variable raises error 19 in AddToList, but the other three statements only set the
// last error code to 5. A wrong argument count raises error 2. In each case the list stays as it
// was.
TEST_F(ScriptListsTest, MissingVariablesAndWrongCounts) {
    ListOf({1, 2});
    const struct {
        const char* line;
        std::int16_t error;
        std::uint16_t lastErrorCode;
    } cases[] = {
        {"AddToList 2, nothing", 19, 0},
        {"InsertInList 2, 0, nothing", 0, 5},
        {"GetElementAtIndex 2, 0, nothing", 0, 5},
        {"GetLastElement 2, nothing", 0, 5},
        {"AddToList 2", 2, 0},
        {"InsertInList 2, 0", 2, 0},
        {"RemoveFromIndex 2", 2, 0},
        {"GetElementAtIndex 2, 0", 2, 0},
        {"GetLastElement 2", 2, 0},
        {"DestroyList", 2, 0},
        {"ClearList 2, 3", 2, 0},
        // SortList reads nothing, not even its count.
        {"SortList", 0, 0},
    };
    for (const auto& c : cases) {
        // Line clears only the pending error, so a 5 from one case would otherwise still be there
        // in the next.
        SetLastErrorCode(0);
        EXPECT_EQ(Line(c.line), c.error) << c.line;
        EXPECT_EQ(GetLastErrorCode(), c.lastErrorCode) << c.line;
        EXPECT_EQ(Values(2), (std::vector<double>{1, 2})) << c.line;
    }
}

TEST_F(ScriptListsTest, AddToListTakesThePlainNameOnly) {
    const std::uint16_t screen = AddCurrentScreen("Intro");
    const std::int16_t ball = AddObject(screen, "Ball");
    AddInstance(ball);
    // These are the full stored names that &n stands for in a script of Ball and @n on the screen
    // Intro.
    AddVariable("Ball#_#&n", 4);
    AddVariable("Intro@n", 5);
    std::string dim = "t, 3";
    Dim(dim);
    SetCurrentScriptObject(static_cast<std::uint16_t>(ball));
    const std::int32_t id = CreateScriptList();
    const std::string list = std::to_string(id);
    // No & or @ rewriting, no element lookup: only a stored name.
    EXPECT_EQ(Line("AddToList " + list + ", &n"), 19);
    EXPECT_EQ(Line("AddToList " + list + ", Ball#_#&n"), 0);
    EXPECT_EQ(Line("AddToList " + list + ", t[1]"), 0);
    EXPECT_EQ(Line("AddToList " + list + ", t[0]"), 19);
    // InsertInList finds its variable the full way.
    EXPECT_EQ(Line("InsertInList " + list + ", 0, @n"), 0);
    // Puts the script object back so that a later test does not run as a script of Ball. The list
    // below has 4 from Ball#_#&n and 0 from t[1] in the order added, with the 5 of Intro@n
    // inserted in front.
    SetCurrentScriptObject(65535);
    EXPECT_EQ(Values(id), (std::vector<double>{5, 4, 0}));
}

// Since t[9] reads as 0, 2 + t[9] is still the valid id 2, so only the error can stop the first
// three statements. The last two use index 0: removing turns 1, 2 into 2, and inserting x gives 7,
// 2.
TEST_F(ScriptListsTest, AnErrorInTheListIdStopsOnlySomeStatements) {
    std::string dim = "t, 3";
    Dim(dim);
    ListOf({1, 2});
    AddVariable("x", 7);
    // t[9] raises 4 and reads as 0: the first three stop before acting,
    // the others go on with the values obtained.
    EXPECT_EQ(Line("DestroyList 2 + t[9]"), 4);
    EXPECT_EQ(ScriptListCount(2), 2);
    EXPECT_EQ(Line("ClearList 2 + t[9]"), 4);
    EXPECT_EQ(ScriptListCount(2), 2);
    EXPECT_EQ(Line("AddToList 2 + t[9], x"), 4);
    EXPECT_EQ(ScriptListCount(2), 2);
    EXPECT_EQ(Line("RemoveFromIndex 2, t[9]"), 4);
    EXPECT_EQ(Values(2), (std::vector<double>{2}));
    EXPECT_EQ(Line("InsertInList 2, t[9], x"), 4);
    EXPECT_EQ(Values(2), (std::vector<double>{7, 2}));
}

TEST_F(ScriptListsTest, TheRunStartAndStopEmptyTheTableThroughTheEngine) {
    // Services() reaches the list functions through the installed engine, so this comes first and
    // the matching uninstall ends the test.
    InstallScriptEngine();
    ListOf({1});
    ListOf({2});
    Services().DeleteScriptLists();
    EXPECT_EQ(ScriptListTableCount(), 0);
    // Getting 2 again shows that the numbering restarts once the table is empty, after either of
    // the two calls.
    EXPECT_EQ(CreateScriptList(), 2);
    Services().ClearListIdTable();
    EXPECT_EQ(ScriptListCount(2), -1);
    EXPECT_EQ(CreateScriptList(), 2);
    UninstallScriptEngine();
}

TEST_F(ScriptListsTest, AScriptKeepsAListAcrossItsLines) {
    // GetLastElement and GetElementAtIndex write only to variables that already exist, so their
    // targets are added first. The variables id and gone are left to be created by assignment.
    AddVariable("x", 0);
    AddVariable("last", 0);
    AddVariable("second", 0);
    AddVariable("count", 0);
    // The list goes from 10, 20 to 10, 20, 30 and then 5, 10, 20, 30, so last is 30 and second, at
    // index 1, is 10. Removing index 0 leaves three elements for count. Statements work with or
    // without parentheses around their arguments.
    PrepareLinesFromText(
        "id = CreateList(real, 10, 20)\r"
        "x = 30\r"
        "AddToList id, x\r"
        "x = 5\r"
        "InsertInList(id, 0, x)\r"
        "GetLastElement id, last\r"
        "GetElementAtIndex id, 1, second\r"
        "RemoveFromIndex id, 0\r"
        "count = GetListCount(id)\r"
        "DestroyList(id)\r"
        "gone = GetListCount(id)");
    EXPECT_EQ(RunPreparedLines(65535, -1, -1, ""), -1);
    EXPECT_EQ(PendingScriptError(), 0);
    EXPECT_EQ(Variable("id").CurrentValue(), 2);
    EXPECT_EQ(Variable("last").CurrentValue(), 30);
    EXPECT_EQ(Variable("second").CurrentValue(), 10);
    EXPECT_EQ(Variable("count").CurrentValue(), 3);
    EXPECT_EQ(Variable("gone").CurrentValue(), -1);
    EXPECT_EQ(ScriptListTableCount(), 0);
}

// Capacity grows by 5 whenever the array is full: 5, 10, then 15 for twelve items. The first and
// last items, 0 and 11 * 3 = 33, show that growing keeps earlier contents.
TEST_F(ScriptListsTest, AppendArrayLongGrowsByItsStep) {
    LongArray array;
    for (std::int32_t i = 0; i < 12; ++i) AppendArrayLong(array, i * 3, 5);
    EXPECT_EQ(array.count, 12);
    EXPECT_EQ(array.capacity, 15);
    EXPECT_EQ(array.items[11], 33);
    EXPECT_EQ(array.items[0], 0);
}

}  // namespace
}  // namespace conventions_lists_test
