/*
 * Keeps two separate things: atom containers, which are checked byte buffers whose atoms are
 * addressed by offset, and panorama instances, which tie a track to a controller. A container is
 * validated once when it is made, and the search and read calls then walk its bytes without
 * changing them. Instance calls first look the handle up in a shared list, then pass the work to
 * the current backend, converting angles to degrees on the way in and back on the way out. The
 * backend in turn calls back through the Run functions, which start the routines stored on the
 * instance. Changing the backend empties the list first.
 */
#include "player/toolbox/panorama.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "player/toolbox/big_endian.h"
#include "player/toolbox/panorama_engine.h"

namespace tbx {

struct QTAtomContainerRecord {
    std::vector<std::uint8_t> bytes;  // always with the container header
    // Nested lock count, kept here and not in the header's own count field, which is zeroed when
    // the container is made.
    int locks = 0;
};

struct QTVRInstanceRecord {
    void* track = nullptr;
    MovieController controller = nullptr;
    // Applies to pan, tilt and field of view alike; the backend sees degrees whatever this says.
    std::int16_t units = kQTVRRadians;
    QTVREnteringNodeProc entering = nullptr;
    std::int32_t enteringRef = 0;
    QTVRLeavingNodeProc leaving = nullptr;
    std::int32_t leavingRef = 0;
    QTVRMouseOverHotSpotProc hotSpot = nullptr;
    std::int32_t hotSpotRef = 0;
    QTVRInterceptProc mouseDown = nullptr;
    std::int32_t mouseDownRef = 0;
};

namespace panorama_impl {
namespace {

// An atom header holds its size at offset 0, type at 4, id at 8 and child count at 14; the offsets
// read below rest on this layout.
constexpr std::size_t kContainerHeader = 12;
constexpr std::size_t kAtomHeader = 20;
constexpr int kMaxDepth = 16;

// The atoms of [begin, end) fill it exactly, and each parent's children
// fill it and match its count.
bool WellFormed(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end, int depth,
                std::size_t* count) {
    // Depth 0 is the container's top level. The limit bounds the recursion, so deeply nested input
    // cannot exhaust the stack.
    if (depth > kMaxDepth) return false;
    std::size_t pos = begin;
    std::size_t atoms = 0;
    while (pos < end) {
        if (end - pos < kAtomHeader) return false;
        const std::size_t size = Big32(&bytes[pos]);
        // Comparing with what is left, not adding to pos first, rules out overflow, and the
        // 20-byte minimum makes each pass advance.
        if (size < kAtomHeader || size > end - pos) return false;
        const std::uint16_t children = Big16(&bytes[pos + 14]);
        // A count of zero marks a leaf, whose bytes are data and are not examined. A parent of
        // size 60 with a count of 2 passes when the 40 bytes after its header hold exactly two
        // 20-byte atoms.
        if (children > 0) {
            std::size_t found = 0;
            if (!WellFormed(bytes, pos + kAtomHeader, pos + size, depth + 1, &found) || found != children)
                return false;
        }
        pos += size;
        ++atoms;
    }
    *count = atoms;
    return true;
}

// Raised when a container is made and lowered when it is disposed of; resetting the panoramas
// leaves it alone.
int liveContainers = 0;

// Offset 0, which stands for the container itself, fails here, so calls that need a real atom
// refuse it. AtomSize and IsLeaf read the header unchecked and rely on this having passed.
bool IsAtom(const QTAtomContainerRecord* c, QTAtom atom) {
    // Atoms are only the offsets QTFindChildByID gave, inside a checked
    // container: the bounds check guards a forged one.
    return c && atom >= static_cast<QTAtom>(kContainerHeader) &&
           static_cast<std::size_t>(atom) + kAtomHeader <= c->bytes.size();
}

// The size includes the 20-byte header and is capped at the end of the buffer.
std::size_t AtomSize(const QTAtomContainerRecord* c, QTAtom atom) {
    return std::min<std::size_t>(Big32(&c->bytes[static_cast<std::size_t>(atom)]),
                                 c->bytes.size() - static_cast<std::size_t>(atom));
}

bool IsLeaf(const QTAtomContainerRecord* c, QTAtom atom) {
    return Big16(&c->bytes[static_cast<std::size_t>(atom) + 14]) == 0;
}

// Null: the engine's.
PanoramaBackend* installed = nullptr;

// Looked up on each call, so a newly installed backend takes effect at once. The installed one is
// not owned: it must outlive its time here, as it is still told of dropped instances when it is
// replaced.
PanoramaBackend& Backend() { return installed ? *installed : PanoramaEngine(); }
// Owns the instances. Each record is allocated on its own, so handles stay valid while the vector
// grows or other entries are erased.
std::vector<std::unique_ptr<QTVRInstanceRecord>> instances;

// Compares addresses without dereferencing the handle, so one whose instance has been released can
// be passed in and is turned down.
bool Known(QTVRInstance instance) {
    if (!instance) return false;
    for (const auto& i : instances)
        if (i.get() == instance) return true;
    return false;
}

// In radians, an angle of pi / 2 becomes 90; in degrees it passes through unchanged.
float ToDegrees(const QTVRInstanceRecord* i, float angle) {
    return i->units == kQTVRRadians ? static_cast<float>(angle * 180.0 / std::numbers::pi) : angle;
}

float FromDegrees(const QTVRInstanceRecord* i, float degrees) {
    return i->units == kQTVRRadians ? static_cast<float>(degrees * std::numbers::pi / 180.0) : degrees;
}

OSErr SetAngle(QTVRInstance instance, PanoramaBackend::Angle which, float angle) {
    if (!Known(instance)) return paramErr;
    return Backend().SetAngle(instance, which, ToDegrees(instance, angle));
}

float GetAngle(QTVRInstance instance, PanoramaBackend::Angle which) {
    if (!Known(instance)) return 0;
    return FromDegrees(instance, Backend().GetAngle(instance, which));
}

// With `all` set the controller is ignored. The backend hears of each instance before its record
// is freed, so it can still use the handle to find its own state.
void DropInstances(MovieController controller, bool all) {
    for (auto it = instances.begin(); it != instances.end();) {
        if (all || (*it)->controller == controller) {
            Backend().InstanceGone(it->get());
            it = instances.erase(it);
        } else {
            ++it;
        }
    }
}

// A controller may have instances for several tracks; the one made first is found, and that one
// gets the controller's events and idles.
QTVRInstance InstanceOfController(MovieController controller) {
    if (!controller) return nullptr;
    for (const auto& i : instances)
        if (i->controller == controller) return i.get();
    return nullptr;
}

}  // namespace
}  // namespace panorama_impl

using namespace panorama_impl;

// --- Atom containers -------------------------------------------------------

OSErr QTNewAtomContainerFromBytes(const void* bytes, std::size_t size, QTAtomContainer* container) {
    if (!container) return paramErr;
    *container = nullptr;
    // Null bytes with size 0 are accepted and give an empty container: just the header, with no
    // atoms.
    if (!bytes && size > 0) return paramErr;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    auto record = std::make_unique<QTAtomContainerRecord>();
    // A container written without its header gets one.
    if (!StartsWithAtomContainerHeader(bytes, size)) record->bytes.assign(kContainerHeader, 0);
    record->bytes.insert(record->bytes.end(), p, p + size);
    // The lock count stored in the bytes means nothing for this copy, so it is cleared.
    record->bytes[10] = record->bytes[11] = 0;
    // What follows a root atom is no part of the container: the file's
    // reader stops there too.
    std::size_t begin = 0, end = 0;
    AtomContainerContents(record->bytes.data(), record->bytes.size(), &begin, &end);
    // Contents that begin past the header mean a root atom was found. With a root of size 100 they
    // are [32, 112), and anything from byte 112 on is cut before the check below, which would
    // otherwise count it as atoms.
    if (begin != kContainerHeader) record->bytes.resize(end);
    std::size_t count = 0;
    // The record is still owned by the local pointer, so malformed bytes free it and the caller's
    // container stays null.
    if (!WellFormed(record->bytes, kContainerHeader, record->bytes.size(), 0, &count)) return paramErr;
    *container = record.release();
    ++liveContainers;
    return noErr;
}

// Only the ten reserved bytes are compared; the two lock-count bytes after them may hold anything.
bool StartsWithAtomContainerHeader(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    return p && size >= kContainerHeader && std::all_of(p, p + 10, [](std::uint8_t b) { return b == 0; });
}

void AtomContainerContents(const void* bytes, std::size_t size, std::size_t* begin, std::size_t* end) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    *begin = StartsWithAtomContainerHeader(bytes, size) ? kContainerHeader : 0;
    *end = p ? size : 0;
    // Too short for any atom: the range stays as it is, which also covers null bytes, where it is
    // empty.
    if (*end - *begin < kAtomHeader) return;
    const std::size_t root = Big32(p + *begin);
    // The root only counts when its stated size fits the bytes; otherwise the whole range after
    // the header is taken as the container's atoms.
    if (Big32(p + *begin + 4) != FourCC("sean") || root < kAtomHeader || root > *end - *begin) return;
    *end = *begin + root;
    *begin += kAtomHeader;
}

