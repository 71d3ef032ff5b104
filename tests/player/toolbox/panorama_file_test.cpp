#include "player/toolbox/panorama_file.h"

#include <time.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "panorama_file_fixture.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/movie_writer.h"
#include "player/data/tools/writer/effect_description_writer.h"
#include "player/toolbox/panorama.h"
#include "player/toolbox/pausable_work.h"
#include "player/toolbox/work_steps.h"
#include "support/player/address_space.h"
#include "support/player/colour_distance.h"
#include "support/player/movie_encoder.h"
#include "support/player/panorama_writer.h"
#include "support/player/stop_request.h"

namespace panorama_file_test {
namespace {

using lv6test::ColourDistance;
using lv6test::TestPanoramaColour;
using lv6test::TestPanoramaDamage;
using lv6test::TestPanoramaOptions;
using tbx::OSErr;
using tbx::PanoramaMovieFile;
using tbx::PanoramaNode;

constexpr double kPi = 3.14159265358979323846;
// JPEG's error on the fixtures' flat colours; the colours themselves are 63
// or more apart.
constexpr int kJpegTolerance = 24;

constexpr std::uint32_t Code(const char (&c)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c[3]));
}

// The fixtures at a small size.
TestPanoramaOptions Small(TestPanoramaOptions options) {
    options.width = 512;
    options.height = 128;
    return options;
}

// The node's name as a program reads it: its header names a string atom.
std::string NameOf(const PanoramaNode& node) {
    tbx::QTAtomContainer c = nullptr;
    if (!node.info || tbx::QTNewAtomContainerFromBytes(node.info->data(), node.info->size(), &c) != tbx::noErr)
        return "<damaged>";
    std::string name = "<no header>";
    std::uint8_t header[28];
    const tbx::QTAtom ndhd = tbx::QTFindChildByID(c, tbx::kParentAtomIsContainer, Code("ndhd"), 1, nullptr);
    if (ndhd && tbx::QTCopyAtomDataToPtr(c, ndhd, false, sizeof header, header, nullptr) == tbx::noErr) {
        const std::int32_t nameId = (header[12] << 24) | (header[13] << 16) | (header[14] << 8) | header[15];
        name.clear();
        char text[260] = {};
        std::int32_t length = 0;
        const tbx::QTAtom vrsg = nameId ? tbx::QTFindChildByID(c, tbx::kParentAtomIsContainer, Code("vrsg"), nameId,
                                                               nullptr)
                                        : 0;
        if (vrsg && tbx::QTCopyAtomDataToPtr(c, vrsg, true, sizeof text, text, &length) == tbx::noErr && length >= 4)
            name.assign(text + 4, static_cast<std::size_t>(std::min<std::int32_t>(
                                      length - 4, (static_cast<std::uint8_t>(text[2]) << 8) |
                                                      static_cast<std::uint8_t>(text[3]))));
    }
    tbx::QTDisposeAtomContainer(c);
    return name;
}

// Where a pan and tilt of a cylinder node fall in a picture of its layout
// at that size: the index of the pixel.
std::size_t PlaceOf(const PanoramaNode& node, int width, int height, float pan, float tilt) {
    const double across = (node.maxPan - pan) / (node.maxPan - node.minPan) * width;
    const double down = (1.0 - std::tan(tilt * kPi / 180) / std::tan(node.maxTilt * kPi / 180)) * height / 2;
    const int x = std::clamp(static_cast<int>(across), 0, width - 1);
    const int y = std::clamp(static_cast<int>(down), 0, height - 1);
    return static_cast<std::size_t>(y) * width + x;
}

std::uint32_t PixelAt(const PanoramaNode& node, float pan, float tilt) {
    const auto& p = node.picture;
    return p.pixels[PlaceOf(node, p.width, p.height, pan, tilt)];
}

std::uint8_t HotSpotAt(const PanoramaNode& node, float pan, float tilt) {
    const auto& h = node.hotSpots;
    return h.ids[PlaceOf(node, h.width, h.height, pan, tilt)];
}

class PanoramaFileTest : public panoramatest::PanoramaFileFixture {
protected:

    // The file written and opened; null (and a failure) when it does not open.
    std::unique_ptr<PanoramaMovieFile> Opened(const TestPanoramaOptions& options) {
        std::unique_ptr<PanoramaMovieFile> file;
        EXPECT_EQ(PanoramaMovieFile::Open(Write(options), &file), tbx::noErr);
        return file;
    }

    // Read under a stop request: cancelled, no file, nothing said against it.
    void ExpectCancelledByAStop(const std::string& path) {
        std::unique_ptr<PanoramaMovieFile> file;
        std::string refused = "before";
        {
            const lv6test::ScopedStopRequest stop;
            EXPECT_EQ(PanoramaMovieFile::Open(path, &file, &refused), tbx::userCanceledErr);
        }
        EXPECT_FALSE(file);
        EXPECT_EQ(refused, "");
    }

    // Why the reader will not show the file, which it answers as no
    // panorama and no error.
    std::string RefusalOf(const TestPanoramaOptions& options) {
        auto file = PanoramaMovieFile::FromNodes({}, 0, 1, 1);
        std::string refused;
        EXPECT_EQ(PanoramaMovieFile::Open(Write(options), &file, &refused), tbx::noErr);
        EXPECT_FALSE(file);
        return refused;
    }

    // Hostile files are answered at once, whatever they claim: the work
    // done (this thread's processor time, which a loaded machine does not
    // stretch) stays far below what reading what they claim would take.
    static OSErr OpenQuickly(const std::string& path, std::unique_ptr<PanoramaMovieFile>* file) {
        const double before = ThreadCpuSeconds();
        const OSErr err = PanoramaMovieFile::Open(path, file);
        EXPECT_LT(ThreadCpuSeconds() - before, 5.0);
        return err;
    }
    static double ThreadCpuSeconds() {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    }
};

struct ExpectedNode {
    std::uint32_t id;
    std::string name;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> links;  // hot spot, to node
};

struct NodeListCase {
    const char* what;
    TestPanoramaOptions options;
    std::uint32_t defaultNode;
    std::vector<ExpectedNode> nodes;
};

std::vector<NodeListCase> NodeListCases() {
    TestPanoramaOptions three = Small(lv6test::ThreeNodeTestPanorama());
    TestPanoramaOptions startInGallery = three;
    startInGallery.defaultNode = 2;
    // An object node is no panorama: it is not listed and links to it go.
    TestPanoramaOptions withObject = three;
    withObject.nodes[1].objectNode = true;
    // A link to a node the movie does not have goes too.
    TestPanoramaOptions strayLink = three;
    strayLink.nodes[2].hotSpots[0].linkTo = 9;
    TestPanoramaOptions older = withObject;
    older.worldWithoutNodeList = true;
    older.shortPanoramaSamples = true;
    TestPanoramaOptions withoutRoot = three;
    withoutRoot.containerRoot = false;
    TestPanoramaOptions byTime = three;
    byTime.nodeTimesInReverse = true;
    // Each container holds more than its root atom: the root's size says
    // where its atoms end.
    TestPanoramaOptions afterRoot = three;
    afterRoot.bytesAfterRoot = 24;
    return {
        {"one node", Small(lv6test::SingleNodeTestPanorama()), 128, {{128, "Hall", {}}}},
        {"three nodes", three, 1, {{1, "Entrance", {{5, 2}}}, {2, "Gallery", {{5, 3}}}, {3, "", {{5, 1}}}}},
        {"default node named", startInGallery, 2, {{1, "Entrance", {{5, 2}}}, {2, "Gallery", {{5, 3}}}, {3, "", {{5, 1}}}}},
        {"object node skipped", withObject, 1, {{1, "Entrance", {}}, {3, "", {{5, 1}}}}},
        {"link to no node", strayLink, 1, {{1, "Entrance", {{5, 2}}}, {2, "Gallery", {{5, 3}}}, {3, "", {}}}},
        {"older layout", older, 1, {{1, "Entrance", {}}, {3, "", {{5, 1}}}}},
        {"containers without a root atom", withoutRoot, 1,
         {{1, "Entrance", {{5, 2}}}, {2, "Gallery", {{5, 3}}}, {3, "", {{5, 1}}}}},
        {"nodes listed by time, last first", byTime, 1,
         {{3, "", {{5, 1}}}, {2, "Gallery", {{5, 3}}}, {1, "Entrance", {{5, 2}}}}},
        {"bytes after the root atom", afterRoot, 1,
         {{1, "Entrance", {{5, 2}}}, {2, "Gallery", {{5, 3}}}, {3, "", {{5, 1}}}}},
    };
}

