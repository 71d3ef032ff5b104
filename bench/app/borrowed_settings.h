#pragma once
// Settings a window puts in for its own experiment only (an exercise's
// gains and acquisition settings, the torque sweep's servo settings, a
// calibration not yet validated) are borrowed: the window's leave puts the
// user's back. A stop request ends the program from inside the window,
// without its leave, so the exit sequence first gives back what every open
// window borrowed, then saves the settings.

#include <functional>

class KdxEmpruntReglages {
public:
    // `rendre` puts the user's settings back in the board table and the
    // response record, as the window's leave does (no board exchange: the
    // stop that follows cuts the power anyway). Held from before the
    // window writes its own settings until its leave has put them back.
    explicit KdxEmpruntReglages(std::function<void()> rendre);
    ~KdxEmpruntReglages();
    KdxEmpruntReglages(const KdxEmpruntReglages&) = delete;
    KdxEmpruntReglages& operator=(const KdxEmpruntReglages&) = delete;
};

// Gives back every loan still held, the latest first, and forgets them.
void KdxRendreReglagesEmpruntes();
