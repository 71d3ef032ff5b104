// Command icons wherever commands are shown and the icon lists behind the
// commands of type 254: look-up by keys through lists the tests fill, the
// alias marks and the highlight, the palette grids and their heights, the
// lists emptied with the scenario; and the shipped icon sheet's marks.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_icon_fixture.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/palette/icon_lists.h"
#include "player/model/offscreens.h"
#include "player/model/seams.h"

namespace icon_lists_test {
namespace {

using iconfix::IconColour;
using lv6::IconLists;
using lv6::PrimaryIconList;
using lv6::SecondaryIconList;
using tbx::MakeRect;
using tbx::Rect;

// The palette's built-in types, in palette order.
constexpr std::array<int, 40> kPalette = {0,  1,  2,  3,  4,  7,  8,  6,  183, 37,  21, 9,   10, 11,
                                          28, 25, 185, 35, 17, 184, 36, 12, 22,  13,  23, 24,  14, 15,
                                          186, 19, 182, 29, 18, 20, 27, 30, 31,  33,  180, 181};

// A group box whose grid has 10 columns, as at the inspector's width: cell
// (c, r) from (18 + 22c, 30 + 20r), its icon 2 in and 1 down.
const Rect kGroup = MakeRect(10, 20, 250, 200);
int CentreH(int column) { return 18 + 22 * column + 2 + 9; }
int CentreV(int row) { return 30 + 20 * row + 1 + 9; }

class IconListsTest : public iconfix::CommandIconTest {
protected:
    void Append(lv6::IconList& list, const lv6::IconRecord& record) { ASSERT_NE(list.Append(record, 10), nullptr); }
    // The icon at the centre of palette cell k of a 10-column grid.
    int PaletteIcon(int k) const { return IconAt(CentreH(k % 10), CentreV(k / 10)); }
    int DrawnIcon(std::int16_t fallback, std::int16_t index, bool tint) {
        Clear();
        lv6::DrawCommandIcon(fallback, MakeRect(0, 0, 18, 18), index, tint);
        return IconAt(12, 9);
    }
};

TEST_F(IconListsTest, EmptyListsGiveTheMissingIconAndNoHeight) {
    lv6::Offscreen picture;
    picture.world = world.get();
    for (const std::array<std::uint32_t, 3>& keys : {std::array<std::uint32_t, 3>{0, 0, 0}, {1, 2, 3},
                                                     {0xFFFFFFFFu, 0x80000000u, 7}}) {
        EXPECT_EQ(lv6::FindIconByKeys(&picture, keys[0], keys[1], keys[2]), lv6::kMissingIcon);
        EXPECT_EQ(picture.world, world.get());  // written only for a record's own picture
    }
    const std::int16_t keyed = AddCommand(lv6::kCommandDefineScript);
    Command(keyed).SetP(4, 1);
    EXPECT_EQ(DrawnIcon(0, keyed, false), lv6::kMissingIcon);

    std::int16_t share = 99;
    EXPECT_EQ(lv6::MeasureIconListsHeight(&share), 0);
    EXPECT_EQ(share, 0);

    lv6::DisposeIconLists();
    EXPECT_EQ(lv6::GetIconRecordCount(PrimaryIconList()), 0);
    EXPECT_EQ(PrimaryIconList().Capacity(), 0);
    EXPECT_EQ(lv6::GetIconRecordCount(SecondaryIconList()), 0);
    EXPECT_EQ(SecondaryIconList().Capacity(), 0);
}

TEST_F(IconListsTest, CommandPaletteShowsTheFortyTypesInFourRowsOfTen) {
    lv6::DrawCommandPalette(kGroup);
    for (int k = 0; k < 40; ++k) EXPECT_EQ(PaletteIcon(k), kPalette[static_cast<std::size_t>(k)]) << k;
    for (int k = 40; k < 50; ++k) EXPECT_EQ(PaletteIcon(k), -1) << k;
    // Cell (0, 0) runs from (18, 30); its icon from (20, 31), whose own
    // square starts 2 further in.
    EXPECT_EQ(IconAt(22, 33), 0);
    EXPECT_EQ(IconAt(21, 33), -1);
    EXPECT_EQ(IconAt(22, 32), -1);
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(IconLists().commandPaletteTypes[static_cast<std::size_t>(k)], kPalette[static_cast<std::size_t>(k)] + 1);

    // No secondary group: its palette draws nothing.
    Clear();
    lv6::DrawSecondaryIconPalette(kGroup);
    for (int v = 0; v < 300; ++v)
        for (int h = 0; h < 400; ++h) ASSERT_EQ(At(h, v), iconfix::kWhite) << h << ", " << v;
}

TEST_F(IconListsTest, APaletteTooNarrowForOneColumnTakesARowPerIcon) {
    for (const int right : {20, 0, -40}) {
        Clear();
        lv6::DrawCommandPalette(MakeRect(0, 0, right, 900));
        for (const int k : {0, 1, 13}) EXPECT_EQ(IconAt(8 + 2 + 9, 10 + 20 * k + 1 + 9), kPalette[static_cast<std::size_t>(k)]) << right << " " << k;
        EXPECT_EQ(IconAt(8 + 22 + 11, 10 + 11), -1) << right;
    }
}

TEST_F(IconListsTest, PrimaryRecordsFollowTheTypesAndSecondaryOnesFormTheirOwnGroup) {
    // Eleven records: icons 100 to 108, a picture of its own, one without.
    for (int k = 0; k < 9; ++k) Append(PrimaryIconList(), NumberRecord(static_cast<std::int16_t>(100 + k), 0, 0, k));
    Append(PrimaryIconList(), PictureRecord(0x123456, 0, 0, 9));
    Append(PrimaryIconList(), NumberRecord(lv6::kOwnPictureIcon, 0, 0, 10));
    lv6::DrawCommandPalette(kGroup);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(PaletteIcon(40 + k), 100 + k) << k;
    EXPECT_EQ(At(CentreH(9), CentreV(4)), 0x123456u);
    EXPECT_EQ(PaletteIcon(50), lv6::kMissingIcon);  // the sixth row holds one icon
    EXPECT_EQ(PaletteIcon(51), -1);
    EXPECT_EQ(PaletteIcon(60), -1);

    std::int16_t share = 0;
    EXPECT_EQ(lv6::MeasureIconListsHeight(&share), 40);
    EXPECT_EQ(share, 40);

    for (int k = 0; k < 10; ++k) Append(SecondaryIconList(), NumberRecord(static_cast<std::int16_t>(120 + k), 1, 0, k));
    EXPECT_EQ(lv6::MeasureIconListsHeight(&share), 40 + 50);
    EXPECT_EQ(share, 40);
    Append(SecondaryIconList(), NumberRecord(140, 1, 1, 1));
    EXPECT_EQ(lv6::MeasureIconListsHeight(nullptr), 40 + 70);

    Clear();
    lv6::DrawSecondaryIconPalette(kGroup);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(PaletteIcon(k), 120 + k) << k;
    EXPECT_EQ(PaletteIcon(10), 140);
    EXPECT_EQ(PaletteIcon(11), -1);
}

TEST_F(IconListsTest, KeysFindTheSecondaryListFirstAndTheLowerIndex) {
    Append(PrimaryIconList(), NumberRecord(101, 1, 2, 3));
    Append(PrimaryIconList(), NumberRecord(102, 1, 2, 3));
    Append(PrimaryIconList(), NumberRecord(-5, 5, 5, 5));
    Append(SecondaryIconList(), NumberRecord(103, 4, 5, 6));
    Append(SecondaryIconList(), NumberRecord(104, 1, 2, 3));
    Append(SecondaryIconList(), NumberRecord(105, 1, 2, 3));
    Append(SecondaryIconList(), PictureRecord(0x123456, 0xFFFFFFFFu, 0, 9));
    Append(SecondaryIconList(), NumberRecord(lv6::kOwnPictureIcon, 9, 9, 9));

    lv6::Offscreen picture;
    EXPECT_EQ(lv6::FindIconByKeys(&picture, 1, 2, 3), 104);
    EXPECT_EQ(lv6::FindIconByKeys(&picture, 4, 5, 6), 103);
    EXPECT_EQ(lv6::FindIconByKeys(&picture, 5, 5, 5), -5);  // sign-extended
    EXPECT_FALSE(picture);
    for (const std::array<std::uint32_t, 3>& keys :
         {std::array<std::uint32_t, 3>{1, 2, 4}, {0, 2, 3}, {3, 2, 1}, {7, 8, 9}})
        EXPECT_EQ(lv6::FindIconByKeys(&picture, keys[0], keys[1], keys[2]), lv6::kMissingIcon);

    EXPECT_EQ(lv6::FindIconByKeys(&picture, 0xFFFFFFFFu, 0, 9), -1);
    EXPECT_EQ(picture.world, lv6::IconRecordAt(SecondaryIconList(), 3).picture.world);
    EXPECT_EQ(lv6::FindIconByKeys(&picture, 9, 9, 9), -1);
    EXPECT_FALSE(picture);  // a record without a picture writes a null one

    EXPECT_EQ(lv6::LastIconRecord(SecondaryIconList()).key1, 9u);
    EXPECT_EQ(lv6::IconRecordAt(SecondaryIconList(), 40).key1, 9u);
    lv6::DisposeIconLists();
    EXPECT_EQ(lv6::FindIconByKeys(&picture, 1, 2, 3), lv6::kMissingIcon);
}

TEST_F(IconListsTest, AKeyedCommandDrawsItsRecordsIconOrPicture) {
    Append(PrimaryIconList(), NumberRecord(77, 10, 20, 30));
    Append(PrimaryIconList(), PictureRecord(0x123456, 0xFFFFFFFFu, 0x80000000u, 1));
    Append(PrimaryIconList(), NumberRecord(lv6::kOwnPictureIcon, 2, 2, 2));
    const std::int16_t keyed = AddCommand(lv6::kCommandDefineScript);
    const auto keys = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
        Command(keyed).SetP(4, a);
        Command(keyed).SetP(5, b);
        Command(keyed).SetP(6, c);
    };
    keys(10, 20, 30);
    EXPECT_EQ(DrawnIcon(0, keyed, false), 77);
    keys(2, 2, 2);
    EXPECT_EQ(DrawnIcon(0, keyed, false), lv6::kMissingIcon);

