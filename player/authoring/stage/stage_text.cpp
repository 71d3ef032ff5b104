#include "player/authoring/stage/stage_text.h"

#include <algorithm>
#include <limits>

#include "player/authoring/stage/media_painters.h"
#include "player/model/blit.h"
#include "player/model/media_kinds.h"
#include "player/model/message_boxes.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/path_geometry.h"
#include "player/runtime/player_state.h"
#include "player/runtime/text_objects.h"
#include "player/shell/program_entry.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/image_compression.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

StageTextState g_text;

constexpr std::uint16_t kNoText = 65535;
constexpr int kSmoothScale = 4;
constexpr int kMaxCoordinate = std::numeric_limits<std::int16_t>::max();
constexpr int kBandRows = 512;

tbx::COLORREF ColorRefOf(const tbx::RGBColor& c) { return tbx::RGB(c.red >> 8, c.green >> 8, c.blue >> 8); }

tbx::Rect MovedBy(tbx::Rect r, int h, int v) {
    tbx::OffsetRect(&r, h, v);
    return r;
}

// In scenario coordinates: the rotation frame of a turned object, the
// bounds of the path it takes the shape of, else its rectangle.
tbx::Rect UnzoomedTextRect(const ObjectRecord& object) {
    if (object.Rotation() != 0) return object.CropRect();
    if (object.TextInPath() != 0) {
        const std::int16_t pathIndex = PathIndexFromId(object.VertexPathId());
        if (pathIndex >= 0) {
            const tbx::Rect bounds = object.Bounds();
            return MovedBy(GetPathPointsBounds(PathListAt(pathIndex)), bounds.left, bounds.top);
        }
    }
    return object.Bounds();
}

// The placeholders name the edited screen and its sequence.
void MakeEditedScreenCurrent() {
    const std::int16_t screen =
        EditorScreenId < 0 ? std::int16_t{-1} : ScreenIndexFromId(static_cast<std::uint16_t>(EditorScreenId));
    ThePlayerState.currentScreen = screen;
    ThePlayerState.currentSequence = screen >= 0 ? SequenceIndexFromId(ScreenListAt(screen).SequenceId()) : -1;
}

// Lays the state's text out in the picture within rect, in the style at
// the zoom (four times when the picture is), through the player's own
// drawer so that stage and player break and align alike and show "&" as
// written.
void DrawStageStyledText(const tbx::Rect& rect) {
    const StyleRecord& style = StyleListAt(g_text.styleIndex);
    const int weight = style.Bold() ? tbx::FW_BOLD : tbx::FW_NORMAL;
    int size = StageScale(style.Size());
    if (g_text.fourTimes) size *= kSmoothScale;

    tbx::HDC dc = tbx::GetPortHDC(g_text.picture.world);
    const int oldMode = tbx::SetBkMode(dc, tbx::TRANSPARENT);
    const tbx::COLORREF oldColor = tbx::SetTextColor(dc, ColorRefOf(g_text.textColor));
    const int height = -tbx::MulDiv(size, tbx::GetDeviceCaps(dc, tbx::LOGPIXELSY), 72);
    g_text.lastFontHeight = height;
    tbx::HFONT font = tbx::CreateFontA(height, 0, 0, 0, weight, style.Italic(), style.Underline(), 0,
                                       tbx::ANSI_CHARSET, tbx::OUT_TT_ONLY_PRECIS, tbx::CLIP_DEFAULT_PRECIS,
                                       tbx::PROOF_QUALITY, tbx::DEFAULT_PITCH, style.FontName().c_str());
    const tbx::HGDIOBJ oldFont = tbx::SelectObject(dc, font);
    // A text naming a media is drawn as written here: the stage shows no
    // media file's text.
    DrawStyledText(dc, rect, g_text.text, style.Alignment(), -1);
    tbx::SelectObject(dc, oldFont);
    tbx::DeleteObject(font);
    tbx::SetTextColor(dc, oldColor);
    tbx::SetBkMode(dc, oldMode);
}

