/*
 * Composes a small scene off screen, runs the show, hide, draw, refresh and hit-test functions on
 * it, and checks the outcome in scene pixels, window pixels, the event queue and a record of
 * service calls. Objects, instances and media sit in global player lists, so each looping test
 * empties the instance lists before a case. The usual order is media, object, object properties,
 * instance, composition, then the call under test. In the window, black means nothing was copied
 * there; in the scene, grey is the bare background, red an object's fill and blue its frame.
 */
#include "player/runtime/object_display.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "player/model/layers.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"

// Apart from the other files of the suite, which build as one unit.
namespace object_display_test {
namespace {

using namespace displaytest;
using tbx::MakeRect;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own, since
// GoogleTest wants one fixture class per suite name.
class ObjectDisplayTest : public DisplayTest {};

// Object at (20, 30)-(80, 70): centre (50, 50), left edge column 21.
const tbx::Rect kBox = MakeRect(20, 30, 80, 70);

TEST_F(ObjectDisplayTest, ShowAndHideCopyTheObjectsRectangleToTheWindowUnlessAScreenIsOpening) {
    struct Case {
        bool show;
        bool opening;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << (c.show ? "show" : "hide") << (c.opening ? ", opening" : ""));
        lv6::ResetInstanceLists();
        // Black marks window pixels that nobody has copied to. The fill has to come before the
        // call in each case, or the previous case's copy would still be there.
        tbx::FillPixMap(host.window().pixMap, 0xFF000000);
        const std::int16_t object = AddObject(kBox);
        // The instance starts in the opposite state, so the call has a real change to make.
        const std::int16_t instance = AddInstance(object, !c.show);
        ComposeScene();
        lv6::ThePlayerState.openingScreen = c.opening ? 1 : 0;
        if (c.show) {
            lv6::ShowObjectInstance(instance, 0, 0, 0);
        } else {
            lv6::HideObjectInstance(instance, 0, 0, 0);
        }
        // The flag changes in all four cases. An opening screen holds back the copy to the window,
        // not the change of state.
        EXPECT_EQ(lv6::ObjectInstanceAt(instance).shown, c.show ? 1 : 0);
        if (c.opening) {
            EXPECT_EQ(WindowPixel(50, 50), kBlack);
        } else {
            // Comparing with the scene rather than a fixed colour serves both show and hide. The
            // second check is needed because two black pixels would also be equal.
            EXPECT_EQ(WindowPixel(50, 50), ScenePixel(50, 50));
            EXPECT_NE(WindowPixel(50, 50), kBlack);
        }
        // Only the object's rectangle goes to the window.
        EXPECT_EQ(WindowPixel(19, 50), kBlack);
        EXPECT_EQ(WindowPixel(50, 71), kBlack);
    }
}

// Both calls ask for an event and a kept picture, yet the switch stops everything: the flags stay
// 0 and 1, the queue index stays -1 and no pixel is copied. The boxes lie apart, so (50, 50)
// speaks for the show and (120, 50) for the hide.
TEST_F(ObjectDisplayTest, WithTheRefreshSwitchOffShowAndHideChangeNothing) {
    const std::int16_t hidden = AddInstance(AddObject(kBox), false);
    const std::int16_t shown = AddInstance(AddObject(MakeRect(100, 30, 150, 70)), true);
    ComposeScene();
    lv6::ThePlayerState.screenRefresh = 0;
    lv6::ShowObjectInstance(hidden, 0, 1, 1);
    lv6::HideObjectInstance(shown, 0, 1, 1);
    EXPECT_EQ(lv6::ObjectInstanceAt(hidden).shown, 0);
    EXPECT_EQ(lv6::ObjectInstanceAt(shown).shown, 1);
    EXPECT_EQ(lv6::LastEventIndex, -1);
    EXPECT_EQ(WindowPixel(50, 50), kBlack);
    EXPECT_EQ(WindowPixel(120, 50), kBlack);
}

TEST_F(ObjectDisplayTest, ShowAndHidePostTheirEventOnlyWhenAsked) {
    struct Case {
        bool show;
        std::uint8_t post;
        std::int16_t kind;  // -1: nothing queued
    };
    for (const Case c : {Case{true, 1, lv6::kEventObjectShown}, Case{false, 1, lv6::kEventObjectHidden},
                         Case{true, 0, -1}, Case{false, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << (c.show ? "show" : "hide") << ", post " << int(c.post));
        lv6::ResetInstanceLists();
        lv6::ResetEventQueueModule();
        // This extra object comes first so that the tested one has a nonzero index; an event whose
        // object field was merely left at zero would then fail the comparison below.
        AddInstance(AddObject(MakeRect(0, 0, 10, 10)));
        const std::int16_t object = AddObject(kBox);
        const std::int16_t instance = AddInstance(object, !c.show);
        if (c.show) {
            lv6::ShowObjectInstance(instance, 0, c.post, 1);
        } else {
            lv6::HideObjectInstance(instance, 0, c.post, 1);
        }
        if (c.kind < 0) {
            EXPECT_EQ(lv6::LastEventIndex, -1);
            continue;
        }
        // Index 0 means exactly one event is queued. This is an ASSERT because reading the first
        // entry makes no sense when nothing was posted.
        ASSERT_EQ(lv6::LastEventIndex, 0);
        const lv6::QueuedEvent& event = lv6::EventQueue[0];
        EXPECT_EQ(event.kind, c.kind);
        EXPECT_EQ(event.object, object);
        EXPECT_STREQ(event.name, "");
        EXPECT_EQ(event.delay, 0);
        EXPECT_EQ(event.repost, 0);
    }
}

// Both movies go through a hide and a show, but the expected list holds just the two calls for the
// direct-to-screen one, in the order made. A call for the movie drawn in the scene would make the
// list longer and fail.
TEST_F(ObjectDisplayTest, ADirectToScreenMovieIsShownAndHiddenWithItsObject) {
    AddMedia(7, lv6::kMediaMovie).SetDirectToScreen(1);
    AddMedia(8, lv6::kMediaMovie);
    const std::int16_t direct = AddInstance(AddObject(kBox, 7));
    const std::int16_t inScene = AddInstance(AddObject(kBox, 8));
    lv6::HideObjectInstance(direct, 0, 0, 0);
    lv6::ShowObjectInstance(direct, 0, 0, 0);
    lv6::ShowObjectInstance(inScene, 0, 0, 0);
    lv6::HideObjectInstance(inScene, 0, 0, 0);
    EXPECT_EQ(CallsOf({"HideMediaMovie", "ShowMediaMovie"}), (std::vector<std::string>{"HideMediaMovie " + std::to_string(direct),
                                                        "ShowMediaMovie " + std::to_string(direct)}));
}

TEST_F(ObjectDisplayTest, KeepPictureSavesTheSceneFromBeforeTheChange) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        lv6::ResetInstanceLists();
        // Green stands for "never written". The scene is then composed with the object hidden, so
        // a saved picture reads grey at the object's centre; red there would mean it was saved
        // after the object was drawn.
        tbx::FillPixMap(lv6::PreviousSceneOffscreen.pixMap(), 0xFF00FF00);
        const std::int16_t instance = AddInstance(AddObject(kBox), false);
        ComposeScene();
        lv6::ShowObjectInstance(instance, 0, 0, keep ? 1 : 0);
        // The mask drops the top byte, which the fill sets to 0xFF, so that only the colour is
        // compared.
        const std::uint32_t previous = tbx::ReadPixel(lv6::PreviousSceneOffscreen.pixMap(), 50, 50) & 0xFFFFFF;
        EXPECT_EQ(previous, keep ? kGrey : kGreen);
    }
}

