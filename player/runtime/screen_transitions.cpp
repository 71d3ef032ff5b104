/*
 * Replaces the old picture in the player window with the new one, at once or in frames drawn
 * inside the call. ShowWithTransition stores the two rectangles, picks the way by the effect id
 * and closes an effect with PlainTransitionCopy, which reads the stored rectangles.
 * RunEffectTransition works from copies of the previous and the new scene, while SplitTransition
 * takes the old picture from the window itself and animates each half through SqueezeBand. Both
 * kinds of animation call TransitionStepServices after each frame of their loops and stop early
 * when a stop is asked for.
 */
#include "player/runtime/screen_transitions.h"

#include <new>

#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/ticks.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/video_effects.h"

namespace lv6 {

// PlainTransitionCopy takes no arguments and relies on these, so RunEffectTransition's fallbacks
// copy the right area only after ShowWithTransition has set them.
tbx::Rect TransitionSourceRect;
tbx::Rect TransitionDestinationRect;

namespace {

// Leaves the window as the current port.
void ClipWindowToVisible(tbx::GrafPtr window) {
    if (!window) return;
    tbx::SetPort(window);
    tbx::SetClip(window->visRgn);
}

// Waits until `ticks` have passed since `start`.
void WaitTicksSince(std::int32_t start, std::int32_t ticks) {
    const std::int32_t passed = TickCount() - start;
    // Only the remainder is waited: started at 100 with 5 ticks to fill, a call at 103 waits 2,
    // and one at 106 does not wait.
    if (passed < ticks) DelayTicks(ticks - passed);
}

enum class Band { Left, Right };

void SqueezeBand(Band side, tbx::GrafPtr pictureA, tbx::GrafPtr pictureB, const tbx::Rect& rectA,
                 const tbx::Rect& rectB, std::int16_t steps, std::int16_t direction) {
    const int w = tbx::RectWidth(rectB);
    const int h = tbx::RectHeight(rectB);
    const tbx::Rect whole = tbx::MakeRect(0, 0, w, h);
    if (w <= 0 || h <= 0 || !pictureA || !pictureB || !PlayerPort) return;
    // Each frame is put together here and copied to the window in one go, so the window does not
    // show picture A before the band is laid over it.
    tbx::ScopedGWorld frame(whole, 32);
    if (!frame.valid()) return;
    const int m = steps < 1 ? 1 : steps;
    // Pixels the edge moves per frame, negative when it runs back. With a width of 100 and 3
    // steps, x goes 0, 33, 66, 100 forward and 100, 66, 33, 0 back.
    const float step = static_cast<float>(w) / static_cast<float>(m) * static_cast<float>(direction);
    const float start = direction < 0 ? static_cast<float>(w) : 0.0f;
    // A stop asked for ends the squeeze: the waits between frames end at
    // once then, and the frames left would keep the program's end waiting.
    for (int i = 0; i <= m && !tbx::StopRequested(); ++i) {
        // The float steps may fall a hair short of the far edge, which
        // would leave a column of the other picture for good.
        const int x = i == m ? (direction < 0 ? 0 : w) : static_cast<int>(start + static_cast<float>(i) * step);
        const tbx::Rect band = side == Band::Left ? tbx::MakeRect(0, 0, x, h) : tbx::MakeRect(x, 0, w, h);
        // Picture A fills the whole frame first; the band then covers its side of x. At the end
        // where the band is empty, picture A alone is left.
        CopyOffscreenBits(pictureA, frame.get(), rectA, whole, tbx::srcCopy, nullptr);
        if (!tbx::EmptyRect(band)) CopyOffscreenBits(pictureB, frame.get(), rectB, band, tbx::srcCopy, nullptr);
        CopyOffscreenBits(frame.get(), PlayerPort, whole, rectB, tbx::srcCopy, nullptr);
        tbx::ShowPortPixelsNow(PlayerPort, rectB);
        DelayTicks(1);
        TransitionStepServices();
    }
}

}  // namespace

void ShowWithTransition(tbx::GrafPtr /*sourceWorld*/, tbx::GrafPtr window, const tbx::Rect& source,
                        const tbx::Rect& destination, std::int16_t effect, std::int16_t duration,
                        std::uint8_t option) {
    TransitionSourceRect = source;
    TransitionDestinationRect = destination;
    if (effect == -1) {
        PlainTransitionCopy();
        return;
    }
    ClipWindowToVisible(window);
    // Media ids are unsigned 16-bit numbers, so a negative value other than -1 is still an id: -2
    // looks up 65534.
    const std::int16_t mediaIndex = MediaIndexFromId(static_cast<std::uint16_t>(effect));
    if (mediaIndex < 0 || MediaListAt(mediaIndex).Kind() != kMediaEffect) {
        PlainTransitionCopy();
        return;
    }
    tbx::FSSpec spec;
    GetMediaFileSpec(mediaIndex, spec);
    RunEffectTransition(source, destination, duration, spec, option, mediaIndex);
    // Needed even after a full run, as the last effect frame may stop short of the finished
    // picture and a stop may cut the frames off.
    PlainTransitionCopy();
}

void PlainTransitionCopy() {
    const tbx::Rect& source = TransitionSourceRect;
    const tbx::Rect& destination = TransitionDestinationRect;
    // The size comes from the source and only the corner from the destination, so nothing is
    // scaled. The point is given as top, then left.
    BlitSceneToWindow(source, tbx::Point{destination.top, destination.left});
    tbx::ShowPortPixelsNow(PlayerPort, tbx::MakeRect(destination.left, destination.top,
                                                     destination.left + tbx::RectWidth(source),
                                                     destination.top + tbx::RectHeight(source)));
}

void RunEffectTransition(const tbx::Rect& source, const tbx::Rect& destination, std::int16_t duration,
                         const tbx::FSSpec& effectFile, std::uint8_t /*option*/, std::int16_t mediaIndex) {
    const int w = tbx::RectWidth(source);
    const int h = tbx::RectHeight(source);
    const tbx::Rect work = tbx::MakeRect(0, 0, w, h);
    const tbx::GrafPtr oldPicture = TransitionSourceOffscreen.world;
    const tbx::GrafPtr newPicture = TransitionTargetOffscreen.world;
    // Both pictures, both scenes and the port are needed for the frames; with one missing or an
    // empty area the new scene is just copied.
    if (w <= 0 || h <= 0 || !oldPicture || !newPicture || !PreviousSceneOffscreen.world || !SceneOffscreen.world ||
        !PlayerPort) {
        PlainTransitionCopy();
        return;
    }
    // Both scenes are moved to a common origin of 0, 0, where DrawEffectFrame is given them with
    // only a width and a height.
    CopyOffscreenBits(PreviousSceneOffscreen.world, oldPicture, source, work, tbx::srcCopy, nullptr);
    CopyOffscreenBits(SceneOffscreen.world, newPicture, source, work, tbx::srcCopy, nullptr);
    tbx::SetPort(PlayerPort);

    const std::optional<std::vector<std::uint8_t>> description =
        ReadFileToHandle(ResolveMediaFile(mediaIndex, effectFile));
    tbx::EffectDescription effect;
    // The description is tested for presence first, since the file may be missing or empty.
    if (!description || !tbx::ReadEffectDescription(description->data(), description->size(), &effect) ||
        !tbx::EffectSupported(effect)) {
        tbx::SetPort(PlayerPort);
        PlainTransitionCopy();
        return;
    }

    const std::int32_t t = duration;
    const auto drawFrame = [&](std::int32_t i) {
        // Set for each frame, so that drawing does not depend on the port the step services leave
        // current.
        tbx::SetPort(PlayerPort);
        // Runs from 0 to 1 over the duration; a duration of 0 keeps it at 0 and avoids the
        // division.
        const double progress = t > 0 ? static_cast<double>(i) / static_cast<double>(t) : 0.0;
        tbx::DrawEffectFrame(effect, oldPicture, newPicture, w, h, PlayerPort, destination, progress);
        tbx::ShowPortPixelsNow(PlayerPort, destination);
    };
    // The first frame's time sets the step, so a slow machine shows fewer
    // frames over the same duration.
    const std::int32_t t0 = TickCount();
    drawFrame(0);
    std::int32_t dt = TickCount() - t0;
    // A first frame quicker than one tick would give a step of 0, and the loop below would not
    // advance.
    if (dt < 1) dt = 1;
    // As the squeeze, a stop asked for ends the frames.
    for (std::int32_t i = 0; i <= t && !tbx::StopRequested(); i += dt) {
        const std::int32_t frameStart = TickCount();
        // For a duration of 30 and a first frame of 4 ticks, i takes 0, 4, 8 up to 28, so the last
        // frame is at 28/30.
        drawFrame(i);
        TransitionStepServices();
        // Measured from before the drawing, so the time spent on the frame and the services counts
        // towards the step.
        WaitTicksSince(frameStart, dt);
    }
    tbx::SetPort(PlayerPort);
}

std::optional<std::vector<std::uint8_t>> ReadFileToHandle(const tbx::FSSpec& file) {
    std::int16_t refNum = 0;
    if (tbx::FSpOpenDF(file, tbx::fsRdPerm, &refNum) != tbx::noErr) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes;
    std::int32_t size = 0;
    if (tbx::GetEOF(refNum, &size) == tbx::noErr && size > 0) {
        try {
            std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
            std::int32_t count = size;
            // A read that comes up short counts as a failure, so the caller gets the whole file or
            // none of it. Running out of memory is caught here so that the file is still closed
            // below.
            if (tbx::FSRead(refNum, &count, data.data()) == tbx::noErr && count == size) bytes = std::move(data);
        } catch (const std::bad_alloc&) {
        }
    }
    tbx::FSClose(refNum);
    return bytes;
}

void SplitTransition(tbx::GrafPtr sourceWorld, tbx::GrafPtr window, const tbx::Rect& source,
                     const tbx::Rect& destination, std::int16_t kind, std::int16_t steps) {
    if (!window || !sourceWorld) return;
    // The old picture as the window shows it.
    tbx::ScopedGWorld shown(window->portRect, 32);
    if (!shown.valid()) return;
    CopyOffscreenBits(window, shown.get(), destination, destination, tbx::srcCopy, nullptr);
    ClipWindowToVisible(window);

    std::int32_t n = steps;
    // 5 steps become 6, which gives 3 per half and 4 frames; 0 steps give 1 per half.
    if (n % 2 != 0) ++n;
    // No steps would divide the band's width by zero.
    const std::int16_t m = static_cast<std::int16_t>(n / 2 < 1 ? 1 : n / 2);

    // The halves share this edge, so no column is lost when the width is odd: 0 to 101 splits at
    // 50 into widths of 50 and 51.
    const std::int16_t sourceMiddle = static_cast<std::int16_t>((source.left + source.right) / 2);
    const std::int16_t destinationMiddle = static_cast<std::int16_t>((destination.left + destination.right) / 2);
    tbx::Rect sourceLeft = source, sourceRight = source, destinationLeft = destination,
              destinationRight = destination;
    sourceLeft.right = sourceMiddle;
    sourceRight.left = sourceMiddle;
    destinationLeft.right = destinationMiddle;
    destinationRight.left = destinationMiddle;

    tbx::GrafPtr old = shown.get();
    if (kind == 1) {
        // The old left half shrinks towards the middle and uncovers the new one; then the new
        // right half grows from the middle over the old.
        SqueezeRightBand(sourceWorld, old, sourceLeft, destinationLeft, m, 1);
        SqueezeLeftBand(old, sourceWorld, destinationRight, sourceRight, m, 1);
    } else {
        // The mirror image: the old right half shrinks towards the middle, then the new left half
        // grows from the middle to the left edge.
        SqueezeLeftBand(sourceWorld, old, sourceRight, destinationRight, m, -1);
        SqueezeRightBand(old, sourceWorld, destinationLeft, sourceLeft, m, -1);
    }
}

void SqueezeLeftBand(tbx::GrafPtr pictureA, tbx::GrafPtr pictureB, const tbx::Rect& rectA, const tbx::Rect& rectB,
                     std::int16_t steps, std::int16_t direction) {
    SqueezeBand(Band::Left, pictureA, pictureB, rectA, rectB, steps, direction);
}

void SqueezeRightBand(tbx::GrafPtr pictureA, tbx::GrafPtr pictureB, const tbx::Rect& rectA,
                      const tbx::Rect& rectB, std::int16_t steps, std::int16_t direction) {
    SqueezeBand(Band::Right, pictureA, pictureB, rectA, rectB, steps, direction);
}

// The time this takes is part of the frame's step in an effect, but comes on top of the one-tick
// wait in a squeeze.
void TransitionStepServices() {
    RunPeriodicTasks();
    if (Services().DebugWindowOpen()) Services().DrawDebugWindow(0);
}

void ResetScreenTransitions() {
    TransitionSourceRect = tbx::Rect{};
    TransitionDestinationRect = tbx::Rect{};
}

}  // namespace lv6
