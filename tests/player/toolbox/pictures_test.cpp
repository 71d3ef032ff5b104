#include "player/toolbox/pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/pict_format.h"
#include "support/player/temp_dir.h"

// Its own namespace: the toolbox's tests are compiled as one batch.
namespace pictures_test {

namespace {

using drawtest::kBlack;
using drawtest::kWhite;
using drawtest::World;
using tbx::MakeRect;
using tbx::Rect;

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

void Put16(std::vector<std::uint8_t>& v, int x) {
    v.push_back(static_cast<std::uint8_t>(x >> 8));
    v.push_back(static_cast<std::uint8_t>(x));
}

tbx::DecodedImage Gradient(int w, int h) {
    tbx::DecodedImage img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.argb.push_back(0xFF000000u | static_cast<std::uint32_t>((x * 7) & 255) << 16 |
                               static_cast<std::uint32_t>((y * 13) & 255) << 8 | static_cast<std::uint32_t>((x * y) & 255));
    return img;
}

TEST(PackBits, RoundTripsInBytesAndWords) {
    std::vector<std::uint8_t> data;
    std::uint32_t seed = 7;
    for (int i = 0; i < 700; ++i) {
        seed = seed * 1103515245u + 12345u;
        data.push_back(i % 50 < 20 ? 0xAA : static_cast<std::uint8_t>(seed >> 16));
    }
    for (int unit : {1, 2}) {
        const auto packed = tbx::PackBits(data.data(), data.size(), unit);
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(tbx::UnpackBits(packed.data(), packed.size(), data.size(), unit, back)) << unit;
        EXPECT_EQ(back, data) << unit;
        EXPECT_LT(packed.size(), data.size() + data.size() / 64 + 2);
    }
    std::vector<std::uint8_t> out;
    // A run that would pass the row, and a literal that runs out.
    const auto overflow = Bytes({0xFD, 0x11});  // 4 copies
    EXPECT_FALSE(tbx::UnpackBits(overflow.data(), overflow.size(), 3, 1, out));
    const auto shortLiteral = Bytes({0x05, 1, 2});
    EXPECT_FALSE(tbx::UnpackBits(shortLiteral.data(), shortLiteral.size(), 6, 1, out));
}

TEST(Pict, WrittenPicturesReadBackExactly) {
    for (auto [w, h] : {std::pair{3, 2}, std::pair{1, 4}, std::pair{300, 3}}) {
        const tbx::DecodedImage img = Gradient(w, h);
        const auto bytes = tbx::WritePict(img);
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(tbx::LooksLikePict(bytes.data(), bytes.size()));
        tbx::DecodedImage back;
        std::string error;
        ASSERT_TRUE(tbx::ReadPict(bytes.data(), bytes.size(), back, &error)) << error;
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.argb, img.argb) << w;
        // Without the 512-byte header too.
        tbx::DecodedImage bare;
        ASSERT_TRUE(tbx::ReadPict(bytes.data() + 512, bytes.size() - 512, bare, &error)) << error;
        EXPECT_EQ(bare.argb, img.argb);
    }
}

// Rows of 16384 bytes or more do not fit the classic 14-bit row size: the
// writer takes the wider form (and bands past it), the reader reads them.
TEST(Pict, WidePicturesRoundTrip) {
    for (const int w : {4095, 4096, 4159, 4160, 8191, 8192, 9000}) {
        SCOPED_TRACE(w);
        const tbx::DecodedImage img = Gradient(w, 3);
        const auto bytes = tbx::WritePict(img);
        ASSERT_FALSE(bytes.empty());
        tbx::DecodedImage back;
        std::string error;
        ASSERT_TRUE(tbx::ReadPict(bytes.data(), bytes.size(), back, &error)) << error;
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, 3);
        EXPECT_TRUE(back.argb == img.argb);
    }
}

// A version-2 picture of one opcode, without the file header.
std::vector<std::uint8_t> Picture(int w, int h, const std::vector<std::uint8_t>& op) {
    std::vector<std::uint8_t> v;
    Put16(v, 0);
    Put16(v, 0), Put16(v, 0), Put16(v, h), Put16(v, w);
    Put16(v, 0x0011), Put16(v, 0x02FF);
    Put16(v, 0x0C00);
    for (int i = 0; i < 24; ++i) v.push_back(0);
    v.insert(v.end(), op.begin(), op.end());
    if (v.size() & 1) v.push_back(0);
    Put16(v, 0x00FF);
    return v;
}

