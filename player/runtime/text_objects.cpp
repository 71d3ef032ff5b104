/*
 * Turns string records into pictures and composes them into the scene. DrawTextObject finds the
 * object's loaded-media slot, has TextSlotPartShown work out which part of the whole text picture
 * reaches the scene, renders that part again if the slot does not hold it, and copies it straight
 * or turned. RenderTextObject erases the object's area in the current port, picks colour and
 * smoothing from the style and calls RenderStyledText, which expands placeholders and draws
 * through work offscreens, one band of rows at a time. Two coordinate systems run through the
 * code: the whole picture's, in which a slot's held part is also counted, and the scene's.
 */
#include "player/runtime/text_objects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "player/model/date_time_text.h"
#include "player/model/media_files.h"
#include "player/model/motion_paths.h"
#include "player/model/number_text.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_ops.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/path_geometry.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/screen_timers.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/image_compression.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

constexpr std::uint16_t kTextNoId = 65535;
constexpr std::int16_t kTextDitheredTransparent = 100;
constexpr tbx::RGBColor kTextBlack{0, 0, 0};
// The most rows one work offscreen holds: 1200 rows are drawn as bands of 512, 512 and 176.
constexpr int kTextBandRows = 512;

// The part of the work picture that the last rendering set out to draw, counted in work pixels,
// four to a port pixel each way when smoothed. A call that ends before its bands leaves it as it
// was.
tbx::Rect g_lastTextWorkRect{};

void CutRenderedText(std::string& text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
}

std::string CutTextCopy(std::string_view text, std::size_t limit) {
    return std::string(text.substr(0, std::min(text.size(), limit)));
}

std::string PlaceholderScreenName() {
    const std::int16_t s = ThePlayerState.currentScreen;
    return IsScreenIndex(s) ? ScreenListAt(s).Name() : std::string();
}

std::string PlaceholderSequenceName() {
    const std::int16_t s = ThePlayerState.currentSequence;
    return s >= 0 && s <= TheScenario.LastSequenceIndex ? SequenceListAt(s).Name() : std::string();
}

// The value of placeholder entry 1 to 6.
std::string PlaceholderValue(int entry) {
    switch (entry) {
        case 1: return PlaceholderScreenName();
        case 2: return PlaceholderSequenceName();
        case 3: return FormatLocaleDate(false);
        case 4: return FormatLocaleTime(false);
        case 5: return FormatLocaleDate(true);
        case 6: return FormatLocaleTime(true);
        default: return {};
    }
}

// 0 when the text is none of the six.
int PlaceholderEntry(std::string_view text) {
    // The whole text has to equal the word, case aside; a word within a longer text is left alone.
    // The first match in entry order wins.
    for (std::int16_t entry = 1; entry <= 6; ++entry) {
        const std::string name = Services().GetVocabularyString(kPlaceholderList, entry);
        // A missing word names nothing, not the empty text.
        if (!name.empty() && EqualTextNoCase(text, name)) return entry;
    }
    return 0;
}

// On false `out` is untouched, so "#name" for an unknown variable stays as written. The variable's
// text goes before its number, which is used only when the text is empty.
bool VariableValueText(std::string_view name, std::string& out) {
    const std::uint16_t id = VariableIdFromName(name);
    if (id == 65535) return false;
    const std::int16_t index = VariableIndexFromId(id);
    if (index < 0) return false;
    const std::string textValue = VariableListAt(index).TextValue();
    out = !textValue.empty() ? textValue : DoubleToText(GetVariableValue(index), DecimalCount);
    return true;
}

std::int16_t TextSlotOfObject(std::int16_t objectIndex) {
    // Holds the search to the table even if the last index lies beyond it. With a last index of -1
    // no slot is looked at.
    const int last = std::min<int>(LastLoadedMediaIndex, kLoadedMediaSize - 1);
    for (int k = 0; k <= last; ++k) {
        if (LoadedMediaTable[k].objectIndex == objectIndex) return static_cast<std::int16_t>(k);
    }
    return -1;
}

