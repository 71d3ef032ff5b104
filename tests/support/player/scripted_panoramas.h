#pragma once
// A panorama backend for tests: panoramas made of nodes, each with its
// information container and hot spots as rectangles; a linking spot takes
// a press on it to another node. Its controller turns mouse moves (null
// events at a point) into the mouse-over-hot-spot routine's enter, within
// and leave calls, and presses into the mouse-down intercept, then, unless
// cancelled, the leaving and entering routines of a link.
//
//     lv6test::ScriptedPanoramas panoramas;   // installed while it lives
//     void* track = panoramas.Add({.nodes = {...}});
//     panoramas.Attach(movie, track);          // QTVRGetQTVRTrack finds it

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/toolbox/panorama.h"

namespace lv6test {

struct ScriptedHotSpot {
    std::uint32_t id = 0;
    tbx::Rect rect{};  // the controller's coordinates
    std::uint32_t linkTo = 0;  // 0: not a link
};

struct ScriptedNode {
    std::uint32_t id = 0;
    std::string info;  // the node's information container's bytes
    std::vector<ScriptedHotSpot> hotSpots;
};

struct ScriptedPanorama {
    std::vector<ScriptedNode> nodes;  // a new instance starts on the first
    float pan = 0;
    float tilt = 0;
    float fieldOfView = 60;
};

// An information container: the node header ('ndhd' 1: version 2.0, type
// 'pano', the node id, the name atom id, no comment) and, when the name
// atom id is not 0, the name's string atom ('vrsg' of that id).
std::string NodeInfoBytes(std::uint32_t nodeId, const std::string& name, std::uint32_t nameAtomId = 1);

class ScriptedPanoramas final : public tbx::PanoramaBackend {
public:
    // The view of one instance.
    struct View {
        std::uint32_t node = 0;
        float pan = 0;
        float tilt = 0;
        float fieldOfView = 0;
        std::uint32_t hovered = 0;  // the hot spot under the mouse, 0 none
        int idles = 0;
    };

    ScriptedPanoramas();
    ~ScriptedPanoramas() override;
    ScriptedPanoramas(const ScriptedPanoramas&) = delete;
    ScriptedPanoramas& operator=(const ScriptedPanoramas&) = delete;

    // The panorama's track.
    void* Add(ScriptedPanorama panorama);
    // The movie's track 1 is the panorama's.
    void Attach(tbx::Movie movie, void* track);
    // Track 1 of every movie not attached otherwise, as the loader opens
    // them (null: none).
    void AttachEveryMovie(void* track) { everyMovie_ = track; }
    // The view of the panorama under the controller; null before it has
    // an instance.
    View* ViewOf(tbx::MovieController controller);
    // Drives the controller as a person would, through the facade.
    bool MoveMouse(tbx::MovieController controller, tbx::Point where);
    bool PressMouse(tbx::MovieController controller, tbx::Point where);

    void* TrackOf(tbx::Movie movie, std::int32_t index) override;
    void InstanceMade(tbx::QTVRInstance instance) override;
    void InstanceGone(tbx::QTVRInstance instance) override;
    tbx::OSErr GoToNode(tbx::QTVRInstance instance, std::uint32_t nodeId) override;
    std::uint32_t CurrentNode(tbx::QTVRInstance instance) override;
    tbx::OSErr SetAngle(tbx::QTVRInstance instance, Angle which, float degrees) override;
    float GetAngle(tbx::QTVRInstance instance, Angle which) override;
    std::uint32_t HotSpotAt(tbx::QTVRInstance instance, tbx::Point pt) override;
    bool NodeInfo(tbx::QTVRInstance instance, std::uint32_t nodeId, std::string* bytes) override;
    bool HandleEvent(tbx::QTVRInstance instance, const tbx::MovieEvent& event) override;
    void Idle(tbx::QTVRInstance instance) override;

private:
    struct Panorama {
        ScriptedPanorama script;
    };
    const Panorama* PanoramaOf(tbx::QTVRInstance instance) const;
    const ScriptedNode* Node(tbx::QTVRInstance instance, std::uint32_t nodeId) const;
    void Hover(tbx::QTVRInstance instance, View& view, tbx::Point where);

    std::vector<std::unique_ptr<Panorama>> panoramas_;
    std::map<tbx::Movie, void*> attached_;
    void* everyMovie_ = nullptr;
    std::map<tbx::QTVRInstance, View> views_;
};

}  // namespace lv6test