TEST_F(PanoramaFileTest, NodesTheirNamesLinksAndLimitsAreRead) {
    const float maxTilt = static_cast<float>(std::atan(kPi * 128 / 512) * 180 / kPi);
    for (const NodeListCase& c : NodeListCases()) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<PanoramaMovieFile> file;
        ASSERT_EQ(PanoramaMovieFile::Open(Write(c.options), &file), tbx::noErr);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->viewWidth, 320);
        EXPECT_EQ(file->viewHeight, 240);
        EXPECT_EQ(file->defaultNode, c.defaultNode);
        ASSERT_EQ(file->nodes.size(), c.nodes.size());
        for (std::size_t i = 0; i < c.nodes.size(); ++i) {
            const PanoramaNode& node = file->nodes[i];
            const ExpectedNode& want = c.nodes[i];
            EXPECT_EQ(node.id, want.id);
            EXPECT_EQ(NameOf(node), want.name);
            std::vector<std::pair<std::uint32_t, std::uint32_t>> links;
            for (const tbx::PanoramaLink& l : node.links) {
                links.emplace_back(l.hotSpotId, l.toNode);
                EXPECT_FALSE(l.hasPan || l.hasTilt || l.hasFieldOfView);
            }
            EXPECT_EQ(links, want.links);
            EXPECT_EQ(node.shape, tbx::PanoramaShape::cylinder);
            EXPECT_FLOAT_EQ(node.minPan, 0);
            EXPECT_FLOAT_EQ(node.maxPan, 360);
            EXPECT_NEAR(node.maxTilt, maxTilt, 1e-3);
            EXPECT_NEAR(node.minTilt, -maxTilt, 1e-3);
            EXPECT_FLOAT_EQ(node.minFieldOfView, 10);
            EXPECT_NEAR(node.maxFieldOfView, 2 * maxTilt, 1e-3);
            EXPECT_FLOAT_EQ(node.defaultFieldOfView, 50);
            // Only the default node is decoded on opening.
            EXPECT_EQ(node.loaded, node.id == c.defaultNode);
            if (node.loaded) {
                EXPECT_EQ(node.picture.pixels.size(), 512u * 128u);
                EXPECT_LE(ColourDistance(PixelAt(node, 180, 0), TestPanoramaColour(node.id, 180, 0)), kJpegTolerance);
            }
        }
    }
}

struct LayoutCase {
    bool turned;
    const char* codec;
    int tolerance;
    bool paletted = false;
    // Flags saying the opposite of the type; or no type (older samples).
    bool flagsAgainstType = false;
    bool shortSamples = false;
};

TEST_F(PanoramaFileTest, PicturesAndHotSpotsShowTheirAnglesWhateverTheLayout) {
    const LayoutCase cases[] = {{true, "mjpeg", kJpegTolerance},
                                {false, "mjpeg", kJpegTolerance},
                                {true, "png", 0},
                                {false, "png", 0},
                                {true, "rawvideo", 0},
                                {true, "rawvideo", 0, true},
                                {false, "png", 0, true},
                                {true, "png", 0, false, true},
                                {false, "png", 0, false, true},
                                {true, "png", 0, false, false, true},
                                {false, "png", 0, false, false, true},
                                {true, "cinepak", kJpegTolerance},
                                {true, "svq1", kJpegTolerance},
                                {false, "rpza", 8},
                                {true, "smc", 0, true},
                                {false, "qtrle", 0}};
    std::vector<std::vector<std::uint32_t>> lossless;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::string(c.turned ? "turned " : "as seen ") + c.codec + (c.paletted ? " paletted" : "") +
                     (c.flagsAgainstType ? " flags against the type" : "") + (c.shortSamples ? " no type" : ""));
        TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
        options.turned = c.turned;
        options.flagsAgainstType = c.flagsAgainstType;
        options.shortPanoramaSamples = c.shortSamples;
        options.codec = c.codec;
        options.paletted = c.paletted;
        const auto file = Opened(options);
        ASSERT_TRUE(file);
        const PanoramaNode& node = *file->Node(128);
        ASSERT_TRUE(node.loaded);
        ASSERT_EQ(node.picture.width, 512);
        ASSERT_EQ(node.picture.height, 128);
        ASSERT_EQ(node.picture.pixels.size(), 512u * 128u);
        for (const float pan : {1.f, 45.f, 90.f, 135.f, 180.f, 225.f, 270.f, 315.f, 359.f}) {
            for (const float tilt : {0.f, 25.f, -25.f}) {
                const std::uint32_t want = TestPanoramaColour(128, pan, tilt);
                EXPECT_LE(ColourDistance(PixelAt(node, pan, tilt), want), c.tolerance)
                    << "pan " << pan << " tilt " << tilt << std::hex << " got " << PixelAt(node, pan, tilt)
                    << " want " << want;
            }
        }
        ASSERT_EQ(node.hotSpots.width, 256);
        ASSERT_EQ(node.hotSpots.height, 64);
        const struct {
            float pan, tilt;
            std::uint8_t id;
        } spots[] = {{90, 0, 5}, {82, 5, 5}, {98, -5, 5}, {180, 0, 7}, {188, 8, 7},
                     {270, 0, 0}, {90, 20, 0}, {75, 0, 0}, {135, 0, 0}, {0, 0, 0}};
        for (const auto& s : spots)
            EXPECT_EQ(HotSpotAt(node, s.pan, s.tilt), s.id) << "pan " << s.pan << " tilt " << s.tilt;
        if (c.tolerance == 0) lossless.push_back(node.picture.pixels);
    }
    // Stored turned or as seen, it is one picture.
    ASSERT_EQ(lossless.size(), 11u);
    for (std::size_t i = 1; i < lossless.size(); ++i) EXPECT_TRUE(lossless[0] == lossless[i]) << i;
}

TEST_F(PanoramaFileTest, MoviesWithoutAPanoramaAreNullAndNoError) {
    lv6test::TestMovieOptions plain;
    plain.width = 64;
    plain.height = 48;
    plain.frames = 3;
    plain.codec = "mjpeg";
    const std::string movie = dir_ / "plain.mov";
    ASSERT_TRUE(lv6test::WriteTestMovie(movie, plain));
    const std::string paths[] = {movie, dir_.Write("notes.txt", "RIFF and nothing else, not a movie at all")};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Something beforehand, so the call is seen to clear both.
        auto file = PanoramaMovieFile::FromNodes({}, 0, 1, 1);
        std::string refused = "stale";
        EXPECT_EQ(PanoramaMovieFile::Open(path, &file, &refused), tbx::noErr);
        EXPECT_FALSE(file);
        EXPECT_EQ(refused, "");
    }
}

TEST_F(PanoramaFileTest, DamagedMoviesGiveTheirErrorAndNoFile) {
    const struct {
        TestPanoramaDamage damage;
        OSErr want;
    } cases[] = {
        {TestPanoramaDamage::truncatedPanoramaSample, tbx::invalidMovie},
        {TestPanoramaDamage::atomPastItsParent, tbx::invalidMovie},
        {TestPanoramaDamage::undecodableTiles, tbx::codecErr},
        {TestPanoramaDamage::missingTile, tbx::badImageDescription},
        {TestPanoramaDamage::tileSizeMismatch, tbx::badImageDescription},
        {TestPanoramaDamage::hugeImage, tbx::badImageDescription},
        {TestPanoramaDamage::zeroTileCount, tbx::badImageDescription},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.damage));
        TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
        options.damage = c.damage;
        std::unique_ptr<PanoramaMovieFile> file;
        EXPECT_EQ(PanoramaMovieFile::Open(Write(options), &file), c.want);
        EXPECT_FALSE(file);
    }
}

TEST_F(PanoramaFileTest, ADefaultNodeThatIsNoNodeIsADamagedWorld) {
    TestPanoramaOptions options = Small(lv6test::ThreeNodeTestPanorama());
    options.damage = TestPanoramaDamage::unknownDefaultNode;
    std::unique_ptr<PanoramaMovieFile> file;
    EXPECT_EQ(PanoramaMovieFile::Open(Write(options), &file), tbx::invalidMovie);
    EXPECT_FALSE(file);
}

