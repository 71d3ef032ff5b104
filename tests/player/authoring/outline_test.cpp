// The outline's rows: the item list built from a scenario with objects on
// every screen, sequences with commands, objects and screens, and aliases
// with and without target (order, kinds, indents, triangles), the three
// settings, the visible rows and the scroll range, the widths, a row's
// pixels, the 6001-item cap and the first row before any scroll; then the
// window's presses in the editing frame: a tab, a triangle, a row; and its
// arrow keys, and Shift as it was held when an arrow went down.
#include "command_icon_fixture.h"
#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/outline/nine_slice_frame.h"
#include "player/authoring/outline/outline.h"
#include "player/authoring/outline/screen_overview.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/command_records.h"
#include "player/model/interface_resources.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/text.h"

namespace outline_test {
namespace {

using lv6::OutlineItems;
using lv6::PlayerSettings;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

struct Row {
    std::uint16_t kind;
    std::uint16_t id;
    std::int16_t indent;
    std::uint8_t hasChildren;
    friend bool operator==(const Row&, const Row&) = default;
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << "{kind " << r.kind << ", id " << r.id << ", indent " << r.indent << ", children " << int(r.hasChildren)
        << "}";
}

std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (int i = 0; i <= OutlineItems.last; ++i) {
        const lv6::OutlineItem& it = OutlineItems.items[static_cast<std::size_t>(i)];
        rows.push_back({it.kind, it.id, it.indent, it.hasChildren});
    }
    return rows;
}

// The scenario every case starts from, everything unfolded:
//   object "Everywhere" on every screen, with a command;
//   sequence "Intro": a command, an object of its own with a command, the
//     start screen "Start" (a command; an object with a command, an alias
//     of that command and an alias whose target is gone) and "Bare"
//     (nothing of its own);
//   sequence "Empty": nothing;
//   sequence "Folded": a screen, folded;
//   sequence "Orders": only a command.
class OutlineTest : public iconfix::CommandIconTest {
protected:
    void SetUp() override {
        CommandIconTest::SetUp();
        editorfix::ResetEditor();
        PlayerSettings.Set(settings::OutlineShowsScreenCommands, std::uint8_t{1});
        PlayerSettings.Set(settings::OutlineShowsSequenceCommands, std::uint8_t{1});
        PlayerSettings.Set(settings::OutlineShowsSequenceObjects, std::uint8_t{1});

        intro = Sequence("Intro");
        start = Screen("Start");
        bare = Screen("Bare");
        empty = Sequence("Empty");
        folded = Sequence("Folded");
        foldedScreen = Screen("Hidden");
        lv6::SequenceListAt(lv6::SequenceIndexFromId(folded)).SetOutlineFlag1(0);
        orders = Sequence("Orders");
        TheScenario.StartScreenId = start;

        everywhere = Object("Everywhere", start);
        ObjectOf(everywhere).SetGlobal(1);
        everywhereCommand = CommandOf(lv6::kScopeObject, everywhere, "Ring");
        introCommand = CommandOf(lv6::kScopeSequence, intro, "Music");
        own = Object("Narrator", start);
        ObjectOf(own).SetOwnerIsSequence(1);
        ObjectOf(own).SetOwnerId(intro);
        ownCommand = CommandOf(lv6::kScopeObject, own, "Speak");
        startCommand = CommandOf(lv6::kScopeScreen, start, "Enter");
        button = Object("Button", start);
        ObjectOf(button).SetHasText(1);
        buttonCommand = CommandOf(lv6::kScopeObject, button, "Click");
        liveAlias = CommandOf(lv6::kScopeObject, button, "Alias");
        Cmd(liveAlias).SetType(lv6::kCommandAlias);
        Cmd(liveAlias).SetParam1(buttonCommand);
        deadAlias = CommandOf(lv6::kScopeObject, button, "Lost");
        Cmd(deadAlias).SetType(lv6::kCommandAlias);
        Cmd(deadAlias).SetParam1(4321);
        ordersCommand = CommandOf(lv6::kScopeSequence, orders, "Orders");
        // Under the folded screen: not listed.
        elsewhere = Object("Elsewhere", foldedScreen);
    }
    void TearDown() override {
        editorfix::ResetEditor();
        CommandIconTest::TearDown();
    }

    static std::uint16_t Sequence(const std::string& name) {
        lv6::SequenceRecord* q = lv6::AddSequenceRecord(name);
        EXPECT_NE(q, nullptr);
        q->SetOutlineFlag1(1);
        return q->Id();
    }
    static std::uint16_t Screen(const std::string& name) {
        lv6::ScreenRecord* s = lv6::AddScreenRecord(Rect{}, false);
        EXPECT_NE(s, nullptr);
        s->SetName(name);
        s->SetOutlineFlag2(1);
        return s->Id();
    }
    static std::uint16_t Object(const std::string& name, std::uint16_t screen) {
        lv6::ObjectRecord* o = lv6::AddObjectRecord(screen, MakeRect(0, 0, 10, 10), false, false);
        EXPECT_NE(o, nullptr);
        o->SetName(name);
        o->SetOutlineExpanded(1);
        return o->Id();
    }
    static lv6::ObjectRecord& ObjectOf(std::uint16_t id) { return lv6::ObjectListAt(lv6::ObjectIndexFromId(id)); }
    static lv6::CommandRecord& Cmd(std::uint16_t id) { return lv6::CommandListAt(lv6::CommandIndexFromId(id)); }
    static std::uint16_t CommandOf(std::uint16_t scope, std::uint16_t owner, const std::string& name) {
        const std::int16_t index = AddCommand(1, scope, owner);
        lv6::CommandRecord& c = Command(index);
        c.SetName(name);
        return c.Id();
    }

