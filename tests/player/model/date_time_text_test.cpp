#include "player/model/date_time_text.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "player/toolbox/clock.h"
#include "player/toolbox/locale_time.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace date_time_text_test {

namespace {

using namespace lv6;

constexpr std::int64_t kWinter = 1700000000;  // 2023-11-14 22:13:20 UTC
constexpr std::int64_t kSummer = 1688220000;  // 2023-07-01 14:00:00 UTC

class DateTimeTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz, had_ = true;
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tbx::SetLocaleOverride("en_US");
    }
    void TearDown() override {
        had_ ? ::setenv("TZ", saved_.c_str(), 1) : ::unsetenv("TZ");
        tbx::SetLocaleOverride("");
    }

private:
    std::string saved_;
    bool had_ = false;
};

TEST_F(DateTimeTextTest, CurrentTimeAndDateInTheUserFormats) {
    tbx::FakeClock clock(1000, kWinter);
    tbx::ScopedClock use(clock);
    EXPECT_EQ(FormatLocaleTime(false), "23:13");
    EXPECT_EQ(FormatLocaleTime(true), "23:13:20");
    EXPECT_EQ(FormatLocaleDate(false), "11/14/23");
    EXPECT_EQ(FormatLocaleDate(true), "Tuesday, November 14, 2023");
    char small[4];
    FormatLocaleTime(small, sizeof small, true);
    EXPECT_STREQ(small, "23:");
}

TEST_F(DateTimeTextTest, GivenTimesAreTakenBackByTheCurrentOffset) {
    // Local seconds as the scripts count them: calendar seconds + offset.
    const std::int64_t localValue = kWinter + 3600;
    {
        tbx::FakeClock winter(1000, kWinter);
        tbx::ScopedClock use(winter);
        EXPECT_EQ(FormatTimeText(localValue, true), "23:13:20 PM");
        EXPECT_EQ(FormatTimeText(localValue, false), "23:13 PM");
        EXPECT_EQ(FormatDateText(localValue, false), "11/14/2023");
        EXPECT_EQ(FormatDateText(localValue, true), "Tuesday, November 14,2023");
    }
    {
        // In summer the offset taken back is two hours, whatever the date
        // of the value itself.
        tbx::FakeClock summer(1000, kSummer);
        tbx::ScopedClock use(summer);
        EXPECT_EQ(FormatTimeText(localValue, true), "22:13:20 PM");
        EXPECT_EQ(FormatTimeText(kSummer + 7200 - 15 * 3600, false), "01:00 AM");
    }
}

}  // namespace

}  // namespace date_time_text_test