// The part of the whole picture whose pixels the copy can land in the
// target: within its port rectangle, its clip and the object's mask. A
// turned object's part is what the reachable destination maps back to.
tbx::Rect PicturePart(std::int16_t objectIndex, GWorldPtr target, int scale) {
    const ObjectRecord& object = ObjectListAt(objectIndex);
    PlaceStageMaskInScratch(objectIndex);
    tbx::Rect reach = target->portRect;
    if (target->clipRgn) tbx::SectRect(reach, tbx::RegionBounds(target->clipRgn), &reach);
    tbx::SectRect(reach, tbx::RegionBounds(ScratchRegion), &reach);
    if (tbx::EmptyRect(reach)) return tbx::Rect{};
    const tbx::Rect whole = g_text.wholePicture;
    if (object.Rotation() == 0) {
        tbx::Rect shown{};
        if (!tbx::SectRect(g_text.textRect, reach, &shown)) return tbx::Rect{};
        return tbx::MakeRect((shown.left - g_text.textRect.left) * scale, (shown.top - g_text.textRect.top) * scale,
                             (shown.right - g_text.textRect.left) * scale,
                             (shown.bottom - g_text.textRect.top) * scale);
    }
    const tbx::MatrixRecord m = StageRotationMatrix(whole, StageRotationFrame(object),
                                                    static_cast<std::int16_t>(object.Rotation()), StageTurn::AboutFrame);
    return WholePartReaching(m, whole, reach);
}

// The object shows its placeholder box; message 12 comes once for it in
// the scenario, not at each render.
void RefusedPicture(std::int16_t objectIndex) {
    ObjectRecord& object = ObjectListAt(objectIndex);
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    tbx::PenNormal();
    tbx::ForeColor(tbx::blackColor);
    DrawPlaceholderBox(StageScaleRect(object.Bounds()), objectIndex);
    tbx::RGBForeColor(&fore);
    if (object.pictureRefusalTold.set) return;
    object.pictureRefusalTold.set = true;
    ShowMessage(12);
}

}  // namespace

StageTextState& StageText() { return g_text; }

void ResetStageText() {
    DisposeOffscreen(g_text.picture);
    g_text = StageTextState{};
}

