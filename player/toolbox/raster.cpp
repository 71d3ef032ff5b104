/*
 * Paints patterns and coverage images into PixMaps by way of spans: runs of pixels on one row,
 * from x0 up to but not including x1. CurrentTarget and ClipForPixels give the clip as a region,
 * SpansOfRegion and SpanBuilder turn shapes into spans, Intersect cuts them, and PaintSpans or
 * PaintCoverage write the pixels. Spans stay in the port's coordinates until ClampSpan moves them
 * into the buffer. They must be sorted by row and then from left to right, since Intersect of two
 * lists, RegionOfSpans and PaintCoverage walk or search them in that order.
 */
#include "player/toolbox/raster.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "player/toolbox/drawing_work.h"

namespace tbx {
namespace detail {

// Made on first use and kept in the port, so later calls return the same object while the port
// holds it.
PortExtras& ExtrasOf(GrafPort& port) {
    if (!port.extras) port.extras = new PortExtras();
    return *port.extras;
}

}  // namespace detail

namespace raster {

// Rect's right and bottom lie just outside it, while QRect's are the last pixel inside: left 10
// and right 15 give width 5 and a QRect::right() of 14. That is why code here adds 1 when it goes
// back from a QRect.
QRect QRectOf(const Rect& r) {
    if (EmptyRect(r)) return QRect();
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Goes over the bands twice: first to count the spans and check the order, then to write them into
// memory reserved once.
Spans SpansOfRegion(const QRegion& region, const QRect& limit) {
    Spans out;
    const QRegion inside = region.intersected(limit);
    // A region's rectangles come in bands of one height, top to bottom and
    // left to right within a band: row by row through each band gives the
    // spans in order. The bands are checked for that once, not each span.
    const auto end = inside.end();
    std::size_t count = 0;
    bool ordered = true;
    int lastBottom = std::numeric_limits<int>::min();
    for (auto band = inside.begin(); band != end;) {
        auto next = band;
        while (next != end && next->top() == band->top() && next->bottom() == band->bottom()) ++next;
        ordered = ordered && band->top() > lastBottom;
        for (auto r = band + 1; r < next; ++r) ordered = ordered && r->left() > (r - 1)->right();
        // Every rectangle gives one span per row: a band over rows 4 to 6 with two rectangles
        // counts 3 * 2 = 6.
        count += static_cast<std::size_t>(band->bottom() - band->top() + 1) * static_cast<std::size_t>(next - band);
        lastBottom = band->bottom();
        band = next;
    }
    out.reserve(count);
    for (auto band = inside.begin(); band != end;) {
        auto next = band;
        while (next != end && next->top() == band->top() && next->bottom() == band->bottom()) ++next;
        for (int y = band->top(); y <= band->bottom(); ++y)
            for (auto r = band; r != next; ++r) out.push_back(Span{y, r->left(), r->right() + 1});
        band = next;
    }
    // Counts work done, here in spans; it has no effect on the result.
    DrawingWorkDone.rows += out.size();
    const auto before = [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; };
    // The sort is a fallback for bands that failed the check, and even then runs only if the spans
    // really are out of order.
    if (!ordered && !std::is_sorted(out.begin(), out.end(), before)) std::sort(out.begin(), out.end(), before);
    return out;
}

// Walks both lists at once. With a holding 0 to 10 and b holding 2 to 4 and 6 to 12 on the same
// row, the result is 2 to 4 and 6 to 10. Runs within one list must not overlap on a row.
Spans Intersect(const Spans& a, const Spans& b) {
    Spans out;
    // Each step that keeps a run also moves past one of a's or b's.
    out.reserve(std::min(a.size() + b.size(), std::max(a.size(), b.size()) * 2));
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].y < b[j].y) {
            ++i;
        } else if (a[i].y > b[j].y) {
            ++j;
        } else {
            const int x0 = std::max(a[i].x0, b[j].x0);
            const int x1 = std::min(a[i].x1, b[j].x1);
            if (x0 < x1) out.push_back(Span{a[i].y, x0, x1});
            // The run that ends first can meet nothing further in the other list, so it is the one
            // to leave. On equal ends b moves on, and a's finished run then gives an empty overlap
            // and is passed.
            if (a[i].x1 < b[j].x1)
                ++i;
            else
                ++j;
        }
    }
    return out;
}

