#pragma once
// The French texts of the latched error codes.

#include <string>

// The text of a code, prefixed with the name of the board concerned; code 0
// leaves `text` untouched.
void KorTexteErreur(int code, std::string& text);
