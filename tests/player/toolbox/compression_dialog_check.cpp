// The compression settings dialog in a real window system, under a virtual
// X display, answered by timers that act as the user. Its picture is saved
// beside the test for a person to look at.

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "player/toolbox/compression_dialog.h"
#include "player/toolbox/movie_writer.h"
#include "support/player/qt_check_main.h"
#include "support/player/qt_modal_check.h"

namespace compression_dialog_check {
namespace {

std::string g_pictures = ".";


// Pixels inside the widget's place in the picture that are much darker
// than the picture's corner (the dialog's background).
int DarkPixelsOver(const QImage& picture, const QWidget* dialog, const QWidget* widget) {
    const QRect area(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
    const int background = qGray(picture.pixel(2, 2));
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.valid(x, y) && qGray(picture.pixel(x, y)) < background - 80) ++dark;
    return dark;
}

QLabel* LabelOf(QWidget* dialog, const char* text) {
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text() == QLatin1String(text)) return label;
    return nullptr;
}

TEST(CompressionDialog, ShowsTheSettingsAndGivesTheChoice) {
    bool checked = false;
    lv6test::WhenModalShows([&](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Compression Settings");
        auto* codec = dialog->findChild<QComboBox*>(QStringLiteral("codec"));
        auto* quality = dialog->findChild<QSlider*>(QStringLiteral("quality"));
        auto* rate = dialog->findChild<QSpinBox*>(QStringLiteral("frameRate"));
        ASSERT_NE(codec, nullptr);
        ASSERT_NE(quality, nullptr);
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(codec->currentText().toStdString(), "Photo JPEG");
        EXPECT_EQ(quality->value(), 3);
        EXPECT_EQ(rate->value(), 15);

        const QImage picture = dialog->grab().toImage();
        EXPECT_TRUE(picture.save(QString::fromStdString(g_pictures) + QStringLiteral("/compression_dialog.png")));
        // Not a blank window: the labels' text, the codec's name and the
        // buttons' captions are drawn.
        EXPECT_GE(picture.width(), 250);
        EXPECT_GE(picture.height(), 100);
        for (const char* text : {"Compressor:", "Quality:", "Frames per second:"}) {
            QLabel* label = LabelOf(dialog, text);
            ASSERT_NE(label, nullptr) << text;
            EXPECT_GT(DarkPixelsOver(picture, dialog, label), 20) << text;
        }
        EXPECT_GT(DarkPixelsOver(picture, dialog, codec), 20);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_GT(DarkPixelsOver(picture, dialog, buttons->button(QDialogButtonBox::Ok)), 10);
        checked = true;

        // What a person does: another codec, a faster rate, OK.
        codec->setCurrentIndex(codec->findText(QStringLiteral("PNG")));
        rate->setValue(20);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    tbx::CompressionSettings initial;
    initial.codecType = tbx::kMovieCodecJpeg;
    initial.spatialQuality = tbx::kCodecHighQuality;
    initial.frameRate = tbx::FixedFrameRate(15);
    const std::optional<tbx::CompressionSettings> chosen = tbx::CompressionDialogs().Run(initial);
    EXPECT_TRUE(checked);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->codecType, tbx::kMovieCodecPng);
    EXPECT_EQ(chosen->spatialQuality, tbx::kCodecHighQuality);
    EXPECT_EQ(chosen->frameRate, tbx::FixedFrameRate(20));
}

TEST(CompressionDialog, CancelGivesNothing) {
    lv6test::WhenModalShows([](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(tbx::CompressionDialogs().Run(tbx::CompressionSettings()).has_value());
}

}  // namespace
}  // namespace compression_dialog_check

int main(int argc, char** argv) { return lv6test::RunQtChecks(argc, argv, compression_dialog_check::g_pictures); }
