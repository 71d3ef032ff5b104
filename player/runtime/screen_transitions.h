#pragma once
// Bringing a changed scene to the player window: a plain copy, an effect
// media's video effect from the kept picture to the new one (ended by the
// plain copy), or the split that squeezes the window's two halves one after
// the other. A transition runs to its end inside the call; the periodic
// services run between its frames, the event queue is not looked at.

#include <cstdint>
#include <optional>
#include <vector>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"

namespace lv6 {

// Kept from the start of a transition to its final plain copy: the source
// rectangle in the scene offscreen and the destination in the window.
extern tbx::Rect TransitionSourceRect;
extern tbx::Rect TransitionDestinationRect;

// `source` of the scene offscreen to `destination` of the window through
// the effect media whose id is `effect` over `duration` ticks; -1, a
// missing media or one that is not an effect: the plain copy at once.
void ShowWithTransition(tbx::GrafPtr sourceWorld, tbx::GrafPtr window, const tbx::Rect& source,
                        const tbx::Rect& destination, std::int16_t effect, std::int16_t duration,
                        std::uint8_t option);
inline void ShowRectWithEffect(tbx::GrafPtr sourceWorld, tbx::GrafPtr window, const tbx::Rect& source,
                               const tbx::Rect& destination, std::int16_t effect, std::int16_t duration,
                               std::uint8_t option) {
    ShowWithTransition(sourceWorld, window, source, destination, effect, duration, option);
}

// The remembered source rectangle of the scene to the remembered
// destination's top-left corner in the window.
void PlainTransitionCopy();

// The effect of the description file from the kept picture to the scene,
// frames paced on the clock; the plain copy instead when the file cannot
// be read or names no effect we draw. The caller ends with the plain copy.
void RunEffectTransition(const tbx::Rect& source, const tbx::Rect& destination, std::int16_t duration,
                         const tbx::FSSpec& effectFile, std::uint8_t option, std::int16_t mediaIndex);

// The whole data fork; none when the file cannot be opened, is empty or
// cannot be held in memory.
std::optional<std::vector<std::uint8_t>> ReadFileToHandle(const tbx::FSSpec& file);

// The split of the whole area: kind 1 the left half first, any other kind
// the right half first; half the steps (rounded up, at least 1) plus one
// frames per half, one tick apart.
void SplitTransition(tbx::GrafPtr sourceWorld, tbx::GrafPtr window, const tbx::Rect& source,
                     const tbx::Rect& destination, std::int16_t kind, std::int16_t steps);
// One half's animation over `steps` + 1 frames: `pictureA`'s rectangle
// fills the frame and `pictureB`'s rectangle (also the window's
// destination) is scaled into the part left of x (SqueezeLeftBand) or
// right of x (SqueezeRightBand), x going from the left edge to the right
// one (direction 1) or back (-1).
void SqueezeLeftBand(tbx::GrafPtr pictureA, tbx::GrafPtr pictureB, const tbx::Rect& rectA, const tbx::Rect& rectB,
                     std::int16_t steps, std::int16_t direction);
void SqueezeRightBand(tbx::GrafPtr pictureA, tbx::GrafPtr pictureB, const tbx::Rect& rectA, const tbx::Rect& rectB,
                      std::int16_t steps, std::int16_t direction);

// Between two frames: the periodic services, and the debug window's
// refresh when it is open.
void TransitionStepServices();

// Forgets the remembered rectangles (tests).
void ResetScreenTransitions();

}  // namespace lv6
