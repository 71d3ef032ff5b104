// The "stage" mode of the edit tour (edit_tour_stage.cpp) under a virtual X
// server, with xdotool (skipped without them): a scene of every kind of
// object at zoom -2 with guides, grid and rulers, edited as a person does:
// a click, a handle drag, Object > Edit path, a point drag, Edit > Undo, the
// motion command's path overlay and Edit > Undo of the handle drag.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::stage_test {
namespace {

namespace scene = edit_tour_scene;

lv6write::TestRect Half(const lv6write::TestRect& r) {
    return {static_cast<std::int16_t>(r.top / 2), static_cast<std::int16_t>(r.left / 2),
            static_cast<std::int16_t>(r.bottom / 2), static_cast<std::int16_t>(r.right / 2)};
}

TEST_F(PlayerEditTourSteps, EveryObjectShowsAtZoomMinusTwoAndTheStageIsEditedWithThePointer) {
    using namespace scene;
    const int status = RunSceneTour("edit_tour", "edit_",
                                    {"stage", "click", "handle", "path", "point", "undo", "command_path", "object_undo"},
                                    "stage", "edit_tour.txt");
    if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(status, 0);

    {
        SCOPED_TRACE("edit_stage.png");
        const Picture p = Shot("stage");
        ASSERT_FALSE(p.image.isNull());
        std::string menus;
        for (const std::string& word : info["menus"]) menus += (menus.empty() ? "" : " ") + word;
        EXPECT_EQ(menus, "File Edit View Object Media Windows");
        // The screen's colour where nothing lies (the rulers hide the
        // scene's first 13 pixels), the margin's checker right of the scene.
        for (const auto& [x, y] : {std::pair{300, 20}, std::pair{150, 230}, std::pair{20, 90}})
            EXPECT_TRUE(p.Near(x, y, kScreenRgb, 6)) << x << "," << y << " " << std::hex << p.At(x, y);
        ASSERT_EQ(info["checker"].size(), 2u);
        const QRgb a = static_cast<QRgb>(std::stoul(info["checker"][0], nullptr, 16));
        const QRgb b = static_cast<QRgb>(std::stoul(info["checker"][1], nullptr, 16));
        const QRgb one = p.At(kSceneWidth / 2 + 10, 40), two = p.At(kSceneWidth / 2 + 11, 40);
        EXPECT_TRUE((one == a && two == b) || (one == b && two == a)) << std::hex << one << " " << two;
        EXPECT_EQ(two, p.At(kSceneWidth / 2 + 10, 41));
        // The guides across scene and margin, a grid dot and not beside it.
        for (const auto& [x, y] : {std::pair{Stage(kGuideX), 20}, std::pair{Stage(kGuideX), kSceneHeight / 2 + 10},
                                   std::pair{300, Stage(kGuideY)}, std::pair{kSceneWidth / 2 + 10, Stage(kGuideY)},
                                   std::pair{27 * kGridStep, 2 * kGridStep}})
            EXPECT_TRUE(p.Near(x, y, kGuideRgb, 6)) << x << "," << y << " " << std::hex << p.At(x, y);
        EXPECT_TRUE(p.Near(27 * kGridStep + 1, 2 * kGridStep, kScreenRgb, 6));
        // The screen commands' icons in the scene's corner, 9-pixel cells 2
        // pixels in.
        EXPECT_GT(p.Differing(2, 2, 11, 11, kScreenRgb), 10);
        EXPECT_GT(p.Differing(11, 2, 20, 11, kScreenRgb), 10);
        // The pictures: copied, keyed (the key shows the screen), alpha
        // (its clear half shows the screen), turned a quarter, tiled, the
        // slider's, the frame grid's first cell.
        const lv6write::TestRect copy = Half(kCopy), keyedRect = Half(kKeyed), alphaRect = Half(kAlpha);
        EXPECT_TRUE(p.Near(CentreH(copy), CentreV(copy), kCopyRgb)) << std::hex << p.At(CentreH(copy), CentreV(copy));
        EXPECT_TRUE(p.Near(keyedRect.left + 3, keyedRect.top + 3, kKeyedRgb));
        EXPECT_TRUE(p.Near(CentreH(keyedRect), CentreV(keyedRect), kScreenRgb, 6))
            << std::hex << p.At(CentreH(keyedRect), CentreV(keyedRect));
        EXPECT_TRUE(p.Near(alphaRect.left + 5, CentreV(alphaRect), kAlphaRgb))
            << std::hex << p.At(alphaRect.left + 5, CentreV(alphaRect));
        EXPECT_TRUE(p.Near(alphaRect.right - 5, CentreV(alphaRect), kScreenRgb, 6))
            << std::hex << p.At(alphaRect.right - 5, CentreV(alphaRect));
        const lv6write::TestRect turned = Half(kRotated);
        EXPECT_TRUE(p.Near(CentreH(turned), CentreV(turned), kCopyRgb));
        // Turned a quarter inside its rectangle: a band 30 pixels wide
        // about the middle (its label over its lower part), the object's
        // white area beside it.
        EXPECT_TRUE(p.Near(CentreH(turned), turned.top + 4, kCopyRgb)) << std::hex
            << p.At(CentreH(turned), turned.top + 4);
        EXPECT_TRUE(p.Near(CentreH(turned) - 13, turned.top + 4, kCopyRgb));
        EXPECT_TRUE(p.Near(turned.left + 3, turned.top + 4, 0xFFFFFF)) << std::hex
            << p.At(turned.left + 3, turned.top + 4);
        EXPECT_TRUE(p.Near(turned.right - 3, turned.top + 4, 0xFFFFFF));
        const lv6write::TestRect tiled = Half(kTiled);
        EXPECT_TRUE(p.AnyIn(tiled.left, tiled.top, tiled.right, tiled.bottom, kTileLeftRgb));
        EXPECT_TRUE(p.AnyIn(tiled.left, tiled.top, tiled.right, tiled.bottom, kTileRightRgb));
        const lv6write::TestRect slider = Half(kSlider), cells = Half(kFrameGrid);
        EXPECT_TRUE(p.AnyIn(slider.left, slider.top, slider.right, slider.bottom, kSliderRgb));
        EXPECT_TRUE(p.Near(CentreH(cells), CentreV(cells), kCellRgbs[0]));
        // The text's white area (its label hides the text until the
        // overlays go), the HTML object's placeholder, the linked and locked
        // objects' areas.
        const lv6write::TestRect textRect = Half(kText), page = Half(kHtml);
        EXPECT_TRUE(p.Near(textRect.right - 3, textRect.bottom - 3, kTextBackRgb));
        EXPECT_GT(p.Differing(page.left, page.top, page.right, page.bottom, kScreenRgb), 100);
        // Their labels lie over their lower parts.
        EXPECT_TRUE(p.Near(CentreH(Half(kLinked)), Half(kLinked).top + 3, 0x808080));
        EXPECT_TRUE(p.Near(CentreH(Half(kLocked)), Half(kLocked).top + 3, 0x404040));
        // The rulers: the corner box (white, framed in black) where they
        // meet, and the strips' marks.
        const std::vector<int> view = Ints("view");
        ASSERT_EQ(view.size(), 4u);
        const auto window = [&](int x, int y) { return p.image.pixel(p.left + x, p.top + y) & 0xFFFFFF; };
        EXPECT_EQ(window(view[0] - 7, view[1] - 7), 0xFFFFFFu);
        EXPECT_EQ(window(view[0] - 1, view[1] - 7), 0x000000u);
        EXPECT_EQ(window(view[0] - 7, view[1] - 1), 0x000000u);
        int marks = 0;
        for (int x = view[0]; x < view[2]; ++x) marks += window(x, view[1] - 3) != window(view[0], view[1] - 3);
        EXPECT_GT(marks, 5);
    }
    {
        SCOPED_TRACE("edit_click.png: the copy selected, its handles inverted");
        const Picture p = Shot("click");
        EXPECT_EQ(Ints("selected"), std::vector<int>{1});
        // The bottom-right handle the drag takes, and the top-right one:
        // inverted inside the copy and outside it.
        const std::vector<int> handle = Ints("handle_rect");
        ASSERT_EQ(handle.size(), 4u);
        EXPECT_EQ(handle, (std::vector<int>{Stage(kCopy.right) - 3, Stage(kCopy.bottom) - 3, Stage(kCopy.right) + 3,
                                            Stage(kCopy.bottom) + 3}));
        const lv6write::TestRect copy = Half(kCopy);
        EXPECT_TRUE(p.Near(copy.right - 2, copy.top + 1, ~kCopyRgb & 0xFFFFFF)) << std::hex
            << p.At(copy.right - 2, copy.top + 1);
        EXPECT_TRUE(p.Near(copy.right + 1, copy.top - 2, ~kScreenRgb & 0xFFFFFF, 6));
        EXPECT_TRUE(p.Near(copy.right - 5, copy.top + 5, kCopyRgb));
    }
    {
        SCOPED_TRACE("edit_handle.png: the copy resized by its handle, undoable");
        const Picture p = Shot("handle");
        EXPECT_EQ(Ints("bounds"), (std::vector<int>{kCopy.top, kCopy.left, kCopy.bottom + 2 * kHandleDv,
                                                     kCopy.right + 2 * kHandleDh}));
        EXPECT_EQ(Ints("can_undo"), std::vector<int>{1});
        const int right = Stage(kCopy.right) + kHandleDh, bottom = Stage(kCopy.bottom) + kHandleDv;
        // Red to the new right edge, its handle moved there; the screen
        // beyond.
        const int top = Stage(kCopy.top);
        EXPECT_TRUE(p.Near(right - 5, top + 8, kCopyRgb)) << std::hex << p.At(right - 5, top + 8);
        EXPECT_TRUE(p.Near(right - 2, top + 1, ~kCopyRgb & 0xFFFFFF));
        EXPECT_TRUE(p.Near(right + 5, top + 20, kScreenRgb, 6));
        EXPECT_EQ(Ints("moved_handle"), (std::vector<int>{right - 3, bottom - 3, right + 3, bottom + 3}));
    }
    const int right = Stage(kCopy.right) + kHandleDh, bottom = Stage(kCopy.bottom) + kHandleDv;
    const int left = Stage(kCopy.left), top = Stage(kCopy.top);
    const QRgb anchor = 0x756441, chosen = 0x000075;
    {
        // The last point of a path (here the bottom-left corner) gets no
        // square.
        SCOPED_TRACE("edit_path.png: the copy's path squares at its corners, no handles");
        const Picture p = Shot("path");
        EXPECT_EQ(Ints("editing_path"), std::vector<int>{1});
        for (const auto& [x, y] : {std::pair{left, top}, std::pair{right, top}, std::pair{right, bottom}})
            EXPECT_TRUE(p.Near(x + 2, y + 2, anchor, 6) || p.Near(x + 1, y + 1, anchor, 6))
                << x << "," << y << " " << std::hex << p.At(x + 2, y + 2);
        EXPECT_TRUE(p.Near(CentreH(Half(kCopy)), CentreV(Half(kCopy)), kCopyRgb));
    }
    {
        SCOPED_TRACE("edit_point.png: the top-left point dragged, its square selected");
        const Picture p = Shot("point");
        const std::vector<int> point = Ints("point_start");
        ASSERT_EQ(point.size(), 3u);
        EXPECT_EQ(point[1], left);
        EXPECT_EQ(point[2], top);
        EXPECT_EQ(Ints("point_at"), (std::vector<int>{left + kPointDh, top + kPointDv}));
        EXPECT_TRUE(p.Near(left + kPointDh + 2, top + kPointDv + 2, chosen, 6));
        EXPECT_FALSE(p.Near(left + 2, top + 2, anchor, 6) || p.Near(left + 2, top + 2, chosen, 6));
    }
    {
        SCOPED_TRACE("edit_undo.png: Edit > Undo puts the point back");
        const Picture p = Shot("undo");
        EXPECT_EQ(Ints("undo_at"), (std::vector<int>{left, top}));
        EXPECT_TRUE(p.Near(left + 2, top + 2, anchor, 6) || p.Near(left + 2, top + 2, chosen, 6))
            << std::hex << p.At(left + 2, top + 2);
        EXPECT_FALSE(p.Near(left + kPointDh + 2, top + kPointDv + 2, chosen, 6));
    }
    {
        SCOPED_TRACE("edit_command_path.png: the motion's path, its points' squares and dots");
        const Picture p = Shot("command_path");
        EXPECT_EQ(Ints("editing_command_path"), std::vector<int>{1});
        for (const auto& point : kMotionPoints) {
            const int x = Stage(static_cast<int>(point[0])), y = Stage(static_cast<int>(point[1]));
            EXPECT_TRUE(p.Near(x, y, 0xFFFF00, 90)) << x << "," << y << " " << std::hex << p.At(x, y);
        }
        // The motion's positions as red dots along the segment, inside the
        // box of its points and handles, clear of the squares.
        const int x0 = Stage(static_cast<int>(kMotionPoints[0][0])), y0 = Stage(static_cast<int>(kMotionPoints[0][1]));
        const int x1 = Stage(static_cast<int>(kMotionPoints[1][0])), y1 = Stage(static_cast<int>(kMotionPoints[1][1]));
        int dots = 0;
        for (int y = y0 + 3; y < y1 - 3; ++y)
            for (int x = x0 + 3; x < x1 - 3; ++x) dots += p.Near(x, y, 0xDD0806, 60);
        EXPECT_GE(dots, 8);
        // A path mode keeps the View menu's aids but not the selection:
        // the text's letters show, the copy's handles are gone.
        const lv6write::TestRect textRect = Half(kText);
        EXPECT_GT(p.Differing(textRect.left, textRect.top, textRect.right, textRect.bottom, kTextBackRgb), 30);
        EXPECT_TRUE(p.Near(textRect.right - 3, textRect.bottom - 3, kTextBackRgb));
        EXPECT_TRUE(p.Near(right - 5, top + 8, kCopyRgb));
        EXPECT_FALSE(p.Near(right - 2, top + 1, ~kCopyRgb & 0xFFFFFF));
    }
    {
        SCOPED_TRACE("edit_object_undo.png: Edit > Undo takes the handle drag back");
        const Picture p = Shot("object_undo");
        EXPECT_EQ(Ints("undone_bounds"), (std::vector<int>{kCopy.top, kCopy.left, kCopy.bottom, kCopy.right}));
        EXPECT_TRUE(p.Near(Stage(kCopy.right) - 5, top + 8, kCopyRgb));
        EXPECT_TRUE(p.Near(right - 5, top + 8, kScreenRgb, 6)) << std::hex << p.At(right - 5, top + 8);
    }
}

}  // namespace
}  // namespace edit_tour_test::stage_test
