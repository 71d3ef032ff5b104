#include "player/runtime/scene_output_commands.h"

namespace lv6 {

void ActObjectParameter(std::int16_t) {}
void ActInternet(std::int16_t) {}
void ActPrint(std::int16_t) {}
void ActScreenshot(std::int16_t) {}
void ActOpenMovie(std::int16_t) {}
void ActDuplicateObject(std::int16_t) {}
tbx::OSErr ExportScreenPicture(const tbx::Rect&, const tbx::FSSpec&, std::int16_t) { return tbx::paramErr; }

}  // namespace lv6
