// The script editor's colouring of a 2000-line script (80 characters a
// line) in a scenario of 10,000 objects and 300 variables: the whole text
// coloured against SetPlainText of the same text in the same run, and one
// typed character's caret-line pass against the ReplaceSelection that
// typed it.
//
//   bench-script-colouring [rounds]
//
// Build it with optimisation (RelWithDebInfo or Release) for figures that
// mean anything.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "goal.h"
#include "timing.h"
#include "player/authoring/commands/script_editor.h"
#include "player/authoring/commands/script_words.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/variables.h"
#include "player/script/script_vocabulary.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/qt_storage.h"
#include "player/toolbox/text_control.h"

namespace {

using bench_timing::Clock;

// Must stay within 16 bits: ids are cast to uint16 and the last index to int16, which ends at
// 32767. The sample script also names object9999, the last one made here.
constexpr int kObjects = 10000;
constexpr int kVariables = 300;
constexpr int kLines = 2000;
constexpr std::size_t kLineLength = 80;

// Builds the names that the script's words are looked up against. The order matters: the screen
// must exist before the objects, which take its id as their owner. A false return means the
// scenario is incomplete and the timings would not describe the stated load.
bool MakeScenario() {
    lv6::ResetScenarioState();
    lv6::NewScenario(false);
    lv6::SetDefaultPreferences();
    if (!lv6::AddSequenceRecord("chapter")) return false;
    lv6::ScreenRecord* screen = lv6::AddScreenRecord(tbx::Rect{}, false);
    if (!screen) return false;
    screen->SetName("Menu");
    // One record, initialised once and refilled for each append; only the id, owner and name are
    // set in the loop.
    lv6::ObjectRecord object;
    lv6::InitObjectRecord(object);
    for (int i = 0; i < kObjects; ++i) {
        object.SetId(static_cast<std::uint16_t>(i));
        object.SetOwnerId(screen->Id());
        object.SetName("object" + std::to_string(i));
        if (!lv6::AppendObjectRecord(object, 1000)) return false;
    }
    // Set by hand from the list's count after the appends; the return below compares it with
    // kObjects, so a list that did not start empty or came out short is refused.
    lv6::TheScenario.LastObjectIndex = static_cast<std::int16_t>(lv6::ObjectListCount() - 1);
    for (int i = 0; i < kVariables; ++i)
        if (!lv6::AddVariableRecord("score" + std::to_string(i))) return false;
    return lv6::TheScenario.LastObjectIndex + 1 == kObjects;
}

// Lines of every kind the colouring tells apart, each cut or padded to 80.
std::string MakeScript() {
    // The names fit MakeScenario: Menu is its screen, the objects stay below 10,000 and the scores
    // below 300. "unknownword" and its like match nothing made there. With fewer objects or
    // variables, some known names would turn into unknown ones.
    const char* const kinds[] = {
        "OnMouseClic",
        "  If score12 = 3 And object4711.left > MouseH",
        "    SetObjectText(object42, score7 ++ \"points\")",
        "    GotoScreen(Menu)",
        "  Else",
        "    score3 = Cos(score4) * 2 + object9999.width - Random",
        "  __ a comment line that runs on to the end of the line",
        "  End",
        "EndOn",
        "  Beep unknownword another(12, 34) : anotherone",
    };
    std::string text;
    for (int i = 0; i < kLines; ++i) {
        std::string line = kinds[i % std::size(kinds)];
        while (line.size() < kLineLength) line += " + score" + std::to_string(i % kVariables);
        line.resize(kLineLength);
        text += line;
        // No return after the last line, which would add an empty line and break the line count
        // that main checks. The whole is 2000 * 80 + 1999 = 161,999 characters.
        if (i + 1 < kLines) text += '\r';
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;
    tbx::EnsureGuiApplication();
    if (!MakeScenario()) {
        std::printf("the scenario cannot be made\n");
        return 1;
    }
    lv6::InitScriptVocabulary();
    const std::string script = MakeScript();

    // Declared before the control that is given it, so it is destroyed after the control.
    tbx::ScopedGWorld world{tbx::MakeRect(0, 0, 600, 400), 32};
    tbx::TextControl control(world.get(), tbx::MakeRect(0, 0, 600, 400));
    control.SetEditable(true);
    control.SetEventMask(tbx::ENM_CHANGE | tbx::ENM_SELCHANGE);
    // The script editor's own control holds 32767 characters; this one is
    // lent to it so that a text of this size can be measured.
    lv6::ScriptEditorControl = &control;

    std::vector<double> loads, colourings;
    for (int r = 0; r < rounds; ++r) {
        // The text is set again in every round, so each colouring follows a fresh load of the same
        // script and the two medians can be compared.
        auto t = Clock::now();
        control.SetPlainText(script);
        loads.push_back(bench_timing::Ms(t));
        t = Clock::now();
        lv6::ColourScriptEditor();
        colourings.push_back(bench_timing::Ms(t));
    }
    // A text cut short or broken into other lines would make the figures meaningless, and the
    // LineIndex positions used below would be wrong.
    if (control.TextLineCount() != kLines) {
        std::printf("the control holds %d lines, not %d\n", control.TextLineCount(), kLines);
        return 1;
    }

    // Typing in the middle of line 1000, each character coloured as the
    // window does on EN_CHANGE.
    std::vector<double> typings, lines;
    const std::int32_t at = control.LineIndex(kLines / 2) + 40;
    control.SetSelection(at, at);
    // At least 30 samples, 100 by default. Each leaves its character in place, so the line grows
    // from 80 to 180 and later passes have more to read. The caret is set once, before the loop,
    // and each insert goes where the previous calls left it.
    for (int r = 0; r < std::max(rounds * 10, 30); ++r) {
        auto t = Clock::now();
        control.ReplaceSelection("a");
        typings.push_back(bench_timing::Ms(t));
        t = Clock::now();
        lv6::ColourScriptLine(-1);
        lines.push_back(bench_timing::Ms(t));
    }

    // Where a whole pass goes: the lines read and their words classified
    // without a range coloured, and the control's calls for one range.
    std::vector<double> scans;
    std::size_t words = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto t = Clock::now();
        words = 0;
        for (std::int32_t n = 0; n < kLines; ++n) {
            std::uint32_t first = 0;
            const std::optional<std::string> text = lv6::GetScriptEditorLineText(n, &first);
            // Comment lines are dropped before any word is split off; that is one line in ten
            // here.
            if (!text || lv6::IsScriptCommentLine(*text)) continue;
            const char* cursor = text->c_str();
            std::string word;
            std::int32_t skipped = 0;
            std::uint32_t position = first;
            // Ends at the string's terminator, so it depends on NextScriptWord moving the cursor
            // forward in each call. A call may give an empty word, which is not classified.
            while (*cursor) {
                lv6::NextScriptWord(cursor, word, skipped, position);
                // Adds the class plus one, so that class 0 counts too. The sum is not a number of
                // words; it keeps the classification's result in use, and its lowest bit is
                // printed for the same reason.
                if (!word.empty()) words += static_cast<std::size_t>(lv6::ClassifyScriptWord(word) + 1);
            }
        }
        scans.push_back(bench_timing::Ms(t));
    }
    const tbx::RGBColor blue{0, 0, 0xFFFF};
    const tbx::RGBColor red{0xFFFF, 0, 0};
    std::vector<double> selects, formats;
    const std::int32_t word = control.LineIndex(kLines / 3) + 10;
    control.Freeze();
    for (int r = 0; r < 2000; ++r) {
        auto t = Clock::now();
        control.SetSelection(word, word + 6);
        selects.push_back(bench_timing::Ms(t));
        tbx::TextFormatChange change;
        // The colours alternate, so each call has a real change to make instead of setting the
        // colour already there. The field holds a pointer, so blue and red must outlive the call.
        change.color = r % 2 ? &blue : &red;
        change.unbold = change.protect = true;
        t = Clock::now();
        control.ApplyToSelection(change);
        formats.push_back(bench_timing::Ms(t));
    }
    control.Unfreeze();
    // A caret line's pass is not frozen.
    std::vector<double> thawed;
    for (int r = 0; r < 2000; ++r) {
        // Outside the timed span here, so that the figure covers ApplyToSelection alone, like the
        // frozen one it is set against.
        control.SetSelection(word, word + 6);
        tbx::TextFormatChange change;
        change.color = r % 2 ? &blue : &red;
        change.unbold = change.protect = true;
        const auto t = Clock::now();
        control.ApplyToSelection(change);
        thawed.push_back(bench_timing::Ms(t));
    }
    // The control is a local of main, so the global pointer is cleared before the control is
    // destroyed.
    lv6::ScriptEditorControl = nullptr;

    const double load = bench_timing::Median(loads);
    const double colour = bench_timing::Median(colourings);
    const double typing = bench_timing::Median(typings);
    const double line = bench_timing::Median(lines);
    std::printf("%d lines of %zu characters, %d objects, %d variables; %d rounds\n", kLines, kLineLength, kObjects,
                kVariables, rounds);
    std::printf("SetPlainText: median %.3f ms (min %.3f)\n", load, *std::min_element(loads.begin(), loads.end()));
    std::printf("ColourScriptEditor: median %.3f ms (min %.3f)\n", colour,
                *std::min_element(colourings.begin(), colourings.end()));
    std::printf("ReplaceSelection of one character: median %.4f ms\n", typing);
    std::printf("ColourScriptLine(-1) after it: median %.4f ms\n", line);
    std::printf("the whole pass's lines read and words classified, no range coloured: median %.3f ms (%zu)\n",
                bench_timing::Median(scans), words & 1);
    std::printf("one range, frozen: SetSelection median %.4f ms, ApplyToSelection median %.4f ms; not frozen: "
                "ApplyToSelection median %.4f ms\n",
                bench_timing::Median(selects), bench_timing::Median(formats), bench_timing::Median(thawed));
    // Both goals are ratios within one run, so they do not depend on the machine's speed alone:
    // with a 4 ms load the whole colouring may take 20 ms, and with 0.05 ms typing the caret line
    // may take 0.15 ms.
    bench_goal::Report(colour <= 5.0 * load, "whole colouring at most 5 times SetPlainText (%.2f)", colour / load);
    bench_goal::Report(line <= 3.0 * typing, "caret line at most 3 times the typing (%.2f)", line / typing);
    return 0;
}
