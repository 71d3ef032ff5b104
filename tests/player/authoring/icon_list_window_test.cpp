// The icon-list window: the uses of a media walked once for both
// questions, the rows they fill under the header's count of them (cut at
// 101 with a count of the rest), the rows drawn in whole 22-pixel bands
// from the bar's value, the list's pixels scrolled with only the uncovered
// strip redrawn, and Media > Show Uses opening it on the browser's
// selection, a press selecting one row.
#include "player/authoring/media/icon_list_window.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/outline/outline.h"
#include "player/model/command_records.h"
#include "player/model/interface_resources.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/window_skin_settings.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "support/player/window_layer_recorder.h"

namespace icon_list_window_test {
namespace {

using lv6::IconListRows;
using lv6::IconListWindow;
using lv6::MediaUse;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;

// Checks the icon-list window from its data up to its behaviour on screen: the uses found for a
// media, the rows made from them, the pixels those rows draw, and the window opened by a menu
// command and pressed with posted messages. Drawing tests give the window a port of the fixture,
// lay it out, fill rows and bar by hand, and read pixels back. Rows, window state, scenario and
// settings are shared globals, so the cases reset them or add records of their own. Posted
// commands and presses take effect once the queue is drained.
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// The list area of a 300 × 195 port: 100 pixels high.
constexpr int kListLeft = 5;
// The list runs from 80 to 180. Its outermost pixel is the black frame, which leaves 98 rows of
// pixels for content.
constexpr int kListTop = 80;
constexpr int kListRight = 275;

std::uint32_t Rgb(const tbx::RGBColor& c) {
    // Channels have 16 bits; the high byte of each is kept, so 0x8080 becomes 0x80, to match what
    // At reads from the port.
    return (static_cast<std::uint32_t>(c.red >> 8) << 16) | (static_cast<std::uint32_t>(c.green >> 8) << 8) |
           static_cast<std::uint32_t>(c.blue >> 8);
}

class IconListWindowTest : public palettefix::PaletteFrameTest {
protected:
    void SetUp() override {
        PaletteFrameTest::SetUp();
        // A failed ASSERT in the base set-up returns from that function alone, so without this
        // check the rest would run on a half-built fixture.
        if (HasFatalFailure()) return;
        lv6::DocumentOpen = 1;
        // Known places for both windows, so that positions stored by an earlier test have no
        // influence.
        lv6::PlayerSettings.Set(lv6::settings::WindowRects, MakeRect(20, 300, 460, 600), lv6::kMediaBrowserWindowRect);
        lv6::PlayerSettings.Set(lv6::settings::WindowRects, MakeRect(40, 40, 360, 400), lv6::kIconListWindowRect);
        const std::int16_t screen = lv6::ScreenIndexFromId(static_cast<std::uint16_t>(screenId_));
        ASSERT_GE(screen, 0);
        // The screen's name ends up in the rows of its objects, as in "Speaker (Home)".
        lv6::ScreenListAt(screen).SetName("Home");
    }
    void TearDown() override {
        // The shared window state may still point at port_, which dies with the fixture, so it is
        // reset while the port exists.
        lv6::ResetIconListWindow();
        // Puts the count back to none, so that the next test's first media gets index 0 and id 400
        // again.
        TheScenario.LastMediaIndex = -1;
        PaletteFrameTest::TearDown();
    }
    static std::int16_t AddMedia(std::uint16_t kind, const std::string& name) {
        const std::int16_t index = ++TheScenario.LastMediaIndex;
        lv6::MediaRecord& media = lv6::MediaListAt(index);
        media.Clear();
        // Ids start at 400 while indices start at 0, so code that confuses the two does not find
        // its media.
        media.SetId(static_cast<std::uint16_t>(400 + index));
        media.SetKind(kind);
        media.SetName(name);
        media.SetVariableId(-1);
        return index;
    }
    std::int16_t AddObject(const std::string& name, std::int16_t media) {
        lv6::ObjectRecord* object =
            lv6::AddObjectRecord(static_cast<std::uint16_t>(screenId_), MakeRect(0, 0, 10, 10), false, false);
        if (!object) return -1;
        object->SetName(name);
        // The link is the media's id, so the media has to be added before the object that shows
        // it.
        object->SetMediaId(lv6::MediaListAt(media).Id());
        return static_cast<std::int16_t>(TheScenario.LastObjectIndex);
    }
    // A command of the type naming the media in parameter word n.
    static std::int16_t AddCommand(const std::string& name, std::uint16_t type, int word, std::int16_t media) {
        lv6::CommandRecord record;
        record.SetType(type);
        record.SetName(name);
        // A negative media leaves the parameter words as they are, which gives a command that
        // names none.
        if (media >= 0) record.SetP(word, lv6::MediaListAt(media).Id());
        // The count is taken before the append, so the first command gets 600 if the list was
        // empty, the next 601.
        record.SetId(static_cast<std::uint16_t>(600 + lv6::CommandListCount()));
        if (!lv6::AppendCommandRecord(record)) return -1;
        TheScenario.LastCommandIndex = static_cast<std::int16_t>(lv6::CommandListCount() - 1);
        return TheScenario.LastCommandIndex;
    }
    // The view drawn into a port of our own, 300 × 195, with its bar.
    void UseOwnPort(bool withBar = true) {
        IconListWindow().port = port_.get();
        // An arbitrary window number; it returns in the recorded scroll calls as "scroll 77".
        IconListWindow().window = 77;
        if (withBar) IconListWindow().bar = lv6::CreateScroller(0, 0, 0, Rect{}, lv6::kScrollOwnerIconList, lv6::kScrollerVertical);
        // Comes last, when the port and the bar it has to place are set.
        lv6::LayoutIconListWindow();
    }
    void SetRows(const std::vector<std::pair<std::int16_t, bool>>& rows) {
        // Clears the whole array first, so that rows of an earlier case cannot show up after the
        // ones given here.
        for (auto& row : IconListRows) row = lv6::IconListRow{};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            IconListRows[i].name = "Row " + std::to_string(i);
            IconListRows[i].rowType = rows[i].first;
            IconListRows[i].selected = rows[i].second ? 1 : 0;
        }
    }
    void Fill(std::uint32_t colour) {
        // Writes the pixels directly and leaves the port's colours alone. A fill of blue then
        // separates what was not drawn on (blue) from what was erased (white).
        for (int v = 0; v < 195; ++v)
            for (int h = 0; h < 300; ++h) tbx::WritePixel(port_.pixels(), h, v, 0xFF000000 | colour);
    }
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(port_.pixels(), h, v) & 0xFFFFFF; }
    // Samples column 270, near the right end and clear of icon and short names, at half the height
    // of the band. For band 1 that is row 80 + 22 + 11 = 113.
    bool Highlighted(int band) const { return At(kListRight - 5, kListTop + 22 * band + 11) == Rgb(lv6::ThemeColor(34)); }
    int InkIn(int left, int top, int right, int bottom) const {
        int ink = 0;
        // Counts what is not white, so the area must have been erased first; leftover blue would
        // count as ink too.
        for (int v = top; v < bottom; ++v)
            for (int h = left; h < right; ++h) ink += At(h, v) != kWhite;
        return ink;
    }

