// The image, pixel and rectangle statements run as script lines over the
// headless window: pixels read back from the window and from pictures, new
// pictures made or refused, copies between pictures in each mode, and
// rectangles kept in variables.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/scenario.h"
#include "player/model/variables.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/script/pen_statements.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "statements_fixture.h"

namespace image_statements_test {
namespace {

using displaytest::kBlue;
using displaytest::kGrey;
using displaytest::kRed;
using tbx::MakeRect;

// For pixels read through At, which drops the top byte; AllOf keeps it, so whole pictures are
// compared with 0xFFFFFFFF.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Script lines run through Run or Line, and the tests then compare pixels in two places: the
// window, and the offscreen pictures that CreateNewImage adds to the loaded media table.
// ShowPicture makes such a picture reachable as a drawing target by giving it an object. Refusals
// by the image statements show in GetLastErrorCode while Line still returns 0; malformed lines
// show in Line's own result.
class ImageCommandsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        // A failed ASSERT in the base SetUp just returns to here, so the failure is checked before
        // the scene is used.
        ASSERT_FALSE(HasFatalFailure());
        lv6::ResetPenStatements();
        // The scene is composed and then copied to the window, so that window pixels have a known
        // colour, kGrey where the tests look, before any statement draws.
        ComposeScene();
        lv6::BlitSceneToWindow(lv6::SceneRect, tbx::Point{0, 0});
    }
    void TearDown() override {
        // The drawing target lasts from one script line to the next, so it is reset on both sides
        // of a test.
        lv6::ResetPenStatements();
        StatementsTest::TearDown();
    }
    // A picture made by the script; its pixels.
    static tbx::PixMap* Made(const char* name) {
        // Goes from name to media id to slot in the loaded table to pixels. A name or slot not
        // found records a failure and gives null. The pixels belong to the table, not to the
        // caller.
        const std::int32_t id = lv6::LookupMediaIdByName(name);
        EXPECT_GE(id, 0) << name;
        // Checked before the cast below, which would turn a negative id into a large valid-looking
        // one.
        if (id < 0) return nullptr;
        const std::int16_t slot = lv6::FindMediaSlot(static_cast<std::uint16_t>(id));
        EXPECT_GE(slot, 0) << name;
        return slot < 0 ? nullptr : lv6::LoadedMediaTable[slot].offscreen.pixMap();
    }
    static double NumberOf(std::string_view name) {
        return lv6::VariableListAt(lv6test::IndexOfVariableName(name)).CurrentValue();
    }
    // The top byte is masked off so that an opaque 0xFFFF8000 compares equal to the plain colour
    // 0xFF8000.
    static std::uint32_t At(tbx::PixMap* pixels, int h, int v) { return tbx::ReadPixel(pixels, h, v) & 0xFFFFFF; }
    // Row by row from the top left, over the picture's own bounds and with all 32 bits kept, so a
    // change in the top byte counts as a difference.
    static std::vector<std::uint32_t> AllOf(tbx::PixMap* pixels) {
        std::vector<std::uint32_t> out;
        for (int v = pixels->bounds.top; v < pixels->bounds.bottom; ++v) {
            for (int h = pixels->bounds.left; h < pixels->bounds.right; ++h) out.push_back(tbx::ReadPixel(pixels, h, v));
        }
        return out;
    }
    // A 10 x 10 picture "Src", white on the left half and blue on the
    // right, and a 10 x 10 red picture "Dst".
    void MakeSourceAndTarget() {
        ASSERT_EQ(Run("CreateNewImage \"Src\", 10, 10\rCreateNewImage \"Dst\", 10, 10"), -1);
        tbx::PixMap* src = Made("Src");
        tbx::PixMap* dst = Made("Dst");
        // Checked here because the loops below write through these pointers.
        ASSERT_TRUE(src && dst);
        for (int v = 0; v < 10; ++v) {
            // Columns 5 to 9 are painted; columns 0 to 4 keep the white every new picture starts
            // with.
            for (int h = 5; h < 10; ++h) tbx::WritePixel(src, h, v, 0xFF000000 | kBlue);
        }
        tbx::FillPixMap(dst, 0xFF000000 | kRed);
    }
    // An object "Canvas" showing the picture of that name, for a target.
    static void ShowPicture(const char* picture) {
        const std::int32_t id = lv6::LookupMediaIdByName(picture);
        ASSERT_GE(id, 0);
        // The object stands at 150, 100 in the window, away from the small coordinates the tests
        // draw at, since drawing on a target counts from the picture's own corner.
        const std::int16_t object = AddObject(MakeRect(150, 100, 160, 110), static_cast<std::uint16_t>(id));
        lv6::ObjectListAt(object).SetName("Canvas");
        AddInstance(object);
    }
};

