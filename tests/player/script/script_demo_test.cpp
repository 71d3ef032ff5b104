// The demonstration scenario of the object and screen statements, written
// by its maker and played in the headless host with the script engine
// installed: each button is clicked in turn and the window's pixels, the
// events the scripts post, the object records and the screen history are
// checked after each step. The window after each step is saved as a PNG,
// published into the build's tests/screenshots/player/script_demo for a
// person to look at.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/data/tools/script_demo/script_demo_maker.h"
#include "player/model/command_records.h"
#include "player/model/data_folder.h"
#include "player/model/object_records.h"
#include "player/model/packed_reader.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/run_control.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/screen_opening.h"
#include "player/script/engine_services.h"
#include "player/script/script_context.h"
#include "player/script/script_vocabulary.h"
#include "player/model/string_records.h"
#include "player/model/variables.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/shapes.h"
#include "support/player/headless_host.h"
#include "support/player/picture_reader.h"
#include "support/player/runtime_host.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"
#include "support/own_folders.h"

namespace script_demo_test {
namespace {

using namespace lv6;
using lv6demo::DemoButton;

struct Look {
    int h, v;
    std::uint32_t rgb;
    const char* what;
};

int Centre(int a, int b) { return (a + b) / 2; }

std::int16_t ObjectNamed(const std::string& name) {
    for (std::int16_t i = 0; i <= TheScenario.LastObjectIndex; ++i)
        if (ObjectListAt(i).Name() == name) return i;
    return -1;
}

std::int16_t InstanceNamed(const std::string& name) {
    const std::int16_t object = ObjectNamed(name);
    return object < 0 ? -1 : InstanceIndexOfObject(object);
}

bool Shown(const std::string& name) {
    const std::int16_t instance = InstanceNamed(name);
    return instance >= 0 && ObjectInstanceAt(instance).shown != 0;
}

std::string CurrentScreenName() {
    if (!HasCurrentScreen()) return "";
    return ScreenListAt(ThePlayerState.currentScreen).Name();
}

// The screen change a script asked for, as the runner holds it while the
// "Close screen" commands of the screen left run.
struct Change {
    std::uint16_t bookDirection;
    std::uint16_t effect;
    friend bool operator==(const Change&, const Change&) = default;
};
std::vector<Change> ClosingChanges;

// A command type of no handler of the player's own: it notes the change.
constexpr std::uint16_t kProbeType = 30;
bool NoteChange(std::int16_t, std::int32_t, std::int16_t, std::string_view) {
    ClosingChanges.push_back({PendingTransition.bookDirection, PendingTransition.effect});
    return false;
}

class ScriptDemoTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6test::ResetRuntime();
        lv6test::BindPlayerEntryPoints(host);
        ResetScriptContext();
        InitScriptVocabulary();
        InstallScriptEngine();
        std::filesystem::create_directories(shots);
    }
    void TearDown() override {
        if (ThePlayerState.running || QuitRequested) StopScenario(1, 1);
        UninstallScriptEngine();
        ResetScriptContext();
        lv6test::ResetRuntime();
        TheScenario.FilePath.clear();
        lv6test::ScenarioTest::TearDown();
    }

    // Writes the scenario with its Data folder, reads it, points its media
    // at the Data folder and starts it at its start screen.
    void Play(std::uint16_t startScreenId = 0) {
        std::string error;
        const std::string folder = dir / "demo";
        ASSERT_TRUE(lv6demo::WriteScriptDemo(folder, error)) << error;
        const std::string path = folder + "/" + lv6demo::kScenarioFileName;
        // The same scenario with a probe on every screen of its sequence.
        lv6write::TestScenario s = lv6demo::ScriptDemoScenario();
        lv6write::TestCommand probe;
        probe.name = "Probe";
        probe.type = kProbeType;
        probe.id = static_cast<std::uint16_t>(s.commands.size() + 1);
        probe.scope = kScopeSequence;
        probe.ownerId = 1;
        probe.trigger = kEventNamed;
        probe.eventName = "Close screen";
        s.commands.push_back(probe);
        dir.Write("demo/" + std::string(lv6demo::kScenarioFileName), lv6write::PackedScenarioBytes(s));
        ClosingChanges.clear();
        SetCommandHandler(kProbeType, NoteChange, false);
        tbx::FSSpec spec;
        ASSERT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
        NewScenario(false);
        ASSERT_TRUE(ReadPackedScenario(spec));
        TheScenario.FilePath = tbx::NativePathFromHost(path);
        RelinkMediaToDataFolder();
        ASSERT_TRUE(StartScenario(ScreenIndexFromId(startScreenId ? startScreenId : TheScenario.StartScreenId), 0, 0));
        QuitRequested = 0;
    }

