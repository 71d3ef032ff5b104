// The palette's player window section: the skin picture fitted into its
// preview, the boxes dimmed or drawn by the skin's state, a skin whose
// media was deleted dropped by a drawing, the scene button only with a
// scenario, and the presses: the skin popup, the two boxes, and the
// controls that do nothing.
#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/palette/section_window.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/palette_input.h"
#include "player/authoring/stage/scene_window.h"
#include "player/model/interface_resources.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/window_skin_settings.h"
#include "player/shell/editor_frame.h"
#include "player/shell/window_skin.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"

namespace palette_window_test {
namespace {

using lv6::Palette;
using lv6::PlayerSettings;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

// Blue and red differ in all three components, so a single pixel read tells which test picture was
// drawn.
constexpr std::uint32_t kSkinBlue = 0x2040C0;
constexpr std::uint32_t kSkinRed = 0xC03020;
// The key colour in two forms: 16 bits a component as the skin settings hold it, and 8 bits a
// component as a pixel read returns it. The two must be changed together.
const tbx::RGBColor kKey{0, 0xFFFF, 0xFFFF};
constexpr std::uint32_t kKeyPixel = 0x00FFFF;
// Only section 5 open: its rectangle is (0, 115, 246, 435).
constexpr int kT = 115;
// 211 wide and 130 high, from row 175 to row 305. The fitted rectangles expected in the tests are
// worked out from these numbers.
const Rect kPreviewArea = MakeRect(20, kT + 60, 231, kT + 190);

using SectionUser = palettefix::PaletteUser;

// Opens the palette at scroll 0 with the window section alone open. Tests then set state and call
// Redraw, or post a press, and judge the result by the section's rectangles, the offscreen's
// pixels and the model's flags.
class PaletteWindowTest : public palettefix::PaletteFrameTest {
protected:
    void SetUp() override {
        PaletteFrameTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before the palette is touched.
        if (HasFatalFailure()) return;
        PlayerSettings.Set(settings::DocumentWidth, std::int16_t{640});
        PlayerSettings.Set(settings::DocumentHeight, std::int16_t{480});
        // The open sections and the document flag are set before the menu command, so the
        // palette's first layout already has the height and position asserted below.
        Palette().sectionOpen = {0, 0, 0, 0, 0, 1};
        lv6::DocumentOpen = 1;
        lv6::EditorCommand(lv6::kMenuPalette);
        Drain();
        ASSERT_NE(Palette().port, nullptr);
        ASSERT_EQ(lv6::GetPaletteSectionRect(5, true), MakeRect(0, kT, 246, kT + 320));
        ASSERT_EQ(Palette().scroll, 0);
    }
    // State written directly by a test does not reach the offscreen or the section's rectangles
    // until a drawing, so this comes between such a write and the checks.
    static void Redraw() { lv6::RedrawPaletteRect(Rect{}, 1); }
    static const lv6::PaletteWindowSectionLayout& Rects() { return lv6::PaletteWindowSectionRects(); }
    // Reads the offscreen rather than the window, so section rectangles serve as coordinates
    // unchanged. The mask drops the top byte, leaving a value comparable with the colour
    // constants.
    static std::uint32_t At(int h, int v) { return tbx::ReadPixel(Palette().offscreen.pixMap(), h, v) & 0xFFFFFF; }
    // The offscreen's pixels of a rectangle, row by row.
    static std::vector<std::uint32_t> Pixels(const Rect& r) {
        std::vector<std::uint32_t> out;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) out.push_back(At(h, v));
        return out;
    }
    // A press on the window at an offscreen point (the scroll is 0).
    static void Press(const Rect& control) {
        // The centre is worked out before the message is posted, because the control is often a
        // reference into the live layout, which a redraw during the press may change. Draining the
        // queue means the press has been handled on return.
        const int h = (control.left + control.right) / 2;
        const int v = (control.top + control.bottom) / 2;
        tbx::PostHostMessage(Window(), tbx::WM_LBUTTONDOWN, 0x0001,
                             tbx::MakeLParam(h, v));
        Drain();
    }

