/*
 * Draws section 2 of the palette and carries out presses on its controls for the selected media. A
 * draw computes the layout, the text list and the loading flags into g_media, and a press is
 * tested against those stored values, so the section must have been drawn before a press is
 * handled. The name and the kind box belong to the first selected media, while the loading box
 * reads and writes all the selected ones. Changes run through ChangeMedia, which keeps an undo
 * snapshot, applies the change and redraws, and so renews the stored state.
 */
#include "player/authoring/palette/section_media.h"

#include <optional>
#include <string>
#include <vector>

#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/palette_input.h"
#include "player/model/interface_drawing.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/scenario.h"
#include "player/model/skin_controls.h"
#include "player/model/snapshot_files.h"
#include "player/model/variables.h"
#include "player/toolbox/user.h"

namespace lv6 {

using tbx::MakeRect;

namespace section_media_impl {
namespace {

// Written while drawing and read again by the press functions, which compute no layout of their
// own.
PaletteMediaSectionState g_media;

constexpr std::int16_t kSectionIndex = 2;
constexpr std::int16_t kNameIcon = 61;
constexpr std::int16_t kFirstFrameIcon = 62;
constexpr std::int16_t kOn = 2;
constexpr std::int16_t kOff = 0;
// Entries of the loading box's list.
constexpr std::int16_t kLoadingTitle = 7;
constexpr std::int16_t kStartupEntry = 8;
constexpr std::int16_t kReloadEntry = 9;
constexpr std::int16_t kCacheEntry = 10;
constexpr std::int16_t kStreamingEntry = 11;
constexpr std::int16_t kDaysEntry = 12;
constexpr std::int16_t kPlainFileEntry = 15;
constexpr std::int16_t kIdleEntry = 16;
// The slider's and dial's list: the variable menu's "none".
constexpr std::int16_t kNoVariableEntry = 9;
// The styles are entries 1 to 7 of kLinkStyleList, and the entry's number is itself what the media
// stores.
constexpr int kLinkStyles = 7;
// A media name holds 31 characters and its end.
constexpr std::size_t kNameLength = 31;
// What the cache field takes, in days: 0 would turn the cache off.
constexpr double kMaxCacheDays = 999;
// A cache turned on refreshes its copy once a day.
constexpr std::uint32_t kNewCacheDelay = 1;



// Reads from the list of the kind last drawn, so the same entry number gives another text for
// another kind: entry 2 labels UseAlpha for an image but Controller for a text. kindList must be
// set before this is called.
std::string ListText(std::int16_t entry) { return GetMessageText(entry, g_media.kindList); }
std::string LoadingText(std::int16_t entry) { return GetMessageText(entry, kMediaLoadingList); }

// The first selected media; null when none (or no browser).
MediaRecord* SelectedMedia() {
    // Points into the media list itself, so a change made through it alters the scenario's record.
    const std::int16_t index = SelectedMediaIndex();
    return index < 0 ? nullptr : &MediaListAt(index);
}

bool IsSelected(const MediaRecord& media) { return media.BrowserSelected() == 1; }

template <typename Each>
void ForEachSelectedMedia(Each each) {
    // Tested before the list is touched. The last index is inclusive, so a value of -1 makes no
    // pass.
    if (!HasMediaBlock()) return;
    for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex; ++i) {
        MediaRecord& media = MediaListAt(i);
        if (IsSelected(media)) each(media);
    }
}

// The list's text right-aligned in the margin left of its control.
void Caption(const Rect& control, std::int16_t entry) {
    const Rect& section = g_media.layout.section;
    // For a field starting at section.left + 65 the text runs from section.left + 5 to
    // section.left + 60, leaving five columns free on either side.
    const Rect r = MakeRect(section.left + 5, control.top, control.left - 5, control.bottom);
    DrawTextInRect(0, &r, 2, ListText(entry), 0, 0, kPaletteCaptionColour);
}

void CheckBox(const Rect& box, std::int16_t entry, bool on) { DrawSkinToggle(&box, ToggleState(on), ListText(entry), 0); }

void NumberField(const Rect& field, std::int32_t value, std::string_view unit = {}) {
    DrawValueField(&field, std::to_string(value), unit, 0, -1);
}

std::string VariableNameOf(const MediaRecord& media) {
    // The cast brings an id held as a negative 16-bit number back to its unsigned form: -25536 is
    // looked up as 40000. An id that no variable has gives an empty name, so the menu is drawn
    // blank.
    const std::int16_t index = VariableIndexFromId(static_cast<std::uint16_t>(media.VariableId()));
    return index < 0 ? std::string() : std::string(VariableListAt(index).Name());
}

// The minimum, maximum and value fields and the variable menu of a slider
// or a dial.
void DrawRangeControls(const MediaRecord& media) {
    // Sliders and dials have separate text lists, yet entries 2 to 6 must hold the same captions
    // in both, because these numbers serve either kind.
    const PaletteMediaLayout& l = g_media.layout;
    CheckBox(l.rowA, 2, media.UseAlpha() != 0);
    NumberField(l.minimumField, media.MinValue());
    Caption(l.minimumField, 3);
    NumberField(l.maximumField, media.MaxValue());
    Caption(l.maximumField, 4);
    NumberField(l.valueField, media.Value());
    Caption(l.valueField, 5);
    DrawSkinPopupMenu(&l.variableMenu, VariableNameOf(media));
    Caption(l.variableMenu, 6);
}

// --- Input -------------------------------------------------------------------

// One change to the media, undoable, then shown.
template <typename Change>
bool ChangeMedia(Change change) {
    // The snapshot has to come before the change, or undo would bring back the state already
    // changed. The redraw comes last so that it shows the new value. The result is true in every
    // case, which lets a press handler return it directly as "press taken".
    SaveUndoSnapshot(kSnapshotMedia, 0);
    change();
    PaletteChanged();
    return true;
}

bool FlipFirst(MediaRecord& media, std::uint8_t (MediaRecord::*get)() const,
               void (MediaRecord::*set)(std::uint8_t)) {
    // Any value but 0 counts as on, and what is written is exactly 0 or 1. The new value is worked
    // out before ChangeMedia runs.
    const std::uint8_t flipped = (media.*get)() ? 0 : 1;
    return ChangeMedia([&] { (media.*set)(flipped); });
}

// A typed value for a 16-bit field of the first selected media.
template <typename Set>
bool EditShort(const Rect& field, MediaRecord& media, std::int16_t value, double minimum, Set set) {
    // The upper bound of 32767, with minimums no lower than -32768, keeps the cast below within 16
    // bits. The cast drops a fraction: 12.7 becomes 12.
    const std::optional<double> typed = PaletteEditNumber(field, value, minimum, 32767);
    if (!typed) return true;
    const auto now = static_cast<std::int16_t>(*typed);
    // An unchanged value ends here, so no undo step is made and the scenario is not marked
    // changed. The press still counts as taken, as it does after a cancelled or refused entry.
    if (now == value) return true;
    return ChangeMedia([&] { set(media, now); });
}

// The word chooses which number of the frame grid is edited. It is captured by value in the
// setter, so one function serves all four fields.
bool EditFrameGrid(const Rect& field, MediaRecord& media, int word, double minimum) {
    return EditShort(field, media, media.FrameGrid(word), minimum,
                     [word](MediaRecord& m, std::int16_t v) { m.SetFrameGrid(word, v); });
}

bool ChooseLinkStyle(MediaRecord& media) {
    std::vector<std::string> texts;
    // The loop starts at 1 so that popup item n is style n; the chosen number can then be stored
    // with no conversion.
    for (int style = 1; style <= kLinkStyles; ++style)
        texts.push_back(GetMessageText(static_cast<std::int16_t>(style), kLinkStyleList));
    const int chosen = PalettePopup(g_media.layout.rowB, PalettePopupItems(texts));
    // 0 means nothing was chosen. Choosing the style already set also ends here, without an undo
    // step.
    if (chosen == 0 || chosen == media.Value()) return true;
    return ChangeMedia([&] { media.SetValue(static_cast<std::int16_t>(chosen)); });
}

// Item 1 is none, item k + 2 the variable at index k.
bool ChooseVariable(MediaRecord& media) {
    std::vector<std::string> texts{ListText(kNoVariableEntry)};
    for (std::int16_t i = 0; i <= TheScenario.LastVariableIndex; ++i) texts.emplace_back(VariableListAt(i).Name());
    const int chosen = PalettePopup(g_media.layout.variableMenu, PalettePopupItems(texts));
    if (chosen == 0) return true;
    // Item 5 gives index 3, as "none" takes item 1 and items count from 1. For item 1 the index
    // would be -1; the next line then stores -1 as the id and does not look in the variable list.
    const auto index = static_cast<std::int16_t>(chosen - 2);
    const std::int16_t id = chosen == 1 ? std::int16_t{-1} : static_cast<std::int16_t>(VariableListAt(index).Id());
    if (id == media.VariableId()) return true;
    return ChangeMedia([&] { media.SetVariableId(id); });
}

bool RenameMedia(MediaRecord& media) {
    const std::string name(media.Name());
    const std::optional<std::string> typed = PaletteEditText(g_media.layout.nameField, name, kNameLength);
    // This comes before the test for an empty text, so confirming an empty name that was already
    // empty neither beeps nor changes anything.
    if (!typed || *typed == name) return true;
    if (typed->empty()) {
        tbx::User().Beep();
        return true;
    }
    return ChangeMedia([&] { media.SetName(*typed); });
}

bool In(tbx::Point where, const Rect& r) { return tbx::PtInRect(where, r); }

// Takes presses for both the slider and the dial, on the rectangles DrawRangeControls draws. False
// means that none of them was hit.
bool RangeControlsPress(tbx::Point where, MediaRecord& media) {
    const PaletteMediaLayout& l = g_media.layout;
    if (In(where, l.rowA)) return FlipFirst(media, &MediaRecord::UseAlpha, &MediaRecord::SetUseAlpha);
    if (In(where, l.minimumField))
        return EditShort(l.minimumField, media, media.MinValue(), -32768,
                         [](MediaRecord& m, std::int16_t v) { m.SetMinValue(v); });
    if (In(where, l.maximumField))
        return EditShort(l.maximumField, media, media.MaxValue(), -32768,
                         [](MediaRecord& m, std::int16_t v) { m.SetMaxValue(v); });
    if (In(where, l.valueField))
        return EditShort(l.valueField, media, media.Value(), -32768,
                         [](MediaRecord& m, std::int16_t v) { m.SetValue(v); });
    if (In(where, l.variableMenu)) return ChooseVariable(media);
    return false;
}

// The kind box of the first selected media. The image's and the frame
// grid's kind boxes (animated strip) take no press: a strip needs cell
// sizes this section cannot set.
bool KindBoxPress(tbx::Point where, MediaRecord& media) {
    // Rows E and F are drawn for the image and the frame grid but not tested here, so a press on
    // them returns false and changes nothing.
    const PaletteMediaLayout& l = g_media.layout;
    using M = MediaRecord;
    // The same row stands for a different field in each kind: row A is UseAlpha for an image,
    // Controller for a text and DirectToScreen for a movie. A row moved here must be moved in that
    // kind's draw function too, or a press would change another setting than the one shown.
    switch (l.kind) {
        case kMediaImage:
            if (In(where, l.rowA)) return FlipFirst(media, &M::UseAlpha, &M::SetUseAlpha);
            // Frames count from 1 and the toggles from 0, so the third toggle, n = 2, stores frame
            // 3. Pressing the toggle already lit is taken but makes no undo step.
            for (std::size_t n = 0; n < l.frameToggles.size(); ++n) {
                if (!In(where, l.frameToggles[n])) continue;
                const auto frame = static_cast<std::uint16_t>(n + 1);
                if (media.ImageFrame() == frame) return true;
                return ChangeMedia([&] { media.SetImageFrame(frame); });
            }
            return false;
        case kMediaText:
            if (In(where, l.rowA)) return FlipFirst(media, &M::Controller, &M::SetController);
            if (In(where, l.rowC)) return FlipFirst(media, &M::DirectToScreen, &M::SetDirectToScreen);
            // For a text, Value() holds the link style's number; for sliders and dials the same
            // field is the number in the value field.
            if (In(where, l.rowB)) return ChooseLinkStyle(media);
            return false;
        case kMediaMovie:
            if (In(where, l.rowA)) return FlipFirst(media, &M::DirectToScreen, &M::SetDirectToScreen);
            if (In(where, l.rowB)) return FlipFirst(media, &M::Controller, &M::SetController);
            if (In(where, l.rowC)) return FlipFirst(media, &M::UseAlpha, &M::SetUseAlpha);
            if (In(where, l.rowD)) return FlipFirst(media, &M::PosterOnly, &M::SetPosterOnly);
            return false;
        case kMediaSprite:
            if (In(where, l.rowA)) return FlipFirst(media, &M::UseAlpha, &M::SetUseAlpha);
            return false;
        case kMediaButton:
            if (In(where, l.rowA)) return FlipFirst(media, &M::UseAlpha, &M::SetUseAlpha);
            if (In(where, l.rowB)) return FlipFirst(media, &M::CheckMode, &M::SetCheckMode);
            return false;
        case kMediaSlider:
            // Both radio buttons show one field, CheckMode: nonzero is horizontal, 0 vertical. The
            // comparison below is between truth values, so a stored 2 already counts as horizontal
            // and pressing that button changes nothing.
            if (In(where, l.horizontalRadio) || In(where, l.verticalRadio)) {
                const std::uint8_t mode = In(where, l.horizontalRadio) ? 1 : 0;
                if ((media.CheckMode() != 0) == (mode != 0)) return true;
                return ChangeMedia([&] { media.SetCheckMode(mode); });
            }
            return RangeControlsPress(where, media);
        case kMediaDial: return RangeControlsPress(where, media);
        case kMediaAnimatedImage:
            if (In(where, l.rowA)) return FlipFirst(media, &M::UseAlpha, &M::SetUseAlpha);
            // Words 4 and 1 take nothing below 1, while words 5 and 6 take the full signed 16-bit
            // range.
            if (In(where, l.columnsField)) return EditFrameGrid(l.columnsField, media, 4, 1);
            if (In(where, l.furtherField)) return EditFrameGrid(l.furtherField, media, 5, -32768);
            if (In(where, l.frameCountField)) return EditFrameGrid(l.frameCountField, media, 1, 1);
            if (In(where, l.ticksField)) return EditFrameGrid(l.ticksField, media, 6, -32768);
            return false;
        default: return false;
    }
}

// A loading flag for every selected media: off when the box shows it on,
// else on.
template <typename Set>
bool FlipSelected(std::uint8_t shown, Set set) {
    // The flag shown is on only when all the selected media have it. If two of three have it, the
    // box shows off, so the first press turns it on for all three and the next turns it off for
    // all. One snapshot covers the whole selection, so one undo takes the press back.
    const bool on = shown == 0;
    return ChangeMedia([&] { ForEachSelectedMedia([&](MediaRecord& media) { set(media, on); }); });
}

bool LoadingBoxPress(tbx::Point where) {
    const PaletteMediaLayout& l = g_media.layout;
    const PaletteMediaFlags& f = g_media.flags;
    if (In(where, l.streamingBox))
        return FlipSelected(f.streaming, [](MediaRecord& m, bool on) { m.SetStreaming(on ? 1 : 0); });
    if (In(where, l.reloadBox))
        return FlipSelected(f.forceReload, [](MediaRecord& m, bool on) { m.SetForceReload(on ? 1 : 0); });
    if (In(where, l.startupBox))
        return FlipSelected(f.startupDownload, [](MediaRecord& m, bool on) { m.SetStartupDownload(on ? 1 : 0); });
    // The cache has no flag of its own: a delay of 0 is off. With delays of 0 and 7 the box shows
    // off, and a press leaves them at 1 and 7; the next press sets both to 0, and the 7 is not
    // remembered.
    if (In(where, l.cacheBox))
        // A delay already set is kept when the cache is turned on.
        return FlipSelected(f.cache, [](MediaRecord& m, bool on) {
            if (!on) m.SetCacheDelay(0);
            else if (m.CacheDelay() == 0) m.SetCacheDelay(kNewCacheDelay);
        });
    // The field takes a press only while the cache flag is on, the same condition under which it
    // is drawn.
    if (f.cache && In(where, l.cacheField)) {
        const std::optional<double> typed = PaletteEditNumber(l.cacheField, f.cacheDelay, 1, kMaxCacheDays);
        if (!typed) return true;
        const auto days = static_cast<std::uint32_t>(*typed);
        // The number is written without comparing it to the one shown, because the selected media
        // may differ. With delays of 7 and 30 the field shows 30, and confirming it sets both to
        // 30.
        return ChangeMedia([&] { ForEachSelectedMedia([&](MediaRecord& m) { m.SetCacheDelay(days); }); });
    }
    if (In(where, l.plainFileBox))
        return FlipSelected(f.plainFile, [](MediaRecord& m, bool on) { m.SetKeepExternal(on ? 1 : 0); });
    // The rectangle is computed even when the row is not drawn, and its top two rows then still
    // lie inside the loading box. The idleRow test keeps a press there from changing a setting
    // that is not shown.
    if (l.idleRow && In(where, l.idleMediaBox))
        return FlipSelected(f.idleMedia, [](MediaRecord& m, bool on) { m.SetEditorFlag(on ? 1 : 0); });
    return false;
}

}  // namespace
}  // namespace section_media_impl

