#pragma once
// What the modes of player_edit_tour share: what every tour of shots keeps
// and its turn (StepShots), the run of the editor with a mode's steps
// (RunShots), the preferences the modes start from, the input words of a
// click, a drag or a double-click, and where the editor's windows show
// what the modes look at on the screen.

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "player/authoring/editor_main.h"
#include "player/authoring/stage/command_path.h"
#include "player/model/object_records.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/system_folders.h"
#include "support/player/tour_support.h"

class QTextEdit;
class QWidget;

namespace edit_tour {

std::string Hex(QRgb rgb);
QRgb RgbOf(tbx::RGBColor c);
// The menu bar's titles, from the frame's widgets.
std::string MenuTitles();
tbx::HWND SceneHandle();
void PostToFrame(std::uint32_t message, tbx::WPARAM wParam);

// --- What every tour of shots keeps -------------------------------------

struct TourBase {
    std::string out;
    // The scenario opened.
    std::string scenario;
    bool started = false;
    bool failed = false;
    bool closing = false;
    int saved = 0;
    lv6test::ScreenRest rest;
    lv6test::ScreenInput input;
    // Input of several steps, each begun once the editor has taken the
    // one before.
    lv6test::StagedInput steps;
    lv6test::StagedDrag drag;
    QElapsedTimer sinceStep;
    std::ofstream info;
    // The editor's loop turns; a drag's own loop does not turn it.
    int turns = 0;
    int seenTurns = -1;
    // The window system's events taken in by a busy editor, at the last turn.
    std::uint64_t busyAtTurn = 0;
};

// The editor follows the button in a loop of its own (a drag, a held bar
// arrow): the press taken, and the editor taking in the window system's
// events from inside that loop since its own loop last turned.
bool InOwnLoop(TourBase& tour);
// The editor is back in its loop with nothing of the person's left to
// take: the button up, no message waiting. Asked from the tour's turn, it
// says the last input has been handled whole.
bool Quiet();
void Info(TourBase& tour, const std::string& key, const std::vector<int>& values);
void InfoRect(TourBase& tour, const std::string& key, const tbx::Rect& r);
// Where the scene window shows the stage: its client's left and top on the
// screen, and its scroll (h v).
void InfoScene(TourBase& tour, const std::string& key);

// One turn of a tour: once the scene window shows, starts the shot, waits
// for its state (past the deadline the picture is saved as it is and the
// run fails), saves it as <prefix><name>.png, notes what the test needs,
// and after the last shot or a failure closes the frame.
template <typename Tour>
void StepShots(Tour& tour, const char* const names[], const char* prefix, void (*start)(Tour&), bool (*shows)(Tour&),
               void (*noteAfter)(Tour&)) {
    using Shot = decltype(tour.shot);
    ++tour.turns;
    if (tour.closing) return;
    if (!tour.sinceStep.isValid()) tour.sinceStep.start();
    const tbx::HWND scene = SceneHandle();
    if (!lv6test::PlayerWindowShown(scene && tbx::IsHostWindowVisible(scene), tour.sinceStep)) return;
    if (!tour.started) {
        tour.started = true;
        start(tour);
        tour.rest.Restart();
        tour.sinceStep.start();
    }
    tour.steps.Poll();
    if (tour.steps.Failed()) tour.failed = true;
    const bool settled = tour.rest.Settled();
    if (!settled || !tour.steps.Done() || !shows(tour)) {
        if (tour.sinceStep.elapsed() < lv6test::kTourStateDeadlineMs) return;
        std::fprintf(stderr, "the editor did not show the %s state in time\n", names[static_cast<int>(tour.shot)]);
        tour.failed = true;
    }
    const std::string name = names[static_cast<int>(tour.shot)];
    if (lv6test::SavePicture(tour.rest.Last(), tour.out + "/" + prefix + name + ".png"))
        ++tour.saved;
    else
        tour.failed = true;
    noteAfter(tour);
    tour.shot = static_cast<Shot>(static_cast<int>(tour.shot) + 1);
    tour.started = false;
    if (tour.shot != Shot::Done && !tour.failed) return;
    if (lv6::IsEditingCommandPath()) lv6::EndCommandPathEditing(false);
    tour.closing = true;
    PostToFrame(tbx::WM_CLOSE, 0);
}

// One shot run: the preferences written (when a writer is given) in a
// folder beside the scenario, the editor run with the step on each turn,
// its notes in <out>/<infoName>, and the shots counted. 0 once every
// picture was saved and the editor ended by itself.
template <typename Tour, typename ShotEnum>
int RunShots(const char* scenario, const char* out, const char* infoName, bool (*writePreferences)(const std::string&),
             void (*step)(Tour&)) {
    const std::string preferences = std::filesystem::path(scenario).parent_path().string() + "/preferences";
    if (writePreferences) {
        if (!writePreferences(preferences)) {
            std::fprintf(stderr, "cannot write the preferences in %s\n", preferences.c_str());
            return 1;
        }
        tbx::SetPreferencesFolderOverride(preferences);
    }
    Tour tour;
    tour.out = out;
    tour.scenario = scenario;
    tour.info.open(tour.out + "/" + infoName, std::ios::trunc);
    lv6::SetEditorTurnHook([&tour, step] { step(tour); });
    const int status = lv6::ProgramMainWithEditing({"--edit", scenario});
    lv6::SetEditorTurnHook(nullptr);
    constexpr int kShots = static_cast<int>(ShotEnum::Done);
    std::printf("status %d, saved %d of %d\n", status, tour.saved, kShots);
    return status == 0 && !tour.failed && tour.saved == kShots ? 0 : 1;
}

// What StepShots takes of a mode: its shots' names, the prefix of their
// pictures, and how each starts, shows and is noted.
template <typename Tour>
struct ShotSteps {
    const char* const* names;
    const char* prefix;
    void (*start)(Tour&);
    bool (*shows)(Tour&);
    void (*noteAfter)(Tour&);
};

// RunShots with StepShots of the mode's steps on each turn.
template <typename Tour, typename ShotEnum>
int RunShots(const char* scenario, const char* out, const char* infoName, bool (*writePreferences)(const std::string&),
             const ShotSteps<Tour>& steps) {
    static ShotSteps<Tour> current;
    current = steps;
    return RunShots<Tour, ShotEnum>(scenario, out, infoName, writePreferences, [](Tour& tour) {
        StepShots(tour, current.names, current.prefix, current.start, current.shows, current.noteAfter);
    });
}

// --- The preferences the modes start from ---------------------------------

// The settings as they stand, as the preferences file the editor reads.
bool SavePreferences(const std::string& folder);
// Guides, grid and rulers shown, the guides in a colour of their own, and
// the model's undo on.
bool WritePreferences(const std::string& folder);
// The tools in their own window, the rulers off.
bool WriteToolsPreferences(const std::string& folder);
// No rulers, grid or guides over the objects, the model's undo on.
bool WriteSectionsPreferences(const std::string& folder);
// The conditions box tall, the screen's commands in the outline, the
// help panes hidden until their toggle shows them.
bool WriteCommandPreferences(const std::string& folder);
// The sections' preferences with the labels shown and the tools in their
// own window.
bool WriteObjectsPreferences(const std::string& folder);

// --- Input words ------------------------------------------------------------

// A click at a screen point, or other words after the move there.
std::string ClickAt(int h, int v);
std::string ClickAt(const QPoint& p, const std::string& then = "click 1");
// Both clicks at once: however late the editor takes them, the window
// system stamps them well within a double-click's time.
std::string DoubleClickAt(const QPoint& p);
// The drag's moves in steps, by (dh, dv) stage pixels from the screen
// point.
std::string Moves(const QPoint& from, int dh, int dv);

// A popup's item chosen as a person does: once the menu shows, the pointer
// moves onto the item and clicks. A timer drives it, so it goes on inside
// the menu's own loop.
class PopupAnswer {
public:
    PopupAnswer();
    void Start(const std::string& item);
    bool Done() { return clicked_ && input_.Done(); }

private:
    void Step();

