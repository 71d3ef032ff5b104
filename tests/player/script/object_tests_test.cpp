// The object tests, the simple loop and labels, run as whole scripts
// through the runner over the headless scene. Each script notes the lines
// it runs by joining a letter to the text variable "t" (kept after a ">").

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/runtime/screen_instances.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"
#include "statements_fixture.h"

namespace object_tests_test {
namespace {

using namespace lv6;
using tbx::MakeRect;

using Lines = std::vector<std::string>;

// The line that notes `letter` as run.
std::string S(const char* letter) { return std::string("t = t ++ \"") + letter + "\""; }

// Runs a script given as separate lines and hands back its pending error and the letters it noted.
// The variables t, o, n and m are in the variable list before any script runs, so the scripts use
// them without declaring them.
class ObjectTestsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        // A script error asks whether to stop: no.
        tbx::SetUserBackend(&user);
        // The indices returned are kept so that RunLines and the tests can reach t and o directly,
        // while n and m are looked up by name when they are needed.
        trail = lv6test::AppendTestVariable("t", 0, 1, "", 1, 190);
        name = lv6test::AppendTestVariable("o", 0, 1, "", 1, 191);
        AddNumber("n", 0);
        AddNumber("m", 0);
    }
    void TearDown() override {
        // The backend is a member of this fixture, so the global pointer has to be cleared before
        // the member is destroyed.
        tbx::SetUserBackend(nullptr);
        StatementsTest::TearDown();
    }

    // The error is 0 when the script met none. The trail holds the noted letters in the order they
    // ran, without the leading ">".
    struct Outcome {
        std::int16_t error;
        std::string trail;
    };
    // Runs the lines as one script from fresh notes and counters.
    Outcome RunLines(const Lines& lines) {
        // An empty text would read as the number 0.
        VariableListAt(trail).SetTextValue(">");
        // Many tables run several scripts in one fixture, and the loops count in n and m. Without
        // this reset the "nested" case would leave n at 4, and the next script, which leaves its
        // loop at n >= 2, would note AE instead of AAE.
        for (const char* counter : {"n", "m"})
            VariableListAt(lv6test::IndexOfVariableName(counter)).SetCurrentValue(0);
        std::string text;
        // Every line, the last one too, ends in a carriage return, which is what parts the lines
        // of a script.
        for (const std::string& line : lines) text += line + "\r";
        // The answer has to be waiting before the run starts, because the question comes up while
        // the script is still running.
        user.QueueAnswer(tbx::kAnswerNo);
        Run(text);
        const std::string noted(VariableListAt(trail).TextValue());
        EXPECT_EQ(noted.substr(0, 1), ">");
        // The error is read after the run, and the marker is cut off, so ">BC" is returned as
        // "BC".
        return {PendingScriptError(), noted.substr(1)};
    }

    // SetUp hands out the address of this member, so it must stay in place until TearDown takes
    // the pointer back.
    tbx::ScriptedUser user;
    // Indices into the variable list for t and o, -1 until SetUp has appended them.
    std::int16_t trail = -1;
    std::int16_t name = -1;
};

// Joins the lines for a failure message, since the cases that use it have no name of their own and
// can only be told apart by their script.
std::string Describe(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + " | ";
    return text;
}

// --- IfObject -------------------------------------------------------------------

