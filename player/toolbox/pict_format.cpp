/*
 * Reads a picture into 32-bit pixels and writes such pixels back as a picture. Reading tries the
 * data behind a 512-byte header first and then from its first byte; Parse walks the opcodes, hands
 * bitmap ones to ReadBitmapOp and DrawBitmap, which paint onto one white canvas the size of the
 * frame, and steps over the others by their length. Writing emits a version 2 picture of direct
 * pixel maps in side-by-side bands, packed with the PackBits that UnpackBits undoes. Numbers are
 * big-endian throughout. The reader and writer must agree on field order, the 8-byte and 250-byte
 * row thresholds and the even alignment of opcodes.
 */
#include "player/toolbox/pict_format.h"

#include <algorithm>
#include <array>

namespace tbx {
namespace {

// A bounds-checked big-endian cursor over data it does not own. The first read past the end clears
// ok_ for good; from then on numbers read as 0, Take gives null and the position stands still.
// Callers can therefore read a group of fields and test ok() once, before they act on the values.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size, std::size_t pos) : d_(data), n_(size), pos_(pos) {}
    bool ok() const { return ok_; }
    std::size_t pos() const { return pos_; }
    bool atEnd() const { return pos_ >= n_; }
    bool Need(std::size_t count) {
        // Testing count against n_ first keeps n_ - count from wrapping below zero. With 10 bytes
        // and the position at 8, a count of 4 fails because 8 > 6.
        if (!ok_ || count > n_ || pos_ > n_ - count) ok_ = false;
        return ok_;
    }
    std::uint8_t U8() { return Need(1) ? d_[pos_++] : 0; }
    std::uint16_t U16() {
        if (!Need(2)) return 0;
        const std::uint16_t v = static_cast<std::uint16_t>((d_[pos_] << 8) | d_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32() {
        // The high half is read in a statement of its own, because the order of two calls within
        // one expression would not be fixed.
        const std::uint32_t hi = U16();
        return (hi << 16) | U16();
    }
    void Skip(std::size_t count) {
        if (Need(count)) pos_ += count;
    }
    const std::uint8_t* Take(std::size_t count) {
        if (!Need(count)) return nullptr;
        const std::uint8_t* p = d_ + pos_;
        pos_ += count;
        return p;
    }
    // The order in the data is top, left, bottom, right.
    Rect ReadRect() {
        Rect r;
        r.top = S16();
        r.left = S16();
        r.bottom = S16();
        r.right = S16();
        return r;
    }
    // Evenness is measured from base, the picture's start, and not from the start of the data.
    void Align(std::size_t base) {
        if ((pos_ - base) & 1) Skip(1);
    }

private:
    const std::uint8_t* d_;
    std::size_t n_;
    std::size_t pos_;
    bool ok_ = true;
};

// Returns false so that callers can set the reason and leave in one statement; error may be null.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Pixels of one bitmap opcode, and where they go.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    Rect bounds;
    Rect srcRect;
    Rect dstRect;
};

// Copies srcRect, scaled to dstRect, onto the canvas by nearest pixel. Both rectangles are in the
// picture's own coordinates: subtracting the frame's corner gives canvas positions, subtracting
// the bounds' corner gives bitmap positions. Points outside either one are passed over, which
// leaves the canvas as it was there.
void DrawBitmap(const Bitmap& b, const Rect& frame, DecodedImage& canvas) {
    const int sw = b.srcRect.right - b.srcRect.left;
    const int sh = b.srcRect.bottom - b.srcRect.top;
    const int dw = b.dstRect.right - b.dstRect.left;
    const int dh = b.dstRect.bottom - b.dstRect.top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    for (int j = 0; j < dh; ++j) {
        const int cy = b.dstRect.top + j - frame.top;
        if (cy < 0 || cy >= canvas.height) continue;
        // Samples at the centre of the destination row, (j + 1/2) * sh / dh in whole numbers. With
        // sh 2 and dh 4, rows 0 to 3 take source rows 0, 0, 1, 1. The product needs 64 bits, since
        // both factors can exceed 65000.
        const int sy = b.srcRect.top + static_cast<int>((static_cast<std::int64_t>(2 * j + 1) * sh) / (2 * dh)) - b.bounds.top;
        if (sy < 0 || sy >= b.height) continue;
        for (int i = 0; i < dw; ++i) {
            const int cx = b.dstRect.left + i - frame.left;
            if (cx < 0 || cx >= canvas.width) continue;
            const int sx = b.srcRect.left + static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * sw) / (2 * dw)) - b.bounds.left;
            if (sx < 0 || sx >= b.width) continue;
            canvas.argb[static_cast<std::size_t>(cy) * canvas.width + cx] = b.argb[static_cast<std::size_t>(sy) * b.width + sx];
        }
    }
}

