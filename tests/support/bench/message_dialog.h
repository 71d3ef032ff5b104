#pragma once
// The bench's message dialog (panel 3 of "FenGen.uir") as a scripted user
// meets it: read its heading and text, then press its button.

#include <string>
#include <vector>

#include "bench/rte/cp1252.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/ui/scripted_user.h"

namespace testsupport {

struct BenchMessage {
    std::string title;  // UTF-8
    std::string text;
};

// The next message dialog goes into `read`, then its button is pressed.
inline void AcknowledgeBenchMessage(ScriptedUser& user, std::vector<BenchMessage>& read) {
    user.Do("read the message", [&read] {
        const int d = rte::ui::sim::FindPanel("FenGen.uir", 3);
        if (!d || !rte::ui::sim::PanelShown(d)) return false;
        std::string title, text;
        GetCtrlAttribute(d, 4, ATTR_LABEL_TEXT, &title);
        GetCtrlVal(d, 4, &text);
        read.push_back({rte::Cp1252ToUtf8(title), rte::Cp1252ToUtf8(text)});
        return true;
    });
    user.Press("FenGen.uir", 3, 2);
}

}  // namespace testsupport