    tbx::ScopedGWorld port_{MakeRect(0, 0, 300, 195), 32};
    // Declared before the scoped backend that refers to it, so it is built first and destroyed
    // last.
    palettefix::PaletteUser user_;
    tbx::ScopedUserBackend useUser_{user_};
};

TEST_F(IconListWindowTest, UsesAgreeWithInUseForEveryMedia) {
    const std::int16_t image = AddMedia(lv6::kMediaImage, "Photo");
    const std::int16_t sound = AddMedia(lv6::kMediaSound, "Bell");
    const std::int16_t effect = AddMedia(lv6::kMediaEffect, "Fade");
    const std::int16_t skin = AddMedia(lv6::kMediaImage, "Skin");
    const std::int16_t idle = AddMedia(lv6::kMediaSound, "Idle");
    const std::int16_t first = AddObject("Left", image);
    const std::int16_t second = AddObject("Right", image);
    const std::int16_t speaker = AddObject("Speaker", sound);
    const std::int16_t ring = AddCommand("Ring", 9, 1, sound);
    // Commands of type 9 name their sound in word 1. The same id in word 2 is not a use, so this
    // command must not be listed.
    AddCommand("Ring elsewhere", 9, 2, sound);
    const std::int16_t fadeIn = AddCommand("Fade in", 4, 2, effect);
    // The word that holds the effect depends on the type: word 2 for type 4 above, word 3 for type
    // 0 here.
    const std::int16_t cut = AddCommand("Cut", 0, 3, effect);
    // A sound command naming the image's id plays nothing.
    AddCommand("Odd", 9, 1, image);
    lv6::WindowSkin.mediaId = lv6::MediaListAt(skin).Id();
    struct Case {
        const char* what;
        std::int16_t media;
        std::vector<std::pair<MediaUse::Kind, std::int16_t>> uses;
    };
    // The order matters to the comparison: objects come before commands, each in list order. The
    // window skin is no list entry and carries index -1.
    const Case cases[] = {
        {"image shown by two objects", image, {{MediaUse::Object, first}, {MediaUse::Object, second}}},
        {"sound shown and played", sound, {{MediaUse::Object, speaker}, {MediaUse::Command, ring}}},
        {"effect of two commands", effect, {{MediaUse::Command, fadeIn}, {MediaUse::Command, cut}}},
        {"the window skin", skin, {{MediaUse::WindowSkin, -1}}},
        {"nothing uses it", idle, {}},
        {"no media", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<MediaUse::Kind, std::int16_t>> found;
        for (const MediaUse& use : lv6::MediaUses(c.media)) found.emplace_back(use.kind, use.index);
        EXPECT_EQ(found, c.uses);
        // Both questions must give the same answer, also for index -1, where the list is empty and
        // the media counts as unused.
        EXPECT_EQ(lv6::IsMediaInUse(c.media), !c.uses.empty());
    }
}

// The header names the media and counts its uses; the rows under it are
// the uses alone, so that their number agrees with the count.
TEST_F(IconListWindowTest, TheRowsAreTheUsesTheHeaderCounts) {
    const std::int16_t sound = AddMedia(lv6::kMediaSound, "Bell");
    const std::int16_t idle = AddMedia(lv6::kMediaSound, "Idle");
    AddObject("Speaker", sound);
    // Type 10 names its sound in word 1, as type 9 does in the test above.
    const std::int16_t ring = AddCommand("Ring", 10, 1, sound);
    lv6::WindowSkin.mediaId = lv6::MediaListAt(sound).Id();
    std::string ringName;
    // The expected name is asked for and not written out, since a command's display name need not
    // equal its stored one. The check for empty keeps a blank row from passing as a match.
    lv6::GetCommandDisplayName(lv6::CommandListAt(ring).Id(), ringName);
    ASSERT_FALSE(ringName.empty());
    struct Row {
        std::string name;
        std::int16_t type;
        std::int16_t commandId;
    };
    struct Case {
        const char* what;
        std::int16_t media;
        std::vector<Row> rows;
    };
    // Objects give rows of type 3, commands type 4 and the skin type 0. Just the command row
    // carries a command id; the others hold -1.
    const Case cases[] = {
        {"an object, a command and the skin", sound,
         {{"Speaker (Home)", 3, -1},
          {ringName, 4, static_cast<std::int16_t>(lv6::CommandListAt(ring).Id())},
          {"Window skin", 0, -1}}},
        {"nothing uses it: no row", idle, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::FillIconListRows(c.media);
        EXPECT_EQ(IconListWindow().mediaIndex, c.media);
        // Runs one past the expected rows: the next one must be blank with type -1. For the unused
        // media that is row 0, which the case before had filled, so this also shows that old rows
        // are cleared.
        for (std::size_t i = 0; i <= c.rows.size(); ++i) {
            SCOPED_TRACE(i);
            const Row want = i < c.rows.size() ? c.rows[i] : Row{"", -1, -1};
            EXPECT_EQ(IconListRows[i].name, want.name);
            EXPECT_EQ(IconListRows[i].rowType, want.type);
            EXPECT_EQ(IconListRows[i].commandId, want.commandId);
        }
        EXPECT_EQ(IconListWindow().useCount, static_cast<int>(c.rows.size()));
    }
}

TEST_F(IconListWindowTest, PastOneHundredAndOneUsesTheLastRowCountsTheRest) {
    struct Case {
        int uses;
        std::int16_t lastType;
        std::string lastName;
    };
    // There are 101 rows. At 102 uses the last row turns into a count, which leaves 100 for uses,
    // so it reports 2 and not 1. In the same way 150 uses give 50.
    const Case cases[] = {{100, -1, ""}, {101, 3, "O101 (Home)"}, {102, 5, "2 more uses not listed"},
                          {150, 5, "50 more uses not listed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uses);
        // A media of its own: the objects of earlier cases show others.
        const std::int16_t image = AddMedia(lv6::kMediaImage, "Photo");
        for (int n = 1; n <= c.uses; ++n) ASSERT_GE(AddObject("O" + std::to_string(n), image), 0);
        lv6::FillIconListRows(image);
        EXPECT_EQ(IconListWindow().useCount, c.uses);
        // The hundredth row lists a use in all four cases; the row after it is the one that
        // changes its role.
        EXPECT_EQ(IconListRows[99].rowType, 3);
        EXPECT_EQ(IconListRows[99].name, "O100 (Home)");
        EXPECT_EQ(IconListRows[100].rowType, c.lastType);
        EXPECT_EQ(IconListRows[100].name, c.lastName);
        // The uses the rows list, with those the last one counts, are the
        // header's count.
        const int listed = static_cast<int>(std::count_if(IconListRows.begin(), IconListRows.end(),
                                                          [](const lv6::IconListRow& r) { return r.rowType == 3; }));
        // std::stoi reads the leading digits and stops at the space, so "50 more uses not listed"
        // gives 50.
        const int counted = c.lastType == 5 ? std::stoi(c.lastName) : 0;
        // For 102 uses this is 100 + 2, for 101 uses 101 + 0.
        EXPECT_EQ(listed + counted, IconListWindow().useCount);
    }
}

TEST_F(IconListWindowTest, RowsTakeWholeBandsFromTheBarsValue) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int16_t, bool>> rows;
        bool withBar;
        std::int32_t value;
        std::vector<bool> bands;  // highlighted, five bands
    };
    // All rows are selected, so the highlight marks which bands received a row.
    const std::vector<std::pair<std::int16_t, bool>> six(6, {0, true});
    // Four bands take 88 of the 98 pixels inside the frame and a fifth would need 110, so it is
    // left out whole. With the bar at 2, drawing starts at row 2: rows 2, 3 and 4 are selected,
    // not selected and selected, which gives true, false, true.
    const Case cases[] = {
        {"four rows in 100 pixels, the fifth band erased", six, true, 0, {true, true, true, true, false}},
        {"no bar: from the first row", six, false, 0, {true, true, true, true, false}},
        {"hidden rows leave no gap", {{0, true}, {-1, true}, {2, true}, {-1, true}, {0, true}}, true, 0,
         {true, true, false, false, false}},
        {"from the bar's value", {{0, true}, {0, true}, {0, true}, {0, false}, {0, true}}, true, 2,
         {true, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::ResetIconListWindow();
        UseOwnPort(c.withBar);
        SetRows(c.rows);
        // The maximum is raised before the value is set, so that a value of 2 lies within the
        // bar's range.
        lv6::SetScrollerMax(IconListWindow().bar, 10);
        lv6::SetScrollerValue(IconListWindow().bar, c.value);
        Fill(kBlue);
        {
            // The rows are drawn into the current port, so the fixture's port has to be current
            // during the call.
            tbx::ScopedPort kept(port_.get());
            lv6::DrawIconListRows();
        }
        const std::uint32_t separator = Rgb(lv6::ThemeColor(7));
        for (int band = 0; band < 5; ++band) {
            EXPECT_EQ(Highlighted(band), c.bands[static_cast<std::size_t>(band)]) << band;
            if (band < 4 && c.bands[static_cast<std::size_t>(band)]) {
                // The separator is the last pixel row of a band: for band 0 that is 80 + 21 = 101.
                EXPECT_EQ(At(100, kListTop + 22 * band + 21), separator) << band;
            }
        }
        // Inside the frame all was erased; the frame itself is black.
        EXPECT_EQ(At(100, kListTop + 96), kWhite);
        EXPECT_EQ(At(kListLeft, kListTop + 50), 0u);
    }
}

TEST_F(IconListWindowTest, OnlyAKnownCommandOrTypesZeroToThreeDrawAnIcon) {
    const std::int16_t sound = AddMedia(lv6::kMediaSound, "Bell");
    const std::int16_t ring = AddCommand("Ring", 9, 1, sound);
    const std::int16_t typeless = AddCommand("Typeless", 9, 1, sound);
    // Changed after the command was added, so its id still finds a record; 0xFFFF is -1 when read
    // as a signed 16-bit type.
    lv6::CommandListAt(typeless).SetType(0xFFFF);
    struct Case {
        const char* what;
        std::int16_t type;
        std::int16_t commandId;
        bool icon;
    };
    // The command id decides for type 4 alone. The first four types draw an icon although their id
    // is -1.
    const Case cases[] = {
        {"media", 0, -1, true},
        {"type 1", 1, -1, true},
        {"type 2", 2, -1, true},
        {"object", 3, -1, true},
        {"command", 4, static_cast<std::int16_t>(lv6::CommandListAt(ring).Id()), true},
        {"command id -1", 4, -1, false},
        {"command of type -1", 4, static_cast<std::int16_t>(lv6::CommandListAt(typeless).Id()), false},
        {"a count row", 5, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::ResetIconListWindow();
        UseOwnPort();
        SetRows({{c.type, false}});
        // Set after SetRows, which puts each row back to its default and would wipe the id.
        IconListRows[0].commandId = c.commandId;
        Fill(kBlue);
        {
            tbx::ScopedPort kept(port_.get());
            lv6::DrawIconListRows();
        }
        // The row is not selected, so its background is white and any other colour in this square
        // at the left, 22 by 18 pixels, comes from the icon.
        EXPECT_EQ(InkIn(kListLeft + 2, kListTop + 2, kListLeft + 24, kListTop + 20) > 0, c.icon);
        // The name must be drawn in each case, so a row without an icon is still readable.
        EXPECT_GT(InkIn(kListLeft + 35, kListTop + 3, kListLeft + 120, kListTop + 19), 0);
    }
}

TEST_F(IconListWindowTest, AScrollMovesTheContentAndRedrawsTheUncoveredStrip) {
    struct Case {
        std::int32_t delta;
        std::string call;
        int redrawnV, keptV;
    };
    // The content is the list area inset by 1: 81 to 179.
    const Case cases[] = {{-2, "scroll 77 6,81,274,179 by 0,-44", 150, 120},
                          {2, "scroll 77 6,81,274,179 by 0,44", 100, 140},
                          {-1, "scroll 77 6,81,274,179 by 0,-22", 170, 150}};
    windowfix::RecordingWindows recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        lv6::ResetIconListWindow();
        UseOwnPort();
        SetRows(std::vector<std::pair<std::int16_t, bool>>(10, {0, true}));
        lv6::SetScrollerMax(IconListWindow().bar, 6);
        // With 0 to 6 as the range, a value of 2 leaves room for two steps either way, so no delta
        // is cut short.
        lv6::SetScrollerValue(IconListWindow().bar, 2);
        // The port is blue all over, so moved pixels look the same as before and a change of
        // colour can come from redrawing alone.
        Fill(kBlue);
        // Drops whatever the set-up recorded, so that the comparison sees the calls of the scroll
        // itself.
        recorder.calls.clear();
        lv6::SetEditorWindows(&recorder);
        lv6::ScrollIconListWindow(c.delta);
        // The fixture's frame takes its place back before the checks, so the recorder is in force
        // during the scroll alone.
        lv6::SetEditorWindows(&frame);
        // Exactly one scroll is expected, over the whole content and with the offset in pixels.
        EXPECT_EQ(recorder.calls, std::vector<std::string>{c.call});
        EXPECT_NE(At(kListRight - 5, c.redrawnV), kBlue);
        EXPECT_EQ(At(kListRight - 5, c.keptV), kBlue);
        // Outside the content nothing is drawn.
        EXPECT_EQ(At(kListLeft, c.redrawnV), kBlue);
    }
}

TEST_F(IconListWindowTest, ShowUsesOpensOnTheSelectionAndAPressSelectsOneRow) {
    const std::int16_t sound = AddMedia(lv6::kMediaSound, "Bell");
    AddObject("Speaker", sound);
    AddObject("Horn", sound);
    OpenBrowserSelecting(-1);
    // With nothing selected in the browser the command beeps and opens no window.
    lv6::EditorCommand(lv6::kMenuShowUses);
    // The command's effect may wait in the queue, so the checks are made after it has been
    // emptied.
    Drain();
    EXPECT_FALSE(lv6::IconListWindowIsOpen());
    EXPECT_EQ(user_.beeps, 1);

    OpenBrowserSelecting(sound);
    lv6::EditorCommand(lv6::kMenuShowUses);
    Drain();
    ASSERT_TRUE(lv6::IconListWindowIsOpen());
    // Still the one beep from the refused attempt above.
    EXPECT_EQ(user_.beeps, 1);
    EXPECT_EQ(IconListRows[0].name, "Speaker (Home)");
    EXPECT_EQ(IconListRows[1].name, "Horn (Home)");
    // Row 0 is selected by hand, so the press has to clear it as well as select row 1.
    IconListRows[0].selected = 1;
    lv6::LayoutIconListWindow();
    // This window has its own size, so the press is placed from its own layout and not from the
    // constants used for the test port.
    const Rect list = IconListWindow().listArea;
    const tbx::HWND handle = lv6::EditorFrame::HandleOf(IconListWindow().window);
    // 0x0001 says that the left button is down. The point is 32 pixels below the top of the list,
    // inside the second 22-pixel band, and so on row 1.
    tbx::PostHostMessage(handle, tbx::WM_LBUTTONDOWN, 0x0001, tbx::MakeLParam(list.left + 60, list.top + 22 + 10));
    Drain();
    EXPECT_EQ(IconListRows[0].selected, 0);
    EXPECT_EQ(IconListRows[1].selected, 1);
    // A press below the last row keeps the selection.
    tbx::PostHostMessage(handle, tbx::WM_LBUTTONDOWN, 0x0001, tbx::MakeLParam(list.left + 60, list.top + 22 * 2 + 10));
    Drain();
    EXPECT_EQ(IconListRows[1].selected, 1);
    // It goes with the other editing windows.
    authoring.CloseEditingWindows();
    Drain();
    EXPECT_FALSE(lv6::IconListWindowIsOpen());
}

TEST_F(IconListWindowTest, AStoredPlaceTooSmallOrOffTheFrameTakesTheDefault) {
    const std::int16_t sound = AddMedia(lv6::kMediaSound, "Bell");
    OpenBrowserSelecting(sound);
    struct Case {
        const char* what;
        Rect stored;
        bool kept;
    };
    // The limits are inclusive: 200 by 150 is kept, while a width of 199 or a height of 149 is
    // refused. The last two rectangles are large enough but lie where the window could not be
    // reached.
    const Case cases[] = {
        {"room enough", MakeRect(40, 40, 240, 190), true},
        {"under 200 wide", MakeRect(40, 40, 239, 400), false},
        {"under 150 high", MakeRect(40, 40, 360, 189), false},
        {"off to the right", MakeRect(3000, 40, 3320, 400), false},
        {"above the client", MakeRect(40, -100, 360, 260), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored anew for each case, since closing the window at the end of the loop overwrites
        // the entry.
        lv6::PlayerSettings.Set(lv6::settings::WindowRects, c.stored, lv6::kIconListWindowRect);
        lv6::EditorCommand(lv6::kMenuShowUses);
        Drain();
        ASSERT_TRUE(lv6::IconListWindowIsOpen());
        const Rect made = tbx::GetHostWindowRect(lv6::EditorFrame::HandleOf(IconListWindow().window));
        if (c.kept) {
            EXPECT_EQ(made, c.stored);
        } else {
            // A refused place is replaced as a whole: the default size of 320 by 360 appears even
            // where the stored size was fine and just the position was off.
            EXPECT_EQ(made.right - made.left, 320);
            EXPECT_EQ(made.bottom - made.top, 360);
            // Matters for the case stored at -100: the title bar must not end up above the client
            // area.
            EXPECT_GE(made.top, 0);
        }
        // The window has to be gone before the next case, so that the command opens it afresh and
        // reads the stored place again.
        lv6::CloseIconListWindow();
        Drain();
        // Closing keeps the place it had.
        EXPECT_EQ(lv6::PlayerSettings.Get(lv6::settings::WindowRects, lv6::kIconListWindowRect), made);
    }
}

}  // namespace
}  // namespace icon_list_window_test
