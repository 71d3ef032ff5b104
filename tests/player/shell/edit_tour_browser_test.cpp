// The "browser" mode of the edit tour (edit_tour_browser.cpp) under a
// virtual X server, with xdotool (skipped without them): the media
// browser's grid of thumbnails, its list mode from the popup, a row
// selected by a click and the palette's section 2 showing it; a large
// picture at its size and scrolled by its bar, a database's table in its
// framed cells under its headers, a sound's uses with their icons and one
// picked, and the scenario's folder in the image view as a tree, then as a
// grid of previews; then File > Open of another scenario, the browser
// showing its media from the top, none highlighted.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "player/model/media_records.h"
#include "support/player/colour_distance.h"
#include "support/player/ldb_writer.h"
#include "support/player/temp_dir.h"
#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::browser_test {
namespace {

namespace scene = edit_tour_scene;

// A second of silence, 8-bit mono at 8000 Hz.
std::string WavBytes() {
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    const auto u16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    constexpr std::uint32_t kSamples = 8000;
    return "RIFF" + u32(36 + kSamples) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000) + u16(1) +
           u16(8) + "data" + u32(kSamples) + std::string(kSamples, static_cast<char>(0x80));
}

// The large picture: blocks of the scene's colours, so that any scroll
// changes what a point of the view shows.
QImage LargePicture() {
    using namespace scene;
    QImage image(kLargeWidth, kLargeHeight, QImage::Format_RGB32);
    for (int y = 0; y < kLargeHeight; ++y)
        for (int x = 0; x < kLargeWidth; ++x) image.setPixel(x, y, 0xFF000000u | LargeBlockRgb(x, y));
    return image;
}

// Columns as wide as their attributes, more rows than the view shows.
lv6test::LdbFile TourDatabase() {
    using namespace scene;
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < kDatabaseRows; ++r)
        rows.push_back({"Player " + std::to_string(r + 1), std::to_string(100 - r), std::to_string(r % 7)});
    lv6test::LdbFile file = lv6test::MakeLdbFile({"Name", "Score", "Level"}, rows);
    for (std::size_t c = 0; c < file.columns.size(); ++c) file.columns[c].attribute = kDatabaseWidths[c];
    return file;
}

