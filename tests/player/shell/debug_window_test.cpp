/*
 * Draws the debug window into an offscreen port on a fake clock and judges it by the fields left
 * in DebugWindowData and by the colours found in fixed rectangles of the pixels. A test sets the
 * globals the window reads, such as LastEventIndex, LastEventName and the variable list, then asks
 * for a drawing. DrawDebugWindow(1) draws at once, while DrawDebugWindow(0) keeps to a wait of
 * more than 30 ticks and also takes an idle sample. With a port set, InitDebugWindow comes before
 * the drawings, because it makes the scroll bar. The fixture resets the shared state around each
 * test.
 */
#include "player/shell/debug_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "player/model/interface_resources.h"
#include "player/model/ticks.h"
#include "player/model/message_table.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/variables.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/player_state.h"
#include "player/shell/player_interface.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/text.h"
#include "support/player/runtime_reset.h"

namespace debug_window_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// Keeps the high byte of each 16-bit channel, so 0x9999 becomes 0x99, and packs them as 0xRRGGBB
// to compare with what At returns.
std::uint32_t Rgb(std::int32_t standard) {
    const tbx::RGBColor c = tbx::StandardColor(standard);
    return static_cast<std::uint32_t>(c.red >> 8) << 16 | static_cast<std::uint32_t>(c.green >> 8) << 8 | (c.blue >> 8);
}

// The rows of the window, as it lays them out.
const Rect kQueueInside = MakeRect(76, 35, 176, 43);
// Both bar insides are 100 pixels wide, one column for each queued event or unit of the idle
// average. The tests look for the red peak line in a rectangle one pixel larger on every side, so
// a line that strayed onto the frame would be noticed.
const Rect kIdleInside = MakeRect(76, 49, 176, 57);
const Rect kEventRow = MakeRect(74, 59, 188, 74);
const Rect kCommandRow = MakeRect(3, 101, 188, 116);

// A mouse button down for the first `turns` reads.
class HeldButton final : public tbx::UserBackend {
public:
    int ShowMessageBox(const tbx::MessageBoxRequest&) override { return 1; }
    void SetCursorShape(tbx::CursorShape) override {}
    void SetCursorVisible(bool) override {}
    void Beep() override {}
    // Each query of the mouse button uses up one turn: with turns = 2 the first two reads answer
    // true and the third false, which ends a tracking loop. The count runs on between presses, so
    // a test that presses again sets reads back to 0. Other keys are up and are not counted.
    bool IsKeyDown(tbx::Key key) override {
        if (key != tbx::Key::MouseButton) return false;
        return ++reads <= turns;
    }
    tbx::Point PointerPosition() override { return pointer; }
    tbx::ScreenMetrics Screen() override { return {}; }
    tbx::Point pointer;
    int turns = 0;
    int reads = 0;
};

// The window of the program (188 × 200) as an offscreen port.
class DebugWindowTest : public ::testing::Test {
protected:
    // The resets come first so that NewScenario builds on an empty state and the variable list
    // holds just the built-in ones. A failed ASSERT here keeps the test body from running, but
    // TearDown still runs.
    void SetUp() override {
        lv6test::ResetRuntime();
        lv6::ResetScenarioState();
        lv6::NewScenario(false);  // the 7 built-in variables
        lv6::ResetScrollers();
        lv6::ResetDebugWindow();
        lv6::UnloadInterfaceResources();
        // Message 6001 supplies the words for the row labels, whose black pixels some tests count.
        ASSERT_TRUE(lv6::LoadMessageTableText(
            "@ 6001\n1: Queue\n2: Idle\n3: Screen\n4: Memory\n5: Event\n6: Command\n"));
        ASSERT_TRUE(canvas.valid());
        // Starts from an all-white picture, so any other colour found later was drawn by the test
        // or the window. The current port goes back to null, which lets tests check that the
        // window's calls leave it that way.
        tbx::SetPort(canvas.get());
        Rect all = canvas.get()->portRect;
        tbx::EraseRect(&all);
        tbx::SetPort(nullptr);
        lv6::DebugPort = canvas.get();
        lv6::DebugMode = 1;
        // An index of -1 stands for an empty queue; an index of 0 would already mean one event.
        lv6::LastEventIndex = -1;
        lv6::LastEventName.clear();
    }
    void TearDown() override {
        // The port is cleared before the window and scrollers are reset, so nothing in the
        // clean-up can draw through it. The canvas itself is a member and outlives this call.
        lv6::DebugPort = nullptr;
        lv6::DebugMode = 0;
        lv6::ResetDebugWindow();
        lv6::ResetScrollers();
        lv6::UnloadMessageTable();
        lv6::ResetScenarioState();
        lv6test::ResetRuntime();
    }

