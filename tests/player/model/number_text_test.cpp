#include "player/model/number_text.h"

#include <clocale>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using namespace lv6;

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
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    const std::pair<const char*, double> cases[] = {
        {"1,5", 1.0},    {"2.75", 2.75}, {"  -3.5xyz", -3.5}, {"+4", 4.0},    {"1e3", 1000.0},
        {".5", 0.5},     {"abc", 0.0},   {"", 0.0},           {"0x1A", 26.0}, {"0x", 0.0},
        {"12-5", 12.0},  {"1e-400", 0.0},
    };
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(TextToDouble(text), value) << text;
    EXPECT_TRUE(std::isinf(TextToDouble("1e400")));
    EXPECT_DOUBLE_EQ(TextToDouble(static_cast<const char*>(nullptr)), 0.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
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
    EXPECT_EQ(DoubleToText(1e300, 15).size(), 301u + 16u);
}

TEST(DoubleToText, BufferFormIsCutToFit) {
    char buffer[5];
    EXPECT_STREQ(DoubleToText(123.456, buffer, sizeof buffer, 2), "123.");
    EXPECT_STREQ(DoubleToText(7.0, buffer, sizeof buffer, 2), "7");
}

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
    EXPECT_FLOAT_EQ(SwapFloat(0x0000C03Fu), 1.5f);  // 1.5f is 0x3FC00000
}

}  // namespace
