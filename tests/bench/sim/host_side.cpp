/*
 * Plays the host in serial exchanges with a board: Ask sends an order and gathers the reply, and
 * the Reply methods decode its low-byte-first numbers. A port must be opened with OpenPort before
 * Ask can use it.
 */
#include "host_side.h"

#include "bench/rte/rs232.h"

namespace simtest {

int Reply::S16(int at) const {
    // A short answer gives a value no 16-bit reading can have, so a time-out cannot pass for a
    // position.
    if (static_cast<int>(data.size()) < at + 2) return -999999;
    return static_cast<std::int16_t>(data[at] | (data[at + 1] << 8));
}

unsigned Reply::U16(int at) const {
    if (static_cast<int>(data.size()) < at + 2) return 999999;
    return static_cast<unsigned>(data[at] | (data[at + 1] << 8));
}

int Reply::S24(int at) const {
    if (static_cast<int>(data.size()) < at + 3) return -99999999;
    int v = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16);
    // Extends the sign from bit 23: bytes FE FF FF form 0xFFFFFE, and subtracting 0x1000000 gives
    // -2.
    if (v & 0x800000) v -= 0x1000000;
    return v;
}

bool OpenPort(int port) {
    if (OpenComConfig(port, "", 19200, 0, 8, 1, 512, 512) < 0) return false;
    SetComTime(port, 1.0);
    return true;
}

Reply Ask(int port, const std::vector<std::uint8_t>& order, int answerLength) {
    for (std::uint8_t b : order) ComWrtByte(port, b);
    Reply r;
    if (answerLength > 0) {
        char buf[16] = {};
        const int n = ComRd(port, buf, answerLength);
        // A negative count is an error code, so it leaves data empty; the status read still
        // follows.
        r.data.assign(buf, buf + (n > 0 ? n : 0));
    }
    r.status = ComRdByte(port);
    return r;
}

Reply Ask(int port, std::initializer_list<int> order, int answerLength) {
    std::vector<std::uint8_t> bytes;
    for (int b : order) bytes.push_back(static_cast<std::uint8_t>(b));
    return Ask(port, bytes, answerLength);
}

std::vector<std::uint8_t> RampOrder(int generation, int periods, int acceleration, int speed) {
    std::vector<std::uint8_t> o{'A', static_cast<std::uint8_t>(periods >> 8), static_cast<std::uint8_t>(periods),
                                static_cast<std::uint8_t>(acceleration >> 8), static_cast<std::uint8_t>(acceleration)};
    // Only generation 1 carries the speed's top byte, which makes its order nine bytes long.
    if (generation == 1) o.push_back(static_cast<std::uint8_t>(speed >> 24));
    o.push_back(static_cast<std::uint8_t>(speed >> 16));
    o.push_back(static_cast<std::uint8_t>(speed >> 8));
    o.push_back(static_cast<std::uint8_t>(speed));
    return o;
}

}  // namespace simtest
