/*
 * Finds the instances whose shape boxes meet a given box without testing them all. Make lays a
 * grid over the scene and gives each cell a set of bits, one per instance entry; Meeting joins the
 * bits of the cells its box covers and compares only those entries exactly. Make has to run first,
 * and again when the instance list or the object count changes, since entries are taken only
 * there. In between, Moved brings one object's box and bits up to date for all its instances.
 */
#include "player/runtime/collision_scan.h"

#include <algorithm>
#include <bit>

#include "player/model/object_records.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/toolbox/region.h"

namespace lv6 {

namespace {

// At most this many cells a side, however large the scene.
constexpr int kMostCells = 32;
constexpr int kLeastCellSize = 64;

tbx::Rect ShapeBoxOf(std::int16_t objectIndex) {
    return tbx::RegionBounds(ObjectListAt(objectIndex).shapeRegion.Get());
}

// Right and bottom edges are exclusive, so boxes that only touch do not meet, and an empty box
// meets nothing.
bool BoxesMeet(const tbx::Rect& a, const tbx::Rect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

void CollisionScan::Make() {
    made_ = true;
    const std::int16_t objects = ObjectListCount();
    boxes_.clear();
    for (std::int16_t k = 0; k < objects; ++k) boxes_.push_back(ShapeBoxOf(k));
    firstOf_.assign(static_cast<std::size_t>(std::max<std::int16_t>(objects, 0)), -1);
    others_.clear();
    nextOf_.clear();
    const ObjectInstance* instances = TheInstanceList.Items();
    const std::int16_t last = LastWalkedInstanceIndex();
    for (std::int16_t j = 0; j <= last; ++j) {
        const std::int16_t object = instances[j].objectIndex;
        // An instance with an object index out of range gets no entry, so each entry's object can
        // index boxes_ and firstOf_.
        if (object >= 0 && object < objects) others_.push_back(Other{j, object});
    }
    nextOf_.assign(others_.size(), -1);
    // Backwards, so that each object's list runs in instance order.
    for (std::size_t k = others_.size(); k-- > 0;) {
        std::int32_t& first = firstOf_[static_cast<std::size_t>(others_[k].object)];
        nextOf_[k] = first;
        first = static_cast<std::int32_t>(k);
    }

    // Objects beyond the scene fall in its edge cells: a box's cells are
    // still those of any box it meets.
    area_ = SceneRect;
    // At least 1 a side, so that even an empty scene has a cell and the clamps in CellsOf have a
    // valid range.
    const int width = std::max(1, tbx::RectWidth(area_));
    const int height = std::max(1, tbx::RectHeight(area_));
    // Rounding up keeps both sides within the limit: a 4000 by 3000 scene needs 125 and 94, takes
    // 125 and gets 32 columns and 24 rows. A 640 by 480 scene stays at 64, with 10 and 8.
    cellSize_ = std::max({kLeastCellSize, (width + kMostCells - 1) / kMostCells, (height + kMostCells - 1) / kMostCells});
    columns_ = (width + cellSize_ - 1) / cellSize_;
    rows_ = (height + cellSize_ - 1) / cellSize_;
    words_ = (others_.size() + 63) / 64;
    cells_.assign(static_cast<std::size_t>(columns_ * rows_) * words_, 0);
    found_.assign(words_, 0);
    for (std::size_t k = 0; k < others_.size(); ++k) {
        const tbx::Rect& box = boxes_[static_cast<std::size_t>(others_[k].object)];
        if (!tbx::EmptyRect(box)) Mark(k, CellsOf(box), true);
    }
}

CollisionScan::Cells CollisionScan::CellsOf(const tbx::Rect& box) const {
    const auto column = [this](int h) {
        return std::clamp(h - area_.left, 0, columns_ * cellSize_ - 1) / cellSize_;
    };
    const auto row = [this](int v) { return std::clamp(v - area_.top, 0, rows_ * cellSize_ - 1) / cellSize_; };
    // The last column and row come from the edge less 1: with 64-unit cells from 0, a box from 0
    // to 64 lies in column 0 alone. The box must not be empty.
    return Cells{column(box.left), row(box.top), column(box.right - 1), row(box.bottom - 1)};
}

void CollisionScan::Mark(std::size_t other, const Cells& cells, bool in) {
    const std::size_t word = other / 64;
    const std::uint64_t bit = std::uint64_t{1} << (other % 64);
    for (int r = cells.top; r <= cells.bottom; ++r) {
        for (int c = cells.left; c <= cells.right; ++c) {
            std::uint64_t& w = cells_[static_cast<std::size_t>(r * columns_ + c) * words_ + word];
            w = in ? (w | bit) : (w & ~bit);
        }
    }
}

void CollisionScan::Moved(std::int16_t objectIndex) {
    if (!made_ || objectIndex < 0 || static_cast<std::size_t>(objectIndex) >= boxes_.size()) return;
    tbx::Rect& box = boxes_[static_cast<std::size_t>(objectIndex)];
    const tbx::Rect now = ShapeBoxOf(objectIndex);
    const bool wasIn = !tbx::EmptyRect(box);
    const bool isIn = !tbx::EmptyRect(now);
    const Cells before = wasIn ? CellsOf(box) : Cells{};
    const Cells after = isIn ? CellsOf(now) : Cells{};
    box = now;
    // The new box is stored even when the cells stay the same, because Meeting compares exact
    // boxes.
    if (wasIn == isIn && before == after) return;
    for (std::int32_t k = firstOf_[static_cast<std::size_t>(objectIndex)]; k >= 0;
         k = nextOf_[static_cast<std::size_t>(k)]) {
        // Old cells are cleared before new ones are set, as the two ranges may overlap.
        if (wasIn) Mark(static_cast<std::size_t>(k), before, false);
        if (isIn) Mark(static_cast<std::size_t>(k), after, true);
    }
}

// The answer is a shared list that the next call refills.
const std::vector<CollisionScan::Other>& CollisionScan::Meeting(const tbx::Rect& box, std::int16_t objectIndex) {
    meeting_.clear();
    // Without entries cells_ is empty, and the loop below would index past it.
    if (tbx::EmptyRect(box) || words_ == 0) return meeting_;
    std::fill(found_.begin(), found_.end(), 0);
    const Cells cells = CellsOf(box);
    for (int r = cells.top; r <= cells.bottom; ++r) {
        for (int c = cells.left; c <= cells.right; ++c) {
            const std::uint64_t* w = &cells_[static_cast<std::size_t>(r * columns_ + c) * words_];
            for (std::size_t i = 0; i < words_; ++i) found_[i] |= w[i];
        }
    }
    for (std::size_t i = 0; i < words_; ++i) {
        // Each round drops the lowest set bit, so entries come out once each and in instance
        // order: the value 12 in word 1 yields entries 66 and 67.
        for (std::uint64_t bits = found_[i]; bits != 0; bits &= bits - 1) {
            const Other& o = others_[i * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
            if (o.object != objectIndex && BoxesMeet(box, boxes_[static_cast<std::size_t>(o.object)]))
                meeting_.push_back(o);
        }
    }
    return meeting_;
}

// Answers the lowest instance index as of the last Make, or -1 when the object has no entry.
std::int16_t CollisionScan::FirstInstanceOf(std::int16_t objectIndex) const {
    if (objectIndex < 0 || static_cast<std::size_t>(objectIndex) >= firstOf_.size()) return -1;
    const std::int32_t first = firstOf_[static_cast<std::size_t>(objectIndex)];
    return first < 0 ? std::int16_t{-1} : others_[static_cast<std::size_t>(first)].instance;
}

}  // namespace lv6
