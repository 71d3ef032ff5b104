/*
 * Describes the editor panels of six motion command types as tables of rows and registers them
 * with the shared panel framework, which lays out, draws and handles them by type number. Most
 * rows bind a control to one word of the edited command, while custom rows bring their own
 * functions for reading, drawing and pressing. Those functions work on the global EditedCommand,
 * except for the two path sliders, which read and write the path being edited on the stage. The
 * path type also has hooks that begin this editing when its command is opened and end it when the
 * command is left. RegisterMotionPanels has to run before the Layout and Draw functions at the end
 * can find their tables.
 */
#include "player/authoring/commands/motion_panels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_input.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/commands/command_panels.h"
#include "player/authoring/stage/command_path.h"
#include "player/model/command_records.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/skin_controls.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace motion_panels_impl {
namespace {

// Texts are looked up by list and entry together, so the same entry number in two of these lists
// can stand for two different texts.
constexpr std::int16_t kMotionBasicList = 2116;
constexpr std::int16_t kMotionScreenList = 2117;
constexpr std::int16_t kMotionPulseList = 2118;
constexpr std::int16_t kMotionPathList = 2119;
constexpr std::int16_t kMotionMouseList = 2120;
constexpr std::int16_t kMotionStopList = 2121;
constexpr std::int16_t kOwnObjectList = 999;
constexpr std::int16_t kOwnObjectEntry = 4;
// Limits of the two path settings. They are applied before a cast to an unsigned 16-bit value, so
// none of them may be negative.
constexpr std::int16_t kSpacingMinimum = 1;
constexpr std::int16_t kSpacingMaximum = 150;
constexpr std::int16_t kFrameIntervalMinimum = 0;
constexpr std::int16_t kFrameIntervalMaximum = 100;
// Stage mask: the stage drawn again and copied to the window.
constexpr std::int16_t kStageRedraw = 12;

// The last two arguments are edges, not a width and height: Box(100, 142, 260, 158) is 160 wide
// and 16 high.
constexpr PanelRect Box(std::int16_t l, std::int16_t t, std::int16_t r, std::int16_t b) {
    return {FromL(l), FromT(t), FromL(r), FromT(b)};
}


PanelControlRow ModeRow(std::vector<std::int32_t> choices) {
    PanelControlRow row = PanelRow(kPanelModePopup, PanelColumnRow(1), BindParam(0), 1);
    row.k = 2;
    row.choices = std::move(choices);
    return row;
}

// The limits travel in the row itself, so two sliders bound to the same word number in different
// panels can have different ranges.
PanelControlRow SliderRow(PanelRect rect, int param, std::int16_t minimum, std::int16_t maximum,
                          std::int16_t caption) {
    PanelControlRow row = PanelRow(kPanelSlider, rect, BindParam(param), caption);
    row.minimum = minimum;
    row.maximum = maximum;
    return row;
}

// The row keeps only the address of the custom control, so the control must outlive every table
// holding the row; a temporary would leave a dangling pointer. The binding stays empty, which
// means the control's own functions must do the reading and writing.
PanelControlRow CustomRow(const PanelCustomControl& custom, PanelRect rect, std::int16_t caption, std::int32_t k = 0) {
    PanelControlRow row = PanelRow(kPanelCustom, rect, PanelBinding{}, caption);
    row.custom = &custom;
    row.k = k;
    return row;
}

// --- motionMouse: the object it stays in ---------------------------------------

// An object's command naming its own object reads as that object.
std::string LimitObjectText() {
    const CommandRecord& c = EditedCommand;
    // Only the low 16 bits count as the object id, so a word of -1 reads as 65535.
    const auto id = static_cast<std::uint16_t>(c.P(3) & 0xFFFF);
    // The scope test is needed because an owner id equals an object id in meaning only when the
    // owner is an object. For other scopes an equal number falls through to the plain object name.
    if (c.Scope() == kScopeObject && id == c.OwnerId()) return GetMessageText(kOwnObjectEntry, kOwnObjectList);
    return id == kNoId ? std::string() : GetObjectName(id);
}

// A function-local static gives the control the lasting address that CustomRow stores.
const PanelCustomControl& LimitObjectPopup() {
    static const PanelCustomControl control{
        [](const PanelControlRow&, LaidPanelControl& laid) { laid.text = LimitObjectText(); },
        [](const LaidPanelControl& laid) { DrawSkinPopupMenu(&laid.rect, laid.text); },
        [](const LaidPanelControl& laid, const PanelControlRow&, tbx::Point) {
            // The test is on the optional, not on the number in it, so a chosen id of 0 is still
            // written. An empty result leaves word 3 as it was.
            if (const std::optional<std::int32_t> id = ChoosePanelItem(laid.rect, PanelObjectItems()))
                ChangePanelWord(BindParam(3), *id);
        }};
    return control;
}

// --- motionPath: the anchor --------------------------------------------------

// Only a whole anchor matches a button: 2.5 leaves every one off.
const PanelCustomControl& AnchorRadio() {
    static const PanelCustomControl control{
        [](const PanelControlRow& row, LaidPanelControl& laid) {
            // The row's k is the anchor number of its button, 1 to 9, and is compared exactly with
            // the command's real parameter. State 2 draws the button as on, 0 as off.
            laid.state = EditedCommand.RealParam() == static_cast<double>(row.k) ? 2 : 0;
        },
        [](const LaidPanelControl& laid) { DrawSkinRadioButton(&laid.rect, laid.state, "", 0); },
        [](const LaidPanelControl&, const PanelControlRow& row, tbx::Point) {
            const auto anchor = static_cast<double>(row.k);
            // The stored command may still hold what the drawing corrected.
            const bool stored = EditedCommandIndex >= 0 && CommandListAt(EditedCommandIndex).RealParam() == anchor;
            // With 0 stored and the working command corrected to 1, a press on the top left button
            // finds the two working values equal, yet still has to write the 1. Without the second
            // test that press would do nothing. A negative index counts as not stored and is never
            // used for the lookup.
            if (EditedCommand.RealParam() != anchor || !stored)
                ChangeEditedCommand([anchor](CommandRecord& r) { r.SetRealParam(anchor); });
        }};
    return control;
}

// An anchor the grid cannot show (none yet, a NaN from a damaged file)
// becomes the top left.
void CorrectAnchor(CommandRecord& command) {
    const double anchor = command.RealParam();
    // NaN needs its own test, since both comparisons are false for it. Values out of range are not
    // clamped to the nearest end: 9.5 becomes 1, not 9. A fraction within the range, such as 2.5,
    // is kept.
    if (std::isnan(anchor) || anchor < 1.0 || anchor > 9.0) command.SetRealParam(1.0);
}

// --- motionPath: the path edited on the stage ----------------------------------

// The path's setting is no command word: it goes straight into the
// working copy, which leaving the command stores.
struct PathSetting {
    // Signed limits around an unsigned value: a minimum of -1 would let SetPathSetting store
    // 65535.
    std::int16_t minimum;
    std::int16_t maximum;
    std::uint16_t (*get)();
    void (*set)(std::uint16_t);
};

void SetPathSetting(const PathSetting& setting, std::int32_t value) {
    // Clamping comes before the cast to unsigned, so -5 becomes the minimum instead of wrapping to
    // 65531. For the spacing, 200 becomes 150.
    const auto clamped = static_cast<std::uint16_t>(std::clamp<std::int32_t>(value, setting.minimum, setting.maximum));
    // Comparing after the clamp means that a value past the end, when the setting is already at
    // its limit, causes no redraw.
    if (clamped == setting.get()) return;
    setting.set(clamped);
    UpdateSceneWindow(kStageRedraw);
    RedrawCommandEditor();
}

// A press has two outcomes: inside the number field it opens typing, elsewhere on the slider it
// sets the value at once and then follows the pointer until the press ends.
void PressPathSlider(const PathSetting& setting, const LaidPanelControl& laid, tbx::Point where) {
    const tbx::Rect field = PanelSliderField(laid.rect);
    if (tbx::PtInRect(where, field)) {
        const std::optional<double> typed = CommandEditorEditNumber(field, std::to_string(setting.get()));
        // The finite test and the clamp both come before the cast, because converting NaN or a
        // number too large for the integer type is undefined. Typing 1e12 gives the maximum, 12.9
        // gives 12, and an infinity is dropped.
        if (typed && std::isfinite(*typed))
            SetPathSetting(setting, static_cast<std::int32_t>(std::clamp<double>(*typed, setting.minimum, setting.maximum)));
        // Returns even when nothing was typed, so a press in the field never turns into a drag.
        return;
    }
    // Set once before the loop, so a short click counts even if the loop body never runs.
    SetPathSetting(setting, PanelSliderValueAt(laid.rect, setting.minimum, setting.maximum, where));
    // The slider held still waits for the pointer's next event.
    bool still = false;
    while (tbx::PressGoesOn(still)) {
        tbx::Point at;
        tbx::GetMouse(&at);
        const std::uint16_t before = setting.get();
        SetPathSetting(setting, PanelSliderValueAt(laid.rect, setting.minimum, setting.maximum, at));
        // Stillness is judged by the setting, not by the pointer: a move too small to change the
        // value, or one beyond the end of the slider, also counts as still.
        still = setting.get() == before;
    }
}

const PathSetting kSpacing{kSpacingMinimum, kSpacingMaximum, GetEditedPathSpacing,
                           [](std::uint16_t v) { EditedCommandPath().SetSegmentSteps(v); }};
const PathSetting kFrameInterval{kFrameIntervalMinimum, kFrameIntervalMaximum, GetEditedPathFrameInterval,
                                 [](std::uint16_t v) { EditedCommandPath().SetMotionSetting(v); }};

// The setting is recognised by its address, and anything other than kSpacing gets the frame
// interval slider. A third setting would need its own static control and its own case here.
const PanelCustomControl& PathSlider(const PathSetting& setting) {
    static const auto make = [](const PathSetting& s) {
        return PanelCustomControl{
            [&s](const PanelControlRow&, LaidPanelControl& laid) {
                laid.state = static_cast<std::int16_t>(s.get());
                laid.text = std::to_string(laid.state);
            },
            [&s](const LaidPanelControl& laid) { DrawSkinSlider(&laid.rect, 0, s.minimum, s.maximum, laid.state); },
            [&s](const LaidPanelControl& laid, const PanelControlRow&, tbx::Point where) { PressPathSlider(s, laid, where); }};
    };
    static const PanelCustomControl spacing = make(kSpacing);
    static const PanelCustomControl frameInterval = make(kFrameInterval);
    return &setting == &kSpacing ? spacing : frameInterval;
}

// The record is ignored: the answer depends on the state of the stage editing, so the path sliders
// are shown only while a path is there for them to read and write.
bool EditingPath(const CommandRecord&) { return IsEditingCommandPath(); }

// Only with a scene window to show it: the stage shows the command's path,
// over the command's screen.
void OpenMotionPath(std::int16_t commandIndex) {
    if (!IsSceneWindowShown()) return;
    ShowCommandScreen(commandIndex);
    BeginCommandPathEditing(commandIndex);
}

// The id is not needed, since the editing that ends is the one OpenMotionPath began.
void LeaveMotionPath(std::uint16_t /*commandId*/) { EndCommandPathEditing(true); }

// --- motionPulse: the collision angle -----------------------------------------

const PanelCustomControl& CollisionAngleBox() {
    static const PanelCustomControl control{
        [](const PanelControlRow& row, LaidPanelControl& laid) {
            // Only exactly 1.0 reads as on. Any other value, such as 0.5, shows as off, and the
            // next press turns it into 1.0.
            laid.state = EditedCommand.RealParam() == 1.0 ? 2 : 0;
            laid.text = GetMessageText(static_cast<std::int16_t>(row.k), PanelRowList(row));
        },
        [](const LaidPanelControl& laid) { DrawSkinToggle(&laid.rect, laid.state, laid.text, 0); },
        [](const LaidPanelControl&, const PanelControlRow&, tbx::Point) {
            const double now = EditedCommand.RealParam() == 1.0 ? 0.0 : 1.0;
            ChangeEditedCommand([now](CommandRecord& r) { r.SetRealParam(now); });
        }};
    return control;
}

// --- The tables ------------------------------------------------------------------

CommandPanelDefinition MotionBasicPanel() {
    // Word 5 has no row here, so the rows below leave it alone.
    CommandPanelDefinition d;
    d.list = kMotionBasicList;
    d.rows = {
        ModeRow({1, 2, 3, 4, 5}),
        PanelRow(kPanelTargetPopup, PanelColumnRow(2), BindParam(1), 2),
        SliderRow(PanelColumnRow(3), 2, 1, 500, 10),
        PanelRow(kPanelNumberField, PanelColumnRow(4), BindParam(3), 11),
        PanelRow(kPanelNumberField, PanelColumnRow(5), BindParam(4), 12),
        PanelRow(kPanelCheckBox, Box(100, 142, 260, 158), BindParam(6), 8),
        PanelRow(kPanelTextField, Box(100, 163, 260, 185), kBindText, 9),
    };
    return d;
}

CommandPanelDefinition MotionMousePanel() {
    CommandPanelDefinition d;
    d.list = kMotionMouseList;
    PanelControlRow object = CustomRow(LimitObjectPopup(), Box(100, 83, 260, 103), 6);
    // Ticking the box bound to word 2 brings up this popup. The rows below it have fixed places,
    // so hiding it leaves a gap and moves nothing.
    object.shownWhen = [](const CommandRecord& c) { return c.P(2) == 1; };
    d.rows = {
        ModeRow({1, 2, 3}),
        PanelRow(kPanelTargetPopup, PanelColumnRow(2), BindParam(1), 2),
        PanelRow(kPanelCheckBox, Box(100, 62, 260, 78), BindParam(2), 10),
        object,
        SliderRow(Box(100, 108, 260, 128), 4, -100, 100, 7),
        PanelRow(kPanelCheckBox, Box(100, 134, 260, 150), BindParam(5), 8),
        PanelRow(kPanelCheckBox, Box(100, 155, 260, 171), BindParam(6), 11),
        PanelRow(kPanelTextField, Box(100, 176, 260, 196), kBindText, 9),
    };
    return d;
}

CommandPanelDefinition MotionStopPanel() {
    CommandPanelDefinition d;
    d.list = kMotionStopList;
    PanelControlRow target = PanelRow(kPanelTargetPopup, PanelColumnRow(2), BindParam(1), 2);
    // The target row belongs to mode 1 alone; mode 2 does without it.
    target.modes = {1};
    d.rows = {ModeRow({1, 2}), target};
    return d;
}

CommandPanelDefinition MotionScreenPanel() {
    CommandPanelDefinition d;
    d.list = kMotionScreenList;
    PanelControlRow way = PanelRow(kPanelListPopup, PanelColumnRow(4), BindParam(4), 15);
    way.k = 15;
    way.choices = {1, 2};
    d.rows = {
        ModeRow({1, 2, 3, 4, 6, 7, 8, 9}),
        PanelRow(kPanelTargetPopup, PanelColumnRow(2), BindParam(1), 2),
        SliderRow(PanelColumnRow(3), 2, 1, 500, 14),
        way,
        PanelRow(kPanelCheckBox, Box(100, 142, 260, 158), BindParam(3), 12),
        PanelRow(kPanelTextField, Box(100, 163, 260, 185), kBindText, 13),
    };
    return d;
}

// This type has no mode row, so its first row is the target and word 0 is not bound to a control.
CommandPanelDefinition MotionPathPanel() {
    CommandPanelDefinition d;
    d.list = kMotionPathList;
    PanelControlRow spacing = CustomRow(PathSlider(kSpacing), Box(100, 169, 260, 189), 9);
    spacing.shownWhen = EditingPath;
    PanelControlRow frameInterval = CustomRow(PathSlider(kFrameInterval), Box(100, 194, 260, 214), 12);
    frameInterval.shownWhen = EditingPath;
    d.rows = {
        PanelRow(kPanelTargetPopup, PanelColumnRow(1), BindParam(1), 2),
        SliderRow(PanelColumnRow(2), 2, 1, 500, 5),
        PanelRow(kPanelCheckBox, Box(10, 60, 190, 76), BindParam(3), 6),
        PanelRow(kPanelCheckBox, Box(10, 81, 190, 97), BindParam(4), 7),
        PanelRow(kPanelCheckBox, Box(10, 102, 190, 118), BindParam(5), 8),
        PanelRow(kPanelCheckBox, Box(10, 123, 190, 139), BindParam(9), 3),
        PanelRow(kPanelTextField, Box(100, 144, 260, 164), kBindText, 4),
        spacing,
        frameInterval,
    };
    for (int i = 1; i <= 9; ++i) {
        // The anchors run row by row in a grid of three by three cells, each 20 wide and high. For
        // i = 6 the column is 5 % 3 = 2 and the row 5 / 3 = 1, so the button lies at left 240, top
        // 100. The grid ends at 140, just above the text field at 144.
        const auto left = static_cast<std::int16_t>(200 + 20 * ((i - 1) % 3));
        const auto top = static_cast<std::int16_t>(80 + 20 * ((i - 1) / 3));
        d.rows.push_back(CustomRow(AnchorRadio(), Box(left, top, static_cast<std::int16_t>(left + 20),
                                                      static_cast<std::int16_t>(top + 20)),
                                   0, i));
    }
    PanelControlRow anchorText = PanelRow(kPanelFreeText, Box(200, 60, 300, 80), PanelBinding{}, 13);
    anchorText.k = 1;
    d.rows.push_back(anchorText);
    // Runs before drawing, so that an anchor out of range already shows as the top left button
    // when the grid appears.
    d.beforeDraw = CorrectAnchor;
    return d;
}

CommandPanelDefinition MotionPulsePanel() {
    CommandPanelDefinition d;
    d.list = kMotionPulseList;
    // The check boxes use words 6, 5 and 4 from top to bottom, with the real parameter's box after
    // the first. The binding picks the word, not the position, so a row that is moved must keep
    // its BindParam.
    d.rows = {
        PanelRow(kPanelTargetPopup, PanelColumnRow(1), BindParam(1), 2),
        PanelRow(kPanelNumberField, PanelColumnRow(2), BindParam(2), 5),
        PanelRow(kPanelNumberField, PanelColumnRow(3), BindParam(3), 6),
        PanelRow(kPanelCheckBox, Box(100, 85, 260, 101), BindParam(6), 7),
        // Its title in k: the box draws it itself, no caption at its left.
        CustomRow(CollisionAngleBox(), Box(100, 106, 260, 122), 0, 8),
        PanelRow(kPanelCheckBox, Box(100, 127, 260, 143), BindParam(5), 9),
        PanelRow(kPanelCheckBox, Box(100, 148, 260, 164), BindParam(4), 3),
        PanelRow(kPanelTextField, Box(100, 169, 260, 189), kBindText, 4),
    };
    return d;
}

}  // namespace
}  // namespace motion_panels_impl

