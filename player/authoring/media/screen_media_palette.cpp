/*
 * Renders the media used by the objects of one screen into a fixed table of offscreens, and keeps
 * the objects' regions beside them. A build walks the objects, gives new media ids an entry while
 * there is room, then renders in a second pass; an update frees what is no longer used and renders
 * what lacks a picture. Painters find an entry by its id, up to the table's last index.
 * EditorScreenId chooses the screen, so it must name the right one before a build or an update.
 */
#include "player/authoring/media/screen_media_palette.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "player/model/input_state.h"
#include "player/model/interface_drawing.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/runtime/object_regions.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

ScreenMediaPaletteState g_mediaPalette;

constexpr std::int16_t kNoEntry = -1;
constexpr int kCaptionHeight = 15;

ScreenMediaEntry& EntryAt(int index) { return g_mediaPalette.entries[static_cast<std::size_t>(index)]; }

void FreeEntry(ScreenMediaEntry& entry) {
    DisposeOffscreen(entry.offscreen);
    entry.mediaId = -1;
    entry.mediaKind = 0;
    entry.objectId = -1;
}

bool OnCurrentScreen(std::int16_t objectIndex) {
    return ObjectBelongsToScreen(objectIndex, static_cast<std::uint16_t>(EditorScreenId));
}

// The media of an object of the current screen, -1 when it has none.
std::int16_t ScreenObjectMedia(std::int16_t objectIndex) {
    if (!OnCurrentScreen(objectIndex)) return -1;
    // Ids are held in signed 16 bits: 65535 turns into -1 and counts as no media, while 40000
    // becomes -25536, which the lookups turn back by casting to unsigned.
    return static_cast<std::int16_t>(ObjectListAt(objectIndex).MediaId());
}

enum class Rendered { Done, Failed };

// A media whose file is missing has no natural size: it gets no picture,
// as a media that no longer exists, and the entries after it are still
// rendered. Only a world the toolbox could not make stops the pass.
Rendered RenderEntry(int index) {
    ScreenMediaEntry& entry = EntryAt(index);
    const std::int16_t mediaIndex = MediaIndexFromId(static_cast<std::uint16_t>(entry.mediaId));
    if (mediaIndex < 0) return Rendered::Done;
    const MediaRecord& media = MediaListAt(mediaIndex);
    const Rect bounds = media.NaturalBounds();
    if (tbx::EmptyRect(bounds)) return Rendered::Done;
    const std::int16_t depth = media.UseAlpha() ? std::int16_t{32} : TheScenario.DocumentDepth;
    if (!NewOffscreen(entry.offscreen, bounds, depth)) {
        // Lowering the last index hides this entry and those after it from the painters: a failure
        // at entry 5 leaves 0 to 4 to be found. The later entries keep their ids.
        g_mediaPalette.lastIndex = static_cast<std::int16_t>(index - 1);
        FreeEntry(entry);
        return Rendered::Failed;
    }
    entry.mediaKind = static_cast<std::int16_t>(media.Kind());

    tbx::GWorldPtr keptWorld = nullptr;
    tbx::GDHandle keptDevice = nullptr;
    tbx::GetGWorld(&keptWorld, &keptDevice);
    tbx::SetGWorld(entry.offscreen.world, nullptr);
    tbx::EraseRect(&bounds);
    // Needs the entry's offscreen made and current, since the strip is measured from its bounds.
    // The media is drawn afterwards and may cover the strip.
    DrawScreenMediaCaption(entry.mediaId, static_cast<std::int16_t>(index));
    DrawMediaInRect(mediaIndex, bounds);
    tbx::SetGWorld(keptWorld, keptDevice);
    return Rendered::Done;
}

}  // namespace

ScreenMediaPaletteState& ScreenMediaPalette() { return g_mediaPalette; }

void ResetScreenMediaPalette() {
    for (ScreenMediaEntry& entry : g_mediaPalette.entries) DisposeOffscreen(entry.offscreen);
    g_mediaPalette = ScreenMediaPaletteState{};
}

