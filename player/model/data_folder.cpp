#include "player/model/data_folder.h"

// Placeholder bodies until this file is written.
namespace lv6 {

void RelinkMediaToDataFolder() {}
tbx::OSErr MakeDataFileSpec(std::string_view /*fileName*/, tbx::FSSpec& /*spec*/) { return -1; }

}  // namespace lv6
