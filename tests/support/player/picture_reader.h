#pragma once
// What the tests of written picture files share: a file's bytes, and the
// picture drawn by the toolbox's importer (the window system's image
// readers) into a 32-bit world of its natural size.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"

namespace lv6test {

inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReadPicture {
public:
    explicit ReadPicture(const std::string& path) {
        tbx::GraphicsImportComponent importer = nullptr;
        if (tbx::GetGraphicsImporterForPath(path, &importer) != tbx::noErr || !importer) return;
        tbx::GraphicsImportGetNaturalBounds(importer, &bounds);
        world = std::make_unique<tbx::ScopedGWorld>(bounds, 32);
        tbx::GraphicsImportSetGWorld(importer, world->get(), nullptr);
        drawn = tbx::GraphicsImportDraw(importer) == tbx::noErr;
        tbx::CloseComponent(importer);
    }
    int Width() const { return bounds.right - bounds.left; }
    int Height() const { return bounds.bottom - bounds.top; }
    std::uint32_t Pixel(int h, int v) const { return tbx::ReadPixel(world->pixels(), h, v) & 0xFFFFFF; }

    tbx::Rect bounds{};
    std::unique_ptr<tbx::ScopedGWorld> world;
    bool drawn = false;
};

}  // namespace lv6test
