#pragma once
// The kinematics parameters CinG: where and how large the arm mechanism is
// drawn, the arm angle, and which views and panels the kinematics window
// shows. Only the program start sets the defaults here.

#include <cstdint>

struct CinParam {
    std::int32_t x0 = 0;            // drawing origin on the canvas, pixels
    std::int32_t y0 = 0;
    double echelle = 0.0;           // drawing scale
    double theta = 0.0;             // arm angle, degrees
    std::int32_t cotes = 0;         // annotation view
    std::int32_t panneauValeurs = 0;
    std::int32_t dimensions = 0;
    std::int32_t numeros = 0;
    std::int32_t points = 0;
    std::int32_t reperes = 0;
    std::int32_t axes = 0;
    std::int32_t panneauVitesses = 0;
};

extern CinParam CinG;

// Scale 1.4; values panel, annotations and frame axes on; the other views
// and the speed panel off. The angle and the origin are left alone.
void KdxCineSchemaInitParam();
// Origin (90, 305).
void CineInitOrigine();