    // A window of `height` content pixels (no tab strip is loaded) with
    // its bar, which RefreshOutline and the drawing take as the outline's.
    void FakeWindow(int height) {
        outlineWorld = std::make_unique<tbx::ScopedGWorld>(MakeRect(0, 0, 240, height), 32);
        lv6::WindowLayer.outlineWindow = 1;
        lv6::WindowLayer.outlinePort = outlineWorld->get();
        lv6::SceneStrip.outlineBar = lv6::CreateScroller(0, 0, 0, MakeRect(224, 0, 240, height), lv6::kScrollOwnerOutline,
                                                         lv6::kScrollerVertical);
    }

    std::uint16_t intro = 0, start = 0, bare = 0, empty = 0, folded = 0, foldedScreen = 0, orders = 0;
    std::uint16_t everywhere = 0, everywhereCommand = 0, introCommand = 0, own = 0, ownCommand = 0;
    std::uint16_t elsewhere = 0, startCommand = 0, button = 0, buttonCommand = 0, liveAlias = 0, deadAlias = 0, ordersCommand = 0;
    std::unique_ptr<tbx::ScopedGWorld> outlineWorld;
};

TEST_F(OutlineTest, RowsComeInTheTreesOrderWithTheirKindsIndentsAndTriangles) {
    lv6::BuildOutlineItems();
    const std::vector<Row> want = {
        {9, everywhere, 20, 1},   {10, everywhereCommand, 30, 0}, {1, intro, 20, 1},      {7, introCommand, 30, 0},
        {4, own, 30, 1},          {6, ownCommand, 50, 0},         {2, start, 30, 1},      {8, startCommand, 50, 0},
        {3, button, 50, 1},       {5, buttonCommand, 70, 0},      {5, liveAlias, 70, 0},  {5, deadAlias, 70, 0},
        // Nothing of its own, but the object on every screen shows on it.
        {2, bare, 30, 1},
        {1, empty, 20, 0},
        // Folded: one row whatever it holds.
        {1, folded, 20, 1},       {1, orders, 20, 1},             {7, ordersCommand, 30, 0},
    };
    EXPECT_EQ(Rows(), want);
    // The items copy the records' flags.
    EXPECT_EQ(OutlineItems.items[14].expanded, 0);
    EXPECT_EQ(OutlineItems.items[2].expanded, 1);
}

TEST_F(OutlineTest, TheSettingsHideRowsButNeverTheTriangles) {
    using Gone = std::vector<std::pair<std::uint16_t, std::uint16_t>>;  // kind, id
    for (const auto& [field, gone] : std::vector<std::pair<int, Gone>>{
             {180, {{8, startCommand}}},
             {181, {{7, introCommand}, {7, ordersCommand}}},
             {182, {{4, own}, {6, ownCommand}}},
         }) {
        PlayerSettings.Set(settings::OutlineShowsScreenCommands, std::uint8_t{field != 180});
        PlayerSettings.Set(settings::OutlineShowsSequenceCommands, std::uint8_t{field != 181});
        PlayerSettings.Set(settings::OutlineShowsSequenceObjects, std::uint8_t{field != 182});
        lv6::BuildOutlineItems();
        std::vector<Row> rows = Rows();
        for (const auto& [kind, id] : gone) {
            const bool found =
                std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.kind == kind && r.id == id; });
            EXPECT_FALSE(found) << "setting " << field << " kind " << kind << " id " << id;
        }
        EXPECT_EQ(rows.size(), 17u - gone.size()) << "setting " << field;
        // "Orders" keeps its triangle with its only command hidden; the
        // screen and the sequence keep theirs.
        for (const Row& r : rows)
            if (r.id == orders && r.kind == 1) {
                EXPECT_EQ(r.hasChildren, 1) << "setting " << field;
            }
        EXPECT_TRUE(lv6::SequenceHasChildren(lv6::SequenceIndexFromId(orders)));
        EXPECT_TRUE(lv6::ScreenHasChildren(lv6::ScreenIndexFromId(start)));
    }
}

TEST_F(OutlineTest, TheHasChildrenTestsLookAtEveryOwner) {
    struct Case {
        const char* what;
        bool got;
        bool want;
    };
    const auto object = [](std::uint16_t id) { return lv6::ObjectHasCommands(lv6::ObjectIndexFromId(id)); };
    const auto screen = [](std::uint16_t id) { return lv6::ScreenHasChildren(lv6::ScreenIndexFromId(id)); };
    const auto sequence = [](std::uint16_t id) { return lv6::SequenceHasChildren(lv6::SequenceIndexFromId(id)); };
    for (const Case& c : {
             Case{"object with commands", object(button), true},
             Case{"object on every screen with a command", object(everywhere), true},
             Case{"object without commands", object(elsewhere), false},
             Case{"screen: only the object on every screen", screen(bare), true},
             Case{"sequence: only a command", sequence(orders), true},
             Case{"sequence: a screen", sequence(folded), true},
             Case{"sequence: nothing", sequence(empty), false},
             Case{"index out of range", lv6::SequenceHasChildren(99), false},
         })
        EXPECT_EQ(c.got, c.want) << c.what;

    // Without the object on every screen, a bare screen has none.
    ObjectOf(everywhere).SetGlobal(0);
    ObjectOf(everywhere).SetOwnerId(start);
    EXPECT_FALSE(screen(bare));
    lv6::BuildOutlineItems();
    for (const Row& r : Rows())
        if (r.id == bare && r.kind == 2) {
            EXPECT_EQ(r.hasChildren, 0);
        }
}

