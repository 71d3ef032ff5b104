// The database table view: its maxima (never below 0), the cells laid
// against the headers, widths held from any column attribute, the
// offscreen made again for a new size, a scroll that repaints the table
// area only, and the window that Media > Show Table fills from the
// selected database's file, empty with a message when the reader refuses
// it, the scripts' table untouched either way.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/media/table_view.h"
#include "player/model/file_paths.h"
#include "player/model/interface_resources.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/offscreens.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/script/ldb_database.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/shapes.h"
#include "support/player/ldb_writer.h"

namespace table_view_test {
namespace {

using lv6::TableView;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;

// Same 0xRRGGBB layout that Rgb builds, so a probed pixel can be compared with either.
constexpr std::uint32_t kWhite = 0xFFFFFF;
// Painted over a port before a draw: a pixel that still has this red was not touched, and one that
// lost it was repainted.
constexpr std::uint32_t kMarker = 0xFF0000;

// Keeps the high byte of each 16-bit channel and packs them as 0xRRGGBB: red 0xFFFF with green and
// blue 0 gives 0xFF0000. This lets theme colours be compared with what Pixel returns.
std::uint32_t Rgb(const tbx::RGBColor& c) {
    return (static_cast<std::uint32_t>(c.red >> 8) << 16) | (static_cast<std::uint32_t>(c.green >> 8) << 8) |
           static_cast<std::uint32_t>(c.blue >> 8);
}

// Draws the view without a window, into an offscreen the fixture owns. Tests call UsePort first,
// because it resets the view, then Fill, then DrawTableViewWindow, and read the result back with
// Pixel.
class TableViewTest : public palettefix::PaletteFrameTest {
protected:
    void TearDown() override {
        // -1 is the empty media list: AddDatabase raises the index before using it, so the next
        // test's first media is at 0 again.
        TheScenario.LastMediaIndex = -1;
        lv6::ResetLdbDatabase();
        PaletteFrameTest::TearDown();
        lv6::DisposeOffscreen(port_);
    }

    // The view drawn into a bare port of that size, with its two bars.
    void UsePort(int width, int height) {
        // The view is reset while the port it was last given still exists; the offscreen behind
        // that port goes on the next line. A test may therefore call UsePort several times, as the
        // maxima cases do.
        lv6::ResetTableView();
        lv6::DisposeOffscreen(port_);
        // ASSERT_TRUE needs a function returning void, and on failure it leaves just this helper,
        // not the test that called it.
        ASSERT_TRUE(lv6::NewOffscreen(port_, MakeRect(0, 0, width, height), 32));
        TableView().port = port_.world;
        // Both bars start with an empty rectangle; the tests read their maxima after a draw. The
        // owner kind given here is the one the scroll test passes to ScrollCallback.
        TableView().hBar = lv6::CreateScroller(0, 0, 0, Rect{}, lv6::kScrollOwnerTableView, lv6::kScrollerHorizontal);
        TableView().vBar = lv6::CreateScroller(0, 0, 0, Rect{}, lv6::kScrollOwnerTableView, lv6::kScrollerVertical);
    }
    // Columns of those widths; rows of `cells` empty cells.
    static void Fill(const std::vector<std::uint32_t>& widths, int rows, int cells) {
        lv6::LdbTable table;
        // The widths come in unsigned and are stored as signed attributes, so a value from
        // 0x80000000 up would become a negative attribute.
        for (std::size_t i = 0; i < widths.size(); ++i)
            table.columns.push_back({"c" + std::to_string(i), static_cast<std::int32_t>(widths[i])});
        // The size_t argument picks the constructor that takes a count, so a row gets that many
        // default cells. The count is independent of the columns: a row may have more cells than
        // there are headers.
        for (int r = 0; r < rows; ++r) table.rows.emplace_back(static_cast<std::size_t>(cells));
        lv6::FillTableView(table);
    }
    // Horizontal position first, then vertical, the reverse of the field order in a Point.
    std::uint32_t Pixel(int h, int v) const { return palettefix::At(port_.pixMap(), h, v); }
    void PaintPort(const Rect& r, std::uint32_t colour) {
        tbx::ScopedPort kept(port_.world);
        // Multiplying by 257 repeats the byte in both halves of the 16-bit channel: 0xFF becomes
        // 0xFFFF and 0x7F becomes 0x7F7F. Rgb's shift by 8 gives the same byte back.
        const tbx::RGBColor c{static_cast<std::uint16_t>(((colour >> 16) & 0xFF) * 257),
                              static_cast<std::uint16_t>(((colour >> 8) & 0xFF) * 257),
                              static_cast<std::uint16_t>((colour & 0xFF) * 257)};
        tbx::RGBForeColor(&c);
        tbx::PaintRect(&r);
        // Black is put back so that later drawing in this port does not start from the marker's
        // colour.
        tbx::ForeColor(tbx::blackColor);
    }

