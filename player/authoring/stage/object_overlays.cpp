#include "player/authoring/stage/object_overlays.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "player/authoring/stage/command_icons.h"
#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/path_editing.h"
#include "player/model/number_utils.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/layers.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/record_list.h"
#include "player/model/scenario.h"
#include "player/model/skin_controls.h"
#include "player/model/text_measure.h"
#include "player/runtime/object_regions.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

constexpr int kHandleHalf = 3;
constexpr int kLinkReach = 10;
constexpr int kArrowRadius = 10;
// The row under an object that holds its label and its marker icons.
constexpr int kTagHeight = 12;
constexpr int kTagGap = 2;
// Rows of this many pixels index the tags placed.
constexpr int kTagBand = 16;

bool StageOptionOn(settings::StageOption option) { return PlayerSettings.Get(settings::StageOptions, option) != 0; }

tbx::Rect Box(int left, int top, int right, int bottom) {
    return tbx::Rect{HeldToInt16(top), HeldToInt16(left), HeldToInt16(bottom), HeldToInt16(right)};
}

tbx::Point At(int h, int v) { return tbx::Point{HeldToInt16(v), HeldToInt16(h)}; }

tbx::Rect ZoomedRect(const ObjectRecord& object) { return StageScaleRect(object.Bounds()); }

int MidX(const tbx::Rect& r) { return r.left + (r.right - r.left) / 2; }
int MidY(const tbx::Rect& r) { return r.top + (r.bottom - r.top) / 2; }

void UseGrayPen() {
    tbx::Pattern gray;
    MakeGrayPattern(&gray);
    tbx::PenPat(gray);
}

// The marker icons of the object's states, in the order they line up from
// its right: hidden, owned by a sequence, on every screen, inactive,
// locked.
std::vector<std::int16_t> MarkerIcons(const ObjectRecord& object) {
    std::vector<std::int16_t> icons;
    if (object.Hidden() != 0) icons.push_back(56);
    if (object.OwnerIsSequence() != 0) icons.push_back(54);
    if (object.Global() != 0) icons.push_back(130);
    if (object.Active() == 0) icons.push_back(55);
    if (object.EditorFlag() != 0) icons.push_back(53);
    return icons;
}

// The tags drawn so far, by the rows they cross, so that each new one finds
// those it would meet without a walk of them all.
class TagPlaces {
public:
    explicit TagPlaces(const tbx::Rect& port) : port_(port) {}

    // Finds the box a place where it meets no tag placed before, and keeps
    // it there: moved right past a tag it meets while it still starts left
    // of `within` (its object's right edge), else moved down under that tag
    // and back to its first left. False, keeping nothing, when that takes
    // it out of the port.
    bool Place(tbx::Rect& box, int within) {
        const int left = box.left;
        const int width = box.right - box.left;
        const int height = box.bottom - box.top;
        for (;;) {
            const tbx::Rect* met = FirstMet(box);
            if (!met) break;
            int h = met->right + 1;
            int v = box.top;
            if (h >= within || h + width > port_.right) {
                h = left;
                v = met->bottom + 1;
            }
            if (v + height > port_.bottom) return false;
            box = Box(h, v, h + width, v + height);
        }
        for (int band = Band(box.top); band <= Band(box.bottom - 1); ++band) bands_[band].push_back(box);
        return true;
    }

private:
    static int Band(int v) { return v >= 0 ? v / kTagBand : -((-v + kTagBand - 1) / kTagBand); }
    const tbx::Rect* FirstMet(const tbx::Rect& box) const {
        for (int band = Band(box.top); band <= Band(box.bottom - 1); ++band) {
            const auto found = bands_.find(band);
            if (found == bands_.end()) continue;
            for (const tbx::Rect& placed : found->second)
                if (placed.left < box.right && box.left < placed.right && placed.top < box.bottom && box.top < placed.bottom)
                    return &placed;
        }
        return nullptr;
    }

    tbx::Rect port_;
    std::unordered_map<int, std::vector<tbx::Rect>> bands_;
};

}  // namespace

void DrawObjectOverlay(std::int16_t objectIndex) {
    if (!IsObjectIndex(objectIndex)) return;
    DrawObjectSelection(objectIndex, StageOptionOn(settings::ShowAllFrames));
    if (StageOptionOn(settings::ShowLinks)) {
        DrawObjectLink(objectIndex);
        DrawChildLinks(objectIndex);
    }
    if (StageOptionOn(settings::ShowCommandIcons)) DrawObjectCommandIcons(objectIndex);
}

