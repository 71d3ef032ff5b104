/*
 * Gives a group of controls a hover effect: a hand cursor and the label of the control under the
 * mouse. The public functions call Survol with different filters, and each keeps its own last
 * result, so the cursor and labels are touched only when the hovered control changes. The
 * functions must be called repeatedly, since each call samples the mouse once.
 */
#include "bench/link/hover.h"

#include "bench/rte/ui/userint.h"

namespace {

unsigned char gSurvolActif = 1;
// 0 means no control is hovered, i + 1 means control i. The initial -1 equals neither, so the
// first completed call sets the cursor and labels.
int gEtatBp = -1;
int gEtatV1 = -1;
int gEtatV2 = -1;
int gEtatMultiFen = -1;

void Survol(int* etat, bool panneauActifSeulement, bool selonMode, int force, int panel, int count, int labelCount,
            const int ids[]) {
    if (gSurvolActif == 0 || !ids) return;
    if (panneauActifSeulement && GetActivePanel() != panel) return;

    int trouve = 0;
    for (int i = 0; i < count; ++i) {
        int visible = 0, grise = 0, mode = 0, largeur = 0, hauteur = 0;
        bool compte = false;
        GetCtrlAttribute(panel, ids[i], ATTR_VISIBLE, &visible);
        if (visible) {
            GetCtrlAttribute(panel, ids[i], ATTR_DIMMED, &grise);
            if (selonMode) {
                GetCtrlAttribute(panel, ids[i], ATTR_CTRL_MODE, &mode);
                // With force set, a visible control counts even when it is dimmed or its mode is
                // 0; a hidden one never does.
                compte = (grise == 0 && mode != 0) || force != 0;
            } else {
                compte = grise == 0;
            }
        }
        GetCtrlAttribute(panel, ids[i], ATTR_WIDTH, &largeur);
        GetCtrlAttribute(panel, ids[i], ATTR_HEIGHT, &hauteur);
        if (!compte) continue;
        int x = -1, y = -1;
        if (GetRelativeMouseState(panel, ids[i], &x, &y, nullptr, nullptr, nullptr) < 0) continue;
        // The position is relative to the control and the edges count as inside. Where controls
        // overlap, the first in ids wins.
        if (x >= 0 && x <= largeur && y >= 0 && y <= hauteur) {
            trouve = i + 1;
            break;
        }
    }
    if (trouve == *etat) return;

    if (trouve == 0) {
        SetMouseCursor(CURSOR_DEFAULT);
        for (int j = 0; j < count && j < labelCount; ++j) SetCtrlAttribute(panel, ids[j], ATTR_LABEL_VISIBLE, 0);
    } else {
        SetMouseCursor(CURSOR_POINTING_HAND);
        for (int j = 0; j < count && j < labelCount; ++j) {
            if (j != trouve - 1) SetCtrlAttribute(panel, ids[j], ATTR_LABEL_VISIBLE, 0);
        }
        SetCtrlAttribute(panel, ids[trouve - 1], ATTR_LABEL_VISIBLE, 1);
    }
    *etat = trouve;
}

}  // namespace

void GenSurvolBp(int panel, int count, int labelCount, const int ids[]) {
    Survol(&gEtatBp, true, false, 0, panel, count, labelCount, ids);
}

void GenSurvolBpV1(int panel, int count, int labelCount, const int ids[], int force) {
    Survol(&gEtatV1, true, true, force, panel, count, labelCount, ids);
}

void GenSurvolBpV2(int panel, int count, int labelCount, const int ids[], int force) {
    Survol(&gEtatV2, true, true, force, panel, count, labelCount, ids);
}

void GenSurvolBpMultiFen(int panel, int count, int labelCount, const int ids[]) {
    Survol(&gEtatMultiFen, false, false, 0, panel, count, labelCount, ids);
}

// The remembered states are not changed, so a label hidden here returns only after the hovered
// control changes or the states are reset.
void GenEffaceLabel(int panel, int count, const int ids[]) {
    if (!ids) return;
    for (int i = 0; i < count; ++i) SetCtrlAttribute(panel, ids[i], ATTR_LABEL_VISIBLE, 0);
}

// Only the low byte counts, so 256 switches hovering off.
void GenActiverSurvol(int on) { gSurvolActif = static_cast<unsigned char>(on & 0xFF); }

int GenSurvolEtat(GenSurvolVariante variante) {
    switch (variante) {
        case GenSurvolVariante::kBp: return gEtatBp;
        case GenSurvolVariante::kV1: return gEtatV1;
        case GenSurvolVariante::kV2: return gEtatV2;
        case GenSurvolVariante::kMultiFen: return gEtatMultiFen;
    }
    return -1;
}

// Leaves the screen as it is; the -1 makes the next call of each variant apply its result afresh.
void GenSurvolReinitialiser() {
    gSurvolActif = 1;
    gEtatBp = gEtatV1 = gEtatV2 = gEtatMultiFen = -1;
}
