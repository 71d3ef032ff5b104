/*
 * Fills in warning-icon message boxes and hands them to the toolbox, passing back its answer.
 * ShowMessage goes through ShowMessageBox, which looks up its text, to ShowErrorBox; the two Alert
 * functions fill in their own request. A lookup that finds nothing gives an empty text, so the box
 * still appears.
 */
#include "player/model/message_boxes.h"

#include <utility>

#include "player/model/message_table.h"
#include "player/toolbox/user.h"

namespace lv6 {

int ShowMessage(std::int16_t entry) { return ShowMessageBox(entry); }

// Each entry says what failed: titled and marked as the file errors are.
int ShowMessageBox(std::int16_t entry) { return ShowErrorBox(GetMessageText(entry, 7000)); }

int ShowErrorBox(std::string text) {
    tbx::MessageBoxRequest box;
    box.text = std::move(text);
    box.caption = "Error";
    box.buttons = tbx::MessageButtons::Ok;
    box.icon = tbx::MessageIcon::Warning;
    return tbx::User().ShowMessageBox(box);
}

bool AlertOkCancel(std::int16_t entry, const char* text, const char* caption) {
    tbx::MessageBoxRequest box;
    box.text = static_cast<std::uint16_t>(entry) == 65535 ? std::string(text ? text : "") : GetMessageText(entry, 1000);
    box.caption = caption ? caption : "  ";
    box.buttons = tbx::MessageButtons::OkCancel;
    box.icon = tbx::MessageIcon::Warning;
    return tbx::User().ShowMessageBox(box) == tbx::kAnswerOk;
}

int AlertOk(const char* text, const char* caption) {
    tbx::MessageBoxRequest box;
    box.text = text ? text : "";
    box.caption = caption ? caption : "Error ...";
    box.buttons = tbx::MessageButtons::Ok;
    box.icon = tbx::MessageIcon::Warning;
    return tbx::User().ShowMessageBox(box);
}

}  // namespace lv6
