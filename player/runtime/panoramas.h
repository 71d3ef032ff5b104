#pragma once
// Panoramas: the named events of a panorama's nodes and hot spots, and its
// view (node, pan, tilt, field of view) set and read for every loaded
// instance of its media.

#include <cstddef>
#include <cstdint>
#include <string>

#include "player/toolbox/panorama.h"

namespace lv6 {

struct LoadedMediaSlot;

// Leaves a setting of SetVRView as it is.
inline constexpr std::int32_t kVRNodeUnchanged = -32767;
inline constexpr float kVRAngleUnchanged = -32767.0f;
// The header of a node's information: 28 bytes, big-endian.
inline constexpr std::size_t kVRNodeHeaderSize = 28;

// The four routines on the instance, with the media index as their
// reference; each result goes to LastGraphicsErr.
void InstallVRCallbacks(tbx::QTVRInstance instance, std::int16_t mediaIndex);
// The same for a slot just given its controller, when it holds a panorama.
void InstallSlotVRCallbacks(const LoadedMediaSlot& slot, std::int16_t mediaIndex);

// Every loaded slot of the media with a movie, a panorama track and a
// controller, in table order: node, then pan, tilt and field of view
// (degrees; the angles added to the current ones when relative is 1),
// then the controller idles. The instance index is not used.
void SetVRView(std::int16_t instanceIndex, std::int16_t mediaIndex, std::int32_t node, float pan, float tilt,
               float fieldOfView, std::int16_t relative);
// The view of the last such slot; the outputs stay as they are without one.
void GetVRView(std::int16_t mediaIndex, std::int32_t& node, float& pan, float& tilt, float& fieldOfView);

// The routines. They post named events for no object and never cancel.
tbx::OSErr VREnteringNodeProc(tbx::QTVRInstance instance, std::uint32_t nodeId, std::int32_t refCon);
tbx::OSErr VRLeavingNodeProc(tbx::QTVRInstance instance, std::uint32_t fromNodeId, std::uint32_t toNodeId,
                             bool* cancel, std::int32_t refCon);
tbx::OSErr VRHotSpotProc(tbx::QTVRInstance instance, std::uint32_t hotSpotId, std::uint32_t flags,
                         std::int32_t refCon);
void VRMouseDownInterceptProc(tbx::QTVRInstance instance, tbx::QTVRInterceptRecord* message, std::int32_t refCon,
                              bool* cancel);

// The media's name, "@", the current node, "@", the hot spot.
std::string VRHotSpotKey(tbx::QTVRInstance instance, std::int16_t mediaIndex, std::uint32_t hotSpotId);
// The node's header as stored; cannotFindAtomErr without one.
tbx::OSErr GetVRNodeHeader(tbx::QTVRInstance instance, std::uint32_t nodeId, std::uint8_t* header);
// Empty when the node has no header or a name atom id of 0.
void GetVRNodeName(tbx::QTVRInstance instance, std::uint32_t nodeId, std::string& name);
// The string atom's characters, as many as its length says and its data
// holds; empty when there is no such atom.
void GetVRStringAtom(tbx::QTAtomContainer container, tbx::QTAtom parent, tbx::QTAtomID id, std::string& text);

}  // namespace lv6
