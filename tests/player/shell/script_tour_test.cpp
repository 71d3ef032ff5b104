// The demonstration scenario of the script statements in the player
// program's real window under a virtual X server (skipped when xvfb-run or
// xdotool is missing): every button clicked in turn with the X server's
// test input and the screen saved after each click. The pictures stay in
// the build's tests/screenshots/player/script_tour folder for a person to
// look at; each is checked at known places, so a blank or broken window
// fails. And a scenario with a command on each key, typed through the X
// server (keys_tour).

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "player/data/tools/script_demo/script_demo_maker.h"
#include "support/player/colour_distance.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "support/player/tour_marks.h"
#include "support/own_folders.h"
#include "support/xvfb.h"

// Its own namespace: the tours' checks are compiled as one batch.
namespace script_tour_test {

namespace script_tour_test {
namespace {

using lv6demo::DemoButton;

struct Look {
    int h, v;
    std::uint32_t rgb;
    const char* what;
};

// A place that must not show a colour: what a script makes there has no
// colour of the scenario's own.
struct NotLook {
    int h, v;
    std::uint32_t rgb;
    const char* what;
};

struct TourStep {
    DemoButton button;
    std::vector<Look> looks;
    std::vector<NotLook> notLooks;
};

int Centre(int a, int b) { return (a + b) / 2; }

std::vector<Look> ButtonLooks(std::initializer_list<DemoButton> buttons) {
    std::vector<Look> looks;
    for (const DemoButton b : buttons) {
        const lv6write::TestRect r = lv6demo::ButtonRect(b);
        looks.push_back({r.left, Centre(r.top, r.bottom), lv6demo::kButtonFrame, lv6demo::ButtonLabel(b)});
        looks.push_back({r.left + 3, r.top + 3, lv6demo::kButtonColor, lv6demo::ButtonLabel(b)});
    }
    return looks;
}

std::vector<Look> Joined(std::vector<Look> a, const std::vector<Look>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string PictureName(int n) {
    const std::string number = std::to_string(n);
    return "script_" + std::string(number.size() < 2 ? 2 - number.size() : 0, '0') + number + ".png";
}

TEST(PlayerScriptTour, EveryButtonOfTheDemonstrationChangesTheRealWindow) {
    using namespace lv6demo;
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    std::string error;
    ASSERT_TRUE(WriteScriptDemo(dir.path(), error)) << error;

    const int tileH = Centre(kTileHome.left, kTileHome.right);
    const int tileV = Centre(kTileHome.top, kTileHome.bottom);
    const int movedH = kTileMovedLeft + 30;
    const auto lampH = [](int k) { return Centre(kLampRects[k].left, kLampRects[k].right); };
    const int lampV = Centre(kLampRects[0].top, kLampRects[0].bottom);
    const auto lamps = [&](bool a, bool b, bool c) {
        const bool lit[3] = {a, b, c};
        std::vector<Look> looks;
        for (int k = 0; k < 3; ++k) looks.push_back({lampH(k), lampV, lit[k] ? kLampColor : kSocketColor, "a lamp"});
        return looks;
    };
    const int boxH = Centre(kBoxRect.left, kBoxRect.right);
    const int boxV = Centre(kBoxRect.top, kBoxRect.bottom);
    const int copyH = Centre(kBoxCopyRect.left, kBoxCopyRect.right);

    const std::vector<Look> objects =
        Joined({{5, 5, kObjectsBackground, "the background of Objects"}, {35, 440, kObjectsStage, "its stage"}},
               ButtonLooks({DemoButton::HideTile, DemoButton::ShowTile, DemoButton::MoveTile, DemoButton::SlideTile,
                            DemoButton::NextLamp, DemoButton::NextScreen}));
    const std::vector<Look> screens =
        Joined({{5, 5, kScreensBackground, "the background of Screens"}, {35, 440, kScreensStage, "its stage"}},
               ButtonLooks({DemoButton::MakeBox, DemoButton::CopyBox, DemoButton::DeleteBoxes,
                            DemoButton::MakeScreen, DemoButton::Drawing, DemoButton::Back}));
    const std::vector<Look> drawing =
        Joined({{5, 5, kDrawingBackground, "the background of Drawing"}, {35, 440, kDrawingStage, "its stage"}},
               ButtonLooks({DemoButton::DrawInPicture, DemoButton::DrawOnWindow, DemoButton::SaveWindow,
                            DemoButton::DrawingBack}));
    const Look canvasRect{kCanvasRect.left + (kPictureRect.left + kPictureRect.right) / 2,
                          kCanvasRect.top + (kPictureRect.top + kPictureRect.bottom) / 2, kPictureRectColor,
                          "the rectangle painted in the canvas"};
    const Look pixelLine{kCanvasRect.left + 60, kCanvasRect.top + kPixelLineRow, kPixelLineColor,
                         "the line of pixels in the canvas"};
    const Look penLine{kPenLine.left + 100, kPenLine.top + 2, kPenLineColor, "the pen's line on the window"};
    const Look penOval{(kPenOval.left + kPenOval.right) / 2, (kPenOval.top + kPenOval.bottom) / 2, kPenOvalColor,
                       "the oval on the window"};
    const Look tileHome{tileH, tileV, kTileColor, "the tile at home"};
    const Look noTileHome{tileH, tileV, kObjectsStage, "no tile at home"};
    const Look tileMoved{movedH, tileV, kTileColor, "the moved tile"};
    const Look noTileMoved{movedH, tileV, kObjectsStage, "no moved tile"};

    const std::vector<Look> start = Joined(Joined(objects, {tileHome}), lamps(false, false, false));
    const std::vector<TourStep> steps = {
        {DemoButton::HideTile, Joined(objects, {noTileHome}), {}},
        {DemoButton::ShowTile, Joined(objects, {tileHome}), {}},
        {DemoButton::MoveTile, Joined(objects, {tileMoved, noTileHome}), {}},
        {DemoButton::SlideTile, Joined(objects, {tileHome, noTileMoved}), {}},
        {DemoButton::NextLamp, lamps(true, false, false), {}},
        {DemoButton::NextLamp, lamps(true, true, false), {}},
        {DemoButton::NextLamp, lamps(true, true, true), {}},
        {DemoButton::NextLamp, lamps(true, false, false), {}},
        {DemoButton::NextScreen, screens, {}},
        {DemoButton::MakeBox, Joined(screens, {{boxH, boxV, kBoxColor, "the box"}}), {}},
        {DemoButton::CopyBox,
         Joined(screens, {{boxH, boxV, kBoxColor, "the box"}, {copyH, boxV, kBoxColor, "its copy"}}), {}},
        {DemoButton::DeleteBoxes,
         Joined(screens, {{boxH, boxV, kScreensStage, "no box"}, {copyH, boxV, kScreensStage, "no copy"}}), {}},
        {DemoButton::MakeScreen, ButtonLooks({DemoButton::Back}),
         {{5, 5, kScreensBackground, "the made screen is not Screens"}}},
        {DemoButton::Back, screens, {}},
        {DemoButton::Drawing, Joined(drawing, {{canvasRect.h, canvasRect.v, kCanvasColor, "a blank canvas"}}),
         {}},
        {DemoButton::DrawInPicture, Joined(drawing, {canvasRect, pixelLine}), {}},
        {DemoButton::DrawOnWindow, Joined(drawing, {canvasRect, pixelLine, penLine, penOval}), {}},
        {DemoButton::SaveWindow, Joined(drawing, {canvasRect, pixelLine, penLine, penOval}), {}},
        {DemoButton::DrawingBack, screens, {}},
        // A screen keeps the state its objects were left in.
        {DemoButton::Back, Joined(Joined(objects, {tileHome}), lamps(true, false, false)), {}},
    };

    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/script_tour";
    std::filesystem::create_directories(out);
    for (int i = 0; i <= static_cast<int>(steps.size()); ++i) std::filesystem::remove(out + "/" + PictureName(i));
    std::filesystem::remove(out + "/client.txt");

    // The tour waits for each picture's looks before saving it.
    lv6test::PictureMarks marks;
    const auto addMarks = [&](int n, const std::vector<Look>& looks, const std::vector<NotLook>& notLooks) {
        for (const Look& l : looks) marks[n].push_back({l.h, l.v, l.rgb, 6, false});
        for (const NotLook& l : notLooks) marks[n].push_back({l.h, l.v, l.rgb, 20, true});
    };
    addMarks(0, start, {});
    for (std::size_t i = 0; i < steps.size(); ++i) addMarks(static_cast<int>(i + 1), steps[i].looks, steps[i].notLooks);
    ASSERT_TRUE(lv6test::WriteMarks(dir.path() + "/marks.txt", marks));
    std::vector<std::string> command = {LV6_SCRIPT_TOUR, dir.path() + "/" + kScenarioFileName, out,
                                        dir.path() + "/marks.txt"};
    for (const TourStep& s : steps) {
        const lv6write::TestRect r = ButtonRect(s.button);
        command.push_back(std::to_string(r.left + 4));
        command.push_back(std::to_string(r.top + 4));
    }
    ASSERT_EQ(testsupport::RunUnderXvfb(xvfb, command), 0);

    int left = -1, top = -1;
    std::ifstream(out + "/client.txt") >> left >> top;
    ASSERT_GE(left, 0);
    ASSERT_GE(top, 0);
    const auto check = [&](int n, const std::vector<Look>& looks, const std::vector<NotLook>& notLooks) {
        SCOPED_TRACE(PictureName(n));
        const QImage image =
            QImage(QString::fromStdString(out + "/" + PictureName(n))).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        const auto at = [&](int h, int v) { return image.pixel(left + h, top + v) & 0xFFFFFF; };
        for (const Look& l : looks)
            EXPECT_LE(lv6test::ColourDistance(at(l.h, l.v), l.rgb), 6)
                << l.what << " at " << l.h << "," << l.v << ": " << std::hex << at(l.h, l.v);
        for (const NotLook& l : notLooks)
            EXPECT_GT(lv6test::ColourDistance(at(l.h, l.v), l.rgb), 20) << l.what << " at " << l.h << "," << l.v;
    };
    check(0, start, {});
    int saved = -1;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(ButtonLabel(steps[i].button));
        check(static_cast<int>(i + 1), steps[i].looks, steps[i].notLooks);
        if (steps[i].button == DemoButton::SaveWindow) saved = static_cast<int>(i + 1);
    }

    // The file "Save the window" wrote holds what the real window showed,
    // but for the note shown after it was written.
    ASSERT_GE(saved, 0);
    const QImage file = QImage(QString::fromStdString(dir.path() + "/" + kDrawingFileName)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(file.width(), kSceneWidth);
    ASSERT_EQ(file.height(), kSceneHeight);
    const QImage window =
        QImage(QString::fromStdString(out + "/" + PictureName(saved))).convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int v = 0; v < kSavedNoteRect.top; v += 2)
        for (int h = 0; h < kSceneWidth; h += 2)
            if (lv6test::ColourDistance(file.pixel(h, v) & 0xFFFFFF, window.pixel(left + h, top + v) & 0xFFFFFF) > 6)
                ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_LE(lv6test::ColourDistance(file.pixel(penOval.h, penOval.v) & 0xFFFFFF, kPenOvalColor), 6);
}

// A key typed and the event it must post (Windows-1252).
struct Key {
    const char* typed;  // xdotool's name
    const char* event;
};

constexpr QRgb kKeysBackground = 0x304050, kKeySquare = 0xF0C020, kBackdropRgb = 0x6A3C8C;

// A scenario with a command on each key's event: each shows or hides its
// own square (hidden at the start), in rows of ten; `places` gets each
// square's rectangle. With `backdrop` the header asks for the backdrop, in
// its own colour.
std::string WriteKeysScenario(const std::string& folder, const std::vector<Key>& keys,
                              std::vector<lv6write::TestRect>& places, bool backdrop = false) {
    QImage square(20, 20, QImage::Format_RGB32);
    square.fill(QColor(kKeySquare));
    EXPECT_TRUE(square.save(QString::fromStdString(folder + "/square.png")));
    lv6write::TestScenario s;
    s.width = 320;
    s.height = 140;
    s.header.startScreen = 1;
    s.header.framedWindow = backdrop ? 1 : 0;
    s.header.windowColor = lv6write::WideColor(kBackdropRgb);
    lv6test::AddOneScreen(s, lv6write::WideColor(kKeysBackground));
    lv6write::TestMedia media;
    media.id = 1;
    media.name = "Square";
    media.kind = 1;
    media.location = "file:///C:" + folder + "/square.png###";
    media.bounds = {0, 0, 20, 20};
    s.media = {media};
    places.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto id = static_cast<std::uint16_t>(i + 1);
        const int left = 10 + static_cast<int>(i % 10) * 30, top = 10 + static_cast<int>(i / 10) * 30;
        places.push_back(lv6write::TestRect{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
                                            static_cast<std::int16_t>(top + 20), static_cast<std::int16_t>(left + 20)});
        lv6write::TestObject object = lv6test::ObjectOnScreen(id, "Square " + std::to_string(id), 1, places.back());
        object.hidden = 1;
        s.objects.push_back(object);
        lv6write::TestCommand toggle;
        toggle.name = std::string("On ") + keys[i].typed;
        toggle.type = 4;    // objectBasic
        toggle.id = id;
        toggle.scope = 3;   // the screen's
        toggle.ownerId = 1;
        toggle.trigger = 26;
        toggle.eventName = keys[i].event;
        toggle.params = {3, id, -1, 80, 0, 0, 0, 0, 0};  // show or hide the square
        s.commands.push_back(toggle);
    }
    // Always shown: the tour waits for a window that shows more than one
    // colour.
    s.objects.push_back(lv6test::ObjectOnScreen(200, "Shown", 1, lv6write::TestRect{110, 290, 130, 310}));
    const std::string file = folder + "/keys.lvp";
    std::ofstream(file, std::ios::binary) << lv6write::PackedScenarioBytes(s);
    return file;
}

std::string KeyWords(const std::vector<Key>& list) {
    std::string all;
    for (const Key& k : list) all += std::string(all.empty() ? "" : " ") + k.typed;
    return all;
}

// The marks of each picture (`shown`(square, picture)) for the tour, and
// each picture's squares checked at the places the scenario gave them.
class KeysTour {
public:
    KeysTour(std::string out, std::vector<lv6write::TestRect> places, int pictures,
             std::function<bool(std::size_t, int)> shown)
        : out_(std::move(out)), places_(std::move(places)), pictures_(pictures), shown_(std::move(shown)) {
        std::filesystem::create_directories(out_);
        for (int i = 0; i < pictures_; ++i) std::filesystem::remove(Picture(i));
    }
    // Marks of a picture besides the squares' (from the content's corner),
    // waited for and checked as theirs.
    void AddMarks(int picture, const std::vector<lv6test::Mark>& marks) {
        extra_[picture].insert(extra_[picture].end(), marks.begin(), marks.end());
    }
    bool WriteMarks(const std::string& file) const {
        lv6test::PictureMarks marks = extra_;
        for (int picture = 0; picture < pictures_; ++picture)
            for (std::size_t i = 0; i < places_.size(); ++i)
                marks[picture].push_back({Centre(places_[i].left, places_[i].right),
                                          Centre(places_[i].top, places_[i].bottom), kKeySquare, 20,
                                          !shown_(i, picture)});
        return lv6test::WriteMarks(file, marks);
    }
    void Check(const std::vector<Key>& keys) const {
        int left = -1, top = -1;
        std::ifstream(out_ + "/client.txt") >> left >> top;
        ASSERT_GE(left, 0);
        for (int picture = 0; picture < pictures_; ++picture) {
            SCOPED_TRACE(picture);
            const QImage image = QImage(QString::fromStdString(Picture(picture))).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(image.isNull());
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const QRgb at = image.pixel(left + Centre(places_[i].left, places_[i].right),
                                            top + Centre(places_[i].top, places_[i].bottom)) & 0xFFFFFF;
                EXPECT_EQ(lv6test::ColourDistance(at, kKeySquare) <= 20, shown_(i, picture))
                    << keys[i].typed << ": " << std::hex << at;
            }
            const auto extra = extra_.find(picture);
            if (extra == extra_.end()) continue;
            for (const lv6test::Mark& m : extra->second) {
                const QRgb at = image.valid(left + m.h, top + m.v) ? image.pixel(left + m.h, top + m.v) & 0xFFFFFF : 0;
                EXPECT_EQ(lv6test::ColourDistance(at, m.rgb) <= m.tolerance, !m.absent)
                    << (m.absent ? "not " : "") << std::hex << m.rgb << " at " << std::dec << m.h << "," << m.v
                    << ": " << std::hex << at;
            }
        }
    }
    std::string Picture(int n) const {
        const std::string name = out_.substr(out_.find_last_of('/') + 1);
        return out_ + "/" + name.substr(0, name.size() - 5) + "_0" + std::to_string(n) + ".png";
    }

private:
    std::string out_;
    std::vector<lv6write::TestRect> places_;
    int pictures_;
    std::function<bool(std::size_t, int)> shown_;
    lv6test::PictureMarks extra_;
};

// A scenario with a command on each key, typed through the X server: each
// command shows or hides its own square, so that a key taken for another
// (a typed "%" for the left arrow, F1 for "p") leaves a square out or adds
// one. First the characters whose codes are named keys', then the named
// keys, then Shift+P and the keypad's left arrow, which hide two squares
// again.
TEST(PlayerScriptTour, EachKeyAsTypedRunsItsOwnCommand) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    const std::vector<Key> characters = {
        {"percent", "Key-%"}, {"ampersand", "Key-&"}, {"apostrophe", "Key-'"}, {"parenleft", "Key-("},
        {"minus", "Key--"},   {"period", "Key-."},    {"dollar", "Key-$"},     {"numbersign", "Key-#"},
        {"exclam", "Key-!"},  {"p", "Key-P"},         {"a", "Key-A"},          {"eacute", "Key-\xE9"},
        {"KP_Multiply", "Key-*"}, {"KP_Add", "Key-+"},
    };
    std::vector<Key> named = {{"Left", "Left arrow"}, {"Up", "Up arrow"}, {"Right", "Right arrow"},
                              {"Down", "Down arrow"}, {"Insert", "Insert"}, {"Delete", "Delete"},
                              {"Home", "Home"},       {"End", "End"},       {"Prior", "Page up"},
                              {"Next", "Page down"},  {"Tab", "Tab"},       {"Return", "Return"}};
    static const char* const kFunctionKeys[] = {"F1", "F2", "F3", "F4", "F5", "F6",
                                                "F7", "F8", "F9", "F10", "F11", "F12"};
    for (const char* f : kFunctionKeys) named.push_back({f, f});

