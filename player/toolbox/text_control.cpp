/*
 * Holds a styled text in a QTextDocument and gives it the ways of a rich edit control: selection,
 * scrolling by lines, posted notifications, editing with its own undo, and drawing into a port's
 * pixels. Program calls that alter the text or its look tell the view through Changed; a person's
 * editing ends in Acted, which also notifies, keeps the caret in view and repaints. Edit replaces
 * text and records undo steps. Freeze and Unfreeze bracket long passes: view updates wait, and
 * colours stay in the lines' layouts until the document needs them.
 */
#include "player/toolbox/text_control.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "player/toolbox/clipboard.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/font_engine.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/qt_storage.h"
#include "player/toolbox/rtf_reader.h"
#include "player/toolbox/text_control_view.h"
#include "player/toolbox/text_encoding.h"
#include "player/toolbox/user.h"

namespace tbx {

namespace text_control_impl {
namespace {

// The face as the text asked for it; the family shown is its resolution.
constexpr int kFaceProperty = QTextFormat::UserProperty + 1;
// A flag on the characters; it sets no look by itself. LinkAt reads it to find what a click has
// hit.
constexpr int kLinkProperty = QTextFormat::UserProperty + 2;
constexpr int kProtectedProperty = QTextFormat::UserProperty + 3;
// Undo steps kept; the oldest go first.
constexpr std::size_t kUndoDepth = 500;
// A typing or deleting run stops at a pause this long.
constexpr std::int64_t kUndoRunPause = 1000;
constexpr int kDefaultPixelSize = 13;  // 10 points
constexpr qreal kDocumentMargin = 2;

// Notifications are posted, so each must outlive the call that makes it. One ring serves all
// controls: a slot is written again after kTextNotifyRing further notifications, and a receiver
// must have read its message by then.
std::array<NotifyMessage, kTextNotifyRing> g_notifyRing;
std::size_t g_notifyNext = 0;

QString ToQt(std::string_view text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

// Every CR LF, CR and LF one paragraph break.
QString PlainToQt(std::string_view text) {
    std::string normal;
    normal.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            normal.push_back('\n');
            // The LF of a CR LF is skipped, so "a", CR, LF, CR, "b" gives two breaks. Each break
            // is then one character of the document, and positions count it as one.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            normal.push_back(c);
        }
    }
    return ToQt(normal);
}

// Qt hands out a paragraph end as its own separator character; it leaves here as a single CR, so a
// line end takes one place in the bytes as it does in the document.
std::string FromQt(QString text) {
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
    text.replace(QChar::LineSeparator, QLatin1Char('\v'));
    return Utf8ToCp1252(text.toStdString());
}

// Port colours have 16 bits a channel and Qt's have 8, so the high byte is taken: 0xABCD becomes
// 0xAB. ToCharFormat goes back by 0x101, giving 0xABAB.
QColor QtColor(RGBColor c) { return QColor(c.red >> 8, c.green >> 8, c.blue >> 8); }

// Any weight above Medium counts as bold, so a DemiBold piece from an RTF text does too.
bool IsBold(const QTextCharFormat& f) { return f.fontWeight() > QFont::Medium; }

QFont DefaultFont() {
    QFont font(QString::fromStdString(fonts::ResolveFamily("Arial")));
    font.setPixelSize(kDefaultPixelSize);
    return font;
}

}  // namespace
}  // namespace text_control_impl

using namespace text_control_impl;

// The state behind the control and the steps its public methods share. The functions here that set
// the selection keep selStart <= selEnd with both inside 0 to Length(); which end moves is told by
// activeAtStart alone.
struct TextControl::Impl {
    GrafPtr parent = nullptr;
    Rect bounds{};
    HWND notify = nullptr;
    std::uint32_t eventMask = 0;
    // Its own undo is switched off in the constructor; the undo and redo stacks below take its
    // place.
    std::unique_ptr<QTextDocument> document;
    std::int32_t selStart = 0;
    std::int32_t selEnd = 0;
    bool selectionHidden = false;
    // An index into LineTops, where a wrapped paragraph counts once for each of its lines, and not
    // a paragraph number.
    std::int32_t firstLine = 0;
    bool scrollBar = false;
    RGBColor background{65535, 65535, 65535};
    bool shown = false;
    // The fixed end of a mouse drag. -1 means that no press is under way, and MouseMove then does
    // nothing.
    std::int32_t pressAnchor = -1;
    TextControl* self = nullptr;

    // Editing.
    struct TextEdit {
        // One replacement of text. Putting "horse" over "cat" at 5 stores position 5, the fragment
        // "cat" and an inserted length of 5; to take it back, Apply cuts 5 characters at 5 and
        // puts "cat" there.
        std::int32_t position = 0;
        QTextDocumentFragment removed;
        std::int32_t insertedLength = 0;
    };
    // What made a step: runs of one kind go on in one step.
    enum class EditKind { Other, Typing, Deleting };
    // The edits stand in the order they were made. The selection is the one from before the first
    // of them, which Apply gives back.
    struct UndoStep {
        std::vector<TextEdit> edits;
        std::int32_t selStart = 0;
        std::int32_t selEnd = 0;
        EditKind kind = EditKind::Other;
    };
    bool editable = false;
    QTextOption::WrapMode readOnlyWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    // 0 means no limit. Fits holds typing and pasting to it; ReplaceSelection does not ask.
    std::int32_t limit = 0;
    // The moving end of the selection is its start (Shift moves it).
    bool activeAtStart = false;
    // The selection as a person's action last left it. A program that saves the selection, moves
    // it and sets it back gets the moving end back as well, because SetSelection compares with
    // these.
    std::int32_t personStart = 0;
    std::int32_t personEnd = 0;
    bool personActiveAtStart = false;
    std::vector<UndoStep> undo;
    // What Undo took back, the latest last; a new change empties it.
    std::vector<UndoStep> redo;
    std::int64_t lastEditTime = 0;
    // A count, so that suspensions nest. An edit recorded while it is above 0 empties both stacks.
    int undoSuspended = 0;
    int collecting = 0;
    // Whether the step of the present collection is on the stack. It is pushed at the first edit,
    // so a collection without edits leaves no empty step to undo.
    bool collectionOpen = false;
    // A person's move or another edit ends the typing run.
    bool typingOpen = false;
    // A format chosen at a bare caret for the next typed character. It holds while the caret
    // stands at insertionAt, and the next edit drops it.
    bool hasInsertion = false;
    std::int32_t insertionAt = 0;
    QTextCharFormat insertion;
    int frozen = 0;
    // While frozen, format changes join one edit block: the document tells
    // its layout once, at the thaw, rather than at every range.
    std::unique_ptr<QTextCursor> frozenBlock;
    // Colours laid while frozen stay beside the document, in the lines'
    // layouts, as the toolkit's own highlighters keep theirs: a pass over
    // thousands of words splits no piece of the document. A line's
    // colours go into the document before its text changes.
    bool overlays = false;
    // The stretch of the document to lay out again at the thaw; -1 when there is none.
    std::int32_t dirtyFrom = -1;
    std::int32_t dirtyTo = -1;
    // The ranges of one line laid since its layout was last set: a line's
    // layout takes its ranges in one call.
    mutable QTextBlock pendingBlock;
    // True when the pending line has a bold piece. Taking bold away there would change glyph
    // widths, so LayOverlay leaves such a line to the document.
    mutable bool pendingBold = false;
    std::int32_t pendingStart = 0;
    std::int32_t pendingLength = 0;
    mutable QList<QTextLayout::FormatRange> pending;
    // The last colour change's format, made once for a whole pass.
    RGBColor cachedColour{};
    bool cachedUnbold = false;
    bool cachedProtect = false;
    bool cachedValid = false;
    QTextCharFormat cachedFormat;
    // Pixels of an unwrapped text scrolled out on the left.
    int hScroll = 0;
    // Changed was called while frozen; Unfreeze passes it on once, however many calls there were.
    bool stateWaiting = false;
    int repaints = 0;
    // Declared last: goes before the document it shows.
    std::unique_ptr<detail::TextControlView> view;

    int Width() const { return std::max(0, bounds.right - bounds.left); }
    int Height() const { return std::max(0, bounds.bottom - bounds.top); }
    int TextWidth() const { return std::max(1, Width() - (scrollBar ? kTextScrollBarWidth : 0)); }
    // Qt counts the end of the last paragraph as a character, so an empty document has a count of
    // 1 and a length of 0.
    std::int32_t Length() const { return std::max(0, document->characterCount() - 1); }
    std::int32_t Held(std::int32_t p) const { return std::clamp<std::int32_t>(p, 0, Length()); }

