#pragma once
// The block diagram window (panel 13 of "FKdx.uir" holding the diagram,
// panel 14): the servo loop of axis 1 with its live set-point, error and
// position. Also the arm positioning the exercises call before their
// measurements (panel 10), the documents window (panel 9) and board 1's
// soft limits in degrees.

// Runs the block diagram window until its close button.
void KdxSchemaBloc();
// One reading of axis 1 written into a diagram panel (panel 14): set-point
// in degrees and points, error, position in points and degrees.
void KdxAffSchemaBloc(int diagram);

// Makes sure the arm stands within one degree of `angle` (whole degrees):
// otherwise a popup over `parent` asks the user, then the arm moves there
// (not when axis 1 is absent or in open loop: a message says so).
void KdxPositionnerBras(int parent, int angle);

// The documents window, a child of `parent` at (top, left), until closed.
void KdxDoc(int parent, int top, int left);

// Board 1's soft limits in degrees.
double KdxButeeHauteDegres();
double KdxButeeBasseDegres();

// Control ids of the panels.
namespace kdx_schema {
inline constexpr int kPanneau = 13;
inline constexpr int kFermer = 3;
inline constexpr int kConsigne = 4;
inline constexpr int kSchemaOrganique = 9;

inline constexpr int kPanneauSchema = 14;
inline constexpr int kPositionDegres = 3;
inline constexpr int kPositionPoints = 5;
inline constexpr int kEcartPoints = 7;
inline constexpr int kConsignePoints = 9;
inline constexpr int kOrganes = 10;   // the organs' names over the blocks
inline constexpr int kConsigneDegres = 11;
}  // namespace kdx_schema

namespace kdx_positionnement {
inline constexpr int kPanneau = 10;
inline constexpr int kBouton = 3;
}  // namespace kdx_positionnement

namespace kdx_documents {
inline constexpr int kPanneau = 9;
inline constexpr int kFermer = 2;
inline constexpr int kPremier = 3;   // documents 3 to 7
inline constexpr int kDernier = 7;
}  // namespace kdx_documents
