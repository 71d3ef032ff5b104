// The "command" mode of player_edit_tour (edit_tour_modes.h), on a plain
// scenario whose screen holds a gotoScreen and a script command, the
// conditions box tall and the help panes hidden: Windows > Outline
// (edit_command_outline.png), a double-click on the gotoScreen's row
// opening it in the command editor (edit_command_goto.png), a click on its
// enabled toggle, which changes the command (edit_command_toggle.png), a
// double-click on the script's row (edit_command_script.png); then in the
// editor's script control xdotool types "If x = 1"
// (edit_command_typed.png), Ctrl+Z takes it back (edit_command_undo.png),
// "__ note" is typed (edit_command_comment.png), the help toggle shows the
// help panes (edit_command_help_shown.png) and the second topic's row is
// clicked (edit_command_help.png), and a double-click on the gotoScreen's
// icon on the stage opens it again (edit_command_stage.png), the script
// stored as it was left. Then the parameter panels: the gotoScreen's mode
// popup pressed and its first mode chosen as a person does, which hides the
// named screen's popup (edit_command_mode.png); the screen's commands of
// types 7, 9, 12, 23, 25, 31 and 184, each opened by a double-click on its
// outline row (edit_command_panel_<type>.png), with the motionBasic's steps
// slider dragged to its end (edit_command_drag.png) before the motion path
// command, whose path the stage shows beside the panel's two path sliders.
// What the test needs goes to edit_command.txt, the editor's rectangles and
// the panels' laid controls in screen coordinates.

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/commands/command_panels.h"
#include "player/authoring/commands/help_viewer.h"
#include "player/authoring/commands/script_editor.h"
#include "player/authoring/outline/outline.h"
#include "player/model/command_records.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/script_records.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::command_tour {
namespace {

using namespace edit_tour_scene;

enum class CommandShot {
    Outline,
    Goto,
    Toggle,
    Script,
    Typed,
    Undone,
    Comment,
    HelpShown,
    Help,
    Stage,
    Mode,
    Panel7,
    Panel9,
    Panel12,
    Drag,
    Panel23,
    Panel25,
    Panel31,
    Panel184,
    Done
};
const char* const kCommandShotNames[] = {"outline",  "goto",     "toggle",   "script",   "typed",    "undo",    "comment",
                                         "help_shown", "help",   "stage",    "mode",     "panel_7",  "panel_9", "panel_12",
                                         "drag",     "panel_23", "panel_25", "panel_31", "panel_184"};

// The command type each panel shot opens, 0 for the others.
std::uint16_t PanelShotType(CommandShot shot) {
    switch (shot) {
        case CommandShot::Panel7: return 7;
        case CommandShot::Panel9: return 9;
        case CommandShot::Panel12: return 12;
        case CommandShot::Panel23: return 23;
        case CommandShot::Panel25: return 25;
        case CommandShot::Panel31: return 31;
        case CommandShot::Panel184: return 184;
        default: return 0;
    }
}

struct CommandTour : TourBase {
    CommandShot shot = CommandShot::Outline;
    PopupAnswer popup;
};

// The record's enabled flag, -1 when it is gone.
int RecordEnabled(std::uint16_t id) {
    const std::int16_t index = CommandIndex(id);
    return index < 0 ? -1 : lv6::CommandListAt(index).Enabled();
}

// The header's pieces: icon, the two toggles and the conditions box; the
// content box but for the script types, whose control covers its middle.
bool EditorHeaderShown(const QImage& screen) {
    const lv6::CommandEditorLayout& l = lv6::CommandEditorRects();
    const std::uint16_t type = lv6::EditedCommand.Type();
    const bool script = type == lv6::kCommandScript || type == lv6::kCommandObjectScript;
    return EditorShows(screen, l.typeIcon) && EditorShows(screen, l.enabledToggle) &&
           EditorShows(screen, l.secondFlagToggle) && EditorShows(screen, l.conditionsBox) &&
           (script || EditorShows(screen, l.contentBox));
}

// The stored command's parameter word, 0 when it is gone.
std::int32_t RecordWord(std::uint16_t id, int n) {
    const std::int16_t index = CommandIndex(id);
    return index < 0 ? 0 : lv6::CommandListAt(index).P(n);
}

// The edited type's panel laid out and on the screen as the port holds
// it: each laid control's corner and middle.
bool PanelShown(const QImage& screen) {
    const tbx::HWND editor = CommandEditorHandle();
    const std::vector<lv6::LaidPanelControl>& laid = lv6::LaidPanelControls();
    if (!editor || !lv6::HasCommandPanel(lv6::EditedCommand.Type()) || laid.empty() ||
        !tbx::EmptyRect(tbx::HostUpdateBounds(editor)))
        return false;
    std::vector<lv6test::Mark> marks;
    for (const lv6::LaidPanelControl& c : laid) {
        if (tbx::EmptyRect(c.rect)) continue;
        marks.push_back(PortMark(editor, c.rect.left + 1, c.rect.top + 1));
        marks.push_back(PortMark(editor, (c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2));
    }
    return lv6test::Shows(screen, marks);
}

// The first laid control of a kind, null for none.
const lv6::LaidPanelControl* LaidOfKind(std::int16_t kind) {
    for (const lv6::LaidPanelControl& c : lv6::LaidPanelControls())
        if (c.kind == kind) return &c;
    return nullptr;
}

int LaidCount(std::int16_t kind) {
    const std::vector<lv6::LaidPanelControl>& laid = lv6::LaidPanelControls();
    return static_cast<int>(std::count_if(laid.begin(), laid.end(), [kind](const auto& c) { return c.kind == kind; }));
}

// Whether the panel lays a control at this offset from its top (the path
// sliders only show while the path is edited).
bool LaidAtTop(int offset) {
    const int top = lv6::CommandEditorRects().contentBox.top + offset;
    const std::vector<lv6::LaidPanelControl>& laid = lv6::LaidPanelControls();
    return std::any_of(laid.begin(), laid.end(), [top](const auto& c) { return c.rect.top == top; });
}

// The popup's item of a mode, as the panel names it.
std::string ModeItem(std::uint16_t type, const lv6::LaidPanelControl& popup, std::int32_t mode) {
    const lv6::CommandPanelDefinition* panel = lv6::FindCommandPanel(type);
    if (!panel || popup.row < 0 || static_cast<std::size_t>(popup.row) >= panel->rows.size()) return {};
    const lv6::PanelControlRow& row = panel->rows[static_cast<std::size_t>(popup.row)];
    return lv6::GetMessageText(static_cast<std::int16_t>(mode + row.k), lv6::PanelRowList(row));
}

// The motion path's two points, where the stage shows them.
std::vector<QPoint> PanelPathPoints() {
    std::vector<QPoint> points;
    for (const auto& point : kPanelPathPoints) {
        const auto h = static_cast<std::int16_t>(point[0]), v = static_cast<std::int16_t>(point[1]);
        const tbx::Rect r = lv6::StageScaleRect(tbx::Rect{v, h, static_cast<std::int16_t>(v + 1),
                                                          static_cast<std::int16_t>(h + 1)});
        points.push_back(OnScreen(r.left, r.top));
    }
    return points;
}

// The edited path's points in the path overlay's yellow.
bool PanelPathShown(const QImage& screen) {
    std::vector<lv6test::Mark> marks;
    for (const QPoint& p : PanelPathPoints()) marks.push_back({p.x(), p.y(), 0xFFFF00, 90, false});
    return lv6test::Shows(screen, marks);
}

void StartCommandShot(CommandTour& tour) {
    const lv6::CommandEditorLayout& l = lv6::CommandEditorRects();
    switch (tour.shot) {
        case CommandShot::Outline: OpenOutlineOnScreenCommands(); break;
        case CommandShot::Goto:
        case CommandShot::Script: {
            const std::uint16_t id = tour.shot == CommandShot::Goto ? kGotoCommandId : kScriptCommandId;
            const int row = CommandRow(id);
            if (row < 0) {
                std::fprintf(stderr, "the outline shows no row of command %d\n", id);
                tour.failed = true;
                break;
            }
            const QPoint p = OutlineRowPoint(row);
            tour.input.Start(DoubleClickAt(QPoint(OutlineClient().left + 120, p.y())));
            break;
        }
        case CommandShot::Toggle:
            Info(tour, "enabled_before", {RecordEnabled(kGotoCommandId), lv6::EditedCommand.Enabled()});
            tour.input.Start(EditorClick(l.enabledToggle));
            break;
        case CommandShot::Typed: TypeIntoScript(tour, "type --delay 0 'If x = 1'"); break;
        case CommandShot::Undone: tour.input.Start("key ctrl+z"); break;
        case CommandShot::Comment: tour.input.Start("type --delay 0 '__ note'"); break;
        case CommandShot::HelpShown: tour.input.Start(EditorClick(l.helpToggle)); break;
        case CommandShot::Help: {
            const tbx::Rect client = tbx::GetHostClientScreenRect(CommandEditorHandle());
            tour.input.Start(ClickAt(client.left + l.topicList.left + 30,
                                     client.top + l.topicList.top + lv6::kHelpRowHeight + 8));
            break;
        }
        case CommandShot::Stage:
            // The screen's first command icon, in the scene's corner.
            tour.input.Start(DoubleClickAt(OnScreen(11, 11)));
            break;
        case CommandShot::Mode: {
            // The item the person looks for, then the press on the popup.
            const lv6::LaidPanelControl* popup = LaidOfKind(lv6::kPanelModePopup);
            if (!popup) {
                std::fprintf(stderr, "the gotoScreen's panel shows no mode popup\n");
                tour.failed = true;
                break;
            }
            tour.popup.Start(ModeItem(0, *popup, 1));
            tour.input.Start(EditorClick(popup->rect));
            break;
        }
        case CommandShot::Drag: {
            // From the thumb's side of the track to past its right end.
            const lv6::LaidPanelControl* slider = LaidOfKind(lv6::kPanelSlider);
            if (!slider) {
                std::fprintf(stderr, "the motionBasic's panel shows no slider\n");
                tour.failed = true;
                break;
            }
            const tbx::Rect client = tbx::GetHostClientScreenRect(CommandEditorHandle());
            const int y = client.top + (slider->rect.top + slider->rect.bottom) / 2;
            const int x = client.left + slider->rect.left + (slider->rect.right - slider->rect.left) / 5;
            const int end = client.left + slider->rect.right;
            tour.drag.Start(x, y,
                            "mousemove " + std::to_string(end - 40) + " " + std::to_string(y) + " mousemove " +
                                std::to_string(end + 20) + " " + std::to_string(y),
                            [&tour] { return InOwnLoop(tour); },
                            [] { return (lv6::EditedCommand.P(2) & 0xFFFF) == kStepsDragged; });
            break;
        }
        default: {
            const std::uint16_t type = PanelShotType(tour.shot);
            if (type == 0) break;
            const int row = CommandRow(PanelCommandId(type));
            if (row < 0) {
                std::fprintf(stderr, "the outline shows no row of the command of type %d\n", type);
                tour.failed = true;
                break;
            }
            tour.input.Start(DoubleClickAt(QPoint(OutlineClient().left + 120, OutlineRowPoint(row).y())));
            break;
        }
    }
}

bool ShowsCommandShot(CommandTour& tour) {
    if (!tour.input.Done()) return false;
    const QImage& screen = tour.rest.Last();
    const lv6::CommandEditorLayout& l = lv6::CommandEditorRects();
    switch (tour.shot) {
        case CommandShot::Outline: return lv6::OutlineWindowIsOpen() && CommandRow(kScriptCommandId) >= 0;
        case CommandShot::Goto: return Editing(kGotoCommandId) && EditorHeaderShown(screen);
        case CommandShot::Toggle:
            return Editing(kGotoCommandId) && lv6::EditedCommand.Enabled() == 0 && RecordEnabled(kGotoCommandId) == 0 &&
                   EditorHeaderShown(screen);
        case CommandShot::Script:
            return Editing(kScriptCommandId) && EditorHeaderShown(screen) && EditorShows(screen, l.toolButtons[0]) &&
                   EditorShows(screen, l.caretCaption) && lv6::ScriptEditorControl != nullptr;
        // The text's change notes reach the editor as messages, which colour
        // it: none may be left waiting.
        case CommandShot::Typed: return ScriptText() == "If x = 1" && Quiet();
        case CommandShot::Undone: return ScriptText().empty() && Quiet();
        case CommandShot::Comment: return ScriptText() == "__ note" && Quiet();
        case CommandShot::HelpShown:
            return lv6::PlayerSettings.Get(lv6::settings::HelpPanesShown) != 0 && lv6::CountHelpTopics() > 1 &&
                   EditorShows(screen, l.topicList);
        case CommandShot::Help:
            return lv6::CountHelpTopics() > 1 && lv6::HelpTopicAt(1).selected && EditorShows(screen, l.helpTextPane);
        case CommandShot::Stage: return Editing(kGotoCommandId) && EditorHeaderShown(screen);
        case CommandShot::Mode:
            return tour.popup.Done() && Editing(kGotoCommandId) && lv6::EditedCommand.P(0) == 1 &&
                   RecordWord(kGotoCommandId, 0) == 1 && LaidCount(lv6::kPanelScreenPopup) == 0 &&
                   EditorHeaderShown(screen) && PanelShown(screen);
        case CommandShot::Drag: {
            const std::uint16_t id = PanelCommandId(12);
            return tour.drag.Done() && !tour.drag.Failed() && Editing(id) &&
                   (RecordWord(id, 2) & 0xFFFF) == kStepsDragged && EditorHeaderShown(screen) && PanelShown(screen);
        }
        case CommandShot::Panel23:
            // The path on the stage, its two sliders in the panel.
            return Editing(PanelCommandId(23)) && lv6::IsEditingCommandPath() && LaidAtTop(169) && LaidAtTop(194) &&
                   EditorHeaderShown(screen) && PanelShown(screen) && PanelPathShown(screen);
        default: {
            const std::uint16_t type = PanelShotType(tour.shot);
            return type != 0 && Editing(PanelCommandId(type)) && EditorHeaderShown(screen) && PanelShown(screen);
        }
    }
}

// The editor's rectangles on the screen, the flags and the script's text.
void InfoAfterCommandShot(CommandTour& tour) {
    const std::string shot = std::string(kCommandShotNames[static_cast<int>(tour.shot)]) + "_";
    Info(tour, shot + "edited", {lv6::EditedCommandIndex, lv6::EditedCommandIndex >= 0 ? lv6::EditedCommand.Id() : -1,
                                 RecordEnabled(kGotoCommandId), CommandIndex(kGotoCommandId),
                                 CommandIndex(kScriptCommandId)});
    tour.info << shot << "text " << ScriptText() << "\n";
    tour.info << shot << "stored " << lv6::GetScriptText(kScriptRecordId).value_or("") << "\n";
    if (lv6::CommandEditorIsOpen()) {
        const tbx::Rect c = tbx::GetHostClientScreenRect(CommandEditorHandle());
        const auto onScreen = [&](const std::string& key, const tbx::Rect& r) {
            Info(tour, shot + key, {c.left + r.left, c.top + r.top, c.left + r.right, c.top + r.bottom});
        };
        const lv6::CommandEditorLayout& l = lv6::CommandEditorRects();
        onScreen("window", l.window);
        onScreen("icon", l.typeIcon);
        onScreen("name", l.nameField);
        onScreen("enabled", l.enabledToggle);
        onScreen("second_flag", l.secondFlagToggle);
        onScreen("conditions", l.conditionsBox);
        onScreen("content", l.contentBox);
        onScreen("tool_first", l.toolButtons[0]);
        onScreen("tool_last", l.toolButtons[lv6::kScriptToolButtons - 1]);
        onScreen("caret_caption", l.caretCaption);
        onScreen("caret_number", l.caretNumber);
        onScreen("band", l.scriptBand);
        onScreen("topics", l.topicList);
        onScreen("help_text", l.helpTextPane);
    }
    if (lv6::CommandEditorIsOpen() && lv6::HasCommandPanel(lv6::EditedCommand.Type())) {
        // The panel's laid controls: kind, rectangle, state; their texts.
        const tbx::Rect c = tbx::GetHostClientScreenRect(CommandEditorHandle());
        const tbx::Rect box = lv6::CommandEditorRects().contentBox;
        Info(tour, shot + "panel", {c.left + box.left, c.top + box.top, c.left + box.right, c.top + box.bottom});
        const std::vector<lv6::LaidPanelControl>& laid = lv6::LaidPanelControls();
        Info(tour, shot + "controls", {static_cast<int>(laid.size())});
        for (std::size_t i = 0; i < laid.size(); ++i) {
            const lv6::LaidPanelControl& control = laid[i];
            const tbx::Rect& r = control.rect;
            Info(tour, shot + "control_" + std::to_string(i),
                 {control.kind, c.left + r.left, c.top + r.top, c.left + r.right, c.top + r.bottom, control.state});
            tour.info << shot << "text_" << i << " " << control.text << "\n";
        }
        const lv6::CommandRecord& e = lv6::EditedCommand;
        Info(tour, shot + "command",
             {e.Type(), e.P(0), e.P(1), e.P(2), e.P(3), e.P(4), lv6::RealParamWord(e.RealParam())});
    }
    Info(tour, shot + "path_editing", {lv6::IsEditingCommandPath() ? 1 : 0});
    if (tour.shot == CommandShot::Panel23) {
        std::vector<int> points;
        for (const QPoint& p : PanelPathPoints()) points.insert(points.end(), {p.x(), p.y()});
        Info(tour, shot + "path_points", points);
    }
    if (tour.shot == CommandShot::Outline) {
        const auto rgb = [&tour](const char* key, const tbx::RGBColor& c) {
            tour.info << key << " " << Hex(RgbOf(c)) << "\n";
        };
        rgb("keyword", lv6::PlayerSettings.Get(lv6::settings::ScriptColours, std::size_t{1}));
        rgb("comment", lv6::kScriptCommentColour);
        rgb("code", lv6::ThemeColor(6));
        rgb("selected", lv6::ThemeColor(34));
    }
    tour.info.flush();
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<CommandTour, CommandShot>(scenario, out, "edit_command.txt", WriteCommandPreferences,
        {kCommandShotNames, "edit_command_", StartCommandShot, ShowsCommandShot, InfoAfterCommandShot});
}

}  // namespace edit_tour::command_tour
