#pragma once
// The browser pane of HTML media objects.

namespace tbx {

}  // namespace tbx
