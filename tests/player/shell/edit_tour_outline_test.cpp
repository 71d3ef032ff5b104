// The "outline" mode of the edit tour (edit_tour_outline.cpp) under a
// virtual X server, with xdotool (skipped without them): the outline's
// rows, a sequence folded and unfolded by its triangle, the screen map's
// framed thumbnails and one of them picking the scene window's screen.

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/temp_dir.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::outline_test {
namespace {

TEST_F(PlayerEditTourSteps, TheOutlineUnfoldsASequenceAndItsScreenMapPicksTheScreen) {
    lv6test::TempDir dir;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    s.sequences = {lv6write::TestSequence{"Act one", 1}, lv6write::TestSequence{"Act two", 2}};
    // Screen n covered by a picture of its own colour.
    const QRgb pictures[] = {0xC03030, 0x30A040, 0x3050C0, 0xC0A020};
    for (std::uint16_t n = 1; n <= 4; ++n) {
        lv6write::TestScreen screen;
        screen.name = "Screen " + std::to_string(n);
        screen.id = n;
        screen.sequenceId = n <= 2 ? 1 : 2;
        screen.bounds = {0, 0, static_cast<std::int16_t>(kHeight), static_cast<std::int16_t>(kWidth)};
        screen.background = lv6write::WideColor(kScreenRgb);
        s.screens.push_back(screen);
        s.media.push_back(Media(n, 1, dir.path() + "/screen" + std::to_string(n) + ".png",
                                Filled(kWidth, kHeight, pictures[n - 1])));
        lv6write::TestObject picture = Object(n, n, {0, 0, static_cast<std::int16_t>(kHeight), static_cast<std::int16_t>(kWidth)});
        picture.ownerId = n;
        s.objects.push_back(picture);
    }
    lv6write::TestEditingState editing;
    // The outline down the left, the scene window right of it.
    editing.windowRects[0] = lv6write::TestRect{0, 0, 700, 250};
    editing.windowRects[1] = lv6write::TestRect{20, 270, 20 + 300, 270 + 400};
    editing.windowRects[6] = kToolsAside;
    const std::string file = dir.Write("outline.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::vector<std::string> names = {"outline", "outline_folded", "outline_unfolded", "outline_map",
                                            "outline_pick"};
    const int status = RunTourOn(file, kScreenRgb, "edit_tour", "edit_", names, "outline", "edit_outline.txt");
    if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    EXPECT_EQ(status, 0);
    ASSERT_EQ(info["outline_rgb"].size(), 4u);
    const auto rgb = [&](int i) { return static_cast<QRgb>(std::stoul(info["outline_rgb"][i], nullptr, 16)); };
    const QRgb sequenceRow = rgb(0), screenRow = rgb(1), plainFrame = rgb(2), currentFrame = rgb(3);
    ASSERT_GT(lv6test::ColourDistance(plainFrame, currentFrame), 60);

    // A picture with the outline's client (left top right bottom).
    struct Shot {
        QImage image;
        std::vector<int> client;
        QRgb At(int h, int v) const { return image.pixel(client[0] + h, client[1] + v) & 0xFFFFFF; }
    };
    const auto shot = [&](const std::string& name) {
        Shot p;
        p.image = QImage(QString::fromStdString(out + "/edit_" + name + ".png"));
        p.client = Ints(name);
        EXPECT_FALSE(p.image.isNull()) << name;
        EXPECT_EQ(p.client.size(), 4u) << name;
        if (p.client.size() != 4u) p.client = {0, 0, 0, 0};
        return p;
    };
    const std::vector<int> rows = Ints("outline_state");
    ASSERT_EQ(rows.size(), 4u);
    const int tab = rows[3];
    ASSERT_GT(tab, 0);
    // Row k's background right of its name, and whether its icon column
    // holds anything but the background.
    const auto rowRgb = [&](const Shot& p, int k) { return p.At(200, tab + 20 * k + 10); };
    const auto marked = [&](const Shot& p, int k, int from, int to) {
        int n = 0;
        for (int v = tab + 20 * k + 2; v < tab + 20 * k + 18; ++v)
            for (int h = from; h < to; ++h) n += lv6test::ColourDistance(p.At(h, v), rowRgb(p, k)) > 60;
        return n;
    };
    // Two sequences, each unfolded on its two screens (every screen holds
    // its picture object, so each has a triangle).
    const std::vector<QRgb> unfolded = {sequenceRow, screenRow, screenRow, sequenceRow, screenRow, screenRow, 0xFFFFFF};
    const auto rowsShow = [&](const Shot& p, const std::vector<QRgb>& want) {
        for (int k = 0; k < static_cast<int>(want.size()); ++k)
            EXPECT_LE(lv6test::ColourDistance(rowRgb(p, k), want[k]), 6) << "row " << k << " " << std::hex << rowRgb(p, k);
    };
    {
        SCOPED_TRACE("edit_outline.png: Windows > Outline");
        const Shot p = shot("outline");
        EXPECT_EQ(rows[0], 5);
        ASSERT_GT(lv6test::ColourDistance(sequenceRow, screenRow), 6);
        rowsShow(p, unfolded);
        for (int k = 0; k < 6; ++k) {
            const int indent = k == 0 || k == 3 ? 20 : 30;
            EXPECT_GT(marked(p, k, indent, indent + 18), 10) << "the kind icon of row " << k;
            EXPECT_GT(marked(p, k, indent - 20, indent - 2), 10) << "the triangle of row " << k;
            EXPECT_GT(marked(p, k, indent + 24, 190), 10) << "the name of row " << k;
        }
    }
    // The second sequence's triangle (row 3): its pixels, and the first
    // sequence's, against an earlier picture.
    const auto changed = [&](const Shot& a, const Shot& b, int k) {
        int n = 0;
        for (int v = tab + 20 * k; v < tab + 20 * k + 20; ++v)
            for (int h = 0; h < 18; ++h) n += a.At(h, v) != b.At(h, v);
        return n;
    };
    {
        SCOPED_TRACE("edit_outline_folded.png: the second sequence's triangle clicked");
        const Shot before = shot("outline"), p = shot("outline_folded");
        EXPECT_EQ(Ints("outline_folded_state")[0], 3);
        rowsShow(p, {sequenceRow, screenRow, screenRow, sequenceRow, 0xFFFFFF});
        EXPECT_GT(changed(before, p, 3), 5);
        EXPECT_EQ(changed(before, p, 0), 0);
    }
    {
        SCOPED_TRACE("edit_outline_unfolded.png: clicked again, its screens back under it");
        const Shot before = shot("outline"), folded = shot("outline_folded"), p = shot("outline_unfolded");
        EXPECT_EQ(Ints("outline_unfolded_state")[0], 5);
        rowsShow(p, unfolded);
        EXPECT_GT(changed(folded, p, 3), 5);
        EXPECT_EQ(changed(before, p, 3), 0);
    }
    // Screen n's thumbnail in a picture: its frame's band 2 pixels left of
    // it, and its middle.
    const auto frameAt = [&](const Shot& p, const std::string& name, int n) {
        const std::vector<int> at = Ints(name + "_thumb" + std::to_string(n));
        EXPECT_EQ(at.size(), 2u) << name << " " << n;
        return at.size() == 2u ? p.At(at[0] - 2, at[1] + 20) : 0u;
    };
    const auto middleAt = [&](const Shot& p, const std::string& name, int n) {
        const std::vector<int> at = Ints(name + "_thumb" + std::to_string(n));
        return at.size() == 2u ? p.At(at[0] + 40, at[1] + 30) : 0u;
    };
    {
        SCOPED_TRACE("edit_outline_map.png: the Screen map tab clicked");
        const Shot p = shot("outline_map");
        EXPECT_EQ(Ints("outline_map_state")[1], 1);
        EXPECT_EQ(Ints("outline_map_state")[2], 1);
        // The screen the scene window shows wears the selection's frame.
        EXPECT_LE(lv6test::ColourDistance(frameAt(p, "outline_map", 1), currentFrame), 6);
        EXPECT_LE(lv6test::ColourDistance(frameAt(p, "outline_map", 2), plainFrame), 6);
        // Every thumbnail shows its own screen's picture, shown in the scene
        // window or not.
        for (int n = 1; n <= 4; ++n)
            EXPECT_LE(lv6test::ColourDistance(middleAt(p, "outline_map", n), pictures[n - 1]), 12) << "screen " << n;
    }
    {
        SCOPED_TRACE("edit_outline_pick.png: the second screen's thumbnail clicked");
        const Shot p = shot("outline_pick");
        EXPECT_EQ(Ints("outline_pick_state")[2], 2);
        EXPECT_LE(lv6test::ColourDistance(frameAt(p, "outline_pick", 1), plainFrame), 6);
        EXPECT_LE(lv6test::ColourDistance(frameAt(p, "outline_pick", 2), currentFrame), 6);
        EXPECT_LE(lv6test::ColourDistance(middleAt(p, "outline_pick", 1), pictures[0]), 12);
        EXPECT_LE(lv6test::ColourDistance(middleAt(p, "outline_pick", 2), pictures[1]), 12);
        // The scene window shows the second screen's picture.
        const std::vector<int> scene = Ints("outline_pick_scene");
        ASSERT_EQ(scene.size(), 2u);
        EXPECT_LE(lv6test::ColourDistance(p.image.pixel(scene[0] + 100, scene[1] + 80) & 0xFFFFFF, pictures[1]), 12);
    }
}

}  // namespace
}  // namespace edit_tour_test::outline_test