    void Relayout() {
        if (document->textWidth() != TextWidth()) document->setTextWidth(TextWidth());
    }

    // Both ends are clamped to the text, so callers may pass positions past either end. The anchor
    // is at start and the cursor's own position at end.
    QTextCursor Cursor(std::int32_t start, std::int32_t end) const {
        QTextCursor c(document.get());
        c.setPosition(Held(start));
        c.setPosition(Held(end), QTextCursor::KeepAnchor);
        return c;
    }

    // Top of every line of the layout, text coordinates.
    std::vector<qreal> LineTops() const {
        std::vector<qreal> tops;
        QAbstractTextDocumentLayout* layout = document->documentLayout();
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
            const QRectF box = layout->blockBoundingRect(b);
            const QTextLayout* lines = b.layout();
            // A paragraph without laid out lines still gives one entry, so each paragraph has at
            // least one index for firstLine.
            if (!lines || lines->lineCount() == 0) {
                tops.push_back(box.top());
                continue;
            }
            for (int i = 0; i < lines->lineCount(); ++i) tops.push_back(box.top() + lines->lineAt(i).y());
        }
        return tops;
    }

    std::int32_t LastFirstLine(const std::vector<qreal>& tops) const {
        if (tops.empty()) return 0;
        const qreal height = document->documentLayout()->documentSize().height();
        for (std::size_t i = 0; i < tops.size(); ++i)
            if (height - tops[i] <= Height()) return static_cast<std::int32_t>(i);
        return static_cast<std::int32_t>(tops.size() - 1);
    }

    // Only a scrolled text needs its layout to hold the first line: a
    // large text is not laid out whole for nothing.
    void HoldFirstLine() {
        if (firstLine > 0) firstLine = std::min(firstLine, LastFirstLine(LineTops()));
    }

    int ScrollOffset() const {
        if (firstLine <= 0) return 0;
        const std::vector<qreal> tops = LineTops();
        if (tops.empty()) return 0;
        const std::size_t line = std::min<std::size_t>(static_cast<std::size_t>(firstLine), tops.size() - 1);
        return static_cast<int>(tops[line]);
    }

    // Tells the view that the state differs. While frozen it just leaves a mark for Unfreeze.
    void Changed() {
        if (frozen > 0) {
            stateWaiting = true;
            return;
        }
        if (view) view->StateChanged();
    }

    // Now: a shown control draws itself into its parent port as well.
    void Repaint(bool now) {
        // A request made while frozen is dropped and not remembered, because Unfreeze repaints in
        // any case.
        if (frozen > 0) return;
        ++repaints;
        if (now) {
            // A hidden control leaves here, before the view is asked as well.
            if (!shown) return;
            self->Draw(parent);
        }
        if (view) view->Repaint(now);
    }

    std::int32_t Caret() const { return activeAtStart ? selStart : selEnd; }
    std::int32_t Anchor() const { return activeAtStart ? selEnd : selStart; }

    // Anchor 8 and caret 3 give the selection 3 to 8 with the moving end at its start, so the next
    // Shift+Left goes on from 3 and leaves 8 where it is.
    void Select(std::int32_t anchor, std::int32_t caret) {
        anchor = Held(anchor);
        caret = Held(caret);
        selStart = std::min(anchor, caret);
        selEnd = std::max(anchor, caret);
        activeAtStart = caret < anchor;
    }

    // The document's format of the character at p with the colours kept
    // beside it laid over.
    QTextCharFormat WithOverlay(QTextCharFormat format, std::int32_t p) const {
        if (!overlays || p < 0 || p >= Length()) return format;
        // Ranges still waiting are not in the layout yet; without this the newest colours of the
        // line would be missed.
        FlushPending();
        const QTextBlock block = document->findBlock(p);
        const QTextLayout* layout = block.layout();
        if (!layout) return format;
        const int inBlock = p - block.position();
        for (const QTextLayout::FormatRange& r : layout->formats())
            if (inBlock >= r.start && inBlock < r.start + r.length) format.merge(r.format);
        return format;
    }

    // What the next typed character gets.
    QTextCharFormat InsertionFormat() const {
        // In order: the format chosen at this caret, then that of the selection's first character,
        // then that of the character before the caret. At the start of a line that holds text, Qt
        // answers with the character after the cursor.
        if (hasInsertion && selStart == selEnd && insertionAt == selStart) return insertion;
        if (selStart != selEnd) return WithOverlay(Cursor(selStart, std::min(selStart + 1, Length())).charFormat(), selStart);
        QTextCursor c(document.get());
        c.setPosition(Held(selStart));
        const QTextBlock block = c.block();
        return selStart > block.position() ? WithOverlay(c.charFormat(), selStart - 1) : c.charFormat();
    }

    // A colour change (not bold) of a range inside one line whose
    // characters are none bold: kept beside the document.
    bool LayOverlay(std::int32_t start, std::int32_t end, const QTextCharFormat& format) {
        // A pass usually colours many words of one line in turn, so the line is looked up and
        // searched for bold once, and again only when start leaves it. A false answer sends
        // ApplyToSelection on to change the document itself.
        if (!pendingBlock.isValid() || start < pendingStart || start >= pendingStart + pendingLength) {
            FlushPending();
            pendingBlock = document->findBlock(start);
            if (!pendingBlock.isValid() || !pendingBlock.layout()) {
                pendingBlock = QTextBlock();
                return false;
            }
            pendingStart = pendingBlock.position();
            pendingLength = pendingBlock.length();
            pendingBold = false;
            for (auto it = pendingBlock.begin(); !it.atEnd() && !pendingBold; ++it)
                pendingBold = IsBold(it.fragment().charFormat());
            // The line is laid out again at the thaw, with its colours.
            dirtyFrom = dirtyFrom < 0 ? pendingStart : std::min(dirtyFrom, pendingStart);
            dirtyTo = std::max(dirtyTo, pendingStart + pendingLength);
        }
        // The length includes the paragraph end, which no range may cover: a line at 100 with 10
        // characters has length 11, so end may be 110 at most.
        if (pendingBold || end > pendingStart + pendingLength - 1) return false;
        pending.append(QTextLayout::FormatRange{start - pendingStart, end - start, format});
        overlays = true;
        return true;
    }

    // The pending ranges over the line's earlier ones, later over earlier.
    void FlushPending() const {
        if (!pendingBlock.isValid()) return;
        QTextLayout* layout = pendingBlock.layout();
        QList<QTextLayout::FormatRange> ranges = layout ? layout->formats() : QList<QTextLayout::FormatRange>();
        // A line laid once in a pass: its ranges in order, none over another.
        bool ordered = ranges.isEmpty();
        for (qsizetype i = 1; ordered && i < pending.size(); ++i)
            ordered = pending[i].start >= pending[i - 1].start + pending[i - 1].length;
        // The usual case of one pass from left to right over a line without colours: the list can
        // go in as it is, with no cutting.
        if (ordered) {
            if (layout) layout->setFormats(pending);
            pending.clear();
            pendingBlock = QTextBlock();
            return;
        }
        // Each new range cuts its stretch out of the older ones. Red over 0 to 10 and then blue
        // over 3 to 6 leaves red at 0 to 3 and 6 to 10, with blue between. No two ranges overlap
        // afterwards, though they may be out of order.
        for (const QTextLayout::FormatRange& added : pending) {
            const int from = added.start;
            const int to = added.start + added.length;
            QList<QTextLayout::FormatRange> kept;
            kept.reserve(ranges.size() + 1);
            for (const QTextLayout::FormatRange& r : ranges) {
                const int rEnd = r.start + r.length;
                if (rEnd <= from || r.start >= to) {
                    kept.append(r);
                    continue;
                }
                if (r.start < from) kept.append(QTextLayout::FormatRange{r.start, from - r.start, r.format});
                if (rEnd > to) kept.append(QTextLayout::FormatRange{to, rEnd - to, r.format});
            }
            kept.append(added);
            ranges = std::move(kept);
        }
        if (layout) layout->setFormats(ranges);
        pending.clear();
        pendingBlock = QTextBlock();
    }

    // The colours kept beside the lines that [start, end] touches go into
    // the document.
    void CommitOverlays(std::int32_t start, std::int32_t end) {
        if (!overlays) return;
        FlushPending();
        // The ranges are gathered and taken off the layouts first and merged afterwards in one
        // edit block, so the document tells its layout once. Merging formats moves no text, so the
        // offsets hold throughout.
        std::vector<std::pair<QTextBlock, QList<QTextLayout::FormatRange>>> pending;
        const QTextBlock last = document->findBlock(Held(end));
        for (QTextBlock b = document->findBlock(Held(start)); b.isValid(); b = b.next()) {
            QTextLayout* layout = b.layout();
            if (layout && !layout->formats().isEmpty()) {
                pending.emplace_back(b, layout->formats());
                layout->clearFormats();
            }
            if (b == last) break;
        }
        if (pending.empty()) return;
        QTextCursor c(document.get());
        c.beginEditBlock();
        for (const auto& [block, ranges] : pending) {
            for (const QTextLayout::FormatRange& r : ranges) {
                c.setPosition(block.position() + r.start);
                c.setPosition(block.position() + r.start + r.length, QTextCursor::KeepAnchor);
                c.mergeCharFormat(r.format);
            }
        }
        c.endEditBlock();
    }

    // The flag may fall here because the whole text is covered; CommitOverlays on a part of it
    // must leave the flag up for the other lines.
    void CommitAllOverlays() {
        CommitOverlays(0, Length());
        overlays = false;
    }

    // The one place text changes once the control exists: [start, end)
    // becomes the text, recorded for undo as the counters say.
    void Edit(std::int32_t start, std::int32_t end, const QString& text, const QTextCharFormat& format,
              EditKind kind) {
        // Neither notifies nor repaints. A person's edits follow this with Acted, ReplaceSelection
        // with NotifyChange and Changed.
        start = Held(start);
        end = Held(end);
        // Colour ranges count from their line's start, so three characters typed before them would
        // leave them three places off.
        CommitOverlays(start, end);
        // Record needs the selection from before the change, and the lines below move it.
        const std::int32_t beforeStart = selStart;
        const std::int32_t beforeEnd = selEnd;
        QTextCursor c = Cursor(start, end);
        TextEdit edit;
        edit.position = start;
        // The copy is made before insertText, which replaces what the cursor has selected.
        if (start != end) edit.removed = QTextDocumentFragment(c);
        c.insertText(text, format);
        // Measured by how far the cursor went, so it counts what the document really took in.
        edit.insertedLength = c.position() - start;
        hasInsertion = false;
        if (editable) Record(std::move(edit), kind, beforeStart, beforeEnd);
        selStart = selEnd = c.position();
        activeAtStart = false;
        Relayout();
        HoldFirstLine();
    }

    // Whether the edit goes on the run of the latest step: typed
    // characters each after the last, or characters deleted each next to
    // the last (Backspace or Delete), with no pause and no line begun.
    bool GoesOnRun(const TextEdit& edit, EditKind kind, std::int64_t now) const {
        if (kind == EditKind::Other || !typingOpen || undo.empty() || undo.back().kind != kind) return false;
        // At 999 milliseconds since the last edit the run goes on; at 1000 a new step begins.
        if (now - lastEditTime >= kUndoRunPause) return false;
        const TextEdit& last = undo.back().edits.back();
        if (kind == EditKind::Typing) {
            // A Return begins the next line's run.
            if (!edit.removed.isEmpty() || document->characterAt(edit.position) == QChar::ParagraphSeparator)
                return false;
            // Three characters typed at 4 end at 7, so the next one joins when it was typed at 7.
            return last.position + last.insertedLength == edit.position && last.insertedLength > 0;
        }
        // A deleting run takes pure deletions; an edit that also put text in cannot join it.
        if (edit.insertedLength != 0 || last.insertedLength != 0) return false;
        const QString gone = edit.removed.toPlainText();
        if (gone.contains(QLatin1Char('\n')) || last.removed.toPlainText().contains(QLatin1Char('\n'))) return false;
        // The Delete key at 5 removes at 5 again and again, so the positions are equal. Backspace
        // from 8 removes 7 and then 6, and 6 + 1 is the last position.
        return edit.position == last.position || edit.position + gone.size() == last.position;
    }

    void Record(TextEdit edit, EditKind kind, std::int32_t beforeStart, std::int32_t beforeEnd) {
        // Redo steps fit the text as Undo left it, and a new edit makes their positions wrong.
        // Undo and Redo themselves do not pass through here: Apply changes the document directly.
        redo.clear();
        if (undoSuspended > 0) {
            // Later steps would no longer find their text.
            undo.clear();
            typingOpen = false;
            return;
        }
        if (collecting > 0) {
            if (!collectionOpen) {
                // The kind is Other, so that a character typed after the collection does not join
                // its step.
                undo.push_back(UndoStep{{}, beforeStart, beforeEnd, EditKind::Other});
                collectionOpen = true;
            }
            undo.back().edits.push_back(std::move(edit));
            return;
        }
        const std::int64_t now = CurrentClock().MonotonicMilliseconds();
        const bool goesOn = GoesOnRun(edit, kind, now);
        lastEditTime = now;
        typingOpen = kind != EditKind::Other;
        if (goesOn) {
            // Each edit of the run is its own, taken back last first.
            if (kind == EditKind::Typing) {
                // Typed characters stand side by side, so the last edit just grows: "ab" and then
                // "c" is one edit of length 3.
                undo.back().edits.back().insertedLength += edit.insertedLength;
            } else {
                undo.back().edits.push_back(std::move(edit));
            }
            return;
        }
        undo.push_back(UndoStep{{std::move(edit)}, beforeStart, beforeEnd, kind});
        if (undo.size() > kUndoDepth) undo.erase(undo.begin());
    }

    // The latest step of one stack applied; what puts it back goes on the
    // other.
    void TakeBack(std::vector<UndoStep>& from, std::vector<UndoStep>& to) {
        // An empty stack is no error, so Undo and Redo may be called without asking CanUndo or
        // CanRedo.
        if (from.empty()) return;
        const UndoStep step = std::move(from.back());
        from.pop_back();
        to.push_back(Apply(step));
    }

    // Puts the step's text back as it was before it and answers the step
    // that puts it back again (the selection it had before the call).
    UndoStep Apply(const UndoStep& step) {
        // A step may touch several lines, so the colours of the whole text go into the document
        // before any position moves.
        CommitAllOverlays();
        UndoStep inverse{{}, selStart, selEnd, EditKind::Other};
        // Last edit first, because a position holds only once the later edits are gone. The
        // inverse gathers its edits in this reversed order and is itself applied backwards, so
        // Undo and Redo can alternate.
        for (auto edit = step.edits.rbegin(); edit != step.edits.rend(); ++edit) {
            QTextCursor c = Cursor(edit->position, edit->position + edit->insertedLength);
            TextEdit back;
            back.position = edit->position;
            if (edit->insertedLength > 0) back.removed = QTextDocumentFragment(c);
            c.removeSelectedText();
            if (!edit->removed.isEmpty()) c.insertFragment(edit->removed);
            // The cursor stands at the edit's position after the removal and goes to the end of
            // the fragment put in, so the difference is its length, or 0 when nothing came back.
            back.insertedLength = c.position() - edit->position;
            inverse.edits.push_back(std::move(back));
        }
        // The top of the stack is now another step. A later edit of a collection still running
        // must open its own step and not be added to that one.
        collectionOpen = false;
        typingOpen = false;
        hasInsertion = false;
        const std::int32_t oldStart = selStart;
        const std::int32_t oldEnd = selEnd;
        // Set after the text is back, because Held clamps to the length of the moment.
        selStart = Held(step.selStart);
        selEnd = Held(step.selEnd);
        activeAtStart = false;
        Relayout();
        HoldFirstLine();
        Acted(true, oldStart, oldEnd);
        return inverse;
    }

    // A person's change of the text: false (and a beep) when it would
    // pass the limit.
    bool Fits(std::int32_t adding) const {
        // The selection counts as gone, since the new text replaces it. With a limit of 10, a full
        // text and 3 characters selected, 3 more fit and 4 do not. The sum is made in 64 bits so
        // that it cannot overflow.
        if (limit <= 0) return true;
        const std::int64_t after = static_cast<std::int64_t>(Length()) - (selEnd - selStart) + adding;
        if (after <= limit) return true;
        User().Beep();
        return false;
    }

    void NotifyChange() {
        if (editable && (eventMask & ENM_CHANGE)) Notify(EN_CHANGE, 0, 0, 0, 0, 0);
    }

    // After a person's action: what changed told, the caret kept in view,
    // the control shown again.
    void Acted(bool textChanged, std::int32_t oldStart, std::int32_t oldEnd) {
        if (textChanged) NotifyChange();
        if (editable && (eventMask & ENM_SELCHANGE) && (oldStart != selStart || oldEnd != selEnd))
            Notify(EN_SELCHANGE, 0, 0, 0, selStart, selEnd);
        // Remembered for SetSelection, which gives the moving end back when a program restores
        // exactly this selection.
        personStart = selStart;
        personEnd = selEnd;
        personActiveAtStart = activeAtStart;
        // Scrolls first, so that the view and the drawing below both see the final place.
        KeepCaretInView();
        Changed();
        Repaint(true);
    }

    void KeepCaretInView() {
        if (Height() <= 0) return;
        const QTextBlock block = document->findBlock(Caret());
        if (!block.isValid()) return;
        QAbstractTextDocumentLayout* layout = document->documentLayout();
        const QRectF box = layout->blockBoundingRect(block);
        const int offset = ScrollOffset();
        const std::int32_t line = block.blockNumber();
        if (box.top() < offset) {
            firstLine = line;
        } else if (box.bottom() > offset + Height()) {
            // Goes up from the caret's line as long as the lines down to its bottom still fit.
            // With lines of 20, a height of 100 and a caret line ending at 200, the climb stops at
            // the line whose top is 100, and the caret's line becomes the lowest shown.
            std::int32_t first = line;
            for (QTextBlock b = block.previous(); b.isValid(); b = b.previous()) {
                if (box.bottom() - layout->blockBoundingRect(b).top() > Height()) break;
                first = b.blockNumber();
            }
            firstLine = first;
        }
        HoldFirstLine();
        // Across: a third of the width more than needed, so that typing
        // does not scroll at every character.
        const QTextLayout* lines = block.layout();
        const int inBlock = Caret() - block.position();
        const QTextLine at = lines ? lines->lineForTextPosition(inBlock) : QTextLine();
        if (!at.isValid()) return;
        const int x = static_cast<int>(box.left() + at.cursorToX(inBlock));
        const int width = TextWidth();
        // At a width of 300 and no scroll, a caret at x 310 gives 310 - 300 + 100 = 110, so it
        // shows at 200 with a third of the width free. Going back to x 50 gives 0, since 50 - 100
        // is below it.
        if (x < hScroll + 2)
            hScroll = std::max(0, x - width / 3);
        else if (x > hScroll + width - 2)
            hScroll = x - width + width / 3;
    }

    // The character of the same column on the line `lines` away.
    std::int32_t LineMove(std::int32_t from, int lines) const {
        // The column is counted in characters and not remembered: from column 12 through a line of
        // 5 characters the caret goes to 5 and stays at 5 on the lines after it. Past the first or
        // last line the move is cut short there.
        const QTextBlock block = document->findBlock(from);
        const std::int32_t column = from - block.position();
        const int target = std::clamp(block.blockNumber() + lines, 0, document->blockCount() - 1);
        const QTextBlock to = document->findBlockByNumber(target);
        return to.position() + std::min(column, to.length() - 1);
    }

    int VisibleLines() const {
        // The page for Page Up and Page Down, reckoned by the height of the caret's paragraph. It
        // is at least 1, so a very low control still moves by a line.
        const QTextBlock block = document->findBlock(Caret());
        const qreal height = document->documentLayout()->blockBoundingRect(block).height();
        return std::max(1, static_cast<int>(Height() / std::max<qreal>(1, height)));
    }

    // An insertion of empty text, so a deletion is recorded, clamped and laid out like any other
    // edit.
    void Delete(std::int32_t start, std::int32_t end, EditKind kind = EditKind::Other) {
        Edit(start, end, QString(), QTextCharFormat(), kind);
        if (kind == EditKind::Other) typingOpen = false;
    }

    void Notify(std::uint32_t code, std::uint32_t message, WPARAM wParam, LPARAM lParam, std::int32_t start,
                std::int32_t end) {
        // Without a window, or when the window has gone, the notification is dropped.
        if (!notify || !IsHostWindow(notify)) return;
        NotifyMessage& n = g_notifyRing[g_notifyNext++ % g_notifyRing.size()];
        n = NotifyMessage{};
        n.header.from = nullptr;
        // A receiver tells controls apart by this id, the control's address, as the from field
        // stays null.
        n.header.id = reinterpret_cast<std::uintptr_t>(self);
        n.header.code = code;
        n.message = message;
        n.wParam = wParam;
        n.lParam = lParam;
        n.rangeStart = start;
        n.rangeEnd = end;
        PostHostMessage(notify, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    }

    // The character under a point of the control's own coordinates.
    std::int32_t CharacterAt(QPointF at) const {
        const int p = document->documentLayout()->hitTest(at, Qt::ExactHit);
        if (p < 0) return -1;
        // The hit is a caret place: the character is the one whose glyph
        // holds the point, before or after it.
        const QTextBlock block = document->findBlock(p);
        const QTextLayout* layout = block.layout();
        if (!layout) return p;
        const int inBlock = p - block.position();
        const QTextLine line = layout->lineForTextPosition(inBlock);
        if (!line.isValid()) return p;
        const qreal x = line.cursorToX(inBlock) + layout->position().x();
        // With glyphs at 0 to 8 and 8 to 16, points 6 and 10 both hit the caret place at 8: 6 lies
        // before it and means the first character, 10 the second.
        const std::int32_t c = at.x() < x ? p - 1 : p;
        return c < 0 || c >= Length() ? -1 : c;
    }

    QPointF ToText(Point where) const {
        // The reverse of the shift Draw makes: from port coordinates to those of the text, with
        // both scrolls added.
        return QPointF(where.h - bounds.left + hScroll, where.v - bounds.top + ScrollOffset());
    }

    bool InsideText(Point where) const {
        // The right and bottom edges are outside, and so is the scroll bar, because TextWidth
        // leaves it out.
        return where.h >= bounds.left && where.h < bounds.left + TextWidth() && where.v >= bounds.top &&
               where.v < bounds.bottom;
    }

    bool LinkAt(std::int32_t p) const {
        if (p < 0 || p >= Length()) return false;
        // Qt answers with the format of the character before the cursor, so a cursor ending at p +
        // 1 speaks for the character at p.
        return Cursor(p, p + 1).charFormat().boolProperty(kLinkProperty);
    }

    // Stored faces resolved to the installed families (the RTF reader
    // names fonts as the file does).
    void ResolveFaces() {
        struct Run {
            int start;
            int end;
            QString face;
        };
        // Runs are gathered first and changed afterwards, because merging formats alters the very
        // fragments being walked.
        std::vector<Run> runs;
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QTextCharFormat format = f.charFormat();
                // A run that already has its asked-for name is left alone, so its family is not
                // resolved a second time.
                if (format.hasProperty(kFaceProperty)) continue;
                const QStringList families = format.fontFamilies().toStringList();
                if (families.isEmpty()) continue;
                runs.push_back({f.position(), f.position() + f.length(), families.front()});
            }
        }
        for (const Run& run : runs) {
            QTextCursor c = Cursor(run.start, run.end);
            QTextCharFormat change;
            change.setProperty(kFaceProperty, run.face);
            change.setFontFamilies(
                QStringList{QString::fromStdString(fonts::ResolveFamily(Utf8ToCp1252(run.face.toStdString())))});
            c.mergeCharFormat(change);
        }
    }

    // A whole new text goes in outside the block.
    void OpenFrozenBlock() {
        // Does nothing when not frozen or when the block is already open, so SetPlainText and
        // SetRtf can call it without asking.
        if (frozen == 0 || frozenBlock) return;
        frozenBlock = std::make_unique<QTextCursor>(document.get());
        frozenBlock->beginEditBlock();
    }
    void CloseFrozenBlock() {
        if (!frozenBlock) return;
        // Waiting colours go to their layout before the block ends, since the layout work that
        // follows reads them there.
        FlushPending();
        // The text may have become shorter since the range was noted, so its end is held to the
        // document's character count, Length() + 1.
        if (dirtyFrom >= 0) document->markContentsDirty(dirtyFrom, std::min(dirtyTo, Length() + 1) - dirtyFrom);
        dirtyFrom = dirtyTo = -1;
        frozenBlock->endEditBlock();
        frozenBlock.reset();
    }

    // Drops what holds positions or blocks of the old text: colours beside it, selection, scroll,
    // both undo stacks and the chosen format. It must follow the change of text, as it lays out
    // and tells the view of the new one.
    void ContentReplaced() {
        overlays = false;
        pending.clear();
        pendingBlock = QTextBlock();
        selStart = selEnd = 0;
        hScroll = 0;
        activeAtStart = false;
        undo.clear();
        redo.clear();
        collectionOpen = false;
        typingOpen = false;
        hasInsertion = false;
        firstLine = 0;
        Relayout();
        Changed();
    }
};

