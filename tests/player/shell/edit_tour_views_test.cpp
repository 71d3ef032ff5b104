// The "views" mode of the edit tour (edit_tour_views.cpp) under a virtual X
// server, with xdotool (skipped without them): the objects' tags over the
// grid, the palette stopping above the tip window, the Media items offered
// by the selection, the uses counted as listed and the script help's code
// box clear of the line above it.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "player/model/media_records.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "tests/player/shell/edit_tour_test_support.h"
#include "tests/player/shell/edit_tour_views_scene.h"

namespace edit_tour_test::views_test {
namespace {

// In the real windows: the objects' tags drawn last and whole, beside each
// other, over the grid and clear of the objects; the palette's sections
// opened, it stops above the tip window; the Media items offered by what
// the browser's selection is; the uses window's count agrees with its rows;
// the script help's first code box leaves the line above it whole.
TEST_F(PlayerEditTourSteps, TagsThePaletteOverTheTipTheMediaItemsAndTheScriptHelpShowWhole) {
    namespace views = edit_tour_views_scene;
    lv6test::TempDir dir;
    lv6write::TestScenario s = OneScreenScenario(views::kScreenRgb);
    lv6write::TestMedia button = Media(1, 1, dir.path() + "/button.png", Filled(150, 40, views::kButtonRgb));
    button.name = views::kButtonPictureName;
    lv6write::TestMedia text = Media(2, 1, dir.path() + "/text.png", Filled(138, 25, views::kTextRgb));
    text.name = "Text";
    lv6write::TestMedia effect;
    effect.id = 3;
    effect.name = views::kEffectName;
    effect.kind = lv6::kMediaEffect;
    s.media = {button, text, effect};
    lv6write::TestObject outer = Object(1, 1, views::kButton);
    outer.name = views::kButtonName;
    lv6write::TestObject inner = Object(2, 2, views::kText);
    inner.name = views::kTextName;
    inner.active = 0;
    s.objects = {outer, inner};
    s.commands = {lv6write::ScriptWhenScreenOpens("Count", views::kScriptCommandId, views::kScriptRecordId,
                                                  views::kScreenId)};
    s.scripts = {lv6write::TestScript{views::kScriptRecordId, ""}};
    lv6write::TestEditingState editing;
    editing.windowRects[1] = views::kSceneWindow;
    editing.windowRects[2] = views::kBrowserWindow;
    editing.windowRects[3] = views::kPaletteWindow;
    editing.windowRects[4] = views::kCommandEditorWindow;
    editing.windowRects[8] = views::kTipWindow;
    // The media browser, the palette and the tip window shown.
    editing.shownFlags[2] = 1;
    editing.shownFlags[3] = 1;
    editing.shownFlags[8] = 1;
    const std::string file = dir.Write("views.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::vector<std::string> names = {"stage", "palette", "effect", "uses", "help"};
    // Each state is waited for in the real windows (pixels on the screen
    // and the editor's state); past its deadline the tour fails.
    const int status = RunTourOn(file, views::kScreenRgb, "edit_tour", "edit_views_", names, "views", "edit_views.txt");
    if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    EXPECT_EQ(status, 0);
    const auto rgbOf = [this](const std::string& key) -> QRgb {
        const std::vector<std::string> words = info[key];
        return words.size() == 1 ? static_cast<QRgb>(std::stoul(words[0], nullptr, 16)) : 0xFF000000u;
    };
    {
        SCOPED_TRACE("edit_views_stage.png: the tags under the button, over the grid");
        const Picture p = Shot("views_stage");
        ASSERT_FALSE(p.image.isNull());
        const QRgb label = rgbOf("label_rgb"), grid = rgbOf("grid_rgb");
        ASSERT_NE(label, 0xFF000000u);
        // A label's last row, under its letters, is its ground alone. The
        // button's box runs from 2 in and 2 under its bottom-left corner,
        // 12 high; the text object's, whose own place (2 under its bottom,
        // 4 above the button's) meets it, starts a pixel right of it on its
        // own row.
        const auto groundEnd = [&p, label](int x, int y) {
            while (x < 400 && p.Near(x, y, label, 6)) ++x;
            return x;
        };
        const int buttonTop = views::kButton.bottom + 2, textTop = views::kText.bottom + 2;
        const int buttonEnd = groundEnd(views::kButton.left + 2, buttonTop + 11);
        EXPECT_GT(buttonEnd - views::kButton.left, 40);
        const int textEnd = groundEnd(buttonEnd + 1, textTop + 11);
        EXPECT_GT(textEnd - buttonEnd, 30);
        // Whole: no grid dot in either box, nor the button's or the screen's
        // colour.
        for (const auto& box : {std::vector<int>{views::kButton.left + 2, buttonTop, buttonEnd, buttonTop + 12},
                                std::vector<int>{buttonEnd + 1, textTop, textEnd, textTop + 12}}) {
            SCOPED_TRACE(box[0]);
            EXPECT_FALSE(p.AnyIn(box[0], box[1], box[2], box[3], grid, 30));
            EXPECT_FALSE(p.AnyIn(box[0], box[1], box[2], box[3], views::kButtonRgb, 30));
            EXPECT_FALSE(p.AnyIn(box[0], box[1], box[2], box[3], views::kScreenRgb, 30));
        }
        // The text object's marker (inactive) after its label, and not on
        // the object: its bottom-right corner shows its colour and the
        // grid's dots over it, nothing else.
        EXPECT_FALSE(p.AnyIn(textEnd + 3, textTop + 3, textEnd + 9, textTop + 9, views::kScreenRgb, 30));
        int other = 0;
        for (int y = views::kText.bottom - 18; y < views::kText.bottom - 2; ++y)
            for (int x = views::kText.right - 20; x < views::kText.right - 2; ++x)
                other += !p.Near(x, y, views::kTextRgb, 30) && !p.Near(x, y, grid, 30);
        EXPECT_EQ(other, 0);
        // The grid beside them.
        EXPECT_TRUE(p.AnyIn(200, 100, 240, 140, grid, 30));
    }
    {
        SCOPED_TRACE("edit_views_palette.png: section 3 opened, the palette stops above the tip window");
        const std::vector<int> palette = Ints("palette_frame"), tip = Ints("tip_frame"), client = Ints("tip_client");
        ASSERT_EQ(palette.size(), 4u);
        ASSERT_EQ(tip.size(), 4u);
        ASSERT_EQ(client.size(), 4u);
        EXPECT_EQ(tip[1], views::kTipWindow.top);
        EXPECT_LE(palette[3], tip[1]);
        EXPECT_GT(palette[3], tip[1] - 40);
        const std::vector<int> range = Ints("palette_range");
        ASSERT_EQ(range.size(), 1u);
        EXPECT_GT(range[0], 0);
        // The tip window shows, its ground along its middle row unchanged
        // from the first picture.
        const QImage before(QString::fromStdString(out + "/edit_views_stage.png"));
        const QImage after(QString::fromStdString(out + "/edit_views_palette.png"));
        ASSERT_FALSE(before.isNull());
        ASSERT_FALSE(after.isNull());
        const int v = (client[1] + client[3]) / 2;
        int same = 0, total = 0;
        for (int h = client[0] + 2; h < client[2] - 2; h += 4, ++total) same += before.pixel(h, v) == after.pixel(h, v);
        EXPECT_EQ(same, total);
    }
    {
        SCOPED_TRACE("edit_views_effect.png: an effect selected: Show Uses only");
        EXPECT_EQ(Ints("effect_items"), (std::vector<int>{0, 0, 1}));
    }
    {
        SCOPED_TRACE("edit_views_uses.png: the button picture's uses: one, one row");
        EXPECT_EQ(Ints("uses_count"), std::vector<int>{1});
        EXPECT_EQ(Ints("uses_separators").size(), 1u);
    }
    {
        SCOPED_TRACE("edit_views_help.png: the line above the first code box whole");
        const std::vector<int> line = Ints("help_line");
        ASSERT_EQ(line.size(), 2u);
        EXPECT_GT(line[0], 200);
        EXPECT_EQ(line[1], 0);
    }
    for (const std::string& name : names)
        EXPECT_TRUE(std::filesystem::exists(out + "/edit_views_" + name + ".png")) << name;
}

}  // namespace
}  // namespace edit_tour_test::views_test
