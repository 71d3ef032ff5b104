/*
 * Shows, hides, paints and finds single objects of the current screen. Showing and hiding share
 * one routine, which repaints the scene before and after the shown flag changes and then brings
 * the result to the window through the object's own effect. The two public drawing entries set a
 * clip and join in one painter, which lays down background, content and frame in the current port
 * and resets the port afterwards. The text refresh and the shape rebuild repaint the area the
 * drawing reaches, not merely the object's rectangle. Instances come from TheInstanceList, and
 * indexes are checked before they are used.
 */
#include "player/runtime/object_display.h"

#include <algorithm>

#include "player/model/input_state.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_drawing.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/screen_transitions.h"
#include "player/runtime/sliders.h"
#include "player/runtime/text_objects.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

constexpr std::uint16_t kDisplayNoId = 65535;

// Tested against both the last used index and the list's real size, so Items() isn't read past its
// end if the two disagree.
bool DisplayInstanceIndexValid(std::int16_t instanceIndex) {
    return instanceIndex >= 0 && instanceIndex <= LastInstanceIndex && instanceIndex < TheInstanceList.Count();
}

bool DisplayMediaIndexValid(std::int16_t mediaIndex) {
    return mediaIndex >= 0 && mediaIndex <= TheScenario.LastMediaIndex;
}

// Several slots may hold the same media, and one with alpha is enough. The no-id value is turned
// away first, so an object without media can't match a slot that carries 65535 as well.
bool AnySlotOfMediaUsesAlpha(std::uint16_t mediaId) {
    if (mediaId == kDisplayNoId) return false;
    const int last = std::min<int>(LastLoadedMediaIndex, kLoadedMediaSize - 1);
    for (int k = 0; k <= last; ++k) {
        if (LoadedMediaTable[k].mediaId == mediaId && LoadedMediaTable[k].useAlpha) return true;
    }
    return false;
}

// Both directions take the same steps; only the flag's value, the movie call, the effect and the
// event differ. With the refresh switch off it returns at the top, so neither the flag nor the
// event queue changes.
void ChangeShownState(std::int16_t instanceIndex, std::uint8_t effectOption, std::uint8_t postEvent,
                      std::uint8_t keepPicture, bool show) {
    if (!ThePlayerState.screenRefresh) return;
    if (!DisplayInstanceIndexValid(instanceIndex)) return;
    const std::int16_t objectIndex = TheInstanceList.Items()[instanceIndex].objectIndex;
    if (!IsObjectIndex(objectIndex)) return;
    // A shape may reach past the rectangle: the place shown is where the
    // drawing reaches.
    const tbx::Rect rect = ObjectDrawingReach(objectIndex);

    // The scene first holds the picture before the change, which the kept
    // picture takes; the second repaint shows the change.
    RedrawScreenRect(rect);
    ObjectInstance& instance = TheInstanceList.Items()[instanceIndex];
    instance.shown = show ? 1 : 0;
    // A movie marked as drawing direct to the screen is shown or hidden through the services too;
    // the flag and the scene repaint are not relied on for it.
    if (instance.movie && instance.directToScreen) {
        if (show) {
            Services().ShowMediaMovie(instanceIndex);
        } else {
            Services().HideMediaMovie(instanceIndex);
        }
    }
    if (keepPicture) KeepScenePicture();
    RedrawScreenRect(rect);

    // While a screen prepares, its composition shows everything at once.
    if (!ThePlayerState.openingScreen && PlayerPort) {
        const ObjectRecord& object = ObjectListAt(objectIndex);
        const std::uint16_t effect = show ? object.ShowTransition() : object.HideTransition();
        const std::uint16_t setting = show ? object.ShowTransitionSetting() : object.HideTransitionSetting();
        tbx::ScopedPort window(PlayerPort);
        // The scene offscreen and the window use the same coordinates, so the same rectangle
        // serves as source and destination of the effect.
        ClipToRect(SceneRect);
        ShowWithTransition(SceneOffscreen.world, PlayerPort, rect, rect, static_cast<std::int16_t>(effect),
                           static_cast<std::int16_t>(setting), effectOption);
    }
    // Outside the block above on purpose of order: the event is posted after the picture has
    // changed, and also while a screen prepares, when no effect runs.
    if (postEvent) {
        PostEvent(0, show ? kEventObjectShown : kEventObjectHidden, objectIndex, "", 0, 0, 0, 0, nullptr);
    }
}

