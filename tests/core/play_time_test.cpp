/*
 * Tests the parsing and display of times in minutes. ReadClockTime reads a time of day as minutes
 * after midnight, ReadPlayedTime reads a duration of at most a day, and both take full-width
 * digits and colons, trim ordinary and full-width spaces, and return nothing for unreadable text.
 * MinutesBetween spans two clock times across midnight. TimeText and HoursText turn minutes back
 * into text, and every time read must survive TimeText and a second read unchanged.
 */
#include "core/play_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(PlayTime, TimesOfDayAsPeopleTypeThem) {
    struct Case {
        const char* text;
        std::optional<int16_t> minutes;
    };
    // Bare digits of three or four characters are hours then minutes ("930" is 9:30, 570), and one
    // or two are hours ("10" is 600); "24:00" is midnight, 0.
    const std::vector<Case> cases = {
        {"10:00", 600},    {"9:5", 545},      {"9:05", 545},     {"10", 600},       {"1000", 600},
        {"930", 570},      {"0", 0},          {"0:00", 0},       {"23:59", 1439},   {"24:00", 0},
        {" 22:00 ", 1320}, {"１０：３０", 630}, {"２２", 1320},     {"　7:15　", 435}, {"24:01", std::nullopt},
        {"25", std::nullopt}, {"9:60", std::nullopt}, {"12345", std::nullopt}, {"", std::nullopt},
        {" ", std::nullopt}, {"10:", std::nullopt}, {":30", std::nullopt}, {"10:00:00", std::nullopt},
        {"10.5", std::nullopt}, {"-1", std::nullopt}, {"abc", std::nullopt}, {"10時", std::nullopt},
        {"1:2:3", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadClockTime(c.text), c.minutes) << "\"" << c.text << "\"";
        // What is read shows as a time that reads back the same.
        if (c.minutes) {
            // "24:00" reads as 0, which shows as "0:00" and reads back as 0.
            EXPECT_EQ(ReadClockTime(TimeText(*c.minutes)), c.minutes) << c.text;
        }
    }
}

TEST(PlayTime, TimePlayedUpToADay) {
    struct Case {
        const char* text;
        std::optional<int16_t> minutes;
    };
    // Decimal hours are read as fractions: "5.25" is 5 × 60 + 15 = 315. Here "24:00" is a whole
    // day, 1440, unlike the clock reader, and numbers past a day are refused whatever their size.
    const std::vector<Case> cases = {
        {"5:30", 330},         {"5.5", 330},          {"5", 300},           {"0:45", 45},
        {".5", 30},            {"5.25", 315},         {"１２：００", 720},  {"１．５", 90},
        {"24:00", 1440},       {"24", 1440},          {"0", 0},             {"24:01", std::nullopt},
        {"24.1", std::nullopt}, {"25", std::nullopt}, {"5:60", std::nullopt}, {"-1", std::nullopt},
        {"5:30.5", std::nullopt}, {"1.2.3", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt},
        {".", std::nullopt},     {"79328258", std::nullopt}, {"99999999", std::nullopt}, {"-9999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadPlayedTime(c.text), c.minutes) << "\"" << c.text << "\"";
}

TEST(PlayTime, AnEndBeforeTheStartIsOnTheNextDay) {
    // Against the plain sum: minutes to midnight plus minutes after it.
    for (int start = 0; start < kMinutesPerDay; start += 7) {
        for (int end = 0; end < kMinutesPerDay; end += 11) {
            // Equal times fall to the second branch and give a whole day, 1440.
            const int expected = end > start ? end - start : (kMinutesPerDay - start) + end;
            ASSERT_EQ(MinutesBetween(int16_t(start), int16_t(end)), expected) << start << "-" << end;
        }
    }
    EXPECT_EQ(MinutesBetween(1320, 90), 210);  // 22:00 to 1:30
    EXPECT_EQ(MinutesBetween(600, 600), 1440);  // the same time is a whole day
}

TEST(PlayTime, Texts) {
    EXPECT_EQ(TimeText(545), "9:05");
    EXPECT_EQ(TimeText(0), "0:00");
    EXPECT_EQ(TimeText(1440), "24:00");
    EXPECT_EQ(TimeText(kNoTime), "");
    // 7410 minutes is 123.5 hours; whole hours get thousands separators.
    EXPECT_EQ(HoursText(7410), "123.5時間");
    EXPECT_EQ(HoursText(0), "0.0時間");
    EXPECT_EQ(HoursText(3), "0.0時間");  // 0.05 hours: the half goes to the even 0.0
    EXPECT_EQ(HoursText(9), "0.2時間");  // 0.15 goes to 0.2
    EXPECT_EQ(HoursText(60 * 12345), "12,345.0時間");
}

}  // namespace
