/*
 * Checks two layers of the toolbox: containers of typed, numbered atoms parsed from bytes, and
 * panorama instances that join a movie's track to a controller. The atom tests build bytes with a
 * writer, parse them, look atoms up by parent, type and id, and finish by disposing the container.
 * The instance tests run over a scripted backend with two nodes: calls go in through the toolbox,
 * and the effects are read back from the backend's view or from a shared log that the installed
 * routines append to. That log and the cancel flags outlive a single test, so the fixture resets
 * them before each one.
 */
#include "player/toolbox/panorama.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "player/data/tools/writer/effect_description_writer.h"
#include "support/player/scripted_panoramas.h"
#include "tests/player/toolbox/drawing_fixture.h"
#include "tests/player/toolbox/movie_fixture.h"

namespace panorama_test {
namespace {

using lv6write::TestAtom;

// Packs a four-character literal with its first character in the top byte, so "leaf" becomes
// 0x6C656166. The array bound of 5 counts the terminating zero and makes a literal of another
// length fail to compile. Going through unsigned char keeps a character above 127 from being
// sign-extended over the bytes beside it.
constexpr std::uint32_t Code(const char (&c)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c[3]));
}

// The caller owns the container and must dispose of it. A refusal is recorded with EXPECT, because
// ASSERT cannot be used in a function that returns a value, so a caller may be handed null and has
// to check before relying on it.
tbx::QTAtomContainer Make(const std::string& bytes) {
    tbx::QTAtomContainer c = nullptr;
    EXPECT_EQ(tbx::QTNewAtomContainerFromBytes(bytes.data(), bytes.size(), &c), tbx::noErr);
    return c;
}

// --- Atom containers ---------------------------------------------------------

class PanoramaAtomsTest : public ::testing::Test {
protected:
    // Counts containers still alive after the test body, so a test that forgets to dispose of one
    // fails here even if its own checks passed.
    void TearDown() override { EXPECT_EQ(tbx::LiveAtomContainerCount(), 0); }
};

