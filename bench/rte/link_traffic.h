#pragma once
// How many times the program has written to the boards: every byte sent on a
// serial port and every write to the CAN card counts one. The engine's event
// loops read it to tell a turn that asked the boards something (a loop that
// shows live readings, paced by the boards' answers) from one that only
// waited for the user.

#include <cstdint>

namespace rte {

std::uint64_t LinkWrites();
void CountLinkWrite();

}  // namespace rte
