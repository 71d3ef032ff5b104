#include "support/player/runtime_reset.h"

#include "player/model/display_modes.h"
#include "player/model/seams.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/run_control.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"

namespace lv6test {

void ResetRuntime() {
    lv6::ResetRunControl();
    lv6::ResetInstanceLists();
    lv6::ResetScreenInstances();
    lv6::ResetSceneOffscreens();
    lv6::ResetDisplayModes();
    lv6::SceneZoom = 1.0f;
    lv6::DecimalCount = 2;
}

}  // namespace lv6test
