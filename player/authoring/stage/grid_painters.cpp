/*
 * Cuts parts out of a media's palette picture and draws them into the stage. Each painter builds a
 * StagePaint, gives up if it is not ready, works out source and destination rectangles and passes
 * them to Draw. The target stays current until the StagePaint goes out of scope, so all drawing
 * has to happen while it lives.
 */
#include "player/authoring/stage/grid_painters.h"

#include <algorithm>

#include "player/authoring/stage/media_painters.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/runtime/loaded_media.h"
#include "player/toolbox/image_compression.h"

namespace lv6 {

namespace {

// Truncated toward zero and held to 16 bits.
std::int16_t Coordinate(double c) {
    // The negated test also catches NaN, whose conversion to int would be undefined.
    if (!(c > -32768.0)) return -32768;
    if (!(c < 32767.0)) return 32767;
    return static_cast<std::int16_t>(static_cast<int>(c));
}

std::int16_t Held(int c) { return static_cast<std::int16_t>(std::clamp(c, -32768, 32767)); }

}  // namespace

void DrawStageSlider(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect) {
    StagePaint paint(mediaId, objectId, StageModeRule::Added);
    if (!paint.ready()) return;
    const MediaRecord& media = paint.media();
    const double minimum = media.MinValue();
    const double maximum = media.MaxValue();
    double v = media.Value();
    if (v < minimum) v = minimum;
    if (v > maximum) v = maximum;
    const tbx::Rect n = media.NaturalBounds();
    // Integer division before the widening: a natural width of 100 gives 16. The width is not
    // zoomed, so the pieces keep their thickness.
    const double w = static_cast<double>((n.right - n.left) / 6);
    // Pieces of no width show nothing.
    if (!(w >= 1.0)) return;
    // Where the thumb starts between s and e; at s for a range of no size.
    const auto thumbAt = [&](double s, double e) {
        // Also keeps the division below from dividing by zero.
        if (maximum == minimum) return Coordinate(s);
        // The thumb's near edge travels e - w - s, so at the maximum its far edge meets the end
        // piece. With s = 10, e = 190 and w = 10, half the range gives 10 + 0.5 * 170 = 95.
        return Coordinate(s + (v - minimum) / (maximum - minimum) * (e - w - s));
    };
    const tbx::Rect& r = objectRect;
    tbx::Rect start{}, end{}, thumb{};
    if (media.CheckMode() != 0) {
        start = tbx::Rect{r.top, r.left, r.bottom, Coordinate(r.left + w)};
        end = tbx::Rect{r.top, Coordinate(r.right - w), r.bottom, r.right};
        const std::int16_t x = thumbAt(start.right, end.left);
        thumb = tbx::Rect{r.top, x, r.bottom, Coordinate(x + w)};
    } else {
        start = tbx::Rect{r.top, r.left, Coordinate(r.top + w), r.right};
        end = tbx::Rect{Coordinate(r.bottom - w), r.left, r.bottom, r.right};
        const std::int16_t y = thumbAt(start.bottom, end.top);
        thumb = tbx::Rect{y, r.left, Coordinate(y + w), r.right};
    }
    // The picture holds the strips side by side in the order start, thumb, end: for w = 10 they
    // begin at 0, 10 and 20 from the natural left.
    const std::int16_t a = Coordinate(n.left + w + w);
    const std::int16_t b = Coordinate(n.left + w);
    const tbx::Rect startStrip{n.top, n.left, n.bottom, Coordinate(n.left + w)};
    const tbx::Rect endStrip{n.top, a, n.bottom, Coordinate(a + w)};
    const tbx::Rect thumbStrip{n.top, b, n.bottom, Coordinate(b + w)};
    // The thumb goes last so that it lies on top where a short object makes the pieces overlap.
    paint.Draw(startStrip, start, nullptr, StageCopy::Port);
    paint.Draw(endStrip, end, nullptr, StageCopy::Port);
    paint.Draw(thumbStrip, thumb, nullptr, StageCopy::Port);
}

void DrawStageFrameGridPicture(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect) {
    StagePaint paint(mediaId, objectId, StageModeRule::Added);
    if (!paint.ready()) return;
    const FrameGrid stored = MediaFrameGrid(paint.media());
    FrameGrid grid;
    CopyFrameGrid(&grid, &stored);
    // Both counts are divisors below.
    if (grid.frameCount <= 0 || grid.framesPerRow <= 0) return;
    // A negative stored frame counts from the end rather than leaving the
    // picture.
    const int t = ((grid.currentFrame % grid.frameCount) + grid.frameCount) % grid.frameCount;
    // Cells run along the rows: with 10 frames, 4 to a row, a stored -1 becomes 9, which is column
    // 1 of row 2.
    const int column = t % grid.framesPerRow;
    const int row = t / grid.framesPerRow;
    const tbx::Rect& port = paint.picture().world->portRect;
    const tbx::Rect cell{Held(port.top + row * grid.frameHeight), Held(port.left + column * grid.frameWidth),
                         Held(port.top + (row + 1) * grid.frameHeight),
                         Held(port.left + (column + 1) * grid.frameWidth)};
    const StagePaint::Rotation rotation{StageRotationFrame(paint.object()), paint.object().shapeRegion.Get(),
                                        tbx::codecHighQuality, StageTurn::AboutSource};
    paint.Draw(cell, objectRect, &rotation, StageCopy::Offscreen);
}

}  // namespace lv6
