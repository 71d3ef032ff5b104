/*
 * Draws a live trace of the running player into the debug port and handles the scroll bar over its
 * variable list. DebugWindowData is the state shared between the calls: the timing pair leaves the
 * length of an idle turn there, the trace call leaves a command, and DrawDebugWindow turns both
 * into rows. Unforced drawings are spaced out and take an idle sample; forced ones, which come
 * through RedrawDebugRect, draw at once and take none. InitDebugWindow has to make the scroll bar
 * before the first drawing, since the variable rows take their position from it.
 */
#include "player/shell/debug_window.h"

#include <cmath>
#include <numeric>

#include "player/model/interface_drawing.h"
#include "player/model/message_table.h"
#include "player/model/number_text.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/screen_timers.h"
#include "player/shell/player_interface.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/capabilities.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/text.h"
#include "player/toolbox/user.h"

namespace lv6 {

DebugWindowState DebugWindowData;

namespace debug_window_impl {
namespace {

constexpr std::uint32_t kDrawingGapTicks = 30;
constexpr double kIdleCeiling = 100.0;
constexpr int kListTop = 121;
constexpr int kBarWidth = 15;
constexpr int kRowStep = 15;
// One pixel more than the step, so neighbouring rows share a frame line instead of drawing a
// double one.
constexpr int kRowHeight = 16;
constexpr int kValueColumn = 140;
constexpr std::size_t kShownTextLength = 998;
constexpr int kColumnTop = 111;  // where presses go to the scroll bar

DebugWindowState& D() { return DebugWindowData; }

// The caller's port is kept in a single field, so each call needs its EndDebugDrawing before the
// next one begins. The bounds are read afresh so that a drawing follows the port's current size.
void BeginDebugDrawing() {
    D().savedPort = tbx::GetPort();
    tbx::SetPort(DebugPort);
    D().bounds = DebugPort->portRect;
    tbx::TextFont(tbx::applFont);
    tbx::TextSize(8);
}

void EndDebugDrawing() { tbx::SetPort(D().savedPort); }

// Leaves idleAverage alone: InitDebugWindow zeroes it separately, while a change of screen carries
// it over.
void ClearIdleRing() {
    D().idleSamples.fill(0.0);
    D().sampleIndex = 0;
}

void SampleIdleTurn() {
    DebugWindowState& d = D();
    d.idleSamples[static_cast<std::size_t>(d.sampleIndex)] = d.idleTurn;
    d.sampleIndex = static_cast<std::int16_t>((d.sampleIndex + 1) % kIdleSampleCount);
    const double sum = std::accumulate(d.idleSamples.begin(), d.idleSamples.end(), 0.0);
    // The previous average is added to the nine samples before dividing, so the figure lags and is
    // not a plain mean: from a cleared state one turn of 18 ms gives 2, and steady turns of 8 ms
    // settle at 9.
    d.idleAverage = (d.idleAverage + sum) / 9.0;
    if (d.idleAverage > d.idlePeak && d.idleAverage < kIdleCeiling) d.idlePeak = d.idleAverage;
    // Past the ceiling the statistics start over and the peak is not raised, so one very long turn
    // does not mark the bar. This also keeps the idle bar within the 100 pixels inside its frame.
    if (d.idleAverage > kIdleCeiling) {
        d.idleSamples.fill(0.0);
        d.idleAverage = 0.0;
    }
}

void Label(std::int16_t line, int h, int v) {
    tbx::MoveTo(h, v);
    tbx::DrawString(GetMessageText(line, kDebugMessageList));
}

// A bar of 100 pixels inside its frame: `length` of it blue, a red mark at
// the peak.
void Bar(int top, int length, int peak) {
    const Rect frame = tbx::MakeRect(75, top, 177, top + 10);
    tbx::FrameRect(&frame);
    Rect inside = frame;
    tbx::InsetRect(&inside, 1, 1);
    // Clears the former bar and peak mark, which would otherwise stay visible when the values
    // fall.
    tbx::EraseRect(&inside);
    // A length of 0 or less, such as the -1 that queueNow starts with, paints nothing.
    if (length > 0) {
        const Rect filled = tbx::MakeRect(inside.left, inside.top, inside.left + length, inside.bottom);
        tbx::ForeColor(tbx::blueColor);
        tbx::PaintRect(&filled);
    }
    tbx::ForeColor(tbx::redColor);
    tbx::MoveTo(75 + peak, top);
    tbx::LineTo(75 + peak, top + 9);
    // The rows drawn next rely on the pen being black again.
    tbx::ForeColor(tbx::blackColor);
}

void ItalicText(std::string_view text, int h, int v, std::int32_t colour) {
    tbx::ForeColor(colour);
    tbx::TextFace(tbx::italic);
    tbx::MoveTo(h, v);
    tbx::DrawString(text);
    tbx::TextFace(0);
    tbx::ForeColor(tbx::blackColor);
}

void FixedRows() {
    DebugWindowState& d = D();
    const int right = d.bounds.right;

    Label(3, 4, 16);
    // The name's area is not erased here: it changes in ResetDebugWindowForScreen, which erases
    // the whole window first.
    tbx::MoveTo(75, 16);
    tbx::DrawString(d.screenName);

    Label(4, 4, 30);
    const Rect memory = tbx::MakeRect(75, 17, right, 30);
    // Text is drawn over what is there, so changing values need their area erased before each
    // drawing.
    tbx::EraseRect(&memory);
    tbx::MoveTo(75, 30);
    const std::int64_t freeBytes = tbx::FreeMemoryBytes();
    tbx::DrawString(std::to_string(freeBytes / 1024) + " kb");

    Label(1, 4, 44);
    Bar(34, d.queueNow, d.queuePeak);
    Label(2, 4, 58);
    Bar(48, static_cast<int>(std::trunc(d.idleAverage)), static_cast<int>(std::trunc(d.idlePeak)));

    Label(5, 4, 72);
    const Rect event = tbx::MakeRect(74, 59, right, 74);
    tbx::EraseRect(&event);
    // Red marks a notable event that is still the last one. Once a routine event follows, the
    // notable one stays readable in black.
    if (!LastEventName.empty() && !IsRoutineEventName(LastEventName)) {
        d.shownEvent = LastEventName;
        ItalicText(d.shownEvent, 75, 72, tbx::redColor);
    } else if (!d.shownEvent.empty()) {
        ItalicText(d.shownEvent, 75, 72, tbx::blackColor);
    }

    Label(6, 4, 100);
    const Rect command = tbx::MakeRect(3, 101, right, 116);
    tbx::EraseRect(&command);
    if (!d.lastCommand.empty()) {
        // Moving the command into shownCommand makes it red for one drawing; later drawings find
        // lastCommand empty and repeat it in black.
        d.shownCommand = d.lastCommand;
        d.lastCommand.clear();
        ItalicText(d.shownCommand, 4, 114, tbx::redColor);
    } else if (!d.shownCommand.empty()) {
        ItalicText(d.shownCommand, 4, 114, tbx::blackColor);
    }
}

std::string VariableText(std::int16_t index) {
    const VariableRecord& v = VariableListAt(index);
    if (v.ValueType() == 1) {
        std::string text = v.TextValue();
        // Cuts the copy for drawing; the variable keeps its full text.
        if (text.size() > kShownTextLength) text.resize(kShownTextLength);
        return text;
    }
    return DoubleToText(GetVariableValue(index), DecimalCount);
}

// Sets the scroll bar's place and range from the port's size and the variable count, then draws
// the rows from the bar's value on. Doing this on each drawing lets the list follow variables that
// scripts add or remove.
void VariableRows() {
    DebugWindowState& d = D();
    Rect area = d.bounds;
    area.top = static_cast<std::int16_t>(area.top + kListTop);
    const Rect bar = tbx::MakeRect(area.right - kBarWidth, area.top, area.right, area.bottom);
    SetScrollerRect(d.scrollBar, bar);
    DrawScroller(d.scrollBar, GetScrollerTrackedPart(d.scrollBar));
    const Rect list = tbx::MakeRect(area.left, area.top, area.right - kBarWidth, area.bottom);

    const int visible = (list.bottom - list.top) / kRowStep;
    const int count = TheScenario.LastVariableIndex + 1;
    // The largest value is the number of rows that do not fit: a list 150 pixels high shows 10
    // rows, so 25 variables give a maximum of 15, and fewer than 10 give 0.
    SetScrollerMax(d.scrollBar, count - visible > 0 ? count - visible : 0);
    SetScrollerMin(d.scrollBar, 0);
    const std::int32_t value = GetScrollerValue(d.scrollBar);
    d.firstRow = static_cast<std::int16_t>(value > 0 ? value : 0);

    tbx::FrameRect(&list);
    Rect inset = list;
    tbx::InsetRect(&inset, 1, 1);
    // The last row may reach below the list, and the clip cuts it at the frame. ResetClip at the
    // end is needed so that later drawing in this port is not confined to the list.
    tbx::ClipRect(inset);
    for (int k = 0; inset.top + kRowStep * k < inset.bottom; ++k) {
        const int top = inset.top + kRowStep * k;
        const Rect row = tbx::MakeRect(inset.left, top, inset.right, top + kRowHeight);
        const Rect valueColumn = tbx::MakeRect(inset.left + kValueColumn, top, inset.right, top + kRowHeight);
        Rect inside = row;
        tbx::InsetRect(&inside, 1, 1);
        tbx::EraseRect(&inside);
        tbx::FrameRect(&row);
        tbx::FrameRect(&valueColumn);
        const int index = d.firstRow + k;
        // Rows past the last variable are still erased and framed, which removes the text of
        // variables that are gone.
        if (index >= count) continue;
        const Rect name = tbx::MakeRect(row.left + 4, top, valueColumn.left, top + kRowHeight);
        const Rect shown = tbx::MakeRect(valueColumn.left + 8, top, valueColumn.right, top + kRowHeight);
        DrawTextInRect(8, &name, 0, VariableListAt(static_cast<std::int16_t>(index)).Name(), 0, 0, -1);
        DrawTextInRect(8, &shown, 0, VariableText(static_cast<std::int16_t>(index)), 0, 0, -1);
    }
    ResetClip();
}

}  // namespace
}  // namespace debug_window_impl

using namespace debug_window_impl;

void ResetDebugWindow() { DebugWindowData = DebugWindowState{}; }

bool IsDebugWindowActive() { return DebugMode != 0 && DebugPort != nullptr; }

void InitDebugWindow() {
    if (!DebugPort) return;
    // The rectangle is a placeholder, as VariableRows places the bar before drawing it.
    D().scrollBar = CreateScroller(0, 0, 0, tbx::MakeRect(2, 2, 122, 22), kScrollOwnerDebug, kScrollerVertical);
    ClearIdleRing();
    D().idleAverage = 0.0;
    D().idlePeak = 0.0;
}

void DisposeDebugWindow() {
    if (!DebugPort) return;
    DeleteScroller(D().scrollBar);
    // Back to the starting value, so the deleted bar's id is not used again.
    D().scrollBar = -1;
}

void ResetDebugWindowForScreen() {
    if (!DebugPort) return;
    const std::int16_t screen = ThePlayerState.currentScreen;
    D().screenName = HasCurrentScreen() && IsScreenIndex(screen) ? ScreenListAt(screen).Name() : std::string();
    ClearIdleRing();
    D().idlePeak = 0.0;
    // The peaks are cleared before the redraw, which already raises queuePeak to the current queue
    // if that is above 0.
    D().queuePeak = 0;
    RedrawDebugRect(DebugPort->portRect);
}

void TraceCommandInDebugWindow(std::string_view name) {
    if (!DebugPort) return;
    D().lastCommand = std::string(name);
    // Forces a drawing for every traced command, so a quick series is shown one by one instead of
    // being lost between timed drawings.
    RedrawDebugRect(DebugPort->portRect);
}

void BeginIdleTiming() {
    if (!DebugPort) return;
    D().idleTurn = GetMilliseconds();
}

// Replaces the start time in idleTurn with the elapsed time, so it must run once for each
// BeginIdleTiming; a second call would take the length for a start.
void EndIdleTiming() {
    if (!DebugPort) return;
    // The counter wraps: the difference is taken on 32 bits.
    const std::uint32_t start = static_cast<std::uint32_t>(D().idleTurn);
    // A start of 4294967290 and a present count of 10 give 16.
    D().idleTurn = static_cast<double>(GetMilliseconds() - start);
}

void DrawDebugWindow(std::uint8_t force) {
    if (!DebugPort) return;
    const std::uint32_t now = static_cast<std::uint32_t>(TickCount());
    // The unsigned difference stays right when the tick counter wraps.
    if (!force && now - D().lastDrawing <= kDrawingGapTicks) return;
    BeginDebugDrawing();
    // A forced drawing would otherwise enter the same idle turn into the ring again.
    if (!force) SampleIdleTurn();
    D().queueNow = LastEventIndex;
    if (D().queueNow > D().queuePeak) D().queuePeak = D().queueNow;
    FixedRows();
    VariableRows();
    // Forced drawings count as well, so they put off the next timed one.
    D().lastDrawing = now;
    EndDebugDrawing();
}

void RedrawDebugRect(const tbx::Rect& rect) {
    if (!DebugPort) return;
    {
        // The block ends the port change before DrawDebugWindow saves the current port for itself.
        tbx::ScopedPort keep(DebugPort);
        tbx::ClipRect(rect);
        tbx::EraseRect(&rect);
        ResetClip();
    }
    DrawDebugWindow(1);
}

void DebugWindowMouseDown() {
    if (!DebugPort) return;
    // GetMouse answers in the coordinates of the current port, so the debug port must be set
    // before it is asked.
    tbx::ScopedPort keep(DebugPort);
    tbx::Point mouse;
    tbx::GetMouse(&mouse);
    const Rect bounds = DebugPort->portRect;
    const Rect column = tbx::MakeRect(bounds.right - kBarWidth, bounds.top + kColumnTop, bounds.right, bounds.bottom);
    if (tbx::PtInRect(mouse, column)) ScrollerMouseDown(D().scrollBar);
}

void DebugWindowKey(char, std::int16_t) {}

// The change is not needed, as VariableRows reads the bar's value itself. Being unforced, drawings
// while scrolling are spaced out like the timed ones.
void ScrollDebugWindow(std::int32_t) { DrawDebugWindow(0); }

}  // namespace lv6
