/*
 * Keeps the rich-edit controls that lie over text objects in a fixed table, and carries the
 * script's edits and link presses to them. CreateTextControl takes the next entry, lets
 * LoadTextMediaFile put the file's bytes in a shared buffer, hands them to a new control and
 * empties the buffer again. Later operations walk the entries from 0 to g_last and pass over those
 * without a control. A link press selects its range, reads the text back from the control, posts
 * two events and stores the text in CurrentHyperText.
 */
#include "player/runtime/text_controls.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/vocabulary_lists.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/text_control.h"
#include "player/toolbox/user.h"

namespace lv6 {

std::string CurrentHyperText;

namespace text_controls_impl {
namespace {

std::array<TextControlEntry, kTextControlCount> g_entries;
// -1 for an empty table, so that the walks from 0 to g_last make no turn. CreateTextControl raises
// it by one and lowers it again when there is no player window.
std::int16_t g_last = -1;
// The text between its read and the control taking it.
std::string g_loading;
// Set from the file's path at each load. It outlives g_loading, which is emptied once the control
// has the text, and holds until the next load or the reset.
bool g_loadingRtf = false;

// Without ENM_LINK a rich-edit control sends no notice of presses on link text.
constexpr std::uint32_t kTextEventMask = tbx::ENM_KEYEVENTS | tbx::ENM_MOUSEEVENTS | tbx::ENM_LINK;
// The selection is read up to this length and then cut to kLinkNameLength, so a link of 40 bytes
// is reported by its first 30.
constexpr std::size_t kLinkTextRead = 511;
constexpr std::size_t kLinkNameLength = 30;
constexpr std::int16_t kHyperTextCallLine = 24;

// The control goes first, while the other fields still describe it. The assignment then restores
// the defaults, which also sets the find position back to 0.
void FreeEntry(TextControlEntry& entry) {
    entry.window.reset();
    entry = TextControlEntry{};
}

// Each component cut to its high byte, as the control keeps colours.
tbx::RGBColor HighBytes(const tbx::RGBColor& c) {
    // Multiplying by 0x101 repeats the high byte in both halves: 0x12FF becomes 0x1212, and 0xFFFF
    // stays 0xFFFF.
    const auto cut = [](std::uint16_t v) { return static_cast<std::uint16_t>((v >> 8) * 0x101); };
    return tbx::RGBColor{cut(c.red), cut(c.green), cut(c.blue)};
}

// GetMouse answers in the coordinates of the current port, so the player's port is made current
// for the call and the caller's is put back. Without a player port the answer is in the caller's
// port.
tbx::Point MouseInPlayerPort() {
    const tbx::GrafPtr saved = tbx::GetPort();
    if (PlayerPort) tbx::SetPort(PlayerPort);
    tbx::Point at{};
    tbx::GetMouse(&at);
    tbx::SetPort(saved);
    return at;
}

// Every entry of the id that has a control, in table order.
template <typename Act>
void ForEachControlOf(std::uint16_t objectId, Act act) {
    for (std::int16_t i = 0; i <= g_last; ++i) {
        TextControlEntry& entry = g_entries[static_cast<std::size_t>(i)];
        if (entry.objectId == objectId && entry.window) act(entry);
    }
}

// The test for a control is made here, so an act may use entry.window without one of its own.
template <typename Act>
void ForEachControl(Act act) {
    for (std::int16_t i = 0; i <= g_last; ++i) {
        TextControlEntry& entry = g_entries[static_cast<std::size_t>(i)];
        if (entry.window) act(entry);
    }
}

// Callers do not put the old selection back: a range set for one operation is still selected when
// a later one comes with a start of -1.
void SelectRange(tbx::TextControl& control, std::int32_t start, std::int32_t end) {
    if (start != -1) control.SetSelection(start, end);
}

// Needs an entry with a control, as it makes no test. The area is marked in the player's window
// and in its host window where there is one; the control itself is marked even without a player
// window.
void InvalidateEntry(TextControlEntry& entry) {
    if (PlayerWindow) {
        InvalWindowRect(PlayerWindow, entry.rect);
        if (tbx::HWND window = tbx::GetHostWindowOfPort(PlayerWindow))
            tbx::InvalidateHostRect(window, &entry.rect, false);
    }
    entry.window->Invalidate();
}

// Characters of a text once its line ends are counted as the control
// counts them.
std::int32_t ControlLength(std::string_view text) {
    std::int32_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Steps over the first half of a CR LF pair so that the pair counts once: "a\r\nb" has 4
        // bytes and gives 3.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++n;
    }
    return n;
}

struct LinkEffects {
    bool bold;
    bool italic;
    bool underline;
};
// Entry n - 1 belongs to link style n: style 1 is bold and underlined, style 6 underlined only,
// style 7 all three. MarkTextLinks tests for 1 to 7 before it indexes.
constexpr std::array<LinkEffects, 7> kLinkStyles = {{
    {true, false, true},
    {true, false, false},
    {false, true, true},
    {false, true, false},
    {true, true, false},
    {false, false, true},
    {true, true, true},
}};

}  // namespace
}  // namespace text_controls_impl

