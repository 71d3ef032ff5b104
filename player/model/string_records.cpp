/*
 * Keeps the scenario's list of strings: finding them by id, adding, copying and deleting them, and
 * moving them to and from files and memory streams. The list and LastStringIndex both live in
 * TheScenario, and id lookups walk only as far as the two agree. New records start in
 * AppendNewString, which gives them a free id, empty text and style 0. The readers then overwrite
 * that record with the stored bytes, end its text and convert it when the scenario needs swapping.
 */
#include "player/model/string_records.h"

#include <algorithm>

#include "player/model/batch_reading.h"
#include "player/model/scenario.h"

namespace lv6 {

namespace {

RecordList<StringRecord>& Strings() { return TheScenario.Strings; }

// The smaller bound wins: with LastStringIndex 5 and four records this gives 3. An empty list
// gives -1 at most, so walks up to it do nothing.
std::int32_t LastWalked() { return std::min<std::int32_t>(TheScenario.LastStringIndex, Strings().Count() - 1); }

void EndTexts(StringRecord& r) { r.EndText(StringRecord::kTextOffset, StringRecord::kTextSize); }

std::uint16_t StringIdAt(std::int32_t i) { return Strings().At(i).Id(); }

}  // namespace

StringRecord& StringListAt(std::int16_t index) { return Strings().At(index); }
StringRecord& LastStringRecord() { return Strings().Last(); }

std::int16_t StringIndexFromId(std::uint16_t id) {
    if (id == kNoId) return -1;
    for (std::int32_t i = 0; i <= LastWalked(); ++i)
        if (Strings().At(i).Id() == id) return static_cast<std::int16_t>(i);
    return -1;
}

bool IsStringIdUsed(std::uint16_t id) {
    for (std::int32_t i = 0; i < LastWalked(); ++i)
        if (Strings().At(i).Id() == id) return true;
    return false;
}

std::uint16_t FindFreeStringId() { return LowestFreeId(LastWalked() + 1, StringIdAt); }

namespace {

// LastStringIndex moves before newId runs, so the id search already walks the appended record.
// When the append is refused, nothing else changes.
template <typename NewId>
StringRecord* AppendNewString(NewId newId) {
    StringRecord* r = Strings().Append(StringRecord{}, 10);
    if (!r) return nullptr;
    TheScenario.LastStringIndex = static_cast<std::int16_t>(Strings().Count() - 1);
    r->SetId(newId());
    r->SetText("");
    r->SetStyleId(0);
    return r;
}

// The read covers the whole record, so the id in the stream replaces the one just chosen.
template <typename NewId>
std::uint8_t ReadNewString(MemoryStream& stream, NewId newId) {
    StringRecord* r = AppendNewString(newId);
    if (!r) return 1;
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kStringRecordSize), r->Data()) != 0) return 1;
    EndTexts(*r);
    if (ScenarioSwapsBytes()) SwapStringRecordBytes(*r);
    return 0;
}

}  // namespace

StringRecord* AddStringRecord() { return AppendNewString(FindFreeStringId); }

StringRecord* AppendStringRecord(const StringRecord& record, std::int16_t step) { return Strings().Append(record, step); }

void SetStringListCapacity(std::int16_t capacity) { Strings().SetCapacity(capacity); }

void DeleteStringRecord(std::uint16_t id) {
    const std::int16_t index = StringIndexFromId(id);
    if (index < 0) return;
    Strings().RemoveAt(index);
    // Keeps the index in step with the shortened list; RemoveStringRecordAt leaves it as it is.
    if (TheScenario.LastStringIndex >= 0) --TheScenario.LastStringIndex;
}

void RemoveStringRecordAt(std::int16_t index) { Strings().RemoveAt(index); }

std::int32_t DuplicateStringRecord(std::uint16_t id) {
    const std::int16_t index = StringIndexFromId(id);
    if (index < 0) return -1;
    // Taken by value, so the copy does not depend on where the records lie after the append.
    const StringRecord source = Strings().At(index);
    StringRecord* r = AddStringRecord();
    if (!r) return -1;
    // The assignment below overwrites the id too, so the new one is saved first and put back.
    const std::uint16_t newId = r->Id();
    *r = source;
    r->SetId(newId);
    return newId;
}

// Only the id and the style are two-byte numbers to reverse; the text between them, bytes 2 to
// 1001, changes character set instead.
void SwapStringRecordBytes(StringRecord& r) {
    r.Reverse(0, 2);
    r.MacToAnsiField(StringRecord::kTextOffset, StringRecord::kTextSize);
    r.Reverse(1002, 2);
}

void SwapStringRecord(std::int16_t index) {
    if (index >= 0 && index < Strings().Count()) SwapStringRecordBytes(Strings().At(index));
}

std::uint8_t WriteStringRecord(MemoryStream& stream, std::int16_t index) {
    if (Strings().Empty()) return 1;
    return WriteMemoryStream(stream, static_cast<std::int32_t>(kStringRecordSize), Strings().At(index).Data());
}

tbx::OSErr ReadStringRecord(std::int16_t refNum) {
    StringRecord* r = AddStringRecord();
    if (!r) return kRecordRefusedErr;
    tbx::OSErr err;
    if (ScenarioFormatVersion() >= 6000) {
        err = ReadFileBlock(refNum, r->Data(), static_cast<std::int32_t>(kStringRecordSize));
    } else {
        // The old layout holds the id at 0, 256 bytes of text at 2 and the style at 258. Its
        // fields move into the wide record first, so one swap below serves both layouts.
        RecordImage<kOldStringRecordSize> old;
        err = ReadFileBlock(refNum, old.Data(), static_cast<std::int32_t>(kOldStringRecordSize));
        old.EndText(2, 256);
        r->SetId(old.Get<std::uint16_t>(0));
        r->SetText(old.TextAt(2, 256));
        r->SetStyleId(old.Get<std::uint16_t>(258));
    }
    EndTexts(*r);
    if (ScenarioSwapsBytes()) SwapStringRecordBytes(*r);
    return err;
}

std::uint8_t ReadStringRecordFromStream(MemoryStream& stream) { return ReadNewString(stream, FindFreeStringId); }

std::uint8_t ReadStringRecordsFromStream(MemoryStream& stream, std::int32_t count) {
    return ReadRecordsWithNewIds(Strings(), stream, count, kStringRecordSize, LastWalked, StringIdAt,
                                 [](MemoryStream& s, auto newId) { return ReadNewString(s, newId); });
}

void InitStringList() {
    Strings().FreeStorage();
    // -1 marks the empty list, so the next append sets it to 0.
    TheScenario.LastStringIndex = -1;
}

void FreeStringListStorage() { Strings().FreeStorage(); }

void DisposeStringList() { InitStringList(); }

}  // namespace lv6
