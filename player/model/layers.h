#pragma once
// Layers: every object names its layer by index; an object on a hidden
// layer is on no screen and new objects go to the current layer. Index 0
// is the base layer, which name searches and the choice of a current layer
// pass over.

#include <cstdint>
#include <string_view>

#include "player/model/memory_stream.h"
#include "player/model/record_image.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

inline constexpr std::size_t kLayerRecordSize = 40;

class LayerRecord : public RecordImage<kLayerRecordSize> {
public:
    LV6_FIELD(std::uint8_t, Visible, 0)
    LV6_TEXT(Name, 1, 30)
    LV6_FIELD(std::uint8_t, Current, 31)
    LV6_FIELD(std::uint8_t, Locked, 32)
    LV6_FIELD(std::uint8_t, InTabStrip, 33)
};

LayerRecord& LayerListAt(std::int16_t index);
LayerRecord& LastLayerRecord();
std::int16_t LayerListCount();
// A visible, unlocked layer named "Layer n" that becomes the current one;
// its index (-1 when the list is full).
std::int16_t AddLayer();
LayerRecord* AppendLayerRecord(const LayerRecord& record, std::int16_t step = 10);
void CopyLayerRecord(LayerRecord& destination, const LayerRecord& source);
void SetLayerListCapacity(std::int16_t capacity);
// True past the end of the list.
bool IsLayerVisible(std::int32_t index);
// The layer for a new object (never the base layer; a new one when no
// other layer will do).
std::int16_t PickCurrentLayer();
void ClearCurrentLayerMark();
// From index 1, ignoring ASCII case; -1 when none.
std::int16_t FindLayerByName(std::string_view name);
void SwapLayerRecord(std::int16_t index);
void SwapLayerRecordBytes(LayerRecord& record);
std::uint8_t WriteLayerRecord(MemoryStream& stream, std::int16_t index);
tbx::OSErr ReadLayerRecord(std::int16_t refNum);
std::uint8_t ReadLayerRecordFromStream(MemoryStream& stream);
// What `count` calls of ReadLayerRecordFromStream do, stopping at the first
// that fails (1).
std::uint8_t ReadLayerRecordsFromStream(MemoryStream& stream, std::int32_t count);
// The base layer only.
void InitLayerList();
void DisposeLayerList();
void FreeLayerListStorage();

}  // namespace lv6
