// The test host itself: the surface and binding it gives the engine, the
// scripted input it delivers, and the idle turns with their watchdog.

#include "support/player/headless_host.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "player/model/ticks.h"
#include "player/runtime/player_state.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/user.h"
#include "support/player/temp_dir.h"

// Apart from the other files of the suite, which build as one unit.
namespace headless_host_test {
namespace {

using lv6test::HeadlessHost;
using lv6test::HostInput;
using lv6test::HostInputKind;
using tbx::MakeRect;
using tbx::Point;

// Pixels read back carry alpha in the top byte, then red, green and blue, so a painted pixel must
// come back fully opaque to match.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;

// The depth asked of the host together with the pixel format the scene must then report.
struct DepthCase {
    int depth;
    tbx::OSType format;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DepthCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const DepthCase& c, std::ostream* out) { *out << "depth " << c.depth; }

// Empty on purpose: each test body builds its own host, because the depth comes from GetParam().
class HostBinding : public ::testing::TestWithParam<DepthCase> {};

TEST_P(HostBinding, BindsTheEngineToItsWindow) {
    HeadlessHost host(320, 200, GetParam().depth);
    tbx::GrafPort* window = &host.window();
    EXPECT_EQ(lv6::PlayerPort, window);
    EXPECT_EQ(lv6::PlayerWindow, window);
    EXPECT_EQ(lv6::ExecWindow, window);
    // Fatal, because the next two checks use the device context to go from port to context and
    // back.
    ASSERT_NE(lv6::PlayerDC, nullptr);
    EXPECT_EQ(lv6::PlayerDC, tbx::GetPortHDC(window));
    EXPECT_EQ(tbx::PortOfHDC(lv6::PlayerDC), window);
    EXPECT_EQ(lv6::SceneRect, MakeRect(0, 0, 320, 200));
    EXPECT_EQ(lv6::SceneWidth, 320);
    EXPECT_EQ(lv6::SceneHeight, 200);
    EXPECT_EQ(lv6::SceneDepth, GetParam().depth);
    EXPECT_EQ(lv6::ScenePixelFormat, GetParam().format);
    // The window itself: 32-bit pixels whatever the scene's depth, placed
    // on the screen, current.
    EXPECT_TRUE(window->isWindow);
    ASSERT_NE(window->pixMap, nullptr);
    EXPECT_EQ(window->pixMap->pixelSize, 32);
    EXPECT_EQ(host.WindowOrigin(), (Point{80, 100}));
    EXPECT_EQ(tbx::GetPort(), window);
}

// A depth of 24 is paired with the 16-bit 555 format, so both 16-bit layouts can be asked for by
// depth: 16 gives 565 and 24 gives 555. The generator at the end turns the depth into the test's
// name, which must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Depths, HostBinding,
                         ::testing::Values(DepthCase{8, tbx::k8IndexedPixelFormat},
                                           DepthCase{16, tbx::k16LE565PixelFormat},
                                           DepthCase{32, tbx::k32BGRAPixelFormat},
                                           DepthCase{24, tbx::k16LE555PixelFormat}),
                         [](const auto& info) { return "Depth" + std::to_string(info.param.depth); });

// Paints through the global port the engine uses and reads through the host, which shows that both
// reach the same pixels. A new window starts out opaque black.
TEST(HostSurface, DrawingInThePlayerPortIsReadBack) {
    HeadlessHost host(64, 48);
    EXPECT_EQ(host.Pixel(0, 0), kOpaqueBlack);
    EXPECT_EQ(host.Pixel(63, 47), kOpaqueBlack);
    tbx::SetPort(lv6::PlayerPort);
    const tbx::RGBColor red{65535, 0, 0};
    tbx::RGBForeColor(&red);
    // The order is left, top, right, bottom, with right and bottom exclusive. The box covers
    // columns 10 to 29 and rows 20 to 39, so (29, 39) is its last red pixel, and (30, 39), (29,
    // 40) and (9, 20) lie just outside it.
    const tbx::Rect box = MakeRect(10, 20, 30, 40);
    tbx::PaintRect(&box);
    EXPECT_EQ(host.Pixel(10, 20), kRed);
    EXPECT_EQ(host.Pixel(29, 39), kRed);
    EXPECT_EQ(host.Pixel(30, 39), kOpaqueBlack);
    EXPECT_EQ(host.Pixel(29, 40), kOpaqueBlack);
    EXPECT_EQ(host.Pixel(9, 20), kOpaqueBlack);

    // The window hears of update requests and moves.
    EXPECT_EQ(host.UpdateBounds(), tbx::Rect{});
    tbx::InvalRect(lv6::PlayerWindow, MakeRect(5, 6, 15, 16));
    tbx::InvalRect(lv6::PlayerWindow, MakeRect(20, 1, 25, 4));
    // The bounds enclose both requests: left 5 and bottom 16 come from the first, top 1 and right
    // 25 from the second. The request count still tells them apart.
    EXPECT_EQ(host.UpdateBounds(), MakeRect(5, 1, 25, 16));
    EXPECT_EQ(host.updateRequests(), 2);
    // Validating the whole window empties the pending area, whatever requests made it up.
    tbx::ValidRect(lv6::PlayerWindow, MakeRect(0, 0, 64, 48));
    EXPECT_EQ(host.UpdateBounds(), tbx::Rect{});
    EXPECT_TRUE(host.moves().empty()) << "the first placement is not a move";
    tbx::MoveWindow(lv6::PlayerWindow, 10, 20);
    ASSERT_EQ(host.moves().size(), 1u);
    EXPECT_EQ(host.moves()[0], std::make_pair(10, 20));
    tbx::SetWindowFullScreen(lv6::PlayerWindow, true);
    EXPECT_EQ(host.fullScreenChanges(), std::vector<bool>{true});
}

// A round trip: the window is written to a file, read back through the graphics importer into a
// world of its own, and compared at the edges of the painted box.
TEST(HostSurface, SavesItsPixelsAsAPicture) {
    lv6test::TempDir dir;
    HeadlessHost host(40, 30);
    tbx::SetPort(lv6::PlayerPort);
    const tbx::RGBColor green{0, 65535, 0};
    tbx::RGBForeColor(&green);
    const tbx::Rect box = MakeRect(0, 0, 20, 10);
    tbx::PaintRect(&box);
    const std::string path = (std::filesystem::path(dir.path()) / "window.png").string();
    ASSERT_TRUE(host.SavePng(path));

    tbx::GraphicsImportComponent importer = nullptr;
    ASSERT_EQ(tbx::GetGraphicsImporterForPath(path, &importer), tbx::noErr);
    tbx::Rect natural;
    tbx::GraphicsImportGetNaturalBounds(importer, &natural);
    EXPECT_EQ(natural, MakeRect(0, 0, 40, 30));
    // The importer draws into this world and not into the window, so the pixels checked below can
    // have come from the file alone.
    tbx::ScopedGWorld back(natural, 32);
    tbx::GraphicsImportSetGWorld(importer, back.get(), nullptr);
    ASSERT_EQ(tbx::GraphicsImportDraw(importer), tbx::noErr);
    tbx::CloseComponent(importer);
    // The green box ends at column 20 and row 10, so (19, 9) is its last pixel and (20, 9) is
    // already background.
    EXPECT_EQ(tbx::ReadPixel(back.pixels(), 19, 9), 0xFF00FF00);
    EXPECT_EQ(tbx::ReadPixel(back.pixels(), 20, 9), kOpaqueBlack);
    EXPECT_EQ(tbx::ReadPixel(back.pixels(), 39, 29), kOpaqueBlack);

    // A folder that does not exist makes the save answer false; it is not created on the way.
    EXPECT_FALSE(host.SavePng((std::filesystem::path(dir.path()) / "no_such_folder" / "w.png").string()));
    EXPECT_EQ(host.DumpIfFailed("passing"), "") << "nothing is dumped for a passing test";
}

// Globals are dirtied twice, once before the host is built and once while it lives, so that the
// resets of the constructor and of the destructor are each proved on their own.
TEST(HostLifetime, ResetsWhatItTouchesAndLeavesNothingBehind) {
    // Counts are taken before the host exists and compared with the counts after it, so regions or
    // worlds that were already live do not disturb the check.
    const int regions = tbx::LiveRegionCount();
    const int worlds = tbx::LiveGWorldCount();
    lv6::SceneWidth = 12;
    lv6::ModuleFolderPath = "left over";
    lv6::QuitRequested = 1;
    lv6::ThePlayerState.currentScreen = 4;
    {
        HeadlessHost host;
        EXPECT_EQ(lv6::QuitRequested, 0);
        EXPECT_EQ(lv6::ThePlayerState.currentScreen, -1);
        EXPECT_TRUE(lv6::ModuleFolderPath.empty());
        EXPECT_EQ(lv6::SceneWidth, 640);
        // Compared by address: while the host lives, the toolbox's clock and user state are the
        // host's own objects.
        EXPECT_EQ(&tbx::CurrentClock(), &host.clock());
        EXPECT_EQ(&tbx::User(), &host.user());
        EXPECT_EQ(host.Now(), 0);
        lv6::QuitRequested = 1;
        lv6::ThePlayerState.currentScreen = 2;
    }
    EXPECT_EQ(lv6::PlayerPort, nullptr);
    EXPECT_EQ(lv6::PlayerDC, nullptr);
    EXPECT_EQ(lv6::SceneWidth, 0);
    EXPECT_EQ(lv6::QuitRequested, 0);
    EXPECT_EQ(lv6::ThePlayerState.currentScreen, -1);
    EXPECT_EQ(tbx::GetPort(), nullptr);
    // The cast yields null for another kind of clock, so this shows that the system clock is back
    // in place.
    EXPECT_NE(dynamic_cast<tbx::SystemClock*>(&tbx::CurrentClock()), nullptr);
    EXPECT_EQ(tbx::LiveRegionCount(), regions);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
}

// What a hook saw when it ran.
struct Seen {
    std::string hook;
    // Milliseconds on the host's clock, which starts at 0.
    std::int64_t now;
    std::uint16_t what;
    std::uint32_t message;
    // In ticks of a sixtieth of a second, unlike now.
    std::uint32_t when;
    Point where;
    std::uint16_t modifiers;
    // Button and shift come from the host's user state, not from the event record, so a test can
    // compare the two.
    bool button;
    bool shift;
};

// Every hook notes the state it finds at the moment of its call. Input goes to seen and idle calls
// to idles, which keeps seen in step with the host's list of deliveries.
class HostInputFeeder : public ::testing::Test {
protected:
    void SetUp() override {
        // The inner lambda keeps the bare pointer to the name, which holds because each name
        // passed below is a string literal.
        const auto note = [this](const char* hook) {
            return [this, hook] { seen.push_back(Look(hook)); };
        };
        host.onMouseMove = note("move");
        host.onMouseDown = note("down");
        host.onMouseUp = note("up");
        host.onRightMouseDown = note("right down");
        host.onRightMouseUp = note("right up");
        host.onKey = [this](char c, short code) {
            seen.push_back(Look("key " + std::string(1, c) + " " + std::to_string(code)));
            // True accepts the key; false would end the run after that turn.
            return true;
        };
        host.onIdle = [this] {
            idles.push_back(Look("idle"));
            // A nonzero answer keeps the run going.
            return 1;
        };
    }
    // Copies the values out of the shared event record, since the next turn overwrites it.
    Seen Look(const std::string& hook) {
        const lv6::EventRecord& e = lv6::CurrentEvent;
        return Seen{hook, host.Now(), e.What(), e.Message(), e.When(), e.Where(), e.Modifiers(),
                    host.user().IsKeyDown(tbx::Key::MouseButton), host.user().IsKeyDown(tbx::Key::Shift)};
    }
    HeadlessHost host;
    std::vector<Seen> seen;
    std::vector<Seen> idles;
};

TEST_F(HostInputFeeder, DeliversOneDueItemPerTurnInTimeOrder) {
    // Queued out of time order on purpose. Items due at the same time keep the order they were
    // queued in: the move before the left press at 40, the right press before the right release at
    // 80.
    host.KeyAt(100, 'a', 1);
    host.MoveAt(40, 10, 20);
    host.LeftDownAt(40);
    host.RightDownAt(80);
    host.LeftUpAt(60);
    host.RightUpAt(80);
    EXPECT_EQ(host.PendingInput(), 6u);
    EXPECT_EQ(host.Pump(10), 10);
    EXPECT_EQ(host.PendingInput(), 0u);

    // Turns end at 17, 34, 51...: each item waits for its time, then for
    // its turn behind the items before it.
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"move", 51}, {"down", 68}, {"up", 85}, {"right down", 102}, {"right up", 119}, {"key a 1", 136}};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].hook, expected[i].first);
        EXPECT_EQ(seen[i].now, expected[i].second) << seen[i].hook;
        // The event clock runs 1000 ms ahead of Now(). For the move at 51 ms that gives 1051 * 60
        // / 1000 = 63 ticks, rounded down.
        EXPECT_EQ(seen[i].when, static_cast<std::uint32_t>((1000 + expected[i].second) * 60 / 1000)) << seen[i].hook;
        EXPECT_EQ(host.deliveries()[i].deliveredAt, expected[i].second);
    }
    // The window's content is at (100, 80): the pointer is global.
    const Point global{100, 110};
    // Points are written vertical first. The move to h 10, v 20 in a window whose origin is h 100,
    // v 80 gives {100, 110}.
    EXPECT_EQ(host.user().pointer, global);
    for (const Seen& s : seen) EXPECT_EQ(s.where, global) << s.hook;

    EXPECT_EQ(seen[0].what, lv6::kNullEvent);
    // This bit is set while the button is up, so the press below is the event without it.
    EXPECT_EQ(seen[0].modifiers, lv6test::kBtnStateBit);
    EXPECT_FALSE(seen[0].button);
    EXPECT_EQ(seen[1].what, lv6::kMouseDown);
    EXPECT_EQ(seen[1].modifiers, 0) << "the button is down";
    EXPECT_TRUE(seen[1].button);
    EXPECT_EQ(seen[2].what, lv6::kMouseUp);
    EXPECT_EQ(seen[2].modifiers, lv6test::kBtnStateBit);
    EXPECT_FALSE(seen[2].button);
    EXPECT_EQ(seen[3].what, lv6::kNullEvent) << "the event record knows the left button only";
    EXPECT_EQ(seen[4].what, lv6::kNullEvent);
    EXPECT_EQ(seen[5].what, lv6::kKeyDown);
    EXPECT_EQ(seen[5].message, static_cast<std::uint32_t>('a'));
    // Modifier code 1 of the key item shows up as the shift bit, next to the bit for the raised
    // button.
    EXPECT_EQ(seen[5].modifiers, lv6test::kBtnStateBit | lv6test::kShiftKeyBit);
    EXPECT_TRUE(seen[5].shift);

    // Each turn's idle call sees that turn's event, a null one when nothing
    // was due; the shift key is up again once its turn is over.
    ASSERT_EQ(idles.size(), 10u);
    EXPECT_EQ(idles[0].what, lv6::kNullEvent);
    EXPECT_EQ(idles[0].where, Point{});
    EXPECT_EQ(idles[0].when, static_cast<std::uint32_t>(1017 * 60 / 1000));
    // Turn 4 ends at 68 ms, the turn that delivered the press; turn 8 ends at 136 ms, the turn
    // that delivered the key. Idle runs after the delivery and still finds shift held.
    EXPECT_EQ(idles[3].what, lv6::kMouseDown);
    EXPECT_EQ(idles[7].what, lv6::kKeyDown);
    EXPECT_TRUE(idles[7].shift);
    EXPECT_EQ(idles[8].what, lv6::kNullEvent);
    EXPECT_EQ(idles[8].message, 0u);
    EXPECT_EQ(idles[8].where, global);
    EXPECT_FALSE(idles[8].shift);
    EXPECT_FALSE(host.user().IsKeyDown(tbx::Key::Shift));
}

