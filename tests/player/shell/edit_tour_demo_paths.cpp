// The "demo_paths" mode of player_edit_tour (edit_tour_modes.h), on the
// shipped demonstration with the scene window and the tools alone shown at
// first, undo on. Each picture is taken once the program and the screen show
// its state:
//   stage    the "Objects" screen as read;
//   lamp     a click on Lamp1: it alone selected;
//   path     Object > Edit path on it;
//   corner   its top-right square dragged 10 pixels right;
//   escape   Escape: path editing over, the path stored;
//   tile     a click on Tile: it alone selected;
//   palette  the inspector palette shown, the tile's place in its fields;
//   field    a click on the X field, "100" typed, Return: the tile moved;
//   undo     Edit > Undo: the tile back home;
//   redo     Edit > Redo: the tile at 100 again.
// For each: where the scene window shows the stage on the screen, and
// which object a click at Lamp1's inside would select, go to
// edit_demo_paths.txt; the test reads Lamp1's pixels in the pictures.

#include <QApplication>
#include <QChar>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include <string>
#include <vector>

#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/outline/outline.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/section_objects.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/stage_input.h"
#include "player/data/tools/script_demo/script_demo_maker.h"
#include "player/model/motion_paths.h"
#include "player/model/object_placement.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/pixels.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::demo_paths_tour {
namespace {

enum class PathsShot { Stage, Lamp, Path, Corner, Escape, Tile, Palette, Field, Undo, Redo, Done };
const char* const kPathsShotNames[] = {"stage",  "lamp",    "path",  "corner", "escape",
                                      "tile",   "palette", "field", "undo",   "redo"};
// The square dragged (the edited rectangle's top-right corner), how far,
// and the X typed into the palette.
constexpr int kDemoCorner = 1;
constexpr int kDemoCornerDh = 10;
constexpr int kDemoTypedLeft = 100;

struct DemoPathsTour : TourBase {
    DemoPathsTour() { typing.PollByTimer(); }
    PathsShot shot = PathsShot::Stage;
    // The field's click and typing: the edit box runs a loop of its own,
    // which a timer goes on in.
    lv6test::StagedInput typing;
};

// The object of the screen shown named so; -1 when none.
std::int16_t DemoObjectNamed(const char* name) {
    if (lv6::EditorScreenId < 0) return -1;
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastObjectIndex; ++i)
        if (lv6::IsObjectOnScreen(i, static_cast<std::uint16_t>(lv6::EditorScreenId)) &&
            std::string(lv6::ObjectListAt(i).Name()) == name)
            return i;
    return -1;
}

std::int16_t DemoLamp() { return DemoObjectNamed(lv6demo::kLampNames[0]); }
std::int16_t DemoPathsTile() { return DemoObjectNamed(lv6demo::kTile); }

// The object alone selected among the screen's.
bool DemoAloneSelected(std::int16_t index) {
    if (index < 0 || lv6::EditorScreenId < 0) return false;
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastObjectIndex; ++i)
        if (lv6::IsObjectOnScreen(i, static_cast<std::uint16_t>(lv6::EditorScreenId)) &&
            (lv6::ObjectListAt(i).Selected() != 0) != (i == index))
            return false;
    return true;
}

// A point inside Lamp1 clear of its frame, handles, label and markers, on
// the stage.
tbx::Point DemoLampInside() {
    const std::int16_t lamp = DemoLamp();
    if (lamp < 0) return {};
    const tbx::Rect z = lv6::StageScaleRect(lv6::ObjectListAt(lamp).Bounds());
    return tbx::Point{static_cast<std::int16_t>(z.top + 10), static_cast<std::int16_t>(z.left + 12)};
}

QPoint DemoCentre(std::int16_t index) {
    if (index < 0) return {};
    const tbx::Rect z = lv6::StageScaleRect(lv6::ObjectListAt(index).Bounds());
    return OnScreen((z.left + z.right) / 2, (z.top + z.bottom) / 2);
}