using namespace text_controls_impl;

// An index outside the table is held to its nearest end, -1 to entry 0 and 200 to entry 100. The
// caller gets a reference in each case and has to compare with LastTextControlIndex() to learn
// whether the entry is in use.
TextControlEntry& TextControlAt(std::int16_t index) {
    return g_entries[static_cast<std::size_t>(std::clamp<int>(index, 0, kTextControlCount - 1))];
}
std::int16_t LastTextControlIndex() { return g_last; }
const std::string& TextBeingLoaded() { return g_loading; }
bool TextBeingLoadedIsRtf() { return g_loadingRtf; }

// Once the file is open, a failed step skips the steps after it but not the close, so the file
// reference is not left open.
tbx::OSErr LoadTextMediaFile(std::int16_t mediaIndex) {
    g_loading.clear();
    const tbx::FSSpec file = ResolvedMediaFile(mediaIndex);
    std::string folded = file.hostPath;
    // The path is raised to capitals so that ".rtf" and ".Rtf" match too. The parameter is
    // unsigned because toupper does not accept the negative values that bytes above 127 can have
    // as plain char.
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    g_loadingRtf = folded.find(".RTF") != std::string::npos;

    std::int16_t ref = 0;
    tbx::OSErr err = tbx::FSpOpenDF(file, tbx::fsRdPerm, &ref);
    if (err != tbx::noErr) {
        LastOSError = err;
        return err;
    }
    std::int32_t size = 0;
    err = tbx::SetFPos(ref, tbx::fsFromStart, 0);
    if (err == tbx::noErr) err = tbx::GetEOF(ref, &size);
    if (err == tbx::noErr) {
        std::string buffer(static_cast<std::size_t>(std::max(0, size)) + 5, '\0');
        std::int32_t count = size;
        err = tbx::FSRead(ref, &count, buffer.data());
        // FSRead hands back how much it read. Cutting to that count keeps the buffer's spare zero
        // bytes out of the text.
        buffer.resize(static_cast<std::size_t>(std::clamp(count, 0, size)));
        g_loading = std::move(buffer);
    }
    // A failed read must not pass for a whole text: its error stands
    // before the close's.
    const tbx::OSErr closed = tbx::FSClose(ref);
    if (err == tbx::noErr) err = closed;
    if (err != tbx::noErr) g_loading.clear();
    return err;
}

