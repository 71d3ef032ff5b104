#pragma once
// The CAN link through the ISA card's controller. Until it is built, opening
// it finds no controller (-1) and its orders do nothing.

#include <cstdint>

#include "bench/link/order_layer.h"

int CanInitCom();
void CanOrdreProtege(int board, int letter, int count, const std::uint8_t* bytes, int answerLength);
void CanEnvoieRampe(const KorTableRampes& table);
void CanSurveilleAlarmeKor();
void CanRazCommunication();
