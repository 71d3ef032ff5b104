// The steps the modes of player_edit_tour share (edit_tour_support.h).

#include "tests/player/shell/edit_tour_support.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>


#include "player/authoring/authoring_services.h"
#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/commands/script_editor.h"
#include "player/authoring/media/media_browser.h"
#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/outline/nine_slice_frame.h"
#include "player/authoring/outline/outline.h"
#include "player/authoring/outline/screen_overview.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/section_objects.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/tools_window.h"
#include "player/model/command_records.h"
#include "player/model/interface_resources.h"
#include "player/model/media_records.h"
#include "player/model/object_placement.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/text_control.h"
#include "tests/player/shell/edit_tour_scene.h"

namespace edit_tour {

// Masking drops the alpha byte, so the text is six digits: 0xFF00FF80 gives "00FF80".
std::string Hex(QRgb rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

// The toolbox colour has 16 bits a channel and the high byte is kept: 0x8080 becomes 0x80. qRgb
// sets the alpha to 0xFF, so mask it off before comparing with a port pixel read here, which is
// masked to 24 bits.
QRgb RgbOf(tbx::RGBColor c) { return qRgb(c.red >> 8, c.green >> 8, c.blue >> 8); }

// Each title is added with a space before it, so the string starts with one. findChildren searches
// at any depth, so a bar nested inside the frame's widgets is found too.
std::string MenuTitles() {
    std::string titles;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QMenuBar* bar : top->findChildren<QMenuBar*>())
            for (QAction* action : bar->actions()) titles += " " + action->text().toStdString();
    return titles;
}

tbx::HWND SceneHandle() { return lv6::EditorFrame::HandleOf(lv6::WindowLayer.sceneWindow); }

// The message is posted, not handled here: a caller must not count on its effect when this
// returns, but wait for the state in a later turn.
void PostToFrame(std::uint32_t message, tbx::WPARAM wParam) {
    tbx::PostHostMessage(lv6::EditorFrame::HandleOf(lv6::EditorWindows().FrameClient()), message, wParam, 0);
}

bool InOwnLoop(TourBase& tour) {
    // The first call after a turn only notes the turn and the busy count, and answers false. A
    // later call within the same turn can answer true: with turns at 7 and a count noted as 120,
    // it needs the press taken and a count other than 120. seenTurns starts at -1, so the very
    // first call takes this branch as well.
    if (tour.turns != tour.seenTurns) {
        tour.seenTurns = tour.turns;
        tour.busyAtTurn = tbx::BusyEventTurns();
        return false;
    }
    return lv6test::PressTaken(tbx::PendingHostMessages()) && tbx::BusyEventTurns() != tour.busyAtTurn;
}

// Only the left button is looked at; another button held down does not count as busy.
bool Quiet() { return !(QGuiApplication::mouseButtons() & Qt::LeftButton) && tbx::PendingHostMessages() == 0; }

void Info(TourBase& tour, const std::string& key, const std::vector<int>& values) {
    // One line per note, the key and its values split by single spaces, as in "scene 100 80 0 40",
    // so a key with a space in it would blur where the values begin.
    tour.info << key;
    for (int value : values) tour.info << " " << value;
    tour.info << "\n";
}

void InfoRect(TourBase& tour, const std::string& key, const tbx::Rect& r) {
    Info(tour, key, {r.left, r.top, r.right, r.bottom});
}

void InfoScene(TourBase& tour, const std::string& key) {
    const tbx::Rect client = SceneClient();
    std::int16_t h = 0, v = 0;
    // Only the scroll position is wanted, so the first two results are passed as null.
    lv6::GetSceneHScroll(nullptr, nullptr, &h);
    lv6::GetSceneVScroll(nullptr, nullptr, &v);
    Info(tour, key, {client.left, client.top, h, v});
}

// --- The preferences the modes start from ---------------------------------

bool SavePreferences(const std::string& folder) {
    // A folder that already exists is fine; one that cannot be made throws, since no error code is
    // passed.
    std::filesystem::create_directories(folder);
    std::ofstream file(folder + "/LV6Preferences.prf", std::ios::binary | std::ios::trunc);
    // The file begins with the version, low byte first whatever the machine's byte order: 0x0102
    // would be written as 02 01. The raw settings follow directly, so their layout in memory is
    // the layout of the file.
    const char version[2] = {static_cast<char>(lv6::kPreferencesVersion & 0xFF),
                             static_cast<char>(lv6::kPreferencesVersion >> 8)};
    file.write(version, 2);
    file.write(reinterpret_cast<const char*>(lv6::PlayerSettings.bytes.data()),
               static_cast<std::streamsize>(lv6::PlayerSettings.bytes.size()));
    // A file that could not be opened ends here as false too, because the stream keeps its failed
    // state through the writes.
    return static_cast<bool>(file);
}

bool WritePreferences(const std::string& folder) {
    using namespace lv6::settings;
    // The settings are one global record, so the defaults come first: what an earlier writer set
    // does not carry over, and the values set below are not overwritten.
    lv6::SetDefaultPreferences();
    lv6::PlayerSettings.Set(ShowGuides, std::uint8_t{1});
    lv6::PlayerSettings.Set(ShowGrid, std::uint8_t{1});
    lv6::PlayerSettings.Set(ShowRulers, std::uint8_t{1});
    lv6::PlayerSettings.Set(GuideColor, tbx::RGBColor{0xFFFF, 0x0000, 0x8080});
    lv6::PlayerSettings.Set(UndoOption, std::uint8_t{1});
    return SavePreferences(folder);
}

bool WriteToolsPreferences(const std::string& folder) {
    lv6::SetDefaultPreferences();
    lv6::PlayerSettings.Set(lv6::settings::ToolsOwnWindow, std::uint8_t{1});
    lv6::PlayerSettings.Set(lv6::settings::ShowRulers, std::uint8_t{0});
    return SavePreferences(folder);
}

bool WriteSectionsPreferences(const std::string& folder) {
    using namespace lv6::settings;
    lv6::SetDefaultPreferences();
    lv6::PlayerSettings.Set(ShowRulers, std::uint8_t{0});
    lv6::PlayerSettings.Set(ShowGrid, std::uint8_t{0});
    lv6::PlayerSettings.Set(ShowGuides, std::uint8_t{0});
    lv6::PlayerSettings.Set(UndoOption, std::uint8_t{1});
    return SavePreferences(folder);
}

bool WriteCommandPreferences(const std::string& folder) {
    using namespace lv6::settings;
    lv6::SetDefaultPreferences();
    lv6::PlayerSettings.Set(ShowRulers, std::uint8_t{0});
    lv6::PlayerSettings.Set(TallConditionsBox, std::uint8_t{1});
    lv6::PlayerSettings.Set(OutlineShowsScreenCommands, std::uint8_t{1});
    lv6::PlayerSettings.Set(ScriptFontSize, std::int16_t{16});
    lv6::PlayerSettings.Set(HelpPanesShown, std::uint8_t{0});
    lv6::PlayerSettings.Set(ListPaneShown, std::uint8_t{0});
    return SavePreferences(folder);
}

bool WriteObjectsPreferences(const std::string& folder) {
    using namespace lv6::settings;
    // This builds on the settings the sections' writer leaves in the global record, not on its
    // file. The second save truncates that file and writes the whole record again with the two
    // changes.
    if (!WriteSectionsPreferences(folder)) return false;
    lv6::PlayerSettings.Set(StageOptions, std::uint8_t{1}, ShowLayerLabels);
    lv6::PlayerSettings.Set(ToolsOwnWindow, std::uint8_t{1});
    return SavePreferences(folder);
}

// --- Input words ------------------------------------------------------------

std::string ClickAt(int h, int v) {
    return "mousemove " + std::to_string(h) + " " + std::to_string(v) + " click 1";
}

std::string ClickAt(const QPoint& p, const std::string& then) {
    // The words after the move are the caller's, so the same call can begin a press, a click or a
    // drag at the point.
    return "mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()) + " " + then;
}

std::string DoubleClickAt(const QPoint& p) {
    return "mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()) + " click --repeat 2 --delay 0 1";
}

std::string Moves(const QPoint& from, int dh, int dv) {
    // The product is taken before the division, so the steps spread evenly and the last lands
    // exactly on the end: dh = 7 gives 1, 2, 4, 5, 7. The text ends with a space so that more
    // words can follow directly.
    std::string moves;
    constexpr int kSteps = 5;
    for (int i = 1; i <= kSteps; ++i)
        moves += "mousemove " + std::to_string(from.x() + dh * i / kSteps) + " " +
                 std::to_string(from.y() + dv * i / kSteps) + " ";
    return moves;
}

// --- The scene window and the stage -------------------------------------------

tbx::Rect SceneClient() { return tbx::GetHostClientScreenRect(SceneHandle()); }

QPoint OnScreen(int h, int v) {
    const tbx::Rect client = SceneClient();
    std::int16_t sh = 0, sv = 0;
    lv6::GetSceneHScroll(nullptr, nullptr, &sh);
    lv6::GetSceneVScroll(nullptr, nullptr, &sv);
    // The scroll is the stage position at the client's corner, so it is taken off: with the client
    // at 100 and a scroll of 30, stage column 50 is at screen column 120.
    return {client.left + h - sh, client.top + v - sv};
}

lv6test::Mark At(int h, int v, QRgb rgb, int tolerance, bool absent) {
    const QPoint p = OnScreen(h, v);
    return {p.x(), p.y(), rgb, tolerance, absent};
}

bool SceneShown() { return tbx::EmptyRect(tbx::HostUpdateBounds(SceneHandle())); }

bool WindowShowsStage(const QImage& screen) {
    const lv6::Offscreen& stage = lv6::EditStage().stage;
    // Without a rendered stage there is nothing to compare, which counts as not shown.
    if (!stage) return false;
    tbx::Rect view;
    lv6::GetSceneViewRect(&view);
    const tbx::Rect client = SceneClient();
    std::vector<lv6test::Mark> marks;
    // A grid of 7 by 5 inner points: dividing by 8 and 6 keeps them off the view's edges. In a
    // view 600 high from 0, the rows are 100, 200, 300, 400 and 500.
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 6; ++j) {
            // The toolbox point takes v first, then h, the other way round from QPoint.
            const tbx::Point w{static_cast<std::int16_t>(view.top + (view.bottom - view.top) * j / 6),
                               static_cast<std::int16_t>(view.left + (view.right - view.left) * i / 8)};
            const tbx::Point s = lv6::WindowToStage(w);
            // When the stage is smaller than the view, points beside it have no stage pixel to
            // read and are left out.
            if (!tbx::PtInRect(s, stage.world->portRect)) continue;
            // The colour is read at the stage point, but the mark is placed at the window point it
            // came from.
            const QRgb rgb = tbx::ReadPixel(stage.pixMap(), s.h, s.v) & 0xFFFFFF;
            marks.push_back({client.left + w.h, client.top + w.v, rgb, 6, false});
        }
    // At least 21 of the 35 points must fall on the stage, so a view that is mostly beside it
    // cannot pass on a few matches.
    return marks.size() > 20 && lv6test::Shows(screen, marks);
}