// Deliver hands over an item at once, without queue or turn, so the event record and the keys can
// be checked right after each call.
TEST_F(HostInputFeeder, KeyModifierCodesBecomeKeysAndEventBits) {
    struct Case {
        short code;
        std::uint16_t bits;
        tbx::Key key;
    };
    const Case cases[] = {{1, lv6test::kShiftKeyBit, tbx::Key::Shift},
                          {2, lv6test::kOptionKeyBit, tbx::Key::Alt},
                          {3, lv6test::kControlKeyBit, tbx::Key::Control}};
    // The hook outlives each pass of the loop: what it writes lives as long.
    bool down = false;
    tbx::Key watched = tbx::Key::Shift;
    host.onKey = [&](char, short) {
        down = host.user().IsKeyDown(watched);
        return true;
    };
    for (const Case& c : cases) {
        // Cleared each time, so that a key hook that was not called cannot pass on the answer of
        // the case before.
        down = false;
        watched = c.key;
        host.Deliver(HostInput{0, HostInputKind::Key, 0, 0, 'x', c.code});
        EXPECT_TRUE(down) << c.code;
        EXPECT_EQ(lv6::CurrentEvent.Modifiers(), lv6test::kBtnStateBit | c.bits) << c.code;
        EXPECT_FALSE(host.user().IsKeyDown(c.key)) << "released after the delivery, code " << c.code;
    }
    // Codes outside 1 to 3 press no modifier and leave just the bit for the raised button.
    for (short none : {0, 4, -1}) {
        host.Deliver(HostInput{0, HostInputKind::Key, 0, 0, '\x1b', none});
        EXPECT_EQ(lv6::CurrentEvent.Modifiers(), lv6test::kBtnStateBit) << none;
        EXPECT_EQ(lv6::CurrentEvent.Message(), 27u);
    }
    // Characters past 127 are codes, not negative numbers.
    host.Deliver(HostInput{0, HostInputKind::Key, 0, 0, '\xe9', 0});
    // Where char is signed, '\xe9' is -23 and would widen to 0xFFFFFFE9; the message has to hold
    // the plain byte.
    EXPECT_EQ(lv6::CurrentEvent.Message(), 0xE9u);
}

