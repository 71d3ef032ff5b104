// The script editor over a model control: the colours each word and
// separator ends up with, what typing and undo leave, where the undo goes
// while a script is edited, and what a store writes back.
#include "player/authoring/commands/script_editor.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/commands/script_words.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/stage/path_editing.h"
#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/script_records.h"
#include "player/model/snapshot_files.h"
#include "player/model/string_records.h"
#include "player/model/variables.h"
#include "player/script/script_vocabulary.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/text_control.h"
#include "support/player/scenario_fixture.h"

namespace script_editor_test {
namespace {

using lv6::PlayerSettings;
using lv6::ScriptEditorControl;
using tbx::RGBColor;
namespace settings = lv6::settings;

// What the control shows for a setting's colour.
RGBColor Shown(const RGBColor& c) {
    // Keeps a component's high byte and repeats it in the low one: 0x1034 becomes 0x10 * 0x101 =
    // 0x1010. Two setting colours that differ in their low bytes alone would therefore look the
    // same in Colours().
    const auto cut = [](std::uint16_t v) { return static_cast<std::uint16_t>((v >> 8) * 0x101); };
    return RGBColor{cut(c.red), cut(c.green), cut(c.blue)};
}

// Shown() would leave this colour as it is (0xFF * 0x101 = 0xFFFF), so Colours() can compare it
// with the control's format directly.
constexpr RGBColor kPreset{0, 0xFFFF, 0};

// Puts each test in front of an edited document with one known screen, colouring turned on and an
// undo file of its own. The editor, its settings and the document flag are globals shared by the
// whole test program, so what SetUp sets here TearDown has to put back.
class ScriptEditorTest : public lv6test::ScenarioTest {
protected:
    // The base fixture goes first, since the rest builds on it. If the document cannot be made,
    // the ASSERT leaves SetUp early and the test body is skipped, but TearDown still runs, so it
    // has to cope with a half-made setup.
    void SetUp() override {
        ScenarioTest::SetUp();
        editorfix::ResetEditor();
        lv6::SetAuthoring(&authoring);
        lv6::InitScriptVocabulary();
        screenId_ = editorfix::MakeEditedDocument();
        ASSERT_NE(screenId_, -1);
        PlayerSettings.Set(settings::ScriptColouring, std::uint8_t{1});
        // Eight colours told apart by their high bytes, none the comment's.
        for (std::size_t i = 0; i < 8; ++i)
            PlayerSettings.Set(settings::ScriptColours,
                               RGBColor{static_cast<std::uint16_t>(0x1000 * (i + 1) + 0x34), 0x2200, 0x3300}, i);
        // The last test reads this name back from the control's characters, so the two must stay
        // the same.
        PlayerSettings.Set(settings::ScriptFontName, "Arial");
        // Keeps undo and snapshot files under the test's own folder.
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
        lv6::DocumentOpen = 1;
    }
    void TearDown() override {
        editorfix::ResetEditor();
        lv6::ResetScriptVocabulary();
        // The authoring services are a member of this fixture and die with it, so the global
        // pointer has to leave them before the test object is destroyed.
        lv6::SetAuthoring(&seams);
        lv6::DocumentOpen = 0;
        lv6::DisposeUndoFile();
        lv6::DeleteSnapshotFile();
        lv6::ResetSnapshotFiles();
        tbx::SetPreferencesFolderOverride("");
        ScenarioTest::TearDown();
    }

    // Reads the setting at the time of the call, so a test that changes a slot's colour is
    // compared with the new colour.
    static RGBColor Slot(std::size_t slot) { return Shown(PlayerSettings.Get(settings::ScriptColours, slot)); }

