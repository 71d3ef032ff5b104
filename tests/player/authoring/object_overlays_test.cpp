// The editing overlays drawn over objects into a world the tests make (and
// once into the stage itself, saved as a PNG): which overlay each stage
// flag and object state brings, the dotted frames and inverted handles,
// the link connector's side at two zooms and its xored wedge, dead child
// ids dropped while the child lines are drawn, and the tags under the
// objects: the label cut to a narrow object, the markers after it, and
// tags that would meet moved right or down so that each shows whole.
#include "player/authoring/stage/object_overlays.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/stage/edit_stage.h"
#include "player/model/interface_fixture.h"
#include "player/model/layers.h"
#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/record_list.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/text_measure.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/region.h"
#include "support/player/colour_distance.h"
#include "support/player/picture_reader.h"
#include "support/player/seam_recorder.h"

namespace object_overlays_test {
namespace {

using lv6::ObjectListAt;
using lv6::PlayerSettings;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

constexpr std::uint32_t kGround = 0x404040;
constexpr std::uint32_t kInverted = 0xBFBFBF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint16_t kNoId = 65535;
// An id no screen has: objects put there are not drawn.
constexpr std::uint16_t kOtherScreen = 900;

class ObjectOverlaysTest : public drawfix::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        lv6::ResetScenarioState();
        PlayerSettings = lv6::PlayerSettingsBlock();
        PlayerSettings.Set(settings::DocumentWidth, std::int16_t{640});
        PlayerSettings.Set(settings::DocumentHeight, std::int16_t{480});
        PlayerSettings.Set(settings::DocumentDepth, std::int16_t{32});
        lv6::EditZoom = 1.0f;
        ASSERT_TRUE(lv6::LoadMessageTableText("@ 999\n1: Object\n"));
        lv6::NewScenario(false);
        ASSERT_GT(LoadFixtures(), 0);
        lv6::LayerListAt(0).SetName("Base");
        const std::int16_t walls = lv6::AddLayer();
        ASSERT_EQ(walls, 1);
        lv6::LayerListAt(walls).SetName("Walls");
        ASSERT_NE(lv6::AddSequenceRecord("Main"), nullptr);
        lv6::ScreenRecord* screen = lv6::AddScreenRecord(Rect{}, false);
        ASSERT_NE(screen, nullptr);
        screen_ = screen->Id();
        ASSERT_TRUE(target_.valid());
        tbx::GetGWorld(&savedWorld_, &savedDevice_);
        tbx::SetGWorld(target_.get(), nullptr);
        tbx::PenNormal();
        tbx::ForeColor(tbx::blackColor);
        tbx::BackColor(tbx::whiteColor);
        tbx::FillPixMap(target_.pixels(), 0xFF000000u | kGround);
        SetOptions({});
    }
    void TearDown() override {
        tbx::SetGWorld(savedWorld_, savedDevice_);
        lv6::ResetEditStage();
        lv6::ResetScenarioState();
        lv6::UnloadMessageTable();
        PlayerSettings = lv6::PlayerSettingsBlock();
        lv6::EditZoom = 1.0f;
        tbx::DisposeRgn(lv6::ScratchRegion);
        lv6::ScratchRegion = nullptr;
        InterfaceTest::TearDown();
    }

    static void SetOptions(std::initializer_list<settings::StageOption> on) {
        for (std::size_t i = 0; i < 6; ++i) PlayerSettings.Set(settings::StageOptions, std::uint8_t{0}, i);
        for (const settings::StageOption option : on)
            PlayerSettings.Set(settings::StageOptions, std::uint8_t{1}, option);
    }

    // An unselected, active, unlocked object of one screen on layer 1,
    // without link, children or region.
    std::int16_t AddObject(const Rect& bounds, const char* name = "Door") {
        lv6::ObjectRecord* object = lv6::AddObjectRecord(screen_, bounds, false, false);
        EXPECT_NE(object, nullptr);
        if (!object) return -1;
        object->SetBounds(bounds);
        object->SetName(name);
        object->SetSelected(0);
        object->SetEditorFlag(0);
        object->SetHidden(0);
        object->SetOwnerIsSequence(0);
        object->SetGlobal(0);
        object->SetActive(1);
        object->SetLayer(1);
        object->SetLinkedObjectId(kNoId);
        object->shapeRegion.Reset();
        lv6::ResetIdList(object->children);
        return lv6::TheScenario.LastObjectIndex;
    }
    static std::uint16_t IdOf(std::int16_t index) { return ObjectListAt(index).Id(); }
    // The tags of the screen's objects.
    void DrawTags() const { lv6::DrawObjectTags(screen_, -1); }
    // Every other object moved to another screen.
    void OnlyOnScreen(std::int16_t index) const {
        for (std::int16_t i = 0; i <= lv6::TheScenario.LastObjectIndex; ++i)
            ObjectListAt(i).SetOwnerId(i == index ? screen_ : kOtherScreen);
    }
    // The width a label box takes in a tag, at most that of the object.
    static int LabelWidth(const char* text, int objectWidth = 1000) {
        const int width = lv6::MeasureTextWidth(text) + 6;
        return (objectWidth < width ? objectWidth - 2 : width) - 2;
    }

