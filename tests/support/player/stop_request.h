#pragma once
// A stop asked for by the system while the scope lasts, as a person's
// SIGTERM asks it: the program's handlers watch, the signal is raised, and
// both the handlers and the request are gone at the end.

#include <signal.h>

#include "player/toolbox/host_windows.h"

namespace lv6test {

class ScopedStopRequest {
public:
    ScopedStopRequest() {
        tbx::WatchStopRequests(true);
        ::raise(SIGTERM);
    }
    ~ScopedStopRequest() { tbx::WatchStopRequests(false); }
    ScopedStopRequest(const ScopedStopRequest&) = delete;
    ScopedStopRequest& operator=(const ScopedStopRequest&) = delete;
};

}  // namespace lv6test
