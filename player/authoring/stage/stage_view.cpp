/*
 * Zooms the edit view and runs the menu that holds the zoom commands and the on/off display
 * options. A menu choice arrives as an item id; it either steps or resets the zoom, or flips one
 * stored setting and refreshes what that setting affects. Zoom changes from the menu, the popup
 * and the stepping calls end in one function, which rescales the paths being edited, makes the
 * stage again and scrolls so that a chosen point stays put. The settings and the current zoom are
 * the shared state: check marks, enabled items and redraws are worked out from them, so they are
 * changed before anything is refreshed.
 */
#include "player/authoring/stage/stage_view.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/field_input.h"
#include "player/authoring/media/screen_media_palette.h"
#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/tools_window.h"
#include "player/model/message_table.h"
#include "player/model/number_utils.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/ports.h"

namespace lv6 {

namespace stage_view_impl {
namespace {

struct ViewAidItem {
    ViewAid aid;
    std::int16_t item;
};

// Pairs each option with its item number in the menu. The numbers skip 4, 8 and 15, where
// separators stand, and 1 to 3, which are no options. Both the check marks and the lookup of a
// chosen item go through this table, so an option missing here can be neither checked nor chosen
// from the menu.
constexpr ViewAidItem kViewAidItems[] = {
    {ViewAid::Guides, 5},       {ViewAid::Grid, 6},          {ViewAid::Rulers, 7},
    {ViewAid::Frames, 9},       {ViewAid::Labels, 10},       {ViewAid::Markers, 11},
    {ViewAid::CommandIcons, 12}, {ViewAid::Links, 13},       {ViewAid::MediaContent, 14},
    {ViewAid::Undo, 16},        {ViewAid::TallConditions, 17},
};
// Separators stand in these items' places.
constexpr std::int16_t kViewMenuItemCount = 17;
// Separators use up item numbers, so adding or moving one shifts the numbers in the table above
// and the message index of each later item's text.
constexpr std::int16_t kViewSeparators[] = {4, 8, 15};

// Any nonzero byte counts as on and becomes 0; only 0 becomes 1. The byte is changed in place and
// handed back, so callers flip a local copy and store the result in one expression.
std::uint8_t& Flip(std::uint8_t& byte) { return byte = byte != 0 ? 0 : 1; }

template <typename Field>
void FlipSetting(const Field& field) {
    std::uint8_t value = PlayerSettings.Get(field);
    PlayerSettings.Set(field, Flip(value));
}

// These options share one settings field, so the option's number picks the slot to read and to
// write back.
void FlipStageOption(settings::StageOption option) {
    std::uint8_t value = PlayerSettings.Get(settings::StageOptions, static_cast<std::size_t>(option));
    PlayerSettings.Set(settings::StageOptions, Flip(value), static_cast<std::size_t>(option));
}

// The view's rectangle changed (the rulers' strips): the ranges follow and
// the whole window is drawn again.
void SceneViewChanged() {
    if (!WindowLayer.scenePort) return;
    UpdateSceneScrollRanges();
    UpdateSceneWindow(12);
    InvalidateSceneRect(GetPortBounds(WindowLayer.scenePort));
}

// Lays the open command editor out again and has its whole window redrawn; does nothing when it is
// closed.
void CommandEditorLaidAgain() {
    if (!CommandEditorIsOpen()) return;
    {
        // The inner block ends the port change as soon as the layout is done, before the window is
        // invalidated.
        tbx::ScopedPort kept(CommandEditor().port);
        LayoutCommandEditor();
    }
    EditorWindows().InvalidateWindowRect(EditorFrame::WindowOf(CommandEditor().window),
                                         GetPortBounds(CommandEditor().port));
}

}  // namespace
}  // namespace stage_view_impl

using namespace stage_view_impl;

bool EditZoomFits(float zoom) { return StageZoomFits(ZoomFactorOf(zoom)); }

// Finds the neighbouring entry of the zoom table in the step's direction; only the sign of the
// step counts. The first match decides, which needs the table in ascending order. The margin of
// 1e-9 keeps the current zoom from matching itself through rounding. If the neighbour does not
// fit, the answer is empty: no further entry is tried.
std::optional<float> SteppedEditZoom(int step) {
    const double now = ZoomFactor();
    if (step > 0) {
        for (const float z : kEditZooms)
            if (ZoomFactorOf(z) > now + 1e-9) return EditZoomFits(z) ? std::optional<float>(z) : std::nullopt;
    } else if (step < 0) {
        for (auto it = std::rbegin(kEditZooms); it != std::rend(kEditZooms); ++it)
            if (ZoomFactorOf(*it) < now - 1e-9) return EditZoomFits(*it) ? std::optional<float>(*it) : std::nullopt;
    }
    return std::nullopt;
}

// Returns false, with nothing touched, when the zoom does not fit or is already the current one.
// The anchor is in window coordinates.
bool SetEditZoom(float zoom, std::optional<tbx::Point> anchor) {
    if (!EditZoomFits(zoom)) return false;
    const double before = ZoomFactor();
    const double after = ZoomFactorOf(zoom);
    if (after == before && EditZoom == zoom) return false;

    // The scenario point under the anchor, taken at the old zoom.
    tbx::Point kept{};
    double scenarioH = 0, scenarioV = 0;
    if (WindowLayer.scenePort) {
        Rect view;
        GetSceneViewRect(&view);
        // Without an anchor the middle of the view stays put. A Point takes its vertical
        // coordinate first.
        kept = anchor.value_or(tbx::Point{static_cast<std::int16_t>((view.top + view.bottom) / 2),
                                          static_cast<std::int16_t>((view.left + view.right) / 2)});
        const tbx::Point stage = WindowToStage(kept);
        scenarioH = stage.h / before;
        scenarioV = stage.v / before;
    }

    // From here on conversions use the new zoom, so the anchor had to be converted before this
    // line. The edited paths are rescaled even when there is no scene window.
    EditZoom = zoom;
    RezoomPathEdit(before, after);
    RezoomCommandPath();
    if (WindowLayer.scenePort) {
        ScenePortScope port;
        // The stage is made at the new size first, and the scroll ranges follow it before the new
        // positions are set.
        CreateStageOffscreen();
        UpdateSceneScrollRanges();
        // Scrolls so that the anchored point lands where it was. With zoom 1 to 2, window position
        // 100 and stage position 300, the scenario point is 300, and the scroll becomes 300 * 2 -
        // 100 = 500; the point, now at 600 on the stage, shows at 100 again.
        SetSceneHScroll(kSceneScrollKeep, kSceneScrollKeep, TruncToInt16(scenarioH * after - kept.h));
        SetSceneVScroll(kSceneScrollKeep, kSceneScrollKeep, TruncToInt16(scenarioV * after - kept.v));
        // Object regions are kept at the edit zoom, so they are built again before the window is
        // updated.
        RefreshScreenObjectRegions();
        if (IsEditingPath()) BuildPathEditRegion();
        UpdateSceneWindow(12);
        InvalidateSceneRect(GetPortBounds(WindowLayer.scenePort));
    }
    Authoring().InvalidateToolsRect(Rect{}, true);
    UpdateMenus();
    return true;
}

bool StepEditZoom(int step, std::optional<tbx::Point> anchor) {
    const std::optional<float> zoom = SteppedEditZoom(step);
    return zoom && SetEditZoom(*zoom, anchor);
}

// Items are numbered from 1 in table order, which is how the choice is turned back into a zoom.
// Percentages are cut, not rounded: a factor of 0.667 reads 66%.
std::vector<tbx::MenuEntry> EditZoomMenu() {
    std::vector<tbx::MenuEntry> entries;
    int number = 1;
    for (const float z : kEditZooms) {
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::trunc(ZoomFactorOf(z) * 100.0)));
        // A stage too large to be made is no zoom to offer.
        entries.push_back({tbx::MenuEntryKind::Item, text, number++, {}, EditZoomFits(z)});
    }
    return entries;
}

