#include "player/toolbox/panorama_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "player/toolbox/cpu_features.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define LV6_PANORAMA_AVX2 1
#endif

namespace tbx {

namespace {

constexpr double kRadians = std::numbers::pi / 180;
constexpr double kDegrees = 180 / std::numbers::pi;
// A field of view of 0 or 180 degrees has no plane to project on.
constexpr double kNarrowestView = 0.01;
constexpr double kWidestView = 179;
// A cylinder's rows are linear in tan(tilt): its limits stay off the poles.
constexpr double kSteepestCylinderTilt = 89.9;

double Clamp(double v, double lo, double hi) {
    return std::max(lo, std::min(v, hi));
}

// Into [0, period); a rounding up to the period itself gives 0.
double Wrap(double v, double period) {
    double r = std::fmod(v, period);
    if (r < 0) r += period;
    return r >= period ? 0 : r;
}

bool PictureComplete(std::int32_t width, std::int32_t height, std::size_t count) {
    return width > 0 && height > 0 && count >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// The ray through a box pixel's centre, in the frame of the view's pan:
// forward (level, towards the pan), right (level) and up.
struct Ray {
    double forward = 0;
    double right = 0;
    double up = 0;
};

// A pinhole camera at the centre looking at (pan, tilt); the box's pixel
// centres lie on a plane at `focal` pixels.
struct Camera {
    double pan = 0;
    double sinPan = 0, cosPan = 1, sinTilt = 0, cosTilt = 1;
    double focal = 1;
    double halfWidth = 0, halfHeight = 0;

    // False for a view with no sense (NaN, or an empty box).
    bool Set(const PanoramaAngles& view, int width, int height) {
        if (width <= 0 || height <= 0 || !std::isfinite(view.pan) || !std::isfinite(view.tilt) ||
            !std::isfinite(view.fieldOfView))
            return false;
        pan = view.pan;
        const double tilt = Clamp(view.tilt, -90, 90) * kRadians;
        sinPan = std::sin(pan * kRadians);
        cosPan = std::cos(pan * kRadians);
        sinTilt = std::sin(tilt);
        cosTilt = std::cos(tilt);
        const double field = Clamp(view.fieldOfView, kNarrowestView, kWidestView) * kRadians;
        halfWidth = width / 2.0;
        halfHeight = height / 2.0;
        focal = halfHeight / std::tan(field / 2);
        return true;
    }

    // (h, v) in box pixels from the top left, pixel centres at + 0.5.
    Ray At(double h, double v) const {
        const double across = h - halfWidth;
        const double down = v - halfHeight;
        return {focal * cosTilt + down * sinTilt, across, focal * sinTilt - down * cosTilt};
    }

    // The same ray in the panorama's frame: x right of pan 0, y up, z
    // towards pan 0 (pan grows to the left, towards -x).
    void World(const Ray& r, double* x, double* y, double* z) const {
        *x = -r.forward * sinPan + r.right * cosPan;
        *y = r.up;
        *z = r.forward * cosPan + r.right * sinPan;
    }
};

// A cylinder's picture point (pixel units, continuous) of a ray. The
// horizontal coordinate is not wrapped: it runs on past the picture's
// edges from the view pan's column, so that it is smooth across the view.
struct CylinderMap {
    bool full = false;
    double width = 0, height = 0;
    double columnsPerDegree = 0, rowsPerTangent = 0, topTangent = 0;
    double panColumn = 0;  // the view pan's column; within the picture for a full circle

    bool Set(const PanoramaNode& node, double viewPan) {
        const PanoramaPicture& p = node.picture;
        const double range = static_cast<double>(node.maxPan) - node.minPan;
        const double top = Clamp(node.maxTilt, -kSteepestCylinderTilt, kSteepestCylinderTilt);
        const double bottom = Clamp(node.minTilt, -kSteepestCylinderTilt, kSteepestCylinderTilt);
        if (!std::isfinite(range) || range <= 0 || !(top > bottom)) return false;
        full = PanoramaIsFullCircle(node);
        width = p.width;
        height = p.height;
        columnsPerDegree = width / range;
        topTangent = std::tan(top * kRadians);
        rowsPerTangent = height / (topTangent - std::tan(bottom * kRadians));
        panColumn = (node.maxPan - viewPan) * columnsPerDegree;
        if (full) panColumn = Wrap(panColumn, width);
        return std::isfinite(panColumn);
    }

    void Point(const Ray& r, double* x, double* y) const {
        *x = panColumn + std::atan2(r.right, r.forward) * kDegrees * columnsPerDegree;
        const double level = std::sqrt(r.forward * r.forward + r.right * r.right);
        // Straight up or down: far beyond the picture's rows.
        const double tangent = level > 0 ? r.up / level : (r.up >= 0 ? 1e9 : -1e9);
        *y = (topTangent - tangent) * rowsPerTangent;
    }
};

// Cube faces as laid side by side in the picture.
enum CubeFace { kFront, kRight, kBack, kLeft, kTop, kBottom };

// A cube's picture point of a ray. Each face is seen from the centre: the
// side faces upright (the front at pan 0, the right at pan -90, the back at
// 180, the left at 90); the top face with its edge along the front face as
// its bottom row, the bottom face with it as its top row. So both show as
// when looking up or down facing the front (pan 0), the right face on their
// right. Answers the face; (x, y) within the face's square as fractions
// [0, 1] from its top left.
CubeFace CubePoint(double x, double y, double z, double* across, double* down) {
    const double ax = std::abs(x), ay = std::abs(y), az = std::abs(z);
    CubeFace face;
    double u = 0, v = 0;  // -1 to 1, right and down on the face
    if (az >= ax && az >= ay) {
        face = z > 0 ? kFront : kBack;
        u = x / z;
        v = face == kFront ? -y / z : y / z;
    } else if (ax >= ay) {
        face = x > 0 ? kRight : kLeft;
        u = -z / x;
        v = face == kRight ? -y / x : y / x;
    } else {
        face = y > 0 ? kTop : kBottom;
        u = x / std::abs(y);
        v = z / y;
    }
    *across = (Clamp(u, -1, 1) + 1) / 2;
    *down = (Clamp(v, -1, 1) + 1) / 2;
    return face;
}

// Each byte a × (256 − w) + b × w, to the nearest (w of 256), two bytes
// at a time: every sum stays below 65536.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t redBlue = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
    const std::uint32_t alphaGreen =
        (((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

inline std::uint32_t Bilinear(const std::uint32_t* row0, const std::uint32_t* row1, int x0, int x1, std::uint32_t wx,
                              std::uint32_t wy) {
    return Mix(Mix(row0[x0], row0[x1], wx), Mix(row1[x0], row1[x1], wx), wy) | 0xFF000000u;
}

// Picture points between grid points are interpolated in fixed point.
constexpr int kFractionBits = 14;
constexpr double kFixedOne = 1 << kFractionBits;
constexpr int kWeightShift = kFractionBits - 8;
// Interpolated picture points stay within this of the exact ones.
constexpr double kGridTolerance = 0.3;

struct Fixed {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The exact mapping of a cylinder at every grid-th pixel centre of the box
// (the last grid points may lie past its right and bottom edges), as
// sample coordinates (picture point - 0.5, the sampled pixels' centres).
struct CylinderGrid {
    int step = 16;
    int shift = 4;
    int columns = 0, rows = 0;
    std::vector<double> x, y;

    void Fill(const Camera& camera, const CylinderMap& map, int width, int height, int gridShift) {
        shift = gridShift;
        step = 1 << shift;
        columns = std::max(1, (width - 1 + step - 1) / step) + 1;
        rows = std::max(1, (height - 1 + step - 1) / step) + 1;
        x.resize(static_cast<std::size_t>(columns) * rows);
        y.resize(x.size());
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                const std::size_t k = static_cast<std::size_t>(j) * columns + i;
                map.Point(camera.At(i * step + 0.5, j * step + 0.5), &x[k], &y[k]);
                x[k] -= 0.5;
                y[k] -= 0.5;
            }
    }

    // How far the interpolation strays from the exact mapping at the
    // centres of the cells where it bends most: around the border, and
    // across the middle.
    double WorstError(const Camera& camera, const CylinderMap& map) const {
        if (step == 1) return 0;
        double worst = 0;
        auto check = [&](int i, int j) {
            const std::size_t k = static_cast<std::size_t>(j) * columns + i;
            const double ix = (x[k] + x[k + 1] + x[k + columns] + x[k + columns + 1]) / 4;
            const double iy = (y[k] + y[k + 1] + y[k + columns] + y[k + columns + 1]) / 4;
            double ex = 0, ey = 0;
            map.Point(camera.At(i * step + step / 2.0 + 0.5, j * step + step / 2.0 + 0.5), &ex, &ey);
            worst = std::max({worst, std::abs(ex - 0.5 - ix), std::abs(ey - 0.5 - iy)});
        };
        for (int i = 0; i + 1 < columns; ++i) {
            check(i, 0);
            check(i, rows - 2);
            check(i, (rows - 2) / 2);
        }
        for (int j = 0; j + 1 < rows; ++j) {
            check(0, j);
            check(columns - 2, j);
            check((columns - 2) / 2, j);
        }
        return worst;
    }

    // In fixed point, bounded so that no sum or step of a run overflows:
    // one picture width either side (a full circle's view never goes
    // further) and four heights above and below, past which every pixel
    // shows an edge anyway.
    std::vector<Fixed> ToFixed(const CylinderMap& map) const {
        std::vector<Fixed> out(x.size());
        for (std::size_t k = 0; k < x.size(); ++k) {
            out[k].x = static_cast<std::int32_t>(std::lround(Clamp(x[k], -map.width, 2 * map.width - 1) * kFixedOne));
            out[k].y = static_cast<std::int32_t>(
                std::lround(Clamp(y[k], -4 * map.height - 1, 5 * map.height) * kFixedOne));
        }
        return out;
    }
};

// n pixels of one row, their sample points stepping from (x, y) by
// (dx, dy): bilinear, wrapped across a full circle's seam, else clamped.
void SampleCylinderRun(const PanoramaPicture& p, bool full, std::int32_t x, std::int32_t y, std::int32_t dx,
                       std::int32_t dy, int n, std::uint32_t* out) {
    const int width = p.width;
    const int height = p.height;
    const std::uint32_t* pixels = p.pixels.data();
    for (int k = 0; k < n; ++k, x += dx, y += dy) {
        int x0 = x >> kFractionBits;
        int x1 = x0 + 1;
        const std::uint32_t wx = static_cast<std::uint32_t>(x >> kWeightShift) & 255u;
        if (full) {
            if (x0 < 0)
                x0 += width;
            else if (x0 >= width)
                x0 -= width;
            x1 = x0 + 1 == width ? 0 : x0 + 1;
        } else if (x0 < 0) {
            x0 = x1 = 0;
        } else if (x0 >= width - 1) {
            x0 = x1 = width - 1;
        }
        int y0 = y >> kFractionBits;
        int y1 = y0 + 1;
        const std::uint32_t wy = static_cast<std::uint32_t>(y >> kWeightShift) & 255u;
        if (y0 < 0) {
            y0 = y1 = 0;
        } else if (y0 >= height - 1) {
            y0 = y1 = height - 1;
        }
        out[k] = Bilinear(pixels + static_cast<std::ptrdiff_t>(y0) * width,
                          pixels + static_cast<std::ptrdiff_t>(y1) * width, x0, x1, wx, wy);
    }
}

// How many picture rows below the ones in use are fetched ahead: the next
// few box rows read there, and the picture is far larger than the caches.
constexpr int kRowsAhead = 8;

// The step between a row's interpolated points, per pixel.
inline std::int32_t Step(std::int32_t from, std::int32_t to, int shift) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(to) - from) >> shift);
}

// One row of the box from its interpolated grid points, span by span.
void SampleCylinderRow(const PanoramaPicture& p, bool full, const Fixed* row, int columns, int shift, int width,
                       std::uint32_t* out) {
    const int step = 1 << shift;
    for (int i = 0, h = 0; i + 1 < columns && h < width; ++i, h += step) {
        const int ahead = std::clamp((row[i].y >> kFractionBits) + kRowsAhead, 0, p.height - 1);
        const int column = std::clamp(row[i].x >> kFractionBits, 0, p.width - 1);
        __builtin_prefetch(p.pixels.data() + static_cast<std::ptrdiff_t>(ahead) * p.width + column);
        SampleCylinderRun(p, full, row[i].x, row[i].y, Step(row[i].x, row[i + 1].x, shift),
                          Step(row[i].y, row[i + 1].y, shift), std::min(step, width - h), out + h);
    }
}

#if defined(LV6_PANORAMA_AVX2)
// Eight pixels' two columns (a pixel and its right neighbour), in the row
// each reads and the row below: pixels 0-3 and 4-7, each pair a 64-bit
// word, in the order 0, 1 | 2, 3 and 4, 5 | 6, 7.
struct PixelPairs {
    __m256i top0, top1, bottom0, bottom1;
};

__attribute__((target("avx2"))) inline __m128i TwoPairs(const std::uint32_t* a, const std::uint32_t* b) {
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a))),
                                         reinterpret_cast<const double*>(b)));
}

