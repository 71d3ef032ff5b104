// The player program in a real window under a virtual X server (skipped
// when xvfb-run is missing) playing a screen with a picture, a button strip,
// an animated strip, two movies and a panorama written at test time: one
// movie shown in the window with its controller, one drawn in the scene,
// the panorama under its controller. The play button is clicked and the
// screen saved while the movies play; then the panorama is dragged and its
// linking hot spot clicked. The pictures stay in the build's
// tests/screenshots/player/movie_tour folder for a person to look at.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "player/data/tools/writer/scenario_writer.h"
#include "player/toolbox/panorama_file.h"
#include "support/player/scenario_writer.h"
#include "support/player/movie_encoder.h"
#include "support/player/temp_dir.h"
#include "support/own_folders.h"
#include "support/xvfb.h"
#include "tests/player/shell/movie_tour_scene.h"

// Its own namespace: the tours' checks are compiled as one batch.
namespace movie_tour_test {

namespace movie_tour_test {
namespace {

using namespace movie_tour_scene;

std::string FileUrl(const std::string& path) { return "file:///C:" + path + "###"; }

bool SavePicture(const QImage& image, const std::string& path) { return image.save(QString::fromStdString(path)); }

lv6write::TestMedia Media(std::uint16_t id, const std::string& name, std::uint16_t kind, const std::string& path,
                          lv6write::TestRect bounds) {
    lv6write::TestMedia m;
    m.id = id;
    m.name = name;
    m.kind = kind;
    m.location = FileUrl(path);
    m.bounds = bounds;
    return m;
}

// The scenario and its media files in the folder.
void WriteMovieScenario(const std::string& folder, const std::string& file) {
    QImage photo(120, 90, QImage::Format_RGB32);
    photo.fill(QColor(kPhotoRgb));
    ASSERT_TRUE(SavePicture(photo, folder + "/photo.png"));

    QImage button(600, 40, QImage::Format_RGB32);
    for (int cell = 0; cell < 6; ++cell) {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x) button.setPixel(cell * 100 + x, y, kButtonCells[cell]);
    }
    ASSERT_TRUE(SavePicture(button, folder + "/button.png"));

    QImage strip(kStripCell * kStripFrames, kStripCell, QImage::Format_RGB32);
    for (int f = 0; f < kStripFrames; ++f) {
        for (int y = 0; y < kStripCell; ++y)
            for (int x = 0; x < kStripCell; ++x) strip.setPixel(f * kStripCell + x, y, StripCellRgb(f));
    }
    ASSERT_TRUE(SavePicture(strip, folder + "/strip.png"));

    lv6test::TestMovieOptions spec;
    spec.width = 160;
    spec.height = 120;
    spec.frames = kFilmFrames;
    spec.framesPerSecond = 30;
    std::string error;
    ASSERT_TRUE(lv6test::WriteTestMovie(folder + "/film.avi", spec, &error)) << error;
    spec.width = 80;
    spec.height = 60;
    ASSERT_TRUE(lv6test::WriteTestMovie(folder + "/scene.avi", spec, &error)) << error;
    lv6test::TestPanoramaOptions panorama = lv6test::ThreeNodeTestPanorama();
    panorama.width = kPanoramaPictureWidth;
    panorama.height = kPanoramaPictureHeight;
    ASSERT_TRUE(lv6test::WriteTestPanorama(folder + "/panorama.mov", panorama, &error)) << error;