TEST_F(ObjectTestsTest, IfObjectReadsTheInstanceStateByItsFoldedWord) {
    const std::int16_t button = AddNamedObject("Button1", MakeRect(10, 10, 50, 50));
    // The state words are answered from the instance and not from the object record, so the fields
    // are set here directly between runs, with no statement involved.
    ObjectInstance& instance = ObjectInstanceAt(InstanceOfObject(button));
    struct Case {
        std::uint8_t shown;
        std::uint8_t checked;
        std::uint8_t active;
        const char* word;
        bool holds;
    };
    // Opposite words are tried on the same state, so that one must hold where the other fails:
    // with checked at 2, "marked" is false and "unmarked" true. The mixed spellings include tests
    // that fail, because a word that was not recognised would give an error and not a plain no.
    const Case cases[] = {
        {1, 0, 1, "shown", true},
        {0, 0, 1, "shown", false},
        {0, 0, 1, "SHOWN", false},
        {1, 0, 1, "Shown", true},
        {0, 0, 1, "hidden", true},
        {1, 0, 1, "hidden", false},
        {1, 1, 1, "marked", true},
        {1, 0, 1, "marked", false},
        // Only state 1 is checked.
        {1, 2, 1, "marked", false},
        {1, 2, 1, "unmarked", true},
        {1, 1, 1, "UnMarked", false},
        {1, 0, 1, "active", true},
        {1, 0, 0, "active", false},
        {1, 0, 0, "inactive", true},
        {1, 0, 1, "INACTIVE", false},
    };
    for (const Case& c : cases) {
        instance.shown = c.shown;
        instance.checked = c.checked;
        instance.active = c.active;
        // C stands after End and is noted on both ways through, which proves that the run went on
        // below the block. A test that holds gives AC, one that fails gives BC.
        const Lines script = {std::string("IfObject Button1, ") + c.word, S("A"), "Else", S("B"), "End", S("C")};
        const Outcome out = RunLines(script);
        EXPECT_EQ(out.error, 0) << c.word;
        EXPECT_EQ(out.trail, c.holds ? "AC" : "BC")
            << c.word << " shown " << int(c.shown) << " checked " << int(c.checked) << " active "
            << int(c.active);
    }
}

// A failed test scans downwards from the next line to the first line that is just Else or End, in
// any case of letters, and the run goes on below it. The scan knows nothing of blocks, so an inner
// If can supply the line that it stops at.
TEST_F(ObjectTestsTest, AFailedTestGoesPastTheFirstElseOrEndWithoutCountingNesting) {
    AddNamedObject("Hidden1", MakeRect(10, 10, 50, 50), false);
    AddNamedObject("Shown1", MakeRect(60, 10, 90, 50));
    struct Case {
        Lines script;
        std::string trail;
        std::int16_t error;
    };
    // In the third case the scan passes "If 1 = 1" and stops at the inner Else, so C runs, then D
    // below the inner End and E below the outer one: CDE. Error 5 means that no Else or End
    // follows the failed test. Error 6 comes from an Else on the first line that belongs to no
    // block, and it stops the script before any letter is noted.
    const Case cases[] = {
        {{"IfObject Hidden1, shown", S("A"), "Else", S("B"), "End", S("C")}, "BC", 0},
        {{"IfObject Hidden1, shown", S("A"), "End", S("C")}, "C", 0},
        // A block opened inside gives the first Else.
        {{"IfObject Hidden1, shown", S("A"), "If 1 = 1", S("B"), "Else", S("C"), "End", S("D"), "End", S("E")},
         "CDE",
         0},
        // And the first End.
        {{"IfObject Hidden1, shown", S("A"), "If 1 = 1", S("B"), "End", S("C"), "End", S("D")}, "CD", 0},
        // An Else after the block's End still comes first.
        {{"IfObject Hidden1, shown", S("A"), "End", S("B"), "Else", S("C")}, "C", 0},
        // Lines are compared whole.
        {{"IfObject Hidden1, shown", S("A"), "Else now", S("B"), "End", S("C")}, "C", 0},
        {{"IfObject Hidden1, shown", S("A"), "End it", S("B"), "end", S("C")}, "C", 0},
        // The scan starts after the test: an Else above it does not count.
        {{"If 1 = 2", "Else", S("A"), "End", "IfObject Hidden1, shown", S("B"), "End", S("C")}, "AC", 0},
        {{S("A"), "IfObject Hidden1, shown", S("B")}, "A", 5},
        {{"Else", S("A"), "IfObject Hidden1, shown", S("B")}, "", 6},
        // A test that holds leaves an Else to the block tables: inner and
        // outer Else each jump to their own End.
        {{"IfObject Shown1, shown", "If 1 = 2", S("A"), "Else", S("B"), "End", S("C"), "Else", S("D"), "End",
          S("E")},
         "BCE",
         0},
        {{"IfObject Shown1, shown", S("A"), "Else", S("B"), "End", S("C")}, "AC", 0},
    };
    for (const Case& c : cases) {
        const Outcome out = RunLines(c.script);
        EXPECT_EQ(out.error, c.error) << Describe(c.script);
        EXPECT_EQ(out.trail, c.trail) << Describe(c.script);
    }
}

