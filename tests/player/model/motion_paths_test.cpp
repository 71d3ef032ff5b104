/*
 * Checks how motion path records are created, copied, deleted, read from streams and files, and
 * written out as a table. Records live in a global list whose highest index is
 * TheScenario.LastPathIndex, so tests that read repeatedly start again with NewScenario or
 * InitPathList. ReadAs sets the format version and byte order before a read: with 6000 a record
 * takes 2184 bytes with float points, with 5000 it takes 1224 bytes with integer points and is
 * converted to the newer form. RecordFixture builds the raw bytes, and the accessors then show
 * where the values landed.
 */
#include "player/model/motion_paths.h"

#include <gtest/gtest.h>

#include "player/model/scenario.h"
#include "support/player/record_fixture.h"
#include "support/player/scenario_fixture.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace motion_paths_test {

namespace {

using namespace lv6;
using lv6test::RecordFixture;

class MotionPathsTest : public lv6test::ScenarioTest {};

TEST_F(MotionPathsTest, NewPathDefaults) {
    PathRecord* p = AddPathRecord();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Id(), 0);
    // The field holds the index of the last point, not a count, so -1 means the path has no points
    // yet.
    EXPECT_EQ(p->LastPoint(), -1);
    EXPECT_EQ(p->SegmentSteps(), 50);
    EXPECT_EQ(p->MotionSetting(), 0);
    EXPECT_EQ(p->EditorSetting(), 40);
    EXPECT_EQ(p->PointX(0), 0.0f);
    EXPECT_EQ(PathListCount(), 1);
    EXPECT_EQ(AddPathRecord()->Id(), 1);
}

TEST_F(MotionPathsTest, DuplicateAndDelete) {
    PathRecord* p = AddPathRecord();
    p->SetLastPoint(1);
    p->SetPoint(1, 3.5f, -4.0f);
    p->SetPointKind(1, 3);
    p->SetFirstHandle(1, Point{5, 6});
    p->Set<std::uint16_t>(2182, 0x1234);
    // Taken by value, so the comparison does not depend on what duplicating does to the storage
    // behind p.
    const PathRecord source = *p;
    const std::uint16_t copy = DuplicatePathRecord(0);
    ASSERT_EQ(copy, 1);
    // The copy must match in all its bytes except the id, including the two at 2182 that were set
    // by raw offset.
    PathRecord expected = source;
    expected.SetId(1);
    EXPECT_EQ(PathListAt(1).bytes, expected.bytes);
    // 65535 is the result for an index with no path, and the list stays as it was.
    EXPECT_EQ(DuplicatePathRecord(7), 65535);
    EXPECT_EQ(TheScenario.LastPathIndex, 1);
    DeletePathRecord(0);
    EXPECT_EQ(TheScenario.LastPathIndex, 0);
    // The survivor moves down to index 0 but keeps id 1, so an id must not be taken for a list
    // index.
    EXPECT_EQ(PathListAt(0).Id(), 1);
    DeletePathRecord(0);
    // Deleting the one remaining path leaves the last index at 0, not -1.
    EXPECT_EQ(TheScenario.LastPathIndex, 0);
}

// A 2184-byte path with `last` + 1 points.
RecordFixture PathBytes(bool big, std::int16_t last) {
    RecordFixture f(2184, big);
    f.U16(0, 9).I16(2, last);
    // The header keeps the requested last point even when it is too large, but filling stops at
    // 150 so that the points do not run into the handles.
    for (int i = 0; i <= std::min<int>(last, 150); ++i) {
        f.F32(4 + 8 * static_cast<std::size_t>(i), static_cast<float>(i) + 0.5f);
        f.F32(8 + 8 * static_cast<std::size_t>(i), -static_cast<float>(i));
        if (i <= 100) {
            f.I16(1212 + 4 * static_cast<std::size_t>(i), static_cast<std::int16_t>(i)).I16(1214 + 4 * static_cast<std::size_t>(i), 1);
            f.I16(1616 + 4 * static_cast<std::size_t>(i), 2).I16(1618 + 4 * static_cast<std::size_t>(i), static_cast<std::int16_t>(-i));
        }
        f.U8(2028 + static_cast<std::size_t>(i), static_cast<std::uint8_t>(i % 7));
    }
    f.U16(2020, 30).U16(2022, 2).U16(2024, 0x0102).U16(2026, 0x0304).U8(2179, 0x79).U16(2180, 44).U8(2182, 0xAB).U8(2183, 0xCD);
    return f;
}

