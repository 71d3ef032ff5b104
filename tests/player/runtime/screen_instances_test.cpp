/*
 * Checks how the player builds a screen's list of object instances, carries some of them over to
 * the next screen, restacks them and writes their states back into the object records. A case adds
 * records with AddObject and AddMedia, calls Open to set the current screen and rebuild the list,
 * then reads the result through CurrentOrder and InstanceOf. Calls to create or destroy text
 * controls and HTML windows land as strings in a recorder, so their order and arguments can be
 * compared. Painting is checked by filling the scene with a marker colour and looking for pixels
 * that changed. The lists, player state and scene are globals, so the fixture resets them around
 * each case.
 */
#include "player/runtime/screen_instances.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/region.h"
#include "support/player/runtime_recorder.h"
#include "support/player/scenario_fixture.h"

// Apart from the other files of the suite, which build as one unit.
namespace screen_instances_test {
namespace {

using namespace lv6;

// Gives the object indices from back to front, since the last instance is the frontmost. With
// LastInstanceIndex at -1 the loop does not run and the count must be 0. The check inside makes
// each caller also verify that the last index and the list's own count agree.
std::vector<std::int16_t> CurrentOrder() {
    std::vector<std::int16_t> order;
    for (std::int32_t i = 0; i <= LastInstanceIndex; ++i) order.push_back(ObjectInstanceAt(i).objectIndex);
    EXPECT_EQ(TheInstanceList.Count(), LastInstanceIndex + 1);
    return order;
}

// Two sequences: "Main" with screens 0 and 1, "Other" with screen 2 (ids
// equal to indices). Objects get ids 100 up, so ids and indices differ.
class ScreenInstancesTest : public lv6test::ScenarioTest {
protected:
    // The recorder is cleared last, so nothing logged by the resets or the record making counts in
    // a test. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        ResetInstanceLists();
        ResetScreenInstances();
        ResetPlayerState();
        ResetHostBinding();
        // A screen joins the sequence added last, so the order of these calls is what puts screens
        // 0 and 1 in "Main" and screen 2 in "Other".
        ASSERT_NE(AddSequenceRecord("Main"), nullptr);
        ASSERT_NE(AddScreenRecord(Rect{0, 0, 480, 640}, false), nullptr);
        ASSERT_NE(AddScreenRecord(Rect{0, 0, 480, 640}, false), nullptr);
        ASSERT_NE(AddSequenceRecord("Other"), nullptr);
        ASSERT_NE(AddScreenRecord(Rect{0, 0, 480, 640}, false), nullptr);
        recorder.Clear();
    }
    // Loaded media and the scene offscreens are reset here and not in SetUp, so a test that fills
    // the slot table or makes a scene relies on this to leave nothing for the next one.
    void TearDown() override {
        ResetLoadedMedia();
        ResetInstanceLists();
        ResetScreenInstances();
        ResetPlayerState();
        ResetHostBinding();
        ResetSceneOffscreens();
        lv6test::ScenarioTest::TearDown();
    }

    enum class Owner { Screen, Sequence, Global };
    // The owner id is a screen id for Screen and a sequence id for Sequence; a Global object
    // appears whatever the id, and one test passes 7, which is no screen. Object 2 gets id 102, so
    // code that mixes up ids and indices fails. EXPECT is used because a fatal ASSERT needs a
    // function returning void.
    static std::int16_t AddObject(Owner owner, std::uint16_t ownerId, Rect bounds = Rect{10, 20, 60, 120}) {
        ObjectRecord* r = AddObjectRecord(ownerId, bounds, false, false);
        EXPECT_NE(r, nullptr);
        const std::int16_t index = TheScenario.LastObjectIndex;
        r->SetId(static_cast<std::uint16_t>(100 + index));
        r->SetOwnerIsSequence(owner == Owner::Sequence ? 1 : 0);
        r->SetGlobal(owner == Owner::Global ? 1 : 0);
        return index;
    }
    // The last index is raised before the slot is taken, so the first record lands at 0. The
    // variable id is set to -1 after the clearing so that a slider or dial starts out naming no
    // variable.
    static MediaRecord& AddMedia(std::uint16_t id, std::uint16_t kind) {
        MediaRecord& m = MediaListAt(++TheScenario.LastMediaIndex);
        m.Clear();
        m.SetId(id);
        m.SetKind(kind);
        m.SetVariableId(-1);
        return m;
    }
    // The build takes no argument and picks the objects by the current screen, so that has to be
    // set first. A second call acts as a screen change: the old instances are released before the
    // new ones are made.
    static void Open(std::int16_t screen) {
        ThePlayerState.currentScreen = screen;
        BuildScreenInstances();
    }
    // The reference points into the instance list, so look the instance up again after a call that
    // rebuilds or reorders it. Where an object has two instances the earlier one is returned,
    // which AddingAnObjectWhilePlaying depends on.
    static ObjectInstance& InstanceOf(std::int16_t objectIndex) {
        const std::int16_t i = InstanceIndexOfObject(objectIndex);
        EXPECT_GE(i, 0) << "object " << objectIndex;
        return ObjectInstanceAt(i);
    }