TextControl::TextControl(GrafPtr parent, const Rect& bounds) : impl_(std::make_unique<Impl>()) {
    // Qt needs its application object before fonts and documents can be used.
    EnsureGuiApplication();
    impl_->parent = parent;
    impl_->self = this;
    impl_->bounds = bounds;
    impl_->notify = parent ? GetHostWindowOfPort(parent) : nullptr;
    impl_->document = std::make_unique<QTextDocument>();
    impl_->document->setUndoRedoEnabled(false);
    impl_->document->setDocumentMargin(kDocumentMargin);
    impl_->document->setDefaultFont(DefaultFont());
    impl_->Relayout();
    // Made last, when the document it shows has its font, margin and width.
    impl_->view = detail::MakeTextControlView(*this);
}

// The view was made over this control, so it goes while impl_ is still whole.
TextControl::~TextControl() { impl_->view.reset(); }

GrafPtr TextControl::Parent() const { return impl_->parent; }
Rect TextControl::Bounds() const { return impl_->bounds; }
void TextControl::SetNotifyWindow(HWND window) { impl_->notify = window; }
HWND TextControl::NotifyWindow() const { return impl_->notify; }
void TextControl::SetEventMask(std::uint32_t mask) { impl_->eventMask = mask; }
std::uint32_t TextControl::EventMask() const { return impl_->eventMask; }

