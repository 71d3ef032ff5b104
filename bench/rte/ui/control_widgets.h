#pragma once
// Private to the user-interface layer (it holds Qt): bench code includes
// userint.h and the other Qt-free headers of this folder, never this one.
// The layer's own widgets for the engine's control kinds that Qt has no
// exact match for: the numeric control (integer or double, switchable at
// run time, exact value kept beside the shown digits), the LED, the colour
// control and the timer control.

#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QWidget>

namespace rte::ui::detail {

class NumericBox : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(bool integer READ integer WRITE setInteger)

public:
    NumericBox(bool integer, QWidget* parent = nullptr);

    double value() const { return value_; }
    // Programmatic: coerces into the range, emits nothing.
    void setValue(double value);
    double minimum() const { return min_; }
    double maximum() const { return max_; }
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    double singleStep() const { return step_; }
    void setSingleStep(double step) { step_ = step; }
    int decimals() const { return decimals_; }
    void setDecimals(int decimals);
    bool integer() const { return integer_; }
    void setInteger(bool integer);
    // What a person typing `value` ends with: coerced, rounded when integer.
    double Coerce(double value) const;
    // The user's entry: coerces, shows, emits userChanged when it changed
    // (or always, as the Enter key does).
    void EnterByUser(double value, bool always = false);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void userChanged(double value);

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Show();
    // The value as the field writes it.
    QString Text() const;
    void TakeTypedText(bool always);

    bool integer_;
    double value_ = 0;
    double min_;
    double max_;
    double step_ = 1;
    int decimals_ = 2;
    QString shown_;  // the text last shown for value_
};

// A round light: on or off in its colour.
class LedWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool on READ on WRITE setOn)
    Q_PROPERTY(QColor onColor READ onColor WRITE setOnColor)

public:
    explicit LedWidget(QWidget* parent = nullptr);
    bool on() const { return on_; }
    void setOn(bool on);
    QColor onColor() const { return onColor_; }
    void setOnColor(const QColor& color);
    QSize sizeHint() const override { return QSize(18, 18); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
    QColor onColor_{0, 200, 0};
};

// A colour value: a swatch that opens a palette when it is operable.
class ColorBox : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(int color READ color WRITE setColor)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)

public:
    explicit ColorBox(QWidget* parent = nullptr);
    int color() const { return color_; }
    void setColor(int rgb);
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    void EnterByUser(int rgb);
    QSize sizeHint() const override { return QSize(40, 20); }

signals:
    void userChanged(int color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowPalette();

    int color_ = 0;
    bool readOnly_ = false;
};

// A timer control: invisible; ticks every `interval` seconds while enabled
// and while the backend lets timers run by themselves.
class TimerWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double interval READ interval WRITE setInterval)
    Q_PROPERTY(bool timerEnabled READ timerEnabled WRITE setTimerEnabled)

public:
    explicit TimerWidget(QWidget* parent = nullptr);
    double interval() const { return interval_; }
    void setInterval(double seconds);
    bool timerEnabled() const { return enabled_; }
    void setTimerEnabled(bool enabled);
    // Starts or stops the real timer.
    void SetRunning(bool running);

signals:
    void tick();

private:
    void Apply();

    QTimer timer_;
    double interval_ = 1.0;
    bool enabled_ = true;
    bool running_ = false;
};

}  // namespace rte::ui::detail
