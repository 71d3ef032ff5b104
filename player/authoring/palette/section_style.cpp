/*
 * Shows one text style of the scenario's style list and turns presses on its controls into edits
 * of that style. The index in g_style picks the style, and ShownPaletteStyle turns it into a
 * record or null for drawing and input alike. A press renews the layout, then goes to the
 * new-style button, the style menu or, if a style is shown, StylePress. Edits of an existing style
 * pass through ChangeStyle, which takes an undo snapshot, applies the change and reports it.
 * RefreshPaletteStyleSelection points the index at the style of a selected text object.
 */
#include "player/authoring/palette/section_style.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/palette_input.h"
#include "player/model/interface_drawing.h"
#include "player/model/message_table.h"
#include "player/model/number_text.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/skin_controls.h"
#include "player/model/snapshot_files.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace section_style_impl {
namespace {

PaletteStyleState g_style;

// Toggles and check boxes.
constexpr std::int16_t kOn = 2;
constexpr std::int16_t kOff = 0;
constexpr std::int16_t kDimmed = 4;
// DrawTextInRect's colour argument for captions: theme colour 53.
constexpr std::int16_t kRightAligned = 2;
constexpr std::int16_t kNoIcon = -1;
constexpr std::int16_t kMenuMarkIcon = 105;
// Entry i is drawn in layout rectangle tools[i], so the two arrays have to stay the same length.
constexpr std::array<std::int16_t, 7> kToolIcons{112, 113, 114, 115, 116, 117, 101};
// The name field keeps what the record holds, its terminator aside.
constexpr std::size_t kNameLength = StyleRecord::kNameSize - 1;

std::int16_t StateOf(bool on) { return on ? kOn : kOff; }

std::string Text(std::int16_t entry) { return GetMessageText(entry, kPaletteStyleTextList); }

// Right-aligned from L+5 to 5 pixels left of the control, on its rows.
void Caption(const Rect& control, std::int16_t entry) {
    const Rect section = GetPaletteSectionRect(kPaletteStyleSection, true);
    const Rect r = tbx::MakeRect(section.left + 5, control.top, control.left - 5, control.bottom);
    DrawTextInRect(0, &r, kRightAligned, Text(entry), 0, 0, kPaletteCaptionColour);
}

void DrawSwatch(const Rect& r, const StyleRecord* style) {
    tbx::ForeColor(tbx::blackColor);
    tbx::FrameRect(&r);
    Rect inside = r;
    tbx::InsetRect(&inside, 2, 2);
    if (style) {
        const RGBColor colour = style->Color();
        tbx::RGBBackColor(&colour);
    }
    // A missing style leaves the swatch empty.
    tbx::EraseRect(&inside);
    // Later drawing counts on a white background, so the style's colour must not stay set.
    tbx::BackColor(tbx::whiteColor);
}

void DrawControls(const StyleRecord* style) {
    const PaletteStyleLayout& l = g_style.layout;
    const std::string name = style ? style->Name() : std::string();
    DrawGroupBox(&l.frameBox, "");
    DrawGroupBox(&l.styleBox, Text(1));
    DrawSkinIconButton(&l.newStyle, 0, 69);
    // Dimmed for the first style of the list as well as when no style is shown.
    DrawSkinIconButton(&l.deleteStyle, style && g_style.styleIndex != 0 ? 0 : kDimmed, 70);
    DrawSkinPopupMenu(&l.styleMenu, name);
    DrawSkinIconCentered(kMenuMarkIcon, l.styleMark);
    DrawValueField(&l.nameField, name, Text(2), 0, kNoIcon);
    DrawSkinPopupMenu(&l.fontMenu, style ? style->FontName() : std::string());
    Caption(l.fontMenu, 3);
    DrawSkinToggle(&l.antiAliasing, StateOf(style && style->AntiAliased()), Text(4), 0);
    DrawValueField(&l.sizeField, style ? IntegerToText(style->Size()) : std::string(), "", 0, kNoIcon);
    Caption(l.sizeField, 5);
    DrawSkinIconCentered(kMenuMarkIcon, l.sizeMark);
    DrawSkinIconToggle(&l.bold, StateOf(style && style->Bold()), 109);
    DrawSkinIconToggle(&l.italic, StateOf(style && style->Italic()), 110);
    DrawSkinIconToggle(&l.underline, StateOf(style && style->Underline()), 111);
    DrawSwatch(l.swatch, style);
    Caption(l.swatch, 6);
    DrawSkinToggle(&l.objectColour, StateOf(style && style->ObjectColor()), Text(7), 0);
    // Alignment is stored as 0 left, 1 centre and -1 right, so no more than one of the three is
    // lit.
    DrawSkinIconToggle(&l.alignLeft, StateOf(style && style->Alignment() == 0), 106);
    DrawSkinIconToggle(&l.alignCentre, StateOf(style && style->Alignment() == 1), 107);
    DrawSkinIconToggle(&l.alignRight, StateOf(style && style->Alignment() == -1), 108);
    DrawGroupBox(&l.toolsBox, Text(9));
    for (std::size_t i = 0; i < kToolIcons.size(); ++i) DrawSkinIconButton(&l.tools[i], 0, kToolIcons[i]);
}

// --- Input -----------------------------------------------------------------

// The change made to the style shown, after a snapshot of the styles.
template <typename Change>
void ChangeStyle(Change change) {
    // The snapshot comes first so that it holds the styles as they were. The record is looked up
    // afterwards, and PaletteChanged runs even if there is none to change. Callers that can meet
    // an unchanged value test for it beforehand, which keeps empty steps out of undo.
    ModelLists().SaveUndoSnapshot(kSnapshotStyles, 0);
    StyleRecord* style = ShownPaletteStyle();
    if (style) change(*style);
    PaletteChanged();
}

// A style of a name nobody has: entry 8 and the first free number from the
// new count up (scripts find styles by name).
void AddStyle() {
    const std::string base = Text(8);
    // The last index is one below the count, so adding 2 gives the count after the addition: with
    // three styles the last index is 2 and the search starts at 4, going on to 5 if that name is
    // taken.
    std::int32_t number = TheScenario.StyleListLastIndex + 2;
    std::string name = base + IntegerToText(number);
    while (StyleIdFromName(name) != kNoId) name = base + IntegerToText(++number);
    ModelLists().SaveUndoSnapshot(kSnapshotStyles, 0);
    if (!NewStyle(name)) {
        tbx::User().Beep();
        return;
    }
    // Relies on the new record being the last in the list, so the index is read after NewStyle has
    // run. When NewStyle fails, the style shown stays as it was.
    g_style.styleIndex = TheScenario.StyleListLastIndex;
    PaletteChanged();
}

void ChooseStyle() {
    std::vector<std::string> names;
    // Names go in by list order, so popup entry n stands for index n - 1: choosing entry 3 shows
    // index 2. An answer of 0 or less picks nothing.
    for (std::int16_t i = 0; i <= TheScenario.StyleListLastIndex; ++i) names.push_back(StyleListAt(i).Name());
    const int chosen = PalettePopup(g_style.layout.styleMenu, PalettePopupItems(names));
    if (chosen <= 0) return;
    // Only what is shown changes.
    g_style.styleIndex = static_cast<std::int16_t>(chosen - 1);
    RedrawPaletteRect(Rect{}, 1);
}

void ChooseFont(const StyleRecord& shown) {
    const std::vector<std::string> fonts(kPaletteStyleFonts.begin(), kPaletteStyleFonts.end());
    const int chosen = PalettePopup(g_style.layout.fontMenu, PalettePopupItems(fonts));
    if (chosen <= 0) return;
    const std::string font = fonts[static_cast<std::size_t>(chosen - 1)];
    // The popup ran a loop of its own: the style is looked up again.
    const StyleRecord* style = ShownPaletteStyle();
    // Comparing addresses makes sure the choice lands on the style the popup was opened for; if
    // another one is shown by now, the choice is dropped. Picking the font already set ends here
    // too, without a snapshot.
    if (!style || &shown != style || font == style->FontName()) return;
    ChangeStyle([&](StyleRecord& s) { s.SetFontName(font); });
}

// Name characters only, as NewStyle keeps them; an empty name or another
// style's is refused.
void TypeName(const StyleRecord& shown) {
    const std::optional<std::string> typed = PaletteEditText(g_style.layout.nameField, shown.Name(), kNameLength, true);
    if (!typed) return;
    const StyleRecord* style = ShownPaletteStyle();
    if (!style || &shown != style) return;
    std::string name = *typed;
    // Cleaning and cutting come before the comparisons, so that the name tested is the one to be
    // stored. Otherwise two long names differing only past the limit could pass as distinct.
    CleanStyleName(name);
    if (name.size() > kNameLength) name.resize(kNameLength);
    if (name == style->Name()) return;
    const std::uint16_t owner = StyleIdFromName(name);
    // A lookup that finds this very style is no clash; only another style's id refuses the name.
    if (name.empty() || (owner != kNoId && owner != style->Id())) {
        tbx::User().Beep();
        return;
    }
    ChangeStyle([&](StyleRecord& s) { s.SetName(name); });
}

void TypeSize(const StyleRecord& shown) {
    const std::optional<double> typed =
        PaletteEditNumber(g_style.layout.sizeField, shown.Size(), kPaletteStyleMinSize, kPaletteStyleMaxSize);
    if (!typed) return;
    const StyleRecord* style = ShownPaletteStyle();
    if (!style || &shown != style) return;
    // Rounded to the nearest whole size: 12.5 becomes 13, while 12.4 becomes 12 and changes
    // nothing if the style already has 12.
    const auto size = static_cast<std::uint16_t>(std::lround(*typed));
    if (size == style->Size()) return;
    ChangeStyle([&](StyleRecord& s) { s.SetSize(size); });
}

void SetAlignment(const StyleRecord& style, std::int16_t alignment) {
    if (style.Alignment() == alignment) return;
    ChangeStyle([&](StyleRecord& s) { s.SetAlignment(alignment); });
}

// A flag of the style flipped: the record's getter and setter.
template <typename Get, typename Set>
void Flip(Get get, Set set) {
    // Both arguments are member pointers of StyleRecord. The flag is read from the record
    // ChangeStyle has just looked up; a nonzero value turns to 0, and zero to 1.
    ChangeStyle([&](StyleRecord& s) { (s.*set)(static_cast<std::uint8_t>((s.*get)() ? 0 : 1)); });
}

// The controls bound to the style shown; false for a point on none.
bool StylePress(tbx::Point at, const StyleRecord& style) {
    const PaletteStyleLayout& l = g_style.layout;
    const auto in = [&](const Rect& r) { return tbx::PtInRect(at, r); };
    // The first control containing the point wins, and the answer is true even if its field or
    // popup was cancelled, because the press was still taken.
    if (in(l.nameField)) TypeName(style);
    else if (in(l.fontMenu)) ChooseFont(style);
    else if (in(l.sizeField)) TypeSize(style);
    else if (in(l.bold)) Flip(&StyleRecord::Bold, &StyleRecord::SetBold);
    else if (in(l.italic)) Flip(&StyleRecord::Italic, &StyleRecord::SetItalic);
    else if (in(l.underline)) Flip(&StyleRecord::Underline, &StyleRecord::SetUnderline);
    else if (in(l.alignLeft)) SetAlignment(style, 0);
    else if (in(l.alignCentre)) SetAlignment(style, 1);
    else if (in(l.alignRight)) SetAlignment(style, -1);
    else if (in(l.antiAliasing)) Flip(&StyleRecord::AntiAliased, &StyleRecord::SetAntiAliased);
    else if (in(l.objectColour)) Flip(&StyleRecord::ObjectColor, &StyleRecord::SetObjectColor);
    else return false;
    return true;
}

}  // namespace
}  // namespace section_style_impl