    // The mask drops the top byte of the 32-bit pixel, leaving a value comparable with Rgb, kWhite
    // and kBlack.
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(canvas.pixels(), h, v) & 0xFFFFFF; }
    // Right and bottom are exclusive, as in the rectangles themselves: MakeRect(76, 35, 176, 43)
    // covers columns 76 to 175 and rows 35 to 42.
    int Count(std::uint32_t colour, const Rect& in) const {
        int n = 0;
        for (int v = in.top; v < in.bottom; ++v)
            for (int h = in.left; h < in.right; ++h) n += At(h, v) == colour;
        return n;
    }
    // Columns of the rectangle holding the colour.
    std::vector<int> Columns(std::uint32_t colour, const Rect& in) const {
        std::vector<int> out;
        for (int h = in.left; h < in.right; ++h)
            if (Count(colour, MakeRect(h, in.top, h + 1, in.bottom)) > 0) out.push_back(h);
        return out;
    }
    // Ticks pass on the fake clock (a tick is 1000 / 60 ms).
    void PassTicks(int n) { clock.Advance((n * 1000 + 59) / 60); }

    // Members are destroyed in reverse order, so each scoped holder goes before the clock or user
    // it refers to. Keep every holder declared after its object.
    tbx::ScopedGWorld canvas{MakeRect(0, 0, 188, 200), 32};
    tbx::FakeClock clock;
    tbx::ScopedClock scopedClock{clock};
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend scopedUser{user};
    tbx::ScopedTestFont font;
};

// Calls the window's functions with no port while DebugMode is still 1, so the missing port alone
// has to stop them. The event name and the 50 ms turn give them something to record or draw if
// they did not stop.
TEST_F(DebugWindowTest, WithoutAPortNothingHappens) {
    lv6::DebugPort = nullptr;
    lv6::LastEventName = "Clicked";
    lv6::InitDebugWindow();
    lv6::BeginIdleTiming();
    clock.Advance(50);
    lv6::EndIdleTiming();
    lv6::ResetDebugWindowForScreen();
    lv6::TraceCommandInDebugWindow("Go");
    lv6::DrawDebugWindow(0);
    lv6::DrawDebugWindow(1);
    lv6::RedrawDebugRect(MakeRect(0, 0, 188, 200));
    lv6::DebugWindowMouseDown();
    lv6::ScrollDebugWindow(1);
    lv6::DisposeDebugWindow();
    EXPECT_FALSE(lv6::IsDebugWindowActive());
    EXPECT_EQ(lv6::LastScrollerIndex, -1);
    EXPECT_EQ(lv6::DebugWindowData.idleTurn, 0.0);
    EXPECT_EQ(lv6::DebugWindowData.lastCommand, "");
    EXPECT_EQ(lv6::DebugWindowData.lastDrawing, 0u);
    EXPECT_EQ(Count(kWhite, canvas.get()->portRect), 188 * 200);
    EXPECT_EQ(tbx::GetPort(), nullptr);
}

TEST_F(DebugWindowTest, TheScrollBarLivesFromInitToDispose) {
    lv6::InitDebugWindow();
    const std::int16_t bar = lv6::DebugWindowData.scrollBar;
    ASSERT_TRUE(lv6::ScrollerIdExists(bar));
    const lv6::ScrollerRecord& r = lv6::ScrollerTable[static_cast<std::size_t>(lv6::ScrollerIndexFromId(bar))];
    // This is only the rectangle the bar is made with; the first drawing moves it to the
    // right-hand column, as the test with twenty variables checks.
    EXPECT_EQ(r.rect, MakeRect(2, 2, 122, 22));
    EXPECT_EQ(r.ownerKind, 20);
    EXPECT_EQ(r.orientation, 1);
    EXPECT_EQ(r.minimum, 0);
    EXPECT_EQ(r.maximum, 0);
    // The window counts as active only with both a port and a mode other than 0, so clearing
    // either one is enough to switch it off.
    lv6::DebugMode = 0;
    EXPECT_FALSE(lv6::IsDebugWindowActive());
    lv6::DebugMode = 1;
    EXPECT_TRUE(lv6::IsDebugWindowActive());
    lv6::DisposeDebugWindow();
    EXPECT_FALSE(lv6::ScrollerIdExists(bar));
}

