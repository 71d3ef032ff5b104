#include "player/authoring/stage/stage_render.h"

#include <utility>

#include "player/authoring/media/html_placeholder.h"
#include "player/authoring/media/screen_media_palette.h"
#include "player/authoring/stage/command_icons.h"
#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/guides_rulers.h"
#include "player/authoring/stage/media_painters.h"
#include "player/authoring/stage/object_overlays.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/stage_text.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/screen_thumbnails.h"
#include "player/shell/program_entry.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

bool InPathMode() { return IsEditingPath() || IsEditingCommandPath(); }

void PaintBackgroundArea(std::int16_t objectIndex) {
    const ObjectRecord& object = ObjectListAt(objectIndex);
    const tbx::RGBColor back = object.BackColor();
    tbx::RGBForeColor(&back);
    PlaceStageMaskInScratch(objectIndex);
    tbx::PenMode(object.Ink());
    const std::uint16_t weight = static_cast<std::uint16_t>(object.Blend() << 8);
    const tbx::RGBColor blend{weight, weight, weight};
    tbx::OpColor(&blend);
    tbx::PaintRgn(ScratchRegion);
    tbx::ForeColor(tbx::blackColor);
    tbx::PenNormal();
}

void DrawContent(std::int16_t objectIndex, std::int16_t mediaIndex, std::int16_t kind) {
    const ObjectRecord& object = ObjectListAt(objectIndex);
    if (object.HasText() != 0) {
        // A text object shows its text whatever media it names.
        if (object.TextId() != 65535) DrawStageTextObject(objectIndex);
        return;
    }
    const tbx::Rect zoomed = StageScaleRect(object.Bounds());
    if (kind == kMediaText) {
        DrawMediaPlaceholder(mediaIndex, objectIndex, &zoomed);
    } else if (kind == kMediaHtml) {
        DrawHtmlPlaceholder(mediaIndex, objectIndex, zoomed);
    } else if (object.MediaId() != 65535) {
        DrawStageMedia(object.MediaId(), object.Id(), zoomed);
    }
}

void DrawFrame(std::int16_t objectIndex) {
    const ObjectRecord& object = ObjectListAt(objectIndex);
    const std::int16_t width = static_cast<std::int16_t>(object.Frame());
    if (width <= 0) return;
    const tbx::RGBColor fore = object.ForeColor();
    tbx::RGBForeColor(&fore);
    PlaceStageMaskInScratch(objectIndex);
    tbx::PenSize(width, width);
    tbx::FrameRgn(ScratchRegion);
    tbx::ForeColor(tbx::blackColor);
    tbx::PenNormal();
}

void DrawObject(std::int16_t objectIndex) {
    const ObjectRecord& object = ObjectListAt(objectIndex);
    const std::int16_t mediaIndex = object.MediaId() == 65535 ? std::int16_t{-1} : MediaIndexFromId(object.MediaId());
    const std::int16_t kind = mediaIndex < 0 ? std::int16_t{-1} : static_cast<std::int16_t>(MediaListAt(mediaIndex).Kind());
    const bool alpha = mediaIndex >= 0 && MediaListAt(mediaIndex).UseAlpha() != 0;

    if (object.Transparent() == 0 && !alpha) PaintBackgroundArea(objectIndex);
    if (PlayerSettings.Get(settings::StageOptions, settings::ShowMediaContent) != 0)
        DrawContent(objectIndex, mediaIndex, kind);
    DrawFrame(objectIndex);
    // The aids the View menu has on stay while a path is edited.
    DrawObjectOverlay(objectIndex);
}

// An object's region and its offsets, kept while a render of another zoom
// builds its own.
struct KeptRegion {
    explicit KeptRegion(ObjectRecord& object)
        : object_(object),
          region_(std::move(object.shapeRegion)),
          offsetH_(object.RegionOffsetH()),
          offsetV_(object.RegionOffsetV()) {}
    ~KeptRegion() {
        object_.shapeRegion = std::move(region_);
        object_.SetRegionOffsetH(offsetH_);
        object_.SetRegionOffsetV(offsetV_);
    }
    KeptRegion(const KeptRegion&) = delete;
    KeptRegion& operator=(const KeptRegion&) = delete;

private:
    ObjectRecord& object_;
    OwnedRegion region_;
    std::int16_t offsetH_;
    std::int16_t offsetV_;
};

