#include "player/data/tools/writer/effect_description_writer.h"

namespace lv6write {

std::string AtomContainerBytes(const std::vector<TestAtom>&) { return {}; }
std::string EffectDescriptionBytes(std::uint32_t, std::int32_t, std::int32_t) { return {}; }

}  // namespace lv6write