QWidget* WidgetOf(tbx::HWND window) {
    for (QWidget* widget : QApplication::allWidgets()) {
        const QVariant mark = widget->property("lv6HostWindow");
        // The validity test matters for a null window: a widget without the property would convert
        // to 0 and so match it.
        if (mark.isValid() && reinterpret_cast<tbx::HWND>(static_cast<std::uintptr_t>(mark.toULongLong())) == window)
            return widget;
    }
    return nullptr;
}

QTextEdit* EditBox() {
    // Hidden boxes of the same name are passed over, so a box whose editing has ended is not
    // returned.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("lv6EditBox") && widget->isVisible())
            return qobject_cast<QTextEdit*>(widget);
    return nullptr;
}

bool KeysGoTo(tbx::HWND window) {
    QWidget* focus = QApplication::focusWidget();
    // Both handles are tested first, otherwise no focus and no widget would compare equal as two
    // nulls. The widget itself must hold the focus; a child of it does not count.
    return focus && window && focus == WidgetOf(window);
}

lv6test::Mark PortMark(tbx::HWND window, int h, int v) {
    const tbx::Rect client = tbx::GetHostClientScreenRect(window);
    const tbx::GrafPtr port = tbx::GetNativeWindowPort(window);
    // The expected colour is read when the mark is made, so marks should be built just before the
    // comparison. The mark's tolerance is 0, and a window without a port gives an expected black.
    const QRgb rgb = port ? tbx::ReadPixel(port->pixMap, h, v) & 0xFFFFFF : 0;
    return {client.left + h, client.top + v, rgb, 0, false};
}

