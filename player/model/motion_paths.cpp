/*
 * Keeps the scenario's list of path records: finds, adds, copies and deletes them by id, and moves
 * them to and from files and memory streams. The list and TheScenario.LastPathIndex are shared
 * state that must move together; AppendNewPath and DeletePathRecord update both. Records from
 * files and single-record streams are appended first, then filled, byte-swapped if the scenario
 * asks for it, and checked for a last point that fits the arrays. Snapshots go through
 * WritePathTable and ReadPathTable, which swap nothing.
 */
#include "player/model/motion_paths.h"

#include <algorithm>

#include "player/model/batch_reading.h"
#include "player/model/scenario.h"

namespace lv6 {

namespace {

RecordList<PathRecord>& Paths() { return TheScenario.Paths; }

// Takes the smaller of the two bounds because some functions, such as RemovePathRecordAt, change
// the list without touching LastPathIndex; a walk must not pass the records that exist. An empty
// list gives -1, so walks do nothing.
std::int32_t LastWalked() { return std::min<std::int32_t>(TheScenario.LastPathIndex, Paths().Count() - 1); }

// A stored last point past the arrays refuses the record; the record that
// stays behind in the list holds no point.
bool AcceptLastPoint(PathRecord& r) {
    if (r.LastPoint() <= kMaxPathLastPoint) return true;
    r.SetLastPoint(-1);
    return false;
}

std::int16_t SwapShort(std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((u >> 8) | (u << 8)));
}

// The byte-order conversion of a record just read, once its last point is
// known to fit (it is converted first).
bool ConvertStoredPath(PathRecord& r) {
    if (ScenarioSwapsBytes()) {
        // The swapped value is tested before the record is touched, since SwapPathRecordBytes
        // takes its loop bound from this field. A stored 150 (0x0096) reads as 0x9600, a negative
        // number, until swapped.
        if (SwapShort(r.LastPoint()) > kMaxPathLastPoint) {
            r.SetLastPoint(-1);
            return false;
        }
        SwapPathRecordBytes(r);
    }
    return AcceptLastPoint(r);
}

std::uint16_t PathIdAt(std::int32_t i) { return Paths().At(i).Id(); }

template <typename NewId>
PathRecord* AppendNewPath(NewId newId) {
    PathRecord* r = Paths().Append(PathRecord{}, 10);
    if (!r) return nullptr;
    // Must precede newId(): FindFreePathId walks up to LastPathIndex, so the new record is covered
    // by the search too.
    TheScenario.LastPathIndex = static_cast<std::int16_t>(Paths().Count() - 1);
    r->SetId(newId());
    InitNewPathRecord(*r);
    return r;
}

template <typename NewId>
std::uint8_t ReadNewPath(MemoryStream& stream, NewId newId) {
    PathRecord* r = AppendNewPath(newId);
    if (!r) return 1;
    // Overwrites the whole record, including the id and defaults just set, so a path read here
    // carries its stored id.
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kPathRecordSize), r->Data()) != 0) return 1;
    return ConvertStoredPath(*r) ? 0 : 1;
}

}  // namespace

PathRecord& PathListAt(std::int16_t index) { return Paths().At(index); }
PathRecord& LastPathRecord() { return Paths().Last(); }
std::int16_t PathListCount() { return Paths().Count(); }

std::int16_t PathIndexFromId(std::uint16_t id) {
    for (std::int32_t i = 0; i <= LastWalked(); ++i)
        if (Paths().At(i).Id() == id) return static_cast<std::int16_t>(i);
    return -1;
}

bool IsPathIdUsed(std::uint16_t id) {
    for (std::int32_t i = 0; i < LastWalked(); ++i)
        if (Paths().At(i).Id() == id) return true;
    return false;
}

std::uint16_t FindFreePathId() { return LowestFreeId(LastWalked() + 1, PathIdAt); }

PathRecord* AddPathRecord() { return AppendNewPath(FindFreePathId); }

PathRecord* AppendPathRecord(const PathRecord& record, std::int16_t step) { return Paths().Append(record, step); }

void InitNewPathRecord(PathRecord& record) {
    record.SetLastPoint(-1);
    record.SetSegmentSteps(50);
    record.SetMotionSetting(0);
    record.SetEditorSetting(40);
}

void CopyPathRecord(PathRecord& destination, const PathRecord& source) { destination = source; }

void InitPathRecord(PathRecord& record) { record.Clear(); }

void SetPathListCapacity(std::int16_t capacity) { Paths().SetCapacity(capacity); }

void AllocPathArray(std::int16_t n) { Paths().Allocate(n); }

std::uint16_t DuplicatePathRecord(std::uint16_t id) {
    const std::int16_t index = PathIndexFromId(id);
    if (index < 0) return kNoId;
    // Copied by value because adding a record may move the list's storage, which would leave a
    // reference dangling.
    const PathRecord saved = Paths().At(index);
    PathRecord* r = AddPathRecord();
    if (!r) return kNoId;
    const std::uint16_t newId = r->Id();
    *r = saved;
    // The copy also brought the source's id, so the new one has to be put back.
    r->SetId(newId);
    return newId;
}

void DeletePathRecord(std::uint16_t id) {
    const std::int16_t index = PathIndexFromId(id);
    if (index < 0) return;
    Paths().RemoveAt(index);
    if (TheScenario.LastPathIndex >= 0) --TheScenario.LastPathIndex;
}

void RemovePathRecordAt(std::int16_t index) { Paths().RemoveAt(index); }

