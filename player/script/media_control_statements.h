#pragma once
// The script statements that play sounds, movies, sprites and panoramas.

namespace lv6 {

void RegisterMediaControlStatements();

}  // namespace lv6
