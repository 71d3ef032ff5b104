/*
 * Keeps the scenario's list of objects: finding them by id or name, creating, deleting, nesting
 * and selecting them, and moving them between memory, streams and files.
 * TheScenario.LastObjectIndex is held beside the list, and code that adds or removes a record has
 * to keep the two in step. A stored object is a fixed block of bytes followed by its child ids;
 * readers load the block, put its bytes in order, read the ids and then write the child fields
 * back into the block. Objects refer to each other by id, since an index shifts when an earlier
 * record is removed.
 */
#include "player/model/object_records.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "player/model/batch_reading.h"
#include "player/model/layers.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/number_text.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/rects.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_ops.h"

namespace lv6 {

namespace {

constexpr std::size_t kNameSize = ObjectRecord::kNameSize;
// The child fields take bytes 140 to 151: four 16-bit values, then one 32-bit word.
constexpr std::size_t kChildListOffset = 140;

RecordList<ObjectRecord>& Objects() { return TheScenario.Objects; }

bool IsValidIndex(std::int32_t index) { return index >= 0 && index <= LastWalkedObjectIndex(); }

// Works on the unsigned value so that the right shift brings in no sign bits.
std::int16_t SwapShort(std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((u >> 8) | (u << 8)));
}

// The child list's fields as a writer's memory held them; no pointer.
void SyncChildFields(ObjectRecord& r) {
    r.Set<std::int16_t>(kChildListOffset, r.children.capacity);
    r.Set<std::int16_t>(kChildListOffset + 2, r.children.snapshotMark);
    r.Set<std::int16_t>(kChildListOffset + 4, r.children.savedCount);
    r.Set<std::int16_t>(kChildListOffset + 6, r.children.count);
    r.Set<std::uint32_t>(kChildListOffset + 8, 0);
}

// What every reader does after the stored bytes: a terminated name, no
// region, the child count taken (in the file's order) before the swap.
std::int16_t TakeStoredRecord(ObjectRecord& r, bool swap) {
    r.EndText(ObjectRecord::kNameOffset, kNameSize);
    std::int16_t count = r.StoredChildCount();
    // SwapObjectRecordBytes leaves bytes 140 to 151 alone, so the count is swapped separately: a
    // stored 0x0300 becomes 3.
    if (swap) count = SwapShort(count);
    r.SetShapeRegionWord(0);
    r.shapeRegion.Reset();
    if (swap) SwapObjectRecordBytes(r);
    // A negative stored count is treated as no children, so readers can use the result as a
    // length.
    return std::max<std::int16_t>(count, 0);
}

// Returns 0 on success and 1 when the stream is too short. The stream must stand just after the
// record's fixed block.
std::uint8_t ReadChildIdsFromStream(MemoryStream& stream, ObjectRecord& r, std::int16_t count, bool swap) {
    ResetIdList(r.children);
    // A count the stream cannot hold is a short stream, found before
    // anything is allocated for it.
    if (static_cast<std::int64_t>(count) * 2 > MemoryStreamRemaining(stream)) return 1;
    // Storage of exactly count ids, as appending them and compacting would
    // leave, in one allocation.
    AllocIdList(r.children, count);
    for (std::int16_t i = 0; i < count; ++i) {
        std::uint8_t b[2];
        if (ReadMemoryStream(stream, 2, b) != 0) return 1;
        // With swap the first byte is the high one: 01 02 reads as 258.
        const std::uint16_t id = swap ? static_cast<std::uint16_t>((b[0] << 8) | b[1]) : image_bytes::Load16(b);
        r.children.ids[static_cast<std::size_t>(r.children.count++)] = id;
    }
    return 0;
}

std::int16_t ClampToShort(double v) {
    if (std::isnan(v)) return 0;
    v = std::trunc(v);
    // Held to the range before the cast, which is undefined for a double outside 16 bits.
    // Not-a-number is handled above because clamp would pass it on.
    v = std::clamp(v, static_cast<double>(std::numeric_limits<std::int16_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int16_t>::max()));
    return static_cast<std::int16_t>(v);
}

// From the edit view's zoom back to scene coordinates.
Rect UnscaleFromEditZoom(Rect r) {
    // At a zoom factor of 2 an edge at 101 becomes 50.5 and is stored as 50, since ClampToShort
    // drops the fraction.
    const double f = 1.0 / ZoomFactor();
    return Rect{ClampToShort(r.top * f), ClampToShort(r.left * f), ClampToShort(r.bottom * f), ClampToShort(r.right * f)};
}

// Removes the object together with what belongs to it: its string, its path and its commands. The
// index must be valid. Links and child entries in other objects are left alone; callers that keep
// other objects run ForgetObject first.
void DeleteFoundObject(std::int16_t index, bool saveUndo) {
    ObjectRecord& r = Objects().At(index);
    // Both ids are copied while the record is intact, because they are needed after parts of it
    // are deleted.
    const std::uint16_t id = r.Id();
    const std::uint16_t pathId = r.VertexPathId();
    // Taken before any deletion, so the snapshot still holds the object and what belongs to it.
    if (saveUndo) ModelLists().SaveUndoSnapshot(pathId != kNoId ? 1573u : 1061u, 0);
    if (r.HasText()) DeleteStringRecord(r.TextId());
    if (pathId != kNoId) DeletePathRecord(pathId);
    ModelLists().DeleteObjectCommands(id);
    // Ends the life of r, and later objects move down one place, so indexes past this one no
    // longer name the same objects.
    Objects().RemoveAt(index);
    if (TheScenario.LastObjectIndex >= 0) --TheScenario.LastObjectIndex;
}

// Clears the references other objects hold to an id. It has to run before the object is deleted,
// or a later object given the same free id would inherit those links.
void ForgetObject(std::uint16_t id) {
    RemoveChildFromAllObjects(id);
    for (std::int32_t i = 0; i <= LastWalkedObjectIndex(); ++i) {
        ObjectRecord& r = Objects().At(i);
        if (r.LinkedObjectId() == id) r.SetLinkedObjectId(kNoId);
    }
}

// The object whose child list holds the id; -1 when none.
std::int32_t HolderOf(std::uint16_t id) {
    for (std::int32_t i = 0; i <= LastWalkedObjectIndex(); ++i)
        if (IdListHolds(Objects().At(i).children, id)) return i;
    return -1;
}

}  // namespace

