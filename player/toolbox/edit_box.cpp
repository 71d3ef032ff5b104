#include "player/toolbox/edit_box.h"

#include <algorithm>
#include <utility>

#include "player/toolbox/host_windows.h"
#include "player/toolbox/user.h"

namespace tbx {
namespace edit_box_impl {
namespace {

// The box's loop waits this long at most for the next message: keys typed
// into the box itself do not wake the window queue's waits.
constexpr int kLoopWaitMilliseconds = 10;

ScriptedEditBoxes& HeadlessEditBoxes() {
    static ScriptedEditBoxes boxes;
    return boxes;
}

EditBoxBackend* g_editBoxBackend = nullptr;

bool PressIsOutside(const MSG& message, HWND boxWindow, const Rect& rect) {
    // The mouse is the box's: a press on any other window is outside it.
    if (message.hwnd != boxWindow) return true;
    const Point at{static_cast<std::int16_t>(HighWord(message.lParam)), static_cast<std::int16_t>(LowWord(message.lParam))};
    return !PtInRect(at, rect);
}

class ScriptedEditBoxView final : public EditBoxView {
public:
    ScriptedEditBoxView(std::optional<ScriptedEditBoxes::Answer> answer, const EditBoxRequest& request)
        : answer_(std::move(answer)), initial_(request.text) {
        if (!answer_) return;
        focusLosses_ = answer_->focusLosses;
        if (answer_->ending != EditBoxEnding::PressOutside) return;
        const HWND window = request.window ? GetHostWindowOfPort(request.window) : nullptr;
        if (window && PostHostMessage(window, WM_LBUTTONDOWN, 0x0001, MakeLParam(request.rect.right, request.rect.bottom)))
            pressPosted_ = true;
    }

    std::optional<EditBoxEnding> TakeEnding() override {
        if (!answer_) return EditBoxEnding::Escape;
        if (!pressPosted_) return answer_->ending;
        // The posted press ends the box through the loop; should the loop
        // miss it, the box is cancelled rather than run for ever.
        return ++looks_ > kLooksBeforeGivingUp ? std::optional(EditBoxEnding::Escape) : std::nullopt;
    }

    int TakeFocusLosses() override { return std::exchange(focusLosses_, 0); }

    std::string Text() override { return answer_ ? answer_->typed : initial_; }

private:
    static constexpr int kLooksBeforeGivingUp = 1000;
    std::optional<ScriptedEditBoxes::Answer> answer_;
    std::string initial_;
    int focusLosses_ = 0;
    bool pressPosted_ = false;
    int looks_ = 0;
};

}  // namespace
}  // namespace edit_box_impl

std::unique_ptr<EditBoxView> ScriptedEditBoxes::Open(const EditBoxRequest& request) {
    requests.push_back(request);
    if (refuse) return nullptr;
    std::optional<Answer> answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    return std::make_unique<edit_box_impl::ScriptedEditBoxView>(std::move(answer), request);
}

EditBoxBackend& EditBoxes() {
    return edit_box_impl::g_editBoxBackend ? *edit_box_impl::g_editBoxBackend : edit_box_impl::HeadlessEditBoxes();
}

void SetEditBoxBackend(EditBoxBackend* backend) {
    edit_box_impl::g_editBoxBackend = backend;
    if (!backend) edit_box_impl::HeadlessEditBoxes() = ScriptedEditBoxes();
}

EditBoxResult RunEditBox(const EditBoxRequest& request) {
    EditBoxResult result;
    result.text = request.text;
    std::unique_ptr<EditBoxView> view = EditBoxes().Open(request);
    if (!view) return result;
    const HWND window = request.window ? GetHostWindowOfPort(request.window) : nullptr;
    std::optional<EditBoxEnding> ending;
    while (!ending) {
        MSG message;
        const bool got = PeekHostMessage(&message, true);
        // As the player's loop: a thread message belongs to no procedure.
        if (got && message.hwnd) {
            DispatchHostMessage(message);
            if (message.message == WM_KEYDOWN) {
                if (message.wParam == VK_RETURN) ending = EditBoxEnding::Return;
                if (message.wParam == VK_TAB) ending = EditBoxEnding::Tab;
                if (message.wParam == VK_ESCAPE) ending = EditBoxEnding::Escape;
            } else if (message.message == WM_LBUTTONDOWN && edit_box_impl::PressIsOutside(message, window, request.rect)) {
                ending = EditBoxEnding::PressOutside;
            }
        }
        for (int n = view->TakeFocusLosses(); n > 0; --n) User().Beep();
        if (!ending) ending = view->TakeEnding();
        // A stop request ends the typing as Escape would.
        if (!ending && StopRequested()) ending = EditBoxEnding::Escape;
        // The window went with a message it was sent: nothing to type in.
        if (window && !IsHostWindow(window)) {
            ending.reset();
            break;
        }
        if (!got && !ending) WaitForHostEvent(edit_box_impl::kLoopWaitMilliseconds);
    }
    result.ending = ending;
    if (ending && *ending != EditBoxEnding::Escape) {
        result.accepted = true;
        const std::string typed = view->Text();
        result.text = KeptEditBoxText(request, typed);
        if (result.text.size() != typed.size()) User().Beep();
        result.text.resize(std::min(result.text.size(), request.maxLength));
    }
    return result;
}

std::string KeptEditBoxText(const EditBoxRequest& request, std::string_view text) {
    std::string kept(text);
    if (request.takes)
        std::erase_if(kept, [&](char c) { return !request.takes(static_cast<unsigned char>(c)); });
    return kept;
}

}  // namespace tbx
