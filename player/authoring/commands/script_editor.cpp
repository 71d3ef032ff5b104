#include "player/authoring/commands/script_editor.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "player/authoring/commands/script_words.h"
#include "player/model/command_records.h"
#include "player/model/input_state.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/script_records.h"
#include "player/model/snapshot_files.h"
#include "player/toolbox/text_control.h"

namespace lv6 {

tbx::TextControl* ScriptEditorControl = nullptr;
std::int16_t ScriptEditorActive = 0;

namespace script_editor_impl {
namespace {

struct ScriptEditorState {
    std::unique_ptr<tbx::TextControl> control;
    std::int16_t command = -1;
    // The text as last opened or stored: a store writes only a change.
    std::string storedText;
    std::int32_t lineCount = 1;
    tbx::Rect band{};
    // Colouring moves the selection range by range: the window hears
    // nothing of it while this is above 0.
    int colouringDepth = 0;
    std::uint32_t savedMask = 0;
    // The line a single-line pass coloured last, as it left it: the next
    // pass of that line recolours only the words an edit touched, all the
    // others having kept their characters and their colour since.
    struct LineMemory {
        bool valid = false;
        std::uint32_t first = 0;
        std::string text;
        bool comment = false;
        std::size_t wordsEnd = 0;
        std::uint32_t wordIndex = 0;
    } lastLine;
    bool wholePass = false;
    // The author works in the script (ScriptEditorInUse).
    bool inUse = false;
};

ScriptEditorState g_editor;

tbx::RGBColor HighBytesColour(const tbx::RGBColor& c) {
    const auto cut = [](std::uint16_t v) { return static_cast<std::uint16_t>((v >> 8) * 0x101); };
    return tbx::RGBColor{cut(c.red), cut(c.green), cut(c.blue)};
}

bool ColouringOn() { return PlayerSettings.Get(settings::ScriptColouring) != 0; }

tbx::RGBColor SlotColour(std::int16_t slot) {
    return PlayerSettings.Get(settings::ScriptColours, static_cast<std::size_t>(slot));
}

void ApplyScriptFont() {
    tbx::TextControl* control = ScriptEditorControl;
    if (!control) return;
    const std::string face = PlayerSettings.Get(settings::ScriptFontName);
    if (face.empty()) return;
    const std::int32_t start = control->SelectionStart();
    const std::int32_t end = control->SelectionEnd();
    tbx::TextFormatChange change;
    change.face = &face;
    control->SuspendUndo();
    control->SetSelection(0, -1);
    control->ApplyToSelection(change);
    // The caret's own format too, for what is typed into an empty text.
    control->SetSelection(start, end);
    control->ApplyToSelection(change);
    control->ResumeUndo();
}

void MakeControl(tbx::GrafPtr port) {
    g_editor.control = std::make_unique<tbx::TextControl>(port, g_editor.band);
    ScriptEditorControl = g_editor.control.get();
    tbx::TextControl& control = *g_editor.control;
    control.SetEditable(true);
    // A script holds no more: typing past it beeps, so a store never loses
    // an edit.
    control.SetTextLimit(kScriptEditorTextLimit);
    // Presses too: one that moves nothing still tells where the author works.
    control.SetEventMask(tbx::ENM_CHANGE | tbx::ENM_SELCHANGE | tbx::ENM_MOUSEEVENTS);
    control.Show(false);
}

// Colouring turned off: the colours go at once, the caret's too, so that
// neither the text nor what is typed next looks coloured.
void ShowScriptPlain() {
    tbx::TextControl* control = ScriptEditorControl;
    if (!control) return;
    g_editor.lastLine.valid = false;
    const std::int32_t start = control->SelectionStart();
    const std::int32_t end = control->SelectionEnd();
    const tbx::RGBColor plain{0, 0, 0};
    tbx::TextFormatChange change;
    change.color = &plain;
    change.unbold = true;
    BeginScriptColouring(false);
    control->SetSelection(0, -1);
    control->ApplyToSelection(change);
    control->SetSelection(start, start);
    control->ApplyToSelection(change);
    control->SetSelection(start, end);
    EndScriptColouring(false);
}

void DropControl() {
    ScriptEditorControl = nullptr;
    ScriptEditorActive = 0;
    g_editor.inUse = false;
    g_editor.control.reset();
    g_editor.colouringDepth = 0;
    g_editor.lastLine.valid = false;
}

void LoadText(std::string_view text) {
    tbx::TextControl& control = *ScriptEditorControl;
    control.SetPlainText(text);
    ApplyScriptFont();
    control.SetSelection(0, 0);
    g_editor.storedText = control.Text();
    g_editor.lineCount = control.TextLineCount();
    ColourScriptEditor();
}

// What the edit since the line's last pass left alone: its first and its
// last characters; nothing when the memory is of another line or state.
struct KeptEnds {
    std::size_t head = 0;
    std::size_t tail = 0;
};

KeptEnds KeptSinceLastPass(const std::string& text, std::uint32_t first, bool comment) {
    const ScriptEditorState::LineMemory& memory = g_editor.lastLine;
    KeptEnds kept;
    if (g_editor.wholePass || !memory.valid || memory.first != first || memory.comment != comment ||
        memory.wordIndex != ScriptWordIndexGeneration())
        return kept;
    const std::size_t shorter = std::min(memory.text.size(), text.size());
    while (kept.head < shorter && memory.text[kept.head] == text[kept.head]) ++kept.head;
    while (kept.tail < shorter - kept.head &&
           memory.text[memory.text.size() - 1 - kept.tail] == text[text.size() - 1 - kept.tail])
        ++kept.tail;
    if (kept.head == text.size() && memory.text.size() == text.size()) kept.tail = 0;
    return kept;
}

// Colours the words of the line before `wordsEnd`; separators keep their
// format.
void ColourLineWords(const std::string& text, std::uint32_t first, std::size_t wordsEnd, const KeptEnds& kept,
                     const ScriptEditorState::LineMemory& memory) {
    const std::size_t length = text.size();
    const std::string words = text.substr(0, wordsEnd);
    const char* cursor = words.c_str();
    std::string word;
    std::int32_t skipped = 0;
    std::uint32_t position = first;
    std::uint32_t previous = first;
    while (*cursor) {
        NextScriptWord(cursor, word, skipped, position);
        if (!word.empty()) {
            const std::uint32_t start = previous + static_cast<std::uint32_t>(skipped);
            const std::size_t from = start - first;
            const std::size_t to = position - first;
            // A word whose characters and bounding separators (or line
            // ends) the edit left as they were keeps its colour, unless
            // it was part of the comment before.
            const bool unchanged = to < kept.head || (kept.head == length && memory.text.size() == length) ||
                                   (kept.tail > 0 && from > length - kept.tail &&
                                    to + memory.text.size() <= memory.wordsEnd + length);
            if (!unchanged) ColourScriptRange(SlotColour(ClassifyScriptWord(word)), start, position);
        }
        previous = position;
    }
}

}  // namespace
}  // namespace script_editor_impl

using namespace script_editor_impl;

// --- The control's operations ---------------------------------------------------------

void ShowScriptEditorSelection(bool show) {
    if (ScriptEditorControl) ScriptEditorControl->HideSelection(!show);
}

void GetScriptEditorSelection(std::uint32_t* start, std::uint32_t* end) {
    const std::uint32_t s = ScriptEditorControl ? static_cast<std::uint32_t>(ScriptEditorControl->SelectionStart()) : 0;
    const std::uint32_t e = ScriptEditorControl ? static_cast<std::uint32_t>(ScriptEditorControl->SelectionEnd()) : 0;
    if (start) *start = s;
    if (end) *end = e;
}

void SetScriptEditorSelection(std::uint32_t start, std::uint32_t end) {
    if (ScriptEditorControl)
        ScriptEditorControl->SetSelection(static_cast<std::int32_t>(start), static_cast<std::int32_t>(end));
}

std::int32_t GetScriptEditorLine() {
    if (!ScriptEditorControl) return 0;
    return ScriptEditorControl->LineFromChar(ScriptEditorControl->SelectionStart());
}

std::optional<std::string> GetScriptEditorLineText(std::int32_t line, std::uint32_t* first) {
    tbx::TextControl* control = ScriptEditorControl;
    // Without a control every message answers 0: an empty line at 0.
    if (!control) {
        if (first) *first = 0;
        return std::string();
    }
    if (line == -1) line = control->LineFromChar(-1);
    const std::int32_t index = control->LineIndex(line);
    if (index == -1) return std::nullopt;
    if (first) *first = static_cast<std::uint32_t>(index);
    return control->LineText(line);
}

std::int32_t ScriptColouringLineLimit() {
    return ScriptEditorControl ? 2 * ScriptEditorControl->TextLineCount() : 0;
}

void RedrawScriptEditor() {
    if (ScriptEditorControl) ScriptEditorControl->Invalidate();
}

void UndoScriptEditor() {
    if (ScriptEditorControl) {
        ScriptEditorControl->Undo();
        g_editor.lineCount = ScriptEditorControl->TextLineCount();
    }
    ColourScriptEditor();
}

void RedoScriptEditor() {
    if (ScriptEditorControl) {
        ScriptEditorControl->Redo();
        g_editor.lineCount = ScriptEditorControl->TextLineCount();
    }
    ColourScriptEditor();
}

// --- Colouring --------------------------------------------------------------------------

void ColourScriptRange(const tbx::RGBColor& colour, std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    tbx::TextControl* control = ScriptEditorControl;
    if (!control) {
        SystemBeep();
        return;
    }
    const std::int32_t start = control->SelectionStart();
    const std::int32_t end = control->SelectionEnd();
    control->SetSelection(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b));
    const tbx::RGBColor shown = HighBytesColour(colour);
    tbx::TextFormatChange change;
    change.color = &shown;
    change.unbold = true;
    change.protect = true;
    control->ApplyToSelection(change);
    control->SetSelection(start, end);
}

