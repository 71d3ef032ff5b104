#include "player/toolbox/text_control.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <vector>

#include "player/toolbox/font_engine.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/qt_storage.h"
#include "player/toolbox/rtf_reader.h"
#include "player/toolbox/text_control_view.h"
#include "player/toolbox/text_encoding.h"

namespace tbx {

namespace text_control_impl {
namespace {

// The face as the text asked for it; the family shown is its resolution.
constexpr int kFaceProperty = QTextFormat::UserProperty + 1;
constexpr int kLinkProperty = QTextFormat::UserProperty + 2;
constexpr int kDefaultPixelSize = 13;  // 10 points
constexpr qreal kDocumentMargin = 2;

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
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            normal.push_back(c);
        }
    }
    return ToQt(normal);
}

std::string FromQt(QString text) {
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
    text.replace(QChar::LineSeparator, QLatin1Char('\v'));
    return Utf8ToCp1252(text.toStdString());
}

QColor QtColor(RGBColor c) { return QColor(c.red >> 8, c.green >> 8, c.blue >> 8); }

bool IsBold(const QTextCharFormat& f) { return f.fontWeight() > QFont::Medium; }

QFont DefaultFont() {
    QFont font(QString::fromStdString(fonts::ResolveFamily("Arial")));
    font.setPixelSize(kDefaultPixelSize);
    return font;
}

}  // namespace
}  // namespace text_control_impl

using namespace text_control_impl;

struct TextControl::Impl {
    GrafPtr parent = nullptr;
    Rect bounds{};
    HWND notify = nullptr;
    std::uint32_t eventMask = 0;
    std::unique_ptr<QTextDocument> document;
    std::int32_t selStart = 0;
    std::int32_t selEnd = 0;
    bool selectionHidden = false;
    std::int32_t firstLine = 0;
    bool scrollBar = false;
    RGBColor background{65535, 65535, 65535};
    bool shown = false;
    std::int32_t pressAnchor = -1;
    // Declared last: goes before the document it shows.
    std::unique_ptr<detail::TextControlView> view;

    int Width() const { return std::max(0, bounds.right - bounds.left); }
    int Height() const { return std::max(0, bounds.bottom - bounds.top); }
    int TextWidth() const { return std::max(1, Width() - (scrollBar ? kTextScrollBarWidth : 0)); }
    std::int32_t Length() const { return std::max(0, document->characterCount() - 1); }
    std::int32_t Held(std::int32_t p) const { return std::clamp<std::int32_t>(p, 0, Length()); }

    void Relayout() {
        if (document->textWidth() != TextWidth()) document->setTextWidth(TextWidth());
    }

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

    void Changed() {
        if (view) view->StateChanged();
    }

    void Notify(std::uint32_t code, std::uint32_t message, WPARAM wParam, LPARAM lParam, std::int32_t start,
                std::int32_t end) {
        if (!notify || !IsHostWindow(notify)) return;
        NotifyMessage& n = g_notifyRing[g_notifyNext++ % g_notifyRing.size()];
        n = NotifyMessage{};
        n.header.from = nullptr;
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
        const std::int32_t c = at.x() < x ? p - 1 : p;
        return c < 0 || c >= Length() ? -1 : c;
    }

    QPointF ToText(Point where) const {
        return QPointF(where.h - bounds.left, where.v - bounds.top + ScrollOffset());
    }

    bool InsideText(Point where) const {
        return where.h >= bounds.left && where.h < bounds.left + TextWidth() && where.v >= bounds.top &&
               where.v < bounds.bottom;
    }