// Frees the record whatever its lock count, so data pointers taken from it end here.
void QTDisposeAtomContainer(QTAtomContainer container) {
    if (!container) return;
    delete container;
    --liveContainers;
}

int LiveAtomContainerCount() { return liveContainers; }

// Walks one level only, from header to header. Zero can mean "none" because a real atom lies past
// the 12-byte header. When there is a root atom, searching from the container starts among its
// children, so the first possible result is 32.
QTAtom QTFindChildByID(QTAtomContainer container, QTAtom parent, QTAtomType type, QTAtomID id,
                       std::int16_t* index) {
    if (!container) return 0;
    std::size_t begin = 0, end = 0;
    AtomContainerContents(container->bytes.data(), container->bytes.size(), &begin, &end);
    if (parent != kParentAtomIsContainer) {
        if (!IsAtom(container, parent) || IsLeaf(container, parent)) return 0;
        begin = static_cast<std::size_t>(parent) + kAtomHeader;
        end = static_cast<std::size_t>(parent) + AtomSize(container, parent);
    }
    std::int16_t ofType = 0;
    for (std::size_t pos = begin; pos + kAtomHeader <= end;) {
        const std::uint8_t* header = &container->bytes[pos];
        const std::size_t size = Big32(header);
        if (size < kAtomHeader) break;
        if (Big32(header + 4) == type) {
            // Counts siblings of this type whatever their id: if ids 5 and 7 share a type in that
            // order, finding 7 gives index 2. The index is left untouched when nothing matches.
            ++ofType;
            if (static_cast<QTAtomID>(Big32(header + 8)) == id) {
                if (index) *index = ofType;
                return static_cast<QTAtom>(pos);
            }
        }
        pos += size;
    }
    return 0;
}

