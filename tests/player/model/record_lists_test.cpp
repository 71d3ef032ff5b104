/*
 * Checks the storage beneath the player's records: RecordList with its stepwise growth and clamped
 * lookup, the id list functions, and the search for the lowest free id. The list tests follow one
 * list through adds, removals and capacity changes, so each expectation builds on the state left
 * by the lines before it. The id search is tested as a single full search and as FreeIdSearch,
 * which goes on from add to add and must give the same answers.
 */
#include "player/model/record_list.h"

#include <gtest/gtest.h>

// Its own namespace: the player's model tests are compiled as one batch.
namespace record_lists_test {

namespace {

using namespace lv6;

struct Rec {
    int value = 0;
};

TEST(RecordListTest, GrowsByTheStepAndClampsPastTheEnd) {
    RecordList<Rec> list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    // Capacity grows by the step of 10 only when the list is full: to 10 on the first append and
    // to 20 on the eleventh.
    for (int i = 0; i < 11; ++i) ASSERT_NE(list.Append(Rec{i * 10}, 10), nullptr);
    EXPECT_EQ(list.Count(), 11);
    EXPECT_EQ(list.Capacity(), 20);
    EXPECT_EQ(list.At(3).value, 30);
    // The last index is 10, so 11 and 500 both answer the last record instead of reading past the
    // end.
    EXPECT_EQ(list.At(11).value, 100);
    EXPECT_EQ(list.At(500).value, 100);
    EXPECT_EQ(list.Last().value, 100);

    // The later records move down one place, so 10 is now first and 100 sits at index 9.
    list.RemoveAt(0);
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.At(0).value, 10);
    EXPECT_EQ(list.Last().value, 100);
    // The freed slot is cleared; the capacity stays.
    EXPECT_EQ(list.Items()[10].value, 0);
    EXPECT_EQ(list.Capacity(), 20);
    list.RemoveAt(9);
    EXPECT_EQ(list.Last().value, 90);
    // Nine records are left, at 0 to 8, so -1 and 9 are both out of range and remove nothing.
    list.RemoveAt(-1);
    list.RemoveAt(9);
    EXPECT_EQ(list.Count(), 9);

    // A capacity below the count drops records from the end: of 10 to 90, only 10, 20, 30 and 40
    // stay.
    list.SetCapacity(4);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Last().value, 40);
    list.FreeStorage();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    // Never asked of an empty list, but harmless.
    EXPECT_EQ(list.At(0).value, 0);
}