TEST_F(PanoramaAtomsTest, ChildrenAreFoundByTypeAndIdUnderTheirOwnParent) {
    // Id 2 of type "leaf" occurs twice, at the top and inside "tree", so a lookup that ignored the
    // parent would return the wrong text.
    const std::string bytes = lv6write::AtomContainerBytes({
        {Code("leaf"), 1, "one", {}},
        {Code("leaf"), 2, "two", {}},
        {Code("tree"), 1, {}, {{Code("leaf"), 2, "deep", {}}, {Code("leaf"), 7, "seven", {}}}},
    });
    tbx::QTAtomContainer c = Make(bytes);
    ASSERT_NE(c, nullptr);
    std::int16_t index = 0;
    const tbx::QTAtom two = tbx::QTFindChildByID(c, tbx::kParentAtomIsContainer, Code("leaf"), 2, &index);
    ASSERT_NE(two, 0);
    // The index counts from 1 among the parent's children: leaf 2 is second at the top level,
    // while the same id inside "tree" comes first and gives 1 below.
    EXPECT_EQ(index, 2);
    char data[8] = {};
    std::int32_t size = 0;
    EXPECT_EQ(tbx::QTCopyAtomDataToPtr(c, two, true, 8, data, &size), tbx::noErr);
    // The atom's data carries no terminating zero, so the string is cut by the size reported, here
    // 3.
    EXPECT_EQ(std::string(data, static_cast<std::size_t>(size)), "two");

    // A grandchild is not a child of the container, only of its parent.
    EXPECT_EQ(tbx::QTFindChildByID(c, tbx::kParentAtomIsContainer, Code("leaf"), 7, nullptr), 0);
    const tbx::QTAtom tree = tbx::QTFindChildByID(c, tbx::kParentAtomIsContainer, Code("tree"), 1, nullptr);
    ASSERT_NE(tree, 0);
    const tbx::QTAtom deep = tbx::QTFindChildByID(c, tree, Code("leaf"), 2, &index);
    ASSERT_NE(deep, 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(tbx::QTCopyAtomDataToPtr(c, deep, true, 8, data, &size), tbx::noErr);
    EXPECT_EQ(std::string(data, static_cast<std::size_t>(size)), "deep");
    // Neither a leaf's children nor a parent's data.
    EXPECT_EQ(tbx::QTFindChildByID(c, two, Code("leaf"), 1, nullptr), 0);
    EXPECT_EQ(tbx::QTCopyAtomDataToPtr(c, tree, true, 64, data, &size), tbx::notLeafAtomErr);
    tbx::QTDisposeAtomContainer(c);
}

// Files hold a container's atoms inside one root atom: the container's
// children are the root's, with or without the header before it.
TEST_F(PanoramaAtomsTest, TheContainersChildrenAreThoseOfItsRootAtom) {
    // The atom "sean" is the single root here. The loop runs the same checks on the bytes as
    // written and again with the 12-byte header cut off, and both must parse to the same tree.
    const std::string withHeader = lv6write::AtomContainerBytes(
        {{Code("sean"), 1, {}, {{Code("leaf"), 1, "one", {}}, {Code("tree"), 4, {}, {{Code("leaf"), 2, "two", {}}}}}}});
    for (const std::string& bytes : {withHeader, withHeader.substr(12)}) {
        tbx::QTAtomContainer c = Make(bytes);
        ASSERT_NE(c, nullptr);
        // The root stands for the container itself, so it cannot be found as a child; its children
        // answer to kParentAtomIsContainer instead.
        EXPECT_EQ(tbx::QTFindChildByID(c, tbx::kParentAtomIsContainer, Code("sean"), 1, nullptr), 0);
        const tbx::QTAtom one = tbx::QTFindChildByID(c, tbx::kParentAtomIsContainer, Code("leaf"), 1, nullptr);
        char data[8] = {};
        std::int32_t size = 0;
        EXPECT_EQ(tbx::QTCopyAtomDataToPtr(c, one, true, 8, data, &size), tbx::noErr);
        EXPECT_EQ(std::string(data, static_cast<std::size_t>(size)), "one");
        const tbx::QTAtom tree = tbx::QTFindChildByID(c, tbx::kParentAtomIsContainer, Code("tree"), 4, nullptr);
        ASSERT_NE(tree, 0);
        const tbx::QTAtom two = tbx::QTFindChildByID(c, tree, Code("leaf"), 2, nullptr);
        EXPECT_EQ(tbx::QTCopyAtomDataToPtr(c, two, true, 8, data, &size), tbx::noErr);
        EXPECT_EQ(std::string(data, static_cast<std::size_t>(size)), "two");
        tbx::QTDisposeAtomContainer(c);
    }
}

// The flag before the size decides how the size is read: false demands exactly that many bytes,
// true makes it an upper limit. With 4 bytes of data, exactly 4 and at most 8 succeed, while
// exactly 8 and at most 3 fail. The last argument may be null when the caller does not need the
// size copied.
TEST_F(PanoramaAtomsTest, CopiesMatchTheRequestedSize) {
    tbx::QTAtomContainer c = Make(lv6write::AtomContainerBytes({{Code("data"), 1, "abcd", {}}}));
    const tbx::QTAtom atom = tbx::QTFindChildByID(c, tbx::kParentAtomIsContainer, Code("data"), 1, nullptr);
    char out[8] = {};
    EXPECT_EQ(tbx::QTCopyAtomDataToPtr(c, atom, false, 4, out, nullptr), tbx::noErr);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_NE(tbx::QTCopyAtomDataToPtr(c, atom, false, 8, out, nullptr), tbx::noErr);  // not exactly
    EXPECT_NE(tbx::QTCopyAtomDataToPtr(c, atom, true, 3, out, nullptr), tbx::noErr);   // would overrun
    EXPECT_EQ(tbx::QTCopyAtomDataToPtr(c, atom, true, 8, out, nullptr), tbx::noErr);
    tbx::QTDisposeAtomContainer(c);
}

// A data pointer is handed out only between locking and unlocking. The same call on the same atom
// fails before the lock, succeeds under it and fails again afterwards, so the text is compared
// while the lock is still held.
TEST_F(PanoramaAtomsTest, DataPointersNeedALockedContainer) {
    tbx::QTAtomContainer c = Make(lv6write::AtomContainerBytes({{Code("data"), 3, "xyz", {}}}));
    const tbx::QTAtom atom = tbx::QTFindChildByID(c, tbx::kParentAtomIsContainer, Code("data"), 3, nullptr);
    std::int32_t size = 0;
    const std::uint8_t* data = nullptr;
    EXPECT_EQ(tbx::QTGetAtomDataPtr(c, atom, &size, &data), tbx::containerNotLockedErr);
    ASSERT_EQ(tbx::QTLockContainer(c), tbx::noErr);
    ASSERT_EQ(tbx::QTGetAtomDataPtr(c, atom, &size, &data), tbx::noErr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)), "xyz");
    EXPECT_EQ(tbx::QTUnlockContainer(c), tbx::noErr);
    EXPECT_EQ(tbx::QTGetAtomDataPtr(c, atom, &size, &data), tbx::containerNotLockedErr);
    tbx::QTDisposeAtomContainer(c);
}

