// The bench's presentation as the tool writes it from its shipped
// description: the scenario read back by the model (its screens, its
// pictures in its own Data folder, its buttons' commands), then played in
// the headless host, from its first screen to "Quitter". Each step's
// window is saved as a PNG under $LV6_PLAY_SHOTS (else the test's temp
// folder) for a person to look at.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/data/tools/presentation/presentation_description.h"
#include "player/data/tools/presentation/presentation_maker.h"
#include "player/data/tools/presentation/presentation_pictures.h"
#include "player/model/command_records.h"
#include "player/model/data_folder.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/packed_reader.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/player_state.h"
#include "player/runtime/run_control.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/text_encoding.h"
#include "support/player/headless_host.h"
#include "support/player/runtime_host.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"

// Apart from the other files of the suite, which build as one unit.
namespace presentation_test {
namespace {

namespace fs = std::filesystem;
using lv6present::Button;

constexpr const char* kScenarioFile = "Dezuravo_KORDAX.lvp";

std::string U(const std::string& cp1252) { return tbx::Cp1252ToUtf8(cp1252); }

// The natural size of a picture file, empty when it cannot be read.
tbx::Rect NaturalBounds(const std::string& path) {
    tbx::Rect bounds{};
    tbx::GraphicsImportComponent importer = nullptr;
    if (tbx::GetGraphicsImporterForPath(path, &importer) != tbx::noErr) return bounds;
    tbx::GraphicsImportGetNaturalBounds(importer, &bounds);
    tbx::CloseComponent(importer);
    return bounds;
}

class PresentationTest : public lv6test::ScenarioTest {
protected:
    // The tool's work, once for the suite.
    static void SetUpTestSuite() {
        made_ = std::make_unique<lv6test::TempDir>();
        std::string error;
        madeOk_ = lv6present::ReadDescription(KDX_PRESENTATION_DESCRIPTION, description_, error) &&
                  lv6present::WritePresentation(description_, *made_ / "Dezuravo", error);
        madeError_ = error;
    }
    static void TearDownTestSuite() { made_.reset(); }

    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        ASSERT_TRUE(madeOk_) << madeError_;
        lv6test::ResetRuntime();
        lv6test::BindPlayerEntryPoints(host);
        const char* shots = std::getenv("LV6_PLAY_SHOTS");
        shotFolder_ = shots && *shots ? shots : dir.path();
        std::error_code error;
        fs::create_directories(shotFolder_, error);
    }
    void TearDown() override {
        if (lv6::ThePlayerState.running || lv6::QuitRequested) lv6::StopScenario(1, 1);
        lv6test::ResetRuntime();
        lv6test::ScenarioTest::TearDown();
    }

    static std::string MadeFolder() { return *made_ / "Dezuravo"; }

    // Reads the scenario of the folder and points its media at the Data
    // folder beside it, as the player does before it plays.
    static void ReadPresentation(const std::string& folder) {
        lv6::NewScenario(false);
        tbx::FSSpec spec;
        ASSERT_EQ(tbx::FSSpecFromHostPath(folder + "/" + kScenarioFile, spec), tbx::noErr);
        ASSERT_TRUE(lv6::ReadPackedScenario(spec));
        lv6::RelinkMediaToDataFolder();
    }

    static std::string MediaHostPath(std::int16_t index) {
        tbx::FSSpec spec;
        lv6::GetMediaFileSpec(index, spec);
        return spec.hostPath;
    }

    // The objects of a screen, by name (Windows-1252).
    static std::vector<std::int16_t> ObjectsOf(std::uint16_t screenId, const std::string& name) {
        std::vector<std::int16_t> out;
        for (std::int16_t i = 0; i <= lv6::TheScenario.LastObjectIndex; ++i)
            if (lv6::ObjectListAt(i).OwnerId() == screenId && lv6::ObjectListAt(i).Name() == name) out.push_back(i);
        return out;
    }
    static std::vector<std::int16_t> CommandsOf(std::uint16_t objectId) {
        std::vector<std::int16_t> out;
        for (std::int16_t i = 0; i <= lv6::TheScenario.LastCommandIndex; ++i) {
            const lv6::CommandRecord& c = lv6::CommandListAt(i);
            if (c.Scope() == lv6::kScopeObject && c.OwnerId() == objectId) out.push_back(i);
        }
        return out;
    }