TEST_F(ImageCommandsTest, PixelsWrittenAreReadBackOnTheWindowAndATarget) {
    AddNumber("r", 0);
    AddNumber("g", 0);
    AddNumber("b", 0);
    // Coordinates and colour parts are cut, not rounded: the pixel is 30, 40 and 128.7 becomes
    // 128, which is 0x80.
    ASSERT_EQ(Run("SetPixel 30.9, 40.2, 255, 128.7, 0\rGetPixel 30, 40, r, g, b"), -1);
    EXPECT_EQ(WindowPixel(30, 40), 0xFF8000u);
    EXPECT_EQ(NumberOf("r"), 255);
    EXPECT_EQ(NumberOf("g"), 128);
    EXPECT_EQ(NumberOf("b"), 0);
    ASSERT_EQ(Run("GetPixel 31, 40, r, g, b"), -1);
    // The neighbour at 31 is still the grey background; rounding 30.9 would have put the new
    // colour there, with a red part of 255.
    EXPECT_EQ(NumberOf("r"), 128);

    ASSERT_EQ(Run("CreateNewImage \"Pad\", 10, 10"), -1);
    ShowPicture("Pad");
    ASSERT_EQ(Run("SelectDrawingTarget Canvas\rSetPixel 3, 4, 255, 128, 0\rGetPixel 3, 4, r, g, b"), -1);
    EXPECT_EQ(At(Made("Pad"), 3, 4), 0xFF8000u);
    // The same coordinates on the window stay grey, so the pixel went to the picture alone.
    EXPECT_EQ(WindowPixel(3, 4), kGrey);
    EXPECT_EQ(NumberOf("g"), 128);
    ASSERT_EQ(Run("GetPixel 5, 5, r, g, b"), -1);
    // An unwritten pixel of the picture is white, 255; the grey window would have given 128.
    EXPECT_EQ(NumberOf("g"), 255);
    // The statements draw in the target's port for their own duration and must put the player's
    // port back.
    EXPECT_EQ(tbx::GetPort(), lv6::PlayerPort);
}

TEST_F(ImageCommandsTest, AMissingVariableStoresNothingAndLeavesThePort) {
    AddNumber("r", 7);
    AddNumber("g", 7);
    ASSERT_EQ(Run("CreateNewImage \"Pad\", 10, 10"), -1);
    ShowPicture("Pad");
    // With a target selected the failing line has a port to restore, which is what the check on
    // GetPort below is about.
    ASSERT_EQ(Line("SelectDrawingTarget Canvas"), 0);
    EXPECT_EQ(Line("GetPixel 1, 1, r, g, nothing"), 19);
    // r and g exist and come before the missing name, yet keep their 7: all three variables must
    // be found before the first is stored.
    EXPECT_EQ(NumberOf("r"), 7);
    EXPECT_EQ(NumberOf("g"), 7);
    EXPECT_EQ(tbx::GetPort(), lv6::PlayerPort);
    EXPECT_EQ(Line("GetPixel 1, 1, r, g"), 2);
    EXPECT_EQ(Line("SetPixel 1, 1, 2, 3"), 2);
}

TEST_F(ImageCommandsTest, PixelsOutsideThePictureAreLeftAlone) {
    ASSERT_EQ(Run("CreateNewImage \"Pad\", 10, 10"), -1);
    ShowPicture("Pad");
    const std::vector<std::uint32_t> before = AllOf(Made("Pad"));
    // Column -1 and row 10 lie just outside the valid 0 to 9. 40000 and -40000 do not fit in a
    // signed 16-bit coordinate, and must not wrap round to something drawable.
    ASSERT_EQ(Run("SelectDrawingTarget Canvas\rSetPixel -1, 0, 0, 0, 0\rSetPixel 40000, 0, 0, 0, 0\r"
                  "SetPixel 0, 10, 0, 0, 0\rSetPixel 0, -40000, 0, 0, 0"),
              -1);
    EXPECT_EQ(AllOf(Made("Pad")), before);
    // Selecting a name that no object has drops the target, so these two pixels are aimed at the
    // window.
    ASSERT_EQ(Run("SelectDrawingTarget Nowhere\rSetPixel 200, 0, 0, 0, 0\rSetPixel -1, 5, 0, 0, 0"), -1);
    EXPECT_EQ(lv6::ScriptDrawTarget, -1);
    // These are the nearest inside neighbours of the two refused points, where a clamped
    // coordinate would have drawn.
    EXPECT_EQ(WindowPixel(0, 5), kGrey);
    EXPECT_EQ(WindowPixel(199, 0), kGrey);
}

