// The command icons on the stage: the grid inside an object or over the
// scene at each zoom, the fit test, the cells written back into the
// commands, the gaps, the keyed icons and the highlight.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "command_icon_fixture.h"
#include "player/authoring/stage/command_icons.h"
#include "player/authoring/stage/object_overlays.h"
#include "player/model/player_settings.h"
#include "player/model/object_records.h"
#include "player/model/preferences.h"
#include "player/model/screens.h"
#include "player/shell/window_layer.h"

namespace command_icons_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

// What no drawing writes.
const Rect kUntouched = MakeRect(-7, -7, -7, -7);

class CommandIconsTest : public iconfix::CommandIconTest {
protected:
    void SetUp() override {
        CommandIconTest::SetUp();
        ASSERT_NE(lv6::AddSequenceRecord("Main"), nullptr);
        lv6::ScreenRecord* screen = lv6::AddScreenRecord(Rect{}, false);
        ASSERT_NE(screen, nullptr);
        screenId = screen->Id();
        lv6::EditorScreenId = static_cast<std::int16_t>(screenId);
        ASSERT_NE(lv6::AddObjectRecord(screenId, MakeRect(0, 0, 10, 10), false, false), nullptr);
        objectIndex = lv6::TheScenario.LastObjectIndex;
        objectId = lv6::ObjectListAt(objectIndex).Id();
    }
    void TearDown() override {
        lv6::EditorScreenId = -1;
        CommandIconTest::TearDown();
    }

    void PlaceObject(const Rect& bounds) const { lv6::ObjectListAt(objectIndex).SetBounds(bounds); }
    // Commands of the object, of the types given.
    std::vector<std::int16_t> AddObjectCommands(const std::vector<std::uint16_t>& types) const {
        std::vector<std::int16_t> added;
        for (const std::uint16_t type : types) {
            added.push_back(AddCommand(type, lv6::kScopeObject, objectId));
            Command(added.back()).SetRectParam(kUntouched);
        }
        return added;
    }
    static std::vector<std::uint16_t> Types(int count) {
        std::vector<std::uint16_t> types;
        for (int k = 0; k < count; ++k) types.push_back(static_cast<std::uint16_t>(k));
        return types;
    }
    bool WorldIsWhite() const {
        for (int v = 0; v < 300; ++v)
            for (int h = 0; h < 400; ++h)
                if (At(h, v) != iconfix::kWhite) return false;
        return true;
    }

    std::uint16_t screenId = 0;
    std::int16_t objectIndex = -1;
    std::uint16_t objectId = 0;
};

TEST_F(CommandIconsTest, EightCommandsFillAHundredBySixtyObjectAndFifteenDoNotFit) {
    PlaceObject(MakeRect(50, 40, 150, 100));
    // Commands of another object and of the screen stay out of the grid.
    const std::int16_t other = AddCommand(20, lv6::kScopeObject, static_cast<std::uint16_t>(objectId + 1));
    const std::int16_t screenCommand = AddCommand(21, lv6::kScopeScreen, objectId);
    Command(other).SetRectParam(kUntouched);
    Command(screenCommand).SetRectParam(kUntouched);
    const std::vector<std::int16_t> commands = AddObjectCommands(Types(8));

    lv6::DrawObjectCommandIcons(objectIndex);
    for (int k = 0; k < 8; ++k) {
        const int c = k % 5;
        const int r = k / 5;
        const Rect cell = MakeRect(52 + 18 * c, 42 + 18 * r, 70 + 18 * c, 60 + 18 * r);
        EXPECT_EQ(Command(commands[static_cast<std::size_t>(k)]).RectParam(), cell) << k;
        EXPECT_EQ(IconAt(cell.left + 9, cell.top + 9), k) << k;
    }
    EXPECT_EQ(IconAt(52 + 18 * 3 + 9, 42 + 18 + 9), -1);  // the second row holds three
    EXPECT_EQ(Command(other).RectParam(), kUntouched);
    EXPECT_EQ(Command(screenCommand).RectParam(), kUntouched);

    // 15 × 324 = 4860 against an inner 92 × 52 = 4784.
    const std::vector<std::int16_t> more = AddObjectCommands(Types(7));
    for (const std::int16_t i : commands) Command(i).SetRectParam(kUntouched);
    Clear();
    lv6::DrawObjectCommandIcons(objectIndex);
    EXPECT_TRUE(WorldIsWhite());
    for (const std::int16_t i : commands) EXPECT_EQ(Command(i).RectParam(), kUntouched);
    for (const std::int16_t i : more) EXPECT_EQ(Command(i).RectParam(), kUntouched);
}

