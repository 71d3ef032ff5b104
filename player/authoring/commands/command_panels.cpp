/*
 * Turns tables of rows, registered per command type, into the panel of controls for the command
 * being edited. A layout picks the rows that apply to EditedCommand, resolves their rectangles and
 * texts and stores the result in g_laid; drawing and hit-testing both read that list, so a press
 * is answered against the last layout. Handlers change the record through ChangeEditedCommand,
 * which makes the undo step, except that a slider drag writes the working copy directly until the
 * button comes up. The effect box is one row that lays several pieces, which share three
 * consecutive parameter words.
 */
#include "player/authoring/commands/command_panels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_input.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/commands/launch_movie_message_panels.h"
#include "player/authoring/commands/motion_panels.h"
#include "player/authoring/commands/print_screenshot_panels.h"
#include "player/authoring/commands/screen_object_sound_panels.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/number_text.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/snapshot_files.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/skin_controls.h"
#include "player/model/string_records.h"
#include "player/model/variables.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace command_panels_impl {
namespace {

// Entry 4 of this list is the text that stands for the owner object, both in the target popup and
// at the head of the object choices.
constexpr std::int16_t kOwnObjectList = 999;
constexpr std::int16_t kOwnObjectEntry = 4;
constexpr std::int16_t kCaptionColour = 40;
constexpr std::int16_t kEffectCaptionEntry = 1;
constexpr std::int16_t kEffectNoneEntry = 2;
constexpr std::int16_t kEffectSpeedEntry = 3;
constexpr std::int16_t kEffectNoteEntry = 4;
constexpr std::int16_t kEffectIconForward = 165;
constexpr std::int16_t kEffectIconBackward = 166;
// Upper end of the speed slider, whose lower end is 0; typed speeds are clamped to it too.
constexpr std::int16_t kEffectSpeedMaximum = 500;
// The media kinds filter the choices offered. The effect kind is also checked when a name is
// shown, so an id of another kind reads as no effect.
constexpr std::uint16_t kEffectMediaKind = 7;
constexpr std::uint16_t kSoundMediaKind = 3;
// The low 16 bits of -1, which is the value the "none" choice stores, so a word of -1 read as an
// id gives this.
constexpr std::uint16_t kNoId = 0xFFFF;
// The slider's own value field at its right (DrawSkinSlider).
constexpr int kSliderFieldWidth = 30;
// The track ends this far before the slider's right edge: the 30 of the value field and 5 of gap.
constexpr int kSliderTrackInset = 35;
// The number field's variable button at its right (DrawNumberParamField).
constexpr int kNumberButtonWidth = 18;

// One definition per command type. Map nodes do not move, so a pointer from FindCommandPanel
// survives other types being registered.
std::map<std::uint16_t, CommandPanelDefinition> g_panels;
// The controls of the last layout in the order laid, the later ones on top. Each names its row by
// index, not by pointer, so RowOf can check it before use.
std::vector<LaidPanelControl> g_laid;
// The row of the panel being laid out that the effect box is.
std::int16_t g_effectRow = -1;

// Parameter words have 32 bits and ids 16, so an id is taken from the low half: -1 becomes 65535.
std::uint16_t Low16(std::int32_t word) { return static_cast<std::uint16_t>(word & 0xFFFF); }

// A coordinate is an offset from one edge of the content box, which lets controls follow its size:
// Right with offset -10 in a box ending at 400 gives 390.
std::int16_t Coord(const PanelCoord& c, const Rect& p) {
    int base = p.left;
    switch (c.edge) {
        case PanelEdge::Left: base = p.left; break;
        case PanelEdge::Top: base = p.top; break;
        case PanelEdge::Right: base = p.right; break;
        case PanelEdge::Bottom: base = p.bottom; break;
    }
    return static_cast<std::int16_t>(base + c.offset);
}

Rect Resolve(const PanelRect& r, const Rect& p) {
    return tbx::MakeRect(Coord(r.left, p), Coord(r.top, p), Coord(r.right, p), Coord(r.bottom, p));
}

// No modes listed means the row shows in all of them. Otherwise exceptModes turns the list round:
// modes 1 and 2 with it set show the row in mode 3 but not in 1.
bool ShowsInMode(const PanelControlRow& row, std::int32_t mode) {
    if (row.modes.empty()) return true;
    const bool listed = std::find(row.modes.begin(), row.modes.end(), mode) != row.modes.end();
    return listed != row.exceptModes;
}

// The one place that reads a binding as a word. Blend and Real ignore b.param, and a real is cut
// to a whole number, so 2.7 reads as 2.
std::int32_t WordOf(const CommandRecord& c, const PanelBinding& b) {
    if (b.kind == PanelBindingKind::Blend) return c.Blend();
    if (b.kind == PanelBindingKind::Real) return RealParamWord(c.RealParam());
    return c.P(b.param);
}

// The counterpart of WordOf. Blend keeps only the low 16 bits, and a Real set here becomes a whole
// number; the real field writes its fraction by another way.
void SetWord(CommandRecord& c, const PanelBinding& b, std::int32_t value) {
    if (b.kind == PanelBindingKind::Blend)
        c.SetBlend(static_cast<std::uint16_t>(value));
    else if (b.kind == PanelBindingKind::Real)
        c.SetRealParam(value);
    else
        c.SetP(b.param, value);
}

// A word's low 16 bits as the slider shows them.
std::int16_t SliderValue(std::int32_t word) { return static_cast<std::int16_t>(Low16(word)); }

// Entry p0 + k of the list, counted in 32 bits: past an entry number's
// range it is no entry at all.
std::string ModeEntryText(std::int32_t mode, std::int32_t k, std::int16_t list) {
    // Widened before adding, so a mode near INT32_MAX cannot overflow. A sum of 32768 gives an
    // empty text instead of wrapping to a negative entry number.
    const std::int64_t entry = static_cast<std::int64_t>(mode) + k;
    if (entry < 0 || entry > INT16_MAX) return {};
    return GetMessageText(static_cast<std::int16_t>(entry), list);
}

std::string ScreenName(std::uint16_t id) {
    // An empty name stands both for no screen and for an id that is no longer in the list.
    const std::int16_t i = ScreenIndexFromId(id);
    return id == kNoId || i < 0 ? std::string() : ScreenListAt(i).Name();
}
std::string SequenceName(std::uint16_t id) {
    const std::int16_t i = SequenceIndexFromId(id);
    return id == kNoId || i < 0 ? std::string() : SequenceListAt(i).Name();
}
std::string MediaName(std::uint16_t id) {
    const std::int16_t i = MediaIndexFromId(id);
    return i < 0 ? std::string() : MediaListAt(i).Name();
}
std::string VariableName(std::uint16_t id) {
    std::string name;
    if (id != kNoId) GetVariableName(id, name);
    return name;
}
std::string ObjectName(std::uint16_t id) { return id == kNoId ? std::string() : GetObjectName(id); }
std::string StringText(std::uint16_t id) {
    const std::int16_t i = StringIndexFromId(id);
    return i < 0 ? std::string() : StringListAt(i).Text();
}

// The object whose commands the edited one belongs to: its owner, or its
// group's when the group is an object's.
std::optional<std::uint16_t> EditedOwnerObject() {
    // With nothing edited there is no owner. A group member is traced one level up only: to its
    // group's command, and from there to the object, when that command itself belongs to an
    // object.
    if (EditedCommandIndex < 0) return std::nullopt;
    if (EditedCommand.Scope() == kScopeObject) return EditedCommand.OwnerId();
    if (EditedCommand.Scope() != kScopeGroupMember) return std::nullopt;
    const std::int16_t group = GroupCommandIndex(EditedCommandIndex);
    if (group < 0 || CommandListAt(group).Scope() != kScopeObject) return std::nullopt;
    return CommandListAt(group).OwnerId();
}

// Index of the word that holds the effect's media id; the speed and the direction flag are in the
// two after it. Type 4 uses words 2, 3 and 4, other types 3, 4 and 5.
int EffectFirstWord() { return EditedCommand.Type() == 4 ? 2 : 3; }

// The pieces laid by LayoutEffectBox. The box's own kind is left out, so erasing the pieces before
// a new layout keeps the box entry.
bool IsEffectPiece(std::int16_t kind) {
    return kind == kPanelEffectPopup || kind == kPanelEffectDirection || kind == kPanelEffectSpeed ||
           kind == kPanelEffectNote;
}

void LayControl(LaidPanelControl control) { g_laid.push_back(std::move(control)); }

// Resolves one row into a laid control: its rectangle from the content box, its text and state
// from the edited command. The state's meaning depends on the kind: a mark, an entry number, an
// icon or a slider value.
void LayRow(const PanelControlRow& row, std::int16_t rowIndex, const Rect& p, std::int16_t panelList) {
    const CommandRecord& c = EditedCommand;
    // A row may name its own message list; 0 means the panel's.
    const std::int16_t list = row.list != 0 ? row.list : panelList;
    LaidPanelControl laid;
    laid.kind = row.kind;
    laid.rect = Resolve(row.rect, p);
    laid.row = rowIndex;
    laid.captionColour = row.captionColour;
    const std::int32_t word = WordOf(c, row.binding);
    const std::uint16_t id = Low16(word);
    // Kinds that carry their caption inside the control clear this below, so that it is not drawn
    // a second time to the left.
    bool captioned = row.caption > 0;
    switch (row.kind) {
        case kPanelModePopup: {
            laid.text = ModeEntryText(c.P(0), row.k, list);
            const std::int64_t entry = static_cast<std::int64_t>(c.P(0)) + row.k;
            // Follows the same range test as ModeEntryText, so an empty text goes with entry 0.
            laid.state = entry < 0 || entry > INT16_MAX ? std::int16_t{0} : static_cast<std::int16_t>(entry);
            break;
        }
        case kPanelTargetPopup:
            // The owner object is shown by the fixed message rather than by its name, like the
            // first item of the popup.
            laid.text = IsTargetOwnerObject() ? GetMessageText(kOwnObjectEntry, kOwnObjectList) : ObjectName(Low16(c.P(1)));
            break;
        case kPanelObjectPopup: laid.text = ObjectName(id); break;
        case kPanelScreenPopup: laid.text = ScreenName(id); break;
        case kPanelSequencePopup: laid.text = SequenceName(id); break;
        case kPanelSoundPopup:
            // Without sound media, row.k is the entry of the message to show in place of a name.
            laid.text = HasSoundMedia() ? MediaName(id) : GetMessageText(static_cast<std::int16_t>(row.k), list);
            break;
        case kPanelVariablePopup: laid.text = VariableName(id); break;
        case kPanelCheckBox:
            // Only a word of exactly 1 is checked, drawn as state 2; any other value shows as
            // clear.
            laid.state = word == 1 ? 2 : 0;
            laid.text = GetMessageText(row.caption, list);
            captioned = false;
            break;
        case kPanelRadio:
            // Radio rows that share a binding form a group: the one whose k equals the word is on,
            // and none is when no k matches.
            laid.state = word == row.k ? 2 : 0;
            laid.text = GetMessageText(row.caption, list);
            captioned = false;
            break;
        case kPanelNumberField: laid.text = NumberParamText(word); break;
        case kPanelRealField: laid.text = DoubleToText(c.RealParam(), DecimalCount); break;
        case kPanelTextField: laid.text = c.TextParam(); break;
        case kPanelStringField:
        case kPanelStringArea: laid.text = StringText(id); break;
        case kPanelSlider:
            laid.state = SliderValue(word);
            laid.text = std::to_string(laid.state);
            break;
        case kPanelFreeText:
            laid.state = static_cast<std::int16_t>(row.k);
            laid.text = GetMessageText(row.caption, list);
            captioned = false;
            break;
        case kPanelIcon: laid.state = static_cast<std::int16_t>(row.k); break;
        case kPanelGroupBox:
            laid.text = GetMessageText(row.caption, list);
            captioned = false;
            break;
        case kPanelListPopup: {
            laid.text = ModeEntryText(word, row.k, list);
            const std::int64_t entry = static_cast<std::int64_t>(word) + row.k;
            laid.state = entry < 0 || entry > INT16_MAX ? std::int16_t{0} : static_cast<std::int16_t>(entry);
            break;
        }
        case kPanelCustom:
            // The row's own function completes the control. The caption at the left still follows
            // if the row has one, placed by the rectangle as that function leaves it.
            if (row.custom && row.custom->lay) row.custom->lay(row, laid);
            break;
        case kPanelEffectBox: {
            // The box is laid before its pieces so that they lie on top of it. It is copied, not
            // moved, because its rectangle is still needed, and g_effectRow gives the pieces this
            // row's index for the length of the call.
            LayControl(laid);
            g_effectRow = rowIndex;
            LayoutEffectBox(laid.rect);
            g_effectRow = -1;
            return;
        }
        default: break;
    }
    if (captioned) {
        laid.caption = GetMessageText(row.caption, list);
        // The caption fills the strip from 5 inside the panel's left edge to 5 before the control:
        // in a panel at 0, a control starting at 100 gets a caption from 5 to 95.
        laid.captionRect = tbx::MakeRect(p.left + 5, laid.rect.top, laid.rect.left - 5, laid.rect.bottom);
    }
    LayControl(std::move(laid));
}

// The index is resolved against the panel of the type edited now, so g_laid must come from a
// layout of that type. Null for a row of -1, which effect pieces have when the box is drawn by
// itself.
const PanelControlRow* RowOf(const LaidPanelControl& c) {
    const CommandPanelDefinition* d = FindCommandPanel(EditedCommand.Type());
    if (!d || c.row < 0 || static_cast<std::size_t>(c.row) >= d->rows.size()) return nullptr;
    return &d->rows[static_cast<std::size_t>(c.row)];
}

void DrawLaid(const LaidPanelControl& c) {
    switch (c.kind) {
        case kPanelModePopup:
        case kPanelTargetPopup:
        case kPanelObjectPopup:
        case kPanelScreenPopup:
        case kPanelSequencePopup:
        case kPanelSoundPopup:
        case kPanelVariablePopup:
        case kPanelListPopup:
        case kPanelEffectPopup: DrawSkinPopupMenu(&c.rect, c.text); break;
        case kPanelCustom:
            if (const PanelControlRow* row = RowOf(c); row && row->custom && row->custom->draw) row->custom->draw(c);
            break;
        case kPanelCheckBox: DrawSkinToggle(&c.rect, c.state, c.text, 0); break;
        case kPanelRadio: DrawSkinRadioButton(&c.rect, c.state, c.text, 0); break;
        case kPanelNumberField:
            // Drawn from the word itself, not the laid text, since DrawNumberParamField takes the
            // word; without a row there is no binding to read and nothing is drawn.
            if (const PanelControlRow* row = RowOf(c)) DrawNumberParamField(c.rect, WordOf(EditedCommand, row->binding));
            break;
        case kPanelRealField:
        case kPanelTextField:
        case kPanelStringField: DrawValueField(&c.rect, c.text, "", 0, -1); break;
        case kPanelStringArea: DrawTextAreaField(&c.rect, c.text, "", 0, -1); break;
        case kPanelSlider:
            if (const PanelControlRow* row = RowOf(c)) DrawSkinSlider(&c.rect, 0, row->minimum, row->maximum, c.state);
            break;
        case kPanelEffectSpeed: DrawSkinSlider(&c.rect, 0, 0, kEffectSpeedMaximum, c.state); break;
        case kPanelFreeText: DrawTextInRect(0, &c.rect, c.state, c.text, 0, 0, c.captionColour); break;
        case kPanelEffectNote: DrawTextInRect(0, &c.rect, 0, c.text, 0, 0, kCaptionColour); break;
        case kPanelIcon:
        case kPanelEffectDirection: DrawSkinIconCentered(c.state, c.rect); break;
        case kPanelGroupBox: DrawGroupBox(&c.rect, c.text); break;
        default: break;
    }
    // The left caption comes last and for whatever kind has one; controls with their caption
    // inside have left this empty.
    if (!c.caption.empty()) DrawTextInRect(0, &c.captionRect, 2, c.caption, 0, 0, c.captionColour);
}

std::int16_t PanelList() {
    const CommandPanelDefinition* d = FindCommandPanel(EditedCommand.Type());
    return d ? d->list : std::int16_t{0};
}

void ChangeWord(const PanelBinding& binding, std::int32_t value) {
    // An equal value returns before ChangeEditedCommand, so picking the current choice again adds
    // no undo step. For a Real the whole part is compared: setting 2 on 2.5 leaves it as it is.
    if (WordOf(EditedCommand, binding) == value) return;
    ChangeEditedCommand([binding, value](CommandRecord& r) { SetWord(r, binding, value); });
}

// A popup of named ids: the id chosen, none when dismissed.
std::optional<std::int32_t> ChooseId(const Rect& control, const std::vector<std::pair<std::string, std::int32_t>>& items) {
    std::vector<std::string> texts;
    for (const auto& item : items) texts.push_back(item.first);
    const int chosen = CommandEditorPopup(control, CommandEditorPopupItems(texts));
    // The popup counts its items from 1, so a choice of 3 is items[2]; anything below 1 is a
    // dismissal and changes nothing.
    if (chosen < 1 || static_cast<std::size_t>(chosen) > items.size()) return std::nullopt;
    return items[static_cast<std::size_t>(chosen - 1)].second;
}

// The owner comes first under the fixed message, then the objects of the editor's screen by name.
// An owner on that screen is therefore listed twice, with the same id.
std::vector<std::pair<std::string, std::int32_t>> ObjectItems() {
    std::vector<std::pair<std::string, std::int32_t>> items;
    if (const std::optional<std::uint16_t> owner = EditedOwnerObject())
        items.emplace_back(GetMessageText(kOwnObjectEntry, kOwnObjectList), *owner);
    // With no screen to list from, only the owner can be chosen, and the list is empty when there
    // is no owner either.
    if (EditorScreenId == -1) return items;
    const auto screen = static_cast<std::uint16_t>(EditorScreenId);
    for (std::int16_t i = 0; i <= TheScenario.LastObjectIndex; ++i)
        if (ObjectBelongsToScreen(i, screen)) items.emplace_back(ObjectListAt(i).Name(), ObjectListAt(i).Id());
    return items;
}

// The first item of the id popups. Its -1 has kNoId as its low 16 bits, so the name lookups read
// it back as no id.
std::vector<std::pair<std::string, std::int32_t>> NoneFirst() {
    return {{GetMessageText(kEffectNoneEntry, kEffectBoxList), -1}};
}

std::vector<std::pair<std::string, std::int32_t>> ScreenItems() {
    auto items = NoneFirst();
    for (std::int16_t i = 0; i <= TheScenario.LastScreenIndex; ++i)
        items.emplace_back(ScreenListAt(i).Name(), ScreenListAt(i).Id());
    return items;
}

std::vector<std::pair<std::string, std::int32_t>> SequenceItems() {
    auto items = NoneFirst();
    for (std::int16_t i = 0; i <= TheScenario.LastSequenceIndex; ++i)
        items.emplace_back(SequenceListAt(i).Name(), SequenceListAt(i).Id());
    return items;
}

std::vector<std::pair<std::string, std::int32_t>> MediaItems(std::uint16_t kind) {
    auto items = NoneFirst();
    for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex; ++i)
        if (MediaListAt(i).Kind() == kind) items.emplace_back(MediaListAt(i).Name(), MediaListAt(i).Id());
    return items;
}

