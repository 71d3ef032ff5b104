/*
 * Decodes effect descriptions and draws single frames of the transitions they ask for. Read walks
 * the nested atoms into an EffectDescription, and RendererOf looks its code and pattern up in
 * kEffects to choose a renderer and a side. Draw clips the area to the target, then copies one
 * whole picture at either end, blends both for a dissolve, or has Prepare fix the frame's geometry
 * and RowSegments split each row into runs for CopyRun. A Frame lives for one call and nothing is
 * kept between calls, so frames can be drawn in any order of progress.
 */
#include "player/toolbox/video_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "player/toolbox/big_endian.h"
#include "player/toolbox/cpu_features.h"
#include "player/toolbox/raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// Set where the compiler can build one function for AVX2 on its own; whether that function runs is
// decided by HasAvx2 at run time.
#define LV6_EFFECTS_AVX2 1
#endif

namespace tbx {
// Named apart, as the toolbox is compiled in batches of sources.
namespace video_effects_impl {
namespace {

// The array of five takes exactly four characters and their terminator, so a code of the wrong
// length does not compile.
constexpr OSType Code(const char (&c)[5]) { return FourCC(c); }

// ---------------------------------------------------------------------------
// The container.

constexpr std::size_t kContainerHeader = 12;
constexpr std::size_t kAtomHeader = 20;
constexpr int kMaxDepth = 16;

// One walk shared by all levels of the recursion. The flags make the first atom of each type win,
// in the order of the bytes, whatever depth it lies at.
struct AtomWalk {
    EffectDescription found;
    bool haveWhat = false;
    bool haveWipe = false;
    bool haveDirection = false;
};

// A parameter of 2 or 4 bytes or more (the first 4 taken); absent otherwise.
bool ParameterValue(const std::uint8_t* data, std::size_t size, std::int32_t* value) {
    // Bytes past the fourth are ignored.
    if (size >= 4) {
        *value = static_cast<std::int32_t>(Big32(data));
        return true;
    }
    // The cast to 16 bits keeps the sign: the bytes FF FE give -2, not 65534. Sizes 0, 1 and 3
    // count as no parameter.
    if (size == 2) {
        *value = static_cast<std::int16_t>(Big16(data));
        return true;
    }
    return false;
}

// The atoms of [begin, end), which they must fill exactly; `count` is how
// many there are.
bool WalkAtoms(const std::uint8_t* bytes, std::size_t begin, std::size_t end, int depth, AtomWalk& walk,
               std::size_t* count) {
    // Bounds the recursion, as the nesting comes from the file's own bytes.
    if (depth > kMaxDepth) return false;
    std::size_t pos = begin;
    std::size_t atoms = 0;
    while (pos < end) {
        if (end - pos < kAtomHeader) return false;
        const std::uint8_t* header = bytes + pos;
        const std::size_t size = Big32(header);
        // A size of at least the header's keeps dataSize from wrapping below zero and makes each
        // turn of the loop advance. Comparing with end - pos, rather than adding size to pos,
        // cannot overflow.
        if (size < kAtomHeader || size > end - pos) return false;
        const OSType type = Big32(header + 4);
        const std::uint16_t children = Big16(header + 14);
        const std::uint8_t* data = header + kAtomHeader;
        const std::size_t dataSize = size - kAtomHeader;
        // An atom with children is only a container here: its own type is not looked at, so a
        // 'what' that has children sets nothing. The children must fill the bytes after its header
        // and number exactly what the header says.
        if (children > 0) {
            std::size_t found = 0;
            if (!WalkAtoms(bytes, pos + kAtomHeader, pos + size, depth + 1, walk, &found) || found != children)
                return false;
        } else if (type == Code("what") && !walk.haveWhat) {
            // A short 'what' fails the whole walk, unlike the parameters below, which are merely
            // left unset.
            if (dataSize < 4) return false;
            walk.found.type = Big32(data);
            walk.haveWhat = true;
        } else if (type == Code("wpID") && !walk.haveWipe) {
            // The flag is set only when a value was read, so a 'wpID' of unusable size leaves room
            // for a later one.
            walk.haveWipe = ParameterValue(data, dataSize, &walk.found.wipeId);
        } else if (type == Code("dire") && !walk.haveDirection) {
            walk.haveDirection = ParameterValue(data, dataSize, &walk.found.direction);
        }
        pos += size;
        ++atoms;
    }
    *count = atoms;
    return true;
}

// ---------------------------------------------------------------------------
// The renderers.

enum class Kind { None, Dissolve, Wipe, BarnDoorVertical, BarnDoorHorizontal, IrisBox, IrisCircle, Push, Slide };

// Kept apart from kNoPattern, which is also the default wipeId: a row with kNoPattern matches a
// description without the atom, a row with kAnyPattern does not compare the id at all.
constexpr std::int32_t kAnyPattern = -2;
constexpr std::int32_t kNoPattern = -1;

struct EffectRow {
    OSType code;
    std::int32_t pattern;  // the 'wpID' value, kNoPattern when absent, or any
    Kind kind;
    std::int32_t side;     // the default side the new picture comes from
};

// Searched from the top, the first match winning. A code and pattern without a row has no
// renderer, so a new effect needs a row here as well as its drawing code.
const EffectRow kEffects[] = {
    {Code("dslv"), kAnyPattern, Kind::Dissolve, 0},
    {Code("smpt"), kNoPattern, Kind::Wipe, kEffectFromLeft},
    {Code("smpt"), 1, Kind::Wipe, kEffectFromLeft},
    {Code("smpt"), 2, Kind::Wipe, kEffectFromTop},
    {Code("smpt"), 21, Kind::BarnDoorVertical, 0},
    {Code("smpt"), 22, Kind::BarnDoorHorizontal, 0},
    {Code("smp2"), kNoPattern, Kind::IrisBox, 0},
    {Code("smp2"), 101, Kind::IrisBox, 0},
    {Code("smp2"), 119, Kind::IrisCircle, 0},
    {Code("push"), kAnyPattern, Kind::Push, kEffectFromRight},
    {Code("slid"), kAnyPattern, Kind::Slide, kEffectFromRight},
};

struct Renderer {
    Kind kind = Kind::None;
    std::int32_t side = 0;
};

// The direction replaces the row's side only for kinds that have sides, and only in the range 1 to
// 4. 'smpt' with pattern 2 and direction 4 becomes a wipe from the bottom; pattern 21 with the
// same direction stays plain barn doors, and pattern 5 gives Kind::None.
Renderer RendererOf(const EffectDescription& d) {
    for (const EffectRow& row : kEffects) {
        if (row.code != d.type || (row.pattern != kAnyPattern && row.pattern != d.wipeId)) continue;
        Renderer r{row.kind, row.side};
        const bool sided = row.kind == Kind::Wipe || row.kind == Kind::Push || row.kind == Kind::Slide;
        if (sided && d.direction >= kEffectFromLeft && d.direction <= kEffectFromBottom) r.side = d.direction;
        return r;
    }
    return {};
}

// p of n, to the nearest.
int Part(double p, int n) { return std::clamp(static_cast<int>(p * n + 0.5), 0, n); }

// A run of one output row taken from one picture: output columns [x0, x1)
// from the picture's column sx on its row sy (both from its first pixel).
struct Segment {
    int x0;
    int x1;
    const PixMap* from;
    int sx;
    int sy;
};

// All coordinates in a frame count from the top left of the drawn area, w by h, not from the
// target's port. Draw fills in the pictures, size and progress; Prepare derives the rest, and the
// fields a kind does not use stay 0.
struct Frame {
    Renderer renderer;
    const PixMap* oldPixels;
    const PixMap* newPixels;
    int w;
    int h;
    double p;
    // Geometry worked out once a frame.
    int edge = 0;           // wipes, push, slide
    int left = 0, right = 0, top = 0, bottom = 0;  // barn doors and box
    double cx = 0, cy = 0, radius = 0;            // circle
};

void Prepare(Frame& f) {
    const double q = 1 - f.p;
    switch (f.renderer.kind) {
        case Kind::Wipe:
        case Kind::Push:
        case Kind::Slide: {
            const bool across = f.renderer.side == kEffectFromLeft || f.renderer.side == kEffectFromRight;
            // How far the new picture has come in, in columns or rows: a quarter of the way across
            // 640 columns is 160.
            f.edge = Part(f.p, across ? f.w : f.h);
            break;
        }
        case Kind::BarnDoorVertical:
        case Kind::BarnDoorHorizontal:
        case Kind::IrisBox:
            // Halving the old picture's share and mirroring it keeps the opening centred. For 640
            // columns at p = 0.25 the old part is 480, so left is 240, right is 400 and the band
            // is 160 wide.
            f.left = Part(q, f.w) / 2;
            f.right = f.w - f.left;
            f.top = Part(q, f.h) / 2;
            f.bottom = f.h - f.top;
            // A barn door opens along one axis, so the other is put back to its full extent; the
            // box keeps both.
            if (f.renderer.kind == Kind::BarnDoorVertical) f.top = 0, f.bottom = f.h;
            if (f.renderer.kind == Kind::BarnDoorHorizontal) f.left = 0, f.right = f.w;
            break;
        case Kind::IrisCircle:
            f.cx = f.w / 2.0;
            f.cy = f.h / 2.0;
            // The full radius is half the diagonal, so the disc reaches the corners at p = 1: for
            // 400 x 300 that is 250, and 125 at half way.
            f.radius = f.p * std::sqrt(f.cx * f.cx + f.cy * f.cy);
            break;
        default: break;
    }
}

// The segments of output row y (at most three), left to right.
int RowSegments(const Frame& f, int y, Segment out[3]) {
    const PixMap* o = f.oldPixels;
    const PixMap* n = f.newPixels;
    const int w = f.w;
    const int h = f.h;
    const int e = f.edge;
    int count = 0;
    auto add = [&](int x0, int x1, const PixMap* from, int sx, int sy) {
        // Empty runs are dropped, so the first and last steps of a wipe give one segment rather
        // than two.
        if (x1 > x0) out[count++] = Segment{x0, x1, from, sx, sy};
    };
    // An opening of the new picture, columns [l, r), in the old one.
    auto opening = [&](int l, int r) {
        // Without this an empty opening would still split the row of the old picture in two.
        if (r <= l) return add(0, w, o, 0, y);
        add(0, l, o, 0, y);
        add(l, r, n, l, y);
        add(r, w, o, r, y);
    };
    // A wipe moves neither picture, a slide the new one, a push both.
    const bool oldMoves = f.renderer.kind == Kind::Push;
    const bool newMoves = f.renderer.kind != Kind::Wipe;
    switch (f.renderer.kind) {
        case Kind::Wipe:
        case Kind::Push:
        case Kind::Slide:
            switch (f.renderer.side) {
                case kEffectFromLeft:
                    // A moving new picture leads with its right edge. With w = 640 and e = 160,
                    // columns 0 to 159 show its columns 480 to 639, and in a push column 160 shows
                    // the old picture's column 0.
                    add(0, e, n, newMoves ? w - e : 0, y);
                    add(e, w, o, oldMoves ? 0 : e, y);
                    break;
                case kEffectFromRight:
                    // With the same numbers a push shows the old picture's columns 160 to 639 from
                    // column 0 on, and the new one's column 0 lands at 480.
                    add(0, w - e, o, oldMoves ? e : 0, y);
                    add(w - e, w, n, newMoves ? 0 : w - e, y);
                    break;
                case kEffectFromTop:
                    // Vertical moves shift the source row instead of the column. With h = 480 and
                    // e = 120, a sliding new picture shows its row 360 at row 0, and a pushed old
                    // one its row 0 at row 120.
                    if (y < e)
                        add(0, w, n, 0, newMoves ? y + h - e : y);
                    else
                        add(0, w, o, 0, oldMoves ? y - e : y);
                    break;
                // RendererOf gives these three kinds a side from 1 to 4, so what is left here is
                // 4.
                default:  // from the bottom
                    if (y >= h - e)
                        add(0, w, n, 0, newMoves ? y - (h - e) : y);
                    else
                        add(0, w, o, 0, oldMoves ? y + e : y);
                    break;
            }
            break;
        case Kind::BarnDoorVertical:
        case Kind::BarnDoorHorizontal:
        case Kind::IrisBox:
            if (y >= f.top && y < f.bottom)
                opening(f.left, f.right);
            else
                add(0, w, o, 0, y);
            break;
        case Kind::IrisCircle: {
            // Pixels whose centre lies inside the disc.
            const double dy = y + 0.5 - f.cy;
            // The row misses the disc; leaving here also keeps the square root below from a
            // negative argument.
            if (std::fabs(dy) >= f.radius) {
                add(0, w, o, 0, y);
                break;
            }
            const double half = std::sqrt(f.radius * f.radius - dy * dy);
            // The rounding picks whole pixels by their centres. With cx = 5 and half = 2 the
            // columns are 3 to 6, whose centres 3.5 to 6.5 lie between 3 and 7. With half = 0.3
            // both ends come to 5 and the opening is empty.
            const int l = std::clamp(static_cast<int>(std::floor(f.cx - half + 0.5)), 0, w);
            const int r = std::clamp(static_cast<int>(std::ceil(f.cx + half - 0.5)), 0, w);
            opening(l, r);
            break;
        }
        default: break;
    }
    return count;
}

int BytesPerPixel(const PixMap* pm) { return pm->pixelSize / 8; }

// x and y count from the picture's first pixel, not from its bounds, so callers subtract the
// bounds first. Widening before the products keeps the offset of a large picture out of int range
// trouble.
std::uint8_t* PixelAt(const PixMap* pm, int x, int y) {
    return pm->baseAddr + static_cast<std::ptrdiff_t>(y) * pm->rowBytes + static_cast<std::ptrdiff_t>(x) * BytesPerPixel(pm);
}

// n pixels from one picture to the target, converted when the depths differ.
void CopyRun(const PixMap* from, int sx, int sy, PixMap* to, int dx, int dy, int n) {
    // Equal depths are copied as stored values, with no trip through ARGB.
    if (from->pixelSize == to->pixelSize) {
        std::memmove(PixelAt(to, dx, dy), PixelAt(from, sx, sy), static_cast<std::size_t>(n) * BytesPerPixel(to));
        return;
    }
    for (int i = 0; i < n; ++i)
        raster::StoreRaw(to, dx + i, dy,
                         raster::NativeOfArgb(to->pixelSize,
                                              raster::ArgbOfNative(from->pixelSize, raster::LoadRaw(from, sx + i, sy))));
}

// Each byte a × (256 − w) + b × w, to the nearest (w of 256).
inline std::uint32_t MixBytes(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    // The 128 rounds to the nearest, halves upwards. Bytes 100 and 200 with w = 64 give (19200 +
    // 12800 + 128) >> 8 = 125. A weight of 0 returns a unchanged and 256 returns b. The top byte
    // is mixed like the others.
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
        const std::uint32_t x = ((a >> shift) & 255) * (256 - w) + ((b >> shift) & 255) * w + 128;
        out |= (x >> 8) << shift;
    }
    return out;
}

#if defined(LV6_EFFECTS_AVX2)
// Eight pixels at a time where the processor has AVX2 (the build does not
// assume it); answers how many pixels it did. The same sums as below.
__attribute__((target("avx2"))) int Dissolve32Avx2(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out,
                                                   int n, std::uint32_t w) {
    // Interleaving with zero widens each byte to 16 bits, giving the products and their sum room.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wb = _mm256_set1_epi16(static_cast<short>(w));
    const __m256i wa = _mm256_set1_epi16(static_cast<short>(256 - w));
    const __m256i round = _mm256_set1_epi16(128);
    int k = 0;
    // Stops when fewer than eight pixels are left; the caller finishes the rest from the returned
    // count.
    for (; k + 8 <= n; k += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k));
        // Unpacking and packing both work within each 128-bit lane, so the
        // pixels come back in their order.
        __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(x, zero), wa),
                                      _mm256_mullo_epi16(_mm256_unpacklo_epi8(y, zero), wb));
        __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(x, zero), wa),
                                      _mm256_mullo_epi16(_mm256_unpackhi_epi8(y, zero), wb));
        // The shift must be the logical one: sums reach 65408, which an arithmetic shift would
        // take as negative. The results are at most 255, so the saturating pack below alters none
        // of them.
        lo = _mm256_srli_epi16(_mm256_add_epi16(lo, round), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(hi, round), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_packus_epi16(lo, hi));
    }
    return k;
}
#endif