void PaintObjectBackground(const ObjectRecord& object, tbx::RgnHandle shape) {
    tbx::PenMode(object.Ink());
    // Widens the blend to a 16-bit colour part: 128 gives 32768, about half, and 255 gives 65280,
    // the highest multiple of 256 the cast can hold.
    const std::uint16_t weight = static_cast<std::uint16_t>(object.Blend() * 256);
    const tbx::RGBColor op{weight, weight, weight};
    tbx::OpColor(&op);
    tbx::BackColor(tbx::whiteColor);
    // PaintRgn fills with the port's foreground colour, so the object's back colour is set as the
    // foreground here and black is put back after the fill.
    const tbx::RGBColor back = object.BackColor();
    tbx::RGBForeColor(&back);
    tbx::PaintRgn(shape);
    tbx::ForeColor(tbx::blackColor);
    tbx::PenNormal();
}

// A string of the object's own wins over its media: once it is drawn, the media is not looked at.
// With neither a string nor a valid media index nothing is drawn, and only background and frame
// remain.
void DrawObjectContent(std::int16_t instanceIndex, std::int16_t objectIndex, const ObjectRecord& object,
                       std::int16_t mediaIndex) {
    const tbx::Rect rect = object.Bounds();
    if (object.HasText() && object.TextId() != kDisplayNoId) {
        DrawObjectText(objectIndex, rect);
        return;
    }
    if (!DisplayMediaIndexValid(mediaIndex)) return;
    const MediaRecord& media = MediaListAt(mediaIndex);
    switch (media.Kind()) {
        case kMediaText:
            // The rich-edit control shows the text; its placeholder stands in
            // only when the control could not be made.
            if (media.Controller()) {
                Services().UpdateTextControl(objectIndex);
            } else if (LastTextControlResult == 0) {
                Services().DrawMediaPlaceholder(mediaIndex, objectIndex, rect);
            }
            break;
        case kMediaHtml:
            if (media.Controller()) {
                Services().UpdateHtmlObjectWindow(objectIndex);
            } else if (LastHtmlWindowResult == 0) {
                Services().DrawHtmlPlaceholder(mediaIndex, objectIndex, rect);
            }
            break;
        default: DrawObjectMedia(instanceIndex, mediaIndex, object.Id(), rect); break;
    }
}

void FrameObject(const ObjectRecord& object, tbx::RgnHandle shape) {
    const tbx::RGBColor fore = object.ForeColor();
    tbx::RGBForeColor(&fore);
    // The pen is as wide as it is high, so a frame of 3 is 3 pixels thick on all sides. PenNormal
    // then keeps that thickness from reaching the next drawing.
    tbx::PenSize(object.Frame(), object.Frame());
    tbx::FrameRgn(shape);
    tbx::ForeColor(tbx::blackColor);
    tbx::PenNormal();
}

}  // namespace

// A scenario always has its base layer; a list without any hides nothing.
bool ObjectLayerShown(const ObjectRecord& object) {
    if (LayerListCount() <= 0) return true;
    // The object's layer number is used directly as an index into the layer list, not looked up as
    // an id.
    return LayerListAt(static_cast<std::int16_t>(object.Layer())).Visible() != 0;
}

void ShowObjectInstance(std::int16_t instanceIndex, std::uint8_t effectOption, std::uint8_t postEvent,
                        std::uint8_t keepPicture) {
    ChangeShownState(instanceIndex, effectOption, postEvent, keepPicture, true);
}

