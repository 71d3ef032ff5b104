/*
 * Loads an XML help text into memory, keeps the titles of its topics, and lays out the chosen
 * topic's marked-up text in a pane. Loading walks the elements once to collect titles and selects
 * the first. Each later draw or measure asks whether the selected title differs from the shown
 * one, and only then walks the document again to fetch that topic's text. Drawing and measuring
 * run through the same layout pass, so scroll heights follow the drawn blocks. The document, topic
 * list, shown title and topic text are globals, and freeing the help resets them together.
 */
#include "player/authoring/commands/help_viewer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "player/authoring/commands/wrapped_text.h"
#include "player/model/file_paths.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/ports_clip.h"
#include "player/model/text_ops.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

std::string HelpFile;
RecordList<HelpTopicRecord> HelpTopics;
std::string HelpTopicText;
std::string ShownHelpTitle;

namespace help_viewer_impl {
namespace {

// Set between a "title" equal to the shown one and the next "text".
bool g_helpTitleFound = false;

// Folds only the letters a to z, so the result does not depend on the locale; other bytes must
// match exactly.
bool HelpNameIs(std::string_view name, std::string_view wanted) {
    if (name.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (fold(name[i]) != fold(wanted[i])) return false;
    }
    return true;
}

// Keeps at most 199 characters, one less than the title array, which leaves room for the closing
// zero. The topic search cuts titles the same way, so an overlong title still equals its stored
// copy.
std::string_view HelpTitleCut(std::string_view title) { return title.substr(0, kHelpTitleSize - 1); }

// Stops at the first zero, or at the end of the array if there is none, so the view never reads
// past the record. The view points into the record and lasts only as long as it does.
std::string_view TitleOf(const HelpTopicRecord& topic) {
    const char* end = std::find(topic.title, topic.title + kHelpTitleSize, '\0');
    return std::string_view(topic.title, static_cast<std::size_t>(end - topic.title));
}

// The toolbox's text drawing takes "&" as a prefix mark; the help means it
// literally.
std::string EscapeHelpAmpersands(const std::string& run) {
    std::string out;
    out.reserve(run.size() + 8);
    for (char c : run) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

// The state of one pass over a topic's text. Characters gather in run until a tag, the length
// limit or the end flushes them as one block in the style then in force, and top moves down to
// that block's bottom.
struct HelpLayout {
    tbx::Rect pane{};
    bool draw = false;
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t lastBottom = 0;
    tbx::RGBColor colour{0, 0, 0};
    std::optional<tbx::RGBColor> background;
    std::int16_t size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool produced = false;
    // The block above stood on a box, which reaches this far below it.
    std::int32_t boxBelow = 0;
    std::string run;

    // Closing tags that end an indent come back here instead of undoing their own step, so one
    // closing tag drops the indents of all tags still open.
    void PaneMargins() {
        left = pane.left + 5;
        right = pane.right - 5;
    }
    void MoveIn(int by) {
        left += by;
        right -= by;
    }

    void Flush() {
        produced = false;
        if (!run.empty()) {
            const std::string text = EscapeHelpAmpersands(run);
            // A box reaches past its text above and below: the blocks make
            // room for it, so that no box covers the text of another.
            const std::int32_t boxAround = background ? kWrappedTextBoxMargin : 0;
            // Pages grow past what a Rect can hold.
            const std::int32_t blockTop = top + boxBelow + boxAround;
            // The rectangle starts one pixel high, and its bottom is read back after the call as
            // the next top. Take a margin of 4 and top at 100: a boxed block starts at 104, and if
            // it ends at 130, a plain block after it starts at 134 and a boxed one at 138.
            tbx::WinRect block{left, blockTop, right, blockTop + 1};
            const tbx::RGBColor* back = background ? &*background : nullptr;
            produced = draw ? DrawWrappedText(block, text, bold, italic, underline, colour, back, size, pane)
                            : MeasureWrappedText(block, text, bold, italic, underline, size);
            // A block that was not produced leaves top and the box margin as they were, so it
            // takes no room in the column.
            if (produced) {
                top = block.bottom;
                boxBelow = boxAround;
                lastBottom = top + boxBelow;
            }
        }
        run.clear();
    }

    void ApplyTag(std::string_view tag, bool closing) {
        // The limit covers name, equal sign and value together. The closing slash has already been
        // taken off by the caller.
        tag = tag.substr(0, kHelpTagLimit);
        const std::size_t equal = tag.find('=');
        const std::string_view name = tag.substr(0, equal);
        const std::optional<std::string_view> value =
            equal == std::string_view::npos ? std::nullopt : std::optional<std::string_view>(tag.substr(equal + 1));
        if (HelpNameIs(name, "b")) {
            bold = !closing;
        } else if (HelpNameIs(name, "size")) {
            if (closing) {
                size = 10;
            } else if (value) {
                const int points = ParseSize(*value);
                // A malformed size arrives as 0 and fails this range check, so the size in force
                // stays.
                if (points >= 1 && points <= 96) size = static_cast<std::int16_t>(points);
            }
        } else if (HelpNameIs(name, "Line")) {
            // Blocks already stack under each other, so a break straight after laid-out text adds
            // nothing. In "a{Line}{Line}b" the first tag has just flushed "a" and does nothing;
            // the second finds nothing flushed and starts the next run with a line break, which
            // leaves a blank line above "b".
            if (!produced) run = "\r\n";
        } else if (HelpNameIs(name, "color")) {
            if (closing) {
                colour = ThemeColor(8);
            } else if (value) {
                if (HelpNameIs(*value, "blue")) colour = ThemeColor(10);
                else if (HelpNameIs(*value, "red")) colour = ThemeColor(12);
                else if (HelpNameIs(*value, "black")) colour = ThemeColor(8);
            }
        } else if (HelpNameIs(name, "i")) {
            italic = !closing;
        } else if (HelpNameIs(name, "u")) {
            underline = !closing;
        } else if (HelpNameIs(name, "code")) {
            if (closing) {
                PaneMargins();
                background.reset();
            } else {
                background = ThemeColor(6);
                MoveIn(25);
            }
        } else if (HelpNameIs(name, "coment")) {
            colour = ThemeColor(8);
            if (closing) {
                PaneMargins();
                background.reset();
            } else {
                background = ThemeColor(11);
                MoveIn(20);
            }
        } else if (HelpNameIs(name, "atention")) {
            if (closing) {
                PaneMargins();
            } else {
                colour = ThemeColor(12);
                MoveIn(20);
            }
            // Both the opening and the closing tag take away a box left by an earlier tag, so this
            // text stands without one.
            background.reset();
        } else if (HelpNameIs(name, "DocLink")) {
            bold = underline = !closing;
            colour = ThemeColor(closing ? 8 : 10);
            if (closing) PaneMargins();
            else MoveIn(20);
        }
    }

    // Digits only; anything else is no size.
    static int ParseSize(std::string_view value) {
        // Three digits at most keep the sum far from overflow. "14" gives 1, then 1 * 10 + 4 = 14.
        if (value.empty() || value.size() > 3) return 0;
        int n = 0;
        for (char c : value) {
            if (c < '0' || c > '9') return 0;
            n = n * 10 + (c - '0');
        }
        return n;
    }

    // False when the pass ends early (an unclosed brace, or past the pane).
    bool Run(const std::string& text) {
        std::size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '{') {
                // Text before the tag must be laid out before the tag changes the style; otherwise
                // it would take on the new style.
                Flush();
                // Blocks only move down, so once top is below the pane nothing further can show.
                // This ends a drawing pass with true; a measuring pass has to reach the end to
                // learn the full height.
                if (draw && top > pane.bottom) return true;
                std::size_t start = i + 1;
                const bool closing = start < text.size() && text[start] == '/';
                if (closing) ++start;
                const std::size_t end = text.find('}', start);
                if (end == std::string::npos) return false;
                ApplyTag(std::string_view(text).substr(start, end - start), closing);
                i = end + 1;
                continue;
            }
            // Line breaks in the source are dropped, as is a stray closing brace. Only tags and
            // word wrapping start new lines.
            if (c != '}' && c != '\r' && c != '\n') {
                run += c;
                if (run.size() >= kHelpRunLimit) {
                    Flush();
                    if (draw && top > pane.bottom) return true;
                }
            }
            ++i;
        }
        Flush();
        return true;
    }
};

std::int32_t LayOutHelpText(const tbx::Rect& pane, std::int32_t scroll, bool draw) {
    // This call updates ShownHelpTitle, which the collecting callback compares against, so it must
    // come before the walk. The old text is cleared first, so a topic without text shows nothing.
    if (TakeSelectedHelpTitle(ShownHelpTitle)) {
        HelpTopicText.clear();
        WalkHelpFile(CollectHelpTopicText);
    }
    if (HelpTopicText.empty()) return 0;
    HelpLayout layout;
    layout.pane = pane;
    layout.draw = draw;
    layout.colour = tbx::RGBColor{0, 0, 0};
    layout.PaneMargins();
    // Drawing starts 10 pixels below the pane's top, less the scroll: a pane at 20 scrolled by 30
    // starts at 0. Measuring starts at 10, so its result is a height and not a port position.
    layout.top = draw ? pane.top - scroll + 10 : 10;
    const bool whole = layout.Run(HelpTopicText);
    // A pass that ran through gets 40 pixels of space below the last block; one stopped by an
    // unclosed brace does not.
    return whole ? layout.lastBottom + 40 : layout.lastBottom;
}

// The text of every "title" element in document order.
int AppendHelpTopic(std::string_view name, const std::string* text) {
    if (!HelpNameIs(name, "title") || !text) return 0;
    HelpTopicRecord record;
    const std::string_view title = HelpTitleCut(*text);
    // No zero is copied, but the record starts zeroed and the cut title leaves its last byte
    // alone, so the title is terminated.
    std::memcpy(record.title, title.data(), title.size());
    HelpTopics.Append(record, 10);
    return 0;
}

}  // namespace
}  // namespace help_viewer_impl

