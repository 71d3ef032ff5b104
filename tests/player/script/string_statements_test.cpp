// The string statements and the variable declarations, run as script lines
// and whole scripts in the headless player.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "player/model/variables.h"
#include "statements_fixture.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/locale_time.h"

namespace string_statements_test {
namespace {

using namespace lv6;

// One moment on each side of the change to summer time, so that both offsets of the zone set in
// Time2StringTest are used.
constexpr std::int64_t kWinter = 1700000000;  // 2023-11-14 22:13:20 UTC
constexpr std::int64_t kSummer = 1688220000;  // 2023-07-01 14:00:00 UTC

// Each test starts with a text variable r and a number variable n as targets for the statements.
// The helpers go through the player's own variable list, so they see what a statement really
// stored or created.
class StringStatementsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        AddText("r", "");
        // No length or position can be -7, so a statement that leaves n alone is noticed.
        AddNumber("n", -7);
    }
    // The id is derived from the last index before the new variable is appended, so ids stay
    // distinct as long as the list only grows.
    static std::int16_t AddText(std::string_view name, std::string_view text) {
        return lv6test::AppendTestVariable(name, 0, 1, text, 1,
                                           static_cast<std::uint16_t>(200 + TheScenario.LastVariableIndex));
    }
    // 65535 is the id returned for an unknown name and becomes -1 here. Text and Value hand the
    // index straight on, so call them only with names that exist.
    static std::int16_t IndexOf(std::string_view name) {
        const std::uint16_t id = VariableIdFromName(name);
        return id == 65535 ? static_cast<std::int16_t>(-1) : VariableIndexFromId(id);
    }
    static std::string Text(std::string_view name) { return VariableListAt(IndexOf(name)).TextValue(); }
    static double Value(std::string_view name) { return VariableListAt(IndexOf(name)).CurrentValue(); }
    // A lookup by name yields one id and cannot show duplicates, so the whole list is walked. The
    // comparison respects case: to find a duplicate in another spelling, add the counts of both
    // spellings.
    static int CountNamed(std::string_view name) {
        int count = 0;
        for (std::int16_t i = 0; i <= TheScenario.LastVariableIndex; ++i)
            if (VariableListAt(i).Name() == name) ++count;
        return count;
    }
};

TEST_F(StringStatementsTest, CopyStringClampsTheRange) {
    // Both bounds are positions counted from 1, and both are included: 2 to 4 of abcdef is bcd. A
    // start below 1 is raised to 1, an end past the text stops at its last character, and an empty
    // range gives an empty text without an error.
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"CopyString r, \"abcdef\", 2, 4", "bcd"},
        {"CopyString r, \"abcdef\", 0, 2", "ab"},
        {"CopyString r, \"abcdef\", 5, 200", "ef"},
        {"CopyString r, \"abcdef\", 4, 2", ""},
        {"CopyString r, \"abcdef\", 7, 9", ""},
        // Halves away from zero: 1.5 is 2, 3.5 is 4.
        {"CopyString r, \"abcdef\", 1.5, 3.5", "bcd"},
        {"CopyString r, \"abcdef\", -3, 1", "a"},
    };
    for (const auto& c : cases) {
        // The old text makes sure that an empty result was written by the statement and is not a
        // leftover.
        VariableListAt(IndexOf("r")).SetTextValue("old");
        EXPECT_EQ(Line(c.line), 0) << c.line;
        EXPECT_EQ(Text("r"), c.expected) << c.line;
    }
}

TEST_F(StringStatementsTest, CopyStringKeepsAtMostAHundredCharacters) {
    AddText("long", std::string(150, 'x') + "tail");
    EXPECT_EQ(Line("CopyString r, long, 1, 150"), 0);
    EXPECT_EQ(Text("r"), std::string(100, 'x'));
    // The text has 154 characters, so 56 follow from position 99 on, yet only two arrive. The
    // limit of a hundred therefore applies to the position in the source, not to the number of
    // characters copied.
    EXPECT_EQ(Line("CopyString r, long, 99, 1000"), 0);
    EXPECT_EQ(Text("r"), "xx");
}

