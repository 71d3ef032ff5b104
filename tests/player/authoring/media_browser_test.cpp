// The media browser's cells: which media the list shows and in what order,
// the grid and list layouts, the drawn cells and rows, the scroll that
// redraws one strip, and the thumbnail cache.
#include "player/authoring/media/media_browser.h"

#include "player/authoring/authoring_services.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/interface_resources.h"
#include "player/model/media_files.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/text.h"
#include "player/model/interface_fixture.h"
#include "support/player/scenario_fixture.h"
#include "support/player/window_layer_recorder.h"

namespace media_browser_test {
namespace {

using lv6::MediaBrowserList;
using lv6::PlayerSettings;
using lv6::TheScenario;
using lv6::WindowLayer;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

constexpr const char* kMessages =
    "@ 109\n"
    "1: !screen\n"
    "2: !unused\n"
    "@ 7000\n"
    "12: Not enough memory.\n";

// The marker has to differ from every colour the drawing can leave behind. Theme colours end in
// the byte 0x20 or are the grey 0x808080, and icon colours end in 0x50, so a pixel still 0xFF00FF
// was not painted.
constexpr std::uint32_t kRed = 0xE00000;
constexpr std::uint32_t kMarker = 0xFF00FF;
constexpr lv6::EditorWindow kBrowserWindow = 8;

// Theme colour n; 3 (the highlight tint) a neutral grey.
std::uint32_t ThemeColour(int n) {
    if (n == 3) return 0x808080;
    // Green carries n itself, so the colours used here stay distinct. Colour 6 is 0x124620, colour
    // 7 is 0x154720 and colour 36 is 0x6C6420.
    return static_cast<std::uint32_t>((n * 3) & 255) << 16 | static_cast<std::uint32_t>(0x40 + n) << 8 | 0x20u;
}
// Icon 85 becomes 0x305550. The mask makes colours repeat after 256 icons; the icons checked below
// lie between 85 and 98, so one pixel is enough to tell them apart.
std::uint32_t IconColour(int n) { return 0x300000u | static_cast<std::uint32_t>(n & 255) << 8 | 0x50u; }

class MediaBrowserTest : public lv6test::ScenarioTest {
protected:
    // Starts from a known state: tables and caches emptied, window calls sent to the recorder, and
    // the settings the tests rely on stored. The two pictures must be written before the interface
    // resources are loaded, because the load reads them from this directory.
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_TRUE(lv6::LoadMessageTableText(kMessages));
        lv6::ResetMediaBrowser();
        lv6::ResetScrollers();
        lv6::ResetSceneStrip();
        lv6::ResetWindowLayer();
        lv6::SetEditorWindows(&windows);
        // All eight kind flags start on, so a media is hidden by its kind only where a test turns
        // a flag off. The plain texts' separate flag is not set here.
        for (std::size_t i = 0; i < 8; ++i) PlayerSettings.Set(settings::BrowseKinds, std::uint8_t{1}, i);
        // Mode 2 takes its square cell from the size setting, so a test that changes neither gets
        // cells of 40 by 40 pixels.
        PlayerSettings.Set(settings::MediaBrowserMode, std::int16_t{2});
        PlayerSettings.Set(settings::MediaCellSize, std::int16_t{40});
        PlayerSettings.Set(settings::MediaShowFileLocation, std::uint8_t{0});
        TheScenario.DocumentDepth = 32;
        drawfix::WritePicture(dir, "TeskImages.pct", 20 * 18, 13 * 18, [](int x, int y) {
            // The sheet is 20 icons across and 13 down in squares of 18. Positions 2 to 15 of a
            // square are coloured and the rest is the key colour. Icon 85 is in row 4, column 5,
            // since 4 * 20 + 5 = 85.
            if (x % 18 < 2 || x % 18 > 15 || y % 18 < 2 || y % 18 > 15) return drawfix::kKey;
            return IconColour((y / 18) * 20 + x / 18);
        });
        drawfix::WritePicture(dir, "TeskThemeColors.pct", lv6::kThemeColorCount * lv6::kThemeCell, lv6::kThemeCell,
                              [](int x, int) { return ThemeColour(x / lv6::kThemeCell); });
        lv6::UnloadInterfaceResources();
        // The expected 2 matches the two pictures written above. A smaller result would leave the
        // colour checks below without their theme or icons.
        ASSERT_EQ(lv6::LoadInterfaceResourcesFrom(dir.path()), 2);
    }
    // The port and the window recorder are fixture members and outlive this call, but not the
    // fixture. The current port and the editor windows are therefore set to null here, before
    // those objects are destroyed.
    void TearDown() override {
        tbx::SetPort(nullptr);
        lv6::ResetMediaBrowser();
        lv6::ResetSceneStrip();
        lv6::ResetWindowLayer();
        lv6::ResetScrollers();
        lv6::UnloadInterfaceResources();
        lv6::SetEditorWindows(nullptr);
        ScenarioTest::TearDown();
    }

