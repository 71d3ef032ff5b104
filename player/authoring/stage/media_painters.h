#pragma once
// The edit view's media painters: an object whose media is drawn from a
// picture gets the screen media palette's rendering of that picture copied
// into the stage (or the thumbnail world put in its place) at the edit
// zoom, the way it looks when played: the object's ink, blend value, key
// colour, rotation and shape region, the media's alpha. Every painter
// follows one protocol (StagePaint) and draws by one of three paths:
// rotated through a matrix, alpha through the decompressor, or a plain copy.

#include <cstdint>

#include "player/model/offscreens.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/image_compression.h"
#include "player/toolbox/region.h"

namespace lv6 {

class MediaRecord;
class ObjectRecord;

// objectRect is the object's rectangle at the edit zoom, in the target's
// coordinates. Kinds without a painter, unknown media and media the
// palette holds no picture for draw nothing.
void DrawStageMedia(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect);
void DrawStageImage(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect);
void DrawStageMovie(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect);
void DrawStageButton(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect);
// At the dial's natural size whatever the zoom, never turned.
void DrawStageDial(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect);

// How a painter builds its transfer mode from the ink: the image keys only
// a copy and replaces the mode by an alpha mode; the others add 36 for the
// key and 256 for alpha (sums read by tbx::DecodeTransferMode).
enum class StageModeRule : std::uint8_t { Image, Added };

// The plain path's copy: the runtime's (device copies for 0 and 36) or the
// toolbox's (always masked).
enum class StageCopy : std::uint8_t { Offscreen, Port };

// The order of the rotated path's matrix: mapped onto the frame then turned
// about the frame's centre, or turned about the source's centre in the
// picture then mapped (a cell of a frame grid, as the runtime turns it).
enum class StageTurn : std::uint8_t { AboutFrame, AboutSource };

// Which path the last painter drew by (tests and traces); the mode is not
// set for tiles.
enum class StagePaintPath : std::uint8_t { None, Rotated, Alpha, Plain, Tiled };
struct StagePaintTrace {
    StagePaintPath path = StagePaintPath::None;
    int mode = 0;
    std::uint32_t accuracy = 0;
};
extern StagePaintTrace LastStagePaint;

// Steps shared by every painter: the object, its media and its picture;
// WorkRegion set to the object's mask at its place at the edit zoom (its
// zoomed rectangle when it has no region); the target current with its
// blend colour from the blend value and its background white, or the key
// colour; the mode. ready() is false, and nothing was changed, when the
// object, the media or the picture is missing. The destructor sets the
// background white again and makes the world current before it current
// again.
class StagePaint {
public:
    StagePaint(std::uint16_t mediaId, std::uint16_t objectId, StageModeRule rule);
    ~StagePaint();
    StagePaint(const StagePaint&) = delete;
    StagePaint& operator=(const StagePaint&) = delete;

    bool ready() const { return picture_ != nullptr; }
    const ObjectRecord& object() const { return *object_; }
    const MediaRecord& media() const { return *media_; }
    const Offscreen& picture() const { return *picture_; }
    GWorldPtr target() const { return target_; }
    int mode() const { return mode_; }
    bool alpha() const { return alpha_; }
    std::int16_t angle() const;

    // The paths, the first that applies: rotated when given a rotation and
    // the object is turned, alpha when the media has alpha, else plain.
    // source is in the picture's port coordinates.
    struct Rotation {
        tbx::Rect frame;         // at the edit zoom
        tbx::RgnHandle mask;     // null: none
        std::uint32_t accuracy;
        StageTurn turn;
    };
    void Draw(const tbx::Rect& source, const tbx::Rect& destination, const Rotation* rotation, StageCopy copy) const;

private:
    const ObjectRecord* object_ = nullptr;
    const MediaRecord* media_ = nullptr;
    const Offscreen* picture_ = nullptr;
    GWorldPtr target_ = nullptr;
    GWorldPtr savedWorld_ = nullptr;
    tbx::GDHandle savedDevice_ = nullptr;
    int mode_ = 0;
    bool alpha_ = false;
};

// The object's rotation frame at the edit zoom.
tbx::Rect StageRotationFrame(const ObjectRecord& object);
// ScratchRegion holds the object's mask at its place at the edit zoom: its
// own region moved there, or its zoomed rectangle while it has none.
void PlaceStageMaskInScratch(std::int16_t objectIndex);

// The rotated path, also that of the stage's text objects: the source
// rectangle of the picture (image coordinates, from its first pixel)
// decompressed into the target through the matrix that maps it onto the
// frame and turns it by angle degrees about the frame's centre (or, for
// AboutSource, turns it about its own centre, then maps it). The mask is in
// the target's coordinates; the colours (the key of mode 36, the blend
// weight) are the current port's. Results go to LastOSError.
// A picture holding part of the whole gives the whole's pixel of its first
// pixel as the origin; source and frame stay the whole's.
void DrawStageRotated(tbx::PixMapHandle picture, const tbx::Rect& source, GWorldPtr target, const tbx::Rect& frame,
                      std::int16_t angle, int mode, tbx::RgnHandle mask, std::uint32_t accuracy, StageTurn turn,
                      tbx::Point origin = {});
// The matrix DrawStageRotated draws by.
tbx::MatrixRecord StageRotationMatrix(const tbx::Rect& source, const tbx::Rect& frame, std::int16_t angle,
                                      StageTurn turn);

}  // namespace lv6