bool WindowShown(tbx::HWND window, const QImage& screen, const std::vector<QPoint>& points) {
    // An empty update region comes first: while painting is still due, the port and the screen may
    // differ.
    if (!window || !tbx::IsHostWindowVisible(window) || !tbx::EmptyRect(tbx::HostUpdateBounds(window))) return false;
    std::vector<lv6test::Mark> marks;
    for (const QPoint& p : points) marks.push_back(PortMark(window, p.x(), p.y()));
    return lv6test::Shows(screen, marks);
}

QSize ClientSize(tbx::HWND window) {
    const tbx::Rect r = tbx::GetHostClientScreenRect(window);
    return {r.right - r.left, r.bottom - r.top};
}

QRgb PortRgb(tbx::HWND window, int h, int v) {
    const tbx::GrafPtr port = tbx::GetNativeWindowPort(window);
    // The missing-port value has its alpha byte set, which a masked pixel never has, so it equals
    // no 24-bit colour. PortRowsIn relies on this to find no rows in a window without a port.
    return port ? tbx::ReadPixel(port->pixMap, h, v) & 0xFFFFFF : 0xFF000000u;
}

std::vector<int> PortRowsIn(tbx::HWND window, QRgb rgb) {
    std::vector<int> rows;
    const QSize size = ClientSize(window);
    // Rows are gathered from top to bottom, the ascending order BandSeparators needs.
    for (int v = 0; v < size.height(); ++v)
        if (PortRgb(window, size.width() / 2, v) == (rgb & 0xFFFFFF)) rows.push_back(v);
    return rows;
}

