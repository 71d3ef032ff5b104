// The bench's presentation as the tool writes it from its shipped
// description: the scenario read back by the model (its screens, its
// pictures and its effect in its own Data folder, its texts as text
// objects, its buttons' commands), then played in the headless host, from
// its first screen to "Quitter", through the cross-dissolve. Each step's
// window is saved as a PNG under $LV6_PLAY_SHOTS (else the test's temp
// folder) for a person to look at.

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/data/tools/presentation/presentation_description.h"
#include "player/data/tools/presentation/presentation_layout.h"
#include "player/data/tools/presentation/presentation_maker.h"
#include "player/data/tools/presentation/presentation_pictures.h"
#include "player/data/tools/whole_file.h"
#include "player/model/command_records.h"
#include "player/model/data_folder.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/packed_reader.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/player_state.h"
#include "player/runtime/run_control.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/text_encoding.h"
#include "player/toolbox/video_effects.h"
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

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t Rgb8(const tbx::RGBColor& c) {
    return static_cast<std::uint32_t>((c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8));
}

// A picture file drawn into a 32-bit world of its size.
class PictureFile {
public:
    explicit PictureFile(const std::string& path) : world_(NaturalBounds(path), 32) {
        tbx::GraphicsImportComponent importer = nullptr;
        if (!world_.valid() || tbx::GetGraphicsImporterForPath(path, &importer) != tbx::noErr) return;
        loaded_ = tbx::GraphicsImportSetGWorld(importer, world_.get(), nullptr) == tbx::noErr &&
                  tbx::GraphicsImportDraw(importer) == tbx::noErr;
        tbx::CloseComponent(importer);
    }
    bool loaded() const { return loaded_; }
    std::uint32_t Rgb(int h, int v) const { return tbx::ReadPixel(world_.pixels(), h, v) & 0xFFFFFF; }

private:
    tbx::ScopedGWorld world_;
    bool loaded_ = false;
};

// How many pixels of the style's colour the text takes when drawn as the
// player draws a style's text (Arial of -size × 96 / 72 pixels, proof
// quality, DrawTextA with word breaks and the style's alignment) in a box
// of that width and no limit below: what the text object shows when
// nothing of it is cut.
int InkOfWholeText(const std::string& text, const lv6::StyleRecord& style, int width) {
    tbx::ScopedGWorld world(tbx::MakeRect(0, 0, width, 1000), 32);
    if (!world.valid()) return -1;
    const std::uint32_t ink = Rgb8(style.Color());
    tbx::FillPixMap(world.pixels(), 0xFF000000u | (~ink & 0xFFFFFF));
    tbx::HDC dc = tbx::GetPortHDC(world.get());
    tbx::HFONT font = tbx::CreateFontA(-tbx::MulDiv(style.Size(), 96, 72), 0, 0, 0,
                                       style.Bold() ? tbx::FW_BOLD : tbx::FW_NORMAL, 0, 0, 0, tbx::ANSI_CHARSET,
                                       tbx::OUT_TT_ONLY_PRECIS, tbx::CLIP_DEFAULT_PRECIS, tbx::PROOF_QUALITY,
                                       tbx::DEFAULT_PITCH, style.FontName().c_str());
    tbx::HGDIOBJ old = tbx::SelectObject(dc, font);
    tbx::SetBkMode(dc, tbx::TRANSPARENT);
    tbx::SetTextColor(dc, tbx::RGB(static_cast<int>(ink >> 16), static_cast<int>((ink >> 8) & 255),
                                   static_cast<int>(ink & 255)));
    tbx::WinRect box{0, 0, width, 1000};
    std::uint32_t format = tbx::DT_WORDBREAK;
    if (style.Alignment() == 1) format |= tbx::DT_CENTER;
    if (style.Alignment() == -1) format |= tbx::DT_RIGHT;
    tbx::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    tbx::SelectObject(dc, old);
    tbx::DeleteObject(font);
    int count = 0;
    for (int v = 0; v < 1000; ++v)
        for (int h = 0; h < width; ++h) count += (tbx::ReadPixel(world.pixels(), h, v) & 0xFFFFFF) == ink;
    return count;
}

