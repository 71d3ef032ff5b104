#include "player/shell/scrollers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "player/model/interface_resources.h"
#include "player/model/offscreens.h"
#include "player/model/seams.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/user.h"
#include "support/player/counted_waits.h"
#include "support/player/stop_request.h"

namespace scrollers_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

constexpr std::uint32_t kKey = 0x00FF00;
constexpr std::uint32_t kCanvas = 0xFFFFFF;
constexpr std::uint32_t kVTrack = 0x336699;
constexpr std::uint32_t kHTrack = 0x996633;

// Cell n (from 1) of the fixture parts picture.
std::uint32_t CellColor(int n) { return 0x100000u * static_cast<std::uint32_t>(n) + 0x40u * static_cast<std::uint32_t>(n); }

// The mouse of a press: the button is down until `turns` reads of it have
// been made; before each read the test may move the pointer.
class PressUser final : public tbx::UserBackend {
public:
    int ShowMessageBox(const tbx::MessageBoxRequest&) override { return 1; }
    void SetCursorShape(tbx::CursorShape) override {}
    void SetCursorVisible(bool) override {}
    void Beep() override {}
    bool IsKeyDown(tbx::Key key) override {
        if (key != tbx::Key::MouseButton) return false;
        if (onRead) onRead(reads);
        ++reads;
        if (reads > 10000) {
            ADD_FAILURE() << "the press loop never ended";
            return false;
        }
        return reads <= turns;
    }
    tbx::Point PointerPosition() override { return pointer; }
    tbx::ScreenMetrics Screen() override { return {}; }

    void Press(int h, int v, int held) {
        pointer = tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)};
        turns = held;
        reads = 0;
    }

    tbx::Point pointer;
    int turns = 0;
    int reads = 0;
    std::function<void(int)> onRead;
};

// The editing windows' callbacks as they arrive.
class CallbackRecorder final : public lv6::AuthoringServices {
public:
    void ScrollCallback(std::int16_t ownerKind, std::int16_t scrollerId, std::int32_t change) override {
        calls.push_back({ownerKind, scrollerId, change});
    }
    // The outline's and the media browser cells' bars, as a count and a
    // direction.
    void RedrawOutlineContent(std::int32_t count, bool increased) override {
        calls.push_back({1, 0, increased ? count : -count});
    }
    void ScrollMediaBrowser(std::int32_t count, bool increased) override {
        calls.push_back({3, 0, increased ? count : -count});
    }
    struct Call {
        std::int16_t kind, id;
        std::int32_t change;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

std::vector<std::int32_t> Changes(const CallbackRecorder& r) {
    std::vector<std::int32_t> out;
    for (const auto& c : r.calls) out.push_back(c.change);
    return out;
}

class ScrollersTest : public ::testing::Test {
protected:
    void SetUp() override {
        lv6::ResetScrollers();
        lv6::UnloadInterfaceResources();
        lv6::SetAuthoring(&recorder);
        ASSERT_TRUE(canvas.valid());
        tbx::SetPort(canvas.get());
        Rect all = MakeRect(0, 0, 300, 200);
        tbx::EraseRect(&all);
    }
    void TearDown() override {
        tbx::SetPort(nullptr);
        lv6::SetAuthoring(nullptr);
        lv6::UnloadInterfaceResources();
        lv6::ResetScrollers();
    }

    // Twelve cells of their own colour inside a key border, and two plain
    // tracks.
    static void LoadPictures() {
        ASSERT_TRUE(lv6::NewOffscreen(lv6::Interface.scrollParts, MakeRect(0, 0, 12 * 16, 16), 32));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 12 * 16; ++x) {
                const bool border = x % 16 == 0 || y == 0;
                tbx::WritePixel(lv6::Interface.scrollParts.pixMap(), x, y, 0xFF000000u | (border ? kKey : CellColor(x / 16 + 1)));
            }
        ASSERT_TRUE(lv6::NewOffscreen(lv6::Interface.scrollVTrack, MakeRect(0, 0, 16, 400), 32));
        tbx::FillPixMap(lv6::Interface.scrollVTrack.pixMap(), 0xFF000000u | kVTrack);
        ASSERT_TRUE(lv6::NewOffscreen(lv6::Interface.scrollHTrack, MakeRect(0, 0, 400, 16), 32));
        tbx::FillPixMap(lv6::Interface.scrollHTrack.pixMap(), 0xFF000000u | kHTrack);
    }

    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(canvas.pixels(), h, v) & 0xFFFFFF; }

