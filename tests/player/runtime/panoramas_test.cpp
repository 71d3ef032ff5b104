/*
 * Checks the VR callbacks and the view commands against scripted panoramas. A test places movies
 * in LoadedMediaTable, then moves or presses a simulated mouse or calls the view functions, and
 * reads the outcome from EventQueue or from the scripted view. The fixture registers one track and
 * two media, and the slots built by hand share that track while each controller keeps a view of
 * its own. Slots, queue and scenario are globals, so the order of slots matters, and a test that
 * wants a fresh queue in its middle empties it itself.
 */
#include "player/runtime/panoramas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "player/data/tools/writer/effect_description_writer.h"
#include "player/runtime/runtime_services.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/ports.h"
#include "support/player/scripted_panoramas.h"

namespace panoramas_test {
namespace {

using namespace lv6;
using displaytest::At;
using tbx::Rect;

// Walks from entry 0 to LastEventIndex without removing anything, so the names come in posting
// order and an empty queue (last index -1) gives an empty list. An entry of another kind, or one
// tied to an object, fails the test instead of being passed over.
std::vector<std::string> QueuedNames() {
    std::vector<std::string> out;
    for (std::int16_t i = 0; i <= LastEventIndex; ++i) {
        EXPECT_EQ(EventQueue[i].kind, kEventNamed);
        EXPECT_EQ(EventQueue[i].object, -1);
        out.push_back(EventQueue[i].name);
    }
    return out;
}

// The movie VR command's seam, as the program wires it.
class PanoramaServices final : public lv6test::RuntimeRecorder {
public:
    void SetVRView(std::int16_t mediaIndex, std::int32_t node, float pan, float tilt, float fieldOfView,
                   std::uint8_t relative) override {
        // The lv6:: is needed because this member hides the free function of the same name.
        lv6::SetVRView(0, mediaIndex, node, pan, tilt, fieldOfView, relative);
    }
};

// Ten digits, 26 small letters and four capitals make 40 characters with none repeated, so a name
// cut at the wrong place shows in a comparison.
std::string Forty() { return "0123456789abcdefghijklmnopqrstuvwxyzABCD"; }

// Node 128 "Hub" (spot 5 at (10,10)-(30,30), spot 6 at (40,10)-(60,30)
// linking to node 129 "Porch"); node 130 has no header, node 131 a name
// atom id of 0, node 132 a 40-character name, node 133 a name whose
// length says more than its atom holds.
lv6test::ScriptedPanorama Hall() {
    using lv6write::TestAtom;
    lv6test::ScriptedPanorama p;
    p.pan = 20;
    p.tilt = 5;
    p.fieldOfView = 60;
    // The string atom announces 0x32 = 50 characters while only the five of "Porte" follow. The
    // explicit count of 4 keeps the leading zero bytes, at which a plain C string would end.
    std::string overlong = lv6write::AtomContainerBytes(
        {{tbx::OSType(0x6E646864) /* ndhd */, 1, lv6test::NodeInfoBytes(133, "x").substr(32, 28), {}},
         {tbx::OSType(0x76727367) /* vrsg */, 1, std::string("\0\0\0\x32", 4) + "Porte", {}}});
    // The last number of a spot is the node it links to, 0 for a spot without a link. Node 130
    // keeps its string atom but has no header to point to it.
    p.nodes = {
        {128,
         lv6test::NodeInfoBytes(128, "Hub"),
         {{5, tbx::MakeRect(10, 10, 30, 30), 0}, {6, tbx::MakeRect(40, 10, 60, 30), 129}}},
        {129, lv6test::NodeInfoBytes(129, "Porch"), {}},
        {130, lv6write::AtomContainerBytes({{0x76727367, 1, std::string("\0\0\0\x03", 4) + "Hid", {}}}), {}},
        {131, lv6test::NodeInfoBytes(131, "Unnamed", 0), {}},
        {132, lv6test::NodeInfoBytes(132, Forty()), {}},
        {133, overlong, {}},
    };
    return p;
}

class PanoramaRuntimeTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        // One track serves all slots; AddPanoramaSlot attaches it to each movie it makes.
        track = panoramas.Add(Hall());
        lv6::MediaRecord& media = AddMedia(40, kMediaMovie);
        media.SetName("Hall");
        // LastMediaIndex is taken at once, before the next AddMedia moves it on.
        hall = TheScenario.LastMediaIndex;
        lv6::MediaRecord& other = AddMedia(41, kMediaMovie);
        other.SetName("Other");
        otherMedia = TheScenario.LastMediaIndex;
        // PointerAt converts from the current port's coordinates, so the player window has to be
        // current before a test moves the mouse.
        tbx::SetPort(PlayerPort);
    }
    void TearDown() override {
        for (int k = 0; k <= LastLoadedMediaIndex; ++k) {
            LoadedMediaSlot& slot = LoadedMediaTable[k];
            // The controller goes before the movie it was made for. Clearing both pointers
            // afterwards leaves nothing stale for the base class's TearDown.
            if (slot.controller) tbx::DisposeMovieController(slot.controller);
            if (slot.movie) tbx::DisposeMovie(slot.movie);
            slot.controller = nullptr;
            slot.movie = nullptr;
        }
        tbx::ResetPanoramas();
        // Counts the atom containers still open: one that a test or a name lookup did not dispose
        // of fails here.
        EXPECT_EQ(tbx::LiveAtomContainerCount(), 0);
        displaytest::DisplayTest::TearDown();
    }