ObjectRecord& ObjectListAt(std::int16_t index) { return Objects().At(index); }
ObjectRecord& LastObjectRecord() { return Objects().Last(); }
std::int16_t ObjectListCount() { return Objects().Count(); }

// The last index that walks may use: the smaller of the recorded last index and the list's real
// end. With LastObjectIndex 9 and 6 records it gives 5; with an empty list it gives -1, so loops
// up to it do not run.
std::int16_t LastWalkedObjectIndex() {
    return static_cast<std::int16_t>(std::min<std::int32_t>(TheScenario.LastObjectIndex, Objects().Count() - 1));
}

// Tests against the list itself, while IsValidIndex also respects LastObjectIndex.
bool IsObjectIndex(std::int32_t index) { return index >= 0 && index < ObjectListCount(); }
ObjectRecord* ObjectListItems() { return Objects().Items(); }

// A linear search that returns the first match, or -1. The id kNoId is refused first, as it stands
// for no object and must not match a record that carries it.
std::int16_t ObjectIndexFromId(std::uint16_t id) {
    if (id == kNoId) return -1;
    for (std::int32_t i = 0; i <= LastWalkedObjectIndex(); ++i)
        if (Objects().At(i).Id() == id) return static_cast<std::int16_t>(i);
    return -1;
}

// Ignores case and returns the first match, or kNoId when there is none.
std::uint16_t ObjectIdFromName(std::string_view name) {
    for (std::int32_t i = 0; i <= LastWalkedObjectIndex(); ++i) {
        const ObjectRecord& r = Objects().At(i);
        if (EqualTextNoCase(r.TextField(ObjectRecord::kNameOffset), std::string(name).c_str())) return r.Id();
    }
    return kNoId;
}