    // The picture at the rectangle's top-left corner at its own size, not
    // centred.
    keys(-1, static_cast<std::int32_t>(0x80000000u), 1);
    Clear();
    lv6::DrawCommandIcon(0, MakeRect(10, 10, 42, 40), keyed, false);
    EXPECT_EQ(At(10, 10), 0x123456u);
    EXPECT_EQ(At(27, 27), 0x123456u);
    EXPECT_EQ(At(28, 27), iconfix::kWhite);
    EXPECT_EQ(At(27, 28), iconfix::kWhite);
}

TEST_F(IconListsTest, AliasesShowTheirTargetUnderTheMarkAndTintByTheirOwnSelection) {
    const std::int16_t target = AddCommand(12);
    const std::int16_t alias = AddCommand(lv6::kCommandAlias);
    Command(alias).SetParam1(Command(target).Id());
    const std::uint32_t tinted = Tinted(12);
    ASSERT_NE(tinted, IconColour(12));

    struct Case {
        bool aliasSelected;
        bool targetSelected;
        bool tint;
        bool tinted;
    };
    for (const Case& c : {Case{false, false, true, false}, Case{true, false, true, true}, Case{false, true, true, false},
                          Case{true, true, false, false}}) {
        Command(alias).SetSelected(c.aliasSelected);
        Command(target).SetSelected(c.targetSelected);
        Clear();
        lv6::DrawCommandIcon(100, MakeRect(0, 0, 18, 18), alias, c.tint);
        EXPECT_EQ(IconAt(4, 9), c.tinted ? -2 : lv6::kAliasMarkIcon) << c.aliasSelected << c.targetSelected << c.tint;
        EXPECT_EQ(At(12, 9), c.tinted ? tinted : IconColour(12)) << c.aliasSelected << c.targetSelected << c.tint;
    }

    // A missing target: 39 under 38, selected or not, never tinted.
    Command(alias).SetParam1(Command(target).Id() + 100);
    Command(alias).SetSelected(1);
    Clear();
    lv6::DrawCommandIcon(100, MakeRect(0, 0, 18, 18), alias, true);
    EXPECT_EQ(IconAt(4, 9), lv6::kAliasMarkIcon);
    EXPECT_EQ(IconAt(12, 9), lv6::kMissingAliasIcon);
}

TEST_F(IconListsTest, IndexMinusOneDrawsTheFallbackAloneAndACommandItsType) {
    const std::int16_t plain = AddCommand(12);
    Command(plain).SetSelected(1);
    EXPECT_EQ(DrawnIcon(7, -1, true), 7);
    EXPECT_EQ(DrawnIcon(7, plain, false), 12);
    EXPECT_EQ(DrawnIcon(7, plain, true), -2);
    EXPECT_EQ(At(12, 9), Tinted(12));
    Command(plain).SetSelected(0);
    EXPECT_EQ(DrawnIcon(7, plain, true), 12);
}

TEST_F(IconListsTest, DisposingTheScenarioDisposesTheListsThroughTheEditor) {
    lv6::EditorAuthoringServices editor;
    lv6::SetAuthoring(&editor);
    Append(PrimaryIconList(), PictureRecord(0x123456, 1, 1, 1));
    Append(PrimaryIconList(), NumberRecord(4, 2, 2, 2));
    Append(SecondaryIconList(), PictureRecord(0x654321, 3, 3, 3));
    lv6::DisposeScenario(false);
    lv6::SetAuthoring(&seams);
    EXPECT_EQ(lv6::GetIconRecordCount(PrimaryIconList()), 0);
    EXPECT_EQ(PrimaryIconList().Capacity(), 0);
    EXPECT_EQ(lv6::GetIconRecordCount(SecondaryIconList()), 0);
    EXPECT_EQ(SecondaryIconList().Capacity(), 0);
    lv6::Offscreen picture;
    EXPECT_EQ(lv6::FindIconByKeys(&picture, 1, 1, 1), lv6::kMissingIcon);
}

// Every icon the editor shows for a command, a marker, a tool, a palette
// control, a media kind or an outline row has a picture of its own in the
// shipped sheet.
TEST(ShippedIconSheet, EveryCommandMarkerToolAndPaletteIconHasItsOwnMark) {
    lv6::UnloadInterfaceResources();
    ASSERT_EQ(lv6::LoadInterfacePicture(LV6_RUNTIME_DIR "/Modules/Interface/TeskImages.pct", lv6::Interface.icons), true);
    std::vector<int> icons = {56, 54, 130, 55, 53, 38, 39, 219};
    for (int t = 0; t <= 37; ++t) icons.push_back(t);
    for (int t = 180; t <= 186; ++t) icons.push_back(t);
    for (int t : {71, 222, 73, 76, 244, 179, 74, 51, 77, 78, 79, 80, 81, 82, 83, 84, 147, 148, 149, 150, 170, 171})
        icons.push_back(t);
    // The palette's fields, toggles, buttons and layer flags.
    for (int t : {45, 46, 47, 48, 49, 50, 52, 57, 58, 59, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 89, 101, 104, 105,
                  106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 120, 146, 168, 173, 174, 175, 233})
        icons.push_back(t);
    for (int t = 132; t <= 143; ++t) icons.push_back(t);
    // The media kinds (84 + kind; 93-98 also the outline's rows and trace
    // marks) and the media folder.
    const std::vector<int> kinds = {85, 86, 87, 88, 90, 91, 92, 93, 94, 95, 96, 97, 98, 144};
    icons.insert(icons.end(), kinds.begin(), kinds.end());
    ASSERT_EQ(icons.size(), 144u);
    std::set<std::string> seen;
    // Each icon's white strokes: the kinds must differ by their mark, not
    // by the tile's colour alone.
    std::map<int, std::string> marks;
    std::multiset<std::string> allMarks;
    for (const int n : icons) {
        const Rect cell = lv6::SkinIconCell(static_cast<std::int16_t>(n));
        std::string pixels;
        int drawn = 0;
        for (int v = cell.top; v < cell.bottom; ++v)
            for (int h = cell.left; h < cell.right; ++h) {
                const std::uint32_t p = tbx::ReadPixel(lv6::Interface.icons.pixMap(), h, v) & 0xFFFFFF;
                if (p != 0x00FF00) ++drawn;
                pixels += std::to_string(p) + ",";
                marks[n] += p == 0xFFFFFF ? '#' : '.';
            }
        allMarks.insert(marks[n]);
        EXPECT_GT(drawn, 30) << n;
        // The alias mark is drawn over another icon, which must still show.
        if (n == lv6::kAliasMarkIcon) {
            EXPECT_LT(drawn, 18 * 18 / 2);
        }
        EXPECT_TRUE(seen.insert(pixels).second) << "icon " << n << " looks like another one";
    }
    for (const int n : kinds) EXPECT_EQ(allMarks.count(marks[n]), 1u) << "icon " << n << " shares its mark";
    // Previous and next screen: one arrow mirrored, its white strokes.
    const Rect left = lv6::SkinIconCell(77), right = lv6::SkinIconCell(78);
    const auto white = [](int h, int v) {
        return (tbx::ReadPixel(lv6::Interface.icons.pixMap(), h, v) & 0xFFFFFF) == 0xFFFFFF;
    };
    int strokes = 0;
    for (int v = 0; v < 18; ++v)
        for (int h = 0; h < 18; ++h) {
            strokes += white(left.left + h, left.top + v);
            EXPECT_EQ(white(left.left + h, left.top + v), white(right.left + 17 - h, right.top + v)) << h << "," << v;
        }
    EXPECT_GT(strokes, 30);
    // The left arrow's tip is its leftmost stroke, half-way down.
    EXPECT_TRUE(white(left.left + 4, left.top + 8));
    EXPECT_FALSE(white(left.left + 13, left.top + 4));
    lv6::UnloadInterfaceResources();
}

}  // namespace
}  // namespace icon_lists_test
