// Shows the sample panel in a real window, filled as the bench would fill
// it, and saves what the screen shows; then a file dialog as the bench opens
// one, saved with the texts it shows; then a save over a file that is there:
// bench_tour ui-screenshot <panel folder> <output folder> writes sample_panel.png,
// file_dialog.png, file_dialog.txt, file_dialog_list.txt and
// file_dialog_overwrite.txt.

#include <QtCore/QAbstractItemModel>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtGui/QStyleHints>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/rte/clock.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/callbacks.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"
#include "support/ui/picture_content.h"

namespace ui_screenshot {

namespace {

void DrawArm(int p, int c) {
    CanvasStartBatchDraw(p, c);
    CanvasClear(p, c, VAL_ENTIRE_OBJECT);
    // Base, arm and motor, in the colours of the bench drawings.
    SetCtrlAttribute(p, c, ATTR_PEN_COLOR, VAL_LT_GRAY);
    SetCtrlAttribute(p, c, ATTR_PEN_FILL_COLOR, VAL_YELLOW);
    CanvasDrawRect(p, c, MakeRect(122, 20, 10, 280), DRAW_FRAME_AND_INTERIOR);
    SetCtrlAttribute(p, c, ATTR_PEN_COLOR, VAL_GRAY);
    SetCtrlAttribute(p, c, ATTR_PEN_FILL_COLOR, VAL_BLACK);
    CanvasDrawRect(p, c, MakeRect(50, 30, 30, 60), DRAW_FRAME_AND_INTERIOR);
    SetCtrlAttribute(p, c, ATTR_PEN_FILL_COLOR, VAL_GRAY);
    CanvasDrawRect(p, c, MakeRect(58, 90, 12, 150), DRAW_FRAME_AND_INTERIOR);
    SetCtrlAttribute(p, c, ATTR_PEN_COLOR, VAL_LT_GRAY);
    SetCtrlAttribute(p, c, ATTR_PEN_FILL_COLOR, VAL_LT_GRAY);
    const Point arm[] = {MakePoint(196, 112), MakePoint(206, 122), MakePoint(300, 28), MakePoint(290, 18)};
    CanvasDrawPoly(p, c, 4, arm, 1, DRAW_FRAME_AND_INTERIOR);
    CanvasDrawOval(p, c, MakeRect(100, 184, 34, 34), DRAW_FRAME_AND_INTERIOR);
    SetCtrlAttribute(p, c, ATTR_PEN_COLOR, VAL_BLACK);
    SetCtrlAttribute(p, c, ATTR_PEN_FILL_COLOR, VAL_WHITE);
    CanvasDrawOval(p, c, MakeRect(110, 194, 14, 14), DRAW_FRAME_AND_INTERIOR);
    // The angle, its arc and its label.
    SetCtrlAttribute(p, c, ATTR_PEN_COLOR, 0x008000);
    SetCtrlAttribute(p, c, ATTR_PEN_FILL_COLOR, 0x008000);
    CanvasDrawLine(p, c, MakePoint(201, 117), MakePoint(310, 117));
    CanvasDrawArc(p, c, MakeRect(57, 141, 120, 120), 0, 450, DRAW_FRAME);
    const Point head[] = {MakePoint(310, 114), MakePoint(310, 120), MakePoint(318, 117)};
    CanvasDrawPoly(p, c, 3, head, 1, DRAW_FRAME_AND_INTERIOR);
    SetCtrlAttribute(p, c, ATTR_PEN_FILL_COLOR, VAL_TRANSPARENT);
    CanvasDrawTextAtPoint(p, c, "Theta = 45\xB0", "NIAppMetaFont", MakePoint(262, 88), ALIGN_CENTER_RIGHT);
    CanvasEndBatchDraw(p, c);
}

void PlotResponse(int p, int g) {
    const int n = 100;
    int t[n], setPoint[n], position[n];
    for (int i = 0; i < n; ++i) {
        t[i] = 10 * i;
        setPoint[i] = i < 10 ? 1000 : 2000;
        const double s = (t[i] - 100) / 1000.0;
        position[i] = i < 10 ? 1000
                             : static_cast<int>(2000 - 1000 * std::exp(-s / 0.08) * std::cos(s * 40) );
    }
    PlotXY(p, g, t, setPoint, n, VAL_INTEGER, VAL_INTEGER, PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, 1, VAL_GRAY);
    const int pos = PlotXY(p, g, t, position, n, VAL_INTEGER, VAL_INTEGER, PLOT_CONNECTED_POINTS,
                           POINT_SMALL_SOLID_CIRCLE, LINE_SOLID, 4, 0x008000);
    const int zero[] = {0, 0};
    const int ends[] = {0, t[n - 1]};
    const int z = PlotXY(p, g, ends, zero, 2, VAL_INTEGER, VAL_INTEGER, PLOT_THIN_LINE, POINT_SIMPLE_DOT,
                         LINE_DASH_DOT, 1, 0xFF0000);
    SetPlotAttribute(p, g, z, ATTR_PLOT_YAXIS, VAL_RIGHT_YAXIS);
    SetAxisScalingMode(p, g, VAL_RIGHT_YAXIS, VAL_MANUAL, -250, 250);
    SetGraphCursorIndex(p, g, 1, pos, 30);
}

// The screen inside the rectangle.
QImage Grab(const QRect& area) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage() : QImage();
}

// Once the file dialog is up, painted and at rest on the screen (the same
// picture on three looks in a row, or as it is past a generous deadline):
// its picture, and every text it shows (labels, buttons, the places on its
// side), one a line; then it is cancelled.
void SaveFileDialog(const std::string& out, bool* saved, double since = 0, QImage last = {}, int same = 0) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    const bool up = dialog && dialog->isVisible();
    if (since == 0) since = Timer();
    if (up) {
        const QImage now = Grab(dialog->frameGeometry());
        same = testsupport::PictureHasContent(now) && now == last ? same + 1 : 0;
        last = now;
    }
    if ((!up || same < 2) && Timer() - since < 30.0) {
        QTimer::singleShot(50, [=] { SaveFileDialog(out, saved, since, last, same); });
        return;
    }
    if (!up) return;
    std::ofstream texts(out + "/file_dialog.txt");
    texts << dialog->windowTitle().toStdString() << "\n";
    for (const QLabel* l : dialog->findChildren<QLabel*>()) {
        if (l->isVisible()) texts << l->text().toStdString() << "\n";
    }
    for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->isVisible()) texts << b->text().toStdString() << "\n" << b->toolTip().toStdString() << "\n";
    }
    if (const auto* side = dialog->findChild<QListView*>(QStringLiteral("sidebar"))) {
        for (int r = 0; side->model() && r < side->model()->rowCount(); ++r)
            texts << side->model()->index(r, 0).data().toString().toStdString() << "\n";
    }
    const QRect frame = dialog->frameGeometry();
    const QPixmap picture = dialog->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    *saved = picture.save(QString::fromStdString(out + "/file_dialog.png")) && texts.good();
    dialog->reject();
}

