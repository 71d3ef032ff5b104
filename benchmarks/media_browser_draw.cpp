// The media browser's grid of 400 image media (PNG files written here):
// DrawMediaBrowserList replaying the cached thumbnails against rendering
// the same 400 cells from the media (RenderMediaCell each), and a one-row
// scroll (the pixels moved, one strip drawn) against a full redraw of the
// same area.
//
//   bench-media-browser-draw [rounds]
//
// Build it with optimisation (RelWithDebInfo or Release) for figures that
// mean anything.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "goal.h"
#include "timing.h"
#include "player/authoring/media/media_browser.h"
#include "player/model/interface_resources.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/pixels.h"

namespace {

using bench_timing::Clock;

// The 400 media fill 20 rows of 20 exactly, with no partial last row. The render loop in main and
// the ten-row scroll test both count on that, so keep kMedia a multiple of kColumns.
constexpr int kMedia = 400;
constexpr int kCell = 64;
constexpr int kColumns = 20;
constexpr lv6::EditorWindow kBrowser = 8;

// Moves the port's pixels as the editing frame does: row by row, in the
// order that never reads a row already written.
class MovingWindows : public lv6::EditorWindowSystem {
public:
    // Row v takes the pixels of row v - dv. The window and the horizontal distance are ignored, so
    // only vertical moves are reproduced. The port must be 32 bits deep, because offsets and
    // widths are counted as 4 bytes a pixel.
    void ScrollWindow(lv6::EditorWindow, const tbx::Rect& area, int, int dv) override {
        tbx::PixMap* pm = port->pixMap;
        const int width = (area.right - area.left) * 4;
        // With dv = 64 the pixels move down and the walk starts at the bottom: row 100 reads row
        // 36 before row 36 is itself overwritten. With a negative dv the walk starts at the top
        // for the same reason.
        const int first = dv > 0 ? area.bottom - 1 : area.top;
        const int step = dv > 0 ? -1 : 1;
        for (int v = first; v >= area.top && v < area.bottom; v += step) {
            const int from = v - dv;
            // Rows whose source lies outside the area keep their old pixels. They form the strip
            // the scroll exposes, |dv| rows high, which is left for the caller to draw.
            if (from < area.top || from >= area.bottom) continue;
            std::memmove(pm->baseAddr + static_cast<std::ptrdiff_t>(v) * pm->rowBytes + area.left * 4,
                         pm->baseAddr + static_cast<std::ptrdiff_t>(from) * pm->rowBytes + area.left * 4,
                         static_cast<std::size_t>(width));
        }
    }
    // Not owned. It must be set again after each OpenBrowserPort, which deletes the world the
    // previous pointer came from.
    tbx::GrafPtr port = nullptr;
};

// Starts from a fresh scenario and appends the media to it, each with its own PNG in the working
// directory. The paths gathered in `files` are what main deletes at the end.
bool MakeMedia(std::vector<std::string>& files) {
    lv6::ResetScenarioState();
    lv6::PlayerMode = 0;
    lv6::NewScenario(false);
    for (int i = 0; i < kMedia; ++i) {
        const std::string path = "media_browser_draw_" + std::to_string(i) + ".png";
        tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, 160, 120), 32);
        // Red is shifted by i and blue is i, both modulo 256, so the pictures differ until the
        // colours repeat: picture 256 has the pixels of picture 0, though in its own file and
        // under its own id.
        for (int v = 0; v < 120; ++v)
            for (int h = 0; h < 160; ++h)
                tbx::WritePixel(picture.pixels(), h, v,
                                0xFF000000u | static_cast<std::uint32_t>((h + i) & 255) << 16 |
                                    static_cast<std::uint32_t>((v * 2) & 255) << 8 |
                                    static_cast<std::uint32_t>(i & 255));
        if (tbx::WriteImageFile(picture.pixels(), tbx::MakeRect(0, 0, 160, 120), path, tbx::ImageFileFormat::Png) !=
            tbx::noErr)
            return false;
        files.push_back(path);
        // The index comes from the scenario's running count while the id is i + 1. The render loop
        // in main passes i + 1 again, so the two must stay in step.
        const std::int16_t index = ++lv6::TheScenario.LastMediaIndex;
        lv6::MediaRecord& media = lv6::MediaListAt(index);
        media.Clear();
        media.SetId(static_cast<std::uint16_t>(i + 1));
        media.SetKind(lv6::kMediaImage);
        media.SetName("Picture " + std::to_string(i + 1));
        media.SetFileType(lv6::FourCharCode("PNGf"));
        media.SetNaturalBounds(tbx::MakeRect(0, 0, 160, 120));
        media.SetVariableId(-1);
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(path, spec);
        lv6::SetMediaFileSpec(index, spec);
    }
    return true;
}

// A browser port whose cell area is the grid's width and `rows` cells high.
void OpenBrowserPort(tbx::ScopedGWorld*& port, int rows) {
    // The caller's pointer owns the world: null on the first call, replaced on the next, deleted
    // by main at the end. For 20 rows the port is 1297 x 1311, for 10 rows 1297 x 671.
    delete port;
    port = new tbx::ScopedGWorld(tbx::MakeRect(0, 0, kColumns * kCell + 17, rows * kCell + 1 + 30), 32);
    lv6::WindowLayer.mediaBrowserPort = port->get();
    lv6::WindowLayer.mediaBrowserWindow = kBrowser;
    tbx::SetPort(port->get());
}

}  // namespace

