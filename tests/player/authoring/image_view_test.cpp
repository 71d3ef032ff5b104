// The image view in the editing frame: the Windows menu opens and closes
// it with its bar and shown flag; the tree indents, hides and marks its
// items; the grid places files only, labels them from 70 pixels and frames
// the selection; previews that must wait are made at idle turns; the lists
// come from the folders on disk, hidden entries, other files and long
// paths left out (a text file is a media kind and stays); presses choose, expand and select.
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/media/image_view.h"
#include "player/model/interface_resources.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/skin_controls.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/shapes.h"

namespace image_view_test {
namespace {

using lv6::ImageView;
using lv6::ImageViewItem;
using lv6::PlayerSettings;
using tbx::MakeRect;
using tbx::Point;
using tbx::Rect;
namespace settings = lv6::settings;

constexpr std::size_t kShownFlagByte = 122;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// The content's first row or grid line: the content starts 30 down, its
// top pixel row is the frame.
constexpr int kFirstTop = 32;

class ImageViewTest : public palettefix::PaletteFrameTest {
protected:
    void SetUp() override {
        PaletteFrameTest::SetUp();
        if (HasFatalFailure()) return;
        lv6::DocumentOpen = 1;
        Place(400, 300);
    }
    void TearDown() override {
        lv6::TheScenario.FilePath.clear();
        PaletteFrameTest::TearDown();
    }

    static void Place(int width, int height) {
        PlayerSettings.Set(settings::WindowRects, MakeRect(20, 300, 20 + width, 300 + height), lv6::kImageViewWindowRect);
    }
    static tbx::HWND Handle() { return lv6::EditorFrame::HandleOf(ImageView().window); }
    static void Menu() {
        lv6::EditorCommand(lv6::kMenuImages);
        Drain();
    }
    // Opened over an empty list that the case fills.
    void OpenEmpty() {
        Menu();
        ASSERT_TRUE(lv6::ImageViewWindowIsOpen());
        ImageView().items.clear();
    }
    static ImageViewItem& Add(const std::string& name, bool folder, std::int16_t parent, bool expanded = false,
                              const std::string& path = {}) {
        ImageViewItem item;
        item.displayName = name;
        item.path = path.empty() ? name : path;
        item.folder = folder ? 1 : 0;
        item.childrenRead = true;
        item.parent = parent;
        item.expanded = expanded ? 1 : 0;
        ImageView().items.push_back(std::move(item));
        return ImageView().items.back();
    }
    static void Draw() {
        lv6::PlaceImageViewBar();
        lv6::DrawImageViewWindow(lv6::GetPortBounds(ImageView().port));
    }
    static std::uint32_t At(int h, int v) { return palettefix::At(ImageView().port->pixMap, h, v); }
    static std::vector<std::uint32_t> Pixels(const Rect& r) {
        std::vector<std::uint32_t> out;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) out.push_back(At(h, v));
        return out;
    }
    void Press(Point where) {
        const Rect client = tbx::GetHostClientScreenRect(Handle());
        user_.pointer = Point{static_cast<std::int16_t>(client.top + where.v), static_cast<std::int16_t>(client.left + where.h)};
        tbx::PostHostMessage(Handle(), tbx::WM_LBUTTONDOWN, 0x0001, tbx::MakeLParam(where.h, where.v));
        Drain();
    }
    // A PNG of one colour.
    std::string Picture(const std::string& relative, std::uint32_t colour) {
        tbx::ScopedGWorld picture(MakeRect(0, 0, 20, 20), 32);
        for (int v = 0; v < 20; ++v)
            for (int h = 0; h < 20; ++h) tbx::WritePixel(picture.pixels(), h, v, colour);
        const std::string path = dir.Write(relative, "");
        EXPECT_EQ(tbx::WriteImageFile(picture.pixels(), MakeRect(0, 0, 20, 20), path, tbx::ImageFileFormat::Png), tbx::noErr);
        return tbx::NativePathFromHost(path);
    }
    static std::vector<std::string> Names(const std::vector<ImageViewItem>& items) {
        std::vector<std::string> names;
        for (const ImageViewItem& item : items) names.push_back(item.displayName + (item.folder ? "/" : ""));
        return names;
    }
    static Point Centre(const Rect& r) {
        return Point{static_cast<std::int16_t>((r.top + r.bottom) / 2), static_cast<std::int16_t>((r.left + r.right) / 2)};
    }
    static Rect Cell(int k) {
        Rect content;
        lv6::GetImageViewContentRect(&content);
        const int columns = lv6::ImageGridColumns(content.right - content.left, ImageView().thumbSize);
        return lv6::ImageGridCell(k, columns, ImageView().thumbSize, kFirstTop).ToRect();
    }