// Takes the high byte of each 16-bit component, so 0x80FF becomes 0x80.
tbx::COLORREF TextColorRefOf(const tbx::RGBColor& c) { return tbx::RGB(c.red >> 8, c.green >> 8, c.blue >> 8); }

// The media's file spec with ".wtx" after its name; false without a file.
bool ExternalTextSpec(std::int16_t mediaIndex, tbx::FSSpec& out) {
    tbx::FSSpec media;
    GetMediaFileSpec(mediaIndex, media);
    std::string path;
    if (tbx::FSSpecToNativePathName(media, path) != tbx::noErr || path.empty()) return false;
    // Added after the whole name, extension included: for "song.mov" the text is looked for in
    // "song.mov.wtx".
    path += ".wtx";
    // A file or folder missing here still gives its name, by which the
    // media folder's copy is found.
    if (tbx::NativePathNameToFSSpec(path, out) == tbx::bdNamErr) return false;
    out = ResolveMediaFile(mediaIndex, out);
    return true;
}

// A file that cannot be found, opened or measured gives no bytes, which DrawExternalTextFile takes
// as nothing to draw. A file longer than kExternalTextLimit is read up to that limit.
std::vector<char> ReadExternalText(std::int16_t mediaIndex) {
    std::vector<char> bytes;
    tbx::FSSpec spec;
    if (!ExternalTextSpec(mediaIndex, spec)) return bytes;
    std::int16_t refNum = 0;
    if (tbx::FSpOpenDF(spec, tbx::fsRdPerm, &refNum) != tbx::noErr) return bytes;
    std::int32_t length = 0;
    if (tbx::GetEOF(refNum, &length) == tbx::noErr && length > 0) {
        length = std::min(length, kExternalTextLimit);
        bytes.resize(static_cast<std::size_t>(length));
        tbx::SetFPos(refNum, tbx::fsFromStart, 0);
        std::int32_t count = length;
        tbx::FSRead(refNum, &count, bytes.data());
        // After a short read only the bytes that came are kept, so the zeros set by the first
        // resize are not drawn.
        bytes.resize(static_cast<std::size_t>(std::clamp(count, 0, length)));
    }
    tbx::FSClose(refNum);
    return bytes;
}

