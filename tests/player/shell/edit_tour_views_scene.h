#pragma once
// The "views" tour's scene, shared by the test that writes and checks it
// and by the tour program that waits for each state: a button picture with
// a smaller picture inside it (its text, inactive), 4 pixels above its
// bottom edge, and an effect; a screen script command; the places of the
// windows the file says are shown, the tip window below the palette.
// Scenario rectangles are (top, left, bottom, right); the stage is at zoom
// 1, so stage and scenario points are one.

#include <QColor>

#include "player/data/tools/writer/scenario_writer.h"

namespace edit_tour_views_scene {

constexpr QRgb kScreenRgb = 0x3366CC;
constexpr QRgb kButtonRgb = 0x4070C0;
constexpr QRgb kTextRgb = 0xE0E0E0;
constexpr QRgb kGridRgb = 0x00FF00;
// Grid dots every 4 stage pixels.
constexpr int kGridStep = 4;
constexpr lv6write::TestRect kButton{40, 20, 80, 170};
constexpr lv6write::TestRect kText{51, 26, 76, 164};
constexpr const char* kButtonName = "Hide button";
constexpr const char* kTextName = "Hide text";
constexpr const char* kButtonPictureName = "Button";
constexpr const char* kEffectName = "Fade";
constexpr std::uint16_t kScreenId = 1;
constexpr std::uint16_t kScriptCommandId = 1;
constexpr std::uint16_t kScriptRecordId = 1;
// The first topic of the script help: the line above its first code box.
constexpr const char* kLineAboveTheBox =
    "A line starting with \"_\" is skipped, and \"/*\" outside quotes ends the useful part of a line:";
// Window places: the scene window and the media browser in the frame's
// client, the palette and the tip window on the screen, the tip below the
// palette's column and clear of it while only section 0 is open.
constexpr lv6write::TestRect kSceneWindow{10, 10, 290, 430};
constexpr lv6write::TestRect kBrowserWindow{310, 10, 560, 450};
constexpr lv6write::TestRect kPaletteWindow{20, 740, 500, 1002};
constexpr lv6write::TestRect kTipWindow{560, 740, 640, 1002};
constexpr lv6write::TestRect kCommandEditorWindow{10, 180, 730, 700};

}  // namespace edit_tour_views_scene
