// Requests to close a panel: whatever asks (the window manager on a window,
// the drawn close box of a frame, Escape or a reject on a dialog-type panel),
// the panel stays as the program left it and the request comes as
// EVENT_CLOSE, unless a modal popup or dialog is in the way or the panel is
// dimmed.

#include <algorithm>
#include <utility>

#include <QtGui/QColor>
#include <QtGui/QImage>

#include "ui_fixture.h"

namespace {

using CloseRequests = UiTest;
namespace sim = rte::ui::sim;

constexpr int kDialogAnswer = 3, kDialogLeave = 2;

struct Polled {
    int event = -1, panel = -1, control = -1;
};

Polled Poll() {
    Polled p;
    p.event = GetUserEvent(0, &p.panel, &p.control);
    return p;
}

int Attribute(int panel, int attribute) {
    int v = -1;
    GetPanelAttribute(panel, attribute, &v);
    return v;
}

TEST_F(CloseRequests, EveryKindOfPanelStaysShownAndTheLoopHearsTheRequest) {
    struct Case {
        const char* what;
        bool popup;       // installed as a popup (a window of its own even when loaded under a parent)
        bool child;       // loaded under a parent
        bool closeBox;
    };
    for (const Case c : {Case{"a window without a close button (Alt-F4)", false, false, false},
                         Case{"a window with its close button", false, false, true},
                         Case{"a popup window", true, false, true},
                         Case{"a popup made from a child panel", true, true, true},
                         Case{"a frame inside its parent, by its close box", false, true, true}}) {
        SCOPED_TRACE(c.what);
        const int parent = NewPanel(0, "parent", 0, 0, 300, 400);
        DisplayPanel(parent);
        const int p = LoadPanel(c.child ? parent : 0, "UiTest.uir", 2);
        ASSERT_GT(p, 0);
        SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, c.closeBox ? 1 : 0);
        if (c.popup) {
            InstallPopup(p);
        } else {
            DisplayPanel(p);
        }
        ASSERT_EQ(sim::ClosePanel(p), sim::Result::kOk);
        const Polled got = Poll();
        EXPECT_EQ(got.event, EVENT_CLOSE);
        EXPECT_EQ(got.panel, p);
        EXPECT_EQ(got.control, 0);
        EXPECT_EQ(Poll().event, EVENT_NONE);   // one request, one event
        EXPECT_TRUE(sim::PanelShown(p));
        EXPECT_EQ(Attribute(p, ATTR_VISIBLE), 1);
        if (c.popup) {
            EXPECT_EQ(sim::TopPopup(), p);
        }
        DiscardPanel(p);
        DiscardPanel(parent);
    }
}

TEST_F(CloseRequests, ThePanelCallbackHearsItFirstAndMaySwallowIt) {
    std::vector<int> heard;
    int swallow = 0;
    const int p = LoadPanel(0, "UiTest.uir", 2);
    DisplayPanel(p);
    InstallPanelCallback(
        p,
        [&](int, int event, void*, int, int) {
            heard.push_back(event);
            return swallow;
        },
        nullptr);
    // A panel callback offers the close box unless the program says otherwise.
    EXPECT_EQ(Attribute(p, ATTR_CLOSE_ITEM_VISIBLE), 1);

    sim::ClosePanel(p);
    EXPECT_EQ(Poll().event, EVENT_CLOSE);
    swallow = 1;
    sim::ClosePanel(p);
    EXPECT_EQ(Poll().event, EVENT_NONE);
    EXPECT_EQ(heard, (std::vector<int>{EVENT_CLOSE, EVENT_CLOSE}));
    EXPECT_TRUE(sim::PanelShown(p));

    SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, 0);
    EXPECT_EQ(Attribute(p, ATTR_CLOSE_ITEM_VISIBLE), 0);
    EXPECT_EQ(SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, "oui"), UIE_TYPE_MISMATCH);
}

// The reported stranding: a window closed by the window manager while its
// child window was modal over it went away, and the program kept polling
// for it with nothing left on the screen.
TEST_F(CloseRequests, AWindowBehindAModalChildWindowStaysAndHearsNothingUntilTheChildHasGone) {
    const int window = LoadPanel(0, "UiTest.uir", 2);
    InstallPopup(window);
    const int child = LoadPanel(window, "UiTest.uir", 2);
    InstallPopup(child);

    ASSERT_EQ(sim::ClosePanel(window), sim::Result::kOk);
    EXPECT_EQ(Poll().event, EVENT_NONE);
    EXPECT_TRUE(sim::PanelShown(window));
    EXPECT_TRUE(sim::PanelShown(child));
    EXPECT_EQ(sim::TopPopup(), child);

    // The request was not kept for later: once the child has gone, the window
    // is still there and nothing closes it by surprise.
    DiscardPanel(child);
    EXPECT_EQ(Poll().event, EVENT_NONE);
    EXPECT_TRUE(sim::PanelShown(window));
    EXPECT_EQ(sim::TopPopup(), window);
    // A new request is heard.
    sim::ClosePanel(window);
    const Polled got = Poll();
    EXPECT_EQ(got.event, EVENT_CLOSE);
    EXPECT_EQ(got.panel, window);
}

TEST_F(CloseRequests, ARequestMadeBeforeAPopupCameUpIsDroppedWithTheOtherInput) {
    const int window = LoadPanel(0, "UiTest.uir", 2);
    DisplayPanel(window);
    sim::ClosePanel(window);
    const int popup = LoadPanel(window, "UiTest.uir", 2);
    InstallPopup(popup);
    EXPECT_EQ(Poll().event, EVENT_NONE);
    EXPECT_TRUE(sim::PanelShown(window));
}