TEST_F(DebugWindowTest, UnforcedDrawingsWaitMoreThanThirtyTicks) {
    lv6::InitDebugWindow();
    lv6::DrawDebugWindow(0);
    const std::uint32_t first = lv6::DebugWindowData.lastDrawing;
    EXPECT_EQ(first, static_cast<std::uint32_t>(lv6::TickCount()));
    EXPECT_GT(Count(kBlack, MakeRect(0, 0, 74, 60)), 0);  // the labels

    // Exactly 30 ticks is not enough, as the wait must be exceeded. PassTicks rounds milliseconds
    // up, so 30 ticks are 500 ms and 31 are 517 ms, and no tick is lost to rounding.
    PassTicks(30);
    lv6::DrawDebugWindow(0);
    EXPECT_EQ(lv6::DebugWindowData.lastDrawing, first);
    EXPECT_EQ(lv6::DebugWindowData.sampleIndex, 1);  // no second sample
    lv6::DrawDebugWindow(1);                          // forced: at once, no sample
    EXPECT_EQ(lv6::DebugWindowData.lastDrawing, first + 30);
    EXPECT_EQ(lv6::DebugWindowData.sampleIndex, 1);

    // The wait restarts at the forced drawing, which set lastDrawing to first + 30. Another 31
    // ticks lead to first + 61, and this unforced drawing takes the second sample.
    PassTicks(31);
    lv6::DrawDebugWindow(0);
    EXPECT_EQ(lv6::DebugWindowData.lastDrawing, first + 61);
    EXPECT_EQ(lv6::DebugWindowData.sampleIndex, 2);

    // A last drawing "after" now (the counter wrapped) is far in the past.
    lv6::DebugWindowData.lastDrawing = static_cast<std::uint32_t>(lv6::TickCount()) + 5;
    // In unsigned 32-bit arithmetic, now minus (now + 5) is 4294967291, far above 30, so the
    // drawing is due.
    lv6::DrawDebugWindow(0);
    EXPECT_EQ(lv6::DebugWindowData.lastDrawing, static_cast<std::uint32_t>(lv6::TickCount()));
}

TEST_F(DebugWindowTest, ACommandShowsRedOnceThenBlack) {
    lv6::InitDebugWindow();
    // Tracing draws by itself, with no call of DrawDebugWindow. That drawing moves the text from
    // lastCommand to shownCommand, so the next one finds nothing new and repeats it in black.
    lv6::TraceCommandInDebugWindow("Go to next screen");
    EXPECT_GT(Count(Rgb(tbx::redColor), kCommandRow), 10);
    EXPECT_EQ(lv6::DebugWindowData.lastCommand, "");
    EXPECT_EQ(lv6::DebugWindowData.shownCommand, "Go to next screen");

    lv6::DrawDebugWindow(1);
    EXPECT_EQ(Count(Rgb(tbx::redColor), kCommandRow), 0);
    EXPECT_GT(Count(kBlack, kCommandRow), 10);
}

TEST_F(DebugWindowTest, RoutineEventsLeaveTheShownEventInBlack) {
    lv6::InitDebugWindow();
    lv6::LastEventName = "Door opened";
    lv6::DrawDebugWindow(1);
    EXPECT_GT(Count(Rgb(tbx::redColor), kEventRow), 10);
    EXPECT_EQ(lv6::DebugWindowData.shownEvent, "Door opened");
    const int inked = Count(Rgb(tbx::redColor), kEventRow);

    // The idle and global mouse events, and an empty name, must not push the last interesting
    // event off the row. Equal pixel counts show that the same text was drawn again, only in
    // another colour.
    for (const char* routine : {"On Idle", "Global mouse move", "Global click", ""}) {
        SCOPED_TRACE(routine);
        lv6::LastEventName = routine;
        lv6::DrawDebugWindow(1);
        EXPECT_EQ(Count(Rgb(tbx::redColor), kEventRow), 0);
        EXPECT_EQ(Count(kBlack, kEventRow), inked);  // the same text, in black
        EXPECT_EQ(lv6::DebugWindowData.shownEvent, "Door opened");
    }
}