std::vector<std::pair<std::string, std::int32_t>> VariableItems() {
    auto items = NoneFirst();
    for (std::int16_t i = 0; i <= TheScenario.LastVariableIndex; ++i)
        items.emplace_back(VariableListAt(i).Name(), VariableListAt(i).Id());
    return items;
}

// A dismissed popup leaves the word alone, and the choice already in force is dropped by
// ChangeWord.
void PressPopup(const LaidPanelControl& c, const PanelBinding& binding,
                const std::vector<std::pair<std::string, std::int32_t>>& items) {
    if (const std::optional<std::int32_t> id = ChooseId(c.rect, items)) ChangeWord(binding, *id);
}

void PressModePopup(const LaidPanelControl& c, const PanelControlRow& row) {
    std::vector<std::pair<std::string, std::int32_t>> items;
    for (const std::int32_t mode : row.choices) items.emplace_back(ModeEntryText(mode, row.k, PanelList()), mode);
    // The item's value is the mode, not its entry number. It goes to word 0, which decides at the
    // next layout which rows are shown.
    if (const std::optional<std::int32_t> mode = ChooseId(c.rect, items)) ChangeWord(BindParam(0), *mode);
}

void PressNumberField(const LaidPanelControl& c, const PanelControlRow& row, tbx::Point where) {
    const std::int32_t word = WordOf(EditedCommand, row.binding);
    // The field is two controls in one rectangle: the last 18 pixels are the variable button, the
    // rest is the text.
    if (where.h >= c.rect.right - kNumberButtonWidth) {
        // The button: a variable's reference in place of a number.
        auto items = VariableItems();
        // The "none" item is dropped here, since its -1 added to kVariableReferenceBase would be
        // stored as if it referred to a variable.
        items.erase(items.begin());
        if (const std::optional<std::int32_t> id = ChooseId(c.rect, items)) ChangeWord(row.binding, kVariableReferenceBase + *id);
        return;
    }
    Rect field = c.rect;
    // The text stops one pixel short of the button: a field ending at 200 is edited up to 181.
    field.right = static_cast<std::int16_t>(field.right - kNumberButtonWidth - 1);
    const std::optional<std::string> typed = CommandEditorEditText(field, NumberParamText(word), 41);
    if (!typed) return;
    // The typed text may yield a number or a variable's reference; one that yields neither beeps
    // and leaves the word as it was.
    const std::optional<std::int32_t> value = ValueOrVariable(*typed);
    if (!value) {
        tbx::User().Beep();
        return;
    }
    ChangeWord(row.binding, *value);
}

