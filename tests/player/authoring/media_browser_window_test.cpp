// The media browser window in the editing frame: the Windows menu opens
// and closes it with its two bars and its shown flag; the header's
// controls are laid out for each width and each writes its setting,
// rebuilds the list and goes back to the top; a press on a cell selects
// its media (shift adds), the palette and the Media items follow; a folder
// row becomes the current folder.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/media/media_browser.h"
#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/section_media.h"
#include "player/model/media_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/user.h"

namespace media_browser_window_test {
namespace {

using lv6::PlayerSettings;
using lv6::TheScenario;
using lv6::WindowLayer;
using tbx::MakeRect;
using tbx::Point;
using tbx::Rect;
namespace settings = lv6::settings;

// Presses and menu commands go in as posted host messages, Drain lets the editor handle them, and
// the checks then read global state: PlayerSettings, MediaBrowserList, the scroller table and the
// window's pixels. Because that state is shared, the fixture sets the settings again before a
// test, and media are normally added before the window opens. Open sends a toggling command, so a
// second call closes the window. The constant is the place in PlayerSettings.bytes where the shown
// flag is read back raw, which also pins where the setting is stored.
constexpr std::uint8_t kShownFlagByte = 114;

// Adds to the palette fixture a known set of browser settings, a scripted pointer and helpers that
// press, scroll and read the browser. The helpers work on globals, so they hold no state of their
// own beyond user_.
class MediaBrowserWindowTest : public palettefix::PaletteFrameTest {
protected:
    // The base must succeed first; after a fatal failure there the rest is skipped. The settings
    // written here are the starting point the expectations count on: eight kinds shown, plain
    // texts hidden, mode 1 (List), no filter, and a window wide enough for a one-row header.
    void SetUp() override {
        PaletteFrameTest::SetUp();
        if (HasFatalFailure()) return;
        lv6::DocumentOpen = 1;
        PlaceWindow(440, 300);
        for (std::size_t i = 0; i < 8; ++i) PlayerSettings.Set(settings::BrowseKinds, std::uint8_t{1}, i);
        PlayerSettings.Set(settings::BrowsePlainTexts, std::uint8_t{0});
        PlayerSettings.Set(settings::MediaBrowserMode, std::int16_t{1});
        PlayerSettings.Set(settings::MediaBrowserFilter, "");
        PlayerSettings.Set(settings::MediaPreviewWidth, std::int16_t{100});
        PlayerSettings.Set(settings::MediaCellSize, std::int16_t{40});
    }
    // Index -1 means no media. AddMedia increments before it writes, so the next test's first
    // media gets index 0 again.
    void TearDown() override {
        TheScenario.LastMediaIndex = -1;
        PaletteFrameTest::TearDown();
    }

