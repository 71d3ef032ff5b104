/*
 * Implements four Qt widgets that keep apart what the program sets and what a person does. In the
 * number field both paths go through Coerce, which holds the value to the limits, and end in Show,
 * which writes the text; the person's path, from typing, Enter or the arrows, also emits
 * userChanged. The colour swatch follows the same split, with a pop-up palette as the person's
 * path. The light just repaints when it is changed. The timer sends its tick while both of its
 * switches are on, and its setters end in Apply, which brings the real timer in line.
 */
#include "bench/rte/ui/control_widgets.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidgetAction>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QToolButton>

#include <cmath>
#include <limits>

#include "bench/rte/ui/qt_text.h"

namespace rte::ui::detail {

// ---- NumericBox -------------------------------------------------------------------

namespace {
constexpr double kIntLow = std::numeric_limits<int>::min();
constexpr double kIntHigh = std::numeric_limits<int>::max();
// Finite, so with the default limits an infinite value is coerced to plus or minus 1e300.
constexpr double kDoubleWide = 1e300;
}  // namespace

NumericBox::NumericBox(bool integer, QWidget* parent)
    : QAbstractSpinBox(parent),
      integer_(integer),
      min_(integer ? kIntLow : -kDoubleWide),
      max_(integer ? kIntHigh : kDoubleWide) {
    setKeyboardTracking(false);
    setAccelerated(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (integer_) decimals_ = 0;
    // Leaving the field takes the typed text but reports only a changed value; Enter goes through
    // keyPressEvent instead.
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { TakeTypedText(false); });
    Show();
}

double NumericBox::Coerce(double value) const {
    // NaN would pass both range tests below, so it becomes the allowed value nearest zero: 0 for
    // -5..5, 3 for 3..8, -2 for -9..-2.
    if (std::isnan(value)) value = min_ > 0 ? min_ : (max_ < 0 ? max_ : 0);
    if (integer_) value = std::round(value);
    if (value < min_) value = min_;
    if (value > max_) value = max_;
    // Limits set outside the int range would otherwise let through a value that a cast to int
    // cannot hold.
    if (integer_) {
        if (value < kIntLow) value = kIntLow;
        if (value > kIntHigh) value = kIntHigh;
    }
    return value;
}

void NumericBox::setValue(double value) {
    value_ = Coerce(value);
    Show();
}

// An integer box rounds the limit inwards, 2.5 to 3. A minimum above the maximum pulls the maximum
// up with it, and the current value is coerced again without a signal.
void NumericBox::setMinimum(double minimum) {
    min_ = integer_ ? std::ceil(minimum) : minimum;
    if (max_ < min_) max_ = min_;
    setValue(value_);
}

void NumericBox::setMaximum(double maximum) {
    max_ = integer_ ? std::floor(maximum) : maximum;
    if (min_ > max_) min_ = max_;
    setValue(value_);
}

void NumericBox::setDecimals(int decimals) {
    decimals_ = decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals);
    Show();
}

// Going to integer narrows the limits to whole numbers, 2.2..7.9 to 3..7. Going back to double
// leaves the limits and the digits as they are.
void NumericBox::setInteger(bool integer) {
    if (integer == integer_) return;
    integer_ = integer;
    if (integer_) {
        min_ = std::max(std::ceil(min_), kIntLow);
        max_ = std::min(std::floor(max_), kIntHigh);
        if (max_ < min_) max_ = min_;
    }
    setValue(value_);
}

void NumericBox::EnterByUser(double value, bool always) {
    const double coerced = Coerce(value);
    const bool changed = coerced != value_;
    value_ = coerced;
    Show();
    // value_ and the text are already updated, so a slot that reads the box sees the new value.
    if (changed || always) emit userChanged(value_);
}

QString NumericBox::Text() const {
    if (integer_) return QString::number(static_cast<long long>(value_));
    QString text = QString::number(value_, 'f', decimals_);
    // A value that rounds to zero is written without a sign ("0.0", not "-0.0").
    if (text.startsWith(u'-') && text.indexOf(QRegularExpression(QStringLiteral("[1-9]"))) < 0) text.remove(0, 1);
    return text;
}

void NumericBox::Show() {
    const QString text = Text();
    // shown_ is what TakeTypedText compares with to tell typed text from displayed text. setText
    // is skipped for equal text because it would move the cursor.
    shown_ = text;
    if (lineEdit()->text() != text) lineEdit()->setText(text);
}

void NumericBox::TakeTypedText(bool always) {
    if (isReadOnly()) return;
    // Text the user did not touch stands for the whole value behind it, not
    // for its rounded display: leaving the field changes nothing.
    if (lineEdit()->text() == shown_) {
        if (always) EnterByUser(value_, true);
        return;
    }
    bool ok = false;
    // A decimal comma is read as a point, so both 3,5 and 3.5 give 3.5.
    const double typed = lineEdit()->text().trimmed().replace(u',', u'.').toDouble(&ok);
    if (ok) {
        EnterByUser(typed, always);
    } else {
        // Text that is no number is replaced by the last value.
        Show();
    }
}

