// The edit view's media painters drawing pictures the tests make into a
// world of their own put in the stage's place: the mode, path and copy each
// combination of kind, ink, key, alpha and angle takes, read back as pixels;
// the placements of images, dials, sliders and frame cells at the edit
// zoom; the object's mask; turned objects landing inside their masks.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/media/screen_media_palette.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/grid_painters.h"
#include "player/authoring/stage/media_painters.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/scene_copy.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "support/player/colour_distance.h"
#include "support/player/scenario_fixture.h"

namespace media_painters_test {
namespace {

using lv6::SceneCopyPath;
using lv6::StagePaintPath;
using tbx::MakeRect;
using tbx::Rect;

// Most tests run one round: set the zoom, add a media record and a palette picture under the same
// id, place the object, clear the target, paint, then compare pixels and the path the painter
// recorded. The fixture supplies a scenario with one sequence, one screen and one object, and
// points the edit stage at an offscreen world. Zoom, palette, scenario lists and last-paint
// records are globals, so a test that loops resets those its next case would inherit. The zoom has
// to be set before the object is placed, because a region is built at the zoom of that moment.
// Slider and frame-grid fixtures add their own record and picture on top.
constexpr std::uint32_t kGround = 0x404040;
constexpr std::uint32_t kRed = 0xCC0000;
constexpr std::uint32_t kBlue = 0x0000CC;
// Pure green occurs nowhere else in the halves picture, so a key that takes effect removes just
// the small square.
constexpr std::uint32_t kKey = 0x00FF00;
constexpr std::uint32_t kYellow = 0xCCCC00;
constexpr std::uint32_t kCyan = 0x00CCCC;
constexpr std::uint32_t kPurple = 0xCC00CC;
// The same green as kKey in 16-bit channels, where 0xFF becomes 65535; the two have to stay in
// step or no pixel matches the key.
constexpr tbx::RGBColor kKeyColour{0, 65535, 0};

// s laid over d with weight w, channel by channel.
std::uint32_t Mix(std::uint32_t s, std::uint32_t d, double w) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Half of kRed over the ground: red (204 + 64) / 2 = 134, green and blue (0 + 64) / 2 =
        // 32, giving 0x862020.
        const double c = ((s >> shift) & 0xFF) * w + ((d >> shift) & 0xFF) * (1.0 - w);
        // Adding 0.5 before the cast rounds to the nearest value instead of cutting off the
        // fraction.
        out |= static_cast<std::uint32_t>(c + 0.5) << shift;
    }
    return out;
}
// The result of a blend of 128, or of a picture alpha of 0x80, taken alone.
std::uint32_t Half(std::uint32_t c) { return Mix(c, kGround, 0.5); }
// Alpha and blend multiply when both apply: 0.5 × 0.5 leaves a quarter of the picture. For kRed
// that is 0x633030.
std::uint32_t Quarter(std::uint32_t c) { return Mix(c, kGround, 0.25); }

// 40 × 20: red on the left half, blue on the right, a key-coloured square
// at (2, 2)-(8, 8). As a frame grid of 20 × 20 cells: cell 0 red with the
// key, cell 1 blue.
std::uint32_t Halves(int x, int y) {
    // Tested before the halves, since the square lies inside the red one.
    if (x >= 2 && x < 8 && y >= 2 && y < 8) return kKey;
    return x < 20 ? kRed : kBlue;
}

// Quarters of one cell: red top left, blue top right, yellow bottom left,
// cyan bottom right.
std::uint32_t Quarters(int x, int y, int size) {
    // The remainder lets the pattern repeat from cell to cell: with size 20, x = 35 is column 15
    // of the second cell and so in its right half.
    const bool right = x % size >= size / 2;
    const bool bottom = y % size >= size / 2;
    return bottom ? (right ? kCyan : kYellow) : (right ? kBlue : kRed);
}

