#include "player/toolbox/copy_bits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "player/toolbox/raster.h"

namespace tbx {
namespace raster {
namespace {

// Source pixel index of each destination column (or row); -1 where the
// source pixel lies outside the source's pixels.
std::vector<int> MapAxis(int dstStart, int dstLen, int srcStart, int srcLen, int srcOrigin, int srcPixels) {
    std::vector<int> map(static_cast<std::size_t>(dstLen));
    for (int i = 0; i < dstLen; ++i) {
        const std::int64_t s = srcStart + (static_cast<std::int64_t>(2 * i + 1) * srcLen) / (2 * static_cast<std::int64_t>(dstLen));
        const std::int64_t index = s - srcOrigin;
        map[static_cast<std::size_t>(i)] = index >= 0 && index < srcPixels ? static_cast<int>(index) : -1;
    }
    (void)dstStart;
    return map;
}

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
    PixMap* copy = nullptr;
    ~DetachedSource() { DisposePixMap(copy); }
};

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
        const int x0 = std::max(s.x0, src->bounds.left - offX);
        const int x1 = std::min(s.x1, src->bounds.right - offX);
        if (x0 >= x1) continue;
        const int dy = s.y - dst->bounds.top;
        const auto* in = reinterpret_cast<const std::uint32_t*>(src->baseAddr + static_cast<std::ptrdiff_t>(sy) * src->rowBytes) +
                         (x0 + offX - src->bounds.left);
        auto* out = reinterpret_cast<std::uint32_t*>(dst->baseAddr + static_cast<std::ptrdiff_t>(dy) * dst->rowBytes) +
                    (x0 - dst->bounds.left);
        const int n = x1 - x0;
        if (alpha) {
            for (int k = 0; k < n; ++k) {
                const std::uint32_t p = in[k];
                const std::uint32_t a = p >> 24;
                if (a == 255) {
                    out[k] = p;
                } else if (a != 0) {
                    const std::uint32_t q = out[k];
                    const std::uint32_t na = 255 - a;
                    const std::uint32_t rb = ((p & 0xFF00FFu) * a + (q & 0xFF00FFu) * na + 0x800080u);
                    const std::uint32_t g = ((p & 0x00FF00u) * a + (q & 0x00FF00u) * na + 0x008000u);
                    // Division by 255 of both lanes at once.
                    const std::uint32_t rb2 = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
                    const std::uint32_t g2 = ((g + ((g >> 8) & 0x00FF00u)) >> 8) & 0x00FF00u;
                    const std::uint32_t oa = a + (((q >> 24) * na + 127) / 255);
                    out[k] = (oa << 24) | rb2 | g2;
                }
            }
        } else if (keyed) {
            for (int k = 0; k < n; ++k) {
                const std::uint32_t p = in[k];
                if ((p & 0xFFFFFFu) != key) out[k] = p;
            }
        } else {
            std::memmove(out, in, static_cast<std::size_t>(n) * 4);
        }
    }
}

bool Colorless(const CopyRequest& r) {
    return r.colors.fore == RGBColor{0, 0, 0} && r.colors.back == RGBColor{65535, 65535, 65535};
}

}  // namespace

std::uint32_t SampleBilinear(const PixMap* pm, double fx, double fy, const QRect& limit) {
    // (fx, fy) in pixel indexes, pixel centres at +0.5.
    const double x = fx - 0.5;
    const double y = fy - 0.5;
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    const double tx = x - ix;
    const double ty = y - iy;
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

void Copy(const CopyRequest& request) {
    CopyRequest r = request;
    if (!r.src || !r.dst || !r.src->baseAddr || !r.dst->baseAddr) return;
    if (EmptyRect(r.srcRect) || EmptyRect(r.dstRect)) return;
    const QRegion area = r.clip.intersected(QRectOf(r.dstRect)).intersected(QRectOf(r.dst->bounds));
    if (area.isEmpty()) return;
    DetachedSource detached;
    if (r.src->baseAddr == r.dst->baseAddr) {
        Rect part{};
        if (!SectRect(r.srcRect, r.src->bounds, &part)) return;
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
    if (sameSize && !r.mask && !r.rop && r.src->pixelSize == 32 && r.dst->pixelSize == 32 && t.op == TransferOp::Copy &&
        (t.alpha == AlphaKind::None ? (t.keyed || Colorless(r)) : (t.alpha == AlphaKind::Straight && !t.alphaWeighted))) {
        CopyFast32(r, spans);
        return;
    }
    const std::vector<int> xmap = MapAxis(r.dstRect.left, dw, r.srcRect.left, sw, r.src->bounds.left, r.src->width);
    const std::vector<int> ymap = MapAxis(r.dstRect.top, dh, r.srcRect.top, sh, r.src->bounds.top, r.src->height);
    const int srcDepth = r.src->pixelSize;
    const std::uint32_t srcMask = srcDepth == 32 ? 0xFFFFFFu : (srcDepth == 16 ? 0x7FFFu : 0xFFu);
    const std::uint32_t keyRaw =
        NativeOfArgb(srcDepth, r.explicitKey ? (0xFF000000u | r.key) : ArgbOfColor(r.colors.back)) & srcMask;
    const PixelContext c = PrepareContext(r.dst->pixelSize, t, r.colors);
    const bool smooth = r.bilinear && !sameSize && !t.keyed;
    QRect limit;
    {
        Rect valid{};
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
                const double fx = (r.srcRect.left - r.src->bounds.left) + (col + 0.5) * sw / static_cast<double>(dw);
                const double fy = (r.srcRect.top - r.src->bounds.top) + (row + 0.5) * sh / static_cast<double>(dh);
                argb = SampleBilinear(r.src, fx, fy, limit);
            } else {
                argb = ArgbOfNative(srcDepth, raw);
            }
            const int dx = x - r.dst->bounds.left;
            const std::uint32_t under = LoadRaw(r.dst, dx, dy);
            std::uint32_t out = r.rop ? NativeOfArgb(r.dst->pixelSize,
                                                      0xFF000000u | r.rop(argb & 0xFFFFFFu, ArgbOfNative(r.dst->pixelSize, under) & 0xFFFFFFu))
                                      : CombinePixel(c, argb, under);
            if (r.mask && mw > 0 && mh > 0) {
                // The mask rectangle lies over the source rectangle.
                const int mx = r.maskRect.left + static_cast<int>((static_cast<std::int64_t>(sx + r.src->bounds.left - r.srcRect.left) * mw) / sw);
                const int my = r.maskRect.top + static_cast<int>((static_cast<std::int64_t>(sy + r.src->bounds.top - r.srcRect.top) * mh) / sh);
                const std::uint32_t m = ReadPixel(r.mask, mx, my);
                out = NativeOfArgb(r.dst->pixelSize,
                                   MixByMask(ArgbOfNative(r.dst->pixelSize, out), ArgbOfNative(r.dst->pixelSize, under), m));
            }
            StoreRaw(r.dst, dx, dy, out);
        }
    }
}

// Where a copy into these pixels lands, and what clips it.
PixMap* CopyTarget(const PixMap* dst, QRegion& clip) {
    GrafPort* port = GetPort();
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
    if (!maskBits || !maskRect) return;
    CopyWithMode(srcBits, maskBits, dstBits, srcRect, maskRect, dstRect, mode, maskRgn);
}

}  // namespace tbx