TEST_F(PanoramaAtomsTest, BytesThatDoNotHoldWholeAtomsAreRefused) {
    const std::string leaf = lv6write::AtomBytes({Code("leaf"), 1, "data", {}});
    std::string badCount = lv6write::AtomBytes({Code("tree"), 1, {}, {{Code("leaf"), 1, "x", {}}}});
    // Byte 15 is the low byte of the big-endian child count in the atom's header, so this turns a
    // count of 1 into 2.
    badCount[15] = 2;  // two children announced, one there
    std::string tooSmall = leaf;
    // Byte 3 is the low byte of the atom's size. A header takes 20 bytes and this leaf 24 with its
    // data, so 19 is one less than even an empty atom needs.
    tooSmall[3] = 19;
    // Files keep a container's atoms in a root atom, whose size says where
    // the container ends.
    const std::string root = lv6write::AtomBytes({Code("sean"), 1, {}, {{Code("leaf"), 1, "data", {}}}});
    // Whether extra bytes are accepted depends on what precedes them: after a plain leaf they must
    // form another atom, so "xx" is refused, whereas a root atom's own size ends the container and
    // the 24 zeros behind it are ignored. A header with nothing after it is a valid empty
    // container.
    const struct {
        const char* what;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"with the container header", std::string(12, '\0') + leaf, true},
        {"without it", leaf, true},
        {"empty", std::string(12, '\0'), true},
        {"cut short", std::string(12, '\0') + leaf.substr(0, leaf.size() - 1), false},
        {"a size below a header", std::string(12, '\0') + tooSmall, false},
        {"trailing bytes", std::string(12, '\0') + leaf + "xx", false},
        {"bytes after a root atom", std::string(12, '\0') + root + std::string(24, '\0'), true},
        {"a root atom cut short", std::string(12, '\0') + root.substr(0, root.size() - 1), false},
        {"a child count that does not match", std::string(12, '\0') + badCount, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tbx::QTAtomContainer container = nullptr;
        // The error code and the pointer must agree: a refusal leaves the container null, and that
        // null is then passed to the dispose call as well.
        EXPECT_EQ(tbx::QTNewAtomContainerFromBytes(c.bytes.data(), c.bytes.size(), &container) == tbx::noErr,
                  c.accepted);
        EXPECT_EQ(container != nullptr, c.accepted);
        tbx::QTDisposeAtomContainer(container);
    }
}

