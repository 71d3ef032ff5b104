#pragma once
// Panorama movies read from their file. A panorama movie holds a QTVR
// track (media 'qtvr'), a panorama track (media 'pano') and, for each
// node, the image and hot-spot tracks its panorama sample names. This
// reader parses the movie's atoms itself (the demuxer tells nothing of
// track references or of these media) and decodes the tiles with the
// system's codecs; nothing here is drawn.
//
// How the file is read:
// - Atoms: 32-bit big-endian size (1: a 64-bit size follows the type, 0:
//   to the end of its parent) and type. moov > trak > tkhd (track id, and
//   the 16.16 width and height), tref (children 'imgt' and 'hott': lists
//   of 32-bit track ids), mdia > mdhd (time scale), hdlr (the component
//   subtype at offset 8 of its data: 'qtvr', 'pano', 'vide'), minf > stbl >
//   stsd (the first sample description), stts, stsc, stsz, stco or co64.
//   Edit lists are not applied: a track's time is its media's.
// - The QTVR track: its sample description's data after the 16-byte
//   sample description header is the VR world, an atom container: 'vrsc'
//   (id 1: major and minor version u16, name atom id u32, default node id
//   u32, flags u32, two reserved u32) and 'vrnp' holding one 'vrni' atom a
//   node (its atom id is the node's id) with an 'nloc' child (major and
//   minor version u16, node type OSType, location flags u32, location data
//   u32, two reserved u32). Location data 0: the nodes' samples are in the
//   QTVR track in the list's order; another value is the node's time in
//   the track's media (older files), which must fall in a sample.
//   Each sample is one node's information container: 'ndhd' (id 1, 28
//   bytes: major and minor version u16, node type, node id, name atom id,
//   comment atom id, two reserved u32), 'vrsg' string atoms (usage u16,
//   length u16, characters), and 'hspa' holding one 'hots' atom a hot
//   spot (its atom id is the hot spot's id), with 'hsin' (major and minor
//   version u16, hot spot type OSType, name atom id u32, comment atom id
//   u32, three cursor ids s32, best pan, tilt and field of view f32, best
//   view centre 2 x f32, hot spot rectangle 4 x s16, flags u32, two
//   reserved u32) and, for a link, 'link' (major and minor version u16, to
//   node id u32, from-valid flags u32, from pan, tilt and field of view
//   f32, from view centre 2 x f32, to-valid flags u32 (1 pan, 2 tilt, 4
//   field of view, 8 view centre), to pan, tilt and field of view f32, to
//   view centre 2 x f32, distance f32, flags u32, two reserved u32).
//   Containers are read with or without their 12-byte header, and with
//   their atoms inside one root atom ('sean', id 1: files have it) or
//   straight after the header. Without a 'vrnp', the QTVR track's samples
//   are the nodes in order. Nodes listed at one sample share it.
// - The panorama track: its sample at the node's time is an atom
//   container holding 'pdat' (big-endian, 84 bytes; 76 from older writers,
//   read as a cylinder): major and minor version u16, image track
//   reference index u32 and hot-spot track reference index u32 (1-based
//   into the panorama track's 'imgt' and 'hott' lists; 0 no hot spots),
//   min and max pan, min and max tilt, min and max field of view, default
//   pan, tilt and field of view (f32 degrees each), image size x and y
//   u32, image frames x and y u16, hot-spot size x and y u32, hot-spot
//   frames x and y u16, flags u32, panorama type OSType, reserved u32. The
//   type gives the shape: 'vcyl' a cylinder stored turned, 'hcyl' one
//   stored as seen, 'cube'; type 0 (older files) is a cylinder stored as
//   seen when flags bit 0 is set, else turned. A cube's container may hold
//   'cuvw' (min and max pan, min and max tilt, min and max field of view,
//   default pan, tilt and field of view, f32 each): its limits, in place of
//   those of 'pdat', which then are for older readers. An angle that is
//   not a number or infinite, or a min above its max, refuses the file.
// - Tiles: the image track's samples whose time falls within the node's
//   sample in the QTVR track (times compared in seconds), in order; frames
//   x times frames y of them, each (size x / frames x) by (size y / frames
//   y) pixels, laid left to right then top to bottom into a picture of
//   size x by size y. A cylinder stored turned (flags bit 0 clear) is that
//   picture turned a quarter counter-clockwise: its top row is the
//   panorama's right edge, so the tiles run from the lowest pan to the
//   highest. The reader turns it back. A cube's tiles are its six square
//   faces, the node's six samples in the order front, right, back, left,
//   top, bottom, of the size its sample description says, whatever the
//   panorama sample's sizes and frame counts (tools write 4 x 1 frames of
//   a picture 4 faces wide there for older readers); a cube whose panorama
//   sample has a 'cufa' atom (faces of its own orientation) is refused. The hot-spot track is tiled the same way
//   with its own sizes; its pixels are palette indices, the hot spot ids.
// - Bounds: the sample tables of the tracks read (the QTVR and panorama
//   tracks and the image and hot-spot tracks they name) hold no more
//   samples together than the file has bytes, nor over 2^21; all nodes'
//   links together no more than the file could hold once. The view (the
//   QTVR track's size) is no larger than a movie's picture; a node's
//   picture and its hot-spot picture are in no more tiles than
//   kLargestPanoramaTileCount each, and each is made once its first tile
//   decodes at the size declared. Uncompressed tiles take their size from
//   the description, so each sample holds its tile's pixels, a node's
//   picture of them no more bytes than the file, and its hot-spot picture
//   (whose equal tiles may be stored once, several samples at one offset)
//   no more than the bytes its tiles are stored in, each counted once, and
//   the node's picture together: checked before a tile decodes. Tiles are
//   read in the formats panorama_codecs.h lists, each tile's own header
//   first: one coding another size than its description's is refused
//   before a decoder makes a picture of it, and no decoder may make one of
//   more pixels than the declared tile.
// - Hot spots: a hot-spot tile's pixels are its ids: indices, grey levels,
//   or the places of its colours in its description's colour table (a
//   grey's level without one); a tile whose pixels name no id leaves the
//   node without hot spots, as the reader says.
// - Angles: degrees. Pan grows to the left: a cylinder's picture shows
//   maxPan at its left edge and minPan at its right; tilt grows upward, the
//   picture's top row is maxTilt; the field of view is the view's height.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/toolbox/file_spec.h"