void PressStringField(const LaidPanelControl& c, const PanelControlRow& row) {
    EditPanelString(c.rect, row.binding.param);
}

// The slider's value at a point of its track.
std::int32_t SliderValueAt(const Rect& slider, std::int16_t minimum, std::int16_t maximum, tbx::Point at) {
    const int thumb = SkinCellWidth(kSkinSlider);
    // The distance the thumb can travel: the track without the thumb's own width. A slider 235
    // wide with a thumb of 10 has a span of 190.
    const int span = slider.right - kSliderTrackInset - slider.left - thumb;
    // No room to travel, or an empty range, would make the division or the clamp below invalid, so
    // the minimum is the answer.
    if (span <= 0 || maximum <= minimum) return minimum;
    // The thumb's middle follows the pointer. With that span of 190 and the slider at 0, a pointer
    // at 100 gives 95 / 190 = 0.5, which is 250 in a range of 0 to 500.
    const double fraction = static_cast<double>(at.h - slider.left - thumb / 2) / span;
    const auto value = static_cast<std::int32_t>(minimum + fraction * (maximum - minimum) + (fraction >= 0 ? 0.5 : -0.5));
    // A pointer dragged past either end gives a fraction below 0 or above 1; the clamp holds the
    // value at that end.
    return std::clamp<std::int32_t>(value, minimum, maximum);
}

