#pragma once
// The power service: asks the system to restart or power off.
//
// Three backends. Until one is installed the default answers: it refuses
// every request and keeps it, so nothing that merely runs the player (a
// test, an editing session) can ever reach the real machine. The player
// program installs the desktop backend, which asks the login manager over
// the system bus; the system's policy decides and may ask the person to
// authenticate, and the player then ends by the termination request every
// program gets. The environment's LV6PLAYER_POWER overrides that choice:
//
//   record:<file>   every request is appended to the file, one line each
//   bus:<address>   the login manager is asked on that bus instead
//
// A refused or failed request changes nothing; Reboot and PowerOff write
// one line to standard error for it.

#include <string>
#include <vector>

namespace tbx {

enum class PowerRequest { Reboot, PowerOff };

// "reboot" or "poweroff".
const char* PowerRequestName(PowerRequest request);

class PowerBackend {
public:
    virtual ~PowerBackend() = default;
    // True when the system took the request. `interactive`: the person may
    // be asked to authenticate. On false, `why` says what went wrong.
    virtual bool Request(PowerRequest request, bool interactive, std::string& why) = 0;
};

// The default: refuses, and keeps what it was asked.
class RefusingPowerBackend final : public PowerBackend {
public:
    struct Asked {
        PowerRequest request;
        bool interactive;
    };
    bool Request(PowerRequest request, bool interactive, std::string& why) override;
    std::vector<Asked> asked;
};

// Appends "<name> interactive|quiet" lines to the file; refuses (and
// writes nothing else) when the file cannot be written.
class RecordingPowerBackend final : public PowerBackend {
public:
    explicit RecordingPowerBackend(std::string path) : path_(std::move(path)) {}
    bool Request(PowerRequest request, bool interactive, std::string& why) override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The backend in use; the default until one is installed.
PowerBackend& Power();
// Null puts the default back (and empties what it kept).
void SetPowerBackend(PowerBackend* backend);
RefusingPowerBackend& DefaultPowerBackend();

// The requests through the backend in use; false (and one line on standard
// error) when refused or failed.
bool Reboot(bool interactive);
bool PowerOff(bool interactive);

// The login manager (org.freedesktop.login1) on the bus at `busAddress`,
// the system bus when empty. It asks Reboot or PowerOff and answers true
// when the call returned without error.
PowerBackend& LoginManagerPowerBackend(const std::string& busAddress);

// The desktop backend, installed by the player program: the login manager
// on the system bus, unless LV6PLAYER_POWER says otherwise (above).
void InstallDesktopPowerBackend();

}  // namespace tbx
