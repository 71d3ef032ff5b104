// Tests of the player window and system statements, run as script lines
// over the headless scene with the scripted user, the fake clock and, where
// a window's frame matters, a model host window as the player window.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/display_modes.h"
#include "player/model/media_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/variables.h"
#include "player/model/window_skin_settings.h"
#include "player/runtime/input_events.h"
#include "player/runtime/screen_instances.h"
#include "player/script/functions.h"
#include "player/script/system_statements.h"
#include "player/toolbox/display.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/power.h"
#include "player/toolbox/region.h"
#include "player/toolbox/user.h"
#include "statements_fixture.h"

namespace system_statements_test {
namespace {

using displaytest::kGrey;
using displaytest::kRed;
using tbx::MakeRect;

// The statements change state that outlives a test: the player mode, the Escape setting, the quit
// request, the skin hooks, the display mode and the cursor count. SetUp saves or resets what the
// tests rely on, and TearDown puts it back before the base fixture closes the scene.
class SystemStatementsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        savedMode_ = lv6::PlayerMode;
        savedEscape_ = lv6::PlayerSettings.Get(lv6::settings::EscapeQuits);
        lv6::ResetSystemStatements();
        // Without a backend of its own the player asks DefaultPowerBackend, which records each
        // request and refuses it. The power test reads that record.
        tbx::SetPowerBackend(nullptr);
    }
    void TearDown() override {
        lv6::PlayerMode = savedMode_;
        lv6::PlayerSettings.Set(lv6::settings::EscapeQuits, savedEscape_);
        lv6::QuitRequested = 0;
        lv6::ResetSystemStatements();
        // The skin tests install hooks that capture the fixture. They must go before the fixture
        // does, or a later skin statement would call into a destroyed object.
        lv6::SystemWindowSkinHooks() = {};
        lv6::ResetDisplayModes();
        tbx::SetPowerBackend(nullptr);
        while (tbx::CursorDisplayCount() < 0) tbx::ShowCursor(true);
        StatementsTest::TearDown();
    }

    tbx::ScriptedUser& user() { return host.user(); }
    double ValueOf(std::int16_t variable) { return lv6::VariableListAt(variable).CurrentValue(); }

private:
    std::int16_t savedMode_ = 0;
    std::uint8_t savedEscape_ = 0;
};

// --- Alert ---------------------------------------------------------------------

TEST_F(SystemStatementsTest, AlertKindOneShowsAnOkBoxAndLeavesTheVariable) {
    // 7 is neither 0 nor 1, the two values that the asking kinds store, so a write to the variable
    // would show.
    const std::int16_t answer = AddNumber("answer", 7);
    EXPECT_EQ(Line("Alert \"Title\", \"Hello \" ++ \"there\", 1, answer"), 0);
    ASSERT_EQ(user().boxes.size(), 1u);
    EXPECT_EQ(user().boxes[0].buttons, tbx::MessageButtons::Ok);
    EXPECT_EQ(user().boxes[0].text, "Hello there");
    EXPECT_EQ(user().boxes[0].caption, "Title");
    EXPECT_EQ(user().boxes[0].icon, tbx::MessageIcon::Warning);
    EXPECT_EQ(ValueOf(answer), 7);
}

TEST_F(SystemStatementsTest, AlertOtherKindsAskOkOrCancelIntoTheVariable) {
    const std::int16_t answer = AddNumber("answer", 7);
    struct Case {
        int reply;
        double stored;
    };
    // OK comes before and after Cancel so that each row has to change the stored value: 7 becomes
    // 1, then 0, then 1 again.
    for (const Case c : {Case{tbx::kAnswerOk, 1}, Case{tbx::kAnswerCancel, 0}, Case{tbx::kAnswerOk, 1}}) {
        SCOPED_TRACE(c.reply);
        // The box is answered while the line runs, so the reply has to be queued before it.
        user().QueueAnswer(c.reply);
        EXPECT_EQ(Line("Alert \"Sure?\", \"Quit now\", 2, answer"), 0);
        EXPECT_EQ(user().boxes.back().buttons, tbx::MessageButtons::OkCancel);
        EXPECT_EQ(user().boxes.back().text, "Quit now");
        EXPECT_EQ(user().boxes.back().caption, "Sure?");
        EXPECT_EQ(ValueOf(answer), c.stored);
    }
}