    std::uint32_t Pixel(int h, int v) const { return tbx::ReadPixel(target_.pixels(), h, v) & 0xFFFFFF; }
    bool Dotted(int h, int v) const { return Pixel(h, v) == kBlack || Pixel(h, v) == kWhite; }
    bool Changed(const Rect& r) const {
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h)
                if (Pixel(h, v) != kGround) return true;
        return false;
    }
    // The box of the pixels that are not ground; empty when none.
    Rect ChangedBox() const {
        const Rect all = target_.get()->portRect;
        Rect box{32767, 32767, -32768, -32768};
        for (int v = all.top; v < all.bottom; ++v)
            for (int h = all.left; h < all.right; ++h) {
                if (Pixel(h, v) == kGround) continue;
                box.left = std::min<std::int16_t>(box.left, static_cast<std::int16_t>(h));
                box.top = std::min<std::int16_t>(box.top, static_cast<std::int16_t>(v));
                box.right = std::max<std::int16_t>(box.right, static_cast<std::int16_t>(h + 1));
                box.bottom = std::max<std::int16_t>(box.bottom, static_cast<std::int16_t>(v + 1));
            }
        return box.right < box.left ? Rect{} : box;
    }
    // A dotted line: every pixel fore or back colour, neighbours alternating.
    bool DottedRow(int v, int from, int to) const {
        for (int h = from; h < to; ++h)
            if (!Dotted(h, v) || (h > from && Pixel(h, v) == Pixel(h - 1, v))) return false;
        return true;
    }
    bool DottedColumn(int h, int from, int to) const {
        for (int v = from; v < to; ++v)
            if (!Dotted(h, v) || (v > from && Pixel(h, v) == Pixel(h, v - 1))) return false;
        return true;
    }
    bool GroundColumn(int h, int from, int to) const {
        for (int v = from; v < to; ++v)
            if (Pixel(h, v) != kGround) return false;
        return true;
    }

    tbx::ScopedGWorld target_{MakeRect(-20, -20, 720, 560), 32};
    std::uint16_t screen_ = 0;
    lv6test::SeamRecorder seams_;
    tbx::GWorldPtr savedWorld_ = nullptr;
    tbx::GDHandle savedDevice_ = nullptr;
};

// --- Flags × states through DrawObjectOverlay ---------------------------------

// A (100, 100)-(200, 160) selected and hidden, named on layer "Walls",
// linked to B (300, 300)-(400, 360), with child C (100, 400)-(200, 440).
// Each probe is a patch only its overlay touches.
struct FlagsCase {
    const char* name;
    std::vector<settings::StageOption> on;
    bool frameA, handleA, frameB, link, child, marker, label;
};