    // Clicks the button's frame corner (inside it, off its label) and runs
    // turns until `done` holds, noting every event seen in the queue.
    void Click(DemoButton button, const std::function<bool()>& done, int maxTurns = 400) {
        const lv6write::TestRect r = lv6demo::ButtonRect(button);
        ClickPoint(r.left + 4, r.top + 4, lv6demo::ButtonLabel(button), done, maxTurns);
    }
    void ClickPoint(int h, int v, const std::string& what, const std::function<bool()>& done, int maxTurns = 400) {
        seen.clear();
        host.ClickAt(host.Now(), h, v);
        for (int turn = 0; turn < maxTurns; ++turn) {
            const int answer = host.Turn();
            for (std::int16_t i = 0; i <= LastEventIndex; ++i)
                seen.insert({EventQueue[i].kind, EventQueue[i].object});
            ASSERT_NE(answer, 0) << "the run ended after " << what;
            if (done()) {
                // The queue's leftovers run, as the player's next turns would.
                host.Pump(5);
                return;
            }
        }
        FAIL() << what << " did not finish in " << maxTurns << " turns";
    }

    void SaveWhereBlocked(const std::function<bool(const std::filesystem::path&)>& block,
                          const std::function<void(const std::filesystem::path&)>& unblock, const std::string& note);

    bool Saw(std::int16_t kind, const std::string& objectName) const {
        return seen.count({kind, ObjectNamed(objectName)}) != 0;
    }

    std::uint32_t Pixel(int h, int v) const { return host.Pixel(h, v) & 0xFFFFFF; }

    void ExpectLooks(const std::vector<Look>& looks) const {
        for (const Look& l : looks) EXPECT_EQ(Pixel(l.h, l.v), l.rgb) << l.what << " at " << l.h << "," << l.v;
    }

    // Pixels of the rectangle that are not `background`: where a text is
    // drawn, some are.
    int InkIn(const lv6write::TestRect& r, std::uint32_t background) const {
        int ink = 0;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h)
                if (Pixel(h, v) != background) ++ink;
        return ink;
    }

    void Shot(const std::string& step) {
        const std::string path = shots + "/" + step + ".png";
        EXPECT_TRUE(host.SavePng(path)) << path;
    }

    const std::string shots = testsupport::PictureFolder(LV6_SCRIPT_DEMO_SHOTS);
    lv6test::HeadlessHost host{lv6demo::kSceneWidth, lv6demo::kSceneHeight};
    std::set<std::pair<std::int16_t, std::int16_t>> seen;
};

// The buttons of a screen, their frame and their face off the label.
std::vector<Look> ButtonLooks(std::initializer_list<DemoButton> buttons) {
    std::vector<Look> looks;
    for (const DemoButton b : buttons) {
        const lv6write::TestRect r = lv6demo::ButtonRect(b);
        looks.push_back({r.left, Centre(r.top, r.bottom), lv6demo::kButtonFrame, lv6demo::ButtonLabel(b)});
        looks.push_back({r.left + 3, r.top + 3, lv6demo::kButtonColor, lv6demo::ButtonLabel(b)});
    }
    return looks;
}

// Inside the button's frame: its face and its label.
lv6write::TestRect LabelOf(DemoButton button) {
    const lv6write::TestRect r = lv6demo::ButtonRect(button);
    return {static_cast<std::int16_t>(r.top + 2), static_cast<std::int16_t>(r.left + 2),
            static_cast<std::int16_t>(r.bottom - 2), static_cast<std::int16_t>(r.right - 2)};
}

constexpr lv6write::TestRect kTitle{20, 30, 54, 610};
constexpr lv6write::TestRect kExplanation{62, 30, 84, 610};