OSErr QTCopyAtomDataToPtr(QTAtomContainer container, QTAtom atom, bool sizeOrLessOK, std::int32_t size,
                          void* data, std::int32_t* actualSize) {
    if (!IsAtom(container, atom) || size < 0 || (!data && size > 0)) return paramErr;
    if (!IsLeaf(container, atom)) return notLeafAtomErr;
    const std::size_t length = AtomSize(container, atom) - kAtomHeader;
    // An 8-byte leaf asked for with size 16 is copied when less is allowed and refused otherwise;
    // with size 4 it is refused either way, so data is never truncated.
    if (length > static_cast<std::size_t>(size) || (!sizeOrLessOK && length != static_cast<std::size_t>(size)))
        return atomsNotOfSameTypeErr;
    if (length > 0) std::memcpy(data, &container->bytes[static_cast<std::size_t>(atom) + kAtomHeader], length);
    if (actualSize) *actualSize = static_cast<std::int32_t>(length);
    return noErr;
}

OSErr QTLockContainer(QTAtomContainer container) {
    if (!container) return paramErr;
    ++container->locks;
    return noErr;
}

// Unlocking a container that is not locked succeeds and leaves the count at zero.
OSErr QTUnlockContainer(QTAtomContainer container) {
    if (!container) return paramErr;
    if (container->locks > 0) --container->locks;
    return noErr;
}

// Hands out a pointer into the container's own buffer, not a copy, so the container must be kept
// as long as the pointer is used.
OSErr QTGetAtomDataPtr(QTAtomContainer container, QTAtom atom, std::int32_t* dataSize, const std::uint8_t** data) {
    if (!IsAtom(container, atom) || !dataSize || !data) return paramErr;
    if (container->locks == 0) return containerNotLockedErr;
    if (!IsLeaf(container, atom)) return notLeafAtomErr;
    *dataSize = static_cast<std::int32_t>(AtomSize(container, atom) - kAtomHeader);
    *data = &container->bytes[static_cast<std::size_t>(atom) + kAtomHeader];
    return noErr;
}

