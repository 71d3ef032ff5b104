#include "player/runtime/object_motion.h"

namespace lv6 {

void RunMotions() {}
void BuildPathTable(std::int16_t) {}
void FreePathTable(std::int16_t) {}
void FreeAllPathTables() {}
void ClearPathMotionTable() {}
tbx::Point PathTablePoint(std::int16_t, std::int16_t) { return tbx::Point{}; }
std::int16_t PathTableVertex(std::int16_t, std::int16_t) { return -1; }
std::int16_t PathTableLastIndex(std::int16_t) { return -1; }
std::int16_t TestCollisions(std::int16_t) { return -1; }
void MoveChildObject(std::uint16_t, std::int16_t, std::int16_t) {}
void ResetObjectMotion() {}

}  // namespace lv6
