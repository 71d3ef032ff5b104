// Panorama movies written at test time, loaded by the runtime as a screen
// loads them and driven through the panorama routines, the view service,
// the script's view properties and the events the controllers are given:
// what the player window shows is read back against the colours the
// movies were painted with.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "player/model/media_kinds.h"
#include "player/runtime/idle_wake.h"
#include "player/runtime/input_events.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/panoramas.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "player/script/properties.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/movie_writer.h"
#include "player/toolbox/panorama.h"
#include "player/toolbox/panorama_engine.h"
#include "player/toolbox/panorama_file.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/pausable_work.h"
#include "player/toolbox/work_steps.h"
#include "support/player/address_space.h"
#include "support/player/key_commands.h"
#include "support/player/panorama_writer.h"
#include "support/player/temp_dir.h"

namespace panorama_movie_test {
namespace {

using namespace lv6;
using displaytest::At;
using displaytest::NearColor;

// Small pictures: the size does not matter to what is checked here.
constexpr int kPictureWidth = 512;
constexpr int kPictureHeight = 128;
// The panorama's box in the 200 x 150 player window, its bar under it.
constexpr int kBoxLeft = 20, kBoxTop = 10, kBoxRight = 148, kBoxBottom = 106;
constexpr int kCentreH = (kBoxLeft + kBoxRight) / 2;
constexpr int kCentreV = (kBoxTop + kBoxBottom) / 2;
constexpr std::uint16_t kMediaId = 40;
// What the tiles' lossy coding and the sampling may change of a colour;
// the fixture's colours of one node differ by 60 or more.
constexpr int kColourTolerance = 20;

lv6test::TestPanoramaOptions Small(lv6test::TestPanoramaOptions options) {
    options.width = kPictureWidth;
    options.height = kPictureHeight;
    return options;
}

// A full cylinder's tilt limit: its picture's half height over its radius.
float CylinderTiltLimit() {
    return static_cast<float>(std::atan(std::numbers::pi * kPictureHeight / kPictureWidth) * 180.0 /
                              std::numbers::pi);
}

struct View {
    std::int32_t node = -1;
    float pan = -1, tilt = -1, field = -1;
};

// Both fixtures written once for every case.
class PanoramaFiles {
public:
    static void Write() {
        files = std::make_unique<lv6test::TempDir>();
        std::string error;
        single = *files / "single.mov";
        three = *files / "three.mov";
        ASSERT_TRUE(lv6test::WriteTestPanorama(single, Small(lv6test::SingleNodeTestPanorama()), &error)) << error;
        ASSERT_TRUE(lv6test::WriteTestPanorama(three, Small(lv6test::ThreeNodeTestPanorama()), &error)) << error;
    }
    static void Remove() { files.reset(); }

    static inline std::unique_ptr<lv6test::TempDir> files;
    static inline std::string single;
    static inline std::string three;
};

// A screen with one object showing the movie media "Hall", direct to the
// player window with its controller shown; each case points the media at
// a file and loads the screen's slots as opening the screen does.
class PanoramaMovieTest : public displaytest::DisplayTest {
protected:
    static void SetUpTestSuite() { PanoramaFiles::Write(); }
    static void TearDownTestSuite() { PanoramaFiles::Remove(); }

    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        tbx::ResetPanoramas();
        MediaRecord& media = AddMedia(kMediaId, kMediaMovie);
        media.SetName("Hall");
        media.SetDirectToScreen(1);
        media.SetController(1);
        media.SetNaturalBounds(tbx::MakeRect(0, 0, kBoxRight - kBoxLeft, kBoxBottom - kBoxTop));
        hall = TheScenario.LastMediaIndex;
        object = AddObject(tbx::MakeRect(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom), kMediaId);
        ObjectListAt(object).SetName("Pano");
        const std::int16_t instance = AddInstance(object);
        ObjectInstanceAt(instance).rect = ObjectListAt(object).Bounds();
        ObjectInstanceAt(instance).controller = 1;
        tbx::SetPort(PlayerPort);
    }
    void TearDown() override {
        ReleaseScreenMediaSlots(0);
        tbx::ResetPanoramas();
        EXPECT_EQ(tbx::LiveMovieCount(), 0);
        EXPECT_EQ(tbx::LiveAtomContainerCount(), 0);
        displaytest::DisplayTest::TearDown();
    }

    // The media's slot once the screen loaded it from the file.
    LoadedMediaSlot& Load(const std::string& path) {
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
        SetMediaFileSpec(hall, spec);
        BuildScreenMediaSlots(0);
        const std::int16_t k = FindMediaSlot(kMediaId);
        EXPECT_GE(k, 0);
        return LoadedMediaTable[k < 0 ? 0 : k];
    }
    LoadedMediaSlot& LoadSingle() { return Load(PanoramaFiles::single); }
    LoadedMediaSlot& LoadThree() { return Load(PanoramaFiles::three); }

    tbx::QTVRInstance InstanceOf(const LoadedMediaSlot& slot) {
        tbx::QTVRInstance instance = nullptr;
        EXPECT_EQ(tbx::QTVRGetQTVRInstance(&instance, slot.panoramaTrack, slot.controller), tbx::noErr);
        return instance;
    }
    View ViewNow() const {
        View v;
        GetVRView(hall, v.node, v.pan, v.tilt, v.field);
        return v;
    }
    void SetView(float pan, float tilt, float field, std::int32_t node = kVRNodeUnchanged) {
        SetVRView(0, hall, node, pan, tilt, field, 0);
    }
    std::uint32_t HotSpotAt(const LoadedMediaSlot& slot, int h, int v) {
        std::uint32_t id = 99;
        EXPECT_EQ(tbx::QTVRPtToHotSpotID(InstanceOf(slot), At(h, v), &id), tbx::noErr);
        return id;
    }

    // The person's mouse over a point of the player window, then the event
    // the loop hands every controller with the global point.
    void Mouse(std::uint16_t what, int h, int v) {
        tbx::Point global = At(h, v);
        tbx::LocalToGlobal(&global);
        host.user().pointer = global;
        EventRecord event;
        event.SetWhat(what);
        event.SetWhere(global);
        DispatchMovieControllerEvent(event);
    }
    void Button(bool down) { host.user().SetKeyDown(tbx::Key::MouseButton, down); }
    // A press and a release at the point, the mouse already over it.
    void Click(int h, int v) {
        Button(true);
        Mouse(kMouseDown, h, v);
        Button(false);
        Mouse(kMouseUp, h, v);
    }

    static std::vector<std::string> QueuedNames() {
        std::vector<std::string> out;
        for (std::int16_t i = 0; i <= LastEventIndex; ++i) {
            EXPECT_EQ(EventQueue[i].kind, kEventNamed);
            out.push_back(EventQueue[i].name);
        }
        return out;
    }