void DrawObjectSelection(std::int16_t objectIndex, bool allFrames) {
    if (!IsObjectIndex(objectIndex)) return;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    const tbx::Rect z = ZoomedRect(object);
    // While a path is edited its squares are what the pointer works on: no
    // object shows itself selected.
    const bool selected = object.Selected() != 0 && !IsEditingPath() && !IsEditingCommandPath();
    if (allFrames || selected) {
        UseGrayPen();
        tbx::FrameRect(&z);
        // As the painters place it, so that the frame follows the mask; a
        // mask that is the rectangle itself has the frame just drawn.
        if (object.shapeRegion.Get()) {
            if (!ScratchRegion) ScratchRegion = tbx::NewRgn();
            tbx::CopyRgn(object.shapeRegion.Get(), ScratchRegion);
            PlaceObjectRegion(ScratchRegion, objectIndex, ZoomFactor());
            if (tbx::RegionBounds(ScratchRegion) != z || !tbx::RectWithinRgn(z, ScratchRegion))
                tbx::FrameRgn(ScratchRegion);
        }
        tbx::PenNormal();
    }
    if (!selected || object.EditorFlag() != 0) return;
    // In one call: a screen of thousands selected draws them all.
    std::array<tbx::Rect, 8> handles;
    for (int n = 0; n < 8; ++n) handles[static_cast<std::size_t>(n)] = ObjectHandleRect(z, n);
    tbx::InvertRects(handles.data(), handles.size());
}

tbx::Rect ObjectHandleRect(const tbx::Rect& z, int n) {
    const int midX = MidX(z);
    const int midY = MidY(z);
    const std::array<tbx::Point, 8> handles = {
        At(z.left, z.top), At(z.right, z.top),    At(z.right, z.bottom), At(z.left, z.bottom),
        At(midX, z.top),   At(z.right, midY),     At(midX, z.bottom),    At(z.left, midY),
    };
    const tbx::Point p = handles[static_cast<std::size_t>(std::clamp(n, 0, 7))];
    return Box(p.h - kHandleHalf, p.v - kHandleHalf, p.h + kHandleHalf, p.v + kHandleHalf);
}

void DrawObjectLink(std::int16_t objectIndex) {
    if (!IsObjectIndex(objectIndex)) return;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    if (object.LinkedObjectId() == kNoId) return;
    const std::int16_t linkedIndex = ObjectIndexFromId(object.LinkedObjectId());
    if (linkedIndex < 0) return;
    const tbx::Rect z = ZoomedRect(object);
    const tbx::Rect b = ZoomedRect(ObjectListAt(linkedIndex));
    // The document's width as stored, whatever the zoom.
    const int edge = TheScenario.DocumentWidth - kLinkReach;
    tbx::Point p1;
    tbx::Point p2;
    int x = 0;
    if (z.right < edge && b.right < edge) {
        p1 = At(z.right, MidY(z));
        p2 = At(b.right, MidY(b));
        x = std::max(p1.h, p2.h) + kLinkReach;
    } else {
        p1 = At(z.left, MidY(z));
        p2 = At(b.left, MidY(b));
        x = std::max(p1.h, p2.h) - kLinkReach;
    }
    UseGrayPen();
    tbx::MoveTo(p1.h, p1.v);
    tbx::LineTo(x, p1.v);
    tbx::LineTo(x, p2.v);
    tbx::LineTo(p2.h, p2.v);
    tbx::PenNormal();
    tbx::PenMode(tbx::srcXor);
    PaintLinkArrow(At(x, p2.v), At(x, p1.v));
    tbx::PenNormal();
}

void PaintLinkArrow(tbx::Point a, tbx::Point b) {
    const int left = std::min(a.h, b.h);
    const int right = std::max(a.h, b.h);
    const int top = std::min(a.v, b.v);
    const int bottom = std::max(a.v, b.v);
    const int cx = right - (right - left) / 2;
    const int cy = bottom - (bottom - top) / 2;
    const tbx::Rect box = Box(cx - kArrowRadius, cy - kArrowRadius, cx + kArrowRadius, cy + kArrowRadius);
    std::int16_t toward = 0;
    tbx::PtToAngle(&box, a, &toward);
    tbx::PaintArc(&box, toward - 30, 60);
}

