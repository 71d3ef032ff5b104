#pragma once
// Whether a step's record in KorDynG shows the arm at rest, judged from its
// own readings: the noise they show at the end of the record (their spread
// about their level) and their trend (a drift, or a turn, that this noise
// does not explain). No sensor step is assumed.

#include <vector>

// The rest must have lasted this long after the step.
inline constexpr int kKorDynReposMinMs = 200;

// What any sensor can read, either way (a board answers 16 bits, signed for
// a position, unsigned for an encoder's count); a target may be a step of
// the response settings' range beyond.
inline constexpr long long kKorDynLectureMin = -32768;
inline constexpr long long kKorDynLectureMax = 65535;

// Trend thresholds: this many standard errors out of the noise, and moving
// the readings over the tail by more than half a point and than this
// fraction of the 5 % band (a slower creep moves no figure).
inline constexpr double kKorDynDeriveEcarts = 3.5;
inline constexpr double kKorDynDeriveMinPoints = 0.5;
inline constexpr double kKorDynDeriveBande = 40;

enum class KorDynEtat {
    kEndommage,   // a position that no sensor reads: nothing to analyse
    kEnMouvement, // no rest of kKorDynReposMinMs after the step at the end
    kImmobile,    // at rest, but moved no more than twice its readings waver
    kBruite,      // at rest, but its readings waver by more than half the 5 % band
    kRepos,       // at rest, moved, and quiet enough for the 5 % band
};

struct KorDynRepos {
    KorDynEtat etat = KorDynEtat::kEnMouvement;
    int debut = 0;          // the rest's first sample (the sample count when none)
    double niveau = 0;      // the mean of the rest's last third (points)
    double bruit = 0;       // how far its readings waver either way (points)
    double deplacement = 0; // niveau − the initial position
    // Readings of the rest left out as glitches: one alone beyond the band
    // that holds the rest, both of its neighbours within it.
    std::vector<int> isolees;
    // Damaged: the value out of reach, and where: a sample's index, or -1
    // for the initial position, -2 for the target.
    int ouAbsurde = 0;
    long long absurde = 0;

    bool auRepos() const {
        return etat == KorDynEtat::kImmobile || etat == KorDynEtat::kBruite || etat == KorDynEtat::kRepos;
    }
    bool isolee(int i) const;
};

// The rest that ends the record:
// - the last kKorDynReposMinMs of readings (three at least) set a band: its
//   middle halfway between their first and ninth deciles, its half-width
//   three robust standard deviations (1.4826 times their median distance to
//   that middle), or twice the distance within which nine in ten of them
//   lie, and a point at least;
// - the rest is a tail of readings within that band (a reading alone beyond
//   it, both of its neighbours within, is left out as a glitch): the
//   shortest tail that lasts kKorDynReposMinMs after the step, with three
//   readings, must show no trend, and the rest reaches back for as long as
//   each longer tail shows none either;
// - a trend: a fitted line's slope or a parabola's bend, or the means of
//   the tail's thirds (the last against the first, the middle one against
//   the other two), that moves the readings over the tail by more than
//   kKorDynDeriveMinPoints and a kKorDynDeriveBande-th of the 5 % band (of
//   the move from the initial position to the band's middle) and stands
//   kKorDynDeriveEcarts standard errors out of their noise;
// - at rest, the level is the mean of the rest's last third, and the noise
//   half the largest change from one of its readings to the next; the move,
//   from the initial position to the level, is not measurable when it is
//   no more than twice the noise, and the noise too large for the 5 % band
//   when it is more than half of it.
KorDynRepos KorDynLireRepos();
