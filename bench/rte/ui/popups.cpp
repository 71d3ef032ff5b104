// The engine's popups and file dialog: the backend asks the person, this
// side checks the arguments and shapes the answer the program relies on.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>

#include "bench/rte/cp1252.h"
#include "bench/rte/paths.h"
#include "bench/rte/whole_files.h"
#include "bench/rte/ui/engine.h"
#include "bench/rte/ui/userint.h"

using rte::ui::detail::Engine;

namespace rte::ui::detail {

// The print dialog's question before it replaces a file, word for word: Qt's
// "%1 existe.\nVoulez-vous l'écraser ?", a no-break space before the mark.
// Several files: each on its line, then the question for them all.
bool MayReplace(const std::string& title, const std::vector<std::string>& files) {
    std::string question;
    for (const std::string& file : files) question += file + " existe.\n";
    // One file "a.dyn" gives "a.dyn existe." and then the singular question; two files give two
    // such lines and one plural question, so a single answer covers them all.
    question += files.size() > 1 ? "Voulez-vous les écraser\u00a0?" : "Voulez-vous l'écraser\u00a0?";
    const Engine::DialogUp up;
    return Engine::Get().backend().ConfirmOverwrite(title, rte::Utf8ToCp1252(question));
}

}  // namespace rte::ui::detail

namespace {

// Cuts a semicolon-separated list into its types, in order, dropping the spaces around each:
// "*.dyn; *.txt;;" gives "*.dyn" and "*.txt".
std::vector<std::string> SplitTypes(const std::string& list) {
    std::vector<std::string> out;
    std::string item;
    // The added semicolon closes the last item, which would otherwise be lost when the list does
    // not end with one.
    for (char c : list + ";") {
        if (c == ';') {
            const auto b = item.find_first_not_of(' ');
            const auto e = item.find_last_not_of(' ');
            // An item that is empty or all spaces has no first character to find and is skipped.
            if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
            item.clear();
        } else {
            item += c;
        }
    }
    return out;
}

// ".dyn" from "*.dyn"; "" when the type names no single extension.
std::string ExtensionOf(const std::string& type) {
    // Three characters is the least that leaves something after "*.".
    if (type.size() < 3 || type[0] != '*' || type[1] != '.') return "";
    const std::string ext = type.substr(1);
    // "*.*" leaves ".*", which still holds a wildcard, so it imposes no extension; "*.tar.gz"
    // gives ".tar.gz".
    return ext.find_first_of("*?") == std::string::npos ? ext : "";
}

bool EndsWithNoCase(const std::string& s, const std::string& end) {
    // The length is compared first because the subtraction is unsigned and would wrap for a name
    // shorter than the ending.
    return s.size() >= end.size() && rte::SameNameIgnoringCase(s.substr(s.size() - end.size()), end);
}

// The files a save of `chosen` (with `savedWith`) replaces, each as the
// writer finds it.
std::vector<std::string> FilesReplaced(const std::string& chosen, const FilesSavedWith& savedWith) {
    std::vector<std::string> names{chosen};
    // An empty callback means that the save writes no companion files, and calling it would throw.
    if (savedWith) {
        const std::vector<std::string> more = savedWith(chosen);
        names.insert(names.end(), more.begin(), more.end());
    }
    std::vector<std::string> replaced;
    for (const std::string& name : names) {
        // An empty result stands for a name that replaces nothing, so a wholly new save ends with
        // an empty list and no question.
        const std::string file = rte::FileReplaced({name, {}});
        // Duplicates are looked for after the lookup, not among the names, so two spellings that
        // lead to one file are listed once.
        if (!file.empty() && std::find(replaced.begin(), replaced.end(), file) == replaced.end())
            replaced.push_back(file);
    }
    return replaced;
}

}  // namespace

int MessagePopup(const std::string& title, const std::string& message) {
    // Held in a named local so that it lasts through the backend call; an unnamed temporary would
    // end before the dialog opened.
    const Engine::DialogUp up;
    Engine::Get().backend().MessagePopup(title, message);
    return 0;
}

