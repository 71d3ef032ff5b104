// Whole runs in the headless host through the player's entry points: a
// packed scenario with pictures in PNG files is read and started, clicks
// and keys become queued events whose commands move between screens and
// stop the run, screen timers do the same on the fake clock, and what the
// window shows is read back. Each step's window is saved as a PNG under
// $LV6_PLAY_SHOTS (else the test's temp folder) for a person to look at.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/command_records.h"
#include "player/model/object_records.h"
#include "player/model/packed_reader.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/run_control.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "support/player/headless_host.h"
#include "support/player/runtime_host.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

// Apart from the other files of the suite, which build as one unit.
namespace play_test {
namespace {

using namespace lv6;

// 0xRRGGBB
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kMagenta = 0xFF00FF;

using lv6write::WideColor;

// Screen ids, equal to their index + 1.
constexpr std::uint16_t kFirst = 1, kSecond = 2, kThird = 3;

lv6test::TestScreen Screen(const char* name, std::uint16_t id, std::uint32_t background) {
    lv6test::TestScreen s;
    s.name = name;
    s.id = id;
    s.sequenceId = 1;
    s.bounds = {0, 0, 120, 160};
    s.background = WideColor(background);
    return s;
}

lv6test::TestObject Picture(const char* name, std::uint16_t id, std::uint16_t screenId, lv6test::TestRect bounds,
                            std::uint16_t mediaId) {
    lv6test::TestObject o;
    o.name = name;
    o.id = id;
    o.ownerId = screenId;
    o.bounds = bounds;
    o.mediaId = mediaId;
    return o;
}

// Commands: no transition, no drop of periodic events.
lv6test::TestCommand Command(std::uint16_t id, std::uint16_t type, std::uint16_t scope, std::uint16_t ownerId,
                             std::uint16_t trigger, std::array<std::int32_t, 9> params = {0, 0, 0, -1, -1, 0, 0, 0, 0}) {
    lv6test::TestCommand c;
    c.name = "Command " + std::to_string(id);
    c.id = id;
    c.type = type;
    c.scope = scope;
    c.ownerId = ownerId;
    c.trigger = trigger;
    c.params = params;
    return c;
}
lv6test::TestCommand GotoScreenById(std::uint16_t id, std::uint16_t scope, std::uint16_t ownerId,
                                    std::uint16_t trigger, std::uint16_t screenId, bool push) {
    return Command(id, 0, scope, ownerId, trigger, {3, screenId, push ? 1 : 0, -1, -1, 0, 0, 0, 0});
}

struct PixelCheck {
    int h, v;
    std::uint32_t rgb;
    const char* what;
};

class PlayTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6test::ResetRuntime();
        lv6test::BindPlayerEntryPoints(host);
        const char* shots = std::getenv("LV6_PLAY_SHOTS");
        shotFolder_ = shots && *shots ? shots : dir.path();
        std::error_code error;
        std::filesystem::create_directories(shotFolder_, error);
    }
    void TearDown() override {
        if (ThePlayerState.running || QuitRequested) StopScenario(1, 1);
        lv6test::ResetRuntime();
        lv6test::ScenarioTest::TearDown();
    }

    // A width x height PNG in the temp folder, its left half of one colour
    // and its right half of another; a media of that natural size whose
    // location names it.
    lv6test::TestMedia PictureMedia(std::uint16_t id, std::uint32_t rgb, int width, int height) {
        return PictureMedia(id, rgb, rgb, width, height);
    }
    lv6test::TestMedia PictureMedia(std::uint16_t id, std::uint32_t left, std::uint32_t right, int width, int height) {
        const std::string path = dir / ("picture" + std::to_string(id) + ".png");
        tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, width, height), 32);
        EXPECT_TRUE(picture.valid());
        for (int v = 0; v < height; ++v)
            for (int h = 0; h < width; ++h)
                tbx::WritePixel(picture.pixels(), h, v, 0xFF000000u | (h < width / 2 ? left : right));
        EXPECT_EQ(tbx::WriteImageFile(picture.pixels(), tbx::MakeRect(0, 0, width, height), path,
                                      tbx::ImageFileFormat::Png),
                  tbx::noErr);
        lv6test::TestMedia m;
        m.name = "Picture" + std::to_string(id);
        m.location = "file:///C:" + path + "###";
        m.kind = 1;
        m.id = id;
        m.bounds = {0, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)};
        return m;
    }

    // Reads the scenario from its packed file and starts it at its start
    // screen, as the player's initialisation does.
    void Play(const lv6test::TestScenario& s) {
        ReadWrittenScenario(s);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(StartScenario(ScreenIndexFromId(TheScenario.StartScreenId), 0, 0));
        QuitRequested = 0;
    }

    void Shot(const std::string& step) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string path = shotFolder_ + "/" + test->name() + "-" + step + ".png";
        EXPECT_TRUE(host.SavePng(path)) << path;
    }

    void ExpectPixels(const std::vector<PixelCheck>& checks) {
        for (const PixelCheck& c : checks)
            EXPECT_EQ(host.Pixel(c.h, c.v) & 0xFFFFFF, c.rgb) << c.what << " at " << c.h << "," << c.v;
    }

    static bool OnScreen(std::uint16_t screenId) {
        return HasCurrentScreen() && ScreenListAt(ThePlayerState.currentScreen).Id() == screenId;
    }

    static std::int16_t InstanceOfObjectId(std::uint16_t objectId) {
        return InstanceIndexOfObject(ObjectIndexFromId(objectId));
    }

    lv6test::HeadlessHost host{160, 120};