// Owns the target world and one object, and offers helpers that work on whichever object
// objectIndex and objectId name. A test that adds a second object has to move both of them
// together. The helpers reach the painters through the real scenario and palette globals, so
// nothing here stands between a record and its painter.
class MediaPaintersTest : public lv6test::ScenarioTest {
protected:
    // The base fixture goes first, since the records are added to the scenario it prepares. Path
    // and copy records are cleared last, so a None read later means that nothing was painted
    // since.
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_TRUE(target.valid());
        ASSERT_NE(lv6::AddSequenceRecord("Main"), nullptr);
        ASSERT_NE(lv6::AddScreenRecord(MakeRect(0, 0, 640, 480), false), nullptr);
        objectIndex = AddObject();
        objectId = lv6::ObjectListAt(objectIndex).Id();
        ClearTarget();
        lv6::EditStage().targetOverride = target.get();
        lv6::LastStagePaint = {};
        lv6::LastSceneCopyPath = SceneCopyPath::None;
    }
    void TearDown() override {
        // The stage holds a bare pointer to the target, so it is taken away before the member
        // world is destroyed.
        lv6::EditStage().targetOverride = nullptr;
        lv6::ResetScreenMediaPalette();
        // The work region outlives a paint. It is disposed and nulled here so that no later test
        // finds a freed handle or an old mask.
        tbx::DisposeRgn(lv6::ScratchRegion);
        lv6::ScratchRegion = nullptr;
        lv6::LastStagePaint = {};
        lv6::LastSceneCopyPath = SceneCopyPath::None;
        ScenarioTest::TearDown();
    }

    static std::int16_t AddObject() {
        lv6::ObjectRecord* object = lv6::AddObjectRecord(0, MakeRect(0, 0, 10, 10), false, false);
        EXPECT_NE(object, nullptr);
        // The index comes from the scenario's own count after the add, so it names the record just
        // made as long as nothing is added in between.
        return lv6::TheScenario.LastObjectIndex;
    }
    lv6::ObjectRecord& Object() const { return lv6::ObjectListAt(objectIndex); }
    // The object's rectangle and rotation frame, in scenario units; a
    // rectangular region at the edit zoom when asked.
    void PlaceObject(const Rect& bounds, bool region) const {
        // Bounds and crop rectangle start equal, which makes a turn happen about the object's own
        // centre. A test that wants another rotation frame changes the crop rectangle afterwards.
        Object().SetBounds(bounds);
        Object().SetCropRect(bounds);
        // Any earlier region goes first; with region false the object is left without one and the
        // painter has to find its mask from the bounds.
        Object().shapeRegion.Reset();
        // Built at the present zoom, so changing EditZoom after this call leaves a mask of the
        // wrong size.
        if (region) lv6::BuildObjectRegion(objectIndex, lv6::ZoomFactor());
    }

    static lv6::MediaRecord& AddMedia(std::uint16_t id, std::uint16_t kind, const Rect& natural) {
        // The index is raised before use: from -1 the first record lands in slot 0. The slot may
        // hold an old record, hence the Clear.
        lv6::MediaRecord& media = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
        media.Clear();
        media.SetId(id);
        media.SetKind(kind);
        media.SetNaturalBounds(natural);
        // Image frame 1 stretches the picture over the object, the placement the tests want unless
        // they set another.
        media.SetImageFrame(1);
        return media;
    }
    static lv6::MediaRecord& Media(std::uint16_t id) { return lv6::MediaListAt(lv6::MediaIndexFromId(id)); }

    // A palette row for the media holding a picture of w × h whose pixel
    // (x, y) is colour(x, y) (opaque unless the top byte is set).
    static void AddPicture(std::uint16_t mediaId, int w, int h, const std::function<std::uint32_t(int, int)>& colour) {
        lv6::ScreenMediaPaletteState& palette = lv6::ScreenMediaPalette();
        // Rows are appended without looking for an earlier one of the same id, so a test that
        // replaces a picture resets the palette first.
        const int i = ++palette.lastIndex;
        lv6::ScreenMediaEntry& entry = palette.entries[static_cast<std::size_t>(i)];
        entry.mediaId = static_cast<std::int16_t>(mediaId);
        ASSERT_TRUE(lv6::NewOffscreen(entry.offscreen, MakeRect(0, 0, w, h), 32));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t c = colour(x, y);
                // A plain colour such as 0xCC0000 is stored as 0xFFCC0000, while 0x80CC0000 keeps
                // its alpha. A pixel with alpha 0 cannot be made this way, since it comes out
                // opaque.
                tbx::WritePixel(entry.offscreen.pixMap(), x, y, (c >> 24) ? c : (0xFF000000u | c));
            }
    }

    void ClearTarget() const { tbx::FillPixMap(target.pixels(), 0xFF000000u | kGround); }
    // The top byte is dropped, so whatever alpha a copy leaves in the target does not count.
    std::uint32_t Pixel(int h, int v) const { return tbx::ReadPixel(target.pixels(), h, v) & 0xFFFFFF; }
    // The small tolerance takes up rounding in blended and resampled copies. Tests that expect an
    // unscaled copy compare Pixel exactly instead.
    bool Near(int h, int v, std::uint32_t colour) const { return lv6test::ColourDistance(Pixel(h, v), colour) <= 4; }
    void Paint(std::uint16_t mediaId) const {
        // The stage rectangle is computed at the zoom in force now, which has to be the one the
        // region was built at.
        lv6::DrawStageMedia(mediaId, objectId, lv6::StageScaleRect(Object().Bounds()));
    }
    bool AllGround() const {
        // The limits are those of the target world, so paint outside the object is noticed as
        // well.
        for (int v = -20; v < 140; ++v)
            for (int h = -20; h < 220; ++h)
                if (Pixel(h, v) != kGround) return false;
        return true;
    }
    // The box of the pixels that are not ground; empty when none.
    Rect PaintedBox() const {
        // Starts inside out, so the first painted pixel sets all four sides.
        Rect box{32767, 32767, -32768, -32768};
        for (int v = -20; v < 140; ++v)
            for (int h = -20; h < 220; ++h) {
                // The comparison is exact: a picture pixel that happens to equal the ground would
                // go unseen, so the test pictures avoid that colour.
                if (Pixel(h, v) == kGround) continue;
                box.left = std::min<std::int16_t>(box.left, static_cast<std::int16_t>(h));
                box.top = std::min<std::int16_t>(box.top, static_cast<std::int16_t>(v));
                // Right and bottom are one past the last painted pixel, as in a toolbox rectangle;
                // a single pixel at (5, 5) gives (5, 5)-(6, 6).
                box.right = std::max<std::int16_t>(box.right, static_cast<std::int16_t>(h + 1));
                box.bottom = std::max<std::int16_t>(box.bottom, static_cast<std::int16_t>(v + 1));
            }
        // With nothing painted, right is still -32768 and left 32767, and the result becomes the
        // empty rectangle.
        return box.right < box.left ? Rect{} : box;
    }

    // The stage's place: a world whose origin is not its corner.
    tbx::ScopedGWorld target{MakeRect(-20, -20, 220, 140), 32};
    // No record has this index; SetUp replaces it before a test body runs.
    std::int16_t objectIndex = -1;
    std::uint16_t objectId = 0;
};

// --- One table: kind × ink × key × alpha × angle ------------------------------

struct Probe {
    // A point in stage coordinates and the colour expected there after key, alpha and blend have
    // had their effect.
    int h;
    int v;
    std::uint32_t colour;
};

// One row of the table: the settings given to the media and the object, then what the painter is
// expected to report and to leave in the target.
struct PaintCase {
    const char* name;
    std::uint16_t kind;
    std::uint16_t ink;
    bool transparent;
    bool alpha;
    std::int16_t angle;
    std::int16_t currentFrame;  // frame-grid pictures
    StagePaintPath path;
    // Mostly a sum: the ink, 36 for a key and 256 for alpha, so a keyed button with both gives 32
    // + 36 + 256 = 324. Images depart from it: a keyed blend stays 32, and alpha with ink 32
    // reports 260.
    int mode;
    SceneCopyPath copy;  // None: not the runtime's copy
    std::vector<Probe> probes;
};