// Red back colour, blue fore colour, on a grey screen.
TEST_F(ObjectDisplayTest, BackgroundAndFrameFollowTransparencyAlphaAndLayer) {
    struct Case {
        const char* name;
        bool transparent;
        bool mediaAlpha;
        bool slotAlpha;
        bool hiddenLayer;
        std::uint16_t frame;
        std::uint16_t ink;
        std::uint32_t centre;
        std::uint32_t edge;
        int tolerance;
    };
    // Transparency and either kind of alpha remove the fill but leave the frame, while a hidden
    // layer removes both. The edge is read at column 21, inside a frame of 3 that covers columns
    // 20 to 22; with no frame it shows the fill.
    const Case cases[] = {
        {"opaque", false, false, false, false, 0, 0, kRed, kRed, 0},
        {"framed", false, false, false, false, 3, 0, kRed, kBlue, 0},
        {"transparent", true, false, false, false, 3, 0, kGrey, kBlue, 0},
        {"alpha media", false, true, false, false, 3, 0, kGrey, kBlue, 0},
        {"alpha slot", false, false, true, false, 3, 0, kGrey, kBlue, 0},
        {"hidden layer", false, false, false, true, 3, 0, kGrey, kGrey, 0},
        // Blend 128: about half of the red over half of the grey.
        {"blend ink", false, false, false, false, 0, 32, 0xBF4040, 0xBF4040, 2},
    };
    std::uint16_t mediaId = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lv6::ResetInstanceLists();
        lv6::ResetLoadedMedia();
        // A new media id for each case keeps records added by earlier cases from matching.
        ++mediaId;
        // A sound draws nothing of its own.
        AddMedia(mediaId, lv6::kMediaSound).SetUseAlpha(c.mediaAlpha ? 1 : 0);
        const std::int16_t object = AddObject(kBox, mediaId);
        lv6::ObjectRecord& record = lv6::ObjectListAt(object);
        record.SetTransparent(c.transparent ? 1 : 0);
        record.SetFrame(c.frame);
        record.SetInk(c.ink);
        // Set for every case, though only the row with ink 32 shows a mix: with ink 0 the blend
        // value has no effect on the fill.
        record.SetBlend(128);
        if (c.hiddenLayer) {
            const std::int16_t layer = lv6::AddLayer();
            lv6::LayerListAt(layer).SetVisible(0);
            record.SetLayer(static_cast<std::uint16_t>(layer));
        }
        // The matching slot is the second one, behind a slot for another media, so the alpha flag
        // must be found by media id and not taken from the first slot.
        if (c.slotAlpha) {
            lv6::LastLoadedMediaIndex = 1;
            lv6::LoadedMediaTable[0].mediaId = 999;
            lv6::LoadedMediaTable[1].mediaId = mediaId;
            lv6::LoadedMediaTable[1].useAlpha = 1;
        }
        AddInstance(object);
        ComposeScene();
        EXPECT_TRUE(NearColor(ScenePixel(50, 50), c.centre, c.tolerance));
        EXPECT_TRUE(NearColor(ScenePixel(21, 50), c.edge, c.tolerance));
        EXPECT_EQ(ScenePixel(18, 50), kGrey);
    }
}