void TextControl::SetPlainText(std::string_view text) {
    // The open edit block belongs to the old text, so it is closed before the change and opened
    // anew after it.
    impl_->CloseFrozenBlock();
    impl_->document->setPlainText(PlainToQt(text));
    impl_->OpenFrozenBlock();
    impl_->ContentReplaced();
}

void TextControl::SetRtf(std::string_view bytes) {
    impl_->CloseFrozenBlock();
    impl_->document->clear();
    ReadRtf(bytes, *impl_->document);
    impl_->OpenFrozenBlock();
    // Runs after a frozen block is opened again, so the many font changes reach the layout
    // together at the thaw.
    impl_->ResolveFaces();
    impl_->ContentReplaced();
}

std::int32_t TextControl::TextLength() const { return impl_->Length(); }
std::string TextControl::Text() const { return TextRange(0, impl_->Length()); }

// Ends given the wrong way round are swapped, and Cursor clamps them, so any two numbers give some
// text, perhaps none.
std::string TextControl::TextRange(std::int32_t start, std::int32_t end) const {
    if (end < start) std::swap(start, end);
    return FromQt(impl_->Cursor(start, end).selectedText());
}

void TextControl::SetSelection(std::int32_t start, std::int32_t end) {
    Impl& d = *impl_;
    const std::int32_t length = d.Length();
    // 0 and -1 select the whole text; -1 and -1 put the caret at its end; 5 and 2 become 2 to 5.
    // No EN_SELCHANGE is posted, because the change is the program's own.
    if (start < 0) {
        start = end = length;
    } else {
        if (end < 0 || end > length) end = length;
        start = std::min(start, length);
        if (end < start) std::swap(start, end);
    }
    // Put back as the person left it, the selection keeps its moving end.
    d.activeAtStart = start == d.personStart && end == d.personEnd && d.personActiveAtStart;
    d.selStart = start;
    d.selEnd = end;
    d.Changed();
}

