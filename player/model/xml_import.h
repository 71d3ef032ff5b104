#pragma once
// Builds a new scenario from an XML text file. Each record element makes
// one record (a media, a variable, a text style, a sequence, a screen, an
// object or a command) and becomes the current element; every field that
// follows, wherever it stands, fills the current element's record, until the
// next record element. There is no XML writer.

#include <cstdint>
#include <string_view>

#include "player/toolbox/file_spec.h"

namespace lv6 {

// Refused while a scenario file is loaded (DocumentOpen). With ask, the
// file comes from the open dialog, and spec takes the choice. True when the
// file was read and closed; the scenario keeps what was made even when the
// walk stopped early.
bool ImportXmlScenario(tbx::FSSpec& spec, bool ask);

// The reader's two callbacks: an element holding child elements (name and
// raw attribute text), and an element without them (name and text).
void OnXmlElement(std::string_view name, std::string_view attributes);
void OnXmlField(std::string_view name, std::string_view text);

// The current element kind and the positions of the last record made of
// each kind, cleared at the start of every import and here (tests).
void ResetXmlImportState();

}  // namespace lv6