// The overlays draw an object's icons last, under their own stage flag.
TEST_F(CommandIconsTest, TheObjectsOverlaysShowItsIconsOnlyUnderTheirFlag) {
    PlaceObject(MakeRect(50, 40, 150, 100));
    const std::int16_t command = AddObjectCommands({5}).front();
    const Rect cell = MakeRect(52, 42, 70, 60);
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        for (int k = 0; k < 6; ++k) lv6::PlayerSettings.Set(lv6::settings::StageOptions, std::uint8_t{0}, k);
        lv6::PlayerSettings.Set(lv6::settings::StageOptions, static_cast<std::uint8_t>(on ? 1 : 0),
                                lv6::settings::ShowCommandIcons);
        Command(command).SetRectParam(kUntouched);
        Clear();
        lv6::DrawObjectOverlay(objectIndex);
        EXPECT_EQ(Command(command).RectParam(), on ? cell : kUntouched);
        EXPECT_EQ(IconAt(cell.left + 9, cell.top + 9), on ? 5 : -1);
    }
}

// The cell by the zoomed object's height and the zoom; the second icon's
// cell tells its size.
TEST_F(CommandIconsTest, CellsShrinkForLowAreasAndSmallZooms) {
    struct Case {
        float zoom;
        Rect bounds;  // scenario units
        int cell;     // 0: no icon drawn
    };
    const Case cases[] = {
        {1.0f, MakeRect(0, 0, 100, 20), 9},     // under 22 high
        {1.0f, MakeRect(0, 0, 100, 22), 18},
        {2.0f, MakeRect(0, 0, 50, 30), 18},     // never grown
        {-2.0f, MakeRect(0, 0, 200, 120), 9},   // 18 × 0.5
        {-2.0f, MakeRect(0, 0, 200, 40), 4},    // 9 × 0.5, truncated
        {-19.0f, MakeRect(0, 0, 3800, 1900), 0},  // 18 / 19 truncates to nothing
    };
    for (const Case& c : cases) {
        lv6::EditZoom = c.zoom;
        PlaceObject(c.bounds);
        for (std::int16_t i = 0; i <= lv6::TheScenario.LastCommandIndex; ++i) Command(i).SetScope(0);
        const std::vector<std::int16_t> commands = AddObjectCommands({3, 4});
        Clear();
        lv6::DrawObjectCommandIcons(objectIndex);
        const Rect zoomed = lv6::StageScaleRect(c.bounds);
        const Rect second = c.cell ? MakeRect(zoomed.left + 2 + c.cell, zoomed.top + 2, zoomed.left + 2 + 2 * c.cell,
                                              zoomed.top + 2 + c.cell)
                                   : kUntouched;
        EXPECT_EQ(Command(commands[1]).RectParam(), second) << c.zoom << " " << c.bounds.bottom;
        if (!c.cell) {
            EXPECT_TRUE(WorldIsWhite()) << c.zoom;
        }
    }
}

TEST_F(CommandIconsTest, AnObjectNarrowerThanACellTakesOneIconARow) {
    // 17 × 120: inner 9 × 112 = 1008 holds three icons; 17 div 18 columns
    // is none, taken as one.
    PlaceObject(MakeRect(30, 20, 47, 140));
    const std::vector<std::int16_t> commands = AddObjectCommands({5, 6, 7});
    lv6::DrawObjectCommandIcons(objectIndex);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Command(commands[static_cast<std::size_t>(k)]).RectParam(), MakeRect(32, 22 + 18 * k, 50, 40 + 18 * k)) << k;
    EXPECT_EQ(IconAt(32 + 9, 22 + 36 + 9), 7);
}

TEST_F(CommandIconsTest, ACommandWithoutTypeKeepsItsCellEmpty) {
    PlaceObject(MakeRect(0, 0, 100, 60));
    const std::vector<std::int16_t> commands = AddObjectCommands({4, 65535, 6});
    lv6::DrawObjectCommandIcons(objectIndex);
    EXPECT_EQ(IconAt(2 + 9, 11), 4);
    EXPECT_EQ(IconAt(20 + 9, 11), -1);
    EXPECT_EQ(IconAt(38 + 9, 11), 6);
    EXPECT_EQ(Command(commands[1]).RectParam(), kUntouched);
    EXPECT_EQ(Command(commands[2]).RectParam(), MakeRect(38, 2, 56, 20));
}

