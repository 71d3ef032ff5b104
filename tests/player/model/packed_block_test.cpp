/*
 * Feeds packed blocks to the Huffman block decoder and checks what comes out, or that the block is
 * refused. The blocks are built from a table of codes, a stream of bits and three header words
 * (end bit, table end, output size), so a test can make any one of them disagree with the rest.
 * Most tests go through Decode, which turns the decoder's buffer and size into a string. The
 * header check is also run alone, against block sizes that are only claimed. Refused and random
 * blocks are given to a slow reference decoder as well, and both must agree.
 */
#include "player/model/packed_block.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/player/packed_block_encoder.h"
#include "support/player/packed_block_reference.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace packed_block_test {

namespace {

using namespace lv6;
using lv6test::BitWriter;
using lv6test::BlockHeader;
using lv6test::CodeEntry;

// The outcome of one decode. The text stays empty when the block is refused, so a test that
// compares only the text of a good block also notices a refusal.
struct Decoded {
    bool ok = false;
    std::string text;
    std::int32_t size = 0;
};

// Flag 0 reads the header words least significant byte first, 1 and 2 the other way round. The
// checks in here are EXPECTs because ASSERT can only leave a function that returns void.
Decoded Decode(const std::vector<std::uint8_t>& block, std::int16_t flag = 0) {
    std::unique_ptr<std::uint8_t[]> data;
    Decoded d;
    d.ok = UnpackHuffmanBlock(block.data(), block.size(), data, d.size, flag);
    if (d.ok) {
        // The length comes from the decoded size and not from the first zero byte, since a symbol
        // may itself be zero.
        d.text.assign(reinterpret_cast<const char*>(data.get()), static_cast<std::size_t>(d.size));
        // Two zero bytes follow the output.
        EXPECT_EQ(data[static_cast<std::size_t>(d.size)], 0);
        EXPECT_EQ(data[static_cast<std::size_t>(d.size) + 1], 0);
    }
    return d;
}

// Takes the bits as '0' and '1' characters in stream order: the first character is the first bit
// the decoder meets.
BitWriter Bits(const std::string& bits) {
    BitWriter w;
    w.Put(bits);
    return w;
}

// A block written byte by byte, independently of the test encoder.
TEST(PackedBlockTest, ReadsTheLayoutByteByByte) {
    // The sums behind the header: 12 header bytes and three entries of 3 bytes end the table at
    // 21, and 21 * 8 + 6 stream bits give the end bit 174. The top two bits of the last byte lie
    // past that end.
    const std::vector<std::uint8_t> block = {
        // the table ends at byte 21, so the stream starts at bit 168
        0xAE, 0x00, 0x00, 0x00,  // end bit 174
        0x15, 0x00, 0x00, 0x00,  // table end 21
        0x04, 0x00, 0x00, 0x00,  // output size 4
        'x', 1, 0x01,            // 'x' = 1
        'y', 2, 0x00,            // 'y' = 00
        'z', 2, 0x01,            // 'z' = 01 (most significant bit first)
        // stream bits, least significant first: 1, 00, 01, 1 -> x y z x
        0b00110001,
    };
    const Decoded d = Decode(block);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.text, "xyzx");
    EXPECT_EQ(d.size, 4);
}

TEST(PackedBlockTest, HeaderWordsInTheOtherByteOrder) {
    // The table takes 9 bytes, so it ends at 21, and "abcac" is 0 10 11 0 11, exactly one stream
    // byte. Only the header words depend on the byte order; the entries and the stream are read
    // the same way in both.
    const std::vector<CodeEntry> table = {{'a', "0"}, {'b', "10"}, {'c', "11"}};
    const std::vector<std::uint8_t> data = {'a', 'b', 'c', 'a', 'c'};
    const auto little = lv6test::EncodeBlock(table, data, false);
    const auto big = lv6test::EncodeBlock(table, data, true);
    EXPECT_EQ(Decode(little, 0).text, "abcac");
    EXPECT_EQ(Decode(big, 1).text, "abcac");
    EXPECT_EQ(Decode(big, 2).text, "abcac");
    // Read in the wrong order the table end 21 (0x15) becomes 0x15000000, far past a block of 22
    // bytes, so the mismatch is refused and not decoded into nonsense.
    EXPECT_FALSE(Decode(big, 0).ok);
    EXPECT_FALSE(Decode(little, 1).ok);
}