// Services that answer that a debug window is open and, each time a
// transition refreshes it between two frames, keep the window's rows
// [top, bottom).
class FrameGrabber : public lv6::RuntimeServices {
public:
    FrameGrabber(lv6test::HeadlessHost& host, int top, int bottom) : host_(host), top_(top), bottom_(bottom) {
        lv6::SetRuntimeServices(this);
    }
    ~FrameGrabber() override {
        if (&lv6::Services() == this) lv6::SetRuntimeServices(nullptr);
    }
    bool DebugWindowOpen() override { return true; }
    void DrawDebugWindow(std::uint8_t flag) override {
        if (flag == 0) frames.push_back(Rows());
    }
    std::vector<std::uint32_t> Rows() const {
        std::vector<std::uint32_t> rows;
        for (int v = top_; v < bottom_; ++v)
            for (int h = 0; h < lv6present::kScreenWidth; ++h) rows.push_back(host_.Pixel(h, v) & 0xFFFFFF);
        return rows;
    }
    std::vector<std::vector<std::uint32_t>> frames;

private:
    lv6test::HeadlessHost& host_;
    int top_, bottom_;
};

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
    // The text objects of a screen, in list order.
    static std::vector<std::int16_t> TextObjectsOf(std::uint16_t screenId) {
        std::vector<std::int16_t> out;
        for (std::int16_t i = 0; i <= lv6::TheScenario.LastObjectIndex; ++i)
            if (lv6::ObjectListAt(i).OwnerId() == screenId && lv6::ObjectListAt(i).HasText()) out.push_back(i);
        return out;
    }
    static const lv6::StringRecord& StringOf(const lv6::ObjectRecord& object) {
        return lv6::StringListAt(lv6::StringIndexFromId(object.TextId()));
    }
    static const lv6::StyleRecord& StyleOf(const lv6::ObjectRecord& object) {
        return lv6::StyleListAt(lv6::StyleIndexFromId(StringOf(object).StyleId()));
    }
    static std::int16_t EffectMediaIndex() {
        for (std::int16_t i = 0; i <= lv6::TheScenario.LastMediaIndex; ++i)
            if (lv6::MediaListAt(i).Kind() == lv6::kMediaEffect) return i;
        return -1;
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

    // The window shows the screen's picture exactly wherever no text or
    // button lies; each text object shows only its style's colour on the
    // colour under it, and all of its text: as many glyph pixels as the
    // text drawn with no limit below.
    void ExpectScreenIsItsPictureAndTexts(std::uint16_t screenId) {
        SCOPED_TRACE("screen " + std::to_string(screenId));
        const std::int16_t back = ObjectsOf(screenId, "Fond").at(0);
        const PictureFile picture(
            MediaHostPath(lv6::MediaIndexFromId(lv6::ObjectListAt(back).MediaId())));
        ASSERT_TRUE(picture.loaded());
        std::vector<tbx::Rect> covered;
        for (const std::int16_t i : TextObjectsOf(screenId)) covered.push_back(lv6::ObjectListAt(i).Bounds());
        for (const Button b : {Button::Previous, Button::Next, Button::Quit}) covered.push_back(lv6present::ButtonRect(b));
        int differing = 0;
        for (int v = 0; v < lv6present::kScreenHeight; ++v) {
            for (int h = 0; h < lv6present::kScreenWidth; ++h) {
                const bool underSomething = std::any_of(covered.begin(), covered.end(), [&](const tbx::Rect& r) {
                    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
                });
                if (!underSomething) differing += Rgb(h, v) != picture.Rgb(h, v);
            }
        }
        EXPECT_EQ(differing, 0) << "pixels that are not the screen's picture";

        for (const std::int16_t i : TextObjectsOf(screenId)) {
            const lv6::ObjectRecord& object = lv6::ObjectListAt(i);
            const tbx::Rect r = object.Bounds();
            const std::uint32_t ink = Rgb8(StyleOf(object).Color());
            const std::uint32_t under = Rgb8(object.BackColor());
            SCOPED_TRACE(U(object.Name()) + ": " + U(StringOf(object).Text()));
            int glyphs = 0, other = 0;
            for (int v = r.top; v < r.bottom; ++v) {
                for (int h = r.left; h < r.right; ++h) {
                    glyphs += Rgb(h, v) == ink;
                    other += Rgb(h, v) != ink && Rgb(h, v) != under;
                }
            }
            EXPECT_EQ(other, 0);
            EXPECT_EQ(glyphs, InkOfWholeText(StringOf(object).Text(), StyleOf(object), r.right - r.left));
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

// Every media is a file of the Data folder beside the scenario: the
// screens' and buttons' PNG pictures, of their files' natural sizes, and
// the cross-dissolve's effect description; a copy of the folder elsewhere,
// its first home gone, finds its own.
TEST_F(PresentationTest, EveryMediaIsInTheDataFolderBesideTheScenarioWhereverItLies) {
    const std::string moved = dir / "Somewhere/Else/Dezuravo";
    fs::create_directories(fs::path(moved).parent_path());
    fs::copy(MadeFolder(), moved, fs::copy_options::recursive);
    fs::rename(MadeFolder() + "/Data", MadeFolder() + "/Data.away");
    ReadPresentation(moved);
    fs::rename(MadeFolder() + "/Data.away", MadeFolder() + "/Data");
    ASSERT_FALSE(HasFatalFailure());

    // Five screens, three buttons and the effect.
    ASSERT_EQ(lv6::TheScenario.LastMediaIndex, 8);
    std::vector<std::string> files;
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastMediaIndex; ++i) {
        const lv6::MediaRecord& m = lv6::MediaListAt(i);
        const std::string path = MediaHostPath(i);
        SCOPED_TRACE(m.Name());
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(moved) / "Data");
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_GT(m.FileSizeK(), 0);
        files.push_back(fs::path(path).filename().string());
        if (i == EffectMediaIndex()) continue;
        EXPECT_EQ(m.Kind(), lv6::kMediaImage);
        EXPECT_EQ(NaturalBounds(path), m.NaturalBounds());
    }
    for (int k = 0; k < 5; ++k) EXPECT_EQ(files[static_cast<std::size_t>(k)], lv6present::ScreenPictureName(k));
    EXPECT_EQ(lv6::MediaListAt(0).NaturalBounds(), tbx::MakeRect(0, 0, 640, 480));
    for (const Button b : {Button::Previous, Button::Next, Button::Quit}) {
        const tbx::Rect r = lv6present::ButtonRect(b);
        EXPECT_NE(std::find(files.begin(), files.end(), lv6present::ButtonPictureName(b)), files.end());
        EXPECT_EQ(NaturalBounds(moved + "/Data/" + lv6present::ButtonPictureName(b)),
                  tbx::MakeRect(0, 0, r.right - r.left, r.bottom - r.top));
    }

    // One effect media, last, whose file describes the cross-dissolve.
    ASSERT_EQ(EffectMediaIndex(), 8);
    EXPECT_EQ(files[8], lv6present::EffectFileName());
    const std::string bytes = FileBytes(MediaHostPath(8));
    tbx::EffectDescription effect;
    ASSERT_TRUE(tbx::ReadEffectDescription(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &effect))
        << bytes.size() << " bytes";
    EXPECT_EQ(effect.type, lv6present::kDissolveEffect);
    EXPECT_TRUE(tbx::EffectSupported(effect));
}

// Each screen's title, subtitle, paragraphs and page number are text
// objects: each names a string of the description's text, in Windows-1252,
// in its style (Arial, the object's colour not taken), placed in the band,
// down the page beside the drawing or in the bar; they lie over the
// screen's picture, under the buttons, and take no clicks.
TEST_F(PresentationTest, TheTextsAreTextObjectsOfTheDescriptionsWindows1252Strings) {
    ReadPresentation(MadeFolder());
    ASSERT_FALSE(HasFatalFailure());
    const int count = static_cast<int>(description_.screens.size());
    for (int k = 0; k < count; ++k) {
        const lv6present::ScreenDescription& d = description_.screens[static_cast<std::size_t>(k)];
        const std::uint16_t screenId = static_cast<std::uint16_t>(k + 1);
        SCOPED_TRACE("screen " + std::to_string(screenId));
        const std::vector<std::int16_t> texts = TextObjectsOf(screenId);
        const std::size_t expected = 1 + (d.subtitle.empty() ? 0 : 1) + d.paragraphs.size() + 1;
        ASSERT_EQ(texts.size(), expected);

        std::vector<std::string> shown;
        for (const std::int16_t i : texts) {
            const lv6::ObjectRecord& o = lv6::ObjectListAt(i);
            SCOPED_TRACE(U(o.Name()));
            ASSERT_GE(lv6::StringIndexFromId(o.TextId()), 0);
            ASSERT_GE(lv6::StyleIndexFromId(StringOf(o).StyleId()), 0);
            const lv6::StyleRecord& style = StyleOf(o);
            EXPECT_EQ(style.FontName(), "Arial");
            EXPECT_EQ(style.ObjectColor(), 0);
            EXPECT_EQ(o.MediaId(), 65535);
            EXPECT_EQ(o.Active(), 0);
            EXPECT_EQ(o.Frame(), 0);
            EXPECT_GT(i, ObjectsOf(screenId, "Fond").at(0));
            for (const Button b : {Button::Previous, Button::Next, Button::Quit}) {
                const std::vector<std::int16_t> button = ObjectsOf(screenId, lv6present::ButtonLabel(b));
                if (!button.empty()) {
                    EXPECT_LT(i, button[0]);
                }
            }
            shown.push_back(StringOf(o).Text());
        }

        // In reading order: the band's title and subtitle, white and light
        // on the band; the paragraphs one under the other in the page's
        // text colour; the page number centred in the bar.
        std::size_t at = 0;
        const lv6::ObjectRecord& title = lv6::ObjectListAt(texts[at++]);
        EXPECT_EQ(shown[0], d.title);
        EXPECT_EQ(StyleOf(title).Bold(), 1);
        EXPECT_EQ(Rgb8(StyleOf(title).Color()), 0xFFFFFFu);
        EXPECT_EQ(Rgb8(title.BackColor()), lv6present::kBandColor);
        EXPECT_LE(title.Bounds().bottom, lv6present::kBandBottom);
        if (!d.subtitle.empty()) {
            const lv6::ObjectRecord& subtitle = lv6::ObjectListAt(texts[at++]);
            EXPECT_EQ(StringOf(subtitle).Text(), d.subtitle);
            EXPECT_EQ(StyleOf(subtitle).Bold(), 0);
            EXPECT_GE(subtitle.Bounds().top, title.Bounds().bottom);
            EXPECT_LE(subtitle.Bounds().bottom, lv6present::kBandBottom);
        }
        int below = lv6present::kBandBottom + 4;
        for (const lv6present::Paragraph& p : d.paragraphs) {
            const lv6::ObjectRecord& o = lv6::ObjectListAt(texts[at++]);
            EXPECT_EQ(StringOf(o).Text(), p.text);
            EXPECT_EQ(Rgb8(StyleOf(o).Color()), lv6present::kTextColor);
            EXPECT_EQ(Rgb8(o.BackColor()), lv6present::kPageColor);
            EXPECT_GE(o.Bounds().top, below) << "overlaps the text above";
            EXPECT_GT(o.Bounds().bottom, o.Bounds().top);
            EXPECT_LE(o.Bounds().bottom, lv6present::kBarTop);
            // Clear of the drawing's panel.
            if (d.drawing != lv6present::Drawing::None) {
                EXPECT_LT(o.Bounds().right, 388);
            }
            // Bullets and numbers stand left of their text.
            EXPECT_GT(o.Bounds().left, p.mark == lv6present::Mark::None ? 0 : 40);
            below = o.Bounds().bottom;
        }
        const lv6::ObjectRecord& page = lv6::ObjectListAt(texts[at++]);
        EXPECT_EQ(StringOf(page).Text(), std::to_string(k + 1) + " / " + std::to_string(count));
        EXPECT_EQ(StyleOf(page).Alignment(), 1);
        EXPECT_EQ(Rgb8(page.BackColor()), lv6present::kBarColor);
        EXPECT_GE(page.Bounds().top, lv6present::kBarTop + 2);
        EXPECT_GE(page.Bounds().left, lv6present::ButtonRect(Button::Quit).right);
        EXPECT_LE(page.Bounds().right, lv6present::ButtonRect(Button::Previous).left);
    }

    // The French texts are stored as Windows-1252 bytes, non-breaking
    // spaces inside the quotes.
    ReadPresentation(MadeFolder());
    const std::vector<std::int16_t> first = TextObjectsOf(1);
    ASSERT_GE(first.size(), 5u);
    EXPECT_EQ(StringOf(lv6::ObjectListAt(first[1])).Text(), "Asservissement de position d'un bras motoris\xE9");
    const std::string last = StringOf(lv6::ObjectListAt(first[4])).Text();
    EXPECT_NE(last.find("avec \xAB\xA0Suivant\xA0\xBB et \xAB\xA0Pr\xE9\x63\xE9\x64\x65nt\xA0\xBB."), std::string::npos)
        << U(last);
    EXPECT_NE(last.find("la touche \xC9\x63hap"), std::string::npos) << U(last);
    EXPECT_EQ(lv6present::ButtonLabel(Button::Previous), "Pr\xE9\x63\xE9\x64\x65nt");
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
                // Through the cross-dissolve, over half a second.
                ASSERT_GE(EffectMediaIndex(), 0);
                EXPECT_EQ(c.Param4(), lv6::MediaListAt(EffectMediaIndex()).Id());
                EXPECT_EQ(c.Param5(), lv6present::kTransitionTicks);
                EXPECT_EQ(c.Param6(), 0);
            }
        }
    }
    EXPECT_EQ(lv6::TheScenario.LastCommandIndex + 1, buttons);
}