TEST_F(CommandIconsTest, KeyedCommandsShowTheirRecordsIconUntintedAndOthersTheHighlight) {
    lv6::IconRecord record;
    record.iconNumber = 120;
    record.key1 = 1;
    record.key2 = 2;
    record.key3 = 3;
    ASSERT_NE(lv6::PrimaryIconList().Append(record, 10), nullptr);
    PlaceObject(MakeRect(0, 0, 100, 60));
    const std::vector<std::int16_t> commands =
        AddObjectCommands({lv6::kCommandDefineScript, lv6::kCommandDefineScript, 12});
    Command(commands[0]).SetP(4, 1);
    Command(commands[0]).SetP(5, 2);
    Command(commands[0]).SetP(6, 4);
    Command(commands[1]).SetP(4, 1);
    Command(commands[1]).SetP(5, 2);
    Command(commands[1]).SetP(6, 3);
    for (const std::int16_t i : commands) Command(i).SetSelected(1);
    lv6::DrawObjectCommandIcons(objectIndex);
    EXPECT_EQ(IconAt(11, 11), lv6::kMissingIcon);
    EXPECT_EQ(IconAt(29, 11), 120);
    EXPECT_EQ(At(47, 11), Tinted(12));
}

TEST_F(CommandIconsTest, TheScreensCommandsCoverTheScene) {
    const std::int16_t first = AddCommand(9, lv6::kScopeScreen, screenId);
    const std::int16_t elsewhere = AddCommand(10, lv6::kScopeScreen, static_cast<std::uint16_t>(screenId + 1));
    const std::int16_t objectCommand = AddCommand(11, lv6::kScopeObject, screenId);
    const std::int16_t second = AddCommand(12, lv6::kScopeScreen, screenId);
    for (const std::int16_t i : {first, elsewhere, objectCommand, second}) Command(i).SetRectParam(kUntouched);

    for (const float zoom : {1.0f, 2.0f}) {
        lv6::EditZoom = zoom;
        Clear();
        lv6::DrawScreenCommandIcons();
        EXPECT_EQ(Command(first).RectParam(), MakeRect(2, 2, 20, 20)) << zoom;
        EXPECT_EQ(Command(second).RectParam(), MakeRect(20, 2, 38, 20)) << zoom;
        EXPECT_EQ(IconAt(29, 11), 12) << zoom;
        EXPECT_EQ(Command(elsewhere).RectParam(), kUntouched);
        EXPECT_EQ(Command(objectCommand).RectParam(), kUntouched);
    }
    // At zoom 1/2 the 800 × 600 scene is 400 × 300 stage pixels: cells of 9.
    lv6::EditZoom = -2.0f;
    lv6::DrawScreenCommandIcons();
    EXPECT_EQ(Command(second).RectParam(), MakeRect(11, 2, 20, 11));

    // No screen shown, or one that is gone: nothing.
    for (const std::int16_t shown : {std::int16_t{-1}, static_cast<std::int16_t>(screenId + 5)}) {
        lv6::EditorScreenId = shown;
        Command(first).SetRectParam(kUntouched);
        Clear();
        lv6::DrawScreenCommandIcons();
        EXPECT_TRUE(WorldIsWhite()) << shown;
        EXPECT_EQ(Command(first).RectParam(), kUntouched) << shown;
    }
}

// Rectangles a damaged file may hold: an inverted one has no room (its
// two negative sides must not multiply into a positive area), a huge one
// an area past 32 bits.
TEST_F(CommandIconsTest, InvertedAndHugeObjects) {
    const std::vector<std::int16_t> commands = AddObjectCommands({3});
    PlaceObject(MakeRect(300, 200, 100, 50));
    lv6::DrawObjectCommandIcons(objectIndex);
    EXPECT_EQ(Command(commands[0]).RectParam(), kUntouched);
    EXPECT_TRUE(WorldIsWhite());

    PlaceObject(MakeRect(-32000, -32000, 32000, 32000));
    lv6::DrawObjectCommandIcons(objectIndex);
    EXPECT_EQ(Command(commands[0]).RectParam(), MakeRect(-31998, -31998, -31980, -31980));
}

// --- Finding the icon under a stage point ---------------------------------

class StageIconHitTest : public CommandIconsTest {
protected:
    void SetUp() override {
        CommandIconsTest::SetUp();
        if (HasFatalFailure()) return;
        ShowObjectIcons(true);
    }
    static void ShowObjectIcons(bool on) {
        lv6::PlayerSettings.Set(lv6::settings::StageOptions, static_cast<std::uint8_t>(on ? 1 : 0),
                                lv6::settings::ShowCommandIcons);
    }
    static std::int16_t At(int h, int v) {
        return lv6::StageCommandIconAt(tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)});
    }
};

