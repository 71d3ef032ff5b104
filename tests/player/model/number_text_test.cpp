/*
 * Pins down how texts become numbers and numbers become texts: the numeric test, scanning that
 * ignores the locale, output with limited decimals or in another radix, and byte swapping. Tables
 * hold the chosen edge cases. The scanner is also compared with strtod in the C locale, on named
 * texts and on random ones from NumberLikeText, with SameDouble judging each pair. One test
 * changes the locale of the whole process and has to put it back for the tests after it.
 */
#include "player/model/number_text.h"

#include <locale.h>
#include <stdlib.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

// Its own namespace: the player's model tests are compiled as one batch.
namespace number_text_test {

namespace {

using namespace lv6;

// This is a filter on characters, not a parse: digits, points and a comma pass, and a single minus
// passes only in front. So an empty text, "-" and "1.2.3" count as numeric, while an exponent, a
// plus or a blank does not.
TEST(IsNumericText, DigitsSignsPointsAndCommas) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},      {"-12.5", true}, {"12-5", false}, {"1e5", false}, {"1,5", true},
        {"1.2.3", true}, {"--1", false},  {" 1", false},   {"+1", false},  {"-", true},
    };
    for (const auto& [text, numeric] : cases) EXPECT_EQ(IsNumericText(text), numeric) << text;
}