    // An image media of one colour, width x height, named; its id.
    std::uint16_t AddPicture(const std::string& name, int width, int height, std::uint32_t colour,
                             std::uint16_t kind = lv6::kMediaImage) {
        // The count is raised first, so the new record is the last of the list; the deleted media
        // test relies on that. The id is 20 more than the index, so code that mixes up the two
        // finds no match.
        const std::int16_t index = ++TheScenario.LastMediaIndex;
        lv6::MediaRecord& m = lv6::MediaListAt(index);
        m.Clear();
        m.SetId(static_cast<std::uint16_t>(20 + index));
        m.SetKind(kind);
        m.SetName(name);
        m.SetVariableId(-1);
        const std::string path = dir / (name + ".png");
        // A zero size writes no image file, yet the record still gets a file spec. The sound entry
        // of the popup test is made this way.
        if (width > 0 && height > 0) {
            tbx::ScopedGWorld picture(MakeRect(0, 0, width, height), 32);
            for (int v = 0; v < height; ++v)
                for (int h = 0; h < width; ++h) tbx::WritePixel(picture.pixels(), h, v, 0xFF000000u | colour);
            // EXPECT is used, not ASSERT, because a fatal assertion needs a function returning
            // void and this one returns the id.
            EXPECT_EQ(tbx::WriteImageFile(picture.pixels(), MakeRect(0, 0, width, height), path,
                                          tbx::ImageFileFormat::Png),
                      tbx::noErr);
        }
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(path, spec);
        lv6::SetMediaFileSpec(index, spec);
        return m.Id();
    }
    // Loads the skin directly, without the popup and without a redraw. The media and its file are
    // named by the width, as in Skin64, so two skins of one width in a test would share a file.
    std::uint16_t LoadSkin(int width, int height, std::uint32_t colour = kSkinBlue) {
        const std::uint16_t id = AddPicture("Skin" + std::to_string(width), width, height, colour);
        EXPECT_EQ(lv6::LoadWindowSkin(id), tbx::noErr);
        EXPECT_TRUE(lv6::HasWindowSkin());
        return id;
    }