    std::int16_t hall = -1;
    std::int16_t object = -1;
};

// --- Loading ------------------------------------------------------------------

TEST_F(PanoramaMovieTest, ALoadedPanoramaHasItsTrackAndShowsItsDefaultView) {
    tbx::Rect natural;
    MediaListAt(hall).SetDirectToScreen(0);
    SetMediaFileSpec(hall, [] {
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(PanoramaFiles::single, spec), tbx::noErr);
        return spec;
    }());
    // Measured, the movie is the panorama's view size and goes direct to
    // the window.
    GetMediaNaturalBounds(hall, natural);
    const lv6test::TestPanoramaOptions written = lv6test::SingleNodeTestPanorama();
    EXPECT_EQ(natural, tbx::MakeRect(0, 0, written.viewWidth, written.viewHeight));
    EXPECT_EQ(MediaListAt(hall).DirectToScreen(), 1);

    LoadedMediaSlot& slot = LoadSingle();
    ASSERT_NE(slot.movie, nullptr);
    ASSERT_NE(slot.controller, nullptr);
    ASSERT_NE(slot.panoramaTrack, nullptr);
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{});

    const View view = ViewNow();
    EXPECT_EQ(view.node, 128);
    EXPECT_NEAR(view.pan, 0, 0.01);
    EXPECT_NEAR(view.tilt, 0, 0.01);
    EXPECT_NEAR(view.field, 50, 0.01);
    const std::uint32_t left = WindowPixel(kBoxLeft - 1, kCentreV);
    const std::uint32_t right = WindowPixel(kBoxRight, kCentreV);
    DrawMovieControllers();
    EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV), lv6test::TestPanoramaColour(128, 0, 0) & 0xFFFFFF,
                          kColourTolerance));
    // The picture stays in its box.
    EXPECT_EQ(WindowPixel(kBoxLeft - 1, kCentreV), left);
    EXPECT_EQ(WindowPixel(kBoxRight, kCentreV), right);
}

// The first picture drawn into the slot and the movie shown in the window
// come of one decode of the node's tiles, for a panorama and for the still
// shown in place of one; a file changed since it was read, or read by a
// movie that was shown, is read again.
TEST_F(PanoramaMovieTest, OneDecodeServesTheFirstPictureAndTheMovie) {
    lv6test::TempDir dir;
    const std::string path = dir / "changing.mov";
    lv6test::TestPanoramaOptions still = Small(lv6test::SingleNodeTestPanorama());
    still.damage = lv6test::TestPanoramaDamage::infinitePan;
    // The default node's 8 tiles and its 8 hot-spot tiles; a still's
    // hot spots are not read.
    const struct {
        const char* what;
        lv6test::TestPanoramaOptions options;
        int tiles;
        std::uint32_t middle;  // of the first picture and of the box
    } cases[] = {
        {"one node", Small(lv6test::SingleNodeTestPanorama()), 16, lv6test::TestPanoramaColour(128, 0, 0)},
        {"three nodes written over it", Small(lv6test::ThreeNodeTestPanorama()), 16,
         lv6test::TestPanoramaColour(1, 0, 0)},
        {"a still written over it", still, 8, lv6test::TestPanoramaColour(128, 180, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        ASSERT_TRUE(lv6test::WriteTestPanorama(path, c.options, &error)) << error;
        const int decoded = tbx::PanoramaTileDecodeCount();
        LoadedMediaSlot& slot = Load(path);
        ASSERT_NE(slot.movie, nullptr);
        EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded + c.tiles);
        const tbx::PixMap* poster = slot.offscreen.pixMap();
        ASSERT_NE(poster, nullptr);
        EXPECT_TRUE(NearColor(tbx::ReadPixel(poster, tbx::RectWidth(poster->bounds) / 2,
                                             tbx::RectHeight(poster->bounds) / 2) & 0xFFFFFF,
                              c.middle & 0xFFFFFF, kColourTolerance));
        DrawMovieControllers();
        EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV), c.middle & 0xFFFFFF, kColourTolerance));
        ReleaseScreenMediaSlots(0);
    }
    // A movie served by the idle turn keeps nothing once disposed of: the
    // file, unchanged, is read again.
    tbx::MoviesTask(Load(path).movie, 0);
    ReleaseScreenMediaSlots(0);
    const int decoded = tbx::PanoramaTileDecodeCount();
    ASSERT_NE(Load(path).movie, nullptr);
    EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded + 8);
}

// --- Input while a panorama loads ---------------------------------------------

// A node in 4096 tiles: its load goes through many more steps than two
// stretches between the load's looks for input.
std::string WriteTiledPanorama(const lv6test::TempDir& dir) {
    const std::string path = dir / "tiled.mov";
    std::string error;
    EXPECT_TRUE(lv6test::WriteTestPanorama(path, lv6test::OneTileNamedOverTestPanorama(1024, 1024, 64, 64), &error))
        << error;
    return path;
}

// The queue emptied, as the loop would answer what waits.
void AnswerWaitingInput() {
    tbx::MSG message;
    while (tbx::PeekHostMessage(&message, true)) {
    }
}

