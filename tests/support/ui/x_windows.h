#pragma once
// For the helpers that check the engine's windows on a virtual X server:
// the program's loop turned until a state holds, xdotool started as a
// person's input, and what the window manager keeps, read from the X
// server. Include it after Qt's headers: the X headers define names (None,
// Bool, Status) that Qt's use. It takes those names back at its end, once
// its own code has used them, so that the files compiled after it in one
// batch can still include Qt's headers.

#include <spawn.h>
#include <sys/types.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bench/rte/clock.h"
#include "bench/rte/ui/userint.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace testsupport {

// The program's loop turns until `state` holds; false past `deadline` seconds.
inline bool TurnUntil(const std::function<bool()>& state, double deadline = 30.0) {
    const double start = Timer();
    while (!state()) {
        if (Timer() - start > deadline) return false;
        int panel = 0, control = 0;
        GetUserEvent(0, &panel, &control);
    }
    return true;
}

// Starts xdotool with these words in a process of its own; its pid, 0 when
// it cannot be started.
inline pid_t StartXdotool(const std::vector<std::string>& words) {
    std::vector<std::string> args = {"xdotool"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

// A connection of its own to the X server, to read what the window manager keeps.
class XView {
public:
    XView() : display_(XOpenDisplay(nullptr)) {}
    ~XView() {
        if (display_) XCloseDisplay(display_);
    }
    bool Open() const { return display_ != nullptr; }

    // The managed windows from the bottom of the stack to its top.
    std::vector<Window> Stacking() { return RootWindows("_NET_CLIENT_LIST_STACKING"); }
    Window Active() {
        const std::vector<Window> w = RootWindows("_NET_ACTIVE_WINDOW");
        return w.empty() ? 0 : w.front();
    }
    // The major opcode of the X input extension, -1 without it.
    int InputOpcode() {
        int opcode = -1, event = 0, error = 0;
        return XQueryExtension(display_, "XInputExtension", &opcode, &event, &error) ? opcode : -1;
    }
    Window TransientFor(Window w) {
        Window owner = 0;
        return XGetTransientForHint(display_, w, &owner) ? owner : 0;
    }
    bool Modal(Window w) {
        const Atom modal = XInternAtom(display_, "_NET_WM_STATE_MODAL", False);
        for (const unsigned long a : Property(w, "_NET_WM_STATE", XA_ATOM))
            if (a == modal) return true;
        return false;
    }
    // Whether `top` lies above `below` in the stacking order.
    bool StackedOver(Window top, Window below) {
        const std::vector<Window> s = Stacking();
        const auto t = std::find(s.begin(), s.end(), top), b = std::find(s.begin(), s.end(), below);
        return t != s.end() && b != s.end() && t > b;
    }

private:
    std::vector<Window> RootWindows(const char* name) {
        const std::vector<unsigned long> v = Property(DefaultRootWindow(display_), name, XA_WINDOW);
        return {v.begin(), v.end()};
    }
    std::vector<unsigned long> Property(Window w, const char* name, Atom type) {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> out;
        if (XGetWindowProperty(display_, w, XInternAtom(display_, name, False), 0, 1024, False, type, &actual,
                               &format, &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            out.assign(items, items + count);
        }
        if (data) XFree(data);
        return out;
    }

    Display* display_;
};

}  // namespace testsupport

#undef Above
#undef Always
#undef Below
#undef Bool
#undef CursorShape
#undef Expose
#undef False
#undef FocusIn
#undef FocusOut
#undef FontChange
#undef GrayScale
#undef KeyPress
#undef KeyRelease
#undef None
#undef Status
#undef Success
#undef True
#undef Unsorted
