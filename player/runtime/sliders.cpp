/*
 * Draws sliders into the scene offscreen and turns the mouse position into a slider's variable
 * value. A slider is a low end, a high end and a thumb on the track between them, cut from a strip
 * of six equal frames. Drawing and tracking share LayOutSlider, which places the three parts from
 * the bounds, the frame width and the value. Each layout first holds the variable to the slider's
 * range and writes a corrected value back, so even drawing can change it. TrackSlider asks for a
 * redraw only when the value it stores differs from the one it found.
 */
#include "player/runtime/sliders.h"

#include <cstdint>

#include "player/model/input_state.h"
#include "player/model/media_records.h"
#include "player/model/number_utils.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/variables.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/image_compression.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace {

constexpr int kSliderFrames = 6;
constexpr int kSliderLowFrame = 0;
constexpr int kSliderThumbFrame = 1;
constexpr int kSliderHighFrame = 2;
constexpr float kSliderPressedShift = 3.0f;  // frames 3 to 5 are 0 to 2 pressed
// Added to the object's ink when it is drawn as transparent, with the object's back colour set
// first.
constexpr std::int16_t kSliderKeyedInk = 36;
// Added on top of the ink when the strip is drawn with its alpha through DecompressImage.
constexpr std::int16_t kSliderAlphaInk = 256;

// Cuts towards zero: 22.8 gives 22 and -2.7 gives -2.
std::int16_t SliderTrunc(float value) { return static_cast<std::int16_t>(static_cast<std::int32_t>(value)); }

// Read in the player port's coordinates, which the parts' rectangles are tested against; the
// caller's port is put back.
tbx::Point SliderMouse() {
    tbx::Point mouse;
    const tbx::GrafPtr saved = tbx::GetPort();
    if (PlayerPort) tbx::SetPort(PlayerPort);
    tbx::GetMouse(&mouse);
    tbx::SetPort(saved);
    return mouse;
}

bool SliderMediaExists(std::int16_t mediaIndex) { return mediaIndex >= 0 && mediaIndex <= TheScenario.LastMediaIndex; }

tbx::Rect SliderNaturalBounds(std::int16_t mediaIndex) {
    return SliderMediaExists(mediaIndex) ? MediaListAt(mediaIndex).NaturalBounds() : tbx::Rect{};
}

// The width of one frame of the six-frame strip.
float SliderFrameWidth(std::int16_t mediaIndex) {
    const tbx::Rect natural = SliderNaturalBounds(mediaIndex);
    // Divided as integers before the conversion, so a strip 100 wide has frames of 16 and its last
    // 4 columns are not used.
    return static_cast<float>((natural.right - natural.left) / kSliderFrames);
}

bool SliderVariableExists(std::int16_t variableIndex) {
    return variableIndex >= 0 && variableIndex <= TheScenario.LastVariableIndex;
}

std::int32_t SliderVariableValue(std::int16_t variableIndex) {
    // A slider without a valid variable reads as 0, which LimitSliderVariable then holds to the
    // range.
    return SliderVariableExists(variableIndex) ? RoundToLong(VariableListAt(variableIndex).CurrentValue()) : 0;
}

void SetSliderVariable(std::int16_t variableIndex, double value) {
    if (SliderVariableExists(variableIndex)) VariableListAt(variableIndex).SetCurrentValue(value);
}

// The value held to the slider's range; a value outside is written back.
std::int32_t LimitSliderVariable(const ObjectInstance& instance) {
    const float minimum = instance.sliderMin;
    const float maximum = instance.sliderMax;
    std::int32_t v = SliderVariableValue(instance.sliderVariable);
    // The test uses the rounded value, so with a maximum of 12 a stored 12.4 counts as 12 and is
    // not rewritten, while 13 is stored as 12.
    if (static_cast<float>(v) < minimum) {
        v = instance.sliderMin;
        SetSliderVariable(instance.sliderVariable, minimum);
    }
    if (static_cast<float>(v) > maximum) {
        v = instance.sliderMax;
        SetSliderVariable(instance.sliderVariable, maximum);
    }
    return v;
}

struct SliderLayout {
    tbx::Rect low;
    tbx::Rect high;
    tbx::Rect thumb;
    // Pixels of track per unit of value; TrackSlider divides by it to get back from pixels to a
    // value.
    float scale = 0;
};