    // A script command holding the text: its index.
    static std::int16_t AddScriptCommand(const std::string& text) {
        // The command finds its script through parameter 0, which holds the script's id; the text
        // is set under that id. The result is the command's index, or -1 when the record or the
        // text could not be made.
        lv6::CommandRecord* command = lv6::AddCommandRecord(16, true);
        if (!command) return -1;
        const auto id = static_cast<std::uint16_t>(command->P(0));
        if (!lv6::SetScriptText(id, text)) return -1;
        return lv6::TheScenario.LastCommandIndex;
    }
    // Adds a new command and script at every call, so a loop over cases edits a fresh text each
    // time and command_ names the latest. The failures are EXPECTs because an ASSERT cannot be
    // used in a function that returns a value. The reference is good for as long as
    // ScriptEditorControl stays the same control.
    tbx::TextControl& Open(const std::string& text) {
        command_ = AddScriptCommand(text);
        EXPECT_NE(command_, -1);
        EXPECT_TRUE(lv6::OpenScriptEditor(world.get(), command_));
        // By the time this returns the text has had its colours, which is why tests that want to
        // see what a pass touches call Preset() afterwards.
        lv6::PlaceScriptEditor(tbx::MakeRect(10, 10, 390, 290));
        return *ScriptEditorControl;
    }
    // A missing script reads as "(none)", so that it cannot be taken for one with an empty text.
    static std::string ScriptOf(std::int16_t command) {
        return lv6::GetScriptText(static_cast<std::uint16_t>(lv6::CommandListAt(command).P(0))).value_or("(none)");
    }
    // Plays the window's part: the control takes a character, then the editor is told of the
    // change, so a pass runs after each character and not once for the whole word. The cast keeps
    // characters above 127 from turning negative.
    static void Type(const std::string& text) {
        for (const char c : text) {
            ScriptEditorControl->CharTyped(static_cast<unsigned char>(c));
            lv6::ScriptEditorChanged();
        }
    }
    // Every character green and bold, as no pass leaves it.
    static void Preset() {
        // The range 0 to -1 is the whole text. Bold is part of the mark because the formats a pass
        // gives are not bold, so a character that a pass has reached can't still read as preset.
        // The formatting leaves no undo step, as the first test relies on.
        tbx::TextControl& control = *ScriptEditorControl;
        control.SetSelection(0, -1);
        tbx::TextFormatChange change;
        change.color = &kPreset;
        change.bold = true;
        control.ApplyToSelection(change);
        control.SetSelection(0, 0);
    }
    // Each character: its slot's digit, 'c' the comment's red, '-' the
    // preset format, '?' anything else; '|' a line end (no line's text).
    static std::string Colours() {
        // Turns the formats into a string that lines up with the text character by character, so a
        // failure shows where a colour went wrong. Besides the colour, a digit or 'c' needs the
        // character to be protected and not bold; the right colour alone gives '?'.
        tbx::TextControl& control = *ScriptEditorControl;
        const std::string text = control.Text();
        std::string out;
        for (std::int32_t i = 0; i < control.TextLength(); ++i) {
            if (text[static_cast<std::size_t>(i)] == '\r') {
                out.push_back('|');
                continue;
            }
            const tbx::TextCharFormat f = control.CharFormatAt(i);
            char c = '?';
            if (f.color == kPreset && f.bold) c = '-';
            if (f.color == Shown(lv6::kScriptCommentColour) && !f.bold && f.protectedText) c = 'c';
            // Runs last and overwrites what was found before. If two slots showed the same colour
            // the higher one would win, so the slots have to differ in their high bytes.
            for (std::size_t slot = 0; slot < 8; ++slot)
                if (f.color == Slot(slot) && !f.bold && f.protectedText) c = static_cast<char>('0' + slot);
            out.push_back(c);
        }
        return out;
    }

