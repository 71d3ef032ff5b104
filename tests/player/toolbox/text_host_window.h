#pragma once
// Host windows for the text control tests: a hidden one that takes
// notifications, and a shown Qt one with a port for a control's view.

#include <gtest/gtest.h>

#include "player/toolbox/host_windows.h"
#include "player/toolbox/ports.h"

namespace texttest {

// A hidden 200 × 150 window of its own class in the installed backend.
inline tbx::HWND NotifyWindow(const char* className) {
    tbx::WindowClass c;
    c.name = className;
    c.procedure = tbx::DefHostWindowProc;
    EXPECT_TRUE(tbx::RegisterWindowClass(c));
    return tbx::CreateHostWindow(0, className, "", tbx::WS_POPUP, 0, 0, 200, 150, nullptr);
}

// A shown 240 × 160 window in the Qt backend, which stays installed while
// this lives; window and port are null when they could not be made.
struct QtTextHost {
    explicit QtTextHost(const char* className, const tbx::RGBColor* background = nullptr) {
        tbx::SetHostBackend(&tbx::QtHostBackend());
        tbx::WindowClass c;
        c.name = className;
        c.procedure = tbx::DefHostWindowProc;
        if (background) c.background = *background;
        EXPECT_TRUE(tbx::RegisterWindowClass(c));
        window = tbx::CreateHostWindow(0, className, "", tbx::WS_POPUP | tbx::WS_VISIBLE, 0, 0, 240, 160, nullptr);
        if (window) port = tbx::CreatePortAssociation(window, 0);
    }
    ~QtTextHost() { tbx::SetHostBackend(nullptr); }
    QtTextHost(const QtTextHost&) = delete;
    QtTextHost& operator=(const QtTextHost&) = delete;

    tbx::HWND window = nullptr;
    tbx::GrafPtr port = nullptr;
};

}  // namespace texttest