using namespace section_media_impl;

PaletteMediaSectionState& PaletteMediaSection() { return g_media; }

// Assigning a fresh state clears layout, flags and list number together, so none of them outlives
// the others.
void ResetPaletteMediaSection() { g_media = PaletteMediaSectionState{}; }

// Depends on its arguments and the kind height table alone. Every rectangle is filled in,
// including those the kind does not use, so a caller must go by the kind and idleRow and not by
// whether a rectangle is empty.
PaletteMediaLayout ComputePaletteMediaLayout(const Rect& section, std::int16_t kind, bool idleRow) {
    PaletteMediaLayout l;
    const int L = section.left, T = section.top, Rt = section.right, B = section.bottom;
    // The section's whole height is 210 plus this same value, so offsets below that change the
    // total must be matched there. With T = 100 and H = 80 the kind box covers rows 180 to 260,
    // the loading box 275 to 383, and the section ends at 390.
    const int H = MediaKindBoxHeight(kind);
    const int K = T + 80;
    l.section = section;
    l.kind = kind;
    l.idleRow = idleRow;
    l.header = MakeRect(L, T, Rt, B - 3);
    l.frameBox = MakeRect(L + 3, T + 14, Rt - 3, B - 1);
    l.nameField = MakeRect(L + 35, T + 40, Rt - 10, T + 60);
    l.kindBox = MakeRect(L + 5, K, Rt - 5, K + H);
    l.rowA = MakeRect(L + 25, K + 6, Rt - 10, K + 24);
    l.rowB = MakeRect(L + 25, K + 26, Rt - 10, K + 42);
    // A text's third row sits three rows lower than that of the other kinds.
    l.rowC = kind == kMediaText ? MakeRect(L + 25, K + 47, Rt - 10, K + 63) : MakeRect(L + 25, K + 44, Rt - 10, K + 60);
    l.rowD = MakeRect(L + 25, K + 62, Rt - 10, K + 78);
    l.rowE = MakeRect(L + 25, K + 57, Rt - 10, K + 73);
    l.rowF = MakeRect(L + 25, K + 75, Rt - 10, K + 91);
    // Five toggles, 18 columns wide and 28 apart: n = 2 runs from L + 91 to L + 109.
    for (int n = 0; n < 5; ++n)
        l.frameToggles[static_cast<std::size_t>(n)] = MakeRect(L + 35 + 28 * n, K + 30, L + 53 + 28 * n, K + 48);
    l.minimumField = MakeRect(L + 65, K + 30, L + 125, K + 50);
    l.maximumField = MakeRect(L + 65, K + 55, L + 125, K + 75);
    l.valueField = MakeRect(L + 65, K + 80, L + 125, K + 100);
    l.variableMenu = MakeRect(L + 65, K + 105, Rt - 10, K + 125);
    l.horizontalRadio = MakeRect(L + 25, K + 130, L + 125, K + 146);
    l.verticalRadio = MakeRect(L + 125, K + 130, Rt - 10, K + 146);
    l.columnsField = MakeRect(L + 85, K + 29, L + 120, K + 49);
    l.furtherField = MakeRect(L + 85, K + 51, L + 120, K + 71);
    l.frameCountField = MakeRect(L + 190, K + 29, L + 225, K + 49);
    l.ticksField = MakeRect(L + 190, K + 51, L + 225, K + 71);
    // Places the loading box 15 rows under the kind box, so it moves down as the kind box grows.
    // The idle row adds 16 rows to it, the same 16 that the section's height gains.
    const int D = T + 95 + H;
    l.loadingBox = MakeRect(L + 5, D, Rt - 5, T + 203 + H + (idleRow ? 16 : 0));
    l.streamingBox = MakeRect(L + 25, D + 6, Rt - 10, D + 24);
    l.reloadBox = MakeRect(L + 25, D + 28, Rt - 10, D + 44);
    l.startupBox = MakeRect(L + 25, D + 48, Rt - 10, D + 64);
    // Ends at the column where the cache field begins, so a press belongs to the box or the field
    // and not to both.
    l.cacheBox = MakeRect(L + 25, D + 68, Rt - 70, D + 84);
    l.cacheField = MakeRect(Rt - 70, D + 66, Rt - 47, D + 86);
    l.cacheUnit = MakeRect(Rt - 44, D + 66, Rt - 14, D + 86);
    l.plainFileBox = MakeRect(L + 25, D + 88, Rt - 70, D + 104);
    l.idleMediaBox = MakeRect(L + 25, D + 106, Rt - 70, D + 122);
    return l;
}

