#pragma once
// Numbers written as text and read back, the way the player shows values
// and reads what scripts and files give it. Every conversion here ignores
// the user's locale: the decimal separator is always the point.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lv6 {

// std::from_chars of a double, except that a text beyond a double's range
// reads as strtod reads it: infinity past the largest magnitude, zero below
// the smallest, with its sign.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value, std::chars_format format);
// Empty, or only digits, minus signs, points and commas with a minus only
// in the first place.
bool IsNumericText(std::string_view text);
// The longest leading part of the text that forms a number, read as strtod
// reads it in the "C" locale: blanks skipped, one sign, a decimal or a "0x"
// hexadecimal number, an infinity or a NaN; beyond a double's range,
// infinity or zero; 0 when there is none.
void ScanDouble(std::string_view text, double& value);
// ScanDouble when IsNumericText holds; otherwise false and value untouched.
bool ParseNumericText(std::string_view text, double& value);
double TextToDouble(const char* text);  // 0.0 for null
double TextToDouble(std::string_view text);
// Decimal integer (as atoi reads), held to the 32-bit range.
std::int32_t TextToInteger(std::string_view text);
std::string IntegerToText(std::int32_t value);
// Radix 2 to 36, lower-case digits; a negative value has a minus sign in
// radix 10 only (other radices show its 32-bit pattern). Empty for a radix
// outside 2..36.
std::string IntegerToTextRadix(std::int32_t value, int radix);

// An integral value within 32 bits is written as an integer; any other
// value with `decimals` decimals (held to 0..15); a text that then ends with
// ".00" loses those three characters.
std::string DoubleToText(double value, int decimals);
// The same into a buffer of `capacity` bytes (cut to fit); returns buffer.
char* DoubleToText(double value, char* buffer, std::size_t capacity, int decimals);

// Byte order of floating-point fields.
void SwapDouble(double* value);
float SwapFloat(std::uint32_t bits);

}  // namespace lv6