TEST(PackedBlockTest, FirstMatchingSlotWinsInATableThatIsNotPrefixFree) {
    // "1" is a prefix of "101": the lower slot wins whichever is shorter.
    const std::vector<CodeEntry> longFirst = {{'L', "101"}, {'S', "1"}, {'z', "0"}};
    EXPECT_EQ(Decode(lv6test::BuildBlock(longFirst, Bits("101"), 1)).text, "L");
    EXPECT_EQ(Decode(lv6test::BuildBlock(longFirst, Bits("11"), 2)).text, "SS");
    // At the first bit "100" is not "101", so the search goes on to the slot "1"; the two zeros
    // follow as 'z', and the last bit is an 'S' again.
    EXPECT_EQ(Decode(lv6test::BuildBlock(longFirst, Bits("1001"), 4)).text, "SzzS");
    const std::vector<CodeEntry> shortFirst = {{'S', "1"}, {'L', "101"}, {'z', "0"}};
    // With "1" in the lower slot the same three bits give three symbols, and 'L' can't be reached
    // at all. A decoder that preferred the longest match would answer "L".
    EXPECT_EQ(Decode(lv6test::BuildBlock(shortFirst, Bits("101"), 3)).text, "SzS");
    // Two slots with one code: the first.
    const std::vector<CodeEntry> twice = {{'p', "01"}, {'q', "01"}, {'r', "1"}};
    EXPECT_EQ(Decode(lv6test::BuildBlock(twice, Bits("011"), 2)).text, "pr");
}

TEST(PackedBlockTest, AnEmptySlotEndsTheSearch) {
    // The slot without a code stands between 'a' and 'b', so 'b' is cut off: zeros still decode,
    // but a "1" finds no symbol and the block is refused.
    const std::vector<CodeEntry> table = {{'a', "00"}, {'-', ""}, {'b', "1"}};
    EXPECT_EQ(Decode(lv6test::BuildBlock(table, Bits("0000"), 2)).text, "aa");
    EXPECT_FALSE(Decode(lv6test::BuildBlock(table, Bits("1"), 1)).ok);
    // An empty first slot: no symbol at all.
    const std::vector<CodeEntry> none = {{'-', ""}, {'b', "1"}};
    EXPECT_FALSE(Decode(lv6test::BuildBlock(none, Bits("1"), 1)).ok);
    // With no bits to read no symbol is looked up, so even a table that offers none gives a good,
    // empty block.
    EXPECT_TRUE(Decode(lv6test::BuildBlock(none, Bits(""), 0)).ok);
}

TEST(PackedBlockTest, CodeBytesAreLengthOverEightPlusOne) {
    // An entry is the symbol, the code's length in bits and then length / 8 + 1 code bytes, most
    // significant byte first. Lengths 7, 8 and 16 give 1, 2 and 3 bytes, so a whole multiple of 8
    // always has one byte to spare, at the front.
    const std::vector<std::uint8_t> seven = lv6test::TableBytes({{'s', "1011001"}});
    EXPECT_EQ(seven, (std::vector<std::uint8_t>{'s', 7, 0b1011001}));
    // A code of 8 bits carries a leading zero byte.
    const std::vector<std::uint8_t> eight = lv6test::TableBytes({{'e', "10110011"}});
    EXPECT_EQ(eight, (std::vector<std::uint8_t>{'e', 8, 0x00, 0xB3}));
    const std::vector<std::uint8_t> sixteen = lv6test::TableBytes({{'x', "1000000000000001"}});
    EXPECT_EQ(sixteen, (std::vector<std::uint8_t>{'x', 16, 0x00, 0x80, 0x01}));

    // Mixes lengths on both sides of a byte, so codes start at odd positions: after the 8 bits of
    // 'e' and the one bit of 'o', the 16 bits of 'x' begin at stream bit 9.
    const std::vector<CodeEntry> table = {{'e', "10110011"}, {'x', "1000000000000001"}, {'o', "0"}};
    EXPECT_EQ(Decode(lv6test::BuildBlock(table, Bits("10110011" "0" "1000000000000001" "10110011"), 4)).text, "eoxe");
}