    // Scene offscreens of the size, every pixel of the scene set to the
    // marker, so that a repaint shows.
    static constexpr std::uint32_t kMarker = 0xFF123456u;
    // Size and pixel format are globals read by the creation, so they are set before it. At 32
    // bits a pixel the marker is stored whole and can be compared exactly afterwards.
    static void MakeMarkedScene(int width, int height) {
        SceneWidth = static_cast<std::int16_t>(width);
        SceneHeight = static_cast<std::int16_t>(height);
        ScenePixelFormat = ScenePixelFormatForDepth(32);
        ASSERT_TRUE(CreateSceneOffscreens());
        tbx::FillPixMap(SceneOffscreen.pixMap(), kMarker);
    }
    // The bounds and the count of the scene's pixels that are no longer
    // the marker.
    struct Repainted {
        Rect bounds;
        int count = 0;
    };
    // Bounds and count are needed together: bounds of 5 by 5 with a count of 25 prove a solid
    // rectangle, while bounds alone would also fit two stray corner pixels. A pixel repainted in
    // exactly the marker colour would go unnoticed, so tests must paint in other colours.
    static Repainted RepaintedPixels() {
        Repainted r;
        for (int v = 0; v < SceneHeight; ++v)
            for (int h = 0; h < SceneWidth; ++h) {
                if (tbx::ReadPixel(SceneOffscreen.pixMap(), h, v) == kMarker) continue;
                // Rect is ordered top, left, bottom, right, with the far edges exclusive: the
                // pixel at h 3, v 2 becomes {2, 3, 3, 4}.
                const Rect pixel{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h),
                                 static_cast<std::int16_t>(v + 1), static_cast<std::int16_t>(h + 1)};
                // The first changed pixel replaces the default rectangle instead of being joined
                // with it, so the initial value has no part in the result.
                if (r.count++ == 0) r.bounds = pixel;
                else tbx::UnionRect(r.bounds, pixel, &r.bounds);
            }
        return r;
    }

    lv6test::RuntimeRecorder recorder;
    // Must stay declared before clockScope, which is built from it: members are constructed in
    // this order and destroyed in reverse.
    tbx::FakeClock clock{5000};
    tbx::ScopedClock clockScope{clock};
};

TEST_F(ScreenInstancesTest, AScreenWithoutObjectsHasNoInstances) {
    AddObject(Owner::Screen, 1);
    Open(0);
    EXPECT_TRUE(CurrentOrder().empty());
    EXPECT_EQ(LastInstanceIndex, -1);
    // Nothing to release yet.
    EXPECT_FALSE(recorder.Called("DestroyTextControls"));

    Open(1);
    EXPECT_EQ(CurrentOrder(), (std::vector<std::int16_t>{0}));
    Open(0);
    EXPECT_TRUE(CurrentOrder().empty());
    // The whole log is compared, so the three calls came once, from the last Open. The two opens
    // before it found an empty instance list and released nothing.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"DestroyTextControls", "DestroyHtmlObjectWindows",
                                                        "FreeAllPathTables"}));
}

// The owners are mixed on purpose. Screen 0 must give {0, 1, 2, 6}: late0 comes after the sequence
// object, so a build that grouped the objects by owner would fail.
TEST_F(ScreenInstancesTest, ScreensGetTheirObjectsInObjectListOrder) {
    const std::int16_t plain0 = AddObject(Owner::Screen, 0);
    const std::int16_t global = AddObject(Owner::Global, 7);
    const std::int16_t main = AddObject(Owner::Sequence, 0);
    const std::int16_t plain1 = AddObject(Owner::Screen, 1);
    const std::int16_t plain2 = AddObject(Owner::Screen, 2);
    const std::int16_t other = AddObject(Owner::Sequence, 1);
    const std::int16_t late0 = AddObject(Owner::Screen, 0);
    Open(0);
    EXPECT_EQ(CurrentOrder(), (std::vector<std::int16_t>{plain0, global, main, late0}));
    Open(1);
    EXPECT_EQ(CurrentOrder(), (std::vector<std::int16_t>{global, main, plain1}));
    Open(2);
    EXPECT_EQ(CurrentOrder(), (std::vector<std::int16_t>{global, plain2, other}));
}

