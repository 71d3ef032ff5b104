#include "player/runtime/launch_commands.h"

namespace lv6 {

void ActLaunch(std::int16_t) {}
void ActMediaDocument(std::int16_t) {}
void ActMail(std::int16_t) {}

bool LaunchProgram(const std::string&, bool, bool) { return false; }
bool LaunchProgramWithParameters(const std::string&, bool, bool, const std::string&) { return false; }
bool OpenDocumentFile(const std::string&, bool) { return false; }
bool PrintDocumentFile(const std::string&, bool) { return false; }

}  // namespace lv6
