#pragma once
// Panorama movies written at test time, in the layout player/toolbox/
// panorama_file.h describes, their tiles encoded with the system's
// encoders: each node's picture is painted from known colours by pan and
// tilt, its hot-spot picture from known regions, so what a reader or a
// viewer shows can be checked against what was meant, never against a
// stored file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lv6test {

struct TestPanoramaHotSpot {
    std::uint8_t id = 0;
    // The region of the panorama it covers, degrees (pan from <= to; a
    // region across 0 is not written).
    float fromPan = 0;
    float toPan = 0;
    float fromTilt = 0;
    float toTilt = 0;
    // The node a click on it goes to; 0: not a link.
    std::uint32_t linkTo = 0;
};

// How PNG hot-spot tiles hold the hot spots' ids.
enum class TestHotSpotPixels {
    grey,          // 8-bit greys, each the id's level
    grey16,        // 16-bit greys, the id's level times 257
    greyAsRgb,     // 24-bit colours, each the grey of the id's level
    tableColours,  // 24-bit colours, each the id's in the colour table the description holds
    colours,       // the same colours without the table: they name no id
};

// The colour of a hot spot's id in the table of TestHotSpotPixels::tableColours
// (0xFFRRGGBB): no two alike, none a grey.
std::uint32_t TestHotSpotTableColour(std::uint8_t id);

struct TestPanoramaNode {
    std::uint32_t id = 1;
    // Empty: the node has no name atom (its header names atom 0).
    std::string name;
    std::vector<TestPanoramaHotSpot> hotSpots;
    float defaultPan = 0;
    float defaultTilt = 0;
    float defaultFieldOfView = 50;
    // An object node ('obje'): listed in the world and its header, with an
    // empty panorama sample and no tiles; no panorama reads it.
    bool objectNode = false;
    // How its PNG hot-spot tiles hold their ids, in place of the movie's
    // (TestPanoramaOptions::hotSpotPixels).
    std::optional<TestHotSpotPixels> hotSpotPixels;
};

// How a file is damaged on purpose.
enum class TestPanoramaDamage {
    none,
    truncatedPanoramaSample,  // the 'pdat' atom cut to 40 bytes
    atomPastItsParent,        // an atom of the panorama track's sample table claims more than its parent
    undecodableTiles,         // the image tiles' bytes replaced by noise
    missingTile,              // one tile fewer than the panorama sample declares
    tileSizeMismatch,         // the panorama sample declares another image size than the tiles have
    hugeImage,                // the panorama sample declares 100000 x 100000
    unknownDefaultNode,       // the world's default node names no node
    zeroTileCount,            // the panorama sample declares no tiles across
    infinitePan,              // the panorama sample's max pan is infinite
    notANumberTilt,           // its default tilt is not a number
    panLimitsCrossed,         // its min pan is above its max pan
    tiltLimitsCrossed,        // its min tilt is above its max tilt
    fieldLimitsCrossed,       // its min field of view is above its max
    fileCutInItsMovieAtom,    // the file's last 200 bytes dropped: its movie atom, which comes last, cut short
    fileCutBeforeItsMovieAtom,  // the file cut in the middle of its media data: no movie atom left
    sampleCountOf2To31,       // the picture track's sample size table counts 2^31 samples
    pictureWidthOf2To31,      // the panorama sample declares a picture 2^31 pixels wide
    rootAtomOfSize0,          // the VR world's root atom says it is 0 bytes long
    rootAtomPastItsContainer,  // the VR world's root atom claims 100 bytes more than the world holds
    nestedAtoms100000Deep,    // the first node's information holds an atom nested 100,000 deep
    linkAtomCutShort,         // the first node's first link atom cut to 20 bytes
    emptyNodeList,            // the world's node list holds no node
    panoramaTrackOfVideo,     // the panorama track's handler is the video one
};

