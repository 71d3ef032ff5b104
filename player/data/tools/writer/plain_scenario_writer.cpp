#include "player/data/tools/writer/plain_scenario_writer.h"

namespace lv6write {

}  // namespace lv6write
