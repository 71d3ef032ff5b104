#pragma once
// Objects: what a screen shows (a medium, a text or a coloured shape), on
// one screen, on every screen of a sequence or on every screen. The object
// list holds their stored, initial state; the run time writes the shown,
// active and checked states back when a screen closes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "player/model/memory_stream.h"
#include "player/model/record_image.h"
#include "player/model/record_list.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/region.h"

namespace lv6 {

inline constexpr std::size_t kObjectRecordSize = 168;
// Plain files before version 4005, and from 4005 to 5999.
inline constexpr std::size_t kObjectRecordSizeBefore4005 = 128;
inline constexpr std::size_t kObjectRecordSizeBefore6000 = 152;

// A region owned by one record: disposed with it, never copied with it.
class OwnedRegion {
public:
    OwnedRegion() = default;
    ~OwnedRegion() { tbx::DisposeRgn(rgn_); }
    OwnedRegion(const OwnedRegion&) {}
    OwnedRegion& operator=(const OwnedRegion& other) {
        if (this != &other) Reset();
        return *this;
    }
    OwnedRegion(OwnedRegion&& other) noexcept : rgn_(std::exchange(other.rgn_, nullptr)) {}
    OwnedRegion& operator=(OwnedRegion&& other) noexcept {
        if (this != &other) {
            Reset();
            rgn_ = std::exchange(other.rgn_, nullptr);
        }
        return *this;
    }
    tbx::RgnHandle Get() const { return rgn_; }
    // Takes ownership of rgn, disposing the one held.
    void Reset(tbx::RgnHandle rgn = nullptr) {
        tbx::DisposeRgn(rgn_);
        rgn_ = rgn;
    }

private:
    tbx::RgnHandle rgn_ = nullptr;
};

// A mark of one record in memory: a copy of the record starts without it.
class RecordMark {
public:
    RecordMark() = default;
    RecordMark(const RecordMark&) {}
    RecordMark& operator=(const RecordMark&) {
        set = false;
        return *this;
    }
    RecordMark(RecordMark&& other) noexcept : set(other.set) {}
    RecordMark& operator=(RecordMark&& other) noexcept {
        set = other.set;
        return *this;
    }
    bool set = false;
};

// The 168-byte object. Bytes 140-151 hold the child list as it was in the
// writer's memory (capacity, two words, count, pointer); only the count at
// 146 means anything in a file: that many child ids follow the record. In
// memory the child ids and the shape region live beside the image.
class ObjectRecord : public RecordImage<kObjectRecordSize> {
public:
    LV6_TEXT(Name, 0, 32)
    // 1: on every screen of the scenario.
    LV6_FIELD(std::uint16_t, Global, 32)
    LV6_FIELD(std::uint8_t, OwnerIsSequence, 34)
    LV6_FIELD(std::uint8_t, HasText, 35)
    LV6_FIELD(std::uint16_t, TextId, 36)
    LV6_FIELD(std::uint16_t, Id, 38)
    LV6_FIELD(std::uint16_t, OwnerId, 40)
    LV6_FIELD(std::uint16_t, MediaId, 42)
    LV6_FIELD(std::uint16_t, VertexPathId, 44)
    LV6_FIELD(std::uint8_t, Selected, 46)
    LV6_FIELD(std::uint8_t, EditorFlag, 47)
    // The writer's region handle; 0 in memory (the region is shapeRegion).
    LV6_FIELD(std::uint32_t, ShapeRegionWord, 48)
    LV6_FIELD(Rect, Bounds, 52)
    LV6_FIELD(std::uint16_t, Frame, 60)
    LV6_FIELD(RGBColor, ForeColor, 62)
    LV6_FIELD(RGBColor, BackColor, 68)
    LV6_FIELD(std::uint8_t, Transparent, 74)
    LV6_FIELD(std::uint16_t, Cursor, 76)
    LV6_FIELD(std::uint16_t, Word78, 78)
    LV6_FIELD(std::uint16_t, Ink, 80)
    LV6_FIELD(std::uint16_t, Blend, 82)
    LV6_FIELD(std::uint8_t, Hidden, 84)
    LV6_FIELD(std::uint16_t, ShowTransition, 86)
    LV6_FIELD(std::uint16_t, HideTransition, 88)
    LV6_FIELD(std::uint16_t, ShowTransitionSetting, 90)
    LV6_FIELD(std::uint16_t, HideTransitionSetting, 92)
    LV6_FIELD(std::uint8_t, Active, 94)
    LV6_FIELD(std::uint16_t, Layer, 96)
    LV6_FIELD(std::int16_t, RegionOffsetH, 98)
    LV6_FIELD(std::int16_t, RegionOffsetV, 100)
    LV6_FIELD(std::uint16_t, LinkedObjectId, 102)
    LV6_FIELD(std::uint8_t, OutlineExpanded, 104)
    LV6_FIELD(std::uint8_t, OutlineFlag, 105)
    LV6_FIELD(std::uint16_t, Reference, 106)
    LV6_FIELD(std::uint16_t, Word108, 108)
    LV6_FIELD(std::uint8_t, Byte110, 110)
    LV6_FIELD(std::uint8_t, Checked, 111)
    LV6_FIELD(std::uint8_t, RunFlag, 112)
    LV6_FIELD(std::uint16_t, Rotation, 114)
    LV6_FIELD(Rect, CropRect, 116)
    LV6_FIELD(std::uint8_t, AutoReset, 124)
    LV6_FIELD(float, PathSetting1, 132)
    LV6_FIELD(float, PathSetting2, 136)
    LV6_FIELD(std::int16_t, StoredChildCount, 146)
    LV6_FIELD(std::uint16_t, TextInPath, 152)