TEST_F(OutlineTest, ACommandIsNamedByItsAliasTarget) {
    struct Case {
        std::uint16_t id;
        const char* want;
    };
    for (const Case& c : {Case{buttonCommand, "Click"}, Case{liveAlias, "Click"}, Case{deadAlias, "???"}}) {
        std::string name = "stale";
        lv6::GetCommandDisplayName(c.id, name);
        EXPECT_EQ(name, c.want) << c.id;
    }
}

TEST_F(OutlineTest, TheStartScreenIsMeasuredInBold) {
    tbx::ScopedTestFont font;
    lv6::BuildOutlineItems();
    tbx::ScopedGWorld scratch(MakeRect(0, 0, 10, 10), 32);
    tbx::ScopedPort here(scratch.get());
    tbx::TextFont(tbx::applFont);
    tbx::TextSize(8);
    const int plainStart = tbx::StringWidth("Start");
    const int plainBare = tbx::StringWidth("Bare");
    tbx::TextFace(tbx::bold);
    const int boldStart = tbx::StringWidth("Start");
    ASSERT_NE(boldStart, plainStart);
    EXPECT_EQ(OutlineItems.items[6].width, boldStart + 30 + 28);
    EXPECT_EQ(OutlineItems.items[12].width, plainBare + 30 + 28);
    // A command's width is its alias target's name's.
    tbx::TextFace(tbx::normal);
    EXPECT_EQ(OutlineItems.items[10].width, tbx::StringWidth("Click") + 70 + 28);
    EXPECT_EQ(OutlineItems.items[11].width, tbx::StringWidth("???") + 70 + 28);
}

TEST_F(OutlineTest, ThirtyItemsIn210PixelsDrawElevenRowsAndScrollTwenty) {
    FakeWindow(210);
    // 13 more objects on every screen: 30 rows.
    for (int i = 0; i < 13; ++i) ObjectOf(Object("Extra" + std::to_string(i), start)).SetGlobal(1);
    lv6::RefreshOutline(0);
    ASSERT_EQ(OutlineItems.last, 29);
    std::int32_t minimum = -1, maximum = -1;
    lv6::GetOutlineScroll(&minimum, &maximum, nullptr);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 20);

    tbx::ScopedPort here(outlineWorld->get());
    tbx::FillPixMap(outlineWorld->pixels(), 0xFF000000u | iconfix::kWhite);
    lv6::DrawOutlineRows(MakeRect(0, 0, 224, 210));
    EXPECT_EQ(lv6::OutlineFirstVisible, 0);
    EXPECT_EQ(lv6::OutlineLastVisible, 10);
    const auto at = [this](int h, int v) { return tbx::ReadPixel(outlineWorld->pixels(), h, v) & 0xFFFFFF; };
    // The cut eleventh row shows (item 10: an object on every screen).
    EXPECT_EQ(at(200, 205), drawfix::ThemeFixtureColor(32));

    // Scrolled to the end: the last item on row 9, row 10 erased white.
    lv6::SetOutlineScroll(lv6::kScrollKeep, lv6::kScrollKeep, 20);
    lv6::DrawOutlineRows(MakeRect(0, 0, 224, 210));
    EXPECT_EQ(lv6::OutlineFirstVisible, 20);
    ASSERT_EQ(OutlineItems.items[29].kind, 7);
    EXPECT_EQ(at(200, 9 * 20 + 5), drawfix::ThemeFixtureColor(33));
    EXPECT_EQ(at(200, 205), iconfix::kWhite);
}

TEST_F(OutlineTest, AnEmptyScenarioHasNoItemsAndWhiteRows) {
    FakeWindow(100);
    lv6::DisposeScenario(false);
    lv6::NewScenario(false);
    lv6::RefreshOutline(0);
    EXPECT_EQ(OutlineItems.last, -1);
    std::int32_t maximum = -1;
    lv6::GetOutlineScroll(nullptr, &maximum, nullptr);
    EXPECT_EQ(maximum, 0);
    tbx::ScopedPort here(outlineWorld->get());
    tbx::FillPixMap(outlineWorld->pixels(), 0xFF000000u | 0x123456u);
    lv6::DrawOutlineRows(MakeRect(0, 0, 224, 100));
    for (int v : {0, 50, 99}) EXPECT_EQ(tbx::ReadPixel(outlineWorld->pixels(), 100, v) & 0xFFFFFF, iconfix::kWhite) << v;
}