// The object covers (20, 20)-(100, 60) and its mask leaves out (90, 20)-
// (100, 40); the 40 × 20 picture is stretched twice over. Unturned, A (30,
// 45) shows red, K (26, 26) the key square, B (70, 45) blue, O (95, 30)
// lies outside the mask over blue. Turned by 180 degrees about (60, 40),
// A shows blue, B red, (92, 52) the key square and O lies over red.
const std::vector<PaintCase>& PaintCases() {
    // The probes can be checked by hand. Turned by 180 degrees about (60, 40), the stage point
    // (30, 45) comes from (90, 35); less the corner (20, 20) and halved for the stretch, that is
    // picture column 35, which is blue. In the same way (92, 52) comes from (28, 28), picture
    // pixel (4, 4), inside the key square. The slider row has no probes, because its pieces are
    // looked at in the slider tests; here it shows that an angle of 90 leaves the path Plain.
    static const std::vector<PaintCase> cases = {
        {"image copy", lv6::kMediaImage, 0, false, false, 0, 0, StagePaintPath::Plain, 0, SceneCopyPath::MaskedCopyBits,
         {{30, 45, kRed}, {26, 26, kKey}, {70, 45, kBlue}, {95, 30, kGround}, {10, 10, kGround}}},
        // The device's key blit is limited to the mask too.
        {"image keyed", lv6::kMediaImage, 0, true, false, 0, 0, StagePaintPath::Plain, 36, SceneCopyPath::TransparentBlt,
         {{30, 45, kRed}, {26, 26, kGround}, {70, 45, kBlue}, {95, 30, kGround}}},
        {"image blend keeps no key", lv6::kMediaImage, 32, true, false, 0, 0, StagePaintPath::Plain, 32,
         SceneCopyPath::MaskedCopyBits, {{30, 45, Half(kRed)}, {26, 26, Half(kKey)}, {70, 45, Half(kBlue)}, {95, 30, kGround}}},
        {"image alpha, key ignored", lv6::kMediaImage, 0, true, true, 0, 0, StagePaintPath::Alpha, 256, SceneCopyPath::None,
         {{30, 45, Half(kRed)}, {26, 26, Half(kKey)}, {70, 45, Half(kBlue)}, {95, 30, kGround}}},
        {"image alpha blend", lv6::kMediaImage, 32, false, true, 0, 0, StagePaintPath::Alpha, 260, SceneCopyPath::None,
         {{30, 45, Quarter(kRed)}, {26, 26, Quarter(kKey)}, {95, 30, kGround}}},
        {"image turned", lv6::kMediaImage, 0, false, false, 180, 0, StagePaintPath::Rotated, 0, SceneCopyPath::None,
         {{30, 45, kBlue}, {70, 45, kRed}, {92, 52, kKey}, {95, 30, kGround}, {10, 10, kGround}}},
        {"image turned keyed", lv6::kMediaImage, 0, true, false, 180, 0, StagePaintPath::Rotated, 36, SceneCopyPath::None,
         {{30, 45, kBlue}, {92, 52, kGround}, {95, 30, kGround}}},
        // The toolbox copy always applies the mask.
        {"movie keyed", lv6::kMediaMovie, 0, true, false, 0, 0, StagePaintPath::Plain, 36, SceneCopyPath::None,
         {{30, 45, kRed}, {26, 26, kGround}, {70, 45, kBlue}, {95, 30, kGround}}},
        {"movie blend", lv6::kMediaMovie, 32, false, false, 0, 0, StagePaintPath::Plain, 32, SceneCopyPath::None,
         {{30, 45, Half(kRed)}, {95, 30, kGround}}},
        {"movie alpha", lv6::kMediaMovie, 0, false, true, 0, 0, StagePaintPath::Alpha, 256, SceneCopyPath::None,
         {{30, 45, Half(kRed)}, {95, 30, kGround}}},
        {"movie turned", lv6::kMediaMovie, 0, false, false, 180, 0, StagePaintPath::Rotated, 0, SceneCopyPath::None,
         {{30, 45, kBlue}, {70, 45, kRed}, {92, 52, kKey}, {95, 30, kGround}}},
        // Under alpha the key has no effect, though the mode carries it.
        {"button keyed alpha", lv6::kMediaButton, 0, true, true, 0, 0, StagePaintPath::Alpha, 36 + 256, SceneCopyPath::None,
         {{30, 45, Half(kRed)}, {26, 26, Half(kKey)}, {95, 30, kGround}}},
        {"button keyed alpha blend", lv6::kMediaButton, 32, true, true, 0, 0, StagePaintPath::Alpha, 32 + 36 + 256,
         SceneCopyPath::None, {{30, 45, Quarter(kRed)}, {26, 26, Quarter(kKey)}, {95, 30, kGround}}},
        {"button keyed blend", lv6::kMediaButton, 32, true, false, 0, 0, StagePaintPath::Plain, 32 + 36, SceneCopyPath::None,
         {{30, 45, Half(kRed)}, {26, 26, kGround}, {95, 30, kGround}}},
        // Its frame: the 40 × 20 natural rectangle, not enlarged, centred
        // in the object at (40, 30)-(80, 50).
        {"button turned", lv6::kMediaButton, 0, false, false, 180, 0, StagePaintPath::Rotated, 0, SceneCopyPath::None,
         {{45, 35, kBlue}, {75, 45, kKey}, {30, 45, kGround}, {70, 55, kGround}}},
        // At its natural size on the object's corner: (20, 20)-(60, 40).
        {"dial never turns", lv6::kMediaDial, 0, false, false, 90, 0, StagePaintPath::Plain, 0, SceneCopyPath::None,
         {{30, 30, kRed}, {50, 30, kBlue}, {24, 24, kKey}, {30, 45, kGround}}},
        {"dial keyed", lv6::kMediaDial, 0, true, false, 0, 0, StagePaintPath::Plain, 36, SceneCopyPath::None,
         {{30, 30, kRed}, {24, 24, kGround}}},
        {"frame cell", lv6::kMediaAnimatedImage, 0, false, false, 0, 1, StagePaintPath::Plain, 0,
         SceneCopyPath::MaskedCopyBits, {{30, 45, kBlue}, {26, 26, kBlue}, {70, 45, kBlue}, {95, 30, kGround}}},
        // Cell 0 stretched four times across, twice down: the key square
        // covers (28, 24)-(52, 36).
        {"frame cell keyed", lv6::kMediaAnimatedImage, 0, true, false, 0, 0, StagePaintPath::Plain, 36,
         SceneCopyPath::TransparentBlt, {{30, 45, kRed}, {40, 30, kGround}, {70, 45, kRed}, {95, 30, kGround}}},
        {"frame cell alpha", lv6::kMediaAnimatedImage, 32, false, true, 0, 1, StagePaintPath::Alpha, 32 + 256,
         SceneCopyPath::None, {{30, 45, Quarter(kBlue)}, {95, 30, kGround}}},
        // Turned in the cell, then mapped: the key square comes to
        // (68, 44)-(92, 56) and the next cell never shows.
        {"frame cell turned", lv6::kMediaAnimatedImage, 0, false, false, 180, 0, StagePaintPath::Rotated, 0,
         SceneCopyPath::None, {{80, 50, kKey}, {40, 30, kRed}, {60, 40, kRed}, {30, 45, kRed}, {95, 30, kGround}}},
        {"slider", lv6::kMediaSlider, 0, false, false, 90, 0, StagePaintPath::Plain, 0, SceneCopyPath::None, {}},
    };
    return cases;
}