// The bounds given, widened by a pixel and held to the whole picture.
tbx::Rect ClampedPart(const tbx::Rect& whole, double left, double top, double right, double bottom) {
    // The clamp works on doubles, before the cast, so that far-off bounds do not wrap in 16 bits.
    const auto held = [](double value, int low, int high) {
        return static_cast<std::int16_t>(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
    };
    // Bounds of 10.3 and 20.2 become 9 and 22: rounded outward, then a pixel more on each side.
    // The margin covers rounding in the copy that later reads these pixels.
    const tbx::Rect part = tbx::MakeRect(held(std::floor(left) - 1, whole.left, whole.right),
                                         held(std::floor(top) - 1, whole.top, whole.bottom),
                                         held(std::ceil(right) + 1, whole.left, whole.right),
                                         held(std::ceil(bottom) + 1, whole.top, whole.bottom));
    // Bounds that lie wholly outside the picture collapse on its edge and come back as the zero
    // rectangle.
    return tbx::EmptyRect(part) ? tbx::Rect{} : part;
}

tbx::WinRect TextWinRectOf(const tbx::Rect& r) { return tbx::WinRect{r.left, r.top, r.right, r.bottom}; }

tbx::Rect TextCropSizeAt(const tbx::Rect& size, int left, int top) {
    return tbx::MakeRect(left, top, left + tbx::RectWidth(size), top + tbx::RectHeight(size));
}

// The whole text's mapping onto the object's crop rectangle at rect, turned
// about its centre by the instance's angle.
tbx::MatrixRecord TextTurnMatrix(const ObjectRecord& object, const ObjectInstance& instance, const tbx::Rect& rect,
                                 const tbx::Rect& whole) {
    // Taking the crop offsets off finds where the full crop rectangle starts: with rect.left at
    // 100 and cropOffsetH at 30 it starts at 70. The turn has to be about the centre of that
    // rectangle, not of the part shown.
    const tbx::Rect d = TextCropSizeAt(object.CropRect(), rect.left - instance.cropOffsetH, rect.top - instance.cropOffsetV);
    tbx::MatrixRecord m;
    tbx::RectMatrix(&m, &whole, &d);
    const int cx = d.left + tbx::RectWidth(d) / 2;
    const int cy = d.top + tbx::RectHeight(d) / 2;
    // The scaling is in the matrix already, so the turn is applied after it and the centre is
    // given in scene coordinates. FixRatio(n, 1) is n as a 16.16 fixed number, the form
    // RotateMatrix takes.
    tbx::RotateMatrix(&m, tbx::FixRatio(instance.rotation, 1), tbx::FixRatio(cx, 1), tbx::FixRatio(cy, 1));
    return m;
}

// The slot's whole picture: a slot made without one is whole.
tbx::Rect TextWholeOf(const LoadedMediaSlot& slot) {
    // With an empty textWhole the offscreen must exist, since its port is read. The copying
    // callers test for it first.
    return tbx::EmptyRect(slot.textWhole) ? slot.offscreen.world->portRect : slot.textWhole;
}

void RotatedTextCopy(const LoadedMediaSlot& slot, const ObjectRecord& object, const ObjectInstance& instance,
                 const tbx::Rect& rect, int mode, tbx::RgnHandle shape) {
    if (!SceneOffscreen.pixels || !slot.offscreen.pixels) return;
    tbx::ImageDescriptionHandle description = nullptr;
    // The returns up to here come before any port or colour is changed. Below there are none, so
    // the description is disposed and the caller's world put back on the way out.
    if (tbx::MakeImageDescriptionForPixMap(slot.offscreen.pixels, &description) != tbx::noErr || !description) return;
    const tbx::Rect s = TextWholeOf(slot);
    const tbx::MatrixRecord m = TextTurnMatrix(object, instance, rect, s);
    const tbx::Rect part = slot.offscreen.world->portRect;
    // The slot may hold only a part, while the matrix is made for the whole picture. The origin
    // tells where the held pixels start in it: a part at left 200, top 40 of a whole at 0, 0 gives
    // 40 down and 200 across.
    const tbx::Point origin{static_cast<std::int16_t>(part.top - s.top), static_cast<std::int16_t>(part.left - s.left)};
    // The decompressor reads the scene's colours: they take those just set
    // in the caller's port, whichever that is.
    tbx::RGBColor fore, back, op;
    tbx::GetForeColor(&fore);
    tbx::GetBackColor(&back);
    tbx::GetOpColor(&op);
    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedWorld, &savedDevice);
    tbx::SetGWorld(SceneOffscreen.world, nullptr);
    tbx::RGBColor sceneFore, sceneBack, sceneOp;
    tbx::GetForeColor(&sceneFore);
    tbx::GetBackColor(&sceneBack);
    tbx::GetOpColor(&sceneOp);
    tbx::RGBForeColor(&fore);
    tbx::RGBBackColor(&back);
    tbx::OpColor(&op);
    tbx::FDecompressImagePart(slot.offscreen.pixels, description, origin, SceneOffscreen.pixels, &s, &m, mode, shape,
                              tbx::codecLosslessQuality);
    // The scene's colours go back while the scene is still the current world; after the switch
    // they would land in the caller's port.
    tbx::RGBForeColor(&sceneFore);
    tbx::RGBBackColor(&sceneBack);
    tbx::OpColor(&sceneOp);
    tbx::SetGWorld(savedWorld, savedDevice);
    tbx::DisposeImageDescription(description);
}

