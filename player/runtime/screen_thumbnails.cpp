#include "player/runtime/screen_thumbnails.h"

#include <algorithm>
#include <utility>

#include "player/model/media_records.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/preferences.h"
#include "player/model/record_list.h"
#include "player/model/rects.h"
#include "player/runtime/html_objects.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/runtime/media_downloads.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace screen_thumbnails {

struct ThumbnailEntry {
    Offscreen offscreen;
    std::uint16_t screenId = 65535;
};

constexpr std::int16_t kCacheGrowth = 10;
constexpr int kThumbnailBox = 180;
// The editor's stage reaches this far around the document.
constexpr int kStageMargin = 200;
constexpr int kCellExtraWidth = 26;
constexpr int kCellExtraHeight = 35;

RecordList<ThumbnailEntry> Cache;

tbx::Rect DocumentRect() { return tbx::MakeRect(0, 0, TheScenario.DocumentWidth, TheScenario.DocumentHeight); }

tbx::Rect WorkingRect() {
    return tbx::MakeRect(-kStageMargin, -kStageMargin, TheScenario.DocumentWidth + kStageMargin,
                         TheScenario.DocumentHeight + kStageMargin);
}

// Renders at full size: the editor's zoom and the scene's both read 1.0
// for the length of a render.
class ZoomAtOne {
public:
    ZoomAtOne() : editZoom_(EditZoom), sceneZoom_(SceneZoom) {
        EditZoom = 1.0f;
        SceneZoom = 1.0f;
    }
    ~ZoomAtOne() {
        EditZoom = editZoom_;
        SceneZoom = sceneZoom_;
    }
    ZoomAtOne(const ZoomAtOne&) = delete;
    ZoomAtOne& operator=(const ZoomAtOne&) = delete;

private:
    float editZoom_;
    float sceneZoom_;
};

// Media shown in windows of their own (rich text, HTML, movies played to
// the window) have no pixels to render here, and drawing them would act on
// the open screen's windows.
bool DrawnInWindow(const ObjectRecord& object) {
    const std::int16_t mediaIndex = LookupMediaIndex(object.MediaId());
    if (mediaIndex < 0 || (object.HasText() && object.TextId() != 65535)) return false;
    const MediaRecord& media = MediaListAt(mediaIndex);
    return media.Kind() == kMediaText || media.Kind() == kMediaHtml ||
           (media.Kind() == kMediaMovie && media.DirectToScreen());
}

// A plain copy: black on white leaves the colours as they are.
void CopyPlain(const Offscreen& from, const tbx::Rect& fromRect, tbx::PixMap* to, const tbx::Rect& toRect) {
    tbx::RGBColor fore, back;
    tbx::GetForeColor(&fore);
    tbx::GetBackColor(&back);
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
    tbx::CopyBits(from.pixMap(), to, &fromRect, &toRect, tbx::srcCopy, nullptr);
    tbx::RGBForeColor(&fore);
    tbx::RGBBackColor(&back);
}

// The screen into a new working offscreen, clipped to the document area,
// the only part the thumbnail takes: what draws a picture of its own (a
// large text) makes it for that area alone. False when the offscreen could
// not be made.
bool RenderWork(Offscreen& work, std::uint16_t screenId) {
    if (!NewOffscreen(work, WorkingRect(), 0)) return false;
    tbx::RectRgn(work.world->clipRgn, DocumentRect());
    Services().RenderScreenToWorld(work, screenId);
    return true;
}

// The document area of a fresh render, scaled into the rectangle of the
// thumbnail. False when the working offscreen could not be made.
bool RenderInto(const Offscreen& thumbnail, const tbx::Rect& into, std::uint16_t screenId) {
    Offscreen work;
    if (!RenderWork(work, screenId)) return false;
    CopyPlain(work, DocumentRect(), thumbnail.pixMap(), into);
    DisposeOffscreen(work);
    return true;
}

// A new entry for the screen, its picture the document area of a render
// at full size.
void AddEntry(const Offscreen& work, std::uint16_t screenId) {
    tbx::Rect fitted;
    const tbx::Rect box = tbx::MakeRect(0, 0, kThumbnailBox, kThumbnailBox);
    FitRectInRect(DocumentRect(), box, fitted);
    tbx::OffsetRect(&fitted, -fitted.left, -fitted.top);
    // A long narrow document shrinks its short side below one pixel: the
    // picture keeps one row or column of it.
    fitted.right = std::max<std::int16_t>(fitted.right, 1);
    fitted.bottom = std::max<std::int16_t>(fitted.bottom, 1);
    ThumbnailEntry entry;
    entry.screenId = screenId;
    if (!NewOffscreen(entry.offscreen, fitted, 0)) return;
    ScreenThumbnailWidth = static_cast<std::int16_t>(tbx::RectWidth(fitted));
    ScreenThumbnailHeight = static_cast<std::int16_t>(tbx::RectHeight(fitted));
    ScreenThumbnailCellWidth = static_cast<std::int16_t>(ScreenThumbnailWidth + kCellExtraWidth);
    ScreenThumbnailCellHeight = static_cast<std::int16_t>(ScreenThumbnailHeight + kCellExtraHeight);
    CopyPlain(work, DocumentRect(), entry.offscreen.pixMap(), fitted);
    if (!Cache.Append(entry, kCacheGrowth)) DisposeOffscreen(entry.offscreen);
}

