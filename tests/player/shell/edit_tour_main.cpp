// player_edit_tour <scenario> <output folder> <screen colour, hex RRGGBB> [mode]
// LV6Player's editing mode ("--edit") in a real window on a virtual X
// display, driven as a person does (the pointer and the keys through the X
// server's test input, the menu items as the menu bar chooses them), each
// picture taken once the program and the screen show its state. Without a
// mode, the frame alone (edit_tour_frame.cpp); with one, the mode's tour in
// edit_tour_<mode>.cpp (edit_tour_modes.h). Exits 0 when every picture was
// saved and the editor ended by itself.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "player/authoring/authoring_services.h"
#include "tests/player/shell/edit_tour_modes.h"

int main(int argc, char** argv) {
    using namespace edit_tour;
    using Run = int (*)(const char* scenario, const char* out);
    const std::map<std::string, Run> modes = {
        {"stage", stage_tour::Run},     {"gestures", gestures_tour::Run}, {"keys", keys_tour::Run},
        {"tools", tools_tour::Run},     {"palette", palette_tour::Run},   {"sections", sections_tour::Run},
        {"outline", outline_tour::Run}, {"browser", browser_tour::Run},   {"command", command_tour::Run},
        {"script", script_tour::Run},   {"objects", objects_tour::Run},   {"windows", windows_tour::Run},
        {"damaged", damaged_tour::Run}, {"screens", screens_tour::Run},   {"narrow", narrow_tour::Run},
        {"views", views_tour::Run},     {"demo_paths", demo_paths_tour::Run}, {"demo_keys", demo_keys_tour::Run}};
    const auto mode = argc == 5 ? modes.find(argv[4]) : modes.end();
    if (argc != 4 && mode == modes.end()) {
        std::string names;
        for (const auto& [name, run] : modes) names += (names.empty() ? "" : "|") + name;
        std::fprintf(stderr, "usage: player_edit_tour <scenario> <output folder> <screen colour> [%s]\n", names.c_str());
        return 2;
    }
    // The program's folder, not the tour's, holds the texts and pictures.
    lv6::StartPlayerWithAuthoring(LV6_PLAYER_PROGRAM);
    if (argc == 4) return frame_tour::Run(argv[1], argv[2], static_cast<QRgb>(std::strtoul(argv[3], nullptr, 16)));
    return mode->second(argv[1], argv[2]);
}
