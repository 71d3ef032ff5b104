/*
 * Handles the script commands that alter, redraw or query one object on the current screen. Each
 * handler parses its argument text into CommandArgs, checks the argument count, and finds the
 * object's instance through TargetOf before it changes anything. State is split in two: the
 * instance holds the active flag and image transforms, the record holds effects, frame, colours
 * and ink, and the checked flag is in both. Changes to appearance are written first and drawn
 * afterwards, mostly with the show effect cleared so that the redraw does not replay a transition.
 * RegisterObjectStatements ties the handlers to their command codes.
 */
#include "player/script/object_statements.h"

#include <cstdint>
#include <string>

#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/string_records.h"
#include "player/model/variables.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/text_objects.h"
#include "player/script/command_args.h"
#include "player/script/statement_registry.h"
#include "player/toolbox/shapes.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace object_statements_impl {
namespace {

// A code has no effect by itself: RegisterObjectStatements must pair it with a handler. The
// numbers have gaps and need not be in order.
constexpr std::int16_t kShowCode = 5;
constexpr std::int16_t kHideCode = 6;
constexpr std::int16_t kMarkCode = 7;
constexpr std::int16_t kUnMarkCode = 8;
constexpr std::int16_t kActiveCode = 9;
constexpr std::int16_t kInactiveCode = 10;
constexpr std::int16_t kBringToFrontCode = 11;
constexpr std::int16_t kSendBehindCode = 12;
constexpr std::int16_t kRefreshCode = 16;
constexpr std::int16_t kScrollImageCode = 45;
constexpr std::int16_t kRotateImageCode = 46;
constexpr std::int16_t kZoomImageCode = 47;
constexpr std::int16_t kSkewImageCode = 50;
constexpr std::int16_t kSetObjectBorderCode = 51;
constexpr std::int16_t kSetObjectForeColorCode = 52;
constexpr std::int16_t kSetObjectBackColorCode = 53;
constexpr std::int16_t kGetObjectNumberCode = 58;
constexpr std::int16_t kAngleFromCenterCode = 71;
constexpr std::int16_t kSetObjectInkCode = 72;
constexpr std::int16_t kShowVRCode = 106;
constexpr std::int16_t kSetObjectTextCode = 163;

// An effect of 65535 means no transition. It goes with the setting 100, and the two are written
// together wherever an effect is cleared.
constexpr std::uint16_t kNoEffect = 65535;
constexpr std::uint16_t kImmediateEffectValue = 100;
constexpr std::uint16_t kNoTextId = 65535;
// The ink whose objects key out their back colour.
constexpr double kTransparentInk = 36;

// The instance of argument k; false, with no error of its own, when the
// object is not on the current screen.
bool TargetOf(const CommandArgs& args, std::int32_t k, std::int16_t& instance) {
    // The lookup fills a 32-bit index while instances are addressed with 16 bits, hence the local.
    // On failure the caller's variable is left as it was.
    std::int32_t found = -1;
    if (!args.Object(k, found)) return false;
    instance = static_cast<std::int16_t>(found);
    return true;
}

// Two kinds of index are in play: an instance index addresses the objects of the open screen, and
// objectIndex addresses the whole object list. Passing one where the other is expected would reach
// a different object.
std::int16_t ObjectOf(std::int16_t instance) { return ObjectInstanceAt(instance).objectIndex; }
ObjectRecord& RecordOf(std::int16_t instance) { return ObjectListAt(ObjectOf(instance)); }

// No transition, so that the redraw that follows is immediate.
void ClearShowEffect(std::int16_t instance) {
    // This overwrites the effect kept in the record, not just the one for the next draw. A later
    // Refresh therefore also finds no transition, until a Show with three arguments stores one
    // again.
    ObjectRecord& object = RecordOf(instance);
    object.SetShowTransition(kNoEffect);
    object.SetShowTransitionSetting(kImmediateEffectValue);
}

// The object drawn again as it now is: a text object renders its text
// again, any other is shown again without event.
void RedrawObject(std::int16_t instance) {
    // Text objects need their own path because their text has to be rendered again, not merely
    // shown.
    if (RecordOf(instance).HasText()) {
        RefreshTextObject(instance);
    } else {
        ShowObjectInstance(instance, 0, 0, 1);
    }
}

// Call this after the record has been changed, since the drawing reads the object as it stands at
// that moment.
void RedrawImmediately(std::int16_t instance) {
    ClearShowEffect(instance);
    RedrawObject(instance);
}

// Deliberately no pending-error test between the evaluations and the
// change: a failed value still shows or hides, the error stopping the
// script after the line.
void ShowOrHide(std::string& arguments, bool show) {
    CommandArgs args(arguments);
    // Either the object alone, or the object with both effect and setting; an effect without its
    // setting is not accepted.
    if (!args.Accept({1, 3})) return;
    std::int16_t instance = -1;
    if (!TargetOf(args, 1, instance)) return;
    std::uint16_t effect = kNoEffect;
    std::uint16_t value = kImmediateEffectValue;
    if (args.Count() == 3) {
        // The effect is looked up first by the argument as written, then by its evaluated value,
        // so an unquoted effect name works as well as a variable holding one. If neither names an
        // effect, kNoEffect stays and the object still shows or hides.
        std::int32_t id = EffectMediaIdFromName(args.Text(2));
        if (id < 0) {
            std::string name;
            args.String(2, name);
            id = EffectMediaIdFromName(name);
        }
        if (id >= 0) effect = static_cast<std::uint16_t>(id);
        std::int32_t truncated = 0;
        args.Truncated(3, truncated);
        // The setting is kept in 16 unsigned bits without a range check: -1 is stored as 65535,
        // and 65636 as 100.
        value = static_cast<std::uint16_t>(Low16(truncated));
    }
    // Showing and hiding have separate effect fields, so a Hide leaves the show effect alone. With
    // one argument the field is still written, which replaces any earlier effect of that direction
    // with none.
    ObjectRecord& object = RecordOf(instance);
    if (show) {
        object.SetShowTransition(effect);
        object.SetShowTransitionSetting(value);
        ShowObjectInstance(instance, 0, 1, 1);
    } else {
        object.SetHideTransition(effect);
        object.SetHideTransitionSetting(value);
        HideObjectInstance(instance, 0, 1, 1);
    }
}

void Show(std::string& arguments) { ShowOrHide(arguments, true); }
void Hide(std::string& arguments) { ShowOrHide(arguments, false); }

// A panorama composes into the scene without a transition or a copy to
// the window; it draws itself there.
void ShowVR(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int16_t instance = -1;
    if (!TargetOf(args, 1, instance)) return;
    ClearShowEffect(instance);
    // The old flag is put back instead of 0, because the statement may run while a screen is
    // already opening.
    const std::uint8_t composing = ThePlayerState.openingScreen;
    ThePlayerState.openingScreen = 1;
    ShowObjectInstance(instance, 0, 1, 1);
    ThePlayerState.openingScreen = composing;
}

void SetChecked(std::string& arguments, bool checked) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int16_t instance = -1;
    if (!TargetOf(args, 1, instance)) return;
    const std::uint8_t state = checked ? 1 : 0;
    // Both copies must change together: the IfObject test reads the instance, while the record
    // carries the state in the object list.
    ObjectInstanceAt(instance).checked = state;
    RecordOf(instance).SetChecked(state);
    ClearShowEffect(instance);
    // The event is posted without comparing the old state, so marking an object that is already
    // marked posts it again. It is posted for hidden objects too.
    PostEvent(0, checked ? kEventChecked : kEventUnchecked, ObjectOf(instance), "", 0, 0, 0, 0, nullptr);
    // A hidden object takes its look when it is next shown.
    if (ObjectInstanceAt(instance).shown) ShowObjectInstance(instance, 0, 0, 1);
}

