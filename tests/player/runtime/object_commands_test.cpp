// The action commands that act on the objects of the screen, the screen
// itself, messages, variables and media slots, played in the headless host
// on a scenario read from a written packed file: what each row of a command
// changes in the instances, the objects, the queue and the window.

#include "player/runtime/object_commands.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/command_records.h"
#include "player/model/display_modes.h"
#include "player/model/layers.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_moves.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/screen_timers.h"
#include "player/script/engine_services.h"
#include "player/script/script_context.h"
#include "player/script/script_vocabulary.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "screens_fixture.h"

namespace object_commands_test {
namespace {

using namespace lv6;
using lv6test::TestColor;
using lv6test::TestRect;
using screentest::Log;
using screentest::NoteProbe;

// Colors here are written as 0xAARRGGBB, the form in which the pixels read back from the window
// and the offscreens are compared.
constexpr std::uint32_t kBlue = 0xFF0000FF;  // the screen
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kYellow = 0xFFFFFF00;
constexpr std::uint32_t kMagenta = 0xFFFF00FF;
constexpr std::uint32_t kCyan = 0xFF00FFFF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

using lv6write::WideColor;

// Object ids. A holds B and G, B holds C; A, B and C are on layer 1. E and
// F overlap, F in front. G is on the other screen. The watcher owns the
// note commands.
enum : std::uint16_t { kA = 1, kB = 2, kC = 3, kD = 4, kE = 5, kF = 6, kG = 7, kMovie = 8, kWatcher = 9 };
// Command indices: the command the tests make of each type, a note of the
// named event "Beat", a note of the screen timer at 600 ticks.
enum : std::int16_t { kAct = 0, kBeatNote = 1, kTimerNote = 2 };

// The bounds are top, left, bottom, right, unlike tbx::MakeRect, which the expectations use with
// left, top, right, bottom. So E, written {60, 100, 80, 120}, is expected as MakeRect(100, 60,
// 120, 80).
lv6test::TestObject Box(std::uint16_t id, std::uint16_t screenId, TestRect bounds, std::uint32_t color,
                        std::uint16_t layer = 0, std::vector<std::uint16_t> children = {}) {
    lv6test::TestObject o;
    o.name = "Object " + std::to_string(id);
    o.id = id;
    o.ownerId = screenId;
    o.bounds = bounds;
    o.backColor = WideColor(color);
    o.layer = layer;
    o.children = std::move(children);
    return o;
}

// Builds a command that writes to the log when its trigger comes. It belongs to the hidden
// watcher, so hiding, moving or restacking the other objects never touches the owner of the notes.
lv6test::TestCommand Note(std::uint16_t id, const std::string& name, std::uint16_t trigger,
                          const std::string& eventName) {
    lv6test::TestCommand c;
    c.name = name;
    c.id = id;
    c.type = screentest::kNoteCommand;
    c.scope = kScopeObject;
    c.ownerId = kWatcher;
    c.trigger = trigger;
    c.eventName = eventName;
    return c;
}

// Lays out the scenario so that one pixel can answer for one object. E covers h 100 to 120 and v
// 60 to 80, F covers h 110 to 130 and v 70 to 90, so (105, 65) lies in E alone and (115, 75) in
// both.
lv6test::TestScenario Stage() {
    lv6test::TestScenario s;
    s.width = 160;
    s.height = 120;
    s.depth = 32;
    s.header.startScreen = 1;
    lv6test::TestScreen home;
    home.name = "Home";
    home.id = 1;
    home.sequenceId = 10;
    home.bounds = {0, 0, 120, 160};
    home.background = WideColor(kBlue);
    // Copied once Home is filled in, so both screens share size, background and sequence and
    // differ just in name and id.
    lv6test::TestScreen away = home;
    away.name = "Away";
    away.id = 2;
    s.screens = {home, away};
    s.sequences = {lv6test::TestSequence{"Main", 10}};
    // The position in this list matters: the layer tests pass 1 and then look at LayerListAt(1),
    // which is "Top", the layer holding A, B and C.
    s.layers = {lv6test::TestLayer{1, "Base", 0, 0, 1}, lv6test::TestLayer{1, "Top", 1, 0, 1}};
    s.folders = {lv6test::TestFolder{1, "Media", 1}};

    lv6test::TestObject d = Box(kD, 1, {60, 10, 80, 30}, kMagenta);
    // D starts hidden, so the screen's blue is expected at (15, 65) until something shows it.
    d.hidden = 1;
    lv6test::TestObject watcher = Box(kWatcher, 1, {0, 150, 10, 160}, kWhite);
    watcher.global = 1;
    watcher.hidden = 1;
    // Keep this order, because tests change the stage by position: objects[2] is C and objects[4]
    // is E. A lists G as a child although G lies on Away, which gives the move tests a child
    // without an instance.
    s.objects = {Box(kA, 1, {10, 10, 30, 30}, kRed, 1, {kB, kG}),
                 Box(kB, 1, {10, 40, 20, 50}, kGreen, 1, {kC}),
                 Box(kC, 1, {10, 60, 20, 70}, kYellow, 1),
                 d,
                 Box(kE, 1, {60, 100, 80, 120}, kCyan),
                 Box(kF, 1, {70, 110, 90, 130}, kWhite),
                 Box(kG, 2, {100, 10, 110, 20}, kRed),
                 watcher};

    lv6test::TestCommand act;
    act.name = "Act";
    act.id = 1;
    act.type = 4;
    act.scope = kScopeObject;
    act.ownerId = kWatcher;
    // With no trigger the command never starts by itself; it runs when Act calls it.
    act.trigger = kEventNone;
    lv6test::TestCommand beat = Note(2, "Beat", kEventNamed, "Beat");
    lv6test::TestCommand timer = Note(3, "Timer", kEventScreenTime, "");
    // Note made this an object command of the watcher. The scope and the owner are both replaced,
    // so that it belongs to screen 1 and its 600 ticks are counted on the clock of that screen.
    timer.scope = kScopeScreen;
    timer.ownerId = 1;
    timer.timerValue = 600;
    s.commands = {act, beat, timer};

    // The ids 20 and 21 are what the commands pass. Level carries the text "five" beside the
    // number 5, so a test can tell which of the two was used.
    s.variables = {lv6test::TestVariable{2.5, 2.5, "Score", 20, "", 0, {}, 1},
                   lv6test::TestVariable{5, 5, "Level", 21, "five", 0, {}, 1}};
    // One string per case: a Flash path, an event name, an empty text, a number followed by a
    // word, and an expression that needs the script language to be worked out.
    s.strings = {lv6test::TestString{30, "/board", 0}, lv6test::TestString{31, "LevelChanged", 0},
                 lv6test::TestString{32, "", 0}, lv6test::TestString{33, "12.5 apples", 0},
                 lv6test::TestString{34, "Score * 4 + 1", 0}};
    return s;
}

// The part of a queued event that most tests compare. Delay, due tick and repost are left out here
// and checked directly on EventQueue where they matter.
struct QueuedKind {
    std::int16_t kind;
    std::int16_t object;
    std::string name;
    bool operator==(const QueuedKind&) const = default;
};
// Lets a failed comparison print the events in a readable form instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const QueuedKind& q) {
    return out << "{" << q.kind << ", " << q.object << ", \"" << q.name << "\"}";
}

// Copies the queue in its order, so the comparisons check the sequence of the events as well as
// their content. An empty queue has LastEventIndex -1, so the loop does not run and the result is
// empty.
std::vector<QueuedKind> Queued() {
    std::vector<QueuedKind> out;
    for (std::int16_t i = 0; i <= LastEventIndex; ++i)
        out.push_back({EventQueue[i].kind, EventQueue[i].object, EventQueue[i].name});
    return out;
}

class ObjectCommandsTest : public screentest::ScreensTest {
protected:
    void TearDown() override {
        // DecimalCount is a global that a Flash test sets to 3. It goes back to 2 here, even after
        // a failed assertion, so that later tests format numbers as they expect.
        DecimalCount = 2;
        screentest::ScreensTest::TearDown();
    }

