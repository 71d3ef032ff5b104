#pragma once
// A window closed from its frame acts as one of its buttons: the close
// becomes that button's commit, so the window's own handling runs once.

#include "bench/rte/ui/ui_constants.h"

inline void GenFermetureCommeBouton(int panneauEvenement, int panneau, int bouton, int& evenement, int& controle) {
    if (evenement == EVENT_CLOSE && panneauEvenement == panneau) {
        evenement = EVENT_COMMIT;
        controle = bouton;
    }
}
