#pragma once
// Points <-> degrees, with each board's zero offset and points per radian.

// Degrees per radian, as the bench has always used it (180 / 3.141592654).
constexpr double kDegresParRadian = 57.29577950560105;

double KorPosEnDegres(int board, int points);
double KorPasEnDegres(int board, int points);
int KorPosEnPts(int board, double degrees);
int KorPasEnPts(int board, double degrees);
