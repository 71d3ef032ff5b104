// Makes a presentation the player plays from its description: draws its
// screens and buttons and writes the scenario and its Data folder.
//
//   lv6-make-presentation <description.txt> <output folder>
//
// writes <output folder>/<scenario>.lvp and <output folder>/Data/.

#include <cstdio>
#include <string>

#include "player/data/tools/presentation/presentation_description.h"
#include "player/data/tools/presentation/presentation_maker.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <description.txt> <output folder>\n", argv[0]);
        return 2;
    }
    lv6present::PresentationDescription description;
    std::string error;
    if (!lv6present::ReadDescription(argv[1], description, error) ||
        !lv6present::WritePresentation(description, argv[2], error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