    // Writes only the stored rectangle, so it has to run before Open; a window already open is
    // sized through the frame instead. The rectangle is left, top, right, bottom: 440 by 300 gives
    // 20, 300, 460, 600.
    static void PlaceWindow(int width, int height) {
        PlayerSettings.Set(settings::WindowRects, MakeRect(20, 300, 20 + width, 300 + height),
                           lv6::kMediaBrowserWindowRect);
    }
    static tbx::HWND Handle() { return lv6::EditorFrame::HandleOf(WindowLayer.mediaBrowserWindow); }
    // The menu command toggles: it opens a closed window and closes an open one. Tests call it a
    // second time to close, so check MediaBrowserWindowIsOpen after it when the state matters.
    static void Open() {
        lv6::EditorCommand(lv6::kMenuMediaBrowser);
        Drain();
    }
    // Takes a point in the window's client coordinates. The scripted pointer is moved to the same
    // spot in screen coordinates, so that code polling the pointer and code reading the message
    // agree on the place. Only a button-down is posted; how long the button then reads as held is
    // up to user_.
    void Press(Point where, bool shift = false) {
        const Rect client = tbx::GetHostClientScreenRect(Handle());
        user_.pointer = Point{static_cast<std::int16_t>(client.top + where.v), static_cast<std::int16_t>(client.left + where.h)};
        // The flags are the Win32 button-state bits: 0x0001 is the left button, 0x0005 the left
        // button with shift. MakeLParam takes h before v, the reverse of Point.
        tbx::PostHostMessage(Handle(), tbx::WM_LBUTTONDOWN, shift ? 0x0005 : 0x0001, tbx::MakeLParam(where.h, where.v));
        Drain();
    }
    // Point is built v first, then h. A rectangle from top 10 to bottom 30 and left 40 to right
    // 100 gives v 20, h 70.
    static Point Centre(const Rect& r) {
        return Point{static_cast<std::int16_t>((r.top + r.bottom) / 2), static_cast<std::int16_t>((r.left + r.right) / 2)};
    }
    // A media of the kind: its index.
    static std::int16_t AddMedia(std::uint16_t kind, const std::string& name, std::uint16_t folder = 0) {
        // Incremented before use, so the new record is the last one and its index is returned.
        // Tests rely on indexes running from 0 in the order of the calls.
        const std::int16_t index = ++TheScenario.LastMediaIndex;
        lv6::MediaRecord& media = lv6::MediaListAt(index);
        // Cleared first because the slot may still hold a record from an earlier test: TearDown
        // resets the count and not the records.
        media.Clear();
        // The id is 100 above the index, so code that mixes up ids and indexes fails instead of
        // passing by chance.
        media.SetId(static_cast<std::uint16_t>(100 + index));
        media.SetKind(kind);
        media.SetName(name);
        media.SetFolderIndex(folder);
        media.SetImageFrame(1);
        media.SetVariableId(-1);
        return index;
    }
    // The names the browser shows, in order.
    static std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (int i = 0; i <= lv6::MediaBrowserList.last; ++i)
            names.push_back(lv6::MediaListAt(lv6::MediaIndexFromId(lv6::MediaBrowserList.ids[static_cast<std::size_t>(i)])).Name());
        return names;
    }
    // Scans the whole media table by index, not just the listed media, so a selection left on a
    // media of another folder shows up too. The result is in index order, whatever the order of
    // the presses.
    static std::vector<int> Selected() {
        std::vector<int> selected;
        for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex; ++i)
            if (lv6::MediaListAt(i).BrowserSelected()) selected.push_back(i);
        return selected;
    }
    // A row past the last media still gives a rectangle, which tests use to press on the empty
    // space below the cells.
    static Rect CellRect(int row) {
        Rect r;
        lv6::GetMediaCellRect(static_cast<std::int16_t>(row), 0, &r);
        return r;
    }
    // The media browser bar scrolled down by hand.
    static void ScrollDown() {
        // The maximum is raised first so that 4 lies within the range even when the few media of a
        // test would not need scrolling. The bar's value and MediaBrowserFirstRow are set together
        // because the window keeps them equal; a later 0 then proves a reset.
        lv6::SetScrollerMax(lv6::SceneStrip.mediaBrowserBar, 10);
        lv6::SetScrollerValue(lv6::SceneStrip.mediaBrowserBar, 4);
        lv6::MediaBrowserFirstRow = 4;
    }
    // Copies the pixels row by row, right and bottom edges excluded, so two calls with the same
    // rectangle can be compared to see whether the drawing changed.
    static std::vector<std::uint32_t> PortPixels(const Rect& r) {
        std::vector<std::uint32_t> out;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) out.push_back(palettefix::At(WindowLayer.mediaBrowserPort->pixMap, h, v));
        return out;
    }

    // Declared before useUser_, which refers to it: members are built in this order and destroyed
    // in reverse, so the backend is uninstalled while user_ still exists.
    palettefix::PaletteUser user_;
    tbx::ScopedUserBackend useUser_{user_};
};