TEST_F(ScriptDemoTest, EachButtonsScriptChangesTheScreenAsItsLabelSays) {
    using namespace lv6demo;
    Play();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(CurrentScreenName(), kObjectsScreen);
    const int tileH = Centre(kTileHome.left, kTileHome.right);
    const int tileV = Centre(kTileHome.top, kTileHome.bottom);
    const int movedH = kTileMovedLeft + 30;
    const auto lampAt = [](int k) { return std::pair{Centre(kLampRects[k].left, kLampRects[k].right),
                                                      Centre(kLampRects[k].top, kLampRects[k].bottom)}; };

    Shot("01-objects");
    const std::vector<Look> objects = {{5, 5, kObjectsBackground, "the background"},
                                       {35, 440, kObjectsStage, "the stage"},
                                       {tileH, tileV, kTileColor, "the tile at home"}};
    const auto lamps = [&](bool a, bool b, bool c) {
        const bool lit[3] = {a, b, c};
        std::vector<Look> looks;
        for (int k = 0; k < 3; ++k)
            looks.push_back({lampAt(k).first, lampAt(k).second, lit[k] ? kLampColor : kSocketColor, "a lamp"});
        return looks;
    };
    const std::vector<Look> objectButtons = ButtonLooks({DemoButton::HideTile, DemoButton::ShowTile,
                                                         DemoButton::MoveTile, DemoButton::SlideTile,
                                                         DemoButton::NextLamp, DemoButton::NextScreen});
    ExpectLooks(objects);
    ExpectLooks(lamps(false, false, false));
    ExpectLooks(objectButtons);
    EXPECT_GT(InkIn(kTitle, kObjectsBackground), 100);
    EXPECT_GT(InkIn(kExplanation, kObjectsBackground), 100);
    EXPECT_GT(InkIn(LabelOf(DemoButton::HideTile), kButtonColor), 20);

    // Hide, through the dissolve named in the script.
    const std::int16_t tile = ObjectNamed(kTile);
    ASSERT_GE(tile, 0);
    Click(DemoButton::HideTile, [] { return !Shown(kTile); });
    Shot("02-hidden");
    EXPECT_EQ(Pixel(tileH, tileV), kObjectsStage);
    EXPECT_TRUE(Saw(kEventObjectHidden, kTile));
    EXPECT_EQ(ObjectListAt(tile).HideTransition(), 1);
    EXPECT_EQ(ObjectListAt(tile).HideTransitionSetting(), kDissolveTicks);

    // Show, from a script command.
    Click(DemoButton::ShowTile, [] { return Shown(kTile); });
    Shot("03-shown");
    EXPECT_EQ(Pixel(tileH, tileV), kTileColor);
    EXPECT_TRUE(Saw(kEventObjectShown, kTile));
    EXPECT_EQ(ObjectListAt(tile).ShowTransition(), 1);
    EXPECT_EQ(ObjectListAt(tile).ShowTransitionSetting(), kDissolveTicks);

    // Move: the record and the picture.
    Click(DemoButton::MoveTile, [&] { return ObjectListAt(tile).Bounds().left == kTileMovedLeft; });
    Shot("04-moved");
    const tbx::Rect moved = ObjectListAt(tile).Bounds();
    EXPECT_EQ(moved.top, kTileMovedTop);
    EXPECT_EQ(moved.right - moved.left, kTileHome.right - kTileHome.left);
    EXPECT_EQ(moved.bottom - moved.top, kTileHome.bottom - kTileHome.top);
    EXPECT_EQ(Pixel(movedH, tileV), kTileColor);
    EXPECT_EQ(Pixel(tileH, tileV), kObjectsStage);

    // Slide home: started, on its way, arrived, ended.
    bool wasOnItsWay = false;
    Click(DemoButton::SlideTile, [&] {
        const int left = ObjectListAt(tile).Bounds().left;
        if (left > kTileHome.left && left < kTileMovedLeft) wasOnItsWay = true;
        return left == kTileHome.left && ObjectInstanceAt(InstanceNamed(kTile)).moving == 0;
    });
    Shot("05-slid-home");
    EXPECT_TRUE(wasOnItsWay);
    EXPECT_TRUE(Saw(kEventMotionStarted, kTile));
    EXPECT_TRUE(Saw(kEventMotionEnded, kTile));
    EXPECT_EQ(ObjectListAt(tile).Bounds().top, kTileHome.top);
    EXPECT_EQ(Pixel(tileH, tileV), kTileColor);
    EXPECT_EQ(Pixel(movedH, tileV), kObjectsStage);

    // The lamps light one by one; the fourth click puts them out and the
    // loop lights the first again.
    const struct {
        bool lit[3];
    } lampSteps[] = {{{true, false, false}}, {{true, true, false}}, {{true, true, true}}, {{true, false, false}}};
    int step = 0;
    for (const auto& s : lampSteps) {
        SCOPED_TRACE("lamp click " + std::to_string(step + 1));
        Click(DemoButton::NextLamp, [&] {
            for (int k = 0; k < 3; ++k)
                if (Shown(kLampNames[k]) != s.lit[k]) return false;
            return true;
        });
        Shot("06-lamps-" + std::to_string(++step));
        ExpectLooks(lamps(s.lit[0], s.lit[1], s.lit[2]));
    }
    EXPECT_TRUE(Saw(kEventObjectHidden, kLampNames[2]));
    EXPECT_TRUE(Saw(kEventObjectShown, kLampNames[0]));

    // The next screen, by a page turn; the history holds "Objects".
    Click(DemoButton::NextScreen, [] { return CurrentScreenName() == kScreensScreen; });
    Shot("07-screens");
    EXPECT_EQ(ScreenHistoryDepth(), 1);
    // A page turned forward, no effect from an object script.
    EXPECT_EQ(ClosingChanges, (std::vector<Change>{{2, 65535}}));
    EXPECT_EQ(PendingTransition.bookDirection, 65535);
    const std::vector<Look> screens = {{5, 5, kScreensBackground, "the background"},
                                       {35, 440, kScreensStage, "the stage"}};
    const std::vector<Look> screenButtons = ButtonLooks(
        {DemoButton::MakeBox, DemoButton::CopyBox, DemoButton::DeleteBoxes, DemoButton::MakeScreen,
         DemoButton::Drawing, DemoButton::Back});
    ExpectLooks(screens);
    ExpectLooks(screenButtons);
    EXPECT_GT(InkIn(kTitle, kScreensBackground), 100);
    EXPECT_GT(InkIn(kExplanation, kScreensBackground), 100);

    // A box made while playing, on the stage.
    const int boxH = Centre(kBoxRect.left, kBoxRect.right);
    const int boxV = Centre(kBoxRect.top, kBoxRect.bottom);
    const int copyH = Centre(kBoxCopyRect.left, kBoxCopyRect.right);
    Click(DemoButton::MakeBox, [] { return Shown(kBox); });
    Shot("08-box");
    const std::int16_t box = ObjectNamed(kBox);
    ASSERT_GE(box, 0);
    EXPECT_TRUE(IdListHolds(TheScenario.RuntimeObjectIds, ObjectListAt(box).Id()));
    EXPECT_EQ(ObjectListAt(box).Bounds(), tbx::MakeRect(kBoxRect.left, kBoxRect.top, kBoxRect.right, kBoxRect.bottom));
    EXPECT_TRUE(Saw(kEventObjectShown, kBox));
    const std::uint32_t boxColour = kBoxColor;
    EXPECT_EQ(Pixel(boxH, boxV), boxColour);
    EXPECT_EQ(Pixel(Centre(kBoxRect.left, kBoxCopyRect.right), boxV), kScreensStage);

    // Its copy beside it.
    Click(DemoButton::CopyBox, [] {
        const std::int16_t copy = ObjectNamed(kBoxCopy);
        return copy >= 0 && Shown(kBoxCopy) && ObjectListAt(copy).Bounds().left == kBoxCopyRect.left;
    });
    Shot("09-copy");
    const std::int16_t copy = ObjectNamed(kBoxCopy);
    ASSERT_GE(copy, 0);
    EXPECT_EQ(ObjectListAt(copy).Bounds(),
              tbx::MakeRect(kBoxCopyRect.left, kBoxCopyRect.top, kBoxCopyRect.right, kBoxCopyRect.bottom));
    EXPECT_NE(ObjectListAt(copy).Id(), ObjectListAt(ObjectNamed(kBox)).Id());
    EXPECT_TRUE(IdListHolds(TheScenario.RuntimeObjectIds, ObjectListAt(copy).Id()));
    EXPECT_EQ(Pixel(copyH, boxV), boxColour);
    EXPECT_EQ(Pixel(boxH, boxV), boxColour);

    // Both deleted: the records, the list of objects made while playing and
    // the picture.
    Click(DemoButton::DeleteBoxes, [] { return ObjectNamed(kBox) < 0 && ObjectNamed(kBoxCopy) < 0; });
    Shot("10-deleted");
    EXPECT_EQ(IdListCount(TheScenario.RuntimeObjectIds), 0);
    EXPECT_EQ(Pixel(boxH, boxV), kScreensStage);
    EXPECT_EQ(Pixel(copyH, boxV), kScreensStage);

    // A screen made by the script, with its note and a copy of "Back".
    Click(DemoButton::MakeScreen, [] { return CurrentScreenName() == kMadeScreen; });
    Shot("11-made-screen");
    EXPECT_EQ(ScreenHistoryDepth(), 2);
    ASSERT_GE(InstanceNamed(kBackAgain), 0);
    ASSERT_GE(InstanceNamed(kNote), 0);
    const lv6write::TestRect back = ButtonRect(DemoButton::Back);
    EXPECT_EQ(Pixel(back.left, Centre(back.top, back.bottom)), kButtonFrame);
    EXPECT_EQ(Pixel(back.left + 3, back.top + 3), kButtonColor);
    EXPECT_GT(InkIn(LabelOf(DemoButton::Back), kButtonColor), 20);
    EXPECT_GT(InkIn(kNoteRect, Pixel(kNoteRect.left + 1, kNoteRect.top + 1)), 100);

    // Its "Back" returns to "Screens" through the history, and that one's
    // "Back" to "Objects", whose objects are as the scripts left them.
    Click(DemoButton::Back, [] { return CurrentScreenName() == kScreensScreen; });
    Shot("12-back-to-screens");
    EXPECT_EQ(ScreenHistoryDepth(), 1);
    ExpectLooks(screens);
    ExpectLooks(screenButtons);
    Click(DemoButton::Back, [] { return CurrentScreenName() == kObjectsScreen; });
    Shot("13-back-to-objects");
    EXPECT_EQ(ScreenHistoryDepth(), 0);
    // A plain change to the made screen; the script commands of "Back" and
    // of its copy through the dissolve, which their runner then clears.
    EXPECT_EQ(ClosingChanges, (std::vector<Change>{{2, 65535}, {65535, 65535}, {65535, 1}, {65535, 1}}));
    EXPECT_EQ(PendingTransition.effect, 65535);
    ExpectLooks(objects);
    ExpectLooks(lamps(true, false, false));
    ExpectLooks(objectButtons);
}

