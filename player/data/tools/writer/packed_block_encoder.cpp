/*
 * Packs bytes with a code table and lays the result out as one block: three header words, the
 * table, then the bit stream. HuffmanTableFor makes a table from the data, EncodeBlock turns the
 * data into bits through BitWriter, and BuildBlock works out the header and has
 * BuildBlockWithHeader join the parts. The same table must go to the encoding and into the block,
 * or the bits cannot be read back with it.
 */
#include "player/data/tools/writer/packed_block_encoder.h"

#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <stdexcept>

namespace lv6write {

// A new byte is opened when the count stands on a multiple of 8, so bytes_ holds just the bytes
// begun and the last one is where bits go.
void BitWriter::PutBit(int bit) {
    if ((bitCount_ & 7) == 0) bytes_.push_back(0);
    if (bit) bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (1u << (bitCount_ & 7)));
    ++bitCount_;
}

void BitWriter::Put(const std::string& bits) {
    // Any character other than '1' goes in as a 0 bit.
    for (const char c : bits) PutBit(c == '1');
}

void BitWriter::PutValue(std::uint64_t value, int count) {
    // Bits go in most significant first, the stream fills each byte from its
    // least significant bit: reverse the code, then write it in one go.
    std::uint64_t reversed = 0;
    // The value 6 in 3 bits (110) becomes 011, that is 3; taken from its low end, the stream gets
    // 1, 1, 0.
    for (int i = 0; i < count; ++i) reversed |= ((value >> (count - 1 - i)) & 1u) << i;
    int done = 0;
    while (done < count) {
        const int used = static_cast<int>(bitCount_ & 7);
        if (used == 0) bytes_.push_back(0);
        const int room = 8 - used;
        // Takes what fits in the open byte: with 6 bits used and 5 to write, 2 go in here and the
        // other 3 open the next byte.
        const int n = std::min(room, count - done);
        const std::uint64_t chunk = (reversed >> done) & ((1u << n) - 1);
        bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (chunk << used));
        bitCount_ += static_cast<std::uint64_t>(n);
        done += n;
    }
}

std::vector<std::uint8_t> TableBytes(const std::vector<CodeEntry>& table) {
    std::vector<std::uint8_t> out;
    for (const CodeEntry& e : table) {
        const int length = e.Length();
        // Always at least one byte, and one more than needed at multiples of 8: a length of 3
        // takes 1 byte, a length of 8 takes 2, the first of them zero.
        const int bytes = length / 8 + 1;
        out.push_back(e.symbol);
        out.push_back(static_cast<std::uint8_t>(length));
        std::vector<std::uint8_t> code(static_cast<std::size_t>(bytes), 0);
        // Right-aligned, most significant byte first: bit k of the code (k = 0
        // the last bit of the stream order) is bit k % 8 of byte bytes-1-k/8.
        const int n = static_cast<int>(e.bits.size());
        // For "110" the characters land on bits 2, 1 and 0, giving the byte 0x06.
        for (int i = 0; i < n && i < bytes * 8; ++i) {
            const int k = n - 1 - i;
            if (e.bits[static_cast<std::size_t>(i)] == '1')
                code[static_cast<std::size_t>(bytes - 1 - k / 8)] |= static_cast<std::uint8_t>(1u << (k % 8));
        }
        out.insert(out.end(), code.begin(), code.end());
    }
    return out;
}

namespace {

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

}  // namespace

// The header words are written without being checked against the table or the stream, so a caller
// can store ones that do not match.
std::vector<std::uint8_t> BuildBlockWithHeader(const BlockHeader& header, const std::vector<CodeEntry>& table,
                                               const BitWriter& stream, bool bigEndian) {
    std::vector<std::uint8_t> out;
    PutWord(out, header.endBit, bigEndian);
    PutWord(out, header.tableEnd, bigEndian);
    PutWord(out, header.outputSize, bigEndian);
    const std::vector<std::uint8_t> entries = TableBytes(table);
    out.insert(out.end(), entries.begin(), entries.end());
    out.insert(out.end(), stream.Bytes().begin(), stream.Bytes().end());
    return out;
}