std::string GetObjectName(std::uint16_t id) {
    const std::int16_t index = ObjectIndexFromId(id);
    return index < 0 ? std::string() : Objects().At(index).Name();
}

bool IsObjectIdUsed(std::uint16_t id) {
    for (std::int32_t i = 0; i < LastWalkedObjectIndex(); ++i)
        if (Objects().At(i).Id() == id) return true;
    return false;
}

// The last walked index plus one is the number of records whose ids are searched.
std::uint16_t FindFreeObjectId() {
    return LowestFreeId(LastWalkedObjectIndex() + 1, [](std::int32_t i) { return Objects().At(i).Id(); });
}

// The object at index is skipped, so keeping its own name is no clash; an index of -1 compares
// with every walked object.
bool IsObjectNameUsed(std::int16_t index, std::string_view name) {
    const std::string wanted(name);
    for (std::int32_t i = 0; i <= LastWalkedObjectIndex(); ++i) {
        if (i == index) continue;
        if (EqualTextNoCase(Objects().At(i).TextField(ObjectRecord::kNameOffset), wanted.c_str())) return true;
    }
    return false;
}

namespace {

template <typename NameUsed>
void MakeUniqueName(std::int16_t index, std::string& name, NameUsed nameUsed) {
    KeepNameCharacters(name);
    // What the field keeps is what must be unique.
    if (name.size() > kNameSize - 1) name.resize(kNameSize - 1);
    if (nameUsed(index, name)) {
        std::string base = name;
        const std::size_t mark = base.find('_');
        // An earlier suffix is dropped so that suffixes do not pile up: if "Shot_3" is taken, the
        // base is "Shot" and the candidates are "Shot_1", "Shot_2" and so on. The cut is at the
        // first underscore, so "a_b_2" gives "a".
        if (mark != std::string::npos) base.resize(mark);
        for (std::int32_t n = 1;; ++n) {
            std::string suffix(1, '_');
            suffix += IntegerToText(n);
            // The base is shortened to leave room for the suffix. Cutting the end off instead
            // could lose the number, making every candidate the same and the loop endless.
            std::string candidate = base.substr(0, std::min(base.size(), kNameSize - 1 - suffix.size())) + suffix;
            if (!nameUsed(index, candidate)) {
                name = candidate;
                break;
            }
        }
    }
    // The caller's string receives the final name even when the index names no object and nothing
    // is stored.
    if (IsValidIndex(index)) Objects().At(index).SetName(name);
}

// The list and its last index must already hold the new record.
template <typename FreeId, typename NameUsed, typename ClearSelection>
ObjectRecord& MakeObjectRecord(std::uint16_t ownerScreenId, Rect bounds, bool selectOnly, bool interactive,
                               FreeId freeId, NameUsed nameUsed, ClearSelection clearSelection) {
    const std::int16_t index = TheScenario.LastObjectIndex;
    ObjectRecord* r = &Objects().At(index);
    r->SetId(freeId());
    // The default name is a message text followed by the new record's index; MakeUniqueName then
    // changes it if another object has it.
    std::string name = GetMessageText(1, 999) + IntegerToText(index);
    MakeUniqueName(index, name, nameUsed);
    r->SetOwnerId(ownerScreenId);
    r->SetMediaId(kNoId);
    r->SetVertexPathId(kNoId);
    r->SetTextId(kNoId);
    r->SetShowTransition(kNoId);
    r->SetHideTransition(kNoId);
    r->SetLinkedObjectId(kNoId);
    r->SetReference(kNoId);
    r->SetWord108(kNoId);
    r->SetBounds(bounds);
    // The crop rectangle starts equal to the bounds.
    r->SetCropRect(bounds);
    r->SetForeColor(RGBColor{0, 0, 0});
    r->SetBackColor(PlayerSettings.Get(settings::NewObjectBackColor));
    r->SetCursor(1);
    r->SetWord78(1);
    r->SetInk(0);
    r->SetBlend(127);
    r->SetShowTransitionSetting(70);
    r->SetHideTransitionSetting(70);
    r->SetActive(1);
    r->SetHidden(0);
    r->SetTransparent(0);
    r->SetHasText(0);
    r->SetLayer(static_cast<std::uint16_t>(PickCurrentLayer()));
    r->SetGlobal(0);
    r->SetPathSetting1(1.0f);
    r->SetPathSetting2(1.0f);
    r->SetTextInPath(0);
    // Must come before the new object is selected, or a full clearing would deselect it as well.
    if (selectOnly && interactive) clearSelection();
    r->SetSelected(1);
    // Objects made while reading a file are not interactive, so loading does not mark the scenario
    // as changed.
    if (interactive) MarkScenarioChanged();
    return *r;
}

}  // namespace

