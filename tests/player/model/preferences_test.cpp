/*
 * Checks how the player's settings block is filled, either from the preferences file or from
 * built-in defaults, along with the zoom limits and the choice of preferences folder. The fixture
 * points the toolbox at a temporary folder, a fixed screen and a fixed locale, because the window
 * layout and the language index are worked out from them. Tests write a file with WriteFile, call
 * LoadPreferences and then inspect the global PlayerSettings. The settings, overrides and handler
 * are shared by the whole process, so teardown puts them back.
 */
#include "player/model/preferences.h"

#include <fstream>

#include <gtest/gtest.h>

#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/toolbox/locale_time.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/system_folders.h"
#include "support/player/temp_dir.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace preferences_test {

namespace {

using namespace lv6;
using tbx::MakeRect;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        user.screen = tbx::ScreenMetrics{1024, 768, 1024, 738, 32};
        tbx::SetPreferencesFolderOverride(dir.path());
        tbx::SetLocaleOverride("en_US");
        PlayerSettings = PlayerSettingsBlock();
        SetClearGuidesHandler([this] { ++guideClears; });
    }
    void TearDown() override {
        // The handler captures this, so it has to be dropped before the fixture is destroyed.
        SetClearGuidesHandler(nullptr);
        tbx::SetPreferencesFolderOverride("");
        tbx::SetLocaleOverride("");
        PlayerSettings = PlayerSettingsBlock();
    }
    // A preferences file: the version, then `block` (any length).
    void WriteFile(std::uint16_t version, const std::string& block) {
        // The version is stored low byte first: 6000 is 0x1770 and gives the bytes 0x70, 0x17.
        std::string bytes;
        bytes += static_cast<char>(version & 0xFF);
        bytes += static_cast<char>(version >> 8);
        dir.Write("LV6Preferences.prf", bytes + block);
    }
    static std::string StoredBlock() {
        PlayerSettingsBlock stored;
        // Gives neighbouring bytes different values, so a shifted or skipped read shows up. The
        // cast wraps at 256: byte 36 is 255 and byte 37 is 6. The fields set afterwards get
        // sensible values in place of the pattern, as the document size feeds the window layout.
        for (std::size_t i = 0; i < kPlayerSettingsSize; ++i) stored.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        stored.Set(settings::DocumentWidth, std::int16_t{800});
        stored.Set(settings::DocumentHeight, std::int16_t{600});
        stored.Set(settings::UndoCapMegabytes, std::uint32_t{64});
        return std::string(reinterpret_cast<const char*>(stored.bytes.data()), stored.bytes.size());
    }

    lv6test::TempDir dir;
    tbx::ScriptedUser user;
    // Declared after user, which it is built from, so it is destroyed first.
    tbx::ScopedUserBackend use{user};
    int guideClears = 0;
};

void ExpectDefaults() {
    using namespace settings;
    const PlayerSettingsBlock& s = PlayerSettings;
    EXPECT_EQ(s.Get(UndoOption), 0);
    EXPECT_EQ(s.Get(SnapshotSwitch), 1);
    EXPECT_EQ(s.Get(UndoCapMegabytes), 10u);
    EXPECT_EQ(s.Get(EscapeQuits), 1);
    EXPECT_EQ(s.Get(DocumentWidth), 640);
    EXPECT_EQ(s.Get(DocumentHeight), 480);
    EXPECT_EQ(s.Get(DocumentDepth), 32);
    EXPECT_EQ(s.Get(SceneScrollVertical), -1000);
    EXPECT_EQ(s.Get(NewScreenColor), (RGBColor{0xFF00, 0xFF00, 0xFF00}));
    EXPECT_EQ(s.Get(GuideColor), (RGBColor{0, 0x07F7, 0}));
    EXPECT_EQ(s.Get(DefaultName), "Lumivo6");
    EXPECT_EQ(s.Get(ScriptFontName), "Arial");
    EXPECT_EQ(s.Get(ScriptFontSize), 8);
    EXPECT_EQ(s.Get(ScriptColours, 1), (RGBColor{0, 0x6400, 0xC800}));
    EXPECT_EQ(s.Get(ScriptColours, 7), (RGBColor{0, 0, 0}));
    EXPECT_FLOAT_EQ(s.Get(ListPaneShare), 0.1f);
    EXPECT_FLOAT_EQ(s.Get(HelpPaneShare), 0.4f);
    EXPECT_EQ(s.Get(Values502, 3), 600);
    EXPECT_EQ(s.Get(BrowseKinds, 7), 1);
    EXPECT_EQ(s.Get(BrowsePlainTexts), 0);
    EXPECT_EQ(s.Get(Options775, 1), 1);
    EXPECT_EQ(s.Get(Options775, 2), 0);
    // The scene window follows the document size: 240 + 640 + 8 gives the right edge 888, and 480
    // + 40 gives the bottom 520.
    EXPECT_EQ(s.Get(WindowRects, 1), MakeRect(240, 0, 888, 520));
    EXPECT_EQ(s.Get(WindowRects, 6), MakeRect(119, 102, 176, 312));
    EXPECT_EQ(s.Get(RecentTexts, 4), "");
}