// Follows one window through open, close by menu, open again and close by message, checking after
// each change that the bars, the menu's check mark or the flags went along with it.
TEST_F(MediaBrowserWindowTest, TheMenuOpensAndClosesItWithItsBarsAndTheShownFlagFollows) {
    // A leftover scroll position, so that the 0 expected after opening has to come from the
    // opening itself.
    lv6::MediaBrowserFirstRow = 7;
    Open();
    ASSERT_TRUE(lv6::MediaBrowserWindowIsOpen());
    EXPECT_TRUE(authoring.IsMediaBrowserOpen());
    EXPECT_EQ(WindowLayer.mediaBrowserShown, 1);
    EXPECT_TRUE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuMediaBrowser));
    // Opening starts at the list's top.
    EXPECT_EQ(lv6::MediaBrowserFirstRow, 0);
    // Built after Open because the bar ids exist only while the window is open; closed, both
    // fields hold -1.
    const struct {
        std::int16_t bar;
        std::int16_t owner;
        void (*place)(Rect*);
    } bars[] = {{lv6::SceneStrip.mediaBrowserBar, lv6::kScrollOwnerMediaBrowser, lv6::GetMediaBrowserBarRect},
                {lv6::SceneStrip.folderListBar, lv6::kScrollOwnerFolderList, lv6::GetMediaFolderBarRect}};
    for (const auto& b : bars) {
        SCOPED_TRACE(b.owner);
        const std::int16_t index = lv6::ScrollerIndexFromId(b.bar);
        ASSERT_GE(index, 0);
        Rect expected;
        b.place(&expected);
        EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(index)].ownerKind, b.owner);
        EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(index)].rect, expected);
        EXPECT_EQ(lv6::GetScrollerValue(b.bar), 0);
    }
    // The cell bar stands right of the cells, the folder bar in the list.
    Rect cells, folders, bar;
    lv6::GetMediaBrowserCellRect(&cells);
    lv6::GetMediaFolderListRect(&folders);
    lv6::GetMediaBrowserBarRect(&bar);
    EXPECT_EQ(bar.left, cells.right);
    EXPECT_EQ(bar.right, lv6::GetPortBounds(WindowLayer.mediaBrowserPort).right);
    lv6::GetMediaFolderBarRect(&bar);
    EXPECT_EQ(bar, MakeRect(folders.right - 16, folders.top, folders.right, folders.bottom));

    // The setting is forced to 0 while the window is open. KeepEditingWindowsShown must then write
    // 1 from the window's real state; without this line a 1 already stored would hide a missing
    // write.
    PlayerSettings.Set(settings::EditWindowsShown, std::uint8_t{0}, lv6::kMediaBrowserShownFlag);
    authoring.KeepEditingWindowsShown();
    EXPECT_EQ(PlayerSettings.bytes[kShownFlagByte], 1);

    // Kept aside because closing sets the field to -1. The saved id is what shows that the
    // scroller itself was removed and not merely forgotten.
    const std::int16_t cellBar = lv6::SceneStrip.mediaBrowserBar;
    Open();
    EXPECT_FALSE(lv6::MediaBrowserWindowIsOpen());
    EXPECT_EQ(WindowLayer.mediaBrowserShown, 0);
    EXPECT_FALSE(lv6::ScrollerIdExists(cellBar));
    EXPECT_EQ(lv6::SceneStrip.mediaBrowserBar, -1);
    EXPECT_EQ(lv6::SceneStrip.folderListBar, -1);
    EXPECT_FALSE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuMediaBrowser));
    authoring.KeepEditingWindowsShown();
    EXPECT_EQ(PlayerSettings.bytes[kShownFlagByte], 0);

    // The close box forgets it as the menu does.
    Open();
    ASSERT_TRUE(lv6::MediaBrowserWindowIsOpen());
    // Posted to the window itself, so this close does not pass through the menu command, yet must
    // leave the same state.
    tbx::PostHostMessage(Handle(), tbx::WM_CLOSE, 0, 0);
    Drain();
    EXPECT_FALSE(lv6::MediaBrowserWindowIsOpen());
    EXPECT_EQ(lv6::SceneStrip.mediaBrowserBar, -1);
    EXPECT_EQ(lv6::SceneStrip.folderListBar, -1);
}

// One row from 380 pixels, two from 246, three below: the controls lie in
// the header, apart, the toggles in a row of their own order.
TEST_F(MediaBrowserWindowTest, TheHeaderControlsFitTheHeaderAtEveryWidth) {
    for (const int width : {520, 400, 300, 250, 200}) {
        SCOPED_TRACE(width);
        // The window is closed at this point in each pass, so the next Open takes up the new
        // rectangle. By the bounds above, 520 and 400 belong to one row, 300 and 250 to two, and
        // 200 to three.
        PlaceWindow(width, 300);
        Open();
        ASSERT_TRUE(lv6::MediaBrowserWindowIsOpen());
        Rect header;
        lv6::GetMediaBrowserHeaderRect(&header);
        const lv6::MediaBrowserHeaderLayout l = lv6::GetMediaBrowserHeaderLayout();
        std::vector<Rect> controls = {l.filterField, l.modePopup};
        controls.insert(controls.end(), l.kindToggles.begin(), l.kindToggles.end());
        for (std::size_t i = 0; i < controls.size(); ++i) {
            SCOPED_TRACE(i);
            const Rect& r = controls[i];
            EXPECT_FALSE(tbx::EmptyRect(r));
            EXPECT_GE(r.left, header.left);
            EXPECT_LE(r.right, header.right);
            EXPECT_GE(r.top, header.top);
            EXPECT_LE(r.bottom, header.bottom);
            // Starting at i + 1 compares each pair once and never a control with itself. SectRect
            // returns true only for a real overlap, so controls that merely touch pass.
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                Rect both;
                EXPECT_FALSE(tbx::SectRect(r, controls[j], &both)) << "overlaps control " << j;
            }
        }
        for (std::size_t n = 1; n < l.kindToggles.size(); ++n) EXPECT_GT(l.kindToggles[n].left, l.kindToggles[n - 1].left);
        // The field is wide enough to read a few letters.
        EXPECT_GE(l.filterField.right - l.filterField.left, 40);
        // The second command closes the window, ready for the next width.
        Open();
        ASSERT_FALSE(lv6::MediaBrowserWindowIsOpen());
    }
}

