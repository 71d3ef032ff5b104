#pragma once
// The script statements that start programs, documents and child players.

#include <cstdint>
#include <string>
#include <vector>

namespace lv6 {

void RegisterLaunchStatements();

// The arguments a child player starts with (after the program): the
// scenario (behind the running program's folder when it is relative), the
// window's place, the start screen and the name; -1 for what is not given.
std::vector<std::string> ChildPlayerArguments(const std::string& scenarioFile, const std::string& playerName,
                                              std::int32_t startScreen, std::int32_t left, std::int32_t top);
// Starts a second player, the running program itself (else "LV6Player"
// found on PATH), on the scenario, then looks for its channel a few times
// for a short while. Nothing is reported when it does not come.
void StartChildPlayer(const std::string& scenarioFile, const std::string& playerName, std::int32_t startScreen,
                      std::int32_t left, std::int32_t top);

}  // namespace lv6