void SwapPathRecordBytes(PathRecord& r) {
    r.Reverse(0, 2);
    r.Reverse(2, 2);
    // Read after the field at offset 2 was reversed, so it is in host order here; the function
    // therefore suits foreign records being read, not host records being written. With -1 only the
    // fixed fields are reversed.
    const int last = std::min<int>(r.LastPoint(), kMaxPathLastPoint);
    for (int i = 0; i <= last; ++i) {
        r.Reverse(PathRecord::kPoints + 8 * static_cast<std::size_t>(i), 4, 2);
        // There are 151 points but 101 handles. Point 101 would land at 1212 + 404 = 1616, the
        // start of the second handles.
        if (i < kPathHandleCount) {
            r.Reverse(PathRecord::kFirstHandles + 4 * static_cast<std::size_t>(i), 2, 2);
            r.Reverse(PathRecord::kSecondHandles + 4 * static_cast<std::size_t>(i), 2, 2);
        }
    }
    r.Reverse(2020, 2, 4);
    r.Reverse(2180, 2);
}

void SwapPathRecord(std::int16_t index) {
    if (index >= 0 && index < Paths().Count()) SwapPathRecordBytes(Paths().At(index));
}

void SwapOldPathRecord(OldPathRecord& r) {
    r.Reverse(0, 2);
    r.Reverse(2, 2);
    // The arrays lie back to back: point 101 would be at 4 + 404 = 408, already the first handle
    // of point 0.
    const int last = std::min<int>(r.LastPoint(), kMaxOldPathLastPoint);
    for (int i = 0; i <= last; ++i) {
        r.Reverse(4 + 4 * static_cast<std::size_t>(i), 2, 2);
        r.Reverse(408 + 4 * static_cast<std::size_t>(i), 2, 2);
        r.Reverse(812 + 4 * static_cast<std::size_t>(i), 2, 2);
    }
    r.Reverse(1216, 2, 4);
}

// Writes no count, so the reader must be given the last index separately.
std::uint8_t WritePathTable(MemoryStream& stream) {
    const std::int32_t count = Paths().Count();
    for (std::int32_t i = 0; i < count; ++i)
        if (WriteMemoryStream(stream, static_cast<std::int32_t>(kPathRecordSize), Paths().At(i).Data()) != 0) return 1;
    return 0;
}

tbx::OSErr ReadPathRecord(std::int16_t refNum) {
    if (ScenarioFormatVersion() >= 6000) {
        PathRecord* r = AddPathRecord();
        if (!r) return kRecordRefusedErr;
        const tbx::OSErr err = ReadFileBlock(refNum, r->Data(), static_cast<std::int32_t>(kPathRecordSize));
        if (!ConvertStoredPath(*r)) return kRecordRefusedErr;
        return err;
    }
    OldPathRecord old;
    const tbx::OSErr err = ReadFileBlock(refNum, old.Data(), static_cast<std::int32_t>(kOldPathRecordSize));
    if (ScenarioSwapsBytes()) {
        const std::int16_t last = SwapShort(old.LastPoint());
        // Old records are checked before AddPathRecord, so a refused one leaves nothing in the
        // list.
        if (last > kMaxOldPathLastPoint) return kRecordRefusedErr;
        SwapOldPathRecord(old);
    }
    if (old.LastPoint() > kMaxOldPathLastPoint) return kRecordRefusedErr;
    PathRecord* r = AddPathRecord();
    if (!r) return kRecordRefusedErr;
    // Even a path with last point -1 has its slot 0 copied; the stored -1 is set below, so it
    // still counts as having no point.
    const int last = std::clamp<int>(old.LastPoint(), 0, kMaxOldPathLastPoint);
    for (int i = 0; i <= last; ++i) {
        r->SetPointKind(i, kConvertedPointKind);
        const Point p = old.PointAt(i);
        r->SetPoint(i, static_cast<float>(p.h), static_cast<float>(p.v));
        r->SetFirstHandle(i, old.FirstHandle(i));
        r->SetSecondHandle(i, old.SecondHandle(i));
    }
    r->SetId(old.Id());
    r->SetLastPoint(old.LastPoint());
    r->SetEditorSetting(50);
    r->SetSegmentSteps(old.Word(0));
    r->SetMotionSetting(old.Word(1));
    r->SetWord2024(old.Word(2));
    r->SetWord2026(old.Word(3));
    return err;
}

std::uint8_t ReadPathRecordFromStream(MemoryStream& stream) { return ReadNewPath(stream, FindFreePathId); }

std::uint8_t ReadPathRecordsFromStream(MemoryStream& stream, std::int32_t count) {
    return ReadRecordsWithNewIds(Paths(), stream, count, kPathRecordSize, LastWalked, PathIdAt,
                                 [](MemoryStream& s, auto newId) { return ReadNewPath(s, newId); });
}

std::uint8_t ReadPathTable(MemoryStream& stream, std::int16_t last) {
    if (last < -1) return 1;
    const std::int64_t bytes = static_cast<std::int64_t>(last + 1) * static_cast<std::int64_t>(kPathRecordSize);
    // Checked in 64 bits before the current list is replaced, so a count too large for the stream
    // costs nothing. A failure later in the loop leaves the new list partly filled.
    if (bytes > MemoryStreamRemaining(stream)) return 1;
    Paths().Allocate(static_cast<std::int16_t>(last + 1));
    TheScenario.LastPathIndex = last;
    for (std::int32_t i = 0; i <= last; ++i) {
        PathRecord& r = Paths().At(i);
        if (ReadMemoryStream(stream, static_cast<std::int32_t>(kPathRecordSize), r.Data()) != 0) return 1;
        if (!AcceptLastPoint(r)) return 1;
    }
    return 0;
}

void InitPathList() {
    Paths().FreeStorage();
    TheScenario.LastPathIndex = -1;
}

// Leaves LastPathIndex as it is, unlike InitPathList, which also resets it to -1.
void FreePathListStorage() { Paths().FreeStorage(); }

void DisposePathList() { InitPathList(); }

}  // namespace lv6
