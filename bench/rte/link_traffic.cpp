/*
 * A single process-wide counter, raised by one and never reset.
 */
#include "bench/rte/link_traffic.h"

namespace rte {

namespace {
std::uint64_t g_writes = 0;
}  // namespace

std::uint64_t LinkWrites() { return g_writes; }

void CountLinkWrite() { ++g_writes; }

}  // namespace rte