// Widens 5 bits to 8 by repeating the top bits below, so that the range ends stay exact: 31 gives
// 248 | 7 = 255, 0 stays 0, and 16 gives 128 | 4 = 132.
std::uint32_t Expand555(std::uint16_t w) {
    const std::uint32_t r = (w >> 10) & 31, g = (w >> 5) & 31, b = w & 31;
    return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
}

// The row size field: 14 bits under two flag bits in the classic form, 15
// bits under the pixel map flag in the wider form that rows of 16384 bytes
// or more need. The narrower reading wins when it holds a whole row of the
// bounds, so a classic picture with bit 14 set as a flag reads as before.
int RowBytes(std::uint16_t raw, int width, int pixelSize) {
    const int classic = raw & 0x3FFF;
    const int wide = raw & 0x7FFF;
    // For 5000 pixels of 32 bits, needed is 20000. The raw field 0xCE20 reads as 3616 in 14 bits,
    // too few, and as 20000 in 15, so the wide reading is taken.
    const std::int64_t needed = (static_cast<std::int64_t>(width) * pixelSize + 7) / 8;
    return classic < needed && wide >= needed ? wide : classic;
}

// Reads one bitmap opcode from just after its number: header, optional colour table, rectangles,
// optional mask region, then the rows. The opcode number decides the layout: 0x90 and 0x91 are
// unpacked, 0x98 and above packed, 0x9A and 0x9B direct colour without a table, and odd numbers
// carry a region. On false the reader may stand in mid-opcode, so the caller cannot go on from
// there.
bool ReadBitmapOp(Reader& r, int op, Bitmap& out, std::string* error) {
    const bool direct = op == 0x9A || op == 0x9B;
    const bool packed = op == 0x98 || op == 0x99 || direct;
    const bool withRegion = op & 1;
    if (direct) r.Skip(4);
    const std::uint16_t rowBytesRaw = r.U16();
    // A direct opcode is a pixel map whatever its flag says; for the others bit 15 tells a pixel
    // map from a plain one-bit bitmap, which has none of the fields below.
    const bool pixMap = direct || (rowBytesRaw & 0x8000);
    out.bounds = r.ReadRect();
    int packType = 0;
    int pixelSize = 1;
    int cmpCount = 1;
    std::array<std::uint32_t, 256> palette{};
    // Without a colour table, index 0 is white and the rest black, as a one-bit bitmap needs.
    palette.fill(0xFF000000u);
    palette[0] = 0xFFFFFFFFu;
    if (pixMap) {
        r.Skip(2);  // version
        packType = r.U16();
        r.Skip(4 + 4 + 4 + 2);  // pack size, resolutions, pixel type
        pixelSize = r.U16();
        cmpCount = r.U16();
        r.Skip(2 + 4 + 4 + 4);  // component size, plane bytes, table, reserved
        if (!direct) {
            r.Skip(4);
            const std::uint16_t flags = r.U16();
            // The table stores its number of entries less one.
            const int entries = r.U16() + 1;
            for (int i = 0; i < entries && r.ok(); ++i) {
                const std::uint16_t value = r.U16();
                const std::uint32_t red = r.U16() >> 8, green = r.U16() >> 8, blue = r.U16() >> 8;
                // With the flag set, entries are numbered by their position and the stored value
                // is ignored; otherwise the value names the slot.
                const int index = (flags & 0x8000) ? i : (value & 0xFF);
                if (index < 256) palette[static_cast<std::size_t>(index)] = 0xFF000000u | (red << 16) | (green << 8) | blue;
            }
        }
    }
    out.srcRect = r.ReadRect();
    out.dstRect = r.ReadRect();
    r.Skip(2);  // mode: every bitmap is copied
    if (withRegion) {
        const std::uint16_t size = r.U16();
        // The size counts its own two bytes and the region's 8-byte rectangle, so 10 is the least
        // possible. The region is stepped over and masks nothing.
        if (size < 10) return Fail(error, "bad mask region");
        r.Skip(size - 2u);
    }
    if (!r.ok()) return Fail(error, "truncated bitmap");
    out.width = out.bounds.right - out.bounds.left;
    out.height = out.bounds.bottom - out.bounds.top;
    if (out.width <= 0 || out.height <= 0) return Fail(error, "empty bitmap");
    // Checked in 64 bits and before the pixels are allocated, so a damaged rectangle cannot ask
    // for a huge buffer.
    if (static_cast<std::int64_t>(out.width) * out.height > kMaxPictPixels) return Fail(error, "bitmap too large");
    if (pixelSize != 1 && pixelSize != 2 && pixelSize != 4 && pixelSize != 8 && pixelSize != 16 && pixelSize != 32)
        return Fail(error, "unsupported pixel size");
    if (pixelSize == 32 && cmpCount != 3 && cmpCount != 4) return Fail(error, "unsupported components");
    const int rowBytes = RowBytes(rowBytesRaw, out.width, pixelSize);
    // Rows are read with their own sizes; short rows leave pixels white.
    const bool planar = pixelSize == 32 && (packType == 0 || packType == 4);
    out.argb.assign(static_cast<std::size_t>(out.width) * out.height, 0xFFFFFFFFu);
    std::vector<std::uint8_t> line;
    bool anyAlpha = false;
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* row = nullptr;
        std::size_t rowSize = 0;
        bool rawDirect = false;
        // Rows under 8 bytes are stored raw even in a packed opcode, with no count before them.
        // rawDirect then sends 32-bit pixels to the interleaved branch below in place of the
        // planar one.
        if (rowBytes < 8 || !packed || packType == 1) {
            row = r.Take(static_cast<std::size_t>(rowBytes));
            rowSize = static_cast<std::size_t>(rowBytes);
            rawDirect = true;
        } else if (pixelSize == 32 && packType == 2) {
            // Pack type 2 drops the unused byte of each pixel: three bytes a pixel, no count and
            // no compression.
            row = r.Take(static_cast<std::size_t>(out.width) * 3);
            rowSize = static_cast<std::size_t>(out.width) * 3;
        } else {
            // The packed length takes two bytes once the unpacked row is over 250 bytes, else one.
            const std::size_t count = rowBytes > 250 ? r.U16() : r.U8();
            const std::uint8_t* data = r.Take(count);
            if (!data) return Fail(error, "truncated row");
            // Planar rows hold just the components present, not the full row size: 100 pixels of 3
            // components unpack to 300 bytes although rowBytes is 400.
            const std::size_t expected = planar ? static_cast<std::size_t>(out.width) * cmpCount : static_cast<std::size_t>(rowBytes);
            // 16-bit pixels are packed in whole pixels, so runs repeat two bytes at a time.
            const int unit = pixelSize == 16 && (packType == 0 || packType == 3) ? 2 : 1;
            if (!UnpackBits(data, count, expected, unit, line)) return Fail(error, "bad packed row");
            row = line.data();
            rowSize = line.size();
        }
        if (!row) return Fail(error, "truncated row");
        std::uint32_t* dst = out.argb.data() + static_cast<std::size_t>(y) * out.width;
        for (int x = 0; x < out.width; ++x) {
            std::uint32_t p = 0xFFFFFFFFu;
            if (pixelSize <= 8) {
                const std::size_t bit = static_cast<std::size_t>(x) * pixelSize;
                const std::size_t byte = bit / 8;
                if (byte >= rowSize) break;
                // The leftmost pixel sits in the highest bits. With 2 bits a pixel, x = 1 starts
                // at bit 2 and needs a shift of 8 - 2 - 2 = 4.
                const int shift = 8 - pixelSize - static_cast<int>(bit % 8);
                p = palette[(row[byte] >> shift) & ((1 << pixelSize) - 1)];
            } else if (pixelSize == 16) {
                const std::size_t at = static_cast<std::size_t>(x) * 2;
                if (at + 1 >= rowSize) break;
                p = Expand555(static_cast<std::uint16_t>((row[at] << 8) | row[at + 1]));
            } else if (planar && !rawDirect) {
                const std::size_t w = static_cast<std::size_t>(out.width);
                const std::size_t base = cmpCount == 4 ? w : 0;
                const std::uint32_t a = cmpCount == 4 ? row[x] : 255;
                p = (a << 24) | (row[base + x] << 16) | (row[base + w + x] << 8) | row[base + 2 * w + x];
                anyAlpha |= a != 0;
            } else if (packType == 2 && !rawDirect) {
                const std::size_t at = static_cast<std::size_t>(x) * 3;
                p = 0xFF000000u | (row[at] << 16) | (row[at + 1] << 8) | row[at + 2];
            } else {
                // Interleaved pixels of four bytes; the first is alpha, or padding when there are
                // three components.
                const std::size_t at = static_cast<std::size_t>(x) * 4;
                if (at + 3 >= rowSize) break;
                const std::uint32_t a = cmpCount == 4 ? row[at] : 255;
                p = (a << 24) | (row[at + 1] << 16) | (row[at + 2] << 8) | row[at + 3];
                anyAlpha |= a != 0;
            }
            dst[x] = p;
        }
    }
    // Many writers leave the alpha component zero: such a picture is opaque.
    if (pixelSize == 32 && cmpCount == 4 && !anyAlpha)
        for (std::uint32_t& p : out.argb) p |= 0xFF000000u;
    return r.ok() || Fail(error, "truncated bitmap");
}

