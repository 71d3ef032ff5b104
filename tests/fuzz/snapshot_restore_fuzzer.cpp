// Feeds outside bytes to the restore of an undo snapshot: the first four
// bytes are the list mask, the rest the snapshot. Over a small scenario, so
// the single-record blocks find records to overwrite. A snapshot that is
// not whole must leave the lists as they were; the sanitizers catch the
// rest.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/snapshot_files.h"
#include "player/model/string_records.h"

namespace {

void SmallScenario() {
    lv6::ResetScenarioState();
    lv6::NewScenario(true);
    for (int i = 0; i < 3; ++i) {
        lv6::ObjectRecord* object = lv6::AddObjectRecord(0, tbx::Rect{0, 0, 10, 10}, false, false);
        if (object) lv6::AppendIdListEntry(object->children, 7, 2);
        if (lv6::StringRecord* s = lv6::AddStringRecord()) s->SetText("text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::uint32_t mask = 0;
    std::memcpy(&mask, data, 4);
    mask &= 0x7FFF;
    SmallScenario();
    const std::int16_t objects = lv6::TheScenario.Objects.Count();
    const std::int16_t strings = lv6::TheScenario.Strings.Count();
    const bool applied = lv6::RestoreSnapshotBytes(mask, data + 4, static_cast<std::int32_t>(size - 4));
    if (!applied && (lv6::TheScenario.Objects.Count() != objects || lv6::TheScenario.Strings.Count() != strings))
        std::abort();
    lv6::ResetScenarioState();
    return 0;
}