    // Appends a record and returns its list index, which is not the same thing as its id.
    // LastMediaIndex is the index of the last record, so it is raised first and the new value
    // used. The caller picks the id, and nothing here checks that it is unused.
    static std::int16_t AddMedia(std::uint16_t id, std::uint16_t kind, const std::string& name,
                                 std::uint32_t fileType = 0, std::uint16_t folder = 0) {
        const std::int16_t index = ++TheScenario.LastMediaIndex;
        lv6::MediaRecord& m = lv6::MediaListAt(index);
        // A slot past the last index may still hold an earlier record, so its fields are cleared
        // before the new ones are set.
        m.Clear();
        m.SetId(id);
        m.SetKind(kind);
        m.SetName(name);
        m.SetFileType(fileType);
        m.SetFolderIndex(folder);
        return index;
    }
    // An image media of 40 × 40 in one colour, its file written here.
    std::int16_t AddPicture(std::uint16_t id, std::uint32_t colour, const std::string& name = "Pic") {
        const std::int16_t index = AddMedia(id, lv6::kMediaImage, name, lv6::FourCharCode("PNGf"));
        // The file name holds both id and colour, so two pictures with one id but different
        // colours do not overwrite each other. Id 7 in red gives p7_14680064.png.
        const std::string path =
            drawfix::WritePicture(dir, "p" + std::to_string(id) + "_" + std::to_string(colour) + ".png", 40, 40,
                                  [colour](int, int) { return colour; });
        tbx::FSSpec spec;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
        lv6::SetMediaFileSpec(index, spec);
        lv6::MediaListAt(index).SetNaturalBounds(MakeRect(0, 0, 40, 40));
        return index;
    }
    // Rebuilds the list on each call, so a filter, flag or folder changed just before takes
    // effect. The list holds media ids, which are turned into indexes to reach the names. Its last
    // entry is inclusive and below 0 when nothing is shown, which gives an empty result.
    static std::vector<std::string> ShownNames() {
        lv6::BuildMediaBrowserList();
        std::vector<std::string> names;
        for (int i = 0; i <= MediaBrowserList.last; ++i)
            names.emplace_back(
                lv6::MediaListAt(lv6::MediaIndexFromId(MediaBrowserList.ids[static_cast<std::size_t>(i)])).Name());
        return names;
    }
    // Stores the setting and nothing more; the shown list changes when it is next built.
    static void SetFilter(const std::string& filter) { PlayerSettings.Set(settings::MediaBrowserFilter, filter); }

    // A browser port whose cell area is width × height (no folder column,
    // the widest header), filled with the marker colour.
    void OpenBrowser(int width, int height) {
        PlayerSettings.Set(settings::MediaPreviewWidth, std::int16_t{0});
        PlayerSettings.Set(settings::MediaPreviewHeight, std::int16_t{0});
        // The header's height and the folder column follow the port's width:
        // measured on a first port, then made to fit.
        int portWidth = width + 17, portHeight = height + 74;
        // The first pass builds a port from a guess and measures the cell area in it. The
        // difference from the wanted size is added, and the second pass builds the port that fits.
        // If the guess was 5 pixels short, the second port is 5 pixels larger.
        for (int pass = 0; pass < 2; ++pass) {
            port_ = std::make_unique<tbx::ScopedGWorld>(MakeRect(0, 0, portWidth, portHeight), 32);
            // Must be set before Area() is called, since the cell rectangle is worked out from
            // this port. The port of the pass before has just been destroyed by the assignment
            // above.
            WindowLayer.mediaBrowserPort = port_->get();
            portWidth += width - (Area().right - Area().left);
            portHeight += height - (Area().bottom - Area().top);
        }
        WindowLayer.mediaBrowserWindow = kBrowserWindow;
        tbx::SetPort(port_->get());
        const Rect all = lv6::GetPortBounds(port_->get());
        // The whole port is filled, not just the cell area, and this happens after the last pass
        // because a new port replaces the pixels.
        for (int v = all.top; v < all.bottom; ++v)
            for (int h = all.left; h < all.right; ++h) tbx::WritePixel(port_->pixels(), h, v, 0xFF000000u | kMarker);
        // The tests state pixel positions and column counts for an exact area, so a size still off
        // after two passes is a failure here and not a puzzling one later.
        ASSERT_EQ(Area().right - Area().left, width);
        ASSERT_EQ(Area().bottom - Area().top, height);
    }
    static Rect Area() {
        Rect a;
        lv6::GetMediaBrowserCellRect(&a);
        return a;
    }
    // The top byte is dropped so that the result compares directly with the 24-bit colours above.
    // OpenBrowser must have run, as there is no port before it.
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(port_->pixels(), h, v) & 0xFFFFFF; }
    // Counts the pixels that differ from a colour, and is used three ways: 0 means the rectangle
    // is all that colour, the full area means the colour is absent, and area minus count above 0
    // means it occurs at least once.
    int CountNot(std::uint32_t colour, const Rect& in) const {
        int n = 0;
        for (int v = in.top; v < in.bottom; ++v)
            for (int h = in.left; h < in.right; ++h) n += At(h, v) != colour;
        return n;
    }
    static int UsedSlots() {
        int n = 0;
        // Id 65535 marks a free slot, so it cannot serve as the id of a media with a thumbnail.
        for (const lv6::MediaThumbnailSlot& slot : lv6::MediaThumbnailCache) n += slot.mediaId != 65535;
        return n;
    }

    windowfix::RecordingWindows windows;
    std::unique_ptr<tbx::ScopedGWorld> port_;
    tbx::ScriptedUser user_;
    // Built from user_, so it has to be declared after it: members are constructed in the order of
    // declaration and destroyed in reverse.
    tbx::ScopedUserBackend useUser_{user_};
    tbx::ScopedTestFont font_;
};

// --- Which media, in what order ---------------------------------------------------

