#pragma once
// The editing tour's scene, shared by the test that writes and checks it and
// by the tour program that waits for each state before its picture:
// scenario rectangles (top, left, bottom, right), their colours, the guides,
// and the gestures in stage pixels. The tour edits at zoom -2, so a stage
// point is half the scenario point.

#include <QColor>

#include "player/data/tools/writer/scenario_writer.h"

namespace edit_tour_scene {

constexpr int kSceneWidth = 640;
constexpr int kSceneHeight = 480;
constexpr float kZoom = -2.0f;
constexpr int Stage(int scenario) { return scenario / 2; }

constexpr QRgb kScreenRgb = 0x3366CC;
constexpr QRgb kGuideRgb = 0xFF0080;
// The pictures: a copy, a keyed one (its middle in the key colour, the
// object's back colour), one with an alpha channel (its right half clear),
// two tiles, a slider's, a frame grid's three cells.
constexpr QRgb kCopyRgb = 0xD02020;
constexpr QRgb kKeyedRgb = 0x20A040;
constexpr QRgb kKeyRgb = 0xFF00FF;
constexpr QRgb kAlphaRgb = 0x2020C0;
constexpr QRgb kTileLeftRgb = 0xF0E020;
constexpr QRgb kTileRightRgb = 0x20E0E0;
constexpr QRgb kSliderRgb = 0x906030;
constexpr QRgb kCellRgbs[3] = {0xE07010, 0x701090, 0x109070};
constexpr QRgb kTextBackRgb = 0xFFFFFF;

constexpr lv6write::TestRect kCopy{60, 60, 140, 180};
constexpr lv6write::TestRect kKeyed{60, 220, 140, 340};
constexpr lv6write::TestRect kAlpha{60, 380, 140, 500};
// 120 x 60 turned a quarter: 60 x 120 about the same centre.
constexpr lv6write::TestRect kRotated{200, 40, 260, 160};
constexpr lv6write::TestRect kTiled{200, 220, 260, 340};
constexpr lv6write::TestRect kSlider{200, 380, 240, 500};
constexpr lv6write::TestRect kFrameGrid{320, 60, 380, 120};
constexpr lv6write::TestRect kText{320, 160, 360, 300};
constexpr lv6write::TestRect kHtml{320, 340, 400, 460};
// Linked to the copy; on the locked layer.
constexpr lv6write::TestRect kLinked{420, 60, 460, 120};
constexpr lv6write::TestRect kLocked{420, 160, 460, 220};

constexpr std::uint16_t kCopyId = 1;
// Guides at scenario x 560 and y 300; the grid's dots every 11 stage
// pixels (the default step, 10, plus one).
constexpr int kGuideX = 560;
constexpr int kGuideY = 300;
constexpr int kGridStep = 11;
// The motion path, its two points (scenario), and the index of its
// command (the second: the first is a screen command with an icon).
constexpr std::uint16_t kMotionPathId = 1;
constexpr float kMotionPoints[2][2] = {{520.0f, 360.0f}, {600.0f, 440.0f}};
// The first segment's handles {x1, y1, x2, y2}: right of the first point,
// above the second.
constexpr std::int16_t kMotionHandles[4] = {580, 360, 600, 380};
constexpr std::int16_t kMotionCommandIndex = 1;

// The handle drag: the copy's bottom-right handle moved by this much on
// the stage, which leaves its scenario bottom-right twice as far.
constexpr int kHandleDh = 10;
constexpr int kHandleDv = 20;
// The point drag in path editing: the copy's (resized) top-left point.
constexpr int kPointDh = -14;
constexpr int kPointDv = 24;

// The command editor's tour: a screen (id 1) holding a gotoScreen and a
// script command, the script's record empty.
constexpr std::uint16_t kEditedScreenId = 1;
constexpr std::uint16_t kGotoCommandId = 1;
constexpr std::uint16_t kScriptCommandId = 2;
constexpr std::uint16_t kScriptRecordId = 1;
// Then one command of each of these types, ids from 3 on in this order,
// the gotoScreen's panel showing its named screen. The motion path
// command names path 1, its two points (scenario, the stage at zoom 1)
// clear of the command icons in the scene's corner.
constexpr std::uint16_t kPanelTypes[] = {7, 9, 12, 23, 25, 31, 184};
constexpr std::uint16_t kFirstPanelCommandId = 3;
constexpr std::uint16_t kPanelPathId = 1;
constexpr float kPanelPathPoints[2][2] = {{50.0f, 70.0f}, {140.0f, 150.0f}};
// The objectParameter's colour words: back red, fore green (its blue the
// real parameter, 0).
constexpr std::int32_t kBackColourWords[3] = {0xFFFF, 0, 0};
constexpr std::int32_t kForeColourWords[2] = {0, 0xFFFF};
// The motionBasic's steps slider (1 to 500), dragged to its end.
constexpr std::int32_t kStepsBefore = 100;
constexpr std::int32_t kStepsDragged = 500;
// The motion path's anchor: the grid's centre button on.
constexpr double kPathAnchor = 5.0;
constexpr std::uint16_t PanelCommandId(std::uint16_t type) {
    std::uint16_t id = kFirstPanelCommandId;
    for (const std::uint16_t t : kPanelTypes) {
        if (t == type) return id;
        ++id;
    }
    return 0;
}

// The media browser's run: three small pictures (entries 0 to 2) in these
// colours,
constexpr QRgb kSmallRgbs[3] = {0xD02020, 0x20A040, 0x2040D0};
// then a picture larger than any view of it in blocks of 200 of these
// colours, a sound that an object and a command use, and a database.
constexpr std::uint16_t kLargeMediaId = 4;
constexpr std::uint16_t kSoundMediaId = 5;
constexpr std::uint16_t kDatabaseMediaId = 6;
constexpr int kLargeWidth = 800;
constexpr int kLargeHeight = 600;
constexpr int kLargeBlock = 200;
constexpr QRgb kLargeRgbs[3][4] = {{0xC03030, 0x30C030, 0x3030C0, 0xC0C030},
                                   {0xC030C0, 0x30C0C0, 0x803010, 0x108030},
                                   {0x301080, 0xE08020, 0x20E080, 0x8020E0}};
constexpr QRgb LargeBlockRgb(int x, int y) { return kLargeRgbs[y / kLargeBlock][x / kLargeBlock]; }
constexpr int kDatabaseRows = 40;
constexpr std::uint32_t kDatabaseWidths[3] = {120, 60, 60};

constexpr int CentreH(const lv6write::TestRect& r) { return (r.left + r.right) / 2; }
constexpr int CentreV(const lv6write::TestRect& r) { return (r.top + r.bottom) / 2; }

}  // namespace edit_tour_scene
