// Opening a screen, composing it into the window and repainting parts of
// it, in the headless host with the window's pixels read back.

#include <optional>

#include "player/model/command_records.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/variables.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/run_control.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "screens_fixture.h"
#include "support/player/stop_request.h"

namespace screentest {
namespace {

using namespace lv6;

// Adds nothing to ScreensTest but a suite name of its own. Most tests on it load a scenario, start
// it on a screen, then call the opening step (OpenScreen) and the drawing step
// (ComposeAndShowScreen) themselves, so that the state between the two can be checked.
class ScreenOpeningTest : public ScreensTest {};

TEST(ScreenHistoryTest, KeepsTheLast1001ScreensAndPopsThemNewestFirst) {
    // The history is global, so entries left by an earlier test in the same process would make the
    // first pop return something other than -1.
    ResetScreenOpening();
    EXPECT_EQ(PopScreenHistory(), -1);
    // One push more than the history holds: of the values 0 to 1001, 0 falls out and 1 to 1001
    // remain.
    for (int i = 0; i < 1002; ++i) PushScreenHistory(static_cast<std::int16_t>(i));
    EXPECT_EQ(ScreenHistoryDepth(), 1001);
    // The first screen pushed is the one dropped.
    for (int i = 1001; i >= 1; --i) ASSERT_EQ(PopScreenHistory(), i);
    EXPECT_EQ(PopScreenHistory(), -1);
    // The pop that found nothing must leave the depth at zero, not below it.
    EXPECT_EQ(ScreenHistoryDepth(), 0);

    PushScreenHistory(7);
    PushScreenHistory(8);
    // With two entries pushed, a clear that took off only the newest would still let the next pop
    // return 7.
    ClearScreenHistory();
    EXPECT_EQ(PopScreenHistory(), -1);
}

TEST_F(ScreenOpeningTest, OpeningMakesTheScreenAndItsSequenceCurrent) {
    LoadScreens([](lv6test::TestScenario& s) {
        s.screens[kFifth].sequenceId = 99;
        s.objects[kPictureObject].cursor = 5;
    });
    Start(kHome);
    struct Case {
        std::int16_t screen;
        std::int16_t sequence;
    };
    for (const Case c : {Case{kAway, 1}, Case{kFourth, 2}, Case{kThird, 0}, Case{kFifth, -1}}) {
        // Seeded on each pass, since the -1 left by the previous opening would otherwise satisfy
        // the check below even if this opening never touched the cursor.
        ThePlayerState.currentCursor = 2003;
        const std::uint32_t generation = ScreenOpenGeneration;
        OpenScreen(c.screen, 1);
        EXPECT_EQ(ThePlayerState.currentScreen, c.screen);
        EXPECT_EQ(ThePlayerState.currentSequence, c.sequence) << c.screen;
        // The arrow is set, then the hover finds no object under the mouse.
        EXPECT_EQ(ThePlayerState.currentCursor, -1);
        EXPECT_EQ(ThePlayerState.openingScreen, 0);
        // Only a change is required, not a step of one, because holders of an old generation just
        // compare it for equality.
        EXPECT_NE(ScreenOpenGeneration, generation);
    }
    // Reopening the same screen is an opening too: a walk of the queue
    // that ran it must end.
    const std::uint32_t generation = ScreenOpenGeneration;
    OpenScreen(kFifth, 1);
    EXPECT_NE(ScreenOpenGeneration, generation);

    // Over an object the cursor becomes the object's.
    ThePlayerState.hoveredObject = kPictureObject;
    OpenScreen(kHome, 1);
    // 5 is the cursor given to the picture object when the scenario was loaded.
    EXPECT_EQ(ThePlayerState.currentCursor, 5);
}

TEST_F(ScreenOpeningTest, ObjectLocalVariablesGoAtEveryOpeningOfTheSameScreenToo) {
    // A name counts as object-local when the full "#_#" occurs anywhere in it: at the start
    // ("#_#x"), in the middle ("z#_#w") or at the end ("y#_#"). "#_" and "#_ #" come close but
    // lack the unbroken marker, so they must stay.
    const std::vector<std::string> names = {"Ball#_#speed", "#_#x", "Score", "y#_#", "z#_#w", "#_", "#_ #", "Lives"};
    LoadScreens([&](lv6test::TestScenario& s) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            lv6test::TestVariable v;
            v.name = names[i];
            v.id = static_cast<std::uint16_t>(20 + i);
            s.variables.push_back(v);
        }
    });
    // The seven names from MouseH to Random are not added by this test; they precede its own in
    // the list. The survivors keep their relative order.
    const std::vector<std::string> expected = {"MouseH", "MouseV", "ScreenTime", "SceneTime", "DeltaH", "DeltaV",
                                               "Random", "Score",  "#_",         "#_ #",      "Lives"};
    auto left = [] {
        std::vector<std::string> out;
        for (std::int16_t i = 0; i <= TheScenario.LastVariableIndex; ++i) out.push_back(VariableListAt(i).Name());
        // The last index and the record count are kept separately, so a removal has to update
        // both; this catches one that shortens only one of them.
        EXPECT_EQ(TheScenario.Variables.Count(), static_cast<std::int32_t>(out.size()));
        return out;
    };
    Start(kHome);
    EXPECT_EQ(left(), expected);