TEST_F(HostInputFeeder, PointerIsLocalToThePortThroughGetMouse) {
    // The item gives h 25 and v 7, while Point lists v first, hence {7, 25} below.
    host.Deliver(HostInput{0, HostInputKind::Move, 25, 7});
    tbx::SetPort(&host.window());
    Point local;
    tbx::GetMouse(&local);
    EXPECT_EQ(local, (Point{7, 25}));
    // A world at the screen's origin sees the global point.
    tbx::ScopedGWorld world(MakeRect(0, 0, 8, 8), 32);
    tbx::SetPort(world.get());
    tbx::GetMouse(&local);
    // The window's origin is added back: 80 + 7 = 87 and 100 + 25 = 125.
    EXPECT_EQ(local, (Point{87, 125}));
    // A move before the left edge: negative window coordinates.
    host.Deliver(HostInput{0, HostInputKind::Move, -30, 500});
    // Down is 80 + 500 = 580 and across is 100 - 30 = 70; the position is not held inside the
    // window.
    EXPECT_EQ(host.user().pointer, (Point{580, 70}));
}

// A missing hook skips the call to it and nothing else: the queue empties and the event record,
// the button and the pointer still follow.
TEST(HostInputWithoutHooks, ItemsAreStillDelivered) {
    HeadlessHost bare;
    // One click counts as three of the four deliveries, so with the key it takes four turns.
    bare.ClickAt(0, 3, 4);
    bare.KeyAt(0, 'q');
    EXPECT_EQ(bare.Pump(4), 4);
    EXPECT_EQ(bare.deliveries().size(), 4u);
    EXPECT_EQ(lv6::CurrentEvent.What(), lv6::kKeyDown);
    EXPECT_FALSE(bare.user().IsKeyDown(tbx::Key::MouseButton));
    EXPECT_EQ(bare.user().pointer, (Point{84, 103}));
}