// Keeps the order of the spans, so the result can go wherever sorted spans are needed.
Spans Intersect(const Spans& spans, const QRect& box) {
    Spans out;
    if (box.isEmpty()) return out;
    out.reserve(spans.size());
    for (const Span& s : spans) {
        if (s.y < box.top() || s.y > box.bottom()) continue;
        const int x0 = std::max(s.x0, box.left());
        const int x1 = std::min(s.x1, box.right() + 1);
        if (x0 < x1) out.push_back(Span{s.y, x0, x1});
    }
    DrawingWorkDone.rows += out.size();
    return out;
}

// One list of runs for each row from top up to but not including bottom; a bottom at or above top
// leaves no rows, and Add then drops everything.
SpanBuilder::SpanBuilder(int top, int bottom) : top_(top), rows_(static_cast<std::size_t>(std::max(0, bottom - top))) {}

// Runs may come in any order and may overlap; Finish sorts that out. Empty runs and rows outside
// the builder are ignored.
void SpanBuilder::Add(int y, int x0, int x1) {
    if (x1 <= x0 || y < top_ || y >= top_ + static_cast<int>(rows_.size())) return;
    rows_[static_cast<std::size_t>(y - top_)].emplace_back(x0, x1);
}

// Sorts a copy of each row, so the builder is unchanged and can take more runs before another
// Finish.
Spans SpanBuilder::Finish() const {
    Spans out;
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        auto row = rows_[k];
        if (row.empty()) continue;
        std::sort(row.begin(), row.end());
        int x0 = row[0].first;
        int x1 = row[0].second;
        for (std::size_t n = 1; n < row.size(); ++n) {
            // Touching runs join as well as overlapping ones: 0 to 4, 4 to 6 and 8 to 9 become 0
            // to 6 and 8 to 9.
            if (row[n].first <= x1) {
                x1 = std::max(x1, row[n].second);
            } else {
                out.push_back(Span{top_ + static_cast<int>(k), x0, x1});
                x0 = row[n].first;
                x1 = row[n].second;
            }
        }
        out.push_back(Span{top_ + static_cast<int>(k), x0, x1});
    }
    return out;
}

// QRegion::setRects needs sorted rectangles that do not overlap, with one height per band and no
// two touching side by side. The spans must therefore be sorted, with the runs of a row apart, as
// Finish leaves them.
QRegion RegionOfSpans(const Spans& spans) {
    // Rows with the same runs as the row above grow that row's rectangles;
    // the bands then go to the region in one call.
    std::vector<QRect> rects;
    std::size_t open = 0;  // first rectangle of the band being grown
    std::size_t i = 0;
    while (i < spans.size()) {
        std::size_t end = i;
        while (end < spans.size() && spans[end].y == spans[i].y) ++end;
        const std::size_t count = end - i;
        // The row joins the open band only if it has as many runs and lies directly below it; a
        // skipped row starts a new band. The count is tested first, so rects[open] exists when it
        // is read.
        bool same = rects.size() - open == count && count > 0 && rects[open].bottom() + 1 == spans[i].y;
        for (std::size_t k = 0; same && k < count; ++k)
            same = rects[open + k].left() == spans[i + k].x0 && rects[open + k].right() + 1 == spans[i + k].x1;
        if (same) {
            // Rows 0 and 1 that both run from 2 to 5 end up as one rectangle at 2, 0, three wide
            // and two high.
            for (std::size_t k = 0; k < count; ++k) rects[open + k].setBottom(rects[open + k].bottom() + 1);
        } else {
            open = rects.size();
            for (std::size_t k = i; k < end; ++k) rects.emplace_back(spans[k].x0, spans[k].y, spans[k].x1 - spans[k].x0, 1);
        }
        i = end;
    }
    QRegion out;
    if (!rects.empty()) out.setRects(rects.data(), static_cast<int>(rects.size()));
    return out;
}