void LayoutPaletteMediaSection(const Rect* section) {
    const std::int16_t media = SelectedMediaIndex();
    // Tests for a selection first, as IsMediaInUse needs a real index. The row appears only for a
    // media that nothing uses, judged by the first one selected. A null section below gives a
    // layout counted from 0.
    const bool idleRow = media >= 0 && !IsMediaInUse(media);
    g_media.layout = ComputePaletteMediaLayout(section ? *section : Rect{}, SelectedMediaKind(), idleRow);
}

// True even without a selected media: the section then shows a blank name and a loading box with
// its settings off.
bool CanShowPaletteMediaSection() { return true; }

void DrawPaletteMediaSection() {
    const Rect section = GetPaletteSectionRect(kSectionIndex, true);
    // Computed even when the section is closed, from its header's rectangle alone. Those control
    // rectangles are of no use for presses, which is why the mouse function tests for an open
    // section first.
    LayoutPaletteMediaSection(&section);
    if (IsPaletteSectionOpen(kSectionIndex)) {
        const PaletteMediaLayout& l = g_media.layout;
        const MediaRecord* media = SelectedMedia();
        DrawGroupBox(&l.frameBox, "");
        DrawValueField(&l.nameField, media ? std::string(media->Name()) : std::string(), "", 0, kNameIcon);
        if (media) {
            // Must come before the group box and the kind's draw function, since their texts are
            // looked up through kindList.
            g_media.kindList = static_cast<std::int16_t>(kMediaKindListBase + l.kind);
            DrawGroupBox(&l.kindBox, ListText(1));
            // A kind without a case here keeps its box and title but has no controls in it.
            switch (l.kind) {
                case kMediaImage: DrawPaletteImageMedia(); break;
                case kMediaText: DrawPaletteTextMedia(); break;
                case kMediaMovie: DrawPaletteMovieMedia(); break;
                case kMediaSprite: DrawPaletteSpriteMedia(); break;
                case kMediaButton: DrawPaletteButtonMedia(); break;
                case kMediaSlider: DrawPaletteSliderMedia(); break;
                case kMediaDial: DrawPaletteDialMedia(); break;
                case kMediaAnimatedImage: DrawPaletteFrameGridMedia(); break;
                default: break;
            }
        }
        DrawPaletteMediaLoadingBox();
    }
    DrawPaletteSectionHeader(kSectionIndex);
}

