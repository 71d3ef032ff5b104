#include "player/script/sound_statements.h"

namespace lv6 {

void RegisterSoundStatements() {}

}  // namespace lv6