// A 0x9A opcode: one row of four 16-bit pure red pixels, packed by words,
// drawn 2 × onto (0, 0, 2, 8).
std::vector<std::uint8_t> DirectOp16() {
    std::vector<std::uint8_t> direct;
    Put16(direct, 0x009A);
    for (int i = 0; i < 3; ++i) direct.push_back(0);
    direct.push_back(0xFF);
    Put16(direct, 0x8000 | 8);
    Put16(direct, 0), Put16(direct, 0), Put16(direct, 1), Put16(direct, 4);
    Put16(direct, 0), Put16(direct, 3);
    for (int i = 0; i < 14; ++i) direct.push_back(0);
    Put16(direct, 16), Put16(direct, 3), Put16(direct, 5);
    for (int i = 0; i < 12; ++i) direct.push_back(0);
    Put16(direct, 0), Put16(direct, 0), Put16(direct, 1), Put16(direct, 4);
    Put16(direct, 0), Put16(direct, 0), Put16(direct, 2), Put16(direct, 8);
    Put16(direct, 0);
    direct.insert(direct.end(), {3, 0xFD, 0x7C, 0x00});  // four pure red words
    return direct;
}

// A 0x9A opcode of one 32-bit row, `width` pixels of one colour, unpacked
// (pack type 1), whose row size field is written as given.
std::vector<std::uint8_t> DirectOp32(int width, std::uint16_t rowBytesField, std::uint32_t rgb) {
    std::vector<std::uint8_t> op;
    Put16(op, 0x009A);
    for (int i = 0; i < 3; ++i) op.push_back(0);
    op.push_back(0xFF);
    Put16(op, rowBytesField);
    Put16(op, 0), Put16(op, 0), Put16(op, 1), Put16(op, width);
    Put16(op, 0), Put16(op, 1);  // version, pack type 1: rows as they are
    for (int i = 0; i < 14; ++i) op.push_back(0);
    Put16(op, 32), Put16(op, 3), Put16(op, 8);
    for (int i = 0; i < 12; ++i) op.push_back(0);
    for (int k = 0; k < 2; ++k) Put16(op, 0), Put16(op, 0), Put16(op, 1), Put16(op, width);
    Put16(op, 0);
    for (int x = 0; x < width; ++x) {
        op.push_back(0);
        op.push_back(static_cast<std::uint8_t>(rgb >> 16));
        op.push_back(static_cast<std::uint8_t>(rgb >> 8));
        op.push_back(static_cast<std::uint8_t>(rgb));
    }
    // Row sizes past the pixels: the padding the field announces.
    const int padding = ((rowBytesField & 0x3FFF) >= width * 4 ? (rowBytesField & 0x3FFF) : (rowBytesField & 0x7FFF)) -
                        width * 4;
    op.insert(op.end(), static_cast<std::size_t>(padding), 0);
    return op;
}