// The target is found again each time its object's entry changes: removed
// objects before it, and the object itself gone.
TEST_F(ImageCommandsTest, TheTargetFollowsItsObjectThroughListChanges) {
    // Two objects go in front of Canvas, so that removing the first moves Canvas down by one in
    // the list.
    const std::int16_t first = AddNamedObject("First", MakeRect(0, 0, 10, 10));
    AddNamedObject("Second", MakeRect(0, 0, 10, 10));
    ASSERT_EQ(Run("CreateNewImage \"Pad\", 10, 10"), -1);
    ShowPicture("Pad");
    ASSERT_EQ(Run("SelectDrawingTarget Canvas\rSetPixel 1, 1, 255, 0, 0"), -1);
    ASSERT_EQ(At(Made("Pad"), 1, 1), kRed);

    lv6::RemoveObjectRecordAt(first);
    // Removing the record is followed here by setting the last index from the new count, to keep
    // the scenario in step with the list.
    lv6::TheScenario.LastObjectIndex = static_cast<std::int16_t>(lv6::ObjectListCount() - 1);
    // The target is not selected again. An index remembered from the selection would now point
    // past Canvas, and the pixel would miss the picture.
    ASSERT_EQ(Run("SetPixel 2, 2, 0, 0, 255"), -1);
    EXPECT_EQ(At(Made("Pad"), 2, 2), kBlue);
    EXPECT_EQ(WindowPixel(2, 2), kGrey);

    // Canvas was added last, so this removes the target's own object.
    lv6::RemoveObjectRecordAt(lv6::TheScenario.LastObjectIndex);
    lv6::TheScenario.LastObjectIndex = static_cast<std::int16_t>(lv6::ObjectListCount() - 1);
    ASSERT_EQ(Run("SetPixel 3, 3, 0, 0, 255"), -1);
    // The target is dropped when the next statement needs it, and that same statement then draws
    // on the window.
    EXPECT_EQ(lv6::ScriptDrawTarget, -1);
    EXPECT_EQ(WindowPixel(3, 3), kBlue);
}

TEST_F(ImageCommandsTest, ANewImageIsWhiteAndOfItsOwn) {
    // A picture known only by its Internet address has no file either.
    lv6::MediaRecord& web = AddMedia(7, lv6::kMediaImage);
    lv6::ReplaceMediaInternetURL(lv6::TheScenario.LastMediaIndex, "http://example.invalid/web.png");
    const std::int16_t webIndex = lv6::TheScenario.LastMediaIndex;
    const std::int16_t lastSlot = lv6::LastLoadedMediaIndex;
    // 9 is a marker: a successful CreateNewImage leaves the last error code as it found it.
    lv6::SetLastErrorCode(9);
    ASSERT_EQ(Line("CreateNewImage \"Fresh\", 30, 20"), 0);
    EXPECT_EQ(lv6::GetLastErrorCode(), 9);
    ASSERT_EQ(lv6::TheScenario.LastMediaIndex, webIndex + 1);
    // The new picture must be a record of its own and not take over the one without a file. web
    // was bound before the addition, so reading it here relies on the list keeping its records in
    // place.
    EXPECT_EQ(web.Name(), "Media7");
    EXPECT_EQ(web.Kind(), lv6::kMediaImage);
    const lv6::MediaRecord& fresh = lv6::MediaListAt(webIndex + 1);
    EXPECT_EQ(fresh.Name(), "Fresh");
    EXPECT_EQ(fresh.Kind(), lv6::kMediaImage);
    EXPECT_EQ(fresh.NaturalBounds(), MakeRect(0, 0, 30, 20));
    ASSERT_EQ(lv6::LastLoadedMediaIndex, lastSlot + 1);
    const lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[lv6::LastLoadedMediaIndex];
    // The media record and the slot are tied by this id, which is how Made finds the pixels. The
    // objectIndex of -1 below goes with a picture that no object shows yet.
    EXPECT_EQ(slot.mediaId, fresh.Id());
    EXPECT_EQ(slot.memoryFlags, 1);
    EXPECT_EQ(slot.objectIndex, -1);
    EXPECT_EQ(slot.contentKind, lv6::kMediaImage);
    ASSERT_TRUE(slot.offscreen);
    EXPECT_EQ(slot.offscreen.pixMap()->pixelSize, 32);
    EXPECT_EQ(slot.offscreen.pixMap()->bounds, MakeRect(0, 0, 30, 20));
    // 600 pixels, compared with the top byte included.
    EXPECT_EQ(AllOf(slot.offscreen.pixMap()), std::vector<std::uint32_t>(30 * 20, 0xFFFFFFFFu));
    EXPECT_EQ(tbx::GetPort(), lv6::PlayerPort);
}