void Dissolve32(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int n, std::uint32_t w) {
    int k = 0;
#if defined(LV6_EFFECTS_AVX2)
    // Each stage goes on from the k the last one reached: 15 pixels are done as 8 here, 4 by SSE2
    // and 3 by the plain loop. The three must give the same sums, or the columns where they meet
    // would show.
    if (HasAvx2()) k = Dissolve32Avx2(a, b, out, n, w);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wb = _mm_set1_epi16(static_cast<short>(w));
    const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i round = _mm_set1_epi16(128);
    // Every sum stays below 65536: 255 × 256 + 128 at most.
    for (; k + 4 <= n; k += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wa),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), wb));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wa),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), wb));
        lo = _mm_srli_epi16(_mm_add_epi16(lo, round), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, round), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < n; ++k) out[k] = MixBytes(a[k], b[k], w);
}

// 5-5-5 words mixed component by component.
void Dissolve16(const std::uint16_t* a, const std::uint16_t* b, std::uint16_t* out, int n, std::uint32_t w) {
    for (int k = 0; k < n; ++k) {
        std::uint32_t v = 0;
        for (int shift = 0; shift <= 10; shift += 5) {
            // Fields of 5 bits leave ample room: 31 × 256 + 128 shifts down to 31, so no component
            // spills into its neighbour.
            const std::uint32_t x = ((a[k] >> shift) & 31u) * (256 - w) + ((b[k] >> shift) & 31u) * w + 128;
            v |= (x >> 8) << shift;
        }
        // The top bit is no colour component and is not mixed; it comes from the old picture.
        out[k] = static_cast<std::uint16_t>(v | (a[k] & 0x8000u));
    }
}