// Eight objects cover the media kinds and the two ways of having no media. Media ids 50 to 55 sit
// at media indices 0 to 5, and the objects at indices 0 to 7 have ids 100 to 107.
TEST_F(ScreenInstancesTest, ANewInstanceIsFilledFromItsObjectAndMedia) {
    AddMedia(50, kMediaButton);
    MediaRecord& movie = AddMedia(51, kMediaMovie);
    movie.SetDirectToScreen(1);
    movie.SetController(1);
    AddMedia(52, kMediaText).SetController(3);
    AddMedia(53, kMediaHtml).SetController(1);
    MediaRecord& dial = AddMedia(54, kMediaDial);
    dial.SetMinValue(-10);
    dial.SetMaxValue(90);
    dial.SetValue(30);
    AddMedia(55, kMediaImage);

    const std::int16_t button = AddObject(Owner::Screen, 0, Rect{30, 40, 80, 140});
    ObjectRecord& b = ObjectListAt(button);
    b.SetMediaId(50);
    b.SetActive(0);
    b.SetHidden(1);
    b.SetChecked(1);
    // Starts 5 above and 30 left of the bounds' top left corner; those distances are the crop
    // offsets expected below.
    b.SetCropRect(Rect{25, 10, 80, 140});
    b.SetRegionOffsetV(4);
    b.SetRegionOffsetH(-6);
    const std::int16_t movieObject = AddObject(Owner::Screen, 0);
    ObjectListAt(movieObject).SetMediaId(51);
    const std::int16_t text = AddObject(Owner::Screen, 0);
    ObjectListAt(text).SetMediaId(52);
    const std::int16_t html = AddObject(Owner::Screen, 0);
    ObjectListAt(html).SetMediaId(53);
    const std::int16_t dialObject = AddObject(Owner::Screen, 0);
    ObjectListAt(dialObject).SetMediaId(54);
    const std::int16_t turned = AddObject(Owner::Screen, 0);
    ObjectListAt(turned).SetMediaId(55);
    // Stored unsigned, so -45 is kept as 65491. The instance must read it back as signed, or the
    // object would be turned by the large value.
    ObjectListAt(turned).SetRotation(static_cast<std::uint16_t>(-45));
    const std::int16_t lost = AddObject(Owner::Screen, 0);
    // No media has this id. The build must go on and leave the instance with media index -1, the
    // same as for an object that names none.
    ObjectListAt(lost).SetMediaId(999);
    const std::int16_t bare = AddObject(Owner::Screen, 0);

    recorder.textControlResult = 71;
    recorder.htmlWindowResult = 72;
    // Moves the ticks away from their starting value. The fake clock then stands still, so the
    // tick read before Open must equal the one stored in the instances.
    clock.Advance(1000);
    const std::uint32_t now = static_cast<std::uint32_t>(TickCount());
    Open(0);
    ASSERT_EQ(LastInstanceIndex, 7);

    const ObjectInstance& bi = InstanceOf(button);
    EXPECT_EQ(bi.objectIndex, button);
    // The record holds Hidden and the instance holds shown, so the value is inverted on the way:
    // Hidden 1 gives shown 0.
    EXPECT_EQ(bi.shown, 0);
    EXPECT_EQ(bi.active, 0);
    EXPECT_EQ(bi.checked, 1);
    EXPECT_EQ(bi.playing, 0);
    EXPECT_EQ(bi.button, 1);
    EXPECT_EQ(bi.visualState, 6);
    EXPECT_EQ(bi.mediaIndex, 0);
    EXPECT_EQ(bi.rect, (Rect{30, 40, 80, 140}));
    // Bounds minus crop: 30 - 25 = 5 down and 40 - 10 = 30 across.
    EXPECT_EQ(bi.cropOffsetV, 5);
    EXPECT_EQ(bi.cropOffsetH, 30);
    // The region offset is subtracted from the top left corner: 30 - 4 = 26 and 40 - (-6) = 46.
    EXPECT_EQ(bi.regionOriginTop, 26);
    EXPECT_EQ(bi.regionOriginLeft, 46);
    EXPECT_EQ(bi.madeTick, now);
    EXPECT_EQ(bi.lastStepTick, now);
    EXPECT_EQ(bi.steps, 1);
    EXPECT_EQ(bi.motionKind, 0);
    // An object with no rotation of its own gets the unset value and not 0, while the turned
    // object further down gets its -45.
    EXPECT_EQ(bi.rotation, kUnsetTransform);
    EXPECT_EQ(bi.offsetX, kUnsetTransform);
    EXPECT_EQ(bi.scale, kUnsetTransform);
    EXPECT_EQ(bi.skewY, kUnsetTransform);
    EXPECT_EQ(bi.centreX, 0);
    // Both are one in fixed point, with 16 fraction bits in the first column and 30 in the last,
    // as in a QuickTime identity matrix.
    EXPECT_EQ(bi.matrix[0][0], 0x10000);
    EXPECT_EQ(bi.matrix[2][2], 0x40000000);
    EXPECT_EQ(bi.flashWatches.count, 0);

    const ObjectInstance& mi = InstanceOf(movieObject);
    EXPECT_EQ(mi.shown, 1);
    EXPECT_EQ(mi.active, 1);
    EXPECT_EQ(mi.movie, 1);
    EXPECT_EQ(mi.directToScreen, 1);
    EXPECT_EQ(mi.controller, 1);
    EXPECT_EQ(mi.button, 0);
    EXPECT_EQ(mi.visualState, -1);

    // The recorded arguments are the media index 2, the object's id 102 and the media's controller
    // value 3. The HTML window below is given the object's index where the text control gets its
    // id.
    EXPECT_EQ(recorder.CallsStartingWith("CreateTextControl"),
              (std::vector<std::string>{"CreateTextControl 2 " + std::to_string(100 + text) + " 3"}));
    EXPECT_EQ(recorder.CallsStartingWith("CreateHtmlObjectWindow"),
              (std::vector<std::string>{"CreateHtmlObjectWindow 3 " + std::to_string(html) + " 1"}));
    // The recorder was told to return 71 and 72; the build leaves the latest result of each kind
    // in a global.
    EXPECT_EQ(LastTextControlResult, 71);
    EXPECT_EQ(LastHtmlWindowResult, 72);
    EXPECT_EQ(InstanceOf(text).movie, 0);

    const ObjectInstance& di = InstanceOf(dialObject);
    EXPECT_EQ(di.dial, 1);
    EXPECT_EQ(di.visualState, 1);
    EXPECT_EQ(di.dialMin, -10);
    EXPECT_EQ(di.dialMax, 90);
    // The dial's media sets no angles, so 0 and 360 are what an untouched record yields.
    EXPECT_EQ(di.dialStartAngle, 0);
    EXPECT_EQ(di.dialEndAngle, 360);
    EXPECT_EQ(di.slider, 0);
    // The media names no variable, so one was made for the dial and holds the media's value, 30.
    // The check is fatal because the index is used on the next line.
    ASSERT_GE(di.dialVariable, 0);
    EXPECT_EQ(VariableListAt(di.dialVariable).CurrentValue(), 30.0);

    EXPECT_EQ(InstanceOf(turned).rotation, -45);
    EXPECT_EQ(InstanceOf(turned).mediaIndex, 5);
    EXPECT_EQ(InstanceOf(lost).mediaIndex, -1);
    EXPECT_EQ(InstanceOf(bare).mediaIndex, -1);
    EXPECT_EQ(InstanceOf(bare).visualState, -1);
}

// Ids use the full unsigned 16 bits: 65534 must be found and not taken for a negative number.
// 65535 has the bits of -1 and belongs to no record here, so it gives -1 like any other missing
// id.
TEST_F(ScreenInstancesTest, MediaLookup) {
    AddMedia(7, kMediaImage);
    AddMedia(65534, kMediaImage);
    EXPECT_EQ(LookupMediaIndex(7), 0);
    EXPECT_EQ(LookupMediaIndex(65534), 1);
    EXPECT_EQ(LookupMediaIndex(8), -1);
    EXPECT_EQ(LookupMediaIndex(65535), -1);
}