    // A slot of the media holding a panorama movie under a hidden
    // controller in the player window, its routines installed as a load
    // installs them.
    LoadedMediaSlot& AddPanoramaSlot(std::int16_t mediaIndex, bool withController = true) {
        // The counter gives each slot a file of its own, pano1.mov, then pano2.mov. The name is
        // registered with the fake movies and also written to disk, and the spec is made from the
        // path on disk.
        const std::string file = "pano" + std::to_string(++files) + ".mov";
        movies.Add(file, {});
        std::ofstream(dir / file) << "scripted";
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir / file, spec), tbx::noErr);
        std::int16_t ref = 0;
        EXPECT_EQ(tbx::OpenMovieFile(&spec, &ref, 1), tbx::noErr);
        // The returned reference points into this table, and tests hold several at once, so its
        // entries must stay in place while slots are added.
        LoadedMediaSlot& slot = LoadedMediaTable[++LastLoadedMediaIndex];
        slot = LoadedMediaSlot{};
        slot.mediaId = MediaListAt(mediaIndex).Id();
        slot.contentKind = kMediaMovie;
        slot.directToScreen = 1;
        slot.movieBox = tbx::MakeRect(0, 0, 100, 80);
        EXPECT_EQ(tbx::NewMovieFromFile(&slot.movie, ref, tbx::newMovieActive), tbx::noErr);
        tbx::CloseMovieFile(ref);
        // Attached before the track is looked up below, since that lookup has to find it in the
        // movie.
        panoramas.Attach(slot.movie, track);
        if (withController) {
            Rect box = slot.movieBox;
            // Only the controller's box grows by the height of the control bar; slot.movieBox
            // keeps its bottom of 80.
            box.bottom = static_cast<std::int16_t>(box.bottom + tbx::kMovieControllerHeight);
            slot.controller = tbx::NewMovieController(slot.movie, &box, tbx::mcNotVisible);
        }
        slot.panoramaTrack = tbx::QTVRGetQTVRTrack(slot.movie, 1);
        // Comes last, when the slot already has its media, controller and track.
        InstallSlotVRCallbacks(slot, mediaIndex);
        return slot;
    }
    tbx::QTVRInstance InstanceOf(const LoadedMediaSlot& slot) {
        tbx::QTVRInstance instance = nullptr;
        // Needs a slot with a controller. A failure is recorded but does not stop the test, and
        // the caller then gets whatever the call left in instance, null at the start.
        EXPECT_EQ(tbx::QTVRGetQTVRInstance(&instance, slot.panoramaTrack, slot.controller), tbx::noErr);
        return instance;
    }

    // The person's mouse, at a point of the player window.
    void Move(const LoadedMediaSlot& slot, int h, int v) {
        // The host's pointer and the point given to the controller are kept equal, so code that
        // asks for either sees the same place.
        PointerAt(h, v);
        panoramas.MoveMouse(slot.controller, At(h, v));
    }
    void Press(const LoadedMediaSlot& slot, int h, int v) {
        PointerAt(h, v);
        panoramas.PressMouse(slot.controller, At(h, v));
    }
    void PointerAt(int h, int v) {
        tbx::Point global = At(h, v);
        tbx::LocalToGlobal(&global);
        host.user().pointer = global;
    }
    // Separate from Press, which does not change the button state: a test that wants the B forms
    // of the in and out events calls this first.
    void Button(bool down) { host.user().SetKeyDown(tbx::Key::MouseButton, down); }

    tbx::FakeMovies movies;
    lv6test::ScriptedPanoramas panoramas;
    void* track = nullptr;
    std::int16_t hall = -1;
    std::int16_t otherMedia = -1;
    int files = 0;
};

