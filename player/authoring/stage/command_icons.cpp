/*
 * Lays out one icon per command owned by a screen or an object, draws the icons, and answers which
 * one lies under a stage point. Drawing and hit testing both go through PlaceCommandIcons with a
 * different visitor, so a change to the grid reaches both at once. The areas are model rectangles
 * scaled at the moment of the call, and hit testing reads no stored cell. The drawing functions
 * set no port, so the caller must have made the target current.
 */
#include "player/authoring/stage/command_icons.h"

#include <algorithm>
#include <cmath>

#include "player/authoring/palette/icon_lists.h"
#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/path_editing.h"
#include "player/model/number_utils.h"
#include "player/model/command_records.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/shell/window_layer.h"

namespace lv6 {

namespace command_icons_impl {
namespace {

constexpr std::uint16_t kNoCommandType = 65535;
// The area one icon needs.
constexpr std::int64_t kIconArea = 18 * 18;

// The lower of the two bounds, so an index kept in the scenario can never lead past the list. An
// empty list gives -1, and loops up to it do not run.
std::int32_t LastCommand() { return std::min<std::int32_t>(TheScenario.LastCommandIndex, CommandListCount() - 1); }

// Both parts are needed: a screen and an object with the same id number would otherwise show each
// other's commands.
bool Owned(const CommandRecord& command, std::uint16_t scope, std::uint16_t ownerId) {
    return command.Scope() == scope && command.OwnerId() == ownerId;
}

// 0 when the zoom makes it vanish.
std::int32_t CellSize(const Rect& area) {
    // The height tested is the zoomed one, so zoom can count twice: an object 40 high at zoom 0.5
    // is 20 here, takes the 9-pixel cell, and ends at trunc(4.5) = 4. Zoom above 1 does not
    // enlarge the cell.
    const std::int32_t cell = area.bottom - area.top < 22 ? 9 : 18;
    const double f = ZoomFactor();
    return f < 1.0 ? static_cast<std::int32_t>(std::trunc(cell * f)) : cell;
}

// A type-254 command's icon is never tinted here.
void DrawOneIcon(const CommandRecord& command, std::int16_t index, const Rect& cell) {
    if (command.Type() == kCommandDefineScript)
        DrawIconByKeys(static_cast<std::uint32_t>(command.P(4)), static_cast<std::uint32_t>(command.P(5)),
                       static_cast<std::uint32_t>(command.P(6)), cell);
    else
        DrawCommandIcon(static_cast<std::int16_t>(command.Type()), cell, index, true);
}

// The one placement of the grid, for drawing and for hit testing alike:
// each placed cell handed to visit(index, cell) in list order, until it
// answers true.
template <class Visit>
void PlaceCommandIcons(const Rect& area, std::uint16_t scope, std::uint16_t ownerId, Visit&& visit) {
    const std::int32_t last = LastCommand();
    std::int64_t n = 0;
    // Counted before anything is placed, because the fit test below is all or nothing.
    for (std::int32_t i = 0; i <= last; ++i)
        if (Owned(CommandListAt(static_cast<std::int16_t>(i)), scope, ownerId)) ++n;
    if (n == 0) return;

    // An inverted area (a damaged rectangle) has room for nothing, although
    // its two negative sides multiply to a positive area.
    const std::int64_t innerWidth = area.right - area.left - 8;
    const std::int64_t innerHeight = area.bottom - area.top - 8;
    // Each icon is charged the full 18 by 18 even when the cells will be smaller. An area of 62 by
    // 44 leaves 54 by 36 = 1944, which is exactly six icons; with a seventh, none is placed.
    if (innerWidth <= 0 || innerHeight <= 0 || n * kIconArea > innerWidth * innerHeight) return;
    const std::int32_t cell = CellSize(area);
    if (cell <= 0) return;
    // Taken from the full width, not the inner one: 62 / 18 gives 3 columns, so the fifth command
    // sits in column 1 of row 1, at 20, 20 from the corner. At least one column, so that an area
    // narrower than a cell stacks its icons.
    const std::int32_t columns = std::max<std::int32_t>((area.right - area.left) / cell, 1);

    std::int32_t column = 0;
    std::int32_t row = 0;
    for (std::int32_t i = 0; i <= last; ++i) {
        const auto index = static_cast<std::int16_t>(i);
        const CommandRecord& command = CommandListAt(index);
        if (!Owned(command, scope, ownerId)) continue;
        if (command.Type() != kNoCommandType) {
            const std::int32_t left = area.left + column * cell + 2;
            const std::int32_t top = area.top + row * cell + 2;
            const Rect r{HeldToInt16(top), HeldToInt16(left), HeldToInt16(top + cell), HeldToInt16(left + cell)};
            if (visit(index, r)) return;
        }
        // Outside the type test on purpose: a command without an icon still uses up its place, and
        // the ones after it do not move up.
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
}

void DrawCommandIcons(const Rect& area, std::uint16_t scope, std::uint16_t ownerId) {
    // The visitor always answers false, so the walk reaches every cell.
    PlaceCommandIcons(area, scope, ownerId, [](std::int16_t index, const Rect& cell) {
        CommandRecord& command = CommandListAt(index);
        DrawOneIcon(command, index, cell);
        command.SetRectParam(cell);
        return false;
    });
}

// Stays -1 when the owner has no commands, when the icons do not fit and when the point misses
// them. Cells of one grid abut without overlapping, so the first hit can end the walk.
std::int16_t CommandIconIn(const Rect& area, std::uint16_t scope, std::uint16_t ownerId, tbx::Point stagePoint) {
    std::int16_t hit = -1;
    PlaceCommandIcons(area, scope, ownerId, [&](std::int16_t index, const Rect& cell) {
        if (!tbx::PtInRect(stagePoint, cell)) return false;
        hit = index;
        return true;
    });
    return hit;
}

Rect SceneArea() { return StageScaleRect(tbx::MakeRect(0, 0, TheScenario.DocumentWidth, TheScenario.DocumentHeight)); }

// -1 while no screen is shown.
std::int16_t EditorScreenIndex() {
    // Tested before the cast, which would turn a negative id into a large valid-looking one.
    if (EditorScreenId < 0) return -1;
    return ScreenIndexFromId(static_cast<std::uint16_t>(EditorScreenId));
}

}  // namespace
}  // namespace command_icons_impl

using namespace command_icons_impl;

void DrawScreenCommandIcons() {
    const std::int16_t screen = EditorScreenIndex();
    if (screen < 0) return;
    DrawCommandIcons(SceneArea(), kScopeScreen, ScreenListAt(screen).Id());
}

void DrawObjectCommandIcons(std::int16_t objectIndex) {
    if (objectIndex < 0 || objectIndex > TheScenario.LastObjectIndex || objectIndex >= ObjectListCount()) return;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    DrawCommandIcons(StageScaleRect(object.Bounds()), kScopeObject, object.Id());
}

std::int16_t StageCommandIconAt(tbx::Point stagePoint) {
    const std::int16_t screen = EditorScreenIndex();
    if (screen < 0) return -1;
    const auto screenId = static_cast<std::uint16_t>(EditorScreenId);
    // The objects' icons are drawn after the screen's, with the objects'
    // overlays, the last object last.
    if (PlayerSettings.Get(settings::StageOptions, settings::ShowCommandIcons) != 0) {
        // Walks down from the top object, the reverse of the drawing order, so that where icons
        // overlap the visible one answers.
        for (std::int16_t i = LastWalkedObjectIndex(); i >= 0; --i) {
            if (!IsObjectOnScreen(i, screenId)) continue;
            const ObjectRecord& object = ObjectListAt(i);
            const std::int16_t hit = CommandIconIn(StageScaleRect(object.Bounds()), kScopeObject, object.Id(), stagePoint);
            if (hit >= 0) return hit;
        }
    }
    return CommandIconIn(SceneArea(), kScopeScreen, ScreenListAt(screen).Id(), stagePoint);
}

}  // namespace lv6