std::int32_t TextControl::SelectionStart() const { return impl_->selStart; }
std::int32_t TextControl::SelectionEnd() const { return impl_->selEnd; }

std::string TextControl::SelectedText(std::size_t maxCharacters) const {
    // Added in 64 bits: a start of 10 and a count of 0x7FFFFFFF would overflow 32 bits.
    const std::int32_t end =
        std::min<std::int64_t>(impl_->selEnd, static_cast<std::int64_t>(impl_->selStart) + static_cast<std::int64_t>(
                                                                                              std::min<std::size_t>(maxCharacters, 0x7FFFFFFF)));
    return TextRange(impl_->selStart, end);
}

// The new text takes the format of the character at the selection's start, not one chosen for
// typing at the caret. It works on a read-only control too, where Edit records no undo step.
void TextControl::ReplaceSelection(std::string_view text) {
    Impl& d = *impl_;
    const QTextCharFormat format =
        d.WithOverlay(d.Cursor(d.selStart, std::min(d.selStart + 1, d.Length())).charFormat(), d.selStart);
    d.Edit(d.selStart, d.selEnd, PlainToQt(text), format, Impl::EditKind::Other);
    d.typingOpen = false;
    d.NotifyChange();
    d.Changed();
}

void TextControl::HideSelection(bool hide) {
    impl_->selectionHidden = hide;
    impl_->Changed();
}
bool TextControl::SelectionHidden() const { return impl_->selectionHidden; }

namespace text_control_impl {
namespace {

TextCharFormat ToCharFormat(const QTextCharFormat& f) {
    TextCharFormat out;
    // The name the text asked for comes first, so a caller gets back the face it set and not the
    // installed family that stands in for it.
    if (f.hasProperty(kFaceProperty)) {
        out.face = Utf8ToCp1252(f.stringProperty(kFaceProperty).toStdString());
    } else {
        const QStringList families = f.fontFamilies().toStringList();
        out.face = families.isEmpty() ? std::string("Arial") : Utf8ToCp1252(families.front().toStdString());
    }
    if (f.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor c = f.foreground().color();
        out.color = RGBColor{static_cast<std::uint16_t>(c.red() * 0x101), static_cast<std::uint16_t>(c.green() * 0x101),
                             static_cast<std::uint16_t>(c.blue() * 0x101)};
    }
    out.bold = IsBold(f);
    out.italic = f.fontItalic();
    out.underline = f.fontUnderline();
    out.link = f.boolProperty(kLinkProperty);
    out.protectedText = f.boolProperty(kProtectedProperty);
    return out;
}

}  // namespace
}  // namespace text_control_impl

TextCharFormat TextControl::CharFormatAt(std::int32_t position) const {
    const Impl& d = *impl_;
    const std::int32_t p = d.Held(position);
    if (p >= d.Length()) return ToCharFormat(QTextCursor(d.document.get()).charFormat());
    // As a cursor over the character reads it (the next line's first
    // character for a line end), without the cursor: placing one lays its
    // line out, which a colouring pass would pay at every word.
    const QTextBlock next = d.document->findBlock(p + 1);
    // A line of 10 characters at 100 ends at 110. For 110 the next line starts at 111, so its
    // first character is read, unless that line is empty.
    const std::int32_t at = p + 1 == next.position() && next.length() > 1 ? p + 1 : p;
    const QTextBlock block = at == p + 1 ? next : d.document->findBlock(at);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const int start = f.position();
        if (at >= start && at < start + f.length()) return ToCharFormat(d.WithOverlay(f.charFormat(), at));
    }
    // Reached for a line end before an empty line, which lies in no fragment; here the cursor is
    // asked after all.
    return ToCharFormat(d.WithOverlay(d.Cursor(p, p + 1).charFormat(), p));
}

TextCharFormat TextControl::SelectionFormat() const {
    const Impl& d = *impl_;
    // At a bare caret this speaks for what typing would look like: the chosen format if there is
    // one, else the character before. At the start of the text the first character answers.
    if (d.selStart == d.selEnd && d.hasInsertion && d.insertionAt == d.selStart) return ToCharFormat(d.insertion);
    if (d.selStart == d.selEnd && d.selStart > 0) return CharFormatAt(d.selStart - 1);
    return CharFormatAt(d.selStart);
}