    // The stage played on Home, the queue and the notes empty.
    void StartStage(const std::function<void(lv6test::TestScenario&)>& change = {}) {
        lv6test::TestScenario s = Stage();
        // The change must come before Load, since the scenario is written and read back there;
        // later edits to this local copy would have no effect.
        if (change) change(s);
        Load(s);
        Start(0);
        // Drops events left from opening the screen, so that a test sees just what its own
        // commands post.
        EmptyEventQueue();
    }

    // The test command becomes `type` with param1 onwards as given (the
    // others 0), then runs as the dispatcher runs it.
    static void Act(std::uint16_t type, std::initializer_list<std::int32_t> params, const std::string& text = {},
                    double real = 0, std::int64_t targetOverride = kNoTargetOverride) {
        // Every call rewrites the same record, so what an earlier call left in it has to be
        // overwritten in full below.
        CommandRecord& command = CommandListAt(kAct);
        command.SetType(type);
        int n = 1;
        for (const std::int32_t p : params) command.SetParam(n++, p);
        // Carries on from where the given parameters ended: with {1, 590} the first two are set
        // and 3 to 9 become 0. Without this a value from the previous call would leak into the
        // next.
        for (; n <= 9; ++n) command.SetParam(n, 0);
        command.SetTextParam(text);
        // Type 6 takes its new top from this real parameter, which is why the position tests pass
        // a double after the text.
        command.SetRealParam(real);
        // The target override is an object id that takes the place of the object named in the
        // parameters; the default leaves the parameters in charge.
        ExecuteCommand(kAct, 0, -1, {}, targetOverride);
    }

    static std::int16_t ObjectOf(std::uint16_t id) { return ObjectIndexFromId(id); }
    static ObjectRecord& Record(std::uint16_t id) { return ObjectListAt(ObjectOf(id)); }
    // Valid just for objects with an instance on the open screen. G has a record but no instance
    // on Home, so use Record or Bounds for it.
    static ObjectInstance& Instance(std::uint16_t id) {
        return ObjectInstanceAt(InstanceIndexOfObject(ObjectOf(id)));
    }
    static tbx::Rect Bounds(std::uint16_t id) { return Record(id).Bounds(); }
    // The object's place changed in the record only, its region with it.
    static void PlaceRecord(std::uint16_t id, const tbx::Rect& rect) {
        Record(id).SetBounds(rect);
        // The region is built from the bounds, so changing one without the other would leave the
        // object hit at its old place. Nothing is drawn here.
        BuildObjectRegion(ObjectOf(id));
    }
    // Takes h before v, while tbx::Point is built with v first; the region checks below therefore
    // swap the numbers.
    std::uint32_t Window(int h, int v) { return host.Pixel(h, v); }
    // Ticks of the run one at a time, each followed by an idle turn.
    void Idle(int ticks) {
        for (int t = 0; t < ticks; ++t) {
            // Passing the ticks singly gives every tick its own idle turn, so a note records the
            // exact tick at which it ran. One jump of 200 would blur that.
            host.PassTicks(1);
            PlayerIdle();
        }
    }
};

// --- Show, hide, activation, check marks, redraw -------------------------------

TEST_F(ObjectCommandsTest, ShowHideAndToggleStoreTheirTransitionAndPostTheirEvent) {
    StartStage();
    // The event column shows that the toggle, action 3, posts what matches the new state, and that
    // showing a shown object or hiding a hidden one still posts.
    struct Case {
        std::int32_t action;
        bool shownBefore;
        bool shownAfter;
        std::int16_t event;
    };
    const Case cases[] = {
        {1, false, true, kEventObjectShown}, {1, true, true, kEventObjectShown},
        {2, true, false, kEventObjectHidden}, {2, false, false, kEventObjectHidden},
        {3, false, true, kEventObjectShown}, {3, true, false, kEventObjectHidden},
    };
    const std::int16_t e = ObjectOf(kE);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " shown before " << c.shownBefore);
        // Brings E into the starting state with the command itself, action 1 to show and 2 to
        // hide. That run also stores transitions and posts an event, so the queue is emptied and
        // the four fields are set after it.
        Act(4, {c.shownBefore ? 1 : 2, kE});
        EmptyEventQueue();
        // Four different values, so that a field written by mistake, or swapped with its
        // neighbour, is noticed.
        Record(kE).SetShowTransition(1);
        Record(kE).SetShowTransitionSetting(2);
        Record(kE).SetHideTransition(3);
        Record(kE).SetHideTransitionSetting(4);
        // A mark in the kept picture: the command keeps the scene's.
        tbx::FillPixMap(*tbx::GetGWorldPixMap(PreviousSceneOffscreen.world), kYellow);

        // 77 is the transition and 30 its setting. Toggling a shown E must put them in the hide
        // pair and leave the show pair at 1 and 2.
        Act(4, {c.action, kE, 77, 30, 0});
        EXPECT_EQ(Instance(kE).shown, c.shownAfter ? 1 : 0);
        EXPECT_EQ(Window(105, 65), c.shownAfter ? kCyan : kBlue);
        EXPECT_EQ(Queued(), (std::vector<QueuedKind>{{c.event, e, ""}}));
        // The yellow mark must be gone from inside E, which proves that the command copied the
        // scene into the kept picture.
        EXPECT_NE(tbx::ReadPixel(*tbx::GetGWorldPixMap(PreviousSceneOffscreen.world), 105, 65), kYellow);
        // Decided by the expected event, not by the action number, since action 3 can end either
        // way.
        const bool showing = c.event == kEventObjectShown;
        EXPECT_EQ(Record(kE).ShowTransition(), showing ? 77 : 1);
        EXPECT_EQ(Record(kE).ShowTransitionSetting(), showing ? 30 : 2);
        EXPECT_EQ(Record(kE).HideTransition(), showing ? 3 : 77);
        EXPECT_EQ(Record(kE).HideTransitionSetting(), showing ? 4 : 30);
    }
}

