#pragma once
// The script language's help beside the script editor: a list of topic
// titles and the chosen topic's text, laid out from a small brace markup
// ("{b}bold{/b}", "{size=14}", "{code}...{/code}", ...) as a column of
// word-wrapped blocks. The help is an XML text held in memory; a topic's
// text is the first "text" element after its "title" element.

#include <cstdint>
#include <string>
#include <string_view>

#include "player/model/record_list.h"
#include "player/model/xml_reader.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

inline constexpr std::size_t kHelpTitleSize = 200;
// Longest topic text kept; a longer one is cut.
inline constexpr std::size_t kHelpTopicTextLimit = 65534;
// A run of text reaching this many characters is laid out as a block of
// its own.
inline constexpr std::size_t kHelpRunLimit = 4999;
// Characters of a tag read between its braces; the rest is ignored.
inline constexpr std::size_t kHelpTagLimit = 19;
inline constexpr int kHelpRowHeight = 16;

struct HelpTopicRecord {
    char title[kHelpTitleSize] = {};
    std::uint8_t selected = 0;
};

// The document, as loaded.
extern std::string HelpFile;
extern RecordList<HelpTopicRecord> HelpTopics;
// The text of the topic titled ShownHelpTitle, entities replaced.
extern std::string HelpTopicText;
extern std::string ShownHelpTitle;

// Answers non-zero to end the list of elements it was called for; text is
// null for an element with child elements.
using HelpElementCallback = int (*)(std::string_view name, const std::string* text);

std::int32_t CountHelpTopics();
// Past the count, the last record.
HelpTopicRecord& HelpTopicAt(std::int32_t i);
HelpTopicRecord& LastHelpTopic();

// The first selected topic decides: false when its title is the shown one
// (case ignored) or none is selected; else its title becomes the shown one.
bool TakeSelectedHelpTitle(std::string& shown);
void CopyXmlCursor(XmlCursor& to, const XmlCursor& from);
// Every element of the text in document order, nested ones after their
// parent; a non-zero answer ends only the list the element stands in.
bool WalkXmlElements(XmlCursor* cursor, const char* text, std::int32_t length, HelpElementCallback callback);
bool WalkHelpFile(HelpElementCallback callback);
// The topic search's callback: the "text" after a "title" equal to the
// shown title fills HelpTopicText.
int CollectHelpTopicText(std::string_view name, const std::string* text);

// The selected topic's text in the pane, scroll pixels up, in the current
// port. A block on a box stands the box's margin clear of the blocks above
// and below it, so that no box covers their text.
void DrawHelpText(tbx::Rect pane, std::int32_t scroll);
// The height that text needs at the pane's width; 0 for no text.
std::int32_t MeasureHelpText(tbx::Rect pane);
// The titles from row first (no bar, -1: from 0), 16 pixels a row.
void DrawHelpTopicList(tbx::Rect list, std::int32_t first);

// The document text into HelpFile and its "title" elements, in order, into
// HelpTopics, the first selected; false, with no topics, when it holds
// none.
bool LoadHelpText(std::string text);
bool LoadHelpFileFrom(std::string_view path);
// "Modules/Text/script-help-en.xml" beside the program.
bool LoadHelpFile();
std::string HelpFilePath();
// That topic alone selected (an index out of range selects none).
void ChooseHelpTopic(std::int32_t index);
void FreeHelpFile();

}  // namespace lv6
