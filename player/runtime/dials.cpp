/*
 * Shows a scenario variable as the angle of a knob and lets the mouse set it. TrackDial turns the
 * pointer's angle into a value, stores it in the variable and asks for a redraw; DrawDial reads
 * the variable back, turns it into an angle and draws the face, then the knob, into
 * SceneOffscreen. UpdateDialLook sets the instance's visualState from pointer and button, and the
 * drawing picks its frames from the media strip by that state. The knob's angle is not stored in
 * the instance but worked out from the variable at each draw.
 */
#include "player/runtime/dials.h"

#include <cstdint>

#include "player/model/input_state.h"
#include "player/model/media_records.h"
#include "player/model/number_utils.h"
#include "player/model/object_records.h"
#include "player/model/rects.h"
#include "player/model/scenario.h"
#include "player/model/variables.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/image_compression.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/user.h"

namespace lv6 {
namespace dials_impl {
namespace {

constexpr std::int16_t kLookNormal = 1;
constexpr std::int16_t kLookPressed = 2;
constexpr std::int16_t kLookHovered = 3;
// With frames 50 wide, look 2 takes its knob at offset 50 and its face at offset 200.
constexpr int kFaceFrameShift = 2;  // face frames follow the three knobs

tbx::Point DialMouse() {
    tbx::Point mouse;
    // GetMouse answers in the current port's coordinates, so the player's port is made current for
    // the call and the former one comes back on return.
    tbx::ScopedPort keep(PlayerPort);
    tbx::GetMouse(&mouse);
    return mouse;
}

bool DialInstanceExists(std::int16_t instanceIndex) {
    return instanceIndex >= 0 && instanceIndex <= LastWalkedInstanceIndex();
}

bool DialVariableExists(std::int16_t variableIndex) {
    return variableIndex >= 0 && variableIndex <= TheScenario.LastVariableIndex;
}

std::int32_t DialVariableValue(std::int16_t variableIndex) {
    // A dial without a valid variable reads as 0, both when tracked and when drawn.
    return DialVariableExists(variableIndex) ? RoundToLong(VariableListAt(variableIndex).CurrentValue()) : 0;
}

// Single precision, as the mappings always were; an empty span stands for
// the minimum rather than a quotient of zero.
std::int32_t ValueOfAngle(const ObjectInstance& instance, std::int16_t angle) {
    const int angles = instance.dialEndAngle - instance.dialStartAngle;
    if (angles == 0) return instance.dialMin;
    const float ratio = static_cast<float>(instance.dialMax - instance.dialMin) / static_cast<float>(angles);
    // With angles 30 to 330 and values 0 to 100, angle 180 gives 150 times a third, so 50.
    return RoundToLong(static_cast<float>(angle - instance.dialStartAngle) * ratio);
}

std::int32_t AngleOfValue(const ObjectInstance& instance, std::int32_t value) {
    const int values = instance.dialMax - instance.dialMin;
    // An empty range of values has no ratio; the knob then rests at the start angle.
    if (values == 0) return instance.dialStartAngle;
    const float ratio =
        static_cast<float>(instance.dialEndAngle - instance.dialStartAngle) / static_cast<float>(values);
    // The way back for the same dial: value 50 gives 30 + 3 * 50 = 180.
    return RoundToLong(static_cast<float>(instance.dialStartAngle) + ratio * static_cast<float>(value));
}

// Instances made outside the screen builder may carry no look yet.
std::int16_t DrawnLook(const ObjectInstance& instance) {
    const std::int16_t look = instance.visualState;
    // Both frame offsets are computed from the look, so a value outside 1 to 3 would select a
    // frame that is not the dial's.
    return look >= kLookNormal && look <= kLookHovered ? look : kLookNormal;
}

void DrawFace(const LoadedMediaSlot& slot, const tbx::Rect& natural, std::int16_t look,
              const tbx::Rect& destination, int mode, bool alpha, tbx::RgnHandle shape) {
    tbx::Rect face = natural;
    tbx::OffsetRect(&face, (look + kFaceFrameShift) * tbx::RectWidth(natural), 0);
    // Without alpha a plain copy is enough. Alpha media go through the decompressor instead, and
    // both ways are clipped to the object's shape.
    if (!alpha) {
        CopyOffscreenBits(slot.offscreen.world, SceneOffscreen.world, face, destination,
                          static_cast<std::int16_t>(mode), shape);
        return;
    }
    tbx::ImageDescriptionHandle description = nullptr;
    if (tbx::MakeImageDescriptionForPixMap(slot.offscreen.pixels, &description) != tbx::noErr || !description) return;
    // The decompressor counts from the strip's first pixel.
    const tbx::Rect& strip = slot.offscreen.world->portRect;
    tbx::OffsetRect(&face, -strip.left, -strip.top);
    tbx::DecompressImage(slot.offscreen.pixels, description, SceneOffscreen.pixels, &face, &destination, mode, shape);
    // The description was made for this one call and has to be disposed of here.
    tbx::DisposeImageDescription(description);
}

// The knob's frame goes through the one work world, which takes the
// frame's size in 32 bits, and from there turned onto the scene.
void DrawKnob(const LoadedMediaSlot& slot, const tbx::Rect& natural, std::int16_t look, const tbx::Rect& destination,
              std::int32_t angle, int mode) {
    // Without the work world the knob is left out, and the face already drawn stays.
    if (!RotationOffscreen.world) return;
    tbx::GWorldPtr work = RotationOffscreen.world;
    if (tbx::QTUpdateGWorld(&work, tbx::k32ARGBPixelFormat, &natural, nullptr, nullptr, 0) & tbx::gwFlagErr) return;
    tbx::Rect knob = natural;
    tbx::OffsetRect(&knob, (look - 1) * tbx::RectWidth(natural), 0);
    // The frame lands at the natural rectangle, whichever look it came from, so the steps below
    // need not know the look.
    CopyOffscreenBits(slot.offscreen.world, work, knob, natural, tbx::srcCopy, nullptr);

    const tbx::Rect image = tbx::MakeRect(0, 0, tbx::RectWidth(natural), tbx::RectHeight(natural));
    tbx::MatrixRecord matrix;
    // Scaling to the destination comes first and the turn second, so the centre of rotation is
    // given in scene coordinates. Turning about any other point would make the knob swing out of
    // its face.
    tbx::RectMatrix(&matrix, &image, &destination);
    const int centreX = destination.left + (destination.right - destination.left) / 2;
    const int centreY = destination.top + (destination.bottom - destination.top) / 2;
    // Whole turns dropped: the same knob, and no degrees beyond 16.16.
    tbx::RotateMatrix(&matrix, tbx::Long2Fix(angle % 360), tbx::Long2Fix(centreX), tbx::Long2Fix(centreY));

    tbx::ImageDescriptionHandle description = nullptr;
    if (tbx::MakeImageDescriptionForPixMap(RotationOffscreen.pixels, &description) != tbx::noErr || !description)
        return;
    tbx::SetGWorld(SceneOffscreen.world, nullptr);
    // No mask is passed: unlike the face, the knob is not clipped to the object's shape.
    tbx::FDecompressImage(RotationOffscreen.pixels, description, SceneOffscreen.pixels, &image, &matrix, mode, nullptr,
                          tbx::codecHighQuality);
    tbx::DisposeImageDescription(description);
}

}  // namespace
}  // namespace dials_impl

void UpdateDialLook(std::int16_t objectIndex) {
    const std::int16_t instanceIndex = InstanceIndexOfObject(objectIndex);
    if (instanceIndex < 0 || !IsObjectIndex(objectIndex)) return;
    ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    if (!instance.dial) return;
    const tbx::Point mouse = dials_impl::DialMouse();
    const tbx::RgnHandle shape = ObjectListAt(objectIndex).shapeRegion.Get();
    std::int16_t look = dials_impl::kLookNormal;
    // An object without a shape region keeps the normal look, wherever the pointer is.
    if (shape && tbx::PtInRgn(mouse, shape))
        look = IsMouseButtonDown() ? dials_impl::kLookPressed : dials_impl::kLookHovered;
    // Compared before the new look is stored. The look is kept even for an instance that is not
    // shown, but only a shown one is redrawn.
    const bool changed = look != instance.visualState;
    instance.visualState = look;
    if (instance.shown && changed) ShowObjectInstance(instanceIndex, 0, 0, 1);
}

void TrackDial(std::int16_t instanceIndex) {
    if (!dials_impl::DialInstanceExists(instanceIndex)) return;
    ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    if (!IsObjectIndex(instance.objectIndex)) return;
    const tbx::Point mouse = dials_impl::DialMouse();
    const tbx::Rect r = ObjectListAt(instance.objectIndex).Bounds();
    const std::int32_t old = dials_impl::DialVariableValue(instance.dialVariable);
    std::int16_t angle = 0;
    tbx::PtToAngle(&r, mouse, &angle);
    std::int32_t value = old;
    // Outside the dial's span the value stays as it was: the variable is not written and nothing
    // is redrawn, so the knob stops where it stood.
    if (instance.dialStartAngle <= angle && angle <= instance.dialEndAngle) {
        value = dials_impl::ValueOfAngle(instance, angle);
        // The value is held between dialMin and dialMax before it is stored.
        if (value < instance.dialMin) value = instance.dialMin;
        if (value > instance.dialMax) value = instance.dialMax;
        if (dials_impl::DialVariableExists(instance.dialVariable))
            VariableListAt(instance.dialVariable).SetCurrentValue(static_cast<double>(value));
    }
    instance.visualState = IsMouseButtonDown() ? dials_impl::kLookPressed : dials_impl::kLookHovered;
    // Whole values are compared, so a pointer movement too small to change the rounded value
    // causes no redraw.
    if (value != old) ShowObjectInstance(instanceIndex, 0, 0, 1);
}

void DrawDial(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t /*objectId*/,
              const tbx::Rect& destination) {
    if (!dials_impl::DialInstanceExists(instanceIndex) || !SceneOffscreen) return;
    if (mediaIndex < 0 || mediaIndex > TheScenario.LastMediaIndex) return;
    const ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    if (!IsObjectIndex(instance.objectIndex)) return;
    const ObjectRecord& object = ObjectListAt(instance.objectIndex);
    // The pixels are found through the object's own media id, while frame size and alpha come from
    // mediaIndex. The caller must pass the index of that same media.
    const std::int16_t slotIndex = FindMediaSlot(object.MediaId());
    if (slotIndex < 0) return;
    const LoadedMediaSlot& slot = LoadedMediaTable[slotIndex];
    if (!slot.offscreen) return;
    const MediaRecord& media = MediaListAt(mediaIndex);
    const tbx::Rect natural = media.NaturalBounds();
    // The natural bounds are the size of one frame, and without a size there is no frame to step
    // to.
    if (tbx::EmptyRect(natural)) return;
    tbx::Rect fitted;
    FitRectInRect(natural, destination, fitted);

    // The colours are the scene's: it is the port both copies read them in.
    tbx::SetGWorld(SceneOffscreen.world, nullptr);
    int mode = object.Ink();
    // Moves the blend to the high byte of a 16-bit colour component: 255 gives 65280.
    const std::uint16_t weight = static_cast<std::uint16_t>(object.Blend() * 256);
    const tbx::RGBColor op{weight, weight, weight};
    tbx::OpColor(&op);
    // White is the default background; a transparent object puts its own back colour in its place.
    tbx::BackColor(tbx::whiteColor);
    if (object.Transparent()) {
        mode += tbx::transparent;
        const tbx::RGBColor back = object.BackColor();
        tbx::RGBBackColor(&back);
    }
    const bool alpha = media.UseAlpha() != 0;
    if (alpha) mode += tbx::graphicsModeStraightAlpha;

    const std::int16_t look = dials_impl::DrawnLook(instance);
    // The order matters: the knob is drawn over the face, with the same look and fitted rectangle.
    dials_impl::DrawFace(slot, natural, look, fitted, mode, alpha, object.shapeRegion.Get());
    const std::int32_t value = dials_impl::DialVariableValue(instance.dialVariable);
    dials_impl::DrawKnob(slot, natural, look, fitted, dials_impl::AngleOfValue(instance, value), mode);
    tbx::SetGWorld(SceneOffscreen.world, nullptr);
    // The background colour stays with the port, so it is put back to white for whatever is drawn
    // into the scene next.
    tbx::BackColor(tbx::whiteColor);
}

}  // namespace lv6
