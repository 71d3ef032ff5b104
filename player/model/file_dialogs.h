#pragma once
// Asking the user for a file or a folder. Cancelling any dialog leaves the
// outputs as they were. The chosen file's spec comes with the result of
// making it in LastOSError (0, or -43 for a file that does not exist yet).

#include <cstdint>
#include <string>
#include <string_view>

#include "player/toolbox/file_spec.h"

namespace lv6 {

using tbx::FSSpec;

// The open dialog for player documents, over the main window. 1 for a
// scenario file (".lvp", ".lv6", ".lv5", ".lv4" in any case), 4 for a link
// file (".lvu"), 0 for any other file or when cancelled.
std::int16_t ChooseDocumentFile(FSSpec& spec);
// The kind of document a path names, as ChooseDocumentFile answers it.
std::int16_t DocumentKindOfPath(const std::string& path);

// An open dialog over the main window for an existing file. `filter` is a
// filter list of the window system's form, the whole list in the view
// (tbx::FilterList("XML file (*.xml)\0*.XML\0")); empty shows every file.
bool ChooseTextFile(std::string_view filter, FSSpec& spec);
// A save dialog with no owner that asks before replacing a file. A typed
// name without extension gets the extension of the filter's first pattern
// ("*.jpg" gives "jpg"), or the filter text itself when it is a bare
// extension ("mov").
bool ChooseSaveFile(std::string_view filter, FSSpec& spec, const char* defaultName);
// The extension ChooseSaveFile adds, without its dot; empty for none.
std::string DefaultExtensionOfFilter(std::string_view filter);
// The folder browser over the main window; the folder's path.
bool ChooseFolder(std::string& path);

}  // namespace lv6
