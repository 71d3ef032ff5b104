/*
 * Checks time-zone offsets, calendar fields and locale-dependent date, time and language results
 * against fixed moments. The fixture puts the process on Paris time before each test and restores
 * the earlier zone afterwards, so the expected local texts can be written as constants. Tests of
 * user formats and languages choose a locale through SetLocaleOverride before asking for a result.
 */
#include "player/toolbox/locale_time.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Paris rules written out, so that no time-zone database is needed.
constexpr const char* kParis = "CET-1CEST,M3.5.0,M10.5.0/3";
// Paris is one hour ahead here, so the local time is 23:13:20 on the same day.
constexpr std::int64_t kWinter = 1700000000;  // 2023-11-14 22:13:20 UTC
// Daylight time puts Paris two hours ahead here, so the local time is 16:00:00.
constexpr std::int64_t kSummer = 1688220000;  // 2023-07-01 14:00:00 UTC

class LocaleTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Records whether TZ existed at all, so that TearDown can unset it again instead of
        // leaving an empty value.
        hadTz_ = tz != nullptr;
        // Copied before setenv runs, because changing the environment can invalidate the pointer
        // from getenv.
        if (tz) previousTz_ = tz;
        ::setenv("TZ", kParis, 1);
    }
    void TearDown() override {
        if (hadTz_)
            ::setenv("TZ", previousTz_.c_str(), 1);
        else
            ::unsetenv("TZ");
        tbx::SetLocaleOverride("");
    }

private:
    bool hadTz_ = false;
    std::string previousTz_;
};

TEST_F(LocaleTimeTest, OffsetFollowsDaylightSaving) {
    EXPECT_EQ(tbx::UtcOffsetSeconds(kWinter), 3600);
    EXPECT_EQ(tbx::UtcOffsetSeconds(kSummer), 7200);
    const std::tm local = tbx::LocalFields(kWinter);
    EXPECT_EQ(local.tm_hour, 23);
    const std::tm universal = tbx::UniversalFields(kWinter);
    EXPECT_EQ(universal.tm_hour, 22);
    EXPECT_EQ(universal.tm_mday, 14);
}

TEST_F(LocaleTimeTest, CalendarFormatsIgnoreTheUserLocale) {
    ::setlocale(LC_ALL, "C.UTF-8");
    const std::tm fields = tbx::UniversalFields(kWinter);
    EXPECT_EQ(tbx::FormatCalendar("%A, %B %d,%Y", fields), "Tuesday, November 14,2023");
    EXPECT_EQ(tbx::FormatCalendar("%H:%M:%S %p", fields), "22:13:20 PM");
    EXPECT_EQ(tbx::FormatCalendar("%m/%d/%Y", fields), "11/14/2023");
}

TEST_F(LocaleTimeTest, UserFormatsOnATwentyFourHourClock) {
    struct Case {
        const char* locale;
        std::int64_t moment;
        bool seconds;
        const char* expected;
    };
    // Taking 8 hours off kSummer gives 06:00 UTC, 08:00 in Paris, and the hour is expected without
    // a leading zero. The en_US cases also expect 23:13, with no AM or PM.
    const Case cases[] = {
        {"en_US", kWinter, false, "23:13"},
        {"en_US", kWinter, true, "23:13:20"},
        {"en_US", kSummer - 8 * 3600, false, "8:00"},
        {"fr_FR", kSummer, false, "16:00"},
        {"fr_FR", kSummer, true, "16:00:00"},
        {"de_DE", kWinter, true, "23:13:20"},
    };
    // EXPECT lets the loop go on after a mismatch, so the locale in the message tells which case
    // failed.
    for (const Case& c : cases) {
        tbx::SetLocaleOverride(c.locale);
        EXPECT_EQ(tbx::LocaleTimeText(c.moment, c.seconds), c.expected) << c.locale;
    }
}

TEST_F(LocaleTimeTest, UserDatesShortAndLong) {
    tbx::SetLocaleOverride("en_US");
    // The short en_US form has a two-digit year, while the fr_FR one below keeps all four digits.
    EXPECT_EQ(tbx::LocaleDateText(kWinter, false), "11/14/23");
    EXPECT_EQ(tbx::LocaleDateText(kWinter, true), "Tuesday, November 14, 2023");
    // The long French date uses 1676000000, which is 03:33:20 UTC on 10 February 2023. In its
    // literal the escape \xE9 stops before the v, which is not a hex digit.
    tbx::SetLocaleOverride("fr_FR");
    EXPECT_EQ(tbx::LocaleDateText(kWinter, false), "14/11/2023");
    // Windows-1252 text: "février" would hold é as one byte.
    EXPECT_EQ(tbx::LocaleDateText(1676000000, true), "vendredi 10 f\xE9vrier 2023");
}

TEST_F(LocaleTimeTest, LanguageOfTheLocale) {
    const std::pair<const char*, int> cases[] = {{"en_GB", 9}, {"fr_CA", 12}, {"it_IT", 16}, {"de_AT", 7}, {"es_ES", 10}};
    for (const auto& [locale, id] : cases) {
        tbx::SetLocaleOverride(locale);
        EXPECT_EQ(tbx::SystemLanguageId(), id) << locale;
    }
}

}  // namespace
