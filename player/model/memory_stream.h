#pragma once
// The in-memory byte stream that record readers read from and record
// writers append to: the body of a packed scenario once decoded, and the
// undo snapshots while they are built and read back.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lv6 {

class MemoryStream {
public:
    MemoryStream() = default;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    MemoryStream(MemoryStream&&) noexcept;
    MemoryStream& operator=(MemoryStream&&) noexcept;
    ~MemoryStream() = default;

    // Index of the next byte a read returns.
    std::int32_t readPosition = 0;
    // Valid bytes; writes append here.
    std::int32_t size = 0;
    // Bytes allocated for data. A stream that took a decoder's buffer
    // holds 0 here although its data is there.
    std::int32_t capacity = 0;
    // Null while the stream holds nothing.
    std::unique_ptr<std::uint8_t[]> data;
    // Bytes the buffer really has, at least capacity: it grows by doubling,
    // so that many small writes (a snapshot writes record after record) do
    // not copy the stream again each time. 0 for a decoder's buffer.
    std::int32_t allocated = 0;
};

// Frees the buffer and sets every field to 0.
void ResetMemoryStream(MemoryStream& stream);
bool IsMemoryStreamEmpty(const MemoryStream& stream);

// Appends count bytes at size; when they do not fit the capacity, the
// capacity becomes size + 2 x count. 0 on success, 1 when the buffer cannot
// grow (the bytes the stream held stay). Writing nothing always succeeds.
std::uint8_t WriteMemoryStream(MemoryStream& stream, std::int32_t count, const void* source);
// Copies the next count bytes and moves past them: 0; 1 when fewer than
// count bytes remain (nothing is copied and the position stays).
std::uint8_t ReadMemoryStream(MemoryStream& stream, std::int32_t count, void* destination);

// Bytes after the read position.
std::int32_t MemoryStreamRemaining(const MemoryStream& stream);
// How many of `count` records of at least `recordSize` bytes the rest of the
// stream can hold: what a list may make room for before reading them.
std::int32_t RecordsThatFit(const MemoryStream& stream, std::int32_t count, std::size_t recordSize);

// Makes the stream own a decoded buffer of `size` valid bytes: read
// position 0, capacity 0.
void AdoptMemoryStreamBuffer(MemoryStream& stream, std::unique_ptr<std::uint8_t[]> buffer, std::int32_t size);

}  // namespace lv6
