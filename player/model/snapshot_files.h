#pragma once
// The undo snapshot file of a run: made before the scenario is read and
// removed when the program ends.

namespace lv6 {

void CreateSnapshotFile();
void DeleteSnapshotFile();

}  // namespace lv6
