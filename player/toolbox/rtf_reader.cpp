/*
 * Fills a QTextDocument from RTF bytes, or from plain text when the bytes do not start as RTF.
 * Reader goes through the input once, sending each byte to the handling of groups, control
 * sequences or text. Control words change the current group's state or produce characters;
 * Character passes the text on to Append, which gathers a run of equal formatting until Flush
 * inserts it at the cursor. Braces save and restore the group state, while the font and colour
 * tables belong to the reader and outlast the group that filled them. ReadRtf keeps undo off
 * during all of this.
 */
#include "player/toolbox/rtf_reader.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "player/toolbox/text_encoding.h"

namespace tbx {
namespace rtf_reader_impl {
namespace {

// Past this depth a file is more likely hostile than deep: the text ends.
constexpr std::size_t kMaxGroupDepth = 100;
// In half points, as \fs counts them: 12 points.
constexpr int kDefaultHalfPoints = 24;
// Twips to pixels at the 96 dots an inch the screen is drawn at.
constexpr double kTwipsPerPixel = 15.0;
// 22 inches: wider than any page; bigger values only make layout absurd.
constexpr int kMaxTwips = 31680;

// Where the characters of the current group go: into the document, into one of the two tables, or
// nowhere.
enum class Destination : std::uint8_t { Text, Skip, FontTable, ColorTable };

// What a control word does, not how it is spelled: several spellings can share one value, as \page
// and \row do with \par.
enum class Word : std::uint8_t {
    FontTable, ColorTable, Skip, Font, DefaultFont, Red, Green, Blue,
    Foreground, Background, Highlight, Bold, Italic, Underline, UnderlineNone, Strike,
    Plain, FontSize, ParagraphDefault, Paragraph, Line, Tab, Cell,
    AlignLeft, AlignCenter, AlignRight, AlignJustify,
    LeftIndent, RightIndent, FirstIndent, SpaceBefore, SpaceAfter,
    Unicode, UnicodeSkip, Binary, Symbol,
};

// `symbol` matters only for Word::Symbol; the other entries leave it 0.
struct WordEntry {
    Word word;
    char16_t symbol = 0;
};

// \rtf, \ansi, \ansicpg and the other code-page words need no entry: every
// text is read as Windows-1252, whatever page the file names.
const std::unordered_map<std::string_view, WordEntry>& Words() {
    // Built on the first call and then shared. The keys view string literals, so they stay valid,
    // and the lookup respects case. A word not listed here is passed over, but the text of its
    // group is still read.
    static const std::unordered_map<std::string_view, WordEntry> words = {
        {"fonttbl", {Word::FontTable}},
        {"colortbl", {Word::ColorTable}},
        // Destinations that hold no body text.
        {"info", {Word::Skip}},
        {"stylesheet", {Word::Skip}},
        {"header", {Word::Skip}},
        {"headerl", {Word::Skip}},
        {"headerr", {Word::Skip}},
        {"headerf", {Word::Skip}},
        {"footer", {Word::Skip}},
        {"footerl", {Word::Skip}},
        {"footerr", {Word::Skip}},
        {"footerf", {Word::Skip}},
        {"footnote", {Word::Skip}},
        {"object", {Word::Skip}},
        {"pict", {Word::Skip}},
        {"nonshppict", {Word::Skip}},
        {"fldinst", {Word::Skip}},
        {"falt", {Word::Skip}},
        {"listtable", {Word::Skip}},
        {"listoverridetable", {Word::Skip}},
        {"revtbl", {Word::Skip}},
        {"rsidtbl", {Word::Skip}},
        {"filetbl", {Word::Skip}},
        {"latentstyles", {Word::Skip}},
        {"themedata", {Word::Skip}},
        {"colorschememapping", {Word::Skip}},
        {"datastore", {Word::Skip}},
        {"xmlnstbl", {Word::Skip}},
        {"f", {Word::Font}},
        {"deff", {Word::DefaultFont}},
        {"red", {Word::Red}},
        {"green", {Word::Green}},
        {"blue", {Word::Blue}},
        {"cf", {Word::Foreground}},
        {"cb", {Word::Background}},
        {"highlight", {Word::Highlight}},
        {"b", {Word::Bold}},
        {"i", {Word::Italic}},
        {"ul", {Word::Underline}},
        {"ulnone", {Word::UnderlineNone}},
        {"strike", {Word::Strike}},
        {"plain", {Word::Plain}},
        {"fs", {Word::FontSize}},
        {"pard", {Word::ParagraphDefault}},
        {"par", {Word::Paragraph}},
        // A page or a table row still starts a new line on screen.
        {"page", {Word::Paragraph}},
        {"row", {Word::Paragraph}},
        {"line", {Word::Line}},
        {"tab", {Word::Tab}},
        {"cell", {Word::Cell}},
        {"ql", {Word::AlignLeft}},
        {"qc", {Word::AlignCenter}},
        {"qr", {Word::AlignRight}},
        {"qj", {Word::AlignJustify}},
        {"li", {Word::LeftIndent}},
        {"ri", {Word::RightIndent}},
        {"fi", {Word::FirstIndent}},
        {"sb", {Word::SpaceBefore}},
        {"sa", {Word::SpaceAfter}},
        {"u", {Word::Unicode}},
        {"uc", {Word::UnicodeSkip}},
        {"bin", {Word::Binary}},
        {"lquote", {Word::Symbol, u'\u2018'}},
        {"rquote", {Word::Symbol, u'\u2019'}},
        {"ldblquote", {Word::Symbol, u'\u201C'}},
        {"rdblquote", {Word::Symbol, u'\u201D'}},
        {"endash", {Word::Symbol, u'\u2013'}},
        {"emdash", {Word::Symbol, u'\u2014'}},
        {"bullet", {Word::Symbol, u'\u2022'}},
    };
    return words;
}

// Runs each of the 256 bytes through Cp1252ToUtf8 once, so that later lookups are a plain index.
const std::array<char16_t, 256>& UnicodeOfCp1252() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const std::string utf8 = Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
            const QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            // Keeps one UTF-16 unit per byte; a byte that converts to nothing shows as a question
            // mark.
            t[static_cast<std::size_t>(b)] = s.isEmpty() ? u'?' : s.at(0).unicode();
        }
        return t;
    }();
    return table;
}

