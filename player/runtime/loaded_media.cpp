#include "player/runtime/loaded_media.h"

#include <algorithm>
#include <string>
#include <utility>

#include "player/model/interface_resources.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/ticks.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/media_url_movies.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/panoramas.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/text_objects.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/url_movie_source.h"
#include "player/toolbox/work_steps.h"

namespace lv6 {

LoadedMediaSlot LoadedMediaTable[kLoadedMediaSize]{};
std::int16_t LastLoadedMediaIndex = -1;
LoadedMediaSlot KeptMediaTable[kLoadedMediaSize]{};
std::int16_t LastKeptMediaIndex = -1;
Offscreen RotationOffscreen;
tbx::RgnHandle CollisionRegion = nullptr;

namespace {

constexpr std::uint16_t kSlotNoMedia = 65535;
constexpr tbx::OSType kSlotAlphaFormat = 0x42475241;  // 'BGRA'
constexpr int kButtonFrames = 6;
constexpr int kProgressThemeColor = 4;

std::int16_t LastSlotWalked() {
    return static_cast<std::int16_t>(std::min<int>(LastLoadedMediaIndex, kLoadedMediaSize - 1));
}

bool SlotIndexValid(std::int16_t slotIndex) { return slotIndex >= 0 && slotIndex <= LastSlotWalked(); }

bool MediaSlotObjectValid(std::int16_t objectIndex) {
    return objectIndex >= 0 && objectIndex <= TheScenario.LastObjectIndex && objectIndex < ObjectListCount();
}

bool MediaIndexValid(std::int16_t mediaIndex) {
    return HasMediaBlock() && mediaIndex >= 0 && mediaIndex <= TheScenario.LastMediaIndex;
}

// A full table refuses the slot: the object then draws without content.
LoadedMediaSlot* AppendSlot(LoadedMediaSlot* table, std::int16_t& last) {
    if (last + 1 >= kLoadedMediaSize) return nullptr;
    LoadedMediaSlot& slot = table[++last];
    slot = LoadedMediaSlot{};
    return &slot;
}

// Controller, movie and picture of the slot disposed and cleared.
void DisposeSlotContent(LoadedMediaSlot& slot) {
    if (slot.controller) {
        tbx::DisposeMovieController(slot.controller);
        slot.controller = nullptr;
    }
    if (slot.movie) {
        tbx::DisposeMovie(slot.movie);
        slot.movie = nullptr;
    }
    slot.panoramaTrack = nullptr;
    slot.pausedLoad.reset();
    DisposeOffscreen(slot.offscreen);
}

// Every slot of the whole table, not only those up to the last index: a
// stale offscreen must not outlive a reset.
void DisposeWholeTable(LoadedMediaSlot* table, std::int16_t& last) {
    for (int k = 0; k < kLoadedMediaSize; ++k) {
        DisposeSlotContent(table[k]);
        table[k] = LoadedMediaSlot{};
    }
    last = -1;
}

// Forgets the slots without disposing: their content has moved elsewhere.
void ClearWholeTable(LoadedMediaSlot* table, std::int16_t& last) {
    std::fill(table, table + kLoadedMediaSize, LoadedMediaSlot{});
    last = -1;
}

void RemoveSlot(std::int16_t slotIndex) {
    const std::int16_t last = LastSlotWalked();
    std::move(LoadedMediaTable + slotIndex + 1, LoadedMediaTable + last + 1, LoadedMediaTable + slotIndex);
    LoadedMediaTable[last] = LoadedMediaSlot{};
    --LastLoadedMediaIndex;
}

void DisposeMediaRuntimeWorlds() {
    tbx::DisposeRgn(CollisionRegion);
    CollisionRegion = nullptr;
    DisposeOffscreen(RotationOffscreen);
}

// The slot stays for the run, or an instance of an object other than
// `exceptObject` shows its media.
bool SlotMediaNeeded(const LoadedMediaSlot& slot, std::int16_t exceptObject) {
    if (slot.memoryFlags == 1) return true;
    if (slot.mediaId == kSlotNoMedia) return false;
    for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) {
        const std::int16_t objectIndex = TheInstanceList.Items()[i].objectIndex;
        if (objectIndex == exceptObject || !MediaSlotObjectValid(objectIndex)) continue;
        if (ObjectListAt(objectIndex).MediaId() == slot.mediaId) return true;
    }
    return false;
}

// A media slot as the screen's instance asks for it.
void FillSlotForInstance(LoadedMediaSlot& slot, std::uint16_t mediaId, const ObjectInstance& instance,
                         std::int16_t objectIndex) {
    slot.mediaId = mediaId;
    slot.objectIndex = objectIndex;
    slot.directToScreen = instance.directToScreen;
    slot.showController = instance.controller;
    slot.memoryFlags = 0;
    slot.movieBox = instance.rect;
    const std::int16_t mediaIndex = LookupMediaIndex(mediaId);
    if (mediaIndex < 0) return;
    const MediaRecord& media = MediaListAt(mediaIndex);
    slot.stillPicture = media.PosterOnly();
    const FrameGrid stored = MediaFrameGrid(media);
    CopyFrameGrid(&slot.frameGrid, &stored);
    slot.useAlpha = media.UseAlpha();
    slot.animationRunning = 0;
    slot.animationLoops = 1;
    slot.animationStart = 0;
    slot.lastFrameShown = 0;
}

std::int16_t SlotDepth(const MediaRecord& media) { return media.UseAlpha() ? std::int16_t{32} : SceneDepth; }

// The current world saved on construction and put back on destruction.
class SavedWorld {
public:
    SavedWorld() { tbx::GetGWorld(&world_, &device_); }
    ~SavedWorld() { tbx::SetGWorld(world_, device_); }
    SavedWorld(const SavedWorld&) = delete;
    SavedWorld& operator=(const SavedWorld&) = delete;

private:
    tbx::GWorldPtr world_ = nullptr;
    tbx::GDHandle device_ = nullptr;
};

bool StreamsFromUrl(std::int16_t mediaIndex) {
    if (!UrlMediaMode || MediaListAt(mediaIndex).Streaming() != 1) return false;
    std::string url;
    GetMediaInternetURL(mediaIndex, url);
    return !url.empty();
}


// The movie's first frame (or, streaming, an erased picture) in the slot's
// offscreen, which is current. Once a stop was asked for, or input waits
// (either may have cut this picture's load short), the slot opens no movie
// after it: the program is ending, or the load goes on later.
void DrawMovieFirstFrame(const LoadedMediaSlot& slot, std::int16_t mediaIndex, const tbx::Rect& bounds) {
    if (UrlMediaMode && MediaListAt(mediaIndex).Streaming() == 1) {
        tbx::EraseRect(&bounds);
    } else {
        LoadMediaContent(mediaIndex, bounds, slot.offscreen.world, nullptr);
    }
}

void LoadDirectMovie(LoadedMediaSlot& slot, std::int16_t mediaIndex, const tbx::Rect& bounds, std::int16_t depth) {
    if (NewMediaOffscreen(slot.offscreen, bounds, depth)) {
        slot.contentKind = kMediaMovie;
        SavedWorld saved;
        tbx::SetGWorld(slot.offscreen.world, nullptr);
        DrawMovieFirstFrame(slot, mediaIndex, bounds);
    }
    if (tbx::WorkEndedEarly()) return;
    const tbx::GrafPtr savedPort = tbx::GetPort();
    tbx::SetPort(PlayerPort);
    if (StreamsFromUrl(mediaIndex)) {
        OpenMovieOfMediaURL(slot, mediaIndex, slot.movieBox);
    } else {
        OpenMovieOfFile(slot, mediaIndex, slot.movieBox);
    }
    if (slot.movie) GiveMovieController(slot, mediaIndex);
    tbx::SetPort(savedPort);
}

// Made while the offscreen is current, the movie plays into it.
void LoadOffscreenMovie(LoadedMediaSlot& slot, std::int16_t mediaIndex, const tbx::Rect& bounds, std::int16_t depth) {
    if (!NewMediaOffscreen(slot.offscreen, bounds, depth)) return;
    slot.contentKind = kMediaMovie;
    SavedWorld saved;
    tbx::SetGWorld(slot.offscreen.world, nullptr);
    DrawMovieFirstFrame(slot, mediaIndex, bounds);
    if (tbx::WorkEndedEarly()) return;
    const tbx::Rect box = slot.offscreen.world->portRect;
    if (StreamsFromUrl(mediaIndex)) {
        OpenMovieOfMediaURL(slot, mediaIndex, box);
    } else {
        OpenMovieOfFile(slot, mediaIndex, box);
    }
}

// A picture of the bounds in the slot's offscreen: the crossed box (URL
// mode), then the content drawn over it.
void LoadSlotPicture(LoadedMediaSlot& slot, std::int16_t mediaIndex, const tbx::Rect& offscreenBounds,
                     const tbx::Rect& boxBounds, std::int16_t depth, bool erase, bool slider) {
    if (!NewMediaOffscreen(slot.offscreen, offscreenBounds, depth)) return;
    slot.contentKind = static_cast<std::int16_t>(MediaListAt(mediaIndex).Kind());
    SavedWorld saved;
    tbx::SetGWorld(slot.offscreen.world, nullptr);
    if (erase) {
        tbx::EraseRect(&offscreenBounds);
    } else if (UrlMediaMode) {
        // A new world is black: the box must show until the file comes.
        tbx::EraseRect(&boxBounds);
    }
    DrawCrossedBox(boxBounds);
    if (slider) {
        LoadSliderMediaContent(mediaIndex, offscreenBounds, slot.offscreen.world, nullptr);
    } else {
        LoadMediaContent(mediaIndex, offscreenBounds, slot.offscreen.world, nullptr);
    }
}

void LoadTextObjectSlot(LoadedMediaSlot& slot) {
    if (!MediaSlotObjectValid(slot.objectIndex)) return;
    const tbx::Rect bounds = ObjectListAt(slot.objectIndex).Bounds();
    slot.textWhole = tbx::MakeRect(0, 0, tbx::RectWidth(bounds), tbx::RectHeight(bounds));
    RenderTextSlotPart(slot, TextSlotPartShown(slot, bounds));
}

// A slot of a screen's build or of a new object: a media with a record and
// no picture yet is loaded (a text or HTML media shown in a window of its
// own gets an empty picture of its box); a text object renders its text.
void LoadBuiltSlot(std::int16_t slotIndex) {
    LoadedMediaSlot& slot = LoadedMediaTable[slotIndex];
    if (slot.mediaId != kSlotNoMedia) {
        if (slot.offscreen) return;
        const std::int16_t mediaIndex = LookupMediaIndex(slot.mediaId);
        if (mediaIndex < 0) return;
        const MediaRecord& media = MediaListAt(mediaIndex);
        const bool ownWindow = (media.Kind() == kMediaText || media.Kind() == kMediaHtml) && media.Controller();
        if (ownWindow) {
            tbx::Rect box = slot.movieBox;
            tbx::OffsetRect(&box, -box.left, -box.top);
            NewMediaOffscreen(slot.offscreen, box, SlotDepth(media));
        } else {
            LoadMediaSlot(slotIndex);
        }
    } else if (slot.objectIndex >= 0) {
        LoadTextObjectSlot(slot);
    }
}

// Every slot bound to an object that stays (its instance is being made
// again): a text slot goes, a media slot still needed stays unbound.
void UnbindObjectSlots(std::int16_t objectIndex) {
    for (std::int16_t k = 0; k <= LastSlotWalked();) {
        LoadedMediaSlot& slot = LoadedMediaTable[k];
        if (slot.objectIndex != objectIndex) {
            ++k;
            continue;
        }
        if (slot.mediaId != kSlotNoMedia && SlotMediaNeeded(slot, -1)) {
            slot.objectIndex = -1;
            ++k;
            continue;
        }
        DisposeSlotContent(slot);
        RemoveSlot(k);
    }
}

// The slot's content loaded by its media's kind.
void LoadSlotContent(LoadedMediaSlot& slot, std::int16_t mediaIndex);

// The loads cut short wait for the events queued before this number.
bool g_resumeWaits = false;
std::uint32_t g_resumeAfter = 0;

}  // namespace

