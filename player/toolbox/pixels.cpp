/*
 * Allocates pixel maps of 8, 16 or 32 bits and converts colours between them and 0xAARRGGBB.
 * NewPixMap puts one zeroed buffer under a QImage and points baseAddr at it, so the pixel
 * functions here and Qt work on the same memory. Pixels are addressed in the coordinates of the
 * map's bounds. Indexed maps all share one fixed palette, built at first use together with a table
 * that turns a colour into its nearest entry.
 */
#include "player/toolbox/pixels.h"

#include <QApplication>

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "player/toolbox/qt_application.h"
#include "player/toolbox/qt_storage.h"
#include "player/toolbox/user.h"

namespace tbx {
namespace {

struct Palette {
    std::array<std::uint32_t, 256> argb{};
    // Nearest index of every 5-5-5 colour.
    std::array<std::uint8_t, 32768> nearest{};
};

// Squared distance, which ranks colours as the true distance would without a root; alpha takes no
// part.
int Distance(std::uint32_t argb, int r, int g, int b) {
    const int dr = static_cast<int>((argb >> 16) & 0xFF) - r;
    const int dg = static_cast<int>((argb >> 8) & 0xFF) - g;
    const int db = static_cast<int>(argb & 0xFF) - b;
    return dr * dr + dg * dg + db * db;
}

// Entries 0 to 214 are the 6 × 6 × 6 cube from white downwards without its black, then come ten
// shades each of red, green, blue and grey (215, 225, 235, 245), and black at 255. The ramps hold
// the multiples of 0x11 that the cube steps leave out.
Palette BuildPalette() {
    Palette p;
    static constexpr int kCube[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
    static constexpr int kRamp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    int i = 0;
    for (int r : kCube)
        for (int g : kCube)
            for (int b : kCube) {
                if (i == 215) break;  // the cube's black is the palette's last entry
                p.argb[i++] = 0xFF000000u | (r << 16) | (g << 8) | b;
            }
    for (int k = 0; k < 10; ++k) p.argb[215 + k] = 0xFF000000u | (kRamp[k] << 16);
    for (int k = 0; k < 10; ++k) p.argb[225 + k] = 0xFF000000u | (kRamp[k] << 8);
    for (int k = 0; k < 10; ++k) p.argb[235 + k] = 0xFF000000u | kRamp[k];
    for (int k = 0; k < 10; ++k) p.argb[245 + k] = 0xFF000000u | (kRamp[k] * 0x010101);
    p.argb[255] = 0xFF000000u;
    // Each 5-bit part is spread over 0 to 255, so 31 becomes 255 and 25 becomes 205. The strict
    // comparison below lets the lowest index win a tie, and an exact match ends the search early.
    for (int c = 0; c < 32768; ++c) {
        const int r = ((c >> 10) & 31) * 255 / 31;
        const int g = ((c >> 5) & 31) * 255 / 31;
        const int b = (c & 31) * 255 / 31;
        int best = 0;
        int bestDistance = Distance(p.argb[0], r, g, b);
        for (int k = 1; k < 256 && bestDistance > 0; ++k) {
            const int d = Distance(p.argb[k], r, g, b);
            if (d < bestDistance) {
                best = k;
                bestDistance = d;
            }
        }
        p.nearest[c] = static_cast<std::uint8_t>(best);
    }
    return p;
}

// The search over 32768 colours runs once, on the first call; later calls return the same object.
const Palette& SystemPalette() {
    static const Palette palette = BuildPalette();
    return palette;
}

// Turns port coordinates into a column and row of the buffer. The right and bottom edges are
// outside: with left 10 and width 5, h may be 10 to 14. Use x and y only when the result is true.
inline bool Inside(const PixMap* pm, int h, int v, int& x, int& y) {
    if (!pm || !pm->baseAddr) return false;
    x = h - pm->bounds.left;
    y = v - pm->bounds.top;
    return x >= 0 && y >= 0 && x < pm->width && y < pm->height;
}

}  // namespace

// Depth 0 means the screen's own; a depth other than 8 or 32 gives the 16-bit format.
OSType PixelFormatForDepth(int depth) {
    if (depth == 0) depth = ScreenDepth();
    if (depth == 8) return k8IndexedPixelFormat;
    if (depth == 32) return k32BGRAPixelFormat;
    return k16LE555PixelFormat;
}

int DepthOfPixelFormat(OSType format) {
    switch (format) {
        case k8IndexedPixelFormat: return 8;
        case k16LE555PixelFormat: return 16;
        default: return 32;
    }
}

// A screen depth other than 8 or 16, such as 24, counts as 32.
int ScreenDepth() {
    const int depth = User().Screen().depth;
    return depth == 8 || depth == 16 ? depth : 32;
}

// The returned QImage shares the map's buffer, not a copy. Qt detaches a shared image on its first
// write, so painting on the returned value does not reach the map.
QImage ImageView(const PixMap* pm) {
    if (!pm || !pm->store) return QImage();
    return pm->store->image;
}

namespace {
std::int64_t g_pixelBytesLimit = 0;
}  // namespace

// Returns the previous limit so that a caller can put it back; zero or less means no limit.
std::int64_t SetPixelBytesLimit(std::int64_t bytes) { return std::exchange(g_pixelBytesLimit, bytes); }

PixMap* NewPixMap(const Rect& bounds, OSType format) {
    if (EmptyRect(bounds)) return nullptr;
    // Both 32-bit formats are stored alike, so a map asked for as ARGB reports BGRA afterwards.
    if (format == k32ARGBPixelFormat) format = k32BGRAPixelFormat;
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    // Counted in 64 bits and without the padding at the row ends.
    if (g_pixelBytesLimit > 0 &&
        std::int64_t{width} * height * (DepthOfPixelFormat(format) / 8) > g_pixelBytesLimit)
        return nullptr;
    auto* store = new (std::nothrow) PixelStore();
    if (!store) return nullptr;
    // Cleared memory from the system: a large picture costs nothing until
    // it is drawn into, where filling it would touch every page at once
    // (the better part of a second for a scene of a few thousand pixels a
    // side, which also held a stop asked for meanwhile).
    const auto rowBytes = static_cast<std::size_t>((width * DepthOfPixelFormat(format) + 31) / 32 * 4);
    // Zero bytes read as transparent in 32 bits, as black in 16 bits and as white in 8 bits, where
    // entry 0 is white.
    void* bytes = std::calloc(static_cast<std::size_t>(height), rowBytes);
    if (bytes)
        store->image = QImage(static_cast<uchar*>(bytes), width, height, static_cast<qsizetype>(rowBytes),
                              QtFormatOf(format), [](void* memory) { std::free(memory); }, bytes);
    if (store->image.isNull()) {
        // A null image has not taken over the buffer, so it is released here; after a failed
        // calloc the pointer is null, which free accepts.
        std::free(bytes);
        delete store;
        return nullptr;
    }
    if (format == k8IndexedPixelFormat) {
        QList<QRgb> table(256);
        for (int i = 0; i < 256; ++i) table[i] = SystemPalette().argb[i];
        store->image.setColorTable(table);
    }
    auto* pm = new PixMap();
    pm->bounds = bounds;
    pm->pixelFormat = format;
    pm->pixelSize = static_cast<std::int16_t>(DepthOfPixelFormat(format));
    pm->rowBytes = static_cast<std::int32_t>(store->image.bytesPerLine());
    // Nothing else shares the image yet, so bits() gives the calloc buffer itself and not a
    // detached copy.
    pm->baseAddr = store->image.bits();
    pm->width = width;
    pm->height = height;
    pm->store = store;
    return pm;
}

// Deleting the store drops its hold on the image; the buffer is freed with the last QImage sharing
// it, so a view taken earlier stays readable.
void DisposePixMap(PixMap* pm) {
    if (!pm) return;
    delete pm->store;
    delete pm;
}

// Moves only the coordinate system: the pixels stay where they are, and the same pixel answers to
// shifted h and v.
void OffsetPixMapBounds(PixMap* pm, int dh, int dv) {
    if (!pm) return;
    pm->bounds.left = static_cast<std::int16_t>(pm->bounds.left + dh);
    pm->bounds.right = static_cast<std::int16_t>(pm->bounds.right + dh);
    pm->bounds.top = static_cast<std::int16_t>(pm->bounds.top + dv);
    pm->bounds.bottom = static_cast<std::int16_t>(pm->bounds.bottom + dv);
}

RGBColor PaletteColor(std::uint8_t index) { return ColorOfArgb(SystemPalette().argb[index]); }

// Looks up the top five bits of each part, so inputs differing only in the low three give the same
// entry. 0xCC becomes 25, which the table treats as 205, close to the cube's 204.
std::uint8_t NearestPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return SystemPalette().nearest[((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3)];
}

// Outside the map the answer is opaque black. The 8-bit and 16-bit formats keep no alpha and read
// as opaque; 32-bit pixels return theirs as stored.
std::uint32_t ReadPixel(const PixMap* pm, int h, int v) {
    int x = 0;
    int y = 0;
    if (!Inside(pm, h, v, x, y)) return 0xFF000000u;
    const std::uint8_t* row = pm->baseAddr + static_cast<std::ptrdiff_t>(y) * pm->rowBytes;
    switch (pm->pixelSize) {
        case 8: return SystemPalette().argb[row[x]];
        case 16: {
            std::uint16_t w = 0;
            std::memcpy(&w, row + 2 * x, 2);
            // Repeating the top bits at the bottom fills the 8-bit range: 31 gives 248 + 7 = 255,
            // and 16 gives 128 + 4 = 132.
            const std::uint32_t r = (w >> 10) & 31, g = (w >> 5) & 31, b = w & 31;
            return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
        }
        default: {
            std::uint32_t p = 0;
            std::memcpy(&p, row + 4 * x, 4);
            return p;
        }
    }
}

// Writes outside the map are ignored. Alpha survives only in 32-bit maps, and nothing is blended:
// the pixel is replaced.
void WritePixel(PixMap* pm, int h, int v, std::uint32_t argb) {
    int x = 0;
    int y = 0;
    if (!Inside(pm, h, v, x, y)) return;
    std::uint8_t* row = pm->baseAddr + static_cast<std::ptrdiff_t>(y) * pm->rowBytes;
    switch (pm->pixelSize) {
        case 8:
            row[x] = NearestPaletteIndex(static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                         static_cast<std::uint8_t>(argb));
            break;
        case 16: {
            const std::uint16_t w = static_cast<std::uint16_t>((((argb >> 19) & 31) << 10) | (((argb >> 11) & 31) << 5) |
                                                               ((argb >> 3) & 31));
            std::memcpy(row + 2 * x, &w, 2);
            break;
        }
        default: std::memcpy(row + 4 * x, &argb, 4); break;
    }
}

std::uint32_t ArgbOfColor(const RGBColor& c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(c.red >> 8) << 16) | (static_cast<std::uint32_t>(c.green >> 8) << 8) |
           static_cast<std::uint32_t>(c.blue >> 8);
}

// Multiplying by 257 repeats the byte, 0x80 becoming 0x8080 and 0xFF becoming 0xFFFF, so
// ArgbOfColor gets the same part back by taking the high byte. Alpha is lost and comes back as
// 0xFF.
RGBColor ColorOfArgb(std::uint32_t argb) {
    return RGBColor{static_cast<std::uint16_t>(((argb >> 16) & 0xFF) * 257),
                    static_cast<std::uint16_t>(((argb >> 8) & 0xFF) * 257), static_cast<std::uint16_t>((argb & 0xFF) * 257)};
}

void FillPixMap(PixMap* pm, std::uint32_t argb) {
    if (!pm || !pm->baseAddr || pm->height <= 0) return;
    // The first row pixel by pixel, in the pixels' own format; the others
    // are its copies (a large window's port is filled at once so).
    for (int x = 0; x < pm->width; ++x) WritePixel(pm, pm->bounds.left + x, pm->bounds.top, argb);
    // Only the bytes that hold pixels are copied, not the row's padding.
    const auto used = static_cast<std::size_t>((pm->width * pm->pixelSize + 7) / 8);
    for (int y = 1; y < pm->height; ++y)
        std::memcpy(pm->baseAddr + static_cast<std::ptrdiff_t>(y) * pm->rowBytes, pm->baseAddr, used);
}

// Does nothing once an application object exists. The platform variable has to be set before the
// application is created, because Qt picks its platform plugin then; a value already set is kept.
void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    // Glyphs need the window system's font services; a program without a
    // display (tests, tools) gets the offscreen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A widget application, so that the Qt backends can still be installed.
    NewQtApplication();
}

}  // namespace tbx
