#pragma once
// The servo settings the bench tests give a simulated board: a potentiometer
// sensor in closed loop, the bench's default gains, speed, acceleration,
// soft limits and tolerances.

#include "bench/link/board_table.h"

namespace testsupport {

inline void BenchServoSettings(int n, int kp = 150) {
    KorCarte c = KorG.carte(n);
    c.setTypeCapteur(1);
    c.setAsservi(1);
    c.setParam1(2);
    c.setKp(kp);
    c.setCourantMax(6);
    c.setVitesseMax(3705);
    c.setAccelMax(19019);
    c.setButeeBasse(5);
    c.setButeeHaute(4085);
    c.setTolerance16(431);
    c.setTolerance8(43);
    c.setButeesActives(1);
}

}  // namespace testsupport
