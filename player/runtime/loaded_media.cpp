#include "player/runtime/loaded_media.h"

#include <algorithm>

#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/ticks.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/text_objects.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"

namespace lv6 {

LoadedMediaSlot LoadedMediaTable[kLoadedMediaSize]{};
std::int16_t LastLoadedMediaIndex = -1;
Offscreen RotationOffscreen;
tbx::RgnHandle CollisionRegion = nullptr;

namespace {

constexpr std::uint16_t kSlotNoMedia = 65535;
constexpr tbx::OSType kSlotAlphaFormat = 0x42475241;  // 'BGRA'

std::int16_t LastSlotWalked() {
    return static_cast<std::int16_t>(std::min<int>(LastLoadedMediaIndex, kLoadedMediaSize - 1));
}

bool MediaSlotObjectValid(std::int16_t objectIndex) {
    return objectIndex >= 0 && objectIndex <= TheScenario.LastObjectIndex && objectIndex < ObjectListCount();
}

// A full table refuses the slot rather than write past its end.
LoadedMediaSlot* AppendMediaSlot() {
    if (LastLoadedMediaIndex + 1 >= kLoadedMediaSize) return nullptr;
    LoadedMediaSlot& slot = LoadedMediaTable[++LastLoadedMediaIndex];
    slot = LoadedMediaSlot{};
    return &slot;
}

void DisposeMediaSlotContent(LoadedMediaSlot& slot) { DisposeOffscreen(slot.offscreen); }

// Every slot of the whole table, not only those up to the last index: a
// stale offscreen must not outlive a reset.
void DisposeEveryMediaSlot() {
    for (LoadedMediaSlot& slot : LoadedMediaTable) {
        DisposeMediaSlotContent(slot);
        slot = LoadedMediaSlot{};
    }
    LastLoadedMediaIndex = -1;
}

void DisposeMediaRuntimeWorlds() {
    tbx::DisposeRgn(CollisionRegion);
    CollisionRegion = nullptr;
    DisposeOffscreen(RotationOffscreen);
}

// Another instance than those of `exceptObject` shows the slot's media, or
// the slot stays for the run.
bool SlotMediaShownByOthers(const LoadedMediaSlot& slot, std::int16_t exceptObject) {
    if (slot.memoryFlags == 1) return true;
    if (slot.mediaId == kSlotNoMedia) return false;
    for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) {
        const std::int16_t objectIndex = TheInstanceList.Items()[i].objectIndex;
        if (objectIndex == exceptObject || !MediaSlotObjectValid(objectIndex)) continue;
        if (ObjectListAt(objectIndex).MediaId() == slot.mediaId) return true;
    }
    return false;
}

// The picture at its natural size, in 32 bits whatever the scene's depth so
// that an alpha channel and key colours survive. A file the importer cannot
// read leaves the slot without a picture.
void LoadSlotPicture(LoadedMediaSlot& slot, std::int16_t mediaIndex) {
    tbx::FSSpec spec;
    GetMediaFileSpec(mediaIndex, spec);
    tbx::GraphicsImportComponent importer = nullptr;
    LastGraphicsErr = tbx::GetGraphicsImporterForFile(&spec, &importer);
    if (LastGraphicsErr != tbx::noErr || !importer) return;
    tbx::Rect bounds{};
    LastGraphicsErr = tbx::GraphicsImportGetNaturalBounds(importer, &bounds);
    if (LastGraphicsErr == tbx::noErr && NewMediaOffscreen(slot.offscreen, bounds, 32)) {
        slot.contentKind = static_cast<std::int16_t>(MediaListAt(mediaIndex).Kind());
        tbx::GWorldPtr savedWorld = nullptr;
        tbx::GDHandle savedDevice = nullptr;
        tbx::GetGWorld(&savedWorld, &savedDevice);
        tbx::SetGWorld(slot.offscreen.world, nullptr);
        tbx::GraphicsImportSetGWorld(importer, slot.offscreen.world, nullptr);
        tbx::GraphicsImportSetQuality(importer, tbx::codecLosslessQuality);
        tbx::GraphicsImportSetBoundsRect(importer, &bounds);
        LastGraphicsErr = tbx::GraphicsImportDraw(importer);
        tbx::SetGWorld(savedWorld, savedDevice);
    }
    tbx::CloseComponent(importer);
}

void LoadTextObjectSlot(LoadedMediaSlot& slot) {
    if (!MediaSlotObjectValid(slot.objectIndex)) return;
    tbx::Rect bounds = ObjectListAt(slot.objectIndex).Bounds();
    tbx::OffsetRect(&bounds, -bounds.left, -bounds.top);
    if (!NewMediaOffscreen(slot.offscreen, bounds, SceneDepth)) return;
    slot.contentKind = -1;
    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedWorld, &savedDevice);
    tbx::SetGWorld(slot.offscreen.world, nullptr);
    RenderObjectText(slot.objectIndex);
    tbx::SetGWorld(savedWorld, savedDevice);
}

