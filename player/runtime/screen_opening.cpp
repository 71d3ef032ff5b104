#include "player/runtime/screen_opening.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "player/model/input_state.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/input_events.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_timers.h"
#include "player/runtime/screen_transitions.h"
#include "player/runtime/still_layer.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

// The showing of a screen composed while input that cut its load short
// waited for the loop (ComposeAndShowScreen): its transition's settings.
struct WaitingShow {
    std::int16_t effect;
    std::int16_t duration;
    std::uint8_t option;
};
std::optional<WaitingShow> g_waitingShow;

std::int16_t g_screenHistory[kScreenHistorySize] = {};
std::int16_t g_screenHistoryTop = -1;
// Made by InitPlayerGraphics; the clip of every repaint goes through it.
tbx::RgnHandle g_repaintClipRegion = nullptr;

constexpr int kRepaintGrid = 16;

// Object-local variables of scripts carry this in their names.
constexpr std::string_view kObjectLocalMark = "#_#";

// The object's hit region meets the rectangle; without a region (not built
// yet) its bounds stand in.
bool ObjectMeetsRepaintRect(std::int16_t objectIndex, const tbx::Rect& rect) {
    const ObjectRecord& object = ObjectListAt(objectIndex);
    if (tbx::RgnHandle region = object.shapeRegion.Get()) return tbx::RectInRgn(rect, region);
    return tbx::SectRect(object.Bounds(), rect, nullptr);
}

// The rectangles cover most of their box within the scene offscreen (on a
// grid of kRepaintGrid pixels): the box.
bool RectsFillTheirBox(const std::vector<tbx::Rect>& rects, tbx::Rect& box) {
    box = tbx::Rect{};
    for (const tbx::Rect& r : rects) {
        if (!tbx::EmptyRect(r)) tbx::UnionRect(tbx::EmptyRect(box) ? r : box, r, &box);
    }
    if (!tbx::SectRect(box, SceneOffscreen.world->portRect, &box)) return false;
    const int columns = (tbx::RectWidth(box) + kRepaintGrid - 1) / kRepaintGrid;
    const int rows = (tbx::RectHeight(box) + kRepaintGrid - 1) / kRepaintGrid;
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(columns * rows), 0);
    for (const tbx::Rect& r : rects) {
        tbx::Rect in{};
        if (!tbx::SectRect(r, box, &in)) continue;
        for (int row = (in.top - box.top) / kRepaintGrid; row <= (in.bottom - 1 - box.top) / kRepaintGrid; ++row) {
            for (int c = (in.left - box.left) / kRepaintGrid; c <= (in.right - 1 - box.left) / kRepaintGrid; ++c)
                cells[static_cast<std::size_t>(row * columns + c)] = 1;
        }
    }
    const auto filled = std::count(cells.begin(), cells.end(), std::uint8_t{1});
    return 4 * filled >= 3 * static_cast<std::ptrdiff_t>(cells.size());
}

// Drawing the instance does nothing but lay its pixels into the scene (no
// movie, window or control to set, no text to render): where others hide
// them, it need not be drawn.
bool DrawsPixelsAlone(const ObjectInstance& instance) {
    if (instance.movie || instance.directToScreen || instance.ownWindow) return false;
    if (ObjectListAt(instance.objectIndex).HasText()) return false;
    if (instance.mediaIndex < 0 || instance.mediaIndex > TheScenario.LastMediaIndex) return true;
    switch (MediaListAt(instance.mediaIndex).Kind()) {
        case kMediaImage:
        case kMediaButton:
        case kMediaSlider:
        case kMediaDial:
        case kMediaAnimatedImage: return true;
        default: return false;
    }
}