    palettefix::PaletteUser user_;
    tbx::ScopedUserBackend useUser_{user_};
};

TEST_F(ImageViewTest, TheMenuOpensAndClosesItWithItsBarAndTheShownFlagFollows) {
    Menu();
    ASSERT_TRUE(lv6::ImageViewWindowIsOpen());
    EXPECT_TRUE(authoring.ImageViewWindowExists());
    EXPECT_TRUE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuImages));
    const std::int16_t index = lv6::ScrollerIndexFromId(ImageView().bar);
    ASSERT_GE(index, 0);
    Rect bar;
    lv6::GetImageViewBarRect(&bar);
    EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(index)].ownerKind, lv6::kScrollOwnerImageView);
    EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(index)].rect, bar);
    PlayerSettings.bytes[kShownFlagByte] = 0;
    authoring.KeepEditingWindowsShown();
    EXPECT_EQ(PlayerSettings.bytes[kShownFlagByte], 1);

    const std::int16_t id = ImageView().bar;
    Menu();
    EXPECT_FALSE(lv6::ImageViewWindowIsOpen());
    EXPECT_FALSE(authoring.ImageViewWindowExists());
    EXPECT_FALSE(lv6::ScrollerIdExists(id));
    EXPECT_FALSE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuImages));
    // The lists and their previews go with it.
    EXPECT_TRUE(ImageView().items.empty());
    EXPECT_TRUE(ImageView().sourcesB.empty());
    authoring.KeepEditingWindowsShown();
    EXPECT_EQ(PlayerSettings.bytes[kShownFlagByte], 0);

    // The close box forgets it as the menu does; drawing then does nothing.
    Menu();
    tbx::PostHostMessage(Handle(), tbx::WM_CLOSE, 0, 0);
    Drain();
    EXPECT_FALSE(lv6::ImageViewWindowIsOpen());
    lv6::DrawImageViewWindow(MakeRect(0, 0, 100, 100));
    EXPECT_FALSE(ImageView().offscreen);
}

// A stored place too small or off the client takes the default size.
TEST_F(ImageViewTest, AStoredPlaceTooSmallOrOutOfReachTakesTheDefault) {
    const struct {
        Rect stored;
        int width, height;
    } cases[] = {{MakeRect(20, 300, 420, 600), 400, 300},
                 {MakeRect(20, 300, 219, 600), 420, 360},
                 {MakeRect(20, 300, 420, 449), 420, 360},
                 {MakeRect(5000, 300, 5400, 600), 420, 360},
                 {MakeRect(20, -400, 420, -100), 420, 360}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.left);
        PlayerSettings.Set(settings::WindowRects, c.stored, lv6::kImageViewWindowRect);
        Menu();
        ASSERT_TRUE(lv6::ImageViewWindowIsOpen());
        const Rect r = tbx::GetHostWindowRect(Handle());
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        Menu();
    }
}