void CopyFrameGrid(FrameGrid* destination, const FrameGrid* source) {
    if (!destination || !source) return;
    destination->currentFrame = source->currentFrame;
    destination->frameCount = source->frameCount;
    destination->frameWidth = source->frameWidth;
    destination->frameHeight = source->frameHeight;
    destination->framesPerRow = source->framesPerRow;
    destination->unused = source->unused;
    destination->ticksPerFrame = source->ticksPerFrame;
}

FrameGrid MediaFrameGrid(const MediaRecord& media) {
    FrameGrid grid;
    grid.currentFrame = media.FrameGrid(0);
    grid.frameCount = media.FrameGrid(1);
    grid.frameWidth = media.FrameGrid(2);
    grid.frameHeight = media.FrameGrid(3);
    grid.framesPerRow = media.FrameGrid(4);
    grid.unused = media.FrameGrid(5);
    grid.ticksPerFrame = media.FrameGrid(6);
    return grid;
}

tbx::OSErr NewMovieFromMediaURL(std::int16_t mediaIndex, tbx::Movie* movie) {
    std::string url;
    GetMediaInternetURL(mediaIndex, url);
    LastOSError = tbx::NewMovieFromURL(movie, url);
    return LastOSError;
}

void OpenMovieOfMediaURL(LoadedMediaSlot& slot, std::int16_t mediaIndex, const tbx::Rect& box) {
    slot.movie = nullptr;
    tbx::Movie movie = nullptr;
    if (NewMovieFromMediaURL(mediaIndex, &movie) != tbx::noErr || !movie) return;
    slot.movie = movie;
    tbx::SetMovieBox(movie, &box);
    tbx::PrePrerollMovie(movie, 0, tbx::GetMoviePreferredRate(movie), nullptr);
}