TEST_F(StringStatementsTest, WrongCountsAndMissingVariables) {
    // Error 2 means a wrong number of arguments, 19 a target variable that is not found. The rows
    // for 19 have the right count, so the two checks cannot hide each other.
    const struct {
        const char* line;
        std::int16_t error;
    } cases[] = {
        {"CopyString r, \"abc\", 1", 2},
        {"StringLength r", 2},
        {"StringPos r, \"a\"", 2},
        {"Time2String r, 0", 2},
        {"Var", 2},
        {"GlobalVar", 2},
        {"CopyString nothere, \"abc\", 1, 2", 19},
        {"StringLength nothere, \"abc\"", 19},
        {"StringPos nothere, \"abc\", \"b\"", 19},
        {"Time2String nothere, 0, 3", 19},
    };
    for (const auto& c : cases) EXPECT_EQ(Line(c.line), c.error) << c.line;
}

TEST_F(StringStatementsTest, LengthAndPosition) {
    EXPECT_EQ(Line("StringLength n, \"abc\" ++ \"de\""), 0);
    EXPECT_EQ(Value("n"), 5);
    EXPECT_EQ(Line("StringLength n, \"\""), 0);
    EXPECT_EQ(Value("n"), 0);

    // Positions count from 1, the first match wins (abcbc gives 2, not 4), and 0 means not found.
    const struct {
        const char* line;
        double expected;
    } cases[] = {
        {"StringPos n, \"abcd\", \"bc\"", 2},
        {"StringPos n, \"abcd\", \"BC\"", 0},
        {"StringPos n, \"abcbc\", \"bc\"", 2},
        {"StringPos n, \"abcd\", \"a\"", 1},
        {"StringPos n, \"abcd\", \"cde\"", 0},
        // Accents count: é (Windows-1252 233) is not e.
        {"StringPos n, \"caf\xE9\", \"e\"", 0},
    };
    for (const auto& c : cases) {
        // 0 is a valid answer, so n is set to -1 first to prove that the statement stored it.
        VariableListAt(IndexOf("n")).SetCurrentValue(-1);
        EXPECT_EQ(Line(c.line), 0) << c.line;
        EXPECT_EQ(Value("n"), c.expected) << c.line;
    }
}

// The texts depend on the time zone and the locale of the process, so both are fixed for these
// tests. The zone is one hour ahead of UTC in winter and two in summer.
class Time2StringTest : public StringStatementsTest {
protected:
    void SetUp() override {
        StringStatementsTest::SetUp();
        // The value is copied at once, because the pointer from getenv may not survive the setenv
        // that follows. had_ tells an unset TZ from an empty one, so that TearDown can restore
        // either.
        if (const char* tz = std::getenv("TZ")) saved_ = tz, had_ = true;
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tbx::SetLocaleOverride("en_US");
    }
    void TearDown() override {
        had_ ? ::setenv("TZ", saved_.c_str(), 1) : ::unsetenv("TZ");
        tbx::SetLocaleOverride("");
        StringStatementsTest::TearDown();
    }
    // The time goes into the line as written, so a caller can pass any expression. Presetting r
    // shows that an unknown format stores an empty text instead of leaving the variable alone.
    std::string Formatted(std::string_view time, int format) {
        VariableListAt(IndexOf("r")).SetTextValue("old");
        const std::string line = "Time2String r, " + std::string(time) + ", " + std::to_string(format);
        EXPECT_EQ(Line(line), 0) << line;
        return Text("r");
    }

private:
    std::string saved_;
    bool had_ = false;
};

