// A host of the player library playing a plain and an XML scenario in a
// real window under a virtual X server (skipped when xvfb-run is missing),
// each loaded through the easy loading entry point. The pictures stay in
// the build's tests/screenshots/player/host_tour folder; they are checked
// at known places, so a blank or broken window fails.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/player/colour_distance.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "support/own_folders.h"
#include "support/xvfb.h"

// Its own namespace: the tours' checks are compiled as one batch.
namespace scenario_host_tour_test {

namespace scenario_host_tour_test {
namespace {

// Colours are 0xRRGGBB. The XML scene spells this one in decimal as 42,111,151 (0x2A, 0x6F, 0x97),
// so the two must change together.
constexpr std::uint32_t kBackground = 0x2A6F97;
constexpr std::uint32_t kRed = 0xD03030;
constexpr std::uint32_t kGreen = 0x30B050;
// Fields run top, left, bottom, right, so red is 120 wide and 80 high. The 50 columns between its
// right edge (150) and the green left edge (200) stay background, which the probes beside the
// pictures rely on.
constexpr lv6write::TestRect kRedRect{40, 30, 120, 150};     // top, left, bottom, right
constexpr lv6write::TestRect kGreenRect{100, 200, 220, 300};

// Saves a one-colour PNG of the rectangle's size and returns a media record pointing at it. The
// plain scenario uses the record; the XML writer wants only the file and drops it.
lv6write::TestMedia Picture(const std::string& folder, std::uint16_t id, const char* name, std::uint32_t rgb,
                            const lv6write::TestRect& r) {
    QImage picture(r.right - r.left, r.bottom - r.top, QImage::Format_RGB32);
    picture.fill(QColor(QRgb(rgb)));
    const std::string path = folder + "/" + name + ".png";
    // EXPECT, because ASSERT cannot be used in a function that returns a value. The tests look at
    // HasFailure() before they start the host.
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    lv6write::TestMedia m;
    m.id = id;
    m.name = name;
    m.kind = 1;
    m.location = "file:///C:" + path + "###";
    // Same top, left, bottom, right order, moved to the origin: red gives 0, 0, 80, 120.
    m.bounds = {0, 0, static_cast<std::int16_t>(r.bottom - r.top), static_cast<std::int16_t>(r.right - r.left)};
    return m;
}

// The object takes the media with its own id, so object 1 shows media 1; the ids given to Picture
// and here must stay paired.
lv6write::TestObject PictureObject(std::uint16_t id, const char* name, const lv6write::TestRect& r) {
    lv6write::TestObject o;
    o.id = id;
    o.name = name;
    o.ownerId = 1;
    o.mediaId = id;
    o.bounds = r;
    o.blend = 0;
    return o;
}

// A plain file as an older authoring tool left it: version 5001, its
// lists in their older forms, two pictures on one screen.
std::string WritePlainScenario(const std::string& folder) {
    lv6write::TestScenario s;
    s.header.version = 5001;
    s.header.playerDocument = 1;
    s.header.startScreen = 1;
    // The XML text repeats 360 by 260, and the bottom right probe at 355,255 lies just inside it.
    s.width = 360;
    s.height = 260;
    s.depth = 32;
    s.media = {Picture(folder, 1, "red", kRed, kRedRect), Picture(folder, 2, "green", kGreen, kGreenRect)};
    lv6test::AddOneScreen(s, lv6write::WideColor(kBackground));
    s.objects = {PictureObject(1, "Rouge", kRedRect), PictureObject(2, "Vert", kGreenRect)};
    const std::string path = folder + "/host_plain.lv5";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // path is handed to the host.
    std::ofstream(path, std::ios::binary) << lv6write::PlainScenarioBytes(s);
    return path;
}

int Centre(int a, int b) { return (a + b) / 2; }

// The XML form of the same scene: the pictures under "Data" beside it.
std::string WriteXmlScenario(const std::string& folder) {
    const std::string data = folder + "/Data";
    // The folder must exist before Picture saves into it, since saving an image does not create
    // folders.
    std::filesystem::create_directories(data);
    Picture(data, 1, "red", kRed, kRedRect);
    Picture(data, 2, "green", kGreen, kGreenRect);
    // The XML wants left, top, right, bottom, not the order of TestRect: red becomes
    // "30,40,150,120".
    const auto rect = [](const lv6write::TestRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    };
    // The file name is built from the media name, so it must equal the name given to Picture
    // above. An object refers to its media by that same name, not by an id.
    const auto media = [&](const char* name, const lv6write::TestRect& r) {
        return std::string("<media><name>") + name + "</name><type>image</type><fileName>" + name +
               ".png</fileName><hSize>" + std::to_string(r.right - r.left) + "</hSize><vSize>" +
               std::to_string(r.bottom - r.top) + "</vSize></media>";
    };
    const auto object = [&](const char* name, const char* picture, const lv6write::TestRect& r) {
        return std::string("<object><name>") + name + "</name><where>inScreen</where><rectangle>" + rect(r) +
               "</rectangle><useMedia>" + picture + "</useMedia><ink>0</ink></object>";
    };
    const std::string path = folder + "/host_scene.xml";
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<scenario>\n"
        << "<scenarioGlobals><hSize>360</hSize><vSize>260</vSize><colors>32</colors></scenarioGlobals>\n"
        << media("red", kRedRect) << "\n"
        << media("green", kGreenRect) << "\n"
        << "<sequence><name>Suite</name></sequence>\n"
        << "<screen><name>Ecran</name><backColor>42,111,151</backColor></screen>\n"
        << object("Rouge", "red", kRedRect) << "\n"
        << object("Vert", "green", kGreenRect) << "\n"
        << "</scenario>\n";
    return path;
}

class PlayerScenarioHostTour : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so PlayAndCheck can count on a found
        // xvfb-run.
        xvfb_ = testsupport::FindInPath("xvfb-run");
        if (xvfb_.empty()) GTEST_SKIP() << "xvfb-run is not installed";
        // The snapshot files of the run go to the test's folder.
        ::setenv("XDG_CONFIG_HOME", dir.MakeFolder("config").c_str(), 1);
    }