// The part of a whole picture, copied onto dest, whose pixels land in
// reach, with a pixel more all round; empty when none does.
tbx::Rect PartCopiedInto(const tbx::Rect& whole, const tbx::Rect& dest, const tbx::Rect& reach) {
    tbx::Rect shown{};
    // A meeting implies that dest has width and height, so the divisions below are not by zero.
    if (!tbx::SectRect(dest, reach, &shown)) return tbx::Rect{};
    // Work pixels for each port pixel. A whole 400 wide copied onto 100 to 200 gives 4; if reach
    // ends at 150, columns 0 to 200 are needed, and ClampedPart makes that 0 to 201.
    const double h = static_cast<double>(tbx::RectWidth(whole)) / tbx::RectWidth(dest);
    const double v = static_cast<double>(tbx::RectHeight(whole)) / tbx::RectHeight(dest);
    return ClampedPart(whole, whole.left + (shown.left - dest.left) * h, whole.top + (shown.top - dest.top) * v,
                       whole.left + (shown.right - dest.left) * h, whole.top + (shown.bottom - dest.top) * v);
}

}  // namespace

std::int16_t FindTextStyleIndex(std::uint16_t styleId) { return StyleIndexFromId(styleId); }

std::int16_t FindStringRecordById(std::uint16_t stringId) { return StringIndexFromId(stringId); }

// Null for an unknown style. The caller owns the font and deletes it.
tbx::HFONT CreateStyleFont(tbx::HDC dc, std::uint16_t styleId, std::int16_t scale) {
    const std::int16_t index = FindTextStyleIndex(styleId);
    if (index < 0) return nullptr;
    const StyleRecord& style = StyleListAt(index);
    const auto size = static_cast<std::int16_t>(style.Size() * scale);
    // A point is 1/72 inch, so 12 points at 96 dots an inch give 16 pixels, or 64 at scale 4. The
    // minus sign asks for that height of the characters themselves rather than of the line cell.
    const int height = -tbx::MulDiv(size, tbx::GetDeviceCaps(dc, tbx::LOGPIXELSY), 72);
    return tbx::CreateFontA(height, 0, 0, 0, style.Bold() ? tbx::FW_BOLD : tbx::FW_NORMAL, style.Italic(),
                            style.Underline(), 0, tbx::ANSI_CHARSET, tbx::OUT_TT_ONLY_PRECIS,
                            tbx::CLIP_DEFAULT_PRECIS, tbx::PROOF_QUALITY, tbx::DEFAULT_PITCH,
                            style.FontName().c_str());
}

void NormalizeLineEnds(std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // "a\rb" becomes "a\r\nb", while "a\r\nb" and a lone line feed stay as they are, so
        // running it twice changes nothing more.
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) out += '\n';
    }
    text = std::move(out);
}

// Takes the text as a single placeholder: a known word first, then "#" for a variable, "@" for an
// expression and "&" for a media. The value put in is not expanded again. The result is -1 except
// for "&", where it is the media whose file gives the text.
std::int16_t ExpandTextPlaceholders(std::string& text, std::size_t size) {
    // The test keeps 0 - 1 from wrapping to a huge limit. With a size of 256 a value keeps at most
    // 255 bytes, before NormalizeLineEnds adds its line feeds.
    const std::size_t valueLimit = size > 0 ? size - 1 : 0;
    std::int16_t mediaIndex = -1;
    if (const int entry = PlaceholderEntry(text); entry != 0) {
        text = CutTextCopy(PlaceholderValue(entry), valueLimit);
    } else if (!text.empty() && text[0] == '#') {
        std::string value;
        if (VariableValueText(std::string_view(text).substr(1), value)) text = CutTextCopy(value, valueLimit);
    } else if (!text.empty() && text[0] == '@') {
        const std::string expression = CutTextCopy(std::string_view(text).substr(1), kPlaceholderWorkLimit);
        text = CutTextCopy(Services().EvalStringExpr(expression), kPlaceholderWorkLimit);
    } else if (!text.empty() && text[0] == '&') {
        const std::string name = CutTextCopy(std::string_view(text).substr(1), kPlaceholderWorkLimit);
        const std::int32_t id = LookupMediaIdByName(name);
        // The sign is tested before the cast, which would turn -1 into 65535. With no such media
        // the index stays -1 and the text is drawn as written, "&" included.
        mediaIndex = id < 0 ? -1 : LookupMediaIndex(static_cast<std::uint16_t>(id));
    }
    NormalizeLineEnds(text);
    return mediaIndex;
}

