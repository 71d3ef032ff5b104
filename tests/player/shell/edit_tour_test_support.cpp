// What the tests of player_edit_tour's modes share (edit_tour_test_support.h).

#include "tests/player/shell/edit_tour_test_support.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "support/own_folders.h"
#include "support/xvfb.h"
#include "tests/player/shell/edit_tour_scene.h"

namespace edit_tour_test {

// Each line is a key followed by words, split at whitespace, so "zoom 10 20 300 400" stores four
// words under "zoom". A key that comes back adds to its list, a key alone on its line gets no
// entry, and a file that can't be opened gives an empty Info.
Info ReadInfo(const std::string& file) {
    Info info;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, word;
        words >> key;
        while (words >> word) info[key].push_back(word);
    }
    return info;
}

// An absent key gives an empty list. std::stoi throws on a word that doesn't start with a number,
// so ask only for keys with numeric values.
std::vector<int> Ints(const Info& info, const std::string& key) {
    std::vector<int> values;
    const auto found = info.find(key);
    if (found != info.end())
        for (const std::string& word : found->second) values.push_back(std::stoi(word));
    return values;
}

// The key's line must hold exactly four numbers, in the order left, top, h, v. The checks are
// EXPECTs, so after a failure the Picture still comes back, with its position left at the
// defaults.
Picture PictureOf(const std::string& file, const Info& info, const std::string& key) {
    Picture p;
    p.image = QImage(QString::fromStdString(file));
    const std::vector<int> at = Ints(info, key);
    if (at.size() == 4) p.left = at[0], p.top = at[1], p.h = at[2], p.v = at[3];
    EXPECT_FALSE(p.image.isNull()) << key;
    EXPECT_EQ(at.size(), 4u) << key;
    return p;
}

// Right and bottom are exclusive and the pixels go row by row: (10, 10, 12, 11) gives two. The
// alpha byte is masked off, and a place outside the image counts as 0, so equal areas give lists
// of equal length.
std::vector<QRgb> Area(const QImage& image, int left, int top, int right, int bottom) {
    std::vector<QRgb> pixels;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) pixels.push_back(image.valid(x, y) ? image.pixel(x, y) & 0xFFFFFF : 0);
    return pixels;
}

// Compares position by position, then counts the surplus of the longer list as differing: sizes 6
// and 4 with one mismatch give 1 + 2 = 3.
int Differing(const std::vector<QRgb>& a, const std::vector<QRgb>& b) {
    int n = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n + static_cast<int>(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
}

// --- Scenarios ------------------------------------------------------------------

lv6write::TestScenario OneScreenScenario(QRgb rgb) {
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(rgb));
    return s;
}

std::string FileUrl(const std::string& path) { return "file:///C:" + path + "###"; }

QImage Filled(int width, int height, QRgb rgb) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(rgb));
    return image;
}

// Also saves the picture at path, in the format its extension names, so the folder must exist
// already.
lv6write::TestMedia Media(std::uint16_t id, std::uint16_t kind, const std::string& path, const QImage& picture) {
    lv6write::TestMedia m;
    m.id = id;
    m.name = "media " + std::to_string(id);
    m.kind = kind;
    m.location = FileUrl(path);
    // Height comes before width: a 60 by 40 picture gets {0, 0, 40, 60}.
    m.bounds = {0, 0, static_cast<std::int16_t>(picture.height()), static_cast<std::int16_t>(picture.width())};
    EXPECT_TRUE(picture.save(QString::fromStdString(path))) << path;
    return m;
}

// Unlike Media, writes the given bytes unchanged and leaves the bounds at their defaults.
lv6write::TestMedia FileMedia(std::uint16_t id, std::uint16_t kind, const std::string& name, const std::string& path,
                              const std::string& bytes) {
    lv6write::TestMedia m;
    m.id = id;
    m.name = name;
    m.kind = kind;
    m.location = FileUrl(path);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(static_cast<bool>(file)) << path;
    return m;
}

// A plain object for callers to adjust. The scene passes 65535 as mediaId for objects that use
// none of its media.
lv6write::TestObject Object(std::uint16_t id, std::uint16_t mediaId, const lv6write::TestRect& bounds) {
    lv6write::TestObject o;
    o.id = id;
    o.name = "object " + std::to_string(id);
    o.ownerId = 1;
    o.mediaId = mediaId;
    o.bounds = bounds;
    o.backColor = lv6write::WideColor(0xFFFFFF);
    o.blend = 0;
    return o;
}

namespace {

std::string GuideSlot(std::int16_t position, std::uint8_t orientation) {
    // The unsigned copy keeps the shift free of sign bits: -10000 is 0xD8F0 and is stored low byte
    // first, as F0 D8. The braces build the string from its characters, so zero bytes don't end
    // it.
    const auto word = static_cast<std::uint16_t>(position);
    return std::string{static_cast<char>(word & 0xFF), static_cast<char>(word >> 8), static_cast<char>(orientation),
                       '\0'};
}

}  // namespace

