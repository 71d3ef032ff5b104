#include "player/model/data_folder.h"

#include <string>

#include "player/model/file_paths.h"
#include "player/model/input_state.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"

namespace lv6 {

namespace {

constexpr std::string_view kDataFolderSubpath = "Data\\";

// The scenario file's folder with a separator at the end. The file itself
// need not be there any more: its folder is what counts.
tbx::OSErr DataFolderScenarioPath(std::string& folder) {
    tbx::FSSpec scenario;
    const tbx::OSErr err = MakeFSSpecFromPath(TheScenario.FilePath, scenario);
    if (err != tbx::noErr && err != tbx::fnfErr) return err;
    GetScenarioFolderPath(scenario, folder);
    return folder.empty() ? tbx::fnfErr : tbx::noErr;
}

}  // namespace

void RelinkMediaToDataFolder() {
    std::string folder;
    if (DataFolderScenarioPath(folder) != tbx::noErr) return;
    SetWaitCursor();
    for (std::int32_t i = 0; i <= TheScenario.LastMediaIndex; ++i) {
        const auto index = static_cast<std::int16_t>(i);
        LastOSError = 0;
        // The stored file part, not the short "..." form the editor may
        // show: the name after its last slash is the file looked for.
        std::string filePart;
        std::string internetPart;
        SplitMediaLocation(MediaListAt(index).Location(), filePart, internetPart);
        std::string name;
        GetUrlFileName(filePart, name);
        // No name would name the data folder itself.
        if (name.empty()) continue;
        tbx::FSSpec spec;
        if (MakeFSSpecFromPath(folder + std::string(kDataFolderSubpath) + name, spec) == tbx::noErr)
            SetMediaFileSpec(index, spec);
    }
    SetArrowCursor();
    PlayerShell().ReloadWindowSkin();
}

tbx::OSErr MakeDataFileSpec(std::string_view fileName, tbx::FSSpec& spec) {
    std::string folder;
    const tbx::OSErr err = DataFolderScenarioPath(folder);
    if (err != tbx::noErr) return err;
    return MakeFSSpecFromPath(folder + std::string(kDataFolderSubpath) + std::string(fileName), spec);
}

}  // namespace lv6