__attribute__((target("avx2"))) inline __m256i FourPairs(const std::uint32_t* pixels, const std::int32_t* at) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(TwoPairs(pixels + at[0], pixels + at[1])),
                                   TwoPairs(pixels + at[2], pixels + at[3]), 1);
}

// One 64-bit load a row fetches a pixel's two columns, whatever row each
// pixel reads: the eight pairs' first pixels are upper + above[k] and
// lower + below[k].
__attribute__((target("avx2"))) inline PixelPairs LoadPairs(const std::uint32_t* upper, const std::int32_t* above,
                                                            const std::uint32_t* lower, const std::int32_t* below) {
    return {FourPairs(upper, above), FourPairs(upper, above + 4), FourPairs(lower, below), FourPairs(lower, below + 4)};
}

// Each 32-bit weight of pixels 0-3 (first) and 4-7 (last) in the four
// 16-bit words of that pixel's channels.
__attribute__((target("avx2"))) inline void Spread(__m256i w, __m256i* first, __m256i* last) {
    const __m256i pair = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    *first = _mm256_cvtepu32_epi64(_mm256_castsi256_si128(pair));
    *first = _mm256_or_si256(*first, _mm256_slli_epi64(*first, 32));
    *last = _mm256_cvtepu32_epi64(_mm256_extracti128_si256(pair, 1));
    *last = _mm256_or_si256(*last, _mm256_slli_epi64(*last, 32));
}