// The drawing places a horizontal thumb by truncating its leading edge,
// the tracking geometry by rounding its offset; vertical thumbs truncate in
// both. An empty range (minimum == maximum) has scale 0: the thumb rests
// at the minimum end.
SliderLayout LayOutSlider(const tbx::Rect& r, float w, float minimum, float maximum, std::int32_t v, bool horizontal,
                          bool roundThumb) {
    SliderLayout out;
    const float range = maximum - minimum;
    const float offset = static_cast<float>(v) - minimum;
    if (horizontal) {
        out.low = tbx::Rect{r.top, r.left, r.bottom, SliderTrunc(r.left + w)};
        out.high = tbx::Rect{r.top, SliderTrunc(r.right - w), r.bottom, r.right};
        // The room the thumb's leading edge can move in, with both ends and the thumb's own width
        // taken off. For bounds 0 to 200 and frames of 20 it is 140; a range of 0 to 100 then has
        // a scale of 1.4, value 50 puts the thumb at 90 and value 100 at 160, touching the high
        // end.
        const float track = out.high.left - w - out.low.right;
        out.scale = range != 0 ? track / range : 0.0f;
        // At a scale of 1.4, value 2 lies 2.8 pixels along: rounded it is 3, truncated 2.
        const std::int32_t left = roundThumb ? RoundToLong(offset * out.scale) + out.low.right
                                             : static_cast<std::int32_t>(out.low.right + offset * out.scale);
        out.thumb.left = static_cast<std::int16_t>(left);
        out.thumb.right = SliderTrunc(out.thumb.left + w);
        out.thumb.top = r.top;
        out.thumb.bottom = r.bottom;
    } else {
        // The frame width serves as the height of the parts here. The minimum is at the top, so
        // values grow downwards.
        out.low = tbx::Rect{r.top, r.left, SliderTrunc(r.top + w), r.right};
        out.high = tbx::Rect{SliderTrunc(r.bottom - w), r.left, r.bottom, r.right};
        const float track = out.high.top - w - out.low.bottom;
        out.scale = range != 0 ? track / range : 0.0f;
        out.thumb.top = SliderTrunc(out.low.bottom + offset * out.scale);
        out.thumb.bottom = SliderTrunc(out.thumb.top + w);
        out.thumb.left = r.left;
        out.thumb.right = r.right;
    }
    return out;
}

SliderLayout SliderLayoutOf(std::int16_t instanceIndex, const tbx::Rect& r, bool roundThumb) {
    const ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    const std::int32_t v = LimitSliderVariable(instance);
    return LayOutSlider(r, SliderFrameWidth(instance.mediaIndex), instance.sliderMin, instance.sliderMax, v,
                        instance.sliderFlag != 0, roundThumb);
}

bool SliderInstanceExists(std::int16_t instanceIndex) { return instanceIndex >= 0 && instanceIndex <= LastInstanceIndex; }

// Index of the loaded media with this id, or -1 when it is not in the table.
std::int16_t SliderSlot(std::uint16_t mediaId) {
    for (std::int32_t i = 0; i <= LastLoadedMediaIndex && i < kLoadedMediaSize; ++i)
        if (LoadedMediaTable[i].mediaId == mediaId) return static_cast<std::int16_t>(i);
    return -1;
}

void DrawSliderPart(const LoadedMediaSlot& slot, const tbx::Rect& natural, float w, int frame, const tbx::Rect& part,
                    tbx::Point mouse, bool buttonDown, std::int16_t mode, bool alpha, tbx::RgnHandle shape) {
    tbx::Rect source = natural;
    source.left = SliderTrunc(natural.left + frame * w);
    source.right = SliderTrunc(source.left + w);
    // Three frames further along is the pressed form of the same part. With frames of 20, the
    // thumb's source moves from 20-40 to 80-100. Only the part under the mouse changes.
    if (buttonDown && tbx::PtInRect(mouse, part)) tbx::OffsetRect(&source, SliderTrunc(w * kSliderPressedShift), 0);
    if (!alpha) {
        CopyOffscreenBits(slot.offscreen.world, SceneOffscreen.world, source, part, mode, shape);
        return;
    }
    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    // DecompressImage is run with the scene offscreen as the current world, and the caller's world
    // and device are restored at the end, also when no description could be made.
    tbx::GetGWorld(&savedWorld, &savedDevice);
    tbx::SetGWorld(SceneOffscreen.world, nullptr);
    tbx::ImageDescriptionHandle description = nullptr;
    if (tbx::MakeImageDescriptionForPixMap(slot.offscreen.pixels, &description) == 0) {
        // Image coordinates count from the strip's first pixel.
        const tbx::PixMap* strip = slot.offscreen.pixMap();
        tbx::OffsetRect(&source, -strip->bounds.left, -strip->bounds.top);
        tbx::DecompressImage(slot.offscreen.pixels, description, SceneOffscreen.pixels, &source, &part,
                             mode + kSliderAlphaInk, shape);
    }
    tbx::DisposeImageDescription(description);
    tbx::SetGWorld(savedWorld, savedDevice);
}

}  // namespace

// Leaves the four results untouched when there is no such instance, so callers give them starting
// values. Uses the object's own bounds and the rounded thumb.
void SliderGeometry(std::int16_t instanceIndex, tbx::Rect& low, tbx::Rect& high, tbx::Rect& thumb, float& scale) {
    if (!SliderInstanceExists(instanceIndex)) return;
    const ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    const SliderLayout layout = SliderLayoutOf(instanceIndex, ObjectListAt(instance.objectIndex).Bounds(), true);
    low = layout.low;
    high = layout.high;
    thumb = layout.thumb;
    scale = layout.scale;
}

