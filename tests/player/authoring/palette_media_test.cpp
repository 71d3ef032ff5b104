// Section 2 of the palette, the media selected in the media browser (the
// browser is faked through the authoring services): the kind box's height
// and the section's against the palette's, the loading flags shared by the
// selected media, the controls each kind shows on or off, what shows with
// nothing selected, and one press per kind of control, changing the media
// and undone.
#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/palette/section_media.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/model/interface_resources.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/skin_controls.h"
#include "player/model/snapshot_files.h"
#include "player/model/variables.h"
#include "player/shell/editor_frame.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/text.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"

namespace palette_media_test {
namespace {

using lv6::MediaRecord;
using lv6::Palette;
using lv6::PaletteMediaFlags;
using lv6::PaletteMediaSection;
using lv6::PlayerSettings;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

// The media browser is open while `open` is set.
class BrowserServices final : public lv6::EditorAuthoringServices {
public:
    // The base class brings the rest of the editor's services, so this one answer is faked. A test
    // flips `open` and then redraws or refreshes the flags to see the palette with the browser
    // shut.
    bool IsMediaBrowserOpen() override { return open; }
    bool open = true;
};

using MediaUser = palettefix::PaletteUser;

// The pixels come out row by row with the top byte masked off, so two lists compare equal on
// colour alone. The offsets move the reading place but not the rectangle: a cell at (0, 0) can be
// read where it was drawn on the palette, and both lists have the same order and length.
std::vector<std::uint32_t> PixelsOf(const tbx::PixMap* pixels, const Rect& r, int dh = 0, int dv = 0) {
    std::vector<std::uint32_t> out;
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < r.right; ++h) out.push_back(tbx::ReadPixel(pixels, h + dh, v + dv) & 0xFFFFFF);
    return out;
}

// Opens the palette on its media section and gives the tests ways to fill the media list, read the
// palette's offscreen and press on it. A test changes records, calls Redraw, then reads Layout()
// or pixels: both show the state at the last redraw, not the records as they stand now.
class PaletteMediaTest : public palettefix::PaletteFrameTest {
protected:
    void SetUp() override {
        PaletteFrameTest::SetUp();
        // A failed ASSERT in the base SetUp leaves that function alone, so it has to be asked for
        // here before going on with a frame or document that may not exist.
        if (HasFatalFailure()) return;
        // A plain background: what a section leaves undrawn is one colour.
        lv6::Interface.patternUsed = false;
        // Snapshots go under the test's own directory, since the press tests write and restore
        // real ones.
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
        // Only section 2 open.
        Palette().sectionOpen = {0, 0, 1, 0, 0, 0};
        // The document must count as open and the section flags must be in place before the menu
        // command, as the palette is built from them. Drain then delivers the window messages that
        // the opening posted.
        lv6::DocumentOpen = 1;
        lv6::EditorCommand(lv6::kMenuPalette);
        Drain();
        ASSERT_NE(Palette().port, nullptr);
    }
    static void Redraw() { lv6::RedrawPaletteRect(Rect{}, 1); }
    // A reference to the section's own layout, so one kept across a Redraw shows the new places.
    static const lv6::PaletteMediaLayout& Layout() { return PaletteMediaSection().layout; }

    // A media of the kind, selected in the browser or not: its index.
    static std::int16_t AddMedia(std::uint16_t kind, std::uint8_t selected = 1) {
        // The first media after ClearMedia gets index 0 and id 100. Clear comes before the setters
        // because ClearMedia just lowers the last index, and the slot may still hold the previous
        // case's bytes. Frame 1 is the start value that the frame toggle cases count on.
        const std::int16_t index = ++TheScenario.LastMediaIndex;
        MediaRecord& media = lv6::MediaListAt(index);
        media.Clear();
        media.SetId(static_cast<std::uint16_t>(100 + index));
        media.SetKind(kind);
        media.SetName("media " + std::to_string(index));
        media.SetBrowserSelected(selected);
        media.SetImageFrame(1);
        media.SetVariableId(-1);
        return index;
    }
    // An object of the screen shows the media: it is in use.
    void UseMedia(std::int16_t index) const {
        // The object names its media by id, not by index, so the media must have been added first.
        // The ASSERT below ends this helper but not the test that called it.
        lv6::ObjectRecord* object =
            lv6::AddObjectRecord(static_cast<std::uint16_t>(screenId_), MakeRect(0, 0, 10, 10), false, false);
        ASSERT_NE(object, nullptr);
        object->SetMediaId(lv6::MediaListAt(index).Id());
    }
    // The objects must go along with the media. Ids start again at 100, so an object left from a
    // "used" case would make the next case's first media count as used too, and its idle row would
    // never show.
    static void ClearMedia() {
        TheScenario.LastMediaIndex = -1;
        lv6::DisposeObjectList();
        lv6::InitObjectList(true);
    }