void MakeUniqueObjectName(std::int16_t index, std::string& name) { MakeUniqueName(index, name, IsObjectNameUsed); }

ObjectRecord* AddObjectRecord(std::uint16_t ownerScreenId, Rect rect, bool selectOnly, bool interactive) {
    const Rect bounds = UnscaleFromEditZoom(rect);
    // If the list refuses the record, null is returned and LastObjectIndex stays as it was.
    if (!Objects().Append(ObjectRecord{}, 10)) return nullptr;
    // Set before MakeObjectRecord, which finds the new record through it.
    TheScenario.LastObjectIndex = static_cast<std::int16_t>(Objects().Count() - 1);
    return &MakeObjectRecord(ownerScreenId, bounds, selectOnly, interactive, FindFreeObjectId, IsObjectNameUsed,
                             ClearObjectSelection);
}

// Adds many objects without repeating the whole search for a free id and the whole clearing of the
// selection each time. The batch remembers the list's length, its progress through the ids and the
// one object it left selected.
ObjectRecordBatch::ObjectRecordBatch(NameUsed nameUsed) : nameUsed_(std::move(nameUsed)) {}

ObjectRecord* ObjectRecordBatch::Add(std::uint16_t ownerScreenId, Rect rect, bool selectOnly, bool interactive) {
    // Anything else that added or removed an object may have changed the
    // ids or the selection: start again from the whole list.
    if (Objects().Count() != count_ || TheScenario.LastObjectIndex != count_ - 1) {
        ids_ = FreeIdSearch{};
        selected_ = -1;
    }
    const Rect bounds = UnscaleFromEditZoom(rect);
    if (!Objects().Append(ObjectRecord{}, 10)) return nullptr;
    // Remembered so that the next Add can tell whether anything else changed the list's length in
    // between.
    count_ = Objects().Count();
    TheScenario.LastObjectIndex = static_cast<std::int16_t>(count_ - 1);
    const auto freeId = [this] { return ids_.Next(count_, [](std::int32_t i) { return Objects().At(i).Id(); }); };
    // After the first clearing, the object this batch selected last is the
    // only one selected.
    const auto clearSelection = [this] {
        if (selected_ >= 0) Objects().At(selected_).SetSelected(0);
        else ClearObjectSelection();
    };
    ObjectRecord& made =
        MakeObjectRecord(ownerScreenId, bounds, selectOnly, interactive, freeId, nameUsed_, clearSelection);
    // The shortcut holds only if this call cleared the other selections. Otherwise several objects
    // may be selected, and -1 makes the next clearing walk the whole list.
    selected_ = selectOnly && interactive ? count_ - 1 : -1;
    return &made;
}

void DeleteObjectRecord(std::uint16_t id, bool saveUndo) {
    // Runs before the lookup, so references to an id are cleared even when no object has it.
    ForgetObject(id);
    const std::int16_t index = ObjectIndexFromId(id);
    if (index < 0) return;
    DeleteFoundObject(index, saveUndo);
}

void DeleteObjectRecordAt(std::int16_t index, bool saveUndo) {
    if (index < 0 || index >= Objects().Count()) return;
    // The id is read from the record while it still exists; ForgetObject changes other records but
    // moves none, so the index stays good.
    ForgetObject(Objects().At(index).Id());
    DeleteFoundObject(index, saveUndo);
}