TEST(Pict, RowSizeFieldInBothForms) {
    struct Case {
        const char* label;
        int width;
        std::uint16_t field;
    };
    const Case cases[] = {
        {"classic", 3, 0x8000 | 12},
        {"classic with padding", 3, 0x8000 | 16},
        // Bit 14 as a flag: the classic size holds the row, so it is the size.
        {"classic with bit 14 set", 3, 0xC000 | 12},
        {"wider form, 4096 pixels", 4096, 0x8000 | 16384},
        {"wider form, 5000 pixels", 5000, 0x8000 | 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto pict = Picture(c.width, 1, DirectOp32(c.width, c.field, 0x123456));
        tbx::DecodedImage img;
        std::string error;
        ASSERT_TRUE(tbx::ReadPict(pict.data(), pict.size(), img, &error)) << error;
        ASSERT_EQ(img.width, c.width);
        EXPECT_EQ(img.argb.front(), 0xFF123456u);
        EXPECT_EQ(img.argb.back(), 0xFF123456u);
    }
}

TEST(Pict, ReadsBitMapsAndIndexedAndWordPackedPixMaps) {
    // 0x90: a 1-bit bit map, 4 × 2, unpacked rows of 2 bytes.
    std::vector<std::uint8_t> bits;
    Put16(bits, 0x0090);
    Put16(bits, 2);
    Put16(bits, 0), Put16(bits, 0), Put16(bits, 2), Put16(bits, 4);
    for (int k = 0; k < 2; ++k) Put16(bits, 0), Put16(bits, 0), Put16(bits, 2), Put16(bits, 4);
    Put16(bits, 0);
    bits.insert(bits.end(), {0xA0, 0x00, 0x50, 0x00});
    tbx::DecodedImage img;
    std::string error;
    auto pict = Picture(4, 2, bits);
    ASSERT_TRUE(tbx::ReadPict(pict.data(), pict.size(), img, &error)) << error;
    EXPECT_EQ(img.argb, (std::vector<std::uint32_t>{0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF,
                                                     0xFF000000, 0xFFFFFFFF, 0xFF000000}));
    // 0x98: an 8-bit pixel map with a two-colour table, rows of 8 bytes packed.
    std::vector<std::uint8_t> indexed;
    Put16(indexed, 0x0098);
    Put16(indexed, 0x8000 | 8);
    Put16(indexed, 0), Put16(indexed, 0), Put16(indexed, 1), Put16(indexed, 8);
    Put16(indexed, 0), Put16(indexed, 0);  // version, pack type
    for (int i = 0; i < 4 + 4 + 4 + 2; ++i) indexed.push_back(0);
    Put16(indexed, 8), Put16(indexed, 1), Put16(indexed, 8);
    for (int i = 0; i < 12; ++i) indexed.push_back(0);
    for (int i = 0; i < 4; ++i) indexed.push_back(0);  // seed
    Put16(indexed, 0), Put16(indexed, 1);               // flags, two entries
    Put16(indexed, 0), Put16(indexed, 0xFFFF), Put16(indexed, 0), Put16(indexed, 0);
    Put16(indexed, 7), Put16(indexed, 0), Put16(indexed, 0), Put16(indexed, 0xFFFF);
    for (int k = 0; k < 2; ++k) Put16(indexed, 0), Put16(indexed, 0), Put16(indexed, 1), Put16(indexed, 8);
    Put16(indexed, 0);
    indexed.insert(indexed.end(), {4, 0xFD, 0x00, 0xFD, 0x07});  // packed: 4 × 0, 4 × 7
    auto pict8 = Picture(8, 1, indexed);
    ASSERT_TRUE(tbx::ReadPict(pict8.data(), pict8.size(), img, &error)) << error;
    EXPECT_EQ(img.argb[0], 0xFFFF0000u);
    EXPECT_EQ(img.argb[7], 0xFF0000FFu);
    // 0x9A: 16-bit direct pixels, packed by words, drawn scaled 2 ×.
    const std::vector<std::uint8_t> direct = DirectOp16();
    auto pict16 = Picture(8, 2, direct);
    ASSERT_TRUE(tbx::ReadPict(pict16.data(), pict16.size(), img, &error)) << error;
    EXPECT_EQ(img.argb.size(), 16u);
    for (std::uint32_t p : img.argb) EXPECT_EQ(p, 0xFFFF0000u);
}

TEST(Pict, BadInputIsRefusedWithoutReadingPastIt) {
    const auto bytes = tbx::WritePict(Gradient(20, 6));
    tbx::DecodedImage img;
    // Every truncation: refused, or read whole when the bitmap was whole.
    const tbx::DecodedImage original = Gradient(20, 6);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        img = tbx::DecodedImage();
        if (tbx::ReadPict(part.data(), part.size(), img)) {
            EXPECT_GE(n, bytes.size() - 3);
            EXPECT_EQ(img.width, 20) << n;
            EXPECT_TRUE(img.argb == original.argb) << n;
        }
    }
    // Scrambled bytes never read outside the input (the leak and address
    // checkers watch this under SANITIZE).
    std::uint32_t seed = 1;
    const std::vector<std::uint8_t> bases[] = {bytes, Picture(8, 2, DirectOp16())};
    for (const auto& base : bases) {
        for (int round = 0; round < 400; ++round) {
            auto copy = base;
            for (int k = 0; k < 1 + round % 6; ++k) {
                seed = seed * 1103515245u + 12345u;
                copy[(seed >> 8) % copy.size()] = static_cast<std::uint8_t>(seed >> 20);
            }
            tbx::ReadPict(copy.data(), copy.size(), img);
        }
    }
    // A frame too large for memory, and a picture with no bitmap.
    auto huge = Picture(32000, 32000, {});
    std::string error;
    EXPECT_FALSE(tbx::ReadPict(huge.data(), huge.size(), img, &error));
    EXPECT_EQ(error, "picture too large");
    auto empty = Picture(10, 10, Bytes({0x00, 0x1E}));
    EXPECT_FALSE(tbx::ReadPict(empty.data(), empty.size(), img, &error));
    EXPECT_FALSE(tbx::ReadPict(nullptr, 0, img));
}

