#include "bench/link/units.h"

#include <cmath>

#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"

namespace {

// Degrees per point of a board; 0 (and error 270 + board latched) when its
// points per radian is below 1 or the board number is out of range.
double DegresParPoint(int board) {
    if (board < 0 || board > KorConfCartes::kCartesMax) return 0.0;
    const int ppr = KorG.carte(board).ptsParRadian();
    if (ppr < 1) {
        KorPoserErreur(270 + board);
        return 0.0;
    }
    return kDegresParRadian / ppr;
}

int Offset(int board) { return KorG.carte(board).offset(); }

// floor(x + 0.5), kept within int so a wild angle cannot overflow.
int VersPoints(double x) {
    const double r = std::floor(x + 0.5);
    if (!(r > -2147483648.0)) return std::isnan(r) ? 0 : -2147483647 - 1;
    if (r > 2147483647.0) return 2147483647;
    return static_cast<int>(r);
}

}  // namespace

double KorPosEnDegres(int board, int points) {
    const double k = DegresParPoint(board);
    return k == 0.0 ? 0.0 : k * (points - static_cast<double>(Offset(board)));
}

double KorPasEnDegres(int board, int points) { return points * DegresParPoint(board); }

int KorPosEnPts(int board, double degrees) {
    const double k = DegresParPoint(board);
    return k == 0.0 ? 0 : VersPoints(Offset(board) + degrees / k);
}

int KorPasEnPts(int board, double degrees) {
    const double k = DegresParPoint(board);
    return k == 0.0 ? 0 : VersPoints(degrees / k);
}
