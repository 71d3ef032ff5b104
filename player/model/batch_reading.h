#pragma once
// Reading a list's records from a memory stream in one go.

#include <cstddef>
#include <cstdint>

#include "player/model/memory_stream.h"
#include "player/model/record_list.h"

namespace lv6 {

// Reads `count` records with `readOne(stream)`, room made once for what the
// stream can hold, so that no record moves; fails with the first record
// that fails.
template <typename List, typename ReadOne>
std::uint8_t ReadRecords(List& list, MemoryStream& stream, std::int32_t count, std::size_t recordSize,
                         ReadOne readOne) {
    list.Reserve(list.Count() + RecordsThatFit(stream, count, recordSize));
    for (std::int32_t i = 0; i < count; ++i)
        if (readOne(stream) != 0) return 1;
    return 0;
}

// As ReadRecords, for records that each take a new id: the free-id search
// goes on from the last one. `walked()` is the index of the list's last
// record, `idAt(i)` the id of record i, `readNew(stream, newId)` reads one
// record giving it newId().
template <typename List, typename Walked, typename IdAt, typename ReadNew>
std::uint8_t ReadRecordsWithNewIds(List& list, MemoryStream& stream, std::int32_t count, std::size_t recordSize,
                                   Walked walked, IdAt idAt, ReadNew readNew) {
    FreeIdSearch ids;
    const auto newId = [&] { return ids.Next(walked() + 1, idAt); };
    return ReadRecords(list, stream, count, recordSize, [&](MemoryStream& s) { return readNew(s, newId); });
}

}  // namespace lv6
