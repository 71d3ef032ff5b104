/*
 * Turns the scenario's objects, sequences, screens and commands into a flat list of indented rows,
 * and draws and steers that list in the outline window. A rebuild measures names, chains the
 * records by owner, then walks the chains into OutlineItems, which drawing, hit tests and keys
 * read. Selected and expanded flags live in the records and the items hold copies, so a press or
 * key changes the records first, then calls RefreshOutline, then redraws. Page 0 is this list; the
 * other page is the screen map, which shares the window and the scroll bar but scrolls by pixels
 * instead of rows.
 */
#include "player/authoring/outline/outline.h"

#include <algorithm>
#include <vector>

#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/outline/screen_overview.h"
#include "player/authoring/palette/icon_lists.h"
#include "player/authoring/palette/palette.h"
#include "player/model/command_records.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/rects.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/skin_controls.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/text.h"
#include "player/toolbox/user.h"

namespace lv6 {

// Rebuilt whole, not patched, so a row number holds only until the next BuildOutlineItems. Its
// last is the index of the last filled item, -1 when the list is empty.
OutlineItemList OutlineItems;
// Never -1: a row drawn before the first scroll reads item 0, not item -1.
std::int16_t OutlineFirstVisible = 0;
// Inclusive, and may lie past the last item: DrawOutlineRow blanks such rows.
std::int16_t OutlineLastVisible = -1;

namespace outline_impl {
namespace {

// The scroll range, the drawing and the hit tests all divide or multiply by this, so they agree on
// where a row lies.
constexpr std::int16_t kOutlineRowHeight = 20;
constexpr std::int16_t kOutlineWindowsMenuList = 134;
constexpr std::int16_t kOutlineMenuItem = 1;
constexpr tbx::WPARAM kOutlineMouseShift = 0x0004;
constexpr std::uint32_t kOutlineWindowExStyle = tbx::WS_EX_MDICHILD;
// DrawTextInRect's colour n is theme colour n + 13.
constexpr std::int16_t kOutlineNameColour = 13 - 13;
constexpr std::int16_t kOutlineSelectedNameColour = 37 - 13;
// Passed to ThemeColor as it is, unlike the two name colours above, which have 13 taken off for
// DrawTextInRect.
constexpr int kOutlineSelectionTheme = 34;
constexpr std::int16_t kOutlineTraceOnIcon = 97;
constexpr std::int16_t kOutlineTraceOffIcon = 98;

// The values of a command's Scope() that give it an owner in the outline; a command of another
// scope gets no row.
constexpr std::uint16_t kOutlineScopeObject = 1;
constexpr std::uint16_t kOutlineScopeScreen = 3;
constexpr std::uint16_t kOutlineScopeSequence = 4;

// How a row looks by its kind: 1 sequence, 2 screen, 3 a screen's object, 4 a sequence's object, 9
// an object on every screen; the commands of 3, 4, 9, a sequence and a screen are 5, 6, 10, 7 and
// 8. Each held kind needs a deeper indent than its holder, because OutlineHolderItem finds the
// holder by indent alone.
struct OutlineKindLook {
    std::int16_t indent;
    std::int16_t icon;  // 0: the command's own
    int background;     // ThemeColors entry
};

// By kind, 1 to 10.
constexpr OutlineKindLook kOutlineLooks[11] = {
    {0, 0, 0},    {20, 93, 30}, {30, 94, 31}, {50, 96, 32}, {30, 95, 32}, {70, 0, 33},
    {50, 0, 33},  {30, 0, 33},  {50, 0, 33},  {20, 95, 32}, {30, 0, 33},
};

// A kind above 10 falls back to the blank entry 0 instead of reading past the table.
const OutlineKindLook& OutlineLookOf(std::uint16_t kind) { return kOutlineLooks[kind <= 10 ? kind : 0]; }

bool OutlineIsCommandKind(std::uint16_t kind) { return (kind >= 5 && kind <= 8) || kind == 10; }
bool OutlineIsObjectKind(std::uint16_t kind) { return kind == 3 || kind == 4 || kind == 9; }

// The chains of the owner index: each groups the records of one list that
// name the same owner id, in list order.
enum OutlineChainKind : int {
    kOutlineObjectCommands,    // commands of scope 1 by owner object
    kOutlineScreenCommands,    // scope 3 by owner screen
    kOutlineSequenceCommands,  // scope 4 by owner sequence
    kOutlineSequenceObjects,   // objects owned by a sequence, by that sequence
    kOutlineScreenObjects,     // objects of one screen (not on every screen), by screen
    kOutlineSequenceScreens,   // screens by sequence
    kOutlineCommandsById,      // the first command with the id
    kOutlineChainCount
};

// One head for each 16-bit id, so a lookup needs no search and no range check on the id. Seven
// chains make 458752 heads of two bytes, which is why they are kept between rebuilds.
constexpr std::size_t kOutlineIdSpace = 65536;

// Built once per rebuild in one pass over each list, so that the walk finds
// an owner's records without scanning a list per item. The heads stay
// allocated between rebuilds; only the ones used are cleared.
struct OutlineOwnerIndex {
    // The slot is chain * 65536 + id, and -1 marks an empty chain. The commands of screen 5 start
    // at heads[65541], as kOutlineScreenCommands is 1.
    std::vector<std::int16_t> heads;
    // The slots filled since the last Clear, which resets just these.
    std::vector<std::uint32_t> used;
    // Shared by the three scope chains: a command has one scope and so sits in one of them at
    // most. nextObject is shared by the two object chains for the same reason.
    std::vector<std::int16_t> nextCommand;
    std::vector<std::int16_t> nextObject;
    std::vector<std::int16_t> nextScreen;
    // Objects on every screen not owned by a sequence: they give every
    // screen children.
    bool anyEveryScreenObject = false;