    // Scripts make two while the screen plays; it is opened again.
    for (const char* name : {"Ball#_#made", "#_#y"}) {
        VariableRecord made;
        made.SetName(name);
        // With 11 variables left after the first opening, the new ids are 51 and 52, clear of the
        // 20 to 27 given above.
        made.SetId(static_cast<std::uint16_t>(TheScenario.Variables.Count() + 40));
        ASSERT_NE(AppendVariableRecord(made), nullptr);
    }
    // Brings the index up to the two appended records (13 records give 12), so that they lie
    // inside the range that counts as in use.
    TheScenario.LastVariableIndex = static_cast<std::int16_t>(TheScenario.Variables.Count() - 1);
    OpenScreen(kHome, 1);
    EXPECT_EQ(left(), expected);
}

TEST_F(ScreenOpeningTest, OnlyPeriodicNamedEventsOutliveAChangeOfScreenAndNotWithTheDropFlag) {
    LoadScreens();
    for (const std::uint8_t drop : {0, 1}) {
        SCOPED_TRACE(drop);
        Start(kHome);
        // Starting a screen queues events of its own, such as the showing of objects; they would
        // upset the exact queue contents checked below.
        EmptyEventQueue();
        // The argument after the delay is the periodic flag. "Tick" and "Once" differ only in name
        // and that flag, the mouse event is not a named one, "Beat" is tied to an object, and
        // "Now" is periodic with no delay.
        PostEvent(0, kEventNamed, -1, "Tick", 30, 1, 0, 0, nullptr);
        PostEvent(0, kEventNamed, -1, "Once", 30, 0, 0, 0, nullptr);
        PostEvent(0, kEventMouseDown, kPictureObject, "", 0, 0, 0, 0, nullptr);
        PostEvent(0, kEventNamed, kWatcherObject, "Beat", 40, 1, 7, 0, nullptr);
        PostEvent(0, kEventNamed, -1, "Now", 0, 1, 0, 0, nullptr);

        OpenScreen(kAway, drop);

        if (drop) {
            EXPECT_EQ(LastEventIndex, -1);
        } else {
            // The survivors close up in their old order: "Beat" moves from index 3 to index 1 and
            // must bring its object and parameter along.
            ASSERT_EQ(QueuedNames(), (std::vector<std::string>{"Tick", "Beat", "Now"}));
            EXPECT_EQ(EventQueue[0].delay, 30);
            EXPECT_EQ(EventQueue[1].object, kWatcherObject);
            EXPECT_EQ(EventQueue[1].param1, 7);
            EXPECT_EQ(LastEventIndex, 2);
        }
        StopScenario(1, 0);
    }
}

