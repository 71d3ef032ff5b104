#include "player/authoring/outline/screen_overview.h"

#include <unordered_map>

#include "player/authoring/outline/long_rect.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/runtime/screen_thumbnails.h"
#include "player/shell/scene_strip.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

constexpr std::int32_t kOverviewSequenceGap = 30;
constexpr std::int32_t kOverviewColumnGap = 10;
constexpr std::int32_t kOverviewBoxLeft = 1;
constexpr std::int32_t kOverviewBoxExtra = 5;
constexpr std::int32_t kOverviewCellLeft = 15;
// Sequences ending this far below the content area end the walk.
constexpr std::int32_t kOverviewLookAhead = 200;
constexpr std::int32_t kOverviewNameAbove = 13;
constexpr std::int32_t kOverviewNameGap = 3;
constexpr std::int16_t kOverviewNameColour = 40;

struct OverviewPitch {
    std::int32_t width;
    std::int32_t height;
    std::int32_t columns;
};

OverviewPitch OverviewPitchFor(const Rect& content) {
    OverviewPitch pitch{ScreenThumbnailCellWidth, ScreenThumbnailCellHeight, 1};
    const std::int32_t columns = (content.right - content.left) / (pitch.width + kOverviewColumnGap);
    if (columns >= 2) pitch.columns = columns;
    return pitch;
}

std::int32_t OverviewRows(std::int32_t screens, std::int32_t columns) {
    return screens / columns + (screens % columns != 0 ? 1 : 0);
}

// Screens per sequence id, in one pass over the screen table.
std::unordered_map<std::uint16_t, std::int32_t> OverviewScreenCounts() {
    std::unordered_map<std::uint16_t, std::int32_t> counts;
    for (std::int16_t i = 0; i <= TheScenario.LastScreenIndex; ++i) ++counts[ScreenListAt(i).SequenceId()];
    return counts;
}

std::int32_t OverviewScroll() {
    // No bar reads as -1: the page then starts unscrolled.
    if (SceneStrip.outlineBar < 0) return 0;
    std::int32_t value = 0;
    GetOutlineScroll(nullptr, nullptr, &value);
    return value;
}

// The page's layout, for drawing and hit-testing alike. Positions stay in
// 32 bits: a page taller than 32767 pixels would wrap in a Rect. onBox gets
// each sequence whose box meets the content area; onCell each screen of such
// a sequence whose cell meets it, the cell's corner the thumbnail's. Either
// answers true to end the walk.
template <typename OnBox, typename OnCell>
void WalkScreenOverview(const Rect& content, OnBox&& onBox, OnCell&& onCell) {
    const OverviewPitch pitch = OverviewPitchFor(content);
    const auto counts = OverviewScreenCounts();
    const std::int32_t thumbnailOffset = GetTabStripHeight() + kOverviewSequenceGap;
    std::int32_t y = -OverviewScroll();
    for (std::int16_t s = 0; s <= TheScenario.LastSequenceIndex; ++s) {
        const SequenceRecord& sequence = SequenceListAt(s);
        const auto found = counts.find(sequence.Id());
        const std::int32_t rows = OverviewRows(found == counts.end() ? 0 : found->second, pitch.columns);
        const LongRect box(kOverviewBoxLeft, y + kOverviewSequenceGap, pitch.width * pitch.columns + kOverviewBoxExtra,
                           y + kOverviewSequenceGap + pitch.height * rows);
        if (box.Intersects(content)) {
            if (onBox(sequence, box)) return;
            std::int32_t i = 0;
            for (std::int16_t k = 0; k <= TheScenario.LastScreenIndex; ++k) {
                const ScreenRecord& screen = ScreenListAt(k);
                if (screen.SequenceId() != sequence.Id()) continue;
                const std::int32_t top = (i / pitch.columns) * pitch.height + thumbnailOffset + y;
                const std::int32_t left = (i % pitch.columns) * pitch.width + kOverviewCellLeft;
                ++i;
                const LongRect cell(left, top, left + pitch.width, top + pitch.height);
                if (cell.Intersects(content) && onCell(screen, cell)) return;
            }
        }
        y += pitch.height * rows + kOverviewSequenceGap;
        if (y > content.bottom + kOverviewLookAhead) return;
    }
}

}  // namespace

std::int32_t ScreenOverviewHeight() {
    Rect content;
    GetOutlineContentRect(&content);
    const OverviewPitch pitch = OverviewPitchFor(content);
    const auto counts = OverviewScreenCounts();
    std::int32_t height = kOverviewSequenceGap;
    for (std::int16_t s = 0; s <= TheScenario.LastSequenceIndex; ++s) {
        const auto found = counts.find(SequenceListAt(s).Id());
        height += pitch.height * OverviewRows(found == counts.end() ? 0 : found->second, pitch.columns) +
                  kOverviewSequenceGap;
    }
    return height;
}

void DrawOutlineScreenMap(Rect) {
    Rect content;
    GetOutlineContentRect(&content);
    RGBColor back;
    tbx::GetBackColor(&back);
    tbx::BackColor(tbx::whiteColor);
    tbx::EraseRect(&content);
    tbx::RGBBackColor(&back);
    WalkScreenOverview(
        content,
        [](const SequenceRecord& sequence, const LongRect& box) {
            const Rect r = box.ToRect();
            DrawGroupBox(&r, sequence.Name());
            return false;
        },
        [](const ScreenRecord& screen, const LongRect& cell) {
            // Only what meets the content area comes here: it fits 16 bits.
            const Rect r = cell.ToRect();
            DrawScreenThumbnail(tbx::Point{r.top, r.left}, screen.Id());
            const Rect name = tbx::MakeRect(r.left, r.top - kOverviewNameAbove, r.right, r.top - kOverviewNameGap);
            DrawTextInRect(0, &name, 0, screen.Name(), 0, 0, kOverviewNameColour);
            // Each thumbnail may render a screen: a stop asked for ends the page.
            return tbx::StopRequested();
        });
}

std::int32_t ScreenOverviewScreenAt(Point where) {
    Rect content;
    GetOutlineContentRect(&content);
    if (!tbx::PtInRect(where, content)) return -1;
    std::int32_t found = -1;
    WalkScreenOverview(
        content, [](const SequenceRecord&, const LongRect&) { return false; },
        [&](const ScreenRecord& screen, const LongRect& cell) {
            // The picture and its name above it; the gaps between choose nothing.
            const LongRect target(cell.left, cell.top - kOverviewNameAbove, cell.left + ScreenThumbnailWidth,
                                  cell.top + ScreenThumbnailHeight);
            if (where.h < target.left || where.h >= target.right || where.v < target.top || where.v >= target.bottom)
                return false;
            found = screen.Id();
            return true;
        });
    return found;
}

}  // namespace lv6