void RefreshPaletteMediaFlags() {
    // The six flags start on and one selected media without a setting turns its flag off; the
    // delay starts at 0.
    PaletteMediaFlags f{1, 1, 1, 1, 1, 1, 0};
    ForEachSelectedMedia([&](const MediaRecord& m) {
        if (m.StartupDownload() == 0) f.startupDownload = 0;
        if (m.ForceReload() == 0) f.forceReload = 0;
        if (m.CacheDelay() == 0) f.cache = 0;
        if (m.Streaming() == 0) f.streaming = 0;
        if (m.KeepExternal() == 0) f.plainFile = 0;
        if (m.EditorFlag() == 0) f.idleMedia = 0;
        // Overwritten at each pass, so the delay kept is that of the last selected media in list
        // order, not of the first.
        f.cacheDelay = static_cast<std::int32_t>(m.CacheDelay());
    });
    // With nothing selected the loop clears no flag and all six would stay on; the default flags
    // replace them.
    if (SelectedMediaIndex() == -1) f = PaletteMediaFlags{};
    g_media.flags = f;
}

void DrawPaletteMediaLoadingBox() {
    // Read again at each drawing, so the flags a press later inverts are the ones the boxes
    // showed.
    RefreshPaletteMediaFlags();
    const PaletteMediaLayout& l = g_media.layout;
    const PaletteMediaFlags& f = g_media.flags;
    DrawGroupBox(&l.loadingBox, LoadingText(kLoadingTitle));
    DrawSkinToggle(&l.streamingBox, ToggleState(f.streaming), LoadingText(kStreamingEntry), 0);
    DrawSkinToggle(&l.startupBox, ToggleState(f.startupDownload), LoadingText(kStartupEntry), 0);
    DrawSkinToggle(&l.reloadBox, ToggleState(f.forceReload), LoadingText(kReloadEntry), 0);
    DrawSkinToggle(&l.cacheBox, ToggleState(f.cache), LoadingText(kCacheEntry), 0);
    DrawSkinToggle(&l.plainFileBox, ToggleState(f.plainFile), LoadingText(kPlainFileEntry), 0);
    // The number and its unit appear only when every selected media has a delay other than 0.
    if (f.cache) {
        NumberField(l.cacheField, f.cacheDelay);
        DrawTextInRect(0, &l.cacheUnit, 0, LoadingText(kDaysEntry), 0, 0, kPaletteCaptionColour);
    }
    if (l.idleRow) DrawSkinToggle(&l.idleMediaBox, ToggleState(f.idleMedia), LoadingText(kIdleEntry), 0);
}