TEST_F(ScreenOpeningTest, EventsOfThePreparingCommandsRunBeforeTheScreenIsDrawnAndLateOnesAreDropped) {
    LoadScreens([](lv6test::TestScenario& s) {
        auto screenCommand = [&](const std::string& name, std::uint16_t type, const std::string& eventName,
                                 const std::string& text, std::int32_t delay) {
            lv6test::TestCommand c;
            c.name = name;
            c.type = type;
            // The list grows by one with each command added, so each gets a different id.
            c.id = static_cast<std::uint16_t>(10 + s.commands.size());
            c.scope = kScopeScreen;
            c.ownerId = 2;
            c.trigger = 26;
            c.eventName = eventName;
            c.textParam = text;
            // The delay travels in the third parameter: 600 for "Late", 0 for the others.
            c.params = {1, 0, delay, 0, 0, 0, 0, 0, 0};
            s.commands.push_back(c);
        };
        // Three walks, one per event queued by the preparing commands; the
        // first event queues a late one.
        for (const char* name : {"P1", "P2", "P3"}) screenCommand("post", kPostCommand, "Before screen draw", name, 0);
        // Queued while P1 is being handled. Its delay keeps it out of the walks that run P1 to P3,
        // so it is still waiting when they are done and has to be dropped rather than run.
        screenCommand("post late", kPostCommand, "P1", "Late", 600);
        for (const char* name : {"P1", "P2", "P3", "Late"}) screenCommand(name, kNoteCommand, name, "", 0);
    });
    Start(kHome);
    // Supplies the text logged after a command's name, evaluated as the command runs. Pixel (5,5)
    // shows bare background, so it tells which screen the window holds at that moment. Setting the
    // probe after the start keeps the home screen as the old picture.
    NoteProbe() = [this] {
        return std::string(ThePlayerState.openingScreen ? "opening" : "open") +
               (host.Pixel(5, 5) == kBackgrounds[kHome] ? " old picture" : " new picture");
    };

    OpenScreen(kAway, 1);
    ComposeAndShowScreen(kAway, -1, -1, 0);

    EXPECT_EQ(Log(), (std::vector<std::string>{"P1 opening old picture", "P2 opening old picture",
                                                "P3 opening old picture", "Open open new picture"}));
    EXPECT_FALSE(IsNamedEventQueued("Late", -1));
    EXPECT_EQ(host.Pixel(5, 5), kBackgrounds[kAway]);
    // Long past its delay, the late event never runs.
    host.Pump(800);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "Late open new picture"), 0);
}

TEST_F(ScreenOpeningTest, ComposingDrawsTheShownObjectsOverTheBackgroundAndPostsTheirShowing) {
    struct Case {
        std::uint8_t pictureHidden;
        std::uint32_t atPicture;
    };
    for (const Case c : {Case{0, kRed}, Case{1, kBackgrounds[kHome]}}) {
        SCOPED_TRACE(c.pictureHidden);
        LoadScreens([&](lv6test::TestScenario& s) { s.objects[kPictureObject].hidden = c.pictureHidden; });
        ASSERT_TRUE(StartScenario(kHome, 0, 0));

        EXPECT_EQ(host.Pixel(5, 100), kBackgrounds[kHome]);
        // The picture ends at 60 in both directions with that edge excluded: (59,59) is its last
        // pixel and (60,60) is background again. Hidden, it leaves the background showing at the
        // inner points too.
        EXPECT_EQ(host.Pixel(45, 45), c.atPicture);
        EXPECT_EQ(host.Pixel(59, 59), c.atPicture);
        EXPECT_EQ(host.Pixel(60, 60), kBackgrounds[kHome]);
        // The watcher is hidden on every screen: it is never announced.
        EXPECT_EQ(IsEventQueued(kEventObjectShown, kPictureObject), c.pictureHidden == 0);
        EXPECT_FALSE(IsEventQueued(kEventObjectShown, kWatcherObject));
        EXPECT_TRUE(services.Called("ResetDebugWindowForScreen"));
        StopScenario(1, 0);
    }
}

