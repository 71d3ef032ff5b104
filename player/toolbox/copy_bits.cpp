/*
 * Copies rectangles of pixels between PixMaps, with scaling, colour key, alpha, arithmetic modes
 * and an optional mask. CopyBits and CopyDeepMask fill a CopyRequest through CopyWithMode, which
 * finds the real target and its clip, and hand it to raster::Copy. Copy reduces the clip to row
 * spans and picks one of three loops: whole rows for 32-bit copies of equal size, mapped pixels
 * for stretched 32-bit ones, and a general loop that converts through ARGB. The loops rely on
 * spans that lie inside the destination's bounds, and the mapped ones also on spans inside the
 * destination rectangle. CopyInPlace32 skips the choice and feeds merged rectangles straight to
 * the row loop.
 */
#include "player/toolbox/copy_bits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "player/toolbox/drawing_work.h"
#include "player/toolbox/raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tbx {
namespace raster {
namespace {

// Source pixel index of each destination column (or row); -1 where the
// source pixel lies outside the source's pixels.
std::vector<int> MapAxis(int dstStart, int dstLen, int srcStart, int srcLen, int srcOrigin, int srcPixels) {
    std::vector<int> map(static_cast<std::size_t>(dstLen));
    for (int i = 0; i < dstLen; ++i) {
        // Takes the source pixel under the centre of each destination pixel. Shrinking 4 to 2
        // picks offsets 1 and 3; stretching 2 to 4 picks 0, 0, 1, 1; equal lengths give i itself.
        const std::int64_t s = srcStart + (static_cast<std::int64_t>(2 * i + 1) * srcLen) / (2 * static_cast<std::int64_t>(dstLen));
        // From here on the value is an index into the source's pixels, no longer a coordinate, so
        // callers must not subtract the bounds again.
        const std::int64_t index = s - srcOrigin;
        map[static_cast<std::size_t>(i)] = index >= 0 && index < srcPixels ? static_cast<int>(index) : -1;
    }
    (void)dstStart;
    return map;
}

// Weighs each colour component by its own mask component and keeps the result's alpha. Adding 127
// rounds to the nearest: with 200 over 100 and a mask of 128, (200 × 127 + 100 × 128 + 127) / 255
// gives 150.
std::uint32_t MixByMask(std::uint32_t result, std::uint32_t under, std::uint32_t maskArgb) {
    std::uint32_t out = result & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t keep = (maskArgb >> shift) & 255;  // white keeps the destination
        const std::uint32_t a = (result >> shift) & 255;
        const std::uint32_t b = (under >> shift) & 255;
        out |= ((a * (255 - keep) + b * keep + 127) / 255) << shift;
    }
    return out;
}

// Copies with the source's pixels taken apart first when they are the
// destination's own (scrolling a picture inside itself).
struct DetachedSource {
    // Owned, and released when Copy returns; it stays null unless source and destination share
    // their base address.
    PixMap* copy = nullptr;
    ~DetachedSource() { DisposePixMap(copy); }
};

// Straight alpha of one 32-bit pixel over another, each component
// s × a + d × (255 − a) divided by 255 to the nearest (as AlphaOver), the
// alpha a + da × (255 − a) / 255.
inline std::uint32_t BlendPixel(std::uint32_t p, std::uint32_t q) {
    const std::uint32_t a = p >> 24;
    const std::uint32_t na = 255 - a;
    // The alpha lane takes 255 for its source: a + da × (1 − a) comes out.
    const std::uint32_t s = p | 0xFF000000u;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
        // Adding 128 and then x >> 8 divides by 255 with rounding, without a division. A component
        // of 255 at alpha 128 over 0 gives x = 32768, then (32768 + 128) >> 8 = 128.
        const std::uint32_t x = ((s >> shift) & 255) * a + ((q >> shift) & 255) * na + 128;
        out |= ((x + (x >> 8)) >> 8) << shift;
    }
    return out;
}