TEST_F(ImageCommandsTest, RefusedImagesMakeNothing) {
    AddMedia(7, lv6::kMediaImage);
    // Sides must be 1 to 4096 after cutting, so 0.9 counts as 0 and is refused. "media7" clashes
    // with Media7, as names are compared without regard to case. All of these leave Line at 0 and
    // put the reason in the last error code.
    const struct {
        const char* line;
        std::uint16_t code;
        bool fullTable;
    } cases[] = {
        {"CreateNewImage \"A\", 0, 100", 5, false},   {"CreateNewImage \"A\", -5, 10", 5, false},
        {"CreateNewImage \"A\", 5000, 10", 5, false}, {"CreateNewImage \"A\", 10, 4097", 5, false},
        {"CreateNewImage \"A\", 10, 0.9", 5, false},  {"CreateNewImage \"media7\", 10, 10", 2, false},
        {"CreateNewImage \"A\", 10, 10", 5, true},
    };
    for (const auto& c : cases) {
        const std::int16_t media = lv6::TheScenario.LastMediaIndex;
        const std::int16_t saved = lv6::LastLoadedMediaIndex;
        // Moving the last index to the end makes the table look full without loading pictures. The
        // true index is put back at the end of the round.
        if (c.fullTable) lv6::LastLoadedMediaIndex = lv6::kLoadedMediaSize - 1;
        // Taken after the change above, so that the full table case also compares with its own
        // starting value.
        const std::int16_t slots = lv6::LastLoadedMediaIndex;
        lv6::SetLastErrorCode(0);
        EXPECT_EQ(Line(c.line), 0) << c.line;
        EXPECT_EQ(lv6::GetLastErrorCode(), c.code) << c.line;
        EXPECT_EQ(lv6::TheScenario.LastMediaIndex, media) << c.line;
        EXPECT_EQ(lv6::LastLoadedMediaIndex, slots) << c.line;
        lv6::LastLoadedMediaIndex = saved;
    }
    const std::int16_t media = lv6::TheScenario.LastMediaIndex;
    lv6::SetLastErrorCode(0);
    // 4096 is the largest side allowed. The name "A" is still free, which also shows that none of
    // the refused lines left a record behind.
    EXPECT_EQ(Line("CreateNewImage \"A\", 4096, 1"), 0);
    EXPECT_EQ(lv6::GetLastErrorCode(), 0);
    EXPECT_EQ(lv6::TheScenario.LastMediaIndex, media + 1);
    EXPECT_EQ(Line("CreateNewImage \"B\", 10"), 2);
}

