#pragma once
// Reading a list's records from a memory stream in one go.

#include <cstddef>
#include <cstdint>

#include "player/model/memory_stream.h"
#include "player/model/record_list.h"

namespace lv6 {

// Reads `count` records that each take a new id: room is made once for what
// the stream can hold, and the free-id search goes on from the last one.
// `walked()` is the index of the list's last record, `idAt(i)` the id of
// record i, `readNew(stream, newId)` reads one record giving it newId().
template <typename List, typename Walked, typename IdAt, typename ReadNew>
std::uint8_t ReadRecordsWithNewIds(List& list, MemoryStream& stream, std::int32_t count, std::size_t recordSize,
                                   Walked walked, IdAt idAt, ReadNew readNew) {
    list.Reserve(list.Count() + RecordsThatFit(stream, count, recordSize));
    FreeIdSearch ids;
    const auto newId = [&] { return ids.Next(walked() + 1, idAt); };
    for (std::int32_t i = 0; i < count; ++i)
        if (readNew(stream, newId) != 0) return 1;
    return 0;
}

}  // namespace lv6
