/*
 * Keeps the one guide table, loads it from a scenario file, and draws the guides, the grid's dots
 * and the rulers. Guides are stored at unzoomed scenario positions and scaled only when drawn, so
 * a change of zoom leaves the table alone. Guides and dots go into whatever port is current, while
 * the rulers make the scene window current themselves and follow its scroll position.
 */
#include "player/authoring/stage/guides_rulers.h"

#include <cmath>
#include <utility>

#include "player/authoring/stage/edit_stage.h"
#include "player/model/interface_resources.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

// The bytes start at 0, which would read as a guide at position 0 in each slot, so the positions
// have to be filled in.
GuideTable EmptyTable() {
    GuideTable table;
    for (int slot = 0; slot < kGuideSlots; ++slot) table.SetPosition(slot, kNoGuide);
    return table;
}

GuideTable g_guides = EmptyTable();

// The rulers' strips are 13 pixels wide; their pictures and the corner box
// reach one pixel further out.
constexpr int kRulerStrip = 13;
constexpr int kRulerThickness = 14;
// Where stage 0 lies along each picture.
constexpr int kHorizontalRulerZero = 413;
constexpr int kVerticalRulerZero = 414;

// QuickDraw coordinates are 16-bit; a larger value would wrap round to a wrong place.
bool Fits16(std::int32_t value) { return value >= -32768 && value <= 32767; }

// The picture over the frame, the frame's long edges moved by the shift;
// nothing when the shift puts it past 16-bit coordinates, where no view
// reaches.
void DrawRuler(const Offscreen& picture, bool vertical, const Rect& view, std::int32_t shift) {
    const Rect bounds = picture.world->portRect;
    // The shift is the scroll position plus the picture's zero. Unscrolled, a horizontal picture
    // starting at 0 is placed at -413, which puts its zero mark at window x = 0; scrolled by 20 it
    // starts at -433.
    const std::int32_t start = (vertical ? bounds.top : bounds.left) - shift;
    const std::int32_t end = (vertical ? bounds.bottom : bounds.right) - shift;
    if (!Fits16(start) || !Fits16(end)) return;
    Rect frame;
    if (vertical) {
        // The picture is longer than the view and one pixel thicker than the strip, so the clip
        // trims its ends and its outermost pixel.
        tbx::ClipRect(tbx::MakeRect(view.left - kRulerStrip, view.top, view.left, view.bottom));
        frame = tbx::MakeRect(view.left - kRulerThickness, start, view.left, end);
    } else {
        tbx::ClipRect(tbx::MakeRect(view.left, view.top - kRulerStrip, view.right, view.top));
        frame = tbx::MakeRect(start, view.top - kRulerThickness, end, view.top);
    }
    // A picture draws in its own colours whatever the port's are.
    tbx::RGBColor fore;
    tbx::RGBColor back;
    // CopyBits tints its result with the port's colours, so they are saved, set to black on white
    // for the copy and put back after it.
    tbx::GetForeColor(&fore);
    tbx::GetBackColor(&back);
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
    tbx::CopyBits(picture.pixMap(), GetPortBitMapForCopyBits(WindowLayer.scenePort), &bounds, &frame, tbx::srcCopy,
                  nullptr);
    tbx::RGBForeColor(&fore);
    tbx::RGBBackColor(&back);
    ResetClip();
}

}  // namespace