TEST_F(MediaBrowserTest, TheNameFilterIsFoldedOnBothSides) {
    AddMedia(1, lv6::kMediaImage, "Caf\xE9");
    AddMedia(2, lv6::kMediaImage, "Tea");
    AddMedia(3, lv6::kMediaSound, "Fennel");
    struct Case {
        const char* filter;
        std::vector<std::string> shown;
    };
    // A match may lie anywhere in the name. "fe" finds "Café" because é folds to e, a filter
    // ending in è finds it as well, and "EA" finds "Tea" because case is folded too.
    for (const Case& c : {Case{"", {"Caf\xE9", "Tea", "Fennel"}}, Case{"fe", {"Caf\xE9", "Fennel"}},
                          Case{"caf\xE8", {"Caf\xE9"}}, Case{"EA", {"Tea"}}, Case{"zz", {}}}) {
        SetFilter(c.filter);
        EXPECT_EQ(ShownNames(), c.shown) << c.filter;
    }
}

TEST_F(MediaBrowserTest, EachKindFollowsItsOwnFlag) {
    // The flag that shows each kind: 0-7 the eight kind flags, 8 the plain
    // texts' own, -1 none.
    const int flagOfKind[16] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 0, 0, 8, 1, -1};
    for (std::uint16_t kind = 0; kind < 16; ++kind)
        AddMedia(static_cast<std::uint16_t>(kind + 1), kind, "K" + std::to_string(kind));
    auto shownKinds = []() {
        std::vector<int> kinds;
        lv6::BuildMediaBrowserList();
        for (int i = 0; i <= MediaBrowserList.last; ++i)
            kinds.push_back(MediaBrowserList.ids[static_cast<std::size_t>(i)] - 1);
        return kinds;
    };
    EXPECT_EQ(shownKinds(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14}));
    PlayerSettings.Set(settings::BrowsePlainTexts, std::uint8_t{1});
    EXPECT_EQ(shownKinds(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    // One flag is off at a time and is put back at the end of the round. With flag 0 off, the
    // kinds left are 2 to 10, 13 and 14; kind 13 stays throughout because its own flag is still
    // on.
    for (int flag = 0; flag < 8; ++flag) {
        PlayerSettings.Set(settings::BrowseKinds, std::uint8_t{0}, static_cast<std::size_t>(flag));
        std::vector<int> expected;
        for (int kind = 0; kind < 16; ++kind)
            if (flagOfKind[kind] >= 0 && flagOfKind[kind] != flag) expected.push_back(kind);
        EXPECT_EQ(shownKinds(), expected) << "flag " << flag;
        PlayerSettings.Set(settings::BrowseKinds, std::uint8_t{1}, static_cast<std::size_t>(flag));
    }
}

TEST_F(MediaBrowserTest, OnlyTheCurrentFolderIsShown) {
    AddMedia(1, lv6::kMediaImage, "Zero", 0, 0);
    AddMedia(2, lv6::kMediaImage, "One", 0, 1);
    AddMedia(3, lv6::kMediaImage, "Two", 0, 2);
    // No folder: folder 0.
    EXPECT_EQ(ShownNames(), std::vector<std::string>{"Zero"});
    while (lv6::MediaFolderListCount() < 3) ASSERT_NE(lv6::AddMediaFolder(), nullptr);
    // Makes folder 2 the single current one, so both "Zero" and "One" must drop out.
    for (std::int16_t i = 0; i < 3; ++i) lv6::MediaFolderListAt(i).SetIsCurrent(i == 2);
    EXPECT_EQ(ShownNames(), std::vector<std::string>{"Two"});
    // A sort keyword changes the order but does not widen the list to other folders.
    SetFilter("!*");
    EXPECT_EQ(ShownNames(), std::vector<std::string>{"Two"});
}

TEST_F(MediaBrowserTest, SortsFoldOnlyAsciiAndPutHighBytesAndPrefixesFirst) {
    AddMedia(1, lv6::kMediaSound, "beta", lv6::FourCharCode("WAVE"));
    AddMedia(2, lv6::kMediaImage, "Alpha", lv6::FourCharCode("PICT"));
    AddMedia(3, lv6::kMediaImage, "\xE9t\xE9", lv6::FourCharCode("XXXX"));
    AddMedia(4, lv6::kMediaSound, "alp", lv6::FourCharCode("AIFF"));
    AddMedia(5, lv6::kMediaImage, "ALPHA2", 0);
    struct Case {
        const char* filter;
        std::vector<std::string> shown;
    };
    // "!*" sorts by name: the high byte first, then "alp" before its extension "Alpha", and that
    // before "ALPHA2". "!.*" sorts by the extension the file type gives, so the order is none,
    // AIFF, PICT, WAVE. "!." is no keyword and filters as plain text, and an empty filter keeps
    // the media's own order.
    for (const Case& c : {Case{"!*", {"\xE9t\xE9", "alp", "Alpha", "ALPHA2", "beta"}},
                          Case{"!.*", {"\xE9t\xE9", "ALPHA2", "alp", "Alpha", "beta"}}, Case{"!.", {}},
                          Case{"", {"beta", "Alpha", "\xE9t\xE9", "alp", "ALPHA2"}}}) {
        SetFilter(c.filter);
        std::vector<std::string> shown = ShownNames();
        if (std::string(c.filter) == "!.*") {
            // Two media without an extension: their order is not fixed.
            ASSERT_EQ(shown.size(), 5u);
            // Puts the two tied entries into the expected order, so that the comparison below does
            // not depend on how the sort treats equal keys.
            if (shown[0] == "ALPHA2") std::swap(shown[0], shown[1]);
        }
        EXPECT_EQ(shown, c.shown) << c.filter;
    }
    for (const char* keyword : {"!*", "!.*"}) EXPECT_TRUE(lv6::IsMediaFilterKeyword(keyword));
}

TEST_F(MediaBrowserTest, KeywordsComeFromTheMessagesInAnyCaseAndAccents) {
    struct Case {
        const char* line2;
        const char* filter;
        bool keyword;
    };
    // The table's file is UTF-8; the texts compared are Windows-1252.
    for (const Case& c :
         {Case{"!unused", "!UNUSED", true}, Case{"!unused", "!Unused", true},
          Case{"!inutilis\xC3\xA9", "!INUTILISE", true}, Case{"!inutilis\xC3\xA9", "!inutilis\xE8", true},
          Case{"!unused", "!unuse", false}, Case{"!unused", "unused", false}}) {
        ASSERT_TRUE(lv6::LoadMessageTableText(std::string("@ 109\n1: !screen\n2: ") + c.line2 + "\n"));
        EXPECT_EQ(lv6::IsMediaFilterKeyword(c.filter), c.keyword) << c.line2 << " / " << c.filter;
    }
}

// Media 1 is used on the first screen, media 2 on the second, media 4 on the first but on a layer
// that can be hidden, and media 3 nowhere. Changing the layer and the current screen then shows
// what each keyword depends on.
TEST_F(MediaBrowserTest, TheScreenAndUnusedKeywordsLookAtTheObjects) {
    ASSERT_NE(lv6::AddSequenceRecord("Main"), nullptr);
    const lv6::ScreenRecord* first = lv6::AddScreenRecord(MakeRect(0, 0, 640, 480), false);
    const lv6::ScreenRecord* second = lv6::AddScreenRecord(MakeRect(0, 0, 640, 480), false);
    ASSERT_TRUE(first && second);
    const std::uint16_t here = first->Id(), there = second->Id();
    AddMedia(1, lv6::kMediaImage, "Here");
    AddMedia(2, lv6::kMediaImage, "There");
    AddMedia(3, lv6::kMediaImage, "Nowhere");
    lv6::ObjectRecord* a = lv6::AddObjectRecord(here, MakeRect(0, 0, 10, 10), false, false);
    ASSERT_NE(a, nullptr);
    a->SetMediaId(1);
    lv6::ObjectRecord* b = lv6::AddObjectRecord(there, MakeRect(0, 0, 10, 10), false, false);
    ASSERT_NE(b, nullptr);
    b->SetMediaId(2);
    // An object of this screen on a hidden layer is not shown on it: its
    // media is not the screen's until the layer shows again.
    AddMedia(4, lv6::kMediaImage, "Hidden");
    const std::int16_t layer = lv6::AddLayer();
    ASSERT_GE(layer, 1);
    lv6::LayerListAt(layer).SetVisible(0);
    lv6::ObjectRecord* c = lv6::AddObjectRecord(here, MakeRect(0, 0, 10, 10), false, false);
    ASSERT_NE(c, nullptr);
    c->SetMediaId(4);
    c->SetLayer(static_cast<std::uint16_t>(layer));
    TheScenario.CurrentScreenId = here;
    // Written in capitals although the table has "!screen", so the keyword is folded on this path
    // as well.
    SetFilter("!SCREEN");
    EXPECT_EQ(ShownNames(), std::vector<std::string>{"Here"});
    lv6::LayerListAt(layer).SetVisible(1);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Here", "Hidden"}));
    TheScenario.CurrentScreenId = there;
    EXPECT_EQ(ShownNames(), std::vector<std::string>{"There"});
    // The current screen is still the second one. "Here" and "Hidden" are left out all the same,
    // so objects on other screens count as uses.
    SetFilter("!unused");
    EXPECT_EQ(ShownNames(), std::vector<std::string>{"Nowhere"});
}

// Without list 109 both keyword lines read empty: an empty filter must
// still show every media, not only the current screen's.
TEST_F(MediaBrowserTest, AnEmptyTextIsNeverAKeyword) {
    lv6::UnloadMessageTable();
    AddMedia(1, lv6::kMediaImage, "Loose");
    AddMedia(2, lv6::kMediaSound, "Other");
    SetFilter("");
    EXPECT_FALSE(lv6::IsMediaFilterKeyword(""));
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Loose", "Other"}));
    // With no table loaded this is ordinary filter text, and neither name contains it, so the list
    // is empty.
    SetFilter("!screen");
    EXPECT_FALSE(lv6::IsMediaFilterKeyword("!screen"));
    EXPECT_TRUE(ShownNames().empty());
}

// --- Layout -------------------------------------------------------------------------

TEST_F(MediaBrowserTest, TheModeGivesTheCellSize) {
    struct Case {
        std::int16_t mode, size, w, h;
    };
    // Mode 2 alone follows the size setting, even down to 0. Mode 1 gives 20 by 22 and mode 3
    // gives 70 by 86 whatever the size, and the other values tried, including -1, fall back to 64
    // by 80.
    for (const Case& c : {Case{1, 40, 20, 22}, Case{2, 55, 55, 55}, Case{2, 0, 0, 0}, Case{3, 40, 70, 86},
                          Case{0, 40, 64, 80}, Case{4, 40, 64, 80}, Case{-1, 40, 64, 80}}) {
        PlayerSettings.Set(settings::MediaBrowserMode, c.mode);
        PlayerSettings.Set(settings::MediaCellSize, c.size);
        EXPECT_EQ(lv6::MediaCellWidth(), c.w) << c.mode;
        EXPECT_EQ(lv6::MediaCellHeight(), c.h) << c.mode;
    }
}

TEST_F(MediaBrowserTest, GridColumnsRowsAndCellRectangles) {
    for (std::uint16_t id = 1; id <= 7; ++id) AddMedia(id, lv6::kMediaImage, "M" + std::to_string(id));
    lv6::InitMediaBrowser();
    struct Case {
        int width, height;
        std::int16_t lastColumn, visibleRows, lastRow;
    };
    // Cells of 40: exactly one cell wide, narrower, three and a bit across.
    for (const Case& c :
         {Case{40, 100, 0, 2, 6}, Case{39, 100, -1, 2, 0}, Case{130, 79, 2, 1, 2}, Case{120, 80, 2, 2, 2}}) {
        OpenBrowser(c.width, c.height);
        EXPECT_EQ(lv6::LastMediaColumn(), c.lastColumn) << c.width;
        EXPECT_EQ(lv6::VisibleMediaRows(), c.visibleRows) << c.width;
        EXPECT_EQ(lv6::LastMediaRow(), c.lastRow) << c.width;
        // The cells' frames are drawn only when a cell fits across.
        lv6::DrawMediaBrowserList();
        const Rect a = Area();
        const int all = (a.right - a.left) * (a.bottom - a.top);
        // At least one pixel in the frame colour means that a cell was drawn, and this must be
        // true exactly when there is a column.
        EXPECT_EQ(all - CountNot(ThemeColour(6), a) > 0, c.lastColumn >= 0) << c.width;
    }
    Rect cell;
    // The row comes first, then the column. Cells start one pixel below the area's top, so row 2
    // begins at 1 + 2 * 40 = 81 and column 1 at 40.
    lv6::GetMediaCellRect(2, 1, &cell);
    const Rect a = Area();
    EXPECT_EQ(windowfix::RectText(cell),
              windowfix::RectText(MakeRect(a.left + 40, a.top + 81, a.left + 80, a.top + 121)));
    PlayerSettings.Set(settings::MediaBrowserMode, std::int16_t{1});
    lv6::GetMediaCellRect(2, 0, &cell);
    // List rows are 22 high and span the whole area, so row 2 runs from 1 + 2 * 22 = 45 to 67.
    EXPECT_EQ(windowfix::RectText(cell), windowfix::RectText(MakeRect(a.left, a.top + 45, a.right, a.top + 67)));
    EXPECT_EQ(lv6::LastMediaRow(), 6);
}

TEST_F(MediaBrowserTest, APointFindsTheEntryOfItsCell) {
    for (std::uint16_t id = 1; id <= 7; ++id) AddMedia(id, lv6::kMediaImage, "M" + std::to_string(id));
    OpenBrowser(130, 100);
    const Rect a = Area();
    struct Case {
        int h, v;
        std::int16_t firstRow, entry;
    };
    for (const Case& c : {Case{a.left, a.top + 1, 0, 0}, Case{a.left, a.top, 0, -1}, Case{a.left + 41, a.top + 1, 0, 1},
                          Case{a.left + 125, a.top + 5, 0, -1}, Case{a.left + 5, a.top + 41, 0, 3},
                          Case{a.left + 45, a.top + 81, 0, -1}, Case{a.left + 5, a.top + 81, 0, 6},
                          Case{a.left + 5, a.top + 41, 1, 6}, Case{a.left - 1, a.top + 5, 0, -1}}) {
        lv6::MediaBrowserFirstRow = c.firstRow;
        // A Point takes v before h, the reverse of the case's fields.
        EXPECT_EQ(lv6::MediaBrowserEntryAt(tbx::Point{static_cast<std::int16_t>(c.v), static_cast<std::int16_t>(c.h)}),
                  c.entry)
            << c.h << "," << c.v << " from row " << c.firstRow;
    }
    // A list: one row of the area's width per media.
    PlayerSettings.Set(settings::MediaBrowserMode, std::int16_t{1});
    lv6::MediaBrowserFirstRow = 1;
    EXPECT_EQ(lv6::MediaBrowserEntryAt(
                  tbx::Point{static_cast<std::int16_t>(a.top + 23), static_cast<std::int16_t>(a.right - 1)}),
              2);
    EXPECT_EQ(
        lv6::MediaBrowserEntryAt(tbx::Point{static_cast<std::int16_t>(a.top + 22), static_cast<std::int16_t>(a.left)}),
        1);
}

TEST_F(MediaBrowserTest, TheScrollRangeIsClampedAndTheCellsRepainted) {
    for (std::uint16_t id = 1; id <= 30; ++id) AddMedia(id, lv6::kMediaImage, "M" + std::to_string(id));
    OpenBrowser(120, 200);
    // The scroller starts with zeros, so the 5s read back below were put there by
    // ResetMediaBrowserScroll.
    lv6::SceneStrip.mediaBrowserBar = lv6::CreateScroller(0, 0, 0, MakeRect(0, 0, 16, 100), 3, 1);
    // 10 rows of 3, 5 visible: the last 5 start at row 5.
    lv6::MediaBrowserFirstRow = 8;
    windows.calls.clear();
    lv6::ResetMediaBrowserScroll();
    // The three start at -1, a number the call should not give, so one left unwritten would show
    // up.
    std::int16_t minimum = -1, maximum = -1, value = -1;
    lv6::GetMediaBrowserScroll(&minimum, &maximum, &value);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 5);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(lv6::MediaBrowserFirstRow, 5);
    ASSERT_FALSE(windows.calls.empty());
    // The last recorded window call must name the whole cell area: after the first row moves from
    // 8 to 5, all cells show other media.
    EXPECT_NE(windows.calls.back().find(windowfix::RectText(Area())), std::string::npos) << windows.calls.back();

    // A filter that keeps nothing: maximum 0.
    SetFilter("nothing like it");
    lv6::ResetMediaBrowserScroll();
    lv6::GetMediaBrowserScroll(nullptr, &maximum, &value);
    EXPECT_EQ(maximum, 0);
    // The value was 5 before, so it is pulled down together with the maximum.
    EXPECT_EQ(value, 0);
}