void OpenMovieOfFile(LoadedMediaSlot& slot, std::int16_t mediaIndex, const tbx::Rect& box) {
    const tbx::FSSpec file = ResolvedMediaFile(mediaIndex);
    std::int16_t refNum = 0;
    LastGraphicsErr = tbx::OpenMovieFile(&file, &refNum, tbx::fsRdPerm);
    if (LastGraphicsErr != tbx::noErr) return;
    tbx::Movie movie = nullptr;
    const tbx::OSErr made = tbx::NewMovieFromFile(&movie, refNum, tbx::newMovieActive);
    if (made == tbx::noErr && movie) {
        slot.movie = movie;
        tbx::SetMovieBox(movie, &box);
        tbx::GoToBeginningOfMovie(movie);
    } else {
        if (movie) tbx::DisposeMovie(movie);
        slot.movie = nullptr;
    }
    const tbx::OSErr closed = tbx::CloseMovieFile(refNum);
    LastGraphicsErr = made != tbx::noErr ? made : closed;
}

void GiveMovieController(LoadedMediaSlot& slot, std::int16_t mediaIndex) {
    if (slot.showController) {
        slot.controller = tbx::NewMovieController(slot.movie, &slot.movieBox, tbx::mcTopLeftMovie);
    } else {
        // Hidden, it only keeps the movie going.
        tbx::Rect box = slot.movieBox;
        box.bottom = static_cast<std::int16_t>(box.bottom + tbx::kMovieControllerHeight);
        slot.controller = tbx::NewMovieController(slot.movie, &box, tbx::mcNotVisible);
    }
    if (slot.controller) LastGraphicsErr = tbx::MCDoAction(slot.controller, tbx::mcActionSetKeysEnabled, 1);
    slot.panoramaTrack = tbx::QTVRGetQTVRTrack(slot.movie, 1);
    InstallSlotVRCallbacks(slot, mediaIndex);
}

