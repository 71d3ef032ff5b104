#pragma once
// Rich-edit text controls: one document model shown by each backend, so
// that character positions, formats, finds and line scrolling agree
// whether the control is a Qt widget over the player window or a model
// that draws itself into the window's port (tests, headless hosts).
//
// Positions count characters as the platform control did: a paragraph end
// is one character, whether the text had CR LF, CR or LF there. Texts
// going in and out are Windows-1252 bytes; a paragraph end reads as CR.
//
// Created hidden. The control tells the window it sits on what happens to
// it by posting WM_NOTIFY (lParam a NotifyMessage that stays valid for a
// while after the post): EN_LINK for a press or release over link text
// with the link run's range, EN_MSGFILTER for keys and mouse messages, as
// its event mask allows.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "player/toolbox/geometry.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/ports.h"

class QTextDocument;

namespace tbx {

// Event mask bits.
inline constexpr std::uint32_t ENM_CHANGE = 0x00000001u;
inline constexpr std::uint32_t ENM_SELCHANGE = 0x00080000u;
inline constexpr std::uint32_t ENM_KEYEVENTS = 0x00010000u;
inline constexpr std::uint32_t ENM_MOUSEEVENTS = 0x00020000u;
inline constexpr std::uint32_t ENM_LINK = 0x04000000u;

// The character format of one character.
struct TextCharFormat {
    std::string face;  // as set (Windows-1252), before font resolution
    RGBColor color{0, 0, 0};
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool link = false;
    // Marked protected; it blocks no edit.
    bool protectedText = false;
};

// A change of character format: what is not given stays as it was; an
// effect is only ever turned on, but for bold, which unbold turns off.
struct TextFormatChange {
    const std::string* face = nullptr;
    const RGBColor* color = nullptr;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool link = false;
    bool unbold = false;
    bool protect = false;
};

// Width of the vertical scroll bar when shown, taken from the text's width.
inline constexpr int kTextScrollBarWidth = 16;

class TextControl;
namespace detail {
int TextScrollOffset(const TextControl& control);
void TextScrolledTo(TextControl& control, int offset);
int TextRepaints(const TextControl& control);
int TextHorizontalOffset(const TextControl& control);
}  // namespace detail

class TextControl {
public:
    // Over the window whose port is `parent` (the player window's), at
    // `bounds` in that port's coordinates; hidden until shown.
    TextControl(GrafPtr parent, const Rect& bounds);
    ~TextControl();
    TextControl(const TextControl&) = delete;
    TextControl& operator=(const TextControl&) = delete;

    GrafPtr Parent() const;
    Rect Bounds() const;
    // Where notifications go: by default the window of the parent port
    // (none for a port that is no host window's).
    void SetNotifyWindow(HWND window);
    HWND NotifyWindow() const;
    void SetEventMask(std::uint32_t mask);
    std::uint32_t EventMask() const;

    // --- Content ---------------------------------------------------------
    // Replaces the text, in the default format; the selection goes to 0.
    void SetPlainText(std::string_view text);
    // Replaces the text with what the RTF bytes describe.
    void SetRtf(std::string_view bytes);
    // Characters, paragraph ends counted once (the window text length).
    std::int32_t TextLength() const;
    std::string Text() const;
    std::string TextRange(std::int32_t start, std::int32_t end) const;

    // --- Selection ---------------------------------------------------------
    // As the platform control: an end of -1 (or past the text) is the
    // text's end, a start of -1 removes the selection (caret at the end);
    // reversed ends are put in order.
    void SetSelection(std::int32_t start, std::int32_t end);
    std::int32_t SelectionStart() const;
    std::int32_t SelectionEnd() const;
    // At most maxCharacters of the selected text.
    std::string SelectedText(std::size_t maxCharacters) const;
    // The selection replaced by the text (breaks as in SetPlainText), in
    // the format of the selection's first character; the caret after it.
    void ReplaceSelection(std::string_view text);
    void HideSelection(bool hide);
    bool SelectionHidden() const;

    // --- Character formats --------------------------------------------------
    // The format of the character at the position (held to the text).
    TextCharFormat CharFormatAt(std::int32_t position) const;
    // The format of the selection's first character (the caret's own when
    // the selection is empty).
    TextCharFormat SelectionFormat() const;
    void ApplyToSelection(const TextFormatChange& change);
    // Every character before `end` (held to the text) whose bold, italic
    // and underline are exactly those given becomes link text.
    void MarkLinks(bool bold, bool italic, bool underline, std::int32_t end);
    // The link run that holds the position: [*start, *end); false when the
    // character there is no link text.
    bool LinkRangeAt(std::int32_t position, std::int32_t* start, std::int32_t* end) const;

    // --- Finding -----------------------------------------------------------
    // The start of the first occurrence at or after `from` that ends at or
    // before `to` (-1 the text's end); -1 when none. Case is ignored unless
    // asked for.
    std::int32_t Find(std::string_view text, std::int32_t from, std::int32_t to, bool matchCase = false) const;