// --- Instances ---------------------------------------------------------------

void* QTVRGetPanoramaTrack(Movie movie, std::int32_t index) {
    if (!movie || index < 1) return nullptr;
    return Backend().TrackOf(movie, index);
}

// Null tracks and controllers are refused, so a null controller never matches a stored instance.
OSErr QTVRGetQTVRInstance(QTVRInstance* instance, void* track, MovieController controller) {
    if (!instance) return paramErr;
    *instance = nullptr;
    if (!track || !controller) return paramErr;
    for (const auto& i : instances) {
        if (i->track == track && i->controller == controller) {
            *instance = i.get();
            return noErr;
        }
    }
    auto record = std::make_unique<QTVRInstanceRecord>();
    record->track = track;
    record->controller = controller;
    *instance = record.get();
    // Listed before the backend is told, so calls the backend makes with the new handle from
    // InstanceMade already find it.
    instances.push_back(std::move(record));
    Backend().InstanceMade(*instance);
    return noErr;
}

void QTVRReleaseController(MovieController controller) {
    if (controller) DropInstances(controller, false);
}

// Changes only how later angles are read and reported; the view itself does not move.
OSErr QTVRSetAngularUnits(QTVRInstance instance, std::int16_t units) {
    if (!Known(instance) || (units != kQTVRDegrees && units != kQTVRRadians)) return paramErr;
    instance->units = units;
    return noErr;
}

std::int16_t QTVRGetAngularUnits(QTVRInstance instance) { return Known(instance) ? instance->units : kQTVRRadians; }

OSErr QTVRGoToNodeID(QTVRInstance instance, std::uint32_t nodeId) {
    if (!Known(instance)) return paramErr;
    return Backend().GoToNode(instance, nodeId);
}

std::uint32_t QTVRGetCurrentNodeID(QTVRInstance instance) {
    return Known(instance) ? Backend().CurrentNode(instance) : 0;
}

OSErr QTVRSetPanAngle(QTVRInstance instance, float angle) {
    return SetAngle(instance, PanoramaBackend::Angle::pan, angle);
}
float QTVRGetPanAngle(QTVRInstance instance) { return GetAngle(instance, PanoramaBackend::Angle::pan); }
OSErr QTVRSetTiltAngle(QTVRInstance instance, float angle) {
    return SetAngle(instance, PanoramaBackend::Angle::tilt, angle);
}
float QTVRGetTiltAngle(QTVRInstance instance) { return GetAngle(instance, PanoramaBackend::Angle::tilt); }
OSErr QTVRSetFieldOfView(QTVRInstance instance, float fieldOfView) {
    return SetAngle(instance, PanoramaBackend::Angle::fieldOfView, fieldOfView);
}
float QTVRGetFieldOfView(QTVRInstance instance) { return GetAngle(instance, PanoramaBackend::Angle::fieldOfView); }

// The result is cleared first, so a failed call reads as no hot spot.
OSErr QTVRPtToHotSpotID(QTVRInstance instance, Point pt, std::uint32_t* hotSpotId) {
    if (!hotSpotId) return paramErr;
    *hotSpotId = 0;
    if (!Known(instance)) return paramErr;
    *hotSpotId = Backend().HotSpotAt(instance, pt);
    return noErr;
}

OSErr QTVRGetNodeInfo(QTVRInstance instance, std::uint32_t nodeId, QTAtomContainer* nodeInfo) {
    if (!nodeInfo) return paramErr;
    *nodeInfo = nullptr;
    if (!Known(instance)) return paramErr;
    std::string bytes;
    if (!Backend().NodeInfo(instance, nodeId, &bytes)) return cannotFindAtomErr;
    // The backend's bytes go through the same check as any others, so malformed node information
    // gives paramErr and a null container.
    return QTNewAtomContainerFromBytes(bytes.data(), bytes.size(), nodeInfo);
}

// The routine and its refCon are replaced together; the flags are ignored.
OSErr QTVRSetEnteringNodeProc(QTVRInstance instance, QTVREnteringNodeProc proc, std::int32_t refCon,
                              std::int32_t /*flags*/) {
    if (!Known(instance)) return paramErr;
    instance->entering = proc;
    instance->enteringRef = refCon;
    return noErr;
}