// While a picture is being recorded, its recording pixels replace the port's PixMap and the
// visible region is not applied, so hidden parts of the port are recorded too. Callers must expect
// null pixels, in which case the clip has not been set.
Target CurrentTarget() {
    Target t;
    GrafPort* port = GetPort();
    if (!port) return t;
    t.port = port;
    Picture* picture = port->extras ? port->extras->picture : nullptr;
    if (picture) {
        t.pixels = detail::PictureRecordingPixels(picture);
        if (!t.pixels) return t;
        t.clip = port->clipRgn->area.intersected(QRectOf(t.pixels->bounds));
        return t;
    }
    t.pixels = port->pixMap;
    if (!t.pixels) return t;
    t.clip = port->clipRgn->area.intersected(port->visRgn->area).intersected(QRectOf(t.pixels->bounds));
    return t;
}

// The port's clip and visible regions count only when these are the current port's own pixels.
// Other pixels are limited by their bounds alone, and null gives an empty region.
QRegion ClipForPixels(const PixMap* pixels) {
    if (!pixels) return QRegion();
    QRegion clip(QRectOf(pixels->bounds));
    GrafPort* port = GetPort();
    if (port && port->pixMap == pixels) clip = clip.intersected(port->clipRgn->area).intersected(port->visRgn->area);
    return clip;
}

// Without a current port the colours stay as ModeColors sets them up.
ModeColors CurrentColors() {
    ModeColors c;
    if (GrafPort* port = GetPort()) {
        c.fore = port->rgbFgColor;
        c.back = port->rgbBkColor;
        c.op = port->rgbOpColor;
        c.hilite = port->rgbHiliteColor;
    }
    return c;
}

