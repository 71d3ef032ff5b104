/*
 * Acts as the panorama backend from data given by the test: Add stores panoramas, and each
 * instance opened on one gets a View that lives from InstanceMade to InstanceGone. An instance is
 * matched to its panorama by comparing its track with the address Add returned. Mouse events
 * arrive through the facade at HandleEvent, which updates the hovered spot, offers a press to the
 * intercept routine and then follows a link with GoToNode. The routines called on the way may
 * release the instance, so its view must be looked up again after them.
 */
#include "support/player/scripted_panoramas.h"

#include <utility>

#include "player/data/tools/writer/effect_description_writer.h"

namespace lv6test {
namespace scripted_panoramas_impl {
namespace {

// Packs four characters with the first in the highest byte: "pano" gives 0x70616E6F. The array
// length of 5 counts the terminating zero, so a literal of another length does not compile.
constexpr std::uint32_t Code(const char (&c)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c[3]));
}

std::string BigEndian16(std::uint16_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }

// The right and bottom edges lie outside: a spot from 0 to 10 holds 9 but not 10. Spots that share
// an edge therefore have no point in common, and an empty rectangle holds none.
bool Inside(const tbx::Rect& r, tbx::Point p) {
    return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

}  // namespace
}  // namespace scripted_panoramas_impl

std::string NodeInfoBytes(std::uint32_t nodeId, const std::string& name, std::uint32_t nameAtomId) {
    using lv6write::BigEndian32;
    using scripted_panoramas_impl::BigEndian16;
    using scripted_panoramas_impl::Code;
    // The header comes to 28 bytes: two 16-bit numbers and six 32-bit ones, high byte first on any
    // host.
    const std::string header = BigEndian16(2) + BigEndian16(0) + BigEndian32(Code("pano")) + BigEndian32(nodeId) +
                               BigEndian32(nameAtomId) + BigEndian32(0) + BigEndian32(0) + BigEndian32(0);
    std::vector<lv6write::TestAtom> atoms{{Code("ndhd"), 1, header, {}}};
    if (nameAtomId != 0) {
        // Two zero bytes, a 16-bit length and the name with no terminator: "Pano" is stored as 0,
        // 0, 0, 4 and its four letters. The name must be shorter than 65536 bytes for the length
        // to fit.
        const std::string text = BigEndian16(0) + BigEndian16(static_cast<std::uint16_t>(name.size())) + name;
        atoms.push_back({Code("vrsg"), nameAtomId, text, {}});
    }
    return lv6write::AtomContainerBytes(atoms);
}

ScriptedPanoramas::ScriptedPanoramas() { tbx::SetPanoramaBackend(this); }

ScriptedPanoramas::~ScriptedPanoramas() {
    // Lets go only if this object is still the installed backend, so that one installed later
    // stays in place.
    if (&tbx::Panoramas() == this) tbx::SetPanoramaBackend(nullptr);
}

void* ScriptedPanoramas::Add(ScriptedPanorama panorama) {
    // Each panorama has its own heap block, so the address handed out as its track stays valid
    // when the vector grows, until this object is destroyed.
    panoramas_.push_back(std::make_unique<Panorama>(Panorama{std::move(panorama)}));
    return panoramas_.back().get();
}

void ScriptedPanoramas::Attach(tbx::Movie movie, void* track) { attached_[movie] = track; }

// The pointer stays good while other instances come and go, since map entries do not move, but not
// past InstanceGone for its own.
ScriptedPanoramas::View* ScriptedPanoramas::ViewOf(tbx::MovieController controller) {
    for (auto& [instance, view] : views_)
        if (tbx::QTVRInstanceController(instance) == controller) return &view;
    return nullptr;
}

bool ScriptedPanoramas::MoveMouse(tbx::MovieController controller, tbx::Point where) {
    tbx::MovieEvent event;
    // 0 is the null event, which HandleEvent takes as a mouse move; PressMouse sends 1, the mouse
    // down.
    event.what = 0;
    event.where = where;
    return tbx::QTVRIsPlayerEvent(controller, &event);
}

bool ScriptedPanoramas::PressMouse(tbx::MovieController controller, tbx::Point where) {
    tbx::MovieEvent event;
    event.what = 1;
    event.where = where;
    return tbx::QTVRIsPlayerEvent(controller, &event);
}

void* ScriptedPanoramas::TrackOf(tbx::Movie movie, std::int32_t index) {
    if (index != 1) return nullptr;
    const auto it = attached_.find(movie);
    // An attached movie wins over everyMovie_ even when it was attached with a null track, which
    // is how one movie can be left without a panorama.
    return it != attached_.end() ? it->second : everyMovie_;
}

void ScriptedPanoramas::InstanceMade(tbx::QTVRInstance instance) {
    const Panorama* panorama = PanoramaOf(instance);
    // An instance on a track not from Add gets no view, so later calls for it answer paramErr, 0
    // or false.
    if (!panorama) return;
    View view;
    if (!panorama->script.nodes.empty()) view.node = panorama->script.nodes.front().id;
    view.pan = panorama->script.pan;
    view.tilt = panorama->script.tilt;
    view.fieldOfView = panorama->script.fieldOfView;
    views_[instance] = view;
}

void ScriptedPanoramas::InstanceGone(tbx::QTVRInstance instance) { views_.erase(instance); }