// --- Instances over the scripted backend -------------------------------------

// Two nodes: 10 "Hall" with spot 5 at (10,10)-(30,30) and spot 6 at
// (40,10)-(60,30) linking to node 20 "Yard", which has spot 9.
lv6test::ScriptedPanorama Tour() {
    // The angles are in degrees. Spot 9 of node 20 covers the area where node 10 has spot 6, so
    // one point such as (50,20) gives 6 or 9 and thereby tells which node's spots were searched.
    lv6test::ScriptedPanorama p;
    p.pan = 30;
    p.tilt = -5;
    p.fieldOfView = 70;
    p.nodes = {
        {10,
         lv6test::NodeInfoBytes(10, "Hall"),
         {{5, tbx::MakeRect(10, 10, 30, 30), 0}, {6, tbx::MakeRect(40, 10, 60, 30), 20}}},
        {20, lv6test::NodeInfoBytes(20, "Yard"), {{9, tbx::MakeRect(0, 0, 100, 30), 0}}},
    };
    return p;
}

// What the routines saw, in order.
std::vector<std::string>& Seen() {
    // A function-local static, shared by the routines and by every test in the process; without
    // clearing, entries from one test would show up in the next one's comparison.
    static std::vector<std::string> seen;
    return seen;
}
// The routines are plain functions that cannot capture anything, so a test steers their answers
// through these two flags.
bool cancelLeaving = false;
bool cancelMouseDown = false;

tbx::OSErr Entering(tbx::QTVRInstance, std::uint32_t node, std::int32_t ref) {
    // Logging the reference value shows that the number given at installation comes back to the
    // routine.
    Seen().push_back("enter " + std::to_string(node) + " ref " + std::to_string(ref));
    return tbx::noErr;
}
tbx::OSErr Leaving(tbx::QTVRInstance, std::uint32_t from, std::uint32_t to, bool* cancel, std::int32_t) {
    Seen().push_back("leave " + std::to_string(from) + " for " + std::to_string(to));
    *cancel = cancelLeaving;
    return tbx::noErr;
}
// The flags tell what the mouse did: 0 for entering a spot, 1 for moving within it, 2 for leaving
// it.
tbx::OSErr HotSpot(tbx::QTVRInstance, std::uint32_t spot, std::uint32_t flags, std::int32_t) {
    Seen().push_back("spot " + std::to_string(spot) + " flags " + std::to_string(flags));
    return tbx::noErr;
}
void MouseDown(tbx::QTVRInstance instance, tbx::QTVRInterceptRecord* message, std::int32_t, bool* cancel) {
    // For a mouse-down the first parameter points to the place pressed. The node is asked for at
    // this moment as well, so the log shows whether the press was intercepted before or after a
    // link was followed.
    const tbx::Point where = *static_cast<tbx::Point*>(message->parameter[0]);
    Seen().push_back("down " + std::to_string(where.h) + "," + std::to_string(where.v) + " at node " +
                     std::to_string(tbx::QTVRGetCurrentNodeID(instance)));
    *cancel = cancelMouseDown;
}

// Takes the horizontal coordinate first, as the tests write points, and swaps the two because
// Point stores the vertical one first.
tbx::Point At(int h, int v) { return tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}; }