TEST_F(OutlineTest, WithoutAWindowRefreshingBuildsNothing) {
    lv6::BuildOutlineItems();
    const int before = OutlineItems.last;
    ObjectOf(Object("Late", start)).SetGlobal(1);
    lv6::RefreshOutline(0);
    EXPECT_EQ(OutlineItems.last, before);
    // Page 1 keeps the items as they are.
    FakeWindow(100);
    lv6::RefreshOutline(1);
    EXPECT_EQ(OutlineItems.last, before);
    lv6::RefreshOutline(0);
    EXPECT_EQ(OutlineItems.last, before + 1);
}

TEST_F(OutlineTest, ARowShowsItsBackgroundLineBarNameAndIcons) {
    ObjectOf(button).SetOutlineFlag(1);
    lv6::BuildOutlineItems();
    const int buttonItem = 8;
    ASSERT_EQ(OutlineItems.items[buttonItem].id, button);
    const auto at = [this](int h, int v) { return At(h, v); };
    const Rect row = MakeRect(-1, 40, 300, 60);

    lv6::DrawOutlineRow(row, 2, buttonItem);
    const lv6::OutlineItem& item = OutlineItems.items[buttonItem];
    EXPECT_EQ(at(299, 45), drawfix::ThemeFixtureColor(32)) << "background";
    EXPECT_EQ(at(150, 59), iconfix::kWhite) << "the row's last line";
    EXPECT_EQ(at(item.indent + 21, 43), drawfix::ThemeFixtureColor(34)) << "the bar's start";
    EXPECT_EQ(at(item.width - 1, 56), drawfix::ThemeFixtureColor(34)) << "the bar's end";
    EXPECT_EQ(at(item.width + 1, 45), drawfix::ThemeFixtureColor(32)) << "past the bar";
    EXPECT_EQ(at(item.indent + 20, 41), drawfix::ThemeFixtureColor(32)) << "above the bar";
    EXPECT_EQ(IconAt(item.indent + 14, 45), 96) << "the kind icon";
    bool letter = false;
    for (int v = 40; v < 60; ++v)
        for (int h = item.indent; h < item.indent + 8; ++h) letter = letter || at(h, v) == 0x000000u;
    EXPECT_TRUE(letter) << "a text object's A";
    bool selectedText = false;
    for (int v = 40; v < 60; ++v)
        for (int h = item.indent + 23; h < item.width; ++h)
            selectedText = selectedText || at(h, v) == drawfix::ThemeFixtureColor(37);
    EXPECT_TRUE(selectedText) << "the name in the selected colour";

    // A command: its icon, the trace icon left of it, no bar.
    Clear();
    lv6::DrawOutlineRow(row, 2, buttonItem + 1);
    const lv6::OutlineItem& command = OutlineItems.items[buttonItem + 1];
    EXPECT_EQ(at(299, 45), drawfix::ThemeFixtureColor(33));
    {
        // What the command's icon looks like on its own.
        tbx::ScopedGWorld alone(MakeRect(0, 0, 18, 20), 32);
        tbx::ScopedPort there(alone.get());
        tbx::FillPixMap(alone.pixels(), 0xFF000000u | iconfix::kWhite);
        lv6::DrawCommandIcon(1, MakeRect(0, 0, 18, 20), lv6::CommandIndexFromId(buttonCommand), false);
        const std::uint32_t icon = tbx::ReadPixel(alone.pixels(), 9, 10) & 0xFFFFFF;
        ASSERT_NE(icon, iconfix::kWhite);
        EXPECT_EQ(at(command.indent + 9, 50), icon) << "the command's icon";
    }
    EXPECT_EQ(IconAt(command.indent - 9, 50), 98) << "not traced";
    EXPECT_EQ(at(command.indent + 21, 43), drawfix::ThemeFixtureColor(33));
    Cmd(buttonCommand).SetTrace(1);
    lv6::DrawOutlineRow(row, 2, buttonItem + 1);
    EXPECT_EQ(IconAt(command.indent - 9, 50), 97) << "traced";

    // Past the last item: white.
    lv6::DrawOutlineRow(row, 2, static_cast<std::int16_t>(OutlineItems.last + 1));
    EXPECT_EQ(at(150, 45), iconfix::kWhite);
}

TEST_F(OutlineTest, TheListStopsAt6001Items) {
    lv6::ObjectRecord model;
    lv6::InitObjectRecord(model);
    model.SetGlobal(1);
    model.SetName("Many");
    for (int i = 0; i < 6010; ++i) {
        model.SetId(static_cast<std::uint16_t>(1000 + i));
        ASSERT_NE(lv6::AppendObjectRecord(model, 100), nullptr);
    }
    TheScenario.LastObjectIndex = static_cast<std::int16_t>(lv6::ObjectListCount() - 1);
    lv6::BuildOutlineItems();
    ASSERT_EQ(OutlineItems.last, 6000);
    // The first object on every screen, its command, then the new ones in
    // list order up to the cap.
    EXPECT_EQ(OutlineItems.items[0].id, everywhere);
    EXPECT_EQ(OutlineItems.items[6000].kind, 9);
    EXPECT_EQ(OutlineItems.items[6000].id, 1000 + 6000 - 2);
}