TEST_F(MotionPathsTest, PathsFromStreamsAndFilesInBothByteOrders) {
    for (const bool big : {false, true}) {
        // Starting afresh puts the stream's record at index 0 and the file's at index 1, so one
        // set of checks covers both.
        NewScenario(false);
        ReadAs(6000, big);
        // Past point 100 there are no handles; all 121 points convert.
        MemoryStream s = StreamOf(PathBytes(big, 120).Str());
        ASSERT_EQ(ReadPathRecordFromStream(s), 0);
        ASSERT_EQ(ReadPathRecord(OpenFileOf(PathBytes(big, 120).Str())), tbx::noErr);
        for (std::int16_t index = 0; index <= 1; ++index) {
            const PathRecord& p = PathListAt(index);
            EXPECT_EQ(p.Id(), 9);
            EXPECT_EQ(p.LastPoint(), 120);
            EXPECT_EQ(p.PointX(120), 120.5f);
            EXPECT_EQ(p.PointY(120), -120.0f);
            EXPECT_EQ(p.PointX(0), 0.5f);
            EXPECT_EQ(p.FirstHandle(100), (Point{100, 1}));
            EXPECT_EQ(p.SecondHandle(100), (Point{2, -100}));
            EXPECT_EQ(p.PointKind(120), 120 % 7);
            EXPECT_EQ(p.SegmentSteps(), 30);
            EXPECT_EQ(p.MotionSetting(), 2);
            EXPECT_EQ(p.Word2024(), 0x0102);
            EXPECT_EQ(p.Word2026(), 0x0304);
            EXPECT_EQ(p.EditorSetting(), 44);
            // Single bytes must come through the same in both byte orders, with no swapping.
            EXPECT_EQ(p.bytes[2179], 0x79);
            EXPECT_EQ(p.bytes[2182], 0xAB);
            EXPECT_EQ(p.bytes[2183], 0xCD);
            // Points past the last one stay as they were written (zero).
            EXPECT_EQ(p.PointX(121), 0.0f);
        }
    }
}

TEST_F(MotionPathsTest, IntegerPathsOfOldFiles) {
    for (const bool big : {false, true}) {
        NewScenario(false);
        ReadAs(5000, big);
        RecordFixture f(1224, big);
        // Points are (v, h).
        f.U16(0, 4).I16(2, 1).I16(4, 10).I16(6, 20).I16(8, 30).I16(10, 40);
        // Handles keep their stored order, so (3, 4) stays (3, 4), while points are turned round:
        // v 10 and h 20 become x 20 and y 10.
        f.I16(408, 1).I16(410, 2).I16(412, 3).I16(414, 4);
        f.I16(812, 5).I16(814, 6).I16(816, 7).I16(818, 8);
        f.U16(1216, 25).U16(1218, 1).U16(1220, 0x0A0B).U16(1222, 0x0C0D);
        // The four extra bytes must still be unread afterwards, which proves that the read
        // consumes exactly 1224 bytes.
        const std::int16_t ref = OpenFileOf(f.Str() + "NEXT");
        ASSERT_EQ(ReadPathRecord(ref), tbx::noErr);
        EXPECT_EQ(FileBytesLeft(ref), 4);
        const PathRecord& p = PathListAt(0);
        EXPECT_EQ(p.Id(), 4);
        EXPECT_EQ(p.LastPoint(), 1);
        EXPECT_EQ(p.PointX(0), 20.0f);
        EXPECT_EQ(p.PointY(0), 10.0f);
        EXPECT_EQ(p.PointX(1), 40.0f);
        EXPECT_EQ(p.PointY(1), 30.0f);
        // The old layout has no room for kinds or an editor setting. Converted points get kind 6,
        // those past the last point stay 0, and the editor setting becomes 50.
        EXPECT_EQ(p.PointKind(0), 6);
        EXPECT_EQ(p.PointKind(1), 6);
        EXPECT_EQ(p.PointKind(2), 0);
        EXPECT_EQ(p.FirstHandle(1), (Point{3, 4}));
        EXPECT_EQ(p.SecondHandle(0), (Point{5, 6}));
        EXPECT_EQ(p.EditorSetting(), 50);
        EXPECT_EQ(p.SegmentSteps(), 25);
        EXPECT_EQ(p.MotionSetting(), 1);
        EXPECT_EQ(p.Word2024(), 0x0A0B);
        EXPECT_EQ(p.Word2026(), 0x0C0D);
    }
    // An empty integer path still converts its point 0.
    ReadAs(5000, false);
    RecordFixture empty(1224, false);
    empty.I16(2, -1).I16(4, 7).I16(6, 8);
    ASSERT_EQ(ReadPathRecord(OpenFileOf(empty.Str())), tbx::noErr);
    EXPECT_EQ(LastPathRecord().LastPoint(), -1);
    EXPECT_EQ(LastPathRecord().PointX(0), 8.0f);
    EXPECT_EQ(LastPathRecord().PointKind(0), 6);
}

