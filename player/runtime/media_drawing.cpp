/*
 * Puts one object's media into the scene offscreen. DrawObjectMedia chooses a drawer by media
 * kind; the drawer goes from object id to object record to loaded slot, sets the port's pen and
 * colours, derives a transfer mode from ink, colour key and alpha, then works out a destination.
 * Images, strips and movies go through a plain copy, or through a matrix when the instance is
 * rotated or skewed; tiles and buttons skip the matrix. The port colours are shared state:
 * BeginObjectCopy must run before a key colour is set, because it resets the back colour to white.
 * Toolbox errors end up in LastOSError and are not returned.
 */
#include "player/runtime/media_drawing.h"

#include "player/model/last_os_error.h"
#include "player/model/media_records.h"
#include "player/model/number_utils.h"
#include "player/model/object_records.h"
#include "player/model/rects.h"
#include "player/model/scenario.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/sliders.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/image_compression.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/pen.h"

namespace lv6 {

namespace {

// The highest 16-bit value. FindDrawnObject compares against it before searching the slots, since
// a slot without media would otherwise match an object without media.
constexpr std::uint16_t kNoMediaId = 65535;

// LastMediaIndex is itself a usable index, not a count, so the upper test includes it. Calls to
// MediaListAt in these drawers come after this check.
bool DrawnMediaIndexValid(std::int16_t mediaIndex) {
    return mediaIndex >= 0 && mediaIndex <= TheScenario.LastMediaIndex;
}

// Drawers reached without an instance read every transform as unset.
const ObjectInstance& DrawnInstance(std::int16_t instanceIndex) {
    // Static because a reference to it is returned and must outlive the call.
    static const ObjectInstance unset;
    if (instanceIndex < 0 || instanceIndex > LastWalkedInstanceIndex()) return unset;
    return TheInstanceList.Items()[instanceIndex];
}

bool IsSet(std::int16_t value) { return value != kUnsetTransform; }

// What every drawer starts from: the object, its first slot and that
// slot's picture.
struct DrawnObject {
    std::int16_t objectIndex = -1;
    const ObjectRecord* object = nullptr;
    std::int16_t slotIndex = -1;
    // Set only after object has been set, so a drawer that finds a slot may use object without
    // testing it. The reverse does not hold: an object may be found while this stays null.
    LoadedMediaSlot* slot = nullptr;
};

DrawnObject FindDrawnObject(std::uint16_t objectId) {
    DrawnObject drawn;
    drawn.objectIndex = ObjectIndexFromId(objectId);
    if (drawn.objectIndex < 0) return drawn;
    drawn.object = &ObjectListAt(drawn.objectIndex);
    // Text objects own slots of no media; those are never an object's media.
    if (drawn.object->MediaId() == kNoMediaId) return drawn;
    // A negative index means no slot holds the media; slot then stays null and the drawers return
    // before they touch the port.
    drawn.slotIndex = FindMediaSlot(drawn.object->MediaId());
    if (drawn.slotIndex >= 0) drawn.slot = &LoadedMediaTable[drawn.slotIndex];
    return drawn;
}

// Pen normal, the blend value as op colour, back colour white; the ink is
// the starting mode.
int BeginObjectCopy(const ObjectRecord& object) {
    tbx::PenNormal();
    // Moves the blend value into the high byte of a 16-bit colour component: 128 becomes 32768,
    // about half of the full 65535, and 255 becomes 65280. The three components are equal, so the
    // channels are weighted alike.
    const std::uint16_t weight = static_cast<std::uint16_t>(object.Blend() * 256);
    const tbx::RGBColor op{weight, weight, weight};
    tbx::OpColor(&op);
    tbx::BackColor(tbx::whiteColor);
    return object.Ink();
}

// The image and the strip key out the object's back colour in place of
// their ink; a picture with alpha is laid by its alpha instead.
int KeyedOrAlphaMode(int ink, const ObjectRecord& object, bool alpha) {
    int mode = ink;
    // The key replaces the ink altogether, so a transparent object without alpha loses its blend
    // ink here. With alpha this branch is skipped, and the mode tested below is still the plain
    // ink.
    if (object.Transparent() && !alpha) {
        mode = tbx::transparent;
        const tbx::RGBColor key = object.BackColor();
        // Transparent mode leaves out source pixels that match the port's back colour, so the key
        // has to be in the port before the copy. The drawer puts white back afterwards.
        tbx::RGBBackColor(&key);
        tbx::ForeColor(tbx::whiteColor);
    }
    // A blend ink selects the alpha mode that is also weighed by the op colour from
    // BeginObjectCopy; with other inks the picture's alpha alone decides.
    if (alpha) mode = mode == tbx::blend ? tbx::graphicsModeStraightAlphaBlend : tbx::graphicsModeStraightAlpha;
    return mode;
}

tbx::Rect SizeOf(const tbx::Rect& r) { return tbx::MakeRect(0, 0, tbx::RectWidth(r), tbx::RectHeight(r)); }

tbx::Rect SizeAt(const tbx::Rect& size, int left, int top) {
    return tbx::MakeRect(left, top, left + tbx::RectWidth(size), top + tbx::RectHeight(size));
}

// A rotated picture keeps the whole of its crop rectangle where the crop
// had it, not the object's visible part.
tbx::Rect CropDestination(const ObjectRecord& object, const ObjectInstance& instance, const tbx::Rect& rect) {
    // The crop offsets are how far the visible part lies inside the crop, so subtracting them
    // finds the crop's own corner. With rect.left 100, cropOffsetH 20 and a crop 200 wide, the
    // result runs from 80 to 280.
    return SizeAt(object.CropRect(), rect.left - instance.cropOffsetH, rect.top - instance.cropOffsetV);
}

bool UsesMatrix(const ObjectInstance& instance) {
    // Must agree with the tests in TurnAbout. Rotation alone is enough, while one skew without the
    // other counts as no skew and leaves the object on the plain copy path.
    return IsSet(instance.rotation) || (IsSet(instance.skewX) && IsSet(instance.skewY));
}

// Rotation, then skew when both are set, about (cx, cy).
void TurnAbout(tbx::MatrixRecord* m, const ObjectInstance& instance, int cx, int cy) {
    // The toolbox matrix calls take fixed-point numbers, so the whole-pixel pivot is converted
    // first. The pivot must be in the coordinates the matrix produces at this point: scene
    // coordinates for MatrixCopyPicture, strip coordinates for an animated frame.
    const tbx::Fixed x = tbx::FixRatio(cx, 1);
    const tbx::Fixed y = tbx::FixRatio(cy, 1);
    if (IsSet(instance.rotation)) tbx::RotateMatrix(m, tbx::FixRatio(instance.rotation, 1), x, y);
    if (IsSet(instance.skewX) && IsSet(instance.skewY)) {
        // Skews are held in hundredths, so 50 becomes a factor of 0.5; the rotation above is
        // passed on in whole degrees.
        tbx::SkewMatrix(m, tbx::FixRatio(instance.skewX, 100), tbx::FixRatio(instance.skewY, 100), x, y);
    }
}

// The source rectangle of a picture's port in the image coordinates the
// decompressor counts in.
tbx::Rect ImageRect(const Offscreen& picture, const tbx::Rect& portSource) {
    tbx::Rect from = portSource;
    const tbx::Rect& port = picture.world->portRect;
    // Image coordinates start at 0,0 whatever the port's origin. With port.left 10, a source from
    // 10 to 50 becomes 0 to 40.
    tbx::OffsetRect(&from, -port.left, -port.top);
    return from;
}

// An alpha picture is cut by the object's shape as every other copy of
// it is: the object shows and is repainted where its shape lies, and the
// matrix copy of the same picture takes the shape too.
void DecompressAlphaPicture(const Offscreen& picture, const tbx::Rect& portSource, const tbx::Rect& destination,
                            int mode, tbx::RgnHandle mask) {
    if (!SceneOffscreen.world) return;
    tbx::ScopedPort scene(SceneOffscreen.world);
    // Owned by this function: once made, it has to be disposed after the decompression, whether or
    // not that succeeded.
    tbx::ImageDescriptionHandle description = nullptr;
    LastOSError = tbx::MakeImageDescriptionForPixMap(picture.pixels, &description);
    if (LastOSError != tbx::noErr || !description) return;
    const tbx::Rect from = ImageRect(picture, portSource);
    LastOSError = tbx::DecompressImage(picture.pixels, description, SceneOffscreen.pixels, &from, &destination, mode,
                                       mask);
    tbx::DisposeImageDescription(description);
}

// The whole picture mapped onto the destination, then turned about the
// destination's centre moved by (centreH, centreV).
void MatrixCopyPicture(const Offscreen& picture, const ObjectInstance& instance, const tbx::Rect& destination,
                       int centreH, int centreV, int mode, tbx::RgnHandle mask) {
    if (!SceneOffscreen.pixels) return;
    tbx::ImageDescriptionHandle description = nullptr;
    LastOSError = tbx::MakeImageDescriptionForPixMap(picture.pixels, &description);
    if (LastOSError != tbx::noErr || !description) return;
    const tbx::Rect source = tbx::MakeRect(0, 0, description->width, description->height);
    tbx::MatrixRecord m;
    // The scaling and move onto the destination go into the matrix first, so the turn that follows
    // has its pivot in scene coordinates.
    tbx::RectMatrix(&m, &source, &destination);
    // Halving in whole pixels drops the odd one. A destination from 100 to 300 with centreH 10
    // turns about x = 100 + 100 + 10 = 210.
    const int cx = destination.left + tbx::RectWidth(destination) / 2 + centreH;
    const int cy = destination.top + tbx::RectHeight(destination) / 2 + centreV;
    TurnAbout(&m, instance, cx, cy);
    LastOSError = tbx::FDecompressImage(picture.pixels, description, SceneOffscreen.pixels, &source, &m, mode, mask,
                                        tbx::codecNormalQuality);
    tbx::DisposeImageDescription(description);
}

// A still picture's plain copy: the device copy path without alpha, the
// image decompressor with it.
void PlainCopyPicture(const Offscreen& picture, const tbx::Rect& source, const tbx::Rect& destination, int mode,
                      bool alpha, tbx::RgnHandle mask) {
    if (alpha) {
        DecompressAlphaPicture(picture, source, destination, mode, mask);
    } else {
        CopyOffscreenBits(picture.world, SceneOffscreen.world, source, destination, static_cast<std::int16_t>(mode),
                          mask);
    }
}

}  // namespace

// Only the picture's size matters for cases 2, 3 and 5, not its origin. Nothing is clipped here: a
// centred or corner-placed picture larger than the object gives a rectangle that reaches outside
// it, and the shape mask trims the copy.
tbx::Rect PlaceImageInObject(std::uint16_t imageFrame, const tbx::Rect& picture, const tbx::Rect& object) {
    tbx::Rect d = object;
    switch (imageFrame) {
        case 2: CenterRectOnRect(SizeOf(picture), object, d); break;
        case 3: FitRectInRect(SizeOf(picture), object, d); break;
        case 5: d = SizeAt(picture, object.left, object.top); break;
        default: break;
    }
    return d;
}

tbx::Rect ScaleRectAboutCentre(const tbx::Rect& rect, std::int16_t percent) {
    const int w = tbx::RectWidth(rect);
    const int h = tbx::RectHeight(rect);
    const double k = percent / 100.0;
    const std::int32_t w2 = RoundToLong(w * k);
    const std::int32_t h2 = RoundToLong(h * k);
    const int cx = rect.left + w / 2;
    const int cy = rect.top + h / 2;
    // Right and bottom are built from the rounded size, so rounding the corner cannot change it.
    // From 10 to 61 at 50 percent: the width 51 gives 25.5, rounded to 26, the centre is 10 + 25 =
    // 35, and the result runs from 22 to 48.
    const std::int32_t left = RoundToLong(cx - w2 / 2.0);
    const std::int32_t top = RoundToLong(cy - h2 / 2.0);
    return tbx::MakeRect(left, top, left + w2, top + h2);
}

std::int16_t AnimationFrameShown(const FrameGrid& grid) {
    std::int16_t f = grid.currentFrame;
    // Without frames there is nothing to count back from.
    if (grid.ticksPerFrame < 0 && grid.frameCount >= 1) {
        const int count = grid.frameCount;
        // The second remainder brings a negative first one back into range. With 8 frames, frame 0
        // stays 0, frame 3 shows 5, and a current frame of 10 gives -2, then 6.
        f = static_cast<std::int16_t>(((count - f) % count + count) % count);
    }
    return f;
}

tbx::Rect AnimationFrameCell(const FrameGrid& grid) {
    const int f = AnimationFrameShown(grid);
    const int perRow = grid.framesPerRow < 1 ? 1 : grid.framesPerRow;
    // Frames fill the strip row by row. Frame 5 with 4 per row and cells of 32 by 32 is column 1,
    // row 1, so the cell is 32,32 to 64,64, counted from the strip's corner and not from its
    // port's origin.
    const int column = f % perRow;
    const int row = f / perRow;
    return tbx::MakeRect(column * grid.frameWidth, row * grid.frameHeight, (column + 1) * grid.frameWidth,
                         (row + 1) * grid.frameHeight);
}

// The two keys do different work: mediaIndex gives the kind and the media's settings, while
// objectId leads the drawers to the object and its loaded picture. An index outside the table or a
// kind without a case draws nothing.
void DrawObjectMedia(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId, tbx::Rect rect) {
    if (!DrawnMediaIndexValid(mediaIndex)) return;
    const MediaRecord& media = MediaListAt(mediaIndex);
    switch (media.Kind()) {
        case kMediaImage: DrawImageObject(instanceIndex, mediaIndex, objectId, rect); break;
        case kMediaAnimatedImage: DrawAnimatedImageObject(instanceIndex, mediaIndex, objectId, rect); break;
        case kMediaMovie:
            // Such a movie plays in the window, over the scene.
            if (!(media.DirectToScreen() && media.Controller())) {
                DrawMovieObject(instanceIndex, mediaIndex, objectId, rect);
            }
            break;
        case kMediaButton: DrawButtonObject(instanceIndex, mediaIndex, objectId, rect); break;
        case kMediaSlider: DrawSlider(instanceIndex, mediaIndex, objectId, rect); break;
        case kMediaDial: Services().DrawDial(instanceIndex, mediaIndex, objectId, rect); break;
        default: break;
    }
}

void DrawImageObject(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId, tbx::Rect rect) {
    const DrawnObject drawn = FindDrawnObject(objectId);
    if (!drawn.slot || !drawn.slot->offscreen.world) return;
    const ObjectRecord& object = *drawn.object;
    const Offscreen& picture = drawn.slot->offscreen;
    const ObjectInstance& instance = DrawnInstance(instanceIndex);

    const bool alpha = drawn.slot->useAlpha != 0;
    // BeginObjectCopy is evaluated first, as an argument, so its white back colour is in place
    // before a key colour overrides it.
    const int mode = KeyedOrAlphaMode(BeginObjectCopy(object), object, alpha);

    // An index outside the table falls back to 1, which stretches the picture over the rectangle.
    const std::uint16_t imageFrame = DrawnMediaIndexValid(mediaIndex) ? MediaListAt(mediaIndex).ImageFrame() : 1;
    const tbx::Rect pictureRect = picture.world->portRect;
    if (imageFrame == 4) {
        // Tiling works from the object's bounds, so rect and the instance's offset, scale,
        // rotation and skew have no part in it.
        TileImageObject(object.shapeRegion.Get(), drawn.slotIndex, static_cast<std::int16_t>(mode),
                        drawn.objectIndex);
        tbx::BackColor(tbx::whiteColor);
        return;
    }
    tbx::Rect d = PlaceImageInObject(imageFrame, pictureRect, rect);
    // Centred and fitted pictures keep their place when turned.
    if (IsSet(instance.rotation) && imageFrame != 2 && imageFrame != 3) d = CropDestination(object, instance, rect);
    // Both offsets must be set. The move also returns the picture to its natural size: a picture
    // 50 wide stretched from 0 to 200, with offsetX 10, ends up from 10 to 60.
    if (IsSet(instance.offsetX) && IsSet(instance.offsetY)) {
        d = SizeAt(pictureRect, d.left + instance.offsetX, d.top + instance.offsetY);
    }
    // Comes last so that the scaling is about the centre of the rectangle as already placed and
    // moved.
    if (IsSet(instance.scale)) d = ScaleRectAboutCentre(d, instance.scale);

    if (!UsesMatrix(instance)) {
        PlainCopyPicture(picture, pictureRect, d, mode, alpha, object.shapeRegion.Get());
    } else {
        MatrixCopyPicture(picture, instance, d, instance.centreX, instance.centreY, mode, object.shapeRegion.Get());
    }
    tbx::BackColor(tbx::whiteColor);
}

void TileImageObject(tbx::RgnHandle mask, std::int16_t slotIndex, std::int16_t mode, std::int16_t objectIndex) {
    if (slotIndex < 0 || slotIndex > LastLoadedMediaIndex || slotIndex >= kLoadedMediaSize) return;
    if (!IsObjectIndex(objectIndex)) return;
    const Offscreen& picture = LoadedMediaTable[slotIndex].offscreen;
    if (!picture.world) return;
    const tbx::Rect b = picture.world->portRect;
    // Whole-number halving drops an odd last column or row: a width of 33 gives tiles 32 wide.
    const int tw = tbx::RectWidth(b) / 2 * 2;
    const int th = tbx::RectHeight(b) / 2 * 2;
    // A tile of no size would never cover the object.
    if (tw < 2 || th < 2) return;
    const tbx::Rect source = tbx::MakeRect(b.left, b.top, b.left + tw, b.top + th);
    const tbx::Rect bounds = ObjectListAt(objectIndex).Bounds();
    const int width = tbx::RectWidth(bounds);
    const int height = tbx::RectHeight(bounds);
    int i = 0;
    int j = 0;
    do {
        tbx::Rect destination = tbx::MakeRect(j * tw, i * th, (j + 1) * tw, (i + 1) * th);
        tbx::OffsetRect(&destination, bounds.left, bounds.top);
        CopyOffscreenBits(picture.world, SceneOffscreen.world, source, destination, mode, mask);
        ++j;
        // Moves to the next row once the columns pass the right edge. At width 100 with tiles of
        // 32, four are laid, up to 128. At an exact 64 a third is still laid, because 64 is not
        // greater than 64; the mask cuts off what lies outside. Rows end by the same rule.
        if (j * tw > width) {
            ++i;
            j = 0;
        }
    } while (i * th <= height);
}

void DrawAnimatedImageObject(std::int16_t instanceIndex, std::int16_t /*mediaIndex*/, std::uint16_t objectId,
                             tbx::Rect rect) {
    const DrawnObject drawn = FindDrawnObject(objectId);
    if (!drawn.slot || !drawn.slot->offscreen.world) return;
    const ObjectRecord& object = *drawn.object;
    const Offscreen& picture = drawn.slot->offscreen;
    const ObjectInstance& instance = DrawnInstance(instanceIndex);

    const bool alpha = drawn.slot->useAlpha != 0;
    const int mode = KeyedOrAlphaMode(BeginObjectCopy(object), object, alpha);

    tbx::Rect cell = AnimationFrameCell(drawn.slot->frameGrid);
    // The cell counts from the strip's corner, so it is shifted into the port's coordinates for
    // the plain copy. The matrix path takes this shift out again through ImageRect.
    tbx::OffsetRect(&cell, picture.world->portRect.left, picture.world->portRect.top);
    tbx::Rect d = IsSet(instance.rotation) ? CropDestination(object, instance, rect) : rect;
    if (IsSet(instance.scale)) d = ScaleRectAboutCentre(d, instance.scale);

    if (!UsesMatrix(instance)) {
        PlainCopyPicture(picture, cell, d, mode, alpha, object.shapeRegion.Get());
        tbx::BackColor(tbx::whiteColor);
        return;
    }
    // The whole strip goes through the matrix; the shape region keeps the
    // one cell. The frame is turned about its own centre in the strip,
    // then mapped onto the destination, so it turns in place.
    tbx::ImageDescriptionHandle description = nullptr;
    LastOSError = tbx::MakeImageDescriptionForPixMap(picture.pixels, &description);
    if (LastOSError == tbx::noErr && description && SceneOffscreen.pixels) {
        const tbx::Rect imageCell = ImageRect(picture, cell);
        tbx::MatrixRecord toObject;
        // Only this frame's cell is mapped onto the destination; its neighbours land around it at
        // the same scale, which is why the shape mask is needed.
        tbx::RectMatrix(&toObject, &imageCell, &d);
        tbx::MatrixRecord turn;
        tbx::SetIdentityMatrix(&turn);
        TurnAbout(&turn, instance, imageCell.left + tbx::RectWidth(imageCell) / 2,
                  imageCell.top + tbx::RectHeight(imageCell) / 2);
        // The product is left in toObject, the matrix handed to the decompressor below.
        tbx::ConcatMatrix(&turn, &toObject);
        LastOSError = tbx::FDecompressImage(picture.pixels, description, SceneOffscreen.pixels, nullptr, &toObject,
                                            mode, object.shapeRegion.Get(), tbx::codecNormalQuality);
    }
    // Outside the block above, so the description is also released when it was made but the scene
    // has no pixels to draw into.
    if (description) tbx::DisposeImageDescription(description);
    tbx::BackColor(tbx::whiteColor);
}

void DrawMovieObject(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId, tbx::Rect rect) {
    const DrawnObject drawn = FindDrawnObject(objectId);
    if (!drawn.slot) return;
    const ObjectRecord& object = *drawn.object;
    LoadedMediaSlot& slot = *drawn.slot;
    // Done before the offscreen test, so a direct-to-screen movie without an offscreen picture
    // still has its clip and box follow the object on each draw.
    if (slot.directToScreen && slot.movie) {
        tbx::SetMovieDisplayClipRgn(slot.movie, object.shapeRegion.Get());
        slot.movieBox = rect;
        tbx::SetMovieBox(slot.movie, &slot.movieBox);
    }
    if (!slot.offscreen.world) return;
    const Offscreen& picture = slot.offscreen;
    const ObjectInstance& instance = DrawnInstance(instanceIndex);

    const int ink = BeginObjectCopy(object);
    int mode = ink;
    if (object.Transparent()) {
        mode += tbx::transparent;
        const tbx::RGBColor key = object.BackColor();
        tbx::RGBBackColor(&key);
    }
    // Read from the media record, whereas the image and strip drawers take it from the loaded
    // slot. An index outside the table means no alpha.
    const bool alpha = DrawnMediaIndexValid(mediaIndex) && MediaListAt(mediaIndex).UseAlpha() != 0;
    // The ink, not the keyed sum, says whether the alpha is weighed.
    if (alpha) mode = ink == tbx::blend ? tbx::graphicsModeStraightAlphaBlend : tbx::graphicsModeStraightAlpha;

    const tbx::Rect pictureRect = picture.world->portRect;
    tbx::Rect d = IsSet(instance.rotation) ? CropDestination(object, instance, rect) : rect;
    if (IsSet(instance.offsetX) && IsSet(instance.offsetY)) {
        d = SizeAt(pictureRect, d.left + instance.offsetX, d.top + instance.offsetY);
    }
    if (IsSet(instance.scale)) d = ScaleRectAboutCentre(d, instance.scale);

    if (!UsesMatrix(instance)) {
        PlainCopyPicture(picture, pictureRect, d, mode, alpha, object.shapeRegion.Get());
    } else {
        tbx::ScopedPort scene(SceneOffscreen.world);
        // The zeros keep the pivot at the destination's own centre; the instance's centreX and
        // centreY, which move it for images, are not used for movies.
        MatrixCopyPicture(picture, instance, d, 0, 0, mode, object.shapeRegion.Get());
    }
    tbx::BackColor(tbx::whiteColor);
}

void DrawButtonObject(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId,
                      tbx::Rect /*rect*/) {
    if (!DrawnMediaIndexValid(mediaIndex)) return;
    const DrawnObject drawn = FindDrawnObject(objectId);
    if (!drawn.slot || !drawn.slot->offscreen.world) return;
    const ObjectRecord& object = *drawn.object;
    const Offscreen& picture = drawn.slot->offscreen;
    const MediaRecord& media = MediaListAt(mediaIndex);

    int mode = BeginObjectCopy(object);
    if (object.Transparent()) {
        mode += tbx::transparent;
        const tbx::RGBColor key = object.BackColor();
        tbx::RGBBackColor(&key);
    }
    // A button without a look of its own (no instance) shows its first cell.
    std::int16_t state = DrawnInstance(instanceIndex).visualState;
    if (state < 1 || state > 6) state = 1;
    tbx::Rect source = media.NaturalBounds();
    // The natural bounds measure one cell, and the looks lie side by side in the strip. State 3
    // with cells 40 wide moves the source 80 to the right.
    tbx::OffsetRect(&source, (state - 1) * tbx::RectWidth(source), 0);
    // The button fills the object's bounds; the caller's rect and the instance's offset, scale,
    // rotation and skew are not used.
    const tbx::Rect destination = object.Bounds();
    if (media.UseAlpha()) {
        DecompressAlphaPicture(picture, source, destination, mode + tbx::graphicsModeStraightAlpha,
                               object.shapeRegion.Get());
    } else {
        CopyOffscreenBits(picture.world, SceneOffscreen.world, source, destination, static_cast<std::int16_t>(mode),
                          object.shapeRegion.Get());
    }
    tbx::BackColor(tbx::whiteColor);
}

}  // namespace lv6
