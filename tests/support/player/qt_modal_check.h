#pragma once
// For the checks that show a real modal dialog: acting on it from the event
// loop the dialog itself runs, once it is up and drawn.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace lv6test {

// Runs `act` on the modal dialog once it has been visible for `settleMs`
// (its first paint done), or with whatever is modal (maybe null) after
// `giveUpMs`.
inline void WhenModalShows(std::function<void(QWidget*)> act, int settleMs = 400, int giveUpMs = 10000) {
    auto* timer = new QTimer();
    auto* clock = new QElapsedTimer();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act, settleMs, giveUpMs]() {
        QWidget* modal = QApplication::activeModalWidget();
        if ((!modal || !modal->isVisible() || clock->elapsed() < settleMs) && clock->elapsed() < giveUpMs) return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        act(modal);
    });
    timer->start(50);
}

}  // namespace lv6test
