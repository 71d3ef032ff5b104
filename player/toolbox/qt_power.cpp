/*
 * Powers off or restarts the machine by calling the login manager over D-Bus, and chooses the
 * power backend from an environment variable. The installer hands SetPowerBackend a raw pointer to
 * a recorder or to a login manager backend, so both are held in statics that outlive the call.
 * Each request finds or opens its bus connection, then blocks until the reply, an error or the
 * timeout.
 */
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>

#include "player/toolbox/power.h"

namespace tbx {
namespace {
namespace qtpower {

// Long enough for a person to answer the system's authentication prompt.
constexpr int kCallTimeoutMilliseconds = 120000;

class LoginManagerBackend final : public PowerBackend {
public:
    explicit LoginManagerBackend(std::string address) : address_(std::move(address)) {}

    // Only a method reply counts as success. Qt reports a timeout as an error message too, so it
    // also ends up in `why` as name and text.
    bool Request(PowerRequest request, bool interactive, std::string& why) override {
        QDBusConnection bus = Connection();
        if (!bus.isConnected()) {
            why = "no bus: " + bus.lastError().message().toStdString();
            return false;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"),
            request == PowerRequest::Reboot ? QStringLiteral("Reboot") : QStringLiteral("PowerOff"));
        // The method's one argument: whether the login manager may ask the user to authenticate.
        call << interactive;
        const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMilliseconds);
        if (reply.type() == QDBusMessage::ReplyMessage) return true;
        why = (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString();
        return false;
    }

private:
    QDBusConnection Connection() {
        if (address_.empty()) return QDBusConnection::systemBus();
        // Qt keeps connections by name. Putting the address in the name gives each bus its own
        // connection, which later requests find again.
        const QString name = QStringLiteral("lv6-power:") + QString::fromStdString(address_);
        QDBusConnection existing(name);
        if (existing.isConnected()) return existing;
        // A failed connection keeps its name: drop it, so a bus that comes
        // up later is reached on the next request.
        QDBusConnection::disconnectFromBus(name);
        return QDBusConnection::connectToBus(QString::fromStdString(address_), name);
    }

    std::string address_;
};

}  // namespace qtpower
}  // namespace

PowerBackend& LoginManagerPowerBackend(const std::string& busAddress) {
    // One backend per address, never erased, so the returned references stay valid for later
    // calls.
    static std::map<std::string, std::unique_ptr<qtpower::LoginManagerBackend>> backends;
    auto& slot = backends[busAddress];
    if (!slot) slot = std::make_unique<qtpower::LoginManagerBackend>(busAddress);
    return *slot;
}

void InstallDesktopPowerBackend() {
    const char* setting = std::getenv("LV6PLAYER_POWER");
    const std::string_view value = setting ? setting : "";
    if (value.starts_with("record:")) {
        static std::unique_ptr<RecordingPowerBackend> recorder;
        // Seven characters are the prefix: "record:/tmp/log" passes "/tmp/log" on.
        recorder = std::make_unique<RecordingPowerBackend>(std::string(value.substr(7)));
        SetPowerBackend(recorder.get());
        return;
    }
    if (value.starts_with("bus:")) {
        SetPowerBackend(&LoginManagerPowerBackend(std::string(value.substr(4))));
        return;
    }
    SetPowerBackend(&LoginManagerPowerBackend(""));
}

}  // namespace tbx
