// Qt backend.

namespace tbx {

}  // namespace tbx