TEST_F(PreferencesTest, MissingFileGivesTheDefaults) {
    // Starts away from 1.0 so that the reset made by the defaults is visible.
    EditZoom = 3.0f;
    LoadPreferences();
    ExpectDefaults();
    EXPECT_FLOAT_EQ(EditZoom, 1.0f);
    EXPECT_EQ(guideClears, 1);
}

TEST_F(PreferencesTest, AnotherVersionGivesTheDefaults) {
    // The block is complete, so the version alone must cause the fallback to the defaults.
    WriteFile(5000, StoredBlock());
    LoadPreferences();
    ExpectDefaults();
}

TEST_F(PreferencesTest, AShortFileGivesTheDefaultsNotAHalfReadBlock) {
    // Each file here ends too early at a different point: inside the block, right after the
    // version, and after the version's first byte. None of the pattern may remain in
    // PlayerSettings.
    WriteFile(6000, StoredBlock().substr(0, 1000));
    LoadPreferences();
    ExpectDefaults();
    WriteFile(6000, "");
    LoadPreferences();
    ExpectDefaults();
    dir.Write("LV6Preferences.prf", "\x70");  // not even the version
    LoadPreferences();
    ExpectDefaults();
}

TEST_F(PreferencesTest, AVersion6000FileGivesItsBlockButTheLayoutAndTheResetFields) {
    const std::string stored = StoredBlock();
    // Bytes after a full block must not make the file invalid, unlike missing ones.
    WriteFile(6000, stored + "trailing bytes are ignored");
    EditZoom = 2.0f;
    LoadPreferences();
    const PlayerSettingsBlock& s = PlayerSettings;
    EXPECT_EQ(s.Get(settings::DocumentWidth), 800);
    EXPECT_EQ(s.Get(settings::UndoCapMegabytes), 64u);
    // Rectangles come from the default layout for that document size (the
    // scene window stops at the screen's width).
    EXPECT_EQ(s.Get(settings::WindowRects, 1), MakeRect(240, 0, 1024, 600 + 40));
    // These fields go back to their defaults even though the file holds other values for them.
    EXPECT_EQ(s.Get(settings::SceneScrollVertical), -1000);
    EXPECT_EQ(s.Get(settings::SceneScrollHorizontal), 0);
    EXPECT_EQ(s.Get(settings::Value2161), 0);
    EXPECT_EQ(s.Get(settings::Value2162), 0);
    EXPECT_EQ(s.Get(settings::ProgressCounter), 0);
    EXPECT_EQ(guideClears, 1);
    EXPECT_FLOAT_EQ(EditZoom, 2.0f);  // only the defaults set it
    // Every other byte is the file's, slot 11 of the rectangles included.
    for (std::size_t i = 0; i < kPlayerSettingsSize; ++i) {
        // A rectangle takes 8 bytes, so the first 112 bytes are slots 0 to 13, and slot 11 is
        // bytes 88 to 95. The layout replaces the others, so they are left out of the comparison.
        const bool layout = i < 112 && !(i >= 88 && i < 96);
        const bool reset = (i >= 124 && i < 128) || (i >= 2161 && i < 2164) || (i >= 2166 && i < 2168);
        if (!layout && !reset) {
            ASSERT_EQ(s.bytes[i], static_cast<std::uint8_t>(stored[i])) << "byte " << i;
        }
    }
}