    // Plays the scenario in the host and checks the picture of its window.
    void PlayAndCheck(const std::string& name, const std::string& scenario, bool xml) {
        const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/host_tour";
        std::filesystem::create_directories(out);
        // Results of an earlier run are removed first, so an old picture cannot pass for the new
        // one.
        std::filesystem::remove(out + "/" + name + ".png");
        std::filesystem::remove(out + "/" + name + ".txt");
        // The order is the host's command line: library, output folder, then name, scenario and
        // flag. A nonzero exit means a scenario did not load or a picture was not saved, and there
        // is nothing to compare.
        ASSERT_EQ(testsupport::RunUnderXvfb(xvfb_, {LV6_HOST_TOUR, LV6_PLAYER_LIBRARY, out, name, scenario,
                                                     xml ? "1" : "0"}),
                  0);
        // A missing or empty text file leaves both at -1, which the two checks below reject.
        int left = -1, top = -1;
        std::ifstream(out + "/" + name + ".txt") >> left >> top;
        ASSERT_GE(left, 0);
        ASSERT_GE(top, 0);
        const QImage image =
            QImage(QString::fromStdString(out + "/" + name + ".png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        // The picture is of the screen, so scene coordinates are shifted by the window's content
        // origin: with the origin at 40,40, scene point 4,4 is read at 44,44. The mask drops the
        // alpha byte.
        const auto at = [&](int h, int v) { return image.pixel(left + h, top + v) & 0xFFFFFF; };
        struct Look {
            int h, v;
            std::uint32_t rgb;
            const char* what;
        };
        // Points inside and just outside the edges catch a shifted or scaled picture, not only a
        // missing one. Red is probed at its centre 90,80, at its corner 31,41 and outside at
        // 28,45; green at 250,160, at 298,218 and outside at 302,215.
        const Look looks[] = {
            {4, 4, kBackground, "the background, top left"},
            {355, 255, kBackground, "the background, bottom right"},
            {Centre(kRedRect.left, kRedRect.right), Centre(kRedRect.top, kRedRect.bottom), kRed, "the red picture"},
            {kRedRect.left + 1, kRedRect.top + 1, kRed, "the red picture's corner"},
            {kRedRect.left - 2, kRedRect.top + 5, kBackground, "left of the red picture"},
            {Centre(kGreenRect.left, kGreenRect.right), Centre(kGreenRect.top, kGreenRect.bottom), kGreen,
             "the green picture"},
            {kGreenRect.right - 2, kGreenRect.bottom - 2, kGreen, "the green picture's corner"},
            {kGreenRect.right + 2, kGreenRect.bottom - 5, kBackground, "right of the green picture"},
        };
        // EXPECT lets the remaining points be reported after one fails; a distance of up to 6 is
        // accepted as the same colour.
        for (const Look& l : looks)
            EXPECT_LE(lv6test::ColourDistance(at(l.h, l.v), l.rgb), 6)
                << l.what << " at " << l.h << "," << l.v << ": " << std::hex << at(l.h, l.v);
    }

    lv6test::TempDir dir;

private:
    std::string xvfb_;
};

TEST_F(PlayerScenarioHostTour, AHostOfTheLibraryPlaysAPlainScenarioInARealWindow) {
    const std::string scenario = WritePlainScenario(dir.path());
    // The writers record failures without stopping, so a scene whose pictures were not saved ends
    // here instead of reaching the host.
    ASSERT_FALSE(HasFailure());
    PlayAndCheck("plain", scenario, false);
}

TEST_F(PlayerScenarioHostTour, AHostOfTheLibraryPlaysAnXmlScenarioInARealWindow) {
    const std::string scenario = WriteXmlScenario(dir.path());
    ASSERT_FALSE(HasFailure());
    PlayAndCheck("xml", scenario, true);
}

}  // namespace
}  // namespace scenario_host_tour_test

}  // namespace scenario_host_tour_test
