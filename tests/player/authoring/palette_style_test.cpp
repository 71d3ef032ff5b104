// The palette's text style section in an open palette window over model
// host windows: the style the selection gives, the controls as the style
// shown draws them (each read back against the same control drawn alone),
// a shown index that names no style drawn empty and off, and one press per
// kind of control through the window, the style changed and undone.
#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/palette/section_style.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/palette_input.h"
#include "player/authoring/stage/scene_window.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/skin_controls.h"
#include "player/model/snapshot_files.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/shell/editor_frame.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"

namespace palette_style_test {
namespace {

using lv6::PaletteStyle;
using lv6::PlayerSettings;
using lv6::StyleListAt;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

constexpr std::uint32_t kMarker = 0xFF00CC00u;

using palettefix::At;

using StyleUser = palettefix::PaletteUser;

// What the section's controls show.
struct Shown {
    std::string name, size;
    int bold, italic, underline, left, centre, right, antiAliased, objectColour, deleteButton;
    std::uint32_t swatch;
    friend bool operator==(const Shown&, const Shown&) = default;
    friend void PrintTo(const Shown& s, std::ostream* os) {
        *os << "name \"" << s.name << "\" size \"" << s.size << "\" faces " << s.bold << s.italic << s.underline
            << " align " << s.left << s.centre << s.right << " boxes " << s.antiAliased << s.objectColour
            << " delete " << s.deleteButton << " swatch " << std::hex << s.swatch << std::dec;
    }
};

class PaletteStyleTest : public palettefix::PaletteFrameTest {
protected:
    void SetUp() override {
        PaletteFrameTest::SetUp();
        if (HasFatalFailure()) return;
        // The controls paint their own background: each reads back alone.
        PlayerSettings.Set(settings::SkinnedControls, std::uint8_t{1});
        // Two styles: "Body" as a new style makes it, "Title" right-aligned.
        lv6::InitStyleList(false);
        for (const char* name : {"Body", "Title"}) {
            std::string text = name;
            ASSERT_NE(lv6::NewStyle(text), nullptr);
        }
        lv6::StyleRecord& title = StyleListAt(1);
        title.SetFontName("Times New Roman");
        title.SetSize(24);
        title.SetAlignment(-1);
        title.SetColor(tbx::RGBColor{0xFFFF, 0, 0});
        title.SetBold(1);
        title.SetAntiAliased(0);
        title.SetObjectColor(0);
    }
    // The palette open with section 1 alone: the section lies at
    // (0, 23, 246, 293), shown from the window's row 23.
    void OpenStyleSection() {
        lv6::DocumentOpen = 1;
        lv6::EditorCommand(lv6::kMenuPalette);
        Drain();
        ASSERT_NE(lv6::Palette().port, nullptr);
        lv6::Palette().sectionOpen = {0, 1, 0, 0, 0, 0};
        Redraw();
        ASSERT_EQ(lv6::GetPaletteSectionRect(1, true), MakeRect(0, 23, 246, 293));
        ASSERT_EQ(lv6::Palette().scroll, 0);
    }
    static void Redraw() { lv6::RedrawPaletteRect(Rect{}, 1); }
    // A press at the centre of a control of the section (offscreen
    // coordinates, the window scrolled to 0).
    void Press(const Rect& control) {
        const int h = (control.left + control.right) / 2;
        const int v = (control.top + control.bottom) / 2;
        const Rect client = tbx::GetHostClientScreenRect(Window());
        user_.pointer = tbx::Point{static_cast<std::int16_t>(client.top + v), static_cast<std::int16_t>(client.left + h)};
        tbx::PostHostMessage(Window(), tbx::WM_LBUTTONDOWN, 0x0001, tbx::MakeLParam(h, v));
        Drain();
    }
    // Snapshots in the undo file of the test folder, taken by the model.
    void UseUndoFile() {
        lv6::SetModelLists(nullptr);
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
    }