std::int16_t DemoTileLeft() {
    const std::int16_t tile = DemoPathsTile();
    return tile < 0 ? std::int16_t{-1} : lv6::ObjectListAt(tile).Bounds().left;
}

// A click on the palette's X field, "100" typed once the box has the
// keys, Return once it shows it.
void TypeDemoLeft(DemoPathsTour& tour) {
    const tbx::Rect field = lv6::PaletteObjectSection().layout.leftField;
    const tbx::Rect client = PaletteClient();
    const QPoint at(client.left + (field.left + field.right) / 2,
                    client.top + (field.top + field.bottom) / 2 - lv6::Palette().scroll);
    const QString typed = QString::number(kDemoTypedLeft);
    std::string keys = "key --clearmodifiers";
    for (const QChar digit : typed) keys += std::string(" ") + digit.toLatin1();
    tour.typing.Start({{ClickAt(at),
                        [] {
                            QTextEdit* box = EditBox();
                            return box && box->hasFocus();
                        }},
                       {keys,
                        [typed] {
                            QTextEdit* box = EditBox();
                            return box && box->toPlainText() == typed;
                        }},
                       {"key Return", nullptr}});
}

void StartDemoShot(DemoPathsTour& tour) {
    switch (tour.shot) {
        case PathsShot::Lamp: tour.input.Start(ClickAt(DemoCentre(DemoLamp()))); break;
        case PathsShot::Path: PostToFrame(tbx::WM_COMMAND, lv6::kMenuEditPath); break;
        case PathsShot::Corner: {
            const lv6::PathRecord& path = lv6::PathEditing().edit.path;
            const float x = path.PointX(kDemoCorner) + kDemoCornerDh;
            const QPoint p =
                OnScreen(static_cast<int>(path.PointX(kDemoCorner)), static_cast<int>(path.PointY(kDemoCorner)));
            tour.drag.Start(p.x(), p.y(), Moves(p, kDemoCornerDh, 0), [&tour] { return InOwnLoop(tour); },
                            [x] { return lv6::PathEditing().edit.path.PointX(kDemoCorner) == x; });
            break;
        }
        case PathsShot::Escape: tour.input.Start("key --clearmodifiers Escape"); break;
        case PathsShot::Tile: tour.input.Start(ClickAt(DemoCentre(DemoPathsTile()))); break;
        case PathsShot::Palette:
            if (!lv6::PaletteWindowIsOpen()) PostToFrame(tbx::WM_COMMAND, lv6::kMenuPalette);
            break;
        case PathsShot::Field: TypeDemoLeft(tour); break;
        case PathsShot::Undo: PostToFrame(tbx::WM_COMMAND, lv6::kMenuUndo); break;
        case PathsShot::Redo: PostToFrame(tbx::WM_COMMAND, lv6::kMenuRedo); break;
        default: break;
    }
}

// The window shows the stage the program rendered over the lamps and the
// tile's places, left of where the palette may cover the window.
bool DemoStageShown(const QImage& screen) {
    const lv6::Offscreen& stage = lv6::EditStage().stage;
    if (!stage) return false;
    std::vector<lv6test::Mark> marks;
    for (int h = 40; h <= 280; h += 30)
        for (int v = 120; v <= 360; v += 30) {
            const QPoint p = OnScreen(h, v);
            marks.push_back({p.x(), p.y(), tbx::ReadPixel(stage.pixMap(), h, v) & 0xFFFFFF, 6, false});
        }
    return lv6test::Shows(screen, marks);
}

// The tile where the shot leaves it, nothing of the person's left, the
// window showing the stage and the palette painted.
bool DemoTileAt(DemoPathsTour& tour, int left) {
    return DemoTileLeft() == left && DemoAloneSelected(DemoPathsTile()) && Quiet() && PalettePainted() &&
           DemoStageShown(tour.rest.Last());
}

