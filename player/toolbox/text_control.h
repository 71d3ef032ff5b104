#pragma once
// Rich-edit text controls: one document model shown by each backend.

namespace tbx {

}  // namespace tbx