TEST(HostIdleDriver, EndsOnTheFirstZeroAnswer) {
    HeadlessHost host;
    host.SetTurnMilliseconds(10);
    int calls = 0;
    host.onIdle = [&] { return ++calls == 5 ? 0 : 1; };
    // The turn that answers zero is counted too: five turns of 10 ms leave the clock at 50.
    EXPECT_EQ(host.Run(100), 5);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(host.Now(), 50);

    // The clock also moves when the engine waits inside a turn.
    host.onIdle = [&] {
        lv6::DelayTicks(6);
        return 0;
    };
    // A run may start again after one has ended. The turn moves the clock from 50 to 60 ms, which
    // is tick 3; six more ticks reach tick 9, which begins at 150 ms.
    EXPECT_EQ(host.RunFor(1000), 1);
    EXPECT_EQ(host.Now(), 150) << "60 ms, then up to the first millisecond of tick 9";
}

// Three keys are due at 30 ms, one per turn: 'a' at 34, the refused 27 at 51. Idle still runs at
// 51 although it answers 1 each time, and 'b' stays queued.
TEST(HostIdleDriver, AKeyRefusedEndsTheRunAfterThatTurnsIdleCall) {
    HeadlessHost host;
    std::vector<std::int64_t> idleTimes;
    host.onIdle = [&] {
        idleTimes.push_back(host.Now());
        return 1;
    };
    host.onKey = [](char c, short) { return c != 27; };
    host.KeyAt(30, 'a');
    host.KeyAt(30, 27);
    host.KeyAt(30, 'b');
    EXPECT_EQ(host.Run(100), 3);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(idleTimes, (std::vector<std::int64_t>{17, 34, 51}));
    EXPECT_EQ(host.PendingInput(), 1u);
}