// Writes the pictures, the page and edited.lv6 into folder, which must exist, and returns the
// scenario's path. Entries refer to each other by id, so an id changed here must change wherever
// it is used.
std::string WriteEditScenario(const std::string& folder) {
    using namespace edit_tour_scene;
    // The key colour fills x 15 to 44 and y 10 to 29, leaving a border of kKeyedRgb around it.
    // Object 2 names the same key colour as its backColor.
    QImage keyed = Filled(60, 40, kKeyedRgb);
    for (int y = 10; y < 30; ++y)
        for (int x = 15; x < 45; ++x) keyed.setPixel(x, y, kKeyRgb);
    // The left half is opaque and the right half fully transparent; the 0xFF000000 sets the alpha
    // that this format stores.
    QImage alpha(60, 40, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 30; ++x) alpha.setPixel(x, y, 0xFF000000u | kAlphaRgb);
    QImage tile = Filled(20, 20, kTileLeftRgb);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) tile.setPixel(x, y, kTileRightRgb);
    // Three cells of 30 by 30 in one row; cell 1 covers x 30 to 59. The frameGrid of media 6
    // repeats these measures, so change both together.
    QImage cells(3 * 30, 30, QImage::Format_RGB32);
    for (int cell = 0; cell < 3; ++cell)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) cells.setPixel(cell * 30 + x, y, kCellRgbs[cell]);

    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kSceneWidth;
    s.height = kSceneHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    lv6write::TestMedia alphaMedia = Media(3, 1, folder + "/alpha.png", alpha);
    alphaMedia.useAlpha = 1;
    lv6write::TestMedia tiles = Media(4, 1, folder + "/tile.png", tile);
    tiles.imageFrame = 4;
    lv6write::TestMedia grid = Media(6, 11, folder + "/cells.png", cells);
    grid.frameGrid = {0, 3, 30, 30, 3, 0, 20};
    lv6write::TestMedia html;
    // Built by hand because Media would save a picture at the location, and this one needs a page.
    html.id = 7;
    html.name = "page";
    html.kind = 12;
    html.location = FileUrl(folder + "/page.html");
    std::ofstream(folder + "/page.html") << "<html><body>Page</body></html>";
    s.media = {Media(1, 1, folder + "/copy.png", Filled(60, 40, kCopyRgb)), Media(2, 1, folder + "/keyed.png", keyed),
               alphaMedia, tiles, Media(5, 8, folder + "/slider.png", Filled(120, 20, kSliderRgb)), grid, html};

    lv6write::TestObject keyedObject = Object(2, 2, kKeyed);
    keyedObject.transparent = 1;
    keyedObject.backColor = lv6write::WideColor(kKeyRgb);
    // Shares media 1 with the kCopy object, so the same picture appears both upright and turned.
    lv6write::TestObject rotated = Object(4, 1, kRotated);
    rotated.rotation = 90;
    lv6write::TestObject text = Object(8, 65535, kText);
    text.hasText = 1;
    text.textId = 1;
    text.backColor = lv6write::WideColor(kTextBackRgb);
    lv6write::TestObject linked = Object(10, 65535, kLinked);
    linked.linkedObjectId = kCopyId;
    linked.backColor = lv6write::WideColor(0x808080);
    lv6write::TestObject locked = Object(11, 65535, kLocked);
    // The reader puts a base layer before the file's: "Verrou" is layer 2.
    locked.layer = 2;
    locked.backColor = lv6write::WideColor(0x404040);
    // kCopyId must stay clear of 2 to 11, the ids the other objects take.
    s.objects = {Object(kCopyId, 1, kCopy), keyedObject, Object(3, 3, kAlpha), rotated, Object(5, 4, kTiled),
                 Object(6, 5, kSlider), Object(7, 6, kFrameGrid), text, Object(9, 7, kHtml), linked, locked};
    // The order counts: after the base layer, "Fond" is layer 1 and "Verrou" layer 2, the number
    // that the locked object carries.
    s.layers = {lv6write::TestLayer{1, "Fond", 1, 0, 1}, lv6write::TestLayer{1, "Verrou", 0, 1, 1}};
    lv6write::TestStyle style;
    style.id = 1;
    style.name = "Texte";
    style.size = 24;
    style.color = lv6write::WideColor(0x000000);
    s.styles = {style};
    s.strings = {lv6write::TestString{1, "Bonjour", 1}};

    // A screen command (its icon in the scene's corner) and the motion
    // along the path, both on the screen.
    lv6write::TestCommand shown;
    shown.name = "Montrer";
    shown.id = 1;
    shown.type = 1;
    shown.scope = 3;
    shown.ownerId = 1;
    // Copied once scope and owner are set, so the motion inherits both and replaces only name, id
    // and type.
    lv6write::TestCommand motion = shown;
    motion.name = "Chemin";
    motion.id = 2;
    motion.type = 23;
    motion.params[6] = kMotionPathId;
    s.commands = {shown, motion};
    lv6write::TestPath path;
    path.id = kMotionPathId;
    // Each point has a matching entry in handles. The 620, 440 below is a literal tied to the
    // second point, so moving kMotionPoints[1] means moving it too.
    path.points = {{kMotionPoints[0][0], kMotionPoints[0][1]}, {kMotionPoints[1][0], kMotionPoints[1][1]}};
    // The last point's first handle (drawn in black) just right of it.
    path.handles = {{kMotionHandles[0], kMotionHandles[1], kMotionHandles[2], kMotionHandles[3]}, {620, 440, 0, 0}};
    path.segmentSteps = 10;
    s.paths = {path};

    lv6write::TestEditingState editing;
    editing.guides = GuideSlot(kGuideX, 0) + GuideSlot(kGuideY, 1);
    // Fills up the table to 101 slots of four bytes, 404 in all. The 99 added here lie at -10000,
    // far outside the scene.
    for (int slot = 2; slot < 101; ++slot) editing.guides += GuideSlot(-10000, 0);
    // Top and left come first, so this window is 340 high and 420 wide.
    editing.windowRects[1] = lv6write::TestRect{20, 20, 20 + 340, 20 + 420};
    editing.windowRects[6] = kToolsAside;
    editing.zoom = kZoom;
    // The margin's top-left corner in view beside the rulers.
    editing.scrollVertical = editing.laterScrollVertical = -30;
    editing.scrollHorizontal = editing.laterScrollHorizontal = -30;
    const std::string file = folder + "/edited.lv6";
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(file, std::ios::binary) << lv6write::PlainScenarioBytes(s, editing);
    return file;
}