// Each toggle flips its own setting only, drawn in its new state, and the
// list drops or takes that kind's media from the top.
TEST_F(MediaBrowserWindowTest, EachKindToggleFlipsItsSettingAndRebuildsFromTheTop) {
    // Maps a toggle to the media kinds its setting covers. Toggle 0 covers kinds 1 and 11, so
    // flipping it moves two media; toggle 2 covers kind 3 alone and moves one. Toggle 8 is the one
    // that starts off, from BrowsePlainTexts in SetUp.
    const struct {
        int toggle;
        std::uint16_t kind;
        std::uint16_t alsoKind;  // the other kind the same setting covers; 0 none
    } cases[] = {{0, 1, 11}, {1, 2, 14}, {2, 3, 0}, {3, 4, 0}, {4, 5, 0},
                 {5, 6, 0},  {6, 7, 10}, {7, 8, 9},  {8, 13, 0}};
    // One media for each kind in the table, named after its number, so a kind can be looked up in
    // the shown names. That makes 13 media, of which 12 are listed at first because kind 13 is
    // hidden.
    for (const auto& c : cases) AddMedia(c.kind, "kind " + std::to_string(c.kind));
    for (const auto& c : cases)
        if (c.alsoKind) AddMedia(c.alsoKind, "kind " + std::to_string(c.alsoKind));
    Open();
    ASSERT_TRUE(lv6::MediaBrowserWindowIsOpen());
    const lv6::MediaBrowserHeaderLayout l = lv6::GetMediaBrowserHeaderLayout();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toggle);
        const bool was = lv6::IsMediaBrowserKindShown(c.toggle);
        const std::vector<std::string> before = Shown();
        // Taken before the press, to compare with the same rectangle after it.
        const std::vector<std::uint32_t> drawn = PortPixels(l.kindToggles[static_cast<std::size_t>(c.toggle)]);
        ScrollDown();
        Press(Centre(l.kindToggles[static_cast<std::size_t>(c.toggle)]));
        EXPECT_EQ(lv6::IsMediaBrowserKindShown(c.toggle), !was);
        // Holds because each case ends by pressing its toggle back: apart from the one under test,
        // the toggles are at their SetUp values, on except for 8.
        for (int other = 0; other < lv6::kMediaBrowserKindToggles; ++other) {
            if (other == c.toggle) continue;
            EXPECT_EQ(lv6::IsMediaBrowserKindShown(other), other != 8) << other;
        }
        EXPECT_NE(PortPixels(l.kindToggles[static_cast<std::size_t>(c.toggle)]), drawn);
        EXPECT_EQ(lv6::GetScrollerValue(lv6::SceneStrip.mediaBrowserBar), 0);
        EXPECT_EQ(lv6::MediaBrowserFirstRow, 0);
        // No rebuild is called here, so the press itself must have brought the list up to date.
        const std::vector<std::string> after = Shown();
        for (const std::uint16_t kind : {c.kind, c.alsoKind}) {
            if (!kind) continue;
            const std::string name = "kind " + std::to_string(kind);
            EXPECT_EQ(std::count(after.begin(), after.end(), name), was ? 0 : 1) << name;
        }
        // Positive when media left the list, negative when they joined. Toggle 0 goes from 12 to
        // 10, and 10 + 2 = 12; toggle 8 goes from 12 to 13, and 13 - 1 = 12.
        const int moved = (c.alsoKind ? 2 : 1) * (was ? 1 : -1);
        EXPECT_EQ(static_cast<int>(after.size()) + moved, static_cast<int>(before.size()));
        // Back as it was for the next case.
        Press(Centre(l.kindToggles[static_cast<std::size_t>(c.toggle)]));
        EXPECT_EQ(lv6::IsMediaBrowserKindShown(c.toggle), was);
    }
}