// Sums of 7 fraction bits mixed down, then rounded to bytes.
__attribute__((target("avx2"))) inline __m256i MixDown(__m256i a, __m256i b, __m256i w) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), w)), _mm256_set1_epi16(64)),
        7);
}

// The eight pixels mixed, opaque: across by wx of 128 (1 to 127, so that
// 128 - wx fits a signed byte for maddubs), down by wy of 128 (0 to 127).
__attribute__((target("avx2"))) inline __m256i MixPairs(const PixelPairs& pairs, __m256i wx, __m256i wy) {
    // The bytes of a pixel and of its right neighbour, channel by channel.
    const __m256i pairBytes = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6,
                                               3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    // Across, byte pairs (128 - w, w); down, w / 128 in 15 bits for mulhrs.
    const __m256i across = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(128), wx), _mm256_slli_epi32(wx, 8));
    __m256i wxFirst, wxLast, wyFirst, wyLast;
    Spread(across, &wxFirst, &wxLast);
    Spread(_mm256_slli_epi32(wy, 8), &wyFirst, &wyLast);
    const __m256i upper0 = _mm256_maddubs_epi16(_mm256_shuffle_epi8(pairs.top0, pairBytes), wxFirst);
    const __m256i upper1 = _mm256_maddubs_epi16(_mm256_shuffle_epi8(pairs.top1, pairBytes), wxLast);
    const __m256i lower0 = _mm256_maddubs_epi16(_mm256_shuffle_epi8(pairs.bottom0, pairBytes), wxFirst);
    const __m256i lower1 = _mm256_maddubs_epi16(_mm256_shuffle_epi8(pairs.bottom1, pairBytes), wxLast);
    // Packed as pixels 0, 1, 4, 5 | 2, 3, 6, 7.
    const __m256i mixed = _mm256_packus_epi16(MixDown(upper0, lower0, wyFirst), MixDown(upper1, lower1, wyLast));
    return _mm256_or_si256(_mm256_permute4x64_epi64(mixed, 0xD8), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

// The same sums as SampleCylinderRun, eight pixels at a time where the
// processor has AVX2 (the build does not assume it), from pairs loaded as
// LoadPairs does. Pixels at the picture's last column or row, or beyond,
// take gathers with the seam wrapped or the edges clamped.
__attribute__((target("avx2"))) void SampleCylinderRowAvx2(const PanoramaPicture& p, bool full, const Fixed* row,
                                                           int columns, int shift, int width, std::uint32_t* out) {
    const std::uint32_t* pixels = p.pixels.data();
    const auto* words = reinterpret_cast<const int*>(pixels);
    const std::ptrdiff_t pictureRow = p.width;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i pictureWidth = _mm256_set1_epi32(p.width);
    const __m256i lastColumn = _mm256_set1_epi32(p.width - 1);
    const __m256i lastRow = _mm256_set1_epi32(p.height - 1);
    const __m256i beforeLastColumn = _mm256_set1_epi32(p.width - 2);
    const __m256i beforeLastRow = _mm256_set1_epi32(p.height - 2);
    const __m256i low7 = _mm256_set1_epi32(127);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    alignas(32) std::int32_t above[8];
    const int step = 1 << shift;
    for (int i = 0, h = 0; i + 1 < columns && h < width; ++i, h += step) {
        const std::int32_t dx = Step(row[i].x, row[i + 1].x, shift);
        const std::int32_t dy = Step(row[i].y, row[i + 1].y, shift);
        const int n = std::min(step, width - h);
        __m256i xs = _mm256_add_epi32(_mm256_set1_epi32(row[i].x), _mm256_mullo_epi32(_mm256_set1_epi32(dx), lane));
        __m256i ys = _mm256_add_epi32(_mm256_set1_epi32(row[i].y), _mm256_mullo_epi32(_mm256_set1_epi32(dy), lane));
        const __m256i dx8 = _mm256_set1_epi32(dx * 8);
        const __m256i dy8 = _mm256_set1_epi32(dy * 8);
        int k = 0;
        for (; k + 8 <= n; k += 8) {
            // Columns wrapped into a full circle's picture; a partial one's
            // are clamped below where they must be.
            __m256i x0 = _mm256_srai_epi32(xs, kFractionBits);
            if (full) {
                x0 = _mm256_add_epi32(x0, _mm256_and_si256(_mm256_cmpgt_epi32(zero, x0), pictureWidth));
                x0 = _mm256_sub_epi32(x0, _mm256_andnot_si256(_mm256_cmpgt_epi32(pictureWidth, x0), pictureWidth));
            }
            const __m256i rowOf = _mm256_srai_epi32(ys, kFractionBits);
            const __m256i wx = _mm256_max_epi32(_mm256_and_si256(_mm256_srli_epi32(xs, kFractionBits - 7), low7), one);
            const __m256i wy = _mm256_and_si256(_mm256_srli_epi32(ys, kFractionBits - 7), low7);
            const __m256i outside = _mm256_or_si256(
                _mm256_or_si256(_mm256_cmpgt_epi32(zero, x0), _mm256_cmpgt_epi32(x0, beforeLastColumn)),
                _mm256_or_si256(_mm256_cmpgt_epi32(zero, rowOf), _mm256_cmpgt_epi32(rowOf, beforeLastRow)));
            PixelPairs pairs;
            if (_mm256_testz_si256(outside, outside)) {
                const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(rowOf, pictureWidth), x0);
                _mm256_store_si256(reinterpret_cast<__m256i*>(above), at);
                // The rows the next box rows will read, while this one works.
                const int first = _mm256_cvtsi256_si32(rowOf);
                const std::ptrdiff_t ahead = (std::min(first + kRowsAhead, p.height - 1) - first) * pictureRow;
                _mm_prefetch(reinterpret_cast<const char*>(pixels + above[0] + ahead), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(pixels + above[7] + ahead), _MM_HINT_T0);
                pairs = LoadPairs(pixels, above, pixels + pictureRow, above);
            } else {
                __m256i x1 = _mm256_add_epi32(x0, one);
                if (full) {
                    x1 = _mm256_andnot_si256(_mm256_cmpeq_epi32(x1, pictureWidth), x1);
                } else {
                    x1 = _mm256_max_epi32(_mm256_min_epi32(x1, lastColumn), zero);
                    x0 = _mm256_max_epi32(_mm256_min_epi32(x0, lastColumn), zero);
                }
                const __m256i y0 =
                    _mm256_mullo_epi32(_mm256_max_epi32(_mm256_min_epi32(rowOf, lastRow), zero), pictureWidth);
                const __m256i y1 = _mm256_mullo_epi32(
                    _mm256_max_epi32(_mm256_min_epi32(_mm256_add_epi32(rowOf, one), lastRow), zero), pictureWidth);
                const __m256i p00 = _mm256_i32gather_epi32(words, _mm256_add_epi32(y0, x0), 4);
                const __m256i p01 = _mm256_i32gather_epi32(words, _mm256_add_epi32(y0, x1), 4);
                const __m256i p10 = _mm256_i32gather_epi32(words, _mm256_add_epi32(y1, x0), 4);
                const __m256i p11 = _mm256_i32gather_epi32(words, _mm256_add_epi32(y1, x1), 4);
                const __m256i upperLow = _mm256_unpacklo_epi32(p00, p01);
                const __m256i upperHigh = _mm256_unpackhi_epi32(p00, p01);
                const __m256i lowerLow = _mm256_unpacklo_epi32(p10, p11);
                const __m256i lowerHigh = _mm256_unpackhi_epi32(p10, p11);
                pairs.top0 = _mm256_permute2x128_si256(upperLow, upperHigh, 0x20);
                pairs.top1 = _mm256_permute2x128_si256(upperLow, upperHigh, 0x31);
                pairs.bottom0 = _mm256_permute2x128_si256(lowerLow, lowerHigh, 0x20);
                pairs.bottom1 = _mm256_permute2x128_si256(lowerLow, lowerHigh, 0x31);
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + h + k), MixPairs(pairs, wx, wy));
            xs = _mm256_add_epi32(xs, dx8);
            ys = _mm256_add_epi32(ys, dy8);
        }
        if (k < n) SampleCylinderRun(p, full, row[i].x + dx * k, row[i].y + dy * k, dx, dy, n - k, out + h + k);
    }
}
#endif