// The checks come in a fixed order: a wrong number of arguments gives 2, then the objects are
// looked up, and only for an object that exists is the state word judged, with 3 for an unknown
// one. A missing object makes the test count as held, whichever of the four statements asks.
TEST_F(ObjectTestsTest, ObjectTestsRefuseWrongCountsAndUnknownWordsButRunTheBlockOfAMissingObject) {
    AddNamedObject("Button1", MakeRect(10, 10, 50, 50), false);
    AddNamedObject("Button2", MakeRect(60, 10, 90, 50));
    struct Case {
        std::string test;
        std::int16_t error;
        std::string trail;
    };
    // Z is noted before the test, so Z alone means that the script stopped at the test line, with
    // neither branch run nor the line after End. ZAC means that the block ran as if the test had
    // held and that Else was jumped over.
    const Case cases[] = {
        {"IfObject Button1", 2, "Z"},
        {"IfObject Button1, shown, hidden", 2, "Z"},
        {"IfObjectOverlap Button1", 2, "Z"},
        {"IfObjectBefore Button1, Button2, Button1", 2, "Z"},
        {"IfObjectBehind", 2, "Z"},
        {"IfObject Button1, visible", 3, "Z"},
        // The object is looked for first: no error, the block runs.
        {"IfObject Missing, visible", 0, "ZAC"},
        {"IfObject Missing, shown", 0, "ZAC"},
        {"IfObjectOverlap Missing, Button1", 0, "ZAC"},
        {"IfObjectBefore Button1, Missing", 0, "ZAC"},
        {"IfObjectBehind Missing, Missing", 0, "ZAC"},
    };
    for (const Case& c : cases) {
        const Lines script = {S("Z"), c.test, S("A"), "Else", S("B"), "End", S("C")};
        const Outcome out = RunLines(script);
        EXPECT_EQ(out.error, c.error) << c.test;
        EXPECT_EQ(out.trail, c.trail) << c.test;
    }
}

TEST_F(ObjectTestsTest, AnObjectNamedByAVariableIsFoundByTheVariablesText) {
    AddNamedObject("Button1", MakeRect(10, 10, 50, 50), false);
    AddNamedObject("Button2", MakeRect(60, 10, 90, 50));
    // The loop's own trail is the expected text and hides the fixture's index of the same name
    // inside this body. RunLines still uses the member. Button1 is hidden and Button2 shown, so
    // the two texts held by o must lead to different branches.
    for (const auto& [held, trail] : {std::pair{"Button1", "BC"}, std::pair{"Button2", "AC"}}) {
        VariableListAt(name).SetTextValue(held);
        const Outcome out = RunLines({"IfObject o, shown", S("A"), "Else", S("B"), "End", S("C")});
        EXPECT_EQ(out.error, 0) << held;
        EXPECT_EQ(out.trail, trail) << held;
    }
}

// --- Stacking order and overlap ---------------------------------------------------