TEST_F(Time2StringTest, NowInTheUserFormatsInWinterAndSummer) {
    {
        tbx::FakeClock clock(1000, kWinter);
        tbx::ScopedClock use(clock);
        // A time of 0 stands for the clock's present moment: 22:13:20 UTC plus one hour is
        // 23:13:20.
        EXPECT_EQ(Formatted("0", 1), "23:13");
        EXPECT_EQ(Formatted("0", 2), "23:13:20");
        EXPECT_EQ(Formatted("0", 3), "11/14/23");
        EXPECT_EQ(Formatted("0", 4), "Tuesday, November 14, 2023");
        EXPECT_EQ(Formatted("0", 5), "Tuesday, November 14, 2023");
        EXPECT_EQ(Formatted("0", 9), "");
        EXPECT_EQ(Formatted("0", 0), "");
        // The format is truncated: 2.9 is 2.
        EXPECT_EQ(Line("Time2String r, 0, 2.9"), 0);
        EXPECT_EQ(Text("r"), "23:13:20");
    }
    {
        tbx::FakeClock clock(1000, kSummer);
        tbx::ScopedClock use(clock);
        // 14:00 UTC plus the two hours of summer time.
        EXPECT_EQ(Formatted("0", 2), "16:00:00");
        EXPECT_EQ(Formatted("0", 3), "7/1/23");
        EXPECT_EQ(Formatted("0", 4), "Saturday, July 1, 2023");
    }
}

TEST_F(Time2StringTest, GivenTimesTakeTheFixedFormats) {
    // Local seconds as scripts count them: winter is one hour ahead.
    const std::string winter = std::to_string(kWinter + 3600);
    {
        tbx::FakeClock clock(1000, kWinter);
        tbx::ScopedClock use(clock);
        // A time other than 0 does not use the user's formats: the hour stays on 24 hours and
        // still gets its AM or PM mark, and the long date has no space before the year.
        EXPECT_EQ(Formatted(winter, 1), "23:13 PM");
        EXPECT_EQ(Formatted(winter, 2), "23:13:20 PM");
        EXPECT_EQ(Formatted(winter, 3), "11/14/2023");
        EXPECT_EQ(Formatted(winter, 4), "Tuesday, November 14,2023");
        EXPECT_EQ(Formatted(winter, 5), "Tuesday, November 14,2023");
        EXPECT_EQ(Formatted(winter, 9), "");
    }
    {
        // In summer two hours are taken back, and shown in summer time.
        tbx::FakeClock clock(1000, kSummer);
        tbx::ScopedClock use(clock);
        const std::string summer = std::to_string(kSummer + 7200);
        EXPECT_EQ(Formatted(summer, 2), "16:00:00 PM");
        // The fixed formats pad month and day to two digits, where the user's format above gives
        // 7/1/23.
        EXPECT_EQ(Formatted(summer, 3), "07/01/2023");
        EXPECT_EQ(Formatted(summer, 4), "Saturday, July 01,2023");
    }
}

TEST_F(Time2StringTest, AnErrorInTheTimeLeavesTheVariable) {
    VariableListAt(IndexOf("r")).SetTextValue("old");
    // The division lacks its right operand. The error must be found before r is written.
    EXPECT_NE(Line("Time2String r, 1/, 3"), 0);
    EXPECT_EQ(Text("r"), "old");
}

TEST_F(StringStatementsTest, VarMakesScriptLocalVariablesOfTheirType) {
    // Run gives -1 for a script that ends without an error, and by then its local variables are
    // removed.
    EXPECT_EQ(Run("Var a:string, b : Real, c"), -1);
    // Gone after the script.
    EXPECT_EQ(IndexOf("a"), -1);
    EXPECT_EQ(IndexOf("b"), -1);
    EXPECT_EQ(IndexOf("c"), -1);

    // After a single line the variables are still in the list, so their type and persistence can
    // be read. Type 1 is text, type 0 a number, which is also what c gets without a declared type.
    EXPECT_EQ(Line("Var a:string, b : Real, c"), 0);
    ASSERT_GE(IndexOf("a"), 0);
    EXPECT_EQ(VariableListAt(IndexOf("a")).ValueType(), 1);
    EXPECT_EQ(VariableListAt(IndexOf("a")).Persistent(), 0);
    EXPECT_EQ(VariableListAt(IndexOf("b")).ValueType(), 0);
    EXPECT_EQ(VariableListAt(IndexOf("c")).ValueType(), 0);
    EXPECT_EQ(VariableListAt(IndexOf("c")).Persistent(), 0);
}