void NumericBox::keyPressEvent(QKeyEvent* event) {
    // Enter is not passed on, so the base class does not send editingFinished for it and the entry
    // is reported once, even when unchanged.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        TakeTypedText(true);
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void NumericBox::focusOutEvent(QFocusEvent* event) {
    // The base class sends editingFinished here, which takes the typed text; calling Show first
    // would overwrite that text and lose it.
    QAbstractSpinBox::focusOutEvent(event);
    Show();
}

void NumericBox::stepBy(int steps) {
    if (isReadOnly()) return;
    EnterByUser(value_ + steps * step_);
}

QAbstractSpinBox::StepEnabled NumericBox::stepEnabled() const {
    if (isReadOnly()) return StepNone;
    StepEnabled e = StepNone;
    if (value_ < max_) e |= StepUpEnabled;
    if (value_ > min_) e |= StepDownEnabled;
    return e;
}

QValidator::State NumericBox::validate(QString& input, int& /*pos*/) const {
    const QString t = input.trimmed();
    // Intermediate lets the person go on typing a number that is not complete yet; Invalid refuses
    // the keystroke. The range is left to Coerce.
    if (t.isEmpty() || t == u"-" || t == u"+" || t == u"." || t == u"-.") return QValidator::Intermediate;
    for (QChar c : t) {
        if (!(c.isDigit() || c == u'-' || c == u'+' || c == u'.' || c == u',' || c == u'e' || c == u'E'))
            return QValidator::Invalid;
        if (integer_ && (c == u'.' || c == u',' || c == u'e' || c == u'E')) return QValidator::Invalid;
    }
    bool ok = false;
    QString copy = t;
    copy.replace(u',', u'.').toDouble(&ok);
    return ok ? QValidator::Acceptable : QValidator::Intermediate;
}

void NumericBox::fixup(QString& input) const {
    input = Text();
}

// ---- LedWidget ------------------------------------------------------------------------

LedWidget::LedWidget(QWidget* parent) : QWidget(parent) {}

void LedWidget::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    update();
}

void LedWidget::setOnColor(const QColor& color) {
    onColor_ = color;
    update();
}

void LedWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int side = std::min(width(), height()) - 2;
    QRectF r((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QColor face = on_ ? onColor_ : onColor_.darker(350);
    // A disabled light keeps its hue but loses two thirds of its saturation.
    if (!isEnabled()) face = QColor::fromHsv(face.hsvHue(), face.hsvSaturation() / 3, std::min(255, face.value() + 40));
    QRadialGradient g(r.center() - QPointF(side / 5.0, side / 5.0), side * 0.7);
    g.setColorAt(0, face.lighter(on_ ? 160 : 120));
    g.setColorAt(1, face);
    p.setBrush(g);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawEllipse(r);
}

// ---- ColorBox ----------------------------------------------------------------------------

ColorBox::ColorBox(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!readOnly_) ShowPalette();
    });
}

void ColorBox::setColor(int rgb) {
    color_ = rgb;
    update();
}

void ColorBox::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    setCursor(readOnly ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void ColorBox::EnterByUser(int rgb) {
    const bool changed = rgb != color_;
    setColor(rgb);
    if (changed) emit userChanged(color_);
}

void ColorBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(QColor(90, 90, 90));
    const QColor c = ColorFromInt(color_);
    // A colour with no alpha is drawn as a white field with a red diagonal.
    if (c.alpha() == 0) {
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.setPen(QPen(QColor(200, 0, 0), 1));
        p.drawLine(r.bottomLeft(), r.topRight());
    } else {
        p.setBrush(isEnabled() ? c : c.lighter(140));
        p.drawRect(r);
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(2, 2, -2, -2));
    }
}

void ColorBox::ShowPalette() {
    static const int kColors[] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x800000, 0xFF0000, 0x808000, 0xFFFF00,
                                  0x008000, 0x00FF00, 0x008080, 0x00FFFF, 0x000080, 0x0000FF, 0x800080, 0xFF00FF};
    auto* menu = new QMenu(this);
    // Each click builds a new menu, which deletes itself with its buttons on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QWidget(menu);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    int i = 0;
    for (int rgb : kColors) {
        auto* b = new QToolButton(grid);
        b->setFixedSize(20, 20);
        b->setAutoRaise(false);
        // Padding to six hex digits matters: 0x0000FF must give #0000ff, not #ff.
        b->setStyleSheet(QStringLiteral("background-color: #%1; border: 1px solid #555;")
                             .arg(rgb, 6, 16, QLatin1Char('0')));
        connect(b, &QToolButton::clicked, menu, [this, menu, rgb] {
            menu->close();
            EnterByUser(rgb);
        });
        layout->addWidget(b, i / 4, i % 4);
        ++i;
    }
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(grid);
    menu->addAction(action);
    menu->popup(mapToGlobal(QPoint(0, height())));
}

// ---- TimerWidget --------------------------------------------------------------------------

TimerWidget::TimerWidget(QWidget* parent) : QWidget(parent) {
    setVisible(false);
    setAttribute(Qt::WA_DontShowOnScreen, true);
    connect(&timer_, &QTimer::timeout, this, &TimerWidget::tick);
}

void TimerWidget::setInterval(double seconds) {
    // The comparison also turns NaN into the one-millisecond minimum.
    interval_ = seconds > 0.001 ? seconds : 0.001;
    Apply();
}

void TimerWidget::setTimerEnabled(bool enabled) {
    enabled_ = enabled;
    Apply();
}

void TimerWidget::SetRunning(bool running) {
    running_ = running;
    Apply();
}

void TimerWidget::Apply() {
    timer_.setInterval(static_cast<int>(std::lround(interval_ * 1000.0)));
    if (running_ && enabled_) {
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
    }
}

}  // namespace rte::ui::detail

#include "moc_control_widgets.cpp"
