#pragma once
// The player's start-up, the same for the program and for the player
// library: whatever plays a scenario, the program's window or a host's,
// gets the same backends, services, texts and pictures before a scenario
// is read.

#include <string>

namespace lv6 {

// The whole start-up: the script engine with the shell's runtime services
// (InstallPlayerRuntimeServices), then InstallPlayerBackends. The program's
// main calls it as it is; the player library, when it is loaded, with its
// own file (a host path).
void StartPlayer(const std::string& libraryFile = {});

// The start-up less the runtime services, for checks that put their own
// between the two: the real backends of the toolbox (the Qt user, dialogs
// and desktop opener, host windows, browser panes, power and sound output),
// the shell's and the screen thumbnails' services to the model, link
// documents fetched by the download queue, and the player's file (the
// library's, or the program's when none is given: SetPlayerFilePath) with
// the message texts and interface pictures of "Modules" beside it.
// InstallProgramBackends (program_entry.h) is this for the program.
void InstallPlayerBackends(const std::string& libraryFile = {});

}  // namespace lv6
