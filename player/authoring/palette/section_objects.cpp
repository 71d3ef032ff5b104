/*
 * Shows and edits the common settings of the objects selected on the editor's screen. Gatherers
 * walk the selection and reduce each setting to one answer; RefreshPaletteObjectValues stores the
 * answers in one shared state, beside the rectangles that LayoutPaletteObjectSection computes.
 * Drawing reads both, and a press is matched against the same rectangles, so the layout has to run
 * before either. Changes to object settings go through ChangeSelected, which takes one undo
 * snapshot for the whole selection; renaming and path steps take their own snapshots. After a real
 * change PaletteChanged is called, while a cancelled or ineffective edit leaves the lists alone.
 */
#include "player/authoring/palette/section_objects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "player/authoring/media/screen_media_palette.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/palette_input.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/number_text.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/skin_controls.h"
#include "player/model/snapshot_files.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

using tbx::MakeRect;

namespace section_objects_impl {
namespace {

// The last laid out rectangles and the last gathered values. The editors take a field's starting
// text from here, so the values must be fresh when a press is handled.
PaletteObjectSectionState g_objects;

constexpr std::int16_t kObjectsSection = 0;
// Entry n of list 100 names ink kEntryInks[n - 1].
constexpr std::array<std::int16_t, kInkEntryCount> kEntryInks{0, 3, 1, 4, 7, 5, 32, 37, 39, 34, 33, 38, 35};
// Width of the slider's value field and the gap before it (DrawSkinSlider).
constexpr int kSliderFieldSpan = 35;
constexpr std::int16_t kMinSteps = 1;
// The slider's drawing, its typed field and its track all use these two limits, so one change here
// keeps them in step.
constexpr std::int16_t kMaxSteps = 100;
// What the typed values may be: a rectangle stays inside 16 bits.
constexpr double kMaxPlace = 9999;
// With a typed left edge of 9999 and a typed width of 9999 the right edge is 19998, still below
// the 16-bit limit of 32767.
constexpr double kMaxSize = 9999;
constexpr double kMaxRotation = 359;
constexpr double kMaxFrame = 100;

// The selection found once for a whole refresh, which would otherwise walk
// the object list once per gatherer; null outside one.
const std::vector<std::int16_t>* g_refreshSelection = nullptr;

// Walks the object list upwards, so the result is in ascending index order. The gatherers depend
// on this: front() is the lowest selected index and back() the highest. Without an editor screen
// (-1) the selection is empty; the test must come before the cast, which would turn -1 into screen
// 65535.
std::vector<std::int16_t> FindSelectedObjects() {
    std::vector<std::int16_t> selected;
    if (EditorScreenId == -1) return selected;
    const auto screen = static_cast<std::uint16_t>(EditorScreenId);
    const int last = LastWalkedObjectIndex();
    for (std::int16_t i = 0; i <= last; ++i)
        if (ObjectListAt(i).Selected() && IsObjectOnScreen(i, screen)) selected.push_back(i);
    return selected;
}

// Returns a copy, so a caller can go on iterating while it changes the objects. Outside a refresh
// each call walks the list again and sees the current selection.
std::vector<std::int16_t> SelectedObjects() {
    return g_refreshSelection ? *g_refreshSelection : FindSelectedObjects();
}

// Publishes one selection to SelectedObjects for as long as the instance lives. Instances must not
// be nested: the inner destructor sets the pointer to null, and the outer scope would go back to
// walking the list. Copying is disabled because the global pointer refers to this instance's own
// member.
class RefreshSelection {
public:
    RefreshSelection() : selection_(FindSelectedObjects()) { g_refreshSelection = &selection_; }
    ~RefreshSelection() { g_refreshSelection = nullptr; }
    RefreshSelection(const RefreshSelection&) = delete;
    RefreshSelection& operator=(const RefreshSelection&) = delete;

private:
    std::vector<std::int16_t> selection_;
};

// The walk shared by the gatherers: the first object sets the value, the
// first that differs stops it with the mixed answer.
template <typename T, typename Read>
T Gather(Read read, T none, T mixed) {
    // Three outcomes: nothing selected gives none, full agreement gives the shared value, and a
    // difference gives mixed. Lefts of 10, 10 and 25 stop at the third object and give mixed.
    const std::vector<std::int16_t> selected = SelectedObjects();
    if (selected.empty()) return none;
    const T first = read(ObjectListAt(selected.front()));
    for (std::size_t k = 1; k < selected.size(); ++k)
        if (read(ObjectListAt(selected[k])) != first) return mixed;
    return first;
}

// An empty selection answers kNoCommonValue here whatever the setting; the caller chooses only the
// answer for a mixed one.
std::int16_t GatherNumber(std::int16_t (*read)(const ObjectRecord&), std::int16_t mixed) {
    return Gather<std::int16_t>(read, kNoCommonValue, mixed);
}

// Every nonzero byte is turned into 1 before the comparison, so objects holding 1 and 2 agree. A
// mixed selection answers 0, which means a flag reads 1 only when all the selected objects have
// it; none is the answer for an empty selection.
std::uint8_t GatherFlag(std::uint8_t (*read)(const ObjectRecord&), std::uint8_t none) {
    return Gather<std::uint8_t>([read](const ObjectRecord& o) { return read(o) ? std::uint8_t{1} : std::uint8_t{0}; },
                                none, std::uint8_t{0});
}

std::int16_t I16(std::uint16_t v) { return static_cast<std::int16_t>(v); }


// A value the selection doesn't share becomes an empty text, so the field is drawn blank and its
// editor also starts blank instead of from a misleading number.
std::string NumberText(std::int16_t value) { return value == kNoCommonValue ? std::string{} : IntegerToText(value); }


// The frame is drawn in black on the outer edge and the colour is erased into the rectangle one
// pixel further in, so the fill can't cover the frame. The back colour is port state and is put
// back to white, or later erases would use the swatch's colour.
void DrawSwatch(const Rect& r, const tbx::RGBColor& colour) {
    tbx::ForeColor(tbx::blackColor);
    tbx::FrameRect(&r);
    Rect inside = r;
    tbx::InsetRect(&inside, 1, 1);
    tbx::RGBBackColor(&colour);
    tbx::EraseRect(&inside);
    tbx::BackColor(tbx::whiteColor);
}

// An index outside the layer list gives an empty name. This keeps LayerListAt from being called
// with an index the list doesn't have, for example when nothing is selected.
std::string LayerName(std::int16_t layer) {
    if (layer == kNoCommonValue || layer < 0 || layer >= LayerListCount()) return {};
    return std::string(LayerListAt(layer).Name());
}

std::string CursorName(std::int16_t cursor) {
    if (cursor == kNoCommonValue) return {};
    return GetMessageText(cursor, kCursorList);
}

// --- Changes ----------------------------------------------------------------

// One snapshot of the object list before the first object the change
// alters, so that one Undo takes the whole change back; the stage, the
// regions and the palette follow once.
template <typename Change>
bool ChangeSelected(Change change, bool placed) {
    // The change is first tried on a copy, and objects it would leave byte for byte the same are
    // skipped. It therefore runs twice for an altered object and must depend only on the record it
    // is given and on captured values, with no side effects of its own. If no object differs there
    // is no snapshot, no redraw, and the result is false.
    bool changed = false;
    for (const std::int16_t i : SelectedObjects()) {
        ObjectRecord& object = ObjectListAt(i);
        ObjectRecord probe;
        probe.bytes = object.bytes;
        change(probe);
        if (probe.bytes == object.bytes) continue;
        // Has to come before the first write to a real object, since the snapshot must hold the
        // old state. The flag keeps later objects in the loop from adding further snapshots.
        if (!changed) ModelLists().SaveUndoSnapshot(kSnapshotObjects, 0);
        change(object);
        changed = true;
    }
    if (!changed) return false;
    // Needed only for changes that can move an object, alter its outline or take it off the
    // screen; callers say so through placed.
    if (placed) RefreshScreenObjectRegions();
    PaletteChanged();
    return true;
}

std::optional<double> EditValue(const Rect& field, std::int16_t value, double minimum, double maximum) {
    return PaletteEditNumber(field, NumberText(value), minimum, maximum);
}

// Only the first selected object is renamed, even when several are selected, so the snapshot
// covers that one object instead of the whole list. A cancelled edit, an unchanged text and an
// empty text all leave the name as it was.
void EditName() {
    if (EditorScreenId == -1) return;
    const std::int16_t first = FirstSelectedObjectOnScreen(static_cast<std::uint16_t>(EditorScreenId));
    if (first < 0) return;
    // The field starts from what it shows: empty when the names differ.
    const std::string shown = g_objects.values.name;
    std::optional<std::string> typed = PaletteEditText(g_objects.layout.nameField, shown, 31, true);
    if (!typed || *typed == shown || typed->empty()) return;
    ModelLists().SaveUndoSnapshot(kSnapshotObject, ObjectListAt(first).Id());
    // The typed name goes through the unique-name call instead of being set directly, so the
    // stored name may differ from what was typed.
    MakeUniqueObjectName(first, *typed);
    PaletteChanged();
}

enum class Edge { Left, Top, Width, Height };

// The first switch picks the field to edit, its starting value and its limits; the second applies
// the number to each selected object's own rectangle. Positions may be negative, but a width or
// height starts at 1, so a typed size can't empty or invert the rectangle.
void EditPlace(Edge edge) {
    const PaletteObjectValues& v = g_objects.values;
    const PaletteObjectLayout& l = g_objects.layout;
    std::optional<double> typed;
    switch (edge) {
        case Edge::Left: typed = EditValue(l.leftField, v.left, -kMaxPlace, kMaxPlace); break;
        case Edge::Top: typed = EditValue(l.topField, v.top, -kMaxPlace, kMaxPlace); break;
        case Edge::Width: typed = EditValue(l.widthField, v.width, 1, kMaxSize); break;
        case Edge::Height: typed = EditValue(l.heightField, v.height, 1, kMaxSize); break;
    }
    if (!typed) return;
    // The narrowing to 16 bits relies on the limits given to the field editor above.
    const auto n = static_cast<std::int16_t>(RoundHalfAway(*typed));
    ChangeSelected(
        [edge, n](ObjectRecord& o) {
            // Left and Top move the object and keep its size: bounds from 10 to 60 with a typed
            // left of 25 are shifted by 15 and become 25 to 75. Width and Height keep the left or
            // top edge and move the opposite one: the same bounds with a typed width of 30 become
            // 10 to 40.
            Rect r = o.Bounds();
            switch (edge) {
                case Edge::Left: tbx::OffsetRect(&r, n - r.left, 0); break;
                case Edge::Top: tbx::OffsetRect(&r, 0, n - r.top); break;
                case Edge::Width: r.right = static_cast<std::int16_t>(r.left + n); break;
                case Edge::Height: r.bottom = static_cast<std::int16_t>(r.top + n); break;
            }
            o.SetBounds(r);
        },
        true);
}

// Stops at 359 because a full turn equals 0. The rotation counts as a placement change, so the
// screen regions are rebuilt as well.
void EditRotation() {
    const std::optional<double> typed =
        EditValue(g_objects.layout.rotationField, g_objects.values.rotation, 0, kMaxRotation);
    if (!typed) return;
    const auto n = static_cast<std::uint16_t>(RoundHalfAway(*typed));
    ChangeSelected([n](ObjectRecord& o) { o.SetRotation(n); }, true);
}

void EditFrame() {
    const std::optional<double> typed = EditValue(g_objects.layout.frameField, g_objects.values.frame, 0, kMaxFrame);
    if (!typed) return;
    const auto n = static_cast<std::uint16_t>(RoundHalfAway(*typed));
    ChangeSelected([n](ObjectRecord& o) { o.SetFrame(n); }, false);
}

// The field works in percent while the record stores 0 to 255. Typing 50 gives 127.5, stored as
// 128, and BlendToPercent turns 128 back into 50. A stored step is smaller than a percent, so
// every whole percent reads back as typed.
void EditBlend() {
    const std::optional<double> typed = EditValue(g_objects.layout.blendField, g_objects.values.blend, 0, 100);
    if (!typed) return;
    const auto blend = static_cast<std::uint16_t>(RoundHalfAway(*typed * 255.0 / 100.0));
    ChangeSelected([blend](ObjectRecord& o) { o.SetBlend(blend); }, false);
}

// The popup is filled in message list order, so the chosen entry can be passed straight to
// InkOfMessageEntry. An answer outside the entries becomes -1 and changes nothing.
void ChooseInk() {
    std::vector<std::string> texts;
    for (int entry = 1; entry <= kInkEntryCount; ++entry) texts.push_back(GetMessageText(entry, kInkList));
    const int chosen = PalettePopup(g_objects.layout.inkMenu, PalettePopupItems(texts));
    const std::int16_t ink = InkOfMessageEntry(chosen);
    if (ink < 0) return;
    ChangeSelected([ink](ObjectRecord& o) { o.SetInk(static_cast<std::uint16_t>(ink)); }, false);
}

// The layers a new object may take: all but the base layer.
void ChooseLayer() {
    // The list starts at layer 1 and popup entries count from 1, so the chosen entry is the layer
    // index itself: entry 2 is layer 2. Adding the base layer to the list would break this and
    // call for an offset.
    std::vector<std::string> texts;
    for (std::int16_t layer = 1; layer < LayerListCount(); ++layer) texts.push_back(LayerName(layer));
    const int chosen = PalettePopup(g_objects.layout.layerMenu, PalettePopupItems(texts));
    if (chosen <= 0) return;
    const auto layer = static_cast<std::uint16_t>(chosen);
    // An object moved to a hidden layer leaves the screen.
    ChangeSelected([layer](ObjectRecord& o) { o.SetLayer(layer); }, true);
}

void ChooseCursor() {
    std::vector<std::string> texts;
    for (int entry = 1; entry <= kCursorEntryCount; ++entry) texts.push_back(GetMessageText(entry, kCursorList));
    const int chosen = PalettePopup(g_objects.layout.cursorMenu, PalettePopupItems(texts));
    if (chosen <= 0) return;
    // The stored cursor number is the entry in the cursor list, the same number CursorName looks
    // up.
    const auto cursor = static_cast<std::uint16_t>(chosen);
    ChangeSelected([cursor](ObjectRecord& o) { o.SetCursor(cursor); }, false);
}

// The path's step count: from the track where it was pressed, or typed in
// the slider's field.
void SetSteps(tbx::Point where) {
    const Rect slider = g_objects.layout.stepsSlider;
    // The rightmost 30 pixels of the slider are its value field; kSliderFieldSpan adds the 5 pixel
    // gap to its left. These widths must agree with what DrawSkinSlider draws, or presses land on
    // the wrong part.
    const Rect field = MakeRect(slider.right - 30, slider.top, slider.right, slider.bottom);
    std::int16_t steps = 0;
    if (tbx::PtInRect(where, field)) {
        const std::optional<double> typed = EditValue(field, g_objects.values.pathSteps, kMinSteps, kMaxSteps);
        if (!typed) return;
        steps = static_cast<std::int16_t>(RoundHalfAway(*typed));
    } else {
        const int thumb = SkinCellWidth(kSkinSlider);
        // The distance the thumb's centre can travel: the track without the field, the gap and one
        // thumb width. A slider too narrow for this is ignored, which also avoids dividing by
        // zero.
        const int span = slider.right - kSliderFieldSpan - slider.left - thumb;
        if (span <= 0) return;
        // Half a thumb is subtracted so that the thumb's centre lands under the pointer. Halfway
        // along, at is 0.5 and the value 1 + 0.5 * 99 = 50.5, rounded to 51.
        const double at = static_cast<double>(where.h - slider.left - thumb / 2) / span;
        const std::int32_t value = RoundHalfAway(kMinSteps + at * (kMaxSteps - kMinSteps));
        // A press on the outer half of the thumb's end positions, or in the gap before the field,
        // gives a value beyond the ends and is brought back to 1 or 100.
        steps = static_cast<std::int16_t>(std::clamp<std::int32_t>(value, kMinSteps, kMaxSteps));
    }
    // The steps belong to a path and not to the object, so exactly one object must be selected.
    // ChangeSelected can't be used, as it compares and snapshots object records only.
    const std::vector<std::int16_t> selected = SelectedObjects();
    if (selected.size() != 1) return;
    const std::uint16_t id = ObjectListAt(selected.front()).VertexPathId();
    const std::int16_t path = id == kNoId ? std::int16_t{-1} : PathIndexFromId(id);
    // Leaves before the snapshot when there is no path or the count is already the same, so that a
    // press without effect adds no undo step.
    if (path < 0 || PathListAt(path).SegmentSteps() == static_cast<std::uint16_t>(steps)) return;
    ModelLists().SaveUndoSnapshot(kSnapshotPaths, 0);
    PathListAt(path).SetSegmentSteps(static_cast<std::uint16_t>(steps));
    PaletteChanged();
}

}  // namespace
}  // namespace section_objects_impl