void DrawPaletteImageMedia() {
    const MediaRecord* media = SelectedMedia();
    if (!media) return;
    const PaletteMediaLayout& l = g_media.layout;
    CheckBox(l.rowA, 2, media->UseAlpha() != 0);
    // This box follows the media's kind itself, not a stored flag, as row F does in the frame
    // grid's box.
    CheckBox(l.rowE, 3, media->Kind() == kMediaAnimatedImage);
    // All the toggles are drawn off first, then the chosen one is drawn again over its place as
    // on.
    for (std::size_t n = 0; n < l.frameToggles.size(); ++n)
        DrawSkinIconToggle(&l.frameToggles[n], kOff, static_cast<std::int16_t>(kFirstFrameIcon + n));
    const std::uint16_t frame = media->ImageFrame();
    // A frame outside 1 to 5 lights no toggle, and the lower bound also keeps frame 0 from
    // indexing before the first one. Frame 3 lights frameToggles[2] with icon 64.
    if (frame >= 1 && frame <= l.frameToggles.size())
        DrawSkinIconToggle(&l.frameToggles[frame - 1u], kOn, static_cast<std::int16_t>(kFirstFrameIcon + frame - 1));
}

void DrawPaletteTextMedia() {
    const MediaRecord* media = SelectedMedia();
    if (!media) return;
    const PaletteMediaLayout& l = g_media.layout;
    CheckBox(l.rowA, 2, media->Controller() != 0);
    CheckBox(l.rowC, 3, media->DirectToScreen() != 0);
    // The stored style is used directly as the list's entry number, matching what ChooseLinkStyle
    // stores.
    DrawSkinPopupMenu(&l.rowB, GetMessageText(media->Value(), kLinkStyleList));
}