// The same four pixels at a time where the processor has SSE2; answers
// how many pixels it did.
inline int BlendRow(const std::uint32_t* in, std::uint32_t* out, int n) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(128);
    const __m128i full = _mm_set1_epi16(255);
    // The arguments run from the highest lane down, so 255 lands in lanes 3 and 7, the alpha of
    // each of the two widened pixels.
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k));
        __m128i result[2];
        for (int half = 0; half < 2; ++half) {
            const __m128i sp = half ? _mm_unpackhi_epi8(s, zero) : _mm_unpacklo_epi8(s, zero);
            const __m128i dp = half ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
            // Spreads lane 3 over lanes 0 to 3 and lane 7 over 4 to 7, so that each pixel's four
            // components are multiplied by its own alpha.
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xFF), 0xFF);
            const __m128i na = _mm_sub_epi16(full, a);
            // The sums fit 16 unsigned bits: at most 255 × 255 + 128 = 65153, and 65407 after x >>
            // 8 is added. The shifts below must stay logical, as an arithmetic one would take
            // large sums for negative.
            __m128i x = _mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(sp, alphaLanes), a), _mm_mullo_epi16(dp, na));
            x = _mm_add_epi16(x, round);
            result[half] = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(result[0], result[1]));
    }
    // A multiple of four; the caller finishes the last zero to three pixels with BlendPixel, which
    // must keep giving the same results as these lanes.
    return k;
#else
    (void)in, (void)out, (void)n;
    return 0;
#endif
}

// Copies four pixels at a time except those that match the key, and answers how many it did. The
// source's alpha is masked off before comparing, so the key must come with a clear top byte or
// nothing would match.
inline int KeyRow(const std::uint32_t* in, std::uint32_t* out, int n, std::uint32_t key) {
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    const __m128i colour = _mm_set1_epi32(0xFFFFFF);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k));
        const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(s, colour), keys);
        // The comparison gives all ones for a match, which selects the destination's pixel, and
        // zeros otherwise, which selects the source's.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s)));
    }
    return k;
#else
    (void)in, (void)out, (void)n, (void)key;
    return 0;
#endif
}

// Only the top left corners of the two rectangles count here: they give the offset from
// destination to source, and the spans alone say what is copied. Both PixMaps must be 32 bits
// deep.
void CopyFast32(const CopyRequest& r, const Spans& spans) {
    const PixMap* src = r.src;
    PixMap* dst = r.dst;
    const int offX = r.srcRect.left - r.dstRect.left;
    const int offY = r.srcRect.top - r.dstRect.top;
    const bool keyed = r.mode.keyed;
    const std::uint32_t key =
        (r.explicitKey ? r.key : ArgbOfColor(r.colors.back)) & 0xFFFFFFu;
    const bool alpha = r.mode.alpha == AlphaKind::Straight && !r.mode.alphaWeighted;
    for (const Span& s : spans) {
        const int sy = s.y + offY - src->bounds.top;
        if (sy < 0 || sy >= src->height) continue;
        // Cuts the span to the columns the source has, in destination coordinates. With a source 0
        // to 100 wide and an offset of 90, columns from 10 on are left untouched.
        const int x0 = std::max(s.x0, src->bounds.left - offX);
        const int x1 = std::min(s.x1, src->bounds.right - offX);
        if (x0 >= x1) continue;
        const int dy = s.y - dst->bounds.top;
        const auto* in = reinterpret_cast<const std::uint32_t*>(src->baseAddr + static_cast<std::ptrdiff_t>(sy) * src->rowBytes) +
                         (x0 + offX - src->bounds.left);
        auto* out = reinterpret_cast<std::uint32_t*>(dst->baseAddr + static_cast<std::ptrdiff_t>(dy) * dst->rowBytes) +
                    (x0 - dst->bounds.left);
        const int n = x1 - x0;
        // Alpha is tested before the key, so a mode that has both blends and ignores the key.
        if (alpha) {
            const int k = BlendRow(in, out, n);
            for (int j = k; j < n; ++j) out[j] = BlendPixel(in[j], out[j]);
        } else if (keyed) {
            const int k = KeyRow(in, out, n, key);
            for (int j = k; j < n; ++j) out[j] = (in[j] & 0xFFFFFFu) != key ? in[j] : out[j];
        } else {
            std::memmove(out, in, static_cast<std::size_t>(n) * 4);
        }
    }
}