    static Rect Thumb(std::int16_t id) {
        Rect r;
        lv6::GetScrollerThumbRect(lv6::ScrollerIndexFromId(id), &r);
        return r;
    }

    tbx::ScopedGWorld canvas{MakeRect(0, 0, 300, 200), 32};
    tbx::FakeClock clock;
    tbx::ScopedClock scopedClock{clock};
    PressUser mouse;
    tbx::ScopedUserBackend scopedUser{mouse};
    CallbackRecorder recorder;
};

// A vertical bar 116 high from the top: arrows 0-16 and 100-116, the thumb
// travels 16..84.
const Rect kBar = MakeRect(0, 0, 16, 116);

TEST_F(ScrollersTest, IdsComeFromTheSlotsInUseAndRemovalMovesTheRestDown) {
    EXPECT_EQ(lv6::CreateScroller(0, 10, 0, kBar, 6, 1), 1);
    EXPECT_EQ(lv6::CreateScroller(0, 20, 0, kBar, 6, 1), 2);
    lv6::DeleteScroller(1);
    EXPECT_EQ(lv6::LastScrollerIndex, 0);
    EXPECT_EQ(lv6::ScrollerIndexFromId(2), 0);
    EXPECT_EQ(lv6::GetScrollerMax(2), 20);
    // The freed slot still holds bar 2's old copy, and slot 0 bar 2 itself:
    // the smallest free id is 0.
    EXPECT_EQ(lv6::CreateScroller(0, 30, 0, kBar, 6, 1), 0);
    EXPECT_TRUE(lv6::ScrollerIdExists(0));
    EXPECT_FALSE(lv6::ScrollerIdExists(1));

    // An id that no bar holds: setters leave every bar alone, getters and
    // presses answer -1.
    lv6::SetScrollerMax(7, 99);
    lv6::SetScrollerValue(7, 99);
    lv6::DeleteScroller(7);
    EXPECT_EQ(lv6::LastScrollerIndex, 1);
    for (const std::int32_t got : {lv6::GetScrollerMin(7), lv6::GetScrollerMax(7), lv6::GetScrollerValue(7),
                                   std::int32_t{lv6::GetScrollerTrackedPart(7)}, std::int32_t{lv6::ScrollerMouseDown(7)}})
        EXPECT_EQ(got, -1);
    EXPECT_EQ(lv6::GetScrollerMax(2), 20);
    EXPECT_EQ(lv6::GetScrollerMax(0), 30);
    EXPECT_EQ(lv6::GetScrollerTrackedPart(0), -1);
}

TEST_F(ScrollersTest, TheHundredAndSecondBarIsRefused) {
    for (int k = 0; k < lv6::kScrollerSlots; ++k) ASSERT_GE(lv6::CreateScroller(0, 1, 0, kBar, 6, 1), 0) << k;
    EXPECT_EQ(lv6::CreateScroller(0, 1, 0, kBar, 6, 1), -1);
    EXPECT_EQ(lv6::LastScrollerIndex, lv6::kScrollerSlots - 1);
    // Room again once one goes.
    lv6::DeleteScroller(lv6::ScrollerTable[50].id);
    EXPECT_GE(lv6::CreateScroller(0, 1, 0, kBar, 6, 1), 0);
}