// Started on "Screens", with nothing in the history: "Back" goes on past
// ReturnToStack to "Objects"; a second "Make a screen" finds the screen and
// its objects made and only goes there again.
TEST_F(ScriptDemoTest, BackWithAnEmptyHistoryAndASecondVisitOfTheMadeScreen) {
    using namespace lv6demo;
    Play(kScreensScreenId);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(CurrentScreenName(), kScreensScreen);
    ASSERT_EQ(ScreenHistoryDepth(), 0);

    Click(DemoButton::MakeScreen, [] { return CurrentScreenName() == kMadeScreen; });
    const std::int32_t objects = TheScenario.LastObjectIndex;
    const std::int32_t screens = TheScenario.LastScreenIndex;
    const std::int16_t made = IdListCount(TheScenario.RuntimeObjectIds);
    EXPECT_EQ(made, 3);  // the note and the copy of "Back" with its label
    Click(DemoButton::Back, [] { return CurrentScreenName() == kScreensScreen; });
    Click(DemoButton::MakeScreen, [] { return CurrentScreenName() == kMadeScreen; });
    EXPECT_EQ(TheScenario.LastObjectIndex, objects);
    EXPECT_EQ(TheScenario.LastScreenIndex, screens);
    EXPECT_EQ(IdListCount(TheScenario.RuntimeObjectIds), made);
    EXPECT_GE(InstanceNamed(kBackAgain), 0);
    Click(DemoButton::Back, [] { return CurrentScreenName() == kScreensScreen; });
    ASSERT_EQ(ScreenHistoryDepth(), 0);

    Click(DemoButton::Back, [] { return CurrentScreenName() == kObjectsScreen; });
    Shot("20-back-without-history");
    EXPECT_EQ(ScreenHistoryDepth(), 0);
    EXPECT_EQ(PendingTransition.effect, 65535);
    EXPECT_EQ(Pixel(5, 5), kObjectsBackground);
    EXPECT_EQ(Pixel(Centre(kTileHome.left, kTileHome.right), Centre(kTileHome.top, kTileHome.bottom)), kTileColor);
}

