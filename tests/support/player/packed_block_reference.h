#pragma once
// The packed-block decoder as first written: a 256-slot code table tried
// slot by slot and bit by bit for every symbol. Slow; the tests and the
// fuzz target hold the production decoder to its results. It applies the
// same checks of the header, the table and the output size.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lv6test {

struct ReferenceResult {
    bool ok = false;
    std::vector<std::uint8_t> output;  // the decoded bytes (on success)
    // Symbols decoded before the decoding stopped, whatever the result;
    // 0 when the header or the table was refused.
    std::size_t produced = 0;
};

ReferenceResult ReferenceUnpack(const std::uint8_t* block, std::size_t blockSize, std::int16_t byteOrderFlag);

}  // namespace lv6test