private:
    std::string shotFolder_;
};

// First: a picture drawn stretched, a "Next" picture that goes to Second
// (pushing First on the history) and a key command "Key-?" that goes to
// Third. Second: a picture and a "Back" picture that goes back. Third: a
// "Stop" picture.
lv6test::TestScenario ClickedScenario(lv6test::TestMedia red, lv6test::TestMedia blue, lv6test::TestMedia magenta,
                                      lv6test::TestMedia green) {
    lv6test::TestScenario s;
    s.width = 160;
    s.height = 120;
    s.header.startScreen = kFirst;
    s.media = {red, blue, magenta, green};
    s.sequences = {lv6test::TestSequence{"Main", 1}};
    s.screens = {Screen("First", kFirst, kWhite), Screen("Second", kSecond, kYellow), Screen("Third", kThird, kGrey)};
    s.objects = {Picture("Photo", 1, kFirst, {10, 10, 40, 50}, red.id),
                 Picture("Next", 2, kFirst, {60, 10, 90, 50}, blue.id),
                 Picture("Photo2", 3, kSecond, {20, 80, 70, 150}, magenta.id),
                 Picture("Back", 4, kSecond, {80, 10, 110, 50}, blue.id),
                 Picture("Stop", 5, kThird, {40, 60, 80, 100}, green.id)};
    s.commands = {GotoScreenById(1, kScopeObject, 2, kEventMouseUp, kSecond, true),
                  Command(2, 2, kScopeObject, 4, kEventMouseUp),
                  Command(3, 3, kScopeObject, 5, kEventMouseUp)};
    lv6test::TestCommand key = GotoScreenById(4, kScopeScreen, kFirst, kEventNamed, kThird, false);
    key.eventName = "Key-?";
    s.commands.push_back(key);
    s.layers = {lv6test::TestLayer{1, "Base", 1, 0, 1}};
    return s;
}

const std::vector<PixelCheck> kFirstLooks = {
    {5, 5, kWhite, "First's background"},   {20, 25, kRed, "the stretched photo's left"},
    {11, 11, kRed, "the photo's corner"},    {40, 35, kMagenta, "the stretched photo's right"},
    {48, 38, kMagenta, "the photo's corner"}, {30, 75, kBlue, "Next"},
    {9, 9, kWhite, "outside the photo"},    {150, 110, kWhite, "First's background"},
};
const std::vector<PixelCheck> kSecondLooks = {
    {5, 5, kYellow, "Second's background"}, {115, 45, kMagenta, "Second's photo"},
    {30, 95, kBlue, "Back"},                {30, 25, kYellow, "no photo of First"},
};
const std::vector<PixelCheck> kThirdLooks = {
    {5, 5, kGrey, "Third's background"}, {80, 60, kGreen, "Stop"}, {30, 75, kGrey, "no Next"}};