std::string ObjectText(const char* name) {
    const std::int16_t object = ObjectNamed(name);
    if (object < 0) return "";
    const std::int16_t string = StringIndexFromId(ObjectListAt(object).TextId());
    return string < 0 ? "" : std::string(StringListAt(string).Text());
}

// "Drawing": the pen and SetPixel paint into the canvas's picture, which
// the window shows once redrawn; the pen draws on the window and SaveRect
// keeps it through the next redraw; the window saved as drawing.bmp holds
// what the window shows.
TEST_F(ScriptDemoTest, TheDrawingScreenDrawsInThePictureAndOnTheWindowAndSavesIt) {
    using namespace lv6demo;
    Play(kScreensScreenId);
    ASSERT_FALSE(HasFatalFailure());
    Click(DemoButton::Drawing, [] { return CurrentScreenName() == kDrawingScreen; });
    host.Pump(5);
    const int canvasH = kCanvasRect.left + 1;
    const int canvasV = kCanvasRect.top + 1;
    const Look blank{canvasH + 40, canvasV + 30, kCanvasColor, "the blank canvas"};
    ExpectLooks({{5, 5, kDrawingBackground, "the background of Drawing"},
                 {35, 440, kDrawingStage, "its stage"},
                 blank});
    ExpectLooks(ButtonLooks(
        {DemoButton::DrawInPicture, DemoButton::DrawOnWindow, DemoButton::SaveWindow, DemoButton::DrawingBack}));
    EXPECT_FALSE(Shown("Saved note"));

    const int rectH = kCanvasRect.left + (kPictureRect.left + kPictureRect.right) / 2;
    const int rectV = kCanvasRect.top + (kPictureRect.top + kPictureRect.bottom) / 2;
    Click(DemoButton::DrawInPicture, [&] { return Pixel(rectH, rectV) == kPictureRectColor; });
    Shot("30-drawn-in-the-picture");
    ExpectLooks({{kCanvasRect.left + kPixelLineLeft, kCanvasRect.top + kPixelLineRow, kPixelLineColor, "line start"},
                 {kCanvasRect.left + kPixelLineRight - 1, kCanvasRect.top + kPixelLineRow + 1, kPixelLineColor,
                  "line end"},
                 {kCanvasRect.left + kPixelLineRight, kCanvasRect.top + kPixelLineRow, kCanvasColor, "past the line"},
                 {canvasH + 40, kCanvasRect.top + 100, kCanvasColor, "the canvas below"}});

    const int lineV = kPenLine.top + 2;
    const int ovalH = (kPenOval.left + kPenOval.right) / 2;
    const int ovalV = (kPenOval.top + kPenOval.bottom) / 2;
    Click(DemoButton::DrawOnWindow, [&] { return Pixel(ovalH, ovalV) == kPenOvalColor; });
    ExpectLooks({{kPenLine.left, lineV, kPenLineColor, "the pen's line"},
                 {kPenLine.right - 1, lineV, kPenLineColor, "its end"},
                 {kPenLine.right + 2, lineV, kDrawingStage, "past its end"},
                 {kPenOval.left + 2, kPenOval.top + 2, kDrawingStage, "outside the oval"}});
    // What was drawn comes back when the window is repainted from the scene.
    {
        tbx::ScopedPort keep(PlayerPort);
        const tbx::RGBColor black{0, 0, 0};
        tbx::RGBForeColor(&black);
        tbx::PaintRect(&SceneRect);
    }
    ASSERT_EQ(Pixel(ovalH, ovalV), 0u);
    BlitSceneToWindow(SceneRect, tbx::Point{0, 0});
    EXPECT_EQ(Pixel(ovalH, ovalV), kPenOvalColor);
    EXPECT_EQ(Pixel(kPenLine.left, lineV), kPenLineColor);
    EXPECT_EQ(Pixel(rectH, rectV), kPictureRectColor);

    const std::filesystem::path saved = std::filesystem::path(dir / "demo") / kDrawingFileName;
    std::filesystem::remove(saved);
    Click(DemoButton::SaveWindow, [] { return Shown("Saved note"); });
    Shot("31-window-saved");
    EXPECT_EQ(ObjectText("Saved note"), "The window was saved as drawing.bmp beside the scenario.");
    EXPECT_GT(InkIn(kSavedNoteRect, kDrawingBackground), 20);
    const lv6test::ReadPicture picture(saved.string());
    ASSERT_TRUE(picture.drawn) << saved;
    ASSERT_EQ(picture.Width(), kSceneWidth);
    ASSERT_EQ(picture.Height(), kSceneHeight);
    int differing = 0;
    for (int v = 0; v < kSavedNoteRect.top; ++v)
        for (int h = 0; h < kSceneWidth; ++h)
            if (picture.Pixel(h, v) != Pixel(h, v)) ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(picture.Pixel(ovalH, ovalV), kPenOvalColor);
    EXPECT_EQ(picture.Pixel(kSavedNoteRect.left + 2, kSavedNoteRect.top + 2), kDrawingBackground);

    Click(DemoButton::DrawingBack, [] { return CurrentScreenName() == kScreensScreen; });
}