TEST_F(MediaPaintersTest, EachCombinationTakesItsModePathAndMask) {
    // Placed without a region, because the mask with a corner cut out is made by hand below. A
    // plain rectangle could not show whether a copy obeys the mask or merely its destination.
    PlaceObject(MakeRect(20, 20, 100, 60), false);
    tbx::RgnHandle mask = tbx::NewRgn();
    tbx::RgnHandle notch = tbx::NewRgn();
    tbx::SetRectRgn(mask, 20, 20, 100, 60);
    tbx::SetRectRgn(notch, 90, 20, 100, 40);
    tbx::DiffRgn(mask, notch, mask);
    tbx::DisposeRgn(notch);
    // The handle passes to the object here, so only the notch is disposed by the test.
    Object().shapeRegion.Reset(mask);
    // With zero offsets the mask lies in the same stage coordinates as the probes.
    Object().SetRegionOffsetH(0);
    Object().SetRegionOffsetV(0);
    Object().SetBackColor(kKeyColour);
    // A blend of 128 sets each weight to 0x8000 of 65535, close enough to one half for the
    // tolerance.
    Object().SetBlend(128);

    std::uint16_t id = 0;
    for (const PaintCase& c : PaintCases()) {
        SCOPED_TRACE(c.name);
        lv6::ResetScreenMediaPalette();
        // A fresh id per case keeps the lookup from finding the record of an earlier case, since
        // records pile up in the scenario while the palette is emptied.
        ++id;
        lv6::MediaRecord& media = AddMedia(id, c.kind, MakeRect(0, 0, 40, 20));
        media.SetUseAlpha(c.alpha ? 1 : 0);
        // Makes the slider row a horizontal one.
        media.SetCheckMode(1);
        // The order is that of FrameGrid: current frame, count, cell width, cell height, cells per
        // row, an unused field and ticks per frame.
        const std::int16_t grid[7] = {c.currentFrame, 2, 20, 20, 2, 0, 1};
        for (int i = 0; i < 7; ++i) media.SetFrameGrid(i, grid[i]);
        AddPicture(id, 40, 20, [&](int x, int y) {
            const std::uint32_t colour = Halves(x, y);
            // A top byte of 0x80 is an alpha of about one half; without alpha the colour goes in
            // bare and AddPicture makes it opaque.
            return c.alpha ? (0x80000000u | colour) : colour;
        });
        Object().SetMediaId(id);
        Object().SetInk(c.ink);
        Object().SetTransparent(c.transparent ? 1 : 0);
        Object().SetRotation(static_cast<std::uint16_t>(c.angle));
        ClearTarget();
        // Cleared for each case, so a painter that does not use the runtime's copy reads back None
        // and not the previous case's path.
        lv6::LastSceneCopyPath = SceneCopyPath::None;

        Paint(id);

        EXPECT_EQ(lv6::LastStagePaint.path, c.path);
        EXPECT_EQ(lv6::LastStagePaint.mode, c.mode);
        EXPECT_EQ(lv6::LastSceneCopyPath, c.copy);
        for (const Probe& p : c.probes) {
            EXPECT_TRUE(Near(p.h, p.v, p.colour))
                << "(" << p.h << ", " << p.v << ") is " << std::hex << Pixel(p.h, p.v) << ", not " << p.colour;
        }
        // A point outside the object in every case, which shows paint that strays beyond the stage
        // rectangle.
        EXPECT_TRUE(Near(0, 0, kGround));
    }
}

TEST_F(MediaPaintersTest, TurnedCopiesAreSmoothedOnlyForImagesAndFrameCells) {
    PlaceObject(MakeRect(20, 20, 100, 60), true);
    // At 30 degrees the picture's pixels do not fall on the target's grid, unlike at 90 or 180, so
    // smoothing matters.
    Object().SetRotation(30);
    const struct {
        std::uint16_t kind;
        // The accuracy value the painter is expected to record: 0x300 for the two smoothed kinds,
        // 0x200 for the others.
        std::uint32_t accuracy;
    } cases[] = {{lv6::kMediaImage, 0x300}, {lv6::kMediaAnimatedImage, 0x300}, {lv6::kMediaMovie, 0x200},
                 {lv6::kMediaButton, 0x200}};
    std::uint16_t id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        lv6::MediaRecord& media = AddMedia(++id, c.kind, MakeRect(0, 0, 40, 20));
        // Count and cells per row must be above zero or the frame-grid painter draws nothing and
        // records no turned path. The other kinds get the same values without using them.
        media.SetFrameGrid(1, 2);
        media.SetFrameGrid(2, 20);
        media.SetFrameGrid(3, 20);
        media.SetFrameGrid(4, 2);
        AddPicture(id, 40, 20, Halves);
        Object().SetMediaId(id);
        Paint(id);
        EXPECT_EQ(lv6::LastStagePaint.path, StagePaintPath::Rotated);
        EXPECT_EQ(lv6::LastStagePaint.accuracy, c.accuracy);
    }
}

// --- Nothing drawn ---------------------------------------------------------------

TEST_F(MediaPaintersTest, KindsWithoutPainterAndMissingPicturesDrawNothing) {
    PlaceObject(MakeRect(20, 20, 100, 60), true);
    std::uint16_t id = 0;
    for (std::uint16_t kind : {lv6::kMediaSound, lv6::kMediaSprite, lv6::kMediaEffect, lv6::kMediaFilter,
                               lv6::kMediaDocument, lv6::kMediaDatabase, lv6::kMediaText, lv6::kMediaHtml}) {
        SCOPED_TRACE(kind);
        AddMedia(++id, kind, MakeRect(0, 0, 40, 20));
        // A picture is supplied for these kinds too, so an untouched target comes from the kind
        // and not from an empty palette.
        AddPicture(id, 40, 20, Halves);
        Object().SetMediaId(id);
        Paint(id);
        EXPECT_EQ(lv6::LastStagePaint.path, StagePaintPath::None);
        EXPECT_TRUE(AllGround());
    }
    // An image the palette has no picture for, and a media id no record has.
    AddMedia(++id, lv6::kMediaImage, MakeRect(0, 0, 40, 20));
    Object().SetMediaId(id);
    Paint(id);
    // The object still names the image record here; only the id handed to the painter is unknown.
    Paint(999);
    EXPECT_TRUE(AllGround());
    // Without a stage there is nowhere to draw.
    lv6::EditStage().targetOverride = nullptr;
    // Now the image has its picture, so the absent target is the one thing left that can stop the
    // paint.
    AddPicture(id, 40, 20, Halves);
    Paint(id);
    EXPECT_EQ(lv6::LastStagePaint.path, StagePaintPath::None);
}