TEST_F(ObjectCommandsTest, ActivationAndCheckRowsSetTheStateAndPostTheirEvent) {
    StartStage();
    const std::int16_t e = ObjectOf(kE);
    struct Case {
        std::int32_t action;
        std::uint8_t before;
        std::uint8_t after;
        std::int16_t event;
    };
    const Case activation[] = {
        {5, 0, 1, kEventActivation}, {5, 1, 1, kEventActivation}, {6, 1, 0, kEventDeactivation},
        {7, 0, 1, kEventActivation}, {7, 1, 0, kEventDeactivation},
    };
    for (const Case& c : activation) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " active before " << int(c.before));
        // Set directly on the instance, so that no event of the preparation gets into the queue.
        Instance(kE).active = c.before;
        Act(4, {c.action, kE});
        EXPECT_EQ(Instance(kE).active, c.after);
        // Setting a state that already holds still posts: action 5 on an active object gives
        // another activation event.
        EXPECT_EQ(Queued(), (std::vector<QueuedKind>{{c.event, e, ""}}));
        EmptyEventQueue();
    }
    const Case check[] = {
        {9, 0, 1, kEventChecked}, {9, 1, 1, kEventChecked}, {10, 1, 0, kEventUnchecked},
        {11, 0, 1, kEventChecked}, {11, 1, 0, kEventUnchecked},
    };
    for (const Case& c : check) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " checked before " << int(c.before));
        // The check mark lives in the instance and in the record. Both start equal, and the
        // command has to change both.
        Instance(kE).checked = c.before;
        Record(kE).SetChecked(c.before);
        Act(4, {c.action, kE});
        EXPECT_EQ(Instance(kE).checked, c.after);
        EXPECT_EQ(Record(kE).Checked(), c.after);
        EXPECT_EQ(Queued(), (std::vector<QueuedKind>{{c.event, e, ""}}));
        EmptyEventQueue();
    }
    // Action numbers that must post nothing. The queue was emptied at the end of the last case, so
    // any event found here comes from these calls.
    for (const std::int32_t nothing : {4, 8, 12, 14, 0}) {
        SCOPED_TRACE(nothing);
        Act(4, {nothing, kE});
        EXPECT_EQ(LastEventIndex, -1);
    }
}

// The new look shows only where the object is drawn again.
TEST_F(ObjectCommandsTest, CheckAndRedrawShowAShownObjectAgainAndLeaveAHiddenOneHidden) {
    StartStage();
    for (const std::int32_t action : {9, 10, 13}) {
        SCOPED_TRACE(action);
        // Changing the record draws nothing, so the window is still cyan below. That makes the
        // color a probe for whether the command really redrew the object.
        Record(kE).SetBackColor({0, 0xFFFF, 0});
        Record(kD).SetBackColor({0, 0xFFFF, 0});
        EXPECT_EQ(Window(105, 65), kCyan);
        Act(4, {action, kE});
        // The same command on the hidden D: its new green must not appear, and the window keeps
        // the blue screen at (15, 65).
        Act(4, {action, kD});
        EXPECT_EQ(Window(105, 65), kGreen);
        EXPECT_EQ(Window(15, 65), kBlue);
        EXPECT_EQ(Instance(kD).shown, 0);
        // No shown or hidden event: only the check rows post theirs.
        for (const QueuedKind& q : Queued()) {
            EXPECT_NE(q.kind, kEventObjectShown);
            EXPECT_NE(q.kind, kEventObjectHidden);
        }
        EmptyEventQueue();
        // Puts E back to cyan and redraws it with action 13, so that the next round starts from
        // the same picture.
        Record(kE).SetBackColor(tbx::RGBColor{0, 0xFFFF, 0xFFFF});
        Act(4, {13, kE});
        EXPECT_EQ(Window(105, 65), kCyan);
    }
}

// The picture of a text is kept rendered; only the redraw renders it again.
TEST_F(ObjectCommandsTest, RedrawRendersATextObjectsTextAgain) {
    StartStage([](lv6test::TestScenario& s) {
        lv6test::TestObject text = Box(10, 1, {30, 80, 60, 150}, kWhite);
        text.hasText = 1;
        text.textId = 40;
        s.objects.push_back(text);
        s.strings.push_back(lv6test::TestString{40, "WWWW", 1});
        lv6test::TestStyle style;
        style.name = "Plain";
        style.id = 1;
        style.size = 14;
        style.objectColor = 0;
        s.styles = {style};
    });
    // Counts pixels whose red part is below half. The loops span exactly the white text box, so
    // what counts is the lettering; if the box itself were not drawn, the blue screen, with red 0,
    // would count as dark too.
    const auto darkPixels = [this] {
        int dark = 0;
        for (int v = 30; v < 60; ++v)
            for (int h = 80; h < 150; ++h) dark += ((Window(h, v) >> 16) & 0xFF) < 0x80 ? 1 : 0;
        return dark;
    };
    ASSERT_GT(darkPixels(), 0);
    // Empties the string behind the object's back. The rendered picture still holds the old
    // letters, which is what the next two commands tell apart.
    StringListAt(StringIndexFromId(40)).SetText("");
    // Action 9 draws the object again from its kept picture, so the old letters remain. Action 13
    // below renders the text anew and they vanish.
    Act(4, {9, 10});
    EXPECT_GT(darkPixels(), 0);
    Act(4, {13, 10});
    EXPECT_EQ(darkPixels(), 0);
}

TEST_F(ObjectCommandsTest, AnInheritedCommandActsOnTheObjectItRunsFor) {
    StartStage();
    // The parameters name A but the override names E. E is hidden and A stays as it was, in its
    // instance and in the window.
    Act(4, {2, kA}, {}, 0, kE);
    EXPECT_EQ(Instance(kE).shown, 0);
    EXPECT_EQ(Instance(kA).shown, 1);
    EXPECT_EQ(Window(105, 65), kBlue);
    EXPECT_EQ(Window(15, 15), kRed);
}

TEST_F(ObjectCommandsTest, AMissingObjectOrInstanceMakesEveryObjectCommandDoNothing) {
    StartStage();
    // G has a record that a careless lookup could still move, so its bounds are remembered and
    // compared after every command.
    const tbx::Rect g = Bounds(kG);
    // 77 names no object; G has no instance on Home.
    for (const std::int32_t target : {77, static_cast<int>(kG), -1, 70000}) {
        for (const std::uint16_t type : {4, 6, 8, 180, 184, 185}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " target " << target);
            // One parameter list serves every type, because they all take the target second. The
            // remaining values are nonzero so that a command that did go on would have something
            // to do.
            for (const std::int32_t action : {1, 2, 5, 9}) Act(type, {action, target, 1, 1, 1, 1, 40, 40, 40});
            Act(21, {2, target}, "Hello");
            EXPECT_EQ(LastEventIndex, -1);
            EXPECT_EQ(Bounds(kG), g);
        }
    }
}

// --- Position and attached objects ----------------------------------------------