TEST(PackedBlockTest, EmptyTables) {
    // A table end of 12: no entries. With no bits to read the block is empty.
    BlockHeader h{96, 12, 0};
    EXPECT_TRUE(Decode(lv6test::BuildBlockWithHeader(h, {}, Bits(""))).ok);
    // An end bit before the table end counts as no bits to read, not as a damaged header, as long
    // as the output size is 0.
    h.endBit = 0;
    EXPECT_TRUE(Decode(lv6test::BuildBlockWithHeader(h, {}, Bits(""))).ok);
    // Any bit to read fails on the first symbol.
    h.endBit = 97;
    EXPECT_FALSE(Decode(lv6test::BuildBlockWithHeader(h, {}, Bits("1"))).ok);
}

// A block that must be refused, with the words printed when it is not.
struct Malformed {
    const char* what;
    std::vector<std::uint8_t> block;
};

TEST(PackedBlockTest, RefusesBlocksThatDoNotHoldTogether) {
    // Two entries of 3 bytes after the 12 header bytes end this table at 18, so its stream starts
    // at bit 18 * 8. The cases below count from there.
    const std::vector<CodeEntry> table = {{'a', "0"}, {'b', "1"}};
    auto withHeader = [&](std::uint32_t endBit, std::uint32_t tableEnd, std::uint32_t size,
                          const std::vector<CodeEntry>& t, const std::string& bits) {
        return lv6test::BuildBlockWithHeader({endBit, tableEnd, size}, t, Bits(bits));
    };
    std::vector<CodeEntry> tooMany;
    // The 257th symbol wraps round to 0. Repeated symbols and codes are allowed in a table, so the
    // number of entries is what gets this one refused.
    for (int i = 0; i < 257; ++i) tooMany.push_back({static_cast<std::uint8_t>(i), "1"});
    // The long code takes 160 / 8 + 1 = 21 bytes, which puts the table end at 12 + 23 + 3 = 38.
    // The stream uses only 'a', so the refusal must come from reading the table and not from a
    // symbol.
    std::vector<CodeEntry> longCode = {{'l', std::string(160, '1')}, {'a', "0"}};
    const std::size_t tooManyEnd = 12 + lv6test::TableBytes(tooMany).size();
    const std::size_t longEnd = 12 + lv6test::TableBytes(longCode).size();
    // Each case breaks one rule and keeps the others where it can. For fewer symbols than the
    // output size, 4 bits could give 3 symbols and pass the header check, but the 2-bit codes give
    // only 2. In the last case the table ends at 19 and one stream byte follows: 'b' takes a bit,
    // and the 7 left start an 8-bit code whose last bit would lie outside the block.
    const std::vector<Malformed> cases = {
        {"shorter than the header", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"table end inside the header", withHeader(8 * 11 + 2, 11, 2, {}, "01")},
        {"table end past the block", withHeader(200, 40, 1, table, "0")},
        {"end bit past the block", withHeader(18 * 8 + 9, 18, 2, table, "01")},
        {"a code longer than 159 bits", withHeader(static_cast<std::uint32_t>(longEnd * 8 + 1),
                                                   static_cast<std::uint32_t>(longEnd), 1, longCode, "0")},
        {"more than 256 entries", withHeader(static_cast<std::uint32_t>(tooManyEnd * 8 + 1),
                                             static_cast<std::uint32_t>(tooManyEnd), 1, tooMany, "1")},
        {"an entry crossing the table end", withHeader(17 * 8 + 2, 17, 2, table, "01")},
        {"more output than the bits can give", withHeader(18 * 8 + 2, 18, 3, table, "01")},
        {"an output size past 32 bits", withHeader(18 * 8 + 2, 18, 0xFFFFFFFFu, table, "01")},
        {"more symbols than the output size", withHeader(18 * 8 + 3, 18, 2, table, "011")},
        {"fewer symbols than the output size", withHeader(18 * 8 + 4, 18, 3, {{'a', "00"}, {'b', "01"}}, "0001")},
        {"a code that matches no slot", withHeader(18 * 8 + 2, 18, 1, {{'a', "00"}, {'b', "01"}}, "10")},
        // The second code would need a bit past the block (a zero would match).
        {"a code running past the block", withHeader(20 * 8, 19, 2, {{'a', "00000100"}, {'b', "1"}}, "10000010")},
    };
    for (const Malformed& c : cases) {
        std::unique_ptr<std::uint8_t[]> data;
        std::int32_t size = -1;
        EXPECT_FALSE(UnpackHuffmanBlock(c.block.data(), c.block.size(), data, size, 0)) << c.what;
        EXPECT_FALSE(lv6test::ReferenceUnpack(c.block.data(), c.block.size(), 0).ok) << c.what;
    }
    // No block at all is refused too. The two temporaries only supply something for the output
    // references to bind to; they live until the call's full expression ends.
    EXPECT_FALSE(UnpackHuffmanBlock(nullptr, 0, *std::make_unique<std::unique_ptr<std::uint8_t[]>>(),
                                    *std::make_unique<std::int32_t>(), 0));
}