// The person's input, coming early in a screen's load of a panorama, cuts
// the load short within two stretches between its looks: the slot holds
// nothing (no movie, no picture), fewer tiles were decoded than the node
// has, and the input waits for the loop. The pointer's moves, which come
// all the time, do not; nor does a load nothing comes during, which goes
// on past where the others were cut.
TEST_F(PanoramaMovieTest, InputComingWhileAPanoramaLoadsCutsTheLoadShort) {
    lv6test::TempDir dir;
    const std::string path = WriteTiledPanorama(dir);
    constexpr std::int64_t kInputAfter = 100;
    const struct {
        const char* what;
        std::uint32_t message;  // 0: none
        bool cuts;
    } cases[] = {
        {"a key", tbx::WM_KEYDOWN, true},          {"a press", tbx::WM_LBUTTONDOWN, true},
        {"a release", tbx::WM_LBUTTONUP, true},    {"a right press", tbx::WM_RBUTTONDOWN, true},
        {"a close", tbx::WM_CLOSE, true},          {"the pointer moving", tbx::WM_MOUSEMOVE, false},
        {"nothing", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t from = tbx::WorkSteps();
        std::int64_t cameAt = -1;
        if (c.message) {
            tbx::CallAtWorkStep(from + kInputAfter, [&cameAt, &c] {
                cameAt = tbx::WorkSteps();
                tbx::PostThreadMessage(c.message, 0, 0);
            });
        }
        const int decoded = tbx::PanoramaTileDecodeCount();
        LoadedMediaSlot& slot = Load(path);
        const std::int64_t steps = tbx::WorkSteps() - from;
        const int tiles = tbx::PanoramaTileDecodeCount() - decoded;
        if (c.message) {
            EXPECT_GE(cameAt, 0);
        }
        if (c.cuts) {
            EXPECT_EQ(slot.loadCutShort, 1);
            EXPECT_EQ(slot.movie, nullptr);
            EXPECT_EQ(slot.controller, nullptr);
            EXPECT_FALSE(slot.offscreen);
            EXPECT_LE(tbx::WorkSteps() - cameAt, 2 * tbx::kStepsBetweenStopChecks);
            EXPECT_LT(tiles, 64 * 64);
            EXPECT_TRUE(MediaLoadsCutShort());
            EXPECT_TRUE(tbx::HostInputWaiting());
        } else {
            EXPECT_EQ(slot.loadCutShort, 0);
            EXPECT_NE(slot.movie, nullptr);
            EXPECT_NE(slot.controller, nullptr);
            EXPECT_EQ(tiles, 64 * 64);
            EXPECT_FALSE(MediaLoadsCutShort());
            // Longer than where input cuts it at the latest.
            EXPECT_GT(steps, kInputAfter + 2 * tbx::kStepsBetweenStopChecks);
            // Served, it is not kept for the next load of the file.
            tbx::MoviesTask(slot.movie, 0);
        }
        tbx::CallAtWorkStep(-1, nullptr);
        AnswerWaitingInput();
        ReleaseScreenMediaSlots(0);
    }
}

// A load cut short waits while the input waits for the loop, and while the
// events the loop queued for it wait to run, keeping the idle turn at
// work; once they have run, the idle turn goes on with the load from where
// it was and shows it in the window. A screen that no longer shows it
// takes it with it: nothing more is loaded, nothing shown, nothing held.
TEST_F(PanoramaMovieTest, ALoadCutShortGoesOnOnceTheInputIsAnsweredUnlessTheScreenWasLeft) {
    lv6test::TempDir dir;
    const std::string path = WriteTiledPanorama(dir);
    const std::uint32_t colour = lv6test::TestPanoramaColour(128, 0, 0) & 0xFFFFFF;
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "the screen left" : "the screen stays");
        // The window shows the scene alone.
        RedrawScreenRect(SceneRect);
        ShowSceneRect(SceneRect);
        tbx::CallAtWorkStep(tbx::WorkSteps() + 100, [] { tbx::PostThreadMessage(tbx::WM_KEYDOWN, 'Q', 0); });
        const int before = tbx::PanoramaTileDecodeCount();
        const bool cut = Load(path).loadCutShort == 1;
        tbx::CallAtWorkStep(-1, nullptr);
        ASSERT_TRUE(cut);
        EXPECT_EQ(tbx::PausedWorkCount(), 1);
        EXPECT_FALSE(NearColor(WindowPixel(kCentreH, kCentreV), colour, kColourTolerance));
        ResumeCutShortMediaLoads();
        EXPECT_EQ(LoadedMediaTable[FindMediaSlot(kMediaId)].loadCutShort, 1);
        EXPECT_EQ(TicksUntilIdleWork(), 0);
        // The loop takes the key in: its event waits for the idle turn.
        AnswerWaitingInput();
        HandleKeyboard('q', 0);
        ResumeCutShortMediaLoads();
        EXPECT_EQ(LoadedMediaTable[FindMediaSlot(kMediaId)].loadCutShort, 1);
        // A scenario's own event queued later does not hold it back.
        PostEvent(0, kEventNamed, -1, "Later", 0, 0, 0, 0, nullptr);
        for (int turn = 0; turn < 3 && IsNamedEventQueued("Key-q", -1); ++turn) ProcessEventQueue();
        ASSERT_FALSE(IsNamedEventQueued("Key-q", -1));
        ASSERT_TRUE(IsNamedEventQueued("Later", -1));
        if (leave) {
            // The next screen shows nothing of it.
            LastInstanceIndex = -1;
            BuildScreenMediaSlots(1);
        }
        const int decoded = tbx::PanoramaTileDecodeCount();
        ResumeCutShortMediaLoads();
        EXPECT_FALSE(MediaLoadsCutShort());
        EXPECT_EQ(tbx::PausedWorkCount(), 0);
        if (leave) {
            EXPECT_EQ(FindMediaSlot(kMediaId), -1);
            EXPECT_EQ(tbx::PanoramaTileDecodeCount(), decoded);
            EXPECT_FALSE(NearColor(WindowPixel(kCentreH, kCentreV), colour, kColourTolerance));
            continue;
        }
        const LoadedMediaSlot& slot = LoadedMediaTable[FindMediaSlot(kMediaId)];
        EXPECT_NE(slot.movie, nullptr);
        EXPECT_NE(slot.controller, nullptr);
        // The tiles decoded before the key are not decoded again.
        EXPECT_EQ(tbx::PanoramaTileDecodeCount(), before + 64 * 64);
        EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV), colour, kColourTolerance));
        tbx::MoviesTask(slot.movie, 0);
        ReleaseScreenMediaSlots(0);
        EmptyEventQueue();
    }
}

// The screen a key typed while its panorama loads leaves is never shown:
// the window goes from the screen before it straight to the next one, the
// picture the next one's transition starts from is the one the window
// showed, and nothing of the left screen is loaded on. A key that leaves
// it current lets it show once the key is answered, without its panorama,
// which then loads on and shows.
TEST_F(PanoramaMovieTest, AScreenLeftWhileItsPanoramaLoadsIsNeverShown) {
    lv6test::TempDir dir;
    const std::string path = WriteTiledPanorama(dir);
    tbx::FSSpec spec;
    ASSERT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
    SetMediaFileSpec(hall, spec);
    const std::uint16_t panoramaScreen = ScreenListAt(0).Id();
    ObjectListAt(object).SetOwnerId(panoramaScreen);
    ScreenRecord* before = AddScreenRecord(SceneRect, false);
    ScreenRecord* after = AddScreenRecord(SceneRect, false);
    ASSERT_TRUE(before && after);
    before->SetBackground(displaytest::ColorOf(displaytest::kBlue));
    after->SetBackground(displaytest::ColorOf(displaytest::kGreen));
    const std::int16_t next = TheScenario.LastScreenIndex;
    ASSERT_NE(lv6test::AddKeyGoingToScreen(panoramaScreen, "Key-n", after->Id()), nullptr);
    const std::uint32_t panorama = lv6test::TestPanoramaColour(128, 0, 0) & 0xFFFFFF;
    // A point of the scene outside the panorama's box and its bar.
    const int outsideH = 190, outsideV = 140;
    for (const char typed : {'n', 'q'}) {
        SCOPED_TRACE(std::string("the key ") + typed);
        OpenScreen(TheScenario.LastScreenIndex - 1, 1);
        ComposeAndShowScreen(TheScenario.LastScreenIndex - 1, -1, -1, 0);
        ASSERT_EQ(WindowPixel(outsideH, outsideV), displaytest::kBlue);
        tbx::CallAtWorkStep(tbx::WorkSteps() + 100,
                            [typed] { tbx::PostThreadMessage(tbx::WM_KEYDOWN, std::toupper(typed), 0); });
        KeepPictureOfWindow();
        OpenScreen(0, 1);
        tbx::CallAtWorkStep(-1, nullptr);
        ASSERT_TRUE(MediaLoadsCutShort());
        ComposeAndShowScreen(0, -1, -1, 0);
        // The key waits: the window still shows the screen before.
        EXPECT_TRUE(ScreenShowWaits());
        EXPECT_EQ(WindowPixel(outsideH, outsideV), displaytest::kBlue);
        EXPECT_EQ(WindowPixel(kCentreH, kCentreV), displaytest::kBlue);
        // The loop takes the key in, and the idle turns run its event.
        AnswerWaitingInput();
        HandleKeyboard(typed, 0);
        for (int turn = 0; turn < 5 && LastEventIndex >= 0; ++turn) {
            ProcessEventQueue();
            ResumeCutShortMediaLoads();
        }
        if (typed == 'n') {
            EXPECT_EQ(ThePlayerState.currentScreen, next);
            EXPECT_FALSE(ScreenShowWaits());
            EXPECT_FALSE(MediaLoadsCutShort());
            EXPECT_EQ(WindowPixel(outsideH, outsideV), displaytest::kGreen);
            EXPECT_EQ(WindowPixel(kCentreH, kCentreV), displaytest::kGreen);
            // The picture kept for the next screen's transition is the one shown before it.
            EXPECT_EQ(tbx::ReadPixel(PreviousSceneOffscreen.pixMap(), outsideH, outsideV) & 0xFFFFFF,
                      displaytest::kBlue);
            continue;
        }
        // Left current, it shows without its panorama, which then loads on.
        EXPECT_EQ(ThePlayerState.currentScreen, 0);
        EXPECT_FALSE(ScreenShowWaits());
        EXPECT_EQ(WindowPixel(outsideH, outsideV), displaytest::kGrey);
        for (int turn = 0; turn < 5 && MediaLoadsCutShort(); ++turn) ResumeCutShortMediaLoads();
        EXPECT_FALSE(MediaLoadsCutShort());
        EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV), panorama, kColourTolerance));
        const std::int16_t k = FindMediaSlot(kMediaId);
        ASSERT_GE(k, 0);
        tbx::MoviesTask(LoadedMediaTable[k].movie, 0);
    }
    EmptyEventQueue();
}