TEST_F(DebugWindowTest, TheQueueBarIsBlueToTheLastIndexWithItsPeakInRed) {
    lv6::InitDebugWindow();
    const std::uint32_t blue = Rgb(tbx::blueColor);
    const std::uint32_t red = Rgb(tbx::redColor);
    lv6::DrawDebugWindow(1);
    EXPECT_EQ(Count(blue, kQueueInside), 0);  // empty queue: last index -1

    lv6::LastEventIndex = 20;
    lv6::DrawDebugWindow(1);
    // 20 pixels from 76; the peak's red line over the last one.
    std::vector<int> expected;
    // The bar for index 20 covers columns 76 to 95, and the peak line at 76 + 20 - 1 = 95 hides
    // its last column, leaving blue in 76 to 94.
    for (int h = 76; h < 95; ++h) expected.push_back(h);
    EXPECT_EQ(Columns(blue, kQueueInside), expected);
    EXPECT_EQ(Columns(red, MakeRect(75, 34, 177, 44)), std::vector<int>{95});
    EXPECT_EQ(lv6::DebugWindowData.queuePeak, 20);

    lv6::LastEventIndex = 5;
    lv6::DrawDebugWindow(1);
    // Index 5 fills 76 to 80, all of it blue now, because the peak line stays behind at 95.
    EXPECT_EQ(Columns(blue, kQueueInside), (std::vector<int>{76, 77, 78, 79, 80}));
    EXPECT_EQ(Columns(red, MakeRect(75, 34, 177, 44)), std::vector<int>{95});  // the peak stays
}

TEST_F(DebugWindowTest, IdleTurnsAverageInTheRingAndResetAboveAHundred) {
    lv6::InitDebugWindow();
    const std::uint32_t blue = Rgb(tbx::blueColor);
    const std::uint32_t red = Rgb(tbx::redColor);

    // Only the time between Begin and End counts as the idle turn; the ticks passed later to make
    // a drawing due are left out of it.
    lv6::BeginIdleTiming();
    clock.Advance(9);
    lv6::EndIdleTiming();
    EXPECT_EQ(lv6::DebugWindowData.idleTurn, 9.0);
    lv6::DrawDebugWindow(0);
    EXPECT_DOUBLE_EQ(lv6::DebugWindowData.idleAverage, 1.0);  // (0 + 9) / 9
    EXPECT_DOUBLE_EQ(lv6::DebugWindowData.idlePeak, 1.0);
    EXPECT_EQ(Columns(red, MakeRect(75, 48, 177, 58)), std::vector<int>{76});  // over the one blue pixel

    // The figure carries over: (1 + 9 + 90) / 9.
    lv6::BeginIdleTiming();
    clock.Advance(90);
    lv6::EndIdleTiming();
    PassTicks(31);
    lv6::DrawDebugWindow(0);
    EXPECT_NEAR(lv6::DebugWindowData.idleAverage, 100.0 / 9.0, 1e-9);
    EXPECT_NEAR(lv6::DebugWindowData.idlePeak, 100.0 / 9.0, 1e-9);
    // The average of 11.11 gives 11 whole pixels, columns 76 to 86, and the red peak covers the
    // last one.
    EXPECT_EQ(Columns(blue, kIdleInside), (std::vector<int>{76, 77, 78, 79, 80, 81, 82, 83, 84, 85}));
    EXPECT_EQ(Columns(red, MakeRect(75, 48, 177, 58)), std::vector<int>{86});

    // A long turn pushes the figure past 100: the ring and average start
    // again, the peak is kept.
    lv6::BeginIdleTiming();
    // This turn alone adds 1000 / 9, about 111, so the limit of 100 is passed whatever the older
    // samples hold.
    clock.Advance(1000);
    lv6::EndIdleTiming();
    PassTicks(31);
    lv6::DrawDebugWindow(0);
    EXPECT_EQ(lv6::DebugWindowData.idleAverage, 0.0);
    EXPECT_NEAR(lv6::DebugWindowData.idlePeak, 100.0 / 9.0, 1e-9);
    for (const double s : lv6::DebugWindowData.idleSamples) EXPECT_EQ(s, 0.0);
    EXPECT_EQ(Count(blue, kIdleInside), 0);
    EXPECT_EQ(Columns(red, MakeRect(75, 48, 177, 58)), std::vector<int>{86});

    // The ring wraps after nine samples.
    for (int k = 0; k < 9; ++k) {
        PassTicks(31);
        lv6::DrawDebugWindow(0);
    }
    // Three samples had been taken before the loop and the reset did not rewind the index, so nine
    // more lead from 3 round to 3 again.
    EXPECT_EQ(lv6::DebugWindowData.sampleIndex, 3);
}

