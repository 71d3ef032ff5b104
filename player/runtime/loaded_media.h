#pragma once
// The media loaded while the player runs: one slot per media the current
// screen shows (the first slot holding a media id wins every lookup), one
// per text object for its rendered text, and the slots a script preloaded.
// A screen change carries the slots the new screen still shows (or that
// are kept for the run) through the kept table, without reloading them.

#include <cstdint>
#include <memory>

#include "player/model/offscreens.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/region.h"

namespace lv6 {

class MediaRecord;

// The strip of an animated picture: current frame, frame count, frame
// width, frame height, frames per row, a value not read, ticks per frame
// (negative: the frames run backwards).
struct FrameGrid {
    std::int16_t currentFrame = 0;
    std::int16_t frameCount = 0;
    std::int16_t frameWidth = 0;
    std::int16_t frameHeight = 0;
    std::int16_t framesPerRow = 0;
    std::int16_t unused = 0;
    std::int16_t ticksPerFrame = 0;
};

// The seven fields in order; nothing when either pointer is null.
void CopyFrameGrid(FrameGrid* destination, const FrameGrid* source);
// The grid the media record holds.
FrameGrid MediaFrameGrid(const MediaRecord& media);

struct LoadedMediaSlot {
    Offscreen offscreen;           // the media's picture; null when none
    std::uint16_t mediaId = 65535; // 65535: holds no media
    std::int16_t contentKind = 0;  // media kind loaded, -1 a text object, 0 not loaded
    std::int16_t objectIndex = -1; // -1: shared by every object showing the media
    tbx::Movie movie = nullptr;
    tbx::MovieController controller = nullptr;
    std::uint8_t looping = 0;
    std::uint8_t frameEvents = 0;
    std::uint8_t directToScreen = 0;
    tbx::Rect movieBox{};
    std::uint8_t showController = 0;
    void* panoramaTrack = nullptr;  // never found here
    std::uint16_t memoryFlags = 0;
    std::uint16_t stillPicture = 0;
    FrameGrid frameGrid;
    std::uint32_t animationStart = 0;
    std::uint8_t animationRunning = 0;
    std::uint8_t animationLoops = 1;
    std::int32_t lastFrameShown = 0;
    std::uint8_t useAlpha = 0;
    std::int32_t nextReportedFrame = 0;
    std::int32_t lastMovieTime = -1;
    // A text object's whole picture, from (0, 0), of which the offscreen
    // holds the part the scene shows (empty: the offscreen is the whole).
    tbx::Rect textWhole{};
    // The person's input cut its load short: it holds nothing to show until
    // it is loaded again (ResumeCutShortMediaLoads), which goes on from
    // what the load had done, kept here (a panorama's reading).
    std::uint8_t loadCutShort = 0;
    std::shared_ptr<tbx::PausedMovieReading> pausedLoad;
};

inline constexpr int kLoadedMediaSize = 1001;
extern LoadedMediaSlot LoadedMediaTable[kLoadedMediaSize];
extern std::int16_t LastLoadedMediaIndex;
// The slots carried into the next build of the table.
extern LoadedMediaSlot KeptMediaTable[kLoadedMediaSize];
extern std::int16_t LastKeptMediaIndex;

// Rebuilds the table for the screen just opened (ReloadScreenMedia): the
// kept slots first, then a slot for every further media an instance shows
// and for every object without media, each loaded, and each instance's
// object region built. keep 1 carries the still-needed slots over; 0
// reloads everything.
void BuildScreenMediaSlots(std::uint8_t keep);
// Releases every slot (ReleaseLoadedMedia): with keep, those still needed
// go to the kept table, loaded; the others are disposed. Every object
// region is disposed and the table emptied.
void ReleaseScreenMediaSlots(std::uint8_t keep);
// The slot bound to an object being deleted goes; a media another object
// still shows stays loaded, unbound. Object indices above it move down.
void ReleaseObjectMediaSlot(std::int16_t objectIndex);
// The object of a new instance gets its slot, loaded, and its region.
void AttachObjectMedia(std::int16_t instanceIndex);
// An unbound slot for the media, loaded, unless one holds it already or
// the media is unknown. Memory flags 1 keep it for the rest of the run.
void PreloadMediaSlot(std::uint16_t mediaId, std::int16_t memoryFlags);
void SetMediaSlotMemoryFlags(std::uint16_t mediaId, std::int16_t memoryFlags);
// Loads the slot's content by its media's kind: buttons and dials six
// frames wide, a movie opened into the player's port (direct to screen,
// with its controller) or into the slot's offscreen, a still picture else.
// A long load (a panorama's) ends early when the person's input waits, so
// that the loop answers it at once: the slot then holds nothing to show
// and is cut short, keeping what the load had done; loaded again, it goes
// on from there.
void LoadMediaSlot(std::int16_t slotIndex);
// The idle turn's: the slots whose load was cut short loaded on, in
// order, and the scene shown with each, once the input is answered: no
// input waits for the loop, and the events queued by the time the loop had
// taken it in have run. What input cuts short again waits for a later
// turn. A screen left meanwhile took them with it.
void ResumeCutShortMediaLoads();
// A slot waits to be loaded again.
bool MediaLoadsCutShort();
// The first slot holding the media disposed and loaded again.
void ReloadMediaSlot(std::int16_t mediaIndex);
// A download's progress painted into the media's picture.
void DrawMediaSlotProgress(std::int16_t mediaIndex, std::int16_t percent);
// The first slot holding the media id, -1 when none.
std::int16_t FindMediaSlot(std::uint16_t mediaId);
bool MediaHasSlot(std::uint16_t mediaId);
// An object instance of the current screen shows the slot's media, or the
// slot is to stay loaded for the rest of the run.
bool IsSlotMediaNeeded(std::int16_t slotIndex);
// A world of the bounds ('BGRA' at depth 32, else the screen's format) with
// locked pixels; the result goes to LastGraphicsErr. The current world is
// kept. False and a null offscreen when it cannot be made.
bool NewMediaOffscreen(Offscreen& offscreen, const tbx::Rect& bounds, std::int16_t depth);

// Made by InitMediaRuntime: the work world of the dial drawing and the
// result region of collision tests.
extern Offscreen RotationOffscreen;
extern tbx::RgnHandle CollisionRegion;
// Run start and stop of the media runtime; a start over a start releases
// what the first one held.
void InitMediaRuntime();
void DisposeMediaRuntime();

// The media's file opened as the slot's movie, bound to the current port,
// at the box, at its start. The file is closed whatever happened; the
// first failure is kept in LastGraphicsErr.
void OpenMovieOfFile(LoadedMediaSlot& slot, std::int16_t mediaIndex, const tbx::Rect& box);
// The controller of a movie shown in the window (visible or hidden, keys
// on, links followed), and its panorama track with the panorama's routines
// when it has one.
void GiveMovieController(LoadedMediaSlot& slot, std::int16_t mediaIndex);

// In URL media mode only: frames the rectangle in the current port and
// draws its two diagonals, the look of a picture not yet downloaded.
void DrawCrossedBox(const tbx::Rect& rect);

// Both tables empty, everything they held disposed (tests).
void ResetLoadedMedia();

}  // namespace lv6