    // The heads must be allocated first, which OutlineBuildOwnerIndex does on the first build.
    std::int16_t& Head(OutlineChainKind chain, std::uint16_t id) {
        return heads[static_cast<std::size_t>(chain) * kOutlineIdSpace + id];
    }
    std::int16_t First(OutlineChainKind chain, std::uint16_t id) const {
        return heads[static_cast<std::size_t>(chain) * kOutlineIdSpace + id];
    }
    // Walked from the list's end, each record goes in front of its chain:
    // the chain reads in list order.
    void Push(OutlineChainKind chain, std::uint16_t id, std::int16_t index, std::vector<std::int16_t>& next) {
        std::int16_t& head = Head(chain, id);
        // Recorded only when the chain was empty, so a slot enters the list once.
        if (head < 0) used.push_back(static_cast<std::uint32_t>(chain) * kOutlineIdSpace + id);
        // The old head is saved before it is replaced; the other way round a record would point to
        // itself and a walk would not end. Pushing 7, 4 and 2 gives head 2, then 4, then 7, then
        // -1.
        next[static_cast<std::size_t>(index)] = head;
        head = index;
    }
    // The next lists are left alone here, since the build sizes and fills them anew.
    void Clear() {
        for (const std::uint32_t slot : used) heads[slot] = -1;
        used.clear();
        anyEveryScreenObject = false;
    }
};

struct OutlineModuleState {
    OutlineOwnerIndex index;
    // What the rebuild measures names with: font 1 at size 8, plain and bold.
    tbx::CharWidths plainWidths{};
    // Used for the start screen, the one row whose name is bold.
    tbx::CharWidths boldWidths{};
    // The row the keys move from: the one last pressed or reached by a key
    // (kind 0: none), found again by its record after each rebuild.
    std::uint16_t currentKind = 0;
    std::uint16_t currentId = 0;
};

OutlineModuleState g_outline;

// Keeps a walk inside both the scenario's last index and the list's real length. An empty list
// gives -1, so the loops that use it do not run.
std::int16_t OutlineLastWalked(std::int16_t last, std::int16_t count) { return std::min<std::int16_t>(last, count - 1); }

// Must run before any Append function, which reads the chains. The chains hold list positions, so
// they are good only until a list changes, and each rebuild makes them again.
void OutlineBuildOwnerIndex() {
    OutlineOwnerIndex& x = g_outline.index;
    if (x.heads.empty()) x.heads.assign(static_cast<std::size_t>(kOutlineChainCount) * kOutlineIdSpace, -1);
    x.Clear();
    const std::int16_t lastCommand = OutlineLastWalked(TheScenario.LastCommandIndex, CommandListCount());
    const std::int16_t lastObject = OutlineLastWalked(TheScenario.LastObjectIndex, ObjectListCount());
    const std::int16_t lastScreen = TheScenario.LastScreenIndex;
    x.nextCommand.assign(static_cast<std::size_t>(std::max<int>(lastCommand + 1, 0)), -1);
    x.nextObject.assign(static_cast<std::size_t>(std::max<int>(lastObject + 1, 0)), -1);
    x.nextScreen.assign(static_cast<std::size_t>(std::max<int>(lastScreen + 1, 0)), -1);
    // The id chain needs a next of its own: a command sits in it and in its
    // scope's chain.
    std::vector<std::int16_t> unusedNext(x.nextCommand.size(), -1);
    // Going backwards also settles duplicate ids: the lowest index is pushed last and becomes the
    // head, so First on the id chain gives the first command with the id.
    for (std::int16_t i = lastCommand; i >= 0; --i) {
        const CommandRecord& c = CommandListAt(i);
        x.Push(kOutlineCommandsById, c.Id(), i, unusedNext);
        switch (c.Scope()) {
            case kOutlineScopeObject: x.Push(kOutlineObjectCommands, c.OwnerId(), i, x.nextCommand); break;
            case kOutlineScopeScreen: x.Push(kOutlineScreenCommands, c.OwnerId(), i, x.nextCommand); break;
            case kOutlineScopeSequence: x.Push(kOutlineSequenceCommands, c.OwnerId(), i, x.nextCommand); break;
            default: break;
        }
    }
    for (std::int16_t i = lastObject; i >= 0; --i) {
        const ObjectRecord& o = ObjectListAt(i);
        // Ownership by a sequence is tested first, so an every-screen object that a sequence owns
        // goes into that sequence's chain and does not set anyEveryScreenObject.
        if (o.OwnerIsSequence() != 0) x.Push(kOutlineSequenceObjects, o.OwnerId(), i, x.nextObject);
        else if (o.Global() == 1) x.anyEveryScreenObject = true;
        else x.Push(kOutlineScreenObjects, o.OwnerId(), i, x.nextObject);
    }
    for (std::int16_t i = lastScreen; i >= 0; --i) x.Push(kOutlineSequenceScreens, ScreenListAt(i).SequenceId(), i, x.nextScreen);
}

// Font 1 at size 8 in a port of our own: the rebuild may come with no
// port current, or with a port whose text settings are not ours to change.
void OutlineTakeNameWidths() {
    tbx::GrafPort measuring(tbx::MakeRect(0, 0, 1, 1));
    tbx::ScopedPort kept(&measuring);
    tbx::TextFont(tbx::applFont);
    tbx::TextSize(8);
    tbx::TextFace(tbx::normal);
    // The widths depend on the face set just before, so each table is taken right after its
    // TextFace call.
    g_outline.plainWidths = tbx::CurrentCharWidths();
    tbx::TextFace(tbx::bold);
    g_outline.boldWidths = tbx::CurrentCharWidths();
}

// The items being built; false once the list is full.
bool OutlineAppend(std::uint16_t kind, std::uint16_t id, std::uint8_t expanded, std::uint8_t selected, bool hasChildren,
            const std::string& name, bool bold) {
    // Tested before last is raised, so last stays within the slots. The callers pass the false
    // upwards and the walk ends; the rows already made remain.
    if (OutlineItems.last + 1 >= kOutlineItemSlots) return false;
    const OutlineKindLook& look = OutlineLookOf(kind);
    const int nameWidth = tbx::MeasureText(name, bold ? g_outline.boldWidths : g_outline.plainWidths);
    OutlineItem& item = OutlineItems.items[static_cast<std::size_t>(++OutlineItems.last)];
    item.kind = kind;
    item.id = id;
    // Copies of the record's flags: after a change to the record they are old until the next
    // build.
    item.expanded = expanded;
    item.selected = selected;
    item.hasChildren = hasChildren ? 1 : 0;
    item.indent = look.indent;
    // The right edge of the selection bar, not the name's own width. With an indent of 30 and a
    // name of 50 pixels it is 108; DrawOutlineRow starts the bar at 50 and the text rectangle at
    // 53, so 5 pixels stay free behind the name.
    item.width = static_cast<std::int16_t>(nameWidth + look.indent + 28);
    return true;
}

// CommandIndexFromId through the index: the first command with the id.
std::int16_t OutlineIndexedCommand(std::uint16_t id) {
    // kNoId means no command, so it is turned away before the lookup, even if a record carries it.
    return id == kNoId ? std::int16_t{-1} : g_outline.index.First(kOutlineCommandsById, id);
}

// GetCommandDisplayName with the command's index known; with the index
// built, an alias's target is found without a scan.
std::string OutlineDisplayNameAt(std::int16_t index, bool indexed) {
    const CommandRecord& c = CommandListAt(index);
    // Only an alias takes its name from elsewhere, and only one step away: an alias of an alias
    // shows the second one's stored name.
    if (c.Type() != kCommandAlias) return c.Name();
    const std::int16_t target =
        indexed ? OutlineIndexedCommand(static_cast<std::uint16_t>(c.Param1() & 0xFFFF)) : ResolveAliasCommand(index);
    // An alias whose target cannot be found still gets a visible name.
    return target < 0 ? std::string("???") : CommandListAt(target).Name();
}

// Adds one owner's commands in list order; false means only that the items are full, and an owner
// without commands gives true.
bool OutlineAppendCommands(OutlineChainKind chain, std::uint16_t owner, std::uint16_t kind) {
    const OutlineOwnerIndex& x = g_outline.index;
    for (std::int16_t i = x.First(chain, owner); i >= 0; i = x.nextCommand[static_cast<std::size_t>(i)]) {
        const CommandRecord& c = CommandListAt(i);
        // The name goes by the id, as GetCommandDisplayName finds it.
        const std::int16_t named = OutlineIndexedCommand(c.Id());
        // When two commands share an id, both rows measure the first one's name, because
        // OutlineRowName finds the name by id too. The width then fits what is drawn.
        const std::string name = named < 0 ? std::string() : OutlineDisplayNameAt(named, true);
        if (!OutlineAppend(kind, c.Id(), c.OutlineFlag1(), c.OutlineFlag2(), false, name, false)) return false;
    }
    return true;
}

bool OutlineHasObjectCommands(std::uint16_t objectId) { return g_outline.index.First(kOutlineObjectCommands, objectId) >= 0; }

// An object's item, then its commands when it is expanded.
bool OutlineAppendObject(const ObjectRecord& o, std::uint16_t kind, std::uint16_t commandKind) {
    // Whether it has commands is noted even when it is folded, since the triangle that unfolds it
    // depends on that.
    if (!OutlineAppend(kind, o.Id(), o.OutlineExpanded(), o.OutlineFlag(), OutlineHasObjectCommands(o.Id()), o.Name(), false))
        return false;
    return !o.OutlineExpanded() || OutlineAppendCommands(kOutlineObjectCommands, o.Id(), commandKind);
}

// Answers as ScreenHasChildren does, but from the chains. It ignores the setting that hides screen
// commands, so a screen can have a triangle and still unfold to no rows.
bool OutlineIndexedScreenHasChildren(std::uint16_t screenId) {
    const OutlineOwnerIndex& x = g_outline.index;
    return x.First(kOutlineScreenCommands, screenId) >= 0 || x.First(kOutlineScreenObjects, screenId) >= 0 || x.anyEveryScreenObject;
}

bool OutlineIndexedSequenceHasChildren(std::uint16_t sequenceId) {
    const OutlineOwnerIndex& x = g_outline.index;
    return x.First(kOutlineSequenceCommands, sequenceId) >= 0 || x.First(kOutlineSequenceObjects, sequenceId) >= 0 ||
           x.First(kOutlineSequenceScreens, sequenceId) >= 0;
}

// Adds the screen's row, then when it is unfolded its commands (if the settings show them), then
// its objects with theirs. This order is the order on screen.
bool OutlineAppendScreen(const ScreenRecord& s) {
    const OutlineOwnerIndex& x = g_outline.index;
    const std::uint16_t id = s.Id();
    if (!OutlineAppend(2, id, s.OutlineFlag2(), s.OutlineFlag3(), OutlineIndexedScreenHasChildren(id), s.Name(),
                id == TheScenario.StartScreenId))
        return false;
    // Folded is a success: true lets the caller go on to the next screen.
    if (!s.OutlineFlag2()) return true;
    if (PlayerSettings.Get(settings::OutlineShowsScreenCommands) && !OutlineAppendCommands(kOutlineScreenCommands, id, 8)) return false;
    for (std::int16_t i = x.First(kOutlineScreenObjects, id); i >= 0; i = x.nextObject[static_cast<std::size_t>(i)]) {
        const ObjectRecord& o = ObjectListAt(i);
        // Every-screen objects are passed over, as they have rows of their own at the top of the
        // list.
        if (o.Global() == 0 && !OutlineAppendObject(o, 3, 5)) return false;
    }
    return true;
}

// Adds the sequence's row, then its commands, its objects and its screens. The first two each
// depend on a setting; the screens are listed whenever the sequence is unfolded.
bool OutlineAppendSequence(const SequenceRecord& q) {
    const OutlineOwnerIndex& x = g_outline.index;
    const std::uint16_t id = q.Id();
    if (!OutlineAppend(1, id, q.OutlineFlag1(), q.OutlineFlag2(), OutlineIndexedSequenceHasChildren(id), q.Name(), false))
        return false;
    if (!q.OutlineFlag1()) return true;
    if (PlayerSettings.Get(settings::OutlineShowsSequenceCommands) && !OutlineAppendCommands(kOutlineSequenceCommands, id, 7))
        return false;
    if (PlayerSettings.Get(settings::OutlineShowsSequenceObjects)) {
        for (std::int16_t i = x.First(kOutlineSequenceObjects, id); i >= 0; i = x.nextObject[static_cast<std::size_t>(i)]) {
            const ObjectRecord& o = ObjectListAt(i);
            // A sequence's object that is on every screen is already listed by
            // OutlineAppendEverything as kind 9, and would appear twice without this test.
            if (o.Global() == 0 && !OutlineAppendObject(o, 4, 6)) return false;
        }
    }
    for (std::int16_t i = x.First(kOutlineSequenceScreens, id); i >= 0; i = x.nextScreen[static_cast<std::size_t>(i)])
        if (!OutlineAppendScreen(ScreenListAt(i))) return false;
    return true;
}

// The top of the walk: objects on every screen first, then the sequences, which bring in the rest.
// A screen whose SequenceId matches no sequence therefore gets no row. A full list ends the walk
// early.
void OutlineAppendEverything() {
    const std::int16_t lastObject = OutlineLastWalked(TheScenario.LastObjectIndex, ObjectListCount());
    for (std::int16_t i = 0; i <= lastObject; ++i) {
        const ObjectRecord& o = ObjectListAt(i);
        if (o.Global() == 1 && !OutlineAppendObject(o, 9, 10)) return;
    }
    for (std::int16_t i = 0; i <= TheScenario.LastSequenceIndex; ++i)
        if (!OutlineAppendSequence(SequenceListAt(i))) return;
}

std::int16_t OutlineContentHeight() {
    Rect content;
    GetOutlineContentRect(&content);
    return static_cast<std::int16_t>(content.bottom - content.top);
}

std::int16_t OutlineCommandIndexOf(const OutlineItem& item) { return CommandIndexFromId(item.id); }

// The name a row shows, and whether it is bold (the start screen).
std::string OutlineRowName(const OutlineItem& item, bool* bold) {
    *bold = false;
    // Names are read from the records at drawing time and not kept in the item, so a new name
    // shows at the next redraw, while the item's width waits for the next build.
    if (OutlineIsCommandKind(item.kind)) {
        std::string name;
        GetCommandDisplayName(item.id, name);
        return name;
    }
    switch (item.kind) {
        case 1: {
            const std::int16_t index = SequenceIndexFromId(item.id);
            return index < 0 ? std::string() : SequenceListAt(index).Name();
        }
        case 2: {
            const std::int16_t index = ScreenIndexFromId(item.id);
            *bold = item.id == TheScenario.StartScreenId;
            return index < 0 ? std::string() : ScreenListAt(index).Name();
        }
        // The remaining kinds are objects. A record deleted since the build gives an empty name.
        default: {
            const std::int16_t index = ObjectIndexFromId(item.id);
            return index < 0 ? std::string() : ObjectListAt(index).Name();
        }
    }
}

void OutlineDrawRowIcons(const Rect& row, const OutlineItem& item) {
    Rect icon = tbx::MakeRect(item.indent, row.top, item.indent + 18, row.bottom);
    if (!OutlineIsCommandKind(item.kind)) {
        DrawSkinIconCentered(OutlineLookOf(item.kind).icon, icon);
        if (OutlineIsObjectKind(item.kind)) {
            const std::int16_t index = ObjectIndexFromId(item.id);
            // An object that holds text is marked by a small "A" over the lower left of its icon.
            if (index >= 0 && ObjectListAt(index).HasText()) {
                tbx::TextFont(tbx::applFont);
                tbx::TextSize(8);
                tbx::TextFace(tbx::normal);
                tbx::ForeColor(tbx::blackColor);
                tbx::MoveTo(item.indent, row.bottom - 1);
                tbx::DrawString("A");
            }
        }
        return;
    }
    // Looked up by id, since a command's position may have changed since the build; a deleted
    // command leaves the row without icons.
    const std::int16_t index = OutlineCommandIndexOf(item);
    if (index < 0) return;
    const CommandRecord& c = CommandListAt(index);
    if (c.Type() != 0xFFFF) DrawCommandIcon(static_cast<std::int16_t>(c.Type()), icon, index, false);
    // The trace mark takes the 18 pixels left of the icon, where other rows have their triangle;
    // command rows have none, so the place is free.
    tbx::OffsetRect(&icon, -18, 0);
    DrawSkinIconCentered(c.Trace() ? kOutlineTraceOnIcon : kOutlineTraceOffIcon, icon);
}

void OutlineRedraw() {
    if (!WindowLayer.outlinePort) return;
    RenderOutlineWindow(GetPortBounds(WindowLayer.outlinePort), true);
}

// After a change of the selection: the palette's screen section follows
// the outline while no scene window shows a screen.
void OutlineFollowedBy() {
    if (!WindowLayer.sceneWindowMade) RedrawPaletteRect(Rect{}, 1);
}

// The screen map's first drawing makes the thumbnails, which sets the cell
// pitch its height is measured in: the range is taken again when it moved.
void OutlineRedrawPage() {
    std::int32_t before = 0;
    GetOutlineScroll(nullptr, &before, nullptr);
    OutlineRedraw();
    // Only the map's height can move while it is drawn; list rows have a fixed height, so one
    // drawing is enough for them.
    if (SceneStrip.outlinePage == 0) return;
    UpdateOutlineScrollRange(SceneStrip.outlinePage);
    std::int32_t after = 0;
    GetOutlineScroll(nullptr, &after, nullptr);
    if (after != before) OutlineRedraw();
}

// --- The window ---------------------------------------------------------

bool IsOutlineWindow(tbx::HWND window) {
    // Without an outline the stored handle is 0, and the first test keeps a window that maps to 0
    // from passing as the outline.
    return WindowLayer.outlineWindow != 0 && EditorFrame::WindowOf(window) == WindowLayer.outlineWindow;
}

// Drops what belongs to the window but does not destroy it. A second call finds the bar at -1 and
// the handles cleared, so CloseOutlineWindow and ResetOutline may call it after WM_DESTROY already
// has.
void OutlineForget() {
    if (SceneStrip.outlineBar != -1) DeleteScroller(SceneStrip.outlineBar);
    SceneStrip.outlineBar = -1;
    DisposeOffscreen(WindowLayer.outlineOffscreen);
    WindowLayer.outlineWindow = 0;
    WindowLayer.outlinePort = nullptr;
    WindowLayer.outlineShown = 0;
}

// A press (its selection made as any press's), then a command row's
// command opened; the row is taken before the press rebuilds the items.
void OutlineDoubleClick(tbx::Point where, bool shift) {
    const std::int16_t row = SceneStrip.outlinePage == 0 ? OutlineItemAt(where) : std::int16_t{-1};
    // A copy, because the press rebuilds the list and a reference would then show another row's
    // item.
    const OutlineItem item = row >= 0 ? OutlineItems.items[static_cast<std::size_t>(row)] : OutlineItem{};
    OutlinePress(where, shift);
    if (row < 0 || !OutlineIsCommandKind(item.kind)) return;
    // The index is looked up after the press, from the id, so it is current when the editor opens.
    const std::int16_t command = OutlineCommandIndexOf(item);
    if (command >= 0) OpenCommandEditor(command);
}

void OutlinePaint(tbx::HWND window) {
    tbx::PaintInfo paint;
    // Begin and end are called even when nothing is drawn: Windows goes on sending WM_PAINT while
    // part of the window is still marked for update.
    tbx::BeginHostPaint(window, &paint);
    if (IsOutlineWindow(window) && WindowLayer.outlinePort) OutlineRedraw();
    tbx::EndHostPaint(window, paint);
}

// A new size: the offscreen is made again at it, the range follows.
void OutlineResized() {
    // Only disposed here; the range update then invalidates the port, which brings the redraw.
    DisposeOffscreen(WindowLayer.outlineOffscreen);
    UpdateOutlineScrollRange(SceneStrip.outlinePage);
}

WheelBars OutlineWheel(tbx::HWND window) {
    if (!IsOutlineWindow(window) || !WindowLayer.outlinePort) return {};
    return {WindowLayer.outlinePort, {SceneStrip.outlineBar}};
}

tbx::LRESULT OutlineWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    // False for messages that arrive while the window is still being created, because
    // OpenOutlineWindow records the window and its port only afterwards. Presses, keys and sizes
    // are ignored until then.
    const bool outline = IsOutlineWindow(window) && WindowLayer.outlinePort;
    switch (message) {
        case tbx::WM_PAINT: OutlinePaint(window); return 0;
        case tbx::WM_LBUTTONDOWN:
            // Windows packs x in the low word and y in the high word, while Point takes the
            // vertical first. The signed 16-bit casts keep coordinates left of or above the window
            // negative.
            if (outline)
                OutlinePress(tbx::Point{static_cast<std::int16_t>(tbx::HighWord(lParam)),
                                        static_cast<std::int16_t>(tbx::LowWord(lParam))},
                             (wParam & kOutlineMouseShift) != 0);
            return 0;
        case tbx::WM_LBUTTONDBLCLK:
            if (outline)
                OutlineDoubleClick(tbx::Point{static_cast<std::int16_t>(tbx::HighWord(lParam)),
                                              static_cast<std::int16_t>(tbx::LowWord(lParam))},
                                   (wParam & kOutlineMouseShift) != 0);
            return 0;
        case tbx::WM_KEYDOWN:
            if (outline) {
                tbx::ScopedPort kept(WindowLayer.outlinePort);
                OutlineKeyDown({static_cast<int>(wParam), tbx::IsNamedKey(lParam)},
                               tbx::KeyHeldWith(lParam, tbx::Key::Shift));
            }
            return 0;
        case tbx::WM_SIZE:
            if (outline) OutlineResized();
            return 0;
        // Destroying the window sends WM_DESTROY, where the state is cleared; nothing is forgotten
        // here.
        case tbx::WM_CLOSE: tbx::DestroyHostWindow(window); return 0;
        case tbx::WM_DESTROY:
            // Tests the window alone and not the port, so a window without a port is forgotten
            // too. The menus are updated after that, when the outline already counts as closed.
            if (IsOutlineWindow(window)) {
                OutlineForget();
                UpdateMenus();
            }
            return 0;
        default: return tbx::DefHostWindowProc(window, message, wParam, lParam);
    }
}

void RegisterOutlineWindowClass() {
    tbx::WindowClass outlineClass;
    outlineClass.name = kOutlineWindowClassName;
    outlineClass.procedure = &OutlineWindowProc;
    // A double-click on a command opens it.
    outlineClass.doubleClicks = true;
    // Refused when it is registered already, which is as good.
    RegisterScrolledWindowClass(outlineClass, OutlineWheel);
}

// The flags keep the model's names: objects OutlineExpanded and
// OutlineFlag, screens OutlineFlag2 and OutlineFlag3, sequences and
// commands OutlineFlag1 and OutlineFlag2.
void OutlineFlipExpanded(ObjectRecord& r) { r.SetOutlineExpanded(r.OutlineExpanded() ? 0 : 1); }
// Any value but 0 counts as unfolded. These overloads let one generic lambda serve the four record
// types, so a new record type needs its own pair.
void OutlineFlipExpanded(ScreenRecord& r) { r.SetOutlineFlag2(r.OutlineFlag2() ? 0 : 1); }
void OutlineFlipExpanded(SequenceRecord& r) { r.SetOutlineFlag1(r.OutlineFlag1() ? 0 : 1); }
void OutlineFlipExpanded(CommandRecord& r) { r.SetOutlineFlag1(r.OutlineFlag1() ? 0 : 1); }
void OutlineSetSelected(ObjectRecord& r) { r.SetOutlineFlag(1); }
void OutlineSetSelected(ScreenRecord& r) { r.SetOutlineFlag3(1); }
void OutlineSetSelected(SequenceRecord& r) { r.SetOutlineFlag2(1); }
void OutlineSetSelected(CommandRecord& r) { r.SetOutlineFlag2(1); }

// The record an item stands for, handed to f; false when it is gone.
template <typename F>
bool VisitOutlineRecord(const OutlineItem& item, F f) {
    // Stays -1 for a kind that no branch takes, such as 0: f is then not called and the result is
    // false.
    std::int16_t index = -1;
    if (OutlineIsCommandKind(item.kind)) {
        if ((index = CommandIndexFromId(item.id)) >= 0) f(CommandListAt(index));
    } else if (item.kind == 1) {
        if ((index = SequenceIndexFromId(item.id)) >= 0) f(SequenceListAt(index));
    } else if (item.kind == 2) {
        if ((index = ScreenIndexFromId(item.id)) >= 0) f(ScreenListAt(index));
    } else if (OutlineIsObjectKind(item.kind)) {
        if ((index = ObjectIndexFromId(item.id)) >= 0) f(ObjectListAt(index));
    }
    return index >= 0;
}

}  // namespace
}  // namespace outline_impl

