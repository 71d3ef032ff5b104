// Tests of the power service.

#include "player/toolbox/power.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include "support/child_process.h"
#include "support/player/temp_dir.h"

namespace power_test {
namespace {

using lv6test::TempDir;

// The backend is shared by the whole process, so each test puts the default back, which also
// empties the default's list of requests.
class PowerServiceTest : public ::testing::Test {
protected:
    void TearDown() override { tbx::SetPowerBackend(nullptr); }
};

// Both calls answer false, yet they are kept in order with their interactive flag, so a test can
// see what would have been asked of the machine.
TEST_F(PowerServiceTest, TheDefaultRefusesAndKeepsEveryRequest) {
    EXPECT_FALSE(tbx::Reboot(true));
    EXPECT_FALSE(tbx::PowerOff(false));
    const auto& asked = tbx::DefaultPowerBackend().asked;
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].request, tbx::PowerRequest::Reboot);
    EXPECT_TRUE(asked[0].interactive);
    EXPECT_EQ(asked[1].request, tbx::PowerRequest::PowerOff);
    EXPECT_FALSE(asked[1].interactive);
    // Putting the default back forgets them, so tests do not see each other's.
    tbx::SetPowerBackend(nullptr);
    EXPECT_TRUE(tbx::DefaultPowerBackend().asked.empty());
}

TEST_F(PowerServiceTest, TheRecordBackendAppendsOneLineARequest) {
    TempDir dir;
    tbx::RecordingPowerBackend recorder(dir / "power.log");
    tbx::SetPowerBackend(&recorder);
    EXPECT_TRUE(tbx::PowerOff(true));
    EXPECT_TRUE(tbx::Reboot(false));
    EXPECT_EQ(lv6test::ReadFileText(dir / "power.log"), "poweroff interactive\nreboot quiet\n");

    // The folder does not exist and the backend does not make it, so the line cannot be written
    // and the request answers false.
    tbx::RecordingPowerBackend nowhere(dir / "missing-folder/power.log");
    tbx::SetPowerBackend(&nowhere);
    EXPECT_FALSE(tbx::Reboot(true));
}

TEST_F(PowerServiceTest, TheEnvironmentsRecordFileWinsOverTheDesktop) {
    TempDir dir;
    const char* before = std::getenv("LV6PLAYER_POWER");
    // Copied at once, because the pointer from getenv may no longer hold after setenv changes the
    // variable.
    const std::string saved = before ? before : "";
    ::setenv("LV6PLAYER_POWER", ("record:" + (dir / "asked.log")).c_str(), 1);
    // Must come after the variable is set: the value chooses the backend, here a record file named
    // after the "record:" prefix.
    tbx::InstallDesktopPowerBackend();
    EXPECT_TRUE(tbx::Reboot(true));
    // A variable that was not set is removed again rather than left empty, so later tests find the
    // environment as it was.
    if (before)
        ::setenv("LV6PLAYER_POWER", saved.c_str(), 1);
    else
        ::unsetenv("LV6PLAYER_POWER");
    EXPECT_EQ(lv6test::ReadFileText(dir / "asked.log"), "reboot interactive\n");
}

// --- The login manager on a private bus --------------------------------------

// What the stand-in was asked, as "<method> <argument>", kept across its
// thread and the test's.
class CallLog {
public:
    void Add(std::string call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // Returns a copy made under the lock, so the test can compare it while the serving thread goes
    // on adding.
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

// Answers Reboot and PowerOff of the login manager's interface. It is made
// in the thread that serves it: the bus hands calls to an object's thread.
class StandInLoginManager final : public QDBusVirtualObject {
public:
    // Only a reference is kept, so the log must outlive this object; the fixture owns the log and
    // joins the serving thread before it goes.
    explicit StandInLoginManager(CallLog& log) : log_(log) {}
    // Returning false reports a message as not handled, so calls to another interface or method
    // leave no trace in the log.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.login1.Manager")) return false;
        const QString method = message.member();
        if (method != QLatin1String("Reboot") && method != QLatin1String("PowerOff")) return false;
        const QList<QVariant> args = message.arguments();
        std::string call = method.toStdString();
        // Exactly one boolean is expected. Anything else is still logged, with a mark that makes
        // the comparison in the test fail and shows why.
        if (args.size() == 1 && args[0].userType() == QMetaType::Bool)
            call += args[0].toBool() ? " true" : " false";
        else
            call += " (bad arguments)";
        // Logged before the reply is sent, so a caller that has its answer can rely on the entry
        // being there.
        log_.Add(call);
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

private:
    CallLog& log_;
};

// A bus daemon of the test's own (never the system's), and the stand-in
// serving the login manager's name on it from a thread of its own.
class LoginManagerBusTest : public PowerServiceTest {
protected:
    void SetUp() override {
        // A skip here, like a failed assertion further down, passes over the test's body but still
        // runs TearDown, which therefore cannot assume that the thread was started.
        if (std::system("command -v dbus-daemon >/dev/null 2>&1") != 0) GTEST_SKIP() << "dbus-daemon is missing";
        if (!QCoreApplication::instance()) {
            // QApplication keeps a reference to argc and uses argv for as long as it lives, so
            // both are static. The application is made once and stays for the tests that follow.
            static int argc = 1;
            static char name[] = "power_test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        daemon_ = std::make_unique<testsupport::Process>(std::vector<std::string>{
            "/bin/sh", "-c",
            // Ends by itself should the test be killed before it can end it.
            "exec timeout 60 dbus-daemon --session --nofork --nopidfile --print-address=1 --address=unix:path=" +
                (dir_ / "bus")});
        // The daemon prints its address and a newline once it is listening, so a whole first line
        // means that the bus can be used and the address is complete.
        ASSERT_TRUE(daemon_->WaitFor("\n")) << daemon_->output();
        address_ = daemon_->output().substr(0, daemon_->output().find('\n'));
        // Started only after address_ is set, since the thread reads it without the lock.
        server_ = std::thread([this] { Serve(); });
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition covers a thread that reported before this wait began, as well as a wake-up
        // without cause.
        ready_.wait(lock, [this] { return state_ != State::Starting; });
        ASSERT_EQ(state_, State::Serving) << "the stand-in could not take the login manager's name";
    }
    void TearDown() override {
        // The thread uses the fixture's members, so it is stopped and joined before they are
        // destroyed; destroying a thread that is still joinable would end the process.
        if (server_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                stop_ = true;
            }
            server_.join();
        }
        PowerServiceTest::TearDown();
    }