// --- Running a mode ----------------------------------------------------------------

std::string CopyOfTheDemonstration(const std::string& folder) {
    // Copies subfolders too. With no overwrite option, a file already present in folder makes this
    // throw, so pass a fresh one.
    std::filesystem::copy(LV6_SCRIPT_DEMO_DIR, folder, std::filesystem::copy_options::recursive);
    return folder + "/ScriptDemo.lvp";
}

// Clears everything from earlier runs, whereas RunTourOn removes only the files it expects. The
// folder must name a subfolder, since all its contents go.
std::string FreshTourFolder(const std::string& folder) {
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/" + folder;
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    return out;
}

int RunEditTour(const std::string& xvfb, const std::string& file, const std::string& out, QRgb screen,
                const std::string& mode) {
    char colour[8];
    // Room for six digits and the terminator: 0x1A2B3C gives "1A2B3C". The colour must come
    // without alpha bits, which would make eight digits and be cut short.
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(screen));
    std::vector<std::string> command = {LV6_EDIT_TOUR, file, out, colour};
    // Without a mode the argument is left out altogether, not passed as an empty string.
    if (!mode.empty()) command.push_back(mode);
    return testsupport::RunUnderXvfb(xvfb, command);
}

// Relies on the out and info that RunTourOn sets, so run a tour first. The "edit_" prefix is
// fixed: "zoom" reads edit_zoom.png and the info line "zoom".
Picture PlayerEditTourSteps::Shot(const std::string& name) {
    return PictureOf(out + "/edit_" + name + ".png", info, name);
}

int PlayerEditTourSteps::RunSceneTour(const std::string& folder, const std::string& prefix,
                                      const std::vector<std::string>& names, const std::string& mode,
                                      const std::string& infoName) {
    if (testsupport::FindInPath("xvfb-run").empty() || testsupport::FindInPath("xdotool").empty()) return -1;
    // Must outlive the run, because the scenario and its media are files in this folder; the
    // results go to out instead.
    lv6test::TempDir dir;
    return RunTourOn(WriteEditScenario(dir.path()), edit_tour_scene::kScreenRgb, folder, prefix, names, mode,
                     infoName);
}

// Skips and fatal failures return from this function only; the calling test carries on and has to
// check for them itself.
void PlayerEditTourSteps::RunSceneTourWhole(const std::string& folder, const std::string& prefix,
                                            const std::vector<std::string>& names, const std::string& mode,
                                            const std::string& infoName) {
    const int status = RunSceneTour(folder, prefix, names, mode, infoName);
    if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    // Catches failed EXPECTs from writing the scene, such as a picture that Media couldn't save,
    // before the status is judged.
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(status, 0);
    for (const std::string& name : names)
        EXPECT_TRUE(std::filesystem::exists(out + "/" + prefix + name + ".png")) << name;
}

// Returns -1 when a needed program is absent, leaving out and info as they were; otherwise returns
// the tour's status.
int PlayerEditTourSteps::RunTourOn(const std::string& file, QRgb screen, const std::string& folder,
                                   const std::string& prefix, const std::vector<std::string>& names,
                                   const std::string& mode, const std::string& infoName) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty() || testsupport::FindInPath("xdotool").empty()) return -1;
    out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/" + folder;
    std::filesystem::create_directories(out);
    // Old results go first, so a picture found afterwards was written by this run. Removing a file
    // that isn't there is no error.
    for (const std::string& name : names) std::filesystem::remove(out + "/" + prefix + name + ".png");
    std::filesystem::remove(out + "/" + infoName);
    const int status = RunEditTour(xvfb, file, out, screen, mode);
    // Read even after a failed run; as the old file is gone, info is then empty unless this run
    // wrote one.
    info = ReadInfo(out + "/" + infoName);
    return status;
}

}  // namespace edit_tour_test