void TextControl::ApplyToSelection(const TextFormatChange& change) {
    Impl& d = *impl_;
    // unbold and protect may come with the colour: the cached format can carry both.
    const bool colourOnly = change.color && !change.face && !change.bold && !change.italic && !change.underline &&
                            !change.link;
    // The quick way needs an open frozen block, because the colours show only when the line is
    // laid out again at the thaw.
    if (colourOnly && d.frozenBlock && d.selStart != d.selEnd) {
        if (!d.cachedValid || !(d.cachedColour == *change.color) || d.cachedUnbold != change.unbold ||
            d.cachedProtect != change.protect) {
            d.cachedFormat = QTextCharFormat();
            d.cachedFormat.setForeground(QtColor(*change.color));
            if (change.unbold) d.cachedFormat.setFontWeight(QFont::Normal);
            if (change.protect) d.cachedFormat.setProperty(kProtectedProperty, true);
            d.cachedColour = *change.color;
            d.cachedUnbold = change.unbold;
            d.cachedProtect = change.protect;
            d.cachedValid = true;
        }
        if (d.LayOverlay(d.selStart, d.selEnd, d.cachedFormat)) {
            d.Changed();
            return;
        }
    }
    QTextCharFormat f;
    if (change.face) {
        f.setProperty(kFaceProperty, ToQt(*change.face));
        f.setFontFamilies(QStringList{QString::fromStdString(fonts::ResolveFamily(*change.face))});
    }
    if (change.color) f.setForeground(QtColor(*change.color));
    if (change.bold) f.setFontWeight(QFont::Bold);
    if (change.italic) f.setFontItalic(true);
    if (change.underline) f.setFontUnderline(true);
    if (change.link) f.setProperty(kLinkProperty, true);
    // Set after bold, so it wins when a change asks for both.
    if (change.unbold) f.setFontWeight(QFont::Normal);
    if (change.protect) f.setProperty(kProtectedProperty, true);
    if (d.selStart == d.selEnd) {
        // What typing at the caret takes next.
        if (!d.editable) return;
        QTextCharFormat next = d.InsertionFormat();
        // The change goes over what typing would take now, so choosing italic keeps a bold chosen
        // just before at the same caret.
        next.merge(f);
        d.insertion = next;
        d.insertionAt = d.selStart;
        d.hasInsertion = true;
        return;
    }
    // Colours beside the document lie over its own formats, so left there they would hide a new
    // colour.
    d.CommitOverlays(d.selStart, d.selEnd);
    // Inside an edit block the cursor does not lay its line out to find
    // its place.
    QTextCursor c(d.document.get());
    c.beginEditBlock();
    c.setPosition(d.selStart);
    c.setPosition(d.selEnd, QTextCursor::KeepAnchor);
    c.mergeCharFormat(f);
    c.endEditBlock();
    d.Relayout();
    d.Changed();
    d.Repaint(false);
}

// Makes links of the text before end whose bold, italic and underline all match the three flags
// exactly. Colours beside the document go in first, because they may take bold away.
void TextControl::MarkLinks(bool bold, bool italic, bool underline, std::int32_t end) {
    Impl& d = *impl_;
    const std::int32_t last = d.Held(end);
    d.CommitOverlays(0, last);
    std::vector<std::pair<int, int>> runs;
    for (QTextBlock b = d.document->begin(); b.isValid() && b.position() < last; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = fragment.position();
            if (start >= last) break;
            const QTextCharFormat f = fragment.charFormat();
            if (IsBold(f) != bold || f.fontItalic() != italic || f.fontUnderline() != underline) continue;
            const int stop = std::min(start + fragment.length(), last);
            // A change of colour splits fragments but not a link: matching pieces 0 to 4 and 4 to
            // 9 become one run, 0 to 9. Over a line end the positions do not touch, so runs stay
            // within their line.
            if (!runs.empty() && runs.back().second == start)
                runs.back().second = stop;
            else
                runs.emplace_back(start, stop);
        }
    }
    if (runs.empty()) return;
    QTextCharFormat link;
    link.setProperty(kLinkProperty, true);
    QTextCursor edit(d.document.get());
    edit.beginEditBlock();
    for (const auto& [start, stop] : runs) {
        QTextCursor c = d.Cursor(start, stop);
        c.mergeCharFormat(link);
    }
    edit.endEditBlock();
}

bool TextControl::LinkRangeAt(std::int32_t position, std::int32_t* start, std::int32_t* end) const {
    const Impl& d = *impl_;
    // Takes the -1 that PositionAt gives outside the text, since LinkAt refuses it; start and end
    // are then left as they were.
    if (!d.LinkAt(position)) return false;
    std::int32_t s = position;
    std::int32_t e = position + 1;
    // The run grows both ways from position but stays in this line; end is one past its last
    // character.
    const QTextBlock block = d.document->findBlock(position);
    while (s > 0 && d.LinkAt(s - 1) && d.document->findBlock(s - 1) == block) --s;
    while (e < d.Length() && d.LinkAt(e) && d.document->findBlock(e) == block) ++e;
    if (start) *start = s;
    if (end) *end = e;
    return true;
}

std::int32_t TextControl::Find(std::string_view text, std::int32_t from, std::int32_t to, bool matchCase) const {
    const Impl& d = *impl_;
    if (text.empty()) return -1;
    const std::int32_t limit = to < 0 ? d.Length() : d.Held(to);
    const QTextDocument::FindFlags flags = matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    const QTextCursor hit = d.document->find(PlainToQt(text), d.Held(from), flags);
    // A hit must lie wholly before the limit: one at 8 to 11 does not count when to is 10.
    if (hit.isNull() || hit.selectionEnd() > limit) return -1;
    return hit.selectionStart();
}

// Counts lines as laid out, wrapped ones included; TextLineCount counts paragraphs.
std::int32_t TextControl::LineCount() const { return static_cast<std::int32_t>(impl_->LineTops().size()); }
std::int32_t TextControl::FirstVisibleLine() const { return impl_->firstLine; }

void TextControl::ScrollLines(std::int32_t lines) {
    Impl& d = *impl_;
    const std::int32_t last = d.LastFirstLine(d.LineTops());
    // Summed in 64 bits, so a huge count in either direction simply stops at the first or the last
    // allowed line.
    const std::int64_t wanted = static_cast<std::int64_t>(d.firstLine) + lines;
    d.firstLine = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, 0, last));
    d.Changed();
}

void TextControl::ShowScrollBar(bool show) {
    impl_->scrollBar = show;
    impl_->Relayout();
    impl_->HoldFirstLine();
    impl_->Changed();
}
bool TextControl::ScrollBarShown() const { return impl_->scrollBar; }

void TextControl::SetBackground(RGBColor color) {
    impl_->background = color;
    impl_->Changed();
}
RGBColor TextControl::Background() const { return impl_->background; }

void TextControl::Show(bool show) {
    impl_->shown = show;
    impl_->Changed();
}
bool TextControl::IsShown() const { return impl_->shown; }

std::int32_t TextControl::PositionAt(Point where) const {
    const Impl& d = *impl_;
    if (!d.InsideText(where)) return -1;
    return d.CharacterAt(d.ToText(where));
}

void TextControl::MouseDown(Point where) {
    Impl& d = *impl_;
    const WPARAM keys = 0x0001;
    const LPARAM at = MakeLParam(where.h - d.bounds.left, where.v - d.bounds.top);
    // The notification is posted, so its receiver cannot stop the press; the selection changes
    // below in any case.
    if (d.eventMask & ENM_MOUSEEVENTS) d.Notify(EN_MSGFILTER, WM_LBUTTONDOWN, keys, at, 0, 0);
    // A press on the scroll bar, or one that hits nothing, puts the caret at the end of the text.
    std::int32_t caret = d.Length();
    if (d.InsideText(where)) {
        const int hit = d.document->documentLayout()->hitTest(d.ToText(where), Qt::FuzzyHit);
        if (hit >= 0) caret = d.Held(hit);
    }
    const std::int32_t oldStart = d.selStart;
    const std::int32_t oldEnd = d.selEnd;
    // Shift extends an editable control's selection from its fixed end.
    const std::int32_t anchor = d.editable && User().IsKeyDown(Key::Shift) ? d.Anchor() : caret;
    d.Select(anchor, caret);
    // After a press with Shift the drag goes on from the selection's old fixed end, not from the
    // place of the click.
    d.pressAnchor = anchor;
    if (d.editable) {
        d.typingOpen = false;
        d.Acted(false, oldStart, oldEnd);
    } else {
        // A read-only control tells the view and no more: no EN_SELCHANGE and no scrolling to the
        // caret.
        d.Changed();
    }
    std::int32_t start = 0;
    std::int32_t end = 0;
    if ((d.eventMask & ENM_LINK) && LinkRangeAt(PositionAt(where), &start, &end))
        d.Notify(EN_LINK, WM_LBUTTONDOWN, keys, at, start, end);
}