// The instances from `from` to before `end` that meet the area, each drawn
// where it meets it, clipped to that piece of it: the whole area as a clip
// would cost each drawing step a walk over all its rectangles. An object
// whose shape misses the area is left alone, as each rectangle's repaint
// would leave it, and so is what the top layer hides. Those that meet it.
std::vector<std::int16_t> DrawInstancesInArea(tbx::RgnHandle area, std::int16_t from, std::int16_t end) {
    const tbx::Rect box = tbx::RegionBounds(area);
    tbx::RgnHandle piece = tbx::NewRgn();
    std::vector<std::int16_t> met;
    end = std::min<std::int16_t>(end, static_cast<std::int16_t>(LastWalkedInstanceIndex() + 1));
    for (std::int16_t k = from; k < end && !tbx::StopRequested(); ++k) {
        const ObjectInstance& instance = TheInstanceList.At(k);
        if (!instance.shown || !IsObjectIndex(instance.objectIndex)) continue;
        const ObjectRecord& object = ObjectListAt(instance.objectIndex);
        tbx::Rect reach;
        if (!ObjectReachMeetsArea(object.Bounds(), object.shapeRegion.Get(), area, box, reach)) continue;
        met.push_back(k);
        // Drawn where the top layer, copied over it, leaves it shown.
        if (DrawsPixelsAlone(instance)) reach = TopLayerLeavesShown(reach);
        if (tbx::EmptyRect(reach)) {
            if (ObjectLayerShown(object)) LeavePortAsObjectDrawn(object);
            continue;
        }
        // Most movers lie wholly within the area: their piece is their reach.
        if (tbx::RectWithinRgn(reach, area)) {
            tbx::RectRgn(piece, reach);
        } else {
            tbx::SectRgnRect(area, reach, piece);
        }
        DrawInstanceInRegion(k, piece, instance.objectIndex);
    }
    tbx::DisposeRgn(piece);
    return met;
}

// A shown movie drawn straight to the window whose media shows a
// controller: the controller is drawn over the scene.
bool HasScreenMovieController(const ObjectInstance& instance) {
    if (!instance.shown || !instance.movie) return false;
    if (instance.mediaIndex < 0 || instance.mediaIndex > TheScenario.LastMediaIndex) return false;
    const MediaRecord& media = MediaListAt(instance.mediaIndex);
    return media.DirectToScreen() != 0 && media.Controller() != 0;
}

// The composed scene put in the window with its transition (or a page turn
// a script asked for), then the controllers and windows of its objects.
void ShowComposedScreen(std::int16_t effect, std::int16_t duration, std::uint8_t option) {
    if (SceneOffscreen.world) {
        const tbx::Rect whole = SceneOffscreen.world->portRect;
        // A page turn asked for by a script is the split, used once.
        const std::uint16_t pageTurn = PendingTransition.bookDirection;
        if (pageTurn != 1 && pageTurn != 2) {
            ShowWithTransition(SceneOffscreen.world, PlayerPort, whole, SceneRect, effect, duration, option);
        } else {
            const auto inset = static_cast<std::int16_t>(PendingTransition.margin);
            tbx::Rect source = whole;
            tbx::Rect destination = SceneRect;
            tbx::InsetRect(&source, inset, inset);
            tbx::InsetRect(&destination, inset, inset);
            SplitTransition(SceneOffscreen.world, PlayerPort, source, destination, static_cast<std::int16_t>(pageTurn),
                            static_cast<std::int16_t>(PendingTransition.duration));
            PendingTransition.bookDirection = 65535;
            PendingTransition.target = 65535;
            PendingTransition.margin = 0;
        }
    }
    for (std::int16_t k = 0; k <= LastWalkedInstanceIndex(); ++k) {
        const ObjectInstance& instance = TheInstanceList.At(k);
        if (!instance.shown) continue;
        if (HasScreenMovieController(instance)) Services().DrawMediaMovieController(k);
        Services().ShowObjectWindows(k);
    }
}

