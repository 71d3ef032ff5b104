// The database table view drawn whole (DrawTableViewWindow) at 600 x 400 on
// a table of 30,000 rows of 50 columns scrolled to its middle, against the
// same draw of a 50 x 50 table scrolled to its middle, in the same run: only
// the cells that show may cost anything.
//
//   bench-table-view [rounds]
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
#include "player/authoring/media/table_view.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/gworld.h"

namespace {

using bench_timing::Clock;

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kColumns = 50;

lv6::LdbTable MakeTable(int rows) {
    lv6::LdbTable table;
    for (int c = 0; c < kColumns; ++c) table.columns.push_back({"Column " + std::to_string(c + 1), 60 + (c % 4) * 20});
    table.rows.resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        lv6::LdbRow& row = table.rows[static_cast<std::size_t>(r)];
        row.reserve(kColumns);
        for (int c = 0; c < kColumns; ++c) row.push_back(std::to_string(r) + "." + std::to_string(c));
    }
    return table;
}

// The median of `rounds` whole-window draws of the table scrolled to its
// middle both ways.
double TimeDraws(const lv6::LdbTable& table, int rounds, std::int32_t& vMax) {
    lv6::FillTableView(table);
    const tbx::Rect all = tbx::MakeRect(0, 0, kWidth, kHeight);
    // The first draw makes the offscreen and sets the ranges.
    lv6::DrawTableViewWindow(all);
    vMax = lv6::TableViewVScrollMax();
    lv6::SetScrollerValue(lv6::TableView().hBar, lv6::TableViewHScrollMax() / 2);
    lv6::SetScrollerValue(lv6::TableView().vBar, vMax / 2);
    std::vector<double> draws;
    for (int r = 0; r < rounds; ++r) {
        const auto t = Clock::now();
        lv6::DrawTableViewWindow(all);
        draws.push_back(bench_timing::Ms(t));
    }
    return bench_timing::Median(draws);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
    if (!lv6::LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt") ||
        lv6::LoadInterfaceResourcesFrom(std::string(LV6_RUNTIME_DIR) + "/Modules/Interface") <= 0) {
        std::printf("the interface resources cannot be loaded from %s\n", LV6_RUNTIME_DIR);
        return 1;
    }
    tbx::ScopedGWorld port(tbx::MakeRect(0, 0, kWidth, kHeight), 32);
    lv6::TableViewState& view = lv6::TableView();
    view.port = port.get();
    view.hBar = lv6::CreateScroller(0, 0, 0, tbx::Rect{}, lv6::kScrollOwnerTableView, lv6::kScrollerHorizontal);
    view.vBar = lv6::CreateScroller(0, 0, 0, tbx::Rect{}, lv6::kScrollOwnerTableView, lv6::kScrollerVertical);

    const lv6::LdbTable large = MakeTable(30000);
    const lv6::LdbTable small = MakeTable(50);
    std::int32_t largeMax = 0;
    std::int32_t smallMax = 0;
    const double largeMs = TimeDraws(large, rounds, largeMax);
    const double smallMs = TimeDraws(small, rounds, smallMax);

    std::printf("DrawTableViewWindow at %d x %d, scrolled to the middle; %d rounds\n", kWidth, kHeight, rounds);
    std::printf("30000 x 50 table (vertical range %d): median %.3f ms\n", largeMax, largeMs);
    std::printf("50 x 50 table (vertical range %d): median %.3f ms\n", smallMax, smallMs);
    bench_goal::Report(largeMs <= 2.0 * smallMs, "30000 rows at most 2 x 50 rows (%.3f)", largeMs / smallMs);

    lv6::ResetTableView();
    lv6::ResetScrollers();
    return 0;
}