bool NewMediaOffscreen(Offscreen& offscreen, const tbx::Rect& bounds, std::int16_t depth) {
    offscreen = Offscreen{};
    SavedWorld saved;
    tbx::GWorldPtr world = nullptr;
    LastGraphicsErr = tbx::QTNewGWorld(&world, depth == 32 ? kSlotAlphaFormat : 0, &bounds, nullptr, nullptr, 0);
    if (LastGraphicsErr != tbx::noErr || !world) {
        if (world) tbx::DisposeGWorld(world);
        return false;
    }
    offscreen.world = world;
    offscreen.pixels = tbx::GetGWorldPixMap(world);
    tbx::LockPixels(offscreen.pixels);
    return true;
}

void DrawCrossedBox(const tbx::Rect& rect) {
    if (!UrlMediaMode || tbx::EmptyRect(rect)) return;
    tbx::FrameRect(&rect);
    // Corner pixel to corner pixel of the frame: the pen hangs below and
    // right of the point, so the far corners are one in.
    const int right = rect.right - 1;
    const int bottom = rect.bottom - 1;
    tbx::MoveTo(rect.left, rect.top);
    tbx::LineTo(right, bottom);
    tbx::MoveTo(right, rect.top);
    tbx::LineTo(rect.left, bottom);
}

