// The player program in a real window under a virtual X server (skipped
// when xvfb-run or xdotool is missing) playing a screen with a styled RTF
// text object, whose link shows a hidden picture when clicked with the X
// server's test input, beside an HTML object showing a local page with a
// coloured table and a picture. The screen is saved before and after the
// click; the pictures stay in the build's tests/screenshots/player/
// rich_text_tour folder for a person to look at, and each is checked at
// known places, so a blank or broken window fails. And a screen with an
// HTML object whose page is missing, opened run after run: its first
// picture is the same each time.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/player/colour_distance.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "support/player/tour_marks.h"
#include "support/own_folders.h"
#include "support/xvfb.h"

// Its own namespace: the tours' checks are compiled as one batch.
namespace rich_text_tour_test {

namespace rich_text_tour_test {
namespace {

// Window coordinates of the scene's objects (top, left, bottom, right).
constexpr lv6test::TestRect kText{40, 40, 330, 340};
constexpr lv6test::TestRect kTarget{360, 40, 440, 200};
constexpr lv6test::TestRect kPage{40, 370, 330, 610};
// The link is the second line of the text, under a 20-point title; the
// click lands on its first word.
constexpr int kLinkH = kText.left + 40;
constexpr int kLinkV = kText.top + 46;

constexpr QRgb kBackgroundRgb = 0xE4E9F0;
constexpr QRgb kTextBackRgb = 0xFFF8E1;
constexpr QRgb kTargetRgb = 0xD03A2F;
constexpr QRgb kTableRgb = 0x2060C0;
constexpr QRgb kPictureRgb = 0x30A050;
constexpr QRgb kHighlightRgb = 0xFFD54F;
constexpr QRgb kTitleRgb = 0x9A1F1F;
constexpr QRgb kLinkRgb = 0x1F4E9A;

constexpr const char* kLinkText = "Afficher la cible";

lv6test::TestColor Wide(QRgb rgb) {
    const auto wide = [](int c) { return static_cast<std::uint16_t>(c * 0x101); };
    return {wide(qRed(rgb)), wide(qGreen(rgb)), wide(qBlue(rgb))};
}

std::string FileUrl(const std::string& path) { return "file:///C:" + path + "###"; }

std::string RtfColor(QRgb rgb) {
    return "\\red" + std::to_string(qRed(rgb)) + "\\green" + std::to_string(qGreen(rgb)) + "\\blue" +
           std::to_string(qBlue(rgb)) + ";";
}

// A title in dark red, the link in the media's link style (bold and
// underlined) in blue, then prose with a highlighted phrase.
std::string TextRtf() {
    return std::string("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}\n") +
           "{\\colortbl ;" + RtfColor(kTitleRgb) + RtfColor(kLinkRgb) + RtfColor(kHighlightRgb) + "}\n" +
           "{\\info{\\title Banc}}\n"
           "\\pard\\sa0\\qc\\b\\cf1\\fs40 Banc d'essai du bras\\par\n"
           "\\pard\\sa120\\ql\\plain\\fs32{\\b\\ul\\cf2 " + kLinkText + "}\\par\n"
           "\\pard\\sa120\\qj\\plain\\fs22 Le bras motoris\\'e9 suit sa consigne de position. "
           "{\\highlight3 Un clic sur le lien} affiche la cible rouge sous ce texte, "
           "sans quitter l\\rquote \\'e9cran.\\par\n"
           "{\\i Les r\\'e9glages du gain se font dans la fen\\'eatre des consignes.}\\par\n}\n";
}

// A title bar of a coloured table, a picture and some text.
std::string PageHtml() {
    return "<html><head><meta charset=\"windows-1252\"><title>Page</title></head>"
           "<body style=\"background-color:#ffffff; margin:0\">"
           "<table width=\"100%\" cellpadding=\"10\" cellspacing=\"0\" bgcolor=\"#2060c0\">"
           "<tr><td><font color=\"#ffffff\"><b>Page locale</b></font></td></tr></table>"
           "<p><img src=\"Image.png\" width=\"96\" height=\"64\"></p>"
           "<p>Une page du dossier du sc\xE9nario.</p></body></html>";
}

// An HTML media named "Page" whose links are live.
lv6test::TestMedia HtmlPageMedia(std::uint16_t id, const std::string& location) {
    lv6test::TestMedia page;
    page.id = id;
    page.name = "Page";
    page.kind = 12;
    page.location = location;
    page.controller = 1;
    page.bounds = {0, 0, 128, 128};
    return page;
}

bool SaveFilled(const std::string& path, int width, int height, QRgb rgb) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(rgb));
    return image.save(QString::fromStdString(path));
}

void WriteRichTextScenario(const std::string& folder, const std::string& file) {
    std::ofstream(folder + "/texte.rtf", std::ios::binary) << TextRtf();
    std::ofstream(folder + "/page.html", std::ios::binary) << PageHtml();
    // The page names its picture in another case than the file's.
    ASSERT_TRUE(SaveFilled(folder + "/image.png", 96, 64, kPictureRgb));
    ASSERT_TRUE(SaveFilled(folder + "/cible.png", 160, 80, kTargetRgb));

    lv6test::TestScenario s;
    s.width = 640;
    s.height = 480;
    s.header.startScreen = 1;
    lv6test::TestMedia text;
    text.id = 1;
    text.name = "Texte";
    text.kind = 2;
    text.location = FileUrl(folder + "/texte.rtf");
    text.controller = 1;  // hypertext
    text.value = 1;       // link style: bold and underlined
    lv6test::TestMedia target;
    target.id = 2;
    target.name = "Cible";
    target.kind = 1;
    target.location = FileUrl(folder + "/cible.png");
    target.bounds = {0, 0, 80, 160};
    s.media = {text, target, HtmlPageMedia(3, FileUrl(folder + "/page.html"))};
    lv6test::AddOneScreen(s, Wide(kBackgroundRgb));
    lv6test::TestObject textObject = lv6test::ObjectOnScreen(1, "Texte", 1, kText);
    textObject.backColor = Wide(kTextBackRgb);
    lv6test::TestObject targetObject = lv6test::ObjectOnScreen(2, "Cible", 2, kTarget);
    targetObject.hidden = 1;
    s.objects = {textObject, targetObject, lv6test::ObjectOnScreen(3, "Page", 3, kPage)};
    // The link's text is the name of the event its click posts for the
    // text object.
    lv6test::TestCommand show;
    show.name = "Montrer la cible";
    show.type = 4;
    show.id = 1;
    show.scope = 1;  // the text object's
    show.ownerId = 1;
    show.trigger = 26;
    show.eventName = kLinkText;
    show.params = {1, 2, 0, 0, 0, 0, 0, 0, 0};
    s.commands = {show};
    std::ofstream(folder + "/" + file, std::ios::binary) << lv6test::PackedScenarioBytes(s);
}

struct Shot {
    QImage image;
    int left = 0;
    int top = 0;
    QRgb At(int h, int v) const { return image.pixel(left + h, top + v) & 0xFFFFFF; }
    QRgb Centre(const lv6test::TestRect& r) const { return At((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // Pixels of the window rectangle that pass the test.
    int Count(const lv6test::TestRect& r, const std::function<bool(QRgb)>& test) const {
        int n = 0;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) n += test(At(h, v)) ? 1 : 0;
        return n;
    }
    int CountNear(const lv6test::TestRect& r, QRgb rgb, int tolerance) const {
        return Count(r, [&](QRgb p) { return lv6test::ColourDistance(p, rgb) <= tolerance; });
    }
};

int Distance(QRgb a, QRgb b) { return lv6test::ColourDistance(a, b); }

// The screen before the click on the link (shot 0) and after it (shot 1),
// or why there are none.
struct TourShots {
    std::string skipReason;
    std::string failure;
    Shot shots[2];
};

TourShots RunTour() {
    TourShots tour;
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) {
        tour.skipReason = "xvfb-run is not installed";
        return tour;
    }
    if (testsupport::FindInPath("xdotool").empty()) {
        tour.skipReason = "xdotool is not installed";
        return tour;
    }
    lv6test::TempDir dir;
    WriteRichTextScenario(dir.path(), "texte.lvp");
    if (::testing::Test::HasFatalFailure()) {
        tour.failure = "the scenario could not be written";
        return tour;
    }
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/rich_text_tour";
    std::filesystem::create_directories(out);
    for (const char* name : {"rich_text_00.png", "rich_text_01.png", "client.txt"})
        std::filesystem::remove(out + "/" + name);
    // The tour waits for the text's and the page's backgrounds, and for
    // the target hidden, then shown by the click on the link.
    const auto centre = [](const lv6test::TestRect& r) { return std::pair{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    const std::vector<lv6test::Mark> shown = {{kText.right - 6, kText.bottom - 6, kTextBackRgb, 2},
                                              {kPage.right - 6, kPage.bottom - 6, 0xFFFFFF, 2}};
    lv6test::PictureMarks marks = {{0, shown}, {1, shown}};
    marks[0].push_back({centre(kTarget).first, centre(kTarget).second, kBackgroundRgb, 2});
    marks[1].push_back({centre(kTarget).first, centre(kTarget).second, kTargetRgb, 4});
    if (!lv6test::WriteMarks(dir.path() + "/marks.txt", marks)) {
        tour.failure = "the marks could not be written";
        return tour;
    }
    const int status = testsupport::RunUnderXvfb(
        xvfb, {LV6_RICH_TEXT_TOUR, dir.path() + "/texte.lvp", out, dir.path() + "/marks.txt", std::to_string(kLinkH),
               std::to_string(kLinkV)});
    if (status != 0) {
        tour.failure = "the tour ended with status " + std::to_string(status);
        return tour;
    }
    int left = -1, top = -1;
    std::ifstream(out + "/client.txt") >> left >> top;
    if (left < 0 || top < 0) {
        tour.failure = "the tour did not say where the window is";
        return tour;
    }
    for (int i = 0; i < 2; ++i) {
        const std::string name = out + "/rich_text_0" + std::to_string(i) + ".png";
        tour.shots[i].image = QImage(QString::fromStdString(name)).convertToFormat(QImage::Format_RGB32);
        tour.shots[i].left = left;
        tour.shots[i].top = top;
        if (tour.shots[i].image.isNull()) tour.failure = "no picture " + name;
    }
    return tour;
}

// The HTML object beside the text: its local page and the page's picture.
void CheckHtmlPage(const Shot* shots) {
    // Under the page's coloured table: its picture.
    const lv6test::TestRect pageTop{kPage.top, kPage.left, kPage.top + 40, kPage.right};
    const lv6test::TestRect pageBody{kPage.top + 30, kPage.left, kPage.bottom, kPage.right};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("rich_text_0" + std::to_string(i) + ".png");
        const Shot& shot = shots[i];
        EXPECT_LE(Distance(shot.At(kPage.left - 10, kPage.top + 10), kBackgroundRgb), 2);
        EXPECT_GE(shot.CountNear(pageTop, kTableRgb, 8), 1500) << "the page's table";
        EXPECT_GE(shot.CountNear(pageBody, kPictureRgb, 8), 96 * 64 * 9 / 10) << "the page's picture";
        EXPECT_LE(Distance(shot.At(kPage.right - 6, kPage.bottom - 6), 0xFFFFFF), 2) << "the page's background";
    }
}

// The tour runs once, when the test needs it.
class PlayerRichTextTour : public ::testing::Test {
protected:
    // Skips or fails the test when there are no pictures.
    void TakeShots() {
        static const TourShots tour = RunTour();
        if (!tour.skipReason.empty()) GTEST_SKIP() << tour.skipReason;
        ASSERT_TRUE(tour.failure.empty()) << tour.failure;
        shots_ = tour.shots;
    }
    const Shot* shots_ = nullptr;
};

// One test: the tour writes its pictures into one folder, which two
// processes of the suite would share.
TEST_F(PlayerRichTextTour, TheStyledTextAndTheHtmlPageShowAndTheLinkShowsThePicture) {
    TakeShots();
    if (IsSkipped() || HasFatalFailure()) return;
    // Bands of the text: the title, the link's line, the prose below.
    const lv6test::TestRect titleBand{kText.top, kText.left, kText.top + 36, kText.right};
    const lv6test::TestRect linkBand{kText.top + 34, kText.left, kText.top + 74, kText.left + 200};
    const lv6test::TestRect proseBand{kText.top + 74, kText.left, kText.bottom - 20, kText.right};
    const auto reddish = [](QRgb p) { return qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60; };
    const auto bluish = [](QRgb p) { return qBlue(p) > qRed(p) + 60 && qBlue(p) > 100; };
    const auto dark = [](QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("rich_text_0" + std::to_string(i) + ".png");
        const Shot& shot = shots_[i];
        EXPECT_LE(Distance(shot.At(10, 10), kBackgroundRgb), 2) << std::hex << shot.At(10, 10);
        EXPECT_LE(Distance(shot.At(kText.right + 10, kText.top + 10), kBackgroundRgb), 2);
        EXPECT_LE(Distance(shot.At(kText.right - 6, kText.bottom - 6), kTextBackRgb), 2)
            << "the text's own background: " << std::hex << shot.At(kText.right - 6, kText.bottom - 6);
        EXPECT_LE(Distance(shot.At(kText.left + 5, kText.bottom - 5), kTextBackRgb), 2);
        EXPECT_GE(shot.Count(titleBand, reddish), 60) << "the dark red title";
        EXPECT_GE(shot.Count(linkBand, bluish), 40) << "the blue link";
        EXPECT_GE(shot.CountNear(proseBand, kHighlightRgb, 8), 200) << "the highlighted phrase";
        EXPECT_GE(shot.Count(proseBand, dark), 200) << "the prose";
    }
    EXPECT_LE(Distance(shots_[0].Centre(kTarget), kBackgroundRgb), 2) << "the target is hidden before the click";
    EXPECT_LE(Distance(shots_[1].Centre(kTarget), kTargetRgb), 4) << "the click on the link shows the target";
    EXPECT_GE(shots_[1].CountNear(kTarget, kTargetRgb, 4), 150 * 70);
    CheckHtmlPage(shots_);
}

// --- The first picture of a screen with an HTML object -------------------------

// A scenario that shows its load progress, so that the player window is
// made right after the progress window is gone, with an HTML object whose
// page is missing beside a coloured object.
constexpr lv6test::TestRect kMissingPage{60, 300, 420, 600};
constexpr lv6test::TestRect kBeside{60, 40, 200, 240};
constexpr QRgb kPaneBackgroundRgb = 0x336699;
constexpr QRgb kBesideRgb = 0xD03A2F;

void WriteMissingPageScenario(const std::string& path, const std::string& folder) {
    lv6test::TestScenario s;
    s.header.startScreen = 1;
    s.header.showProgress = 1;
    s.media = {HtmlPageMedia(1, FileUrl(folder + "/absente.html"))};
    lv6test::AddOneScreen(s, Wide(kPaneBackgroundRgb));
    lv6test::TestObject beside = lv6test::ObjectOnScreen(2, "Cadre", 65535, kBeside);
    beside.backColor = Wide(kBesideRgb);
    s.objects = {lv6test::ObjectOnScreen(1, "Page", 1, kMissingPage), beside};
    std::ofstream(path, std::ios::binary) << lv6test::PackedScenarioBytes(s);
}

// The player opens the same screen run after run: each time the missing
// page's pane shows empty over its object, and every run's picture is the
// first one's, pixel for pixel.
TEST(PlayerHtmlPaneTour, TheFirstPictureOfAScreenWithAnHtmlObjectIsTheSameRunAfterRun) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    const std::string scenario = dir / "page.lvp";
    WriteMissingPageScenario(scenario, dir.path());
    const auto centre = [](const lv6test::TestRect& r) {
        return std::pair{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    // The tour waits for the pane, its surroundings and the object beside it.
    const lv6test::PictureMarks marks = {{0,
                                          {{centre(kMissingPage).first, centre(kMissingPage).second, 0xFFFFFF, 2},
                                           {kMissingPage.left + 4, kMissingPage.bottom - 4, 0xFFFFFF, 2},
                                           {kMissingPage.left - 10, kMissingPage.top + 10, kPaneBackgroundRgb, 2},
                                           {centre(kBeside).first, centre(kBeside).second, kBesideRgb, 2}}}};
    ASSERT_TRUE(lv6test::WriteMarks(dir / "marks.txt", marks));

    constexpr int kRuns = 8;
    QImage first;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string name = "html_pane_0" + std::to_string(run);
        const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/" + name + "_tour";
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        ASSERT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_RICH_TEXT_TOUR, scenario, out, dir / "marks.txt"}), 0)
            << "the screen did not show its pane";
        int left = -1, top = -1;
        std::ifstream(out + "/client.txt") >> left >> top;
        ASSERT_GE(left, 0);
        ASSERT_GE(top, 0);
        const QImage shot =
            QImage(QString::fromStdString(out + "/" + name + "_00.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shot.isNull());
        const QImage client = shot.copy(left, top, 640, 480);
        if (run == 0) {
            first = client;
            continue;
        }
        int differ = 0;
        for (int v = 0; v < client.height(); ++v)
            for (int h = 0; h < client.width(); ++h) differ += client.pixel(h, v) != first.pixel(h, v);
        EXPECT_EQ(differ, 0) << "pixels unlike the first run's";
    }
}

}  // namespace
}  // namespace rich_text_tour_test

}  // namespace rich_text_tour_test
