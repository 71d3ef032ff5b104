#include "player/runtime/media_drawing.h"

#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/sliders.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/image_compression.h"
#include "player/toolbox/pen.h"

namespace lv6 {

namespace {

bool DrawnMediaIndexValid(std::int16_t mediaIndex) {
    return mediaIndex >= 0 && mediaIndex <= TheScenario.LastMediaIndex;
}

// An alpha picture is laid over the scene by its own alpha through the
// image decompressor, which takes no mask.
void DecompressAlphaPicture(const Offscreen& picture, const tbx::Rect& source, const tbx::Rect& destination,
                            int mode) {
    if (!SceneOffscreen.world) return;
    tbx::ScopedPort scene(SceneOffscreen.world);
    tbx::ImageDescriptionHandle description = nullptr;
    if (tbx::MakeImageDescriptionForPixMap(picture.pixels, &description) != tbx::noErr || !description) return;
    tbx::Rect from = source;
    tbx::OffsetRect(&from, -source.left, -source.top);
    tbx::DecompressImage(picture.pixels, description, SceneOffscreen.pixels, &from, &destination, mode, nullptr);
    tbx::DisposeImageDescription(description);
}

}  // namespace

void DrawObjectMedia(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId, tbx::Rect rect) {
    if (!DrawnMediaIndexValid(mediaIndex)) return;
    switch (MediaListAt(mediaIndex).Kind()) {
        case kMediaImage: DrawImageObject(instanceIndex, mediaIndex, objectId, rect); break;
        case kMediaSlider: DrawSlider(instanceIndex, mediaIndex, objectId, rect); break;
        case kMediaDial: Services().DrawDial(instanceIndex, mediaIndex, objectId, rect); break;
        default: break;
    }
}

// The picture stretched to the object. Offsets, scale, rotation, skew and
// the other placements of the picture in its object are not applied yet.
void DrawImageObject(std::int16_t /*instanceIndex*/, std::int16_t /*mediaIndex*/, std::uint16_t objectId,
                     tbx::Rect rect) {
    const std::int16_t objectIndex = ObjectIndexFromId(objectId);
    if (objectIndex < 0) return;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    const std::int16_t slotIndex = FindMediaSlot(object.MediaId());
    if (slotIndex < 0) return;
    const LoadedMediaSlot& slot = LoadedMediaTable[slotIndex];
    if (!slot.offscreen.world) return;

    tbx::PenNormal();
    int mode = object.Ink();
    const std::uint16_t weight = static_cast<std::uint16_t>(object.Blend() * 256);
    const tbx::RGBColor op{weight, weight, weight};
    tbx::OpColor(&op);
    tbx::BackColor(tbx::whiteColor);
    const bool alpha = slot.useAlpha != 0;
    if (object.Transparent() && !alpha) {
        // The object's back colour is keyed out of the picture.
        mode = tbx::transparent;
        const tbx::RGBColor key = object.BackColor();
        tbx::RGBBackColor(&key);
        tbx::ForeColor(tbx::whiteColor);
    }
    if (alpha) mode = mode == tbx::blend ? tbx::graphicsModeStraightAlphaBlend : tbx::graphicsModeStraightAlpha;

    const tbx::Rect source = slot.offscreen.world->portRect;
    if (alpha) {
        DecompressAlphaPicture(slot.offscreen, source, rect, mode);
    } else {
        CopyOffscreenBits(slot.offscreen.world, SceneOffscreen.world, source, rect, static_cast<std::int16_t>(mode),
                          object.shapeRegion.Get());
    }
    tbx::BackColor(tbx::whiteColor);
}

}  // namespace lv6