namespace {

// Keeps a span inside the PixMap whatever its origin.
bool ClampSpan(const PixMap* pm, const Span& s, int& y, int& x0, int& x1) {
    // Results are in buffer coordinates: with bounds.left 100 and width 50, a span from 90 to 120
    // becomes 0 to 20. False means nothing of the span lies inside and the caller must skip it.
    y = s.y - pm->bounds.top;
    if (y < 0 || y >= pm->height) return false;
    x0 = std::max(s.x0 - pm->bounds.left, 0);
    x1 = std::min(s.x1 - pm->bounds.left, pm->width);
    return x0 < x1;
}

// Pixels x0 to x1 of a row from the pattern row's eight raw values, the
// first taking value `phase` mod 8: eight pixels at a time.
template <typename Pixel>
void FillPatternRow(Pixel* out, int x0, int x1, const std::uint32_t (&raw)[8], unsigned phase) {
    // With phase 3 the block holds raw[3] to raw[7], then raw[0] to raw[2]. Steps of eight keep
    // the phase, so the same block serves the whole row.
    Pixel eight[8];
    for (unsigned j = 0; j < 8; ++j) eight[j] = static_cast<Pixel>(raw[(phase + j) & 7u]);
    int x = x0;
    for (; x + 8 <= x1; x += 8) std::memcpy(out + x, eight, sizeof eight);
    // The last pixels, fewer than eight, start again at the block's first value, since whole
    // blocks came before them.
    for (unsigned j = 0; x < x1; ++x, ++j) out[x] = eight[j];
}

// The pattern's bits combined with each pixel by the mode. Fills mostly
// land on runs of one colour (a panel's face), so each bit keeps the last
// pixel it combined and its result: the mode's rule runs once per run.
template <typename Pixel>
void CombineSpans(PixMap* pm, const Spans& spans, const Pattern& pattern, const PixelContext& c) {
    struct Last {
        bool known = false;
        bool store = false;
        std::uint32_t in = 0;
        std::uint32_t out = 0;
    };
    // One entry for each pattern bit, so a checkered pattern over one colour does not push out its
    // own results.
    Last last[2];
    const auto combine = [&last, &c](unsigned bit, std::uint32_t in) -> const Last& {
        Last& l = last[bit];
        // `known` is needed because `in` starts at 0, which is also a possible pixel value.
        if (!l.known || l.in != in) {
            l.store = CombinePattern(c, bit != 0, in, l.out);
            l.in = in;
            l.known = true;
        }
        return l;
    };
    for (const Span& s : spans) {
        int y = 0, x0 = 0, x1 = 0;
        if (!ClampSpan(pm, s, y, x0, x1)) continue;
        DrawingWorkDone.pixels += static_cast<std::uint64_t>(x1 - x0);
        Pixel* row = reinterpret_cast<Pixel*>(pm->baseAddr + static_cast<std::ptrdiff_t>(y) * pm->rowBytes);
        // Patterns are aligned on the port's coordinates.
        const std::uint8_t bits = pattern.pat[static_cast<unsigned>(s.y) & 7u];
        if (bits == 0x00 || bits == 0xFF) {
            // One bit along the row: whole runs of one pixel value at once.
            const unsigned bit = bits & 1u;
            for (int x = x0; x < x1;) {
                const Pixel in = row[x];
                const Last& l = combine(bit, in);
                // When the mode leaves the pixel alone, `out` is the pixel itself, so the loops
                // below can write it back without another test.
                const Pixel out = l.store ? static_cast<Pixel>(l.out) : in;
                // Eight pixels compared and stored at a time, then one by one.
                Pixel ins[8];
                Pixel outs[8];
                std::fill_n(ins, 8, in);
                std::fill_n(outs, 8, out);
                int end = x;
                for (; end + 8 <= x1 && std::memcmp(row + end, ins, sizeof ins) == 0; end += 8)
                    std::memcpy(row + end, outs, sizeof outs);
                for (; end < x1 && row[end] == in; ++end) row[end] = out;
                // row[x] equals `in`, so at least one pixel was passed and the loop always moves
                // on.
                x = end;
            }
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            const int local = x + pm->bounds.left;
            // The highest bit is the leftmost pixel: a local x of 2 reads bit 5. The unsigned cast
            // keeps this right left of zero, where -1 takes the place of 7.
            const unsigned bit = (bits >> (7 - (static_cast<unsigned>(local) & 7u))) & 1u;
            const Last& l = combine(bit, row[x]);
            if (l.store) row[x] = static_cast<Pixel>(l.out);
        }
    }
}

}  // namespace

