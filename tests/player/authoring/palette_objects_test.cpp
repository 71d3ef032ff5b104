// Section 0 of the palette: the values the selected objects share, as the
// gatherers walk them (the first difference stops the walk, none and mixed
// answered as each field says), the ink names, the blend percentage, the
// layout drawn in the palette window, and a press on each kind of control
// changing every selected object through one undo snapshot each; an object
// whose path was edited still drawn and hit when the palette, Undo, Redo
// or another screen shown rebuild the screen's shapes.
#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/palette/section_objects.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/scene_window.h"
#include "player/authoring/stage/stage_input.h"
#include "player/model/interface_resources.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/skin_controls.h"
#include "player/model/scenario.h"
#include "player/model/snapshot_files.h"
#include "player/shell/editor_frame.h"
#include "player/shell/load_progress.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/user.h"
#include "support/player/colour_distance.h"
#include "support/player/scenario_fixture.h"

namespace palette_objects_test {
namespace {

using lv6::ObjectListAt;
using lv6::ObjectRecord;
using lv6::Palette;
using lv6::PlayerSettings;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

// What a numeric field holds when the selected objects give it no common value, or when none is
// selected.
constexpr std::int16_t kNone = lv6::kNoCommonValue;

using palettefix::At;
// Packs the high byte of each 16-bit channel into 0xRRGGBB, the form the pixel checks compare
// with: red 0xAA00, green 0xBB00, blue 0xCC00 gives 0xAABBCC.
std::uint32_t Rgb(const tbx::RGBColor& c) {
    return (static_cast<std::uint32_t>(c.red >> 8) << 16) | (static_cast<std::uint32_t>(c.green >> 8) << 8) |
           static_cast<std::uint32_t>(c.blue >> 8);
}

using CountingUser = palettefix::PaletteUser;

// The fixture of all the cases: a screen with objects whose selection the case decides, a second
// screen for objects that must be left out, and helpers that open the palette and press its
// controls through real window messages.
class PaletteObjectsTest : public palettefix::PaletteFrameTest {
protected:
    // A fatal failure in the base's set-up only returns from that function, so it is asked for
    // here before its screen is used. The editor's screen is set after the second one is added, so
    // that the first is the current one.
    void SetUp() override {
        PaletteFrameTest::SetUp();
        if (HasFatalFailure()) return;
        other_ = lv6::AddScreenRecord(tbx::Rect{}, false)->Id();
        lv6::EditorScreenId = screenId_;
    }
public:
    // An object of the screen (or of another) at the rectangle, selected
    // or not; its index (public: the cases' set-ups call it).
    std::int16_t AddObject(const Rect& bounds, bool selected = true, std::uint16_t screen = 0xFFFF) {
        // 0xFFFF, the default, stands for the fixture's own screen.
        ObjectRecord* object = lv6::AddObjectRecord(screen == 0xFFFF ? static_cast<std::uint16_t>(screenId_) : screen,
                                                    bounds, false, false);
        EXPECT_NE(object, nullptr);
        // Takes the new record to be the last of the list, so the index is the count less one.
        const auto index = static_cast<std::int16_t>(lv6::ObjectListCount() - 1);
        // A new object takes the selection: the flags are set afterwards.
        selection_.push_back(selected);
        // Sets the flag of every object, not just the new one, because adding an object changes
        // the selection of the earlier ones. The entries of selection_ go by list index, so a case
        // that empties the object list must clear selection_ too, or the two fall out of step.
        for (std::size_t i = 0; i < selection_.size(); ++i)
            ObjectListAt(static_cast<std::int16_t>(i)).SetSelected(selection_[i] ? 1 : 0);
        return index;
    }
    // Id of the second screen: its objects can be selected, but must not count for the palette,
    // and showing it makes the stage leave the first screen.
    std::uint16_t other_ = 0;

protected:
    // Adds a path of three points whose middle one has kind 3 and whose ends have kind 1, which is
    // enough for the section to count it as curved. Answers kNoId if no record could be added.
    static std::uint16_t CurvedPath(std::uint16_t steps) {
        lv6::PathRecord* path = lv6::AddPathRecord();
        if (!path) return lv6::kNoId;
        // This is the index of the last point, not the number of points: 2 makes room for points 0
        // to 2.
        path->SetLastPoint(2);
        for (int i = 0; i <= 2; ++i) {
            path->SetPoint(i, 10.0f * i, 5.0f);
            path->SetPointKind(i, i == 1 ? 3 : 1);
        }
        path->SetSegmentSteps(steps);
        return path->Id();
    }
    // Opens the palette by its menu command and handles the messages that follow, so that the
    // layout and the port can be read on return. The ASSERT ends only this helper, not the test
    // that called it.
    void OpenPalette() {
        lv6::DocumentOpen = 1;
        lv6::EditorCommand(lv6::kMenuPalette);
        Drain();
        ASSERT_NE(Palette().port, nullptr);
    }
    // The model's own undo file in place of the recorder.
    void UseUndo() {
        // Tests that call RestoreUndoSnapshot and look at the objects afterwards call this first,
        // so that the snapshots really are kept and brought back.
        lv6::SetModelLists(nullptr);
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
    }
    // The point is built with the vertical coordinate first: the rectangle from 35, 206 to 125,
    // 224 gives v 215 and h 80.
    static tbx::Point Centre(const Rect& r) {
        return tbx::Point{static_cast<std::int16_t>((r.top + r.bottom) / 2),
                          static_cast<std::int16_t>((r.left + r.right) / 2)};
    }
    // A press on the control as the window gets it.
    void Press(const Rect& control) {
        // The layout counts rows from the top of the palette's content while a mouse message
        // counts them from the top of the window, so the scroll is taken off. Posting and draining
        // sends the press the whole way through the window's message handling.
        const tbx::Point at = Centre(control);
        tbx::PostHostMessage(Window(), tbx::WM_LBUTTONDOWN, 0x0001,
                             tbx::MakeLParam(at.h, at.v - Palette().scroll));
        Drain();
    }
    // Both give references to the section's live state, so a value copied before a redraw or a
    // press can be out of date after it.
    static const lv6::PaletteObjectLayout& Layout() { return lv6::PaletteObjectSection().layout; }
    static const lv6::PaletteObjectValues& Values() { return lv6::PaletteObjectSection().values; }

