/*
 * Holds the shared drawing state, set by two calls that write separate fields.
 */
#include "bench/app/kinematics_params.h"

CinParam CinG;

void KdxCineSchemaInitParam() {
    // CineCalculTeta truncates scaled sizes: radius 7 gives 9.8, kept as 9.
    CinG.echelle = 1.4;
    CinG.panneauValeurs = 1;
    CinG.cotes = 1;
    CinG.axes = 1;
    CinG.dimensions = 0;
    CinG.numeros = 0;
    CinG.points = 0;
    CinG.reperes = 0;
    CinG.panneauVitesses = 0;
}

void CineInitOrigine() {
    CinG.x0 = 90;
    CinG.y0 = 305;
}