using namespace section_objects_impl;

// Refers to the one shared state. A reset assigns into the same object, so a reference obtained
// earlier stays valid and sees the cleared values.
PaletteObjectSectionState& PaletteObjectSection() { return g_objects; }

// Clears the rectangles along with the values, so the section needs a new layout before it is
// drawn or pressed again.
void ResetPaletteObjectSection() { g_objects = PaletteObjectSectionState{}; }

// The reverse of InkOfMessageEntry for the listed inks: ink 32 is at index 6 and gives entry 7.
// The search can skip index 0 because its entry is also the fallback.
std::int32_t InkMessageEntry(std::int16_t ink) {
    // Ink 0 and every ink without a name of its own share entry 1.
    for (std::size_t k = 1; k < kEntryInks.size(); ++k)
        if (kEntryInks[k] == ink) return static_cast<std::int32_t>(k + 1);
    return 1;
}

// Returns -1 for an entry outside the list, including a popup answer of 0; ChooseInk relies on the
// negative value to do nothing.
std::int16_t InkOfMessageEntry(std::int32_t entry) {
    if (entry < 1 || entry > kInkEntryCount) return -1;
    return kEntryInks[static_cast<std::size_t>(entry - 1)];
}

// Halves move away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3. Adding 0.5 and
// taking the floor for negative numbers too would turn -2.5 into -2.
std::int32_t RoundHalfAway(double x) {
    return static_cast<std::int32_t>(x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5));
}