// Bytes of data after an opcode that is only skipped; -1 for the ones
// whose size the data itself gives (handled by the caller).
int FixedSize(int op) {
    switch (op) {
        case 0x00: case 0x1C: case 0x1E: case 0xFF: return 0;
        case 0x02: case 0x09: case 0x0A: case 0x10: return 8;
        case 0x03: case 0x05: case 0x08: case 0x0D: case 0x15: case 0x16: case 0x23: case 0xA0: return 2;
        case 0x04: return 1;
        case 0x06: case 0x07: case 0x0B: case 0x0C: case 0x0E: case 0x0F: case 0x21: return 4;
        case 0x1A: case 0x1B: case 0x1D: case 0x1F: case 0x22: return 6;
        case 0x20: return 8;
        case 0x0C00: return 24;
        default: break;
    }
    if (op >= 0x17 && op <= 0x19) return 0;
    if (op >= 0x30 && op <= 0x37) return 8;
    if (op >= 0x38 && op <= 0x3F) return 0;
    if (op >= 0x40 && op <= 0x47) return 8;
    if (op >= 0x48 && op <= 0x4F) return 0;
    if (op >= 0x50 && op <= 0x57) return 8;
    if (op >= 0x58 && op <= 0x5F) return 0;
    if (op >= 0x60 && op <= 0x67) return 12;
    if (op >= 0x68 && op <= 0x6F) return 4;
    if (op >= 0x78 && op <= 0x7F) return 0;
    if (op >= 0x88 && op <= 0x8F) return 0;
    if (op >= 0xB0 && op <= 0xCF) return 0;
    // The high byte gives the length in words: 0x0200 to 0x02FF carry 4 bytes. The one-byte
    // opcodes of version 1 never get this far.
    if (op >= 0x0100 && op <= 0x7FFF) return (op >> 8) * 2;
    if (op >= 0x8000 && op <= 0x80FF) return 0;
    return -1;
}

