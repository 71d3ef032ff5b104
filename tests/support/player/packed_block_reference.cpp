/*
 * Decodes a packed block in the plainest way, as a yardstick for a faster decoder. Three 32-bit
 * header words give the end of the bit stream in bits, the end of the code table in bytes and the
 * number of symbols; they are checked against the block's size before anything after them is read.
 * The table is then loaded into slots, and each symbol is found by comparing the stream with every
 * slot in order. Success needs the stream's end and the declared count to be reached together.
 */
#include "support/player/packed_block_reference.h"

#include <array>
#include <cstring>
#include <limits>

namespace lv6test {

namespace {

// The code is kept as a 160-bit big-endian number, right-aligned in its 20 bytes, so bit k lies in
// byte 19 - k / 8 whatever the length.
struct HuffmanCode {
    std::uint8_t symbol = 0;
    std::array<std::uint8_t, 20> code{};
    std::uint8_t length = 0;
};

// Takes the bytes first to last when reversed is set, which reads a big-endian word, and last to
// first otherwise.
std::uint32_t Word(const std::uint8_t* p, bool reversed) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const int at = reversed ? i : 3 - i;
        v = (v << 8) | p[at];
    }
    return v;
}

}  // namespace

ReferenceResult ReferenceUnpack(const std::uint8_t* block, std::size_t blockSize, std::int16_t byteOrderFlag) {
    ReferenceResult result;
    if (!block || blockSize < 12) return result;
    const bool reversed = byteOrderFlag == 1 || byteOrderFlag == 2;
    const std::uint64_t endBit = Word(block, reversed);
    const std::uint64_t tableEnd = Word(block + 4, reversed);
    const std::uint64_t declared = Word(block + 8, reversed);
    const std::uint64_t blockBits = static_cast<std::uint64_t>(blockSize) * 8;
    if (tableEnd < 12 || tableEnd > blockSize || endBit > blockBits) return result;
    if (declared > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) - 2) return result;
    const std::uint64_t start = tableEnd * 8;
    // A symbol uses at least one bit, so a count above the number of stream bits cannot be met and
    // is refused before decoding.
    if (declared > (endBit > start ? endBit - start : 0)) return result;

    std::array<HuffmanCode, 256> table{};
    std::size_t used = 0;
    for (std::size_t at = 12; at < tableEnd;) {
        if (tableEnd - at < 2) return result;
        const std::uint8_t length = block[at + 1];
        if (length > 159) return result;
        // A length that is a multiple of 8 still takes an extra byte: 7 bits take 1 byte, 8 take
        // 2. The limit of 159 bits gives 20 bytes, just what a slot holds.
        const std::size_t bytes = length / 8 + 1;
        if (tableEnd - at - 2 < bytes) return result;
        if (used == table.size()) return result;
        HuffmanCode& slot = table[used++];
        slot.symbol = block[at];
        slot.length = length;
        std::memcpy(slot.code.data() + 20 - bytes, block + at + 2, bytes);
        at += 2 + bytes;
    }

    // Stream bits are read from the lowest bit of each byte upwards.
    auto streamBit = [&](std::uint64_t p) { return (block[p >> 3] >> (p & 7)) & 1; };
    std::uint64_t p = start;
    while (p < endBit) {
        result.produced = result.output.size();
        // The declared count is reached while bits remain, so the block is refused; ok is still
        // false.
        if (result.output.size() == declared) return result;
        int found = -1;
        // A slot of length 0 ends the search, whether it was never filled or was loaded so. The
        // first match wins when several codes fit.
        for (std::size_t s = 0; s < table.size() && table[s].length != 0; ++s) {
            const int length = table[s].length;
            // A code may run past the stream's stated end, but not past the block, so no byte
            // outside it is read.
            if (p + static_cast<std::uint64_t>(length) > blockBits) continue;
            bool match = true;
            // The code's highest bit is compared with the first stream bit. For a 9-bit code, k
            // starts at 8, which is the lowest bit of byte 18.
            for (int k = length - 1; k >= 0 && match; --k) {
                const int codeBit = (table[s].code[19 - k / 8] >> (k % 8)) & 1;
                match = codeBit == streamBit(p + static_cast<std::uint64_t>(length - 1 - k));
            }
            if (match) {
                found = static_cast<int>(s);
                break;
            }
        }
        if (found < 0) return result;
        result.output.push_back(table[found].symbol);
        p += table[found].length;
    }
    result.produced = result.output.size();
    result.ok = result.output.size() == declared;
    if (!result.ok) result.output.clear();
    return result;
}

}  // namespace lv6test