// Qualified, not a using-directive: the unity build puts other files of
// the library after this one.
void RegisterMotionPanels() {
    namespace impl = motion_panels_impl;
    // These type numbers are repeated in the Layout and Draw functions below; a change to one must
    // be made in both places.
    RegisterCommandPanel(12, impl::MotionBasicPanel());
    RegisterCommandPanel(13, impl::MotionMousePanel());
    RegisterCommandPanel(14, impl::MotionStopPanel());
    RegisterCommandPanel(22, impl::MotionScreenPanel());
    RegisterCommandPanel(kMotionPathCommandType, impl::MotionPathPanel());
    RegisterCommandPanel(24, impl::MotionPulsePanel());
    SetCommandEditorOpenHook(kMotionPathCommandType, impl::OpenMotionPath);
    SetCommandEditorLeaveHook(kMotionPathCommandType, impl::LeaveMotionPath);
}

void LayoutMotionBasicPanel(tbx::Rect P) { LayoutCommandPanel(12, P); }
void DrawMotionBasicPanel(tbx::Rect P) { DrawCommandPanel(12, P); }
void LayoutMotionMousePanel(tbx::Rect P) { LayoutCommandPanel(13, P); }
void DrawMotionMousePanel(tbx::Rect P) { DrawCommandPanel(13, P); }
void LayoutMotionStopPanel(tbx::Rect P) { LayoutCommandPanel(14, P); }
void DrawMotionStopPanel(tbx::Rect P) { DrawCommandPanel(14, P); }
void LayoutMotionScreenPanel(tbx::Rect P) { LayoutCommandPanel(22, P); }
void DrawMotionScreenPanel(tbx::Rect P) { DrawCommandPanel(22, P); }
void LayoutMotionPathPanel(tbx::Rect P) { LayoutCommandPanel(kMotionPathCommandType, P); }
void DrawMotionPathPanel(tbx::Rect P) { DrawCommandPanel(kMotionPathCommandType, P); }
void LayoutMotionPulsePanel(tbx::Rect P) { LayoutCommandPanel(24, P); }
void DrawMotionPulsePanel(tbx::Rect P) { DrawCommandPanel(24, P); }

}  // namespace lv6