// Every file refused says why, in the words the standard error gives: the
// damage and what it holds, then that it is not shown.
TEST_F(PanoramaFileTest, EachDamagedMovieIsRefusedWithItsReason) {
    using D = TestPanoramaDamage;
    struct Case {
        D damage;
        bool threeNodes;
        int nodesSharingTheFirst;
        OSErr want;
        std::string why;
    };
    // The fixture stores its 512 x 128 picture turned: 128 x 512 in 1 x 8
    // tiles of 128 x 64.
    const Case cases[] = {
        {D::truncatedPanoramaSample, false, 0, tbx::invalidMovie, "a panorama sample's data missing or cut short"},
        {D::atomPastItsParent, false, 0, tbx::invalidMovie, "an atom reaching past the end of a sample table"},
        {D::undecodableTiles, false, 0, tbx::codecErr, "tiles of node 128 that do not decode"},
        {D::missingTile, false, 0, tbx::badImageDescription, "7 picture tiles where 1 x 8 are declared"},
        {D::tileSizeMismatch, false, 0, tbx::badImageDescription,
         "tiles of 128 x 64 pixels where the picture declares 128 x 128"},
        {D::hugeImage, false, 0, tbx::badImageDescription,
         "a picture of 100000 x 100000 pixels, larger than 16384 x 4096"},
        {D::zeroTileCount, false, 0, tbx::badImageDescription, "a picture of 128 x 512 pixels in 0 x 8 tiles"},
        {D::unknownDefaultNode, true, 0, tbx::invalidMovie, "a default node 57005 that is no node of the movie"},
        {D::fileCutInItsMovieAtom, false, 0, tbx::invalidMovie, "an atom reaching past the end of the file"},
        {D::sampleCountOf2To31, false, 0, tbx::invalidMovie,
         "a sample size table counting 2147483648 samples, more than it holds"},
        {D::pictureWidthOf2To31, false, 0, tbx::badImageDescription,
         "a picture of 512 x 2147483648 pixels, larger than 16384 x 4096"},
        {D::rootAtomOfSize0, false, 0, tbx::invalidMovie, "a root atom of size 0 in the VR world"},
        {D::rootAtomPastItsContainer, false, 0, tbx::invalidMovie, "a root atom reaching past the end of the VR world"},
        {D::nestedAtoms100000Deep, false, 0, tbx::invalidMovie,
         "a node's information of 2000344 bytes, more than the 1048576 a node may have"},
        {D::linkAtomCutShort, true, 0, tbx::invalidMovie, "hot spot 5's link atom cut short"},
        {D::none, false, 4096, tbx::invalidMovie, "more than 4096 nodes"},
        {D::none, false, 65534, tbx::invalidMovie,
         "a sample description of 4194352 bytes, more than the 1048576 it may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestPanoramaOptions options =
            Small(c.threeNodes ? lv6test::ThreeNodeTestPanorama() : lv6test::SingleNodeTestPanorama());
        options.damage = c.damage;
        options.nodesSharingTheFirst = c.nodesSharingTheFirst;
        std::unique_ptr<PanoramaMovieFile> file;
        std::string refused;
        EXPECT_EQ(PanoramaMovieFile::Open(Write(options), &file, &refused), c.want);
        EXPECT_FALSE(file);
        EXPECT_EQ(refused, "damaged panorama (" + c.why + "): not shown");
    }
}

// A QTVR movie that would show nothing says why, as a damaged one does,
// and shows nothing: no file and no still.
TEST_F(PanoramaFileTest, AQtvrMovieThatShowsNoPanoramaIsRefusedWithItsReason) {
    using D = TestPanoramaDamage;
    const auto with = [](D damage, int viewWidth = 320, int viewHeight = 240) {
        TestPanoramaOptions options = Small(lv6test::ThreeNodeTestPanorama());
        options.damage = damage;
        options.viewWidth = viewWidth;
        options.viewHeight = viewHeight;
        return options;
    };
    TestPanoramaOptions objectNodes = with(D::none);
    for (lv6test::TestPanoramaNode& node : objectNodes.nodes) node.objectNode = true;
    TestPanoramaOptions objectNodesOlderLayout = objectNodes;
    objectNodesOlderLayout.worldWithoutNodeList = true;
    const std::string tooWide = "a view of 16385 x 100 pixels, larger than 16384 x 16384";
    const struct {
        const char* what;
        TestPanoramaOptions options;
        OSErr want;
        std::string said;
    } cases[] = {
        {"a node list of no node", with(D::emptyNodeList), tbx::invalidMovie,
         "damaged panorama (a VR world listing no node): not shown"},
        {"object nodes only", objectNodes, tbx::invalidMovie, "object movie (no node is a panorama): not shown"},
        {"object nodes told by their headers", objectNodesOlderLayout, tbx::invalidMovie,
         "object movie (no node is a panorama): not shown"},
        {"a panorama track of another handler", with(D::panoramaTrackOfVideo), tbx::invalidMovie,
         "damaged panorama (a QTVR track without its panorama track): not shown"},
        {"a view too wide", with(D::none, 16385, 100), tbx::badImageDescription,
         "damaged panorama (" + tooWide + "): not shown"},
        {"a view too high", with(D::none, 100, 65535), tbx::badImageDescription,
         "damaged panorama (a view of 100 x 65535 pixels, larger than 16384 x 16384): not shown"},
        {"a still's view too wide", with(D::infinitePan, 16385, 100), tbx::badImageDescription,
         "damaged panorama (" + tooWide + "): not shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = PanoramaMovieFile::FromNodes({}, 0, 1, 1);
        std::string refused;
        tbx::PanoramaStill still;
        EXPECT_EQ(PanoramaMovieFile::Open(Write(c.options), &file, &refused, &still), c.want);
        EXPECT_FALSE(file);
        EXPECT_EQ(refused, c.said);
        EXPECT_TRUE(still.picture.pixels.empty());
    }
    // The largest view a movie has is a panorama's too.
    const auto file = Opened(with(D::none, 16384, 16384));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->viewWidth, 16384);
    EXPECT_EQ(file->viewHeight, 16384);
}

// A still is shown at the view's size, but its picture is never larger
// than the part of the node's picture it shows, whatever view is declared.
TEST_F(PanoramaFileTest, AStillsPictureIsNoLargerThanThePartOfTheNodeItShows) {
    // The node's picture is 512 x 128: a part of the view's proportions is
    // as high as the picture when the view is wider than 4 to 1.
    const struct {
        int viewWidth, viewHeight;
        int width, height;  // the still's picture
    } cases[] = {
        {8000, 8000, 128, 128}, {16384, 16384, 128, 128}, {320, 240, 170, 128},
        {16384, 1, 512, 1},     {160, 60, 160, 60},       {0, 0, 170, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.viewWidth) + " x " + std::to_string(c.viewHeight));
        TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
        options.damage = TestPanoramaDamage::infinitePan;
        options.viewWidth = c.viewWidth;
        options.viewHeight = c.viewHeight;
        std::unique_ptr<PanoramaMovieFile> file;
        std::string refused;
        tbx::PanoramaStill still;
        ASSERT_EQ(PanoramaMovieFile::Open(Write(options), &file, &refused, &still), tbx::noErr);
        EXPECT_EQ(refused, "damaged panorama (angles not numbers or limits out of order): shown as a still");
        // No size: the default view's.
        EXPECT_EQ(still.width, c.viewWidth ? c.viewWidth : tbx::kDefaultPanoramaViewWidth);
        EXPECT_EQ(still.height, c.viewHeight ? c.viewHeight : tbx::kDefaultPanoramaViewHeight);
        const tbx::PanoramaPicture& p = still.picture;
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        ASSERT_EQ(p.pixels.size(), static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
        // Its middle is the cylinder's pan 180.
        EXPECT_LE(ColourDistance(p.pixels[static_cast<std::size_t>(p.height / 2) * p.width + p.width / 2],
                                 TestPanoramaColour(128, 180, 0)),
                  kJpegTolerance);
    }
}

// Bytes of the movie's atoms changed one at a time: whatever Open makes of
// them, it answers, and a file it gives has a whole default picture.
TEST_F(PanoramaFileTest, CorruptedBytesNeverGiveAHalfFile) {
    TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
    options.width = 256;
    options.height = 64;
    options.tiles = 4;
    const std::string good = lv6test::ReadFileText(Write(options));
    ASSERT_GT(good.size(), 2000u);
    const std::size_t moov = good.rfind("moov") - 4;
    std::uint32_t seed = 99;
    int refused = 0;
    for (int n = 0; n < 60; ++n) {
        std::string bytes = good;
        seed = seed * 1664525u + 1013904223u;
        const std::size_t at = moov + (seed >> 8) % (good.size() - moov);
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (seed % 8)) ^ ((seed >> 3) & 0xF0));
        std::unique_ptr<PanoramaMovieFile> file;
        const OSErr err = PanoramaMovieFile::Open(dir_.Write("bad.mov", bytes), &file);
        if (err != tbx::noErr) {
            EXPECT_FALSE(file) << "byte " << at;
            ++refused;
            continue;
        }
        if (!file) continue;
        const PanoramaNode* node = file->Node(file->defaultNode);
        ASSERT_TRUE(node) << "byte " << at;
        ASSERT_TRUE(node->loaded) << "byte " << at;
        EXPECT_EQ(node->picture.pixels.size(),
                  static_cast<std::size_t>(node->picture.width) * static_cast<std::size_t>(node->picture.height));
        EXPECT_LE(node->picture.width, tbx::kLargestPanoramaWidth);
        EXPECT_LE(node->picture.height, tbx::kLargestPanoramaHeight);
    }
    // Most single changes in the tables are noticed.
    EXPECT_GT(refused, 0);
}

