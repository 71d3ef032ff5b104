#pragma once
// The arm mechanism's model: the screw angle and length from the arm angle,
// the speed ratios of the five solids, the values and speed panels of the
// kinematics window, the movement tables (recorded during a move, loaded
// from a file) and the ".mvt" text files that hold them.
//
// Solids: 1 frame, 2 motor body (pivot B), 3 screw, 4 nut, 5 arm (pivot A).
// Angles are in degrees; pi is 3.141592654 throughout, so CineCos(90) is
// about -2.05e-10 and not 0, and the views depend on it.

#include <array>
#include <cstdint>
#include <string>

// Control ids of the window's main panel written by CineValeurPanneau.
inline constexpr int kCineValTheta = 8;
inline constexpr int kCineValX = 2;
inline constexpr int kCineValAlpha = 4;
inline constexpr int kCineValBeta = 6;
inline constexpr int kCineValDelta = 7;
// Control ids of the speed panel.
inline constexpr int kCineVitV21 = 34;
inline constexpr int kCineVitV32 = 18;
inline constexpr int kCineVitV430 = 4;
inline constexpr int kCineVitV431 = 27;
inline constexpr int kCineVitV54 = 9;
inline constexpr int kCineVitV51 = 6;
// The speed panel's placeholders, drawn over the values while no move runs.
inline constexpr std::array<int, 6> kCineVitCaches = {38, 39, 40, 41, 42, 43};

// The mechanism as drawn, recomputed by CineCalculTeta at every redraw:
// sizes in drawing units (nominal size times the scale, truncated toward
// zero), the screw angle in degrees and the screw length in drawing units.
struct CinMecanisme {
    std::int32_t rayon = 0;     // pivot radius (7)
    std::int32_t a = 0;         // O to A (70)
    std::int32_t b = 0;         // O to B (80)
    std::int32_t c = 0;         // A to C (80)
    std::int32_t longueur = 0;  // arm length (205)
    double alpha = 0.0;
    double X = 0.0;
};
extern CinMecanisme CinMecaG;

// The current speed set (rad/s, V4/3(1) in mm/s); v51 is omega itself.
struct CinVitesses {
    double v21 = 0.0;
    double v32 = 0.0;
    double v430 = 0.0;
    double v431 = 0.0;
    double v54 = 0.0;
    double v51 = 0.0;
};
extern CinVitesses CinVitessesG;

// The live values last put in the values panel (mm, degrees, turns).
struct CinValeurs {
    double theta = 0.0;
    double X = 0.0;
    double alpha = 0.0;
    double beta = 0.0;
    double delta = 0.0;
};
extern CinValeurs CinValeursG;

// One row of a movement table. The field order is the table's; the file
// puts X second.
struct CinLigneMouvement {
    double theta = 0.0;
    double alpha = 0.0;
    double beta = 0.0;
    double delta = 0.0;
    double X = 0.0;
    double v21 = 0.0;
    double v32 = 0.0;
    double v430 = 0.0;
    double v431 = 0.0;
    double v54 = 0.0;
    double v51 = 0.0;
};

inline constexpr int kCinLignesMax = 180;
struct CinTableMouvement {
    std::array<CinLigneMouvement, kCinLignesMax> lignes{};
    int nombre = 0;
};
// Recorded during the last move started from the kinematics window.
extern CinTableMouvement ThetaVitesseG;
// Loaded from a ".mvt" file; CineLigneFichierG is the row on show.
extern CinTableMouvement ThetaVitesseFichierG;
extern int CineLigneFichierG;

// Set by the window when it starts a move, cleared when the arm is at rest.
extern int CineMouvementEnCoursG;

// Cosine and sine of an angle in degrees.
double CineCos(double degres);
double CineSin(double degres);

// Recomputes CinMecaG from CinG's scale and arm angle.
void CineCalculTeta();

// Row -1: computes the live values from CinG.theta (kept in CinValeursG) and
// shows them; any other row shows that row of ThetaVitesseFichierG. `panneau`
// is the window's main panel.
void CineValeurPanneau(int panneau, int ligne);

// The speed set for the arm speed omega (rad/s) at CinG.theta, kept in
// CinVitessesG and shown in the speed panel; the values are made visible
// first while a move is pending. A non-finite omega counts as 0.
void CineCalculVitesses(int panneauVitesses, double omega);
// Shows the six ratios of a row of ThetaVitesseFichierG.
void CineVitessesPanneau(int panneauVitesses, int ligne);
// Hides the placeholders and shows the six values, or shows the
// placeholders again over them.
void CineAfficherVitesses(int panneauVitesses);
void CineMasquerVitesses(int panneauVitesses);

// Recording ThetaVitesseG during a move. The window calls
// CineEnregistrementOuvrir when it opens, CineEnregistrementNouveauMouvement
// when a confirmed move starts (the row count goes back to 0, the last
// rounded angle stays), and CineEnregistrerTour at each live turn: a row is
// appended when the follow redrew, a move runs, and round(theta) differs
// from that of the last row appended. Returns 1 when a row was appended.
// The table stops growing at 180 rows; the user is not told.
void CineEnregistrementOuvrir();
void CineEnregistrementNouveauMouvement();
int CineEnregistrerTour(int redessine, int enregistrement);

// Writes the first `lignes` rows of ThetaVitesseG (at most 180) as a ".mvt"
// file, whole (rte::WriteWholeFile). A file that cannot be written is said
// in a message with the reason, and left as it was; false then.
bool CineEcrireMouvement(const std::string& path, int lignes);

// Loads a ".mvt" file into ThetaVitesseFichierG and returns the rows read.
// Reading stops at 180 rows and at the first row that does not give eleven
// finite numbers; the rows before it stay loaded, and a file that stops
// there before its end (cut in the middle of a row, or with something else
// in place of a row) is said with its name and the rows loaded.
// A file that cannot be opened, or is not a movement file (not starting
// with the eleven column heads, or with something else than a row after
// them), is said in a message; 0 then, and the table keeps its old rows
// and count. A file of the heads alone loads 0 rows and says so.
int CineLireMouvement(const std::string& path);

// Back to the program start's state, for tests.
void CineModeleReinitialiser();
