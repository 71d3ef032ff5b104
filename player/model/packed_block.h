#pragma once
// The packed-block decoder. A packed block carries its own prefix code:
//
//   offset 0   u32 end bit     bit index (from bit 0 of byte 0) where decoding stops
//   offset 4   u32 table end   byte offset where the code table ends and the bits begin
//   offset 8   u32 output size bytes the block decodes to
//   offset 12  code table      entries: u8 symbol, u8 length L, then L/8 + 1 bytes of
//                              code, most significant byte first, right-aligned
//   table end  bit stream      least significant bit first within each byte
//
// The header words are in the writer's byte order (reversed when the flag
// is 1 or 2). A code's most significant bit comes first in the stream.
// Table slots are tried in order and the first whose code matches wins,
// so tables need not be prefix-free; a slot of length 0 ends the search.
// A code that would run past the block's last byte does not match.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "player/model/memory_stream.h"

namespace lv6 {

inline constexpr std::size_t kPackedBlockHeaderSize = 12;
inline constexpr int kMaxPackedCodeLength = 159;  // 20 code bytes
inline constexpr int kMaxPackedCodeEntries = 256;
// The most a block may decode to, and so the most its bits may span: no
// scenario body, script text or picture head comes near it, and a damaged
// size field is refused before any memory is taken for it.
inline constexpr std::uint32_t kMaxPackedOutputSize = 256u * 1024 * 1024;

// 256 entries of the longest code end the table here at the latest.
inline constexpr std::uint32_t kMaxPackedTableEnd =
    kPackedBlockHeaderSize + kMaxPackedCodeEntries * (2 + kMaxPackedCodeLength / 8 + 1);

struct PackedBlockHeader {
    std::uint32_t endBit = 0;
    std::uint32_t tableEnd = 0;
    std::uint32_t outputSize = 0;
};

// Reads the three header words (reversed when the flag is 1 or 2) and checks
// them against a block of `blockSize` bytes: the table ends between the
// header and the block's end (and by kMaxPackedTableEnd), the end bit lies within the block, the output
// size is no more than the bits from the table end to the end bit can give
// (one a symbol) nor more than kMaxPackedOutputSize, and those bits span no
// more than kMaxPackedOutputSize bytes. False for a header no block of that
// size can hold.
bool ReadPackedBlockHeader(const std::uint8_t* header, std::uint64_t blockSize, std::int16_t byteOrderFlag,
                           PackedBlockHeader& out);
// The bytes from the block's start that decoding can read: up to the end
// bit and the longest code that may start before it.
std::uint64_t PackedBlockBytesUsed(const PackedBlockHeader& header, std::uint64_t blockSize);

// Decodes a block of `blockSize` bytes into a new buffer of output size + 2
// bytes (the two extra bytes zero). False, with nothing decoded, for a
// header that ReadPackedBlockHeader refuses or a table that does not fit the
// block (a code longer than 159 bits, more than 256 entries, an entry
// crossing the table end); false after decoding when a code matches no slot, when the
// block would decode to more than its output size or to fewer bytes. On a
// failure after the header checks outData keeps the buffer and outSize the
// declared size; otherwise both are cleared.
bool UnpackHuffmanBlock(const std::uint8_t* block, std::size_t blockSize, std::unique_ptr<std::uint8_t[]>& outData,
                        std::int32_t& outSize, std::int16_t byteOrderFlag);

// The same, leaving the decoded bytes in the stream (read position 0).
bool UnpackHuffmanBlockToStream(const std::uint8_t* block, std::size_t blockSize, MemoryStream& stream,
                                std::int16_t byteOrderFlag);

}  // namespace lv6
