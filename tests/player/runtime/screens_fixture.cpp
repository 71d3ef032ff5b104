/*
 * Supplies the screen tests with a ready five-screen scenario, two command handlers and ways to
 * look at the result. SetUp writes the red picture, LoadScreens builds the scenario around its
 * path and loads it, and Start runs it from a given screen. While it runs, the note handler writes
 * to a shared log, and tests can compare that log, scene pixels or queued event names. Log and
 * probe are static and outlive a test, so SetUp clears both.
 */
#include "screens_fixture.h"

#include <string_view>

#include "player/model/command_records.h"
#include "player/model/display_modes.h"
#include "player/model/packed_reader.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/input_events.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/run_control.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/screen_timers.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "support/player/runtime_reset.h"

namespace screentest {

using namespace lv6;

namespace {

// With a probe set, its answer follows the name after a space: command "Close" and answer "3" give
// "Close 3".
bool NoteCommandRan(std::int16_t commandIndex, std::int32_t, std::int16_t, std::string_view) {
    std::string note = CommandListAt(commandIndex).Name();
    if (NoteProbe()) note += " " + NoteProbe()();
    Log().push_back(note);
    return false;
}

bool PostCommandRan(std::int16_t commandIndex, std::int32_t, std::int16_t, std::string_view) {
    // Works on its own copy of the record. Only a Param4 of exactly 1 sets the flag passed to
    // PostEvent; 2, for example, gives 0.
    const CommandRecord command = CommandListAt(commandIndex);
    PostEvent(0, kEventNamed, -1, command.TextParam(), static_cast<std::int16_t>(command.Param3()),
              command.Param4() == 1 ? 1 : 0, 0, 0, nullptr);
    return false;
}

void ResetScreenModules() {
    lv6test::ResetRuntime();
    ResetScreenOpening();
    ResetEventQueueModule();
    ResetCommandExecution();
    ResetScreenTimers();
    ResetLoadedMedia();
    ResetInputEvents();
}

// Owner 2 is the id of the Watcher object in ScreensScenario, so the two must stay in step. The
// caller sets the command id.
lv6test::TestCommand WatcherNote(const std::string& name, const std::string& eventName) {
    lv6test::TestCommand c;
    c.name = name;
    c.type = kNoteCommand;
    c.scope = kScopeObject;
    c.ownerId = 2;
    c.trigger = 26;
    c.eventName = eventName;
    return c;
}

}  // namespace

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

std::function<std::string()>& NoteProbe() {
    static std::function<std::string()> probe;
    return probe;
}

lv6test::TestScenario ScreensScenario(const std::string& picturePath) {
    using namespace lv6test;
    TestScenario s;
    s.width = 160;
    s.height = 120;
    s.depth = 32;
    s.header.startScreen = 1;

    TestMedia picture;
    picture.name = "Red";
    picture.location = "file:///" + picturePath;
    picture.kind = 1;
    picture.id = 1;
    picture.bounds = {0, 0, 20, 20};
    s.media = {picture};

    TestCommand go;
    go.name = "Go";
    go.type = 0;
    go.id = 1;
    go.scope = kScopeObject;
    go.ownerId = 2;
    go.trigger = 34;
    go.params = {3, 1, 0, -1, -1, 0, 0, 0, 0};
    TestCommand closing = WatcherNote("Close", "Close screen");
    closing.id = 2;
    TestCommand opening = WatcherNote("Open", "Open screen");
    opening.id = 3;
    s.commands = {go, closing, opening};

    TestObject pictureObject;
    pictureObject.name = "Picture";
    pictureObject.id = 1;
    pictureObject.ownerId = 1;
    pictureObject.mediaId = 1;
    // The same 20 by 20 size as the media, so the picture needs no scaling.
    pictureObject.bounds = {40, 40, 60, 60};
    TestObject watcher;
    watcher.name = "Watcher";
    watcher.id = 2;
    watcher.global = 1;
    watcher.hidden = 1;
    watcher.bounds = {0, 0, 10, 10};
    TestObject spare;
    spare.name = "Spare";
    spare.id = 3;
    spare.ownerId = 2;
    spare.hidden = 1;
    spare.bounds = {80, 80, 100, 100};
    s.objects = {pictureObject, watcher, spare};

    // All five colours differ, so one background pixel tells which screen was painted.
    const TestColor colours[5] = {{0, 0, 0xFFFF}, {0, 0xFFFF, 0}, {0xFFFF, 0, 0xFFFF}, {0xFFFF, 0xFFFF, 0},
                                  {0, 0xFFFF, 0xFFFF}};
    // Sequence 10 holds Home and Third, 20 holds Away and Fifth, 30 holds Fourth, and 40 has no
    // screen at all.
    const std::uint16_t sequenceOf[5] = {10, 20, 10, 30, 20};
    const char* names[5] = {"Home", "Away", "Third", "Fourth", "Fifth"};
    for (int i = 0; i < 5; ++i) {
        TestScreen screen;
        screen.name = names[i];
        screen.id = static_cast<std::uint16_t>(i + 1);
        screen.sequenceId = sequenceOf[i];
        // Bounds run top, left, bottom, right: 120 high and 160 wide, matching the scenario's
        // size.
        screen.bounds = {0, 0, 120, 160};
        screen.background = colours[i];
        s.screens.push_back(screen);
    }
    s.sequences = {TestSequence{"A", 10}, TestSequence{"B", 20}, TestSequence{"C", 30}, TestSequence{"D", 40}};
    s.folders = {TestFolder{1, "Media", 1}};
    s.layers = {TestLayer{1, "Base", 1, 0, 1}};
    return s;
}

std::string WriteRedPicture(const lv6test::TempDir& dir) {
    const std::string path = dir / "red.png";
    const tbx::Rect bounds = tbx::MakeRect(0, 0, 20, 20);
    tbx::GWorldPtr world = nullptr;
    EXPECT_EQ(tbx::QTNewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), tbx::noErr);
    // Without a world the failure is already recorded, and the path is returned with no file
    // written to it.
    if (!world) return path;
    tbx::PixMap* pixels = *tbx::GetGWorldPixMap(world);
    tbx::FillPixMap(pixels, kRed);
    EXPECT_EQ(tbx::WriteImageFile(pixels, bounds, path, tbx::ImageFileFormat::Png), tbx::noErr);
    tbx::DisposeGWorld(world);
    return path;
}