std::uint32_t TextFormatOfAlignment(std::int16_t alignment) {
    // Without the prefix flag a "&" would underline the next character
    // and vanish: authors' texts show it as written.
    std::uint32_t format = tbx::DT_WORDBREAK | tbx::DT_NOPREFIX;
    // 1 centres and -1 sets to the right; other values add no flag, which leaves the text at the
    // left.
    if (alignment == 1) format |= tbx::DT_CENTER;
    else if (alignment == -1) format |= tbx::DT_RIGHT;
    return format;
}

void DrawStyledText(tbx::HDC dc, const tbx::Rect& rect, std::string_view text, std::int16_t alignment,
                    std::int16_t mediaIndex) {
    const std::uint32_t format = TextFormatOfAlignment(alignment);
    // A media index sends the drawing to the file's text and the string is not drawn, even when
    // the file turns out to be missing.
    if (mediaIndex != -1) {
        DrawExternalTextFile(dc, rect, format, mediaIndex);
        return;
    }
    tbx::WinRect r = TextWinRectOf(rect);
    // The length is passed, as a view need not end in a zero byte.
    tbx::DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, format);
}

void DrawExternalTextFile(tbx::HDC dc, const tbx::Rect& rect, std::uint32_t format, std::int16_t mediaIndex) {
    if (mediaIndex < 0 || mediaIndex > TheScenario.LastMediaIndex) return;
    const std::vector<char> bytes = ReadExternalText(mediaIndex);
    if (bytes.empty()) return;
    tbx::WinRect r = TextWinRectOf(rect);
    tbx::DrawTextA(dc, bytes.data(), static_cast<int>(bytes.size()), &r, format);
}