    static std::vector<std::uint32_t> Pixels(const Rect& r) { return PixelsOf(Palette().offscreen.pixMap(), r); }
    // An empty rectangle gives false, so a layout place that collapsed to nothing can't pass as
    // blank. The check relies on SetUp turning the background pattern off.
    static bool Uniform(const Rect& r) {
        const std::vector<std::uint32_t> p = Pixels(r);
        for (const std::uint32_t c : p)
            if (c != p.front()) return false;
        return !p.empty();
    }

    // Whether the skinned control drawn at `control` shows its on cell (1),
    // its off cell (0) or neither (-1). Its pixels that do not depend on
    // what lies below (the same over black and over white) are compared
    // with the cell drawn alone.
    static int Shown(const Rect& control, int skinKind, const std::function<void(const Rect*, std::int16_t)>& draw) {
        // One cell's size is taken from the loaded skin, so the comparison covers the control's
        // picture and not the caption beside it.
        const Rect& bounds = lv6::Interface.skins[static_cast<std::size_t>(skinKind)].bounds;
        const Rect cell = MakeRect(0, 0, lv6::SkinCellWidth(skinKind), bounds.bottom - bounds.top);
        std::array<std::vector<std::uint32_t>, 2> cells;
        // Marks the pixels that can be compared. It starts all true and is narrowed by both cells
        // in turn, so a pixel stays in when neither the on nor the off picture lets the ground
        // through there.
        std::vector<bool> fixed(static_cast<std::size_t>(cell.right * cell.bottom), true);
        for (const int on : {0, 1}) {
            std::array<std::vector<std::uint32_t>, 2> over;
            // The lowest bit of the two grounds picks the slot below: black gives `over[0]`, white
            // gives `over[1]`.
            for (const std::uint32_t ground : {0xFF000000u, 0xFFFFFFFFu}) {
                lv6::Offscreen scratch;
                EXPECT_TRUE(lv6::NewOffscreen(scratch, cell, 32));
                tbx::FillPixMap(scratch.pixMap(), ground);
                tbx::GWorldPtr keptWorld = nullptr;
                tbx::GDHandle keptDevice = nullptr;
                // The drawing calls go to the current world, so it is switched to the scratch one
                // and put back before the pixels are read. Without that, later drawing would land
                // in a world that has been disposed of.
                tbx::GetGWorld(&keptWorld, &keptDevice);
                tbx::SetGWorld(scratch.world, nullptr);
                // The skin calls take 2 as their on state and 0 as off; the results are filed
                // under 1 and 0.
                draw(&cell, static_cast<std::int16_t>(on ? 2 : 0));
                tbx::SetGWorld(keptWorld, keptDevice);
                over[ground & 1] = PixelsOf(scratch.pixMap(), cell);
                lv6::DisposeOffscreen(scratch);
            }
            // A pixel that differs between the grounds is see-through or blended, and on the
            // palette it would depend on the background there. Once those are out, the black
            // version can stand for the cell.
            for (std::size_t i = 0; i < fixed.size(); ++i) fixed[i] = fixed[i] && over[0][i] == over[1][i];
            cells[static_cast<std::size_t>(on)] = over[0];
        }
        const std::vector<std::uint32_t> shown =
            PixelsOf(Palette().offscreen.pixMap(), cell, control.left, control.top);
        // Both guesses start true and a single differing pixel rules one out. If both fall,
        // something else or nothing is drawn at that place, and the answer is -1.
        bool asOff = true, asOn = true, distinct = false;
        for (std::size_t i = 0; i < fixed.size(); ++i) {
            if (!fixed[i]) continue;
            asOff = asOff && shown[i] == cells[0][i];
            asOn = asOn && shown[i] == cells[1][i];
            distinct = distinct || cells[0][i] != cells[1][i];
        }
        // If the cells were the same in all compared pixels, or no pixel were left to compare,
        // both guesses would survive and the control would wrongly read as on.
        EXPECT_TRUE(distinct) << "the two cells look alike";
        return asOn ? 1 : (asOff ? 0 : -1);
    }
    static int CheckBoxShown(const Rect& box) {
        return Shown(box, lv6::kSkinCheckBox, [](const Rect* r, std::int16_t s) { lv6::DrawSkinToggle(r, s, "", 0); });
    }
    static int RadioShown(const Rect& box) {
        return Shown(box, lv6::kSkinRadioButton,
                     [](const Rect* r, std::int16_t s) { lv6::DrawSkinRadioButton(r, s, "", 0); });
    }
    static int FrameToggleShown(std::size_t n) {
        // The five toggles carry pictures 62 to 66 in order. The picture is part of what is
        // compared, so a toggle drawn with its neighbour's picture gives -1.
        const auto icon = static_cast<std::int16_t>(62 + n);
        return Shown(Layout().frameToggles[n], lv6::kSkinPictureCheckBox,
                     [icon](const Rect* r, std::int16_t s) { lv6::DrawSkinIconToggle(r, s, icon); });
    }

