/*
 * Reads a text of the form name.property as a number by asking up to three sources in turn: the
 * object the text names, the media it names, and the object's last instance. Each source compares
 * the end of the text with the properties it knows. A result of none passes the text on to the
 * next source, while value or refused ends the search, so the order decides which source answers a
 * property that more than one of them knows.
 */
#include "player/script/properties.h"

#include <cstdint>

#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/panoramas.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/screen_instances.h"
#include "player/script/script_text.h"
#include "player/script/variables.h"

namespace lv6 {
namespace {

constexpr std::uint16_t kKindMovie = 4;
constexpr std::uint16_t kKindAnimatedImage = 11;

// The dot belongs to the match: "a.MediaWidth" ends with ".MediaWidth" but not with ".width", so
// the order of such tests does not matter.
bool Is(std::string_view property, std::string_view text) { return EndsWithNoCase(property, text); }

// Null when the media has no slot, which callers read as 0.
const LoadedMediaSlot* SlotHolding(std::uint16_t mediaId) {
    const std::int16_t slot = FindMediaSlot(mediaId);
    return slot >= 0 ? &LoadedMediaTable[slot] : nullptr;
}

// Searches backwards, so of several instances of one object the last in the list answers. Null
// when there is none.
const ObjectInstance* LastInstanceOf(std::int16_t objectIndex) {
    for (std::int16_t i = LastWalkedInstanceIndex(); i >= 0; --i) {
        const ObjectInstance& instance = TheInstanceList.Items()[i];
        if (instance.objectIndex == objectIndex) return &instance;
    }
    return nullptr;
}

// An instance can leave a transform unset, marked by kUnsetTransform; the caller gives the value
// that then means no change, 100 for the zoom and 0 for the others.
double TransformValue(std::int16_t value, double unset) { return value == kUnsetTransform ? unset : value; }

PropertyRead Found(double& out, double value) {
    out = value;
    return PropertyRead::value;
}

// Properties of the object itself and of what it shows.
PropertyRead ObjectProperty(std::string_view text, std::int16_t objectIndex, double& value) {
    const ObjectRecord& object = ObjectListAt(objectIndex);
    const std::int16_t instanceIndex = InstanceIndexOfObject(objectIndex);
    const ObjectInstance* instance = instanceIndex >= 0 ? &TheInstanceList.Items()[instanceIndex] : nullptr;
    const std::int16_t media = LookupMediaIndex(object.MediaId());
    // Kind 0 stands for no media here, so the comparisons with a kind below fail without a
    // separate test.
    const std::uint16_t kind = media >= 0 ? MediaListAt(media).Kind() : 0;
    const tbx::Rect r = object.Bounds();

    if (Is(".isDirectToScreen", text)) {
        // Refused, not none: the later sources are not asked.
        if (media < 0 || kind != kKindMovie) return PropertyRead::refused;
        return Found(value, MediaListAt(media).DirectToScreen() ? 1 : 0);
    }
    if (Is(".isBusy", text)) {
        // An object without media is simply idle. A movie is judged by its instance and an
        // animated image by its loaded slot; other kinds refuse, so MediaProperty's own .isBusy is
        // reached only when no object was found for the text.
        if (media < 0) return Found(value, 0);
        if (kind == kKindMovie) return Found(value, instance ? instance->playing : 0);
        if (kind == kKindAnimatedImage) {
            const LoadedMediaSlot* slot = SlotHolding(object.MediaId());
            return Found(value, slot ? slot->animationRunning : 0);
        }
        return PropertyRead::refused;
    }
    if (Is(".spritepos", text)) {
        const LoadedMediaSlot* slot = kind == kKindAnimatedImage ? SlotHolding(object.MediaId()) : nullptr;
        return Found(value, slot ? slot->frameGrid.currentFrame : 0);
    }
    if (Is(".layer", text)) return Found(value, object.Layer());
    if (Is(".type", text)) {
        // Text comes before media: an object with text reads 16 whatever else it shows. Without
        // text or media it reads 15, otherwise the media's kind, such as 4 for a movie.
        if (object.HasText()) return Found(value, 16);
        return Found(value, media < 0 ? 15 : kind);
    }
    if (Is(".vertexCount", text)) {
        if (object.VertexPathId() == 65535) return Found(value, 0);
        const std::int16_t path = PathIndexFromId(object.VertexPathId());
        // LastPoint is an index, so a path whose last point is 5 has 6 vertices. A path id that is
        // not in the list reads 4, whereas no path at all reads 0 above.
        return Found(value, path < 0 ? 4 : PathListAt(path).LastPoint() + 1);
    }
    if (Is(".left", text)) return Found(value, r.left);
    if (Is(".top", text)) return Found(value, r.top);
    if (Is(".right", text)) return Found(value, r.right);
    if (Is(".bottom", text)) return Found(value, r.bottom);
    if (Is(".width", text)) return Found(value, r.right - r.left);
    if (Is(".height", text)) return Found(value, r.bottom - r.top);
    if (Is(".MediaWidth", text) || Is(".MediaHeight", text)) {
        if (media < 0) return Found(value, 0);
        const tbx::Rect m = MediaListAt(media).NaturalBounds();
        return Found(value, Is(".MediaWidth", text) ? m.right - m.left : m.bottom - m.top);
    }
    // Whole-number division drops the half: edges 10 and 25 give 10 + 15 / 2 = 17.
    const int hCenter = r.left + (r.right - r.left) / 2;
    const int vCenter = r.top + (r.bottom - r.top) / 2;
    if (Is(".hCenter", text)) return Found(value, hCenter);
    if (Is(".vCenter", text)) return Found(value, vCenter);
    // Without an instance the position falls back to the centre of the object's rectangle.
    if (Is(".rposx", text)) return Found(value, instance ? instance->x : hCenter);
    if (Is(".rposy", text)) return Found(value, instance ? instance->y : vCenter);
    if (Is(".inkValue", text)) return Found(value, object.Ink());
    if (Is(".blendValue", text)) return Found(value, object.Blend());

    // Everything below asks the media. Returning none lets an object without one still answer the
    // instance properties, such as .zoom.
    if (media < 0) return PropertyRead::none;
    if (Is(".VRNode", text) || Is(".VRPanAngle", text) || Is(".VRTiltAngle", text) || Is(".VRField", text)) {
        // Without a loaded panorama the view reads 0.
        std::int32_t node = 0;
        float pan = 0, tilt = 0, field = 0;
        GetVRView(media, node, pan, tilt, field);
        if (Is(".VRNode", text)) return Found(value, node);
        if (Is(".VRPanAngle", text)) return Found(value, pan);
        if (Is(".VRTiltAngle", text)) return Found(value, tilt);
        return Found(value, field);
    }
    const bool movieState = Is(".QTCurrentFrame", text) || Is(".QTActiveStart", text) ||
                            Is(".QTActiveEnd", text) || Is(".QTVolume", text) || Is(".QTCurrentRate", text);
    // One call fetches all five values, so the name is tested for the whole group first and then
    // again to pick one.
    if (movieState) {
        std::int32_t frame = 0, start = 0, length = 0, volume = 0;
        double rate = 0;
        ReadMediaMovieState(media, frame, start, length, volume, rate);
        if (Is(".QTCurrentFrame", text)) return Found(value, frame);
        if (Is(".QTActiveStart", text)) return Found(value, start);
        // The end is derived from start and length; the sum is made in double, so it cannot
        // overflow 32 bits.
        if (Is(".QTActiveEnd", text)) return Found(value, static_cast<double>(start) + length);
        if (Is(".QTVolume", text)) return Found(value, volume);
        return Found(value, rate);
    }
    if (Is(".mediasize", text)) {
        std::int32_t size = 0;
        // A return of 0 means the size was found; on failure the property reads 0.
        return Found(value, GetMediaFileSize(media, size) == 0 ? size : 0);
    }
    // What a loaded movie's state should report is not settled: always 0.
    if (Is(".isLoaded", text)) return Found(value, 0);
    return PropertyRead::none;
}

PropertyRead MediaProperty(std::string_view text, std::int32_t media, double& value) {
    const bool sound = Is(".audioVolume", text) || Is(".audioBalance", text) || Is(".audioTime", text) ||
                       Is(".isBusy", text);
    if (sound) {
        // These starting values remain if the sound service fills nothing in. The time also
        // decides .isBusy: -1 reads as idle, while 0 already counts as busy.
        std::int16_t volume = -1, balance = -1, time = -1;
        Services().GetSoundState(MediaListAt(static_cast<std::int16_t>(media)).Id(), volume, balance, time);
        if (Is(".audioVolume", text)) return Found(value, volume);
        if (Is(".audioBalance", text)) return Found(value, balance);
        if (Is(".audioTime", text)) return Found(value, time);
        return Found(value, time != -1 ? 1 : 0);
    }
    if (Is(".size", text)) {
        std::int32_t size = 0;
        return Found(value, GetMediaFileSize(static_cast<std::int16_t>(media), size) == 0 ? size : 0);
    }
    return PropertyRead::none;
}

// Asked last, so only properties that the object and the media have passed over arrive here.
PropertyRead InstanceProperty(std::string_view text, const ObjectInstance& instance, double& value) {
    if (Is(".scrollH", text)) return Found(value, TransformValue(instance.offsetX, 0));
    if (Is(".scrollV", text)) return Found(value, TransformValue(instance.offsetY, 0));
    if (Is(".angle", text)) return Found(value, TransformValue(instance.rotation, 0));
    if (Is(".skewH", text)) return Found(value, TransformValue(instance.skewX, 0));
    if (Is(".skewV", text)) return Found(value, TransformValue(instance.skewY, 0));
    if (Is(".zoom", text)) return Found(value, TransformValue(instance.scale, 100));
    if (Is(".shown", text)) return Found(value, instance.shown ? 1 : 0);
    if (Is(".active", text)) return Found(value, instance.active ? 1 : 0);
    if (Is(".marked", text)) return Found(value, instance.checked ? 1 : 0);
    return PropertyRead::none;
}

}  // namespace

// The value is set to 0 with none but left untouched with refused, so callers must look at the
// result before using it.
PropertyRead ReadProperty(std::string_view text, double& value) {
    // Every property is read after a dot: most texts tried here have none.
    if (text.find('.') == std::string_view::npos) {
        value = 0;
        return PropertyRead::none;
    }
    const std::int16_t object = ObjectOfProperty(text);
    // The index is checked against the list because ObjectProperty reads the record at once.
    if (object >= 0 && object <= TheScenario.LastObjectIndex) {
        const PropertyRead read = ObjectProperty(text, object, value);
        if (read != PropertyRead::none) return read;
    }
    const std::int32_t media = MediaOfProperty(text);
    if (media >= 0) {
        const PropertyRead read = MediaProperty(text, media, value);
        if (read != PropertyRead::none) return read;
    }
    // The upper bound is not needed here: the index is only compared with those of the instances,
    // and one that matches none gives null.
    if (object >= 0) {
        if (const ObjectInstance* instance = LastInstanceOf(object)) {
            const PropertyRead read = InstanceProperty(text, *instance, value);
            if (read != PropertyRead::none) return read;
        }
    }
    value = 0;
    return PropertyRead::none;
}

}  // namespace lv6