// Scripted answers stand in for a person choosing from the popup, and the recorded requests show
// what was offered and where.
TEST_F(MediaBrowserWindowTest, TheModePopupOffersTheModesAndWritesTheChosenOne) {
    AddMedia(1, "one");
    Open();
    ASSERT_TRUE(lv6::MediaBrowserWindowIsOpen());
    tbx::ScriptedPopupMenus menus;
    tbx::ScopedPopupMenuBackend useMenus(menus);
    const lv6::MediaBrowserHeaderLayout l = lv6::GetMediaBrowserHeaderLayout();
    // Chosen mode, then what the setting holds after the press.
    const struct {
        // Zero stands for a cancelled popup, so the mode stays what the step before left: after
        // choosing 2, the cancelled step still expects 2. The order of the steps therefore
        // matters.
        int choice;
        std::int16_t mode;
    } steps[] = {{2, 2}, {0, 2}, {4, 4}, {3, 3}, {1, 1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.choice);
        ScrollDown();
        // Queued before the press, because the popup opens and needs its answer while the press is
        // being handled.
        menus.QueueChoice(s.choice);
        Press(Centre(l.modePopup));
        EXPECT_EQ(PlayerSettings.Get(settings::MediaBrowserMode), s.mode);
        // A cancelled popup leaves the scroll alone.
        EXPECT_EQ(lv6::GetScrollerValue(lv6::SceneStrip.mediaBrowserBar), s.choice ? 0 : 4);
    }
    // The cancelled step counts as well: the popup was opened even though nothing was chosen.
    ASSERT_EQ(menus.requests.size(), std::size(steps));
    std::vector<std::string> texts;
    for (const tbx::MenuEntry& e : menus.requests[0].entries) texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"List", "Grid", "Grid with names", "Grid without names"}));
    const Rect client = tbx::GetHostClientScreenRect(Handle());
    // The popup hangs from the control's bottom left corner, given in screen coordinates, hence
    // the client origin added to the layout's rectangle.
    EXPECT_EQ(menus.requests[0].where, (Point{static_cast<std::int16_t>(client.top + l.modePopup.bottom),
                                              static_cast<std::int16_t>(client.left + l.modePopup.left)}));
    // The popup names the mode it holds: a mode of no entry is the last.
    EXPECT_EQ(lv6::MediaBrowserModeEntry(1), 2);
    EXPECT_EQ(lv6::MediaBrowserModeEntry(3), 4);
    // One value below the modes and one above them: both fall to the same last entry.
    EXPECT_EQ(lv6::MediaBrowserModeEntry(0), 5);
    EXPECT_EQ(lv6::MediaBrowserModeEntry(9), 5);
}

// Each step types into a scripted edit box and ends it in a different way. Return and Tab store
// the text, Escape drops it, so after "dog" with Escape the filter is still "cat".
TEST_F(MediaBrowserWindowTest, TheFilterFieldWritesTheFilterAndKeepsOnlyMatchingMedia) {
    for (const char* name : {"Cat", "Dog", "Bobcat"}) AddMedia(1, name);
    PlayerSettings.Set(settings::MediaBrowserFilter, "o");
    Open();
    ASSERT_TRUE(lv6::MediaBrowserWindowIsOpen());
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend useBoxes(boxes);
    const lv6::MediaBrowserHeaderLayout l = lv6::GetMediaBrowserHeaderLayout();
    const struct {
        const char* typed;
        tbx::EditBoxEnding ending;
        const char* filter;
        // The match ignores case and may lie anywhere in the name: "cat" keeps both Cat and
        // Bobcat. An empty filter keeps all three, in media order.
        std::vector<std::string> shown;
    } steps[] = {{"cat", tbx::EditBoxEnding::Return, "cat", {"Cat", "Bobcat"}},
                 {"dog", tbx::EditBoxEnding::Escape, "cat", {"Cat", "Bobcat"}},
                 {"", tbx::EditBoxEnding::Tab, "", {"Cat", "Dog", "Bobcat"}}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        boxes.QueueAnswer(s.typed, s.ending);
        Press(Centre(l.filterField));
        EXPECT_EQ(PlayerSettings.Get(settings::MediaBrowserFilter), s.filter);
        // Builds the list from the stored filter before Shown reads it, so this step checks what
        // the filter keeps and not when the window rebuilds.
        lv6::BuildMediaBrowserList();
        EXPECT_EQ(Shown(), s.shown);
    }
    ASSERT_EQ(boxes.requests.size(), std::size(steps));
    // The box stands over the field and starts from the filter it holds.
    EXPECT_EQ(boxes.requests[0].rect, l.filterField);
    EXPECT_EQ(boxes.requests[0].text, "o");
    // The second box starts from what the first one stored, not from the filter the window opened
    // with.
    EXPECT_EQ(boxes.requests[1].text, "cat");
    EXPECT_EQ(boxes.requests[0].maxLength, 255u);
}