    // A press at the middle of an offscreen rectangle, through the window.
    static void Press(const Rect& r) {
        // Layout rectangles are in offscreen coordinates, so the scroll comes off the vertical to
        // give the window's. Point takes the vertical first: a control at (25, 100, 236, 116) with
        // a scroll of 30 is pressed at v 78, h 130.
        lv6::PalettePress(tbx::Point{static_cast<std::int16_t>((r.top + r.bottom) / 2 - Palette().scroll),
                                     static_cast<std::int16_t>((r.left + r.right) / 2)});
    }

    // The base SetUp asks for this after the whole object is built, so the call reaches this
    // override and `browser` exists by then.
    lv6::AuthoringServices& Services() override { return browser; }

    BrowserServices browser;
    // The user must be declared before the scoped backend that refers to it: members are built in
    // this order and destroyed in reverse, so the backend lets go while the user still exists.
    MediaUser user_;
    tbx::ScopedUserBackend useUser_{user_};
};

// Each kind is tried used and unused. An unused sound (kind 3, height 67) gives a section of 210 +
// 67 + 16 = 293. The loading box starts 15 below the kind box and comes to 108 high, or 124 with
// the idle row.
TEST_F(PaletteMediaTest, TheKindBoxTakesItsKindsHeightAndTheSectionEndsSevenBelowTheLoadingBox) {
    // The kind box heights by kind; -1 nothing selected.
    struct Case {
        std::int16_t kind;
        int height;
    };
    // Kinds 12 and 14 have no settings of their own and get the same 10 pixels as an empty
    // selection.
    const std::vector<Case> cases = {{-1, 10}, {1, 80},  {2, 70},  {3, 67},  {4, 89}, {5, 67}, {6, 60}, {7, 67},
                                     {8, 153}, {9, 132}, {10, 67}, {11, 99}, {12, 10}, {14, 10}};
    for (const Case& c : cases) {
        for (const bool used : {true, false}) {
            // With no media there is nothing to be unused, so -1 runs once.
            if (c.kind == -1 && !used) continue;
            SCOPED_TRACE(std::to_string(c.kind) + (used ? " used" : " unused"));
            ClearMedia();
            if (c.kind != -1) {
                const std::int16_t index = AddMedia(static_cast<std::uint16_t>(c.kind));
                if (used) UseMedia(index);
            }
            Redraw();
            // The extra 16 pixels are one more row in the loading box, for a selected media that
            // no object shows.
            const bool idle = c.kind != -1 && !used;
            const Rect section = lv6::GetPaletteSectionRect(2, true);
            const lv6::PaletteMediaLayout& l = Layout();
            EXPECT_EQ(l.section, section);
            EXPECT_EQ(section.bottom - section.top, 210 + c.height + (idle ? 16 : 0));
            EXPECT_EQ(l.kindBox, MakeRect(5, section.top + 80, 241, section.top + 80 + c.height));
            EXPECT_EQ(l.loadingBox.top, section.top + 95 + c.height);
            EXPECT_EQ(l.loadingBox.bottom + 7, section.bottom);
            EXPECT_EQ(l.idleRow, idle);
            // The idle-media box shows its check box only in the taller box.
            EXPECT_EQ(CheckBoxShown(l.idleMediaBox), idle ? 0 : -1);
        }
    }
    // A text's third row sits 3 pixels lower than any other kind's.
    ClearMedia();
    AddMedia(lv6::kMediaText);
    Redraw();
    // The kind box's top doesn't depend on the kind, so the movie layout worked out from the same
    // section rectangle can be measured from the same `k`.
    const int k = Layout().kindBox.top;
    EXPECT_EQ(Layout().rowC, MakeRect(25, k + 47, 236, k + 63));
    EXPECT_EQ(lv6::ComputePaletteMediaLayout(Layout().section, lv6::kMediaMovie, false).rowC,
              MakeRect(25, k + 44, 236, k + 60));
}

// The flags are worked out without a redraw. The cache flag goes by the delay and not by the
// switches: in the second case the other five drop to 0 because one media lacks them, yet the
// cache stays on, as both delays are nonzero, and the last delay, 4, is the one reported.
TEST_F(PaletteMediaTest, TheLoadingFlagsAreSetOnlyWhenEverySelectedMediaHasTheSetting) {
    struct Media {
        std::uint8_t selected;
        bool settings;  // every loading setting on, else off
        std::uint32_t delay;
    };
    struct Case {
        const char* what;
        std::vector<Media> media;
        bool browserOpen;
        PaletteMediaFlags want;
    };
    const PaletteMediaFlags none{};
    // The third flag is the cache, so this holds for a nonzero delay; the case with a last delay
    // of 0 is spelled out instead.
    const auto all = [](std::int32_t delay) { return PaletteMediaFlags{1, 1, 1, 1, 1, 1, delay}; };
    const std::vector<Case> cases = {
        {"two with every setting: the last one's delay", {{1, true, 3}, {1, true, 5}}, true, all(5)},
        {"one without any", {{1, true, 3}, {1, false, 4}}, true, {0, 0, 1, 0, 0, 0, 4}},
        {"the last delay 0: no cache", {{1, true, 3}, {1, true, 0}}, true, {1, 1, 0, 1, 1, 1, 0}},
        {"an unselected one does not count", {{1, true, 2}, {0, false, 0}}, true, all(2)},
        {"only a selected flag of 1 counts", {{2, false, 0}, {1, true, 7}}, true, all(7)},
        {"nothing selected", {{0, true, 3}}, true, none},
        {"no browser", {{1, true, 3}}, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMedia();
        for (const Media& m : c.media) {
            MediaRecord& media = lv6::MediaListAt(AddMedia(lv6::kMediaMovie, m.selected));
            const std::uint8_t on = m.settings ? 1 : 0;
            media.SetStreaming(on);
            // Stored as 2 and expected back as 1, which shows that the flag is a yes or no and not
            // a copy of the record's value.
            media.SetForceReload(on * 2u);
            media.SetStartupDownload(on);
            media.SetKeepExternal(on);
            media.SetEditorFlag(on);
            media.SetCacheDelay(m.delay);
        }
        browser.open = c.browserOpen;
        lv6::RefreshPaletteMediaFlags();
        EXPECT_EQ(PaletteMediaSection().flags, c.want);
    }
}

TEST_F(PaletteMediaTest, EachKindShowsItsSettingsOnOrOff) {
    // An image shows only the toggle of its frame; none for 0 or 6.
    const std::int16_t image = AddMedia(lv6::kMediaImage);
    UseMedia(image);
    // Frame 3 lights toggle 2, since toggles count from 0 and frames from 1. Frames 0 and 6 lie
    // just outside the five and light none. Alpha goes on with frame 3 alone, so row A is seen
    // both ways in the same loop.
    for (const std::uint16_t frame : {3, 0, 6, 5}) {
        SCOPED_TRACE(frame);
        lv6::MediaListAt(image).SetImageFrame(frame);
        lv6::MediaListAt(image).SetUseAlpha(frame == 3 ? 1 : 0);
        Redraw();
        for (std::size_t n = 0; n < 5; ++n) EXPECT_EQ(FrameToggleShown(n), frame == n + 1 ? 1 : 0) << n;
        EXPECT_EQ(CheckBoxShown(Layout().rowA), frame == 3 ? 1 : 0);
        // Not a strip.
        EXPECT_EQ(CheckBoxShown(Layout().rowE), 0);
    }

    // A slider whose flag is 0 is vertical; any other value horizontal.
    ClearMedia();
    UseMedia(AddMedia(lv6::kMediaSlider));
    // 5 stands for a nonzero value other than 1, so a test for exactly 1 would fail here.
    for (const std::uint8_t mode : {0, 5}) {
        lv6::MediaListAt(0).SetCheckMode(mode);
        Redraw();
        EXPECT_EQ(RadioShown(Layout().verticalRadio), mode == 0 ? 1 : 0) << int{mode};
        EXPECT_EQ(RadioShown(Layout().horizontalRadio), mode == 0 ? 0 : 1) << int{mode};
    }

    // A movie's rows, one setting each; the strip's last row is on.
    ClearMedia();
    UseMedia(AddMedia(lv6::kMediaMovie));
    MediaRecord& movie = lv6::MediaListAt(0);
    // Two of the four settings are on, in alternate rows, so a row wired to its neighbour's
    // setting would show up.
    movie.SetController(1);
    movie.SetPosterOnly(1);
    Redraw();
    EXPECT_EQ(CheckBoxShown(Layout().rowA), 0);
    EXPECT_EQ(CheckBoxShown(Layout().rowB), 1);
    EXPECT_EQ(CheckBoxShown(Layout().rowC), 0);
    EXPECT_EQ(CheckBoxShown(Layout().rowD), 1);
    ClearMedia();
    UseMedia(AddMedia(lv6::kMediaAnimatedImage));
    Redraw();
    // No setting was made on this record: the box is on because of the media's kind. The image
    // above shows its own strip box off for the same reason.
    EXPECT_EQ(CheckBoxShown(Layout().rowF), 1);
    EXPECT_EQ(PaletteMediaSection().kindList, 311);
}

TEST_F(PaletteMediaTest, WithNothingSelectedTheKindBoxAndTheCacheFieldStayEmpty) {
    // A selected media with every loading setting, not used.
    const std::int16_t index = AddMedia(lv6::kMediaSound);
    MediaRecord& sound = lv6::MediaListAt(index);
    sound.SetStreaming(1);
    sound.SetCacheDelay(3);
    Redraw();
    // Titled entry 1 of list 303, and nothing inside its 67 rows.
    const lv6::PaletteMediaLayout& l = Layout();
    // The kind's text list is 300 plus the kind, here 3, and its entry 1 is the title.
    EXPECT_EQ(PaletteMediaSection().kindList, 303);
    EXPECT_EQ(l.kindBox.bottom - l.kindBox.top, 67);
    // The title sits across the box's top edge, so the strip checked runs from 8 pixels above the
    // edge to 1 below it.
    const Rect title = MakeRect(l.kindBox.left + 8, l.kindBox.top - 8, l.kindBox.left + 60, l.kindBox.top + 1);
    EXPECT_FALSE(Uniform(title));
    // The inset keeps the frame and the lower part of the title out, as either would spoil the
    // single colour.
    EXPECT_TRUE(Uniform(MakeRect(l.kindBox.left + 6, l.kindBox.top + 8, l.kindBox.right - 6, l.kindBox.bottom - 6)));
    EXPECT_EQ(CheckBoxShown(l.streamingBox), 1);
    EXPECT_EQ(CheckBoxShown(l.cacheBox), 1);
    EXPECT_FALSE(Uniform(l.cacheField));

    // The browser closed, then open with nothing selected: no title, all
    // flags off, no cache field.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        browser.open = open;
        sound.SetBrowserSelected(open ? 0 : 1);
        Redraw();
        const lv6::PaletteMediaLayout& empty = Layout();
        EXPECT_EQ(empty.kind, -1);
        EXPECT_EQ(empty.kindBox.bottom - empty.kindBox.top, 10);
        EXPECT_EQ(PaletteMediaSection().flags, PaletteMediaFlags{});
        // Starts 10 above the box to take in the title's place, and has no inset: neither a title
        // nor a frame may be drawn.
        EXPECT_TRUE(Uniform(MakeRect(empty.kindBox.left, empty.kindBox.top - 10, empty.kindBox.right,
                                     empty.kindBox.bottom)));
        EXPECT_EQ(CheckBoxShown(empty.streamingBox), 0);
        EXPECT_EQ(CheckBoxShown(empty.cacheBox), 0);
        EXPECT_TRUE(Uniform(empty.cacheField));
    }
}

TEST_F(PaletteMediaTest, TheTextsFitTheirPlaces) {
    // The room each text has in the application font at size 8: a check
    // box's caption starts 18 pixels into its row; a caption ends 5 pixels
    // before its field from 5 pixels into the section; a unit text ends 8
    // pixels before its field's inner left edge and must clear the
    // column to its left.
    struct Text {
        std::int16_t list, entry;
        int room;
    };
    // A wide row runs from 25 to 236, which is 211 pixels, less the 18 for the box: 193 for the
    // caption. The narrow rows leave 151 - 18 = 133.
    const int wideBox = 211 - 18, narrowBox = 151 - 18;
    std::vector<Text> texts = {
        // The loading box: title, check boxes and the cache's unit.
        {12, 7, 200}, {12, 8, wideBox}, {12, 9, wideBox}, {12, 10, narrowBox}, {12, 11, wideBox},
        {12, 12, 30}, {12, 15, narrowBox}, {12, 16, narrowBox},
        // The kind boxes' check boxes and the slider's radios.
        {301, 2, wideBox}, {301, 3, wideBox}, {302, 2, wideBox}, {302, 3, wideBox}, {304, 2, wideBox},
        {304, 3, wideBox}, {304, 4, wideBox}, {304, 5, wideBox}, {305, 2, wideBox}, {306, 2, wideBox},
        {306, 3, wideBox}, {308, 7, 100 - 18}, {308, 8, 111 - 18}, {311, 2, wideBox}, {311, 7, wideBox},
        // The strip's unit texts, left of fields at 85 and 190.
        {311, 3, 86 - 8 - 10}, {311, 4, 86 - 8 - 10}, {311, 5, 191 - 8 - 124}, {311, 6, 191 - 8 - 124},
    };
    // Entry 2 of these two lists is a check box caption with a whole row; the others stand before
    // a field and get 55 pixels.
    for (const std::int16_t list : {308, 309})
        for (const std::int16_t entry : {2, 3, 4, 5, 6, 9}) texts.push_back({list, entry, entry == 2 ? wideBox : 55});
    for (std::int16_t style = 1; style <= 7; ++style) texts.push_back({108, style, 211 - 24});
    for (std::int16_t kind = 1; kind <= 14; ++kind) texts.push_back({static_cast<std::int16_t>(300 + kind), 1, 200});
    // Widths are measured in the current port's font, so the palette's port has to be current
    // before the font and size are set. The scope puts the earlier port back.
    tbx::ScopedPort kept(Palette().port);
    tbx::TextFont(tbx::applFont);
    tbx::TextSize(8);
    for (const Text& t : texts) {
        const std::string text = lv6::GetMessageText(t.entry, t.list);
        // A missing text must fail by itself, because an empty string has width 0 and would fit
        // any place.
        EXPECT_NE(text, "") << t.list << "/" << t.entry;
        EXPECT_LE(tbx::StringWidth(text), t.room) << t.list << "/" << t.entry << " " << text;
    }
}

// One press per kind of control: the change reaches the first selected
// media in the kind box and every selected one in the loading box, and the
// undo puts every byte back.
TEST_F(PaletteMediaTest, APressOnEachKindOfControlChangesTheMediaAndIsUndone) {
    tbx::ScriptedPopupMenus popups;
    tbx::ScopedPopupMenuBackend usePopups(popups);
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend useBoxes(boxes);
    // The variable popup needs something to offer. ClearMedia leaves variables alone, so one
    // record serves all the cases.
    ASSERT_NE(lv6::AddVariableRecord("speed"), nullptr);
    const std::int16_t speed = TheScenario.LastVariableIndex;

    using Layouts = lv6::PaletteMediaLayout;
    struct Case {
        const char* what;
        std::uint16_t kind;
        std::function<Rect(const Layouts&)> control;
        std::function<void()> script;  // the popup choice or the typed text
        // The two selected media after the press.
        std::function<bool(const MediaRecord&, const MediaRecord&)> changed;
    };
    // The answer is queued before the press, because the box is opened and answered while the
    // press is being handled.
    const auto typed = [&boxes](const char* text) {
        return [&boxes, text] { boxes.QueueAnswer(text, tbx::EditBoxEnding::Return); };
    };
    // Items count from 1 and "None" is the first, so the variable at index 0 is item 2, hence
    // `speed + 2`.
    const auto choose = [&popups](int item) { return [&popups, item] { popups.QueueChoice(item); }; };
    const std::function<void()> nothing = [] {};
    // `a` and `b` are the first and second selected media. Kind box cases that look at `b` expect
    // its start value; loading box cases expect both changed. For the grid, the columns go to
    // entry 4 and entry 1 must stay 0.
    const std::vector<Case> cases = {
        {"check box", lv6::kMediaImage, [](const Layouts& l) { return l.rowA; }, nothing,
         [](const MediaRecord& a, const MediaRecord& b) { return a.UseAlpha() == 1 && b.UseAlpha() == 0; }},
        {"frame toggle", lv6::kMediaImage, [](const Layouts& l) { return l.frameToggles[3]; }, nothing,
         [](const MediaRecord& a, const MediaRecord& b) { return a.ImageFrame() == 4 && b.ImageFrame() == 1; }},
        {"movie option", lv6::kMediaMovie, [](const Layouts& l) { return l.rowD; }, nothing,
         [](const MediaRecord& a, const MediaRecord&) { return a.PosterOnly() == 1; }},
        {"radio", lv6::kMediaSlider, [](const Layouts& l) { return l.horizontalRadio; }, nothing,
         [](const MediaRecord& a, const MediaRecord&) { return a.CheckMode() == 1; }},
        {"value field", lv6::kMediaSlider, [](const Layouts& l) { return l.minimumField; }, typed("-20"),
         [](const MediaRecord& a, const MediaRecord& b) { return a.MinValue() == -20 && b.MinValue() == 0; }},
        {"variable popup", lv6::kMediaDial, [](const Layouts& l) { return l.variableMenu; }, choose(speed + 2),
         [speed](const MediaRecord& a, const MediaRecord&) {
             return a.VariableId() == lv6::VariableListAt(speed).Id();
         }},
        {"link style popup", lv6::kMediaText, [](const Layouts& l) { return l.rowB; }, choose(4),
         [](const MediaRecord& a, const MediaRecord&) { return a.Value() == 4; }},
        {"frame grid field", lv6::kMediaAnimatedImage, [](const Layouts& l) { return l.columnsField; }, typed("6"),
         [](const MediaRecord& a, const MediaRecord&) { return a.FrameGrid(4) == 6 && a.FrameGrid(1) == 0; }},
        {"name field", lv6::kMediaSound, [](const Layouts& l) { return l.nameField; }, typed("Drums"),
         [](const MediaRecord& a, const MediaRecord& b) { return a.Name() == "Drums" && b.Name() == "media 1"; }},
        {"loading check box", lv6::kMediaSound, [](const Layouts& l) { return l.streamingBox; }, nothing,
         [](const MediaRecord& a, const MediaRecord& b) { return a.Streaming() == 1 && b.Streaming() == 1; }},
        {"cache check box", lv6::kMediaSound, [](const Layouts& l) { return l.cacheBox; }, nothing,
         [](const MediaRecord& a, const MediaRecord& b) { return a.CacheDelay() == 1 && b.CacheDelay() == 1; }},
        {"idle-media box", lv6::kMediaSound, [](const Layouts& l) { return l.idleMediaBox; }, nothing,
         [](const MediaRecord& a, const MediaRecord& b) { return a.EditorFlag() == 1 && b.EditorFlag() == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMedia();
        AddMedia(c.kind);
        AddMedia(c.kind);
        // Not selected: never changed.
        AddMedia(c.kind, 0);
        // Makes the streaming setting mixed. The box then shows off, and the press must set both
        // media on; flipping each one by itself would turn this one off.
        lv6::MediaListAt(1).SetStreaming(1);
        Redraw();
        // Whole copies, so that the undo check covers all bytes of the records and not just the
        // field the case changes.
        const std::vector<MediaRecord> before{lv6::MediaListAt(0), lv6::MediaListAt(1), lv6::MediaListAt(2)};
        const int snapshots = lv6::UndoSnapshotCount();
        // Cleared after the set-up, so the 1 expected below can come from nothing but this press.
        TheScenario.ScenarioChanged = 0;
        c.script();
        Press(c.control(Layout()));
        EXPECT_TRUE(c.changed(lv6::MediaListAt(0), lv6::MediaListAt(1)));
        EXPECT_EQ(lv6::MediaListAt(2).bytes, before[2].bytes);
        // One snapshot for one press, even when two media changed; a single restore must bring
        // both back.
        EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + 1);
        EXPECT_EQ(TheScenario.ScenarioChanged, 1);
        lv6::RestoreUndoSnapshot();
        for (std::int16_t i = 0; i < 3; ++i)
            EXPECT_EQ(lv6::MediaListAt(i).bytes, before[static_cast<std::size_t>(i)].bytes) << i;
    }
    // The popups offered the variables after "None", and the link styles.
    ASSERT_EQ(popups.requests.size(), 2u);
    const std::vector<tbx::MenuEntry>& variables = popups.requests[0].entries;
    ASSERT_EQ(variables.size(), static_cast<std::size_t>(speed + 2));
    EXPECT_EQ(variables[0].text, "None");
    EXPECT_EQ(variables.back().text, "speed");
    const std::vector<tbx::MenuEntry>& styles = popups.requests[1].entries;
    ASSERT_EQ(styles.size(), 7u);
    EXPECT_EQ(styles[0].text, "Bold and underline");
    EXPECT_EQ(styles[6].text, "Bold, italic and underline");
}

// Each press must leave the record's bytes and the snapshot count as they were. Refused values
// beep once; presses that ask for no change stay silent.
TEST_F(PaletteMediaTest, ARefusedValueADismissedPopupOrAControlWithoutActionChangesNothing) {
    tbx::ScriptedPopupMenus popups;
    tbx::ScopedPopupMenuBackend usePopups(popups);
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend useBoxes(boxes);
    using Layouts = lv6::PaletteMediaLayout;
    struct Case {
        const char* what;
        std::uint16_t kind;
        std::function<Rect(const Layouts&)> control;
        const char* typed;  // null: no box
        int beeps;
    };
    // 40000 is above 32767, the most a signed 16-bit field holds. The same-frame case presses
    // toggle 0, which stands for frame 1, the one AddMedia has already set. The gap case is
    // pressed at h 32, 27 below the kind box's top.
    const std::vector<Case> cases = {
        {"not a number", lv6::kMediaSlider, [](const Layouts& l) { return l.valueField; }, "abc", 1},
        {"past a 16-bit field", lv6::kMediaSlider, [](const Layouts& l) { return l.maximumField; }, "40000", 1},
        {"no columns", lv6::kMediaAnimatedImage, [](const Layouts& l) { return l.columnsField; }, "0", 1},
        {"past the cache days", lv6::kMediaSound, [](const Layouts& l) { return l.cacheField; }, "1000", 1},
        {"an empty name", lv6::kMediaSound, [](const Layouts& l) { return l.nameField; }, "", 1},
        {"a cancelled box", lv6::kMediaSlider, [](const Layouts& l) { return l.valueField; }, nullptr, 0},
        {"a dismissed popup", lv6::kMediaText, [](const Layouts& l) { return l.rowB; }, nullptr, 0},
        {"the same frame", lv6::kMediaImage, [](const Layouts& l) { return l.frameToggles[0]; }, nullptr, 0},
        {"the image's strip box", lv6::kMediaImage, [](const Layouts& l) { return l.rowE; }, nullptr, 0},
        {"the strip's own box", lv6::kMediaAnimatedImage, [](const Layouts& l) { return l.rowF; }, nullptr, 0},
        {"between the controls", lv6::kMediaSlider,
         [](const Layouts& l) { return MakeRect(5, l.kindBox.top + 26, 60, l.kindBox.top + 28); }, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMedia();
        AddMedia(c.kind);
        // Turns the cache on, since the cache field is left blank without one, as the empty
        // selection shows.
        lv6::MediaListAt(0).SetCacheDelay(3);
        Redraw();
        const MediaRecord before = lv6::MediaListAt(0);
        const int snapshots = lv6::UndoSnapshotCount();
        user_.beeps = 0;
        // A null text queues nothing, so a box that opens finds no answer and ends as cancelled.
        if (c.typed) boxes.QueueAnswer(c.typed, tbx::EditBoxEnding::Return);
        Press(c.control(Layout()));
        EXPECT_EQ(lv6::MediaListAt(0).bytes, before.bytes);
        EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots);
        EXPECT_EQ(user_.beeps, c.beeps);
        // The queued text must have been taken. Otherwise a press that missed its field would also
        // change nothing and look like a refusal.
        EXPECT_TRUE(boxes.answers.empty());
    }

    // Nothing selected: the loading box takes no press.
    browser.open = false;
    Redraw();
    const int snapshots = lv6::UndoSnapshotCount();
    // The layout still gives the streaming box a place, so the press does land on it. The slider
    // from the last case is still marked as selected, and its streaming must stay 0.
    Press(Layout().streamingBox);
    EXPECT_EQ(lv6::MediaListAt(0).Streaming(), 0u);
    EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots);
}

}  // namespace
}  // namespace palette_media_test