void RenderCylinder(const PanoramaNode& node, const Camera& camera, std::uint32_t* pixels, std::ptrdiff_t rowWords,
                    int width, int height) {
    CylinderMap map;
    if (!map.Set(node, camera.pan)) return;
    // The widest grid whose interpolation stays close to the exact mapping.
    CylinderGrid grid;
    for (int shift = 4; shift >= 0; --shift) {
        grid.Fill(camera, map, width, height, shift);
        if (grid.WorstError(camera, map) <= kGridTolerance) break;
    }
    const std::vector<Fixed> points = grid.ToFixed(map);
#if defined(LV6_PANORAMA_AVX2)
    const bool avx2 = HasAvx2();
#endif
    const int columns = grid.columns;
    std::vector<Fixed> row(static_cast<std::size_t>(columns));
    for (int v = 0; v < height; ++v) {
        // The last row may lie on the last grid row.
        const int j = std::min(v >> grid.shift, grid.rows - 2);
        const std::int64_t t = v - (j << grid.shift);
        const Fixed* above = points.data() + static_cast<std::size_t>(j) * columns;
        const Fixed* below = above + columns;
        for (int i = 0; i < columns; ++i) {
            row[i].x = above[i].x + static_cast<std::int32_t>(
                                        ((below[i].x - static_cast<std::int64_t>(above[i].x)) * t) >> grid.shift);
            row[i].y = above[i].y + static_cast<std::int32_t>(
                                        ((below[i].y - static_cast<std::int64_t>(above[i].y)) * t) >> grid.shift);
        }
        std::uint32_t* out = pixels + rowWords * v;
#if defined(LV6_PANORAMA_AVX2)
        if (avx2) {
            SampleCylinderRowAvx2(node.picture, map.full, row.data(), columns, grid.shift, width, out);
            continue;
        }
#endif
        SampleCylinderRow(node.picture, map.full, row.data(), columns, grid.shift, width, out);
    }
}