TEST_F(ScrollersTest, ValueAndThumbFollowTheRange) {
    struct Case {
        std::int32_t minimum, maximum, value;
        std::int32_t shownValue;
        int thumbTop, thumbBottom;
    };
    const Case cases[] = {
        {0, 10, 5, 5, 50, 66},    // 68 / 10 × 5 + 16
        {0, 3, 1, 1, 38, 54},     // 38.67 and 54.67 truncated
        {0, 0, 5, 0, 16, 16},     // disabled: an empty thumb at the start
        {0, 10, 20, 10, 84, 100},  // above the maximum
        {0, 10, -5, 0, 16, 32},   // below the minimum
        {3, 3, 3, 3, 16, 32},     // 0 / 0: no number
        {3, 3, 4, 3, 84, 100},    // x / 0 above
        {-10, 10, 0, 0, 50, 66},
    };
    for (const Case& c : cases) {
        lv6::ResetScrollers();
        const std::int16_t v = lv6::CreateScroller(c.minimum, c.maximum, c.value, kBar, 6, 1);
        const std::int16_t h = lv6::CreateScroller(c.minimum, c.maximum, c.value, MakeRect(0, 0, 116, 16), 6, 2);
        SCOPED_TRACE(std::to_string(c.minimum) + ".." + std::to_string(c.maximum) + " at " + std::to_string(c.value));
        EXPECT_EQ(lv6::GetScrollerValue(v), c.shownValue);
        EXPECT_EQ(Thumb(v), MakeRect(0, c.thumbTop, 16, c.thumbBottom));
        EXPECT_EQ(Thumb(h), MakeRect(c.thumbTop, 0, c.thumbBottom, 16));
    }
    // The tracks run from the arrows to the thumb.
    lv6::ResetScrollers();
    const std::int16_t id = lv6::CreateScroller(0, 10, 5, kBar, 6, 1);
    Rect before, after, first, second;
    lv6::GetScrollerTrackBeforeThumb(0, &before);
    lv6::GetScrollerTrackAfterThumb(0, &after);
    lv6::GetScrollerFirstArrowRect(0, &first);
    lv6::GetScrollerSecondArrowRect(0, &second);
    EXPECT_EQ(first, MakeRect(0, 0, 16, 16));
    EXPECT_EQ(before, MakeRect(0, 16, 16, 50));
    EXPECT_EQ(after, MakeRect(0, 66, 16, 100));
    EXPECT_EQ(second, MakeRect(0, 100, 16, 116));
    EXPECT_EQ(lv6::GetScrollerTrackedPart(id), -1);
}

