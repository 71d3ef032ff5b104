/*
 * Builds the definitions of the panels for command types 0 to 11 and hands them to the panel
 * framework under those numbers. A definition is a message list plus rows in order, where a row
 * places a control and may bind it to a word of the edited command. Where a framework control
 * doesn't fit, a row points to a custom control: one callback fills the laid text or state from
 * EditedCommand, a second draws it, and a third, if there is one, answers a press by changing the
 * command. The Layout and Draw functions pass only a type number, so registration has to come
 * first.
 */
#include "player/authoring/commands/screen_object_sound_panels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_input.h"
#include "player/authoring/commands/command_panels.h"
#include "player/authoring/palette/section_objects.h"
#include "player/model/interface_drawing.h"
#include "player/model/message_table.h"
#include "player/model/number_text.h"
#include "player/model/skin_controls.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace screen_object_sound_panels_impl {
namespace {

// Used twice: as the list of the object parameter panel, and by the custom controls of that panel
// that look up their own captions. The two uses must stay on the same list.
constexpr std::int16_t kObjectParameterList = 2106;
constexpr std::int16_t kInkList = 100;
// Entries count from 1, so the ink popup runs from 1 to 13 inclusive.
constexpr std::int32_t kInkEntries = 13;
constexpr std::int16_t kTransparentEntry = 2;
constexpr std::int16_t kColoursButtonEntry = 5;
constexpr std::int16_t kFrameUnitIcon = 59;
constexpr std::int32_t kBlendMaximum = 100;


// All four edges are set with FromL and FromT, none with FromR, so the box keeps its size when the
// panel's width changes. The arguments are narrowed to 16 bits.
PanelRect Box(int l, int t, int r, int b) {
    return {FromL(static_cast<std::int16_t>(l)), FromT(static_cast<std::int16_t>(t)), FromL(static_cast<std::int16_t>(r)),
            FromT(static_cast<std::int16_t>(b))};
}

// The mode is word p0, edited in the first row of the column. The choices are the mode values
// themselves, not positions, so a list may have gaps: {1, 2, 4, 5} leaves out mode 3.
PanelControlRow ModePopup(std::int32_t k, std::int16_t caption, std::vector<std::int32_t> choices) {
    PanelControlRow row = PanelRow(kPanelModePopup, PanelColumnRow(1), BindParam(0), caption, k);
    row.choices = std::move(choices);
    return row;
}

// Takes the row by value and gives it back, so that it can wrap the call that makes the row. With
// `except` the list is turned round: {3} alone ties the row to mode 3, {3} with true to every mode
// but 3.
PanelControlRow InModes(PanelControlRow row, std::vector<std::int32_t> modes, bool except = false) {
    row.modes = std::move(modes);
    row.exceptModes = except;
    return row;
}

// The row keeps the address of the control, not a copy. Pass only a control that outlives the
// registered definition, such as the constants of this namespace; a temporary would leave the row
// pointing at nothing.
PanelControlRow Custom(PanelRect rect, PanelBinding binding, const PanelCustomControl& control, std::int16_t caption = 0) {
    PanelControlRow row = PanelRow(kPanelCustom, rect, binding, caption);
    row.custom = &control;
    return row;
}

// The text centred across the top of the panel.
PanelControlRow CentredText(std::int16_t entry) {
    return PanelRow(kPanelFreeText, {FromL(5), FromT(10), FromR(-5), FromT(30)}, PanelBinding{}, entry, 3);
}

// Only the first effect word is named here, and it differs by command: p3 for the goto and go back
// panels, p2 for the basic object panel.
PanelControlRow EffectBox(int firstWord) { return PanelRow(kPanelEffectBox, kEffectBoxRect, BindParam(firstWord), 0); }

// The toggle drawing takes 2 for on and 0 for off; passing the bool straight through would give 1
// for on.
std::int16_t ToggleState(bool on) { return on ? std::int16_t{2} : std::int16_t{0}; }

// --- Custom controls --------------------------------------------------------------

// A check box without a caption: the framework's would show entry 0, which
// the message table reads as the list's first entry.
const PanelCustomControl kBareCheckBox{
    [](const PanelControlRow& row, LaidPanelControl& laid) {
        // Only the value 1 counts as on; a word holding 5, say, shows as off.
        laid.state = ToggleState(PanelWord(EditedCommand, row.binding) == 1);
    },
    [](const LaidPanelControl& laid) { DrawSkinToggle(&laid.rect, laid.state, "", 0); },
    [](const LaidPanelControl&, const PanelControlRow& row, tbx::Point) {
        // The same test as in the layout, so a press reverses what is shown: 1 becomes 0, and any
        // other value, 5 included, becomes 1.
        ChangePanelWord(row.binding, PanelWord(EditedCommand, row.binding) == 1 ? 0 : 1);
    },
};

// The colour of three words, each a 16-bit component: the back colour's
// p2-p4, the fore colour's p5, p6 and the real parameter.
tbx::RGBColor SwatchColour(const CommandRecord& c, bool fore) {
    // Keeps the low 16 bits whatever the word's sign or size: -1 gives 65535, and 65541 gives 5.
    const auto low = [](std::int32_t word) { return static_cast<std::uint16_t>(word & 0xFFFF); };
    // The real parameter is turned into a whole word first, then cut like the other two, so it can
    // serve as the blue component.
    if (fore) return {low(c.P(5)), low(c.P(6)), low(RealParamWord(c.RealParam()))};
    return {low(c.P(2)), low(c.P(3)), low(c.P(4))};
}

// The text holds the three components, "65535 0 0" for full red, but it isn't painted: DrawSwatch
// reads the colour from the command again.
void LaySwatch(LaidPanelControl& laid, bool fore) {
    const tbx::RGBColor colour = SwatchColour(EditedCommand, fore);
    laid.text = std::to_string(colour.red) + " " + std::to_string(colour.green) + " " + std::to_string(colour.blue);
}

// Framed, its inside the colour. No colour picker exists to change it: it
// takes no press.
void DrawSwatch(const LaidPanelControl& laid, bool fore) {
    const tbx::RGBColor colour = SwatchColour(EditedCommand, fore);
    tbx::ForeColor(tbx::blackColor);
    tbx::FrameRect(&laid.rect);
    Rect inside = laid.rect;
    // One pixel off each side keeps the black frame visible: a swatch of 20 by 20 gets 18 by 18 of
    // colour.
    tbx::InsetRect(&inside, 1, 1);
    tbx::RGBForeColor(&colour);
    tbx::PaintRect(&inside);
    // The fore colour belongs to the port and outlasts this call; without the reset, what is drawn
    // next would take the swatch's colour.
    tbx::ForeColor(tbx::blackColor);
}

// Both swatches share their helpers and differ only in the flag fixed here. The row is ignored, so
// the binding given in the panel doesn't choose the words shown; SwatchColour does.
const PanelCustomControl kBackSwatch{
    [](const PanelControlRow&, LaidPanelControl& laid) { LaySwatch(laid, false); },
    [](const LaidPanelControl& laid) { DrawSwatch(laid, false); },
    nullptr,
};

const PanelCustomControl kForeSwatch{
    [](const PanelControlRow&, LaidPanelControl& laid) { LaySwatch(laid, true); },
    [](const LaidPanelControl& laid) { DrawSwatch(laid, true); },
    nullptr,
};

// On for any command text; a press writes "true" or empties it, as the
// imported form of the command holds it.
const PanelCustomControl kTransparentBox{
    [](const PanelControlRow&, LaidPanelControl& laid) {
        // The text is tested for being empty, not for its meaning: even "false" shows the box as
        // on.
        laid.state = ToggleState(!EditedCommand.TextParam().empty());
        laid.text = GetMessageText(kTransparentEntry, kObjectParameterList);
    },
    [](const LaidPanelControl& laid) { DrawSkinToggle(&laid.rect, laid.state, laid.text, 0); },
    [](const LaidPanelControl&, const PanelControlRow&, tbx::Point) {
        // Worked out before the change and captured by copy, so the edit doesn't depend on the
        // record it is rewriting. Empty becomes "true"; "true" or any other text becomes empty.
        const std::string text = EditedCommand.TextParam().empty() ? "true" : "";
        ChangeEditedCommand([text](CommandRecord& r) { r.SetTextParam(text); });
    },
};

// A whole number typed over the field, truncated; none when cancelled or
// not a number.
std::optional<std::int32_t> TypedWhole(const LaidPanelControl& laid) {
    // The field's current text is the starting value. Typing 12.9 gives 12; an empty result tells
    // the callers to leave the word alone.
    const std::optional<double> typed = CommandEditorEditNumber(laid.rect, laid.text);
    if (!typed) return std::nullopt;
    return RealParamWord(*typed);
}

const PanelCustomControl kFrameField{
    [](const PanelControlRow& row, LaidPanelControl& laid) { laid.text = IntegerToText(PanelWord(EditedCommand, row.binding)); },
    [](const LaidPanelControl& laid) { DrawValueField(&laid.rect, laid.text, "", 0, kFrameUnitIcon); },
    [](const LaidPanelControl& laid, const PanelControlRow& row, tbx::Point) {
        // The number goes on as typed, with no range applied here, unlike the blend field.
        if (const std::optional<std::int32_t> frame = TypedWhole(laid)) ChangePanelWord(row.binding, *frame);
    },
};

// The ink's entry of list 100; an ink past 16 bits has no name either.
std::int32_t InkEntry(std::int32_t ink) {
    // The range is checked before the cast, which would otherwise wrap: 65544 would turn into 8
    // and show the name of ink 8. Entry 1 stands for such values.
    if (ink < INT16_MIN || ink > INT16_MAX) return 1;
    return InkMessageEntry(static_cast<std::int16_t>(ink));
}

const PanelCustomControl kInkPopup{
    [](const PanelControlRow& row, LaidPanelControl& laid) {
        const std::int32_t entry = InkEntry(PanelWord(EditedCommand, row.binding));
        laid.state = static_cast<std::int16_t>(entry);
        laid.text = GetMessageText(static_cast<std::int16_t>(entry), kInkList);
    },
    [](const LaidPanelControl& laid) { DrawSkinPopupMenu(&laid.rect, laid.text); },
    [](const LaidPanelControl& laid, const PanelControlRow& row, tbx::Point) {
        std::vector<std::pair<std::string, std::int32_t>> items;
        // The items carry entry numbers of the list, not inks; the choice is converted back below
        // before it is stored.
        for (std::int32_t entry = 1; entry <= kInkEntries; ++entry)
            items.emplace_back(GetMessageText(static_cast<std::int16_t>(entry), kInkList), entry);
        const std::optional<std::int32_t> entry = ChoosePanelItem(laid.rect, items);
        if (!entry) return;
        const std::int16_t ink = InkOfMessageEntry(*entry);
        // A negative result is not stored, so choosing an entry that gives one leaves the
        // command's ink as it was.
        if (ink >= 0) ChangePanelWord(row.binding, ink);
    },
};

// The blend value is a 16-bit signed word; a person sets 0 to 100.
const PanelCustomControl kBlendField{
    [](const PanelControlRow&, LaidPanelControl& laid) {
        // The text is made from the narrowed value, so both agree. A stored blend outside 0 to 100
        // is shown as it stands; only typing limits it.
        laid.state = static_cast<std::int16_t>(EditedCommand.Blend());
        laid.text = IntegerToText(laid.state);
    },
    [](const LaidPanelControl& laid) { DrawValueField(&laid.rect, laid.text, "%", 0, -1); },
    [](const LaidPanelControl& laid, const PanelControlRow& row, tbx::Point) {
        // Typing 250 stores 100 and typing -5 stores 0.
        if (const std::optional<std::int32_t> blend = TypedWhole(laid))
            ChangePanelWord(row.binding, std::clamp<std::int32_t>(*blend, 0, kBlendMaximum));
    },
};

// Nothing says what it would do: drawn up, it takes no press.
const PanelCustomControl kColoursButton{
    [](const PanelControlRow&, LaidPanelControl& laid) {
        laid.text = GetMessageText(kColoursButtonEntry, kObjectParameterList);
    },
    [](const LaidPanelControl& laid) { DrawSkinPushButton(&laid.rect, 0, laid.text, 0); },
    nullptr,
};

// --- The panels ----------------------------------------------------------------------

// Types 0 and 1: the second popup names the screen or sequence for mode 3.
CommandPanelDefinition GotoPanel(std::int16_t list, std::int16_t secondPopup) {
    // One builder serves two message lists, so both must hold matching captions at entries 4 to 7.
    CommandPanelDefinition d;
    d.list = list;
    d.rows.push_back(ModePopup(0, 4, {1, 2, 3}));
    // Word p1 is offered only in mode 3; the rows below it have no mode condition and stay in all
    // three.
    d.rows.push_back(InModes(PanelRow(secondPopup, PanelColumnRow(2), BindParam(1), 5), {3}));
    d.rows.push_back(PanelRow(kPanelCheckBox, Box(100, 65, 280, 81), BindParam(2), 6));
    d.rows.push_back(PanelRow(kPanelCheckBox, Box(100, 86, 280, 102), BindParam(6), 7));
    d.rows.push_back(EffectBox(3));
    return d;
}

// There is no mode or destination to choose, only a line of text and the effect, whose words start
// at p3 as in the goto panels.
CommandPanelDefinition GoBackPanel() {
    CommandPanelDefinition d;
    d.list = 2103;
    d.rows.push_back(CentredText(1));
    d.rows.push_back(EffectBox(3));
    return d;
}

// Text only: no row is bound to a word, so nothing can be edited here.
CommandPanelDefinition StopScenarioPanel() {
    CommandPanelDefinition d;
    d.list = 2104;
    d.rows.push_back(CentredText(1));
    return d;
}

CommandPanelDefinition ObjectBasicPanel() {
    CommandPanelDefinition d;
    d.list = 2105;
    // Modes 4, 8 and 12 are not offered.
    d.rows.push_back(ModePopup(4, 1, {1, 2, 3, 5, 6, 7, 9, 10, 11, 13}));
    d.rows.push_back(PanelRow(kPanelTargetPopup, PanelColumnRow(2), BindParam(1), 2));
    // The effect applies to modes 1 to 3 alone; in the others the panel is just the mode and its
    // target.
    d.rows.push_back(InModes(EffectBox(2), {1, 2, 3}));
    return d;
}

// Nothing names or reads a group's p0 (groups are flattened before a
// run): its popup offers no choice.
CommandPanelDefinition GroupPanel() {
    CommandPanelDefinition d;
    d.list = 2109;
    d.rows.push_back(ModePopup(1, 1, {}));
    return d;
}

// After the target come four pairs, a bare box at the left and a number field that carries the
// caption. The words of a pair are not neighbours: p2 goes with p6, p3 with the real parameter, p4
// with p9, p5 with p10. Keep each pairing when moving rows, which lie 25 apart.
CommandPanelDefinition ObjectPositionPanel() {
    CommandPanelDefinition d;
    d.list = 2108;
    d.rows.push_back(PanelRow(kPanelTargetPopup, PanelColumnRow(1), BindParam(1), 1));
    d.rows.push_back(Custom(Box(30, 37, 46, 53), BindParam(2), kBareCheckBox));
    d.rows.push_back(PanelRow(kPanelNumberField, PanelColumnRow(2), BindParam(6), 2));
    d.rows.push_back(Custom(Box(30, 62, 46, 77), BindParam(3), kBareCheckBox));
    // The top is the real parameter, read as a whole number.
    d.rows.push_back(PanelRow(kPanelNumberField, PanelColumnRow(3), kBindReal, 3));
    d.rows.push_back(Custom(Box(30, 87, 46, 102), BindParam(4), kBareCheckBox));
    d.rows.push_back(PanelRow(kPanelNumberField, PanelColumnRow(4), BindParam(9), 4));
    d.rows.push_back(Custom(Box(30, 112, 46, 128), BindParam(5), kBareCheckBox));
    d.rows.push_back(PanelRow(kPanelNumberField, PanelColumnRow(5), BindParam(10), 5));
    return d;
}

// Icons stand where other panels have captions, and the custom controls look up whatever text they
// need, so most rows pass no caption entry.
CommandPanelDefinition ObjectParameterPanel() {
    CommandPanelDefinition d;
    d.list = kObjectParameterList;
    d.rows.push_back(PanelRow(kPanelTargetPopup, PanelColumnRow(1), BindParam(1), 1));
    d.rows.push_back(PanelRow(kPanelIcon, Box(77, 44, 95, 62), PanelBinding{}, 0, 52));
    // The fore swatch after the back one, over its corner.
    d.rows.push_back(Custom(Box(110, 48, 130, 68), BindParam(2), kBackSwatch));
    // It shares the square from 110, 48 to 120, 58 with the back swatch; being later in the rows
    // puts it on top there.
    d.rows.push_back(Custom(Box(100, 38, 120, 58), BindParam(5), kForeSwatch));
    d.rows.push_back(Custom(Box(160, 43, 260, 59), kBindText, kTransparentBox));
    d.rows.push_back(Custom(Box(100, 73, 145, 93), BindParam(9), kFrameField));
    d.rows.push_back(PanelRow(kPanelIcon, Box(145, 73, 163, 93), PanelBinding{}, 0, 105));
    d.rows.push_back(PanelRow(kPanelIcon, Box(77, 101, 95, 119), PanelBinding{}, 0, 57));
    d.rows.push_back(Custom(Box(100, 101, 190, 119), BindParam(10), kInkPopup));
    // The blend has a binding of its own rather than a numbered word; the field reads it through
    // Blend() and writes it through this binding.
    d.rows.push_back(Custom(Box(210, 100, 250, 120), kBindBlend, kBlendField));
    d.rows.push_back(Custom(Box(100, 130, 220, 148), PanelBinding{}, kColoursButton));
    return d;
}

CommandPanelDefinition ObjectLayerPanel() {
    CommandPanelDefinition d;
    d.list = 2107;
    // Mode 3 is not among the choices.
    d.rows.push_back(ModePopup(2, 1, {1, 2, 4, 5}));
    d.rows.push_back(PanelRow(kPanelTargetPopup, PanelColumnRow(2), BindParam(1), 2));
    return d;
}

// No row depends on the mode: the sound and both boxes, p2 and p3, stay in all three modes.
CommandPanelDefinition SoundBasicPanel() {
    CommandPanelDefinition d;
    d.list = 2110;
    d.rows.push_back(ModePopup(4, 1, {1, 2, 3}));
    d.rows.push_back(PanelRow(kPanelSoundPopup, PanelColumnRow(2), BindParam(1), 2, 8));
    d.rows.push_back(PanelRow(kPanelCheckBox, Box(100, 65, 280, 81), BindParam(2), 3));
    d.rows.push_back(PanelRow(kPanelCheckBox, Box(100, 86, 280, 102), BindParam(3), 4));
    return d;
}

CommandPanelDefinition SoundStopPanel() {
    CommandPanelDefinition d;
    d.list = 2111;
    d.rows.push_back(ModePopup(2, 1, {1, 2, 3}));
    // The sound is chosen in modes 1 and 2; mode 3 goes without one.
    d.rows.push_back(InModes(PanelRow(kPanelSoundPopup, PanelColumnRow(2), BindParam(1), 2, 6), {3}, true));
    return d;
}

CommandPanelDefinition SoundVolumePanel() {
    CommandPanelDefinition d;
    d.list = 2112;
    d.rows.push_back(ModePopup(4, 1, {1, 2, 3, 4, 5}));
    // Only the sound popup leaves in mode 5. The two number fields, p2 and p3, stay in all five
    // modes.
    d.rows.push_back(InModes(PanelRow(kPanelSoundPopup, PanelColumnRow(2), BindParam(1), 2, 10), {5}, true));
    d.rows.push_back(PanelRow(kPanelNumberField, PanelColumnRow(3), BindParam(2), 3));
    d.rows.push_back(PanelRow(kPanelNumberField, PanelColumnRow(4), BindParam(3), 4));
    return d;
}

}  // namespace
}  // namespace screen_object_sound_panels_impl