    bool LinkAt(std::int32_t p) const {
        if (p < 0 || p >= Length()) return false;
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
        std::vector<Run> runs;
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QTextCharFormat format = f.charFormat();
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

    void ContentReplaced() {
        selStart = selEnd = 0;
        firstLine = 0;
        Relayout();
        Changed();
    }
};

TextControl::TextControl(GrafPtr parent, const Rect& bounds) : impl_(std::make_unique<Impl>()) {
    EnsureGuiApplication();
    impl_->parent = parent;
    impl_->bounds = bounds;
    impl_->notify = parent ? GetHostWindowOfPort(parent) : nullptr;
    impl_->document = std::make_unique<QTextDocument>();
    impl_->document->setUndoRedoEnabled(false);
    impl_->document->setDocumentMargin(kDocumentMargin);
    impl_->document->setDefaultFont(DefaultFont());
    impl_->Relayout();
    impl_->view = detail::MakeTextControlView(*this);
}

TextControl::~TextControl() { impl_->view.reset(); }

GrafPtr TextControl::Parent() const { return impl_->parent; }
Rect TextControl::Bounds() const { return impl_->bounds; }
void TextControl::SetNotifyWindow(HWND window) { impl_->notify = window; }
HWND TextControl::NotifyWindow() const { return impl_->notify; }
void TextControl::SetEventMask(std::uint32_t mask) { impl_->eventMask = mask; }
std::uint32_t TextControl::EventMask() const { return impl_->eventMask; }

void TextControl::SetPlainText(std::string_view text) {
    impl_->document->setPlainText(PlainToQt(text));
    impl_->ContentReplaced();
}

void TextControl::SetRtf(std::string_view bytes) {
    impl_->document->clear();
    ReadRtf(bytes, *impl_->document);
    impl_->ResolveFaces();
    impl_->ContentReplaced();
}

std::int32_t TextControl::TextLength() const { return impl_->Length(); }
std::string TextControl::Text() const { return TextRange(0, impl_->Length()); }

std::string TextControl::TextRange(std::int32_t start, std::int32_t end) const {
    if (end < start) std::swap(start, end);
    return FromQt(impl_->Cursor(start, end).selectedText());
}

void TextControl::SetSelection(std::int32_t start, std::int32_t end) {
    Impl& d = *impl_;
    const std::int32_t length = d.Length();
    if (start < 0) {
        d.selStart = d.selEnd = length;
    } else {
        if (end < 0 || end > length) end = length;
        start = std::min(start, length);
        if (end < start) std::swap(start, end);
        d.selStart = start;
        d.selEnd = end;
    }
    d.Changed();
}

std::int32_t TextControl::SelectionStart() const { return impl_->selStart; }
std::int32_t TextControl::SelectionEnd() const { return impl_->selEnd; }

std::string TextControl::SelectedText(std::size_t maxCharacters) const {
    const std::int32_t end =
        std::min<std::int64_t>(impl_->selEnd, static_cast<std::int64_t>(impl_->selStart) + static_cast<std::int64_t>(
                                                                                              std::min<std::size_t>(maxCharacters, 0x7FFFFFFF)));
    return TextRange(impl_->selStart, end);
}

void TextControl::ReplaceSelection(std::string_view text) {
    Impl& d = *impl_;
    const QTextCharFormat format = d.Cursor(d.selStart, std::min(d.selStart + 1, d.Length())).charFormat();
    QTextCursor c = d.Cursor(d.selStart, d.selEnd);
    c.insertText(PlainToQt(text), format);
    d.selStart = d.selEnd = c.position();
    d.Relayout();
    d.HoldFirstLine();
    d.Changed();
}

void TextControl::HideSelection(bool hide) {
    impl_->selectionHidden = hide;
    impl_->Changed();
}
bool TextControl::SelectionHidden() const { return impl_->selectionHidden; }

TextCharFormat TextControl::CharFormatAt(std::int32_t position) const {
    const Impl& d = *impl_;
    const std::int32_t p = d.Held(position);
    const QTextCharFormat f =
        p < d.Length() ? d.Cursor(p, p + 1).charFormat() : QTextCursor(d.document.get()).charFormat();
    TextCharFormat out;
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
    return out;
}

TextCharFormat TextControl::SelectionFormat() const {
    const Impl& d = *impl_;
    if (d.selStart == d.selEnd && d.selStart > 0) return CharFormatAt(d.selStart - 1);
    return CharFormatAt(d.selStart);
}

void TextControl::ApplyToSelection(const TextFormatChange& change) {
    Impl& d = *impl_;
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
    if (d.selStart == d.selEnd) return;
    QTextCursor c = d.Cursor(d.selStart, d.selEnd);
    c.mergeCharFormat(f);
    d.Relayout();
    d.Changed();
    if (d.view) d.view->Repaint(false);
}

void TextControl::MarkLinks(bool bold, bool italic, bool underline, std::int32_t end) {
    Impl& d = *impl_;
    const std::int32_t last = d.Held(end);
    std::vector<std::pair<int, int>> runs;
    for (QTextBlock b = d.document->begin(); b.isValid() && b.position() < last; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = fragment.position();
            if (start >= last) break;
            const QTextCharFormat f = fragment.charFormat();
            if (IsBold(f) != bold || f.fontItalic() != italic || f.fontUnderline() != underline) continue;
            const int stop = std::min(start + fragment.length(), last);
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
    if (!d.LinkAt(position)) return false;
    std::int32_t s = position;
    std::int32_t e = position + 1;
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
    if (hit.isNull() || hit.selectionEnd() > limit) return -1;
    return hit.selectionStart();
}

std::int32_t TextControl::LineCount() const { return static_cast<std::int32_t>(impl_->LineTops().size()); }
std::int32_t TextControl::FirstVisibleLine() const { return impl_->firstLine; }

void TextControl::ScrollLines(std::int32_t lines) {
    Impl& d = *impl_;
    const std::int32_t last = d.LastFirstLine(d.LineTops());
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
    if (d.eventMask & ENM_MOUSEEVENTS) d.Notify(EN_MSGFILTER, WM_LBUTTONDOWN, keys, at, 0, 0);
    std::int32_t caret = d.Length();
    if (d.InsideText(where)) {
        const int hit = d.document->documentLayout()->hitTest(d.ToText(where), Qt::FuzzyHit);
        if (hit >= 0) caret = d.Held(hit);
    }
    d.selStart = d.selEnd = caret;
    d.pressAnchor = caret;
    d.Changed();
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
    d.selStart = std::min(d.pressAnchor, d.Held(hit));
    d.selEnd = std::max(d.pressAnchor, d.Held(hit));
    d.Changed();
}

void TextControl::KeyDown(int virtualKey) {
    Impl& d = *impl_;
    if (d.eventMask & ENM_KEYEVENTS)
        d.Notify(EN_MSGFILTER, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), LPARAM{1}, 0, 0);
}

void TextControl::Draw(GrafPtr port) const {
    const Impl& d = *impl_;
    if (!port || !port->pixMap || d.Width() <= 0 || d.Height() <= 0) return;
    const PixMap* pm = port->pixMap;
    if (pm->pixelSize != 32 || !pm->baseAddr) return;
    // Over the port's own pixels, not a copy of them.
    QImage image(pm->baseAddr, pm->width, pm->height, pm->rowBytes, QImage::Format_ARGB32);
    const Rect& origin = pm->bounds;
    QPainter painter(&image);
    painter.translate(-origin.left, -origin.top);
    const QRect box(d.bounds.left, d.bounds.top, d.Width(), d.Height());
    painter.setClipRect(box);
    painter.fillRect(box, QtColor(d.background));

    const int offset = d.ScrollOffset();
    const int textWidth = std::min(d.TextWidth(), d.Width());
    painter.save();
    painter.setClipRect(QRect(box.left(), box.top(), textWidth, box.height()), Qt::IntersectClip);
    painter.translate(box.left(), box.top() - offset);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(0, offset, textWidth, box.height());
    if (!d.selectionHidden && d.selStart != d.selEnd) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = d.Cursor(d.selStart, d.selEnd);
        selection.format.setBackground(QColor(0, 120, 215));
        selection.format.setForeground(Qt::white);
        context.selections.append(selection);
    }
    d.document->documentLayout()->draw(&painter, context);
    painter.restore();

