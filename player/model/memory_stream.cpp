/*
 * Implements a growable byte buffer that is written at its end and read from a separate position,
 * so both can go on over the same data. Writes raise size and reads raise readPosition; neither
 * moves the other. Functions report 0 for success and 1 for failure, and a failed read or write
 * leaves the stream's contents and position as they were.
 */
#include "player/model/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace lv6 {

// Moving the pointer leaves null behind, but plain integers would keep their values, so they are
// exchanged for 0 and the source becomes an empty stream.
MemoryStream::MemoryStream(MemoryStream&& other) noexcept
    : readPosition(std::exchange(other.readPosition, 0)),
      size(std::exchange(other.size, 0)),
      capacity(std::exchange(other.capacity, 0)),
      data(std::move(other.data)),
      allocated(std::exchange(other.allocated, 0)) {}

MemoryStream& MemoryStream::operator=(MemoryStream&& other) noexcept {
    if (this != &other) {
        readPosition = std::exchange(other.readPosition, 0);
        size = std::exchange(other.size, 0);
        capacity = std::exchange(other.capacity, 0);
        data = std::move(other.data);
        allocated = std::exchange(other.allocated, 0);
    }
    return *this;
}

void ResetMemoryStream(MemoryStream& stream) {
    stream.data.reset();
    stream.readPosition = 0;
    stream.size = 0;
    stream.capacity = 0;
    stream.allocated = 0;
}

// Tests the bytes held, not those left: a stream read to its end is not empty.
bool IsMemoryStreamEmpty(const MemoryStream& stream) { return stream.size == 0; }

// The source must lie outside the stream's own buffer, which growing may free before the copy.
std::uint8_t WriteMemoryStream(MemoryStream& stream, std::int32_t count, const void* source) {
    if (count < 0 || (count > 0 && !source)) return 1;
    if (count == 0) return 0;
    const std::int64_t needed = static_cast<std::int64_t>(stream.size) + count;
    if (needed > stream.capacity) {
        // Writing 100 bytes to an empty stream makes capacity and allocated 200. With 200 held, 50
        // more raise capacity to 300 and allocated to 400; a further 60 need only a new capacity
        // of 370, and nothing is copied.
        const std::int64_t grown = static_cast<std::int64_t>(stream.size) + 2 * static_cast<std::int64_t>(count);
        if (grown > std::numeric_limits<std::int32_t>::max()) return 1;
        // An adopted buffer has allocated 0, so the first write to it always moves the bytes to a
        // new buffer.
        if (!stream.data || grown > stream.allocated) {
            const std::int64_t doubled = std::min<std::int64_t>(2 * static_cast<std::int64_t>(stream.allocated),
                                                                std::numeric_limits<std::int32_t>::max());
            std::int64_t room = std::max(grown, doubled);
            std::unique_ptr<std::uint8_t[]> bigger(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(room)]);
            // Doubling only saves later copies, so when that much memory is refused the smaller
            // size is tried.
            if (!bigger && room > grown) {
                room = grown;
                bigger.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(room)]);
            }
            // The stream keeps what it holds when it cannot grow.
            if (!bigger) return 1;
            if (stream.data && stream.size > 0)
                std::memcpy(bigger.get(), stream.data.get(), static_cast<std::size_t>(stream.size));
            stream.data = std::move(bigger);
            stream.allocated = static_cast<std::int32_t>(room);
        }
        stream.capacity = static_cast<std::int32_t>(grown);
    }
    if (!stream.data) return 1;
    std::memcpy(stream.data.get() + stream.size, source, static_cast<std::size_t>(count));
    stream.size += count;
    return 0;
}

std::uint8_t ReadMemoryStream(MemoryStream& stream, std::int32_t count, void* destination) {
    if (count < 0) return 1;
    // Subtracted in 64 bits. A position past size gives a negative rest, so even a read of 0 bytes
    // then fails.
    if (static_cast<std::int64_t>(stream.size) - stream.readPosition < count) return 1;
    if (count == 0) return 0;
    if (!stream.data || !destination) return 1;
    std::memcpy(destination, stream.data.get() + stream.readPosition, static_cast<std::size_t>(count));
    stream.readPosition += count;
    return 0;
}

std::int32_t MemoryStreamRemaining(const MemoryStream& stream) {
    return stream.size > stream.readPosition ? stream.size - stream.readPosition : 0;
}

// With 1000 bytes left and records of 372, a count of 5 gives 2.
std::int32_t RecordsThatFit(const MemoryStream& stream, std::int32_t count, std::size_t recordSize) {
    if (count <= 0 || recordSize == 0) return 0;
    const auto fit = static_cast<std::size_t>(MemoryStreamRemaining(stream)) / recordSize;
    return static_cast<std::int32_t>(std::min<std::size_t>(fit, static_cast<std::size_t>(count)));
}

void AdoptMemoryStreamBuffer(MemoryStream& stream, std::unique_ptr<std::uint8_t[]> buffer, std::int32_t size) {
    stream.data = std::move(buffer);
    // A null buffer or a size not above 0 gives an empty stream.
    stream.size = stream.data && size > 0 ? size : 0;
    stream.readPosition = 0;
    stream.capacity = 0;
    stream.allocated = 0;
}

}  // namespace lv6
