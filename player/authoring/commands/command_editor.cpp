/*
 * Lays out and draws the window that edits one command, deriving its rectangles from the window's
 * current size. Each drawing runs the layout first, which also sets the scroll bars' ranges, then
 * paints the background, the header, the conditions and the content for the command's type. The
 * script types are drawn straight into the window around the script's band, with a tool row, a
 * list pane and help panes; other types go through an offscreen copied to the window at the end.
 * The layout, the list and the kept pictures live in one shared state, which a reset disposes and
 * empties.
 */
#include "player/authoring/commands/command_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "player/authoring/commands/backdrops.h"
#include "player/authoring/commands/command_panels.h"
#include "player/authoring/commands/conditions_panel.h"
#include "player/authoring/commands/help_viewer.h"
#include "player/authoring/commands/script_editor.h"
#include "player/authoring/custom_dialog.h"
#include "player/authoring/palette/icon_lists.h"
#include "player/authoring/palette/tip_window.h"
#include "player/model/blit.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/skin_controls.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

CommandRecord EditedCommand;
// -1 means no command is being edited: DrawCommandEditor then returns before it paints anything.
std::int16_t EditedCommandIndex = -1;

namespace command_editor_impl {
namespace {

// Shares of the usable content height, taken when the stored setting is out of range. A height of
// 365 gives a list pane of 36 pixels and help panes of 146.
constexpr float kDefaultListPaneShare = 0.1F;
constexpr float kDefaultHelpPaneShare = 0.4F;
// Heights of the conditions box. The tall one needs the TallConditionsBox setting and a type other
// than kCommandScript.
constexpr std::int16_t kShortConditionsHeight = 40;
constexpr std::int16_t kTallConditionsHeight = 85;
constexpr std::int16_t kBackdropId = 0;
// DrawTextInRect's colour 40 is theme colour 53.
constexpr std::int16_t kToolCaptionColour = 40;
constexpr int kCaretInk = 37;
constexpr int kCaretPaper = 36;
constexpr std::int16_t kFontCaptionEntry = 3;
constexpr std::int16_t kSizeCaptionEntry = 5;
constexpr std::int16_t kConditionsTitleEntry = 1;
constexpr std::int16_t kContentTitleEntry = 2;
constexpr std::int16_t kSizeIcon = 105;
constexpr std::int16_t kEnabledIcon = 118;
constexpr std::int16_t kSecondFlagIcon = 119;
constexpr std::int16_t kRightToolIcon = 162;
constexpr std::int16_t kColouringIcon = 163;
constexpr std::int16_t kListPaneIcon = 246;
constexpr std::int16_t kHelpPanesIcon = 60;
constexpr std::int16_t kBarWidth = 16;
// Left edges of the tool row's buttons from the content box's left.
constexpr std::array<std::int16_t, kScriptToolButtons> kToolButtonLefts{0, 23, 49, 72, 98, 124, 150, 176, 202};

CommandEditorState g_commandEditor;

// The two types that get the tool row and the panes and are drawn without an offscreen.
bool IsScriptType(std::uint16_t type) { return type == kCommandScript || type == kCommandObjectScript; }

Rect R(int left, int top, int right, int bottom) { return tbx::MakeRect(left, top, right, bottom); }

// Rect coordinates are 16 bits wide, so a sum outside their range is pinned to its end instead of
// wrapping: 40000 becomes 32767.
std::int16_t Clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

// A share of the content height in whole pixels, toward zero.
int ShareOf(int height, float share) { return static_cast<int>(std::trunc(static_cast<double>(height) * share)); }

// A share from a damaged preferences file (or a block never written, all
// zero) would give a shown pane no room or a coordinate from NaN.
float ShareOrDefault(float stored, float fallback) { return stored > 0.0F && stored <= 1.0F ? stored : fallback; }

// The tool row fills the 20 pixels that end 5 above the content box, and the panes share the
// height below it. For a content box from 115 to 495 the row runs from 90 to 110 and the usable
// height is 380 - 15 = 365. With both panes shown at the default shares, the list ends at 110 + 36
// = 146 and the help starts at 480 - 146 = 334, which leaves the script band 151 to 329.
void LayOutScriptRows(CommandEditorLayout& l) {
    const Rect& c = l.contentBox;
    const int cl = c.left, ct = c.top, cr = c.right, cb = c.bottom;
    const int rowTop = ct - 25, rowBottom = ct - 5;
    for (std::size_t k = 0; k < kToolButtonLefts.size(); ++k) {
        const int left = cl + kToolButtonLefts[k];
        l.toolButtons[k] = R(left, rowTop, left + 20, rowBottom);
    }
    l.fontPopup = R(cl + 260, rowTop, cl + 400, rowBottom);
    // The captions start at the window's left here; the drawing starts
    // them 5 pixels into the area it repaints.
    l.fontCaption = R(l.window.left + 5, ct - 26, cl + 255, ct - 6);
    l.sizeField = R(cl + 435, rowTop, cl + 465, rowBottom);
    l.sizeCaption = R(l.window.left + 5, rowTop, cl + 430, rowBottom);
    l.sizeIcon = R(cl + 468, rowTop, cl + 485, rowBottom);
    l.listToggle = R(cr - 102, rowTop, cr - 82, rowBottom);
    l.helpToggle = R(cr - 77, rowTop, cr - 57, rowBottom);
    l.rightButton = R(cr - 50, rowTop, cr - 30, rowBottom);
    l.colouringToggle = R(cr - 25, rowTop, cr - 5, rowBottom);

    // A window too small for its content box gives the panes no height
    // rather than negative ones.
    const int height = std::max((cb - ct) - 15, 0);
    // A hidden pane gets height 0, so its edges meet and the script band grows into its place. In
    // the example above, hiding the list moves y1 from 146 to 110 and the band's top from 151 to
    // 115.
    const int listHeight = PlayerSettings.Get(settings::ListPaneShown) ? ShareOf(height, ListPaneShareSetting()) : 0;
    const int helpHeight = PlayerSettings.Get(settings::HelpPanesShown) ? ShareOf(height, HelpPaneShareSetting()) : 0;
    const int y1 = ct - 5 + listHeight;
    const int y2 = cb - 15 - helpHeight;
    l.listPane = R(cl, ct - 5, cr - kBarWidth, y1);
    l.listBar = R(cr - kBarWidth, ct - 5, cr, y1);
    l.firstSeparator = R(cl, y1 + 2, cr, y1 + 4);
    l.helpTextPane = R(cl + 155, y2, cr, cb - 15);
    // The caption field and the topic list share the help panes' height:
    // hidden, both are empty.
    const int split = std::min(y2 + 20, cb - 15);
    // The caption field takes the first 20 pixels of the help height and the topic list the rest:
    // with y2 at 334 and the bottom at 480, the field runs from 334 to 354 and the list from 354
    // to 480. The limit on split keeps the field inside a help height below 20.
    l.topicCaptionField = R(cl, y2, cl + 150, split);
    l.topicList = R(cl, split, cl + 150, cb - 15);
    l.secondSeparator = R(cl, y2 - 3, cr, y2);
    l.caretCaption = R(cl, cb - 13, cl + 40, cb + 2);
    l.caretNumber = R(cl + 30, cb - 13, cl + 55, cb + 2);
    // Panes that overlap leave the control no room, not a negative band.
    l.scriptBand = R(cl, y1 + 5, cr, std::max(y1 + 5, y2 - 5));
}

// Content shorter than its pane gives a negative difference; raised to 0, it leaves the bar
// nothing to scroll.
void SetBarRange(std::int16_t bar, std::int32_t maximum) {
    SetScrollerMin(bar, 0);
    SetScrollerMax(bar, std::max<std::int32_t>(maximum, 0));
}

// The help text bar counts pixels, while the topic and list bars count rows. The divisions count
// just the rows that fit whole, so a last row cut by the pane's edge can still be scrolled fully
// into view. For the other types the three ranges drop to 0.
void SetBarRanges(const CommandEditorLayout& l, bool script) {
    const CommandEditorState& s = g_commandEditor;
    if (!script) {
        SetBarRange(s.helpTextBar, 0);
        SetBarRange(s.topicBar, 0);
        SetBarRange(s.listBar, 0);
        return;
    }
    const int helpHeight = l.helpTextPane.bottom - l.helpTextPane.top;
    SetBarRange(s.helpTextBar, MeasureHelpText(l.helpTextPane) - helpHeight);
    SetBarRange(s.topicBar, CountHelpTopics() - (l.topicList.bottom - l.topicList.top) / kHelpRowHeight);
    // The 4 pixels taken off are the gap above the first row; DrawListPane places its rows with
    // the same gap, so the two must change together.
    SetBarRange(s.listBar, CountListRecords() - (l.listPane.bottom - l.listPane.top - 4) / kEditorListRowHeight);
}

// Backdrop 0 stretched over the window, kept until the window's size or
// the picture changes; null without a picture, or when no world can be had
// for it (the picture is then stretched at each drawing).
const Offscreen* StretchedBackdrop(const Rect& window) {
    const Offscreen& picture = BackdropPictures[kBackdropId];
    if (!picture) return nullptr;
    CommandEditorState& s = g_commandEditor;
    if (s.backdrop && s.backdropBounds == window && s.backdropSource == picture.world) return &s.backdrop;
    // The old world goes before a new one is made, and the new key is stored before the creation
    // is tried. After a failure the slot is still empty, so the test above does not match and the
    // next drawing tries again.
    DisposeOffscreen(s.backdrop);
    s.backdropBounds = window;
    s.backdropSource = picture.world;
    tbx::GWorldPtr world = nullptr;
    if (tbx::NewGWorld(&world, 0, &window) != tbx::noErr || !world) return nullptr;
    s.backdrop.world = world;
    s.backdrop.pixels = tbx::GetGWorldPixMap(world);
    tbx::GWorldPtr keptWorld = nullptr;
    tbx::GDHandle keptDevice = nullptr;
    tbx::GetGWorld(&keptWorld, &keptDevice);
    // DrawBackdropPicture draws into the current port, so the new world is made current for that
    // call. The caller's port and device must come back afterwards, or the rest of the window
    // would be drawn into the kept picture.
    tbx::SetGWorld(world, nullptr);
    DrawBackdropPicture(kBackdropId, window, nullptr);
    tbx::SetGWorld(keptWorld, keptDevice);
    return &s.backdrop;
}

// The part shown of the backdrop stretched over the window, in the current
// port; false without a backdrop.
bool PaintBackdrop(const Rect& window, const Rect& shown) {
    const Offscreen* stretched = StretchedBackdrop(window);
    if (!stretched) return DrawBackdropPicture(kBackdropId, window, &shown);
    tbx::GWorldPtr port = nullptr;
    tbx::GDHandle device = nullptr;
    tbx::GetGWorld(&port, &device);
    // The kept world has the window's own bounds, so one rectangle serves as both source and
    // destination and nothing is scaled here.
    BlitImage(stretched->world, port, &shown, &shown, kBlitCopy, 0, nullptr);
    return true;
}

// A piece of the background: the backdrop stretched over the whole window
// and shown through the piece, or the plain background without one.
void PaintBackgroundPiece(const Rect& window, const Rect& piece, const Rect& area) {
    Rect shown;
    // A piece wholly outside the area is skipped, and the erase below covers no more than the
    // common part.
    if (!tbx::SectRect(piece, area, &shown)) return;
    if (!PaintBackdrop(window, shown)) EraseToBackground(shown);
}

// Types 16 and 26 draw straight into the window, around the control's
// band: only these pieces.
void PaintScriptBackground(const CommandEditorLayout& l, const Rect& area) {
    const Rect& w = l.window;
    const Rect& c = l.contentBox;
    const bool listShown = PlayerSettings.Get(settings::ListPaneShown) != 0;
    const bool helpShown = PlayerSettings.Get(settings::HelpPanesShown) != 0;
    // The list pane starts 5 pixels above the content box. While it is shown, the top piece must
    // end there and the side strips must begin there, or the background would be painted over the
    // pane's first rows.
    const int line = listShown ? c.top - 5 : c.top;
    PaintBackgroundPiece(w, R(w.left, w.top, w.right, line), area);
    PaintBackgroundPiece(w, R(w.left, c.bottom - 20, w.right, w.bottom), area);
    PaintBackgroundPiece(w, R(w.left, line, c.left, c.bottom), area);
    PaintBackgroundPiece(w, R(c.right, line, w.right, c.bottom), area);
    // These pieces fill the gaps between the panes: 5 pixels under the list, 5 above the help
    // text, and the 5-pixel column between the topic list and the help text. The separators are
    // drawn later, on top of them.
    if (listShown) PaintBackgroundPiece(w, R(c.left, l.listPane.bottom, c.right, l.listPane.bottom + 5), area);
    if (helpShown) {
        const int top = l.helpTextPane.top;
        PaintBackgroundPiece(w, R(c.left, top - 5, c.right - kBarWidth, top), area);
        const Rect gap = R(l.topicCaptionField.right, l.topicCaptionField.top, l.helpTextPane.left, l.topicList.bottom);
        PaintBackgroundPiece(w, gap, area);
    }
}

// A type other than kCommandDefineScript is its own icon number. For that one, parameters 4 to 6
// are the keys of the search: a result other than -1 names a skin icon, with -1 a picture the
// search filled in is drawn, and failing both the missing icon stands in.
void DrawTypeIcon(const Rect& rect) {
    const std::uint16_t type = EditedCommand.Type();
    if (type != kCommandDefineScript) {
        DrawSkinIconCentered(static_cast<std::int16_t>(type), rect);
        return;
    }
    Offscreen picture;
    const std::int16_t icon = FindIconByKeys(&picture, static_cast<std::uint32_t>(EditedCommand.P(4)),
                                             static_cast<std::uint32_t>(EditedCommand.P(5)),
                                             static_cast<std::uint32_t>(EditedCommand.P(6)));
    if (icon != -1)
        DrawSkinIconCentered(icon, rect);
    else if (picture)
        DrawIconWorldAt(picture, Point{rect.top, rect.left});
    else
        DrawSkinIconCentered(kMissingIcon, rect);
}

// Fields and lists clip to themselves, not to the area: drawn only where
// the area reaches them, so that a partial repaint stays inside it.
bool Reaches(const Rect& area, const Rect& r) {
    Rect common;
    return tbx::SectRect(area, r, &common);
}

// Drawing clipped to the part of r inside the area.
template <typename Draw>
void DrawClipped(const Rect& area, const Rect& r, Draw draw) {
    Rect common;
    if (!tbx::SectRect(area, r, &common)) return;
    // The clip is saved and restored around the call, so whatever is drawn next gets the clip of
    // the whole area back.
    PushClip();
    tbx::ClipRect(common);
    draw();
    PopClip();
}

// State 2 shows a toggle as on and 0 as off. Just the name field is tested against the area, since
// it clips to itself; the icon and the toggles rely on the clip DrawCommandEditor has set.
void DrawHeader(const CommandEditorLayout& l, const Rect& area) {
    DrawTypeIcon(l.typeIcon);
    if (Reaches(area, l.nameField)) DrawValueField(&l.nameField, EditedCommand.Name(), "", 0, -1);
    DrawSkinIconToggle(&l.enabledToggle, EditedCommand.Enabled() ? 2 : 0, kEnabledIcon);
    DrawSkinIconToggle(&l.secondFlagToggle, EditedCommand.SpareFlag() ? 2 : 0, kSecondFlagIcon);
}

void DrawToolRow(const CommandEditorLayout& l, const Rect& area) {
    // Icons and buttons are paired by index, so the order of kScriptToolIcons must follow the left
    // edges in kToolButtonLefts.
    for (std::size_t k = 0; k < kScriptToolIcons.size(); ++k)
        DrawSkinIconButton(&l.toolButtons[k], 0, kScriptToolIcons[k]);
    DrawSkinIconButton(&l.rightButton, 0, kRightToolIcon);
    DrawSkinPopupMenu(&l.fontPopup, PlayerSettings.Get(settings::ScriptFontName));
    Rect caption = l.fontCaption;
    caption.left = Clamp16(area.left + 5);
    DrawTextInRect(0, &caption, 2, GetMessageText(kFontCaptionEntry, kScriptToolCaptionList), 0, 0, kToolCaptionColour);
    if (Reaches(area, l.sizeField))
        DrawValueField(&l.sizeField, std::to_string(PlayerSettings.Get(settings::ScriptFontSize)), "", 0, -1);
    caption = l.sizeCaption;
    caption.left = Clamp16(area.left + 5);
    DrawTextInRect(0, &caption, 2, GetMessageText(kSizeCaptionEntry, kScriptToolCaptionList), 0, 0, kToolCaptionColour);
    DrawSkinIconCentered(kSizeIcon, l.sizeIcon);
}

void DrawCaretLine(const CommandEditorLayout& l) {
    const RGBColor ink = ThemeColor(kCaretInk);
    const RGBColor paper = ThemeColor(kCaretPaper);
    char number[16];
    // The line index counts from 0 and is shown counting from 1, so index 0 reads as 1.
    std::snprintf(number, sizeof number, "%i", static_cast<int>(GetScriptEditorLine() + 1));
    DrawTextBoxOnColor(&l.caretCaption, 0, "  Line", &paper, &ink);
    DrawTextBoxOnColor(&l.caretNumber, 0, number, &paper, &ink);
}

void DrawToggles(const CommandEditorLayout& l) {
    DrawSkinIconToggle(&l.colouringToggle, PlayerSettings.Get(settings::ScriptColouring) ? 2 : 0, kColouringIcon);
    DrawSkinIconToggle(&l.listToggle, PlayerSettings.Get(settings::ListPaneShown) ? 2 : 0, kListPaneIcon);
    // Without help topics the toggle is not drawn. The setting stays as it is, and it alone
    // decides whether DrawHelpPanes runs.
    if (CountHelpTopics() != 0)
        DrawSkinIconToggle(&l.helpToggle, PlayerSettings.Get(settings::HelpPanesShown) ? 2 : 0, kHelpPanesIcon);
}

void DrawListPane(const CommandEditorLayout& l, const Rect& area) {
    const CommandEditorState& s = g_commandEditor;
    const Rect& pane = l.listPane;
    DrawEtchedHLine(&l.firstSeparator);
    if (Reaches(area, pane)) {
        const std::int32_t first = std::max<std::int32_t>(GetScrollerValue(s.listBar), 0);
        const int height = pane.bottom - pane.top;
        // Every record whose row starts inside the pane, however far the
        // bar went.
        std::string text;
        int marked = -1;
        const std::int32_t count = CountListRecords();
        // A row is taken while its top lies above the pane's bottom, so a last row that is partly
        // cut is included. The first row starts at 4, so a pane of 4 pixels or less takes none.
        for (std::int32_t i = first; i < count && 4 + kEditorListRowHeight * (i - first) < height; ++i) {
            const EditorListRecord& record = EditorListAt(i);
            // The length stops at the end of the array, so a text that fills it without a
            // terminator is not read past its end. The texts are joined with nothing added between
            // them.
            text.append(record.text, ::strnlen(record.text, sizeof record.text));
            // The row is counted from the first one shown: with first at 3, marked record 5 gives
            // row 2. The first marked record among the shown ones gets the frame, and one scrolled
            // out above gets none.
            if (record.marked && marked < 0) marked = static_cast<int>(i - first);
        }
        DrawTextAreaField(&pane, text, "", 0, -1);
        if (marked >= 0) {
            const Rect frame = R(pane.left + 2, pane.top + 4 + kEditorListRowHeight * marked, pane.right - 2,
                                 pane.top + 4 + kEditorListRowHeight * (marked + 1));
            // A row the pane cuts keeps its frame inside the pane.
            DrawClipped(area, pane, [&frame] {
                tbx::ForeColor(tbx::redColor);
                tbx::FrameRect(&frame);
                tbx::ForeColor(tbx::blackColor);
            });
        }
    }
    // The bar is moved to its new rectangle before it is drawn, as the layout may have shifted it
    // since the last drawing.
    SetScrollerRect(s.listBar, l.listBar);
    DrawScroller(s.listBar, GetScrollerTrackedPart(s.listBar));
}

void DrawHelpPanes(const CommandEditorLayout& l, const Rect& area) {
    const CommandEditorState& s = g_commandEditor;
    DrawEtchedHLine(&l.secondSeparator);
    const Rect& list = l.topicList;
    // The bar takes the right 16 pixels of the list's rectangle, which leaves 134 of its 150 for
    // the topics.
    const Rect topicField = R(list.left, list.top, list.right - kBarWidth, list.bottom);
    if (Reaches(area, topicField)) {
        DrawTextAreaField(&topicField, "", "", 0, -1);
        // The topic list clips to itself and opens the clip after.
        PushClip();
        DrawHelpTopicList(R(topicField.left + 1, topicField.top + 1, topicField.right - 1, topicField.bottom - 3),
                          std::max<std::int32_t>(GetScrollerValue(s.topicBar), 0));
        PopClip();
    }
    if (Reaches(area, l.topicCaptionField)) DrawValueField(&l.topicCaptionField, s.topicCaption, "", 0, -1);
    SetScrollerRect(s.topicBar, R(list.right - kBarWidth, list.top, list.right, list.bottom));
    DrawScroller(s.topicBar, GetScrollerTrackedPart(s.topicBar));
    const Rect& pane = l.helpTextPane;
    const Rect textField = R(pane.left, pane.top, pane.right - kBarWidth, pane.bottom);
    if (Reaches(area, textField)) DrawTextAreaField(&textField, "", "", 0, -1);
    SetScrollerRect(s.helpTextBar, R(pane.right - kBarWidth, pane.top, pane.right, pane.bottom));
    DrawScroller(s.helpTextBar, GetScrollerTrackedPart(s.helpTextBar));
    // The text runs past its field when scrolled: clipped to it.
    const Rect text = R(textField.left + 1, textField.top + 4, textField.right - 1, textField.bottom - 4);
    // The offset is in pixels, the unit SetBarRanges uses for this bar; a negative value counts as
    // 0.
    const std::int32_t scroll = std::max<std::int32_t>(GetScrollerValue(s.helpTextBar), 0);
    DrawClipped(area, text, [&text, scroll] { DrawHelpText(text, scroll); });
}

void DrawScriptSurroundings(const CommandEditorLayout& l, const Rect& area, bool caretShown) {
    DrawToolRow(l, area);
    if (caretShown) DrawCaretLine(l);
    DrawToggles(l);
    if (PlayerSettings.Get(settings::ListPaneShown)) DrawListPane(l, area);
    if (PlayerSettings.Get(settings::HelpPanesShown)) DrawHelpPanes(l, area);
}

// The offscreen at the window's size: made again when the size changed;
// null after a creation that failed, which is not tried again until the
// size changes.
tbx::GWorldPtr OffscreenFor(const Rect& bounds) {
    CommandEditorState& s = g_commandEditor;
    if (s.offscreenBounds != bounds) {
        DisposeOffscreen(s.offscreen);
        s.offscreenFailed = false;
        // The bounds are stored before the creation is tried, so a failure is remembered together
        // with the size it belongs to.
        s.offscreenBounds = bounds;
    }
    if (!s.offscreen && !s.offscreenFailed) {
        s.offscreenFailed = !NewOffscreen(s.offscreen, bounds, 0);
    }
    return s.offscreen.world;
}

void DrawScriptContent(const Rect&) { RedrawScriptEditor(); }
void DrawDialogContent(const Rect& box) { DrawCustomDialogControls(box, 0); }

// Pairs a command type with the function that draws its content box. DrawCommandContent searches
// the table, so another type with content of its own needs a row here and no change there.
struct ContentDrawer {
    std::uint16_t type;
    void (*draw)(const Rect&);
};
// Every other type: its parameter panel, when it has one.
constexpr ContentDrawer kContentDrawers[] = {
    {kCommandScript, DrawScriptContent},
    {kCommandObjectScript, DrawScriptContent},
    {kCommandDefineScript, DrawDialogContent},
};

}  // namespace
}  // namespace command_editor_impl