// Both pictures are read at the same place, since neither moves in a dissolve. 8-bit pixels take
// the slow loop even when all three depths agree, as colours are mixed there and not stored
// values.
void DissolveRun(const Frame& f, int ex, int ey, PixMap* to, int dx, int dy, int n, std::uint32_t w) {
    const PixMap* a = f.oldPixels;
    const PixMap* b = f.newPixels;
    if (a->pixelSize == 32 && b->pixelSize == 32 && to->pixelSize == 32) {
        Dissolve32(reinterpret_cast<const std::uint32_t*>(PixelAt(a, ex, ey)),
                   reinterpret_cast<const std::uint32_t*>(PixelAt(b, ex, ey)),
                   reinterpret_cast<std::uint32_t*>(PixelAt(to, dx, dy)), n, w);
        return;
    }
    if (a->pixelSize == 16 && b->pixelSize == 16 && to->pixelSize == 16) {
        Dissolve16(reinterpret_cast<const std::uint16_t*>(PixelAt(a, ex, ey)),
                   reinterpret_cast<const std::uint16_t*>(PixelAt(b, ex, ey)),
                   reinterpret_cast<std::uint16_t*>(PixelAt(to, dx, dy)), n, w);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const std::uint32_t x = raster::ArgbOfNative(a->pixelSize, raster::LoadRaw(a, ex + i, ey));
        const std::uint32_t y = raster::ArgbOfNative(b->pixelSize, raster::LoadRaw(b, ex + i, ey));
        raster::StoreRaw(to, dx + i, dy, raster::NativeOfArgb(to->pixelSize, MixBytes(x, y, w)));
    }
}