TEST_F(DebugWindowTest, TwentyVariablesInFiveRowsScrollFromZeroToFifteen) {
    // The new variables take indexes 7 to 19 behind the built-in ones, which makes twenty.
    for (int k = 7; k < 20; ++k) ASSERT_NE(lv6::AddVariableRecord("Count" + std::to_string(k)), nullptr);
    // The last variable gets a text far wider than its column. It lands in row 4 once the list is
    // scrolled down, where the empty strip before the values shows that it does not spill to the
    // left.
    lv6::VariableRecord& text = lv6::VariableListAt(19);
    text.SetValueType(1);
    text.SetTextValue(std::string(999, 'W'));
    lv6::VariableListAt(18).SetCurrentValue(2.5);
    lv6::InitDebugWindow();
    const std::int16_t bar = lv6::DebugWindowData.scrollBar;
    lv6::DrawDebugWindow(1);
    EXPECT_EQ(lv6::GetScrollerMin(bar), 0);
    EXPECT_EQ(lv6::GetScrollerMax(bar), 15);  // 200 - 121 = 79: five rows of 15
    EXPECT_EQ(lv6::ScrollerTable[0].rect, MakeRect(173, 121, 188, 200));
    EXPECT_EQ(lv6::DebugWindowData.firstRow, 0);

    // The next drawing takes firstRow from the bar's value. At 15, the five rows show variables 15
    // to 19, the end of the list.
    lv6::SetScrollerValue(bar, 15);
    lv6::DrawDebugWindow(1);
    EXPECT_EQ(lv6::DebugWindowData.firstRow, 15);
    // Row k: a frame from 122 + 15k, 16 high; the values start 8 pixels
    // into the column at 141.
    for (int k = 0; k < 5; ++k) {
        const int top = 122 + 15 * k;
        SCOPED_TRACE(k);
        EXPECT_EQ(At(1, top), kBlack);
        EXPECT_EQ(At(141, top + 8), kBlack);  // the value column's edge
        EXPECT_EQ(Count(kBlack, MakeRect(142, top + 2, 149, top + 14)), 0);
        EXPECT_GT(Count(kBlack, MakeRect(149, top + 2, 172, top + 14)), 0);  // the value
        EXPECT_GT(Count(kBlack, MakeRect(5, top + 2, 140, top + 14)), 0);    // the name
    }

    // A taller window than the list: the rows past the last variable are
    // empty frames, and nothing scrolls.
    tbx::ScopedGWorld tall(MakeRect(0, 0, 188, 400), 32);
    tbx::SetPort(tall.get());
    Rect all = tall.get()->portRect;
    tbx::EraseRect(&all);
    tbx::SetPort(nullptr);
    lv6::DebugPort = tall.get();
    lv6::DrawDebugWindow(1);
    // The list has 400 - 121 = 279 pixels, room for 18 whole rows of 15, so the maximum falls to
    // 20 - 18 = 2. The old value of 15 is pulled down to it, and row 17 shows variable 2 + 17 =
    // 19.
    EXPECT_EQ(lv6::GetScrollerMax(bar), 2);  // 20 variables, 18 rows
    EXPECT_EQ(lv6::DebugWindowData.firstRow, 2);
    // Counts black in the name column of a row, inside its frame, reading the tall port because At
    // looks at the canvas.
    const auto ink = [&](int row) {
        const int top = 122 + 15 * row;
        int n = 0;
        for (int v = top + 2; v < top + 14; ++v)
            for (int h = 5; h < 140; ++h) n += (tbx::ReadPixel(tall.pixels(), h, v) & 0xFFFFFF) == kBlack;
        return n;
    };
    EXPECT_GT(ink(17), 0);  // variable 19
    lv6::SetScrollerValue(bar, 0);
    for (int k = 7; k < 20; ++k) lv6::DeleteVariableRecord(static_cast<std::uint16_t>(k));
    lv6::DrawDebugWindow(1);
    EXPECT_EQ(lv6::GetScrollerMax(bar), 0);
    EXPECT_GT(ink(6), 0);  // the last of the seven
    EXPECT_EQ(ink(7), 0);
    EXPECT_EQ(ink(17), 0);
    EXPECT_EQ(tbx::ReadPixel(tall.pixels(), 1, 122 + 15 * 17) & 0xFFFFFF, kBlack);  // still framed
    // The tall port is destroyed when the test body ends, before TearDown runs, so DebugPort must
    // stop pointing at it here.
    lv6::DebugPort = canvas.get();
}