// Each row 20 high from the content's top; a child indented 15 more than
// its parent; a collapsed folder hides every descendant and shows a
// closed triangle; a parent at or after its item counts as none.
TEST_F(ImageViewTest, TheTreeIndentsChildrenAndACollapsedFolderHidesItsDescendants) {
    OpenEmpty();
    Add("A", true, -1, true);
    Add("B", true, 0, true);
    Add("c.png", false, 1);
    Add("D", true, 1, false);
    Add("e.png", false, 3);
    Add("f.png", false, -1);
    const struct {
        bool aExpanded;
        std::vector<bool> hidden;
        std::vector<int> indents;  // of the rows shown, in order
    } cases[] = {{true, {false, false, false, false, true, false}, {20, 35, 50, 50, 20}},
                 {false, {false, true, true, true, true, false}, {20, 20}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aExpanded);
        ImageView().items[0].expanded = c.aExpanded ? 1 : 0;
        Draw();
        std::vector<int> indents;
        for (std::size_t i = 0; i < c.hidden.size(); ++i) {
            EXPECT_EQ(lv6::IsImageItemHidden(static_cast<std::int16_t>(i)), c.hidden[i]) << i;
            if (!c.hidden[i]) indents.push_back(ImageView().items[i].indent);
        }
        EXPECT_EQ(indents, c.indents);
        EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(lv6::ScrollerIndexFromId(ImageView().bar))].maximum, 0);
    }
    EXPECT_TRUE(lv6::IsImageItemHidden(-1));
    EXPECT_TRUE(lv6::HasChildImageItems(3));
    EXPECT_FALSE(lv6::HasChildImageItems(2));

    // D is the fourth row: its triangle is the closed one, drawn on the
    // folder colour; expanded, the open one.
    ImageView().items[0].expanded = 1;
    const int rowTop = kFirstTop + 3 * lv6::kImageViewRowHeight;
    const Rect triangle = MakeRect(1 + 50 - 8, rowTop + 2, 1 + 50 - 8 + 15, rowTop + 17);
    const auto reference = [&triangle](std::int16_t state) {
        tbx::ScopedGWorld world(MakeRect(0, 0, 200, 200), 32);
        tbx::ScopedPort kept(world.get());
        const tbx::RGBColor back = lv6::ThemeColor(30);
        tbx::RGBBackColor(&back);
        const Rect all = MakeRect(0, 0, 200, 200);
        tbx::EraseRect(&all);
        lv6::DrawSkinTriangle(triangle, state);
        std::vector<std::uint32_t> out;
        for (int v = triangle.top; v < triangle.bottom; ++v)
            for (int h = triangle.left; h < triangle.right; ++h) out.push_back(palettefix::At(world.pixels(), h, v));
        return out;
    };
    ASSERT_NE(reference(0), reference(2));
    for (const std::int16_t state : {0, 2}) {
        ImageView().items[3].expanded = state ? 1 : 0;
        Draw();
        EXPECT_EQ(Pixels(triangle), reference(state)) << state;
    }
}

TEST_F(ImageViewTest, AParentAtOrAfterItsItemCountsAsNone) {
    OpenEmpty();
    const struct {
        std::int16_t parent;
    } cases[] = {{0}, {1}, {5}, {-7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parent);
        ImageView().items.clear();
        Add("a", true, c.parent, false);
        Add("b", true, 0, false);
        // b follows a collapsed a; a itself stands at the top.
        EXPECT_FALSE(lv6::IsImageItemHidden(0));
        EXPECT_TRUE(lv6::IsImageItemHidden(1));
        Draw();
        EXPECT_EQ(ImageView().items[0].indent, 20);
    }
}

