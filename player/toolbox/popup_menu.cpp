/*
 * Routes each menu request to the installed backend, or to a headless scripted one when none is
 * set, and checks the answer against the request's own tree before the caller gets it.
 */
#include "player/toolbox/popup_menu.h"

namespace tbx {
namespace popup_menu_impl {
namespace {

ScriptedPopupMenus& HeadlessPopupMenus() {
    static ScriptedPopupMenus menus;
    return menus;
}

PopupMenuBackend* g_popupMenuBackend = nullptr;

// Searches depth-first: an enabled item numbered 5 inside a submenu is found, while a separator's
// or submenu's own number never matches.
bool HoldsItem(const std::vector<MenuEntry>& entries, int number) {
    for (const MenuEntry& e : entries) {
        if (e.kind == MenuEntryKind::Item && e.enabled && e.number == number) return true;
        if (e.kind == MenuEntryKind::Submenu && HoldsItem(e.entries, number)) return true;
    }
    return false;
}

}  // namespace
}  // namespace popup_menu_impl

int ScriptedPopupMenus::Track(const PopupMenuRequest& request) {
    requests.push_back(request);
    if (choices.empty()) return 0;
    const int choice = choices.front();
    choices.pop_front();
    return choice;
}

PopupMenuBackend& PopupMenus() {
    return popup_menu_impl::g_popupMenuBackend ? *popup_menu_impl::g_popupMenuBackend
                                               : popup_menu_impl::HeadlessPopupMenus();
}

void SetPopupMenuBackend(PopupMenuBackend* backend) {
    popup_menu_impl::g_popupMenuBackend = backend;
    // Assigning a fresh object drops both the queued choices and the kept requests.
    if (!backend) popup_menu_impl::HeadlessPopupMenus() = ScriptedPopupMenus();
}

int TrackPopupMenu(const PopupMenuRequest& request) {
    const int chosen = PopupMenus().Track(request);
    if (chosen == 0 || !popup_menu_impl::HoldsItem(request.entries, chosen)) return 0;
    return chosen;
}

}  // namespace tbx