// The header is checked alone, before a block is read: against the size of
// the block that would follow it and against the ceiling.
TEST(PackedBlockTest, HeaderIsCheckedAgainstTheBlockSizeAndTheCeiling) {
    struct Case {
        const char* what;
        BlockHeader header;
        std::uint64_t blockSize;
        bool fits;
        std::uint64_t used;
    };
    // Larger than the ceilings tested below, so that those ceilings and not the block size decide
    // the refusals.
    constexpr std::uint64_t kLarge = 600ull * 1024 * 1024;
    // The bytes used are the end bit rounded up to a byte plus 20, but no more than the block has.
    // End bit 146 gives 19, so a block of 19 uses 19 and one of 1000 uses 39. Twenty bytes have
    // room for a code of 159 bits, the longest allowed, that starts just before the end bit and
    // runs on past it.
    const std::vector<Case> cases = {
        {"a block of its own size", {18 * 8 + 2, 18, 2}, 19, true, 19},
        {"bytes after the end bit are not read", {18 * 8 + 2, 18, 2}, 1000, true, 19 + 20},
        {"no output from no bits", {12 * 8, 12, 0}, 12, true, 12},
        {"table end inside the header", {200, 11, 1}, 100, false, 0},
        {"table end past the block", {200, 101, 1}, 100, false, 0},
        {"table end past any table", {kMaxPackedTableEnd * 8 + 8, kMaxPackedTableEnd + 1, 1}, kLarge, false, 0},
        {"end bit past the block", {100 * 8 + 1, 12, 1}, 100, false, 0},
        {"more output than bits", {12 * 8 + 7, 12, 8}, 100, false, 0},
        {"output past the ceiling", {12 * 8 + kMaxPackedOutputSize + 1, 12, kMaxPackedOutputSize + 1}, kLarge, false, 0},
        {"output at the ceiling", {12 * 8 + kMaxPackedOutputSize, 12, kMaxPackedOutputSize}, kLarge, true,
         12 + kMaxPackedOutputSize / 8 + 20},
        {"bits past the ceiling", {static_cast<std::uint32_t>(12 * 8 + std::uint64_t{kMaxPackedOutputSize} * 8 + 8), 12, 5},
         kLarge, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool big : {false, true}) {
            // Only the header bytes exist here, while c.blockSize is the size claimed for the
            // block. The check must therefore decide from the header words and the number alone,
            // without touching a table or a stream.
            const auto block = lv6test::BuildBlockWithHeader(c.header, {}, BitWriter(), big);
            PackedBlockHeader read;
            ASSERT_EQ(ReadPackedBlockHeader(block.data(), c.blockSize, big ? 1 : 0, read), c.fits);
            // A refused header has nothing more to compare; the test doesn't rely on what is left
            // in `read`.
            if (!c.fits) continue;
            EXPECT_EQ(read.endBit, c.header.endBit);
            EXPECT_EQ(read.tableEnd, c.header.tableEnd);
            EXPECT_EQ(read.outputSize, c.header.outputSize);
            EXPECT_EQ(PackedBlockBytesUsed(read, c.blockSize), c.used);
        }
    }
}

