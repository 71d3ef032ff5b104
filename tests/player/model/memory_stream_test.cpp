#include "player/model/memory_stream.h"

#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

// Its own namespace: the player's model tests are compiled as one batch.
namespace memory_stream_test {

namespace {

using namespace lv6;

std::string Contents(const MemoryStream& s) { return std::string(reinterpret_cast<const char*>(s.data.get()), s.size); }

TEST(MemoryStreamTest, GrowsToSizePlusTwiceTheWrite) {
    MemoryStream s;
    EXPECT_TRUE(IsMemoryStreamEmpty(s));
    EXPECT_EQ(WriteMemoryStream(s, 3, "abc"), 0);
    EXPECT_EQ(s.size, 3);
    EXPECT_EQ(s.capacity, 6);
    EXPECT_EQ(WriteMemoryStream(s, 5, "defgh"), 0);
    EXPECT_EQ(s.size, 8);
    EXPECT_EQ(s.capacity, 13);
    EXPECT_EQ(Contents(s), "abcdefgh");
    // Fits: no growth.
    EXPECT_EQ(WriteMemoryStream(s, 5, "ijklm"), 0);
    EXPECT_EQ(s.capacity, 13);
    EXPECT_EQ(Contents(s), "abcdefghijklm");
    EXPECT_FALSE(IsMemoryStreamEmpty(s));
}

TEST(MemoryStreamTest, ManySmallWritesKeepTheCapacityRuleButMoveTheBytesRarely) {
    // Two-byte writes, as a snapshot writes an object's child ids: the
    // capacity follows size + 2 x count, while the bytes move only when the
    // buffer doubles.
    MemoryStream s;
    std::string expected;
    std::int32_t capacity = 0;
    int moves = 0;
    const std::uint8_t* buffer = nullptr;
    for (int i = 0; i < 5000; ++i) {
        const char two[2] = {static_cast<char>('a' + i % 26), static_cast<char>(i % 256)};
        if (s.size + 2 > capacity) capacity = s.size + 4;
        ASSERT_EQ(WriteMemoryStream(s, 2, two), 0);
        expected.append(two, 2);
        ASSERT_EQ(s.capacity, capacity) << i;
        if (s.data.get() != buffer) ++moves;
        buffer = s.data.get();
    }
    EXPECT_EQ(Contents(s), expected);
    EXPECT_LE(moves, 16);
    // A stream reset and written again starts from the rule's first step.
    ResetMemoryStream(s);
    EXPECT_EQ(WriteMemoryStream(s, 3, "abc"), 0);
    EXPECT_EQ(s.capacity, 6);
}

TEST(MemoryStreamTest, ShortReadCopiesNothingAndKeepsThePosition) {
    MemoryStream s;
    ASSERT_EQ(WriteMemoryStream(s, 6, "123456"), 0);
    char buf[8] = "xxxxxxx";
    EXPECT_EQ(ReadMemoryStream(s, 2, buf), 0);
    EXPECT_EQ(std::string(buf, 2), "12");
    EXPECT_EQ(s.readPosition, 2);
    std::memcpy(buf, "xxxxxxx", 8);
    EXPECT_EQ(ReadMemoryStream(s, 5, buf), 1);
    EXPECT_EQ(s.readPosition, 2);
    EXPECT_STREQ(buf, "xxxxxxx");
    EXPECT_EQ(MemoryStreamRemaining(s), 4);
    EXPECT_EQ(ReadMemoryStream(s, 4, buf), 0);
    EXPECT_EQ(std::string(buf, 4), "3456");
    EXPECT_EQ(s.readPosition, s.size);
    EXPECT_EQ(ReadMemoryStream(s, 1, buf), 1);
    EXPECT_EQ(s.readPosition, s.size);
    EXPECT_EQ(ReadMemoryStream(s, 0, buf), 0);
}

TEST(MemoryStreamTest, RefusedWritesKeepWhatTheStreamHolds) {
    MemoryStream s;
    ASSERT_EQ(WriteMemoryStream(s, 4, "keep"), 0);
    EXPECT_EQ(WriteMemoryStream(s, -1, "x"), 1);
    // Growing by twice this count passes the 32-bit limit.
    static const char big = 0;
    EXPECT_EQ(WriteMemoryStream(s, 0x40000000, &big), 1);
    EXPECT_EQ(Contents(s), "keep");
    EXPECT_EQ(WriteMemoryStream(s, 2, "!!"), 0);
    EXPECT_EQ(Contents(s), "keep!!");
    // Nothing to write succeeds, even on an empty stream.
    MemoryStream empty;
    EXPECT_EQ(WriteMemoryStream(empty, 0, nullptr), 0);
    EXPECT_TRUE(IsMemoryStreamEmpty(empty));
    char c;
    EXPECT_EQ(ReadMemoryStream(empty, 1, &c), 1);
    EXPECT_EQ(ReadMemoryStream(s, -1, &c), 1);
}

TEST(MemoryStreamTest, ResetAndAdoptedBuffers) {
    MemoryStream s;
    ASSERT_EQ(WriteMemoryStream(s, 3, "abc"), 0);
    char c;
    ASSERT_EQ(ReadMemoryStream(s, 1, &c), 0);
    ResetMemoryStream(s);
    EXPECT_EQ(s.size, 0);
    EXPECT_EQ(s.capacity, 0);
    EXPECT_EQ(s.readPosition, 0);
    EXPECT_EQ(s.data, nullptr);

    std::unique_ptr<std::uint8_t[]> decoded(new std::uint8_t[5]{'d', 'a', 't', 'a', 0});
    AdoptMemoryStreamBuffer(s, std::move(decoded), 4);
    EXPECT_EQ(s.size, 4);
    EXPECT_EQ(s.capacity, 0);
    char buf[4];
    ASSERT_EQ(ReadMemoryStream(s, 4, buf), 0);
    EXPECT_EQ(std::string(buf, 4), "data");
    // A write after an adopted buffer keeps its bytes.
    ASSERT_EQ(WriteMemoryStream(s, 2, "++"), 0);
    EXPECT_EQ(s.capacity, 8);
    EXPECT_EQ(Contents(s), "data++");

    MemoryStream moved(std::move(s));
    EXPECT_EQ(Contents(moved), "data++");
    EXPECT_EQ(s.size, 0);
    EXPECT_EQ(s.data, nullptr);
}

}  // namespace

}  // namespace memory_stream_test