void HideObjectInstance(std::int16_t instanceIndex, std::uint8_t effectOption, std::uint8_t postEvent,
                        std::uint8_t keepPicture) {
    ChangeShownState(instanceIndex, effectOption, postEvent, keepPicture, false);
}

namespace {

// DrawInstance under the clip the caller set.
void DrawInstanceInClip(std::int16_t instanceIndex, std::int16_t objectIndex) {
    // The callers have already checked objectIndex and the layer. The instance index may be
    // invalid, which the media choice below allows for.
    const ObjectRecord& object = ObjectListAt(objectIndex);

    // A valid instance's media index is preferred to the one found through the object's media id,
    // so an instance can show other media than its record names. Without a valid instance the
    // record's id decides.
    const std::int16_t mediaIndex = DisplayInstanceIndexValid(instanceIndex)
                                        ? TheInstanceList.Items()[instanceIndex].mediaIndex
                                        : LookupMediaIndex(object.MediaId());
    const bool mediaAlpha = DisplayMediaIndexValid(mediaIndex) && MediaListAt(mediaIndex).UseAlpha() != 0;
    // Without a region neither background nor frame is painted, but the content still is.
    const tbx::RgnHandle shape = object.shapeRegion.Get();
    // An alpha picture shows what lies under it, so the object paints no
    // background of its own.
    if (shape && !object.Transparent() && !mediaAlpha && !AnySlotOfMediaUsesAlpha(object.MediaId())) {
        PaintObjectBackground(object, shape);
    }
    DrawObjectContent(instanceIndex, objectIndex, object, mediaIndex);
    // The frame comes last so that the content can't cover it.
    if (shape && object.Frame() > 0) FrameObject(object, shape);
    LeavePortAsObjectDrawn(object);
}

}  // namespace

void LeavePortAsObjectDrawn(const ObjectRecord& object) {
    const auto weight = static_cast<std::uint16_t>(object.Blend() * 256);
    const tbx::RGBColor op{weight, weight, weight};
    tbx::OpColor(&op);
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
    tbx::PenNormal();
    // The caller's clip is gone after this, so code that goes on drawing in the same port has to
    // set its own again.
    ClipToMaxRect();
}

void DrawInstance(std::int16_t instanceIndex, const tbx::Rect& clip, std::int16_t objectIndex) {
    // Checked before the clip is touched: an object on a hidden layer leaves the port exactly as
    // it was.
    if (!IsObjectIndex(objectIndex) || !ObjectLayerShown(ObjectListAt(objectIndex))) return;
    ClipToRect(clip);
    DrawInstanceInClip(instanceIndex, objectIndex);
}

void DrawInstanceInRegion(std::int16_t instanceIndex, tbx::RgnHandle clip, std::int16_t objectIndex) {
    if (!IsObjectIndex(objectIndex) || !ObjectLayerShown(ObjectListAt(objectIndex))) return;
    tbx::SetClip(clip);
    DrawInstanceInClip(instanceIndex, objectIndex);
}

