/*
 * Composes fixed-point transformation matrices and draws one PixMap into another through a
 * rectangle or a matrix. The matrix calls turn the record into doubles, work there and write it
 * back rounded and clamped, so a chain of calls builds on rounded values. Both drawing paths check
 * their arguments and narrow the clip by the mask; the rectangle path then hands a request to
 * raster::Copy, while the matrix path walks destination pixels and finds the source of each
 * through the inverse matrix.
 */
#include "player/toolbox/image_compression.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "player/toolbox/raster.h"

namespace tbx {
namespace {

// Row-vector 3 × 3 matrices in doubles: [x y 1] · M.
struct Mat {
    // A fresh Mat is the identity, so the builders below set only the entries that differ from it.
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// The last column has 30 fraction bits where the others have 16, hence its own divisor: 0x40000000
// there and 0x10000 elsewhere both read as 1.0.
Mat FromRecord(const MatrixRecord& r) {
    Mat out;
    for (int i = 0; i < 3; ++i) {
        out.m[i][0] = r.matrix[i][0] / 65536.0;
        out.m[i][1] = r.matrix[i][1] / 65536.0;
        out.m[i][2] = r.matrix[i][2] / static_cast<double>(fract1);
    }
    return out;
}

Fixed ToFixed(double v) {
    const double scaled = std::round(v * 65536.0);
    return static_cast<Fixed>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

void ToRecord(const Mat& in, MatrixRecord* r) {
    for (int i = 0; i < 3; ++i) {
        r->matrix[i][0] = ToFixed(in.m[i][0]);
        r->matrix[i][1] = ToFixed(in.m[i][1]);
        r->matrix[i][2] = static_cast<Fract>(std::clamp(std::round(in.m[i][2] * fract1), -2147483648.0, 2147483647.0));
    }
}

// With row vectors the left operand acts first: Multiply(a, b) is a, then b.
Mat Multiply(const Mat& a, const Mat& b) {
    Mat out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += a.m[i][k] * b.m[k][j];
            out.m[i][j] = s;
        }
    return out;
}

Mat Translation(double dx, double dy) {
    Mat t;
    t.m[2][0] = dx;
    t.m[2][1] = dy;
    return t;
}

// The matrix followed by `step` applied about a point.
void AppendAbout(MatrixRecord* m, const Mat& step, double ax, double ay) {
    if (!m) return;
    // Brings the anchor to the origin, applies the step and moves back, so the anchor stays put:
    // doubling about x = 10 leaves 10 at 10 and takes 12 to 14.
    const Mat about = Multiply(Multiply(Translation(-ax, -ay), step), Translation(ax, ay));
    ToRecord(Multiply(FromRecord(*m), about), m);
}

// Returns false and leaves `out` alone when the matrix flattens the plane and so cannot be undone.
bool Invert(const Mat& a, Mat& out) {
    // Affine inverse (the last column stays 0, 0, 1).
    const double det = a.m[0][0] * a.m[1][1] - a.m[0][1] * a.m[1][0];
    // Record entries are multiples of 1/65536, so their products step by about 2.3e-10; the limit
    // lies below that step and does not turn away a merely small scale.
    if (std::fabs(det) < 1e-12) return false;
    out = Mat{};
    out.m[0][0] = a.m[1][1] / det;
    out.m[0][1] = -a.m[0][1] / det;
    out.m[1][0] = -a.m[1][0] / det;
    out.m[1][1] = a.m[0][0] / det;
    // The old translation, run through the inverted 2 × 2 part and negated: scale 2 with tx = 10
    // gives scale 0.5 with tx = -5, so 10 goes back to 0.
    out.m[2][0] = -(a.m[2][0] * out.m[0][0] + a.m[2][1] * out.m[1][0]);
    out.m[2][1] = -(a.m[2][0] * out.m[0][1] + a.m[2][1] * out.m[1][1]);
    return true;
}

// The description may cover less than the PixMap but not more, which keeps source coordinates
// within its width and height.
bool Matches(const PixMap* pm, const ImageDescription* d) {
    return pm && d && pm->baseAddr && d->width > 0 && d->height > 0 && d->width <= pm->width && d->height <= pm->height;
}

}  // namespace

// A zero denominator answers the largest value of the numerator's sign, with 0/0 counted as
// positive.
Fixed FixRatio(int numerator, int denominator) {
    if (denominator == 0) return numerator >= 0 ? 0x7FFFFFFF : static_cast<Fixed>(0x80000000u);
    return ToFixed(static_cast<double>(numerator) / denominator);
}

// Whole numbers outside -32768 to 32767 do not fit 16.16 and are pinned to the nearest end.
Fixed Long2Fix(std::int32_t value) { return ToFixed(static_cast<double>(value)); }

// Halves round away from zero: 1.5 gives 2 and -1.5 gives -2.
std::int32_t Fix2Long(Fixed value) { return static_cast<std::int32_t>(std::lround(value / 65536.0)); }

Fixed X2Fix(double value) { return ToFixed(value); }

double Fix2X(Fixed value) { return value / 65536.0; }

void SetIdentityMatrix(MatrixRecord* m) {
    if (m) ToRecord(Mat{}, m);
}

void TranslateMatrix(MatrixRecord* m, Fixed dx, Fixed dy) { AppendAbout(m, Translation(Fix2X(dx), Fix2X(dy)), 0, 0); }

void ScaleMatrix(MatrixRecord* m, Fixed sx, Fixed sy, Fixed aboutX, Fixed aboutY) {
    Mat s;
    s.m[0][0] = Fix2X(sx);
    s.m[1][1] = Fix2X(sy);
    AppendAbout(m, s, Fix2X(aboutX), Fix2X(aboutY));
}

void RotateMatrix(MatrixRecord* m, Fixed degrees, Fixed aboutX, Fixed aboutY) {
    const double a = Fix2X(degrees) * M_PI / 180.0;
    // Exact quarter turns keep whole pixels whole.
    double c = std::cos(a);
    double s = std::sin(a);
    // In doubles the cosine of 90 degrees comes out near 6e-17; such remnants are set to an exact
    // 0.
    if (std::fabs(c) < 1e-12) c = 0;
    if (std::fabs(s) < 1e-12) s = 0;
    Mat r;
    r.m[0][0] = c;
    // At 90 degrees c = 0 and s = 1, so (1, 0) becomes (0, 1).
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    AppendAbout(m, r, Fix2X(aboutX), Fix2X(aboutY));
}

void SkewMatrix(MatrixRecord* m, Fixed skewX, Fixed skewY, Fixed aboutX, Fixed aboutY) {
    Mat k;
    // Row 1 feeds y into x: with skewX = 0.5, a point 4 below the anchor moves 2 to the right.
    k.m[1][0] = Fix2X(skewX);
    k.m[0][1] = Fix2X(skewY);
    AppendAbout(m, k, Fix2X(aboutX), Fix2X(aboutY));
}

// Overwrites the matrix instead of appending to it; with a null argument it changes nothing.
void RectMatrix(MatrixRecord* m, const Rect* src, const Rect* dst) {
    if (!m || !src || !dst) return;
    const int sw = src->right - src->left;
    const int sh = src->bottom - src->top;
    Mat r;
    // An empty source side has no ratio, so its scale stays 1 and only the offset applies.
    r.m[0][0] = sw ? static_cast<double>(dst->right - dst->left) / sw : 1.0;
    r.m[1][1] = sh ? static_cast<double>(dst->bottom - dst->top) / sh : 1.0;
    // Makes the left edges meet: 10..30 onto 100..140 gives scale 2 and offset 100 - 20 = 80, so
    // 10 lands on 100 and 30 on 140.
    r.m[2][0] = dst->left - src->left * r.m[0][0];
    r.m[2][1] = dst->top - src->top * r.m[1][1];
    ToRecord(r, m);
}

// The product is finished in doubles before b is written, so a and b may be the same record.
void ConcatMatrix(const MatrixRecord* a, MatrixRecord* b) {
    if (a && b) ToRecord(Multiply(FromRecord(*a), FromRecord(*b)), b);
}

// On failure *inverse is left as it was. The last column is not read: the matrix is taken as
// affine.
bool InverseMatrix(const MatrixRecord* m, MatrixRecord* inverse) {
    if (!m || !inverse) return false;
    Mat inv;
    if (!Invert(FromRecord(*m), inv)) return false;
    ToRecord(inv, inverse);
    return true;
}

// A null matrix means identity, and either output may be null. The last column plays no part, so
// there is no perspective division.
void TransformPoint(const MatrixRecord* m, double x, double y, double* outX, double* outY) {
    const Mat a = m ? FromRecord(*m) : Mat{};
    if (outX) *outX = x * a.m[0][0] + y * a.m[1][0] + a.m[2][0];
    if (outY) *outY = x * a.m[0][1] + y * a.m[1][1] + a.m[2][1];
}

// The output is cleared before the source is checked, so a refused source leaves null there. On
// success the caller owns the description and gives it back through DisposeImageDescription.
OSErr MakeImageDescriptionForPixMap(PixMapHandle pixels, ImageDescriptionHandle* description) {
    if (!description) return paramErr;
    *description = nullptr;
    if (!pixels || !*pixels || !(*pixels)->baseAddr) return paramErr;
    const PixMap* pm = *pixels;
    auto* d = new ImageDescription();
    d->width = static_cast<std::int16_t>(pm->width);
    d->height = static_cast<std::int16_t>(pm->height);
    d->depth = pm->pixelSize;
    // Counts whole rows as stored, any row padding included.
    d->dataSize = pm->rowBytes * pm->height;
    *description = d;
    return noErr;
}

void DisposeImageDescription(ImageDescriptionHandle description) { delete description; }

OSErr DecompressImage(PixMapHandle source, ImageDescriptionHandle description, PixMapHandle destination,
                      const Rect* srcRect, const Rect* dstRect, int mode, RgnHandle mask) {
    if (!source || !destination || !*destination) return paramErr;
    if (!Matches(*source, description)) return codecBadDataErr;
    const PixMap* src = *source;
    const Rect whole = MakeRect(0, 0, description->width, description->height);
    Rect from = srcRect ? *srcRect : whole;
    // Copied before the source offset below, so a null dstRect keeps image coordinates and is not
    // shifted by the source PixMap's bounds.
    Rect to = dstRect ? *dstRect : from;
    // Image coordinates to the source PixMap's own.
    OffsetRect(&from, src->bounds.left, src->bounds.top);
    raster::CopyRequest r;
    r.src = src;
    r.dst = raster::CopyTarget(*destination, r.clip);
    if (!r.dst) return paramErr;
    // Must follow CopyTarget, which is handed r.clip: the mask narrows that clip.
    if (mask) r.clip = r.clip.intersected(mask->area);
    // Only the image described takes part.
    Rect image = whole;
    OffsetRect(&image, src->bounds.left, src->bounds.top);
    Rect inside{};
    // A source rectangle wholly outside the image draws nothing, which counts as success.
    if (!SectRect(from, image, &inside)) return noErr;
    r.srcRect = from;
    r.dstRect = to;
    r.mode = DecodeTransferMode(mode);
    r.colors = raster::CurrentColors();
    raster::Copy(r);
    return noErr;
}

OSErr FDecompressImage(PixMapHandle source, ImageDescriptionHandle description, PixMapHandle destination,
                       const Rect* srcRect, const MatrixRecord* matrix, int mode, RgnHandle mask, std::uint32_t accuracy) {
    return FDecompressImagePart(source, description, Point{}, destination, srcRect, matrix, mode, mask, accuracy);
}

// Works backwards from destination pixels instead of pushing source pixels forward, so an
// enlargement leaves no holes.
OSErr FDecompressImagePart(PixMapHandle source, ImageDescriptionHandle description, Point origin,
                           PixMapHandle destination, const Rect* srcRect, const MatrixRecord* matrix, int mode,
                           RgnHandle mask, std::uint32_t accuracy) {
    if (!source || !destination || !*destination) return paramErr;
    if (!Matches(*source, description)) return codecBadDataErr;
    const PixMap* src = *source;
    QRegion clip;
    PixMap* dst = raster::CopyTarget(*destination, clip);
    if (!dst || !dst->baseAddr) return paramErr;
    if (mask) clip = clip.intersected(mask->area);
    // The part's place in the whole image: origin 100 and width 50 give columns 100 up to, not
    // including, 150.
    Rect from = MakeRect(origin.h, origin.v, origin.h + description->width, origin.v + description->height);
    if (srcRect) SectRect(*srcRect, from, &from);
    if (EmptyRect(from)) return noErr;
    MatrixRecord identity;
    SetIdentityMatrix(&identity);
    if (!matrix) matrix = &identity;
    MatrixRecord inverse;
    // A matrix without an inverse offers no way back from a destination pixel, so it is refused
    // before any drawing.
    if (!InverseMatrix(matrix, &inverse)) return paramErr;
    // The destination pixels the transformed source can reach.
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    // Bit 0 of k picks right over left and bit 1 bottom over top. All four corners are needed, as
    // a rotation or skew can make any of them the outermost.
    for (int k = 0; k < 4; ++k) {
        double x = 0, y = 0;
        TransformPoint(matrix, (k & 1) ? from.right : from.left, (k & 2) ? from.bottom : from.top, &x, &y);
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // Clamped to ±40000 because a large scale could pass the range of int. The extra column and
    // row only add candidates, which the test inside the loop turns away.
    const QRect reach(static_cast<int>(std::floor(std::max(minX, -40000.0))), static_cast<int>(std::floor(std::max(minY, -40000.0))),
                      static_cast<int>(std::ceil(std::min(maxX, 40000.0)) - std::floor(std::max(minX, -40000.0))) + 1,
                      static_cast<int>(std::ceil(std::min(maxY, 40000.0)) - std::floor(std::max(minY, -40000.0))) + 1);
    const raster::Spans spans = raster::SpansOfRegion(clip.intersected(reach), raster::QRectOf(dst->bounds));
    const TransferMode t = DecodeTransferMode(mode);
    const raster::ModeColors colors = raster::CurrentColors();
    const raster::PixelContext c = raster::PrepareContext(dst->pixelSize, t, colors);
    const int srcDepth = src->pixelSize;
    // Keeps the colour bits alone, so the key comparison ignores the spare high bits of 16- and
    // 32-bit pixels.
    const std::uint32_t srcMask = srcDepth == 32 ? 0xFFFFFFu : (srcDepth == 16 ? 0x7FFFu : 0xFFu);
    const std::uint32_t keyRaw = raster::NativeOfArgb(srcDepth, ArgbOfColor(colors.back)) & srcMask;
    // Keyed modes stay with the nearest pixel: a mix would blend the key colour into its
    // neighbours and no longer match it.
    const bool smooth = accuracy >= codecHighQuality && !t.keyed;
    // In the source's own pixels from here: the image's coordinates less
    // the origin, after each pixel is found where the whole image has it.
    const QRect limit(from.left - origin.h, from.top - origin.v, from.right - from.left, from.bottom - from.top);
    for (const raster::Span& s : spans) {
        for (int x = s.x0; x < s.x1; ++x) {
            double fx = 0, fy = 0;
            // Samples at the pixel's centre: at scale 2, destination columns 0 and 1 map to 0.25
            // and 0.75, both source column 0, and column 2 maps to 1.25, column 1.
            TransformPoint(&inverse, x + 0.5, s.y + 0.5, &fx, &fy);
            if (fx < from.left || fy < from.top || fx >= from.right || fy >= from.bottom) continue;
            // QRect::right() is the last column itself, not one past it. With origin 100, an fx of
            // 120.7 reads source column 20.
            const int px = std::clamp(static_cast<int>(std::floor(fx)) - origin.h, limit.left(), limit.right());
            const int py = std::clamp(static_cast<int>(std::floor(fy)) - origin.v, limit.top(), limit.bottom());
            const std::uint32_t raw = raster::LoadRaw(src, px, py);
            if (t.keyed && (raw & srcMask) == keyRaw) continue;
            const std::uint32_t argb = smooth ? raster::SampleBilinear(src, fx - origin.h, fy - origin.v, limit)
                                              : raster::ArgbOfNative(srcDepth, raw);
            const int dx = x - dst->bounds.left;
            const int dy = s.y - dst->bounds.top;
            // The pixel already there goes into the combination, so the destination is read before
            // it is written.
            raster::StoreRaw(dst, dx, dy, raster::CombinePixel(c, argb, raster::LoadRaw(dst, dx, dy)));
        }
    }
    return noErr;
}

}  // namespace tbx