// Objects 0 to 3 are a plain one of screen 0, a global, a sequence object and a plain one of
// screen 1. Going 0, 1, 0, 2, 0 crosses both a change within the sequence and a change to another
// one.
TEST_F(ScreenInstancesTest, GlobalAndSequenceInstancesCarryOverUnchanged) {
    AddMedia(60, kMediaText);
    const std::int16_t plain = AddObject(Owner::Screen, 0);
    const std::int16_t global = AddObject(Owner::Global, 0);
    ObjectListAt(global).SetMediaId(60);
    const std::int16_t main = AddObject(Owner::Sequence, 0);
    const std::int16_t plain1 = AddObject(Owner::Screen, 1);
    Open(0);
    EXPECT_EQ(recorder.CountOf("CreateTextControl 0 " + std::to_string(100 + global) + " 0"), 1u);

    // What a script and a motion did on screen 0.
    ObjectInstance& g = InstanceOf(global);
    // These changes are made in the instance alone. If the global object were built again from its
    // record, x, the motion and the watch would be lost.
    g.shown = 0;
    g.x = 12.5;
    g.offsetX = 7;
    g.motionKind = 2;
    FlashWatchEntry watch;
    watch.variableName = "score";
    AddFlashWatch(g.flashWatches, watch);
    const std::uint32_t made = g.madeTick;
    InstanceOf(main).shown = 0;
    InstanceOf(main).checked = 1;
    InstanceOf(plain).shown = 0;

    // With the clock moved on, an instance made anew would carry a later madeTick and fail the
    // comparison below.
    clock.Advance(2000);
    // The positions 0, 1 and 2 expected below count from this point.
    recorder.Clear();
    Open(1);
    EXPECT_EQ(CurrentOrder(), (std::vector<std::int16_t>{global, main, plain1}));
    // Released first: the windows of the objects close before anything is made.
    EXPECT_EQ(recorder.IndexOf("DestroyTextControls"), 0);
    EXPECT_EQ(recorder.IndexOf("DestroyHtmlObjectWindows"), 1);
    EXPECT_EQ(recorder.IndexOf("FreeAllPathTables"), 2);
    // A carried-over instance skips the making step, so no second text control is created for it.
    EXPECT_FALSE(recorder.Called("CreateTextControl 0 " + std::to_string(100 + global) + " 0"));
    const ObjectInstance& kept = InstanceOf(global);
    EXPECT_EQ(kept.shown, 0);
    EXPECT_EQ(kept.x, 12.5);
    EXPECT_EQ(kept.offsetX, 7);
    EXPECT_EQ(kept.motionKind, 2);
    EXPECT_EQ(kept.madeTick, made);
    ASSERT_EQ(kept.flashWatches.count, 1);
    EXPECT_EQ(kept.flashWatches.entries[0].variableName, "score");
    EXPECT_EQ(InstanceOf(main).shown, 0);
    EXPECT_EQ(InstanceOf(main).checked, 1);
    // The states went back into the objects.
    EXPECT_EQ(ObjectListAt(plain).Hidden(), 1);
    EXPECT_EQ(ObjectListAt(global).Hidden(), 1);
    EXPECT_EQ(ObjectListAt(main).Checked(), 1);

    // An ordinary object hidden by a script is hidden again when its screen
    // opens next; the sequence object is still the one carried over.
    InstanceOf(main).x = 3;
    Open(0);
    // Carried-over instances return to their place in the object list: plain is built new, yet
    // stands before global and main.
    EXPECT_EQ(CurrentOrder(), (std::vector<std::int16_t>{plain, global, main}));
    EXPECT_EQ(InstanceOf(plain).shown, 0);
    EXPECT_EQ(InstanceOf(main).x, 3);

    // Another sequence: only the global instance goes along, and coming
    // back the sequence object is made again from its object.
    Open(2);
    EXPECT_EQ(CurrentOrder(), (std::vector<std::int16_t>{global}));
    EXPECT_EQ(InstanceOf(global).x, 12.5);
    Open(0);
    // x lives in the instance alone, so it starts from 0 once the instance has been dropped.
    // Hidden and checked had been written into the record when the instance was released, and the
    // new instance reads them from there.
    EXPECT_EQ(InstanceOf(main).x, 0);
    EXPECT_EQ(InstanceOf(main).shown, 0);
    EXPECT_EQ(InstanceOf(main).checked, 1);
}

