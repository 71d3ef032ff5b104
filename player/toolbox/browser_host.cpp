/*
 * Passes the player's browser calls to whichever backend is installed, and holds two backends that
 * show no page: a fallback whose windows exist but take no browser, and a recorder whose windows
 * are plain records. The free functions look the backend up at each call, so a change of backend
 * counts from the next one. A window number means something only to the backend that gave it. In
 * the recorder a window must be made, then attached, before it accepts an address.
 */
#include "player/toolbox/browser_host.h"

#include <algorithm>
#include <map>

namespace tbx {
namespace browser_host_impl {
namespace {

std::string RectText(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Windows without a browser engine: a headless player shows the
// placeholder where a page would be.
class NoBrowserHost final : public BrowserHost {
public:
    BrowserWindow CreateWindow(WindowRef parent, const Rect& bounds) override {
        if (!parent) return 0;
        // Counting up before use makes the first number 1, so 0 stays free to mean failure.
        // Destroying a window does not give its number back.
        const BrowserWindow id = ++last_;
        windows_[id] = Window{bounds, true};
        return id;
    }
    void DestroyWindow(BrowserWindow window) override { windows_.erase(window); }
    int Attach(BrowserWindow window) override {
        return windows_.count(window) ? kBrowserNotCreated : kBrowserNotAttached;
    }
    // Attach never succeeds here, so no window can hold a browser and there is nothing to look up.
    int Navigate(BrowserWindow, std::string_view) override { return kBrowserNotAttached; }
    void Detach(BrowserWindow) override {}
    void Show(BrowserWindow window, bool show) override {
        if (auto found = windows_.find(window); found != windows_.end()) found->second.shown = show;
    }
    bool IsShown(BrowserWindow window) const override {
        const auto found = windows_.find(window);
        return found != windows_.end() && found->second.shown;
    }
    void Update(BrowserWindow) override {}
    Rect Bounds(BrowserWindow window) const override {
        const auto found = windows_.find(window);
        return found == windows_.end() ? Rect{} : found->second.bounds;
    }
    Rect BrowserBounds(BrowserWindow) const override { return Rect{}; }
    std::string Address(BrowserWindow) const override { return {}; }

private:
    struct Window {
        Rect bounds;
        bool shown;
    };
    std::map<BrowserWindow, Window> windows_;
    BrowserWindow last_ = 0;
};

NoBrowserHost& NoBrowsers() {
    // Built on first use and kept, so the fallback's window records outlast a spell with another
    // backend installed.
    static NoBrowserHost host;
    return host;
}

// Borrowed and never deleted here: a host must stay alive until another, or null, takes its place.
BrowserHost* g_installed = nullptr;

}  // namespace
}  // namespace browser_host_impl

BrowserHost& InstalledBrowserHost() {
    return browser_host_impl::g_installed ? *browser_host_impl::g_installed : browser_host_impl::NoBrowsers();
}

// Open windows are not carried over. The fallback and the recorder both count from 1, so an old
// number may hit a different window in the new backend.
void SetBrowserHost(BrowserHost* host) { browser_host_impl::g_installed = host; }

int AttachBrowser(BrowserWindow window) { return InstalledBrowserHost().Attach(window); }
int NavigateBrowser(BrowserWindow window, std::string_view address) {
    return InstalledBrowserHost().Navigate(window, address);
}
void DetachBrowser(BrowserWindow window) { InstalledBrowserHost().Detach(window); }
void BrowserIdle() { InstalledBrowserHost().Idle(); }

// ---------------------------------------------------------------- the fake

const FakeBrowserHost::Window* FakeBrowserHost::Find(BrowserWindow window) const {
    // The result points into the vector, so making or destroying a window can leave it dangling.
    const auto found = std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) { return w.id == window; });
    return found == windows_.end() ? nullptr : &*found;
}

FakeBrowserHost::Window* FakeBrowserHost::Get(BrowserWindow window) {
    // The cast only removes the const that Find added; this method is not const, so the records
    // may be changed.
    return const_cast<Window*>(Find(window));
}