// The no-common-value marker is passed through unscaled; converting it like a blend would show a
// number in a field that should be blank.
std::int32_t BlendToPercent(double blend) {
    if (blend == kNoCommonValue) return kNoCommonValue;
    return RoundHalfAway(blend / 255.0 * 100.0);
}

// --- Gatherers ----------------------------------------------------------------

std::string SelectedObjectName() {
    // As the other fields: shown only when every selected object has it.
    return Gather<std::string>([](const ObjectRecord& o) { return std::string(o.Name()); }, std::string{},
                               std::string{});
}

std::int16_t SelectedObjectsLeft() {
    return GatherNumber([](const ObjectRecord& o) { return o.Bounds().left; }, kNoCommonValue);
}
std::int16_t SelectedObjectsTop() {
    return GatherNumber([](const ObjectRecord& o) { return o.Bounds().top; }, kNoCommonValue);
}
std::int16_t SelectedObjectsWidth() {
    return GatherNumber(
        [](const ObjectRecord& o) { return static_cast<std::int16_t>(o.Bounds().right - o.Bounds().left); },
        kNoCommonValue);
}
std::int16_t SelectedObjectsHeight() {
    return GatherNumber(
        [](const ObjectRecord& o) { return static_cast<std::int16_t>(o.Bounds().bottom - o.Bounds().top); },
        kNoCommonValue);
}
std::int16_t SelectedObjectsRotation() {
    return GatherNumber([](const ObjectRecord& o) { return I16(o.Rotation()); }, kNoCommonValue);
}
std::int16_t SelectedObjectsFrame() {
    return GatherNumber([](const ObjectRecord& o) { return I16(o.Frame()); }, kNoCommonValue);
}
// The selection is compared on the stored 0 to 255 values and converted afterwards, so objects
// with blends 127 and 128 count as mixed although both would read 50 percent.
std::int16_t SelectedObjectsBlend() {
    const std::int16_t blend = GatherNumber([](const ObjectRecord& o) { return I16(o.Blend()); }, kNoCommonValue);
    return static_cast<std::int16_t>(BlendToPercent(blend));
}
// A mixed selection answers 1 here, and likewise for the layer and the cursor, so these menus show
// a name instead of a blank text. Only an empty selection gives kNoCommonValue.
std::int16_t SelectedObjectsInk() {
    return GatherNumber([](const ObjectRecord& o) { return I16(o.Ink()); }, 1);
}
std::int16_t SelectedObjectsLayer() {
    return GatherNumber([](const ObjectRecord& o) { return I16(o.Layer()); }, 1);
}
std::int16_t SelectedObjectsCursor() {
    return GatherNumber([](const ObjectRecord& o) { return I16(o.Cursor()); }, 1);
}
std::uint8_t SelectedObjectsTransparent() {
    return GatherFlag([](const ObjectRecord& o) { return o.Transparent(); }, 0);
}
std::uint8_t SelectedObjectsLocked() {
    return GatherFlag([](const ObjectRecord& o) { return o.EditorFlag(); }, 0);
}
std::uint8_t SelectedObjectsInSequence() {
    return GatherFlag([](const ObjectRecord& o) { return o.OwnerIsSequence(); }, 0);
}
std::uint8_t SelectedObjectsHidden() {
    return GatherFlag([](const ObjectRecord& o) { return o.Hidden(); }, 0);
}
std::uint8_t SelectedObjectsAutoReset() {
    return GatherFlag([](const ObjectRecord& o) { return o.AutoReset(); }, 0);
}
// An empty selection answers 1 here, unlike the other flags, because the toggle is drawn inverted:
// 0 would light "inactive" with nothing selected.
std::uint8_t SelectedObjectsActive() {
    return GatherFlag([](const ObjectRecord& o) { return o.Active(); }, 1);
}
// An object counts only when its value is exactly 1, whereas GatherFlag accepts any nonzero byte.
// The empty case is answered first, since the loop alone would return true for it.
bool SelectedObjectsOnEveryScreen() {
    const std::vector<std::int16_t> selected = SelectedObjects();
    if (selected.empty()) return false;
    for (const std::int16_t i : selected)
        if (ObjectListAt(i).Global() != 1) return false;
    return true;
}
// Colours have no mixed answer: the selected object with the highest index supplies both swatches.
// Without a selection a theme colour fills in.
tbx::RGBColor SelectedObjectsBackColor() {
    const std::vector<std::int16_t> selected = SelectedObjects();
    return selected.empty() ? ThemeColor(9) : ObjectListAt(selected.back()).BackColor();
}
tbx::RGBColor SelectedObjectsForeColor() {
    const std::vector<std::int16_t> selected = SelectedObjects();
    return selected.empty() ? ThemeColor(8) : ObjectListAt(selected.back()).ForeColor();
}
// Takes the first selected object whose path can be found and doesn't compare the others; 0 means
// that none has one.
std::int16_t SelectedObjectPathSteps() {
    for (const std::int16_t i : SelectedObjects()) {
        const std::uint16_t id = ObjectListAt(i).VertexPathId();
        const std::int16_t path = id == kNoId ? std::int16_t{-1} : PathIndexFromId(id);
        if (path >= 0) return I16(PathListAt(path).SegmentSteps());
    }
    return 0;
}

