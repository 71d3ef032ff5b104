/*
 * Converts between dates and day numbers counted from 1 January 2000, formats durations, rounds
 * and draws random numbers. Both date functions walk month by month through
 * GenGregorienDerJourMois, so they agree on leap years.
 */
#include "bench/link/gen_arithmetic.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// The month is not checked: a value outside 1 to 12 gives 31.
int GenGregorienDerJourMois(int month, int year) {
    if (month == 2) {
        const bool bissextile = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return bissextile ? 29 : 28;
    }
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}

// Day 0 is 1 January 2000, and 1 March 2000 is 31 + 29 = 60. The sum is kept modulo 65536.
std::uint16_t GenGregorienNbJours(int day, int month, int yearOffset) {
    std::uint16_t n = 0;
    for (int y = 0; y < yearOffset; ++y) {
        for (int m = 1; m <= 12; ++m) n = static_cast<std::uint16_t>(n + GenGregorienDerJourMois(m, 2000 + y));
    }
    for (int m = 1; m < month; ++m) n = static_cast<std::uint16_t>(n + GenGregorienDerJourMois(m, 2000 + yearOffset));
    return static_cast<std::uint16_t>(n + day - 1);
}

void GenGregorienDate(std::uint16_t dayNumber, int* day, int* month, int* yearOffset) {
    // Counts from 1 so that d can be compared with month lengths: day 60 starts as 61, loses 31
    // and 29, and ends as 1 March.
    int d = dayNumber + 1;
    for (int y = 0; y <= 63; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const int jours = GenGregorienDerJourMois(m, 2000 + y);
            if (jours >= d) {
                *day = d;
                *month = m;
                *yearOffset = y;
                return;
            }
            d -= jours;
        }
    }
}

// Fields are padded with spaces, not zeros: 3661.5 with one decimal gives " 1: 1: 1.5".
void GenSecondesHMS(double seconds, std::string& text, int decimals) {
    const int h = static_cast<int>(seconds / 3600);
    const int m = static_cast<int>((seconds - 3600.0 * h) / 60);
    const double r = seconds - 3600.0 * h - 60.0 * m;
    char buffer[64];
    switch (decimals) {
        case 0: std::snprintf(buffer, sizeof buffer, "%2d:%2d:%2.0f", h, m, r); break;
        case 1: std::snprintf(buffer, sizeof buffer, "%2d:%2d:%4.1f", h, m, r); break;
        case 2: std::snprintf(buffer, sizeof buffer, "%2d:%2d:%5.2f", h, m, r); break;
        default: std::snprintf(buffer, sizeof buffer, "%2d:%2d:%6.3f", h, m, r); break;
    }
    text = buffer;
}

int GenArrondir(double x) {
    // Works on the absolute value so both signs round alike: 2.5 gives 2, -2.5 gives -2 and -2.6
    // gives -3.
    const double a = std::fabs(x);
    int n = static_cast<int>(std::floor(a));
    if (a - std::floor(a) > 0.5) ++n;
    return x < 0 ? -n : n;
}

int GenEntierAleatoire(int low, int high) {
    if (high <= low) return low;
    // Computed in 64 bits because the difference of two ints can overflow an int.
    const long long ecart = static_cast<long long>(high) - low;
    long long q = 32767 / ecart;
    // A range wider than 32767 would make the divisor 0.
    if (q < 1) q = 1;
    const long long r = std::rand();
    const long long resultat = static_cast<long long>(static_cast<double>(r) / q + low);
    return static_cast<int>(resultat > high ? high : resultat);
}

int GenBooleenAleatoire() { return std::rand() >= 16383 ? 1 : 0; }