void DrawStageTextObject(std::int16_t objectIndex) {
    if (!IsObjectIndex(objectIndex)) return;
    g_text.lastPictureRect = tbx::Rect{};
    g_text.lastFontHeight = 0;
    ObjectRecord& object = ObjectListAt(objectIndex);
    if (object.TextId() == kNoText) return;
    g_text.textRect = StageScaleRect(UnzoomedTextRect(object));

    const std::int16_t stringIndex = StringIndexFromId(object.TextId());
    if (stringIndex < 0) return;
    const StringRecord& string = StringListAt(stringIndex);
    g_text.styleIndex = StyleIndexFromId(string.StyleId());
    if (g_text.styleIndex < 0) return;
    const StyleRecord& style = StyleListAt(g_text.styleIndex);

    g_text.textColor = style.ObjectColor() == 0 ? style.Color() : object.ForeColor();
    g_text.backColor = object.BackColor();
    g_text.text = string.Text();
    MakeEditedScreenCurrent();
    ExpandTextPlaceholders(g_text.text, kStringTextLimit);

    // An object of no size, or one the zoom truncates away, has no text to
    // show: no picture is asked for, so no message comes at every render.
    const int width = tbx::RectWidth(g_text.textRect);
    const int height = tbx::RectHeight(g_text.textRect);
    if (width <= 0 || height <= 0) return;
    g_text.fourTimes = PlayerSettings.Get(settings::SmoothText) != 0 && style.AntiAliased() != 0 &&
                       width * kSmoothScale <= kMaxCoordinate && height * kSmoothScale <= kMaxCoordinate;
    const int scale = g_text.fourTimes ? kSmoothScale : 1;
    g_text.wholePicture = tbx::MakeRect(0, 0, width * scale, height * scale);
    tbx::GWorldPtr target = nullptr;
    tbx::GDHandle targetDevice = nullptr;
    tbx::GetGWorld(&target, &targetDevice);
    if (!target) return;
    const tbx::Rect part = PicturePart(objectIndex, target, scale);
    if (tbx::EmptyRect(part)) return;
    g_text.lastPictureRect = part;
    g_text.keptWorld = target;
    g_text.keptDevice = targetDevice;
    // A band of rows at a time: what is held at once stays small whatever
    // the zoom and the part. Each target pixel takes its colour from one
    // picture pixel, which lies in one band.
    for (int top = part.top; top < part.bottom; top += kBandRows) {
        const tbx::Rect band = tbx::MakeRect(part.left, top, part.right, std::min<int>(top + kBandRows, part.bottom));
        if (!TryNewOffscreen(g_text.picture, band, TheScenario.DocumentDepth)) {
            RefusedPicture(objectIndex);
            g_text.lastPictureRect = tbx::Rect{};
            break;
        }
        tbx::SetGWorld(g_text.picture.world, nullptr);
        tbx::ForeColor(tbx::blackColor);
        tbx::RGBBackColor(&g_text.backColor);
        tbx::EraseRect(&g_text.picture.world->portRect);
        // The text is laid out over the whole picture, in the drawer's
        // coordinates, which count from the band's first pixel.
        tbx::Rect whole = g_text.wholePicture;
        tbx::OffsetRect(&whole, -band.left, -band.top);
        DrawStageStyledText(whole);
        tbx::SetGWorld(g_text.keptWorld, g_text.keptDevice);
        CompositeStageText(objectIndex);
        DisposeOffscreen(g_text.picture);
    }
    tbx::SetGWorld(g_text.keptWorld, g_text.keptDevice);
    g_text.keptWorld = nullptr;
    g_text.keptDevice = nullptr;
}

void CompositeStageText(std::int16_t objectIndex) {
    if (!IsObjectIndex(objectIndex) || !g_text.picture) return;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    GWorldPtr target = nullptr;
    tbx::GDHandle device = nullptr;
    tbx::GetGWorld(&target, &device);
    if (!target) return;

    PlaceStageMaskInScratch(objectIndex);
    int mode = object.Ink();
    const auto weight = static_cast<std::uint16_t>(object.Blend() << 8);
    const tbx::RGBColor blend{weight, weight, weight};
    tbx::OpColor(&blend);
    tbx::BackColor(tbx::whiteColor);
    if (object.Transparent()) {
        mode += tbx::transparent;
        const tbx::RGBColor key = object.BackColor();
        tbx::RGBBackColor(&key);
    }

    // A copy colours its source by a fore colour other than black: the
    // caller's comes back afterwards.
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    tbx::ForeColor(tbx::blackColor);
    // The whole picture's rectangle: the copy reads the part's pixels where
    // the whole has them.
    const tbx::Rect source = g_text.wholePicture;
    const auto angle = static_cast<std::int16_t>(object.Rotation());
    if (angle == 0) {
        // The copy reduces a four-times picture.
        CopyPortBits(g_text.picture.world, target, &source, &g_text.textRect, static_cast<std::int16_t>(mode),
                     ScratchRegion);
    } else {
        const tbx::Rect part = g_text.picture.world->portRect;
        DrawStageRotated(g_text.picture.pixels, source, target, StageRotationFrame(object), angle, mode,
                         ScratchRegion, tbx::codecNormalQuality, StageTurn::AboutFrame, tbx::Point{part.top, part.left});
    }
    tbx::BackColor(tbx::whiteColor);
    tbx::RGBForeColor(&fore);
}

}  // namespace lv6