// A cube's face sampled bilinearly within its own square.
struct CubeMap {
    int faceWidth = 0;
    int faceHeight = 0;

    bool Set(const PanoramaPicture& p) {
        faceWidth = p.width / 6;
        faceHeight = p.height;
        return faceWidth > 0 && faceHeight > 0;
    }

    // The picture point (pixel units, continuous) of a ray.
    void Point(double x, double y, double z, CubeFace* face, double* px, double* py) const {
        double across = 0, down = 0;
        *face = CubePoint(x, y, z, &across, &down);
        *px = *face * faceWidth + across * faceWidth;
        *py = down * faceHeight;
    }
};

// The face's pixel a ray meets, sampled bilinearly within the face.
std::uint32_t CubePixel(const PanoramaPicture& p, const CubeMap& map, double x, double y, double z) {
    CubeFace face;
    double px = 0, py = 0;
    map.Point(x, y, z, &face, &px, &py);
    const double left = face * map.faceWidth;
    const double sx = Clamp(px - 0.5, left, left + map.faceWidth - 1);
    const double sy = Clamp(py - 0.5, 0, map.faceHeight - 1);
    const int x0 = static_cast<int>(sx);
    const int y0 = static_cast<int>(sy);
    const int x1 = std::min(x0 + 1, static_cast<int>(left) + map.faceWidth - 1);
    const int y1 = std::min(y0 + 1, map.faceHeight - 1);
    const auto wx = static_cast<std::uint32_t>((sx - x0) * 256) & 255u;
    const auto wy = static_cast<std::uint32_t>((sy - y0) * 256) & 255u;
    return Bilinear(p.pixels.data() + static_cast<std::ptrdiff_t>(y0) * p.width,
                    p.pixels.data() + static_cast<std::ptrdiff_t>(y1) * p.width, x0, x1, wx, wy);
}

