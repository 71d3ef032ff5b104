/*
 * Keeps the scenario's variables: creating, finding, deleting and converting their records, and
 * reading or writing them in files and memory streams. The list and its last index sit in
 * TheScenario and have to move together; some functions here change only the list and leave the
 * index to their caller. New records pass through one routine that gives them an id and defaults,
 * and readers then overlay the stored data. Adding, reading and deleting by id mark the scenario
 * as changed, while building the initial list does not.
 */
#include "player/model/variables.h"

#include <algorithm>

#include "player/model/batch_reading.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/text_ops.h"

namespace lv6 {

namespace {

RecordList<VariableRecord>& Variables() { return TheScenario.Variables; }

// Bounded by the list as well as by the stored index, so a walk stays inside the records even when
// the storage was freed and the index was not reset.
std::int32_t LastWalked() { return std::min<std::int32_t>(TheScenario.LastVariableIndex, Variables().Count() - 1); }

void EndTexts(VariableRecord& r) {
    r.EndText(VariableRecord::kNameOffset, VariableRecord::kNameSize);
    r.EndText(VariableRecord::kTextValueOffset, VariableRecord::kTextValueSize);
}

std::uint16_t VariableIdAt(std::int32_t i) { return Variables().At(i).Id(); }

// A real, persistent variable of value 0 with a new id.
template <typename NewId>
VariableRecord* AppendNewVariable(std::string name, NewId newId) {
    VariableRecord* r = Variables().Append(VariableRecord{}, 10);
    if (!r) return nullptr;
    // The index rises before newId is called, since the search for a free id covers the records up
    // to LastWalked.
    TheScenario.LastVariableIndex = static_cast<std::int16_t>(Variables().Count() - 1);
    r->SetId(newId());
    // Called for its filtering in place; whether the name was clean already does not matter here.
    IsCleanName(name);
    r->SetName(name);
    r->SetTextValue("");
    r->SetInitialValue(0);
    r->SetCurrentValue(0);
    r->SetValueType(0);
    r->SetPersistent(1);
    return r;
}

// Does not mark the scenario as changed; AddVariableRecord does that on top.
VariableRecord* AppendBlankVariable(std::string name) { return AppendNewVariable(std::move(name), FindFreeVariableId); }

template <typename NewId>
std::uint8_t ReadNewVariable(MemoryStream& stream, NewId newId) {
    VariableRecord* r = AppendNewVariable("", newId);
    if (!r) return 1;
    // Marked before the read, because the list has already grown even if the stream then fails.
    MarkScenarioChanged();
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kVariableRecordSize), r->Data()) != 0) return 1;
    // The texts are ended before any conversion works on them. The image just read has also
    // replaced the id and defaults set at creation.
    EndTexts(*r);
    if (ScenarioSwapsBytes()) SwapVariableRecordBytes(*r);
    return 0;
}

}  // namespace

VariableRecord& VariableListAt(std::int16_t index) { return Variables().At(index); }
VariableRecord& LastVariableRecord() { return Variables().Last(); }

std::int16_t VariableIndexFromId(std::uint16_t id) {
    // The first record with the id wins when several share it.
    for (std::int32_t i = 0; i <= LastWalked(); ++i)
        if (Variables().At(i).Id() == id) return static_cast<std::int16_t>(i);
    return -1;
}

std::uint16_t VariableIdFromName(std::string_view name) {
    // Makes a zero-terminated copy, which a view does not promise and the pointer comparison
    // needs.
    const std::string wanted(name);
    for (std::int32_t i = 0; i <= LastWalked(); ++i) {
        const VariableRecord& r = Variables().At(i);
        if (EqualTextNoCase(r.TextField(VariableRecord::kNameOffset), wanted.c_str())) return r.Id();
    }
    return kNoId;
}

void GetVariableName(std::uint16_t id, std::string& name) {
    const std::int16_t index = VariableIndexFromId(id);
    if (index >= 0) name = Variables().At(index).Name();
}

bool IsVariableIdUsed(std::uint16_t id) {
    for (std::int32_t i = 0; i < LastWalked(); ++i)
        if (Variables().At(i).Id() == id) return true;
    return false;
}

std::uint16_t FindFreeVariableId() { return LowestFreeId(LastWalked() + 1, VariableIdAt); }

VariableRecord* AddVariableRecord(std::string name) {
    // A refused append leaves the scenario unmarked, as nothing was added.
    VariableRecord* r = AppendBlankVariable(std::move(name));
    if (r) MarkScenarioChanged();
    return r;
}

VariableRecord* AppendVariableRecord(const VariableRecord& record, std::int16_t step) {
    return Variables().Append(record, step);
}

void CopyVariableRecord(VariableRecord& destination, const VariableRecord& source) { destination = source; }

void SetVariableListCapacity(std::int16_t capacity) { Variables().SetCapacity(capacity); }