TEST_F(ScreenInstancesTest, AutoResetObjectsGetTheirRunStartStateBackWhenTheScreenCloses) {
    const std::int16_t reset = AddObject(Owner::Screen, 0, Rect{1, 2, 3, 4});
    ObjectListAt(reset).SetAutoReset(1);
    const std::int16_t plain = AddObject(Owner::Screen, 0);
    const std::int16_t globalReset = AddObject(Owner::Global, 0);
    ObjectListAt(globalReset).SetAutoReset(1);
    // Has to run before the objects change, since the reset on closing a screen copies these saved
    // states back.
    SaveInitialObjectStates();
    Open(0);
    for (const std::int16_t o : {reset, plain, globalReset}) {
        InstanceOf(o).shown = 0;
        InstanceOf(o).active = 0;
        InstanceOf(o).checked = 1;
    }
    // Bounds and ink are changed in the record itself, to show that the reset covers more than the
    // three states an instance writes back.
    ObjectListAt(reset).SetBounds(Rect{100, 100, 150, 150});
    ObjectListAt(reset).SetInk(36);
    Open(1);
    const ObjectRecord& r = ObjectListAt(reset);
    // Two steps follow each other on closing: the instance's states go into the record, then an
    // auto-reset object gets its saved state. In the reverse order Hidden would end as 1 here, as
    // it does for plain.
    EXPECT_EQ(r.Hidden(), 0);
    EXPECT_EQ(r.Active(), 1);
    EXPECT_EQ(r.Checked(), 0);
    EXPECT_EQ(r.Bounds(), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(r.Ink(), 0);
    EXPECT_EQ(ObjectListAt(plain).Hidden(), 1);
    EXPECT_EQ(ObjectListAt(plain).Active(), 0);
    EXPECT_EQ(ObjectListAt(plain).Checked(), 1);
    // Its object is reset, its instance still goes along unchanged.
    EXPECT_EQ(ObjectListAt(globalReset).Hidden(), 0);
    EXPECT_EQ(InstanceOf(globalReset).shown, 0);
    Open(0);
    EXPECT_EQ(InstanceOf(reset).shown, 1);
    EXPECT_EQ(InstanceOf(reset).rect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(InstanceOf(plain).shown, 0);
}

TEST_F(ScreenInstancesTest, ReleasingWithoutObjectsOnlyEmptiesTheList) {
    const std::int16_t plain = AddObject(Owner::Screen, 0);
    Open(0);
    ASSERT_EQ(InstanceIndexOfObject(plain), 0);
    // Empties the object list by its last index alone, while one instance is still listed. The
    // release then drops the instance but makes none of the destroy calls.
    TheScenario.LastObjectIndex = -1;
    recorder.Clear();
    ReleaseScreenInstances();
    EXPECT_EQ(LastInstanceIndex, -1);
    EXPECT_EQ(TheInstanceList.Count(), 0);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(ScreenInstancesTest, RunStartStatesAreSavedAndPutBack) {
    const std::int16_t a = AddObject(Owner::Screen, 0, Rect{5, 6, 7, 8});
    ObjectRecord& ra = ObjectListAt(a);
    ra.SetChecked(1);
    ra.SetHidden(1);
    ra.SetForeColor(RGBColor{1, 2, 3});
    ra.SetBackColor(RGBColor{4, 5, 6});
    ra.SetTransparent(1);
    ra.SetInk(36);
    ra.SetBlend(99);
    ra.SetFrame(2);
    ra.SetMediaId(12);
    ra.SetHasText(1);
    ra.SetTextId(44);
    // Counted before the region is made, so an equal count after saving proves that the region was
    // freed and not merely detached.
    const int regionsBefore = tbx::LiveRegionCount();
    ra.shapeRegion.Reset(tbx::NewRgn());
    const std::int16_t global = AddObject(Owner::Global, 0);
    // Leaving screen 0 puts the global instance into the kept list, so that the save has something
    // to empty.
    Open(0);
    Open(1);
    ASSERT_GT(KeptInstanceList.Count(), 0);

    // Saving also changes the records: the shape region is released and the check mark, set to 1
    // above, is cleared before it is recorded. The saved checked value is therefore 0.
    SaveInitialObjectStates();
    EXPECT_EQ(ObjectListAt(a).shapeRegion.Get(), nullptr);
    EXPECT_EQ(tbx::LiveRegionCount(), regionsBefore);
    EXPECT_EQ(ObjectListAt(a).Checked(), 0);
    EXPECT_EQ(KeptInstanceList.Count(), 0);
    // One state for each object, found by object index.
    ASSERT_EQ(InitialObjectStates.size(), 2u);
    const InitialObjectState& s = InitialObjectStates[0];
    EXPECT_EQ(s.rect, (Rect{5, 6, 7, 8}));
    EXPECT_EQ(s.shown, 0);
    EXPECT_EQ(s.active, 1);
    EXPECT_EQ(s.checked, 0);
    EXPECT_EQ(s.foreColor, (RGBColor{1, 2, 3}));
    EXPECT_EQ(s.backColor, (RGBColor{4, 5, 6}));
    EXPECT_EQ(s.transparent, 1);
    EXPECT_EQ(s.ink, 36);
    EXPECT_EQ(s.blend, 99);
    EXPECT_EQ(s.frame, 2);
    EXPECT_EQ(s.mediaId, 12);
    EXPECT_EQ(s.hasText, 1);
    EXPECT_EQ(s.textId, 44);

    // Everything the run changes comes back; an object made while playing
    // has no saved state and stays as it is.
    Open(0);
    ASSERT_GT(KeptInstanceList.Count(), 0);
    // Set opposite to the saved state, where shown is 0, so a restore that reached into the
    // instances would be noticed at the end.
    InstanceOf(a).shown = 1;
    ra.SetBounds(Rect{50, 60, 70, 80});
    ra.SetHidden(0);
    ra.SetActive(0);
    ra.SetChecked(1);
    ra.SetForeColor(RGBColor{9, 9, 9});
    ra.SetBackColor(RGBColor{9, 9, 9});
    ra.SetTransparent(0);
    ra.SetInk(0);
    ra.SetBlend(1);
    ra.SetFrame(0);
    ra.SetMediaId(65535);
    ra.SetHasText(0);
    ra.SetTextId(65535);
    ObjectListAt(global).SetHidden(1);
    // Its index, 2, lies past the two saved states, so the restore must pass over it.
    const std::int16_t made = AddObject(Owner::Screen, 0, Rect{9, 9, 19, 19});
    ObjectListAt(made).SetHidden(1);
    RestoreInitialObjectStates();
    EXPECT_EQ(KeptInstanceList.Count(), 0);
    EXPECT_EQ(ra.Bounds(), (Rect{5, 6, 7, 8}));
    EXPECT_EQ(ra.Hidden(), 1);
    EXPECT_EQ(ra.Active(), 1);
    EXPECT_EQ(ra.Checked(), 0);
    EXPECT_EQ(ra.ForeColor(), (RGBColor{1, 2, 3}));
    EXPECT_EQ(ra.BackColor(), (RGBColor{4, 5, 6}));
    EXPECT_EQ(ra.Transparent(), 1);
    EXPECT_EQ(ra.Ink(), 36);
    EXPECT_EQ(ra.Blend(), 99);
    EXPECT_EQ(ra.Frame(), 2);
    EXPECT_EQ(ra.MediaId(), 12);
    EXPECT_EQ(ra.HasText(), 1);
    EXPECT_EQ(ra.TextId(), 44);
    EXPECT_EQ(ObjectListAt(global).Hidden(), 0);
    EXPECT_EQ(ObjectListAt(made).Hidden(), 1);
    EXPECT_EQ(ObjectListAt(made).Bounds(), (Rect{9, 9, 19, 19}));
    // The current screen's instances are left as they are.
    EXPECT_EQ(InstanceOf(a).shown, 1);
    EXPECT_EQ(InstanceOf(a).rect, (Rect{5, 6, 7, 8}));

    // A second start replaces the states.
    SaveInitialObjectStates();
    // The object made while playing exists at the second save, so it now has a state too, with
    // Hidden 1.
    EXPECT_EQ(InitialObjectStates.size(), 3u);
    ObjectListAt(made).SetHidden(0);
    RestoreInitialObjectState(made);
    EXPECT_EQ(ObjectListAt(made).Hidden(), 1);
    ObjectListAt(made).SetHidden(0);
    // Indices 3 and -1 have no saved state; both calls must return without touching a record.
    RestoreInitialObjectState(3);
    RestoreInitialObjectState(-1);

    ClearInitialObjectStates();
    EXPECT_TRUE(InitialObjectStates.empty());
    // With the states cleared there is nothing to copy, so Hidden keeps the 0 set above instead of
    // going back to 1.
    RestoreInitialObjectState(made);
    EXPECT_EQ(ObjectListAt(made).Hidden(), 0);
}

TEST_F(ScreenInstancesTest, AddingAnObjectWhilePlaying) {
    AddMedia(60, kMediaText);
    const std::int16_t global = AddObject(Owner::Global, 0);
    AddObject(Owner::Screen, 0);
    Open(0);
    Open(1);
    // The changed x goes along to screen 0 and marks the carried-over instance, so it can be told
    // from one made new.
    InstanceOf(global).x = 40;
    Open(0);
    ASSERT_EQ(InstanceOf(global).x, 40);
    recorder.Clear();

    const std::int16_t elsewhere = AddObject(Owner::Screen, 2);
    ObjectListAt(elsewhere).SetMediaId(60);
    // Object 2 belongs to screen 2 while screen 0 is open. The call returns -1, adds nothing to
    // the list and creates no control, although the object has text media.
    EXPECT_EQ(AddObjectInstance(elsewhere), -1);
    EXPECT_EQ(LastInstanceIndex, 1);
    EXPECT_EQ(TheInstanceList.Count(), 2);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(AddObjectInstance(-1), -1);
    // Past the end of the object list; like -1 it is refused.
    EXPECT_EQ(AddObjectInstance(40), -1);

    const std::int16_t made = AddObject(Owner::Screen, 0, Rect{30, 40, 80, 140});
    ObjectListAt(made).SetCropRect(Rect{20, 35, 80, 140});
    ObjectListAt(made).SetRegionOffsetV(4);
    ObjectListAt(made).SetMediaId(60);
    // Returns the index of the new instance, which goes on top of the two already listed.
    EXPECT_EQ(AddObjectInstance(made), 2);
    EXPECT_EQ(LastInstanceIndex, 2);
    const ObjectInstance& m = ObjectInstanceAt(2);
    EXPECT_EQ(m.objectIndex, made);
    EXPECT_EQ(m.rect, (Rect{30, 40, 80, 140}));
    EXPECT_EQ(m.cropOffsetV, 10);
    EXPECT_EQ(m.cropOffsetH, 5);
    // The region origin stays 0 here even though the object has a region offset of 4. Building a
    // whole screen would give 30 - 4 = 26, so the two ways of making an instance differ in this
    // field.
    EXPECT_EQ(m.regionOriginTop, 0);
    EXPECT_EQ(m.regionOriginLeft, 0);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"CreateTextControl 0 " + std::to_string(100 + made) + " 0"}));

    // The kept list is not looked at: a second instance of the global
    // object is a new one.
    EXPECT_EQ(AddObjectInstance(global), 3);
    EXPECT_EQ(ObjectInstanceAt(3).x, 0);
    EXPECT_EQ(InstanceOf(global).x, 40);
}

