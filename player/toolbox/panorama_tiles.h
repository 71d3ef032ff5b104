#pragma once
// A panorama node's tiles: how its picture and its hot-spot picture are
// laid in their tracks, checked against the caps and the tracks' own
// descriptions before a tile decodes, and decoded with the system's codecs
// into the node's pictures as seen. Internal to the panorama reader.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "player/toolbox/panorama_file.h"
#include "player/toolbox/panorama_samples.h"

namespace tbx::panorama_file_impl {

// How a node's picture or hot-spot image is stored in its track.
struct TileLayout {
    const Track* track = nullptr;
    // The node's tiles, in order: samples first to first + count - 1.
    std::size_t first = 0;
    std::size_t count = 0;
    std::int32_t sizeX = 0, sizeY = 0;
    std::int32_t framesX = 0, framesY = 0;
    bool cube = false;
    bool turned = false;
    std::int32_t TileWidth() const { return sizeX / framesX; }
    std::int32_t TileHeight() const { return sizeY / framesY; }
    // The picture as seen: a cube's faces side by side whatever their
    // stored layout; a turned cylinder the other way round.
    std::int32_t SeenWidth() const { return cube ? 6 * TileWidth() : turned ? sizeY : sizeX; }
    std::int32_t SeenHeight() const { return cube ? TileHeight() : turned ? sizeX : sizeY; }
    // Where pixel (x, y) of tile n goes in the picture as seen. A turned
    // cylinder's stored column c, row r is the seen column W-1-r, row c.
    void Place(int n, std::int32_t x, std::int32_t y, std::int32_t* sx, std::int32_t* sy) const {
        if (cube) {
            *sx = n * TileWidth() + x;
            *sy = y;
            return;
        }
        const std::int32_t c = (n % framesX) * TileWidth() + x, r = (n / framesX) * TileHeight() + y;
        *sx = turned ? sizeY - 1 - r : c;
        *sy = turned ? c : r;
    }
};

struct NodePlan {
    TileLayout image;
    TileLayout hotSpots;  // track null: none
};

// Tiles decoded since the program started.
extern std::atomic<int> decodedTiles;

// A tile layout checked against the caps and the track's own description,
// with the node's tiles found by time. A cube's faces are its six samples
// whatever its sizes and frame counts say: tools write there what older
// readers of cylinders expect (4 x 1 frames).
OSErr PlanTiles(const Movie& movie, const std::vector<std::uint32_t>& refs, std::uint32_t index, std::uint32_t sizeX,
                std::uint32_t sizeY, std::uint16_t framesX, std::uint16_t framesY, bool turned, bool cube,
                const Track& qtvr, const Sample& node, TileLayout* layout, Refusal& refuse, const std::string& what);
// Uncompressed tiles are no larger than their data: each sample holds its
// tile's pixels. A node's picture of them holds no more bytes than the
// file. Its hot-spot picture, whose equal tiles (the ground between the
// spots) writers store once for many samples, holds no more than the bytes
// its tiles are stored in, each counted once, and the node's picture
// (`besides`, 0 for the picture itself), whose own rule bounds what the
// node takes in memory. Checked before a tile decodes.
OSErr CheckUncompressedTiles(const TileLayout& l, std::int64_t fileBytes, std::int64_t besides, Refusal& refuse,
                             const std::string& what);

// The node's picture, and its hot spots, decoded from the plan's tiles:
// each tile's own header read first, a tile coding another size than the
// one declared refused (badImageDescription) before it decodes; each
// picture made once its first tile has decoded. Emptied on an error:
// userCanceledErr when the work was asked to end. Hot-spot tiles whose
// pixels name no hot-spot ids (colours outside the description's colour
// table, or a lossy format's) leave the hot spots empty with noErr and
// `noIds` set.
OSErr DecodePicture(Source& source, const NodePlan& plan, PanoramaPicture* picture);
OSErr DecodeHotSpots(Source& source, const NodePlan& plan, PanoramaHotSpotPicture* hotSpots, bool* noIds);

// What went wrong with a node's tiles, by the error their decoding gave.
std::string TileTrouble(OSErr err, std::uint32_t node);

// What is shown in place of a panorama that is not turned: a cube's front
// face, or the middle of a cylinder's picture, as much of it as the view's
// proportions take, at the view's size. Its picture is scaled to that size
// when it is no larger than that part, else it is the part as it is: the
// movie's drawing scales it, and no picture is made larger than the node's.
PanoramaStill StillOf(const PanoramaPicture& picture, bool cube, std::int32_t viewWidth, std::int32_t viewHeight);

}  // namespace tbx::panorama_file_impl