// Runs a statement under a reporter of its own and answers what failed.
template <typename Statement>
std::vector<std::string> FailuresOf(Statement statement) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Interception lasts as long as the enclosing block, so the expectation in the loop below
        // reports to the real test again.
        statement();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i) {
        EXPECT_TRUE(results.GetTestPartResult(i).nonfatally_failed());
        messages.push_back(results.GetTestPartResult(i).message());
    }
    return messages;
}

// Reaching the limit is one non-fatal failure, and the turns done so far are still returned. The
// run does not count as ended, since no hook asked for that.
TEST(HostIdleDriver, WatchdogFailsARunThatNeverEnds) {
    HeadlessHost host;
    int calls = 0;
    host.onIdle = [&] {
        ++calls;
        return 1;
    };
    int turns = 0;
    std::vector<std::string> failures = FailuresOf([&] { turns = host.Run(20); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("the run did not end within 20 turns"), std::string::npos) << failures[0];
    EXPECT_EQ(turns, 20);
    EXPECT_EQ(calls, 20);
    EXPECT_FALSE(host.ended());

    // The fake-time limit: 100 ms are six turns of 17 ms.
    failures = FailuresOf([&] { turns = host.RunFor(100); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("within 100 ms"), std::string::npos) << failures[0];
    EXPECT_EQ(turns, 6);

    // Without an idle hook no run ends either.
    host.onIdle = nullptr;
    EXPECT_EQ(FailuresOf([&] { host.Run(3); }).size(), 1u);

    // The gtest-spi form, for the record that the failure is non-fatal.
    static HeadlessHost* s_host;
    s_host = &host;
    // Passes for exactly one failure that is non-fatal and contains this text.
    EXPECT_NONFATAL_FAILURE(s_host->Run(2), "did not end");
}

TEST(HostIdleDriver, RunUntilWaitsForAStateOrFails) {
    HeadlessHost host;
    int calls = 0;
    // Calls 1 to 7 answer one and call 8 answers zero; the turn counts below follow from this.
    host.onIdle = [&] { return ++calls < 8 ? 1 : 0; };
    EXPECT_EQ(host.RunUntil([&] { return calls == 3; }, 50), 3);
    EXPECT_FALSE(host.ended());

    // The run ends before the state comes.
    int turns = 0;
    std::vector<std::string> failures = FailuresOf([&] { turns = host.RunUntil([&] { return calls == 100; }, 50); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("the run ended after 5 turns"), std::string::npos) << failures[0];
    // Calls 4 to 8 are made here, the last one ending the run, which makes five turns.
    EXPECT_EQ(turns, 5);

    // The state never comes.
    calls = 0;
    // Four turns stay short of the eighth call, so it is the limit that stops this wait and not a
    // zero answer.
    failures = FailuresOf([&] { turns = host.RunUntil([] { return false; }, 4); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("the awaited state did not come within 4 turns"), std::string::npos) << failures[0];

    // Pump never fails: it stops at a zero answer or after its turns.
    calls = 0;
    EXPECT_EQ(host.Pump(3), 3);
    // Three calls came from the pump before; the eighth call is the fifth turn of this one, well
    // short of 30.
    EXPECT_EQ(host.Pump(30), 5);
    EXPECT_TRUE(host.ended());
}

}  // namespace
}  // namespace headless_host_test