using namespace command_editor_impl;

CommandEditorState& CommandEditor() { return g_commandEditor; }

float ListPaneShareSetting() {
    return ShareOrDefault(PlayerSettings.Get(settings::ListPaneShare), kDefaultListPaneShare);
}

float HelpPaneShareSetting() {
    return ShareOrDefault(PlayerSettings.Get(settings::HelpPaneShare), kDefaultHelpPaneShare);
}

// Rebuilds the whole layout from the port's bounds, the command's type and the settings. In a
// window 600 by 500 at the origin, the name field ends at 25 and the short conditions box runs
// from 40 to 80. The content of kCommandScript then starts at 115, which leaves room for the tool
// row. kCommandObjectScript has no conditions box and starts at 60, and other types start at 95,
// or at 140 with the tall box.
void LayoutCommandEditor() {
    CommandEditorState& s = g_commandEditor;
    CommandEditorLayout l;
    const Rect w = GetPortBounds(s.port);
    const std::uint16_t type = EditedCommand.Type();
    l.window = w;
    l.typeIcon = R(w.left + 5, w.top + 6, w.left + 23, w.top + 24);
    l.nameField = R(l.typeIcon.right + 5, w.top + 5, w.right - 50, w.top + 25);
    l.enabledToggle = R(w.right - 47, w.top + 5, w.right - 27, w.top + 25);
    l.secondFlagToggle = R(w.right - 24, w.top + 5, w.right - 4, w.top + 25);
    const int n = l.nameField.bottom + 15;
    const bool tall = PlayerSettings.Get(settings::TallConditionsBox) != 0 && type != kCommandScript;
    const Rect conditions = R(w.left + 5, n, w.right - 5, n + (tall ? kTallConditionsHeight : kShortConditionsHeight));
    if (type != kCommandObjectScript) l.conditionsBox = conditions;
    int contentTop = conditions.bottom + 15;
    if (type == kCommandObjectScript) contentTop = l.nameField.bottom + 35;
    if (type == kCommandScript) contentTop = conditions.bottom + 35;
    l.contentBox = R(w.left + 5, contentTop, w.right - 5, w.bottom - 5);
    const bool script = IsScriptType(type);
    if (script) LayOutScriptRows(l);
    // 0 stands for no tool row; DrawCommandEditor subtracts this value from the window's height to
    // decide on the caret line.
    s.toolRowBottom = script ? l.toolButtons[0].bottom : std::int16_t{0};
    // The help text is measured in the window's fonts, whichever port is
    // current when the layout runs.
    if (s.port) {
        tbx::ScopedPort measuring(s.port);
        SetBarRanges(l, script);
    } else {
        SetBarRanges(l, script);
    }
    // Stored last, once complete. This rewrites the rectangles CommandEditorRects hands out, so a
    // reference kept from before now shows the new layout.
    s.layout = l;
}