// The same for a stretched copy, through the axis maps (nearest pixel).
void CopyScaled32(const CopyRequest& r, const Spans& spans, const std::vector<int>& xmap, const std::vector<int>& ymap) {
    const PixMap* src = r.src;
    PixMap* dst = r.dst;
    const bool keyed = r.mode.keyed;
    const std::uint32_t key = (r.explicitKey ? r.key : ArgbOfColor(r.colors.back)) & 0xFFFFFFu;
    const bool alpha = r.mode.alpha == AlphaKind::Straight && !r.mode.alphaWeighted;
    for (const Span& s : spans) {
        const int sy = ymap[static_cast<std::size_t>(s.y - r.dstRect.top)];
        if (sy < 0) continue;
        const auto* in = reinterpret_cast<const std::uint32_t*>(src->baseAddr + static_cast<std::ptrdiff_t>(sy) * src->rowBytes);
        auto* out = reinterpret_cast<std::uint32_t*>(dst->baseAddr +
                                                     static_cast<std::ptrdiff_t>(s.y - dst->bounds.top) * dst->rowBytes) -
                    dst->bounds.left;
        // Shifted like out, so that the destination's x indexes both without a subtraction per
        // pixel.
        const int* columns = xmap.data() - r.dstRect.left;
        for (int x = s.x0; x < s.x1; ++x) {
            const int sx = columns[x];
            if (sx < 0) continue;
            const std::uint32_t p = in[sx];
            if (alpha)
                out[x] = BlendPixel(p, out[x]);
            else if (!keyed || (p & 0xFFFFFFu) != key)
                out[x] = p;
        }
    }
}

// True for a black fore and white back colour, where colouring changes nothing: 0 × (M − s)/M + M
// × s/M is s again. Copy may then move 32-bit pixels unchanged.
bool Colorless(const CopyRequest& r) {
    return r.colors.fore == RGBColor{0, 0, 0} && r.colors.back == RGBColor{65535, 65535, 65535};
}

}  // namespace

// Weighs the four pixels around the point by their nearness, alpha included as a fourth component.
// At fx = 2.25, x is 1.75, so column 1 counts a quarter and column 2 three quarters. The limit
// must not be empty, since clamping needs an ordered range.
std::uint32_t SampleBilinear(const PixMap* pm, double fx, double fy, const QRect& limit) {
    // (fx, fy) in pixel indexes, pixel centres at +0.5.
    const double x = fx - 0.5;
    const double y = fy - 0.5;
    // Floor, not a cast, because x can be negative at the left edge: -0.25 must give -1 with a
    // weight of 0.75, not 0 with a negative weight.
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    const double tx = x - ix;
    const double ty = y - iy;
    // Neighbours beyond the limit repeat its edge pixel, so nothing from outside the source
    // rectangle bleeds in.
    auto at = [&](int px, int py) {
        px = std::clamp(px, limit.left(), limit.right());
        py = std::clamp(py, limit.top(), limit.bottom());
        return ArgbOfNative(pm->pixelSize, LoadRaw(pm, px, py));
    };
    const std::uint32_t p00 = at(ix, iy), p10 = at(ix + 1, iy), p01 = at(ix, iy + 1), p11 = at(ix + 1, iy + 1);
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
        const double top = ((p00 >> shift) & 255) * (1 - tx) + ((p10 >> shift) & 255) * tx;
        const double bottom = ((p01 >> shift) & 255) * (1 - tx) + ((p11 >> shift) & 255) * tx;
        const double v = top * (1 - ty) + bottom * ty;
        out |= static_cast<std::uint32_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255)) << shift;
    }
    return out;
}