    // Runs in the server thread. The inner block ends the life of the connection object and the
    // manager before the named connection is closed, since Qt keeps a connection open while an
    // object still refers to it.
    void Serve() {
        {
            StandInLoginManager manager(log_);
            QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address_), "stand-in");
            // Stops at the first step that fails. Serving is reported only once both the name and
            // the object are in place, so no test calls too early.
            const bool served = bus.isConnected() && bus.registerService("org.freedesktop.login1") &&
                                bus.registerVirtualObject("/org/freedesktop/login1", &manager);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                state_ = served ? State::Serving : State::Failed;
            }
            ready_.notify_all();
            QEventLoop loop;
            for (;;) {
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // Without a service there is nothing to wait for, so the loop ends at once and
                    // the thread can be joined.
                    if (stop_ || !served) break;
                }
                // Handles waiting calls for at most about 20 ms a round; with the short sleep, the
                // stop flag is seen soon without keeping a processor busy.
                loop.processEvents(QEventLoop::AllEvents, 20);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // The manager is about to go out of scope, so the bus must stop handing calls to it
            // first.
            bus.unregisterObject("/org/freedesktop/login1");
        }
        QDBusConnection::disconnectFromBus("stand-in");
    }

    // Declared before the daemon and so destroyed after it: the bus socket lies in this folder.
    TempDir dir_;
    std::unique_ptr<testsupport::Process> daemon_;
    std::string address_;
    CallLog log_;
    std::thread server_;
    std::mutex mutex_;
    std::condition_variable ready_;
    // Both state_ and stop_ are shared between the two threads and are read and written under
    // mutex_.
    enum class State { Starting, Serving, Failed } state_ = State::Starting;
    bool stop_ = false;
};

TEST_F(LoginManagerBusTest, RebootAndPowerOffReachTheLoginManagerAsInteractive) {
    tbx::SetPowerBackend(&tbx::LoginManagerPowerBackend(address_));
    EXPECT_TRUE(tbx::Reboot(true));
    EXPECT_TRUE(tbx::PowerOff(true));
    EXPECT_EQ(log_.Calls(), (std::vector<std::string>{"Reboot true", "PowerOff true"}));
}

TEST_F(LoginManagerBusTest, TheEnvironmentNamesTheBus) {
    const char* before = std::getenv("LV6PLAYER_POWER");
    const std::string saved = before ? before : "";
    ::setenv("LV6PLAYER_POWER", ("bus:" + address_).c_str(), 1);
    tbx::InstallDesktopPowerBackend();
    // Put back before the request is made, so the bus address must have been taken when the
    // backend was installed, not when it is used.
    if (before)
        ::setenv("LV6PLAYER_POWER", saved.c_str(), 1);
    else
        ::unsetenv("LV6PLAYER_POWER");
    EXPECT_TRUE(tbx::PowerOff(true));
    EXPECT_EQ(log_.Calls(), (std::vector<std::string>{"PowerOff true"}));
}

// Uses the plain fixture, so no daemon runs: the socket path does not exist, the connection fails,
// and both requests must answer false.
TEST_F(PowerServiceTest, ABusNobodyServesFailsAndChangesNothing) {
    TempDir dir;
    tbx::SetPowerBackend(&tbx::LoginManagerPowerBackend("unix:path=" + (dir / "no-bus-here")));
    EXPECT_FALSE(tbx::Reboot(true));
    EXPECT_FALSE(tbx::PowerOff(true));
}

}  // namespace
}  // namespace power_test