TEST_F(ObjectOverlaysTest, EachStageFlagSwitchesItsOwnOverlay) {
    const std::vector<FlagsCase> cases = {
        {"no flag: a selected object still shows frame and handles", {}, true, true, false, false, false, false, false},
        {"all frames", {settings::ShowAllFrames}, true, true, true, false, false, false, false},
        {"links", {settings::ShowLinks}, true, true, false, true, true, false, false},
        {"markers", {settings::ShowMarkers}, true, true, false, false, false, true, false},
        {"labels", {settings::ShowLayerLabels}, true, true, false, false, false, false, true},
        {"every flag",
         {settings::ShowCommandIcons, settings::ShowLayerLabels, settings::ShowMarkers, settings::ShowAllFrames,
          settings::ShowMediaContent, settings::ShowLinks},
         true, true, true, true, true, true, true},
    };
    const std::int16_t a = AddObject(MakeRect(100, 100, 200, 160), "Alpha");
    const std::int16_t b = AddObject(MakeRect(300, 300, 400, 360), "Beta");
    const std::int16_t c = AddObject(MakeRect(100, 400, 200, 440), "Gamma");
    ObjectListAt(a).SetSelected(1);
    ObjectListAt(a).SetHidden(1);
    ObjectListAt(a).SetLinkedObjectId(IdOf(b));
    lv6::AppendIdListEntry(ObjectListAt(a).children, IdOf(c), 4);

    for (const FlagsCase& k : cases) {
        SCOPED_TRACE(k.name);
        tbx::FillPixMap(target_.pixels(), 0xFF000000u | kGround);
        SetOptions({});
        for (const settings::StageOption option : k.on)
            PlayerSettings.Set(settings::StageOptions, std::uint8_t{1}, option);
        for (const std::int16_t i : {a, b, c}) lv6::DrawObjectOverlay(i);
        DrawTags();

        EXPECT_EQ(DottedRow(100, 110, 140), k.frameA);
        EXPECT_EQ(Pixel(97, 97) == kInverted, k.handleA);
        EXPECT_EQ(DottedRow(300, 320, 340), k.frameB);
        EXPECT_EQ(DottedColumn(410, 150, 200), k.link);
        EXPECT_EQ(DottedColumn(150, 200, 380), k.child);
        // A's tag: its label, then its hidden marker.
        const int marker = 102 + (k.label ? LabelWidth("Alpha (Walls)") : 0) + 6;
        EXPECT_EQ(Pixel(marker, 168) == IconColor(56), k.marker);
        EXPECT_EQ(Pixel(104, 163) == drawfix::ThemeFixtureColor(9), k.label);
    }
}

// --- Frame and handles ----------------------------------------------------------

struct SelectionCase {
    const char* name;
    bool allFrames, selected, locked;
    bool frame, handles;
};

// The object (40, 40)-(100, 80), its region the 20 × 10 rectangle 10 pixels
// inside its top-left corner; the handles' points are its corners and the
// middles of its sides, (70, 60) being its middle.
TEST_F(ObjectOverlaysTest, FramesAndHandlesFollowSelectionLockAndAllFrames) {
    const std::vector<SelectionCase> cases = {
        {"unselected", false, false, false, false, false},
        {"unselected, all frames", true, false, false, true, false},
        {"selected", false, true, false, true, true},
        {"selected and locked", false, true, true, true, false},
        {"selected, all frames", true, true, false, true, true},
        {"selected and locked, all frames", true, true, true, true, false},
    };
    const std::int16_t i = AddObject(MakeRect(40, 40, 100, 80));
    const tbx::RgnHandle region = tbx::NewRgn();
    tbx::RectRgn(region, MakeRect(0, 0, 20, 10));
    ObjectListAt(i).shapeRegion.Reset(region);
    ObjectListAt(i).SetRegionOffsetH(-10);
    ObjectListAt(i).SetRegionOffsetV(-10);
    const int points[8][2] = {{40, 40}, {100, 40}, {100, 80}, {40, 80}, {70, 40}, {100, 60}, {70, 80}, {40, 60}};

    for (const SelectionCase& k : cases) {
        SCOPED_TRACE(k.name);
        tbx::FillPixMap(target_.pixels(), 0xFF000000u | kGround);
        ObjectListAt(i).SetSelected(k.selected ? 1 : 0);
        ObjectListAt(i).SetEditorFlag(k.locked ? 1 : 0);
        lv6::DrawObjectSelection(i, k.allFrames);

        // The rectangle's four sides between the handles, and the region's.
        EXPECT_EQ(DottedRow(40, 50, 63), k.frame);
        EXPECT_EQ(DottedRow(79, 50, 63), k.frame);
        EXPECT_EQ(DottedColumn(40, 45, 55), k.frame);
        EXPECT_EQ(DottedColumn(99, 45, 55), k.frame);
        EXPECT_EQ(DottedRow(50, 52, 66), k.frame);
        EXPECT_EQ(DottedColumn(69, 52, 58), k.frame);
        EXPECT_EQ(Pixel(60, 55), kGround);
        EXPECT_EQ(Pixel(60, 70), kGround);
        for (const auto& p : points) {
            SCOPED_TRACE(::testing::Message() << "handle at " << p[0] << ", " << p[1]);
            EXPECT_EQ(Pixel(p[0] - 3, p[1] - 3), k.handles ? kInverted : kGround);
            EXPECT_EQ(Pixel(p[0] + 2, p[1] + 2), k.handles ? kInverted : kGround);
            EXPECT_EQ(Pixel(p[0] - 4, p[1] - 4), kGround);
            EXPECT_EQ(Pixel(p[0] + 3, p[1] + 3), kGround);
        }
    }
}