// Carries out one request: checks, clipping, detaching of a shared source, then the cheapest loop
// that gives the right pixels. Null pixels, empty rectangles and an empty clip end it without
// drawing, though the work counter has already gone up.
void Copy(const CopyRequest& request) {
    ++DrawingWorkDone.copies;
    CopyRequest r = request;
    if (!r.src || !r.dst || !r.src->baseAddr || !r.dst->baseAddr) return;
    if (EmptyRect(r.srcRect) || EmptyRect(r.dstRect)) return;
    const QRegion area = r.clip.intersected(QRectOf(r.dstRect)).intersected(QRectOf(r.dst->bounds));
    if (area.isEmpty()) return;
    DetachedSource detached;
    // Rows are written from the top down, so a picture scrolled down inside itself would read rows
    // already overwritten. The part needed is saved first.
    if (r.src->baseAddr == r.dst->baseAddr) {
        Rect part{};
        if (!SectRect(r.srcRect, r.src->bounds, &part)) return;
        // The copy takes the part's own coordinates as its bounds, so the source rectangle stays
        // valid when the request is pointed at it.
        detached.copy = NewPixMap(part, r.src->pixelFormat);
        if (!detached.copy) return;
        for (int y = part.top; y < part.bottom; ++y)
            std::memcpy(detached.copy->baseAddr + static_cast<std::ptrdiff_t>(y - part.top) * detached.copy->rowBytes,
                        r.src->baseAddr + static_cast<std::ptrdiff_t>(y - r.src->bounds.top) * r.src->rowBytes +
                            static_cast<std::ptrdiff_t>(part.left - r.src->bounds.left) * (r.src->pixelSize / 8),
                        static_cast<std::size_t>(part.right - part.left) * (r.src->pixelSize / 8));
        r.src = detached.copy;
    }
    const Spans spans = SpansOfRegion(area, QRectOf(r.dst->bounds));
    const int sw = r.srcRect.right - r.srcRect.left;
    const int sh = r.srcRect.bottom - r.srcRect.top;
    const int dw = r.dstRect.right - r.dstRect.left;
    const int dh = r.dstRect.bottom - r.dstRect.top;
    const bool sameSize = sw == dw && sh == dh;
    const TransferMode& t = r.mode;
    // Holds when a pixel can be stored as it is, skipped by key or blended by plain alpha. A
    // coloured copy, mask, custom operation or other depth needs the general loop.
    const bool plain32 =
        !r.mask && !r.rop && r.src->pixelSize == 32 && r.dst->pixelSize == 32 && t.op == TransferOp::Copy &&
        (t.alpha == AlphaKind::None ? (t.keyed || Colorless(r)) : (t.alpha == AlphaKind::Straight && !t.alphaWeighted));
    if (sameSize && plain32) {
        CopyFast32(r, spans);
        return;
    }
    const std::vector<int> xmap = MapAxis(r.dstRect.left, dw, r.srcRect.left, sw, r.src->bounds.left, r.src->width);
    const std::vector<int> ymap = MapAxis(r.dstRect.top, dh, r.srcRect.top, sh, r.src->bounds.top, r.src->height);
    // Smoothing forces the general loop, except with a key, where the nearest pixel is used
    // anyway.
    if (plain32 && !(r.bilinear && !t.keyed)) {
        CopyScaled32(r, spans, xmap, ymap);
        return;
    }
    const int srcDepth = r.src->pixelSize;
    // The bits that take part in the key comparison: alpha is left out at 32 bits and the top bit
    // at 16.
    const std::uint32_t srcMask = srcDepth == 32 ? 0xFFFFFFu : (srcDepth == 16 ? 0x7FFFu : 0xFFu);
    const std::uint32_t keyRaw =
        NativeOfArgb(srcDepth, r.explicitKey ? (0xFF000000u | r.key) : ArgbOfColor(r.colors.back)) & srcMask;
    const PixelContext c = PrepareContext(r.dst->pixelSize, t, r.colors);
    // Averaging would mix the key colour into its neighbours and leave a fringe that no longer
    // equals the key, so keyed copies are never smoothed.
    const bool smooth = r.bilinear && !sameSize && !t.keyed;
    QRect limit;
    {
        Rect valid{};
        // The answer can be ignored: if the rectangles do not meet, no pixel has both map entries
        // valid, and the limit is never used.
        SectRect(r.srcRect, r.src->bounds, &valid);
        limit = QRect(valid.left - r.src->bounds.left, valid.top - r.src->bounds.top, valid.right - valid.left,
                      valid.bottom - valid.top);
    }
    const int mw = r.maskRect.right - r.maskRect.left;
    const int mh = r.maskRect.bottom - r.maskRect.top;
    for (const Span& s : spans) {
        const int row = s.y - r.dstRect.top;
        const int sy = ymap[static_cast<std::size_t>(row)];
        if (sy < 0) continue;
        const int dy = s.y - r.dst->bounds.top;
        for (int x = s.x0; x < s.x1; ++x) {
            const int col = x - r.dstRect.left;
            const int sx = xmap[static_cast<std::size_t>(col)];
            if (sx < 0) continue;
            const std::uint32_t raw = LoadRaw(r.src, sx, sy);
            if (t.keyed && (raw & srcMask) == keyRaw) continue;
            std::uint32_t argb = 0;
            if (smooth) {
                // The centre of the destination column, scaled to source indexes. Stretching 2
                // columns to 4, column 1 gives 1.5 × 2 / 4 = 0.75, to which the source rectangle's
                // offset is added.
                const double fx = (r.srcRect.left - r.src->bounds.left) + (col + 0.5) * sw / static_cast<double>(dw);
                const double fy = (r.srcRect.top - r.src->bounds.top) + (row + 0.5) * sh / static_cast<double>(dh);
                argb = SampleBilinear(r.src, fx, fy, limit);
            } else {
                argb = ArgbOfNative(srcDepth, raw);
            }
            const int dx = x - r.dst->bounds.left;
            // Read before the store, because the operation and the mask both need the old pixel.
            const std::uint32_t under = LoadRaw(r.dst, dx, dy);
            std::uint32_t out = r.rop ? NativeOfArgb(r.dst->pixelSize,
                                                      0xFF000000u | r.rop(argb & 0xFFFFFFu, ArgbOfNative(r.dst->pixelSize, under) & 0xFFFFFFu))
                                      : CombinePixel(c, argb, under);
            // An empty mask rectangle turns the mask off, and the copy then goes through in full.
            if (r.mask && mw > 0 && mh > 0) {
                // The mask rectangle lies over the source rectangle.
                const int mx = r.maskRect.left + static_cast<int>((static_cast<std::int64_t>(sx + r.src->bounds.left - r.srcRect.left) * mw) / sw);
                // Follows the nearest source pixel, even when the colour was smoothed. Row 3 of a
                // 10-row source rectangle falls on row 6 of a 20-row mask.
                const int my = r.maskRect.top + static_cast<int>((static_cast<std::int64_t>(sy + r.src->bounds.top - r.srcRect.top) * mh) / sh);
                const std::uint32_t m = ReadPixel(r.mask, mx, my);
                out = NativeOfArgb(r.dst->pixelSize,
                                   MixByMask(ArgbOfNative(r.dst->pixelSize, out), ArgbOfNative(r.dst->pixelSize, under), m));
            }
            StoreRaw(r.dst, dx, dy, out);
        }
    }
}

