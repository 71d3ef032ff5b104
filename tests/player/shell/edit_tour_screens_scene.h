#pragma once
// The scene of the edit tour's "screens" mode, shared by the test that
// writes and checks it and by the tour program that waits for each state:
// one sequence of a Title screen, which the editor opens on, and a Game
// screen whose ball has a motion-path command, "Ball path".

#include <QColor>

#include <array>
#include <cstdint>
#include <tuple>

#include "player/data/tools/writer/scenario_writer.h"

namespace edit_tour_screens_scene {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr std::uint16_t kSequenceId = 1;
constexpr std::uint16_t kTitleId = 1;
constexpr std::uint16_t kGameId = 2;
constexpr std::uint16_t kBallId = 1;
constexpr std::uint16_t kLogoId = 2;
constexpr std::uint16_t kBallPathId = 10;
constexpr std::uint16_t kPathId = 1;
constexpr QRgb kTitleRgb = 0x3366CC;
constexpr QRgb kGameRgb = 0x2E8B57;
constexpr QRgb kBallRgb = 0xF0A030;
constexpr lv6write::TestRect kBall{40, 30, 80, 70};
// Clear of the ball and of its label.
constexpr std::array<std::array<float, 2>, 3> kPathPoints{{{150, 50}, {230, 120}, {290, 60}}};

inline lv6write::TestScenario ScreensScenario() {
    using namespace lv6write;
    TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    s.sequences = {TestSequence{"Play", kSequenceId}};
    for (const auto& [id, name, rgb] : {std::tuple{kTitleId, "Title", kTitleRgb}, std::tuple{kGameId, "Game", kGameRgb}}) {
        TestScreen screen;
        screen.name = name;
        screen.id = id;
        screen.sequenceId = kSequenceId;
        screen.bounds = {0, 0, kHeight, kWidth};
        screen.background = WideColor(rgb);
        s.screens.push_back(screen);
    }
    s.header.startScreen = kTitleId;
    TestObject ball;
    ball.id = kBallId;
    ball.name = "Ball";
    ball.ownerId = kGameId;
    ball.bounds = kBall;
    ball.backColor = WideColor(kBallRgb);
    TestObject logo = ball;
    logo.id = kLogoId;
    logo.name = "Logo";
    logo.ownerId = kTitleId;
    s.objects = {ball, logo};
    TestPath path;
    path.id = kPathId;
    for (const auto& point : kPathPoints) {
        path.points.push_back(point);
        const auto h = static_cast<std::int16_t>(point[0]), v = static_cast<std::int16_t>(point[1]);
        path.handles.push_back({h, v, h, v});
    }
    path.segmentSteps = 10;
    s.paths = {path};
    TestCommand move;
    move.name = "Ball path";
    move.id = kBallPathId;
    move.type = 23;
    move.scope = 1;
    move.ownerId = kBallId;
    move.params = {1, 0, 10, 1, 0, 0, kPathId, 0, 0};
    s.commands = {move};
    return s;
}

}  // namespace edit_tour_screens_scene
