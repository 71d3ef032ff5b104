#pragma once
// The power service: asks the system to restart or power off.

namespace tbx {

// The desktop backend, installed by the player program.
void InstallDesktopPowerBackend();

}  // namespace tbx
