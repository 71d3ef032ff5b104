// Feeds outside bytes to the plain scenario reader as a file. The first
// byte chooses how:
//   bit 0     the byte-order word of the header (2 when set)
//   bits 1-4  the format version, from the table below
//   bits 5-6  the program mode (0 and 2 read the editing state)
//   bit 7     the rest is the whole file as it stands; else it follows a
//             532-byte header made of the choices above, whose
//             player-document flag fits the mode
// The scenario is then disposed; the sanitizers catch the rest.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "player/model/message_table.h"
#include "player/model/plain_reader.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/system_folders.h"

namespace {

using namespace lv6;

constexpr std::int16_t kVersions[16] = {0,    3000, 4002, 4003, 4004, 4005, 4500, 5000,
                                        5001, 5002, 5003, 5999, 6000, 6004, 6005, 6006};

std::string ScratchPath() { return "/tmp/lv6-fuzz-plain-" + std::to_string(getpid()) + ".lv6"; }

bool WriteScratch(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // A new scenario makes the snapshot files: never in the user's folder.
    static const bool preferences = [] {
        const std::string folder = "/tmp/lv6-fuzz-plain-prefs-" + std::to_string(getpid());
        mkdir(folder.c_str(), 0700);
        tbx::SetPreferencesFolderOverride(folder);
        return true;
    }();
    (void)preferences;
    static const bool messages = LoadMessageTableText("@ 23\n4: Media\n@ 7000\n17: Newer\n@ 7003\n1: Error #\n");
    (void)messages;
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend userScope(user);

    const std::uint8_t choice = data[0];
    const bool big = choice & 1;
    const std::int16_t version = kVersions[(choice >> 1) & 15];
    const auto mode = static_cast<std::int16_t>((choice >> 5) & 3);
    std::vector<std::uint8_t> file;
    if (!(choice & 0x80)) {
        file.assign(kPlainScenarioHeaderSize, 0);
        file[0] = big ? 2 : 1;
        file[2] = static_cast<std::uint8_t>(version);
        file[3] = static_cast<std::uint8_t>(version >> 8);
        file[8] = mode == 1 || mode == 3 ? 1 : 0;
    }
    file.insert(file.end(), data + 1, data + size);

    ResetScenarioState();
    PlayerSettings = PlayerSettingsBlock();
    EditZoom = 1.0f;
    PlayerMode = mode;
    NewScenario(false);
    // Its undo file may stay open; the reader's own must not.
    const int open = tbx::OpenFileCount();
    const std::string path = ScratchPath();
    if (WriteScratch(path, file)) {
        tbx::FSSpec spec;
        if (tbx::FSSpecFromHostPath(path, spec) == tbx::noErr) ReadPlainScenario(spec);
        if (tbx::OpenFileCount() != open) __builtin_trap();
        std::remove(path.c_str());
    }
    DisposeScenario(false);
    return 0;
}