TEST_F(OutlineTest, TheFirstRowDrawnIsItemZeroBeforeAnyScroll) {
    // The start of the program: no bar, nothing computed yet.
    EXPECT_EQ(lv6::OutlineFirstVisible, 0);
    lv6::BuildOutlineItems();
    lv6::ComputeOutlineVisibleRows();
    EXPECT_EQ(lv6::OutlineFirstVisible, 0);
    lv6::DrawOutlineRows(MakeRect(0, 0, 224, 40));
    EXPECT_EQ(IconAt(20 + 9, 10), 95) << "item 0, the object on every screen";
}

TEST_F(OutlineTest, TheSelectedScreenIsTheFirstSelectedScreenRow) {
    lv6::BuildOutlineItems();
    EXPECT_EQ(lv6::GetOutlineSelectedScreen(), -1);
    lv6::ScreenListAt(lv6::ScreenIndexFromId(bare)).SetOutlineFlag3(1);
    lv6::ScreenListAt(lv6::ScreenIndexFromId(foldedScreen)).SetOutlineFlag3(1);
    // Selected objects and sequences are not screens.
    ObjectOf(button).SetOutlineFlag(1);
    lv6::BuildOutlineItems();
    EXPECT_EQ(lv6::GetOutlineSelectedScreen(), lv6::ScreenIndexFromId(bare));
    lv6::ScreenListAt(lv6::ScreenIndexFromId(start)).SetOutlineFlag3(1);
    lv6::BuildOutlineItems();
    EXPECT_EQ(lv6::GetOutlineSelectedScreen(), lv6::ScreenIndexFromId(start));
}

// --- The window -----------------------------------------------------------

class OutlineWindowTest : public palettefix::PaletteFrameTest {
protected:
    void SetUp() override {
        PaletteFrameTest::SetUp();
        if (HasFatalFailure()) return;
        PlayerSettings.Set(settings::WindowRects, MakeRect(0, 0, 240, 400), lv6::kOutlineWindowRect);
        lv6::DocumentOpen = 1;
        lv6::SequenceListAt(0).SetOutlineFlag1(0);
        second = lv6::AddSequenceRecord("Second");
        ASSERT_NE(second, nullptr);
        second->SetOutlineFlag1(0);
        for (const char* name : {"One", "Two"}) {
            lv6::ScreenRecord* s = lv6::AddScreenRecord(Rect{}, false);
            ASSERT_NE(s, nullptr);
            s->SetName(name);
            s->SetOutlineFlag2(0);
        }
        lv6::EditorCommand(lv6::kMenuOutline);
        Drain();
        ASSERT_TRUE(lv6::OutlineWindowIsOpen());
        tab = lv6::GetTabStripHeight();
    }
    static void Press(int h, int v, bool shift = false) {
        tbx::PostHostMessage(lv6::EditorFrame::HandleOf(lv6::WindowLayer.outlineWindow), tbx::WM_LBUTTONDOWN,
                             shift ? 0x0005 : 0x0001, tbx::MakeLParam(h, v));
        Drain();
    }
    // A press on the name of row k.
    void PressRow(int k, bool shift = false) const { Press(120, tab + 20 * k + 10, shift); }
    void DoubleClickRow(int k) const {
        tbx::PostHostMessage(lv6::EditorFrame::HandleOf(lv6::WindowLayer.outlineWindow), tbx::WM_LBUTTONDBLCLK, 0x0001,
                             tbx::MakeLParam(120, tab + 20 * k + 10));
        Drain();
    }
    // The row of the first item of the kind, -1 none.
    static int RowOfKind(std::uint16_t kind) {
        for (int i = 0; i <= OutlineItems.last; ++i)
            if (OutlineItems.items[static_cast<std::size_t>(i)].kind == kind) return i - lv6::OutlineFirstVisible;
        return -1;
    }

    lv6::SequenceRecord* second = nullptr;
    int tab = 0;
};

TEST_F(OutlineWindowTest, ATriangleUnfoldsAndARowSelects) {
    // Two folded sequences.
    ASSERT_EQ(OutlineItems.last, 1);
    EXPECT_EQ(lv6::WindowLayer.outlineShown, 1);
    // The second's triangle: window x 0 to 18.
    Press(8, tab + 20 + 10);
    EXPECT_EQ(second->OutlineFlag1(), 1);
    ASSERT_EQ(OutlineItems.last, 3);
    EXPECT_EQ(OutlineItems.items[2].kind, 2);

    PressRow(2);
    PressRow(3, true);
    EXPECT_EQ(OutlineItems.items[2].selected, 1);
    EXPECT_EQ(OutlineItems.items[3].selected, 1);
    EXPECT_EQ(lv6::GetOutlineSelectedScreen(), lv6::ScreenIndexFromId(OutlineItems.items[2].id));
    // Without shift the others are cleared.
    PressRow(1);
    EXPECT_EQ(second->OutlineFlag2(), 1);
    EXPECT_EQ(OutlineItems.items[2].selected, 0);
    EXPECT_EQ(OutlineItems.items[3].selected, 0);
    EXPECT_EQ(lv6::GetOutlineSelectedScreen(), -1);
    // Below the last row nothing changes.
    PressRow(8);
    EXPECT_EQ(second->OutlineFlag2(), 1);
}