void ScreensTest::SetUp() {
    lv6test::ScenarioTest::SetUp();
    ResetScreenModules();
    ResetPlayerState();
    SetCommandHandler(kNoteCommand, NoteCommandRan, false);
    SetCommandHandler(kPostCommand, PostCommandRan, false);
    Log().clear();
    NoteProbe() = nullptr;
    host.onIdle = [] { return PlayerIdle(); };
    picturePath = WriteRedPicture(dir);
}

void ScreensTest::TearDown() {
    host.DumpIfFailed();
    if (ThePlayerState.running) StopScenario(1, 0);
    // A probe may capture locals of the test that has just ended, so it must not stay set.
    NoteProbe() = nullptr;
    ResetScreenModules();
    ResetPlayerState();
    lv6test::ScenarioTest::TearDown();
}

void ScreensTest::Load(const lv6test::TestScenario& s) {
    ReadWrittenScenario(s);
}

// The change is applied to a freshly built scenario before it is loaded, so it cannot reach other
// tests; an empty function leaves the scenario as it is.
void ScreensTest::LoadScreens(const std::function<void(lv6test::TestScenario&)>& change) {
    lv6test::TestScenario s = ScreensScenario(picturePath);
    if (change) change(s);
    Load(s);
}

void ScreensTest::Start(std::int16_t screenIndex) {
    ASSERT_TRUE(StartScenario(screenIndex, 0, 0));
    // What starting the scenario logged is dropped, so a test sees just what happens afterwards.
    services.Clear();
    Log().clear();
}

void ScreensTest::PaintScene(std::uint32_t argb) {
    ASSERT_NE(SceneOffscreen.world, nullptr);
    tbx::FillPixMap(*tbx::GetGWorldPixMap(SceneOffscreen.world), argb);
}

std::uint32_t ScreensTest::ScenePixel(int h, int v) {
    // 0 stands for a missing scene, so a test should not expect 0 as a painted colour.
    if (!SceneOffscreen.world) return 0;
    return tbx::ReadPixel(*tbx::GetGWorldPixMap(SceneOffscreen.world), h, v);
}

std::vector<std::string> ScreensTest::QueuedNames() {
    std::vector<std::string> names;
    // LastEventIndex is itself a valid entry, hence the <=; at -1 the loop does not run. The queue
    // is read without removing anything.
    for (std::int32_t i = 0; i <= LastEventIndex; ++i)
        if (EventQueue[i].kind == kEventNamed) names.emplace_back(EventQueue[i].name);
    return names;
}

}  // namespace screentest
