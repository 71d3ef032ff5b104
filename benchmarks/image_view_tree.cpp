// The image view's tree drawn whole (DrawImageViewWindow into a 400 x 600
// window port) with 5000 items against 500 in the same run: folders of
// files, every folder open, scrolled to the middle. Which items have
// children and which are hidden is found once per draw, so the larger tree
// should cost little more than the rows it shows.
//
//   bench-image-view-tree [rounds]
//
// Build it with optimisation (RelWithDebInfo or Release) for figures that
// mean anything.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "goal.h"
#include "timing.h"
#include "player/authoring/media/image_view.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/ports_clip.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/gworld.h"

namespace {

using bench_timing::Clock;

constexpr lv6::EditorWindow kImageWindow = 9;
constexpr int kFilesPerFolder = 99;

// Folders of 99 files each, every folder open, `items` in all.
void FillTree(int items) {
    lv6::ImageViewState& s = lv6::ImageView();
    s.items.clear();
    std::int16_t folder = -1;
    for (int i = 0; i < items; ++i) {
        lv6::ImageViewItem item;
        const bool isFolder = i % (kFilesPerFolder + 1) == 0;
        item.displayName = (isFolder ? "Folder " : "picture ") + std::to_string(i) + (isFolder ? "" : ".png");
        item.path = "/nowhere/" + item.displayName;
        item.folder = isFolder ? 1 : 0;
        item.expanded = 1;
        item.childrenRead = true;
        item.parent = isFolder ? std::int16_t{-1} : folder;
        if (isFolder) folder = static_cast<std::int16_t>(i);
        s.items.push_back(std::move(item));
    }
}

// The median of `rounds` whole draws of the tree scrolled to its middle.
double TimeDraws(int items, int rounds) {
    FillTree(items);
    lv6::PlaceImageViewBar();
    lv6::SetScrollerValue(lv6::ImageView().bar, lv6::ImageViewScrollRange() / 2);
    const tbx::Rect bounds = lv6::GetPortBounds(lv6::ImageView().port);
    lv6::DrawImageViewWindow(bounds);
    std::vector<double> figures;
    for (int r = 0; r < rounds; ++r) {
        const Clock::time_point start = Clock::now();
        lv6::DrawImageViewWindow(bounds);
        figures.push_back(bench_timing::Ms(start));
    }
    return bench_timing::Median(figures);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 50;
    if (!lv6::LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt") ||
        lv6::LoadInterfaceResourcesFrom(std::string(LV6_RUNTIME_DIR) + "/Modules/Interface") <= 0) {
        std::printf("the interface resources cannot be loaded from %s\n", LV6_RUNTIME_DIR);
        return 1;
    }
    tbx::ScopedGWorld port(tbx::MakeRect(0, 0, 400, 600), 32);
    if (!port.valid()) return 1;
    tbx::SetPort(port.get());
    lv6::ImageViewState& s = lv6::ImageView();
    s.window = kImageWindow;
    s.port = port.get();
    s.bar = lv6::CreateScroller(0, 0, 0, tbx::Rect{}, lv6::kScrollOwnerImageView, lv6::kScrollerVertical);

    const double small = TimeDraws(500, rounds);
    const double large = TimeDraws(5000, rounds);
    std::printf("tree of 500 items: %.3f ms a draw (median of %d)\n", small, rounds);
    std::printf("tree of 5000 items: %.3f ms a draw (median of %d)\n", large, rounds);
    const double ratio = small > 0 ? large / small : 0;
    const bool met = bench_goal::Report(ratio <= 15.0, "the tree of 5000 items within 15x the tree of 500: %.2fx", ratio);
    lv6::ResetImageView();
    tbx::SetPort(nullptr);
    lv6::UnloadInterfaceResources();
    lv6::UnloadMessageTable();
    return met ? 0 : 2;
}