bool RefreshPaletteObjectValues() {
    // Must stay a named local: it lives to the end of the function, so every gatherer below shares
    // one walk of the list. An unnamed temporary would be destroyed on this line and have no
    // effect.
    const RefreshSelection once;
    PaletteObjectValues& v = g_objects.values;
    v.name = SelectedObjectName();
    v.left = SelectedObjectsLeft();
    v.top = SelectedObjectsTop();
    v.width = SelectedObjectsWidth();
    v.height = SelectedObjectsHeight();
    v.rotation = SelectedObjectsRotation();
    v.backColor = SelectedObjectsBackColor();
    v.foreColor = SelectedObjectsForeColor();
    v.transparent = SelectedObjectsTransparent();
    v.ink = SelectedObjectsInk();
    v.frame = SelectedObjectsFrame();
    v.blend = SelectedObjectsBlend();
    v.locked = SelectedObjectsLocked();
    v.inSequence = SelectedObjectsInSequence();
    v.active = SelectedObjectsActive();
    v.hidden = SelectedObjectsHidden();
    v.onEveryScreen = SelectedObjectsOnEveryScreen() ? 1 : 0;
    v.autoReset = SelectedObjectsAutoReset();
    v.cursor = SelectedObjectsCursor();
    v.layer = SelectedObjectsLayer();
    v.pathSteps = SelectedObjectPathSteps();
    return true;
}