    if (d.scrollBar && d.Width() > kTextScrollBarWidth) {
        const QRect track(box.right() + 1 - kTextScrollBarWidth, box.top(), kTextScrollBarWidth, box.height());
        painter.fillRect(track, QColor(240, 240, 240));
        const qreal total = std::max<qreal>(d.document->documentLayout()->documentSize().height(), box.height());
        const int thumbHeight = std::max(8, static_cast<int>(box.height() * box.height() / total));
        const int thumbTop = static_cast<int>((box.height() - thumbHeight) * (total > box.height() ? offset / (total - box.height()) : 0));
        painter.fillRect(QRect(track.left() + 3, track.top() + std::min(thumbTop, box.height() - thumbHeight),
                               kTextScrollBarWidth - 6, thumbHeight),
                         QColor(190, 190, 190));
    }
}

void TextControl::Update() {
    if (!impl_->shown) return;
    Draw(impl_->parent);
    if (impl_->view) impl_->view->Repaint(true);
}

void TextControl::Invalidate() {
    if (impl_->view) impl_->view->Repaint(false);
}

QTextDocument& TextControl::Document() { return *impl_->document; }

namespace detail {

int TextScrollOffset(const TextControl& control) { return control.impl_->ScrollOffset(); }

void TextScrolledTo(TextControl& control, int offset) {
    TextControl::Impl& d = *control.impl_;
    const std::vector<qreal> tops = d.LineTops();
    std::int32_t line = 0;
    for (std::size_t i = 0; i < tops.size(); ++i) {
        if (tops[i] > offset + 0.5) break;
        line = static_cast<std::int32_t>(i);
    }
    d.firstLine = std::min(line, d.LastFirstLine(tops));
}

}  // namespace detail

}  // namespace tbx