// --- Hot spots and nodes ------------------------------------------------------

TEST_F(PanoramaRuntimeTest, MovesOverAHotSpotPostInAndOutByTheButton) {
    const struct {
        bool down;
        std::vector<std::string> names;
    } cases[] = {
        {false, {"IHall@128@5", "OHall@128@5"}},
        {true, {"BIHall@128@5", "BOHall@128@5"}},
    };
    LoadedMediaSlot& slot = AddPanoramaSlot(hall);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.down ? "button down" : "button up");
        // Without this the second case would still find the names of the first. The mouse ends
        // each case outside the spots, so the next one also starts from outside.
        EmptyEventQueue();
        Button(c.down);
        // (1,1) is in no spot, (15,15) enters spot 5, and (35,15) lies in the gap between its
        // right edge at 30 and spot 6's left edge at 40. That makes exactly one in and one out.
        Move(slot, 1, 1);
        Move(slot, 15, 15);
        Move(slot, 20, 25);  // within: nothing
        Move(slot, 35, 15);
        EXPECT_EQ(QueuedNames(), c.names);
    }
}

TEST_F(PanoramaRuntimeTest, APressOnAHotSpotPostsBAndElsewhereNothing) {
    LoadedMediaSlot& slot = AddPanoramaSlot(hall);
    Button(true);
    // (35,50) is below both spots, which end at 30.
    Press(slot, 35, 50);
    EXPECT_TRUE(QueuedNames().empty());
    Move(slot, 35, 15);
    // The press lands in a spot the mouse had not yet entered, so the entry is posted first, as BI
    // because the button is down, and the press itself after it.
    Press(slot, 20, 20);
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"BIHall@128@5", "BHall@128@5"}));
}

TEST_F(PanoramaRuntimeTest, AnEventWaitingInTheQueueIsNotPostedAgain) {
    LoadedMediaSlot& slot = AddPanoramaSlot(hall);
    Move(slot, 15, 15);
    Move(slot, 35, 15);
    // The second round would post the same two names again, but both are still waiting, so the
    // queue stays at two entries.
    Move(slot, 15, 15);
    Move(slot, 35, 15);
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"IHall@128@5", "OHall@128@5"}));
    // Once run (gone from the queue) it is posted again.
    EmptyEventQueue();
    Move(slot, 15, 15);
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"IHall@128@5"}));
}

TEST_F(PanoramaRuntimeTest, ALinkLeavesOneNodeAndEntersTheOther) {
    LoadedMediaSlot& slot = AddPanoramaSlot(hall);
    Press(slot, 50, 20);
    EXPECT_EQ(QueuedNames(),
              (std::vector<std::string>{"IHall@128@6", "BHall@128@6", "Leave Hub", "Enter Porch"}));
    EXPECT_EQ(tbx::QTVRGetCurrentNodeID(InstanceOf(slot)), 129u);
}