    // Whether the palette shows over `area` what `draw` paints there alone.
    static bool Shows(const Rect& area, const std::function<void()>& draw) {
        lv6::Offscreen scratch;
        if (!lv6::NewOffscreen(scratch, lv6::GetPaletteOffscreenBounds(), 32)) return false;
        tbx::FillPixMap(scratch.pixMap(), kMarker);
        tbx::GWorldPtr keptWorld = nullptr;
        tbx::GDHandle keptDevice = nullptr;
        tbx::GetGWorld(&keptWorld, &keptDevice);
        tbx::SetGWorld(scratch.world, nullptr);
        draw();
        tbx::SetGWorld(keptWorld, keptDevice);
        bool same = true;
        for (int v = area.top; v < area.bottom && same; ++v)
            for (int h = area.left; h < area.right && same; ++h)
                same = At(scratch.pixMap(), h, v) == At(lv6::Palette().offscreen.pixMap(), h, v);
        lv6::DisposeOffscreen(scratch);
        return same;
    }
    // An icon toggle or button's state among those given; -1 none.
    static int IconState(const Rect& r, std::int16_t icon, bool button) {
        for (const std::int16_t state : {0, 2, 4}) {
            const bool shows = Shows(r, [&] {
                if (button) lv6::DrawSkinIconButton(&r, state, icon);
                else lv6::DrawSkinIconToggle(&r, state, icon);
            });
            if (shows) return state;
        }
        return -1;
    }
    // A check box's state, read inside its cell (which it paints).
    static int BoxState(const Rect& r, std::int16_t captionEntry) {
        const Rect b = lv6::Interface.skins[lv6::kSkinCheckBox].bounds;
        const Rect cell = MakeRect(r.left + 1, r.top + 1, r.left + lv6::SkinCellWidth(lv6::kSkinCheckBox) - 1,
                                   r.top + (b.bottom - b.top) - 1);
        for (const std::int16_t state : {0, 2}) {
            const std::string caption = lv6::GetMessageText(captionEntry, lv6::kPaletteStyleTextList);
            if (Shows(cell, [&] { lv6::DrawSkinToggle(&r, state, caption, 0); })) return state;
        }
        return -1;
    }
    // Whether a field shows the value (inside its frame).
    static bool FieldShows(const Rect& r, const std::string& value, const std::string& label) {
        Rect inside = r;
        tbx::InsetRect(&inside, 1, 1);
        return Shows(inside, [&] { lv6::DrawValueField(&r, value, label, 0, -1); });
    }

    // What the section's controls show, read from the offscreen; the names
    // and sizes tried are those of the two styles and the empty one.
    static Shown Read() {
        const lv6::PaletteStyleLayout& l = PaletteStyle().layout;
        const std::string label = lv6::GetMessageText(2, lv6::kPaletteStyleTextList);
        Shown s{};
        s.name = "?";
        for (const char* name : {"Body", "Title", ""})
            if (FieldShows(l.nameField, name, label)) s.name = name;
        s.size = "?";
        for (const char* size : {"14", "24", ""})
            if (FieldShows(l.sizeField, size, "")) s.size = size;
        s.bold = IconState(l.bold, 109, false);
        s.italic = IconState(l.italic, 110, false);
        s.underline = IconState(l.underline, 111, false);
        s.left = IconState(l.alignLeft, 106, false);
        s.centre = IconState(l.alignCentre, 107, false);
        s.right = IconState(l.alignRight, 108, false);
        s.antiAliased = BoxState(l.antiAliasing, 4);
        s.objectColour = BoxState(l.objectColour, 7);
        s.deleteButton = IconState(l.deleteStyle, 70, true);
        s.swatch = At(lv6::Palette().offscreen.pixMap(), l.swatch.left + 5, l.swatch.top + 5);
        return s;
    }

    // A selected text object of the screen whose string has the style id.
    std::int16_t AddTextObject(std::uint16_t styleId) {
        lv6::StringRecord* text = lv6::AddStringRecord();
        EXPECT_NE(text, nullptr);
        if (!text) return -1;
        text->SetStyleId(styleId);
        lv6::ObjectRecord* object =
            lv6::AddObjectRecord(static_cast<std::uint16_t>(screenId_), MakeRect(10, 10, 100, 40), false, false);
        EXPECT_NE(object, nullptr);
        if (!object) return -1;
        object->SetHasText(1);
        object->SetTextId(text->Id());
        return static_cast<std::int16_t>(TheScenario.LastObjectIndex);
    }

