// Control values and attributes on every kind of control of the sample panel.

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>

#include "ui_fixture.h"

namespace {

using Values = UiTest;


// The cases run in order on one loaded panel, and each write starts from the value the case before
// it left. kKp holds integers between 0 and 100, kPosition doubles between -10 and 10.
TEST_F(Values, NumericsCoerceIntoTheirRangeOnSetAndOnEntry) {
    const int p = LoadSample();
    DisplayPanel(p);
    struct Case {
        int control;
        double set;
        double expected;
    } cases[] = {
        {kKp, 50, 50}, {kKp, 150, 100}, {kKp, -3, 0}, {kKp, 3.6, 4}, {kKp, 2.5, 3},
        {kPosition, 1.234, 1.234}, {kPosition, 12, 10}, {kPosition, -10.5, -10},
    };
    // Half goes up, not to the even neighbour: 2.5 reads back as 3, where rounding to even would
    // give 2. For kPosition 1.234 passes through unchanged and 12 stops at 10.
    for (const Case& c : cases) {
        // An out-of-range number is no error for a numeric: the call returns 0 and the bound is
        // stored. A ring behaves otherwise and refuses such a value, as a later test shows.
        ASSERT_EQ(SetCtrlVal(p, c.control, c.set), 0);
        // The variable is a double even for the integer control kKp; the value is converted to the
        // type of the variable it is read into.
        double got = 0;
        GetCtrlVal(p, c.control, &got);
        EXPECT_DOUBLE_EQ(got, c.expected) << "control " << c.control << " set " << c.set;
    }
    // The exact value is kept beside the two digits shown.
    SetCtrlVal(p, kPosition, 1.23456);
    double exact = 0;
    GetCtrlVal(p, kPosition, &exact);
    EXPECT_DOUBLE_EQ(exact, 1.23456);
    // What the user types is coerced the same way.
    EXPECT_EQ(rte::ui::sim::Enter(p, kKp, 250), rte::ui::sim::Result::kOk);
    // 250 was typed against a maximum of 100, so the value read is the bound, here into an int
    // where the table read a double.
    int kp = 0;
    GetCtrlVal(p, kKp, &kp);
    EXPECT_EQ(kp, 100);
}

TEST_F(Values, RangeAndDataTypeChangeAtRunTime) {
    const int p = LoadSample();
    // 40 lies above the maximum set next, so the change of range has to move the value; one below
    // 30 would pass even if the value were left alone.
    SetCtrlVal(p, kKp, 40);
    EXPECT_EQ(SetCtrlAttribute(p, kKp, ATTR_MAX_VALUE, 30), 0);
    int value = 0;
    GetCtrlVal(p, kKp, &value);
    EXPECT_EQ(value, 30);   // the value follows the new range
    // Both ends are read back after this, to show that moving the minimum leaves the maximum of 30
    // as it was.
    SetCtrlAttribute(p, kKp, ATTR_MIN_VALUE, -20);
    int minimum = 0, maximum = 0;
    GetCtrlAttribute(p, kKp, ATTR_MIN_VALUE, &minimum);
    GetCtrlAttribute(p, kKp, ATTR_MAX_VALUE, &maximum);
    EXPECT_EQ(minimum, -20);
    EXPECT_EQ(maximum, 30);

    // An integer numeric becomes a double one, and back.
    EXPECT_EQ(SetCtrlAttribute(p, kKp, ATTR_DATA_TYPE, VAL_DOUBLE), 0);
    // One decimal is fewer than 12.75 needs: the precision must limit the digits shown and not the
    // number stored.
    SetCtrlAttribute(p, kKp, ATTR_PRECISION, 1);
    SetCtrlVal(p, kKp, 12.75);
    double d = 0;
    GetCtrlVal(p, kKp, &d);
    EXPECT_DOUBLE_EQ(d, 12.75);
    int type = 0, precision = 0;
    GetCtrlAttribute(p, kKp, ATTR_DATA_TYPE, &type);
    GetCtrlAttribute(p, kKp, ATTR_PRECISION, &precision);
    EXPECT_EQ(type, VAL_DOUBLE);
    EXPECT_EQ(precision, 1);
    // Going back to integers rounds the stored 12.75 to 13, where a truncation would give 12. The
    // value is still inside the range of -20 to 30 set above, so the bounds play no part.
    SetCtrlAttribute(p, kKp, ATTR_DATA_TYPE, VAL_INTEGER);
    GetCtrlVal(p, kKp, &value);
    EXPECT_EQ(value, 13);
    // A refused type comes back as an error code, unlike an out-of-range value, which is coerced
    // without one.
    EXPECT_EQ(SetCtrlAttribute(p, kKp, ATTR_DATA_TYPE, 7), UIE_BAD_ATTRIBUTE_VALUE);
    // The increment steps the arrows.
    SetCtrlAttribute(p, kPosition, ATTR_INCR_VALUE, 0.25);
    double increment = 0;
    GetCtrlAttribute(p, kPosition, ATTR_INCR_VALUE, &increment);
    EXPECT_DOUBLE_EQ(increment, 0.25);
}

TEST_F(Values, SwitchesRingsLedsAndColoursHoldIntegers) {
    const int p = LoadSample();
    SetCtrlVal(p, kLoop, 1);
    // A short checks that the read fits the variable's own type; an int's width written here would
    // run past it.
    short asShort = 0;
    EXPECT_EQ(GetCtrlVal(p, kLoop, &asShort), 0);
    EXPECT_EQ(asShort, 1);
    SetCtrlVal(p, kLoop, 0);
    GetCtrlVal(p, kLoop, &asShort);
    EXPECT_EQ(asShort, 0);

    // -1 is no value the test writes, so a read that stores nothing cannot pass for a good one.
    int ring = -1;
    EXPECT_EQ(SetCtrlVal(p, kLoad, 2), 0);
    GetCtrlVal(p, kLoad, &ring);
    EXPECT_EQ(ring, 2);
    // The ring refuses a value it has no entry for and keeps the 2 it held, where a numeric would
    // move to its nearest bound.
    EXPECT_EQ(SetCtrlVal(p, kLoad, 5), UIE_BAD_ATTRIBUTE_VALUE);
    GetCtrlVal(p, kLoad, &ring);
    EXPECT_EQ(ring, 2);

    int led = -1, color = 0;
    SetCtrlVal(p, kLed, 1);
    GetCtrlVal(p, kLed, &led);
    EXPECT_EQ(led, 1);
    GetCtrlVal(p, kColor, &color);
    EXPECT_EQ(color, 0x008000);   // from the resource
    SetCtrlVal(p, kColor, 0xFF00FF);
    GetCtrlVal(p, kColor, &color);
    EXPECT_EQ(color, 0xFF00FF);
}

TEST_F(Values, TextControlsKeepTheProgramsBytes) {
    const int p = LoadSample();
    // The resource's texts read as the program's bytes.
    std::string status;
    GetCtrlVal(p, kStatus, &status);
    // 0xEA is the single Windows-1252 byte for ê; UTF-8 would give two bytes here and the
    // comparison would fail.
    EXPECT_EQ(status, "Pr\xEAt.");
    // The last two bytes lie between 0x80 and 0x9F, where Windows-1252 has printable characters
    // and Latin-1 has control codes: a conversion through Latin-1 would lose them.
    const std::string text = "Bras \xE0 l'arr\xEAt. \x80 \x93";   // Windows-1252
    for (int control : {kName, kStatus, kNotes}) {
        ASSERT_EQ(SetCtrlVal(p, control, text), 0);
        std::string got;
        EXPECT_EQ(GetCtrlVal(p, control, &got), 0);
        EXPECT_EQ(got, text) << "control " << control;
    }
    // The carriage return goes but the final line feed stays, so a text with Windows line ends
    // does not read back byte for byte from a text box.
    ResetTextBox(p, kNotes, "ligne 1\r\nligne 2\n");
    std::string notes;
    GetCtrlVal(p, kNotes, &notes);
    EXPECT_EQ(notes, "ligne 1\nligne 2\n");
    // A fixed buffer receives as much as fits, terminated.
    char small[6];
    // Ten letters for a buffer of six: five are copied and the sixth place takes the terminator,
    // which gives "abcde".
    SetCtrlVal(p, kName, "abcdefghij");
    // No length is passed, so the bound has to come from the array's type; a plain char pointer
    // would carry none.
    EXPECT_EQ(GetCtrlVal(p, kName, small), 0);
    EXPECT_STREQ(small, "abcde");
}

// The height a text box needs for its whole text is the one at which it
// stops scrolling: a pixel less and its scroll bar has somewhere to go.
TEST_F(Values, ATextBoxTellsTheHeightThatShowsItsWholeText) {
    const int p = LoadSample();
    DisplayPanel(p);
    QPlainTextEdit* notes = nullptr;
    // The scroll bar belongs to the Qt widget and not to the panel calls, so the widget is looked
    // up by its object name among all those of the application. The cast gives null for a widget
    // of another class, which the assertion below catches.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("notes")) notes = qobject_cast<QPlainTextEdit*>(w);
    ASSERT_NE(notes, nullptr);
    // The literal is cut after \xE9 because a hex escape takes every hex digit that follows:
    // joined to "faut", it would swallow the f and the a.
    const std::string phrase = "Il est mis de c\xF4t\xE9 sous le nom Kordax.kdxcnf.endommage ; les r\xE9glages par d\xE9" "faut "
                               "sont utilis\xE9s.";
    int before = 0;
    // The texts must stay in order of growing height, since each is compared with the one before.
    // The second has no line feed, so it can be taller than "Un" only by wrapping at the box's
    // width.
    for (const std::string& text : {std::string("Un"), phrase, "Titre\n" + phrase + "\n\n" + phrase + "\nFin"}) {
        SCOPED_TRACE(text);
        ResetTextBox(p, kNotes, text);
        int needed = 0;
        // From the second text on, the box still has the height the previous pass left, a pixel
        // too short for that text; the answer must come from the text and not from the present
        // height.
        ASSERT_EQ(GetCtrlAttribute(p, kNotes, ATTR_TEXT_HEIGHT_NEEDED, &needed), 0);
        EXPECT_GT(needed, before);   // more lines, more height
        before = needed;
        SetCtrlAttribute(p, kNotes, ATTR_HEIGHT, needed);
        // The new height must be laid out before the scroll bar is read, or its range would still
        // be that of the old height.
        ProcessDrawEvents();
        EXPECT_EQ(notes->verticalScrollBar()->maximum(), 0);
        SetCtrlAttribute(p, kNotes, ATTR_HEIGHT, needed - 1);
        ProcessDrawEvents();
        EXPECT_GT(notes->verticalScrollBar()->maximum(), 0);
    }
    // Read only.
    EXPECT_LT(SetCtrlAttribute(p, kNotes, ATTR_TEXT_HEIGHT_NEEDED, 10), 0);
}

TEST_F(Values, ValuesOfTheWrongKindAreRefused) {
    const int p = LoadSample();
    // Text is not parsed into a number, even when it is all digits.
    EXPECT_EQ(SetCtrlVal(p, kKp, "12"), UIE_TYPE_MISMATCH);
    EXPECT_EQ(SetCtrlVal(p, kName, 12), UIE_TYPE_MISMATCH);
    // 77 shows that a refused read leaves the caller's variable untouched.
    int i = 77;
    EXPECT_EQ(GetCtrlVal(p, kName, &i), UIE_TYPE_MISMATCH);
    EXPECT_EQ(i, 77);
    // A button exists but holds no value, hence a refusal, while an unknown control and an unknown
    // panel each have a code of their own below.
    EXPECT_EQ(SetCtrlVal(p, kOk, 1), UIE_OPERATION_REFUSED);
    EXPECT_EQ(SetCtrlVal(p, 99, 1), UIE_BAD_CONTROL_ID);
    EXPECT_EQ(SetCtrlVal(p + 100, kKp, 1), UIE_BAD_PANEL_HANDLE);
    // Two different errors: here the button has no such attribute, whatever the value; on the next
    // line the attribute exists and the value has the wrong type.
    EXPECT_EQ(SetCtrlAttribute(p, kOk, ATTR_MAX_VALUE, 1), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCtrlAttribute(p, kOk, ATTR_DIMMED, "oui"), UIE_TYPE_MISMATCH);
}

TEST_F(Values, CommonAttributesOfEveryKind) {
    const int p = LoadSample();
    for (int control : {kOk, kKp, kPosition, kLoop, kName, kStatus, kNotes, kLoad, kLed, kColor, kGraph, kCanvas,
                        kPicture, kMeasure, kSettings}) {
        SCOPED_TRACE(control);
        int v = -1;
        EXPECT_EQ(SetCtrlAttribute(p, control, ATTR_DIMMED, 1), 0);
        GetCtrlAttribute(p, control, ATTR_DIMMED, &v);
        EXPECT_EQ(v, 1);
        EXPECT_EQ(SetCtrlAttribute(p, control, ATTR_VISIBLE, 0), 0);
        GetCtrlAttribute(p, control, ATTR_VISIBLE, &v);
        EXPECT_EQ(v, 0);
        // Shown again before it is moved and sized, so the geometry is checked on a control that
        // is not hidden.
        SetCtrlAttribute(p, control, ATTR_VISIBLE, 1);
        // The four numbers all differ, so a mix-up of left with top or width with height cannot
        // pass.
        SetCtrlAttribute(p, control, ATTR_LEFT, 21);
        SetCtrlAttribute(p, control, ATTR_TOP, 33);
        SetCtrlAttribute(p, control, ATTR_WIDTH, 55);
        SetCtrlAttribute(p, control, ATTR_HEIGHT, 44);
        int left = 0, top = 0, width = 0, height = 0;
        GetCtrlAttribute(p, control, ATTR_LEFT, &left);
        GetCtrlAttribute(p, control, ATTR_TOP, &top);
        GetCtrlAttribute(p, control, ATTR_WIDTH, &width);
        GetCtrlAttribute(p, control, ATTR_HEIGHT, &height);
        EXPECT_EQ(left, 21);
        EXPECT_EQ(top, 33);
        EXPECT_EQ(width, 55);
        EXPECT_EQ(height, 44);
    }
    // A timer is never seen.
    int kind = 0;
    GetCtrlAttribute(p, kTimer, ATTR_CTRL_KIND, &kind);
    EXPECT_EQ(kind, CTRL_KIND_TIMER);
}

TEST_F(Values, LabelsDropTheAcceleratorMarkAndShowOrHide) {
    const int p = LoadSample();
    std::string label;
    GetCtrlAttribute(p, kOk, ATTR_LABEL_TEXT, &label);
    EXPECT_EQ(label, "__Valider");   // "&Valider" in the resource
    GetCtrlAttribute(p, kKp, ATTR_LABEL_TEXT, &label);
    EXPECT_EQ(label, "__Gain KP");
    // In the program's labels "__" marks the accelerator and "&" is plain text. Qt uses "&" for
    // its own mark, so it has to be told apart on the way in and on the way back.
    EXPECT_EQ(SetCtrlAttribute(p, kOk, ATTR_LABEL_TEXT, "__Oui & non"), 0);
    GetCtrlAttribute(p, kOk, ATTR_LABEL_TEXT, &label);
    EXPECT_EQ(label, "__Oui & non");
    SetCtrlAttribute(p, kGraph, ATTR_LABEL_TEXT, "Courbe __X");
    GetCtrlAttribute(p, kGraph, ATTR_LABEL_TEXT, &label);
    EXPECT_EQ(label, "Courbe __X");
    int visible = -1;
    GetCtrlAttribute(p, kMeasure, ATTR_LABEL_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    SetCtrlAttribute(p, kMeasure, ATTR_LABEL_VISIBLE, 0);
    GetCtrlAttribute(p, kMeasure, ATTR_LABEL_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    GetCtrlAttribute(p, kMeasure, ATTR_LABEL_TEXT, &label);
    EXPECT_EQ(label, "__Mesurer");   // kept while hidden
}

TEST_F(Values, ColoursModesAndStacking) {
    const int p = LoadSample();
    // The reads below share this variable and their return codes are not checked; a read that
    // failed would leave the previous colour, which differs from the next one expected.
    int v = 0;
    EXPECT_EQ(SetCtrlAttribute(p, kOk, ATTR_CMD_BUTTON_COLOR, 0xFFFF00), 0);
    GetCtrlAttribute(p, kOk, ATTR_CMD_BUTTON_COLOR, &v);
    EXPECT_EQ(v, 0xFFFF00);
    EXPECT_EQ(SetCtrlAttribute(p, kKp, ATTR_TEXT_BGCOLOR, 0x00FFFF), 0);
    GetCtrlAttribute(p, kKp, ATTR_TEXT_BGCOLOR, &v);
    EXPECT_EQ(v, 0x00FFFF);
    SetCtrlAttribute(p, kStatus, ATTR_TEXT_BGCOLOR, VAL_TRANSPARENT);
    GetCtrlAttribute(p, kStatus, ATTR_TEXT_BGCOLOR, &v);
    EXPECT_EQ(v, VAL_TRANSPARENT);
    EXPECT_EQ(SetCtrlAttribute(p, kGraph, ATTR_PLOT_BGCOLOR, 0x000080), 0);
    GetCtrlAttribute(p, kGraph, ATTR_PLOT_BGCOLOR, &v);
    EXPECT_EQ(v, 0x000080);

    // Buttons are operable, a text message is not; a numeric can be made an indicator.
    GetCtrlAttribute(p, kOk, ATTR_CTRL_MODE, &v);
    EXPECT_EQ(v, CTRL_MODE_HOT);
    GetCtrlAttribute(p, kStatus, ATTR_CTRL_MODE, &v);
    EXPECT_EQ(v, CTRL_MODE_INDICATOR);
    SetCtrlAttribute(p, kKp, ATTR_CTRL_MODE, CTRL_MODE_INDICATOR);
    // Entry into this same control succeeds on a displayed panel in the coercion test, so the
    // refusal below comes from the indicator mode.
    DisplayPanel(p);
    EXPECT_EQ(rte::ui::sim::Enter(p, kKp, 5), rte::ui::sim::Result::kNotOperable);

    // Z-plane 0 puts a control in front of the others.
    SetCtrlAttribute(p, kStatus, ATTR_ZPLANE_POSITION, 0);
    GetCtrlAttribute(p, kStatus, ATTR_ZPLANE_POSITION, &v);
    EXPECT_EQ(v, 0);
    // Positions are ranks and not stored numbers: putting the button at 0 pushes the message from
    // 0 to 1 without a write to it.
    SetCtrlAttribute(p, kOk, ATTR_ZPLANE_POSITION, 0);
    GetCtrlAttribute(p, kStatus, ATTR_ZPLANE_POSITION, &v);
    EXPECT_EQ(v, 1);
}

TEST_F(Values, PicturesShowFilesAndRefuseMissingOnes) {
    const int p = LoadSample();
    TempFolder folder;
    // A picture of a panel, saved and shown again.
    const int small = NewPanel(0, "x", 0, 0, 30, 40);
    ASSERT_EQ(SavePanelPicture(small, folder / "vue.png"), 0);
    EXPECT_EQ(DisplayImageFile(p, kPicture, folder / "vue.png"), 0);
    // Saving does not create the folder that is absent, it fails with the file error.
    EXPECT_EQ(SavePanelPicture(small, folder / "no-such-folder/vue.png"), UIE_FILE_ERROR);
    EXPECT_EQ(DisplayImageFile(p, kPicture, "no-such-picture.png"), UIE_FILE_ERROR);
    EXPECT_EQ(DisplayImageFile(p, kPicture, ""), 0);
    EXPECT_EQ(DisplayImageFile(p, kOk, ""), UIE_OPERATION_REFUSED);
}

TEST_F(Values, TheActiveControlIsTheOneMadeSo) {
    const int p = LoadSample();
    DisplayPanel(p);
    // Two controls are made active in turn, so one that happened to be active from the start could
    // not satisfy both checks.
    EXPECT_EQ(SetActiveCtrl(p, kName), 0);
    EXPECT_EQ(GetActiveCtrl(p), kName);
    SetActiveCtrl(p, kOk);
    EXPECT_EQ(GetActiveCtrl(p), kOk);
    EXPECT_EQ(SetActiveCtrl(p, 99), UIE_BAD_CONTROL_ID);
}

// The panel as the screen would show it, read back from its saved picture.
QImage PanelPicture(int panel, const TempFolder& folder, const std::string& name) {
    // A failed save gives a null image, and two null images compare equal: a caller must check
    // that its reference is not null before it trusts a match.
    if (SavePanelPicture(panel, folder / name) != 0) return QImage();
    return QImage(QString::fromStdString(folder / name));
}

// Panel 06 of UiTest: labels with characters the program's code page has
// not, and a field of one decimal.
constexpr int kMinus = 2, kDeltaSwitch = 3, kArrowGroup = 4, kGap = 5, kOneDecimal = 6;

TEST_F(Values, ALabelShownAgainAsTheProgramReadItKeepsTheResourcesCharacters) {
    const int p = LoadPanel(0, "UiTest.uir", 6);
    ASSERT_GT(p, 0);
    DisplayPanel(p);
    TempFolder folder;
    // Taken once, before any change: each later picture shows the whole panel, so it also proves
    // that the controls handled earlier in the loop are still as they were.
    const QImage before = PanelPicture(p, folder, "before.png");
    ASSERT_FALSE(before.isNull());
    for (const int control : {kMinus, kDeltaSwitch, kArrowGroup, kGap}) {
        SCOPED_TRACE(control);
        // Hidden and shown again, as the hover does; then its own text read
        // and written back.
        SetCtrlAttribute(p, control, ATTR_LABEL_VISIBLE, 0);
        SetCtrlAttribute(p, control, ATTR_LABEL_VISIBLE, 1);
        std::string label;
        ASSERT_EQ(GetCtrlAttribute(p, control, ATTR_LABEL_TEXT, &label), 0);
        // The text read back is in the program's code page and cannot carry all the resource's
        // characters. Shown literally it would alter the label, so writing back the same text must
        // leave the original on screen.
        EXPECT_EQ(SetCtrlAttribute(p, control, ATTR_LABEL_TEXT, label), 0);
        EXPECT_TRUE(PanelPicture(p, folder, "after.png") == before) << "the label is shown otherwise";
    }
    // A text the program writes is shown as it is.
    SetCtrlAttribute(p, kMinus, ATTR_LABEL_TEXT, "-1\xB0");
    std::string label;
    GetCtrlAttribute(p, kMinus, ATTR_LABEL_TEXT, &label);
    EXPECT_EQ(label, "-1\xB0");
    // The picture must differ this time, which also proves that the comparisons above can see a
    // changed label.
    EXPECT_FALSE(PanelPicture(p, folder, "written.png") == before);
}

TEST_F(Values, AFieldShowsAValueThatRoundsToZeroWithoutASign) {
    const int p = LoadPanel(0, "UiTest.uir", 6);
    ASSERT_GT(p, 0);
    DisplayPanel(p);
    TempFolder folder;
    SetCtrlVal(p, kOneDecimal, 0.0);
    const QImage zero = PanelPicture(p, folder, "zero.png");
    SetCtrlVal(p, kOneDecimal, -0.1);
    const QImage minusOneTenth = PanelPicture(p, folder, "minus.png");
    ASSERT_FALSE(zero.isNull());
    // If the two references looked alike, the matches below would prove nothing.
    ASSERT_FALSE(minusOneTenth == zero);
    // At one decimal -0.04 rounds to zero, and ordinary formatting would print "-0.0". The
    // positive 0.04 checks the same rounding from the other side.
    for (const double v : {-0.04, -0.0, -1e-12, 0.04}) {
        SCOPED_TRACE(v);
        SetCtrlVal(p, kOneDecimal, v);
        EXPECT_TRUE(PanelPicture(p, folder, "value.png") == zero) << "not shown as 0.0";
        // The exact value stays behind the digits shown.
        double exact = 1;
        GetCtrlVal(p, kOneDecimal, &exact);
        // -0.0 equals 0.0 in this comparison, so for that case the sign of the stored zero is not
        // checked.
        EXPECT_EQ(exact, v);
    }
    // -0.06 rounds to -0.1 and keeps its sign: what counts is the rounded digits, not whether the
    // value is smaller than one step of the display.
    SetCtrlVal(p, kOneDecimal, -0.06);
    EXPECT_TRUE(PanelPicture(p, folder, "value.png") == minusOneTenth) << "not shown as -0.1";
}

}  // namespace