class PanoramaFacadeTest : public movietest::MovieFixture {
protected:
    void SetUp() override {
        Seen().clear();
        cancelLeaving = cancelMouseDown = false;
        movie = OpenNew("tour.mov");
        ASSERT_NE(movie, nullptr);
        // The order matters: the scripted track has to be attached to the movie before track 1 can
        // be looked up, and the instance needs both that track and the controller.
        track = panoramas.Add(Tour());
        panoramas.Attach(movie, track);
        controller = Controller(movie, tbx::MakeRect(0, 0, 64, 48), tbx::mcNotVisible);
        ASSERT_EQ(tbx::QTVRGetQTVRInstance(&instance, tbx::QTVRGetQTVRTrack(movie, 1), controller), tbx::noErr);
        ASSERT_NE(instance, nullptr);
    }
    void TearDown() override {
        movietest::MovieFixture::TearDown();
        // Puts back the default backend, which finds no panoramas, so the scripted one does not
        // reach into later tests. A test may already have done this itself, so a second reset has
        // to be harmless.
        tbx::ResetPanoramas();
        EXPECT_EQ(tbx::LiveAtomContainerCount(), 0);
    }
    // A failed ASSERT in here ends only this helper, not the test that called it. The default
    // reference of 3 is what appears as "ref 3" in the expected logs.
    void InstallAll(std::int32_t ref = 3) {
        ASSERT_EQ(tbx::QTVRSetEnteringNodeProc(instance, Entering, ref, 0), tbx::noErr);
        ASSERT_EQ(tbx::QTVRSetLeavingNodeProc(instance, Leaving, ref, 0), tbx::noErr);
        ASSERT_EQ(tbx::QTVRSetMouseOverHotSpotProc(instance, HotSpot, ref, 0), tbx::noErr);
        ASSERT_EQ(tbx::QTVRInstallInterceptProc(instance, tbx::kQTVRMouseDownSelector, MouseDown, ref, 0), tbx::noErr);
    }

    drawtest::World scene{200, 150};
    lv6test::ScriptedPanoramas panoramas;
    tbx::Movie movie = nullptr;
    void* track = nullptr;
    tbx::MovieController controller = nullptr;
    tbx::QTVRInstance instance = nullptr;
};

TEST_F(PanoramaFacadeTest, TheDefaultBackendFindsNoPanorama) {
    // Swaps the backend out while the fixture's instance is still held, to see that the old handle
    // is answered with an error.
    tbx::ResetPanoramas();
    EXPECT_EQ(tbx::QTVRGetQTVRTrack(movie, 1), nullptr);
    tbx::QTVRInstance none = nullptr;
    EXPECT_EQ(tbx::QTVRGetQTVRInstance(&none, nullptr, controller), tbx::paramErr);
    EXPECT_EQ(none, nullptr);
    // The instance of the scripted backend went with it.
    EXPECT_EQ(tbx::QTVRSetPanAngle(instance, 1), tbx::paramErr);
}

TEST_F(PanoramaFacadeTest, OnePairOneInstanceUntilTheControllerGoes) {
    EXPECT_EQ(tbx::QTVRGetQTVRTrack(movie, 2), nullptr);
    tbx::QTVRInstance again = nullptr;
    // Asking again with the same track and controller returns the existing instance; a different
    // controller on the same track gets one of its own.
    ASSERT_EQ(tbx::QTVRGetQTVRInstance(&again, track, controller), tbx::noErr);
    EXPECT_EQ(again, instance);

    tbx::MovieController second = Controller(movie, tbx::MakeRect(0, 0, 64, 48), tbx::mcNotVisible);
    tbx::QTVRInstance other = nullptr;
    ASSERT_EQ(tbx::QTVRGetQTVRInstance(&other, track, second), tbx::noErr);
    EXPECT_NE(other, instance);
    // Each keeps its own view.
    ASSERT_EQ(tbx::QTVRSetAngularUnits(other, tbx::kQTVRDegrees), tbx::noErr);
    // Turning the second instance to 100 must leave the first at the scripted 30, since the view
    // belongs to the controller and not to the shared track.
    ASSERT_EQ(tbx::QTVRSetPanAngle(other, 100), tbx::noErr);
    EXPECT_EQ(panoramas.ViewOf(controller)->pan, 30);
    EXPECT_EQ(panoramas.ViewOf(second)->pan, 100);

    tbx::DisposeMovieController(second);
    Forget(second);
    EXPECT_EQ(panoramas.ViewOf(second), nullptr);
    // The handle is stale now that its controller is gone, and using it must give an error.
    EXPECT_EQ(tbx::QTVRSetPanAngle(other, 1), tbx::paramErr);
}

