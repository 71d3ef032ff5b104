// The "keys" mode of player_edit_tour (edit_tour_modes.h), on the editing
// tour's scene at zoom -2, the keys typed through the X server. Each picture
// is taken once the program and the screen show its state:
//   stage          the scene as read;
//   select_all     Ctrl+A: every object of the screen selected, the copy's
//                  handles inverted on the stage the window shows;
//   nudge_all      Shift+Right: the selection ten units right;
//   undo_key       Ctrl+Z: back;  redo_key: Ctrl+Y: ten right again;
//   copy_alone     a click on the copy: it alone selected;
//   path           Object > Edit path on the copy;
//   point          its first point dragged on the stage;
//   outline        Windows > Outline and a click below its rows, which
//                  gives it the keys;
//   menu_undo      Edit > Undo as the menu bar sends it: the point back,
//                  the keys still with the outline;
//   escape         Escape, typed into the outline: path editing over;
//   outline_keys   Home, Left, Right, Right: the sequence unfolded and its
//                  screen's row selected, its bar on the screen;
//   name           Windows > Inspector palette, a click on the copy's name
//                  field and "Tile%&'(-é" typed into its box, which shows
//                  "Tileé" (the screen saved then as edit_keys_name_box.png,
//                  what the box shows noted), then Return: the copy is
//                  named so.
// What the test needs goes to edit_keys.txt.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "player/authoring/outline/outline.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/section_objects.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/path_editing.h"
#include "player/model/interface_resources.h"
#include "player/model/motion_paths.h"
#include "player/model/seams.h"
#include "player/model/snapshot_files.h"
#include "player/shell/scene_strip.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/text_encoding.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_support.h"
#include "support/spare_keys.h"

namespace edit_tour::keys_tour {
namespace {

using namespace edit_tour_scene;

enum class KeysShot {
    Stage,
    SelectAll,
    NudgeAll,
    UndoKey,
    RedoKey,
    CopyAlone,
    Path,
    Point,
    Outline,
    MenuUndo,
    Escape,
    OutlineKeys,
    Name,
    Done
};
const char* const kKeysShotNames[] = {"stage",   "select_all", "nudge_all", "undo_key",  "redo_key", "copy_alone",
                                      "path",    "point",      "outline",   "menu_undo", "escape",   "outline_keys",
                                      "name"};
// The first point's drag on the stage.
constexpr int kKeysPointDh = 8, kKeysPointDv = 8;
// Typed into the palette's name field: what a name keeps, and what it does
// not.
constexpr const char* kTypedName = "T i l e percent ampersand apostrophe parenleft minus eacute";
// The object moved with the copy: the keyed picture, on an open layer.
constexpr std::uint16_t kKeysKeyedId = 2;

// Types into the edit box once it is up and has the keys, notes what it
// shows and saves the screen once that stays the same, then ends it with
// Return. A timer drives it: the box runs a loop of its own.
class BoxTyping {
public:
    BoxTyping() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    }
    void Start(const std::string& keys, const std::string& picture) {
        keys_ = keys;
        picture_ = picture;
        stage_ = 1;
        shown_.clear();
        since_.start();
        timer_.start(50);
    }
    bool Done() { return stage_ == 0 && input_.Done(); }
    const QString& Shown() const { return shown_; }

private:
    void Step() {
        if (!input_.Done()) return;
        QTextEdit* box = EditBox();
        const bool late = since_.elapsed() > lv6test::kTourStateDeadlineMs;
        if (stage_ == 1) {
            if (!late && (!box || !box->hasFocus())) return;
            // At xdotool's own pace: a character no key types (é) is mapped
            // to a spare key first, which a key sent at once outruns.
            input_.Start("key --clearmodifiers " + keys_);
            stage_ = 2;
            return;
        }
        // The box shows the same text twice in a row: typing is over.
        const QString now = box ? box->toPlainText() : QString();
        if (!late && (!box || now != last_)) {
            last_ = now;
            return;
        }
        shown_ = now;
        lv6test::SaveScreenPicture(picture_);
        input_.Start("key Return");
        stage_ = 0;
        timer_.stop();
    }

