#pragma once
// Puts the characters a tour will type with xdotool on keys of their own
// for the whole X session, before it types them.

#include <string>
#include <vector>

namespace testsupport {

// Every key name of the xdotool key words (as "ctrl+a", "eacute") that no
// key of the X server's map gives is bound to a key that gives nothing.
// Left alone, xdotool binds such a key just for its press and unbinds it at
// once; a loaded program that reads the map again only after that gets the
// press on a key that gives nothing, and the character is lost. False when
// the display cannot be opened or no key is left. The connection stays
// open until the program ends.
bool PutOnSpareKeys(const std::vector<std::string>& keyWords);

}  // namespace testsupport