// A 4-pixel-wide object: its three top handles, at 200, 202 and 204,
// overlap; a pixel inverted twice is back to what it was.
TEST_F(ObjectOverlaysTest, OverlappingHandlesCancelWhereTheyOverlap) {
    const std::int16_t i = AddObject(MakeRect(200, 100, 204, 140));
    ObjectListAt(i).SetSelected(1);
    lv6::DrawObjectSelection(i, false);
    const std::string expected = "GIIGGIIGGIIG";
    std::string row;
    for (int h = 196; h < 208; ++h) row += Pixel(h, 98) == kInverted ? 'I' : (Pixel(h, 98) == kGround ? 'G' : '?');
    EXPECT_EQ(row, expected);
}

// --- Markers --------------------------------------------------------------------

struct MarkerCase {
    const char* name;
    float zoom;
    Rect bounds;  // zoomed to (300, 100)-(400, 160)
    bool hidden, sequence, global, inactive, locked;
    std::vector<int> icons;  // from the left
};

// Under the object, 12 pixels each, after its label (none here): they
// never land on the object's own pixels.
TEST_F(ObjectOverlaysTest, MarkersLineUpInTheTagUnderTheObject) {
    const Rect atOne = MakeRect(300, 100, 400, 160);
    const std::vector<MarkerCase> cases = {
        {"no state", 1.0f, atOne, false, false, false, false, false, {}},
        {"hidden", 1.0f, atOne, true, false, false, false, false, {56}},
        {"hidden, sequence, inactive, locked", 1.0f, atOne, true, true, false, true, true, {56, 54, 55, 53}},
        {"every state", 1.0f, atOne, true, true, true, true, true, {56, 54, 130, 55, 53}},
        {"every screen and locked", 1.0f, atOne, false, false, true, false, true, {130, 53}},
        {"zoom 2", 2.0f, MakeRect(150, 50, 200, 80), false, true, false, true, false, {54, 55}},
    };
    SetOptions({settings::ShowMarkers});
    const std::int16_t i = AddObject(atOne);

    for (const MarkerCase& k : cases) {
        SCOPED_TRACE(k.name);
        tbx::FillPixMap(target_.pixels(), 0xFF000000u | kGround);
        lv6::EditZoom = k.zoom;
        lv6::ObjectRecord& object = ObjectListAt(i);
        object.SetBounds(k.bounds);
        object.SetHidden(k.hidden ? 1 : 0);
        object.SetOwnerIsSequence(k.sequence ? 1 : 0);
        object.SetGlobal(k.global ? 1 : 0);
        object.SetActive(k.inactive ? 0 : 1);
        object.SetEditorFlag(k.locked ? 1 : 0);
        lv6::DrawObjectOverlay(i);
        EXPECT_FALSE(Changed(MakeRect(300, 100, 400, 160)));
        DrawTags();

        // The fixture's icons are coloured from 2 to 15 of their 18 pixels,
        // 2 to 10 of the 12 here.
        int left = 302;
        for (const int icon : k.icons) {
            SCOPED_TRACE(::testing::Message() << "icon " << icon << " at " << left);
            EXPECT_EQ(Pixel(left + 6, 168), IconColor(icon));
            EXPECT_EQ(Pixel(left + 3, 165), IconColor(icon));
            EXPECT_EQ(Pixel(left + 9, 171), IconColor(icon));
            left += 12;
        }
        // Nothing on the object, nor past the last one.
        EXPECT_FALSE(Changed(MakeRect(300, 100, 400, 160)));
        const Rect changed = ChangedBox();
        if (k.icons.empty()) {
            EXPECT_EQ(changed, Rect{});
        } else {
            Rect within;
            EXPECT_TRUE(tbx::SectRect(changed, MakeRect(302, 162, left, 174), &within) && within == changed);
        }
    }
    lv6::EditZoom = 1.0f;
}

// --- Links ----------------------------------------------------------------------

struct LinkCase {
    const char* name;
    float zoom;
    Rect a, b;     // scenario units; A links to B
    int x;         // the connector's column
    int v1, v2;    // its rows at A's and B's end (zoomed mid-y)
    int h1, h2;    // where it leaves A and reaches B
};