int ConfirmPopup(const std::string& title, const std::string& message) {
    const Engine::DialogUp up;
    return Engine::Get().backend().ConfirmPopup(title, message) ? 1 : 0;
}

// Packs the arguments into one request, asks the backend, and returns the number of the button
// chosen or a negative-path status. The response is written only after the answer has been
// accepted.
int GenericMessagePopup(const std::string& title, const std::string& message, const std::string& button1,
                        const std::string& button2, const std::string& button3, std::string* response,
                        int maxResponseLength, int buttonAlignment, int activeControl, int enterButton,
                        int escapeButton) {
    rte::ui::GenericPopupRequest r;
    r.title = title;
    r.message = message;
    r.buttons[0] = button1;
    r.buttons[1] = button2;
    r.buttons[2] = button3;
    // An empty label means that the button does not exist, so three empty labels would leave
    // nothing to answer with.
    if (button1.empty() && button2.empty() && button3.empty()) return UIE_BAD_ARGUMENT;
    r.withResponse = response != nullptr;
    // A negative length becomes 0, which the truncation below takes as no limit.
    r.maxResponseLength = std::max(0, maxResponseLength);
    r.alignment = buttonAlignment;
    r.activeControl = activeControl;
    // Button numbers are turned into array indexes by subtracting one; the range test comes first
    // and keeps that index inside the array.
    auto exists = [&](int b) { return b >= GENERIC_POPUP_BUTTON1 && b <= GENERIC_POPUP_BUTTON3 && !r.buttons[b - 1].empty(); };
    // Enter or Escape bound to a button without a label is unbound, so neither key can pick a
    // button that is not there.
    r.enterButton = exists(enterButton) ? enterButton : GENERIC_POPUP_NO_CTRL;
    r.escapeButton = exists(escapeButton) ? escapeButton : GENERIC_POPUP_NO_CTRL;
    std::string answer;
    int chosen = 0;
    {
        // The inner block ends this object as soon as the dialog returns, before the answer is
        // examined.
        const Engine::DialogUp up;
        chosen = Engine::Get().backend().GenericMessagePopup(r, response ? &answer : nullptr);
    }
    // Also catches the initial 0 and a button with no label; the caller's response is then left as
    // it was.
    if (!exists(chosen)) return UIE_FAILURE;
    if (response) {
        // The limit is applied again here whatever the backend did: with a limit of 5, "abcdefg"
        // comes back as "abcde".
        if (r.maxResponseLength > 0 && answer.size() > static_cast<std::size_t>(r.maxResponseLength))
            answer.resize(r.maxResponseLength);
        *response = answer;
    }
    return chosen;
}

int FileSelectPopup(const std::string& defaultDirectory, const std::string& fileSpec, const std::string& typeList,
                    const std::string& title, int buttonLabel, int restrictDirectory, int restrictExtension,
                    int allowCancel, int allowMakeDirectory, std::string* path) {
    // The empty callback makes the replacement question cover the chosen file alone.
    return FileSelectPopup(defaultDirectory, fileSpec, typeList, title, buttonLabel, restrictDirectory,
                           restrictExtension, allowCancel, allowMakeDirectory, path, {});
}

