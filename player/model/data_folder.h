#pragma once
// The "\Data\" folder beside the scenario file, where a scenario's media
// files are looked for first.

#include <string_view>

#include "player/toolbox/file_spec.h"

namespace lv6 {

// Points each media file to the file of the same name in the data folder
// when that file exists; the others keep theirs.
void RelinkMediaToDataFolder();
// The file reference of the named file in the data folder; the error of
// finding the scenario's folder or of making the reference (0 when made).
tbx::OSErr MakeDataFileSpec(std::string_view fileName, tbx::FSSpec& spec);

}  // namespace lv6