void BeginScriptColouring(bool keepDisplay) {
    tbx::TextControl* control = ScriptEditorControl;
    if (!control) return;
    if (g_editor.colouringDepth++ == 0) {
        g_editor.savedMask = control->EventMask();
        control->SetEventMask(0);
    }
    control->SuspendUndo();
    if (!keepDisplay) {
        control->BeginEditCollection();
        control->Freeze();
    }
}

void EndScriptColouring(bool keepDisplay) {
    tbx::TextControl* control = ScriptEditorControl;
    if (!control || g_editor.colouringDepth == 0) return;
    control->ResumeUndo();
    if (!keepDisplay) {
        control->Unfreeze();
        control->EndEditCollection();
    }
    if (--g_editor.colouringDepth == 0) control->SetEventMask(g_editor.savedMask);
}

bool ColourScriptLine(std::int32_t line) {
    if (!ColouringOn()) {
        // What is typed meanwhile takes no colour: the memory would lie.
        g_editor.lastLine.valid = false;
        return true;
    }
    const bool caretLine = line == -1;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    // Formats never enter the undo, not even a caret line's.
    BeginScriptColouring(true);
    if (caretLine) {
        ShowScriptEditorSelection(false);
        GetScriptEditorSelection(&start, &end);
    }
    std::uint32_t first = 0;
    const std::optional<std::string> text = GetScriptEditorLineText(line, &first);
    if (!text) {
        if (caretLine) ShowScriptEditorSelection(true);
        EndScriptColouring(true);
        return true;
    }
    const bool comment = IsScriptCommentLine(*text);
    // The comment takes the line from there to its end; words come before.
    const std::size_t wordsEnd = comment ? 0 : std::min(ScriptCommentStart(*text), text->size());
    ScriptEditorState::LineMemory& memory = g_editor.lastLine;
    const std::size_t length = text->size();
    ColourLineWords(*text, first, wordsEnd, KeptSinceLastPass(*text, first, comment), memory);
    if (comment || wordsEnd < length)
        ColourScriptRange(kScriptCommentColour, first + static_cast<std::uint32_t>(wordsEnd),
                          first + static_cast<std::uint32_t>(length));
    if (g_editor.wholePass) {
        memory.valid = false;
    } else {
        memory.valid = true;
        memory.first = first;
        memory.text = *text;
        memory.comment = comment;
        memory.wordsEnd = wordsEnd;
        memory.wordIndex = ScriptWordIndexGeneration();
    }
    if (caretLine) {
        // A selected range turns to the default colour whatever its words.
        if (start != end) memory.valid = false;
        // What is typed next goes on in the default colour.
        ColourScriptRange(SlotColour(kScriptColourOther), start, end);
        RedrawScriptEditor();
        SetScriptEditorSelection(start, end);
        ShowScriptEditorSelection(true);
    }
    EndScriptColouring(true);
    return false;
}

