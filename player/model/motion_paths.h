#pragma once
// Motion paths: polylines and Bezier paths of up to 151 points. A path
// moves an object along it, or gives an object its shape and the area its
// text is laid out in.

#include <cstdint>

#include "player/model/memory_stream.h"
#include "player/model/record_image.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

inline constexpr std::size_t kPathRecordSize = 2184;
// Plain files before version 6000 store integer points.
inline constexpr std::size_t kOldPathRecordSize = 1224;
inline constexpr int kPathPointCount = 151;
inline constexpr int kPathHandleCount = 101;
inline constexpr std::int16_t kMaxPathLastPoint = 150;
inline constexpr std::int16_t kMaxOldPathLastPoint = 100;
// Kind of the points converted from an integer path.
inline constexpr std::uint8_t kConvertedPointKind = 6;

class PathRecord : public RecordImage<kPathRecordSize> {
public:
    LV6_FIELD(std::uint16_t, Id, 0)
    // -1: no point.
    LV6_FIELD(std::int16_t, LastPoint, 2)
    LV6_FIELD(std::uint16_t, SegmentSteps, 2020)
    LV6_FIELD(std::uint16_t, MotionSetting, 2022)
    LV6_FIELD(std::uint16_t, Word2024, 2024)
    LV6_FIELD(std::uint16_t, Word2026, 2026)
    LV6_FIELD(std::uint16_t, EditorSetting, 2180)

    static constexpr std::size_t kPoints = 4;
    static constexpr std::size_t kFirstHandles = 1212;
    static constexpr std::size_t kSecondHandles = 1616;
    static constexpr std::size_t kKinds = 2028;

    float PointX(int i) const { return Get<float>(kPoints + 8 * Held(i, kPathPointCount)); }
    float PointY(int i) const { return Get<float>(kPoints + 8 * Held(i, kPathPointCount) + 4); }
    void SetPoint(int i, float x, float y) {
        Set<float>(kPoints + 8 * Held(i, kPathPointCount), x);
        Set<float>(kPoints + 8 * Held(i, kPathPointCount) + 4, y);
    }
    // Handles exist for points 0 to 100.
    Point FirstHandle(int i) const { return Get<Point>(kFirstHandles + 4 * Held(i, kPathHandleCount)); }
    Point SecondHandle(int i) const { return Get<Point>(kSecondHandles + 4 * Held(i, kPathHandleCount)); }
    void SetFirstHandle(int i, Point p) { Set<Point>(kFirstHandles + 4 * Held(i, kPathHandleCount), p); }
    void SetSecondHandle(int i, Point p) { Set<Point>(kSecondHandles + 4 * Held(i, kPathHandleCount), p); }
    std::uint8_t PointKind(int i) const { return bytes[kKinds + Held(i, kPathPointCount)]; }
    void SetPointKind(int i, std::uint8_t kind) { bytes[kKinds + Held(i, kPathPointCount)] = kind; }

private:
    static std::size_t Held(int i, int count) { return static_cast<std::size_t>(i < 0 ? 0 : (i >= count ? count - 1 : i)); }
};

// The 1224-byte integer path of old plain files.
class OldPathRecord : public RecordImage<kOldPathRecordSize> {
public:
    LV6_FIELD(std::uint16_t, Id, 0)
    LV6_FIELD(std::int16_t, LastPoint, 2)
    Point PointAt(int i) const { return Get<Point>(4 + 4 * static_cast<std::size_t>(i)); }
    Point FirstHandle(int i) const { return Get<Point>(408 + 4 * static_cast<std::size_t>(i)); }
    Point SecondHandle(int i) const { return Get<Point>(812 + 4 * static_cast<std::size_t>(i)); }
    std::uint16_t Word(int i) const { return Get<std::uint16_t>(1216 + 2 * static_cast<std::size_t>(i)); }
};

PathRecord& PathListAt(std::int16_t index);
PathRecord& LastPathRecord();
std::int16_t PathListCount();
std::int16_t PathIndexFromId(std::uint16_t id);
bool IsPathIdUsed(std::uint16_t id);
std::uint16_t FindFreePathId();
// No point, 50 segment steps, editor setting 40; null when the list is full.
PathRecord* AddPathRecord();
// What AddPathRecord gives a new path, but its id.
void InitNewPathRecord(PathRecord& record);
PathRecord* AppendPathRecord(const PathRecord& record, std::int16_t step = 10);
void CopyPathRecord(PathRecord& destination, const PathRecord& source);
// Zero points (a constructed record).
void InitPathRecord(PathRecord& record);
// The last point index held to the table (a damaged file may say more).
inline std::int16_t HeldLastPoint(const PathRecord& path) {
    return path.LastPoint() < kMaxPathLastPoint ? path.LastPoint() : kMaxPathLastPoint;
}
void SetPathListCapacity(std::int16_t capacity);
// n zeroed records in use.
void AllocPathArray(std::int16_t n);
// A copy under a new id; 65535 when the id names no path.
std::uint16_t DuplicatePathRecord(std::uint16_t id);
void DeletePathRecord(std::uint16_t id);
void RemovePathRecordAt(std::int16_t index);
void SwapPathRecord(std::int16_t index);
void SwapPathRecordBytes(PathRecord& record);
void SwapOldPathRecord(OldPathRecord& record);
// Every record of the list in one block.
std::uint8_t WritePathTable(MemoryStream& stream);
tbx::OSErr ReadPathRecord(std::int16_t refNum);
std::uint8_t ReadPathRecordFromStream(MemoryStream& stream);
// What `count` calls of ReadPathRecordFromStream do, stopping at the first
// that fails (1).
std::uint8_t ReadPathRecordsFromStream(MemoryStream& stream, std::int32_t count);
// last + 1 records in one block (snapshots, host order); 1 when they do
// not fit the stream or a record's last point is past the arrays.
std::uint8_t ReadPathTable(MemoryStream& stream, std::int16_t last);
void InitPathList();
void FreePathListStorage();
void DisposePathList();

}  // namespace lv6