void Mark(std::string& arguments) { SetChecked(arguments, true); }
void UnMark(std::string& arguments) { SetChecked(arguments, false); }

void SetActive(std::string& arguments, bool active) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int16_t instance = -1;
    if (!TargetOf(args, 1, instance)) return;
    // Only the instance changes here; the record is not written and nothing is redrawn. As with
    // the checked state, the event is posted even when the state was already the same.
    ObjectInstanceAt(instance).active = active ? 1 : 0;
    PostEvent(0, active ? kEventActivation : kEventDeactivation, ObjectOf(instance), "", 0, 0, 0, 0, nullptr);
}

void Active(std::string& arguments) { SetActive(arguments, true); }
void Inactive(std::string& arguments) { SetActive(arguments, false); }

void BringToFront(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int16_t instance = -1;
    if (!TargetOf(args, 1, instance)) return;
    // The IfObjectBefore and IfObjectBehind tests judge stacking by comparing instance indexes, so
    // look the object up again after restacking instead of reusing this index.
    BringInstanceToFront(instance);
}

void SendBehind(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int16_t instance = -1;
    if (!TargetOf(args, 1, instance)) return;
    SendInstanceToBack(instance);
}

// The one way to draw an object while the screen refresh is off; the
// object's own show effect still applies.
void Refresh(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int16_t instance = -1;
    if (!TargetOf(args, 1, instance)) return;
    // The saved value is restored, not 0, so that a Refresh run while the screen refresh is on
    // does not switch it off.
    const std::uint8_t refresh = ThePlayerState.screenRefresh;
    ThePlayerState.screenRefresh = 1;
    RedrawObject(instance);
    ThePlayerState.screenRefresh = refresh;
}