    IdList children;
    OwnedRegion shapeRegion;
    // The editor said that the object's picture could not be made: it says
    // it once in the scenario.
    RecordMark pictureRefusalTold;
};
static_assert(sizeof(ObjectRecord::bytes) == 168);

// --- The list -----------------------------------------------------------------

// The record at index; past the end, the last one.
ObjectRecord& ObjectListAt(std::int16_t index);
ObjectRecord& LastObjectRecord();
std::int16_t ObjectListCount();
// The last index a walk of the objects reaches: the scenario's last object,
// held within the list.
std::int16_t LastWalkedObjectIndex();
// An index of the object list: 0 to its count - 1.
bool IsObjectIndex(std::int32_t index);
ObjectRecord* ObjectListItems();
// -1 when absent, at once for 65535.
std::int16_t ObjectIndexFromId(std::uint16_t id);
// 65535 when no object has the name (EqualTextNoCase).
std::uint16_t ObjectIdFromName(std::string_view name);
// Empty for 65535 or an id that names no object.
std::string GetObjectName(std::uint16_t id);
// A record other than the last has the id.
bool IsObjectIdUsed(std::uint16_t id);
std::uint16_t FindFreeObjectId();
// A record other than the one at index has the name.
bool IsObjectNameUsed(std::int16_t index, std::string_view name);
// Filters the name to name characters and, when another object has it,
// numbers it ("Picture" and "Picture_1" both become the first free
// "Picture_n"); the result fits the 31-character field. Stores it in the
// record at index and in `name`.
void MakeUniqueObjectName(std::int16_t index, std::string& name);

// Appends an object with its defaults (rectangle taken back from the edit
// zoom). Null when the list is full.
ObjectRecord* AddObjectRecord(std::uint16_t ownerScreenId, Rect rect, bool selectOnly, bool interactive);

// AddObjectRecord for a caller that adds many objects in a row: the same
// records, without a walk of the whole list for each. The free-id search
// goes on from the last one, the name check is the caller's (it must answer
// as IsObjectNameUsed does, from an index of names for instance), and after
// the first clearing of the selection only the object selected last is
// deselected. Valid while nothing between two adds changes an object's id
// or selects one; adds or removals by others are noticed and make it start
// again.
class ObjectRecordBatch {
public:
    using NameUsed = std::function<bool(std::int16_t index, std::string_view name)>;
    explicit ObjectRecordBatch(NameUsed nameUsed);
    ObjectRecord* Add(std::uint16_t ownerScreenId, Rect rect, bool selectOnly, bool interactive);

private:
    NameUsed nameUsed_;
    FreeIdSearch ids_;
    std::int32_t count_ = -1;
    // -1: not known, the whole list is cleared.
    std::int32_t selected_ = -1;
};

// Removes the object and what depends on it: its place in child lists and
// links, its text, its vertex path and its commands.
void DeleteObjectRecord(std::uint16_t id, bool saveUndo);
// The same for the record at an index.
void DeleteObjectRecordAt(std::int16_t index, bool saveUndo);
// Empties the list (deleting each object with its dependants when asked).
void InitObjectList(bool deleteEach);
void DisposeObjectList();

void InitObjectRecord(ObjectRecord& record);
void DestroyObjectRecord(ObjectRecord& record);
// A copy with child ids of its own (never the region).
void CopyObjectRecord(ObjectRecord& destination, const ObjectRecord& source);
// Appends a copy; raises nothing (the caller keeps the last index).
ObjectRecord* AppendObjectRecord(const ObjectRecord& record, std::int16_t step);
void RemoveObjectRecordAt(std::int16_t index);
void SetObjectListCapacity(std::int16_t capacity);

// --- Files and streams ------------------------------------------------------

// The 168 bytes (the child count at 146), then each child id. 1 when the
// stream cannot grow.
std::uint8_t WriteObjectRecord(MemoryStream& stream, std::int16_t index);
// Appends a record read from an open plain scenario file of the scenario's
// format version; the File Manager result.
tbx::OSErr ReadObjectRecord(std::int16_t refNum);
// Appends a record read from a stream; 1 when the stream ran short.
std::uint8_t ReadObjectRecordFromStream(MemoryStream& stream);
// What `count` calls of ReadObjectRecordFromStream do, stopping at the first
// that fails (1).
std::uint8_t ReadObjectRecordsFromStream(MemoryStream& stream, std::int32_t count);
// Reads a record (host order) over the one at index.
std::uint8_t ReadObjectRecordAt(MemoryStream& stream, std::int16_t index);
// From the other byte order: fields reversed, the name from Mac Roman.
void SwapObjectRecord(std::int16_t index);
void SwapObjectRecordBytes(ObjectRecord& record);

// --- Child objects -----------------------------------------------------------

// Adds the child to the parent's list, or takes it out when it is there.
// Refused when the parent or the child is missing, when another object
// holds the child, or when the child is the parent or holds it, however
// deep.
void ToggleObjectChild(std::int16_t parentIndex, std::uint16_t childId);
void RemoveObjectChild(std::int16_t parentIndex, std::uint16_t childId);
void RemoveChildFromAllObjects(std::uint16_t childId);

// --- Texts -------------------------------------------------------------------

// Gives the new object its own copy of the source object's string; when
// the source's text id names no string, clears the source's has-text flag.
void CopyObjectString(std::int16_t sourceObjectIndex, std::int16_t newObjectIndex);

// --- Selection ---------------------------------------------------------------

// Placement on screens and the selection tests that use it are in
// object_placement.h.
void ClearObjectSelection();

}  // namespace lv6