// A whole run: the first screen's picture, texts and buttons show,
// "Suivant" and "Précédent" move along, the last screen has no "Suivant",
// and "Quitter" ends the run.
TEST_F(PresentationTest, PlaysFromItsFirstScreenToQuit) {
    ReadPresentation(MadeFolder());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(lv6::StartScenario(lv6::ScreenIndexFromId(lv6::TheScenario.StartScreenId), 0, 0));
    lv6::QuitRequested = 0;
    ASSERT_TRUE(OnScreen(1));
    Shot("1");
    ExpectScreenLooks(0);
    ExpectScreenIsItsPictureAndTexts(1);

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
        ExpectScreenIsItsPictureAndTexts(next);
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

// "Suivant" dissolves the first screen into the second: between the
// effect's frames the window's band goes from the old title to the new one
// through pictures that are neither, each nearer the new one than the one
// before; at the end the window shows the new screen exactly.
TEST_F(PresentationTest, TheNextScreenDissolvesInThroughPicturesBetweenTheTwo) {
    ReadPresentation(MadeFolder());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(lv6::StartScenario(lv6::ScreenIndexFromId(lv6::TheScenario.StartScreenId), 0, 0));
    lv6::QuitRequested = 0;
    ASSERT_TRUE(OnScreen(1));
    FrameGrabber grabber(host, 0, lv6present::kBandBottom);
    const std::vector<std::uint32_t> before = grabber.Rows();

    Click(Button::Next);
    host.RunUntil([] { return OnScreen(2); }, 100);
    host.Pump(5);
    ASSERT_TRUE(OnScreen(2));
    const std::vector<std::uint32_t> after = grabber.Rows();
    Shot("2");
    ExpectScreenIsItsPictureAndTexts(2);

    // Where the two titles differ, how far each frame is from the new one.
    std::vector<std::size_t> differ;
    for (std::size_t p = 0; p < before.size(); ++p)
        if (before[p] != after[p]) differ.push_back(p);
    ASSERT_GT(differ.size(), 500u) << "the two bands look alike";
    const auto distance = [&](const std::vector<std::uint32_t>& frame) {
        long sum = 0;
        for (const std::size_t p : differ)
            for (int shift : {0, 8, 16}) sum += std::abs(int((frame[p] >> shift) & 255) - int((after[p] >> shift) & 255));
        return sum;
    };
    ASSERT_GE(grabber.frames.size(), 3u) << "no effect frames";
    long last = distance(before);
    int between = 0;
    for (std::size_t f = 0; f < grabber.frames.size(); ++f) {
        const std::vector<std::uint32_t>& frame = grabber.frames[f];
        ASSERT_EQ(frame.size(), before.size());
        const long d = distance(frame);
        EXPECT_LE(d, last) << "frame " << f << " went back towards the old screen";
        last = d;
        int neither = 0;
        for (const std::size_t p : differ) neither += frame[p] != before[p] && frame[p] != after[p];
        if (neither > static_cast<int>(differ.size()) / 2) ++between;
    }
    EXPECT_GE(between, 1) << "no frame between the two screens";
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

// Texts the player would not draw as they are written, or that leave their
// place, are refused before anything is written: a whole text starting
// with "#" or "@" is a placeholder to the player, one with "&" marks an
// underlined letter, a title runs onto a second line, and a word is wider
// than its column.
TEST_F(PresentationTest, TextsThePlayerWouldNotDrawAsWrittenAreRefused) {
    const std::string wideWord(60, 'm');
    const struct {
        const char* title;
        const char* paragraph;
        const char* reason;
    } cases[] = {
        {"#ScreenName", "Un texte.", "the title of screen Ecran starts with #"},
        {"Titre", "@Score", "starts with @"},
        {"Titre", "Questions & réponses", "holds an &"},
        {"Un titre bien trop long pour tenir sur une seule ligne du bandeau", "Un texte.",
         "the title of screen Ecran is too wide"},
        {"Titre", wideWord.c_str(), "is wider than its column"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        lv6present::PresentationDescription d;
        d.scenario = "Refus";
        lv6present::ScreenDescription screen;
        screen.name = "Ecran";
        screen.title = tbx::Utf8ToCp1252(c.title);
        screen.paragraphs.push_back({lv6present::Mark::None, tbx::Utf8ToCp1252(c.paragraph)});
        d.screens.push_back(screen);
        std::string error;
        const std::string folder = dir / "Refus";
        EXPECT_FALSE(lv6present::WritePresentation(d, folder, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(folder));
    }
}

// A file the tools write is whole or untouched: a write cut short (here by
// the file-size limit) leaves the old file byte for byte and nothing beside
// it; one that goes through replaces it and keeps its permissions.
TEST(ToolFiles, AFileIsWrittenWholeOrLeftAsItWas) {
    lv6test::TempDir dir;
    const fs::path file = dir.Write("Show.lvp", "old bytes");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const auto entries = [&] {
        return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
    };
    std::string error;
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4096;
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = lv6tools::WriteWholeFile(file, std::string(10000, 'n'), error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signalBefore);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("cannot write " + file.string() + ": "), std::string::npos) << error;
    EXPECT_EQ(lv6test::ReadFileText(file), "old bytes");
    EXPECT_EQ(entries(), 1);

    ASSERT_TRUE(lv6tools::WriteWholeFile(file, "new bytes", error)) << error;
    EXPECT_EQ(lv6test::ReadFileText(file), "new bytes");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(entries(), 1);
}

}  // namespace
}  // namespace presentation_test
