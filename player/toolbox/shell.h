#pragma once
// Handing documents and addresses to the desktop: the desktop opener
// (xdg-open) is started with the target as its one argument, never through
// a command interpreter, and is not waited for. Tests record the requests
// instead. Until a backend is installed nothing is opened.

#include <string>
#include <vector>

namespace tbx {

enum class ShellTarget { Document, WebAddress, MailAddress };

class ShellBackend {
public:
    virtual ~ShellBackend() = default;
    // `target` is a host path (Document) or an address, in UTF-8; true when
    // the opener started.
    virtual bool Open(ShellTarget kind, const std::string& target) = 0;
};

ShellBackend& Shell();
void SetShellBackend(ShellBackend* backend);

// Starts `opener` (default "xdg-open", found on PATH) with the target.
class DesktopShell final : public ShellBackend {
public:
    explicit DesktopShell(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
    bool Open(ShellTarget kind, const std::string& target) override;

private:
    std::string opener_;
};

class RecordingShell final : public ShellBackend {
public:
    struct Request {
        ShellTarget kind;
        std::string target;
    };
    bool Open(ShellTarget kind, const std::string& target) override {
        requests.push_back({kind, target});
        return succeed;
    }
    std::vector<Request> requests;
    bool succeed = true;
};

class ScopedShellBackend {
public:
    explicit ScopedShellBackend(ShellBackend& backend) { SetShellBackend(&backend); }
    ~ScopedShellBackend() { SetShellBackend(nullptr); }
    ScopedShellBackend(const ScopedShellBackend&) = delete;
    ScopedShellBackend& operator=(const ScopedShellBackend&) = delete;
};

}  // namespace tbx
