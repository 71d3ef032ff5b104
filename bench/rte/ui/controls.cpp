// The control kinds: how values and attributes of the engine map onto each
// kind of widget, and what a person can do to each.

#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <climits>
#include <cmath>

#include "bench/rte/ui/canvas_widget.h"
#include "bench/rte/ui/control_widgets.h"
#include "bench/rte/ui/engine.h"
#include "bench/rte/ui/graph_widget.h"
#include "bench/rte/ui/qt_text.h"

namespace rte::ui::detail {

// ---- Value helpers -----------------------------------------------------------------------

bool AsInt(const Value& v, int* out) {
    if (const int* i = std::get_if<int>(&v)) {
        *out = *i;
        return true;
    }
    // A double is rounded with halves away from zero, so 2.5 gives 3, and held to the int range
    // before the cast, because casting a double outside that range is undefined. NaN and
    // infinities are refused.
    if (const double* d = std::get_if<double>(&v)) {
        if (!std::isfinite(*d)) return false;
        const double r = std::round(*d);
        *out = r < INT_MIN ? INT_MIN : (r > INT_MAX ? INT_MAX : static_cast<int>(r));
        return true;
    }
    return false;
}

bool AsDouble(const Value& v, double* out) {
    if (const int* i = std::get_if<int>(&v)) {
        *out = *i;
        return true;
    }
    if (const double* d = std::get_if<double>(&v)) {
        *out = *d;
        return true;
    }
    return false;
}

bool AsText(const Value& v, std::string* out) {
    if (const std::string* s = std::get_if<std::string>(&v)) {
        *out = *s;
        return true;
    }
    return false;
}

namespace {

// Program texts hold "\r\n" where they were read from text files.
QString PlainToQt(const std::string& text) {
    QString q = ToQt(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

void SetRole(QWidget* w, QPalette::ColorRole role, int rgb) {
    QPalette pal = w->palette();
    pal.setColor(role, ColorFromInt(rgb));
    w->setPalette(pal);
}

}  // namespace

// ---- Control (common attributes) ----------------------------------------------------------

void Control::Emit(int event, int data1, int data2) {
    Engine& e = Engine::Get();
    e.Enqueue(RawEvent{RawEvent::Source::kControl, panel_->handle, id_, event, data1, data2});
    // Touched is called for what is done to the control by hand; a timer's tick, which comes by
    // itself, is left out.
    if (event != EVENT_TIMER_TICK) e.Touched(panel_->handle);
}

// The change goes to the engine before the commit, so an entry is announced before it is
// confirmed.
void Control::EmitChangeAndCommit() {
    Emit(EVENT_VAL_CHANGED);
    Emit(EVENT_COMMIT);
}

int Control::SetValue(const Value&) { return UIE_OPERATION_REFUSED; }
int Control::GetValue(Value*) const { return UIE_OPERATION_REFUSED; }
// ATTR_CTRL_MODE ends here for a kind without a switchable mode, so the program gets the same
// answer as for an attribute the kind does not know.
int Control::SetHot(bool) { return UIE_BAD_ATTRIBUTE; }
sim::Result Control::SimPress(bool) { return sim::Result::kNotOperable; }
sim::Result Control::SimEnter(const Value&) { return sim::Result::kNotOperable; }

void Control::InitLabel() {
    // For kinds whose label is a separate QLabel beside the widget; kinds that draw their label
    // themselves override this and ApplyLabel.
    if (label_) TakeLabel(label_->text());
}

void Control::TakeLabel(const QString& shown) {
    resource_label_ = shown;
    label_text_ = LabelFromQt(shown);
}

QString Control::QtLabel() const {
    // While the program's text still equals the translated resource text, the resource's own form
    // goes back to Qt, so writing an unchanged label does not alter what is shown. A null string
    // means that none was taken.
    if (!resource_label_.isNull() && label_text_ == LabelFromQt(resource_label_)) return resource_label_;
    return LabelToQt(label_text_);
}

void Control::ApplyLabel() {
    if (!label_) return;
    label_->setText(QtLabel());
    // isHidden tells whether the widget itself was hidden. isVisible would also be false while the
    // panel is not yet shown, and the label would then stay hidden after it opens.
    label_->setVisible(label_visible_ && widget_ && !widget_->isHidden());
}

int Control::SetAttribute(int attribute, const Value& value) {
    if (!widget_) return UIE_BAD_CONTROL_ID;
    QWidget* root = panel_->root;
    int i = 0;
    switch (attribute) {
        case ATTR_DIMMED:
            if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
            // Dimmed is the reverse of Qt's enabled: 1 disables the widget and its label, 0
            // enables them.
            widget_->setEnabled(i == 0);
            if (label_) label_->setEnabled(i == 0);
            return 0;
        case ATTR_VISIBLE:
            if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
            // The widget comes first, because ApplyLabel reads its hidden state to decide about
            // the label.
            widget_->setVisible(i != 0);
            ApplyLabel();
            return 0;
        case ATTR_LEFT:
        case ATTR_TOP: {
            if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
            // Positions are given in the coordinates of the panel's root, while move works in
            // those of the parent. The distance between the old and the new place is the same in
            // both: a widget at 10 in a group at 20 stands at 30, so ATTR_LEFT 50 gives a delta of
            // 20 and moves it to 30 within the group.
            const QPoint now = widget_->parentWidget() ? widget_->mapTo(root, QPoint(0, 0)) : widget_->pos();
            const QPoint delta = attribute == ATTR_LEFT ? QPoint(i - now.x(), 0) : QPoint(0, i - now.y());
            widget_->move(widget_->pos() + delta);
            if (label_) label_->move(label_->pos() + delta);
            return 0;
        }
        case ATTR_WIDTH:
            if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
            // Zero is accepted. Qt also holds the size to the widget's minimum and maximum, so the
            // width read back can differ from the one set.
            if (i < 0) return UIE_BAD_ATTRIBUTE_VALUE;
            widget_->resize(i, widget_->height());
            return 0;
        case ATTR_HEIGHT:
            if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
            if (i < 0) return UIE_BAD_ATTRIBUTE_VALUE;
            widget_->resize(widget_->width(), i);
            return 0;
        case ATTR_ZPLANE_POSITION: {
            if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
            QWidget* parent = widget_->parentWidget();
            if (!parent) return 0;
            // Siblings from the front: the last child is drawn on top.
            std::vector<QWidget*> front;
            // The widget itself is left out, so that front[i - 1] is the sibling that has to end
            // up directly before it. With siblings A, B, C from the front, position 2 puts it
            // under B, giving A, B, widget, C; GetAttribute then counts A and B and returns 2.
            const auto kids = parent->children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                auto* w = qobject_cast<QWidget*>(*it);
                if (w && w != widget_ && !w->isWindow()) front.push_back(w);
            }
            if (i <= 0 || static_cast<std::size_t>(i) > front.size()) {
                // Zero or less means the very front; a position past the last sibling means the
                // very back.
                if (i <= 0) widget_->raise(); else widget_->lower();
            } else {
                widget_->stackUnder(front[i - 1]);
            }
            return 0;
        }
        case ATTR_LABEL_TEXT:
            if (!AsText(value, &label_text_)) return UIE_TYPE_MISMATCH;
            ApplyLabel();
            return 0;
        case ATTR_LABEL_VISIBLE:
            if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
            label_visible_ = i != 0;
            ApplyLabel();
            return 0;
        case ATTR_CTRL_MODE:
            if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
            return SetHot(i != 0);
        default: return UIE_BAD_ATTRIBUTE;
    }
}

int Control::GetAttribute(int attribute, Value* value) const {
    if (!widget_) return UIE_BAD_CONTROL_ID;
    QWidget* root = panel_->root;
    switch (attribute) {
        case ATTR_DIMMED: *value = widget_->isEnabled() ? 0 : 1; return 0;
        // Reads the control's own state, so a control counts as visible although its panel is not
        // shown yet.
        case ATTR_VISIBLE: *value = widget_->isHidden() ? 0 : 1; return 0;
        case ATTR_LEFT: *value = widget_->mapTo(root, QPoint(0, 0)).x(); return 0;
        case ATTR_TOP: *value = widget_->mapTo(root, QPoint(0, 0)).y(); return 0;
        case ATTR_WIDTH: *value = widget_->width(); return 0;
        case ATTR_HEIGHT: *value = widget_->height(); return 0;
        case ATTR_ZPLANE_POSITION: {
            QWidget* parent = widget_->parentWidget();
            int pos = 0;
            if (parent) {
                const auto kids = parent->children();
                // Counts the siblings drawn in front of the widget, from the last child backwards.
                // Labels with the same parent count too, so the numbers of neighbouring controls
                // need not be consecutive.
                for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                    auto* w = qobject_cast<QWidget*>(*it);
                    if (!w || w->isWindow()) continue;
                    if (w == widget_) break;
                    ++pos;
                }
            }
            *value = pos;
            return 0;
        }
        case ATTR_LABEL_TEXT: *value = label_text_; return 0;
        case ATTR_LABEL_VISIBLE: *value = label_visible_ ? 1 : 0; return 0;
        case ATTR_CTRL_MODE: *value = Hot() ? CTRL_MODE_HOT : CTRL_MODE_INDICATOR; return 0;
        case ATTR_CALLBACK_NAME: *value = callbackName; return 0;
        case ATTR_CTRL_KIND: *value = Kind(); return 0;
        default: return UIE_BAD_ATTRIBUTE;
    }
}

namespace {

// ---- Command buttons -----------------------------------------------------------------------

class ButtonControl : public Control {
public:
    // Keeps the button's key when it differs from the one Qt derives from the text; a key that is
    // just the mnemonic may change with the label.
    ButtonControl(Panel* p, int id, QAbstractButton* b) : Control(p, id, b), button_(b) {
        // A key the resource gives the button (its "shortcut") outlives the
        // labels the program writes, which Qt would turn into the mnemonic.
        if (b->shortcut() != QKeySequence::mnemonic(b->text())) key_ = b->shortcut();
        // The lambda uses this control, while the connection ends with the button, so the control
        // has to live as long as the button can send signals. The position goes out as row before
        // column: y in data1, x in data2.
        QObject::connect(b, &QAbstractButton::pressed, b, [this] {
            const QPoint m = button_->mapFromGlobal(QCursor::pos());
            Emit(EVENT_LEFT_CLICK, m.y(), m.x());
        });
        QObject::connect(b, &QAbstractButton::clicked, b, [this] { Emit(EVENT_COMMIT); });
    }
    int Kind() const override { return CTRL_KIND_COMMAND_BUTTON; }
    bool Hot() const override { return true; }
    void InitLabel() override { TakeLabel(button_->text()); }
    void ApplyLabel() override {
        if (!button_) return;
        // setText replaces the shortcut with the mnemonic of the new text, or with none, so the
        // resource's key has to be set after it.
        button_->setText(label_visible_ ? QtLabel() : QString());
        if (!key_.isEmpty()) button_->setShortcut(key_);
    }
    int SetAttribute(int attribute, const Value& value) override {
        if (attribute != ATTR_CMD_BUTTON_COLOR) return Control::SetAttribute(attribute, value);
        int rgb;
        if (!AsInt(value, &rgb)) return UIE_TYPE_MISMATCH;
        // Remembered so that the program reads back the number it set; -1 stands for no colour
        // set, and the palette is read then.
        color_ = rgb;
        SetRole(button_, QPalette::Button, rgb);
        button_->update();
        return 0;
    }
    int GetAttribute(int attribute, Value* value) const override {
        if (attribute != ATTR_CMD_BUTTON_COLOR) return Control::GetAttribute(attribute, value);
        *value = color_ >= 0 ? color_ : IntFromColor(button_->palette().color(QPalette::Button));
        return 0;
    }
    sim::Result SimPress(bool release) override {
        // click() runs the whole sequence of pressed, released and clicked, so a release sends
        // both events and works without a press before it. It does nothing on a disabled button.
        if (release) {
            button_->click();
        } else {
            emit button_->pressed();
        }
        return sim::Result::kOk;
    }

private:
    QPointer<QAbstractButton> button_;
    int color_ = -1;
    QKeySequence key_;
};

// ---- Switches ---------------------------------------------------------------------------------

class SwitchControl : public Control {
public:
    SwitchControl(Panel* p, int id, QAbstractButton* b) : Control(p, id, b), button_(b) {
        b->setCheckable(true);
        // clicked comes from a person or from click(), not from setChecked, so SetValue changes
        // the switch without sending events.
        QObject::connect(b, &QAbstractButton::clicked, b, [this] {
            EmitChangeAndCommit();
        });
    }
    int Kind() const override { return CTRL_KIND_SWITCH; }
    bool Hot() const override { return !readOnly_; }
    int SetHot(bool hot) override {
        readOnly_ = !hot;
        // A switch that is not hot is closed to mouse and keyboard instead of being disabled, so
        // it does not look dimmed and ATTR_DIMMED stays independent of the mode.
        button_->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly_);
        button_->setFocusPolicy(readOnly_ ? Qt::NoFocus : Qt::StrongFocus);
        return 0;
    }
    void InitLabel() override { TakeLabel(button_->text()); }
    void ApplyLabel() override {
        if (button_) button_->setText(label_visible_ ? QtLabel() : QString());
    }
    int SetValue(const Value& v) override {
        int i;
        if (!AsInt(v, &i)) return UIE_TYPE_MISMATCH;
        button_->setChecked(i != 0);
        return 0;
    }
    int GetValue(Value* v) const override {
        *v = button_->isChecked() ? 1 : 0;
        return 0;
    }
    sim::Result SimPress(bool release) override {
        if (!release) return sim::Result::kOk;
        button_->click();
        return sim::Result::kOk;
    }
    sim::Result SimEnter(const Value& v) override {
        int i;
        if (!AsInt(v, &i)) return sim::Result::kBadValue;
        // A click toggles, so it is made just when the state has to change. Entering the present
        // state succeeds without sending an event.
        if ((i != 0) != button_->isChecked()) button_->click();
        return sim::Result::kOk;
    }

private:
    QPointer<QAbstractButton> button_;
    bool readOnly_ = false;
};

// ---- Numerics ---------------------------------------------------------------------------------

class NumericControl : public Control {
public:
    NumericControl(Panel* p, int id, NumericBox* b) : Control(p, id, b), box_(b) {
        // userChanged covers typing, the arrows and the Enter key. setValue does not emit it, so
        // values set by the program send no events.
        QObject::connect(b, &NumericBox::userChanged, b, [this] {
            EmitChangeAndCommit();
        });
    }
    int Kind() const override { return CTRL_KIND_NUMERIC; }
    bool Hot() const override { return !box_->isReadOnly(); }
    int SetHot(bool hot) override {
        box_->setReadOnly(!hot);
        box_->setButtonSymbols(hot ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
        box_->setFocusPolicy(hot ? Qt::StrongFocus : Qt::NoFocus);
        return 0;
    }
    int SetValue(const Value& v) override {
        double d;
        if (!AsDouble(v, &d)) return UIE_TYPE_MISMATCH;
        // The box coerces the value, so what is stored can differ: 12 with a maximum of 10 is kept
        // as 10, and 0 is returned all the same.
        box_->setValue(d);
        return 0;
    }
    int GetValue(Value* v) const override {
        // The type of the answer follows the box: an int for an integer box, a double otherwise.
        // The value fits the cast because Coerce leaves a whole number within the int range.
        if (box_->integer()) {
            *v = static_cast<int>(box_->value());
        } else {
            *v = box_->value();
        }
        return 0;
    }
    Value Typed(double d) const {
        // Limits and step are stored as doubles and may lie outside the int range even for an
        // integer box, so they are clamped before rounding: a maximum of 1e10 reads back as
        // 2147483647.
        if (box_->integer()) return static_cast<int>(std::lround(std::clamp(d, double(INT_MIN), double(INT_MAX))));
        return d;
    }
    int SetAttribute(int attribute, const Value& value) override {
        double d;
        int i;
        switch (attribute) {
            case ATTR_DATA_TYPE:
                if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
                if (i != VAL_INTEGER && i != VAL_DOUBLE) return UIE_BAD_ATTRIBUTE_VALUE;
                box_->setInteger(i == VAL_INTEGER);
                return 0;
            case ATTR_MAX_VALUE:
                if (!AsDouble(value, &d)) return UIE_TYPE_MISMATCH;
                // A limit that crosses the other one drags it along: with 0..10, a maximum of -5
                // makes the range -5..-5. The current value is coerced to the new range, and no
                // event is sent.
                box_->setMaximum(d);
                return 0;
            case ATTR_MIN_VALUE:
                if (!AsDouble(value, &d)) return UIE_TYPE_MISMATCH;
                box_->setMinimum(d);
                return 0;
            case ATTR_INCR_VALUE:
                if (!AsDouble(value, &d)) return UIE_TYPE_MISMATCH;
                box_->setSingleStep(d);
                return 0;
            case ATTR_PRECISION:
                if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
                // setDecimals would silently hold the number to 0..15; refusing it here tells the
                // program instead.
                if (i < 0 || i > 15) return UIE_BAD_ATTRIBUTE_VALUE;
                box_->setDecimals(i);
                return 0;
            case ATTR_TEXT_BGCOLOR:
                if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
                bg_ = i;
                SetRole(box_, QPalette::Base, i);
                return 0;
            case ATTR_TEXT_COLOR:
                if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
                SetRole(box_, QPalette::Text, i);
                return 0;
            default: return Control::SetAttribute(attribute, value);
        }
    }
    int GetAttribute(int attribute, Value* value) const override {
        switch (attribute) {
            case ATTR_DATA_TYPE: *value = box_->integer() ? VAL_INTEGER : VAL_DOUBLE; return 0;
            case ATTR_MAX_VALUE: *value = Typed(box_->maximum()); return 0;
            case ATTR_MIN_VALUE: *value = Typed(box_->minimum()); return 0;
            case ATTR_INCR_VALUE: *value = Typed(box_->singleStep()); return 0;
            case ATTR_PRECISION: *value = box_->decimals(); return 0;
            case ATTR_TEXT_BGCOLOR: *value = bg_ >= 0 ? bg_ : IntFromColor(box_->palette().color(QPalette::Base)); return 0;
            case ATTR_TEXT_COLOR: *value = IntFromColor(box_->palette().color(QPalette::Text)); return 0;
            default: return Control::GetAttribute(attribute, value);
        }
    }
    sim::Result SimEnter(const Value& v) override {
        double d;
        if (!AsDouble(v, &d)) return sim::Result::kBadValue;
        // The second argument makes the box report even an unchanged value, as the Enter key does.
        // The entry is coerced like typed text, so a number out of range is still answered with
        // kOk.
        box_->EnterByUser(d, true);
        return sim::Result::kOk;
    }

private:
    QPointer<NumericBox> box_;
    int bg_ = -1;
};

// ---- Strings, text messages, text boxes ------------------------------------------------------

class StringControl : public Control {
public:
    StringControl(Panel* p, int id, QLineEdit* e) : Control(p, id, e), edit_(e) {
        // textEdited is sent for a person's edits and not for setText, so dirty_ marks text that
        // was typed and not yet reported.
        QObject::connect(e, &QLineEdit::textEdited, e, [this] { dirty_ = true; });
        QObject::connect(e, &QLineEdit::editingFinished, e, [this] {
            // editingFinished also comes when the field merely loses focus; without this test,
            // tabbing through it would report an entry.
            if (!dirty_) return;
            // Cleared before reporting, so Enter followed by leaving the field gives one pair of
            // events, not two.
            dirty_ = false;
            EmitChangeAndCommit();
        });
    }
    int Kind() const override { return CTRL_KIND_STRING; }
    bool Hot() const override { return !edit_->isReadOnly(); }
    int SetHot(bool hot) override {
        edit_->setReadOnly(!hot);
        return 0;
    }
    int SetValue(const Value& v) override {
        std::string s;
        if (!AsText(v, &s)) return UIE_TYPE_MISMATCH;
        edit_->setText(ToQt(s));
        // A value from the program replaces whatever was being typed, so the unfinished entry must
        // not be reported later.
        dirty_ = false;
        return 0;
    }
    int GetValue(Value* v) const override {
        *v = FromQt(edit_->text());
        return 0;
    }
    int SetAttribute(int attribute, const Value& value) override {
        int i;
        if (attribute == ATTR_TEXT_BGCOLOR || attribute == ATTR_TEXT_COLOR) {
            if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
            SetRole(edit_, attribute == ATTR_TEXT_BGCOLOR ? QPalette::Base : QPalette::Text, i);
            return 0;
        }
        return Control::SetAttribute(attribute, value);
    }
    int GetAttribute(int attribute, Value* value) const override {
        if (attribute == ATTR_TEXT_BGCOLOR) {
            *value = IntFromColor(edit_->palette().color(QPalette::Base));
            return 0;
        }
        if (attribute == ATTR_TEXT_COLOR) {
            *value = IntFromColor(edit_->palette().color(QPalette::Text));
            return 0;
        }
        return Control::GetAttribute(attribute, value);
    }
    sim::Result SimEnter(const Value& v) override {
        std::string s;
        if (!AsText(v, &s)) return sim::Result::kBadValue;
        edit_->setText(ToQt(s));
        // Drops an earlier unfinished entry, which would otherwise be reported a second time on
        // leaving the field. The two events are sent even when the text is the same.
        dirty_ = false;
        EmitChangeAndCommit();
        return sim::Result::kOk;
    }

private:
    QPointer<QLineEdit> edit_;
    bool dirty_ = false;
};

class TextMessageControl : public Control {
public:
    TextMessageControl(Panel* p, int id, QLabel* l) : Control(p, id, l), text_(l) {
        // Keeps Qt from guessing at markup: a text with tags in it is shown as written.
        l->setTextFormat(Qt::PlainText);
    }
    int Kind() const override { return CTRL_KIND_TEXT_MESSAGE; }
    int SetValue(const Value& v) override {
        std::string s;
        if (!AsText(v, &s)) return UIE_TYPE_MISMATCH;
        text_->setText(PlainToQt(s));
        return 0;
    }
    int GetValue(Value* v) const override {
        *v = FromQt(text_->text());
        return 0;
    }
    int SetAttribute(int attribute, const Value& value) override {
        int i;
        if (attribute == ATTR_TEXT_BGCOLOR) {
            if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
            bg_ = i;
            // A label paints its background just when this flag is on, so a colour with the
            // transparent bit turns it off and what lies behind shows through.
            text_->setAutoFillBackground(!(i & VAL_TRANSPARENT));
            SetRole(text_, QPalette::Window, i);
            return 0;
        }
        if (attribute == ATTR_TEXT_COLOR) {
            if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
            SetRole(text_, QPalette::WindowText, i);
            return 0;
        }
        return Control::SetAttribute(attribute, value);
    }
    int GetAttribute(int attribute, Value* value) const override {
        // The number set by the program comes first. Without one, the palette colour counts if the
        // label fills its background, and otherwise the answer is VAL_TRANSPARENT, because the
        // palette's Window colour is not what is seen.
        if (attribute == ATTR_TEXT_BGCOLOR) {
            *value = bg_ >= 0 ? bg_ : (text_->autoFillBackground() ? IntFromColor(text_->palette().color(QPalette::Window)) : VAL_TRANSPARENT);
            return 0;
        }
        if (attribute == ATTR_TEXT_COLOR) {
            *value = IntFromColor(text_->palette().color(QPalette::WindowText));
            return 0;
        }
        return Control::GetAttribute(attribute, value);
    }

private:
    QPointer<QLabel> text_;
    int bg_ = -1;
};

class TextBoxControl : public Control {
public:
    // Each constructor sets one of plain_ and rich_ and leaves the other null; the methods below
    // choose by plain_.
    TextBoxControl(Panel* p, int id, QPlainTextEdit* e) : Control(p, id, e), plain_(e) {}
    TextBoxControl(Panel* p, int id, QTextEdit* e) : Control(p, id, e), rich_(e) { e->setAcceptRichText(false); }
    int Kind() const override { return CTRL_KIND_TEXT_BOX; }
    QAbstractScrollArea* area() const {
        return plain_ ? static_cast<QAbstractScrollArea*>(plain_) : static_cast<QAbstractScrollArea*>(rich_);
    }
    bool ReadOnly() const { return plain_ ? plain_->isReadOnly() : rich_->isReadOnly(); }
    bool Hot() const override { return !ReadOnly(); }
    int SetHot(bool hot) override {
        if (plain_) plain_->setReadOnly(!hot); else rich_->setReadOnly(!hot);
        return 0;
    }
    int SetValue(const Value& v) override {
        std::string s;
        if (!AsText(v, &s)) return UIE_TYPE_MISMATCH;
        if (plain_) plain_->setPlainText(PlainToQt(s)); else rich_->setPlainText(PlainToQt(s));
        return 0;
    }
    int GetValue(Value* v) const override {
        *v = FromQt(plain_ ? plain_->toPlainText() : rich_->toPlainText());
        return 0;
    }
    int SetAttribute(int attribute, const Value& value) override {
        int i;
        switch (attribute) {
            case ATTR_SCROLL_BARS:
                if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
                if (i < SCROLL_BARS_NONE || i > SCROLL_BARS_BOTH) return UIE_BAD_ATTRIBUTE_VALUE;
                // The vertical bar, when asked for, is there all the time; the horizontal one
                // appears when a line is too wide. The getter therefore counts each policy other
                // than ScrollBarAlwaysOff as a bar.
                area()->setVerticalScrollBarPolicy((i & SCROLL_BARS_VERTICAL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
                area()->setHorizontalScrollBarPolicy((i & SCROLL_BARS_HORIZONTAL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
                return 0;
            case ATTR_TEXT_BGCOLOR:
            case ATTR_TEXT_COLOR:
                if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
                SetRole(area(), attribute == ATTR_TEXT_BGCOLOR ? QPalette::Base : QPalette::Text, i);
                return 0;
            default: return Control::SetAttribute(attribute, value);
        }
    }
    int GetAttribute(int attribute, Value* value) const override {
        switch (attribute) {
            case ATTR_SCROLL_BARS:
                *value = (area()->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : SCROLL_BARS_VERTICAL) |
                         (area()->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : SCROLL_BARS_HORIZONTAL);
                return 0;
            case ATTR_TEXT_BGCOLOR: *value = IntFromColor(area()->palette().color(QPalette::Base)); return 0;
            case ATTR_TEXT_COLOR: *value = IntFromColor(area()->palette().color(QPalette::Text)); return 0;
            // Can be read but not set: SetAttribute has no case for it, so the base class answers
            // UIE_BAD_ATTRIBUTE.
            case ATTR_TEXT_HEIGHT_NEEDED: *value = NeededHeight(); return 0;
            default: return Control::GetAttribute(attribute, value);
        }
    }
    // Lays the text out as the box does (its font, margin and wrapping, at
    // its width less the frame), whether or not the box is shown yet; the
    // box scrolls unless its lines, each paragraph's height cut to whole
    // pixels, fit within its height less both margins, a pixel and the frame.
    int NeededHeight() const {
        const QTextDocument* shown = plain_ ? plain_->document() : rich_->document();
        const QString text = plain_ ? plain_->toPlainText() : rich_->toPlainText();
        const qreal margin = shown->documentMargin();
        const int frame = area()->frameWidth();
        // Frame and margin are taken off on both sides: 200 wide with a frame of 1 and a margin of
        // 4 leaves 190 for the text.
        const qreal width = area()->width() - 2 * frame - 2 * margin;
        const QTextOption option = shown->defaultTextOption();
        int height = 0;
        // An empty paragraph still counts: the split keeps it and createLine gives it one valid
        // line, so a blank line, or an empty text, takes the height of a line.
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, area()->font());
            layout.setTextOption(option);
            layout.beginLayout();
            qreal lines = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // Has to be set before height() is read, since it adds the font's leading to each
                // line.
                line.setLeadingIncluded(true);
                // The width makes the line break; 1 is the least, so that a box narrower than its
                // borders is still laid out.
                line.setLineWidth(width > 1 ? width : 1);
                lines += line.height();
            }
            layout.endLayout();
            // Cut for each paragraph and not for the sum: two paragraphs of 15.6 add 15 each, 30
            // in all. With a margin of 4 and a frame of 1 the result is then 30 + 8 + 1 + 2 = 41.
            height += static_cast<int>(lines);
        }
        return height + static_cast<int>(std::ceil(2 * margin)) + 1 + 2 * frame;
    }
    sim::Result SimEnter(const Value& v) override {
        std::string s;
        if (!AsText(v, &s)) return sim::Result::kBadValue;
        // The type was tested above, so SetValue cannot fail here. A text box reports the change
        // without a commit, unlike a string control.
        SetValue(v);
        Emit(EVENT_VAL_CHANGED);
        return sim::Result::kOk;
    }

private:
    QPointer<QPlainTextEdit> plain_;
    QPointer<QTextEdit> rich_;
};

// ---- Rings ---------------------------------------------------------------------------------------

// The value of an item is its "value" data when the resource gives one, else its index.
class RingControl : public Control {
public:
    RingControl(Panel* p, int id, QComboBox* c) : Control(p, id, c), combo_(c) {
        // activated is sent when a person picks an item, also the one already chosen, and not for
        // setCurrentIndex, so SetValue sends no events.
        QObject::connect(c, &QComboBox::activated, c, [this] {
            EmitChangeAndCommit();
        });
    }
    int Kind() const override { return CTRL_KIND_RING; }
    bool Hot() const override { return hot_; }
    int SetHot(bool hot) override {
        // QComboBox has no read-only state, so the mode is kept in hot_ and the box is closed to
        // mouse and focus without being disabled.
        hot_ = hot;
        combo_->setAttribute(Qt::WA_TransparentForMouseEvents, !hot);
        combo_->setFocusPolicy(hot ? Qt::StrongFocus : Qt::NoFocus);
        return 0;
    }
    int ValueOf(int index) const {
        const QVariant d = combo_->itemData(index);
        // Of three items with the data 10, 20 and 30, index 1 has the value 20; without data it
        // has the value 1. Data that is no number counts as 0.
        return d.isValid() ? d.toInt() : index;
    }
    int IndexOf(int value) const {
        // Goes through ValueOf, so items with and without data are found alike. When two items
        // share a value, the first one is found.
        for (int i = 0; i < combo_->count(); ++i) {
            if (ValueOf(i) == value) return i;
        }
        return -1;
    }
    int SetValue(const Value& v) override {
        int i;
        if (!AsInt(v, &i)) return UIE_TYPE_MISMATCH;
        const int index = IndexOf(i);
        if (index < 0) return UIE_BAD_ATTRIBUTE_VALUE;
        combo_->setCurrentIndex(index);
        return 0;
    }
    // With nothing chosen the answer is 0, which may also be the value of an item.
    int GetValue(Value* v) const override {
        *v = combo_->currentIndex() < 0 ? 0 : ValueOf(combo_->currentIndex());
        return 0;
    }
    sim::Result SimEnter(const Value& v) override {
        int i;
        if (!AsInt(v, &i)) return sim::Result::kBadValue;
        const int index = IndexOf(i);
        if (index < 0) return sim::Result::kBadValue;
        combo_->setCurrentIndex(index);
        // setCurrentIndex does not send activated, so it is sent by hand; the index is set first,
        // because a slot may read the current item.
        emit combo_->activated(index);
        return sim::Result::kOk;
    }

private:
    QPointer<QComboBox> combo_;
    bool hot_ = true;
};

// ---- LEDs, colours, pictures, decorations ---------------------------------------------------------

class LedControl : public Control {
public:
    // The light is a display: it has no signals to connect, and entries by hand get the base
    // class's refusal.
    LedControl(Panel* p, int id, LedWidget* w) : Control(p, id, w), led_(w) {}
    int Kind() const override { return CTRL_KIND_LED; }
    int SetValue(const Value& v) override {
        int i;
        if (!AsInt(v, &i)) return UIE_TYPE_MISMATCH;
        led_->setOn(i != 0);
        return 0;
    }
    int GetValue(Value* v) const override {
        *v = led_->on() ? 1 : 0;
        return 0;
    }

private:
    QPointer<LedWidget> led_;
};

class ColorControl : public Control {
public:
    ColorControl(Panel* p, int id, ColorBox* w) : Control(p, id, w), box_(w) {
        QObject::connect(w, &ColorBox::userChanged, w, [this] {
            EmitChangeAndCommit();
        });
    }
    int Kind() const override { return CTRL_KIND_COLOR; }
    bool Hot() const override { return !box_->readOnly(); }
    int SetHot(bool hot) override {
        box_->setReadOnly(!hot);
        return 0;
    }
    int SetValue(const Value& v) override {
        int i;
        if (!AsInt(v, &i)) return UIE_TYPE_MISMATCH;
        box_->setColor(i);
        return 0;
    }
    int GetValue(Value* v) const override {
        *v = box_->color();
        return 0;
    }
    sim::Result SimEnter(const Value& v) override {
        int i;
        if (!AsInt(v, &i)) return sim::Result::kBadValue;
        // Works like a pick from the palette: entering the colour already shown returns kOk but
        // sends no events.
        box_->EnterByUser(i);
        return sim::Result::kOk;
    }

private:
    QPointer<ColorBox> box_;
};

class PictureControl : public Control {
public:
    PictureControl(Panel* p, int id, QLabel* l) : Control(p, id, l) {}
    int Kind() const override { return CTRL_KIND_PICTURE; }
};

class DecorationControl : public Control {
public:
    DecorationControl(Panel* p, int id, QWidget* w) : Control(p, id, w) {
        // A group box draws its label as its title. For other decorations group_ stays null, and
        // the label methods fall back on the separate QLabel.
        if (auto* g = qobject_cast<QGroupBox*>(w)) group_ = g;
    }
    int Kind() const override { return CTRL_KIND_DECORATION; }
    void InitLabel() override {
        if (group_) TakeLabel(group_->title()); else Control::InitLabel();
    }
    void ApplyLabel() override {
        if (group_) group_->setTitle(label_visible_ ? QtLabel() : QString()); else Control::ApplyLabel();
    }

private:
    QPointer<QGroupBox> group_;
};

// ---- Graphs, canvases, timers ------------------------------------------------------------------------

class GraphControl : public Control {
public:
    GraphControl(Panel* p, int id, GraphWidget* g) : Control(p, id, g), graph_(g) {
        QObject::connect(g, &GraphWidget::cursorCommitted, g, [this] {
            EmitChangeAndCommit();
        });
    }
    int Kind() const override { return CTRL_KIND_GRAPH; }
    bool Hot() const override { return true; }
    // Fills label_text_ without TakeLabel, since ApplyLabel here goes through LabelShown and does
    // not use the resource form.
    void InitLabel() override { label_text_ = LabelFromQt(graph_->label()); }
    void ApplyLabel() override {
        graph_->setLabel(LabelShown(label_text_));
        graph_->setLabelVisible(label_visible_);
    }
    int SetAttribute(int attribute, const Value& value) override {
        if (attribute != ATTR_PLOT_BGCOLOR) return Control::SetAttribute(attribute, value);
        int i;
        if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
        graph_->setPlotBackground(ColorFromInt(i));
        return 0;
    }
    int GetAttribute(int attribute, Value* value) const override {
        if (attribute != ATTR_PLOT_BGCOLOR) return Control::GetAttribute(attribute, value);
        *value = IntFromColor(graph_->plotBackground());
        return 0;
    }

private:
    QPointer<GraphWidget> graph_;
};

class CanvasControl : public Control {
public:
    CanvasControl(Panel* p, int id, CanvasWidget* c) : Control(p, id, c), canvas_(c) {}
    int Kind() const override { return CTRL_KIND_CANVAS; }
    int SetAttribute(int attribute, const Value& value) override {
        int i;
        CanvasPen& pen = canvas_->pen();
        // The first switch tests the type once for the canvas's own attributes and sends the
        // others to the base class; the second can then use i.
        switch (attribute) {
            case ATTR_PEN_COLOR:
            case ATTR_PEN_FILL_COLOR:
            case ATTR_PEN_WIDTH:
            case ATTR_PEN_STYLE:
            case ATTR_DRAW_POLICY:
            case ATTR_CANVAS_BGCOLOR:
                if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
                break;
            default: return Control::SetAttribute(attribute, value);
        }
        switch (attribute) {
            case ATTR_PEN_COLOR: pen.color = i; break;
            case ATTR_PEN_FILL_COLOR: pen.fillColor = i; break;
            case ATTR_PEN_WIDTH:
                if (i < 1 || i > 255) return UIE_BAD_ATTRIBUTE_VALUE;
                pen.width = i;
                break;
            case ATTR_PEN_STYLE:
                if (i < LINE_SOLID || i > LINE_DASH_DOT_DOT) return UIE_BAD_ATTRIBUTE_VALUE;
                pen.style = i;
                break;
            case ATTR_DRAW_POLICY: canvas_->setDrawPolicy(i); break;
            case ATTR_CANVAS_BGCOLOR: canvas_->SetBackgroundRgb(i); break;
        }
        return 0;
    }
    int GetAttribute(int attribute, Value* value) const override {
        const CanvasPen& pen = canvas_->pen();
        switch (attribute) {
            case ATTR_PEN_COLOR: *value = pen.color; return 0;
            case ATTR_PEN_FILL_COLOR: *value = pen.fillColor; return 0;
            case ATTR_PEN_WIDTH: *value = pen.width; return 0;
            case ATTR_PEN_STYLE: *value = pen.style; return 0;
            case ATTR_DRAW_POLICY: *value = canvas_->drawPolicy(); return 0;
            case ATTR_CANVAS_BGCOLOR: *value = canvas_->BackgroundRgb(); return 0;
            default: return Control::GetAttribute(attribute, value);
        }
    }

private:
    QPointer<CanvasWidget> canvas_;
};

class TimerControl : public Control {
public:
    TimerControl(Panel* p, int id, TimerWidget* t) : Control(p, id, t), timer_(t) {
        QObject::connect(t, &TimerWidget::tick, t, [this] {
            // A tick that comes while timers are suspended is dropped, not kept for later.
            if (!Engine::Get().TimersSuspended()) Emit(EVENT_TIMER_TICK);
        });
    }
    int Kind() const override { return CTRL_KIND_TIMER; }
    int SetAttribute(int attribute, const Value& value) override {
        double d;
        int i;
        switch (attribute) {
            case ATTR_INTERVAL:
                if (!AsDouble(value, &d)) return UIE_TYPE_MISMATCH;
                // Written this way to refuse NaN as well as zero and negative numbers. Very small
                // intervals are raised by the widget: 0.0001 reads back as 0.001.
                if (!(d > 0)) return UIE_BAD_ATTRIBUTE_VALUE;
                timer_->setInterval(d);
                return 0;
            case ATTR_ENABLED:
                if (!AsInt(value, &i)) return UIE_TYPE_MISMATCH;
                timer_->setTimerEnabled(i != 0);
                return 0;
            case ATTR_VISIBLE: return 0;   // a timer is never seen
            default: return Control::SetAttribute(attribute, value);
        }
    }
    int GetAttribute(int attribute, Value* value) const override {
        switch (attribute) {
            case ATTR_INTERVAL: *value = timer_->interval(); return 0;
            case ATTR_ENABLED: *value = timer_->timerEnabled() ? 1 : 0; return 0;
            default: return Control::GetAttribute(attribute, value);
        }
    }
    // One tick, as the clock would give it.
    sim::Result SimPress(bool) override {
        // Press and release act alike, and SetRunning is not asked, so a tick can be made while
        // the real timer stands still. A disabled or suspended timer gives no event, yet the
        // result is kOk.
        if (timer_->timerEnabled() && !Engine::Get().TimersSuspended()) Emit(EVENT_TIMER_TICK);
        return sim::Result::kOk;
    }

private:
    QPointer<TimerWidget> timer_;
};

}  // namespace

// Picks the first class that fits, so derived classes have to be asked before their bases:
// ColorBox is a QAbstractButton and would become a command button if that test came first.
std::unique_ptr<Control> MakeControl(Panel* panel, int id, QWidget* w) {
    if (auto* t = qobject_cast<TimerWidget*>(w)) return std::make_unique<TimerControl>(panel, id, t);
    if (auto* g = qobject_cast<GraphWidget*>(w)) return std::make_unique<GraphControl>(panel, id, g);
    if (auto* c = qobject_cast<CanvasWidget*>(w)) return std::make_unique<CanvasControl>(panel, id, c);
    if (auto* n = qobject_cast<NumericBox*>(w)) return std::make_unique<NumericControl>(panel, id, n);
    if (auto* l = qobject_cast<LedWidget*>(w)) return std::make_unique<LedControl>(panel, id, l);
    if (auto* c = qobject_cast<ColorBox*>(w)) return std::make_unique<ColorControl>(panel, id, c);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // Decided once, here: a push button that is made checkable later stays a command button.
        if (b->isCheckable() || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            return std::make_unique<SwitchControl>(panel, id, b);
        return std::make_unique<ButtonControl>(panel, id, b);
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) return std::make_unique<StringControl>(panel, id, e);
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return std::make_unique<TextBoxControl>(panel, id, e);
    if (auto* e = qobject_cast<QTextEdit*>(w)) return std::make_unique<TextBoxControl>(panel, id, e);
    if (auto* c = qobject_cast<QComboBox*>(w)) return std::make_unique<RingControl>(panel, id, c);
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // A label counts as a picture when its ctrlKind property says so or when it already holds
        // a pixmap; one that gets its pixmap later stays a text message.
        if (w->property("ctrlKind").toString() == QStringLiteral("picture") || !l->pixmap().isNull())
            return std::make_unique<PictureControl>(panel, id, l);
        return std::make_unique<TextMessageControl>(panel, id, l);
    }
    // What fits none of the tests becomes a decoration, so the caller gets a control for other
    // widgets too.
    return std::make_unique<DecorationControl>(panel, id, w);
}

}  // namespace rte::ui::detail