void BuildScreenMediaSlots(std::uint8_t keep) {
    if (LastLoadedMediaIndex >= 0) ReleaseScreenMediaSlots(keep);
    // What the table held is disposed or in the kept table by now.
    ClearWholeTable(LoadedMediaTable, LastLoadedMediaIndex);

    const std::int16_t lastKept = static_cast<std::int16_t>(std::min<int>(LastKeptMediaIndex, kLoadedMediaSize - 1));
    std::copy(KeptMediaTable, KeptMediaTable + lastKept + 1, LoadedMediaTable);
    LastLoadedMediaIndex = lastKept;
    // The carried content belongs to this table again.
    ClearWholeTable(KeptMediaTable, LastKeptMediaIndex);

    for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) {
        const ObjectInstance& instance = TheInstanceList.Items()[i];
        if (!MediaSlotObjectValid(instance.objectIndex)) continue;
        const ObjectRecord& object = ObjectListAt(instance.objectIndex);
        const std::uint16_t mediaId = object.MediaId();
        if (mediaId != kSlotNoMedia) {
            if (MediaHasSlot(mediaId)) continue;
            LoadedMediaSlot* slot = AppendSlot(LoadedMediaTable, LastLoadedMediaIndex);
            if (!slot) continue;
            FillSlotForInstance(*slot, mediaId, instance, -1);
        } else {
            LoadedMediaSlot* slot = AppendSlot(LoadedMediaTable, LastLoadedMediaIndex);
            if (!slot) continue;
            slot->mediaId = kSlotNoMedia;
            slot->objectIndex = object.HasText() ? instance.objectIndex : std::int16_t{-1};
        }
    }

    // A stop asked for while they load leaves the rest unloaded: the
    // program ends.
    for (std::int16_t k = 0; k <= LastSlotWalked() && !tbx::StopRequested(); ++k) {
        // Playing sounds go on being served while a screen of many media loads.
        Services().SoundIdle();
        LoadBuiltSlot(k);
    }

    for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) {
        BuildObjectRegion(TheInstanceList.Items()[i].objectIndex);
    }
}