// The checks and the read come before an entry is taken, so a failure there leaves the table as it
// was. A missing player window is found only later, and the entry is then given back.
bool CreateTextControl(std::int16_t mediaIndex, std::uint16_t objectId, std::uint8_t hypertext) {
    if (objectId == 65535 || mediaIndex < 0 || mediaIndex > TheScenario.LastMediaIndex) return false;
    const std::int16_t objectIndex = ObjectIndexFromId(objectId);
    if (objectIndex < 0) return false;
    // The table does not grow: a 102nd text object stands as a placeholder.
    if (g_last >= kTextControlCount - 1) return false;
    if (LoadTextMediaFile(mediaIndex) != tbx::noErr) {
        g_loading.clear();
        return false;
    }

    const std::int16_t index = ++g_last;
    TextControlEntry& entry = g_entries[static_cast<std::size_t>(index)];
    // An entry given back by an earlier call still has its rectangle and text length; clearing it
    // keeps them from the new control.
    FreeEntry(entry);
    entry.mediaIndex = mediaIndex;
    entry.objectIndex = objectIndex;
    entry.objectId = objectId;
    entry.hypertext = hypertext;
    // Taken now because g_loading is emptied below, while MarkTextLinks needs the length as its
    // upper bound.
    entry.textLength = static_cast<std::int32_t>(g_loading.size());

    const ObjectRecord& object = ObjectListAt(objectIndex);
    tbx::Rect rect = object.Bounds();
    const int frame = object.Frame();
    tbx::InsetRect(&rect, frame, frame);
    entry.rect = rect;

    // Lowering g_last gives the entry back and keeps the table without gaps. The id becomes 65535,
    // which this function refuses for an object.
    if (!PlayerWindow) {
        entry.mediaIndex = entry.objectIndex = -1;
        entry.objectId = 65535;
        --g_last;
        g_loading.clear();
        return false;
    }
    entry.window = std::make_unique<tbx::TextControl>(PlayerWindow, rect);
    tbx::TextControl& control = *entry.window;

    // The text has to be in the control before MarkTextLinks runs, since that looks for styled
    // characters already there.
    if (g_loadingRtf)
        control.SetRtf(g_loading);
    else
        control.SetPlainText(g_loading);
    control.SetBackground(HighBytes(object.BackColor()));
    control.SetEventMask(kTextEventMask);
    // For a text media the DirectToScreen field decides whether the scroll bar shows.
    control.ShowScrollBar(MediaListAt(mediaIndex).DirectToScreen() != 0);
    if (hypertext) {
        MarkTextLinks(entry);
        // As a real press at the control's corner.
        control.MouseDown(tbx::Point{rect.top, rect.left});
    }
    control.HideSelection(true);
    g_loading.clear();
    // clear() may keep the memory of a long file; this asks for it to be given back.
    g_loading.shrink_to_fit();
    return true;
}

// A style outside 1 to 7 marks no links, but the selection still goes to the start and is hidden.
void MarkTextLinks(TextControlEntry& entry) {
    if (!entry.window) return;
    tbx::TextControl& control = *entry.window;
    const std::int16_t style = MediaListAt(entry.mediaIndex).Value();
    if (style >= 1 && style <= 7) {
        // The upper position is one past the file's length, 101 for 100 bytes. The largest 32-bit
        // length is passed as it is, because adding one would overflow.
        const LinkEffects& effects = kLinkStyles[static_cast<std::size_t>(style - 1)];
        // Positions run to the file's length, markup included: held to the
        // text by the control.
        control.MarkLinks(effects.bold, effects.italic, effects.underline,
                          entry.textLength >= 0x7FFFFFFF ? entry.textLength : entry.textLength + 1);
    }
    control.SetSelection(0, 0);
    control.HideSelection(true);
}

void ApplyTextCharFormat(tbx::TextControl& control, const tbx::RGBColor* color, std::int16_t flags) {
    tbx::TextFormatChange change;
    // Declared outside the test because change.color points to it until ApplyToSelection has run.
    tbx::RGBColor shown{};
    if (color && color->red != 1) {
        shown = HighBytes(*color);
        change.color = &shown;
    }
    if (flags != -1) {
        change.bold = (flags & 1) != 0;
        change.italic = (flags & 2) != 0;
        change.underline = (flags & 4) != 0;
    }
    control.ApplyToSelection(change);
}