TEST_F(ImageCommandsTest, CopyModesOverKnownPixels) {
    MakeSourceAndTarget();
    ASSERT_FALSE(HasFatalFailure());
    // Copy and transparent as they show; the others as the toolbox's own
    // copy in the mode the table names.
    const struct {
        int value;
        std::int16_t mode;
    } cases[] = {{0, 0}, {1, 36}, {2, 1}, {3, 2}, {4, 2}, {5, 32}};
    // The statement's copy is compared with a direct CopyOffscreenBits in the mode listed for the
    // value. Values 3 and 4 share mode 2.
    for (const auto& c : cases) {
        tbx::PixMap* dst = Made("Dst");
        // The target is made red again before both copies, because some modes mix the source with
        // what is already there.
        tbx::FillPixMap(dst, 0xFF000000 | kRed);
        lv6::SetLastErrorCode(0);
        ASSERT_EQ(Line("CopyImage Src, 0, 0, 10, 10, \"Dst\", 0, 0, 10, 10, " + std::to_string(c.value)), 0);
        EXPECT_EQ(lv6::GetLastErrorCode(), 0) << c.value;
        // Kept as a separate copy, since the direct copy below goes into the same picture.
        const std::vector<std::uint32_t> scripted = AllOf(dst);
        tbx::FillPixMap(dst, 0xFF000000 | kRed);
        const tbx::Rect all = MakeRect(0, 0, 10, 10);
        const auto world = [](const char* name) {
            return lv6::LoadedMediaTable[lv6::FindMediaSlot(
                                             static_cast<std::uint16_t>(lv6::LookupMediaIdByName(name)))]
                .offscreen.world;
        };
        lv6::CopyOffscreenBits(world("Src"), world("Dst"), all, all, c.mode, nullptr);
        EXPECT_EQ(scripted, AllOf(dst)) << c.value;
        if (c.value == 0) {
            // Value 0 copies the white half as well, while value 1 leaves it out and lets the red
            // show through.
            EXPECT_EQ(At(dst, 2, 2), kWhite);
            EXPECT_EQ(At(dst, 7, 2), kBlue);
        }
        if (c.value == 1) {
            EXPECT_EQ(At(dst, 2, 2), kRed);
            EXPECT_EQ(At(dst, 7, 2), kBlue);
        }
    }
    // Out of the table, or a media missing: nothing copied.
    for (const char* line : {"CopyImage Src, 0, 0, 10, 10, Dst, 0, 0, 10, 10, 6",
                             "CopyImage Src, 0, 0, 10, 10, Dst, 0, 0, 10, 10, -1",
                             "CopyImage Nope, 0, 0, 10, 10, Dst, 0, 0, 10, 10, 0",
                             "CopyImage Src, 0, 0, 10, 10, Nope, 0, 0, 10, 10, 0"}) {
        tbx::FillPixMap(Made("Dst"), 0xFF000000 | kRed);
        lv6::SetLastErrorCode(0);
        EXPECT_EQ(Line(line), 0) << line;
        // A mode outside 0 to 5 gives code 5, a name that is not found gives 1.
        EXPECT_EQ(lv6::GetLastErrorCode(), std::string(line).find("Nope") == std::string::npos ? 5 : 1) << line;
        EXPECT_EQ(AllOf(Made("Dst")), std::vector<std::uint32_t>(100, 0xFF000000 | kRed)) << line;
    }
    // A media without a loaded picture.
    AddMedia(7, lv6::kMediaImage);
    lv6::SetLastErrorCode(0);
    // Media7 has a record but no picture in the loaded table, and is answered like a missing name.
    EXPECT_EQ(Line("CopyImage Media7, 0, 0, 10, 10, Dst, 0, 0, 10, 10, 0"), 0);
    EXPECT_EQ(lv6::GetLastErrorCode(), 1);
    EXPECT_EQ(Line("CopyImage Src, 0, 0, 10, 10, Dst, 0, 0, 10, 10"), 2);
}

TEST_F(ImageCommandsTest, CopiesScaleAndStayInsideBothPictures) {
    MakeSourceAndTarget();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Run("CreateNewImage \"Big\", 20, 20"), -1);
    ASSERT_EQ(Line("CopyImage Src, 0, 0, 10, 10, Big, 0, 0, 20, 20, 0"), 0);
    tbx::PixMap* big = Made("Big");
    EXPECT_EQ(At(big, 4, 15), kWhite);
    EXPECT_EQ(At(big, 9, 0), kWhite);
    // Doubling sends source column 5, the first blue one, to column 10, so the edge falls exactly
    // between 9 and 10.
    EXPECT_EQ(At(big, 10, 0), kBlue);
    EXPECT_EQ(At(big, 19, 19), kBlue);
    // Width and height added to the truncated corner: 2 + 2.6 ends at 4.
    tbx::FillPixMap(Made("Dst"), 0xFF000000 | kRed);
    // The source is the single blue column 5. The target starts at 2 and ends at 2 + 2.6 = 4.6,
    // cut to 4, so columns 2 and 3 are filled. Adding to the uncut 2.9 would give 5.5 and fill
    // column 4 too.
    ASSERT_EQ(Line("CopyImage Src, 5.9, 0, 1, 1, Dst, 2.9, 0, 2.6, 1, 0"), 0);
    EXPECT_EQ(At(Made("Dst"), 1, 0), kRed);
    EXPECT_EQ(At(Made("Dst"), 2, 0), kBlue);
    EXPECT_EQ(At(Made("Dst"), 3, 0), kBlue);
    EXPECT_EQ(At(Made("Dst"), 4, 0), kRed);

    // Both rectangles run from -5 to 95, so every pixel keeps its place, and the parts outside the
    // two pictures are left out.
    ASSERT_EQ(Line("CopyImage Src, -5, -5, 100, 100, Dst, -5, -5, 100, 100, 0"), 0);
    EXPECT_EQ(At(Made("Dst"), 7, 2), kBlue);
    EXPECT_EQ(At(Made("Dst"), 2, 2), kWhite);
    // Nothing is shown on the window.
    EXPECT_EQ(WindowPixel(2, 2), kGrey);
}