// Steps over an opcode that draws nothing this reader keeps.
bool SkipOpcode(Reader& r, int op, bool v2, std::string* error) {
    // In version 1 the version opcode is followed by a single byte.
    if (op == 0x11 && !v2) {
        r.Skip(1);
    } else if (const int fixed = FixedSize(op); fixed >= 0) {
        r.Skip(static_cast<std::size_t>(fixed));
    } else if (op == 0x01 || (op >= 0x70 && op <= 0x77) || (op >= 0x80 && op <= 0x87)) {
        const std::uint16_t n = r.U16();  // counts itself
        if (n < 2) return Fail(error, "bad region or polygon");
        r.Skip(n - 2u);
    } else if (op == 0x28) {
        r.Skip(4);
        r.Skip(r.U8());
    } else if (op == 0x29 || op == 0x2A) {
        r.Skip(1);
        r.Skip(r.U8());
    } else if (op == 0x2B) {
        r.Skip(2);
        r.Skip(r.U8());
    } else if (op == 0xA1) {
        r.Skip(2);
        r.Skip(r.U16());
    } else if ((op >= 0x24 && op <= 0x27) || op == 0x2C || op == 0x2D || op == 0x2E || op == 0x2F ||
               (op >= 0x92 && op <= 0x97) || (op >= 0x9C && op <= 0x9F) || (op >= 0xA2 && op <= 0xAF)) {
        r.Skip(r.U16());
    } else if ((op >= 0xD0 && op <= 0xFE) || op >= 0x8100) {
        r.Skip(r.U32());
    } else {
        return Fail(error, "unsupported opcode");
    }
    return r.ok() || Fail(error, "picture ends early");
}

