#pragma once
// A host backend that only counts the waits for the window system's next
// event (a pump given time to wait): a loop that follows a press held still
// shows by them that it waits instead of looking again at once. `onWait`
// runs at each wait with the count so far, as the person's hand or the
// system would act meanwhile (the button let go, a stop asked for).

#include <algorithm>
#include <functional>

#include "player/toolbox/host_windows.h"

namespace lv6test {

class CountedWaits final : public tbx::HostBackend {
public:
    CountedWaits() { tbx::SetHostBackend(this); }
    ~CountedWaits() override { tbx::SetHostBackend(nullptr); }
    CountedWaits(const CountedWaits&) = delete;
    CountedWaits& operator=(const CountedWaits&) = delete;

    void WindowCreated(tbx::HostWindow*) override {}
    void WindowDestroyed(tbx::HostWindow*) override {}
    void WindowChanged(tbx::HostWindow*) override {}
    void ShowPixels(tbx::HostWindow*, const tbx::Rect&) override {}
    void PumpEvents(int maxMilliseconds) override {
        if (maxMilliseconds <= 0) return;
        ++waits;
        longest = std::max(longest, maxMilliseconds);
        if (onWait) onWait(waits);
    }

    int waits = 0;
    // The longest time a wait was given.
    int longest = 0;
    std::function<void(int)> onWait;
};

}  // namespace lv6test