// The backend keeps degrees while an instance starts out in radians, so values are converted both
// ways: a pan of 30 reads as about 0.5236, and a tilt set to pi/4 arrives as 45. After the switch
// to degrees the numbers pass through unchanged.
TEST_F(PanoramaFacadeTest, AnglesComeInTheInstancesUnits) {
    EXPECT_EQ(tbx::QTVRGetAngularUnits(instance), tbx::kQTVRRadians);
    EXPECT_NEAR(tbx::QTVRGetPanAngle(instance), 30 * std::numbers::pi / 180, 1e-5);
    ASSERT_EQ(tbx::QTVRSetTiltAngle(instance, static_cast<float>(std::numbers::pi / 4)), tbx::noErr);
    EXPECT_NEAR(panoramas.ViewOf(controller)->tilt, 45, 1e-4);

    ASSERT_EQ(tbx::QTVRSetAngularUnits(instance, tbx::kQTVRDegrees), tbx::noErr);
    EXPECT_FLOAT_EQ(tbx::QTVRGetPanAngle(instance), 30);
    EXPECT_FLOAT_EQ(tbx::QTVRGetFieldOfView(instance), 70);
    ASSERT_EQ(tbx::QTVRSetFieldOfView(instance, 45), tbx::noErr);
    EXPECT_FLOAT_EQ(panoramas.ViewOf(controller)->fieldOfView, 45);
    EXPECT_EQ(tbx::QTVRSetAngularUnits(instance, 7), tbx::paramErr);
}

TEST_F(PanoramaFacadeTest, GoingToANodeLeavesTheOldOneUnlessCancelled) {
    InstallAll();
    EXPECT_EQ(tbx::QTVRGetCurrentNodeID(instance), 10u);
    cancelLeaving = true;
    // A cancelled move still reports noErr, so a caller learns whether it happened only by asking
    // for the current node.
    EXPECT_EQ(tbx::QTVRGoToNodeID(instance, 20), tbx::noErr);
    EXPECT_EQ(tbx::QTVRGetCurrentNodeID(instance), 10u);
    cancelLeaving = false;
    EXPECT_EQ(tbx::QTVRGoToNodeID(instance, 20), tbx::noErr);
    EXPECT_EQ(tbx::QTVRGetCurrentNodeID(instance), 20u);
    EXPECT_EQ(tbx::QTVRGoToNodeID(instance, 20), tbx::noErr);  // already there
    EXPECT_NE(tbx::QTVRGoToNodeID(instance, 99), tbx::noErr);
    // The first entry comes from the cancelled attempt, which asked to leave but never entered.
    // Going to the node already shown and to the unknown node 99 called no routine at all.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"leave 10 for 20", "leave 10 for 20", "enter 20 ref 3"}));
}

TEST_F(PanoramaFacadeTest, MouseMovesEnterStayInAndLeaveHotSpots) {
    InstallAll();
    panoramas.MoveMouse(controller, At(1, 1));    // nothing
    panoramas.MoveMouse(controller, At(15, 15));  // into 5
    panoramas.MoveMouse(controller, At(20, 20));  // within 5
    // Crossing straight from one spot to another gives two calls from one move, the old spot's
    // leaving before the new one's entering.
    panoramas.MoveMouse(controller, At(45, 15));  // from 5 into 6
    panoramas.MoveMouse(controller, At(90, 90));  // out of 6
    EXPECT_EQ(Seen(), (std::vector<std::string>{"spot 5 flags 0", "spot 5 flags 1", "spot 5 flags 2", "spot 6 flags 0",
                                                "spot 6 flags 2"}));
    std::uint32_t spot = 1;
    EXPECT_EQ(tbx::QTVRPtToHotSpotID(instance, At(50, 20), &spot), tbx::noErr);
    EXPECT_EQ(spot, 6u);
    // The point lies in the gap between the spots, which end at 30 and begin at 40. The call
    // succeeds and reports spot 0, overwriting the 6 left by the previous lookup.
    EXPECT_EQ(tbx::QTVRPtToHotSpotID(instance, At(35, 20), &spot), tbx::noErr);
    EXPECT_EQ(spot, 0u);
}