const CommandEditorLayout& CommandEditorRects() { return g_commandEditor.layout; }

// The area has to be a copy: ScrollCommandEditor passes rectangles of the stored layout, which
// LayoutCommandEditor rewrites in the middle of the drawing.
void DrawCommandEditor(Rect area) {
    CommandEditorState& s = g_commandEditor;
    const Rect portBounds = GetPortBounds(s.port);
    // The caret line needs more than 10 pixels below the tool row: a height of 121 with the row's
    // bottom at 110 shows it, a height of 120 does not.
    const bool caretShown = (portBounds.bottom - portBounds.top) - s.toolRowBottom > 10;
    if (EditedCommandIndex == -1 || !s.port) return;

    const tbx::GrafPtr keptPort = tbx::GetPort();
    tbx::SetPort(s.port);
    const std::uint16_t type = EditedCommand.Type();
    const bool script = IsScriptType(type);
    tbx::GWorldPtr keptWorld = nullptr;
    tbx::GDHandle keptDevice = nullptr;
    tbx::GWorldPtr offscreen = nullptr;
    if (!script) {
        // Without its offscreen the window is drawn straight into.
        offscreen = OffscreenFor(portBounds);
        tbx::GetGWorld(&keptWorld, &keptDevice);
        if (offscreen) tbx::SetGWorld(offscreen, nullptr);
    }
    // The clip belongs to the current port, so it is set after the offscreen, if there is one, has
    // become current; set earlier, it would limit the window and not the drawing.
    tbx::ClipRect(area);
    // Running the layout at each drawing means that a new window size, type or pane setting takes
    // effect with the next repaint, without a separate call.
    LayoutCommandEditor();
    const CommandEditorLayout& l = s.layout;

    if (script) {
        PaintScriptBackground(l, area);
    } else {
        // The background covers what it is painted over, so the frames, fields and content have to
        // follow it.
        PaintBackgroundPiece(l.window, l.window, area);
    }
    DrawHeader(l, area);
    if (type != kCommandObjectScript) {
        DrawGroupBox(&l.conditionsBox, GetMessageText(kConditionsTitleEntry, kCommandEditorList));
        if (Reaches(area, l.conditionsBox)) DrawConditionsPanel(l.conditionsBox);
    }
    if (!script) DrawGroupBox(&l.contentBox, GetMessageText(kContentTitleEntry, kCommandEditorList));
    if (script) DrawScriptSurroundings(l, area, caretShown);
    if (Reaches(area, l.contentBox)) DrawCommandContent(l.contentBox);

    if (offscreen) {
        tbx::SetGWorld(keptWorld, keptDevice);
        // The whole window is copied whatever the area was. Outside the clip the offscreen holds
        // what earlier drawings left in it.
        BlitImage(offscreen, s.port, &portBounds, &portBounds, kBlitCopy, 0, nullptr);
    }
    ResetClip();
    tbx::SetPort(keptPort);
    ShowHintText(false, -1, -1, "", true, false);
}