    // A database media of the scenario on a file of the temp folder.
    std::int16_t AddDatabase(const lv6test::LdbFile& file, const std::string& name = "people.ldb") {
        const std::string path = dir / name;
        // EXPECT and not ASSERT here and below, since ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(file.WriteTo(path));
        // Raised before the record is fetched, so the record lies within the list. Starting from
        // -1, the first media gets index 0 and id 300, the second 1 and 301.
        const std::int16_t index = ++TheScenario.LastMediaIndex;
        lv6::MediaRecord& media = lv6::MediaListAt(index);
        // The slot may still hold a media of an earlier test, because TearDown resets the index
        // and not the records.
        media.Clear();
        media.SetId(static_cast<std::uint16_t>(300 + index));
        media.SetKind(lv6::kMediaDatabase);
        media.SetName(name);
        media.SetVariableId(-1);
        tbx::FSSpec spec;
        EXPECT_EQ(lv6::MakeFSSpecFromPath(path, spec), 0);
        lv6::SetMediaFileSpec(index, spec);
        return index;
    }
    // Three rows of two columns in a valid file; tests change its attributes or spoil one of its
    // fields before writing it.
    static lv6test::LdbFile People() {
        return lv6test::MakeLdbFile({"Name", "City"}, {{"Ann", "Nice"}, {"Bob", "Metz"}, {"Cy", "Pau"}});
    }