using namespace help_viewer_impl;

std::int32_t CountHelpTopics() { return HelpTopics.Count(); }

HelpTopicRecord& HelpTopicAt(std::int32_t i) { return HelpTopics.At(i); }

HelpTopicRecord& LastHelpTopic() { return HelpTopics.Last(); }

bool TakeSelectedHelpTitle(std::string& shown) {
    for (std::int32_t i = 0; i < HelpTopics.Count(); ++i) {
        const HelpTopicRecord& topic = HelpTopics.At(i);
        if (!topic.selected) continue;
        const std::string_view title = TitleOf(topic);
        // The text already held belongs to this title, so repeated drawing does not walk the
        // document again.
        if (HelpNameIs(title, shown)) return false;
        shown = std::string(title);
        return true;
    }
    return false;
}

void CopyXmlCursor(XmlCursor& to, const XmlCursor& from) { to = from; }

// Keeps its own stack of cursors, one for each open list of siblings, and calls back for the
// element on top. Answers true even when the text holds no element or the callback ended a list.
bool WalkXmlElements(XmlCursor* cursor, const char* text, std::int32_t length, HelpElementCallback callback) {
    XmlCursor first;
    if (!cursor) cursor = &first;
    if (!FindXmlElement(*cursor, text, length)) return true;
    // One cursor a level, the deepest last: nesting costs memory, not stack.
    std::vector<XmlCursor> levels(1);
    CopyXmlCursor(levels.back(), *cursor);
    // Looks for the next sibling in the text after the current element, and drops the level when
    // there is none.
    auto advance = [&levels] {
        std::int32_t restLength = 0;
        const char* rest = GetXmlRemainder(levels.back(), restLength);
        if (!FindXmlElement(levels.back(), rest, restLength)) levels.pop_back();
    };
    while (!levels.empty()) {
        // A copy, because the steps below move or remove the cursor on top of the stack.
        const XmlCursor element = levels.back();
        const std::string name = GetXmlElementName(element);
        if (!HasXmlChildElements(element)) {
            const std::string content = GetXmlElementText(element);
            if (callback(name, &content) != 0) levels.pop_back();
            else advance();
            continue;
        }
        // A non-zero answer for a parent also skips its children, since they are pushed only
        // further down.
        if (callback(name, nullptr) != 0) {
            levels.pop_back();
            continue;
        }
        // The parent's level moves on before its children are pushed on top. With a holding b and
        // followed by c, the stack goes from a to c, then c with b above it, so b is visited
        // before c.
        if (!GetXmlContentEnd(element)) levels.pop_back();
        else advance();
        std::int32_t contentLength = 0;
        const char* content = GetXmlContent(element, contentLength);
        XmlCursor child;
        NewXmlCursor(child);
        if (FindXmlElement(child, content, contentLength)) levels.push_back(child);
    }
    return true;
}

