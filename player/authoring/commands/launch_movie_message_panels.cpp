/*
 * Defines the settings panels of a group of command types as tables of rows and registers each
 * under its type number. A row joins a control kind, a rectangle, the command word or text it
 * edits and a caption entry; its modes or a condition decide when it shows. Controls that the
 * shared kinds do not cover are given as three functions: one fills the laid-out control from
 * EditedCommand, one draws it and one answers a press. The Layout and Draw functions at the end
 * only pass a type number on to the shared panel code, so those numbers must agree with the
 * registered ones.
 */
#include "player/authoring/commands/launch_movie_message_panels.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_input.h"
#include "player/authoring/commands/command_panels.h"
#include "player/model/file_dialogs.h"
#include "player/model/interface_drawing.h"
#include "player/model/layers.h"
#include "player/model/message_table.h"
#include "player/model/snapshot_files.h"
#include "player/model/skin_controls.h"
#include "player/model/string_records.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace launch_movie_message_panels_impl {
namespace {

// Numbers of message lists. An entry in one of them supplies a caption or a choice's text.
constexpr std::int16_t kCursorList = 104;
constexpr std::int16_t kVariablesList = 2124;
constexpr std::int16_t kMailList = 2130;
constexpr std::int16_t kFlashList = 2138;
constexpr std::int16_t kOpenDocumentList = 2137;
// Added to a mode to get its entry in the list: modes 1, 2 and 3 read entries 9, 10 and 11.
constexpr std::int16_t kFlashModeK = 8;
// A list's entries are counted up to the first missing one, no further.
constexpr std::int16_t kMaxListEntries = 99;

// The command stores a position in this table, counted from 1, so changing the order would change
// what existing commands ask for.
const char* const kInfoItems[] = {"QuickTimeVersion",  "QuickTimeCapture", "QuickTimeEffects",
                                  "QuickTimeImage",    "QuickTimeMPEG4",   "QuickTimeMPEG",
                                  "QuickTimeMusic",    "QuickTimeStreaming", "QuickTimeVR"};
// Must equal the number of names above; it bounds both the lookup and the menu.
constexpr std::int32_t kInfoItemCount = 9;

using Items = std::vector<std::pair<std::string, std::int32_t>>;

// A word has 32 bits but a string id only the low 16: 0x00010005 gives 5.
std::uint16_t Low16(std::int32_t word) { return static_cast<std::uint16_t>(word & 0xFFFF); }

std::string StringTextOf(std::int32_t word) {
    // A negative index means the word names no string, and the text is then empty.
    const std::int16_t i = StringIndexFromId(Low16(word));
    return i < 0 ? std::string() : StringListAt(i).Text();
}

// Entry n of a list, none past the 16 bits an entry number holds.
std::string EntryText(std::int64_t entry, std::int16_t list) {
    // The entry comes in as 64 bits so that a caller can add an offset to a full 32-bit word
    // before this range check, without overflow.
    if (entry < 0 || entry > INT16_MAX) return {};
    return GetMessageText(static_cast<std::int16_t>(entry), list);
}

// The name at a layer index: the last layer past the end, none below 0.
std::string LayerName(std::int32_t index) {
    const std::int16_t count = LayerListCount();
    if (index < 0 || count <= 0) return {};
    // With three layers, index 7 gives the name of layer 2. Only the shown name is clamped; the
    // command's word is not touched.
    return LayerListAt(static_cast<std::int16_t>(index >= count ? count - 1 : index)).Name();
}

std::string InfoItem(std::int32_t item) {
    // The table is read at item - 1, so item 1 is the first name; 0 and 10 both give an empty
    // text.
    return item >= 1 && item <= kInfoItemCount ? kInfoItems[item - 1] : std::string();
}

void Popup(const LaidPanelControl& c) { DrawSkinPopupMenu(&c.rect, c.text); }
void ValueField(const LaidPanelControl& c) { DrawValueField(&c.rect, c.text, "", 0, -1); }

// Shared by the popups here: each item pairs a shown text with the value to store. Without a
// choice nothing is written.
void ChooseAndWrite(const LaidPanelControl& c, const PanelBinding& binding, const Items& items) {
    if (const std::optional<std::int32_t> value = ChoosePanelItem(c.rect, items)) ChangePanelWord(binding, *value);
}

// The text of the string a word names, typed over its field; a string is
// made when the word names none, its id written in the same undo step.
void EditStringOfWord(const tbx::Rect& field, int n) { EditPanelString(field, n); }

// --- Custom controls ---------------------------------------------------------------

// Type 18: entry p2 of the cursor list, empty for -1.
const PanelCustomControl kCursorPopup{
    [](const PanelControlRow&, LaidPanelControl& laid) {
        const std::int32_t cursor = EditedCommand.P(2);
        // The state has only 16 bits. A cursor outside their positive range gives state 0 and an
        // empty text, while the command keeps its word.
        laid.state = static_cast<std::int16_t>(cursor >= 0 && cursor <= INT16_MAX ? cursor : 0);
        laid.text = EntryText(cursor, kCursorList);
    },
    Popup,
    [](const LaidPanelControl& c, const PanelControlRow&, tbx::Point) {
        Items items;
        // The menu starts at entry 1 and ends at the first empty one. Each item's value is its
        // entry number, so the name shown afterwards is the one chosen.
        for (std::int16_t entry = 1; entry <= kMaxListEntries; ++entry) {
            std::string text = GetMessageText(entry, kCursorList);
            if (text.empty()) break;
            items.emplace_back(std::move(text), entry);
        }
        ChooseAndWrite(c, BindParam(2), items);
    }};

// Type 20: the layer at index p3.
const PanelCustomControl kLayerPopup{
    [](const PanelControlRow&, LaidPanelControl& laid) { laid.text = LayerName(EditedCommand.P(3)); },
    Popup,
    [](const LaidPanelControl& c, const PanelControlRow&, tbx::Point) {
        Items items;
        // Items carry the layer's index counted from 0, the same number the name lookup takes.
        for (std::int16_t i = 0; i < LayerListCount(); ++i) items.emplace_back(LayerListAt(i).Name(), i);
        ChooseAndWrite(c, BindParam(3), items);
    }};

// A whole number typed into a value field (types 37 and 184); a text that
// is no number beeps and changes nothing.
void PressDecimalField(const LaidPanelControl& c, const PanelControlRow& row, tbx::Point) {
    // No value means the typing was not taken over, and the word stays as it is.
    const std::optional<std::string> typed = CommandEditorEditText(c.rect, c.text, 11);
    if (!typed) return;
    std::int32_t value = 0;
    const char* end = typed->data() + typed->size();
    // Reads a plain decimal number with an optional minus sign. The whole text must be used up:
    // "-12" is stored, while "12a" stops before the end and a number beyond 32 bits reports an
    // error, so both beep.
    const auto [stop, error] = std::from_chars(typed->data(), end, value);
    if (typed->empty() || error != std::errc{} || stop != end) {
        tbx::User().Beep();
        return;
    }
    ChangePanelWord(row.binding, value);
}

const PanelCustomControl kDecimalField{
    [](const PanelControlRow& row, LaidPanelControl& laid) {
        // Reads the word through the row's binding, which the press also writes, so one control
        // serves any bound word.
        laid.text = std::to_string(PanelWord(EditedCommand, row.binding));
    },
    ValueField, PressDecimalField};

// Type 181: item p0 of the nine; none past them, the word kept.
const PanelCustomControl kInfoItemPopup{
    [](const PanelControlRow&, LaidPanelControl& laid) {
        const std::int32_t item = EditedCommand.P(0);
        // A number outside the table gives state 0 and no text, but laying out does not correct
        // the word.
        laid.state = static_cast<std::int16_t>(item >= 1 && item <= kInfoItemCount ? item : 0);
        laid.text = InfoItem(item);
    },
    Popup,
    [](const LaidPanelControl& c, const PanelControlRow&, tbx::Point) {
        Items items;
        for (std::int32_t item = 1; item <= kInfoItemCount; ++item) items.emplace_back(InfoItem(item), item);
        ChooseAndWrite(c, BindParam(0), items);
    }};

// Type 182: the address string with the list's entry 0 as its unit.
const PanelCustomControl kMailField{
    [](const PanelControlRow&, LaidPanelControl& laid) { laid.text = StringTextOf(EditedCommand.P(1)); },
    [](const LaidPanelControl& c) { DrawValueField(&c.rect, c.text, GetMessageText(0, kMailList), 0, -1); },
    [](const LaidPanelControl& c, const PanelControlRow&, tbx::Point) { EditStringOfWord(c.rect, 1); }};

// Type 184: its modes are in its own list, its caption in another's.
const std::vector<std::int32_t> kFlashModes = {1, 2, 3};
const PanelCustomControl kFlashModePopup{
    [](const PanelControlRow&, LaidPanelControl& laid) {
        // Widened before the addition, because p0 can be any 32-bit value and adding 8 to the
        // largest would overflow. Mode 2 gives entry 10.
        const std::int64_t entry = static_cast<std::int64_t>(EditedCommand.P(0)) + kFlashModeK;
        laid.state = static_cast<std::int16_t>(entry >= 0 && entry <= INT16_MAX ? entry : 0);
        laid.text = EntryText(entry, kFlashList);
    },
    Popup,
    [](const LaidPanelControl& c, const PanelControlRow&, tbx::Point) {
        Items items;
        for (const std::int32_t mode : kFlashModes) items.emplace_back(EntryText(mode + kFlashModeK, kFlashList), mode);
        ChooseAndWrite(c, BindParam(0), items);
    }};

// Type 17's small check boxes have no title (entry 0 would read the
// list's first line).
const PanelCustomControl kBareBox{
    [](const PanelControlRow& row, LaidPanelControl& laid) {
        // Only exactly 1 counts as on, drawn as state 2. A word holding 5 shows as off, and the
        // next press sets it to 1.
        laid.state = PanelWord(EditedCommand, row.binding) == 1 ? 2 : 0;
    },
    [](const LaidPanelControl& c) { DrawSkinToggle(&c.rect, c.state, "", 0); },
    [](const LaidPanelControl&, const PanelControlRow& row, tbx::Point) {
        ChangePanelWord(row.binding, PanelWord(EditedCommand, row.binding) == 1 ? 0 : 1);
    }};

// Type 184's check box is on while p4 is not 1; on writes 0.
const PanelCustomControl kInvertedBox{
    [](const PanelControlRow& row, LaidPanelControl& laid) {
        // The reverse of the plain box: 0, or any number but 1, shows as on. A press then writes 1
        // and turns it off, and the next press writes 0.
        laid.state = EditedCommand.P(4) != 1 ? 2 : 0;
        // The title comes from the entry in the row's k, not from its caption number.
        laid.text = GetMessageText(static_cast<std::int16_t>(row.k), PanelRowList(row));
    },
    [](const LaidPanelControl& c) { DrawSkinToggle(&c.rect, c.state, c.text, 0); },
    [](const LaidPanelControl&, const PanelControlRow&, tbx::Point) {
        ChangePanelWord(BindParam(4), EditedCommand.P(4) != 1 ? 1 : 0);
    }};

// Type 186: the document's path, chosen in the open dialog.
const PanelCustomControl kDocumentPopup{
    [](const PanelControlRow&, LaidPanelControl& laid) { laid.text = EditedCommand.TextParam(); },
    Popup,
    [](const LaidPanelControl&, const PanelControlRow&, tbx::Point) {
        FSSpec spec;
        ChooseDocumentFile(spec);
        // Any file will do: the dialog's kind only sorts player documents.
        if (spec.hostPath.empty() || spec.hostPath == EditedCommand.TextParam()) return;
        // The function given away owns its copy of the path and does not refer to the local file
        // record.
        ChangeEditedCommand([path = spec.hostPath](CommandRecord& r) { r.SetTextParam(path); });
    }};

// --- Rows ----------------------------------------------------------------------------

PanelRect Box(int l, int t, int r, int b) {
    // All four edges are measured from the panel's left and top, so the control keeps its size
    // when the panel is wider: Box(100, 10, 260, 30) is 160 by 20.
    return {FromL(static_cast<std::int16_t>(l)), FromT(static_cast<std::int16_t>(t)), FromL(static_cast<std::int16_t>(r)),
            FromT(static_cast<std::int16_t>(b))};
}
// Right edge from P's right: (l+l, t+t, r+r, t+b).
PanelRect Wide(int l, int t, int r, int b) {
    // The right edge follows the panel's, and a negative offset keeps it inside. In a panel 300
    // wide, Wide(5, 25, -5, 125) runs from 5 to 295.
    return {FromL(static_cast<std::int16_t>(l)), FromT(static_cast<std::int16_t>(t)), FromR(static_cast<std::int16_t>(r)),
            FromT(static_cast<std::int16_t>(b))};
}


// The mode popup stands in the first row and edits p0. The choices are moved into the row, which
// then owns them.
PanelControlRow Mode(std::int32_t k, std::vector<std::int32_t> choices, std::int16_t caption = 1) {
    PanelControlRow row = PanelRow(kPanelModePopup, PanelColumnRow(1), BindParam(0), caption);
    row.k = k;
    row.choices = std::move(choices);
    return row;
}

// The target is kept in p1. Row and caption are given separately because they need not match: type
// 35 puts it in row 1 with caption 2, type 184 in row 2 with caption 1.
PanelControlRow Target(int n, std::int16_t caption = 2) {
    return PanelRow(kPanelTargetPopup, PanelColumnRow(n), BindParam(1), caption);
}

PanelControlRow Custom(const PanelCustomControl& control, PanelRect rect, PanelBinding binding, std::int16_t caption) {
    PanelControlRow row = PanelRow(kPanelCustom, rect, binding, caption);
    // The row keeps only the address, so the control must outlive it. The controls passed here are
    // constants that live as long as the program.
    row.custom = &control;
    return row;
}

// Limits a row to the listed modes or, with except set, to all the others. The row comes in by
// value, so the changed copy must be used; the one passed in stays as it was.
PanelControlRow In(PanelControlRow row, std::vector<std::int32_t> modes, bool except = false) {
    row.modes = std::move(modes);
    row.exceptModes = except;
    return row;
}

// Text without a word behind it, hence the empty binding; the row's k carries the alignment.
PanelControlRow FreeText(PanelRect rect, std::int16_t entry, std::int32_t alignment) {
    PanelControlRow row = PanelRow(kPanelFreeText, rect, PanelBinding{}, entry);
    row.k = alignment;
    return row;
}

// The list given here serves the panel's rows; a row can name a list of its own, as the mode popup
// of type 184 does.
CommandPanelDefinition Panel(std::int16_t list, std::vector<PanelControlRow> rows) {
    CommandPanelDefinition d;
    d.list = list;
    d.rows = std::move(rows);
    return d;
}

CommandPanelDefinition LaunchPanel() {
    return Panel(2122, {Mode(2, {1, 2, 4, 5}), PanelRow(kPanelTextField, PanelColumnRow(2), kBindText, 2)});
}

CommandPanelDefinition MovieVRPanel() {
    // Each small box stands left of the number field it goes with, on the same line. Their words
    // are not neighbours: p2 goes with p6, p3 with the real number, p4 with p9 and p5 with p10.
    return Panel(2115, {Target(1, 1),
                        Custom(kBareBox, Box(30, 37, 46, 53), BindParam(2), 0),
                        PanelRow(kPanelNumberField, PanelColumnRow(2), BindParam(6), 2),
                        Custom(kBareBox, Box(30, 62, 46, 77), BindParam(3), 0),
                        PanelRow(kPanelNumberField, PanelColumnRow(3), kBindReal, 3),
                        Custom(kBareBox, Box(30, 87, 46, 102), BindParam(4), 0),
                        PanelRow(kPanelNumberField, PanelColumnRow(4), BindParam(9), 4),
                        Custom(kBareBox, Box(30, 112, 46, 128), BindParam(5), 0),
                        PanelRow(kPanelNumberField, PanelColumnRow(5), BindParam(10), 5),
                        PanelRow(kPanelCheckBox, Box(100, 135, 260, 151), BindParam(0), 6)});
}

CommandPanelDefinition CursorPanel() {
    // Target and cursor show only in mode 5; the other modes need nothing but the popup.
    return Panel(2125, {Mode(3, {1, 2, 3, 5}), In(Target(2), {5}),
                        In(Custom(kCursorPopup, PanelColumnRow(3), BindParam(2), 3), {5})});
}

CommandPanelDefinition InternetPanel() {
    // A line of free text serves as heading, so the string area below it has caption 0 and takes
    // the panel's full width.
    return Panel(2123, {FreeText(Wide(5, 10, -5, 20), 1, 0),
                        PanelRow(kPanelStringArea, Wide(5, 25, -5, 125), BindString(1), 0)});
}

CommandPanelDefinition ScreenPanel() {
    // True for modes 1 to 3 of those offered, which alone show the time and the check box. Modes 8
    // and 9 put the layer popup into the same second row, which works because the two conditions
    // never hold together.
    const auto timed = [](const CommandRecord& c) { return c.P(0) < 4; };
    PanelControlRow time = PanelRow(kPanelNumberField, PanelColumnRow(2), BindParam(1), 2);
    time.shownWhen = timed;
    PanelControlRow flag = PanelRow(kPanelCheckBox, Box(100, 65, 280, 81), BindParam(2), 3);
    flag.shownWhen = timed;
    return Panel(2126, {Mode(3, {1, 2, 3, 5, 6, 8, 9}), time, flag,
                        In(Custom(kLayerPopup, PanelColumnRow(2), BindParam(3), 13), {8, 9})});
}

CommandPanelDefinition MessagePanel() {
    PanelControlRow mode = Mode(5, {1, 2, 4});
    mode.captionColour = -1;
    // The target stands in the third row, under the text field, though it is listed before it.
    // Captions follow the list's entries, not the rows: row 3 has caption 2 and row 2 caption 3.
    PanelControlRow target = In(Target(3), {2});
    target.captionColour = -1;
    PanelControlRow icon = PanelRow(kPanelIcon, Box(265, 35, 285, 55), PanelBinding{}, 0);
    icon.k = 100;
    // Hidden in mode 4 only, so of the modes offered, 1 and 2 show the slider and the check box
    // below it.
    PanelControlRow delay = In(PanelRow(kPanelSlider, PanelColumnRow(4), BindParam(2), 4), {4}, true);
    delay.maximum = 1000;
    return Panel(2127, {mode, target, PanelRow(kPanelTextField, PanelColumnRow(2), kBindText, 3), icon, delay,
                        In(PanelRow(kPanelCheckBox, Box(100, 110, 260, 126), BindParam(3), 5), {4}, true)});
}

CommandPanelDefinition MovieAdjustPanel() {
    // Both rectangles are used by several rows. Those sharing one have separate modes, so at most
    // one of them shows at a time; a new mode must keep to this, or controls would lie on top of
    // each other.
    const PanelRect a = Box(100, 60, 190, 80);
    const PanelRect b = Box(100, 85, 190, 105);
    // The number fields in the first rectangle all edit p2 and differ only in caption, so a number
    // typed in mode 3 is still there under another caption in mode 5 or 6.
    return Panel(2114, {Mode(8, {1, 2, 3, 5, 6, 8, 9, 10, 11}), Target(2),
                        In(PanelRow(kPanelNumberField, a, BindParam(2), 3), {3}),
                        In(PanelRow(kPanelNumberField, a, BindParam(2), 4), {5}),
                        In(PanelRow(kPanelNumberField, b, BindParam(3), 7), {5}),
                        In(PanelRow(kPanelNumberField, a, BindParam(2), 5), {6}),
                        In(PanelRow(kPanelNumberField, a, BindParam(2), 6), {10, 11}),
                        In(PanelRow(kPanelCheckBox, Box(100, 85, 260, 101), BindParam(4), 8), {10})});
}

CommandPanelDefinition InputPanel() {
    // No row here depends on the mode: target and variable show in both.
    return Panel(2128, {Mode(3, {1, 2}), Target(2), PanelRow(kPanelVariablePopup, PanelColumnRow(3), BindParam(2), 3)});
}

CommandPanelDefinition MovieBasicPanel() {
    // The modes that hide the number field and the check boxes, which leaves them to modes 1 and
    // 3. The target has a rule of its own and is hidden only in mode 4.
    const std::vector<std::int32_t> still = {2, 4};
    return Panel(2113, {Mode(6, {1, 2, 3, 4}), In(Target(2), {4}, true),
                        In(PanelRow(kPanelNumberField, PanelColumnRow(3), BindParam(2), 3), still, true),
                        In(PanelRow(kPanelCheckBox, Box(100, 85, 260, 101), BindParam(3), 4), still, true),
                        In(PanelRow(kPanelCheckBox, Box(100, 106, 260, 122), BindParam(5), 5), still, true),
                        In(PanelRow(kPanelCheckBox, Box(100, 127, 260, 143), BindParam(4), 6), still, true)});
}

CommandPanelDefinition VariablesPanel() {
    // The variable is p1 and the text a string named by p2. The area's caption is a separate free
    // text at its left, so its own caption is 0.
    return Panel(kVariablesList, {PanelRow(kPanelVariablePopup, PanelColumnRow(1), BindParam(1), 1),
                                  FreeText(Box(5, 35, 95, 55), 2, 2),
                                  PanelRow(kPanelStringArea, Wide(100, 35, -5, 120), BindString(2), 0)});
}

// The movie basic panel's rectangles: a press is read by the edited type.
CommandPanelDefinition Type36Panel() {
    // Hides the shared rows in modes 2 and 4. Mode 4 still has a p2 field in the same place but
    // with caption 11, while mode 2 shows only the popup and the target.
    const std::vector<std::int32_t> more = {2, 4};
    return Panel(2132, {Mode(6, {1, 2, 3, 4}), Target(2),
                        In(PanelRow(kPanelNumberField, PanelColumnRow(3), BindParam(2), 11), {4}),
                        In(PanelRow(kPanelNumberField, PanelColumnRow(3), BindParam(2), 3), more, true),
                        In(PanelRow(kPanelCheckBox, Box(100, 106, 260, 122), BindParam(5), 5), more, true),
                        In(PanelRow(kPanelCheckBox, Box(100, 127, 260, 143), BindParam(4), 6), more, true)});
}

CommandPanelDefinition DuplicateObjectPanel() {
    // The two decimal fields stand side by side on one line and edit p3 and p4. As they take whole
    // numbers with a sign, negative values can be entered.
    return Panel(2139, {Target(1, 1), PanelRow(kPanelTextField, PanelColumnRow(2), kBindText, 2),
                        Custom(kDecimalField, Box(100, 70, 150, 90), BindParam(3), 3),
                        Custom(kDecimalField, Box(210, 70, 260, 90), BindParam(4), 4)});
}

CommandPanelDefinition QuickTimeInfoPanel() {
    CommandPanelDefinition d = Panel(kVariablesList, {Custom(kInfoItemPopup, Box(100, 10, 260, 30), BindParam(0), 3),
                                                      PanelRow(kPanelVariablePopup, Box(100, 40, 260, 60), BindParam(1), 1)});
    // Drawing itself changes the command: a p0 below 1 becomes 1, the first item. A number above
    // nine is left alone and shows as an empty popup.
    d.beforeDraw = [](CommandRecord& c) {
        if (c.P(0) < 1) c.SetP(0, 1);
    };
    return d;
}

CommandPanelDefinition FlashPanel() {
    PanelControlRow mode = Custom(kFlashModePopup, PanelColumnRow(1), BindParam(0), 1);
    // The row's list gives only the caption here. The mode names still come from the other list,
    // which the control reads by itself.
    mode.list = kOpenDocumentList;
    std::vector<PanelControlRow> rows = {mode, Target(2, 1)};
    // Modes 1 and 2 share four controls; 2 adds the event string.
    rows.push_back(In(PanelRow(kPanelGroupBox, Wide(10, 70, -10, 190), PanelBinding{}, 2), {1}));
    // Twenty pixels taller than the frame for mode 1, to take in the event string field, which
    // ends at 196.
    rows.push_back(In(PanelRow(kPanelGroupBox, Wide(10, 70, -10, 210), PanelBinding{}, 3), {2}));
    rows.push_back(In(PanelRow(kPanelTextField, Box(100, 80, 260, 100), kBindText, 4), {1, 2}));
    rows.push_back(In(PanelRow(kPanelStringField, Box(100, 105, 260, 125), BindString(2), 5), {1, 2}));
    rows.push_back(In(PanelRow(kPanelVariablePopup, Box(100, 130, 260, 150), BindParam(3), 6), {1, 2}));
    // Its own title, as a check box's: no caption at its left.
    PanelControlRow box = Custom(kInvertedBox, Box(100, 155, 190, 171), BindParam(4), 0);
    // The entry of the box's title, read by the control itself from this panel's list.
    box.k = 7;
    rows.push_back(In(box, {1, 2}));
    rows.push_back(In(PanelRow(kPanelStringField, Box(100, 176, 260, 196), BindString(5), 8), {2}));
    // Mode 3 starts again at the top of the frame with three rows, the last ending at 150, so this
    // frame can stop at 160.
    rows.push_back(In(PanelRow(kPanelGroupBox, Wide(10, 70, -10, 160), PanelBinding{}, 11), {3}));
    rows.push_back(In(Custom(kDecimalField, Box(100, 80, 260, 100), BindParam(6), 12), {3}));
    // Edits the same text as the field of modes 1 and 2, under another caption, so a text typed in
    // one mode is also seen in the others.
    rows.push_back(In(PanelRow(kPanelTextField, Box(100, 105, 260, 125), kBindText, 13), {3}));
    PanelControlRow transition = In(PanelRow(kPanelListPopup, Box(100, 130, 260, 150), BindParam(9), 14), {3});
    transition.k = 14;
    // The button's transition code is 10 - p9.
    transition.choices = {0, 1};
    // With the choices 0 and 1, the transition code comes to 10 or 9.
    rows.push_back(transition);
    return Panel(kFlashList, std::move(rows));
}

CommandPanelDefinition OpenDocumentPanel() {
    // The popup shows the command's text and a press opens the file dialog, so the path is not
    // typed by hand. Both modes use it.
    return Panel(kOpenDocumentList, {Mode(2, {1, 2}), Custom(kDocumentPopup, PanelColumnRow(2), kBindText, 2)});
}

}  // namespace
}  // namespace launch_movie_message_panels_impl

