#pragma once
// Panoramas: a movie's panorama track seen through an instance bound to a
// controller (its node, pan, tilt and field of view, its hot spots and the
// information container of each node), the four routines a program
// installs on an instance, and the atom containers node information comes
// in.
//
// A backend answers: the default one is the panorama engine
// (panorama_engine.h), whose track is a panorama movie's; tests may install
// a scripted one. The routines run synchronously, on the calling thread,
// while the backend handles a controller's event or idle.
//
// Atom containers: a 12-byte header (10 reserved bytes, a 16-bit lock
// count), then atoms with 20-byte big-endian headers (size including the
// header, type, id, 2 reserved bytes, child count, 4 reserved bytes); a
// leaf's data follows its header, a parent's children follow it. Files
// hold one root atom ('sean', id 1) whose children are the container's
// atoms; containers made without it are read too.

#include <cstddef>
#include <cstdint>
#include <string>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/movie.h"

namespace tbx {

// --- Atom containers -------------------------------------------------------

struct QTAtomContainerRecord;
using QTAtomContainer = QTAtomContainerRecord*;
// An atom: the offset of its header in the container; 0 is the container
// itself (kParentAtomIsContainer) or no atom.
using QTAtom = std::int32_t;
using QTAtomType = OSType;
using QTAtomID = std::int32_t;
inline constexpr QTAtom kParentAtomIsContainer = 0;

inline constexpr OSErr cannotFindAtomErr = -2101;
inline constexpr OSErr notLeafAtomErr = -2103;
inline constexpr OSErr atomsNotOfSameTypeErr = -2104;  // a data size that does not match
inline constexpr OSErr containerNotLockedErr = -2105;

// A container holding a copy of the bytes (with or without the 12-byte
// header), cut after its root atom when it has one; paramErr for bytes
// whose atoms do not fill it and their parents exactly, nested at most 16
// deep.
OSErr QTNewAtomContainerFromBytes(const void* bytes, std::size_t size, QTAtomContainer* container);
// The bytes begin with the 12-byte container header: an atom's first bytes
// (its size and type) are never ten zeros.
bool StartsWithAtomContainerHeader(const void* bytes, std::size_t size);
// Where the container's own atoms lie in its bytes: after its header when
// it has one, and inside its root atom ('sean') when it has one, as files
// store containers. [*begin, *end).
void AtomContainerContents(const void* bytes, std::size_t size, std::size_t* begin, std::size_t* end);
void QTDisposeAtomContainer(QTAtomContainer container);
// Containers made and not yet disposed of, for the leak checks of tests.
int LiveAtomContainerCount();
// The first child of the parent with that type and id; 0 when none.
// `index` (may be null) receives its 1-based place among its siblings of
// that type.
QTAtom QTFindChildByID(QTAtomContainer container, QTAtom parent, QTAtomType type, QTAtomID id,
                       std::int16_t* index);
// Copies a leaf's data. sizeOrLessOK: data of up to `size` bytes is
// copied; otherwise it must be exactly `size` bytes. actualSize (may be
// null) receives the data's length.
OSErr QTCopyAtomDataToPtr(QTAtomContainer container, QTAtom atom, bool sizeOrLessOK, std::int32_t size,
                          void* data, std::int32_t* actualSize);
// The data pointers stay valid while the container is locked.
OSErr QTLockContainer(QTAtomContainer container);
OSErr QTUnlockContainer(QTAtomContainer container);
OSErr QTGetAtomDataPtr(QTAtomContainer container, QTAtom atom, std::int32_t* dataSize, const std::uint8_t** data);

// --- Instances ---------------------------------------------------------------

struct QTVRInstanceRecord;
using QTVRInstance = QTVRInstanceRecord*;

inline constexpr std::int16_t kQTVRDegrees = 0;
inline constexpr std::int16_t kQTVRRadians = 1;

// Mouse-over-hot-spot flags.
inline constexpr std::uint32_t kQTVRHotSpotEnter = 0;
inline constexpr std::uint32_t kQTVRHotSpotWithin = 1;
inline constexpr std::uint32_t kQTVRHotSpotLeave = 2;

inline constexpr std::int32_t kQTVRMouseDownSelector = 0x2007;

// What an intercept routine is given: the call intercepted and its
// parameters.
struct QTVRInterceptRecord {
    std::int32_t selector = 0;
    std::int32_t paramCount = 0;
    void* parameter[6] = {};
};

using QTVREnteringNodeProc = OSErr (*)(QTVRInstance instance, std::uint32_t nodeId, std::int32_t refCon);
using QTVRLeavingNodeProc = OSErr (*)(QTVRInstance instance, std::uint32_t fromNodeId, std::uint32_t toNodeId,
                                      bool* cancel, std::int32_t refCon);
using QTVRMouseOverHotSpotProc = OSErr (*)(QTVRInstance instance, std::uint32_t hotSpotId, std::uint32_t flags,
                                           std::int32_t refCon);
using QTVRInterceptProc = void (*)(QTVRInstance instance, QTVRInterceptRecord* message, std::int32_t refCon,
                                   bool* cancel);

// The movie's panorama track of that index (from 1); null when it has none.
void* QTVRGetPanoramaTrack(Movie movie, std::int32_t index);
// The instance of the track under the controller: the same one for the
// same pair, until the controller is released. A fresh instance counts
// angles in radians.
OSErr QTVRGetQTVRInstance(QTVRInstance* instance, void* track, MovieController controller);
// The controller's instances go (before it is disposed of).
void QTVRReleaseController(MovieController controller);

OSErr QTVRSetAngularUnits(QTVRInstance instance, std::int16_t units);
std::int16_t QTVRGetAngularUnits(QTVRInstance instance);
// Going to another node runs the leaving routine (which may cancel) and
// then the entering one; going to the current node does nothing.
OSErr QTVRGoToNodeID(QTVRInstance instance, std::uint32_t nodeId);
std::uint32_t QTVRGetCurrentNodeID(QTVRInstance instance);
// Angles in the instance's units; 0 for a null instance.
OSErr QTVRSetPanAngle(QTVRInstance instance, float angle);
float QTVRGetPanAngle(QTVRInstance instance);
OSErr QTVRSetTiltAngle(QTVRInstance instance, float angle);
float QTVRGetTiltAngle(QTVRInstance instance);
OSErr QTVRSetFieldOfView(QTVRInstance instance, float fieldOfView);
float QTVRGetFieldOfView(QTVRInstance instance);
// The hot spot under the point (the controller's coordinates); 0 none.
OSErr QTVRPtToHotSpotID(QTVRInstance instance, Point pt, std::uint32_t* hotSpotId);
// A new container the caller disposes of; cannotFindAtomErr for an
// unknown node.
OSErr QTVRGetNodeInfo(QTVRInstance instance, std::uint32_t nodeId, QTAtomContainer* nodeInfo);

// Null removes the routine. Flags are kept and not read.
OSErr QTVRSetEnteringNodeProc(QTVRInstance instance, QTVREnteringNodeProc proc, std::int32_t refCon,
                              std::int32_t flags);
OSErr QTVRSetLeavingNodeProc(QTVRInstance instance, QTVRLeavingNodeProc proc, std::int32_t refCon,
                             std::int32_t flags);
OSErr QTVRSetMouseOverHotSpotProc(QTVRInstance instance, QTVRMouseOverHotSpotProc proc, std::int32_t refCon,
                                  std::int32_t flags);
OSErr QTVRInstallInterceptProc(QTVRInstance instance, std::int32_t selector, QTVRInterceptProc proc,
                               std::int32_t refCon, std::int32_t flags);

// The panorama under the controller handles the event (mouse moves as null
// events at `where`, presses); true when it was the panorama's.
bool QTVRIsPlayerEvent(MovieController controller, const MovieEvent* event);
// The controller's idle: its movie kept going and its panorama's view
// drawn.
void QTVRControllerIdle(MovieController controller);

// --- Backends ----------------------------------------------------------------

// Works in degrees. Instances are the facade's; a backend keeps its own
// state per instance and runs the routines through the Run... calls below.
class PanoramaBackend {
public:
    virtual ~PanoramaBackend() = default;
    virtual void* TrackOf(Movie /*movie*/, std::int32_t /*index*/) { return nullptr; }
    // A new instance of the track under the controller (null track: none).
    virtual void InstanceMade(QTVRInstance /*instance*/) {}
    virtual void InstanceGone(QTVRInstance /*instance*/) {}
    virtual OSErr GoToNode(QTVRInstance /*instance*/, std::uint32_t /*nodeId*/) { return paramErr; }
    virtual std::uint32_t CurrentNode(QTVRInstance /*instance*/) { return 0; }
    enum class Angle { pan, tilt, fieldOfView };
    virtual OSErr SetAngle(QTVRInstance /*instance*/, Angle /*which*/, float /*degrees*/) { return paramErr; }
    virtual float GetAngle(QTVRInstance /*instance*/, Angle /*which*/) { return 0; }
    virtual std::uint32_t HotSpotAt(QTVRInstance /*instance*/, Point /*pt*/) { return 0; }
    // The node's information container's bytes; false for an unknown node.
    virtual bool NodeInfo(QTVRInstance /*instance*/, std::uint32_t /*nodeId*/, std::string* /*bytes*/) {
        return false;
    }
    virtual bool HandleEvent(QTVRInstance /*instance*/, const MovieEvent& /*event*/) { return false; }
    virtual void Idle(QTVRInstance /*instance*/) {}
};

PanoramaBackend& Panoramas();
// Null puts the default back; every instance goes either way.
void SetPanoramaBackend(PanoramaBackend* backend);

// The track and controller an instance was made for.
void* QTVRInstanceTrack(QTVRInstance instance);
MovieController QTVRInstanceController(QTVRInstance instance);
// The installed routines, run by backends. Answers whether the leaving
// routine or the intercept cancelled.
OSErr RunEnteringNodeProc(QTVRInstance instance, std::uint32_t nodeId);
bool RunLeavingNodeProc(QTVRInstance instance, std::uint32_t fromNodeId, std::uint32_t toNodeId);
OSErr RunMouseOverHotSpotProc(QTVRInstance instance, std::uint32_t hotSpotId, std::uint32_t flags);
bool RunInterceptProc(QTVRInstance instance, QTVRInterceptRecord* message);

// Every instance gone and the default backend back (tests).
void ResetPanoramas();

}  // namespace tbx
