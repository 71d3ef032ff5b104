#pragma once
// The rich-edit text controls of the current screen's text objects: a
// table of 101 entries used from 0 without gaps, the controls made from
// the media's RTF or plain text file over their objects, links marked by
// the media's link style and reported as events, and the operations the
// script runs on a text object's contents. Operations that take an object
// id act on every entry of that id that has a control; an id without one
// does nothing. A start of -1 in a range means the current selection.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"

namespace tbx {
class TextControl;
}

namespace lv6 {

inline constexpr int kTextControlCount = 101;

struct TextControlEntry {
    std::int16_t mediaIndex = -1;
    std::int16_t objectIndex = -1;
    std::uint16_t objectId = 0;
    // The object's rectangle inset by its frame width, scene coordinates.
    tbx::Rect rect{};
    std::unique_ptr<tbx::TextControl> window;
    // Bytes of the file as read (RTF markup included).
    std::int32_t textLength = 0;
    std::uint8_t hypertext = 0;
    std::int32_t findPosition = 0;
    std::int32_t findEnd = 0;
};

// Entries 0 to LastTextControlIndex() are in use.
TextControlEntry& TextControlAt(std::int16_t index);
std::int16_t LastTextControlIndex();

// The text of the link clicked last (the script's TheHyperText).
extern std::string CurrentHyperText;

// Makes, fills and registers the control of the object over it, hidden;
// false when the object or the media is missing, the text cannot be read,
// the table is full or the control cannot be made.
bool CreateTextControl(std::int16_t mediaIndex, std::uint16_t objectId, std::uint8_t hypertext);
// Reads the media's resolved file whole into the text being loaded; the
// first error of the open, the read or the close (0 when none; an open
// error also goes to LastOSError).
tbx::OSErr LoadTextMediaFile(std::int16_t mediaIndex);
// The text being loaded and whether it is RTF (until the control took it).
const std::string& TextBeingLoaded();
bool TextBeingLoadedIsRtf();

// Turns the characters in the media's link style into links.
void MarkTextLinks(TextControlEntry& entry);
// Writes the colour (unless null or its red is exactly 1) and the style
// flags (1 bold, 2 italic, 4 underline; -1 none) to the selection; clear
// flags leave their effects as they were.
void ApplyTextCharFormat(tbx::TextControl& control, const tbx::RGBColor* color, std::int16_t flags);

void DestroyTextControls();
void ShowTextControls();
// Those of the object only (composition shows a screen's objects one by one).
void ShowTextControlsOfObject(std::int16_t objectIndex);
void UpdateTextControls();
void UpdateTextControl(std::int16_t objectIndex);
void InvalidateTextControls();
void InvalidateTextControlsInRect(const tbx::Rect& rect);
void HideTextSelections();
// A press on link text reported with its character range.
void OnTextLinkClick(std::int32_t linkStart, std::int32_t linkEnd);
void TextControlsMouseDown();
void TextControlsMouseMove();

// --- The script's operations ------------------------------------------------
void ShowTextScrollBar(std::uint16_t objectId, std::uint8_t show);
void ReplaceTextInControl(std::uint16_t objectId, std::string_view text, std::int32_t start, std::int32_t end);
bool FindTextInControl(std::uint16_t objectId, std::string_view text);
void SetTextControlFont(std::uint16_t objectId, std::string_view face, std::int32_t start, std::int32_t end);
void SetTextControlStyle(std::uint16_t objectId, std::uint8_t flags, std::int32_t start, std::int32_t end);
void SetTextControlColor(std::uint16_t objectId, const tbx::RGBColor& color, std::int32_t start, std::int32_t end);
void ScrollTextByLines(std::uint16_t objectId, std::int32_t lines);
void ScrollTextByPages(std::uint16_t objectId, std::int32_t pages);

// Controls destroyed, table, loaded text and current hypertext emptied.
void ResetTextControls();

}  // namespace lv6