// List mode: rows 0, 1 and 2 show media 0, 1 and 2.
TEST_F(MediaBrowserWindowTest, APressSelectsTheCellsMediaShiftAddsAndThePaletteShowsIt) {
    for (const char* name : {"first", "second", "third"}) AddMedia(1, name);
    AddMedia(3, "sound");
    // Set before the palette opens, with only the third section open.
    lv6::Palette().sectionOpen = {0, 0, 1, 0, 0, 0};
    lv6::EditorCommand(lv6::kMenuPalette);
    Open();
    ASSERT_TRUE(lv6::MediaBrowserWindowIsOpen());
    ASSERT_EQ(lv6::MediaBrowserList.last, 3);
    EXPECT_EQ(lv6::PaletteMediaSection().layout.kind, -1);
    // Only rows 0 to 3 hold media, so row 5 is empty space.
    const Rect below = CellRect(5);
    // Each step starts from the selection the one before left. Shift on a media already selected
    // keeps it instead of removing it, and a plain press on one of several leaves that one alone.
    // Below the cells, shift keeps the selection while a plain press clears it, and the palette
    // kind becomes -1. With kinds 1 and 3 both selected the palette stays on 1.
    const struct {
        Point where;
        bool shift;
        std::vector<int> selected;
        std::int16_t paletteKind;
    } steps[] = {{Centre(CellRect(1)), false, {1}, 1},
                 {Centre(CellRect(3)), true, {1, 3}, 1},
                 {Centre(CellRect(3)), true, {1, 3}, 1},
                 {Centre(CellRect(3)), false, {3}, 3},
                 {Centre(CellRect(0)), false, {0}, 1},
                 {Centre(below), true, {0}, 1},
                 {Centre(below), false, {}, -1}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        Press(steps[i].where, steps[i].shift);
        EXPECT_EQ(Selected(), steps[i].selected);
        EXPECT_EQ(lv6::PaletteMediaSection().layout.kind, steps[i].paletteKind);
    }
    // The selected row is drawn apart from the others.
    Press(Centre(CellRect(1)));
    // Both rows are sampled at the same offset, so the comparison is between matching places of a
    // selected and an unselected row.
    const Rect r1 = CellRect(1), r2 = CellRect(2);
    EXPECT_NE(palettefix::At(WindowLayer.mediaBrowserPort->pixMap, r1.right - 5, r1.top + 5),
              palettefix::At(WindowLayer.mediaBrowserPort->pixMap, r2.right - 5, r2.top + 5));
}

// Show Picture, Show Table and Show Uses are offered only where they can
// act on the media a press selected: a picture, a database, any media.
TEST_F(MediaBrowserWindowTest, TheMediaItemsFollowWhatAPressSelected) {
    // The returned index doubles as the row to press: the five media share the current folder and
    // no filter is set, so row and index agree.
    const std::int16_t picture = AddMedia(lv6::kMediaImage, "picture");
    const std::int16_t grid = AddMedia(lv6::kMediaAnimatedImage, "grid");
    const std::int16_t effect = AddMedia(lv6::kMediaEffect, "effect");
    const std::int16_t text = AddMedia(lv6::kMediaText, "text");
    const std::int16_t table = AddMedia(lv6::kMediaDatabase, "table");
    Open();
    ASSERT_EQ(lv6::MediaBrowserList.last, 4);
    const auto enabled = [this](std::int32_t item) { return tbx::IsHostMenuItemEnabled(frame.Frame(), item); };
    struct Case {
        const char* what;
        int row;  // -1: a press below the cells, which selects nothing
        bool picture, table, uses;
    };
    const Case cases[] = {
        {"a picture", picture, true, false, true},    {"an effect", effect, false, false, true},
        {"a frame grid", grid, true, false, true},    {"a text", text, false, false, true},
        {"a database", table, false, true, true},     {"nothing", -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows 0 to 4 are filled; row 7 stands in for a press that hits no media and must turn all
        // three items off.
        Press(Centre(CellRect(c.row < 0 ? 7 : c.row)));
        EXPECT_EQ(Selected(), c.row < 0 ? std::vector<int>{} : std::vector<int>{c.row});
        EXPECT_EQ(enabled(lv6::kMenuShowPicture), c.picture);
        EXPECT_EQ(enabled(lv6::kMenuShowTable), c.table);
        EXPECT_EQ(enabled(lv6::kMenuShowUses), c.uses);
    }
}

// With the browser in front, Edit > Select All and Ctrl+A typed there
// select every media it lists and no other (not one of another folder,
// selected before); a plain A selects nothing. The Media items follow.
TEST_F(MediaBrowserWindowTest, SelectAllSelectsEveryMediaTheBrowserLists) {
    const std::int16_t picture = AddMedia(lv6::kMediaImage, "picture");
    const std::int16_t table = AddMedia(lv6::kMediaDatabase, "table");
    const std::int16_t sound = AddMedia(lv6::kMediaSound, "sound");
    // Put in folder 1 while the browser lists folder 0, so it exists but is not listed.
    const std::int16_t elsewhere = AddMedia(lv6::kMediaImage, "elsewhere", 1);
    Open();
    ASSERT_EQ(Shown(), (std::vector<std::string>{"picture", "table", "sound"}));
    ASSERT_TRUE(lv6::IsMediaBrowserFront());
    const std::vector<int> listed = {picture, table, sound};
    // Writes the selection flags directly, with no press to refresh the menus, so it has to call
    // UpdateMenus itself. Passing -1 matches no index and clears the selection.
    const auto selectOnly = [](std::int16_t only) {
        for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex; ++i)
            lv6::MediaListAt(i).SetBrowserSelected(i == only ? 1 : 0);
        lv6::UpdateMenus();
    };
    const auto enabled = [this](std::int32_t item) { return tbx::IsHostMenuItemEnabled(frame.Frame(), item); };

    // Starts with the unlisted media selected, so Select All has to clear it as well as select the
    // three listed ones.
    selectOnly(elsewhere);
    EXPECT_TRUE(enabled(lv6::kMenuSelectAll));
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuSelectAll));
    Drain();
    EXPECT_EQ(Selected(), listed);

    // The keys go through the editor's loop.
    const auto type = [](tbx::LPARAM held) {
        // The argument held carries the modifier state: 0 for a plain A, kKeyControlFlag for
        // Ctrl+A.
        tbx::PostHostMessage(Handle(), tbx::WM_KEYDOWN, 'A', tbx::KeyDownLParam({'A', false}, false, held));
        tbx::MSG m;
        // Messages are passed to DispatchEditorMessage one by one instead of using Drain, since
        // the shortcut is handled there. The limit of 200 keeps the test from hanging if messages
        // keep arriving.
        for (int i = 0; i < 200 && tbx::PeekHostMessage(&m, true); ++i) lv6::DispatchEditorMessage(m);
    };
    selectOnly(-1);
    EXPECT_FALSE(enabled(lv6::kMenuShowUses));
    type(0);
    EXPECT_EQ(Selected(), std::vector<int>{});
    type(tbx::kKeyControlFlag);
    EXPECT_EQ(Selected(), listed);
    EXPECT_TRUE(enabled(lv6::kMenuShowUses));
    EXPECT_TRUE(enabled(lv6::kMenuShowPicture));
}