// A cube's faces are its six samples whatever its panorama sample says for
// older readers; its limits are its cube view's when it has one.
TEST_F(PanoramaFileTest, ACubeHasItsSixFacesSideBySideAndTheLimitsOfItsView) {
    const struct {
        const char* what;
        bool compatibility, view;
        float tiltLimit, widestField;
    } layouts[] = {
        {"six frames", false, false, 90, 120},
        {"4 x 1 frames for older readers", true, false, 45, 90},
        {"4 x 1 frames and a cube view", true, true, 90, 120},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.what);
        TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
        options.cube = true;
        options.height = 64;
        options.cubeCompatibilityValues = layout.compatibility;
        options.cubeView = layout.view;
        const auto file = Opened(options);
        ASSERT_TRUE(file);
        const PanoramaNode& node = *file->Node(128);
        EXPECT_EQ(node.shape, tbx::PanoramaShape::cube);
        EXPECT_FLOAT_EQ(node.minTilt, -layout.tiltLimit);
        EXPECT_FLOAT_EQ(node.maxTilt, layout.tiltLimit);
        EXPECT_FLOAT_EQ(node.maxFieldOfView, layout.widestField);
        EXPECT_FLOAT_EQ(node.minPan, 0);
        EXPECT_FLOAT_EQ(node.maxPan, 360);
        EXPECT_FLOAT_EQ(node.defaultFieldOfView, 50);
        const int s = 64;
        ASSERT_EQ(node.picture.width, 6 * s);
        ASSERT_EQ(node.picture.height, s);
        // Points of each face (its column and row in eighths) and the angle
        // the fixture painted there.
        const struct {
            int face, x8, y8;
            float pan, tilt;
        } points[] = {
            {0, 4, 4, 0, 0},     {1, 4, 4, 270, 0},  {2, 4, 4, 180, 0},    {3, 4, 4, 90, 0},
            {0, 7, 4, 323, 0},   {3, 7, 4, 37, 0},   {4, 4, 1, 180, 53},   {4, 4, 7, 0, 53},
            {4, 1, 4, 90, 53},   {5, 4, 1, 0, -53},  {5, 4, 7, 180, -53},  {5, 1, 4, 90, -53},
        };
        for (const auto& p : points) {
            const int x = p.face * s + p.x8 * s / 8, y = p.y8 * s / 8;
            const std::uint32_t got = node.picture.pixels[static_cast<std::size_t>(y) * node.picture.width + x];
            EXPECT_LE(ColourDistance(got, TestPanoramaColour(128, p.pan, p.tilt)), kJpegTolerance)
                << "face " << p.face << " at " << p.x8 << "," << p.y8;
        }
        ASSERT_EQ(node.hotSpots.width, 6 * s / 2);
        ASSERT_EQ(node.hotSpots.height, s / 2);
        const auto idAt = [&](int face) {
            return node.hotSpots.ids[static_cast<std::size_t>(s / 4) * (3 * s) + face * s / 2 + s / 4];
        };
        EXPECT_EQ(idAt(3), 5);  // left: pan 90
        EXPECT_EQ(idAt(2), 7);  // back: pan 180
        EXPECT_EQ(idAt(0), 0);
        EXPECT_EQ(idAt(1), 0);
    }
}

TEST_F(PanoramaFileTest, ACubeWithFacesOfItsOwnIsRefusedWithTheReason) {
    TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
    options.cube = true;
    options.cubeOwnFaces = true;
    options.height = 64;
    EXPECT_EQ(RefusalOf(options), "cubic panorama with faces of its own orientation: shown as a still");
}

TEST_F(PanoramaFileTest, AnglesThatAreNoNumbersOrLimitsOutOfOrderAreRefusedWithTheReason) {
    const struct {
        TestPanoramaDamage damage;
        bool cube;
    } cases[] = {
        {TestPanoramaDamage::infinitePan, false},      {TestPanoramaDamage::notANumberTilt, false},
        {TestPanoramaDamage::panLimitsCrossed, false}, {TestPanoramaDamage::tiltLimitsCrossed, false},
        {TestPanoramaDamage::fieldLimitsCrossed, false}, {TestPanoramaDamage::tiltLimitsCrossed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.damage));
        TestPanoramaOptions options = Small(lv6test::ThreeNodeTestPanorama());
        options.damage = c.damage;
        options.cube = c.cube;
        if (c.cube) options.height = 64;
        EXPECT_EQ(RefusalOf(options), "damaged panorama (angles not numbers or limits out of order): shown as a still");
    }
}

// Files that pass every other check: only the cap on a node's picture as
// seen stops them.
TEST_F(PanoramaFileTest, ANodeLargerThanTheCapIsRefused) {
    const struct {
        int width, height;
        bool turned;
    } cases[] = {{tbx::kLargestPanoramaWidth + 128, 64, false}, {1024, tbx::kLargestPanoramaHeight + 64, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TestPanoramaOptions options = lv6test::SingleNodeTestPanorama();
        options.width = c.width;
        options.height = c.height;
        options.turned = c.turned;
        // A flat strip's tilts leave room for a narrow view only.
        options.minFieldOfView = 0.5f;
        std::unique_ptr<PanoramaMovieFile> file;
        EXPECT_EQ(PanoramaMovieFile::Open(Write(options), &file), tbx::badImageDescription);
        EXPECT_FALSE(file);
    }
}

// A node's picture cut into more tiles than any tool writes, every tile as
// cheap to store as a file allows (one tile named again by the sample
// tables): refused before a tile decodes, however valid it looks; as many
// tiles as are allowed are read.
TEST_F(PanoramaFileTest, APictureInMoreTilesThanAnyMovieHasIsRefusedBeforeATileDecodes) {
    const std::string more = " tiles, more than the 4096 a node may have): not shown";
    const struct {
        int width, height;  // as seen
        int across, down;   // tiles along the pan and the tilt, stored turned
        const char* codec;
        std::string said;  // empty: shown
    } cases[] = {
        {16384, 4096, 2048, 512, "mjpeg", "damaged panorama (a picture in 512 x 2048" + more},
        {1024, 1024, 1024, 1024, "rawvideo", "damaged panorama (a picture in 1024 x 1024" + more},
        {520, 512, 65, 64, "mjpeg", "damaged panorama (a picture in 64 x 65" + more},
        {512, 512, 64, 64, "mjpeg", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.across) + " x " + std::to_string(c.down) + " tiles");
        TestPanoramaOptions options = lv6test::OneTileNamedOverTestPanorama(c.width, c.height, c.across, c.down);
        options.codec = c.codec;
        const int decoded = tbx::PanoramaTileDecodeCount();
        std::unique_ptr<PanoramaMovieFile> file;
        std::string refused;
        const OSErr err = PanoramaMovieFile::Open(Write(options), &file, &refused);
        EXPECT_EQ(refused, c.said);
        if (!c.said.empty()) {
            EXPECT_EQ(err, tbx::badImageDescription);
            EXPECT_FALSE(file);
            EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded);
            continue;
        }
        EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded + c.across * c.down);
        ASSERT_EQ(err, tbx::noErr);
        ASSERT_TRUE(file);
        const tbx::PanoramaPicture& p = file->Node(128)->picture;
        ASSERT_EQ(p.pixels.size(), static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
        for (const std::size_t at : {std::size_t{0}, p.pixels.size() / 2 + 3, p.pixels.size() - 1})
            EXPECT_LE(ColourDistance(p.pixels[at], TestPanoramaColour(128, 0, 0)), kJpegTolerance) << at;
    }
}

