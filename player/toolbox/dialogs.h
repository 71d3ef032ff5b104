#pragma once
// The file dialogs: choosing a file to open, a file name to save under, or a
// folder. Texts are Windows-1252; the chosen file comes back as a host path
// (UTF-8). The Qt backend shows real dialogs; tests script the answers with
// ScriptedDialogs. Until a backend is installed every dialog is cancelled.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbx {

struct FileFilter {
    std::string description;            // "XML file (*.xml)"
    std::vector<std::string> patterns;  // "*.XML"
};

// A filter list in the window system's form: description and pattern texts
// one after the other, each ended by a zero byte, the list by an empty text
// or the end of the view; patterns within one text are separated by ";". A
// description without its pattern ends the list. Nothing is read past the
// view, so a list that lost its final empty text is still safe.
std::vector<FileFilter> ParseFilterList(std::string_view list);

// The view of a whole filter list written as a literal, zero bytes
// included: FilterList("XML file (*.xml)\0*.XML\0").
template <std::size_t N>
constexpr std::string_view FilterList(const char (&literal)[N]) {
    return std::string_view(literal, N - 1);
}

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    bool overMainWindow = false;
    std::vector<FileFilter> filters;  // empty: every file
    int filterIndex = 1;              // 1-based
    std::string initialName;          // file name proposed (save)
    std::string defaultExtension;     // added to a typed name without one, no dot
    std::string title;                // empty: the system's own
    bool fileMustExist = false;
    bool confirmOverwrite = false;
};

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // The chosen file or folder, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> Run(const FileDialogRequest& request) = 0;
};

DialogBackend& Dialogs();
void SetDialogBackend(DialogBackend* backend);

// Answers from a script (a host path, or nullopt for Cancel), then Cancel;
// keeps every request.
class ScriptedDialogs final : public DialogBackend {
public:
    std::optional<std::string> Run(const FileDialogRequest& request) override;
    void QueueChoice(const std::string& hostPath) { answers.push_back(hostPath); }
    void QueueCancel() { answers.push_back(std::nullopt); }

    std::deque<std::optional<std::string>> answers;
    std::vector<FileDialogRequest> requests;
};

class ScopedDialogBackend {
public:
    explicit ScopedDialogBackend(DialogBackend& backend) { SetDialogBackend(&backend); }
    ~ScopedDialogBackend() { SetDialogBackend(nullptr); }
    ScopedDialogBackend(const ScopedDialogBackend&) = delete;
    ScopedDialogBackend& operator=(const ScopedDialogBackend&) = delete;
};

}  // namespace tbx
