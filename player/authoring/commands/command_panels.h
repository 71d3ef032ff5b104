#pragma once
// The parameter panels of the command editor's content box: one per
// command type, each a table of control rows laid out from the content
// box, drawn from EditedCommand and changed by the person's presses.
// Every panel goes through the same layout, drawing and press routines;
// a type's named pair (DrawGotoScreenPanel ...) is a thin wrapper over
// them, its panel registered by type.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "player/model/command_records.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

// What a control row is. The effect box lays out as itself, then its
// three pieces and the text after its slider.
enum PanelControlKind : std::int16_t {
    kPanelModePopup = 1,
    kPanelTargetPopup,
    kPanelObjectPopup,
    kPanelScreenPopup,
    kPanelSequencePopup,
    kPanelSoundPopup,
    kPanelVariablePopup,
    kPanelCheckBox,
    kPanelRadio,
    kPanelNumberField,
    kPanelRealField,
    kPanelTextField,
    kPanelStringField,
    kPanelStringArea,
    kPanelSlider,
    kPanelFreeText,
    kPanelIcon,
    kPanelGroupBox,
    kPanelEffectBox,
    kPanelEffectPopup,
    kPanelEffectDirection,
    kPanelEffectSpeed,
    kPanelEffectNote,
    // Entry word + k of the row's list; a press offers the choices.
    kPanelListPopup,
    // Laid, drawn and pressed by the row's own routines.
    kPanelCustom,
};

// One edge of a control: an offset from an edge of the panel's rectangle.
enum class PanelEdge : std::uint8_t { Left, Top, Right, Bottom };
struct PanelCoord {
    PanelEdge edge = PanelEdge::Left;
    std::int16_t offset = 0;
};
constexpr PanelCoord FromL(std::int16_t d) { return {PanelEdge::Left, d}; }
constexpr PanelCoord FromT(std::int16_t d) { return {PanelEdge::Top, d}; }
constexpr PanelCoord FromR(std::int16_t d) { return {PanelEdge::Right, d}; }
constexpr PanelCoord FromB(std::int16_t d) { return {PanelEdge::Bottom, d}; }
// (left, top, right, bottom), as the layout tables write them.
struct PanelRect {
    PanelCoord left, top, right, bottom;
};
// The usual column, l+100 .. l+260, on row n (1 at t+10, 25 apart).
constexpr PanelRect PanelColumnRow(int n) {
    const auto top = static_cast<std::int16_t>(10 + 25 * (n - 1));
    return {FromL(100), FromT(top), FromL(260), FromT(static_cast<std::int16_t>(top + 20))};
}

// What of the command a control shows and changes.
enum class PanelBindingKind : std::uint8_t { None, Param, Real, Text, String, Blend };
struct PanelBinding {
    PanelBindingKind kind = PanelBindingKind::None;
    // The parameter word (Param; String: the word holding the string's id).
    std::int8_t param = 0;
};
constexpr PanelBinding BindParam(int n) { return {PanelBindingKind::Param, static_cast<std::int8_t>(n)}; }
constexpr PanelBinding BindString(int n) { return {PanelBindingKind::String, static_cast<std::int8_t>(n)}; }
inline constexpr PanelBinding kBindReal{PanelBindingKind::Real, 0};
inline constexpr PanelBinding kBindText{PanelBindingKind::Text, 0};
inline constexpr PanelBinding kBindBlend{PanelBindingKind::Blend, 0};

struct PanelControlRow;
struct LaidPanelControl;

// A control a panel lays, draws and presses itself (a colour swatch, a
// file field ...). `lay` fills what the control shows (its rectangle is
// laid already); a null `press` takes no press.
struct PanelCustomControl {
    std::function<void(const PanelControlRow&, LaidPanelControl&)> lay;
    std::function<void(const LaidPanelControl&)> draw;
    std::function<void(const LaidPanelControl&, const PanelControlRow&, tbx::Point)> press;
};

struct PanelControlRow {
    std::int16_t kind = 0;
    PanelRect rect;
    PanelBinding binding;
    // Entry of the panel's list: the caption left of the control; a check
    // box's, a radio button's or a group box's own title; a free text's
    // text. 0 none.
    std::int16_t caption = 0;
    // The mode popup's k; the sound popup's entry when the scenario holds
    // no sound media; an icon's number; the value a radio button writes; a
    // free text's alignment (0 or 1 left, 2 right, 3 centred).
    std::int32_t k = 0;
    // A slider's scale.
    std::int16_t minimum = 0;
    std::int16_t maximum = 0;
    // The mode popup's choices (p0 values) in their order.
    std::vector<std::int32_t> choices;
    // The p0 values the row shows in (every one when empty), or those it
    // does not show in.
    std::vector<std::int32_t> modes;
    bool exceptModes = false;
    // Shown only while this holds as well (null: always).
    std::function<bool(const CommandRecord&)> shownWhen;
    // The list of the row's caption and entries; 0 the panel's.
    std::int16_t list = 0;
    // DrawTextInRect's colour argument for the caption (40: theme 53).
    std::int16_t captionColour = 40;
    // kPanelCustom's routines.
    const PanelCustomControl* custom = nullptr;
};