using namespace outline_impl;

// Does nothing without a window. The items must be rebuilt before the range, which counts them;
// the map page leaves them as they are. Nothing is drawn here beyond marking the port for update.
void RefreshOutline(std::int16_t page) {
    if (!WindowLayer.outlineWindow) return;
    if (page == 0) BuildOutlineItems();
    UpdateOutlineScrollRange(page);
}

void BuildOutlineItems() {
    // Empties the list without touching the slots. The widths and the chains must both be ready
    // before the walk, which uses them for each row.
    OutlineItems.last = -1;
    OutlineTakeNameWidths();
    OutlineBuildOwnerIndex();
    OutlineAppendEverything();
}

void UpdateOutlineScrollRange(std::int16_t page) {
    const std::int32_t height = OutlineContentHeight();
    std::int32_t maximum = 0;
    if (page == 0) {
        // The largest first row that still fills the content. With a height of 205, 10 rows fit
        // whole; 25 items have last = 24, so the maximum is 24 - 9 = 15 and rows 15 to 24 show at
        // the end.
        maximum = std::max<std::int32_t>(0, OutlineItems.last - (height / kOutlineRowHeight - 1));
    } else {
        // Ten pixels are left free under the map: a map of 500 in a height of 300 scrolls by 210.
        const std::int32_t overflow = ScreenOverviewHeight() - height + 10;
        maximum = overflow > 0 ? overflow : 0;
    }
    SetOutlineScroll(0, maximum, kScrollKeep);
    // The outline counts rows, the screen map pixels.
    SetScrollerLine(SceneStrip.outlineBar, page == 0 ? 1 : kScrollerPixelLine);
    if (WindowLayer.outlinePort) InvalidateOutlineRect(GetPortBounds(WindowLayer.outlinePort));
}

