#pragma once
// Private to the user-interface layer (it holds no Qt in its interface, but
// only the layer calls it). Qt's own texts (standard buttons, file and
// print dialogs) in French, so that its dialogs speak the bench's language.

namespace rte::ui::detail {

// Loads Qt's French catalogue from Qt's translations folder into the
// running application, once; false (with a note on stderr) when it is not
// installed, and Qt's dialogs then speak English.
bool InstallQtFrench();

}  // namespace rte::ui::detail