void ColourScriptEditor() {
    g_editor.lastLine.valid = false;
    if (!ColouringOn()) return;
    // The names and variables as they are now; the caret line's passes
    // keep them until the next whole pass.
    RebuildScriptWordIndex();
    BeginScriptColouring(false);
    const std::int32_t limit = ScriptColouringLineLimit();
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    ShowScriptEditorSelection(false);
    GetScriptEditorSelection(&start, &end);
    g_editor.wholePass = true;
    for (std::int32_t line = 0; line < limit; ++line)
        if (ColourScriptLine(line)) break;
    g_editor.wholePass = false;
    ColourScriptRange(SlotColour(kScriptColourOther), start, end);
    // The thaw repaints the control: once for the whole pass.
    EndScriptColouring(false);
    SetScriptEditorSelection(start, end);
    ShowScriptEditorSelection(true);
}

// --- What the command editor window calls -------------------------------------------------

bool OpenScriptEditor(tbx::GrafPtr port, std::int16_t commandIndex) {
    if (!port || commandIndex < 0 || commandIndex > TheScenario.LastCommandIndex) return false;
    if (g_editor.control && g_editor.control->Parent() != port) DropControl();
    if (!g_editor.control) MakeControl(port);
    g_editor.control->Show(false);
    ScriptEditorActive = 0;
    g_editor.command = commandIndex;
    const auto id = static_cast<std::uint16_t>(CommandListAt(commandIndex).P(0));
    LoadText(GetScriptText(id).value_or(std::string()));
    return true;
}