TEST_F(ScreenOpeningTest, APendingSplitTransitionShowsTheInsetPartOnceAndIsCleared) {
    LoadScreens();
    Start(kHome);
    OpenScreen(kAway, 1);
    PendingTransition.target = kAway;
    PendingTransition.bookDirection = 2;
    PendingTransition.duration = 4;
    // In the 160 by 120 window a margin of 10 leaves columns 10 to 149 and rows 10 to 109 for the
    // new screen. The checks below take the first and last pixel of that inset and one point in
    // the border at each of two opposite corners, where the old screen stays.
    PendingTransition.margin = 10;

    ComposeAndShowScreen(kAway, -1, -1, 0);

    EXPECT_EQ(host.Pixel(5, 5), kBackgrounds[kHome]);
    EXPECT_EQ(host.Pixel(155, 115), kBackgrounds[kHome]);
    EXPECT_EQ(host.Pixel(10, 10), kBackgrounds[kAway]);
    EXPECT_EQ(host.Pixel(149, 109), kBackgrounds[kAway]);
    // 65535 in direction and target is the state with no transition pending.
    EXPECT_EQ(PendingTransition.bookDirection, 65535);
    EXPECT_EQ(PendingTransition.target, 65535);
    EXPECT_EQ(PendingTransition.margin, 0);

    OpenScreen(kThird, 1);
    ComposeAndShowScreen(kThird, -1, -1, 0);
    // This point lay in the border before. It changes now because the margin was used up by the
    // previous composition.
    EXPECT_EQ(host.Pixel(5, 5), kBackgrounds[kThird]);
}