TEST_F(MediaPaintersTest, ThePainterLeavesTheBackgroundWhiteTheBlendSetAndTheWorldAsItWas) {
    PlaceObject(MakeRect(20, 20, 100, 60), true);
    AddMedia(1, lv6::kMediaMovie, MakeRect(0, 0, 40, 20));
    AddPicture(1, 40, 20, Halves);
    Object().SetMediaId(1);
    Object().SetTransparent(1);
    Object().SetBackColor(kKeyColour);
    // The blend value becomes the high byte of each op colour channel, so 0x12 is read back below
    // as 0x1200.
    Object().SetBlend(0x12);
    tbx::ScopedGWorld other(MakeRect(0, 0, 4, 4), 32);
    // Makes the small world current during the paint. Being declared after it, the guard goes
    // first and puts the old port back before that world is destroyed.
    tbx::ScopedPort keep(other.get());
    Paint(1);
    EXPECT_EQ(tbx::GetPort(), other.get());
    // Background and op colours belong to a port, so the target has to be made current before they
    // can be read.
    tbx::SetPort(target.get());
    tbx::RGBColor back{}, op{};
    tbx::GetBackColor(&back);
    tbx::GetOpColor(&op);
    // White, although the object's own background is the key green that the keyed copy needed.
    EXPECT_EQ(back.red, 65535);
    EXPECT_EQ(back.green, 65535);
    EXPECT_EQ(back.blue, 65535);
    EXPECT_EQ(op.red, 0x1200);
    EXPECT_EQ(op.green, 0x1200);
    EXPECT_EQ(op.blue, 0x1200);
}

// --- Masks ---------------------------------------------------------------------

TEST_F(MediaPaintersTest, AnObjectWithoutRegionIsMaskedByItsZoomedRectangle) {
    lv6::EditZoom = 2.0f;
    // Image frame 5 puts the picture at its natural size on the object's corner, so here it is
    // larger than the object and something has to cut it.
    AddMedia(1, lv6::kMediaImage, MakeRect(0, 0, 40, 20)).SetImageFrame(5);
    AddPicture(1, 40, 20, Halves);
    // A first object leaves its region, far from the second one, in the
    // work region.
    PlaceObject(MakeRect(0, 0, 5, 5), true);
    Object().SetMediaId(1);
    Paint(1);
    // Index and id move together to the new object; from here on the helpers work on the second
    // one.
    objectIndex = AddObject();
    objectId = lv6::ObjectListAt(objectIndex).Id();
    PlaceObject(MakeRect(20, 10, 50, 20), false);
    Object().SetMediaId(1);
    // Wipes what the first object painted. If its leftover region, (0, 0)-(10, 10) on the stage,
    // still served as mask, the second paint would leave nothing in the expected box.
    ClearTarget();
    Paint(1);
    // The picture at twice its natural size, 80 × 40 from (40, 20), cut
    // to the object's 60 × 20 there.
    EXPECT_EQ(PaintedBox(), MakeRect(40, 20, 100, 40));
    EXPECT_TRUE(Near(40, 20, kRed));
    // Stage column 99 is (99 - 40) / 2, picture column 29, in the blue half. The picture is cut by
    // the mask, not squeezed into it.
    EXPECT_TRUE(Near(99, 39, kBlue));
}

// --- Images --------------------------------------------------------------------

