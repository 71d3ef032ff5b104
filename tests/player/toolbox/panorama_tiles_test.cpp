// A panorama's tiles against what their track declares: the formats read,
// each tile's own coded size, and what the hot-spot tiles' pixels say.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "panorama_file_fixture.h"
#include "player/toolbox/big_endian.h"
#include "player/toolbox/decoding_thread.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/panorama_codecs.h"
#include "player/toolbox/panorama_file.h"
#include "player/toolbox/work_steps.h"
#include "support/player/colour_distance.h"
#include "support/player/measured_child.h"
#include "support/player/panorama_writer.h"

namespace panorama_tiles_test {
namespace {

using lv6test::TestHotSpotPixels;
using lv6test::TestPanoramaOptions;
using tbx::OSErr;
using tbx::PanoramaMovieFile;

// The single node at 512 x 128, stored turned in 8 tiles of 128 x 64; its
// hot-spot picture in 8 tiles of 64 x 32.
TestPanoramaOptions Node() {
    TestPanoramaOptions options = lv6test::SingleNodeTestPanorama();
    options.width = 512;
    options.height = 128;
    return options;
}
constexpr int kTileWidth = 128;

// Each format the reader reads, and the system's encoder that writes it;
// `sized`: the format's data codes its own size.
struct TileCodec {
    const char* encoder;
    std::uint32_t format;
    bool sized;
    bool paletted;
};
const TileCodec kCodecs[] = {
    {"mjpeg", tbx::FourCC("jpeg"), true, false},     {"png", tbx::FourCC("png "), true, false},
    {"cinepak", tbx::FourCC("cvid"), true, false},   {"svq1", tbx::FourCC("SVQ1"), true, false},
    {"rawvideo", tbx::FourCC("raw "), false, false}, {"rpza", tbx::FourCC("rpza"), false, false},
    {"smc", tbx::FourCC("smc "), false, true},       {"qtrle", tbx::FourCC("rle "), false, false},
};

// What an Open did in a process of its own: its answer, the processor time
// it took (all its threads'), and how far it raised the process's peak of
// resident memory above where it stood.
struct Measured {
    OSErr err = tbx::paramErr;
    bool file = false;
    std::int32_t width = 0, height = 0;
    int decoded = 0;
    double seconds = -1;
    long peakKb = -1;
};
struct ChildOpening : Measured {
    std::string refused;
};

// The file opened in a child, which may map no more than `bound` bytes
// beyond what it maps: an Open that went past it would fail there, not
// take the machine's memory.
ChildOpening OpenInAChild(const std::string& path, std::size_t bound = std::size_t{512} << 20) {
    const lv6test::MeasuredChild child = lv6test::MeasureInAChild(
        [&path] {
            Measured m;
            std::string refused;
            const int decodedBefore = tbx::PanoramaTileDecodeCount();
            std::unique_ptr<PanoramaMovieFile> file;
            m.err = PanoramaMovieFile::Open(path, &file, &refused);
            m.decoded = tbx::PanoramaTileDecodeCount() - decodedBefore;
            m.file = file != nullptr;
            if (file && !file->nodes.empty()) {
                m.width = file->nodes.front().picture.width;
                m.height = file->nodes.front().picture.height;
            }
            return lv6test::Packed(m, refused);
        },
        bound);
    ChildOpening o;
    o.refused = "<the child ended without a report>";
    if (!lv6test::Unpack(child, static_cast<Measured*>(&o), &o.refused)) return o;
    o.seconds = child.seconds;
    o.peakKb = child.peakKb;
    return o;
}

using PanoramaTilesTest = panoramatest::PanoramaFileFixture;

// A case of a sweep, printed beside the well-formed file's figures: within
// a second of processor time, and no more memory than the well-formed file
// took and a little.
void ExpectAsQuickAndSmallAsWellFormed(const std::string& what, int ratio, const ChildOpening& o,
                                       const ChildOpening& whole) {
    constexpr long kSlackKb = 16 << 10;
    std::printf("[ sweep    ] %-22s %3dx: %s in %.3f s, peak +%ld KB (well-formed %.3f s, +%ld KB)\n", what.c_str(),
                ratio, o.file ? "shown" : "refused", o.seconds, o.peakKb, whole.seconds, whole.peakKb);
    EXPECT_LT(o.seconds, 1.0);
    EXPECT_LE(o.peakKb, whole.peakKb + kSlackKb);
}

// Refused for a tile's coded size before it decodes, `before` tiles
// decoded ahead of it.
void ExpectRefusedForItsSize(const ChildOpening& o, int before) {
    EXPECT_EQ(o.err, tbx::badImageDescription);
    EXPECT_FALSE(o.file);
    EXPECT_EQ(o.decoded, before);
    EXPECT_EQ(o.refused, "damaged panorama (tiles of node 128 of another size than declared): not shown");
}

// Every format the reader reads is among those swept below, and no other.
TEST_F(PanoramaTilesTest, TheSweptFormatsAreTheFormatsRead) {
    std::set<std::uint32_t> swept;
    for (const TileCodec& c : kCodecs) swept.insert(c.format);
    const std::vector<std::uint32_t> read = tbx::PanoramaTileFormats();
    EXPECT_EQ(swept, std::set<std::uint32_t>(read.begin(), read.end()));
}

// The node's first tile coding 2 to 125 times the declared width and
// height (a format's own limit short of that: Sorenson Video's 4095), for
// every format read: one whose data codes its size is refused for it
// before a tile decodes; one whose data codes none makes a picture of the
// declared size, or is refused. Either way within a second of processor
// time, and no more memory than the well-formed node plus a little: the
// tile is never decoded at the size it codes (at 125 times, a PNG holding
// its 16000 x 8000 pixels: 384 MB decoded).
TEST_F(PanoramaTilesTest, ATileCodingALargerSizeIsRefusedWithoutTheMemoryOfIt) {
    for (const TileCodec& c : kCodecs) {
        SCOPED_TRACE(c.encoder);
        TestPanoramaOptions options = Node();
        options.codec = c.encoder;
        options.paletted = c.paletted;
        const ChildOpening whole = OpenInAChild(Write(options, "whole.mov"));
        ASSERT_EQ(whole.err, tbx::noErr) << whole.refused;
        ASSERT_TRUE(whole.file);
        std::vector<int> ratios{2, 5, 25, 125};
        // Encoding a tile 25 times as large is no test of a format whose data says no size.
        if (!c.sized) ratios = {2, 5};
        for (int ratio : ratios) {
            if (c.format == tbx::FourCC("SVQ1")) ratio = std::min(ratio, 4095 / kTileWidth);
            SCOPED_TRACE(ratio);
            options.codedTileScale = ratio;
            const ChildOpening o = OpenInAChild(Write(options));
            ExpectAsQuickAndSmallAsWellFormed(c.encoder, ratio, o, whole);
            if (c.sized) {
                ExpectRefusedForItsSize(o, 0);
            } else if (o.file) {
                EXPECT_EQ(o.width, 512);
                EXPECT_EQ(o.height, 128);
            } else {
                EXPECT_NE(o.refused, "");
            }
        }
    }
}

// The same for the first hot-spot tile, a PNG of grey or of colours
// holding all its pixels, or uncompressed (whose size is the declared one
// whatever bytes follow: a larger sample is read as far as the tile goes).
TEST_F(PanoramaTilesTest, AHotSpotTileCodingALargerSizeIsRefusedWithoutTheMemoryOfIt) {
    struct Case {
        const char* name;
        bool raw;
        TestHotSpotPixels pixels;
    } const cases[] = {{"grey PNG", false, TestHotSpotPixels::grey},
                       {"RGB PNG", false, TestHotSpotPixels::greyAsRgb},
                       {"uncompressed", true, TestHotSpotPixels::grey}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPanoramaOptions options = Node();
        options.rawHotSpots = c.raw;
        options.hotSpotPixels = c.pixels;
        const ChildOpening whole = OpenInAChild(Write(options, "whole.mov"));
        ASSERT_EQ(whole.err, tbx::noErr) << whole.refused;
        for (const int ratio : c.raw ? std::vector<int>{2, 5} : std::vector<int>{2, 5, 25, 125}) {
            SCOPED_TRACE(ratio);
            options.codedHotSpotTileScale = ratio;
            const ChildOpening o = OpenInAChild(Write(options));
            ExpectAsQuickAndSmallAsWellFormed(std::string("hot spots, ") + c.name, ratio, o, whole);
            if (c.raw) {
                EXPECT_TRUE(o.file) << o.refused;
                continue;
            }
            // The node's picture decodes first: its 8 tiles.
            ExpectRefusedForItsSize(o, 8);
        }
    }
}

// Sorenson Video tiles as encoders other than the system's write them (frame
// codes with a checksum, a message, their first words scrambled) are read
// as the decoder reads them: the node shows its colours, and a tile whose
// header says twice the declared size is refused before it decodes.
TEST_F(PanoramaTilesTest, SorensonVideoTilesOfEveryFrameCodeAreSizedAsTheDecoderReadsThem) {
    for (const std::uint32_t code : {0x20u, 0x40u, 0x50u, 0x60u, 0x70u}) {
        SCOPED_TRACE(code);
        TestPanoramaOptions options = Node();
        options.codec = "svq1";
        options.sorensonFrameCode = code;
        std::unique_ptr<PanoramaMovieFile> file;
        std::string refused;
        ASSERT_EQ(PanoramaMovieFile::Open(Write(options), &file, &refused), tbx::noErr) << refused;
        ASSERT_TRUE(file);
        const tbx::PanoramaPicture& picture = file->nodes.front().picture;
        ASSERT_EQ(picture.pixels.size(), 512u * 128u);
        // The middle row: pan runs from 360 at the left edge to 0 at the right.
        for (const float pan : {45.f, 135.f, 225.f, 315.f}) {
            const std::size_t at = 64 * 512 + static_cast<std::size_t>((360.f - pan) / 360.f * 512);
            EXPECT_LE(lv6test::ColourDistance(picture.pixels[at], lv6test::TestPanoramaColour(128, pan, 0)), 24)
                << pan;
        }
        options.codedTileScale = 2;
        const int decoded = tbx::PanoramaTileDecodeCount();
        EXPECT_EQ(PanoramaMovieFile::Open(Write(options), &file, &refused), tbx::badImageDescription);
        EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded);
    }
}

// Each format's header read where it says the size, and found wanting
// where it is cut short or says nothing of it.
TEST(TileCodedSizeTest, EachFormatsHeaderGivesItsSizeOrNone) {
    using tbx::panorama_file_impl::CodedSize;
    const auto bytes = [](std::initializer_list<int> b) {
        std::string s;
        for (const int v : b) s.push_back(static_cast<char>(v));
        return s;
    };
    // Bits from the most significant on.
    const auto bits = [](std::initializer_list<std::pair<std::uint32_t, int>> fields) {
        std::string s;
        int used = 0;
        for (const auto& [value, count] : fields)
            for (int i = count - 1; i >= 0; --i) {
                if (used == 0) s.push_back('\0');
                s.back() = static_cast<char>(static_cast<std::uint8_t>(s.back()) | (((value >> i) & 1u) << (7 - used)));
                used = (used + 1) % 8;
            }
        return s + std::string(8, '\0');
    };
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + bytes({0, 0, 0, 13, 'I', 'H', 'D', 'R'}) +
                            bytes({0, 0, 0x3E, 0x80, 0, 0, 0x1F, 0x40});
    const std::string soi = bytes({0xFF, 0xD8});
    const std::string app0 = bytes({0xFF, 0xE0, 0, 4, 0, 0});
    const std::string dht = bytes({0xFF, 0xC4, 0, 3, 0});
    const std::string sof0 = bytes({0xFF, 0xC0, 0, 11, 8, 0x01, 0x00, 0x02, 0x80, 1, 1, 0x11, 0});  // 640 x 256
    const std::string sof2 = bytes({0xFF, 0xC2, 0, 11, 8, 0x00, 0x40, 0x00, 0x80, 1, 1, 0x11, 0});  // 128 x 64
    const std::string sos = bytes({0xFF, 0xDA, 0, 2});
    const struct {
        const char* what;
        const char* format;
        std::string tile;
        CodedSize told;
        std::int32_t width, height;
    } cases[] = {
        {"a PNG", "png ", png, CodedSize::read, 16000, 8000},
        {"a PNG cut in its header", "png ", png.substr(0, 23), CodedSize::unreadable, 0, 0},
        {"a PNG without its signature", "png ", "x" + png.substr(1), CodedSize::unreadable, 0, 0},
        {"a PNG whose first chunk is not its header", "png ", png.substr(0, 12) + "IDAT" + png.substr(16),
         CodedSize::unreadable, 0, 0},
        {"a JPEG", "jpeg", soi + app0 + dht + sof0 + sos, CodedSize::read, 640, 256},
        {"a progressive JPEG after fill bytes", "jpeg", soi + bytes({0xFF}) + app0 + sof2, CodedSize::read, 128, 64},
        {"a JPEG whose data comes first", "jpeg", soi + app0 + sos + sof0, CodedSize::unreadable, 0, 0},
        {"a JPEG cut in its frame header", "jpeg", soi + app0 + sof0.substr(0, 7), CodedSize::unreadable, 0, 0},
        {"no JPEG", "jpeg", app0 + sof0, CodedSize::unreadable, 0, 0},
        {"a Cinepak frame", "cvid", bytes({0, 0, 0, 10, 0x01, 0x00, 0x00, 0x40, 0, 0}), CodedSize::read, 256, 64},
        {"a Cinepak frame cut short", "cvid", bytes({0, 0, 0, 10, 0x01, 0x00, 0x00, 0x40, 0}), CodedSize::unreadable,
         0, 0},
        {"a Sorenson key frame of a listed size", "SVQ1", bits({{0x20, 22}, {0, 8}, {0, 2}, {0, 5}, {3, 3}}),
         CodedSize::read, 352, 288},
        {"a Sorenson key frame of its own size", "SVQ1",
         bits({{0x20, 22}, {0, 8}, {0, 2}, {0, 5}, {7, 3}, {4000, 12}, {2000, 12}}), CodedSize::read, 4000, 2000},
        {"a Sorenson frame that is no key frame", "SVQ1", bits({{0x20, 22}, {0, 8}, {1, 2}, {0, 5}, {3, 3}}),
         CodedSize::unreadable, 0, 0},
        {"no Sorenson frame", "SVQ1", bits({{0x21, 22}, {0, 8}, {0, 2}, {0, 5}, {3, 3}}), CodedSize::unreadable, 0,
         0},
        {"an uncompressed tile", "raw ", png, CodedSize::ofDescription, 0, 0},
        {"an Animation tile", "rle ", png, CodedSize::ofDescription, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t width = 0, height = 0;
        const std::uint32_t format = tbx::FourCC({c.format[0], c.format[1], c.format[2], c.format[3], '\0'});
        EXPECT_EQ(tbx::panorama_file_impl::ReadCodedSize(format, reinterpret_cast<const std::uint8_t*>(c.tile.data()),
                                                         c.tile.size(), &width, &height),
                  c.told);
        if (c.told != CodedSize::read) continue;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// Hot spots whose pixels name no id in a node gone to after the movie
// opened: the node shows without them, and the movie says so on the
// standard error once, however often the node is gone to.
TEST_F(PanoramaTilesTest, ANodeWhoseHotSpotsNameNoIdSaysSoOnceWhenGoneTo) {
    TestPanoramaOptions options = lv6test::ThreeNodeTestPanorama();
    options.width = 512;
    options.height = 128;
    options.codec = "png";
    options.nodes[1].hotSpotPixels = TestHotSpotPixels::colours;
    const std::string path = Write(options);
    std::unique_ptr<PanoramaMovieFile> file;
    std::string refused;
    ASSERT_EQ(PanoramaMovieFile::Open(path, &file, &refused), tbx::noErr);
    ASSERT_TRUE(file);
    EXPECT_EQ(refused, "");
    EXPECT_FALSE(file->Node(1)->hotSpots.ids.empty());
    testing::internal::CaptureStderr();
    for (const std::uint32_t node : {2u, 3u, 2u, 1u}) {
        ASSERT_EQ(file->Load(node), tbx::noErr);
        EXPECT_EQ(file->Node(node)->hotSpots.ids.empty(), node == 2) << node;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              path + ": hot spots of node 2 in colours that name no hot spot: shown without its hot spots\n");
}

// A node of 2048 x 1024 in one tile of two million pixels, and its
// hot-spot picture likewise, decoded on the decoding thread while the
// reading listens: its colours and hot spots are where they were painted.
TEST_F(PanoramaTilesTest, ANodeInOneLargeTileShowsItsColoursAndHotSpots) {
    constexpr int kWidth = 2048, kHeight = 1024;
    TestPanoramaOptions options = lv6test::SingleNodeTestPanorama();
    options.width = kWidth;
    options.height = kHeight;
    options.tiles = 1;
    options.hotSpotScale = 1;
    options.codec = "png";
    std::unique_ptr<PanoramaMovieFile> file;
    std::string refused;
    ASSERT_EQ(PanoramaMovieFile::Open(Write(options), &file, &refused), tbx::noErr) << refused;
    ASSERT_TRUE(file);
    const tbx::PanoramaNode& node = file->nodes.front();
    ASSERT_EQ(node.picture.pixels.size(), std::size_t{kWidth} * kHeight);
    ASSERT_EQ(node.hotSpots.ids.size(), std::size_t{kWidth} * kHeight);
    // On the middle row, pan runs from 360 at the left edge to 0 at the right.
    const auto at = [&](float pan) { return static_cast<std::size_t>(kHeight / 2) * kWidth +
                                            static_cast<std::size_t>((360.f - pan) / 360.f * kWidth); };
    for (const float pan : {10.f, 45.f, 90.f, 135.f, 180.f, 270.f, 350.f})
        EXPECT_EQ(node.picture.pixels[at(pan)], lv6test::TestPanoramaColour(128, pan, 0)) << pan;
    const struct {
        float pan;
        std::uint8_t id;
    } spots[] = {{90, 5}, {180, 7}, {135, 0}, {10, 0}};
    for (const auto& spot : spots) EXPECT_EQ(node.hotSpots.ids[at(spot.pan)], spot.id) << spot.pan;
}

// --- The decoding thread ------------------------------------------------------

// A job that holds until the test lets it go, and says when it ran.
struct HeldJob {
    std::promise<void> go;
    std::shared_future<void> letGo = go.get_future().share();
    std::promise<void> done;
    std::future<void> ran = done.get_future();
    std::function<void()> Job() {
        return [letGo = letGo, done = &done] {
            letGo.wait_for(std::chrono::seconds(60));
            done->set_value();
        };
    }
    bool Ran(std::chrono::seconds within) { return ran.wait_for(within) == std::future_status::ready; }
};

void DrainInput() {
    tbx::MSG message;
    while (tbx::PeekHostMessage(&message, true)) {
    }
}

// Waited for while the program listens: without input, to its end; with
// input waiting, within an InputEndsWork, the wait ends while the job still
// runs, and the job ends on its own once let go. Inside a pausable work the
// wait pauses the work, and run again it waits on until the job has run.
TEST(DecodingThreadTest, AJobIsWaitedForUntilInputComesAndRunsOnAfterIt) {
    bool quick = false;
    EXPECT_TRUE(tbx::RunWhileListening([&quick] { quick = true; }));
    EXPECT_TRUE(quick);

    {
        HeldJob held;
        tbx::PostThreadMessage(tbx::WM_KEYDOWN, 'Q', 0);
        {
            const tbx::InputEndsWork listening;
            EXPECT_FALSE(tbx::RunWhileListening(held.Job()));
            EXPECT_TRUE(listening.Ended());
        }
        EXPECT_FALSE(held.Ran(std::chrono::seconds(0)));
        held.go.set_value();
        EXPECT_TRUE(held.Ran(std::chrono::seconds(60)));
        DrainInput();
    }

    HeldJob held;
    bool waited = false;
    tbx::PausableWork work([&] { waited = tbx::RunWhileListening(held.Job()); });
    tbx::PostThreadMessage(tbx::WM_KEYDOWN, 'Q', 0);
    {
        const tbx::InputEndsWork listening;
        EXPECT_FALSE(work.Run());
    }
    EXPECT_FALSE(held.Ran(std::chrono::seconds(0)));
    DrainInput();
    held.go.set_value();
    {
        const tbx::InputEndsWork listening;
        EXPECT_TRUE(work.Run());
    }
    EXPECT_TRUE(waited);
    EXPECT_TRUE(held.Ran(std::chrono::seconds(0)));
}

// A child forked from a program whose decoding thread runs has none: it
// starts its own, and its jobs run.
TEST(DecodingThreadDeathTest, AForkedChildRunsItsJobsOnAThreadOfItsOwn) {
    GTEST_FLAG_SET(death_test_style, "fast");
    ASSERT_TRUE(tbx::RunWhileListening([] {}));
    EXPECT_EXIT(
        {
            // A child that waited for a thread it does not have would wait for ever.
            ::alarm(30);
            bool ran = false;
            const bool waited = tbx::RunWhileListening([&ran] { ran = true; });
            std::_Exit(waited && ran ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace panorama_tiles_test