TEST_F(DebugWindowTest, APressInTheBarsColumnScrollsTheList) {
    for (int k = 7; k < 20; ++k) lv6::AddVariableRecord("V" + std::to_string(k));
    lv6::InitDebugWindow();
    lv6::DrawDebugWindow(1);
    const std::int16_t bar = lv6::DebugWindowData.scrollBar;
    HeldButton held;
    tbx::ScopedUserBackend useHeld{held};
    // The down arrow (the bar's last 16 pixels), held for two turns: two
    // steps, each pausing 5 ticks, and the list redrawn when they pass 30.
    held.pointer = tbx::Point{192, 180};
    // Points are given as v, h: 192 lies in the arrow at rows 184 to 199 and 180 in the bar's
    // column, 173 to 187. Two steps of 5 ticks stay below the redraw wait.
    held.turns = 2;
    lv6::DebugWindowMouseDown();
    EXPECT_EQ(lv6::GetScrollerValue(bar), 2);
    EXPECT_EQ(lv6::GetScrollerTrackedPart(bar), -1);
    // Left of the bar's column: nothing.
    held.pointer = tbx::Point{192, 100};
    held.turns = 2;
    held.reads = 0;
    lv6::DebugWindowMouseDown();
    // A press outside the column is turned away before the button is polled even once, so no
    // tracking starts.
    EXPECT_EQ(held.reads, 0);
    EXPECT_EQ(lv6::GetScrollerValue(bar), 2);
    EXPECT_EQ(tbx::GetPort(), nullptr);
    // The callback draws unforced: once the 30 ticks have passed, the rows
    // show from the new first one.
    PassTicks(31);
    // The argument is no distance to scroll: the value stays 2 after -2 is passed, and firstRow
    // follows the value.
    lv6::ScrollDebugWindow(-2);
    EXPECT_EQ(lv6::DebugWindowData.firstRow, 2);
}

TEST_F(DebugWindowTest, AScreenChangeRedrawsEverythingWithFreshPeaks) {
    ASSERT_NE(lv6::AddSequenceRecord("Main"), nullptr);
    lv6::ScreenRecord* screen = lv6::AddScreenRecord(MakeRect(0, 0, 320, 240), false);
    ASSERT_NE(screen, nullptr);
    screen->SetName("Lobby");
    lv6::ThePlayerState.currentScreen = 0;
    lv6::InitDebugWindow();
    lv6::LastEventIndex = 30;
    lv6::DrawDebugWindow(1);
    // A peak that no sample produced, so finding 0.0 afterwards proves that the screen change
    // cleared it.
    lv6::DebugWindowData.idlePeak = 40.0;
    // Ink where the window draws nothing: the space between the rows.
    tbx::SetPort(canvas.get());
    // The pen colour belongs to the port the window draws in, so it is set back to black before
    // the window uses that port again.
    tbx::ForeColor(tbx::greenColor);
    Rect scribble = MakeRect(100, 76, 180, 98);
    tbx::PaintRect(&scribble);
    tbx::ForeColor(tbx::blackColor);
    tbx::SetPort(nullptr);

    lv6::LastEventIndex = 3;
    // The call erases the whole port, which removes the green, and draws at once. The queue's peak
    // starts again from the current index of 3, with its line at 76 + 3 - 1 = 78 instead of the
    // old one for 30.
    lv6::ResetDebugWindowForScreen();
    EXPECT_EQ(lv6::DebugWindowData.screenName, "Lobby");
    EXPECT_EQ(Count(Rgb(tbx::greenColor), canvas.get()->portRect), 0);
    EXPECT_EQ(lv6::DebugWindowData.queuePeak, 3);
    EXPECT_EQ(lv6::DebugWindowData.idlePeak, 0.0);
    EXPECT_EQ(Columns(Rgb(tbx::redColor), MakeRect(75, 34, 177, 44)), std::vector<int>{78});
    EXPECT_GT(Count(kBlack, MakeRect(75, 4, 188, 17)), 0);  // the screen's name
    EXPECT_GT(Count(kBlack, MakeRect(0, 0, 74, 120)), 40);  // the labels, drawn at once
}

}  // namespace
}  // namespace debug_window_test