TEST_F(ImageCommandsTest, SetBlendLeavesNoLastingWeight) {
    ASSERT_EQ(Line("SetBlend 128, 0, 0"), 0);
    tbx::SetPort(lv6::PlayerPort);
    // Starts at a value other than the expected one, so GetOpColor has to overwrite it for the
    // check to pass.
    tbx::RGBColor op{1, 1, 1};
    tbx::GetOpColor(&op);
    EXPECT_EQ(op, (tbx::RGBColor{0, 0, 0}));
    EXPECT_EQ(Line("SetBlend 128"), 2);
}

TEST_F(ImageCommandsTest, RectanglesKeptInVariables) {
    const std::int16_t before = lv6::TheScenario.LastVariableIndex;
    ASSERT_EQ(Line("SetRect NewR, 0, 0, 10, 10"), 0);
    // SetRect makes a variable when the name is unknown. ASSERT, because the record is then taken
    // from the last index.
    ASSERT_EQ(lv6::TheScenario.LastVariableIndex, before + 1);
    lv6::VariableRecord& r = lv6::VariableListAt(lv6::TheScenario.LastVariableIndex);
    EXPECT_EQ(r.Name(), "NewR");
    EXPECT_EQ(r.Persistent(), 1);
    EXPECT_EQ(r.RectValue(), MakeRect(0, 0, 10, 10));
    ASSERT_EQ(Line("InsetRect NewR, 2, 3"), 0);
    // Inset moves all sides inward: left 0 + 2, top 0 + 3, right 10 - 2, bottom 10 - 3.
    EXPECT_EQ(r.RectValue(), MakeRect(2, 3, 8, 7));
    // A number stored beside the rectangle, to show that OffsetRect keeps it while SetRect further
    // down sets it to 0.
    r.SetCurrentValue(4);
    ASSERT_EQ(Line("OffsetRect NewR, 10, 4.5"), 0);
    // 4.5 is rounded to 5, so top 3 becomes 8 and bottom 7 becomes 12. Rectangles round, where the
    // pixel statements cut.
    EXPECT_EQ(r.RectValue(), MakeRect(12, 8, 18, 12));
    EXPECT_EQ(r.CurrentValue(), 4);
    ASSERT_EQ(Line("SetRect NewR, 1.5, -1.5, 2.4, 2.6"), 0);
    EXPECT_EQ(lv6::TheScenario.LastVariableIndex, before + 1);
    // Halves go away from zero: 1.5 to 2 and -1.5 to -2, while 2.4 gives 2 and 2.6 gives 3. Left
    // and right are both 2, and this rectangle without width is stored as it is.
    EXPECT_EQ(r.RectValue(), MakeRect(2, -2, 2, 3));
    EXPECT_EQ(r.CurrentValue(), 0);

    // Unlike SetRect, moving or insetting needs a variable that is already there and does not make
    // one.
    EXPECT_EQ(Line("OffsetRect Missing, 1, 1"), 19);
    EXPECT_EQ(Line("InsetRect Missing, 1, 1"), 19);
    EXPECT_EQ(Line("InsetRect NewR, 1"), 2);
    EXPECT_EQ(Line("SetRect NewR, 1, 2, 3"), 2);
    EXPECT_EQ(lv6::TheScenario.LastVariableIndex, before + 1);
}

}  // namespace
}  // namespace image_statements_test