    QTimer timer_;
    lv6test::ScreenInput input_;
    std::string keys_, picture_;
    QString shown_, last_;
    QElapsedTimer since_;
    int stage_ = 0;
};

struct KeysTour : TourBase {
    KeysShot shot = KeysShot::Stage;
    // The outline opened, the press below its rows sent.
    bool outlinePressed = false;
    float pointX = 0, pointY = 0;
    // The palette opened, the name field pressed.
    bool namePressed = false;
    BoxTyping typing;
};

// Moved right by `dh` scenario units from where the scene put it.
bool MovedBy(std::uint16_t id, const lv6write::TestRect& placed, int dh) {
    const lv6::ObjectRecord* object = ObjectOf(id);
    return object && object->Bounds().left == placed.left + dh && object->Bounds().top == placed.top;
}

bool SelectionMovedBy(int dh) { return MovedBy(kCopyId, kCopy, dh) && MovedBy(kKeysKeyedId, kKeyed, dh); }

// The copy's top-left handle, inside the copy, inverts its colour on the
// stage, and the window shows the stage.
bool CopyHandleShown(const QImage& screen) {
    const tbx::Rect z = CopyOnStage();
    const lv6::Offscreen& stage = lv6::EditStage().stage;
    if (!stage) return false;
    const QRgb inside = tbx::ReadPixel(stage.pixMap(), z.left + 1, z.top + 1) & 0xFFFFFF;
    return lv6test::ColourDistance(inside, kCopyRgb ^ 0xFFFFFF) <= 40 && WindowShowsStage(screen);
}

// The outline's row shows the selection bar, well right of its name.
lv6test::Mark OutlineBarMark(int row) {
    const lv6::OutlineItem& item = lv6::OutlineItems.items[static_cast<std::size_t>(row)];
    const tbx::Rect client = OutlineClient();
    return {client.left + std::min<int>(item.width, client.right - client.left - 20) - 4,
            client.top + lv6::GetTabStripHeight() + 20 * (row - lv6::OutlineFirstVisible) + 10,
            RgbOf(lv6::ThemeColor(34)), 6, false};
}

void StartKeysShot(KeysTour& tour) {
    switch (tour.shot) {
        case KeysShot::SelectAll: tour.input.Start("key --clearmodifiers ctrl+a"); break;
        case KeysShot::NudgeAll: tour.input.Start("key --clearmodifiers shift+Right"); break;
        case KeysShot::UndoKey: tour.input.Start("key --clearmodifiers ctrl+z"); break;
        case KeysShot::RedoKey: tour.input.Start("key --clearmodifiers ctrl+y"); break;
        case KeysShot::CopyAlone: tour.input.Start(ClickAt(ObjectCentre(kCopyId))); break;
        case KeysShot::Path: PostToFrame(tbx::WM_COMMAND, lv6::kMenuEditPath); break;
        case KeysShot::Point: {
            const lv6::PathRecord& path = lv6::PathEditing().edit.path;
            tour.pointX = path.PointX(0);
            tour.pointY = path.PointY(0);
            const QPoint p = OnScreen(static_cast<int>(tour.pointX), static_cast<int>(tour.pointY));
            const float x = tour.pointX + kKeysPointDh, y = tour.pointY + kKeysPointDv;
            const std::string move =
                "mousemove " + std::to_string(p.x() + kKeysPointDh) + " " + std::to_string(p.y() + kKeysPointDv);
            tour.drag.Start(p.x(), p.y(), move, [&tour] { return InOwnLoop(tour); },
                            [x, y] {
                                const lv6::PathRecord& edited = lv6::PathEditing().edit.path;
                                return edited.PointX(0) == x && edited.PointY(0) == y;
                            });
            break;
        }
        case KeysShot::Outline:
            tour.outlinePressed = false;
            PostToFrame(tbx::WM_COMMAND, lv6::kMenuOutline);
            break;
        case KeysShot::MenuUndo: PostToFrame(tbx::WM_COMMAND, lv6::kMenuUndo); break;
        case KeysShot::Escape: tour.input.Start("key --clearmodifiers Escape"); break;
        case KeysShot::OutlineKeys: tour.input.Start("key --clearmodifiers --delay 0 Home Left Right Right"); break;
        case KeysShot::Name:
            tour.namePressed = false;
            PostToFrame(tbx::WM_COMMAND, lv6::kMenuPalette);
            break;
        default: break;
    }
}

bool ShowsKeysShot(KeysTour& tour) {
    if (!tour.input.Done()) return false;
    const QImage& screen = tour.rest.Last();
    switch (tour.shot) {
        case KeysShot::Stage: return CopyEdgeShown(screen);
        case KeysShot::SelectAll: return AllOnScreenSelected() && CopyHandleShown(screen);
        case KeysShot::NudgeAll:
        case KeysShot::RedoKey: return SelectionMovedBy(10) && CopyHandleShown(screen);
        case KeysShot::UndoKey: return SelectionMovedBy(0) && CopyHandleShown(screen);
        case KeysShot::CopyAlone: {
            const lv6::ObjectRecord* keyed = ObjectOf(kKeysKeyedId);
            return Copy() && Copy()->Selected() && keyed && !keyed->Selected() && CopyHandleShown(screen);
        }
        case KeysShot::Path: return lv6::IsEditingPath() && WindowShowsStage(screen);
        case KeysShot::Point: return tour.drag.Done() && lv6::CountPathEditStates() == 1 && WindowShowsStage(screen);
        case KeysShot::Outline: {
            if (!lv6::OutlineWindowIsOpen() || !lv6::IsEditingPath()) return false;
            if (!tour.outlinePressed) {
                // Below the last row, left of the bar: a press that selects
                // nothing and gives the outline the keys.
                const tbx::Rect client = OutlineClient();
                tour.outlinePressed = tour.input.Start(ClickAt(QPoint(client.left + 30, client.bottom - 6)));
                return false;
            }
            return KeysGoTo(OutlineHandle());
        }
        case KeysShot::MenuUndo:
            return lv6::IsEditingPath() && lv6::CountPathEditStates() == 0 && lv6::CountPathRedoStates() == 1 &&
                   lv6::PathEditing().edit.path.PointX(0) == tour.pointX && KeysGoTo(OutlineHandle()) &&
                   WindowShowsStage(screen);
        case KeysShot::Escape: return !lv6::IsEditingPath() && WindowShowsStage(screen);
        case KeysShot::OutlineKeys:
            return lv6::OutlineItems.last >= 1 && lv6::OutlineItems.items[0].expanded &&
                   lv6::OutlineItems.items[1].kind == 2 && lv6::OutlineItems.items[1].selected &&
                   !lv6::OutlineItems.items[0].selected && lv6test::Shows(screen, {OutlineBarMark(1)});
        case KeysShot::Name: {
            if (!tour.namePressed) {
                if (!lv6::PaletteWindowIsOpen() || !lv6::IsPaletteSectionOpen(0) || !PalettePainted()) return false;
                const tbx::Rect field = lv6::PaletteObjectSection().layout.nameField;
                const tbx::Rect client = PaletteClient();
                const QPoint at(client.left + (field.left + field.right) / 2,
                                client.top + (field.top + field.bottom) / 2 - lv6::Palette().scroll);
                tour.namePressed = tour.input.Start(ClickAt(at));
                tour.typing.Start(kTypedName,
                                  tour.out + "/edit_keys_name_box.png");
                return false;
            }
            return tour.typing.Done() && Copy() && std::string(Copy()->Name()) == "Tile\xE9" && PalettePainted();
        }
        default: return false;
    }
}

void InfoAfterKeysShot(KeysTour& tour) {
    const std::string name = std::string(kKeysShotNames[static_cast<int>(tour.shot)]) + "_";
    if (Copy()) {
        const tbx::Rect b = Copy()->Bounds();
        Info(tour, name + "bounds", {b.top, b.left, b.bottom, b.right});
        Info(tour, name + "copy_selected", {Copy()->Selected()});
    }
    Info(tour, name + "all_selected", {AllOnScreenSelected() ? 1 : 0});
    Info(tour, name + "editing_path", {lv6::IsEditingPath() ? 1 : 0, lv6::CountPathEditStates()});
    Info(tour, name + "undo", {lv6::UndoSnapshotCount(), lv6::RedoSnapshotCount()});
    if (lv6::OutlineWindowIsOpen()) {
        std::vector<int> selected;
        for (int i = 0; i <= lv6::OutlineItems.last; ++i)
            if (lv6::OutlineItems.items[static_cast<std::size_t>(i)].selected) selected.push_back(i);
        Info(tour, name + "outline_selected", selected);
        Info(tour, name + "outline_keys", {KeysGoTo(OutlineHandle()) ? 1 : 0});
    }
    if (tour.shot == KeysShot::Name) {
        tour.info << "name_box " << tour.typing.Shown().toStdString() << "\n";
        tour.info << "name_copy " << tbx::Cp1252ToUtf8(Copy() ? std::string(Copy()->Name()) : std::string()) << "\n";
    }
    tour.info.flush();
}

}  // namespace

int Run(const char* scenario, const char* out) {
    if (!testsupport::PutOnSpareKeys({kTypedName})) std::fprintf(stderr, "the name's keys have no keys of their own\n");
    return RunShots<KeysTour, KeysShot>(scenario, out, "edit_keys.txt", WriteSectionsPreferences,
        {kKeysShotNames, "edit_keys_", StartKeysShot, ShowsKeysShot, InfoAfterKeysShot});
}

}  // namespace edit_tour::keys_tour
