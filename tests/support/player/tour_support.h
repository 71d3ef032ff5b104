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

    // xdotool with these words (its own "sleep" among them); false when it
    // cannot be started.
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
    StagedDrag() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    }
    // `moves`: xdotool words of the moves ("mousemove h v sleep 0.1 ...").
    void Start(int h, int v, std::string moves, std::function<bool()> pressTaken, std::function<bool()> arrived) {
        moves_ = std::move(moves);
        pressTaken_ = std::move(pressTaken);
        arrived_ = std::move(arrived);
        failed_ = false;
        stage_ = 1;
        since_.start();
        if (!input_.Start("mousemove " + std::to_string(h) + " " + std::to_string(v) + " sleep 0.1 mousedown 1"))
            failed_ = true;
        timer_.start(20);
    }
    bool Done() const { return stage_ == 0; }
    bool Failed() const { return failed_; }

private:
    void Step() {
        if (!input_.Done()) return;
        const bool late = since_.elapsed() > kTourStateDeadlineMs;
        switch (stage_) {
            case 1:
                if (!pressTaken_() && !late) return;
                Next(late, "the press was not taken", moves_);
                return;
            case 2:
                if (!arrived_() && !late) return;
                Next(late, "the drag did not arrive", "mouseup 1");
                return;
            case 3:
                stage_ = 0;
                timer_.stop();
                return;
            default: return;
        }
    }
    void Next(bool late, const char* why, const std::string& words) {
        if (late) {
            std::fprintf(stderr, "%s in time\n", why);
            failed_ = true;
        }
        // Given up, the button is let go at once; a hold has no moves.
        const bool release = late || stage_ == 2;
        if ((release || !words.empty()) && !input_.Start(release ? "mouseup 1" : words)) failed_ = true;
        stage_ = release ? 3 : 2;
        since_.start();
    }

    QTimer timer_;
    ScreenInput input_;
    std::string moves_;
    std::function<bool()> pressTaken_, arrived_;
    QElapsedTimer since_;
    int stage_ = 0;
    bool failed_ = false;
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