BrowserWindow FakeBrowserHost::CreateWindow(WindowRef parent, const Rect& bounds) {
    // Noted before the checks, so a refused attempt is recorded too.
    calls.push_back("create " + browser_host_impl::RectText(bounds));
    if (failAt == Step::Window || !parent) return 0;
    // Shared by all recorders in the program: a second one goes on counting instead of starting at
    // 1. A refused window uses up no number.
    static BrowserWindow last = 0;
    Window w;
    w.id = ++last;
    w.parent = parent;
    w.bounds = bounds;
    windows_.push_back(w);
    return w.id;
}

void FakeBrowserHost::DestroyWindow(BrowserWindow window) {
    calls.push_back("destroy " + std::to_string(window));
    // A window still attached goes without a detach entry of its own.
    std::erase_if(windows_, [&](const Window& w) { return w.id == window; });
}

int FakeBrowserHost::Attach(BrowserWindow window) {
    calls.push_back("attach " + std::to_string(window));
    Window* w = Get(window);
    // An unknown window gets the same answer as a blocked host, -1.
    if (!w || failAt == Step::HostBlock) return kBrowserNoHostBlock;
    if (failAt == Step::Create) return kBrowserNotCreated;
    // Set before the late failures because Detach ignores a window that is not attached. A failure
    // at Contain thus records attach 1, then detach 1, and the window can be attached again.
    w->attached = true;
    if (failAt == Step::Contain || failAt == Step::ShowInPlace || failAt == Step::Interface) {
        Detach(window);
        return kBrowserNotActivated;
    }
    // Only the size carries over from the parent's coordinates: bounds 5,5,205,155 give the
    // browser 0,0,200,150, noted as size 200x150.
    w->browserBounds = MakeRect(0, 0, w->bounds.right - w->bounds.left, w->bounds.bottom - w->bounds.top);
    calls.push_back("size " + std::to_string(w->browserBounds.right) + "x" + std::to_string(w->browserBounds.bottom));
    return 0;
}

int FakeBrowserHost::Navigate(BrowserWindow window, std::string_view address) {
    calls.push_back("navigate " + std::to_string(window) + " " + std::string(address));
    Window* w = Get(window);
    // This failure and the next leave the earlier address in place.
    if (!w || !w->attached || failAt == Step::NavigateBrowser) return kBrowserNotAttached;
    if (failAt == Step::NavigateAddress) return kBrowserNoAddress;
    w->address = std::string(address);
    return 0;
}

void FakeBrowserHost::Detach(BrowserWindow window) {
    Window* w = Get(window);
    // Returns before noting anything, so detaching twice gives one entry.
    if (!w || !w->attached) return;
    calls.push_back("detach " + std::to_string(window));
    w->attached = false;
    w->browserBounds = Rect{};
    w->address.clear();
}

void FakeBrowserHost::Show(BrowserWindow window, bool show) {
    calls.push_back("show " + std::to_string(window) + (show ? " 1" : " 0"));
    if (Window* w = Get(window)) w->shown = show;
}

bool FakeBrowserHost::IsShown(BrowserWindow window) const {
    const Window* w = Find(window);
    return w && w->shown;
}

void FakeBrowserHost::Update(BrowserWindow window) {
    calls.push_back("update " + std::to_string(window));
    if (Window* w = Get(window)) ++w->updates;
}

Rect FakeBrowserHost::Bounds(BrowserWindow window) const {
    const Window* w = Find(window);
    return w ? w->bounds : Rect{};
}

Rect FakeBrowserHost::BrowserBounds(BrowserWindow window) const {
    const Window* w = Find(window);
    return w ? w->browserBounds : Rect{};
}

bool FakeBrowserHost::OpenLink(BrowserWindow window, std::string_view link) {
    calls.push_back("link " + std::to_string(window) + " " + std::string(link));
    const Window* w = Find(window);
    // True only tells that a browser is attached. The stored address stays as it was, so the link
    // shows up in the calls alone.
    return w && w->attached;
}

std::string FakeBrowserHost::Address(BrowserWindow window) const {
    const Window* w = Find(window);
    return w ? w->address : std::string();
}

}  // namespace tbx
