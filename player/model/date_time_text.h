#pragma once
// The current time and date in the user's formats, and given times written
// with fixed formats. A given time is in local seconds (calendar seconds
// with the local offset added, as the scripts count them).

#include <cstddef>
#include <cstdint>
#include <string>

namespace lv6 {

// The current time on a 24-hour clock in the user's format, seconds only
// when asked.
std::string FormatLocaleTime(bool withSeconds);
void FormatLocaleTime(char* buffer, std::size_t size, bool withSeconds);
// The current date in the user's long or short format.
std::string FormatLocaleDate(bool longForm);
void FormatLocaleDate(char* buffer, std::size_t size, bool longForm);

// The time value taken back to universal time by the current offset of the
// time zone (daylight saving included), shown in local time with
// "%H:%M:%S %p" or "%H:%M %p", upper-cased.
std::string FormatTimeText(std::int64_t timeValue, bool withSeconds);
void FormatTimeText(char* buffer, std::size_t size, std::int64_t timeValue, bool withSeconds);
// The same with "%A, %B %d,%Y" or "%m/%d/%Y".
std::string FormatDateText(std::int64_t timeValue, bool longForm);
void FormatDateText(char* buffer, std::size_t size, std::int64_t timeValue, bool longForm);

}  // namespace lv6