TEST_F(StringStatementsTest, VarOfANameInUseStopsTheDeclarations) {
    EXPECT_EQ(Line("Var a"), 0);
    // Names are taken from left to right, and A clashes with a because case is ignored. The error
    // ends the list before e, but d, already made, stays.
    EXPECT_EQ(Line("Var d, A, e"), 20);
    EXPECT_GE(IndexOf("d"), 0);
    EXPECT_EQ(IndexOf("e"), -1);
    EXPECT_EQ(CountNamed("a") + CountNamed("A"), 1);
}

TEST_F(StringStatementsTest, OnlyThePrefixedDeclarationTakesTheScreenName) {
    EXPECT_EQ(Line("Var @s, plain"), 0);
    EXPECT_GE(IndexOf("Main@s"), 0);
    EXPECT_GE(IndexOf("plain"), 0);
    EXPECT_EQ(IndexOf("Mainplain"), -1);
    // The name as written is tested, not the screen's.
    EXPECT_EQ(Line("Var @s"), 0);
    // The list holds Main@s, not @s, so the second declaration finds no clash and adds another
    // entry.
    EXPECT_EQ(CountNamed("Main@s"), 2);
}

TEST_F(StringStatementsTest, ObjectLocalNamesTakeTheRunningObjectsName) {
    const std::int16_t box = AddNamedObject("Box", tbx::Rect{10, 10, 40, 40});
    // The script runs as the box's, whose name is put before &v. A global variable is kept after
    // the run, so it can be looked up here.
    EXPECT_EQ(Run("GlobalVar &v:string", box), -1);
    const std::int16_t index = IndexOf("Box#_#&v");
    ASSERT_GE(index, 0);
    EXPECT_EQ(VariableListAt(index).Persistent(), 1);
    EXPECT_EQ(VariableListAt(index).ValueType(), 1);
}

TEST_F(StringStatementsTest, GlobalVarSkipsKeptNamesAndRefusesLocalOnes) {
    // A name that already belongs to a kept variable is passed over without an error, in whatever
    // case it is written, so repeated declarations are harmless.
    EXPECT_EQ(Line("GlobalVar g:string, g, G"), 0);
    EXPECT_EQ(CountNamed("g"), 1);
    EXPECT_EQ(VariableListAt(IndexOf("g")).Persistent(), 1);
    EXPECT_EQ(Run("GlobalVar g"), -1);
    EXPECT_EQ(CountNamed("g"), 1);

    EXPECT_EQ(Line("Var loc"), 0);
    // LOC meets the script-local loc, which is an error, unlike a clash with a kept variable. As
    // with Var, h was made before the stop and i is never reached.
    EXPECT_EQ(Line("GlobalVar h, LOC, i"), 20);
    EXPECT_GE(IndexOf("h"), 0);
    EXPECT_EQ(IndexOf("i"), -1);
}

TEST_F(StringStatementsTest, NamesBeyondTheFieldAreRefused) {
    const std::string longName(42, 'q');
    std::int16_t last = TheScenario.LastVariableIndex;
    EXPECT_EQ(Line("Var " + longName), lv6::kVariableNameTooLong);
    EXPECT_EQ(Line("GlobalVar " + longName), lv6::kVariableNameTooLong);
    // The name is 43 characters long here. Names before it in the list are still declared, and
    // those after it are not.
    EXPECT_EQ(Line("GlobalVar ok, " + longName + "q, ok2"), lv6::kVariableNameTooLong);
    EXPECT_EQ(TheScenario.LastVariableIndex, last + 1);  // ok only
    EXPECT_EQ(IndexOf("ok2"), -1);
    last = TheScenario.LastVariableIndex;
    // MakeString refuses the name too, and adds no variable.
    EXPECT_EQ(Line("MakeString " + longName + ", \"t\""), lv6::kVariableNameTooLong);
    EXPECT_EQ(TheScenario.LastVariableIndex, last);
    // 41 characters is the longest name accepted.
    EXPECT_EQ(Line("GlobalVar " + std::string(41, 'q')), 0);
    EXPECT_EQ(CountNamed(std::string(41, 'q')), 1);
}

}  // namespace
}  // namespace string_statements_test