void ComputeOutlineVisibleRows() {
    std::int32_t value = 0;
    GetOutlineScroll(nullptr, nullptr, &value);
    // Without a bar the value reads -1, which is no item.
    OutlineFirstVisible = static_cast<std::int16_t>(std::max<std::int32_t>(0, value));
    // Counts the row cut off at the bottom: from row 15 with a height of 205 this gives 25, so
    // eleven rows are drawn and the last shows 5 pixels.
    OutlineLastVisible = static_cast<std::int16_t>(OutlineFirstVisible + OutlineContentHeight() / kOutlineRowHeight);
}

void DrawOutlineRows(Rect content) {
    // Taken from the bar on each drawing, so the rows follow the scroll position, and
    // OutlineItemAt later uses the same first row.
    ComputeOutlineVisibleRows();
    const std::int16_t tab = GetTabStripHeight();
    for (std::int16_t k = 0; OutlineFirstVisible + k <= OutlineLastVisible; ++k) {
        const Rect row = tbx::MakeRect(-1, tab + kOutlineRowHeight * k, content.right, tab + kOutlineRowHeight * (k + 1));
        DrawOutlineRow(row, k, static_cast<std::int16_t>(OutlineFirstVisible + k));
    }
}

void DrawOutlineRow(Rect row, std::int16_t /*k*/, std::int16_t item) {
    // Rows past the end are painted white; otherwise rows that a fold removed would stay in view.
    if (item < 0 || item > OutlineItems.last) {
        tbx::BackColor(tbx::whiteColor);
        tbx::EraseRect(&row);
        return;
    }
    const OutlineItem& it = OutlineItems.items[static_cast<std::size_t>(item)];
    const RGBColor background = ThemeColor(OutlineLookOf(it.kind).background);
    tbx::RGBBackColor(&background);
    tbx::EraseRect(&row);
    // Colours belong to the port and last beyond this row, so white is set again before anything
    // else is drawn.
    tbx::BackColor(tbx::whiteColor);
    tbx::ForeColor(tbx::whiteColor);
    tbx::MoveTo(row.left, row.bottom - 1);
    tbx::LineTo(row.right - 1, row.bottom - 1);
    tbx::ForeColor(tbx::blackColor);

    bool bold = false;
    const std::string name = OutlineRowName(it, &bold);
    if (it.selected) {
        // Starts after the icon and ends behind the name, but not beyond the row, however long the
        // name is.
        const Rect bar = tbx::MakeRect(it.indent + 20, row.top + 2, std::min(it.width, row.right), row.bottom - 2);
        const RGBColor colour = ThemeColor(kOutlineSelectionTheme);
        tbx::RGBForeColor(&colour);
        tbx::PaintRect(&bar);
        tbx::ForeColor(tbx::blackColor);
    }
    const tbx::GrafPtr port = tbx::GetPort();
    // A row outside the clip skips its text. Inside, the clip is narrowed to the row so that the
    // name cannot run into its neighbours, and PopClip must match the PushClip.
    if (port && tbx::RectInRgn(row, port->clipRgn)) {
        PushClip();
        tbx::ClipRect(row);
        const Rect text = tbx::MakeRect(row.left + it.indent + 24, row.top, row.right, row.bottom);
        DrawTextInRect(0, &text, 0, name, bold ? 1 : 0, 0, it.selected ? kOutlineSelectedNameColour : kOutlineNameColour);
        PopClip();
        tbx::TextFace(tbx::normal);
    }
    OutlineDrawRowIcons(row, it);
    // Drawn in the area that OutlinePress tests, so the triangle seen is the one that answers a
    // press.
    if (!OutlineIsCommandKind(it.kind) && it.hasChildren) {
        Rect triangle;
        FitRectInRect(tbx::MakeRect(0, 0, 16, 16), OutlineTriangleArea(row, it), triangle);
        DrawSkinTriangle(triangle, it.expanded ? 2 : 0);
    }
}

