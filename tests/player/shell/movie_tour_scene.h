#pragma once
// The movie tour's scene, shared by the test that writes and checks it and
// by the tour program that waits for each state before its picture: window
// coordinates of the objects (top, left, bottom, right) and their colours.
// The panorama is the three-node test panorama, small (what is checked
// is the colour of a sector, not detail).

#include <QColor>

#include <cstdint>

#include "player/data/tools/writer/scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/movie_encoder.h"
#include "support/player/panorama_writer.h"

namespace movie_tour_scene {

constexpr lv6write::TestRect kPhoto{40, 40, 130, 160};
constexpr lv6write::TestRect kButton{160, 40, 200, 140};
constexpr lv6write::TestRect kStrip{240, 40, 300, 100};
constexpr lv6write::TestRect kFilm{40, 300, 160, 460};
constexpr lv6write::TestRect kSceneFilm{240, 300, 300, 380};
constexpr lv6write::TestRect kPanorama{320, 440, 440, 600};
// The controller's bar lies under the movie; its play button on the left.
constexpr int kBarTop = kFilm.bottom;
constexpr int kPlayH = kFilm.left + 8;
constexpr int kPlayV = kBarTop + 8;

constexpr int kFilmFrames = 120;
constexpr int kStripFrames = 8;
constexpr int kStripCell = 60;
constexpr QRgb kPhotoRgb = 0xE6781E;
constexpr QRgb kBackgroundRgb = 0xEEEEEE;
// The six cells of the button, normal look first.
constexpr QRgb kButtonCells[6] = {0x28B43C, 0xB4283C, 0x283CB4, 0xB4B428, 0x28B4B4, 0xB428B4};

constexpr std::uint16_t kPanoramaMediaId = 6;
constexpr int kPanoramaPictureWidth = 512;
constexpr int kPanoramaPictureHeight = 128;
// The hot spot that links the first node to the next, and the sector
// the drag turns the first node's view to, where that spot is in view.
constexpr std::uint8_t kLinkSpot = 5;
constexpr std::uint32_t kFirstNode = 1;
constexpr std::uint32_t kNextNode = 2;
constexpr float kTurnedPan = 90;

inline QRgb StripCellRgb(int frame) { return qRgb(30 * frame, 255 - 30 * frame, 90 + 20 * frame); }
inline int Distance(QRgb a, QRgb b) { return lv6test::ColourDistance(0xFF000000u | a, 0xFF000000u | b); }

inline int NearestStripFrame(QRgb pixel) {
    int best = 0;
    for (int f = 1; f < kStripFrames; ++f) {
        if (Distance(pixel, StripCellRgb(f)) < Distance(pixel, StripCellRgb(best))) best = f;
    }
    return best;
}

// Whether a pixel shows the colour the panorama's node has at that pan
// (tilt 0), within what the tiles' coding changes. Nodes share their
// colours (one node's pan is another's 45 degrees on), so what tells a
// node is its colour at the view the tour expects of it.
constexpr int kPanoramaTolerance = 24;
inline bool ShowsPanoramaColour(QRgb pixel, std::uint32_t node, float pan) {
    return Distance(pixel, lv6test::TestPanoramaColour(node, pan, 0) & 0xFFFFFF) <= kPanoramaTolerance;
}

// The leaving tour: a first screen whose key "p" goes to a screen showing
// the largest panorama node under its controller, whose key "n" goes to
// the next screen; each screen of its own colour, none near the node's.
constexpr std::uint16_t kStartScreen = 1, kLoadingScreen = 2, kNextScreen = 3;
constexpr QRgb kStartRgb = 0x602030;
constexpr QRgb kLoadingRgb = 0x505050;
constexpr QRgb kNextRgb = 0x2060A0;
constexpr char kToLoading = 'p';
constexpr char kToNext = 'n';
constexpr std::uint16_t kLoadingMediaId = 1;
constexpr lv6write::TestRect kLoadingPanorama{60, 80, 300, 400};
// The node: 16384 x 4096 in 64 x 64 tiles, each the one tile stored, of
// the node's colour at pan 0.
constexpr int kLoadingTilesAcross = 64;
constexpr int kLoadingTiles = kLoadingTilesAcross * kLoadingTilesAcross;
constexpr std::uint32_t kLoadingNode = 128;
inline bool ShowsLoadingPanorama(QRgb pixel) { return ShowsPanoramaColour(pixel, kLoadingNode, 0); }

constexpr int CentreH(const lv6write::TestRect& r) { return (r.left + r.right) / 2; }
constexpr int CentreV(const lv6write::TestRect& r) { return (r.top + r.bottom) / 2; }

// The frames a picture of the window's content shows at the centres of the
// two movies and of the strip.
struct Frames {
    int film = -1, scene = -1, strip = -1;
};
inline Frames FramesShown(const QImage& content) {
    const auto at = [&](const lv6write::TestRect& r) {
        return content.valid(CentreH(r), CentreV(r)) ? content.pixel(CentreH(r), CentreV(r)) : 0u;
    };
    return {lv6test::NearestTestMovieFrame(0xFF000000u | at(kFilm), kFilmFrames),
            lv6test::NearestTestMovieFrame(0xFF000000u | at(kSceneFilm), kFilmFrames), NearestStripFrame(at(kStrip))};
}

}  // namespace movie_tour_scene