    // Declared before the scope that installs it: members are built in this order and destroyed in
    // reverse, so the backend outlives its use.
    CountingUser user_;
    tbx::ScopedUserBackend useUser_{user_};
    // The wanted selection flag of each object, by its index in the object list.
    std::vector<bool> selection_;
};

// Every case builds its objects from an empty list, has the values gathered without a palette
// window open, and checks the answers.
TEST_F(PaletteObjectsTest, TheGatherersWalkTheSelectedObjectsOfTheScreenAndStopAtTheFirstDifference) {
    struct Case {
        const char* what;
        // Sets the objects up; the answers are checked against `want`.
        std::function<void(PaletteObjectsTest&)> make;
        std::function<void(const lv6::PaletteObjectValues&)> want;
    };
    const std::vector<Case> cases = {
        {"nothing selected", [](PaletteObjectsTest& t) { t.AddObject(MakeRect(1, 2, 3, 4), false); },
         [](const lv6::PaletteObjectValues& v) {
             EXPECT_EQ(v.name, "");
             // With nothing selected, each numeric field answers the no-value mark instead of 0,
             // which would be a real position or blend.
             for (const std::int16_t n : {v.left, v.top, v.width, v.height, v.rotation, v.frame, v.blend, v.ink,
                                          v.layer, v.cursor})
                 EXPECT_EQ(n, kNone);
             EXPECT_EQ(v.transparent + v.locked + v.inSequence + v.hidden + v.autoReset + v.onEveryScreen, 0);
             // Active is the one flag that answers on with nothing selected; the six summed above
             // are all off.
             EXPECT_EQ(v.active, 1);
             EXPECT_EQ(v.pathSteps, 0);
             EXPECT_EQ(v.backColor, lv6::ThemeColor(9));
             EXPECT_EQ(v.foreColor, lv6::ThemeColor(8));
             EXPECT_EQ(lv6::InkMessageEntry(v.ink), 1);
         }},
        {"left 10 and 10, top 5 and 7",
         [](PaletteObjectsTest& t) {
             t.AddObject(MakeRect(10, 5, 30, 25));
             t.AddObject(MakeRect(10, 7, 30, 27));
         },
         [](const lv6::PaletteObjectValues& v) {
             // Both lefts are 10 and both sizes agree, 30 - 10 wide and 25 - 5 or 27 - 7 high, so
             // these are shown; the tops 5 and 7 differ and give no value.
             EXPECT_EQ(v.left, 10);
             EXPECT_EQ(v.top, kNone);
             EXPECT_EQ(v.width, 20);
             EXPECT_EQ(v.height, 20);
             // Two names: the field shows neither.
             EXPECT_EQ(v.name, "");
         }},
        {"one selected among others: its name",
         [](PaletteObjectsTest& t) {
             t.AddObject(MakeRect(0, 0, 5, 5), false);
             ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetName("Door");
             t.AddObject(MakeRect(0, 0, 5, 5), false);
         },
         [](const lv6::PaletteObjectValues& v) { EXPECT_EQ(v.name, "Door"); }},
        {"two selected sharing a name, one of another screen named otherwise",
         [](PaletteObjectsTest& t) {
             ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetName("Twin");
             // Placed between the twins, so that a walk which did not pass over the other screen's
             // object would meet a differing name and show none.
             ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5), true, t.other_)).SetName("Other");
             ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetName("Twin");
         },
         [](const lv6::PaletteObjectValues& v) { EXPECT_EQ(v.name, "Twin"); }},
        {"inks 32 and 33, layers and cursors differ",
         [](PaletteObjectsTest& t) {
             ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetInk(32);
             ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetInk(33);
             ObjectListAt(0).SetCursor(4);
             ObjectListAt(1).SetLayer(static_cast<std::uint16_t>(lv6::AddLayer()));
         },
         [](const lv6::PaletteObjectValues& v) {
             // Inks, layers and cursors that differ answer 1, not kNone. The ink entry is then the
             // one of ink 1, which is 3, and not the entry 1 that no value gives.
             EXPECT_EQ(v.ink, 1);
             EXPECT_EQ(lv6::InkMessageEntry(v.ink), 3);
             EXPECT_EQ(v.layer, 1);
             EXPECT_EQ(v.cursor, 1);
         }},
        {"transparent off then on", [](PaletteObjectsTest& t) {
             // Mixed flags are tried in both orders, here and in the next case: the answer must be
             // off whether the first or the last object is the one switched on.
             t.AddObject(MakeRect(0, 0, 5, 5));
             ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetTransparent(1);
         },
         [](const lv6::PaletteObjectValues& v) { EXPECT_EQ(v.transparent, 0); }},
        {"transparent on then off", [](PaletteObjectsTest& t) {
             ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetTransparent(1);
             t.AddObject(MakeRect(0, 0, 5, 5));
         },
         [](const lv6::PaletteObjectValues& v) { EXPECT_EQ(v.transparent, 0); }},
        {"both transparent, both hidden, active mixed", [](PaletteObjectsTest& t) {
             // The flags set to 1 agree on both objects, while active takes k and so is 0 on the
             // first and 1 on the second.
             for (int k = 0; k < 2; ++k) {
                 ObjectRecord& o = ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5)));
                 o.SetTransparent(1);
                 o.SetHidden(1);
                 o.SetEditorFlag(1);
                 o.SetActive(static_cast<std::uint8_t>(k));
             }
         },
         [](const lv6::PaletteObjectValues& v) {
             EXPECT_EQ(v.transparent, 1);
             EXPECT_EQ(v.hidden, 1);
             EXPECT_EQ(v.locked, 1);
             // Mixed active answers 0, unlike the empty selection, which answers 1.
             EXPECT_EQ(v.active, 0);
         }},
        {"blend 255", [](PaletteObjectsTest& t) { ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetBlend(255); },
         [](const lv6::PaletteObjectValues& v) { EXPECT_EQ(v.blend, 100); }},
        {"blend 0", [](PaletteObjectsTest& t) { ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetBlend(0); },
         [](const lv6::PaletteObjectValues& v) { EXPECT_EQ(v.blend, 0); }},
        {"blend 128", [](PaletteObjectsTest& t) { ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetBlend(128); },
         [](const lv6::PaletteObjectValues& v) { EXPECT_EQ(v.blend, 50); }},
        {"one curved path", [](PaletteObjectsTest& t) {
             ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetVertexPathId(CurvedPath(17));
         },
         [](const lv6::PaletteObjectValues& v) {
             // One curved path makes room for the steps slider: 330 rows and 37 more are 367.
             EXPECT_EQ(v.pathSteps, 17);
             EXPECT_EQ(lv6::GetPaletteObjectSectionHeight(), 367);
         }},
        {"two curved paths", [](PaletteObjectsTest& t) {
             ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetVertexPathId(CurvedPath(17));
             ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetVertexPathId(CurvedPath(9));
         },
         [](const lv6::PaletteObjectValues& v) {
             // With two curved paths the steps of the first stay in the values, but the section
             // keeps its plain height, as it has no slider to show.
             EXPECT_EQ(v.pathSteps, 17);
             EXPECT_EQ(lv6::GetPaletteObjectSectionHeight(), 330);
         }},
        {"kind 1 with another", [](PaletteObjectsTest& t) {
             // The first object is on every screen and the second is not, so the common answer has
             // to be off.
             ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetGlobal(1);
             t.AddObject(MakeRect(0, 0, 5, 5));
         },
         [](const lv6::PaletteObjectValues& v) { EXPECT_EQ(v.onEveryScreen, 0); }},
        {"kind 1 alone", [](PaletteObjectsTest& t) { ObjectListAt(t.AddObject(MakeRect(0, 0, 5, 5))).SetGlobal(1); },
         [](const lv6::PaletteObjectValues& v) { EXPECT_EQ(v.onEveryScreen, 1); }},
        {"colours of the last, another screen and a hidden layer left out",
         [](PaletteObjectsTest& t) {
             // The two objects that count share their bounds but not their colours, since colours
             // are answered by the last object walked and do not become mixed.
             ObjectRecord& first = ObjectListAt(t.AddObject(MakeRect(10, 10, 20, 20)));
             first.SetBackColor(tbx::RGBColor{0x1111, 0x2222, 0x3333});
             ObjectRecord& last = ObjectListAt(t.AddObject(MakeRect(10, 10, 20, 20)));
             last.SetBackColor(tbx::RGBColor{0xAA00, 0xBB00, 0xCC00});
             last.SetForeColor(tbx::RGBColor{0x0100, 0x0200, 0x0300});
             // Differ in every way, selected, but not on the screen.
             ObjectRecord& elsewhere = ObjectListAt(t.AddObject(MakeRect(90, 90, 99, 99), true, t.other_));
             // Black, as are the colours of the object on the hidden layer: had either been
             // walked, the last colour would be black and the left edge would have no common
             // value.
             elsewhere.SetBackColor(tbx::RGBColor{});
             const std::int16_t hidden = lv6::AddLayer();
             lv6::LayerListAt(hidden).SetVisible(0);
             ObjectRecord& onHidden = ObjectListAt(t.AddObject(MakeRect(80, 80, 99, 99)));
             onHidden.SetLayer(static_cast<std::uint16_t>(hidden));
             onHidden.SetBackColor(tbx::RGBColor{});
         },
         [](const lv6::PaletteObjectValues& v) {
             EXPECT_EQ(v.left, 10);
             EXPECT_EQ(v.width, 10);
             EXPECT_EQ(v.backColor, (tbx::RGBColor{0xAA00, 0xBB00, 0xCC00}));
             EXPECT_EQ(v.foreColor, (tbx::RGBColor{0x0100, 0x0200, 0x0300}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Objects, layers and the flags kept beside them all start afresh, so that a layer added
        // or hidden by one case cannot change the next. Clearing selection_ belongs with emptying
        // the list, as AddObject goes through both by the same index.
        lv6::DisposeObjectList();
        lv6::InitObjectList(true);
        lv6::InitLayerList();
        selection_.clear();
        c.make(*this);
        // The cases change the records directly, so the values have to be gathered again before
        // they are read.
        EXPECT_TRUE(lv6::RefreshPaletteObjectValues());
        c.want(Values());
    }
}

// The keys go to the stage, not the palette, so the fields can only be right if a move on the
// stage has the palette's values gathered again.
TEST_F(PaletteObjectsTest, ObjectsMovedOnTheStageShowTheirNewPlaceInTheFields) {
    AddObject(MakeRect(10, 20, 60, 50));
    OpenPalette();
    ASSERT_EQ(Values().left, 10);
    ASSERT_EQ(Values().top, 20);
    // With Shift the arrow moves by 10, from 10 to 20; without it, below, by 1, from 20 to 19.
    EXPECT_TRUE(lv6::StageKeyDown({tbx::VK_RIGHT, true}, lv6::kStageShiftKey));
    EXPECT_EQ(Values().left, 20);
    EXPECT_TRUE(lv6::StageKeyDown({tbx::VK_UP, true}, 0));
    EXPECT_EQ(Values().top, 19);
    // Still 60 - 10: a move shifts both edges and leaves the size alone.
    EXPECT_EQ(Values().width, 50);
}

TEST_F(PaletteObjectsTest, InksNameTheirEntryAndEachEntryGivesItsInkBack) {
    struct Case {
        std::int16_t ink;
        std::int32_t entry;
    };
    // The last four have no entry of their own and fall back to entry 1: ink 0, which entry 1
    // gives back, and 2, 36 and the no-value mark, which cannot be got back from it.
    for (const Case& c : {Case{1, 3}, Case{3, 2}, Case{4, 4}, Case{5, 6}, Case{7, 5}, Case{32, 7}, Case{33, 11},
                          Case{34, 10}, Case{35, 13}, Case{37, 8}, Case{38, 12}, Case{39, 9}, Case{0, 1}, Case{2, 1},
                          Case{36, 1}, Case{kNone, 1}}) {
        // The stream adds the ink to the failure text, as all the rows share this one line.
        EXPECT_EQ(lv6::InkMessageEntry(c.ink), c.entry) << c.ink;
        // The popup's inverse: entry 1 is ink 0, every other its own ink.
        if (c.entry != 1) {
            EXPECT_EQ(lv6::InkOfMessageEntry(c.entry), c.ink) << c.entry;
        }
    }
    EXPECT_EQ(lv6::InkOfMessageEntry(1), 0);
    // Entries run from 1 to 13, so 0 and 14 lie just outside and answer -1, which is no ink.
    EXPECT_EQ(lv6::InkOfMessageEntry(0), -1);
    EXPECT_EQ(lv6::InkOfMessageEntry(14), -1);

    struct Round {
        double blend;
        std::int32_t percent;
    };
    // Percent is the blend out of 255, rounded: 128 gives 50.2 and so 50, 2 gives 0.78 and so 1, 1
    // gives 0.39 and so 0. The no-value mark has to pass through unscaled, or the field could not
    // tell it from a blend.
    for (const Round& r : {Round{255, 100}, Round{128, 50}, Round{2, 1}, Round{1, 0}, Round{0, 0}, Round{kNone, kNone}})
        EXPECT_EQ(lv6::BlendToPercent(r.blend), r.percent) << r.blend;
    // Halves go away from zero on both sides, so -0.5 gives -1 and not 0; anything short of a half
    // goes to the nearer number.
    EXPECT_EQ(lv6::RoundHalfAway(0.5), 1);
    EXPECT_EQ(lv6::RoundHalfAway(-0.5), -1);
    EXPECT_EQ(lv6::RoundHalfAway(-1.4), -1);
}

TEST_F(PaletteObjectsTest, TheSectionDrawsTheForeSwatchOverTheBackOneAndTheSliderOnlyForOneCurvedPath) {
    const std::int16_t a = AddObject(MakeRect(10, 10, 60, 40));
    // Pure blue over pure red, so that a single pixel tells which swatch lies on top.
    ObjectListAt(a).SetBackColor(tbx::RGBColor{0xFF00, 0, 0});
    ObjectListAt(a).SetForeColor(tbx::RGBColor{0, 0, 0xFF00});
    OpenPalette();
    const Rect section = lv6::GetPaletteSectionRect(0, true);
    EXPECT_EQ(section, MakeRect(0, 0, 246, 330));
    EXPECT_EQ(Layout().inkMenu, MakeRect(35, 206, 125, 224));
    EXPECT_EQ(Layout().cursorMenu, MakeRect(35, 298, 236, 316));
    const tbx::PixMap* pixels = Palette().port->pixMap;
    // The overlap is the fore swatch's; the back swatch shows below right.
    EXPECT_EQ(At(pixels, 50, 158), 0x0000FF);
    // A point past the fore swatch's lower right corner, where only the back one reaches.
    EXPECT_EQ(At(pixels, 60, 168), 0xFF0000);
    EXPECT_EQ(At(pixels, 40, 148), 0x0000FF);
    // Their frames are black.
    EXPECT_EQ(At(pixels, 35, 150), 0x000000);
    EXPECT_EQ(At(pixels, 64, 170), 0x000000);

    // One curved path: 37 rows more, the slider drawn at T+335.
    ObjectListAt(a).SetVertexPathId(CurvedPath(40));
    // The path was set on the record itself, so nothing has told the palette: the redraw makes the
    // section lay itself out again and the window grow.
    lv6::RedrawPaletteRect(Rect{}, 1);
    EXPECT_EQ(lv6::GetPaletteSectionRect(0, true), MakeRect(0, 0, 246, 367));
    EXPECT_EQ(Layout().stepsSlider, MakeRect(20, 335, 226, 355));
    // The window grew: its port has new pixels.
    pixels = Palette().port->pixMap;
    // The track's groove, left of the thumb at 40 of 1..100.
    EXPECT_LE(lv6test::ColourDistance(At(pixels, 30, 345), Rgb(lv6::ThemeColor(6))), 8);
    // The thumb at 40: (171 - its width) × 39 / 99 right of the track's left.
    const int thumb = 20 + (171 - lv6::SkinCellWidth(lv6::kSkinSlider)) * 39 / 99 + 4;
    // Only has to differ clearly from the groove, so the check holds without knowing the skin's
    // exact colours.
    EXPECT_GT(lv6test::ColourDistance(At(pixels, thumb, 345), Rgb(lv6::ThemeColor(6))), 20);

    // Closed: only the header, the layout still kept.
    Palette().sectionOpen[0] = 0;
    lv6::RedrawPaletteRect(Rect{}, 1);
    EXPECT_NE(At(Palette().offscreen.pixMap(), 50, 158), 0x0000FF);
    // The toggle's rectangle is still in the layout, so the refusal must come from the section
    // being closed and not from a missing rectangle.
    EXPECT_FALSE(lv6::PaletteObjectSectionMouseDown(Centre(Layout().hiddenToggle)));
}

// Runs each control through the same steps: press, check the two selected objects and the one that
// is not, then undo. As every case is taken back, the next one starts from the same objects.
TEST_F(PaletteObjectsTest, APressOnEachKindOfControlChangesEverySelectedObjectAndUndoTakesItBack) {
    UseUndo();
    const std::int16_t a = AddObject(MakeRect(10, 10, 60, 40));
    const std::int16_t b = AddObject(MakeRect(100, 20, 130, 50));
    // Not selected: it shows that a press leaves such an object alone.
    const std::int16_t c = AddObject(MakeRect(0, 0, 5, 5), false);
    const std::int16_t layer = lv6::AddLayer();
    lv6::LayerListAt(layer).SetName("Front");
    OpenPalette();
    tbx::ScriptedPopupMenus popups;
    tbx::ScopedPopupMenuBackend usePopups(popups);
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend useBoxes(boxes);

    struct Case {
        const char* what;
        std::function<void()> script;  // queues the person's answer
        // A function and not a rectangle, so that the layout is read at the moment of the press.
        std::function<Rect()> control;
        std::function<std::int32_t(const ObjectRecord&)> read;
        // The value before is checked on the first object only: in the left case the second one
        // starts at 100, not at 10, yet both must end at 30.
        std::int32_t before, after;
    };
    // Ink entry 11 stands for ink 33, and a blend of 50 % is 127.5 of 255, rounded to 128, one
    // above the 127 the objects start with.
    const std::vector<Case> cases = {
        {"ink popup, entry 11", [&] { popups.QueueChoice(11); }, [] { return Layout().inkMenu; },
         [](const ObjectRecord& o) { return o.Ink(); }, 0, 33},
        {"layer popup", [&] { popups.QueueChoice(layer); }, [] { return Layout().layerMenu; },
         [](const ObjectRecord& o) { return o.Layer(); }, 1, layer},
        {"cursor popup, entry 2", [&] { popups.QueueChoice(2); }, [] { return Layout().cursorMenu; },
         [](const ObjectRecord& o) { return o.Cursor(); }, 1, 2},
        {"hidden toggle", [] {}, [] { return Layout().hiddenToggle; },
         [](const ObjectRecord& o) { return o.Hidden(); }, 0, 1},
        {"locked toggle", [] {}, [] { return Layout().lockedToggle; },
         [](const ObjectRecord& o) { return o.EditorFlag(); }, 0, 1},
        {"inactive toggle", [] {}, [] { return Layout().inactiveToggle; },
         [](const ObjectRecord& o) { return o.Active(); }, 1, 0},
        {"transparent box", [] {}, [] { return Layout().transparentBox; },
         [](const ObjectRecord& o) { return o.Transparent(); }, 0, 1},
        {"auto-reset box", [] {}, [] { return Layout().autoResetBox; },
         [](const ObjectRecord& o) { return o.AutoReset(); }, 0, 1},
        {"left field: both moved to 30", [&] { boxes.QueueAnswer("30", tbx::EditBoxEnding::Return); },
         [] { return Layout().leftField; }, [](const ObjectRecord& o) { return o.Bounds().left; }, 10, 30},
        {"blend field, 50 %", [&] { boxes.QueueAnswer("50", tbx::EditBoxEnding::Return); },
         [] { return Layout().blendField; }, [](const ObjectRecord& o) { return o.Blend(); }, 127, 128},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Rect aBefore = ObjectListAt(a).Bounds();
        const Rect bBefore = ObjectListAt(b).Bounds();
        const std::int32_t cBefore = k.read(ObjectListAt(c));
        EXPECT_EQ(k.read(ObjectListAt(a)), k.before);
        k.script();
        // Counted just before the press, so that the difference is what this one control added.
        const int snapshots = lv6::UndoSnapshotCount();
        // Cleared so that the check after the press sees a change made by this press and not by an
        // earlier case.
        TheScenario.ScenarioChanged = 0;
        Press(k.control());
        EXPECT_EQ(k.read(ObjectListAt(a)), k.after);
        EXPECT_EQ(k.read(ObjectListAt(b)), k.after);
        EXPECT_EQ(k.read(ObjectListAt(c)), cBefore);
        EXPECT_NE(TheScenario.ScenarioChanged, 0);
        // One snapshot of the object list: one undo takes both back.
        EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + 1);
        // A single restore must bring back both objects. The checks read the case's own value as
        // well as the bounds, which only the left field changes.
        lv6::RestoreUndoSnapshot();
        EXPECT_EQ(ObjectListAt(a).Bounds(), aBefore);
        EXPECT_EQ(ObjectListAt(b).Bounds(), bBefore);
        EXPECT_NE(k.read(ObjectListAt(a)), k.after);
        EXPECT_NE(k.read(ObjectListAt(b)), k.after);
    }
    // The left move kept each object's width.
    EXPECT_EQ(ObjectListAt(b).Bounds(), MakeRect(100, 20, 130, 50));
    // Nothing left in either queue means that each popup and each field really asked for its
    // answer.
    EXPECT_TRUE(popups.choices.empty());
    EXPECT_TRUE(boxes.answers.empty());
    // The ink popup offered the thirteen inks of list 100.
    ASSERT_FALSE(popups.requests.empty());
    // The first request is the ink popup's, as its case runs first. Its entries are counted from 0
    // here, so index 10 is entry 11.
    ASSERT_EQ(popups.requests.front().entries.size(), 13u);
    EXPECT_EQ(popups.requests.front().entries[10].text, lv6::GetMessageText(11, 100));
}

// One object goes through all of this in order, so later steps build on earlier ones: the width
// stays 70, and the path keeps the 40 steps it is given here until the slider is tried.
TEST_F(PaletteObjectsTest, FieldsRefuseWhatIsNoValueTheNameIsTheFirstsAndTheStepsAreThePaths) {
    UseUndo();
    const std::int16_t a = AddObject(MakeRect(10, 10, 60, 40));
    ObjectListAt(a).SetVertexPathId(CurvedPath(40));
    OpenPalette();
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend useBoxes(boxes);
    tbx::ScriptedPopupMenus popups;
    tbx::ScopedPopupMenuBackend usePopups(popups);

    // Not a number, out of range: kept, a beep each; cancelled: kept quietly.
    struct Typed {
        std::string text;
        tbx::EditBoxEnding ending;
        int beeps;
    };
    // A width of 0 is refused like a text that is no number. Escape drops even a good 70, without
    // a beep because the answer was not wrong.
    for (const Typed& t : {Typed{"abc", tbx::EditBoxEnding::Return, 1}, Typed{"0", tbx::EditBoxEnding::Return, 1},
                           Typed{"70", tbx::EditBoxEnding::Escape, 0}}) {
        SCOPED_TRACE(t.text);
        user_.beeps = 0;
        boxes.QueueAnswer(t.text, t.ending);
        Press(Layout().widthField);
        EXPECT_EQ(ObjectListAt(a).Bounds(), MakeRect(10, 10, 60, 40));
        EXPECT_EQ(user_.beeps, t.beeps);
    }
    // The width box started from the shown value, right-aligned over the field.
    ASSERT_FALSE(boxes.requests.empty());
    // The width of 10 to 60. This is the third box, so the refused answers before it left no trace
    // in the shown value.
    EXPECT_EQ(boxes.requests.back().text, "50");
    EXPECT_EQ(boxes.requests.back().rect, Layout().widthField);
    // Tab takes the answer as Return does. The left edge stays, so the right one goes to 10 + 70 =
    // 80.
    boxes.QueueAnswer("70", tbx::EditBoxEnding::Tab);
    Press(Layout().widthField);
    EXPECT_EQ(ObjectListAt(a).Bounds(), MakeRect(10, 10, 80, 40));
    EXPECT_EQ(Values().width, 70);

    // A name, made unique as the model makes every name.
    const std::int16_t b = AddObject(MakeRect(0, 0, 5, 5), false);
    ObjectListAt(b).SetName("Taken");
    boxes.QueueAnswer("Taken", tbx::EditBoxEnding::Return);
    Press(Layout().nameField);
    EXPECT_NE(std::string(ObjectListAt(a).Name()), "Taken");
    // Found at position 0, that is, the name begins with the typed text; with the check above,
    // something must have been added to it.
    EXPECT_EQ(std::string(ObjectListAt(a).Name()).rfind("Taken", 0), 0u);
    lv6::RestoreUndoSnapshot();
    EXPECT_NE(std::string(ObjectListAt(a).Name()).rfind("Taken", 0), 0u);
    // Its box takes only what a name keeps, so that it shows what the name
    // becomes; what a box let through anyway is left out with a beep.
    user_.beeps = 0;
    // Five characters are dropped and the byte 0xE9 is kept, for one beep in all and not one for
    // each character.
    boxes.QueueAnswer("Tile%&'(-\xE9", tbx::EditBoxEnding::Return);
    Press(Layout().nameField);
    EXPECT_EQ(std::string(ObjectListAt(a).Name()), "Tile\xE9");
    EXPECT_EQ(user_.beeps, 1);
    // Must hold before the filter is called below: calling an empty std::function throws.
    ASSERT_TRUE(boxes.requests.back().takes);
    const auto& takes = boxes.requests.back().takes;
    for (const unsigned char c : {'%', '&', '\'', '(', '-', '.', '#'}) EXPECT_FALSE(takes(c)) << c;
    // The loop variable is unsigned because a plain char holding 0xE9 may be negative.
    for (const unsigned char c : {'T', 'e', '7', '_', ' ', '\xE9', '\xE7'}) EXPECT_TRUE(takes(c)) << c;

    // The slider's field and its track set the path's steps; one undo each.
    const std::int16_t path = lv6::PathIndexFromId(ObjectListAt(a).VertexPathId());
    const Rect slider = Layout().stepsSlider;
    boxes.QueueAnswer("12", tbx::EditBoxEnding::Return);
    // The right 30 columns of the slider: their centre falls 15 from its right edge, on the number
    // field and not on the track.
    Press(MakeRect(slider.right - 30, slider.top, slider.right, slider.bottom));
    EXPECT_EQ(lv6::PathListAt(path).SegmentSteps(), 12);
    // A rectangle one column wide puts the press on the track's left end, which is the lowest
    // value, 1.
    Press(MakeRect(slider.left, slider.top, slider.left + 1, slider.bottom));
    EXPECT_EQ(lv6::PathListAt(path).SegmentSteps(), 1);
    // Two changes, two snapshots: the first undo goes from 1 back to the typed 12, the second to
    // the 40 the path began with.
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(lv6::PathListAt(path).SegmentSteps(), 12);
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(lv6::PathListAt(path).SegmentSteps(), 40);

    // A media with alpha dims the transparent box: a press changes nothing.
    if (!lv6::HasMediaBlock()) lv6::InitMediaList();
    // Moves the last index on and takes that record, which is cleared before its fields are set so
    // that nothing from an earlier use stays in it.
    lv6::MediaRecord& media = lv6::MediaListAt(++TheScenario.LastMediaIndex);
    media.Clear();
    media.SetId(7);
    media.SetUseAlpha(1);
    ObjectListAt(a).SetMediaId(7);
    EXPECT_TRUE(lv6::AnySelectedMediaUsesAlpha());
    Press(Layout().transparentBox);
    // The same press turns the flag on in the test above, where no media has alpha.
    EXPECT_EQ(ObjectListAt(a).Transparent(), 0);
    // A media id that names no media does not dim it.
    ObjectListAt(a).SetMediaId(8);
    EXPECT_FALSE(lv6::AnySelectedMediaUsesAlpha());

    // The controls without an action take no press and change nothing.
    const int snapshots = lv6::UndoSnapshotCount();
    // Answering false says that the section did not take the press; the snapshot count shows that
    // nothing was saved for undo either.
    for (const Rect& r : {Layout().sizeToggle, Layout().sequenceToggle, Layout().everyScreenToggle, Layout().frameMark})
        EXPECT_FALSE(lv6::PaletteObjectSectionMouseDown(Centre(r)));
    EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots);
    // Nothing selected: no popup shown.
    ObjectListAt(a).SetSelected(0);
    // The press falls on the ink menu, which does open a popup when an object is selected, so only
    // the empty selection can be the reason for the refusal.
    EXPECT_FALSE(lv6::PaletteObjectSectionMouseDown(Centre(Layout().inkMenu)));
    EXPECT_TRUE(popups.requests.empty());
}