// Folders take no cell; labels from 70; the second row S + 15 lower; a
// selected file framed in its own cell and nothing else changed.
TEST_F(ImageViewTest, TheGridPlacesFilesOnlyAndLabelsThemFromSeventy) {
    OpenEmpty();
    const std::string red = Picture("red.png", kRed);
    const std::string blue = Picture("blue.png", kBlue);
    Add("red", false, -1, false, red);
    Add("folder", true, -1);
    Add("blue", false, -1, false, blue);
    ImageView().thumbMode = 1;
    Draw();
    EXPECT_EQ(At(Centre(Cell(0)).h, Centre(Cell(0)).v), kRed & 0xFFFFFF);
    EXPECT_EQ(At(Centre(Cell(1)).h, Centre(Cell(1)).v), kBlue & 0xFFFFFF);
    EXPECT_EQ(At(Centre(Cell(2)).h, Centre(Cell(2)).v), kWhite);

    const struct {
        std::int32_t side;
        bool labelled;
    } labels[] = {{69, false}, {70, true}, {90, true}};
    for (const auto& c : labels) {
        SCOPED_TRACE(c.side);
        ImageView().thumbSize = c.side;
        Draw();
        const Rect cell = Cell(0);
        const std::vector<std::uint32_t> under = Pixels(MakeRect(cell.left, cell.bottom, cell.right, cell.bottom + 16));
        EXPECT_EQ(std::count(under.begin(), under.end(), kWhite) != static_cast<long>(under.size()), c.labelled);
    }

    // Enough files for a second row: its first cell starts S + 15 lower.
    ImageView().thumbSize = 70;
    Rect content;
    lv6::GetImageViewContentRect(&content);
    const int columns = lv6::ImageGridColumns(content.right - content.left, 70);
    for (int n = 0; n < columns; ++n) Add("more", false, -1, false, red);
    Draw();
    const int second = kFirstTop + 3 + 70 + 15;
    EXPECT_EQ(At(3, second), 0u);  // the preview's frame
    EXPECT_EQ(At(3, second - 1), kWhite);
    EXPECT_EQ(At(Centre(Cell(columns)).h, Centre(Cell(columns)).v), kRed & 0xFFFFFF);

    // The file after the folder, selected: cell 1 changes, cell 0 does not.
    const std::vector<std::uint32_t> cell0 = Pixels(Cell(0));
    const std::vector<std::uint32_t> cell1 = Pixels(Cell(1));
    ImageView().items[2].selected = 1;
    Draw();
    EXPECT_EQ(Pixels(Cell(0)), cell0);
    EXPECT_NE(Pixels(Cell(1)), cell1);
    const std::uint32_t edge = At(Cell(1).left, Cell(1).top + 20);
    EXPECT_GT(edge & 0xFF, (edge >> 16) & 0xFF) << std::hex << edge;
}

// A window narrower than a cell pitch still has one column.
TEST_F(ImageViewTest, ANarrowGridKeepsOneColumn) {
    const struct {
        int width;
        std::int32_t side;
        int columns;
    } cases[] = {{10, 70, 1}, {76, 70, 1}, {152, 70, 2}, {384, 400, 1}, {0, 70, 1}};
    for (const auto& c : cases) EXPECT_EQ(lv6::ImageGridColumns(c.width, c.side), c.columns) << c.width;
    OpenEmpty();
    Add("red", false, -1, false, Picture("red.png", kRed));
    ImageView().thumbMode = 1;
    // Content 384 wide: no whole pitch of 395; the preview's picture (its
    // middle fifth) lands about the cell's middle.
    ImageView().thumbSize = 390;
    Draw();
    EXPECT_EQ(At(198, 230), kRed & 0xFFFFFF);
}

// A window made larger gets an offscreen of its new size: its new bottom
// shows the content's frame, not what was there.
TEST_F(ImageViewTest, TheOffscreenIsMadeAgainWhenTheWindowGrows) {
    OpenEmpty();
    Draw();
    const Rect before = ImageView().offscreenBounds;
    lv6::EditorWindows().SizeWindow(ImageView().window, 520, 420);
    Drain();
    const Rect after = lv6::GetPortBounds(ImageView().port);
    ASSERT_GT(after.bottom, before.bottom);
    Draw();
    EXPECT_EQ(ImageView().offscreenBounds, after);
    EXPECT_EQ(At(10, after.bottom - 1), 0u);
    EXPECT_EQ(At(10, after.bottom - 2), kWhite);
}