// Typed in its field, or followed while the button is down: the low 16
// bits of the word, in one change when the button comes up.
void PressSlider(const LaidPanelControl& c, const PanelBinding& binding, std::int16_t minimum, std::int16_t maximum,
                 tbx::Point where) {
    const std::int32_t before = WordOf(EditedCommand, binding);
    // Puts a slider value into the word's low half and keeps the high half: 0x00050010 with the
    // value 32 becomes 0x00050020.
    const auto withValue = [before](std::int32_t value) {
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(before) & 0xFFFF0000u) | Low16(value));
    };
    const Rect field = PanelSliderField(c.rect);
    if (tbx::PtInRect(where, field)) {
        const std::optional<double> typed = CommandEditorEditNumber(field, std::to_string(SliderValue(before)));
        if (!typed) return;
        // Clamped while still a double, because converting a number too large for 32 bits would be
        // undefined.
        const auto value = static_cast<std::int32_t>(std::clamp<double>(*typed, minimum, maximum));
        ChangeWord(binding, withValue(value));
        return;
    }
    // The thumb jumps to the press at once. The value goes straight into the working copy so that
    // the redraw shows it, with no undo step yet.
    std::int32_t value = SliderValueAt(c.rect, minimum, maximum, where);
    SetWord(EditedCommand, binding, withValue(value));
    RedrawCommandEditor();
    // The slider held still waits for the pointer's next event.
    bool still = false;
    while (tbx::PressGoesOn(still)) {
        tbx::Point at;
        tbx::GetMouse(&at);
        const std::int32_t now = SliderValueAt(c.rect, minimum, maximum, at);
        // Redrawing is skipped while the value stays the same, even if the pointer has moved by
        // less than one step of the slider.
        still = now == value;
        if (still) continue;
        value = now;
        SetWord(EditedCommand, binding, withValue(value));
        RedrawCommandEditor();
    }
    // The working copy as it was, so that the change is the undo step.
    SetWord(EditedCommand, binding, before);
    // A drag that ends where it began makes no undo step; the redraw only shows the restored word.
    if (withValue(value) == before) {
        RedrawCommandEditor();
        return;
    }
    // ChangeWord compares with the working copy. Had the dragged value been left there, it would
    // see no difference and record nothing.
    ChangeWord(binding, withValue(value));
}