// Draws the string into the current port over what is there. False means that a work offscreen
// could not be made; with nothing to draw the result is true. The caller's rectangle is changed: a
// negative left or top comes back as 0.
bool RenderStyledText(tbx::Rect& r, const tbx::RGBColor& textColor, const tbx::RGBColor& backColor,
                      std::int16_t stringIndex, tbx::RgnHandle mask, bool smooth) {
    if (stringIndex < 0 || stringIndex > TheScenario.LastStringIndex) return true;
    tbx::GWorldPtr p0 = nullptr;
    tbx::GDHandle device = nullptr;
    tbx::GetGWorld(&p0, &device);

    // Smoothed text is drawn four times as wide and high and reduced by the copy, so a rectangle
    // of 100 by 20 gets a work picture of 400 by 80.
    const int k = smooth ? 4 : 1;
    // 16-bit as the toolbox holds rectangles: a rectangle too wide for the
    // larger work offscreen wraps and fails, and the caller renders again.
    const tbx::Rect w = tbx::MakeRect(0, 0, static_cast<std::int16_t>(tbx::RectWidth(r) * k),
                                      static_cast<std::int16_t>(tbx::RectHeight(r) * k));

    const StringRecord& record = StringListAt(stringIndex);
    std::string text = CutTextCopy(record.Text(), kStringTextLimit);
    const std::int16_t mediaIndex = ExpandTextPlaceholders(text, kStringTextLimit);
    // The value put in and the line feeds added can make the text longer than the first cut
    // allowed, so it is cut again before it is drawn.
    CutRenderedText(text, kRenderedTextLimit);

    tbx::Rect part = w;
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (!tbx::EmptyRect(w) && p0 && !tbx::EmptyRect(r)) {
        // Limits the work to the pixels that land in the port, so a long text that is mostly out
        // of view costs only what shows.
        part = PartCopiedInto(w, r, p0->portRect);
        // Nothing of it lands in the port.
        if (tbx::EmptyRect(part)) return true;
    }

    const std::uint16_t styleId = record.StyleId();
    const std::int16_t styleIndex = FindTextStyleIndex(styleId);
    // A string without a known style is set at the left, in the font the device context already
    // has.
    const std::int16_t alignment = styleIndex >= 0 ? StyleListAt(styleIndex).Alignment() : 0;
    g_lastTextWorkRect = part;
    // A band of rows at a time: what is held at once stays small whatever
    // the size of the port. Each pixel of the port takes its colour from
    // one work pixel, which lies in one band.
    for (int top = part.top; top < part.bottom; top += kTextBandRows) {
        // The band keeps its place in the whole work picture as its bounds, and the shift of the
        // layout below is taken from them.
        const tbx::Rect band = tbx::MakeRect(part.left, top, part.right, std::min<int>(top + kTextBandRows, part.bottom));
        tbx::GWorldPtr work = nullptr;
        const tbx::OSErr err = tbx::QTNewGWorld(&work, 0, &band, nullptr, nullptr, 0);
        LastGraphicsErr = err;
        if (err != tbx::noErr || !work) {
            tbx::SetGWorld(p0, device);
            return false;
        }

        tbx::SetGWorld(work, nullptr);
        tbx::ForeColor(tbx::blackColor);
        tbx::OpColor(&kTextBlack);
        // The band is erased to the text's back colour, and the same colour is set in the target
        // port before the copy. A transparent copy leaves out pixels of that colour, so only the
        // letters arrive.
        tbx::RGBBackColor(&backColor);
        tbx::EraseRect(&work->portRect);

        tbx::HDC dc = tbx::GetPortHDC(work);
        tbx::HFONT font = CreateStyleFont(dc, styleId, static_cast<std::int16_t>(k));
        const int oldMode = tbx::SetBkMode(dc, tbx::TRANSPARENT);
        const tbx::COLORREF oldColor = tbx::SetTextColor(dc, TextColorRefOf(textColor));
        tbx::HGDIOBJ oldFont = font ? tbx::SelectObject(dc, font) : nullptr;
        // Laid out over the whole picture, in the drawer's coordinates,
        // which count from the band's first pixel.
        tbx::Rect laidOut = w;
        // For a band that starts at row 512 the layout starts at -512, so a line at row 600 falls
        // on the band's row 88. The layout is the same in each band, which lets letters cut by a
        // band's edge join up.
        tbx::OffsetRect(&laidOut, -band.left, -band.top);
        DrawStyledText(dc, laidOut, text, alignment, mediaIndex);
        // The old font is selected again before the delete, because GDI does not delete a font
        // still selected in a device context.
        if (oldFont) tbx::SelectObject(dc, oldFont);
        if (font) tbx::DeleteObject(font);
        tbx::SetTextColor(dc, oldColor);
        tbx::SetBkMode(dc, oldMode);

        tbx::SetGWorld(p0, device);
        // Asked after the switch back, so that it is the depth of the caller's device and not the
        // band's.
        const int depth = tbx::CurrentDeviceDepth();
        tbx::RGBBackColor(&backColor);
        tbx::ForeColor(tbx::blackColor);
        tbx::OpColor(&kTextBlack);
        // The whole rectangles w and r are passed, not the band's own. That keeps the scale and
        // the choice of work pixel equal in all bands, so no seam shows between them.
        CopyOffscreenBitsPlain(work, p0, w, r,
                               depth == 8 ? kTextDitheredTransparent : static_cast<std::int16_t>(tbx::transparent), mask);
        tbx::DisposeGWorld(work);
    }
    return true;
}