void ChooseEditZoom(tbx::GrafPtr port, const tbx::Rect& box) {
    const int chosen = PopupUnderControl(port, box, EditZoomMenu());
    // Rejects a result outside the table before it is used as an index.
    if (chosen < 1 || chosen > static_cast<int>(std::size(kEditZooms))) return;
    SetEditZoom(kEditZooms[chosen - 1]);
}

bool ViewAidOn(ViewAid aid) {
    using namespace settings;
    switch (aid) {
        case ViewAid::Guides: return PlayerSettings.Get(ShowGuides) != 0;
        case ViewAid::Grid: return PlayerSettings.Get(ShowGrid) != 0;
        case ViewAid::Rulers: return PlayerSettings.Get(ShowRulers) != 0;
        case ViewAid::Frames: return PlayerSettings.Get(StageOptions, ShowAllFrames) != 0;
        case ViewAid::Labels: return PlayerSettings.Get(StageOptions, ShowLayerLabels) != 0;
        case ViewAid::Markers: return PlayerSettings.Get(StageOptions, ShowMarkers) != 0;
        case ViewAid::CommandIcons: return PlayerSettings.Get(StageOptions, ShowCommandIcons) != 0;
        case ViewAid::Links: return PlayerSettings.Get(StageOptions, ShowLinks) != 0;
        case ViewAid::MediaContent: return PlayerSettings.Get(StageOptions, ShowMediaContent) != 0;
        case ViewAid::Undo: return PlayerSettings.Get(UndoOption) != 0;
        case ViewAid::TallConditions: return PlayerSettings.Get(TallConditionsBox) != 0;
    }
    return false;
}