    // Declared before useUser, which refers to it, so that it is destroyed after it.
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend useUser{user};
    // Large enough for the bands the tests place, the usual one ending at 390 by 290, and 32 bits
    // deep so that the pixel test can take red, green and blue out of a pixel by shifts.
    tbx::ScopedGWorld world{tbx::MakeRect(0, 0, 400, 300), 32};
    lv6::EditorAuthoringServices authoring;
    std::int16_t screenId_ = -1;
    std::int16_t command_ = -1;
};

TEST_F(ScriptEditorTest, WordsTakeTheirVocabularysColourAndSeparatorsKeepTheirFormat) {
    // The names made here are what the cases find: x is a variable (slot 4), Box an object and
    // Menu a screen (both slot 5), while y is nothing known and falls to slot 7. The cases write x
    // and Box for X and box, so the lookup has to ignore case.
    ASSERT_NE(lv6::AddVariableRecord("X"), nullptr);
    lv6::ObjectRecord* box =
        lv6::AddObjectRecord(static_cast<std::uint16_t>(screenId_), tbx::MakeRect(0, 0, 5, 5), false, false);
    ASSERT_NE(box, nullptr);
    box->SetName("box");
    lv6::ScreenListAt(0).SetName("Menu");
    struct Case {
        const char* text;
        const char* colours;
    };
    const Case cases[] = {
        {"if(x=1)", "11-4-7-"},
        {"if(y=1)", "11-7-7-"},
        {"Box.left", "555-3333"},
        {"  __note", "cccccccc"},
        {"_note", "ccccc"},
        {" _Beep", "cccccc"},
        {"/* x", "cccc"},
        {"Beep /* x", "2222-cccc"},
        {"Beep \"/*\" /* x", "2222-7--7-cccc"},
        {"\t", "c"},
        {"Beep\r  __c\rGotoScreen(Menu)", "2222|ccccc|2222222222-5555-"},
        {"OnMouseClic\r\r If Else", "00000000000||-11-1111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tbx::TextControl& control = Open(c.text);
        // Opening has already coloured the text, so without this the separators could not be told
        // from characters the pass had visited.
        Preset();
        lv6::ColourScriptEditor();
        EXPECT_EQ(Colours(), c.colours);
        // Colouring leaves the text and nothing to undo.
        EXPECT_FALSE(control.CanUndo());
        EXPECT_EQ(lv6::ScriptEditorActive, 1);
    }
}

TEST_F(ScriptEditorTest, ColouringOffChangesNothing) {
    Open("Beep\rGotoScreen");
    Preset();
    PlayerSettings.Set(settings::ScriptColouring, std::uint8_t{0});
    lv6::ColourScriptEditor();
    EXPECT_TRUE(lv6::ColourScriptLine(0));
    EXPECT_TRUE(lv6::ColourScriptLine(-1));
    EXPECT_EQ(Colours(), "----|----------");
    // Turned on, the settings' change colours the whole text.
    PlayerSettings.Set(settings::ScriptColouring, std::uint8_t{1});
    // The digits expected next also show that the preset's bold is gone: a pass sets the whole
    // format and not just the colour.
    lv6::ApplyScriptEditorSettings();
    EXPECT_EQ(Colours(), "2222|2222222222");
    // A line past the last one ends a pass.
    EXPECT_TRUE(lv6::ColourScriptLine(2));
    EXPECT_FALSE(lv6::ColourScriptLine(1));
}

TEST_F(ScriptEditorTest, TurningColouringOffShowsPlainTextAtOnce) {
    // Commands in pure green: on the screen they cannot pass for black.
    PlayerSettings.Set(settings::ScriptColours, RGBColor{0, 0xFFFF, 0}, 2);
    // Both words are commands, so the whole text is drawn in slot 2's green.
    tbx::TextControl& control = Open("Beep\rGotoScreen");
    control.SetSelection(4, 4);
    // Draws the control and counts clearly green pixels in the corner of the band where the two
    // lines stand. White has a high green part too, which is why red and blue must be low as well.
    // The drawing is checked besides the formats because a format could change without the picture
    // following.
    const auto greenPixels = [&] {
        tbx::PixMap* pm = world.pixels();
        control.Draw(world.get());
        int count = 0;
        for (int v = 10; v < 60; ++v)
            for (int h = 10; h < 200; ++h) {
                const std::uint32_t p = tbx::ReadPixel(pm, h, v);
                if (((p >> 8) & 0xFF) > 150 && ((p >> 16) & 0xFF) < 100 && (p & 0xFF) < 100) ++count;
            }
        return count;
    };
    EXPECT_EQ(Colours(), "2222|2222222222");
    EXPECT_GT(greenPixels(), 20);
    PlayerSettings.Set(settings::ScriptColouring, std::uint8_t{0});
    lv6::ApplyScriptEditorSettings();
    EXPECT_EQ(greenPixels(), 0);
    for (std::int32_t i = 0; i < control.TextLength(); ++i)
        EXPECT_EQ(control.CharFormatAt(i).color, (RGBColor{0, 0, 0})) << "at " << i;
    // Typed after a word that was green: plain too, and the selection kept.
    EXPECT_EQ(control.SelectionStart(), 4);
    // The typed word takes places 4 to 7, right behind the first Beep, so place 5 is its second
    // character.
    Type("Beep");
    EXPECT_EQ(control.CharFormatAt(5).color, (RGBColor{0, 0, 0}));
    EXPECT_EQ(greenPixels(), 0);
    // Nothing of it is an undo step: one undo takes back the typing.
    control.Undo();
    EXPECT_EQ(control.Text(), "Beep\rGotoScreen");
    EXPECT_FALSE(control.CanUndo());
}

// A Return opens a new undo step that also takes the characters after it. The typing here makes
// the steps "Beep", "\rGotoScreen", "\rEnd" and "\rBeep", so the first undo removes the last Beep
// together with the line end before it.
TEST_F(ScriptEditorTest, TypedLinesAreUndoneALineAtATimeAndRedoneRecoloured) {
    tbx::TextControl& control = Open("");
    for (const char* line : {"Beep\r", "GotoScreen\r", "End\r", "Beep"}) {
        for (const char* p = line; *p; ++p) {
            // Return goes in as a key press and the rest as characters, and both are followed by
            // the editor's pass. Those passes must not cut the typing into more steps.
            if (*p == '\r')
                control.EditKey(tbx::VK_RETURN, false, false);
            else
                control.CharTyped(static_cast<unsigned char>(*p));
            lv6::ScriptEditorChanged();
        }
    }
    ASSERT_EQ(control.Text(), "Beep\rGotoScreen\rEnd\rBeep");
    lv6::UndoScriptEditor();
    EXPECT_EQ(control.Text(), "Beep\rGotoScreen\rEnd");
    lv6::UndoScriptEditor();
    EXPECT_EQ(control.Text(), "Beep\rGotoScreen");
    EXPECT_EQ(Colours(), "2222|2222222222");
    // Ctrl+Y, and further down Ctrl+Shift+Z, go straight to the control, so the change has to be
    // reported for the pass to run. UndoScriptEditor needs no such call: it recolours by itself.
    control.EditKey('Y', false, true);
    lv6::ScriptEditorChanged();
    EXPECT_EQ(control.Text(), "Beep\rGotoScreen\rEnd");
    EXPECT_EQ(Colours(), "2222|2222222222|111");
    control.EditKey('Z', true, true);
    lv6::ScriptEditorChanged();
    EXPECT_EQ(Colours(), "2222|2222222222|111|2222");
}

TEST_F(ScriptEditorTest, ARangeIsColouredWithItsEndsInEitherOrderAndTheSelectionKept) {
    tbx::TextControl& control = Open("abcdefgh");
    Preset();
    control.SetSelection(1, 2);
    // The ends are given backwards and the later one is not included: 6 and 3 colour the
    // characters 3, 4 and 5.
    lv6::ColourScriptRange(PlayerSettings.Get(settings::ScriptColours, 3), 6, 3);
    EXPECT_EQ(Colours(), "---333--");
    EXPECT_EQ(control.SelectionStart(), 1);
    EXPECT_EQ(control.SelectionEnd(), 2);
    EXPECT_EQ(user.beeps, 0);
}

// Covers calls that arrive before an editor is opened or after it is gone. They must come back
// without touching a control, and the beeps tell how many ranges were tried.
TEST_F(ScriptEditorTest, WithoutAControlEachRangeBeepsAndNothingElseHappens) {
    ASSERT_EQ(ScriptEditorControl, nullptr);
    EXPECT_EQ(lv6::GetScriptEditorLine(), 0);
    EXPECT_EQ(lv6::ScriptColouringLineLimit(), 0);
    // The lambdas capture nothing, so they fit a plain function pointer. Those whose call returns
    // nothing give false, so that one expectation serves all the rows.
    struct Case {
        const char* what;
        bool (*run)();
        int beeps;
    };
    const Case cases[] = {
        {"a range", [] { lv6::ColourScriptRange(RGBColor{}, 4, 1); return false; }, 1},
        // Every line reads as an empty comment line at 0.
        {"line 3", [] { return lv6::ColourScriptLine(3); }, 1},
        {"the caret line, and its selection", [] { return lv6::ColourScriptLine(-1); }, 2},
        // No line to colour: the selection alone.
        {"the whole text", [] { lv6::ColourScriptEditor(); return false; }, 1},
        {"an undo", [] { lv6::UndoScriptEditor(); return false; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user.beeps = 0;
        EXPECT_FALSE(c.run());
        EXPECT_EQ(user.beeps, c.beeps);
    }
    // These have no result to compare; the test is that they return with no control there.
    lv6::RedrawScriptEditor();
    lv6::ScriptEditorChanged();
    EXPECT_FALSE(lv6::StoreScriptEditorText());
    EXPECT_FALSE(authoring.IsScriptFieldActive());
}

TEST_F(ScriptEditorTest, TypingAfterAColouredWordGoesOnInTheDefaultColour) {
    tbx::TextControl& control = Open("GotoScreen");
    control.SetSelection(10, 10);
    // Besides colouring the caret's line, this sets the format at the caret back to the default
    // colour. Without that the next character would go on in the command's slot 2.
    EXPECT_FALSE(lv6::ColourScriptLine(-1));
    // No change is reported after these two characters, so their 7s come from the format at the
    // caret and not from a pass over the line.
    control.CharTyped(' ');
    control.CharTyped('y');
    EXPECT_EQ(Colours(), "222222222277");
    EXPECT_EQ(control.SelectionStart(), 12);
    EXPECT_FALSE(control.SelectionHidden());
}

TEST_F(ScriptEditorTest, EachChangeColoursTheLinesItTouched) {
    struct Case {
        const char* what;
        const char* text;
        std::int32_t caret;
        const char* typed;  // else pasted
        const char* pasted;
        const char* colours;
    };
    // Some edits change more than the caret's line. A Return in "BeepGotoScreen" turns one unknown
    // word into two commands on two lines, and a paste can bring several lines with a single
    // report. In the pasted case "(" reads 2 because it came in with the format of the Beep it was
    // put before, and passes leave separators alone.
    const Case cases[] = {
        {"a word typed", "x\rBeep", 6, "Screen", nullptr, "7|7777777777"},
        {"a Return splitting a word", "BeepGotoScreen\r", 4, "\r", nullptr, "2222|2222222222|"},
        // The "(" pasted keeps the format it was pasted in.
        {"lines pasted", "Beep\r", 0, nullptr, "OnShow\rGotoScreen(", "000000|222222222222222|"},
        {"a line joined", "Beep\rGotoScreen", 0, nullptr, nullptr, "2222|2222222222"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tbx::TextControl& control = Open(c.text);
        control.SetSelection(c.caret, c.caret);
        if (c.typed) Type(c.typed);
        if (c.pasted) {
            control.ReplaceSelection(c.pasted);
            lv6::ScriptEditorChanged();
        }
        // A row with neither typed nor pasted text stands for the join. Taking out the line end at
        // 4 makes one unknown word of 14 characters, all 7; the caret stays at 4, so the Return
        // put back there parts the words where they were.
        if (!c.typed && !c.pasted) {
            // "Beep" and "GotoScreen" made one word, then parted again.
            control.SetSelection(4, 5);
            control.ReplaceSelection("");
            lv6::ScriptEditorChanged();
            EXPECT_EQ(Colours(), std::string(14, '7'));
            control.ReplaceSelection("\r");
            lv6::ScriptEditorChanged();
        }
        EXPECT_EQ(Colours(), c.colours);
    }
}

// The pass after an edit may look at less than the whole text, but must end with the same colours.
// Comparing it with a whole pass catches a word or comment beyond the edit that has changed its
// meaning and was left as it was.
TEST_F(ScriptEditorTest, ALinesPassAfterAnEditLeavesWhatAWholePassWould) {
    // Each step: the caret (or selection) set, then the characters typed
    // ('\b' a Backspace); after each character the window's pass runs, and
    // a whole pass then finds nothing left to change. In the colours, what
    // is typed takes 7 (separators too) and '?' is the text's own format.
    struct Step {
        // Places count in the text as the steps before have left it. "If x End" becomes "If Goto
        // End" after the first step, so the second starts at 7, right behind Goto.
        std::int32_t start;
        std::int32_t end;
        const char* typed;
    };
    struct Case {
        const char* what;
        const char* text;
        std::vector<Step> steps;
        const char* colours;
    };
    const Case cases[] = {
        {"a word parted by a blank", "Beepx y", {{4, 4, " "}}, "222277?7"},
        {"a word joined by a Backspace", "Beep x", {{5, 5, "\b"}}, "77777"},
        {"the last character taken off a word", "Beepx", {{5, 5, "\b"}}, "2222"},
        {"the first character taken off a word", "xBeep", {{1, 1, "\b"}}, "2222"},
        {"a comment mark taken off", "/* Beep", {{2, 2, "\b"}}, "cc2222"},
        {"a comment mark typed", "/ Beep", {{1, 1, "*"}}, "ccccccc"},
        {"an underscore typed first", "Beep x", {{0, 0, "_"}}, "ccccccc"},
        {"an underscore taken off", "_Beep x", {{1, 1, "\b"}}, "2222c7"},
        {"a comment begun after a word", "Beep x", {{5, 5, "/*"}}, "2222?ccc"},
        {"a comment's mark taken off", "Beep /* End", {{7, 7, "\b"}}, "2222?cc111"},
        {"a word typed before a comment", "Beep /* End", {{4, 4, " x"}}, "222227?cccccc"},
        {"a comment's end typed", "Beep /* End", {{11, 11, " x"}}, "2222?cccccccc"},
        {"a keyword typed after a word", "x = 1", {{5, 5, " GotoScreen"}}, "7???772222222222"},
        {"a word typed over another", "If x End", {{3, 4, "Goto"}, {7, 7, "Screen"}}, "11?2222222222?111"},
        {"a selection replaced", "Beep Beep Beep", {{5, 9, "End"}}, "2222?111?2222"},
        {"the same characters typed over", "Beep", {{0, 4, "Beep"}}, "2222"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tbx::TextControl& control = Open(c.text);
        // As after a keystroke on the line: its pass has run.
        EXPECT_FALSE(lv6::ColourScriptLine(-1));
        for (const Step& step : c.steps) {
            // Moving the caret after the pass makes the first typed character take the format
            // beside it. That is why the blank typed behind Beep, in the row with a word before a
            // comment, reads 2 and the x after it 7.
            control.SetSelection(step.start, step.end);
            for (const char* p = step.typed; *p; ++p) {
                if (*p == '\b')
                    control.EditKey(tbx::VK_BACK, false, false);
                else
                    control.CharTyped(static_cast<unsigned char>(*p));
                lv6::ScriptEditorChanged();
            }
        }
        const std::string afterLines = Colours();
        EXPECT_EQ(afterLines, c.colours);
        // A whole pass gives selected characters the default colour, so the selection is made
        // empty, at the end of the text, before the two results are compared.
        control.SetSelection(-1, -1);
        lv6::ColourScriptEditor();
        EXPECT_EQ(Colours(), afterLines);
    }
}

TEST_F(ScriptEditorTest, UndoAfterTypingRestoresTheTextRecolouredWithTheSelectionWhereTheUndoPutIt) {
    tbx::TextControl& control = Open("Beep\rEnd");
    control.SetSelection(4, 4);
    Type("Screen");
    EXPECT_EQ(control.Text(), "BeepScreen\rEnd");
    EXPECT_EQ(Colours(), "7777777777|111");
    // The same typing in a bare control: where its undo puts the selection.
    tbx::TextControl bare(world.get(), tbx::MakeRect(0, 0, 100, 100));
    // This control is not the one the editor works on, so no pass touches it and its undo shows
    // the plain behaviour. The editor's undo must end with the same selection although it
    // recolours the text afterwards.
    bare.SetEditable(true);
    bare.SetPlainText("Beep\rEnd");
    bare.SetSelection(4, 4);
    for (const char c : std::string("Screen")) bare.CharTyped(static_cast<unsigned char>(c));
    bare.Undo();

    lv6::UndoScriptEditor();
    EXPECT_EQ(control.Text(), "Beep\rEnd");
    EXPECT_EQ(Colours(), "2222|111");
    EXPECT_EQ(control.SelectionStart(), bare.SelectionStart());
    EXPECT_EQ(control.SelectionEnd(), bare.SelectionEnd());
    EXPECT_FALSE(control.SelectionHidden());
    // The colours of the typing were no step of their own.
    EXPECT_FALSE(control.CanUndo());
}

TEST_F(ScriptEditorTest, AWholePassRepaintsOnceWhenItEnds) {
    std::string text;
    // Makes 120 lines, so a pass that repainted line by line would be far from the single repaint
    // expected.
    for (int i = 0; i < 40; ++i) text += "If x = 1\rGotoScreen(Menu)\rEnd\r";
    tbx::TextControl& control = Open(text);
    // Opening has painted too, so the count is taken as a difference.
    const int before = tbx::detail::TextRepaints(control);
    lv6::ColourScriptEditor();
    EXPECT_EQ(tbx::detail::TextRepaints(control) - before, 1);
    EXPECT_FALSE(control.Frozen());
    // The window hears of no selection moved by the pass.
    EXPECT_EQ(control.EventMask(), tbx::ENM_CHANGE | tbx::ENM_SELCHANGE | tbx::ENM_MOUSEEVENTS);
}

TEST_F(ScriptEditorTest, TheUndoGoesToTheControlWhileTheEditorIsActive) {
    lv6::ObjectRecord* door =
        lv6::AddObjectRecord(static_cast<std::uint16_t>(screenId_), tbx::MakeRect(0, 0, 50, 50), false, false);
    ASSERT_NE(door, nullptr);
    struct Case {
        const char* what;
        bool active;
        bool typed;
        bool pathEditing;
        bool canUndo;
        const char* textAfterUndo;
        const char* stringAfterUndo;
    };
    // Three places can own the undo, and the first that applies takes it: the active script
    // control, then path editing, then the snapshot. There is no falling through: with the editor
    // active and nothing typed CanUndo is false although a snapshot has been saved, and the string
    // stays "changed".
    const Case cases[] = {
        {"active, after typing", true, true, false, true, "Beep", "changed"},
        {"active, nothing typed", true, false, false, false, "Beep", "changed"},
        {"hidden", false, true, false, true, "Beepx", "before"},
        {"active, over path editing", true, true, true, true, "Beep", "changed"},
        {"hidden, over path editing", false, true, true, false, "Beepx", "changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tbx::TextControl& control = Open("Beep");
        control.SetSelection(4, 4);
        if (c.typed) Type("x");
        lv6::AddStringRecord()->SetText("before");
        // Every case adds another string, so the one to watch is always the last.
        const std::int32_t strings = lv6::TheScenario.Strings.Count() - 1;
        // Saved between the two texts, so "before" coming back shows that the snapshot was used
        // and "changed" that it was not.
        lv6::SaveUndoSnapshot(lv6::kSnapshotStrings, 0);
        lv6::TheScenario.Strings.At(strings).SetText("changed");
        if (!c.active) lv6::HideScriptEditor();
        if (c.pathEditing) {
            ASSERT_TRUE(lv6::BeginPathEditing(0));
        }
        EXPECT_EQ(authoring.IsScriptFieldActive(), c.active);
        EXPECT_EQ(authoring.CanUndo(), c.canUndo);
        lv6::RestoreUndoSnapshot();
        EXPECT_EQ(control.Text(), c.textAfterUndo);
        EXPECT_EQ(std::string(lv6::TheScenario.Strings.At(strings).Text()), c.stringAfterUndo);
        if (c.pathEditing) lv6::EndPathEditing();
        // In most rows the snapshot is left unused. A new undo file keeps it from being there for
        // the next row.
        lv6::DisposeUndoFile();
        lv6::CreateUndoFile();
    }
}

TEST_F(ScriptEditorTest, AStoreWritesAChangeOnceAndEditUndoTakesItBack) {
    // The control holds each line end as a single "\r", yet the store right after opening finds no
    // change: a different form of line end does not count as an edit.
    tbx::TextControl& control = Open("Beep\r\nEnd");
    EXPECT_FALSE(lv6::StoreScriptEditorText());
    EXPECT_FALSE(lv6::CanUndo());
    control.SetSelection(-1, -1);
    Type("\rx");
    // Cleared so that the 1 expected below can come from nothing but the store.
    lv6::TheScenario.ScenarioChanged = 0;
    EXPECT_TRUE(lv6::StoreScriptEditorText());
    EXPECT_EQ(ScriptOf(command_), "Beep\rEnd\rx");
    EXPECT_EQ(lv6::TheScenario.ScenarioChanged, 1);
    EXPECT_FALSE(lv6::StoreScriptEditorText());

    // While active Edit > Undo takes back the typing; hidden, the store.
    lv6::EditorCommand(lv6::kMenuUndo);
    EXPECT_EQ(control.Text(), "Beep\rEnd");
    EXPECT_EQ(ScriptOf(command_), "Beep\rEnd\rx");
    // Hiding the editor hands the undo back to the document. The snapshot brings back the script
    // as it was before the store, with its "\r\n" intact.
    lv6::HideScriptEditor();
    lv6::EditorCommand(lv6::kMenuUndo);
    EXPECT_EQ(ScriptOf(command_), "Beep\r\nEnd");
}

TEST_F(ScriptEditorTest, ADisposalStoresNothing) {
    Open("Beep");
    Type("x");
    // Whoever wants to keep the typed text has to store it before this call; afterwards there is
    // no control to take it from.
    lv6::DisposeScriptEditor();
    EXPECT_EQ(ScriptEditorControl, nullptr);
    EXPECT_EQ(lv6::ScriptEditorActive, 0);
    EXPECT_EQ(ScriptOf(command_), "Beep");
    EXPECT_FALSE(lv6::CanUndo());
    EXPECT_FALSE(lv6::StoreScriptEditorText());
}

TEST_F(ScriptEditorTest, TheControlHoldsWhatAScriptHoldsSoNoEditIsLost) {
    // The loop stops at 6553 lines of 5 characters, 32765 in all, and the resize adds two more to
    // reach the limit exactly.
    std::string text;
    while (text.size() + 5 <= 32767) text += "Beep\r";
    text.resize(32767, 'a');
    tbx::TextControl& control = Open(text);
    ASSERT_EQ(control.TextLength(), 32767);
    control.SetSelection(-1, -1);
    Type("b");
    EXPECT_EQ(user.beeps, 1);
    EXPECT_EQ(control.TextLength(), 32767);
    EXPECT_FALSE(lv6::StoreScriptEditorText());
    // A character replaced fits.
    control.SetSelection(32766, 32767);
    // One character is selected, so typing over it leaves the length at 32767 and the store has a
    // change to write.
    Type("c");
    EXPECT_TRUE(lv6::StoreScriptEditorText());
    const std::string stored = ScriptOf(command_);
    EXPECT_EQ(stored.size(), 32767u);
    EXPECT_EQ(stored.back(), 'c');
}

TEST_F(ScriptEditorTest, ACommandNamingNoScriptGetsOneAtTheStoreInOneUndoStep) {
    lv6::CommandRecord* command = lv6::AddCommandRecord(16, false);
    ASSERT_NE(command, nullptr);
    // Points the command at an id that no script has, so the editor opens empty.
    command->SetP(0, 999);
    const std::int16_t index = lv6::TheScenario.LastCommandIndex;
    const std::int16_t scripts = lv6::ScriptListCount();
    ASSERT_TRUE(lv6::OpenScriptEditor(world.get(), index));
    lv6::PlaceScriptEditor(tbx::MakeRect(10, 10, 390, 290));
    EXPECT_EQ(ScriptEditorControl->Text(), "");
    Type("Beep");
    // The store makes a script, writes its id into parameter 0 and sets the text. All three have
    // to lie in one undo step, or an undo would leave a command naming a script that is gone, or a
    // script no command names.
    ASSERT_TRUE(lv6::StoreScriptEditorText());
    const auto id = static_cast<std::uint16_t>(lv6::CommandListAt(index).P(0));
    EXPECT_NE(id, 999);
    EXPECT_EQ(lv6::GetScriptText(id).value_or(""), "Beep");
    EXPECT_EQ(lv6::ScriptListCount(), scripts + 1);

    // While the editor is active the undo would go to the typing and not to the store.
    lv6::HideScriptEditor();
    lv6::EditorCommand(lv6::kMenuUndo);
    EXPECT_EQ(lv6::CommandListAt(index).P(0), 999);
    EXPECT_EQ(lv6::ScriptListCount(), scripts);
    EXPECT_FALSE(lv6::CanUndo());
}

TEST_F(ScriptEditorTest, AnotherBandKeepsTheTextTheSelectionAndTheColours) {
    tbx::TextControl* first = &Open("Beep x");
    // Selects the second "e" of Beep, which is the 7 inside "2272?7"; the blank keeps the text's
    // own format.
    first->SetSelection(2, 3);
    lv6::PlaceScriptEditor(tbx::MakeRect(10, 10, 390, 290));
    EXPECT_EQ(ScriptEditorControl, first);
    // From here on the test reads through ScriptEditorControl again and not through first: the
    // same band keeps the same control, but another band gives no such promise.
    lv6::PlaceScriptEditor(tbx::MakeRect(0, 40, 300, 200));
    ASSERT_NE(ScriptEditorControl, nullptr);
    EXPECT_EQ(ScriptEditorControl->Bounds().top, 40);
    EXPECT_EQ(ScriptEditorControl->Text(), "Beep x");
    EXPECT_EQ(ScriptEditorControl->SelectionStart(), 2);
    EXPECT_EQ(ScriptEditorControl->SelectionEnd(), 3);
    EXPECT_TRUE(ScriptEditorControl->IsShown());
    // The selection itself in the default colour, as every whole pass.
    EXPECT_EQ(Colours(), "2272?7");
    EXPECT_EQ(ScriptEditorControl->CharFormatAt(0).face, "Arial");
}

}  // namespace
}  // namespace script_editor_test
