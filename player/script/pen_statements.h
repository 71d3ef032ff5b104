#pragma once
// The pen, its drawing target and the drawing statements.
//
// The window's pen lives in ThePenState between commands; every drawing
// command applies it to the player port, draws (into the target picture
// when one resolves) and reads it back. A target picture keeps its own pen
// in its own port.

#include <cstdint>

#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"

namespace lv6 {

// Not the toolbox's pen record: the window pen kept between commands.
struct PenState {
    std::int16_t width = 1;
    std::int16_t height = 1;
    tbx::Point location{};
    tbx::RGBColor colour{38400, 38400, 38400};
    std::int16_t mode = 0;
    tbx::GrafPtr savedPort = nullptr;
};

extern PenState ThePenState;
// The object id of the image drawn into; -1 for the window. Kept across
// screens, forgotten once it no longer resolves.
extern std::int32_t ScriptDrawTarget;

// The pen's defaults; installed as the vocabulary's pen hook, so every run
// start gets them.
void InitPenState();
// The pen and the target as at program start (tests).
void ResetPenStatements();

void BeginPenDrawing();
void EndPenDrawing();
// The target's picture becomes the current port when it resolves.
void ApplyScriptDrawTarget();

// Runs the drawing on the current drawing port inside the pen bracket: the
// target picture when one resolves, else the player window.
template <class Draw>
void DrawWithPen(Draw&& draw);

void RegisterPenStatements();

}  // namespace lv6

#include "player/toolbox/gworld.h"

namespace lv6 {

template <class Draw>
void DrawWithPen(Draw&& draw) {
    BeginPenDrawing();
    tbx::GWorldPtr world = nullptr;
    tbx::GDHandle device = nullptr;
    tbx::GetGWorld(&world, &device);
    ApplyScriptDrawTarget();
    draw();
    tbx::SetGWorld(world, device);
    EndPenDrawing();
}

}  // namespace lv6
