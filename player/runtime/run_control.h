#pragma once
// A run: from the start of playing a loaded scenario to its end. The start
// notes what the lists hold, resets every run-time service, makes the
// scene offscreens and opens the first screen; the stop takes away what the
// run added and puts back what it changed.

#include <cstdint>
#include <utility>
#include <vector>

#include "player/model/record_list.h"

namespace lv6 {

struct RunSnapshot {
    std::int16_t lastObjectIndex = -1;
    std::int16_t lastStringIndex = -1;
    std::int16_t lastCommandIndex = -1;
    std::int16_t lastPathIndex = -1;
    std::int16_t lastMediaIndex = -1;
    std::int16_t lastStyleIndex = -1;
    // Paths appended while playing are cut back to this count.
    std::int16_t pathCount = 0;
    float editZoom = 1.0f;
    std::uint8_t depthSwitched = 0;
    // Each object's child list at the start, by object id.
    std::vector<std::pair<std::uint16_t, IdList>> children;
};
extern RunSnapshot TheRunSnapshot;

// The screen a run of the scenario starts at: its start screen; when the
// start screen id names none, the first screen in the screen order (the
// first screen of the first sequence that has one), else the first screen
// of the list; -1 when there is no screen.
std::int16_t ScenarioStartScreen();

// False when the run was refused (the scene offscreens could not be made):
// nothing was drawn and QuitRequested is set; StopScenario still ends it.
// A start over a start (a script loaded another scenario) keeps the zoom
// and display depth the first start saved, and releases what the first
// run holds before making its own.
bool StartScenario(std::int16_t screenIndex, std::uint32_t reserved, std::uint8_t switchDepth);
// `closing` has no effect; the download flag goes to the download queue.
void StopScenario(std::uint8_t closing, std::uint8_t downloadFlag);

// Restores cut a list back only when it grew during the run: a list that
// shrank keeps its count, so no blank record comes into view.
void MarkObjectListCount();
void RestoreObjectListCount();
void MarkIdListCount(IdList& list);
void RestoreIdListCount(IdList& list);
void MarkStringListCount();
void RestoreStringListCount();
void MarkStyleListCount();
void RestoreStyleListCount();

// Stopped, with an empty snapshot (tests).
void ResetRunControl();

}  // namespace lv6
