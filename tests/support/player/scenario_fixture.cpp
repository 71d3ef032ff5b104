/*
 * Gives each test a known scenario, settings block and message table, and puts them back to
 * defaults afterwards. Test bytes reach the readers through a memory stream or through numbered
 * files in the temp folder, and the files OpenFileOf opens are remembered in open_ until TearDown
 * closes them.
 */
#include "support/player/scenario_fixture.h"

#include "player/model/message_table.h"
#include "player/model/packed_reader.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/toolbox/mac_files.h"
#include "support/player/scenario_writer.h"

namespace lv6test {

namespace {

constexpr const char* kMessages =
    "@ 999\n"
    "1: Object\n"
    "2: Screen\n"
    "5: Normal\n";

}  // namespace

void ScenarioTest::SetUp() {
    lv6::ResetScenarioState();
    lv6::PlayerSettings = lv6::PlayerSettingsBlock();
    lv6::PlayerSettings.Set(lv6::settings::DocumentWidth, std::int16_t{800});
    lv6::PlayerSettings.Set(lv6::settings::DocumentHeight, std::int16_t{600});
    lv6::PlayerSettings.Set(lv6::settings::DocumentDepth, std::int16_t{16});
    lv6::PlayerSettings.Set(lv6::settings::NewObjectBackColor, tbx::RGBColor{0xFFFF, 0xEEEE, 0xDDDD});
    lv6::PlayerSettings.Set(lv6::settings::NewScreenColor, tbx::RGBColor{0x1111, 0x2222, 0x3333});
    lv6::EditZoom = 1.0f;
    lv6::PlayerMode = 1;
    // A failure here leaves SetUp, and googletest then skips the test body but still runs
    // TearDown.
    ASSERT_TRUE(lv6::LoadMessageTableText(kMessages));
    lv6::NewScenario(false);
    // Comes last, so that calls noted while the scenario was being set up do not count in the
    // test.
    seams.Clear();
}

void ScenarioTest::TearDown() {
    // Runs before the members are destroyed, so the files are closed by the time the temp folder
    // object goes.
    for (const std::int16_t ref : open_) tbx::FSClose(ref);
    lv6::ResetScenarioState();
    lv6::UnloadMessageTable();
    lv6::PlayerSettings = lv6::PlayerSettingsBlock();
    lv6::EditZoom = 1.0f;
    lv6::PlayerMode = 0;
}

lv6::MemoryStream ScenarioTest::StreamOf(const std::string& bytes) {
    lv6::MemoryStream s;
    lv6::WriteMemoryStream(s, static_cast<std::int32_t>(bytes.size()), bytes.data());
    return s;
}

void ScenarioTest::ReadWrittenScenario(const TestScenario& s) {
    // Both file helpers raise the same counter, so names do not repeat within a test:
    // written1.lvp, then scenario2.lv6.
    const std::string path = dir.Write("written" + std::to_string(++fileCount_) + ".lvp", PackedScenarioBytes(s));
    tbx::FSSpec spec;
    ASSERT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
    lv6::NewScenario(false);
    // A failed ASSERT returns from this helper only; the calling test goes on unless it checks for
    // the failure itself.
    ASSERT_TRUE(lv6::ReadPackedScenario(spec));
}

std::int16_t ScenarioTest::OpenFileOf(const std::string& bytes) {
    const std::string path = dir.Write("scenario" + std::to_string(++fileCount_) + ".lv6", bytes);
    tbx::FSSpec spec;
    // ASSERT returns without a value and works only in void functions, hence EXPECT here.
    EXPECT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
    std::int16_t ref = 0;
    EXPECT_EQ(tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref), tbx::noErr);
    open_.push_back(ref);
    return ref;
}

void ScenarioTest::ReadAs(std::int16_t version, bool bigEndian) {
    lv6::SetScenarioFormatVersion(version);
    lv6::TheScenario.ByteOrderFlag = bigEndian ? 1 : 0;
}

}  // namespace lv6test