void DrawChildLinks(std::int16_t objectIndex) {
    if (!IsObjectIndex(objectIndex)) return;
    ObjectRecord& object = ObjectListAt(objectIndex);
    const tbx::Rect z = ZoomedRect(object);
    std::int32_t entry = 0;
    while (entry < IdListCount(object.children)) {
        const std::uint16_t childId = IdListAt(object.children, entry);
        const std::int16_t childIndex = ObjectIndexFromId(childId);
        if (childIndex < 0) {
            const std::int16_t before = IdListCount(object.children);
            RemoveObjectChild(objectIndex, childId);
            // The entry that moved in is read next; an id the removal left
            // in place is passed over rather than read again for ever.
            if (IdListCount(object.children) == before) ++entry;
            continue;
        }
        const tbx::Rect child = ZoomedRect(ObjectListAt(childIndex));
        UseGrayPen();
        tbx::MoveTo(MidX(z), MidY(z));
        tbx::LineTo(MidX(child), MidY(child));
        tbx::PenNormal();
        ++entry;
    }
}

std::string ObjectLabelText(std::int16_t objectIndex) {
    if (!IsObjectIndex(objectIndex)) return {};
    const ObjectRecord& object = ObjectListAt(objectIndex);
    std::string text = object.Name();
    // The layer as the layer list names it; the base layer and an index
    // past the list are in no row of it, so the label names none.
    const int layer = object.Layer();
    if (layer >= 1 && layer < LayerListCount())
        text += " (" + std::string(LayerListAt(static_cast<std::int16_t>(layer)).Name()) + ")";
    return text;
}

void DrawObjectTags(std::uint16_t screenId, std::int16_t excludedObject) {
    const bool markers = StageOptionOn(settings::ShowMarkers);
    const bool labels = StageOptionOn(settings::ShowLayerLabels);
    const tbx::GrafPtr port = tbx::GetPort();
    if ((!markers && !labels) || !port) return;
    TagPlaces places(port->portRect);
    const tbx::RGBColor background = ThemeColor(9);
    const tbx::RGBColor foreground = ThemeColor(8);
    const std::int16_t last = LastWalkedObjectIndex();
    for (std::int16_t i = 0; i <= last && !tbx::StopRequested(); ++i) {
        if (i == excludedObject || !IsObjectOnScreen(i, screenId)) continue;
        const ObjectRecord& object = ObjectListAt(i);
        const tbx::Rect z = ZoomedRect(object);
        const std::string text = labels ? ObjectLabelText(i) : std::string();
        int labelWidth = 0;
        if (labels) {
            labelWidth = MeasureTextWidth(text) + 6;
            if (z.right - z.left < labelWidth) labelWidth = z.right - z.left - 2;
            // Too narrow an object shows no label.
            if (labelWidth <= 2) labelWidth = 0;
        }
        const std::vector<std::int16_t> icons = markers ? MarkerIcons(object) : std::vector<std::int16_t>{};
        const int iconsLeft = labelWidth > 0 ? labelWidth - 2 : 0;
        const int width = iconsLeft + kTagHeight * static_cast<int>(icons.size());
        if (width == 0) continue;
        // Under the object's bottom edge, so that nothing of it covers what
        // the object shows (a small button's text); inside it only where the
        // port ends below the object.
        int top = z.bottom + kTagGap;
        if (top + kTagHeight > port->portRect.bottom) top = z.bottom - kTagHeight - kTagGap;
        tbx::Rect tag = Box(z.left + 2, top, z.left + 2 + width, top + kTagHeight);
        if (!places.Place(tag, z.right)) continue;
        if (labelWidth > 0) {
            tbx::Rect box = Box(tag.left, tag.top, tag.left + iconsLeft, tag.bottom);
            DrawTextBoxOnColor(&box, 0, text, &background, &foreground);
        }
        int left = tag.left + iconsLeft;
        for (const std::int16_t icon : icons) {
            DrawSkinIcon(icon, Box(left, tag.top, left + kTagHeight, tag.bottom));
            left += kTagHeight;
        }
    }
}

}  // namespace lv6