using namespace section_style_impl;

PaletteStyleState& PaletteStyle() { return g_style; }

void ResetPaletteStyleSection() { g_style = PaletteStyleState{}; }

void LayoutPaletteStyleSection(const Rect* section) {
    if (!section) return;
    const int L = section->left;
    const int T = section->top;
    const int R = section->right;
    const int B = section->bottom;
    const auto at = [](int left, int top, int right, int bottom) { return tbx::MakeRect(left, top, right, bottom); };
    PaletteStyleLayout& l = g_style.layout;
    l.frameBox = at(L + 3, T + 14, R - 3, B - 1);
    l.styleBox = at(L + 5, T + 45, R - 5, T + 205);
    l.newStyle = at(L + 10, T + 55, L + 28, T + 73);
    l.deleteStyle = at(L + 31, T + 55, L + 49, T + 73);
    l.styleMenu = at(L + 55, T + 55, R - 30, T + 73);
    l.styleMark = at(R - 30, T + 55, R - 10, T + 75);
    l.nameField = at(L + 55, T + 80, R - 30, T + 100);
    l.fontMenu = at(L + 55, T + 105, R - 30, T + 123);
    l.bold = at(L + 55, T + 130, L + 73, T + 148);
    l.italic = at(L + 75, T + 130, L + 93, T + 148);
    l.underline = at(L + 95, T + 130, L + 113, T + 148);
    l.alignLeft = at(L + 118, T + 130, L + 136, T + 148);
    l.alignCentre = at(L + 138, T + 130, L + 156, T + 148);
    l.alignRight = at(L + 158, T + 130, L + 176, T + 148);
    l.sizeField = at(L + 55, T + 153, L + 85, T + 173);
    l.sizeMark = at(L + 85, T + 153, L + 103, T + 173);
    l.antiAliasing = at(L + 110, T + 155, R - 10, T + 171);
    l.swatch = at(L + 55, T + 176, L + 85, T + 196);
    l.objectColour = at(L + 110, T + 178, R - 10, T + 194);
    l.toolsBox = at(L + 5, T + 220, R - 5, T + 260);
    // Buttons 20 wide start every 25 pixels: the seventh, i = 6, runs from L + 165 to L + 185.
    for (std::size_t i = 0; i < l.tools.size(); ++i) {
        const int left = L + 15 + 25 * static_cast<int>(i);
        l.tools[i] = at(left, T + 230, left + 20, T + 248);
    }
}

