// The "browser" mode of player_edit_tour (edit_tour_modes.h), on a plain
// scenario of picture media: Windows > Media browser showing them as a grid
// of thumbnails (edit_browser_grid.png), its mode popup pressed and its
// list mode chosen as a person does (edit_browser_list.png), a click on the
// second row selecting its media (edit_browser_select.png), Windows >
// Inspector palette with every section closed (edit_browser_palette.png)
// and section 2 opened by its header, showing the selected media
// (edit_browser_media.png); then the palette closed from its menu item, and
// for each of the large picture, the database and the sound its row clicked
// and a Media item chosen: Show Picture (edit_browser_picture.png) and its
// vertical bar's track held until the picture has moved
// (edit_browser_scrolled.png), Show Table (edit_browser_table.png), Show
// Uses (edit_browser_uses.png) and a click on the second use's row
// (edit_browser_uses_pick.png); then Windows > Images showing the
// scenario's folder as a tree (edit_browser_images.png) and its grid toggle
// pressed, the pictures' previews made (edit_browser_images_grid.png);
// then File > Open of the packed scenario beside it ("reopened.lvp"),
// the browser showing its media from the top, none highlighted
// (edit_browser_reopened.png); what the test needs goes to
// edit_browser.txt.

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPoint>
#include <QSize>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