TEST_F(ObjectCommandsTest, PositionStepsApplyInOrderFromTheOldRectangle) {
    StartStage();
    // 33.5 is chosen for the rounding: as a coordinate it becomes 34.
    VariableListAt(VariableIndexFromId(20)).SetCurrentValue(33.5);
    // A parameter of 0x40000001 plus a variable id stands for the value of that variable, here
    // Score with id 20. The same sum with 99 names no variable and reads 0.
    const std::int32_t score = 0x40000001 + 20;
    // p3 to p6 ask for left, top, width and height. Their values are p7, the real parameter, p8
    // and p9.
    struct Case {
        const char* what;
        std::int32_t p3, p4, p5, p6, p7;
        double real;
        std::int32_t p8, p9;
        tbx::Rect expected;  // left, top, right, bottom
    };
    // Values that are not asked for are mostly 99, so using one by mistake would show in the
    // rectangle. In "all four", left 5 and width 30 give right 35, and top 6.2 becomes 6, which
    // with height 12 gives bottom 18.
    const Case cases[] = {
        {"width only keeps the left edge", 0, 0, 1, 0, 99, 99, 7, 99, tbx::MakeRect(100, 60, 107, 80)},
        {"height only keeps the top", 0, 0, 0, 1, 99, 99, 99, 5, tbx::MakeRect(100, 60, 120, 65)},
        {"left keeps the width", 1, 0, 0, 0, 40, 99, 99, 99, tbx::MakeRect(40, 60, 60, 80)},
        {"top rounds halves away from zero", 0, 1, 0, 0, 99, 20.5, 99, 99, tbx::MakeRect(100, 21, 120, 41)},
        {"a negative half rounds down", 0, 1, 0, 0, 99, -2.5, 99, 99, tbx::MakeRect(100, -3, 120, 17)},
        {"below a half rounds to the nearer", 0, 1, 0, 0, 99, 20.49, 99, 99, tbx::MakeRect(100, 20, 120, 40)},
        {"all four", 1, 1, 1, 1, 5, 6.2, 30, 12, tbx::MakeRect(5, 6, 35, 18)},
        {"the width follows the new left", 1, 0, 1, 0, 50, 99, 3, 99, tbx::MakeRect(50, 60, 53, 80)},
        {"a variable's value, rounded", 1, 0, 0, 0, score, 99, 99, 99, tbx::MakeRect(34, 60, 54, 80)},
        {"a variable for the width", 0, 0, 1, 0, 99, 99, score, 99, tbx::MakeRect(100, 60, 134, 80)},
        {"a variable through the real parameter", 0, 1, 0, 0, 99, score, 99, 99, tbx::MakeRect(100, 34, 120, 54)},
        {"a missing variable reads 0", 1, 0, 0, 0, 0x40000001 + 99, 99, 99, 99, tbx::MakeRect(0, 60, 20, 80)},
        {"nothing asked", 0, 0, 0, 0, 1, 1, 1, 1, tbx::MakeRect(100, 60, 120, 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same rectangle, since the steps work from the old one and a
        // moved E would shift the next result.
        PlaceRecord(kE, tbx::MakeRect(100, 60, 120, 80));
        Act(6, {0, kE, c.p3, c.p4, c.p5, c.p6, c.p7, c.p8, c.p9}, {}, c.real);
        EXPECT_EQ(Bounds(kE), c.expected);
    }
}

TEST_F(ObjectCommandsTest, AMovedObjectLeavesItsOldPlaceAndShowsAtTheNewOneInTheWindow) {
    StartStage();
    // Left 20 and top 90 with the size kept at 20 by 20, so right becomes 40 and bottom 110.
    Act(6, {0, kE, 1, 1, 0, 0, 20, 0, 0}, {}, 90.0);
    EXPECT_EQ(Bounds(kE), tbx::MakeRect(20, 90, 40, 110));
    EXPECT_EQ(Window(25, 95), kCyan);
    EXPECT_EQ(Window(105, 65), kBlue);
    // F stays where it was, no longer covered in part.
    EXPECT_EQ(Window(115, 75), kWhite);
    // The region follows: the object is hit at its new place only.
    const tbx::RgnHandle region = Record(kE).shapeRegion.Get();
    ASSERT_NE(region, nullptr);
    // The point is v 95, h 25, the same spot as the window pixel (25, 95) above.
    EXPECT_TRUE(tbx::PtInRgn(tbx::Point{95, 25}, region));
    EXPECT_FALSE(tbx::PtInRgn(tbx::Point{65, 105}, region));

    // With the refresh switch off the scene and the window wait.
    ThePlayerState.screenRefresh = 0;
    Act(6, {0, kE, 1, 0, 0, 0, 60, 0, 0});
    // The record moves at once even though nothing is drawn; the window still shows blue at the
    // new place.
    EXPECT_EQ(Bounds(kE), tbx::MakeRect(60, 90, 80, 110));
    EXPECT_EQ(Window(65, 95), kBlue);
    // The switch belongs to the global player state, so it is turned on again before the test
    // ends.
    ThePlayerState.screenRefresh = 1;
}

TEST_F(ObjectCommandsTest, ChildrenAndGrandchildrenFollowAMoveThatKeepsTheWidth) {
    StartStage();
    const tbx::Rect g = Bounds(kG);
    // A goes from (10, 10) to (15, 50), a shift of 5 and 40. B and its child C get the same shift:
    // B's left goes from 40 to 45, C's from 60 to 65, and both tops from 10 to 50.
    Act(6, {0, kA, 1, 1, 0, 0, 15, 0, 0}, {}, 50.0);
    EXPECT_EQ(Bounds(kA), tbx::MakeRect(15, 50, 35, 70));
    EXPECT_EQ(Bounds(kB), tbx::MakeRect(45, 50, 55, 60));
    EXPECT_EQ(Bounds(kC), tbx::MakeRect(65, 50, 75, 60));
    // A child without an instance on this screen stays.
    EXPECT_EQ(Bounds(kG), g);
    // The first three points lie in the new places and show each object's own color; the last
    // three lie in the old places and must show the screen again.
    for (const auto& [h, v, color] : {std::tuple{20, 55, kRed}, std::tuple{50, 55, kGreen},
                                      std::tuple{70, 55, kYellow}, std::tuple{15, 15, kBlue},
                                      std::tuple{45, 15, kBlue}, std::tuple{65, 15, kBlue}})
        EXPECT_EQ(Window(h, v), color) << h << ", " << v;

    // A new width is a resize: the children stay, whatever the height.
    Act(6, {0, kA, 0, 0, 1, 1, 0, 30, 5});
    EXPECT_EQ(Bounds(kA), tbx::MakeRect(15, 50, 45, 55));
    EXPECT_EQ(Bounds(kB), tbx::MakeRect(45, 50, 55, 60));
    // Only the height changes: the children follow by nothing.
    Act(6, {0, kA, 0, 0, 0, 1, 0, 0, 30});
    EXPECT_EQ(Bounds(kB), tbx::MakeRect(45, 50, 55, 60));
    EXPECT_EQ(Bounds(kC), tbx::MakeRect(65, 50, 75, 60));
}

TEST_F(ObjectCommandsTest, ChildListsThatFormACycleMoveEachObjectOnce) {
    StartStage([](lv6test::TestScenario& s) {
        // These positions follow the object list in Stage. Without a guard against objects already
        // moved, following the lists would never end.
        s.objects[2].children = {kA};  // C holds A: A, B, C, A...
        s.objects[4].children = {kE};  // E holds itself
    });
    // A moves down by 40. B and C follow by 40 once; C's link back to A must not shift A again, so
    // its top is 50 and not 90.
    Act(6, {0, kA, 0, 1, 0, 0, 0, 0, 0}, {}, 50.0);
    EXPECT_EQ(Bounds(kA), tbx::MakeRect(10, 50, 30, 70));
    EXPECT_EQ(Bounds(kB), tbx::MakeRect(40, 50, 50, 60));
    EXPECT_EQ(Bounds(kC), tbx::MakeRect(60, 50, 70, 60));
    // Starting from inside the cycle: the rest of it follows once.
    Act(6, {0, kC, 1, 0, 0, 0, 70, 0, 0});
    EXPECT_EQ(Bounds(kC), tbx::MakeRect(70, 50, 80, 60));
    EXPECT_EQ(Bounds(kA), tbx::MakeRect(20, 50, 40, 70));
    EXPECT_EQ(Bounds(kB), tbx::MakeRect(50, 50, 60, 60));

    // E is its own child. Its left must end at 90; moving it again as a child would add the shift
    // of -10 and give 80.
    Act(6, {0, kE, 1, 0, 0, 0, 90, 0, 0});
    EXPECT_EQ(Bounds(kE), tbx::MakeRect(90, 60, 110, 80));
}

TEST_F(ObjectCommandsTest, FindInstanceByObjectIdGivesTheFirstInstanceAndItsObject) {
    StartStage();
    // 55 is a marker. A successful search replaces it, while a failed one has to leave the
    // caller's variable alone.
    std::int16_t object = 55;
    const std::int16_t c = FindInstanceByObjectId(kC, &object);
    EXPECT_EQ(c, InstanceIndexOfObject(ObjectOf(kC)));
    EXPECT_EQ(object, ObjectOf(kC));
    object = 55;
    // G exists in the object list but has no instance on Home, so it fails the same way as the
    // unknown id 777.
    EXPECT_EQ(FindInstanceByObjectId(kG, &object), -1);
    EXPECT_EQ(FindInstanceByObjectId(777, &object), -1);
    EXPECT_EQ(object, 55);
}

// --- Stacking order -----------------------------------------------------------------

TEST_F(ObjectCommandsTest, StackingRowsMoveTheInstanceAndRepaintItsRectangle) {
    StartStage();
    // The order of the instances is the painting order, back to front, so an id further along lies
    // in front.
    const auto order = [] {
        std::vector<std::uint16_t> ids;
        for (std::int16_t i = 0; i <= LastInstanceIndex; ++i) ids.push_back(ObjectListAt(ObjectInstanceAt(i).objectIndex).Id());
        return ids;
    };
    using Ids = std::vector<std::uint16_t>;
    ASSERT_EQ(order(), (Ids{kA, kB, kC, kD, kE, kF, kWatcher}));
    struct Case {
        std::int32_t action;
        std::uint16_t id;
        Ids expected;
        std::uint32_t overlap;  // the window where E and F overlap
    };
    // The cases form a chain: each starts from the order the one before left, so a new row has to
    // fit its neighbours. Action 1 sends to the back, 2 brings to the front, 4 goes one step
    // forward and 5 one step back.
    const Case cases[] = {
        {1, kF, {kF, kA, kB, kC, kD, kE, kWatcher}, kCyan},
        {2, kF, {kA, kB, kC, kD, kE, kWatcher, kF}, kWhite},
        {5, kF, {kA, kB, kC, kD, kE, kF, kWatcher}, kWhite},
        {5, kF, {kA, kB, kC, kD, kF, kE, kWatcher}, kCyan},
        {4, kF, {kA, kB, kC, kD, kE, kF, kWatcher}, kWhite},
        {1, kE, {kE, kA, kB, kC, kD, kF, kWatcher}, kWhite},
        {5, kE, {kE, kA, kB, kC, kD, kF, kWatcher}, kWhite},
        {2, kE, {kA, kB, kC, kD, kF, kWatcher, kE}, kCyan},
        {4, kE, {kA, kB, kC, kD, kF, kWatcher, kE}, kCyan},
        {3, kA, {kA, kB, kC, kD, kF, kWatcher, kE}, kCyan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " on " << c.id);
        Act(8, {c.action, c.id});
        EXPECT_EQ(order(), c.expected);
        // The pixel (115, 75) lies in both E and F. In the third case F just changes places with
        // the watcher, so it still lies in front of E and the pixel stays white.
        EXPECT_EQ(Window(115, 75), c.overlap);
    }
}

// --- The screen command --------------------------------------------------------------

TEST_F(ObjectCommandsTest, TheScreenClockIsSetMovedBackAndForwardWithItsTimersArmedAgain) {
    StartStage();
    ASSERT_EQ(LastScreenTimerIndex, 0);
    // The probe's text is added to the log after the name of the note, so "Timer 600" means that
    // the timer ran with the screen clock at 600.
    NoteProbe() = [] { return std::to_string(ScreenClock); };
    Act(20, {1, 590});
    EXPECT_EQ(ScreenClock, 590);
    // Nine ticks bring the clock from 590 to 599, one short of the timer; the tenth makes it run.
    Idle(9);
    EXPECT_TRUE(Log().empty());
    Idle(1);
    EXPECT_EQ(Log(), std::vector<std::string>{"Timer 600"});

    // Going back 1000 from 600 stops at 0 instead of turning negative. The timer ran already, and
    // its cleared mark shows that it is armed again.
    Act(20, {2, 1000});
    EXPECT_EQ(ScreenClock, 0);
    EXPECT_EQ(ScreenTimers[0].fired, 0);
    Act(20, {3, 400});
    EXPECT_EQ(ScreenClock, 400);
    Act(20, {2, 150});
    EXPECT_EQ(ScreenClock, 250);
    // 250 plus 360 gives 610, which jumps over 600. The timer has not run since it was armed
    // again, so the next idle turn runs it late, at 611.
    Act(20, {3, 360});
    EXPECT_EQ(ScreenClock, 610);
    Idle(1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Timer 600", "Timer 611"}));
}

TEST_F(ObjectCommandsTest, FullScreenRowsGoThroughTheDisplayModes) {
    StartStage();
    ASSERT_FALSE(IsFullScreen());
    Act(20, {5});
    EXPECT_TRUE(IsFullScreen());
    Act(20, {6});
    EXPECT_FALSE(IsFullScreen());
    EXPECT_EQ(host.fullScreenChanges(), (std::vector<bool>{true, false}));
    // Unassigned rows must do nothing, and neither must row 4 here, whose third parameter is 0.
    // The 100 would show up in the clock if a row took it for ticks.
    for (const std::int32_t nothing : {4, 7, 0}) Act(20, {nothing, 100});
    EXPECT_FALSE(IsFullScreen());
    EXPECT_EQ(ScreenClock, 0);
}

TEST_F(ObjectCommandsTest, HidingALayerClearsOnlyTheHideTransitionsAndShowingOnlyTheShowOnes) {
    StartStage();
    const std::uint16_t layerObjects[] = {kA, kB, kC};
    // Called before hiding and again before showing, since the first command overwrites one pair
    // with 0xFFFF and the second check needs all four values fresh.
    const auto setTransitions = [&] {
        for (const std::uint16_t id : layerObjects) {
            Record(id).SetShowTransition(11);
            Record(id).SetShowTransitionSetting(12);
            Record(id).SetHideTransition(13);
            Record(id).SetHideTransitionSetting(14);
        }
    };
    // Each object posts two events in a row, shown or hidden first and then its activation or
    // deactivation, before the next object takes its turn.
    const auto events = [&](std::int16_t shownOrHidden, std::int16_t activation) {
        std::vector<QueuedKind> expected;
        for (const std::uint16_t id : layerObjects) {
            expected.push_back({shownOrHidden, ObjectOf(id), ""});
            expected.push_back({activation, ObjectOf(id), ""});
        }
        return expected;
    };
    setTransitions();
    tbx::FillPixMap(*tbx::GetGWorldPixMap(PreviousSceneOffscreen.world), kYellow);
    // The fourth parameter is the layer. A, B and C lie on it and are hidden and made inactive
    // together.
    Act(20, {9, 0, 0, 1});
    EXPECT_EQ(LayerListAt(1).Visible(), 0);
    for (const std::uint16_t id : layerObjects) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Instance(id).shown, 0);
        EXPECT_EQ(Instance(id).active, 0);
        EXPECT_EQ(Record(id).ShowTransition(), 11);
        EXPECT_EQ(Record(id).ShowTransitionSetting(), 12);
        EXPECT_EQ(Record(id).HideTransition(), 0xFFFF);
        EXPECT_EQ(Record(id).HideTransitionSetting(), 0xFFFF);
    }
    EXPECT_EQ(Queued(), events(kEventObjectHidden, kEventDeactivation));
    EXPECT_EQ(Window(15, 15), kBlue);
    EXPECT_EQ(Window(45, 15), kBlue);
    // Objects of other layers are left alone.
    EXPECT_EQ(Instance(kE).shown, 1);
    EXPECT_EQ(Window(105, 65), kCyan);
    // The picture kept is the scene after the change.
    EXPECT_EQ(tbx::ReadPixel(*tbx::GetGWorldPixMap(PreviousSceneOffscreen.world), 15, 15), kBlue);

    EmptyEventQueue();
    setTransitions();
    Act(20, {8, 0, 0, 1});
    EXPECT_EQ(LayerListAt(1).Visible(), 1);
    for (const std::uint16_t id : layerObjects) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Instance(id).shown, 1);
        EXPECT_EQ(Instance(id).active, 1);
        EXPECT_EQ(Record(id).ShowTransition(), 0xFFFF);
        EXPECT_EQ(Record(id).ShowTransitionSetting(), 0xFFFF);
        EXPECT_EQ(Record(id).HideTransition(), 13);
        EXPECT_EQ(Record(id).HideTransitionSetting(), 14);
    }
    EXPECT_EQ(Queued(), events(kEventObjectShown, kEventActivation));
    EXPECT_EQ(Window(15, 15), kRed);
    EXPECT_EQ(Window(65, 15), kYellow);
    EXPECT_EQ(tbx::ReadPixel(*tbx::GetGWorldPixMap(PreviousSceneOffscreen.world), 15, 15), kRed);

    // A layer that does not exist: nothing.
    EmptyEventQueue();
    // There is no layer 7 in the list, so no object is touched and nothing is posted.
    Act(20, {9, 0, 0, 7});
    EXPECT_EQ(LastEventIndex, -1);
}

