// player_edit_tour <scenario> <output folder> <screen colour, hex RRGGBB>
// LV6Player's editing mode (ProgramMainWithEditing with "--edit") in a real
// window on a virtual X display, on a plain scenario. Once the scene window
// shows the screen's colour where the scene's corner lies and the screen
// has come to rest, saves the screen (edit_frame.png) and what the test
// needs to read it (edit_frame.txt): the scene window's client on the
// screen (left top), its scroll values (h v), its view (left top right
// bottom), the margin checker's two colours (hex) and the titles of the
// frame's menu bar; then closes the frame as a person would. Past a
// generous deadline the picture is saved as it is and the run fails. Exits
// 0 when the picture was saved and the editor ended by itself.

#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/model/interface_resources.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/host_windows.h"
#include "support/player/tour_support.h"

namespace edit_tour_main {
namespace {

struct Tour {
    std::string out;
    QRgb screenColour = 0;
    bool saved = false;
    bool failed = false;
    bool closing = false;
    lv6test::ScreenRest rest;
    QElapsedTimer sinceStart;
};

std::string Hex(QRgb rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

QRgb RgbOf(tbx::RGBColor c) { return qRgb(c.red >> 8, c.green >> 8, c.blue >> 8); }

// The menu bar's titles, from the frame's widgets.
std::string MenuTitles() {
    std::string titles;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QMenuBar* bar : top->findChildren<QMenuBar*>())
            for (QAction* action : bar->actions()) titles += " " + action->text().toStdString();
    return titles;
}

void Step(Tour& tour) {
    if (tour.closing) return;
    if (!tour.sinceStart.isValid()) tour.sinceStart.start();
    const tbx::HWND scene = lv6::EditorFrame::HandleOf(lv6::WindowLayer.sceneWindow);
    if (!lv6test::PlayerWindowShown(scene && tbx::IsHostWindowVisible(scene), tour.sinceStart)) return;
    const tbx::Rect client = tbx::GetHostClientScreenRect(scene);
    std::int16_t h = 0, v = 0;
    lv6::GetSceneHScroll(nullptr, nullptr, &h);
    lv6::GetSceneVScroll(nullptr, nullptr, &v);
    // The scene's top-left corner, a few pixels in, where the screen shows.
    const std::vector<lv6test::Mark> marks = {{client.left + 5 - h, client.top + 5 - v, tour.screenColour, 6, false}};
    if (!tour.rest.Settled() || !lv6test::Shows(tour.rest.Last(), marks)) {
        if (tour.sinceStart.elapsed() < lv6test::kTourStateDeadlineMs) return;
        std::fprintf(stderr, "the scene window did not show the screen in time\n");
        tour.failed = true;
    }
    if (!lv6test::SaveScreenPicture(tour.out + "/edit_frame.png")) tour.failed = true;
    tbx::Rect view;
    lv6::GetSceneViewRect(&view);
    std::ofstream info(tour.out + "/edit_frame.txt", std::ios::trunc);
    info << client.left << " " << client.top << "\n"
         << h << " " << v << "\n"
         << view.left << " " << view.top << " " << view.right << " " << view.bottom << "\n"
         << Hex(qRgb(255, 255, 255)) << " " << Hex(RgbOf(lv6::ThemeColor(35))) << "\n"
         << MenuTitles() << "\n";
    tour.saved = true;
    tour.closing = true;
    tbx::PostHostMessage(lv6::EditorFrame::HandleOf(lv6::EditorWindows().FrameClient()), tbx::WM_CLOSE, 0, 0);
}

}  // namespace
}  // namespace edit_tour_main

int main(int argc, char** argv) {
    using namespace edit_tour_main;
    if (argc != 4) {
        std::fprintf(stderr, "usage: player_edit_tour <scenario> <output folder> <screen colour>\n");
        return 2;
    }
    Tour tour;
    tour.out = argv[2];
    tour.screenColour = static_cast<QRgb>(std::strtoul(argv[3], nullptr, 16));
    lv6::StartPlayerWithAuthoring();
    lv6::SetEditorTurnHook([&tour] { Step(tour); });
    const int status = lv6::ProgramMainWithEditing({"--edit", argv[1]});
    lv6::SetEditorTurnHook(nullptr);
    std::printf("status %d, saved %d\n", status, tour.saved ? 1 : 0);
    return status == 0 && !tour.failed && tour.saved ? 0 : 1;
}
