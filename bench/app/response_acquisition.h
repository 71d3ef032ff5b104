#pragma once
// One response acquisition: the axis excited by a position step, a speed
// trapezoid or a sinusoidal set-point, and sampled every 10 ms into the
// response record KorDynG, in one busy loop on the engine's clock.

#include <functional>
#include <string>
#include <vector>

// Runs one acquisition on the record's axis with the record's response
// kind, titles it, shows it in the graph window (identification allowed or
// not) and keeps it as the last curve. `amplitude` (points, signed) is the
// step or the trapezoid's displacement, 0 for a sinusoid. The panel is
// dimmed meanwhile.
void KorDynDeclenche(int panel, int amplitude, int identificationAllowed);
// The acquisition itself: 1 when it completed without a board error and
// within the sample limit, else 0.
int KorDynAcquerir();
// One step of the sinusoid generator.
void KorDynGenererSinus();

// Motor current (mA, a multiple of 50) and motor speed (rad/s) of the raw
// analog readings of generation-1 boards.
int KordaxCourantEnMA(int raw);
int KorDynVitesseMoteur(int raw);

// Texts of the curve titles; "" outside their tables.
std::string KorDynTexteType(int responseKind);
std::string KorDynTextePlan(int plane);
std::string KorDynTexteCharge(int load);
// The title of the record's response, as an acquisition writes it.
std::string KorDynComposerTitre();

// The engine clock (seconds) each sample of the last acquisition stands
// for (its time stamp, before it is cut to whole milliseconds), for
// measuring how regular the sampling is.
const std::vector<double>& KorDynInstantsLecture();
// Called now and then while an acquisition waits for its next sample, with
// the time recorded and the duration (ms), and once when the recording is
// over, before any message; none by default.
void KorDynSuivreAcquisition(std::function<void(int elapsedMs, int durationMs)> progress,
                             std::function<void()> done);
// Back to the program-start state (the sinusoid generator's period end).
void KorDynRazAcquisition();