std::vector<int> BandSeparators(const std::vector<int>& rows) {
    std::vector<int> best;
    // A chain is tried from each row, and the longest wins, the first one on a tie. Rows 5, 30,
    // 52, 74 give 30, 52, 74: from 5 the next would have to be 27. An empty list gives an empty
    // answer.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<int> chain = {rows[i]};
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[j] == chain.back() + 22) chain.push_back(rows[j]);
        if (chain.size() > best.size()) best = chain;
    }
    return best;
}

// --- Objects ------------------------------------------------------------------

lv6::ObjectRecord* ObjectOf(std::uint16_t id) {
    const std::int16_t index = lv6::ObjectIndexFromId(id);
    // An unknown id has a negative index and gives null, which callers must test. The pointer goes
    // into the object list itself, so a change made through it changes the scenario.
    return index < 0 ? nullptr : &lv6::ObjectListAt(index);
}

QPoint ObjectCentre(std::uint16_t id) {
    const lv6::ObjectRecord* object = ObjectOf(id);
    // A missing object gives the point (0, 0), not an error.
    if (!object) return {};
    // The bounds are scaled to the stage's zoom before the scroll and the window's place are
    // added.
    const tbx::Rect r = lv6::StageScaleRect(object->Bounds());
    return OnScreen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool BothSelected() {
    const lv6::ObjectRecord* first = ObjectOf(kFirstId);
    const lv6::ObjectRecord* second = ObjectOf(kSecondId);
    return first && second && first->Selected() && second->Selected();
}

void SelectBoth(TourBase& tour) {
    // Both centres are worked out before the first click, so the scene must not scroll or zoom
    // until the second click has landed.
    const QPoint first = ObjectCentre(kFirstId), second = ObjectCentre(kSecondId);
    // The first step ends only with the first picture selected and the second not, so a selection
    // left over from before cannot pass for the result of the Shift-click.
    const auto firstAlone = [] {
        const lv6::ObjectRecord* object = ObjectOf(kFirstId);
        return object && object->Selected() && !BothSelected() && Quiet();
    };
    tour.steps.Start({{ClickAt(first.x(), first.y()), firstAlone},
                      {"mousemove " + std::to_string(second.x()) + " " + std::to_string(second.y()) +
                           " keydown shift click 1",
                       [] { return BothSelected() && Quiet(); }},
                      {"keyup shift", nullptr}},
                     "keyup shift");
}

bool AllOnScreenSelected() {
    if (lv6::EditorScreenId < 0) return false;
    int selected = 0;
    // LastObjectIndex is the last valid index, not a count, hence the inclusive bound.
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastObjectIndex; ++i) {
        if (!lv6::IsObjectOnScreen(i, static_cast<std::uint16_t>(lv6::EditorScreenId))) continue;
        if (!lv6::ObjectListAt(i).Selected()) return false;
        ++selected;
    }
    // Two objects at least: an empty screen or a single selected object does not prove that
    // everything was selected.
    return selected > 1;
}

