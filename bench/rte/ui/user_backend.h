#pragma once
// The person in front of the program, as the layer sees it: who answers the
// popups and file dialogs, where the mouse is, how large the screen is, where
// a print goes, and what happens while an event loop has nothing to do. The
// Qt backend asks a real person through real dialogs; tests install a
// scripted user.
//
// Texts are the program's Windows-1252 bytes.

#include <string>
#include <vector>

namespace rte::ui {

struct GenericPopupRequest {
    std::string title;
    std::string message;
    std::string buttons[3];     // "" where a button is left out
    bool withResponse = false;
    int maxResponseLength = 0;
    int alignment = 0;
    int activeControl = 0;
    int enterButton = 0;
    int escapeButton = 0;
};

struct FileSelectRequest {
    std::string directory;      // native folder the dialog opens in
    std::string fileSpec;       // proposed name, may hold wildcards
    std::vector<std::string> types;  // "*.dyn", ...
    std::string title;
    int buttonLabel = 0;        // FILE_BUTTON_*
    bool restrictDirectory = false;
    bool restrictExtension = false;
    bool allowCancel = true;
    bool allowMakeDirectory = false;
};

struct PrintChoice {
    bool cancelled = false;
    // A PDF file to print into; otherwise the printer named (or the default
    // printer when the name is "").
    std::string pdfFile;
    std::string printerName;
    // The dialog asked itself whether to replace pdfFile, a file there
    // under exactly that name (the print dialog's own question).
    bool replaceAsked = false;
};

struct MouseState {
    int x = 0;                  // global (screen) coordinates
    int y = 0;
    bool left = false;
    bool right = false;
    int keys = 0;
};

class UserBackend {
public:
    virtual ~UserBackend() = default;

    virtual void MessagePopup(const std::string& title, const std::string& message) = 0;
    // true for yes.
    virtual bool ConfirmPopup(const std::string& title, const std::string& message) = 0;
    // Whether a save may replace the files it names (true for yes); "Non"
    // is the answer Return gives.
    virtual bool ConfirmOverwrite(const std::string& title, const std::string& message) = 0;
    // The number of the button chosen (1 to 3).
    virtual int GenericMessagePopup(const GenericPopupRequest& request, std::string* response) = 0;
    // false when cancelled; otherwise the native path chosen.
    virtual bool FileSelect(const FileSelectRequest& request, std::string* path) = 0;
    // `pdfFile`: the PDF file the dialog proposes ("": its own choice).
    virtual PrintChoice ChoosePrinter(bool showDialog, const std::string& pdfFile) = 0;
    // Whether the computer has a default printer; without one a print goes
    // into a PDF file.
    virtual bool HasPrinter() = 0;

    virtual MouseState Mouse() = 0;
    virtual void ScreenSize(int* height, int* width) = 0;
    // Whether timer controls tick by themselves (on the real clock).
    virtual bool TimersRunByThemselves() = 0;
    // Whether the focus the window system moves decides the active panel.
    virtual bool FollowsWindowFocus() = 0;
    // Called on every turn of an event loop that found nothing to deliver.
    virtual void Idle() = 0;
    // Then, when Idle left nothing to deliver either: the loop may rest up to
    // `seconds` before its next turn, and ends its rest as soon as the person
    // acts or a timer control ticks. A backend with nobody to wait for
    // returns at once.
    virtual void WaitForUser(double seconds) { (void)seconds; }
};

// The backend in use: the Qt one unless replaced. Replacing it does not take
// ownership; nullptr puts the Qt backend back.
UserBackend& CurrentUserBackend();
void SetUserBackend(UserBackend* backend);

// The folder holding the panel resources ("<folder>/FenGen/03.ui"). By
// default the "panels" folder beside the program, or KORDAX_PANELS when set.
void SetPanelDirectory(const std::string& nativeFolder);
std::string PanelDirectory();

// Starts the window system and the engine now rather than at the first
// call that needs them, and readies the loading of panels (the slow part of
// a program's start).
void StartWindowSystem();

// Before the window system starts: whether there is a display to open the
// program's windows on. Without one (QT_QPA_PLATFORM, DISPLAY and
// WAYLAND_DISPLAY all unset or empty) it says so in one line on standard
// error, under the program's name (argv0 less its folder), and answers
// false: the program then ends with status 1. From then on, a display named
// that the window system cannot open ends the program with status 1 too,
// after the window system's own reason and that line, rather than with its
// abort.
bool CheckDisplay(const char* argv0);

// Discards every panel and forgets pending events, popups, timers' state and
// cursors, so that each test starts from a clean layer.
void ResetUserInterface();

}  // namespace rte::ui