// Empties the list. With deleteEach each object goes together with its string, path and commands,
// without an undo snapshot; otherwise only the child lists and the list's own storage are
// released, and those other records stay.
void InitObjectList(bool deleteEach) {
    if (deleteEach) {
        // By index, so an object whose id names nothing still goes. Every
        // object goes, so no link or child entry to it needs clearing first
        // (that walk made disposing a large scenario quadratic).
        while (Objects().Count() > 0) DeleteFoundObject(static_cast<std::int16_t>(Objects().Count() - 1), false);
    } else {
        for (std::int32_t i = 0; i < Objects().Count(); ++i) FreeIdListStorage(Objects().At(i).children);
    }
    Objects().FreeStorage();
    TheScenario.LastObjectIndex = -1;
}

void DisposeObjectList() { InitObjectList(true); }

void InitObjectRecord(ObjectRecord& record) { record = ObjectRecord{}; }

void DestroyObjectRecord(ObjectRecord& record) {
    FreeIdListStorage(record.children);
    record.shapeRegion.Reset();
}

void CopyObjectRecord(ObjectRecord& destination, const ObjectRecord& source) { destination = source; }

// Does not touch LastObjectIndex, unlike AddObjectRecord; the caller must update it or walks will
// miss the new record.
ObjectRecord* AppendObjectRecord(const ObjectRecord& record, std::int16_t step) { return Objects().Append(record, step); }

// Removes the record alone. Its string, path, commands, the references to it and LastObjectIndex
// are the caller's concern.
void RemoveObjectRecordAt(std::int16_t index) { Objects().RemoveAt(index); }

void SetObjectListCapacity(std::int16_t capacity) { Objects().SetCapacity(capacity); }

std::uint8_t WriteObjectRecord(MemoryStream& stream, std::int16_t index) {
    if (Objects().Empty()) return 1;
    // Works on a copy, so preparing the stored form does not change the live object.
    ObjectRecord copy = Objects().At(index);
    SyncChildFields(copy);
    copy.SetShapeRegionWord(0);
    if (WriteMemoryStream(stream, static_cast<std::int32_t>(kObjectRecordSize), copy.Data()) != 0) return 1;
    // The ids follow the fixed block directly, two bytes each, in list order;
    // ReadChildIdsFromStream expects this layout.
    for (std::int16_t i = 0; i < copy.children.count; ++i) {
        std::uint8_t b[2];
        image_bytes::Store16(b, copy.children.ids[static_cast<std::size_t>(i)]);
        if (WriteMemoryStream(stream, 2, b) != 0) return 1;
    }
    return 0;
}

std::uint8_t ReadObjectRecordFromStream(MemoryStream& stream) {
    ObjectRecord* r = Objects().Append(ObjectRecord{}, 10);
    if (!r) return 1;
    // Set before reading, so a record whose read fails stays in the list and is counted.
    TheScenario.LastObjectIndex = static_cast<std::int16_t>(Objects().Count() - 1);
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kObjectRecordSize), r->Data()) != 0) return 1;
    const bool swap = ScenarioSwapsBytes();
    const std::int16_t count = TakeStoredRecord(*r, swap);
    const std::uint8_t result = ReadChildIdsFromStream(stream, *r, count, swap);
    // The block still holds the writer's child fields; this replaces them with those of the list
    // just built.
    SyncChildFields(*r);
    return result;
}

std::uint8_t ReadObjectRecordsFromStream(MemoryStream& stream, std::int32_t count) {
    return ReadRecords(Objects(), stream, count, kObjectRecordSize, ReadObjectRecordFromStream);
}