// --- Drawing -------------------------------------------------------------------------

TEST_F(MediaBrowserTest, AGridCellShowsItsThumbnailFramedAndSelectedInBlue) {
    AddPicture(1, kRed);
    const std::int16_t selected = AddPicture(2, kRed);
    lv6::MediaListAt(selected).SetBrowserSelected(1);
    lv6::InitMediaBrowser();
    OpenBrowser(120, 100);
    lv6::DrawMediaBrowserList();
    const Rect a = Area();
    const int top = a.top + 1;
    // The cell's frame in colour 6 two pixels in, the picture inside it.
    EXPECT_EQ(At(a.left + 2, top + 20), ThemeColour(6));
    EXPECT_EQ(At(a.left + 20, top + 20), kRed);
    EXPECT_EQ(At(a.left, top + 20), 0xFFFFFFu);
    // The selected one: a 2-pixel blue frame on its edge, tinted.
    for (int h : {a.left + 40, a.left + 41}) {
        const std::uint32_t c = At(h, top + 20);
        EXPECT_GT(c & 0xFF, (c >> 16) & 0xFF) << h;
        EXPECT_GT(c & 0xFF, (c >> 8) & 0xFF) << h;
    }
    EXPECT_NE(At(a.left + 60, top + 20), kRed);
    // Past the list: the background only (no pattern: theme colour 36).
    EXPECT_EQ(At(a.left + 100, top + 20), ThemeColour(36));
    // Row 2 (the partly shown third row) and past it: untouched cells
    // erased, nothing left of the marker in the area.
    EXPECT_EQ(CountNot(kMarker, a), (a.right - a.left) * (a.bottom - a.top));
}