TEST_F(ObjectCommandsTest, TheResetOptionPutsTheRunStartStatesBackAndRepaintsTheScene) {
    StartStage();
    // E now covers the place of the hidden D. After the reset, blue at (15, 65) therefore needs
    // both E moved away and D hidden.
    Act(6, {0, kE, 1, 0, 0, 0, 10, 0, 0});
    Record(kD).SetHidden(0);
    ASSERT_EQ(Bounds(kE), tbx::MakeRect(10, 60, 30, 80));
    // Clears the part of the window still waiting to be repainted, so the update area found at the
    // end comes from the reset command alone.
    tbx::ValidRect(PlayerWindow, SceneRect);
    // Row 4 does the reset because the third parameter is 1.
    Act(20, {4, 0, 1});
    EXPECT_EQ(Bounds(kE), tbx::MakeRect(100, 60, 120, 80));
    EXPECT_EQ(Record(kD).Hidden(), 1);
    // The scene is repainted; the window is told to repaint it all.
    EXPECT_EQ(ScenePixel(105, 65), kCyan);
    EXPECT_EQ(ScenePixel(15, 65), kBlue);
    EXPECT_EQ(host.UpdateBounds(), SceneRect);
}

// --- Messages ----------------------------------------------------------------------------

TEST_F(ObjectCommandsTest, MessagesArePostedGloballyOrForTheObjectWithTheirDelay) {
    StartStage();
    const std::uint32_t now = static_cast<std::uint32_t>(TickCount());
    // The third parameter is the delay in ticks and the fourth the repost flag. Row 1 posts for no
    // object in particular, which the queue marks with object -1.
    Act(21, {1, 0, 15, 0}, "Hello");
    ASSERT_EQ(Queued(), (std::vector<QueuedKind>{{kEventNamed, -1, "Hello"}}));
    EXPECT_EQ(EventQueue[0].dueTick, static_cast<std::int32_t>(now + 15));
    EXPECT_EQ(EventQueue[0].repost, 0);
    EXPECT_EQ(LastEventName, "Hello");

    EmptyEventQueue();
    const std::string longText(40, 'm');
    Act(21, {1, 0, 0, 1}, longText);
    // The name is cut to 30 characters, in the queued event and in LastEventName alike.
    EXPECT_EQ(Queued(), (std::vector<QueuedKind>{{kEventNamed, -1, longText.substr(0, 30)}}));
    EXPECT_EQ(EventQueue[0].repost, 1);
    EXPECT_EQ(LastEventName, longText.substr(0, 30));

    EmptyEventQueue();
    // Row 2 posts for the object named, and the event carries the object's list index, not its id.
    Act(21, {2, kE, 5, 1}, "Ping");
    ASSERT_EQ(Queued(), (std::vector<QueuedKind>{{kEventNamed, ObjectOf(kE), "Ping"}}));
    EXPECT_EQ(EventQueue[0].delay, 5);
    EXPECT_EQ(EventQueue[0].repost, 1);

    EmptyEventQueue();
    for (const std::int32_t nothing : {0, 3, 5}) Act(21, {nothing, kE}, "Ping");
    EXPECT_EQ(LastEventIndex, -1);
}