// Two folders with one media each, so the listed name tells which folder is current.
TEST_F(MediaBrowserWindowTest, AFolderRowBecomesTheCurrentFolder) {
    for (const char* name : {"Backgrounds", "Sounds"}) {
        lv6::MediaFolderRecord* folder = lv6::AddMediaFolder();
        ASSERT_NE(folder, nullptr);
        folder->SetName(name);
    }
    // Leaves exactly one folder current, the first, whatever the flags were after adding.
    for (std::int16_t i = 0; i < lv6::MediaFolderListCount(); ++i) lv6::MediaFolderListAt(i).SetIsCurrent(i == 0);
    AddMedia(1, "sky", 0);
    AddMedia(3, "bell", 1);
    Open();
    ASSERT_TRUE(lv6::MediaBrowserWindowIsOpen());
    lv6::BuildMediaBrowserList();
    EXPECT_EQ(Shown(), std::vector<std::string>{"sky"});
    Rect list;
    lv6::GetMediaFolderListRect(&list);
    // Folder rows are 18 pixels high, and adding 9 aims at a row's middle: 9 is row 0, 27 row 1
    // and 45 row 2. With two folders row 2 is empty, so that press changes neither the folder nor
    // the scroll, which stays at the 4 set by ScrollDown.
    const struct {
        int v;  // from the list's top
        std::int16_t current;
        std::vector<std::string> shown;
        std::int32_t scroll;  // the cells' bar after the press
    } steps[] = {{18 + 9, 1, {"bell"}, 0}, {9, 0, {"sky"}, 0}, {2 * 18 + 9, 0, {"sky"}, 4}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.v);
        ScrollDown();
        Press(Point{static_cast<std::int16_t>(list.top + s.v), static_cast<std::int16_t>(list.left + 40)});
        EXPECT_EQ(lv6::CurrentMediaFolderIndex(), s.current);
        // With two folders, 1 - current is the other one: its flag must have been cleared, not
        // just the new one set.
        EXPECT_EQ(lv6::MediaFolderListAt(static_cast<std::int16_t>(1 - s.current)).IsCurrent(), 0);
        EXPECT_EQ(lv6::GetScrollerValue(lv6::SceneStrip.mediaBrowserBar), s.scroll);
        lv6::BuildMediaBrowserList();
        EXPECT_EQ(Shown(), s.shown);
    }
}