OSErr QTVRSetLeavingNodeProc(QTVRInstance instance, QTVRLeavingNodeProc proc, std::int32_t refCon,
                             std::int32_t /*flags*/) {
    if (!Known(instance)) return paramErr;
    instance->leaving = proc;
    instance->leavingRef = refCon;
    return noErr;
}

OSErr QTVRSetMouseOverHotSpotProc(QTVRInstance instance, QTVRMouseOverHotSpotProc proc, std::int32_t refCon,
                                  std::int32_t /*flags*/) {
    if (!Known(instance)) return paramErr;
    instance->hotSpot = proc;
    instance->hotSpotRef = refCon;
    return noErr;
}

OSErr QTVRInstallInterceptProc(QTVRInstance instance, std::int32_t selector, QTVRInterceptProc proc,
                               std::int32_t refCon, std::int32_t /*flags*/) {
    if (!Known(instance)) return paramErr;
    // Only mouse downs are ever intercepted here.
    if (selector != kQTVRMouseDownSelector) return paramErr;
    instance->mouseDown = proc;
    instance->mouseDownRef = refCon;
    return noErr;
}

bool QTVRIsPlayerEvent(MovieController controller, const MovieEvent* event) {
    const QTVRInstance instance = InstanceOfController(controller);
    if (!instance || !event) return false;
    return Backend().HandleEvent(instance, *event);
}

void QTVRControllerIdle(MovieController controller) {
    if (!controller) return;
    // The panorama's idle first, so that the controller's own draws what it
    // changed; a routine it ran may have disposed of the controller.
    if (const QTVRInstance instance = InstanceOfController(controller)) {
        Backend().Idle(instance);
        // The handle is only compared, not dereferenced, as Idle may have released it. If the
        // controller no longer leads to the same instance, it must not be used again here.
        if (InstanceOfController(controller) != instance) return;
    }
    // Reached also by a controller without a panorama, which then gets just its ordinary idle.
    MovieEvent idle;
    MCIsPlayerEvent(controller, &idle);
}

// --- Backends ----------------------------------------------------------------

PanoramaBackend& Panoramas() { return Backend(); }

void SetPanoramaBackend(PanoramaBackend* next) {
    // Must come before the switch: the outgoing backend made its state for these instances and is
    // the one to be told they are gone.
    DropInstances(nullptr, true);
    // The engine passed explicitly is stored as null, the same as asking for the default.
    installed = next == &PanoramaEngine() ? nullptr : next;
}

void* QTVRInstanceTrack(QTVRInstance instance) { return Known(instance) ? instance->track : nullptr; }
MovieController QTVRInstanceController(QTVRInstance instance) {
    return Known(instance) ? instance->controller : nullptr;
}

// Without a routine the answer is noErr, so a backend can call this unconditionally.
OSErr RunEnteringNodeProc(QTVRInstance instance, std::uint32_t nodeId) {
    if (!Known(instance) || !instance->entering) return noErr;
    return instance->entering(instance, nodeId, instance->enteringRef);
}

bool RunLeavingNodeProc(QTVRInstance instance, std::uint32_t fromNodeId, std::uint32_t toNodeId) {
    if (!Known(instance) || !instance->leaving) return false;
    // Starts false, so a routine that never writes it lets the move go ahead. The routine's own
    // result code is not used, and the instance is not touched after the call, since the routine
    // may have released it.
    bool cancel = false;
    instance->leaving(instance, fromNodeId, toNodeId, &cancel, instance->leavingRef);
    return cancel;
}

OSErr RunMouseOverHotSpotProc(QTVRInstance instance, std::uint32_t hotSpotId, std::uint32_t flags) {
    if (!Known(instance) || !instance->hotSpot) return noErr;
    return instance->hotSpot(instance, hotSpotId, flags, instance->hotSpotRef);
}

// Runs for mouse-down messages only; with no routine installed the answer is false, meaning not
// cancelled.
bool RunInterceptProc(QTVRInstance instance, QTVRInterceptRecord* message) {
    if (!Known(instance) || !message || message->selector != kQTVRMouseDownSelector || !instance->mouseDown)
        return false;
    bool cancel = false;
    instance->mouseDown(instance, message, instance->mouseDownRef, &cancel);
    return cancel;
}

void ResetPanoramas() { SetPanoramaBackend(nullptr); }

}  // namespace tbx