// A stop asked for before a node's tiles decode ends the reading at once:
// no file, nothing said against it, no tile decoded; asked for no more,
// the same file opens.
TEST_F(PanoramaFileTest, AStopRequestEndsTheReadingOfTheTiles) {
    TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
    options.damage = TestPanoramaDamage::infinitePan;
    const std::string still = Write(options, "still.mov");
    const std::string panorama = Write(Small(lv6test::SingleNodeTestPanorama()));
    for (const std::string& path : {panorama, still}) {
        SCOPED_TRACE(path);
        std::unique_ptr<PanoramaMovieFile> file;
        std::string refused = "before";
        tbx::PanoramaStill shown;
        {
            const lv6test::ScopedStopRequest stop;
            ASSERT_TRUE(tbx::StopRequested());
            const int decoded = tbx::PanoramaTileDecodeCount();
            EXPECT_EQ(PanoramaMovieFile::Open(path, &file, &refused, &shown), tbx::userCanceledErr);
            EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded);
        }
        EXPECT_FALSE(file);
        EXPECT_EQ(refused, "");
        EXPECT_TRUE(shown.picture.pixels.empty());
        EXPECT_EQ(PanoramaMovieFile::Open(path, &file, &refused, &shown), tbx::noErr);
        EXPECT_NE(file != nullptr, !shown.picture.pixels.empty());
    }
}

// A stop asked for while the sample tables of a million tiles are read ends
// the reading there, with nothing said against the file; read to its end,
// the file is refused for its tiles.
TEST_F(PanoramaFileTest, AStopRequestEndsTheReadingOfTheSampleTables) {
    TestPanoramaOptions options = lv6test::OneTileNamedOverTestPanorama(1024, 1024, 1024, 1024);
    options.codec = "rawvideo";
    const std::string path = Write(options);
    ExpectCancelledByAStop(path);
    std::unique_ptr<PanoramaMovieFile> file;
    std::string refused = "before";
    EXPECT_EQ(PanoramaMovieFile::Open(path, &file, &refused), tbx::badImageDescription);
    EXPECT_NE(refused, "");
}

// The scan of a file's atoms cut short by a stop says nothing of the file:
// it is no plain movie for all the atoms seen, and a read to its end finds
// one.
TEST_F(PanoramaFileTest, AStopDuringTheAtomScanIsNoVerdictOnTheFile) {
    const std::string path = dir_ / "atoms.mov";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        const unsigned char freeAtom[8] = {0, 0, 0, 8, 'f', 'r', 'e', 'e'};
        for (std::int64_t i = 0; i < 2 * tbx::kStepsBetweenStopChecks + 10; ++i)
            ASSERT_EQ(std::fwrite(freeAtom, 1, sizeof freeAtom, f), sizeof freeAtom);
        ASSERT_EQ(std::fclose(f), 0);
    }
    ExpectCancelledByAStop(path);
    std::unique_ptr<PanoramaMovieFile> file;
    std::string refused = "before";
    EXPECT_EQ(PanoramaMovieFile::Open(path, &file, &refused), tbx::noErr);
    EXPECT_FALSE(file);
    EXPECT_EQ(refused, "");
}

// A stop that comes anywhere in the reading of a million tiles' tables
// (the atoms gone through, each table's entries, the samples made) is
// heard within two stretches between the reader's looks at a stop, and
// ends the reading with nothing said against the file. The stops are
// swept over the whole reading, measured first in its own steps.
TEST_F(PanoramaFileTest, AStopAnywhereInTheSampleTablesIsHeardWithinTwoStretches) {
    TestPanoramaOptions options = lv6test::OneTileNamedOverTestPanorama(1024, 1024, 1024, 1024);
    options.codec = "rawvideo";
    const std::string path = Write(options);
    std::unique_ptr<PanoramaMovieFile> file;
    std::string refused;
    const std::int64_t start = tbx::WorkSteps();
    ASSERT_EQ(PanoramaMovieFile::Open(path, &file, &refused), tbx::badImageDescription);
    const std::int64_t whole = tbx::WorkSteps() - start;
    ASSERT_GT(whole, 3 * 1024 * 1024);
    constexpr int kStops = 7;
    for (int i = 0; i < kStops; ++i) {
        // Odd offsets, so that stops fall inside stretches, not on their edges.
        const std::int64_t at = whole * i / kStops + 1 + 977 * i;
        SCOPED_TRACE("a stop at step " + std::to_string(at) + " of " + std::to_string(whole));
        refused = "before";
        tbx::WatchStopRequests(true);
        tbx::RequestStopAtWorkStep(tbx::WorkSteps() + at);
        const OSErr err = PanoramaMovieFile::Open(path, &file, &refused);
        const std::int64_t past = tbx::WorkStepsPastStop();
        const bool stopped = tbx::StopRequested();
        tbx::RequestStopAtWorkStep(-1);
        tbx::WatchStopRequests(false);
        EXPECT_TRUE(stopped);
        EXPECT_EQ(err, tbx::userCanceledErr);
        EXPECT_EQ(refused, "");
        EXPECT_FALSE(file);
        EXPECT_GE(past, 0);
        EXPECT_LE(past, 2 * tbx::kStepsBetweenStopChecks);
    }
}

// --- Input pausing the reading ------------------------------------------------

// Work that input pauses, on its own: outside an InputEndsWork it runs
// through; inside one, the look that finds input waiting goes back to the
// caller of Run, and the next Run goes on from that look with the work's
// locals as they were. Given up, it unwinds, every look answering that it
// should end; an exception it lets out comes out of Run.
TEST(PausableWorkTest, InputPausesItAtALookAndItGoesOnFromThereOrUnwindsGivenUp) {
    const auto drain = [] {
        tbx::MSG message;
        while (tbx::PeekHostMessage(&message, true)) {
        }
    };
    struct Noted {
        std::vector<std::string>& notes;
        ~Noted() { notes.push_back("unwound"); }
    };
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "gone on with");
        std::vector<std::string> notes;
        {
            tbx::PausableWork work([&notes] {
                const Noted noted{notes};
                for (int look = 0; look < 3; ++look) {
                    notes.push_back(std::to_string(look) + (tbx::WorkShouldEnd() ? " ends" : " goes on"));
                    // The next look comes a stretch later.
                    tbx::CountWorkSteps(tbx::kStepsBetweenStopChecks);
                }
            });
            tbx::PostThreadMessage(tbx::WM_KEYDOWN, 'Q', 0);
            {
                const tbx::InputEndsWork listening;
                EXPECT_FALSE(work.Run());
                EXPECT_TRUE(listening.Ended());
                EXPECT_TRUE(tbx::WorkEndedEarly());
            }
            EXPECT_EQ(notes, std::vector<std::string>{});
            EXPECT_EQ(tbx::PausedWorkCount(), 1);
            if (!givenUp) {
                // Input that still waits pauses it again at the next look.
                const tbx::InputEndsWork listening;
                EXPECT_FALSE(work.Run());
                EXPECT_EQ(notes, std::vector<std::string>{"0 goes on"});
                drain();
                EXPECT_TRUE(work.Run());
                EXPECT_EQ(tbx::PausedWorkCount(), 0);
            }
        }
        drain();
        const std::vector<std::string> expected =
            givenUp ? std::vector<std::string>{"0 ends", "1 ends", "2 ends", "unwound"}
                    : std::vector<std::string>{"0 goes on", "1 goes on", "2 goes on", "unwound"};
        EXPECT_EQ(notes, expected);
        EXPECT_EQ(tbx::PausedWorkCount(), 0);
    }

    tbx::PostThreadMessage(tbx::WM_KEYDOWN, 'Q', 0);
    bool through = false;
    tbx::PausableWork outside([&through] { through = !tbx::WorkShouldEnd(); });
    EXPECT_TRUE(outside.Run());
    EXPECT_TRUE(through);
    drain();

    tbx::PausableWork throwing([] {
        tbx::WorkShouldEnd();
        throw std::runtime_error("out of the work");
    });
    tbx::PostThreadMessage(tbx::WM_KEYDOWN, 'Q', 0);
    {
        const tbx::InputEndsWork listening;
        EXPECT_FALSE(throwing.Run());
    }
    drain();
    EXPECT_THROW(throwing.Run(), std::runtime_error);
    EXPECT_EQ(tbx::PausedWorkCount(), 0);
}

// A node of 2048 x 512 in 128 x 32 tiles, each of its own colours, and its
// hot spots: its reading goes through tens of thousands of steps, tables
// and tiles.
TestPanoramaOptions ManyTiles() {
    TestPanoramaOptions options = lv6test::SingleNodeTestPanorama();
    options.width = 2048;
    options.height = 512;
    options.tiles = 128;
    options.tilesAlongTilt = 32;
    return options;
}

// What the readings of a file come to while input comes.
struct PausedOpening {
    OSErr err = tbx::noErr;
    std::unique_ptr<PanoramaMovieFile> file;
    int pauses = 0;
    std::int64_t steps = 0;
    int tiles = 0;
};