TEST_F(CloseRequests, ADimmedPanelTakesNoRequestAndAFrameWithoutCloseBoxOffersNone) {
    const int parent = NewPanel(0, "parent", 0, 0, 300, 400);
    DisplayPanel(parent);
    const int frame = LoadPanel(parent, "UiTest.uir", 2);
    DisplayPanel(frame);
    // The parent window is dimmed while a window of its own runs over it.
    SetPanelAttribute(parent, ATTR_DIMMED, 1);
    EXPECT_EQ(sim::ClosePanel(parent), sim::Result::kOk);
    EXPECT_EQ(Poll().event, EVENT_NONE);
    EXPECT_TRUE(sim::PanelShown(parent));

    EXPECT_EQ(sim::ClosePanel(frame), sim::Result::kNotOperable);
    SetPanelAttribute(frame, ATTR_CLOSE_ITEM_VISIBLE, 1);
    SetPanelAttribute(frame, ATTR_DIMMED, 1);
    EXPECT_EQ(sim::ClosePanel(frame), sim::Result::kOk);
    EXPECT_EQ(Poll().event, EVENT_NONE);
    SetPanelAttribute(frame, ATTR_DIMMED, 0);
    sim::ClosePanel(frame);
    EXPECT_EQ(Poll().panel, frame);
    // A frame without its title strip has no close box to click.
    SetPanelAttribute(frame, ATTR_TITLEBAR_VISIBLE, 0);
    EXPECT_EQ(sim::ClosePanel(frame), sim::Result::kNotOperable);

    HidePanel(parent);
    EXPECT_EQ(sim::ClosePanel(parent), sim::Result::kPanelNotShown);
}

TEST_F(CloseRequests, WhileTheLayersOwnDialogAsksNoPanelTakesARequest) {
    // A person who goes for the window's close button while the message shows.
    class Impatient : public testsupport::ScriptedUser {
    public:
        int window = 0;
        sim::Result tried = sim::Result::kNoSuchPanel;
        void MessagePopup(const std::string& title, const std::string& message) override {
            tried = sim::ClosePanel(window);
            ScriptedUser::MessagePopup(title, message);
        }
    };
    Impatient impatient;   // in place of the fixture's user, from a clean layer
    const int window = LoadPanel(0, "UiTest.uir", 2);
    DisplayPanel(window);
    impatient.window = window;
    MessagePopup("Titre", "Texte");
    EXPECT_EQ(impatient.tried, sim::Result::kOk);
    EXPECT_EQ(Poll().event, EVENT_NONE);
    EXPECT_TRUE(sim::PanelShown(window));
}

TEST_F(CloseRequests, ADialogTypePanelNeverHidesItselfEscapeAndRejectAskToCloseIt) {
    const int p = LoadPanel(0, "UiTest.uir", 5);
    ASSERT_GT(p, 0);
    DisplayPanel(p);
    // Escape typed in its field: the field does not want it, the dialog would reject.
    ASSERT_EQ(sim::PressKey(p, kDialogAnswer, sim::Key::kEscape), sim::Result::kOk);
    Polled got = Poll();
    EXPECT_EQ(got.event, EVENT_CLOSE);
    EXPECT_EQ(got.panel, p);
    EXPECT_EQ(Poll().event, EVENT_NONE);
    EXPECT_TRUE(sim::PanelShown(p));

    // Its button wired to reject() in the resource: its commit and one close request.
    ASSERT_EQ(sim::Press(p, kDialogLeave), sim::Result::kOk);
    std::vector<std::pair<int, int>> events;
    for (Polled e = Poll(); e.event != EVENT_NONE; e = Poll()) events.emplace_back(e.event, e.control);
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{EVENT_COMMIT, kDialogLeave}, {EVENT_CLOSE, 0}}));
    EXPECT_TRUE(sim::PanelShown(p));
    // Its field still takes what is typed: the client area was not hidden.
    EXPECT_EQ(sim::Enter(p, kDialogAnswer, "oui"), sim::Result::kOk);
}

// The box a frame offers is drawn at the right end of its title strip: a
// cross in the window text's colour, which is not there without the box.
TEST_F(CloseRequests, AFramesCloseBoxIsDrawnInItsTitleStripOnlyWhenOffered) {
    TempFolder folder;
    const int parent = NewPanel(0, "parent", 0, 0, 200, 320);
    const int frame = LoadPanel(parent, "UiTest.uir", 2);
    SetPanelPos(frame, 20, 30);
    DisplayPanel(parent);
    DisplayPanel(frame);
    int width = 0;
    GetPanelAttribute(frame, ATTR_WIDTH, &width);   // client width; the frame adds 2 pixels each side
    // Where both strokes of the cross meet, in the parent's picture.
    const int x = 30 + (width + 4) - 2 - 20 + 7, y = 20 + 2 + 3 + 7;
    auto darkAtTheCross = [&](const std::string& file) {
        EXPECT_EQ(SavePanelPicture(parent, folder / file), 0);
        const QImage picture(QString::fromStdString(folder / file));
        EXPECT_FALSE(picture.isNull());
        if (picture.isNull()) return false;
        const QColor c = picture.pixelColor(x, y);
        return c.red() < 60 && c.green() < 60 && c.blue() < 60;
    };
    EXPECT_FALSE(darkAtTheCross("without.png"));
    SetPanelAttribute(frame, ATTR_CLOSE_ITEM_VISIBLE, 1);
    EXPECT_TRUE(darkAtTheCross("with.png"));
    EXPECT_EQ(sim::ClosePanel(frame), sim::Result::kOk);
    EXPECT_EQ(Poll().panel, frame);
}

}  // namespace
