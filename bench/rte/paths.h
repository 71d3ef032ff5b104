#pragma once
// File names as the bench program writes them ("Doc\Manuel.pdf",
// "Dezuravo\Dezuravo_KORDAX.exe") mapped onto this file system. Every file
// name the bench hands to the system goes through NativePath.

#include <string>

namespace rte {

// Maps a bench file name (Windows-1252 text) to the name to give the
// system (UTF-8):
// - "\" becomes "/";
// - each component that does not exist under its exact name is looked up
//   in its folder ignoring ASCII case; among several the first in byte
//   order wins;
// - a trailing ".exe" (any case) is dropped when the file without it
//   exists and the one with it does not;
// - relative names stay relative to the current folder;
// - from the first component that matches nothing on, the name is kept as
//   written (separators translated), so it can be created.
std::string NativePath(const std::string& path);
// The same lookup for a name already the system's (UTF-8, a name a file
// dialog gave): each component found ignoring case, "\" left as it is.
std::string FindNativePath(const std::string& nativePath);
// The name a message gives that file: the one the system has it under
// (NativePath's), in Windows-1252.
std::string ShownPath(const std::string& path);

// Names equal ignoring ASCII case.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

}  // namespace rte