// Sweeps down the rows and joins the rectangles over each one into separate runs, so that no pixel
// appears twice however much they overlap. Columns 0 to 10 and 5 to 20 become the single span 0 to
// 20.
Spans MergedRowSpans(std::vector<Rect> rects) {
    // An empty rectangle must go first: one without height would still yield a span on its top
    // row.
    std::erase_if(rects, [](const Rect& r) { return EmptyRect(r); });
    std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) { return a.top < b.top; });
    Spans spans;
    // The rectangles over the row, by their left edges.
    std::vector<Rect> over;
    std::size_t next = 0;
    int y = rects.empty() ? 0 : rects.front().top;
    while (next < rects.size() || !over.empty()) {
        // With nothing over the row, jumps straight to the next rectangle's top rather than
        // stepping through the gap.
        if (over.empty()) y = std::max(y, static_cast<int>(rects[next].top));
        std::erase_if(over, [y](const Rect& o) { return o.bottom <= y; });
        for (; next < rects.size() && rects[next].top <= y; ++next) {
            // Keeps the list sorted by left edge, which is what lets the loop below join runs in a
            // single pass.
            const auto at = std::lower_bound(over.begin(), over.end(), rects[next],
                                             [](const Rect& a, const Rect& b) { return a.left < b.left; });
            over.insert(at, rects[next]);
        }
        Span run{y, 0, 0};
        bool open = false;
        for (const Rect& o : over) {
            // Rectangles that merely touch are joined as well. The maximum matters when one lies
            // inside the run, which must not shrink.
            if (open && o.left <= run.x1) {
                run.x1 = std::max(run.x1, static_cast<int>(o.right));
                continue;
            }
            if (open) spans.push_back(run);
            run = Span{y, o.left, o.right};
            open = true;
        }
        if (open) spans.push_back(run);
        ++y;
    }
    return spans;
}