TEST_F(MediaBrowserTest, ThumbnailsAreRecordedOnceAndDrawnScaled) {
    AddPicture(1, kRed);
    lv6::InitMediaBrowser();
    OpenBrowser(200, 100);
    lv6::DrawMediaBrowserList();
    ASSERT_EQ(UsedSlots(), 1);
    // A copy of the slot, so that its picture can still be compared after the second drawing has
    // had the chance to change the cache.
    const lv6::MediaThumbnailSlot before = lv6::MediaThumbnailCache[0];
    // Twice the cell size: the 40-pixel picture scaled, not made again.
    PlayerSettings.Set(settings::MediaCellSize, std::int16_t{80});
    lv6::DrawMediaBrowserList();
    EXPECT_EQ(UsedSlots(), 1);
    EXPECT_EQ(lv6::MediaThumbnailCache[0].picture, before.picture);
    const Rect a = Area();
    const int top = a.top + 1;
    EXPECT_EQ(At(a.left + 40, top + 40), kRed);
    // The frame two pixels in, scaled to four (and smoothed).
    for (int h : {a.left + 4, a.left + 75}) {
        EXPECT_NE(At(h, top + 40), kRed) << h;
        EXPECT_NE(At(h, top + 40), 0xFFFFFFu) << h;
    }
    EXPECT_EQ(At(a.left + 1, top + 40), 0xFFFFFFu);
}