TEST_F(PreferencesTest, TheFileLiesInThePreferencesFolder) {
    const tbx::FSSpec spec = MakePreferencesFileSpec();
    EXPECT_EQ(spec.hostPath, dir.path() + "/LV6Preferences.prf");
    EXPECT_EQ(tbx::SpecName(spec), "LV6Preferences.prf");
}

TEST_F(PreferencesTest, LanguageIndexFromTheSystemLanguage) {
    // Spanish and Japanese share index 0 with English, the value for a language without its own
    // index.
    const std::pair<const char*, int> cases[] = {
        {"en_US", 0}, {"fr_FR", 1}, {"it_IT", 2}, {"de_DE", 3}, {"es_ES", 0}, {"ja_JP", 0},
    };
    for (const auto& [locale, index] : cases) {
        // The locale has to be set first, because the index is worked out while the defaults are
        // being set.
        tbx::SetLocaleOverride(locale);
        SetDefaultPreferences();
        EXPECT_EQ(PlayerSettings.Get(settings::LanguageIndex), index) << locale;
    }
}

// The zoom a file holds reads as natural size where the document's stage
// cannot be made at it: past 16-bit coordinates, or above 100 % past 64
// million pixels; 100 % and below always can.
TEST(EditZoomFactor, AZoomTheStageCannotBeMadeAtReadsAsNaturalSize) {
    // A positive zoom multiplies, a negative one divides (-2 gives 0.5) and zero means natural
    // size. The factor is what must come out after the limits are applied.
    struct Case {
        std::int16_t width, height;
        float zoom;
        double factor;
    };
    // 8000 x 600 at 3 is 24000 x 1800, or 43.2 million pixels, and fits; at 4 it is 76.8 million
    // and falls back to 1. The 16283 and 16284 rows pin the coordinate limit: doubled they give
    // 32566, which is accepted, and 32568, which is not, though both have few pixels.
    const Case cases[] = {
        {640, 480, 4.0f, 4.0},   {640, 480, -2.0f, 0.5},  {640, 480, 0.0f, 1.0},
        {8000, 600, 3.0f, 3.0},  {8000, 600, 4.0f, 1.0},  {8000, 8000, 4.0f, 1.0},
        {8000, 8000, 2.0f, 1.0}, {8000, 8000, 1.0f, 1.0}, {8000, 8000, -2.0f, 0.5},
        {16283, 100, 2.0f, 2.0}, {16284, 100, 2.0f, 1.0}, {32767, 32767, -4.0f, 0.25},
    };
    // This test has no fixture, so it saves the globals and restores them itself. The checks in
    // the loop are EXPECT, which carry on after a failure, so the restore is still reached.
    const std::int16_t width = TheScenario.DocumentWidth, height = TheScenario.DocumentHeight;
    const float zoom = EditZoom;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " at " << c.zoom);
        TheScenario.DocumentWidth = c.width;
        TheScenario.DocumentHeight = c.height;
        EditZoom = c.zoom;
        EXPECT_EQ(ZoomFactor(), c.factor);
        // The stage check must agree with ZoomFactor: it holds exactly when the requested factor
        // comes back unchanged.
        EXPECT_EQ(StageZoomFits(ZoomFactorOf(c.zoom)), c.factor == ZoomFactorOf(c.zoom));
    }
    TheScenario.DocumentWidth = width;
    TheScenario.DocumentHeight = height;
    EditZoom = zoom;
}

TEST(PreferencesFolder, FollowsTheConfigurationHome) {
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the setenv calls below may invalidate the text getenv points to.
    // Afterwards previous is only tested for null.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config/", 1);
    // The trailing slash of the variable must not be doubled in the result.
    EXPECT_EQ(tbx::PreferencesFolderPath(), "/somewhere/config/LV6Player");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    // A relative path is ignored, and the folder falls back to one under .config.
    EXPECT_NE(tbx::PreferencesFolderPath().find("/.config/LV6Player"), std::string::npos);
    // A variable that was not set before is removed again, not left behind as an empty one.
    previous ? ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

}  // namespace preferences_test