TEST_F(PlayTest, ClicksAndKeysGoForwardBackAndStop) {
    Play(ClickedScenario(PictureMedia(11, kRed, kMagenta, 20, 15), PictureMedia(12, kBlue, 40, 30),
                         PictureMedia(13, kMagenta, 70, 50), PictureMedia(14, kGreen, 40, 40)));
    ASSERT_TRUE(OnScreen(kFirst));
    Shot("1-first");
    ExpectPixels(kFirstLooks);

    // A click on Next: its mouse events are queued, then run at the idle
    // turns; the release goes to Second.
    host.Deliver(lv6test::HostInput{0, lv6test::HostInputKind::Move, 30, 75});
    host.Deliver(lv6test::HostInput{0, lv6test::HostInputKind::LeftDown});
    host.Deliver(lv6test::HostInput{0, lv6test::HostInputKind::LeftUp});
    const std::int16_t next = ObjectIndexFromId(2);
    EXPECT_TRUE(IsEventQueued(kEventMouseIn, next));
    EXPECT_TRUE(IsEventQueued(kEventMouseDown, next));
    EXPECT_TRUE(IsEventQueued(kEventMouseUp, next));
    EXPECT_TRUE(IsNamedEventQueued("Global mouse move", -1));
    host.RunUntil([] { return OnScreen(kSecond); }, 100);
    Shot("2-second");
    ExpectPixels(kSecondLooks);
    EXPECT_EQ(ScreenHistoryDepth(), 1);

    // Back pops First.
    host.ClickAt(host.Now(), 30, 95);
    host.RunUntil([] { return OnScreen(kFirst); }, 100);
    Shot("3-back");
    ExpectPixels(kFirstLooks);
    EXPECT_EQ(ScreenHistoryDepth(), 0);

    // Any key matches "Key-?".
    lv6test::HostInput key;
    key.kind = lv6test::HostInputKind::Key;
    key.character = 'q';
    host.Deliver(key);
    EXPECT_TRUE(IsNamedEventQueued("Key-q", -1));
    host.RunUntil([] { return OnScreen(kThird); }, 100);
    Shot("4-key");
    ExpectPixels(kThirdLooks);

    // Stop: the idle turn after its command answers 0 and the run ends.
    host.ClickAt(host.Now(), 80, 60);
    const int turns = host.Run(100);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(host.PendingInput(), 0u);
    EXPECT_LT(turns, 100);
    EXPECT_EQ(PlayerIdle(), 0);
    Shot("5-stopped");
    ExpectPixels(kThirdLooks);
    StopScenario(1, 1);
    EXPECT_EQ(ThePlayerState.running, 0);
}

TEST_F(PlayTest, AClickOutsideEveryObjectRunsNothing) {
    Play(ClickedScenario(PictureMedia(11, kRed, kMagenta, 20, 15), PictureMedia(12, kBlue, 40, 30),
                         PictureMedia(13, kMagenta, 70, 50), PictureMedia(14, kGreen, 40, 40)));
    host.ClickAt(0, 150, 110);
    host.Pump(40);
    EXPECT_TRUE(OnScreen(kFirst));
    EXPECT_FALSE(host.ended());
    ExpectPixels(kFirstLooks);
}

