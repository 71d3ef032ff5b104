/*
 * Plays a person against the UI layer through two queues: steps, which act on panels, and answers,
 * which settle popups. Queuing a step only stores a function; it runs when the layer calls Idle,
 * which tries the front step and removes it once it succeeds. Popup callbacks that need an answer
 * first record what was asked, then take the front answer, whose kind must match. What the script
 * cannot satisfy ends in Fail, which throws. Idle turns and real time since the last finished step
 * limit how long a loop may poll.
 */
#include "support/ui/scripted_user.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "bench/rte/clock.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/ui_constants.h"

namespace testsupport {

namespace sim = rte::ui::sim;

namespace {

// Real time from a clock that never goes back, so the watchdog's time limit does not depend on a
// fake clock the program may run on. Only the difference between two readings means anything.
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string Name(const std::string& resource, int number) { return resource + " panel " + std::to_string(number); }

// The panel a step names, or 0 with the reason.
int Resolve(const std::string& resource, int number, std::string* why) {
    // The lookup happens each time the step is tried, not when it is queued, so a script can name
    // a panel that an earlier step will cause to be loaded.
    const int panel = sim::FindPanel(resource, number);
    if (!panel) *why = Name(resource, number) + " is not loaded";
    return panel;
}

bool Done(sim::Result r, std::string* why) {
    if (r == sim::Result::kOk) return true;
    *why = sim::ToString(r);
    return false;
}

}  // namespace

// The last argument of setenv, 0, keeps a QT_QPA_PLATFORM that is already set, so another platform
// can be chosen from outside. The watchdog's time starts here and so includes whatever the test
// does before the first step is done.
ScriptedUser::ScriptedUser() {
    // A scripted user means a headless test, even when run by hand.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    rte::ui::ResetUserInterface();
    rte::ui::SetUserBackend(this);
    since_ = WallSeconds();
}

ScriptedUser::~ScriptedUser() {
    rte::ui::ResetUserInterface();
    // The layer was given a plain pointer to this object, so it has to be taken back before the
    // object is gone.
    rte::ui::SetUserBackend(nullptr);
}

// Changes the limits only: turns already counted and the time already running go on from where
// they are.
void ScriptedUser::SetWatchdog(int idleTurns, double seconds) {
    idleLimit_ = idleTurns;
    secondsLimit_ = seconds;
}

void ScriptedUser::RecordRests(rte::FakeClock* clock) {
    recordRests_ = true;
    restClock_ = clock;
    rests_.clear();
}

void ScriptedUser::WaitForUser(double seconds) {
    if (!recordRests_) return;
    rests_.push_back(seconds);
    // Nothing sleeps here: a rest of 0.5 moves the fake clock on by 0.5 at once, so code waiting
    // for a time on that clock gets there without a real delay.
    if (restClock_) restClock_->Advance(seconds);
}

void ScriptedUser::Fail(const std::string& why) const { throw ScriptFailure("scripted user: " + why); }

// Every step goes into the queue through here. The function runs after the queuing call has
// returned, and again on later turns while it gives false, so the lambdas copy their arguments
// instead of referring to them.
ScriptedUser& ScriptedUser::Add(std::string what, std::function<bool(std::string* why)> run) {
    steps_.push_back(Step{std::move(what), std::move(run)});
    return *this;
}

ScriptedUser& ScriptedUser::Press(const std::string& resource, int number, int control) {
    return Add("press control " + std::to_string(control) + " of " + Name(resource, number),
               [=](std::string* why) {
                   const int panel = Resolve(resource, number, why);
                   // A panel of 0 ends the expression at once as false, with the reason already
                   // written by Resolve.
                   return panel && Done(sim::Press(panel, control), why);
               });
}

ScriptedUser& ScriptedUser::Press(int panel, int control) {
    return Add("press control " + std::to_string(control) + " of panel handle " + std::to_string(panel),
               [=](std::string* why) { return Done(sim::Press(panel, control), why); });
}

ScriptedUser& ScriptedUser::PressShortcut(const std::string& resource, int number, const std::string& key) {
    return Add("type " + key + " on " + Name(resource, number), [=](std::string* why) {
        const int panel = Resolve(resource, number, why);
        return panel && Done(sim::PressShortcut(panel, key), why);
    });
}

ScriptedUser& ScriptedUser::PressAndHold(const std::string& resource, int number, int control, int x, int y) {
    return Add("press and hold control " + std::to_string(control) + " of " + Name(resource, number),
               [=, this](std::string* why) {
                   const int panel = Resolve(resource, number, why);
                   if (!panel) return false;
                   const sim::Result r = sim::PressDown(panel, control);
                   if (r != sim::Result::kOk) return Done(r, why);
                   // The mouse moves only once the press was accepted, so a refused try leaves it
                   // where it was. SetMouseOn throws when it finds no position, so that case is
                   // not tried again on later turns.
                   SetMouseOn(panel, control, x, y, true);
                   return true;
               });
}

ScriptedUser& ScriptedUser::Enter(const std::string& resource, int number, int control, double value) {
    return Add("enter " + std::to_string(value) + " in control " + std::to_string(control) + " of " +
                   Name(resource, number),
               [=](std::string* why) {
                   const int panel = Resolve(resource, number, why);
                   return panel && Done(sim::Enter(panel, control, value), why);
               });
}

ScriptedUser& ScriptedUser::EnterText(const std::string& resource, int number, int control, const std::string& text) {
    return Add("type \"" + text + "\" in control " + std::to_string(control) + " of " + Name(resource, number),
               [=](std::string* why) {
                   const int panel = Resolve(resource, number, why);
                   return panel && Done(sim::Enter(panel, control, text), why);
               });
}

ScriptedUser& ScriptedUser::Close(const std::string& resource, int number) {
    return Add("close " + Name(resource, number), [=](std::string* why) {
        const int panel = Resolve(resource, number, why);
        return panel && Done(sim::ClosePanel(panel), why);
    });
}

ScriptedUser& ScriptedUser::Close(int panel) {
    return Add("close panel handle " + std::to_string(panel),
               [=](std::string* why) { return Done(sim::ClosePanel(panel), why); });
}

ScriptedUser& ScriptedUser::ChooseMenuItem(const std::string& resource, int number, int item) {
    return Add("choose menu item " + std::to_string(item) + " of " + Name(resource, number),
               [=](std::string* why) {
                   const int panel = Resolve(resource, number, why);
                   return panel && Done(sim::ChooseMenuItem(panel, item), why);
               });
}

ScriptedUser& ScriptedUser::DragGraphCursor(const std::string& resource, int number, int control, double x, double y) {
    return Add("drag the cursor of graph " + std::to_string(control) + " of " + Name(resource, number),
               [=](std::string* why) {
                   const int panel = Resolve(resource, number, why);
                   return panel && Done(sim::DragGraphCursor(panel, control, 1, x, y), why);
               });
}

ScriptedUser& ScriptedUser::FireTimers() {
    // Done at the first try whatever the timers did. TimersRunByThemselves gives false for this
    // user, so timers depend on a step like this one.
    return Add("fire the timers", [](std::string*) {
        sim::FireAllTimers();
        return true;
    });
}

ScriptedUser& ScriptedUser::Wait(int turns) {
    // The count lies behind a shared pointer because the lambda's own captures are const. Wait(3)
    // leaves 2, 1 and 0 on three turns, each giving false, and the fourth turn reaches -1 and ends
    // the step.
    auto left = std::make_shared<int>(turns);
    return Add("wait " + std::to_string(turns) + " turns", [left](std::string*) { return --*left < 0; });
}

ScriptedUser& ScriptedUser::Do(const std::string& what, std::function<bool()> step) {
    // The caller's function has no way to give a reason, so a general one is set before each try
    // for the watchdog's message.
    return Add(what, [step = std::move(step)](std::string* why) {
        *why = "not yet";
        return step();
    });
}

// ---- Answers ---------------------------------------------------------------------------

ScriptedUser& ScriptedUser::AnswerConfirm(bool yes) {
    answers_.push_back(Answer{"confirm", yes, 0, "", false});
    return *this;
}

ScriptedUser& ScriptedUser::AnswerOverwrite(bool yes) {
    answers_.push_back(Answer{"overwrite", yes, 0, "", false});
    return *this;
}

ScriptedUser& ScriptedUser::AnswerEveryOverwrite(bool yes) {
    // Kept apart from the queue, so no question uses it up and AnswersLeft does not count it.
    everyOverwrite_ = yes ? 1 : 0;
    return *this;
}

ScriptedUser& ScriptedUser::AnswerGeneric(int button, const std::string& response) {
    answers_.push_back(Answer{"generic", false, button, response, false});
    return *this;
}

ScriptedUser& ScriptedUser::ChooseFile(const std::string& nativePath) {
    answers_.push_back(Answer{"file", false, 0, nativePath, false});
    return *this;
}

ScriptedUser& ScriptedUser::CancelFileDialog() {
    answers_.push_back(Answer{"file", false, 0, "", true});
    return *this;
}

ScriptedUser& ScriptedUser::PrintTo(const std::string& pdfFile) {
    // With `yes` false, ChoosePrinter takes the file from the answer's text; AcceptPrint sets it
    // true to take the proposed file.
    answers_.push_back(Answer{"print", false, 0, pdfFile, false});
    return *this;
}

ScriptedUser& ScriptedUser::AcceptPrint() {
    answers_.push_back(Answer{"print", true, 0, "", false});
    return *this;
}

ScriptedUser& ScriptedUser::SetPrinter(bool present) {
    printer_ = present;
    return *this;
}

ScriptedUser& ScriptedUser::CancelPrint() {
    answers_.push_back(Answer{"print", false, 0, "", true});
    return *this;
}

// Answers are matched strictly in order. With a confirm answer queued before a file answer, a file
// popup that comes first fails the test instead of reaching past the confirm. Fail does not
// return, so the front of an empty queue is never read.
ScriptedUser::Answer ScriptedUser::Take(const std::string& kind, const std::string& what) {
    if (answers_.empty()) Fail("no answer was scripted for the " + kind + " popup " + what);
    Answer a = answers_.front();
    if (a.kind != kind) Fail("the " + kind + " popup " + what + " came where the script answers a " + a.kind + " popup");
    answers_.pop_front();
    return a;
}

// ---- Mouse and screen --------------------------------------------------------------------

void ScriptedUser::SetMouseOn(int panel, int control, int x, int y, bool leftDown) {
    int sx = 0, sy = 0;
    if (sim::ScreenPosition(panel, control, x, y, &sx, &sy) != sim::Result::kOk)
        Fail("no control " + std::to_string(control) + " on panel handle " + std::to_string(panel) + " to put the mouse on");
    // The position is worked out once, in screen coordinates: the mouse does not follow a panel
    // that moves later.
    SetMouse(sx, sy, leftDown);
}

void ScriptedUser::SetMouse(int screenX, int screenY, bool leftDown) {
    mouse_.x = screenX;
    mouse_.y = screenY;
    mouse_.left = leftDown;
}

void ScriptedUser::ReleaseAfterReads(int reads) { releaseAfter_ = reads; }

void ScriptedUser::SetScreen(int height, int width) {
    screenHeight_ = height;
    screenWidth_ = width;
}

// ---- UserBackend ---------------------------------------------------------------------------

void ScriptedUser::MessagePopup(const std::string& title, const std::string& message) {
    Popup p;
    p.kind = "message";
    p.title = title;
    p.message = message;
    // A message needs no answer, so the queue is left alone.
    popups_.push_back(p);
}

bool ScriptedUser::AskedYesNo(const std::string& kind, const std::string& title, const std::string& message) {
    Popup p;
    p.kind = kind;
    p.title = title;
    p.message = message;
    // Recorded before the answer is looked for, so popups() also holds a question that ended in a
    // failure.
    popups_.push_back(p);
    return Take(kind, "\"" + title + "\"").yes;
}

bool ScriptedUser::ConfirmPopup(const std::string& title, const std::string& message) {
    return AskedYesNo("confirm", title, message);
}

bool ScriptedUser::ConfirmOverwrite(const std::string& title, const std::string& message) {
    // The standing answer serves only when the next queued answer is not for an overwrite; one
    // queued for a confirm, say, stays in place for its own popup.
    if (everyOverwrite_ >= 0 && (answers_.empty() || answers_.front().kind != "overwrite")) {
        popups_.push_back(Popup{"overwrite", title, message, {}, {}, false, {}});
        return everyOverwrite_ == 1;
    }
    return AskedYesNo("overwrite", title, message);
}

int ScriptedUser::GenericMessagePopup(const rte::ui::GenericPopupRequest& request, std::string* response) {
    Popup p;
    p.kind = "generic";
    p.title = request.title;
    p.message = request.message;
    p.generic = request;
    popups_.push_back(p);
    const Answer a = Take("generic", "\"" + request.title + "\"");
    // Buttons count from 1 while the array counts from 0, so button 3 is buttons[2]. An empty
    // label means the popup has no such button.
    if (a.button < 1 || a.button > 3 || request.buttons[a.button - 1].empty())
        Fail("button " + std::to_string(a.button) + " of the popup \"" + request.title + "\" does not exist");
    if (response) *response = a.text;
    return a.button;
}

bool ScriptedUser::FileSelect(const rte::ui::FileSelectRequest& request, std::string* path) {
    Popup p;
    p.kind = "file";
    p.title = request.title;
    p.file = request;
    popups_.push_back(p);
    const Answer a = Take("file", "\"" + request.title + "\"");
    // On a cancel *path keeps what the caller had in it.
    if (a.cancel) return false;
    *path = a.text;
    return true;
}

rte::ui::PrintChoice ScriptedUser::ChoosePrinter(bool showDialog, const std::string& pdfFile) {
    Popup p;
    p.kind = "print";
    p.printDialog = showDialog;
    p.pdfProposed = pdfFile;
    popups_.push_back(p);
    // Without an answer the print would go to a real printer.
    const Answer a = Take("print", showDialog ? "(print dialog)" : "(no dialog)");
    rte::ui::PrintChoice c;
    c.cancelled = a.cancel;
    // AcceptPrint without a dialog falls to its own empty text, so the proposed file is used only
    // when a dialog was shown.
    c.pdfFile = a.yes && showDialog ? pdfFile : a.text;
    // As Qt's print dialog: it asks itself about a file there under exactly
    // the name typed, and the person said yes since it was accepted.
    struct stat st;
    c.replaceAsked = showDialog && !c.pdfFile.empty() && ::stat(c.pdfFile.c_str(), &st) == 0;
    return c;
}

rte::ui::MouseState ScriptedUser::Mouse() {
    // After ReleaseAfterReads(2), two reads still see the button as it was, going 2, 1, 0; the
    // third finds 0, lets it go and leaves -1, which switches the countdown off.
    if (releaseAfter_ == 0) mouse_.left = false;
    if (releaseAfter_ >= 0) --releaseAfter_;
    return mouse_;
}

void ScriptedUser::ScreenSize(int* height, int* width) {
    *height = screenHeight_;
    *width = screenWidth_;
}

void ScriptedUser::Idle() {
    if (requireWindow_) {
        // Checked before any step is tried, so a queued step cannot bring up a window in time. No
        // live panels at all counts as none shown.
        const std::vector<int> live = sim::LivePanels();
        if (std::none_of(live.begin(), live.end(), [](int p) { return sim::PanelShown(p); }))
            Fail("an event loop polls while no window shows (" + std::to_string(live.size()) +
                 " panels loaded, none on the screen)");
    }
    if (!steps_.empty()) {
        Step& step = steps_.front();
        std::string why;
        if (step.run(&why)) {
            steps_.pop_front();
            // A finished step restarts both limits, so a long script may run far beyond them as
            // long as each step gets done.
            stepTurns_ = 0;
            idleWithNothing_ = 0;
            since_ = WallSeconds();
            return;
        }
        lastWhy_ = why;
        // With a limit of 3 turns the fourth fruitless try fails. The time limit is looked at only
        // after a failed try, so a step that succeeds late still counts as done.
        if (++stepTurns_ > idleLimit_ || WallSeconds() - since_ > secondsLimit_)
            Fail("the step \"" + step.what + "\" could not be done: " + why);
        return;
    }
    // This count runs on across separate event loops and is set back only when a step finishes, as
    // is the time.
    if (++idleWithNothing_ > idleLimit_ || WallSeconds() - since_ > secondsLimit_)
        Fail("an event loop is still waiting after the script ended (" + std::to_string(idleWithNothing_) +
             " idle turns): the quit event it waits for never came");
}

}  // namespace testsupport