void DestroyTextControls() {
    // Goes over the whole table and not just to g_last, so that an entry given back by
    // CreateTextControl is cleared as well.
    for (TextControlEntry& entry : g_entries) {
        FreeEntry(entry);
        entry.mediaIndex = -1;
        entry.objectIndex = -1;
    }
    g_last = -1;
}

void ShowTextControls() {
    ForEachControl([](TextControlEntry& entry) {
        entry.window->Show(true);
        entry.window->Update();
    });
}

void ShowTextControlsOfObject(std::int16_t objectIndex) {
    ForEachControl([objectIndex](TextControlEntry& entry) {
        // Compares the object's index in the list, where the script's operations compare its id.
        if (entry.objectIndex != objectIndex) return;
        entry.window->Show(true);
        entry.window->Update();
    });
}

void UpdateTextControls() {
    ForEachControl([](TextControlEntry& entry) { entry.window->Update(); });
}

void UpdateTextControl(std::int16_t objectIndex) {
    ForEachControl([objectIndex](TextControlEntry& entry) {
        if (entry.objectIndex == objectIndex) entry.window->Update();
    });
}

void InvalidateTextControls() {
    ForEachControl([](TextControlEntry& entry) { InvalidateEntry(entry); });
}

void InvalidateTextControlsInRect(const tbx::Rect& rect) {
    ForEachControl([&rect](TextControlEntry& entry) {
        tbx::Rect meet{};
        if (tbx::SectRect(entry.rect, rect, &meet)) InvalidateEntry(entry);
    });
}

void HideTextSelections() {
    ForEachControl([](TextControlEntry& entry) { entry.window->HideSelection(true); });
}

void OnTextLinkClick(std::int32_t linkStart, std::int32_t linkEnd) {
    if (linkStart == 0 && linkEnd == 0) return;
    const tbx::Point mouse = MouseInPlayerPort();
    for (std::int16_t i = 0; i <= g_last; ++i) {
        TextControlEntry& entry = g_entries[static_cast<std::size_t>(i)];
        // The range does not say which control it came from, so the entry is found by the mouse.
        // The walk goes on after a hit: where hypertext controls overlap, each one under the mouse
        // reports its own text at that range.
        if (!entry.hypertext || !entry.window || !tbx::PtInRect(mouse, entry.rect)) continue;
        tbx::TextControl& control = *entry.window;
        control.HideSelection(false);
        control.SetSelection(linkStart, linkEnd);
        std::string text = control.SelectedText(kLinkTextRead);
        if (text.empty()) continue;
        if (text.size() > kLinkNameLength) text.resize(kLinkNameLength);
        const std::int16_t objectIndex = ObjectIndexFromId(entry.objectId);
        // Without a vocabulary line the fixed English name is used, so the second event still has
        // a name.
        std::string call = Services().GetVocabularyString(kEventNameList, kHyperTextCallLine);
        if (call.empty()) call = "HyperText call";
        // The link's own text is posted first as an event name, then the general call. Both carry
        // the same object, and CurrentHyperText gets the same cut text as the first.
        PostEvent(0, kEventNamed, objectIndex, text, 0, 0, 0, 0, nullptr);
        PostEvent(0, kEventNamed, objectIndex, call, 0, 0, 0, 0, nullptr);
        CurrentHyperText = text;
    }
}

void TextControlsMouseDown() {
    const tbx::Point mouse = MouseInPlayerPort();
    for (std::int16_t i = 0; i <= g_last; ++i) {
        const TextControlEntry& entry = g_entries[static_cast<std::size_t>(i)];
        // The press is only looked at: the control itself takes it.
        if (entry.hypertext && entry.window && tbx::PtInRect(mouse, entry.rect)) break;
    }
}

void TextControlsMouseMove() { (void)MouseInPlayerPort(); }

