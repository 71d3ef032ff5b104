// Feeds outside text to the XML scenario import as a file, then checks that
// the import closed it, that every record the import names by a list
// position exists, and that the scenario can be disposed. Run it with
// -dict=xml_import.dict; the sanitizers catch the rest.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "player/model/command_records.h"
#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/xml_import.h"
#include "player/model/xml_reader.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/system_folders.h"

namespace {

using namespace lv6;

std::string ScratchPath() { return "/tmp/lv6-fuzz-xml-" + std::to_string(getpid()) + ".xml"; }

bool WriteScratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 18)) return 0;
    // A new scenario may make the snapshot files: never in the user's folder.
    static const bool preferences = [] {
        const std::string folder = "/tmp/lv6-fuzz-xml-prefs-" + std::to_string(getpid());
        mkdir(folder.c_str(), 0700);
        tbx::SetPreferencesFolderOverride(folder);
        return true;
    }();
    (void)preferences;
    static const bool messages = LoadMessageTableText("@ 999\n1: Object\n2: Screen\n@ 102\n1: Go to screen\n");
    (void)messages;
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend userScope(user);
    ResetScenarioState();
    ResetXmlImportState();
    PlayerSettings = PlayerSettingsBlock();
    EditZoom = 1.0f;
    PlayerMode = 1;
    DocumentOpen = 0;

    const std::string path = ScratchPath();
    if (!WriteScratch(path, data, size)) return 0;
    tbx::FSSpec spec;
    if (tbx::FSSpecFromHostPath(path, spec) == tbx::noErr) {
        if (!ImportXmlScenario(spec, false)) __builtin_trap();
        // The import closed its file: nothing is left to close.
        if (CloseXmlFile()) __builtin_trap();
        for (std::int32_t i = 0; i < CommandListCount(); ++i) {
            const CommandRecord& c = CommandListAt(static_cast<std::int16_t>(i));
            // A new command's owner is 0; the import sets a made record's position or none.
            if (c.Scope() == 1 && c.OwnerId() != 65535 && c.OwnerId() != 0 && c.OwnerId() > TheScenario.LastObjectIndex)
                __builtin_trap();
            if (c.Scope() == 3 && c.OwnerId() != 65535 && c.OwnerId() > TheScenario.LastScreenIndex) __builtin_trap();
        }
    }
    std::remove(path.c_str());
    ResetXmlReaderState();
    DisposeScenario(false);
    return 0;
}