// Once the file dialog lists `rows` entries: each row's cells,
// tab-separated, one a line; then for each column a line "width <shown>
// <needed>" (the widest its head and cells ask for); then it is cancelled.
void SaveFileList(const std::string& out, int rows, bool* saved, double since = 0) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* list = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    const bool ready = list && list->isVisible() && model && model->rowCount(list->rootIndex()) >= rows;
    if (since == 0) since = Timer();
    if (!ready && Timer() - since < 30.0) {
        QTimer::singleShot(50, [=] { SaveFileList(out, rows, saved, since); });
        return;
    }
    if (!ready) return;
    std::ofstream texts(out + "/file_dialog_list.txt");
    const QModelIndex root = list->rootIndex();
    const int columns = model->columnCount(root);
    std::vector<int> needed(static_cast<std::size_t>(columns), 0);
    // A cell's text is cut once the column leaves less than the style's
    // text margins around it (and the icon, in the first column).
    const QFontMetrics metrics(list->font());
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (int c = 0; c < columns; ++c) needed[static_cast<std::size_t>(c)] = list->header()->sectionSizeHint(c);
    for (int r = 0; r < model->rowCount(root); ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString cell = model->index(r, c, root).data().toString();
            texts << (c ? "\t" : "") << cell.toStdString();
            const int icon = c == 0 ? list->iconSize().width() + 2 * margin : 0;
            needed[static_cast<std::size_t>(c)] =
                std::max(needed[static_cast<std::size_t>(c)], metrics.horizontalAdvance(cell) + 2 * margin + icon);
        }
        texts << "\n";
    }
    for (int c = 0; c < columns; ++c) texts << "width " << list->columnWidth(c) << " " << needed[static_cast<std::size_t>(c)] << "\n";
    *saved = texts.good();
    dialog->reject();
}

// A save over a file that is there, in the real dialogs: once the file
// dialog shows, the file's name is typed and accepted; each question box
// that comes is noted in file_dialog_overwrite.txt ("question: " and its
// text) and answered "Non"; once the file dialog shows again, the name it
// proposes is noted ("again: " and the name) and it is cancelled.
void SaveOverAFile(const std::string& out, const QString& name, bool* done, int stage = 0, double since = 0) {
    if (since == 0) since = Timer();
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    auto* box = qobject_cast<QMessageBox*>(modal);
    auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    std::ofstream notes(out + "/file_dialog_overwrite.txt", stage == 0 ? std::ios::trunc : std::ios::app);
    if (box && box->isVisible()) {
        notes << "question: " << box->text().toStdString() << "\n";
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::NoRole) b->click();
        stage = 2;
    } else if (edit && dialog->isVisible() && stage == 0) {
        // Looked at again before the dialog acts: a question of its own
        // would hold the accept in its own loop.
        QTimer::singleShot(50, [=] { SaveOverAFile(out, name, done, 1, since); });
        edit->setText(name);
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        return;
    } else if (edit && dialog->isVisible() && stage == 2) {
        notes << "again: " << edit->text().toStdString() << "\n";
        *done = true;
        dialog->reject();
        return;
    }
    if (Timer() - since < 30.0) QTimer::singleShot(50, [=] { SaveOverAFile(out, name, done, stage, since); });
}

}  // namespace