    lv6test::TempDir dir;
    std::vector<Key> keys = characters;
    keys.insert(keys.end(), named.begin(), named.end());
    std::vector<lv6write::TestRect> places;
    const std::string file = WriteKeysScenario(dir.path(), keys, places);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // Picture 0: no square; 1: the characters'; 2: every one; 3: all but
    // "p"'s and the left arrow's.
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/keys_tour";
    const KeysTour tour(out, places, 4, [&](std::size_t i, int picture) {
        const bool character = i < characters.size();
        if (picture == 0) return false;
        if (picture == 1) return character;
        if (picture == 3 && (std::string(keys[i].typed) == "p" || std::string(keys[i].typed) == "Left")) return false;
        return true;
    });
    ASSERT_TRUE(tour.WriteMarks(dir.path() + "/marks.txt"));
    // The tour waits for each picture's squares before saving it, and fails
    // past its deadline.
    EXPECT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_SCRIPT_TOUR, file, out,
                                               dir.path() + "/marks.txt", "key", KeyWords(characters), "key",
                                               KeyWords(named), "key", "P KP_Left"}),
              0);
    tour.Check(keys);
}

// With a layout that has dead keys (the US international one), the
// character a dead key and the next key compose posts its event, and so
// do those typed with AltGr, a letter (ä) or one that only Windows-1252's
// upper codes hold (€): never the bare letter, the space or the digit of
// the key. The server is
// kept from resetting when the layout's command leaves, which would take
// the layout back.
TEST(PlayerScriptTour, DeadKeysAndAltGrPostTheCharacterTheyCompose) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    if (testsupport::FindInPath("setxkbmap").empty()) GTEST_SKIP() << "setxkbmap is not installed";
    const std::vector<Key> composed = {
        {"dead_tilde n", "Key-\xF1"},      {"dead_diaeresis u", "Key-\xFC"}, {"dead_acute space", "Key-'"},
        {"dead_circumflex space", "Key-^"}, {"dead_acute e", "Key-\xE9"},     {"dead_acute dead_acute", "Key-\xB4"},
        {"ISO_Level3_Shift+5", "Key-\x80"}, {"ISO_Level3_Shift+q", "Key-\xE4"},
    };
    // What the keys alone would have posted: none may run.
    const std::vector<Key> bare = {{"n", "Key-N"}, {"u", "Key-U"}, {"space", "Key- "}, {"5", "Key-5"}};
    std::vector<Key> keys = composed;
    keys.insert(keys.end(), bare.begin(), bare.end());

    lv6test::TempDir dir;
    std::vector<lv6write::TestRect> places;
    const std::string file = WriteKeysScenario(dir.path(), keys, places);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/dead_keys_tour";
    const KeysTour tour(out, places, 2,
                        [&](std::size_t i, int picture) { return picture == 1 && i < composed.size(); });
    ASSERT_TRUE(tour.WriteMarks(dir.path() + "/marks.txt"));
    EXPECT_EQ(testsupport::RunUnderXvfb(xvfb,
                                        {"/bin/sh", "-c", "setxkbmap -layout us -variant intl && exec \"$0\" \"$@\"",
                                         LV6_SCRIPT_TOUR, file, out,
                                         dir.path() + "/marks.txt", "key", KeyWords(composed)},
                                        "-noreset"),
              0);
    tour.Check(keys);
}