TEST(ScanDouble, ReadsTheLeadingNumberWhateverTheLocale) {
    // The user's locale may write decimals with a comma; texts never do.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale changes.
    const std::string saved = previous ? previous : "C";
    // Where this locale is not installed the call changes nothing, and the cases then run in the
    // locale already set.
    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    const std::pair<const char*, double> cases[] = {
        {"1,5", 1.0},    {"2.75", 2.75}, {"  -3.5xyz", -3.5}, {"+4", 4.0},    {"1e3", 1000.0},
        {".5", 0.5},     {"abc", 0.0},   {"", 0.0},           {"0x1A", 26.0}, {"0x", 0.0},
        {"12-5", 12.0},  {"1e-400", 0.0},
    };
    // Scanning stops at the first character that cannot continue the number: "12-5" gives 12, and
    // "0x" without hex digits gives the 0 before the x.
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(TextToDouble(text), value) << text;
    EXPECT_TRUE(std::isinf(TextToDouble("1e400")));
    EXPECT_DOUBLE_EQ(TextToDouble(static_cast<const char*>(nullptr)), 0.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// A text made of the pieces strtod cares about, at random: blanks, signs,
// "0x", digits of both bases, points, exponents of both kinds, infinities,
// NaNs, bytes that end a number ("@" stands for a zero byte), and now and
// then a long run of digits.
std::string NumberLikeText(std::mt19937& random) {
    static const char* const kPieces[] = {
        " ",     "\t",   "\n",  "\v",       "\f",   "\r",   "-",       "+",     "0x",  "0X",   "0",
        "1",     "9",    "5",   "a",        "F",    "g",    ".",       "e",     "E",   "p",    "P",
        "e-",    "p+",   "inf", "INF",      "nan",  "NaN",  "infinity", "nan(",  ")",   "x",    ",",
        "nan(12)", "99999", "308", "309",  "1074", "1075", "1024",    "324",   "@",
    };
    // The distribution includes both ends, hence the minus one.
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> count(0, 7);
    std::string text;
    for (int n = count(random); n > 0; --n) {
        const std::string_view p = kPieces[piece(random)];
        text += p == "@" ? std::string(1, '\0') : std::string(p);
    }
    // About one text in sixteen ends in up to 799 copies of one hex digit, far more digits than a
    // double can hold.
    if (random() % 16 == 0) text += std::string(random() % 800, "0123456789abcdef"[random() % 16]);
    return text;
}

// What strtod reads of the text up to its first zero byte, whatever the
// process's locale.
double StrtodInCLocale(const std::string& text) {
    // Made on the first call and reused, so the random texts do not each create a locale.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text.c_str(), nullptr, c);
}

// NaNs match when their signs do, whatever their other bits. Other values are compared bit by bit,
// so 0.0 and -0.0 differ and a lost sign on "-0x" texts shows up.
bool SameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ScanDouble, ReadsWhatStrtodReadsInTheCLocale) {
    const char* const named[] = {
        "--5",      "-+5",       "+-5",         "0x-1",      "0x+1",     "-0x-1",    "0xinf",
        "0x1p99999", "-0x1p99999", "0x1p-99999", "0x1p-1074", "0x1p-1075", "0x1.8p-1075",
        "0x1p1023", "0x1.fffffffffffff8p1023", "0x1p1024", "0x.8",   "0x.",      "0x",       "0xp1",
        "0x0x1",    "1e99999",   "-1e99999",    "1e-99999",  "2e-324",   "4.9e-324", "1.7976931348623159e308",
        "inf",      "-Infinity", "nan",         "-nan",      "nan(123)", "nan(",     " \t\n\v\f\r7",
        "",         "-",         ".",           "-.5e",      "1e+",      "  +.e1",   "1,5",
    };
    // Several of these sit on rounding limits. 0x1p-1075 is half the smallest subnormal and rounds
    // to even, giving 0, while 0x1.8p-1075 rounds up to 0x1p-1074. 0x1.fffffffffffff8p1023 lies
    // halfway to 2^1024 and becomes infinity.
    for (const char* text : named) {
        const double expected = StrtodInCLocale(text);
        EXPECT_TRUE(SameDouble(TextToDouble(text), expected)) << "\"" << text << "\": " << TextToDouble(text)
                                                              << " where strtod reads " << expected;
    }
    // Overlong: a thousand digits before and after the point.
    const std::string longText = std::string(1000, '7') + "." + std::string(1000, '3') + "e-1000";
    // The value is about 0.78, but the digits before the point alone are near 7.8e999, so scaling
    // by the exponent only after collecting them in a double would overflow.
    EXPECT_TRUE(SameDouble(TextToDouble(longText), StrtodInCLocale(longText)));

    std::mt19937 random(20240611);
    int differing = 0;
    // Stops after ten differences, so that a broken scanner does not flood the log.
    for (int k = 0; k < 200000 && differing < 10; ++k) {
        const std::string text = NumberLikeText(random);
        const double expected = StrtodInCLocale(text);
        // The string goes in whole, zero bytes included, so the scanner has to stop at the first
        // one as strtod does.
        const double read = TextToDouble(text);
        if (!SameDouble(read, expected)) {
            ++differing;
            ADD_FAILURE() << "\"" << text << "\": " << read << " where strtod reads " << expected;
        }
    }
}

TEST(ParseNumericText, LeavesTheOutputAloneWhenTheTestFails) {
    double v = 7.0;
    EXPECT_FALSE(ParseNumericText("12a", v));
    EXPECT_DOUBLE_EQ(v, 7.0);
    EXPECT_TRUE(ParseNumericText("-0.25", v));
    EXPECT_DOUBLE_EQ(v, -0.25);
}

TEST(DoubleToText, IntegersPlainOthersWithDecimals) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // A whole number within 32 bits drops its decimals at once: 3.0 with 6 gives "3". Otherwise
    // only a fraction of exactly ".00" is removed after rounding, so 3.001 with 2 decimals becomes
    // "3" but 5e9 with 3 keeps ".000".
    const Case cases[] = {
        {3.0, 2, "3"},
        {3.0, 6, "3"},
        {2.5, 2, "2.50"},
        {2.999, 2, "3"},          // 3.00 loses its zero fraction
        {1.000123, 6, "1.000123"},
        {3.001, 2, "3"},
        {-0.5, 1, "-0.5"},
        {5e9, 2, "5000000000"},   // beyond 32 bits, ".00" removed
        {5e9, 3, "5000000000.000"},
        {-2147483648.0, 2, "-2147483648"},
        {0.125, 0, "0"},
        {1.5, 40, "1.500000000000000"},  // decimals held to 15
        {1.5, -3, "2"},                  // and to 0
    };
    for (const Case& c : cases) EXPECT_EQ(DoubleToText(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
    EXPECT_EQ(DoubleToText(std::nan(""), 2), "nan");
    // 301 digits before the point, then the point and 15 decimals.
    EXPECT_EQ(DoubleToText(1e300, 15).size(), 301u + 16u);
}

// Five bytes hold four characters and the terminator, so "123.46" is cut after the point.
TEST(DoubleToText, BufferFormIsCutToFit) {
    char buffer[5];
    EXPECT_STREQ(DoubleToText(123.456, buffer, sizeof buffer, 2), "123.");
    EXPECT_STREQ(DoubleToText(7.0, buffer, sizeof buffer, 2), "7");
}

// Out-of-range texts are held to the 32-bit limits. Radix 10 keeps the sign, while radix 16 shows
// the 32 bits as unsigned, and a radix of 1 gives an empty text.
TEST(Integers, TextBothWays) {
    EXPECT_EQ(TextToInteger("  42abc"), 42);
    EXPECT_EQ(TextToInteger("-17"), -17);
    EXPECT_EQ(TextToInteger("x1"), 0);
    EXPECT_EQ(TextToInteger("99999999999"), INT32_MAX);
    EXPECT_EQ(TextToInteger("-99999999999"), INT32_MIN);
    EXPECT_EQ(IntegerToText(-305), "-305");
    EXPECT_EQ(IntegerToTextRadix(255, 16), "ff");
    EXPECT_EQ(IntegerToTextRadix(-1, 16), "ffffffff");
    EXPECT_EQ(IntegerToTextRadix(-10, 10), "-10");
    EXPECT_EQ(IntegerToTextRadix(5, 2), "101");
    EXPECT_EQ(IntegerToTextRadix(5, 1), "");
}

TEST(ByteOrder, SwapsFloatingPointFields) {
    double d = 1.5;
    unsigned char bytes[8];
    std::memcpy(bytes, &d, 8);
    SwapDouble(&d);
    unsigned char swapped[8];
    std::memcpy(swapped, &d, 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(swapped[i], bytes[7 - i]);
    SwapDouble(&d);
    EXPECT_DOUBLE_EQ(d, 1.5);
    // SwapFloat takes the swapped bits as an integer and returns the float, unlike SwapDouble,
    // which works in place.
    EXPECT_FLOAT_EQ(SwapFloat(0x0000C03Fu), 1.5f);  // 1.5f is 0x3FC00000
}

}  // namespace

}  // namespace number_text_test
