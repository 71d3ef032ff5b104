// The numeric field widget itself: what counts as the user's entry.

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "bench/rte/ui/control_widgets.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "numeric_box_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = qApp ? nullptr : new QApplication(argc, argv);
    (void)app;
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

TEST(NumericBox, LeavingAnUntouchedFieldKeepsItsFullValueAndReportsNothing) {
    App();
    rte::ui::detail::NumericBox box(/*integer=*/false);
    box.setDecimals(2);
    box.setValue(59.6612);
    int changes = 0;
    double last = 0;
    QObject::connect(&box, &rte::ui::detail::NumericBox::userChanged, [&](double v) {
        ++changes;
        last = v;
    });
    emit box.editingFinished();  // what losing the focus does
    EXPECT_EQ(changes, 0);
    EXPECT_DOUBLE_EQ(box.value(), 59.6612);

    // A real edit is the user's entry.
    box.findChild<QLineEdit*>()->setText("60.5");
    emit box.editingFinished();
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(last, 60.5);
    EXPECT_DOUBLE_EQ(box.value(), 60.5);
}

}  // namespace