    // Declared before the scoped backend that refers to it: members are built in order and
    // destroyed in reverse, so the backend is gone before the user object is.
    SectionUser user_;
    tbx::ScopedUserBackend useUser_{user_};
};

// Checks the fitting first as plain arithmetic, then through a drawing. For 400 x 200 the full
// width of 211 gives a height of 105, and (130 - 105) / 2 = 12 rows are left above, so the top is
// 175 + 12 = 187.
TEST_F(PaletteWindowTest, ThePictureIsFittedIntoThePreviewKeepingItsProportions) {
    EXPECT_EQ(Rects().previewArea, kPreviewArea);
    struct Case {
        const char* what;
        Rect area;
        int width, height;
        Rect want;
    };
    // The preview area is wider than high, so a tall picture cannot overflow its width. This area
    // can show it: 200 x 210 at the full height of 130 would be 123 wide, over 100, so the width
    // rules and the height becomes 105.
    const Rect narrow = MakeRect(0, 0, 100, 130);
    for (const Case& c : {
             Case{"wide: the full width, 12 down", kPreviewArea, 400, 200, MakeRect(20, 187, 231, 292)},
             Case{"tall: the full height, 84 right", kPreviewArea, 100, 300, MakeRect(104, 175, 147, 305)},
             Case{"square: the full height", kPreviewArea, 50, 50, MakeRect(60, 175, 190, 305)},
             Case{"wide but too high: scaled to the height", kPreviewArea, 250, 200, MakeRect(44, 175, 207, 305)},
             Case{"tall but too wide: scaled to the width", narrow, 200, 210, MakeRect(0, 12, 100, 117)},
             Case{"0 wide: the empty area", kPreviewArea, 0, 40, kPreviewArea},
             Case{"0 high: the empty area", kPreviewArea, 40, 0, kPreviewArea},
         }) {
        EXPECT_EQ(lv6::FitSkinPreview(c.area, MakeRect(0, 0, c.width, c.height)), c.want) << c.what;
    }

    // Drawn: framed in black, the picture inside, the area around it left.
    LoadSkin(400, 200);
    Redraw();
    const Rect preview = MakeRect(20, 187, 231, 292);
    EXPECT_EQ(Rects().preview, preview);
    // Right and bottom are exclusive, so the last framed pixel is one less than each. The frame is
    // one pixel thick and the picture begins just inside it.
    EXPECT_EQ(At(preview.left, preview.top), 0x000000u);
    EXPECT_EQ(At(preview.right - 1, preview.bottom - 1), 0x000000u);
    EXPECT_EQ(At(preview.left + 1, preview.top + 1), kSkinBlue);
    EXPECT_EQ(At(preview.right - 2, preview.bottom - 2), kSkinBlue);
    // Rows 185 and 293 lie in the preview area but outside the fitted picture, so blue there would
    // mean the picture was stretched or misplaced.
    EXPECT_NE(At(100, preview.top - 2), kSkinBlue);
    EXPECT_NE(At(100, preview.bottom + 1), kSkinBlue);
}

TEST_F(PaletteWindowTest, WithoutASkinThePreviewIsAnEmptyFrameAndTheShapedBoxIsDimmed) {
    Redraw();
    ASSERT_FALSE(lv6::HasWindowSkin());
    EXPECT_EQ(Rects().preview, kPreviewArea);
    // One point on each of the four edges, taken near the middle of the edge.
    EXPECT_EQ(At(kPreviewArea.left, 240), 0x000000u);
    EXPECT_EQ(At(kPreviewArea.right - 1, 240), 0x000000u);
    EXPECT_EQ(At(120, kPreviewArea.top), 0x000000u);
    EXPECT_EQ(At(120, kPreviewArea.bottom - 1), 0x000000u);

    // The shaped box looks the same whatever the flag; the title-bar box
    // follows its flag.
    lv6::WindowSkin.enabled = 0;
    lv6::WindowSkin.titleBar = 0;
    Redraw();
    const std::vector<std::uint32_t> shapedOff = Pixels(Rects().shapedBox);
    const std::vector<std::uint32_t> titleOff = Pixels(Rects().titleBarBox);
    // Both flags and a key colour are set with no skin loaded, so a drawing that trusted the flags
    // alone would change the shaped box and fill the swatch.
    lv6::WindowSkin.enabled = 1;
    lv6::WindowSkin.titleBar = 1;
    lv6::WindowSkin.keyColor = kKey;
    Redraw();
    EXPECT_EQ(Pixels(Rects().shapedBox), shapedOff);
    EXPECT_NE(Pixels(Rects().titleBarBox), titleOff);
    // The swatch stays an empty frame.
    const Rect swatch = Rects().keySwatch;
    EXPECT_EQ(At(swatch.left, swatch.top + 5), 0x000000u);
    EXPECT_NE(At(swatch.left + 10, swatch.top + 10), kKeyPixel);
}

TEST_F(PaletteWindowTest, AShapedSkinFillsTheSwatchAndDimsTheTitleBarBox) {
    LoadSkin(64, 48);
    lv6::WindowSkin.keyColor = kKey;
    struct Case {
        std::uint8_t enabled, titleBar;
    };
    // Results are kept in case order, and the checks after the loop index them: 0 and 1 are
    // unshaped, 2 and 3 shaped, with the title-bar flag off then on in each pair.
    std::vector<std::vector<std::uint32_t>> shaped, title;
    for (const Case& c : {Case{0, 0}, Case{0, 1}, Case{1, 0}, Case{1, 1}}) {
        lv6::WindowSkin.enabled = c.enabled;
        lv6::WindowSkin.titleBar = c.titleBar;
        Redraw();
        const Rect swatch = Rects().keySwatch;
        // The swatch takes the key colour exactly when the skin is shaped, while its black frame
        // is there in all four cases.
        EXPECT_EQ(At(swatch.left + 10, swatch.top + 10) == kKeyPixel, c.enabled == 1) << int(c.enabled);
        EXPECT_EQ(At(swatch.left, swatch.top + 10), 0x000000u);
        shaped.push_back(Pixels(Rects().shapedBox));
        title.push_back(Pixels(Rects().titleBarBox));
    }
    // Not shaped: the title-bar box shows its flag; shaped: dimmed either
    // way, and unlike both of its own states.
    EXPECT_NE(title[0], title[1]);
    EXPECT_EQ(title[2], title[3]);
    EXPECT_NE(title[2], title[0]);
    EXPECT_NE(title[2], title[1]);
    // The shaped box shows the flag of a loaded skin.
    EXPECT_NE(shaped[0], shaped[2]);
    // The title-bar flag must leave the shaped box's look alone.
    EXPECT_EQ(shaped[0], shaped[1]);
}

TEST_F(PaletteWindowTest, ASkinWhoseMediaWasDeletedIsClearedByOneDrawing) {
    LoadSkin(400, 200);
    Redraw();
    ASSERT_EQ(Rects().preview, MakeRect(20, 187, 231, 292));
    // The media gone: the last one of the list.
    --TheScenario.LastMediaIndex;
    // Shortening the list leaves the skin itself loaded; it is this drawing that finds the media
    // missing and clears the skin.
    Redraw();
    EXPECT_FALSE(lv6::HasWindowSkin());
    EXPECT_EQ(lv6::GetWindowSkinMediaId(), lv6::kNoId);
    EXPECT_FALSE(lv6::IsWindowSkinEnabled());
    // The preview of that same drawing is the empty area, with no picture.
    EXPECT_EQ(Rects().preview, kPreviewArea);
    EXPECT_EQ(At(120, kPreviewArea.top), 0x000000u);
    // This point was inside the old picture, which covered rows 187 to 292, so blue here would be
    // a leftover of it.
    EXPECT_NE(At(120, 240), kSkinBlue);
}

TEST_F(PaletteWindowTest, TheSceneButtonShowsOnlyWithAScenario) {
    Redraw();
    const std::vector<std::uint32_t> shown = Pixels(Rects().sceneButton);
    // The flag is changed without closing anything, so the drawing alone decides whether the
    // button shows. Setting it back must give the very same pixels.
    lv6::DocumentOpen = 0;
    Redraw();
    const std::vector<std::uint32_t> hidden = Pixels(Rects().sceneButton);
    EXPECT_NE(shown, hidden);
    lv6::DocumentOpen = 1;
    Redraw();
    EXPECT_EQ(Pixels(Rects().sceneButton), shown);
    // The size fields show the settings' scene size.
    const std::vector<std::uint32_t> width640 = Pixels(Rects().widthField);
    // The digits are not read; a new width has to change the field's pixels.
    PlayerSettings.Set(settings::DocumentWidth, std::int16_t{1024});
    Redraw();
    EXPECT_NE(Pixels(Rects().widthField), width640);
}

TEST_F(PaletteWindowTest, TheSkinPopupOffersTheImagesAndLoadsOrClearsTheSkin) {
    // The sound is added between the two images, so menu items and media indexes do not line up:
    // item 3 is Blue, the second image, while a plain count over the media would land on Tune.
    const std::uint16_t red = AddPicture("Red", 40, 30, kSkinRed);
    AddPicture("Tune", 0, 0, 0, lv6::kMediaSound);
    const std::uint16_t blue = AddPicture("Blue", 30, 60, kSkinBlue);
    tbx::ScriptedPopupMenus menus;
    tbx::ScopedPopupMenuBackend useMenus(menus);

    // The third item: the second image.
    menus.QueueChoice(3);
    // Cleared after the media are added, so the 1 checked below comes from the press.
    TheScenario.ScenarioChanged = 0;
    Press(Rects().skinMenu);
    ASSERT_EQ(menus.requests.size(), 1u);
    EXPECT_EQ(menus.requests[0].entries, lv6::PalettePopupItems({"None", "Red", "Blue"}));
    ASSERT_TRUE(lv6::HasWindowSkin());
    EXPECT_EQ(lv6::GetWindowSkinMediaId(), blue);
    EXPECT_EQ(TheScenario.ScenarioChanged, 1);
    // The palette was redrawn with it: the tall picture centred.
    EXPECT_EQ(Rects().preview, lv6::FitSkinPreview(kPreviewArea, MakeRect(0, 0, 30, 60)));
    // The 30 x 60 picture is fitted to 65 x 130 and spans columns 93 to 158, so column 125 is
    // inside it. The wider red one covers this point as well.
    EXPECT_EQ(At(125, 240), kSkinBlue);

    // Dismissed: nothing changes.
    Press(Rects().skinMenu);
    // No choice was queued for this press, which the scripted menus treat as a dismissal. It still
    // counts as a request, hence four at the end.
    EXPECT_EQ(lv6::GetWindowSkinMediaId(), blue);

    menus.QueueChoice(2);
    Press(Rects().skinMenu);
    EXPECT_EQ(lv6::GetWindowSkinMediaId(), red);
    EXPECT_EQ(At(125, 240), kSkinRed);

    // Undone by None: the skin cleared, the preview empty.
    menus.QueueChoice(1);
    Press(Rects().skinMenu);
    EXPECT_FALSE(lv6::HasWindowSkin());
    EXPECT_EQ(lv6::GetWindowSkinMediaId(), lv6::kNoId);
    EXPECT_EQ(Rects().preview, kPreviewArea);
    EXPECT_NE(At(125, 240), kSkinRed);
    EXPECT_EQ(menus.requests.size(), 4u);
}

TEST_F(PaletteWindowTest, TheBoxesFlipTheirFlagsUnlessDimmed) {
    // Without a skin the shaped box is dimmed and takes no press.
    lv6::WindowSkin.titleBar = 1;
    Redraw();
    // The handler is called directly to see its return value, which a posted press does not give.
    // A tbx::Point takes the vertical coordinate first.
    EXPECT_FALSE(lv6::PaletteWindowSectionMouseDown(tbx::Point{static_cast<std::int16_t>(Rects().shapedBox.top + 5),
                                                               static_cast<std::int16_t>(Rects().shapedBox.left + 5)}));
    EXPECT_FALSE(lv6::IsWindowSkinEnabled());

    LoadSkin(64, 48);
    Redraw();
    // Loading the skin may not count here, so the changed flag is cleared before the first press.
    TheScenario.ScenarioChanged = 0;
    // The title bar off and on again.
    Press(Rects().titleBarBox);
    EXPECT_FALSE(lv6::HasWindowTitleBar());
    EXPECT_EQ(TheScenario.ScenarioChanged, 1);
    Press(Rects().titleBarBox);
    EXPECT_TRUE(lv6::HasWindowTitleBar());

    // Shaped: the title-bar box is dimmed and keeps its flag.
    const std::vector<std::uint32_t> unshaped = Pixels(Rects().shapedBox);
    Press(Rects().shapedBox);
    EXPECT_TRUE(lv6::IsWindowSkinEnabled());
    EXPECT_NE(Pixels(Rects().shapedBox), unshaped);
    // The flag is on when the skin becomes shaped, so a press wrongly accepted by the dimmed box
    // would turn it off.
    Press(Rects().titleBarBox);
    EXPECT_TRUE(lv6::HasWindowTitleBar());
    // Undone.
    Press(Rects().shapedBox);
    EXPECT_FALSE(lv6::IsWindowSkinEnabled());
    EXPECT_EQ(Pixels(Rects().shapedBox), unshaped);
}

TEST_F(PaletteWindowTest, TheSizeFieldsTheSwatchAndTheSceneButtonDoNothing) {
    LoadSkin(64, 48);
    lv6::WindowSkin.enabled = 1;
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend useBoxes(boxes);
    tbx::ScriptedPopupMenus menus;
    tbx::ScopedPopupMenuBackend useMenus(menus);
    // An answer is waiting, so a size field that did open an edit box would be caught by the
    // request list and by the width becoming 800.
    boxes.QueueAnswer("800", tbx::EditBoxEnding::Return);
    Redraw();
    TheScenario.ScenarioChanged = 0;
    // The list copies the rectangles, so redraws during the loop cannot move the points being
    // tried.
    for (const Rect& r : {Rects().widthField, Rects().heightField, Rects().keySwatch, Rects().sceneButton,
                          Rects().previewArea}) {
        const tbx::Point at{static_cast<std::int16_t>(r.top + 5), static_cast<std::int16_t>(r.left + 5)};
        EXPECT_FALSE(lv6::PaletteWindowSectionMouseDown(at));
        // The direct call aims 5 pixels in from the corner and this press at the centre, so the
        // preview area is tried both beside the fitted picture and on it.
        Press(r);
    }
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_TRUE(menus.requests.empty());
    // The values from SetUp must survive all the presses.
    EXPECT_EQ(PlayerSettings.Get(settings::DocumentWidth), 640);
    EXPECT_EQ(PlayerSettings.Get(settings::DocumentHeight), 480);
    EXPECT_TRUE(lv6::IsWindowSkinEnabled());
    EXPECT_EQ(TheScenario.ScenarioChanged, 0);
}

}  // namespace
}  // namespace palette_window_test
