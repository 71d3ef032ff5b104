#pragma once
// Dates and times as the user's locale writes them, the local time zone's
// offset, and the system's language. Times are calendar seconds (seconds
// since 1970-01-01 UTC); texts are Windows-1252.

#include <cstdint>
#include <ctime>
#include <string>

namespace tbx {

// The locale whose formats are used: the user's (from the environment, as
// the desktop sets it) unless a test names one, such as "fr_FR".
void SetLocaleOverride(const std::string& name);

// The time in the locale's short time format on a 24-hour clock, with or
// without seconds.
std::string LocaleTimeText(std::int64_t seconds, bool withSeconds);
// The date in the locale's long or short date format.
std::string LocaleDateText(std::int64_t seconds, bool longForm);

// Local time minus universal time at that moment, in seconds (daylight
// saving included), from the TZ rules in force.
std::int32_t UtcOffsetSeconds(std::int64_t seconds);
// Calendar fields of a moment in universal time, or in local time.
std::tm UniversalFields(std::int64_t seconds);
std::tm LocalFields(std::int64_t seconds);
// strftime in the "C" locale (English names, whatever the user's locale).
std::string FormatCalendar(const char* format, const std::tm& fields);

// The system language as the window system numbers primary languages:
// 9 English, 12 French, 16 Italian, 7 German, 10 Spanish, ...; 0 unknown.
int SystemLanguageId();

}  // namespace tbx
