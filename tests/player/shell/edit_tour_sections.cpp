// The "sections" mode of player_edit_tour (edit_tour_modes.h), on a plain
// scenario of two picture objects, a text object and more layers than the
// layer list shows: a click on the first picture and a shift-click on the
// second (edit_sections_selected.png), Windows > Inspector palette showing
// what they share in section 0 (edit_sections_palette.png), and the ink
// menu pressed, its fourth ink chosen in the popup as a person does, both
// objects drawn with it (edit_sections_ink.png); section 1 opened by its
// header (edit_sections_style.png) and the text object clicked, its style
// shown there (edit_sections_text.png); then sections 3, 4 and 5, each
// opened by its header and brought into view by the palette's scroll bar,
// its thumb dragged to the bar's end (edit_sections_screen.png,
// edit_sections_commands.png, edit_sections_window.png), with the layer
// list's lower arrow pressed between the first two until its rows move
// (edit_sections_layers.png); what the test needs goes to
// edit_sections.txt.

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <string>
#include <vector>

#include "player/authoring/palette/icon_lists.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/section_objects.h"
#include "player/authoring/palette/section_screen.h"
#include "player/authoring/palette/section_style.h"
#include "player/authoring/palette/section_variables.h"
#include "player/authoring/palette/section_window.h"
#include "player/model/interface_resources.h"
#include "player/model/layers.h"
#include "player/model/message_table.h"
#include "player/model/rects.h"
#include "player/model/skin_controls.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/pixels.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::sections_tour {
namespace {

enum class SectionsShot { Selected, Palette, Ink, Style, Text, Screen, Layers, Commands, Window, Done };
const char* const kSectionsShotNames[] = {"selected", "palette", "ink",      "style", "text",
                                          "screen",   "layers",  "commands", "window"};
// The text object's id (the two pictures are kFirstId and kSecondId); the
// ink chosen, by its entry of list 100.
constexpr std::uint16_t kTextId = 3;
// The text's style is the scenario's second; the first is shown before.
constexpr std::int16_t kTextStyleIndex = 1;
// The command palette's cells whose icons the test looks for: the first,
// the first row's last, the fourth row's first and the last.
constexpr int kMarkedIcons[] = {0, 9, 30, 39};
constexpr std::int16_t kChosenInk = 4;
constexpr std::int32_t kChosenInkEntry = 4;

struct SectionsTour : TourBase {
    SectionsShot shot = SectionsShot::Selected;
    PopupAnswer popup;
};

bool BothInked() {
    const lv6::ObjectRecord* first = ObjectOf(kFirstId);
    const lv6::ObjectRecord* second = ObjectOf(kSecondId);
    return first && second && first->Ink() == kChosenInk && second->Ink() == kChosenInk;
}

bool OnlyTextSelected() {
    const lv6::ObjectRecord* first = ObjectOf(kFirstId);
    const lv6::ObjectRecord* second = ObjectOf(kSecondId);
    const lv6::ObjectRecord* text = ObjectOf(kTextId);
    return first && second && text && !first->Selected() && !second->Selected() && text->Selected();
}

// Offscreen point (h, row) shows this colour on the screen.
lv6test::Mark PaletteColourMark(int h, int row, QRgb rgb) {
    const tbx::Rect client = PaletteClient();
    return {client.left + h, client.top + row - lv6::Palette().scroll, rgb, 6, false};
}

std::int32_t PaletteScrollMax() { return lv6::GetScrollerMax(lv6::Palette().scrollBar); }

// The section opened by its header's click, then the palette's scroll bar
// thumb dragged onto its lower arrow, which shows the palette's last rows:
// the open section above the headers below it. True once there.
bool ScrolledToEnd(SectionsTour& tour, int section) {
    if (!tour.input.Done() || !lv6::IsPaletteSectionOpen(section) || !tour.drag.Done()) return false;
    if (lv6::Palette().scroll == PaletteScrollMax()) return true;
    const std::int16_t bar = lv6::ScrollerIndexFromId(lv6::Palette().scrollBar);
    tbx::Rect thumb, arrow;
    lv6::GetScrollerThumbRect(bar, &thumb);
    lv6::GetScrollerSecondArrowRect(bar, &arrow);
    const tbx::Rect client = PaletteClient();
    const QPoint from(client.left + (thumb.left + thumb.right) / 2, client.top + (thumb.top + thumb.bottom) / 2);
    const int dv = client.top + (arrow.top + arrow.bottom) / 2 - from.y();
    tour.drag.Start(from.x(), from.y(), Moves(from, 0, dv), [&tour] { return InOwnLoop(tour); },
                    [] { return lv6::Palette().scroll == PaletteScrollMax(); });
    tour.rest.Restart();
    return false;
}

tbx::Point CentreOf(const tbx::Rect& r) {
    return {static_cast<std::int16_t>((r.top + r.bottom) / 2), static_cast<std::int16_t>((r.left + r.right) / 2)};
}

// Section 1 drawn for the style at `index`: its name field, font menu,
// face and alignment toggles on the screen as the port holds them.
bool StyleShown(const QImage& screen, std::int16_t index) {
    if (!PalettePainted() || !lv6::IsPaletteSectionOpen(lv6::kPaletteStyleSection) ||
        lv6::PaletteStyle().styleIndex != index)
        return false;
    const lv6::PaletteStyleLayout& l = lv6::PaletteStyle().layout;
    std::vector<lv6test::Mark> marks;
    for (const tbx::Rect* r : {&l.nameField, &l.fontMenu, &l.bold, &l.alignLeft, &l.alignCentre, &l.alignRight}) {
        marks.push_back(PaletteMark(r->left + 3, r->top + 3));
        marks.push_back(PaletteMark(CentreOf(*r).h, CentreOf(*r).v));
    }
    for (const lv6test::Mark& m : HeaderMarks(lv6::GetPaletteSectionRect(2, false).top)) marks.push_back(m);
    return lv6test::Shows(screen, marks);
}

// Section 3: the screen's colour in its swatch, its layer list's first
// row and the next header below it.
bool ScreenSectionShown(const QImage& screen) {
    if (!PalettePainted()) return false;
    const lv6::ScreenSectionState& s = lv6::ScreenSection();
    const tbx::Point swatch = CentreOf(s.colourSwatch);
    std::vector<lv6test::Mark> marks = {PaletteColourMark(swatch.h, swatch.v, RgbOf(s.screenColour))};
    for (int h = s.layerList.left + 50; h < s.layerList.left + 120; h += 7)
        marks.push_back(PaletteMark(h, s.layerList.top + 11));
    for (const lv6test::Mark& m : HeaderMarks(lv6::GetPaletteSectionRect(4, false).top)) marks.push_back(m);
    return lv6test::Shows(screen, marks);
}

// Where the command palette's cell k shows the pixel of its icon that
// stands out most from a grey backdrop, coloured or dark (offscreen h,
// row), and that pixel's colour, read from the icon sheet, the sheet's
// clear key (the cell's corner) left out; false for a cell without an icon
// or an icon of pale greys only. The cells are those of the palette grid:
// 22 x 20 from 8 in and 10 down the group box, the icon centred.
bool CommandIconMark(int k, int* h, int* row, QRgb* rgb) {
    const lv6::Offscreen& sheet = lv6::Interface.icons;
    const std::int16_t entry = lv6::IconLists().commandPaletteTypes[static_cast<std::size_t>(k)];
    if (!sheet || entry <= 0) return false;
    const tbx::Rect group = lv6::VariablesSection().commandGroup;
    const int left = group.left + 8, columns = (group.right - 5 - left) / 22;
    if (columns < 1) return false;
    const int cellLeft = left + 22 * (k % columns), cellTop = group.top + 10 + 20 * (k / columns);
    tbx::Rect icon;
    lv6::FitRectInRect(tbx::MakeRect(0, 0, lv6::kIconSize, lv6::kIconSize),
                       tbx::MakeRect(cellLeft, cellTop, cellLeft + 22, cellTop + 20), icon);
    const tbx::Rect cell = lv6::SkinIconCell(static_cast<std::int16_t>(entry - 1));
    const QRgb key = tbx::ReadPixel(sheet.pixMap(), cell.left, cell.top) & 0xFFFFFF;
    int best = -1;
    for (int v = 0; v < lv6::kIconSize; ++v)
        for (int x = 0; x < lv6::kIconSize; ++x) {
            const QRgb c = tbx::ReadPixel(sheet.pixMap(), cell.left + x, cell.top + v) & 0xFFFFFF;
            if (c == key) continue;
            const int high = std::max({qRed(c), qGreen(c), qBlue(c)});
            const int apart = std::max(high - std::min({qRed(c), qGreen(c), qBlue(c)}), 255 - high);
            if (apart <= best) continue;
            best = apart;
            *h = icon.left + x;
            *row = icon.top + v;
            *rgb = c;
        }
    return best >= 80;
}

// Section 4: the marked icons of its command palette, and section 5's
// header below it.
bool CommandsShown(const QImage& screen) {
    if (!PalettePainted()) return false;
    std::vector<lv6test::Mark> marks;
    for (const int k : kMarkedIcons) {
        int h = 0, row = 0;
        QRgb rgb = 0;
        if (!CommandIconMark(k, &h, &row, &rgb)) return false;
        marks.push_back(PaletteColourMark(h, row, rgb));
    }
    for (const lv6test::Mark& m : HeaderMarks(lv6::GetPaletteSectionRect(5, false).top)) marks.push_back(m);
    return lv6test::Shows(screen, marks);
}

// Section 5: the empty preview's black frame, the width field.
bool WindowSectionShown(const QImage& screen) {
    if (!PalettePainted()) return false;
    const lv6::PaletteWindowSectionLayout& r = lv6::PaletteWindowSectionRects();
    std::vector<lv6test::Mark> marks = {PaletteColourMark(r.preview.left, r.preview.top, 0x000000),
                                        PaletteColourMark(r.preview.right - 1, r.preview.top, 0x000000),
                                        PaletteColourMark(r.preview.left, r.preview.bottom - 1, 0x000000)};
    for (int h = r.widthField.left + 3; h < r.widthField.right - 3; h += 5)
        marks.push_back(PaletteMark(h, CentreOf(r.widthField).v));
    return lv6test::Shows(screen, marks);
}

void StartSectionsShot(SectionsTour& tour) {
    switch (tour.shot) {
        case SectionsShot::Selected: SelectBoth(tour); break;
        case SectionsShot::Palette: PostToFrame(tbx::WM_COMMAND, lv6::kMenuPalette); break;
        case SectionsShot::Ink: {
            // The item the person looks for, then the press on the menu.
            tour.popup.Start(lv6::GetMessageText(static_cast<std::int16_t>(kChosenInkEntry), lv6::kInkList));
            const tbx::Rect client = tbx::GetHostClientScreenRect(PaletteHandle());
            const tbx::Rect menu = lv6::PaletteObjectSection().layout.inkMenu;
            tour.input.Start(ClickAt(client.left + (menu.left + menu.right) / 2,
                                     client.top + (menu.top + menu.bottom) / 2 - lv6::Palette().scroll));
            break;
        }
        case SectionsShot::Style: tour.input.Start(HeaderClick(lv6::kPaletteStyleSection)); break;
        case SectionsShot::Text: {
            const QPoint text = ObjectCentre(kTextId);
            tour.input.Start(ClickAt(text.x(), text.y()));
            break;
        }
        case SectionsShot::Screen: tour.input.Start(HeaderClick(3)); break;
        case SectionsShot::Layers: {
            // The layer list bar's lower arrow, as the section laid it out,
            // let go once the list has moved: the bar steps only while the
            // button is down, which a click sent at once may no longer be.
            const tbx::Rect bar = lv6::ScreenSection().layerBarRect;
            const tbx::Rect client = PaletteClient();
            const auto moved = [] { return lv6::GetScrollerValue(lv6::ScreenSection().layerBar) > 0; };
            tour.drag.Start(client.left + (bar.left + bar.right) / 2,
                            client.top + bar.bottom - 8 - lv6::Palette().scroll, "", moved, moved);
            break;
        }
        case SectionsShot::Commands: tour.input.Start(HeaderClick(4)); break;
        case SectionsShot::Window: tour.input.Start(HeaderClick(5)); break;
        default: break;
    }
}

bool ShowsSectionsShot(SectionsTour& tour) {
    const QImage& screen = tour.rest.Last();
    switch (tour.shot) {
        case SectionsShot::Selected: return tour.input.Done() && BothSelected() && SceneShown();
        case SectionsShot::Palette:
            return lv6::PaletteWindowIsOpen() && lv6::IsPaletteSectionOpen(0) && SectionZeroShown(screen);
        case SectionsShot::Ink:
            return tour.popup.Done() && BothInked() && SceneShown() && SectionZeroShown(screen);
        case SectionsShot::Style: return tour.input.Done() && StyleShown(screen, 0);
        case SectionsShot::Text:
            return tour.input.Done() && OnlyTextSelected() && SceneShown() && StyleShown(screen, kTextStyleIndex);
        case SectionsShot::Screen: return ScrolledToEnd(tour, 3) && ScreenSectionShown(screen);
        case SectionsShot::Layers:
            return tour.drag.Done() && lv6::GetScrollerValue(lv6::ScreenSection().layerBar) > 0 &&
                   ScreenSectionShown(screen);
        case SectionsShot::Commands: return ScrolledToEnd(tour, 4) && CommandsShown(screen);
        case SectionsShot::Window: return ScrolledToEnd(tour, 5) && WindowSectionShown(screen);
        default: return false;
    }
}

void InfoAfterSectionsShot(SectionsTour& tour) {
    // Keys of their own per shot: "<shot>_<key> values".
    const std::string shot = std::string(kSectionsShotNames[static_cast<int>(tour.shot)]) + "_";
    const QPoint first = ObjectCentre(kFirstId), second = ObjectCentre(kSecondId);
    Info(tour, shot + "centres", {first.x(), first.y(), second.x(), second.y()});
    Info(tour, shot + "selected", {BothSelected() ? 1 : 0});
    if (lv6::PaletteWindowIsOpen()) {
        const tbx::Rect client = tbx::GetHostClientScreenRect(PaletteHandle());
        Info(tour, shot + "palette", {client.left, client.top, client.right, client.bottom, lv6::Palette().scroll});
        const lv6::PaletteObjectValues& v = lv6::PaletteObjectSection().values;
        Info(tour, shot + "values", {v.left, v.top, v.width, v.height, lv6::InkMessageEntry(v.ink)});
        tour.info << shot << "swatches " << Hex(RgbOf(v.foreColor)) << " " << Hex(RgbOf(v.backColor)) << "\n";
    }
    const lv6::ObjectRecord* a = ObjectOf(kFirstId);
    const lv6::ObjectRecord* b = ObjectOf(kSecondId);
    const lv6::ObjectRecord* c = ObjectOf(kTextId);
    Info(tour, shot + "inks", {a ? a->Ink() : -1, b ? b->Ink() : -1});
    Info(tour, shot + "selection", {a ? a->Selected() : -1, b ? b->Selected() : -1, c ? c->Selected() : -1});
    switch (tour.shot) {
        case SectionsShot::Style:
        case SectionsShot::Text: {
            const lv6::PaletteStyleLayout& l = lv6::PaletteStyle().layout;
            Info(tour, shot + "style_index", {lv6::PaletteStyle().styleIndex});
            InfoRect(tour, shot + "name_field", l.nameField);
            InfoRect(tour, shot + "font_menu", l.fontMenu);
            InfoRect(tour, shot + "bold", l.bold);
            InfoRect(tour, shot + "italic", l.italic);
            InfoRect(tour, shot + "align_left", l.alignLeft);
            InfoRect(tour, shot + "align_centre", l.alignCentre);
            InfoRect(tour, shot + "align_right", l.alignRight);
            break;
        }
        case SectionsShot::Screen:
        case SectionsShot::Layers: {
            const lv6::ScreenSectionState& s = lv6::ScreenSection();
            InfoRect(tour, shot + "swatch", s.colourSwatch);
            InfoRect(tour, shot + "layer_list", s.layerList);
            Info(tour, shot + "layer_bar",
                 {lv6::GetScrollerValue(s.layerBar), lv6::GetScrollerMax(s.layerBar), lv6::LayerListCount()});
            Info(tour, shot + "scroll_max", {PaletteScrollMax()});
            break;
        }
        case SectionsShot::Commands: {
            InfoRect(tour, shot + "group", lv6::VariablesSection().commandGroup);
            // Offscreen h and row, and the colour as a number.
            for (const int k : kMarkedIcons) {
                int h = 0, row = 0;
                QRgb rgb = 0;
                if (CommandIconMark(k, &h, &row, &rgb))
                    Info(tour, shot + "icon_" + std::to_string(k), {h, row, static_cast<int>(rgb)});
            }
            Info(tour, shot + "scroll_max", {PaletteScrollMax()});
            break;
        }
        case SectionsShot::Window: {
            const lv6::PaletteWindowSectionLayout& r = lv6::PaletteWindowSectionRects();
            InfoRect(tour, shot + "preview", r.preview);
            InfoRect(tour, shot + "width_field", r.widthField);
            Info(tour, shot + "scroll_max", {PaletteScrollMax()});
            break;
        }
        default: break;
    }
    tour.info.flush();
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<SectionsTour, SectionsShot>(scenario, out, "edit_sections.txt", WriteSectionsPreferences,
        {kSectionsShotNames, "edit_sections_", StartSectionsShot, ShowsSectionsShot, InfoAfterSectionsShot});
}

}  // namespace edit_tour::sections_tour
