/*
 * Copies the palette's picture of an object's media into the stage at the edit zoom.
 * DrawStageMedia picks a painter by the media's kind; the painter builds a StagePaint, chooses
 * rectangles and calls Draw, which takes the rotated, alpha or plain path. ScratchRegion is shared
 * by all of them: the constructor fills it with the object's mask, so it must not be changed
 * before Draw has used it. LastStagePaint notes the path taken, and results of the decompressor
 * calls go to LastOSError.
 */
#include "player/authoring/stage/media_painters.h"

#include "player/authoring/media/screen_media_palette.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/grid_painters.h"
#include "player/model/blit.h"
#include "player/model/interface_drawing.h"
#include "player/model/last_os_error.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/preferences.h"
#include "player/model/rects.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/scene_copy.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/image_compression.h"
#include "player/toolbox/pen.h"

namespace lv6 {

StagePaintTrace LastStagePaint;

namespace {

constexpr std::uint16_t kNoMedia = 65535;

// The picture's port rectangle in the image coordinates the decompressor
// counts in.
tbx::Rect ImageRectOf(const Offscreen& picture, const tbx::Rect& portRect) {
    // A port rectangle need not start at 0, while the decompressor counts from the first pixel:
    // with a port left of 5, a source left of 25 becomes 20.
    tbx::Rect r = portRect;
    tbx::OffsetRect(&r, -picture.world->portRect.left, -picture.world->portRect.top);
    return r;
}

tbx::Rect MovedTo(const tbx::Rect& r, int left, int top) {
    return tbx::MakeRect(left, top, left + tbx::RectWidth(r), top + tbx::RectHeight(r));
}

// The transfer goes through the decompressor because the straight alpha modes belong to it. The
// pixels are described as an uncompressed image first; a failure there draws nothing and leaves
// its code in LastOSError.
void DrawStageAlpha(const Offscreen& picture, const tbx::Rect& source, GWorldPtr target, const tbx::Rect& destination,
                    int mode, tbx::RgnHandle mask) {
    tbx::SetGWorld(target, nullptr);
    tbx::ImageDescriptionHandle description = nullptr;
    LastOSError = tbx::MakeImageDescriptionForPixMap(picture.pixels, &description);
    if (LastOSError != tbx::noErr || !description) return;
    const tbx::Rect from = ImageRectOf(picture, source);
    LastOSError = tbx::DecompressImage(picture.pixels, description, tbx::GetGWorldPixMap(target), &from, &destination,
                                       mode, mask);
    // The description was made for this one call and is owned here, so it is released whether or
    // not the drawing worked.
    tbx::DisposeImageDescription(description);
}

}  // namespace

// Taken from the object's crop rectangle, not from the rectangle a painter was given, so turned
// and unturned drawing can start from different rectangles.
tbx::Rect StageRotationFrame(const ObjectRecord& object) { return StageScaleRect(object.CropRect()); }

void PlaceStageMaskInScratch(std::int16_t objectIndex) {
    // Made on first use and then kept, so later calls only replace its contents.
    if (!ScratchRegion) ScratchRegion = tbx::NewRgn();
    const ObjectRecord& object = ObjectListAt(objectIndex);
    if (object.shapeRegion.Get()) {
        // The copy is what gets moved and zoomed; the object's own region must stay as it is for
        // the next paint.
        tbx::CopyRgn(object.shapeRegion.Get(), ScratchRegion);
        PlaceObjectRegion(ScratchRegion, objectIndex, ZoomFactor());
    } else {
        tbx::RectRgn(ScratchRegion, StageScaleRect(object.Bounds()));
    }
}

// The order of the two steps shows when source and frame differ in shape. Take a 10 by 10 source,
// a 20 by 10 frame and a quarter turn: AboutFrame stretches first, so the result stands 10 wide
// and 20 high; AboutSource turns the square onto itself and then stretches it, so it still fills
// the 20 by 10 frame.
tbx::MatrixRecord StageRotationMatrix(const tbx::Rect& source, const tbx::Rect& frame, std::int16_t angle,
                                      StageTurn turn) {
    // QuickTime wants 16.16 fixed-point numbers, for the angle and the centre alike.
    const tbx::Fixed degrees = tbx::FixRatio(angle, 1);
    tbx::MatrixRecord m;
    tbx::RectMatrix(&m, &source, &frame);
    if (turn == StageTurn::AboutFrame) {
        // The centre is a whole pixel, rounded down: edges 10 and 31 give 20.
        tbx::RotateMatrix(&m, degrees, tbx::FixRatio(frame.left + (frame.right - frame.left) / 2, 1),
                          tbx::FixRatio(frame.top + (frame.bottom - frame.top) / 2, 1));
    } else {
        // Turned where it lies in the picture, the source stays over its
        // frame once mapped.
        tbx::MatrixRecord turned;
        tbx::SetIdentityMatrix(&turned);
        tbx::RotateMatrix(&turned, degrees, tbx::FixRatio(source.left + (source.right - source.left) / 2, 1),
                          tbx::FixRatio(source.top + (source.bottom - source.top) / 2, 1));
        // ConcatMatrix leaves the product in its second argument, so m is the combined matrix.
        tbx::ConcatMatrix(&turned, &m);
    }
    return m;
}

// Unlike Draw, this does not set the port's colours or make the target current; the caller has to
// do both first.
void DrawStageRotated(tbx::PixMapHandle picture, const tbx::Rect& source, GWorldPtr target, const tbx::Rect& frame,
                      std::int16_t angle, int mode, tbx::RgnHandle mask, std::uint32_t accuracy, StageTurn turn,
                      tbx::Point origin) {
    if (!picture || !target) return;
    tbx::ImageDescriptionHandle description = nullptr;
    LastOSError = tbx::MakeImageDescriptionForPixMap(picture, &description);
    if (LastOSError != tbx::noErr || !description) return;
    const tbx::MatrixRecord m = StageRotationMatrix(source, frame, angle, turn);
    LastOSError = tbx::FDecompressImagePart(picture, description, origin, tbx::GetGWorldPixMap(target), &source, &m,
                                            mode, mask, accuracy);
    tbx::DisposeImageDescription(description);
}

StagePaint::StagePaint(std::uint16_t mediaId, std::uint16_t objectId, StageModeRule rule) {
    // Cleared before any check, so a paint that is refused leaves the path as None.
    LastStagePaint = StagePaintTrace{};
    const std::int16_t objectIndex = ObjectIndexFromId(objectId);
    const std::int16_t mediaIndex = MediaIndexFromId(mediaId);
    if (objectIndex < 0 || mediaIndex < 0) return;
    const ScreenMediaEntry* entry = FindScreenMediaEntry(mediaId);
    const GWorldPtr target = StageTarget();
    // The last check. Up to here no member is set and no port touched, so an early return leaves
    // nothing for the destructor to undo.
    if (!entry || !entry->offscreen || !entry->offscreen.pixels || !target) return;
    object_ = &ObjectListAt(objectIndex);
    media_ = &MediaListAt(mediaIndex);
    // A non-null picture_ is what makes ready() true.
    picture_ = &entry->offscreen;
    target_ = target;
    // Saved before the target becomes current, for the destructor to go back to.
    tbx::GetGWorld(&savedWorld_, &savedDevice_);
    tbx::SetGWorld(target_, nullptr);

    // A region left by the object painted before must not mask this one.
    PlaceStageMaskInScratch(objectIndex);

    const int ink = object_->Ink();
    mode_ = ink;
    // QuickDraw's blend weight is 16-bit per channel, so the blend value goes into the high byte:
    // 128 gives 32768, about half.
    const std::uint16_t weight = static_cast<std::uint16_t>(object_->Blend() << 8);
    const tbx::RGBColor blend{weight, weight, weight};
    tbx::OpColor(&blend);
    // White is the default; the key colour replaces it below when the object is transparent and
    // the rule allows it.
    tbx::BackColor(tbx::whiteColor);
    alpha_ = media_->UseAlpha() != 0;
    const tbx::RGBColor key = object_->BackColor();
    if (rule == StageModeRule::Image) {
        tbx::ForeColor(tbx::blackColor);
        // For an image the key works only with the plain copy ink and without alpha; with another
        // ink the transparent setting has no effect here.
        if (object_->Transparent() && ink == tbx::srcCopy && !alpha_) {
            mode_ = tbx::transparent;
            tbx::RGBBackColor(&key);
        }
        // Alpha replaces the ink altogether, except that a blend ink picks the alpha mode that
        // also uses the blend weight.
        if (alpha_) mode_ = mode_ == tbx::blend ? tbx::graphicsModeStraightAlphaBlend : tbx::graphicsModeStraightAlpha;
    } else {
        // Here the ink survives inside the sum: a copy ink of 0 becomes 36 with the key and 292
        // with key and alpha. The key colour is set for every ink, not only for copy.
        if (object_->Transparent()) {
            mode_ += tbx::transparent;
            tbx::RGBBackColor(&key);
        }
        if (alpha_) mode_ += tbx::graphicsModeStraightAlpha;
    }
}

// BackColor acts on the current port, so the target is made current again before its background is
// reset, in case something drawn since has switched ports.
StagePaint::~StagePaint() {
    if (!ready()) return;
    tbx::SetGWorld(target_, nullptr);
    tbx::BackColor(tbx::whiteColor);
    tbx::SetGWorld(savedWorld_, savedDevice_);
}

// Reads through object_, so it may be called only once ready() is true.
std::int16_t StagePaint::angle() const { return static_cast<std::int16_t>(object_->Rotation()); }

void StagePaint::Draw(const tbx::Rect& source, const tbx::Rect& destination, const Rotation* rotation,
                      StageCopy copy) const {
    if (!ready()) return;
    // Noted before drawing, so the trace tells which path was chosen, not whether it succeeded.
    LastStagePaint.mode = mode_;
    LastStagePaint.accuracy = 0;
    // A painter that passes no rotation is drawn upright even when its object is turned.
    if (rotation && angle() != 0) {
        LastStagePaint.path = StagePaintPath::Rotated;
        LastStagePaint.accuracy = rotation->accuracy;
        // This path ignores the destination and ScratchRegion and takes its frame and mask from
        // the rotation.
        DrawStageRotated(picture_->pixels, ImageRectOf(*picture_, source), target_, rotation->frame, angle(), mode_,
                         rotation->mask, rotation->accuracy, rotation->turn);
    } else if (alpha_) {
        LastStagePaint.path = StagePaintPath::Alpha;
        DrawStageAlpha(*picture_, source, target_, destination, mode_, ScratchRegion);
    } else {
        LastStagePaint.path = StagePaintPath::Plain;
        // The copy choice matters on this path alone.
        if (copy == StageCopy::Offscreen) {
            CopyOffscreenBits(picture_->world, target_, source, destination, static_cast<std::int16_t>(mode_),
                              ScratchRegion);
        } else {
            CopyPortBits(picture_->world, target_, &source, &destination, static_cast<std::int16_t>(mode_),
                         ScratchRegion);
        }
    }
}

void DrawStageMedia(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect) {
    // Cleared here as well, because unknown media and kinds without a painter return before any
    // StagePaint is built.
    LastStagePaint = StagePaintTrace{};
    if (mediaId == kNoMedia) return;
    const std::int16_t mediaIndex = MediaIndexFromId(mediaId);
    if (mediaIndex < 0) return;
    switch (MediaListAt(mediaIndex).Kind()) {
        case kMediaImage: DrawStageImage(mediaId, objectId, objectRect); break;
        case kMediaMovie: DrawStageMovie(mediaId, objectId, objectRect); break;
        case kMediaButton: DrawStageButton(mediaId, objectId, objectRect); break;
        case kMediaSlider: DrawStageSlider(mediaId, objectId, objectRect); break;
        case kMediaDial: DrawStageDial(mediaId, objectId, objectRect); break;
        case kMediaAnimatedImage: DrawStageFrameGridPicture(mediaId, objectId, objectRect); break;
        default: break;
    }
}

void DrawStageImage(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect) {
    StagePaint paint(mediaId, objectId, StageModeRule::Image);
    if (!paint.ready()) return;
    // The whole picture is the source; the frame setting below changes only where it lands.
    const tbx::Rect source = paint.picture().world->portRect;
    const std::uint16_t imageFrame = paint.media().ImageFrame();
    // Tiles bypass Draw, but the StagePaint is still needed for the mask and for making the target
    // current.
    if (imageFrame == 4) {
        // Ink, key, alpha and angle have no say over tiles.
        LastStagePaint.path = StagePaintPath::Tiled;
        TilePictureZoomed(objectRect, paint.picture().world, ScratchRegion);
        return;
    }
    // Upright drawing uses destination and turned drawing uses frame, so cases 2 and 3 set both to
    // keep the picture in the same place when it is turned.
    tbx::Rect destination = objectRect;
    tbx::Rect frame = StageRotationFrame(paint.object());
    switch (imageFrame) {
        case 2:
            // Centred at its zoomed size, without being fitted to the object.
            CenterRectOnRect(StageScaleRect(source), objectRect, destination);
            frame = destination;
            break;
        case 3:
            FitRectInRect(StageScaleRect(source), objectRect, destination);
            frame = destination;
            break;
        // The zoomed natural size, moved by the object's left and top instead of being stretched
        // to it.
        case 5: {
            const tbx::Rect natural = StageScaleRect(paint.media().NaturalBounds());
            destination = natural;
            tbx::OffsetRect(&destination, objectRect.left, objectRect.top);
            break;
        }
        default: break;  // 1, and any value outside 1 to 5, stretched
    }
    const StagePaint::Rotation rotation{frame, ScratchRegion, tbx::codecHighQuality, StageTurn::AboutFrame};
    paint.Draw(source, destination, &rotation, StageCopy::Offscreen);
}

void DrawStageMovie(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect) {
    StagePaint paint(mediaId, objectId, StageModeRule::Added);
    if (!paint.ready()) return;
    // A turned movie is mapped onto the zoomed crop rectangle, an upright one onto objectRect.
    const StagePaint::Rotation rotation{StageRotationFrame(paint.object()), paint.object().shapeRegion.Get(),
                                        tbx::codecNormalQuality, StageTurn::AboutFrame};
    paint.Draw(paint.picture().world->portRect, objectRect, &rotation, StageCopy::Port);
}

void DrawStageButton(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect) {
    StagePaint paint(mediaId, objectId, StageModeRule::Added);
    if (!paint.ready()) return;
    // The natural size zoomed like the object, or a turned button would
    // keep its natural size at every zoom.
    tbx::Rect frame{};
    // Only a turned button uses this frame; an upright one is stretched over objectRect.
    FitRectInRect(StageScaleRect(paint.media().NaturalBounds()), objectRect, frame);
    const StagePaint::Rotation rotation{frame, paint.object().shapeRegion.Get(), tbx::codecNormalQuality,
                                        StageTurn::AboutFrame};
    paint.Draw(paint.picture().world->portRect, objectRect, &rotation, StageCopy::Port);
}

void DrawStageDial(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect) {
    StagePaint paint(mediaId, objectId, StageModeRule::Added);
    if (!paint.ready()) return;
    // Only the left and top of objectRect count; the width and height come from the natural
    // bounds.
    const tbx::Rect destination = MovedTo(paint.media().NaturalBounds(), objectRect.left, objectRect.top);
    paint.Draw(paint.picture().world->portRect, destination, nullptr, StageCopy::Port);
}

}  // namespace lv6