    static bool OnScreen(std::uint16_t screenId) {
        return lv6::HasCurrentScreen() && lv6::ScreenListAt(lv6::ThePlayerState.currentScreen).Id() == screenId;
    }

    void Shot(const std::string& step) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string path = shotFolder_ + "/" + test->name() + "-" + step + ".png";
        EXPECT_TRUE(host.SavePng(path)) << path;
    }
    std::uint32_t Rgb(int h, int v) { return host.Pixel(h, v) & 0xFFFFFF; }

    // What every screen shows, and which buttons it has.
    void ExpectScreenLooks(int index) {
        SCOPED_TRACE("screen " + std::to_string(index + 1));
        const int last = static_cast<int>(description_.screens.size()) - 1;
        EXPECT_EQ(Rgb(5, 5), lv6present::kBandColor) << "the title band";
        EXPECT_EQ(Rgb(630, 10), lv6present::kBandColor) << "the title band";
        EXPECT_EQ(Rgb(320, lv6present::kBandBottom + 2), lv6present::kAccentColor) << "the band's edge";
        EXPECT_EQ(Rgb(10, 300), lv6present::kPageColor) << "the page";
        EXPECT_EQ(Rgb(330, 470), lv6present::kBarColor) << "the bar";
        int titlePixels = 0;
        for (int v = 14; v < 60; ++v)
            for (int h = 28; h < 600; ++h) titlePixels += Rgb(h, v) == 0xFFFFFF;
        EXPECT_GT(titlePixels, 200) << "the title's white letters";
        const struct {
            Button button;
            bool shown;
        } buttons[] = {{Button::Previous, index > 0}, {Button::Next, index < last}, {Button::Quit, true}};
        for (const auto& b : buttons) {
            const tbx::Rect r = lv6present::ButtonRect(b.button);
            EXPECT_EQ(Rgb(r.left + 6, r.top + 10), b.shown ? lv6present::kButtonFaceColor : lv6present::kBarColor)
                << U(lv6present::ButtonLabel(b.button));
        }
    }

