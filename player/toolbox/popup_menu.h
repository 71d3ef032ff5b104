#pragma once
// The popup menu service of the user layer: a tree of items, separators
// and submenus shown at a point of the screen until the person chooses an
// item or dismisses it. Texts are Windows-1252.
//
// A backend does the work: the Qt backend (QtPopupMenus) in the program, a
// ScriptedPopupMenus in tests. Until one is installed a headless scripted
// one answers, so nothing here opens a window by accident.

#include <deque>
#include <string>
#include <vector>

#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"

namespace tbx {

enum class MenuEntryKind { Item, Separator, Submenu };

struct MenuEntry {
    MenuEntryKind kind = MenuEntryKind::Item;
    std::string text;  // an item's text or a submenu's title
    int number = 0;    // what choosing the item answers; 0 for a submenu
    std::vector<MenuEntry> entries;  // a submenu's own
    // An item shown dimmed: it cannot be chosen (popup menus; a menu bar's
    // items take the state EnableMenuItem gives them).
    bool enabled = true;
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

struct PopupMenuRequest {
    std::vector<MenuEntry> entries;
    Point where;               // screen coordinates
    WindowRef owner = nullptr;  // the port of the window it is shown over
};

class PopupMenuBackend {
public:
    virtual ~PopupMenuBackend() = default;
    // Shows the menu and waits: the chosen item's number, 0 when dismissed.
    virtual int Track(const PopupMenuRequest& request) = 0;
};

PopupMenuBackend& PopupMenus();
// Installs a backend; nullptr puts the headless one back (and resets it).
void SetPopupMenuBackend(PopupMenuBackend* backend);

// The number of the item chosen, 0 when none: an answer that is no item of
// the tree (a separator's, a submenu's, a dimmed item's, an unknown one)
// counts as none.
int TrackPopupMenu(const PopupMenuRequest& request);

// Keeps every menu and answers the queued choices in order, then 0.
class ScriptedPopupMenus final : public PopupMenuBackend {
public:
    int Track(const PopupMenuRequest& request) override;
    void QueueChoice(int number) { choices.push_back(number); }

    std::deque<int> choices;
    std::vector<PopupMenuRequest> requests;
};

class ScopedPopupMenuBackend {
public:
    explicit ScopedPopupMenuBackend(PopupMenuBackend& backend) { SetPopupMenuBackend(&backend); }
    ~ScopedPopupMenuBackend() { SetPopupMenuBackend(nullptr); }
    ScopedPopupMenuBackend(const ScopedPopupMenuBackend&) = delete;
    ScopedPopupMenuBackend& operator=(const ScopedPopupMenuBackend&) = delete;
};

// The Qt backend: a menu over the owner's window; it needs the application
// object (InstallQtBackends installs it).
PopupMenuBackend& QtPopupMenus();

}  // namespace tbx
