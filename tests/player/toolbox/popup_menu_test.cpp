// The popup menu service: the scripted backend's record and answers, what
// counts as a choice, and the Qt menu in the offscreen platform, chosen
// from an open submenu with the keyboard as a person would.
#include "player/toolbox/popup_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include "player/toolbox/host_windows.h"

namespace popup_menu_test {
namespace {

using tbx::MenuEntry;
using tbx::MenuEntryKind;

// A, B { C, separator }, D, numbered 1, 2, 3, 4.
std::vector<MenuEntry> SampleTree() {
    MenuEntry sub{MenuEntryKind::Submenu, "B", 0, {}};
    sub.entries.push_back({MenuEntryKind::Item, "C", 2, {}});
    sub.entries.push_back({MenuEntryKind::Separator, "", 3, {}});
    return {{MenuEntryKind::Item, "A", 1, {}}, sub, {MenuEntryKind::Item, "D", 4, {}}};
}

TEST(PopupMenuService, AnswersOnlyTheNumbersOfItemsOfTheTree) {
    tbx::ScriptedPopupMenus menus;
    tbx::ScopedPopupMenuBackend installed(menus);
    tbx::PopupMenuRequest request;
    request.entries = SampleTree();
    request.where = tbx::Point{40, 30};
    struct Case {
        int answer;
        int chosen;
    };
    // A submenu item counts; a separator's number, a number of no entry and
    // a dismissal are no choice.
    const Case cases[] = {{2, 2}, {4, 4}, {3, 0}, {9, 0}, {-1, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        menus.QueueChoice(c.answer);
        EXPECT_EQ(tbx::TrackPopupMenu(request), c.chosen);
    }
    ASSERT_EQ(menus.requests.size(), std::size(cases));
    EXPECT_EQ(menus.requests[0].entries, SampleTree());
    EXPECT_EQ(menus.requests[0].where, (tbx::Point{40, 30}));
    // Nothing queued: dismissed.
    EXPECT_EQ(tbx::TrackPopupMenu(request), 0);
    // A dimmed item's number is no choice, in a submenu too.
    request.entries[1].entries[0].enabled = false;
    request.entries[2].enabled = false;
    for (const int dimmed : {2, 4}) {
        menus.QueueChoice(dimmed);
        EXPECT_EQ(tbx::TrackPopupMenu(request), 0) << dimmed;
    }
    menus.QueueChoice(1);
    EXPECT_EQ(tbx::TrackPopupMenu(request), 1);
}

TEST(PopupMenuService, TheHeadlessBackendDismissesEveryMenuAndIsResetWhenPutBack) {
    tbx::PopupMenuRequest request;
    request.entries = SampleTree();
    EXPECT_EQ(tbx::TrackPopupMenu(request), 0);
    auto* headless = dynamic_cast<tbx::ScriptedPopupMenus*>(&tbx::PopupMenus());
    ASSERT_NE(headless, nullptr);
    EXPECT_EQ(headless->requests.size(), 1u);
    tbx::SetPopupMenuBackend(nullptr);
    EXPECT_TRUE(dynamic_cast<tbx::ScriptedPopupMenus*>(&tbx::PopupMenus())->requests.empty());
}

void Key(QWidget* to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
}

// The menu over a host window's widget: its texts, separators and dimmed
// item as given; Down, Down, Right opens B's submenu, Return there chooses C.
TEST(PopupMenuQt, ShowsTheTreeAndAnswersAnItemChosenInASubmenu) {
    tbx::SetHostBackend(&tbx::QtHostBackend());
    tbx::WindowClass c;
    c.name = "PopupMenuHost";
    c.procedure = tbx::DefHostWindowProc;
    ASSERT_TRUE(tbx::RegisterWindowClass(c));
    tbx::HWND window = tbx::CreateHostWindow(0, "PopupMenuHost", "", tbx::WS_POPUP | tbx::WS_VISIBLE, 10, 10, 200, 150, nullptr);
    ASSERT_NE(window, nullptr);
    tbx::GrafPtr port = tbx::CreatePortAssociation(window, 0);
    ASSERT_NE(port, nullptr);

    tbx::PopupMenuRequest request;
    request.entries = SampleTree();
    request.entries[0].text = "\xC9t\xE9";  // Windows-1252
    request.entries[2].enabled = false;
    request.where = tbx::Point{60, 50};
    request.owner = port;

    QStringList topTexts, subTexts, dimmedTexts;
    int separators = 0;
    bool sawParent = false;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        sawParent = menu->parentWidget() != nullptr && menu->parentWidget()->property("lv6HostWindow").isValid();
        for (QAction* a : menu->actions()) {
            topTexts << a->text();
            if (!a->isEnabled()) dimmedTexts << a->text();
            if (a->menu())
                for (QAction* s : a->menu()->actions()) {
                    if (s->isSeparator()) ++separators;
                    else subTexts << s->text();
                }
        }
        Key(menu, Qt::Key_Down);
        Key(menu, Qt::Key_Down);
        Key(menu, Qt::Key_Right);
        QTimer::singleShot(50, [] {
            if (QWidget* sub = QApplication::activePopupWidget()) Key(sub, Qt::Key_Return);
        });
    });
    // Should the keys miss, the menu is closed rather than left waiting.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        while (QWidget* open = QApplication::activePopupWidget()) open->close();
    });
    guard.start(5000);
    const int chosen = tbx::QtPopupMenus().Track(request);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(topTexts, (QStringList{QString::fromUtf8("\xC3\x89t\xC3\xA9"), "B", "D"}));
    EXPECT_EQ(subTexts, QStringList{"C"});
    EXPECT_EQ(dimmedTexts, QStringList{"D"});
    EXPECT_EQ(separators, 1);
    EXPECT_TRUE(sawParent);

    // Dismissed with Esc: none.
    QTimer::singleShot(50, [] {
        if (QWidget* menu = QApplication::activePopupWidget()) Key(menu, Qt::Key_Escape);
    });
    guard.start(5000);
    EXPECT_EQ(tbx::QtPopupMenus().Track(request), 0);
    tbx::SetHostBackend(nullptr);
}

}  // namespace
}  // namespace popup_menu_test
