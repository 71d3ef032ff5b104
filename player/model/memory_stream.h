#pragma once
// The in-memory byte stream that record readers read from and record
// writers append to: the body of a packed scenario once decoded, and the
// undo snapshots while they are built and read back.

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
};

// Frees the buffer and sets every field to 0.
void ResetMemoryStream(MemoryStream& stream);
bool IsMemoryStreamEmpty(const MemoryStream& stream);

// Appends count bytes at size, growing the buffer to size + 2 x count when
// it is full. 0 on success, 1 when the buffer cannot grow (the bytes the
// stream held stay). Writing nothing always succeeds.
std::uint8_t WriteMemoryStream(MemoryStream& stream, std::int32_t count, const void* source);
// Copies the next count bytes and moves past them: 0; 1 when fewer than
// count bytes remain (nothing is copied and the position stays).
std::uint8_t ReadMemoryStream(MemoryStream& stream, std::int32_t count, void* destination);

// Bytes after the read position.
std::int32_t MemoryStreamRemaining(const MemoryStream& stream);

// Makes the stream own a decoded buffer of `size` valid bytes: read
// position 0, capacity 0.
void AdoptMemoryStreamBuffer(MemoryStream& stream, std::unique_ptr<std::uint8_t[]> buffer, std::int32_t size);

}  // namespace lv6