    lv6::Offscreen port_;
    // Stands in for the person: it counts the beeps and keeps the message boxes, which the window
    // tests check.
    tbx::ScriptedUser user_;
    // Declared after user_ because it refers to it: members are built in this order and destroyed
    // in reverse, so the backend is withdrawn while user_ still exists.
    tbx::ScopedUserBackend useUser_{user_};
};

// --- Maxima ------------------------------------------------------------------

TEST_F(TableViewTest, MaximaAreTheContentPastTheAreaAndNeverNegative) {
    // areaWidth and areaHeight measure the table area with its header bands, not the port; h and v
    // are the expected maxima.
    struct Case {
        std::vector<std::uint32_t> widths;
        int rows;
        int areaWidth;
        int areaHeight;
        std::int32_t h;
        std::int32_t v;
    };
    // The last case differs by direction: 2000 - (150 - 19) = 1869 across, while its single row of
    // 18 less (50 - 17) gives -15, held to 0.
    const Case cases[] = {
        // 180 - (150 - 19); 10 rows of 18 - (150 - 17).
        {{50, 60, 70}, 10, 150, 150, 49, 47},
        // Content that fits: -101 and -79 would put the thumbs at the far end.
        {{50, 60, 70}, 3, 300, 150, 0, 0},
        {{}, 0, 150, 150, 0, 0},
        {{1000, 1000}, 1, 150, 50, 1869, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.areaWidth);
        // The table area is the port less 17 across and 44 down.
        UsePort(c.areaWidth + 17, c.areaHeight + 44);
        Fill(c.widths, c.rows, 1);
        lv6::DrawTableViewWindow(MakeRect(0, 0, c.areaWidth + 17, c.areaHeight + 44));
        EXPECT_EQ(lv6::TableViewHScrollMax(), c.h);
        EXPECT_EQ(lv6::TableViewVScrollMax(), c.v);
        // The bars must hold the same maxima as the functions return, as the draw passes them on.
        EXPECT_EQ(lv6::GetScrollerMax(TableView().hBar), c.h);
        EXPECT_EQ(lv6::GetScrollerMax(TableView().vBar), c.v);
    }
}

// --- Cells against the headers -----------------------------------------------

TEST_F(TableViewTest, CellsStartUnderTheHeadersOverlappingEachBandByOne) {
    UsePort(300, 200);
    // One column 50 wide; a row of three cells: the extra two take 50 too.
    Fill({50}, 1, 3);
    lv6::DrawTableViewWindow(MakeRect(0, 0, 300, 200));
    const std::uint32_t frame = Rgb(lv6::ThemeColor(5));
    const std::uint32_t header = Rgb(lv6::ThemeColor(6));
    // The probes tell a line from its surroundings by colour alone, so they would prove nothing if
    // the theme's frame colour matched white or the header colour.
    ASSERT_NE(frame, kWhite);
    ASSERT_NE(frame, header);
    struct Probe {
        const char* what;
        int h;
        int v;
        std::uint32_t colour;
    };
    // Cell (0, 0) spans 20..70 across and 43..61 down: the header row's
    // bottom line (43) and the header column's right line (20) are its own.
    const Probe probes[] = {
        {"cell 0 top on the header row's line", 45, 43, frame},
        {"cell 0 inside its top", 45, 44, kWhite},
        {"cell 0 left on the header column's line", 20, 50, frame},
        {"cell 0 inside its left", 21, 50, kWhite},
        {"cell 0 right", 69, 50, frame},
        {"cell 0 inside its right", 68, 50, kWhite},
        {"cell 0 bottom", 45, 60, frame},
        {"cell 0 inside its bottom", 45, 59, kWhite},
        // Column 0's header band 20..70, framed inset by 2.
        {"column header left", 22, 35, frame},
        {"column header right", 67, 35, frame},
        {"column header beside", 68, 35, header},
        // Row 0's header band 43..61 across -2..21, framed inset by 2.
        {"row header left", 0, 50, frame},
        {"row header right", 18, 50, frame},
        {"row header beside", 19, 50, header},
        // Extra cells at the last column's width.
        {"cell 1 right", 119, 50, frame},
        {"cell 2 inside", 150, 50, kWhite},
        {"cell 2 right", 169, 50, frame},
        {"past cell 2", 171, 50, kWhite},
    };
    // Right and bottom edges are exclusive: a cell spanning 20..70 has its right line at 69, and
    // the two extra cells, 50 wide as well, end at 119 and 169.
    for (const Probe& p : probes) EXPECT_EQ(Pixel(p.h, p.v), p.colour) << p.what;
}

TEST_F(TableViewTest, ScrolledCellsMoveByTheBarsValues) {
    UsePort(300, 200);
    Fill({50, 50, 50, 50, 50, 50}, 20, 6);
    // This first draw gives the bars their ranges: 300 - (300 - 17 - 19) = 36 across and 360 -
    // (200 - 44 - 17) = 221 down, so the values 30 and 10 set next are within them.
    lv6::DrawTableViewWindow(MakeRect(0, 0, 300, 200));
    lv6::SetScrollerValue(TableView().hBar, 30);
    lv6::SetScrollerValue(TableView().vBar, 10);
    lv6::DrawTableViewWindow(MakeRect(0, 0, 300, 200));
    const std::uint32_t frame = Rgb(lv6::ThemeColor(5));
    // Cell (1, 1) from x 20 - 30 + 50 = 40 and y 43 - 10 + 18 = 51.
    EXPECT_EQ(Pixel(40, 60), frame);
    // White one pixel further in shows that the frame line lies exactly at 40 and not merely near
    // it.
    EXPECT_EQ(Pixel(41, 60), kWhite);
    EXPECT_EQ(Pixel(60, 51), frame);
    EXPECT_EQ(Pixel(60, 52), kWhite);
}

// --- Widths ------------------------------------------------------------------

TEST_F(TableViewTest, AnyColumnAttributeGivesAWidthTheSumsHold) {
    struct Case {
        std::int32_t attribute;
        std::int32_t width;
    };
    // Values on both sides of each bound: zero and below take 100, 1 to 19 rise to 20, and
    // anything above 1000 comes down to 1000.
    const Case cases[] = {{0, 100},  {-5, 100},  {INT32_MIN, 100}, {1, 20},       {19, 20},
                          {20, 20},  {500, 500}, {1000, 1000},     {1001, 1000}, {INT32_MAX, 1000}};
    for (const Case& c : cases) EXPECT_EQ(lv6::TableViewColumnWidth(c.attribute), c.width) << c.attribute;

    // 32767 columns of the largest attribute stay inside 32 bits.
    UsePort(300, 200);
    // The limit of 1000 is what keeps the sum small: 32767 * 1000 = 32767000, whereas two raw
    // attributes of 0x7FFFFFFF would already overflow a signed 32-bit sum.
    Fill(std::vector<std::uint32_t>(32767, 0x7FFFFFFFu), 1, 2);
    lv6::DrawTableViewWindow(MakeRect(0, 0, 300, 200));
    EXPECT_EQ(lv6::TableViewHScrollMax(), 32767 * 1000 - (300 - 17 - 19));
}

// --- The offscreen -----------------------------------------------------------

TEST_F(TableViewTest, AWindowMadeLargerGetsANewOffscreen) {
    UsePort(200, 160);
    Fill({50}, 2, 1);
    // Makes the view's offscreen at the small size, so that the later draw finds one that no
    // longer fits.
    lv6::DrawTableViewWindow(MakeRect(0, 0, 200, 160));
    // The same view in a larger port, as after the window was sized.
    lv6::Offscreen larger;
    ASSERT_TRUE(lv6::NewOffscreen(larger, MakeRect(0, 0, 400, 300), 32));
    // After the swap `larger` holds the old small offscreen, which the next line disposes of, and
    // port_ owns the new one for TearDown to release.
    std::swap(port_, larger);
    lv6::DisposeOffscreen(larger);
    // Until this line the view's port still names the world just disposed of, so nothing may be
    // drawn between the two.
    TableView().port = port_.world;
    // Without the marker, a white pixel in the new part could be left from the port's creation
    // instead of from the draw.
    PaintPort(MakeRect(0, 0, 400, 300), kMarker);
    lv6::DrawTableViewWindow(MakeRect(0, 0, 400, 300));
    const Rect made = lv6::GetPortBounds(TableView().offscreen.world);
    EXPECT_EQ(made.right - made.left, 400);
    EXPECT_EQ(made.bottom - made.top, 300);
    // The table area's far corner, past the old size, is drawn.
    EXPECT_EQ(Pixel(350, 250), kWhite);
}

// --- Scrolling ---------------------------------------------------------------

TEST_F(TableViewTest, AScrollRepaintsTheTableAreaOnly) {
    UsePort(300, 200);
    Fill({50, 50, 50, 50, 50, 50, 50}, 30, 7);
    lv6::DrawTableViewWindow(MakeRect(0, 0, 300, 200));
    // Covers the whole finished drawing, so whatever differs from the marker below was painted by
    // the scroll.
    PaintPort(MakeRect(0, 0, 300, 200), kMarker);
    // One row down. The callback does not take the new value from its arguments alone: the bar is
    // set first, and the callback then gets the movement of the content, -18, opposite in sign to
    // the bar's change.
    lv6::SetScrollerValue(TableView().vBar, 18);
    // The bars' callback through the services, by owner kind.
    lv6::Authoring().ScrollCallback(lv6::kScrollOwnerTableView, TableView().vBar, -18);
    struct Probe {
        const char* what;
        int h;
        int v;
        bool repainted;
    };
    const Probe probes[] = {
        {"toolbar", 150, 10, false},        {"first button", 19, 13, false}, {"vertical bar", 290, 100, false},
        {"horizontal bar", 100, 190, false}, {"a cell", 100, 100, true},     {"a row header", 10, 100, true},
        {"a column header", 100, 35, true},
    };
    // The test asks whether a pixel changed, not to which colour, so it does not depend on what
    // the scrolled cells show there.
    for (const Probe& p : probes) EXPECT_EQ(Pixel(p.h, p.v) != kMarker, p.repainted) << p.what;
}

// --- The window --------------------------------------------------------------

class TableViewWindowTest : public TableViewTest {
protected:
    void SetUp() override {
        TableViewTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only; without this check
        // the set-up would go on with a broken frame.
        if (HasFatalFailure()) return;
        lv6::DocumentOpen = 1;
        // A stored place 500 wide and 300 high, which is big enough to be used as it stands.
        lv6::PlayerSettings.Set(lv6::settings::WindowRects, MakeRect(30, 320, 530, 620), lv6::kTableViewWindowRect);
        lv6::EditorCommand(lv6::kMenuMediaBrowser);
        Drain();
        ASSERT_TRUE(lv6::MediaBrowserWindowIsOpen());
    }
    // Leaves at most one media selected by rewriting the flag of every record up to the last. An
    // index of -1 matches none and so clears the selection.
    static void Select(std::int16_t index) {
        for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex; ++i)
            lv6::MediaListAt(i).SetBrowserSelected(i == index ? 1 : 0);
    }
    // Goes through the menu command, then drains the queue so that the window's messages are
    // handled before a test looks at it.
    static void ShowTable() {
        lv6::EditorCommand(lv6::kMenuShowTable);
        Drain();
    }
    // Column headers and row headers share the LdbColumn type, so this serves both lists.
    static std::vector<std::string> Names(const std::vector<lv6::LdbColumn>& list) {
        std::vector<std::string> names;
        for (const lv6::LdbColumn& c : list) names.push_back(c.name);
        return names;
    }
};

TEST_F(TableViewWindowTest, ShowTableFillsTheViewFromTheSelectedDatabase) {
    lv6test::LdbFile file = People();
    // Read as a signed number this is INT32_MIN, so the column takes the default width of 100; the
    // 60 below is in range and kept.
    file.columns[0].attribute = 0x80000000u;
    file.columns[1].attribute = 60;
    const std::int16_t index = AddDatabase(file);
    Select(index);
    ShowTable();
    ASSERT_TRUE(lv6::TableViewIsOpen());
    EXPECT_EQ(user_.beeps, 0);
    EXPECT_TRUE(user_.boxes.empty());
    EXPECT_EQ(Names(TableView().columns), (std::vector<std::string>{"Name", "City"}));
    EXPECT_EQ(TableView().columns[0].attribute, 100);
    EXPECT_EQ(TableView().columns[1].attribute, 60);
    EXPECT_EQ(Names(TableView().rowHeaders), (std::vector<std::string>{"1", "2", "3"}));
    // For a row header the attribute is the row's height, not a width.
    for (const lv6::LdbColumn& row : TableView().rowHeaders) EXPECT_EQ(row.attribute, 18);
    ASSERT_EQ(TableView().rows.size(), 3u);
    EXPECT_EQ(TableView().rows[1], (lv6::LdbRow{"Bob", "Metz"}));
    // The scripts selected nothing.
    EXPECT_FALSE(lv6::DatabaseSelected());
    EXPECT_EQ(lv6::LdbRowCount(), 0);
    // The window paints: the frame colour shows in its port.
    const tbx::PixMap* pixels = TableView().port->pixMap;
    ASSERT_NE(pixels, nullptr);
    // Column 0 spans 20..120 here and its first cell starts at 43 down, so (45, 43) falls on that
    // cell's top line.
    EXPECT_EQ(palettefix::At(pixels, 45, 43), Rgb(lv6::ThemeColor(5)));
    // Closing the document closes it with the other editing windows.
    lv6::Authoring().CloseEditingWindows();
    Drain();
    EXPECT_FALSE(lv6::TableViewIsOpen());
    // Closing also gives up the bars and the offscreen; -1 stands for no bar.
    EXPECT_EQ(TableView().hBar, -1);
    EXPECT_FALSE(TableView().offscreen);
}

// The wheel over the table, through the window's queue: three 16-pixel
// lines down a notch, across with Shift, held to the bars' ranges.
TEST_F(TableViewWindowTest, TheWheelScrollsTheTableBothWays) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 60; ++i) rows.push_back({"Row " + std::to_string(i), "A", "B", "C", "D", "E", "F"});
    lv6test::LdbFile file = lv6test::MakeLdbFile({"Name", "A", "B", "C", "D", "E", "F"}, rows);
    // Seven columns of 100 and sixty rows of 18 make 700 by 1080, well past a window of 500 by
    // 300, so both bars have room to move.
    for (lv6test::LdbFileColumn& column : file.columns) column.attribute = 100;
    Select(AddDatabase(file));
    ShowTable();
    ASSERT_TRUE(lv6::TableViewIsOpen());
    const tbx::HWND window = lv6::EditorFrame::HandleOf(TableView().window);
    const Rect client = tbx::GetHostClientScreenRect(window);
    // WM_MOUSEWHEEL carries the pointer in screen coordinates, so the point is taken from the
    // client area's place on the screen.
    const tbx::LPARAM where = tbx::MakeLParam(client.left + 100, client.top + 100);
    ASSERT_GT(lv6::GetScrollerMax(TableView().vBar), 100);
    ASSERT_GT(lv6::GetScrollerMax(TableView().hBar), 100);
    struct Turn {
        const char* what;
        int keys, delta;
        std::int32_t h, v;
    };
    // The turns build on one another. A notch is 120, and a negative delta scrolls forward by 3 *
    // 16 = 48: one gives 48, two more give 144. Ten notches back would be 480, so the value stops
    // at 0, while the 48 across from the Shift turn stays.
    const Turn turns[] = {
        {"a notch toward the person", 0, -120, 0, 48},
        {"two more", 0, -240, 0, 144},
        {"with Shift", 0x0004, -120, 48, 144},
        {"back past the start", 0, 120 * 10, 48, 0},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        tbx::PostHostMessage(window, tbx::WM_MOUSEWHEEL, tbx::MakeWheelWParam(t.keys, t.delta), where);
        Drain();
        EXPECT_EQ(lv6::GetScrollerValue(TableView().hBar), t.h);
        EXPECT_EQ(lv6::GetScrollerValue(TableView().vBar), t.v);
    }
}