void ReleaseScreenMediaSlots(std::uint8_t keep) {
    // Anything a release kept and no build took back would be lost here.
    DisposeWholeTable(KeptMediaTable, LastKeptMediaIndex);
    for (std::int16_t k = 0; k <= LastSlotWalked(); ++k) {
        LoadedMediaSlot& slot = LoadedMediaTable[k];
        if (slot.mediaId != kSlotNoMedia) {
            if (keep && SlotMediaNeeded(slot, -1)) {
                LoadedMediaSlot* kept = AppendSlot(KeptMediaTable, LastKeptMediaIndex);
                if (kept) {
                    *kept = slot;
                    continue;
                }
            }
            DisposeSlotContent(slot);
        } else if (slot.objectIndex >= 0) {
            DisposeSlotContent(slot);
        }
    }
    for (std::int16_t o = 0; o <= LastWalkedObjectIndex(); ++o) DisposeObjectRegion(o);
    ClearWholeTable(LoadedMediaTable, LastLoadedMediaIndex);
}

void AttachObjectMedia(std::int16_t instanceIndex) {
    if (instanceIndex < 0 || instanceIndex > LastWalkedInstanceIndex()) return;
    const ObjectInstance& instance = TheInstanceList.Items()[instanceIndex];
    const std::int16_t objectIndex = instance.objectIndex;
    if (!MediaSlotObjectValid(objectIndex)) return;
    UnbindObjectSlots(objectIndex);

    const ObjectRecord& object = ObjectListAt(objectIndex);
    const std::uint16_t mediaId = object.MediaId();
    LoadedMediaSlot* slot = nullptr;
    if (mediaId != kSlotNoMedia) {
        if (!MediaHasSlot(mediaId)) {
            slot = AppendSlot(LoadedMediaTable, LastLoadedMediaIndex);
            if (slot) FillSlotForInstance(*slot, mediaId, instance, objectIndex);
        }
    } else {
        slot = AppendSlot(LoadedMediaTable, LastLoadedMediaIndex);
        if (slot) {
            slot->mediaId = kSlotNoMedia;
            slot->useAlpha = 0;
            slot->objectIndex = object.HasText() ? objectIndex : std::int16_t{-1};
        }
    }
    // Only a slot made here is loaded: the last one may be another media's.
    if (slot) LoadBuiltSlot(LastSlotWalked());
    BuildObjectRegion(objectIndex);
}

void ReleaseObjectMediaSlot(std::int16_t objectIndex) {
    std::int16_t found = -1;
    for (std::int16_t k = 0; k <= LastSlotWalked(); ++k) {
        if (LoadedMediaTable[k].objectIndex == objectIndex) {
            found = k;
            break;
        }
    }
    if (found >= 0) {
        LoadedMediaSlot& slot = LoadedMediaTable[found];
        // The deleted object's own instance is still listed: it does not count.
        if (slot.mediaId != kSlotNoMedia && SlotMediaNeeded(slot, objectIndex)) {
            slot.objectIndex = -1;
        } else {
            DisposeSlotContent(slot);
            RemoveSlot(found);
        }
    }
    // The object leaves the object list whether or not it had a slot.
    for (std::int16_t k = 0; k <= LastSlotWalked(); ++k) {
        if (LoadedMediaTable[k].objectIndex > objectIndex) --LoadedMediaTable[k].objectIndex;
    }
}

