// TEMPORARY stub: replaced by the text control's editing mode.
#include "player/toolbox/text_control.h"

namespace tbx {

void TextControl::SetEditable(bool) {}
bool TextControl::Editable() const { return false; }
void TextControl::SetTextLimit(std::int32_t) {}
std::int32_t TextControl::TextLimit() const { return 0; }
// The byte goes in as a one-character string through ReplaceSelection, so selected text gives way
// to it; a zero byte still counts as one character.
void TextControl::CharTyped(unsigned char character) { ReplaceSelection(std::string(1, static_cast<char>(character))); }
void TextControl::EditKey(int, bool, bool) {}
void TextControl::Cut() {}
void TextControl::Copy() {}
void TextControl::Paste() {}
// An end of -1 stands for the text's end, so no length is needed.
void TextControl::SelectAll() { SetSelection(0, -1); }
bool TextControl::CanUndo() const { return false; }
void TextControl::Undo() {}
void TextControl::SuspendUndo() {}
void TextControl::ResumeUndo() {}
void TextControl::BeginEditCollection() {}
void TextControl::EndEditCollection() {}
void TextControl::Freeze() {}
void TextControl::Unfreeze() {}
bool TextControl::Frozen() const { return false; }
std::int32_t TextControl::LineFromChar(std::int32_t) const { return 0; }
// The text counts as a single line, number 0, in agreement with LineFromChar and TextLineCount. A
// negative number, -1 included, is taken as that line; from 1 up the answer is -1.
std::int32_t TextControl::LineIndex(std::int32_t line) const { return line <= 0 ? 0 : -1; }
std::int32_t TextControl::LineLength(std::int32_t line) const { return line <= 0 ? TextLength() : 0; }
std::string TextControl::LineText(std::int32_t line) const { return line <= 0 ? Text() : std::string(); }
std::int32_t TextControl::TextLineCount() const { return 1; }

}  // namespace tbx