// A movie's preview waits: its index is kept, and one idle turn makes it
// without waiting and redraws its cell.
TEST_F(ImageViewTest, AWaitingPreviewIsMadeAtTheNextIdleTurn) {
    OpenEmpty();
    const std::string clip = tbx::NativePathFromHost(dir.Write("clip.mpg", "not a movie"));
    Add("folder", true, -1);
    Add("clip", false, -1, false, clip);
    ImageView().thumbMode = 1;
    Draw();
    ASSERT_EQ(ImageView().pendingPreviews, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(ImageView().items[1].fileSpec.hostPath, dir / "clip.mpg");
    const Rect cell = Cell(0);
    EXPECT_NE(At(cell.left, cell.top), 0u);
    lv6::ImageViewIdle();
    EXPECT_TRUE(ImageView().pendingPreviews.empty());
    EXPECT_EQ(palettefix::At(ImageView().items[1].preview.pixMap(), 0, 0), 0u);
    Drain();
    EXPECT_EQ(At(cell.left, cell.top), 0u);
    // Nothing waits: an idle turn does nothing.
    lv6::ImageViewIdle();
    EXPECT_TRUE(ImageView().pendingPreviews.empty());
}

TEST_F(ImageViewTest, AFolderListsSubfoldersAndMediaFilesFoldersFirstIgnoringCase) {
    Picture("f/b.png", kRed);
    Picture("f/A.PNG", kRed);
    Picture("f/.hidden.png", kRed);
    dir.Write("f/notes.zip", "PK");
    dir.Write("f/notes.txt", "text");
    dir.Write("f/tune.wav", "RIFF");
    dir.MakeFolder("f/Sub");
    dir.MakeFolder("f/alpha");
    dir.MakeFolder("f/.git");
    const std::vector<ImageViewItem> items = lv6::ListImageFolder(dir / "f", 4);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"alpha/", "Sub/", "A.PNG", "b.png", "notes.txt", "tune.wav"}));
    for (const ImageViewItem& item : items) {
        EXPECT_EQ(item.parent, 4);
        EXPECT_EQ(item.path, tbx::NativePathFromHost(dir / "f/" + item.displayName));
    }

    // A folder deep enough that its entries' paths reach 999 and 1000 bytes.
    std::string deep = "d";
    while ((dir / deep).size() < 760) deep += "/" + std::string(200, 'x');
    dir.MakeFolder(deep);
    const std::size_t room = 999 - (dir / deep).size() - 1;
    const std::string kept = std::string(room - 4, 'k') + ".png";
    const std::string dropped = std::string(room - 3, 'l') + ".png";
    dir.Write(deep + "/" + kept, "");
    dir.Write(deep + "/" + dropped, "");
    const std::vector<ImageViewItem> deepItems = lv6::ListImageFolder(dir / deep, -1);
    EXPECT_EQ(Names(deepItems), (std::vector<std::string>{kept}));
    ASSERT_EQ(deepItems.size(), 1u);
    EXPECT_EQ(deepItems[0].path.size(), 999u);
}

// Source A the scenario's folder and its data folder; B the home,
// documents and pictures folders that exist.
TEST_F(ImageViewTest, TheSourcesAreTheScenarioFoldersAndThePersonsFolders) {
    const std::string home = dir.MakeFolder("home");
    dir.MakeFolder("home/Documents");
    const char* keptHome = std::getenv("HOME");
    const std::string oldHome = keptHome ? keptHome : "";
    const char* keptConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string oldConfig = keptConfig ? keptConfig : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "home/.config").c_str(), 1);
    dir.MakeFolder("story/data");
    Picture("story/cover.png", kRed);
    lv6::TheScenario.FilePath = tbx::NativePathFromHost(dir.Write("story/story.lv6", ""));
    Menu();
    const std::vector<ImageViewItem> a = ImageView().sourcesA;
    const std::vector<std::string> b = Names(ImageView().sourcesB);
    const std::vector<std::string> shown = Names(ImageView().items);
    std::string caption;
    lv6::GetImageViewSourceCaption(caption);
    if (oldHome.empty()) unsetenv("HOME");
    else setenv("HOME", oldHome.c_str(), 1);
    if (oldConfig.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    EXPECT_EQ(Names(a), (std::vector<std::string>{"story/", "data/"}));
    EXPECT_EQ(b, (std::vector<std::string>{"home/", "Documents/"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"data/", "cover.png"}));
    EXPECT_EQ(caption, "story");
}