TEST_F(TableViewWindowTest, AnotherKindOrNoneBeeps) {
    const std::int16_t database = AddDatabase(People());
    // A database exists in the list but is not selected, which must count as no choice.
    Select(-1);
    ShowTable();
    EXPECT_EQ(user_.beeps, 1);
    // The same record, with its file still in place, becomes an image, so the kind alone is what
    // causes the second beep.
    lv6::MediaListAt(database).SetKind(lv6::kMediaImage);
    Select(database);
    ShowTable();
    EXPECT_EQ(user_.beeps, 2);
    EXPECT_FALSE(lv6::TableViewIsOpen());
}

TEST_F(TableViewWindowTest, ARefusedFileEmptiesTheViewWithItsCode) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(lv6test::LdbFile&);
        tbx::OSErr code;
    };
    // -50 is the toolbox's parameter error and -39 its end-of-file error. The 40000-row case
    // changes the count alone and leaves three rows in the file, yet expects -50: the count must
    // be refused before the data runs out.
    const Case cases[] = {
        {"a failed header", [](lv6test::LdbFile& f) { f.secondCheck = 0; }, -50},
        {"40000 rows", [](lv6test::LdbFile& f) { f.rowCount = 40000; }, -50},
        {"cut short", [](lv6test::LdbFile& f) { f.cutBytes = 2; }, -39},
    };
    // The scripts' table, which no view read may replace.
    const std::string scriptsPath = dir / "scripts.ldb";
    ASSERT_TRUE(lv6test::MakeLdbFile({"Only"}, {{"x"}}).WriteTo(scriptsPath));
    tbx::FSSpec spec;
    ASSERT_EQ(lv6::MakeFSSpecFromPath(scriptsPath, spec), 0);
    // Selected before any view is opened; its single column and cell "x" are checked again after
    // each refusal.
    ASSERT_EQ(lv6::SelectDatabaseFile(spec), 0);
    const std::int16_t good = AddDatabase(People(), "good.ldb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6test::LdbFile file = People();
        c.spoil(file);
        // The last index grows with each media added, so the names differ: with good.ldb at 0 they
        // are bad0, bad1 and bad2.
        const std::string name = "bad" + std::to_string(TheScenario.LastMediaIndex) + ".ldb";
        const std::int16_t bad = AddDatabase(file, name);
        // Shows the good file first so the view has three rows to lose; otherwise an empty view
        // would prove nothing in the first case.
        Select(good);
        ShowTable();
        ASSERT_EQ(TableView().rows.size(), 3u);
        // Cleared so that the single box counted below is the one for the refused file.
        user_.boxes.clear();
        Select(bad);
        ShowTable();
        EXPECT_TRUE(lv6::TableViewIsOpen());
        EXPECT_TRUE(TableView().columns.empty());
        EXPECT_TRUE(TableView().rowHeaders.empty());
        EXPECT_TRUE(TableView().rows.empty());
        ASSERT_EQ(user_.boxes.size(), 1u);
        // The box shows the list's first message with the code put directly after it, such as -39
        // for the file cut short.
        EXPECT_EQ(user_.boxes[0].text, lv6::GetMessageText(1, lv6::kTableViewMessageList) + std::to_string(c.code));
        EXPECT_EQ(lv6::LdbColumnCount(), 1);
        EXPECT_EQ(lv6::LdbCellAt(0, 0), "x");
        // Empty, the view draws its frames and no bar range.
        EXPECT_EQ(lv6::GetScrollerMax(TableView().hBar), 0);
        EXPECT_EQ(lv6::GetScrollerMax(TableView().vBar), 0);
    }
}