TEST_F(PanoramaRuntimeTest, NodeNamesComeFromTheirHeaderAndStringAtom) {
    LoadedMediaSlot& slot = AddPanoramaSlot(hall);
    const tbx::QTVRInstance instance = InstanceOf(slot);
    std::uint8_t header[kVRNodeHeaderSize] = {};
    EXPECT_EQ(GetVRNodeHeader(instance, 130, header), tbx::cannotFindAtomErr);
    ASSERT_EQ(GetVRNodeHeader(instance, 129, header), tbx::noErr);
    // The number is stored high byte first, so 0 * 256 + 2 = 2. The node id is below 256, so its
    // low byte alone, at offset 11, shows it.
    EXPECT_EQ(header[0] * 256 + header[1], 2);  // major version, as stored
    EXPECT_EQ(header[11], 129);

    const struct {
        std::uint32_t node;
        std::string name;
    } cases[] = {
        {128, "Hub"},     {129, "Porch"}, {130, ""},  // no header
        {131, ""},                                    // name atom id 0
        {132, Forty()},   {133, "Porte"},             // the length says 50
        {999, ""},                                    // no such node
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        // The old text shows that a failed lookup empties the name and does not leave it as it
        // was. For node 133 the five characters present are taken, not the 50 announced.
        std::string name = "stale";
        GetVRNodeName(instance, c.node, name);
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(PanoramaRuntimeTest, NamelessAndLongNodeNamesInEventsAndTheirDuplicates) {
    LoadedMediaSlot& slot = AddPanoramaSlot(hall);
    const tbx::QTVRInstance instance = InstanceOf(slot);
    // From 128 the moves go to 130, 132 and 131, which would make six events: three leaves and
    // three enters. Node 130 gives an empty name, and the 40-character name of 132 is cut to its
    // first 24.
    ASSERT_EQ(tbx::QTVRGoToNodeID(instance, 130), tbx::noErr);
    ASSERT_EQ(tbx::QTVRGoToNodeID(instance, 132), tbx::noErr);
    // The second "Enter " finds the first still waiting.
    ASSERT_EQ(tbx::QTVRGoToNodeID(instance, 131), tbx::noErr);
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"Leave Hub", "Enter ", "Leave ",
                                                       "Enter " + Forty().substr(0, 24),
                                                       "Leave " + Forty().substr(0, 24)}));
}

TEST_F(PanoramaRuntimeTest, AStringAtomIsReadUnderItsParent) {
    tbx::QTAtomContainer c = nullptr;
    // Two string atoms share type and id 2, one at the top and one inside a parent, so a search
    // that ignored the parent would return the wrong text.
    const std::string bytes = lv6write::AtomContainerBytes(
        {{0x76727367, 2, std::string("\0\0\0\x03", 4) + "Top", {}},
         {0x6E6F6465, 1, {}, {{0x76727367, 2, std::string("\0\0\0\x05", 4) + "Inner", {}}}},
         {0x76727367, 3, std::string("\0\0", 2), {}}});
    ASSERT_EQ(tbx::QTNewAtomContainerFromBytes(bytes.data(), bytes.size(), &c), tbx::noErr);
    std::string text;
    GetVRStringAtom(c, tbx::kParentAtomIsContainer, 2, text);
    EXPECT_EQ(text, "Top");
    const tbx::QTAtom node = tbx::QTFindChildByID(c, tbx::kParentAtomIsContainer, 0x6E6F6465, 1, nullptr);
    GetVRStringAtom(c, node, 2, text);
    EXPECT_EQ(text, "Inner");
    GetVRStringAtom(c, tbx::kParentAtomIsContainer, 3, text);  // shorter than its fields
    EXPECT_EQ(text, "");
    GetVRStringAtom(c, tbx::kParentAtomIsContainer, 9, text);
    EXPECT_EQ(text, "");
    // Left unlocked.
    std::int32_t size = 0;
    const std::uint8_t* data = nullptr;
    // Atom data can be reached only while the container is locked, so this error shows that
    // GetVRStringAtom released its lock.
    EXPECT_EQ(tbx::QTGetAtomDataPtr(c, tbx::QTFindChildByID(c, 0, 0x76727367, 2, nullptr), &size, &data),
              tbx::containerNotLockedErr);
    // Without this the container count in TearDown would not be 0.
    tbx::QTDisposeAtomContainer(c);
}

