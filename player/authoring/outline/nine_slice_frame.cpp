/*
 * Draws a stretchable frame by cutting one loaded picture into slices and scaling them around a
 * rectangle. The picture is shared: a Load call must fill it before DrawNineSliceFrame draws, and
 * DisposeFramePicture releases it.
 */
#include "player/authoring/outline/nine_slice_frame.h"

#include <string>

#include "player/model/blit.h"
#include "player/model/file_paths.h"
#include "player/model/interface_resources.h"
#include "player/toolbox/gworld.h"

namespace lv6 {

Offscreen FramePicture{};

void DrawNineSliceFrame(Rect r, bool inside, bool highlighted) {
    if (!FramePicture) return;
    const Rect bounds = FramePicture.world->portRect;
    // Whole-number slices: a 48 × 24 picture gives w = 8 and h = 8, so the highlighted half starts
    // at x0 = 24. A remainder of the division is left unused at the right and bottom.
    const int w = (bounds.right - bounds.left) / 6;
    const int h = (bounds.bottom - bounds.top) / 3;
    int L = r.left, T = r.top, R = r.right, B = r.bottom;
    if (!inside) {
        L -= w;
        T -= h;
        R += w;
        B += h;
    }
    const int x0 = highlighted ? 3 * w : 0;
    // Edges first, then corners over their ends.
    const int slices[8][8] = {
        {x0 + w, 0, x0 + 2 * w, h, L + w, T, R - w, T + h},
        {x0 + w, 2 * h, x0 + 2 * w, 3 * h, L + w, B - h, R - w, B},
        {x0, h, x0 + w, 2 * h, L, T + h, L + w, B - h},
        {x0 + 2 * w, h, x0 + 3 * w, 2 * h, R - w, T + h, R, B - h},
        {x0, 0, x0 + w, h, L, T, L + w, T + h},
        {x0 + 2 * w, 0, x0 + 3 * w, h, R - w, T, R, T + h},
        {x0, 2 * h, x0 + w, 3 * h, L, B - h, L + w, B},
        {x0 + 2 * w, 2 * h, x0 + 3 * w, 3 * h, R - w, B - h, R, B},
    };
    tbx::GWorldPtr port = nullptr;
    tbx::GDHandle device = nullptr;
    tbx::GetGWorld(&port, &device);
    // Corners keep the slice size, while edges stretch over what lies between them: with L = 0, R
    // = 100 and w = 8 the top edge covers 8 to 92.
    for (const auto& s : slices) {
        const Rect source = tbx::MakeRect(s[0], s[1], s[2], s[3]);
        const Rect destination = tbx::MakeRect(s[4], s[5], s[6], s[7]);
        BlitImage(FramePicture.world, port, &source, &destination, kBlitTransparent, 0, nullptr);
    }
}

bool LoadFramePictureFrom(std::string_view folder) {
    std::string path(folder);
    // Either separator is accepted at the end, and an empty folder gets none, which leaves the
    // bare file name.
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return LoadInterfacePicture(path + "TeskThumbFrame.pct", FramePicture);
}

bool LoadFramePicture() {
    tbx::FSSpec spec;
    std::string folder;
    GetProgramFolder(spec, folder);
    if (folder.empty()) return false;
    return LoadFramePictureFrom(folder + "/Modules/Interface");
}

void DisposeFramePicture() { DisposeOffscreen(FramePicture); }

}  // namespace lv6