void TextControl::MouseUp(Point where) {
    Impl& d = *impl_;
    d.pressAnchor = -1;
    const LPARAM at = MakeLParam(where.h - d.bounds.left, where.v - d.bounds.top);
    if (d.eventMask & ENM_MOUSEEVENTS) d.Notify(EN_MSGFILTER, WM_LBUTTONUP, 0, at, 0, 0);
    std::int32_t start = 0;
    std::int32_t end = 0;
    if ((d.eventMask & ENM_LINK) && LinkRangeAt(PositionAt(where), &start, &end))
        d.Notify(EN_LINK, WM_LBUTTONUP, 0, at, start, end);
}

void TextControl::MouseMove(Point where) {
    Impl& d = *impl_;
    if (d.pressAnchor < 0 || !d.InsideText(where)) return;
    const int hit = d.document->documentLayout()->hitTest(d.ToText(where), Qt::FuzzyHit);
    if (hit < 0) return;
    const std::int32_t oldStart = d.selStart;
    const std::int32_t oldEnd = d.selEnd;
    d.Select(d.pressAnchor, hit);
    // The pointer often moves within one character, and then nothing is posted or drawn into the
    // port.
    if (d.editable && (oldStart != d.selStart || oldEnd != d.selEnd))
        d.Acted(false, oldStart, oldEnd);
    else
        d.Changed();
}

// Reports the key to the program and changes nothing; EditKey does the editing.
void TextControl::KeyDown(int virtualKey, bool named) {
    Impl& d = *impl_;
    if (d.eventMask & ENM_KEYEVENTS)
        d.Notify(EN_MSGFILTER, WM_KEYDOWN, static_cast<WPARAM>(virtualKey),
                 KeyDownLParam(HostKey{virtualKey, named}, false), 0, 0);
}

void TextControl::Draw(GrafPtr port) const {
    const Impl& d = *impl_;
    if (!port || !port->pixMap || d.Width() <= 0 || d.Height() <= 0) return;
    const PixMap* pm = port->pixMap;
    // The image below takes 4 bytes a pixel, so ports of another depth are left undrawn.
    if (pm->pixelSize != 32 || !pm->baseAddr) return;
    // Over the port's own pixels, not a copy of them.
    QImage image(pm->baseAddr, pm->width, pm->height, pm->rowBytes, QImage::Format_ARGB32);
    const Rect& origin = pm->bounds;
    QPainter painter(&image);
    // From here on port coordinates can be used: with pixel map bounds starting at 100, x 120
    // falls on column 20.
    painter.translate(-origin.left, -origin.top);
    const QRect box(d.bounds.left, d.bounds.top, d.Width(), d.Height());
    painter.setClipRect(box);
    painter.fillRect(box, QtColor(d.background));

    const int offset = d.ScrollOffset();
    const int textWidth = std::min(d.TextWidth(), d.Width());
    painter.save();
    painter.setClipRect(QRect(box.left(), box.top(), textWidth, box.height()), Qt::IntersectClip);
    painter.translate(box.left() - d.hScroll, box.top() - offset);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    // In text coordinates, hence with the scroll added; it lets the layout pass over paragraphs
    // outside the view.
    context.clip = QRectF(d.hScroll, offset, textWidth, box.height());
    if (!d.selectionHidden && d.selStart != d.selEnd) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = d.Cursor(d.selStart, d.selEnd);
        selection.format.setBackground(QColor(0, 120, 215));
        selection.format.setForeground(Qt::white);
        context.selections.append(selection);
    }
    d.document->documentLayout()->draw(&painter, context);
    // The caret is drawn only for an empty selection in an editable control, one pixel wide and
    // set on a whole pixel so that it stays sharp.
    if (d.editable && !d.selectionHidden && d.selStart == d.selEnd) {
        const QTextBlock block = d.document->findBlock(d.selStart);
        const QRectF box = d.document->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        const int inBlock = d.selStart - block.position();
        const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
        if (line.isValid()) {
            const qreal x = box.left() + line.cursorToX(inBlock);
            const qreal top = box.top() + line.y();
            painter.fillRect(QRectF(std::floor(x), top, 1, line.height()), Qt::black);
        }
    }
    // Ends the text's shift and its narrower clip, either of which would misplace or cut off the
    // scroll bar.
    painter.restore();

    if (d.scrollBar && d.Width() > kTextScrollBarWidth) {
        // QRect::right() is the last column inside, hence the + 1: a box at 10 and 200 wide ends
        // at 209, and the bar's last column is 209 too.
        const QRect track(box.right() + 1 - kTextScrollBarWidth, box.top(), kTextScrollBarWidth, box.height());
        painter.fillRect(track, QColor(240, 240, 240));
        // At least the box's height, so a short text gives a thumb as long as the track.
        const qreal total = std::max<qreal>(d.document->documentLayout()->documentSize().height(), box.height());
        const int thumbHeight = std::max(8, static_cast<int>(box.height() * box.height() / total));
        // With a height of 100 and a text of 400 the thumb is 25 long; at offset 150 it stands at
        // 75 * 150 / 300, cut to 37. A text that fits would divide by zero, hence the test.
        const int thumbTop = static_cast<int>((box.height() - thumbHeight) * (total > box.height() ? offset / (total - box.height()) : 0));
        painter.fillRect(QRect(track.left() + 3, track.top() + std::min(thumbTop, box.height() - thumbHeight),
                               kTextScrollBarWidth - 6, thumbHeight),
                         QColor(190, 190, 190));
    }
}

void TextControl::Update() {
    if (!impl_->shown) return;
    impl_->Repaint(true);
}

void TextControl::Invalidate() { impl_->Repaint(false); }

// Changes made through this reference bypass Edit: they leave no undo step and do not adjust the
// selection.
QTextDocument& TextControl::Document() { return *impl_->document; }

// --- Editing -----------------------------------------------------------------

void TextControl::SetEditable(bool editable) {
    Impl& d = *impl_;
    // Going on with the same value would save NoWrap as the read-only wrapping, and the real one
    // would be lost.
    if (d.editable == editable) return;
    QTextOption option = d.document->defaultTextOption();
    if (editable) {
        d.readOnlyWrap = option.wrapMode();
        option.setWrapMode(QTextOption::NoWrap);
    } else {
        option.setWrapMode(d.readOnlyWrap);
        // A wrapped text does not scroll sideways, and undo is recorded only while editable, so
        // both start afresh next time.
        d.hScroll = 0;
        d.undo.clear();
        d.redo.clear();
        d.hasInsertion = false;
    }
    d.editable = editable;
    d.document->setDefaultTextOption(option);
    // Wrapping changes the number of lines, so the first line shown may now lie past the last one
    // allowed.
    d.HoldFirstLine();
    d.Changed();
}

bool TextControl::Editable() const { return impl_->editable; }
// A negative limit becomes 0, which means none.
void TextControl::SetTextLimit(std::int32_t characters) { impl_->limit = std::max(0, characters); }
std::int32_t TextControl::TextLimit() const { return impl_->limit; }

void TextControl::CharTyped(unsigned char character) {
    Impl& d = *impl_;
    if (!d.editable) return;
    QString text;
    if (character == '\r' || character == '\n')
        text = QString(QChar::ParagraphSeparator);
    else if (character == '\t' || (character >= 0x20 && character != 0x7F))
        text = ToQt(std::string_view(reinterpret_cast<const char*>(&character), 1));
    else
        return;  // other control characters type nothing
    // A Return counts as one character, like a letter.
    if (!d.Fits(1)) return;
    const std::int32_t oldStart = d.selStart;
    const std::int32_t oldEnd = d.selEnd;
    // The chosen format is read before Edit drops it. The next letter finds it again on the
    // character before the caret, so it carries on by itself.
    d.Edit(d.selStart, d.selEnd, text, d.InsertionFormat(), Impl::EditKind::Typing);
    d.Acted(true, oldStart, oldEnd);
}