const ScreenMediaEntry* FindScreenMediaEntry(std::uint16_t mediaId) {
    if (mediaId == 65535) return nullptr;  // what free entries hold
    // Stops at the last index, so an entry left behind by a failed render is not handed to a
    // painter even when its id matches.
    for (int i = 0; i <= g_mediaPalette.lastIndex && i < kScreenMediaEntryCount; ++i) {
        const ScreenMediaEntry& entry = g_mediaPalette.entries[static_cast<std::size_t>(i)];
        if (static_cast<std::uint16_t>(entry.mediaId) == mediaId) return &entry;
    }
    return nullptr;
}

// Every entry, not only those up to the last index: a pass stopped by a
// failed world leaves pictures past it.
void ClearScreenMediaPalette() {
    for (ScreenMediaEntry& entry : g_mediaPalette.entries) FreeEntry(entry);
    g_mediaPalette.lastIndex = kNoEntry;
    DisposeObjectRegions();
}

void BuildScreenMediaPalette() {
    BuildScreenMediaEntries();
    BuildScreenObjectRegions();
}

void BuildScreenMediaEntries() {
    // Nothing should be left after the caller's clear; what is would leak.
    for (ScreenMediaEntry& entry : g_mediaPalette.entries) FreeEntry(entry);
    g_mediaPalette.lastIndex = kNoEntry;

    // The table is full at its last entry: the media found after that get
    // no entry and the painters draw nothing for them.
    const std::int16_t lastObject = LastWalkedObjectIndex();
    for (std::int16_t i = 0; i <= lastObject && g_mediaPalette.lastIndex < kScreenMediaEntryCount - 1; ++i) {
        const std::int16_t mediaId = ScreenObjectMedia(i);
        // Objects sharing a media share one entry, which keeps the id of the first of them. Three
        // objects using media 12 give one entry and one render.
        if (mediaId == -1 || IsMediaInScreenPalette(mediaId)) continue;
        ScreenMediaEntry& entry = EntryAt(++g_mediaPalette.lastIndex);
        entry.mediaId = mediaId;
        entry.objectId = static_cast<std::int16_t>(ObjectListAt(i).Id());
    }

    for (int i = 0; i <= g_mediaPalette.lastIndex; ++i) {
        if (EntryAt(i).mediaId == -1) continue;
        if (RenderEntry(i) == Rendered::Failed) break;
    }
}

// The swap hands the current table, offscreens and all, to this object and leaves an empty one to
// build in. EditorScreenId must already name the other screen by then, as the build reads it.
ScopedScreenMedia::ScopedScreenMedia(bool otherScreen) : active_(otherScreen) {
    if (!active_) return;
    std::swap(kept_, g_mediaPalette);
    BuildScreenMediaEntries();
}

// Frees the other screen's pictures before the swap puts the kept table back. The regions are left
// alone, as the constructor built none.
ScopedScreenMedia::~ScopedScreenMedia() {
    if (!active_) return;
    for (ScreenMediaEntry& entry : g_mediaPalette.entries) FreeEntry(entry);
    std::swap(kept_, g_mediaPalette);
}

void UpdateScreenMediaPalette() {
    // One walk of the objects for all 301 entries (IsMediaUsedOnScreen's
    // answer for each).
    const std::int16_t lastObject = LastWalkedObjectIndex();
    // One flag for each 16-bit value, so an id cast to unsigned is an index that needs no range
    // test.
    std::vector<bool> used(65536, false);
    for (std::int16_t i = 0; i <= lastObject; ++i) {
        const std::int16_t mediaId = ScreenObjectMedia(i);
        if (mediaId != -1) used[static_cast<std::uint16_t>(mediaId)] = true;
    }
    // Done before new media are placed, so that the entries freed here can take them in the same
    // update. Entries still in use stay where they are, with their pictures.
    for (ScreenMediaEntry& entry : g_mediaPalette.entries)
        if (entry.mediaId != -1 && !used[static_cast<std::uint16_t>(entry.mediaId)]) FreeEntry(entry);

    for (std::int16_t i = 0; i <= lastObject; ++i) {
        const std::int16_t mediaId = ScreenObjectMedia(i);
        if (mediaId == -1 || IsMediaInScreenPalette(mediaId)) continue;
        // With every entry taken the media stays out: the last one keeps
        // its own.
        ScreenMediaEntry& entry = EntryAt(FirstFreeScreenMediaEntry());
        // An id here means the search found nothing free and fell back to the last entry. Later
        // objects would fare the same, so the walk ends.
        if (entry.mediaId != -1) break;
        entry.mediaId = mediaId;
        entry.objectId = static_cast<std::int16_t>(ObjectListAt(i).Id());
    }
    // Freed entries can leave gaps below this index, which the loop passes over by their id of -1.
    // With entries 0 and 4 in use it is 4.
    g_mediaPalette.lastIndex = LastUsedScreenMediaEntry();

    for (int i = 0; i <= g_mediaPalette.lastIndex; ++i) {
        const ScreenMediaEntry& entry = EntryAt(i);
        // An entry without an offscreen is new, or gave no picture at an earlier try and gets
        // another.
        if (entry.mediaId == -1 || entry.offscreen) continue;
        if (RenderEntry(i) == Rendered::Failed) {
            SystemBeep();
            break;
        }
    }
    RefreshScreenObjectRegions();
}

