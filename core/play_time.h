// Times of a play: start and end as minutes of the day, the time played in
// minutes, and how a person types and reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int16_t kNoTime = -1;
inline constexpr int16_t kMinutesPerDay = 1440;

// A time of day as typed: "10:00", "9:5", "10" (hours), "930" or "1000"
// (hours and minutes run together), with half- or full-width digits and
// colon and blanks around. "24:00" is midnight (0). Minutes of the day
// 0..1439, or nothing when the text is no time (an empty text included).
std::optional<int16_t> ReadClockTime(std::string_view text);

// Time played as typed: "5:30" (hours and minutes) or "5.5" / "5" (hours),
// half- or full-width. Minutes 0..1440 (a play lasts at most 24 hours), or
// nothing when the text is no such time.
std::optional<int16_t> ReadPlayedTime(std::string_view text);

// Full-width digits, colon, point and blanks as their ASCII twins, the
// blanks at either end removed; nothing when the text holds any other
// character beyond ASCII. For figures people type in either width.
std::optional<std::string> HalfWidthFigures(std::string_view text);

// Minutes from start to end; an end earlier than the start is on the next
// day, and an end equal to the start is a whole day later (24 hours).
int16_t MinutesBetween(int16_t start, int16_t end);

// Hours and minutes, for a time of day and a time played alike: "9:05" for
// 545, "24:00" for a whole day; "" for kNoTime.
std::string TimeText(int16_t minutes);

// Hours with one decimal, halves to even: "123.5時間" for 7410 minutes,
// grouped by thousands; HoursFigure without the unit and the grouping
// ("1234.5"), for files read by other programs.
std::string HoursText(int64_t minutes);
std::string HoursFigure(int64_t minutes);