// The file opened as a screen's load opens it, with a key coming every
// `every` steps of the work: each Open that input pauses gives the reading
// back to the next, once the key is taken from the queue.
PausedOpening OpenWithKeysEvery(const std::string& path, std::int64_t every) {
    constexpr int kMostPauses = 1000;
    PausedOpening o;
    std::function<void()> key = [&key, every] {
        tbx::PostThreadMessage(tbx::WM_KEYDOWN, 'Q', 0);
        tbx::CallAtWorkStep(tbx::WorkSteps() + every, key);
    };
    tbx::CallAtWorkStep(tbx::WorkSteps() + every, key);
    const std::int64_t from = tbx::WorkSteps();
    const int decoded = tbx::PanoramaTileDecodeCount();
    tbx::PausedPanoramaReading paused;
    for (;;) {
        {
            const tbx::InputEndsWork listening;
            o.err = PanoramaMovieFile::Open(path, &o.file, nullptr, nullptr, &paused);
        }
        tbx::MSG message;
        while (tbx::PeekHostMessage(&message, true)) {
        }
        if (!paused) break;
        if (++o.pauses == kMostPauses) {
            ADD_FAILURE() << "still paused after " << kMostPauses << " pauses";
            break;
        }
    }
    tbx::CallAtWorkStep(-1, nullptr);
    o.steps = tbx::WorkSteps() - from;
    o.tiles = tbx::PanoramaTileDecodeCount() - decoded;
    return o;
}

// Input coming again and again while a panorama is read pauses the reading
// each time, and each Open given it back goes on from where it was: the
// file is read and its tiles decoded once, in the steps of one reading
// nothing came into, into the same picture and hot spots.
TEST_F(PanoramaFileTest, InputPausesTheReadingWhichGoesOnFromWhereItWas) {
    const std::string path = Write(ManyTiles());
    const std::int64_t from = tbx::WorkSteps();
    const int decoded = tbx::PanoramaTileDecodeCount();
    std::unique_ptr<PanoramaMovieFile> whole;
    ASSERT_EQ(PanoramaMovieFile::Open(path, &whole), tbx::noErr);
    const std::int64_t steps = tbx::WorkSteps() - from;
    const int tiles = tbx::PanoramaTileDecodeCount() - decoded;
    ASSERT_GT(tiles, 128 * 32);
    ASSERT_GT(steps, 5 * tbx::kStepsBetweenStopChecks);
    const PanoramaNode& node = *whole->Node(128);
    // Odd strides, so that keys fall inside stretches, not on their edges.
    for (const std::int64_t every : {std::int64_t{500}, std::int64_t{2999}}) {
        SCOPED_TRACE("a key every " + std::to_string(every) + " steps");
        const PausedOpening o = OpenWithKeysEvery(path, every);
        ASSERT_EQ(o.err, tbx::noErr);
        ASSERT_TRUE(o.file);
        // Input is heard within two stretches of the look before it.
        EXPECT_GE(o.pauses, steps / (every + 2 * tbx::kStepsBetweenStopChecks) - 1);
        EXPECT_EQ(o.steps, steps);
        EXPECT_EQ(o.tiles, tiles);
        EXPECT_EQ(tbx::PausedWorkCount(), 0);
        const PanoramaNode& read = *o.file->Node(128);
        EXPECT_EQ(read.picture.width, node.picture.width);
        EXPECT_EQ(read.picture.height, node.picture.height);
        EXPECT_TRUE(read.picture.pixels == node.picture.pixels);
        EXPECT_EQ(read.hotSpots.width, node.hotSpots.width);
        EXPECT_TRUE(read.hotSpots.ids == node.hotSpots.ids);
    }
}

// A reading paused among its tiles holds what it read until it goes on or
// is given up. Destroyed, it ends there, decoding nothing more; given back
// while a stop is asked for, it ends at once, nothing said against the
// file; given to an Open of another file, it is given up and that file is
// read from its start.
TEST_F(PanoramaFileTest, APausedReadingGivenUpEndsWhereItWas) {
    const std::string path = Write(ManyTiles());
    const std::string other = Write(Small(lv6test::SingleNodeTestPanorama()), "other.mov");
    const std::int64_t from = tbx::WorkSteps();
    std::unique_ptr<PanoramaMovieFile> file;
    ASSERT_EQ(PanoramaMovieFile::Open(path, &file), tbx::noErr);
    const std::int64_t steps = tbx::WorkSteps() - from;
    for (const char* how : {"destroyed", "a stop asked for", "another file"}) {
        SCOPED_TRACE(how);
        // A key among the last tiles.
        tbx::CallAtWorkStep(tbx::WorkSteps() + steps - 1000, [] { tbx::PostThreadMessage(tbx::WM_KEYDOWN, 'Q', 0); });
        tbx::PausedPanoramaReading paused;
        {
            const tbx::InputEndsWork listening;
            EXPECT_EQ(PanoramaMovieFile::Open(path, &file, nullptr, nullptr, &paused), tbx::userCanceledErr);
        }
        tbx::CallAtWorkStep(-1, nullptr);
        tbx::MSG message;
        while (tbx::PeekHostMessage(&message, true)) {
        }
        ASSERT_TRUE(paused);
        EXPECT_FALSE(file);
        EXPECT_EQ(tbx::PausedWorkCount(), 1);
        const int decoded = tbx::PanoramaTileDecodeCount();
        const std::string said(how);
        std::string refused = "before";
        if (said == "destroyed") {
            paused.reset();
            EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded);
        } else if (said == "a stop asked for") {
            const lv6test::ScopedStopRequest stop;
            EXPECT_EQ(PanoramaMovieFile::Open(path, &file, &refused, nullptr, &paused), tbx::userCanceledErr);
            EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded);
            EXPECT_EQ(refused, "");
        } else {
            EXPECT_EQ(PanoramaMovieFile::Open(other, &file, &refused, nullptr, &paused), tbx::noErr);
            EXPECT_TRUE(file);
            // The other file's 8 tiles and 8 hot-spot tiles.
            EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded + 16);
        }
        EXPECT_FALSE(paused);
        EXPECT_EQ(tbx::PausedWorkCount(), 0);
    }
}

// A screen reads its movie twice (its first picture, then the movie): a
// file refused as a panorama is read the first time only, and refused the
// second alike; changed, it is read again.
TEST_F(PanoramaFileTest, AFileRefusedAsAPanoramaIsReadOnceUntilItChanges) {
    const auto opened = [](const std::string& path, std::int64_t* steps) {
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(path, spec);
        std::int16_t ref = 0;
        EXPECT_EQ(tbx::OpenMovieFile(&spec, &ref, 1), tbx::noErr);
        tbx::Movie movie = nullptr;
        const std::int64_t before = tbx::WorkSteps();
        const OSErr err = tbx::NewMovieFromFile(&movie, ref, tbx::newMovieActive);
        *steps = tbx::WorkSteps() - before;
        EXPECT_FALSE(movie);
        tbx::CloseMovieFile(ref);
        return err;
    };
    TestPanoramaOptions options = lv6test::OneTileNamedOverTestPanorama(520, 512, 65, 64);
    const std::string path = Write(options);
    std::int64_t first = 0, second = 0, changed = 0;
    EXPECT_EQ(opened(path, &first), tbx::badImageDescription);
    EXPECT_EQ(opened(path, &second), tbx::badImageDescription);
    options = lv6test::OneTileNamedOverTestPanorama(528, 512, 66, 64);
    Write(options);
    EXPECT_EQ(opened(path, &changed), tbx::badImageDescription);
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_GT(changed, 0);
    tbx::ResetMovies();
}

// A hot-spot picture declared 16384 x 4096 (64 MB) over tiles of 64 x 32,
// compressed (whose data says their size) or uncompressed (which take the
// description's): the file is refused in one line for its tiles' size in a
// process that may map no more than 40 MB beyond what it maps, and ends
// normally. Made from the declared size, the picture would end it.
using PanoramaFileDeathTest = PanoramaFileTest;

