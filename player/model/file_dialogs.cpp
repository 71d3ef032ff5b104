/*
 * Fills in a dialog request for each kind of choice, runs it through the toolbox and turns the
 * chosen host path into a file spec or a native path. The three file choosers share TakeChoice,
 * which also sets LastOSError; a cancelled dialog returns before that, so LastOSError then keeps
 * its earlier value. Save dialogs also work out a default extension from the filter text.
 */
#include "player/model/file_dialogs.h"

#include "player/model/last_os_error.h"
#include "player/model/text_ops.h"
#include "player/toolbox/dialogs.h"

namespace lv6 {
namespace {

// The spec is made in a fresh local and then copied whole, so nothing of the caller's earlier spec
// stays, even when the toolbox reports an error such as a file that does not exist yet.
void TakeChoice(const std::string& hostPath, FSSpec& spec) {
    FSSpec chosen;
    LastOSError = tbx::FSSpecFromHostPath(hostPath, chosen);
    spec = chosen;
}

// One to eight ASCII letters or digits. This turns away a wildcard such as "*" and a description
// with blanks or a dot.
bool IsBareExtension(const std::string& text) {
    if (text.empty() || text.size() > 8) return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

std::int16_t DocumentKindOfPath(const std::string& path) {
    // Shorter paths are answered here because path.size() - 4 would wrap around below zero.
    if (path.size() < 4) return 0;
    const std::string tail = path.substr(path.size() - 4);
    for (const char* scenario : {".lvp", ".lv6", ".lv5", ".lv4"})
        if (EqualTextNoCase(tail, scenario)) return 1;
    if (EqualTextNoCase(tail, ".lvu")) return 4;
    return 0;
}

std::int16_t ChooseDocumentFile(FSSpec& spec) {
    tbx::FileDialogRequest request;
    request.kind = tbx::FileDialogKind::Open;
    request.overMainWindow = true;
    request.filters = {{"Lumivo player document (*.lvp)", {"*.LVP"}},
                       {"URL document (*.lvu)", {"*.LVU"}},
                       {"All Files (*.*)", {"*.*"}}};
    request.fileMustExist = true;
    const std::optional<std::string> chosen = tbx::Dialogs().Run(request);
    if (!chosen) return 0;
    TakeChoice(*chosen, spec);
    // The kind comes from the chosen path, not from the filter in use: a ".lv5" file picked under
    // "All Files" still gives 1. A result of 0 does not tell a cancelled dialog from another kind
    // of file; in the second case spec has been filled.
    return DocumentKindOfPath(tbx::NativePathFromHost(*chosen));
}

bool ChooseTextFile(std::string_view filter, FSSpec& spec) {
    tbx::FileDialogRequest request;
    request.kind = tbx::FileDialogKind::Open;
    request.overMainWindow = true;
    request.filters = tbx::ParseFilterList(filter);
    request.fileMustExist = true;
    const std::optional<std::string> chosen = tbx::Dialogs().Run(request);
    if (!chosen) return false;
    TakeChoice(*chosen, spec);
    return true;
}

std::string DefaultExtensionOfFilter(std::string_view filter) {
    const std::vector<tbx::FileFilter> filters = tbx::ParseFilterList(filter);
    if (filters.empty()) return {};
    const tbx::FileFilter& first = filters.front();
    if (first.patterns.empty()) return IsBareExtension(first.description) ? first.description : std::string();
    const std::string& pattern = first.patterns.front();
    // The last dot counts, so "*.tar.gz" gives "gz", while "*.*" gives "*", which IsBareExtension
    // refuses, leaving no default extension.
    const std::size_t dot = pattern.rfind('.');
    if (dot == std::string::npos) return {};
    const std::string extension = pattern.substr(dot + 1);
    return IsBareExtension(extension) ? extension : std::string();
}

bool ChooseSaveFile(std::string_view filter, FSSpec& spec, const char* defaultName) {
    tbx::FileDialogRequest request;
    request.kind = tbx::FileDialogKind::Save;
    request.overMainWindow = false;
    request.filters = tbx::ParseFilterList(filter);
    // A bare extension given as the filter names no pattern to show.
    if (!request.filters.empty() && request.filters.front().patterns.empty()) request.filters.clear();
    request.initialName = defaultName ? defaultName : "";
    // This reads the original filter text, so a bare extension still takes effect although its
    // entry was just cleared from the shown filters.
    request.defaultExtension = DefaultExtensionOfFilter(filter);
    request.confirmOverwrite = true;
    const std::optional<std::string> chosen = tbx::Dialogs().Run(request);
    if (!chosen) return false;
    TakeChoice(*chosen, spec);
    return true;
}

bool ChooseFolder(std::string& path) {
    tbx::FileDialogRequest request;
    request.kind = tbx::FileDialogKind::Folder;
    request.overMainWindow = true;
    const std::optional<std::string> chosen = tbx::Dialogs().Run(request);
    // An empty path counts as cancelled, and path stays untouched. LastOSError is not set here, as
    // no file spec is made.
    if (!chosen || chosen->empty()) return false;
    path = tbx::NativePathFromHost(*chosen);
    return true;
}

}  // namespace lv6
