// TEMPORARY stand-in: the reader replaces it.
#include "player/toolbox/panorama_file.h"

namespace tbx {

struct PanoramaMovieFile::Reading {};

PanoramaMovieFile::PanoramaMovieFile() = default;
PanoramaMovieFile::~PanoramaMovieFile() = default;

OSErr PanoramaMovieFile::Open(const std::string& /*hostPath*/, std::unique_ptr<PanoramaMovieFile>* file) {
    if (!file) return paramErr;
    file->reset();
    return noErr;
}

std::unique_ptr<PanoramaMovieFile> PanoramaMovieFile::FromNodes(std::vector<PanoramaNode> nodes,
                                                                std::uint32_t defaultNode, std::int32_t viewWidth,
                                                                std::int32_t viewHeight) {
    std::unique_ptr<PanoramaMovieFile> file(new PanoramaMovieFile);
    file->viewWidth = viewWidth;
    file->viewHeight = viewHeight;
    file->nodes = std::move(nodes);
    for (PanoramaNode& node : file->nodes) node.loaded = true;
    file->defaultNode = file->Node(defaultNode) ? defaultNode : (file->nodes.empty() ? 0 : file->nodes.front().id);
    return file;
}

PanoramaNode* PanoramaMovieFile::Node(std::uint32_t id) {
    for (PanoramaNode& node : nodes)
        if (node.id == id) return &node;
    return nullptr;
}

OSErr PanoramaMovieFile::Load(std::uint32_t id, std::uint32_t /*keep*/) {
    PanoramaNode* node = Node(id);
    if (!node) return paramErr;
    return node->loaded ? noErr : paramErr;
}

}  // namespace tbx