TEST_F(ScrollersTest, PressesStepPageAndDragAsTheyShould) {
    constexpr int kNoDrag = -1000;
    struct Case {
        const char* what;
        std::int32_t minimum, maximum, value;
        int v, held;  // the press, at h 8
        int dragTo;   // where the pointer goes once the press began
        std::int32_t after;
        std::vector<std::int32_t> changes;
        std::int64_t pausedTicks;
        // Turns that changed nothing and made no pause: each waited for
        // the pointer's next event.
        int pointerWaits;
    };
    const Case cases[] = {
        // A first pause of 21 ticks after the first step, then 3 a step.
        {"second arrow held three turns", 0, 10, 5, 108, 3, kNoDrag, 8, {-1, -1, -1}, 27, 0},
        {"second arrow held ten turns", 0, 20, 5, 108, 10, kNoDrag, 15, std::vector<std::int32_t>(10, -1), 48, 0},
        {"a click let go before the loop looked still steps once", 0, 10, 5, 108, 0, kNoDrag, 6, {-1}, 0, 0},
        {"so does a click on the track", 0, 100, 0, 80, 0, kNoDrag, 10, {-10}, 0, 0},
        {"second arrow stops at the maximum", 0, 10, 9, 108, 3, kNoDrag, 10, {-1}, 27, 0},
        {"first arrow held at the minimum pauses without a change", 0, 10, 0, 8, 3, kNoDrag, 0, {}, 27, 0},
        {"a press that moves off the arrow keeps stepping at its own point", 0, 10, 5, 8, 2, 300, 3, {1, 1}, 24, 0},
        {"a disabled bar ignores the arrows", 0, 0, 0, 108, 3, kNoDrag, 0, {}, 0, 0},
        {"a disabled bar ignores the track", 0, 0, 0, 60, 3, kNoDrag, 0, {}, 0, 0},
        {"a 0..1 bar ignores the arrows", 0, 1, 0, 108, 3, kNoDrag, 0, {}, 0, 3},
        {"a 0..1 bar ignores the track", 0, 1, 0, 90, 3, kNoDrag, 0, {}, 0, 3},
        // Pages of 10 until the thumb passes the point (at 80 the thumb
        // spans 70..86), then the 22 turns left wait.
        {"the track after the thumb pages up to the point", 0, 100, 0, 80, 30, kNoDrag, 80,
         {-10, -10, -10, -10, -10, -10, -10, -10}, 0, 22},
        {"the track before the thumb pages down to the minimum", 0, 100, 25, 17, 10, kNoDrag, 0, {10, 10, 5}, 0, 7},
        {"the thumb dragged above the first arrow", 0, 50, 25, 58, 3, -20, 0, {25}, 0, 2},
        {"the thumb dragged below the second arrow", 0, 50, 25, 58, 3, 300, 50, {-25}, 0, 2},
        {"the thumb of a 0..1 bar still drags", 0, 1, 0, 20, 3, 110, 1, {-1}, 0, 2},
    };
    // The waits for the window system's next event, which leave the clock
    // alone, apart from the arrows' pauses on the clock.
    lv6test::CountedWaits backend;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::ResetScrollers();
        recorder.calls.clear();
        backend.waits = 0;
        const std::int16_t id = lv6::CreateScroller(c.minimum, c.maximum, c.value, kBar, 6, 1);
        const std::int64_t ticksBefore = clock.MonotonicMilliseconds() * 60 / 1000;
        mouse.Press(8, c.v, c.held);
        if (c.dragTo != kNoDrag)
            mouse.onRead = [&](int) { mouse.pointer = tbx::Point{static_cast<std::int16_t>(c.dragTo), 8}; };
        EXPECT_EQ(lv6::ScrollerMouseDown(id), 1);
        mouse.onRead = nullptr;
        EXPECT_EQ(lv6::GetScrollerValue(id), c.after);
        EXPECT_EQ(Changes(recorder), c.changes);
        for (const auto& call : recorder.calls) EXPECT_EQ(call.id, id);
        EXPECT_EQ(clock.MonotonicMilliseconds() * 60 / 1000 - ticksBefore, c.pausedTicks);
        EXPECT_EQ(backend.waits, c.pointerWaits);
        EXPECT_EQ(lv6::GetScrollerTrackedPart(id), -1);
    }
}