// The arrow keys through the window, as a tree view takes them: Up and
// Down move the selection (Shift adds), Right unfolds then goes in, Left
// folds then goes out; a character whose code is an arrow's does nothing.
TEST_F(OutlineWindowTest, TheArrowKeysMoveTheSelectionAndFoldAndUnfold) {
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend useUser(user);
    const tbx::HWND window = lv6::EditorFrame::HandleOf(lv6::WindowLayer.outlineWindow);
    const auto type = [&](int virtualKey, bool named = true, bool shift = false) {
        user.SetKeyDown(tbx::Key::Shift, shift);
        tbx::PostHostMessage(window, tbx::WM_KEYDOWN, static_cast<tbx::WPARAM>(virtualKey),
                             tbx::KeyDownLParam({virtualKey, named}, false));
        Drain();
        user.SetKeyDown(tbx::Key::Shift, false);
    };
    const auto selected = [] {
        std::vector<int> rows;
        for (int i = 0; i <= OutlineItems.last; ++i)
            if (OutlineItems.items[static_cast<std::size_t>(i)].selected) rows.push_back(i);
        return rows;
    };
    ASSERT_EQ(OutlineItems.last, 1);
    // Nothing selected: Down takes the first row.
    type(tbx::VK_DOWN);
    EXPECT_EQ(selected(), std::vector<int>{0});
    type(tbx::VK_DOWN);
    EXPECT_EQ(selected(), std::vector<int>{1});
    EXPECT_EQ(second->OutlineFlag2(), 1);
    // '%' and '\'' share Left's and Right's codes.
    type('%', false);
    type('\'', false);
    EXPECT_EQ(OutlineItems.last, 1);
    EXPECT_EQ(selected(), std::vector<int>{1});
    type(tbx::VK_RIGHT);
    EXPECT_EQ(second->OutlineFlag1(), 1);
    ASSERT_EQ(OutlineItems.last, 3);
    EXPECT_EQ(selected(), std::vector<int>{1});
    type(tbx::VK_RIGHT);
    EXPECT_EQ(selected(), std::vector<int>{2});
    EXPECT_EQ(lv6::GetOutlineSelectedScreen(), lv6::ScreenIndexFromId(OutlineItems.items[2].id));
    type(tbx::VK_DOWN, true, true);
    EXPECT_EQ(selected(), (std::vector<int>{2, 3}));
    // The last row stays the last.
    type(tbx::VK_DOWN);
    EXPECT_EQ(selected(), std::vector<int>{3});
    // A screen with nothing under it: Left goes to its sequence, then folds
    // it; a top row folded goes nowhere.
    type(tbx::VK_LEFT);
    EXPECT_EQ(selected(), std::vector<int>{1});
    type(tbx::VK_LEFT);
    EXPECT_EQ(second->OutlineFlag1(), 0);
    EXPECT_EQ(OutlineItems.last, 1);
    EXPECT_EQ(selected(), std::vector<int>{1});
    type(tbx::VK_LEFT);
    EXPECT_EQ(selected(), std::vector<int>{1});
    type(tbx::VK_UP);
    EXPECT_EQ(selected(), std::vector<int>{0});
    // A press is where the keys go on from.
    PressRow(1);
    type(tbx::VK_UP);
    EXPECT_EQ(selected(), std::vector<int>{0});

    // The row reached stays in view: End scrolls to the last, Home back.
    for (int i = 0; i < 40; ++i) ASSERT_NE(lv6::AddScreenRecord(Rect{}, false), nullptr);
    second->SetOutlineFlag1(1);
    lv6::MarkScenarioChanged();
    ASSERT_GT(OutlineItems.last, 40);
    Rect content;
    lv6::GetOutlineContentRect(&content);
    const int rows = (content.bottom - content.top) / 20;
    type(tbx::VK_END);
    EXPECT_EQ(selected(), std::vector<int>{OutlineItems.last});
    EXPECT_EQ(lv6::OutlineFirstVisible, OutlineItems.last - rows + 1);
    type(tbx::VK_PRIOR);
    EXPECT_EQ(selected(), std::vector<int>{OutlineItems.last - rows});
    EXPECT_EQ(lv6::OutlineFirstVisible, OutlineItems.last - rows);
    type(tbx::VK_HOME);
    EXPECT_EQ(selected(), std::vector<int>{0});
    EXPECT_EQ(lv6::OutlineFirstVisible, 0);
}

// Down taken late, its message telling the modifiers held when it went
// down: Shift adds the next row as it was then, not as the keyboard holds
// it when the outline takes the key. A message posted without them reads
// the keyboard.
TEST_F(OutlineWindowTest, ShiftAddsOnlyWhenItWasHeldAsTheArrowWentDown) {
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend useUser(user);
    const tbx::HWND window = lv6::EditorFrame::HandleOf(lv6::WindowLayer.outlineWindow);
    const auto selected = [] {
        std::vector<int> rows;
        for (int i = 0; i <= OutlineItems.last; ++i)
            if (OutlineItems.items[static_cast<std::size_t>(i)].selected) rows.push_back(i);
        return rows;
    };
    const struct {
        const char* what;
        tbx::LPARAM told;
        bool shiftNow;
        std::vector<int> rows;
    } cases[] = {
        {"Shift pressed after Down went down", tbx::kKeyModifiersToldFlag, true, {1}},
        {"Shift held with Down, let go since", tbx::kKeyModifiersToldFlag | tbx::kKeyShiftFlag, false, {0, 1}},
        {"no modifiers told, Shift held now", 0, true, {0, 1}},
        {"no modifiers told, none held", 0, false, {1}},
    };
    ASSERT_EQ(OutlineItems.last, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PressRow(0);
        ASSERT_EQ(selected(), std::vector<int>{0});
        user.SetKeyDown(tbx::Key::Shift, c.shiftNow);
        tbx::PostHostMessage(window, tbx::WM_KEYDOWN, static_cast<tbx::WPARAM>(tbx::VK_DOWN),
                             tbx::KeyDownLParam({tbx::VK_DOWN, true}, false, c.told));
        Drain();
        user.SetKeyDown(tbx::Key::Shift, false);
        EXPECT_EQ(selected(), c.rows);
    }
}