// A node of 1024 x 512 in 64 x 64 tiles, each of its own colours, and its
// hot spots.
std::string WriteDistinctTiles(const lv6test::TempDir& dir) {
    const std::string path = dir / "distinct.mov";
    lv6test::TestPanoramaOptions options = lv6test::SingleNodeTestPanorama();
    options.width = 1024;
    options.height = 512;
    options.tiles = 64;
    options.tilesAlongTilt = 64;
    std::string error;
    EXPECT_TRUE(lv6test::WriteTestPanorama(path, options, &error)) << error;
    return path;
}

// The node's picture the slot's movie shows, taken from it.
tbx::PanoramaPicture NodePictureOf(const LoadedMediaSlot& slot) {
    if (!slot.movie) return {};
    const std::unique_ptr<tbx::PanoramaMovieFile> file = tbx::detail::TakePanoramaFile(*slot.movie);
    const tbx::PanoramaNode* node = file ? file->Node(file->defaultNode) : nullptr;
    return node ? node->picture : tbx::PanoramaPicture{};
}

// Input that leaves the screen as it is (keys with no command, clicks on
// nothing) coming every 500 steps of a panorama's load pauses it each
// time, and each idle turn once the input is answered goes on from where
// it was: the panorama shows after the work of one load, each tile decoded
// once, its picture and the window as a load nothing came into leaves them.
TEST_F(PanoramaMovieTest, InputThatLeavesTheScreenAsItIsPausesTheLoadWhichGoesOnFromWhereItWas) {
    lv6test::TempDir dir;
    const std::string path = WriteDistinctTiles(dir);
    // The panorama's box in the window, its bar under it.
    const auto boxShown = [this] {
        std::vector<std::uint32_t> pixels;
        for (int v = kBoxTop; v < kBoxBottom + tbx::kMovieControllerHeight; ++v)
            for (int h = kBoxLeft; h < kBoxRight; ++h) pixels.push_back(WindowPixel(h, v));
        return pixels;
    };
    RedrawScreenRect(SceneRect);
    ShowSceneRect(SceneRect);
    std::int64_t from = tbx::WorkSteps();
    int decoded = tbx::PanoramaTileDecodeCount();
    const LoadedMediaSlot& whole = Load(path);
    const std::int64_t steps = tbx::WorkSteps() - from;
    const int tiles = tbx::PanoramaTileDecodeCount() - decoded;
    ASSERT_GT(tiles, 64 * 64);
    DrawMovieControllers();
    const std::vector<std::uint32_t> shown = boxShown();
    // Served, it is not kept for the next load of the file.
    tbx::MoviesTask(whole.movie, 0);
    const tbx::PanoramaPicture picture = NodePictureOf(whole);
    ASSERT_EQ(picture.pixels.size(), std::size_t{1024} * 512);
    ReleaseScreenMediaSlots(0);

    RedrawScreenRect(SceneRect);
    ShowSceneRect(SceneRect);
    constexpr std::int64_t kEvery = 500;
    // A key of no command, a press and a release on nothing, in turn.
    const std::uint32_t inputs[] = {tbx::WM_KEYDOWN, tbx::WM_LBUTTONDOWN, tbx::WM_LBUTTONUP};
    int came = 0;
    std::function<void()> input = [&] {
        tbx::PostThreadMessage(inputs[came++ % 3], 'Q', 0);
        tbx::CallAtWorkStep(tbx::WorkSteps() + kEvery, input);
    };
    tbx::CallAtWorkStep(tbx::WorkSteps() + kEvery, input);
    from = tbx::WorkSteps();
    decoded = tbx::PanoramaTileDecodeCount();
    int pauses = Load(path).loadCutShort;
    // The loop's turns: the input taken in and its events run, then the idle
    // turn's work on the load.
    for (int turn = 0; turn < 1000 && MediaLoadsCutShort(); ++turn) {
        tbx::MSG message;
        while (tbx::PeekHostMessage(&message, true)) {
            if (message.message == tbx::WM_KEYDOWN) HandleKeyboard('q', 0);
        }
        ProcessEventQueue();
        const std::int64_t before = tbx::WorkSteps();
        ResumeCutShortMediaLoads();
        pauses += MediaLoadsCutShort() && tbx::WorkSteps() > before ? 1 : 0;
    }
    tbx::CallAtWorkStep(-1, nullptr);
    AnswerWaitingInput();
    ASSERT_FALSE(MediaLoadsCutShort());
    EXPECT_GE(pauses, 5);
    EXPECT_GE(came, pauses);
    // Each pause costs the load no more than a few steps (none, in fact).
    EXPECT_LE(tbx::WorkSteps() - from, steps + 16 * pauses);
    EXPECT_EQ(tbx::PanoramaTileDecodeCount() - decoded, tiles);
    EXPECT_EQ(tbx::PausedWorkCount(), 0);
    const LoadedMediaSlot& slot = LoadedMediaTable[FindMediaSlot(kMediaId)];
    ASSERT_NE(slot.movie, nullptr);
    EXPECT_NE(slot.controller, nullptr);
    EXPECT_TRUE(boxShown() == shown);
    tbx::MoviesTask(slot.movie, 0);
    const tbx::PanoramaPicture read = NodePictureOf(slot);
    EXPECT_EQ(read.width, picture.width);
    EXPECT_EQ(read.height, picture.height);
    EXPECT_TRUE(read.pixels == picture.pixels);
    EmptyEventQueue();
}