#if defined(LV6_PANORAMA_AVX2)
// CubePixel eight pixels at a time, in single precision with one divide
// for the pair of face coordinates, sampled as the cylinder's AVX2 path
// does. Faces at least two pixels wide: a pixel on a face's last column
// mixes the one before with its own weight at its most.
__attribute__((target("avx2"))) void SampleCubeRowAvx2(const PanoramaPicture& p, const CubeMap& map, double x,
                                                       double y, double z, double stepX, double stepZ, int width,
                                                       std::uint32_t* out) {
    const __m256 lane = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 zeroF = _mm256_setzero_ps();
    const __m256 oneF = _mm256_set1_ps(1);
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    const __m256 allOnes = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 faceWidth = _mm256_set1_ps(static_cast<float>(map.faceWidth));
    const __m256 faceHeight = _mm256_set1_ps(static_cast<float>(map.faceHeight));
    const __m256 lastFaceRow = _mm256_set1_ps(static_cast<float>(map.faceHeight - 1));
    const __m256 fractions = _mm256_set1_ps(128);  // 7 bits
    const __m256i low7 = _mm256_set1_epi32(127);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i pictureWidth = _mm256_set1_epi32(p.width);
    const __m256i lastRow = _mm256_set1_epi32(map.faceHeight - 1);
    const __m256i faceColumns = _mm256_set1_epi32(map.faceWidth);
    const __m256 stepsX = _mm256_mul_ps(lane, _mm256_set1_ps(static_cast<float>(stepX)));
    const __m256 stepsZ = _mm256_mul_ps(lane, _mm256_set1_ps(static_cast<float>(stepZ)));
    const __m256 ys = _mm256_set1_ps(static_cast<float>(y));
    const __m256 ay = _mm256_andnot_ps(signBit, ys);
    alignas(32) std::int32_t above[8];
    alignas(32) std::int32_t below[8];
    int h = 0;
    for (; h + 8 <= width; h += 8) {
        const __m256 xs = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(x + h * stepX)), stepsX);
        const __m256 zs = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(z + h * stepZ)), stepsZ);
        const __m256 ax = _mm256_andnot_ps(signBit, xs);
        const __m256 az = _mm256_andnot_ps(signBit, zs);
        // The face as CubePoint chooses it: front or back, then right or
        // left, then top or bottom.
        const __m256 alongZ = _mm256_and_ps(_mm256_cmp_ps(az, ax, _CMP_GE_OQ), _mm256_cmp_ps(az, ay, _CMP_GE_OQ));
        const __m256 alongX = _mm256_andnot_ps(alongZ, _mm256_cmp_ps(ax, ay, _CMP_GE_OQ));
        const __m256 alongY = _mm256_andnot_ps(_mm256_or_ps(alongZ, alongX), allOnes);
        const __m256 major = _mm256_blendv_ps(_mm256_blendv_ps(ys, xs, alongX), zs, alongZ);
        const __m256 r = _mm256_div_ps(oneF, major);
        const __m256 ra = _mm256_andnot_ps(signBit, r);
        // Front and back: x / z, -y / |z|; right and left: -z / x, -y / |x|;
        // top and bottom: x / |y|, z / y.
        __m256 u = _mm256_blendv_ps(_mm256_mul_ps(xs, ra), _mm256_mul_ps(_mm256_xor_ps(zs, signBit), r), alongX);
        u = _mm256_blendv_ps(u, _mm256_mul_ps(xs, r), alongZ);
        __m256 v = _mm256_blendv_ps(_mm256_mul_ps(_mm256_xor_ps(ys, signBit), ra), _mm256_mul_ps(zs, r), alongY);
        u = _mm256_max_ps(_mm256_min_ps(u, oneF), _mm256_xor_ps(oneF, signBit));
        v = _mm256_max_ps(_mm256_min_ps(v, oneF), _mm256_xor_ps(oneF, signBit));
        const __m256i negative = _mm256_castps_si256(_mm256_cmp_ps(major, zeroF, _CMP_LE_OQ));
        // 0 front, 1 right, 2 back, 3 left, 4 top, 5 bottom.
        __m256i face = _mm256_blendv_epi8(_mm256_set1_epi32(4), one, _mm256_castps_si256(alongX));
        face = _mm256_blendv_epi8(face, _mm256_setzero_si256(), _mm256_castps_si256(alongZ));
        face = _mm256_sub_epi32(face, _mm256_add_epi32(negative, _mm256_andnot_si256(_mm256_castps_si256(alongY),
                                                                                     negative)));
        const __m256 left = _mm256_cvtepi32_ps(_mm256_mullo_epi32(face, faceColumns));
        // Sample points (pixel centres at whole numbers) within the face.
        __m256 sx = _mm256_add_ps(left, _mm256_sub_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_add_ps(u, oneF), half),
                                                                      faceWidth),
                                                        half));
        sx = _mm256_max_ps(_mm256_min_ps(sx, _mm256_add_ps(left, _mm256_sub_ps(faceWidth, oneF))), left);
        __m256 sy = _mm256_sub_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_add_ps(v, oneF), half), faceHeight), half);
        sy = _mm256_max_ps(_mm256_min_ps(sy, lastFaceRow), zeroF);
        const __m256i fx = _mm256_cvttps_epi32(_mm256_mul_ps(sx, fractions));
        const __m256i fy = _mm256_cvttps_epi32(_mm256_mul_ps(sy, fractions));
        __m256i x0 = _mm256_srai_epi32(fx, 7);
        __m256i wx = _mm256_and_si256(fx, low7);
        const __m256i y0 = _mm256_min_epi32(_mm256_srai_epi32(fy, 7), lastRow);
        const __m256i wy = _mm256_and_si256(fy, low7);
        // On the face's last column: the pair before it, all but its weight.
        const __m256i beforeLast = _mm256_sub_epi32(_mm256_mullo_epi32(_mm256_add_epi32(face, one), faceColumns),
                                                    _mm256_set1_epi32(2));
        const __m256i onLast = _mm256_cmpgt_epi32(x0, beforeLast);
        x0 = _mm256_sub_epi32(x0, _mm256_and_si256(onLast, one));
        wx = _mm256_max_epi32(_mm256_blendv_epi8(wx, low7, onLast), one);
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(y0, pictureWidth), x0);
        // The last row mixes with itself.
        const __m256i down = _mm256_andnot_si256(_mm256_cmpeq_epi32(y0, lastRow), pictureWidth);
        _mm256_store_si256(reinterpret_cast<__m256i*>(above), at);
        _mm256_store_si256(reinterpret_cast<__m256i*>(below), _mm256_add_epi32(at, down));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + h),
                            MixPairs(LoadPairs(p.pixels.data(), above, p.pixels.data(), below), wx, wy));
    }
    for (; h < width; ++h) out[h] = CubePixel(p, map, x + h * stepX, y, z + h * stepZ);
}
#endif

