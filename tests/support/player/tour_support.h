#pragma once
// What the program tours do in a real window system: save the whole screen
// to a picture, and click a point the way a person does (the pointer
// placed over it, a move, a press and a release on the widget there).

#include <QApplication>
#include <QImage>
#include <QCursor>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <string>

namespace lv6test {

inline bool SaveScreenPicture(const std::string& file) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(QString::fromStdString(file))) {
        std::fprintf(stderr, "cannot save %s\n", file.c_str());
        return false;
    }
    return true;
}

// Whether the screen shows more than one flat colour inside the rectangle
// (screen coordinates): a window there has been painted. A loaded machine
// can map a window well before it paints it.
inline bool ScreenShowsContentIn(int left, int top, int right, int bottom) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || right <= left || bottom <= top) return false;
    const QImage image = screen->grabWindow(0, left, top, right - left, bottom - top).toImage();
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5) {
            if (image.pixel(x, y) != first) return true;
        }
    }
    return false;
}

inline void ClickAt(const QPoint& global) {
    QCursor::setPos(global);
    QWidget* widget = QApplication::widgetAt(global);
    if (!widget) return;
    const QPointF local = widget->mapFromGlobal(global);
    QMouseEvent move(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(global), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(global), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

}  // namespace lv6test
