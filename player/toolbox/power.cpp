/*
 * Passes restart and power-off requests to the backend in use and reports a refused one on
 * standard error. Without an installed backend the default refuses and keeps each request; the
 * recording one appends it to a file and counts that as success.
 */
#include "player/toolbox/power.h"

#include <cstdio>
#include <fstream>

namespace tbx {
namespace power_impl {
namespace {

PowerBackend* g_backend = nullptr;

bool Ask(PowerRequest request, bool interactive) {
    std::string why;
    if (Power().Request(request, interactive, why)) return true;
    std::fprintf(stderr, "LV6Player: %s not done: %s\n", PowerRequestName(request),
                 why.empty() ? "refused" : why.c_str());
    return false;
}

}  // namespace
}  // namespace power_impl

const char* PowerRequestName(PowerRequest request) {
    return request == PowerRequest::Reboot ? "reboot" : "poweroff";
}

bool RefusingPowerBackend::Request(PowerRequest request, bool interactive, std::string& why) {
    asked.push_back({request, interactive});
    why = "no power backend installed";
    return false;
}

bool RecordingPowerBackend::Request(PowerRequest request, bool interactive, std::string& why) {
    std::ofstream out(path_, std::ios::app);
    if (out) out << PowerRequestName(request) << (interactive ? " interactive" : " quiet") << '\n';
    // Flushed before the stream is tested again, so a write that fails only when the buffer is
    // emptied, as on a full disk, also answers false.
    out.flush();
    if (out) return true;
    why = "cannot write " + path_;
    return false;
}

RefusingPowerBackend& DefaultPowerBackend() {
    static RefusingPowerBackend backend;
    return backend;
}

PowerBackend& Power() { return power_impl::g_backend ? *power_impl::g_backend : DefaultPowerBackend(); }

// Only the pointer is kept, so the backend must stay alive until another one or null replaces it.
void SetPowerBackend(PowerBackend* backend) {
    power_impl::g_backend = backend;
    if (!backend) DefaultPowerBackend().asked.clear();
}

bool Reboot(bool interactive) { return power_impl::Ask(PowerRequest::Reboot, interactive); }
bool PowerOff(bool interactive) { return power_impl::Ask(PowerRequest::PowerOff, interactive); }

}  // namespace tbx