TEST_F(PanoramaFacadeTest, APressIsInterceptedThenFollowsItsLink) {
    InstallAll();
    // One press runs a fixed sequence: the mouse enters the spot under it, the intercept routine
    // sees the press while node 10 is still current, and only then is the link to node 20 followed
    // through the leaving and entering routines.
    panoramas.PressMouse(controller, At(50, 20));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"spot 6 flags 0", "down 50,20 at node 10", "leave 10 for 20",
                                                "enter 20 ref 3"}));
    EXPECT_EQ(panoramas.ViewOf(controller)->node, 20u);
    // Node 20's spots are the ones looked up now.
    std::uint32_t spot = 0;
    tbx::QTVRPtToHotSpotID(instance, At(50, 20), &spot);
    EXPECT_EQ(spot, 9u);
}

TEST_F(PanoramaFacadeTest, ACancelledPressStaysOnTheNode) {
    InstallAll();
    cancelMouseDown = true;
    // The cancel stops the link before the leaving routine is asked, so the log ends with the
    // press itself.
    panoramas.PressMouse(controller, At(50, 20));
    EXPECT_EQ(panoramas.ViewOf(controller)->node, 10u);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"spot 6 flags 0", "down 50,20 at node 10"}));
    // A routine removed is not called.
    Seen().clear();
    ASSERT_EQ(tbx::QTVRSetMouseOverHotSpotProc(instance, nullptr, 0, 0), tbx::noErr);
    // The press left the mouse in spot 6, so this move into spot 5 would log both a leaving and an
    // entering if the routine were still installed.
    panoramas.MoveMouse(controller, At(15, 15));
    EXPECT_TRUE(Seen().empty());
}

TEST_F(PanoramaFacadeTest, NodeInformationComesInANewContainerEachTime) {
    tbx::QTAtomContainer info = nullptr;
    ASSERT_EQ(tbx::QTVRGetNodeInfo(instance, 20, &info), tbx::noErr);
    // The container belongs to the caller, who disposes of it below; the count shows that one
    // request made exactly one.
    EXPECT_EQ(tbx::LiveAtomContainerCount(), 1);
    const tbx::QTAtom header = tbx::QTFindChildByID(info, tbx::kParentAtomIsContainer, Code("ndhd"), 1, nullptr);
    std::uint8_t bytes[28] = {};
    // Asks for exactly 28 bytes, so a node header of any other length fails the test rather than
    // being partly read.
    ASSERT_EQ(tbx::QTCopyAtomDataToPtr(info, header, false, 28, bytes, nullptr), tbx::noErr);
    EXPECT_EQ(bytes[11], 20);  // the node id, big-endian
    tbx::QTDisposeAtomContainer(info);
    EXPECT_EQ(tbx::QTVRGetNodeInfo(instance, 99, &info), tbx::cannotFindAtomErr);
    // The variable still held the container disposed of above; a failed request has to reset it to
    // null, or a caller could go on to use the old one.
    EXPECT_EQ(info, nullptr);
}

TEST_F(PanoramaFacadeTest, IdlingTheControllerDrawsItsPanorama) {
    tbx::QTVRControllerIdle(controller);
    tbx::QTVRControllerIdle(controller);
    // Each idle call must reach the backend once, neither skipped nor merged with the one before.
    EXPECT_EQ(panoramas.ViewOf(controller)->idles, 2);
}

}  // namespace
}  // namespace panorama_test
