#pragma once
// The tests' name for the writer library's scenario writers, packed and
// plain (namespace lv6write).

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "player/data/tools/writer/scenario_writer.h"

namespace lv6test {
using namespace lv6write;
}  // namespace lv6test