TEST_F(OutlineWindowTest, ATabSwitchesThePageAndTheMenuClosesTheWindow) {
    ASSERT_GT(tab, 0);
    EXPECT_EQ(lv6::SceneStrip.outlinePage, 0);
    const Rect client = lv6::GetPortBounds(lv6::WindowLayer.outlinePort);
    Press(client.right - 20, tab / 2);
    EXPECT_EQ(lv6::SceneStrip.outlinePage, 1);
    EXPECT_EQ(lv6::OutlineKeepsItems, 1);
    // Page 1's range: the overview's height against the content.
    std::int32_t maximum = -1;
    lv6::GetOutlineScroll(nullptr, &maximum, nullptr);
    Rect content;
    lv6::GetOutlineContentRect(&content);
    EXPECT_EQ(maximum, std::max(0, lv6::ScreenOverviewHeight() - (content.bottom - content.top) + 10));
    // A change marked on page 1 leaves the items.
    lv6::SequenceListAt(0).SetOutlineFlag1(1);
    lv6::MarkScenarioChanged();
    EXPECT_EQ(OutlineItems.last, 1);
    Press(10, tab / 2);
    EXPECT_EQ(lv6::SceneStrip.outlinePage, 0);
    EXPECT_EQ(lv6::OutlineKeepsItems, 0);
    EXPECT_EQ(OutlineItems.last, 2);

    lv6::EditorCommand(lv6::kMenuOutline);
    Drain();
    EXPECT_FALSE(lv6::OutlineWindowIsOpen());
    EXPECT_EQ(lv6::SceneStrip.outlineBar, -1);
    EXPECT_EQ(lv6::WindowLayer.outlineShown, 0);
}

TEST_F(OutlineWindowTest, TheBarScrollsTheRowsIntoTheWindow) {
    for (int i = 0; i < 40; ++i) ASSERT_NE(lv6::AddScreenRecord(Rect{}, false), nullptr);
    second->SetOutlineFlag1(1);
    lv6::MarkScenarioChanged();
    ASSERT_GT(OutlineItems.last, 40);
    std::int32_t maximum = 0;
    lv6::GetOutlineScroll(nullptr, &maximum, nullptr);
    Rect content;
    lv6::GetOutlineContentRect(&content);
    EXPECT_EQ(maximum, OutlineItems.last - ((content.bottom - content.top) / 20 - 1));
    // The window's first row, as last copied to it.
    const auto topRow = [this] {
        return tbx::ReadPixel(lv6::GetPortBitMapForCopyBits(lv6::WindowLayer.outlinePort), 200, tab + 10) & 0xFFFFFF;
    };
    const auto rgb = [](int theme) {
        const tbx::RGBColor c = lv6::ThemeColor(theme);
        return static_cast<std::uint32_t>(c.red >> 8) << 16 | static_cast<std::uint32_t>(c.green >> 8) << 8 |
               (c.blue >> 8);
    };
    ASSERT_NE(rgb(30), rgb(31));
    lv6::RedrawOutlineContent();
    EXPECT_EQ(topRow(), rgb(30)) << "item 0, a sequence";
    // The bar moved by two: its callback redraws from item 2, a screen.
    lv6::SetOutlineScroll(lv6::kScrollKeep, lv6::kScrollKeep, 2);
    lv6::ScrollOutlineBy(-2);
    EXPECT_EQ(lv6::OutlineFirstVisible, 2);
    EXPECT_EQ(topRow(), rgb(31));
}

TEST_F(OutlineWindowTest, AThumbnailOfTheScreenMapShowsItsScreen) {
    const Rect client = lv6::GetPortBounds(lv6::WindowLayer.outlinePort);
    Press(client.right - 20, tab / 2);
    ASSERT_EQ(lv6::SceneStrip.outlinePage, 1);
    const std::uint16_t wanted = lv6::ScreenListAt(1).Id();
    ASSERT_NE(static_cast<std::int32_t>(wanted), lv6::EditorScreenId);
    // Where the map puts that screen, as its presses find it.
    Rect content;
    lv6::GetOutlineContentRect(&content);
    tbx::Point at{-1, -1};
    for (int v = content.top; v < content.bottom && at.v < 0; v += 4)
        for (int h = content.left; h < content.right && at.v < 0; h += 4)
            if (lv6::ScreenOverviewScreenAt(tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}) ==
                wanted)
                at = tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)};
    ASSERT_GE(at.v, 0) << "the screen is not on the first page of the map";
    Press(at.h, at.v);
    EXPECT_EQ(lv6::EditorScreenId, wanted);
    EXPECT_EQ(lv6::WindowLayer.sceneWindowMade, 1u);
    // Between thumbnails, nothing.
    Press(content.right - 2, content.bottom - 2);
    EXPECT_EQ(lv6::EditorScreenId, wanted);
}