TEST_F(PanoramaFileDeathTest, AHotSpotPictureTakesNoMemoryForTheSizeItDeclares) {
    if (!lv6test::kAddressSpaceCanBeBounded) GTEST_SKIP() << "a sanitizer's shadow memory is past any bound";
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "uncompressed" : "PNG");
        TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
        options.declaredHotSpotTileScale = 64;
        options.rawHotSpots = raw;
        const std::string path = Write(options);
        EXPECT_EXIT(
            {
                if (!lv6test::BoundAddressSpaceGrowth(std::size_t{40} << 20)) std::_Exit(1);
                std::unique_ptr<PanoramaMovieFile> file;
                std::string refused;
                const OSErr err = PanoramaMovieFile::Open(path, &file, &refused);
                std::fprintf(stderr, "%s\n", refused.c_str());
                // Said in one line.
                if (refused.find('\n') != std::string::npos) std::_Exit(3);
                std::_Exit(err == tbx::badImageDescription && !file ? 0 : 2);
            },
            testing::ExitedWithCode(0),
            raw ? "damaged panorama \\(uncompressed hot-spot picture tiles of 2048 bytes where one of 4096 x 2048 "
                  "pixels of 8 bits takes 8388608\\): not shown"
                : "damaged panorama \\(tiles of node 128 of another size than declared\\): not shown");
    }
}

// Uncompressed hot-spot tiles of 64 x 32 bytes declared a few pixels wider
// or narrower, higher or lower: the declaration is taken when the bytes
// present hold a tile of its size, and is refused in one line before a tile
// decodes otherwise; declared as stored, the hot spots are where they were
// painted.
TEST_F(PanoramaFileTest, AnUncompressedHotSpotPictureIsNoLargerThanItsBytesAllow) {
    constexpr int kTileWidth = 64, kTileHeight = 32, kTiles = 8;
    constexpr int kHeld = kTileWidth * kTileHeight;
    for (int dw = -2; dw <= 2; ++dw) {
        for (int dh = -2; dh <= 2; ++dh) {
            SCOPED_TRACE(std::to_string(dw) + ", " + std::to_string(dh));
            TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
            options.rawHotSpots = true;
            options.hotSpotTileWidthDelta = dw;
            options.hotSpotTileHeightDelta = dh;
            const int width = kTileWidth + dw, height = kTileHeight + dh;
            const bool fits = width * height <= kHeld;
            const int decoded = tbx::PanoramaTileDecodeCount();
            std::unique_ptr<PanoramaMovieFile> file;
            std::string refused;
            const OSErr err = PanoramaMovieFile::Open(Write(options), &file, &refused);
            if (!fits) {
                EXPECT_EQ(err, tbx::badImageDescription);
                EXPECT_FALSE(file);
                EXPECT_EQ(refused, "damaged panorama (uncompressed hot-spot picture tiles of 2048 bytes where one of " +
                                       std::to_string(width) + " x " + std::to_string(height) + " pixels of 8 bits takes " +
                                       std::to_string(width * height) + "): not shown");
                EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded);
                continue;
            }
            ASSERT_EQ(err, tbx::noErr) << refused;
            ASSERT_TRUE(file);
            // Stored turned: the tiles' height runs along the pan.
            const PanoramaNode& node = *file->Node(128);
            EXPECT_EQ(node.hotSpots.width, height * kTiles);
            EXPECT_EQ(node.hotSpots.height, width);
            EXPECT_EQ(node.hotSpots.ids.size(), static_cast<std::size_t>(width) * height * kTiles);
            if (dw != 0 || dh != 0) continue;
            EXPECT_EQ(HotSpotAt(node, 90, 0), 5);
            EXPECT_EQ(HotSpotAt(node, 180, 0), 7);
            EXPECT_EQ(HotSpotAt(node, 135, 0), 0);
        }
    }
}

// One uncompressed tile of 8 x 8 pixels named again for every tile of a
// picture 8 pixels high: its pixels are no more than the file holds, or
// the movie is refused in one line before a tile decodes, whatever the
// tables name.
TEST_F(PanoramaFileTest, UncompressedTilesSharingTheirBytesHoldNoMorePixelsThanTheFile) {
    bool shown = false, refusedOnce = false;
    for (const int tiles : {1, 2, 4, 8, 16, 24, 32, 48, 64, 96, 128, 256}) {
        SCOPED_TRACE(tiles);
        TestPanoramaOptions options = lv6test::SingleNodeTestPanorama();
        options.width = 8 * tiles;
        options.height = 8;
        options.tiles = tiles;
        options.turned = false;
        options.codec = "rawvideo";
        options.oneStoredTile = true;
        options.minFieldOfView = 0.1f;
        const std::string path = Write(options, "shared" + std::to_string(tiles) + ".mov");
        const auto fileBytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
        const std::int64_t pixelBytes = std::int64_t{8} * 8 * 3 * tiles;
        const int decoded = tbx::PanoramaTileDecodeCount();
        std::unique_ptr<PanoramaMovieFile> file;
        std::string refused;
        const OSErr err = PanoramaMovieFile::Open(path, &file, &refused);
        if (pixelBytes > fileBytes) {
            refusedOnce = true;
            EXPECT_EQ(err, tbx::badImageDescription);
            EXPECT_FALSE(file);
            EXPECT_EQ(refused, "damaged panorama (an uncompressed picture of " + std::to_string(pixelBytes) +
                                   " bytes in a file of " + std::to_string(fileBytes) + "): not shown");
            EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded);
            continue;
        }
        shown = true;
        ASSERT_EQ(err, tbx::noErr) << refused;
        ASSERT_TRUE(file);
        EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded + tiles);
        EXPECT_EQ(file->Node(128)->picture.width, 8 * tiles);
    }
    // The sweep crossed the file's size.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(refusedOnce);
}

// Uncompressed hot-spot tiles whose equal ones (the empty ground between
// the spots) are stored once, several samples at one offset, as the format
// allows, over a sweep of tile counts and of hot-spot pictures up to three
// times the node's picture on each side, stored once or each tile apart:
// the picture shows when it holds no more bytes than its tiles are stored
// in (as the writer laid them out) and the node's picture together, however
// often a stored tile is used, with its hot spots where they were painted;
// otherwise it is refused in one line before a tile decodes. A file smaller
// than its hot-spot picture is among those shown.
TEST_F(PanoramaFileTest, HotSpotTilesStoredOnceForSeveralSamplesShowWithinTheNodesBound) {
    constexpr int kWidth = 512, kHeight = 128;
    constexpr std::int64_t kNodeBytes = std::int64_t{kWidth} * kHeight * 4;
    bool shown = false, refusedOnce = false, smallerThanItsPicture = false;
    for (const int tiles : {8, 16, 32}) {
        for (const int growth : {1, 2, 3}) {
            for (const bool once : {true, false}) {
                SCOPED_TRACE(std::to_string(tiles) + " tiles, " + std::to_string(growth) + " times the node's size, " +
                             (once ? "equal tiles stored once" : "each tile stored"));
                TestPanoramaOptions options = lv6test::SingleNodeTestPanorama();
                options.width = kWidth;
                options.height = kHeight;
                options.tiles = tiles;
                options.hotSpotScale = 1;
                options.hotSpotGrowth = growth;
                options.rawHotSpots = true;
                options.equalTilesStoredOnce = once;
                const std::string path = dir_ / "stored.mov";
                lv6test::TestPanoramaWritten written;
                std::string error;
                ASSERT_TRUE(lv6test::WriteTestPanorama(path, options, &error, &written)) << error;
                const std::int64_t hotBytes = std::int64_t{kWidth} * kHeight * growth * growth;
                const auto stored = static_cast<std::int64_t>(written.hotSpotBytesStored);
                const auto fileBytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
                ASSERT_EQ(written.hotSpotSamples, static_cast<std::size_t>(tiles));
                const int decoded = tbx::PanoramaTileDecodeCount();
                std::unique_ptr<PanoramaMovieFile> file;
                std::string refused;
                const OSErr err = PanoramaMovieFile::Open(path, &file, &refused);
                if (hotBytes > stored + kNodeBytes) {
                    refusedOnce = true;
                    EXPECT_EQ(err, tbx::badImageDescription);
                    EXPECT_FALSE(file);
                    EXPECT_EQ(refused, "damaged panorama (an uncompressed hot-spot picture of " +
                                           std::to_string(hotBytes) + " bytes stored in " + std::to_string(stored) +
                                           ", more than those and the node's picture of " +
                                           std::to_string(kNodeBytes) + " bytes): not shown");
                    EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded);
                    continue;
                }
                shown = true;
                smallerThanItsPicture = smallerThanItsPicture || fileBytes < hotBytes;
                ASSERT_EQ(err, tbx::noErr) << refused;
                ASSERT_TRUE(file);
                EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded + 2 * tiles);
                const PanoramaNode& node = *file->Node(128);
                ASSERT_EQ(node.hotSpots.ids.size(), static_cast<std::size_t>(hotBytes));
                const struct {
                    float pan, tilt;
                    int id;
                } painted[] = {{90, 0, 5}, {180, 0, 7}, {135, 0, 0}, {0, 0, 0}, {90, 25, 0}, {270, -20, 0}};
                for (const auto& p : painted) EXPECT_EQ(HotSpotAt(node, p.pan, p.tilt), p.id) << p.pan << ", " << p.tilt;
            }
        }
    }
    // The sweep crossed the bound, and showed what counting each use of a
    // stored tile refused.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(refusedOnce);
    EXPECT_TRUE(smallerThanItsPicture);
}

