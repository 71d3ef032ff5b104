// The exported entry points over a scenario read from a written packed
// file, in a window port with pixels: what Prepare reports, what the start
// binds and drops, the port each call leaves current, what Update redraws
// and validates, what Terminate releases, and how input and messages reach
// the engine.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/file_paths.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/player_state.h"
#include "player/runtime/run_control.h"
#include "player/shell/player_interface.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"
#include "support/player/runtime_recorder.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

// Apart from the other files of the suite, which build as one unit.
namespace player_interface_test {
namespace {

using namespace lv6;

// Colours as Pixel reads them back: alpha on top, then red, green and blue, so a screen background
// of {0xFFFF, 0, 0} is expected as 0xFFFF0000. No screen here is blue; that colour marks pixels
// nothing has drawn since the last fill.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr std::uint16_t kScreenId = 1;
constexpr std::uint16_t kStopCommandType = 3;

// The recording services, with the seams the entry points call noted too,
// each with the port that was current when it was called.
class InterfaceRecorder : public lv6test::RuntimeRecorder {
public:
    // Keyed by the whole noted text, arguments included, so a lookup has to spell "RedrawDebugRect
    // 0 0 1 1". A repeated call overwrites its entry, and a text that was not noted looks up as
    // null, which differs from any real port.
    std::map<std::string, tbx::GrafPtr> portAt;
    std::array<std::uint8_t, 16> movieEvent{};

    void InvalidateTextControls() override { Note("InvalidateTextControls"); }
    void UpdateTextControls() override { Note("UpdateTextControls"); }
    void InvalidateHtmlObjectWindows() override { Note("InvalidateHtmlObjectWindows"); }
    void UpdateHtmlObjectWindows() override { Note("UpdateHtmlObjectWindows"); }
    void DrawMovieControllers() override { Note("DrawMovieControllers"); }
    // The record comes as an untyped pointer that must lead to at least 16 bytes. They are copied
    // during the call, so a test can compare them after the entry point has returned.
    void DispatchMovieControllerEvent(const void* eventRecord) override {
        const auto* bytes = static_cast<const std::uint8_t*>(eventRecord);
        std::copy(bytes, bytes + movieEvent.size(), movieEvent.begin());
        Note("DispatchMovieControllerEvent");
    }
    void HideTextSelections() override { Note("HideTextSelections"); }
    void TextControlsMouseDown() override { Note("TextControlsMouseDown"); }
    void InitDebugWindow() override { Note("InitDebugWindow"); }
    void DisposeDebugWindow() override { Note("DisposeDebugWindow"); }
    void DebugWindowMouseDown() override { Note("DebugWindowMouseDown"); }
    void DebugWindowKey(char character, std::int16_t modifiers) override {
        Note("DebugWindowKey " + std::string(1, character) + " " + std::to_string(modifiers));
    }
    // The numbers are noted as top, left, bottom, right, while MakeRect takes left, top, right,
    // bottom: MakeRect(1, 2, 3, 4) is noted as "2 1 4 3".
    void RedrawDebugRect(const tbx::Rect& r) override {
        Note("RedrawDebugRect " + std::to_string(r.top) + " " + std::to_string(r.left) + " " +
             std::to_string(r.bottom) + " " + std::to_string(r.right));
    }
    void FinishScreenRecording() override { Note("FinishScreenRecording"); }
    void PlayerTerminateHook() override { Note("PlayerTerminateHook"); }

private:
    // Adds to the base recorder's call list, so order can be checked across both classes, and
    // keeps the current port beside it. Calls that the base notes by itself get no entry in
    // portAt.
    void Note(const std::string& call) {
        calls.push_back(call);
        portAt[call] = tbx::GetPort();
    }
};

// What one update is expected to call, in this order. The update tests compare the whole call list
// with it, so an extra call or a swapped pair fails as well as a missing one.
const std::vector<std::string> kLayerCalls = {"InvalidateTextControls", "UpdateTextControls",
                                              "InvalidateHtmlObjectWindows", "UpdateHtmlObjectWindows",
                                              "DrawMovieControllers"};

// One red screen (id 1) whose object "Button" (index 0) covers
// (20, 30)-(80, 70); with `stopWhileOpening`, a stop command of the screen
// waits for "Before screen draw".
lv6test::TestScenario OneScreenScenario(bool stopWhileOpening = false) {
    lv6test::TestScenario s;
    s.width = kWidth;
    s.height = kHeight;
    // The Easy start takes no depth argument, and its test expects this 16 as the scene's depth.
    // The fixture's Initialize passes 32 unless told otherwise, so the two sources can be told
    // apart.
    s.depth = 16;
    s.header.optionCode = 3;
    s.header.startScreen = kScreenId;
    s.sequences = {lv6test::TestSequence{"Main", 1}};
    lv6test::TestScreen screen;
    screen.name = "Home";
    screen.id = kScreenId;
    screen.sequenceId = 1;
    screen.bounds = {0, 0, kHeight, kWidth};
    screen.background = {0xFFFF, 0, 0};
    s.screens = {screen};
    lv6test::TestObject button;
    button.name = "Button";
    button.id = 1;
    button.ownerId = kScreenId;
    // Bounds are written top, left, bottom, right: 20 to 80 across and 30 to 70 down. The mouse
    // test's pointer, 50 down and 40 across, relies on falling inside.
    button.bounds = {30, 20, 70, 80};
    s.objects = {button};
    if (stopWhileOpening) {
        lv6test::TestCommand stop;
        stop.name = "Stop";
        stop.id = 1;
        stop.type = kStopCommandType;
        stop.scope = 3;  // screen
        stop.ownerId = kScreenId;
        stop.trigger = kEventNamed;
        // The command fires on this named event, raised while the screen is being opened, so its
        // stop request arrives inside C_Player_Initialize and not in a later idle turn.
        stop.eventName = "Before screen draw";
        s.commands = {stop};
    }
    return s;
}

// Stands in for a host program: it owns the window the player draws in and a second port,
// `caller`, that plays the host's own current port. Tests go through Prepare, Initialize and
// Terminate in that order, as Start and TearDown do.
class PlayerInterfaceTest : public lv6test::ScenarioTest {
protected:
    // The player keeps its state in globals, so leftovers of an earlier test are reset before
    // anything is bound. The window is then filled blue, which makes a red pixel proof of drawing,
    // and the caller's port is made current so that an entry point which fails to restore it
    // shows.
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6test::ResetRuntime();
        ResetHostBinding();
        ResetPlayerInterface();
        ASSERT_TRUE(tbx::AttachPortPixels(&window, 32));
        tbx::FillPixMap(window.pixMap, kBlue);
        tbx::SetPort(&caller);
    }
    void TearDown() override {
        // A run the test left open is ended first, while its window and the recording services
        // still exist and before the resets clear the state it works on. A test that already
        // terminated has a null PlayerPort and skips this.
        if (PlayerPort) C_Player_Terminate(1, 1);
        lv6test::ResetRuntime();
        ResetPlayerInterface();
        ResetHostBinding();
        ResetProgramEntry();
        // Both ports are members of the fixture and are destroyed after TearDown, so neither may
        // stay the current port.
        tbx::SetPort(nullptr);
        lv6test::ScenarioTest::TearDown();
    }