lv6::ObjectRecord* Copy() {
    const std::int16_t index = lv6::ObjectIndexFromId(edit_tour_scene::kCopyId);
    return index < 0 ? nullptr : &lv6::ObjectListAt(index);
}

// Without the copy the rectangle is empty, at 0.
tbx::Rect CopyOnStage() { return Copy() ? lv6::StageScaleRect(Copy()->Bounds()) : tbx::Rect{}; }

bool CopyEdgeShown(const QImage& screen) {
    const tbx::Rect z = CopyOnStage();
    // With a top of 40 and a bottom of 120 this is row 60. For a left edge at 100 the marks fall
    // at 102 and 98, so an edge drawn more than a couple of pixels off fails one of them.
    const int v = z.top + (z.bottom - z.top) / 4;
    return lv6test::Shows(screen, {At(z.left + 2, v, edit_tour_scene::kCopyRgb),
                                   At(z.left - 2, v, edit_tour_scene::kScreenRgb, 6)});
}

// --- The tools, the palette, the outline and the media browser -------------------

tbx::HWND ToolsHandle() { return lv6::EditorFrame::HandleOf(lv6::Tools().window); }

bool ToolsShown(const QImage& screen, tbx::HWND window, bool docked) {
    if (!window || !tbx::IsHostWindowVisible(window) || !tbx::EmptyRect(tbx::HostUpdateBounds(window))) return false;
    // The two layouts put the icons elsewhere: docked they run in one row, 25 pixels apart from
    // 14; in their own window they stand in two columns, at 12 and 37.
    if (docked)
        return lv6test::Shows(screen, {PortMark(window, 14, 14), PortMark(window, 39, 14), PortMark(window, 64, 14)});
    return lv6test::Shows(screen, {PortMark(window, 12, 12), PortMark(window, 37, 12), PortMark(window, 37, 54),
                                   PortMark(window, 12, 96), PortMark(window, 37, 96)});
}

tbx::HWND PaletteHandle() { return lv6::EditorFrame::HandleOf(lv6::Palette().window); }

tbx::Rect PaletteClient() {
    return tbx::GetHostClientScreenRect(lv6::EditorFrame::HandleOf(lv6::Palette().window));
}

bool PalettePainted() {
    const tbx::HWND palette = PaletteHandle();
    return palette && tbx::EmptyRect(tbx::HostUpdateBounds(palette));
}

QRgb HeaderRgb(int row) {
    const lv6::Offscreen& frame = lv6::Interface.tabFrame;
    // Without the header picture the colour is plain black.
    if (!frame) return 0;
    const tbx::Rect r = frame.world->portRect;
    return tbx::ReadPixel(frame.pixMap(), r.left, r.top + row) & 0xFFFFFF;
}

std::vector<lv6test::Mark> HeaderMarks(int top) {
    const tbx::Rect client = PaletteClient();
    // Offscreen rows move up by the scroll: with the client at 200, a header at 150 and a scroll
    // of 40, v is 310 and the marks are at 312 and 318.
    const int v = client.top + top - lv6::Palette().scroll;
    return {{client.left + 2, v + 2, HeaderRgb(2), 6, false}, {client.left + 2, v + 8, HeaderRgb(8), 6, false}};
}