TEST_F(ObjectTestsTest, BeforeAndBehindFollowTheInstanceOrder) {
    // A later instance lies in front of an earlier one, so after these three calls A is at the
    // back and C in front. Only the index of A is kept, since A is the one that is moved.
    const std::int16_t a = AddNamedObject("A", MakeRect(10, 10, 50, 50));
    AddNamedObject("B", MakeRect(60, 10, 90, 50));
    AddNamedObject("C", MakeRect(100, 10, 140, 50));
    // Returns true only for a trail of exactly Y. The error is checked separately, because a
    // script that stopped early would otherwise look like a test that simply failed.
    const auto holds = [this](const std::string& test) {
        const Outcome out = RunLines({test, S("Y"), "Else", S("N"), "End"});
        EXPECT_EQ(out.error, 0) << test;
        return out.trail == "Y";
    };
    // A B C: A behind.
    EXPECT_FALSE(holds("IfObjectBefore A, B"));
    EXPECT_TRUE(holds("IfObjectBehind A, B"));
    EXPECT_TRUE(holds("IfObjectBefore C, A"));

    BringInstanceToFront(InstanceOfObject(a));  // B C A
    EXPECT_TRUE(holds("IfObjectBefore A, B"));
    EXPECT_FALSE(holds("IfObjectBehind A, B"));
    EXPECT_TRUE(holds("IfObjectBefore A, C"));
    EXPECT_TRUE(holds("IfObjectBehind B, C"));

    // This undoes the move above, so the two tests that follow must answer as they would have at
    // the start.
    SendInstanceToBack(InstanceOfObject(a));  // A B C
    EXPECT_FALSE(holds("IfObjectBefore A, B"));
    EXPECT_TRUE(holds("IfObjectBehind A, C"));

    // An object is neither before nor behind itself. The last pair names one object in two
    // spellings, as names are matched without regard to case.
    for (const char* test : {"IfObjectBefore A, A", "IfObjectBehind A, A", "IfObjectBefore b, B"})
        EXPECT_FALSE(holds(test)) << test;
}

// The right and bottom edges of a rectangle do not belong to it. A box that ends at 50 therefore
// shares the pixel (49, 49) with one that starts at 49, and nothing with one that starts at 50.
TEST_F(ObjectTestsTest, OverlapNeedsTheShapesToShareAPixel) {
    struct Case {
        const char* what;
        tbx::Rect first;
        tbx::Rect second;
        bool firstIsTriangle;
        bool overlap;
    };
    // For the triangle in the box from 20 to 80, a point is covered while its offsets from the top
    // left add up to less than about 60. The box at 65 starts with 45 + 45 = 90 and lies outside,
    // while the box from 22 to 30 reaches at most 10 + 10 = 20 and lies inside.
    const Case cases[] = {
        {"crossing", MakeRect(10, 10, 50, 50), MakeRect(40, 40, 80, 80), false, true},
        {"one pixel", MakeRect(10, 10, 50, 50), MakeRect(49, 49, 80, 80), false, true},
        {"inside", MakeRect(10, 10, 80, 80), MakeRect(30, 30, 40, 40), false, true},
        {"edge to edge", MakeRect(10, 10, 50, 50), MakeRect(50, 10, 90, 50), false, false},
        {"top to bottom", MakeRect(10, 10, 50, 50), MakeRect(10, 50, 50, 90), false, false},
        {"corner to corner", MakeRect(10, 10, 50, 50), MakeRect(50, 50, 90, 90), false, false},
        {"apart", MakeRect(10, 10, 50, 50), MakeRect(120, 10, 150, 50), false, false},
        // The triangle covers the top-left half of its 60 x 60 box: a box
        // in the other half meets the rectangle, not the shape.
        {"beside the shape", MakeRect(20, 20, 80, 80), MakeRect(65, 65, 80, 80), true, false},
        {"on the shape", MakeRect(20, 20, 80, 80), MakeRect(22, 22, 30, 30), true, true},
    };
    for (const Case& c : cases) {
        // Each case starts with no instances, and the object names carry the text of the case, so
        // a lookup by name cannot find an object of an earlier case.
        ResetInstanceLists();
        const std::int16_t first = AddNamedObject(std::string("P") + c.what, c.first);
        if (c.firstIsTriangle) {
            AddTrianglePath(9);
            ObjectListAt(first).SetVertexPathId(9);
            // The region is built last, once the path exists and the object refers to it, so that
            // it follows the triangle and not the plain box.
            BuildObjectRegion(first);
        }
        AddNamedObject(std::string("Q") + c.what, c.second);
        // The two objects are named in both orders, since overlap must not depend on which one
        // comes first.
        for (const Lines& script :
             {Lines{std::string("IfObjectOverlap P") + c.what + ", Q" + c.what, S("Y"), "Else", S("N"), "End"},
              Lines{std::string("IfObjectOverlap Q") + c.what + ", P" + c.what, S("Y"), "Else", S("N"), "End"}}) {
            const Outcome out = RunLines(script);
            EXPECT_EQ(out.error, 0) << script[0];
            EXPECT_EQ(out.trail, c.overlap ? "Y" : "N") << script[0];
        }
    }
}