// The document is 640 wide: the right side needs both right edges below
// 630, however far the zoom takes them.
TEST_F(ObjectOverlaysTest, LinkConnectorRunsRightOrLeftByTheUnzoomedWidth) {
    const std::vector<LinkCase> cases = {
        {"zoom 1, both left of 630: right", 1.0f, MakeRect(100, 100, 200, 140), MakeRect(300, 200, 400, 260), 410,
         120, 230, 200, 400},
        {"zoom 1, 629: right", 1.0f, MakeRect(100, 100, 200, 140), MakeRect(529, 200, 629, 260), 639, 120, 230, 200,
         629},
        {"zoom 1, 630: left", 1.0f, MakeRect(100, 100, 200, 140), MakeRect(530, 200, 630, 260), 520, 120, 230, 100,
         530},
        {"zoom 2, right, B above", 2.0f, MakeRect(100, 100, 200, 140), MakeRect(250, 20, 300, 60), 610, 240, 80,
         400, 600},
        {"zoom 2, B zoomed past 630: left", 2.0f, MakeRect(100, 100, 200, 140), MakeRect(300, 20, 330, 60), 590,
         240, 80, 200, 600},
    };
    const std::int16_t a = AddObject(MakeRect(0, 0, 10, 10), "A");
    const std::int16_t b = AddObject(MakeRect(0, 0, 10, 10), "B");
    ObjectListAt(a).SetLinkedObjectId(IdOf(b));

    for (const LinkCase& k : cases) {
        SCOPED_TRACE(k.name);
        tbx::FillPixMap(target_.pixels(), 0xFF000000u | kGround);
        lv6::EditZoom = k.zoom;
        ObjectListAt(a).SetBounds(k.a);
        ObjectListAt(b).SetBounds(k.b);
        lv6::DrawObjectLink(a);

        const int top = std::min(k.v1, k.v2);
        const int bottom = std::max(k.v1, k.v2);
        const int cy = bottom - (bottom - top) / 2;
        // The column, away from the wedge, and nothing beside it.
        EXPECT_TRUE(DottedColumn(k.x, top + 1, cy - 11));
        EXPECT_TRUE(DottedColumn(k.x, cy + 11, bottom));
        EXPECT_TRUE(GroundColumn(k.x - 1, top + 1, cy - 11));
        EXPECT_TRUE(GroundColumn(k.x + 1, top + 1, cy - 11));
        // The two runs out to the objects' edges.
        EXPECT_TRUE(DottedRow(k.v1, std::min(k.h1, k.x) + 1, std::max(k.h1, k.x)));
        EXPECT_TRUE(DottedRow(k.v2, std::min(k.h2, k.x) + 1, std::max(k.h2, k.x)));
        EXPECT_EQ(Pixel(std::min(k.h1, k.x) - 1, k.v1), kGround);
        // The wedge opens toward B's end.
        const int toward = k.v2 > k.v1 ? 1 : -1;
        EXPECT_EQ(Pixel(k.x + 2, cy + 6 * toward), kInverted);
        EXPECT_EQ(Pixel(k.x - 3, cy + 6 * toward), kInverted);
        EXPECT_EQ(Pixel(k.x + 2, cy - 6 * toward), kGround);
        EXPECT_EQ(Pixel(k.x + 6, cy), kGround);
    }
    lv6::EditZoom = 1.0f;
}

TEST_F(ObjectOverlaysTest, NoLinkOrALinkToNoObjectDrawsNoConnector) {
    SetOptions({settings::ShowLinks});
    const std::int16_t a = AddObject(MakeRect(100, 100, 200, 140));
    AddObject(MakeRect(300, 200, 400, 260));
    for (const std::uint16_t link : {kNoId, std::uint16_t{999}}) {
        SCOPED_TRACE(link);
        ObjectListAt(a).SetLinkedObjectId(link);
        lv6::DrawObjectOverlay(a);
        EXPECT_EQ(ChangedBox(), Rect{});
    }
}

struct WedgeCase {
    const char* name;
    tbx::Point a, b;  // (v, h)
    int inH, inV, outH, outV;
};

// The box is 20 × 20 about (100, 100) each time.
TEST_F(ObjectOverlaysTest, LinkWedgeOpensTowardItsFirstPointAndXorsTwiceToNothing) {
    const std::vector<WedgeCase> cases = {
        {"down", {150, 100}, {50, 100}, 101, 106, 101, 93},
        {"up", {50, 100}, {150, 100}, 98, 93, 98, 106},
        {"right", {100, 150}, {100, 50}, 106, 101, 93, 101},
    };
    for (const WedgeCase& k : cases) {
        SCOPED_TRACE(k.name);
        tbx::FillPixMap(target_.pixels(), 0xFF000000u | kGround);
        tbx::PenMode(tbx::srcXor);
        lv6::PaintLinkArrow(k.a, k.b);
        EXPECT_EQ(Pixel(k.inH, k.inV), kInverted);
        EXPECT_EQ(Pixel(k.outH, k.outV), kGround);
        const Rect box = ChangedBox();
        EXPECT_GE(box.left, 90);
        EXPECT_GE(box.top, 90);
        EXPECT_LE(box.right, 110);
        EXPECT_LE(box.bottom, 110);
        int inverted = 0;
        for (int v = 90; v < 110; ++v)
            for (int h = 90; h < 110; ++h) inverted += Pixel(h, v) == kInverted;
        // A sixth of a circle of radius 10.
        EXPECT_NEAR(inverted, 52, 10);
        lv6::PaintLinkArrow(k.a, k.b);
        EXPECT_EQ(ChangedBox(), Rect{});
        tbx::PenNormal();
    }
}