TEST_F(SystemStatementsTest, AlertWithoutAFoundVariableStillAsksAndCountsAreChecked) {
    user().QueueAnswer(tbx::kAnswerOk);
    // A variable that does not exist is no error for Alert: the box is shown and the answer has
    // nowhere to go. The next line leaves the variable out altogether.
    EXPECT_EQ(Line("Alert \"C\", \"M\", 0, nowhere"), 0);
    EXPECT_EQ(user().boxes.size(), 1u);
    EXPECT_EQ(Line("Alert \"C\", \"M\", 3"), 0);
    EXPECT_EQ(user().boxes.size(), 2u);
    EXPECT_EQ(user().boxes.back().buttons, tbx::MessageButtons::OkCancel);

    // Three or four arguments are accepted. The count is checked before anything is shown, so the
    // number of boxes stays at two.
    EXPECT_EQ(Line("Alert \"C\", \"M\""), 2);
    EXPECT_EQ(Line("Alert \"C\", \"M\", 1, a, b"), 2);
    EXPECT_EQ(user().boxes.size(), 2u);
}

// --- Sleep, cursor, Escape -----------------------------------------------------------

TEST_F(SystemStatementsTest, SleepWaitsThatManyTicksOnTheClock) {
    const std::int64_t before = host.Now();
    EXPECT_EQ(Line("Sleep 30"), 0);
    // 30 ticks of 1/60 s: half a second, give or take the tick already begun.
    EXPECT_GE(host.Now() - before, 484);
    EXPECT_LE(host.Now() - before, 500);

    // A time of zero, a negative one, and 0.9, which is truncated to 0, return without moving the
    // clock.
    const std::int64_t later = host.Now();
    EXPECT_EQ(Line("Sleep 0"), 0);
    EXPECT_EQ(Line("Sleep -20"), 0);
    EXPECT_EQ(Line("Sleep 0.9"), 0);
    EXPECT_EQ(host.Now(), later);
    EXPECT_EQ(Line("Sleep"), 2);
}

TEST_F(SystemStatementsTest, ShowCursorHidesOnlyForExactlyZero) {
    struct Case {
        const char* line;
        bool shown;
    };
    // The value is compared with zero without being truncated, so 0.5 shows the cursor. The
    // argument is an expression, so 1 - 1 hides it.
    for (const Case c : {Case{"ShowCursor 0", false}, Case{"ShowCursor 0.5", true}, Case{"ShowCursor 1 - 1", false},
                         Case{"ShowCursor -1", true}, Case{"ShowCursor 0", false}, Case{"ShowCursor 2", true}}) {
        SCOPED_TRACE(c.line);
        // A hide from elsewhere first: the statement shows whatever the count.
        tbx::ShowCursor(false);
        // The display count is a running sum. Two hides from 0 make it -2, so a single show would
        // leave the cursor hidden, and the statement has to lift the count to 0 or more.
        tbx::ShowCursor(false);
        EXPECT_EQ(Line(c.line), 0);
        EXPECT_EQ(tbx::CursorDisplayCount() >= 0, c.shown);
    }
}

TEST_F(SystemStatementsTest, SetCursorChoosesTheResourceTwoThousandAndN) {
    // The user double records each cursor that is set, so the last entry is the one now shown.
    EXPECT_EQ(Line("SetCursor 2"), 0);
    ASSERT_FALSE(user().cursors.empty());
    EXPECT_EQ(user().cursors.back(), *tbx::CursorOfResource(2002));
    EXPECT_EQ(Line("SetCursor 1"), 0);
    EXPECT_EQ(user().cursors.back(), *tbx::CursorOfResource(2001));
    // The number is truncated, not rounded: 3.7 picks resource 2003.
    EXPECT_EQ(Line("SetCursor 3.7"), 0);
    EXPECT_EQ(user().cursors.back(), *tbx::CursorOfResource(2003));
    const std::size_t set = user().cursors.size();
    // No cursor of those numbers: the cursor stays.
    EXPECT_EQ(Line("SetCursor 500"), 0);
    // Adding 2000 to this number does not fit in a 32-bit int, so the row also covers a sum that
    // would overflow.
    EXPECT_EQ(Line("SetCursor 2147483647"), 0);
    EXPECT_EQ(user().cursors.size(), set);
}

