// The rests of the event loops between turns that find nothing to deliver:
// the longest with nothing due, up to an instant the program asked for, a
// millisecond only after a turn that wrote to a board. The scripted user
// keeps each rest offered and moves the fake clock by it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtGui/QCursor>

#include "bench/rte/clock.h"
#include "bench/rte/registers.h"
#include "bench/rte/rs232.h"
#include "ui_fixture.h"

namespace {

constexpr double kLongest = 0.25;
constexpr double kAfterABoard = 0.001;

// A serial device that takes every byte and never answers.
class Sink final : public rte::SerialDevice {
public:
    int Write(const std::uint8_t*, int count) override { return count; }
    int Read(std::uint8_t*, int, double) override { return 0; }
    int Status() override { return 0; }
};

class SinkProvider final : public rte::SerialProvider {
public:
    std::unique_ptr<rte::SerialDevice> Open(int, const std::string&, const rte::SerialSettings&) override {
        return std::make_unique<Sink>();
    }
};

class LoopRest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        rte::SetClock(&clock_);
        panel_ = LoadSample();
        DisplayPanel(panel_);
        user.RecordRests(&clock_);
    }
    void TearDown() override {
        rte::CloseAllComPorts();
        rte::SetSerialProvider(nullptr);
        rte::SetClock(nullptr);
        UiTest::TearDown();
    }
    // Turns of a loop that polls without waiting and finds nothing.
    static void Turns(int count) {
        for (int i = 0; i < count; ++i) {
            int panel = 0, control = 0;
            ASSERT_EQ(GetUserEvent(0, &panel, &control), EVENT_NONE);
        }
    }
    static void ExpectRests(const std::vector<double>& got, const std::vector<double>& expected) {
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << "rest " << i;
    }

    rte::FakeClock clock_{0.0};
    int panel_ = 0;
};

TEST_F(LoopRest, WithNothingDueALoopRestsAQuarterOfASecond) {
    const double from = clock_.Peek();
    Turns(4);
    ExpectRests(user.rests(), {kLongest, kLongest, kLongest, kLongest});
    EXPECT_NEAR(clock_.Peek() - from, 4 * kLongest, 1e-9);

    // Waiting for an event rests the same way between its turns.
    user.RecordRests(&clock_);
    user.Wait(2).Press("UiTest.uir", 1, kCancel);
    int panel = 0, control = 0;
    EXPECT_EQ(GetUserEvent(1, &panel, &control), EVENT_COMMIT);
    EXPECT_EQ(control, kCancel);
    // Three turns doing nothing (the wait's last one ends it), then the
    // press: its event is due, no rest.
    ExpectRests(user.rests(), {kLongest, kLongest, kLongest});

    // So does RunUserInterface.
    user.RecordRests(&clock_);
    int turns = 0;
    user.Do("quit after three turns", [&] {
        if (++turns < 3) return false;
        QuitUserInterface(7);
        return true;
    });
    EXPECT_EQ(RunUserInterface(), 7);
    ExpectRests(user.rests(), {kLongest, kLongest});
}

TEST_F(LoopRest, ARestEndsAtTheEarliestInstantAskedFor) {
    const double t = Timer();
    WakeEventLoopAt(t + 2.0);
    WakeEventLoopAt(t + 0.3);
    WakeEventLoopAt(t + 0.1);
    WakeEventLoopAt(t + 0.3);  // asked twice, one turn
    Turns(10);
    ExpectRests(user.rests(), {0.1, 0.2, kLongest, kLongest, kLongest, kLongest, kLongest, kLongest, 0.2, kLongest});
}

TEST_F(LoopRest, ATurnThatWroteToABoardRestsOnlyAMillisecond) {
    SinkProvider sinks;
    rte::SetSerialProvider(&sinks);
    ASSERT_EQ(OpenComConfig(2, "", 19200, 0, 8, 1, 512, 512), 0);
    const unsigned char bytes[2] = {0x12, 0x34};
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    const std::vector<Case> cases = {
        {"an order byte on a serial port", [] { ComWrtByte(2, 'C'); }},
        {"a register of the CAN card", [] { CVI_outp(0x300, 0x43); }},
        {"the CAN card's memory", [&] { WriteToPhysicalMemory(0xD0000, bytes, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user.RecordRests(&clock_);
        Turns(1);
        c.write();
        Turns(2);
        ExpectRests(user.rests(), {kLongest, kAfterABoard, kLongest});
    }
    // A write that never reached a port is no exchange.
    user.RecordRests(&clock_);
    EXPECT_LT(ComWrtByte(5, 'C'), 0);
    Turns(1);
    ExpectRests(user.rests(), {kLongest});
}

TEST_F(LoopRest, AnEventTheUserQueuedIsDeliveredWithoutARest) {
    user.Press("UiTest.uir", 1, kCancel);
    Turns(1);  // the press, queued while the loop had nothing
    EXPECT_TRUE(user.rests().empty());
    int panel = 0, control = 0;
    EXPECT_EQ(GetUserEvent(0, &panel, &control), EVENT_COMMIT);
    EXPECT_EQ(control, kCancel);
}

}  // namespace

// The window system's own user: the pointer is asked once per turn, and
// again after the user's input, never kept across turns.
class RealPointer : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel_ = LoadSample();
        DisplayPanel(panel_);
        rte::ui::SetUserBackend(nullptr);
    }
    void TearDown() override {
        rte::ui::SetUserBackend(&user);
        UiTest::TearDown();
    }
    int panel_ = 0;
};

TEST_F(RealPointer, ThePointerIsAskedAfreshAfterEachRest) {
    int x0 = 0, y0 = 0;
    ASSERT_EQ(GetRelativeMouseState(panel_, 0, &x0, &y0, nullptr, nullptr, nullptr), 0);
    for (const QPoint by : {QPoint(40, 25), QPoint(-13, 7)}) {
        SCOPED_TRACE(testing::Message() << "moved by " << by.x() << ", " << by.y());
        QCursor::setPos(QCursor::pos() + by);
        int panel = 0, control = 0;
        GetUserEvent(0, &panel, &control);
        int x = 0, y = 0;
        ASSERT_EQ(GetRelativeMouseState(panel_, 0, &x, &y, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(x - x0, by.x());
        EXPECT_EQ(y - y0, by.y());
        x0 = x;
        y0 = y;
    }
}