using namespace launch_movie_message_panels_impl;

// Ties each definition to its command type. The same numbers stand in the Layout and Draw
// functions below, so a changed or added type needs both places.
void RegisterLaunchMovieMessagePanels() {
    RegisterCommandPanel(15, LaunchPanel());
    RegisterCommandPanel(17, MovieVRPanel());
    RegisterCommandPanel(18, CursorPanel());
    RegisterCommandPanel(19, InternetPanel());
    RegisterCommandPanel(20, ScreenPanel());
    RegisterCommandPanel(21, MessagePanel());
    RegisterCommandPanel(25, MovieAdjustPanel());
    RegisterCommandPanel(27, InputPanel());
    RegisterCommandPanel(28, MovieBasicPanel());
    RegisterCommandPanel(29, VariablesPanel());
    RegisterCommandPanel(35, Panel(2105, {Target(1)}));
    RegisterCommandPanel(36, Type36Panel());
    RegisterCommandPanel(37, DuplicateObjectPanel());
    // The choices are values for p0 and not positions: type 180 offers 1 and 0, type 183 offers 2
    // and 1.
    RegisterCommandPanel(180, Panel(2134, {Mode(6, {1, 0}), Target(2)}));
    RegisterCommandPanel(181, QuickTimeInfoPanel());
    // The binding names p1, the same word the mail control reads and edits directly; changing only
    // one of them would split the two.
    RegisterCommandPanel(182, Panel(kMailList, {Custom(kMailField, PanelColumnRow(1), BindString(1), 0)}));
    RegisterCommandPanel(183, Panel(2135, {Mode(6, {2, 1}), Target(2),
                                           PanelRow(kPanelObjectPopup, PanelColumnRow(3), BindParam(2), 3)}));
    RegisterCommandPanel(184, FlashPanel());
    RegisterCommandPanel(185, Panel(2131, {Target(2)}));
    RegisterCommandPanel(186, OpenDocumentPanel());
}