void RedrawOutlineContent() {
    Rect content;
    GetOutlineContentRect(&content);
    RenderOutlineWindow(content, false);
}

// Looks at the rows and not at the records, so a selected screen inside a folded sequence is not
// found. With several selected the topmost row wins; the result is a list index, -1 for none.
std::int16_t GetOutlineSelectedScreen() {
    for (std::int16_t i = 0; i <= OutlineItems.last; ++i) {
        const OutlineItem& item = OutlineItems.items[static_cast<std::size_t>(i)];
        if (item.kind == 2 && item.selected) return ScreenIndexFromId(item.id);
    }
    return -1;
}

void GetCommandDisplayName(std::uint16_t id, std::string& text) {
    const std::int16_t index = CommandIndexFromId(id);
    // Goes without the chains, which date from the last build: this may be called after the
    // command list has changed.
    text = index < 0 ? std::string() : OutlineDisplayNameAt(index, false);
}

// Takes a list index, not an id, and scans the commands afresh, so it needs no build. An index out
// of range gives false.
bool ObjectHasCommands(std::int16_t objectIndex) {
    if (objectIndex < 0 || objectIndex >= ObjectListCount()) return false;
    const std::uint16_t id = ObjectListAt(objectIndex).Id();
    for (std::int16_t i = 0; i <= OutlineLastWalked(TheScenario.LastCommandIndex, CommandListCount()); ++i) {
        const CommandRecord& c = CommandListAt(i);
        if (c.Scope() == kOutlineScopeObject && c.OwnerId() == id) return true;
    }
    return false;
}