TEST_F(MediaBrowserTest, LabelsAndBadgesFollowTheCellSize) {
    AddPicture(1, kRed, "WWWWWWWW");
    struct Case {
        std::int16_t mode, size;
        bool badge, label;
    };
    // The badge is missing at 50 and present at 55; the label is missing at 55 and present at 61.
    // Size alone does not decide: mode 0 has cells of 64 by 80 and shows neither.
    for (const Case& c : {Case{2, 50, false, false}, Case{2, 55, true, false}, Case{2, 61, true, true},
                          Case{3, 40, true, true}, Case{0, 40, false, false}}) {
        // Drops the thumbnail kept from the previous case, which was recorded at another size.
        // InitMediaBrowser has to come after the two settings, since it prepares for the cell size
        // they give.
        lv6::ResetMediaBrowser();
        PlayerSettings.Set(settings::MediaBrowserMode, c.mode);
        PlayerSettings.Set(settings::MediaCellSize, c.size);
        lv6::InitMediaBrowser();
        OpenBrowser(200, 100);
        lv6::DrawMediaBrowserList();
        const Rect a = Area();
        const int w = lv6::MediaCellWidth(), h = lv6::MediaCellHeight();
        const int left = a.left, top = a.top + 1;
        // The badge: colour 7 inside its black frame, the image icon (85) at
        // its centre.
        EXPECT_EQ(At(left + 3, top + 3) == ThemeColour(7), c.badge) << c.mode << "/" << c.size;
        EXPECT_EQ(At(left + 11, top + 11) == IconColour(85), c.badge) << c.mode << "/" << c.size;
        // The label strip: the name's black letters, nothing else of the
        // cell is black there.
        const Rect strip = MakeRect(left + 1, top + h - 16, left + w - 1, top + h);
        const int all = (strip.right - strip.left) * (strip.bottom - strip.top);
        EXPECT_EQ(all - CountNot(0x000000, strip) > 0, c.label) << c.mode << "/" << c.size;
    }
}