// Kinds that take no press. The effect box is among them, so a press between its pieces is not
// caught by the box.
bool Interactive(std::int16_t kind) {
    switch (kind) {
        case kPanelEffectNote:
        case kPanelFreeText:
        case kPanelIcon:
        case kPanelGroupBox:
        case kPanelEffectBox: return false;
        default: return kind > 0;
    }
}

}  // namespace
}  // namespace command_panels_impl

using namespace command_panels_impl;

// Keeps a copy of the definition and replaces an earlier one for the type. Controls already laid
// are not laid again.
void RegisterCommandPanel(std::uint16_t type, const CommandPanelDefinition& definition) { g_panels[type] = definition; }

void UnregisterCommandPanel(std::uint16_t type) { g_panels.erase(type); }

// The pointer lasts until the type is unregistered; registering the type again changes the
// definition behind it in place, its rows included.
const CommandPanelDefinition* FindCommandPanel(std::uint16_t type) {
    const auto found = g_panels.find(type);
    return found == g_panels.end() ? nullptr : &found->second;
}

bool HasCommandPanel(std::uint16_t type) { return FindCommandPanel(type) != nullptr; }

// The live list, not a copy: the next layout empties and refills it, so references to its elements
// must not be kept across one.
const std::vector<LaidPanelControl>& LaidPanelControls() { return g_laid; }

