#pragma once
// The CAN link: every board on one bus behind the 82527 controller of an ISA
// card, reached through the engine's port or physical-memory access as the
// board table's CAN selector says. The program polls the controller; every
// wait is at most 1.0 s per board.

#include <cstdint>

#include "bench/link/order_layer.h"

// Sets the controller up and probes each present board: 0, 8 + the first
// silent board, or -1 when no controller answers.
int CanInitCom();
// Resets the card, sets the controller up and allocates its objects; 0 or -1.
int CanRazCommunication();
// Sends an order and, unless answerLength is -1, checks each addressed
// board's answer (answerLength counts the echoed letter).
void CanOrdreProtege(int board, int letter, int count, const std::uint8_t* bytes, int answerLength);
// One ramp to every present board, then their echoes.
void CanEnvoieRampe(const KorTableRampes& table);
// Bus-off and the boards' alarm frames.
void CanSurveilleAlarmeKor();
// Back to the state of program start.
void CanRazModule();