// The toggles choose the list, the popup its entry; a triangle reads and
// opens a folder; a row or a cell selects alone.
TEST_F(ImageViewTest, PressesChooseExpandAndSelect) {
    Picture("one/inner/p.png", kRed);
    Picture("one/q.png", kBlue);
    Picture("two/r.png", kRed);
    Menu();
    ASSERT_TRUE(lv6::ImageViewWindowIsOpen());
    auto& s = ImageView();
    s.sourcesA.clear();
    s.sourcesB.clear();
    for (const char* name : {"one", "two"}) {
        ImageViewItem item;
        item.displayName = name;
        item.path = tbx::NativePathFromHost(dir / name);
        item.folder = 1;
        s.sourcesB.push_back(item);
    }
    lv6::LayoutImageViewHeader();
    const auto header = s.header;
    Press(Centre(header[lv6::kImageToggleB]));
    EXPECT_EQ(s.usesSourcesA, 0);
    EXPECT_EQ(Names(s.items), (std::vector<std::string>{"inner/", "q.png"}));

    tbx::ScriptedPopupMenus menus;
    tbx::ScopedPopupMenuBackend useMenus(menus);
    menus.QueueChoice(2);
    Press(Centre(header[lv6::kImagePopup]));
    ASSERT_EQ(menus.requests.size(), 1u);
    EXPECT_EQ(menus.requests[0].entries.size(), 2u);
    EXPECT_EQ(s.sourceIndex, 1);
    EXPECT_EQ(Names(s.items), (std::vector<std::string>{"r.png"}));
    menus.QueueChoice(1);
    Press(Centre(header[lv6::kImagePopup]));
    ASSERT_EQ(Names(s.items), (std::vector<std::string>{"inner/", "q.png"}));

    // "inner" is not read yet: its closed triangle reads it.
    EXPECT_FALSE(s.items[0].childrenRead);
    Press(Point{static_cast<std::int16_t>(kFirstTop + 8), static_cast<std::int16_t>(1 + 20 - 8 + 7)});
    EXPECT_EQ(Names(s.items), (std::vector<std::string>{"inner/", "p.png", "q.png"}));
    EXPECT_EQ(s.items[0].expanded, 1);
    EXPECT_EQ(s.items[1].parent, 0);
    Press(Point{static_cast<std::int16_t>(kFirstTop + 8), static_cast<std::int16_t>(1 + 20 - 8 + 7)});
    EXPECT_EQ(s.items[0].expanded, 0);
    EXPECT_EQ(s.items.size(), 3u);  // read once
    EXPECT_TRUE(lv6::IsImageItemHidden(1));

    // Rows: inner, q.png (p.png hidden).
    const auto selected = [&s] {
        std::vector<int> out;
        for (std::size_t i = 0; i < s.items.size(); ++i)
            if (s.items[i].selected) out.push_back(static_cast<int>(i));
        return out;
    };
    Press(Point{static_cast<std::int16_t>(kFirstTop + 20 + 8), 150});
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    Press(Point{static_cast<std::int16_t>(kFirstTop + 8), 150});
    EXPECT_EQ(selected(), (std::vector<int>{0}));

    Press(Centre(header[lv6::kImageGridToggle]));
    EXPECT_EQ(s.thumbMode, 1);
    // Cells: p.png, q.png.
    Press(Centre(Cell(1)));
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    Press(Centre(Cell(0)));
    EXPECT_EQ(selected(), (std::vector<int>{1}));
}