// Replaces the whole of g_laid, and leaves it empty for a type without a panel, so an old panel
// cannot be pressed. Needs EditedCommand to be the command shown, since modes and texts are read
// from it.
bool LayoutCommandPanel(std::uint16_t type, tbx::Rect contentBox) {
    g_laid.clear();
    const CommandPanelDefinition* d = FindCommandPanel(type);
    if (!d) return false;
    const std::int32_t mode = EditedCommand.P(0);
    // A row must pass both its mode list and its own condition. The index handed on is its place
    // in the full table, so hidden rows do not shift the ones RowOf finds.
    for (std::size_t i = 0; i < d->rows.size(); ++i)
        if (ShowsInMode(d->rows[i], mode) && (!d->rows[i].shownWhen || d->rows[i].shownWhen(EditedCommand)))
            LayRow(d->rows[i], static_cast<std::int16_t>(i), contentBox, d->list);
    return true;
}

bool DrawCommandPanel(std::uint16_t type, tbx::Rect contentBox) {
    const CommandPanelDefinition* d = FindCommandPanel(type);
    if (!d) {
        g_laid.clear();
        return false;
    }
    // Runs before the layout, which reads the words and texts just after it.
    if (d->beforeDraw) d->beforeDraw(EditedCommand);
    LayoutCommandPanel(type, contentBox);
    // The loop walks g_laid itself, so a custom draw function must not lay the panel again.
    for (const LaidPanelControl& c : g_laid) DrawLaid(c);
    return true;
}

void LayoutEffectBox(tbx::Rect box) {
    // Laid again in place of the pieces of an earlier layout.
    std::erase_if(g_laid, [](const LaidPanelControl& c) { return IsEffectPiece(c.kind); });
    // Apart from the note's right edge, the pieces sit at fixed offsets from the box's top left
    // corner: the popup spans l + 95 to l + 255, and a box at 10 puts it at 105 to 265.
    const std::int16_t l = box.left;
    const std::int16_t t = box.top;
    LaidPanelControl popup;
    popup.kind = kPanelEffectPopup;
    popup.rect = tbx::MakeRect(l + 95, t + 5, l + 255, t + 25);
    // Sized for EffectMediaName, which writes up to 255 characters and the terminator.
    char name[256] = {};
    EffectMediaName(name);
    popup.text = name;
    popup.caption = GetMessageText(kEffectCaptionEntry, kEffectBoxList);
    popup.captionRect = tbx::MakeRect(l + 5, popup.rect.top, popup.rect.left - 5, popup.rect.bottom);
    // The index of the box's row during a panel layout, -1 when the box is laid by itself; presses
    // on the pieces do not need it.
    popup.row = g_effectRow;
    LaidPanelControl direction;
    direction.kind = kPanelEffectDirection;
    direction.rect = tbx::MakeRect(l + 260, t + 5, l + 278, t + 23);
    direction.state = EffectFlagParam() ? kEffectIconBackward : kEffectIconForward;
    direction.row = g_effectRow;
    LaidPanelControl speed;
    speed.kind = kPanelEffectSpeed;
    speed.rect = tbx::MakeRect(l + 95, t + 30, l + 255, t + 50);
    speed.state = static_cast<std::int16_t>(EffectSpeedParam());
    speed.text = std::to_string(speed.state);
    speed.caption = GetMessageText(kEffectSpeedEntry, kEffectBoxList);
    speed.captionRect = tbx::MakeRect(l + 5, speed.rect.top, speed.rect.left - 5, speed.rect.bottom);
    speed.row = g_effectRow;
    LaidPanelControl note;
    note.kind = kPanelEffectNote;
    // The note takes what is left beside the slider, so it alone grows with the box's width.
    note.rect = tbx::MakeRect(speed.rect.right + 5, speed.rect.top, box.right - 5, speed.rect.bottom);
    note.text = GetMessageText(kEffectNoteEntry, kEffectBoxList);
    note.row = g_effectRow;
    for (LaidPanelControl* c : {&popup, &direction, &speed, &note}) LayControl(std::move(*c));
}