void DrawPaletteStyleSection() {
    const Rect section = GetPaletteSectionRect(kPaletteStyleSection, true);
    LayoutPaletteStyleSection(&section);
    if (IsPaletteSectionOpen(kPaletteStyleSection)) {
        DrawControls(ShownPaletteStyle());
    }
    DrawPaletteSectionHeader(kPaletteStyleSection);
}

void RefreshPaletteStyleSelection() {
    // The sign is tested before the cast below, which would turn -1 into 65535, an id instead of
    // no screen.
    if (!WindowLayer.sceneWindowMade || EditorScreenId < 0) return;
    const std::int16_t object = FirstSelectedObjectOnScreen(static_cast<std::uint16_t>(EditorScreenId));
    if (object < 0) return;
    const ObjectRecord& record = ObjectListAt(object);
    // Only the first selected object counts. If it has no text, the style shown before stays, even
    // when a later selected object has some.
    if (!record.HasText() || record.TextId() == kNoId) return;
    // A text whose string is gone names no style to look for.
    const std::int16_t text = StringIndexFromId(record.TextId());
    if (text < 0) return;
    // The index is stored as it comes; ShownPaletteStyle tests its range on each use, so one that
    // names no style shows empty controls.
    g_style.styleIndex = StyleIndexFromId(StringListAt(text).StyleId());
}

