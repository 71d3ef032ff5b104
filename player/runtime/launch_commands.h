#pragma once
// Handing programs, documents and addresses to the system: the launch,
// media-document and mail commands, and the program and document
// operations they share with the script's launch statements. Scenario text
// never reaches a shell: programs start with an argument vector, and every
// path and parameter is one argument of its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv6 {

void ActLaunch(std::int16_t commandIndex);
void ActMediaDocument(std::int16_t commandIndex);
void ActMail(std::int16_t commandIndex);

// A path as the scenario writes it ("\" separators, any letter case, a
// ".exe" the program file may lack). Not `direct`: a bare name (no folder
// part) is searched in the program folder, the current folder, then the
// folders of PATH, and any path must name an existing file; `direct`: the
// path is handed over as translated. A program starts in the folder of its
// file. True when the program or the opener started; a launch with
// quitAfterStart asks the player to quit only then (QuitAfterLaunch and
// QuitRequested).
bool LaunchProgram(const std::string& path, bool quitAfterStart, bool direct);
bool LaunchProgramWithParameters(const std::string& path, bool quitAfterStart, bool direct,
                                 const std::string& parameters);
bool OpenDocumentFile(const std::string& path, bool direct);
bool PrintDocumentFile(const std::string& path, bool direct);

// The program's arguments in a parameter text, split as a Windows program
// splits its command line: blanks (spaces and tabs) separate them; a double
// quote starts or ends a stretch in which blanks are kept, and is itself
// dropped ("" alone is an empty argument, "" inside a stretch one quote);
// backslashes are ordinary characters except before a quote, where each
// pair is one backslash and an odd one makes the quote a character.
// Nothing else is special: no shell ever reads the text.
std::vector<std::string> SplitLaunchParameters(std::string_view text);

// Set with QuitRequested when a launch that asked for it started its
// program.
extern std::uint8_t QuitAfterLaunch;
void ResetLaunchCommands();

}  // namespace lv6