TEST_F(MediaPaintersTest, ImagesArePlacedByTheirImageFrameAtTheZoom) {
    const struct {
        const char* name;
        // A positive zoom multiplies and a negative one divides: 2 doubles lengths, -2 halves
        // them.
        float zoom;
        // As the cases show, 2 centres the zoomed natural size, 3 fits without enlarging, 5 keeps
        // the zoomed natural size at the corner, and 1 or a value without a meaning of its own
        // stretches.
        std::uint16_t imageFrame;
        Rect bounds;
        Rect painted;
    } cases[] = {
        // 100 × 60 halved and centred in the object's (0, 0)-(100, 60).
        {"centred at -2", -2.0f, 2, MakeRect(0, 0, 200, 120), MakeRect(25, 15, 75, 45)},
        // Fitted: its 100 × 60 not enlarged into (0, 0)-(200, 120).
        {"fitted, not enlarged", 1.0f, 3, MakeRect(0, 0, 200, 120), MakeRect(50, 30, 150, 90)},
        // Larger than the object: shrunk to its height, centred.
        {"fitted, shrunk", 1.0f, 3, MakeRect(0, 0, 100, 30), MakeRect(25, 0, 75, 30)},
        {"natural at 2", 2.0f, 5, MakeRect(10, 5, 110, 65), MakeRect(20, 10, 220, 130)},
        {"stretched", 1.0f, 1, MakeRect(10, 10, 60, 30), MakeRect(10, 10, 60, 30)},
        {"other values as 1", 1.0f, 9, MakeRect(10, 10, 60, 30), MakeRect(10, 10, 60, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lv6::ResetScreenMediaPalette();
        // Puts the next record back in slot 0, so id 1 does not occur twice with two different
        // image frames.
        lv6::TheScenario.LastMediaIndex = -1;
        lv6::EditZoom = c.zoom;
        AddMedia(1, lv6::kMediaImage, MakeRect(0, 0, 100, 60)).SetImageFrame(c.imageFrame);
        AddPicture(1, 100, 60, [](int x, int) { return x < 50 ? kRed : kBlue; });
        PlaceObject(c.bounds, true);
        Object().SetMediaId(1);
        ClearTarget();
        Paint(1);
        EXPECT_EQ(PaintedBox(), c.painted);
        // Red in the first corner and blue in the last show that the box holds the whole picture,
        // scaled, and not a cut piece of it.
        EXPECT_TRUE(Near(c.painted.left, c.painted.top, kRed));
        EXPECT_TRUE(Near(c.painted.right - 1, c.painted.bottom - 1, kBlue));
    }
}

TEST_F(MediaPaintersTest, OtherImageFramesTurnInTheObjectsRotationFrame) {
    AddMedia(1, lv6::kMediaImage, MakeRect(0, 0, 40, 20)).SetImageFrame(9);
    AddPicture(1, 40, 20, Halves);
    PlaceObject(MakeRect(20, 20, 100, 60), true);
    Object().SetMediaId(1);
    Object().SetRotation(180);
    Paint(1);
    EXPECT_EQ(lv6::LastStagePaint.path, StagePaintPath::Rotated);
    EXPECT_TRUE(Near(30, 45, kBlue));
    EXPECT_TRUE(Near(70, 45, kRed));
}

TEST_F(MediaPaintersTest, ATiledImageIgnoresInkKeyAlphaAndAngle) {
    AddMedia(1, lv6::kMediaImage, MakeRect(0, 0, 40, 20)).SetImageFrame(4);
    Media(1).SetUseAlpha(1);
    AddPicture(1, 40, 20, Halves);
    PlaceObject(MakeRect(20, 20, 100, 60), true);
    Object().SetMediaId(1);
    Object().SetRotation(45);
    Object().SetInk(32);
    // With a blend of 10 the picture would almost vanish into the ground, so obeying the ink could
    // not pass for a plain copy.
    Object().SetBlend(10);
    Object().SetTransparent(1);
    Object().SetBackColor(kKeyColour);
    Paint(1);
    EXPECT_EQ(lv6::LastStagePaint.path, StagePaintPath::Tiled);
    // Four tiles, upright, copied as they are.
    for (int dv : {0, 20})
        for (int dh : {0, 40}) {
            // The offsets are those within one 40 × 20 tile: (5, 12) lies below the key square in
            // the red half, (3, 3) inside the square, (30, 12) in the blue half. Turned or
            // stretched tiles would miss them.
            EXPECT_TRUE(Near(20 + dh + 5, 20 + dv + 12, kRed));
            EXPECT_TRUE(Near(20 + dh + 3, 20 + dv + 3, kKey));
            EXPECT_TRUE(Near(20 + dh + 30, 20 + dv + 12, kBlue));
        }
    EXPECT_EQ(PaintedBox(), MakeRect(20, 20, 100, 60));
}

TEST_F(MediaPaintersTest, ADialKeepsItsNaturalSizeAtEveryZoom) {
    AddMedia(1, lv6::kMediaDial, MakeRect(0, 0, 100, 60));
    AddPicture(1, 100, 60, [](int x, int) { return x < 50 ? kRed : kBlue; });
    for (float zoom : {1.0f, -2.0f, 2.0f}) {
        SCOPED_TRACE(zoom);
        lv6::EditZoom = zoom;
        PlaceObject(MakeRect(20, 20, 120, 80), true);
        Object().SetMediaId(1);
        ClearTarget();
        Paint(1);
        // At -2 the object is (10, 10)-(60, 40), and its 50 × 30 cuts the dial. At 2 it starts at
        // (40, 40) and the dial ends at (140, 100), well inside.
        const Rect r = lv6::StageScaleRect(Object().Bounds());
        // Cut only by the object's own mask at the smaller zoom.
        const Rect expected = MakeRect(r.left, r.top, std::min(r.left + 100, static_cast<int>(r.right)),
                                       std::min(r.top + 60, static_cast<int>(r.bottom)));
        EXPECT_EQ(PaintedBox(), expected);
    }
}

// --- Turned objects at the zoom ------------------------------------------------

// A square object whose picture (or cell) has four coloured quarters: at
// 90 degrees the red quarter comes to the top right, at 180 to the bottom
// right, and at either zoom the turned picture fills its mask.
TEST_F(MediaPaintersTest, TurnedObjectsLandInsideTheirMasksAtZoomOneAndTwo) {
    AddMedia(1, lv6::kMediaImage, MakeRect(0, 0, 20, 20));
    AddMedia(2, lv6::kMediaMovie, MakeRect(0, 0, 20, 20));
    // Its frame is the natural rectangle fitted into the object.
    AddMedia(3, lv6::kMediaButton, MakeRect(0, 0, 40, 40));
    lv6::MediaRecord& grid = AddMedia(4, lv6::kMediaAnimatedImage, MakeRect(0, 0, 40, 20));
    // The current frame is 1, the second cell; any purple in the target would mean that the turn
    // reached into the neighbouring cell.
    const std::int16_t cells[7] = {1, 2, 20, 20, 2, 0, 1};
    for (int i = 0; i < 7; ++i) grid.SetFrameGrid(i, cells[i]);
    for (std::uint16_t id = 1; id <= 3; ++id) AddPicture(id, 20, 20, [](int x, int y) { return Quarters(x, y, 20); });
    // Cell 0 purple, cell 1 in quarters.
    AddPicture(4, 40, 20, [](int x, int y) { return x < 20 ? kPurple : Quarters(x, y, 20); });
    for (std::uint16_t id = 1; id <= 4; ++id)
        for (float zoom : {1.0f, 2.0f})
            for (int angle : {90, 180}) {
                SCOPED_TRACE(testing::Message() << "media " << id << " zoom " << zoom << " angle " << angle);
                lv6::EditZoom = zoom;
                // Square on purpose: a quarter turn maps the object onto itself, so picture and
                // mask can coincide at 90 degrees as well.
                PlaceObject(MakeRect(20, 20, 60, 60), true);
                Object().SetMediaId(id);
                Object().SetRotation(static_cast<std::uint16_t>(angle));
                ClearTarget();
                Paint(id);
                // Fatal, because the quarter colours below make sense only for a turned copy.
                ASSERT_EQ(lv6::LastStagePaint.path, StagePaintPath::Rotated);
                const Rect mask = lv6::StageScaleRect(Object().Bounds());
                EXPECT_EQ(PaintedBox(), mask);
                // A quarter of the side puts the probes in the middle of each coloured quarter. At
                // zoom 1 the mask is (20, 20)-(60, 60) and they lie at 30 and 50; at zoom 2 at 60
                // and 100.
                const int q = (mask.right - mask.left) / 4;
                const int left = mask.left + q, right = mask.right - q;
                const int top = mask.top + q, bottom = mask.bottom - q;
                // A clockwise quarter turn: top left goes to top right, top right to bottom right,
                // and so on round.
                if (angle == 90) {
                    EXPECT_TRUE(Near(right, top, kRed));
                    EXPECT_TRUE(Near(right, bottom, kBlue));
                    EXPECT_TRUE(Near(left, bottom, kCyan));
                    EXPECT_TRUE(Near(left, top, kYellow));
                } else {
                    // Half a turn swaps the quarters across the diagonals.
                    EXPECT_TRUE(Near(right, bottom, kRed));
                    EXPECT_TRUE(Near(left, bottom, kBlue));
                    EXPECT_TRUE(Near(left, top, kCyan));
                    EXPECT_TRUE(Near(right, top, kYellow));
                }
            }
}

TEST_F(MediaPaintersTest, ZoomOneTurnsInTheRotationFrameAsStored) {
    AddMedia(1, lv6::kMediaImage, MakeRect(0, 0, 20, 20));
    AddPicture(1, 20, 20, [](int x, int y) { return Quarters(x, y, 20); });
    PlaceObject(MakeRect(20, 20, 100, 100), true);
    // The picture filled only the frame's part of the object.
    Object().SetCropRect(MakeRect(40, 40, 80, 80));
    Object().SetMediaId(1);
    Object().SetRotation(180);
    Paint(1);
    // The paint fills the crop rectangle and not the larger object, (20, 20)-(100, 100). Red,
    // first at the top left of that frame, ends up at its bottom right, where (70, 70) lies.
    EXPECT_EQ(PaintedBox(), MakeRect(40, 40, 80, 80));
    EXPECT_TRUE(Near(70, 70, kRed));
}

// --- Sliders -------------------------------------------------------------------

class SliderTest : public MediaPaintersTest {
protected:
    void SetUp() override {
        MediaPaintersTest::SetUp();
        // The piece width follows from this natural width, 120 / 6 = 20, and not from the object.
        lv6::MediaRecord& media = AddMedia(1, lv6::kMediaSlider, MakeRect(0, 0, 120, 20));
        media.SetMinValue(0);
        media.SetMaxValue(100);
        // Midway between minimum and maximum, which puts the thumb in the middle of its travel.
        media.SetValue(50);
        media.SetCheckMode(1);
        // Six strips of 20: start, thumb, end, then three the slider never
        // shows.
        AddPicture(1, 120, 20, [](int x, int) {
            const std::uint32_t strips[6] = {kRed, kBlue, kYellow, kKey, kKey, kKey};
            return strips[x / 20];
        });
    }
    // The colours along the row v, one letter a pixel: r, b, y, or . for
    // ground, ? else.
    std::string Row(int v, int from, int to) const {
        std::string s;
        for (int h = from; h < to; ++h) s += Letter(Pixel(h, v));
        return s;
    }
    std::string Column(int h, int from, int to) const {
        std::string s;
        for (int v = from; v < to; ++v) s += Letter(Pixel(h, v));
        return s;
    }
    static char Letter(std::uint32_t c) {
        // Exact matches: the pieces are copied without scaling or blending, so a colour that is
        // slightly off shows as a question mark.
        if (c == kRed) return 'r';
        if (c == kBlue) return 'b';
        if (c == kYellow) return 'y';
        if (c == kGround) return '.';
        return '?';
    }
    static std::string Run(const std::vector<std::pair<char, int>>& runs) {
        std::string s;
        // Each pair is a letter and its length, so {'r', 3}, {'.', 2} gives "rrr..".
        for (const auto& [c, n] : runs) s.append(static_cast<std::size_t>(n), c);
        return s;
    }
    // Draws the object whose stage rectangle is (0, 0)-(200, 20) at the zoom.
    void PaintAcross(float zoom) {
        lv6::EditZoom = zoom;
        const double f = lv6::ZoomFactor();
        // Dividing by the factor cancels the zoom: bounds of 100 × 10 at 2 and 400 × 40 at -2 both
        // come to 200 × 20 on the stage.
        PlaceObject(MakeRect(0, 0, static_cast<int>(200 / f), static_cast<int>(20 / f)), true);
        Object().SetMediaId(1);
        ClearTarget();
        Paint(1);
    }
};

TEST_F(SliderTest, PiecesAreASixthOfTheNaturalWidthAtEveryZoom) {
    for (float zoom : {1.0f, 2.0f, -2.0f}) {
        SCOPED_TRACE(zoom);
        PaintAcross(zoom);
        // Three pieces of 20 leave 200 - 60 = 140 for travel. At value 50 of 100 the thumb starts
        // at 20 + 70 = 90, with 70 of ground on either side.
        EXPECT_EQ(Row(5, -5, 205), Run({{'.', 5}, {'r', 20}, {'.', 70}, {'b', 20}, {'.', 70}, {'y', 20}, {'.', 5}}));
        EXPECT_EQ(lv6::LastStagePaint.path, StagePaintPath::Plain);
    }
}

TEST_F(SliderTest, TheValueIsHeldToTheRangeAndAnEmptyRangePutsTheThumbAtTheStart) {
    // The expected thumb is 20 + 140 × (value - minimum) / (maximum - minimum), with the value
    // first held to the range. So 500 counts as 100 and gives 160, and 0 within -100 to 100 gives
    // 90. An empty range has no quotient, and the thumb stays at 20.
    const struct {
        std::int16_t minimum, value, maximum;
        int thumb;
    } cases[] = {{0, -50, 100, 20}, {0, 500, 100, 160}, {0, 100, 100, 160}, {0, 0, 100, 20},
                 {40, 40, 40, 20},  {40, 90, 40, 20},   {-100, 0, 100, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << " " << c.value << " " << c.maximum);
        Media(1).SetMinValue(c.minimum);
        Media(1).SetValue(c.value);
        Media(1).SetMaxValue(c.maximum);
        PaintAcross(1.0f);
        EXPECT_EQ(Row(5, c.thumb, c.thumb + 20), std::string(20, 'b'));
        // The pixel after the thumb shows that it ends there. At 160 it touches the end piece,
        // which begins at 180; elsewhere ground follows.
        EXPECT_EQ(Letter(Pixel(c.thumb + 20, 5)), c.thumb + 20 == 180 ? 'y' : '.');
    }
}

TEST_F(SliderTest, AVerticalSliderLaysItsStripsIntoBands) {
    // Check mode 0 makes the slider vertical.
    Media(1).SetCheckMode(0);
    lv6::EditZoom = 1.0f;
    PlaceObject(MakeRect(10, 0, 30, 100), true);
    Object().SetMediaId(1);
    Paint(1);
    // The length of 100 less three bands of 20 leaves 40 of travel, so half the range puts the
    // thumb at 20 + 20 = 40.
    EXPECT_EQ(Column(20, -1, 101), Run({{'.', 1}, {'r', 20}, {'.', 20}, {'b', 20}, {'.', 20}, {'y', 20}, {'.', 1}}));
    EXPECT_EQ(Row(10, 9, 31), Run({{'.', 1}, {'r', 20}, {'.', 1}}));
}

TEST_F(SliderTest, APictureTooNarrowForPiecesDrawsNothing) {
    // In whole numbers 5 / 6 is 0, so the pieces have no width. The palette picture is still 120
    // wide; the natural bounds decide.
    Media(1).SetNaturalBounds(MakeRect(0, 0, 5, 20));
    PaintAcross(1.0f);
    EXPECT_TRUE(AllGround());
}

TEST_F(SliderTest, EachPieceGoesThroughTheAlphaPathWithAlpha) {
    // SetUp has already stored an opaque picture under id 1, which would otherwise stay in the
    // palette beside the new one.
    lv6::ResetScreenMediaPalette();
    Media(1).SetUseAlpha(1);
    AddPicture(1, 120, 20, [](int x, int) { return x < 20 ? 0x80CC0000u : (x < 40 ? 0x800000CCu : 0x80CCCC00u); });
    PaintAcross(1.0f);
    // The record holds the last paint, so the three probes below are what show that every piece
    // was mixed with the ground.
    EXPECT_EQ(lv6::LastStagePaint.path, StagePaintPath::Alpha);
    EXPECT_EQ(lv6::LastStagePaint.mode, 256);
    EXPECT_TRUE(Near(10, 5, Half(kRed)));
    EXPECT_TRUE(Near(100, 5, Half(kBlue)));
    EXPECT_TRUE(Near(190, 5, Half(kYellow)));
    // Between the start piece and the thumb nothing is laid down, not even a faint mix.
    EXPECT_TRUE(Near(50, 5, kGround));
}

// --- Frame-grid pictures -------------------------------------------------------

class FrameGridTest : public MediaPaintersTest {
protected:
    void SetUp() override {
        MediaPaintersTest::SetUp();
        AddMedia(1, lv6::kMediaAnimatedImage, MakeRect(0, 0, 128, 64));
        // Four columns, two rows of 32 × 32 cells, each its own colour.
        AddPicture(1, 128, 64, [](int x, int y) { return CellColour(y / 32 * 4 + x / 32); });
        // The object has the size of one cell, so a cell is copied pixel for pixel and its colour
        // can be compared exactly.
        PlaceObject(MakeRect(10, 10, 42, 42), true);
        Object().SetMediaId(1);
    }
    // Without the added red, cell 3 would come to 0x404040, the ground itself, and its paint could
    // not be seen. With it that cell is 0x604040.
    static std::uint32_t CellColour(int n) { return 0x101010u * static_cast<std::uint32_t>(n + 1) + 0x200000u; }
    void SetGrid(std::int16_t current, std::int16_t count, std::int16_t columns) const {
        const std::int16_t grid[7] = {current, count, 32, 32, columns, 0, 1};
        for (int i = 0; i < 7; ++i) Media(1).SetFrameGrid(i, grid[i]);
    }
};

TEST_F(FrameGridTest, TheStoredFrameModuloTheCountPicksTheCell) {
    // The frame is first brought into the count: 7 of 6 becomes 1, and -1 of 8 becomes 7, where
    // the plain C++ remainder would stay -1. The stored column count then splits it: frame 3 with
    // two columns is row 1, column 1, which is cell 1 × 4 + 1 = 5 of the picture.
    const struct {
        std::int16_t current, count, columns;
        int cell;  // row × 4 + column in the picture
    } cases[] = {
        {7, 6, 4, 1},   // frame 1: (32, 0)-(64, 32)
        {5, 8, 4, 5},   // row 1, column 1
        {0, 8, 4, 0},
        {3, 8, 2, 5},   // two columns: row 1, column 1 of the picture's grid
        {-1, 8, 4, 7},  // counted from the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " of " << c.count << " in " << c.columns);
        SetGrid(c.current, c.count, c.columns);
        ClearTarget();
        Paint(1);
        EXPECT_EQ(PaintedBox(), MakeRect(10, 10, 42, 42));
        EXPECT_EQ(Pixel(10, 10), CellColour(c.cell));
        // First and last pixel of the object both show the cell, so no edge of a neighbour slips
        // in.
        EXPECT_EQ(Pixel(41, 41), CellColour(c.cell));
    }
}

TEST_F(FrameGridTest, AGridWithoutFramesOrColumnsDrawsNothing) {
    // Count and columns are divisors when the cell is picked, so a zero has to be turned away
    // before the division, and negative values are refused along with it.
    const struct {
        std::int16_t count, columns;
    } cases[] = {{0, 4}, {8, 0}, {-2, 4}, {8, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.columns);
        SetGrid(3, c.count, c.columns);
        Paint(1);
        EXPECT_TRUE(AllGround());
    }
}

TEST(CopyFrameGrid, CopiesTheSevenFieldsInOrder) {
    // Seven different values, one of them negative, so that swapped fields or a lost sign would
    // show.
    const lv6::FrameGrid source{1, 2, 3, 4, 5, 6, -7};
    lv6::FrameGrid copy;
    lv6::CopyFrameGrid(&copy, &source);
    EXPECT_EQ(copy.currentFrame, 1);
    EXPECT_EQ(copy.frameCount, 2);
    EXPECT_EQ(copy.frameWidth, 3);
    EXPECT_EQ(copy.frameHeight, 4);
    EXPECT_EQ(copy.framesPerRow, 5);
    EXPECT_EQ(copy.unused, 6);
    EXPECT_EQ(copy.ticksPerFrame, -7);
    // A null on either side makes the call do nothing; the last check shows that the earlier copy
    // is still there.
    lv6::CopyFrameGrid(nullptr, &source);
    lv6::CopyFrameGrid(&copy, nullptr);
    EXPECT_EQ(copy.ticksPerFrame, -7);
}

}  // namespace
}  // namespace media_painters_test
