#pragma once
// The host's side of a board exchange through the engine's RS-232 calls, as
// the bench program makes it: the order bytes one by one, then the answer's
// data bytes and its status byte.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace simtest {

struct Reply {
    std::vector<std::uint8_t> data;  // data bytes read (fewer on a time-out)
    int status = 0;                  // status byte, or a negative RS-232 code

    int S16(int at = 0) const;  // signed 16-bit, low byte first
    unsigned U16(int at = 0) const;
    int S24(int at = 0) const;
};

// Opens a COM port as the link does (19200 8N1, 1.0 s time-out); true when open.
bool OpenPort(int port);
// Writes the order and reads `answerLength` data bytes and the status byte.
Reply Ask(int port, std::initializer_list<int> order, int answerLength);
Reply Ask(int port, const std::vector<std::uint8_t>& order, int answerLength);

// A ramp order "A" for a generation: 9 bytes (generation 1) or 8 (generation 0).
std::vector<std::uint8_t> RampOrder(int generation, int periods, int acceleration, int speed);

}  // namespace simtest
