#pragma once
// The desk's two menus (panels 15 and 16 of "FKdx.uir"): each runs until
// its first commit, then the chosen window runs with the desk hidden.

#include <functional>

#include "bench/app/block_diagram.h"
#include "bench/app/kinematics_window.h"
#include "bench/app/response_window.h"
#include "bench/app/torque_measurement.h"

// Measurement menu: block diagram, response, kinematics, torque.
void KdxMenuMesures(int desk);
// Exercise menu: exercises 3, 2 and 1.
void KdxMenuExercices(int desk);

// Windows the desk and its menus open that this version does not hold
// yet. Until one is given, its button or menu entry shows a message that
// it is not available, and the desk stays as it is.
struct KdxFenetresBureau {
    std::function<void(int parent, int top, int left)> documents = KdxDoc;  // desk 4
    std::function<void()> schemaBloc = KdxSchemaBloc;  // measurement menu 3
    std::function<void()> reponse = KdxFenetreReponse;  // measurement menu 4
    std::function<void()> cinematique = KdxGereSchemaCinetique;  // measurement menu 5
    std::function<void()> couple = KdxMesuresCoupleGererFen;  // measurement menu 6
    std::function<void()> exercice3;      // exercise menu 3
    std::function<void()> exercice2;      // exercise menu 4
    std::function<void()> exercice1;      // exercise menu 5
};
KdxFenetresBureau& KdxFenetresAVenir();
// The message of a window that is not available yet.
void KdxFenetreNonDisponible();