void RenderTextObject(std::int16_t objectIndex) {
    if (!IsObjectIndex(objectIndex)) return;
    ObjectRecord& object = ObjectListAt(objectIndex);
    const std::int16_t stringIndex = FindStringRecordById(object.TextId());
    const std::int16_t styleIndex = stringIndex >= 0 ? FindTextStyleIndex(StringListAt(stringIndex).StyleId()) : -1;

    tbx::Rect t = object.Bounds();
    // The drawing is in the object's own coordinates, with its corner at 0, 0. t becomes the
    // rectangle of the text and e that of the erase.
    tbx::OffsetRect(&t, -t.left, -t.top);
    tbx::Rect e = t;
    if (object.TextInPath()) {
        const std::int16_t pathIndex = PathIndexFromId(object.VertexPathId());
        // Text in a path is laid out within the path's bounds, while the erase still covers the
        // object's own rectangle.
        if (pathIndex >= 0) t = GetPathPointsBounds(PathListAt(pathIndex));
    }
    tbx::InsetRect(&t, object.Frame(), object.Frame());
    tbx::InsetRect(&e, object.Frame(), object.Frame());

    // Without a style the text takes the object's colour.
    tbx::RGBColor textColor = object.ForeColor();
    bool smooth = false;
    if (styleIndex >= 0) {
        const StyleRecord& style = StyleListAt(styleIndex);
        if (!style.ObjectColor()) textColor = style.Color();
        smooth = style.AntiAliased() != 0;
    }
    const tbx::RGBColor background = object.BackColor();

    tbx::ForeColor(tbx::blackColor);
    tbx::OpColor(&kTextBlack);
    // Set before the erase, which fills with the port's back colour. DrawTextObject later uses the
    // same colour as the key of a transparent object.
    tbx::RGBBackColor(&background);
    tbx::PenNormal();
    tbx::EraseRect(&e);

    if (stringIndex >= 0 && object.TextId() != kTextNoId) {
        // A smoothed style is tried at four times the size first. If its offscreen cannot be made,
        // the text is drawn at plain size, so lack of memory costs the smoothing and not the text.
        if (!smooth || !RenderStyledText(t, textColor, background, stringIndex, nullptr, true)) {
            RenderStyledText(t, textColor, background, stringIndex, nullptr, false);
        }
    }

    // Leaves the port with black on white and a normal pen, whatever the caller had set.
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
    tbx::PenNormal();
}

// Needs a slot for the object and draws nothing without one. The copy goes into the scene
// offscreen, but the colours are set in the current port.
void DrawTextObject(std::int16_t objectIndex, const tbx::Rect& rect) {
    if (!IsObjectIndex(objectIndex)) return;
    const std::int16_t slotIndex = TextSlotOfObject(objectIndex);
    if (slotIndex < 0) return;
    LoadedMediaSlot& slot = LoadedMediaTable[slotIndex];
    // A slot with a textWhole may hold only part of its picture. It is rendered again when the
    // part needed is not wholly held: with columns 0 to 200 held and 150 to 300 needed, the two
    // meet in 150 to 200, which is not the part.
    if (!tbx::EmptyRect(slot.textWhole)) {
        const tbx::Rect part = TextSlotPartShown(slot, rect);
        if (tbx::EmptyRect(part)) return;
        tbx::Rect held{};
        if (!slot.offscreen.world || !tbx::SectRect(part, slot.offscreen.world->portRect, &held) || held != part)
            RenderTextSlotPart(slot, part);
    }
    // Tested after the rendering, which may have failed to make a new offscreen.
    if (!slot.offscreen.world) return;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    // An object no instance shows is drawn unturned.
    const std::int16_t instanceIndex = InstanceIndexOfObject(objectIndex);

    int mode = object.Ink();
    // Moves the blend into the high byte of the weight: 128 gives 0x8000, about half of the full
    // 65535, in each component.
    const auto weight = static_cast<std::uint16_t>(object.Blend() * 256);
    const tbx::RGBColor op{weight, weight, weight};
    tbx::OpColor(&op);
    tbx::BackColor(tbx::whiteColor);
    // Transparency replaces both the ink and the blend weight set above. The key is the back
    // colour the text was rendered on.
    if (object.Transparent()) {
        mode = tbx::transparent;
        tbx::ForeColor(tbx::blackColor);
        tbx::OpColor(&kTextBlack);
        const tbx::RGBColor key = object.BackColor();
        tbx::RGBBackColor(&key);
    }

    const tbx::RgnHandle shape = object.shapeRegion.Get();
    // The instance index is tested first, as -1 must not index the list.
    const bool turned = instanceIndex >= 0 && TheInstanceList.Items()[instanceIndex].rotation != kUnsetTransform;
    if (!turned) {
        CopyOffscreenBits(slot.offscreen.world, SceneOffscreen.world, TextWholeOf(slot), rect,
                          static_cast<std::int16_t>(mode), shape);
    } else {
        RotatedTextCopy(slot, object, TheInstanceList.Items()[instanceIndex], rect, mode, shape);
    }
    tbx::BackColor(tbx::whiteColor);
}

