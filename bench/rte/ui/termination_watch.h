#pragma once
// Stop requests (SIGINT, SIGTERM, SIGHUP; bench/rte/termination.h) served
// from the window system's loop: a request wakes whatever loop is processing
// window events (GetUserEvent, a modal popup, ProcessDrawEvents, the mouse
// state) and the routine runs there, then the process ends with status 0.

#include "bench/rte/termination.h"

namespace rte::ui {

// Installs the handlers with `routine` and serves requests from the window
// system's loop, from the moment the toolkit starts (at once when it has).
void EndOnStopRequests(rte::TerminationRoutine routine);

}  // namespace rte::ui
