#pragma once
// For the checks that show a real modal dialog: acting on it from the event
// loop the dialog itself runs, once it is up and drawn.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

namespace lv6test {

// Runs `act` on the modal dialog once it is visible, its window exposed
// and, in a window system, painted on the screen and at rest (the same
// picture on three looks in a row); or with whatever is modal (maybe
// null) after a generous `giveUpMs`.
inline void WhenModalShows(std::function<void(QWidget*)> act, int giveUpMs = 30000) {
    auto* timer = new QTimer();
    auto* clock = new QElapsedTimer();
    auto last = std::make_shared<QImage>();
    auto same = std::make_shared<int>(0);
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act, giveUpMs, last, same]() {
        QWidget* modal = QApplication::activeModalWidget();
        bool shown = modal && modal->isVisible() && modal->windowHandle() && modal->windowHandle()->isExposed();
        if (shown && QGuiApplication::platformName() == QLatin1String("xcb")) {
            const QRect frame = modal->geometry();
            const QImage now = QGuiApplication::primaryScreen()
                                   ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                                   .toImage();
            *same = !now.isNull() && now == *last ? *same + 1 : 0;
            *last = now;
            shown = *same >= 2;
        }
        if (!shown && clock->elapsed() < giveUpMs) return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        act(modal);
    });
    timer->start(50);
}

}  // namespace lv6test
