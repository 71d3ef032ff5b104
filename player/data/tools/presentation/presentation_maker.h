#pragma once
// A presentation as the player plays it: the description's screens in one
// sequence, each a whole-screen picture with its texts (title, subtitle,
// paragraphs, page number) as text objects over it and its buttons, written
// as a packed scenario beside a Data folder that holds the pictures and the
// description of the effect the screens change with.
//
// A button is a picture object; its mouse-up runs one command: "Suivant"
// goes to the next screen of the sequence, "Précédent" to the previous one,
// both through the cross-dissolve, and "Quitter" stops the run. The first
// screen has no "Précédent", the last no "Suivant". Escape stops the run
// too. The media locations name the files under Data/; the player points
// them at the Data folder beside the scenario wherever it lies.

#include <cstdint>
#include <string>
#include <vector>

#include "player/data/tools/presentation/presentation_description.h"
#include "player/data/tools/presentation/presentation_layout.h"
#include "player/data/tools/presentation/presentation_pictures.h"
#include "player/data/tools/writer/scenario_writer.h"

namespace lv6present {

// The files of the Data folder, under these names or a variant of them
// ("ecran1~2.png", tool_files.h) while an older set holds the name.
std::string ScreenPictureName(int index);  // "ecran1.png" for the first
std::string ButtonPictureName(Button button);
std::string EffectFileName();  // the cross-dissolve's description

// The effect's code and how long a change of screen takes, in ticks.
inline constexpr std::uint32_t kDissolveEffect = 0x64736C76;  // 'dslv'
inline constexpr std::int32_t kTransitionTicks = 30;

// Ids: screens 1..n, media and objects numbered in list order from 1.
inline constexpr std::uint16_t kSequenceId = 1;

// Every screen laid out; false with the reason of the first that is not.
bool LayOutPresentation(const PresentationDescription& description, std::vector<ScreenLayout>& layouts,
                        std::string& error);
// The scenario of the laid-out screens, media file sizes left 0.
lv6write::TestScenario PresentationScenario(const PresentationDescription& description,
                                            const std::vector<ScreenLayout>& layouts);

// Writes <folder>/<scenario>.lvp and <folder>/Data/ with every picture,
// making the folders, as one set (tool_files.h): a failure or a stop
// leaves the scenario that was there with its files; false with the
// reason in `error`.
bool WritePresentation(const PresentationDescription& description, const std::string& folder, std::string& error);

}  // namespace lv6present