// Reads one object from a scenario file of the current format version. Older versions store a
// shorter block and lack some fields, so the record is first filled with defaults by
// AddObjectRecord, then overlaid with the stored bytes, then corrected version by version.
tbx::OSErr ReadObjectRecord(std::int16_t refNum) {
    const std::int16_t v = ScenarioFormatVersion();
    const std::size_t size =
        v < 4005 ? kObjectRecordSizeBefore4005 : (v < 6000 ? kObjectRecordSizeBefore6000 : kObjectRecordSize);
    ObjectRecord* r = AddObjectRecord(0, Rect{}, false, false);
    if (!r) return kRecordRefusedErr;
    const std::int16_t index = TheScenario.LastObjectIndex;
    const tbx::OSErr err = ReadFileBlock(refNum, r->Data(), static_cast<std::int32_t>(size));
    // Done before the error check, so the name is terminated even after a partial read.
    r->EndText(ObjectRecord::kNameOffset, kNameSize);
    if (err != tbx::noErr) return err;
    const Rect b = r->Bounds();
    // An empty slot in the file: the record just added is dropped and the read still succeeds. The
    // test can precede the byte swap because zero and equality are the same in either byte order.
    if (r->bytes[0] == 0 && r->Id() == 0 && b.left == b.right && b.top == b.bottom) {
        RemoveObjectRecordAt(index);
        --TheScenario.LastObjectIndex;
        return tbx::noErr;
    }
    const bool swap = ScenarioSwapsBytes();
    std::int16_t count = TakeStoredRecord(*r, swap);
    if (v < 5000) count = 0;
    // Must follow the swap in TakeStoredRecord, as the values have to be in native order: a layer
    // of 3 in the other order would read as 768 and be held to 10.
    if (v < 6000) {
        r->Set<std::uint16_t>(152, 0);
        r->Set<std::uint16_t>(154, 0);
        for (std::size_t at = 156; at < kObjectRecordSize; at += 4) r->Set<std::uint32_t>(at, 0);
        if (r->Layer() > 10) r->SetLayer(10);
    }
    if (v <= 400) r->SetReference(kNoId);
    if (v < 4002) r->SetGlobal(0);
    if (v < 4005) {
        r->SetPathSetting1(1.0f);
        r->SetPathSetting2(1.0f);
        count = 0;
    }
    ResetIdList(r->children);
    if (v > 4005 && count > 0) {
        // A count the rest of the file cannot hold ends the reading here.
        if (static_cast<std::int64_t>(count) * 2 > FileBytesLeft(refNum)) return tbx::eofErr;
        std::vector<std::uint8_t> ids(static_cast<std::size_t>(count) * 2);
        const tbx::OSErr idErr = ReadFileBlock(refNum, ids.data(), static_cast<std::int32_t>(ids.size()));
        if (idErr != tbx::noErr) return idErr;
        for (std::int16_t i = 0; i < count; ++i) {
            const std::uint8_t* p = ids.data() + 2 * static_cast<std::size_t>(i);
            const std::uint16_t id = swap ? static_cast<std::uint16_t>((p[0] << 8) | p[1]) : image_bytes::Load16(p);
            AppendIdListEntry(r->children, id, 10);
        }
        // Gives back the spare room that appending in steps of 10 can leave.
        CompactIdList(r->children);
    }
    // Files before 5003 have the crop rectangle of an unrotated object refitted against its
    // bounds. Both rectangles must be in native byte order by now.
    if (v < 5003 && r->Rotation() == 0) {
        Rect crop = r->CropRect();
        FitRectInRect(crop, r->Bounds(), crop);
        r->SetCropRect(crop);
    }
    SyncChildFields(*r);
    return tbx::noErr;
}

// Reloads an existing object in place from data in native byte order, the form WriteObjectRecord
// produces. The list's length and LastObjectIndex do not change.
std::uint8_t ReadObjectRecordAt(MemoryStream& stream, std::int16_t index) {
    if (index < 0 || index >= Objects().Count()) return 1;
    ObjectRecord& r = Objects().At(index);
    // The old child ids are released first, because the stored record brings its own list.
    FreeIdListStorage(r.children);
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kObjectRecordSize), r.Data()) != 0) return 1;
    const std::int16_t count = TakeStoredRecord(r, false);
    const std::uint8_t result = ReadChildIdsFromStream(stream, r, count, false);
    SyncChildFields(r);
    return result;
}

