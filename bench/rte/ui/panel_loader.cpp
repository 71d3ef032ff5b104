/*
 * Turns a Qt Designer description into live widgets: QUiLoader parses the file and calls back into
 * an overridden factory, which swaps chosen class names for the layer's own widgets and leaves the
 * rest to Qt. The warm-up function runs a loader and measures two widgets that are not shown, so
 * it needs a QApplication to exist, as loading does.
 */
#include "bench/rte/ui/panel_loader.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtUiTools/QUiLoader>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "bench/rte/termination.h"
#include "bench/rte/ui/canvas_widget.h"
#include "bench/rte/ui/control_widgets.h"
#include "bench/rte/ui/graph_widget.h"

namespace rte::ui::detail {

namespace {

class PanelLoader : public QUiLoader {
public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        // A large panel takes a second to build on a loaded machine: a stop
        // request is served between its widgets (no exit routine touches a
        // window).
        rte::ServeTermination();
        QWidget* w = nullptr;
        if (className == QLatin1String("QSpinBox")) {
            w = new NumericBox(true, parent);
        } else if (className == QLatin1String("QDoubleSpinBox")) {
            w = new NumericBox(false, parent);
        } else if (className == QLatin1String("KdxGraph")) {
            w = new GraphWidget(parent);
        } else if (className == QLatin1String("KdxCanvas")) {
            w = new CanvasWidget(parent);
        } else if (className == QLatin1String("KdxLed")) {
            w = new LedWidget(parent);
        } else if (className == QLatin1String("KdxColor")) {
            w = new ColorBox(parent);
        } else if (className == QLatin1String("KdxTimer")) {
            w = new TimerWidget(parent);
        } else {
            // Returns at once because the base class names the widget itself; the branches above
            // bypass it and share the naming below.
            return QUiLoader::createWidget(className, parent, name);
        }
        w->setObjectName(name);
        return w;
    }
};

}  // namespace

void PreparePanelLoading() {
    { PanelLoader loader; }
    // Declared before its children so that it is destroyed after them; the other way round it
    // would delete widgets that live on the stack.
    QWidget ground;
    QLabel label(QStringLiteral("Kordax"), &ground);
    QPushButton button(QStringLiteral("Kordax"), &ground);
    label.sizeHint();
    button.sizeHint();
}

QWidget* LoadUiFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return nullptr;
    }
    PanelLoader loader;
    // Pictures named in the file are found beside it.
    loader.setWorkingDirectory(QFileInfo(path).absoluteDir());
    // Loaded without a parent, so the caller owns the returned tree.
    QWidget* root = loader.load(&file, nullptr);
    if (!root) *error = loader.errorString();
    return root;
}

}  // namespace rte::ui::detail
