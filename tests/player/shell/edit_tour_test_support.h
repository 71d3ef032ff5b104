#pragma once
// What the tests of player_edit_tour's modes share (each mode's test is
// edit_tour_<mode>_test.cpp, beside the mode's steps in edit_tour_<mode>.cpp):
// the notes a tour leaves, read back; the stage as a picture shows it; the
// scenarios and media the tests write; and the fixture that runs a mode of
// the tour under a virtual X server. The pictures stay in the build's
// tests/screenshots/player/edit_tour* folders.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "player/data/tools/writer/scenario_writer.h"
#include "support/player/colour_distance.h"

namespace edit_tour_test {

constexpr QRgb kScreenRgb = 0x3366CC;
constexpr int kWidth = 320;
constexpr int kHeight = 200;
// The tools window's place, clear of the scene windows the tours look at.
constexpr lv6write::TestRect kToolsAside{300, 900, 554, 957};

// What a tour notes for its test: one "key values" line each, read back as
// the values under their key (a key noted twice gathers both).
using Info = std::map<std::string, std::vector<std::string>>;
Info ReadInfo(const std::string& file);
// The values under the key as numbers; none when the key is missing.
std::vector<int> Ints(const Info& info, const std::string& key);

// A picture of the screen and where the scene window shows the stage in
// it: its client on the screen and the scroll values.
struct Picture {
    QImage image;
    int left = 0, top = 0, h = 0, v = 0;
    QRgb At(int x, int y) const { return image.pixel(left + x - h, top + y - v) & 0xFFFFFF; }
    bool Near(int x, int y, QRgb rgb, int tolerance = 40) const {
        return lv6test::ColourDistance(At(x, y), rgb) <= tolerance;
    }
    // Whether any pixel of the stage rectangle (left top right bottom, right
    // and bottom out) is near the colour.
    bool AnyIn(int l, int t, int r, int b, QRgb rgb, int tolerance = 40) const {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                if (Near(x, y, rgb, tolerance)) return true;
        return false;
    }
    int Differing(int l, int t, int r, int b, QRgb rgb) const {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += lv6test::ColourDistance(At(x, y), rgb) > 60;
        return n;
    }
};
// The picture file, with the client and scroll noted under the key.
Picture PictureOf(const std::string& file, const Info& info, const std::string& key);

// The pixels of a rectangle of a picture (left, top, right, bottom), and
// how many differ between two such areas.
std::vector<QRgb> Area(const QImage& image, int left, int top, int right, int bottom);
int Differing(const std::vector<QRgb>& a, const std::vector<QRgb>& b);

// --- Scenarios ------------------------------------------------------------------

// A plain scenario of one screen, kWidth x kHeight, in the colour.
lv6write::TestScenario OneScreenScenario(QRgb rgb = kScreenRgb);
std::string FileUrl(const std::string& path);
QImage Filled(int width, int height, QRgb rgb);
// A picture media of the picture, which is saved at the path.
lv6write::TestMedia Media(std::uint16_t id, std::uint16_t kind, const std::string& path, const QImage& picture);
// A media of a file the test writes as it is.
lv6write::TestMedia FileMedia(std::uint16_t id, std::uint16_t kind, const std::string& name, const std::string& path,
                              const std::string& bytes);
// An object of screen 1, white where its media leaves it clear.
lv6write::TestObject Object(std::uint16_t id, std::uint16_t mediaId, const lv6write::TestRect& bounds);
// The editing tour's scene (edit_tour_scene.h): every kind the stage
// paints, on one screen, the pictures beside it in the folder; the
// scenario file.
std::string WriteEditScenario(const std::string& folder);

// --- Running a mode ----------------------------------------------------------------

// A copy of the shipped demonstration's folder in the folder, so that the
// preferences a tour writes beside the scenario stay out of the build; the
// copy's scenario file.
std::string CopyOfTheDemonstration(const std::string& folder);
// LV6_TOUR_DIR/<folder>, emptied.
std::string FreshTourFolder(const std::string& folder);
// The tour program run on the scenario under the virtual X server in the
// mode (none: the frame alone), its pictures and notes left in the folder
// `out`, the scene's corner awaited in the screen's colour; its status.
int RunEditTour(const std::string& xvfb, const std::string& file, const std::string& out, QRgb screen,
                const std::string& mode);

class PlayerEditTourSteps : public ::testing::Test {
protected:
    // edit_<name>.png with the client and scroll noted under <name>.
    Picture Shot(const std::string& name);
    std::vector<int> Ints(const std::string& key) { return edit_tour_test::Ints(info, key); }
    // The editing tour's scene written and the tour program run on it in
    // the mode under a virtual X server, into LV6_TOUR_DIR/<folder> (its
    // pictures <prefix><name>.png and its info file removed first); the
    // info read. The program's status; -1 without xvfb-run or xdotool.
    int RunSceneTour(const std::string& folder, const std::string& prefix, const std::vector<std::string>& names,
                     const std::string& mode, const std::string& infoName);
    // RunSceneTour, which must end well and leave each picture named; the
    // test skipped without xvfb-run or xdotool. The caller stops when
    // IsSkipped() or HasFatalFailure().
    void RunSceneTourWhole(const std::string& folder, const std::string& prefix, const std::vector<std::string>& names,
                           const std::string& mode, const std::string& infoName);
    // The same on a scenario file of the test's own, whose screen has that
    // colour.
    int RunTourOn(const std::string& file, QRgb screen, const std::string& folder, const std::string& prefix,
                  const std::vector<std::string>& names, const std::string& mode, const std::string& infoName);

    std::string out;
    Info info;
};

}  // namespace edit_tour_test