void PlaceScriptEditor(const tbx::Rect& band) {
    if (!g_editor.control) return;
    tbx::TextControl* control = g_editor.control.get();
    bool shownAnew = !control->IsShown();
    const tbx::Rect bounds = control->Bounds();
    if (bounds.top != band.top || bounds.left != band.left || bounds.bottom != band.bottom ||
        bounds.right != band.right) {
        shownAnew = true;
        // The control keeps its place for life: one over the new band takes
        // the text, the selection and the colours.
        g_editor.band = band;
        const std::string text = control->Text();
        const std::int32_t start = control->SelectionStart();
        const std::int32_t end = control->SelectionEnd();
        const tbx::GrafPtr port = control->Parent();
        const tbx::HWND window = control->NotifyWindow();
        DropControl();
        MakeControl(port);
        g_editor.control->SetNotifyWindow(window);
        g_editor.control->SetPlainText(text);
        ApplyScriptFont();
        g_editor.control->SetSelection(start, end);
        ColourScriptEditor();
    }
    g_editor.control->Show(true);
    ScriptEditorActive = 1;
    // Shown to be edited, the control takes the keys.
    if (shownAnew) g_editor.inUse = true;
}

void HideScriptEditor() {
    if (g_editor.control) g_editor.control->Show(false);
    ScriptEditorActive = 0;
    g_editor.inUse = false;
}

bool ScriptEditorInUse() { return g_editor.inUse; }

void SetScriptEditorInUse(bool inUse) { g_editor.inUse = inUse && ScriptEditorActive != 0; }

void ApplyScriptEditorSettings() {
    if (!ScriptEditorControl) return;
    ApplyScriptFont();
    if (ColouringOn())
        ColourScriptEditor();
    else
        ShowScriptPlain();
    RedrawScriptEditor();
}

void ScriptEditorChanged() {
    tbx::TextControl* control = ScriptEditorControl;
    if (!control) return;
    const std::int32_t lines = control->TextLineCount();
    const std::int32_t before = g_editor.lineCount;
    g_editor.lineCount = lines;
    if (lines <= before) {
        // Whatever went, what was left of it joined the caret's line.
        ColourScriptLine(-1);
        return;
    }
    const std::int32_t caret = control->SelectionStart();
    const bool afterBreak = lines == before + 1 && caret == control->SelectionEnd() && caret > 0 &&
                            control->LineIndex(-1) == caret && control->TextRange(caret - 1, caret) == "\r";
    if (afterBreak) {
        // A Return: the line it ended and the one it began.
        ColourScriptLine(control->LineFromChar(caret) - 1);
        ColourScriptLine(-1);
        return;
    }
    ColourScriptEditor();
}

bool StoreScriptEditorText() {
    tbx::TextControl* control = ScriptEditorControl;
    const std::int16_t index = g_editor.command;
    if (!control || index < 0 || index > TheScenario.LastCommandIndex) return false;
    std::string text = control->Text();
    if (text == g_editor.storedText) return false;
    CommandRecord& command = CommandListAt(index);
    auto id = static_cast<std::uint16_t>(command.P(0));
    if (FindScriptIndex(id) < 0) {
        // The command names no script: one is made for it, and the command's
        // state before goes into the same undo step.
        SaveUndoSnapshot(kSnapshotCommand | kSnapshotScripts, static_cast<std::int16_t>(command.Id()));
        ScriptRecord* script = AddScriptRecord();
        if (!script) return false;
        id = script->Id();
        command.SetP(0, id);
    } else {
        SaveUndoSnapshot(kSnapshotScripts, -1);
    }
    if (!SetScriptText(id, text)) return false;
    g_editor.storedText = std::move(text);
    MarkScenarioChanged();
    return true;
}

const std::string& ScriptEditorStoredText() { return g_editor.storedText; }

void DisposeScriptEditor() {
    DropControl();
    g_editor.command = -1;
    g_editor.storedText.clear();
}

std::int16_t ScriptEditorCommand() { return g_editor.command; }

void ResetScriptEditor() {
    DropControl();
    g_editor = ScriptEditorState{};
    ResetScriptWords();
}

}  // namespace lv6
