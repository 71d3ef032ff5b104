// Qt backend of the popup menus: the tree as a QMenu with its submenus,
// over the owner's window, run modally at the point.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <cstdint>

#include "player/toolbox/host_windows.h"
#include "player/toolbox/qt_host_widget.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/text_encoding.h"

namespace tbx {
namespace {
namespace qt_popup_menu {

// Each submenu is filled by calling this again on the QMenu that addMenu returns, which the parent
// menu owns. Only an Item stores its number in the action's data, and Track reads the choice back
// from there.
void Fill(QMenu& menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& e : entries) {
        const QString text = QString::fromStdString(Cp1252ToUtf8(e.text));
        switch (e.kind) {
            case MenuEntryKind::Separator: menu.addSeparator(); break;
            case MenuEntryKind::Submenu: Fill(*menu.addMenu(text), e.entries); break;
            case MenuEntryKind::Item: {
                QAction* action = menu.addAction(text);
                action->setData(e.number);
                action->setEnabled(e.enabled);
                break;
            }
        }
    }
}

class QtPopupMenuBackend final : public PopupMenuBackend {
public:
    // Blocks in exec until the menu closes. The result is the chosen item's number, with 0 for a
    // menu closed without a choice.
    int Track(const PopupMenuRequest& request) override {
        // QMenu is a widget and needs a full QApplication; a core or GUI application alone is not
        // enough.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || StopRequested()) return 0;
        QMenu menu(detail::HostWidgetOfWindow(request.owner ? GetHostWindowOfPort(request.owner) : nullptr));
        Fill(menu, request.entries);
        const QAction* chosen = menu.exec(QPoint(request.where.h, request.where.v));
        // The action belongs to the menu, so its number is read before the menu goes out of scope.
        return chosen ? chosen->data().toInt() : 0;
    }
};

}  // namespace qt_popup_menu
}  // namespace

PopupMenuBackend& QtPopupMenus() {
    static qt_popup_menu::QtPopupMenuBackend backend;
    return backend;
}

}  // namespace tbx
