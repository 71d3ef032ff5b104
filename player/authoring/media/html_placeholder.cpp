#include "player/authoring/media/html_placeholder.h"

#include "player/model/interface_drawing.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

void DrawHtmlPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex, const tbx::Rect& rect) {
    if (PlayerSettings.Get(settings::PlainPlaceholders) != 0) {
        tbx::EraseRect(&rect);
        return;
    }
    if (mediaIndex == -1 || objectIndex == -1) return;
    tbx::GWorldPtr keptWorld = nullptr;
    tbx::GDHandle keptDevice = nullptr;
    tbx::GetGWorld(&keptWorld, &keptDevice);

    tbx::Rect box = rect;
    const int inset = ObjectListAt(objectIndex).Frame();
    tbx::InsetRect(&box, inset, inset);
    tbx::FrameRect(&box);
    tbx::MoveTo(box.left, box.top);
    tbx::LineTo(box.right, box.bottom);
    tbx::MoveTo(box.right, box.top);
    tbx::LineTo(box.left, box.bottom);
    // Bold, system font, the current colour; black afterwards.
    DrawTextInRect(0, &box, 0, MediaListAt(mediaIndex).Name(), 1, 1, -1);

    tbx::SetGWorld(keptWorld, keptDevice);
}

}  // namespace lv6