bool WalkHelpFile(HelpElementCallback callback) {
    XmlCursor cursor;
    NewXmlCursor(cursor);
    const bool walked =
        WalkXmlElements(&cursor, HelpFile.data(), static_cast<std::int32_t>(HelpFile.size()), callback);
    DisposeXmlCursor(cursor);
    return walked;
}

int CollectHelpTopicText(std::string_view name, const std::string* text) {
    if (HelpNameIs(name, "title")) {
        if (text && HelpTitleCut(*text) == ShownHelpTitle) {
            HelpTopicText.clear();
            g_helpTitleFound = true;
        } else {
            // Another topic's title ends the match, so that topic's text is not taken for the
            // shown one.
            g_helpTitleFound = false;
        }
        return 0;
    }
    if (!HelpNameIs(name, "text") || !g_helpTitleFound) return 0;
    // The cut comes before the replacements, so the limit counts each five-character mark in full.
    HelpTopicText = text ? text->substr(0, kHelpTopicTextLimit) : std::string();
    ReplaceAllSubstrings(HelpTopicText, "&001;", "<");
    ReplaceAllSubstrings(HelpTopicText, "&002;", ">");
    g_helpTitleFound = false;
    // Ends the list holding this text. Outer lists go on, but the cleared flag keeps their texts
    // out unless the title comes up again.
    return 1;
}