// Where a cached thumbnail's picture goes when it is refreshed.
tbx::Rect CachedRect() { return tbx::MakeRect(0, 0, ScreenThumbnailWidth, ScreenThumbnailHeight); }

// A render at full size of the screen: its document area into the
// screen's cached thumbnail, or into a new entry for a screen that has none.
void StoreRender(const Offscreen& render, std::uint16_t screenId) {
    const std::int16_t index = FindThumbnailIndex(screenId);
    if (index >= 0)
        CopyPlain(render, DocumentRect(), Cache.Items()[index].offscreen.pixMap(), CachedRect());
    else if (ScreenIndexFromId(screenId) >= 0)
        AddEntry(render, screenId);
}

// The port clips it to the window: the whole outline repaints.
void InvalidateOutline() { PlayerShell().InvalidateOutlineRect(tbx::MakeRect(-32767, -32767, 32767, 32767)); }

// Stands in when no window provides the nine-slice frame: a plain two-pixel
// frame around the picture, blue for the current screen, grey otherwise.
void DrawFrameStandIn(const tbx::Rect& around, std::int16_t state) {
    static constexpr tbx::RGBColor kCurrent{0x2020, 0x6060, 0xE0E0};
    static constexpr tbx::RGBColor kOther{0xA0A0, 0xA0A0, 0xA0A0};
    tbx::PenState pen;
    tbx::GetPenState(&pen);
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    tbx::Rect frame = around;
    tbx::InsetRect(&frame, -2, -2);
    tbx::PenNormal();
    tbx::PenSize(2, 2);
    tbx::RGBForeColor(state == 1 ? &kCurrent : &kOther);
    tbx::FrameRect(&frame);
    tbx::RGBForeColor(&fore);
    tbx::SetPenState(&pen);
}

class ThumbnailRuntimeServices final : public SceneRuntimeServices {
public:
    void ClearThumbnailCache() override { lv6::ClearThumbnailCache(); }
    void RefreshScreenThumbnail(std::uint16_t screenId) override { lv6::RefreshScreenThumbnail(screenId); }
    void RemoveScreenThumbnail(std::uint16_t screenId) override { lv6::RemoveScreenThumbnail(screenId); }
    bool CanImportAsPicture(const tbx::FSSpec& spec) override { return lv6::CanImportAsPicture(spec); }
    bool CanImportAsMovie(const tbx::FSSpec& spec) override { return lv6::CanImportAsMovie(spec); }
    tbx::Rect GetHtmlMediaBounds(std::int16_t mediaIndex) override {
        tbx::Rect bounds;
        lv6::GetHtmlMediaBounds(mediaIndex, bounds);
        return bounds;
    }
};

ThumbnailRuntimeServices InstalledServices;

}  // namespace screen_thumbnails

// The runtime's drawing targets the scene offscreen, so the working one
// takes its place for the render; each object gets a shape region at zoom
// 1.0 for the render and its own back afterwards, so the open screen is
// left as it was.
void RenderScreenStandIn(const Offscreen& work, std::uint16_t screenId) {
    const std::int16_t screenIndex = ScreenIndexFromId(screenId);
    if (screenIndex < 0 || !work) return;
    tbx::ScopedPort port;
    tbx::SetGWorld(work.world, nullptr);
    const tbx::Rect all = work.world->portRect;
    const tbx::RGBColor background = ScreenListAt(screenIndex).Background();
    tbx::RGBBackColor(&background);
    tbx::EraseRect(&all);
    tbx::BackColor(tbx::whiteColor);

    Offscreen scene = std::exchange(SceneOffscreen, work);
    for (std::int16_t i = 0; i <= TheScenario.LastObjectIndex && i < ObjectListCount(); ++i) {
        if (!IsObjectOnScreen(i, screenId)) continue;
        ObjectRecord& object = ObjectListAt(i);
        if (screen_thumbnails::DrawnInWindow(object)) continue;
        OwnedRegion kept = std::move(object.shapeRegion);
        const std::int16_t offsetH = object.RegionOffsetH();
        const std::int16_t offsetV = object.RegionOffsetV();
        BuildObjectRegion(i);
        DrawInstance(-1, all, i);
        object.shapeRegion = std::move(kept);
        object.SetRegionOffsetH(offsetH);
        object.SetRegionOffsetV(offsetV);
    }
    SceneOffscreen = scene;
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
    tbx::PenNormal();
}

