#pragma once
// Opening a screen (it becomes current, its instances, media, timers and
// queue are rebuilt and its preparing commands run), composing it into the
// scene offscreen and showing it, repainting a rectangle of it later, and
// the history of screens that the go-back command pops.

#include <cstdint>
#include <optional>
#include <vector>

#include "player/toolbox/geometry.h"

namespace lv6 {

// With the drop flag set no periodic named event survives the change.
void OpenScreen(std::int16_t screenIndex, std::uint8_t dropNamedEvents);
// Composes the current screen and shows it: effect -1 is a plain copy.
// When input that cut a load of the screen short waits for the loop, the
// showing waits for it to be answered (ShowWaitingScreen).
void ComposeAndShowScreen(std::int16_t screenIndex, std::int16_t effect, std::int16_t duration, std::uint8_t option);
// A screen composed and not yet shown, waiting for the input that cut its
// load short.
bool ScreenShowWaits();
// It is shown now, with its transition: once the input is answered and left
// it current (the idle turn), or as soon as anything of it is put in the
// window or its picture is kept. Nothing when none waits.
void ShowWaitingScreen();
// Before a screen change: the picture the next screen's transition starts
// from is kept (KeepScenePicture), unless the current screen has not shown
// yet: it is left unshown, the window and the picture kept of it as they
// were, so that the next screen comes straight after the one before.
void KeepPictureOfWindow();
// Repaints a rectangle of the current screen into the scene offscreen; the
// caller copies it to the window.
void RedrawScreenRect(const tbx::Rect& rect);
// The same for several rectangles in one pass over their union: each
// object drawn once, however many of them it meets. The instances below
// `changing` (-1: none changes) that the still layer holds, and those
// above `highestChanging` (-1: none) that the top layer holds, are copied
// from them rather than drawn, and what the top layer hides is not drawn.
// The bounding box (within the scene offscreen) when the rectangles filled
// so much of it that the whole box was repainted.
std::optional<tbx::Rect> RedrawScreenRects(const std::vector<tbx::Rect>& rects, std::int16_t changing,
                       std::int16_t highestChanging = -1);
void RedrawWholeScene();
// RedrawScreenRect, then the rectangle copied to the player window at once.
void RedrawAndShowSceneRect(const tbx::Rect& rect);
// The same over what the object's drawing reaches: its rectangle and its
// shape, which may reach past it.
void RedrawAndShowObject(std::int16_t objectIndex);

// An index of the screen list.
bool IsScreenIndex(std::int16_t screenIndex);
// True while a screen is current: after a failed scenario load there is
// none, and composing, repainting, timers and the hover find nothing.
bool HasCurrentScreen();

inline constexpr int kScreenHistorySize = 1001;
void ClearScreenHistory();
// Past 1001 entries the oldest is dropped.
void PushScreenHistory(std::int16_t screenIndex);
// -1 when empty.
std::int16_t PopScreenHistory();
// The number of entries (tests, the debug window).
std::int16_t ScreenHistoryDepth();

// Once per C_Player_Initialize: clears the last graphics error and the
// offscreen flags, makes the region that ReleasePlayerGraphics disposes.
void InitPlayerGraphics();
void ReleasePlayerGraphics();

// Empty history, no region (tests).
void ResetScreenOpening();

}  // namespace lv6