void ShowTextScrollBar(std::uint16_t objectId, std::uint8_t show) {
    ForEachControlOf(objectId, [show](TextControlEntry& entry) { entry.window->ShowScrollBar(show != 0); });
}

void ReplaceTextInControl(std::uint16_t objectId, std::string_view text, std::int32_t start, std::int32_t end) {
    ForEachControlOf(objectId, [&](TextControlEntry& entry) {
        SelectRange(*entry.window, start, end);
        entry.window->ReplaceSelection(text);
    });
}

// Searches each control of the id from its findPosition to its end and stops at the first control
// with a hit. A miss sets that control's position back to 0, so the next call searches it from the
// top.
bool FindTextInControl(std::uint16_t objectId, std::string_view text) {
    for (std::int16_t i = 0; i <= g_last; ++i) {
        TextControlEntry& entry = g_entries[static_cast<std::size_t>(i)];
        if (entry.objectId != objectId || !entry.window) continue;
        tbx::TextControl& control = *entry.window;
        // Measured at each call, as ReplaceTextInControl may have changed the length since the
        // last one.
        entry.findEnd = control.TextLength();
        const std::int32_t hit = control.Find(text, entry.findPosition, entry.findEnd);
        if (hit < 0) {
            entry.findPosition = 0;
            continue;
        }
        // The end is counted as the control counts: "a\r\nb" found at 10 selects 10 to 13, where
        // the byte count would reach 14.
        control.SetSelection(hit, hit + ControlLength(text));
        entry.findPosition = hit;
        return true;
    }
    return false;
}

void SetTextControlFont(std::uint16_t objectId, std::string_view face, std::int32_t start, std::int32_t end) {
    // The change holds a pointer to a string, so the view is copied once here and the copy
    // outlives each ApplyToSelection.
    const std::string name(face);
    ForEachControlOf(objectId, [&](TextControlEntry& entry) {
        SelectRange(*entry.window, start, end);
        tbx::TextFormatChange change;
        change.face = &name;
        entry.window->ApplyToSelection(change);
    });
}

void SetTextControlStyle(std::uint16_t objectId, std::uint8_t flags, std::int32_t start, std::int32_t end) {
    ForEachControlOf(objectId, [&](TextControlEntry& entry) {
        SelectRange(*entry.window, start, end);
        // The flags are unsigned, so 255 arrives as 255 and is not taken for the -1 that means
        // none.
        ApplyTextCharFormat(*entry.window, nullptr, flags);
    });
}

void SetTextControlColor(std::uint16_t objectId, const tbx::RGBColor& color, std::int32_t start, std::int32_t end) {
    ForEachControlOf(objectId, [&](TextControlEntry& entry) {
        SelectRange(*entry.window, start, end);
        // A colour whose red is exactly 1 is not written, though the range has been selected by
        // then.
        ApplyTextCharFormat(*entry.window, &color, -1);
    });
}

void ScrollTextByLines(std::uint16_t objectId, std::int32_t lines) {
    ForEachControlOf(objectId, [lines](TextControlEntry& entry) { entry.window->ScrollLines(lines); });
}

void ScrollTextByPages(std::uint16_t objectId, std::int32_t pages) {
    ForEachControlOf(objectId, [pages](TextControlEntry& entry) {
        // A page is the control's height divided by 20, in lines: a height of 190 gives 9, so 2
        // pages scroll 18 lines. Below a height of 20 it is 0.
        const std::int32_t perPage = (entry.rect.bottom - entry.rect.top) / 20;
        // The product is formed in 64 bits, so that a large page count does not overflow the
        // multiplication.
        entry.window->ScrollLines(static_cast<std::int32_t>(static_cast<std::int64_t>(pages) * perPage));
    });
}

// CurrentHyperText is emptied here and not by DestroyTextControls, so the last link's text
// outlives its control when only the controls go.
void ResetTextControls() {
    DestroyTextControls();
    g_loading.clear();
    g_loadingRtf = false;
    CurrentHyperText.clear();
}

}  // namespace lv6
