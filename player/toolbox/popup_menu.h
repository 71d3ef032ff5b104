#pragma once
// The popup menu service of the user layer.

namespace tbx {}  // namespace tbx
