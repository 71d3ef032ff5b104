#pragma once
// What the program tours do in a real window system: save the whole screen
// to a picture, look at what a part of it shows, click a point the way a
// person does (the pointer placed over it, a move, a press and a release
// on the widget there), and send the X server's own test input from
// another process.
//
// A tour takes each picture once the screen shows what it is meant to show
// (or at a generous deadline, so that the check that reads the picture
// says what is wrong), never after a fixed time: a loaded machine can map
// a window well before it paints it, and run an animation late.

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/player/colour_distance.h"
#include "support/player/tour_marks.h"

extern char** environ;

namespace lv6test {

// How long a tour waits for the screen to show one state: far beyond what
// a loaded machine needs, short of the test's own time limit.
inline constexpr qint64 kTourStateDeadlineMs = 30000;

// Whether the player's window is shown; a window that has not shown by the
// deadline since `since` ends the tour, which then has nothing to look at.
inline bool PlayerWindowShown(bool shown, const QElapsedTimer& since) {
    if (shown) return true;
    if (since.isValid() && since.elapsed() > kTourStateDeadlineMs) {
        std::fprintf(stderr, "the player's window did not show in time\n");
        std::exit(1);
    }
    return false;
}

inline bool SaveScreenPicture(const std::string& file) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(QString::fromStdString(file))) {
        std::fprintf(stderr, "cannot save %s\n", file.c_str());
        return false;
    }
    return true;
}

inline bool SavePicture(const QImage& image, const std::string& file) {
    if (!image.isNull() && image.save(QString::fromStdString(file))) return true;
    std::fprintf(stderr, "cannot save %s\n", file.c_str());
    return false;
}

// What the screen shows inside the rectangle (screen coordinates, right and
// bottom excluded; the whole screen when empty), in RGB32.
inline QImage GrabScreen(int left = 0, int top = 0, int right = 0, int bottom = 0) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QPixmap pixmap = right > left && bottom > top ? screen->grabWindow(0, left, top, right - left, bottom - top)
                                                        : screen->grabWindow(0);
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether the screen shows more than one flat colour inside the rectangle
// (screen coordinates): a window there has been painted.
inline bool ScreenShowsContentIn(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return false;
    const QImage image = GrabScreen(left, top, right, bottom);
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5) {
            if (image.pixel(x, y) != first) return true;
        }
    }
    return false;
}

inline bool Shows(const QImage& image, const std::vector<Mark>& marks, int originH = 0, int originV = 0) {
    if (image.isNull()) return false;
    for (const Mark& m : marks) {
        const int h = originH + m.h, v = originV + m.v;
        if (!image.valid(h, v)) return false;
        const bool near = ColourDistance(image.pixel(h, v) | 0xFF000000u, m.rgb | 0xFF000000u) <= m.tolerance;
        if (near == m.absent) return false;
    }
    return true;
}

// Bounds (left, top, right, bottom) of the pixels within `tolerance` of a
// colour inside the box (left, top, width, height); left -1 when none.
struct Found {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool operator==(const Found& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const Found& o) const { return !(*this == o); }
};
inline Found FindColour(const QImage& image, QRgb rgb, int boxLeft, int boxTop, int width, int height,
                        int tolerance = 6) {
    Found f;
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) {
            if (!image.valid(boxLeft + h, boxTop + v)) continue;
            if (ColourDistance(image.pixel(boxLeft + h, boxTop + v) | 0xFF000000u, rgb | 0xFF000000u) > tolerance)
                continue;
            if (f.left < 0) f = {h, v, h + 1, v + 1};
            f = {std::min(f.left, h), std::min(f.top, v), std::max(f.right, h + 1), std::max(f.bottom, v + 1)};
        }
    return f;
}

// Waits, poll by poll, for the screen to come to rest: settled once the
// same picture came back on `polls` looks in a row, a look at most every
// `everyMs`. What a window shows once its painting is over.
class ScreenRest {
public:
    explicit ScreenRest(int polls = 3, int everyMs = 100) : polls_(polls), everyMs_(everyMs) {}
    void Restart() {
        last_ = QImage();
        same_ = 0;
        since_.invalidate();
    }
    // Looks again when it is time; true once the screen (inside the
    // rectangle, the whole screen when empty) has rested.
    bool Settled(int left = 0, int top = 0, int right = 0, int bottom = 0) {
        if (since_.isValid() && since_.elapsed() < everyMs_) return same_ >= polls_;
        // A text caret that blinks would keep the screen from resting.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        since_.start();
        const QImage now = GrabScreen(left, top, right, bottom);
        same_ = !now.isNull() && now == last_ ? same_ + 1 : 0;
        last_ = now;
        return same_ >= polls_;
    }
    const QImage& Last() const { return last_; }

private:
    int polls_;
    int everyMs_;
    QImage last_;
    int same_ = 0;
    QElapsedTimer since_;
};

// The X server's own test input (xdotool), run by another process so that
// the events come as a person's would while this program's loop runs on;
// Done() once that process has ended.
class ScreenInput {
public:
    ScreenInput() = default;
    ~ScreenInput() { Finish(); }
    ScreenInput(const ScreenInput&) = delete;
    ScreenInput& operator=(const ScreenInput&) = delete;