// What a bitmap drew stays when the picture is cut short or damaged after
// it, in the reader and in the importer that uses it.
TEST(Pict, PictureCutShortAfterItsBitmapKeepsIt) {
    const tbx::DecodedImage original = Gradient(6, 4);
    auto whole = tbx::WritePict(original);
    ASSERT_GE(whole.size(), 2u);
    // Without its end opcode, plus the first bytes of a comment (0xA1: kind,
    // then a length that runs past the data), or an opcode no picture has.
    whole.resize(whole.size() - 2);
    const std::vector<std::vector<std::uint8_t>> tails = {
        {}, {0x00}, {0x00, 0xA1}, {0x00, 0xA1, 0x00, 0x64, 0x01, 0x00, 0x12}, {0x00, 0x0A, 0x00}, {0x00, 0x12, 0x00, 0x00}};
    lv6test::TempDir dir;
    int n = 0;
    for (const auto& tail : tails) {
        SCOPED_TRACE(++n);
        auto bytes = whole;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        tbx::DecodedImage img;
        std::string error;
        ASSERT_TRUE(tbx::ReadPict(bytes.data(), bytes.size(), img, &error)) << error;
        EXPECT_EQ(img.width, 6);
        EXPECT_EQ(img.height, 4);
        EXPECT_TRUE(img.argb == original.argb);

        const std::string path = dir / ("cut" + std::to_string(n) + ".pct");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        tbx::GraphicsImportComponent gi = nullptr;
        ASSERT_EQ(tbx::GetGraphicsImporterForPath(path, &gi), tbx::noErr);
        Rect natural;
        tbx::GraphicsImportGetNaturalBounds(gi, &natural);
        EXPECT_EQ(natural, MakeRect(0, 0, 6, 4));
        tbx::CloseComponent(gi);
    }
}

TEST(ImageImport, FormatComesFromTheContentNotTheName) {
    lv6test::TempDir dir;
    tbx::ScopedGWorld src(MakeRect(0, 0, 4, 2), 32);
    for (int v = 0; v < 2; ++v)
        for (int h = 0; h < 4; ++h) tbx::WritePixel(src.pixels(), h, v, 0xFF000000u | (h * 0x40) << 16 | (v * 0xFF));
    const std::string png = dir / "Skin.pct";
    const std::string pict = dir / "Real.pct";
    ASSERT_EQ(tbx::WriteImageFile(src.pixels(), MakeRect(0, 0, 4, 2), png, tbx::ImageFileFormat::Png), tbx::noErr);
    ASSERT_EQ(tbx::WriteImageFile(src.pixels(), MakeRect(0, 0, 4, 2), pict, tbx::ImageFileFormat::Pict), tbx::noErr);
    for (const std::string& path : {png, pict}) {
        tbx::GraphicsImportComponent gi = nullptr;
        ASSERT_EQ(tbx::GetGraphicsImporterForPath(path, &gi), tbx::noErr) << path;
        Rect natural;
        tbx::GraphicsImportGetNaturalBounds(gi, &natural);
        EXPECT_EQ(natural, MakeRect(0, 0, 4, 2));
        EXPECT_FALSE(tbx::GraphicsImportHasAlpha(gi));
        // Scaled into bounds, from a source rectangle.
        World to(8, 4);
        tbx::GraphicsImportSetGWorld(gi, to.port(), nullptr);
        Rect source = MakeRect(2, 0, 4, 2);
        Rect bounds = MakeRect(0, 0, 8, 4);
        tbx::GraphicsImportSetSourceRect(gi, &source);
        tbx::GraphicsImportSetBoundsRect(gi, &bounds);
        EXPECT_EQ(tbx::GraphicsImportDraw(gi), tbx::noErr);
        EXPECT_EQ(to.At(0, 0), 0x800000u);
        EXPECT_EQ(to.At(7, 3), 0xC000FFu);
        EXPECT_EQ(tbx::CloseComponent(gi), tbx::noErr);
    }
    // Every format written reads back at its size, whatever its name.
    const std::pair<tbx::ImageFileFormat, const char*> formats[] = {
        {tbx::ImageFileFormat::Jpeg, "a.pct"}, {tbx::ImageFileFormat::Tiff, "b.img"}, {tbx::ImageFileFormat::Bmp, "c"}};
    for (const auto& [format, name] : formats) {
        ASSERT_EQ(tbx::WriteImageFile(src.pixels(), MakeRect(0, 0, 4, 2), dir / name, format), tbx::noErr) << name;
        tbx::GraphicsImportComponent gi = nullptr;
        ASSERT_EQ(tbx::GetGraphicsImporterForPath(dir / name, &gi), tbx::noErr) << name;
        Rect natural;
        tbx::GraphicsImportGetNaturalBounds(gi, &natural);
        EXPECT_EQ(natural, MakeRect(0, 0, 4, 2)) << name;
        tbx::CloseComponent(gi);
    }
    tbx::GraphicsImportComponent gi = nullptr;
    EXPECT_EQ(tbx::GetGraphicsImporterForPath(dir / "missing.png", &gi), tbx::fnfErr);
    EXPECT_EQ(gi, nullptr);
    EXPECT_EQ(tbx::GetGraphicsImporterForPath(dir.Write("text.png", "not an image at all"), &gi), tbx::cantFindHandler);
    EXPECT_EQ(gi, nullptr);
}

