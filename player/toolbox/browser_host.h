#pragma once
// Browser panes: a plain child window over a rectangle of the player
// window with a browser embedded in it that shows a page, local or from
// the web. The player makes the window, attaches a browser, sends it to an
// address and, when the screen goes, detaches the browser and destroys the
// window.
//
// One backend at a time: the Qt one in the program (a text browser: no
// scripts, a subset of CSS, no plug-ins, forms that do not submit), a
// recording fake in tests, and until one is installed none, whose windows
// take no browser. The browser is sized once, when attached, to its
// window's client area. One thread.
//
// A page read over http or https neither loads nor links to file
// addresses; a page opened from a file may use both. Web pages and their
// pictures come through the data handlers, at most 16 MB each, and move on
// only in BrowserIdle (the player's idle turn).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"

namespace tbx {

// What AttachBrowser and NavigateBrowser answer besides 0.
inline constexpr int kBrowserNoHostBlock = -1;   // no memory for the host
inline constexpr int kBrowserNotCreated = -2;    // no browser could be made
inline constexpr int kBrowserNotActivated = -3;  // made, but not shown in place
inline constexpr int kBrowserNotAttached = -5;   // the window holds no browser
inline constexpr int kBrowserNoAddress = -6;     // the address could not be made

inline constexpr std::size_t kBrowserResourceLimit = 16u << 20;

// A pane's window: 0 for none. Numbers are never reused while the program
// runs.
using BrowserWindow = std::uint32_t;

class BrowserHost {
public:
    virtual ~BrowserHost() = default;

    // A visible child of the window port `parent` at `bounds` in the
    // port's coordinates (its client rectangle is (0, 0, width, height));
    // 0 when none can be made.
    virtual BrowserWindow CreateWindow(WindowRef parent, const Rect& bounds) = 0;
    // Gone with whatever it still holds; nothing for 0 or a window gone.
    virtual void DestroyWindow(BrowserWindow window) = 0;

    // Embeds a browser sized to the window's client area: 0, or
    // kBrowserNoHostBlock, kBrowserNotCreated, or kBrowserNotActivated
    // (the browser made is detached again).
    virtual int Attach(BrowserWindow window) = 0;
    // Sends the window's browser to the address (Windows-1252): 0, or
    // kBrowserNotAttached or kBrowserNoAddress. The page comes later.
    virtual int Navigate(BrowserWindow window, std::string_view address) = 0;
    // Closes and releases the window's browser; nothing without one.
    virtual void Detach(BrowserWindow window) = 0;

    virtual void Show(BrowserWindow window, bool show) = 0;
    virtual bool IsShown(BrowserWindow window) const = 0;
    // Repaints what is invalid in the window at once.
    virtual void Update(BrowserWindow window) = 0;
    // The window's rectangle in its parent's coordinates; empty for a
    // window gone.
    virtual Rect Bounds(BrowserWindow window) const = 0;
    // The attached browser's rectangle in the window's client coordinates;
    // empty without a browser.
    virtual Rect BrowserBounds(BrowserWindow window) const = 0;
    // The address the browser shows or goes to (after links followed);
    // empty without one.
    virtual std::string Address(BrowserWindow window) const = 0;
    // Follows a link of the page shown, as a click on it would (relative
    // to the page); false when refused or without a browser.
    virtual bool OpenLink(BrowserWindow /*window*/, std::string_view /*link*/) { return false; }
    // Draws what the window shows into the port at the window's bounds
    // (window captures, tests); false when it shows nothing.
    virtual bool DrawInto(BrowserWindow /*window*/, GrafPtr /*port*/) { return false; }
    // Transfers move on and what arrived is shown.
    virtual void Idle() {}
    // Pages and pictures still being read.
    virtual int PendingTransfers() const { return 0; }
};

// The installed backend (the one without browsers until one is set).
BrowserHost& InstalledBrowserHost();
// Null puts the one without browsers back.
void SetBrowserHost(BrowserHost* host);
// The text browser over the player widget; it needs the application
// object (InstallQtBackends).
BrowserHost& QtBrowserHost();

// The installed backend's operations under the names the player calls.
int AttachBrowser(BrowserWindow window);
int NavigateBrowser(BrowserWindow window, std::string_view address);
void DetachBrowser(BrowserWindow window);
void BrowserIdle();

// A backend for tests: windows are records, each call is noted ("create
// 10,20,110,70", "attach 1", "size 96x46", "navigate 1 file:///a.htm",
// "detach 1", "destroy 1", "show 1 1", "update 1", "link 1 b.htm"), and
// one step can be made to fail.
class FakeBrowserHost final : public BrowserHost {
public:
    enum class Step {
        None,
        Window,          // CreateWindow answers 0
        HostBlock,       // Attach answers -1
        Create,          // Attach answers -2
        Contain,         // Attach detaches and answers -3
        ShowInPlace,     // the same
        Interface,       // the same
        NavigateBrowser, // Navigate answers -5
        NavigateAddress, // Navigate answers -6
    };

    struct Window {
        BrowserWindow id = 0;
        WindowRef parent = nullptr;
        Rect bounds{};
        bool shown = true;
        bool attached = false;
        Rect browserBounds{};
        std::string address;
        int updates = 0;
    };

    Step failAt = Step::None;
    std::vector<std::string> calls;

    // Windows alive, in the order made.
    const std::vector<Window>& Windows() const { return windows_; }
    const Window* Find(BrowserWindow window) const;

    BrowserWindow CreateWindow(WindowRef parent, const Rect& bounds) override;
    void DestroyWindow(BrowserWindow window) override;
    int Attach(BrowserWindow window) override;
    int Navigate(BrowserWindow window, std::string_view address) override;
    void Detach(BrowserWindow window) override;
    void Show(BrowserWindow window, bool show) override;
    bool IsShown(BrowserWindow window) const override;
    void Update(BrowserWindow window) override;
    Rect Bounds(BrowserWindow window) const override;
    Rect BrowserBounds(BrowserWindow window) const override;
    std::string Address(BrowserWindow window) const override;
    bool OpenLink(BrowserWindow window, std::string_view link) override;

private:
    Window* Get(BrowserWindow window);
    std::vector<Window> windows_;
};

}  // namespace tbx