TEST_F(ObjectDisplayTest, DrawingStaysInsideTheClipRectangleAndOpensTheClipAfter) {
    const std::int16_t object = AddObject(kBox);
    lv6::ObjectListAt(object).SetFrame(2);
    const std::int16_t instance = AddInstance(object);
    lv6::EraseSceneOffscreen();
    // The clip ends at column 50, so the box is drawn from column 20 to 49. With a frame of 2,
    // column 21 is blue and column 40 red, while columns 60 and 78 stay background.
    lv6::DrawInstance(instance, MakeRect(0, 0, 50, 150), object);
    tbx::RgnHandle clip = tbx::NewRgn();
    tbx::GetClip(clip);
    // These bounds are a wide-open clip. If the narrow one stayed in force, whatever is drawn next
    // in this port would be cut off at column 50.
    EXPECT_EQ(tbx::RegionBounds(clip), MakeRect(-32767, -32767, 32767, 32767));
    tbx::DisposeRgn(clip);
    lv6::EndSceneDrawing();
    EXPECT_EQ(ScenePixel(40, 50), kRed);
    EXPECT_EQ(ScenePixel(21, 50), kBlue);
    EXPECT_EQ(ScenePixel(60, 50), kGrey);
    EXPECT_EQ(ScenePixel(78, 50), kGrey);  // the right part of the frame
}