// An output size past the ceiling is refused even where the block has the
// bits to give it, before its buffer is taken.
TEST(PackedBlockTest, OutputPastTheCeilingIsRefused) {
    const std::uint32_t count = kMaxPackedOutputSize + 1;
    // The table end is known only once the table has been written, so the first two header words
    // are zeros for now. They are overwritten below.
    const auto head = lv6test::BuildBlockWithHeader({0, 0, count}, {{'a', "0"}}, Bits(""));
    const auto tableEnd = static_cast<std::uint32_t>(head.size());
    // Zero bits, each an 'a', enough for the output; calloc leaves the pages
    // untouched until read.
    const std::size_t blockSize = tableEnd + (count + 7) / 8;
    const std::unique_ptr<std::uint8_t, decltype(&std::free)> block(
        static_cast<std::uint8_t*>(std::calloc(blockSize, 1)), &std::free);
    ASSERT_NE(block, nullptr);
    std::copy(head.begin(), head.end(), block.get());
    // One bit for each 'a' puts the end bit exactly `count` bits after the table, so the header
    // agrees with itself and with the block: the ceiling is the one rule it breaks.
    const std::uint32_t words[3] = {tableEnd * 8 + count, tableEnd, count};
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 4; ++i) block.get()[4 * w + i] = static_cast<std::uint8_t>(words[w] >> (8 * i));
    std::unique_ptr<std::uint8_t[]> data;
    std::int32_t size = -1;
    EXPECT_FALSE(UnpackHuffmanBlock(block.get(), blockSize, data, size, 0));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
}

TEST(PackedBlockTest, RefusedHeaderLeavesNoBuffer) {
    const auto block = lv6test::BuildBlockWithHeader({200, 40, 1}, {{'a', "0"}}, Bits("0"));
    // Starts with a buffer and a size from elsewhere, to show that a refusal drops the old buffer
    // and sets the size to 0 instead of leaving both as they were.
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[3]);
    std::int32_t size = 77;
    EXPECT_FALSE(UnpackHuffmanBlock(block.data(), block.size(), data, size, 0));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
    MemoryStream stream;
    EXPECT_FALSE(UnpackHuffmanBlockToStream(block.data(), block.size(), stream, 0));
    EXPECT_TRUE(IsMemoryStreamEmpty(stream));
}

TEST(PackedBlockTest, DecodesIntoAStream) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "Ecran " + std::to_string(i % 37) + "; ";
    const std::vector<std::uint8_t> data(text.begin(), text.end());
    const auto block = lv6test::EncodeBlock(lv6test::HuffmanTableFor(data), data);
    MemoryStream stream;
    ASSERT_TRUE(UnpackHuffmanBlockToStream(block.data(), block.size(), stream, 0));
    // The stream holds the text alone: the two zero bytes after the decoded output are not counted
    // in its size. It stands at the start, ready to be read.
    EXPECT_EQ(stream.size, static_cast<std::int32_t>(text.size()));
    EXPECT_EQ(stream.readPosition, 0);
    std::string back(text.size(), '\0');
    ASSERT_EQ(ReadMemoryStream(stream, stream.size, back.data()), 0);
    EXPECT_EQ(back, text);
}