std::vector<std::uint8_t> BuildBlock(const std::vector<CodeEntry>& table, const BitWriter& stream,
                                     std::uint32_t outputSize, bool bigEndian) {
    // The table's end is in bytes and the stream's end in bits, both counted from the start of the
    // block. One entry of 3 bytes and 10 stream bits give 12 + 3 = 15 and 15 * 8 + 10 = 130.
    const std::size_t tableEnd = 12 + TableBytes(table).size();
    BlockHeader header;
    header.tableEnd = static_cast<std::uint32_t>(tableEnd);
    header.endBit = static_cast<std::uint32_t>(tableEnd * 8 + stream.BitCount());
    header.outputSize = outputSize;
    return BuildBlockWithHeader(header, table, stream, bigEndian);
}

// Throws std::invalid_argument at a byte that has no entry; empty data gives a block with the
// table and no stream.
std::vector<std::uint8_t> EncodeBlock(const std::vector<CodeEntry>& table, std::span<const std::uint8_t> data,
                                      bool bigEndian) {
    std::array<int, 256> slotOf;
    slotOf.fill(-1);
    // Goes backwards so that the first entry of a symbol is the last one stored, and wins.
    for (std::size_t s = table.size(); s-- > 0;) slotOf[table[s].symbol] = static_cast<int>(s);
    // Codes of up to 57 bits go in as numbers, longer ones bit by bit.
    std::array<std::uint64_t, 256> value{};
    for (std::size_t s = 0; s < table.size(); ++s) {
        std::uint64_t v = 0;
        for (const char c : table[s].bits) v = (v << 1) | (c == '1' ? 1u : 0u);
        value[table[s].symbol] = v;
    }
    BitWriter stream;
    for (const std::uint8_t byte : data) {
        const int slot = slotOf[byte];
        if (slot < 0) throw std::invalid_argument("no code for a byte of the data");
        const CodeEntry& e = table[static_cast<std::size_t>(slot)];
        // The limit is PutValue's own; past it the code's characters are written directly.
        if (e.bits.size() <= 57) {
            stream.PutValue(value[byte], static_cast<int>(e.bits.size()));
        } else {
            stream.Put(e.bits);
        }
    }
    return BuildBlock(table, stream, static_cast<std::uint32_t>(data.size()), bigEndian);
}

std::vector<CodeEntry> HuffmanTableFor(std::span<const std::uint8_t> data) {
    std::array<std::uint64_t, 256> counts{};
    for (const std::uint8_t b : data) ++counts[b];
    struct Node {
        // A leaf has its byte in `symbol` and no children; a joined node has -1 there, which is
        // how the walk tells them apart.
        std::uint64_t weight;
        int left, right, symbol;
    };
    std::vector<Node> nodes;
    using Item = std::pair<std::uint64_t, int>;
    // std::greater puts the lightest node on top. Equal weights are settled by node index, so the
    // same data gives the same tree.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    for (int s = 0; s < 256; ++s) {
        if (counts[static_cast<std::size_t>(s)] == 0) continue;
        nodes.push_back({counts[static_cast<std::size_t>(s)], -1, -1, s});
        queue.push({nodes.back().weight, static_cast<int>(nodes.size() - 1)});
    }
    std::vector<CodeEntry> table;
    if (nodes.empty()) return table;
    // A lone leaf would be the root and get an empty code, leaving no bits in the stream for its
    // bytes.
    if (nodes.size() == 1) {
        table.push_back({static_cast<std::uint8_t>(nodes[0].symbol), "0"});
        return table;
    }
    // For "aaabbc", c (1) and b (2) are joined into a node of 3, then a (3) with that node. The
    // codes come out as a "0", c "10", b "11".
    while (queue.size() > 1) {
        const Item a = queue.top();
        queue.pop();
        const Item b = queue.top();
        queue.pop();
        nodes.push_back({a.first + b.first, a.second, b.second, -1});
        queue.push({nodes.back().weight, static_cast<int>(nodes.size() - 1)});
    }
    // Walk the tree; the most frequent symbols come out with the shortest
    // codes, and the table lists them first.
    std::vector<std::pair<int, std::string>> stack{{queue.top().second, ""}};
    while (!stack.empty()) {
        auto [index, code] = stack.back();
        stack.pop_back();
        const Node& n = nodes[static_cast<std::size_t>(index)];
        if (n.symbol >= 0) {
            table.push_back({static_cast<std::uint8_t>(n.symbol), code});
            continue;
        }
        stack.push_back({n.left, code + "0"});
        stack.push_back({n.right, code + "1"});
    }
    // Stable, so codes of equal length stay in the order of the walk: b before c in the example
    // above.
    std::stable_sort(table.begin(), table.end(),
                     [](const CodeEntry& a, const CodeEntry& b) { return a.bits.size() < b.bits.size(); });
    return table;
}

}  // namespace lv6write