// For drawing the box outside a panel's rows. The pieces stay in g_laid, so CommandPanelPress
// finds them afterwards; other controls laid there are neither removed nor drawn.
void DrawEffectBox(tbx::Rect box) {
    LayoutEffectBox(box);
    for (const LaidPanelControl& c : g_laid)
        if (IsEffectPiece(c.kind)) DrawLaid(c);
}

// The buffer must hold 256 characters. A medium that is gone, or is not of the effect kind, gets
// the same text as no effect at all.
void EffectMediaName(char* out) {
    if (!out) return;
    const std::int16_t index = MediaIndexFromId(Low16(EditedCommand.P(EffectFirstWord())));
    std::string name;
    if (index >= 0 && MediaListAt(index).Kind() == kEffectMediaKind)
        name = MediaListAt(index).Name();
    else
        name = GetMessageText(kEffectNoneEntry, kEffectBoxList);
    // Longer names are cut at 255 so that the terminator still fits.
    const std::size_t n = std::min<std::size_t>(name.size(), 255);
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
}

// The word just after the media id, cut to its low 16 bits.
std::uint16_t EffectSpeedParam() { return Low16(EditedCommand.P(EffectFirstWord() + 1)); }

// Only exactly 1 sets the flag; other values count as forward.
std::uint8_t EffectFlagParam() { return EditedCommand.P(EffectFirstWord() + 2) == 1 ? 1 : 0; }

// True when a control took the press, even if the person dismissed it and nothing changed; false
// leaves the point to the caller.
bool CommandPanelPress(tbx::Point where) {
    // The last laid on top: the effect box's pieces before the box.
    const auto hit = std::find_if(g_laid.rbegin(), g_laid.rend(), [where](const LaidPanelControl& c) {
        if (!Interactive(c.kind) || !tbx::PtInRect(where, c.rect)) return false;
        if (c.kind != kPanelCustom) return true;
        const PanelControlRow* row = RowOf(c);
        // A custom control without a press function is passed over, so that one beneath it can
        // still be hit.
        return row && row->custom && row->custom->press;
    });
    if (hit == g_laid.rend()) return false;
    // Copied because handling the press can lead to a new layout, which empties g_laid and would
    // leave the iterator dangling.
    const LaidPanelControl c = *hit;
    const int effect = EffectFirstWord();
    switch (c.kind) {
        // The effect pieces are handled before a row is looked up: their words follow from
        // EffectFirstWord, and their row may be -1.
        case kPanelEffectPopup: PressPopup(c, BindParam(effect), MediaItems(kEffectMediaKind)); return true;
        case kPanelEffectDirection: ChangeWord(BindParam(effect + 2), EffectFlagParam() ? 0 : 1); return true;
        case kPanelEffectSpeed: PressSlider(c, BindParam(effect + 1), 0, kEffectSpeedMaximum, where); return true;
        default: break;
    }
    const PanelControlRow* row = RowOf(c);
    if (!row) return false;
    switch (c.kind) {
        case kPanelModePopup: PressModePopup(c, *row); break;
        // The target is in word 1 whatever the row's binding says, as in LayRow.
        case kPanelTargetPopup: PressPopup(c, BindParam(1), ObjectItems()); break;
        case kPanelObjectPopup: PressPopup(c, row->binding, ObjectItems()); break;
        case kPanelScreenPopup: PressPopup(c, row->binding, ScreenItems()); break;
        case kPanelSequencePopup: PressPopup(c, row->binding, SequenceItems()); break;
        case kPanelSoundPopup: PressPopup(c, row->binding, MediaItems(kSoundMediaKind)); break;
        case kPanelVariablePopup: PressPopup(c, row->binding, VariableItems()); break;
        // A word that is neither 0 nor 1 shows as clear, so a press turns it to 1.
        case kPanelCheckBox: ChangeWord(row->binding, WordOf(EditedCommand, row->binding) == 1 ? 0 : 1); break;
        case kPanelRadio: ChangeWord(row->binding, row->k); break;
        case kPanelNumberField: PressNumberField(c, *row, where); break;
        case kPanelRealField: {
            const std::optional<double> typed = CommandEditorEditNumber(c.rect, c.text);
            // Compared as doubles and written directly rather than through ChangeWord, which would
            // lose the fraction: 2.5 changed to 2 counts as a change here.
            if (typed && *typed != EditedCommand.RealParam())
                ChangeEditedCommand([value = *typed](CommandRecord& r) { r.SetRealParam(value); });
            break;
        }
        case kPanelTextField: {
            const std::optional<std::string> typed = CommandEditorEditText(c.rect, EditedCommand.TextParam(), 255);
            // Confirming the text unchanged makes no undo step.
            if (typed && *typed != EditedCommand.TextParam())
                ChangeEditedCommand([text = *typed](CommandRecord& r) { r.SetTextParam(text); });
            break;
        }
        case kPanelStringField:
        case kPanelStringArea: PressStringField(c, *row); break;
        case kPanelSlider: PressSlider(c, row->binding, row->minimum, row->maximum, where); break;
        case kPanelListPopup: {
            // Each item shows the entry value + k but carries the value itself, which is what the
            // binding stores.
            std::vector<std::pair<std::string, std::int32_t>> items;
            for (const std::int32_t value : row->choices)
                items.emplace_back(ModeEntryText(value, row->k, PanelRowList(*row)), value);
            PressPopup(c, row->binding, items);
            break;
        }
        case kPanelCustom:
            if (row->custom && row->custom->press) row->custom->press(c, *row, where);
            break;
        default: return false;
    }
    return true;
}