    QTimer timer_;
    lv6test::ScreenInput input_;
    QString item_;
    bool clicked_ = false;
};

// --- The scene window and the stage -------------------------------------------

tbx::Rect SceneClient();
// The screen point of a stage point.
QPoint OnScreen(int h, int v);
lv6test::Mark At(int h, int v, QRgb rgb, int tolerance = 40, bool absent = false);
// Painted: nothing left to paint in the scene window.
bool SceneShown();
// The window shows the stage the program rendered at the zoom: at points
// across the view the screen has the stage's pixel there.
bool WindowShowsStage(const QImage& screen);
// The toolkit's widget that shows a host window.
QWidget* WidgetOf(tbx::HWND window);
// The box a field of the editor is typed into, while it shows.
QTextEdit* EditBox();
// The keys go to the window's widget.
bool KeysGoTo(tbx::HWND window);
// The screen shows the window's port pixel at client point (h, v).
lv6test::Mark PortMark(tbx::HWND window, int h, int v);
// Painted, nothing left to paint, and on the screen as the port holds it
// at the points given.
bool WindowShown(tbx::HWND window, const QImage& screen, const std::vector<QPoint>& points);
QSize ClientSize(tbx::HWND window);
// The window's port pixel at client point (h, v); not a colour when it has
// no port.
QRgb PortRgb(tbx::HWND window, int h, int v);
// The port rows (at the window's middle column) in the colour.
std::vector<int> PortRowsIn(tbx::HWND window, QRgb rgb);
// The rows of a chain 22 apart (the icon list's bands), from the rows in
// the separators' colour: the header's rule stands apart.
std::vector<int> BandSeparators(const std::vector<int>& rows);

// --- Objects ------------------------------------------------------------------

// The two pictures of the sections' and the objects' scenes.
constexpr std::uint16_t kFirstId = 1;
constexpr std::uint16_t kSecondId = 2;

lv6::ObjectRecord* ObjectOf(std::uint16_t id);
// The object's centre on the screen.
QPoint ObjectCentre(std::uint16_t id);
bool BothSelected();
// A click on the first picture, then, once the editor has taken it, a
// Shift-click on the second; Shift let go once both are selected.
void SelectBoth(TourBase& tour);
// Every object of the screen shown is selected.
bool AllOnScreenSelected();
// The editing tour's copy, on the stage.
lv6::ObjectRecord* Copy();
tbx::Rect CopyOnStage();
// The copy's left edge where the program has it: its colour just inside,
// the screen's just outside (a quarter down, clear of the handles).
bool CopyEdgeShown(const QImage& screen);

// --- The tools, the palette, the outline and the media browser -------------------

tbx::HWND ToolsHandle();
// Painted, and on the screen as the port holds it: the icons of tool 1,
// tool 10, tool 3, previous and next, or the strip's first three.
bool ToolsShown(const QImage& screen, tbx::HWND window, bool docked);

tbx::HWND PaletteHandle();
tbx::Rect PaletteClient();
bool PalettePainted();
// A header from offscreen row `top`, shown at the scroll: rows 2 and 8 of
// the picture two pixels in (left of its arrow).
std::vector<lv6test::Mark> HeaderMarks(int top);
// The header picture's colour on a row.
QRgb HeaderRgb(int row);
// The screen shows the palette window's port where it shows offscreen
// point (h, row).
lv6test::Mark PaletteMark(int h, int row);
std::string HeaderClick(int section);
// Painted and on the screen as the port holds them: section 0's swatches
// and its ink menu.
bool SectionZeroShown(const QImage& screen);

tbx::HWND OutlineHandle();
tbx::Rect OutlineClient();
// A row's middle, well right of its name, on the screen.
QPoint OutlineRowPoint(int row);
// The thumbnail's top-left corner of a screen on page 1 (port
// coordinates): the first point of its name and picture, 13 above it. The
// window is narrow: one column, whose cells begin at x 15.
bool OutlineThumbnail(std::uint16_t screenId, tbx::Point* at);
// The frame picture's band colour: plain (left half) or highlighted.
QRgb OutlineFrameRgb(bool highlighted);
// Left of the thumbnail, inside the frame's band, on the screen.
lv6test::Mark OutlineFrameMark(std::uint16_t screenId, bool highlighted);

tbx::HWND BrowserHandle();
// The cell of list entry i as the browser lays it out now (port
// coordinates); empty past the list or the columns.
tbx::Rect BrowserCell(int i);
// Painted, and on the screen as the port holds it at each cell's centre
// and a few pixels inside its corners.
bool BrowserShown(const QImage& screen);
// Only the picked entry's media is selected.
bool PickedSelected(int picked);

// --- The command editor ---------------------------------------------------------

tbx::HWND CommandEditorHandle();
std::int16_t CommandIndex(std::uint16_t id);
// The outline's row of the screen's command, -1 when it shows none.
int CommandRow(std::uint16_t id);
// The outline opened with the edited screen's commands in view: its
// sequence and itself unfolded.
void OpenOutlineOnScreenCommands();
bool Editing(std::uint16_t id);
// A click on a rectangle of the editor's port: its centre on the screen.
std::string EditorClick(const tbx::Rect& r);
// Painted, holding more than one colour inside the rectangle of its port
// (a blank window fails), and on the screen as the port holds it there.
bool EditorShows(const QImage& screen, const tbx::Rect& r);
std::string ScriptText();
// A click in the script band, then, once the control takes the keys, the
// typing.
void TypeIntoScript(TourBase& tour, const std::string& typing);

}  // namespace edit_tour