    // Every call sets the debug and recording flags anew, to 0 by default. A test that wants debug
    // mode passes it here or sets DebugMode afterwards; setting it earlier would be undone.
    void Prepare(tbx::Rect* out = nullptr, unsigned char debug = 0, unsigned char recording = 0) {
        tbx::Rect ignored;
        C_Player_Prepare(nullptr, "/modules", "Player", "", 0, 0, debug, out ? out : &ignored, recording);
    }
    // Leaves the player's window as the current port, unlike the other entry points. A test that
    // checks the caller's port has to make it current again after this, as Start does.
    void Initialize(tbx::Rect sceneRect = tbx::MakeRect(0, 0, kWidth, kHeight), short depth = 32) {
        C_Player_Initialize(&window, tbx::GetPortHDC(&window), &nativeWindow, &instance, nullptr, 0, &sceneRect,
                            depth, nullptr);
    }
    // Read, prepared and started, with the caller's port current again.
    void Start(const lv6test::TestScenario& s = OneScreenScenario()) {
        ReadWrittenScenario(s);
        // A fatal failure inside a helper leaves that helper alone, not its caller. Without this
        // check Start would go on to prepare and start a run after a failed read.
        ASSERT_FALSE(HasFatalFailure());
        Prepare();
        Initialize();
        ASSERT_EQ(PlayerPort, &window);
        tbx::SetPort(&caller);
    }
    // Takes the horizontal coordinate first, whereas tbx::Point and tbx::Rect are written vertical
    // first: Pixel(3, 4) is the same place as Point{4, 3}.
    std::uint32_t Pixel(int h, int v) const { return tbx::ReadPixel(window.pixMap, h, v); }
    // Fills each field with a recognisable value other than zero, so that comparing the record's
    // bytes catches a copy that misses part of it.
    static EventRecord EventOf(std::uint16_t what, std::uint32_t message) {
        EventRecord e;
        e.SetWhat(what);
        e.SetMessage(message);
        e.SetWhen(1234);
        e.SetWhere(tbx::Point{7, 9});
        e.SetModifiers(0x0180);
        return e;
    }