// The setting is flipped first because the redraw that follows reads it. The second switch then
// limits the work: rulers change the view's rectangle, tall conditions concern only the command
// editor, undo needs no redraw, and the rest redraw the scene.
void ToggleViewAid(ViewAid aid) {
    using namespace settings;
    switch (aid) {
        case ViewAid::Guides: FlipSetting(ShowGuides); break;
        case ViewAid::Grid: FlipSetting(ShowGrid); break;
        case ViewAid::Rulers: FlipSetting(ShowRulers); break;
        case ViewAid::Frames: FlipStageOption(ShowAllFrames); break;
        case ViewAid::Labels: FlipStageOption(ShowLayerLabels); break;
        case ViewAid::Markers: FlipStageOption(ShowMarkers); break;
        case ViewAid::CommandIcons: FlipStageOption(ShowCommandIcons); break;
        case ViewAid::Links: FlipStageOption(ShowLinks); break;
        case ViewAid::MediaContent: FlipStageOption(ShowMediaContent); break;
        case ViewAid::Undo: FlipSetting(UndoOption); break;
        case ViewAid::TallConditions: FlipSetting(TallConditionsBox); break;
    }
    switch (aid) {
        case ViewAid::Rulers: SceneViewChanged(); break;
        case ViewAid::Undo: break;
        case ViewAid::TallConditions: CommandEditorLaidAgain(); break;
        default: UpdateSceneWindow(12); break;
    }
    UpdateMenus();
}

// Builds one submenu. An item's number gives both its text and its id, kViewMenu * 100 + item, so
// item 5 comes back as the guides option when chosen.
std::vector<tbx::MenuEntry> ViewMenuEntries() {
    tbx::MenuEntry menu{tbx::MenuEntryKind::Submenu, GetMessageText(kViewMenu - 128, 128), 0, {}};
    for (std::int16_t item = 1; item <= kViewMenuItemCount; ++item) {
        bool separator = false;
        for (const std::int16_t s : kViewSeparators) separator = separator || s == item;
        if (separator)
            menu.entries.push_back({tbx::MenuEntryKind::Separator, {}, 0, {}});
        else
            menu.entries.push_back({tbx::MenuEntryKind::Item, GetMessageText(item, kViewMenu), kViewMenu * 100 + item, {}});
    }
    return {menu};
}

std::optional<ViewAid> ViewAidOfItem(std::int32_t itemId) {
    for (const ViewAidItem& v : kViewAidItems)
        if (kViewMenu * 100 + v.item == itemId) return v.aid;
    return std::nullopt;
}

// True means the id belongs to this menu, even if the zoom could not change; false leaves the id
// unhandled.
bool ViewMenuCommand(std::int32_t itemId) {
    switch (itemId) {
        case kMenuZoomIn: StepEditZoom(1); return true;
        case kMenuZoomOut: StepEditZoom(-1); return true;
        case kMenuActualSize: SetEditZoom(1.0f); return true;
        default: break;
    }
    const std::optional<ViewAid> aid = ViewAidOfItem(itemId);
    if (!aid) return false;
    ToggleViewAid(*aid);
    return true;
}

// Zoom items need an open document and a zoom to go to, found by the same search the commands use.
// Check marks follow the settings whether or not a document is open.
void UpdateViewMenu() {
    EditorWindowSystem& windows = EditorWindows();
    const bool open = IsDocumentOpen();
    windows.EnableMenuItem(kMenuZoomIn, open && SteppedEditZoom(1).has_value());
    windows.EnableMenuItem(kMenuZoomOut, open && SteppedEditZoom(-1).has_value());
    windows.EnableMenuItem(kMenuActualSize, open && ZoomFactor() != 1.0);
    for (const ViewAidItem& v : kViewAidItems) windows.CheckMenuItem(kViewMenu * 100 + v.item, ViewAidOn(v.aid));
}

}  // namespace lv6