TEST_F(MediaBrowserTest, ListRowsNarrowTheNameColumnFrom280) {
    PlayerSettings.Set(settings::MediaBrowserMode, std::int16_t{1});
    const std::int16_t index = AddMedia(1, lv6::kMediaImage, "A");
    lv6::MediaListAt(index).SetLocation("###http://example.org/a/long/way/to/the/picture.png");
    struct Case {
        int width;
        int nameRight;  // from the area's left
        bool location;
    };
    // At 279 the name column takes the whole row. At 280 it shrinks to end at 22 + 93 = 115, but
    // the location appears from 281 on.
    for (const Case& c : {Case{279, 279, false}, Case{280, 22 + 93, false}, Case{281, 22 + 93, true}}) {
        OpenBrowser(c.width, 100);
        lv6::DrawMediaBrowserList();
        const Rect a = Area();
        const int top = a.top + 1, mid = top + 11;
        // The row's lines in colour 6: above, below, after the icon and at
        // the name column's end.
        EXPECT_EQ(At(a.left + 50, top - 1), ThemeColour(6)) << c.width;
        EXPECT_EQ(At(a.left + 50, top + 21), ThemeColour(6)) << c.width;
        EXPECT_EQ(At(a.left + 22, mid), ThemeColour(6)) << c.width;
        EXPECT_EQ(At(a.left + c.nameRight - 1, mid), ThemeColour(6)) << c.width;
        EXPECT_EQ(At(a.left + 11, mid), IconColour(85)) << c.width;
        if (c.nameRight < c.width) {
            // Inset by 4 pixels at the sides and 2 at the top, which keeps the column and row
            // lines out. A pixel that is not background can then only come from the location text.
            const Rect location = MakeRect(a.left + c.nameRight + 4, top + 2, a.right - 4, top + 20);
            EXPECT_EQ(CountNot(ThemeColour(36), location) > 0, c.location) << c.width;
        }
    }
}

TEST_F(MediaBrowserTest, ARowShowsItsKindIconAndASelectedBackground) {
    PlayerSettings.Set(settings::MediaBrowserMode, std::int16_t{1});
    struct Case {
        std::uint16_t kind;
        int icon;
        bool selected;
    };
    // The dial and the slider share icon 92. Selected and plain rows alternate, so a background
    // carried over from the row above would be noticed.
    const Case cases[] = {{lv6::kMediaSound, 87, false},
                          {lv6::kMediaDial, 92, true},
                          {lv6::kMediaSlider, 92, false},
                          {lv6::kMediaDatabase, 98, true}};
    std::uint16_t id = 1;
    for (const Case& c : cases) {
        const std::int16_t index = AddMedia(id++, c.kind, "x");
        lv6::MediaListAt(index).SetBrowserSelected(c.selected ? 1 : 0);
    }
    OpenBrowser(200, 100);
    lv6::DrawMediaBrowserList();
    const Rect a = Area();
    for (int r = 0; r < 4; ++r) {
        // The middle of row r: for r = 2 that is 1 + 44 + 11 = 56 below the area's top.
        const int mid = a.top + 1 + 22 * r + 11;
        EXPECT_EQ(At(a.left + 11, mid), IconColour(cases[r].icon)) << r;
        // Ten pixels from the right edge is well clear of the one-letter name, so this reads the
        // row's bare background.
        EXPECT_EQ(At(a.right - 10, mid), ThemeColour(cases[r].selected ? 7 : 36)) << r;
    }
}

TEST_F(MediaBrowserTest, ScrollingMovesTheAreaAndDrawsOnlyTheUncoveredStrip) {
    for (std::uint16_t id = 1; id <= 30; ++id) AddPicture(id, kRed);
    lv6::InitMediaBrowser();
    OpenBrowser(120, 200);
    // The bar stands at 3 within 0 to 5. The first row must be 3 after either direction, so it
    // follows the bar's value and is not counted up or down from the earlier row.
    lv6::SceneStrip.mediaBrowserBar = lv6::CreateScroller(0, 5, 3, MakeRect(0, 0, 16, 100), 3, 1);
    const Rect a = Area();
    struct Case {
        bool towardEnd;
        Rect strip;
        int dv;
    };
    // Three rows of 40 are 120 pixels. Scrolling toward the end moves the picture up by 120 and
    // uncovers the bottom strip; the other way uncovers the top one. The remaining 80 lines are
    // not redrawn.
    for (const Case& c : {Case{true, MakeRect(a.left, a.bottom - 120, a.right, a.bottom), -120},
                          Case{false, MakeRect(a.left, a.top, a.right, a.top + 120), 120}}) {
        // A fresh port per direction, filled with the marker again, because the case before has
        // painted its strip.
        OpenBrowser(120, 200);
        windows.calls.clear();
        const int depth = lv6::ClipStackDepth();
        lv6::ScrollMediaBrowser(3, c.towardEnd);
        EXPECT_EQ(windows.calls,
                  std::vector<std::string>{"scroll 8 " + windowfix::RectText(a) + " by 0," + std::to_string(c.dv)});
        // Drawing the strip needs a clip of its own; the depth must come back to what it was, or
        // later drawing would stay cut to the strip.
        EXPECT_EQ(lv6::ClipStackDepth(), depth);
        // The recording frame moves no pixel: what is not the strip keeps the
        // marker, the strip is all drawn.
        const Rect kept = c.towardEnd ? MakeRect(a.left, a.top, a.right, a.bottom - 120)
                                      : MakeRect(a.left, a.top + 120, a.right, a.bottom);
        EXPECT_EQ(CountNot(kMarker, kept), 0) << c.towardEnd;
        EXPECT_EQ(CountNot(kMarker, c.strip), (a.right - a.left) * 120) << c.towardEnd;
        EXPECT_EQ(lv6::MediaBrowserFirstRow, 3);
    }
}