// Low byte first, whatever the machine's own order: F0 D8 reads as 0xD8F0, which as a signed word
// is -10000, an empty slot. The slot must be 0 to 100, as it is not checked.
std::int16_t GuideTable::Position(int slot) const {
    const std::size_t at = static_cast<std::size_t>(4 * slot);
    return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Writes the two bytes Position reads and leaves the slot's orientation and spare byte as they
// were.
void GuideTable::SetPosition(int slot, std::int16_t position) {
    const std::size_t at = static_cast<std::size_t>(4 * slot);
    const auto word = static_cast<std::uint16_t>(position);
    bytes[at] = static_cast<std::uint8_t>(word & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(word >> 8);
}

std::uint8_t GuideTable::Orientation(int slot) const { return bytes[static_cast<std::size_t>(4 * slot + 2)]; }

void GuideTable::SetOrientation(int slot, std::uint8_t orientation) {
    bytes[static_cast<std::size_t>(4 * slot + 2)] = orientation;
}

// The reference stays good for the whole run, since resetting and reading assign into the same
// table.
GuideTable& Guides() { return g_guides; }

void ResetGuides() { g_guides = EmptyTable(); }

// A slot counts as empty by its position alone, so nothing else needs clearing.
void ClearGuides() {
    for (int slot = 0; slot < kGuideSlots; ++slot) g_guides.SetPosition(slot, kNoGuide);
}

tbx::OSErr ReadGuides(std::int16_t refNum, std::int16_t byteOrderFlag) {
    // Read apart: a cut block would leave a table half of this file and half
    // of the last.
    GuideTable read;
    // FSRead takes the wanted length here and puts back the length it got.
    std::int32_t count = kGuideTableSize;
    const tbx::OSErr err = tbx::FSRead(refNum, &count, read.bytes.data());
    if (err != tbx::noErr) return err;
    // A short read that came without an error is still refused, and the old table stays.
    if (count != kGuideTableSize) return tbx::eofErr;
    // Only the position is a two-byte value, so the other two bytes of each slot stay in place: D8
    // F0 becomes F0 D8.
    if (byteOrderFlag == 1 || byteOrderFlag == 2)
        for (std::size_t at = 0; at < read.bytes.size(); at += 4) std::swap(read.bytes[at], read.bytes[at + 1]);
    // Reached only by a whole block with its positions already in order.
    g_guides = read;
    return tbx::noErr;
}

void DrawGuidesAndGrid() {
    const double f = ZoomFactor();
    // The scene's size in stage pixels; the guides and the dots are both bounded by it.
    const double width = TheScenario.DocumentWidth * f;
    const double height = TheScenario.DocumentHeight * f;
    const RGBColor colour = PlayerSettings.Get(settings::GuideColor);
    if (PlayerSettings.Get(settings::ShowGuides)) {
        // The zoom keeps the stage within 16 bits, so its far edges do too.
        const auto right = static_cast<std::int32_t>(std::trunc(width + kStageMargin));
        const auto bottom = static_cast<std::int32_t>(std::trunc(height + kStageMargin));
        for (int slot = 0; slot < kGuideSlots; ++slot) {
            const std::int16_t position = g_guides.Position(slot);
            if (position == kNoGuide) continue;
            const bool vertical = g_guides.Orientation(slot) == 0;
            // A damaged position scaled can pass 16 bits: such a guide is
            // off the stage and not drawn.
            const double p = std::trunc(position * f);
            if (p < -kStageMargin || p >= (vertical ? right : bottom)) continue;
            const auto at = static_cast<std::int32_t>(p);
            tbx::RGBForeColor(&colour);
            if (vertical) {
                tbx::MoveTo(at, -kStageMargin);
                tbx::LineTo(at, bottom);
            } else {
                tbx::MoveTo(-kStageMargin, at);
                tbx::LineTo(right, at);
            }
            tbx::ForeColor(tbx::blackColor);
        }
    }
    if (PlayerSettings.Get(settings::ShowGrid)) {
        // The setting is one less than the spacing: 9 puts a dot at every tenth pixel. The step is
        // in stage pixels, so the dots do not spread with the zoom.
        const std::int32_t step = PlayerSettings.Get(settings::GridStep) + 1;
        // A step below 1 (a damaged preferences file) would never end.
        if (step < 1) return;
        tbx::RGBForeColor(&colour);
        for (std::int32_t x = 0; x <= width; x += step)
            for (std::int32_t y = 0; y <= height; y += step) {
                // A line to its own starting point leaves a single dot of the pen's size.
                tbx::MoveTo(x, y);
                tbx::LineTo(x, y);
            }
        tbx::ForeColor(tbx::blackColor);
    }
}

void DrawStageRulers() {
    const CGrafPtr window = WindowLayer.scenePort;
    if (!window || !PlayerSettings.Get(settings::ShowRulers)) return;
    // Clipping, erasing and framing act on the current port, so the scene window must be current
    // from here on.
    tbx::ScopedPort kept(window);
    // DrawRuler changes the clip; the PopClip at the end matches this call, so no return may come
    // between them.
    PushClip();
    Rect view;
    GetSceneViewRect(&view);

    if (Interface.horizontalRuler) {
        std::int16_t h = 0;
        GetSceneHScroll(nullptr, nullptr, &h);
        DrawRuler(Interface.horizontalRuler, false, view, h + kHorizontalRulerZero);
    }
    if (Interface.verticalRuler) {
        std::int16_t v = 0;
        GetSceneVScroll(nullptr, nullptr, &v);
        DrawRuler(Interface.verticalRuler, true, view, v + kVerticalRulerZero);
    }

    // The box covers the 14 by 14 pixels where the rulers meet, outside the view, and is drawn
    // after them.
    const Rect corner = tbx::MakeRect(view.left - kRulerThickness, view.top - kRulerThickness, view.left, view.top);
    tbx::PenState pen;
    tbx::GetPenState(&pen);
    // The frame is drawn with a plain one-pixel pen, whatever pen the window had; its own is put
    // back afterwards.
    tbx::PenNormal();
    tbx::EraseRect(&corner);
    tbx::FrameRect(&corner);
    tbx::SetPenState(&pen);

    PopClip();
}

}  // namespace lv6