// Tries three shortcuts before the general CombineSpans. They have to give the same pixels as it
// does, so a change to how a mode combines must be carried into them as well.
void PaintSpans(PixMap* pm, const Spans& spans, int mode, const Pattern& pattern, const ModeColors& colors) {
    if (!pm || !pm->baseAddr || spans.empty()) return;
    const TransferMode t = DecodeTransferMode(mode);
    const PixelContext c = PrepareContext(pm->pixelSize, t, colors);
    const bool allOnes = pattern == Pattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    const bool allZeros = pattern == Pattern{};
    // Only a plain copy qualifies: its result does not depend on the pixel already there, so that
    // pixel need not be read.
    const bool copy = t.alpha == AlphaKind::None && !t.keyed &&
                      (t.op == TransferOp::PatCopy || t.op == TransferOp::Copy || t.op == TransferOp::NotPatCopy ||
                       t.op == TransferOp::NotCopy);
    if (copy && (allOnes || allZeros)) {
        // One colour everywhere: a plain fill (erasing a scene).
        const bool inverted = t.op == TransferOp::NotPatCopy || t.op == TransferOp::NotCopy;
        // All ones paint the fore colour and all zeros the back colour; an inverting mode swaps
        // them, so all zeros with NotPatCopy give the fore colour.
        const std::uint32_t raw = (allOnes != inverted) ? c.foreRaw : c.backRaw;
        std::uint32_t same[8];
        std::fill_n(same, 8, raw);
        for (const Span& s : spans) {
            int y = 0, x0 = 0, x1 = 0;
            if (!ClampSpan(pm, s, y, x0, x1)) continue;
            DrawingWorkDone.pixels += static_cast<std::uint64_t>(x1 - x0);
            std::uint8_t* row = pm->baseAddr + static_cast<std::ptrdiff_t>(y) * pm->rowBytes;
            // Eight at a time, as a pattern of one colour.
            if (pm->pixelSize == 32) {
                FillPatternRow(reinterpret_cast<std::uint32_t*>(row), x0, x1, same, 0);
            } else if (pm->pixelSize == 16) {
                FillPatternRow(reinterpret_cast<std::uint16_t*>(row), x0, x1, same, 0);
            } else {
                std::memset(row + x0, static_cast<int>(raw), static_cast<std::size_t>(x1 - x0));
            }
        }
        return;
    }
    if (copy) {
        // Two colours by the pattern's bits (a stage's margin checker): each
        // row's eight raw values once, then stored without the per-pixel
        // combination, which leaves the destination out of it anyway.
        const bool inverted = t.op == TransferOp::NotPatCopy || t.op == TransferOp::NotCopy;
        for (const Span& s : spans) {
            int y = 0, x0 = 0, x1 = 0;
            if (!ClampSpan(pm, s, y, x0, x1)) continue;
            DrawingWorkDone.pixels += static_cast<std::uint64_t>(x1 - x0);
            const std::uint8_t bits = pattern.pat[static_cast<unsigned>(s.y) & 7u];
            std::uint32_t raw[8];
            // raw[j] belongs to port positions with x mod 8 equal to j. A pattern byte of 0xF0
            // gives four fore values and then four back values, or the reverse when inverted.
            for (unsigned j = 0; j < 8; ++j) raw[j] = (((bits >> (7 - j)) & 1u) != 0) != inverted ? c.foreRaw : c.backRaw;
            std::uint8_t* row = pm->baseAddr + static_cast<std::ptrdiff_t>(y) * pm->rowBytes;
            // The phase comes from the port's x, not the buffer's, so neighbouring spans continue
            // one pattern: x0 of 0 with bounds.left 5 starts at raw[5].
            const unsigned phase = static_cast<unsigned>(x0 + pm->bounds.left);
            if (pm->pixelSize == 32)
                FillPatternRow(reinterpret_cast<std::uint32_t*>(row), x0, x1, raw, phase);
            else if (pm->pixelSize == 16)
                FillPatternRow(reinterpret_cast<std::uint16_t*>(row), x0, x1, raw, phase);
            else
                FillPatternRow(row, x0, x1, raw, phase);
        }
        return;
    }
    if (t.op == TransferOp::PatXor && t.alpha == AlphaKind::None && !t.keyed && allOnes && pm->pixelSize == 32) {
        // Inverting everywhere (the editor's handles by thousands): each
        // pixel's colour flipped, as the combination would, without it.
        for (const Span& s : spans) {
            int y = 0, x0 = 0, x1 = 0;
            if (!ClampSpan(pm, s, y, x0, x1)) continue;
            DrawingWorkDone.pixels += static_cast<std::uint64_t>(x1 - x0);
            auto* row = reinterpret_cast<std::uint32_t*>(pm->baseAddr + static_cast<std::ptrdiff_t>(y) * pm->rowBytes);
            // The top byte is set to 0xFF whatever it was, so inverted pixels come out opaque.
            for (int x = x0; x < x1; ++x) row[x] = (row[x] ^ c.colorMask) | 0xFF000000u;
        }
        return;
    }
    // The pixel type must match the PixMap's depth, because it sets both the step along the row
    // and the size of each store.
    if (pm->pixelSize == 8)
        CombineSpans<std::uint8_t>(pm, spans, pattern, c);
    else if (pm->pixelSize == 16)
        CombineSpans<std::uint16_t>(pm, spans, pattern, c);
    else
        CombineSpans<std::uint32_t>(pm, spans, pattern, c);
}

