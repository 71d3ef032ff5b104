#pragma once
// The edit box service of the user layer.

namespace tbx {}  // namespace tbx