void ScrollCommandEditor(std::int16_t scrollerId) {
    const CommandEditorState& s = g_commandEditor;
    // A negative id must not reach the comparisons, where a bar field holding the same negative
    // number would match it.
    if (scrollerId < 0) return;
    const CommandEditorLayout& l = s.layout;
    if (scrollerId == s.topicBar) {
        // Redraws the pane together with its bar, as the topic list's rectangle includes both; the
        // same holds for the help text's.
        DrawCommandEditor(l.topicList);
    } else if (scrollerId == s.helpTextBar) {
        DrawCommandEditor(l.helpTextPane);
    } else if (scrollerId == s.listBar) {
        // The list pane and its bar are separate rectangles side by side, so the area is joined
        // from the pane's left edge to the bar's right one.
        DrawCommandEditor(R(l.listPane.left, l.listPane.top, l.listBar.right, l.listPane.bottom));
    }
}

void DrawCommandContent(const Rect& contentBox) {
    const std::uint16_t type = EditedCommand.Type();
    for (const ContentDrawer& drawer : kContentDrawers) {
        if (drawer.type != type) continue;
        drawer.draw(contentBox);
        return;
    }
    DrawCommandPanel(type, contentBox);
}

EditorListRecord& EditorListAt(std::int32_t i) { return g_commandEditor.list.At(i); }
EditorListRecord& LastEditorListRecord() { return g_commandEditor.list.Last(); }
std::int32_t CountListRecords() { return g_commandEditor.list.Count(); }

// The worlds and the list's storage are released first, since assigning a fresh state over them
// would lose the only references kept here. With the index back at -1, a later DrawCommandEditor
// paints nothing until a command is set again.
void ResetCommandEditor() {
    CommandEditorState& s = g_commandEditor;
    DisposeOffscreen(s.offscreen);
    DisposeOffscreen(s.backdrop);
    s.list.FreeStorage();
    s = CommandEditorState{};
    EditedCommand = CommandRecord{};
    EditedCommandIndex = -1;
}

}  // namespace lv6