void DeleteObjectLocalVariables() {
    bool deleted = true;
    while (deleted) {
        deleted = false;
        const std::int32_t last =
            std::min<std::int32_t>(TheScenario.LastVariableIndex, TheScenario.Variables.Count() - 1);
        for (std::int32_t i = 0; i <= last; ++i) {
            const std::int16_t index = static_cast<std::int16_t>(i);
            if (VariableListAt(index).Name().find(kObjectLocalMark) == std::string::npos) continue;
            // By place, not by id: a second variable with the same id must
            // not be taken instead.
            RemoveVariableRecordAt(index);
            if (TheScenario.LastVariableIndex >= 0) --TheScenario.LastVariableIndex;
            deleted = true;
            break;
        }
    }
}

void PutBackPeriodicNamedEvents(const SavedEventQueue& saved) {
    const std::int32_t last = std::min<std::int32_t>(saved.last, kEventQueueSize - 1);
    for (std::int32_t i = 0; i <= last; ++i) {
        const QueuedEvent& record = saved.records[i];
        if (record.kind == kEventNamed && record.repost) PostPreparedEvent(record);
    }
}

}  // namespace

bool IsScreenIndex(std::int16_t screenIndex) {
    return screenIndex >= 0 && screenIndex <= TheScenario.LastScreenIndex;
}

bool HasCurrentScreen() { return IsScreenIndex(ThePlayerState.currentScreen); }

void OpenScreen(std::int16_t screenIndex, std::uint8_t dropNamedEvents) {
    if (!IsScreenIndex(screenIndex)) return;
    ForceShowCursor();
    // The screen before, were it still to show, never will.
    g_waitingShow.reset();

    ThePlayerState.currentScreen = screenIndex;
    ThePlayerState.currentSequence = SequenceIndexFromId(ScreenListAt(screenIndex).SequenceId());
    const std::uint32_t generation = ++ScreenOpenGeneration;

    BuildScreenInstances();
    BuildScreenMediaSlots(1);

    ThePlayerState.screenStartTick = static_cast<std::uint32_t>(TickCount());
    SetupScreenTimers();

    // On the heap: a preparing command may open another screen, whose
    // opening saves its own copy.
    auto saved = std::make_unique<SavedEventQueue>();
    SaveEventQueue(*saved);
    EmptyEventQueue();

    ThePlayerState.openingScreen = 1;
    RunNamedEventCommands("Before screen draw");
    const std::int16_t walks = LastEventIndex;
    for (std::int32_t i = 0; i <= walks && generation == ScreenOpenGeneration; ++i) ProcessEventQueue();
    ThePlayerState.openingScreen = 0;
    // A preparing command opened another screen: that opening did all the
    // rest, for the screen that is current now.
    if (generation != ScreenOpenGeneration) return;

    EmptyEventQueue();
    if (!dropNamedEvents) PutBackPeriodicNamedEvents(*saved);

    DeleteObjectLocalVariables();

    FindObjectScripts(screenIndex);
    SetCursorResource(128);
    ThePlayerState.currentCursor = 128;
    if (!ThePlayerState.cursorVisible) ForceHideCursor();
    UpdateHoverCursor();
}