TEST_F(ObjectCommandsTest, ARepostedMessageRunsEverySixtyTicksUntilAKindFourCommandCancelsIt) {
    StartStage();
    // Notes are written relative to this tick, so the test does not depend on where the clock
    // starts.
    const std::int32_t start = TickCount();
    NoteProbe() = [start] { return std::to_string(TickCount() - start); };
    Act(21, {1, 0, 60, 1}, "Beat");
    // With a delay of 60 the message runs at 60, 120 and 180, and at the end of the 200 ticks the
    // next one is already queued for 240.
    Idle(200);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Beat 60", "Beat 120", "Beat 180"}));

    // An empty text cancels nothing; the record already queued still runs.
    Act(21, {4}, "");
    // Cancelling ends the reposting but leaves the queued event in place. So "Beat 240" still
    // comes, no "Beat 300" follows, and the queue ends empty.
    Act(21, {4}, "Beat");
    Idle(200);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Beat 60", "Beat 120", "Beat 180", "Beat 240"}));
    EXPECT_EQ(LastEventIndex, -1);
}

// --- Variables -----------------------------------------------------------------------------

TEST_F(ObjectCommandsTest, AVariableTakesTheValueOfTheStringsExpression) {
    StartStage();
    VariableRecord& score = VariableListAt(VariableIndexFromId(20));
    // The second parameter is the variable and the third the string. From "12.5 apples" the
    // leading number is taken and the rest ignored.
    Act(29, {0, 20, 33});
    EXPECT_EQ(score.CurrentValue(), 12.5);
    // A missing string or variable: nothing.
    score.SetCurrentValue(1);
    Act(29, {0, 20, 99});
    EXPECT_EQ(score.CurrentValue(), 1);
    Act(29, {0, 99, 33});
    EXPECT_EQ(score.CurrentValue(), 1);
    // An empty expression is 0.
    Act(29, {0, 20, 32});
    EXPECT_EQ(score.CurrentValue(), 0);
}

