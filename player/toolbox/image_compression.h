#pragma once
// Image descriptions, transformation matrices and image decompression: a
// PixMap's pixels drawn into another PixMap through a rectangle mapping or
// a matrix (scaling, rotation about a point, skew, and their
// concatenation), with a transfer mode (alpha modes included), the current
// port's colours and a mask region.
//
// Matrices are QuickTime's 3 × 3 records of 16.16 fixed numbers (the last
// column 2.30): a point (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty)
// with a = [0][0], b = [0][1], c = [1][0], d = [1][1], tx = [2][0],
// ty = [2][1]. Each call appends its transformation after the matrix's
// own. Rotation by positive degrees turns clockwise on the screen (y runs
// down): 90 degrees takes a point right of the centre below it.
//
// Source coordinates are the image's: pixel (0, 0) is its top-left pixel,
// whatever the source PixMap's bounds. Destination coordinates are the
// destination PixMap's. A destination pixel takes the source pixel under
// its centre (accuracy below codecHighQuality) or a bilinear mix of the
// four nearest (from codecHighQuality).

#include <cstdint>

#include "player/toolbox/gworld.h"
#include "player/toolbox/region.h"

namespace tbx {

using Fixed = std::int32_t;
using Fract = std::int32_t;
inline constexpr Fixed fixed1 = 0x10000;
inline constexpr Fract fract1 = 0x40000000;

Fixed FixRatio(int numerator, int denominator);
Fixed Long2Fix(std::int32_t value);
// Rounded to the nearest integer.
std::int32_t Fix2Long(Fixed value);
Fixed X2Fix(double value);
double Fix2X(Fixed value);

struct MatrixRecord {
    Fixed matrix[3][3] = {};
};

void SetIdentityMatrix(MatrixRecord* m);
void TranslateMatrix(MatrixRecord* m, Fixed dx, Fixed dy);
void ScaleMatrix(MatrixRecord* m, Fixed sx, Fixed sy, Fixed aboutX, Fixed aboutY);
void RotateMatrix(MatrixRecord* m, Fixed degrees, Fixed aboutX, Fixed aboutY);
// x' = x + skewX·y, y' = y + skewY·x about the point.
void SkewMatrix(MatrixRecord* m, Fixed skewX, Fixed skewY, Fixed aboutX, Fixed aboutY);
// m becomes the mapping of src onto dst (edges onto edges).
void RectMatrix(MatrixRecord* m, const Rect* src, const Rect* dst);
// b = a then b.
void ConcatMatrix(const MatrixRecord* a, MatrixRecord* b);
bool InverseMatrix(const MatrixRecord* m, MatrixRecord* inverse);
// Where a point lands (in doubles).
void TransformPoint(const MatrixRecord* m, double x, double y, double* outX, double* outY);

struct ImageDescription {
    std::int32_t idSize = 86;
    OSType cType = 0x72617720;  // 'raw '
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t depth = 0;
    std::int32_t dataSize = 0;
    Fixed hRes = 72 * fixed1;
    Fixed vRes = 72 * fixed1;
};
using ImageDescriptionHandle = ImageDescription*;

OSErr MakeImageDescriptionForPixMap(PixMapHandle pixels, ImageDescriptionHandle* description);
void DisposeImageDescription(ImageDescriptionHandle description);

inline constexpr OSErr codecBadDataErr = -8969;

// Accuracy (and importer quality): below codecHighQuality the nearest
// pixel, from it a bilinear mix.
inline constexpr std::uint32_t codecLowQuality = 0x100;
inline constexpr std::uint32_t codecNormalQuality = 0x200;
inline constexpr std::uint32_t codecHighQuality = 0x300;
inline constexpr std::uint32_t codecMaxQuality = 0x3FF;
inline constexpr std::uint32_t codecLosslessQuality = 0x400;

// The source rectangle (whole image when null) onto the destination
// rectangle (the same when null).
OSErr DecompressImage(PixMapHandle source, ImageDescriptionHandle description, PixMapHandle destination,
                      const Rect* srcRect, const Rect* dstRect, int mode, RgnHandle mask);
// The source rectangle through the matrix (identity when null).
OSErr FDecompressImage(PixMapHandle source, ImageDescriptionHandle description, PixMapHandle destination,
                       const Rect* srcRect, const MatrixRecord* matrix, int mode, RgnHandle mask, std::uint32_t accuracy);
// The same from a source holding part of the image: its first pixel is the
// image's pixel at origin, and the source rectangle and the matrix keep the
// whole image's coordinates. What lies outside the part is not drawn.
OSErr FDecompressImagePart(PixMapHandle source, ImageDescriptionHandle description, Point origin,
                           PixMapHandle destination, const Rect* srcRect, const MatrixRecord* matrix, int mode,
                           RgnHandle mask, std::uint32_t accuracy);

}  // namespace tbx
