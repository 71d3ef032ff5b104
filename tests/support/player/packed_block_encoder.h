#pragma once
// The tests' name for the writer library's packed block encoder (namespace lv6write).

#include "player/data/tools/writer/packed_block_encoder.h"

namespace lv6test {
using namespace lv6write;
}  // namespace lv6test