void SetObjectText(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t instance = -1;
    if (!TargetOf(args, 1, instance)) return;
    std::string text;
    // The text is evaluated before the string record is looked up, so a failed evaluation leaves
    // the old text in place.
    if (!args.String(2, text)) return;
    // The text lives in a separate string record that the object names by id. An object with no
    // text id, or whose id matches no record, is left unchanged and no error is raised here.
    const std::uint16_t textId = RecordOf(instance).TextId();
    if (textId == kNoTextId) return;
    const std::int16_t stringIndex = FindStringRecordById(textId);
    if (stringIndex < 0) return;
    StringListAt(stringIndex).SetText(text);
    RefreshTextObject(instance);
}

void SetObjectBorder(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t instance = -1;
    if (!TargetOf(args, 1, instance)) return;
    std::int32_t width = 0;
    if (!args.Rounded(2, width)) return;
    RecordOf(instance).SetFrame(static_cast<std::uint16_t>(Low16(width)));
    RedrawImmediately(instance);
}

// Components 0 to 255 as given; every one is evaluated before any is
// stored.
bool ColourOf(const CommandArgs& args, tbx::RGBColor& colour) {
    // Arguments 2 to 4 fill slots 0 to 2. If any of them fails, the caller's colour is not
    // written, so it may be used only after a true result.
    double rgb[3] = {};
    for (std::int32_t k = 0; k < 3; ++k) {
        if (!args.Number(k + 2, rgb[k])) return false;
    }
    colour = tbx::RGBColor{ColourComponentTruncated(rgb[0]), ColourComponentTruncated(rgb[1]),
                           ColourComponentTruncated(rgb[2])};
    return true;
}

void SetObjectColour(std::string& arguments, bool fore) {
    CommandArgs args(arguments);
    if (!args.Accept(4)) return;
    std::int16_t instance = -1;
    if (!TargetOf(args, 1, instance)) return;
    tbx::RGBColor colour;
    if (!ColourOf(args, colour)) return;
    if (fore) {
        RecordOf(instance).SetForeColor(colour);
    } else {
        RecordOf(instance).SetBackColor(colour);
    }
    RedrawImmediately(instance);
}

void SetObjectForeColor(std::string& arguments) { SetObjectColour(arguments, true); }
void SetObjectBackColor(std::string& arguments) { SetObjectColour(arguments, false); }

void SetObjectInk(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    std::int16_t instance = -1;
    if (!TargetOf(args, 1, instance)) return;
    // Read unrounded, because the exact value decides the keying below. An ink of 35.6 is also
    // stored as 36 but not keyed.
    double ink = 0;
    if (!args.Number(2, ink)) return;
    std::int32_t weight = 0;
    // Both numbers are evaluated before the record is touched, so a bad weight does not leave a
    // new ink with the old blend.
    if (!args.Rounded(3, weight)) return;
    ObjectRecord& object = RecordOf(instance);
    // Only the exact value keys out: 36.4 draws in ink 36 unkeyed.
    object.SetTransparent(ink == kTransparentInk ? 1 : 0);
    object.SetInk(static_cast<std::uint16_t>(Low16(RoundedValue(ink))));
    object.SetBlend(static_cast<std::uint16_t>(Low16(weight)));
    RedrawImmediately(instance);
}

// Arguments 2 onward rounded into the instance's 16-bit transform fields,
// then the object drawn with them.
void SetTransform(std::string& arguments, std::int16_t ObjectInstance::*first,
                  std::int16_t ObjectInstance::*second = nullptr, bool zeroIsUnset = false) {
    CommandArgs args(arguments);
    // Whether a second field was passed decides the argument count: three for scrolling and
    // skewing, two for rotating and zooming.
    if (!args.Accept(second ? 3 : 2)) return;
    std::int16_t instance = -1;
    if (!TargetOf(args, 1, instance)) return;
    std::int32_t a = 0;
    if (!args.Rounded(2, a)) return;
    std::int32_t b = 0;
    if (second && !args.Rounded(3, b)) return;
    ObjectInstance& target = ObjectInstanceAt(instance);
    const std::int16_t stored = Low16(a);
    // Zero is tested after rounding and cutting to 16 bits, so a turn of 0.4 counts as unset, as
    // does 65536. The second field has no such rule.
    target.*first = zeroIsUnset && stored == 0 ? kUnsetTransform : stored;
    if (second) target.*second = Low16(b);
    ClearShowEffect(instance);
    ShowObjectInstance(instance, 0, 0, 1);
}