// The pixel arithmetic relies on this: BytesPerPixel divides the depth by 8, and only these three
// depths are handled.
bool Usable(const PixMap* pm) {
    return pm && pm->baseAddr && (pm->pixelSize == 8 || pm->pixelSize == 16 || pm->pixelSize == 32);
}

bool Read(const std::uint8_t* data, std::size_t size, EffectDescription* description) {
    if (!data || !description) return false;
    // The size is tested first, so the ten bytes looked at are there.
    const bool headed = size >= kContainerHeader && std::all_of(data, data + 10, [](std::uint8_t b) { return b == 0; });
    AtomWalk walk;
    std::size_t atoms = 0;
    // The caller's description is written only after the whole walk succeeded, so a failure leaves
    // it as it was.
    if (!WalkAtoms(data, headed ? kContainerHeader : 0, size, 0, walk, &atoms) || !walk.haveWhat) return false;
    *description = walk.found;
    return true;
}

bool Draw(const EffectDescription& description, GrafPtr oldPicture, GrafPtr newPicture, int width, int height,
          GrafPtr target, const Rect& destination, double progress) {
    Frame f{RendererOf(description), nullptr, nullptr, 0, 0, 0};
    if (f.renderer.kind == Kind::None || !oldPicture || !newPicture || !target) return false;
    f.oldPixels = oldPicture->pixMap;
    f.newPixels = newPicture->pixMap;
    PixMap* to = target->pixMap;
    if (!Usable(f.oldPixels) || !Usable(f.newPixels) || !Usable(to)) return false;
    // A moving effect would otherwise read pixels that an earlier run of the same frame had
    // already overwritten. The test compares the base addresses alone.
    if (f.oldPixels->baseAddr == to->baseAddr || f.newPixels->baseAddr == to->baseAddr) return false;
    f.w = std::min({width, RectWidth(destination), f.oldPixels->width, f.newPixels->width});
    f.h = std::min({height, RectHeight(destination), f.oldPixels->height, f.newPixels->height});
    // An empty area counts as drawn; false is kept for what cannot be drawn at all.
    if (f.w <= 0 || f.h <= 0) return true;
    // Clamping lets a NaN through, and turning one into an int is undefined, so it is taken as the
    // start.
    f.p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);

    const QRect area(destination.left, destination.top, f.w, f.h);
    // Cutting to the bounds keeps each write inside the target's pixels. A missing clip or visible
    // region sets no limit of its own.
    QRegion clip = QRegion(raster::QRectOf(to->bounds)).intersected(area);
    if (target->clipRgn) clip = clip.intersected(target->clipRgn->area);
    if (target->visRgn) clip = clip.intersected(target->visRgn->area);
    const raster::Spans spans = raster::SpansOfRegion(clip, area);

    // The ends are the pictures themselves, whatever the effect.
    if (f.p <= 0 || f.p >= 1) {
        // Spans are in the target port's coordinates: taking off the destination's corner gives
        // the place in the source, taking off the bounds' corner the place in the target's pixels.
        // With destination.left 100, bounds.left 20 and x0 130, source column 30 goes to target
        // column 110.
        const PixMap* from = f.p <= 0 ? f.oldPixels : f.newPixels;
        for (const raster::Span& s : spans)
            CopyRun(from, s.x0 - destination.left, s.y - destination.top, to, s.x0 - to->bounds.left,
                    s.y - to->bounds.top, s.x1 - s.x0);
        return true;
    }
    if (f.renderer.kind == Kind::Dissolve) {
        // The weight is in 256ths, to the nearest: p = 0.25 gives 64.
        const std::uint32_t w = static_cast<std::uint32_t>(Part(f.p, 256));
        for (const raster::Span& s : spans)
            DissolveRun(f, s.x0 - destination.left, s.y - destination.top, to, s.x0 - to->bounds.left,
                        s.y - to->bounds.top, s.x1 - s.x0, w);
        return true;
    }
    // Must come before RowSegments, which reads the edges and radius worked out here.
    Prepare(f);
    Segment segments[3];
    // No row of the area has this number, so the first span computes its segments.
    int rowOf = -1;
    int count = 0;
    for (const raster::Span& s : spans) {
        const int ey = s.y - destination.top;
        // A clip region can cut one row into several spans; they share the segments worked out for
        // the first.
        if (ey != rowOf) {
            count = RowSegments(f, ey, segments);
            rowOf = ey;
        }
        const int ex0 = s.x0 - destination.left;
        const int ex1 = s.x1 - destination.left;
        for (int k = 0; k < count; ++k) {
            const Segment& g = segments[k];
            const int x0 = std::max(g.x0, ex0);
            const int x1 = std::min(g.x1, ex1);
            if (x0 >= x1) continue;
            // The source column moves on by as much as the clip cut from the segment's left. If a
            // segment starts at 480 with source column 0 and the span at 500, copying starts from
            // source column 20.
            CopyRun(g.from, g.sx + (x0 - g.x0), g.sy, to, x0 + destination.left - to->bounds.left,
                    s.y - to->bounds.top, x1 - x0);
        }
    }
    return true;
}

}  // namespace
}  // namespace video_effects_impl

bool ReadEffectDescription(const std::uint8_t* data, std::size_t size, EffectDescription* description) {
    return video_effects_impl::Read(data, size, description);
}

// Asks the same lookup as Draw, so the two cannot disagree about which effects have a renderer.
bool EffectSupported(const EffectDescription& description) {
    return video_effects_impl::RendererOf(description).kind != video_effects_impl::Kind::None;
}

bool DrawEffectFrame(const EffectDescription& description, GrafPtr oldPicture, GrafPtr newPicture, int width,
                     int height, GrafPtr target, const Rect& destination, double progress) {
    return video_effects_impl::Draw(description, oldPicture, newPicture, width, height, target, destination, progress);
}

}  // namespace tbx
