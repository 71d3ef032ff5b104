// Decodes a 20 MB packed block built by the test encoder and inflates the
// same bytes compressed by zlib, in the same run, and prints the output
// throughput of both. Usage: bench-packed-block [megabytes] [runs]

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "goal.h"
#include "player/model/packed_block.h"
#include "support/player/packed_block_encoder.h"

namespace {

// Text shaped like a scenario's names, scripts and numbers: words drawn
// with a skewed frequency, separated by blanks, punctuation and line ends.
std::vector<std::uint8_t> MakeData(std::size_t size) {
    // The generator is seeded with a constant, so repeated runs of one build pack the same text
    // and their sizes can be compared.
    std::mt19937 rng(1234);
    std::vector<std::string> words;
    const std::string letters = "etaoinshrdlucmfwypvbgkjqxz";
    std::geometric_distribution<int> letter(0.18);
    std::uniform_int_distribution<int> length(2, 9);
    for (int i = 0; i < 3000; ++i) {
        std::string w;
        // The letters stand roughly from frequent to rare, and the geometric draw favours the
        // front: the first comes up 18% of the time, the second about 15%. Draws past the end are
        // clamped to the last letter, index 25.
        for (int n = length(rng); n > 0; --n) w += letters[static_cast<std::size_t>(std::min(letter(rng), 25))];
        if (i % 7 == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');
        words.push_back(w);
    }
    // The same skew for words: the mean index is about 249 of 3,000, so a few hundred words make
    // up much of the text and give zlib repeats to find.
    std::geometric_distribution<int> pick(0.004);
    std::uniform_int_distribution<int> any(0, 99);
    std::vector<std::uint8_t> data;
    data.reserve(size);
    while (data.size() < size) {
        const std::string& w = words[static_cast<std::size_t>(std::min(pick(rng), 2999))];
        data.insert(data.end(), w.begin(), w.end());
        // One draw from 0 to 99 picks what follows the word: a blank in 70% of cases, and a
        // number, a line end or a punctuation mark in 10% each. In the last case r is 90 to 99, so
        // r % 8 reaches all eight marks; 96 gives the first.
        const int r = any(rng);
        if (r < 70) {
            data.push_back(' ');
        } else if (r < 80) {
            const std::string n = std::to_string(any(rng) * 37);
            data.push_back(' ');
            data.insert(data.end(), n.begin(), n.end());
            data.push_back(' ');
        } else if (r < 90) {
            data.push_back('\r');
        } else {
            data.push_back(static_cast<std::uint8_t>("_;.,()=+"[r % 8]));
        }
    }
    // The last word or separator may run past the wanted size, so the excess is cut off.
    data.resize(size);
    return data;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& data, int strategy) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, strategy);
    // The bound covers the worst case, so a single call with Z_FINISH is enough to write the whole
    // stream; the buffer is then cut to the bytes written.
    std::vector<std::uint8_t> out(deflateBound(&z, data.size()));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Best time of `runs` inflations; false when the output differs.
bool TimeInflate(const std::vector<std::uint8_t>& packed, const std::vector<std::uint8_t>& data, int runs, double& best) {
    std::vector<std::uint8_t> out(data.size());
    best = 1e9;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = Clock::now();
        // Set again for every run, because uncompress takes the buffer's capacity here and
        // overwrites it with the size it produced.
        uLongf outSize = static_cast<uLongf>(out.size());
        const int rc = uncompress(out.data(), &outSize, packed.data(), static_cast<uLong>(packed.size()));
        // The time is taken before the comparison, so checking the bytes does not count.
        best = std::min(best, Seconds(t0));
        if (rc != Z_OK || outSize != data.size() || out != data) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[1]))) : 20;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::vector<std::uint8_t> data = MakeData(megabytes * 1000 * 1000);

    const auto table = lv6test::HuffmanTableFor(data);
    const std::vector<std::uint8_t> block = lv6test::EncodeBlock(table, data);
    std::size_t longest = 0;
    for (const auto& e : table) longest = std::max(longest, e.bits.size());

    double decodeBest = 1e9;
    for (int r = 0; r < runs; ++r) {
        // The buffer starts out null and is filled in by the decoder, so its allocation lies
        // within the timed span; TimeInflate reuses one buffer made beforehand.
        std::unique_ptr<std::uint8_t[]> out;
        std::int32_t size = 0;
        const auto t0 = Clock::now();
        const bool ok = lv6::UnpackHuffmanBlock(block.data(), block.size(), out, size, 0);
        decodeBest = std::min(decodeBest, Seconds(t0));
        // The size is compared before the bytes, so the comparison never reads beyond a shorter
        // output.
        if (!ok || static_cast<std::size_t>(size) != data.size() || !std::equal(data.begin(), data.end(), out.get())) {
            std::fprintf(stderr, "the packed block did not decode to its data\n");
            return 1;
        }
    }

    const std::vector<std::uint8_t> deflated = Compress(data, Z_DEFAULT_STRATEGY);
    // With this strategy zlib looks for no repeated strings and codes single bytes only, which
    // makes it the nearer match to the packed block's method.
    const std::vector<std::uint8_t> huffmanOnly = Compress(data, Z_HUFFMAN_ONLY);
    double inflateBest = 0;
    double huffmanBest = 0;
    if (!TimeInflate(deflated, data, runs, inflateBest) || !TimeInflate(huffmanOnly, data, runs, huffmanBest)) {
        std::fprintf(stderr, "zlib did not give the data back\n");
        return 1;
    }

    const double mb = static_cast<double>(data.size()) / 1e6;
    std::printf("data: %.1f MB, %zu distinct bytes, codes of 1 to %zu bits\n", mb, table.size(), longest);
    std::printf("packed block:          %10zu bytes  decode  %8.1f MB/s  (best of %d)\n", block.size(), mb / decodeBest,
                runs);
    std::printf("zlib deflate (level 6): %9zu bytes  inflate %8.1f MB/s\n", deflated.size(), mb / inflateBest);
    std::printf("zlib Huffman only:     %10zu bytes  inflate %8.1f MB/s\n", huffmanOnly.size(), mb / huffmanBest);
    // The outputs are equally long, so the inverse ratio of the times is the ratio of throughputs:
    // 0.05 s to inflate against 0.10 s to decode gives 0.50, just enough for the goal.
    std::printf("decoder / inflate: %.2f   decoder / Huffman-only inflate: %.2f\n", inflateBest / decodeBest,
                huffmanBest / decodeBest);
    bench_goal::Report(inflateBest / decodeBest >= 0.5, "the decoder at least half of inflate's throughput (%.2f)",
                       inflateBest / decodeBest);
    return 0;
}