namespace tbx {

// A node's picture (turned back, as seen) may not be larger than this;
// a larger one is refused before anything is decoded.
inline constexpr std::int32_t kLargestPanoramaWidth = 16384;
inline constexpr std::int32_t kLargestPanoramaHeight = 4096;
// A node's picture, and its hot-spot picture, in more tiles than this is
// refused before anything is decoded: tools cut a node into a few dozen.
inline constexpr std::uint32_t kLargestPanoramaTileCount = 4096;
// The view of a movie whose QTVR track gives no size.
inline constexpr std::int32_t kDefaultPanoramaViewWidth = 320;
inline constexpr std::int32_t kDefaultPanoramaViewHeight = 240;

enum class PanoramaShape { cylinder, cube };

struct PanoramaLink {
    std::uint32_t hotSpotId = 0;
    std::uint32_t toNode = 0;
    // The view taken on arriving, each when the link says it is valid.
    bool hasPan = false;
    bool hasTilt = false;
    bool hasFieldOfView = false;
    float pan = 0;
    float tilt = 0;
    float fieldOfView = 0;
};

// 32-bit pixels 0xAARRGGBB, rows of width pixels.
struct PanoramaPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
};

// Hot spot ids, one byte a pixel (0: no hot spot).
struct PanoramaHotSpotPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> ids;
};