void DrawPaletteMovieMedia() {
    const MediaRecord* media = SelectedMedia();
    if (!media) return;
    const PaletteMediaLayout& l = g_media.layout;
    CheckBox(l.rowA, 2, media->DirectToScreen() != 0);
    CheckBox(l.rowB, 3, media->Controller() != 0);
    CheckBox(l.rowC, 4, media->UseAlpha() != 0);
    CheckBox(l.rowD, 5, media->PosterOnly() != 0);
}

void DrawPaletteSpriteMedia() {
    const MediaRecord* media = SelectedMedia();
    if (!media) return;
    CheckBox(g_media.layout.rowA, 2, media->UseAlpha() != 0);
}

void DrawPaletteButtonMedia() {
    const MediaRecord* media = SelectedMedia();
    if (!media) return;
    CheckBox(g_media.layout.rowA, 2, media->UseAlpha() != 0);
    CheckBox(g_media.layout.rowB, 3, media->CheckMode() != 0);
}

void DrawPaletteSliderMedia() {
    const MediaRecord* media = SelectedMedia();
    if (!media) return;
    const PaletteMediaLayout& l = g_media.layout;
    DrawRangeControls(*media);
    // The two buttons test opposite conditions on one field, so exactly one is lit whatever the
    // value.
    DrawSkinRadioButton(&l.horizontalRadio, ToggleState(media->CheckMode() != 0), ListText(7), 0);
    DrawSkinRadioButton(&l.verticalRadio, ToggleState(media->CheckMode() == 0), ListText(8), 0);
}

