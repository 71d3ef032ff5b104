/*
 * Builds and inspects the state that run tests work on: a small sample scenario, a window bound as
 * the player's output, and readers that turn the runtime's global tables into plain vectors,
 * counts and strings to compare. SetUp resets the runtime before binding the window and scene, and
 * a test then loads a scenario and starts it. Probe commands report through one file-wide
 * callback, which must be installed before the commands run and is dropped first in TearDown. The
 * readers copy what they find, so a result taken before a step can be compared with one taken
 * after it.
 */
#include "run_fixture.h"

#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/screens.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "support/player/runtime_reset.h"

namespace runtest {

using namespace lv6;

namespace {

// `last` is the last valid index, not a count. An empty list passes -1, the loop body never runs
// and the result is empty; with 4 objects, `last` is 3 and indices 0 to 3 are read.
template <typename At>
std::vector<std::uint16_t> IdsUpTo(std::int32_t last, At at) {
    std::vector<std::uint16_t> ids;
    for (std::int32_t i = 0; i <= last; ++i) ids.push_back(at(static_cast<std::int16_t>(i)));
    return ids;
}

// Shared by all probe commands, because the handler is a plain function and has no place to keep a
// test's captured state.
std::function<void(std::string_view)> ProbeCommandRan;

bool RunProbeCommand(std::int16_t, std::int32_t, std::int16_t, std::string_view eventName) {
    // The check keeps a probe harmless once RemoveProbeCommands has emptied the callback, as
    // calling an empty std::function would throw.
    if (ProbeCommandRan) ProbeCommandRan(eventName);
    return false;
}

}  // namespace

lv6test::TestCommand ProbeCommand(std::uint16_t id, const std::string& eventName) {
    lv6test::TestCommand probe;
    probe.name = "Probe " + eventName;
    probe.type = kProbeCommandType;
    probe.id = id;
    probe.scope = kScopeSequence;
    probe.ownerId = 1;
    probe.trigger = kEventNamed;
    probe.eventName = eventName;
    return probe;
}

void InstallProbeCommands(std::function<void(std::string_view)> ran) {
    ProbeCommandRan = std::move(ran);
    SetCommandHandler(kProbeCommandType, RunProbeCommand, false);
}

// Empties only the callback. The handler entry is not touched here, so a probe that still runs
// reports nothing.
void RemoveProbeCommands() { ProbeCommandRan = nullptr; }

std::vector<std::string> QueuedEvents() {
    std::vector<std::string> queued;
    // LastEventIndex is inclusive, so -1 gives no entries; the second bound keeps the read inside
    // the table whatever the index says.
    for (std::int32_t i = 0; i <= LastEventIndex && i < kEventQueueSize; ++i) {
        const QueuedEvent& e = EventQueue[i];
        std::string text = std::to_string(e.kind) + " " + std::to_string(e.object);
        // An unnamed event has no quoted part at all, so expected texts must not end in an empty
        // pair of quotes.
        if (e.name[0]) text += " \"" + std::string(e.name) + "\"";
        queued.push_back(std::move(text));
    }
    return queued;
}

int LoadedMediaOffscreens() {
    int count = 0;
    for (std::int32_t i = 0; i <= LastLoadedMediaIndex && i < kLoadedMediaSize; ++i)
        count += LoadedMediaTable[i].offscreen ? 1 : 0;
    return count;
}

std::vector<std::uint16_t> ObjectIds() {
    return IdsUpTo(TheScenario.Objects.Count() - 1, [](std::int16_t i) { return ObjectListAt(i).Id(); });
}
std::vector<std::uint16_t> StringIds() {
    return IdsUpTo(TheScenario.Strings.Count() - 1, [](std::int16_t i) { return StringListAt(i).Id(); });
}
std::vector<std::uint16_t> StyleIds() {
    return IdsUpTo(TheScenario.Styles.Count() - 1, [](std::int16_t i) { return TheScenario.Styles.At(i).Id(); });
}
std::vector<std::uint16_t> CommandIds() {
    return IdsUpTo(TheScenario.Commands.Count() - 1, [](std::int16_t i) { return CommandListAt(i).Id(); });
}
std::vector<std::uint16_t> PathIds() {
    return IdsUpTo(TheScenario.Paths.Count() - 1, [](std::int16_t i) { return PathListAt(i).Id(); });
}
// LastMediaIndex is already an inclusive index, as is LastScreenIndex below, so neither takes the
// -1 that the Count() lists need.
std::vector<std::uint16_t> MediaIds() {
    return IdsUpTo(TheScenario.LastMediaIndex, [](std::int16_t i) { return MediaListAt(i).Id(); });
}
std::vector<std::uint16_t> ScreenIds() {
    return IdsUpTo(TheScenario.LastScreenIndex, [](std::int16_t i) { return ScreenListAt(i).Id(); });
}

std::vector<std::uint16_t> Children(const IdList& list) {
    // Only the first `count` entries belong to the list; anything stored after them is left out.
    return std::vector<std::uint16_t>(list.ids.begin(), list.ids.begin() + list.count);
}

std::vector<std::uint16_t> ObjectChildren(std::uint16_t objectId) {
    const std::int16_t index = ObjectIndexFromId(objectId);
    // An unknown id gives the same empty result as an object without children, so a test that must
    // tell them apart should check ObjectIds too.
    if (index < 0) return {};
    return Children(ObjectListAt(index).children);
}

// The id must belong to a loaded variable: the index found goes straight into the list, without
// the negative check ObjectChildren makes.
double CurrentValueOf(std::uint16_t variableId) {
    return VariableListAt(VariableIndexFromId(variableId)).CurrentValue();
}

double InitialValueOf(std::uint16_t variableId) {
    return VariableListAt(VariableIndexFromId(variableId)).InitialValue();
}

lv6test::TestScenario RunScenario() {
    using namespace lv6test;
    TestScenario s;
    s.header.startScreen = 1;
    s.width = 160;
    s.height = 120;
    s.depth = 32;

    TestMedia backdrop;
    backdrop.name = "Backdrop";
    backdrop.location = "file:///C:/Data/backdrop.png###";
    backdrop.kind = 1;
    // Differs from the record's position, 0, so mixing up an id and an index shows in a test; the
    // variables' 7 and 8 do the same.
    backdrop.id = 4;
    backdrop.bounds = {0, 0, 120, 160};
    s.media = {backdrop};

    TestVariable score;
    score.name = "Score";
    score.id = 7;
    // 12.5 and -3.25 are exact in binary, so tests can compare them without a tolerance.
    score.initialValue = 12.5;
    score.currentValue = -3.25;
    TestVariable lives;
    lives.name = "Lives";
    lives.id = 8;
    lives.initialValue = 3;
    lives.currentValue = 0;
    s.variables = {score, lives};

    TestStyle body;
    body.name = "Body";
    body.id = 1;
    TestStyle title;
    title.name = "Title";
    title.id = 2;
    title.size = 24;
    s.styles = {body, title};

    TestCommand group;
    group.name = "Group";
    group.type = kCommandGroup;
    group.id = 1;
    group.scope = kScopeScreen;
    group.ownerId = 1;
    TestCommand member;
    member.name = "Member";
    member.type = 0;
    member.id = 2;
    member.scope = kScopeGroupMember;
    // For a group member the owner is the group command's id, not a screen's or an object's.
    member.ownerId = 1;
    TestCommand alias;
    alias.name = "Alias";
    alias.type = kCommandAlias;
    alias.id = 3;
    alias.scope = kScopeObject;
    alias.ownerId = 1;
    // The first parameter is the id of the command the alias stands for, here Target.
    alias.params = {4, 0, 0, 0, 0, 0, 0, 0, 0};
    TestCommand target;
    target.name = "Target";
    target.type = 0;
    target.id = 4;
    target.scope = kScopeObject;
    target.ownerId = 2;
    s.commands = {group, member, alias, target};

    TestObject panel;
    panel.name = "Panel";
    panel.id = 1;
    panel.ownerId = 1;
    // Bounds run top, left, bottom, right: Panel spans rows 10 to 60 and columns 10 to 80, and so
    // encloses Button.
    panel.bounds = {10, 10, 60, 80};
    panel.children = {2, 3};
    TestObject button;
    button.name = "Button";
    button.id = 2;
    button.ownerId = 1;
    button.bounds = {20, 20, 40, 50};
    TestObject label;
    label.name = "Label";
    label.id = 3;
    label.ownerId = 1;
    label.bounds = {70, 10, 90, 150};
    label.hasText = 1;
    label.textId = 1;
    TestObject banner;
    banner.name = "Banner";
    banner.id = 4;
    banner.global = 1;
    banner.bounds = {100, 0, 120, 160};
    s.objects = {panel, button, label, banner};

    TestScreen home;
    home.name = "Home";
    home.id = 1;
    home.sequenceId = 1;
    home.bounds = {0, 0, 120, 160};
    home.background = {0xFFFF, 0xFFFF, 0xFFFF};
    // Copied once Home is complete, so Away shares its sequence and bounds; a Home field set after
    // this line would not reach it.
    TestScreen away = home;
    away.name = "Away";
    away.id = 2;
    away.background = {0, 0xFFFF, 0xFFFF};
    s.screens = {home, away};
    s.sequences = {TestSequence{"Main", 1}};

    TestPath path;
    path.id = 1;
    path.points = {{0.0f, 0.0f}, {50.0f, 20.0f}, {100.0f, 0.0f}};
    s.paths = {path};

    s.strings = {TestString{1, "Hello", 1}, TestString{2, "World", 2}};
    s.folders = {TestFolder{1, "Media", 1}};
    s.layers = {TestLayer{1, "Base", 1, 0, 1}};
    return s;
}

// Resets come before the bindings, which would otherwise be at risk of being cleared again. If the
// pixels can't be attached, the fatal assertion leaves SetUp early and GoogleTest skips the test
// body but still runs TearDown.
void RunTest::SetUp() {
    lv6test::ScenarioTest::SetUp();
    lv6test::ResetRuntime();
    ResetHostBinding();
    // The window shows what the run composes.
    ASSERT_TRUE(tbx::AttachPortPixels(&window, 32));
    tbx::FillPixMap(window.pixMap, kUnpaintedWindow);
    PlayerWindow = ExecWindow = PlayerPort = &window;
    // Screens reach the window through the device copy, as a host binds it.
    PlayerDC = tbx::GetPortHDC(&window);
    // Matches RunScenario's size. In the 200 by 150 window this leaves 40 columns at the right and
    // 30 rows at the bottom outside the scene.
    SceneRect = tbx::MakeRect(0, 0, 160, 120);
    SceneWidth = 160;
    SceneHeight = 120;
    SceneDepth = 32;
    // Derived from SceneDepth, so it has to follow that assignment.
    ScenePixelFormat = ScenePixelFormatForDepth(SceneDepth);
}

void RunTest::TearDown() {
    // The installed callback may hold this fixture's `this`, so it has to go before the fixture is
    // destroyed.
    RemoveProbeCommands();
    lv6test::ResetRuntime();
    ResetHostBinding();
    lv6test::ScenarioTest::TearDown();
}

void RunTest::Load(const lv6test::TestScenario& s) {
    ReadWrittenScenario(s);
}

void RunTest::ProbeCommandsIntoCalls() {
    InstallProbeCommands([this](std::string_view name) {
        // Noted before onCall runs, so a hook that looks at the calls finds this command as the
        // last entry.
        services.calls.push_back("Command " + std::string(name));
        if (services.onCall) services.onCall(name);
    });
}

void RunTest::StartQuietly(std::int16_t screenIndex, std::uint8_t switchDepth) {
    // A failed start returns from this helper only, with the calls kept; the test itself goes on
    // unless it checks for a fatal failure. An onCall set beforehand still sees the calls made
    // during the start.
    ASSERT_TRUE(StartScenario(screenIndex, 0, switchDepth));
    services.Clear();
}

}  // namespace runtest
