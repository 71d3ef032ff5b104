/*
 * Checks what making and disposing of a scenario does to the global TheScenario and which outside
 * services it calls on the way. The fixture's recorder, seams, notes each service call as text, so
 * the tests compare whole call lists and with them the order. Last indexes stand at -1 for an
 * empty list, and an id of 65535 marks an unused table slot. The remaining tests cover the change
 * mark, the version in the header, and the default services used when none is installed.
 */
#include "player/model/scenario.h"

#include <gtest/gtest.h>

#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "support/player/scenario_fixture.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace scenario_test {

namespace {

using namespace lv6;

// Adds nothing to the shared fixture; it only gives these tests a group name of their own.
class NewScenarioTest : public lv6test::ScenarioTest {};

// Makes no call of its own: it checks the state the fixture's set-up leaves behind.
TEST_F(NewScenarioTest, LeavesOnlyTheBuiltInRecords) {
    const Scenario& s = TheScenario;
    // The seven built-in variables take 0 to 6, so an empty scenario has 6 here and not -1.
    EXPECT_EQ(s.LastVariableIndex, 6);
    EXPECT_EQ(s.Variables.Count(), 7);
    EXPECT_EQ(s.Layers.Count(), 1);
    EXPECT_EQ(s.StyleListLastIndex, -1);
    EXPECT_EQ(s.Styles.Count(), 0);
    for (const std::int16_t last : {s.LastObjectIndex, s.LastScreenIndex, s.LastSequenceIndex, s.LastStringIndex,
                                    s.LastPathIndex})
        EXPECT_EQ(last, -1);
    EXPECT_TRUE(s.Screens.Allocated());
    EXPECT_TRUE(s.Sequences.Allocated());
    // Slot 2000 is the last of the screen table, so this shows that clearing reaches the end. Slot
    // 500 does the same for sequences.
    EXPECT_EQ(s.Screens.Slot(2000).Id(), 65535);
    EXPECT_EQ(s.Sequences.Slot(500).Id(), 65535);
    EXPECT_EQ(s.DocumentWidth, 800);
    EXPECT_EQ(s.DocumentHeight, 600);
    EXPECT_EQ(s.DocumentDepth, 16);
    EXPECT_EQ(s.StartScreenId, 0);
    EXPECT_EQ(s.LayerNameCounter, 1);
    // A new scenario is not a changed one.
    EXPECT_EQ(s.ScenarioChanged, 0);
    EXPECT_EQ(VariablePaletteRow, 1);
}

// Settings of no sane document size (a damaged preferences file) give
// the default size, whose offscreens fit.
TEST_F(NewScenarioTest, SettingsOfNoSaneSizeGiveTheDefaultSize) {
    // One bad side is enough to replace both: 800 by 16385 becomes 640 by 480, not 800 by 480.
    for (const auto& [width, height] : {std::pair<std::int16_t, std::int16_t>{32000, 600}, {800, 16385}, {-5, 600}}) {
        PlayerSettings.Set(settings::DocumentWidth, width);
        PlayerSettings.Set(settings::DocumentHeight, height);
        NewScenario(false);
        EXPECT_EQ(TheScenario.DocumentWidth, 640) << width;
        EXPECT_EQ(TheScenario.DocumentHeight, 480) << width;
    }
    // The limits themselves are allowed, so the largest side and a height of 1 are kept as given.
    PlayerSettings.Set(settings::DocumentWidth, kMaxDocumentSide);
    PlayerSettings.Set(settings::DocumentHeight, std::int16_t{1});
    NewScenario(false);
    EXPECT_EQ(TheScenario.DocumentWidth, kMaxDocumentSide);
    EXPECT_EQ(TheScenario.DocumentHeight, 1);
}

TEST_F(NewScenarioTest, CallsItsServicesInOrder) {
    // A value other than the default, so that the 0 expected below proves the reset.
    TheScenario.StartScreenId = 9;
    NewScenario(true);
    // The whole list is compared, so an extra, missing or moved call fails the test.
    EXPECT_EQ(seams.calls, (std::vector<std::string>{"InitMediaList", "InitMediaBrowser", "InitCommandList",
                                                     "ClearThumbnailCache", "InitScriptList", "ClearSceneAuxList",
                                                     "CreateUndoFile"}));
    EXPECT_EQ(TheScenario.StartScreenId, 0);
    // The true argument also adds a first style, which the fixture's scenario lacks. The check is
    // fatal because the next line reads that record.
    ASSERT_EQ(TheScenario.StyleListLastIndex, 0);
    EXPECT_EQ(StyleListAt(0).Name(), "Normal");
}

TEST_F(NewScenarioTest, EmptiesWhatWasThere) {
    ASSERT_NE(AddSequenceRecord("Seq"), nullptr);
    ASSERT_NE(AddScreenRecord(Rect{0, 0, 10, 10}, false), nullptr);
    ASSERT_NE(AddObjectRecord(0, Rect{0, 0, 10, 10}, false, false), nullptr);
    ASSERT_NE(AddStringRecord(), nullptr);
    ASSERT_NE(AddPathRecord(), nullptr);
    // Goes after the seven built-in variables at index 7; the last index must fall back to 6,
    // which shows that the built-in ones were kept or made again.
    ASSERT_NE(AddVariableRecord("Score"), nullptr);
    NewScenario(false);
    EXPECT_EQ(TheScenario.LastObjectIndex, -1);
    EXPECT_EQ(TheScenario.LastScreenIndex, -1);
    EXPECT_EQ(TheScenario.LastSequenceIndex, -1);
    EXPECT_EQ(TheScenario.LastStringIndex, -1);
    EXPECT_EQ(TheScenario.LastPathIndex, -1);
    EXPECT_EQ(TheScenario.LastVariableIndex, 6);
    EXPECT_EQ(TheScenario.Layers.Count(), 1);
}

TEST_F(NewScenarioTest, DisposeFreesEveryListInOrder) {
    // With one object in the list, the call list below also shows where its commands are deleted,
    // between disposing of the command list and clearing the thumbnails.
    ASSERT_NE(AddObjectRecord(0, Rect{0, 0, 10, 10}, false, false), nullptr);
    // Drops what set-up and the add recorded, so that only the disposal is compared.
    seams.Clear();
    DisposeScenario(false);
    EXPECT_EQ(seams.calls,
              (std::vector<std::string>{"CloseFrontEditingWindow", "DisposeMediaList", "DisposeMediaBrowser",
                                        "DisposeCommandList",
                                        "DeleteObjectCommands 0", "ClearThumbnailCache", "DisposeScriptList",
                                        "ClearWindowSkin", "DeleteUndoFile", "ClearSceneAuxList", "DisposeIconLists"}));
    const Scenario& s = TheScenario;
    for (const std::int16_t last : {s.LastObjectIndex, s.LastScreenIndex, s.LastSequenceIndex, s.LastStringIndex,
                                    s.LastPathIndex, s.LastVariableIndex, s.StyleListLastIndex})
        EXPECT_EQ(last, -1);
    // Disposal removes the built-in layer and variables too, unlike a new scenario, which keeps
    // them.
    EXPECT_EQ(s.Layers.Count(), 0);
    EXPECT_FALSE(s.Screens.Allocated());
    // Lookups on the freed tables find nothing.
    EXPECT_EQ(ScreenIndexFromId(0), -1);
    // Without a table there is no slot to take, so the add is refused with null.
    EXPECT_EQ(AddScreenRecord(Rect{}, false), nullptr);

    seams.Clear();
    // Disposes of a scenario that is already empty, which must work as well. The true argument
    // closes the editing windows and the scene window straight after the front one.
    DisposeScenario(true);
    // Fatal, because the next line takes the first four calls by iterator.
    ASSERT_GE(seams.calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(seams.calls.begin(), seams.calls.begin() + 4),
              (std::vector<std::string>{"CloseFrontEditingWindow", "KeepEditingWindowsShown", "CloseEditingWindows",
                                        "CloseSceneWindow"}));
}

TEST_F(NewScenarioTest, MarkScenarioChangedRefreshesOutlineAndMenus) {
    // The flag is handed on to the outline, which is the 1 in the expected call. It is set back at
    // once because it is a global.
    OutlineKeepsItems = 1;
    MarkScenarioChanged();
    OutlineKeepsItems = 0;
    EXPECT_EQ(TheScenario.ScenarioChanged, 1);
    EXPECT_EQ(seams.calls, (std::vector<std::string>{"RefreshOutline 1", "UpdateMenus"}));
}

TEST_F(NewScenarioTest, HeaderCopyGivesTheFormatVersion) {
    // 6005 is 0x1775 and is stored low byte first, so 0x75 is in byte 2 and 0x17 in byte 3.
    SetScenarioFormatVersion(6005);
    EXPECT_EQ(TheScenario.Header[2], 0x75);
    EXPECT_EQ(TheScenario.Header[3], 0x17);
    EXPECT_EQ(ScenarioFormatVersion(), 6005);
    // A flag of 1 means the bytes are swapped on reading, and 2 means they are not.
    TheScenario.ByteOrderFlag = 2;
    EXPECT_FALSE(ScenarioSwapsBytes());
    TheScenario.ByteOrderFlag = 1;
    EXPECT_TRUE(ScenarioSwapsBytes());
}

TEST_F(NewScenarioTest, DefaultSeamsReadTheBlocksTheyStepOver) {
    // Null brings back the built-in services, so PlayerShell() and Authoring() can still be called
    // below.
    SetPlayerShell(nullptr);
    SetAuthoring(nullptr);
    // With a skin: 2 + 9 bytes; without: 2.
    MemoryStream stream = StreamOf(std::string("\x01\x01\x01" "abcdefgh" "\x00\x00" "Z", 14));
    // The first two bytes are not zero, so nine more are stepped over, up to 11. The zero pair
    // then ends at 13, and the single Z left is too short for another pair, so the third call
    // fails.
    EXPECT_TRUE(PlayerShell().ReadWindowSkinSettingsPacked(stream, 0));
    EXPECT_EQ(stream.readPosition, 11);
    EXPECT_TRUE(PlayerShell().ReadWindowSkinSettingsPacked(stream, 0));
    EXPECT_EQ(stream.readPosition, 13);
    EXPECT_FALSE(PlayerShell().ReadWindowSkinSettingsPacked(stream, 0));

    // 404 bytes of guides, a two-byte flag and nine bytes of skin. The two reads must use up
    // exactly these, or the count of bytes left would not be 0. The flag's length is given because
    // a string made from the literal alone would stop at its zero byte.
    const std::int16_t ref = OpenFileOf(std::string(404, 'g') + std::string("\x00\x01", 2) + std::string(9, 's'));
    EXPECT_EQ(Authoring().ReadGuides(ref, 0), tbx::noErr);
    EXPECT_EQ(PlayerShell().ReadWindowSkinSettings(ref, 0), tbx::noErr);
    EXPECT_EQ(FileBytesLeft(ref), 0);
    EXPECT_EQ(PlayerShell().ReadWindowSkinSettings(ref, 0), tbx::eofErr);

    // Control characters such as 0x03 are trimmed along with blanks, tabs and line ends.
    std::string text = " \t\x03 trimmed\n ";
    ScriptEngine().TrimWhiteSpace(text);
    EXPECT_EQ(text, "trimmed");
}

}  // namespace

}  // namespace scenario_test