bool ScreenHasChildren(std::int16_t screenIndex) {
    if (screenIndex < 0 || screenIndex > TheScenario.LastScreenIndex) return false;
    const std::uint16_t id = ScreenListAt(screenIndex).Id();
    for (std::int16_t i = 0; i <= OutlineLastWalked(TheScenario.LastCommandIndex, CommandListCount()); ++i) {
        const CommandRecord& c = CommandListAt(i);
        if (c.Scope() == kOutlineScopeScreen && c.OwnerId() == id) return true;
    }
    // Objects owned by a sequence count for that sequence and not for the screen, as in the
    // chains.
    for (std::int16_t i = 0; i <= OutlineLastWalked(TheScenario.LastObjectIndex, ObjectListCount()); ++i)
        if (ObjectListAt(i).OwnerIsSequence() == 0 && ObjectBelongsToScreen(i, id)) return true;
    return false;
}

// True when a command, an object or a screen names the sequence as its owner. It scans the lists
// as they stand, whatever the outline's settings hide.
bool SequenceHasChildren(std::int16_t sequenceIndex) {
    if (sequenceIndex < 0 || sequenceIndex > TheScenario.LastSequenceIndex) return false;
    const std::uint16_t id = SequenceListAt(sequenceIndex).Id();
    for (std::int16_t i = 0; i <= OutlineLastWalked(TheScenario.LastCommandIndex, CommandListCount()); ++i) {
        const CommandRecord& c = CommandListAt(i);
        if (c.Scope() == kOutlineScopeSequence && c.OwnerId() == id) return true;
    }
    for (std::int16_t i = 0; i <= OutlineLastWalked(TheScenario.LastObjectIndex, ObjectListCount()); ++i) {
        const ObjectRecord& o = ObjectListAt(i);
        if (o.OwnerIsSequence() != 0 && o.OwnerId() == id) return true;
    }
    for (std::int16_t i = 0; i <= TheScenario.LastScreenIndex; ++i)
        if (ScreenListAt(i).SequenceId() == id) return true;
    return false;
}

// --- Keys -----------------------------------------------------------------