TEST_F(PanoramaMovieTest, NodesOfBothMoviesAndTheirNames) {
    const struct {
        const std::string& movie;
        std::vector<std::pair<std::uint32_t, std::string>> nodes;
        std::uint32_t none;
    } cases[] = {
        {PanoramaFiles::single, {{128, "Hall"}}, 1},
        {PanoramaFiles::three, {{1, "Entrance"}, {2, "Gallery"}, {3, ""}}, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movie);
        LoadedMediaSlot& slot = Load(c.movie);
        ASSERT_NE(slot.panoramaTrack, nullptr);
        const tbx::QTVRInstance instance = InstanceOf(slot);
        for (const auto& [id, name] : c.nodes) {
            SCOPED_TRACE(id);
            std::uint8_t header[kVRNodeHeaderSize] = {};
            ASSERT_EQ(GetVRNodeHeader(instance, id, header), tbx::noErr);
            EXPECT_EQ((header[8] << 24) | (header[9] << 16) | (header[10] << 8) | header[11], static_cast<int>(id));
            std::string read = "stale";
            GetVRNodeName(instance, id, read);
            EXPECT_EQ(read, name);
        }
        std::uint8_t header[kVRNodeHeaderSize] = {};
        EXPECT_NE(GetVRNodeHeader(instance, c.none, header), tbx::noErr);
    }
}

TEST_F(PanoramaMovieTest, NodesEnteredAndLeftByTheViewServicePostTheirNames) {
    LoadThree();
    EXPECT_EQ(ViewNow().node, 1);
    SetView(kVRAngleUnchanged, kVRAngleUnchanged, kVRAngleUnchanged, 3);
    SetView(kVRAngleUnchanged, kVRAngleUnchanged, kVRAngleUnchanged, 2);
    // A node of no panorama: the view stays.
    SetView(kVRAngleUnchanged, kVRAngleUnchanged, kVRAngleUnchanged, 9);
    EXPECT_EQ(ViewNow().node, 2);
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"Leave Entrance", "Enter ", "Leave ", "Enter Gallery"}));
    DrawMovieControllers();
    const View view = ViewNow();
    EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV),
                          lv6test::TestPanoramaColour(2, view.pan, view.tilt) & 0xFFFFFF, kColourTolerance));
}

// --- The view -----------------------------------------------------------------

TEST_F(PanoramaMovieTest, TheWindowShowsTheColourOfEachViewAndThePropertiesReadIt) {
    LoadedMediaSlot& slot = LoadSingle();
    ASSERT_NE(slot.panoramaTrack, nullptr);
    const struct {
        float pan, tilt, field;
    } cases[] = {
        {0, 0, 50}, {90, 0, 50}, {180, 0, 50}, {270, 0, 50},
        // The lighter band above and the darker one below need a view
        // narrow enough to reach them.
        {90, 25, 20}, {270, -25, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.pan << " tilt " << c.tilt << " field " << c.field);
        SetView(c.pan, kVRAngleUnchanged, c.field);
        SetView(kVRAngleUnchanged, c.tilt, kVRAngleUnchanged);
        EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV),
                              lv6test::TestPanoramaColour(128, c.pan, c.tilt) & 0xFFFFFF, kColourTolerance));
        const struct {
            const char* property;
            double value;
        } properties[] = {
            {"Pano.VRNode", 128}, {"Pano.VRPanAngle", c.pan}, {"Pano.VRTiltAngle", c.tilt}, {"Pano.VRField", c.field}};
        for (const auto& p : properties) {
            double value = -1;
            EXPECT_EQ(ReadProperty(p.property, value), PropertyRead::value) << p.property;
            EXPECT_NEAR(value, p.value, 0.01) << p.property;
        }
    }
}

TEST_F(PanoramaMovieTest, ARelativePanWrapsOverTheFullCircle) {
    LoadSingle();
    SetView(355, kVRAngleUnchanged, kVRAngleUnchanged);
    SetVRView(0, hall, kVRNodeUnchanged, 10, kVRAngleUnchanged, kVRAngleUnchanged, 1);
    EXPECT_NEAR(ViewNow().pan, 5, 0.01);
    SetVRView(0, hall, kVRNodeUnchanged, -50, kVRAngleUnchanged, kVRAngleUnchanged, 1);
    EXPECT_NEAR(ViewNow().pan, 315, 0.01);
    EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV), lv6test::TestPanoramaColour(128, 315, 0) & 0xFFFFFF,
                          kColourTolerance));
}

TEST_F(PanoramaMovieTest, TiltAndFieldOfViewStayWithinTheNode) {
    LoadSingle();
    const float limit = CylinderTiltLimit();
    const lv6test::TestPanoramaOptions written = lv6test::SingleNodeTestPanorama();
    const struct {
        float field, tilt;
        float expectedField, expectedTilt;
    } cases[] = {
        // The view's edges stay within the picture's.
        {30, 89, 30, limit - 15},
        {30, -89, 30, -(limit - 15)},
        {20, 10, 20, 10},
        // No taller than the picture, no narrower than the node allows.
        {200, 0, 2 * limit, 0},
        {1, 0, written.minFieldOfView, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " tilt " << c.tilt);
        SetView(0, 0, c.field);
        SetView(kVRAngleUnchanged, c.tilt, kVRAngleUnchanged);
        const View view = ViewNow();
        EXPECT_NEAR(view.field, c.expectedField, 0.5);
        EXPECT_NEAR(view.tilt, c.expectedTilt, 0.5);
    }
}

// --- Hot spots ----------------------------------------------------------------

TEST_F(PanoramaMovieTest, TheHotSpotUnderAPointOfTheView) {
    LoadedMediaSlot& slot = LoadSingle();
    const struct {
        float pan;
        int h, v;
        std::uint32_t id;
    } cases[] = {
        {90, kCentreH, kCentreV, 5},
        {180, kCentreH, kCentreV, 7},
        {0, kCentreH, kCentreV, 0},
        // Beside and above the spot, in the same view.
        {90, kBoxLeft + 2, kCentreV, 0},
        {90, kCentreH, kBoxTop + 2, 0},
        // Outside the box.
        {90, kBoxRight + 10, kCentreV, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.pan << " at " << c.h << "," << c.v);
        SetView(c.pan, 0, 50);
        EXPECT_EQ(HotSpotAt(slot, c.h, c.v), c.id);
    }
}

TEST_F(PanoramaMovieTest, AMouseMovedAcrossAHotSpotPostsInAndOutByTheButton) {
    LoadSingle();
    SetView(180, 0, 50);
    const struct {
        bool down;
        std::vector<std::string> names;
    } cases[] = {
        {false, {"IHall@128@7", "OHall@128@7"}},
        {true, {"BIHall@128@7", "BOHall@128@7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.down ? "button down" : "button up");
        EmptyEventQueue();
        Button(c.down);
        Mouse(kNullEvent, kBoxLeft + 3, kCentreV);
        Mouse(kNullEvent, kCentreH, kCentreV);
        Mouse(kNullEvent, kCentreH + 1, kCentreV);  // within: nothing
        Mouse(kNullEvent, kBoxRight - 3, kCentreV);
        EXPECT_EQ(QueuedNames(), c.names);
    }
}

TEST_F(PanoramaMovieTest, APressOnAHotSpotPostsBAndElsewhereNothing) {
    LoadSingle();
    SetView(180, 0, 50);
    Mouse(kNullEvent, kCentreH, kCentreV);
    Click(kCentreH, kCentreV);
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"IHall@128@7", "BHall@128@7"}));
    // A spot that is not a link keeps the node.
    EXPECT_EQ(ViewNow().node, 128);

    // Out of the box, then back over a view with no spot there.
    Mouse(kNullEvent, kBoxRight + 10, kCentreV);
    EXPECT_EQ(QueuedNames().back(), "OHall@128@7");
    EmptyEventQueue();
    SetView(0, 0, 50);
    Mouse(kNullEvent, kCentreH, kCentreV);
    Click(kCentreH, kCentreV);
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{});
}