    // xdotool with these words; false when it cannot be started.
    bool Start(const std::string& words) {
        Finish();
        std::string command = "exec xdotool " + words;
        char sh[] = "/bin/sh", dashC[] = "-c";
        char* argv[] = {sh, dashC, command.data(), nullptr};
        if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, argv, environ) != 0) {
            pid_ = -1;
            std::fprintf(stderr, "cannot run xdotool %s\n", words.c_str());
            return false;
        }
        return true;
    }
    bool Done() {
        if (pid_ <= 0) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = -1;
        return true;
    }

private:
    void Finish() {
        if (pid_ <= 0) return;
        if (waitpid(pid_, nullptr, WNOHANG) != pid_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    pid_t pid_ = -1;
};

// The X server's test input in steps, each begun once the program shows
// that it has taken the step before: `taken` is asked once the step's
// input has gone out, until it holds (none: taken once it has gone out).
// Nothing waits for a time between two steps. A step that waits past a
// generous deadline gives up the rest: `letGo` (a button or a key held by
// the steps) is sent, and Failed() says so.
//
// Poll() moves it on: a tour polls it from its own turn, so that a step
// counts as taken only once the program is back in its loop; with
// PollByTimer() a timer polls it, so that it goes on inside the program's
// own loops too (a drag, a held scroll arrow).
class StagedInput {
public:
    struct Step {
        std::string words;
        std::function<bool()> taken;
    };

    void PollByTimer() {
        if (timer_) return;
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { Poll(); });
    }
    void Start(std::vector<Step> steps, std::string letGo = "") {
        steps_ = std::move(steps);
        letGo_ = std::move(letGo);
        next_ = 0;
        failed_ = false;
        Begin();
        if (timer_) timer_->start(20);
    }
    void Poll() {
        if (next_ > steps_.size() || !input_.Done()) return;
        const std::function<bool()>& taken = steps_[next_ - 1].taken;
        if (!taken || taken()) {
            Begin();
            return;
        }
        if (since_.elapsed() <= kTourStateDeadlineMs) return;
        std::fprintf(stderr, "the program did not take \"%s\" in time\n", steps_[next_ - 1].words.c_str());
        failed_ = true;
        next_ = steps_.size() + 1;
        if (!letGo_.empty()) input_.Start(letGo_);
        if (timer_) timer_->stop();
    }
    // Every step taken (or given up) and its input gone out.
    bool Done() { return next_ > steps_.size() && input_.Done(); }
    bool Failed() const { return failed_; }

private:
    // The next step's input goes out (a step of no words only waits).
    void Begin() {
        since_.start();
        if (next_ == steps_.size()) {
            next_ = steps_.size() + 1;
            if (timer_) timer_->stop();
            return;
        }
        if (!steps_[next_].words.empty() && !input_.Start(steps_[next_].words)) failed_ = true;
        ++next_;
    }

    std::unique_ptr<QTimer> timer_;
    ScreenInput input_;
    std::vector<Step> steps_;
    std::string letGo_;
    // The step going on, counted from 1; past the last once done (as
    // before any start).
    std::size_t next_ = 1;
    QElapsedTimer since_;
    bool failed_ = false;
};

// A drag (or a hold) with the X server's test input, each step started once
// the program is ready for it, so that however late a loaded machine runs
// the program it sees the button held while the pointer moves: the press;
// the moves once `pressTaken` holds (the program follows the button); the
// release once `arrived` holds (it shows where the moves led). A timer
// drives it, so it goes on inside the program's own loops (a drag, a held
// scroll arrow), which run the window system's events. A step that waits
// past a generous deadline is given up: the button is released and
// Failed() says so.
class StagedDrag {
public:
    StagedDrag() { steps_.PollByTimer(); }
    // `moves`: xdotool words of the moves ("mousemove h v mousemove ...").
    void Start(int h, int v, std::string moves, std::function<bool()> pressTaken, std::function<bool()> arrived) {
        steps_.Start({{"mousemove " + std::to_string(h) + " " + std::to_string(v) + " mousedown 1", std::move(pressTaken)},
                      {std::move(moves), std::move(arrived)},
                      {"mouseup 1", nullptr}},
                     "mouseup 1");
    }
    bool Done() { return steps_.Done(); }
    bool Failed() const { return steps_.Failed(); }

private:
    StagedInput steps_;
};

// Whether the program has taken the press: the button is down and no
// message waits in its queue (it is following the button).
inline bool PressTaken(std::size_t pendingMessages) {
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) && pendingMessages == 0;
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

// Looks every 100 ms for a modal message box; once one shows, painted, and
// the screen has come to rest over it, hands it to `shown`, which answers
// it (the box's loop runs the timer). The timer lives as long as the
// application.
inline void WatchMessageBoxes(std::function<void(QMessageBox*)> shown) {
    auto* timer = new QTimer(qApp);
    auto rest = std::make_shared<ScreenRest>();
    QObject::connect(timer, &QTimer::timeout, [rest, shown = std::move(shown)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            rest->Restart();
            return;
        }
        const QRect frame = box->frameGeometry();
        if (!ScreenShowsContentIn(frame.left(), frame.top(), frame.right(), frame.bottom()) ||
            !rest->Settled(frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1))
            return;
        shown(box);
        rest->Restart();
    });
    timer->start(100);
}

}  // namespace lv6test
