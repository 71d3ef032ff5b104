#pragma once
// Inside the toolbox only: what a host backend hands the window layer (the
// person's input, the window system's moves and exposures) and what it
// watches for it (the sent-message descriptor and the termination pipe,
// so that a wait in the toolkit's own loop wakes up for them).

#include <cstdint>

#include "player/toolbox/host_windows.h"

namespace tbx::detail {

// A backend that waits in an event loop of its own implements this to be
// told which descriptors to watch; a readable one calls the matching
// Serve... function below.
class DescriptorWatcher {
public:
    virtual ~DescriptorWatcher() = default;
    // -1 for a descriptor that is not to be watched.
    virtual void WatchDescriptors(int serviceFd, int terminationFd) = 0;
    // While the service runs it cannot be called again: a readable
    // descriptor is then left alone until it is done.
    virtual void ServiceBusy(bool busy) = 0;
};

// Grows whenever something arrives that a wait should stop for: a posted
// message, an invalidation, a served sent message.
std::uint64_t HostActivity();
// A posted message or a paint waits.
bool HostMessageWaiting();

// Input from the window system: like PostHostMessage, but a mouse move
// replaces a mouse move of the same window still last in the queue;
// `held`, the modifier keys held with it (kHeld... bits).
void PostHostInput(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam, std::uint8_t held = 0);
// While input is dispatched, the modifier keys held when it came (its
// kHeld... bits), so that a key or click handled late still reads what
// the person held with it; 0 otherwise, and once newer input has come
// in from the window system (a loop of the handler's own then reads the
// keys as they are).
std::uint8_t DispatchedInputHeld();
// The person moved or resized the window: its client is now there. A
// move is sent to the window as WM_MOVE.
void HostWindowPlaced(HWND window, int clientLeft, int clientTop, int clientWidth, int clientHeight);
// The window system minimised the window, or gave it back: WM_SIZE tells
// the window (SIZE_MINIMIZED, SIZE_RESTORED) when that changed, its size
// kept.
void HostWindowMinimised(HWND window, bool minimised);
// The window system shows the window again: it is to be painted.
void HostWindowExposed(HWND window);
bool IsHostWindowFullScreen(HWND window);
// The smallest outer size the window's procedure allows (WM_GETMINMAXINFO
// when it was made; zero when it named none).
Point HostWindowMinimumSize(HWND window);

void ServeSentMessages();
void ServeTerminationRequests();

}  // namespace tbx::detail