void RenderCube(const PanoramaNode& node, const Camera& camera, std::uint32_t* pixels, std::ptrdiff_t rowWords,
                int width, int height) {
    CubeMap map;
    if (!map.Set(node.picture)) return;
    const PanoramaPicture& p = node.picture;
#if defined(LV6_PANORAMA_AVX2)
    const bool avx2 = HasAvx2() && map.faceWidth >= 2;
#endif
    for (int v = 0; v < height; ++v) {
        std::uint32_t* out = pixels + rowWords * v;
        // Along a row the ray moves by the view's right vector.
        double x = 0, y = 0, z = 0;
        camera.World(camera.At(0.5, v + 0.5), &x, &y, &z);
#if defined(LV6_PANORAMA_AVX2)
        if (avx2) {
            SampleCubeRowAvx2(p, map, x, y, z, camera.cosPan, camera.sinPan, width, out);
            continue;
        }
#endif
        for (int h = 0; h < width; ++h) out[h] = CubePixel(p, map, x + h * camera.cosPan, y, z + h * camera.sinPan);
    }
}

// Within the file's caps, the fixed-point sums of a cylinder cannot
// overflow.
bool Drawable(const PanoramaNode& node) {
    const PanoramaPicture& p = node.picture;
    return node.loaded && PictureComplete(p.width, p.height, p.pixels.size()) && p.width <= kLargestPanoramaWidth &&
           p.height <= kLargestPanoramaHeight;
}

// The exact picture point of a box pixel; false outside the box, above or
// below a cylinder's picture, or beside a partial one.
bool PicturePoint(const PanoramaNode& node, const PanoramaAngles& view, int boxWidth, int boxHeight, int h, int v,
                  double* x, double* y) {
    if (h < 0 || v < 0 || h >= boxWidth || v >= boxHeight) return false;
    const PanoramaPicture& p = node.picture;
    if (p.width <= 0 || p.height <= 0) return false;
    Camera camera;
    if (!camera.Set(view, boxWidth, boxHeight)) return false;
    const Ray ray = camera.At(h + 0.5, v + 0.5);
    if (node.shape == PanoramaShape::cube) {
        CubeMap map;
        if (!map.Set(p)) return false;
        double wx = 0, wy = 0, wz = 0;
        camera.World(ray, &wx, &wy, &wz);
        CubeFace face;
        map.Point(wx, wy, wz, &face, x, y);
        return true;
    }
    CylinderMap map;
    if (!map.Set(node, camera.pan)) return false;
    map.Point(ray, x, y);
    if (map.full)
        *x = Wrap(*x, map.width);
    else if (*x < 0 || *x > map.width)
        return false;
    return *y >= 0 && *y <= map.height;
}

}  // namespace