TEST_F(ObjectTestsTest, AnObjectWithoutAShapeOverlapsNothingWhateverTheLastTestFound) {
    AddNamedObject("A", MakeRect(10, 10, 50, 50));
    const std::int16_t b = AddNamedObject("B", MakeRect(20, 20, 60, 60));
    // A always overlaps itself, so the first test leaves a positive result behind. Once the region
    // of B is gone, the second test has to say no by itself and not repeat that result, which
    // turns the trail from 12 into 1.
    const Lines script = {"IfObjectOverlap A, A", S("1"), "End", "IfObjectOverlap A, B", S("2"), "End"};
    EXPECT_EQ(RunLines(script).trail, "12");
    DisposeObjectRegion(b);
    EXPECT_EQ(RunLines(script).trail, "1");
}

// --- Loops ------------------------------------------------------------------------

TEST_F(ObjectTestsTest, LoopsGoBackToTheNearestStartLoopAboveAndLeaveAfterTheNextEndLoop) {
    // The first case starts with o naming the hidden object and changes it to the shown one when n
    // reaches 3. Only then does IfObject hold and let ExitLoop run, so L is noted three times.
    AddNamedObject("Off", MakeRect(10, 10, 50, 50), false);
    AddNamedObject("On", MakeRect(60, 10, 90, 50));
    struct Case {
        const char* what;
        Lines script;
        std::string trail;
        std::int16_t error;
    };
    const Case cases[] = {
        {"left when the test lets ExitLoop run",
         {"o = \"Off\"", "StartLoop", S("L"), "n = n + 1", "If n = 3", "o = \"On\"", "End", "IfObject o, shown",
          "ExitLoop", "End", "EndLoop", S("E")},
         "LLLE",
         0},
        {"two loops in a row",
         {"StartLoop", S("A"), "n = n + 1", "If n >= 2", "ExitLoop", "End", "EndLoop", "StartLoop", S("B"),
          "m = m + 1", "If m >= 2", "ExitLoop", "End", "EndLoop", S("C")},
         "AABBC",
         0},
        // The outer EndLoop finds the inner StartLoop first: O runs once.
        {"nested",
         {"StartLoop", S("O"), "StartLoop", S("I"), "n = n + 1", "If n >= 3", "ExitLoop", "End", "EndLoop", S("X"),
          "m = m + 1", "If m >= 2", "ExitLoop", "End", "EndLoop", S("E")},
         "OIIIXIXE",
         0},
        {"keywords folded",
         {"startloop", S("A"), "n = n + 1", "If n >= 2", "EXITLOOP", "End", "endLoop", S("E")},
         "AAE",
         0},
        // A keyword line with more on it is no loop boundary, but still
        // runs as its keyword.
        {"ExitLoop passes a longer line",
         {"StartLoop", S("A"), "ExitLoop", S("B"), "EndLoop now", S("C"), "EndLoop", S("D")},
         "AD",
         0},
        {"EndLoop passes a longer line",
         {"StartLoop", S("A"), "n = n + 1", "If n >= 2", "ExitLoop", "End", "StartLoop 2", S("B"), "EndLoop",
          S("E")},
         "ABAE",
         0},
        {"StartLoop with arguments runs but is no target", {"StartLoop 1, 2", S("A"), "EndLoop x"}, "A", 17},
        {"ExitLoop without EndLoop", {S("A"), "ExitLoop", S("B")}, "AB", 0},
        {"EndLoop without StartLoop", {S("A"), "EndLoop", S("B")}, "A", 17},
        {"StartLoop below EndLoop", {S("A"), "EndLoop", "StartLoop", S("B")}, "A", 17},
    };
    // Error 17 means that EndLoop found no bare StartLoop above it. The script stops there, so
    // letters below are not noted. ExitLoop without an EndLoop below is no error: the run goes on
    // with the next line, giving AB.
    for (const Case& c : cases) {
        const Outcome out = RunLines(c.script);
        EXPECT_EQ(out.error, c.error) << c.what;
        EXPECT_EQ(out.trail, c.trail) << c.what;
    }
}

