#include "bench/link/can_link.h"

int CanInitCom() {
    KorErreurG = 0;
    return -1;  // no controller answers
}

void CanOrdreProtege(int, int, int, const std::uint8_t*, int) {}
void CanEnvoieRampe(const KorTableRampes&) {}
void CanSurveilleAlarmeKor() {}
void CanRazCommunication() {}
