// The "command" mode of the edit tour (edit_tour_command.cpp) under a
// virtual X server, with xdotool (skipped without them): the command editor
// opened from the outline, a gotoScreen's header and a click on its toggle,
// a script typed into, undone and its help shown; the parameter panels of
// eight command types, a mode chosen in a popup, a slider dragged and a
// motion path shown on the stage.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "player/authoring/commands/command_panels.h"
#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::command_test {
namespace {

namespace scene = edit_tour_scene;

// Opened by a double-click on its outline row, a gotoScreen shows its icon,
// name, toggles and both boxes; a click on its enabled toggle changes the
// toggle's cell and the record. The script command opened the same way
// shows the tool row and the caret's line; keys typed by the X server
// colour the keyword, Ctrl+Z takes the typing back, a comment line is red,
// the help toggle shows the topics and a topic picked in the list shows
// its code block's background at the block's margins. A double-click on
// the gotoScreen's icon on the stage opens it again.
// Then the parameter panels, each opened from its outline row: the
// controls laid where their panels place them, drawn there (popups,
// boxes, sliders, radios, swatches), the gotoScreen's mode chosen in its
// popup hiding the named screen's popup, the steps slider dragged to its
// end moving its thumb, and the motion path's points on the stage with
// the two path sliders in its panel, gone once another command opens.
TEST_F(PlayerEditTourSteps, TheOutlineOpensCommandsInTheEditorWhichChangesThem) {
    using namespace scene;
    lv6test::TempDir dir;
    lv6write::TestScenario s = OneScreenScenario();
    lv6write::TestCommand go;
    go.name = "Go on";
    go.id = kGotoCommandId;
    go.type = 0;
    go.scope = 3;
    go.ownerId = kEditedScreenId;
    // To the named screen: its popup shows until another mode is chosen.
    go.params[0] = 3;
    go.params[1] = kEditedScreenId;
    s.commands = {go, lv6write::ScriptWhenScreenOpens("Count", kScriptCommandId, kScriptRecordId, kEditedScreenId)};
    s.scripts = {lv6write::TestScript{kScriptRecordId, ""}};
    for (const std::uint16_t type : kPanelTypes) {
        lv6write::TestCommand c = go;
        c.name = "Type " + std::to_string(type);
        c.id = PanelCommandId(type);
        c.type = type;
        c.params = {1, 0, 0, 0, 0, 0, 0, 0, 0};
        switch (type) {
            case 7:
                for (int i = 0; i < 3; ++i) c.params[static_cast<std::size_t>(2 + i)] = kBackColourWords[i];
                for (int i = 0; i < 2; ++i) c.params[static_cast<std::size_t>(5 + i)] = kForeColourWords[i];
                break;
            case 12: c.params = {1, 0, kStepsBefore, 10, 20, 0, 0, 0, 0}; break;
            case 23:
                // Loop on, no collision message.
                c.params = {1, 0, 10, 1, 0, 0, kPanelPathId, 0, 0};
                c.realParam = kPathAnchor;
                break;
            case 25: c.params = {5, 0, 3, 4, 0, 0, 0, 0, 0}; break;
            case 31:
                // The file named in the text, the rectangle its own.
                c.params = {1, 0, 0, 1, 10, 20, 300, 0, 0};
                c.realParam = 200;
                c.textParam = "shot.jpg";
                break;
            case 184: c.params = {2, 0, 0, 0, 0, 0, 0, 0, 0}; break;
            default: break;
        }
        s.commands.push_back(c);
    }
    lv6write::TestPath path;
    path.id = kPanelPathId;
    // Each point's handles on itself: straight segments.
    for (const auto& point : kPanelPathPoints) {
        path.points.push_back({point[0], point[1]});
        const auto h = static_cast<std::int16_t>(point[0]), v = static_cast<std::int16_t>(point[1]);
        path.handles.push_back({h, v, h, v});
    }
    path.segmentSteps = 10;
    s.paths = {path};
    lv6write::TestEditingState editing;
    // The outline down the left, the editor right of it, the scene window
    // below the editor.
    editing.windowRects[0] = lv6write::TestRect{0, 0, 700, 250};
    editing.windowRects[4] = lv6write::TestRect{10, 270, 10 + 460, 270 + 620};
    editing.windowRects[1] = lv6write::TestRect{490, 270, 490 + 200, 270 + 300};
    editing.windowRects[6] = kToolsAside;
    const std::string file = dir.Write("commands.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::vector<std::string> names = {"outline",  "goto",     "toggle",   "script",   "typed",     "undo",
                                            "comment",  "help_shown", "help",   "stage",    "mode",      "panel_7",
                                            "panel_9",  "panel_12", "drag",     "panel_23", "panel_25",  "panel_31",
                                            "panel_184"};
    const int status = RunTourOn(file, kScreenRgb, "edit_tour", "edit_command_", names, "command", "edit_command.txt");
    if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    EXPECT_EQ(status, 0);

    const auto rgb = [this](const std::string& key) {
        EXPECT_EQ(info[key].size(), 1u) << key;
        return info[key].empty() ? QRgb{0} : static_cast<QRgb>(std::stoul(info[key][0], nullptr, 16));
    };
    const QRgb keyword = rgb("keyword"), comment = rgb("comment"), code = rgb("code"), selected = rgb("selected");
    ASSERT_NE(keyword, comment);
    // Edited index and id, the gotoScreen's enabled flag in its record, the
    // two commands' indexes.
    const std::vector<int> indexes = Ints("outline_edited");
    ASSERT_EQ(indexes.size(), 5u);
    const int gotoIndex = indexes[3], scriptIndex = indexes[4];
    EXPECT_EQ(indexes, (std::vector<int>{-1, -1, 1, gotoIndex, scriptIndex}));
    EXPECT_EQ(Ints("goto_edited"), (std::vector<int>{gotoIndex, kGotoCommandId, 1, gotoIndex, scriptIndex}));
    EXPECT_EQ(Ints("enabled_before"), (std::vector<int>{1, 1}));
    EXPECT_EQ(Ints("toggle_edited"), (std::vector<int>{gotoIndex, kGotoCommandId, 0, gotoIndex, scriptIndex}));
    EXPECT_EQ(Ints("script_edited"), (std::vector<int>{scriptIndex, kScriptCommandId, 0, gotoIndex, scriptIndex}));
    EXPECT_EQ(info["typed_text"], (std::vector<std::string>{"If", "x", "=", "1"}));
    EXPECT_TRUE(info["undo_text"].empty());
    EXPECT_EQ(info["comment_text"], (std::vector<std::string>{"__", "note"}));
    // The gotoScreen's icon on the stage opens it again; the script left
    // is stored.
    EXPECT_EQ(Ints("stage_edited"), (std::vector<int>{gotoIndex, kGotoCommandId, 0, gotoIndex, scriptIndex}));
    EXPECT_EQ(info["stage_stored"], (std::vector<std::string>{"__", "note"}));

    struct Shot {
        QImage image;
        QRgb At(int h, int v) const { return image.valid(h, v) ? image.pixel(h, v) & 0xFFFFFF : 0; }
    };
    const auto load = [this](const std::string& name) {
        Shot p{QImage(QString::fromStdString(out + "/edit_command_" + name + ".png"))};
        EXPECT_FALSE(p.image.isNull()) << name;
        return p;
    };
    // A rectangle of the editor on the screen (left top right bottom).
    const auto rect = [this](const std::string& key) {
        std::vector<int> r = Ints(key);
        EXPECT_EQ(r.size(), 4u) << key;
        r.resize(4);
        return r;
    };
    // The colours seen inside a rectangle: a blank piece shows one.
    const auto colours = [](const Shot& p, const std::vector<int>& r) {
        std::set<QRgb> seen;
        for (int v = r[1]; v < r[3]; ++v)
            for (int h = r[0]; h < r[2]; ++h) seen.insert(p.At(h, v));
        return seen.size();
    };
    const auto differing = [](const Shot& a, const Shot& b, const std::vector<int>& r) {
        int n = 0;
        for (int v = r[1]; v < r[3]; ++v)
            for (int h = r[0]; h < r[2]; ++h) n += a.At(h, v) != b.At(h, v);
        return n;
    };
    // The columns (left, right + 1) of the pixels near a colour in a
    // rectangle; (-1, -1) for none.
    const auto columns = [](const Shot& p, QRgb colour, int tolerance, const std::vector<int>& r) {
        std::pair<int, int> found{-1, -1};
        for (int v = r[1]; v < r[3]; ++v)
            for (int h = r[0]; h < r[2]; ++h) {
                if (lv6test::ColourDistance(p.At(h, v), colour) > tolerance) continue;
                if (found.first < 0 || h < found.first) found.first = h;
                found.second = std::max(found.second, h + 1);
            }
        return found;
    };
    constexpr int kNear = 60;

    const Shot gotoShot = load("goto"), toggled = load("toggle");
    {
        SCOPED_TRACE("edit_command_goto.png");
        for (const char* piece : {"icon", "enabled", "second_flag", "conditions", "content"})
            EXPECT_GE(colours(gotoShot, rect(std::string("goto_") + piece)), 2u) << piece;
        // The conditions box tall: as high as the content box is, or more.
        const std::vector<int> conditions = rect("goto_conditions"), content = rect("goto_content");
        EXPECT_GT(conditions[3] - conditions[1], 60);
        EXPECT_GT(content[3] - content[1], 60);
        // No tool row for a gotoScreen.
        const std::vector<int> tool = rect("goto_tool_first");
        EXPECT_EQ(tool[2] - tool[0], 0);
    }
    {
        SCOPED_TRACE("edit_command_toggle.png");
        // The enabled toggle's cell changed, the icon and the other toggle not.
        EXPECT_EQ(rect("toggle_enabled"), rect("goto_enabled"));
        EXPECT_GT(differing(gotoShot, toggled, rect("goto_enabled")), 5);
        EXPECT_EQ(differing(gotoShot, toggled, rect("goto_icon")), 0);
        EXPECT_EQ(differing(gotoShot, toggled, rect("goto_second_flag")), 0);
    }
    {
        SCOPED_TRACE("edit_command_stage.png");
        // The gotoScreen as the toggle left it.
        const Shot p = load("stage");
        EXPECT_EQ(rect("stage_icon"), rect("goto_icon"));
        for (const char* piece : {"icon", "enabled", "second_flag"})
            EXPECT_EQ(differing(toggled, p, rect(std::string("goto_") + piece)), 0) << piece;
    }
    {
        SCOPED_TRACE("edit_command_script.png");
        const Shot p = load("script");
        for (const char* piece : {"icon", "tool_first", "tool_last", "caret_caption", "caret_number"})
            EXPECT_GE(colours(p, rect(std::string("script_") + piece)), 2u) << piece;
        EXPECT_GT(differing(gotoShot, p, rect("script_icon")), 5) << "the script's icon is not the gotoScreen's";
    }
    const std::vector<int> band = rect("typed_band");
    {
        SCOPED_TRACE("edit_command_typed.png");
        const Shot p = load("typed");
        // "If" in the keyword colour, and the rest of the line after it in
        // black.
        const auto coloured = columns(p, keyword, kNear, band);
        const auto dark = columns(p, 0x000000, kNear, band);
        ASSERT_GE(coloured.first, band[0]);
        ASSERT_GE(dark.first, band[0]);
        EXPECT_LT(coloured.second, dark.first);
        EXPECT_EQ(columns(p, comment, kNear, band).first, -1);
    }
    {
        SCOPED_TRACE("edit_command_undo.png");
        EXPECT_EQ(columns(load("undo"), keyword, kNear, band).first, -1);
    }
    {
        SCOPED_TRACE("edit_command_comment.png");
        const Shot p = load("comment");
        EXPECT_GE(columns(p, comment, kNear, band).first, band[0]);
        EXPECT_EQ(columns(p, keyword, kNear, band).first, -1);
    }
    {
        SCOPED_TRACE("edit_command_help_shown.png");
        const Shot p = load("help_shown");
        const std::vector<int> list = rect("help_shown_topics");
        ASSERT_GT(list[3] - list[1], 2 * 16);
        // The first topic selected.
        EXPECT_EQ(p.At(list[0] + 3, list[1] + 2), selected);
    }
    {
        SCOPED_TRACE("edit_command_help.png");
        const Shot p = load("help");
        const std::vector<int> list = rect("help_topics"), pane = rect("help_help_text");
        // The second row selected, the first not.
        EXPECT_EQ(p.At(list[0] + 3, list[1] + 16 + 2), selected);
        EXPECT_NE(p.At(list[0] + 3, list[1] + 2), selected);
        // The code block's box: 10 pixels left of its text, which stands 25
        // in from the pane's margin of 5 (inside the pane's frame line), and
        // no further right than as much past the margin on the other side.
        const auto box = columns(p, code, 0, pane);
        EXPECT_NEAR(box.first, pane[0] + 5 + 25 - 10, 1);
        EXPECT_GT(box.second, box.first + 50);
        EXPECT_LE(box.second, pane[2] - 5 - 25 + 10);
    }

    // --- The parameter panels ---
    // A laid control as the tour noted it: kind, rectangle on the screen,
    // state, text.
    struct Laid {
        int kind = 0;
        std::vector<int> rect;
        int state = 0;
        std::string text;
    };
    const auto laidOf = [this](const std::string& shot) {
        std::vector<Laid> laid;
        const std::vector<int> count = Ints(shot + "_controls");
        if (count.size() != 1) return laid;
        for (int i = 0; i < count[0]; ++i) {
            const std::vector<int> c = Ints(shot + "_control_" + std::to_string(i));
            if (c.size() != 6) continue;
            std::string text;
            for (const std::string& word : info[shot + "_text_" + std::to_string(i)])
                text += (text.empty() ? "" : " ") + word;
            laid.push_back({c[0], {c[1], c[2], c[3], c[4]}, c[5], text});
        }
        return laid;
    };
    // A control the panel places at (left, top, right, bottom) from its
    // content box's top-left corner; a right of 0 or less counts from the
    // box's right edge. Kind 0 and state -1: any.
    struct Expected {
        int kind, left, top, right, bottom, state;
    };
    const auto find = [](const std::vector<Laid>& laid, const std::vector<int>& panel, const Expected& e) -> const Laid* {
        const std::vector<int> r = {panel[0] + e.left, panel[1] + e.top, e.right <= 0 ? panel[2] + e.right : panel[0] + e.right,
                                    panel[1] + e.bottom};
        for (const Laid& c : laid)
            if (c.rect == r && (e.kind == 0 || c.kind == e.kind)) return &c;
        return nullptr;
    };
    using K = lv6::PanelControlKind;
    const auto radio = [](int i, int state) {
        const int left = 200 + 20 * ((i - 1) % 3), top = 80 + 20 * ((i - 1) / 3);
        return Expected{0, left, top, left + 20, top + 20, state};
    };
    constexpr int kRow1 = 10, kRow2 = 35, kRow3 = 60, kRow4 = 85, kRow5 = 110;
    const struct {
        const char* shot;
        int type;
        std::vector<Expected> controls;
    } panels[] = {
        {"stage", 0,
         {{K::kPanelModePopup, 100, kRow1, 260, kRow1 + 20, -1},
          {K::kPanelScreenPopup, 100, kRow2, 260, kRow2 + 20, -1},
          {K::kPanelCheckBox, 100, 65, 280, 81, -1}}},
        {"panel_7", 7,
         {{K::kPanelTargetPopup, 100, kRow1, 260, kRow1 + 20, -1},
          {0, 110, 48, 130, 68, -1},
          {0, 100, 38, 120, 58, -1},
          {0, 160, 43, 260, 59, 0},
          {0, 100, 101, 190, 119, -1}}},
        {"panel_9", 9,
         {{K::kPanelModePopup, 100, kRow1, 260, kRow1 + 20, -1},
          {K::kPanelSoundPopup, 100, kRow2, 260, kRow2 + 20, -1},
          {K::kPanelCheckBox, 100, 65, 280, 81, 0},
          {K::kPanelCheckBox, 100, 86, 280, 102, 0}}},
        {"panel_12", 12,
         {{K::kPanelModePopup, 100, kRow1, 260, kRow1 + 20, -1},
          {K::kPanelTargetPopup, 100, kRow2, 260, kRow2 + 20, -1},
          {K::kPanelSlider, 100, kRow3, 260, kRow3 + 20, kStepsBefore},
          {K::kPanelNumberField, 100, kRow4, 260, kRow4 + 20, -1},
          {K::kPanelNumberField, 100, kRow5, 260, kRow5 + 20, -1},
          {K::kPanelCheckBox, 100, 142, 260, 158, 0}}},
        {"drag", 12, {{K::kPanelSlider, 100, kRow3, 260, kRow3 + 20, kStepsDragged}}},
        {"panel_23", 23,
         {{K::kPanelTargetPopup, 100, kRow1, 260, kRow1 + 20, -1},
          {K::kPanelSlider, 100, kRow2, 260, kRow2 + 20, 10},
          {K::kPanelCheckBox, 10, 60, 190, 76, 2},
          {K::kPanelCheckBox, 10, 123, 190, 139, 0},
          {0, 100, 169, 260, 189, -1},
          {0, 100, 194, 260, 214, -1},
          radio(1, 0), radio(2, 0), radio(3, 0), radio(4, 0), radio(5, 2), radio(6, 0), radio(7, 0), radio(8, 0),
          radio(9, 0)}},
        {"panel_25", 25,
         {{K::kPanelModePopup, 100, kRow1, 260, kRow1 + 20, -1},
          {K::kPanelTargetPopup, 100, kRow2, 260, kRow2 + 20, -1},
          {K::kPanelNumberField, 100, 60, 190, 80, -1},
          {K::kPanelNumberField, 100, 85, 190, 105, -1}}},
        {"panel_31", 31,
         {{0, 100, 68, 170, 88, -1},
          {0, 100, 10, -60, 30, -1},
          {K::kPanelCheckBox, 100, 42, 200, 58, 0},
          {0, 80, 180, 180, 196, 2},
          {K::kPanelGroupBox, 20, 95, -20, 165, -1}}},
        {"panel_184", 184,
         {{0, 100, kRow1, 260, kRow1 + 20, -1},
          {K::kPanelTargetPopup, 100, kRow2, 260, kRow2 + 20, -1},
          {K::kPanelGroupBox, 10, 70, -10, 210, -1},
          {0, 100, 155, 190, 171, 2},
          {K::kPanelStringField, 100, 176, 260, 196, -1}}},
    };
    std::map<std::string, Shot> shots;
    for (const auto& panel : panels) {
        SCOPED_TRACE(std::string("edit_command_") + panel.shot + ".png");
        const std::vector<int> command = Ints(std::string(panel.shot) + "_command");
        ASSERT_EQ(command.size(), 7u);
        EXPECT_EQ(command[0], panel.type);
        const std::vector<int> box = rect(std::string(panel.shot) + "_panel");
        const std::vector<Laid> laid = laidOf(panel.shot);
        shots[panel.shot] = load(panel.shot);
        for (const Expected& e : panel.controls) {
            SCOPED_TRACE(testing::Message() << "control of kind " << e.kind << " at " << e.left << "," << e.top);
            const Laid* c = find(laid, box, e);
            EXPECT_NE(c, nullptr);
            if (!c) continue;
            if (e.state >= 0) {
                EXPECT_EQ(c->state, e.state);
            }
            // Drawn where it is laid: more than the background's colour.
            EXPECT_GE(colours(shots[panel.shot], c->rect), 2u);
        }
    }
    // Where a panel's control lies on the screen, from its content box.
    const auto at = [&](const std::string& shot, int h, int v) {
        const std::vector<int> box = rect(shot + "_panel");
        return shots[shot].At(box[0] + h, box[1] + v);
    };
    const auto placed = [&](const std::string& shot, const Expected& e) {
        const std::vector<int> box = rect(shot + "_panel");
        return std::vector<int>{box[0] + e.left, box[1] + e.top, box[0] + e.right, box[1] + e.bottom};
    };
    {
        SCOPED_TRACE("edit_command_panel_7.png: the back swatch red, the fore swatch green over its corner");
        EXPECT_LE(lv6test::ColourDistance(at("panel_7", 125, 63), 0xFF0000), 40) << std::hex << at("panel_7", 125, 63);
        EXPECT_LE(lv6test::ColourDistance(at("panel_7", 110, 48), 0x00FF00), 40) << std::hex << at("panel_7", 110, 48);
        // Inside both: the fore swatch, drawn last.
        EXPECT_LE(lv6test::ColourDistance(at("panel_7", 113, 51), 0x00FF00), 40) << std::hex << at("panel_7", 113, 51);
    }
    {
        SCOPED_TRACE("edit_command_panel_9.png: without sound media the sound popup names none");
        const std::vector<Laid> laid = laidOf("panel_9");
        const Laid* sound = find(laid, rect("panel_9_panel"), {K::kPanelSoundPopup, 100, kRow2, 260, kRow2 + 20, -1});
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->text.empty());
    }
    {
        SCOPED_TRACE("edit_command_panel_12.png: the scenario's numbers in their fields");
        const std::vector<Laid> laid = laidOf("panel_12");
        const std::vector<int> box = rect("panel_12_panel");
        const Laid* h = find(laid, box, {K::kPanelNumberField, 100, kRow4, 260, kRow4 + 20, -1});
        const Laid* v = find(laid, box, {K::kPanelNumberField, 100, kRow5, 260, kRow5 + 20, -1});
        ASSERT_NE(h, nullptr);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(h->text, "10");
        EXPECT_EQ(v->text, "20");
    }
    {
        SCOPED_TRACE("edit_command_mode.png: mode 1 chosen in the popup hides the named screen's popup");
        const std::vector<int> before = Ints("stage_command");
        ASSERT_EQ(before.size(), 7u);
        EXPECT_EQ(before[1], 3);
        const std::vector<int> command = Ints("mode_command");
        ASSERT_EQ(command.size(), 7u);
        EXPECT_EQ(command[1], 1);
        const std::vector<Laid> laid = laidOf("mode");
        const std::vector<int> box = rect("mode_panel");
        EXPECT_EQ(find(laid, box, {K::kPanelScreenPopup, 100, kRow2, 260, kRow2 + 20, -1}), nullptr);
        ASSERT_NE(find(laid, box, {K::kPanelModePopup, 100, kRow1, 260, kRow1 + 20, -1}), nullptr);
        const Shot p = load("mode");
        const Expected popup{0, 100, kRow2, 260, kRow2 + 20, -1}, mode{0, 100, kRow1, 260, kRow1 + 20, -1},
            box2{0, 100, 65, 280, 81, -1};
        // Most of the popup's place shows what lies behind it now.
        EXPECT_GT(differing(shots["stage"], p, placed("stage", popup)), 160 * 20 / 2);
        EXPECT_GT(differing(shots["stage"], p, placed("stage", mode)), 5) << "the popup names the new mode";
        EXPECT_EQ(differing(shots["stage"], p, placed("stage", box2)), 0);
    }
    {
        SCOPED_TRACE("edit_command_drag.png: the steps slider dragged to its end, its thumb there");
        const std::vector<int> command = Ints("drag_command");
        ASSERT_EQ(command.size(), 7u);
        EXPECT_EQ(command[3] & 0xFFFF, kStepsDragged);
        // The track (its value field at the right left out): the thumb gone
        // from a fifth of the way and shown in the last fifth.
        const std::vector<int> slider = placed("panel_12", {0, 100, kRow3, 260, kRow3 + 20, -1});
        const int track = slider[2] - 35 - slider[0];
        const Shot p = load("drag");
        EXPECT_GT(differing(shots["panel_12"], p, {slider[0], slider[1], slider[0] + track / 3, slider[3]}), 40);
        EXPECT_GT(differing(shots["panel_12"], p, {slider[0] + track * 4 / 5, slider[1], slider[0] + track, slider[3]}), 40);
    }
    {
        SCOPED_TRACE("edit_command_panel_23.png: the path on the stage, the anchor's radio on");
        EXPECT_EQ(Ints("panel_23_path_editing"), std::vector<int>{1});
        const std::vector<int> command = Ints("panel_23_command");
        ASSERT_EQ(command.size(), 7u);
        EXPECT_EQ(command[6], static_cast<int>(kPathAnchor));
        const std::vector<int> points = Ints("panel_23_path_points");
        ASSERT_EQ(points.size(), 4u);
        for (int i = 0; i < 2; ++i)
            EXPECT_LE(lv6test::ColourDistance(shots["panel_23"].At(points[2 * i], points[2 * i + 1]), 0xFFFF00), 90)
                << i << " " << std::hex << shots["panel_23"].At(points[2 * i], points[2 * i + 1]);
        // The on radio is not drawn as the off ones.
        const std::vector<int> on = placed("panel_23", radio(5, 2)), off = placed("panel_23", radio(4, 0));
        int unlike = 0;
        for (int v = 0; v < 20; ++v)
            for (int h = 0; h < 20; ++h)
                unlike += shots["panel_23"].At(on[0] + h, on[1] + v) != shots["panel_23"].At(off[0] + h, off[1] + v);
        EXPECT_GT(unlike, 20);
        // Another command opened leaves the path.
        EXPECT_EQ(Ints("panel_25_path_editing"), std::vector<int>{0});
        for (int i = 0; i < 2; ++i)
            EXPECT_GT(lv6test::ColourDistance(shots["panel_25"].At(points[2 * i], points[2 * i + 1]), 0xFFFF00), 90) << i;
    }
    {
        SCOPED_TRACE("edit_command_panel_31.png: the format named, the file's name in its field");
        const std::vector<Laid> laid = laidOf("panel_31");
        const std::vector<int> box = rect("panel_31_panel");
        const Laid* format = find(laid, box, {0, 100, 68, 170, 88, -1});
        const Laid* file = find(laid, box, {0, 100, 10, -60, 30, -1});
        ASSERT_NE(format, nullptr);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(format->text, "JPG");
        EXPECT_EQ(file->text, "shot.jpg");
        // The own rectangle kept: its bottom the real parameter.
        const Laid* bottom = find(laid, box, {0, 230, 135, 290, 155, -1});
        ASSERT_NE(bottom, nullptr);
        EXPECT_EQ(bottom->text, "200");
    }
}

}  // namespace
}  // namespace edit_tour_test::command_test
