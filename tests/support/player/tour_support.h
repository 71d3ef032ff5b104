#pragma once
// What the program tours do in a real window system: save the whole screen
// to a picture, and click a point the way a person does (the pointer
// placed over it, a move, a press and a release on the widget there).

#include <QApplication>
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