void DrawPaletteDialMedia() {
    const MediaRecord* media = SelectedMedia();
    if (!media) return;
    DrawRangeControls(*media);
}

void DrawPaletteFrameGridMedia() {
    const MediaRecord* media = SelectedMedia();
    if (!media) return;
    const PaletteMediaLayout& l = g_media.layout;
    CheckBox(l.rowA, 2, media->UseAlpha() != 0);
    // Here the texts are passed as the fields' units, where the slider's and dial's fields have
    // captions in the left margin.
    NumberField(l.columnsField, media->FrameGrid(4), ListText(3));
    NumberField(l.furtherField, media->FrameGrid(5), ListText(4));
    NumberField(l.frameCountField, media->FrameGrid(1), ListText(5));
    NumberField(l.ticksField, media->FrameGrid(6), ListText(6));
    CheckBox(l.rowF, 7, media->Kind() == kMediaAnimatedImage);
}

bool PaletteMediaSectionMouseDown(tbx::Point where) {
    if (!IsPaletteSectionOpen(kSectionIndex)) return false;
    // The point must be in offscreen rows, as the layout is. True means the press was taken, even
    // if no value changed.
    MediaRecord* media = SelectedMedia();
    // Nothing selected: the loading box shows no setting to change.
    if (!media) return false;
    // The layout dates from the last drawing. If the media's kind is no longer the one drawn, the
    // kind box is passed over, since its rows would be read as another kind's settings. A press
    // the kind box does not take goes on to the loading box test, which it fails because the two
    // boxes do not overlap.
    const PaletteMediaLayout& l = g_media.layout;
    if (In(where, l.nameField)) return RenameMedia(*media);
    // The kind box as it was drawn.
    if (static_cast<std::int16_t>(media->Kind()) == l.kind && In(where, l.kindBox) && KindBoxPress(where, *media))
        return true;
    if (In(where, l.loadingBox)) return LoadingBoxPress(where);
    return false;
}

}  // namespace lv6