// PNG hot-spot tiles hold their ids as 8-bit or 16-bit greys, as greys in
// colour, or as the colours of the colour table their description holds:
// each works as the 8-bit tiles do, a press on a spot posting B and its
// key. Colours that name no id (no table to find them in) leave the movie
// without hot spots, a press posting nothing, and it says so once.
TEST_F(PanoramaMovieTest, APressOnAHotSpotOfPngTilesPostsBWhateverTheirPixelsOrSaysTheyNameNone) {
    using P = lv6test::TestHotSpotPixels;
    const struct {
        P pixels;
        const char* name;
        bool ids;
    } cases[] = {{P::grey, "grey.mov", true},
                 {P::grey16, "grey16.mov", true},
                 {P::greyAsRgb, "rgbgrey.mov", true},
                 {P::tableColours, "table.mov", true},
                 {P::colours, "colours.mov", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lv6test::TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
        options.codec = "png";
        options.hotSpotPixels = c.pixels;
        const std::string path = dir / c.name;
        std::string error;
        ASSERT_TRUE(lv6test::WriteTestPanorama(path, options, &error)) << error;
        testing::internal::CaptureStderr();
        for (int load = 0; load < 2; ++load) {
            LoadedMediaSlot& slot = Load(path);
            ASSERT_NE(slot.panoramaTrack, nullptr);
            EmptyEventQueue();
            SetView(180, 0, 50);
            Mouse(kNullEvent, kCentreH, kCentreV);
            Click(kCentreH, kCentreV);
            const std::vector<std::string> pressed{"IHall@128@7", "BHall@128@7"};
            EXPECT_EQ(QueuedNames(), c.ids ? pressed : std::vector<std::string>{});
            SetView(90, 0, 50);
            EXPECT_EQ(HotSpotAt(slot, kCentreH, kCentreV), c.ids ? 5u : 0u);
            ReleaseScreenMediaSlots(0);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  c.ids ? "" : path + ": hot spots of node 128 in colours that name no hot spot: shown without its hot spots\n");
    }
}

TEST_F(PanoramaMovieTest, ADragTurnsTheViewOnTheClockAndTheSpotsItCrossesPostWithTheButtonDown) {
    LoadSingle();
    SetView(150, 0, 50);
    Mouse(kNullEvent, kCentreH, kCentreV);
    Button(true);
    Mouse(kMouseDown, kCentreH, kCentreV);
    // Held left of the press, the view turns left (pan grows) while time
    // passes, and hot spot 7 passes under the pointer.
    Mouse(kNullEvent, kCentreH - 30, kCentreV);
    float pan = ViewNow().pan;
    for (int step = 0; step < 200 && pan < 230; ++step) {
        host.clock().Advance(100);
        Mouse(kNullEvent, kCentreH - 30, kCentreV);
        const float now = ViewNow().pan;
        ASSERT_GT(now, pan) << "step " << step;
        pan = now;
    }
    ASSERT_GE(pan, 230);
    Button(false);
    Mouse(kMouseUp, kCentreH - 30, kCentreV);
    const View released = ViewNow();
    EXPECT_NEAR(released.tilt, 0, 0.01);
    host.clock().Advance(1000);
    Mouse(kNullEvent, kCentreH - 30, kCentreV);
    EXPECT_FLOAT_EQ(ViewNow().pan, released.pan);
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"BIHall@128@7", "BOHall@128@7"}));
    EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV),
                          lv6test::TestPanoramaColour(128, released.pan, 0) & 0xFFFFFF, kColourTolerance));
}

TEST_F(PanoramaMovieTest, AClickOnALinkGoesToItsNode) {
    LoadThree();
    SetView(90, 0, 50);
    Mouse(kNullEvent, kCentreH, kCentreV);
    Click(kCentreH, kCentreV);
    // The spot entered is left, under the node it belongs to.
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"IHall@1@5", "BHall@1@5", "Leave Entrance", "OHall@1@5",
                                                       "Enter Gallery"}));
    const View view = ViewNow();
    EXPECT_EQ(view.node, 2);
    // The next node's picture is in the window.
    EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV),
                          lv6test::TestPanoramaColour(2, view.pan, view.tilt) & 0xFFFFFF, kColourTolerance));
}

// Two nodes as tools write them: containers with their root atom, nodes
// found by their place in the list. Node 2 has a hot spot of its own.
TEST_F(PanoramaMovieTest, AClickOnALinkOfADocumentedMovieShowsTheOtherNodesPictureAndSpots) {
    lv6test::TestPanoramaOptions options = Small(lv6test::ThreeNodeTestPanorama());
    options.nodes.pop_back();
    options.nodes[1].hotSpots = {{9, 260, 280, -10, 10, 1}};
    const std::string path = dir / "two.mov";
    std::string error;
    ASSERT_TRUE(lv6test::WriteTestPanorama(path, options, &error)) << error;
    LoadedMediaSlot& slot = Load(path);
    ASSERT_NE(slot.panoramaTrack, nullptr);
    SetView(90, 0, 50);
    EXPECT_EQ(HotSpotAt(slot, kCentreH, kCentreV), 5u);
    Mouse(kNullEvent, kCentreH, kCentreV);
    Click(kCentreH, kCentreV);
    const View view = ViewNow();
    ASSERT_EQ(view.node, 2);
    EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV),
                          lv6test::TestPanoramaColour(2, view.pan, view.tilt) & 0xFFFFFF, kColourTolerance));
    for (const float pan : {0.f, 180.f, 270.f}) {
        SetView(pan, 0, 50);
        EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV), lv6test::TestPanoramaColour(2, pan, 0) & 0xFFFFFF,
                              kColourTolerance))
            << pan;
        EXPECT_EQ(HotSpotAt(slot, kCentreH, kCentreV), pan == 270.f ? 9u : 0u) << pan;
    }
    SetView(90, 0, 50);
    EXPECT_EQ(HotSpotAt(slot, kCentreH, kCentreV), 0u);
}