struct TestPanoramaOptions {
    std::vector<TestPanoramaNode> nodes;
    // 0: the first node.
    std::uint32_t defaultNode = 0;
    // Each node's picture as seen (a full cylinder), and its tiles.
    int width = 2048;
    int height = 512;
    int tiles = 8;
    // The picture's tiles along its height (those above along its width).
    int tilesAlongTilt = 1;
    // Written at once whatever its size or tile count: every tile of the
    // picture is one stored tile of one colour (the node's at pan 0, tilt
    // 0), which the sample tables name again for each; no picture is
    // painted and there are no hot spots. One node only.
    bool oneStoredTile = false;
    // The hot-spot picture is this many times smaller on each side, then
    // this many times larger.
    int hotSpotScale = 2;
    int hotSpotGrowth = 1;
    // Tiles of the same bytes (the empty ground between hot spots) stored
    // once, the sample tables naming that one for each, as the format
    // allows: several samples at one offset.
    bool equalTilesStoredOnce = false;
    float minFieldOfView = 10;
    // The QTVR track's size: the movie's natural size.
    int viewWidth = 320;
    int viewHeight = 240;
    // Stored turned a quarter (the usual layout) or as seen.
    bool turned = true;
    // The image tiles' encoder ("mjpeg", "png", ...); hot spots are
    // written losslessly whatever this is.
    std::string codec = "mjpeg";
    // The image tiles in 8 bits through one colour table of the fixture's
    // colours: with "rawvideo" the table is in the sample description,
    // with "png" in each tile.
    bool paletted = false;
    // Layouts of older writers: a world without its node list ('vrnp'), the
    // QTVR track's samples being the nodes in order; and 76-byte panorama
    // samples, without the panorama type.
    bool worldWithoutNodeList = false;
    bool shortPanoramaSamples = false;
    // Atom containers written as tools write them, their atoms inside one
    // root atom ('sean', id 1); false: straight after the header. With a
    // root, this many bytes (zeros) after it, inside the container.
    bool containerRoot = true;
    std::size_t bytesAfterRoot = 0;
    // The node list finds each node by its place in the list (location
    // data 0); true: by its time in the QTVR track, the list written from
    // the last node to the first.
    bool nodeTimesInReverse = false;
    // Each cylinder's panorama sample has flags saying the opposite of its
    // type ('vcyl' turned, 'hcyl' as seen).
    bool flagsAgainstType = false;
    // A cube of six square faces of height x height instead of a cylinder;
    // with its own faces' orientation ('cufa'), a cube the reader refuses.
    bool cube = false;
    bool cubeOwnFaces = false;
    // A cube written for older readers too: its panorama sample says 4 x 1
    // frames of a picture 4 faces wide and tilts of -45 to 45 (its six
    // samples are its faces all the same); with a cube view atom ('cuvw')
    // giving its real limits: all pans, tilts of -90 to 90, fields of view
    // from minFieldOfView to 120.
    bool cubeCompatibilityValues = false;
    bool cubeView = false;
    // Hostile layouts: this many more entries in the world's node list (ids
    // 1000 on) naming the first node's sample; the first node's information
    // grown by a string of this many bytes and by this many hot spots
    // linking to the first node.
    int nodesSharingTheFirst = 0;
    std::size_t firstNodePadding = 0;
    int firstNodeExtraLinks = 0;
    // The panorama sample and the picture track's description declare image
    // tiles this many times as wide and as high as the tiles are.
    int declaredTileScale = 1;
    // The same for the hot-spot tiles, in the panorama sample and the
    // hot-spot track's description.
    int declaredHotSpotTileScale = 1;
    // The hot-spot tiles stored as uncompressed 8-bit greys ('raw ') in
    // place of PNG; the panorama sample and the description then declare
    // tiles this many pixels wider and higher than the bytes stored make
    // (after the scale above).
    bool rawHotSpots = false;
    int hotSpotTileWidthDelta = 0;
    int hotSpotTileHeightDelta = 0;
    // How the PNG hot-spot tiles hold their ids.
    TestHotSpotPixels hotSpotPixels = TestHotSpotPixels::grey;
    // The first node's first picture tile, and its first hot-spot tile,
    // coding this many times the declared tile's width and height in its
    // own header: a PNG of that many pixels, all there (each 0); a tile of
    // a format whose header tells its size ('jpeg', 'cvid', 'SVQ1') with
    // that header rewritten; one of a format whose data tells none ('raw ',
    // 'rpza', 'smc ', 'rle ') encoded at that size.
    int codedTileScale = 1;
    int codedHotSpotTileScale = 1;
    // Sorenson Video tiles ("svq1") written with this frame code (0x20 as
    // the system's encoder writes them; 0x40 to 0x70 as others do).
    std::uint32_t sorensonFrameCode = 0x20;
    TestPanoramaDamage damage = TestPanoramaDamage::none;
};

// The colour the fixture paints at a pan and tilt (degrees) of a node,
// 0xFFRRGGBB: one of eight hues by 45-degree sector centred on 0, 45, 90,
// ... (pan 0 and 359 share one), lighter from tilt +15 up and darker from
// tilt -15 down; each node has its own eight, by its id modulo 3 (no two
// of those 24 alike). Colours of one node differ by at least 60 in one
// channel, and so do the middle bands of two such nodes.
std::uint32_t TestPanoramaColour(std::uint32_t nodeId, float pan, float tilt);

// Node 128 "Hall", hot spot 5 over pan 80-100 and 7 over pan 170-190,
// both over tilt -10 to 10, no links.
TestPanoramaOptions SingleNodeTestPanorama();
// Nodes 1 "Entrance", 2 "Gallery" and 3 (no name); in each, hot spot 5
// over pan 80-100 links to the next node (3 to 1) and hot spot 7 over pan
// 170-190 links nowhere, both over tilt -10 to 10.
TestPanoramaOptions ThreeNodeTestPanorama();
// The single node's picture width x height in across x down tiles, each of
// them the one tile stored (oneStoredTile): quick to write, as long to read
// as its tiles are many.
TestPanoramaOptions OneTileNamedOverTestPanorama(int width, int height, int across, int down);

// What a written movie holds, as the writer laid it out.
struct TestPanoramaWritten {
    // The hot-spot track's samples, and the bytes they are stored in (a
    // sample stored once for several counted once).
    std::size_t hotSpotSamples = 0;
    std::size_t hotSpotBytesStored = 0;
};

// Writes the movie (a .mov file). False with the reason when it cannot.
bool WriteTestPanorama(const std::string& path, const TestPanoramaOptions& options, std::string* error = nullptr,
                       TestPanoramaWritten* written = nullptr);

}  // namespace lv6test
