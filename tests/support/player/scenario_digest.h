#pragma once
// A canonical text of everything the model holds: every list with its
// capacity, count, marks and last index, the bytes of every record in use
// (child ids, script texts and whole fixed tables included), the globals,
// the settings block and the window skin. Two runs of the same input that
// give the same digest left the model in the same state, so a change to
// the readers can be checked against the digests taken before it.

#include <cstdint>
#include <string>

namespace lv6test {

// FNV-1a, 64 bits.
std::uint64_t DigestBytes(const void* data, std::size_t size, std::uint64_t seed = 14695981039346656037ull);

// One line per list or global, each ending in "\n". With perRecord, every
// record of every list gets its own line, to find where two digests part.
std::string ScenarioDigest(bool perRecord = false);

}  // namespace lv6test