// What is shown in place of a panorama not turned: its picture, shown at
// width x height (the view's size), which the picture may be smaller than.
struct PanoramaStill {
    PanoramaPicture picture;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct PanoramaNode {
    std::uint32_t id = 0;
    // The node's information container, as stored in the QTVR track;
    // shared by the nodes the file lists at one sample.
    std::shared_ptr<const std::string> info;
    PanoramaShape shape = PanoramaShape::cylinder;
    float minPan = 0;
    float maxPan = 360;
    float minTilt = -30;
    float maxTilt = 30;
    float minFieldOfView = 5;
    float maxFieldOfView = 60;
    float defaultPan = 0;
    float defaultTilt = 0;
    float defaultFieldOfView = 60;
    // The links among its hot spots, to nodes of the movie.
    std::vector<PanoramaLink> links;
    // Filled when the node is loaded. A cylinder: the whole panorama as
    // seen from inside (left column maxPan, top row maxTilt). A cube: its
    // six faces side by side (front, right, back, left, top, bottom), each
    // as seen from the centre looking at it, the top and bottom faces with
    // the front face's side up.
    PanoramaPicture picture;
    // The same layout at its own size; empty when the node has none.
    PanoramaHotSpotPicture hotSpots;
    bool loaded = false;
};

// Tiles decoded since the program started (tests count what an open
// decodes).
int PanoramaTileDecodeCount();
// The formats (sample descriptions' four-character codes) a panorama's
// tiles are read in; tiles of another make the movie refused.
std::vector<std::uint32_t> PanoramaTileFormats();

// A panorama movie's reading that the person's input paused
// (PanoramaMovieFile::Open): all it had read and decoded, and where it was.
// Destroyed, it is given up and lets go of all that at once.
class PanoramaReading;
struct PanoramaReadingEnd {
    void operator()(PanoramaReading* reading) const;
};
using PausedPanoramaReading = std::unique_ptr<PanoramaReading, PanoramaReadingEnd>;

class PanoramaMovieFile {
public:
    // noErr and a null file: the movie holds no QTVR track, it is a plain
    // movie. Another result: it holds one that shows nothing (a damaged
    // atom, no panorama track, a node list of no node, a default node that
    // is no node, a view larger than a movie's picture, sizes that do not
    // match, the default node's tiles that do not decode or are in a
    // format not read), and `refused` says why: "damaged panorama (<why>):
    // not shown", "object movie (<why>): not shown" when no node is a
    // panorama, or "panorama (<why>): not shown" for tiles in a format this
    // reader does not decode (noCodecErr); the default node is
    // loaded when it succeeds. A panorama this reader will not turn (a cube
    // with faces of its own orientation, angles that are no numbers or
    // limits out of order) is noErr and a null file too, with "<reason>:
    // shown as a still" in `refused` and in `still` what to show in its
    // place at the view's size: a cube's front face, or the middle of a
    // cylinder, its picture no larger than the part of the node's picture
    // it shows. Both may be null; `refused` is cleared and `still` emptied
    // otherwise; but a panorama shown without its hot spots, their pixels
    // naming none, says so in `refused` ("<why>: shown without its hot
    // spots"). A stop request (StopRequested) while it reads ends the
    // reading with userCanceledErr, a null file and nothing in `refused`;
    // so does input waiting for the program while an InputEndsWork lives
    // (WorkShouldEnd: work_steps.h). With `paused`, the reading is a
    // PausableWork: input pauses it, which answers userCanceledErr too and
    // leaves the reading in `paused`; given back there, a reading of the
    // same path goes on from where it was, so that the tiles are read and
    // decoded once however many times input came (one of another path is
    // given up, and the file read from its start).
    static OSErr Open(const std::string& hostPath, std::unique_ptr<PanoramaMovieFile>* file,
                      std::string* refused = nullptr, PanoramaStill* still = nullptr,
                      PausedPanoramaReading* paused = nullptr);
    // Nodes given whole, already loaded (tests and benchmarks).
    static std::unique_ptr<PanoramaMovieFile> FromNodes(std::vector<PanoramaNode> nodes, std::uint32_t defaultNode,
                                                        std::int32_t viewWidth, std::int32_t viewHeight);
    ~PanoramaMovieFile();
    PanoramaMovieFile(const PanoramaMovieFile&) = delete;
    PanoramaMovieFile& operator=(const PanoramaMovieFile&) = delete;

    // The QTVR track's size: the movie's natural size.
    std::int32_t viewWidth = 0;
    std::int32_t viewHeight = 0;
    // The world's default node, or the first node when the world names
    // none (a default naming no node makes the file damaged).
    std::uint32_t defaultNode = 0;
    std::vector<PanoramaNode> nodes;

    // Null for an id of no node.
    PanoramaNode* Node(std::uint32_t id);
    // Decodes the node's picture and hot spots unless they are loaded, and
    // drops those of every other node but `keep` (memory stays within two
    // nodes). paramErr for an unknown node; a decoding failure, or the end
    // of the work asked for (userCanceledErr), leaves the node unloaded.
    OSErr Load(std::uint32_t id, std::uint32_t keep = 0);

private:
    friend class PanoramaReading;
    PanoramaMovieFile();
    struct Reading;
    std::unique_ptr<Reading> reading_;
};

}  // namespace tbx