// Each layout files have, seen in the window at the pans of its colours.
TEST_F(PanoramaMovieTest, TheWindowShowsEachLayoutOfNodeAtItsPans) {
    using Options = lv6test::TestPanoramaOptions;
    const struct {
        const char* what;
        void (*set)(Options&);
    } layouts[] = {
        {"containers without a root atom", [](Options& o) { o.containerRoot = false; }},
        {"'hcyl' with flags saying turned", [](Options& o) { o.turned = false, o.flagsAgainstType = true; }},
        {"'vcyl' with flags saying as seen", [](Options& o) { o.flagsAgainstType = true; }},
        {"nodes listed by time", [](Options& o) { o.nodeTimesInReverse = true; }},
        {"a cube of six samples, 4 x 1 frames said", [](Options& o) { o.cube = o.cubeCompatibilityValues = true; }},
        {"the same with its cube view",
         [](Options& o) { o.cube = o.cubeCompatibilityValues = o.cubeView = true; }},
    };
    int n = 0;
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.what);
        Options options = Small(lv6test::ThreeNodeTestPanorama());
        layout.set(options);
        if (options.cube) options.height = 64;
        const std::string path = dir / ("layout" + std::to_string(n++) + ".mov");
        std::string error;
        ASSERT_TRUE(lv6test::WriteTestPanorama(path, options, &error)) << error;
        LoadedMediaSlot& slot = Load(path);
        ASSERT_NE(slot.panoramaTrack, nullptr);
        for (const std::int32_t node : {1, 3}) {
            for (const float pan : {45.f, 90.f, 270.f}) {
                SetView(pan, 0, 50, node);
                EXPECT_EQ(ViewNow().node, node);
                EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV),
                                      lv6test::TestPanoramaColour(static_cast<std::uint32_t>(node), pan, 0) & 0xFFFFFF,
                                      kColourTolerance))
                    << "node " << node << " pan " << pan;
            }
        }
        ReleaseScreenMediaSlots(0);
    }
}

// A cube whose panorama sample keeps its tilts within 45 degrees for older
// readers is seen up and down to its poles through its cube view: near a
// pole, a point left of the view's centre is far round to the left.
TEST_F(PanoramaMovieTest, ACubesViewLetsItsTiltReachItsPoles) {
    const struct {
        bool cubeView;
        float tilt;            // looking as far up as the limits let
        float pan, tiltThere;  // at 60 pixels left of the centre and 44 over it
    } cases[] = {{false, 20, 36, 37}, {true, 65, 86, 62}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cubeView ? "with its cube view" : "without");
        lv6test::TestPanoramaOptions options = lv6test::SingleNodeTestPanorama();
        options.width = 512;
        options.height = 128;
        options.cube = options.cubeCompatibilityValues = true;
        options.cubeView = c.cubeView;
        const std::string path = dir / (c.cubeView ? "cube_view.mov" : "cube_older.mov");
        std::string error;
        ASSERT_TRUE(lv6test::WriteTestPanorama(path, options, &error)) << error;
        LoadedMediaSlot& slot = Load(path);
        ASSERT_NE(slot.panoramaTrack, nullptr);
        // Down onto the bottom face, then up onto the top face: each joins
        // the front face along the edge the documented layout gives it.
        for (const float up : {-1.f, 1.f}) {
            SCOPED_TRACE(up > 0 ? "looking up" : "looking down");
            SetView(0, 89 * up, 50);
            EXPECT_NEAR(ViewNow().tilt, c.tilt * up, 0.5);
            EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV),
                                  lv6test::TestPanoramaColour(128, 0, c.tilt * up) & 0xFFFFFF, kColourTolerance));
            EXPECT_TRUE(NearColor(WindowPixel(kCentreH - 60, kCentreV - static_cast<int>(44 * up)),
                                  lv6test::TestPanoramaColour(128, c.pan, c.tiltThere * up) & 0xFFFFFF,
                                  kColourTolerance));
        }
        ReleaseScreenMediaSlots(0);
    }
}

// --- Damaged movies -----------------------------------------------------------

// Not turned, it shows its picture's middle as a still, and says so once,
// with its name.
TEST_F(PanoramaMovieTest, APanoramaWithDamagedAnglesShowsAStillSaidOnce) {
    using D = lv6test::TestPanoramaDamage;
    const struct {
        D damage;
        const char* name;
    } cases[] = {
        {D::infinitePan, "infinite.mov"},          {D::notANumberTilt, "nan.mov"},
        {D::panLimitsCrossed, "pans.mov"},         {D::tiltLimitsCrossed, "tilts.mov"},
        {D::fieldLimitsCrossed, "fields.mov"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lv6test::TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
        options.damage = c.damage;
        const std::string path = dir / c.name;
        std::string error;
        ASSERT_TRUE(lv6test::WriteTestPanorama(path, options, &error)) << error;
        testing::internal::CaptureStderr();
        for (int load = 0; load < 2; ++load) {
            LastGraphicsErr = tbx::noErr;
            LoadedMediaSlot& slot = Load(path);
            EXPECT_EQ(LastGraphicsErr, tbx::noErr);
            EXPECT_NE(slot.movie, nullptr);
            EXPECT_EQ(slot.panoramaTrack, nullptr);
            DrawMovieControllers();
            // The cylinder's middle, pan 180, in the box's middle.
            EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV), lv6test::TestPanoramaColour(128, 180, 0) & 0xFFFFFF,
                                  kColourTolerance));
            ReleaseScreenMediaSlots(0);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  path + ": damaged panorama (angles not numbers or limits out of order): shown as a still\n");
    }
}

