#pragma once
// Handing programs, documents and addresses to the system: the launch,
// media-document and mail commands, and the program and document
// operations they share with the script's launch statements. Scenario text
// never reaches a shell: programs start with an argument vector.

#include <cstdint>
#include <string>

namespace lv6 {

void ActLaunch(std::int16_t commandIndex);
void ActMediaDocument(std::int16_t commandIndex);
void ActMail(std::int16_t commandIndex);

// A path as the scenario writes it ("\" separators, any letter case, a
// ".exe" the program file may lack); `direct` hands it over as resolved,
// otherwise a bare name is searched in the program folder, the current
// folder, then PATH. True when the program or the opener started; a
// launch with quitAfterStart asks the player to quit only then.
bool LaunchProgram(const std::string& path, bool quitAfterStart, bool direct);
bool LaunchProgramWithParameters(const std::string& path, bool quitAfterStart, bool direct,
                                 const std::string& parameters);
bool OpenDocumentFile(const std::string& path, bool direct);
bool PrintDocumentFile(const std::string& path, bool direct);

}  // namespace lv6
