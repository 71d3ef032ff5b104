// The "script" mode of player_edit_tour (edit_tour_modes.h), on a plain
// scenario whose screen holds a script command, the command editor's
// preferences with the block words and the commands in colours of their
// own: Windows > Outline (edit_script_outline.png), a double-click on the
// script's row (edit_script_script.png), four lines typed at once
// (edit_script_lines.png), Ctrl+Z (edit_script_undo.png), Ctrl+Y
// (edit_script_redo.png) and the colouring toggle clicked
// (edit_script_plain.png); each state waited for in the text and in the
// words' colours on the screen. What the test needs goes to
// edit_script.txt.

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/script_editor.h"
#include "player/authoring/outline/outline.h"
#include "player/model/player_settings.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::script_tour {
namespace {

using namespace edit_tour_scene;

enum class ScriptShot { Outline, Script, Lines, Undone, Redone, Plain, Done };
const char* const kScriptShotNames[] = {"outline", "script", "lines", "undo", "redo", "plain"};

// Four lines typed with no pause longer than the keys' delay.
constexpr const char* kFourLines = "If x = 1\rBeep\rEnd\rBeep";
constexpr const char* kThreeLines = "If x = 1\rBeep\rEnd";
// The colours the tour's preferences give the words of the typed lines.
constexpr QRgb kBlockWordRgb = 0x0000E0;
constexpr QRgb kCommandWordRgb = 0x00A000;

struct ScriptTour : TourBase {
    ScriptShot shot = ScriptShot::Outline;
};

// xdotool's key names for the text, so that its lines go in one command
// (its "type" takes every word after it as text).
std::string KeysOf(std::string_view text) {
    std::string keys;
    for (const char c : text) {
        if (!keys.empty()) keys += ' ';
        if (c == '\r') keys += "Return";
        else if (c == ' ') keys += "space";
        else if (c == '=') keys += "equal";
        else if (c >= 'A' && c <= 'Z') keys += std::string("shift+") + static_cast<char>(c - 'A' + 'a');
        else keys += c;
    }
    return keys;
}

// Pixels of the colour in the script band as the screen shows it.
int BandPixels(const QImage& screen, QRgb rgb) {
    const tbx::HWND editor = CommandEditorHandle();
    if (!editor) return 0;
    const tbx::Rect c = tbx::GetHostClientScreenRect(editor);
    const tbx::Rect band = lv6::CommandEditorRects().scriptBand;
    int count = 0;
    for (int v = c.top + band.top; v < c.top + band.bottom; ++v)
        for (int h = c.left + band.left; h < c.left + band.right; ++h)
            if (screen.valid(h, v) && lv6test::ColourDistance(screen.pixel(h, v) & 0xFFFFFF, rgb) <= 60) ++count;
    return count;
}

void StartScriptShot(ScriptTour& tour) {
    const lv6::CommandEditorLayout& l = lv6::CommandEditorRects();
    switch (tour.shot) {
        case ScriptShot::Outline: OpenOutlineOnScreenCommands(); break;
        case ScriptShot::Script: {
            const int row = CommandRow(kScriptCommandId);
            if (row < 0) {
                std::fprintf(stderr, "the outline shows no row of the script command\n");
                tour.failed = true;
                break;
            }
            tour.input.Start(DoubleClickAt(QPoint(OutlineClient().left + 120, OutlineRowPoint(row).y())));
            break;
        }
        case ScriptShot::Lines: TypeIntoScript(tour, "key --delay 0 " + KeysOf(kFourLines)); break;
        case ScriptShot::Undone: tour.input.Start("key ctrl+z"); break;
        case ScriptShot::Redone: tour.input.Start("key ctrl+y"); break;
        case ScriptShot::Plain: tour.input.Start(EditorClick(l.colouringToggle)); break;
        default: break;
    }
}

bool ShowsScriptShot(ScriptTour& tour) {
    if (!tour.input.Done()) return false;
    const QImage& screen = tour.rest.Last();
    const std::string text = ScriptText();
    switch (tour.shot) {
        case ScriptShot::Outline: return lv6::OutlineWindowIsOpen() && CommandRow(kScriptCommandId) >= 0;
        case ScriptShot::Script:
            return Editing(kScriptCommandId) && lv6::ScriptEditorControl != nullptr &&
                   EditorShows(screen, lv6::CommandEditorRects().toolButtons[0]);
        case ScriptShot::Lines:
        case ScriptShot::Redone:
            return text == kFourLines && BandPixels(screen, kBlockWordRgb) > 10 && BandPixels(screen, kCommandWordRgb) > 10;
        // One undo takes back the last line's typing at most: the three
        // lines before it stay whole.
        case ScriptShot::Undone: return text != kFourLines && text.rfind(kThreeLines, 0) == 0;
        case ScriptShot::Plain:
            return text == kFourLines && lv6::PlayerSettings.Get(lv6::settings::ScriptColouring) == 0 &&
                   BandPixels(screen, kBlockWordRgb) == 0 && BandPixels(screen, kCommandWordRgb) == 0;
        default: return false;
    }
}

void InfoAfterScriptShot(ScriptTour& tour) {
    const std::string shot = std::string(kScriptShotNames[static_cast<int>(tour.shot)]) + "_";
    std::string text = ScriptText();
    std::replace(text.begin(), text.end(), '\r', '|');
    tour.info << shot << "text " << text << "\n";
    const QImage& screen = tour.rest.Last();
    Info(tour, shot + "colours", {lv6::PlayerSettings.Get(lv6::settings::ScriptColouring),
                                  BandPixels(screen, kBlockWordRgb), BandPixels(screen, kCommandWordRgb)});
    tour.info.flush();
}

// The command editor's preferences, the block words and the commands in
// colours of their own.
bool WriteScriptPreferences(const std::string& folder) {
    using namespace lv6::settings;
    if (!WriteCommandPreferences(folder)) return false;
    const auto wide = [](QRgb rgb) {
        return tbx::RGBColor{static_cast<std::uint16_t>(qRed(rgb) * 0x101), static_cast<std::uint16_t>(qGreen(rgb) * 0x101),
                             static_cast<std::uint16_t>(qBlue(rgb) * 0x101)};
    };
    lv6::PlayerSettings.Set(ScriptColouring, std::uint8_t{1});
    lv6::PlayerSettings.Set(ScriptColours, wide(kBlockWordRgb), std::size_t{1});
    lv6::PlayerSettings.Set(ScriptColours, wide(kCommandWordRgb), std::size_t{2});
    return SavePreferences(folder);
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<ScriptTour, ScriptShot>(scenario, out, "edit_script.txt", WriteScriptPreferences,
        {kScriptShotNames, "edit_script_", StartScriptShot, ShowsScriptShot, InfoAfterScriptShot});
}

}  // namespace edit_tour::script_tour