TEST_F(SystemStatementsTest, LockExitDecidesWhatEscapeDoesInThePlayer) {
    lv6::PlayerMode = 1;
    EXPECT_EQ(Line("LockExit 0"), 0);
    // With the setting at 0 the key is reported as handled and becomes an Escape event for the
    // scripts. With 1, below, it returns 0 and asks the player to quit, and nothing is left to the
    // script.
    EXPECT_EQ(lv6::HandleKeyboard(27, 0), 1);
    EXPECT_EQ(lv6::QuitRequested, 0);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].name, "Escape");

    EXPECT_EQ(Line("LockExit 1"), 0);
    EXPECT_EQ(lv6::HandleKeyboard(27, 0), 0);
    EXPECT_EQ(lv6::QuitRequested, 1);

    // The low 8 bits are kept.
    EXPECT_EQ(Line("LockExit 256"), 0);
    // 256 has no bits in its low byte and leaves 0, while 258 is 256 + 2 and leaves 2.
    EXPECT_EQ(lv6::PlayerSettings.Get(lv6::settings::EscapeQuits), 0);
    EXPECT_EQ(Line("LockExit 258"), 0);
    EXPECT_EQ(lv6::PlayerSettings.Get(lv6::settings::EscapeQuits), 2);
}

// --- Moving the window --------------------------------------------------------------

TEST_F(SystemStatementsTest, MoveSceneWhileDraggingKeepsTheGrabbedPointUnderTheMouse) {
    // The window's content is at (100, 80) on the screen.
    user().pointer = tbx::Point{100, 130};  // v, h: 30 in, 20 down
    EXPECT_EQ(Line("BeginDragScene"), 0);
    EXPECT_EQ(lv6::CurrentSceneDrag().dragging, 1);
    EXPECT_EQ(lv6::CurrentSceneDrag().offsetH, 30);
    EXPECT_EQ(lv6::CurrentSceneDrag().offsetV, 20);

    // While dragging, the arguments are the mouse position, not the window's corner. The corner is
    // that position less the offset taken at BeginDragScene, so corner plus offset must give the
    // mouse again.
    for (const auto& [h, v] : {std::pair{400, 300}, std::pair{10, 5}, std::pair{135, 90}}) {
        // Clears the pending update area, so that the bounds checked below come from this move
        // alone.
        tbx::ValidRect(lv6::PlayerWindow, lv6::PlayerWindow->portRect);
        EXPECT_EQ(Line("MoveScene " + std::to_string(h) + ", " + std::to_string(v)), 0);
        const tbx::Point corner = host.WindowOrigin();
        EXPECT_EQ(corner.h + 30, h);
        EXPECT_EQ(corner.v + 20, v);
        EXPECT_EQ(host.UpdateBounds(), lv6::SceneRect);
    }
    // The last mouse position less the grab offset: 135 - 30 is 105 and 90 - 20 is 70.
    EXPECT_EQ(host.moves().back(), std::pair(105, 70));

    EXPECT_EQ(Line("EndDragScene"), 0);
    EXPECT_EQ(lv6::CurrentSceneDrag().dragging, 0);
    // Both offsets are -1 while nothing is dragged.
    EXPECT_EQ(lv6::CurrentSceneDrag().offsetH, -1);
    EXPECT_EQ(lv6::CurrentSceneDrag().offsetV, -1);
    // Not dragging: the corner goes where it is told, off the screen too.
    EXPECT_EQ(Line("MoveScene -40, 12.9"), 0);
    EXPECT_EQ(host.moves().back(), std::pair(-40, 12));
    EXPECT_EQ(Line("MoveScene 1"), 2);
    // Three moves while dragging and one without. The line with a missing argument moved nothing.
    EXPECT_EQ(host.moves().size(), 4u);
}