#include "player/authoring/media/icon_list_window.h"
#include "player/authoring/media/image_view.h"
#include "player/authoring/media/media_browser.h"
#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/media/picture_view.h"
#include "player/authoring/media/table_view.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/section_media.h"
#include "player/model/interface_resources.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/shell/editor_frame.h"
#include "player/shell/window_layer.h"
#include "support/player/qt_modal_check.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::browser_tour {
namespace {

using namespace edit_tour_scene;

enum class BrowserShot {
    Grid, List, Select, Palette, Media, Picture, PictureScrolled, Table, Uses, UsesPick, Images, ImagesGrid, Reopened,
    Done
};
const char* const kBrowserShotNames[] = {"grid",     "list",  "select", "palette",   "media",  "picture",
                                         "scrolled", "table", "uses",   "uses_pick", "images", "images_grid",
                                         "reopened"};
// The media the click selects, by its list entry.
constexpr int kBrowserPicked = 1;
constexpr std::int16_t kBrowserPaletteSection = 2;
// The list entries of the large picture, the sound and the database.
constexpr int kLargeEntry = 3;
constexpr int kSoundEntry = 4;
constexpr int kDatabaseEntry = 5;
// The scenario File > Open reads last, beside the one edited, and how
// many media it has.
constexpr const char* kReopenedFile = "reopened.lvp";
constexpr int kReopenedMedia = 2;
struct BrowserTour : TourBase {
    BrowserShot shot = BrowserShot::Grid;
    PopupAnswer popup;
    // The window the last Media or Windows item brought to the front.
    tbx::HWND window = nullptr;
    bool menuPosted = false;
    // The picture view: where the picture's top-left corner lies in the
    // port at scroll 0, and the vertical scroll the bar's press made.
    QPoint pictureOrigin{-1, -1};
    int pictureScroll = -1;
    // The icon list: the port rows of its separators.
    std::vector<int> separators;
};

// The frame's front sub-window once it is none of those the run opened
// before: the window a menu item just made or brought forward.
tbx::HWND FrontNewWindow() {
    const tbx::HWND front = tbx::TopHostSubWindow(lv6::EditorFrame::HandleOf(lv6::EditorWindows().FrameClient()));
    if (!front || front == SceneHandle() || front == BrowserHandle() ||
        front == lv6::EditorFrame::HandleOf(lv6::Palette().window))
        return nullptr;
    return front;
}

bool Near(QRgb a, QRgb b) { return lv6test::ColourDistance(a, b) <= 24; }

// The first port point (row by row) showing the large picture's top-left
// block, the block's colour again 10 pixels down and across (not a stray
// pixel of the same colour); (-1, -1) when none.
QPoint FindPictureOrigin(tbx::HWND window) {
    const QSize size = ClientSize(window);
    for (int v = 0; v < size.height(); ++v)
        for (int h = 0; h < size.width(); ++h) {
            if (!Near(PortRgb(window, h, v), kLargeRgbs[0][0])) continue;
            if (h + 10 < size.width() && v + 10 < size.height() && !Near(PortRgb(window, h + 10, v + 10), kLargeRgbs[0][0]))
                continue;
            return {h, v};
        }
    return {-1, -1};
}

// The vertical scroll of the picture from where its third row of blocks
// begins below the origin; -1 when it does not show.
int FindPictureScroll(tbx::HWND window, QPoint origin) {
    const QSize size = ClientSize(window);
    const int h = origin.x() + 5;
    for (int v = origin.y(); v < size.height(); ++v)
        if (Near(PortRgb(window, h, v), kLargeRgbs[2][0])) return 2 * kLargeBlock - (v - origin.y());
    return -1;
}

// The image view's grid cell (port coordinates) of the file item named so;
// empty when there is none.
tbx::Rect ImageFileCell(const std::string& name) {
    const lv6::ImageViewState& view = lv6::ImageView();
    tbx::Rect content;
    lv6::GetImageViewContentRect(&content);
    // Drawn from one pixel inside the content's top, less the scroll.
    const int columns = lv6::ImageGridColumns(content.right - content.left, view.thumbSize);
    const std::int32_t y0 = content.top + 2 - lv6::GetImageViewScroll();
    int k = 0;
    for (const lv6::ImageViewItem& item : view.items) {
        if (item.folder) continue;
        if (item.displayName == name) return lv6::ImageGridCell(k, columns, view.thumbSize, y0).ToRect();
        ++k;
    }
    return {};
}

// The small pictures' files in the image view's grid.
const char* const kSmallFiles[3] = {"Red.png", "Green.png", "Blue.png"};

int PictureScroll() {
    std::int32_t value = 0;
    lv6::GetPictureViewVScroll(nullptr, nullptr, &value);
    return value;
}

// Selects a list entry by a click on its row, then (once it is selected)
// chooses the menu item.
bool PickThenChoose(BrowserTour& tour, int entry, std::int32_t item) {
    if (!tour.input.Done() || !PickedSelected(entry)) return false;
    if (!tour.menuPosted) {
        tour.menuPosted = true;
        PostToFrame(tbx::WM_COMMAND, item);
        return false;
    }
    if (!tour.window) tour.window = FrontNewWindow();
    return tour.window != nullptr;
}

std::string BrowserClick(int h, int v) {
    const tbx::Rect client = tbx::GetHostClientScreenRect(BrowserHandle());
    return ClickAt(client.left + h, client.top + v);
}

void ClickEntry(BrowserTour& tour, int entry) {
    const tbx::Rect r = BrowserCell(entry);
    tour.input.Start(BrowserClick(r.left + 40, (r.top + r.bottom) / 2));
}

void ClickInWindow(BrowserTour& tour, int h, int v) {
    const tbx::Rect client = tbx::GetHostClientScreenRect(tour.window);
    tour.input.Start(ClickAt(client.left + h, client.top + v));
}

void StartBrowserShot(BrowserTour& tour) {
    switch (tour.shot) {
        case BrowserShot::Grid: PostToFrame(tbx::WM_COMMAND, lv6::kMenuMediaBrowser); break;
        case BrowserShot::List: {
            tour.popup.Start(lv6::GetMessageText(lv6::MediaBrowserModeEntry(1), lv6::kMediaBrowserHeaderList));
            const tbx::Rect popup = lv6::GetMediaBrowserHeaderLayout().modePopup;
            tour.input.Start(BrowserClick((popup.left + popup.right) / 2, (popup.top + popup.bottom) / 2));
            break;
        }
        case BrowserShot::Select: {
            const tbx::Rect r = BrowserCell(kBrowserPicked);
            tour.input.Start(BrowserClick(r.left + 40, (r.top + r.bottom) / 2));
            break;
        }
        case BrowserShot::Palette:
            // Every section closed: section 2's header is the third.
            lv6::Palette().sectionOpen = {0, 0, 0, 0, 0, 0};
            PostToFrame(tbx::WM_COMMAND, lv6::kMenuPalette);
            break;
        case BrowserShot::Media: tour.input.Start(HeaderClick(kBrowserPaletteSection)); break;
        case BrowserShot::Picture:
        case BrowserShot::Table:
        case BrowserShot::Uses:
            // The palette, done with, closed from its menu item: it floats
            // over the windows to come.
            if (tour.shot == BrowserShot::Picture && lv6::PaletteWindowIsOpen())
                PostToFrame(tbx::WM_COMMAND, lv6::kMenuPalette);
            tour.window = nullptr;
            tour.menuPosted = false;
            ClickEntry(tour, tour.shot == BrowserShot::Picture ? kLargeEntry
                             : tour.shot == BrowserShot::Table ? kDatabaseEntry
                                                                : kSoundEntry);
            break;
        case BrowserShot::PictureScrolled: {
            // The vertical bar's track two thirds down, below its thumb, let
            // go once the picture has moved: the bar pages only while the
            // button is down.
            tbx::Rect bar;
            lv6::GetPictureViewVBarRect(&bar);
            const tbx::Rect client = tbx::GetHostClientScreenRect(tour.window);
            tour.drag.Start(client.left + (bar.left + bar.right) / 2, client.top + bar.top + (bar.bottom - bar.top) * 2 / 3,
                            "", [] { return PictureScroll() > 0; }, [] { return PictureScroll() > 0; });
            break;
        }
        case BrowserShot::UsesPick:
            if (tour.separators.size() >= 2)
                ClickInWindow(tour, ClientSize(tour.window).width() / 2, (tour.separators[0] + tour.separators[1]) / 2);
            break;
        case BrowserShot::Images:
            tour.window = nullptr;
            PostToFrame(tbx::WM_COMMAND, lv6::kMenuImages);
            break;
        case BrowserShot::ImagesGrid: {
            const tbx::Rect toggle = lv6::ImageView().header[lv6::kImageGridToggle];
            ClickInWindow(tour, (toggle.left + toggle.right) / 2, (toggle.top + toggle.bottom) / 2);
            break;
        }
        case BrowserShot::Reopened: {
            // The image view, done with, closed; the dialog given the file.
            if (lv6::ImageViewWindowIsOpen()) PostToFrame(tbx::WM_COMMAND, lv6::kMenuImages);
            const QString other =
                QString::fromStdString((std::filesystem::path(tour.scenario).parent_path() / kReopenedFile).string());
            lv6test::WhenModalShows([other](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (!dialog) {
                    modal->close();
                    return;
                }
                // Typed as a person types it: the name field has the keys.
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                if (name) name->setText(other);
                // The dialog's own accept, which checks the file, through its public face.
                static_cast<QDialog*>(dialog)->accept();
            });
            PostToFrame(tbx::WM_COMMAND, lv6::kMenuOpen);
            break;
        }
        default: break;
    }
}

// The other scenario's media listed, its rows on the screen as the port
// holds them, and below them where the earlier rows were.
bool ShowsReopened(const QImage& screen) {
    if (!lv6::DocumentOpen || lv6::MediaBrowserList.last != kReopenedMedia - 1) return false;
    const tbx::Rect first = BrowserCell(0), last = BrowserCell(kReopenedMedia - 1);
    if (tbx::EmptyRect(first) || tbx::EmptyRect(last)) return false;
    std::vector<QPoint> points;
    for (int row = 0; row < 4; ++row) points.push_back({first.left + 60, first.top + 11 + 22 * row});
    return WindowShown(BrowserHandle(), screen, points);
}

bool ShowsNewWindowShot(BrowserTour& tour, const QImage& screen) {
    switch (tour.shot) {
        case BrowserShot::Picture: {
            if (!PickThenChoose(tour, kLargeEntry, lv6::kMenuShowPicture) || !lv6::PictureViewIsOpen()) return false;
            const QPoint o = FindPictureOrigin(tour.window);
            tour.pictureOrigin = o;
            return o.x() >= 0 && WindowShown(tour.window, screen, {o + QPoint(5, 5), o + QPoint(kLargeBlock + 5, 5),
                                                                     o + QPoint(5, kLargeBlock + 5)});
        }
        case BrowserShot::PictureScrolled: {
            if (!tour.drag.Done()) return false;
            const QPoint o = tour.pictureOrigin;
            tour.pictureScroll = FindPictureScroll(tour.window, o);
            return tour.pictureScroll > 0 && !Near(PortRgb(tour.window, o.x() + 5, o.y() + 5), kLargeRgbs[0][0]) &&
                   WindowShown(tour.window, screen, {o + QPoint(5, 5), o + QPoint(kLargeBlock + 5, 5)});
        }
        case BrowserShot::Table: {
            if (!PickThenChoose(tour, kDatabaseEntry, lv6::kMenuShowTable) || !lv6::TableViewIsOpen()) return false;
            // The grid's lines drawn, a line every row.
            const std::vector<int> lines = PortRowsIn(tour.window, RgbOf(lv6::ThemeColor(5)));
            const QSize size = ClientSize(tour.window);
            return lines.size() >= 5 && WindowShown(tour.window, screen, {{size.width() / 2, lines[0]},
                                                                          {size.width() / 2, lines[4]},
                                                                          {size.width() / 3, lines[3] + 9}});
        }
        case BrowserShot::Uses: {
            if (!PickThenChoose(tour, kSoundEntry, lv6::kMenuShowUses) || !lv6::IconListWindowIsOpen()) return false;
            // The object and the command: two bands.
            tour.separators = BandSeparators(PortRowsIn(tour.window, RgbOf(lv6::ThemeColor(7))));
            if (tour.separators.size() < 2) return false;
            return WindowShown(tour.window, screen, {{12, tour.separators[0] - 11}, {12, tour.separators[1] - 11}});
        }
        case BrowserShot::UsesPick: {
            if (!tour.input.Done() || tour.separators.size() < 2) return false;
            const QSize size = ClientSize(tour.window);
            const int middle = (tour.separators[0] + tour.separators[1]) / 2;
            return Near(PortRgb(tour.window, size.width() - 30, middle), RgbOf(lv6::ThemeColor(34))) &&
                   WindowShown(tour.window, screen, {{size.width() - 30, middle}, {12, middle}});
        }
        case BrowserShot::Images: {
            if (!lv6::ImageViewWindowIsOpen() || lv6::ImageView().items.empty()) return false;
            tour.window = lv6::EditorFrame::HandleOf(lv6::ImageView().window);
            const QSize size = ClientSize(tour.window);
            return tour.window && WindowShown(tour.window, screen, {{13, 13}, {size.width() - 11, 13}, {40, 40}, {40, 60}});
        }
        case BrowserShot::ImagesGrid: {
            if (!tour.input.Done()) return false;
            // Every small picture's preview made (they are deferred) and shown.
            std::vector<QPoint> points;
            for (std::size_t c = 0; c < 3; ++c) {
                const tbx::Rect r = ImageFileCell(kSmallFiles[c]);
                const QPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                if (tbx::EmptyRect(r) || !Near(PortRgb(tour.window, middle.x(), middle.y()), kSmallRgbs[c])) return false;
                points.push_back(middle);
            }
            return WindowShown(tour.window, screen, points);
        }
        default: return false;
    }
}

bool ShowsBrowserShot(BrowserTour& tour) {
    const QImage& screen = tour.rest.Last();
    if (!lv6::MediaBrowserWindowIsOpen() || !BrowserShown(screen)) return false;
    if (tour.shot == BrowserShot::Reopened) return ShowsReopened(screen);
    if (tour.shot >= BrowserShot::Picture) return ShowsNewWindowShot(tour, screen);
    switch (tour.shot) {
        case BrowserShot::Grid: return lv6::PlayerSettings.Get(lv6::settings::MediaBrowserMode) == 2;
        case BrowserShot::List:
            return tour.popup.Done() && lv6::PlayerSettings.Get(lv6::settings::MediaBrowserMode) == 1;
        case BrowserShot::Select: return tour.input.Done() && PickedSelected(kBrowserPicked);
        case BrowserShot::Palette:
            return lv6::PaletteWindowIsOpen() && PalettePainted() &&
                   lv6test::Shows(screen, HeaderMarks(lv6::GetPaletteSectionRect(kBrowserPaletteSection, false).top));
        case BrowserShot::Media: {
            if (!tour.input.Done() || !lv6::IsPaletteSectionOpen(kBrowserPaletteSection) || !PalettePainted())
                return false;
            const tbx::Rect field = lv6::PaletteMediaSection().layout.nameField;
            std::vector<lv6test::Mark> marks;
            for (int h = field.left + 3; h < field.right - 3; h += 4) marks.push_back(PaletteMark(h, (field.top + field.bottom) / 2));
            return lv6test::Shows(screen, marks);
        }
        default: return false;
    }
}

void InfoAfterBrowserShot(BrowserTour& tour) {
    const std::string shot = std::string(kBrowserShotNames[static_cast<int>(tour.shot)]) + "_";
    if (lv6::MediaBrowserWindowIsOpen()) {
        InfoRect(tour, shot + "browser", tbx::GetHostClientScreenRect(BrowserHandle()));
        Info(tour, shot + "mode", {lv6::PlayerSettings.Get(lv6::settings::MediaBrowserMode)});
        for (int i = 0; i <= lv6::MediaBrowserList.last; ++i) {
            const std::int16_t media = lv6::MediaIndexFromId(lv6::MediaBrowserList.ids[static_cast<std::size_t>(i)]);
            InfoRect(tour, shot + "cell_" + std::to_string(i), BrowserCell(i));
            Info(tour, shot + "selected_" + std::to_string(i),
                 {media >= 0 ? static_cast<int>(lv6::MediaListAt(media).BrowserSelected()) : -1});
        }
    }
    tour.info << shot << "highlight " << Hex(RgbOf(lv6::ThemeColor(7))) << "\n";
    if (tour.shot >= BrowserShot::Picture && tour.window)
        InfoRect(tour, shot + "window", tbx::GetHostClientScreenRect(tour.window));
    switch (tour.shot) {
        case BrowserShot::Picture:
            Info(tour, shot + "origin", {tour.pictureOrigin.x(), tour.pictureOrigin.y()});
            InfoRect(tour, shot + "destination", lv6::GetPictureViewDestination());
            break;
        case BrowserShot::PictureScrolled:
            Info(tour, shot + "scroll", {tour.pictureScroll});
            Info(tour, shot + "bar", {PictureScroll()});
            break;
        case BrowserShot::Table: tour.info << shot << "lines " << Hex(RgbOf(lv6::ThemeColor(5))) << "\n"; break;
        case BrowserShot::Uses:
        case BrowserShot::UsesPick:
            Info(tour, shot + "separators", tour.separators);
            tour.info << shot << "selected " << Hex(RgbOf(lv6::ThemeColor(34))) << "\n";
            break;
        case BrowserShot::Images:
            Info(tour, shot + "items", {static_cast<int>(lv6::ImageView().items.size())});
            if (tour.window) {
                tbx::Rect content;
                lv6::GetImageViewContentRect(&content);
                InfoRect(tour, shot + "content", content);
            }
            break;
        case BrowserShot::ImagesGrid:
            for (std::size_t c = 0; c < 3; ++c) InfoRect(tour, shot + "file_cell_" + std::to_string(c), ImageFileCell(kSmallFiles[c]));
            break;
        default: break;
    }
    if (lv6::PaletteWindowIsOpen()) {
        Info(tour, shot + "palette", {PaletteClient().left, PaletteClient().top, lv6::Palette().scroll});
        InfoRect(tour, shot + "name_field", lv6::PaletteMediaSection().layout.nameField);
        Info(tour, shot + "kind", {lv6::PaletteMediaSection().layout.kind});
    }
    tour.info.flush();
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<BrowserTour, BrowserShot>(scenario, out, "edit_browser.txt", WriteSectionsPreferences,
        {kBrowserShotNames, "edit_browser_", StartBrowserShot, ShowsBrowserShot, InfoAfterBrowserShot});
}

}  // namespace edit_tour::browser_tour
