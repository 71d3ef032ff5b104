#include "player/model/packed_block.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

namespace lv6 {

namespace {

// Slot indexes are below 256; this marks "no slot".
constexpr std::int16_t kNoSlot = 0x7FFF;
// Bits resolved by one look-up of the first-level table.
constexpr int kTableBits = 12;
constexpr std::uint32_t kTableMask = (1u << kTableBits) - 1;

// Kinds of a table entry (bits 24-25).
constexpr std::uint32_t kFail = 0;
constexpr std::uint32_t kOne = 1;       // symbol in bits 0-7, length in 16-23
constexpr std::uint32_t kTwo = 2;       // symbols in 0-7 and 8-15, both lengths in 16-23
constexpr std::uint32_t kContinue = 3;  // trie node (at depth kTableBits) in bits 0-23

std::uint32_t Word(const std::uint8_t* p, bool reversed) {
    if (reversed) {
        return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
               (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
    }
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t Load64(const std::uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    } else {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
        return v;
    }
}

// The code of every slot before the first empty one, as a binary trie
// walked in stream order. Each node knows the lowest slot whose code ends
// there, the lowest slot ending anywhere below it and the lowest slot
// ending on the path from the root to it (with that slot's length). The
// first matching slot for the bits ahead is the lowest slot met on the
// walk, and the walk can stop as soon as nothing below can be lower.
class CodeTrie {
public:
    void Reserve(std::size_t nodes) {
        child_.reserve(nodes);
        ending_.reserve(nodes);
    }

    void Insert(std::int16_t slot, int length, const std::uint8_t* code, int codeBytes) {
        if (child_.empty()) AddNode();
        std::int32_t node = 0;
        for (int i = 0; i < length; ++i) {
            const int k = length - 1 - i;
            const int bit = (code[codeBytes - 1 - (k >> 3)] >> (k & 7)) & 1;
            if (child_[node][bit] < 0) {
                const std::int32_t made = AddNode();
                child_[node][bit] = made;
            }
            node = child_[node][bit];
        }
        if (ending_[node] == kNoSlot) ending_[node] = slot;
    }

    // Children are always made after their parents.
    void Finish() {
        if (child_.empty()) AddNode();
        const std::size_t n = child_.size();
        below_.assign(n, kNoSlot);
        best_.assign(n, kNoSlot);
        bestLength_.assign(n, 0);
        depth_.assign(n, 0);
        for (std::size_t i = n; i-- > 0;) {
            for (const std::int32_t c : child_[i]) {
                if (c < 0) continue;
                below_[i] = std::min({below_[i], ending_[c], below_[c]});
            }
        }
        best_[0] = ending_[0];
        for (std::size_t i = 0; i < n; ++i) {
            for (const std::int32_t c : child_[i]) {
                if (c < 0) continue;
                depth_[c] = static_cast<std::uint8_t>(depth_[i] + 1);
                if (ending_[c] < best_[i]) {
                    best_[c] = ending_[c];
                    bestLength_[c] = depth_[c];
                } else {
                    best_[c] = best_[i];
                    bestLength_[c] = bestLength_[i];
                }
            }
        }
    }

    // Walks on from `node` over the bits at start + depth(node) onwards;
    // bits past blockBits do not exist. The winning slot and its length, or
    // kNoSlot.
    std::int16_t Walk(std::int32_t node, const std::uint8_t* block, std::uint64_t blockBits, std::uint64_t start,
                      int& length) const {
        std::int16_t best = best_[node];
        length = bestLength_[node];
        std::uint64_t at = start + depth_[node];
        while (below_[node] < best) {
            if (at >= blockBits) break;
            const int bit = (block[at >> 3] >> (at & 7)) & 1;
            const std::int32_t next = child_[node][bit];
            if (next < 0) break;
            node = next;
            ++at;
            if (ending_[node] < best) {
                best = ending_[node];
                length = depth_[node];
            }
        }
        return best;
    }

    // Fills the first-level table: for every value of the next kTableBits
    // bits, the slot that wins whatever bits follow, or the node to walk on
    // from. `decided` receives how many of the bits the answer depends on.
    void FillTable(std::vector<std::uint32_t>& table, std::vector<std::uint8_t>& decided) const {
        table.assign(std::size_t{1} << kTableBits, 0);
        decided.assign(table.size(), 0);
        Fill(table, decided, 0, 0, 0);
    }

private:
    std::int32_t AddNode() {
        child_.push_back({-1, -1});
        ending_.push_back(kNoSlot);
        return static_cast<std::int32_t>(child_.size() - 1);
    }

    static void Spread(std::vector<std::uint32_t>& table, std::vector<std::uint8_t>& decided, std::uint32_t path, int bits,
                       std::uint32_t entry) {
        for (std::uint32_t x = path; x < table.size(); x += (1u << bits)) {
            table[x] = entry;
            decided[x] = static_cast<std::uint8_t>(bits);
        }
    }

    std::uint32_t Resolved(std::int16_t slot, int length) const {
        return (kOne << 24) | (static_cast<std::uint32_t>(length) << 16) | static_cast<std::uint32_t>(slot);
    }

    void Fill(std::vector<std::uint32_t>& table, std::vector<std::uint8_t>& decided, std::int32_t node, int depth,
              std::uint32_t path) const {
        const std::int16_t best = best_[node];
        if (below_[node] >= best) {
            Spread(table, decided, path, depth, best == kNoSlot ? kFail : Resolved(best, bestLength_[node]));
            return;
        }
        if (depth == kTableBits) {
            table[path] = (kContinue << 24) | static_cast<std::uint32_t>(node);
            decided[path] = kTableBits;
            return;
        }
        for (int bit = 0; bit < 2; ++bit) {
            const std::uint32_t next = path | (static_cast<std::uint32_t>(bit) << depth);
            const std::int32_t c = child_[node][bit];
            if (c < 0) {
                Spread(table, decided, next, depth + 1, best == kNoSlot ? kFail : Resolved(best, bestLength_[node]));
            } else {
                Fill(table, decided, c, depth + 1, next);
            }
        }
    }

    std::vector<std::array<std::int32_t, 2>> child_;
    std::vector<std::int16_t> ending_;
    std::vector<std::int16_t> below_;
    std::vector<std::int16_t> best_;
    std::vector<std::uint8_t> bestLength_;
    std::vector<std::uint8_t> depth_;
};

struct Slot {
    std::uint8_t symbol = 0;
    std::uint8_t length = 0;
    const std::uint8_t* code = nullptr;
};

}  // namespace

bool ReadPackedBlockHeader(const std::uint8_t* header, std::uint64_t blockSize, std::int16_t byteOrderFlag,
                           PackedBlockHeader& out) {
    if (!header || blockSize < kPackedBlockHeaderSize) return false;
    const bool reversed = byteOrderFlag == 1 || byteOrderFlag == 2;
    out.endBit = Word(header, reversed);
    out.tableEnd = Word(header + 4, reversed);
    out.outputSize = Word(header + 8, reversed);
    const std::uint64_t start = static_cast<std::uint64_t>(out.tableEnd) * 8;
    if (out.tableEnd < kPackedBlockHeaderSize || out.tableEnd > blockSize || out.tableEnd > kMaxPackedTableEnd ||
        out.endBit > blockSize * 8)
        return false;
    // Every symbol takes at least one bit before the end bit.
    const std::uint64_t bits = out.endBit > start ? out.endBit - start : 0;
    return out.outputSize <= bits && out.outputSize <= kMaxPackedOutputSize && bits <= std::uint64_t{kMaxPackedOutputSize} * 8;
}

std::uint64_t PackedBlockBytesUsed(const PackedBlockHeader& header, std::uint64_t blockSize) {
    constexpr std::uint64_t kLongestCodeBytes = kMaxPackedCodeLength / 8 + 1;
    return std::min(blockSize, (std::uint64_t{header.endBit} + 7) / 8 + kLongestCodeBytes);
}

bool UnpackHuffmanBlock(const std::uint8_t* block, std::size_t blockSize, std::unique_ptr<std::uint8_t[]>& outData,
                        std::int32_t& outSize, std::int16_t byteOrderFlag) {
    outData.reset();
    outSize = 0;
    PackedBlockHeader header;
    if (!ReadPackedBlockHeader(block, blockSize, byteOrderFlag, header)) return false;
    const std::uint64_t endBit = header.endBit;
    const std::uint64_t tableEnd = header.tableEnd;
    const std::uint64_t declared = header.outputSize;
    const std::uint64_t blockBits = static_cast<std::uint64_t>(blockSize) * 8;
    const std::uint64_t start = tableEnd * 8;

    std::vector<Slot> slots;
    for (std::size_t at = kPackedBlockHeaderSize; at < tableEnd;) {
        if (tableEnd - at < 2) return false;
        Slot slot;
        slot.symbol = block[at];
        slot.length = block[at + 1];
        if (slot.length > kMaxPackedCodeLength) return false;
        const std::size_t codeBytes = slot.length / 8 + 1;
        if (tableEnd - at - 2 < codeBytes) return false;
        slot.code = block + at + 2;
        if (slots.size() == kMaxPackedCodeEntries) return false;
        slots.push_back(slot);
        at += 2 + codeBytes;
    }

    const std::int32_t size = static_cast<std::int32_t>(declared);
    outData.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size) + 2]);
    if (!outData) return false;
    outSize = size;
    std::uint8_t* out = outData.get();
    std::uint8_t* const outEnd = out + size;
    outEnd[0] = 0;
    outEnd[1] = 0;
    if (start >= endBit) return size == 0;

    CodeTrie trie;
    std::size_t active = 0;
    std::size_t nodes = 1;
    while (active < slots.size() && slots[active].length != 0) nodes += slots[active++].length;
    trie.Reserve(nodes);
    for (std::size_t s = 0; s < active; ++s)
        trie.Insert(static_cast<std::int16_t>(s), slots[s].length, slots[s].code, slots[s].length / 8 + 1);
    trie.Finish();

    // First-level table over slot numbers, then over symbols, with two
    // symbols per entry wherever both codes lie within the looked-up bits.
    std::vector<std::uint32_t> table;
    std::vector<std::uint8_t> decided;
    trie.FillTable(table, decided);
    std::vector<std::uint32_t> fast(table.size());
    for (std::size_t x = 0; x < table.size(); ++x) {
        const std::uint32_t e = table[x];
        if ((e >> 24) != kOne) {
            fast[x] = e;
            continue;
        }
        const std::uint32_t first = (e >> 16) & 0xFF;
        const std::uint32_t symbol = slots[e & 0xFF].symbol;
        fast[x] = (kOne << 24) | (first << 16) | symbol;
        if (first >= kTableBits) continue;
        const std::uint32_t rest = static_cast<std::uint32_t>(x) >> first;
        const std::uint32_t e2 = table[rest];
        if ((e2 >> 24) == kOne && decided[rest] <= kTableBits - first) {
            const std::uint32_t second = (e2 >> 16) & 0xFF;
            fast[x] = (kTwo << 24) | ((first + second) << 16) | (static_cast<std::uint32_t>(slots[e2 & 0xFF].symbol) << 8) |
                      symbol;
        }
    }

    std::uint64_t p = start;
    // The fast loop needs 64 bits of block ahead, room for two bytes and
    // the end bit beyond the looked-up bits (so a second symbol is due).
    if (blockBits >= 64 && endBit > kTableBits) {
        const std::uint64_t limit = std::min(blockBits - 64, endBit - kTableBits - 1);
        while (p <= limit && outEnd - out >= 2) {
            const std::uint64_t ahead = Load64(block + (p >> 3)) >> (p & 7);
            const std::uint32_t e = fast[ahead & kTableMask];
            switch (e >> 24) {
            case kTwo:
                out[0] = static_cast<std::uint8_t>(e);
                out[1] = static_cast<std::uint8_t>(e >> 8);
                out += 2;
                p += (e >> 16) & 0xFF;
                break;
            case kOne:
                *out++ = static_cast<std::uint8_t>(e);
                p += (e >> 16) & 0xFF;
                break;
            case kContinue: {
                int length = 0;
                const std::int16_t slot = trie.Walk(static_cast<std::int32_t>(e & 0xFFFFFF), block, blockBits, p, length);
                if (slot == kNoSlot) return false;
                *out++ = slots[slot].symbol;
                p += static_cast<std::uint64_t>(length);
                break;
            }
            default:
                return false;
            }
        }
    }
    while (p < endBit) {
        if (out == outEnd) return false;
        int length = 0;
        const std::int16_t slot = trie.Walk(0, block, blockBits, p, length);
        if (slot == kNoSlot) return false;
        *out++ = slots[slot].symbol;
        p += static_cast<std::uint64_t>(length);
    }
    return out == outEnd;
}

bool UnpackHuffmanBlockToStream(const std::uint8_t* block, std::size_t blockSize, MemoryStream& stream,
                                std::int16_t byteOrderFlag) {
    std::unique_ptr<std::uint8_t[]> data;
    std::int32_t size = 0;
    const bool ok = UnpackHuffmanBlock(block, blockSize, data, size, byteOrderFlag);
    AdoptMemoryStreamBuffer(stream, std::move(data), ok ? size : 0);
    return ok;
}

}  // namespace lv6