namespace outline_impl {
namespace {

// Kept as kind and id, because row numbers shift whenever a row above is folded, added or removed.
void OutlineRemember(const OutlineItem& item) {
    g_outline.currentKind = item.kind;
    g_outline.currentId = item.id;
}

// The row the keys move from: the remembered one, else the first selected;
// -1 none.
std::int16_t OutlineCurrentItem() {
    std::int16_t firstSelected = -1;
    for (std::int16_t i = 0; i <= OutlineItems.last; ++i) {
        const OutlineItem& item = OutlineItems.items[static_cast<std::size_t>(i)];
        // The kind is compared as well, since a screen and a sequence may have the same id. When
        // the remembered row is hidden by a fold or gone, the first selected row takes over.
        if (item.kind == g_outline.currentKind && item.id == g_outline.currentId) return i;
        if (firstSelected < 0 && item.selected) firstSelected = i;
    }
    return firstSelected;
}

// The row that holds the item's: the nearest one above it less indented
// (each kind's indent is deeper than its holder's); -1 for a top row.
std::int16_t OutlineHolderItem(std::int16_t index) {
    // A command at indent 70 passes its siblings at 70 and stops at its object at 50; from there
    // the next step stops at the screen at 30.
    const std::int16_t indent = OutlineItems.items[static_cast<std::size_t>(index)].indent;
    for (std::int16_t i = static_cast<std::int16_t>(index - 1); i >= 0; --i)
        if (OutlineItems.items[static_cast<std::size_t>(i)].indent < indent) return i;
    return -1;
}

bool OutlineFolds(const OutlineItem& item) { return !OutlineIsCommandKind(item.kind) && item.hasChildren; }

// The rows the content shows whole.
std::int16_t OutlineWholeRows() {
    Rect content;
    GetOutlineContentRect(&content);
    // At least 1, so that Page Up and Page Down still move in a window lower than one row.
    return static_cast<std::int16_t>(std::max(1, (content.bottom - content.top) / kOutlineRowHeight));
}

// The row scrolled into the content when it lies outside.
void OutlineKeepInView(std::int16_t index) {
    std::int32_t first = 0;
    GetOutlineScroll(nullptr, nullptr, &first);
    const std::int16_t rows = OutlineWholeRows();
    // A row above the content becomes its first row. The two tests cannot both hold, so the
    // position read at the start serves for both.
    if (index < first) SetOutlineScroll(kScrollKeep, kScrollKeep, index);
    // A row below becomes the last whole one: row 30 with 10 whole rows gives a first row of 21.
    if (index >= first + rows) SetOutlineScroll(kScrollKeep, kScrollKeep, index - rows + 1);
}

// The row's record selected (alone without Shift) and remembered.
void OutlineSelectItem(std::int16_t index, bool shift) {
    const OutlineItem item = OutlineItems.items[static_cast<std::size_t>(index)];
    // Only the records change here; the items show the old selection until the caller runs
    // RefreshOutline.
    if (!shift) ClearOutlineSelection();
    SelectOutlineRecord(item);
    OutlineRemember(item);
}

}  // namespace
}  // namespace outline_impl

void OutlineKeyDown(const tbx::HostKey& key, bool shift) {
    // Keys act on the list alone: the map page, an empty list and keys without a name are ignored.
    if (!WindowLayer.outlinePort || SceneStrip.outlinePage != 0 || !key.named || OutlineItems.last < 0) return;
    const std::int16_t last = OutlineItems.last;
    const std::int16_t current = OutlineCurrentItem();
    const std::int16_t page = OutlineWholeRows();
    const auto clamped = [last](int i) { return static_cast<std::int16_t>(std::clamp(i, 0, static_cast<int>(last))); };
    switch (key.virtualKey) {
        // With no current row Up starts from the last row and Down from the first.
        case tbx::VK_UP: OutlineSelectItem(current < 0 ? last : clamped(current - 1), shift); break;
        case tbx::VK_DOWN: OutlineSelectItem(current < 0 ? std::int16_t{0} : clamped(current + 1), shift); break;
        case tbx::VK_PRIOR: OutlineSelectItem(clamped((current < 0 ? last : current) - page), shift); break;
        // Without a current row the -1 serves as a start just above the list: with 10 whole rows
        // it lands on row 9, the last of the first page.
        case tbx::VK_NEXT: OutlineSelectItem(clamped(current + page), shift); break;
        case tbx::VK_HOME: OutlineSelectItem(0, shift); break;
        case tbx::VK_END: OutlineSelectItem(last, shift); break;
        // Left folds an unfolded row, else goes to the row that holds it;
        // Right unfolds a folded row, else goes to its first row.
        case tbx::VK_LEFT: {
            if (current < 0) return;
            // A copy taken before the toggle: item.expanded goes on telling the state the key
            // found.
            const OutlineItem item = OutlineItems.items[static_cast<std::size_t>(current)];
            if (OutlineFolds(item) && item.expanded) {
                ToggleOutlineExpanded(item);
                OutlineRemember(item);
            } else if (const std::int16_t holder = OutlineHolderItem(current); holder >= 0) {
                // Shift is not passed on, so moving to the holder always leaves it as the only
                // selected row.
                OutlineSelectItem(holder, false);
            }
            break;
        }
        case tbx::VK_RIGHT: {
            if (current < 0) return;
            const OutlineItem item = OutlineItems.items[static_cast<std::size_t>(current)];
            if (!OutlineFolds(item)) return;
            if (!item.expanded) {
                ToggleOutlineExpanded(item);
                OutlineRemember(item);
            } else if (current < last) {
                const auto next = static_cast<std::int16_t>(current + 1);
                // An unfolded row may show nothing below it when the settings hide its commands.
                // The next row is then a neighbour and not its child, and the selection stays.
                const bool holds = OutlineItems.items[static_cast<std::size_t>(next)].indent > item.indent;
                if (holds) OutlineSelectItem(next, false);
            }
            break;
        }
        // Other keys leave before the rebuild and redraw below.
        default: return;
    }
    RefreshOutline(0);
    // The rebuild may have renumbered the rows, so the current one is found again by its record.
    // It is scrolled into view before the redraw, which reads the scroll position.
    const std::int16_t now = OutlineCurrentItem();
    if (now >= 0) OutlineKeepInView(now);
    OutlineRedraw();
    OutlineFollowedBy();
}

void SelectAllOutlineRows() {
    if (!WindowLayer.outlinePort || SceneStrip.outlinePage != 0) return;
    // Selects the records of listed rows only; what lies inside folded rows stays as it was.
    for (std::int16_t i = 0; i <= OutlineItems.last; ++i)
        SelectOutlineRecord(OutlineItems.items[static_cast<std::size_t>(i)]);
    RefreshOutline(0);
    OutlineRedraw();
    OutlineFollowedBy();
}

// --- Flags ----------------------------------------------------------------

bool ToggleOutlineExpanded(const OutlineItem& item) {
    // Changes the record and not the item, so the rows appear or vanish at the next build. False
    // when the record no longer exists.
    return VisitOutlineRecord(item, [](auto& record) { OutlineFlipExpanded(record); });
}

bool SelectOutlineRecord(const OutlineItem& item) {
    return VisitOutlineRecord(item, [](auto& record) { OutlineSetSelected(record); });
}

// Walks the records and not the rows, so that a selection hidden in a folded row is cleared too
// and does not come back when it is unfolded.
void ClearOutlineSelection() {
    for (std::int16_t i = 0; i <= OutlineLastWalked(TheScenario.LastObjectIndex, ObjectListCount()); ++i)
        ObjectListAt(i).SetOutlineFlag(0);
    for (std::int16_t i = 0; i <= TheScenario.LastScreenIndex; ++i) ScreenListAt(i).SetOutlineFlag3(0);
    for (std::int16_t i = 0; i <= TheScenario.LastSequenceIndex; ++i) SequenceListAt(i).SetOutlineFlag2(0);
    for (std::int16_t i = 0; i <= OutlineLastWalked(TheScenario.LastCommandIndex, CommandListCount()); ++i)
        CommandListAt(i).SetOutlineFlag2(0);
}