tbx::OSErr ScriptedPanoramas::GoToNode(tbx::QTVRInstance instance, std::uint32_t nodeId) {
    const auto it = views_.find(instance);
    if (it == views_.end() || !Node(instance, nodeId)) return tbx::paramErr;
    const std::uint32_t from = it->second.node;
    // Going to the current node calls neither routine and keeps the hovered spot.
    if (from == nodeId) return tbx::noErr;
    // True means the leaving routine cancelled the move. The result is still noErr, so only
    // CurrentNode tells whether the node changed.
    if (tbx::RunLeavingNodeProc(instance, from, nodeId)) return tbx::noErr;
    // The routine may have released the instance.
    const auto still = views_.find(instance);
    if (still == views_.end()) return tbx::noErr;
    still->second.node = nodeId;
    // The hovered id belongs to the node just left. It is dropped without a leave call, and the
    // next mouse event reports an enter if a spot of the new node lies there.
    still->second.hovered = 0;
    // Runs after the node is stored, so that the routine already finds the new node with
    // CurrentNode.
    tbx::RunEnteringNodeProc(instance, nodeId);
    return tbx::noErr;
}

std::uint32_t ScriptedPanoramas::CurrentNode(tbx::QTVRInstance instance) {
    const auto it = views_.find(instance);
    return it == views_.end() ? 0 : it->second.node;
}

// The angle is stored as given, with no limits applied; a value of `which` other than pan and tilt
// sets the field of view.
tbx::OSErr ScriptedPanoramas::SetAngle(tbx::QTVRInstance instance, Angle which, float degrees) {
    const auto it = views_.find(instance);
    if (it == views_.end()) return tbx::paramErr;
    View& view = it->second;
    (which == Angle::pan ? view.pan : which == Angle::tilt ? view.tilt : view.fieldOfView) = degrees;
    return tbx::noErr;
}

float ScriptedPanoramas::GetAngle(tbx::QTVRInstance instance, Angle which) {
    const auto it = views_.find(instance);
    if (it == views_.end()) return 0;
    const View& view = it->second;
    return which == Angle::pan ? view.pan : which == Angle::tilt ? view.tilt : view.fieldOfView;
}

std::uint32_t ScriptedPanoramas::HotSpotAt(tbx::QTVRInstance instance, tbx::Point pt) {
    const ScriptedNode* node = Node(instance, CurrentNode(instance));
    if (!node) return 0;
    // Where spots overlap, the one listed first wins.
    for (const ScriptedHotSpot& spot : node->hotSpots)
        if (scripted_panoramas_impl::Inside(spot.rect, pt)) return spot.id;
    return 0;
}

bool ScriptedPanoramas::NodeInfo(tbx::QTVRInstance instance, std::uint32_t nodeId, std::string* bytes) {
    const ScriptedNode* node = Node(instance, nodeId);
    if (!node || !bytes) return false;
    *bytes = node->info;
    return true;
}

bool ScriptedPanoramas::HandleEvent(tbx::QTVRInstance instance, const tbx::MovieEvent& event) {
    const auto it = views_.find(instance);
    if (it == views_.end()) return false;
    if (event.what == 0) {
        Hover(instance, it->second, event.where);
        return true;
    }
    if (event.what != 1) return false;
    // Hovering comes first, so pressing on a spot the mouse had not reached yet calls its enter
    // routine before the intercept.
    Hover(instance, it->second, event.where);
    // The intercept routine gets the address of this copy. Changing it does not move the press, as
    // the hit test below uses event.where.
    tbx::Point where = event.where;
    tbx::QTVRInterceptRecord message;
    message.selector = tbx::kQTVRMouseDownSelector;
    message.paramCount = 1;
    message.parameter[0] = &where;
    // True means the routine took the press itself, and no link is followed.
    if (tbx::RunInterceptProc(instance, &message)) return true;
    const std::uint32_t spot = HotSpotAt(instance, event.where);
    if (const ScriptedNode* node = Node(instance, CurrentNode(instance))) {
        for (const ScriptedHotSpot& s : node->hotSpots) {
            if (s.id == spot && s.linkTo != 0) {
                GoToNode(instance, s.linkTo);
                break;
            }
        }
    }
    return true;
}

void ScriptedPanoramas::Idle(tbx::QTVRInstance instance) {
    const auto it = views_.find(instance);
    if (it != views_.end()) ++it->second.idles;
}

const ScriptedPanoramas::Panorama* ScriptedPanoramas::PanoramaOf(tbx::QTVRInstance instance) const {
    void* track = tbx::QTVRInstanceTrack(instance);
    // The track is only compared, never followed as a pointer, so one that belongs to something
    // else does no harm.
    for (const auto& p : panoramas_)
        if (p.get() == track) return p.get();
    return nullptr;
}

const ScriptedNode* ScriptedPanoramas::Node(tbx::QTVRInstance instance, std::uint32_t nodeId) const {
    const Panorama* panorama = PanoramaOf(instance);
    if (!panorama) return nullptr;
    for (const ScriptedNode& node : panorama->script.nodes)
        if (node.id == nodeId) return &node;
    return nullptr;
}

// Compares the spot under the mouse with the last one. Moving from spot 3 to spot 5 calls leave
// for 3 and then enter for 5; staying on 3 calls within; leaving 3 for bare ground calls leave
// alone.
void ScriptedPanoramas::Hover(tbx::QTVRInstance instance, View& view, tbx::Point where) {
    const std::uint32_t spot = HotSpotAt(instance, where);
    if (spot == view.hovered) {
        if (spot != 0) tbx::RunMouseOverHotSpotProc(instance, spot, tbx::kQTVRHotSpotWithin);
        return;
    }
    const std::uint32_t left = view.hovered;
    // Stored before the routines run: they may release the instance and its view with it, so view
    // must not be touched after this line.
    view.hovered = spot;
    if (left != 0) tbx::RunMouseOverHotSpotProc(instance, left, tbx::kQTVRHotSpotLeave);
    if (spot != 0) tbx::RunMouseOverHotSpotProc(instance, spot, tbx::kQTVRHotSpotEnter);
}

}  // namespace lv6test