    lv6write::TestScenario s;
    s.width = 640;
    s.height = 480;
    s.header.startScreen = 1;
    lv6write::TestMedia stripMedia =
        Media(3, "strip", 11, folder + "/strip.png", {0, 0, kStripCell, kStripCell * kStripFrames});
    // Frame count, cell size, one row, 20 ticks a frame.
    stripMedia.frameGrid = {0, kStripFrames, kStripCell, kStripCell, kStripFrames, 0, 20};
    lv6write::TestMedia film = Media(4, "film", 4, folder + "/film.avi", {0, 0, 120, 160});
    film.directToScreen = 1;
    film.controller = 1;
    const int panoramaHeight = kPanorama.bottom - kPanorama.top, panoramaWidth = kPanorama.right - kPanorama.left;
    lv6write::TestMedia panoramaMedia = Media(kPanoramaMediaId, "panorama", 4, folder + "/panorama.mov",
                                              {0, 0, static_cast<std::int16_t>(panoramaHeight),
                                               static_cast<std::int16_t>(panoramaWidth)});
    panoramaMedia.directToScreen = 1;
    panoramaMedia.controller = 1;
    // A button's natural size is one of its six cells, as the media list
    // records it.
    s.media = {Media(1, "photo", 1, folder + "/photo.png", {0, 0, 90, 120}),
               Media(2, "button", 6, folder + "/button.png", {0, 0, 40, 100}), stripMedia, film,
               Media(5, "scene film", 4, folder + "/scene.avi", {0, 0, 60, 80}), panoramaMedia};
    lv6test::AddOneScreen(s, {0xEEEE, 0xEEEE, 0xEEEE});
    using lv6test::ObjectOnScreen;
    s.objects = {ObjectOnScreen(1, "Photo", 1, kPhoto),         ObjectOnScreen(2, "Bouton", 2, kButton),
                 ObjectOnScreen(3, "Anim", 3, kStrip),          ObjectOnScreen(4, "Film", 4, kFilm),
                 ObjectOnScreen(5, "Scene film", 5, kSceneFilm), ObjectOnScreen(6, "Panorama", kPanoramaMediaId, kPanorama)};
    std::ofstream(folder + "/" + file, std::ios::binary) << lv6write::PackedScenarioBytes(s);
}

struct Shot {
    QImage image;
    int left = 0;
    int top = 0;
    QRgb At(int h, int v) const { return image.pixel(left + h, top + v) & 0xFFFFFF; }
    QRgb Centre(const lv6write::TestRect& r) const { return At((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
};

// The movies' three pictures, the panorama turned, then at its next node.
constexpr int kShots = 5;

TEST(PlayerMovieTour, AMovieWithItsControllerPlaysBesidePicturesAndStrips) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    lv6test::TempDir dir;
    WriteMovieScenario(dir.path(), "movie.lvp");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/movie_tour";
    std::filesystem::create_directories(out);
    for (int i = 0; i < kShots; ++i) std::filesystem::remove(out + "/movie_" + std::to_string(i) + ".png");
    std::filesystem::remove(out + "/client.txt");

    const int status = testsupport::RunUnderXvfb(xvfb, {LV6_MOVIE_TOUR, dir.path() + "/movie.lvp", out});
    ASSERT_EQ(status, 0);

    int left = -1, top = -1;
    std::ifstream(out + "/client.txt") >> left >> top;
    ASSERT_GE(left, 0);
    ASSERT_GE(top, 0);
    Shot shots[kShots];
    for (int i = 0; i < kShots; ++i) {
        shots[i].image = QImage(QString::fromStdString(out + "/movie_" + std::to_string(i) + ".png"))
                             .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shots[i].image.isNull()) << i;
        shots[i].left = left;
        shots[i].top = top;
    }

    int filmFrames[3] = {};
    int stripFrames[3] = {};
    int sceneFrames[3] = {};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("movie_" + std::to_string(i) + ".png");
        const Shot& shot = shots[i];
        EXPECT_LE(Distance(shot.At(20, 20), kBackgroundRgb), 2);
        EXPECT_LE(Distance(shot.Centre(kPhoto), kPhotoRgb), 4);
        EXPECT_LE(Distance(shot.Centre(kButton), kButtonCells[0]), 4);
        const QRgb strip = shot.Centre(kStrip);
        stripFrames[i] = NearestStripFrame(strip);
        EXPECT_LE(Distance(strip, StripCellRgb(stripFrames[i])), 4);
        // The movie's picture: one of its frames, whole over its box.
        const QRgb film = shot.Centre(kFilm);
        filmFrames[i] = lv6test::NearestTestMovieFrame(0xFF000000u | film, kFilmFrames);
        EXPECT_LE(Distance(film, lv6test::TestMovieFrameColour(filmFrames[i]) & 0xFFFFFF), 24);
        EXPECT_LE(Distance(shot.At(kFilm.left + 3, kFilm.top + 3), film), 24);
        EXPECT_LE(Distance(shot.At(kFilm.right - 4, kFilm.bottom - 4), film), 24);
        const QRgb scene = shot.Centre(kSceneFilm);
        sceneFrames[i] = lv6test::NearestTestMovieFrame(0xFF000000u | scene, kFilmFrames);
        EXPECT_LE(Distance(scene, lv6test::TestMovieFrameColour(sceneFrames[i]) & 0xFFFFFF), 24);
        EXPECT_LE(Distance(shot.At(kSceneFilm.left + 2, kSceneFilm.top + 2), scene), 24);
        // The controller's bar under it, not the screen's background.
        EXPECT_GT(Distance(shot.At(kPlayH, kPlayV), kBackgroundRgb), 8);
        EXPECT_GT(Distance(shot.At((kFilm.left + kFilm.right) / 2, kBarTop + 8), kBackgroundRgb), 8);
        // Nothing of the movie beyond its bar.
        EXPECT_LE(Distance(shot.At((kFilm.left + kFilm.right) / 2, kBarTop + 24), kBackgroundRgb), 2);
        // The panorama waits in its first node's default view.
        EXPECT_TRUE(ShowsPanoramaColour(shot.Centre(kPanorama), kFirstNode, 0));
    }
    // The panorama's pictures: the rest of the screen as it was.
    for (int i = 3; i < kShots; ++i) {
        SCOPED_TRACE("movie_" + std::to_string(i) + ".png");
        EXPECT_LE(Distance(shots[i].At(20, 20), kBackgroundRgb), 2);
        EXPECT_LE(Distance(shots[i].Centre(kPhoto), kPhotoRgb), 4);
        EXPECT_LE(Distance(shots[i].Centre(kButton), kButtonCells[0]), 4);
        // Its box only: its bar is under it, then the background.
        EXPECT_LE(Distance(shots[i].At(CentreH(kPanorama), kPanorama.bottom + 24), kBackgroundRgb), 2);
        EXPECT_LE(Distance(shots[i].At(kPanorama.left - 2, CentreV(kPanorama)), kBackgroundRgb), 2);
    }
    // Dragged to the left, the view turned to another sector of the first
    // node; the click on the linking hot spot showed the next node in its
    // default view, another colour again.
    EXPECT_TRUE(ShowsPanoramaColour(shots[3].Centre(kPanorama), kFirstNode, kTurnedPan));
    EXPECT_TRUE(ShowsPanoramaColour(shots[4].Centre(kPanorama), kNextNode, 0));
    for (const auto& [a, b] : {std::pair{0, 3}, std::pair{3, 4}})
        EXPECT_GT(Distance(shots[a].Centre(kPanorama), shots[b].Centre(kPanorama)), 2 * kPanoramaTolerance)
            << "movie_" << a << ".png and movie_" << b << ".png";
}

// Three screens: the first's key goes to the panorama's screen, whose key
// goes to the next; the panorama is the largest node there may be, direct
// to the window under its controller.
void WriteLeavingScenario(const std::string& folder, const std::string& file) {
    std::string error;
    const lv6test::TestPanoramaOptions node = lv6test::OneTileNamedOverTestPanorama(
        tbx::kLargestPanoramaWidth, tbx::kLargestPanoramaHeight, kLoadingTilesAcross, kLoadingTilesAcross);
    ASSERT_EQ(node.nodes.front().id, kLoadingNode);
    ASSERT_TRUE(lv6test::WriteTestPanorama(folder + "/large.mov", node, &error)) << error;

    lv6write::TestScenario s;
    s.width = 480;
    s.height = 360;
    s.header.startScreen = kStartScreen;
    s.sequences = {lv6write::TestSequence{"Suite", 1}};
    const auto screen = [&s](const char* name, std::uint16_t id, QRgb rgb) {
        lv6write::TestScreen screen;
        screen.name = name;
        screen.id = id;
        screen.sequenceId = 1;
        screen.bounds = {0, 0, static_cast<std::int16_t>(s.height), static_cast<std::int16_t>(s.width)};
        screen.background = lv6write::WideColor(rgb);
        return screen;
    };
    s.screens = {screen("Start", kStartScreen, kStartRgb), screen("Loading", kLoadingScreen, kLoadingRgb),
                 screen("Next", kNextScreen, kNextRgb)};
    const int height = kLoadingPanorama.bottom - kLoadingPanorama.top;
    const int width = kLoadingPanorama.right - kLoadingPanorama.left;
    lv6write::TestMedia panorama = Media(kLoadingMediaId, "large", 4, folder + "/large.mov",
                                         {0, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)});
    panorama.directToScreen = 1;
    panorama.controller = 1;
    s.media = {panorama};
    lv6write::TestObject object = lv6test::ObjectOnScreen(1, "Panorama", kLoadingMediaId, kLoadingPanorama);
    object.ownerId = kLoadingScreen;
    s.objects = {object};
    // A key of the screen going to another by its id, without a transition.
    const auto key = [](std::uint16_t id, std::uint16_t screen, char typed, std::uint16_t target) {
        lv6write::TestCommand c;
        c.name = "Key " + std::string(1, typed);
        c.id = id;
        c.type = 0;
        c.scope = 3;
        c.ownerId = screen;
        c.trigger = 26;
        c.eventName = "Key-" + std::string(1, typed);
        c.params = {3, target, 0, -1, -1, 0, 0, 0, 0};
        return c;
    };
    s.commands = {key(1, kStartScreen, kToLoading, kLoadingScreen), key(2, kLoadingScreen, kToNext, kNextScreen)};
    std::ofstream(folder + "/" + file, std::ios::binary) << lv6write::PackedScenarioBytes(s);
}

// A key that leaves a screen while its large panorama loads is answered at
// once: the load, cut short early, shows nothing, and the next screen
// shows alone in the window once it rests (the tour checks that nothing of
// the panorama is left to load or draw, and that its load ended before the
// node's tiles were decoded).
TEST(PlayerMovieTour, AKeyLeavesAScreenWhosePanoramaLoadsAtOnce) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    lv6test::TempDir dir;
    WriteLeavingScenario(dir.path(), "leave.lvp");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/movie_tour";
    std::filesystem::create_directories(out);
    std::filesystem::remove(out + "/leave.png");
    std::filesystem::remove(out + "/leave_client.txt");

