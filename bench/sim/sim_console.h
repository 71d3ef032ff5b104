#pragma once
// What the simulator program takes on its standard input while it serves:
// the masses on the arms and the plane they swing in, changed as a person
// changes them on the bench when an exercise asks for it.
//   charge N     N masses (0 to 3) on every arm
//   horizontal   the arms swing in a horizontal plane
//   vertical     the arms swing in a vertical plane
//   ?            a short help

#include <string>

#include "bench/sim/arm_model.h"

namespace sim {

struct ConsoleOrder {
    enum class Kind { None, Load, Horizontal, Vertical, Help, Invalid };
    Kind kind = Kind::None;
    int masses = 0;       // for Load
    std::string reason;   // for Invalid: what is wrong, one line
};

// One line as typed: case and surrounding spaces do not matter; an empty
// line is no order.
ConsoleOrder ParseConsoleLine(const std::string& line);
const char* ConsoleHelp();
// Puts a load or plane order on an arm; the model runs on it from its next
// step (other orders change nothing).
void ApplyConsoleOrder(const ConsoleOrder& order, ArmModel& arm);
// What the arm carries now, as the program says it after each change.
std::string DescribeArmLoad(const ArmModel& arm);

}  // namespace sim