// Random tables of every kind (prefix-free or not, empty slots, long codes
// on both sides of the first look-up's width), random and encoded streams:
// the decoder answers what the slot-by-slot reference answers.
TEST(PackedBlockTest, AgreesWithTheReferenceDecoderOnRandomTables) {
    // A constant seed makes a failing round come back on the next run; the messages below give its
    // number.
    std::mt19937 rng(20240611);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int successes = 0;
    for (int round = 0; round < 1500; ++round) {
        // One table in ten is large, up to the limit of 256 entries, and about one in six may have
        // codes up to the limit of 159 bits. The rest stay small, so that random bits often match
        // something.
        const int slots = uniform(0, 9) == 0 ? uniform(100, 256) : uniform(1, 24);
        const int maxLength = uniform(0, 5) == 0 ? uniform(20, 159) : uniform(1, 16);
        std::vector<CodeEntry> table;
        for (int s = 0; s < slots; ++s) {
            CodeEntry e;
            e.symbol = static_cast<std::uint8_t>(uniform(0, 255));
            // About one slot in 41 has no code, which hides every slot after it from the search.
            const int length = uniform(0, 40) == 0 ? 0 : uniform(1, maxLength);
            for (int i = 0; i < length; ++i) e.bits += static_cast<char>('0' + uniform(0, 1));
            table.push_back(e);
        }
        if (round % 3 == 0) {
            // A prefix-free table most of whose streams decode.
            std::vector<std::uint8_t> sample;
            const int distinct = uniform(1, 40);
            for (int i = 0; i < 400; ++i) sample.push_back(static_cast<std::uint8_t>(uniform(0, distinct)));
            table = lv6test::HuffmanTableFor(sample);
        }
        BitWriter stream;
        // Half the streams are short, or even empty, and half are long enough for many symbols in
        // a row.
        const int symbols = uniform(0, 1) ? uniform(0, 30) : uniform(100, 3000);
        for (int i = 0; i < symbols; ++i) {
            const CodeEntry& e = table[static_cast<std::size_t>(uniform(0, static_cast<int>(table.size()) - 1))];
            // About one time in eight a stray bit takes the place of a code, so what follows is
            // read out of step and may match other slots or none.
            if (uniform(0, 7) == 0) {
                stream.PutBit(uniform(0, 1));
            } else {
                stream.Put(e.bits);
            }
        }
        for (int i = uniform(0, 2); i > 0; --i) stream.PutBit(uniform(0, 1));
        // First the reference finds how many symbols come out; then both
        // decode with that output size, and with one more and one less.
        const std::uint32_t bits = static_cast<std::uint32_t>(stream.BitCount());
        // A code takes at least one bit, so the bit count is the most symbols the stream can give
        // and passes the header check. The size will often be wrong and the probe refused, but
        // `produced` is used either way.
        const auto probe = lv6test::BuildBlock(table, stream, bits);
        const auto counted = lv6test::ReferenceUnpack(probe.data(), probe.size(), 0);
        const std::uint32_t produced = static_cast<std::uint32_t>(counted.produced);
        // Trailing bytes after the stream let codes run past the end bit.
        const bool padded = uniform(0, 1) == 1;
        // With padding a last code may be completed from the bytes after the end bit, so the
        // larger size is not always wrong. The answer expected is therefore asked of the reference
        // for each size.
        for (const std::uint32_t size : {produced, produced + 1, produced > 0 ? produced - 1 : 0u}) {
            auto block = lv6test::BuildBlock(table, stream, size, round % 2 == 1);
            if (padded) block.insert(block.end(), 9, static_cast<std::uint8_t>(uniform(0, 255)));
            const std::int16_t flag = round % 2 == 1 ? 1 : 0;
            const auto expected = lv6test::ReferenceUnpack(block.data(), block.size(), flag);
            const Decoded got = Decode(block, flag);
            ASSERT_EQ(got.ok, expected.ok) << "round " << round << " size " << size;
            if (expected.ok) {
                ++successes;
                ASSERT_EQ(got.text, std::string(expected.output.begin(), expected.output.end())) << "round " << round;
            }
        }
    }
    // The rounds must reach the decoding itself, not only the refusals.
    EXPECT_GT(successes, 600);
}

TEST(PackedBlockTest, LargeBlockRoundTrip) {
    std::mt19937 rng(7);
    std::vector<std::uint8_t> data;
    // Small values are far more frequent than large ones, which spreads the code lengths widely.
    // Values are capped at 255, since a larger one would wrap round to a frequent small byte.
    std::geometric_distribution<int> skew(0.08);
    for (int i = 0; i < 300000; ++i) data.push_back(static_cast<std::uint8_t>(std::min(skew(rng), 255)));
    const auto block = lv6test::EncodeBlock(lv6test::HuffmanTableFor(data), data);
    const Decoded d = Decode(block);
    ASSERT_TRUE(d.ok);
    // The text holds char, which may be signed: the byte 200 would then compare as -56, so it is
    // cast back first.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), d.text.begin(), d.text.end(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

}  // namespace

}  // namespace packed_block_test