// Renders the text into its slot's offscreen, repaints the scene where the object reaches, and
// copies that part to the window. An object without a loaded slot is left alone, with no repaint
// at all.
void RefreshTextObject(std::int16_t instanceIndex) {
    if (!ThePlayerState.screenRefresh) return;
    if (!DisplayInstanceIndexValid(instanceIndex)) return;
    const std::int16_t objectIndex = TheInstanceList.Items()[instanceIndex].objectIndex;
    if (!IsObjectIndex(objectIndex)) return;
    const int last = std::min<int>(LastLoadedMediaIndex, kLoadedMediaSize - 1);
    int slot = -1;
    // The loop stops at the first slot that names the object, since the condition fails once slot
    // is set.
    for (int k = 0; k <= last && slot < 0; ++k) {
        if (LoadedMediaTable[k].objectIndex == objectIndex) slot = k;
    }
    if (slot < 0) return;

    if (LoadedMediaTable[slot].offscreen.world) {
        tbx::GWorldPtr savedWorld = nullptr;
        tbx::GDHandle savedDevice = nullptr;
        // Rendering goes to the current world, so the slot's offscreen is made current for it; the
        // saved world and device are put back before anything else is drawn.
        tbx::GetGWorld(&savedWorld, &savedDevice);
        tbx::SetGWorld(LoadedMediaTable[slot].offscreen.world, nullptr);
        RenderObjectText(objectIndex);
        tbx::SetGWorld(savedWorld, savedDevice);
    }
    const tbx::Rect rect = ObjectListAt(objectIndex).Bounds();
    DrawObjectText(objectIndex, rect);
    const tbx::Rect reach = ObjectDrawingReach(objectIndex);
    RedrawScreenRect(reach);

    if (!PlayerPort) return;
    tbx::ScopedPort window(PlayerPort);
    ClipToRect(SceneRect);
    // The reach's own top left corner is the destination, so the copy lands at the same place in
    // the window. While a screen opens, only the scene is brought up to date.
    if (!ThePlayerState.openingScreen) BlitSceneToWindow(reach, tbx::Point{reach.top, reach.left});
}

void RebuildAndShowObjectShape(std::int16_t instanceIndex) {
    if (!DisplayInstanceIndexValid(instanceIndex)) return;
    const std::int16_t objectIndex = TheInstanceList.Items()[instanceIndex].objectIndex;
    if (!IsObjectIndex(objectIndex)) return;
    // The region still holds the old shape.
    const tbx::Rect oldReach = ObjectDrawingReach(objectIndex);
    // The old region must be measured before this line, as it is disposed here and built anew from
    // the object's present shape.
    DisposeObjectRegion(objectIndex);
    BuildObjectRegion(objectIndex);
    if (ObjectListAt(objectIndex).HasText()) {
        RefreshTextObject(instanceIndex);
    } else {
        // This sets the shown flag, so an object that was hidden becomes visible.
        ShowObjectInstance(instanceIndex, 0, 0, 0);
    }
    const tbx::Rect newReach = ObjectDrawingReach(objectIndex);
    // The union equals the new reach only if the new covers the old. A shape going from 10..50 to
    // 0..60 needs nothing more; going from 10..50 to 20..40, the union is 10..50, so the old place
    // is repainted to clear the edges left behind.
    tbx::Rect both;
    tbx::UnionRect(oldReach, newReach, &both);
    if (!ThePlayerState.screenRefresh || both == newReach) return;
    if (ThePlayerState.openingScreen)
        RedrawScreenRect(oldReach);
    else
        RedrawAndShowSceneRect(oldReach);
}

// Walks from the last instance down, so the one drawn in front wins. The test is on the shape
// region, not the rectangle: a point in a hole or a cut-off corner falls through to the object
// behind.
std::int16_t ObjectAtPoint(tbx::Point point) {
    if (!tbx::PtInRect(point, SceneRect)) return -1;
    const std::int16_t last = LastWalkedInstanceIndex();
    for (std::int16_t i = last; i >= 0; --i) {
        const ObjectInstance& instance = TheInstanceList.Items()[i];
        // Hidden objects are found too: only the active flag counts.
        if (!instance.active || !IsObjectIndex(instance.objectIndex)) continue;
        const tbx::RgnHandle shape = ObjectListAt(instance.objectIndex).shapeRegion.Get();
        if (!shape || !tbx::PtInRgn(point, shape)) continue;
        // Copied out before any tracking, so the result doesn't depend on the reference into the
        // instance list still being good afterwards.
        const std::int16_t objectIndex = instance.objectIndex;
        // Asking for the object has a side effect here: with the button down, the slider or dial
        // is tracked first and the index is returned only after that call ends.
        if (instance.slider && IsMouseButtonDown()) {
            TrackSlider(i);
        } else if (instance.dial && IsMouseButtonDown()) {
            Services().TrackDial(i);
        }
        return objectIndex;
    }
    return -1;
}

}  // namespace lv6
