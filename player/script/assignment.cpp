#include "player/script/assignment.h"

namespace lv6 {

void ExecuteAssignment(std::string_view /*line*/) {}

std::int16_t MakeKeptVariable(std::string_view /*name*/, std::uint8_t /*valueType*/) { return -1; }

}  // namespace lv6