void TextControl::EditKey(int virtualKey, bool shift, bool control) {
    Impl& d = *impl_;
    if (!d.editable) return;
    if (control) {
        switch (virtualKey) {
            case 'X': Cut(); return;
            case 'C': Copy(); return;
            case 'V': Paste(); return;
            case 'A': SelectAll(); return;
            case 'Z':
                if (shift)
                    Redo();
                else
                    Undo();
                return;
            case 'Y': Redo(); return;
            // Other keys with Control go on below, where Control changes what the arrows, Home and
            // End do.
            default: break;
        }
    }
    const std::int32_t oldStart = d.selStart;
    const std::int32_t oldEnd = d.selEnd;
    switch (virtualKey) {
        case VK_RETURN: CharTyped('\r'); return;
        case VK_TAB: CharTyped('\t'); return;
        case VK_BACK:
        case VK_DELETE: {
            std::int32_t start = d.selStart;
            std::int32_t end = d.selEnd;
            if (start == end) {
                if (virtualKey == VK_BACK) start = std::max(0, start - 1);
                else end = std::min(d.Length(), end + 1);
            }
            // Backspace at the start or Delete at the end of the text: no edit, no step and no
            // notification.
            if (start == end) return;
            // A selection deleted is a step of its own; a character at a
            // time goes on the deleting run.
            const bool single = d.selStart == d.selEnd;
            d.Delete(start, end, single ? Impl::EditKind::Deleting : Impl::EditKind::Other);
            d.Acted(true, oldStart, oldEnd);
            return;
        }
        default: break;
    }
    const std::int32_t caret = d.Caret();
    const QTextBlock block = d.document->findBlock(caret);
    std::int32_t to = caret;
    switch (virtualKey) {
        case VK_LEFT:
        case VK_RIGHT: {
            const bool left = virtualKey == VK_LEFT;
            if (control) {
                QTextCursor c(d.document.get());
                c.setPosition(caret);
                c.movePosition(left ? QTextCursor::PreviousWord : QTextCursor::NextWord);
                to = c.position();
            } else if (!shift && d.selStart != d.selEnd) {
                // Without Shift a selection gives way to its own end.
                to = left ? d.selStart : d.selEnd;
            } else {
                // May be -1 or one past the end; Select clamps it, so the caret just stays.
                to = left ? caret - 1 : caret + 1;
            }
            break;
        }
        case VK_UP: to = d.LineMove(caret, -1); break;
        case VK_DOWN: to = d.LineMove(caret, 1); break;
        // The whole paragraph's start, which is the line's start, as an editable text is not
        // wrapped.
        case VK_HOME: to = control ? 0 : block.position(); break;
        case VK_END: to = control ? d.Length() : block.position() + block.length() - 1; break;
        case VK_PRIOR: to = d.LineMove(caret, -d.VisibleLines()); break;
        case VK_NEXT: to = d.LineMove(caret, d.VisibleLines()); break;
        default: return;
    }
    // With Shift the fixed end stays and the selection stretches to the new place; without it both
    // ends meet there.
    d.Select(shift ? d.Anchor() : to, to);
    d.typingOpen = false;
    d.Acted(false, oldStart, oldEnd);
}

void TextControl::Cut() {
    Impl& d = *impl_;
    if (!d.editable || d.selStart == d.selEnd) return;
    // Copies while the text is still there. Without a selection Cut has already returned, so the
    // clipboard keeps what it had.
    Copy();
    const std::int32_t oldStart = d.selStart;
    const std::int32_t oldEnd = d.selEnd;
    d.Delete(d.selStart, d.selEnd);
    d.Acted(true, oldStart, oldEnd);
}

// Works on a read-only control as well. An empty selection leaves the clipboard alone.
void TextControl::Copy() {
    const Impl& d = *impl_;
    if (d.selStart == d.selEnd) return;
    // The clipboard's text ends its lines with CR LF.
    std::string text;
    for (const char c : TextRange(d.selStart, d.selEnd)) {
        text.push_back(c);
        if (c == '\r') text.push_back('\n');
    }
    Clipboard().SetText(text);
}

void TextControl::Paste() {
    Impl& d = *impl_;
    if (!d.editable) return;
    const QString text = PlainToQt(Clipboard().Text());
    // Counted after the line breaks are made single: "ab", CR LF, "cd" is 6 bytes but takes 5 of
    // the limit. A paste that does not fit is refused whole, not cut.
    if (text.isEmpty() || !d.Fits(static_cast<std::int32_t>(text.size()))) return;
    const std::int32_t oldStart = d.selStart;
    const std::int32_t oldEnd = d.selEnd;
    d.Edit(d.selStart, d.selEnd, text, d.InsertionFormat(), Impl::EditKind::Other);
    d.typingOpen = false;
    d.Acted(true, oldStart, oldEnd);
}

void TextControl::SelectAll() {
    Impl& d = *impl_;
    const std::int32_t oldStart = d.selStart;
    const std::int32_t oldEnd = d.selEnd;
    d.Select(0, d.Length());
    d.typingOpen = false;
    d.Acted(false, oldStart, oldEnd);
}

bool TextControl::CanUndo() const { return !impl_->undo.empty(); }

// The step that reverses this one goes on the redo stack, and Redo does the same the other way.
void TextControl::Undo() { impl_->TakeBack(impl_->undo, impl_->redo); }

bool TextControl::CanRedo() const { return !impl_->redo.empty(); }

void TextControl::Redo() { impl_->TakeBack(impl_->redo, impl_->undo); }

void TextControl::SuspendUndo() { ++impl_->undoSuspended; }
// One call too many leaves the count at 0.
void TextControl::ResumeUndo() { impl_->undoSuspended = std::max(0, impl_->undoSuspended - 1); }

void TextControl::BeginEditCollection() { ++impl_->collecting; }

void TextControl::EndEditCollection() {
    Impl& d = *impl_;
    if (d.collecting == 0) return;
    // The outermost end closes the step; inner collections add to the same one.
    if (--d.collecting == 0) d.collectionOpen = false;
}

void TextControl::Freeze() {
    if (impl_->frozen++ == 0) impl_->OpenFrozenBlock();
}

void TextControl::Unfreeze() {
    Impl& d = *impl_;
    if (d.frozen == 0 || --d.frozen > 0) return;
    // The block is closed first, so the layout is up to date before the view and the drawing below
    // read it.
    d.CloseFrozenBlock();
    if (d.stateWaiting) {
        d.stateWaiting = false;
        d.Changed();
    }
    d.Repaint(true);
}

bool TextControl::Frozen() const { return impl_->frozen > 0; }

// --- Text lines: the document's blocks, found through its block tree ---------

namespace text_control_impl {
namespace {

// The block of a line; -1 the selection start's; invalid past the last.
QTextBlock LineBlock(const QTextDocument& document, std::int32_t line, std::int32_t selStart) {
    if (line == -1) return document.findBlock(selStart);
    if (line < 0) return QTextBlock();
    return document.findBlockByNumber(line);
}

}  // namespace
}  // namespace text_control_impl

std::int32_t TextControl::LineFromChar(std::int32_t position) const {
    const Impl& d = *impl_;
    // Positions outside the text, other than -1, are clamped: one past the end gives the last
    // line.
    const std::int32_t p = position == -1 ? d.selStart : d.Held(position);
    return d.document->findBlock(p).blockNumber();
}

std::int32_t TextControl::LineIndex(std::int32_t line) const {
    const QTextBlock block = LineBlock(*impl_->document, line, impl_->selStart);
    return block.isValid() ? block.position() : -1;
}

std::int32_t TextControl::LineLength(std::int32_t line) const {
    const QTextBlock block = LineBlock(*impl_->document, line, impl_->selStart);
    // The paragraph end is not counted. A line that does not exist also gives 0, like an empty
    // one; LineIndex tells them apart by its -1.
    return block.isValid() ? block.length() - 1 : 0;
}

std::string TextControl::LineText(std::int32_t line) const {
    const QTextBlock block = LineBlock(*impl_->document, line, impl_->selStart);
    return block.isValid() ? FromQt(block.text()) : std::string();
}

std::int32_t TextControl::TextLineCount() const { return impl_->document->blockCount(); }

namespace detail {

int TextScrollOffset(const TextControl& control) { return control.impl_->ScrollOffset(); }

int TextRepaints(const TextControl& control) { return control.impl_->repaints; }

int TextHorizontalOffset(const TextControl& control) { return control.impl_->hScroll; }

void TextScrolledTo(TextControl& control, int offset) {
    TextControl::Impl& d = *control.impl_;
    const std::vector<qreal> tops = d.LineTops();
    std::int32_t line = 0;
    for (std::size_t i = 0; i < tops.size(); ++i) {
        // Offsets are whole pixels and tops need not be: half a pixel of play lets a line with its
        // top at 35.4 count as reached at offset 35.
        if (tops[i] > offset + 0.5) break;
        line = static_cast<std::int32_t>(i);
    }
    // Changed is not called, so the view is not told of the scroll in return.
    d.firstLine = std::min(line, d.LastFirstLine(tops));
}

}  // namespace detail

}  // namespace tbx
