#pragma once
// A bound on what a process may still map, for tests that run what they
// check in a child (a death test) and hold its memory under a figure: past
// the bound an allocation fails, and a std::bad_alloc no one catches ends
// the child, where an unbounded one would be lent whatever it asks for.

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace lv6test {

// A sanitizer's shadow memory takes more address space than any such bound.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCanBeBounded = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceCanBeBounded = false;
#else
inline constexpr bool kAddressSpaceCanBeBounded = true;
#endif
#else
inline constexpr bool kAddressSpaceCanBeBounded = true;
#endif

// The process's mapped address space now, in bytes; 0 when it cannot be read.
inline std::size_t MappedBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return static_cast<std::size_t>(std::stoull(line.substr(7))) * 1024;
    return 0;
}

// Lets the process map at most `bytes` more than it maps now; false when
// the bound cannot be set.
inline bool BoundAddressSpaceGrowth(std::size_t bytes) {
    const std::size_t now = MappedBytes();
    if (now == 0) return false;
    const rlimit limit{now + bytes, now + bytes};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace lv6test