struct CommandPanelDefinition {
    std::int16_t list = 0;
    std::vector<PanelControlRow> rows;
    // Run on EditedCommand before each drawing, for the panels whose
    // drawing writes into the command.
    std::function<void(CommandRecord&)> beforeDraw;
};

// The type's panel, in place of any before.
void RegisterCommandPanel(std::uint16_t type, const CommandPanelDefinition& definition);
void UnregisterCommandPanel(std::uint16_t type);
// Null for a type without a panel.
const CommandPanelDefinition* FindCommandPanel(std::uint16_t type);

// A laid-out control of the panel drawn last: where it is, what it is and
// what it shows, kept for the window's presses and for tests.
struct LaidPanelControl {
    std::int16_t kind = 0;
    tbx::Rect rect;
    // A toggle's or radio's 0 or 2, a popup's or slider's value, an
    // icon's number.
    std::int16_t state = 0;
    std::string text;
    // The caption drawn by the caption rule (empty rectangle: none).
    tbx::Rect captionRect;
    std::string caption;
    std::int16_t captionColour = 40;
    // The row of the panel's table it comes from.
    std::int16_t row = -1;
};

// The controls of the type's panel from the content box, as the last
// drawing's; false (none laid) for a type without a panel.
bool LayoutCommandPanel(std::uint16_t type, tbx::Rect contentBox);
// The panel of the type drawn into the current port in the content box;
// false (nothing drawn) for a type without a panel.
bool DrawCommandPanel(std::uint16_t type, tbx::Rect contentBox);
bool HasCommandPanel(std::uint16_t type);
// The controls of the last panel drawn.
const std::vector<LaidPanelControl>& LaidPanelControls();
// A press at a point of the window's port on a control of the last panel
// drawn: true when a control took it (and changed the command, or not).
bool CommandPanelPress(tbx::Point where);

// The transition effect box of the panels of types 0, 1, 2 and 4, in the
// box E = (l+5, b-60, r-5, b-5) of the panel. Its words are p3-p5 (types
// 0-2) or p2-p4 (type 4): the effect media, the speed, the direction.
inline constexpr std::int16_t kEffectBoxList = 2150;
inline constexpr PanelRect kEffectBoxRect{FromL(5), FromB(-60), FromR(-5), FromB(-5)};
void LayoutEffectBox(tbx::Rect box);
void DrawEffectBox(tbx::Rect box);
// The edited command's effect media's name when it is an effect (kind 7),
// else list 2150 entry 2; out holds 256 bytes.
void EffectMediaName(char* out);
std::uint16_t EffectSpeedParam();
std::uint8_t EffectFlagParam();

// What custom controls use of the framework.
// The word a binding names (the real parameter as a whole number: NaN 0,
// beyond 32 bits clamped), and a change of it as one undo step (nothing
// when it holds the value already).
std::int32_t PanelWord(const CommandRecord& command, const PanelBinding& binding);
std::int32_t RealParamWord(double real);
void ChangePanelWord(const PanelBinding& binding, std::int32_t value);
// A popup of named values under the control: the value chosen, none when
// dismissed.
std::optional<std::int32_t> ChoosePanelItem(const tbx::Rect& control,
                                            const std::vector<std::pair<std::string, std::int32_t>>& items);
// The editor screen's objects, the own object first for an object's
// command.
std::vector<std::pair<std::string, std::int32_t>> PanelObjectItems();
// The list an entry of a row comes from.
std::int16_t PanelRowList(const PanelControlRow& row);
// The text of the string p n names, typed over the field (999 characters
// at most): a string is made when p n names none, its id written in the
// same undo step.
void EditPanelString(const tbx::Rect& field, int n);
// A slider's value at a point of its track, and the value field at its
// right, as DrawSkinSlider draws them.
std::int32_t PanelSliderValueAt(const tbx::Rect& slider, std::int16_t minimum, std::int16_t maximum, tbx::Point at);
tbx::Rect PanelSliderField(const tbx::Rect& slider);

// A row of the usual shape.
inline PanelControlRow PanelRow(std::int16_t kind, PanelRect rect, PanelBinding binding, std::int16_t caption = 0,
                                std::int32_t k = 0) {
    PanelControlRow row;
    row.kind = kind;
    row.rect = rect;
    row.binding = binding;
    row.caption = caption;
    row.k = k;
    return row;
}

// Every command type's panel registered (what the editor does at start).
void RegisterStandardCommandPanels();

// Forgets the laid controls (the registered panels stay).
void ResetCommandPanels();

}  // namespace lv6
