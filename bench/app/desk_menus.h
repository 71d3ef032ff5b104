#pragma once
// The desk's two menus (panels 15 and 16 of "FKdx.uir"): each runs until
// its first commit, then the chosen window runs with the desk hidden.

// Measurement menu: block diagram, response, kinematics, torque.
void KdxMenuMesures(int desk);
// Exercise menu: exercises 3, 2 and 1.
void KdxMenuExercices(int desk);
