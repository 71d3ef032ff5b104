#pragma once
// The modes of player_edit_tour, each in edit_tour_<mode>.cpp, which says
// what it does and what it leaves for its test (edit_tour_<mode>_test.cpp).
// A mode's Run starts LV6Player's editing mode on the scenario in a real
// window, takes the mode's steps on the turns of the editor's loop, and
// leaves its pictures and its notes in the folder `out`; it returns 0 once
// every picture was saved and the editor ended by itself. Past a generous
// deadline a picture is saved as it is and the run fails.

#include <QColor>

namespace edit_tour {

// Without a mode: the frame alone, until the scene's corner shows the
// screen's colour.
namespace frame_tour { int Run(const char* scenario, const char* out, QRgb screen); }

namespace stage_tour { int Run(const char* scenario, const char* out); }
namespace gestures_tour { int Run(const char* scenario, const char* out); }
namespace keys_tour { int Run(const char* scenario, const char* out); }
namespace tools_tour { int Run(const char* scenario, const char* out); }
namespace palette_tour { int Run(const char* scenario, const char* out); }
namespace sections_tour { int Run(const char* scenario, const char* out); }
namespace outline_tour { int Run(const char* scenario, const char* out); }
namespace browser_tour { int Run(const char* scenario, const char* out); }
namespace command_tour { int Run(const char* scenario, const char* out); }
namespace script_tour { int Run(const char* scenario, const char* out); }
namespace objects_tour { int Run(const char* scenario, const char* out); }
namespace windows_tour { int Run(const char* scenario, const char* out); }
namespace damaged_tour { int Run(const char* scenario, const char* out); }
namespace screens_tour { int Run(const char* scenario, const char* out); }
namespace narrow_tour { int Run(const char* scenario, const char* out); }
namespace views_tour { int Run(const char* scenario, const char* out); }
namespace demo_paths_tour { int Run(const char* scenario, const char* out); }
namespace demo_keys_tour { int Run(const char* scenario, const char* out); }

}  // namespace edit_tour
