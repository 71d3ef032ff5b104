#pragma once
// Day numbers from 1 January 2000, clock texts, the bench's rounding rule and
// random draws.

#include <cstdint>
#include <string>

int GenGregorienDerJourMois(int month, int year);
std::uint16_t GenGregorienNbJours(int day, int month, int yearOffset);
// Leaves the outputs untouched for a day number after 31 December 2063.
void GenGregorienDate(std::uint16_t dayNumber, int* day, int* month, int* yearOffset);
// "hh:mm:ss" with 0 to 3 decimals on the seconds (any other count gives 3).
void GenSecondesHMS(double seconds, std::string& text, int decimals);
// Nearest integer; an exact half goes toward zero.
int GenArrondir(double x);
// low + rand() / (32767 div (high - low)), never above high; low when high <= low.
int GenEntierAleatoire(int low, int high);
int GenBooleenAleatoire();