std::int16_t FindThumbnailIndex(std::uint16_t screenId) {
    for (std::int16_t i = 0; i < screen_thumbnails::Cache.Count(); ++i) {
        if (screen_thumbnails::Cache.Items()[i].screenId == screenId) return i;
    }
    return -1;
}

void MakeScreenThumbnail(std::uint16_t screenId) {
    if (ScreenIndexFromId(screenId) < 0) return;
    const std::int16_t existing = FindThumbnailIndex(screenId);
    const screen_thumbnails::ZoomAtOne zoom;
    if (existing >= 0) {
        const Offscreen& thumbnail = screen_thumbnails::Cache.Items()[existing].offscreen;
        screen_thumbnails::RenderInto(thumbnail, thumbnail.world->portRect, screenId);
        return;
    }
    Offscreen work;
    if (!screen_thumbnails::RenderWork(work, screenId)) return;
    screen_thumbnails::AddEntry(work, screenId);
    DisposeOffscreen(work);
}

void RefreshScreenThumbnail(std::uint16_t screenId) {
    Offscreen work;
    if (FindThumbnailIndex(screenId) >= 0 || ScreenIndexFromId(screenId) >= 0) {
        const screen_thumbnails::ZoomAtOne zoom;
        screen_thumbnails::RenderWork(work, screenId);
    }
    if (work) screen_thumbnails::StoreRender(work, screenId);
    DisposeOffscreen(work);
    screen_thumbnails::InvalidateOutline();
}

void RefreshScreenThumbnailFrom(const Offscreen& render, std::uint16_t screenId) {
    if (!render || render.world->portRect != screen_thumbnails::WorkingRect()) {
        RefreshScreenThumbnail(screenId);
        return;
    }
    screen_thumbnails::StoreRender(render, screenId);
    screen_thumbnails::InvalidateOutline();
}

void DrawScreenThumbnail(tbx::Point topLeft, std::uint16_t screenId) {
    std::int16_t index = FindThumbnailIndex(screenId);
    // Made without invalidating the window being drawn: that would draw it
    // again, and a picture that cannot be made would be tried at every
    // paint, for ever.
    if (index < 0) {
        MakeScreenThumbnail(screenId);
        index = FindThumbnailIndex(screenId);
    }
    const tbx::GrafPtr port = tbx::GetPort();
    if (index < 0 || !port || !port->pixMap) return;
    const Offscreen& thumbnail = screen_thumbnails::Cache.Items()[index].offscreen;
    const tbx::Rect destination = tbx::MakeRect(topLeft.h, topLeft.v, topLeft.h + ScreenThumbnailWidth,
                                                topLeft.v + ScreenThumbnailHeight);
    screen_thumbnails::CopyPlain(thumbnail, thumbnail.world->portRect, port->pixMap, destination);
    if (!Services().DrawScreenThumbnailFrame(destination, screenId))
        screen_thumbnails::DrawFrameStandIn(destination, screenId == TheScenario.CurrentScreenId ? 1 : 0);
}

void RemoveScreenThumbnail(std::uint16_t screenId) {
    const std::int16_t index = FindThumbnailIndex(screenId);
    if (index < 0) return;
    DisposeOffscreen(screen_thumbnails::Cache.Items()[index].offscreen);
    screen_thumbnails::Cache.RemoveAt(index);
}

void ClearThumbnailCache() {
    auto& cache = screen_thumbnails::Cache;
    while (cache.Count() > 0) RemoveScreenThumbnail(cache.Items()[0].screenId);
    cache.FreeStorage();
}

std::int16_t ScreenThumbnailCount() { return screen_thumbnails::Cache.Count(); }
std::int16_t ScreenThumbnailCapacity() { return screen_thumbnails::Cache.Capacity(); }

const Offscreen* ScreenThumbnailAt(std::int16_t index) {
    if (index < 0 || index >= screen_thumbnails::Cache.Count()) return nullptr;
    return &screen_thumbnails::Cache.Items()[index].offscreen;
}

SceneRuntimeServices& ScreenThumbnailServices() { return screen_thumbnails::InstalledServices; }
void InstallScreenThumbnailServices() { SetSceneRuntime(&screen_thumbnails::InstalledServices); }

void ResetScreenThumbnails() {
    ClearThumbnailCache();
    ScreenThumbnailWidth = 180;
    ScreenThumbnailHeight = 190;
    ScreenThumbnailCellWidth = 230;
    ScreenThumbnailCellHeight = 230;
}

}  // namespace lv6