// The bars' lower arrows, held for two reads: the cells start two rows
// down, and a folder row then names the folder two further down.
TEST_F(MediaBrowserWindowTest, TheBarsScrollTheCellsAndTheFoldersAndAFolderRowFollowsTheScroll) {
    // Enough media and folders that both bars have a range of more than two rows, which the
    // asserts below confirm before the arrows are used.
    for (int i = 0; i < 30; ++i) AddMedia(1, "media " + std::to_string(i));
    for (int i = 0; i < 25; ++i) ASSERT_NE(lv6::AddMediaFolder(), nullptr);
    for (std::int16_t i = 0; i < lv6::MediaFolderListCount(); ++i) lv6::MediaFolderListAt(i).SetIsCurrent(i == 0);
    Open();
    ASSERT_TRUE(lv6::MediaBrowserWindowIsOpen());
    ASSERT_GT(lv6::GetScrollerMax(lv6::SceneStrip.mediaBrowserBar), 2);
    ASSERT_GT(lv6::GetScrollerMax(lv6::SceneStrip.folderListBar), 2);
    Rect cells;
    lv6::GetMediaBrowserCellRect(&cells);
    const Point firstCell{static_cast<std::int16_t>(cells.top + 5), static_cast<std::int16_t>(cells.left + 5)};
    EXPECT_EQ(lv6::MediaBrowserEntryAt(firstCell), 0);

    Rect bar;
    lv6::GetMediaBrowserBarRect(&bar);
    // The button reads as held for two polls and then as released, which ends the arrow's repeat.
    // The count of reads is put back to 0 because earlier presses may have used some.
    user_.held = 2;
    user_.reads = 0;
    // Eight pixels in from the bottom and left edges lies on the bar's lower arrow.
    Press(Point{static_cast<std::int16_t>(bar.bottom - 8), static_cast<std::int16_t>(bar.left + 8)});
    const std::int32_t rows = lv6::GetScrollerValue(lv6::SceneStrip.mediaBrowserBar);
    EXPECT_GT(rows, 0);
    EXPECT_EQ(lv6::MediaBrowserFirstRow, rows);
    // The same point on screen now names a later entry: with two rows scrolled, entry 2 instead of
    // 0.
    EXPECT_EQ(lv6::MediaBrowserEntryAt(firstCell), rows);
    // The press on the top row now selects that row's media.
    Press(firstCell);
    EXPECT_EQ(Selected(), std::vector<int>{rows});

    // Folders made while the window is open reach the folder bar's range
    // at its next drawing.
    const std::int32_t most = lv6::GetScrollerMax(lv6::SceneStrip.folderListBar);
    for (int i = 0; i < 3; ++i) ASSERT_NE(lv6::AddMediaFolder(), nullptr);
    // The new maximum is worked out while drawing, so without this call the bar would still have
    // the old range. One folder takes one row, hence three more.
    lv6::DrawMediaBrowserWindow();
    EXPECT_EQ(lv6::GetScrollerMax(lv6::SceneStrip.folderListBar), most + 3);
    // Makes folder 0 current again, so the last check can only be met by the press that follows.
    for (std::int16_t i = 0; i < lv6::MediaFolderListCount(); ++i) lv6::MediaFolderListAt(i).SetIsCurrent(i == 0);

    lv6::GetMediaFolderBarRect(&bar);
    user_.held = 2;
    user_.reads = 0;
    Press(Point{static_cast<std::int16_t>(bar.bottom - 8), static_cast<std::int16_t>(bar.left + 8)});
    const std::int32_t folders = lv6::GetScrollerValue(lv6::SceneStrip.folderListBar);
    EXPECT_GT(folders, 0);
    Rect list;
    lv6::GetMediaFolderListRect(&list);
    // The middle of the second visible row. With the list scrolled by two, that row is folder 2 +
    // 1 = 3.
    Press(Point{static_cast<std::int16_t>(list.top + 18 + 9), static_cast<std::int16_t>(list.left + 30)});
    EXPECT_EQ(lv6::CurrentMediaFolderIndex(), folders + 1);
}

// Sized by the person: the header takes two rows and the bars follow the
// new edges.
TEST_F(MediaBrowserWindowTest, ASizedWindowMovesItsBarsToTheNewEdges) {
    for (int i = 0; i < 30; ++i) AddMedia(1, "media " + std::to_string(i));
    Open();
    ASSERT_TRUE(lv6::MediaBrowserWindowIsOpen());
    ASSERT_EQ(lv6::GetMediaBrowserLayout(), 1);
    // Noted before sizing, for comparison with the range of the smaller window.
    const std::int32_t before = lv6::GetScrollerMax(lv6::SceneStrip.mediaBrowserBar);
    frame.SizeWindow(WindowLayer.mediaBrowserWindow, 330, 200);
    Drain();
    EXPECT_EQ(lv6::GetMediaBrowserLayout(), 2);
    const struct {
        std::int16_t bar;
        void (*place)(Rect*);
    } bars[] = {{lv6::SceneStrip.mediaBrowserBar, lv6::GetMediaBrowserBarRect},
                {lv6::SceneStrip.folderListBar, lv6::GetMediaFolderBarRect}};
    // Read after sizing, so the bars are held against the new bottom edge. The scroller table is
    // checked as well as the layout functions, because the layout could be right while the bars
    // stayed where they were.
    const Rect port = lv6::GetPortBounds(WindowLayer.mediaBrowserPort);
    for (const auto& b : bars) {
        Rect expected;
        b.place(&expected);
        EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(lv6::ScrollerIndexFromId(b.bar))].rect, expected);
        EXPECT_EQ(expected.bottom, port.bottom);
    }
    // Fewer rows show: more to scroll.
    EXPECT_GT(lv6::GetScrollerMax(lv6::SceneStrip.mediaBrowserBar), before);
}

}  // namespace
}  // namespace media_browser_window_test