    const int status =
        testsupport::RunUnderXvfb(xvfb, {LV6_MOVIE_TOUR, "--leave-loading", dir.path() + "/leave.lvp", out});
    ASSERT_EQ(status, 0);

    int left = -1, top = -1;
    std::ifstream(out + "/leave_client.txt") >> left >> top;
    ASSERT_GE(left, 0);
    ASSERT_GE(top, 0);
    Shot shot;
    shot.image = QImage(QString::fromStdString(out + "/leave.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.image.isNull());
    shot.left = left;
    shot.top = top;
    // The next screen's colour where the panorama was, around it and at the
    // window's corners; nowhere the panorama's.
    const struct {
        int h, v;
        const char* what;
    } points[] = {{CentreH(kLoadingPanorama), CentreV(kLoadingPanorama), "the panorama's middle"},
                  {kLoadingPanorama.left + 2, kLoadingPanorama.top + 2, "its corner"},
                  {kLoadingPanorama.right - 3, kLoadingPanorama.bottom - 3, "its other corner"},
                  {CentreH(kLoadingPanorama), kLoadingPanorama.bottom + 8, "where its bar would be"},
                  {2, 2, "the window's corner"},
                  {477, 357, "its other corner"}};
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        EXPECT_LE(Distance(shot.At(p.h, p.v), kNextRgb), 4);
        EXPECT_FALSE(ShowsLoadingPanorama(shot.At(p.h, p.v)));
    }
}

}  // namespace
}  // namespace movie_tour_test

}  // namespace movie_tour_test