void ScrollImage(std::string& arguments) {
    // The offsets replace the former ones and do not add up: scrolling to 10, 0 twice leaves
    // offsetX at 10.
    SetTransform(arguments, &ObjectInstance::offsetX, &ObjectInstance::offsetY);
}

// A turn of 0 is stored as none, so the picture is drawn unturned.
void RotateImage(std::string& arguments) { SetTransform(arguments, &ObjectInstance::rotation, nullptr, true); }

void ZoomImage(std::string& arguments) { SetTransform(arguments, &ObjectInstance::scale); }

void SkewImage(std::string& arguments) {
    SetTransform(arguments, &ObjectInstance::skewX, &ObjectInstance::skewY);
}

void GetObjectNumber(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t instance = -1;
    // The object is the second argument and the variable the first, but the object is resolved
    // first. If it is not on the current screen, the variable keeps its value.
    if (!TargetOf(args, 2, instance)) return;
    std::int16_t variable = -1;
    if (!args.Variable(1, variable)) return;
    // The number is the position in the whole object list, as ObjectListAt takes it, not the
    // instance index.
    VariableListAt(variable).SetCurrentValue(ObjectOf(instance));
}

void AngleFromCenter(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(4)) return;
    std::int16_t instance = -1;
    if (!TargetOf(args, 1, instance)) return;
    std::int32_t h = 0;
    std::int32_t v = 0;
    if (!args.Rounded(2, h) || !args.Rounded(3, v)) return;
    std::int16_t variable = -1;
    if (!args.Variable(4, variable)) return;
    const tbx::Rect bounds = RecordOf(instance).Bounds();
    std::int16_t angle = 0;
    // The script gives horizontal then vertical, while Point takes vertical first, so the two are
    // swapped here. By QuickDraw's convention the angle is in degrees clockwise from the top and
    // scaled to the rectangle: the direction of the top right corner is 45 even when the object is
    // not square.
    tbx::PtToAngle(&bounds, tbx::Point{Low16(v), Low16(h)}, &angle);
    VariableListAt(variable).SetCurrentValue(angle);
}

}  // namespace
}  // namespace object_statements_impl

// The handlers are local to this source, so this registration is the only way to reach them and
// must run before a script uses their codes.
void RegisterObjectStatements() {
    namespace impl = object_statements_impl;
    RegisterStatement(impl::kShowCode, impl::Show);
    RegisterStatement(impl::kHideCode, impl::Hide);
    RegisterStatement(impl::kShowVRCode, impl::ShowVR);
    RegisterStatement(impl::kMarkCode, impl::Mark);
    RegisterStatement(impl::kUnMarkCode, impl::UnMark);
    RegisterStatement(impl::kActiveCode, impl::Active);
    RegisterStatement(impl::kInactiveCode, impl::Inactive);
    RegisterStatement(impl::kBringToFrontCode, impl::BringToFront);
    RegisterStatement(impl::kSendBehindCode, impl::SendBehind);
    RegisterStatement(impl::kRefreshCode, impl::Refresh);
    RegisterStatement(impl::kSetObjectTextCode, impl::SetObjectText);
    RegisterStatement(impl::kSetObjectBorderCode, impl::SetObjectBorder);
    RegisterStatement(impl::kSetObjectForeColorCode, impl::SetObjectForeColor);
    RegisterStatement(impl::kSetObjectBackColorCode, impl::SetObjectBackColor);
    RegisterStatement(impl::kSetObjectInkCode, impl::SetObjectInk);
    RegisterStatement(impl::kScrollImageCode, impl::ScrollImage);
    RegisterStatement(impl::kRotateImageCode, impl::RotateImage);
    RegisterStatement(impl::kZoomImageCode, impl::ZoomImage);
    RegisterStatement(impl::kSkewImageCode, impl::SkewImage);
    RegisterStatement(impl::kGetObjectNumberCode, impl::GetObjectNumber);
    RegisterStatement(impl::kAngleFromCenterCode, impl::AngleFromCenter);
}

}  // namespace lv6
