#pragma once
// Reads RTF text into a text control's document: the reader is our own, as
// neither Qt nor the system reads RTF. What it cannot read ends the text
// there, keeping what was read.

#include <string_view>

class QTextDocument;

namespace tbx {

// Replaces the document's content with the text the RTF bytes describe.
// Faces are named as the file names them: the control resolves them.
void ReadRtf(std::string_view bytes, QTextDocument& document);

}  // namespace tbx