// Formatting as the file states it, with numbers into tables; CharFormatOf resolves them. Append
// compares whole states to decide where a run ends, so a field added here also splits runs.
struct CharState {
    int font = -1;  // -1: the default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int foreground = 0;  // colour-table indices; 0 is the automatic colour
    int background = 0;
    int highlight = 0;
    bool operator==(const CharState&) const = default;
};

// Lengths stay in twips until BlockFormatOf turns them into pixels.
struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0;  // twips
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
};

struct GroupState {
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
};

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Characters the document would take for structure (block and frame
// marks) or that no control shows.
bool IsShowable(char16_t c) {
    // Must come before the range test below, which would drop the tab with the other controls.
    if (c == u'\t') return true;
    // U+2029 would start a new block inside inserted text. U+2028 is let through, since \line
    // inserts it.
    if (c < 0x20 || c == 0x7F || c == 0x2029) return false;
    if (c >= 0xFDD0 && c <= 0xFDEF) return false;
    return c != 0xFFFE && c != 0xFFFF;
}

// Good for one run: position, state and tables start empty and are not reset. It only views the
// bytes, so they must outlive it.
class Reader {
public:
    Reader(std::string_view bytes, QTextDocument& document) : in_(bytes), cursor_(&document) {}

    // All changes to the document form one edit block. Finish runs however the loop ends, so text
    // gathered before a cut-off file or the depth limit is still inserted.
    void Run() {
        cursor_.beginEditBlock();
        while (pos_ < in_.size() && !done_) {
            const auto c = static_cast<unsigned char>(in_[pos_++]);
            switch (c) {
                case '{': OpenGroup(); break;
                case '}': CloseGroup(); break;
                case '\\': ControlSequence(); break;
                case '\r':
                // Raw line breaks in the file are not text, and they do not use up a fallback
                // character either.
                case '\n': break;
                default:
                    if (!SkippedAfterUnicode()) Byte(c);
                    break;
            }
        }
        Finish();
        cursor_.endEditBlock();
    }

private:
    void OpenGroup() {
        if (stack_.size() >= kMaxGroupDepth) {
            done_ = true;
            return;
        }
        // The current state is copied, not cleared, so the inner group starts with the outer
        // formatting.
        stack_.push_back(state_);
        skipCount_ = 0;
    }

    void CloseGroup() {
        skipCount_ = 0;
        // The last font name may lack its semicolon. This must come before the state is restored,
        // since the destination tells that a font table was being read.
        if (state_.destination == Destination::FontTable) CommitFont();
        // The group that closes the file, or one too many, ends the text.
        if (stack_.empty()) {
            done_ = true;
            return;
        }
        state_ = stack_.back();
        stack_.pop_back();
        // The outermost group has closed, so whatever follows it in the file is ignored.
        if (stack_.empty()) done_ = true;
    }

    bool SkippedAfterUnicode() {
        if (skipCount_ <= 0) return false;
        --skipCount_;
        return true;
    }

    void ControlSequence() {
        if (pos_ >= in_.size()) {
            done_ = true;
            return;
        }
        const auto c = static_cast<unsigned char>(in_[pos_]);
        if (IsLetter(c)) {
            ControlWord();
            return;
        }
        ++pos_;
        if (c == '\'') {
            int value = 0;
            int digits = 0;
            while (digits < 2 && pos_ < in_.size()) {
                const int h = HexValue(static_cast<unsigned char>(in_[pos_]));
                if (h < 0) break;
                value = value * 16 + h;
                ++digits;
                ++pos_;
            }
            // The digits are already read, so a skipped \'hh goes as one fallback character and
            // not as loose text. Fewer than two hex digits give nothing.
            if (SkippedAfterUnicode() || digits != 2) return;
            Byte(static_cast<unsigned char>(value));
            return;
        }
        if (SkippedAfterUnicode()) return;
        switch (c) {
            case '\\':
            case '{':
            case '}': Byte(c); break;
            case '~': Character(u'\u00A0'); break;
            case '-': Character(u'\u00AD'); break;
            case '_': Character(u'\u2011'); break;
            // Starred groups are dropped whole: the destination is Skip before the next word is
            // read, and the table words do not lift it.
            case '*': state_.destination = Destination::Skip; break;
            case '\r':
            // A backslash before a raw line break acts as \par.
            case '\n': EndParagraph(); break;
            default: break;
        }
    }

    void ControlWord() {
        const std::size_t start = pos_;
        while (pos_ < in_.size() && IsLetter(static_cast<unsigned char>(in_[pos_]))) ++pos_;
        const std::string_view name = in_.substr(start, pos_ - start);
        bool hasParam = false;
        bool negative = false;
        std::int64_t param = 0;
        // The minus belongs to the word only when a digit follows; otherwise it stays in the input
        // as text.
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && IsDigit(static_cast<unsigned char>(in_[pos_]))) {
            hasParam = true;
            // Further digits are still read once the value is large, so they do not end up as
            // text; the value itself is capped below.
            if (param < 1'000'000'000) param = param * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        // One space ends the word and is swallowed with it; a second one is text.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        const int value = static_cast<int>(negative ? -std::min<std::int64_t>(param, 1'000'000'000)
                                                   : std::min<std::int64_t>(param, 1'000'000'000));
        const auto found = Words().find(name);
        if (found == Words().end()) {
            // An unknown word does nothing, but it still counts as one fallback character.
            SkippedAfterUnicode();
            return;
        }
        // Binary data is never text, whatever reads it.
        if (found->second.word == Word::Binary) {
            // The data may hold braces and backslashes, so it is jumped over by its count, cut to
            // what is left of the input.
            if (hasParam && value > 0) pos_ += std::min<std::size_t>(static_cast<std::size_t>(value), in_.size() - pos_);
            SkippedAfterUnicode();
            return;
        }
        if (SkippedAfterUnicode()) return;
        Apply(found->second, hasParam, value);
    }

    void Apply(const WordEntry& entry, bool hasParam, int value) {
        CharState& chars = state_.chars;
        ParaState& para = state_.para;
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || value != 0;
        const int twips = std::clamp(value, 0, kMaxTwips);
        switch (entry.word) {
            case Word::FontTable:
                // A table inside a skipped group stays skipped.
                if (state_.destination != Destination::Skip) state_.destination = Destination::FontTable;
                break;
            case Word::ColorTable:
                if (state_.destination != Destination::Skip) {
                    state_.destination = Destination::ColorTable;
                    red_ = green_ = blue_ = 0;
                    colorGiven_ = false;
                }
                break;
            case Word::Skip: state_.destination = Destination::Skip; break;
            case Word::Font:
                if (state_.destination == Destination::FontTable) {
                    // Inside the font table \f opens a new entry, so a name still pending is
                    // stored under the old number first.
                    CommitFont();
                    fontNumber_ = value;
                } else {
                    // Elsewhere \f only notes the number; the font is looked up when the run is
                    // inserted.
                    chars.font = value;
                }
                break;
            case Word::DefaultFont: defaultFont_ = value; break;
            case Word::Red: SetComponent(red_, value); break;
            case Word::Green: SetComponent(green_, value); break;
            case Word::Blue: SetComponent(blue_, value); break;
            case Word::Foreground: chars.foreground = value; break;
            case Word::Background: chars.background = value; break;
            case Word::Highlight: chars.highlight = value; break;
            case Word::Bold: chars.bold = on; break;
            case Word::Italic: chars.italic = on; break;
            case Word::Underline: chars.underline = on; break;
            case Word::UnderlineNone: chars.underline = false; break;
            case Word::Strike: chars.strike = on; break;
            case Word::Plain: chars = CharState{}; break;
            case Word::FontSize:
                // Limits the size to 1 to 1638 points; \fs without a number goes back to the
                // default.
                chars.halfPoints = hasParam ? std::clamp(value, 2, 3276) : kDefaultHalfPoints;
                break;
            case Word::ParagraphDefault: para = ParaState{}; break;
            case Word::Paragraph: EndParagraph(); break;
            case Word::Line: Character(QChar::LineSeparator); break;
            case Word::Tab:
            case Word::Cell: Character(u'\t'); break;
            case Word::AlignLeft: para.alignment = Qt::AlignLeft; break;
            case Word::AlignCenter: para.alignment = Qt::AlignHCenter; break;
            case Word::AlignRight: para.alignment = Qt::AlignRight; break;
            case Word::AlignJustify: para.alignment = Qt::AlignJustify; break;
            case Word::LeftIndent: para.left = twips; break;
            case Word::RightIndent: para.right = twips; break;
            // Unlike the other lengths this one may be negative, for a first line that hangs out
            // to the left.
            case Word::FirstIndent: para.first = std::clamp(value, -kMaxTwips, kMaxTwips); break;
            case Word::SpaceBefore: para.before = twips; break;
            case Word::SpaceAfter: para.after = twips; break;
            case Word::Unicode: {
                // The number is a signed 16-bit value, so upper code units come negative: -10179
                // is 55357, or 0xD83D, the first half of a surrogate pair.
                const int code = value < 0 ? value + 65536 : value;
                Character(code >= 0 && code <= 0xFFFF ? static_cast<char16_t>(code) : u'?');
                skipCount_ = state_.unicodeSkip;
                break;
            }
            case Word::UnicodeSkip: state_.unicodeSkip = std::clamp(value, 0, 16); break;
            case Word::Binary: break;
            case Word::Symbol: Character(entry.symbol); break;
        }
    }

    void SetComponent(int& component, int value) {
        if (state_.destination != Destination::ColorTable) return;
        component = std::clamp(value, 0, 255);
        // Set even for a value of 0, so that black written out differs from an entry left empty.
        colorGiven_ = true;
    }

    // A byte of the file, or of \'hh: Windows-1252.
    void Byte(unsigned char b) {
        switch (state_.destination) {
            case Destination::Text: Character(UnicodeOfCp1252()[b]); break;
            case Destination::FontTable:
                if (b == ';')
                    CommitFont();
                else
                    fontName_.push_back(static_cast<char>(b));
                break;
            case Destination::ColorTable:
                if (b == ';') {
                    // An empty entry is stored as an invalid colour, so the later entries keep
                    // their numbers. Such a colour leaves the format unset.
                    colors_.push_back(colorGiven_ ? QColor(red_, green_, blue_) : QColor());
                    red_ = green_ = blue_ = 0;
                    colorGiven_ = false;
                }
                break;
            case Destination::Skip: break;
        }
    }

    void Character(char16_t c) {
        // Characters from control words can be part of a font name too. Below 0x80 the code equals
        // its Windows-1252 byte; higher ones are dropped here.
        if (state_.destination == Destination::FontTable && c < 0x80) {
            Byte(static_cast<unsigned char>(c));
            return;
        }
        if (state_.destination != Destination::Text) return;
        if (QChar::isHighSurrogate(c)) {
            if (highSurrogate_) Append(u'\uFFFD');
            highSurrogate_ = c;
            return;
        }
        if (QChar::isLowSurrogate(c)) {
            if (highSurrogate_) {
                Append(highSurrogate_);
                Append(c);
                highSurrogate_ = 0;
            } else {
                Append(u'\uFFFD');
            }
            return;
        }
        if (highSurrogate_) {
            Append(u'\uFFFD');
            highSurrogate_ = 0;
        }
        if (IsShowable(c)) Append(c);
    }

    void Append(char16_t c) {
        // Formatting is compared only when text arrives, so words that switch something on and off
        // again with nothing between them split no run.
        if (!run_.isEmpty() && !(runChars_ == state_.chars)) Flush();
        if (run_.isEmpty()) runChars_ = state_.chars;
        run_.append(QChar(c));
    }

    void Flush() {
        if (run_.isEmpty()) return;
        // The run is inserted with the formatting it was gathered under, not the current one,
        // which may already differ.
        cursor_.insertText(run_, CharFormatOf(runChars_));
        run_.clear();
    }

    void EndParagraph() {
        // A \par inside a table or a skipped group makes no paragraph.
        if (state_.destination != Destination::Text) return;
        DropLoneSurrogate();
        Flush();
        // The cursor is still in the paragraph that ends, so it gets the values in force now, at
        // its end. The new block starts plain and gets its own later.
        cursor_.setBlockFormat(BlockFormatOf(state_.para));
        cursor_.insertBlock(QTextBlockFormat(), CharFormatOf(state_.chars));
    }

    void Finish() {
        DropLoneSurrogate();
        Flush();
        cursor_.setBlockFormat(BlockFormatOf(state_.para));
    }

    void DropLoneSurrogate() {
        if (highSurrogate_ && state_.destination == Destination::Text) Append(u'\uFFFD');
        highSurrogate_ = 0;
    }

    // Called at a semicolon, at the next \f and at the end of a font table group, so it often
    // finds nothing pending. A blank name stores nothing and leaves an earlier entry alone.
    void CommitFont() {
        std::size_t first = fontName_.find_first_not_of(' ');
        std::size_t last = fontName_.find_last_not_of(' ');
        if (first != std::string::npos) {
            QString name;
            for (std::size_t i = first; i <= last; ++i)
                name.append(QChar(UnicodeOfCp1252()[static_cast<unsigned char>(fontName_[i])]));
            fonts_[fontNumber_] = name;
        }
        fontName_.clear();
    }

    QColor ColorAt(int index) const {
        // Index 0 is the automatic colour whatever the table holds. It and numbers outside the
        // table give an invalid colour.
        if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size()) return {};
        return colors_[static_cast<std::size_t>(index)];
    }

    QTextCharFormat CharFormatOf(const CharState& s) const {
        QTextCharFormat format;
        // A number the table does not hold is shown in the default font.
        auto font = fonts_.find(s.font);
        if (font == fonts_.end()) font = fonts_.find(defaultFont_);
        if (font != fonts_.end()) format.setFontFamilies({font->second});
        // Odd sizes keep their half: 25 half points are 12.5.
        format.setFontPointSize(s.halfPoints / 2.0);
        if (s.bold) format.setFontWeight(QFont::Bold);
        if (s.italic) format.setFontItalic(true);
        if (s.underline) format.setFontUnderline(true);
        if (s.strike) format.setFontStrikeOut(true);
        if (const QColor c = ColorAt(s.foreground); c.isValid()) format.setForeground(c);
        // A highlight wins over the background even when its number is not in the table; then no
        // background is set at all.
        const QColor back = s.highlight > 0 ? ColorAt(s.highlight) : ColorAt(s.background);
        if (back.isValid()) format.setBackground(back);
        return format;
    }

    // At 15 twips a pixel, a left indent of 720 with a first line of -360 gives a margin of 48 and
    // a text indent of -24.
    static QTextBlockFormat BlockFormatOf(const ParaState& p) {
        QTextBlockFormat format;
        format.setAlignment(p.alignment);
        format.setLeftMargin(p.left / kTwipsPerPixel);
        format.setRightMargin(p.right / kTwipsPerPixel);
        format.setTextIndent(p.first / kTwipsPerPixel);
        format.setTopMargin(p.before / kTwipsPerPixel);
        format.setBottomMargin(p.after / kTwipsPerPixel);
        return format;
    }

    // A view of the caller's bytes; `pos_` is the next one to read and does not pass the end.
    std::string_view in_;
    std::size_t pos_ = 0;
    bool done_ = false;
    GroupState state_;
    std::vector<GroupState> stack_;
    int skipCount_ = 0;
    // The first half of a surrogate pair waiting for its second; 0 when there is none.
    char16_t highSurrogate_ = 0;

    std::unordered_map<int, QString> fonts_;
    int defaultFont_ = 0;
    int fontNumber_ = 0;
    // Raw bytes of the name being read, turned into Unicode only in CommitFont.
    std::string fontName_;
    std::vector<QColor> colors_;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    bool colorGiven_ = false;

    QTextCursor cursor_;
    QString run_;
    // The formatting of `run_`, meaningful only while that holds text.
    CharState runChars_;
};

bool StartsAsRtf(std::string_view bytes) {
    // Blanks and line breaks before the opening brace are allowed; anything else in front makes
    // the bytes plain text.
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes.substr(first, 5) == "{\\rtf";
}

// A file named RTF that holds none is shown as the text it is.
void ReadPlainText(std::string_view bytes, QTextDocument& document) {
    const auto& unicode = UnicodeOfCp1252();
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r') {
            // A carriage return with a line feed makes one line break, and a lone one does too.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            text.append(QChar(u'\n'));
        } else if (b == '\n') {
            text.append(QChar(u'\n'));
        } else if (b != 0) {
            text.append(QChar(unicode[b]));
        }
    }
    document.setPlainText(text);
}

}  // namespace
}  // namespace rtf_reader_impl

// Whatever the document held before is replaced, whichever way the bytes are read.
void ReadRtf(std::string_view bytes, QTextDocument& document) {
    using namespace rtf_reader_impl;
    const bool undo = document.isUndoRedoEnabled();
    // Switching undo off also clears the undo history, so afterwards the caller has its own
    // setting back but no earlier step to undo.
    document.setUndoRedoEnabled(false);
    document.clear();
    if (StartsAsRtf(bytes)) {
        Reader(bytes, document).Run();
    } else {
        ReadPlainText(bytes, document);
    }
    document.setUndoRedoEnabled(undo);
}

}  // namespace tbx