// Decodes one picture that starts at offset. out is assigned only on success, so ReadPict can try
// a second offset after a failure without clearing anything.
bool Parse(const std::uint8_t* data, std::size_t size, std::size_t offset, DecodedImage& out, std::string* error) {
    Reader r(data, size, offset);
    r.Skip(2);  // size of old pictures, not reliable
    const Rect frame = r.ReadRect();
    if (!r.ok() || EmptyRect(frame)) return Fail(error, "no picture frame");
    bool v2 = false;
    // Version 1 is only peeked at, since its two bytes are the one-byte opcode 0x11 and the number
    // 1. If they do not match, the same position is read again as the two words of version 2.
    if (r.Need(2) && data[r.pos()] == 0x11 && data[r.pos() + 1] == 0x01) {
        r.Skip(2);
    } else if (r.U16() == 0x0011 && r.U16() == 0x02FF) {
        v2 = true;
    } else {
        return Fail(error, "not a picture");
    }
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    if (static_cast<std::int64_t>(width) * height > kMaxPictPixels) return Fail(error, "picture too large");
    DecodedImage canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.argb.assign(static_cast<std::size_t>(width) * height, 0xFFFFFFFFu);
    bool drawn = false;
    // A picture cut short or damaged after a bitmap keeps what was drawn.
    std::string why;
    for (;;) {
        // Version 2 opcodes start on even offsets, while packed rows and counted text can end on
        // odd ones.
        if (v2) r.Align(offset);
        if (r.atEnd()) {
            if (!drawn) why = "picture ends early";
            break;
        }
        const int op = v2 ? r.U16() : r.U8();
        if (!r.ok()) {
            why = "picture ends early";
            break;
        }
        if (op == 0xFF) break;
        if (op == 0x90 || op == 0x91 || op == 0x98 || op == 0x99 || op == 0x9A || op == 0x9B) {
            Bitmap b;
            // A bitmap that fails is not drawn at all, even if some of its rows were read; earlier
            // ones stay on the canvas.
            if (!ReadBitmapOp(r, op, b, &why)) break;
            DrawBitmap(b, frame, canvas);
            drawn = true;
        } else if (!SkipOpcode(r, op, v2, &why)) {
            break;
        }
    }
    // The reason for stopping counts only when nothing was drawn. An end opcode reached without a
    // bitmap leaves why empty, hence the fallback text.
    if (!drawn) return Fail(error, why.empty() ? "no bitmap in the picture" : why.c_str());
    out = std::move(canvas);
    return true;
}

void Put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(static_cast<std::uint8_t>(x >> 8));
    v.push_back(static_cast<std::uint8_t>(x));
}

void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    Put16(v, x >> 16);
    Put16(v, x & 0xFFFF);
}

void PutRect(std::vector<std::uint8_t>& v, int top, int left, int bottom, int right) {
    Put16(v, static_cast<std::uint16_t>(top));
    Put16(v, static_cast<std::uint16_t>(left));
    Put16(v, static_cast<std::uint16_t>(bottom));
    Put16(v, static_cast<std::uint16_t>(right));
}

