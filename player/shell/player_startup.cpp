#include "player/shell/player_startup.h"

#include "player/model/file_paths.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/runtime/media_downloads.h"
#include "player/runtime/screen_thumbnails.h"
#include "player/shell/load_progress.h"
#include "player/shell/program_entry.h"
#include "player/shell/shell_services.h"
#include "player/toolbox/audio_mixer.h"
#include "player/toolbox/browser_host.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/power.h"
#include "player/toolbox/qt_backends.h"

namespace lv6 {

void StartPlayer(const std::string& libraryFile) {
    InstallPlayerRuntimeServices();
    InstallPlayerBackends(libraryFile);
}

void InstallPlayerBackends(const std::string& libraryFile) {
    tbx::InstallQtBackends();
    tbx::SetHostBackend(&tbx::QtHostBackend());
    tbx::SetBrowserHost(&tbx::QtBrowserHost());
    tbx::InstallDesktopPowerBackend();
    // Without an audio device the sound goes nowhere.
    if (auto sink = tbx::OpenSystemAudioSink()) tbx::SetAudioSink(std::move(sink));
    InstallPlayerShellServices();
    InstallScreenThumbnailServices();
    SetLinkDocumentDownloader([](const std::string& path, tbx::FSSpec& spec) {
        InitLinkFileDownload();
        const bool downloaded = DownloadLinkedScenario(path, spec);
        EndLinkFileDownload();
        return downloaded;
    });
    // The texts and interface pictures in "Modules" beside the player's
    // file, which the program folder must name first; without them texts
    // are empty and skinned controls show no picture.
    SetPlayerFilePath(libraryFile);
    LocateProgramFolder();
    LoadMessagesForLanguage(0);
    LoadInterfaceResources();
}

void InstallProgramBackends() { InstallPlayerBackends(); }

}  // namespace lv6