void TrackSlider(std::int16_t instanceIndex) {
    if (!SliderInstanceExists(instanceIndex)) return;
    const tbx::Point mouse = SliderMouse();
    const ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    // Read before SliderGeometry, which may correct the variable. A value of 150 in a range up to
    // 100 thus still counts as changed and gets its redraw.
    const std::int32_t old = SliderVariableValue(instance.sliderVariable);
    tbx::Rect low, high, thumb;
    float scale = 0;
    SliderGeometry(instanceIndex, low, high, thumb, scale);
    std::int32_t value;
    if (tbx::PtInRect(mouse, high)) {
        // One unit per call. The high end is tested first, so it wins where the two ends overlap.
        value = old + 1;
    } else if (tbx::PtInRect(mouse, low)) {
        value = old - 1;
    } else {
        // Distance of the mouse along the track, less half the thumb, so that the thumb's middle
        // comes under the mouse. With the low end at 0-20 and a thumb of 20, a mouse at 100 gives
        // 70, and a scale of 1.4 makes that 50 above the minimum.
        const std::int32_t d = instance.sliderFlag != 0 ? mouse.h - low.right - (thumb.right - thumb.left) / 2
                                                        : mouse.v - low.bottom - (thumb.bottom - thumb.top) / 2;
        // An empty range has a scale of 0 and gives the minimum instead of a division by zero.
        value = (scale != 0 ? RoundToLong(static_cast<float>(d) / scale) : 0) + instance.sliderMin;
    }
    // A mouse beyond the track gives a value outside the range, which is held to its ends here.
    if (value < instance.sliderMin) value = instance.sliderMin;
    if (value > instance.sliderMax) value = instance.sliderMax;
    // Stored even when unchanged, so a fractional value in the variable becomes a whole number.
    SetSliderVariable(instance.sliderVariable, value);
    if (value != old) ShowObjectInstance(instanceIndex, 0, 0, 1);
}

void DrawSlider(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId, tbx::Rect destination) {
    if (!SliderInstanceExists(instanceIndex) || !SceneOffscreen) return;
    const tbx::Point mouse = SliderMouse();
    const std::int16_t objectIndex = ObjectIndexFromId(objectId);
    if (objectIndex < 0) return;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    const std::int16_t slotIndex = SliderSlot(object.MediaId());
    // Nothing is drawn until the object's media is in the loaded table with an offscreen.
    if (slotIndex < 0) return;
    const LoadedMediaSlot& slot = LoadedMediaTable[slotIndex];
    if (!slot.offscreen) return;

    std::int16_t mode = static_cast<std::int16_t>(object.Ink());
    const std::uint16_t weight = static_cast<std::uint16_t>(object.Blend() * 256);
    const tbx::RGBColor op{weight, weight, weight};
    tbx::OpColor(&op);
    tbx::BackColor(tbx::whiteColor);
    if (object.Transparent() != 0) {
        mode = static_cast<std::int16_t>(mode + kSliderKeyedInk);
        const tbx::RGBColor back = object.BackColor();
        tbx::RGBBackColor(&back);
    }

    // Truncates the thumb's place, unlike the tracking, so a horizontal thumb may be drawn one
    // pixel before the place SliderGeometry reports.
    const SliderLayout layout = SliderLayoutOf(instanceIndex, destination, false);
    const tbx::Rect natural = SliderNaturalBounds(mediaIndex);
    const float w = SliderFrameWidth(mediaIndex);
    // Either the loaded slot or the media record can ask for alpha.
    const bool alpha = slot.useAlpha != 0 || (SliderMediaExists(mediaIndex) && MediaListAt(mediaIndex).UseAlpha() != 0);
    const bool buttonDown = IsMouseButtonDown();
    const tbx::RgnHandle shape = object.shapeRegion.Get();
    DrawSliderPart(slot, natural, w, kSliderLowFrame, layout.low, mouse, buttonDown, mode, alpha, shape);
    DrawSliderPart(slot, natural, w, kSliderHighFrame, layout.high, mouse, buttonDown, mode, alpha, shape);
    // Drawn last, so the thumb lies over the ends on a slider too short to hold all three side by
    // side.
    DrawSliderPart(slot, natural, w, kSliderThumbFrame, layout.thumb, mouse, buttonDown, mode, alpha, shape);
    // Takes back the key colour a transparent object has set, so it does not tint later copies.
    tbx::BackColor(tbx::whiteColor);
}

void RedrawSliderOfObject(std::int16_t objectIndex) {
    const std::int16_t instanceIndex = InstanceIndexOfObject(objectIndex);
    if (instanceIndex < 0) return;
    const ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    // Objects that are not sliders, or are not shown, are left alone.
    if (instance.slider != 0 && instance.shown != 0) ShowObjectInstance(instanceIndex, 0, 0, 1);
}

}  // namespace lv6