TEST(RecordListTest, HoldsAtMost32767Records) {
    RecordList<Rec> list;
    // Allocate sets the count as well as the room, which fills the list in one call. 32767 is the
    // largest signed 16-bit value, and the next append is refused with null.
    list.Allocate(32767);
    EXPECT_EQ(list.Count(), 32767);
    EXPECT_EQ(list.Append(Rec{1}, 10), nullptr);
    EXPECT_EQ(list.Count(), 32767);
    list.Allocate(0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(IdListTest, AppendRemoveAndCapacity) {
    IdList ids;
    InitIdList(ids);
    // With no entry to clamp to, an empty id list answers 65535.
    EXPECT_EQ(IdListAt(ids, 0), 65535);
    for (std::uint16_t id : {7, 8, 9}) EXPECT_EQ(AppendIdListEntry(ids, id, 10), id);
    EXPECT_EQ(IdListCount(ids), 3);
    EXPECT_EQ(IdListCapacity(ids), 10);
    EXPECT_EQ(IdListAt(ids, 1), 8);
    EXPECT_EQ(IdListAt(ids, 99), 9);
    EXPECT_EQ(LastIdListEntry(ids), 9);
    RemoveIdListEntryAt(ids, 0);
    EXPECT_EQ(IdListAt(ids, 0), 8);
    EXPECT_TRUE(IdListHolds(ids, 9));
    EXPECT_FALSE(IdListHolds(ids, 7));
    // Compacting cuts the capacity from 10 to the two ids held. The capacity of 1 set next then
    // drops the 9 and keeps the 8.
    CompactIdList(ids);
    EXPECT_EQ(IdListCapacity(ids), 2);
    SetIdListCapacity(ids, 1);
    EXPECT_EQ(IdListCount(ids), 1);
    EXPECT_EQ(IdListAt(ids, 0), 8);

    IdList copy;
    CopyIdList(copy, ids);
    AppendIdListEntry(copy, 3, 10);
    EXPECT_EQ(IdListCount(ids), 1);  // storage of its own
    FreeIdListStorage(copy);
    EXPECT_EQ(IdListCount(copy), 0);
    // Unlike RecordList::Allocate, this makes room only and leaves the count at 0.
    AllocIdList(copy, 5);
    EXPECT_EQ(IdListCapacity(copy), 5);
    EXPECT_EQ(IdListCount(copy), 0);
}

// The count includes the record being added, which is last and is skipped. In the first list 0, 1
// and 3 are taken, and the 2 at the end does not count, so 2 is free.
TEST(LowestFreeIdTest, IgnoresTheRecordBeingAdded) {
    const std::vector<std::uint16_t> ids = {0, 1, 3, 2};
    EXPECT_EQ(LowestFreeId(4, [&](std::int32_t i) { return ids[static_cast<std::size_t>(i)]; }), 2);
    const std::vector<std::uint16_t> only = {0};
    EXPECT_EQ(LowestFreeId(1, [&](std::int32_t i) { return only[static_cast<std::size_t>(i)]; }), 0);
    EXPECT_EQ(LowestFreeId(0, [&](std::int32_t) { return std::uint16_t{0}; }), 0);
    // Ids far past the count, repeated ids, and every low id taken.
    const std::vector<std::uint16_t> far = {65534, 40000, 0, 0, 2, 9};
    EXPECT_EQ(LowestFreeId(6, [&](std::int32_t i) { return far[static_cast<std::size_t>(i)]; }), 1);
    // Five ids are looked at and they fill 0 to 4, so the answer is 5, the first id past them.
    const std::vector<std::uint16_t> full = {4, 3, 2, 1, 0, 65535};
    EXPECT_EQ(LowestFreeId(6, [&](std::int32_t i) { return full[static_cast<std::size_t>(i)]; }), 5);
}

TEST(LowestFreeIdTest, TheSearchThatGoesOnAnswersWhatAFullSearchAnswers) {
    // The ids records take once read, one record after another; while a
    // record is being made its id is not looked at.
    const std::vector<std::vector<std::uint16_t>> sequences = {
        {0, 1, 2, 3, 4},           {4, 3, 2, 1, 0, 7},  {1, 1, 1, 0, 2},
        {65534, 0, 65535, 2, 1},   {5, 9, 0, 3, 1, 2},  {0, 0, 0, 0},
    };
    for (const std::vector<std::uint16_t>& read : sequences) {
        std::vector<std::uint16_t> ids = {7, 0, 1};  // records there before
        const auto idOf = [&ids](std::int32_t i) { return ids[static_cast<std::size_t>(i)]; };
        // Kept for the whole sequence, so anything it remembers from one add is used in the next.
        FreeIdSearch search;
        for (const std::uint16_t id : read) {
            // A placeholder for the record being made. Afterwards the record takes the id from the
            // sequence, not the one found: the first sequence starts with 7, 0, 1 and finds 2, but
            // the record becomes 0, so 2 must be found again.
            ids.push_back(12345);
            const auto count = static_cast<std::int32_t>(ids.size());
            EXPECT_EQ(search.Next(count, idOf), LowestFreeId(count, idOf)) << ::testing::PrintToString(ids);
            ids.back() = id;
        }
    }
}

TEST(RecordListTest, RoomMadeAheadKeepsTheStepAndTheRecordsInPlace) {
    RecordList<Rec> list;
    list.Append(Rec{1}, 10);
    // Reserve makes room that Capacity does not report. The 25 records still show 30, the value
    // that steps of 10 would give, and the pointer taken next must stay valid through all the
    // appends.
    list.Reserve(100);
    const Rec* items = list.Items();
    for (int i = 2; i <= 25; ++i) list.Append(Rec{i}, 10);
    EXPECT_EQ(list.Capacity(), 30);
    EXPECT_EQ(list.Items(), items);
    EXPECT_EQ(list.At(24).value, 25);
    EXPECT_EQ(list.Items()[25].value, 0);
    // Asking for less than is held changes neither capacity nor count.
    list.Reserve(5);
    EXPECT_EQ(list.Capacity(), 30);
    EXPECT_EQ(list.Count(), 25);
}

}  // namespace

}  // namespace record_lists_test
