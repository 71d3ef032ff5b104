#include "bench/rte/paths.h"

#include <algorithm>

namespace rte {

std::string NativePath(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

}  // namespace rte