std::int16_t FirstFreeScreenMediaEntry() {
    for (int i = 0; i < kScreenMediaEntryCount; ++i)
        if (EntryAt(i).mediaId == -1) return static_cast<std::int16_t>(i);
    return kScreenMediaEntryCount - 1;
}

std::int16_t LastUsedScreenMediaEntry() {
    for (int i = kScreenMediaEntryCount - 1; i >= 0; --i)
        if (EntryAt(i).mediaId != -1) return static_cast<std::int16_t>(i);
    return 0;
}

bool IsMediaUsedOnScreen(std::int16_t mediaId) {
    // Objects of other screens also answer -1 in the walk, so without this test -1 would count as
    // used.
    if (mediaId == -1) return false;
    const std::int16_t lastObject = LastWalkedObjectIndex();
    for (std::int16_t i = 0; i <= lastObject; ++i)
        if (ScreenObjectMedia(i) == mediaId) return true;
    return false;
}

// Looks through the whole table, past the last index too, so a media whose entry lies beyond a
// failed render is not given a second one.
bool IsMediaInScreenPalette(std::int16_t mediaId) {
    if (mediaId == -1) return false;
    return std::any_of(g_mediaPalette.entries.begin(), g_mediaPalette.entries.end(),
                       [mediaId](const ScreenMediaEntry& entry) { return entry.mediaId == mediaId; });
}

void DrawScreenMediaCaption(std::int16_t /*mediaId*/, std::int16_t entryIndex) {
    if (entryIndex < 0 || entryIndex >= kScreenMediaEntryCount) return;
    const tbx::PixMap* pixels = EntryAt(entryIndex).offscreen.pixMap();
    if (!pixels) return;
    Rect caption = pixels->bounds;
    caption.bottom = static_cast<std::int16_t>(caption.top + kCaptionHeight);
    DrawTextInRect(0, &caption, 0, GetMessageText(7, 999), 1, 1, -1);
}

void BuildScreenObjectRegions() {
    // Building a path's region leaves the current port's clip wide open:
    // the caller's clip is put back.
    tbx::RgnHandle keptClip = nullptr;
    if (tbx::GetPort()) {
        keptClip = tbx::NewRgn();
        tbx::GetClip(keptClip);
    }
    const double scale = ZoomFactor();
    const std::int16_t lastObject = LastWalkedObjectIndex();
    for (std::int16_t i = 0; i <= lastObject; ++i)
        if (OnCurrentScreen(i)) BuildObjectRegion(i, scale);
    if (keptClip) {
        tbx::SetClip(keptClip);
        tbx::DisposeRgn(keptClip);
    }
}

void DisposeObjectRegions() {
    // Goes through the whole object list, not just the current screen's objects, so that regions
    // built for a screen shown before are dropped as well.
    const std::int16_t count = ObjectListCount();
    for (std::int16_t i = 0; i < count; ++i) DisposeObjectRegion(i);
}

void RefreshScreenObjectRegions() {
    DisposeObjectRegions();
    BuildScreenObjectRegions();
    UpdateMenus();
}

}  // namespace lv6