// `coverage` holds one byte per pixel, from 0 for none to 255 for full, with its top left corner
// at left, top in the port's coordinates. The clip must be sorted by row for the search below.
void PaintCoverage(PixMap* pm, const Spans& clip, const QImage& coverage, int left, int top, int mode,
                   const ModeColors& colors) {
    if (!pm || !pm->baseAddr || coverage.isNull()) return;
    const int depth = pm->pixelSize;
    const PixelContext c = PrepareContext(depth, DecodeTransferMode(mode), colors);
    const std::uint32_t fore = ArgbOfColor(colors.fore);
    const std::uint32_t back = ArgbOfColor(colors.back);
    const int coverageWidth = coverage.width();
    const int coverageHeight = coverage.height();
    // The clip's spans come by row: only the rows of the image are visited.
    const auto first = std::lower_bound(clip.begin(), clip.end(), top, [](const Span& s, int y) { return s.y < y; });
    for (auto it = first; it != clip.end() && it->y < top + coverageHeight; ++it) {
        const Span& s = *it;
        const int iy = s.y - top;
        int y = 0, x0 = 0, x1 = 0;
        if (!ClampSpan(pm, s, y, x0, x1)) continue;
        DrawingWorkDone.pixels += static_cast<std::uint64_t>(x1 - x0);
        const uchar* line = coverage.constScanLine(iy);
        // Only the pixels under the coverage image.
        const int shift = pm->bounds.left - left;
        // x + shift is the column in the coverage image. With bounds.left 0 and left 20 the shift
        // is -20, so x starts no earlier than 20, where column 0 is read.
        x0 = std::max(x0, -shift);
        x1 = std::min(x1, coverageWidth - shift);
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t cov = line[x + shift];
            if (cov == 0) continue;
            const std::uint32_t d = LoadRaw(pm, x, y);
            std::uint32_t out = d;
            switch (mode) {
                case srcXor:
                    // An inversion cannot be partial, so pixels less than about half covered are
                    // left as they are.
                    if (cov < 128) continue;
                    out = depth == 32 ? ((d ^ 0xFFFFFFu) | 0xFF000000u) : (d ^ c.colorMask);
                    break;
                case srcBic:
                case srcOr:
                case srcCopy:
                case grayishTextOr: {
                    // srcBic draws the shape in the back colour; the other three modes blend in
                    // the fore colour.
                    const std::uint32_t ink = mode == srcBic ? back : fore;
                    // Blending is done in ARGB at any depth, and the result is converted back to
                    // the PixMap's own format afterwards.
                    const std::uint32_t under = ArgbOfNative(depth, d);
                    std::uint32_t mixed = 0xFF000000u;
                    for (int shift = 0; shift <= 16; shift += 8) {
                        const std::uint32_t a = (ink >> shift) & 255;
                        const std::uint32_t b = (under >> shift) & 255;
                        // Adding 127 rounds to the nearest value: ink 255 over 0 at coverage 128
                        // gives (32640 + 127) / 255 = 128. Full coverage gives the ink exactly.
                        mixed |= ((a * cov + b * (255 - cov) + 127) / 255) << shift;
                    }
                    out = NativeOfArgb(depth, mixed);
                    break;
                }
                default:
                    // Other modes have no blended form: pixels at least half covered go through
                    // the mode's rule as a set pattern bit, and `continue` skips the store when
                    // the rule keeps the pixel.
                    if (cov < 128 || !CombinePattern(c, true, d, out)) continue;
                    break;
            }
            StoreRaw(pm, x, y, out);
        }
    }
}

}  // namespace raster
}  // namespace tbx