void DrawHelpText(tbx::Rect pane, std::int32_t scroll) { LayOutHelpText(pane, scroll, true); }

std::int32_t MeasureHelpText(tbx::Rect pane) { return LayOutHelpText(pane, 0, false); }

void DrawHelpTopicList(tbx::Rect list, std::int32_t first) {
    first = std::max<std::int32_t>(first, 0);
    tbx::ClipRect(list);
    // One row more than fits whole, for a row cut at the bottom: a list 100 pixels high gives 100
    // / 16 + 1 = 7.
    const std::int32_t rows = (list.bottom - list.top) / kHelpRowHeight + 1;
    tbx::Rect row = tbx::MakeRect(list.left + 1, list.top, list.right - 1, list.top + kHelpRowHeight);
    const std::int32_t end = std::min(CountHelpTopics(), first + rows);
    for (std::int32_t i = first; i < end; ++i) {
        const HelpTopicRecord& topic = HelpTopicAt(i);
        tbx::Rect box = row;
        tbx::InsetRect(&box, 1, 1);
        const tbx::RGBColor fill = ThemeColor(topic.selected ? 34 : 9);
        tbx::RGBForeColor(&fill);
        tbx::PaintRect(&box);
        tbx::ForeColor(topic.selected ? tbx::whiteColor : tbx::blackColor);
        tbx::Rect text = row;
        tbx::InsetRect(&text, 5, 0);
        DrawTextInRect(0, &text, 1, TitleOf(topic), 0, 0, -1);
        tbx::ForeColor(tbx::blackColor);
        row.top += kHelpRowHeight;
        row.bottom += kHelpRowHeight;
        if (row.top > list.bottom) break;
    }
    // Undoes the clip set to the list above, so that later drawing is not confined to it.
    ResetClip();
}

bool LoadHelpText(std::string text) {
    // Also forgets the shown title. Without that, a new document whose first topic has the same
    // title would count as already shown, and its text would not be fetched.
    FreeHelpFile();
    HelpFile = std::move(text);
    // Works in place on HelpFile and must come before the walk, which reads the same bytes.
    BlankXmlProlog(HelpFile.data(), static_cast<std::int32_t>(HelpFile.size()));
    WalkHelpFile(AppendHelpTopic);
    if (HelpTopics.Empty()) return false;
    HelpTopics.At(0).selected = 1;
    return true;
}

bool LoadHelpFileFrom(std::string_view path) {
    // Binary mode keeps the bytes as they are in the file. A file that does not open also drops
    // the help loaded before.
    std::ifstream in{std::string(path), std::ios::binary};
    if (!in) {
        FreeHelpFile();
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return LoadHelpText(content.str());
}

std::string HelpFilePath() {
    const std::string program = PlayerFilePath();
    const std::size_t slash = program.find_last_of('/');
    // "/opt/app/player" gives "/opt/app"; a program path without a slash gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : program.substr(0, slash);
    return folder + "/Modules/Text/script-help-en.xml";
}

bool LoadHelpFile() { return LoadHelpFileFrom(HelpFilePath()); }

void ChooseHelpTopic(std::int32_t index) {
    // Only the marks change here; the topic's text follows at the next draw or measure.
    for (std::int32_t i = 0; i < HelpTopics.Count(); ++i) HelpTopics.At(i).selected = i == index ? 1 : 0;
}

void FreeHelpFile() {
    HelpFile.clear();
    HelpFile.shrink_to_fit();
    HelpTopics.FreeStorage();
    HelpTopicText.clear();
    ShownHelpTitle.clear();
    g_helpTitleFound = false;
}

}  // namespace lv6