// Not shown, and said so once, with the file's name and why; a file cut
// before its movie atom holds no movie at all.
TEST_F(PanoramaMovieTest, ADamagedPanoramaLoadsNoPanoramaKeepsItsErrorAndSaysWhyOnce) {
    using D = lv6test::TestPanoramaDamage;
    const auto damaged = [](D damage, int viewWidth = 320, int viewHeight = 240) {
        lv6test::TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
        options.damage = damage;
        options.viewWidth = viewWidth;
        options.viewHeight = viewHeight;
        return options;
    };
    lv6test::TestPanoramaOptions objectNode = damaged(D::none);
    objectNode.nodes[0].objectNode = true;
    lv6test::TestPanoramaOptions otherFormat = damaged(D::none);
    otherFormat.codec = "mpeg4";
    // Its first tile's own header says 4 times the declared width and height.
    lv6test::TestPanoramaOptions largerTile = damaged(D::none);
    largerTile.codedTileScale = 4;
    const struct {
        lv6test::TestPanoramaOptions options;
        const char* name;
        tbx::OSErr error;
        const char* said;  // after the file's name
    } cases[] = {
        {damaged(D::emptyNodeList), "nonodes.mov", tbx::invalidMovie,
         "damaged panorama (a VR world listing no node): not shown"},
        {objectNode, "object.mov", tbx::invalidMovie, "object movie (no node is a panorama): not shown"},
        {damaged(D::panoramaTrackOfVideo), "notpano.mov", tbx::invalidMovie,
         "damaged panorama (a QTVR track without its panorama track): not shown"},
        {damaged(D::none, 16385, 100), "wide.mov", tbx::badImageDescription,
         "damaged panorama (a view of 16385 x 100 pixels, larger than 16384 x 16384): not shown"},
        {damaged(D::infinitePan, 16385, 100), "widestill.mov", tbx::badImageDescription,
         "damaged panorama (a view of 16385 x 100 pixels, larger than 16384 x 16384): not shown"},
        {damaged(D::truncatedPanoramaSample), "truncated.mov", tbx::invalidMovie,
         "damaged panorama (a panorama sample's data missing or cut short): not shown"},
        {damaged(D::atomPastItsParent), "overrun.mov", tbx::invalidMovie,
         "damaged panorama (an atom reaching past the end of a sample table): not shown"},
        {damaged(D::undecodableTiles), "noise.mov", tbx::codecErr,
         "damaged panorama (tiles of node 128 that do not decode): not shown"},
        {damaged(D::missingTile), "missing.mov", tbx::badImageDescription,
         "damaged panorama (7 picture tiles where 1 x 8 are declared): not shown"},
        {damaged(D::tileSizeMismatch), "mismatch.mov", tbx::badImageDescription,
         "damaged panorama (tiles of 128 x 64 pixels where the picture declares 128 x 128): not shown"},
        {damaged(D::hugeImage), "huge.mov", tbx::badImageDescription,
         "damaged panorama (a picture of 100000 x 100000 pixels, larger than 16384 x 4096): not shown"},
        {damaged(D::unknownDefaultNode), "nodefault.mov", tbx::invalidMovie,
         "damaged panorama (a default node 57005 that is no node of the movie): not shown"},
        {damaged(D::fileCutInItsMovieAtom), "cut.mov", tbx::invalidMovie,
         "damaged panorama (an atom reaching past the end of the file): not shown"},
        {damaged(D::fileCutBeforeItsMovieAtom), "cutearly.mov", tbx::noMovieFound,
         "no movie can be read from it: not shown"},
        {otherFormat, "mpeg4.mov", tbx::noCodecErr,
         "panorama (a picture in tiles coded 'mp4v', a format this player does not decode): not shown"},
        {largerTile, "larger.mov", tbx::badImageDescription,
         "damaged panorama (tiles of node 128 of another size than declared): not shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        std::string error;
        ASSERT_TRUE(lv6test::WriteTestPanorama(path, c.options, &error)) << error;
        testing::internal::CaptureStderr();
        for (int load = 0; load < 2; ++load) {
            LastGraphicsErr = tbx::noErr;
            LoadedMediaSlot& slot = Load(path);
            EXPECT_EQ(LastGraphicsErr, c.error);
            EXPECT_EQ(slot.movie, nullptr);
            EXPECT_EQ(slot.panoramaTrack, nullptr);
            // The view services and the person's mouse find nothing to act on.
            SetView(90, 0, 50, 128);
            View view;
            GetVRView(hall, view.node, view.pan, view.tilt, view.field);
            EXPECT_EQ(view.node, -1);
            Click(kCentreH, kCentreV);
            DrawMovieControllers();
            EXPECT_EQ(QueuedNames(), std::vector<std::string>{});
            ReleaseScreenMediaSlots(0);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), path + ": " + c.said + "\n");
    }
}

// Sizes a file declares take no memory of their own: panoramas and stills
// whose view claims 8000, 16384 or 65535 pixels a side, and tiles declared
// 32 times their size, load and draw in a process that may map no more
// than 200 MB beyond what it maps; it ends normally, having shown what its
// line says. Unbounded, the machine would lend whatever is asked.
using PanoramaMemoryDeathTest = PanoramaMovieTest;

TEST_F(PanoramaMemoryDeathTest, WhatAFileDeclaresTakesNoMoreMemoryThanItsTilesFill) {
    if (!lv6test::kAddressSpaceCanBeBounded) GTEST_SKIP() << "a sanitizer's shadow memory is past any bound";
    // Forked where it stands: the child loads the file written here.
    GTEST_FLAG_SET(death_test_style, "fast");
    using D = lv6test::TestPanoramaDamage;
    struct Case {
        std::string name;
        int side;
        D damage;
        int tileScale;
        bool shown;
        std::uint32_t middle;  // the box's middle when shown
        std::string said;      // a pattern of the standard error
    };
    const std::uint32_t defaultView = lv6test::TestPanoramaColour(128, 0, 0);
    const std::uint32_t stillMiddle = lv6test::TestPanoramaColour(128, 180, 0);
    std::vector<Case> cases;
    for (const int side : {8000, 16384, 65535}) {
        const bool fits = side <= tbx::kLargestMovieSide;
        const std::string refused = "larger than 16384 x 16384\\): not shown";
        const std::string n = std::to_string(side);
        cases.push_back({"view" + n + ".mov", side, D::none, 1, fits, defaultView, fits ? "" : refused});
        cases.push_back({"still" + n + ".mov", side, D::infinitePan, 1, fits, stillMiddle,
                         fits ? "shown as a still" : refused});
    }
    cases.push_back({"tiles.mov", 320, D::none, 32, false, 0, "tiles of node 128 of another size than declared"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lv6test::TestPanoramaOptions options = Small(lv6test::SingleNodeTestPanorama());
        options.viewWidth = options.viewHeight = c.side;
        options.damage = c.damage;
        options.declaredTileScale = c.tileScale;
        const std::string path = dir / c.name;
        std::string error;
        ASSERT_TRUE(lv6test::WriteTestPanorama(path, options, &error)) << error;
        // 1: no bound set; 2: a movie where none was meant, or none; 3: not what is meant in the box.
        EXPECT_EXIT(
            {
                if (!lv6test::BoundAddressSpaceGrowth(std::size_t{200} << 20)) std::_Exit(1);
                LoadedMediaSlot& slot = Load(path);
                if ((slot.movie != nullptr) != c.shown) std::_Exit(2);
                DrawMovieControllers();
                if (c.shown && !NearColor(WindowPixel(kCentreH, kCentreV), c.middle & 0xFFFFFF, kColourTolerance))
                    std::_Exit(3);
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), c.said);
    }
}

TEST_F(PanoramaMovieTest, ACubeIsAPanoramaUnlessItsFacesAreItsOwn) {
    const struct {
        bool ownFaces;
        bool panorama;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ownFaces ? "faces of its own" : "plain faces");
        lv6test::TestPanoramaOptions options = lv6test::SingleNodeTestPanorama();
        options.width = options.height = 64;
        options.cube = true;
        options.cubeOwnFaces = c.ownFaces;
        const std::string path = dir / (c.ownFaces ? "own.mov" : "cube.mov");
        std::string error;
        ASSERT_TRUE(lv6test::WriteTestPanorama(path, options, &error)) << error;
        LastGraphicsErr = tbx::noErr;
        LoadedMediaSlot& slot = Load(path);
        EXPECT_EQ(LastGraphicsErr, tbx::noErr);
        // Refused, it is still a movie.
        EXPECT_NE(slot.movie, nullptr);
        EXPECT_EQ(slot.panoramaTrack != nullptr, c.panorama);
        View view;
        GetVRView(hall, view.node, view.pan, view.tilt, view.field);
        EXPECT_EQ(view.node, c.panorama ? 128 : -1);
        if (c.panorama) {
            // Straight at the left face.
            SetView(90, 0, 50);
            EXPECT_TRUE(NearColor(WindowPixel(kCentreH, kCentreV),
                                  lv6test::TestPanoramaColour(128, 90, 0) & 0xFFFFFF, kColourTolerance));
        }
        ReleaseScreenMediaSlots(0);
    }
}

}  // namespace
}  // namespace panorama_movie_test
