#pragma once
// Text objects: an object's string rendered, in the font of its style,
// into the object's loaded-media slot (RenderTextObject), and that
// rendering copied into the scene with the object's ink, transparency and
// rotation (DrawTextObject). A text that is a placeholder shows its value
// first; a text naming a media with "&" shows that media's ".wtx" file.
//
// Texts are Windows-1252 bytes. Their old fixed buffers are growable
// strings here, cut where those buffers ended, so every text that fitted
// renders as it did.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/runtime/vocabulary_lists.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/image_compression.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/region.h"

namespace lv6 {

struct LoadedMediaSlot;

// The characters a rendered text keeps after expansion and line ends.
inline constexpr std::size_t kRenderedTextLimit = 1499;
// The characters of a string copied for rendering, and the expansion size.
inline constexpr std::size_t kStringTextLimit = 1000;
// An expression, its value and a media name after "&".
inline constexpr std::size_t kPlaceholderWorkLimit = 255;
// The bytes of a ".wtx" file that are drawn.
inline constexpr std::int32_t kExternalTextLimit = 32000;

// -1 when no style or string has the id.
std::int16_t FindTextStyleIndex(std::uint16_t styleId);
std::int16_t FindStringRecordById(std::uint16_t stringId);

// A new font of the style at `scale` times its size (the caller deletes
// it); null when no style has the id.
tbx::HFONT CreateStyleFont(tbx::HDC dc, std::uint16_t styleId, std::int16_t scale);

// A text that is, as a whole, a placeholder becomes its value (values cut
// to size - 1 characters); line ends are normalised last in every case.
// The index of the media named by a text starting with "&", else -1.
std::int16_t ExpandTextPlaceholders(std::string& text, std::size_t size);
// Each carriage return not followed by a line feed gets one.
void NormalizeLineEnds(std::string& text);

// The DrawTextA format of a style alignment: word break, and centred for
// 1, right-aligned for -1. "&" is drawn as a character.
std::uint32_t TextFormatOfAlignment(std::int16_t alignment);
// The text, or with a media index the media's ".wtx" file.
void DrawStyledText(tbx::HDC dc, const tbx::Rect& rect, std::string_view text, std::int16_t alignment,
                    std::int16_t mediaIndex);
// The first 32000 bytes of the media's file name + ".wtx", as stored;
// nothing when it cannot be opened.
void DrawExternalTextFile(tbx::HDC dc, const tbx::Rect& rect, std::uint32_t format, std::int16_t mediaIndex);

// Renders the string into the current port inside r: laid out over the
// whole of a work picture (four times larger when smooth) of which only the
// part the port can show is made, erased to the background colour, then
// copied down with that colour left out. A negative left or top of r
// becomes 0. False when the work offscreen cannot be made.
bool RenderStyledText(tbx::Rect& r, const tbx::RGBColor& textColor, const tbx::RGBColor& backColor,
                      std::int16_t stringIndex, tbx::RgnHandle mask, bool smooth);
// The object's background and text into the current port (its slot).
void RenderTextObject(std::int16_t objectIndex);
// The object's rendered slot copied into the scene offscreen at rect; a
// slot that does not hold the part the scene shows is rendered anew for it.
void DrawTextObject(std::int16_t objectIndex, const tbx::Rect& rect);

// A text slot holds the part of the object's whole picture that the scene
// offscreen shows of it at rect (turned as its instance is), with a pixel
// more all round: that part, empty when nothing of it shows.
tbx::Rect TextSlotPartShown(const LoadedMediaSlot& slot, const tbx::Rect& rect);
// The part of a whole picture whose pixels a copy through m can land
// within reach: reach mapped back, a pixel more all round, held to the
// whole; empty when none can.
tbx::Rect WholePartReaching(const tbx::MatrixRecord& m, const tbx::Rect& whole, const tbx::Rect& reach);
// The slot's offscreen made anew for the part, at the scene's depth, and
// the object rendered into it; nothing is made for an empty part.
void RenderTextSlotPart(LoadedMediaSlot& slot, const tbx::Rect& part);

inline void RenderObjectText(std::int16_t objectIndex) { RenderTextObject(objectIndex); }
inline void DrawObjectText(std::int16_t objectIndex, tbx::Rect rect) { DrawTextObject(objectIndex, rect); }

// The work rectangle of the last RenderStyledText that made its offscreen
// (tests); empty after a reset.
tbx::Rect LastTextWorkRect();
void ResetTextObjects();

}  // namespace lv6