lv6test::Mark PaletteMark(int h, int row) { return PortMark(PaletteHandle(), h, row - lv6::Palette().scroll); }

namespace {

// A click where the palette window shows offscreen point (h, row).
std::string PaletteClick(int h, int row) {
    const tbx::Rect client = PaletteClient();
    return ClickAt(client.left + h, client.top + row - lv6::Palette().scroll);
}

}  // namespace

std::string HeaderClick(int section) {
    // The section's rectangle is in offscreen rows; PaletteClick takes off the scroll, so it must
    // not be taken off here as well.
    const tbx::Rect header = lv6::GetPaletteSectionRect(section, false);
    return PaletteClick(60, (header.top + header.bottom) / 2);
}

bool SectionZeroShown(const QImage& screen) {
    const tbx::HWND palette = PaletteHandle();
    if (!palette || !tbx::EmptyRect(tbx::HostUpdateBounds(palette))) return false;
    const int scroll = lv6::Palette().scroll;
    // The rows are those of the offscreen palette, fixed for section 0 at its place there, so each
    // is shifted by the scroll to reach the port.
    return lv6test::Shows(screen, {PortMark(palette, 45, 153 - scroll), PortMark(palette, 60, 168 - scroll),
                                   PortMark(palette, 60, 215 - scroll), PortMark(palette, 100, 215 - scroll)});
}

tbx::HWND OutlineHandle() { return lv6::EditorFrame::HandleOf(lv6::WindowLayer.outlineWindow); }

tbx::Rect OutlineClient() { return tbx::GetHostClientScreenRect(OutlineHandle()); }

QPoint OutlineRowPoint(int row) {
    const tbx::Rect client = OutlineClient();
    // Rows are 20 high below the tab strip, and 10 more reaches the middle: row 3 is 70 below the
    // strip. The row counts from the first visible one, as CommandRow returns it.
    return {client.left + 200, client.top + lv6::GetTabStripHeight() + 20 * row + 10};
}

bool OutlineThumbnail(std::uint16_t screenId, tbx::Point* at) {
    tbx::Rect content;
    lv6::GetOutlineContentRect(&content);
    // The hit test is the outline's own, so the search follows its layout instead of computing the
    // cells again.
    const auto holds = [screenId](int h, int v) {
        return lv6::ScreenOverviewScreenAt(tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}) ==
               screenId;
    };
    // Column 30 is scanned downwards for the first row that belongs to the screen, then the scan
    // goes left to the cell's edge. A first hit at row 50 with the edge at 15 gives the corner h
    // 15, v 63. The result is written only when true is returned.
    for (int v = content.top; v < content.bottom; ++v) {
        if (!holds(30, v)) continue;
        int h = 30;
        while (h > content.left && holds(h - 1, v)) --h;
        *at = tbx::Point{static_cast<std::int16_t>(v + 13), static_cast<std::int16_t>(h)};
        return true;
    }
    return false;
}

QRgb OutlineFrameRgb(bool highlighted) {
    const lv6::Offscreen& frame = lv6::FramePicture;
    if (!frame) return 0;
    const tbx::Rect r = frame.world->portRect;
    // The picture is taken as six slices across, the highlighted frame starting at the fourth. At
    // a width of 60 a slice is 10, so the plain colour is read at column 5, the highlighted one at
    // column 35, both on row 11.
    const int slice = (r.right - r.left) / 6;
    return tbx::ReadPixel(frame.pixMap(), r.left + (highlighted ? 3 * slice : 0) + slice / 2, r.top + slice + 1) &
           0xFFFFFF;
}

lv6test::Mark OutlineFrameMark(std::uint16_t screenId, bool highlighted) {
    tbx::Point at{};
    if (!OutlineThumbnail(screenId, &at)) return {0, 0, 0, 0, false};
    const tbx::Rect client = OutlineClient();
    return {client.left + at.h - 2, client.top + at.v + 20, OutlineFrameRgb(highlighted), 6, false};
}

tbx::HWND BrowserHandle() { return lv6::EditorFrame::HandleOf(lv6::WindowLayer.mediaBrowserWindow); }

