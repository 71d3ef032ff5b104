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
// Under those, in the lower right: a plain floor, a keyed picture, a
// picture over it and a picture with alpha shaped as a triangle within its
// rectangle; over them a 30 x 30 object shaped as a triangle of 120 pixels
// a side, moving straight to the right across the three.
constexpr lv6write::TestRect kFloor{290, 350, 470, 630};
constexpr lv6write::TestRect kKeyed{310, 400, 370, 460};
constexpr lv6write::TestRect kOver{330, 430, 390, 490};
constexpr lv6write::TestRect kAlpha{380, 470, 440, 530};
constexpr lv6write::TestRect kTriangle{300, 230, 330, 260};
constexpr int kTriangleSide = 120;
constexpr int kTriangleTargetLeft = 560;
constexpr int kSceneWidth = 640;
constexpr int kSceneHeight = 480;
// The straight motion's target left (its top stays 40).
constexpr int kStraightTargetLeft = 560;
// Another straight motion, leftward and up: the place it leaves lies open
// behind it, and its target (left, top) lies well apart from its start.
constexpr lv6write::TestRect kBack{200, 560, 240, 600};
constexpr int kBackTargetLeft = 40;
constexpr int kBackTargetTop = 120;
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
constexpr QRgb kFloorRgb = 0x5A6E82;
constexpr QRgb kKeyRgb = 0xFF00FF;
constexpr QRgb kKeyedRgb = 0x1E9696;
constexpr QRgb kOverRgb = 0xB4B428;
constexpr QRgb kAlphaRgb = 0x2828C8;
constexpr QRgb kTriangleRgb = 0xC8500A;
constexpr QRgb kBackRgb = 0x10D0D0;

constexpr int CentreH(const lv6write::TestRect& r) { return (r.left + r.right) / 2; }
constexpr int CentreV(const lv6write::TestRect& r) { return (r.top + r.bottom) / 2; }

}  // namespace motion_tour_scene