TEST_F(PanoramaFileTest, EachNodeHasTheSampleItsListFindsWhateverTheLayout) {
    const struct {
        const char* what;
        bool root, byTime;
        std::size_t bytesAfterRoot = 0;
    } layouts[] = {{"in the list's order", true, false},
                   {"by time, listed last first", true, true},
                   {"containers without a root atom", false, false},
                   {"bytes after the root atom", true, false, 24}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.what);
        TestPanoramaOptions options = Small(lv6test::ThreeNodeTestPanorama());
        options.containerRoot = layout.root;
        options.nodeTimesInReverse = layout.byTime;
        options.bytesAfterRoot = layout.bytesAfterRoot;
        const auto file = Opened(options);
        ASSERT_TRUE(file);
        for (std::uint32_t id = 1; id <= 3; ++id) {
            SCOPED_TRACE(id);
            ASSERT_EQ(file->Load(id), tbx::noErr);
            const PanoramaNode& node = *file->Node(id);
            for (const float pan : {0.f, 90.f, 225.f})
                EXPECT_LE(ColourDistance(PixelAt(node, pan, 0), TestPanoramaColour(id, pan, 0)), kJpegTolerance)
                    << pan;
            EXPECT_EQ(HotSpotAt(node, 90, 0), 5);
        }
    }
}

// --- Hostile files: what they would make the reader allocate is bounded.

// A movie atom: 32-bit size, type, body.
std::string Box(const char (&type)[5], const std::string& body) {
    return lv6write::BigEndian32(static_cast<std::uint32_t>(8 + body.size())) + type + body;
}

// A track of `count` samples of one byte each, all at offset 0, and the
// track references given.
std::string HostileTrack(std::uint32_t id, const char (&handler)[5], std::uint32_t count, const std::string& tref) {
    using lv6write::BigEndian32;
    const std::string zero = BigEndian32(0);
    std::string tkhd = zero + zero + zero + BigEndian32(id) + std::string(68, '\0');
    const std::string hdlr = zero + zero + handler + std::string(12, '\0');
    const std::string mdhd = zero + zero + zero + BigEndian32(600) + zero + zero;
    std::string stbl = Box("stsd", zero + zero);
    stbl += Box("stts", zero + (count ? BigEndian32(1) + BigEndian32(count) + BigEndian32(1) : zero));
    stbl += Box("stsc", zero + (count ? BigEndian32(1) + BigEndian32(1) + BigEndian32(count) + BigEndian32(1) : zero));
    stbl += Box("stsz", zero + BigEndian32(1) + BigEndian32(count));
    stbl += Box("stco", zero + (count ? BigEndian32(1) + zero : zero));
    const std::string mdia = Box("mdhd", mdhd) + Box("hdlr", hdlr) + Box("minf", Box("stbl", stbl));
    return Box("trak", Box("tkhd", tkhd) + tref + Box("mdia", mdia));
}

TEST_F(PanoramaFileTest, TracksWhoseSamplesTogetherOutnumberTheFilesBytesAreRefusedAtOnce) {
    // 1,024 image tracks of 200,000 samples each (6 GB of tables) in a file
    // of some 300 KB.
    constexpr std::uint32_t kTracks = 1024, kSamples = 200000;
    std::string images;
    for (std::uint32_t id = 3; id < 3 + kTracks; ++id) images += lv6write::BigEndian32(id);
    std::string moov = HostileTrack(1, "qtvr", 0, "") + HostileTrack(2, "pano", 0, Box("tref", Box("imgt", images)));
    for (std::uint32_t id = 3; id < 3 + kTracks; ++id) moov += HostileTrack(id, "vide", kSamples, "");
    const std::string bytes = Box("moov", moov);
    ASSERT_GT(bytes.size(), kSamples);
    std::unique_ptr<PanoramaMovieFile> file;
    EXPECT_EQ(OpenQuickly(dir_.Write("tables.mov", bytes), &file), tbx::invalidMovie);
    EXPECT_FALSE(file);
}

// 4,096 nodes listed at the first node's sample.
TestPanoramaOptions NodesSharingOneSample() {
    TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
    options.nodesSharingTheFirst = 4095;
    return options;
}

// The shared sample's information grown to nearly 1 MB: read once, shared,
// not copied into each node.
TEST_F(PanoramaFileTest, NodesListedAtOneSampleShareIt) {
    TestPanoramaOptions options = NodesSharingOneSample();
    options.firstNodePadding = 1000000;
    std::unique_ptr<PanoramaMovieFile> file;
    ASSERT_EQ(OpenQuickly(Write(options), &file), tbx::noErr);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->nodes.size(), 4096u);
    const PanoramaNode* first = file->Node(128);
    PanoramaNode* last = file->Node(1000 + 4094);
    ASSERT_TRUE(first && last);
    ASSERT_TRUE(first->info);
    EXPECT_GT(first->info->size(), 1000000u);
    EXPECT_EQ(last->info.get(), first->info.get());
    EXPECT_EQ(NameOf(*last), "Hall");
    ASSERT_EQ(file->Load(last->id), tbx::noErr);
    EXPECT_LE(ColourDistance(PixelAt(*last, 90, 0), TestPanoramaColour(128, 90, 0)), kJpegTolerance);
    EXPECT_EQ(HotSpotAt(*last, 90, 0), 5);
}

// The same with the first node's information full of links: more links in
// all than the file could hold is a damaged file.
TEST_F(PanoramaFileTest, MoreLinksThanTheFileCanHoldAreRefusedAtOnce) {
    TestPanoramaOptions options = NodesSharingOneSample();
    options.firstNodeExtraLinks = 5000;
    std::unique_ptr<PanoramaMovieFile> file;
    EXPECT_EQ(OpenQuickly(Write(options), &file), tbx::invalidMovie);
    EXPECT_FALSE(file);
    // Alone, the node and its links are read.
    options.nodesSharingTheFirst = 0;
    ASSERT_EQ(PanoramaMovieFile::Open(Write(options, "alone.mov"), &file), tbx::noErr);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Node(128)->links.size(), 5000u);
}

TEST_F(PanoramaFileTest, LoadingANodeKeepsOneOtherAndDropsTheRest) {
    std::unique_ptr<PanoramaMovieFile> file;
    ASSERT_EQ(PanoramaMovieFile::Open(Write(Small(lv6test::ThreeNodeTestPanorama())), &file), tbx::noErr);
    ASSERT_TRUE(file);
    PanoramaNode* one = file->Node(1);
    PanoramaNode* two = file->Node(2);
    PanoramaNode* three = file->Node(3);
    EXPECT_TRUE(two->picture.pixels.empty());

    ASSERT_EQ(file->Load(2, 1), tbx::noErr);
    EXPECT_TRUE(one->loaded && two->loaded);
    EXPECT_FALSE(three->loaded);
    // Each node's own colours, not another's.
    for (const float pan : {0.f, 90.f, 225.f}) {
        EXPECT_LE(ColourDistance(PixelAt(*two, pan, 0), TestPanoramaColour(2, pan, 0)), kJpegTolerance) << pan;
        EXPECT_GT(ColourDistance(PixelAt(*two, pan, 0), TestPanoramaColour(1, pan, 0)), 2 * kJpegTolerance) << pan;
    }
    EXPECT_EQ(HotSpotAt(*two, 90, 0), 5);

    ASSERT_EQ(file->Load(3, 2), tbx::noErr);
    EXPECT_FALSE(one->loaded);
    EXPECT_TRUE(one->picture.pixels.empty());
    EXPECT_TRUE(one->hotSpots.ids.empty());
    EXPECT_TRUE(two->loaded && three->loaded);
    EXPECT_LE(ColourDistance(PixelAt(*three, 180, -25), TestPanoramaColour(3, 180, -25)), kJpegTolerance);

    // Loaded again from the file when asked for again.
    ASSERT_EQ(file->Load(1), tbx::noErr);
    EXPECT_TRUE(one->loaded);
    EXPECT_FALSE(two->loaded || three->loaded);
    EXPECT_LE(ColourDistance(PixelAt(*one, 45, 25), TestPanoramaColour(1, 45, 25)), kJpegTolerance);

    EXPECT_EQ(file->Load(42), tbx::paramErr);
}

}  // namespace
}  // namespace panorama_file_test
