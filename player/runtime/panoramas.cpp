/*
 * Connects QTVR panoramas to the event queue and gives access to their view. InstallVRCallbacks
 * registers four routines with the media index as their reference; when QTVR calls one, it builds
 * a name from the node or hot spot and queues it through Post. SetVRView and GetVRView go the
 * other way: they turn a media index into a media id and search LoadedMediaTable for slots holding
 * it. LastGraphicsErr keeps just the latest result, since each call that stores one overwrites the
 * one before.
 */
#include "player/runtime/panoramas.h"

#include <algorithm>

#include "player/model/input_state.h"
#include "player/model/media_records.h"
#include "player/model/scenario.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/big_endian.h"
#include "player/toolbox/user.h"

namespace lv6 {
namespace panoramas_impl {
namespace {

constexpr tbx::QTAtomType kNodeHeaderAtom = FourCharCode("ndhd");
constexpr tbx::QTAtomType kStringAtom = FourCharCode("vrsg");
// Where the name atom's id sits in the node header.
constexpr std::size_t kNameAtomIdAt = 12;

// The media block is tested first, because the last index means nothing without it. Callers check
// this before they use MediaListAt.
bool ValidMedia(std::int16_t mediaIndex) {
    return HasMediaBlock() && mediaIndex >= 0 && mediaIndex <= TheScenario.LastMediaIndex;
}

// A name still waiting in the queue is not posted again, so a callback that repeats before the
// event is taken adds nothing.
void Post(const std::string& name) {
    if (IsNamedEventQueued(name, -1)) return;
    PostEvent(0, kEventNamed, -1, name, 0, 0, 0, 0, nullptr);
}

// The slots SetVRView and GetVRView act on: the media's, with everything a
// panorama needs.
bool IsPanoramaSlot(const LoadedMediaSlot& slot, std::uint16_t mediaId) {
    return slot.mediaId == mediaId && slot.movie && slot.panoramaTrack && slot.controller;
}

// The unit is set on every call, so the angles read or set afterwards are in degrees whatever unit
// the instance had before.
tbx::QTVRInstance DegreesInstance(const LoadedMediaSlot& slot) {
    tbx::QTVRInstance instance = nullptr;
    LastGraphicsErr = tbx::QTVRGetQTVRInstance(&instance, slot.panoramaTrack, slot.controller);
    LastGraphicsErr = tbx::QTVRSetAngularUnits(instance, tbx::kQTVRDegrees);
    return instance;
}

using Getter = float (*)(tbx::QTVRInstance);
using Setter = tbx::OSErr (*)(tbx::QTVRInstance, float);

// The unchanged mark is tested before the addition, so it means the same in relative mode. The sum
// is not wrapped here: a pan of 350 with a relative 20 goes to the setter as 370.
void SetAngle(tbx::QTVRInstance instance, float value, bool relative, Getter get, Setter set) {
    if (value == kVRAngleUnchanged) return;
    if (relative) value += get(instance);
    LastGraphicsErr = set(instance, value);
}

}  // namespace
}  // namespace panoramas_impl

// The media index comes back to each routine as refCon; the hot spot and mouse-down routines cast
// it back to 16 bits to find the media's name.
void InstallVRCallbacks(tbx::QTVRInstance instance, std::int16_t mediaIndex) {
    LastGraphicsErr = tbx::QTVRSetEnteringNodeProc(instance, VREnteringNodeProc, mediaIndex, 0);
    LastGraphicsErr = tbx::QTVRSetMouseOverHotSpotProc(instance, VRHotSpotProc, mediaIndex, 0);
    LastGraphicsErr = tbx::QTVRSetLeavingNodeProc(instance, VRLeavingNodeProc, mediaIndex, 0);
    LastGraphicsErr =
        tbx::QTVRInstallInterceptProc(instance, tbx::kQTVRMouseDownSelector, VRMouseDownInterceptProc, mediaIndex, 0);
}

void InstallSlotVRCallbacks(const LoadedMediaSlot& slot, std::int16_t mediaIndex) {
    if (!slot.panoramaTrack || !slot.controller) return;
    tbx::QTVRInstance instance = nullptr;
    LastGraphicsErr = tbx::QTVRGetQTVRInstance(&instance, slot.panoramaTrack, slot.controller);
    // The instance starts as null, so a lookup that yields none installs nothing.
    if (instance) InstallVRCallbacks(instance, mediaIndex);
}

void SetVRView(std::int16_t /*instanceIndex*/, std::int16_t mediaIndex, std::int32_t node, float pan, float tilt,
               float fieldOfView, std::int16_t relative) {
    namespace impl = panoramas_impl;
    if (!impl::ValidMedia(mediaIndex)) return;
    const std::uint16_t mediaId = MediaListAt(mediaIndex).Id();
    // Exactly 1 means relative; another nonzero value still sets absolute angles.
    const bool add = relative == 1;
    // The loop does not stop at the first match, because one media may be loaded in several slots
    // and all of them must turn together.
    for (std::int16_t k = 0; k <= LastLoadedMediaIndex; ++k) {
        const LoadedMediaSlot& slot = LoadedMediaTable[k];
        if (!impl::IsPanoramaSlot(slot, mediaId)) continue;
        const tbx::QTVRInstance instance = impl::DegreesInstance(slot);
        // Relative applies to the angles only.
        if (node != kVRNodeUnchanged) LastGraphicsErr = tbx::QTVRGoToNodeID(instance, static_cast<std::uint32_t>(node));
        // The angles follow the node change, so a relative angle is added to what the instance
        // reports after the move.
        impl::SetAngle(instance, pan, add, tbx::QTVRGetPanAngle, tbx::QTVRSetPanAngle);
        impl::SetAngle(instance, tilt, add, tbx::QTVRGetTiltAngle, tbx::QTVRSetTiltAngle);
        impl::SetAngle(instance, fieldOfView, add, tbx::QTVRGetFieldOfView, tbx::QTVRSetFieldOfView);
        tbx::QTVRControllerIdle(slot.controller);
    }
}

void GetVRView(std::int16_t mediaIndex, std::int32_t& node, float& pan, float& tilt, float& fieldOfView) {
    namespace impl = panoramas_impl;
    if (!impl::ValidMedia(mediaIndex)) return;
    const std::uint16_t mediaId = MediaListAt(mediaIndex).Id();
    for (std::int16_t k = 0; k <= LastLoadedMediaIndex; ++k) {
        const LoadedMediaSlot& slot = LoadedMediaTable[k];
        if (!impl::IsPanoramaSlot(slot, mediaId)) continue;
        const tbx::QTVRInstance instance = impl::DegreesInstance(slot);
        // SetVRView casts the node back to unsigned, so an id read here can be handed to it again.
        node = static_cast<std::int32_t>(tbx::QTVRGetCurrentNodeID(instance));
        pan = tbx::QTVRGetPanAngle(instance);
        tilt = tbx::QTVRGetTiltAngle(instance);
        fieldOfView = tbx::QTVRGetFieldOfView(instance);
    }
}

// A node without a name still posts an event: "Enter " with its trailing space.
tbx::OSErr VREnteringNodeProc(tbx::QTVRInstance instance, std::uint32_t nodeId, std::int32_t /*refCon*/) {
    std::string name;
    GetVRNodeName(instance, nodeId, name);
    panoramas_impl::Post("Enter " + name);
    return tbx::noErr;
}

// The event carries the name of the node being left, not of the one to come.
tbx::OSErr VRLeavingNodeProc(tbx::QTVRInstance instance, std::uint32_t fromNodeId, std::uint32_t /*toNodeId*/,
                             bool* cancel, std::int32_t /*refCon*/) {
    std::string name;
    GetVRNodeName(instance, fromNodeId, name);
    panoramas_impl::Post("Leave " + name);
    if (cancel) *cancel = false;
    return tbx::noErr;
}

// Entering or leaving posts an event, and other flags post nothing. With the button down, entering
// hot spot 7 in node 130 of a media named Hall posts "BIHall@130@7"; with it up, "IHall@130@7".
tbx::OSErr VRHotSpotProc(tbx::QTVRInstance instance, std::uint32_t hotSpotId, std::uint32_t flags,
                         std::int32_t refCon) {
    const char* prefix = nullptr;
    if (flags == tbx::kQTVRHotSpotEnter) {
        prefix = IsMouseButtonDown() ? "BI" : "I";
    } else if (flags == tbx::kQTVRHotSpotLeave) {
        prefix = IsMouseButtonDown() ? "BO" : "O";
    }
    if (prefix) panoramas_impl::Post(prefix + VRHotSpotKey(instance, static_cast<std::int16_t>(refCon), hotSpotId));
    return tbx::noErr;
}

void VRMouseDownInterceptProc(tbx::QTVRInstance instance, tbx::QTVRInterceptRecord* message, std::int32_t refCon,
                              bool* cancel) {
    // Set before the early return below, so QTVR goes on to handle the click itself on every path.
    if (cancel) *cancel = false;
    tbx::Point mouse;
    // GetMouse answers in the local coordinates of the current port.
    tbx::GetMouse(&mouse);
    std::uint32_t hotSpot = 0;
    LastGraphicsErr = tbx::QTVRPtToHotSpotID(instance, mouse, &hotSpot);
    // 0 stands for no hot spot, and is also what remains if the lookup fails without storing an
    // id.
    if (hotSpot == 0) return;
    if (message && message->selector == tbx::kQTVRMouseDownSelector)
        panoramas_impl::Post("B" + VRHotSpotKey(instance, static_cast<std::int16_t>(refCon), hotSpot));
}

// An invalid media index leaves the first part empty, as in "@130@7", so the separators keep their
// places.
std::string VRHotSpotKey(tbx::QTVRInstance instance, std::int16_t mediaIndex, std::uint32_t hotSpotId) {
    const std::string media = panoramas_impl::ValidMedia(mediaIndex) ? MediaListAt(mediaIndex).Name() : std::string();
    return media + "@" + std::to_string(tbx::QTVRGetCurrentNodeID(instance)) + "@" + std::to_string(hotSpotId);
}

// The caller's buffer must hold kVRNodeHeaderSize bytes. The header is looked for at the top level
// of the node information, with atom id 1.
tbx::OSErr GetVRNodeHeader(tbx::QTVRInstance instance, std::uint32_t nodeId, std::uint8_t* header) {
    tbx::QTAtomContainer info = nullptr;
    tbx::OSErr err = tbx::QTVRGetNodeInfo(instance, nodeId, &info);
    if (err != tbx::noErr) return err;
    const tbx::QTAtom atom =
        tbx::QTFindChildByID(info, tbx::kParentAtomIsContainer, panoramas_impl::kNodeHeaderAtom, 1, nullptr);
    if (atom == 0) {
        err = tbx::cannotFindAtomErr;
    } else {
        // The false refuses an atom shorter than the header instead of filling part of the buffer.
        err = tbx::QTCopyAtomDataToPtr(info, atom, false, static_cast<std::int32_t>(kVRNodeHeaderSize), header,
                                       nullptr);
    }
    // The container from QTVRGetNodeInfo belongs to this function, so it is released whether or
    // not the atom was found.
    tbx::QTDisposeAtomContainer(info);
    return err;
}

// Works in two steps: the header gives the id of the name atom, then the string is read from the
// node information. Header bytes 12 to 15 of 00 00 00 05 lead to string atom 5. The information is
// fetched a second time because GetVRNodeHeader has already disposed of its own container.
void GetVRNodeName(tbx::QTVRInstance instance, std::uint32_t nodeId, std::string& name) {
    name.clear();
    std::uint8_t header[kVRNodeHeaderSize] = {};
    if (GetVRNodeHeader(instance, nodeId, header) != tbx::noErr) return;
    const std::uint32_t nameAtomId = tbx::Big32(header + panoramas_impl::kNameAtomIdAt);
    if (nameAtomId == 0) return;
    tbx::QTAtomContainer info = nullptr;
    if (tbx::QTVRGetNodeInfo(instance, nodeId, &info) != tbx::noErr) return;
    GetVRStringAtom(info, tbx::kParentAtomIsContainer, static_cast<tbx::QTAtomID>(nameAtomId), name);
    tbx::QTDisposeAtomContainer(info);
}

void GetVRStringAtom(tbx::QTAtomContainer container, tbx::QTAtom parent, tbx::QTAtomID id, std::string& text) {
    text.clear();
    // The lock keeps the data pointer good until the characters have been copied; every path
    // reaches the unlock below.
    tbx::QTLockContainer(container);
    const tbx::QTAtom atom = tbx::QTFindChildByID(container, parent, panoramas_impl::kStringAtom, id, nullptr);
    std::int32_t size = 0;
    const std::uint8_t* data = nullptr;
    // At least 4 bytes are needed, both to read the length and to keep the size minus 4 below from
    // wrapping around.
    if (atom != 0 && tbx::QTGetAtomDataPtr(container, atom, &size, &data) == tbx::noErr && size >= 4) {
        // A 16-bit usage, a 16-bit length, then the characters.
        const std::size_t length = static_cast<std::size_t>((data[2] << 8) | data[3]);
        // The stored length is capped by the data present: an atom of 10 bytes that claims 9
        // characters gives 6.
        text.assign(reinterpret_cast<const char*>(data + 4), std::min(length, static_cast<std::size_t>(size) - 4));
    }
    tbx::QTUnlockContainer(container);
}

}  // namespace lv6