std::int16_t GetPaletteStyleSectionHeight() { return kPaletteStyleSectionHeight; }

bool CanShowPaletteStyleSection() { return true; }

StyleRecord* ShownPaletteStyle() {
    // StyleListAt would answer the last style for an index past the end.
    const std::int16_t index = g_style.styleIndex;
    // With three styles the last index is 2, so 3 and above give null, as do negative values. The
    // list's own count is tested too, and both have to admit the index before the record is
    // fetched.
    if (index < 0 || index > TheScenario.StyleListLastIndex || index >= TheScenario.Styles.Count()) return nullptr;
    return &StyleListAt(g_style.styleIndex);
}

bool PaletteStyleSectionMouseDown(tbx::Point where) {
    if (!IsPaletteSectionOpen(kPaletteStyleSection)) return false;
    const Rect section = GetPaletteSectionRect(kPaletteStyleSection, true);
    if (!tbx::PtInRect(where, section)) return false;
    LayoutPaletteStyleSection(&section);
    const PaletteStyleLayout& l = g_style.layout;
    // New style and the style menu are tested before any style is looked up, so they still work
    // when none is shown; they are the way back from an index that names no style.
    if (tbx::PtInRect(where, l.newStyle)) {
        AddStyle();
        return true;
    }
    if (tbx::PtInRect(where, l.styleMenu) || tbx::PtInRect(where, l.styleMark)) {
        ChooseStyle();
        return true;
    }
    // A missing style leaves its controls off.
    const StyleRecord* style = ShownPaletteStyle();
    return style && StylePress(where, *style);
}

}  // namespace lv6