// Where the picture cannot be written, the note says so and why, from the
// result the script reads back; nothing is left in the picture's place.
// `block` stops the save in the scenario's folder; false when it cannot.
void ScriptDemoTest::SaveWhereBlocked(const std::function<bool(const std::filesystem::path&)>& block,
                                      const std::function<void(const std::filesystem::path&)>& unblock,
                                      const std::string& note) {
    using namespace lv6demo;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(dir / "demo");
    const fs::path saved = folder / kDrawingFileName;
    Play(kScreensScreenId);
    ASSERT_FALSE(HasFatalFailure());
    Click(DemoButton::Drawing, [] { return CurrentScreenName() == kDrawingScreen; });
    fs::remove(saved);
    const bool blocked = block(folder);
    // Put back whatever ends the test, so that the folder can be removed.
    struct Unblock {
        const std::function<void(const fs::path&)>& unblock;
        const fs::path& folder;
        ~Unblock() { unblock(folder); }
    } keep{unblock, folder};
    if (!blocked) GTEST_SKIP() << "the save cannot be stopped this way here";
    Click(DemoButton::SaveWindow, [] { return Shown("Saved note"); });
    EXPECT_EQ(ObjectText("Saved note"), note);
    EXPECT_GT(InkIn(kSavedNoteRect, kDrawingBackground), 20);
    EXPECT_FALSE(fs::is_regular_file(saved));
}

