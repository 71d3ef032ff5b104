/*
 * Keeps three separate name-to-function maps, one per kind of callback: the Register functions
 * fill them and the Find functions look names up. The Install functions bypass the names and set
 * the function and its data directly on a panel or control found through the Engine.
 */
#include "bench/rte/ui/callbacks.h"

#include <map>

#include "bench/rte/ui/engine.h"

namespace rte::ui {

namespace {
std::map<std::string, CtrlCallbackPtr>& Controls() {
    // Built on first use, so a registration made from another file's static initialiser finds the
    // map ready.
    static std::map<std::string, CtrlCallbackPtr> m;
    return m;
}
std::map<std::string, PanelCallbackPtr>& Panels() {
    static std::map<std::string, PanelCallbackPtr> m;
    return m;
}
std::map<std::string, MenuCallbackPtr>& Menus() {
    static std::map<std::string, MenuCallbackPtr> m;
    return m;
}
}  // namespace

// Registering a name again replaces its function.
void RegisterCallback(const std::string& name, CtrlCallbackPtr function) { Controls()[name] = std::move(function); }
void RegisterPanelCallback(const std::string& name, PanelCallbackPtr function) { Panels()[name] = std::move(function); }
void RegisterMenuCallback(const std::string& name, MenuCallbackPtr function) { Menus()[name] = std::move(function); }

void ClearCallbackRegistry() {
    Controls().clear();
    Panels().clear();
    Menus().clear();
}

namespace detail {

CtrlCallbackPtr FindCtrlCallback(const std::string& name) {
    auto it = Controls().find(name);
    // An unknown name gives an empty function, the same answer as a name registered with an empty
    // one. The result is a copy, so clearing the registry later does not affect it.
    return it == Controls().end() ? nullptr : it->second;
}

PanelCallbackPtr FindPanelCallback(const std::string& name) {
    auto it = Panels().find(name);
    return it == Panels().end() ? nullptr : it->second;
}

MenuCallbackPtr FindMenuCallback(const std::string& name) {
    auto it = Menus().find(name);
    return it == Menus().end() ? nullptr : it->second;
}

}  // namespace detail
}  // namespace rte::ui

int InstallCtrlCallback(int panel, int control, CtrlCallbackPtr function, void* callbackData) {
    int error = 0;
    auto* c = rte::ui::detail::Engine::Get().FindControl(panel, control, &error);
    if (!c) return error;
    c->callback = std::move(function);
    c->callbackData = callbackData;
    return 0;
}

int InstallPanelCallback(int panel, PanelCallbackPtr function, void* callbackData) {
    auto* p = rte::ui::detail::Engine::Get().FindPanel(panel);
    if (!p) return UIE_BAD_PANEL_HANDLE;
    p->callback = std::move(function);
    p->callbackData = callbackData;
    // Called after the callback is stored, so it works on the panel's new state.
    rte::ui::detail::Engine::Get().ApplyCloseBox(p);
    return 0;
}