// A scenario whose header asks for the backdrop, under a window manager: a
// click on the backdrop beside the scene leaves the scene in front, its
// pixels as they were, and the player window the active one.
TEST(PlayerScriptTour, AClickOnTheBackdropLeavesTheSceneInFrontAndActive) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    if (testsupport::FindInPath("openbox").empty()) GTEST_SKIP() << "no window manager (openbox) is installed";
    // Two keys, whose squares show the scene and where its keys go.
    const std::vector<Key> keys = {{"a", "Key-A"}, {"b", "Key-B"}};
    lv6test::TempDir dir;
    std::vector<lv6write::TestRect> places;
    const std::string file = WriteKeysScenario(dir.path(), keys, places, true);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Picture 0: no square; 1: A typed; 2: after a click above-left of the
    // scene; 3: after one below-right of it; 4: B typed too, as the keys
    // still go to the scene.
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/backdrop_tour";
    const KeysTour tour(out, places, 5,
                        [](std::size_t i, int picture) { return (i == 0 && picture > 0) || picture == 4; });
    ASSERT_TRUE(tour.WriteMarks(dir.path() + "/marks.txt"));
    std::filesystem::remove(out + "/active.txt");
    const std::string ready = dir.path() + "/wm-ready";
    EXPECT_EQ(testsupport::RunUnderXvfb(
                  xvfb, testsupport::UnderWindowManager(
                            ready, {LV6_SCRIPT_TOUR, file, out, dir.path() + "/marks.txt", "front", "player", "key",
                                    "a", "-60", "-40", "380", "200", "key", "b"})),
              0);
    tour.Check(keys);
    int left = -1, top = -1;
    std::ifstream(out + "/client.txt") >> left >> top;
    for (int picture = 2; picture <= 3; ++picture) {
        SCOPED_TRACE(picture);
        const QImage image =
            QImage(QString::fromStdString(tour.Picture(picture))).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        for (const auto& [h, v] : {std::pair{5, 5}, std::pair{315, 135}, std::pair{160, 100}})
            EXPECT_LE(lv6test::ColourDistance(image.pixel(left + h, top + v) & 0xFFFFFF, kKeysBackground), 6)
                << h << "," << v;
    }
    std::ifstream in(out + "/active.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"0 1", "1 1", "2 1", "3 1", "4 1"}));
}