// Deleting an object moves the later ones down by one, so each stored object index above it, in
// the instances and in the loaded media slots, has to drop by one as well.
TEST_F(ScreenInstancesTest, RemovingAnObjectRenumbersTheLaterInstances) {
    for (int i = 0; i < 6; ++i) AddObject(Owner::Screen, 0);
    Open(0);
    // Marks the instance of object 5, which must turn up as object 4 with the same x.
    InstanceOf(5).x = 55;
    // Slots bound to objects 3 and 5, and one shared.
    const struct {
        std::uint16_t mediaId;
        std::int16_t objectIndex;
    } slots[] = {{60, 3}, {61, 5}, {62, -1}};
    for (const auto& slot : slots) {
        LoadedMediaSlot& made = LoadedMediaTable[++LastLoadedMediaIndex];
        made = LoadedMediaSlot{};
        made.mediaId = slot.mediaId;
        made.objectIndex = slot.objectIndex;
    }
    // The arguments are the instance index and the object index. They are equal here because the
    // objects were opened in list order.
    RemoveObjectInstance(3, 3);
    // The deleted object's slot goes; the later object's follows its index.
    ASSERT_EQ(LastLoadedMediaIndex, 1);
    EXPECT_EQ(LoadedMediaTable[0].mediaId, 61);
    EXPECT_EQ(LoadedMediaTable[0].objectIndex, 4);
    EXPECT_EQ(LoadedMediaTable[1].mediaId, 62);
    // -1 means bound to no object and must not be lowered with the others.
    EXPECT_EQ(LoadedMediaTable[1].objectIndex, -1);
    EXPECT_EQ(CurrentOrder(), (std::vector<std::int16_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ObjectInstanceAt(4).x, 55);

    // An object without instance: nothing removed, the later ones follow.
    RemoveObjectInstance(-1, 0);
    // Only indices above 0 drop by one: {0, 1, 2, 3, 4} becomes {0, 0, 1, 2, 3}. The 0 appears
    // twice because the instance of object 0 was itself not removed.
    EXPECT_EQ(CurrentOrder(), (std::vector<std::int16_t>{0, 0, 1, 2, 3}));
}

// One stacking call and its result: the instance index handed to the move, the object indices
// expected afterwards from back to front, and the object whose rectangle must be repainted.
struct StackCase {
    const char* name;
    void (*move)(std::int16_t);
    std::int16_t index;
    std::vector<std::int16_t> order;
    std::int16_t repainted;  // object index, -1 none
};

// The moved object's rectangle of the scene is repainted, nothing else.
TEST_F(ScreenInstancesTest, StackingMovesReorderAndRepaint) {
    for (int i = 0; i < 4; ++i) {
        // Places the 5 by 5 squares on a diagonal at 0, 10, 20 and 30. They do not touch and fit
        // the 48 by 40 scene, so the repainted bounds identify one object.
        const std::int16_t o = static_cast<std::int16_t>(i * 10);
        AddObject(Owner::Screen, 0, Rect{o, o, static_cast<std::int16_t>(o + 5), static_cast<std::int16_t>(o + 5)});
    }
    // A background unlike the marker colour, so that repainted pixels are counted.
    ScreenListAt(0).SetBackground(tbx::RGBColor{0, 0xFFFF, 0});
    MakeMarkedScene(48, 40);
    // Forward from index 1 exchanges objects 1 and 2, which leaves object 2 at index 1, so its
    // square is painted. A move that is already at its end keeps the order but still repaints; an
    // index outside the list does neither.
    const StackCase cases[] = {
        {"front", BringInstanceToFront, 1, {0, 2, 3, 1}, 1},
        {"front of the last", BringInstanceToFront, 3, {0, 1, 2, 3}, 3},
        {"back", SendInstanceToBack, 2, {2, 0, 1, 3}, 2},
        {"back of the first", SendInstanceToBack, 0, {0, 1, 2, 3}, 0},
        // The object repainted is the one now at the index.
        {"forward", MoveInstanceForward, 1, {0, 2, 1, 3}, 2},
        {"forward of the last", MoveInstanceForward, 3, {0, 1, 2, 3}, 3},
        {"backward", MoveInstanceBackward, 2, {0, 2, 1, 3}, 1},
        {"backward of the first", MoveInstanceBackward, 0, {0, 1, 2, 3}, 0},
        {"no instance", BringInstanceToFront, -1, {0, 1, 2, 3}, -1},
        {"past the end", SendInstanceToBack, 4, {0, 1, 2, 3}, -1},
        {"forward of none", MoveInstanceForward, -1, {0, 1, 2, 3}, -1},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Screen objects are not carried over, so opening again puts the order back to {0, 1, 2,
        // 3} for each case.
        Open(0);
        tbx::FillPixMap(SceneOffscreen.pixMap(), kMarker);
        c.move(c.index);
        EXPECT_EQ(CurrentOrder(), c.order);
        const Repainted repainted = RepaintedPixels();
        if (c.repainted < 0) {
            EXPECT_EQ(repainted.count, 0);
        } else {
            EXPECT_EQ(repainted.bounds, ObjectListAt(c.repainted).Bounds());
            EXPECT_EQ(repainted.count, 25);
        }
    }
}

TEST_F(ScreenInstancesTest, SwapsHoldTheirIndicesToTheList) {
    for (int i = 0; i < 3; ++i) AddObject(Owner::Screen, 0);
    Open(0);
    MakeMarkedScene(160, 80);
    // Indices are held to the range 0 to 2, so this swaps the first and the last instance.
    SwapInstances(-5, 10);
    EXPECT_EQ(CurrentOrder(), (std::vector<std::int16_t>{2, 1, 0}));
    SwapInstances(1, 1);
    // 7 is held to 2, which makes it a swap of an instance with itself.
    SwapInstances(7, 2);
    EXPECT_EQ(CurrentOrder(), (std::vector<std::int16_t>{2, 1, 0}));
    SwapInstances(0, 1);
    EXPECT_EQ(CurrentOrder(), (std::vector<std::int16_t>{1, 2, 0}));
    // Nothing repainted.
    EXPECT_EQ(RepaintedPixels().count, 0);
}

TEST_F(ScreenInstancesTest, WatchesSurviveStackingMovesAndGrowth) {
    for (int i = 0; i < 10; ++i) AddObject(Owner::Screen, 0);
    Open(0);
    // The list is exactly full, so the next instance added has to move all of them into larger
    // storage.
    ASSERT_EQ(TheInstanceList.Capacity(), 10);
    FlashWatchEntry score;
    score.variableName = "score";
    score.lastValue = "12";
    score.targetVariable = 3;
    AddFlashWatch(ObjectInstanceAt(0).flashWatches, score);

    // Object 0 carries the watch. It goes to index 9, back to 0, then to 1; after the list has
    // grown to 11 instances the last call takes it to index 10.
    BringInstanceToFront(0);
    SendInstanceToBack(9);
    MoveInstanceForward(0);
    const std::int16_t made = AddObject(Owner::Screen, 0);
    ASSERT_EQ(AddObjectInstance(made), 10);
    EXPECT_EQ(TheInstanceList.Capacity(), 20);
    BringInstanceToFront(1);

    const ObjectInstance& watcher = ObjectInstanceAt(10);
    ASSERT_EQ(watcher.objectIndex, 0);
    ASSERT_EQ(watcher.flashWatches.count, 1);
    EXPECT_EQ(watcher.flashWatches.entries[0].variableName, "score");
    EXPECT_EQ(watcher.flashWatches.entries[0].lastValue, "12");
    EXPECT_EQ(watcher.flashWatches.entries[0].targetVariable, 3);
    // The other instances must have gained no watch, which would happen if a move left a copy
    // behind.
    for (std::int32_t i = 0; i < 10; ++i) EXPECT_EQ(ObjectInstanceAt(i).flashWatches.count, 0) << i;
}

TEST_F(ScreenInstancesTest, StackingMovesCopyTheRectangleToThePlayerWindow) {
    AddObject(Owner::Screen, 0, Rect{40, 50, 60, 70});
    AddObject(Owner::Screen, 0, Rect{10, 20, 30, 40});
    Open(0);
    MakeMarkedScene(150, 90);
    // Larger than the scene on both axes (200 by 100 against 150 by 90), so a copy reaching past
    // the scene would show too.
    tbx::ScopedGWorld window(Rect{0, 0, 100, 200}, 32);
    tbx::ScopedGWorld other(Rect{0, 0, 10, 10}, 32);
    ASSERT_TRUE(window.valid());
    ASSERT_TRUE(other.valid());
    tbx::FillPixMap(window.pixels(), 0xFFFFFFFFu);
    PlayerPort = window.get();
    PlayerDC = tbx::GetPortHDC(window.get());
    // Makes another port the current one. The move has to draw into the window and then put this
    // port back, as checked at the end.
    tbx::ScopedPort keep(other.get());

    SendInstanceToBack(1);
    EXPECT_EQ(CurrentOrder(), (std::vector<std::int16_t>{1, 0}));
    // The moved object's rectangle is repainted in the scene, then only that
    // rectangle reaches the window.
    const Rect moved{10, 20, 30, 40};
    EXPECT_EQ(RepaintedPixels().bounds, moved);
    EXPECT_EQ(RepaintedPixels().count, 20 * 20);
    int copied = 0;
    // Looks at the whole window: inside the rectangle a pixel must match the scene, outside it
    // must still be white.
    for (int v = 0; v < 100; ++v)
        for (int h = 0; h < 200; ++h) {
            const std::uint32_t shown = tbx::ReadPixel(window.pixels(), h, v);
            if (v >= 10 && v < 30 && h >= 20 && h < 40) {
                // The top byte is masked off on both sides, so just the colour is compared.
                copied += (shown & 0xFFFFFF) == (tbx::ReadPixel(SceneOffscreen.pixMap(), h, v) & 0xFFFFFF);
            } else if (shown != 0xFFFFFFFFu) {
                ADD_FAILURE() << "pixel " << h << "," << v;
            }
        }
    EXPECT_EQ(copied, 20 * 20);
    EXPECT_EQ(tbx::GetPort(), other.get());
    // The copy leaves the window clipped to the scene's size, 90 high and 150 wide.
    EXPECT_EQ(tbx::RegionBounds(window.get()->clipRgn), (Rect{0, 0, 90, 150}));
    ResetSceneOffscreens();
}

// --- Sliders and dials bind a variable -------------------------------------

struct BindingCase {
    const char* name;
    std::uint16_t kind;
    std::int16_t variableId;  // the media's, -1 none
    bool emptyList;           // no variable at all before
    bool made;                // a new variable is made
    std::uint16_t madeId;
};

TEST_F(ScreenInstancesTest, SlidersAndDialsBindTheirVariable) {
    const BindingCase cases[] = {
        {"slider without variable", kMediaSlider, -1, false, true, 21},
        {"dial without variable", kMediaDial, -1, false, true, 21},
        {"slider with a variable", kMediaSlider, 20, false, false, 0},
        {"dial with a variable", kMediaDial, 20, false, false, 0},
        // A variable that does not exist is made, as for none.
        {"slider naming no variable", kMediaSlider, 300, false, true, 21},
        {"dial naming no variable", kMediaDial, 300, false, true, 21},
        {"first variable of all", kMediaSlider, -1, true, true, 0},
    };
    for (const BindingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case starts from its own scenario and empty
        // instance lists.
        ResetInstanceLists();
        NewScenario(false);
        ASSERT_NE(AddSequenceRecord("Main"), nullptr);
        ASSERT_NE(AddScreenRecord(Rect{0, 0, 480, 640}, false), nullptr);
        if (c.emptyList) {
            TheScenario.Variables.FreeStorage();
            TheScenario.LastVariableIndex = -1;
        } else {
            VariableRecord* score = AddVariableRecord("Score");
            ASSERT_NE(score, nullptr);
            score->SetId(20);
            score->SetInitialValue(1);
            // Neither the initial value 1 nor the current value 2 may survive the binding, which
            // puts the media's 40 into both.
            score->SetCurrentValue(2);
            // Ids need not follow the list order.
            ASSERT_NE(AddVariableRecord("Level"), nullptr);
            // The last record gets the lower id. Counting on from the last one would give 10,
            // while the highest id, 20, gives the expected 21.
            LastVariableRecord().SetId(9);
        }
        const std::int16_t before = TheScenario.LastVariableIndex;
        MediaRecord& media = AddMedia(70, c.kind);
        media.SetVariableId(c.variableId);
        media.SetValue(40);
        media.SetMinValue(5);
        media.SetMaxValue(95);
        // Comes back as sliderFlag in a slider's instance.
        media.SetCheckMode(1);
        ObjectListAt(AddObject(Owner::Screen, 0)).SetMediaId(70);
        Open(0);

        const ObjectInstance& instance = ObjectInstanceAt(0);
        // Sliders and dials keep the bound index in separate fields.
        const std::int16_t bound = c.kind == kMediaSlider ? instance.sliderVariable : instance.dialVariable;
        if (c.made) {
            ASSERT_EQ(TheScenario.LastVariableIndex, before + 1);
            // The count is one more than the last index, which has itself risen by one.
            ASSERT_EQ(TheScenario.Variables.Count(), before + 2);
            ASSERT_EQ(bound, before + 1);
            const VariableRecord& v = VariableListAt(bound);
            EXPECT_EQ(v.Id(), c.madeId);
            EXPECT_EQ(v.InitialValue(), 40.0);
            EXPECT_EQ(v.CurrentValue(), 40.0);
            EXPECT_EQ(v.Persistent(), 1);
            EXPECT_EQ(v.Name(), "");
            EXPECT_EQ(v.ValueType(), 0);
        } else {
            EXPECT_EQ(TheScenario.LastVariableIndex, before);
            ASSERT_EQ(bound, VariableIndexFromId(20));
            EXPECT_EQ(VariableListAt(bound).InitialValue(), 40.0);
            EXPECT_EQ(VariableListAt(bound).CurrentValue(), 40.0);
        }
        if (c.kind == kMediaSlider) {
            EXPECT_EQ(instance.slider, 1);
            EXPECT_EQ(instance.sliderFlag, 1);
            EXPECT_EQ(instance.sliderMin, 5);
            EXPECT_EQ(instance.sliderMax, 95);
            EXPECT_EQ(instance.visualState, -1);
        } else {
            EXPECT_EQ(instance.dial, 1);
            EXPECT_EQ(instance.dialMin, 5);
            EXPECT_EQ(instance.dialMax, 95);
        }
    }
}

}  // namespace
}  // namespace screen_instances_test