// A folder named drawing.bmp stops the save whoever runs the test.
TEST_F(ScriptDemoTest, SavingTheWindowOverAFolderOfItsNameSaysSo) {
    namespace fs = std::filesystem;
    SaveWhereBlocked([](const fs::path& folder) { return fs::create_directory(folder / lv6demo::kDrawingFileName); },
                     [](const fs::path& folder) { fs::remove(folder / lv6demo::kDrawingFileName); },
                     "The window could not be saved as drawing.bmp: a folder has that name.");
}

// A folder that may not be written to stops it for all but the superuser.
TEST_F(ScriptDemoTest, SavingTheWindowInAFolderThatMayNotBeWrittenToSaysSo) {
    namespace fs = std::filesystem;
    SaveWhereBlocked(
        [](const fs::path& folder) {
            fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
            return !std::ofstream(folder / "probe");
        },
        [](const fs::path& folder) {
            fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
            fs::remove(folder / "probe");
        },
        "The window could not be saved as drawing.bmp: writing there is not permitted.");
}

const VariableRecord& VariableNamed(const char* name) {
    return VariableListAt(VariableIndexFromId(VariableIdFromName(name)));
}

// "Menus": the colour menu built from its file (a submenu, a separator),
// the city typed into the input box over its object and looked up in the
// table, and the clock's repeating message counting seconds until stopped.
TEST_F(ScriptDemoTest, TheMenusScreenPicksAColourAsksACityLooksItUpAndCounts) {
    using namespace lv6demo;
    tbx::ScriptedPopupMenus menus;
    tbx::ScopedPopupMenuBackend menusInstalled(menus);
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend boxesInstalled(boxes);
    Play(kScreensScreenId);
    ASSERT_FALSE(HasFatalFailure());
    Click(DemoButton::Drawing, [] { return CurrentScreenName() == kDrawingScreen; });
    Click(DemoButton::Menus, [] { return CurrentScreenName() == kMenusScreen; });
    host.Pump(5);
    const int swatchH = Centre(kSwatchRect.left, kSwatchRect.right);
    const int swatchV = Centre(kSwatchRect.top, kSwatchRect.bottom);
    ExpectLooks({{5, 5, kMenusBackground, "the background of Menus"},
                 {35, 440, kMenusStage, "its stage"},
                 {swatchH, swatchV, kSwatchColor, "the grey swatch"}});
    ExpectLooks(ButtonLooks({DemoButton::PickColour, DemoButton::LookUp, DemoButton::StartClock,
                             DemoButton::StopClock, DemoButton::MenusBack}));
    EXPECT_GT(InkIn(kCityRect, kFieldColor), 20);

    menus.QueueChoice(5);
    Click(DemoButton::PickColour, [&] { return Pixel(swatchH, swatchV) == kMenuColours[5]; });
    Shot("40-colour-picked");
    ASSERT_EQ(menus.requests.size(), 1u);
    const std::vector<tbx::MenuEntry>& top = menus.requests[0].entries;
    ASSERT_EQ(top.size(), 5u);
    const char* items[] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(top[i].kind, tbx::MenuEntryKind::Item);
        EXPECT_EQ(top[i].text, items[i]);
        EXPECT_EQ(top[i].number, i + 1);
    }
    EXPECT_EQ(top[3].kind, tbx::MenuEntryKind::Separator);
    EXPECT_EQ(top[4].kind, tbx::MenuEntryKind::Submenu);
    EXPECT_EQ(top[4].text, "More");
    ASSERT_EQ(top[4].entries.size(), 2u);
    EXPECT_EQ(top[4].entries[0].text, "Orange");
    EXPECT_EQ(top[4].entries[0].number, 5);
    EXPECT_EQ(top[4].entries[1].text, "Purple");
    EXPECT_EQ(top[4].entries[1].number, 6);
    EXPECT_EQ(menus.requests[0].where.h, host.WindowOrigin().h + kMenuH);
    EXPECT_EQ(menus.requests[0].where.v, host.WindowOrigin().v + kMenuV);
    // Dismissed: the swatch stays as it was.
    Click(DemoButton::PickColour, [&] { return menus.requests.size() == 2; });
    EXPECT_EQ(Pixel(swatchH, swatchV), kMenuColours[5]);

    const int cityH = Centre(kCityRect.left, kCityRect.right);
    const int cityV = Centre(kCityRect.top, kCityRect.bottom);
    boxes.QueueAnswer("Berlin", tbx::EditBoxEnding::Return);
    ClickPoint(cityH, cityV, "the city", [] { return VariableNamed("city").TextValue() == std::string("Berlin"); });
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, kFirstCity);
    EXPECT_EQ(boxes.requests[0].rect.left, kCityRect.left);
    EXPECT_EQ(boxes.requests[0].rect.top, kCityRect.top);
    Click(DemoButton::LookUp, [] { return ObjectText(kAnswer) == "Berlin is in Germany."; });
    Shot("41-city-looked-up");
    EXPECT_GT(InkIn(kAnswerRect, kMenusStage), 20);

    boxes.QueueAnswer("Atlantis", tbx::EditBoxEnding::Tab);
    ClickPoint(cityH, cityV, "the city", [] { return VariableNamed("city").TextValue() == std::string("Atlantis"); });
    Click(DemoButton::LookUp, [] { return ObjectText(kAnswer) == "Atlantis is not in the table."; });
    // Esc keeps the city.
    boxes.QueueAnswer("Nowhere", tbx::EditBoxEnding::Escape);
    ClickPoint(cityH, cityV, "the city", [&] { return boxes.requests.size() == 3; });
    host.Pump(5);
    EXPECT_EQ(VariableNamed("city").TextValue(), std::string("Atlantis"));

    // Twice: one message repeats all the same, a tick a second.
    Click(DemoButton::StartClock, [] { return VariableNamed("seconds").CurrentValue() >= 1; });
    Click(DemoButton::StartClock, [] { return VariableNamed("seconds").CurrentValue() >= 3; }, 400);
    EXPECT_EQ(ObjectText(kClock), "Seconds counted: 3");
    const std::int64_t third = host.Now();
    Click(DemoButton::StopClock, [] { return true; });
    host.Pump(240);
    // The message queued when it was stopped still counts once.
    EXPECT_LE(VariableNamed("seconds").CurrentValue(), 4);
    EXPECT_GE(host.Now() - third, 3000);
    Shot("42-clock-stopped");

    Click(DemoButton::MenusBack, [] { return CurrentScreenName() == kDrawingScreen; });
}

}  // namespace
}  // namespace script_demo_test