// One 0x9A opcode: columns [left, right) of the image as a 32-bit direct
// pixel map, packed by component planes. Rows of 16384 bytes or more take
// the wider row size form.
void PutDirectPixMap(std::vector<std::uint8_t>& v, const DecodedImage& image, int left, int right) {
    const int w = right - left;
    const int h = image.height;
    Put16(v, 0x009A);
    Put32(v, 0x000000FF);
    // Bit 15 is taken by the pixel map flag, so w must stay below 8192 for the row size to fit.
    const int rowBytes = w * 4;
    // False only for a band one pixel wide, whose 4-byte rows are written raw with pack type 1.
    const bool packed = rowBytes >= 8;
    Put16(v, static_cast<std::uint32_t>(rowBytes) | 0x8000);
    PutRect(v, 0, left, h, right);
    Put16(v, 0);                    // version
    Put16(v, packed ? 4 : 1);       // pack type
    Put32(v, 0);                    // pack size
    Put32(v, 0x00480000);
    Put32(v, 0x00480000);
    Put16(v, 16);                   // direct RGB
    Put16(v, 32);
    Put16(v, 3);
    Put16(v, 8);
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, 0);
    // Source and destination equal the bounds in whole-image coordinates, so the band is drawn
    // unscaled at its own place beside the others.
    PutRect(v, 0, left, h, right);
    PutRect(v, 0, left, h, right);
    Put16(v, 0);  // srcCopy
    std::vector<std::uint8_t> planes(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = image.argb.data() + static_cast<std::size_t>(y) * image.width + left;
        if (!packed) {
            for (int x = 0; x < w; ++x) Put32(v, row[x] & 0xFFFFFFu);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            planes[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(row[x] >> 16);
            planes[static_cast<std::size_t>(w + x)] = static_cast<std::uint8_t>(row[x] >> 8);
            planes[static_cast<std::size_t>(2 * w + x)] = static_cast<std::uint8_t>(row[x]);
        }
        const std::vector<std::uint8_t> bytes = PackBits(planes.data(), planes.size(), 1);
        // 62 pixels make 248 bytes and a one-byte count; 63 make 252 and a two-byte count.
        if (rowBytes > 250)
            Put16(v, static_cast<std::uint32_t>(bytes.size()));
        else
            v.push_back(static_cast<std::uint8_t>(bytes.size()));
        v.insert(v.end(), bytes.begin(), bytes.end());
    }
}

}  // namespace

// Packs greedily into runs and literals of up to 128 units of `unit` bytes. With unit 1, A A B C C
// becomes FF A, 00 B, FF C. Bytes left over after the last whole unit are not written.
std::vector<std::uint8_t> PackBits(const std::uint8_t* data, std::size_t size, int unit) {
    std::vector<std::uint8_t> out;
    const std::size_t units = size / static_cast<std::size_t>(unit);
    auto same = [&](std::size_t a, std::size_t b) {
        return std::equal(data + a * unit, data + (a + 1) * unit, data + b * unit);
    };
    std::size_t i = 0;
    while (i < units) {
        std::size_t run = 1;
        while (i + run < units && run < 128 && same(i, i + run)) ++run;
        if (run >= 2) {
            // The count byte is 1 - run as a signed byte: a run of 3 gives 254, that is -2, and
            // 128 gives 129, that is -127. The value -128 is thus not produced.
            out.push_back(static_cast<std::uint8_t>(257 - run));
            out.insert(out.end(), data + i * unit, data + (i + 1) * unit);
            i += run;
            continue;
        }
        // The unit at i is known to differ from the next, so it is literal. The literal then stops
        // short of a unit equal to its successor, leaving the pair to be packed as a run.
        std::size_t lit = 1;
        while (i + lit < units && lit < 128 && !(i + lit + 1 < units && same(i + lit, i + lit + 1))) ++lit;
        out.push_back(static_cast<std::uint8_t>(lit - 1));
        out.insert(out.end(), data + i * unit, data + (i + lit) * unit);
        i += lit;
    }
    return out;
}