// P is the rectangle the panel's offsets are measured from. Layout and Draw of one type should get
// the same one, so that presses meet the controls where they were drawn.
void LayoutLaunchPanel(tbx::Rect P) { LayoutCommandPanel(15, P); }
void DrawLaunchPanel(tbx::Rect P) { DrawCommandPanel(15, P); }
void LayoutMovieVRPanel(tbx::Rect P) { LayoutCommandPanel(17, P); }
void DrawMovieVRPanel(tbx::Rect P) { DrawCommandPanel(17, P); }
void LayoutCursorPanel(tbx::Rect P) { LayoutCommandPanel(18, P); }
void DrawCursorPanel(tbx::Rect P) { DrawCommandPanel(18, P); }
void LayoutInternetPanel(tbx::Rect P) { LayoutCommandPanel(19, P); }
void DrawInternetPanel(tbx::Rect P) { DrawCommandPanel(19, P); }
void LayoutScreenPanel(tbx::Rect P) { LayoutCommandPanel(20, P); }
void DrawScreenPanel(tbx::Rect P) { DrawCommandPanel(20, P); }
void LayoutMessagePanel(tbx::Rect P) { LayoutCommandPanel(21, P); }
void DrawMessagePanel(tbx::Rect P) { DrawCommandPanel(21, P); }
void LayoutMovieAdjustPanel(tbx::Rect P) { LayoutCommandPanel(25, P); }
void DrawMovieAdjustPanel(tbx::Rect P) { DrawCommandPanel(25, P); }
void LayoutInputPanel(tbx::Rect P) { LayoutCommandPanel(27, P); }
void DrawInputPanel(tbx::Rect P) { DrawCommandPanel(27, P); }
void LayoutMovieBasicPanel(tbx::Rect P) { LayoutCommandPanel(28, P); }
void DrawMovieBasicPanel(tbx::Rect P) { DrawCommandPanel(28, P); }
void LayoutVariablesPanel(tbx::Rect P) { LayoutCommandPanel(29, P); }
void DrawVariablesPanel(tbx::Rect P) { DrawCommandPanel(29, P); }
void LayoutReloadMediaPanel(tbx::Rect P) { LayoutCommandPanel(35, P); }
void DrawReloadMediaPanel(tbx::Rect P) { DrawCommandPanel(35, P); }
// Uses its own number although its rectangles match those of type 28, because captions and the
// modes that show a row differ between the two.
void LayoutType36Panel(tbx::Rect P) { LayoutCommandPanel(36, P); }
void DrawType36Panel(tbx::Rect P) { DrawCommandPanel(36, P); }
void LayoutDuplicateObjectPanel(tbx::Rect P) { LayoutCommandPanel(37, P); }
void DrawDuplicateObjectPanel(tbx::Rect P) { DrawCommandPanel(37, P); }
void LayoutAlphaChannelPanel(tbx::Rect P) { LayoutCommandPanel(180, P); }
void DrawAlphaChannelPanel(tbx::Rect P) { DrawCommandPanel(180, P); }
void LayoutQuickTimeInfoPanel(tbx::Rect P) { LayoutCommandPanel(181, P); }
void DrawQuickTimeInfoPanel(tbx::Rect P) { DrawCommandPanel(181, P); }
void LayoutMailPanel(tbx::Rect P) { LayoutCommandPanel(182, P); }
void DrawMailPanel(tbx::Rect P) { DrawCommandPanel(182, P); }
void LayoutStackingOrderPanel(tbx::Rect P) { LayoutCommandPanel(183, P); }
void DrawStackingOrderPanel(tbx::Rect P) { DrawCommandPanel(183, P); }
void LayoutType184Panel(tbx::Rect P) { LayoutCommandPanel(184, P); }
void DrawType184Panel(tbx::Rect P) { DrawCommandPanel(184, P); }
void LayoutPreloadMediaPanel(tbx::Rect P) { LayoutCommandPanel(185, P); }
void DrawPreloadMediaPanel(tbx::Rect P) { DrawCommandPanel(185, P); }
void LayoutOpenDocumentPanel(tbx::Rect P) { LayoutCommandPanel(186, P); }
void DrawOpenDocumentPanel(tbx::Rect P) { DrawCommandPanel(186, P); }

}  // namespace lv6
