/*
 * Passes requests for the screen's user to the installed backend, or to a headless scripted one
 * when there is none. User() looks the backend up at each call, so a reference kept across
 * SetUserBackend may no longer be the current one. The cursor's display count is kept here rather
 * than in the backend, which hears of it through ShowCursor.
 */
#include "player/toolbox/user.h"

#include "player/toolbox/ports.h"
#include "player/toolbox/scripted_user.h"

namespace tbx {
namespace {

ScriptedUser& HeadlessUser() {
    static ScriptedUser user;
    return user;
}

UserBackend* g_userBackend = nullptr;
int g_cursorCount = 0;

}  // namespace

int ScriptedUser::ShowMessageBox(const MessageBoxRequest& request) {
    boxes.push_back(request);
    // Queued answers go first, one a box, without a check against the box's buttons; with none
    // left the box gets OK or Yes.
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    switch (request.buttons) {
        case MessageButtons::Ok:
        case MessageButtons::OkCancel: return kAnswerOk;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel: return kAnswerYes;
    }
    return kAnswerOk;
}

bool ScriptedUser::IsKeyDown(Key key) {
    auto it = keys.find(key);
    return it != keys.end() && it->second;
}

UserBackend& User() { return g_userBackend ? *g_userBackend : HeadlessUser(); }

void SetUserBackend(UserBackend* backend) {
    g_userBackend = backend;
    // Hides left unbalanced under the last backend do not carry over to the next.
    g_cursorCount = 0;
    if (!backend) HeadlessUser() = ScriptedUser();
}

void GetMouse(Point* pt) {
    if (!pt) return;
    *pt = User().PointerPosition();
    GlobalToLocal(pt);
}

std::optional<CursorShape> CursorOfResource(int resourceId) {
    switch (resourceId) {
        case 128:
        case 2001: return CursorShape::Arrow;
        case 2002: return CursorShape::PointingHand;
        case 2003: return CursorShape::OpenHand;
        case 2004: return CursorShape::ClosedHand;
        case 2005: return CursorShape::IBeam;
        case 2006: return CursorShape::Cross;
        case 2007: return CursorShape::Wait;
        case 2008: return CursorShape::Forbidden;
        case 2009: return CursorShape::Help;
        case 2010: return CursorShape::SizeAll;
        case 2011: return CursorShape::SizeHorizontal;
        case 2012: return CursorShape::SizeVertical;
        case 2013: return CursorShape::UpArrow;
        default: return std::nullopt;
    }
}

int ShowCursor(bool show) {
    const bool wasVisible = g_cursorCount >= 0;
    g_cursorCount += show ? 1 : -1;
    const bool visible = g_cursorCount >= 0;
    // The backend is told only when the count crosses between -1 and 0: two hides from 0 give -1,
    // then -2, with one call.
    if (visible != wasVisible) User().SetCursorVisible(visible);
    return g_cursorCount;
}

int CursorDisplayCount() { return g_cursorCount; }

}  // namespace tbx