void LoadMediaSlotContent(LoadedMediaSlot& slot) {
    if (slot.offscreen.world) return;  // already loaded
    if (slot.mediaId == kSlotNoMedia) {
        if (slot.objectIndex >= 0) LoadTextObjectSlot(slot);
        return;
    }
    const std::int16_t mediaIndex = LookupMediaIndex(slot.mediaId);
    if (mediaIndex < 0) return;
    switch (MediaListAt(mediaIndex).Kind()) {
        case kMediaImage:
        case kMediaSlider: LoadSlotPicture(slot, mediaIndex); break;
        default: break;
    }
}

}  // namespace

bool NewMediaOffscreen(Offscreen& offscreen, const tbx::Rect& bounds, std::int16_t depth) {
    offscreen = Offscreen{};
    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedWorld, &savedDevice);
    tbx::GWorldPtr world = nullptr;
    LastGraphicsErr = tbx::QTNewGWorld(&world, depth == 32 ? kSlotAlphaFormat : 0, &bounds, nullptr, nullptr, 0);
    if (LastGraphicsErr != tbx::noErr || !world) {
        tbx::DisposeGWorld(world);
        return false;
    }
    offscreen.world = world;
    offscreen.pixels = tbx::GetGWorldPixMap(world);
    tbx::LockPixels(offscreen.pixels);
    tbx::SetGWorld(savedWorld, savedDevice);
    return true;
}

void BuildScreenMediaSlots(std::uint8_t keep) {
    if (LastLoadedMediaIndex >= 0) ReleaseScreenMediaSlots(keep);
    DisposeEveryMediaSlot();

    for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) {
        const ObjectInstance& instance = TheInstanceList.Items()[i];
        if (!MediaSlotObjectValid(instance.objectIndex)) continue;
        const ObjectRecord& object = ObjectListAt(instance.objectIndex);
        const std::uint16_t mediaId = object.MediaId();
        if (mediaId != kSlotNoMedia) {
            if (MediaHasSlot(mediaId)) continue;
            LoadedMediaSlot* slot = AppendMediaSlot();
            if (!slot) break;
            slot->mediaId = mediaId;
            slot->directToScreen = instance.directToScreen;
            slot->showController = instance.controller;
            const std::int16_t mediaIndex = LookupMediaIndex(mediaId);
            if (mediaIndex >= 0) slot->useAlpha = MediaListAt(mediaIndex).UseAlpha();
        } else {
            LoadedMediaSlot* slot = AppendMediaSlot();
            if (!slot) break;
            slot->mediaId = kSlotNoMedia;
            slot->objectIndex = object.HasText() ? instance.objectIndex : std::int16_t{-1};
        }
    }

    for (std::int16_t k = 0; k <= LastSlotWalked(); ++k) {
        // Playing sounds go on being served while a screen of many media loads.
        Services().SoundIdle();
        LoadMediaSlotContent(LoadedMediaTable[k]);
    }

    for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) {
        BuildObjectRegion(TheInstanceList.Items()[i].objectIndex);
    }
}