int Run(int argc, char** argv) {
    if (argc != 3 || !InitCVIRTE(0, argv, 0)) {
        std::fprintf(stderr, "usage: bench_tour ui-screenshot <panel folder> <output folder>\n");
        return 2;
    }
    rte::ui::SetPanelDirectory(argv[1]);
    for (const char* name : {"UiTestSwitch", "UiTestTick", "UiTestGraph", "UiTestButton"})
        rte::ui::RegisterCallback(name, [](int, int, int, void*, int, int) { return 0; });
    const int p = LoadPanel(0, "UiTest.uir", 1);
    if (p <= 0) {
        std::fprintf(stderr, "the sample panel does not load: %s\n", GetUIErrorString(p));
        return 1;
    }
    SetCtrlVal(p, 4, 150);
    SetCtrlVal(p, 5, 2.5);
    SetCtrlVal(p, 6, 1);
    SetCtrlVal(p, 7, "KORDAX");
    SetCtrlVal(p, 10, 1);
    SetCtrlVal(p, 11, 1);
    SetCtrlVal(p, 8, "Acquisition termin\xE9\x65 : 100 mesures.");
    ResetTextBox(p, 9, "1er d\xE9passement   :  12.5 % \xE0 210 ms\nEcart de position :   0.0\xB0\n\n"
                       "Temps de r\xE9ponse \xE0 5% : 380 ms.");
    SetCtrlAttribute(p, 16, ATTR_VISIBLE, 0);
    PlotResponse(p, 13);
    DisplayPanel(p);
    DrawArm(p, 14);
    // Saved once the window system has mapped and painted the window: the
    // same picture, not one flat colour, on three looks in a row (a caret
    // that does not blink lets it rest).
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    const std::string out = argv[2];
    const double start = Timer();
    QImage last;
    for (int same = 0; same < 2;) {
        for (const double look = Timer(); Timer() - look < 0.1;) {
            int panel, control;
            GetUserEvent(0, &panel, &control);
        }
        const int saved = SavePanelPicture(p, out + "/sample_panel.png");
        if (saved < 0) {
            std::fprintf(stderr, "cannot save the sample panel: %s\n", GetUIErrorString(saved));
            return 1;
        }
        const QImage picture(QString::fromStdString(out + "/sample_panel.png"));
        same = testsupport::PictureHasContent(picture) && picture == last ? same + 1 : 0;
        last = picture;
        if (same < 2 && Timer() - start > 30.0) {
            std::fprintf(stderr, "the sample panel did not come to rest in time\n");
            return 1;
        }
    }

    // A curve to load, as the response window asks for one.
    bool dialogSaved = false;
    QTimer::singleShot(0, [&] { SaveFileDialog(out, &dialogSaved); });
    std::string chosen;
    const int answer = FileSelectPopup(out, "*.dyn", "*.dyn", "CHARGER UNE REPONSE", FILE_BUTTON_LOAD, 1, 1, 1, 0,
                                       &chosen);
    if (answer != FILE_NONE_SELECTED || !dialogSaved) {
        std::fprintf(stderr, "the file dialog was not saved (answer %d)\n", answer);
        return 1;
    }

    // A folder of curves and other files, as a person's may hold.
    const std::string folder = out + "/courbes";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/Anciennes courbes");
    std::ofstream(folder + "/Reponse echelon 30 degres KP 190.dyn", std::ios::binary) << std::string(65168, '\x01');
    std::ofstream(folder + "/vide.dyn", std::ios::binary) << "x";
    std::ofstream(folder + "/notes.inconnu", std::ios::binary) << std::string(300, '\x02');
    std::ofstream(folder + "/grand.dyn", std::ios::binary) << std::string(3 * 1024 * 1024 + 5, '\x03');
    bool listSaved = false;
    QTimer::singleShot(0, [&] { SaveFileList(out, 5, &listSaved); });
    const int second = FileSelectPopup(folder, "*.*", "", "CHARGER UNE REPONSE", FILE_BUTTON_LOAD, 0, 0, 1, 0, &chosen);
    if (second != FILE_NONE_SELECTED || !listSaved) {
        std::filesystem::remove_all(folder);
        std::fprintf(stderr, "the file list was not saved (answer %d)\n", second);
        return 1;
    }

    // A curve saved over one of the folder's, its name typed whole in
    // capitals.
    bool overwriteDone = false;
    QTimer::singleShot(0, [&] { SaveOverAFile(out, QStringLiteral("VIDE.DYN"), &overwriteDone); });
    const int third = FileSelectPopup(folder, "*.dyn", "*.dyn", "SAUVEZ LA REPONSE COURANTE", FILE_BUTTON_SAVE, 0, 1, 1,
                                      0, &chosen);
    std::filesystem::remove_all(folder);
    if (third != FILE_NONE_SELECTED || !overwriteDone) {
        std::fprintf(stderr, "the save over a file was not answered (answer %d)\n", third);
        return 1;
    }
    return 0;
}

}  // namespace ui_screenshot