// Whoever changes the screen shown (the tools' previous and next, the
// palette, a thumbnail) goes through ShowScreenInSceneWindow: the map's
// highlighted frame must follow at once, without a press in the outline.
TEST_F(OutlineWindowTest, TheMapsFrameFollowsTheScreenShownWhoeverChangesIt) {
    // The editor's frames, from a picture whose halves differ.
    lv6::AuthoringRuntimeServices runtime;
    lv6::SetRuntimeServices(&runtime);
    struct Restore {
        ~Restore() {
            lv6::DisposeFramePicture();
            lv6::SetRuntimeServices(nullptr);
        }
    } restore;
    constexpr std::uint32_t kPlainFrame = 0xFF808080;
    constexpr std::uint32_t kBrightFrame = 0xFF2060E0;
    ASSERT_TRUE(lv6::NewOffscreen(lv6::FramePicture, MakeRect(0, 0, 60, 30), 32));
    for (int v = 0; v < 30; ++v)
        for (int h = 0; h < 60; ++h)
            tbx::WritePixel(lv6::FramePicture.pixMap(), h, v, h < 30 ? kPlainFrame : kBrightFrame);
    const std::uint16_t first = lv6::ScreenListAt(0).Id();
    const std::uint16_t other = lv6::ScreenListAt(1).Id();
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(first), false);
    Drain();
    const Rect client = lv6::GetPortBounds(lv6::WindowLayer.outlinePort);
    Press(client.right - 20, tab / 2);
    ASSERT_EQ(lv6::SceneStrip.outlinePage, 1);
    Rect content;
    lv6::GetOutlineContentRect(&content);
    // A thumbnail's top-left: the first point of its name line, 13 above.
    const auto cornerOf = [&](std::uint16_t id) {
        for (int v = content.top; v < content.bottom; ++v)
            for (int h = content.left; h < content.right; ++h)
                if (lv6::ScreenOverviewScreenAt(tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}) ==
                    id)
                    return tbx::Point{static_cast<std::int16_t>(v + 13), static_cast<std::int16_t>(h)};
        return tbx::Point{-1, -1};
    };
    const tbx::Point a = cornerOf(first);
    const tbx::Point b = cornerOf(other);
    ASSERT_GE(a.v, 0);
    ASSERT_GE(b.v, 0);
    // The frame just outside the picture's corner, read in the window's
    // own pixels.
    const auto frameAt = [](tbx::Point p) {
        return tbx::ReadPixel(lv6::GetPortBitMapForCopyBits(lv6::WindowLayer.outlinePort), p.h - 1, p.v - 1);
    };
    EXPECT_EQ(frameAt(a), kBrightFrame);
    EXPECT_EQ(frameAt(b), kPlainFrame);
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(other), false);
    EXPECT_EQ(frameAt(a), kPlainFrame);
    EXPECT_EQ(frameAt(b), kBrightFrame);
}

// The second press of a double-click selects as any press; on a command's
// row it opens the command in the editor, on another row nothing more.
TEST_F(OutlineWindowTest, ADoubleClickOnACommandRowOpensIt) {
    lv6::ScreenRecord& screen = lv6::ScreenListAt(0);
    // A command before it: the row's command is found by its id.
    ASSERT_NE(lv6::AddCommandRecord(3, false), nullptr);
    lv6::CommandRecord* command = lv6::AddCommandRecord(0, false);
    ASSERT_NE(command, nullptr);
    command->SetScope(lv6::kScopeScreen);
    command->SetOwnerId(screen.Id());
    command->SetName("Go on");
    const std::int16_t commandIndex = TheScenario.LastCommandIndex;
    ASSERT_GT(commandIndex, 0);
    PlayerSettings.Set(lv6::settings::OutlineShowsScreenCommands, std::uint8_t{1});
    lv6::SequenceListAt(0).SetOutlineFlag1(1);
    screen.SetOutlineFlag2(1);
    lv6::MarkScenarioChanged();
    const int screenRow = RowOfKind(2), commandRow = RowOfKind(8);
    ASSERT_GE(screenRow, 0);
    ASSERT_GE(commandRow, 0);
    ASSERT_EQ(lv6::EditedCommandIndex, -1);

    DoubleClickRow(screenRow);
    EXPECT_EQ(lv6::EditedCommandIndex, -1);
    EXPECT_FALSE(lv6::CommandEditorIsOpen());
    EXPECT_EQ(OutlineItems.items[static_cast<std::size_t>(screenRow + lv6::OutlineFirstVisible)].selected, 1);

    DoubleClickRow(commandRow);
    EXPECT_EQ(lv6::EditedCommandIndex, commandIndex);
    EXPECT_TRUE(lv6::CommandEditorIsOpen());
    EXPECT_EQ(lv6::CommandListAt(commandIndex).OutlineFlag2(), 1) << "the press's selection stays";
    EXPECT_EQ(OutlineItems.items[static_cast<std::size_t>(screenRow + lv6::OutlineFirstVisible)].selected, 0);
}

}  // namespace
}  // namespace outline_test