// The extra 37 pixels hold the path steps row. The slider ends 355 below the top, so it fits in
// 367 but not in 330; this height and the fixed offsets of the layout must change together.
std::int16_t GetPaletteObjectSectionHeight() { return HasSingleCurvedPath() ? 367 : 330; }

bool CanShowPaletteObjectSection() { return true; }

// One object with alpha media is enough to dim the transparent box for the whole selection.
// Objects without media, or whose media can't be found, are passed over.
bool AnySelectedMediaUsesAlpha() {
    for (const std::int16_t i : SelectedObjects()) {
        const std::uint16_t id = ObjectListAt(i).MediaId();
        const std::int16_t media = id == kNoId ? std::int16_t{-1} : MediaIndexFromId(id);
        if (media >= 0 && MediaListAt(media).UseAlpha()) return true;
    }
    return false;
}

// --- Layout and drawing -------------------------------------------------------

void LayoutPaletteObjectSection(const Rect* section) {
    if (!section) return;
    const int L = section->left, T = section->top, Rr = section->right, B = section->bottom;
    PaletteObjectLayout& l = g_objects.layout;
    l.header = MakeRect(L, T, Rr, B - 3);
    l.frameBox = MakeRect(L + 3, T + 14, Rr - 3, B - 1);
    l.nameField = MakeRect(L + 35, T + 25, Rr - 10, T + 45);
    l.leftField = MakeRect(L + 35, T + 53, L + 80, T + 73);
    l.topField = MakeRect(L + 35, T + 78, L + 80, T + 98);
    l.widthField = MakeRect(L + 120, T + 53, L + 165, T + 73);
    l.heightField = MakeRect(L + 120, T + 78, L + 165, T + 98);
    l.rotationField = MakeRect(L + 35, T + 103, L + 80, T + 123);
    l.sizeToggle = MakeRect(L + 170, T + 67, L + 188, T + 85);
    l.autoResetBox = MakeRect(L + 85, T + 105, Rr - 10, T + 121);
    l.firstLine = MakeRect(L + 10, T + 134, Rr - 10, T + 134);
    l.colourIcon = MakeRect(L + 10, T + 149, L + 28, T + 167);
    l.backSwatch = MakeRect(L + 45, T + 153, L + 65, T + 173);
    // Overlaps the upper left corner of the back swatch by 10 by 10 pixels, so the drawing order
    // of the two matters.
    l.foreSwatch = MakeRect(L + 35, T + 143, L + 55, T + 163);
    l.transparentBox = MakeRect(L + 80, T + 148, L + 180, T + 164);
    l.frameField = MakeRect(L + 33, T + 178, L + 65, T + 198);
    l.frameMark = MakeRect(L + 65, T + 178, L + 83, T + 198);
    l.inkIcon = MakeRect(L + 10, T + 206, L + 28, T + 224);
    l.inkMenu = MakeRect(L + 35, T + 206, L + 125, T + 224);
    l.blendField = MakeRect(L + 155, T + 205, L + 195, T + 225);
    l.secondLine = MakeRect(L + 10, T + 235, Rr - 10, T + 235);
    l.stateIcon = MakeRect(L + 10, T + 245, L + 28, T + 263);
    l.lockedToggle = MakeRect(L + 35, T + 245, L + 53, T + 263);
    l.inactiveToggle = MakeRect(L + 63, T + 245, L + 81, T + 263);
    l.hiddenToggle = MakeRect(L + 91, T + 245, L + 109, T + 263);
    l.sequenceToggle = MakeRect(L + 119, T + 245, L + 137, T + 263);
    l.everyScreenToggle = MakeRect(L + 147, T + 245, L + 165, T + 263);
    l.layerIcon = MakeRect(L + 10, T + 275, L + 28, T + 293);
    l.layerMenu = MakeRect(L + 35, T + 275, Rr - 10, T + 293);
    l.cursorIcon = MakeRect(L + 10, T + 298, L + 28, T + 316);
    l.cursorMenu = MakeRect(L + 35, T + 298, Rr - 10, T + 316);
    l.thirdLine = MakeRect(L + 10, T + 323, Rr - 10, T + 323);
    l.stepsSlider = MakeRect(L + 20, T + 335, Rr - 20, T + 355);
}

