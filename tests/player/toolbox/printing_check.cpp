// The system's print dialog in a window system (a virtual X display, or
// the offscreen platform): shown in a real window, its picture saved for a
// person to look at, then answered by timers that act as the user. Printed
// to a file it gives a PDF of one page.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "player/toolbox/gworld.h"
#include "player/toolbox/printing.h"
#include "support/player/pdf_pages.h"
#include "support/player/qt_check_main.h"
#include "support/player/qt_modal_check.h"
#include "support/player/temp_dir.h"

namespace printing_check {
namespace {

std::string g_pictures = ".";

// The system's print dialog takes longer than ours to come up and draw.

bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }


// What the window shows: taken from the screen on X, so a window that never
// reached it is caught; drawn by the widget itself elsewhere.
QImage Shot(QWidget* window) {
    if (OnX()) {
        const QRect frame = window->geometry();
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .toImage();
    }
    return window->grab().toImage();
}

QAbstractButton* ButtonOfRole(QWidget* dialog, QDialogButtonBox::ButtonRole role) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    if (!box) return nullptr;
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == role && b->isVisible()) return b;
    return nullptr;
}

// The dialog drawn for real: many colours over the whole, and the accept
// button's label dark on a light face.
void ExpectDrawn(QWidget* dialog, const QImage& shot) {
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 250);
    EXPECT_GE(shot.height(), 150);
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y) & 0xFFFFFF);
    EXPECT_GE(colours.size(), 20) << "a plain window";
    QAbstractButton* accept = ButtonOfRole(dialog, QDialogButtonBox::AcceptRole);
    ASSERT_NE(accept, nullptr);
    const QRect face(accept->mapTo(dialog, QPoint(0, 0)), accept->size());
    int dark = 0, light = 0;
    for (int y = face.top(); y <= face.bottom(); ++y) {
        for (int x = face.left(); x <= face.right(); ++x) {
            const int grey = qGray(shot.pixel(x, y));
            if (grey < 100) ++dark;
            if (grey > 180) ++light;
        }
    }
    EXPECT_GT(dark, 15) << "no label on the button";
    EXPECT_GT(light, face.width() * face.height() / 2) << "no face to the button";
}

void SaveShot(const QImage& shot, const char* name) {
    QDir().mkpath(QString::fromStdString(g_pictures));
    const QString path = QString::fromStdString(g_pictures) + QLatin1Char('/') + QLatin1String(name);
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
}

TEST(PrintDialog, IsShownAndCancelledPrintsNothing) {
    ASSERT_EQ(&tbx::Printers(), &tbx::QtPrinters());
    bool seen = false;
    lv6test::WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        const QImage shot = Shot(dialog);
        SaveShot(shot, "print_dialog.png");
        ExpectDrawn(dialog, shot);
        QAbstractButton* cancel = ButtonOfRole(dialog, QDialogButtonBox::RejectRole);
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    std::unique_ptr<tbx::PrinterDevice> printer = tbx::Printers().RunPrintDialog(tbx::PrintDialogRequest{});
    EXPECT_TRUE(seen);
    EXPECT_EQ(printer, nullptr);
    // A dialog that did not close would leave this check hanging until its
    // watchdog; make sure none is left up.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(PrintDialog, PrintedToAFileGivesAPdfOfOnePage) {
    lv6test::TempDir dir;
    const std::string path = dir / "printed.pdf";
    lv6test::WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The printing system's printers, if any, then the file printer last.
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->count() - 1);
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        file->setText(QString::fromStdString(path));
        QTimer::singleShot(300, dialog, [dialog]() {
            SaveShot(Shot(dialog), "print_dialog_to_file.png");
            QAbstractButton* accept = ButtonOfRole(dialog, QDialogButtonBox::AcceptRole);
            ASSERT_NE(accept, nullptr);
            accept->click();
        });
    });
    std::unique_ptr<tbx::PrinterDevice> printer = tbx::Printers().RunPrintDialog(tbx::PrintDialogRequest{});
    ASSERT_NE(printer, nullptr);
    EXPECT_GT(printer->PageWidth(), 1000);  // a high resolution page
    EXPECT_GT(printer->PageHeight(), printer->PageWidth());
    tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, 40, 30), 32);
    ASSERT_TRUE(picture.valid());
    tbx::FillPixMap(picture.pixels(), 0xFF2060C0);
    ASSERT_TRUE(printer->StartDocument("screensh"));
    ASSERT_TRUE(printer->StartPage());
    printer->DrawPicture(picture.pixels(), tbx::MakeRect(0, 0, 40, 30), tbx::MakeRect(0, 0, 400, 300));
    ASSERT_TRUE(printer->EndPage());
    ASSERT_TRUE(printer->EndDocument());
    printer.reset();
    EXPECT_EQ(lv6test::PdfPageCount(path), 1);
}

}  // namespace
}  // namespace printing_check

int main(int argc, char** argv) { return lv6test::RunQtChecks(argc, argv, printing_check::g_pictures); }
