#pragma once
// Hover highlighting of picture buttons: the first listed control under the
// mouse gets the hover cursor and shows its label; the other labelled
// controls of the list hide theirs. Changes apply only when the hovered
// control changes.

// `ids` lists `count` controls of the panel; the first `labelCount` of them
// have their label hidden when not hovered.
void GenSurvolBp(int panel, int count, int labelCount, const int ids[]);
// A visible control counts when it is not dimmed and operable by the user
// (attribute 620), or whatever its state when `force` is non-zero.
void GenSurvolBpV1(int panel, int count, int labelCount, const int ids[], int force);
void GenSurvolBpV2(int panel, int count, int labelCount, const int ids[], int force);
// As GenSurvolBp, on the panel whether or not it is the active one.
void GenSurvolBpMultiFen(int panel, int count, int labelCount, const int ids[]);
// Hides the label of each listed control.
void GenEffaceLabel(int panel, int count, const int ids[]);
// Hover highlighting on (non-zero low byte) or off.
void GenActiverSurvol(int on);

// The state of each variant (-1 before the first applied call, 0 when
// nothing was hovered, i for the i-th control of the list), and a reset
// for tests.
enum class GenSurvolVariante { kBp, kV1, kV2, kMultiFen };
int GenSurvolEtat(GenSurvolVariante variante);
void GenSurvolReinitialiser();