int main(int argc, char** argv) {
    // At least 3 rounds, also when the argument is not a number, since atoi then gives 0.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
    if (!lv6::LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt") ||
        lv6::LoadInterfaceResourcesFrom(std::string(LV6_RUNTIME_DIR) + "/Modules/Interface") <= 0) {
        std::printf("the interface resources cannot be loaded from %s\n", LV6_RUNTIME_DIR);
        return 1;
    }
    std::vector<std::string> files;
    if (!MakeMedia(files)) {
        std::printf("the media cannot be made\n");
        return 1;
    }
    lv6::SetDefaultPreferences();
    lv6::PlayerSettings.Set(lv6::settings::MediaBrowserMode, std::int16_t{2});
    // The browser's cell size has to equal kCell, because the port's size and the cells rendered
    // by hand below are worked out from kCell.
    lv6::PlayerSettings.Set(lv6::settings::MediaCellSize, std::int16_t{kCell});
    lv6::PlayerSettings.Set(lv6::settings::MediaPreviewWidth, std::int16_t{0});
    lv6::TheScenario.DocumentDepth = 32;
    lv6::InitMediaBrowser();
    MovingWindows windows;
    lv6::SetEditorWindows(&windows);

    // Every media shown at once: 20 rows of 20.
    tbx::ScopedGWorld* port = nullptr;
    OpenBrowserPort(port, kMedia / kColumns);
    windows.port = port->get();
    // This draw is left out of the timings, so that the rounds below measure the replay of
    // thumbnails and not their making.
    lv6::DrawMediaBrowserList();  // the thumbnails made once
    tbx::Rect area;
    lv6::GetMediaBrowserCellRect(&area);
    std::vector<double> draws, renders;
    for (int r = 0; r < rounds; ++r) {
        // Both ways are timed in the same round, so a slow spell of the machine tends to weigh on
        // both sides of the ratio.
        auto t = Clock::now();
        lv6::DrawMediaBrowserList();
        draws.push_back(bench_timing::Ms(t));
        t = Clock::now();
        for (int i = 0; i < kMedia; ++i) {
            // Cells run left to right, then down: i = 45 is column 5 of row 2, so it lands 320
            // pixels right of the area's left edge and 129 below its top, the extra pixel being
            // the + 1.
            const int left = area.left + (i % kColumns) * kCell;
            const int top = area.top + 1 + (i / kColumns) * kCell;
            lv6::RenderMediaCell(tbx::MakeRect(left, top, left + kCell, top + kCell),
                                 static_cast<std::uint16_t>(i + 1));
        }
        renders.push_back(bench_timing::Ms(t));
    }
    const double draw = bench_timing::Median(draws);
    const double render = bench_timing::Median(renders);

    // Ten rows shown of twenty: one row scrolled each way in turn.
    OpenBrowserPort(port, 10);
    // The earlier world is gone by now. Without this line ScrollWindow would move pixels in freed
    // memory.
    windows.port = port->get();
    lv6::SceneStrip.mediaBrowserBar = lv6::CreateScroller(0, 10, 0, tbx::MakeRect(0, 0, 16, 100), 3, 1);
    lv6::DrawMediaBrowserList();
    std::vector<double> scrolls, fulls;
    for (int r = 0; r < rounds; ++r) {
        // towardEnd serves as both the scroller's value and the direction: 1 scrolls one row on, 0
        // scrolls it back. Each round thus ends where it began, and the full redraw is timed with
        // the scroller at 0. The scroller is set before the clock starts, so that its cost is not
        // counted. 30 rounds give 60 scroll samples and 30 full redraws.
        for (int towardEnd = 1; towardEnd >= 0; --towardEnd) {
            lv6::SetScrollerValue(lv6::SceneStrip.mediaBrowserBar, towardEnd);
            auto t = Clock::now();
            lv6::ScrollMediaBrowser(1, towardEnd != 0);
            scrolls.push_back(bench_timing::Ms(t));
        }
        auto t = Clock::now();
        lv6::DrawMediaBrowserList();
        fulls.push_back(bench_timing::Ms(t));
    }
    const double scroll = bench_timing::Median(scrolls);
    const double full = bench_timing::Median(fulls);
    // Counts the cache slots that hold a picture. The first goal needs the count to be exactly
    // 400.
    int made = 0;
    for (const lv6::MediaThumbnailSlot& slot : lv6::MediaThumbnailCache) made += slot.picture != nullptr;

    std::printf("%d image media of 160 x 120 in cells of %d, %d thumbnails cached; %d rounds\n", kMedia, kCell, made,
                rounds);
    std::printf("DrawMediaBrowserList, 400 cells: median %.3f ms (min %.3f)\n", draw,
                *std::min_element(draws.begin(), draws.end()));
    std::printf("RenderMediaCell x 400: median %.3f ms (min %.3f)\n", render,
                *std::min_element(renders.begin(), renders.end()));
    std::printf("ScrollMediaBrowser, one row of 10 shown: median %.3f ms; full redraw %.3f ms\n", scroll, full);
    // A quick list counts only when every thumbnail was cached; with 399 the goal is missed at any
    // speed. Otherwise the medians decide: 2 ms against 12 ms gives 0.167, which meets 0.2.
    bench_goal::Report(made == kMedia && draw <= 0.2 * render, "list from the cache at most 0.2 x rendering (%.3f)",
                       draw / render);
    // One row is a tenth of the ten shown, so the limit of 0.3 leaves room for moving the other
    // nine.
    bench_goal::Report(scroll <= 0.3 * full, "one-row scroll at most 0.3 x a full redraw (%.3f)", scroll / full);

    // The browser and window state is reset before the port it was given is deleted, and the
    // window system is unset before `windows`, a local of main, goes out of scope.
    lv6::ResetMediaBrowser();
    lv6::ResetSceneStrip();
    lv6::ResetScrollers();
    lv6::ResetWindowLayer();
    lv6::SetEditorWindows(nullptr);
    delete port;
    for (const std::string& file : files) std::remove(file.c_str());
    return 0;
}