TEST(TableViewPlaceTest, AStoredRectangleTooSmallOrOffTheClientTakesTheDefault) {
    const Rect client = MakeRect(0, 0, 1000, 700);
    // The default is 480 by 320 centred in the client: (1000 - 480) / 2 = 260 from the left and
    // (700 - 320) / 2 = 190 from the top.
    const Rect fallback = MakeRect(260, 190, 740, 510);
    struct Case {
        Rect stored;
        Rect placed;
    };
    // The smallest size accepted is 200 by 150: 30..230 by 320..470 is kept, while 199 wide or 149
    // high falls back. The rectangle at 1200, 900 is large enough but lies outside the 1000 by 700
    // client.
    const Case cases[] = {
        {MakeRect(30, 320, 530, 620), MakeRect(30, 320, 530, 620)},
        {MakeRect(30, 320, 230, 470), MakeRect(30, 320, 230, 470)},
        {MakeRect(30, 320, 229, 470), fallback},
        {MakeRect(30, 320, 230, 469), fallback},
        {MakeRect(1200, 900, 1600, 1200), fallback},
        {Rect{}, fallback},
    };
    for (const Case& c : cases) {
        const Rect placed = lv6::TableViewPlace(c.stored, client);
        EXPECT_EQ(placed.left, c.placed.left);
        EXPECT_EQ(placed.top, c.placed.top);
        EXPECT_EQ(placed.right, c.placed.right);
        EXPECT_EQ(placed.bottom, c.placed.bottom);
    }
}

}  // namespace
}  // namespace table_view_test