// A stop asked for by the system ends a composition or a repaint before
// its next object, so that a large screen does not hold the program's end:
// a composition asked for after it composes nothing, one under way draws
// no more objects, and neither shows anything (nor runs "Open screen"); a
// repaint leaves the objects out. With no stop pending the screen is drawn.
TEST_F(ScreenOpeningTest, AStopAskedForEndsTheDrawingBeforeTheNextObject) {
    LoadScreens();
    Start(kHome);
    // Marks untouched pixels: whatever is still grey afterwards was not drawn.
    constexpr std::uint32_t kGray = 0xFF808080;
    enum class Stop { None, Before, WhileComposed };
    struct Case {
        const char* what;
        Stop stop;
        // What the scene offscreen then holds beside and at the picture.
        std::uint32_t beside, atPicture;
    };
    const Case cases[] = {
        {"a stop asked for before", Stop::Before, kGray, kGray},
        {"a stop asked for while it is composed", Stop::WhileComposed, kBackgrounds[kHome], kBackgrounds[kHome]},
        {"no stop", Stop::None, kBackgrounds[kHome], kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that the request is withdrawn when the pass ends. The case
        // without a stop comes last and would show one left over.
        std::optional<lv6test::ScopedStopRequest> request;
        if (c.stop == Stop::Before) request.emplace();
        // The offscreen is cleared first: the composition is under way.
        services.onDrawWindowSkin = [&] {
            // Runs after the clearing and before the first object, which is why this case expects
            // the background but no picture. The check on the request keeps a repeated call from
            // making it anew.
            if (c.stop == Stop::WhileComposed && !request) request.emplace();
        };
        PaintScene(kGray);
        // Scene and window are greyed separately, as a composition stopped midway changes the
        // first but must not reach the second.
        tbx::FillPixMap(host.window().pixMap, kGray);
        Log().clear();
        ComposeAndShowScreen(kHome, -1, -1, 0);
        // The hook refers to locals of this pass, so it must not outlive them.
        services.onDrawWindowSkin = nullptr;
        const bool stopped = c.stop != Stop::None;
        ASSERT_EQ(tbx::StopRequested(), stopped);
        EXPECT_EQ(ScenePixel(5, 100), c.beside);
        EXPECT_EQ(ScenePixel(45, 45), c.atPicture);
        EXPECT_EQ(host.Pixel(5, 100), stopped ? kGray : kBackgrounds[kHome]);
        EXPECT_EQ(host.Pixel(45, 45), stopped ? kGray : kRed);
        EXPECT_EQ(Log().empty(), stopped);

        // Unlike a composition, a repaint asked for after the stop still fills in the background;
        // only the picture is missing.
        const std::uint32_t picture = stopped ? kBackgrounds[kHome] : kRed;
        PaintScene(kGray);
        RedrawScreenRect(tbx::MakeRect(0, 0, 50, 50));
        EXPECT_EQ(ScenePixel(45, 45), picture);
        EXPECT_EQ(ScenePixel(5, 5), kBackgrounds[kHome]);

        PaintScene(kGray);
        // The point (55,55) lies in the second rectangle alone, so it shows that the list is not
        // cut short after its first entry.
        RedrawScreenRects({tbx::MakeRect(0, 0, 50, 50), tbx::MakeRect(50, 50, 58, 58)}, -1);
        EXPECT_EQ(ScenePixel(45, 45), picture);
        EXPECT_EQ(ScenePixel(55, 55), picture);
    }
}

// The scenario's player shell with a window skin.
class SkinnedShell : public lv6::PlayerShellServices {
public:
    // The one answer that differs; it makes a repaint leave out the fill with the screen colour.
    bool HasWindowSkin() override { return true; }
};

TEST_F(ScreenOpeningTest, ARepaintFillsWithTheScreenColourUnlessTheScenarioHasASkin) {
    LoadScreens();
    Start(kHome);
    SkinnedShell skinned;
    struct Case {
        bool skin;
        std::uint32_t filled;
    };
    // With a skin the grey stays at (5,5), since the screen colour is not filled in. The skin
    // drawing is called for in both cases.
    for (const Case c : {Case{false, kBackgrounds[kHome]}, Case{true, 0xFF808080}}) {
        SCOPED_TRACE(c.skin);
        if (c.skin)
            SetPlayerShell(&skinned);
        else
            SetPlayerShell(&seams);
        PaintScene(0xFF808080);
        // Calls recorded by the start or the previous pass would otherwise satisfy the checks
        // below.
        services.Clear();

        RedrawScreenRect(tbx::MakeRect(0, 0, 50, 50));

        EXPECT_EQ(ScenePixel(5, 5), c.filled);
        // The picture that meets the rectangle is drawn clipped to it.
        EXPECT_EQ(ScenePixel(45, 45), kRed);
        // Inside the picture but outside the rectangle, so it stays grey: the object is cut at 50
        // although it reaches to 60.
        EXPECT_EQ(ScenePixel(55, 55), 0xFF808080u);
        EXPECT_EQ(ScenePixel(60, 5), 0xFF808080u);
        EXPECT_TRUE(services.Called("DrawWindowSkin"));
        EXPECT_TRUE(services.Called("RefreshObjectWindows 0,0,50,50"));
        // The caller copies to the window.
        EXPECT_NE(host.Pixel(5, 5), 0xFF808080u);
        ShowSceneRect(tbx::MakeRect(0, 0, 50, 50));
        EXPECT_EQ(host.Pixel(5, 5), c.filled);
    }
    // The shell is held by pointer, and the last pass left it on the local one, which is gone when
    // the test body returns.
    SetPlayerShell(&seams);
}

TEST_F(ScreenOpeningTest, WithoutACurrentScreenNothingIsComposedOrRepainted) {
    LoadScreens();
    Start(kHome);
    // One negative value and one that is not, so a mere test of the sign would not pass.
    for (const std::int16_t none : {std::int16_t{-1}, std::int16_t{5}}) {
        SCOPED_TRACE(none);
        ThePlayerState.currentScreen = none;
        EmptyEventQueue();
        PaintScene(0xFF808080);
        services.Clear();

        EXPECT_FALSE(HasCurrentScreen());
        // The screen asked for exists; it is the current screen in the player state that decides
        // whether anything is composed.
        ComposeAndShowScreen(kHome, -1, -1, 0);
        RedrawScreenRect(tbx::MakeRect(0, 0, 160, 120));
        RedrawWholeScene();

        EXPECT_EQ(ScenePixel(5, 5), 0xFF808080u);
        // The window keeps the picture from the start through both passes.
        EXPECT_EQ(host.Pixel(5, 5), kBackgrounds[kHome]);
        EXPECT_EQ(LastEventIndex, -1);
        // The streamed message is evaluated only on failure, so front() is not reached on an empty
        // list.
        EXPECT_TRUE(services.calls.empty()) << services.calls.front();
        // Idle turns find nothing to do.
        EXPECT_EQ(host.Pump(5), 5);
    }
}

}  // namespace
}  // namespace screentest
