/*
 * Writes the clock's current time and date, or a given time value, as text. The functions that
 * return a string do the formatting; those that take a buffer call them and pass the result to
 * CopyOut, which cuts it to fit. Given time values go through Shifted first.
 */
#include "player/model/date_time_text.h"

#include <algorithm>
#include <cstring>

#include "player/toolbox/clock.h"
#include "player/toolbox/locale_time.h"

namespace lv6 {
namespace {

// The text is cut to size - 1 bytes so that the ending zero fits: with size 4, "12:30" becomes
// "12:". A null buffer or a size of 0 writes nothing.
void CopyOut(const std::string& text, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return;
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// The offset taken off is the one in force now, not the one at timeValue, so the result can depend
// on when the call is made.
std::tm Shifted(std::int64_t timeValue) {
    const std::int64_t now = tbx::CurrentClock().WallSeconds();
    return tbx::LocalFields(timeValue - tbx::UtcOffsetSeconds(now));
}

}  // namespace

std::string FormatLocaleTime(bool withSeconds) {
    return tbx::LocaleTimeText(tbx::CurrentClock().WallSeconds(), withSeconds);
}

void FormatLocaleTime(char* buffer, std::size_t size, bool withSeconds) { CopyOut(FormatLocaleTime(withSeconds), buffer, size); }

std::string FormatLocaleDate(bool longForm) { return tbx::LocaleDateText(tbx::CurrentClock().WallSeconds(), longForm); }

void FormatLocaleDate(char* buffer, std::size_t size, bool longForm) { CopyOut(FormatLocaleDate(longForm), buffer, size); }

std::string FormatTimeText(std::int64_t timeValue, bool withSeconds) {
    std::string text = tbx::FormatCalendar(withSeconds ? "%H:%M:%S %p" : "%H:%M %p", Shifted(timeValue));
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

void FormatTimeText(char* buffer, std::size_t size, std::int64_t timeValue, bool withSeconds) {
    CopyOut(FormatTimeText(timeValue, withSeconds), buffer, size);
}

std::string FormatDateText(std::int64_t timeValue, bool longForm) {
    return tbx::FormatCalendar(longForm ? "%A, %B %d,%Y" : "%m/%d/%Y", Shifted(timeValue));
}

void FormatDateText(char* buffer, std::size_t size, std::int64_t timeValue, bool longForm) {
    CopyOut(FormatDateText(timeValue, longForm), buffer, size);
}

}  // namespace lv6