void ReleaseScreenMediaSlots(std::uint8_t /*keep*/) {
    for (std::int16_t k = 0; k <= LastSlotWalked(); ++k) DisposeMediaSlotContent(LoadedMediaTable[k]);
    for (std::int16_t o = 0; o <= TheScenario.LastObjectIndex; ++o) DisposeObjectRegion(o);
    DisposeEveryMediaSlot();
}

void ReleaseObjectMediaSlot(std::int16_t objectIndex) {
    std::int16_t found = -1;
    for (std::int16_t k = 0; k <= LastSlotWalked(); ++k) {
        if (LoadedMediaTable[k].objectIndex == objectIndex) {
            found = k;
            break;
        }
    }
    if (found < 0) return;
    LoadedMediaSlot& slot = LoadedMediaTable[found];
    if (slot.mediaId != kSlotNoMedia && SlotMediaShownByOthers(slot, objectIndex)) {
        // Other objects still show the media: the slot stays, bound to none.
        slot.objectIndex = -1;
    } else {
        DisposeMediaSlotContent(slot);
        std::move(LoadedMediaTable + found + 1, LoadedMediaTable + LastSlotWalked() + 1, LoadedMediaTable + found);
        LoadedMediaTable[LastSlotWalked()] = LoadedMediaSlot{};
        --LastLoadedMediaIndex;
    }
    for (std::int16_t k = 0; k <= LastSlotWalked(); ++k) {
        if (LoadedMediaTable[k].objectIndex > objectIndex) --LoadedMediaTable[k].objectIndex;
    }
}

std::int16_t FindMediaSlot(std::uint16_t mediaId) {
    if (mediaId == kSlotNoMedia) return -1;
    for (std::int16_t k = 0; k <= LastSlotWalked(); ++k) {
        if (LoadedMediaTable[k].mediaId == mediaId) return k;
    }
    return -1;
}

bool MediaHasSlot(std::uint16_t mediaId) { return FindMediaSlot(mediaId) >= 0; }

bool IsSlotMediaNeeded(std::int16_t slotIndex) {
    if (slotIndex < 0 || slotIndex > LastSlotWalked()) return false;
    return SlotMediaShownByOthers(LoadedMediaTable[slotIndex], -1);
}

void InitMediaRuntime() {
    DisposeEveryMediaSlot();
    DisposeMediaRuntimeWorlds();
    ThePlayerState.cursorVisible = 1;
    ThePlayerState.lastActivityTick = static_cast<std::uint32_t>(TickCount());
    CollisionRegion = tbx::NewRgn();

    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedWorld, &savedDevice);
    const tbx::Rect bounds = tbx::MakeRect(0, 0, 200, 200);
    tbx::GWorldPtr world = nullptr;
    LastGraphicsErr = tbx::QTNewGWorld(&world, ScenePixelFormat, &bounds, nullptr, nullptr, 0);
    if (LastGraphicsErr == tbx::noErr && world) {
        RotationOffscreen.world = world;
        RotationOffscreen.pixels = tbx::GetGWorldPixMap(world);
        tbx::LockPixels(RotationOffscreen.pixels);
    }
    tbx::SetGWorld(savedWorld, savedDevice);
}

void DisposeMediaRuntime() { DisposeMediaRuntimeWorlds(); }

void ResetLoadedMedia() {
    DisposeEveryMediaSlot();
    DisposeMediaRuntimeWorlds();
}

}  // namespace lv6

// Placeholders until the full media runtime replaces this file.
namespace lv6 {
LoadedMediaSlot KeptMediaTable[kLoadedMediaSize]{};
std::int16_t LastKeptMediaIndex = -1;
void AttachObjectMedia(std::int16_t /*instanceIndex*/) {}
void PreloadMediaSlot(std::uint16_t /*mediaId*/, std::int16_t /*memoryFlags*/) {}
void SetMediaSlotMemoryFlags(std::uint16_t /*mediaId*/, std::int16_t /*memoryFlags*/) {}
void LoadMediaSlot(std::int16_t /*slotIndex*/) {}
void ReloadMediaSlot(std::int16_t /*mediaIndex*/) {}
void DrawMediaSlotProgress(std::int16_t /*mediaIndex*/, std::int16_t /*percent*/) {}
}  // namespace lv6