std::int32_t PanelWord(const CommandRecord& command, const PanelBinding& binding) { return WordOf(command, binding); }

// Cuts toward zero, so -2.7 gives -2. NaN becomes 0 and numbers beyond the range take its nearest
// end, 3e9 giving 2147483647, because casting them directly would be undefined.
std::int32_t RealParamWord(double real) {
    if (std::isnan(real)) return 0;
    const double whole = std::trunc(real);
    if (whole <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    if (whole >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<std::int32_t>(whole);
}

void ChangePanelWord(const PanelBinding& binding, std::int32_t value) { ChangeWord(binding, value); }

std::optional<std::int32_t> ChoosePanelItem(const tbx::Rect& control,
                                            const std::vector<std::pair<std::string, std::int32_t>>& items) {
    return ChooseId(control, items);
}

std::vector<std::pair<std::string, std::int32_t>> PanelObjectItems() { return ObjectItems(); }

// Same rule as in LayRow, for code that has only the row: its own list, or that of the panel for
// the type edited now.
std::int16_t PanelRowList(const PanelControlRow& row) { return row.list != 0 ? row.list : PanelList(); }

void RegisterStandardCommandPanels() {
    RegisterScreenObjectSoundPanels();
    RegisterMotionPanels();
    RegisterLaunchMovieMessagePanels();
    RegisterPrintScreenshotPanels();
}

// The word holds a string's id and the text is in the string list, so an edit may change two
// records: the string, and the command when it gets another id. A dismissed edit touches neither.
void EditPanelString(const tbx::Rect& field, int n) {
    const std::uint16_t id = Low16(EditedCommand.P(n));
    const std::optional<std::string> typed = CommandEditorEditText(field, StringText(id), 999);
    if (!typed) return;
    // The string's text is part of the undo step: its list joins the
    // command's snapshot.
    std::int32_t newId = EditedCommand.P(n);
    // Captures locals by reference, so it has to run within the ChangeEditedCommand call, and
    // before the last function there, which reads the newId set here.
    const auto writeString = [&] {
        std::int16_t index = StringIndexFromId(id);
        // No string has this id yet: one is added and its id goes into the command's word. If none
        // can be added, newId keeps the old word.
        if (index < 0) {
            StringRecord* added = AddStringRecord();
            if (!added) return;
            // The index is looked up from the new record's id, since adding hands back the record
            // and not its place.
            index = StringIndexFromId(added->Id());
        }
        StringListAt(index).SetText(*typed);
        newId = StringListAt(index).Id();
    };
    ChangeEditedCommand(kSnapshotStrings, writeString, [n, &newId](CommandRecord& r) { r.SetP(n, newId); });
}

std::int32_t PanelSliderValueAt(const tbx::Rect& slider, std::int16_t minimum, std::int16_t maximum, tbx::Point at) {
    return SliderValueAt(slider, minimum, maximum, at);
}

// The value field at the slider's right end, 30 wide: a slider ending at 400 has it from 370 to
// 400. A press inside it edits the number instead of moving the thumb.
tbx::Rect PanelSliderField(const tbx::Rect& slider) {
    return tbx::MakeRect(slider.right - kSliderFieldWidth, slider.top, slider.right, slider.bottom);
}

// Forgets the layout only. The registered definitions stay, so panels can be laid again without
// registering them anew.
void ResetCommandPanels() {
    g_laid.clear();
    g_effectRow = -1;
}

}  // namespace lv6