bool PanoramaIsFullCircle(const PanoramaNode& node) {
    return node.shape == PanoramaShape::cube || node.maxPan - node.minPan >= 360;
}

PanoramaAngles ConstrainPanoramaView(const PanoramaNode& node, PanoramaAngles view, int boxWidth, int boxHeight) {
    auto given = [](float asked, float byDefault, float otherwise) -> double {
        if (std::isfinite(asked)) return asked;
        return std::isfinite(byDefault) ? byDefault : otherwise;
    };
    double pan = given(view.pan, node.defaultPan, 0);
    double tilt = given(view.tilt, node.defaultTilt, 0);
    double field = given(view.fieldOfView, node.defaultFieldOfView, 60);

    const double bottom = std::isfinite(node.minTilt) ? Clamp(node.minTilt, -90, 90) : -90;
    const double top = std::isfinite(node.maxTilt) ? Clamp(node.maxTilt, bottom, 90) : 90;
    if (std::isfinite(node.minFieldOfView)) field = std::max(field, static_cast<double>(node.minFieldOfView));
    if (std::isfinite(node.maxFieldOfView)) field = std::min(field, static_cast<double>(node.maxFieldOfView));
    field = Clamp(field, kNarrowestView, std::max(kNarrowestView, std::min(top - bottom, kWidestView)));
    tilt = Clamp(tilt, bottom + field / 2, std::max(bottom + field / 2, top - field / 2));

    const double minPan = node.minPan;
    const double maxPan = node.maxPan;
    if (PanoramaIsFullCircle(node) || !std::isfinite(minPan) || !std::isfinite(maxPan) || maxPan <= minPan) {
        pan = Wrap(pan, 360);
    } else {
        const double middle = (minPan + maxPan) / 2;
        pan = middle + std::remainder(pan - middle, 360.0);
        // How far the view's sides reach from its pan: furthest at the
        // corners on the side of the pole it leans to.
        double reach = 0;
        if (boxWidth > 0 && boxHeight > 0) {
            const double focal = boxHeight / 2.0 / std::tan(field * kRadians / 2);
            const double t = tilt * kRadians;
            const double level = focal * std::cos(t) - boxHeight / 2.0 * std::abs(std::sin(t));
            reach = std::atan2(boxWidth / 2.0, level) * kDegrees;
        }
        if (maxPan - minPan <= 2 * reach)
            pan = middle;
        else
            pan = Clamp(pan, minPan + reach, maxPan - reach);
    }
    PanoramaAngles out;
    out.pan = static_cast<float>(pan);
    // 359.99999 may round to 360 as a float.
    if (PanoramaIsFullCircle(node) && out.pan >= 360) out.pan = 0;
    out.tilt = static_cast<float>(tilt);
    out.fieldOfView = static_cast<float>(field);
    return out;
}

void RenderPanoramaView(const PanoramaNode& node, const PanoramaAngles& view, std::uint32_t* pixels,
                        std::ptrdiff_t rowWords, int width, int height) {
    if (!pixels || !Drawable(node)) return;
    Camera camera;
    if (!camera.Set(view, width, height)) return;
    if (node.shape == PanoramaShape::cube)
        RenderCube(node, camera, pixels, rowWords, width, height);
    else
        RenderCylinder(node, camera, pixels, rowWords, width, height);
}

bool PanoramaPicturePointAt(const PanoramaNode& node, const PanoramaAngles& view, int boxWidth, int boxHeight, int h,
                            int v, double* x, double* y) {
    double px = 0, py = 0;
    if (!PicturePoint(node, view, boxWidth, boxHeight, h, v, &px, &py)) return false;
    if (x) *x = px;
    if (y) *y = py;
    return true;
}

std::uint32_t PanoramaHotSpotAt(const PanoramaNode& node, const PanoramaAngles& view, int boxWidth, int boxHeight,
                                int h, int v) {
    const PanoramaHotSpotPicture& spots = node.hotSpots;
    if (!PictureComplete(spots.width, spots.height, spots.ids.size())) return 0;
    double x = 0, y = 0;
    if (!PicturePoint(node, view, boxWidth, boxHeight, h, v, &x, &y)) return 0;
    // The hot-spot picture has the picture's layout at its own size.
    const int sx = std::clamp(static_cast<int>(std::floor(x * spots.width / node.picture.width)), 0, spots.width - 1);
    const int sy =
        std::clamp(static_cast<int>(std::floor(y * spots.height / node.picture.height)), 0, spots.height - 1);
    return spots.ids[static_cast<std::size_t>(sy) * spots.width + sx];
}

}  // namespace tbx