// The grid placed again at the zoom: after a zoom-1 render wrote the
// cells, a zoom-2 window still finds the icons where zoom 2 draws them.
TEST_F(StageIconHitTest, TheGridIsPlacedAgainAtTheCurrentZoom) {
    PlaceObject(MakeRect(50, 40, 150, 100));
    const std::vector<std::int16_t> commands = AddObjectCommands({3, 65535, 5, 6, 7, 8, 9});
    const std::int16_t screenCommand = AddCommand(21, lv6::kScopeScreen, screenId);
    lv6::EditZoom = 1.0f;
    lv6::DrawObjectCommandIcons(objectIndex);
    lv6::DrawScreenCommandIcons();

    struct Case {
        float zoom;
        int h, v;
        std::int16_t expected;  // -1: none
    };
    const Case cases[] = {
        {1.0f, 52, 42, commands[0]},            // the first cell's corner
        {1.0f, 69, 59, commands[0]},            // its last pixel
        {1.0f, 70, 59, -1},                     // the empty cell of type 65535
        {1.0f, 88 + 9, 42 + 9, commands[2]},
        {1.0f, 52 + 9, 60 + 9, commands[5]},    // second row: five a row
        {1.0f, 88 + 9, 60 + 9, -1},             // past the last icon
        {1.0f, 51, 50, -1},                     // the margin inside the object
        {1.0f, 11, 11, screenCommand},
        {1.0f, 20, 11, -1},                     // past the screen's only icon
        {2.0f, 61, 51, -1},                     // where zoom 1 drew, zoom 2 has no object
        {2.0f, 102, 82, commands[0]},
        {2.0f, 138 + 9, 82 + 9, commands[2]},
        {2.0f, 102 + 9, 100 + 9, -1},           // a 200-wide object holds eleven a row
        {2.0f, 102 + 18 * 6 + 9, 82 + 9, commands[6]},
        {2.0f, 11, 11, screenCommand},          // the scene's cells keep their size
    };
    for (const Case& c : cases) {
        lv6::EditZoom = c.zoom;
        EXPECT_EQ(At(c.h, c.v), c.expected) << c.zoom << " at " << c.h << "," << c.v;
    }
}

TEST_F(StageIconHitTest, IconsNotDrawnAreNotFound) {
    PlaceObject(MakeRect(50, 40, 150, 100));
    const std::vector<std::int16_t> commands = AddObjectCommands(Types(8));
    ASSERT_EQ(At(61, 51), commands[0]);

    // Under the overlays' option only.
    ShowObjectIcons(false);
    EXPECT_EQ(At(61, 51), -1);
    ShowObjectIcons(true);

    // Fifteen do not fit a 100 × 60 object: none drawn, none found.
    AddObjectCommands(Types(7));
    Clear();
    lv6::DrawObjectCommandIcons(objectIndex);
    ASSERT_TRUE(WorldIsWhite());
    EXPECT_EQ(At(61, 51), -1);

    // A zoom that makes the cell vanish.
    PlaceObject(MakeRect(0, 0, 3800, 1900));
    lv6::EditZoom = -19.0f;
    EXPECT_EQ(At(2, 2), -1);

    // No screen shown.
    lv6::EditZoom = 1.0f;
    PlaceObject(MakeRect(0, 0, 400, 300));
    ASSERT_EQ(At(11, 11), commands[0]);
    lv6::EditorScreenId = -1;
    EXPECT_EQ(At(11, 11), -1);
}

// Icons drawn over others answer first: an object's over the screen's, the
// later object's over the earlier's; an object off the screen answers not.
TEST_F(StageIconHitTest, TheLastDrawnIconAnswers) {
    const std::int16_t screenCommand = AddCommand(21, lv6::kScopeScreen, screenId);
    PlaceObject(MakeRect(0, 0, 100, 60));
    const std::int16_t firstObjects = AddObjectCommands({4}).front();
    EXPECT_EQ(At(11, 11), firstObjects);

    ASSERT_NE(lv6::AddObjectRecord(screenId, MakeRect(0, 0, 80, 40), false, false), nullptr);
    const std::int16_t later = lv6::TheScenario.LastObjectIndex;
    const std::int16_t laterCommand = AddCommand(6, lv6::kScopeObject, lv6::ObjectListAt(later).Id());
    EXPECT_EQ(At(11, 11), laterCommand);

    lv6::ObjectListAt(later).SetOwnerId(static_cast<std::uint16_t>(screenId + 7));
    EXPECT_EQ(At(11, 11), firstObjects);
    ShowObjectIcons(false);
    EXPECT_EQ(At(11, 11), screenCommand);
}

}  // namespace
}  // namespace command_icons_test
