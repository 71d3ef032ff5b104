#include "player/model/snapshot_files.h"

namespace lv6 {

// The snapshot file comes with the plain reader, which writes and reads it.
void CreateSnapshotFile() {}
void DeleteSnapshotFile() {}

}  // namespace lv6
