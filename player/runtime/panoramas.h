#pragma once
// Panoramas: the named events of a panorama's nodes and hot spots, and its
// view (node, pan, tilt, field of view) set and read for every loaded
// instance of its media.

namespace lv6 {}  // namespace lv6