bool ShowsDemoShot(DemoPathsTour& tour) {
    if (!tour.input.Done()) return false;
    if (tour.drag.Failed() || tour.typing.Failed()) tour.failed = true;
    const QImage& screen = tour.rest.Last();
    const std::int16_t lamp = DemoLamp();
    const int home = lv6demo::kTileHome.left;
    switch (tour.shot) {
        case PathsShot::Stage: return lamp >= 0 && DemoPathsTile() >= 0 && DemoStageShown(screen);
        case PathsShot::Lamp: return DemoAloneSelected(lamp) && Quiet() && DemoStageShown(screen);
        case PathsShot::Path:
            return lamp >= 0 && lv6::IsEditingPath() && lv6::PathEditing().objectId == lv6::ObjectListAt(lamp).Id() &&
                   DemoStageShown(screen);
        case PathsShot::Corner: return tour.drag.Done() && lv6::CountPathEditStates() == 1 && DemoStageShown(screen);
        case PathsShot::Escape:
            return lamp >= 0 && !lv6::IsEditingPath() && lv6::ObjectListAt(lamp).VertexPathId() != lv6::kNoId &&
                   DemoStageShown(screen);
        case PathsShot::Tile: return DemoAloneSelected(DemoPathsTile()) && Quiet() && DemoStageShown(screen);
        case PathsShot::Palette:
            return lv6::PaletteWindowIsOpen() && lv6::IsPaletteSectionOpen(0) && PalettePainted() &&
                   lv6::PaletteObjectSection().values.left == home;
        case PathsShot::Field: return tour.typing.Done() && !EditBox() && DemoTileAt(tour, kDemoTypedLeft);
        case PathsShot::Undo: return DemoTileAt(tour, home);
        case PathsShot::Redo: return DemoTileAt(tour, kDemoTypedLeft);
        default: return false;
    }
}

void InfoAfterDemoShot(DemoPathsTour& tour) {
    const std::string name = std::string(kPathsShotNames[static_cast<int>(tour.shot)]) + "_";
    InfoScene(tour, name.substr(0, name.size() - 1));
    const std::int16_t lamp = DemoLamp();
    if (lamp >= 0) {
        const lv6::ObjectRecord& object = lv6::ObjectListAt(lamp);
        InfoRect(tour, name + "lamp", lv6::StageScaleRect(object.Bounds()));
        Info(tour, name + "lamp_path", {object.VertexPathId() != lv6::kNoId ? 1 : 0});
        const tbx::Point inside = DemoLampInside();
        Info(tour, name + "inside", {inside.h, inside.v});
        Info(tour, name + "hit", {lv6::StageObjectAt(inside) == lamp ? 1 : 0});
    }
    Info(tour, name + "tile_left", {DemoTileLeft()});
    Info(tour, name + "editing_path", {lv6::IsEditingPath() ? 1 : 0, lv6::CountPathEditStates()});
    tour.info.flush();
}

// The scene window and the tools alone shown, undo on.
bool WriteDemoPathsPreferences(const std::string& folder) {
    using namespace lv6::settings;
    if (!WriteSectionsPreferences(folder)) return false;
    lv6::PlayerSettings.Set(ToolsOwnWindow, std::uint8_t{1});
    for (const std::size_t shown : {lv6::kOutlineShownFlag, lv6::kMediaBrowserShownFlag, lv6::kPaletteShownFlag})
        lv6::PlayerSettings.Set(EditWindowsShown, std::uint8_t{0}, shown);
    lv6::PlayerSettings.Set(EditWindowShown120, std::uint8_t{0});
    return SavePreferences(folder);
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<DemoPathsTour, PathsShot>(scenario, out, "edit_demo_paths.txt", WriteDemoPathsPreferences,
        {kPathsShotNames, "edit_demo_paths_", StartDemoShot, ShowsDemoShot, InfoAfterDemoShot});
}

}  // namespace edit_tour::demo_paths_tour
