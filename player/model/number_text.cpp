#include "player/model/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace lv6 {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view CText(std::string_view s) {
    const std::size_t zero = s.find('\0');
    return zero == std::string_view::npos ? s : s.substr(0, zero);
}

// The power of the first significant digit of what from_chars read
// (digits, a point, an exponent; no sign): of ten, or of two for a
// hexadecimal text (four bits a digit, a "p" exponent); 0 for a text of
// zeros. Only its sign matters: a text out of range is past a double's
// largest or below its smallest.
std::int64_t LeadPower(std::string_view used, bool hex) {
    const std::size_t e = std::min(used.find_first_of(hex ? "pP" : "eE"), used.size());
    const std::string_view mantissa = used.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t lead = mantissa.find_first_not_of("0.");
    if (lead == std::string_view::npos) return 0;
    const std::int64_t digit = hex ? 4 : 1;
    std::int64_t power = lead < point ? digit * (static_cast<std::int64_t>(point - lead) - 1)
                                      : -digit * static_cast<std::int64_t>(lead - point);
    std::int64_t exponent = 0;
    std::size_t i = e + 1;
    const bool negative = i < used.size() && used[i] == '-';
    if (i < used.size() && (used[i] == '-' || used[i] == '+')) ++i;
    // Held far past any double's range, so that it cannot overflow.
    for (; i < used.size() && exponent < 1000000; ++i) exponent = exponent * 10 + (used[i] - '0');
    return power + (negative ? -exponent : exponent);
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The hexadecimal digits after "0x", as strtod reads them: a digit, or a
// point and a digit, must follow, else the text reads as the 0 alone
// ("0x-1", "0xp1"). Beyond a double's range as ReadDouble reads.
double ReadHexDouble(const char* first, const char* last) {
    const bool digits =
        first != last && (IsHexDigit(first[0]) || (first[0] == '.' && last - first >= 2 && IsHexDigit(first[1])));
    if (!digits) return 0.0;
    double value = 0.0;
    return ReadDouble(first, last, value, std::chars_format::hex).ec == std::errc() ? value : 0.0;
}

}  // namespace

std::from_chars_result ReadDouble(const char* first, const char* last, double& value, std::chars_format format) {
    std::from_chars_result read = std::from_chars(first, last, value, format);
    if (read.ec != std::errc::result_out_of_range) return read;
    const bool negative = first != last && *first == '-';
    const std::string_view used(first + (negative ? 1 : 0), static_cast<std::size_t>(read.ptr - first) - (negative ? 1 : 0));
    const bool hex = format == std::chars_format::hex;
    const double magnitude = LeadPower(used, hex) >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    value = negative ? -magnitude : magnitude;
    read.ec = std::errc{};
    return read;
}

bool IsNumericText(std::string_view text) {
    text = CText(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') continue;
        if (c == '.' || c == ',') continue;
        if (c == '-' && i == 0) continue;
        return false;
    }
    return true;
}

void ScanDouble(std::string_view text, double& value) {
    text = CText(text);
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    double result = 0.0;
    if (last - first >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        result = ReadHexDouble(first + 2, last);
    } else if ((first != last && (*first == '-' || *first == '+')) ||
               ReadDouble(first, last, result, std::chars_format::general).ec != std::errc()) {
        // No number, its sign with it (from_chars would take a second
        // minus: "--5").
        value = 0.0;
        return;
    }
    value = negative ? -result : result;
}

bool ParseNumericText(std::string_view text, double& value) {
    if (!IsNumericText(text)) return false;
    ScanDouble(text, value);
    return true;
}

double TextToDouble(const char* text) { return text ? TextToDouble(std::string_view(text)) : 0.0; }

double TextToDouble(std::string_view text) {
    double value = 0.0;
    ScanDouble(text, value);
    return value;
}

std::int32_t TextToInteger(std::string_view text) {
    text = CText(text);
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t{1} << 32) break;
    }
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::string IntegerToText(std::int32_t value) { return std::to_string(value); }

std::string IntegerToTextRadix(std::int32_t value, int radix) {
    if (radix < 2 || radix > 36) return {};
    char buffer[40];
    std::to_chars_result r;
    if (radix == 10)
        r = std::to_chars(buffer, buffer + sizeof buffer, value);
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(value), radix);
    return std::string(buffer, r.ptr);
}

std::string DoubleToText(double value, int decimals) {
    // Scripts set the count of decimals; more than 15 says nothing more
    // about a double and could ask for any length.
    decimals = std::clamp(decimals, 0, 15);
    std::string text;
    if (std::isfinite(value) && value >= static_cast<double>(INT32_MIN) && value <= static_cast<double>(INT32_MAX) &&
        static_cast<double>(static_cast<std::int32_t>(value)) == value) {
        text = std::to_string(static_cast<std::int32_t>(value));
    } else {
        char buffer[400];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        text.assign(buffer, r.ec == std::errc() ? r.ptr : buffer);
    }
    if (text.size() >= 3 && text.compare(text.size() - 3, 3, ".00") == 0) text.resize(text.size() - 3);
    return text;
}

char* DoubleToText(double value, char* buffer, std::size_t capacity, int decimals) {
    if (!buffer || capacity == 0) return buffer;
    const std::string text = DoubleToText(value, decimals);
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return buffer;
}

void SwapDouble(double* value) {
    if (!value) return;
    unsigned char bytes[8];
    std::memcpy(bytes, value, 8);
    std::reverse(bytes, bytes + 8);
    std::memcpy(value, bytes, 8);
}

float SwapFloat(std::uint32_t bits) {
    const std::uint32_t swapped = ((bits & 0xFFu) << 24) | ((bits & 0xFF00u) << 8) | ((bits >> 8) & 0xFF00u) | (bits >> 24);
    return std::bit_cast<float>(swapped);
}

}  // namespace lv6