    // --- Lines and scrolling ------------------------------------------------
    // Lines of the layout at the control's width.
    std::int32_t LineCount() const;
    std::int32_t FirstVisibleLine() const;
    // Moves the first visible line by `lines`, held between the first line
    // and the last one from which the rest of the text fits the control.
    void ScrollLines(std::int32_t lines);
    void ShowScrollBar(bool show);
    bool ScrollBarShown() const;

    // --- Look ------------------------------------------------------------------
    void SetBackground(RGBColor color);
    RGBColor Background() const;
    void Show(bool show);
    bool IsShown() const;

    // --- Input, as the platform control takes it -------------------------------
    // The character under a point of the parent port's coordinates; -1 when
    // the point is over no character.
    std::int32_t PositionAt(Point where) const;
    // A press of the left button at a point (parent port coordinates): the
    // caret goes there; over link text EN_LINK with the link's range.
    void MouseDown(Point where);
    void MouseUp(Point where);
    void MouseMove(Point where);
    // A key typed in the control (a virtual key, marked when named):
    // EN_MSGFILTER.
    void KeyDown(int virtualKey, bool named = false);

    // --- Editing (off unless asked: text objects are read-only) ---------------
    // An editable control takes typing, editing and moving keys, Shift and
    // drag selection, Ctrl+X, C, V, A, Z (undo), Y and Shift+Z (redo); it shows a caret, never
    // wraps (a line is a paragraph) and tells the notify window of text
    // changes (EN_CHANGE) and selection moves (EN_SELCHANGE) as its event
    // mask allows, each as WM_NOTIFY with the control's address as the
    // header's id, EN_SELCHANGE with the selection as the range. EN_CHANGE
    // follows the person's edits, Undo and ReplaceSelection, not a whole
    // new text (SetPlainText, SetRtf); EN_SELCHANGE follows what the person
    // does (keys, mouse, edits, Undo), never SetSelection, so that a pass
    // over many ranges tells nothing. Turned off, the undo steps go.
    void SetEditable(bool editable);
    bool Editable() const;
    // The most characters the text may hold (0: no limit); typing or a
    // paste past it beeps and changes nothing.
    void SetTextLimit(std::int32_t characters);
    std::int32_t TextLimit() const;
    // A typed character (WM_CHAR): the selection replaced by it, in the
    // insertion format (what ApplyToSelection last set on an empty
    // selection there, else the format before the caret).
    void CharTyped(unsigned char character);
    // An editing or moving key, with the modifiers held (WM_KEYDOWN).
    void EditKey(int virtualKey, bool shift, bool control);
    void Cut();
    void Copy();
    // From the toolbox clipboard (clipboard.h), as plain text.
    void Paste();
    void SelectAll();
    // The undo holds text changes only, never formats; it takes back the
    // latest step: a typing run (on one line, ended by a pause of a second,
    // a move or another kind of change; a Return begins the next run), a
    // run of Backspace or Delete presses (the same, a line end deleted
    // ending it), a deleted selection, a cut, a paste. Redo puts back what
    // Undo took, until the next change.
    bool CanUndo() const;
    void Undo();
    bool CanRedo() const;
    void Redo();
    // Nested counters: while suspended, text changes record no undo step
    // (and the steps before go: they would no longer find their text);
    // while collecting, what is done makes one step. A new whole text
    // empties the undo.
    void SuspendUndo();
    void ResumeUndo();
    void BeginEditCollection();
    void EndEditCollection();
    // No repaint between them; the last Unfreeze repaints once.
    void Freeze();
    void Unfreeze();
    bool Frozen() const;

    // --- Text lines (paragraphs) -------------------------------------------------
    // The line holding the position; -1 the selection start's line.
    std::int32_t LineFromChar(std::int32_t position) const;
    // The first position of the line; -1 the selection start's line; -1
    // answered past the last line.
    std::int32_t LineIndex(std::int32_t line) const;
    // The line's characters, its end not counted; 0 past the last line.
    std::int32_t LineLength(std::int32_t line) const;
    std::string LineText(std::int32_t line) const;
    // Paragraphs of the text (at least 1).
    std::int32_t TextLineCount() const;

    // --- Painting ----------------------------------------------------------------
    // Draws the control into the port at its bounds (the port's
    // coordinates), clipped to them.
    void Draw(GrafPtr port) const;
    // The window repainted now: a shown control draws itself into its
    // parent port and the backend's widget repaints.
    void Update();
    // The window is to be repainted later.
    void Invalidate();

    // The document itself, for the toolbox's views and measurements.
    QTextDocument& Document();

    struct Impl;

private:
    friend int detail::TextScrollOffset(const TextControl& control);
    friend void detail::TextScrolledTo(TextControl& control, int offset);
    friend int detail::TextRepaints(const TextControl& control);
    friend int detail::TextHorizontalOffset(const TextControl& control);
    std::unique_ptr<Impl> impl_;
};

// Notifications waiting in the queue point into a ring of this many.
inline constexpr int kTextNotifyRing = 64;

}  // namespace tbx