// --- Child lines ----------------------------------------------------------------

// P's centre is (120, 120); C1's (320, 120) and C2's (120, 320).
TEST_F(ObjectOverlaysTest, ChildLinesDropDeadIdsInOnePass) {
    const std::int16_t p = AddObject(MakeRect(100, 100, 140, 140), "P");
    const std::int16_t c1 = AddObject(MakeRect(300, 100, 340, 140), "C1");
    const std::int16_t c2 = AddObject(MakeRect(100, 300, 140, 340), "C2");
    lv6::IdList& children = ObjectListAt(p).children;
    for (const std::uint16_t id : {IdOf(c1), std::uint16_t{900}, std::uint16_t{901}, IdOf(c2), std::uint16_t{902}})
        lv6::AppendIdListEntry(children, id, 4);

    // Not drawn, not touched.
    lv6::DrawObjectOverlay(p);
    EXPECT_EQ(lv6::IdListCount(children), 5);

    SetOptions({settings::ShowLinks});
    lv6::DrawObjectOverlay(p);
    ASSERT_EQ(lv6::IdListCount(children), 2);
    EXPECT_EQ(lv6::IdListAt(children, 0), IdOf(c1));
    EXPECT_EQ(lv6::IdListAt(children, 1), IdOf(c2));
    EXPECT_TRUE(DottedRow(120, 121, 320));
    EXPECT_TRUE(DottedColumn(120, 121, 320));
    EXPECT_EQ(Pixel(321, 120), kGround);
    EXPECT_EQ(Pixel(120, 321), kGround);

    // Only dead ids: the list empties and nothing is drawn.
    tbx::FillPixMap(target_.pixels(), 0xFF000000u | kGround);
    lv6::ResetIdList(children);
    for (const std::uint16_t id : {std::uint16_t{900}, std::uint16_t{901}}) lv6::AppendIdListEntry(children, id, 4);
    lv6::DrawChildLinks(p);
    EXPECT_EQ(lv6::IdListCount(children), 0);
    EXPECT_EQ(ChangedBox(), Rect{});
}

// --- Label ----------------------------------------------------------------------

// The label hangs under the object: nothing of it lands on the object's
// own pixels (a small button's text stays readable).
TEST_F(ObjectOverlaysTest, LabelHangsUnderTheBottomLeftAndIsCutToANarrowObject) {
    SetOptions({settings::ShowLayerLabels});
    const std::int16_t narrow = AddObject(MakeRect(100, 100, 120, 140));
    lv6::DrawObjectOverlay(narrow);
    DrawTags();
    EXPECT_EQ(ChangedBox(), MakeRect(102, 142, 118, 154));
    EXPECT_GT(lv6::MeasureTextWidth("Door (Walls)") + 6, 20);

    tbx::FillPixMap(target_.pixels(), 0xFF000000u | kGround);
    const std::int16_t wide = AddObject(MakeRect(100, 200, 400, 260));
    OnlyOnScreen(wide);
    lv6::DrawObjectOverlay(wide);
    DrawTags();
    const int right = 100 + lv6::MeasureTextWidth("Door (Walls)") + 6;
    EXPECT_EQ(ChangedBox(), MakeRect(102, 262, right, 274));
    const std::uint32_t background = drawfix::ThemeFixtureColor(9);
    const std::uint32_t text = drawfix::ThemeFixtureColor(8);
    EXPECT_EQ(Pixel(right - 1, 263), background);
    int inked = 0;
    for (int v = 262; v < 274; ++v)
        for (int h = 102; h < right; ++h)
            inked += lv6test::ColourDistance(Pixel(h, v), text) < lv6test::ColourDistance(Pixel(h, v), background);
    EXPECT_GT(inked, 10);

    // Where the port ends under the object, the label goes inside it.
    tbx::FillPixMap(target_.pixels(), 0xFF000000u | kGround);
    const int bottom = target_.get()->portRect.bottom;
    const std::int16_t low = AddObject(MakeRect(100, bottom - 40, 400, bottom - 4));
    OnlyOnScreen(low);
    DrawTags();
    EXPECT_EQ(ChangedBox(), MakeRect(102, bottom - 4 - 14, right, bottom - 4 - 2));
}

