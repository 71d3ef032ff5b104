#pragma once
// A presentation as the player plays it: the description's screens in one
// sequence, each a whole-screen picture with its buttons over it, written
// as a packed scenario beside a Data folder that holds the pictures.
//
// A button is a picture object; its mouse-up runs one command: "Suivant"
// goes to the next screen of the sequence, "Précédent" to the previous one
// and "Quitter" stops the run. The first screen has no "Précédent", the
// last no "Suivant". Escape stops the run too. The media locations name
// the pictures under Data/; the player points them at the Data folder
// beside the scenario wherever it lies.

#include <cstdint>
#include <string>

#include "player/data/tools/presentation/presentation_description.h"
#include "player/data/tools/presentation/presentation_pictures.h"
#include "player/data/tools/writer/scenario_writer.h"

namespace lv6present {

// The files of the Data folder.
std::string ScreenPictureName(int index);  // "ecran1.png" for the first
std::string ButtonPictureName(Button button);

// Ids: screens 1..n, media and objects numbered in list order from 1.
inline constexpr std::uint16_t kSequenceId = 1;

// The scenario, media file sizes left 0.
lv6write::TestScenario PresentationScenario(const PresentationDescription& description);

// Writes <folder>/<scenario>.lvp and <folder>/Data/ with every picture,
// making the folders; false with the reason in `error`.
bool WritePresentation(const PresentationDescription& description, const std::string& folder, std::string& error);

}  // namespace lv6present
