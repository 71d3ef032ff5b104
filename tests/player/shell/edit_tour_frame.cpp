// The frame alone, player_edit_tour's run without a mode (edit_tour_modes.h),
// on a plain scenario. Once the scene window shows the screen's colour where
// the scene's corner lies and the screen has come to rest, saves the screen
// (edit_frame.png) and what the test needs to read it (edit_frame.txt): the
// scene window's client on the screen (left top), its scroll values (h v),
// its view (left top right bottom), the margin checker's two colours (hex)
// and the titles of the frame's menu bar; then closes the frame as a person
// would.

#include <QElapsedTimer>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "player/model/interface_resources.h"
#include "player/shell/scene_strip.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::frame_tour {
namespace {

struct FrameTour {
    std::string out;
    QRgb screenColour = 0;
    bool saved = false;
    bool failed = false;
    bool closing = false;
    lv6test::ScreenRest rest;
    QElapsedTimer sinceStart;
};

void FrameStep(FrameTour& tour) {
    if (tour.closing) return;
    if (!tour.sinceStart.isValid()) tour.sinceStart.start();
    const tbx::HWND scene = SceneHandle();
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
    PostToFrame(tbx::WM_CLOSE, 0);
}

}  // namespace

int Run(const char* scenario, const char* out, QRgb screen) {
    FrameTour tour;
    tour.out = out;
    tour.screenColour = screen;
    lv6::SetEditorTurnHook([&tour] { FrameStep(tour); });
    const int status = lv6::ProgramMainWithEditing({"--edit", scenario});
    lv6::SetEditorTurnHook(nullptr);
    std::printf("status %d, saved %d\n", status, tour.saved ? 1 : 0);
    return status == 0 && !tour.failed && tour.saved ? 0 : 1;
}

}  // namespace edit_tour::frame_tour