TEST_F(SystemStatementsTest, CenterScreenCentresTheDocumentAndMayGoNegative) {
    user().screen.width = 1024;
    user().screen.height = 768;
    struct Case {
        int width, height, left, top;
    };
    // Half of the space left on the screen, truncated toward zero. For a width of 641, (1024 -
    // 641) / 2 is 191.5 and gives 191. For 1101 it is -38.5 and gives -38, not -39, so a document
    // larger than the screen sticks out on both sides.
    for (const Case c : {Case{640, 480, 192, 144}, Case{641, 481, 191, 143}, Case{1101, 900, -38, -66}}) {
        SCOPED_TRACE(c.width);
        lv6::TheScenario.DocumentWidth = static_cast<std::int16_t>(c.width);
        lv6::TheScenario.DocumentHeight = static_cast<std::int16_t>(c.height);
        // The update area is emptied before each row, so that the full repaint checked below is
        // this statement's doing.
        tbx::ValidRect(lv6::PlayerWindow, lv6::PlayerWindow->portRect);
        EXPECT_EQ(Line("CenterScreen"), 0);
        EXPECT_EQ(host.moves().back(), std::pair(c.left, c.top));
        EXPECT_EQ(host.UpdateBounds(), lv6::PlayerWindow->portRect);
    }
}

TEST_F(SystemStatementsTest, FullScreenCoversTheScreenWithoutChangingTheDisplay) {
    // The window and the scene's rectangle have to be known before the statement can cover the
    // screen.
    lv6::SetFullScreenTarget(lv6::PlayerWindow, lv6::SceneRect);
    const tbx::DisplayMode display = tbx::Display().Current();
    EXPECT_EQ(Line("BeginFullScreen"), 0);
    EXPECT_TRUE(lv6::IsFullScreen());
    // Beginning twice changes nothing more: the host hears of one change to full screen and one
    // back. EndFullScreen ignores its arguments.
    EXPECT_EQ(Line("BeginFullScreen"), 0);
    EXPECT_EQ(Line("EndFullScreen anything"), 0);
    EXPECT_FALSE(lv6::IsFullScreen());
    EXPECT_EQ(host.fullScreenChanges(), (std::vector<bool>{true, false}));
    // The window is back at the corner it had before.
    EXPECT_EQ(host.WindowOrigin().h, 100);
    EXPECT_EQ(host.WindowOrigin().v, 80);
    EXPECT_EQ(tbx::Display().Current().width, display.width);
    EXPECT_EQ(tbx::Display().Current().height, display.height);
}

// --- The window's frame and skin, over a model host window -------------------------------

tbx::LRESULT PlainWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    return tbx::DefHostWindowProc(window, message, wParam, lParam);
}

// Puts a window of the host model in place of the player window, so that the style, client area
// and shape a statement produces can be read back from the host. Its window procedure passes all
// messages to the default one and adds no behaviour.
class SystemWindowFrameTest : public SystemStatementsTest {
protected:
    void SetUp() override {
        SystemStatementsTest::SetUp();
        tbx::WindowClass windowClass;
        windowClass.name = "SystemStatementsWindow";
        windowClass.procedure = &PlainWindowProc;
        ASSERT_TRUE(tbx::RegisterWindowClass(windowClass));
        // Captioned: a client of 200 x 150 at (101, 100) on the screen.
        window_ = tbx::CreateHostWindow(0, "SystemStatementsWindow", "Player", 0, 100, 80, 202, 170, nullptr);
        ASSERT_NE(window_, nullptr);
        port_ = tbx::CreatePortAssociation(window_, 1);
        ASSERT_NE(port_, nullptr);
        // Kept so that TearDown can put it back before the host windows are reset. Otherwise
        // PlayerWindow would go on pointing at a port made for one of them.
        savedWindow_ = lv6::PlayerWindow;
        lv6::PlayerWindow = port_;
    }
    void TearDown() override {
        lv6::PlayerWindow = savedWindow_;
        tbx::ResetHostWindows();
        SystemStatementsTest::TearDown();
    }

    // WS_CAPTION covers more than one bit in Win32, so the whole mask is compared. A nonzero
    // result alone could come from a plain border.
    bool Captioned() const { return (tbx::HostWindowStyle(window_) & tbx::WS_CAPTION) == tbx::WS_CAPTION; }
    tbx::Rect Client() const { return tbx::GetHostClientScreenRect(window_); }
    // The region is copied into a temporary handle, which is disposed of here. A window without a
    // shape gives an empty rectangle, and the skin tests use that to tell that no shape was set.
    tbx::Rect Shape() const {
        tbx::RgnHandle shape = tbx::NewRgn();
        tbx::GetHostWindowRegion(window_, shape);
        const tbx::Rect bounds = tbx::RegionBounds(shape);
        tbx::DisposeRgn(shape);
        return bounds;
    }