TEST_F(MotionPathsTest, LastPointsPastTheArraysAreRefused) {
    for (const bool big : {false, true}) {
        NewScenario(false);
        ReadAs(6000, big);
        // 151 is the first last point refused in this layout and 101 the first in the old one.
        // Streams report a refusal as 1, files as kRecordRefusedErr.
        MemoryStream s = StreamOf(PathBytes(big, 151).Str());
        EXPECT_EQ(ReadPathRecordFromStream(s), 1);
        EXPECT_EQ(LastPathRecord().LastPoint(), -1);
        EXPECT_EQ(ReadPathRecord(OpenFileOf(PathBytes(big, 200).Str())), kRecordRefusedErr);
        EXPECT_EQ(LastPathRecord().LastPoint(), -1);
        MemoryStream fits = StreamOf(PathBytes(big, 150).Str());
        EXPECT_EQ(ReadPathRecordFromStream(fits), 0);
        EXPECT_EQ(LastPathRecord().PointX(150), 150.5f);

        ReadAs(5000, big);
        RecordFixture old(1224, big);
        old.I16(2, 101);
        EXPECT_EQ(ReadPathRecord(OpenFileOf(old.Str())), kRecordRefusedErr);
        // Four reads end at index 2, one less than four added records would give.
        EXPECT_EQ(TheScenario.LastPathIndex, 2);
    }
}

TEST_F(MotionPathsTest, PathTableInOneBlock) {
    ReadAs(6000, false);
    for (int i = 0; i < 3; ++i) {
        MemoryStream s = StreamOf(PathBytes(false, static_cast<std::int16_t>(i * 10)).Str());
        ASSERT_EQ(ReadPathRecordFromStream(s), 0);
    }
    MemoryStream table;
    ASSERT_EQ(WritePathTable(table), 0);
    EXPECT_EQ(table.size, 3 * 2184);
    // Copied before InitPathList clears the list, to compare with what is read back.
    const PathRecord third = PathListAt(2);
    InitPathList();
    // The second argument is the last index, not a count, so 2 reads three records.
    ASSERT_EQ(ReadPathTable(table, 2), 0);
    EXPECT_EQ(TheScenario.LastPathIndex, 2);
    EXPECT_EQ(PathListCount(), 3);
    EXPECT_EQ(PathListAt(2).bytes, third.bytes);
    table.readPosition = 0;
    // Four records need 8736 bytes and the table holds 6552, so the read fails even after
    // rewinding.
    EXPECT_EQ(ReadPathTable(table, 3), 1);
    MemoryStream bad = StreamOf(PathBytes(false, 300).Str());
    EXPECT_EQ(ReadPathTable(bad, 0), 1);
    EXPECT_EQ(PathListAt(0).LastPoint(), -1);
}

}  // namespace

}  // namespace motion_paths_test
