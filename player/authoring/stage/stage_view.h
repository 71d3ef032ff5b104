#pragma once
// How the author looks at the stage: the edit zoom, stepped through the
// zooms the tools offer or chosen in the zoom box's menu, and the view aids
// and editing settings of the View menu, each a byte of the preferences.

#include <cstdint>
#include <optional>
#include <vector>

#include "player/toolbox/geometry.h"
#include "player/toolbox/popup_menu.h"

namespace lv6 {

// The zooms offered, as EditZoom values, smallest first: 25 % to 400 %.
inline constexpr float kEditZooms[] = {-4.0f, -3.0f, -2.0f, 1.0f, 2.0f, 3.0f, 4.0f};

// Whether the document's stage can be made at that zoom (coordinates and
// the offscreen's size).
bool EditZoomFits(float zoom);
// The offered zoom one step in (+1) or out (-1) from the current factor;
// nothing past either end or where the stage would not fit.
std::optional<float> SteppedEditZoom(int step);
// Changes the edit zoom. The scenario point shown at the window point
// `anchor` (the view's centre when none) stays there; the stage, the
// scroll ranges, the objects' regions, path editing, the command path and
// the zoom box follow at once. False when the zoom does not fit or is the
// one shown.
bool SetEditZoom(float zoom, std::optional<tbx::Point> anchor = std::nullopt);
bool StepEditZoom(int step, std::optional<tbx::Point> anchor = std::nullopt);
// The zoom box pressed: a menu of the offered zooms under it (in the port
// of the window showing the box).
void ChooseEditZoom(tbx::GrafPtr port, const tbx::Rect& box);
// The zoom box's menu items, numbered from 1 in kEditZooms' order; those
// the document's stage cannot be made at are dimmed.
std::vector<tbx::MenuEntry> EditZoomMenu();

enum class ViewAid : std::uint8_t {
    Guides,
    Grid,
    Rulers,
    Frames,
    Labels,
    Markers,
    CommandIcons,
    Links,
    MediaContent,
    Undo,
    TallConditions,
};

bool ViewAidOn(ViewAid aid);
// Flips the setting; what shows it is drawn again at once.
void ToggleViewAid(ViewAid aid);

// The View menu: its list, items and ids (menu x 100 + item).
inline constexpr std::int16_t kViewMenu = 135;
inline constexpr std::int32_t kMenuZoomIn = 13501;
inline constexpr std::int32_t kMenuZoomOut = 13502;
inline constexpr std::int32_t kMenuActualSize = 13503;
std::vector<tbx::MenuEntry> ViewMenuEntries();
// The aid of a View menu item; nothing for the zoom items and others.
std::optional<ViewAid> ViewAidOfItem(std::int32_t itemId);
// Carries out a View menu item; false when it is none.
bool ViewMenuCommand(std::int32_t itemId);
// The marks of the aids' items and the zoom items' states.
void UpdateViewMenu();

}  // namespace lv6
