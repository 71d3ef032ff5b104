/*
 * Manages the scenario's layer list: adding, finding, choosing the current layer, reading and
 * writing. All of it works on TheScenario.Layers. A new layer takes its name from a counter and
 * becomes the current one. Reading first adds such a layer, then overwrites it with the stored
 * bytes, ends its name and converts the byte order when the scenario needs it. The searches by
 * name and for a current layer skip index 0.
 */
#include "player/model/layers.h"

#include <algorithm>
#include <cstdio>

#include "player/model/batch_reading.h"
#include "player/model/scenario.h"

namespace lv6 {

namespace {

RecordList<LayerRecord>& Layers() { return TheScenario.Layers; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

// Clearing first leaves one marked layer at most. The index must be in the list.
void MarkCurrent(std::int32_t index) {
    ClearCurrentLayerMark();
    Layers().At(index).SetCurrent(1);
}

// The new layer is the current one: the marks from `clearFrom` on are
// cleared (those before it are known to be clear).
std::int16_t AppendNewLayer(std::int32_t clearFrom) {
    LayerRecord layer;
    layer.SetVisible(1);
    char name[32];
    // Uses the counter before it goes up: at 1 the name is "Layer 1" and the next one "Layer 2". A
    // refused append does not use up a number.
    std::snprintf(name, sizeof name, "Layer %d", static_cast<int>(TheScenario.LayerNameCounter));
    layer.SetName(name);
    layer.SetLocked(0);
    layer.SetInTabStrip(1);
    for (std::int32_t i = std::max(clearFrom, 0); i < Layers().Count(); ++i) Layers().At(i).SetCurrent(0);
    layer.SetCurrent(1);
    if (!Layers().Append(layer, 10)) return -1;
    ++TheScenario.LayerNameCounter;
    return static_cast<std::int16_t>(Layers().Count() - 1);
}

std::uint8_t ReadNewLayer(MemoryStream& stream, std::int32_t clearFrom) {
    const std::int16_t index = AppendNewLayer(clearFrom);
    if (index < 0) return 1;
    LayerRecord& r = Layers().At(index);
    // The stored bytes replace all the defaults set by AppendNewLayer, including the name and the
    // current mark.
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kLayerRecordSize), r.Data()) != 0) return 1;
    // Stored bytes need not end the name, so this comes before the conversion that works on the
    // name field.
    r.EndText(LayerRecord::kNameOffset, LayerRecord::kNameSize);
    if (ScenarioSwapsBytes()) SwapLayerRecordBytes(r);
    return 0;
}

}  // namespace

LayerRecord& LayerListAt(std::int16_t index) { return Layers().At(index); }
LayerRecord& LastLayerRecord() { return Layers().Last(); }
std::int16_t LayerListCount() { return Layers().Count(); }

std::int16_t AddLayer() { return AppendNewLayer(0); }

LayerRecord* AppendLayerRecord(const LayerRecord& record, std::int16_t step) { return Layers().Append(record, step); }

void CopyLayerRecord(LayerRecord& destination, const LayerRecord& source) { destination = source; }

void SetLayerListCapacity(std::int16_t capacity) { Layers().SetCapacity(capacity); }

bool IsLayerVisible(std::int32_t index) {
    // An index outside the list counts as visible.
    if (index < 0 || index >= Layers().Count()) return true;
    return Layers().At(index).Visible() != 0;
}

// Searches from the highest index down, first for a visible, unlocked layer already marked, then
// for one without the mark. If 3 is locked and 1 and 2 are usable, a mark on 1 gives 1, and no
// mark gives 2. When none fits a layer is added, so the result is -1 only if that is refused.
std::int16_t PickCurrentLayer() {
    for (std::int32_t i = Layers().Count() - 1; i >= 1; --i) {
        const LayerRecord& l = Layers().At(i);
        if (l.Visible() && !l.Locked() && l.Current()) {
            MarkCurrent(i);
            return static_cast<std::int16_t>(i);
        }
    }
    for (std::int32_t i = Layers().Count() - 1; i >= 1; --i) {
        const LayerRecord& l = Layers().At(i);
        if (l.Visible() && !l.Locked()) {
            MarkCurrent(i);
            return static_cast<std::int16_t>(i);
        }
    }
    return AddLayer();
}

void ClearCurrentLayerMark() {
    for (std::int32_t i = 0; i < Layers().Count(); ++i) Layers().At(i).SetCurrent(0);
}

// Returns the lowest matching index. Only a to z are folded, so accented letters must match
// exactly.
std::int16_t FindLayerByName(std::string_view name) {
    if (Layers().Count() < 2) return -1;
    for (std::int32_t i = 1; i < Layers().Count(); ++i)
        if (EqualIgnoringAsciiCase(Layers().At(i).Name(), name)) return static_cast<std::int16_t>(i);
    return -1;
}

// Meant to run once per record read, as a second run would turn the two numbers back.
void SwapLayerRecordBytes(LayerRecord& r) {
    r.MacToAnsiField(LayerRecord::kNameOffset, LayerRecord::kNameSize);
    r.Reverse(34, 2);
    r.Reverse(36, 2);
}

void SwapLayerRecord(std::int16_t index) {
    if (index >= 0 && index < Layers().Count()) SwapLayerRecordBytes(Layers().At(index));
}

std::uint8_t WriteLayerRecord(MemoryStream& stream, std::int16_t index) {
    // Only an empty list is caught here; the index must be valid. The record is written in its
    // memory byte order.
    if (Layers().Empty()) return 1;
    return WriteMemoryStream(stream, static_cast<std::int32_t>(kLayerRecordSize), Layers().At(index).Data());
}

tbx::OSErr ReadLayerRecord(std::int16_t refNum) {
    const std::int16_t index = AddLayer();
    if (index < 0) return kRecordRefusedErr;
    LayerRecord& r = Layers().At(index);
    const tbx::OSErr err = ReadFileBlock(refNum, r.Data(), static_cast<std::int32_t>(kLayerRecordSize));
    r.EndText(LayerRecord::kNameOffset, LayerRecord::kNameSize);
    if (ScenarioSwapsBytes()) SwapLayerRecordBytes(r);
    return err;
}

std::uint8_t ReadLayerRecordFromStream(MemoryStream& stream) { return ReadNewLayer(stream, 0); }

std::uint8_t ReadLayerRecordsFromStream(MemoryStream& stream, std::int32_t count) {
    // Each new layer clears every current mark; after the first, only the
    // layer read last can hold one.
    std::int32_t clearFrom = 0;
    return ReadRecords(Layers(), stream, count, kLayerRecordSize, [&clearFrom](MemoryStream& s) {
        const std::uint8_t result = ReadNewLayer(s, clearFrom);
        // With three layers present, the first read clears 0 to 2 and adds layer 3; the second
        // then has only layer 3 to clear. This keeps a long read from walking the whole list for
        // each record.
        clearFrom = Layers().Count() - 1;
        return result;
    });
}

void InitLayerList() {
    Layers().FreeStorage();
    AddLayer();
    // Must follow AddLayer, which raises the counter; the next layer added after this one is then
    // named "Layer 1".
    TheScenario.LayerNameCounter = 1;
}

void DisposeLayerList() {
    Layers().FreeStorage();
    TheScenario.LayerNameCounter = 1;
}

// Unlike DisposeLayerList, this leaves the name counter as it is.
void FreeLayerListStorage() { Layers().FreeStorage(); }

}  // namespace lv6
