#pragma once
// A person for the tests: does what the script says to the panels, one step
// on each turn of an event loop that finds nothing to do, answers popups,
// file and print dialogs from its list of answers, holds the mouse where it
// is told, and fails a test whose loop would wait forever.
//
// A step that the person cannot do yet (its panel is not loaded or shown,
// its control hidden or dimmed, another panel is the popup) waits for the
// loop's next turns; the watchdog ends the wait.
//
//   testsupport::ScriptedUser user;
//   user.Press("FenGen.uir", 3, 2);          // the dialog's first button
//   EXPECT_EQ(GenAfficheErreur(...), 1);
//
// Texts are the program's Windows-1252 bytes.

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/rte/ui/user_backend.h"

namespace rte {
class FakeClock;
}

namespace testsupport {

// Thrown out of the event loop of the code under test when the watchdog
// fires, when a popup comes that the script has no answer for, or when a
// step cannot be done.
class ScriptFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptedUser : public rte::ui::UserBackend {
public:
    // Installs itself as the layer's user and starts from a clean layer.
    ScriptedUser();
    // Discards every panel and puts the real user back.
    ~ScriptedUser() override;
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // ---- Steps, in order. A panel is named by its resource file and number
    // (the newest live one loaded from it), or by its handle.
    ScriptedUser& Press(const std::string& resource, int number, int control);
    ScriptedUser& Press(int panel, int control);
    // The key of a button's shortcut ("F1") typed on the panel's window.
    ScriptedUser& PressShortcut(const std::string& resource, int number, const std::string& key);
    // The button is pressed and held (EVENT_LEFT_CLICK only); the mouse's
    // left button reads as down on the control until released.
    ScriptedUser& PressAndHold(const std::string& resource, int number, int control, int x = 2, int y = 2);
    ScriptedUser& Enter(const std::string& resource, int number, int control, double value);
    ScriptedUser& EnterText(const std::string& resource, int number, int control, const std::string& text);
    // Asks to close the panel as the window manager's close button (or
    // Alt-F4) does on a window, or the drawn close box on a frame: through
    // Qt, never by calling the program. What becomes of it is the engine's
    // and the program's doing.
    ScriptedUser& Close(const std::string& resource, int number);
    ScriptedUser& Close(int panel);
    ScriptedUser& ChooseMenuItem(const std::string& resource, int number, int item);
    ScriptedUser& DragGraphCursor(const std::string& resource, int number, int control, double x, double y);
    ScriptedUser& FireTimers();
    // Lets `turns` idle turns go by doing nothing.
    ScriptedUser& Wait(int turns);
    // Any step: called on each idle turn until it returns true.
    ScriptedUser& Do(const std::string& what, std::function<bool()> step);

    // ---- Answers to the popups, in the order they come.
    ScriptedUser& AnswerConfirm(bool yes);
    // The question a save asks before it replaces a file.
    ScriptedUser& AnswerOverwrite(bool yes);
    // From now on, such a question that no answer of its own waits for is
    // answered so (a sweep of saves, some of which ask).
    ScriptedUser& AnswerEveryOverwrite(bool yes);
    ScriptedUser& AnswerGeneric(int button, const std::string& response = "");
    ScriptedUser& ChooseFile(const std::string& nativePath);
    ScriptedUser& CancelFileDialog();
    ScriptedUser& PrintTo(const std::string& pdfFile);
    // The print dialog accepted as it comes: into the PDF file it proposes,
    // else on the printer it shows.
    ScriptedUser& AcceptPrint();
    ScriptedUser& CancelPrint();
    // Whether the computer has a default printer (none by default: nothing
    // a test prints reaches a real one).
    ScriptedUser& SetPrinter(bool present);

    // ---- The mouse and the screen, now.
    // Puts the mouse at (x, y) of a control (0: the panel) with the left button as given.
    void SetMouseOn(int panel, int control, int x, int y, bool leftDown);
    void SetMouse(int screenX, int screenY, bool leftDown);
    // The left button goes up after `reads` more reads of the mouse.
    void ReleaseAfterReads(int reads);
    void SetScreen(int height, int width);

    // ---- What happened.
    struct Popup {
        std::string kind;         // "message", "confirm", "overwrite", "generic", "file", "print"
        std::string title;
        std::string message;
        rte::ui::GenericPopupRequest generic;
        rte::ui::FileSelectRequest file;
        bool printDialog = false;
        std::string pdfProposed;  // the PDF file a print dialog came with
    };
    const std::vector<Popup>& popups() const { return popups_; }
    bool ScriptDone() const { return steps_.empty(); }
    int StepsLeft() const { return static_cast<int>(steps_.size()); }
    int AnswersLeft() const { return static_cast<int>(answers_.size()); }
    // The watchdog: an event loop that idles this many turns with nothing
    // left to do, or this long on the real clock, fails the test.
    void SetWatchdog(int idleTurns, double seconds);
    // From now on, an event loop that polls while no panel shows on the
    // screen fails the test at once: the person would be left with nothing
    // to act on and a program still running.
    void RequireAVisibleWindow(bool on = true) { requireWindow_ = on; }

    // ---- The loops' rests (WakeEventLoopAt): from now on each rest the
    // engine offers an idle turn is kept, and moves `clock` on (when given)
    // as if the person had done nothing meanwhile. Otherwise a rest takes
    // no time at all.
    void RecordRests(rte::FakeClock* clock = nullptr);
    const std::vector<double>& rests() const { return rests_; }

    // ---- rte::ui::UserBackend
    void MessagePopup(const std::string& title, const std::string& message) override;
    bool ConfirmPopup(const std::string& title, const std::string& message) override;
    bool ConfirmOverwrite(const std::string& title, const std::string& message) override;
    int GenericMessagePopup(const rte::ui::GenericPopupRequest& request, std::string* response) override;
    bool FileSelect(const rte::ui::FileSelectRequest& request, std::string* path) override;
    rte::ui::PrintChoice ChoosePrinter(bool showDialog, const std::string& pdfFile) override;
    bool HasPrinter() override { return printer_; }
    rte::ui::MouseState Mouse() override;
    void ScreenSize(int* height, int* width) override;
    bool TimersRunByThemselves() override { return false; }
    bool FollowsWindowFocus() override { return false; }
    void Idle() override;
    void WaitForUser(double seconds) override;

private:
    struct Step {
        std::string what;
        // Returns true when done; sets *why when it cannot be done yet.
        std::function<bool(std::string* why)> run;
    };
    struct Answer {
        std::string kind;
        bool yes = false;
        int button = 0;
        std::string text;
        bool cancel = false;
    };
    ScriptedUser& Add(std::string what, std::function<bool(std::string* why)> run);
    Answer Take(const std::string& kind, const std::string& what);
    bool AskedYesNo(const std::string& kind, const std::string& title, const std::string& message);
    [[noreturn]] void Fail(const std::string& why) const;

    std::deque<Step> steps_;
    std::deque<Answer> answers_;
    std::vector<Popup> popups_;
    rte::ui::MouseState mouse_;
    int releaseAfter_ = -1;
    bool printer_ = false;
    int screenHeight_ = 768;
    int screenWidth_ = 1024;
    int idleLimit_ = 200000;
    double secondsLimit_ = 20.0;
    int idleWithNothing_ = 0;
    bool requireWindow_ = false;
    int everyOverwrite_ = -1;  // -1: none; else the answer
    int stepTurns_ = 0;
    double since_ = 0;
    std::string lastWhy_;
    bool recordRests_ = false;
    rte::FakeClock* restClock_ = nullptr;
    std::vector<double> rests_;
};

}  // namespace testsupport