void PreloadMediaSlot(std::uint16_t mediaId, std::int16_t memoryFlags) {
    const std::int16_t mediaIndex = LookupMediaIndex(mediaId);
    if (mediaIndex < 0) return;
    if (MediaHasSlot(mediaId)) return;
    LoadedMediaSlot* slot = AppendSlot(LoadedMediaTable, LastLoadedMediaIndex);
    if (!slot) return;
    const MediaRecord& media = MediaListAt(mediaIndex);
    slot->mediaId = mediaId;
    slot->objectIndex = -1;
    slot->directToScreen = media.DirectToScreen();
    slot->showController = media.Controller();
    slot->memoryFlags = static_cast<std::uint16_t>(memoryFlags);
    slot->movieBox = tbx::MakeRect(-100, -100, 0, 0);
    slot->useAlpha = media.UseAlpha();
    // A preloaded slot is carried to the screens that show it: it must
    // hold what a screen's own slot would.
    slot->stillPicture = media.PosterOnly();
    const FrameGrid stored = MediaFrameGrid(media);
    CopyFrameGrid(&slot->frameGrid, &stored);
    LoadMediaSlot(LastSlotWalked());
}

void SetMediaSlotMemoryFlags(std::uint16_t mediaId, std::int16_t memoryFlags) {
    const std::int16_t k = FindMediaSlot(mediaId);
    if (k >= 0) LoadedMediaTable[k].memoryFlags = static_cast<std::uint16_t>(memoryFlags);
}

void LoadMediaSlot(std::int16_t slotIndex) {
    if (!SlotIndexValid(slotIndex)) return;
    LoadedMediaSlot& slot = LoadedMediaTable[slotIndex];
    const std::int16_t mediaIndex = LookupMediaIndex(slot.mediaId);
    if (mediaIndex < 0) return;
    // What input paused of its last load goes on from where it was.
    const tbx::ResumableMovieReading resumed(std::move(slot.pausedLoad));
    // Loading over a loaded slot would lose what it holds.
    DisposeSlotContent(slot);
    // The person's input is answered before a long load goes on: what it
    // cut short shows nothing, and goes on once the input is answered
    // unless that left the screen.
    const tbx::InputEndsWork listening;
    LoadSlotContent(slot, mediaIndex);
    slot.loadCutShort = listening.Ended() ? 1 : 0;
    if (!slot.loadCutShort) return;
    DisposeSlotContent(slot);
    slot.pausedLoad = resumed.Paused();
}

void ResumeCutShortMediaLoads() {
    if (!MediaLoadsCutShort() && !ScreenShowWaits()) {
        g_resumeWaits = false;
        return;
    }
    // Input that came meanwhile is answered first: taken in by the loop,
    // then the events it queued run (those queued once the loop had taken
    // it; what is queued later, a scenario's own events, does not hold the
    // load back).
    if (tbx::StopRequested() || tbx::HostInputWaiting()) {
        g_resumeWaits = false;
        return;
    }
    if (!g_resumeWaits) {
        g_resumeWaits = true;
        g_resumeAfter = NextEventSequence();
    }
    if (EventDueBefore(g_resumeAfter)) return;
    g_resumeWaits = false;
    // The input left the screen current: it shows, without what it loads.
    ShowWaitingScreen();
    for (std::int16_t k = 0; k <= LastSlotWalked(); ++k) {
        if (!LoadedMediaTable[k].loadCutShort) continue;
        if (tbx::HostInputWaiting()) return;
        LoadMediaSlot(k);
        if (LoadedMediaTable[k].loadCutShort) return;
        RedrawScreenRect(SceneRect);
        if (PlayerPort) {
            tbx::ScopedPort window(PlayerPort);
            ShowSceneRect(SceneRect);
        }
        DrawMovieControllers();
    }
}

bool MediaLoadsCutShort() {
    for (std::int16_t k = 0; k <= LastSlotWalked(); ++k)
        if (LoadedMediaTable[k].loadCutShort) return true;
    return false;
}

