/*
 * Keeps the pictures drawn behind the controls of authoring windows and stretches one of them over
 * a rectangle of the current port. Loading fills slots 0 and 1 from two files in a folder, and the
 * other slots are left alone. Drawing from an empty slot paints nothing and reports false.
 */
#include "player/authoring/commands/backdrops.h"

#include <string>

#include "player/model/blit.h"
#include "player/model/file_paths.h"
#include "player/model/interface_resources.h"
#include "player/toolbox/region.h"

namespace lv6 {

std::array<Offscreen, kBackdropSlots> BackdropPictures{};

namespace backdrops_impl {
namespace {

constexpr const char* kBackdropFiles[] = {"TeskBackdrop0.pct", "TeskBackdrop1.pct"};

}  // namespace
}  // namespace backdrops_impl

bool DrawBackdropPicture(std::int16_t id, Rect destination, const Rect* clip) {
    if (id < 0 || id >= kBackdropSlots) return false;
    const Offscreen& picture = BackdropPictures[static_cast<std::size_t>(id)];
    if (!picture) return false;
    const Rect source = picture.world->portRect;
    tbx::GWorldPtr port = nullptr;
    tbx::GDHandle device = nullptr;
    tbx::GetGWorld(&port, &device);
    RgnHandle mask = nullptr;
    if (clip) {
        // The clip reaches the blit as a region, which must live until BlitImage returns; without
        // a clip the mask stays null.
        mask = tbx::NewRgn();
        tbx::RectRgn(mask, *clip);
    }
    BlitImage(picture.world, port, &source, &destination, kBlitCopy, 0, mask);
    if (mask) tbx::DisposeRgn(mask);
    return true;
}

int LoadBackdropPicturesFrom(std::string_view folder) {
    std::string base(folder);
    // "art" becomes "art/", while an empty folder stays empty, so the bare file names are used.
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
    int loaded = 0;
    std::size_t slot = 0;
    for (const char* name : backdrops_impl::kBackdropFiles)
        loaded += LoadInterfacePicture(base + name, BackdropPictures[slot++]);
    return loaded;
}

int LoadBackdropPictures() {
    tbx::FSSpec spec;
    std::string folder;
    GetProgramFolder(spec, folder);
    if (folder.empty()) return 0;
    return LoadBackdropPicturesFrom(folder + "/Modules/Interface");
}

void DisposeBackdropPictures() {
    for (Offscreen& picture : BackdropPictures) DisposeOffscreen(picture);
}

}  // namespace lv6