// The first argument is the command type, and the Layout and Draw functions below repeat the same
// numbers by hand. A type that changes here has to change in its pair too.
void RegisterScreenObjectSoundPanels() {
    // Qualified: the editor's library is a unity build.
    namespace impl = screen_object_sound_panels_impl;
    RegisterCommandPanel(0, impl::GotoPanel(2101, kPanelScreenPopup));
    RegisterCommandPanel(1, impl::GotoPanel(2102, kPanelSequencePopup));
    RegisterCommandPanel(2, impl::GoBackPanel());
    RegisterCommandPanel(3, impl::StopScenarioPanel());
    RegisterCommandPanel(4, impl::ObjectBasicPanel());
    RegisterCommandPanel(5, impl::GroupPanel());
    RegisterCommandPanel(6, impl::ObjectPositionPanel());
    RegisterCommandPanel(7, impl::ObjectParameterPanel());
    RegisterCommandPanel(8, impl::ObjectLayerPanel());
    RegisterCommandPanel(9, impl::SoundBasicPanel());
    RegisterCommandPanel(10, impl::SoundStopPanel());
    RegisterCommandPanel(11, impl::SoundVolumePanel());
}

// Both functions of a pair must pass the same type, since the number alone decides which
// registered definition is used.
void LayoutGotoScreenPanel(tbx::Rect P) { LayoutCommandPanel(0, P); }
void DrawGotoScreenPanel(tbx::Rect P) { DrawCommandPanel(0, P); }
void LayoutGotoSequencePanel(tbx::Rect P) { LayoutCommandPanel(1, P); }
void DrawGotoSequencePanel(tbx::Rect P) { DrawCommandPanel(1, P); }
void LayoutGoBackPanel(tbx::Rect P) { LayoutCommandPanel(2, P); }
void DrawGoBackPanel(tbx::Rect P) { DrawCommandPanel(2, P); }
void LayoutStopScenarioPanel(tbx::Rect P) { LayoutCommandPanel(3, P); }
void DrawStopScenarioPanel(tbx::Rect P) { DrawCommandPanel(3, P); }
void LayoutObjectBasicPanel(tbx::Rect P) { LayoutCommandPanel(4, P); }
void DrawObjectBasicPanel(tbx::Rect P) { DrawCommandPanel(4, P); }
void LayoutGroupPanel(tbx::Rect P) { LayoutCommandPanel(5, P); }
void DrawGroupPanel(tbx::Rect P) { DrawCommandPanel(5, P); }
void LayoutObjectPositionPanel(tbx::Rect P) { LayoutCommandPanel(6, P); }
void DrawObjectPositionPanel(tbx::Rect P) { DrawCommandPanel(6, P); }
void LayoutObjectParameterPanel(tbx::Rect P) { LayoutCommandPanel(7, P); }
void DrawObjectParameterPanel(tbx::Rect P) { DrawCommandPanel(7, P); }
void LayoutObjectLayerPanel(tbx::Rect P) { LayoutCommandPanel(8, P); }
void DrawObjectLayerPanel(tbx::Rect P) { DrawCommandPanel(8, P); }
void LayoutSoundBasicPanel(tbx::Rect P) { LayoutCommandPanel(9, P); }
void DrawSoundBasicPanel(tbx::Rect P) { DrawCommandPanel(9, P); }
void LayoutSoundStopPanel(tbx::Rect P) { LayoutCommandPanel(10, P); }
void DrawSoundStopPanel(tbx::Rect P) { DrawCommandPanel(10, P); }
void LayoutSoundVolumePanel(tbx::Rect P) { LayoutCommandPanel(11, P); }
void DrawSoundVolumePanel(tbx::Rect P) { DrawCommandPanel(11, P); }

}  // namespace lv6