    // The clock and the scripted user are declared before the scoped objects that install them.
    // Members are destroyed in reverse order, so each scoped object goes while what it refers to
    // is still alive.
    tbx::FakeClock clock;
    tbx::ScopedClock installedClock{clock};
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend installedUser{user};
    InterfaceRecorder services;
    tbx::GrafPort window{tbx::MakeRect(0, 0, kWidth, kHeight), true};
    tbx::GrafPort caller{tbx::MakeRect(0, 0, 10, 10), true};
    // Just the addresses of these two matter: they are handed over as the host's native window and
    // instance, and compared as pointers.
    int nativeWindow = 0;
    int instance = 0;
};

// --- Prepare --------------------------------------------------------------------

TEST_F(PlayerInterfaceTest, PrepareReportsTheSizeOfThePreviousRunAndNothingBeforeTheFirst) {
    tbx::Rect out = tbx::MakeRect(1, 2, 3, 4);
    Prepare(&out);
    // The rectangle starts as something other than zero, so zeros here mean that Prepare wrote an
    // empty size and did not leave the argument alone.
    EXPECT_EQ(out, (tbx::Rect{0, 0, 0, 0}));

    ReadWrittenScenario(OneScreenScenario());
    // 10 to 110 across and 5 to 55 down gives a scene of 100 by 50, unlike the document's 160 by
    // 120. The next Prepare reports that size from the origin, without the offset: {0, 0, 50,
    // 100}.
    Initialize(tbx::MakeRect(10, 5, 110, 55));
    C_Player_Terminate(1, 1);
    EXPECT_EQ(SceneWidth, 100);
    EXPECT_EQ(SceneHeight, 50);

    Prepare(&out);
    EXPECT_EQ(out, (tbx::Rect{0, 0, 50, 100}));
}

TEST_F(PlayerInterfaceTest, PrepareKeepsItsTextsAndFlags) {
    tbx::Rect out;
    C_Player_Prepare(nullptr, "/data/modules", "Child", "extra", 1, 0, 1, &out, 1);
    EXPECT_EQ(ModuleFolderPath, "/data/modules");
    EXPECT_EQ(PreparedName(), "Child");
    EXPECT_EQ(PreparedFourthText(), "extra");
    EXPECT_EQ(KeepMediaSpecs, 1);
    EXPECT_EQ(UrlMediaMode, 0);
    EXPECT_EQ(DebugMode, 1);
    EXPECT_EQ(ScreenRecording, 1);
    EXPECT_TRUE(PrepareRegionLive());

    // Null texts count as empty and replace what the first call kept. The fifth and sixth
    // arguments swap their values, so UrlMediaMode goes from 0 to 1 and is seen to follow the
    // sixth.
    C_Player_Prepare(nullptr, nullptr, nullptr, nullptr, 0, 1, 0, &out, 0);
    EXPECT_EQ(ModuleFolderPath, "");
    EXPECT_EQ(PreparedName(), "");
    EXPECT_EQ(PreparedFourthText(), "");
    EXPECT_EQ(UrlMediaMode, 1);
}

TEST_F(PlayerInterfaceTest, PrepareCutsLongTextsToTheirFields) {
    // The slash and 600 letters make 601 characters, of which 511 are kept: the slash and 510
    // letters. The name goes from 40 characters to 31 and the fourth text from 700 to 511.
    const std::string folder = "/" + std::string(600, 'f');
    const std::string name(40, 'n');
    const std::string fourth(700, 'x');
    tbx::Rect out;
    C_Player_Prepare(nullptr, folder.c_str(), name.c_str(), fourth.c_str(), 0, 0, 0, &out, 0);
    EXPECT_EQ(ModuleFolderPath, folder.substr(0, 511));
    EXPECT_EQ(PreparedName(), name.substr(0, 31));
    EXPECT_EQ(PreparedFourthText(), fourth.substr(0, 511));

    // At the limits nothing is cut.
    const std::string folder511(511, 'g'), name31(31, 'm');
    C_Player_Prepare(nullptr, folder511.c_str(), name31.c_str(), "", 0, 0, 0, &out, 0);
    EXPECT_EQ(ModuleFolderPath, folder511);
    EXPECT_EQ(PreparedName(), name31);
}

TEST_F(PlayerInterfaceTest, PrepareTwiceLeavesOneRegion) {
    const int before = tbx::LiveRegionCount();
    Prepare();
    Prepare();
    EXPECT_EQ(tbx::LiveRegionCount(), before + 1);
    // Nothing was started here, so Terminate has to release the preparation's region even when no
    // Initialize came in between.
    C_Player_Terminate(1, 1);
    EXPECT_EQ(tbx::LiveRegionCount(), before);
}

// --- The Easy variants -------------------------------------------------------------

TEST_F(PlayerInterfaceTest, EasyPrepareReportsTheDocumentSizeAndTheEasyStartPlaysIt) {
    // A run of another size first: the Easy rectangle is the document's.
    ReadWrittenScenario(OneScreenScenario());
    Prepare();
    Initialize(tbx::MakeRect(0, 0, 64, 48));
    C_Player_Terminate(1, 1);

    tbx::Rect out;
    EXPECT_EQ(C_Player_EasyPrepare(&out), 1);
    EXPECT_EQ(out, (tbx::Rect{0, 0, kHeight, kWidth}));
    EXPECT_EQ(DocumentModeByte, 3);
    // C_Player_EasyPrepare takes nothing but the rectangle, so these flags and the module folder
    // are its own choices. The folder is the program's, as GetProgramFolder gives it.
    EXPECT_EQ(UrlMediaMode, 1);
    EXPECT_EQ(KeepMediaSpecs, 0);
    EXPECT_EQ(DebugMode, 0);
    EXPECT_EQ(ScreenRecording, 0);
    tbx::FSSpec folderSpec;
    std::string folder;
    GetProgramFolder(folderSpec, folder);
    EXPECT_EQ(ModuleFolderPath, folder);

    int native = 0;
    EXPECT_EQ(C_Player_EasyInitialise(&window, tbx::GetPortHDC(&window), &native, &instance, 0), 1);
    EXPECT_EQ(SceneRect, (tbx::Rect{0, 0, kHeight, kWidth}));
    EXPECT_EQ(SceneDepth, 16);
    EXPECT_EQ(ScenePixelFormat, ScenePixelFormatForDepth(16));
    EXPECT_EQ(PlayerNativeWindow, &native);
    EXPECT_EQ(PlayerInstance, &instance);
    EXPECT_EQ(DebugPort, nullptr);
    EXPECT_EQ(ThePlayerState.running, 1);
    // This pixel lies outside the 64 by 48 scene of the run before, so red here shows that the new
    // run draws the document's full 160 by 120.
    EXPECT_EQ(Pixel(150, 110), kRed);

    tbx::SetPort(&caller);
    EXPECT_EQ(C_Player_EasyTerminate(), 1);
    EXPECT_EQ(PlayerPort, nullptr);
    EXPECT_EQ(ThePlayerState.running, 0);
    EXPECT_EQ(tbx::GetPort(), &caller);
    // (0, 1): the download flag reaches the queue's stop.
    EXPECT_TRUE(services.Called("StopDownloadQueue 1"));
}

TEST_F(PlayerInterfaceTest, EasyPrepareOfAFreshDocumentReportsTheSettingsSize) {
    // The fixture's new scenario takes 800 x 600 from the settings.
    tbx::Rect out;
    C_Player_EasyPrepare(&out);
    EXPECT_EQ(out, (tbx::Rect{0, 0, 600, 800}));
}

TEST_F(PlayerInterfaceTest, EasyFileLoadingLoadsNothingYetAndSetsThePlayingMode) {
    // Set to 0 first, so that the 1 found afterwards is the call's own doing although it answers
    // 0.
    PlayerMode = 0;
    EXPECT_EQ(C_Player_EasyFileLoading(nullptr, 0, 0), 0);
    EXPECT_EQ(PlayerMode, 1);
    EXPECT_EQ(tbx::GetPort(), &caller);
    ASSERT_NE(ScratchRegion, nullptr);
    EXPECT_TRUE(tbx::EmptyRgn(ScratchRegion));

    // A second call empties the same region.
    tbx::SetRectRgn(ScratchRegion, 0, 0, 10, 10);
    // Handle and live count are both kept, because the count alone would also match a region
    // disposed of and replaced by a new one. Together they show that the same region was emptied
    // in place.
    const tbx::RgnHandle region = ScratchRegion;
    const int live = tbx::LiveRegionCount();
    EXPECT_EQ(C_Player_EasyFileLoading(nullptr, 0, 0), 0);
    EXPECT_EQ(ScratchRegion, region);
    EXPECT_TRUE(tbx::EmptyRgn(ScratchRegion));
    EXPECT_EQ(tbx::LiveRegionCount(), live);
}

// --- Initialize -----------------------------------------------------------------------

TEST_F(PlayerInterfaceTest, InitializeBindsTheHostAndShowsTheStartScreen) {
    ReadWrittenScenario(OneScreenScenario());
    Prepare();
    int debugPortOwner = 0;
    tbx::GrafPort debugPort{tbx::MakeRect(0, 0, 20, 20), true};
    const tbx::Rect scene = tbx::MakeRect(0, 0, kWidth, kHeight);
    EXPECT_EQ(C_Player_Initialize(&window, tbx::GetPortHDC(&window), &nativeWindow, &instance, &debugPortOwner, 0,
                                  &scene, 16, &debugPort),
              1);
    EXPECT_EQ(PlayerPort, &window);
    EXPECT_EQ(PlayerWindow, &window);
    EXPECT_EQ(PlayerDC, tbx::GetPortHDC(&window));
    EXPECT_EQ(PlayerNativeWindow, &nativeWindow);
    EXPECT_EQ(PlayerInstance, &instance);
    EXPECT_EQ(DebugPort, &debugPort);
    EXPECT_EQ(SceneRect, scene);
    EXPECT_EQ(SceneDepth, 16);
    EXPECT_EQ(ScenePixelFormat, k16LE565PixelFormat);
    // This is an index into the screen list, not an id: the start screen has id 1 and index 0.
    EXPECT_EQ(ThePlayerState.currentScreen, 0);
    // The player port stays current.
    EXPECT_EQ(tbx::GetPort(), &window);
    EXPECT_EQ(Pixel(5, 5), kRed);
    // The last pixel of a scene 160 wide and 120 high; with (5, 5) it shows that the screen was
    // drawn to its far corner.
    EXPECT_EQ(Pixel(159, 119), kRed);
    // Ends the run while debugPort, a local of this test, still exists. TearDown would do it after
    // that port is gone.
    C_Player_Terminate(1, 1);
}

// A start screen id that names no screen: the run starts at the first
// screen in the screen order, that of the first sequence listed, and says
// nothing about it.
TEST_F(PlayerInterfaceTest, AStartScreenThatIsNoScreenStartsAtTheFirstScreenInTheScreenOrder) {
    lv6test::TestScenario s = OneScreenScenario();
    s.header.startScreen = 99;
    // Listed second but first in order: its sequence comes first.
    s.sequences = {lv6test::TestSequence{"Intro", 2}, lv6test::TestSequence{"Main", 1}};
    lv6test::TestScreen intro = s.screens.front();
    intro.name = "Intro";
    intro.id = 7;
    intro.sequenceId = 2;
    intro.background = {0, 0xFFFF, 0};
    s.screens.push_back(intro);
    Start(s);
    // Index 1 because the green screen was appended to the list, though it leads the screen order:
    // sequence 2 is listed before sequence 1.
    EXPECT_EQ(ThePlayerState.currentScreen, 1);
    EXPECT_EQ(Pixel(5, 5), kGreen);
    EXPECT_EQ(Pixel(159, 119), kGreen);
    EXPECT_TRUE(ThePlayerState.running);
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_TRUE(user.boxes.empty());

    // Without sequences that hold screens, the first screen of the list.
    C_Player_Terminate(1, 1);
    // No screen has sequence id 5, so the screen order comes out empty and the list itself
    // decides, which puts the red screen at index 0 first.
    s.sequences = {lv6test::TestSequence{"Empty", 5}};
    Start(s);
    EXPECT_EQ(ThePlayerState.currentScreen, 0);
    EXPECT_EQ(Pixel(5, 5), kRed);
    EXPECT_TRUE(user.boxes.empty());
}

TEST_F(PlayerInterfaceTest, InitializeDropsAQuitAskedForWhileTheFirstScreenOpened) {
    ReadWrittenScenario(OneScreenScenario(true));
    Prepare();
    Initialize();
    EXPECT_EQ(QuitRequested, 0);
    EventRecord idle;
    EXPECT_EQ(C_Player_Idle(&idle, nullptr), 1);
    EXPECT_EQ(ThePlayerState.running, 1);
}

TEST_F(PlayerInterfaceTest, AStartRefusedForWantOfOffscreensEndsAtTheFirstIdleTurn) {
    ReadWrittenScenario(OneScreenScenario());
    Prepare();
    // An empty scene rectangle leaves no size to make offscreens from. The refusal shows as a quit
    // request that outlives the start, unlike one made while the first screen opens. Idle then
    // answers 0, and Terminate still answers 1 and leaves no port bound.
    Initialize(tbx::MakeRect(0, 0, 0, 0));
    EXPECT_EQ(QuitRequested, 1);
    EventRecord idle;
    EXPECT_EQ(C_Player_Idle(&idle, nullptr), 0);
    EXPECT_EQ(C_Player_Terminate(1, 1), 1);
    EXPECT_EQ(PlayerPort, nullptr);
}

// --- The caller's port -------------------------------------------------------------------

struct EntryCase {
    const char* name;
    std::function<void()> call;
};

std::vector<EntryCase> EntryPointsButInitialize() {
    // The lambdas capture nothing, so what they point to must be static, which also keeps it alive
    // after the list is returned. A new entry point has to be added to the list by hand to be
    // covered by the port test.
    static tbx::Rect rect = tbx::MakeRect(0, 0, 1, 1);
    static EventRecord event;
    return {
        {"C_Event_DebugKeyboard", [] { C_Event_DebugKeyboard('a', 0); }},
        {"C_Event_DebugMouseDown", [] { C_Event_DebugMouseDown(); }},
        {"C_Event_DebugUpdate", [] { C_Event_DebugUpdate(&rect); }},
        {"C_Event_Keyboard", [] { C_Event_Keyboard('a', 0); }},
        {"C_Event_MouseDown", [] { C_Event_MouseDown(); }},
        {"C_Event_MouseDownRight", [] { C_Event_MouseDownRight(); }},
        {"C_Event_MouseMove", [] { C_Event_MouseMove(); }},
        {"C_Event_MouseUp", [] { C_Event_MouseUp(); }},
        {"C_Event_MouseUpRight", [] { C_Event_MouseUpRight(); }},
        {"C_Event_Update", [] { C_Event_Update(&rect); }},
        {"C_Player_EasyFileLoading", [] { C_Player_EasyFileLoading(nullptr, 0, 0); }},
        {"C_Player_EasyPrepare", [] { C_Player_EasyPrepare(&rect); }},
        {"C_Player_EasyTerminate", [] { C_Player_EasyTerminate(); }},
        {"C_Player_Idle", [] { C_Player_Idle(&event, nullptr); }},
        {"C_Player_MCEvent", [] { C_Player_MCEvent(&event); }},
        {"C_Player_Prepare", [] { C_Player_Prepare(nullptr, "", "", "", 0, 0, 1, &rect, 0); }},
        {"C_Player_SendMessage", [] { C_Player_SendMessage("Hello"); }},
        {"C_Player_Terminate", [] { C_Player_Terminate(1, 1); }},
        {"C_Player_TextHideSelection", [] { C_Player_TextHideSelection(); }},
        {"C_Player_TextMouseDown", [] { C_Player_TextMouseDown(); }},
    };
}

TEST_F(PlayerInterfaceTest, EveryEntryPointButInitializePutsTheCallersPortBack) {
    ReadWrittenScenario(OneScreenScenario());
    for (const EntryCase& entry : EntryPointsButInitialize()) {
        SCOPED_TRACE(entry.name);
        // During a run, in debug mode (the debug entry points forward).
        Prepare(nullptr, 1);
        Initialize();
        tbx::SetPort(&caller);
        entry.call();
        EXPECT_EQ(tbx::GetPort(), &caller);
        // The two terminating entries have already ended the run by now; for the others it is
        // ended here, since the second half of the round needs no run open.
        if (PlayerPort) C_Player_Terminate(1, 1);
        // Outside a run, without any port current.
        tbx::SetPort(nullptr);
        entry.call();
        EXPECT_EQ(tbx::GetPort(), nullptr);
        // The round ended with no current port; the next one starts from the caller's again.
        tbx::SetPort(&caller);
    }
}

TEST_F(PlayerInterfaceTest, TheEngineRunsInThePlayerPortExceptForTheDebugAndTextEntryPoints) {
    Start();
    // Set after Start, whose Prepare turns debug mode off. Without it the three debug entry points
    // would forward nothing and no port would be noted for them.
    DebugMode = 1;
    services.Clear();
    EventRecord event;
    tbx::Rect rect = tbx::MakeRect(0, 0, 1, 1);
    C_Player_MCEvent(&event);
    C_Event_Update(&rect);
    C_Player_TextHideSelection();
    C_Player_TextMouseDown();
    C_Event_DebugMouseDown();
    C_Event_DebugUpdate(&rect);
    C_Event_DebugKeyboard('q', 2);
    EXPECT_EQ(services.portAt["DispatchMovieControllerEvent"], &window);
    for (const std::string& layer : kLayerCalls) EXPECT_EQ(services.portAt[layer], &window) << layer;
    // The text and debug entry points pass the call on without switching ports, so these services
    // see whatever port the host had current. The movie controller and update calls above switch
    // to the player's window first.
    EXPECT_EQ(services.portAt["HideTextSelections"], &caller);
    EXPECT_EQ(services.portAt["TextControlsMouseDown"], &caller);
    EXPECT_EQ(services.portAt["DebugWindowMouseDown"], &caller);
    EXPECT_EQ(services.portAt["RedrawDebugRect 0 0 1 1"], &caller);
    EXPECT_EQ(services.portAt["DebugWindowKey q 2"], &caller);
}

// --- Update --------------------------------------------------------------------------------

TEST_F(PlayerInterfaceTest, UpdateOfOnePixelRedrawsTheWholeSceneAndValidatesThatPixel) {
    Start();
    // Blue paint removes what the start drew, and the whole window is marked as needing an update.
    // Any red that follows is the update's work, and the part it validates stands out.
    tbx::FillPixMap(window.pixMap, kBlue);
    tbx::InvalRect(&window, window.portRect);
    services.Clear();

    const tbx::Rect pixel = tbx::MakeRect(3, 4, 4, 5);
    EXPECT_EQ(C_Event_Update(&pixel), 1);
    EXPECT_EQ(Pixel(3, 4), kRed);
    EXPECT_EQ(Pixel(159, 119), kRed);
    EXPECT_EQ(Pixel(80, 60), kRed);
    // The given rectangle is the single pixel 3 across and 4 down, Point{4, 3}. It leaves the
    // update region, while its right-hand neighbour Point{4, 4} stays in, although the scene was
    // redrawn everywhere.
    EXPECT_FALSE(tbx::PtInRgn(tbx::Point{4, 3}, window.updateRgn));
    EXPECT_TRUE(tbx::PtInRgn(tbx::Point{4, 4}, window.updateRgn));
    EXPECT_TRUE(tbx::PtInRgn(tbx::Point{100, 150}, window.updateRgn));
    EXPECT_EQ(services.calls, kLayerCalls);
    EXPECT_EQ(tbx::GetPort(), &caller);
}

TEST_F(PlayerInterfaceTest, AfterTerminateUpdateOnlyRepaintsTheLayers) {
    Start();
    C_Player_Terminate(1, 1);
    tbx::FillPixMap(window.pixMap, kBlue);
    tbx::InvalRect(&window, window.portRect);
    services.Clear();

    const tbx::Rect pixel = tbx::MakeRect(3, 4, 4, 5);
    EXPECT_EQ(C_Event_Update(&pixel), 1);
    // With no run open the same five calls still come in the same order; what drops out is the
    // drawing of the scene and the validating.
    EXPECT_EQ(services.calls, kLayerCalls);
    EXPECT_EQ(Pixel(3, 4), kBlue);
    EXPECT_EQ(Pixel(80, 60), kBlue);
    // The window is no longer the player's: its update region stays whole.
    EXPECT_TRUE(tbx::PtInRgn(tbx::Point{4, 3}, window.updateRgn));
    EXPECT_EQ(tbx::GetPort(), &caller);
}

// --- Terminate -------------------------------------------------------------------------------

TEST_F(PlayerInterfaceTest, TerminateStopsTheRunAndReleasesWhatPrepareAndInitializeMade) {
    ReadWrittenScenario(OneScreenScenario());
    // Counted after the scenario is read, so that regions made by loading do not enter the
    // balance.
    const int before = tbx::LiveRegionCount();
    Prepare(nullptr, 1, 1);
    EXPECT_TRUE(PrepareRegionLive());
    Initialize();
    // The preparation accounts for one region and the start must add at least one more. How many
    // is left open, since what matters is that the count returns to `before`.
    EXPECT_GT(tbx::LiveRegionCount(), before + 1);
    EXPECT_TRUE(services.Called("InitDebugWindow"));
    // Empties the call list, so the positions looked up below count from Terminate's first call.
    services.Clear();

    tbx::SetPort(&caller);
    EXPECT_EQ(C_Player_Terminate(1, 0), 1);
    EXPECT_EQ(PlayerPort, nullptr);
    EXPECT_FALSE(PrepareRegionLive());
    EXPECT_EQ(tbx::LiveRegionCount(), before);
    EXPECT_EQ(ThePlayerState.running, 0);
    // Its size is kept for the next preparation.
    EXPECT_EQ(SceneWidth, kWidth);
    EXPECT_EQ(SceneHeight, kHeight);

    // The order checked is: the recording is finished before anything else, sound stops before the
    // debug window is disposed of, and the hook is the very last call.
    const int finish = services.IndexOf("FinishScreenRecording");
    const int stop = services.IndexOf("TerminateSoundChannels");
    const int debug = services.IndexOf("DisposeDebugWindow");
    const int hook = services.IndexOf("PlayerTerminateHook");
    EXPECT_EQ(finish, 0);
    EXPECT_LT(finish, stop);
    EXPECT_LT(stop, debug);
    EXPECT_EQ(hook, static_cast<int>(services.calls.size()) - 1);
}

TEST_F(PlayerInterfaceTest, TerminateWithoutRecordingOrDebugCallsNeither) {
    Start();
    services.Clear();
    C_Player_Terminate(1, 1);
    EXPECT_FALSE(services.Called("FinishScreenRecording"));
    EXPECT_FALSE(services.Called("DisposeDebugWindow"));
    EXPECT_TRUE(services.Called("PlayerTerminateHook"));
}

// --- Idle, input and messages ------------------------------------------------------------------

TEST_F(PlayerInterfaceTest, IdleCopiesTheEventAndDrawsTheDebugWindowAfterwards) {
    Start();
    const EventRecord event = EventOf(kKeyDown, 0x4141);
    // Idle gets a copy it could write to, and the result is compared with the untouched original.
    EventRecord given = event;
    services.Clear();
    EXPECT_EQ(C_Player_Idle(&given, nullptr), 1);
    EXPECT_EQ(CurrentEvent.bytes, event.bytes);
    EXPECT_FALSE(services.Called("DrawDebugWindow 0"));

    DebugMode = 1;
    EXPECT_EQ(C_Player_Idle(&given, nullptr), 1);
    EXPECT_TRUE(services.Called("DrawDebugWindow 0"));

    QuitRequested = 1;
    EXPECT_EQ(C_Player_Idle(&given, nullptr), 0);
}

TEST_F(PlayerInterfaceTest, MovieControllerEventGetsACopyOfTheHostsEvent) {
    Start();
    EventRecord event = EventOf(kMouseDown, 7);
    C_Player_MCEvent(&event);
    EXPECT_EQ(services.movieEvent, event.bytes);
}

TEST_F(PlayerInterfaceTest, SendMessagePostsANamedEventOfItsFirstThirtyCharacters) {
    Start();
    // Ten digits and the twenty letters a to t make the first 30 characters, so the cut falls
    // where the capitals begin and the last ten are lost.
    const std::string message = "0123456789abcdefghijklmnopqrstUVWXYZ!?.,";
    ASSERT_EQ(message.size(), 40u);
    EXPECT_EQ(C_Player_SendMessage(message.c_str()), 1);
    // LastEventIndex is an index, not a count, so 0 already means one event. The check must stop
    // the test, because the next line reads the queue at that index.
    ASSERT_GE(LastEventIndex, 0);
    const QueuedEvent& posted = EventQueue[LastEventIndex];
    EXPECT_EQ(posted.kind, kEventNamed);
    EXPECT_EQ(posted.object, -1);
    EXPECT_EQ(std::string(posted.name), message.substr(0, 30));
    // Due no later than now, so the message waits for no delay before it can run.
    EXPECT_LE(posted.dueTick, TickCount());
}

TEST_F(PlayerInterfaceTest, MouseEntryPointsQueueTheEventsOfTheObjectUnderThePointer) {
    Start();
    // Drops the events that the start itself queued, so that those found later come from the mouse
    // calls.
    EmptyEventQueue();
    user.pointer = tbx::Point{50, 40};
    // Keeps the events aimed at object index 0, the button, in queue order; events for other
    // targets are passed over.
    auto kinds = [] {
        std::vector<std::int16_t> out;
        for (int i = 0; i <= LastEventIndex; ++i)
            if (EventQueue[i].object == 0) out.push_back(EventQueue[i].kind);
        return out;
    };
    // The move comes first because it is what brings the pointer into the button and gives the
    // mouse-in event. The four button calls that follow at the same place must not add another.
    C_Event_MouseMove();
    C_Event_MouseDown();
    C_Event_MouseUp();
    C_Event_MouseDownRight();
    C_Event_MouseUpRight();
    EXPECT_EQ(kinds(), (std::vector<std::int16_t>{kEventMouseIn, kEventMouseDown, kEventMouseUp,
                                                   kEventRightMouseDown, kEventRightMouseUp}));
}

TEST_F(PlayerInterfaceTest, KeyboardAnswersZeroWhenEscapeEndsTheRunAndTheDebugKeyAlwaysOne) {
    Start();
    EXPECT_EQ(C_Event_Keyboard('A', 0), 1);
    EXPECT_TRUE(IsNamedEventQueued("Key-A", -1));

    // Set while the run is under way: the setting is looked up when the key arrives, so character
    // 27 now ends the run.
    PlayerSettings.Set(settings::EscapeQuits, std::uint8_t{1});
    EXPECT_EQ(C_Event_Keyboard(27, 0), 0);
    EXPECT_EQ(QuitRequested, 1);

    // Cleared so that the request found after the debug key is that call's own. It answers 1 even
    // then, so its caller learns of the quit from QuitRequested or the next idle turn.
    QuitRequested = 0;
    services.Clear();
    EXPECT_EQ(C_Event_DebugKeyboard(27, 0), 1);
    EXPECT_EQ(QuitRequested, 1);
    // Outside debug mode the debug window hears nothing.
    EXPECT_TRUE(services.CallsStartingWith("DebugWindowKey").empty());
}

TEST_F(PlayerInterfaceTest, DebugEntryPointsReachTheDebugWindowOnlyInDebugMode) {
    Start();
    const tbx::Rect rect = tbx::MakeRect(1, 2, 3, 4);
    services.Clear();
    C_Event_DebugMouseDown();
    C_Event_DebugUpdate(&rect);
    C_Event_DebugKeyboard('z', 1);
    EXPECT_EQ(services.CallsStartingWith("Debug").size() + services.CallsStartingWith("Redraw").size(), 0u);
    // The key still reaches the player as a named event outside debug mode; just the forwarding to
    // the debug window depends on DebugMode.
    EXPECT_TRUE(IsNamedEventQueued("Key-z", -1));

    DebugMode = 1;
    services.Clear();
    C_Event_DebugMouseDown();
    C_Event_DebugUpdate(&rect);
    C_Event_DebugKeyboard('z', 1);
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"DebugWindowMouseDown", "RedrawDebugRect 2 1 4 3", "DebugWindowKey z 1"}));
}

TEST_F(PlayerInterfaceTest, TextEntryPointsReachTheTextControls) {
    // Called without Start: these two reach the text controls even when no run has been prepared.
    C_Player_TextHideSelection();
    C_Player_TextMouseDown();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"HideTextSelections", "TextControlsMouseDown"}));
}

}  // namespace
}  // namespace player_interface_test