// The result is in the whole picture's coordinates, with the margin ClampedPart adds. It is empty
// when the slot has no textWhole or none of the picture reaches the scene.
tbx::Rect TextSlotPartShown(const LoadedMediaSlot& slot, const tbx::Rect& rect) {
    const tbx::Rect whole = slot.textWhole;
    if (tbx::EmptyRect(whole) || tbx::EmptyRect(rect) || !IsObjectIndex(slot.objectIndex)) return tbx::Rect{};
    // Without a scene the whole is made.
    if (!SceneOffscreen.world) return whole;
    const tbx::Rect reach = SceneOffscreen.world->portRect;
    const std::int16_t instanceIndex = InstanceIndexOfObject(slot.objectIndex);
    // The same choice as `turned` in DrawTextObject. The two have to agree, or the part rendered
    // would not cover the pixels the copy reads.
    if (instanceIndex < 0 || TheInstanceList.Items()[instanceIndex].rotation == kUnsetTransform)
        return PartCopiedInto(whole, rect, reach);
    const tbx::MatrixRecord m =
        TextTurnMatrix(ObjectListAt(slot.objectIndex), TheInstanceList.Items()[instanceIndex], rect, whole);
    return WholePartReaching(m, whole, reach);
}

// Takes the corners of the reach back through the inverse and boxes them. For a turned picture the
// box holds more than is strictly needed, but leaves out no pixel that lands in the reach.
tbx::Rect WholePartReaching(const tbx::MatrixRecord& m, const tbx::Rect& whole, const tbx::Rect& reach) {
    tbx::MatrixRecord inverse;
    if (tbx::EmptyRect(reach)) return tbx::Rect{};
    // A matrix without an inverse tells nothing of where pixels come from, so the whole picture is
    // taken.
    if (!tbx::InverseMatrix(&m, &inverse)) return whole;
    // Each bound starts beyond what a corner can give, so the first corner sets all four.
    double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
    for (int k = 0; k < 4; ++k) {
        double x = 0, y = 0;
        // The bits of k choose the corner: 0 is left top, 1 right top, 2 left bottom, 3 right
        // bottom.
        tbx::TransformPoint(&inverse, (k & 1) ? reach.right : reach.left, (k & 2) ? reach.bottom : reach.top, &x, &y);
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    return ClampedPart(whole, left, top, right, bottom);
}

// Replaces what the slot held. The old offscreen goes before the new one is made, so both are not
// in memory at once; when the part is empty or the new one fails, the slot is left without a
// picture and callers have to test for that.
void RenderTextSlotPart(LoadedMediaSlot& slot, const tbx::Rect& part) {
    DisposeOffscreen(slot.offscreen);
    if (tbx::EmptyRect(part) || !NewMediaOffscreen(slot.offscreen, part, SceneDepth)) return;
    slot.contentKind = -1;
    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedWorld, &savedDevice);
    // The text is drawn into the current port, so the slot's world is made current for the call
    // and the caller's world and device are put back after it.
    tbx::SetGWorld(slot.offscreen.world, nullptr);
    RenderObjectText(slot.objectIndex);
    tbx::SetGWorld(savedWorld, savedDevice);
}

tbx::Rect LastTextWorkRect() { return g_lastTextWorkRect; }

void ResetTextObjects() { g_lastTextWorkRect = tbx::Rect{}; }

}  // namespace lv6
