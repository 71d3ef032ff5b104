#pragma once
// The tests' name for the writer library's record fixture (namespace lv6write).

#include "player/data/tools/writer/record_fixture.h"

namespace lv6test {
using namespace lv6write;
}  // namespace lv6test