// A press held still costs nothing: each turn that found nothing new waits
// for the pointer's next event (here the clock's time passes), and a stop
// asked for by the system ends the press at its next look, the button
// still down, so that the program can end.
TEST_F(ScrollersTest, APressHeldStillWaitsForThePointerAndAStopEndsIt) {
    constexpr int kStopAt = 40;
    struct Case {
        const char* what;
        std::int32_t maximum, value;
        int v;
        // The least time a turn takes while the press is held still.
        std::int64_t turnMilliseconds;
    };
    const Case cases[] = {
        {"the thumb", 50, 25, 58, tbx::kPressWaitMilliseconds},
        {"the track of a bar with nothing to page", 1, 0, 90, tbx::kPressWaitMilliseconds},
        // Its pause of 3 ticks, 50 ms, at the minimum.
        {"the first arrow at the minimum", 50, 0, 8, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::ResetScrollers();
        recorder.calls.clear();
        const std::int16_t id = lv6::CreateScroller(0, c.maximum, c.value, kBar, 6, 1);
        std::optional<lv6test::ScopedStopRequest> stop;
        mouse.Press(8, c.v, 1000000);
        mouse.onRead = [&](int read) {
            if (read == kStopAt) stop.emplace();
        };
        const std::int64_t start = clock.MonotonicMilliseconds();
        EXPECT_EQ(lv6::ScrollerMouseDown(id), 1);
        mouse.onRead = nullptr;
        EXPECT_EQ(mouse.reads, kStopAt + 1);
        EXPECT_GE(clock.MonotonicMilliseconds() - start, (kStopAt - 1) * c.turnMilliseconds);
        EXPECT_EQ(lv6::GetScrollerValue(id), c.value);
        EXPECT_TRUE(recorder.calls.empty());
        EXPECT_EQ(lv6::GetScrollerTrackedPart(id), -1);
    }
}

TEST_F(ScrollersTest, TheThumbFollowsTheMouseAndIsHeldToTheRange) {
    const std::int16_t id = lv6::CreateScroller(0, 50, 25, kBar, 6, 1);
    // a = 16, span = 84: each place maps to 50 × (v − 16) / 84.
    const std::vector<int> places = {58, 60, 200, 16, -40, 100};
    mouse.pointer = tbx::Point{58, 8};  // inside the thumb (50..66)
    mouse.Press(8, 58, static_cast<int>(places.size()));
    std::vector<std::int32_t> values;
    mouse.onRead = [&](int read) {
        if (read > 0) values.push_back(lv6::GetScrollerValue(id));
        if (read < static_cast<int>(places.size())) mouse.pointer = tbx::Point{static_cast<std::int16_t>(places[read]), 8};
    };
    EXPECT_EQ(lv6::ScrollerMouseDown(id), 1);
    EXPECT_EQ(values, (std::vector<std::int32_t>{25, 26, 50, 0, 0, 50}));
    EXPECT_EQ(Changes(recorder), (std::vector<std::int32_t>{-1, -24, 50, -50}));
}

// A bar counted in pixels steps a line of 16 on an arrow and ten lines on
// the track, held to its range.
TEST_F(ScrollersTest, ArrowsAndTrackStepByTheBarsLine) {
    struct Case {
        const char* what;
        std::int32_t value;
        int v, held;
        std::vector<std::int32_t> changes;
    };
    const Case cases[] = {
        {"second arrow", 100, 108, 2, {-16, -16}},
        {"first arrow stops at the minimum", 20, 8, 3, {16, 4}},
        {"track after the thumb", 0, 95, 1, {-160}},
        {"track before the thumb", 400, 17, 3, {160, 160, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::ResetScrollers();
        recorder.calls.clear();
        const std::int16_t id = lv6::CreateScroller(0, 400, c.value, kBar, 6, 1);
        lv6::SetScrollerLine(id, lv6::kScrollerPixelLine);
        mouse.Press(8, c.v, c.held);
        EXPECT_EQ(lv6::ScrollerMouseDown(id), 1);
        EXPECT_EQ(Changes(recorder), c.changes);
    }
}

// The thumb keeps the place it was grabbed under the pointer: a press off
// its middle does not move it, and it follows the pointer up and down.
TEST_F(ScrollersTest, TheThumbStaysUnderThePointerBothWays) {
    // 0..68 over the thumb's travel of 68 pixels (16..84): a value a pixel.
    const std::int16_t id = lv6::CreateScroller(0, 68, 34, kBar, 6, 1);
    ASSERT_EQ(Thumb(id).top, 50);
    const std::vector<int> places = {63, 40, 20, 70, 63, 0, 200};
    mouse.Press(8, 63, static_cast<int>(places.size()));
    std::vector<std::int32_t> values;
    std::vector<int> thumbTops;
    mouse.onRead = [&](int read) {
        if (read > 0) {
            values.push_back(lv6::GetScrollerValue(id));
            thumbTops.push_back(Thumb(id).top);
        }
        if (read < static_cast<int>(places.size())) mouse.pointer = tbx::Point{static_cast<std::int16_t>(places[read]), 8};
    };
    EXPECT_EQ(lv6::ScrollerMouseDown(id), 1);
    // Grabbed 13 below its top: the top goes where the pointer goes less 13.
    EXPECT_EQ(values, (std::vector<std::int32_t>{34, 11, 0, 41, 34, 0, 68}));
    EXPECT_EQ(thumbTops, (std::vector<int>{50, 27, 16, 57, 50, 16, 84}));
    EXPECT_EQ(Changes(recorder), (std::vector<std::int32_t>{23, 11, -41, 7, 34, -68}));
}

// The wheel moves the bar of the orientation asked for that lies next
// beside the point, three lines a notch, toward the start when turned
// away from the person; a fine turn still moves one unit.
TEST_F(ScrollersTest, TheWheelScrollsTheBarBesideThePointByItsLines) {
    // Two panes side by side, each with its bar at its right, and a bar
    // across the bottom.
    const std::int16_t left = lv6::CreateScroller(0, 100, 50, MakeRect(100, 0, 116, 120), 6, 1);
    const std::int16_t right = lv6::CreateScroller(0, 1000, 500, MakeRect(250, 0, 266, 120), 6, 1);
    const std::int16_t across = lv6::CreateScroller(0, 1000, 500, MakeRect(0, 130, 266, 146), 6, 2);
    lv6::SetScrollerLine(right, lv6::kScrollerPixelLine);
    lv6::SetScrollerLine(across, lv6::kScrollerPixelLine);
    struct Case {
        const char* what;
        int h, v, delta;
        bool horizontal;
        std::int16_t bar;
        std::int32_t after;
    };
    const Case cases[] = {
        {"a notch away over the left pane", 50, 60, 120, false, left, 47},
        {"a notch toward over the left pane", 50, 60, -120, false, left, 53},
        {"two notches over the right pane", 200, 60, -240, false, right, 596},
        {"on the right bar itself", 258, 60, 120, false, right, 452},
        {"below every upright bar: the first", 50, 200, -120, false, left, 53},
        {"a fine turn", 50, 60, 10, false, left, 49},
        {"sideways", 50, 60, -120, true, across, 548},
        {"held at the minimum", 50, 60, 120 * 40, false, left, 0},
        {"held at the maximum", 200, 60, -120 * 40, false, right, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::SetScrollerValue(left, 50);
        lv6::SetScrollerValue(right, 500);
        lv6::SetScrollerValue(across, 500);
        recorder.calls.clear();
        const tbx::Point where{static_cast<std::int16_t>(c.v), static_cast<std::int16_t>(c.h)};
        EXPECT_TRUE(lv6::ScrollerWheel({left, right, across}, where, c.delta, c.horizontal));
        EXPECT_EQ(lv6::GetScrollerValue(c.bar), c.after);
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].id, c.bar);
        const std::int32_t before = c.bar == left ? 50 : 500;
        EXPECT_EQ(recorder.calls[0].change, before - c.after);
    }
    // Nothing to move: at the end already, a bar with no range, no bar of
    // that orientation.
    recorder.calls.clear();
    lv6::SetScrollerValue(left, 0);
    EXPECT_FALSE(lv6::ScrollerWheel({left}, tbx::Point{60, 50}, 120, false));
    const std::int16_t none = lv6::CreateScroller(0, 0, 0, MakeRect(0, 0, 16, 100), 6, 1);
    EXPECT_FALSE(lv6::ScrollerWheel({none}, tbx::Point{60, 5}, -120, false));
    EXPECT_FALSE(lv6::ScrollerWheel({left, right}, tbx::Point{60, 50}, -120, true));
    EXPECT_TRUE(recorder.calls.empty());
}

// A window class registered with its bars: what its procedure and its bars
// get.
std::vector<std::uint32_t> g_scrolledMessages;
lv6::WheelBars g_scrolledBars;
tbx::LRESULT ScrolledProcedure(tbx::HWND, std::uint32_t message, tbx::WPARAM, tbx::LPARAM) {
    g_scrolledMessages.push_back(message);
    return 7;
}
lv6::WheelBars ScrolledBars(tbx::HWND) { return g_scrolledBars; }

// The one place the scrolled windows take the wheel: upright or sideways,
// over the window's client, it moves the bars the class names for the
// window, and never reaches the window's procedure, which gets the rest.
TEST_F(ScrollersTest, AScrolledWindowsWheelGoesToItsBarsAndTheRestToItsProcedure) {
    tbx::WindowClass windowClass;
    windowClass.name = "ScrollersTest_Scrolled";
    windowClass.procedure = &ScrolledProcedure;
    lv6::RegisterScrolledWindowClass(windowClass, &ScrolledBars);
    const tbx::HWND window = tbx::CreateHostWindow(0, windowClass.name, "Scrolled", tbx::WS_POPUP | tbx::WS_VISIBLE,
                                                   40, 30, 300, 200, nullptr);
    ASSERT_NE(window, nullptr);
    const std::int16_t upright = lv6::CreateScroller(0, 100, 50, MakeRect(284, 0, 300, 184), 6, 1);
    const std::int16_t across = lv6::CreateScroller(0, 100, 50, MakeRect(0, 184, 284, 200), 6, 2);
    g_scrolledBars = {canvas.get(), {upright, across}};
    g_scrolledMessages.clear();
    const tbx::LPARAM over = tbx::MakeLParam(40 + 100, 30 + 100);
    struct Turn {
        const char* what;
        std::uint32_t message;
        int keys, delta;
        std::int32_t upright, across;
    };
    const Turn turns[] = {
        {"a notch toward the person", tbx::WM_MOUSEWHEEL, 0, -120, 53, 50},
        {"with Shift", tbx::WM_MOUSEWHEEL, 0x0004, -120, 53, 53},
        {"sideways back", tbx::WM_MOUSEHWHEEL, 0, 120, 53, 56},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(tbx::SendHostMessage(window, t.message, tbx::MakeWheelWParam(t.keys, t.delta), over), 0);
        EXPECT_EQ(lv6::GetScrollerValue(upright), t.upright);
        EXPECT_EQ(lv6::GetScrollerValue(across), t.across);
    }
    EXPECT_TRUE(g_scrolledMessages.empty());
    EXPECT_EQ(tbx::SendHostMessage(window, tbx::WM_LBUTTONDOWN, 0, 0), 7);
    EXPECT_EQ(g_scrolledMessages, std::vector<std::uint32_t>{tbx::WM_LBUTTONDOWN});

    // A window with nothing to move lets the wheel go.
    g_scrolledBars = {};
    tbx::SendHostMessage(window, tbx::WM_MOUSEWHEEL, tbx::MakeWheelWParam(0, -120), over);
    EXPECT_EQ(lv6::GetScrollerValue(upright), 53);
    tbx::DestroyHostWindow(window);
}

TEST_F(ScrollersTest, AThumbWithNoRoomBetweenTheArrowsLeavesTheValue) {
    // 30 high: the arrows overlap, the span is -2.
    const std::int16_t id = lv6::CreateScroller(0, 10, 0, MakeRect(0, 0, 16, 30), 6, 1);
    lv6::TrackScrollerThumb(lv6::ScrollerIndexFromId(id));  // button up: nothing
    mouse.Press(8, 25, 3);
    mouse.onRead = [&](int read) { mouse.pointer = tbx::Point{static_cast<std::int16_t>(read * 40), 8}; };
    lv6::TrackScrollerThumb(lv6::ScrollerIndexFromId(id));
    EXPECT_EQ(lv6::GetScrollerValue(id), 0);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(ScrollersTest, APressOutsideEveryPartIsNoHit) {
    const std::int16_t id = lv6::CreateScroller(0, 10, 0, kBar, 6, 1);
    mouse.Press(40, 40, 3);
    EXPECT_EQ(lv6::ScrollerMouseDown(id), 0);
    EXPECT_EQ(mouse.reads, 0);
}

TEST_F(ScrollersTest, EachOwnerKindReachesItsOwnCallback) {
    // The scene window's (2) and the folder list's (10) callbacks scroll
    // windows of the shell's own; the script dialog's (14) goes to the
    // authoring windows with its bar's id.
    for (const std::int16_t kind : {1, 3, 6, 8, 9, 11, 12, 13, 22, 2, 10, 14, 4, 99}) {
        lv6::ResetScrollers();
        lv6::CreateScroller(0, 10, 0, kBar, kind, 1);
        lv6::DispatchScrollCallback(0, -3);
    }
    const std::vector<CallbackRecorder::Call> expected = {{1, 0, 3},   {3, 0, 3},   {6, 1, -3},  {8, 1, -3},
                                                          {9, 1, -3},  {11, 1, -3}, {12, 1, -3}, {13, 1, -3},
                                                          {22, 1, -3}, {14, 1, -3}};
    EXPECT_EQ(recorder.calls, expected);
    lv6::DispatchScrollCallback(5, 1);  // no bar at that slot
    EXPECT_EQ(recorder.calls.size(), expected.size());
}

TEST_F(ScrollersTest, CellsFollowOrientationAndThePressedPart) {
    LoadPictures();
    // Vertical at x 0, horizontal along y 150.
    const std::int16_t v = lv6::CreateScroller(0, 10, 0, kBar, 6, 1);
    const std::int16_t h = lv6::CreateScroller(0, 10, 10, MakeRect(20, 150, 136, 166), 6, 2);
    struct Case {
        std::int16_t id, pressed;
        int cellFirst, cellThumb, cellSecond;
    };
    for (const Case& c : {Case{v, -1, 1, 9, 3}, Case{v, 1, 2, 9, 3}, Case{v, 3, 1, 10, 3}, Case{v, 2, 1, 9, 4},
                          Case{h, -1, 5, 11, 7}, Case{h, 1, 6, 11, 7}, Case{h, 3, 5, 12, 7}, Case{h, 2, 5, 11, 8}}) {
        SCOPED_TRACE(std::to_string(c.id) + " pressed " + std::to_string(c.pressed));
        lv6::DrawScroller(c.id, c.pressed);
        if (c.id == v) {
            EXPECT_EQ(At(8, 8), CellColor(c.cellFirst));
            EXPECT_EQ(At(8, 24), CellColor(c.cellThumb));  // thumb 16..32 at value 0
            EXPECT_EQ(At(8, 108), CellColor(c.cellSecond));
            EXPECT_EQ(At(8, 60), kVTrack);
            EXPECT_EQ(At(0, 8), kCanvas);  // the key border is left out
        } else {
            EXPECT_EQ(At(28, 158), CellColor(c.cellFirst));
            EXPECT_EQ(At(112, 158), CellColor(c.cellThumb));  // thumb 104..120 at the maximum
            EXPECT_EQ(At(128, 158), CellColor(c.cellSecond));
            EXPECT_EQ(At(60, 158), kHTrack);
            EXPECT_EQ(At(28, 150), kCanvas);
        }
    }
}

TEST_F(ScrollersTest, ADisabledBarIsDimmedAndMissingPicturesAreLeftOut) {
    // No pictures: nothing drawn but the overlay of a disabled bar.
    const std::int16_t enabled = lv6::CreateScroller(0, 10, 0, kBar, 6, 1);
    lv6::DrawScroller(enabled, -1);
    EXPECT_EQ(At(8, 8), kCanvas);
    EXPECT_EQ(At(8, 60), kCanvas);

    lv6::Interface.theme[1] = tbx::RGBColor{0, 0, 0};
    lv6::Interface.theme[2] = tbx::RGBColor{32768, 32768, 32768};
    const std::int16_t disabled = lv6::CreateScroller(0, 0, 0, MakeRect(40, 0, 56, 116), 6, 1);
    lv6::DrawScroller(disabled, -1);
    EXPECT_NE(At(48, 60), kCanvas);
    EXPECT_EQ(At(48, 60), At(48, 8));  // the overlay alone, all over
    EXPECT_EQ(At(60, 60), kCanvas);

    LoadPictures();
    tbx::Rect all = MakeRect(0, 0, 300, 200);
    tbx::EraseRect(&all);
    lv6::DrawScroller(disabled, -1);
    EXPECT_NE(At(48, 8), CellColor(1));  // dimmed
    EXPECT_NE(At(48, 8), At(48, 60));    // over the arrow's own colour
}

TEST_F(ScrollersTest, AHeldArrowShowsPressedThenComesBackUp) {
    LoadPictures();
    const std::int16_t id = lv6::CreateScroller(0, 10, 5, kBar, 6, 1);
    std::vector<std::uint32_t> looks;
    std::vector<std::int16_t> tracked;
    mouse.Press(8, 108, 2);
    mouse.onRead = [&](int read) {
        if (read == 0) return;
        looks.push_back(At(8, 108));
        tracked.push_back(lv6::GetScrollerTrackedPart(id));
    };
    EXPECT_EQ(lv6::ScrollerMouseDown(id), 1);
    EXPECT_EQ(looks, (std::vector<std::uint32_t>{CellColor(4), CellColor(4)}));
    EXPECT_EQ(tracked, (std::vector<std::int16_t>{2, 2}));
    EXPECT_EQ(At(8, 108), CellColor(3));
    EXPECT_EQ(lv6::GetScrollerValue(id), 7);
}

}  // namespace
}  // namespace scrollers_test
