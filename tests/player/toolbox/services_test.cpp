// The headless and scripted backends of the user services, the virtual
// display, and the fake clock.
#include <gtest/gtest.h>

#include "player/toolbox/clock.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/display.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"

namespace {

// The literals hold zero characters between descriptions and patterns, so a conversion that
// stopped at the first zero would lose everything after the first description. Two entries coming
// back shows that FilterList keeps the whole text.
TEST(FilterLists, ParseLikeTheWindowSystem) {
    const auto xml = tbx::ParseFilterList(tbx::FilterList("XML file (*.xml)\0*.XML\0All Files (*.*)\0*.*\0"));
    ASSERT_EQ(xml.size(), 2u);
    EXPECT_EQ(xml[0].description, "XML file (*.xml)");
    EXPECT_EQ(xml[0].patterns, std::vector<std::string>{"*.XML"});
    EXPECT_EQ(xml[1].patterns, std::vector<std::string>{"*.*"});

    // Semicolons separate the patterns of one entry, and the blank after the first semicolon is
    // dropped, so " *.png" comes back as "*.png".
    const auto pictures = tbx::ParseFilterList(tbx::FilterList("Pictures\0*.jpg; *.png;*.bmp\0"));
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].patterns, (std::vector<std::string>{"*.jpg", "*.png", "*.bmp"}));

    // A lone text has no pattern, and nothing after it is read.
    const auto bare = tbx::ParseFilterList("mov");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].description, "mov");
    EXPECT_TRUE(bare[0].patterns.empty());

    EXPECT_EQ(tbx::ParseFilterList(tbx::FilterList("mov")).size(), 1u);
    EXPECT_TRUE(tbx::ParseFilterList({}).empty());
    // An empty description ends the list at once, so the pattern behind it is not taken for an
    // entry.
    EXPECT_TRUE(tbx::ParseFilterList(tbx::FilterList("\0*.txt\0")).empty());
}

TEST(Backends, HeadlessDefaultsOpenNothing) {
    // The backends are shared by the whole program. Passing null puts the headless ones in place,
    // whatever was installed before.
    tbx::SetUserBackend(nullptr);
    tbx::SetDialogBackend(nullptr);
    tbx::MessageBoxRequest box;
    box.buttons = tbx::MessageButtons::OkCancel;
    EXPECT_EQ(tbx::User().ShowMessageBox(box), tbx::kAnswerOk);
    box.buttons = tbx::MessageButtons::YesNo;
    EXPECT_EQ(tbx::User().ShowMessageBox(box), tbx::kAnswerYes);
    EXPECT_FALSE(tbx::Dialogs().Run(tbx::FileDialogRequest{}).has_value());
    EXPECT_FALSE(tbx::User().IsKeyDown(tbx::Key::Escape));
}

TEST(Backends, ScriptedAnswersComeInOrderThenTheDefault) {
    tbx::ScriptedUser user;
    // Declared after user, so it is destroyed first and the scripted backend outlives its
    // installation.
    tbx::ScopedUserBackend use(user);
    user.QueueAnswer(tbx::kAnswerCancel);
    user.QueueAnswer(tbx::kAnswerNo);
    tbx::MessageBoxRequest box{"Text", "Caption", tbx::MessageButtons::OkCancel, tbx::MessageIcon::Warning, false};
    EXPECT_EQ(tbx::User().ShowMessageBox(box), tbx::kAnswerCancel);
    EXPECT_EQ(tbx::User().ShowMessageBox(box), tbx::kAnswerNo);
    // Two answers were queued, so the third box falls back to the OK default. It is still recorded
    // in user.boxes.
    EXPECT_EQ(tbx::User().ShowMessageBox(box), tbx::kAnswerOk);
    ASSERT_EQ(user.boxes.size(), 3u);
    EXPECT_EQ(user.boxes[0].caption, "Caption");
    user.SetKeyDown(tbx::Key::Shift, true);
    EXPECT_TRUE(tbx::User().IsKeyDown(tbx::Key::Shift));
    EXPECT_FALSE(tbx::User().IsKeyDown(tbx::Key::Alt));

    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend useDialogs(dialogs);
    dialogs.QueueChoice("/tmp/a.lvp");
    dialogs.QueueCancel();
    EXPECT_EQ(tbx::Dialogs().Run({}), std::optional<std::string>("/tmp/a.lvp"));
    EXPECT_FALSE(tbx::Dialogs().Run({}).has_value());
    // The second call takes the queued cancel and the third finds the queue empty. Both look alike
    // to the caller, so the count of three requests shows that the last one was recorded too.
    EXPECT_FALSE(tbx::Dialogs().Run({}).has_value());
    EXPECT_EQ(dialogs.requests.size(), 3u);
}