    tbx::HWND window_ = nullptr;
    tbx::GrafPtr port_ = nullptr;

private:
    tbx::WindowRef savedWindow_ = nullptr;
};

TEST_F(SystemWindowFrameTest, TheTitleBarComesAndGoesWithTheFlagsLowByte) {
    const tbx::Rect client = Client();
    ASSERT_TRUE(Captioned());
    struct Case {
        const char* line;
        bool captioned;
    };
    // Only the low byte counts: 256 and 512 have none and hide the title like 0, while 3 shows it
    // like 1. The order covers hiding twice and both changes of state.
    for (const Case c : {Case{"SetPlayerTitleVisible 0", false}, Case{"SetPlayerTitleVisible 0", false},
                         Case{"SetPlayerTitleVisible 256", false}, Case{"SetPlayerTitleVisible 1", true},
                         Case{"SetPlayerTitleVisible 3", true}, Case{"SetPlayerTitleVisible 512", false}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Line(c.line), 0);
        EXPECT_EQ(Captioned(), c.captioned);
        // A frameless window is a popup to the host.
        EXPECT_EQ((tbx::HostWindowStyle(window_) & tbx::WS_POPUP) != 0, !c.captioned);
        // The content stays where it is; the frame follows.
        EXPECT_EQ(Client(), client);
    }
    EXPECT_EQ(Line("SetPlayerTitleVisible"), 2);
}

TEST_F(SystemWindowFrameTest, MovesGoThroughTheHostWindow) {
    EXPECT_EQ(Line("MoveScene -30, 40"), 0);
    // The position given is that of the content, not of the frame. The size of 200 x 150 is kept:
    // -30 + 200 is 170 and 40 + 150 is 190.
    EXPECT_EQ(Client(), MakeRect(-30, 40, 170, 190));
    user().pointer = tbx::Point{50, -20};  // 10 in, 10 down
    EXPECT_EQ(Line("BeginDragScene"), 0);
    EXPECT_EQ(Line("MoveScene 300, 200"), 0);
    // The grab offset of 10 each way is taken off: 300 - 10 is 290 and 200 - 10 is 190.
    EXPECT_EQ(Client(), MakeRect(290, 190, 490, 340));
}

// The shell's skin, as far as the statement sees it: the loads asked for,
// a picture, and a shape of the picture's own size.
class SystemSkinTest : public SystemWindowFrameTest {
protected:
    void SetUp() override {
        SystemWindowFrameTest::SetUp();
        lv6::ClearWindowSkinSettings();
        lv6::WindowSkin.keyColor = tbx::RGBColor{0x1200, 0x3400, 0x5600};
        // An image and a sound, so that the tests can name a medium that exists but is of the
        // wrong kind.
        AddMedia(300, lv6::kMediaImage).SetName("Skin");
        AddMedia(301, lv6::kMediaSound).SetName("Tune");
        // Stands in for the loader: it notes the id, sets the enabled flag only when the load
        // succeeds, and returns the answer a test has chosen. The statement has to look at both,
        // the answer and the flag.
        lv6::SystemWindowSkinHooks().load = [this](std::uint16_t id) {
            loads.push_back(id);
            if (loadAnswer == 0) lv6::WindowSkin.enabled = enableOnLoad;
            return loadAnswer;
        };
        lv6::SystemWindowSkinHooks().picture = [this] { return picture.get(); };
        // Records the colour and the rows to leave out, then returns a fixed 50 x 40 region. The
        // shape of the window shows whether this result was applied.
        lv6::SystemWindowSkinHooks().buildRegion = [this](tbx::GWorldPtr world, tbx::RGBColor key, int leaveOut,
                                                          tbx::RgnHandle out) {
            EXPECT_EQ(world, picture.get());
            keys.push_back(key);
            leftOut.push_back(leaveOut);
            tbx::SetRectRgn(out, 0, 0, 50, 40);
            return true;
        };
    }
    void TearDown() override {
        lv6::ClearWindowSkinSettings();
        SystemWindowFrameTest::TearDown();
    }