// A scenario with a backdrop, under a window manager. The scene minimised
// takes its backdrop along: the screen shows neither where they were. Alt+Tab
// brings the scene back, active, its keys going to it, with the backdrop
// around it again. Another window over the scene (the tour's own, made
// active as another program's would be) goes below it again at a click on
// the backdrop, and the keys go to the scene.
TEST(PlayerScriptTour, TheBackdropFollowsTheMinimisedSceneAndAClickOnItBringsTheSceneBack) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    if (testsupport::FindInPath("openbox").empty()) GTEST_SKIP() << "no window manager (openbox) is installed";
    constexpr QRgb kCoverRgb = 0x20C0C0;
    const std::vector<Key> keys = {{"a", "Key-A"}};
    lv6test::TempDir dir;
    std::vector<lv6write::TestRect> places;
    const std::string file = WriteKeysScenario(dir.path(), keys, places, true);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Picture 0: the start; 1: minimised; 2: after Alt+Tab; 3: A typed;
    // 4: covered; 5: after a click on the backdrop; 6: A typed again.
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/minimised_tour";
    KeysTour tour(out, places, 7, [](std::size_t, int picture) { return picture >= 3 && picture <= 5; });
    // Beside the scene, above-left and below-right (the scene is 320 x 140),
    // and its middle, where the other window lies while it covers it.
    const std::vector<std::pair<int, int>> beside = {{-60, -40}, {360, 170}};
    const std::pair<int, int> middle{160, 70};
    for (int picture = 0; picture < 7; ++picture) {
        const bool minimised = picture == 1;
        std::vector<lv6test::Mark> marks;
        for (const auto& [h, v] : beside) marks.push_back({h, v, kBackdropRgb, 6, minimised});
        const QRgb there = picture == 4 ? kCoverRgb : kKeysBackground;
        marks.push_back({middle.first, middle.second, there, 6, minimised});
        marks.push_back({5, 5, kKeysBackground, 6, minimised});
        tour.AddMarks(picture, marks);
    }
    ASSERT_TRUE(tour.WriteMarks(dir.path() + "/marks.txt"));
    std::filesystem::remove(out + "/active.txt");
    const std::string ready = dir.path() + "/wm-ready";
    char cover[8];
    std::snprintf(cover, sizeof cover, "%06x", static_cast<unsigned>(kCoverRgb));
    EXPECT_EQ(testsupport::RunUnderXvfb(
                  xvfb, testsupport::UnderWindowManager(
                            ready, {LV6_SCRIPT_TOUR, file, out, dir.path() + "/marks.txt", "front", "player", "around",
                                    "80", "minimise", "player", "key", "alt+Tab", "key", "a", "cover", cover,
                                    std::to_string(beside[0].first), std::to_string(beside[0].second), "key", "a"})),
              0);
    tour.Check(keys);
    std::ifstream in(out + "/active.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"0 1", "1 0", "2 1", "3 1", "4 0", "5 1", "6 1"}));
}

}  // namespace
}  // namespace script_tour_test

}  // namespace script_tour_test