namespace {

void LoadSlotContent(LoadedMediaSlot& slot, std::int16_t mediaIndex) {
    const MediaRecord& media = MediaListAt(mediaIndex);
    const std::int16_t depth = SlotDepth(media);
    const tbx::Rect bounds = media.NaturalBounds();
    switch (media.Kind()) {
        case kMediaButton:
        case kMediaDial: {
            tbx::Rect strip = bounds;
            strip.right = static_cast<std::int16_t>(strip.left + kButtonFrames * (bounds.right - bounds.left));
            LoadSlotPicture(slot, mediaIndex, strip, bounds, depth, false, false);
            break;
        }
        case kMediaSlider: LoadSlotPicture(slot, mediaIndex, bounds, bounds, depth, false, true); break;
        case kMediaMovie:
            if (!slot.stillPicture) {
                if (slot.directToScreen) {
                    LoadDirectMovie(slot, mediaIndex, bounds, depth);
                } else {
                    LoadOffscreenMovie(slot, mediaIndex, bounds, depth);
                }
                break;
            }
            [[fallthrough]];
        default: LoadSlotPicture(slot, mediaIndex, bounds, bounds, depth, true, false); break;
    }
}

}  // namespace

void ReloadMediaSlot(std::int16_t mediaIndex) {
    if (!MediaIndexValid(mediaIndex)) return;
    const std::int16_t k = FindMediaSlot(MediaListAt(mediaIndex).Id());
    if (k < 0) return;
    DisposeSlotContent(LoadedMediaTable[k]);
    LoadMediaSlot(k);
}

void DrawMediaSlotProgress(std::int16_t mediaIndex, std::int16_t percent) {
    if (!MediaIndexValid(mediaIndex)) return;
    const std::int16_t k = FindMediaSlot(MediaListAt(mediaIndex).Id());
    if (k < 0 || !LoadedMediaTable[k].offscreen) return;
    tbx::GWorldPtr world = LoadedMediaTable[k].offscreen.world;
    SavedWorld saved;
    tbx::SetGWorld(world, nullptr);
    tbx::Rect r = world->portRect;
    r.right = static_cast<std::int16_t>(r.left + static_cast<std::int32_t>((r.right - r.left) / 100.0 * percent));
    const tbx::RGBColor color = ThemeColor(kProgressThemeColor);
    tbx::RGBForeColor(&color);
    tbx::PaintRect(&r);
    tbx::ForeColor(tbx::whiteColor);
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
    if (!SlotIndexValid(slotIndex)) return false;
    return SlotMediaNeeded(LoadedMediaTable[slotIndex], -1);
}

void InitMediaRuntime() {
    // A start over a start lets go of what the first one held.
    DisposeWholeTable(LoadedMediaTable, LastLoadedMediaIndex);
    DisposeWholeTable(KeptMediaTable, LastKeptMediaIndex);
    DisposeMediaRuntimeWorlds();
    ThePlayerState.cursorVisible = 1;
    // The run start empties the instance lists itself, just before the
    // first screen opens.
    ThePlayerState.lastActivityTick = static_cast<std::uint32_t>(TickCount());
    CollisionRegion = tbx::NewRgn();

    SavedWorld saved;
    const tbx::Rect bounds = tbx::MakeRect(0, 0, 200, 200);
    tbx::GWorldPtr world = nullptr;
    LastGraphicsErr = tbx::QTNewGWorld(&world, ScenePixelFormat, &bounds, nullptr, nullptr, 0);
    if (LastGraphicsErr == tbx::noErr && world) {
        RotationOffscreen.world = world;
        RotationOffscreen.pixels = tbx::GetGWorldPixMap(world);
        tbx::LockPixels(RotationOffscreen.pixels);
    }
}

void DisposeMediaRuntime() { DisposeMediaRuntimeWorlds(); }

void ResetLoadedMedia() {
    g_resumeWaits = false;
    DisposeWholeTable(LoadedMediaTable, LastLoadedMediaIndex);
    DisposeWholeTable(KeptMediaTable, LastKeptMediaIndex);
    DisposeMediaRuntimeWorlds();
}

}  // namespace lv6