// --- Labels -----------------------------------------------------------------------

TEST_F(ObjectTestsTest, GotoLabelJumpsToTheFirstLineCarryingTheLabel) {
    // This is longer than the 254 characters kept of a label, so the target line below carries
    // only the first 254 and would not match if the full text were compared.
    const std::string longLabel(300, 'x');
    struct Case {
        const char* what;
        Lines script;
        std::string trail;
        std::int16_t error;
    };
    // A label line does nothing when the run passes through it, which is why "first of two" notes
    // both A and B. In "backward" the jump is taken with n at 1 and 2 and not at 3, giving AAAE,
    // and leaving an open If by a jump causes no error.
    const Case cases[] = {
        {"forward", {"GotoLabel Retry", S("A"), ":Retry", S("B")}, "B", 0},
        {"folded", {"GotoLabel Retry", S("A"), ":retry", S("B")}, "B", 0},
        {"trailing blank", {"GotoLabel Retry", S("A"), ":Retry   ", S("B")}, "B", 0},
        {"in parentheses", {"GotoLabel(Retry)", S("A"), ":Retry", S("B")}, "B", 0},
        {"backward",
         {":Top", S("A"), "n = n + 1", "If n < 3", "GotoLabel Top", "End", S("E")},
         "AAAE",
         0},
        {"first of two", {"GotoLabel X", ":X", S("A"), ":X", S("B")}, "AB", 0},
        {"whole line", {"GotoLabel Retry", ":Retry now", S("A"), ":Retry", S("B")}, "B", 0},
        // Not evaluated: the variable's text is no label.
        {"as written", {"o = \"Other\"", "GotoLabel o", ":Other", S("A"), ":o", S("B")}, "B", 0},
        {"missing", {S("A"), "GotoLabel Nowhere", S("B"), ":Somewhere"}, "A", 18},
        {"blank inside", {"GotoLabel Re try", ":Retry", S("A"), ":Re try", S("B")}, "B", 0},
        // Cut to 254 characters.
        {"long", {"GotoLabel " + longLabel, S("A"), ":" + longLabel.substr(0, 254), S("B")}, "B", 0},
    };
    // A label that is not found gives error 18 and stops the script at the jump, so in "missing" B
    // is not noted.
    for (const Case& c : cases) {
        const Outcome out = RunLines(c.script);
        EXPECT_EQ(out.error, c.error) << c.what;
        EXPECT_EQ(out.trail, c.trail) << c.what;
    }
}

// Line runs one statement and returns its error. With nothing to search, the statements give the
// same codes as in a full script whose search fails.
TEST_F(ObjectTestsTest, AScriptWithoutLinesSignalsWhatItCannotFind) {
    // A statement run alone has no line list to scan.
    ClearScriptLines();
    AddNamedObject("Hidden1", MakeRect(10, 10, 50, 50), false);
    EXPECT_EQ(Line("IfObject Hidden1, shown"), 5);
    EXPECT_EQ(Line("EndLoop"), 17);
    EXPECT_EQ(Line("GotoLabel Here"), 18);
    // ExitLoop treats a failed search as nothing to do, and StartLoop searches for nothing, so
    // neither gives an error here.
    EXPECT_EQ(Line("ExitLoop"), 0);
    EXPECT_EQ(Line("StartLoop"), 0);
}

}  // namespace
}  // namespace object_tests_test