void ComposeAndShowScreen(std::int16_t /*screenIndex*/, std::int16_t effect, std::int16_t duration,
                          std::uint8_t option) {
    // A stop asked for, before or while a large screen is composed, ends
    // the drawing: the program ends without composing or showing more.
    if (!HasCurrentScreen() || tbx::StopRequested()) return;
    tbx::InvalRect(PlayerWindow, SceneRect);

    if (SceneOffscreen.world) {
        const tbx::Rect whole = SceneOffscreen.world->portRect;
        EraseSceneOffscreen();
        for (std::int16_t k = 0; k <= LastWalkedInstanceIndex() && !tbx::StopRequested(); ++k) {
            const ObjectInstance& instance = TheInstanceList.At(k);
            if (!IsObjectIndex(instance.objectIndex)) continue;
            if (instance.ownWindow) {
                // It draws itself in its own window.
                tbx::InvalRect(PlayerWindow, ObjectListAt(instance.objectIndex).Bounds());
                continue;
            }
            if (instance.shown) DrawInstance(k, whole, instance.objectIndex);
        }
        EndSceneDrawing();
        if (tbx::StopRequested()) return;
    }

    // Input that cut a load of the screen short is answered before the
    // screen shows: when it leaves the screen, the next one shows in its
    // place, never this one without what it was loading.
    g_waitingShow.reset();
    if (MediaLoadsCutShort() && tbx::HostInputWaiting())
        g_waitingShow = WaitingShow{effect, duration, option};
    else
        ShowComposedScreen(effect, duration, option);

    for (std::int16_t k = 0; k <= LastWalkedInstanceIndex(); ++k) {
        const ObjectInstance& instance = TheInstanceList.At(k);
        if (instance.shown) PostEvent(0, kEventObjectShown, instance.objectIndex, "", 0, 0, 0, 0, nullptr);
    }

    RunNamedEventCommands("Open screen");
    Services().ResetDebugWindowForScreen();
}

bool ScreenShowWaits() { return g_waitingShow.has_value(); }

void ShowWaitingScreen() {
    if (!g_waitingShow) return;
    const WaitingShow show = *g_waitingShow;
    g_waitingShow.reset();
    ShowComposedScreen(show.effect, show.duration, show.option);
}

void KeepPictureOfWindow() {
    // Left before it showed, the screen leaves the window (and the picture
    // kept of it) as it was.
    if (g_waitingShow) {
        g_waitingShow.reset();
        return;
    }
    KeepScenePicture();
}

void RedrawScreenRect(const tbx::Rect& rect) {
    if (!HasCurrentScreen() || !SceneOffscreen.world) return;

    tbx::RgnHandle clip = g_repaintClipRegion;
    const bool ownClip = clip == nullptr;
    if (ownClip) clip = tbx::NewRgn();
    tbx::RectRgn(clip, rect);
    BeginSceneDrawing(clip);
    if (ownClip) tbx::DisposeRgn(clip);

    if (!PlayerShell().HasWindowSkin()) {
        const tbx::RGBColor background = ScreenListAt(ThePlayerState.currentScreen).Background();
        tbx::RGBBackColor(&background);
        tbx::EraseRect(&rect);
        tbx::BackColor(tbx::whiteColor);
    }
    for (std::int16_t k = 0; k <= LastWalkedInstanceIndex() && !tbx::StopRequested(); ++k) {
        const ObjectInstance& instance = TheInstanceList.At(k);
        if (!instance.shown || !IsObjectIndex(instance.objectIndex)) continue;
        if (ObjectMeetsRepaintRect(instance.objectIndex, rect)) DrawInstance(k, rect, instance.objectIndex);
    }
    EndSceneDrawing();
    Services().RefreshObjectWindows(rect);

    for (std::int16_t k = 0; k <= LastWalkedInstanceIndex(); ++k) {
        const ObjectInstance& instance = TheInstanceList.At(k);
        if (!instance.directToScreen || !HasScreenMovieController(instance)) continue;
        if (!IsObjectIndex(instance.objectIndex)) continue;
        if (ObjectMeetsRepaintRect(instance.objectIndex, rect)) Services().DrawMediaMovieController(k);
    }
}