// Copies the rectangles, counted from the top left corner of both PixMaps, to the same place in
// the other. False means nothing was copied because pixels are missing, shared or not 32 bits
// deep; true is also the answer when no rectangle falls inside.
bool CopyInPlace32(const PixMap* src, PixMap* dst, const std::vector<Rect>& rects) {
    if (!src || !dst || !src->baseAddr || !dst->baseAddr || src->baseAddr == dst->baseAddr) return false;
    if (src->pixelSize != 32 || dst->pixelSize != 32) return false;
    ++DrawingWorkDone.copies;
    CopyRequest r;
    r.src = src;
    r.dst = dst;
    // One pixel is enough, as the row loop takes only the offset between the corners from these
    // rectangles.
    r.srcRect = MakeRect(src->bounds.left, src->bounds.top, src->bounds.left + 1, src->bounds.top + 1);
    r.dstRect = MakeRect(dst->bounds.left, dst->bounds.top, dst->bounds.left + 1, dst->bounds.top + 1);
    std::vector<Rect> inside;
    inside.reserve(rects.size());
    for (const Rect& rect : rects) {
        Rect d = rect;
        OffsetRect(&d, dst->bounds.left, dst->bounds.top);
        // Clips to the destination only; the row loop cuts off what the source lacks.
        if (SectRect(d, dst->bounds, &d)) inside.push_back(d);
    }
    CopyFast32(r, MergedRowSpans(inside));
    return true;
}

// Where a copy into these pixels lands, and what clips it.
PixMap* CopyTarget(const PixMap* dst, QRegion& clip) {
    GrafPort* port = GetPort();
    // While the current port records a picture, copies to its pixels are redirected into the
    // picture's. If there are none, null goes back and the clip stays unset, so the caller must
    // check before using it.
    if (port && port->pixMap == dst && port->extras && port->extras->picture) {
        PixMap* pixels = detail::PictureRecordingPixels(port->extras->picture);
        if (pixels) clip = port->clipRgn->area.intersected(QRectOf(pixels->bounds));
        return pixels;
    }
    clip = ClipForPixels(dst);
    return const_cast<PixMap*>(dst);
}

}  // namespace raster

namespace {

// Shared by both public calls. Target and clip are found first, and the mask region can only
// narrow that clip. Colours are those of the current port at the time of the call.
void CopyWithMode(const PixMap* src, const PixMap* mask, const PixMap* dst, const Rect* srcRect, const Rect* maskRect,
                  const Rect* dstRect, int mode, RgnHandle maskRgn) {
    if (!src || !dst || !srcRect || !dstRect) return;
    raster::CopyRequest r;
    r.src = src;
    r.mask = mask;
    r.dst = raster::CopyTarget(dst, r.clip);
    if (!r.dst) return;
    if (maskRgn) r.clip = r.clip.intersected(maskRgn->area);
    r.srcRect = *srcRect;
    r.dstRect = *dstRect;
    if (maskRect) r.maskRect = *maskRect;
    r.mode = DecodeTransferMode(mode);
    r.colors = raster::CurrentColors();
    raster::Copy(r);
}

}  // namespace

void CopyBits(const PixMap* srcBits, const PixMap* dstBits, const Rect* srcRect, const Rect* dstRect, int mode,
              RgnHandle maskRgn) {
    CopyWithMode(srcBits, nullptr, dstBits, srcRect, nullptr, dstRect, mode, maskRgn);
}

void CopyDeepMask(const PixMap* srcBits, const PixMap* maskBits, const PixMap* dstBits, const Rect* srcRect,
                  const Rect* maskRect, const Rect* dstRect, int mode, RgnHandle maskRgn) {
    // Without this check a missing mask would pass as a plain copy and draw everything.
    if (!maskBits || !maskRect) return;
    CopyWithMode(srcBits, maskBits, dstBits, srcRect, maskRect, dstRect, mode, maskRgn);
}

}  // namespace tbx