    void Click(Button button) {
        const tbx::Rect r = lv6present::ButtonRect(button);
        host.ClickAt(host.Now(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    lv6test::HeadlessHost host{lv6present::kScreenWidth, lv6present::kScreenHeight};
    static inline lv6present::PresentationDescription description_;

private:
    static inline std::unique_ptr<lv6test::TempDir> made_;
    static inline bool madeOk_ = false;
    static inline std::string madeError_;
    std::string shotFolder_;
};

TEST_F(PresentationTest, TheScenarioHasTheDescribedScreensInOneSequence) {
    ASSERT_EQ(description_.screens.size(), 5u);
    ReadPresentation(MadeFolder());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(lv6::TheScenario.DocumentWidth, 640);
    EXPECT_EQ(lv6::TheScenario.DocumentHeight, 480);
    EXPECT_EQ(lv6::TheScenario.StartScreenId, 1);
    EXPECT_EQ(lv6::PlayerSettings.Get(lv6::settings::EscapeQuits), 1);
    ASSERT_EQ(lv6::TheScenario.LastSequenceIndex, 0);
    const std::uint16_t sequence = lv6::SequenceListAt(0).Id();
    const std::vector<std::string> names = {"Accueil", "Le matériel", "Les mesures", "Les exercices", "Pour commencer"};
    ASSERT_EQ(lv6::TheScenario.LastScreenIndex, static_cast<std::int16_t>(names.size()) - 1);
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastScreenIndex; ++i) {
        const lv6::ScreenRecord& screen = lv6::ScreenListAt(i);
        EXPECT_EQ(U(screen.Name()), names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(screen.Name(), description_.screens[static_cast<std::size_t>(i)].name);
        EXPECT_EQ(screen.Id(), i + 1);
        EXPECT_EQ(screen.SequenceId(), sequence);
        EXPECT_EQ(screen.Bounds(), tbx::MakeRect(0, 0, 640, 480));
    }
}

// Every media is a PNG picture of the Data folder beside the scenario, of
// its file's natural size; a copy of the folder elsewhere, its first home
// gone, finds its own.
TEST_F(PresentationTest, EveryPictureIsInTheDataFolderBesideTheScenarioWhereverItLies) {
    const std::string moved = dir / "Somewhere/Else/Dezuravo";
    fs::create_directories(fs::path(moved).parent_path());
    fs::copy(MadeFolder(), moved, fs::copy_options::recursive);
    fs::rename(MadeFolder() + "/Data", MadeFolder() + "/Data.away");
    ReadPresentation(moved);
    fs::rename(MadeFolder() + "/Data.away", MadeFolder() + "/Data");
    ASSERT_FALSE(HasFatalFailure());

    // Five screens and three buttons.
    ASSERT_EQ(lv6::TheScenario.LastMediaIndex, 7);
    std::vector<std::string> files;
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastMediaIndex; ++i) {
        const lv6::MediaRecord& m = lv6::MediaListAt(i);
        const std::string path = MediaHostPath(i);
        SCOPED_TRACE(m.Name());
        EXPECT_EQ(m.Kind(), 1);
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(moved) / "Data");
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_GT(m.FileSizeK(), 0);
        EXPECT_EQ(NaturalBounds(path), m.NaturalBounds());
        files.push_back(fs::path(path).filename().string());
    }
    for (int k = 0; k < 5; ++k) EXPECT_EQ(files[static_cast<std::size_t>(k)], lv6present::ScreenPictureName(k));
    EXPECT_EQ(lv6::MediaListAt(0).NaturalBounds(), tbx::MakeRect(0, 0, 640, 480));
    for (const Button b : {Button::Previous, Button::Next, Button::Quit}) {
        const tbx::Rect r = lv6present::ButtonRect(b);
        EXPECT_NE(std::find(files.begin(), files.end(), lv6present::ButtonPictureName(b)), files.end());
        EXPECT_EQ(NaturalBounds(moved + "/Data/" + lv6present::ButtonPictureName(b)),
                  tbx::MakeRect(0, 0, r.right - r.left, r.bottom - r.top));
    }
}

// Each screen: its picture under everything and out of the clicks' way;
// "Quitter" stops the run; "Suivant" goes to the next screen of the
// sequence but on the last; "Précédent" to the previous one but on the
// first; no other command.
TEST_F(PresentationTest, TheButtonsChainTheScreensAndQuitStops) {
    ReadPresentation(MadeFolder());
    ASSERT_FALSE(HasFatalFailure());
    const std::int16_t last = lv6::TheScenario.LastScreenIndex;
    int buttons = 0;
    for (std::int16_t i = 0; i <= last; ++i) {
        const std::uint16_t screenId = lv6::ScreenListAt(i).Id();
        SCOPED_TRACE("screen " + std::to_string(screenId));
        const std::vector<std::int16_t> backs = ObjectsOf(screenId, "Fond");
        ASSERT_EQ(backs.size(), 1u);
        const lv6::ObjectRecord& back = lv6::ObjectListAt(backs[0]);
        EXPECT_EQ(back.Active(), 0);
        EXPECT_EQ(back.Bounds(), tbx::MakeRect(0, 0, 640, 480));
        EXPECT_EQ(lv6::MediaListAt(lv6::MediaIndexFromId(back.MediaId())).Name(), "Ecran" + std::to_string(i + 1));
        EXPECT_TRUE(CommandsOf(back.Id()).empty());

        const struct {
            Button button;
            bool present;
            std::uint16_t type;
            std::int32_t direction;
        } expected[] = {{Button::Previous, i > 0, 0, 2}, {Button::Next, i < last, 0, 1}, {Button::Quit, true, 3, 0}};
        for (const auto& e : expected) {
            const std::string label = lv6present::ButtonLabel(e.button);
            SCOPED_TRACE(U(label));
            const std::vector<std::int16_t> found = ObjectsOf(screenId, label);
            ASSERT_EQ(found.size(), e.present ? 1u : 0u);
            if (!e.present) continue;
            ++buttons;
            const lv6::ObjectRecord& button = lv6::ObjectListAt(found[0]);
            // In front of the picture.
            EXPECT_GT(found[0], backs[0]);
            EXPECT_EQ(button.Active(), 1);
            EXPECT_EQ(button.Bounds(), lv6present::ButtonRect(e.button));
            const std::vector<std::int16_t> commands = CommandsOf(button.Id());
            ASSERT_EQ(commands.size(), 1u);
            const lv6::CommandRecord& c = lv6::CommandListAt(commands[0]);
            EXPECT_EQ(c.Type(), e.type);
            EXPECT_EQ(c.Trigger(), lv6::kEventMouseUp);
            if (e.type == 0) {
                EXPECT_EQ(c.Param1(), e.direction);
                EXPECT_EQ(c.Param3(), 0) << "no history";
            }
        }
    }
    EXPECT_EQ(lv6::TheScenario.LastCommandIndex + 1, buttons);
}

// A whole run: the first screen's picture and buttons show, "Suivant" and
// "Précédent" move along, the last screen has no "Suivant", and "Quitter"
// ends the run.
TEST_F(PresentationTest, PlaysFromItsFirstScreenToQuit) {
    ReadPresentation(MadeFolder());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(lv6::StartScenario(lv6::ScreenIndexFromId(lv6::TheScenario.StartScreenId), 0, 0));
    lv6::QuitRequested = 0;
    ASSERT_TRUE(OnScreen(1));
    Shot("1");
    ExpectScreenLooks(0);

    Click(Button::Next);
    host.RunUntil([] { return OnScreen(2); }, 100);
    Shot("2");
    ExpectScreenLooks(1);

    Click(Button::Previous);
    host.RunUntil([] { return OnScreen(1); }, 100);
    ExpectScreenLooks(0);

    // A click beside the buttons, on the picture, does nothing.
    host.ClickAt(host.Now(), 300, 300);
    host.Pump(20);
    EXPECT_TRUE(OnScreen(1));
    EXPECT_FALSE(host.ended());

    const std::uint16_t count = static_cast<std::uint16_t>(description_.screens.size());
    for (std::uint16_t next = 2; next <= count; ++next) {
        Click(Button::Next);
        host.RunUntil([next] { return OnScreen(next); }, 100);
        Shot(std::to_string(next));
        ExpectScreenLooks(next - 1);
    }
    // Where "Suivant" was, nothing happens.
    Click(Button::Next);
    host.Pump(20);
    EXPECT_TRUE(OnScreen(count));

    Click(Button::Quit);
    const int turns = host.Run(100);
    EXPECT_LT(turns, 100);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(lv6::QuitRequested, 1);
}

// A description whose text does not fit its box is refused, and no
// scenario is written.
TEST_F(PresentationTest, ATextTooLongForItsScreenIsRefused) {
    lv6present::PresentationDescription d;
    d.scenario = "Long";
    lv6present::ScreenDescription screen;
    screen.name = "Long";
    screen.title = "Trop long";
    screen.drawing = lv6present::Drawing::Arm;
    for (int i = 0; i < 20; ++i) screen.paragraphs.push_back({lv6present::Mark::Bullet, "Une ligne de plus."});
    d.screens.push_back(screen);
    std::string error;
    EXPECT_FALSE(lv6present::WritePresentation(d, dir / "Long", error));
    EXPECT_NE(error.find("the text of screen Long runs"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "Long/Long.lvp"));
}

}  // namespace
}  // namespace presentation_test