std::optional<tbx::Rect> RedrawScreenRects(const std::vector<tbx::Rect>& rects, std::int16_t changing,
                                           std::int16_t highestChanging) {
    if (rects.empty() || !HasCurrentScreen() || !SceneOffscreen.world) return std::nullopt;
    if (rects.size() == 1) {
        RedrawScreenRect(rects.front());
        return std::nullopt;
    }

    // Each rectangle grown to a grid of kRepaintGrid pixels: the union of
    // many rectangles as they are falls into thin bands of many pieces,
    // and each object drawn meets them all; on the grid it has few bands
    // for a few more pixels. Rectangles that fill most of their box are
    // that box, which costs each object no walk over their union.
    tbx::RgnHandle area = tbx::NewRgn();
    tbx::Rect whole{};
    const bool filled = RectsFillTheirBox(rects, whole);
    if (filled) {
        tbx::RectRgn(area, whole);
    } else {
        tbx::RectsRgn(area, rects, kRepaintGrid);
    }
    tbx::RgnHandle one = tbx::NewRgn();
    tbx::RgnHandle clip = g_repaintClipRegion ? g_repaintClipRegion : one;
    tbx::CopyRgn(area, clip);
    const std::int16_t held = PrepareStillLayer(changing);
    const std::int16_t top = PrepareTopLayer(highestChanging);
    BeginSceneDrawing(clip);
    if (held > 0) {
        CopyStillLayer(area);
    } else if (!PlayerShell().HasWindowSkin()) {
        const tbx::RGBColor background = ScreenListAt(ThePlayerState.currentScreen).Background();
        tbx::RGBBackColor(&background);
        tbx::EraseRgn(area);
        tbx::BackColor(tbx::whiteColor);
    }
    const std::vector<std::int16_t> drawn = DrawInstancesInArea(area, held, top);
    if (!tbx::StopRequested()) CopyTopLayer(area);
    EndSceneDrawing();
    for (const tbx::Rect& r : rects) Services().RefreshObjectWindows(r);

    for (const std::int16_t k : drawn) {
        const ObjectInstance& instance = TheInstanceList.At(k);
        if (instance.directToScreen && HasScreenMovieController(instance)) Services().DrawMediaMovieController(k);
    }
    tbx::DisposeRgn(one);
    tbx::DisposeRgn(area);
    if (!filled) return std::nullopt;
    return whole;
}

void RedrawWholeScene() {
    if (!SceneOffscreen.world) return;
    RedrawScreenRect(SceneOffscreen.world->portRect);
}

void RedrawAndShowSceneRect(const tbx::Rect& rect) {
    RedrawScreenRect(rect);
    if (!PlayerPort) return;
    tbx::ScopedPort keep(PlayerPort);
    ClipToRect(SceneRect);
    BlitSceneToWindow(rect, tbx::Point{rect.top, rect.left});
}

void RedrawAndShowObject(std::int16_t objectIndex) {
    if (!IsObjectIndex(objectIndex)) return;
    RedrawAndShowSceneRect(ObjectDrawingReach(objectIndex));
}

void ClearScreenHistory() { g_screenHistoryTop = -1; }

void PushScreenHistory(std::int16_t screenIndex) {
    ++g_screenHistoryTop;
    if (g_screenHistoryTop > kScreenHistorySize - 1) {
        std::copy(g_screenHistory + 1, g_screenHistory + kScreenHistorySize, g_screenHistory);
        g_screenHistoryTop = kScreenHistorySize - 1;
    }
    g_screenHistory[g_screenHistoryTop] = screenIndex;
}

std::int16_t PopScreenHistory() {
    if (g_screenHistoryTop < 0) return -1;
    return g_screenHistory[g_screenHistoryTop--];
}

std::int16_t ScreenHistoryDepth() { return static_cast<std::int16_t>(g_screenHistoryTop + 1); }

void InitPlayerGraphics() {
    LastGraphicsErr = 0;
    OffscreenCreationFlags = 0;
    if (!g_repaintClipRegion) g_repaintClipRegion = tbx::NewRgn();
}

void ReleasePlayerGraphics() {
    tbx::DisposeRgn(g_repaintClipRegion);
    g_repaintClipRegion = nullptr;
}

void ResetScreenOpening() {
    g_waitingShow.reset();
    ClearScreenHistory();
    ReleasePlayerGraphics();
}

}  // namespace lv6