// The editor's loop leaves no port current between two messages: a window
// other than the stage that rebuilt the objects' shapes made an edited
// path's figure empty, its object neither drawn nor hit.
TEST_F(PaletteObjectsTest, AnObjectWhosePathWasEditedStaysDrawnAndHitWhenAnotherObjectChanges) {
    UseUndo();
    constexpr std::uint32_t kSocketRgb = 0x1A2D47, kLampRgb = 0x7CD86A;
    const auto wide = [](std::uint32_t rgb) {
        // Multiplying by 257 repeats the byte in both halves, 0x1A becoming 0x1A1A, so the high
        // byte gives the very same colour back.
        const auto channel = [rgb](int shift) { return static_cast<std::uint16_t>(((rgb >> shift) & 0xFF) * 257); };
        return tbx::RGBColor{channel(16), channel(8), channel(0)};
    };
    // The socket lies under the lamp with the same bounds. If the lamp loses its figure, the
    // socket's colour shows and the socket is hit, so the checks can tell the two apart.
    const std::int16_t socket = AddObject(MakeRect(60, 300, 100, 340), false);
    const std::int16_t lamp = AddObject(MakeRect(60, 300, 100, 340));
    // Clear of the other two, it is the object that changes, so what happens to the lamp comes
    // only from the shapes being rebuilt.
    const std::int16_t tile = AddObject(MakeRect(60, 140, 120, 200), false);
    for (const auto& [object, rgb] : {std::pair{socket, kSocketRgb}, std::pair{lamp, kLampRgb}}) {
        ObjectListAt(object).SetBackColor(wide(rgb));
        // Starts without a path, so that a path found on the lamp later can only come from the
        // path editing.
        ObjectListAt(object).SetVertexPathId(lv6::kNoId);
    }
    // The model's undo refreshes the real windows.
    lv6::InstallPlayerShellServices();
    // Puts the fixture's recorder back when the test ends, also when an ASSERT returns early, as a
    // destructor runs on every way out.
    struct Back {
        lv6test::SeamRecorder& seams;
        ~Back() { lv6::SetPlayerShell(&seams); }
    } back{seams};
    lv6::ShowScreenInSceneWindow(screenId_, false);
    OpenPalette();
    // Its top-right corner 10 to the right, as a drag of its square leaves it.
    lv6::EditorCommand(lv6::kMenuEditPath);
    ASSERT_TRUE(lv6::IsEditingPath());
    // Keeps the state from before the change, so it has to come before the point is moved.
    lv6::PushPathEditState();
    // Point 1 is the corner at 100, 300; the right edge now slants from 110 at the top to 100 at
    // row 340.
    lv6::PathEditing().edit.path.SetPoint(1, 110, 300);
    // Escape ends the path editing, and the assertion after it shows that the edited path now
    // belongs to the lamp.
    ASSERT_TRUE(lv6::EditorKeyDown({tbx::VK_ESCAPE, false}, 0));
    ASSERT_NE(ObjectListAt(lamp).VertexPathId(), lv6::kNoId);
    // With only the tile selected, the palette's field moves the tile alone.
    for (const std::int16_t i : {socket, lamp, tile}) ObjectListAt(i).SetSelected(i == tile ? 1 : 0);
    // The flags were set on the records directly, so the palette has to be told before its field
    // is used.
    lv6::UpdatePaletteSelection();
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend useBoxes(boxes);

    struct Route {
        const char* what;
        std::function<void()> act;
        int tileLeft;
    };
    // The routes run in order on the same objects, each from where the last one ended: the tile's
    // left goes from 60 to 100, back to 60, to 100 again, and stays there.
    const Route routes[] = {
        {"the palette's X field",
         [&] {
             boxes.QueueAnswer("100", tbx::EditBoxEnding::Return);
             Press(Layout().leftField);
         },
         100},
        {"Edit > Undo", [] { lv6::EditorCommand(lv6::kMenuUndo); }, 60},
        {"Edit > Redo", [] { lv6::EditorCommand(lv6::kMenuRedo); }, 100},
        {"another screen shown, then this one again",
         [&] {
             lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(other_), false);
             lv6::ShowScreenInSceneWindow(screenId_, false);
         },
         100},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        // Done for each route, since the one before may have left a port current and the shapes
        // would then not be rebuilt under the loop's conditions.
        tbx::SetPort(nullptr);
        route.act();
        // Shows that the route did its work; otherwise an unchanged stage would pass the checks
        // below.
        EXPECT_EQ(ObjectListAt(tile).Bounds().left, route.tileLeft);
        // Drawn over the socket, away from its frame and tags, and what a
        // click there selects.
        for (const tbx::Point inside : {tbx::Point{310, 72}, tbx::Point{316, 80}, tbx::Point{302, 105}}) {
            // The points are written row first. The last one, row 302 and column 105, lies right
            // of the old edge at 100 but inside the slanted one, which is at 109.5 there, so it
            // needs the edited figure and not just the lamp's bounds.
            const std::uint32_t seen = At(lv6::EditStage().stage.pixMap(), inside.h, inside.v);
            EXPECT_LE(lv6test::ColourDistance(seen, kLampRgb), 8) << std::hex << seen << " at " << inside.h;
            // Hit testing is asked for the same points as the pixels, since an object could be
            // drawn and yet not be found by a click.
            EXPECT_EQ(lv6::StageObjectAt(inside), lamp) << inside.h;
        }
    }
}

}  // namespace
}  // namespace palette_objects_test