TEST_F(ObjectDisplayTest, TextAndHtmlMediaGoToTheirWindowsOrPlaceholders) {
    struct Case {
        std::uint16_t kind;
        std::uint8_t controller;
        std::int32_t creation;  // the last creation's result
        bool hasText;
        const char* expected;   // {m} media index, {o} object index, {i} instance
    };
    // A controller sends the object to its own control or window. Without one, a placeholder is
    // drawn only if the last creation result is 0. Rectangles are written top, left, bottom,
    // right, so the box reads 30,20,70,80.
    const Case cases[] = {
        {lv6::kMediaText, 0, 0, false, "DrawMediaPlaceholder {m} {o} 30,20,70,80"},
        {lv6::kMediaText, 0, 1, false, ""},
        {lv6::kMediaText, 1, 0, false, "UpdateTextControl {o}"},
        {lv6::kMediaHtml, 0, 0, false, "DrawHtmlPlaceholder {m} {o} 30,20,70,80"},
        {lv6::kMediaHtml, 0, 1, false, ""},
        {lv6::kMediaHtml, 2, 0, false, "UpdateHtmlObjectWindow {o}"},
        {lv6::kMediaDial, 0, 0, false, "DrawDial {i} {m} {id} 30,20,70,80"},
        // An object's own text wins over its media.
        {lv6::kMediaText, 0, 0, true, ""},
        {lv6::kMediaDial, 0, 0, true, ""},
    };
    std::uint16_t mediaId = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", controller " << int(c.controller) << ", created "
                                        << c.creation << (c.hasText ? ", text" : ""));
        lv6::ResetInstanceLists();
        lv6::MediaRecord& media = AddMedia(++mediaId, c.kind);
        media.SetController(c.controller);
        // Read straight after AddMedia, while the last index is still that of the media just
        // added.
        const std::int16_t mediaIndex = lv6::TheScenario.LastMediaIndex;
        const std::int16_t object = AddObject(kBox, mediaId);
        if (c.hasText) {
            lv6::ObjectListAt(object).SetHasText(1);
            lv6::ObjectListAt(object).SetTextId(3);
        }
        const std::int16_t instance = AddInstance(object);
        lv6::LastTextControlResult = c.creation;
        lv6::LastHtmlWindowResult = c.creation;
        // Drops calls recorded during the setup, so that only those made by the composition are
        // compared.
        recorder.Clear();
        ComposeScene();
        std::string expected = c.expected;
        for (const auto& [key, value] : {std::pair<std::string, int>{"{m}", mediaIndex}, {"{o}", object},
                                         {"{i}", instance}, {"{id}", lv6::ObjectListAt(object).Id()}}) {
            // Replaces every occurrence of the key. The loop ends because the inserted numbers
            // never contain a key, and the closing brace keeps {i} from matching inside {id}.
            for (auto at = expected.find(key); at != std::string::npos; at = expected.find(key)) {
                expected.replace(at, key.size(), std::to_string(value));
            }
        }
        const std::vector<std::string> none;
        EXPECT_EQ(CallsOf({"DrawMediaPlaceholder", "DrawHtmlPlaceholder", "DrawDial", "UpdateTextControl",
                           "UpdateHtmlObjectWindow"}),
                  expected.empty() ? none : std::vector<std::string>{expected});
    }
}