// Bytes this process has read from files so far, -1 when the system does
// not tell.
long long BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

TEST(ImageImport, AFileNoReaderKnowsIsRefusedFromItsFirstBytes) {
    lv6test::TempDir dir;
    // Eight megabytes that no reader takes, as a movie or a cut download is.
    std::string bytes(8u << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
    const std::string path = dir.Write("big.pct", bytes);
    tbx::GraphicsImportComponent gi = nullptr;
    // The first look loads the image readers, which is no read of the file.
    EXPECT_EQ(tbx::GetGraphicsImporterForPath(dir.Write("small.txt", "words"), &gi), tbx::cantFindHandler);
    const long long before = BytesReadSoFar();
    if (before < 0) GTEST_SKIP() << "the system does not count the bytes read";
    EXPECT_EQ(tbx::GetGraphicsImporterForPath(path, &gi), tbx::cantFindHandler);
    EXPECT_EQ(gi, nullptr);
    EXPECT_LT(BytesReadSoFar() - before, 1LL << 20) << "the whole file was read";

    // A picture without the 512-byte header is known from its first bytes too.
    tbx::ScopedGWorld src(MakeRect(0, 0, 3, 5), 32);
    const std::string pict = dir / "with_header.pct";
    ASSERT_EQ(tbx::WriteImageFile(src.pixels(), MakeRect(0, 0, 3, 5), pict, tbx::ImageFileFormat::Pict), tbx::noErr);
    const std::string headerless = dir.Write("bare.pct", lv6test::ReadFileText(pict).substr(512));
    ASSERT_EQ(tbx::GetGraphicsImporterForPath(headerless, &gi), tbx::noErr);
    Rect natural;
    tbx::GraphicsImportGetNaturalBounds(gi, &natural);
    EXPECT_EQ(natural, MakeRect(0, 0, 3, 5));
    tbx::CloseComponent(gi);
}

TEST(Pictures, RecordedDrawingReplaysScaledAndLeavesUndrawnPixels) {
    World w(20, 20);
    Rect frame = MakeRect(0, 0, 4, 4);
    tbx::PicHandle pic = tbx::OpenPicture(&frame);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(tbx::OpenPicture(&frame), nullptr);  // one at a time
    Rect square = MakeRect(0, 0, 2, 2);
    tbx::PaintRect(&square);
    tbx::ClosePicture();
    EXPECT_EQ(w.Count(kBlack), 0);  // the port was not drawn on
    EXPECT_EQ(tbx::PictureFrame(pic), frame);
    Rect red = MakeRect(10, 10, 20, 20);
    tbx::ForeColor(tbx::redColor);
    tbx::PaintRect(&red);
    tbx::ForeColor(tbx::blackColor);
    const std::uint32_t redPixel = w.At(10, 10);
    Rect twice = MakeRect(10, 10, 18, 18);
    tbx::DrawPicture(pic, &twice);
    EXPECT_EQ(w.At(11, 11), kBlack);
    EXPECT_EQ(w.At(12, 12), kBlack);
    // Where nothing was recorded the port keeps its pixels.
    EXPECT_EQ(w.At(16, 16), redPixel);
    Rect clear = MakeRect(0, 0, 20, 10);
    tbx::EraseRect(&clear);
    Rect top = MakeRect(0, 0, 8, 8);
    tbx::DrawPicture(pic, &top);
    EXPECT_EQ(w.At(1, 1), kBlack);
    EXPECT_EQ(w.At(6, 6), kWhite);
    tbx::KillPicture(pic);
    tbx::PicHandle copy = tbx::PictureFromPixels(w.pixels(), MakeRect(0, 0, 8, 8));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(tbx::ReadPixel(tbx::PicturePixels(copy), 1, 1) & 0xFFFFFF, kBlack);
    tbx::KillPicture(copy);
}

}  // namespace

}  // namespace pictures_test
