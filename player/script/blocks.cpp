/*
 * Pairs the lines of If, For and Switch blocks before a script runs, and carries out their
 * statements by moving the runner's program counter. The builders scan the text of the script's
 * lines and record where each block's parts stand; the statement bodies look up the running line
 * in those tables and jump from there. The tables must therefore be built from the same lines that
 * are run, and both they and the counter belong to the current script context. For records also
 * carry a loop's state from one pass to the next.
 */
#include "player/script/blocks.h"

#include <cmath>
#include <string_view>

#include "player/model/define_lines.h"
#include "player/script/assignment.h"
#include "player/script/conditions.h"
#include "player/script/expressions.h"
#include "player/script/script_context.h"
#include "player/script/script_errors.h"
#include "player/script/script_runner.h"
#include "player/script/statement_registry.h"
#include "player/script/string_expressions.h"
#include "player/script/variables.h"

namespace lv6 {
namespace {

constexpr std::int16_t kIfCode = 1;
constexpr std::int16_t kElseCode = 2;
constexpr std::int16_t kForCode = 172;
constexpr std::int16_t kEndForCode = 173;
constexpr std::int16_t kSwitchCode = 175;
constexpr std::int16_t kBreakSwitchCode = 177;
constexpr std::int16_t kIfExistObjectCode = 181;

constexpr std::int16_t kWrongArgumentCount = 2;
constexpr std::int16_t kNoIfBlock = 5;
constexpr std::int16_t kNoElseBlock = 6;
constexpr std::int16_t kNoEndFor = 8;
constexpr std::int16_t kNoForBlock = 9;
constexpr std::int16_t kNoSwitchBlock = 11;
constexpr std::int16_t kNoEndSwitch = 12;

// As the other working texts: what is longer is cut, never overflowing.
constexpr std::size_t kForPartLength = 255;

BlockTables& Tables() { return CurrentScriptContext().blocks; }

// --- Words of a line --------------------------------------------------------

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == 3; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlankChar(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankChar(text.back())) text.remove_suffix(1);
    return text;
}

// The lengths must agree, so "If" does not match "IfObject", while "ENDFOR" does match "EndFor".
// Blanks are trimmed from the word only; the keyword must come without them.
bool SameWord(std::string_view word, std::string_view keyword) {
    word = Trimmed(word);
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char a = word[i];
        char b = keyword[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

// Openers that need arguments are recorded with CutOnly; the scans for closing words use
// OrWholeLine, because "end" or "EndFor" usually stands alone on its line.
enum class WordRule {
    CutOnly,         // no blank and no "(": no first word
    OrWholeLine,     // no blank and no "(": the whole line
    OrColonOrWhole,  // else cut at the first ":", else the whole line
};

// npos is the largest size_t, so the minimum picks whichever of the two was found, and stays npos
// when neither was. "If (x)" and "If(x)" both give 2.
std::size_t FirstBlankOrParen(std::string_view line) {
    const std::size_t blank = line.find(' ');
    const std::size_t paren = line.find('(');
    return std::min(blank, paren);
}

// False when the line has no first word under the rule.
bool FirstWord(std::string_view line, WordRule rule, std::string_view& word) {
    // A line that begins with a space is cut at 0 and yields an empty word, which matches no
    // keyword: the scans rely on lines that start with their word.
    std::size_t cut = FirstBlankOrParen(line);
    if (cut == std::string_view::npos) {
        if (rule == WordRule::CutOnly) return false;
        // Without a colon the cut stays npos, and substr then takes the whole line.
        if (rule == WordRule::OrColonOrWhole) cut = line.find(':');
    }
    word = Trimmed(line.substr(0, cut));
    return true;
}

std::string_view LineText(std::int32_t index) { return ScriptLineAt(index).text; }

// These words all open a block that "end" closes. One left out here would no longer count towards
// the nesting, and the End lines of the blocks around it would be paired wrongly.
bool IsIfFamily(std::string_view word) {
    return SameWord(word, "If") || SameWord(word, "IfObject") || SameWord(word, "IfObjectOverlap") ||
           SameWord(word, "IfObjectBefore") || SameWord(word, "IfObjectBehind") || SameWord(word, "IfExistObject");
}

// The line the running statement came from.
std::int32_t RunningLine() { return static_cast<std::int32_t>(CurrentScriptContext().runner.programCounter) - 1; }
// The counter names the line to run next and already stands one past the running statement, so the
// line given here is the next to run.
void JumpTo(std::int32_t line) { CurrentScriptContext().runner.programCounter = static_cast<std::uint16_t>(line); }

// --- The If table ---------------------------------------------------------

bool IsEndLineOfAny(const std::vector<IfBlockRecord>& ifs, std::int32_t line) {
    for (const IfBlockRecord& r : ifs)
        if (r.endLine == line) return true;
    return false;
}

bool IsElseLineOfAny(const std::vector<IfBlockRecord>& ifs, std::int32_t line) {
    for (const IfBlockRecord& r : ifs)
        if (r.elseLine == line) return true;
    return false;
}

std::uint16_t ScanEndLine(const std::vector<IfBlockRecord>& ifs, std::int32_t from, std::int32_t count) {
    int depth = 0;
    for (std::int32_t line = from; line < count; ++line) {
        std::string_view word;
        FirstWord(LineText(line), WordRule::OrWholeLine, word);
        if (IsIfFamily(word)) {
            ++depth;
        } else if (SameWord(word, "end")) {
            --depth;
            if (depth == 0 && !IsEndLineOfAny(ifs, line)) return static_cast<std::uint16_t>(line);
        }
    }
    return kNoBlockLine16;
}

std::uint16_t ScanElseLine(const std::vector<IfBlockRecord>& ifs, std::int32_t from, std::int32_t endLine) {
    int depth = 0;
    for (std::int32_t line = from; line < endLine; ++line) {
        std::string_view word;
        FirstWord(LineText(line), WordRule::OrWholeLine, word);
        if (IsIfFamily(word)) {
            ++depth;
        } else if (SameWord(word, "end")) {
            if (--depth < 0) return kNoBlockLine16;
        } else if (depth == 1 && SameWord(word, "else") && !IsElseLineOfAny(ifs, line)) {
            return static_cast<std::uint16_t>(line);
        }
    }
    return kNoBlockLine16;
}

// --- The Switch table -------------------------------------------------------

// The value of a case line: after its first blank or "(" up to the
// character before its first ":" (the end of the line without one).
std::string CaseValueText(std::string_view line) {
    // "case 3:" has its blank at 4 and its colon at 6, which leaves the one character at 5, "3".
    const std::size_t start = FirstBlankOrParen(line);
    if (start == std::string_view::npos) return {};
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) colon = line.size();
    // Covers a colon that comes before the blank, as in "case: 3", where the unsigned length below
    // would wrap around.
    if (colon <= start + 1) return {};
    return std::string(line.substr(start + 1, colon - start - 1));
}

// --- Bodies -----------------------------------------------------------------

IfBlockRecord* IfRecordOfLine(std::int32_t line) {
    for (IfBlockRecord& r : Tables().ifs)
        if (r.ifLine == line) return &r;
    return nullptr;
}

// Where a failed If-like test goes: after the Else, or to the End; -1
// (error 5 raised) when the line has no complete block.
std::int32_t FalseTarget(std::int32_t line) {
    const IfBlockRecord* record = IfRecordOfLine(line);
    if (!record || (record->elseLine == kNoBlockLine16 && record->endLine == kNoBlockLine16)) {
        RaiseScriptError(kNoIfBlock);
        return -1;
    }
    // With Else on 4 and End on 7 a failed test goes on at 5; without the Else it goes on at the
    // End line itself.
    return record->elseLine != kNoBlockLine16 ? record->elseLine + 1 : record->endLine;
}

void IfBody(std::string& arguments) {
    if (arguments.empty()) {
        RaiseScriptError(kWrongArgumentCount);
        return;
    }
    const bool value = EvalCondition(arguments);
    // A failed condition has no usable value, so the counter is left where it is.
    if (ScriptErrorPending()) return;
    // Looked up before the value is considered, so that a block without its End raises error 5
    // even when the condition holds.
    const std::int32_t target = FalseTarget(RunningLine());
    if (target < 0 || value) return;
    JumpTo(target);
}

void IfExistObjectBody(std::string& arguments) {
    if (SplitArguments(arguments) != 1) {
        RaiseScriptError(kWrongArgumentCount);
        return;
    }
    const std::string name = ArgumentSlot(0);
    // The name is tried as written first; only when no object has it is the text evaluated as a
    // string expression and the result looked up.
    bool exists = FindScenarioObject(name) >= 0;
    if (!exists) exists = FindScenarioObject(EvalStringExpr(name)) >= 0;
    const std::int32_t target = FalseTarget(RunningLine());
    if (target < 0 || exists) return;
    JumpTo(target);
}

// Reached by running off the end of the true branch, since a failed test lands one line below the
// Else. The Else branch is skipped by going to the End.
void ElseBody(std::string&) {
    const std::int32_t line = RunningLine();
    for (const IfBlockRecord& r : Tables().ifs) {
        if (r.elseLine != line) continue;
        if (r.endLine == kNoBlockLine16) break;
        JumpTo(r.endLine);
        return;
    }
    RaiseScriptError(kNoElseBlock);
}

void RunAsAssignment(const std::string& text) {
    ClearExpressionTemps();
    ExecuteAssignment(text);
}

ForBlockRecord* ForRecordOfLine(std::int32_t line) {
    for (ForBlockRecord& r : Tables().fors)
        if (r.forLine == line) return &r;
    return nullptr;
}

void CutForPart(std::string& text) {
    if (text.size() > kForPartLength) text.resize(kForPartLength);
}

// Serves both the start of a loop and its repeats, because EndFor jumps back to this line; the
// running flag tells the two apart. With the parts i=0, i<3 and i=i+1, the body runs for i at 0, 1
// and 2, and the fourth test, with i at 3, leaves the loop.
void ForBody(std::string& arguments) {
    ForBlockRecord* record = ForRecordOfLine(RunningLine());
    // The split and its prepared parts are kept for as long as the argument text stays the same,
    // so repeats skip that work. An empty text never counts as kept and always meets the argument
    // count check.
    if (!record || record->splitFrom != arguments || record->splitFrom.empty()) {
        // Split from a copy, so that the text stored as the key below is the one passed in.
        std::string text = arguments;
        if (SplitArguments(text) != 3) {
            RaiseScriptError(kWrongArgumentCount);
            return;
        }
        if (!record) {
            RaiseScriptError(kNoForBlock);
            return;
        }
        record->splitFrom = arguments;
        record->initText = ArgumentSlot(0);
        record->conditionText = ArgumentSlot(1);
        record->stepPart = ArgumentSlot(2);
        CutForPart(record->initText);
        CutForPart(record->conditionText);
        CutForPart(record->stepPart);
        record->condition = PrepareCondition(record->conditionText);
        record->preparedStepPart = PrepareAssignment(record->stepPart);
    }
    if (!record->running) {
        const std::string init = record->initText;
        RunAsAssignment(init);
        if (ScriptErrorPending()) return;
        // The step is fixed when the loop starts. EndForBody reads these two fields, so parts
        // split anew during the loop do not change its step.
        record->stepText = record->stepPart;
        record->step = record->preparedStepPart;
        record->running = true;
    }
    // Held: the tables may change while the condition is evaluated.
    const std::shared_ptr<const PreparedCondition> condition = record->condition;
    const bool value = EvalPreparedCondition(*condition);
    if (ScriptErrorPending()) return;
    if (record->endForLine < 0) {
        RaiseScriptError(kNoForBlock);
        return;
    }
    if (value) return;
    // Goes to the line after EndFor; landing on EndFor would jump back here and start the loop
    // over.
    JumpTo(record->endForLine + 1);
    // Makes the next arrival at this line run the initial part again, as an inner loop needs on
    // each pass of the outer one.
    record->running = false;
    record->stepText.clear();
    record->step.reset();
}

void EndForBody(std::string&) {
    const std::int32_t line = RunningLine();
    for (ForBlockRecord& r : Tables().fors) {
        if (r.endForLine != line) continue;
        // Taken before the step runs, since the step may change the tables and this record with
        // them. The step itself is held by its own shared pointer for the same reason.
        const std::int32_t forLine = r.forLine;
        // An EndFor reached while its loop is not running has no step to do; the jump to the For
        // line then starts the loop.
        if (r.running && !r.stepText.empty()) {
            const std::shared_ptr<const PreparedAssignment> step = r.step;
            ClearExpressionTemps();
            ExecutePreparedAssignment(*step);
        }
        // Back to the For line and not below it, so the condition is tested after the step and
        // before the next pass.
        JumpTo(forLine);
        return;
    }
    RaiseScriptError(kNoEndFor);
}

void SwitchBody(std::string& arguments) {
    if (SplitArguments(arguments) != 1) {
        RaiseScriptError(kWrongArgumentCount);
        return;
    }
    // Both sides are compared without their fractions, cut towards zero: a value of 2.7 matches a
    // case of 2, and -0.5 matches 0.
    const double value = std::trunc(EvalNumericExpr(ArgumentSlot(0)));
    if (ScriptErrorPending()) return;
    const std::int32_t line = RunningLine();
    const SwitchBlockRecord* record = nullptr;
    for (const SwitchBlockRecord& r : Tables().switches)
        if (r.switchLine == line) {
            record = &r;
            break;
        }
    if (!record) return;
    if (record->endSwitchLine < 0) {
        RaiseScriptError(kNoEndSwitch);
        return;
    }
    // Copies: a case value may run a function that changes the tables.
    const std::vector<SwitchCaseEntry> cases = record->cases;
    const std::int32_t defaultLine = record->defaultLine;
    // Cases are tried in line order and the first match wins, so a later duplicate is not reached
    // and its value is not evaluated.
    for (const SwitchCaseEntry& entry : cases) {
        std::string text = entry.valueText;
        const double caseValue = std::trunc(EvalNumericExpr(text));
        if (ScriptErrorPending()) {
            JumpTo(entry.caseLine);
            return;
        }
        if (caseValue == value) {
            JumpTo(entry.caseLine + 1);
            return;
        }
    }
    // For a block without a default line, defaultLine holds the EndSwitch line, so this goes on
    // below the block: with EndSwitch on 9, at 10.
    JumpTo(defaultLine + 1);
}

// The builder gives a break line to the switch directly around it, so in nested switches this
// leaves the inner one only.
void BreakSwitchBody(std::string&) {
    const std::int32_t line = RunningLine();
    for (const SwitchBlockRecord& r : Tables().switches)
        for (std::int32_t breakLine : r.breakLines)
            if (breakLine == line) {
                JumpTo(r.endSwitchLine + 1);
                return;
            }
    RaiseScriptError(kNoSwitchBlock);
}

}  // namespace

const BlockTables& CurrentBlockTables() { return Tables(); }

// Three passes, in this order: the End scan checks candidates against the other records, and the
// Else scan needs the End line as its limit. A record therefore has an Else only together with an
// End.
void BuildIfTable() {
    std::vector<IfBlockRecord>& ifs = Tables().ifs;
    ifs.clear();
    const std::int32_t count = ScriptLineCount();
    for (std::int32_t line = 0; line < count; ++line) {
        std::string_view word;
        // An If word with neither blank nor "(" after it gets no record here, yet the scans above
        // still count it for the nesting.
        if (FirstWord(LineText(line), WordRule::CutOnly, word) && IsIfFamily(word))
            ifs.push_back(IfBlockRecord{static_cast<std::uint16_t>(line), kNoBlockLine16, kNoBlockLine16});
    }
    for (IfBlockRecord& r : ifs) r.endLine = ScanEndLine(ifs, r.ifLine, count);
    for (IfBlockRecord& r : ifs)
        if (r.endLine != kNoBlockLine16) r.elseLine = ScanElseLine(ifs, r.ifLine, r.endLine);
}

// Rebuilding replaces the For records whole, so kept argument texts and the state of running loops
// go with them.
void BuildForTable() {
    std::vector<ForBlockRecord>& fors = Tables().fors;
    fors.clear();
    const std::int32_t count = ScriptLineCount();
    for (std::int32_t line = 0; line < count; ++line) {
        std::string_view word;
        if (FirstWord(LineText(line), WordRule::CutOnly, word) && SameWord(word, "For")) {
            ForBlockRecord record;
            record.forLine = line;
            fors.push_back(std::move(record));
        }
    }
    for (ForBlockRecord& r : fors) {
        int depth = 0;
        for (std::int32_t line = r.forLine; line < count; ++line) {
            std::string_view word;
            FirstWord(LineText(line), WordRule::OrWholeLine, word);
            if (SameWord(word, "For")) {
                ++depth;
            } else if (SameWord(word, "EndFor")) {
                --depth;
                if (depth != 0) continue;
                bool claimed = false;
                for (const ForBlockRecord& other : fors) claimed = claimed || other.endForLine == line;
                // An EndFor held by another record cannot close this one too. A record that finds
                // none keeps a negative line, for which ForBody raises error 9.
                if (claimed) continue;
                r.endForLine = line;
                break;
            }
        }
    }
}

void BuildSwitchTable() {
    std::vector<SwitchBlockRecord>& switches = Tables().switches;
    switches.clear();
    const std::int32_t count = ScriptLineCount();
    for (std::int32_t line = 0; line < count; ++line) {
        std::string_view word;
        if (FirstWord(LineText(line), WordRule::CutOnly, word) && SameWord(word, "Switch")) {
            SwitchBlockRecord record;
            record.switchLine = line;
            switches.push_back(std::move(record));
        }
    }
    // Carried from one record's scan to the next.
    int caseDepth = 0;
    // Two walks for each record: the first finds its EndSwitch, the second collects its parts
    // between the two lines. The second cannot start before the first has set its limit.
    for (SwitchBlockRecord& r : switches) {
        int depth = 0;
        for (std::int32_t line = r.switchLine; line < count; ++line) {
            std::string_view word;
            FirstWord(LineText(line), WordRule::OrWholeLine, word);
            if (SameWord(word, "Switch")) {
                ++depth;
            } else if (SameWord(word, "EndSwitch")) {
                --depth;
                if (depth != 0) continue;
                bool claimed = false;
                for (const SwitchBlockRecord& other : switches) claimed = claimed || other.endSwitchLine == line;
                if (claimed) continue;
                r.endSwitchLine = line;
                break;
            }
        }
        // This record and every later one stay without an end.
        if (r.endSwitchLine < 0) return;
        // Both end lines are included: the record's own Switch brings caseDepth to 1 and its
        // EndSwitch brings it back to 0 for the next record. A nested Switch raises it to 2, which
        // keeps the inner cases and breaks out of the outer record.
        for (std::int32_t line = r.switchLine; line <= r.endSwitchLine; ++line) {
            const std::string_view text = LineText(line);
            std::string_view word;
            // The colon rule is what makes "default:" match, since it has neither blank nor "(" to
            // cut at.
            FirstWord(text, WordRule::OrColonOrWhole, word);
            if (SameWord(word, "Switch")) ++caseDepth;
            else if (SameWord(word, "EndSwitch")) --caseDepth;
            else if (caseDepth != 1) continue;
            else if (SameWord(word, "default")) r.defaultLine = line;
            else if (SameWord(word, "BreakSwitch")) r.breakLines.push_back(line);
            else if (SameWord(word, "case")) r.cases.push_back(SwitchCaseEntry{line, CaseValueText(text)});
        }
        // SwitchBody adds one to this line, so without a default an unmatched value goes on below
        // EndSwitch. Of several default lines in one block, the last stands.
        if (r.defaultLine < 0) r.defaultLine = r.endSwitchLine;
    }
}

// The three tables are built independently, as each scan counts the words of its own kind of block
// and ignores the others.
void BuildBlockTables() {
    BuildIfTable();
    BuildForTable();
    BuildSwitchTable();
}

// Loop state goes as well, since it lives in the For records.
void ClearBlockTables() { Tables() = BlockTables{}; }

// End, EndSwitch, case and default get no body here: to this code they are marks that the builders
// read and the jumps aim at. The two hooks let the tables be built and cleared without a direct
// call to these functions.
void RegisterBlockStatements() {
    RegisterStatement(kIfCode, IfBody);
    RegisterStatement(kElseCode, ElseBody);
    RegisterStatement(kForCode, ForBody);
    RegisterStatement(kEndForCode, EndForBody);
    RegisterStatement(kSwitchCode, SwitchBody);
    RegisterStatement(kBreakSwitchCode, BreakSwitchBody);
    RegisterStatement(kIfExistObjectCode, IfExistObjectBody);
    BuildBlockTablesHook() = BuildBlockTables;
    ClearBlockTablesHook() = ClearBlockTables;
}

}  // namespace lv6
