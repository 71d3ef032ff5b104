#include "player/runtime/runtime_services.h"

namespace lv6 {
namespace {

RuntimeServices g_defaultServices;
RuntimeServices* g_services = &g_defaultServices;

}  // namespace

RuntimeServices& Services() { return *g_services; }

void SetRuntimeServices(RuntimeServices* services) { g_services = services ? services : &g_defaultServices; }

}  // namespace lv6