TEST(Cursor, DisplayCountShowsAndHidesOnlyWhenItCrossesZero) {
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend use(user);
    // The pointer is visible while the count is zero or more. Going from 0 to -1 hides it and from
    // -1 to 0 shows it; the other three steps stay on one side and report nothing.
    EXPECT_EQ(tbx::ShowCursor(false), -1);
    EXPECT_EQ(tbx::ShowCursor(false), -2);
    EXPECT_EQ(tbx::ShowCursor(true), -1);
    EXPECT_EQ(tbx::ShowCursor(true), 0);
    EXPECT_EQ(tbx::ShowCursor(true), 1);
    EXPECT_EQ(user.visibility, (std::vector<bool>{false, true}));
}

TEST(Cursor, ResourcesOfTheProgram) {
    EXPECT_EQ(tbx::CursorOfResource(128), tbx::CursorShape::Arrow);
    EXPECT_EQ(tbx::CursorOfResource(2002), tbx::CursorShape::PointingHand);
    // Both ends of the range count, and the ids next to it, 2000 and 2014, are refused below.
    for (int id = 2001; id <= 2013; ++id) EXPECT_TRUE(tbx::CursorOfResource(id).has_value()) << id;
    EXPECT_FALSE(tbx::CursorOfResource(2000).has_value());
    EXPECT_FALSE(tbx::CursorOfResource(2014).has_value());
}

TEST(VirtualDisplay, StartsAtTheScreenAndKeepsWhatWasAskedFor) {
    tbx::ScriptedUser user;
    user.screen = tbx::ScreenMetrics{1920, 1080, 1920, 1050, 24};
    tbx::ScopedUserBackend use(user);
    tbx::VirtualDisplay display;
    EXPECT_EQ(display.Current(), (tbx::DisplayMode{1920, 1080, 24}));
    // An empty optional keeps that part of the mode: 1920x1080x24 becomes 800x600x24, then
    // 800x600x16.
    display.ChangeMode(800, 600, std::nullopt);
    display.ChangeMode(std::nullopt, std::nullopt, 16);
    EXPECT_EQ(display.Current(), (tbx::DisplayMode{800, 600, 16}));
    EXPECT_EQ(display.changeCount(), 2);
    display.Reset();
    EXPECT_EQ(display.Current(), (tbx::DisplayMode{1920, 1080, 24}));
}

TEST(FakeClock, MovesOnlyWhenAWaitAsksAndWrapsLikeTheTickCounter) {
    tbx::FakeClock clock(0xFFFFFFF0u, 1000);
    EXPECT_EQ(clock.Milliseconds32(), 0xFFFFFFF0u);
    EXPECT_EQ(clock.Milliseconds32(), 0xFFFFFFF0u);
    clock.Wait(0x20);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10. The monotonic time starts at
    // zero and does not wrap here.
    EXPECT_EQ(clock.Milliseconds32(), 0x10u);
    EXPECT_EQ(clock.MonotonicMilliseconds(), 0x20);
    clock.Wait(5000);
    // The waits add up to 32 + 5000 = 5032 ms, which is five whole seconds on top of the starting
    // 1000.
    EXPECT_EQ(clock.WallSeconds(), 1005);
    EXPECT_EQ(clock.waitCount(), 2);
}

TEST(SystemClock, MonotonicTimeMovesForward) {
    tbx::SystemClock clock;
    const std::int64_t before = clock.MonotonicMilliseconds();
    clock.Wait(2);
    // Only a lower bound is checked, because a real wait may last longer on a busy machine.
    EXPECT_GE(clock.MonotonicMilliseconds() - before, 2);
}

}  // namespace