// Whether the stage, once rendered, holds the very picture a thumbnail's
// render of its screen would make, so that the thumbnail is taken from it:
// at full size, every object drawn, each through the rectangle a region
// built afresh gives (a path figure is recorded anew there: those screens
// are rendered again), in a stage whose clip leaves it whole as a new
// working offscreen's does.
bool StageMakesThumbnail(std::int16_t excludedObject, std::uint16_t screenId) {
    if (EditZoom != 1.0f || SceneZoom != 1.0f || EditStage().targetOverride) return false;
    const GWorldPtr stage = EditStage().stage.world;
    const tbx::RgnHandle whole = tbx::NewRgn();
    const tbx::RgnHandle clipped = tbx::NewRgn();
    tbx::RectRgn(whole, stage->portRect);
    tbx::SectRgn(stage->clipRgn, whole, clipped);
    const bool open = tbx::EqualRgn(clipped, whole);
    tbx::DisposeRgn(whole);
    tbx::DisposeRgn(clipped);
    if (!open) return false;
    const std::int16_t last = LastWalkedObjectIndex();
    for (std::int16_t i = 0; i <= last; ++i) {
        if (!IsObjectOnScreen(i, screenId)) continue;
        const ObjectRecord& object = ObjectListAt(i);
        if (i == excludedObject || object.VertexPathId() != 65535) return false;
        const tbx::RgnHandle region = object.shapeRegion.Get();
        if (!region) continue;
        const tbx::Rect b = object.Bounds();
        const tbx::Rect kept = tbx::RegionBounds(region);
        if (object.RegionOffsetH() != 0 || object.RegionOffsetV() != 0 ||
            tbx::RectWidth(kept) != tbx::RectWidth(b) || tbx::RectHeight(kept) != tbx::RectHeight(b) ||
            !tbx::RegionWholeOver(region, kept))
            return false;
        const tbx::RgnHandle rectangle = tbx::NewRgn();
        tbx::RectRgn(rectangle, kept);
        const bool plain = tbx::EqualRgn(region, rectangle);
        tbx::DisposeRgn(rectangle);
        if (!plain) return false;
    }
    return true;
}

}  // namespace

void RenderStage(std::int16_t excludedObject) {
    BeginStageRender();
    // No stage to draw into: nothing is rendered, nor its thumbnail.
    if (!EditStage().rendering) return;
    const bool pathMode = InPathMode();
    // The regions and the clip as the stage's render finds them.
    const bool thumbnailFromStage =
        !pathMode && EditorScreenId >= 0 &&
        StageMakesThumbnail(excludedObject, static_cast<std::uint16_t>(EditorScreenId));
    DrawScreenCommandIcons();
    if (EditorScreenId >= 0) {
        const auto screenId = static_cast<std::uint16_t>(EditorScreenId);
        const std::int16_t last = LastWalkedObjectIndex();
        // A stop asked for while a large screen draws ends the drawing: the
        // loop that follows ends the program.
        for (std::int16_t i = 0; i <= last && !tbx::StopRequested(); ++i) {
            if (i == excludedObject || !IsObjectOnScreen(i, screenId)) continue;
            DrawObject(i);
        }
    }
    DrawGuidesAndGrid();
    // Labels and markers whole, over the objects and the aids; only the
    // squares of a path being edited come over them, as they take presses.
    if (EditorScreenId >= 0) DrawObjectTags(static_cast<std::uint16_t>(EditorScreenId), excludedObject);
    if (IsEditingPath()) DrawPathEdit();
    if (IsEditingCommandPath()) DrawCommandPath();
    EndStageRender();
    if (pathMode || EditorScreenId < 0) return;
    const auto screenId = static_cast<std::uint16_t>(EditorScreenId);
    if (thumbnailFromStage)
        RefreshScreenThumbnailFrom(EditStage().stage, screenId);
    else
        RefreshScreenThumbnail(screenId);
}

void RenderScreenToWorld(const Offscreen& offscreen, std::uint16_t screenId) {
    if (!offscreen) return;
    EditStageState& stage = EditStage();
    // Put back as they were, even by a render nested in another one.
    const GWorldPtr keptTarget = std::exchange(stage.targetOverride, offscreen.world);
    const GWorldPtr keptWorld = stage.savedWorld;
    const tbx::GDHandle keptDevice = stage.savedDevice;
    const bool keptRendering = std::exchange(stage.rendering, false);
    const std::int16_t keptScreen = std::exchange(EditorScreenId, static_cast<std::int16_t>(screenId));
    // The text painter makes the drawn screen the player's current one.
    const std::int16_t keptPlayerScreen = ThePlayerState.currentScreen;
    const std::int16_t keptPlayerSequence = ThePlayerState.currentSequence;
    // The palette holds the scene window's screen's media: another screen's
    // picture is drawn with its own.
    const ScopedScreenMedia media(static_cast<std::int16_t>(screenId) != keptScreen);

    BeginStageRender();
    DrawScreenCommandIcons();
    // The stage's regions are at the edit zoom and the other screens'
    // objects have none: each object gets one at this render's zoom for its
    // drawing, and the stage's back after it. Building a path's region
    // leaves the current port's clip wide open, so the clip is put back.
    const tbx::RgnHandle clip = tbx::NewRgn();
    tbx::GetClip(clip);
    const double scale = ZoomFactor();
    const std::int16_t last = LastWalkedObjectIndex();
    for (std::int16_t i = 0; i <= last && !tbx::StopRequested(); ++i) {
        if (!IsObjectOnScreen(i, screenId)) continue;
        const KeptRegion kept(ObjectListAt(i));
        BuildObjectRegion(i, scale);
        tbx::SetClip(clip);
        DrawObject(i);
    }
    tbx::DisposeRgn(clip);
    DrawGuidesAndGrid();
    DrawObjectTags(screenId, -1);
    if (IsEditingPath()) DrawPathEdit();
    if (IsEditingCommandPath()) DrawCommandPath();
    EndStageRender();

    ThePlayerState.currentScreen = keptPlayerScreen;
    ThePlayerState.currentSequence = keptPlayerSequence;
    EditorScreenId = keptScreen;
    stage.targetOverride = keptTarget;
    stage.savedWorld = keptWorld;
    stage.savedDevice = keptDevice;
    stage.rendering = keptRendering;
}

}  // namespace lv6