// Reverses the bytes of the numeric fields and converts the name's characters. A second pass would
// turn the numbers back, so a record must go through here once per load. The child fields at 140
// to 151 are not included; the readers handle them.
void SwapObjectRecordBytes(ObjectRecord& r) {
    r.MacToAnsiField(ObjectRecord::kNameOffset, kNameSize);
    for (const std::size_t at : {32, 36, 38, 40, 42, 44, 60, 76, 78, 80, 82, 86, 88, 90, 92, 96, 98, 100, 102, 106, 108, 114, 152})
        r.Reverse(at, 2);
    // The third argument counts neighbouring fields: this covers the 16-bit values at 52, 54, 56
    // and 58.
    r.Reverse(52, 2, 4);
    r.Reverse(62, 2, 3);
    r.Reverse(68, 2, 3);
    r.Reverse(116, 2, 4);
    r.Reverse(132, 4);
    r.Reverse(136, 4);
}

void SwapObjectRecord(std::int16_t index) {
    if (index < 0 || index >= Objects().Count()) return;
    SwapObjectRecordBytes(Objects().At(index));
}

void RemoveObjectChild(std::int16_t parentIndex, std::uint16_t childId) {
    if (parentIndex < 0 || parentIndex >= Objects().Count()) return;
    IdList& list = Objects().At(parentIndex).children;
    for (std::int16_t i = 0; i < list.count; ++i) {
        if (list.ids[static_cast<std::size_t>(i)] == childId) {
            RemoveIdListEntryAt(list, i);
            // Stops at the first match; going on would use an index that the removal has shifted.
            return;
        }
    }
}

void RemoveChildFromAllObjects(std::uint16_t childId) {
    for (std::int32_t i = 0; i < Objects().Count(); ++i) RemoveObjectChild(static_cast<std::int16_t>(i), childId);
}

// Adds the child to the parent, or takes it out if it is already there. An object can be added
// only if no other object holds it and no ring would result; otherwise nothing changes.
void ToggleObjectChild(std::int16_t parentIndex, std::uint16_t childId) {
    if (!IsValidIndex(parentIndex) || childId == kNoId) return;
    const std::int16_t childIndex = ObjectIndexFromId(childId);
    if (childIndex < 0 || childIndex == parentIndex) return;
    for (std::int32_t i = 0; i <= LastWalkedObjectIndex(); ++i)
        if (i != parentIndex && IdListHolds(Objects().At(i).children, childId)) return;
    // The child must not hold the parent, directly or through its own
    // children: the objects would hold each other in a ring.
    std::uint16_t above = Objects().At(parentIndex).Id();
    // Climbs from the parent through its holders. If A holds B and B holds C, adding A to C climbs
    // from C to B to A and stops there without a change. The step limit ends the climb even if the
    // stored data already contains a ring.
    for (std::int32_t steps = 0; steps <= LastWalkedObjectIndex(); ++steps) {
        const std::int32_t holder = HolderOf(above);
        if (holder < 0) break;
        above = Objects().At(holder).Id();
        if (holder == childIndex || above == childId) return;
    }
    ObjectRecord& parent = Objects().At(parentIndex);
    if (IdListHolds(parent.children, childId)) {
        RemoveObjectChild(parentIndex, childId);
    } else {
        AppendIdListEntry(parent.children, childId, 10);
    }
}

void CopyObjectString(std::int16_t sourceObjectIndex, std::int16_t newObjectIndex) {
    if (sourceObjectIndex < 0 || sourceObjectIndex >= ObjectListCount()) return;
    ObjectRecord& source = ObjectListAt(sourceObjectIndex);
    // The text id names no string, so the source is marked as having no text and nothing is
    // copied.
    if (StringIndexFromId(source.TextId()) < 0) {
        source.SetHasText(0);
        return;
    }
    // The new object gets a string of its own. Sharing one would lose the text of both as soon as
    // either object was deleted, since DeleteFoundObject deletes the string.
    const std::int32_t copy = DuplicateStringRecord(source.TextId());
    if (copy < 0 || newObjectIndex < 0 || newObjectIndex >= ObjectListCount()) return;
    ObjectListAt(newObjectIndex).SetTextId(static_cast<std::uint16_t>(copy));
}

// Covers the whole list, whatever screen or layer an object is on, including records beyond
// LastObjectIndex.
void ClearObjectSelection() {
    for (std::int32_t i = 0; i < Objects().Count(); ++i) Objects().At(i).SetSelected(0);
}

}  // namespace lv6