TEST_F(ObjectDisplayTest, RefreshingATextObjectShowsItsRectangleAgain) {
    struct Case {
        const char* name;
        bool hasText;
        bool refresh;
        bool opening;
        bool copied;
    };
    const Case cases[] = {
        {"text object", true, true, false, true},
        {"screen opening", true, true, true, false},
        {"refresh off", true, false, false, false},
        {"no slot of its own", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lv6::ResetInstanceLists();
        tbx::FillPixMap(host.window().pixMap, 0xFF000000);
        const std::int16_t object = AddObject(kBox);
        // The text flag is set before the slots are built; without it the object gets no slot of
        // its own and the refresh copies nothing.
        lv6::ObjectListAt(object).SetHasText(c.hasText ? 1 : 0);
        const std::int16_t instance = AddInstance(object);
        lv6::BuildScreenMediaSlots(1);
        ComposeScene();
        // Both switches are set after the composition, so they affect the refresh alone.
        lv6::ThePlayerState.screenRefresh = c.refresh ? 1 : 0;
        lv6::ThePlayerState.openingScreen = c.opening ? 1 : 0;
        lv6::RefreshTextObject(instance);
        EXPECT_EQ(WindowPixel(50, 50), c.copied ? kRed : kBlack);
        EXPECT_EQ(WindowPixel(19, 50), kBlack);
    }
}

TEST_F(ObjectDisplayTest, ObjectAtPointFindsTheFrontmostActiveObject) {
    struct Placed {
        tbx::Rect box;
        bool active;
        bool shown;
    };
    struct Case {
        const char* name;
        std::vector<Placed> objects;
        tbx::Point point;
        std::int16_t expected;
    };
    // Later objects lie in front: (60, 60) is in both boxes and gives index 1, but falls through
    // to 0 when the front one is inactive. Being hidden does not stop a hit. A point off the scene
    // gives -1 even where a box covers it.
    const std::vector<Case> cases = {
        {"nothing there", {{kBox, true, true}}, At(100, 100), -1},
        {"inside", {{kBox, true, true}}, At(50, 50), 0},
        {"outside the scene", {{MakeRect(-30, -30, 40, 40), true, true}}, At(-5, 10), -1},
        {"the later of two", {{kBox, true, true}, {MakeRect(40, 40, 100, 100), true, true}}, At(60, 60), 1},
        {"the earlier where alone", {{kBox, true, true}, {MakeRect(40, 40, 100, 100), true, true}}, At(30, 40), 0},
        {"an inactive front object", {{kBox, true, true}, {MakeRect(40, 40, 100, 100), false, true}}, At(60, 60), 0},
        {"a hidden active object", {{kBox, true, false}}, At(50, 50), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lv6::ResetInstanceLists();
        // Restarts object indexes at 0, which lets the table state the expected answers as plain
        // numbers.
        lv6::InitObjectList(false);
        for (const Placed& p : c.objects) AddInstance(AddObject(p.box), p.shown, p.active);
        EXPECT_EQ(lv6::ObjectAtPoint(c.point), c.expected);
    }
}

// The button never changes the answer, only whether the dial is tracked. Of the three lookups, one
// has both the button down and the point on the dial, so exactly one TrackDial call is expected.
TEST_F(ObjectDisplayTest, ADialUnderThePressedButtonFollowsTheMouse) {
    AddMedia(30, lv6::kMediaDial);
    AddInstance(AddObject(MakeRect(0, 0, 10, 10)));
    const std::int16_t dial = AddInstance(AddObject(kBox, 30));
    EXPECT_EQ(lv6::ObjectAtPoint(At(50, 50)), lv6::ObjectInstanceAt(dial).objectIndex);
    EXPECT_TRUE(CallsOf({"Track"}).empty());
    host.user().SetKeyDown(tbx::Key::MouseButton, true);
    EXPECT_EQ(lv6::ObjectAtPoint(At(50, 50)), lv6::ObjectInstanceAt(dial).objectIndex);
    EXPECT_EQ(lv6::ObjectAtPoint(At(5, 5)), 0);
    host.user().SetKeyDown(tbx::Key::MouseButton, false);
    EXPECT_EQ(CallsOf({"Track"}), (std::vector<std::string>{"TrackDial " + std::to_string(dial)}));
}

}  // namespace
}  // namespace object_display_test