// Succeeds only when the units add up to exactly `expected` bytes; an item that would overshoot or
// lacks its data fails. Input left after the last needed byte is ignored. On false, out may hold
// part of the row.
bool UnpackBits(const std::uint8_t* data, std::size_t size, std::size_t expected, int unit, std::vector<std::uint8_t>& out) {
    out.clear();
    out.reserve(expected);
    std::size_t i = 0;
    while (i < size && out.size() < expected) {
        const int n = static_cast<std::int8_t>(data[i++]);
        // A count byte of -128 stands alone, with no data after it.
        if (n == -128) continue;
        if (n >= 0) {
            const std::size_t count = static_cast<std::size_t>(n + 1) * unit;
            if (count > size - i || out.size() + count > expected) return false;
            out.insert(out.end(), data + i, data + i + count);
            i += count;
        } else {
            const std::size_t times = static_cast<std::size_t>(1 - n);
            if (static_cast<std::size_t>(unit) > size - i || out.size() + times * unit > expected) return false;
            for (std::size_t k = 0; k < times; ++k) out.insert(out.end(), data + i, data + i + unit);
            i += static_cast<std::size_t>(unit);
        }
    }
    return out.size() == expected;
}

bool LooksLikePict(const std::uint8_t* data, std::size_t size) {
    for (std::size_t offset : {static_cast<std::size_t>(512), static_cast<std::size_t>(0)}) {
        // Two bytes of size, eight of frame and four of version are the least that can be judged.
        if (size < offset + 14) continue;
        const std::uint8_t* p = data + offset + 2;
        auto s16 = [&](int k) { return static_cast<std::int16_t>((p[2 * k] << 8) | p[2 * k + 1]); };
        const Rect frame{s16(0), s16(1), s16(2), s16(3)};
        if (EmptyRect(frame)) continue;
        const std::uint8_t* v = p + 8;
        if ((v[0] == 0x11 && v[1] == 0x01) || (v[0] == 0x00 && v[1] == 0x11 && v[2] == 0x02 && v[3] == 0xFF)) return true;
    }
    return false;
}

bool ReadPict(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string* error) {
    if (!data) return Fail(error, "no data");
    std::string first;
    if (size >= 512 + 14 && Parse(data, size, 512, out, &first)) return true;
    std::string second;
    if (Parse(data, size, 0, out, &second)) return true;
    // The attempt behind the header gives the reason when it was made; otherwise the one from the
    // first byte does.
    if (error) *error = first.empty() ? second : first;
    return false;
}

std::vector<std::uint8_t> WritePict(const DecodedImage& image) {
    std::vector<std::uint8_t> v(512, 0);
    const int w = image.width;
    const int h = image.height;
    // Rectangles hold signed 16-bit numbers, which limits both sides to 32767. An empty result
    // means that the image could not be written.
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767 || image.argb.size() < static_cast<std::size_t>(w) * h) return {};
    const std::size_t start = v.size();
    Put16(v, 0);  // size, set below
    PutRect(v, 0, 0, h, w);
    Put16(v, 0x0011);
    Put16(v, 0x02FF);
    // The 24 bytes up to the default hilite opcode are this opcode's data, the length FixedSize
    // gives for it.
    Put16(v, 0x0C00);
    Put16(v, 0xFFFE);  // extended version 2
    Put16(v, 0);
    Put32(v, 0x00480000);  // 72 dots an inch
    Put32(v, 0x00480000);
    PutRect(v, 0, 0, h, w);
    Put32(v, 0);
    Put16(v, 0x001E);  // default hilite
    Put16(v, 0x0001);  // clip to the frame
    Put16(v, 10);
    PutRect(v, 0, 0, h, w);
    // A row of 4 × width bytes must fit the row size field: wider pictures
    // are written as side-by-side bands, each a pixel map of its own.
    for (int left = 0; left < w; left += kMaxPictBandWidth) {
        if ((v.size() - start) & 1) v.push_back(0);
        PutDirectPixMap(v, image, left, std::min(w, left + kMaxPictBandWidth));
    }
    if ((v.size() - start) & 1) v.push_back(0);
    Put16(v, 0x00FF);
    // The field keeps just the low 16 bits of the size, measured without the 512-byte header;
    // Parse skips it.
    const std::size_t picSize = v.size() - start;
    v[start] = static_cast<std::uint8_t>(picSize >> 8);
    v[start + 1] = static_cast<std::uint8_t>(picSize);
    return v;
}

}  // namespace tbx
