// The "sections" mode of the edit tour (edit_tour_sections.cpp) under a
// virtual X server, with xdotool (skipped without them): two objects
// selected on the stage, the values they share in the palette's section 0,
// and its ink popup changing both and the stage; a text object's style in
// section 1, sections 3, 4 and 5 opened and scrolled into view, and the
// layer list moved by its bar.

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/temp_dir.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::sections_test {
namespace {

// The sections run's layers in the file, after the base layer that the
// layer list never shows: four more than its five rows.
constexpr int kLayers = 9;

TEST_F(PlayerEditTourSteps, TwoSelectedObjectsShowWhatTheyShareAndTheInkPopupChangesBoth) {
    lv6test::TempDir dir;
    // Two pictures of one size on one row: the same top, width and height,
    // lefts apart; the second's colours its own.
    constexpr QRgb kFirstRgb = 0xD02020, kSecondRgb = 0x20A040;
    constexpr QRgb kForeRgb = 0x2040FF, kBackRgb = 0xFFD000;
    lv6write::TestScenario s = OneScreenScenario();
    s.media = {Media(1, 1, dir.path() + "/first.png", Filled(80, 60, kFirstRgb)),
               Media(2, 1, dir.path() + "/second.png", Filled(80, 60, kSecondRgb))};
    lv6write::TestObject first = Object(1, 1, lv6write::TestRect{40, 40, 100, 120});
    lv6write::TestObject second = Object(2, 2, lv6write::TestRect{40, 160, 100, 240});
    second.foreColor = lv6write::WideColor(kForeRgb);
    second.backColor = lv6write::WideColor(kBackRgb);
    // Below them, clear of the tools, a text in the second style; the first
    // style differs from it in name, font, bold and alignment.
    lv6write::TestObject text = Object(3, 65535, lv6write::TestRect{120, 190, 160, 300});
    text.hasText = 1;
    text.textId = 1;
    text.backColor = lv6write::WideColor(0xF0E8C0);
    s.objects = {first, second, text};
    lv6write::TestStyle plain;
    plain.id = 1;
    plain.name = "Plain";
    plain.color = lv6write::WideColor(0x000000);
    lv6write::TestStyle title = plain;
    title.id = 2;
    title.name = "Title";
    title.fontName = "Courier New";
    title.size = 20;
    title.bold = 1;
    title.alignment = 1;
    s.styles = {plain, title};
    s.strings = {lv6write::TestString{1, "Hello", 2}};
    // More layers than the list's five rows show, names of their own widths.
    for (const char* name : {"Sky", "Far hills", "Trees", "Houses and roads", "People", "Cars", "Birds in flight",
                             "Clouds", "Sun"})
        s.layers.push_back(lv6write::TestLayer{1, name, 0, 0, 1});
    ASSERT_EQ(static_cast<int>(s.layers.size()), kLayers);
    lv6write::TestEditingState editing;
    editing.windowRects[1] = lv6write::TestRect{20, 20, 20 + 300, 20 + 400};
    const std::string file = dir.Write("edited.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::vector<std::string> names = {"selected", "palette", "ink",      "style", "text",
                                            "screen",   "layers",  "commands", "window"};
    const int status = RunTourOn(file, kScreenRgb, "edit_tour", "edit_sections_", names, "sections", "edit_sections.txt");
    if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    EXPECT_EQ(status, 0);
    const auto image = [&](const std::string& name) {
        const QImage shot(QString::fromStdString(out + "/edit_sections_" + name + ".png"));
        EXPECT_FALSE(shot.isNull()) << name;
        return shot;
    };
    const auto near = [](const QImage& shot, int h, int v, QRgb rgb, int tolerance) {
        if (shot.isNull() || h < 0 || v < 0 || h >= shot.width() || v >= shot.height()) return false;
        return lv6test::ColourDistance(shot.pixel(h, v) & 0xFFFFFF, rgb) <= tolerance;
    };
    {
        SCOPED_TRACE("edit_sections_selected.png: a click and a shift-click select both");
        const QImage shot = image("selected");
        EXPECT_EQ(Ints("selected_selected"), std::vector<int>{1});
        const std::vector<int> c = Ints("selected_centres");
        ASSERT_EQ(c.size(), 4u);
        EXPECT_TRUE(near(shot, c[0], c[1], kFirstRgb, 40));
        EXPECT_TRUE(near(shot, c[2], c[3], kSecondRgb, 40));
    }
    {
        SCOPED_TRACE("edit_sections_palette.png: section 0 shows their shared values");
        const QImage shot = image("palette");
        // Left apart (no common value), top 40, 80 x 60, ink 0 (entry 1).
        EXPECT_EQ(Ints("palette_values"), (std::vector<int>{-10000, 40, 80, 60, 1}));
        const std::vector<int> p = Ints("palette_palette");
        ASSERT_EQ(p.size(), 5u);
        // The swatches show the last selected object's colours: the fore
        // one over the back one's top-left corner.
        const int l = p[0], t = p[1] - p[4];
        EXPECT_TRUE(near(shot, l + 45, t + 153, kForeRgb, 12)) << std::hex << shot.pixel(l + 45, t + 153);
        EXPECT_TRUE(near(shot, l + 60, t + 168, kBackRgb, 12)) << std::hex << shot.pixel(l + 60, t + 168);
        EXPECT_TRUE(near(shot, l + 38, t + 146, kForeRgb, 12));
        // The width field shows a value, the left field is empty: the
        // field's text colour only in the first.
        int widthText = 0, leftText = 0;
        for (int v = t + 56; v < t + 70; ++v)
            for (int h = 0; h < 30; ++h) {
                widthText += near(shot, l + 124 + h, v, 0x000000, 120);
                leftText += near(shot, l + 39 + h, v, 0x000000, 120);
            }
        EXPECT_GT(widthText, 5);
        EXPECT_EQ(leftText, 0);
        EXPECT_EQ(Ints("palette_inks"), (std::vector<int>{0, 0}));
    }
    {
        SCOPED_TRACE("edit_sections_ink.png: the ink popup's fourth ink on both objects and the stage");
        const QImage before = image("palette"), shot = image("ink");
        EXPECT_EQ(Ints("ink_inks"), (std::vector<int>{4, 4}));
        const std::vector<int> values = Ints("ink_values");
        ASSERT_EQ(values.size(), 5u);
        EXPECT_EQ(values[4], 4);
        const std::vector<int> c = Ints("ink_centres");
        ASSERT_EQ(c.size(), 4u);
        // Not copy: each picture inverted where it showed before.
        EXPECT_TRUE(near(shot, c[0], c[1], 0xFFFFFF - kFirstRgb, 40)) << std::hex << shot.pixel(c[0], c[1]);
        EXPECT_TRUE(near(shot, c[2], c[3], 0xFFFFFF - kSecondRgb, 40)) << std::hex << shot.pixel(c[2], c[3]);
        EXPECT_TRUE(near(before, c[0], c[1], kFirstRgb, 40));
        // The ink menu's caption changed.
        const std::vector<int> p = Ints("ink_palette");
        ASSERT_EQ(p.size(), 5u);
        int changed = 0;
        for (int v = p[1] - p[4] + 208; v < p[1] - p[4] + 222; ++v)
            for (int h = p[0] + 41; h < p[0] + 100; ++h)
                changed += !before.isNull() && (before.pixel(h, v) & 0xFFFFFF) != (shot.pixel(h, v) & 0xFFFFFF);
        EXPECT_GT(changed, 5);
    }

    // The palette in a picture: offscreen point (h, row) shows at
    // (left + h, top + row), top being the client's less the scroll.
    struct Slice {
        QImage image;
        std::vector<int> client{0, 0, 0, 0};
        int left = 0, top = 0, scroll = 0;
        bool valid = false;
        QRgb At(int h, int row) const {
            const int x = left + h, y = top + row;
            return image.valid(x, y) ? image.pixel(x, y) & 0xFFFFFF : 0;
        }
        // The offscreen rectangle lies inside the window's client.
        bool Shows(const std::vector<int>& r) const {
            return left + r[0] >= client[0] && top + r[1] >= client[1] && left + r[2] <= client[2] &&
                   top + r[3] <= client[3];
        }
    };
    const auto slice = [&](const std::string& name) {
        Slice p;
        p.image = image(name);
        const std::vector<int> at = Ints(name + "_palette");
        EXPECT_EQ(at.size(), 5u) << name;
        if (at.size() != 5u) return p;
        p.client = {at[0], at[1], at[2], at[3]};
        p.left = at[0], p.top = at[1] - at[4], p.scroll = at[4];
        p.valid = !p.image.isNull() && p.image.rect().contains(QRect(at[0], at[1], at[2] - at[0], at[3] - at[1]));
        return p;
    };
    // An offscreen rectangle (left top right bottom) noted with a shot, in
    // view in its picture.
    const auto rect = [&](const Slice& p, const std::string& key) {
        const std::vector<int> r = Ints(key);
        EXPECT_EQ(r.size(), 4u) << key;
        if (r.size() != 4u) return std::vector<int>{0, 0, 0, 0};
        EXPECT_TRUE(p.Shows(r)) << key;
        return r;
    };
    // The pixels of an offscreen rectangle that two shots of one scroll
    // show differently.
    const auto changedIn = [](const Slice& a, const Slice& b, const std::vector<int>& r, int dv = 0) {
        int n = 0;
        for (int row = r[1]; row < r[3]; ++row)
            for (int h = r[0]; h < r[2]; ++h) n += a.At(h, row + dv) != b.At(h, row);
        return n;
    };
    // The pixels of a rectangle near a colour.
    const auto nearIn = [](const Slice& p, const std::vector<int>& r, QRgb rgb, int tolerance) {
        int n = 0;
        for (int row = r[1]; row < r[3]; ++row)
            for (int h = r[0]; h < r[2]; ++h) n += lv6test::ColourDistance(p.At(h, row), rgb) <= tolerance;
        return n;
    };
    // The same screen pixels in an earlier shot, whatever its scroll.
    const auto before = [](const Slice& earlier, const Slice& later, int h, int row) {
        return earlier.At(h, row + later.top - earlier.top);
    };
    {
        SCOPED_TRACE("edit_sections_style.png, edit_sections_text.png: section 1 opened on the first style, then "
                     "the text object clicked and its style shown");
        const Slice style = slice("style"), text = slice("text");
        ASSERT_TRUE(style.valid && text.valid);
        EXPECT_EQ(Ints("style_style_index"), std::vector<int>{0});
        EXPECT_EQ(Ints("text_style_index"), std::vector<int>{1});
        EXPECT_EQ(Ints("text_selection"), (std::vector<int>{0, 0, 1}));
        // One place and scroll: the controls' pixels compare one to one.
        ASSERT_EQ(Ints("style_palette"), Ints("text_palette"));
        ASSERT_EQ(Ints("style_name_field"), Ints("text_name_field"));
        // Another name, font, bold on, centred: those controls changed, and
        // the toggles that stayed off did not.
        for (const char* control : {"name_field", "font_menu", "bold", "align_left", "align_centre"})
            EXPECT_GT(changedIn(style, text, rect(text, std::string("text_") + control)), 10) << control;
        // Inside: a skin cell is wider than its rectangle, so the left
        // neighbour's look reaches over the edge.
        for (const char* control : {"italic", "align_right"}) {
            std::vector<int> inside = rect(text, std::string("text_") + control);
            inside = {inside[0] + 3, inside[1] + 3, inside[2] - 3, inside[3] - 3};
            EXPECT_EQ(changedIn(style, text, inside), 0) << control;
        }
        // Not the empty look of a missing style: the name and the font
        // written in their fields.
        EXPECT_GT(nearIn(text, rect(text, "text_name_field"), 0x000000, 120), 5);
        EXPECT_GT(nearIn(text, rect(text, "text_font_menu"), 0x000000, 120), 5);
    }
    {
        SCOPED_TRACE("edit_sections_screen.png: section 3 opened by its header, the palette's thumb dragged to the "
                     "bar's end");
        const Slice earlier = slice("text"), p = slice("screen");
        ASSERT_TRUE(earlier.valid && p.valid);
        EXPECT_GT(p.scroll, 0);
        EXPECT_EQ(Ints("screen_scroll_max"), std::vector<int>{p.scroll});
        // The swatch's inside in the screen's colour, which the same
        // screen pixels did not show before the section opened.
        std::vector<int> swatch = rect(p, "screen_swatch");
        swatch = {swatch[0] + 3, swatch[1] + 3, swatch[2] - 3, swatch[3] - 3};
        const int area = (swatch[2] - swatch[0]) * (swatch[3] - swatch[1]);
        EXPECT_EQ(nearIn(p, swatch, kScreenRgb, 12), area);
        int already = 0;
        for (int row = swatch[1]; row < swatch[3]; ++row)
            for (int h = swatch[0]; h < swatch[2]; ++h)
                already += lv6test::ColourDistance(before(earlier, p, h, row), kScreenRgb) <= 12;
        EXPECT_LT(already, area / 4);
        // The list's first row names its layer.
        const std::vector<int> list = rect(p, "screen_layer_list");
        EXPECT_GT(nearIn(p, {list[0] + 44, list[1], list[2] - 38, list[1] + 22}, 0x000000, 120), 10);
    }
    {
        SCOPED_TRACE("edit_sections_layers.png: the layer list's lower arrow pressed");
        const Slice earlier = slice("screen"), p = slice("layers");
        ASSERT_TRUE(earlier.valid && p.valid);
        ASSERT_EQ(Ints("screen_palette"), Ints("layers_palette"));
        // Ten layers with the base one, five rows: the bar goes to 4 (the
        // press may step more than once).
        const std::vector<int> bar = Ints("layers_layer_bar");
        ASSERT_EQ(bar.size(), 3u);
        EXPECT_EQ(bar[1], 4);
        EXPECT_EQ(bar[2], kLayers + 1);
        EXPECT_EQ(Ints("screen_layer_bar"), (std::vector<int>{0, 4, kLayers + 1}));
        const int moved = bar[0];
        ASSERT_GE(moved, 1);
        ASSERT_LE(moved, 4);
        // Row k now shows the layer row k + moved showed: the rows are
        // those rows moved up, and each one changed.
        const std::vector<int> list = rect(p, "layers_layer_list");
        for (int k = 0; k < 5; ++k) {
            const std::vector<int> row = {list[0], list[1] + 22 * k, list[2] - 16, list[1] + 22 * (k + 1)};
            EXPECT_GT(changedIn(earlier, p, row), 5) << k;
            if (k + moved < 5) {
                EXPECT_EQ(changedIn(earlier, p, row, 22 * moved), 0) << k;
            }
        }
    }
    {
        SCOPED_TRACE("edit_sections_commands.png: section 4 opened by its header, the thumb dragged to the end");
        const Slice earlier = slice("layers"), p = slice("commands");
        ASSERT_TRUE(earlier.valid && p.valid);
        EXPECT_GT(p.scroll, earlier.scroll);
        EXPECT_EQ(Ints("commands_scroll_max"), std::vector<int>{p.scroll});
        // Each marked icon's own pixel, which the same screen pixels around
        // it did not show before.
        for (const char* icon : {"commands_icon_0", "commands_icon_9", "commands_icon_30", "commands_icon_39"}) {
            const std::vector<int> mark = Ints(icon);
            ASSERT_EQ(mark.size(), 3u) << icon;
            const QRgb rgb = static_cast<QRgb>(mark[2]);
            EXPECT_TRUE(p.Shows({mark[0] - 4, mark[1] - 4, mark[0] + 5, mark[1] + 5})) << icon;
            EXPECT_LE(lv6test::ColourDistance(p.At(mark[0], mark[1]), rgb), 12)
                << icon << " " << std::hex << p.At(mark[0], mark[1]);
            int changed = 0;
            for (int row = mark[1] - 4; row <= mark[1] + 4; ++row)
                for (int h = mark[0] - 4; h <= mark[0] + 4; ++h) changed += before(earlier, p, h, row) != p.At(h, row);
            EXPECT_GT(changed, 10) << icon;
        }
    }
    {
        SCOPED_TRACE("edit_sections_window.png: section 5 opened by its header, the thumb dragged to the end");
        const Slice earlier = slice("commands"), p = slice("window");
        ASSERT_TRUE(earlier.valid && p.valid);
        EXPECT_GT(p.scroll, earlier.scroll);
        EXPECT_EQ(Ints("window_scroll_max"), std::vector<int>{p.scroll});
        // No skin: the empty preview's frame in black on its four sides,
        // where the same screen pixels showed something else before.
        const std::vector<int> r = rect(p, "window_preview");
        int frame = 0, black = 0, blackBefore = 0;
        const auto look = [&](int h, int row) {
            ++frame;
            black += lv6test::ColourDistance(p.At(h, row), 0x000000) <= 12;
            blackBefore += lv6test::ColourDistance(before(earlier, p, h, row), 0x000000) <= 12;
        };
        for (int h = r[0]; h < r[2]; ++h) look(h, r[1]), look(h, r[3] - 1);
        for (int row = r[1] + 1; row < r[3] - 1; ++row) look(r[0], row), look(r[2] - 1, row);
        EXPECT_EQ(black, frame);
        EXPECT_LT(blackBefore, frame / 2);
        // The width field shows the scene's width.
        EXPECT_GT(nearIn(p, rect(p, "window_width_field"), 0x000000, 120), 5);
    }
}

}  // namespace
}  // namespace edit_tour_test::sections_test