// Tags that would meet move so that each shows whole: right past the one
// drawn before while they still start within their object, else down
// under it. Each tag is first drawn alone, then found whole where the
// rule puts it when all are drawn.
TEST_F(ObjectOverlaysTest, TagsThatWouldMeetMoveRightOrDownAndShowWhole) {
    SetOptions({settings::ShowLayerLabels, settings::ShowMarkers});
    struct Tag {
        Rect bounds;
        const char* name;
        bool inactive;
    };
    struct Case {
        const char* what;
        std::vector<Tag> tags;
        // Where each tag's top-left lands, by the rule, from the tags before.
        std::function<std::vector<tbx::Point>(const std::vector<Rect>& alone)> places;
    };
    const auto at = [](int h, int v) { return tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}; };
    const Case cases[] = {
        {"a button's text object, 4 above its bottom: beside the button's tag",
         {{MakeRect(100, 100, 250, 140), "Hide button", false}, {MakeRect(106, 111, 244, 136), "Hide text", true}},
         [&](const std::vector<Rect>& alone) {
             return std::vector<tbx::Point>{at(102, 142), at(alone[0].right + 1, 138)};
         }},
        {"two objects in one place: the second's tag under the first's",
         {{MakeRect(100, 300, 140, 340), "Socket", true}, {MakeRect(100, 300, 140, 340), "Lamp", true}},
         [&](const std::vector<Rect>& alone) {
             return std::vector<tbx::Point>{at(102, 342), at(102, alone[0].bottom + 1)};
         }},
        {"apart: where they are",
         {{MakeRect(300, 100, 400, 160), "Left", false}, {MakeRect(300, 200, 400, 260), "Right", true}},
         [&](const std::vector<Rect>&) { return std::vector<tbx::Point>{at(302, 162), at(302, 262)}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::int16_t> objects;
        for (const Tag& t : c.tags) {
            objects.push_back(AddObject(t.bounds, t.name));
            ObjectListAt(objects.back()).SetActive(t.inactive ? 0 : 1);
            ObjectListAt(objects.back()).SetLayer(0);
        }
        // Each alone: its pixels and its box.
        std::vector<std::vector<std::uint32_t>> pictures;
        std::vector<Rect> boxes;
        for (const std::int16_t i : objects) {
            OnlyOnScreen(i);
            tbx::FillPixMap(target_.pixels(), 0xFF000000u | kGround);
            DrawTags();
            boxes.push_back(ChangedBox());
            std::vector<std::uint32_t> picture;
            for (int v = boxes.back().top; v < boxes.back().bottom; ++v)
                for (int h = boxes.back().left; h < boxes.back().right; ++h) picture.push_back(Pixel(h, v));
            pictures.push_back(picture);
        }
        for (const std::int16_t i : objects) ObjectListAt(i).SetOwnerId(screen_);
        tbx::FillPixMap(target_.pixels(), 0xFF000000u | kGround);
        DrawTags();
        const std::vector<tbx::Point> places = c.places(boxes);
        for (std::size_t n = 0; n < objects.size(); ++n) {
            SCOPED_TRACE(c.tags[n].name);
            const Rect& alone = boxes[n];
            ASSERT_FALSE(tbx::EmptyRect(alone));
            int differ = 0;
            std::size_t k = 0;
            for (int v = alone.top; v < alone.bottom; ++v)
                for (int h = alone.left; h < alone.right; ++h)
                    differ += Pixel(h - alone.left + places[n].h, v - alone.top + places[n].v) != pictures[n][k++];
            EXPECT_EQ(differ, 0) << "at " << places[n].h << "," << places[n].v;
        }
        for (const std::int16_t i : objects) ObjectListAt(i).SetOwnerId(kOtherScreen);
    }
}

TEST_F(ObjectOverlaysTest, LabelNamesTheLayerAsTheLayerListShowsIt) {
    const std::int16_t door = AddObject(MakeRect(100, 100, 200, 140));
    struct Case {
        std::uint16_t layer;
        const char* label;
    };
    // Layer 0 is the base layer, which the layer list passes over; 5 is
    // past the list's end.
    const Case cases[] = {{1, "Door (Walls)"}, {0, "Door"}, {5, "Door"}};
    for (const Case& c : cases) {
        ObjectListAt(door).SetLayer(c.layer);
        EXPECT_EQ(lv6::ObjectLabelText(door), c.label) << "layer " << c.layer;
    }
    EXPECT_EQ(lv6::ObjectLabelText(-1), "");
}

// --- The stage picture ----------------------------------------------------------

// Every overlay over a real stage render, saved where LV6_STAGE_SHOTS says
// (the test's own folder otherwise) and checked in the file read back.
TEST_F(ObjectOverlaysTest, StagePictureWithEveryOverlaySavesAsPng) {
    tbx::SetGWorld(savedWorld_, savedDevice_);
    SetOptions({settings::ShowCommandIcons, settings::ShowLayerLabels, settings::ShowMarkers, settings::ShowAllFrames,
                settings::ShowMediaContent, settings::ShowLinks});
    const std::int16_t a = AddObject(MakeRect(100, 100, 200, 160), "Alpha");
    const std::int16_t b = AddObject(MakeRect(300, 300, 400, 360), "Beta");
    const std::int16_t c = AddObject(MakeRect(50, 400, 250, 440), "Gamma");
    ObjectListAt(a).SetSelected(1);
    ObjectListAt(a).SetHidden(1);
    ObjectListAt(a).SetLinkedObjectId(IdOf(b));
    ObjectListAt(b).SetEditorFlag(1);
    ObjectListAt(b).SetSelected(1);
    ObjectListAt(c).SetActive(0);
    ObjectListAt(c).SetGlobal(1);
    for (const std::uint16_t id : {IdOf(c), std::uint16_t{900}})
        lv6::AppendIdListEntry(ObjectListAt(a).children, id, 4);

    lv6::CreateStageOffscreen();
    ASSERT_TRUE(lv6::EditStage().stage);
    lv6::BeginStageRender();
    for (const std::int16_t i : {a, b, c}) lv6::DrawObjectOverlay(i);
    DrawTags();
    // Measured in the stage's font, as the label was; each tag's markers
    // follow its label.
    const int labelRight = 100 + lv6::MeasureTextWidth("Alpha (Walls)") + 6;
    const int markersB = 302 + LabelWidth("Beta (Walls)");
    const int markersC = 52 + LabelWidth("Gamma (Walls)");
    lv6::EndStageRender();
    EXPECT_EQ(lv6::IdListCount(ObjectListAt(a).children), 1);

    const char* shots = std::getenv("LV6_STAGE_SHOTS");
    const std::string folder = shots && *shots ? shots : dir_.path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = folder + "/object_overlays_stage.png";
    const Rect all = lv6::EditStage().stage.world->portRect;
    ASSERT_EQ(tbx::WriteImageFile(lv6::EditStage().stage.pixMap(), all, path, tbx::ImageFileFormat::Png), tbx::noErr);

    const lv6test::ReadPicture picture(path);
    ASSERT_TRUE(picture.drawn);
    ASSERT_EQ(picture.Width(), 640 + 400);
    ASSERT_EQ(picture.Height(), 480 + 400);
    // Stage point (h, v) is picture pixel (h + 200, v + 200).
    const auto at = [&](int h, int v) { return picture.Pixel(h + lv6::kStageMargin, v + lv6::kStageMargin); };
    EXPECT_EQ(at(50, 50), kWhite);            // the screen, untouched
    EXPECT_EQ(at(97, 97), kBlack);            // A's handle over white
    EXPECT_EQ(at(labelRight + 6, 168), IconColor(56));  // A hidden
    EXPECT_EQ(at(297, 297), kWhite);                    // B locked: no handle
    EXPECT_EQ(at(markersB + 6, 368), IconColor(53));    // B locked
    EXPECT_EQ(at(markersC + 6, 448), IconColor(130));   // C on every screen
    EXPECT_EQ(at(markersC + 18, 448), IconColor(55));   // C inactive
    EXPECT_EQ(at(labelRight - 1, 163), drawfix::ThemeFixtureColor(9));
    EXPECT_NE(at(labelRight, 163), drawfix::ThemeFixtureColor(9));
    bool frameB = false, link = false, child = false;
    for (int h = 320; h < 340; ++h) frameB = frameB || at(h, 300) == kBlack;
    for (int v = 150; v < 200; ++v) link = link || at(410, v) == kBlack;
    for (int v = 200; v < 380; ++v) child = child || at(150, v) == kBlack;
    EXPECT_TRUE(frameB);
    EXPECT_TRUE(link);
    EXPECT_TRUE(child);
}

}  // namespace
}  // namespace object_overlays_test