    // Must outlive the hooks, which hand out its pointer. They are cleared in TearDown, before the
    // members are destroyed.
    tbx::ScopedGWorld picture{MakeRect(0, 0, 50, 40), 32};
    std::vector<std::uint16_t> loads;
    std::vector<tbx::RGBColor> keys;
    std::vector<int> leftOut;
    // 0 means that the load succeeded, any other value that it failed.
    std::int16_t loadAnswer = 0;
    std::uint8_t enableOnLoad = 1;
};

TEST_F(SystemSkinTest, APictureMediaBecomesTheWindowsShape) {
    // The whole path of a skin: the name is resolved to medium 300, the loader is called with that
    // id, the region is built from the picture, and the window takes it as its shape.
    EXPECT_EQ(Line("ChangeSkinFromMedia Skin"), 0);
    EXPECT_EQ(lv6::GetLastErrorCode(), 0);
    EXPECT_EQ(loads, std::vector<std::uint16_t>{300});
    EXPECT_EQ(Shape(), MakeRect(0, 0, 50, 40));
    ASSERT_EQ(keys.size(), 1u);
    // One argument: the skin's own key colour, no rows left out.
    EXPECT_EQ(keys[0], (tbx::RGBColor{0x1200, 0x3400, 0x5600}));
    EXPECT_EQ(leftOut[0], 0);

    // Four: the colour given, each part × 256 (truncated first).
    EXPECT_EQ(Line("ChangeSkinFromMedia Skin, 255, 1.9, 0"), 0);
    ASSERT_EQ(keys.size(), 2u);
    // 255 x 256 is 65280. 1.9 is truncated to 1 before it is multiplied, so it gives 256 and not
    // 486.
    EXPECT_EQ(keys[1], (tbx::RGBColor{65280, 256, 0}));
}

TEST_F(SystemSkinTest, TheMediaIsFoundAsWrittenOrByValue) {
    // No medium is called skinName, so the argument is evaluated as a variable, and its text names
    // the medium.
    lv6test::AppendTestVariable("skinName", 0, 1, "Skin", 1, 290);
    EXPECT_EQ(Line("ChangeSkinFromMedia skinName"), 0);
    EXPECT_EQ(loads, std::vector<std::uint16_t>{300});
}

TEST_F(SystemSkinTest, NoPictureNoLoadAndAFailedLoadLeavesTheWindow) {
    struct Case {
        const char* line;
        std::uint16_t error;
    };
    // The line itself succeeds in each row, and the reason is left in the last error code: 4 when
    // no medium has the name, 5 when it is not an image.
    for (const Case c : {Case{"ChangeSkinFromMedia Nothing", 4}, Case{"ChangeSkinFromMedia Tune", 5},
                         Case{"ChangeSkinFromMedia Tune, 1, 2, 3", 5}}) {
        SCOPED_TRACE(c.line);
        // The code stays set until it is replaced, so it is cleared to make each row prove its
        // own.
        lv6::SetLastErrorCode(0);
        EXPECT_EQ(Line(c.line), 0);
        EXPECT_EQ(lv6::GetLastErrorCode(), c.error);
    }
    EXPECT_TRUE(loads.empty());
    // Either the medium alone or the medium with all three colour parts is accepted.
    EXPECT_EQ(Line("ChangeSkinFromMedia Skin, 1"), 2);
    EXPECT_EQ(Line("ChangeSkinFromMedia"), 2);

    loadAnswer = -43;
    EXPECT_EQ(Line("ChangeSkinFromMedia Skin"), 0);
    // The loader was asked once, so the statement got that far. Its failure then keeps the region
    // from being built.
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(Shape(), (tbx::Rect{}));

    // Loaded, but the scenario's skin is not enabled: no shape.
    loadAnswer = 0;
    enableOnLoad = 0;
    EXPECT_EQ(Line("ChangeSkinFromMedia Skin"), 0);
    // This time the load succeeds, which the second recorded id shows, and only the disabled flag
    // stops the statement.
    EXPECT_EQ(loads.size(), 2u);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(Shape(), (tbx::Rect{}));
}

// --- Statements that only count or evaluate -----------------------------------------------