    StyleUser user_;
    tbx::ScopedUserBackend useUser_{user_};
};

// Body: Arial 14, left, anti-aliased, object colour, black. Title: Times
// 24, right, bold, red.
const Shown kBody{"Body", "14", 0, 0, 0, 2, 0, 0, 2, 2, 4, 0x000000};
const Shown kTitle{"Title", "24", 2, 0, 0, 0, 0, 2, 0, 0, 0, 0xFF0000};
const Shown kEmpty{"", "", 0, 0, 0, 0, 0, 0, 0, 0, 4, 0xFFFFFF};

TEST_F(PaletteStyleTest, TheControlsShowTheStyleAtTheIndexAndNothingForAnIndexThatNamesNone) {
    EXPECT_EQ(lv6::GetPaletteStyleSectionHeight(), lv6::GetPaletteSectionHeight(1));
    EXPECT_TRUE(lv6::CanShowPaletteStyleSection());
    // Before any selection the first style shows, delete dimmed.
    EXPECT_EQ(PaletteStyle().styleIndex, 0);
    OpenStyleSection();
    EXPECT_EQ(Read(), kBody);

    struct Case {
        const char* what;
        std::int16_t index;
        std::int16_t alignment;  // of Title
        Shown shown;
    };
    Shown centred = kTitle;
    centred.centre = 2;
    centred.right = 0;
    // StyleListAt would answer style 0 for -1 and the last one past the
    // end: neither shows.
    const Case cases[] = {
        {"Title, right-aligned: delete live", 1, -1, kTitle},
        {"centred", 1, 1, centred},
        {"no style", -1, -1, kEmpty},
        {"past the end", 2, -1, kEmpty},
        {"back to the first", 0, -1, kBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaletteStyle().styleIndex = c.index;
        StyleListAt(1).SetAlignment(c.alignment);
        Redraw();
        EXPECT_EQ(Read(), c.shown);
    }

    // An empty list, left open: drawn empty.
    lv6::InitStyleList(false);
    PaletteStyle().styleIndex = 0;
    Redraw();
    EXPECT_EQ(Read(), kEmpty);
}

TEST_F(PaletteStyleTest, TheFirstSelectedTextObjectGivesItsStringsStyle) {
    const std::uint16_t titleId = StyleListAt(1).Id();
    const std::int16_t plain =
        lv6::AddObjectRecord(static_cast<std::uint16_t>(screenId_), MakeRect(0, 0, 9, 9), false, false)
            ? TheScenario.LastObjectIndex
            : std::int16_t{-1};
    const std::int16_t title = AddTextObject(titleId);
    const std::int16_t gone = AddTextObject(77);
    ASSERT_GE(plain, 0);
    ASSERT_GE(gone, 0);
    const auto select = [&](std::int16_t only) {
        for (const std::int16_t i : {plain, title, gone}) lv6::ObjectListAt(i).SetSelected(i == only ? 1 : 0);
    };
    // Without the scene window nothing follows.
    lv6::EditorScreenId = screenId_;
    select(title);
    lv6::RefreshPaletteStyleSelection();
    EXPECT_EQ(PaletteStyle().styleIndex, 0);

    lv6::DocumentOpen = 1;
    lv6::ShowScreenInSceneWindow(screenId_, false);
    Drain();
    ASSERT_TRUE(lv6::WindowLayer.sceneWindowMade);
    ASSERT_EQ(lv6::EditorScreenId, screenId_);
    struct Case {
        const char* what;
        std::int16_t selected;  // -1 none
        std::int16_t before, after;
    };
    const Case cases[] = {
        {"a text of Title", title, 0, 1},
        {"nothing selected keeps it", -1, 1, 1},
        {"an object that is no text keeps it", plain, 1, 1},
        {"a text whose style is gone", gone, 1, -1},
        {"Title again", title, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(c.selected);
        PaletteStyle().styleIndex = c.before;
        lv6::RefreshPaletteStyleSelection();
        EXPECT_EQ(PaletteStyle().styleIndex, c.after);
    }
    // A text whose string is gone, or a text id of none: kept.
    select(title);
    for (const std::uint16_t textId : {std::uint16_t{999}, lv6::kNoId}) {
        lv6::ObjectListAt(title).SetTextId(textId);
        PaletteStyle().styleIndex = 0;
        lv6::RefreshPaletteStyleSelection();
        EXPECT_EQ(PaletteStyle().styleIndex, 0) << textId;
    }
    // Selected on another screen: not the current screen's selection.
    lv6::ObjectListAt(title).SetTextId(lv6::ObjectListAt(gone).TextId());
    lv6::ObjectListAt(title).SetOwnerId(999);
    lv6::RefreshPaletteStyleSelection();
    EXPECT_EQ(PaletteStyle().styleIndex, 0);
}

TEST_F(PaletteStyleTest, APressOnEachKindOfControlChangesTheStyleShownAndUndoTakesItBack) {
    UseUndoFile();
    OpenStyleSection();
    tbx::ScriptedPopupMenus menus;
    tbx::ScopedPopupMenuBackend useMenus(menus);
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend useBoxes(boxes);
    const lv6::PaletteStyleLayout& l = PaletteStyle().layout;

    // The style popup lists the styles; choosing one only shows it.
    menus.QueueChoice(2);
    Press(l.styleMenu);
    ASSERT_EQ(menus.requests.size(), 1u);
    EXPECT_EQ(menus.requests[0].entries, lv6::PalettePopupItems({"Body", "Title"}));
    EXPECT_EQ(PaletteStyle().styleIndex, 1);
    EXPECT_EQ(lv6::UndoSnapshotCount(), 0);
    EXPECT_EQ(Read(), kTitle);
    PaletteStyle().styleIndex = 0;

    struct Case {
        const char* what;
        const Rect* control;
        int choice;                // the popup's answer, 0 none
        const char* typed;         // the edit box's text, null none
        std::function<bool()> changed;
        bool read;                 // the change shows in what Read() reads
    };
    // The restore makes the list again: the record is looked up each time.
    const auto body = [] { return StyleListAt(0); };
    const Case cases[] = {
        {"font popup", &l.fontMenu, 3, nullptr, [&] { return body().FontName() == "Courier New"; }, false},
        {"name field", &l.nameField, 0, "Caption!", [&] { return body().Name() == "Caption"; }, true},
        {"size field", &l.sizeField, 0, "18", [&] { return body().Size() == 18; }, true},
        {"bold toggle", &l.bold, 0, nullptr, [&] { return body().Bold() == 1; }, true},
        {"italic toggle", &l.italic, 0, nullptr, [&] { return body().Italic() == 1; }, true},
        {"underline toggle", &l.underline, 0, nullptr, [&] { return body().Underline() == 1; }, true},
        {"align centre", &l.alignCentre, 0, nullptr, [&] { return body().Alignment() == 1; }, true},
        {"align right", &l.alignRight, 0, nullptr, [&] { return body().Alignment() == -1; }, true},
        {"anti-aliasing box", &l.antiAliasing, 0, nullptr, [&] { return body().AntiAliased() == 0; }, true},
        {"object-colour box", &l.objectColour, 0, nullptr, [&] { return body().ObjectColor() == 0; }, true},
    };
    const lv6::StyleRecord before = body();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.choice) menus.QueueChoice(c.choice);
        if (c.typed) boxes.QueueAnswer(c.typed, tbx::EditBoxEnding::Return);
        TheScenario.ScenarioChanged = 0;
        Press(*c.control);
        EXPECT_TRUE(c.changed());
        EXPECT_EQ(lv6::UndoSnapshotCount(), 1);
        EXPECT_NE(TheScenario.ScenarioChanged, 0);
        if (c.read) {
            EXPECT_NE(Read(), kBody);
        }
        lv6::RestoreUndoSnapshot();
        EXPECT_EQ(body().bytes, before.bytes);
        EXPECT_EQ(lv6::UndoSnapshotCount(), 0);
        // The restore redrew the palette.
        EXPECT_EQ(Read(), kBody);
    }
    // Only for the "!" the name's box does not take.
    EXPECT_EQ(user_.beeps, 1);
    // The font popup offers the three fonts.
    EXPECT_EQ(menus.requests.back().entries, lv6::PalettePopupItems({"Arial", "Times New Roman", "Courier New"}));

    // The new-style button: a style of a free name, shown; undone.
    Press(l.newStyle);
    ASSERT_EQ(TheScenario.StyleListLastIndex, 2);
    EXPECT_EQ(StyleListAt(2).Name(), "Style 3");
    EXPECT_EQ(PaletteStyle().styleIndex, 2);
    EXPECT_EQ(Read().deleteButton, 0);
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(TheScenario.StyleListLastIndex, 1);
}

TEST_F(PaletteStyleTest, RefusedValuesAndControlsWithoutActionLeaveTheStyleAlone) {
    UseUndoFile();
    OpenStyleSection();
    tbx::ScriptedPopupMenus menus;
    tbx::ScopedPopupMenuBackend useMenus(menus);
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend useBoxes(boxes);
    const lv6::PaletteStyleLayout& l = PaletteStyle().layout;
    const lv6::StyleRecord before = StyleListAt(0);

    struct Case {
        const char* what;
        const Rect* control;
        const char* typed;  // null: no box expected
        int beeps;
    };
    const Case cases[] = {
        {"a size that is no number", &l.sizeField, "big", 1},
        {"a size of 0", &l.sizeField, "0", 1},
        {"a size past the range", &l.sizeField, "1000", 1},
        {"another style's name", &l.nameField, "title", 1},
        // Refused in the box, then as an empty name.
        {"a name of no name characters", &l.nameField, "!!", 2},
        {"the same size", &l.sizeField, "14", 0},
        {"the alignment it has", &l.alignLeft, nullptr, 0},
        {"delete style", &l.deleteStyle, nullptr, 0},
        {"colour swatch", &l.swatch, nullptr, 0},
        {"size menu mark", &l.sizeMark, nullptr, 0},
        {"first text tool", &l.tools[0], nullptr, 0},
        {"last text tool", &l.tools[6], nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user_.beeps = 0;
        const std::size_t asked = boxes.requests.size();
        if (c.typed) boxes.QueueAnswer(c.typed, tbx::EditBoxEnding::Return);
        Press(*c.control);
        EXPECT_EQ(boxes.requests.size(), asked + (c.typed ? 1u : 0u));
        EXPECT_EQ(StyleListAt(0).bytes, before.bytes);
        EXPECT_EQ(user_.beeps, c.beeps);
        EXPECT_EQ(lv6::UndoSnapshotCount(), 0);
    }
    // The field's box shows the size, over the field as the window shows it.
    ASSERT_FALSE(boxes.requests.empty());
    EXPECT_EQ(boxes.requests[0].text, "14");
    EXPECT_EQ(boxes.requests[0].rect, l.sizeField);
    EXPECT_TRUE(menus.requests.empty());

    // With no style shown its controls are off; the style popup and the
    // new-style button still answer.
    PaletteStyle().styleIndex = -1;
    Redraw();
    for (const Rect* control : {&l.bold, &l.alignRight, &l.antiAliasing, &l.fontMenu, &l.nameField})
        Press(*control);
    EXPECT_EQ(StyleListAt(0).bytes, before.bytes);
    EXPECT_EQ(lv6::UndoSnapshotCount(), 0);
    EXPECT_TRUE(menus.requests.empty());
    menus.QueueChoice(1);
    Press(l.styleMark);
    EXPECT_EQ(PaletteStyle().styleIndex, 0);
}

}  // namespace
}  // namespace palette_style_test
