#pragma once
// What the collision tests of a motion turn look at: every instance with
// an object, the box of each object's shape, and a grid of cells over the
// scene telling which instances' boxes lie in each. Kept for a whole turn
// while the boxes follow the objects as they move, it lets each test look
// at the few instances near its mover, in their order, rather than at all.

#include <cstdint>
#include <vector>

#include "player/toolbox/geometry.h"

namespace lv6 {

class CollisionScan {
public:
    struct Other {
        std::int16_t instance;
        std::int16_t object;
    };

    bool Made() const { return made_; }
    // From the instance list, the objects' shapes and the scene's size.
    void Make();
    // The object's shape has moved.
    void Moved(std::int16_t objectIndex);
    // The instances, in their order, whose objects' boxes meet the box,
    // other than those of the object.
    const std::vector<Other>& Meeting(const tbx::Rect& box, std::int16_t objectIndex);
    // The object's first instance, -1 when none.
    std::int16_t FirstInstanceOf(std::int16_t objectIndex) const;

private:
    struct Cells {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool operator==(const Cells&) const = default;
    };
    Cells CellsOf(const tbx::Rect& box) const;
    void Mark(std::size_t other, const Cells& cells, bool in);

    bool made_ = false;
    std::vector<Other> others_;
    // By object index: the shape's box, the first of its instances in
    // others_ (-1: none); by other: the next of the same object.
    std::vector<tbx::Rect> boxes_;
    std::vector<std::int32_t> firstOf_;
    std::vector<std::int32_t> nextOf_;
    tbx::Rect area_{};
    int cellSize_ = 1;
    int columns_ = 1;
    int rows_ = 1;
    // A bit for each other in each cell, row by row.
    std::size_t words_ = 0;
    std::vector<std::uint64_t> cells_;
    std::vector<std::uint64_t> found_;
    std::vector<Other> meeting_;
};

}  // namespace lv6
