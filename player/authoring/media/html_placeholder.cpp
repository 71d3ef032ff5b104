#include "player/authoring/media/html_placeholder.h"

#include "player/model/media_kinds.h"
#include "player/toolbox/gworld.h"

namespace lv6 {

// The media handlers' placeholder, the current world kept around it.
void DrawHtmlPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex, const tbx::Rect& rect) {
    tbx::GWorldPtr keptWorld = nullptr;
    tbx::GDHandle keptDevice = nullptr;
    tbx::GetGWorld(&keptWorld, &keptDevice);
    DrawMediaPlaceholder(mediaIndex, objectIndex, &rect);
    tbx::SetGWorld(keptWorld, keptDevice);
}

}  // namespace lv6