TEST_F(SystemStatementsTest, TheButtonAndSettingsStatementsOnlyEvaluate) {
    // These statements insist on exactly one argument and have no effect that the scene could
    // show.
    for (const char* name : {"SetPlayerCloseButtonVisible", "SetPlayerMinimizeButtonVisible",
                             "SetPlayerMaximizeButtonVisible", "ResetPlayerToDefautSettings"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Line(std::string(name) + " 1"), 0);
        EXPECT_EQ(Line(std::string(name) + " 1, 2"), 2);
        EXPECT_EQ(Line(name), 2);
    }
    // Four arguments are required, and no file is opened or reported as missing: no box appears
    // and the window does not move.
    EXPECT_EQ(Line("ChangeSkinFromFile a, b, c, d"), 0);
    EXPECT_EQ(Line("ChangeSkinFromFile a, b, c"), 2);
    EXPECT_TRUE(user().boxes.empty());
    EXPECT_TRUE(host.moves().empty());
}

// --- Power ---------------------------------------------------------------------------

TEST_F(SystemStatementsTest, OnlyThePlayerAsksThePowerService) {
    // Of the modes tried here, only 1 passes the requests on. In the others the statements succeed
    // without asking.
    for (const std::int16_t mode : {0, 2, 3}) {
        SCOPED_TRACE(mode);
        lv6::PlayerMode = mode;
        EXPECT_EQ(Line("RestartSystem"), 0);
        EXPECT_EQ(Line("ShutDownSystem"), 0);
    }
    EXPECT_TRUE(tbx::DefaultPowerBackend().asked.empty());

    lv6::PlayerMode = 1;
    // Refused by the default backend: the script does not hear of it.
    EXPECT_EQ(Line("RestartSystem"), 0);
    EXPECT_EQ(Line("ShutDownSystem now"), 0);
    // The requests are recorded in the order of the lines. Neither statement asks the player
    // itself to quit.
    const auto& asked = tbx::DefaultPowerBackend().asked;
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].request, tbx::PowerRequest::Reboot);
    EXPECT_TRUE(asked[0].interactive);
    EXPECT_EQ(asked[1].request, tbx::PowerRequest::PowerOff);
    EXPECT_TRUE(asked[1].interactive);
    EXPECT_EQ(lv6::QuitRequested, 0);
}

// --- Reset ---------------------------------------------------------------------------

TEST_F(SystemStatementsTest, ResetPutsTheObjectsBackAndRepaintsTheScene) {
    const std::int16_t box = AddNamedObject("Box", MakeRect(20, 20, 60, 50));
    // Reset goes back to the states saved here, so this has to come before the box is moved and
    // recoloured.
    lv6::SaveInitialObjectStates();
    // Saving drops the shapes, which the run's media loading makes again.
    lv6::BuildObjectRegion(box);
    ComposeScene();
    ASSERT_EQ(ScenePixel(30, 30), kRed);

    EXPECT_EQ(Line("MoveObject Box, 100, 20"), 0);
    EXPECT_EQ(Line("SetObjectBackColor Box, 0, 0, 255"), 0);
    ASSERT_EQ(lv6::ObjectListAt(box).Bounds(), MakeRect(100, 20, 140, 50));
    // The box is 40 wide and now spans 100 to 140, so the point at 110 lies only in the new place
    // and the one at 30 only in the old. The two pixels tell the places apart before and after
    // Reset.
    ASSERT_EQ(ScenePixel(110, 30), displaytest::kBlue);
    ASSERT_EQ(ScenePixel(30, 30), kGrey);
    // Empties the update area left by the move and the colour change, so that the full scene found
    // below was invalidated by Reset.
    tbx::ValidRect(lv6::PlayerWindow, lv6::PlayerWindow->portRect);

    EXPECT_EQ(Line("Reset"), 0);
    EXPECT_EQ(lv6::ObjectListAt(box).Bounds(), MakeRect(20, 20, 60, 50));
    EXPECT_EQ(lv6::ObjectListAt(box).BackColor(), displaytest::ColorOf(kRed));
    // Hit tests find it where it is drawn again.
    EXPECT_EQ(tbx::RegionBounds(lv6::ObjectListAt(box).shapeRegion.Get()), MakeRect(20, 20, 60, 50));
    EXPECT_EQ(ScenePixel(30, 30), kRed);
    EXPECT_EQ(ScenePixel(110, 30), kGrey);
    EXPECT_EQ(host.UpdateBounds(), lv6::SceneRect);
}

}  // namespace
}  // namespace system_statements_test
