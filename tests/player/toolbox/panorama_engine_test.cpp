/*
 * Drives a panorama movie with scripted pointer, key and clock input and checks the view's angles,
 * the routines it calls, the cursors it sets and the pixels it draws. The pictures are built in
 * memory from coloured sectors, so the expected colour and hot spot at a point follow from its pan
 * alone. Routines append to one global list and can cancel a move or dispose of the movie or
 * controller they run under; SetUp resets that shared state and must run before a test installs
 * them. Time passes only when a test advances the clock, which makes drags and zooms exact. The
 * last tests write panorama files to disk and open those instead.
 */
#include "player/toolbox/panorama_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "player/toolbox/movie_internal.h"
#include "player/toolbox/panorama.h"
#include "player/toolbox/panorama_file.h"
#include "player/toolbox/scripted_user.h"
#include "support/player/colour_distance.h"
#include "support/player/panorama_writer.h"
#include "tests/player/toolbox/drawing_fixture.h"
#include "tests/player/toolbox/movie_fixture.h"

namespace panorama_engine_test {
namespace {

using tbx::CursorShape;

// Each node's picture: a full circle, one column a degree (column x shows
// pan 359.5 - x), with its hot spots over whole columns.
constexpr int kPictureWidth = 360;
constexpr int kPictureHeight = 64;
// The tilt at the picture's top edge for a cylinder of that size.
const float kTopTilt = static_cast<float>(
    std::atan((kPictureHeight / 2.0) / (kPictureWidth / (2 * std::numbers::pi))) * 180 / std::numbers::pi);

// The view: the movie's box in the port, the port at (100, 50) on the
// screen. At the default field of view of 40 degrees a degree of pan near
// the centre is about 1.44 pixels.
constexpr int kBoxLeft = 10;
constexpr int kBoxTop = 10;
// The field of view spans the height, so at 40 degrees the eye is 30 / tan 20, about 82.4 pixels,
// from the view. A point d pixels off the centre looks atan(d / 82.4) degrees aside: 10 pixels
// give 6.9 degrees, 25 give 16.9, 30 give 20 and 60 give 36. The offsets in the tests below rest
// on these figures, so a change of box or default field moves them onto other hot spots.
constexpr int kViewWidth = 120;
constexpr int kViewHeight = 60;
constexpr int kCentreH = kBoxLeft + kViewWidth / 2;
constexpr int kCentreV = kBoxTop + kViewHeight / 2;
// Events carry screen coordinates while boxes, hot spot queries and pixels use the port's. The
// offset is not zero and differs on the two axes, so a missing or swapped conversion shows up.
constexpr int kScreenH = 100;
constexpr int kScreenV = 50;

// Adding 22.5 centres a sector on its angle, and adding 720 keeps fmod's operand positive, since
// fmod keeps the sign of a negative one. Pan -35 becomes 707.5, then 347.5 after fmod, and so
// sector 7, the same as for 325.
int Sector(double pan) { return static_cast<int>(std::fmod(pan + 22.5 + 720.0, 360.0) / 45.0) % 8; }

// 0xRRGGBB of a node's sector (45 degrees centred on 0, 45, 90, ...).
std::uint32_t SectorColour(std::uint32_t node, double pan) {
    // Red tells the sector and green the node: node 1 at pan 90 is sector 2 and gives 0x504080.
    // Green is cut to a byte, so node ids 1 to 3 stay distinct but 4 would wrap round to 0.
    return (static_cast<std::uint32_t>(0x10 + 0x20 * Sector(pan)) << 16) | ((node * 0x40u) & 0xFFu) << 8 | 0x80u;
}

// Writes the lowest bytes of v with the most significant first, as atoms are stored: Big(2, 2) is
// 00 02. The cast and the mask keep a zero byte as a character of the string instead of ending it.
std::string Big(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// A node's information container holding its header atom alone ('ndhd' 1,
// the node id at byte 8 of its 28).
std::string InfoBytes(std::uint32_t nodeId) {
    // The parts add up to 28 bytes: 2 + 2 + 4 + 4 + 16. The padding is built with a count because
    // a literal of zero characters would end at its first one.
    const std::string header = Big(2, 2) + Big(0, 2) + "pano" + Big(nodeId, 4) + std::string(16, '\0');
    // The atom's size counts its own 20 bytes before the data (size, type, id and 8 zeros) as well
    // as the 28 of the header, so it reads 48 here.
    return Big(20 + static_cast<std::uint32_t>(header.size()), 4) + "ndhd" + Big(1, 4) + std::string(8, '\0') + header;
}

// A range of pan in degrees, both ends included. It may not run across 360, because MakeNode
// compares it with a plain pan between 0 and 360.
struct Spot {
    std::uint8_t id;
    float fromPan;
    float toPan;
};

// Builds a node that is already loaded, picture and hot spots included, so the engine can show it
// without reading a file. The picture and the hot spots have the same size, which lets one column
// index serve both.
tbx::PanoramaNode MakeNode(std::uint32_t id, float defaultPan, const std::vector<Spot>& spots,
                           std::vector<tbx::PanoramaLink> links) {
    tbx::PanoramaNode node;
    node.id = id;
    node.info = std::make_shared<const std::string>(InfoBytes(id));
    node.minTilt = -kTopTilt;
    node.maxTilt = kTopTilt;
    node.minFieldOfView = 10;
    // Just under the picture's full height of about 58.4 degrees (twice kTopTilt), so at the
    // widest field the view still fits between the picture's edges.
    node.maxFieldOfView = 58;
    node.defaultPan = defaultPan;
    node.defaultTilt = 0;
    node.defaultFieldOfView = 40;
    node.links = std::move(links);
    node.picture.width = node.hotSpots.width = kPictureWidth;
    node.picture.height = node.hotSpots.height = kPictureHeight;
    node.picture.pixels.resize(kPictureWidth * kPictureHeight);
    node.hotSpots.ids.resize(kPictureWidth * kPictureHeight);
    for (int x = 0; x < kPictureWidth; ++x) {
        // Column centres lie on half degrees and pan falls as x grows: column 0 is 359.5 and
        // column 269 is 90.5. Sector borders and whole-degree spot limits other than x.5 therefore
        // fall between columns.
        const double pan = 359.5 - x;
        std::uint8_t spotId = 0;
        // There is no break, so where two spots overlap the later one in the list wins.
        for (const Spot& s : spots)
            if (pan >= s.fromPan && pan <= s.toPan) spotId = s.id;
        for (int y = 0; y < kPictureHeight; ++y) {
            node.picture.pixels[y * kPictureWidth + x] = 0xFF000000u | SectorColour(id, pan);
            node.hotSpots.ids[y * kPictureWidth + x] = spotId;
        }
    }
    node.loaded = true;
    return node;
}

// Makes a link that carries a pan or a field of view just where one is passed. The has flags tell
// a missing value from a real 0, so a link to pan 0 can still be written as such.
tbx::PanoramaLink Link(std::uint32_t spot, std::uint32_t to, std::optional<float> pan = {},
                       std::optional<float> fieldOfView = {}) {
    tbx::PanoramaLink link;
    link.hotSpotId = spot;
    link.toNode = to;
    link.hasPan = pan.has_value();
    link.pan = pan.value_or(0);
    link.hasFieldOfView = fieldOfView.has_value();
    link.fieldOfView = fieldOfView.value_or(0);
    return link;
}

// Node 1 (facing pan 90): spot 5 over pan 80-100 links to node 2 arriving
// at pan 270 with a field of view of 30, spot 6 over pan 60-80 beside it
// links nowhere, spot 7 over 170-190. Node 2 (facing pan 0): spot 9 over
// 260-280 links back to node 1 with no view of its own. Node 3 cannot be
// loaded.
std::unique_ptr<tbx::PanoramaMovieFile> Tour(int viewWidth = kViewWidth, int viewHeight = kViewHeight) {
    std::vector<tbx::PanoramaNode> nodes;
    // Spot 6 stops at 79.9 so that it does not claim pan 80 as well; the nearest columns are 79.5
    // for spot 6 and 80.5 for spot 5, which leaves no gap between the two.
    nodes.push_back(MakeNode(1, 90, {{5, 80, 100}, {6, 60, 79.9f}, {7, 170, 190}}, {Link(5, 2, 270.0f, 30.0f)}));
    nodes.push_back(MakeNode(2, 0, {{9, 260, 280}}, {Link(9, 1)}));
    nodes.push_back(MakeNode(3, 0, {}, {}));
    auto file = tbx::PanoramaMovieFile::FromNodes(std::move(nodes), 1, viewWidth, viewHeight);
    // Node 3 is made like the others and then stripped of its picture after FromNodes has taken
    // it. It stays in the list, so asking for it differs from asking for an id that is not there,
    // and index 2 relies on the order of the pushes above.
    tbx::PanoramaNode& third = file->nodes[2];
    third.loaded = false;
    third.picture = {};
    third.hotSpots = {};
    return file;
}

// What the routines saw, in order.
std::vector<std::string>& Seen() {
    // The routines are plain functions that share this one list, so a test clears it just before
    // the step whose calls it wants to compare. Comparing the whole list checks the order of the
    // calls as well as their number.
    static std::vector<std::string> seen;
    return seen;
}
// The answers that Leaving and MouseDown give through their cancel argument. They stay set until a
// test or SetUp changes them.
bool cancelLeaving = false;
bool cancelMouseDown = false;
// The routine whose record starts so disposes of this controller (or of
// this movie).
std::string disposeIn;
tbx::MovieController disposeController = nullptr;
tbx::Movie disposeMovie = nullptr;

// Notes the call first and then, if asked, disposes of the controller or movie whose routine is
// still running. The empty test has to come first, since an empty prefix would match any text.
// With "leave" in disposeIn, "leave 1 for 2" matches at position 0. Clearing disposeIn at the end
// keeps later calls from disposing again and tells the test that the routine did run.
void Record(const std::string& what) {
    Seen().push_back(what);
    if (disposeIn.empty() || what.rfind(disposeIn, 0) != 0) return;
    if (disposeController) tbx::DisposeMovieController(disposeController);
    if (disposeMovie) tbx::DisposeMovie(disposeMovie);
    disposeIn.clear();
}

tbx::OSErr Entering(tbx::QTVRInstance, std::uint32_t node, std::int32_t) {
    Record("enter " + std::to_string(node));
    return tbx::noErr;
}
// The answer is stored before Record runs, because Record may dispose of the movie and nothing of
// the caller's should be touched after that.
tbx::OSErr Leaving(tbx::QTVRInstance, std::uint32_t from, std::uint32_t to, bool* cancel, std::int32_t) {
    *cancel = cancelLeaving;
    Record("leave " + std::to_string(from) + " for " + std::to_string(to));
    return tbx::noErr;
}
tbx::OSErr HotSpot(tbx::QTVRInstance, std::uint32_t spot, std::uint32_t flags, std::int32_t) {
    Record("spot " + std::to_string(spot) + " flags " + std::to_string(flags));
    return tbx::noErr;
}
// The message's first parameter points to the place of the press, in the port's coordinates: a
// press on the screen at (170, 90) is noted as "down 70,40". The point is copied and the node's id
// is read while the text is being put together, so both are taken before Record can dispose of
// anything.
void MouseDown(tbx::QTVRInstance instance, tbx::QTVRInterceptRecord* message, std::int32_t, bool* cancel) {
    const tbx::Point where = *static_cast<tbx::Point*>(message->parameter[0]);
    *cancel = cancelMouseDown;
    Record("down " + std::to_string(where.h) + "," + std::to_string(where.v) + " at node " +
           std::to_string(tbx::QTVRGetCurrentNodeID(instance)));
}

// Bits for an event's modifiers. They are separate from the keys that the scripted user holds
// down, and the zoom tests set the two apart on purpose.
constexpr std::int16_t kShift = 0x0200;
constexpr std::int16_t kControl = 0x1000;

// Public: the tables' steps drive it.
class PanoramaEngineTest : public movietest::MovieFixture {
public:
    // Also called by hand between the cases of the disposal test, so it has to put back the
    // globals and replace movie, controller and instance completely. The port is placed before the
    // movie is opened, and keys are enabled here because the arrow key test needs them on.
    void SetUp() override {
        Seen().clear();
        cancelLeaving = cancelMouseDown = false;
        disposeIn.clear();
        disposeController = nullptr;
        disposeMovie = nullptr;
        // Clears what earlier panoramas left behind before the new one is opened, so a test does
        // not depend on those that ran before it.
        tbx::ResetPanoramas();
        scene.port()->position = tbx::Point{kScreenV, kScreenH};
        movie = OpenPanorama(Tour());
        ASSERT_NE(movie, nullptr);
        const tbx::Rect box = tbx::MakeRect(kBoxLeft, kBoxTop, kBoxLeft + kViewWidth, kBoxTop + kViewHeight);
        controller = Controller(movie, box, tbx::mcTopLeftMovie);
        ASSERT_EQ(tbx::MCDoAction(controller, tbx::mcActionSetKeysEnabled, 1), tbx::noErr);
        instance = InstanceOf(controller);
        ASSERT_NE(instance, nullptr);
    }
    // The movies opened here go first, then the fixture's own things, then the panoramas' shared
    // state. The count of atom containers is read last, so a test that gets node information and
    // does not dispose of it fails here.
    void TearDown() override {
        for (tbx::Movie m : panoramas_) tbx::DisposeMovie(m);
        movietest::MovieFixture::TearDown();
        tbx::ResetPanoramas();
        EXPECT_EQ(tbx::LiveAtomContainerCount(), 0);
    }

    // Hands the file over to the engine and keeps the movie for TearDown. On failure it returns
    // null and keeps nothing; a caller who wants the reason passes result.
    tbx::Movie OpenPanorama(std::unique_ptr<tbx::PanoramaMovieFile> file, tbx::OSErr* result = nullptr) {
        tbx::Movie m = nullptr;
        const tbx::OSErr err = tbx::NewMovieFromPanorama(&m, std::move(file));
        if (result) *result = err;
        if (m) panoramas_.push_back(m);
        return m;
    }
    // Looks up the track of the member movie, so the controller passed in has to belong to that
    // movie. Units are set to degrees on the new instance, since the expected angles in the tests
    // are written in degrees.
    tbx::QTVRInstance InstanceOf(tbx::MovieController c) {
        tbx::QTVRInstance i = nullptr;
        EXPECT_EQ(tbx::QTVRGetQTVRInstance(&i, tbx::QTVRGetQTVRTrack(movie, 1), c), tbx::noErr);
        EXPECT_EQ(tbx::QTVRSetAngularUnits(i, tbx::kQTVRDegrees), tbx::noErr);
        return i;
    }
    // Goes on the current instance, so a test calls it after SetUp, and again whenever SetUp has
    // made a new one. An ASSERT that fails in here leaves just this helper; the test itself goes
    // on.
    void InstallAll() {
        ASSERT_EQ(tbx::QTVRSetEnteringNodeProc(instance, Entering, 0, 0), tbx::noErr);
        ASSERT_EQ(tbx::QTVRSetLeavingNodeProc(instance, Leaving, 0, 0), tbx::noErr);
        ASSERT_EQ(tbx::QTVRSetMouseOverHotSpotProc(instance, HotSpot, 0, 0), tbx::noErr);
        ASSERT_EQ(tbx::QTVRInstallInterceptProc(instance, tbx::kQTVRMouseDownSelector, MouseDown, 0, 0), tbx::noErr);
    }

    // Events as the player's loop hands them: at a point of the port, given
    // in screen coordinates.
    bool Event(std::int16_t what, int h, int v, std::int16_t modifiers = 0, std::int32_t message = 0) {
        // Point takes the vertical value first, so h and v change places here. Port point (70, 40)
        // becomes screen point (170, 90). The result tells whether the panorama took the event.
        tbx::MovieEvent e;
        e.what = what;
        e.where = tbx::Point{static_cast<std::int16_t>(v + kScreenV), static_cast<std::int16_t>(h + kScreenH)};
        e.modifiers = modifiers;
        e.message = message;
        return tbx::QTVRIsPlayerEvent(controller, &e);
    }
    bool Move(int h, int v, std::int16_t modifiers = 0) { return Event(0, h, v, modifiers); }
    // Sets the button's state as well as sending the event, because an idle looks at the button
    // itself: with the event alone, the next idle would find the button up and end the press. The
    // state is set first so that both agree when the event is handled.
    bool Press(int h, int v) {
        user.SetKeyDown(tbx::Key::MouseButton, true);
        return Event(1, h, v);
    }
    bool Release(int h, int v) {
        user.SetKeyDown(tbx::Key::MouseButton, false);
        return Event(2, h, v);
    }
    bool PressKey(int character) { return Event(3, 0, 0, 0, character); }
    void Idle() { tbx::QTVRControllerIdle(controller); }
    // Moves the scripted clock and does nothing else. The view turns or zooms at the next event or
    // idle, which looks at the time gone by.
    void Wait(int milliseconds) { clock.Advance(milliseconds); }

    float Pan() { return tbx::QTVRGetPanAngle(instance); }
    float Tilt() { return tbx::QTVRGetTiltAngle(instance); }
    float Field() { return tbx::QTVRGetFieldOfView(instance); }
    // Three separate calls in this order, so the tilt is set while the earlier field still holds,
    // and that field limits how far it may go. A test that wants a tilt near the limit should have
    // the field it needs in force already.
    void SetView(float pan, float tilt, float field) {
        ASSERT_EQ(tbx::QTVRSetPanAngle(instance, pan), tbx::noErr);
        ASSERT_EQ(tbx::QTVRSetTiltAngle(instance, tilt), tbx::noErr);
        ASSERT_EQ(tbx::QTVRSetFieldOfView(instance, field), tbx::noErr);
    }

    // Large enough for the box, which ends at (130, 70), with room below for the controller's bar
    // and white margin around it to check that nothing is drawn outside.
    drawtest::World scene{200, 120};
    tbx::ScriptedUser user;
    // Has to be declared after user: it is built from it, and members are destroyed in reverse
    // order, so the backend is given up before the user it refers to goes.
    tbx::ScopedUserBackend useUser{user};
    tbx::Movie movie = nullptr;
    tbx::MovieController controller = nullptr;
    tbx::QTVRInstance instance = nullptr;

private:
    // Successful results of OpenPanorama, which TearDown disposes of.
    std::vector<tbx::Movie> panoramas_;
};

// --- The movie ---------------------------------------------------------------

TEST_F(PanoramaEngineTest, APanoramaMovieIsOneStillPictureOfTheViewSize) {
    struct Case {
        const char* what;
        int viewWidth;
        int viewHeight;
        tbx::Rect natural;
    };
    const Case cases[] = {
        {"its own size", 200, 100, tbx::MakeRect(0, 0, 200, 100)},
        {"none given", 0, 0, tbx::MakeRect(0, 0, 320, 240)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tbx::Movie m = OpenPanorama(Tour(c.viewWidth, c.viewHeight));
        ASSERT_NE(m, nullptr);
        tbx::Rect natural;
        tbx::GetMovieNaturalBounds(m, &natural);
        EXPECT_EQ(natural, c.natural);
        ASSERT_EQ(tbx::GetMovieTrackCount(m), 1);
        tbx::Track track = tbx::GetMovieIndTrack(m, 1);
        EXPECT_EQ(tbx::GetTrackMediaType(track), 0x76696465u);  // 'vide': no sound
        EXPECT_TRUE(tbx::GetTrackEnabled(track));
        EXPECT_EQ(tbx::GetMovieDuration(m), tbx::kMovieUnitsPerFrame);
    }
}

// Asking a plain movie for a panorama track gives null, and passing that null on gives paramErr,
// so callers can tell the kinds of movie apart without a separate question.
TEST_F(PanoramaEngineTest, OnlyAPanoramaMovieHasAPanoramaTrack) {
    EXPECT_NE(tbx::QTVRGetQTVRTrack(movie, 1), nullptr);
    EXPECT_EQ(tbx::QTVRGetQTVRTrack(movie, 2), nullptr);
    tbx::Movie plain = OpenNew("plain.mov");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(tbx::QTVRGetQTVRTrack(plain, 1), nullptr);
    tbx::MovieController plainBar = Controller(plain, tbx::MakeRect(0, 0, 64, 48), tbx::mcNotVisible);
    tbx::QTVRInstance none = nullptr;
    EXPECT_EQ(tbx::QTVRGetQTVRInstance(&none, tbx::QTVRGetQTVRTrack(plain, 1), plainBar), tbx::paramErr);
    // A panorama's track under another movie's controller is no view.
    tbx::QTVRInstance mismatched = nullptr;
    // The call itself succeeds with a mismatched pair. The mismatch shows when the instance is
    // used: setters return paramErr and the node id reads 0, which is no node of the tour.
    ASSERT_EQ(tbx::QTVRGetQTVRInstance(&mismatched, tbx::QTVRGetQTVRTrack(movie, 1), plainBar), tbx::noErr);
    EXPECT_EQ(tbx::QTVRSetPanAngle(mismatched, 1), tbx::paramErr);
    EXPECT_EQ(tbx::QTVRGetCurrentNodeID(mismatched), 0u);
}

TEST_F(PanoramaEngineTest, AMovieWhoseFirstNodeCannotLoadIsNotMade) {
    auto file = Tour();
    file->defaultNode = 3;
    // Counted after SetUp has opened its own movie, so the comparison shows whether the failed
    // open left a half-made movie behind.
    const int before = tbx::LiveMovieCount();
    tbx::OSErr err = tbx::noErr;
    EXPECT_EQ(OpenPanorama(std::move(file), &err), nullptr);
    EXPECT_NE(err, tbx::noErr);
    EXPECT_EQ(tbx::LiveMovieCount(), before);
    tbx::Movie none = nullptr;
    EXPECT_EQ(tbx::NewMovieFromPanorama(&none, nullptr), tbx::paramErr);
    EXPECT_EQ(none, nullptr);
}

// --- The view ----------------------------------------------------------------

TEST_F(PanoramaEngineTest, TheViewStartsAtTheNodesDefaultAndComesInTheInstancesUnits) {
    EXPECT_EQ(tbx::QTVRGetCurrentNodeID(instance), 1u);
    EXPECT_FLOAT_EQ(Pan(), 90);
    EXPECT_FLOAT_EQ(Tilt(), 0);
    EXPECT_FLOAT_EQ(Field(), 40);
    ASSERT_EQ(tbx::QTVRSetAngularUnits(instance, tbx::kQTVRRadians), tbx::noErr);
    EXPECT_NEAR(Pan(), 90 * std::numbers::pi / 180, 1e-5);
    ASSERT_EQ(tbx::QTVRSetPanAngle(instance, static_cast<float>(std::numbers::pi / 4)), tbx::noErr);
    ASSERT_EQ(tbx::QTVRSetAngularUnits(instance, tbx::kQTVRDegrees), tbx::noErr);
    EXPECT_NEAR(Pan(), 45, 1e-4);
}

TEST_F(PanoramaEngineTest, EveryInstanceOfTheMovieSharesOneView) {
    tbx::MovieController second =
        Controller(movie, tbx::MakeRect(kBoxLeft, kBoxTop, kBoxLeft + kViewWidth, kBoxTop + kViewHeight),
                   tbx::mcTopLeftMovie | tbx::mcNotVisible);
    // The second instance is a different object on another controller, yet a pan set through it
    // reads back through the first. Going to node 2 through it also resets the pan of both to that
    // node's default of 0.
    tbx::QTVRInstance other = InstanceOf(second);
    ASSERT_NE(other, instance);
    ASSERT_EQ(tbx::QTVRSetPanAngle(other, 120), tbx::noErr);
    EXPECT_FLOAT_EQ(Pan(), 120);
    ASSERT_EQ(tbx::QTVRGoToNodeID(other, 2), tbx::noErr);
    EXPECT_EQ(tbx::QTVRGetCurrentNodeID(instance), 2u);
    EXPECT_FLOAT_EQ(Pan(), 0);
}

TEST_F(PanoramaEngineTest, AnglesAreKeptWithinTheNode) {
    struct Case {
        const char* what;
        float pan, tilt, field;  // asked
        float relativePan;       // then added to the pan read back
        float wantPan, wantTilt, wantField;
    };
    // At a field of view of 40 the tilt may go 20 degrees short of the
    // picture's edges.
    const float tiltRoom = kTopTilt - 20;
    const Case cases[] = {
        {"within", 100, 5, 30, 0, 100, 5, 30},
        {"wraps over 360", 355, 0, 40, 10, 5, 0, 40},
        {"wraps under 0", 5, 0, 40, -10, 355, 0, 40},
        {"tilt up to the edge", 90, 89, 40, 0, 90, tiltRoom, 40},
        {"tilt down to the edge", 90, -89, 40, 0, 90, -tiltRoom, 40},
        {"field within its limits", 90, 0, 2, 0, 90, 0, 10},
        {"field no taller than the node", 90, 0, 120, 0, 90, 0, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetView(c.pan, c.tilt, c.field);
        // Setting the pan to what was read plus an offset sends values outside the circle: 355 +
        // 10 is 365 and must read as 5, and 5 - 10 is -5 and must read as 355.
        ASSERT_EQ(tbx::QTVRSetPanAngle(instance, Pan() + c.relativePan), tbx::noErr);
        EXPECT_NEAR(Pan(), c.wantPan, 1e-3);
        EXPECT_NEAR(Tilt(), c.wantTilt, 0.05);
        EXPECT_NEAR(Field(), c.wantField, 0.05);
    }
}

TEST_F(PanoramaEngineTest, TheViewIsDrawnIntoThePortOnlyWhenItChanged) {
    // The count is taken before the first task, because opening the movie has left a view that is
    // still to be drawn once. The steps then start from a view that is up to date.
    const int first = tbx::PanoramaDrawCount();
    tbx::MoviesTask(nullptr, 0);
    EXPECT_EQ(tbx::PanoramaDrawCount(), first + 1);
    struct Step {
        const char* what;
        void (*change)(PanoramaEngineTest&);
        int draws;
    };
    // Steps build on each other and are not reset: the node step starts from pan 100, and the box
    // step finds node 2. Reordering them can turn a change into none, for example setting a pan
    // that is already there.
    const Step steps[] = {
        {"nothing", [](PanoramaEngineTest&) {}, 0},
        {"the pointer over the view", [](PanoramaEngineTest& t) { t.Move(kCentreH + 40, kCentreV); }, 0},
        {"an angle set to what it is", [](PanoramaEngineTest& t) { tbx::QTVRSetPanAngle(t.instance, t.Pan()); }, 0},
        {"the pan", [](PanoramaEngineTest& t) { tbx::QTVRSetPanAngle(t.instance, 100); }, 1},
        {"the node", [](PanoramaEngineTest& t) { tbx::QTVRGoToNodeID(t.instance, 2); }, 1},
        {"the box",
         [](PanoramaEngineTest& t) {
             const tbx::Rect box =
                 tbx::MakeRect(kBoxLeft + 1, kBoxTop, kBoxLeft + kViewWidth + 1, kBoxTop + kViewHeight);
             tbx::SetMovieBox(t.movie, &box);
         },
         1},
        {"the clip",
         [](PanoramaEngineTest& t) {
             tbx::RgnHandle clip = tbx::NewRgn();
             tbx::RectRgn(clip, tbx::MakeRect(0, 0, 100, 100));
             tbx::SetMovieDisplayClipRgn(t.movie, clip);
             tbx::DisposeRgn(clip);
         },
         1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = tbx::PanoramaDrawCount();
        s.change(*this);
        // Serving the movie three times shows two things at once: a change is drawn, and it is
        // drawn a single time and not again at each later task.
        for (int i = 0; i < 3; ++i) tbx::MoviesTask(nullptr, 0);
        EXPECT_EQ(tbx::PanoramaDrawCount(), before + s.draws);
    }
    // A forced update draws even when nothing changed.
    const int before = tbx::PanoramaDrawCount();
    tbx::UpdateMovie(movie);
    EXPECT_EQ(tbx::PanoramaDrawCount(), before + 1);
}

TEST_F(PanoramaEngineTest, ThePortShowsThePanOfTheView) {
    for (const float pan : {0.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(pan);
        ASSERT_EQ(tbx::QTVRSetPanAngle(instance, pan), tbx::noErr);
        Idle();
        EXPECT_EQ(scene.At(kCentreH, kCentreV), SectorColour(1, pan));
        // Pan grows to the left: the box's left edge looks 36 degrees further.
        EXPECT_EQ(scene.At(kBoxLeft + 2, kCentreV), SectorColour(1, pan + 35));
        EXPECT_EQ(scene.At(kBoxLeft + kViewWidth - 3, kCentreV), SectorColour(1, pan - 35));
    }
    // Outside the box the port is as it was.
    EXPECT_EQ(scene.At(kBoxLeft - 1, kCentreV), drawtest::kWhite);
}

// --- Nodes -------------------------------------------------------------------

TEST_F(PanoramaEngineTest, GoingToANodeRunsTheRoutinesAndShowsItsDefaultView) {
    struct Case {
        const char* what;
        std::uint32_t to;
        bool cancel;
        tbx::OSErr result;
        std::uint32_t node;  // after
        float pan;
        std::vector<std::string> seen;
    };
    // The pan of 100 set before the move differs from node 1's default of 90. It therefore shows
    // whether the view was left alone or reset: a refused, cancelled or needless move must keep
    // 100. A node that is absent or cannot load is found out before the leaving routine is called.
    const Case cases[] = {
        {"another node", 2, false, tbx::noErr, 2, 0, {"leave 1 for 2", "enter 2"}},
        {"cancelled on leaving", 2, true, tbx::noErr, 1, 100, {"leave 1 for 2"}},
        {"the node it is on", 1, false, tbx::noErr, 1, 100, {}},
        {"no such node", 99, false, tbx::paramErr, 1, 100, {}},
        {"a node that cannot load", 3, false, tbx::paramErr, 1, 100, {}},
    };
    InstallAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs with the previous case's cancelLeaving still set. That works because a cancelled
        // move leaves the view on node 1, where this call has nothing to leave.
        ASSERT_EQ(tbx::QTVRGoToNodeID(instance, 1), tbx::noErr);
        ASSERT_EQ(tbx::QTVRSetPanAngle(instance, 100), tbx::noErr);
        Seen().clear();
        cancelLeaving = c.cancel;
        EXPECT_EQ(tbx::QTVRGoToNodeID(instance, c.to), c.result);
        EXPECT_EQ(tbx::QTVRGetCurrentNodeID(instance), c.node);
        EXPECT_FLOAT_EQ(Pan(), c.pan);
        EXPECT_EQ(Seen(), c.seen);
    }
}

TEST_F(PanoramaEngineTest, NodeInformationIsTheNodesOwn) {
    tbx::QTAtomContainer info = nullptr;
    ASSERT_EQ(tbx::QTVRGetNodeInfo(instance, 2, &info), tbx::noErr);
    // The number is the type 'ndhd' that InfoBytes writes, with atom id 1.
    const tbx::QTAtom header = tbx::QTFindChildByID(info, tbx::kParentAtomIsContainer, 0x6E646864, 1, nullptr);
    std::uint8_t bytes[28] = {};
    ASSERT_EQ(tbx::QTCopyAtomDataToPtr(info, header, false, 28, bytes, nullptr), tbx::noErr);
    // The id fills bytes 8 to 11 with the most significant first, so a small id shows in byte 11.
    // The view is on node 1 here, so a 2 proves that the node asked for was used and not the
    // current one.
    EXPECT_EQ(bytes[11], 2);
    tbx::QTDisposeAtomContainer(info);
    EXPECT_EQ(tbx::QTVRGetNodeInfo(instance, 99, &info), tbx::cannotFindAtomErr);
}

// --- The pointer -------------------------------------------------------------

TEST_F(PanoramaEngineTest, HotSpotsAreFoundUnderThePointInTheView) {
    // From pan 90, 10 pixels right looks at 83.1, inside spot 5; 25 right at 73.1, inside spot 6;
    // 30 left at 110, which has no spot. Outside the box the answer is 0 as well, with no error.
    const struct {
        int h;
        std::uint32_t spot;
    } cases[] = {
        {kCentreH, 5}, {kCentreH + 10, 5}, {kCentreH + 25, 6}, {kCentreH - 30, 0}, {kBoxLeft - 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        // Starts as an id that no node has, so a call that returns without writing the answer
        // fails the comparison.
        std::uint32_t spot = 99;
        ASSERT_EQ(tbx::QTVRPtToHotSpotID(instance, tbx::Point{kCentreV, static_cast<std::int16_t>(c.h)}, &spot),
                  tbx::noErr);
        EXPECT_EQ(spot, c.spot);
    }
    // The box moved, the spots move with it.
    const tbx::Rect moved = tbx::MakeRect(kBoxLeft + 60, kBoxTop, kBoxLeft + 60 + kViewWidth, kBoxTop + kViewHeight);
    tbx::SetMovieBox(movie, &moved);
    std::uint32_t spot = 99;
    tbx::QTVRPtToHotSpotID(instance, tbx::Point{kCentreV, kCentreH + 60}, &spot);
    EXPECT_EQ(spot, 5u);
}

TEST_F(PanoramaEngineTest, ThePointerEntersStaysInAndLeavesHotSpotsWithItsCursor) {
    InstallAll();
    struct Step {
        int h;
        std::vector<std::string> seen;
        std::vector<CursorShape> cursors;  // set by this move
    };
    // The steps run in order, each starting where the pointer was left by the one before. Flags
    // are 0 on entering a spot, 1 on moving within it and 2 on leaving it. A cursor is listed just
    // where its shape changes, so going from spot 5 to spot 6, both with the pointing hand, sets
    // none.
    const Step steps[] = {
        {kBoxLeft - 5, {}, {}},                                                           // outside, never in
        {kCentreH - 30, {}, {CursorShape::OpenHand}},                                     // the view
        {kCentreH, {"spot 5 flags 0"}, {CursorShape::PointingHand}},                      // into 5
        {kCentreH + 2, {"spot 5 flags 1"}, {}},                                           // within 5
        {kCentreH + 25, {"spot 5 flags 2", "spot 6 flags 0"}, {}},                        // 5 straight to 6
        {kBoxLeft + kViewWidth + 5, {"spot 6 flags 2"}, {CursorShape::Arrow}},            // out of the box
        {kBoxLeft + kViewWidth + 9, {}, {}},                                              // still out
        {kCentreH - 30, {}, {CursorShape::OpenHand}},                                     // back in
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.h);
        Seen().clear();
        user.cursors.clear();
        Move(s.h, kCentreV);
        EXPECT_EQ(Seen(), s.seen);
        EXPECT_EQ(user.cursors, s.cursors);
    }
}

TEST_F(PanoramaEngineTest, APressIsInterceptedFirstAndCancelledThere) {
    InstallAll();
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        Seen().clear();
        user.cursors.clear();
        cancelMouseDown = cancel;
        EXPECT_TRUE(Press(kCentreH, kCentreV));
        // The press also brings the pointer to the spot, so the spot is entered before the
        // intercept routine runs. The routine then sees the press in the port's coordinates.
        EXPECT_EQ(Seen(), (std::vector<std::string>{"spot 5 flags 0", "down 70,40 at node 1"}));
        // A press that goes through counts as running, so the player keeps serving the movie while
        // the button is down; a cancelled one leaves nothing to serve.
        EXPECT_EQ(tbx::AnyMovieRunning(), !cancel);
        if (cancel) {
            EXPECT_EQ(user.cursors, std::vector<CursorShape>{CursorShape::PointingHand});
        } else {
            EXPECT_EQ(user.cursors, std::vector<CursorShape>{CursorShape::ClosedHand});
        }
        // A cancelled press is no click.
        Release(kCentreH, kCentreV);
        EXPECT_EQ(tbx::QTVRGetCurrentNodeID(instance), cancel ? 1u : 2u);
        ASSERT_EQ(tbx::QTVRGoToNodeID(instance, 1), tbx::noErr);
        ASSERT_EQ(tbx::QTVRSetPanAngle(instance, 90), tbx::noErr);
        // Takes the pointer off spot 5, so that the next round's press enters it anew and gives
        // the same two records.
        Move(kBoxLeft - 5, kCentreV);
    }
    // Neither a press outside the view nor one on the bar is the panorama's.
    Seen().clear();
    EXPECT_FALSE(Press(kBoxLeft - 5, kCentreV));
    EXPECT_FALSE(Press(kCentreH, kBoxTop + kViewHeight + 5));
    EXPECT_TRUE(Seen().empty());
    EXPECT_FALSE(tbx::AnyMovieRunning());
}

TEST_F(PanoramaEngineTest, AClickOnALinkGoesToItsNodeWithItsView) {
    InstallAll();
    struct Case {
        const char* what;
        int pressH;
        int releaseH;
        int releaseV;
        bool buttonFoundUp;  // no release event: the idle finds the button up
        std::uint32_t node;
    };
    // A click may stray up to 3 pixels from its press: 2 across and 3 down still counts, 5 across
    // does not. The last two cases stay in place but have no link under them, spot 6 at pan 73.1
    // and no spot at pan 110.
    const Case cases[] = {
        {"a click on the link", kCentreH, kCentreH + 2, kCentreV + 3, false, 2},
        {"the button found up at the idle", kCentreH, kCentreH, kCentreV, true, 2},
        {"released too far", kCentreH, kCentreH + 5, kCentreV, false, 1},
        {"a spot that links nowhere", kCentreH + 25, kCentreH + 25, kCentreV, false, 1},
        {"pressed off the spot", kCentreH - 30, kCentreH - 30, kCentreV, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(tbx::QTVRGoToNodeID(instance, 1), tbx::noErr);
        // Needed after the return to node 1: when the view was already there, going to it changes
        // nothing and the angles of the case before would remain.
        SetView(90, 0, 40);
        Seen().clear();
        Press(c.pressH, kCentreV);
        if (c.buttonFoundUp) {
            user.SetKeyDown(tbx::Key::MouseButton, false);
            Idle();
        } else {
            Release(c.releaseH, c.releaseV);
        }
        EXPECT_FALSE(tbx::AnyMovieRunning());
        EXPECT_EQ(tbx::QTVRGetCurrentNodeID(instance), c.node);
        if (c.node == 2) {
            // The spot under the pointer is left before the new node is entered.
            ASSERT_GE(Seen().size(), 3u);
            // Just the last three records are compared, because the press puts its own spot and
            // intercept records in front of them.
            EXPECT_EQ(std::vector<std::string>(Seen().end() - 3, Seen().end()),
                      (std::vector<std::string>{"leave 1 for 2", "spot 5 flags 2", "enter 2"}));
            // Pan 270 and field 30 come from the link, and the tilt, for which the link has
            // nothing, from node 2's default. Without the link's values these would read 0 and 40.
            EXPECT_FLOAT_EQ(Pan(), 270);
            EXPECT_FLOAT_EQ(Field(), 30);
            EXPECT_FLOAT_EQ(Tilt(), 0);
            // Drawn by the event or idle that went there.
            EXPECT_EQ(scene.At(kCentreH, kCentreV), SectorColour(2, 270));
        }
    }
    // Node 2's link back gives no view: node 1's own.
    ASSERT_EQ(tbx::QTVRGoToNodeID(instance, 2), tbx::noErr);
    // Spot 9 is at the centre when the view faces pan 270, so the press below hits the link back
    // to node 1.
    SetView(270, 0, 40);
    Press(kCentreH, kCentreV);
    Release(kCentreH, kCentreV);
    EXPECT_EQ(tbx::QTVRGetCurrentNodeID(instance), 1u);
    EXPECT_FLOAT_EQ(Pan(), 90);
}

TEST_F(PanoramaEngineTest, ADragTurnsTheViewFasterFartherFromThePress) {
    struct Case {
        int dx;
        int dy;
        int milliseconds;
        float pan;
        float tilt;
    };
    // 2 x 40 / 60 degrees a second for each pixel.
    const Case cases[] = {
        {50, 0, 1000, 90 - 50 * 4.0f / 3, 0},
        {-30, 0, 500, 90 + 30 * 4.0f / 3 / 2, 0},
        {0, 6, 500, 90, -6 * 4.0f / 3 / 2},
        {3, -3, 1000, 90, 0},  // within the press's 3 pixels
    };
    // Pressed off the hot spots: a release near the press is no click.
    const int h = kCentreH - 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        SetView(90, 0, 40);
        Press(h, kCentreV);
        Move(h + c.dx, kCentreV + c.dy);
        // The move sets the speed but turns nothing by itself, since the clock has not advanced
        // since the press.
        EXPECT_FLOAT_EQ(Pan(), 90);  // no time went by
        EXPECT_TRUE(tbx::AnyMovieRunning());
        EXPECT_EQ(user.cursors.back(), CursorShape::ClosedHand);
        clock.Advance(c.milliseconds);
        Idle();
        EXPECT_NEAR(Pan(), c.pan, 1e-3);
        EXPECT_NEAR(Tilt(), c.tilt, 1e-3);
        // Drawn by the same idle.
        EXPECT_EQ(scene.At(kCentreH, kCentreV), SectorColour(1, c.pan));
        // Released, it stops.
        const float pan = Pan();
        Release(h + c.dx, kCentreV + c.dy);
        EXPECT_FALSE(tbx::AnyMovieRunning());
        clock.Advance(1000);
        Idle();
        // Button up, so neither the second gone by nor a move to the same far point may turn the
        // view further.
        Move(h + c.dx, kCentreV + c.dy);
        EXPECT_FLOAT_EQ(Pan(), pan);
        EXPECT_EQ(tbx::QTVRGetCurrentNodeID(instance), 1u);
    }
}

TEST_F(PanoramaEngineTest, HotSpotsPostWhileDragging) {
    InstallAll();
    Press(kCentreH, kCentreV);
    // Drops the records of the press itself, which enters spot 5. The clock stands still from here
    // on, so the view does not turn and the pointer alone crosses the spots at pan 73.1 and 110.
    Seen().clear();
    Move(kCentreH + 25, kCentreV);
    Move(kCentreH - 30, kCentreV);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"spot 5 flags 2", "spot 6 flags 0", "spot 6 flags 2"}));
}

TEST_F(PanoramaEngineTest, ShiftZoomsInAndControlZoomsOutOverTheView) {
    struct Case {
        const char* what;
        bool shift;              // the keys held
        bool control;
        std::int16_t modifiers;  // on the pointer's moves; none: idles
        bool overView;
        int milliseconds;
        float field;
    };
    // Shift halves the field in a second and control doubles it. Control for half a second gives
    // 40 x 1.414, about 56.6, still under the limit of 58; shift for three seconds would give 5
    // and stops at 10. Both keys together cancel out. The last two cases show that the keys
    // themselves decide and not the event's modifiers.
    const Case cases[] = {
        {"shift", true, false, kShift, true, 1000, 20},
        {"control", false, true, kControl, true, 500, 40 * std::sqrt(2.0f)},
        {"both", true, true, kShift | kControl, true, 1000, 40},
        {"off the view", true, false, kShift, false, 1000, 40},
        {"down to the node's limit", true, false, kShift, true, 3000, 10},
        {"the shift key at idles", true, false, 0, true, 1000, 20},
        {"the control key at idles", false, true, 0, true, 500, 40 * std::sqrt(2.0f)},
        // Modifiers left over from an earlier message, the keys up.
        {"shift in the modifiers only", false, false, kShift, true, 1000, 40},
        {"control in the modifiers only", false, false, kControl, true, 1000, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetView(90, 0, 40);
        const int h = c.overView ? kCentreH - 30 : kBoxLeft - 5;
        user.SetKeyDown(tbx::Key::Shift, c.shift);
        user.SetKeyDown(tbx::Key::Control, c.control);
        // Puts the pointer over or off the view and starts the zoom at time 0. For the cases at
        // idles this also leaves the place that the idle, which has no pointer position of its
        // own, goes by.
        Move(h, kCentreV, c.modifiers);
        if (c.modifiers == 0) Idle();
        // An expected field of 40 marks the cases that must not zoom. The movie counts as running
        // during a zoom so that it goes on being served.
        EXPECT_EQ(tbx::AnyMovieRunning(), c.overView && c.field != 40);
        clock.Advance(c.milliseconds);
        if (c.modifiers != 0) {
            Move(h, kCentreV, c.modifiers);
        } else {
            Idle();
        }
        EXPECT_NEAR(Field(), c.field, 1e-3);
        user.SetKeyDown(tbx::Key::Shift, false);
        user.SetKeyDown(tbx::Key::Control, false);
        Move(h, kCentreV);
        EXPECT_FALSE(tbx::AnyMovieRunning());
    }
}

// The player's loop hands a null event on every turn, with the modifiers
// of the last message it had: the key's own press. Its release brings none.
TEST_F(PanoramaEngineTest, AZoomKeysReleaseStopsTheZoomAtOnce) {
    struct Case {
        const char* what;
        tbx::Key key;
        std::int16_t modifiers;
        int heldMs;
    };
    // Held times have to be multiples of kTurnMs, or the loop would run past them and the expected
    // field would be wrong. After 340 ms shift gives 40 x 0.5^0.34, about 31.6, and a tap of 60 ms
    // on control about 41.7; neither reaches a limit that could hide a zoom that goes on.
    const Case cases[] = {
        {"shift held", tbx::Key::Shift, kShift, 340},
        {"control held", tbx::Key::Control, kControl, 340},
        {"control tapped", tbx::Key::Control, kControl, 60},
    };
    constexpr int kTurnMs = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetView(90, 0, 40);
        user.SetKeyDown(c.key, true);
        // One turn of the loop: time passes, then a null event comes with the old modifiers,
        // whether or not the key is still down.
        auto turn = [&] {
            Wait(kTurnMs);
            Move(kCentreH - 30, kCentreV, c.modifiers);
        };
        Move(kCentreH - 30, kCentreV, c.modifiers);
        for (int t = 0; t < c.heldMs; t += kTurnMs) turn();
        const float atRelease = Field();
        const float expected = 40 * std::pow(c.key == tbx::Key::Shift ? 0.5f : 2.0f, c.heldMs / 1000.0f);
        EXPECT_NEAR(atRelease, expected, 1e-3);
        user.SetKeyDown(c.key, false);
        for (int t = 0; t < 1200; t += kTurnMs) {
            turn();
            // An exact comparison, as not even a small step is allowed once the key is up. ASSERT
            // stops at the first turn that fails, which avoids a message for each of the remaining
            // ones.
            ASSERT_EQ(Field(), atRelease) << t + kTurnMs << " ms after the release";
            ASSERT_FALSE(tbx::AnyMovieRunning()) << t + kTurnMs << " ms after the release";
        }
    }
}

TEST_F(PanoramaEngineTest, ArrowKeysTurnByATenthOfTheField) {
    struct Case {
        int key;
        bool handled;
        float pan;
        float tilt;
    };
    // The codes are left, right, up and down. A tenth of the field of 40 is 4 degrees, so left
    // gives pan 94 and up gives tilt 4. A letter is not handled and leaves the view alone.
    const Case cases[] = {
        {0x1C, true, 94, 0}, {0x1D, true, 86, 0}, {0x1E, true, 90, 4}, {0x1F, true, 90, -4}, {'a', false, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SetView(90, 0, 40);
        EXPECT_EQ(PressKey(c.key), c.handled);
        EXPECT_FLOAT_EQ(Pan(), c.pan);
        EXPECT_FLOAT_EQ(Tilt(), c.tilt);
        // The bar's own keys do nothing to a panorama.
        tbx::MovieEvent key;
        key.what = 3;
        key.message = c.key;
        // The same key given to the movie controller must be refused, or one press would be
        // handled twice when the loop offers it to both.
        EXPECT_FALSE(tbx::MCIsPlayerEvent(controller, &key));
    }
    tbx::MovieEvent space;
    space.what = 3;
    space.message = ' ';
    EXPECT_FALSE(tbx::MCIsPlayerEvent(controller, &space));
    EXPECT_EQ(tbx::GetMovieRate(movie), 0);
    // Keys disabled, the view stays.
    ASSERT_EQ(tbx::MCDoAction(controller, tbx::mcActionSetKeysEnabled, 0), tbx::noErr);
    EXPECT_FALSE(PressKey(0x1C));
    // Still 90 from the last case, whose letter changed nothing; a left arrow that got through
    // would make it 94.
    EXPECT_FLOAT_EQ(Pan(), 90);
}

// --- The bar -----------------------------------------------------------------

TEST_F(PanoramaEngineTest, TheBarsButtonsZoomOutAndIn) {
    const int bar = kBoxTop + kViewHeight;
    ASSERT_EQ(tbx::MCDraw(controller, nullptr), tbx::noErr);
    // The signs are told apart by the pixel two rows above the middle stroke: the plus has its
    // upright there and the minus has nothing.
    const struct {
        int h;
        int v;
        std::uint32_t colour;
    } pixels[] = {
        {kBoxLeft + 8, bar + 7, 0x202020},   // "-"
        {kBoxLeft + 8, bar + 5, 0xD8D8D8},   // nothing above it
        {kBoxLeft + 5, bar + 4, 0xD8D8D8},   // no play button
        {kBoxLeft + 24, bar + 7, 0x202020},  // "+"
        {kBoxLeft + 24, bar + 5, 0x202020},
        {kBoxLeft + 60, bar + 8, 0xD8D8D8},  // no track
    };
    for (const auto& p : pixels) {
        SCOPED_TRACE(testing::Message() << p.h << "," << p.v);
        EXPECT_EQ(scene.At(p.h, p.v), p.colour);
    }
    struct Click {
        int h;
        float field;
    };
    // The clicks add up. A step is a factor of 1.25: 40 to 50, then 62.5 held at 58, then back in
    // from 58 to 46.4. The last click falls on an empty part of the bar and changes nothing.
    const Click clicks[] = {
        {kBoxLeft + 8, 50}, {kBoxLeft + 8, 58}, {kBoxLeft + 24, 58 / 1.25f}, {kBoxLeft + 60, 58 / 1.25f},
    };
    for (const Click& c : clicks) {
        tbx::MovieEvent down;
        down.what = 1;
        down.where =
            tbx::Point{static_cast<std::int16_t>(bar + 8 + kScreenV), static_cast<std::int16_t>(c.h + kScreenH)};
        const int draws = tbx::PanoramaDrawCount();
        // The bar takes the click even where it has no button, while the panorama refuses the same
        // event. A button's click redraws the view before the call returns, so the count is
        // compared without serving the movie first.
        EXPECT_TRUE(tbx::MCIsPlayerEvent(controller, &down));
        EXPECT_FALSE(tbx::QTVRIsPlayerEvent(controller, &down));  // not the view's
        EXPECT_NEAR(Field(), c.field, 1e-3);
        EXPECT_EQ(tbx::PanoramaDrawCount() > draws, c.h != kBoxLeft + 60);
    }
}

// --- Routines that dispose of what they run under ----------------------------

TEST_F(PanoramaEngineTest, AControllerOrMovieDisposedOfInARoutineEndsTheMove) {
    struct Case {
        const char* routine;
        bool movieToo;
        void (*act)(PanoramaEngineTest&);
    };
    // Different ways into the same move: a direct call, a release, an idle that finds the button
    // up, and a drag. Each has its own code to come back to after the routine has taken the
    // controller or movie away.
    const auto call = [](PanoramaEngineTest& t) { tbx::QTVRGoToNodeID(t.instance, 2); };
    const auto click = [](PanoramaEngineTest& t) {
        t.Press(kCentreH, kCentreV);
        t.Release(kCentreH, kCentreV);
    };
    const auto clickEndedAtIdle = [](PanoramaEngineTest& t) {
        t.Press(kCentreH, kCentreV);
        t.user.SetKeyDown(tbx::Key::MouseButton, false);
        t.Idle();
    };
    // The move turns the view, then finds the spots under the pointer.
    const auto drag = [](PanoramaEngineTest& t) {
        t.Press(kCentreH, kCentreV);
        t.Wait(100);
        // 25 pixels right of the centre is about 17 degrees lower in pan, which lands on spot 6,
        // so this single move both leaves spot 5 and enters spot 6. The cases dispose in either of
        // those two calls.
        t.Move(kCentreH + 25, kCentreV);
    };
    // The text is compared with the start of each record: "leave" stops at any leaving, while the
    // spot cases give the whole record to pick out one call.
    const Case cases[] = {
        {"leave", false, call},        {"enter", false, call},         {"leave", false, click},
        {"enter", false, click},       {"enter", false, clickEndedAtIdle}, {"down", false, click},
        {"spot 5 flags 0", false, click}, {"spot 5 flags 2", false, drag}, {"spot 6 flags 0", true, drag},
        {"enter", true, click},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        // Each case has a new instance from SetUp, so the routines have to be installed again.
        InstallAll();
        disposeIn = c.routine;
        if (c.movieToo) {
            disposeMovie = movie;
        } else {
            disposeController = controller;
        }
        c.act(*this);
        // Checked before SetUp, which clears disposeIn too and would hide a routine that was not
        // reached.
        EXPECT_TRUE(disposeIn.empty());  // the routine ran
        EXPECT_FALSE(tbx::AnyMovieRunning());
        // The next case on a fresh movie and controller; a controller
        // whose movie went is the fixture's to dispose of.
        if (!c.movieToo) {
            // The routine has already disposed of this controller, so the fixture must drop it
            // from those it will dispose of. The movie is still there in this case and goes here,
            // after its controller.
            Forget(controller);
            tbx::DisposeMovie(movie);
        }
        // Some of the actions leave the button down, and the scripted user is not made anew by
        // SetUp.
        user.SetKeyDown(tbx::Key::MouseButton, false);
        SetUp();
    }
}

// --- Files -------------------------------------------------------------------

// The single-node fixture, small enough to write in a moment.
lv6test::TestPanoramaOptions SmallHall() {
    // A cylinder with a view of 160 by 120, so the view's middle is at (80, 60) when it is drawn
    // at the port's corner. The tests below sample that point.
    lv6test::TestPanoramaOptions hall = lv6test::SingleNodeTestPanorama();
    hall.width = 512;
    hall.height = 128;
    hall.tiles = 4;
    hall.viewWidth = 160;
    hall.viewHeight = 120;
    return hall;
}

// Opens its movies through the fixture, which disposes of them, so the fixture's TearDown has to
// run before the panoramas' shared state is reset.
class PanoramaFileMovieTest : public movietest::MovieFixture {
protected:
    void TearDown() override {
        movietest::MovieFixture::TearDown();
        tbx::ResetPanoramas();
    }
    drawtest::World scene{200, 150};
};

// A panorama file opens as one; one the reader will not turn opens as a
// still of its picture at the view's size; a damaged one does not open.
// Each of the last two is said once on the standard error, with the file's
// name, why, and what is shown.
TEST_F(PanoramaFileMovieTest, AFileOpensAsAPanoramaAsAStillOrNotAtAllAndSaysSo) {
    lv6test::TestPanoramaOptions hall = SmallHall();
    lv6test::TestPanoramaOptions damaged = hall;
    damaged.damage = lv6test::TestPanoramaDamage::hugeImage;
    lv6test::TestPanoramaOptions cube = hall;
    cube.height = 64;
    cube.cube = true;
    cube.cubeOwnFaces = true;
    lv6test::TestPanoramaOptions angles = hall;
    angles.damage = lv6test::TestPanoramaDamage::infinitePan;
    struct Case {
        const char* name;
        // A reference to one of the option sets above, which outlive the table.
        const lv6test::TestPanoramaOptions& options;
        tbx::OSErr result;
        bool panorama;
        std::string said;
        // The still's middle: the cube's front face, the cylinder's pan 180.
        float stillPan;
    };
    const Case cases[] = {
        {"hall.mov", hall, tbx::noErr, true, "", 0},
        {"damaged.mov", damaged, tbx::badImageDescription, false,
         "damaged panorama (a picture of 100000 x 100000 pixels, larger than 16384 x 4096): not shown", 0},
        {"cube.mov", cube, tbx::noErr, false, "cubic panorama with faces of its own orientation: shown as a still", 0},
        {"angles.mov", angles, tbx::noErr, false,
         "damaged panorama (angles not numbers or limits out of order): shown as a still", 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(lv6test::WriteTestPanorama(dir / c.name, c.options, &error)) << error;
        // Capturing starts after the file is written and covers both opens, so a second message
        // for the same file would show up in the text. The result that is checked is that of the
        // first open.
        testing::internal::CaptureStderr();
        tbx::OSErr result = tbx::noErr;
        tbx::Movie m = Open(dir / c.name, &result);
        Open(dir / c.name);
        const std::string said = testing::internal::GetCapturedStderr();
        // Once, however often the file is opened.
        EXPECT_EQ(said, c.said.empty() ? "" : dir / c.name + ": " + c.said + "\n");
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(m != nullptr, result == tbx::noErr);
        // The damaged file has no movie, so the checks on size and picture do not apply to it.
        if (!m) continue;
        EXPECT_EQ(tbx::QTVRGetQTVRTrack(m, 1) != nullptr, c.panorama);
        tbx::Rect natural;
        tbx::GetMovieNaturalBounds(m, &natural);
        EXPECT_EQ(natural, tbx::MakeRect(0, 0, 160, 120));
        if (c.panorama) continue;
        // What the message says is shown, by this movie alone: the scene
        // wiped first, and the movies of the cases before it not served.
        const tbx::Rect all = tbx::MakeRect(0, 0, 200, 150);
        tbx::EraseRect(&all);
        tbx::UpdateMovie(m);
        tbx::MoviesTask(m, 0);
        // The sample is near the expected colour and not equal to it, so the test allows a
        // distance of 24. 128 is the id of the file's single node, the same as in the test below.
        EXPECT_LE(lv6test::ColourDistance(scene.At(80, 60), lv6test::TestPanoramaColour(128, c.stillPan, 0)), 24);
    }
}

TEST_F(PanoramaFileMovieTest, AFilesNodeIsShownAtThePanOfTheView) {
    lv6test::TestPanoramaOptions hall = SmallHall();
    std::string error;
    ASSERT_TRUE(lv6test::WriteTestPanorama(dir / "hall.mov", hall, &error)) << error;
    tbx::Movie m = Open(dir / "hall.mov");
    ASSERT_NE(m, nullptr);
    // The box has the size of the view and sits at the port's corner, so the view's centre, where
    // the pan is read, is at (80, 60).
    tbx::MovieController c = Controller(m, tbx::MakeRect(0, 0, 160, 120), tbx::mcTopLeftMovie | tbx::mcNotVisible);
    tbx::QTVRInstance instance = nullptr;
    ASSERT_EQ(tbx::QTVRGetQTVRInstance(&instance, tbx::QTVRGetQTVRTrack(m, 1), c), tbx::noErr);
    ASSERT_EQ(tbx::QTVRSetAngularUnits(instance, tbx::kQTVRDegrees), tbx::noErr);
    EXPECT_EQ(tbx::QTVRGetCurrentNodeID(instance), 128u);
    for (const float pan : {0.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(pan);
        ASSERT_EQ(tbx::QTVRSetPanAngle(instance, pan), tbx::noErr);
        // Setting the pan does not draw; the idle does, and the pixel would otherwise still show
        // the pan before.
        tbx::QTVRControllerIdle(c);
        EXPECT_LE(lv6test::ColourDistance(scene.At(80, 60), lv6test::TestPanoramaColour(128, pan, 0)), 24);
    }
    // Hot spot 7 faces pan 180.
    ASSERT_EQ(tbx::QTVRSetPanAngle(instance, 180), tbx::noErr);
    std::uint32_t spot = 0;
    // The point is given as vertical 60 and horizontal 80, the middle of the view.
    ASSERT_EQ(tbx::QTVRPtToHotSpotID(instance, tbx::Point{60, 80}, &spot), tbx::noErr);
    EXPECT_EQ(spot, 7u);
}

}  // namespace
}  // namespace panorama_engine_test