// --- The window -----------------------------------------------------------

Rect OutlineTriangleArea(const Rect& row, const OutlineItem& item) {
    // 18 pixels wide, ending 2 before the indent: a row at -1 with an indent of 30 gives 9 to 27.
    // Drawing and press both use it.
    return tbx::MakeRect(row.left + item.indent - 20, row.top, row.left + item.indent - 2, row.bottom);
}

std::int16_t OutlineItemAt(tbx::Point where) {
    Rect content;
    GetOutlineContentRect(&content);
    if (!tbx::PtInRect(where, content)) return -1;
    // Rows are counted from the tab strip's lower edge. With a strip of 24, first row 15 and a
    // press at 70, (70 - 24) / 20 is 2, which gives item 17.
    const std::int16_t item =
        static_cast<std::int16_t>(OutlineFirstVisible + (where.v - GetTabStripHeight()) / kOutlineRowHeight);
    // The blank rows under the last item are no item.
    return item >= 0 && item <= OutlineItems.last ? item : -1;
}

void SetOutlinePage(std::int16_t page) {
    // Stored before the refresh and redraw, because OutlineRedrawPage reads the page from here.
    SceneStrip.outlinePage = page;
    OutlineKeepsItems = static_cast<std::uint8_t>(page);
    // Rows and pixels are not one scale: the new page starts at its top.
    SetOutlineScroll(kScrollKeep, kScrollKeep, 0);
    RefreshOutline(page);
    OutlineRedrawPage();
    // Select All selects rows, not the map's screens.
    UpdateMenus();
}

// Sorts a press by place: tab strip, scroll bar, then the screen map or the rows. Only a press on
// a row goes on to the rebuild at the end.
void OutlinePress(tbx::Point where, bool shift) {
    if (!WindowLayer.outlinePort) return;
    const Rect bounds = GetPortBounds(WindowLayer.outlinePort);
    const std::int16_t tab = GetTabStripHeight();
    if (where.v < bounds.top + tab) {
        // Two tabs share the width, as the strip draws them.
        const int tabWidth = (bounds.right - bounds.left) / 2;
        // A port under 2 pixels wide has no tab width to divide by.
        if (tabWidth <= 0) return;
        // The clamp takes the odd pixel: in a width of 201 a tab is 100 wide, and a press at 200
        // gives 2, held to page 1.
        const auto page = static_cast<std::int16_t>(std::clamp((where.h - bounds.left) / tabWidth, 0, 1));
        if (page != SceneStrip.outlinePage) SetOutlinePage(page);
        return;
    }
    Rect bar;
    GetOutlineBarRect(&bar);
    if (tbx::PtInRect(where, bar)) {
        tbx::ScopedPort kept(WindowLayer.outlinePort);
        ScrollerMouseDown(SceneStrip.outlineBar);
        return;
    }
    if (SceneStrip.outlinePage != 0) {
        const std::int32_t screenId = ScreenOverviewScreenAt(where);
        if (screenId < 0) return;
        // The screen map frames the screen shown once it changes.
        ShowScreenInSceneWindow(static_cast<std::int16_t>(screenId), false);
        return;
    }
    const std::int16_t index = OutlineItemAt(where);
    if (index < 0) return;
    const OutlineItem item = OutlineItems.items[static_cast<std::size_t>(index)];
    // The row's place is worked out as DrawOutlineRows does it, so that the triangle's area
    // matches the drawn one.
    const std::int16_t k = static_cast<std::int16_t>(index - OutlineFirstVisible);
    const Rect row = tbx::MakeRect(-1, tab + kOutlineRowHeight * k, bounds.right, tab + kOutlineRowHeight * (k + 1));
    if (OutlineFolds(item) && tbx::PtInRect(where, OutlineTriangleArea(row, item))) {
        // A press on the triangle leaves the selection and the remembered row alone, unlike the
        // Left and Right keys, which remember the row they fold or unfold.
        ToggleOutlineExpanded(item);
    } else {
        OutlineSelectItem(index, shift);
    }
    RefreshOutline(0);
    OutlineRedraw();
    OutlineFollowedBy();
}

void OpenOutlineWindow() {
    EditorWindowSystem& windows = EditorWindows();
    // There is one outline window at most; a second call only brings it forward.
    if (WindowLayer.outlineWindow) {
        windows.BringToFront(WindowLayer.outlineWindow);
        return;
    }
    RegisterOutlineWindowClass();
    const Rect place = PlayerSettings.Get(settings::WindowRects, kOutlineWindowRect);
    const auto [window, port] = CreateEditorChildWindow(
        kOutlineWindowExStyle, kOutlineWindowClassName, GetMessageText(kOutlineMenuItem, kOutlineWindowsMenuList), 0, place);
    // Nothing has been recorded yet, so a failed creation leaves the outline closed.
    if (!window) return;
    WindowLayer.outlineWindow = window;
    WindowLayer.outlinePort = port;
    WindowLayer.outlineShown = 1;
    // An offscreen or a bar that outlived an earlier window is released before its handle is
    // overwritten.
    DisposeOffscreen(WindowLayer.outlineOffscreen);
    if (SceneStrip.outlineBar != -1) DeleteScroller(SceneStrip.outlineBar);
    Rect bar;
    GetOutlineBarRect(&bar);
    SceneStrip.outlineBar = CreateScroller(0, 0, 0, bar, kScrollOwnerOutline, kScrollerVertical);
    OutlineKeepsItems = static_cast<std::uint8_t>(SceneStrip.outlinePage);
    // The screen map draws nothing from the items, but page 0 may come next.
    BuildOutlineItems();
    // Gives the new bar its range and line step, so it comes before the window is shown.
    RefreshOutline(SceneStrip.outlinePage);
    windows.ShowWindow(window, true);
    OutlineRedrawPage();
    UpdateMenus();
}

void CloseOutlineWindow() {
    if (!WindowLayer.outlineWindow) return;
    // The window's procedure destroys it, which forgets it.
    EditorWindows().CloseWindow(WindowLayer.outlineWindow);
    // A window system that sent nothing leaves it to be forgotten here.
    if (WindowLayer.outlineWindow) {
        // Reached only when WM_DESTROY has not already cleared the handle.
        OutlineForget();
        UpdateMenus();
    }
}

bool OutlineWindowIsOpen() { return WindowLayer.outlinePort != nullptr; }

void ResetOutline() {
    if (WindowLayer.outlineWindow) CloseOutlineWindow();
    // Called even when no window was open, so that a bar or an offscreen left behind is released
    // as well.
    OutlineForget();
    OutlineItems.last = -1;
    OutlineFirstVisible = 0;
    OutlineLastVisible = -1;
    OutlineKeepsItems = 0;
    // Frees the chain heads and forgets the widths and the remembered row; the next build
    // allocates and measures again.
    g_outline = OutlineModuleState{};
}

}  // namespace lv6