// Keys reach the commands as named events; Escape ends the run when the
// scenario says so.
TEST_F(PlayTest, KeysBecomeNamedEventsOrEndTheRun) {
    const std::int16_t savedMode = PlayerMode;
    PlayerMode = 1;  // the player program
    const struct {
        const char* name;
        char key;
        short modifier;
        std::uint8_t escapeQuits;
        std::vector<std::string> posted;
        bool ends;
        std::uint16_t screenAfter;
    } cases[] = {
        {"a letter runs Key-?", 'q', 0, 1, {"Key-q"}, false, kThird},
        {"a modifier follows its key", 'z', 1, 1, {"Key-z", "Maj"}, false, kThird},
        {"Tab is not a Key- event", '\t', 0, 1, {"Tab"}, false, kFirst},
        {"Escape ends the run", 27, 0, 1, {}, true, kFirst},
        {"Escape is an event when it does not quit", 27, 0, 0, {"Escape"}, false, kFirst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lv6test::TestScenario s = ClickedScenario(PictureMedia(11, kRed, 20, 15), PictureMedia(12, kBlue, 40, 30),
                                                  PictureMedia(13, kMagenta, 70, 50), PictureMedia(14, kGreen, 40, 40));
        s.header.escapeQuits = c.escapeQuits;
        Play(s);
        EmptyEventQueue();
        lv6test::HostInput key;
        key.kind = lv6test::HostInputKind::Key;
        key.character = c.key;
        key.modifierCode = c.modifier;
        host.Deliver(key);
        std::vector<std::string> posted;
        for (std::int32_t i = 0; i <= LastEventIndex; ++i)
            if (EventQueue[i].kind == kEventNamed && EventQueue[i].object == -1) posted.emplace_back(EventQueue[i].name);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(QuitRequested, c.ends ? 1 : 0);
        host.Pump(20);
        EXPECT_EQ(host.ended(), c.ends);
        EXPECT_TRUE(OnScreen(c.screenAfter));
        StopScenario(1, 1);
        lv6test::ResetRuntime();
    }
    PlayerMode = savedMode;
}

// With the refresh switch off, showing and hiding do nothing at all: no
// change of state, of picture or of queue.
TEST_F(PlayTest, TheRefreshSwitchHoldsShowingAndHiding) {
    lv6test::TestScenario s = ClickedScenario(PictureMedia(11, kRed, kMagenta, 20, 15), PictureMedia(12, kBlue, 40, 30),
                                              PictureMedia(13, kMagenta, 70, 50), PictureMedia(14, kGreen, 40, 40));
    s.objects[0].hidden = 1;  // the photo
    Play(s);
    const std::int16_t photo = InstanceOfObjectId(1);
    const std::int16_t next = InstanceOfObjectId(2);
    ASSERT_GE(photo, 0);
    ASSERT_GE(next, 0);
    EmptyEventQueue();

    const struct {
        const char* name;
        bool show;
        std::int16_t instance;
        std::uint8_t refresh;
        std::uint8_t shownAfter;
        PixelCheck look;
        std::int16_t posted;  // event kind, 0 none
    } cases[] = {
        {"show, refresh off", true, photo, 0, 0, {20, 25, kWhite, "no photo"}, 0},
        {"hide, refresh off", false, next, 0, 1, {30, 75, kBlue, "Next"}, 0},
        {"show, refresh on", true, photo, 1, 1, {20, 25, kRed, "the photo"}, kEventObjectShown},
        {"hide, refresh on", false, next, 1, 0, {30, 75, kWhite, "no Next"}, kEventObjectHidden},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThePlayerState.screenRefresh = c.refresh;
        const std::int16_t objectIndex = ObjectInstanceAt(c.instance).objectIndex;
        if (c.show) ShowObjectInstance(c.instance, 0, 1, 0);
        else HideObjectInstance(c.instance, 0, 1, 0);
        EXPECT_EQ(ObjectInstanceAt(c.instance).shown, c.shownAfter);
        ExpectPixels({c.look});
        if (c.posted) {
            EXPECT_TRUE(IsEventQueued(c.posted, objectIndex));
        } else {
            EXPECT_EQ(LastEventIndex, -1);
        }
        EmptyEventQueue();
    }
    Shot("refreshed");
}

// The whole road on the fake clock: First goes to Second when its screen
// clock reaches 60 ticks, Second stops the run at 30 ticks of its own.
TEST_F(PlayTest, ScreenTimersCarryTheRunToItsEnd) {
    lv6test::TestScenario s = ClickedScenario(PictureMedia(11, kRed, kMagenta, 20, 15), PictureMedia(12, kBlue, 40, 30),
                                              PictureMedia(13, kMagenta, 70, 50), PictureMedia(14, kGreen, 40, 40));
    lv6test::TestCommand toSecond = Command(10, 0, kScopeScreen, kFirst, kEventScreenTime, {1, 0, 0, -1, -1, 0, 0, 0, 0});
    toSecond.timerValue = 60;
    lv6test::TestCommand stop = Command(11, 3, kScopeScreen, kSecond, kEventScreenTime);
    stop.timerValue = 30;
    s.commands.push_back(toSecond);
    s.commands.push_back(stop);
    Play(s);
    ASSERT_TRUE(OnScreen(kFirst));
    const std::int64_t opened = host.Now();

    // A second is 60 ticks; the turns are 17 ms.
    host.RunUntil([&] { return host.Now() - opened >= 1000 - host.turnMilliseconds(); }, 100);
    EXPECT_TRUE(OnScreen(kFirst));
    host.RunUntil([] { return OnScreen(kSecond); }, 3);
    const std::int64_t second = host.Now();
    EXPECT_GE(second - opened, 1000);
    Shot("timed-second");
    ExpectPixels(kSecondLooks);

    host.Run(100);
    EXPECT_TRUE(host.ended());
    EXPECT_GE(host.Now() - second, 500);
    EXPECT_LE(host.Now() - second, 500 + 3 * host.turnMilliseconds());
    EXPECT_TRUE(OnScreen(kSecond));
    Shot("timed-stopped");
}

}  // namespace
}  // namespace play_test