// Gathers fresh values but uses the rectangles already stored, so a moved or resized section must
// be laid out first, as RedrawPaletteObjectSection does. A closed section draws only its header.
void DrawPaletteObjectSection() {
    if (IsPaletteSectionOpen(kObjectsSection)) {
        RefreshPaletteObjectValues();
        const PaletteObjectValues& v = g_objects.values;
        const PaletteObjectLayout& l = g_objects.layout;
        DrawGroupBox(&l.frameBox, "");
        DrawValueField(&l.nameField, v.name, "", 0, 45);
        DrawValueField(&l.leftField, NumberText(v.left), "", 0, 46);
        DrawValueField(&l.topField, NumberText(v.top), "", 0, 47);
        DrawValueField(&l.widthField, NumberText(v.width), "", 0, 48);
        DrawValueField(&l.heightField, NumberText(v.height), "", 0, 49);
        DrawValueField(&l.rotationField, NumberText(v.rotation), "", 0, 51);

        DrawSkinIconToggle(&l.sizeToggle, ToggleState(v.sizeToggle != 0), 50);
        DrawEtchedHLine(&l.firstLine);
        DrawSkinIcon(52, l.colourIcon);
        DrawSwatch(l.backSwatch, v.backColor);
        // Drawn after the back swatch so that it lies on top where the two overlap.
        DrawSwatch(l.foreSwatch, v.foreColor);

        // State 4 draws the box dimmed. The press handler makes the same alpha test, and the two
        // must stay alike so that a dimmed box takes no press.
        const std::int16_t transparent = AnySelectedMediaUsesAlpha() ? 4 : ToggleState(v.transparent != 0);
        DrawSkinToggle(&l.transparentBox, transparent, GetMessageText(1, kObjectCaptionList), 0);
        DrawValueField(&l.frameField, NumberText(v.frame), "", 0, 59);
        DrawSkinIconCentered(105, l.frameMark);
        DrawSkinPopupMenu(&l.inkMenu, GetMessageText(static_cast<std::int16_t>(InkMessageEntry(v.ink)), kInkList));
        DrawSkinIcon(57, l.inkIcon);
        DrawValueField(&l.blendField, NumberText(v.blend), "%", 0, -1);
        DrawEtchedHLine(&l.secondLine);
        DrawSkinIcon(58, l.stateIcon);
        DrawSkinIconToggle(&l.lockedToggle, ToggleState(v.locked != 0), 53);
        // Inverted, since the record stores active while the toggle shows inactive. A mixed
        // selection gathers 0 and therefore lights the toggle.
        DrawSkinIconToggle(&l.inactiveToggle, ToggleState(v.active == 0), 55);
        DrawSkinIconToggle(&l.hiddenToggle, ToggleState(v.hidden != 0), 56);
        DrawSkinIconToggle(&l.sequenceToggle, ToggleState(v.inSequence != 0), 54);
        DrawSkinIconToggle(&l.everyScreenToggle, ToggleState(v.onEveryScreen != 0), 130);
        DrawSkinIcon(68, l.layerIcon);
        DrawSkinPopupMenu(&l.layerMenu, LayerName(v.layer));
        DrawSkinToggle(&l.autoResetBox, ToggleState(v.autoReset != 0), GetMessageText(2, kObjectCaptionList), 0);
        DrawSkinIcon(104, l.cursorIcon);
        DrawSkinPopupMenu(&l.cursorMenu, CursorName(v.cursor));

        // The same test sets the section's height, so the slider is drawn only when there is room
        // for it.
        if (HasSingleCurvedPath()) {
            DrawEtchedHLine(&l.thirdLine);
            DrawSkinSlider(&l.stepsSlider, 0, kMinSteps, kMaxSteps, v.pathSteps);
        }
    }
    DrawPaletteSectionHeader(kObjectsSection);
}

