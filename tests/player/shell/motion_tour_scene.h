#pragma once
// The motion tour's scene, shared by the test that writes and checks it and
// by the tour program that waits for each state before its picture: window
// coordinates of the objects (top, left, bottom, right), 40 x 40, and their
// colours.

#include <QColor>

#include "player/data/tools/writer/scenario_writer.h"

namespace motion_tour_scene {

constexpr lv6write::TestRect kPulse{240, 300, 280, 340};
constexpr lv6write::TestRect kStraight{40, 40, 80, 80};
constexpr lv6write::TestRect kPath{140, 40, 180, 80};
constexpr lv6write::TestRect kHandle{420, 560, 460, 600};
constexpr lv6write::TestRect kDrag{380, 60, 420, 100};
constexpr int kSceneWidth = 640;
constexpr int kSceneHeight = 480;
// The straight motion's target left (its top stays 40).
constexpr int kStraightTargetLeft = 560;
// The drag of the object and of the window, from their centres.
constexpr int kDragDh = 200;
constexpr int kDragDv = 20;
constexpr int kWindowDh = 60;
constexpr int kWindowDv = 40;

constexpr QRgb kPulseRgb = 0x2040D0;
constexpr QRgb kStraightRgb = 0xD02020;
constexpr QRgb kPathRgb = 0x20A040;
constexpr QRgb kHandleRgb = 0x9030B0;
constexpr QRgb kDragRgb = 0xE6781E;

constexpr int CentreH(const lv6write::TestRect& r) { return (r.left + r.right) / 2; }
constexpr int CentreV(const lv6write::TestRect& r) { return (r.top + r.bottom) / 2; }

}  // namespace motion_tour_scene
