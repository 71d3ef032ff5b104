#pragma once
// The tests' name for the writer library's scenario writers, packed and
// plain (namespace lv6write).

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "player/data/tools/writer/scenario_writer.h"

namespace lv6test {
using namespace lv6write;

// One sequence "Suite" holding one screen "Ecran" (id 1) the scenario's
// size: the scene of the real-window checks.
inline void AddOneScreen(TestScenario& s, TestColor background) {
    s.sequences = {TestSequence{"Suite", 1}};
    TestScreen screen;
    screen.name = "Ecran";
    screen.id = 1;
    screen.sequenceId = 1;
    screen.bounds = {0, 0, static_cast<std::int16_t>(s.height), static_cast<std::int16_t>(s.width)};
    screen.background = background;
    s.screens = {screen};
}

// An opaque object of that screen.
inline TestObject ObjectOnScreen(std::uint16_t id, const std::string& name, std::uint16_t mediaId, TestRect bounds) {
    TestObject o;
    o.id = id;
    o.name = name;
    o.ownerId = 1;
    o.mediaId = mediaId;
    o.bounds = bounds;
    o.blend = 0;
    return o;
}
}  // namespace lv6test
