#pragma once
// The RS-232 link: one serial port per board, 19200 8N1, orders written byte
// by byte, answers read with their status byte.

#include <vector>

#include "bench/link/order_layer.h"

int RsInit();
void RsQuitter();
// The ports that did not open at the last RsInit (each once, in board
// order): why is kept by the engine (rte::LastComOpenFailure).
const std::vector<int>& RsPortsNonOuverts();
// Drops what the addressed ports received and nobody read: a late answer
// belongs to an exchange that is over. Called before each order is sent.
void RsViderEntree(int board);
void RsEmission(int board, int byte);
void RsReceptionMessage(int board, int length);
void RsEnvoieRampes(const KorTableRampes& table);

// Whether a port hung up since the link was opened; the loss told to the
// person, after which orders to its boards go nowhere without a new error.
bool RsLiaisonPerdue();
void RsPerteSignalee();
// Looks at the lines of the present boards' open ports without sending or
// reading anything: the first that hung up is lost from now on, and its
// board's emission error latched, as the next order would find it.
void RsSurveillerLignes();

// Closes what the link opened and forgets it (program start state).
void RsRazLiaison();