TEST_F(PlayerEditTourSteps, TheMediaBrowserShowsThumbnailsThenRowsAndItsSelectionReachesThePalette) {
    lv6test::TempDir dir;
    const QRgb* const colours = scene::kSmallRgbs;
    const char* const names[] = {"Red", "Green", "Blue"};
    lv6write::TestScenario s = OneScreenScenario();
    for (int i = 0; i < 3; ++i) {
        lv6write::TestMedia m = Media(static_cast<std::uint16_t>(i + 1), 1,
                                      dir.path() + "/" + names[i] + ".png", Filled(60, 40, colours[i]));
        m.name = names[i];
        s.media.push_back(m);
    }
    // A picture larger than any view of it, a sound an object and a command
    // use, and a database: entries 3 to 5.
    s.media.push_back(Media(scene::kLargeMediaId, 1, dir.path() + "/Large.png", LargePicture()));
    s.media.back().name = "Large";
    s.media.push_back(FileMedia(scene::kSoundMediaId, lv6::kMediaSound, "Chime", dir.path() + "/Chime.wav", WavBytes()));
    s.media.push_back(FileMedia(scene::kDatabaseMediaId, lv6::kMediaDatabase, "Scores", dir.path() + "/Scores.ldb",
                                TourDatabase().Bytes()));
    s.objects.push_back(Object(1, scene::kSoundMediaId, {100, 100, 140, 140}));
    lv6write::TestCommand play;
    play.name = "Chime";
    play.id = 1;
    play.type = 9;
    play.scope = 3;
    play.ownerId = 1;
    play.params[1] = scene::kSoundMediaId;
    s.commands = {play};
    lv6write::TestEditingState editing;
    editing.windowRects[1] = lv6write::TestRect{20, 20, 320, 320};
    // Below the scene window, wide enough for a one-row header.
    editing.windowRects[2] = lv6write::TestRect{340, 20, 640, 560};
    // The windows the Media and Windows items open, clear of the browser:
    // the picture view, the table view, the icon list and the image view
    // (over the table view, opened after it).
    editing.windowRects[7] = lv6write::TestRect{20, 600, 320, 960};
    editing.windowRects[5] = lv6write::TestRect{340, 600, 640, 960};
    editing.windowRects[10] = lv6write::TestRect{20, 340, 320, 580};
    editing.windowRects[13] = lv6write::TestRect{340, 600, 690, 960};
    const std::string file = dir.Write("browsed.lv6", lv6write::PlainScenarioBytes(s, editing));
    // Beside it, the packed scenario File > Open reads last: two media.
    lv6write::TestScenario other = OneScreenScenario();
    other.header.playerDocument = 1;
    for (const char* name : {"Other", "Last"}) {
        lv6write::TestMedia m;
        m.name = name;
        m.id = static_cast<std::uint16_t>(other.media.size() + 1);
        other.media.push_back(m);
    }
    dir.Write("reopened.lvp", lv6write::PackedScenarioBytes(other));
    const std::vector<std::string> shots = {"grid",   "list",        "select",  "palette", "media",
                                            "picture", "scrolled",   "table",   "uses",    "uses_pick",
                                            "images",  "images_grid", "reopened"};
    const int status = RunTourOn(file, kScreenRgb, "edit_tour", "edit_browser_", shots, "browser", "edit_browser.txt");
    if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    EXPECT_EQ(status, 0);
    std::map<std::string, QImage> image;
    for (const std::string& name : shots) {
        image[name] = QImage(QString::fromStdString(out + "/edit_browser_" + name + ".png"));
        EXPECT_FALSE(image[name].isNull()) << name;
    }
    // A screen pixel at a point of the browser's (or the palette's) client.
    const auto at = [](const QImage& shot, const std::vector<int>& origin, int h, int v) -> QRgb {
        if (shot.isNull() || origin.size() < 2 || !shot.valid(origin[0] + h, origin[1] + v)) return 0xFF000000u;
        return shot.pixel(origin[0] + h, origin[1] + v) & 0xFFFFFF;
    };
    // How many pixels of the client rectangle lie near the colour.
    const auto count = [&](const QImage& shot, const std::vector<int>& origin, const std::vector<int>& r, QRgb rgb,
                           int tolerance) {
        int n = 0;
        if (r.size() != 4) return -1;
        for (int v = r[1]; v < r[3]; ++v)
            for (int h = r[0]; h < r[2]; ++h) n += lv6test::ColourDistance(at(shot, origin, h, v), rgb) <= tolerance;
        return n;
    };
    const auto cell = [&](const std::string& shot, int i) { return Ints(shot + "_cell_" + std::to_string(i)); };
    {
        SCOPED_TRACE("edit_browser_grid.png: Windows > Media browser, a thumbnail per picture");
        EXPECT_EQ(Ints("grid_mode"), std::vector<int>{2});
        const std::vector<int> browser = Ints("grid_browser");
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(names[i]);
            const std::vector<int> r = cell("grid", i);
            ASSERT_EQ(r.size(), 4u);
            EXPECT_EQ(r[2] - r[0], 40);
            EXPECT_EQ(r[1], cell("grid", 0)[1]);
            EXPECT_LE(lv6test::ColourDistance(at(image["grid"], browser, (r[0] + r[2]) / 2, (r[1] + r[3]) / 2), colours[i]), 40)
                << std::hex << at(image["grid"], browser, (r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
        }
    }
    {
        SCOPED_TRACE("edit_browser_list.png: the mode popup's list: a row of 22 per media, its name in it");
        EXPECT_EQ(Ints("list_mode"), std::vector<int>{1});
        const std::vector<int> browser = Ints("list_browser");
        const char* const listed[] = {"Red", "Green", "Blue", "Large", "Chime", "Scores"};
        EXPECT_TRUE(cell("list", 6).empty());
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(listed[i]);
            const std::vector<int> r = cell("list", i), g = cell("grid", i);
            ASSERT_EQ(r.size(), 4u);
            ASSERT_EQ(g.size(), 4u);
            EXPECT_EQ(r[3] - r[1], 22);
            EXPECT_EQ(r[1], cell("list", 0)[1] + 22 * i);
            // The thumbnail is gone from where the grid showed it.
            if (i < 3) {
                EXPECT_GT(lv6test::ColourDistance(at(image["list"], browser, (g[0] + g[2]) / 2, (g[1] + g[3]) / 2), colours[i]), 60);
            }
            // The name, dark, right of the icon column.
            EXPECT_GT(count(image["list"], browser, {r[0] + 24, r[1] + 2, r[0] + 120, r[3] - 2}, 0x000000, 120), 5);
        }
    }
    {
        SCOPED_TRACE("edit_browser_select.png: a click on the second row selects it alone, highlighted");
        const std::vector<int> browser = Ints("select_browser");
        const std::vector<std::string> highlight = info["select_highlight"];
        ASSERT_EQ(highlight.size(), 1u);
        const QRgb rgb = static_cast<QRgb>(std::stoul(highlight[0], nullptr, 16));
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Ints("select_selected_" + std::to_string(i)), std::vector<int>{i == 1 ? 1 : 0});
            const std::vector<int> r = cell("select", i);
            ASSERT_EQ(r.size(), 4u);
            // Right of the name, inside the row's lines.
            const std::vector<int> band = {r[0] + 150, r[1] + 2, r[2] - 4, r[3] - 3};
            const int area = (band[2] - band[0]) * (band[3] - band[1]);
            const int lit = count(image["select"], browser, band, rgb, 0);
            if (i == 1) EXPECT_GT(lit, area / 2) << area;
            else EXPECT_EQ(lit, 0);
            // The list before the click had none.
            EXPECT_EQ(count(image["list"], Ints("list_browser"), band, rgb, 0), 0);
        }
    }
    {
        SCOPED_TRACE("edit_browser_media.png: section 2 opened by its header names the selected media");
        EXPECT_EQ(Ints("media_kind"), std::vector<int>{1});
        const std::vector<int> palette = Ints("media_palette"), field = Ints("media_name_field");
        ASSERT_EQ(palette.size(), 3u);
        ASSERT_EQ(field.size(), 4u);
        const std::vector<int> origin = {palette[0], palette[1] - palette[2]};
        const std::vector<int> inside = {field[0] + 3, field[1] + 3, field[2] - 3, field[3] - 3};
        EXPECT_GT(count(image["media"], origin, inside, 0x000000, 120), 5);
        // Closed, the section showed no field there.
        const std::vector<int> before = Ints("palette_palette");
        ASSERT_EQ(before.size(), 3u);
        int differing = 0;
        for (int v = inside[1]; v < inside[3]; ++v)
            for (int h = inside[0]; h < inside[2]; ++h)
                differing += at(image["palette"], {before[0], before[1] - before[2]}, h, v) != at(image["media"], origin, h, v);
        EXPECT_GT(differing, 5);
    }
    const auto rgbOf = [this](const std::string& key) -> QRgb {
        const std::vector<std::string> words = info[key];
        return words.size() == 1 ? static_cast<QRgb>(std::stoul(words[0], nullptr, 16)) : 0xFF000000u;
    };
    {
        SCOPED_TRACE("edit_browser_picture.png and _scrolled.png: Media > Show Picture, then a page down");
        const std::vector<int> window = Ints("picture_window"), origin = Ints("picture_origin");
        const std::vector<int> scroll = Ints("scrolled_scroll");
        ASSERT_EQ(window.size(), 4u);
        ASSERT_EQ(origin.size(), 2u);
        ASSERT_EQ(scroll.size(), 1u);
        EXPECT_GT(scroll[0], 0);
        // Where the picture shows is where the view says it draws it, and
        // by as much as its bar says.
        const std::vector<int> destination = Ints("picture_destination");
        ASSERT_EQ(destination.size(), 4u);
        EXPECT_EQ(origin[0], destination[0]);
        EXPECT_EQ(origin[1], destination[1]);
        EXPECT_EQ(Ints("scrolled_bar"), scroll);
        EXPECT_EQ(Ints("scrolled_window"), window);
        // The view's area below its header, clear of the bars.
        const int width = window[2] - window[0] - 16 - origin[0], height = window[3] - window[1] - 16 - origin[1];
        ASSERT_GT(width, scene::kLargeBlock);
        ASSERT_GT(height, scene::kLargeBlock / 2);
        const std::vector<int> view = {window[0] + origin[0], window[1] + origin[1]};
        int checked = 0;
        for (int y = 4; y < height - 2; y += 23)
            for (int x = 4; x < width - 2; x += 31) {
                // Block edges blur under a scaled or dithered copy.
                if (x % scene::kLargeBlock < 3 || (y + scroll[0]) % scene::kLargeBlock < 3 || y % scene::kLargeBlock < 3)
                    continue;
                ++checked;
                EXPECT_LE(lv6test::ColourDistance(at(image["picture"], view, x, y), scene::LargeBlockRgb(x, y)), 24)
                    << x << "," << y;
                EXPECT_LE(lv6test::ColourDistance(at(image["scrolled"], view, x, y),
                                                  scene::LargeBlockRgb(x, y + scroll[0])), 24)
                    << x << "," << y << " scrolled " << scroll[0];
            }
        EXPECT_GT(checked, 20);
    }
    {
        SCOPED_TRACE("edit_browser_table.png: Media > Show Table, its grid in theme 5 under its headers");
        const std::vector<int> window = Ints("table_window");
        ASSERT_EQ(window.size(), 4u);
        const QRgb line = rgbOf("table_lines");
        const QImage& p = image["table"];
        const int width = window[2] - window[0] - 16, height = window[3] - window[1] - 16;
        // Rows and columns of the screen's client where the line colour
        // runs for most of a cell's length.
        std::vector<int> rows, columns;
        for (int v = 0; v < height; ++v) {
            int run = 0, longest = 0;
            for (int h = 0; h < width; ++h) longest = std::max(longest, run = at(p, window, h, v) == line ? run + 1 : 0);
            if (longest >= 50) rows.push_back(v);
        }
        for (int h = 0; h < width; ++h) {
            int run = 0, longest = 0;
            for (int v = 0; v < height; ++v) longest = std::max(longest, run = at(p, window, h, v) == line ? run + 1 : 0);
            if (longest >= 50) columns.push_back(h);
        }
        // Each cell framed: a cell's last line beside the next one's first.
        // Three rows of 18 and the columns' widths, 120, 60 and 60, from
        // the first data cell's corner (x0, y0).
        const std::set<int> rowSet(rows.begin(), rows.end()), columnSet(columns.begin(), columns.end());
        const auto framed = [](const std::set<int>& lines, int from, const std::vector<int>& sizes) {
            for (const int size : sizes) {
                if (!lines.count(from) || !lines.count(from + size - 1)) return false;
                from += size;
            }
            return true;
        };
        int y0 = -1, x0 = -1;
        for (const int v : rows)
            if (y0 < 0 && framed(rowSet, v, {18, 18, 18})) y0 = v;
        const std::vector<int> widths(std::begin(scene::kDatabaseWidths), std::end(scene::kDatabaseWidths));
        for (const int h : columns)
            if (x0 < 0 && framed(columnSet, h, widths)) x0 = h;
        ASSERT_GT(y0, 0);
        ASSERT_GT(x0, 0);
        // The column headers' names above the first row, the row headers'
        // numbers left of the first column, dark.
        EXPECT_GT(count(p, window, {x0 + 2, y0 - 16, x0 + 100, y0 - 2}, 0x000000, 120), 5);
        EXPECT_GT(count(p, window, {2, y0 + 2, x0 - 2, y0 + 16}, 0x000000, 120), 2);
    }
    {
        SCOPED_TRACE("edit_browser_uses.png and _uses_pick.png: Media > Show Uses, a row clicked");
        const std::vector<int> window = Ints("uses_window"), separators = Ints("uses_separators");
        ASSERT_EQ(window.size(), 4u);
        // The object showing the sound, the command playing it.
        ASSERT_EQ(separators.size(), 2u);
        EXPECT_EQ(Ints("uses_pick_separators"), separators);
        const QRgb selected = rgbOf("uses_selected");
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(row);
            const int bottom = separators[static_cast<std::size_t>(row)];
            EXPECT_EQ(bottom, separators[0] + 22 * row);
            // The name's part of the band inside the highlight's inset, left
            // of the bar.
            const std::vector<int> band = {5 + 30 + 2, bottom - 21 + 3, window[2] - window[0] - 25 - 2, bottom - 3};
            // Its icon: more than a flat colour in the cell left of the name.
            std::set<QRgb> icon;
            for (int v = band[1]; v < band[3]; ++v)
                for (int h = 6; h < 5 + 24; ++h) icon.insert(at(image["uses"], window, h, v));
            EXPECT_GE(icon.size(), 3u);
            const int area = (band[2] - band[0]) * (band[3] - band[1]);
            EXPECT_EQ(count(image["uses"], window, band, selected, 0), 0);
            const int lit = count(image["uses_pick"], window, band, selected, 0);
            if (row == 1) EXPECT_GT(lit, area / 3) << area;
            else EXPECT_EQ(lit, 0);
        }
    }
    {
        SCOPED_TRACE("edit_browser_images.png: Windows > Images, the scenario's folder as a tree");
        const std::vector<int> window = Ints("images_window"), content = Ints("images_content");
        ASSERT_EQ(window.size(), 4u);
        ASSERT_EQ(content.size(), 4u);
        // The preferences folder the run writes beside the scenario first,
        // then the media files by name: Blue, Chime, Green, Large, Red and
        // Scores; rows of 20 from just inside the content's top.
        EXPECT_EQ(Ints("images_items"), std::vector<int>{7});
        const int top = content[1] + 2;
        for (int row = 0; row < 8; ++row) {
            SCOPED_TRACE(row);
            const int v = top + 20 * row;
            // Only the folder has a triangle (left of its name, at the
            // indent of 20 less 8), and every item a name.
            const int triangle = count(image["images"], window, {12, v + 2, 27, v + 17}, 0x000000, 120);
            const int name = count(image["images"], window, {30, v + 2, 30 + 100, v + 18}, 0x000000, 120);
            if (row == 0) EXPECT_GT(triangle, 3);
            else EXPECT_EQ(triangle, 0);
            if (row < 7) EXPECT_GT(name, 5);
            else EXPECT_EQ(name, 0);
        }
    }
    {
        SCOPED_TRACE("edit_browser_images_grid.png: the grid toggle, a preview per picture in its file's cell");
        const std::vector<int> window = Ints("images_grid_window");
        ASSERT_EQ(window.size(), 4u);
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(names[c]);
            const std::vector<int> r = Ints("images_grid_file_cell_" + std::to_string(c));
            ASSERT_EQ(r.size(), 4u);
            EXPECT_EQ(r[2] - r[0], 70);
            // The picture fitted in the cell's middle, white about it.
            const std::vector<int> middle = {(r[0] + r[2]) / 2 - 8, (r[1] + r[3]) / 2 - 5, (r[0] + r[2]) / 2 + 8,
                                             (r[1] + r[3]) / 2 + 5};
            EXPECT_EQ(count(image["images_grid"], window, middle, colours[c], 24), 16 * 10);
            EXPECT_EQ(count(image["images_grid"], window, {r[0] + 1, r[1] + 1, r[0] + 3, r[1] + 3}, colours[c], 24), 0);
            // The tree showed no preview there.
            EXPECT_EQ(count(image["images"], window, middle, colours[c], 24), 0);
        }
    }
    {
        SCOPED_TRACE("edit_browser_reopened.png: File > Open of another scenario: its two rows from the top, "
                     "none highlighted, nothing where the earlier rows were");
        const std::vector<int> browser = Ints("reopened_browser");
        const std::vector<std::string> highlight = info["reopened_highlight"];
        ASSERT_EQ(highlight.size(), 1u);
        const QRgb rgb = static_cast<QRgb>(std::stoul(highlight[0], nullptr, 16));
        EXPECT_TRUE(cell("reopened", 2).empty());
        const std::vector<int> top = cell("reopened", 0);
        ASSERT_EQ(top.size(), 4u);
        EXPECT_EQ(top, cell("list", 0));
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const std::vector<int> r = cell("select", i);
            ASSERT_EQ(r.size(), 4u);
            EXPECT_EQ(count(image["reopened"], browser, {r[0] + 1, r[1] + 1, r[2] - 1, r[3] - 1}, rgb, 0), 0);
            const int name = count(image["reopened"], browser, {r[0] + 24, r[1] + 2, r[0] + 120, r[3] - 2}, 0x000000, 120);
            if (i < 2) {
                EXPECT_EQ(Ints("reopened_selected_" + std::to_string(i)), std::vector<int>{0});
                EXPECT_GT(name, 5);
            } else {
                EXPECT_EQ(name, 0);
            }
        }
    }
}

}  // namespace
}  // namespace edit_tour_test::browser_test