void DeleteVariableRecord(std::uint16_t id) {
    // kNoId stands for "no variable" in the lookups, so it must not be taken for the id of a
    // record.
    if (id == kNoId) return;
    const std::int16_t index = VariableIndexFromId(id);
    if (index < 0) return;
    Variables().RemoveAt(index);
    // Later records have moved down by one, so the last index follows. With 8 records and index 7,
    // deleting one leaves 7 records and index 6. It does not go below -1.
    if (TheScenario.LastVariableIndex >= 0) --TheScenario.LastVariableIndex;
    MarkScenarioChanged();
}

void RemoveVariableRecordAt(std::int16_t index) { Variables().RemoveAt(index); }

void SwapVariableRecordBytes(VariableRecord& r) {
    // Covers each part by its own width: two-byte id, two eight-byte numbers, and a rectangle of
    // four two-byte sides. The value type and the persistent flag are single bytes and stay as
    // they are. A second call on the same record would reverse it back.
    r.MacToAnsiField(VariableRecord::kNameOffset, VariableRecord::kNameSize);
    r.Reverse(58, 2);
    r.Reverse(0, 8);
    r.Reverse(8, 8);
    r.MacToAnsiField(VariableRecord::kTextValueOffset, VariableRecord::kTextValueSize);
    r.Reverse(1062, 2, 4);
}

void SwapVariableRecord(std::int16_t index) {
    // An index outside the list is ignored here rather than passed to At.
    if (index >= 0 && index < Variables().Count()) SwapVariableRecordBytes(Variables().At(index));
}

std::uint8_t WriteVariableRecord(MemoryStream& stream, std::int16_t index) {
    if (Variables().Empty()) return 1;
    return WriteMemoryStream(stream, static_cast<std::int32_t>(kVariableRecordSize), Variables().At(index).Data());
}

tbx::OSErr ReadVariableRecord(std::int16_t refNum) {
    VariableRecord* r = AddVariableRecord("");
    if (!r) return kRecordRefusedErr;
    tbx::OSErr err;
    // From version 6000 on, the file holds the record exactly as it is kept in memory. Older files
    // hold 176 bytes with room for a text of 102 bytes instead of 1000, so the fields after the
    // text lie elsewhere and are moved one by one.
    if (ScenarioFormatVersion() >= 6000) {
        err = ReadFileBlock(refNum, r->Data(), static_cast<std::int32_t>(kVariableRecordSize));
    } else {
        RecordImage<kOldVariableRecordSize> old;
        err = ReadFileBlock(refNum, old.Data(), static_cast<std::int32_t>(kOldVariableRecordSize));
        old.EndText(60, 102);
        // Values are carried over still in the file's byte order. The shared swap at the end then
        // converts both forms, so nothing may be converted here.
        r->SetInitialValue(old.Get<double>(0));
        r->SetCurrentValue(old.Get<double>(8));
        // The name has the same offset, 16, and the same 42 bytes in both layouts, so it is copied
        // raw, before any character conversion.
        std::copy_n(old.Data() + 16, 42, r->Data() + VariableRecord::kNameOffset);
        r->SetId(old.Get<std::uint16_t>(58));
        r->SetTextValue(old.TextAt(60, 102));
        r->SetValueType(old.Get<std::uint8_t>(162));
        r->SetRectValue(old.Get<Rect>(164));
        // No such flag is taken from the old layout, so these variables are made persistent and
        // the script runner does not remove them as temporary ones.
        r->SetPersistent(1);
    }
    EndTexts(*r);
    if (ScenarioSwapsBytes()) SwapVariableRecordBytes(*r);
    // The record stays in the list even when the read failed; only this code tells the caller.
    return err;
}

std::uint8_t ReadVariableRecordFromStream(MemoryStream& stream) { return ReadNewVariable(stream, FindFreeVariableId); }

std::uint8_t ReadVariableRecordsFromStream(MemoryStream& stream, std::int32_t count) {
    // Here the batch reader chooses the ids through the newId it passes on, instead of
    // FindFreeVariableId being called for each record.
    return ReadRecordsWithNewIds(Variables(), stream, count, kVariableRecordSize, LastWalked, VariableIdAt,
                                 [](MemoryStream& s, auto newId) { return ReadNewVariable(s, newId); });
}

void InitVariableList() {
    VariablePaletteRow = 1;
    // Storage and index are both reset before the first append, so the built-in variables take the
    // first places, in the order of their table.
    Variables().FreeStorage();
    TheScenario.LastVariableIndex = -1;
    // A new scenario is not a changed one: the built-ins go in unmarked.
    for (const char* name : kBuiltInVariableNames) AppendBlankVariable(name);
}

// Leaves LastVariableIndex alone; LastWalked still answers -1 because the list is empty.
void FreeVariableListStorage() { Variables().FreeStorage(); }

void DisposeVariableList() {
    Variables().FreeStorage();
    TheScenario.LastVariableIndex = -1;
}

}  // namespace lv6
