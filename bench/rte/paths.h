#pragma once
// File names as the bench program writes them ("Doc\Manuel.pdf",
// "Dezuravo\Dezuravo_KORDAX.exe") mapped onto this file system.

#include <string>

namespace rte {

// "\" becomes "/"; each component that does not exist under its exact name
// is looked up case-insensitively; a trailing ".exe" is dropped when only
// the name without it exists. A name that matches nothing comes back with
// only its separators translated.
std::string NativePath(const std::string& path);

}  // namespace rte