// The bar ranges over what does not fit: rows of 20 against the content
// less its frame.
// A folder of more entries than 16-bit indices reach: the list keeps what
// it can index, the view draws and scrolls to the end, where a line says
// how many were left out; a folder opened in a full list adds only to that
// count.
TEST_F(ImageViewTest, AFolderPastTheIndexRangeIsCutAndTheViewSaysSo) {
    const std::string folder = dir.MakeFolder("many");
    constexpr int kFiles = 32769;
    for (int n = 0; n < kFiles; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "p%05d.png", n);
        std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    dir.MakeFolder("many/a_sub");
    dir.Write("many/a_sub/inner.png", "");
    lv6::TheScenario.FilePath = tbx::NativePathFromHost(dir.Write("many/story.lv6", ""));
    Menu();
    ASSERT_TRUE(lv6::ImageViewWindowIsOpen());
    auto& items = ImageView().items;
    ASSERT_EQ(items.size(), lv6::kImageViewItemLimit);
    EXPECT_EQ(items.front().displayName, "a_sub");
    EXPECT_EQ(items.back().displayName, "p32765.png");
    EXPECT_EQ(ImageView().leftOut, 3);
    EXPECT_EQ(lv6::ImageViewLeftOutNote(), "3 entries not shown: the view lists 32,767 at most.");

    // The bar reaches the note's row under the last item.
    const Rect port = lv6::GetPortBounds(ImageView().port);
    const int visible = port.bottom - 30 - 2;
    lv6::PlaceImageViewBar();
    const std::int32_t range = lv6::ImageViewScrollRange();
    EXPECT_EQ(range, static_cast<std::int32_t>(lv6::kImageViewItemLimit + 1) * lv6::kImageViewRowHeight - visible);
    lv6::SetScrollerValue(ImageView().bar, range);
    Draw();
    // The last two rows at the bottom: the last file, then the note on
    // the rows' own back colour.
    const int noteTop = port.bottom - lv6::kImageViewRowHeight;
    const tbx::RGBColor back = lv6::ThemeColor(9);
    const std::uint32_t rowBack = (std::uint32_t{back.red} >> 8) << 16 | (std::uint32_t{back.green} >> 8) << 8 | back.blue >> 8;
    const Rect noteRow = MakeRect(2, noteTop, 300, noteTop + lv6::kImageViewRowHeight - 1);
    std::vector<std::uint32_t> note = Pixels(noteRow);
    const auto ink = std::count_if(note.begin(), note.end(), [rowBack](std::uint32_t p) { return p != rowBack; });
    EXPECT_GT(ink, 20);
    EXPECT_GT(std::count(note.begin(), note.end(), rowBack), 1000);

    // The grid too: its files in rows, then the note.
    ImageView().thumbMode = 1;
    lv6::PlaceImageViewBar();
    lv6::SetScrollerValue(ImageView().bar, lv6::ImageViewScrollRange());
    Draw();
    note = Pixels(noteRow);
    EXPECT_GT(std::count_if(note.begin(), note.end(), [rowBack](std::uint32_t p) { return p != rowBack; }), 20);
    ImageView().thumbMode = 0;

    // Opening the subfolder in the full list reads nothing more into it.
    lv6::ReadImageItemChildren(0);
    EXPECT_EQ(items.size(), lv6::kImageViewItemLimit);
    EXPECT_EQ(ImageView().leftOut, 4);
    items[0].expanded = 1;
    Draw();

    // Another source starts the count again.
    lv6::TheScenario.FilePath = tbx::NativePathFromHost(dir.Write("story.lv6", ""));
    lv6::FillImageViewSources();
    EXPECT_EQ(ImageView().leftOut, 0);
    EXPECT_EQ(lv6::ImageViewLeftOutNote(), "");
    ImageView().leftOut = 1;
    EXPECT_EQ(lv6::ImageViewLeftOutNote(), "1 entry not shown: the view lists 32,767 at most.");
    ImageView().leftOut = 1234567;
    EXPECT_EQ(lv6::ImageViewLeftOutNote(), "1,234,567 entries not shown: the view lists 32,767 at most.");
}

TEST_F(ImageViewTest, TheBarRangesOverTheContentPastTheWindow) {
    OpenEmpty();
    const int visible = lv6::GetPortBounds(ImageView().port).bottom - 30 - 2;
    const struct {
        int items;
        std::int32_t range;
    } cases[] = {{0, 0}, {3, 0}, {30, 30 * 20 - visible}, {100, 100 * 20 - visible}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        ImageView().items.clear();
        for (int n = 0; n < c.items; ++n) Add("f" + std::to_string(n), false, -1);
        lv6::PlaceImageViewBar();
        EXPECT_EQ(lv6::ImageViewScrollRange(), c.range);
    }
}

}  // namespace
}  // namespace image_view_test