// --- The thumbnail cache ---------------------------------------------------------------

TEST_F(MediaBrowserTest, AReusedIdGetsANewThumbnail) {
    const std::int16_t index = AddPicture(7, kRed);
    lv6::InitMediaBrowser();
    lv6::MakeMediaThumbnail(7);
    ASSERT_GE(lv6::FindMediaThumbnail(7), 0);
    // The media deleted and another made with its id.
    const std::int16_t blue = AddPicture(9, 0x0000E0);
    // The blue record is copied over the red one and given id 7, and lowering the last index
    // removes the blue original. One media is left, with the old id and a different file.
    lv6::CopyMediaRecord(lv6::MediaListAt(index), lv6::MediaListAt(blue));
    lv6::MediaListAt(index).SetId(7);
    --TheScenario.LastMediaIndex;
    lv6::MakeMediaThumbnail(7);
    // The second call replaces the picture in the slot of id 7 and does not take a second slot.
    EXPECT_EQ(UsedSlots(), 1);
    OpenBrowser(120, 100);
    lv6::DrawMediaBrowserList();
    EXPECT_EQ(At(Area().left + 20, Area().top + 21), 0x0000E0u);

    // Forgetting frees it for the next drawing.
    lv6::ForgetMediaThumbnail(7);
    EXPECT_EQ(UsedSlots(), 0);
    EXPECT_LT(lv6::FindMediaThumbnail(7), 0);
}

// The plain player has these services as well: a media added while no
// browser window exists costs no rendering, and leaves no stale picture.
TEST_F(MediaBrowserTest, WithoutABrowserWindowAnAddedMediaIsNotRendered) {
    AddPicture(3, kRed);
    lv6::InitMediaBrowser();
    // Called directly, this makes the thumbnail even with no browser window. The services'
    // function of the same name below checks for the window, and without one it just drops the
    // picture held.
    lv6::MakeMediaThumbnail(3);
    ASSERT_EQ(UsedSlots(), 1);
    lv6::EditorAuthoringServices services;
    services.MakeMediaThumbnail(3);
    EXPECT_EQ(UsedSlots(), 0);
    // Its first drawing makes it.
    OpenBrowser(120, 100);
    lv6::DrawMediaBrowserList();
    EXPECT_GE(lv6::FindMediaThumbnail(3), 0);
}

TEST_F(MediaBrowserTest, AFullCacheTakesNoMoreThumbnails) {
    PlayerSettings.Set(settings::MediaCellSize, std::int16_t{6});
    lv6::InitMediaBrowser();
    // No media was added, yet each id takes a slot, and they are filled in order so that id 12
    // ends up in slot 12. The last check depends on this.
    for (int id = 0; id < lv6::kMediaThumbnailSlots; ++id) lv6::MakeMediaThumbnail(static_cast<std::uint16_t>(id));
    ASSERT_EQ(UsedSlots(), lv6::kMediaThumbnailSlots);
    EXPECT_EQ(lv6::FindFreeThumbnailSlot(), -1);
    // A new id is turned away and nothing is evicted to make room for it.
    lv6::MakeMediaThumbnail(5000);
    EXPECT_LT(lv6::FindMediaThumbnail(5000), 0);
    EXPECT_EQ(UsedSlots(), lv6::kMediaThumbnailSlots);
    // A full cache still remakes a media it holds.
    lv6::MakeMediaThumbnail(12);
    EXPECT_GE(lv6::FindMediaThumbnail(12), 0);
    EXPECT_EQ(UsedSlots(), lv6::kMediaThumbnailSlots);
    // The free id makes nothing.
    lv6::ForgetMediaThumbnail(12);
    // 65535 is the mark of a free slot. Accepting it as an id would gain nothing and could upset
    // the count, so slot 12, just freed, must still be the first free one.
    lv6::MakeMediaThumbnail(65535);
    EXPECT_EQ(lv6::FindFreeThumbnailSlot(), 12);
}

TEST_F(MediaBrowserTest, WithoutOffscreensThereIsAMessageABeepAndNoThumbnail) {
    AddPicture(1, kRed);
    // A cell size of 0 leaves nothing to create an offscreen from, so InitMediaBrowser fails and
    // tells the user once, with one box and one beep.
    PlayerSettings.Set(settings::MediaCellSize, std::int16_t{0});
    lv6::InitMediaBrowser();
    EXPECT_EQ(user_.beeps, 1);
    EXPECT_EQ(user_.boxes.size(), 1u);
    // A usable size alone does not bring the offscreens back. InitMediaBrowser is not run again,
    // so neither the direct call nor the drawing can make a thumbnail, and the cell shows plain
    // background.
    PlayerSettings.Set(settings::MediaCellSize, std::int16_t{40});
    lv6::MakeMediaThumbnail(1);
    EXPECT_EQ(UsedSlots(), 0);
    OpenBrowser(120, 100);
    lv6::DrawMediaBrowserList();
    EXPECT_EQ(UsedSlots(), 0);
    EXPECT_EQ(At(Area().left + 20, Area().top + 21), ThemeColour(36));
}

}  // namespace
}  // namespace media_browser_test