tbx::Rect BrowserCell(int i) {
    const int columns = lv6::LastMediaColumn() + 1;
    tbx::Rect r{};
    // No columns would mean dividing by zero below, so the empty rectangle is returned first.
    if (columns < 1 || i > lv6::MediaBrowserList.last) return r;
    // With 4 columns and the first row shown being 1, entry 6 is in list row 1, so it lands in
    // shown row 0, column 2. An entry above the scroll gets a negative row.
    lv6::GetMediaCellRect(static_cast<std::int16_t>(i / columns - lv6::MediaBrowserFirstRow),
                          static_cast<std::int16_t>(i % columns), &r);
    return r;
}

bool BrowserShown(const QImage& screen) {
    const tbx::HWND browser = BrowserHandle();
    if (!browser || !tbx::IsHostWindowVisible(browser) || !tbx::EmptyRect(tbx::HostUpdateBounds(browser))) return false;
    // An empty list is not accepted as shown, since there would be no cell to compare.
    if (lv6::MediaBrowserList.last < 0) return false;
    std::vector<lv6test::Mark> marks;
    for (int i = 0; i <= lv6::MediaBrowserList.last; ++i) {
        const tbx::Rect r = BrowserCell(i);
        if (tbx::EmptyRect(r)) return false;
        marks.push_back(PortMark(browser, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        marks.push_back(PortMark(browser, r.left + 3, r.top + 3));
        // The right and bottom edges lie just outside the cell, so 4 back is the same inset as 3
        // in from the left and top.
        marks.push_back(PortMark(browser, r.right - 4, r.bottom - 4));
    }
    return lv6test::Shows(screen, marks);
}

bool PickedSelected(int picked) {
    for (int i = 0; i <= lv6::MediaBrowserList.last; ++i) {
        const std::int16_t media = lv6::MediaIndexFromId(lv6::MediaBrowserList.ids[static_cast<std::size_t>(i)]);
        // Each entry must be selected exactly when it is the picked one, and an entry whose media
        // is gone fails the test. A picked value outside the list, such as -1, therefore asks that
        // nothing is selected.
        if (media < 0 || (lv6::MediaListAt(media).BrowserSelected() != 0) != (i == picked)) return false;
    }
    return true;
}

// --- The command editor ---------------------------------------------------------

tbx::HWND CommandEditorHandle() { return lv6::CommandEditor().window; }

std::int16_t CommandIndex(std::uint16_t id) { return lv6::CommandIndexFromId(id); }

namespace {

// The outline's kind of a screen's command rows.
constexpr std::uint16_t kScreenCommandRow = 8;

// The script control is shown and the keys go to it: its view has the
// focus.
bool ScriptTakesKeys() {
    if (lv6::ScriptEditorActive == 0 || !lv6::ScriptEditorControl) return false;
    // The focus may sit on a child inside the text view, so its parents are tried as well.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (qobject_cast<QTextEdit*>(w)) return true;
    return false;
}

}  // namespace

int CommandRow(std::uint16_t id) {
    // The search starts at the first visible item, so a command scrolled off the top gives -1.
    // There is no lower limit: a row below the window's bottom still gets its number.
    for (int i = lv6::OutlineFirstVisible; i <= lv6::OutlineItems.last; ++i) {
        const lv6::OutlineItem& item = lv6::OutlineItems.items[static_cast<std::size_t>(i)];
        // The kind is checked along with the id, because an item of another kind may carry the
        // same number.
        if (item.kind == kScreenCommandRow && item.id == id) return i - lv6::OutlineFirstVisible;
    }
    return -1;
}

void OpenOutlineOnScreenCommands() {
    const std::int16_t screen = lv6::ScreenIndexFromId(edit_tour_scene::kEditedScreenId);
    if (screen >= 0) {
        // The unfolding flags are set before the menu command is posted, so they are already in
        // place when the outline opens. A missing screen or sequence is skipped and the outline
        // opens all the same.
        lv6::ScreenListAt(screen).SetOutlineFlag2(1);
        const std::int16_t sequence = lv6::SequenceIndexFromId(lv6::ScreenListAt(screen).SequenceId());
        if (sequence >= 0) lv6::SequenceListAt(sequence).SetOutlineFlag1(1);
    }
    PostToFrame(tbx::WM_COMMAND, lv6::kMenuOutline);
}

bool Editing(std::uint16_t id) {
    // The test for a negative index keeps an unknown id from matching when nothing is edited, as
    // both would be -1. The working copy's own id must agree too, so the index alone is not
    // enough.
    return lv6::CommandEditorIsOpen() && lv6::EditedCommandIndex >= 0 && lv6::EditedCommandIndex == CommandIndex(id) &&
           lv6::EditedCommand.Id() == id;
}

std::string EditorClick(const tbx::Rect& r) {
    const tbx::Rect client = tbx::GetHostClientScreenRect(CommandEditorHandle());
    return ClickAt(client.left + (r.left + r.right) / 2, client.top + (r.top + r.bottom) / 2);
}

bool EditorShows(const QImage& screen, const tbx::Rect& r) {
    const tbx::HWND editor = CommandEditorHandle();
    if (!editor || !tbx::IsHostWindowVisible(editor) || !tbx::EmptyRect(tbx::HostUpdateBounds(editor))) return false;
    const tbx::GrafPtr port = tbx::GetNativeWindowPort(editor);
    // An empty rectangle has no first pixel to compare with, so it is refused before the port is
    // read.
    if (!port || tbx::EmptyRect(r)) return false;
    const std::uint32_t first = tbx::ReadPixel(port->pixMap, r.left, r.top) & 0xFFFFFF;
    bool varied = false;
    // The scan stops at the first pixel that differs from the top-left one; only a rectangle of a
    // single colour is read to its end.
    for (int v = r.top; v < r.bottom && !varied; ++v)
        for (int h = r.left; h < r.right && !varied; ++h) varied = (tbx::ReadPixel(port->pixMap, h, v) & 0xFFFFFF) != first;
    const int midH = (r.left + r.right) / 2, midV = (r.top + r.bottom) / 2;
    return varied && lv6test::Shows(screen, {PortMark(editor, r.left + 1, r.top + 1), PortMark(editor, midH, midV),
                                             PortMark(editor, r.right - 2, r.bottom - 2)});
}

std::string ScriptText() { return lv6::ScriptEditorControl ? lv6::ScriptEditorControl->Text() : std::string(); }

void TypeIntoScript(TourBase& tour, const std::string& typing) {
    // The band is in the editor's port coordinates, so the client's place on the screen is added.
    // The click lands 40 across and 20 down from the band's corner.
    const tbx::Rect band = lv6::CommandEditorRects().scriptBand;
    const tbx::Rect client = tbx::GetHostClientScreenRect(CommandEditorHandle());
    const std::string click = "mousemove " + std::to_string(client.left + band.left + 40) + " " +
                              std::to_string(client.top + band.top + 20) + " click 1";
    // The typing waits for the focus and for a quiet editor, otherwise its first keys could go to
    // whatever had the focus before the click.
    tour.steps.Start({{click, [] { return ScriptTakesKeys() && Quiet(); }}, {typing, nullptr}});
}

// --- A popup's item chosen -----------------------------------------------------

PopupAnswer::PopupAnswer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
}

void PopupAnswer::Start(const std::string& item) {
    item_ = QString::fromStdString(item);
    // Clearing this makes Done false again until the new item has been clicked, so one object can
    // answer several popups in turn.
    clicked_ = false;
    timer_.start(50);
}

void PopupAnswer::Step() {
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // No menu yet is not a failure: the timer keeps running and looks again 50 ms later.
    if (!menu || !menu->isVisible()) return;
    for (QAction* action : menu->actions()) {
        // The text must match exactly, with any mnemonic ampersand the action's text holds. When
        // no item matches, the timer goes on trying.
        if (action->text() != item_) continue;
        // The item's geometry is in the menu's own coordinates, so it is mapped to the screen for
        // the pointer.
        const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
        input_.Start("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1");
        clicked_ = true;
        // Stopping here keeps later ticks from sending a second click while the menu is still
        // closing.
        timer_.stop();
        return;
    }
}

}  // namespace edit_tour
