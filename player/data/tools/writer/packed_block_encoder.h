#pragma once
// Writer of packed blocks: code tables of the caller's choosing (prefix or
// not, so tests can write malformed ones), bit streams written code by
// code, and whole blocks with their header in either byte order. Also a
// plain Huffman code for given bytes, which the scenario writer packs with.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lv6write {

// One table entry: its symbol and its code as '0' and '1' characters, the
// first bit of the stream first. The stored length is bits.size() unless
// `length` is set (to write malformed entries).
struct CodeEntry {
    std::uint8_t symbol = 0;
    std::string bits;
    int length = -1;
    int Length() const { return length >= 0 ? length : static_cast<int>(bits.size()); }
};

// Stream bits, least significant bit first within each byte.
class BitWriter {
public:
    void Put(const std::string& bits);
    // The low `count` bits of value, most significant first (count <= 57).
    void PutValue(std::uint64_t value, int count);
    void PutBit(int bit);
    std::uint64_t BitCount() const { return bitCount_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t bitCount_ = 0;
};

// The stored form of the entries: symbol, length, length / 8 + 1 code bytes.
std::vector<std::uint8_t> TableBytes(const std::vector<CodeEntry>& table);

struct BlockHeader {
    std::uint32_t endBit = 0;
    std::uint32_t tableEnd = 0;
    std::uint32_t outputSize = 0;
};

// Header, table and stream. With `fitHeader` the header's table end is
// 12 + table size, its end bit the stream's end and `outputSize` as given;
// `bigEndian` writes the three words reversed.
std::vector<std::uint8_t> BuildBlock(const std::vector<CodeEntry>& table, const BitWriter& stream,
                                     std::uint32_t outputSize, bool bigEndian = false);
// The same with a header written as given.
std::vector<std::uint8_t> BuildBlockWithHeader(const BlockHeader& header, const std::vector<CodeEntry>& table,
                                               const BitWriter& stream, bool bigEndian = false);

// Encodes data with a table that has an entry for each of its bytes (the
// first entry with the symbol is used).
std::vector<std::uint8_t> EncodeBlock(const std::vector<CodeEntry>& table, std::span<const std::uint8_t> data,
                                      bool bigEndian = false);

// A prefix-free (Huffman) code for the bytes that occur in data; a single
// distinct byte gets a one-bit code.
std::vector<CodeEntry> HuffmanTableFor(std::span<const std::uint8_t> data);

}  // namespace lv6write