TEST_F(ObjectCommandsTest, WithTheScriptEngineInstalledTheExpressionIsTheScriptLanguages) {
    StartStage();
    // The context is cleared and the vocabulary set up before the engine is installed, so that the
    // expression finds its words and variables ready.
    ResetScriptContext();
    InitScriptVocabulary();
    InstallScriptEngine();
    // String 34 is "Score * 4 + 1". With Score at 2.5 that is 10 plus 1, so Level changes from 5
    // to 11.
    Act(29, {0, 21, 34});
    UninstallScriptEngine();
    // The fixture's own services take over again, so that the rest of the test and the teardown do
    // not run on the script engine.
    lv6::SetRuntimeServices(&services);
    ResetScriptContext();
    EXPECT_EQ(VariableListAt(VariableIndexFromId(21)).CurrentValue(), 11);
}

// --- Media slots: alpha and preloading ------------------------------------------------

class MediaSlotCommandsTest : public ObjectCommandsTest {
protected:
    // The red picture as media 1, shown by E.
    void StartWithPicture() {
        StartStage([this](lv6test::TestScenario& s) {
            lv6test::TestMedia red;
            red.name = "Red";
            red.location = "file:///" + picturePath;
            red.kind = 1;
            red.id = 1;
            red.bounds = {0, 0, 20, 20};
            // The same picture file under another id. No object shows it at the start, so it has
            // no slot until a test asks for it.
            lv6test::TestMedia spare = red;
            spare.name = "Spare";
            spare.id = 2;
            s.media = {red, spare};
            // objects[4] is E in the list made by Stage.
            s.objects[4].mediaId = 1;
        });
    }
};

TEST_F(MediaSlotCommandsTest, TheAlphaRowSetsTheFlagOfTheSlotHoldingTheObjectsMedia) {
    StartWithPicture();
    const std::int16_t slot = FindMediaSlot(1);
    ASSERT_GE(slot, 0);
    // The flag sits in the media slot and not in the object, so the slot is found through E's
    // media id.
    Act(180, {1, kE});
    EXPECT_EQ(LoadedMediaTable[slot].useAlpha, 1);
    Act(180, {2, kE});
    EXPECT_EQ(LoadedMediaTable[slot].useAlpha, 0);
    // An object whose media no slot holds: nothing, nothing made.
    const std::int16_t slots = LastLoadedMediaIndex;
    // F now names media 2, which is not loaded. The command must not load it just to set a flag,
    // so the number of slots stays the same.
    Record(kF).SetMediaId(2);
    Act(180, {1, kF});
    EXPECT_EQ(LastLoadedMediaIndex, slots);
}

TEST_F(MediaSlotCommandsTest, PreloadingKeepsTheObjectsMediaForTheRun) {
    StartWithPicture();
    // Needed for the test to mean anything: if the spare were loaded already, finding its slot
    // afterwards would prove nothing.
    ASSERT_LT(FindMediaSlot(2), 0);
    Record(kF).SetMediaId(2);
    Act(185, {0, kF});
    const std::int16_t slot = FindMediaSlot(2);
    ASSERT_GE(slot, 0);
    // The flag marks the media as kept, and the offscreen beside it shows that the picture was
    // really loaded and not just entered in the table.
    EXPECT_EQ(LoadedMediaTable[slot].memoryFlags, 1);
    EXPECT_NE(LoadedMediaTable[slot].offscreen.world, nullptr);
    // No media: nothing.
    const std::int16_t slots = LastLoadedMediaIndex;
    Act(185, {0, kA});
    EXPECT_EQ(LastLoadedMediaIndex, slots);
}

// --- Flash variables ---------------------------------------------------------------------

class FlashCommandsTest : public ObjectCommandsTest {
protected:
    // A movie with a Flash track (or without) shown by the movie object.
    void StartWithMovie(bool flash) {
        tbx::FakeMovieScript script;
        script.flash = flash;
        // The values are found by path and name together. The empty path stands for the main
        // movie.
        script.flashVariables[{"/board", "level"}] = "7.25";
        script.flashVariables[{"", "name"}] = "Ada";
        movies.Add("Game.mov", script);
        const std::string path = dir / "Game.mov";
        // The stream is a temporary that closes at the end of this statement, so the file exists
        // on disk before the stage opens the movie. What it does comes from the script registered
        // under the same name.
        std::ofstream(path) << "scripted";
        StartStage([&](lv6test::TestScenario& s) {
            lv6test::TestMedia game;
            game.name = "Game";
            game.location = "file:///" + path;
            game.kind = 4;
            game.id = 40;
            game.bounds = {0, 0, 48, 64};
            s.media = {game};
            s.objects.push_back(Box(kMovie, 1, {60, 40, 108, 104}, kWhite));
            s.objects.back().mediaId = 40;
        });
        // A failed ASSERT in a helper leaves the helper but not the test that called it, so the
        // lines after StartWithMovie would still run.
        ASSERT_GE(FindMediaSlot(40), 0);
        ASSERT_NE(LoadedMediaTable[FindMediaSlot(40)].movie, nullptr);
    }
    std::string FlashValue(const std::string& path, const std::string& name) {
        const auto& table = movies.State("Game.mov")->script.flashVariables;
        const auto it = table.find({path, name});
        // A missing variable gives "(none)", so it can be told apart from one that holds an empty
        // text.
        return it == table.end() ? "(none)" : it->second;
    }
    static VariableRecord& Variable(std::uint16_t id) { return VariableListAt(VariableIndexFromId(id)); }