TEST_F(PanoramaRuntimeTest, TheRoutinesNameTheirMediaByTheirReference) {
    LoadedMediaSlot& slot = AddPanoramaSlot(hall);
    // The same panorama loaded for another media: keys name that one.
    LoadedMediaSlot& second = AddPanoramaSlot(otherMedia);
    // Both slots share track, node and spot, so only the media name can differ. Moving in the
    // later slot first shows that the name does not follow table order.
    Move(second, 15, 15);
    Move(slot, 15, 15);
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"IOther@128@5", "IHall@128@5"}));
}

TEST_F(PanoramaRuntimeTest, ALoadedMovieFindsItsPanoramaUntilItsSlotIsReleased) {
    // The runtime makes this movie itself, so the test has no chance to attach the track by hand.
    panoramas.AttachEveryMovie(track);
    const std::string file = "loaded.mov";
    movies.Add(file, {});
    std::ofstream(dir / file) << "scripted";
    tbx::FSSpec spec;
    ASSERT_EQ(tbx::FSSpecFromHostPath(dir / file, spec), tbx::noErr);
    SetMediaFileSpec(hall, spec);
    MediaListAt(hall).SetNaturalBounds(tbx::MakeRect(0, 0, 64, 48));
    MediaListAt(hall).SetDirectToScreen(1);
    const std::int16_t object = AddObject(tbx::MakeRect(0, 0, 64, 48), MediaListAt(hall).Id());
    // An instance of an object that uses the media gives BuildScreenMediaSlots something to load.
    AddInstance(object);
    ObjectInstanceAt(LastInstanceIndex).rect = ObjectListAt(object).Bounds();
    BuildScreenMediaSlots(1);
    const std::int16_t k = FindMediaSlot(MediaListAt(hall).Id());
    ASSERT_GE(k, 0);
    LoadedMediaSlot& slot = LoadedMediaTable[k];
    ASSERT_NE(slot.controller, nullptr);
    EXPECT_EQ(slot.panoramaTrack, track);

    InstallSlotVRCallbacks(slot, hall);
    Move(slot, 15, 15);
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"IHall@128@5"}));
    ASSERT_NE(panoramas.ViewOf(slot.controller), nullptr);
    // Copied before the release, so the view can still be asked for by its old controller.
    const tbx::MovieController controller = slot.controller;
    ReleaseScreenMediaSlots(0);
    EXPECT_EQ(panoramas.ViewOf(controller), nullptr);
}

// --- The view -----------------------------------------------------------------