// Shows the dialog, makes the answer absolute, applies the restrictions, then settles whether
// files may be replaced. A choice that breaks a restriction counts as no selection, and *path is
// written only on success.
int FileSelectPopup(const std::string& defaultDirectory, const std::string& fileSpec, const std::string& typeList,
                    const std::string& title, int buttonLabel, int restrictDirectory, int restrictExtension,
                    int allowCancel, int allowMakeDirectory, std::string* path, const FilesSavedWith& savedWith) {
    if (!path) return UIE_BAD_ARGUMENT;
    rte::ui::FileSelectRequest r;
    // The start folder is made absolute because it later serves as the base for relative answers
    // and as the folder that a restricted choice must lie in.
    r.directory = defaultDirectory.empty() ? QDir::currentPath().toStdString()
                                           : QFileInfo(QString::fromStdString(rte::NativePath(defaultDirectory)))
                                                 .absoluteFilePath()
                                                 .toStdString();
    r.fileSpec = fileSpec;
    r.types = SplitTypes(typeList);
    r.title = title;
    r.buttonLabel = buttonLabel;
    r.restrictDirectory = restrictDirectory != 0;
    r.restrictExtension = restrictExtension != 0;
    r.allowCancel = allowCancel != 0;
    r.allowMakeDirectory = allowMakeDirectory != 0;

    // Only a refused replacement goes round again; the other outcomes return.
    for (;;) {
        std::string chosen;
        bool selected = false;
        {
            const Engine::DialogUp up;
            selected = Engine::Get().backend().FileSelect(r, &chosen);
        }
        if (!selected || chosen.empty()) return FILE_NONE_SELECTED;
        QFileInfo info(QString::fromStdString(chosen));
        // A bare name belongs to the dialog's folder, not to the process's current directory.
        if (info.isRelative())
            info = QFileInfo(QDir(QString::fromStdString(r.directory)), QString::fromStdString(chosen));
        std::string native = info.absoluteFilePath().toStdString();
        if (info.isDir()) return FILE_NONE_SELECTED;
        // Canonical paths are compared so that links and ".." do not make one folder look like
        // two. The match is exact: a subfolder is refused too.
        if (r.restrictDirectory &&
            QDir(info.absolutePath()).canonicalPath() != QDir(QString::fromStdString(r.directory)).canonicalPath())
            return FILE_NONE_SELECTED;
        if (r.restrictExtension && !r.types.empty()) {
            // Only the first type is enforced: with "*.dyn;*.txt", a file ending in .txt does not
            // satisfy the restriction.
            const std::string ext = ExtensionOf(r.types.front());
            if (!ext.empty() && !EndsWithNoCase(native, ext)) {
                // A name typed without its extension gets it; an existing file of
                // another type cannot be chosen.
                if (buttonLabel != FILE_BUTTON_SAVE) return FILE_NONE_SELECTED;
                // The ending is added, not swapped: "report" becomes "report.dyn" and "report.txt"
                // becomes "report.txt.dyn". It must happen before the lookups below, so that they
                // test the final name.
                native += rte::Cp1252ToUtf8(ext);
            }
        }
        // The name the program is given, the one the writer will be given:
        // the file there whatever the case it was typed in ("\" separators
        // taken as the bench takes them).
        const std::string found = rte::Utf8ToCp1252(
            QDir::cleanPath(QString::fromStdString(rte::NativePath(rte::Utf8ToCp1252(native)))).toStdString());
        // Taken for the final name and for loads as well as saves; it decides the return value, so
        // an accepted replacement reports an existing file.
        const bool exists = !rte::FileReplaced({found, {}}).empty();
        if (buttonLabel == FILE_BUTTON_SAVE) {
            // Companion files count even when the chosen name is new, so the question can appear
            // for a save that returns FILE_NEW_SELECTED.
            const std::vector<std::string> replaced = FilesReplaced(found, savedWith);
            if (!replaced.empty() && !rte::ui::detail::MayReplace(r.title, replaced)) {
                // "Non": the dialog again, where the person was, with the name
                // to change.
                const QFileInfo typed(QString::fromStdString(native));
                // The request itself is changed, so the next pass resolves relative names from
                // this folder. Under a directory restriction the folder has already passed the
                // check, so the restriction still points to the same place.
                r.directory = typed.absolutePath().toStdString();
                r.fileSpec = rte::Utf8ToCp1252(typed.fileName().toStdString());
                continue;
            }
        }
        *path = found;
        return exists ? FILE_EXISTING_SELECTED : FILE_NEW_SELECTED;
    }
}