    tbx::FakeMovies movies;
};

TEST_F(FlashCommandsTest, SettingAFlashVariableWritesTheVariablesNumberOrText) {
    StartWithMovie(true);
    // With three decimals Score's 2.5 is written as "2.500", which shows that the number is
    // formatted with this setting.
    DecimalCount = 3;
    // Score (2.5) as a number, at the path of string 30.
    Act(184, {1, kMovie, 30, 20, 0}, "level");
    EXPECT_EQ(FlashValue("/board", "level"), "2.500");
    // Level's text; no path string: the main movie.
    Act(184, {1, kMovie, 99, 21, 1}, "title");
    EXPECT_EQ(FlashValue("", "title"), "five");
    // No such variable: nothing.
    Act(184, {1, kMovie, 30, 99, 0}, "level");
    EXPECT_EQ(FlashValue("/board", "level"), "2.500");
}

TEST_F(FlashCommandsTest, WatchingReadsTheValueOnceAndAddsAWatchOnlyWithAnEventName) {
    StartWithMovie(true);
    FlashWatchList& watches = Instance(kMovie).flashWatches;
    // Without an event-name string, or with an empty one.
    for (const std::int32_t eventString : {99, 32}) {
        SCOPED_TRACE(eventString);
        // Put back to 0 each round, so that 7.25 in the second round is a new reading and not what
        // the first one left.
        Variable(20).SetCurrentValue(0);
        // The value is read in any case; the sixth parameter names the string with the event name,
        // and without a usable one no watch is added.
        Act(184, {2, kMovie, 30, 20, 0, eventString}, "level");
        EXPECT_EQ(Variable(20).TextValue(), "7.25");
        EXPECT_EQ(Variable(20).CurrentValue(), 7.25);
        EXPECT_EQ(watches.count, 0);
    }
    // Text only: the number stays.
    Act(184, {2, kMovie, 99, 21, 1, 99}, "name");
    EXPECT_EQ(Variable(21).TextValue(), "Ada");
    EXPECT_EQ(Variable(21).CurrentValue(), 5);
    // A variable the movie does not have reads "".
    Act(184, {2, kMovie, 99, 21, 0, 99}, "missing");
    EXPECT_EQ(Variable(21).TextValue(), "");
    EXPECT_EQ(Variable(21).CurrentValue(), 0);

    Act(184, {2, kMovie, 30, 20, 0, 31}, "level");
    ASSERT_EQ(watches.count, 1);
    // The entry starts with the value just read as its last value, and it remembers the target by
    // variable id, 20.
    const FlashWatchEntry& watch = watches.entries[0];
    EXPECT_EQ(watch.path, "/board");
    EXPECT_EQ(watch.lastValue, "7.25");
    EXPECT_EQ(watch.variableName, "level");
    EXPECT_EQ(watch.eventName, "LevelChanged");
    EXPECT_EQ(watch.targetVariable, 20);
}

TEST_F(FlashCommandsTest, ButtonActionsGoToTheButtonAtThePathWithTheTransitionCode) {
    StartWithMovie(true);
    // The seventh parameter is the button action, passed on unchanged. The eighth becomes the
    // transition code: 3 arrives as 7 and, in the next call, 0 arrives as 10.
    Act(184, {3, kMovie, 0, 0, 0, 0, 4, 3}, "/menu");
    Act(184, {3, kMovie, 0, 0, 0, 0, 9, 0}, "");
    EXPECT_EQ(movies.State("Game.mov")->flashButtonActions,
              (std::vector<tbx::FakeFlashButtonAction>{{"/menu", 4, 7}, {"", 9, 10}}));
}

TEST_F(FlashCommandsTest, AMovieWithoutAFlashTrackOrAnObjectWithoutAMovieDoesNothing) {
    StartWithMovie(false);
    Act(184, {1, kMovie, 30, 20, 0}, "level");
    Act(184, {2, kMovie, 30, 21, 0, 31}, "level");
    Act(184, {3, kMovie, 0, 0, 0, 0, 4, 3}, "/menu");
    EXPECT_EQ(FlashValue("/board", "level"), "7.25");
    EXPECT_EQ(Variable(21).TextValue(), "five");
    EXPECT_EQ(Instance(kMovie).flashWatches.count, 0);
    EXPECT_TRUE(movies.State("Game.mov")->flashButtonActions.empty());
    // E has no media at all, the other way to be without a Flash track. The variable must keep its
    // text here too.
    Act(184, {2, kE, 30, 21, 0, 31}, "level");
    EXPECT_EQ(Variable(21).TextValue(), "five");
}

// --- Cut texts of the instances ------------------------------------------------------

TEST(InstanceTextsTest, WatchTextsAndTheMotionMessageAreKeptCutAtTheirWidths) {
    struct Case {
        std::size_t length;
        std::size_t path, value, variable, event, motion;
    };
    // The lengths lie around the limits: 21 characters for the motion message, 29 for the variable
    // name, 39 for the event name and 255 for path and value. At 40, for example, the event name
    // loses one character while the path is kept whole.
    for (const Case& c : {Case{0, 0, 0, 0, 0, 0}, Case{21, 21, 21, 21, 21, 21}, Case{22, 22, 22, 22, 22, 21},
                          Case{29, 29, 29, 29, 29, 21}, Case{30, 30, 30, 29, 30, 21}, Case{39, 39, 39, 29, 39, 21},
                          Case{40, 40, 40, 29, 39, 21}, Case{255, 255, 255, 29, 39, 21},
                          Case{300, 255, 255, 29, 39, 21}}) {
        SCOPED_TRACE(c.length);
        std::string text;
        // The letters run through the alphabet, so a text that lost characters at its start or in
        // the middle would differ from the expected beginning.
        for (std::size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
        FlashWatchEntry entry;
        entry.path = entry.lastValue = entry.variableName = entry.eventName = text;
        FlashWatchList list;
        // The list is new in every round, so the entry checked is always the first one.
        AddFlashWatch(list, entry);
        ASSERT_EQ(list.count, 1);
        EXPECT_EQ(list.entries[0].path, text.substr(0, c.path));
        EXPECT_EQ(list.entries[0].lastValue, text.substr(0, c.value));
        EXPECT_EQ(list.entries[0].variableName, text.substr(0, c.variable));
        EXPECT_EQ(list.entries[0].eventName, text.substr(0, c.event));
        ObjectInstance instance;
        SetMotionMessage(instance, text);
        EXPECT_EQ(instance.motionMessage, text.substr(0, c.motion));
    }
}

}  // namespace
}  // namespace object_commands_test
