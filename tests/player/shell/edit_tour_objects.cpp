// The "objects" mode of player_edit_tour (edit_tour_modes.h), on a plain
// scenario of two screens, the first holding a small picture and another,
// named apart, with the labels shown and the tools in their own window:
// the small picture's label under it (edit_objects_labels.png), both
// selected (edit_objects_selected.png), Windows > Inspector palette, its
// name field empty (edit_objects_palette.png), one clicked, its name in the
// field (edit_objects_one.png), Windows > Outline (edit_objects_outline.png)
// and its Screen map tab (edit_objects_map.png), then the tools' next
// button, which the map's frame follows (edit_objects_next.png). What the
// test needs goes to edit_objects.txt.

#include <QImage>
#include <QPoint>

#include <string>
#include <vector>

#include "player/authoring/outline/outline.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/section_objects.h"
#include "player/model/interface_resources.h"
#include "player/model/preferences.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::objects_tour {
namespace {

enum class ObjectsShot { Labels, Selected, Palette, One, Outline, Map, Next, Done };
const char* const kObjectsShotNames[] = {"labels", "selected", "palette", "one", "outline", "map", "next"};
// The small picture's colour; the two objects are named apart.
constexpr QRgb kSmallRgb = 0xC02020;

struct ObjectsTour : TourBase {
    ObjectsShot shot = ObjectsShot::Labels;
};

// Pixels darker than mid grey in the palette's name field on the screen:
// its text, if any (the field's own frame left out).
int NameFieldInk(const QImage& screen) {
    const tbx::HWND palette = PaletteHandle();
    if (!palette) return -1;
    const tbx::Rect client = tbx::GetHostClientScreenRect(palette);
    const tbx::Rect field = lv6::PaletteObjectSection().layout.nameField;
    const int scroll = lv6::Palette().scroll;
    int dark = 0;
    for (int v = field.top + 4; v < field.bottom - 4; ++v)
        for (int h = field.left + 4; h < field.right - 4; ++h) {
            const int x = client.left + h, y = client.top + v - scroll;
            if (!screen.valid(x, y)) continue;
            const QRgb p = screen.pixel(x, y);
            if (qRed(p) + qGreen(p) + qBlue(p) < 3 * 0x60) ++dark;
        }
    return dark;
}

// The small picture's label hangs under it: its own pixels keep their
// colour where the label once lay (inside its bottom-left corner), and the
// label's ground shows under it.
std::vector<lv6test::Mark> LabelMarks() {
    const lv6::ObjectRecord* small = ObjectOf(kFirstId);
    if (!small) return {{0, 0, 0, 0, false}};
    const tbx::Rect r = lv6::StageScaleRect(small->Bounds());
    const QPoint inside = OnScreen(r.left + 6, r.bottom - 6);
    // The box's top row, above its text.
    const QPoint under = OnScreen(r.left + 4, r.bottom + 2);
    return {{inside.x(), inside.y(), kSmallRgb, 40, false},
            {under.x(), under.y(), RgbOf(lv6::ThemeColor(9)), 6, false}};
}

void StartObjectsShot(ObjectsTour& tour) {
    switch (tour.shot) {
        case ObjectsShot::Selected: SelectBoth(tour); break;
        case ObjectsShot::Palette: PostToFrame(tbx::WM_COMMAND, lv6::kMenuPalette); break;
        case ObjectsShot::One: {
            const QPoint first = ObjectCentre(kFirstId);
            tour.input.Start(ClickAt(first.x(), first.y()));
            break;
        }
        case ObjectsShot::Outline: PostToFrame(tbx::WM_COMMAND, lv6::kMenuOutline); break;
        case ObjectsShot::Map: {
            const tbx::Rect client = OutlineClient();
            tour.input.Start(ClickAt(client.left + (client.right - client.left) * 3 / 4,
                                     client.top + lv6::GetTabStripHeight() / 2));
            break;
        }
        case ObjectsShot::Next: {
            // The tools' next button, in their own window.
            const tbx::Rect client = tbx::GetHostClientScreenRect(ToolsHandle());
            tour.input.Start("mousemove " + std::to_string(client.left + 38) + " " + std::to_string(client.top + 95) +
                             " click 1");
            break;
        }
        default: break;
    }
}

bool ShowsObjectsShot(ObjectsTour& tour) {
    if (!tour.input.Done()) return false;
    const QImage& screen = tour.rest.Last();
    const lv6::ObjectRecord* first = ObjectOf(kFirstId);
    switch (tour.shot) {
        case ObjectsShot::Labels: return SceneShown() && lv6test::Shows(screen, LabelMarks());
        case ObjectsShot::Selected: return BothSelected() && SceneShown();
        // Two names: the field shows neither.
        case ObjectsShot::Palette:
            return lv6::PaletteWindowIsOpen() && lv6::IsPaletteSectionOpen(0) && SectionZeroShown(screen) &&
                   BothSelected() && lv6::PaletteObjectSection().values.name.empty() && NameFieldInk(screen) == 0;
        case ObjectsShot::One:
            return first && first->Selected() && !BothSelected() && PalettePainted() &&
                   lv6::PaletteObjectSection().values.name == first->Name() && NameFieldInk(screen) > 5;
        case ObjectsShot::Outline: return lv6::OutlineWindowIsOpen();
        case ObjectsShot::Map:
            return lv6::SceneStrip.outlinePage == 1 &&
                   lv6test::Shows(screen, {OutlineFrameMark(1, true), OutlineFrameMark(2, false)});
        // No press in the outline: the tools changed the screen, the map's
        // frame follows.
        case ObjectsShot::Next:
            return lv6::EditorScreenId == 2 && SceneShown() &&
                   lv6test::Shows(screen, {OutlineFrameMark(1, false), OutlineFrameMark(2, true)});
        default: return false;
    }
}

void InfoAfterObjectsShot(ObjectsTour& tour) {
    const std::string shot = std::string(kObjectsShotNames[static_cast<int>(tour.shot)]) + "_";
    const QImage& screen = tour.rest.Last();
    Info(tour, shot + "state", {lv6::EditorScreenId, BothSelected() ? 1 : 0, lv6::SceneStrip.outlinePage});
    if (lv6::PaletteWindowIsOpen()) {
        tour.info << shot << "name [" << lv6::PaletteObjectSection().values.name << "]\n";
        Info(tour, shot + "name_ink", {NameFieldInk(screen)});
    }
    tour.info.flush();
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<ObjectsTour, ObjectsShot>(scenario, out, "edit_objects.txt", WriteObjectsPreferences,
        {kObjectsShotNames, "edit_objects_", StartObjectsShot, ShowsObjectsShot, InfoAfterObjectsShot});
}

}  // namespace edit_tour::objects_tour
