// The "damaged" mode of player_edit_tour (edit_tour_modes.h) opens a file
// the editor cannot read: once the message box shows and the screen rests,
// the screen (edit_damaged_box.png), the box's text, how many of its pixels
// the screen does not show as the box draws them, and whether a progress
// window is left; OK is pressed, and once the screen rests again
// (edit_damaged_after.png) whether a document is open and File > Open can
// be chosen; then the frame closes. What the test needs goes to
// edit_damaged.txt.

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "player/model/seams.h"
#include "player/shell/editor_frame.h"
#include "player/shell/load_progress.h"
#include "player/shell/window_layer.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::damaged_tour {
namespace {

struct DamagedTour {
    std::string out;
    std::ofstream info;
    int boxes = 0;
    bool failed = false;
    bool closing = false;
    lv6test::ScreenRest rest;
    QElapsedTimer since;
};

// The box as it draws itself against the screen where it stands.
int BoxPixelsNotShown(QMessageBox* box) {
    const QImage drawn = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect at(box->mapToGlobal(QPoint(0, 0)), box->size());
    const QImage shown = lv6test::GrabScreen(at.left(), at.top(), at.right() + 1, at.bottom() + 1);
    if (drawn.size() != shown.size()) return drawn.width() * drawn.height();
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) differing += (drawn.pixel(x, y) & 0xFFFFFF) != (shown.pixel(x, y) & 0xFFFFFF);
    return differing;
}

void WatchForDamagedBox(DamagedTour& tour) {
    lv6test::WatchMessageBoxes([&tour](QMessageBox* box) {
        if (!lv6test::SaveScreenPicture(tour.out + "/edit_damaged_box.png")) tour.failed = true;
        std::string text = box->text().toStdString();
        std::replace(text.begin(), text.end(), '\n', '|');
        tour.info << "box_text " << text << "\n";
        tour.info << "box_title " << box->windowTitle().toStdString() << "\n";
        tour.info << "box_warns " << (box->icon() == QMessageBox::Warning ? 1 : 0) << "\n";
        tour.info << "box_hidden_pixels " << BoxPixelsNotShown(box) << "\n";
        const tbx::HWND progress = lv6::LoadProgressWindow();
        tour.info << "progress_shown " << (progress && tbx::IsHostWindowVisible(progress) ? 1 : 0) << "\n";
        tour.info.flush();
        ++tour.boxes;
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    });
}

// The editor's turns once the file was refused: the frame with nothing
// open, then closed.
void DamagedStep(DamagedTour& tour) {
    if (tour.closing) return;
    if (!tour.since.isValid()) tour.since.start();
    const bool late = tour.since.elapsed() > lv6test::kTourStateDeadlineMs;
    if (tour.boxes == 0 && !late) return;
    if (!tour.rest.Settled() && !late) return;
    if (tour.boxes == 0) {
        std::fprintf(stderr, "the editor showed no message in time\n");
        tour.failed = true;
    }
    if (!lv6test::SavePicture(tour.rest.Last(), tour.out + "/edit_damaged_after.png")) tour.failed = true;
    const tbx::HWND frame = lv6::EditorFrame::HandleOf(lv6::EditorWindows().FrameClient());
    tour.info << "document_open " << int{lv6::DocumentOpen} << "\n";
    tour.info << "open_enabled " << (tbx::IsHostMenuItemEnabled(frame, lv6::kMenuOpen) ? 1 : 0) << "\n";
    tour.info << "boxes " << tour.boxes << "\n";
    tour.info.flush();
    tour.closing = true;
    PostToFrame(tbx::WM_CLOSE, 0);
}

}  // namespace

int Run(const char* file, const char* out) {
    DamagedTour tour;
    tour.out = out;
    tour.info.open(tour.out + "/edit_damaged.txt", std::ios::trunc);
    WatchForDamagedBox(tour);
    lv6::SetEditorTurnHook([&tour] { DamagedStep(tour); });
    const int status = lv6::ProgramMainWithEditing({"--edit", file});
    lv6::SetEditorTurnHook(nullptr);
    std::printf("status %d, boxes %d\n", status, tour.boxes);
    return status == 0 && !tour.failed && tour.boxes == 1 ? 0 : 1;
}

}  // namespace edit_tour::damaged_tour