TEST_F(PanoramaRuntimeTest, ARelativePanTurnsEveryLoadedInstanceOfTheMedia) {
    PanoramaServices services;
    LoadedMediaSlot& first = AddPanoramaSlot(hall);
    LoadedMediaSlot& other = AddPanoramaSlot(otherMedia);
    LoadedMediaSlot& second = AddPanoramaSlot(hall);
    LoadedMediaSlot& bare = AddPanoramaSlot(hall, false);  // no controller: left out
    ASSERT_EQ(bare.controller, nullptr);
    // The units are set first so that the 100 below is taken as degrees.
    ASSERT_EQ(tbx::QTVRSetAngularUnits(InstanceOf(second), tbx::kQTVRDegrees), tbx::noErr);
    ASSERT_EQ(tbx::QTVRSetPanAngle(InstanceOf(second), 100), tbx::noErr);

    // The parts given as -32767 stay as they were: node 128, tilt 5, field 60. The pan is added to
    // each instance's own, 20 + 10 = 30 and 100 + 10 = 110.
    Services().SetVRView(hall, -32767, 10.0f, -32767.0f, -32767.0f, 1);

    const auto view = [&](LoadedMediaSlot& s) { return *panoramas.ViewOf(s.controller); };
    EXPECT_FLOAT_EQ(view(first).pan, 30);
    EXPECT_FLOAT_EQ(view(second).pan, 110);
    EXPECT_FLOAT_EQ(view(other).pan, 20);
    for (LoadedMediaSlot* s : {&first, &second}) {
        EXPECT_EQ(view(*s).node, 128u);
        EXPECT_FLOAT_EQ(view(*s).tilt, 5);
        EXPECT_FLOAT_EQ(view(*s).fieldOfView, 60);
        // Each changed instance is idled once, and the one of the other media not at all.
        EXPECT_EQ(view(*s).idles, 1);
    }
    EXPECT_EQ(view(other).idles, 0);
    // The node did not change, so no leave or enter is posted.
    EXPECT_TRUE(QueuedNames().empty());
}

TEST_F(PanoramaRuntimeTest, AbsoluteAndRelativeSettingsOfEveryPart) {
    LoadedMediaSlot& slot = AddPanoramaSlot(hall);
    SetVRView(0, hall, 129, 90, -10, 45, 0);
    // This is a copy, so it has to be fetched again after the next change.
    auto view = *panoramas.ViewOf(slot.controller);
    EXPECT_EQ(view.node, 129u);
    EXPECT_FLOAT_EQ(view.pan, 90);
    EXPECT_FLOAT_EQ(view.tilt, -10);
    EXPECT_FLOAT_EQ(view.fieldOfView, 45);
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"Leave Hub", "Enter Porch"}));

    // Relative: the angles move, the node goes where it is told.
    SetVRView(0, hall, 128, -30, 4, 5, 1);
    view = *panoramas.ViewOf(slot.controller);
    EXPECT_EQ(view.node, 128u);
    // The angles add to the previous ones: 90 - 30 = 60, -10 + 4 = -6 and 45 + 5 = 50.
    EXPECT_FLOAT_EQ(view.pan, 60);
    EXPECT_FLOAT_EQ(view.tilt, -6);
    EXPECT_FLOAT_EQ(view.fieldOfView, 50);
}

TEST_F(PanoramaRuntimeTest, TheViewIsReadFromTheLastLoadedInstance) {
    // With no instance loaded the four outputs must keep these values.
    std::int32_t node = -1;
    float pan = -1, tilt = -1, field = -1;
    GetVRView(hall, node, pan, tilt, field);  // nothing loaded
    EXPECT_EQ(node, -1);
    EXPECT_FLOAT_EQ(pan, -1);
    EXPECT_FLOAT_EQ(tilt, -1);
    EXPECT_FLOAT_EQ(field, -1);

    AddPanoramaSlot(hall);
    // The wanted slot is neither first nor last in the table: an earlier one has the same media
    // and a later one another, so both the media match and the choice of the last are tested.
    LoadedMediaSlot& last = AddPanoramaSlot(hall);
    AddPanoramaSlot(otherMedia);
    ASSERT_EQ(tbx::QTVRGoToNodeID(InstanceOf(last), 129), tbx::noErr);
    panoramas.ViewOf(last.controller)->pan = 250;
    GetVRView(hall, node, pan, tilt, field);
    EXPECT_EQ(node, 129);
    EXPECT_FLOAT_EQ(pan, 250);
    EXPECT_FLOAT_EQ(tilt, 5);
    EXPECT_FLOAT_EQ(field, 60);
}

}  // namespace
}  // namespace panoramas_test