// The order matters: the section's rectangle can change with its height, and drawing relies on the
// rectangles the layout has just stored.
void RedrawPaletteObjectSection() {
    const Rect section = GetPaletteSectionRect(kObjectsSection, true);
    LayoutPaletteObjectSection(&section);
    DrawPaletteObjectSection();
}

// --- Input --------------------------------------------------------------------

bool PaletteObjectSectionMouseDown(tbx::Point where) {
    if (!IsPaletteSectionOpen(kObjectsSection)) return false;
    // The values are gathered again because the flips and the field editors below start from them,
    // and the selection may have changed since the last drawing.
    RefreshPaletteObjectValues();
    // Nothing to change without a selection.
    if (SelectedObjects().empty()) return false;
    const PaletteObjectValues& v = g_objects.values;
    const PaletteObjectLayout& l = g_objects.layout;
    const auto in = [where](const Rect& r) { return tbx::PtInRect(where, r); };
    // Flips what is shown, not each object's own flag. With one locked and one unlocked object the
    // toggle shows 0, so a press locks both and the next press unlocks both.
    const auto flip = [](std::uint8_t shown) { return static_cast<std::uint8_t>(shown ? 0 : 1); };

    if (in(l.nameField)) {
        EditName();
    } else if (in(l.leftField)) {
        EditPlace(Edge::Left);
    } else if (in(l.topField)) {
        EditPlace(Edge::Top);
    } else if (in(l.widthField)) {
        EditPlace(Edge::Width);
    } else if (in(l.heightField)) {
        EditPlace(Edge::Height);
    } else if (in(l.rotationField)) {
        EditRotation();
    } else if (in(l.autoResetBox)) {
        // The new value is computed and captured by copy before the change, so every selected
        // object gets the same one.
        const std::uint8_t on = flip(v.autoReset);
        ChangeSelected([on](ObjectRecord& o) { o.SetAutoReset(on); }, false);
    } else if (in(l.transparentBox)) {
        // Dimmed while a selected object's media has alpha.
        if (AnySelectedMediaUsesAlpha()) return false;
        const std::uint8_t on = flip(v.transparent);
        ChangeSelected([on](ObjectRecord& o) { o.SetTransparent(on); }, false);
    } else if (in(l.frameField)) {
        EditFrame();
    } else if (in(l.inkMenu)) {
        ChooseInk();
    } else if (in(l.blendField)) {
        EditBlend();
    } else if (in(l.lockedToggle)) {
        const std::uint8_t on = flip(v.locked);
        ChangeSelected([on](ObjectRecord& o) { o.SetEditorFlag(on); }, false);
    } else if (in(l.inactiveToggle)) {
        // The toggle shows "inactive": on (active 0, or mixed) makes them active.
        const std::uint8_t active = v.active == 0 ? 1 : 0;
        ChangeSelected([active](ObjectRecord& o) { o.SetActive(active); }, false);
    } else if (in(l.hiddenToggle)) {
        const std::uint8_t on = flip(v.hidden);
        ChangeSelected([on](ObjectRecord& o) { o.SetHidden(on); }, false);
    } else if (in(l.layerMenu)) {
        ChooseLayer();
    } else if (in(l.cursorMenu)) {
        ChooseCursor();
    } else if (HasSingleCurvedPath() && in(l.stepsSlider)) {
        // The path test before the hit test is needed because the slider's rectangle is laid out
        // even when no slider is drawn.
        SetSteps(where);
    } else {
        // The size toggle, the swatches, the frame mark, the sequence and
        // every-screen toggles have no action.
        return false;
    }
    // Reports that a control took the press, even if the editor or popup was then cancelled and
    // nothing changed.
    return true;
}

}  // namespace lv6
