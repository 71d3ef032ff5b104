// Makes a presentation the player plays from its description: draws its
// screens and buttons and writes the scenario and its Data folder.
//
//   lv6-make-presentation <description.txt> <output folder>
//
// writes <output folder>/<scenario>.lvp and <output folder>/Data/.

#include <cstdio>
#include <string>
#include <vector>

#include "player/data/tools/presentation/presentation_description.h"
#include "player/data/tools/presentation/presentation_maker.h"
#include "player/data/tools/tool_command_line.h"
#include "player/data/tools/tool_files.h"

namespace {

// The keywords, drawing names and limits are repeated here by hand: 21 and 30 are
// kMaxScreenNameLength and kMaxScreens. A change to what ParseDescription accepts must be carried
// into this text too.
constexpr const char* kUsage =
    "usage: lv6-make-presentation DESCRIPTION.txt FOLDER\n"
    "Makes a scenario of screens of text from its description and writes it as\n"
    "FOLDER/NAME.lvp, with its pictures in FOLDER/Data (the folders are made).\n"
    "Play it with: LV6Player FOLDER/NAME.lvp\n"
    "The description is a UTF-8 text, one item a line: a keyword, then its value;\n"
    "a line that starts with \"#\" is a comment, one that starts with a blank\n"
    "continues the line before it.\n"
    "  scenario NAME   the scenario's file name, without .lvp (once)\n"
    "  screen NAME     a new screen (a name of at most 21 characters; 30 screens)\n"
    "  title TEXT      the screen's title (each screen has one)\n"
    "  subtitle TEXT   a line under the title\n"
    "  drawing WHICH   a drawing of the bench beside the text: arm, boards,\n"
    "                  response, loop, desk, or none (the default)\n"
    "  text TEXT       a paragraph; bullet TEXT one with a bullet; step TEXT one\n"
    "                  numbered 1, 2... in its screen\n"
    "Texts take the characters of Windows-1252. The screens get the buttons\n"
    "\"Précédent\" (but the first), \"Suivant\" (but the last) and \"Quitter\",\n"
    "in French as the bench's presentation has them; Escape ends the run too.\n";

}  // namespace

int main(int argc, char** argv) {
    lv6tools::TakeStops();
    std::vector<std::string> operands;
    // A returned status ends the run with that value; without one, operands[0] is the description
    // and operands[1] the output folder.
    if (const auto status = lv6tools::ReadToolArguments(argc, argv, kUsage, 2, operands)) return *status;
    lv6present::PresentationDescription description;
    std::string error;
    // The || stops at the first failure, so a description that cannot be read or parsed leaves the
    // output folder untouched, and error holds the reason of the step that failed.
    if (!lv6present::ReadDescription(operands[0], description, error) ||
        !lv6present::WritePresentation(description, operands[1], error)) {
        // The message already carries its context, such as the path and line number
        // ReadDescription puts before a parse failure, so only the program's name is added.
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
